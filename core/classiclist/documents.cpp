#include "documents.h"

#include "auditlog.h"
#include "counters.h"
#include "dialogroutines.h"
#include "eabort.h"
#include "fileutils.h"
#include "sitefolder.h"
#include "typedsettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

// clang-format off
const Settings::Text kAllowedTypes{u"Belge"_s, u"Izin Verilen Belge Turleri"_s,
    u"Word Belge|*.doc*|Excel Belge|*.xls*|Resim Belge|*.jpg|Resim Belge|*.png|Text Belge|*.txt|PDF|*.pdf"_s};
const Settings::Text kDefaultType{u"Belge"_s, u"Varsayilan Belge Turu"_s, u"*"_s};
// clang-format on

QString WithSlash(QString folder)
{
    folder.replace(u'\\', u'/');
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

bool IsUnsafe(QChar c)
{
    static const QString kUnsafe = u"/\\:*?[]"_s;
    return c.category() == QChar::Other_Control || kUnsafe.contains(c);
}

} // namespace

QString CleanDocumentKey(const QString& key)
{
    QString cleaned;
    const QString trimmed = key.trimmed();
    cleaned.reserve(trimmed.size());
    for (qsizetype i = 0; i < trimmed.size(); ++i) {
        const QChar c = trimmed.at(i);
        if (IsUnsafe(c)) {
            cleaned += u'_';
        } else if (c == u'.' && i + 1 < trimmed.size() && trimmed.at(i + 1) == u'.') {
            // A run of dots could climb out of the folder; it becomes one "_".
            while (i + 1 < trimmed.size() && trimmed.at(i + 1) == u'.')
                ++i;
            cleaned += u'_';
        } else {
            cleaned += c;
        }
    }
    if (cleaned == u"."_s)
        cleaned = u"_"_s;
    return cleaned.isEmpty() ? u"00"_s : cleaned;
}

DocumentsTarget DocumentsTargetFor(const QString& formName, const QString& key, const QString& perRecordRoot,
                                   const QString& sharedFolder)
{
    const QString cleanKey = CleanDocumentKey(key);
    if (!sharedFolder.trimmed().isEmpty()) {
        // The "_" after the key keeps record 1 from listing the files of record 10.
        const QString prefix = cleanKey + u'_';
        return {WithSlash(sharedFolder.trimmed()), prefix + u'*', prefix};
    }
    return {WithSlash(perRecordRoot) + CleanDocumentKey(formName) + u'/' + cleanKey + u'/', QString(), QString()};
}

DocumentsTarget RecordDocumentsTarget(const QString& formName, const QString& key)
{
    if (Settings::DocumentsFixedFolder())
        return DocumentsTargetFor(formName, key, QString(), Settings::DocumentsFolder());
    return DocumentsTargetFor(formName, key, AppSubFolder(u"BELGELER"_s), QString());
}

QString DocumentFileName(const DocumentsTarget& target, const QString& fileName)
{
    // Names of older sites may carry a backslash as their separator.
    QString path = fileName;
    const QString name = QFileInfo(path.replace(u'\\', u'/')).fileName();
    if (target.namePrefix.isEmpty() || name.startsWith(target.namePrefix, Qt::CaseInsensitive))
        return name;
    return target.namePrefix + name;
}

QString AllowedDocumentTypes()
{
    return Settings::Value(kAllowedTypes).trimmed();
}

QString DefaultDocumentType()
{
    return Settings::Value(kDefaultType).trimmed();
}

void TouchDocumentsSettings()
{
    Settings::DocumentsFixedFolder();
    Settings::Value(Settings::Keys::DocumentsFolder);
}

bool MayWriteDocument(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return true;
    if (info.isDir())
        AbortWithError(u"Bu adla bir klasör var: "_s + info.fileName());
    return Confirm(u"\""_s + info.fileName() + u"\" adlı belge zaten var; üzerine yazılsın mı ?"_s);
}

QString AddDocument(const QString& source, const DocumentsTarget& target, const QString& table,
                    const QString& recordId)
{
    if (!QDir().mkpath(target.folder))
        throw ESystemError(u"Klasör oluşturulamadı: "_s + target.folder);
    const QString destination = target.folder + DocumentFileName(target, source);
    const QFileInfo sourceInfo(source);
    if (sourceInfo.exists() && sourceInfo.canonicalFilePath() == QFileInfo(destination).canonicalFilePath()) {
        ShowMsg(u"Bu belge zaten bu klasörde: "_s + sourceInfo.fileName());
        return {};
    }
    if (!MayWriteDocument(destination))
        return {};
    CopyFileStream(source, destination);
    // A failed copy was shown and its partial file removed; only a complete copy is a
    // document the audit may name.
    const QFileInfo copied(destination);
    if (!copied.isFile() || copied.size() != QFileInfo(source).size())
        return {};
    WriteDocumentAudit(table, recordId, u"EKLE"_s, destination);
    return destination;
}

QStringList DeleteDocuments(const QStringList& paths, const QString& table, const QString& recordId,
                            bool deleteRight)
{
    if (!deleteRight)
        AbortWithError(u"Yetkiniz Yok"_s);
    QStringList deleted;
    for (const QString& path : paths) {
        if (!Confirm(u"Seçilen dosya(lar) silinecektir emin misiniz?"_s))
            continue;
        QFile file(path);
        if (!file.remove()) {
            ShowMsg(u"Dosya silinemedi: %1 (%2)"_s.arg(path, file.errorString()));
            continue;
        }
        WriteDocumentAudit(table, recordId, u"SIL"_s, path);
        deleted.append(path);
    }
    return deleted;
}

void WriteDocumentAudit(const QString& table, const QString& recordId, const QString& action, const QString& path)
{
    WriteAuditLog(table, recordId, action, u"BELGE -> "_s + path);
}

QString NextScanName(TSorvanaDB* connection)
{
    return u"Form"_s + QString::number(NextCounter(u"TarananForm"_s, connection) + 100000);
}

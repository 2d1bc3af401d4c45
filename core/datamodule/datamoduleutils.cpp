#include "datamoduleutils.h"

#include "codepage.h"
#include "ownerfiles.h"

#include "appglobals.h"
#include "eabort.h"
#include "fileutils.h"
#include "sitefolder.h"
#include "tfsdm.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The user code as a single folder name that cannot leave the Users folder.
QString UserFolderName(const QString& userCode)
{
    QString name = userCode;
    name.replace(u".."_s, u"_"_s);
    for (QChar& c : name) {
        if (c == u'/' || c == u'\\' || c == u':' || c.unicode() < 0x20 ||
            c.category() == QChar::Other_Control)
            c = u'_';
    }
    if (name == u"."_s)
        name = u"_"_s;
    return name;
}

std::optional<QStringList> ReadOptionFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QString text = DecodeUtf8OrCp1254(file.readAll());
    QStringList lines = text.split(u'\n');
    // A final line break ends the last line rather than starting an empty one.
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    for (QString& line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
    }
    return lines;
}

void WriteOptionFile(const QString& path, const QStringList& items)
{
    QSaveFile file(path);
    if (!OpenOwnerOnly(file, QIODevice::WriteOnly))
        return;
    for (const QString& item : items)
        file.write((item + u'\n').toUtf8());
    file.commit();
}

} // namespace

QString EnsureUsersFolder()
{
    AppSubFolder(u"Users"_s);
    const QString code = TFSDM::Exists() ? FSDM->User : QString();
    const QString name = UserFolderName(code);
    UserFolder = AppSubFolder(name.isEmpty() ? u"Users"_s : u"Users/"_s + name);
    return UserFolder;
}

QStringList LoadComboItemsFile(const QString& comboName, const QString& fileName,
                               const QStringList& currentItems)
{
    QString name = fileName.isEmpty() ? comboName : fileName;
    if (!name.contains(u".txt"_s, Qt::CaseInsensitive))
        name += u".txt"_s;
    OptFolder();
    const QString optPath = ResolveSitePath(u"OPT/"_s + name);
    if (!QFileInfo(optPath).isFile()) {
        const QString sitePath = ResolveSitePath(name);
        if (QFileInfo(sitePath).isFile())
            CopyFileStream(sitePath, optPath);
    }
    if (std::optional<QStringList> items = ReadOptionFile(optPath))
        return *items;
    WriteOptionFile(optPath, currentItems);
    return currentItems;
}

QString TranslateFromDb(const QString& text, const QString& langCode)
{
    if (text.isEmpty() || langCode.isEmpty() || !TFSDM::Exists())
        return text;
    try {
        const QString translation =
            FSDM->DBSetup
                .Scalar(u"SELECT TOP 1 LANGSENTD.TRANSLATION FROM LANGSENT INNER JOIN LANGSENTD "
                        "ON LANGSENTD.LANGSENTID = LANGSENT.LANGSENTID "
                        "WHERE LANGSENTD.LANGCODE = ? AND LANGSENT.LANGSENT = ?"_s,
                        {langCode, text})
                .toString();
        return translation.isEmpty() ? text : translation;
    } catch (const ESystemError&) {
        // A caption without its translation is still usable; the dictionary may be missing.
        return text;
    }
}

void EmptyStringHook(const QString& first, const QString& second)
{
    Q_UNUSED(first);
    Q_UNUSED(second);
}

#include "auditlog.h"

#include "connectionparams.h"
#include "dialogroutines.h"
#include "eabort.h"
#include "inifile.h"
#include "sitefolder.h"
#include "sqlroutines.h"
#include "tfsdm.h"

#include <QDateTime>
#include <QLockFile>
#include <QRandomGenerator>


using namespace Qt::StringLiterals;

namespace {

const QString kInsertLog = u"INSERT INTO LOG (TARIH,SAAT,[TABLE],[USER],ISLEM,KAYITNO,DEGISIKLIK) VALUES  (?,?,?,?,?,?,?)"_s;

} // namespace

void WriteAuditLog(const QString& table, const QString& recordNo, const QString& action, const QString& change)
{
    if (!FSDM)
        return;
    QString changeText = change;
    changeText.remove(u'\'').remove(u'"');
    const QDateTime now = QDateTime::currentDateTime();
    const QString user = FSDM->User.left(5) + u'(' + ComputerName().left(8) + u')';
    const QVariantList values{now.date(), now.time().toString(u"HH:mm:ss"), table, user, action.left(25), recordNo,
                              changeText.left(100)};
    TSorvanaDB& db = FSDM->DB;
    try {
        RunInSavepoint(db, [&] { db.Exec(kInsertLog, values); });
    } catch (const ESystemError& error) {
        ShowMsg(error.Message() + u" ("_s + kInsertLog + u')');
    }
}

void LogAction(const QString& fileName, const QString& text)
{
    try {
        QString name = fileName;
        name.replace(u'/', u'.');
        name = name.mid(name.lastIndexOf(u'\\') + 1);
        if (name.isEmpty())
            return;
        const QString path = ResolveSitePath(AppSubFolder(u"Actions"_s) + name);
        QLockFile lock(path + u".lock"_s);
        lock.setStaleLockTime(10000);
        lock.tryLock(2000);
        IniFile log(path);
        const QString section = u"Liste"_s;
        const QString stamp = QDateTime::currentDateTime().toString(u"dd.MM.yyyy HH:mm:ss");
        QRandomGenerator* random = QRandomGenerator::global();
        QString key;
        // Random numbers keep the file's shape; a free one is looked for so that no entry
        // of the same second replaces another.
        for (int attempt = 0; attempt < 200; ++attempt) {
            key = u"%1 (%2)"_s.arg(stamp).arg(10 + random->bounded(89));
            if (!log.ValueExists(section, key))
                break;
        }
        for (int n = 10; log.ValueExists(section, key) && n <= 98; ++n)
            key = u"%1 (%2)"_s.arg(stamp).arg(n);
        log.WriteString(section, key, text);
        log.Save();
    } catch (...) {
        // The action log never disturbs the action it records.
    }
}

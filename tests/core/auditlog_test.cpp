/*
 * Checks two kinds of log: rows written to the LOG table for changes to data, and entries in files
 * under the site's Actions folder. Neither may stop the work it reports on. A failed insert is
 * shown as a message and the caller carries on, while an error in the file log stays silent. The
 * scripted dialogs installed by the fixture record such messages, so the tests can tell the two
 * apart.
 */
#include "auditlog.h"

#include "connectionparams.h"
#include "dbtest.h"
#include "dialogs.h"
#include "inifile.h"
#include "sqlroutines.h"
#include "tfsdm.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlQuery>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class AuditLog : public FsdmTest
{
protected:
    void SetUp() override
    {
        FsdmTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Fsdm().User = u"MUDURSU"_s;
        Db().Exec(u"CREATE TABLE LOG (LOGID INT IDENTITY(1,1) NOT NULL PRIMARY KEY, TARIH DATETIME, SAAT NVARCHAR(11), "
                  u"[USER] NVARCHAR(15), ISLEM NVARCHAR(50), [TABLE] NVARCHAR(50), ICERIK1 NTEXT, "
                  u"KAYITNO NVARCHAR(25), DEGISIKLIK NVARCHAR(100))"_s);
    }

    QString ActionsPath(const QString& name) const { return QDir(SitePath()).filePath(u"Actions/"_s + name); }

    // Must be declared before mScope: members are destroyed in reverse order, so the scope that
    // refers to these dialogs ends while they still exist.
    ScriptedDialogs mDialogs;
    DialogsScope mScope{mDialogs};
};

TEST_P(AuditLog, OneRowWithTheColumnsCutAsTheTableHoldsThem)
{
    const QString longChange = u"Fiyat \"eski\" 'yeni' "_s + QString(120, u'x');
    WriteAuditLog(u"ADISYON"_s, u"12345"_s, u"KASIYERSIFRE VE UZUN BIR ISLEM ADI"_s, longChange);
    WriteAuditLog(u"SQL"_s, QString(), u"UPDDEL"_s, u"DELETE FROM STOK WHERE KODU = 'Ş1'"_s);

    QSqlQuery row = Db().Exec(u"SELECT TARIH, SAAT, [USER], ISLEM, [TABLE], ICERIK1, KAYITNO, DEGISIKLIK FROM LOG "
                              u"ORDER BY LOGID"_s);
    ASSERT_TRUE(row.next());
    EXPECT_EQ(row.value(4).toString(), u"ADISYON"_s);
    // The action is cut to 25 characters, and the blank at the cut is kept.
    EXPECT_EQ(row.value(3).toString(), u"KASIYERSIFRE VE UZUN BIR "_s);
    EXPECT_EQ(row.value(6).toString(), u"12345"_s);
    // Quotes are removed before the cut. The text has 140 characters, 136 without its four quotes,
    // and then the first 100 are kept; cutting first would leave only 96.
    QString expectedChange = longChange;
    expectedChange.remove(u'\'').remove(u'"');
    EXPECT_EQ(row.value(7).toString(), expectedChange.left(100));
    // Five characters of the user, up to eight of the computer and the two brackets fit the 15 of
    // the column exactly.
    EXPECT_EQ(row.value(2).toString(), u"MUDUR("_s + ComputerName().left(8) + u')');
    EXPECT_TRUE(QRegularExpression(u"^\\d\\d:\\d\\d:\\d\\d$"_s).match(row.value(1).toString()).hasMatch());
    EXPECT_TRUE(row.value(5).isNull());
    ASSERT_TRUE(row.next());
    EXPECT_EQ(row.value(7).toString(), u"DELETE FROM STOK WHERE KODU = Ş1"_s);
    EXPECT_EQ(row.value(6).toString(), QString());
    EXPECT_FALSE(row.next());
    // The equality only holds if TARIH is stored as a bare date; the time of day is in SAAT.
    EXPECT_EQ(Db().Scalar(u"SELECT COUNT(*) FROM LOG WHERE TARIH = "_s + DateSqlLiteral(QDate::currentDate())).toInt(), 2);
    EXPECT_TRUE(mDialogs.Messages().isEmpty());
}

TEST_P(AuditLog, FailedInsertIsShownAndTheCallerGoesOn)
{
    // Without its table the log insert must fail. It does so inside an open transaction, and the
    // insert after it must still be committed.
    Db().Exec(u"DROP TABLE LOG"_s);
    Db().Exec(u"CREATE TABLE PTARIH (TARIH DATETIME NOT NULL PRIMARY KEY)"_s);
    {
        TransactionScope transaction(Fsdm().DB);
        EXPECT_NO_THROW(WriteAuditLog(u"PTARIH"_s, u"0"_s, u"SETPROGDATE"_s, u"2026-12-13"_s));
        Fsdm().DB.Exec(u"INSERT INTO PTARIH (TARIH) VALUES (?)"_s, {QDate(2026, 12, 13)});
        transaction.Commit();
    }
    EXPECT_EQ(Db().Scalar(u"SELECT COUNT(*) FROM PTARIH"_s).toInt(), 1);
    ASSERT_EQ(mDialogs.Messages().size(), 1);
    EXPECT_EQ(mDialogs.Messages().first().kind, Dialogs::Kind::Message);
    EXPECT_TRUE(mDialogs.Messages().first().text.contains(u"(INSERT INTO LOG"_s));
}

TEST_P(AuditLog, ActionLogKeepsEveryEntryUnderItsNamePart)
{
    struct Case
    {
        QString fileName;
        QString stored;
    };
    // Only the last part of a path is kept, but the slashes of a date become dots; cutting there
    // would leave just "2026.act".
    const Case cases[] = {
        {u"TARIH.ACT"_s, u"TARIH.ACT"_s},
        {u"13/12/2026.act"_s, u"13.12.2026.act"_s},
        {u"C:\\Program\\Sistem.Act"_s, u"Sistem.Act"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileName.toStdString());
        // The entries fall within moments of each other, so their keys often share the same second
        // and differ only in the number in brackets, from 10 to 98. A repeated key would replace
        // the earlier entry and leave fewer than 30.
        for (int i = 0; i < 30; ++i)
            LogAction(c.fileName, u"giriş %1"_s.arg(i));
        ASSERT_TRUE(QFileInfo::exists(ActionsPath(c.stored)));
        IniFile log(ActionsPath(c.stored));
        EXPECT_EQ(log.Sections(), QStringList{u"Liste"_s});
        const QStringList keys = log.Keys(u"Liste"_s);
        ASSERT_EQ(keys.size(), 30);
        const QRegularExpression shape(u"^\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d \\((\\d\\d)\\)$"_s);
        QStringList texts;
        for (const QString& key : keys) {
            const auto match = shape.match(key);
            ASSERT_TRUE(match.hasMatch()) << key.toStdString();
            EXPECT_GE(match.captured(1).toInt(), 10);
            EXPECT_LE(match.captured(1).toInt(), 98);
            texts.append(log.ReadString(u"Liste"_s, key));
        }
        for (int i = 0; i < 30; ++i)
            EXPECT_TRUE(texts.contains(u"giriş %1"_s.arg(i))) << i;
    }
}

TEST_P(AuditLog, ActionLogErrorsAreSwallowed)
{
    // A plain file called Actions takes the place of the folder, so the log file cannot be
    // created.
    QFile blocker(QDir(SitePath()).filePath(u"Actions"_s));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_NO_THROW(LogAction(u"Sistem.Act"_s, u"metin"_s));
    EXPECT_TRUE(QFileInfo(blocker.fileName()).isFile());
    EXPECT_TRUE(mDialogs.Messages().isEmpty());
}

KAVIX_BOTH_BACKENDS(AuditLog);

} // namespace

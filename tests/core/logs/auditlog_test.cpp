/*
 * Covers three parts of logging: WriteAuditLog, which adds rows to the table LOG, LogAction, which
 * adds entries to ini files in the Actions directory, and RedactSecretLiterals, which masks text
 * literals in SQL. A logged statement that names a secret column reaches the table with its
 * literals masked, and quotes are dropped from the change text. A failed write does not throw to
 * the caller: for the audit log it shows a message and goes to the error log, while LogAction
 * stays silent.
 */
#include "auditlog.h"

#include "connectionparams.h"
#include "dbtest.h"
#include "errorlogtexts.h"
#include "inifile.h"
#include "scripteddialogs.h"
#include "sqlroutines.h"
#include "tfsdm.h"
#include "transactionscope.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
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
        // Longer than the part that is stored. The tag is made of the first 5 characters, then up
        // to 8 of the computer name in brackets: 5 + 1 + 8 + 1 = 15, the width of the USER column.
        Fsdm().User = u"MUDURSU"_s;
        Db().Exec(u"CREATE TABLE LOG (LOGID INT IDENTITY(1,1) NOT NULL PRIMARY KEY, TARIH DATETIME, SAAT NVARCHAR(11), "
                  u"[USER] NVARCHAR(15), ISLEM NVARCHAR(50), [TABLE] NVARCHAR(50), ICERIK1 NTEXT, "
                  u"KAYITNO NVARCHAR(25), DEGISIKLIK NVARCHAR(100))"_s);
    }

    QString ActionsPath(const QString& name) const { return QDir(SitePath()).filePath(u"Actions/"_s + name); }

    QStringList ErrorLogTexts() const { return ::ErrorLogTexts(SitePath()); }

    ScriptedDialogs mDialogs;
    DialogsScope mScope{mDialogs};
};

TEST_P(AuditLog, OneRowWithTheColumnsCutAsTheTableHoldsThem)
{
    // Has 140 characters with four quotes among them. 136 remain once the quotes are gone, still
    // more than the 100 that the column holds.
    const QString longChange = u"Fiyat \"eski\" 'yeni' "_s + QString(120, u'x');
    WriteAuditLog(u"ADISYON"_s, u"12345"_s, u"KASIYERSIFRE VE UZUN BIR ISLEM ADI"_s, longChange);
    WriteAuditLog(u"SQL"_s, QString(), u"UPDDEL"_s, u"DELETE FROM STOK WHERE KODU = 'Ş1'"_s);

    QSqlQuery row = Db().Exec(u"SELECT TARIH, SAAT, [USER], ISLEM, [TABLE], ICERIK1, KAYITNO, DEGISIKLIK FROM LOG "
                              u"ORDER BY LOGID"_s);
    ASSERT_TRUE(row.next());
    EXPECT_EQ(row.value(4).toString(), u"ADISYON"_s);
    // The action is cut at 25 characters although the column holds 50; here the 25th is the blank
    // after BIR.
    EXPECT_EQ(row.value(3).toString(), StoredText(u"KASIYERSIFRE VE UZUN BIR "_s));
    EXPECT_EQ(row.value(6).toString(), u"12345"_s);
    QString expectedChange = longChange;
    // The quotes go before the cut. The other way round the stored text would have 96 characters
    // instead of 100.
    expectedChange.remove(u'\'').remove(u'"');
    EXPECT_EQ(row.value(7).toString(), expectedChange.left(100));
    EXPECT_EQ(row.value(2).toString(), u"MUDUR("_s + ComputerName().left(8) + u')');
    EXPECT_TRUE(QRegularExpression(u"^\\d\\d:\\d\\d:\\d\\d$"_s).match(row.value(1).toString()).hasMatch());
    EXPECT_TRUE(row.value(5).isNull());
    ASSERT_TRUE(row.next());
    EXPECT_EQ(row.value(7).toString(), u"DELETE FROM STOK WHERE KODU = Ş1"_s);
    EXPECT_EQ(row.value(6).toString(), QString());
    EXPECT_FALSE(row.next());
    // Compares with a plain date, so a time of day stored in TARIH would keep the rows from being
    // counted.
    EXPECT_EQ(Db().Scalar(u"SELECT COUNT(*) FROM LOG WHERE TARIH = "_s + DateSqlLiteral(QDate::currentDate())).toInt(), 2);
    EXPECT_TRUE(mDialogs.Messages().isEmpty());
}

TEST_P(AuditLog, TableAndRecordNumberAreCutToTheirColumnsOnBothBackends)
{
    const QString table = u"BELGELER_"_s + QString(60, u'T');
    const QString recordNo = QString(30, u'7');
    // The table name has 69 characters for a column of 50, the record number 30 for a column of
    // 25; both lose their end and the row is still written.
    WriteAuditLog(table, recordNo, u"EKLE"_s, u"BELGE -> /belgeler/fatura.pdf"_s);

    QSqlQuery row = Db().Exec(u"SELECT [TABLE], KAYITNO, DEGISIKLIK FROM LOG"_s);
    ASSERT_TRUE(row.next());
    EXPECT_EQ(row.value(0).toString(), table.left(50));
    EXPECT_EQ(row.value(1).toString(), recordNo.left(25));
    EXPECT_EQ(row.value(2).toString(), u"BELGE -> /belgeler/fatura.pdf"_s);
    EXPECT_TRUE(mDialogs.Messages().isEmpty());
}

TEST_P(AuditLog, PasswordLiteralsOfALoggedStatementAreMasked)
{
    WriteAuditLog(u"SQL"_s, QString(), u"UPDDEL"_s, u"UPDATE [USER] SET SIFRESI = 'gizli1' WHERE KODU = 'ALI'"_s);
    // The designer passes the first 100 characters, which may end inside the literal.
    WriteAuditLog(u"SQL"_s, QString(), u"UPDDEL"_s, u"UPDATE PERSONEL SET PAROLA = 'gizli2"_s);

    QSqlQuery row = Db().Exec(u"SELECT DEGISIKLIK FROM LOG ORDER BY LOGID"_s);
    ASSERT_TRUE(row.next());
    // SIFRESI in the statement causes the masking, which then covers the literal 'ALI' as well.
    // The stored text shows *** without quotes because the change text loses them.
    EXPECT_EQ(row.value(0).toString(), u"UPDATE [USER] SET SIFRESI = *** WHERE KODU = ***"_s);
    ASSERT_TRUE(row.next());
    EXPECT_EQ(row.value(0).toString(), u"UPDATE PERSONEL SET PAROLA = ***"_s);
    EXPECT_EQ(Db().Scalar(u"SELECT COUNT(*) FROM LOG WHERE DEGISIKLIK LIKE '%gizli%'"_s).toInt(), 0);
    EXPECT_TRUE(mDialogs.Messages().isEmpty());
}

TEST_P(AuditLog, FailedInsertGoesToTheErrorLogAndTheCallerGoesOn)
{
    // With the table gone, the insert of the audit row must fail.
    Db().Exec(u"DROP TABLE LOG"_s);
    Db().Exec(u"CREATE TABLE PTARIH (TARIH DATETIME NOT NULL PRIMARY KEY)"_s);
    {
        // The failure happens inside the caller's transaction, which must stay usable: the next
        // insert and the commit have to succeed, as the count of 1 in PTARIH shows.
        TransactionScope transaction(Fsdm().DB);
        EXPECT_NO_THROW(WriteAuditLog(u"PTARIH"_s, u"0"_s, u"SETPROGDATE"_s, u"2026-12-13"_s));
        Fsdm().DB.Exec(u"INSERT INTO PTARIH (TARIH) VALUES (?)"_s, {QDate(2026, 12, 13)});
        transaction.Commit();
    }
    EXPECT_EQ(Db().Scalar(u"SELECT COUNT(*) FROM PTARIH"_s).toInt(), 1);
    ASSERT_EQ(mDialogs.Messages().size(), 1);
    EXPECT_EQ(mDialogs.Messages().first().kind, Dialogs::Kind::Message);
    // The reason is shown; the statement is kept for the error log only.
    EXPECT_FALSE(mDialogs.Messages().first().text.contains(u"INSERT INTO LOG"_s, Qt::CaseInsensitive))
        << mDialogs.Messages().first().text.toStdString();
    const QStringList logged = ErrorLogTexts();
    ASSERT_EQ(logged.size(), 1);
    EXPECT_TRUE(logged.first().contains(u"SQL: INSERT INTO LOG"_s)) << logged.first().toStdString();
}

TEST_P(AuditLog, ActionLogKeepsEveryEntryUnderItsNamePart)
{
    struct Case
    {
        QString fileName;
        QString stored;
    };
    // Slashes become dots, so a date such as 13/12/2026 is not taken for directories. Of a path
    // with backslashes only the last part is kept.
    const Case cases[] = {
        {u"TARIH.ACT"_s, u"TARIH.ACT"_s},
        {u"13/12/2026.act"_s, u"13.12.2026.act"_s},
        {u"C:\\Program\\Sistem.Act"_s, u"Sistem.Act"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileName.toStdString());
        for (int i = 0; i < 30; ++i)
            LogAction(c.fileName, u"giriş %1"_s.arg(i));
        ASSERT_TRUE(QFileInfo::exists(ActionsPath(c.stored)));
        IniFile log(ActionsPath(c.stored));
        EXPECT_EQ(log.Sections(), QStringList{u"Liste"_s});
        const QStringList keys = log.Keys(u"Liste"_s);
        // An ini key that is written twice keeps only the later value, so thirty keys mean that no
        // entry replaced another.
        ASSERT_EQ(keys.size(), 30);
        // A key is the date and time to the second with a two-digit number in brackets. The number
        // tells apart the entries that fall within the same second.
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

TEST_P(AuditLog, ActionLogKeepsEveryEntryWhenTheRandomNumbersRunOut)
{
    // More entries than there are numbers from 10 to 98, mostly within one second.
    constexpr int kEntries = 120;
    for (int i = 0; i < kEntries; ++i)
        LogAction(u"Sms_toplu.log"_s, u"mesaj %1"_s.arg(i));
    IniFile log(ActionsPath(u"Sms_toplu.log"_s));
    const QStringList keys = log.Keys(u"Liste"_s);
    // The numbers 10 to 98 allow 89 keys per second. If all 120 entries fall within one second, at
    // least 31 of them need a key formed in some other way.
    ASSERT_EQ(keys.size(), kEntries);
    QSet<QString> texts;
    for (const QString& key : keys)
        texts.insert(log.ReadString(u"Liste"_s, key));
    EXPECT_EQ(texts.size(), kEntries);
}

TEST_P(AuditLog, ActionLogErrorsAreSwallowed)
{
    // A plain file called Actions takes the directory's place, so no log file can be created below
    // it. At the end it must still be a file.
    QFile blocker(QDir(SitePath()).filePath(u"Actions"_s));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_NO_THROW(LogAction(u"Sistem.Act"_s, u"metin"_s));
    EXPECT_TRUE(QFileInfo(blocker.fileName()).isFile());
    EXPECT_TRUE(mDialogs.Messages().isEmpty());
}

KAVIX_BOTH_BACKENDS(AuditLog);

struct RedactionCase
{
    const char* name;
    QString sql;
    QString logged;
};

TEST(RedactSecretLiterals, MasksTheLiteralsOfStatementsThatNameASecretColumn)
{
    // A secret column's name outside the literals, in any letter case and also in Turkish
    // spelling, causes every literal of the statement to be masked, not just the secret one. The
    // same word inside a literal causes nothing, and placeholders stay. A literal cut off at the
    // end is masked and gets a closing quote. The apostrophe of don't stands in a comment; if it
    // opened a literal, the text up to the quote before S1 would be masked and S1 itself would
    // stay readable.
    const RedactionCase cases[] = {
        {"password column, every literal masked", u"UPDATE [USER] SET SIFRESI = 'abc' WHERE KODU = 'ALI'"_s,
         u"UPDATE [USER] SET SIFRESI = '***' WHERE KODU = '***'"_s},
        {"doubled quote inside the literal", u"update users set password='p''q' where id=1"_s,
         u"update users set password='***' where id=1"_s},
        {"Turkish spelling and N literals", u"INSERT INTO KASA (ŞİFRE, AD) VALUES (N'1234', 'Ali')"_s,
         u"INSERT INTO KASA (ŞİFRE, AD) VALUES (N'***', '***')"_s},
        {"bracketed name with blanks", u"UPDATE [Kullanıcı Şifreleri] SET X = 'a'"_s,
         u"UPDATE [Kullanıcı Şifreleri] SET X = '***'"_s},
        {"PSWD column", u"SELECT * FROM T WHERE Pswd = 'x'"_s, u"SELECT * FROM T WHERE Pswd = '***'"_s},
        {"cut inside the literal", u"UPDATE PERSONEL SET PAROLA = 'gizli"_s, u"UPDATE PERSONEL SET PAROLA = '***'"_s},
        {"the word only inside a literal", u"UPDATE STOK SET ADI = 'SIFRE' WHERE ID = 1"_s,
         u"UPDATE STOK SET ADI = 'SIFRE' WHERE ID = 1"_s},
        {"placeholders only", u"UPDATE [USER] SET SIFRESI = ? WHERE KODU = ?"_s,
         u"UPDATE [USER] SET SIFRESI = ? WHERE KODU = ?"_s},
        {"no secret column", u"SELECT 'O''Brien' AS AD FROM STOK"_s, u"SELECT 'O''Brien' AS AD FROM STOK"_s},
        {"quote in a comment starts no literal", u"UPDATE [USER] SET SIFRESI = ? -- don't\nWHERE KODU = 'S1'"_s,
         u"UPDATE [USER] SET SIFRESI = ? -- don't\nWHERE KODU = '***'"_s},
    };
    for (const RedactionCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RedactSecretLiterals(c.sql), c.logged);
    }
}

} // namespace

/*
 * Checks that values are replaced by *** in SQL statements, server error texts, error objects and
 * service replies, while names, placeholders and numbers stay readable. Tables of input and
 * expected text drive the functions one case at a time. MaskedErrorText is also given the
 * statement that was run, which lets it tell a quoted name from a quoted value.
 * MaskedDatabaseError shows both kinds of masking in one error, and MaskedSecrets works from known
 * secrets and not from quotes.
 */
#include "maskedstatement.h"

#include "edatabaseerror.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct MaskCase
{
    const char* name;
    QString text;
    QString masked;
};

TEST(MaskedStatement, MasksEveryLiteralAndKeepsTheRest)
{
    // A quote opens a literal only outside brackets, comments and double quotes. If the apostrophe
    // in [KAYIP'TABLO] opened one, it would close at the quote before x and leave x readable. A
    // text cut inside a literal is masked to its end and given a closing quote; a name cut inside
    // its bracket goes as a whole.
    const MaskCase cases[] = {
        {"literals of any statement", u"UPDATE STOK SET ADI = 'Çay' WHERE KODU = 'S1' AND ID = 5"_s,
         u"UPDATE STOK SET ADI = '***' WHERE KODU = '***' AND ID = 5"_s},
        {"doubled quote inside", u"update users set password='p''q' where id=1"_s,
         u"update users set password='***' where id=1"_s},
        {"N literal", u"INSERT INTO KASA (ŞİFRE, AD) VALUES (N'1234', 'Ali')"_s,
         u"INSERT INTO KASA (ŞİFRE, AD) VALUES (N'***', '***')"_s},
        {"placeholders stay", u"UPDATE [USER] SET SIFRESI = ? WHERE KODU = :KODU"_s,
         u"UPDATE [USER] SET SIFRESI = ? WHERE KODU = :KODU"_s},
        {"quote inside a bracketed name", u"SELECT * FROM [KAYIP'TABLO] WHERE A = 'x'"_s,
         u"SELECT * FROM [KAYIP'TABLO] WHERE A = '***'"_s},
        {"quote inside a comment", u"UPDATE T SET P = ? -- don't\nWHERE K = 'S1'"_s,
         u"UPDATE T SET P = ? -- don't\nWHERE K = '***'"_s},
        {"double-quoted names stay", u"SELECT \"user\".kodu FROM \"user\" WHERE sifre = 'abc'"_s,
         u"SELECT \"user\".kodu FROM \"user\" WHERE sifre = '***'"_s},
        {"cut inside a literal", u"UPDATE PERSONEL SET PAROLA = 'gizli"_s, u"UPDATE PERSONEL SET PAROLA = '***'"_s},
        {"cut inside an N literal", u"UPDATE P SET A = 'x', B = N'gizli"_s, u"UPDATE P SET A = '***', B = N'***'"_s},
        {"cut inside a name", u"UPDATE P SET A = 'x' WHERE [gizli"_s, u"UPDATE P SET A = '***' WHERE ***"_s},
        {"no literal", u"SELECT COUNT(*) FROM STOK"_s, u"SELECT COUNT(*) FROM STOK"_s},
        {"empty", QString(), QString()},
    };
    for (const MaskCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MaskedStatement(c.text), c.masked);
    }
}

TEST(MaskedErrorText, MasksTheValuesAServerQuotesAndKeepsTheNames)
{
    // Passed beside each error text to sort names from values. In the cases below "yokalan" stays
    // because it matches the column YOKALAN whatever its case, while "ALI" is masked because the
    // statement has it as a literal.
    const QString update = u"UPDATE [USER] SET SIFRESI = ? WHERE YOKALAN = 'ALI'"_s;
    struct Case
    {
        const char* name;
        QString text;
        QString masked;
    };
    // In a DETAIL line the parentheses mark the values: (null, ALI, gizli) shrinks to a single
    // (***), but in Key (sifresi)=(gizli) the first pair is a column name and stays.
    const Case cases[] = {
        {"value of the wrong type", u"ERROR:  invalid input syntax for type integer: \"gizli\"\n(22P02)"_s,
         u"ERROR:  invalid input syntax for type integer: \"***\"\n(22P02)"_s},
        {"a name of the statement stays", u"ERROR:  column \"yokalan\" does not exist"_s,
         u"ERROR:  column \"yokalan\" does not exist"_s},
        {"a value equal to a literal of the statement is masked", u"ERROR:  value \"ALI\" is wrong"_s,
         u"ERROR:  value \"***\" is wrong"_s},
        {"failing row", u"ERROR:  null value in column \"sifresi\"\nDETAIL:  Failing row contains (null, ALI, gizli)."_s,
         u"ERROR:  null value in column \"sifresi\"\nDETAIL:  Failing row contains (***)."_s},
        {"duplicate key", u"ERROR:  duplicate key\nDETAIL:  Key (sifresi)=(gizli) already exists."_s,
         u"ERROR:  duplicate key\nDETAIL:  Key (sifresi)=(***) already exists."_s},
        {"statement quoted by the server",
         u"ERROR:  syntax error at or near \"=\"\nLINE 1: UPDATE \"user\" SET sifresi = 'gizli' WHERE kodu = = 'ALI'\n"_s
         u"                                                      ^"_s,
         u"ERROR:  syntax error at or near \"=\"\nLINE 1: UPDATE \"user\" SET sifresi = '***' WHERE kodu = = '***'\n"_s
         u"                                                      ^"_s},
        {"single quotes", u"'gizli' değeri INT türüne çevrilemedi."_s, u"'***' değeri INT türüne çevrilemedi."_s},
        {"SQLite's near", u"near \"'gizli'\": syntax error"_s, u"near \"***\": syntax error"_s},
        {"an apostrophe starts no span", u"SQLite'ın hatası: no such table: STOK"_s,
         u"SQLite'ın hatası: no such table: STOK"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MaskedErrorText(c.text, {update}), c.masked);
    }
}

TEST(MaskedDatabaseError, MasksStatementErrorsAndKeepsConnectionErrors)
{
    const QString sql = u"UPDATE T SET P = 'gizli' WHERE K = ?"_s;
    const EDatabaseError statement(EDatabaseError::Kind::Statement, u"near \"'gizli'\": syntax error"_s, u"1"_s, sql);
    const EDatabaseError masked = MaskedDatabaseError(statement, sql);
    // Kind and native code pass through unchanged, so code that decides by them treats the masked
    // error like the first one.
    EXPECT_EQ(masked.ErrorKind(), EDatabaseError::Kind::Statement);
    EXPECT_EQ(masked.NativeCode(), u"1"_s);
    EXPECT_EQ(masked.Message(), u"near \"***\": syntax error"_s);
    EXPECT_EQ(masked.Statement(), u"UPDATE T SET P = '***' WHERE K = ?"_s);

    // Under the rule for statement errors the quoted user name would turn into ***. A failed login
    // keeps it, and the call needs no statement.
    const EDatabaseError login(EDatabaseError::Kind::LoginFailed, u"password authentication failed for user \"kavix\""_s);
    EXPECT_EQ(MaskedDatabaseError(login).Message(), login.Message());
}

// A server's reply never shows a password, in any form its request carried it.
TEST(MaskedSecrets, MasksEachSecretAsTypedEscapedOrEncoded)
{
    struct Case
    {
        const char* name;
        QString text;
        QStringList secrets;
        QString masked;
    };
    // One secret can appear in several spellings: a&b c is found as a%26b%20c, and the & of
    // another as &amp;. An empty secret has to be passed over, since an empty search text matches
    // at each position and would scatter *** through the reply.
    const Case cases[] = {
        {"as typed", u"<sifre>gizli1</sifre> OK"_s, {u"gizli1"_s}, u"<sifre>***</sifre> OK"_s},
        {"XML-escaped", u"<sifre>a&amp;b&lt;1&gt;&apos;</sifre>"_s, {u"a&b<1>'"_s}, u"<sifre>***</sifre>"_s},
        {"percent-encoded", u"user=ali&pass=a%26b%20c"_s, {u"a&b c"_s}, u"user=ali&pass=***"_s},
        {"twice, and two secrets", u"x1 y2 x1"_s, {u"x1"_s, u"y2"_s}, u"*** *** ***"_s},
        {"an empty secret masks nothing", u"535 Authentication failed"_s, {QString()},
         u"535 Authentication failed"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MaskedSecrets(c.text, c.secrets), c.masked);
    }
}

} // namespace

// Turkish text semantics through TSorvanaDB on both backends: the database's collation is
// Turkish case-insensitive and accent-sensitive (Turkish_CI_AS), so every comparison of
// text, whether of a column, an expression or a literal, ignores case by Turkish rules
// (İ/i and I/ı are separate letters) and ignores trailing blanks, as SQL Server does.
// Expected results are worked out by hand from SQL Server's documented behaviour.
#include "dbtest.h"
#include "edatabaseerror.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

// A row can stop after its third value, as the two optional answers default to null. A row that
// needs a PostgreSQL answer but binds nothing passes nullptr in the parameter's place, because the
// values are matched to the members by position.
struct TextCase
{
    const char* name;
    const char* sql;
    // Rows joined by ";", columns by "|"; NULL for a null value.
    const char* expected;
    // One bound value for a "?" in the statement, when not null.
    const char* param = nullptr;
    // The answer on PostgreSQL where it differs, because text is stored there without its
    // trailing blanks.
    const char* postgres = nullptr;
};

// URUN: codes with a trailing blank and wildcard characters, Turkish names.
// SATIS: one product written three ways, another once.
class SqlTurkish : public DbTest
{
protected:
    // Runs before each test, so both CREATE TABLE statements need a database in which URUN and
    // SATIS do not exist yet. Tests may change these rows freely as long as they do it before
    // their own cases run.
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip or a fatal failure in the base SetUp ends just that function and control comes
        // back here. Without this return the statements below would run against a database that
        // was not made ready.
        if (IsSkipped() || HasFatalFailure())
            return;
        Db().Exec(QStringLiteral("CREATE TABLE URUN (ID INT NOT NULL PRIMARY KEY, KODU NVARCHAR(10) NULL, "
                                 "ADI NVARCHAR(30) NULL)"));
        // The codes C1, C_1 and C%1 let a LIKE test tell a wildcard from the character itself, and
        // [X] does the same for brackets. Row 8 has neither code nor name, so it shows what a
        // comparison does with NULL.
        const QList<std::pair<int, const char*>> rows = {{1, "A1"},  {2, "A2 "},   {3, "B1"},
                                                         {4, "b2"},  {5, "C1"},    {6, "C_1"},
                                                         {7, "C%1"}, {8, nullptr}, {9, "[X]"}};
        // Paired with the rows above by position: the name of ID n stands at index n - 1, so
        // "İstanbul" belongs to ID 4. Both lists need the same length and order.
        const char* names[] = {"Çay",   "çorba", "ılık süt", "İstanbul", "Isparta",
                               "cacık", "Dana",  nullptr,    "ayran"};
        // The bound comes from the first list alone. A row added there without a name here would
        // read past the end of the array.
        for (qsizetype i = 0; i < rows.size(); ++i) {
            // A null pointer becomes a null QVariant and is stored as NULL, which is not the same
            // as an empty text. fromUtf8 is needed because the names hold letters outside ASCII.
            const QVariant code = rows[i].second ? QVariant(QString::fromUtf8(rows[i].second)) : QVariant();
            const QVariant name = names[i] ? QVariant(QString::fromUtf8(names[i])) : QVariant();
            // The values go in as parameters, so the blank of "A2 " reaches the table by the
            // parameter path. The SATIS rows below are written as literals instead.
            Db().Exec(QStringLiteral("INSERT INTO URUN (ID, KODU, ADI) VALUES (?, ?, ?)"),
                      {rows[i].first, code, name});
        }
        Db().Exec(QStringLiteral(
            "CREATE TABLE SATIS (ID INT NOT NULL PRIMARY KEY, URUNADI NVARCHAR(30) NULL, ADET INT)"));
        // The amounts show which rows were grouped: the three spellings of one name add up to 1 +
        // 2 + 3 = 6, and the other name stays at 4. Any other grouping gives other sums.
        Db().Exec(QStringLiteral("INSERT INTO SATIS (ID, URUNADI, ADET) VALUES (1, N'Çay', 1)"));
        Db().Exec(QStringLiteral("INSERT INTO SATIS (ID, URUNADI, ADET) VALUES (2, N'ÇAY', 2)"));
        Db().Exec(QStringLiteral("INSERT INTO SATIS (ID, URUNADI, ADET) VALUES (3, N'çay', 3)"));
        Db().Exec(QStringLiteral("INSERT INTO SATIS (ID, URUNADI, ADET) VALUES (4, N'Süt', 4)"));
    }

    // Flattens a whole result into one string, so two rows of two columns read "1|3;1|1". No rows
    // give an empty string, and so does a single empty text, so an expected "" cannot tell the two
    // apart.
    QString Rows(const QString& sql, const QVariantList& params = {})
    {
        // A failing statement throws EDatabaseError, which passes through here and is turned into
        // a test failure by Check.
        QSqlQuery q = Db().Exec(sql, params);
        QStringList rows;
        while (q.next()) {
            QStringList values;
            for (int c = 0; c < q.record().count(); ++c)
                values.append(q.isNull(c) ? QStringLiteral("NULL") : q.value(c).toString());
            rows.append(values.join(u'|'));
        }
        return rows.join(u';');
    }

    // Neither a wrong answer nor a database error ends the test here: both are recorded and the
    // next case still runs.
    void Check(const TextCase& c)
    {
        // Adds the statement to any failure reported in this function, since the messages below
        // carry just the case's name.
        SCOPED_TRACE(c.sql);
        // The pointer is tested, not the text, so an empty string would still be bound as a value.
        // The statement must hold exactly one "?" when a parameter is given and none otherwise.
        const QVariantList params = c.param ? QVariantList{QString::fromUtf8(c.param)} : QVariantList{};
        try {
            // An empty PostgreSQL answer is still a non-null pointer and means that no row is
            // expected there. Leaving the member out means that both backends must give the same
            // answer.
            const char* expected = c.postgres && Backend() == SqlBackend::Postgres ? c.postgres : c.expected;
            EXPECT_EQ(Rows(QString::fromUtf8(c.sql), params).toStdString(), std::string(expected))
                << c.name;
        } catch (const EDatabaseError& e) {
            // Without this handler the exception would leave the test body, and the cases after
            // this one would not run.
            ADD_FAILURE() << c.name << ": " << e.Message().toStdString();
        }
    }

    // Runs the cases in the order written. They all just read, so their order does not matter, and
    // any statement that changes data has to be executed before the call.
    void CheckAll(std::initializer_list<TextCase> cases)
    {
        for (const TextCase& c : cases)
            Check(c);
    }
};

TEST_P(SqlTurkish, ComparesExpressionsAndLiteralsCaseInsensitively)
{
    // Row 8 turns up or drops out by how its NULL is treated. ISNULL(KODU, '') <> 'a1' keeps it,
    // as an empty text differs from 'a1', while UPPER(ADI) < 'd' loses it, as NULL is never less.
    // BETWEEN 'a' AND 'D' leaves out "Dana", which sorts after the single letter, and the empty
    // text, which sorts before 'a'.
    CheckAll({
        {"isnull", "SELECT ID FROM URUN WHERE ISNULL(ADI, '') = N'ÇAY'", "1"},
        {"coalesce", "SELECT ID FROM URUN WHERE COALESCE(ADI, KODU) = 'çay'", "1"},
        {"literal first", "SELECT ID FROM URUN WHERE N'ÇAY' = ISNULL(ADI, '')", "1"},
        {"upper", "SELECT ID FROM URUN WHERE UPPER(ADI) = 'çay'", "1"},
        {"lower keeps İ and I apart", "SELECT ID FROM URUN WHERE LOWER(ADI) = 'ISTANBUL'", ""},
        {"lower", "SELECT ID FROM URUN WHERE LOWER(ADI) = N'İSTANBUL'", "4"},
        {"trims", "SELECT ID FROM URUN WHERE LTRIM(RTRIM(ADI)) = N'ÇAY'", "1"},
        {"substring", "SELECT ID FROM URUN WHERE SUBSTRING(ADI, 1, 3) = N'ÇAY'", "1"},
        {"left", "SELECT ID FROM URUN WHERE LEFT(ADI, 2) = N'ÇO'", "2"},
        {"right", "SELECT ID FROM URUN WHERE RIGHT(ADI, 3) = N'SÜT'", "3"},
        {"concatenation", "SELECT ID FROM URUN WHERE ADI + '!' = N'ÇAY!'", "1"},
        {"case", "SELECT ID FROM URUN WHERE CASE WHEN ID = 1 THEN ADI ELSE '' END = N'ÇAY'", "1"},
        {"not equal", "SELECT ID FROM URUN WHERE ISNULL(KODU, '') <> 'a1' ORDER BY ID", "2;3;4;5;6;7;8;9"},
        {"between", "SELECT ID FROM URUN WHERE ISNULL(ADI, '') BETWEEN 'a' AND 'D' ORDER BY ID", "1;2;6;9"},
        {"less than", "SELECT ID FROM URUN WHERE UPPER(ADI) < 'd' ORDER BY ID", "1;2;6;9"},
        {"in", "SELECT ID FROM URUN WHERE UPPER(ADI) IN (N'çay', 'dana') ORDER BY ID", "1;7"},
        {"literals", "SELECT CASE WHEN N'ılık' = N'ILIK' THEN 1 ELSE 0 END", "1"},
        {"i is not I", "SELECT CASE WHEN 'i' = 'I' THEN 1 ELSE 0 END", "0"},
        {"case when value",
         "SELECT CASE ISNULL(ADI, '') WHEN N'ÇAY' THEN 'evet' ELSE 'hayır' END FROM URUN WHERE ID = 1",
         "evet"},
        {"parameter", "SELECT ID FROM URUN WHERE ISNULL(ADI, '') = ?", "4", "istanbul"},
    });
}

// The names are chosen around neighbouring letters: c before ç puts "cacık" ahead of "Çay", and ı
// before i puts "Isparta" ahead of "İstanbul". Ordering by character codes would place both the
// capitals and the Turkish letters elsewhere.
TEST_P(SqlTurkish, OrdersGroupsAndAggregatesByTheTurkishAlphabet)
{
    // Row 8 is left out of the ordered lists, so the place of a NULL does not matter. The grouped
    // queries select sums and counts rather than the name, because any of the three spellings
    // could stand for its group, and ORDER BY 1 fixes the order of the sums.
    CheckAll({
        {"order by expression", "SELECT ISNULL(ADI, '') FROM URUN WHERE ID <> 8 ORDER BY ISNULL(ADI, '')",
         "ayran;cacık;Çay;çorba;Dana;ılık süt;Isparta;İstanbul"},
        {"order by alias", "SELECT UPPER(ADI) AS U FROM URUN WHERE ID <> 8 ORDER BY U",
         "AYRAN;CACIK;ÇAY;ÇORBA;DANA;ILIK SÜT;ISPARTA;İSTANBUL"},
        {"order by column", "SELECT ADI FROM URUN WHERE ID <> 8 ORDER BY ADI DESC",
         "İstanbul;Isparta;ılık süt;Dana;çorba;Çay;cacık;ayran"},
        {"min and max", "SELECT MIN(ISNULL(ADI, '-')), MAX(UPPER(ADI)), MAX(ADI) FROM URUN WHERE ID <> 8",
         "ayran|İSTANBUL|İstanbul"},
        {"group by column", "SELECT SUM(ADET) FROM SATIS GROUP BY URUNADI ORDER BY 1", "4;6"},
        {"group by expression", "SELECT SUM(ADET) FROM SATIS GROUP BY ISNULL(URUNADI, '') ORDER BY 1", "4;6"},
        {"distinct column", "SELECT COUNT(*) FROM (SELECT DISTINCT URUNADI FROM SATIS) D", "2"},
        {"distinct expression", "SELECT COUNT(*) FROM (SELECT DISTINCT LTRIM(URUNADI) AS A FROM SATIS) D",
         "2"},
        {"count distinct", "SELECT COUNT(DISTINCT UPPER(URUNADI)) FROM SATIS", "2"},
    });
}

// No CREATE TABLE declares the columns of URUN2, so their collation has to come out of the SELECT
// list itself.
TEST_P(SqlTurkish, SelectIntoKeepsTheTurkishCollation)
{
    // Each kind of source is present: a plain column, two expressions, a literal and a number. The
    // literal column holds the same text in all nine rows, so the count expected for it below is
    // 9, and ID must stay a number for the sum 1 + 2 + 3 = 6.
    Db().Exec(QStringLiteral("SELECT ID, ADI, ISNULL(KODU, '') AS KODU, UPPER(ADI) AS BUYUK, N'Çay' AS SABIT "
                             "INTO URUN2 FROM URUN"));
    CheckAll({
        {"copied column", "SELECT ID FROM URUN2 WHERE ADI = N'ÇAY'", "1"},
        {"expression column", "SELECT ID FROM URUN2 WHERE KODU = 'B2'", "4"},
        {"upper column", "SELECT ID FROM URUN2 WHERE BUYUK = N'istanbul'", "4"},
        {"order", "SELECT ADI FROM URUN2 WHERE ID IN (1, 2, 3, 4, 5) ORDER BY ADI",
         "Çay;çorba;ılık süt;Isparta;İstanbul"},
        {"literal column", "SELECT COUNT(*) FROM URUN2 WHERE SABIT = N'ÇAY'", "9"},
        {"numbers stay numbers", "SELECT SUM(ID) FROM URUN2 WHERE ID < 4", "6"},
    });
}

// The answers are compared in C++ byte by byte, so here the case of each letter matters, unlike in
// the SQL comparisons of the other tests. The pairs are i with İ and ı with I, so LOWER of
// "Isparta" starts with a dotless ı. NULL stays NULL.
TEST_P(SqlTurkish, UpperAndLowerFollowTurkishRules)
{
    CheckAll({
        {"upper dotless", "SELECT UPPER(N'ılık süt')", "ILIK SÜT"},
        {"upper dotted", "SELECT UPPER('i')", "İ"},
        {"lower dotless", "SELECT LOWER('I')", "ı"},
        {"lower dotted", "SELECT LOWER(N'İSTANBUL')", "istanbul"},
        {"upper column", "SELECT UPPER(ADI) FROM URUN WHERE ID = 3", "ILIK SÜT"},
        {"lower column", "SELECT LOWER(ADI) FROM URUN WHERE ID = 5", "ısparta"},
        {"null", "SELECT UPPER(ADI) FROM URUN WHERE ID = 8", "NULL"},
    });
}

TEST_P(SqlTurkish, TrailingBlanksOfALiteralOrParameterDoNotCount)
{
    // Stores a trailing blank through a literal in SET, and the next statement does it through a
    // parameter. The two LEN cases below read these rows back.
    Db().Exec(QStringLiteral("UPDATE URUN SET ADI = 'Dana ' WHERE ID = 7"));
    Db().Exec(QStringLiteral("UPDATE URUN SET KODU = ? WHERE ID = ?"), {QStringLiteral("C1 "), 5});
    // Where a blank sits decides whether it counts. At the end of a compared value it does not,
    // but followed by '|' it is inside the text, so 'x ' + '|' differs from 'x|'. LEN(ADI + '|')
    // is 6 for "Dana |" and 5 on PostgreSQL, where the stored blank is gone. The joins count 8
    // because row 8 has no code and the other codes match just themselves.
    CheckAll({
        {"literal with blank", "SELECT ID FROM URUN WHERE KODU = 'A1 '", "1"},
        {"in list", "SELECT ID FROM URUN WHERE KODU IN ('a1  ', 'b2 ') ORDER BY ID", "1;4"},
        {"less than", "SELECT ID FROM URUN WHERE KODU < 'A1 ' ORDER BY ID", "9"},
        {"expression", "SELECT ID FROM URUN WHERE UPPER(KODU) = 'b2 '", "4"},
        {"literals", "SELECT CASE WHEN 'ab  ' = 'AB' THEN 1 ELSE 0 END", "1"},
        {"parameter", "SELECT ID FROM URUN WHERE KODU = ?", "1", "A1  "},
        {"parameter first", "SELECT ID FROM URUN WHERE ? = KODU", "1", "a1 "},
        {"concatenated literal keeps them", "SELECT ID FROM URUN WHERE ADI + '|' = 'Dana ' + '|'", "7", nullptr, ""},
        {"concatenated parameter keeps them", "SELECT COUNT(*) FROM URUN WHERE ? + '|' = 'x|'", "0", "x "},
        {"parameter in list", "SELECT ID FROM URUN WHERE KODU IN ('x', ?) ORDER BY ID", "4", "B2 "},
        {"parameter pattern keeps them", "SELECT COUNT(*) FROM URUN WHERE KODU LIKE ?", "0", "A1 "},
        {"assignment keeps them", "SELECT LEN(ADI + '|') FROM URUN WHERE ID = 7", "6", nullptr, "5"},
        {"assigned parameter keeps them", "SELECT LEN(KODU + '|') FROM URUN WHERE ID = 5", "4", nullptr, "3"},
        {"expression ending in a blank", "SELECT ID FROM URUN WHERE KODU = LEFT('A1 x', 3)", "1"},
        {"expression on the left", "SELECT ID FROM URUN WHERE UPPER(KODU) + ' ' = 'B2'", "4"},
        {"joined on an expression",
         "SELECT COUNT(*) FROM URUN A JOIN URUN B ON B.ID = A.ID WHERE B.KODU = A.KODU + '  '", "8"},
        {"joined on an expression alone", "SELECT COUNT(*) FROM URUN A JOIN URUN B ON B.KODU = A.KODU + '  '",
         "8"},
        {"fallback ending in a blank", "SELECT ID FROM URUN WHERE ISNULL(KODU, 'x ') = 'X'", "8"},
        {"expressions on both sides", "SELECT COUNT(*) FROM URUN WHERE ADI + ' ' = LOWER(ADI) + '  '", "8"},
        // Unicode LIKE: the blanks of both sides count.
        {"like unicode", "SELECT CASE WHEN N'a ' LIKE N'a' THEN 1 ELSE 0 END", "0"},
        {"like stored blank", "SELECT ID FROM URUN WHERE KODU LIKE 'A2 '", "2", nullptr, ""},
        {"like without the blank", "SELECT ID FROM URUN WHERE KODU LIKE 'A2'", "", nullptr, "2"},
    });
}

// PostgreSQL's collation would count the trailing blanks of stored text, so text is stored
// there without them; the answers are SQL Server's on both backends.
TEST_P(SqlTurkish, StoredTrailingBlanksDoNotCount)
{
    // Adds a fourth spelling with two trailing blanks. It must join the group of 6, giving 6 + 10
    // = 16, while the other group stays at 4.
    Db().Exec(QStringLiteral("INSERT INTO SATIS (ID, URUNADI, ADET) VALUES (5, N'ÇAY  ', 10)"));
    // Takes the code through an expression, so the blank of row 2 arrives in the new table without
    // passing through an INSERT.
    Db().Exec(QStringLiteral("SELECT ID, ISNULL(KODU, '') AS KODU INTO URUN2 FROM URUN"));
    // With the blank ignored, row 2 equals 'A2': it belongs to <= 'A2' and not to > 'A2', which
    // leaves just B1 below 'B2'. Row 9 is in the first answer because '[' sorts before the
    // letters, and row 8 is in neither because its code is NULL.
    CheckAll({
        {"stored with blank", "SELECT ID FROM URUN WHERE KODU = 'a2'", "2"},
        {"in list", "SELECT ID FROM URUN WHERE KODU IN ('a2', 'b2  ') ORDER BY ID", "2;4"},
        {"not equal", "SELECT ID FROM URUN WHERE KODU <> 'A2' AND KODU LIKE 'A%' ORDER BY ID", "1"},
        {"expression", "SELECT ID FROM URUN WHERE ISNULL(KODU, '') = 'A2'", "2"},
        {"less or equal", "SELECT ID FROM URUN WHERE KODU <= 'A2' ORDER BY ID", "1;2;9"},
        {"greater", "SELECT ID FROM URUN WHERE KODU > 'A2' AND KODU < 'B2' ORDER BY ID", "3"},
        {"select into", "SELECT ID FROM URUN2 WHERE KODU = 'a2'", "2"},
        {"group by", "SELECT SUM(ADET) FROM SATIS GROUP BY URUNADI ORDER BY 1", "4;16"},
        {"group by expression", "SELECT SUM(ADET) FROM SATIS GROUP BY LTRIM(URUNADI) ORDER BY 1", "4;16"},
        {"distinct", "SELECT COUNT(*) FROM (SELECT DISTINCT URUNADI FROM SATIS) D", "2"},
    });
}

// Writes text with trailing blanks through many forms of INSERT, SELECT INTO and UPDATE, then
// checks that the results compare alike. The statements build on one another, so their order must
// be kept: later ones look up keys written by earlier ones.
TEST_P(SqlTurkish, TextWrittenAnyWayComparesWithoutItsTrailingBlanks)
{
    Db().Exec(QStringLiteral("CREATE TABLE KOD (K NVARCHAR(10) NOT NULL PRIMARY KEY, AD NVARCHAR(20) NULL)"));
    // The two leading blanks are part of the value and the two trailing ones are not. LEN
    // therefore gives 2 + 9 = 11 on both backends.
    Db().Exec(QStringLiteral("INSERT INTO KOD (K, AD) VALUES ('k1 ', N'  iç boşluk  ')"));
    Db().Exec(QStringLiteral("INSERT INTO KOD (K, AD) VALUES (?, ?)"), {QStringLiteral("k2  "), QStringLiteral("a b ")});
    // Without a column list the values belong to the table's columns by position, so the first one
    // is the key.
    Db().Exec(QStringLiteral("INSERT INTO KOD VALUES (N'k3 ', 'ab')"));
    // The list names AD before K, the reverse of the table's order, so each selected expression
    // has to be matched to the list and not to the table. The row gets the key 'B1' followed by a
    // blank.
    Db().Exec(QStringLiteral("INSERT INTO KOD (AD, K) SELECT ADI + '  ', KODU + ' ' FROM URUN WHERE ID = 3"));
    Db().Exec(QStringLiteral("INSERT INTO KOD (K, AD) SELECT DISTINCT 'k4 ' AS K, ADI FROM URUN WHERE ID = 4"));
    // Both halves of the UNION ALL supply keys ending in a blank. The first makes 'abx ' from the
    // text of k3, the second copies the text of k2 under the new key 'k5 '.
    Db().Exec(QStringLiteral("INSERT INTO KOD (K, AD) SELECT AD + 'x ', AD FROM KOD WHERE K = 'k3' "
                             "UNION ALL SELECT 'k5 ', AD FROM KOD WHERE K = 'k2'"));
    Db().Exec(QStringLiteral("CREATE TABLE KOD2 (K NVARCHAR(10) NOT NULL, AD NVARCHAR(20) NULL)"));
    // KOD.* names no columns, so the two texts are copied as they are stored.
    Db().Exec(QStringLiteral("INSERT INTO KOD2 SELECT KOD.* FROM KOD WHERE K = 'k2'"));
    // Covers a plain column, a fallback ending in a blank, a concatenation and a literal. The
    // later joins and unions compare these columns with text that has no such blanks.
    Db().Exec(QStringLiteral("SELECT K, ISNULL(AD, 'x ') AS AD, K + ' ' AS K2, 'z ' AS L INTO KOD3 FROM KOD WHERE K = 'k2'"));
    // Replaces the name copied from URUN. With the next statement it brings the rows whose text
    // equals 'ab' to four: k3, abx, k4 and k5.
    Db().Exec(QStringLiteral("UPDATE KOD SET AD = 'ab  ' WHERE K = 'k4'"));
    Db().Exec(QStringLiteral("UPDATE KOD SET AD = ? WHERE K = ?"), {QStringLiteral("ab "), QStringLiteral("k5")});
    // Finds the row although its key was written in capitals. The new key differs from the old one
    // by a blank alone, so it still counts as the same key and the later join with URUN finds ID 3
    // through it.
    Db().Exec(QStringLiteral("UPDATE KOD SET K = K + ' ', AD = UPPER(AD) + ' ' WHERE K = 'b1'"));
    // The text 'a b' of k2 does not count as 'ab', since a blank inside a text is significant. The
    // group of four is the only one larger than one, so HAVING leaves a single row.
    CheckAll({
        {"literal", "SELECT AD FROM KOD WHERE K = 'K1'", "  iç boşluk  ", nullptr, "  iç boşluk"},
        {"parameter", "SELECT COUNT(*) FROM KOD WHERE K = 'k2'", "1"},
        {"no column list", "SELECT COUNT(*) FROM KOD WHERE K = 'k3'", "1"},
        {"select of expressions", "SELECT COUNT(*) FROM KOD WHERE AD = N'ILIK SÜT' AND K = 'b1'", "1"},
        {"select with an alias", "SELECT COUNT(*) FROM KOD WHERE K = 'k4' AND AD = 'ab'", "1"},
        {"union", "SELECT COUNT(*) FROM KOD WHERE K IN ('abx', 'k5')", "2"},
        {"leading blanks count", "SELECT COUNT(*) FROM KOD WHERE AD = 'iç boşluk'", "0"},
        {"inner blanks count", "SELECT COUNT(*) FROM KOD WHERE AD = 'ab'", "4"},
        {"length without trailing blanks", "SELECT LEN(AD) FROM KOD WHERE K = 'k1'", "11"},
        {"group by", "SELECT COUNT(*) FROM KOD GROUP BY AD HAVING COUNT(*) > 1", "4"},
        {"distinct", "SELECT COUNT(*) FROM (SELECT DISTINCT AD FROM KOD WHERE K IN ('k3', 'k4', 'k5')) D", "1"},
        {"join", "SELECT URUN.ID FROM KOD JOIN URUN ON URUN.KODU = KOD.K", "3"},
        {"select into", "SELECT COUNT(*) FROM KOD3 JOIN KOD ON KOD.K = KOD3.K2 AND KOD.AD = KOD3.AD", "1"},
        {"select into groups", "SELECT COUNT(*) FROM (SELECT K2 FROM KOD3 UNION SELECT K FROM KOD3) U", "1"},
        {"select into of a literal", "SELECT COUNT(*) FROM (SELECT L FROM KOD3 UNION SELECT 'Z') U", "1"},
        {"copied by star", "SELECT COUNT(*) FROM KOD2 JOIN KOD ON KOD.K = KOD2.K AND KOD.AD = KOD2.AD", "1"},
        {"concatenation", "SELECT COUNT(*) FROM KOD WHERE K + '|' = 'k1|'", "0", nullptr, "1"},
    });
    // The key was written with a blank: the same key without it is the same key.
    EXPECT_THROW(Db().Exec(QStringLiteral("INSERT INTO KOD (K) VALUES ('k1')")), EDatabaseError);
    // The value now comes as a parameter and differs in case as well, and it still meets the key
    // written as 'k2' with two blanks.
    EXPECT_THROW(Db().Exec(QStringLiteral("INSERT INTO KOD (K) VALUES (?)"), {QStringLiteral("K2")}), EDatabaseError);
}

TEST_P(SqlTurkish, GroupedAndDistinctExpressionsIgnoreTheirTrailingBlanks)
{
    // LEFT(AD, 2) gives 'A ' and 'A': one group in SQL Server.
    Db().Exec(QStringLiteral("CREATE TABLE GRUP (ID INT NOT NULL PRIMARY KEY, AD NVARCHAR(20) NULL)"));
    // LEFT(AD, 2) gives 'A ', 'A', 'A ', 'B' and NULL, which makes the three groups A, B and NULL.
    // The first holds IDs 1 to 3.
    Db().Exec(
        QStringLiteral("INSERT INTO GRUP VALUES (1, N'A B'), (2, N'A'), (3, N'A C'), (4, N'B'), (5, NULL)"));
    // Cases that depend on row order filter on ID < 5, because SQL Server and PostgreSQL place
    // NULL at different ends by default. AD + ' ' keeps the five rows apart, as their texts differ
    // before the final blank, and ID / 10 is 0 for all of them, so it cannot separate them.
    CheckAll({
        {"group by", "SELECT COUNT(*) FROM (SELECT LEFT(AD, 2) AS K FROM GRUP GROUP BY LEFT(AD, 2)) G", "3"},
        {"group by, counted",
         "SELECT LEN(LEFT(AD, 2)), COUNT(*) FROM GRUP WHERE ID < 5 GROUP BY LEFT(AD, 2) "
         "ORDER BY LEFT(AD, 2)",
         "1|3;1|1"},
        {"having", "SELECT COUNT(*) FROM GRUP GROUP BY LEFT(AD, 2) HAVING LEFT(AD,2) = 'A'", "3"},
        {"ordered", "SELECT MAX(ID) FROM GRUP WHERE ID < 5 GROUP BY LEFT(AD, 2) ORDER BY LEFT(AD, 2) DESC",
         "4;3"},
        {"distinct", "SELECT COUNT(*) FROM (SELECT DISTINCT LEFT(AD, 2) AS K FROM GRUP) G", "3"},
        {"distinct, ordered",
         "SELECT DISTINCT TOP 1 LEFT(AD, 2) FROM GRUP WHERE ID < 5 ORDER BY LEFT(AD, 2) DESC", "B"},
        {"distinct pairs", "SELECT COUNT(*) FROM (SELECT DISTINCT ID / 10 AS N, AD + ' ' AS K FROM GRUP) G",
         "5"},
        {"concatenation", "SELECT COUNT(*) FROM (SELECT AD + ' ' AS K FROM GRUP GROUP BY AD + ' ') G", "5"},
    });
}

// The rule holds when both sides are non-Unicode, and then just for the blanks of the text: 'a '
// LIKE 'a' is true, but 'a' LIKE 'a ' is false. One N literal on either side makes the comparison
// Unicode and the blanks count. A bound text acts as Unicode too, so the parameter case gives 0.
TEST_P(SqlTurkish, LikeOnNonUnicodeTextIgnoresItsTrailingBlanks)
{
    CheckAll({
        {"literals", "SELECT CASE WHEN 'a ' LIKE 'a' THEN 1 ELSE 0 END", "1"},
        {"dotless I is not i", "SELECT CASE WHEN 'I ' LIKE 'i' THEN 1 ELSE 0 END", "0"},
        {"Turkish case", "SELECT CASE WHEN 'İi  ' LIKE 'iİ' THEN 1 ELSE 0 END", "1"},
        {"wildcard", "SELECT CASE WHEN 'ab ' LIKE 'a_' THEN 1 ELSE 0 END", "1"},
        {"set", "SELECT CASE WHEN 'ab ' LIKE 'a[bc]' THEN 1 ELSE 0 END", "1"},
        {"escape", "SELECT CASE WHEN 'a% ' LIKE 'a!%' ESCAPE '!' THEN 1 ELSE 0 END", "1"},
        {"not like", "SELECT CASE WHEN 'a ' NOT LIKE 'a' THEN 1 ELSE 0 END", "0"},
        {"blanks of the pattern count", "SELECT CASE WHEN 'a' LIKE 'a ' THEN 1 ELSE 0 END", "0"},
        {"blanks on both sides", "SELECT CASE WHEN 'a ' LIKE 'a ' THEN 1 ELSE 0 END", "1"},
        {"unicode text", "SELECT CASE WHEN N'a ' LIKE 'a' THEN 1 ELSE 0 END", "0"},
        {"unicode pattern", "SELECT CASE WHEN 'a ' LIKE N'a' THEN 1 ELSE 0 END", "0"},
        {"parameter pattern", "SELECT CASE WHEN 'a ' LIKE ? THEN 1 ELSE 0 END", "0", "a"},
        {"cast to varchar", "SELECT ID FROM URUN WHERE CAST(KODU AS VARCHAR(10)) LIKE 'a2'", "2"},
        {"convert to varchar", "SELECT ID FROM URUN WHERE CONVERT(VARCHAR(10), KODU) LIKE 'A2'", "2"},
        {"cast to nvarchar", "SELECT ID FROM URUN WHERE CAST(KODU AS NVARCHAR(10)) LIKE 'A2'", "", nullptr, "2"},
    });
}

// Ranges follow the alphabet and not character codes: [a-c] stops before ç and finds rows 6 and 9,
// while [a-ç] adds rows 1 and 2. [h-j] takes in both ı and i. Negated forms still leave out row 8,
// since NULL satisfies neither LIKE nor NOT LIKE.
TEST_P(SqlTurkish, LikeReadsSetsRangesAndEscapes)
{
    // A double backslash in these strings is one backslash in the SQL. In the pattern for the
    // escaped percent the first % is therefore the character and the second the wildcard, which
    // finds C%1. C1 does not match 'C_1', having no character between the two.
    CheckAll({
        {"set", "SELECT ID FROM URUN WHERE ADI LIKE '[CÇ]%' ORDER BY ID", "1;2;6"},
        {"negated set", "SELECT ID FROM URUN WHERE ADI LIKE '[^CÇ]%' ORDER BY ID", "3;4;5;7;9"},
        {"range", "SELECT ID FROM URUN WHERE ADI LIKE '[a-c]%' ORDER BY ID", "6;9"},
        {"range in alphabet order", "SELECT ID FROM URUN WHERE ADI LIKE '[a-ç]%' ORDER BY ID", "1;2;6;9"},
        {"range over dotless i", "SELECT ID FROM URUN WHERE ADI LIKE N'[h-j]%' ORDER BY ID", "3;4;5"},
        {"bracketed underscore", "SELECT ID FROM URUN WHERE KODU LIKE 'C[_]1'", "6"},
        {"bracketed percent", "SELECT ID FROM URUN WHERE KODU LIKE 'C[%]1'", "7"},
        {"bracketed bracket", "SELECT ID FROM URUN WHERE KODU LIKE '[[]X]'", "9"},
        {"escape clause", "SELECT ID FROM URUN WHERE KODU LIKE 'C!_1' ESCAPE '!'", "6"},
        {"escaped percent", "SELECT ID FROM URUN WHERE KODU LIKE 'C\\%%' ESCAPE '\\'", "7"},
        {"underscore", "SELECT ID FROM URUN WHERE KODU LIKE 'C_1' ORDER BY ID", "6;7"},
        {"not like set", "SELECT ID FROM URUN WHERE KODU NOT LIKE '[ABC]%' ORDER BY ID", "9"},
        {"dotted capital", "SELECT ID FROM URUN WHERE ADI LIKE N'İST%'", "4"},
        {"dotless capital", "SELECT ID FROM URUN WHERE ADI LIKE 'IS%'", "5"},
        {"backslash is plain", "SELECT CASE WHEN 'a\\b' LIKE 'a\\b' THEN 1 ELSE 0 END", "1"},
        {"parameter set", "SELECT ID FROM URUN WHERE ADI LIKE ? ORDER BY ID", "1;2;6", "[cç]%"},
        {"parameter escape", "SELECT ID FROM URUN WHERE KODU LIKE ? ESCAPE '!' ORDER BY ID", "7", "C!%1"},
    });
}

TEST_P(SqlTurkish, BinaryColumnKeepsItsOwnCollation)
{
    // The collation named on the column takes precedence over that of a literal beside it, so
    // 'ABC' must not match the stored 'abc'.
    Db().Exec(QStringLiteral("CREATE TABLE KODLAR (K NVARCHAR(10) COLLATE Turkish_BIN NULL)"));
    Db().Exec(QStringLiteral("INSERT INTO KODLAR (K) VALUES ('abc')"));
    CheckAll({
        {"binary column", "SELECT COUNT(*) FROM KODLAR WHERE K = 'ABC'", "0"},
        {"binary column exact", "SELECT COUNT(*) FROM KODLAR WHERE K = 'abc'", "1"},
    });
}

KAVIX_BOTH_BACKENDS(SqlTurkish);

} // namespace

// The SQL Server statements the system writes, and what each becomes on SQLite and on
// PostgreSQL. Pure: no database is opened here (sqlrewriter_db_test.cpp runs them).
#include "edatabaseerror.h"
#include "sqlrewriter.h"

#include <QRegularExpression>
#include <QString>
#include <gtest/gtest.h>

namespace {

// Marks a PostgreSQL expectation equal to the SQLite one.
constexpr const char* kSame = nullptr;

// One row of the tables below: an input statement and the text Describe must return for it on each
// backend. The expectations use the notation of Describe, not raw SQL, so that one string can
// stand for several statements, a column change or a refusal.
struct RewriteCase
{
    // Becomes the last part of the test's name through the generators passed to
    // INSTANTIATE_TEST_SUITE_P. GoogleTest accepts letters, digits and underscores there and
    // requires names to be unique within one instantiation, so a blank, a hyphen or a repeated
    // name breaks the whole run and not just one row.
    const char* name;
    // Reaches the rewriter as written, without Normalised, so doubled blanks, line breaks and
    // comments are part of what is tested. It is also compared with the statement stored in the
    // error, character for character.
    const char* input;
    // "stmt ; stmt" for several statements, "change T.C: type" for a column change,
    // "error: construct" for a refused statement.
    const char* sqlite;
    // Only a null pointer borrows the SQLite text. An empty string is a real expectation, namely
    // that the rewrite gives no statement at all.
    const char* postgres;
};

// GoogleTest calls this for the parameter of a failing test. Showing the input SQL is more use
// than the default dump of the struct's bytes; the row's name is already in the test name. It must
// stay in the namespace of RewriteCase to be found.
void PrintTo(const RewriteCase& c, std::ostream* os)
{
    *os << c.input;
}

// Takes its argument by value because replace works in place. Both sides of a comparison pass
// through it, which lets the tables break long statements anywhere and lets the rewriter leave
// gaps where it removed a hint or a comment. Runs of blanks inside literals collapse as well, so
// these tests cannot tell 'a  b' from 'a b'. A single blank before a closing quote does survive:
// 'A1 ' and 'A1' remain different.
QString Normalised(QString text)
{
    // Static, so the pattern is compiled on the first call and shared by all the later ones.
    static const QRegularExpression spaces(QStringLiteral("\\s+"));
    return text.replace(spaces, QStringLiteral(" ")).trimmed();
}

// The rewrite as one comparable line, or the error it raised.
QString Describe(const QString& input, SqlBackend backend,
                 const QString& currentDatabase = QStringLiteral("KAVIX"))
{
    // The three outcomes of a rewrite are turned into three kinds of text: plain statements, a
    // line starting with "change " or a line starting with "error: ". A table row can therefore
    // expect a different outcome on each backend, as AlterColumn does: a column change on SQLite
    // and an ALTER TABLE statement on PostgreSQL.
    try {
        const RewrittenSql result = SqlRewriter::Rewrite(input, backend, currentDatabase);
        // A column change is handed back as data instead of SQL, and the statement list must then
        // be empty. The check is an EXPECT, so a result holding both is reported as a failure
        // while the change is still described.
        if (result.columnChange) {
            EXPECT_TRUE(result.statements.isEmpty());
            // The three values go into one arg call, which fills all markers in a single pass;
            // chained calls would treat a %2 inside a table name as a marker. This text skips
            // Normalised although the expected text does not, so the type must already come with
            // single blanks, as in "nvarchar(100) COLLATE TR_CI".
            return QStringLiteral("change %1.%2: %3")
                .arg(result.columnChange->table, result.columnChange->column, result.columnChange->typeSql);
        }
        // The blank before the semicolon marks a boundary between statements. A semicolon inside
        // one statement shows without it, as in the trigger text "NEW.rowid; END", so a wrong
        // split or a missing one changes the compared line. An empty list gives an empty string.
        return Normalised(result.statements.join(QStringLiteral(" ; ")));
    } catch (const EDatabaseError& e) {
        // Each refused row thus checks more than its message: the error must be of the rewrite
        // kind and must carry the whole input unchanged, even when only one construct in it was
        // refused.
        EXPECT_EQ(e.ErrorKind(), EDatabaseError::Kind::Rewrite);
        EXPECT_EQ(e.Statement(), input);
        // The message is this prefix, the refused construct, and the backend's name in
        // parentheses. The fixed parts are checked and then cut off, so "error: DECLARE" in a
        // table can serve both backends although their full messages differ in the suffix.
        const QString prefix = QStringLiteral("SQL ifadesi dönüştürülemedi: ");
        const QString suffix = QStringLiteral(" (%1)").arg(BackendName(backend));
        QString message = e.Message();
        // An EXPECT, because ASSERT macros need a function returning void. If the check fails, the
        // cuts below still run by length and return a mangled text, but the test has already
        // failed and printed the full message.
        EXPECT_TRUE(message.startsWith(prefix) && message.endsWith(suffix)) << message.toStdString();
        message = message.mid(prefix.size());
        message.chop(suffix.size());
        return QStringLiteral("error: ") + message;
    }
}

// One suite serves the three tables below, each attached by its own INSTANTIATE_TEST_SUITE_P. The
// prefix given there separates them in the test names and in filters, for example
// Refused/SqlRewriterCases.RewritesForBothBackends/Declare.
class SqlRewriterCases : public ::testing::TestWithParam<RewriteCase>
{
};

// Runs one row against both backends. Describe is called without a database name, so KAVIX counts
// as the current one for the rows of all three tables: [kavix].[dbo].[SIRKETLER] loses its
// qualifier, while VIDIVIZORU..TRANSACTION_LOG keeps its database and drops only the schema.
TEST_P(SqlRewriterCases, RewritesForBothBackends)
{
    const RewriteCase& c = GetParam();
    const QString input = QString::fromUtf8(c.input);
    const QString sqlite = Normalised(QString::fromUtf8(c.sqlite));
    // The fallback copies the SQLite text after it was normalised. This also holds for "error: "
    // rows, where both backends must then refuse the same construct.
    const QString postgres = c.postgres ? Normalised(QString::fromUtf8(c.postgres)) : sqlite;
    // SQLite rows pin two rules. A + becomes || once an operand is known to be text: UPPER(A) + B
    // + C turns into a concatenation, while A + B + C stays a sum because nothing shows the column
    // types. Computed text takes COLLATE TR_CI, since SQLite gives a function result no collation
    // of its own; a bare column is left alone, as CREATE TABLE already put the collation on its
    // text columns.
    EXPECT_EQ(Describe(input, SqlBackend::Sqlite).toStdString(), sqlite.toStdString());
    // PostgreSQL rows pin other rules. Bracketed names that need quotes are lowercased, because
    // the server folds unquoted names to lower case: [ORDER] becomes "order", while "Ad", already
    // in double quotes, keeps its case. LIKE with a plain literal pattern compares both sides
    // through upper with a Turkish locale; a pattern that is computed, is a placeholder, holds a
    // [set] or has an ESCAPE clause goes to kx_like instead.
    EXPECT_EQ(Describe(input, SqlBackend::Postgres).toStdString(), postgres.toStdString());
}

// TOP n PERCENT becomes a row count rounded up in integer arithmetic: for 10 percent of 25 rows,
// (25 * 10 + 99) / 100 is 3. A fraction scales both sides, so 12.5 percent of 25 rows is (25 * 125
// + 999) / 1000, which is 4. PostgreSQL sorts nulls as the highest values, unlike SQL Server and
// SQLite, so its rows carry NULLS FIRST on ascending keys and NULLS LAST on descending ones;
// without them a TOP would pick other rows.
const RewriteCase kQueries[] = {
    {"LogWithReservedNames",
     " SELECT LOGID,TARIH,SAAT,[USER] AS KULLANICI,ISLEM,[TABLE] AS TABLOADI,ICERIK1,KAYITNO,DEGISIKLIK FROM "
     "[LOG] "
     "WITH(NOLOCK) ",
     "SELECT LOGID,TARIH,SAAT,USER AS KULLANICI,ISLEM,\"TABLE\" AS TABLOADI,ICERIK1,KAYITNO,DEGISIKLIK FROM "
     "LOG",
     "SELECT LOGID,TARIH,SAAT,\"user\" AS KULLANICI,ISLEM,\"table\" AS TABLOADI,ICERIK1,KAYITNO,DEGISIKLIK "
     "FROM LOG"},
    {"HintAfterBracketedTable", "SELECT  * FROM [SUBELER] WITH(NOLOCK) ", "SELECT * FROM SUBELER", kSame},
    {"HintBeforeWhere", "SELECT * FROM FORMLAR WITH(NOLOCK) WHERE FORMADI='X'",
     "SELECT * FROM FORMLAR WHERE FORMADI='X'", kSame},
    {"SeveralHintsAndBareHint", "SELECT A FROM T WITH (NOLOCK, READPAST) JOIN U (NOLOCK) ON U.A = T.A",
     "SELECT A FROM T JOIN U ON U.A = T.A", kSame},
    {"CommonTableExpressionIsNoHint", "WITH X AS (SELECT TOP (5) A FROM T) SELECT * FROM X",
     "WITH X AS (SELECT A FROM T LIMIT 5) SELECT * FROM X", kSame},
    {"QuotingOfOtherNames", "SELECT [ORDER], [Sipariş No], \"Ad\", [GROUP] FROM [dbo].[ORDER]",
     "SELECT \"ORDER\", \"Sipariş No\", \"Ad\", \"GROUP\" FROM \"ORDER\"",
     "SELECT \"order\", \"sipariş no\", \"Ad\", \"group\" FROM \"order\""},
    {"StringAliases", "SELECT A + B AS 'Toplam Tutar', C AS 'X' FROM T",
     "SELECT A + B AS \"Toplam Tutar\", C AS X FROM T",
     "SELECT A + B AS \"toplam tutar\", C AS X FROM T"},

    // TOP
    {"TopOne", "SELECT TOP 1 * FROM [CONFIG]", "SELECT * FROM CONFIG LIMIT 1", kSame},
    {"TopZero", "SELECT TOP 0 * FROM ADISYON", "SELECT * FROM ADISYON LIMIT 0", kSame},
    {"DistinctTop", "SELECT DISTINCT TOP 10 KODU FROM STOK ORDER BY KODU",
     "SELECT DISTINCT KODU FROM STOK ORDER BY KODU LIMIT 10",
     "SELECT DISTINCT KODU FROM STOK ORDER BY KODU NULLS FIRST LIMIT 10"},
    {"TopWithPlaceholder", "SELECT TOP 1 [ADI], [FIYAT] FROM [BENCHSTOK] WITH(NOLOCK) WHERE [ID] = ?",
     "SELECT ADI, FIYAT FROM BENCHSTOK WHERE ID = ? LIMIT 1", kSame},
    {"TopHundredPercentWrap", "SELECT TOP 100 PERCENT * FROM (SELECT A FROM T) AS X ORDER BY A",
     "SELECT * FROM (SELECT A FROM T) AS X ORDER BY A", "SELECT * FROM (SELECT A FROM T) AS X ORDER BY A NULLS FIRST"},
    {"TopPercent", "SELECT TOP 10 PERCENT A FROM T ORDER BY A",
     "SELECT * FROM (SELECT A FROM T ORDER BY A) AS kx_top LIMIT (SELECT CAST((COUNT(*) * 10 + 99) / 100 AS "
     "INTEGER) FROM (SELECT A FROM T ORDER BY A) AS kx_cnt)",
     "SELECT * FROM (SELECT A FROM T ORDER BY A NULLS FIRST) AS kx_top LIMIT (SELECT CAST((COUNT(*) * 10 + 99) / "
     "100 AS INTEGER) FROM (SELECT A FROM T ORDER BY A NULLS FIRST) AS kx_cnt)"},
    {"TopFractionalPercent", "SELECT TOP 12.5 PERCENT A FROM T",
     "SELECT * FROM (SELECT A FROM T) AS kx_top LIMIT (SELECT CAST((COUNT(*) * 125 + 999) / 1000 AS INTEGER) "
     "FROM "
     "(SELECT A FROM T) AS kx_cnt)",
     kSame},
    {"TopInsideExists",
     "SELECT CASE WHEN EXISTS(SELECT TOP 1 TR FROM [LANGDICT] WHERE APPNAME = :APP) THEN 1 ELSE 0 END",
     "SELECT CASE WHEN EXISTS(SELECT TR FROM LANGDICT WHERE APPNAME = :APP LIMIT 1) THEN 1 ELSE 0 END",
     kSame},
    {"NestedTops", "SELECT TOP 1 A FROM (SELECT TOP 5 B AS A FROM (SELECT B FROM T) X ORDER BY B) Y",
     "SELECT A FROM (SELECT B AS A FROM (SELECT B FROM T) X ORDER BY B LIMIT 5) Y LIMIT 1",
     "SELECT A FROM (SELECT B AS A FROM (SELECT B FROM T) X ORDER BY B NULLS FIRST LIMIT 5) Y LIMIT 1"},
    {"TopInUnionArm", "SELECT 1 AS A\nUNION ALL\nSELECT TOP 3 B FROM T ORDER BY B",
     "SELECT 1 AS A UNION ALL SELECT * FROM (SELECT B FROM T ORDER BY B LIMIT 3) AS kx_top",
     "SELECT 1 AS A UNION ALL SELECT * FROM (SELECT B FROM T ORDER BY B NULLS FIRST LIMIT 3) AS kx_top"},
    {"OffsetFetch", "SELECT A FROM T ORDER BY A OFFSET 10 ROWS FETCH NEXT 5 ROWS ONLY",
     "SELECT A FROM T ORDER BY A LIMIT 5 OFFSET 10", "SELECT A FROM T ORDER BY A NULLS FIRST LIMIT 5 OFFSET 10"},
    {"OffsetOnly", "SELECT A FROM T ORDER BY A OFFSET 10 ROWS",
     "SELECT A FROM T ORDER BY A LIMIT -1 OFFSET 10", "SELECT A FROM T ORDER BY A NULLS FIRST OFFSET 10"},

    // Functions
    {"IsNull", "SELECT ISNULL(YGRUBU,0) FROM [USER] WHERE ISNULL(KODU,'') <> ''",
     "SELECT COALESCE(YGRUBU,0) FROM USER WHERE COALESCE(KODU,'') COLLATE TR_CI <> '' COLLATE TR_CI",
     "SELECT COALESCE(YGRUBU,0) FROM \"user\" WHERE COALESCE(KODU,'') <> ''"},
    {"ConvertWithStyle",
     "SELECT CONVERT(NVARCHAR(10),TARIH,121) FROM X WHERE CONVERT(NVARCHAR(10),TARIH,121) BETWEEN "
     "'2026-01-01' AND "
     "'2026-01-31'",
     "SELECT sqlconvert('NVARCHAR(10)',TARIH,121) COLLATE TR_CI FROM X WHERE "
     "sqlconvert('NVARCHAR(10)',TARIH,121) "
     "COLLATE TR_CI BETWEEN '2026-01-01' AND '2026-01-31'",
     "SELECT sqlconvert('NVARCHAR(10)',TARIH,121) FROM X WHERE sqlconvert('NVARCHAR(10)',TARIH,121) BETWEEN "
     "'2026-01-01' AND '2026-01-31'"},
    {"ConvertInsideSubstring", "SELECT SUBSTRING(CONVERT(NVARCHAR(10),SAAT,8),1,5) FROM X",
     "SELECT SUBSTRING(sqlconvert('NVARCHAR(10)',SAAT,8) COLLATE TR_CI,1,5) COLLATE TR_CI FROM X",
     "SELECT SUBSTRING(sqlconvert('NVARCHAR(10)',SAAT,8),1,5) FROM X"},
    // The collation of a joined CASE goes after its END, past the literals marked inside it.
    {"CollationAfterJoinedCase", "SELECT ID FROM T WHERE 'a' + CASE WHEN UPPER(X) = 'b' THEN 'c' ELSE 'd' END = ADI",
     "SELECT ID FROM T WHERE 'a' || CASE WHEN UPPER(X) COLLATE TR_CI = 'b' COLLATE TR_CI THEN 'c' ELSE 'd' END "
     "COLLATE TR_CI = ADI",
     "SELECT ID FROM T WHERE rtrim('a' || CASE WHEN rtrim(kx_upper(X)) = 'b' THEN 'c' ELSE 'd' END) = ADI"},
    {"ConvertAndCastToOtherTypes", "SELECT CAST(A AS DATETIME), CONVERT(INT, B), CONVERT(DATETIME, C, 104), CONVERT(DECIMAL(18,2), D), "
     "CAST(E AS NVARCHAR(MAX)) FROM T",
     "SELECT sqlconvert('DATETIME', A), sqlconvert('INT', B), sqlconvert('DATETIME', C, 104), "
     "sqlconvert('DECIMAL(18,2)', D), sqlconvert('NVARCHAR(MAX)', E) COLLATE TR_CI FROM T",
     "SELECT CAST(sqlconvert('DATETIME', A) AS timestamp), CAST(sqlconvert('INT', B) AS int), "
     "CAST(sqlconvert('DATETIME', C, 104) AS timestamp), CAST(D AS numeric(18,2)), "
     "sqlconvert('NVARCHAR(MAX)', E) FROM T"},
    {"DateFunctions",
     "SELECT DATEADD(day, 1, GETDATE()), DATEDIFF(mi, A, B), DATEADD(yyyy, -1, A) FROM T "
     "WHERE YEAR(TARIH)=2026 AND MONTH(TARIH) = DATEPART(m, GETDATE())",
     "SELECT dateadd('day', 1, getdate()), datediff('minute', A, B), dateadd('year', -1, A) FROM T "
     "WHERE year(TARIH)=2026 AND month(TARIH) = month(getdate())",
     kSame},
    {"RegisteredFunctionNames", "SELECT LEN(A), LEFT(A, 2), RIGHT(A, 2), NEWID(), DAY(D) FROM T LEFT JOIN U ON 1=1",
     "SELECT len(A), \"left\"(A, 2) COLLATE TR_CI, \"right\"(A, 2) COLLATE TR_CI, newid(), day(D) FROM T "
     "LEFT JOIN U ON 1=1",
     "SELECT len(A), kx_left(A, 2), kx_right(A, 2), newid(), day(D) FROM T LEFT JOIN U ON 1=1"},

    // String concatenation
    {"ConcatInCharindex", "SELECT * FROM SUBELER WHERE CHARINDEX(',' + SUBEKODU + ',', ',01,02,') > 0",
     "SELECT * FROM SUBELER WHERE charindex(',' || SUBEKODU || ',' COLLATE TR_CI, ',01,02,') > 0",
     "SELECT * FROM SUBELER WHERE charindex(',' || SUBEKODU || ',', ',01,02,') > 0"},
    {"ConcatWithTextFunctions", "SELECT 'Fiş: ' + CAST(FISNO AS NVARCHAR(10)) + ' ' + LEFT(ACIKLAMA, 5) AS X, A + 1 FROM T",
     "SELECT 'Fiş: ' || sqlconvert('NVARCHAR(10)', FISNO) COLLATE TR_CI || ' ' || \"left\"(ACIKLAMA, 5) "
     "COLLATE TR_CI AS X, A + 1 FROM T",
     "SELECT 'Fiş: ' || sqlconvert('NVARCHAR(10)', FISNO) || ' ' || kx_left(ACIKLAMA, 5) AS X, A + 1 FROM "
     "T"},
    {"ConcatDecidedByOneOperand", "SELECT UPPER(A) + B + C, A + B + C, :A + :B, ISNULL(A,'') + B FROM T",
     "SELECT UPPER(A) COLLATE TR_CI || B || C COLLATE TR_CI, A + B + C, :A + :B, COALESCE(A,'') COLLATE "
     "TR_CI || B COLLATE TR_CI FROM T",
     "SELECT kx_upper(A) || B || C, A + B + C, :A + :B, COALESCE(A,'') || B FROM T"},
    {"ConcatThroughParenthesesAndCase", "SELECT (A + '-') + B, (A + 1) + B, CASE WHEN A=1 THEN 'x' ELSE 'y' END + B, CASE WHEN A + 1 = 2 THEN B "
     "+ 'z' "
     "END FROM T",
     "SELECT (A || '-' COLLATE TR_CI) || B COLLATE TR_CI, (A + 1) + B, CASE WHEN A=1 THEN 'x' ELSE 'y' "
     "END COLLATE TR_CI || B COLLATE TR_CI, CASE WHEN A + 1 = 2 THEN B || 'z' COLLATE TR_CI END COLLATE "
     "TR_CI FROM T",
     "SELECT (A || '-') || B, (A + 1) + B, CASE WHEN A=1 THEN 'x' ELSE 'y' END || B, CASE WHEN A + 1 = 2 "
     "THEN B || 'z' END FROM T"},
    {"ArithmeticChecks", "SELECT A % B, -A % 2, X * Y % Z + 1, A / B, -7 / 2 FROM T ORDER BY A DESC, B",
     "SELECT kx_mod(A, B), kx_mod(-A, 2), kx_mod(X * Y, Z) + 1, A / kx_divisor(B), kx_int(-7 / 2) FROM T "
     "ORDER BY A DESC, B",
     "SELECT A % B, -A % 2, X * Y % Z + 1, A / B, -7 / 2 FROM T ORDER BY A DESC NULLS LAST, B NULLS FIRST"},
    {"DivisorInsideModulo", "SELECT C / D * E % F, A % B / C FROM T",
     "SELECT kx_mod(C / kx_divisor(D) * E, F), kx_mod(A, B) / kx_divisor(C) FROM T",
     "SELECT C / D * E % F, A % B / C FROM T"},
    {"ConcatEachSideOfComparison", "SELECT A FROM T WHERE A + 'x' = B + C AND D + 1 > 2",
     "SELECT A FROM T WHERE A || 'x' COLLATE TR_CI = B + C AND D + 1 > 2",
     "SELECT A FROM T WHERE A || 'x' = B + C AND D + 1 > 2"},

    // LIKE
    {"LikeWithConcatenatedPattern", "SELECT * FROM STOK WHERE ADI LIKE '%' + :ARA + '%'",
     "SELECT * FROM STOK WHERE ADI LIKE '%' || :ARA || '%' COLLATE TR_CI",
     "SELECT * FROM STOK WHERE kx_like(ADI, '%' || :ARA || '%')"},
    {"NotLike", "SELECT * FROM STOK WHERE KODU NOT LIKE 'A%'", "SELECT * FROM STOK WHERE KODU NOT LIKE 'A%'",
     "SELECT * FROM STOK WHERE upper(KODU COLLATE \"tr-x-icu\") NOT LIKE upper('A%' COLLATE \"tr-x-icu\")"},
    {"LikeOnCallWithNString", "SELECT * FROM STOK WHERE UPPER(ADI) LIKE N'İST%'",
     "SELECT * FROM STOK WHERE UPPER(ADI) COLLATE TR_CI LIKE 'İST%'",
     "SELECT * FROM STOK WHERE upper(kx_upper(ADI) COLLATE \"tr-x-icu\") LIKE upper('İST%' COLLATE "
     "\"tr-x-icu\")"},
    {"LikeWithPlaceholderAndEscape", "SELECT X FROM T WHERE S.ADI LIKE :P ESCAPE '\\' AND B = 1",
     "SELECT X FROM T WHERE S.ADI LIKE :P ESCAPE '\\' AND B = 1",
     "SELECT X FROM T WHERE kx_like(S.ADI, :P, '\\') AND B = 1"},
    {"LikeInsideCaseAndSubquery",
     "SELECT CASE WHEN A LIKE 'x%' THEN 1 END FROM T WHERE EXISTS (SELECT 1 FROM U "
     "WHERE U.B + 'y' LIKE T.C)",
     "SELECT CASE WHEN A LIKE 'x%' THEN 1 END FROM T WHERE EXISTS (SELECT 1 FROM U WHERE U.B || 'y' COLLATE "
     "TR_CI "
     "LIKE T.C)",
     "SELECT CASE WHEN upper(A COLLATE \"tr-x-icu\") LIKE upper('x%' COLLATE \"tr-x-icu\") THEN 1 END FROM T "
     "WHERE "
     "EXISTS (SELECT 1 FROM U WHERE kx_like(U.B || 'y', T.C))"},
    {"LikeWithCharacterSet", "SELECT * FROM STOK WHERE ADI NOT LIKE '[CÇ]%'",
     "SELECT * FROM STOK WHERE ADI NOT LIKE '[CÇ]%'", "SELECT * FROM STOK WHERE NOT kx_like(ADI, '[CÇ]%')"},
    {"LikeWithEscapeClause", "SELECT * FROM STOK WHERE KODU LIKE 'A!_%' ESCAPE '!' AND B = 1",
     "SELECT * FROM STOK WHERE KODU LIKE 'A!_%' ESCAPE '!' AND B = 1",
     "SELECT * FROM STOK WHERE kx_like(KODU, 'A!_%', '!') AND B = 1"},

    // Turkish text comparisons
    {"ComparedExpressionsTakeTheTurkishCollation", "SELECT ID FROM T WHERE ISNULL(ADI, '') = N'ÇAY' AND KODU = 'A1 ' AND 'a' = 'A' ORDER BY UPPER(ADI)",
     "SELECT ID FROM T WHERE COALESCE(ADI, '') COLLATE TR_CI = 'ÇAY' COLLATE TR_CI AND KODU = 'A1 ' AND "
     "'a' COLLATE TR_CI = 'A' COLLATE TR_CI ORDER BY UPPER(ADI) COLLATE TR_CI",
     "SELECT ID FROM T WHERE COALESCE(ADI, '') = 'ÇAY' AND KODU = 'A1' AND 'a' COLLATE public.tr_ci = 'A' "
     "ORDER BY kx_upper(ADI) NULLS FIRST"},
    {"NumbersTakeNoCollation", "SELECT ISNULL(FIYAT, 0), CAST(A AS INT), CASE WHEN B = 1 THEN 1 ELSE 0 END FROM T WHERE TARIH >= "
     "'2026-01-01'",
     "SELECT COALESCE(FIYAT, 0), sqlconvert('INT', A), CASE WHEN B = 1 THEN 1 ELSE 0 END FROM T WHERE "
     "TARIH >= '2026-01-01'",
     "SELECT COALESCE(FIYAT, 0), CAST(sqlconvert('INT', A) AS int), CASE WHEN B = 1 THEN 1 ELSE 0 END "
     "FROM T WHERE TARIH >= '2026-01-01'"},
    {"BenchmarkStatement", "SELECT TOP 50 A.[KODU], A.[ADI], ISNULL(A.[FIYAT], 0) AS FIYAT, B.[GRUPADI] FROM [STOK] A WITH(NOLOCK) "
     "LEFT JOIN [STOKGRUP] B WITH(NOLOCK) ON B.[STOKGRUPID] = A.[GRUPID] WHERE A.[AKTIF] = 1 AND "
     "A.[ADI] LIKE N'%' + :ARA + N'%' AND A.[DEPKODU] IN ('01', '02') ORDER BY A.[ADI]",
     "SELECT A.KODU, A.ADI, COALESCE(A.FIYAT, 0) AS FIYAT, B.GRUPADI FROM STOK A LEFT JOIN STOKGRUP B ON "
     "B.STOKGRUPID = A.GRUPID WHERE A.AKTIF = 1 AND A.ADI LIKE '%' || :ARA || '%' COLLATE TR_CI AND "
     "A.DEPKODU IN ('01', '02') ORDER BY A.ADI LIMIT 50",
     "SELECT A.KODU, A.ADI, COALESCE(A.FIYAT, 0) AS FIYAT, B.GRUPADI FROM STOK A LEFT JOIN STOKGRUP B ON "
     "B.STOKGRUPID = A.GRUPID WHERE A.AKTIF = 1 AND kx_like(A.ADI, '%' || :ARA || '%') AND A.DEPKODU IN "
     "('01', '02') ORDER BY A.ADI NULLS FIRST LIMIT 50"},

    // Names of other databases
    {"ThreePartInsert",
     "INSERT INTO VIDIVIZORU.DBO.SIRKETLER (SIRKETADI, SIRKETCS, JOQVERSION, MODUL) VALUES (N'Ş', 'x', 1, 8)",
     "INSERT INTO VIDIVIZORU.SIRKETLER (SIRKETADI, SIRKETCS, JOQVERSION, MODUL) VALUES ('Ş', 'x', 1, 8)",
     kSame},
    {"ThreePartWithoutSchema", "SELECT * FROM VIDIVIZORU..TRANSACTION_LOG",
     "SELECT * FROM VIDIVIZORU.TRANSACTION_LOG", kSame},
    {"TwoPartDbo", "SELECT * FROM [dbo].[SIRKETLER] S, dbo.SUBELER", "SELECT * FROM SIRKETLER S, SUBELER",
     kSame},
    {"ThreePartCurrentDatabase",
     "SELECT S.A FROM [kavix].[dbo].[SIRKETLER] S JOIN KAVIX..SUBELER B ON B.K = S.K",
     "SELECT S.A FROM SIRKETLER S JOIN SUBELER B ON B.K = S.K", kSame},
    {"QualifiedColumnsStay", "SELECT T.A, T.[USER], T.* FROM T", "SELECT T.A, T.USER, T.* FROM T",
     "SELECT T.A, T.\"user\", T.* FROM T"},

    // Literals and comments are never touched
    {"LiteralTrap", "SELECT 'TOP 5 [x] WITH(NOLOCK) + N''y''' AS A FROM T -- TOP 3\n",
     "SELECT 'TOP 5 [x] WITH(NOLOCK) + N''y''' AS A FROM T", kSame},
    {"BlockCommentTrap", "SELECT /* [USER] */ A FROM T /* a /* nested */ TOP 1 */ WHERE B = '--'",
     "SELECT A FROM T WHERE B = '--'", kSame},
    {"SemicolonsInsideLiterals", "SELECT ';' FROM T; SELECT 2;", "SELECT ';' FROM T ; SELECT 2", kSame},
    {"CollationNames",
     "SELECT A FROM T WHERE D = E COLLATE Turkish_CI_AS AND F = G COLLATE Latin1_General_BIN",
     "SELECT A FROM T WHERE D = E COLLATE TR_CI AND F = G COLLATE BINARY",
     "SELECT A FROM T WHERE D = E COLLATE public.tr_ci AND F = G COLLATE \"C\""},
    {"NotLessThan", "SELECT A FROM T WHERE B !< 3 AND C !> 4", "SELECT A FROM T WHERE B >= 3 AND C <= 4",
     kSame},
    {"PortableSqlUnchanged",
     "SELECT G.KODU, SUM(S.MIKTAR) AS M, COUNT(*) FROM STOK S INNER JOIN GRUP G ON G.ID = S.GID WHERE 1=0 OR "
     "(S.A BETWEEN 1 AND 5 AND S.B IN (1, 2)) GROUP BY G.KODU HAVING SUM(S.MIKTAR) > 0 UNION SELECT 'x', 0, "
     "0",
     "SELECT G.KODU, SUM(S.MIKTAR) AS M, COUNT(*) FROM STOK S INNER JOIN GRUP G ON G.ID = S.GID WHERE 1=0 OR "
     "(S.A BETWEEN 1 AND 5 AND S.B IN (1, 2)) GROUP BY G.KODU HAVING SUM(S.MIKTAR) > 0 UNION SELECT 'x', 0, "
     "0",
     kSame},
};
// ValuesIn copies the rows and makes one test for each, so a row added to the table needs no other
// change here.
INSTANTIATE_TEST_SUITE_P(Queries, SqlRewriterCases, ::testing::ValuesIn(kQueries),
                         [](const ::testing::TestParamInfo<RewriteCase>& info) {
                             // Without this generator the tests would be numbered by position, and
                             // inserting a row would rename all those after it.
                             return std::string(info.param.name);
                         });

// Identity columns take the most care on SQLite. As the single primary key the column becomes
// INTEGER PRIMARY KEY AUTOINCREMENT, and the separate key constraint of T3 disappears into it.
// SQLite hands out the stored sequence value plus one, so IDENTITY(5,1) stores 4 to make the first
// ID 5. An identity column that is not the key gets a trigger that fills a null ID with the
// maximum plus one, starting from 1 in an empty table. PostgreSQL uses GENERATED BY DEFAULT AS
// IDENTITY and names start and step only when they differ from 1,1.
const RewriteCase kStatements[] = {
    {"SelectInto", "SELECT A, B INTO YEDEK FROM T WHERE 1=0",
     "CREATE TABLE YEDEK AS SELECT A, B FROM T WHERE 1=0", kSame},
    {"SelectTopInto", "SELECT TOP 5 A INTO [dbo].[X] FROM T ORDER BY A",
     "CREATE TABLE X AS SELECT A FROM T ORDER BY A LIMIT 5",
     "CREATE TABLE X AS SELECT A FROM T ORDER BY A NULLS FIRST LIMIT 5"},
    {"IfCountInsert", "IF (SELECT COUNT(*) FROM PTARIH)=0\r\nINSERT INTO PTARIH (TARIH) VALUES('2026-12-14')",
     "INSERT INTO PTARIH (TARIH) SELECT '2026-12-14' WHERE (SELECT COUNT(*) FROM PTARIH)=0", kSame},
    {"IfNotExistsInsert",
     "IF NOT EXISTS(SELECT * FROM [X] WITH(NOLOCK) WHERE K=:K) INSERT INTO X (K, V) VALUES "
     "(:K, N'v')",
     "INSERT INTO X (K, V) SELECT :K, 'v' WHERE NOT EXISTS(SELECT * FROM X WHERE K=:K)", kSame},
    {"IfExistsInsertSelect", "IF EXISTS (SELECT 1 FROM A) INSERT INTO B (K) SELECT TOP 1 K FROM A",
     "INSERT INTO B (K) SELECT * FROM (SELECT K FROM A LIMIT 1) AS kx_if WHERE EXISTS (SELECT 1 FROM A)",
     kSame},
    {"DmlShorthands", "DELETE T WHERE A = 1; INSERT T (A) VALUES (1); TRUNCATE TABLE T",
     "DELETE FROM T WHERE A = 1 ; INSERT INTO T (A) VALUES (1) ; DELETE FROM T",
     "DELETE FROM T WHERE A = 1 ; INSERT INTO T (A) VALUES (1) ; TRUNCATE TABLE T"},
    {"Transactions", "BEGIN TRAN; COMMIT TRANSACTION; ROLLBACK", "BEGIN ; COMMIT ; ROLLBACK", kSame},

    // CREATE TABLE
    {"CreateTableWithTableKey",
     "CREATE TABLE SAYACLAR (TABLENAME nvarchar(50) NOT NULL, SIRANO int NULL, CONSTRAINT PK_SAYACLAR "
     "PRIMARY KEY "
     "CLUSTERED (TABLENAME ASC)) ON [PRIMARY]",
     "CREATE TABLE SAYACLAR (TABLENAME nvarchar(50) COLLATE TR_CI NOT NULL, SIRANO int NULL, CONSTRAINT "
     "PK_SAYACLAR "
     "PRIMARY KEY (TABLENAME ASC))",
     "CREATE TABLE SAYACLAR (TABLENAME varchar(50) COLLATE public.tr_ci NOT NULL, SIRANO int NULL, "
     "CONSTRAINT "
     "PK_SAYACLAR PRIMARY KEY (TABLENAME))"},
    {"CreateTableAllTypesAndIdentity",
     "CREATE TABLE GARSON (ID INT IDENTITY(1,1) NOT NULL, GKODU NVARCHAR(10) NULL, AKTIF BIT NULL, FIYAT "
     "FLOAT NULL, "
     "TUTAR MONEY NULL, RESIM IMAGE NULL, GUID uniqueidentifier NOT NULL DEFAULT (newid()), TARIH DATETIME "
     "NULL, "
     "NOTU NTEXT NULL)",
     "CREATE TABLE GARSON (ID INTEGER, GKODU NVARCHAR(10) COLLATE TR_CI NULL, AKTIF SMALLINT NULL, FIYAT "
     "FLOAT NULL, "
     "TUTAR MONEY NULL, RESIM BLOB NULL, GUID uniqueidentifier COLLATE TR_CI NOT NULL DEFAULT (newid()), "
     "TARIH "
     "DATETIME NULL, NOTU NTEXT COLLATE TR_CI NULL) ; CREATE TRIGGER GARSON_ID_identity AFTER INSERT ON "
     "GARSON FOR "
     "EACH ROW WHEN NEW.ID IS NULL BEGIN UPDATE GARSON SET ID = (SELECT COALESCE(MAX(ID), 0) + 1 FROM "
     "GARSON) WHERE "
     "rowid = NEW.rowid; END",
     "CREATE TABLE GARSON (ID int GENERATED BY DEFAULT AS IDENTITY NOT NULL, GKODU varchar(10) COLLATE "
     "public.tr_ci "
     "NULL, AKTIF smallint NULL, FIYAT double precision NULL, TUTAR numeric(19,4) NULL, RESIM bytea NULL, "
     "GUID "
     "varchar(38) COLLATE public.tr_ci NOT NULL DEFAULT (newid()), TARIH timestamp NULL, NOTU text COLLATE "
     "public.tr_ci NULL)"},
    {"CreateTableInlineIdentityKey",
     "CREATE TABLE T2 (ID INT IDENTITY(1,1) NOT NULL PRIMARY KEY CLUSTERED, K NVARCHAR(MAX) COLLATE "
     "Turkish_CI_AS "
     "NULL, D DATETIME DEFAULT GETDATE(), C VARCHAR(2), CONSTRAINT FK FOREIGN KEY (K) REFERENCES X (K) ON "
     "DELETE "
     "CASCADE)",
     "CREATE TABLE T2 (ID INTEGER PRIMARY KEY AUTOINCREMENT, K NVARCHAR(-1) COLLATE TR_CI NULL, D DATETIME "
     "DEFAULT "
     "(strftime('%Y-%m-%d %H:%M:%f','now','localtime')), C VARCHAR(2) COLLATE TR_CI, CONSTRAINT FK FOREIGN KEY "
     "(K) REFERENCES X (K) "
     "ON "
     "DELETE CASCADE)",
     "CREATE TABLE T2 (ID int GENERATED BY DEFAULT AS IDENTITY NOT NULL PRIMARY KEY, K text COLLATE "
     "public.tr_ci "
     "NULL, D timestamp DEFAULT getdate(), C varchar(2) COLLATE public.tr_ci, CONSTRAINT FK FOREIGN KEY (K) "
     "REFERENCES "
     "X (K) ON DELETE CASCADE)"},
    {"CreateTableIdentityKeyAsConstraint",
     "CREATE TABLE T3 (ID INT IDENTITY(5,1) NOT NULL, K NVARCHAR(10), CONSTRAINT PK_T3 PRIMARY KEY CLUSTERED "
     "(ID ASC) "
     "WITH (PAD_INDEX = OFF) ON [PRIMARY]) ON [PRIMARY] TEXTIMAGE_ON [PRIMARY]",
     "CREATE TABLE T3 (ID INTEGER PRIMARY KEY AUTOINCREMENT, K NVARCHAR(10) COLLATE TR_CI) ; INSERT INTO "
     "sqlite_sequence (name, seq) VALUES ('T3', 4)",
     "CREATE TABLE T3 (ID int GENERATED BY DEFAULT AS IDENTITY (START WITH 5 INCREMENT BY 1) NOT NULL, K "
     "varchar(10) "
     "COLLATE public.tr_ci, CONSTRAINT PK_T3 PRIMARY KEY (ID))"},
    {"CreateTableInOtherDatabase",
     "CREATE TABLE OTHER.dbo.T (ID INT IDENTITY(1,1), A SMALLDATETIME, B DECIMAL(18,3))",
     "CREATE TABLE OTHER.T (ID INTEGER, A SMALLDATETIME, B DECIMAL(18,3)) ; CREATE TRIGGER "
     "OTHER.T_ID_identity AFTER "
     "INSERT ON T FOR EACH ROW WHEN NEW.ID IS NULL BEGIN UPDATE T SET ID = (SELECT COALESCE(MAX(ID), 0) + 1 "
     "FROM T) "
     "WHERE rowid = NEW.rowid; END",
     "CREATE TABLE OTHER.T (ID int GENERATED BY DEFAULT AS IDENTITY, A timestamp, B numeric(18,3))"},
    {"CreateIndexIgnoreDupKey",
     "CREATE UNIQUE INDEX LANGDICT_IDX ON LANGDICT (APPNAME, TYPE, TR) WITH IGNORE_DUP_KEY",
     "CREATE UNIQUE INDEX LANGDICT_IDX ON LANGDICT (APPNAME, TYPE, TR)", kSame},
    {"CreateIndexOptions",
     "CREATE NONCLUSTERED INDEX IX ON OTHERDB.dbo.T (A DESC) INCLUDE (B) WITH (FILLFACTOR = 90) ON [PRIMARY]",
     "CREATE INDEX OTHERDB.IX ON T (A DESC)", "CREATE INDEX IX ON OTHERDB.T (A DESC) INCLUDE (B)"},
    {"DropIndex", "DROP INDEX T.IX; DROP INDEX IF EXISTS IX2 ON OTHERDB..T",
     "DROP INDEX IX ; DROP INDEX IF EXISTS OTHERDB.IX2", kSame},

    // ALTER TABLE
    {"AlterAddBracketed", "ALTER TABLE [STOK] ADD  [KDV] FLOAT", "ALTER TABLE STOK ADD COLUMN KDV FLOAT",
     "ALTER TABLE STOK ADD COLUMN KDV double precision"},
    {"AlterAddPlain", "ALTER TABLE DEPGGMUH ADD FHESAPID INT", "ALTER TABLE DEPGGMUH ADD COLUMN FHESAPID INT",
     "ALTER TABLE DEPGGMUH ADD COLUMN FHESAPID int"},
    {"AlterAddSeveral", "ALTER TABLE X ADD A INT, B NVARCHAR(20) NOT NULL DEFAULT ''",
     "ALTER TABLE X ADD COLUMN A INT ; ALTER TABLE X ADD COLUMN B NVARCHAR(20) COLLATE TR_CI NOT NULL "
     "DEFAULT ''",
     "ALTER TABLE X ADD COLUMN A int, ADD COLUMN B varchar(20) COLLATE public.tr_ci NOT NULL DEFAULT ''"},
    {"AlterColumn", "ALTER TABLE [STOK] ALTER COLUMN [ADI] nvarchar(100) ",
     "change STOK.ADI: nvarchar(100) COLLATE TR_CI",
     "ALTER TABLE STOK ALTER COLUMN ADI TYPE varchar(100) COLLATE public.tr_ci"},
    {"AlterColumnNullability", "ALTER TABLE OTHERDB.dbo.STOK ALTER COLUMN FIYAT MONEY NOT NULL",
     "change OTHERDB.STOK.FIYAT: MONEY NOT NULL",
     "ALTER TABLE OTHERDB.STOK ALTER COLUMN FIYAT TYPE numeric(19,4), ALTER COLUMN FIYAT SET NOT NULL"},
    {"AlterAddKeysWithNocheck",
     "ALTER TABLE T WITH NOCHECK ADD CONSTRAINT PK_T PRIMARY KEY CLUSTERED (ID) ON [PRIMARY], CONSTRAINT "
     "IX_T UNIQUE "
     "NONCLUSTERED (ID) ON [PRIMARY]",
     "CREATE UNIQUE INDEX PK_T ON T (ID) ; CREATE UNIQUE INDEX IX_T ON T (ID)",
     "ALTER TABLE T ADD CONSTRAINT PK_T PRIMARY KEY (ID), ADD CONSTRAINT IX_T UNIQUE (ID)"},
    {"AlterAddForeignKeyNocheck",
     "ALTER TABLE T WITH NOCHECK ADD CONSTRAINT FK_T FOREIGN KEY (G) REFERENCES G (ID)",
     "error: ADD CONSTRAINT ... FOREIGN",
     "ALTER TABLE T ADD CONSTRAINT FK_T FOREIGN KEY (G) REFERENCES G (ID) NOT VALID"},
    {"AlterAddDefaultConstraint", "ALTER TABLE T ADD CONSTRAINT DF_T_A DEFAULT (0) FOR A",
     "error: ADD CONSTRAINT ... DEFAULT ... FOR", "ALTER TABLE T ALTER COLUMN A SET DEFAULT (0)"},
    {"AlterDrop", "ALTER TABLE T DROP COLUMN A, B; ALTER TABLE T DROP CONSTRAINT PK_T",
     "ALTER TABLE T DROP COLUMN A ; ALTER TABLE T DROP COLUMN B ; DROP INDEX IF EXISTS PK_T",
     "ALTER TABLE T DROP COLUMN A, DROP COLUMN B ; ALTER TABLE T DROP CONSTRAINT PK_T"},
};
// One input can give a different number of statements on each backend. SQLite adds or drops one
// column per ALTER TABLE, so AlterAddSeveral expects two statements there and a single one with
// two ADD COLUMN parts on PostgreSQL. Some rows of this table are also refused on SQLite alone,
// such as adding a foreign key to an existing table.
INSTANTIATE_TEST_SUITE_P(Statements, SqlRewriterCases, ::testing::ValuesIn(kStatements),
                         [](const ::testing::TestParamInfo<RewriteCase>& info) {
                             // The name is copied into a std::string, the return type GoogleTest
                             // asks of a name generator.
                             return std::string(info.param.name);
                         });

// Refused constructs: the error names them, on both backends.
const RewriteCase kRefused[] = {
    {"Declare", "DECLARE @ID INT", "error: DECLARE", kSame},
    {"ExecWithOutput", "EXEC SPREADID2 'T','F', @ID OUTPUT", "error: EXEC", kSame},
    {"SpExecuteSql", "sp_executesql N'SELECT 1'", "error: SP_EXECUTESQL", kSame},
    {"SetVariable", "SET @X = 1", "error: SET", kSame},
    {"Identity", "SELECT @@IDENTITY", "error: @@IDENTITY", kSame},
    {"VariableInWhere", "SELECT A FROM T WHERE B = @B", "error: @B", kSame},
    {"InsertOutput", "INSERT INTO T (A) OUTPUT INSERTED.ID VALUES (1)", "error: OUTPUT", kSame},
    {"MasterDatabase", "SELECT * FROM master.dbo.sysdatabases", "error: master.dbo.sysdatabases", kSame},
    {"MasterShort", "SELECT name FROM master..sysdatabases", "error: master..sysdatabases", kSame},
    {"SysObjects", "SELECT * FROM sysobjects WHERE name = 'X'", "error: SYSOBJECTS", kSame},
    {"SysColumns", "SELECT name FROM dbo.syscolumns", "error: dbo.syscolumns", kSame},
    {"SysSchema", "SELECT * FROM sys.tables", "error: sys.tables", kSame},
    {"InformationSchema", "SELECT * FROM INFORMATION_SCHEMA.COLUMNS", "error: INFORMATION_SCHEMA.COLUMNS",
     kSame},
    {"ObjectId", "SELECT OBJECT_ID('T')", "error: OBJECT_ID", kSame},
    {"ObjectProperty", "SELECT OBJECTPROPERTY(1, 'IsTable')", "error: OBJECTPROPERTY", kSame},
    {"ColumnProperty", "SELECT COLUMNPROPERTY(1, 'A', 'IsIdentity')", "error: COLUMNPROPERTY", kSame},
    {"EmptySchemaAfterDbo", "SELECT * FROM dbo..T", "error: dbo..T", kSame},
    {"LinkedServer", "SELECT * FROM SRV.DB.dbo.T", "error: bağlı sunucu (SRV.DB.dbo.T)", kSame},
    {"ForXml", "SELECT A + ',' FROM T FOR XML PATH('')", "error: FOR XML", kSame},
    {"UpdateTop", "UPDATE TOP (5) T SET A=1", "error: UPDATE TOP", kSame},
    {"DeleteTop", "DELETE TOP (5) FROM T", "error: DELETE TOP", kSame},
    {"UpdateFrom", "UPDATE T SET A = U.B FROM T JOIN U ON U.K = T.K", "error: UPDATE ... FROM", kSame},
    {"DeleteJoin", "DELETE FROM T FROM T JOIN U ON U.K = T.K", "error: DELETE ... FROM ... JOIN", kSame},
    {"TopPlaceholder", "SELECT TOP :N A FROM T", "error: TOP :N", kSame},
    {"TopVariable", "SELECT TOP (@N) A FROM T", "error: @N", kSame},
    {"TopExpression", "SELECT TOP (2 * 3) A FROM T", "error: TOP (ifade)", kSame},
    {"TopWithTies", "SELECT TOP 5 WITH TIES A FROM T ORDER BY A", "error: TOP ... WITH TIES", kSame},
    {"CreateDatabase", "CREATE DATABASE X COLLATE Turkish_CI_AS", "error: CREATE DATABASE", kSame},
    {"CreateProcedure", "CREATE PROCEDURE P AS SELECT 1", "error: CREATE PROCEDURE", kSame},
    {"Go", "SELECT * FROM T\nGO\nSELECT 1", "error: GO", kSame},
    {"OtherIf", "IF EXISTS (SELECT * FROM T) UPDATE T SET A = 1", "error: IF", kSame},
    {"IfElse", "IF EXISTS (SELECT * FROM T) INSERT INTO T (A) VALUES (1) ELSE INSERT INTO T (A) VALUES (2)",
     "error: IF ... ELSE", kSame},
    {"IfBlock", "IF NOT EXISTS (SELECT * FROM T) BEGIN INSERT INTO T (A) VALUES (1) END",
     "error: IF ... BEGIN", kSame},
    {"TempTable", "SELECT * FROM #TMP", "error: geçici tablo (#TMP)", kSame},
    {"DoubleColonCast", "SELECT A::int FROM T", "error: ::", kSame},
    {"BinaryLiteral", "SELECT 0x1F", "error: ikili sabit 0x1F", kSame},
    {"DatePartWithoutFunction", "SELECT DATEPART(tz, TARIH) FROM T", "error: DATEPART(tz)", kSame},
    {"UnknownDatePart", "SELECT DATEADD(fortnight, 1, A) FROM T", "error: DATEADD(fortnight)", kSame},
    {"RowVersionColumn", "CREATE TABLE T (A TIMESTAMP)", "error: TIMESTAMP türü", kSame},
    {"IdentityStepOnKey", "CREATE TABLE T (ID INT IDENTITY(1,2) PRIMARY KEY)",
     "error: IDENTITY(1,2) PRIMARY KEY",
     "CREATE TABLE T (ID int GENERATED BY DEFAULT AS IDENTITY (START WITH 1 INCREMENT BY 2) PRIMARY KEY)"},
    {"ComputedColumn", "CREATE TABLE T (A INT, B AS A * 2)", "error: hesaplanan sütun (B)", kSame},
    {"IdentityAddedLater", "ALTER TABLE T ADD ID INT IDENTITY(1,1)",
     "error: ALTER TABLE ... ADD ... IDENTITY",
     "ALTER TABLE T ADD COLUMN ID int GENERATED BY DEFAULT AS IDENTITY"},
    {"UnterminatedLiteral", "SELECT 'abc", "error: kapanmamış metin sabiti", kSame},
    {"UnterminatedBracket", "SELECT [abc FROM T", "error: kapanmamış [ad]", kSame},
    {"UnterminatedComment", "SELECT A /* FROM T", "error: kapanmamış /* yorum", kSame},
    {"OpenParenthesis", "SELECT (A FROM T", "error: kapanmamış parantez", kSame},
    {"ExtraParenthesis", "SELECT A) FROM T", "error: fazladan )", kSame},
};
// IdentityStepOnKey and IdentityAddedLater are refused on SQLite alone and give a real statement
// on PostgreSQL, which can express both a step of 2 and an identity column added later. The
// remaining rows use kSame, so the same construct must be named on both backends. The name in the
// error follows the input for qualified tables, master..sysdatabases for example, but is in
// capitals for a bare sysobjects.
INSTANTIATE_TEST_SUITE_P(Refused, SqlRewriterCases, ::testing::ValuesIn(kRefused),
                         [](const ::testing::TestParamInfo<RewriteCase>& info) {
                             // Same naming as for the other two tables; names may repeat between
                             // tables because the instantiation prefix differs.
                             return std::string(info.param.name);
                         });

// A batch, the database it runs in, and the other databases the rewrite must report for it.
struct DatabasesCase
{
    const char* input;
    // Compared without regard to case: with KAVIX as the current database, kavix.dbo.B is local.
    // An empty string means that no database is current, so even KAVIX..A is recorded.
    const char* current;
    // In capitals, without duplicates and in order of first appearance. The order matters because
    // QStringList equality compares element by element.
    QStringList databases;
};

// Checks the database list that comes with the rewritten statements. In the first case VIDIVIZORU
// and vidivizoru are one database in two spellings and give one entry, and [Diger] is recorded as
// DIGER, so the expected list has two entries for three tables.
TEST(SqlRewriter, RecordsOtherDatabasesOnce)
{
    // The later cases cover names outside a FROM clause and names that only look qualified. CREATE
    // INDEX and ALTER TABLE in one batch add their databases to a single list. A.B is an alias
    // with a column and dbo.T.C a schema with a table and a column, so neither may be taken for a
    // database.
    const DatabasesCase cases[] = {
        {"SELECT * FROM VIDIVIZORU..A JOIN vidivizoru.dbo.B ON 1=1 JOIN [Diger].[dbo].[C] ON 1=1",
         "KAVIX",
         {QStringLiteral("VIDIVIZORU"), QStringLiteral("DIGER")}},
        {"SELECT * FROM KAVIX..A JOIN kavix.dbo.B ON 1=1", "KAVIX", {}},
        {"SELECT * FROM KAVIX..A", "", {QStringLiteral("KAVIX")}},
        {"CREATE INDEX IX ON OTHERDB.dbo.T (A); ALTER TABLE THIRD..T ADD B INT",
         "KAVIX",
         {QStringLiteral("OTHERDB"), QStringLiteral("THIRD")}},
        {"SELECT A.B, dbo.T.C FROM T A", "KAVIX", {}},
    };
    for (const DatabasesCase& c : cases) {
        // The list must not depend on the backend even where the SQL does. For an index on
        // OTHERDB.dbo.T, SQLite takes the database in front of the index name and PostgreSQL in
        // front of the table, yet both must report OTHERDB.
        for (SqlBackend backend : {SqlBackend::Sqlite, SqlBackend::Postgres}) {
            const RewrittenSql result =
                SqlRewriter::Rewrite(QString::fromUtf8(c.input), backend, QString::fromUtf8(c.current));
            // All cases share one test, so the message has to name the input and the backend; an
            // EXPECT lets the remaining combinations run after a failure.
            EXPECT_EQ(result.databases, c.databases)
                << c.input << " on " << BackendName(backend).toStdString();
        }
    }
}

// Text without any statement is valid input: the rewrite returns an empty result and does not
// throw. A caller must therefore be ready for a list of size zero.
TEST(SqlRewriter, EmptyTextGivesNoStatements)
{
    // Four ways to hold nothing: no text, a line comment, empty statements between semicolons, and
    // a block comment. Comments are dropped and empty pieces are not counted, so ";;" does not
    // give three empty statements.
    for (const char* text : {"", "  -- nothing\n", ";;", "/* */"}) {
        const RewrittenSql result = SqlRewriter::Rewrite(QString::fromUtf8(text), SqlBackend::Postgres);
        EXPECT_TRUE(result.statements.isEmpty()) << text;
        // With the check above, this shows that an empty statement list alone does not mean a
        // column change; a caller has to test columnChange itself.
        EXPECT_FALSE(result.columnChange.has_value());
    }
}

// On SQLite a result holds either one column change or a list of statements, as Describe also
// checks. A batch that mixes them has no form in which both could be returned in order, so the
// rewrite throws instead of dropping the SELECT or the change.
TEST(SqlRewriter, ColumnChangeCannotShareABatch)
{
    // The statement after the semicolon causes the refusal: an ALTER COLUMN that stands alone is
    // accepted on SQLite, as the AlterColumn row shows.
    EXPECT_THROW(SqlRewriter::Rewrite(QStringLiteral("ALTER TABLE T ALTER COLUMN A INT; SELECT 1"),
                                      SqlBackend::Sqlite),
                 EDatabaseError);
    // PostgreSQL runs it as an ordinary statement.
    EXPECT_EQ(SqlRewriter::Rewrite(QStringLiteral("ALTER TABLE T ALTER COLUMN A INT; SELECT 1"),
                                   SqlBackend::Postgres)
                  .statements.size(),
              2);
}

// Guards the parameter markers through the rewrites that move or wrap their operands. A lost or
// renamed marker would leave a bound value without its place in the statement. The double colon is
// checked as well, since PostgreSQL's short cast uses it and it could be confused with the colon
// that starts a named placeholder; casts are written as CAST(... AS ...) instead.
TEST(SqlRewriter, KeepsPlaceholdersAndNeverEmitsDoubleColon)
{
    // Places the markers where the SQL around them changes most: inside CONVERT and CAST, in a
    // concatenation, as a whole LIKE pattern and as part of one. :E_1 checks that an underscore
    // and a digit stay part of the name, and the '::' literal checks that text in quotes is left
    // as it is.
    const QString sql =
        QStringLiteral("SELECT CONVERT(INT, :A), CAST(:B AS NVARCHAR(5)) + :C FROM T WHERE D LIKE ? "
                       "AND E = :E_1 AND F = '::' AND G LIKE :G + '%'");
    for (SqlBackend backend : {SqlBackend::Sqlite, SqlBackend::Postgres}) {
        // Joined into one string, so the searches below cover the whole output however many
        // statements it holds.
        const QString out = SqlRewriter::Rewrite(sql, backend).statements.join(u';');
        // This is a plain text search: it shows that each marker is still present, not how often
        // it occurs or in which order.
        for (const char* placeholder : {":A", ":B", ":C", "?", ":E_1", ":G"})
            EXPECT_TRUE(out.contains(QLatin1String(placeholder)))
                << placeholder << " in " << out.toStdString();
        EXPECT_EQ(out.count(QStringLiteral("::")), 1) << out.toStdString(); // only inside the literal
    }
}

} // namespace

// Runs rewritten statements on real engines: an SQLite temp file and the PostgreSQL test
// cluster, proving the output is valid SQL there and keeps SQL Server's results. The
// registered functions (getdate, sqlconvert, ...) are left out on purpose on SQLite, where
// the checks its arithmetic calls have stand-ins that pass the value on; PostgreSQL has them,
// as LIKE with a run-time pattern calls kx_like.
#include "dbtest.h"
#include "edatabaseerror.h"
#include "sqlfunctions.h"
#include "sqlrewriter.h"

#include <QDir>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <cstring>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

// The tests' stand-in for the Turkish collation: plain byte order.
int CompareBytes(void*, int leftLength, const void* left, int rightLength, const void* right)
{
    // Memcmp sees just the bytes both strings have. If those agree, the shorter string sorts
    // first: "ab" against "abc" gives 2 - 3 = -1.
    const int common = std::min(leftLength, rightLength);
    const int order = std::memcmp(left, right, size_t(common));
    return order != 0 ? order : leftLength - rightLength;
}

// Stand-in for the registered range and divisor checks of arithmetic: the value as it is.
void PassValue(sqlite3_context* context, int, sqlite3_value** args)
{
    // Hands the argument back with its own type, so an integer stays an integer and NULL stays
    // NULL. The function is registered with exactly one argument, so args[0] exists.
    sqlite3_result_value(context, args[0]);
}

// Gives each test its own connection and two databases: the current one and a second that
// three-part names point to. Tests pass SQL Server text to Run, which rewrites it first; Exec and
// Value send backend SQL unchanged, for setup and for looking into the engine's catalog. The
// connection lives in Qt's registry under mConnection and is looked up again on each use.
class SqlRewriterDb : public ::testing::TestWithParam<SqlBackend>
{
protected:
    // The name the rewriter is told is the current database. Statements that spell it out, such as
    // RWMAIN.dbo.YEREL, must end up at the same table as the bare name.
    static constexpr const char* kCurrent = "RWMAIN";

    void SetUp() override
    {
        ASSERT_TRUE(mTemp.isValid());
        // Up to eight random digits go into the connection, schema and attached database names, so
        // that test processes sharing one PostgreSQL server are unlikely to meet.
        const quint32 tag = QRandomGenerator::global()->bounded(100000000u);
        mConnection = QStringLiteral("rewriter-db-%1").arg(tag);
        mOther = QStringLiteral("RWO_%1").arg(tag);
        if (Backend() == SqlBackend::Sqlite) {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), mConnection);
            // SQLite creates the file on opening, inside the temporary directory, so every test
            // starts with an empty database.
            db.setDatabaseName(QDir(mTemp.path()).filePath(QStringLiteral("RWMAIN.db")));
            ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
            // The system's functions (a CAST to text calls sqlconvert); the byte collation
            // below then takes the place of the Turkish one.
            ASSERT_NO_THROW(InstallSqlFunctions(db, SqlBackend::Sqlite));
            // The variant holds the sqlite3 pointer itself, so data() is the address of that
            // pointer and needs one more dereference. The type name is checked first because the
            // cast would accept a handle of another type just as readily. The variant must stay
            // alive while data() is read.
            const QVariant handle = db.driver()->handle();
            ASSERT_STREQ(handle.typeName(), "sqlite3*");
            sqlite3* sqlite = *static_cast<sqlite3* const*>(handle.data());
            // Registering the same name and encoding again replaces the earlier collation on this
            // connection, so this has to follow InstallSqlFunctions. Byte order knows no case
            // folding, which is why the Turkish matching checks further down run on PostgreSQL
            // alone.
            ASSERT_EQ(sqlite3_create_collation_v2(sqlite, kTurkishCollationSqlite, SQLITE_UTF8, nullptr,
                                                  CompareBytes, nullptr),
                      SQLITE_OK);
            // SQLite resolves functions by name and argument count, so both are registered for one
            // argument. With another count the rewritten arithmetic would fail to compile.
            for (const char* check : {"kx_int", "kx_divisor"})
                ASSERT_EQ(sqlite3_create_function_v2(sqlite, check, 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                                     PassValue, nullptr, nullptr, nullptr),
                          SQLITE_OK);
            // Attaching creates the second file and makes its tables reachable as name.table. The
            // attachment belongs to this connection and ends when it closes.
            Exec(QStringLiteral("ATTACH DATABASE '%1' AS %2")
                     .arg(QDir(mTemp.path()).filePath(mOther + QStringLiteral(".db")), mOther));
            return;
        }
        // Without a configured server the test fails where PostgreSQL is required and is skipped
        // elsewhere. Both ways leave SetUp before a connection is added, and TearDown still runs.
        const auto server = TestPostgresServer();
        if (!server) {
            if (PostgresRequired())
                FAIL() << "KAVIX_TEST_PG is not set: PostgreSQL is required under CI";
            GTEST_SKIP()
                << "PostgreSQL test server not configured (KAVIX_TEST_PG); source scripts/pg.sh and run "
                   "pg_start";
        }
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), mConnection);
        db.setHostName(server->Host());
        db.setPort(server->Port());
        db.setUserName(server->user);
        db.setPassword(server->password);
        db.setDatabaseName(server->cluster);
        ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
        // On PostgreSQL, schemas play the part of databases: mSchema is the current one and mOther
        // the second. PostgreSQL folds unquoted names to lower case, so both are created in lower
        // case.
        mSchema = QStringLiteral("rw_%1").arg(tag);
        Exec(QStringLiteral("CREATE SCHEMA %1").arg(mSchema));
        Exec(QStringLiteral("CREATE SCHEMA %1").arg(mOther.toLower()));
        // Unqualified CREATE statements go to the first schema on the path, which keeps the test's
        // tables in its own schema. Keeping public on the path makes the shared collation there
        // visible as well.
        Exec(QStringLiteral("SET search_path TO %1, public").arg(mSchema));
        ASSERT_NO_THROW(InstallSqlFunctions(db, SqlBackend::Postgres));
        // Other test processes may create it at the same moment.
        QSqlQuery q(db);
        // Level 2 strength ignores case but still tells accents apart. The collation has to be
        // nondeterministic, because a deterministic one breaks ties by bytes and would treat
        // strings that differ in case as unequal.
        if (!q.exec(QStringLiteral("CREATE COLLATION IF NOT EXISTS public.tr_ci (provider = icu, locale = "
                                   "'tr-u-ks-level2', deterministic = false)"))) {
            // IF NOT EXISTS can still fail when two sessions create the collation together. Losing
            // that race is fine as long as the collation is there afterwards, so an error counts
            // just when the catalog doesn't hold it.
            ASSERT_EQ(
                Value(QStringLiteral("SELECT COUNT(*) FROM pg_collation c JOIN pg_namespace n ON n.oid = "
                                     "c.collnamespace WHERE n.nspname = 'public' AND c.collname = 'tr_ci'"))
                    .toInt(),
                1)
                << q.lastError().text().toStdString();
        }
        // LIKE with a pattern known only at run time needs kx_like.
        InstallSqlFunctions(db, SqlBackend::Postgres);
    }

    // GoogleTest calls this even when SetUp failed or skipped, so the connection may be missing or
    // closed, and both cases are checked.
    void TearDown() override
    {
        if (QSqlDatabase::contains(mConnection)) {
            {
                // The inner block ends the life of this handle and of the query before
                // removeDatabase, since Qt complains about a connection still in use. Passing
                // false avoids opening a closed connection just to tear it down.
                QSqlDatabase db = QSqlDatabase::database(mConnection, false);
                if (db.isOpen() && Backend() == SqlBackend::Postgres) {
                    QSqlQuery q(db);
                    // The server outlives the test, so its schemas must be dropped here; CASCADE
                    // takes the tables in them along. SQLite needs nothing similar, as its files
                    // go with the temporary directory.
                    q.exec(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(mSchema));
                    q.exec(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(mOther.toLower()));
                }
                db.close();
            }
            QSqlDatabase::removeDatabase(mConnection);
        }
    }

    SqlBackend Backend() const { return GetParam(); }
    bool Postgres() const { return Backend() == SqlBackend::Postgres; }
    // Returns a handle that shares the registered connection. Keep it in a local variable: one
    // still alive during TearDown would block a clean removal.
    QSqlDatabase Db() const { return QSqlDatabase::database(mConnection, false); }

    // Backend SQL, as is.
    void Exec(const QString& sql)
    {
        QSqlQuery q(Db());
        ASSERT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
    }

    // Reads the first column of the first row. A query that returns no row is a test failure too,
    // so use this where a row is certain, such as COUNT(*) or a catalog entry that must exist.
    QVariant Value(const QString& sql)
    {
        QSqlQuery q(Db());
        if (!q.exec(sql) || !q.next()) {
            ADD_FAILURE() << sql.toStdString() << ": " << q.lastError().text().toStdString();
            return {};
        }
        return q.value(0);
    }

    // The system's SQL: rewritten, then run the way the connection runs it. Named values
    // are bound on the last statement. Returns the last statement's rows, first column.
    QVariantList Run(const QString& sql, const QVariantMap& named = {}, bool* ok = nullptr)
    {
        // One text can become several statements, or a column change in place of statements, so
        // the result is handled in both forms below.
        const RewrittenSql rewritten = SqlRewriter::Rewrite(sql, Backend(), QString::fromLatin1(kCurrent));
        QSqlDatabase db = Db();
        if (ok)
            *ok = true;
        // SQLite can't change a column's type with a single statement, so ALTER COLUMN arrives
        // here as a description to apply. A failure leaves as an exception and does not set ok to
        // false, so a test expecting one must use EXPECT_THROW.
        if (rewritten.columnChange) {
            ApplySqliteColumnChange(db, *rewritten.columnChange);
            return {};
        }
        QVariantList rows;
        for (qsizetype i = 0; i < rewritten.statements.size(); ++i) {
            const QString& text = rewritten.statements.at(i);
            QSqlQuery q(db);
            bool done = false;
            // The values are bound on the last statement alone, so a batch with parameters must
            // have them there. Without values the text is executed directly.
            if (i + 1 == rewritten.statements.size() && !named.isEmpty()) {
                done = q.prepare(text);
                for (auto it = named.constBegin(); done && it != named.constEnd(); ++it)
                    q.bindValue(it.key(), it.value());
                // A failed prepare skips both the binding and the execution, and lastError then
                // still describes the prepare.
                done = done && q.exec();
            } else {
                done = q.exec(text);
            }
            // A caller that passes ok expects a possible failure and checks it; without ok the
            // failure is recorded against the test. Either way the remaining statements are not
            // run, while earlier ones may already have taken effect, because Run opens no
            // transaction.
            if (!done) {
                if (ok)
                    *ok = false;
                else
                    ADD_FAILURE() << "rewritten: " << text.toStdString()
                                  << "\nerror: " << q.lastError().text().toStdString();
                return {};
            }
            // Statements without a result set add nothing. If several in a batch return rows,
            // their first columns follow one another in the same list.
            while (q.isSelect() && q.next())
                rows.append(q.value(0));
        }
        return rows;
    }

    QVariantList Ints(std::initializer_list<int> values)
    {
        QVariantList list;
        for (int v : values)
            list.append(v);
        return list;
    }

    // Evens out the integer types the drivers return, for example the 64-bit result of COUNT(*).
    // NULL or text that is no number becomes 0, so an expected 0 doesn't rule those out.
    static QList<int> AsInts(const QVariantList& values)
    {
        QList<int> list;
        for (const QVariant& v : values)
            list.append(v.toInt());
        return list;
    }

    // Fills N with 1 to 25 and G with the remainder of N by 3: G0 and G2 occur 8 times, G1 occurs
    // 9 times. The expected values in the TOP tests depend on these counts.
    void FillNumbers()
    {
        Run(QStringLiteral(
            "CREATE TABLE [SAYILAR] ([N] INT NOT NULL, [G] NVARCHAR(5) NULL, CONSTRAINT PK_SAYILAR "
            "PRIMARY KEY CLUSTERED ([N] ASC)) ON [PRIMARY]"));
        for (int n = 1; n <= 25; ++n)
            Run(QStringLiteral("INSERT INTO SAYILAR (N, G) VALUES (:N, :G)"),
                {{QStringLiteral(":N"), n}, {QStringLiteral(":G"), QStringLiteral("G%1").arg(n % 3)}});
    }

    // Destroyed after TearDown has closed the connection, so the database files are no longer open
    // when the directory is deleted.
    QTemporaryDir mTemp;
    QString mConnection;
    // Stays empty on SQLite, where the main database file takes its place.
    QString mSchema;
    // Kept in upper case as the statements spell it; direct PostgreSQL statements use its
    // lower-case form.
    QString mOther;
};

TEST_P(SqlRewriterDb, CreatesTablesWithEveryTypeAndIdentity)
{
    Run(QStringLiteral(
        "CREATE TABLE GARSON (ID INT IDENTITY(1,1) NOT NULL, GKODU NVARCHAR(10) NULL, AKTIF BIT NULL, "
        "FIYAT FLOAT NULL, TUTAR MONEY NULL, ADET DECIMAL(18,3) NULL, KUCUK TINYINT NULL, RESIM IMAGE NULL, "
        "GUID uniqueidentifier NULL, TARIH DATETIME NULL, GUN SMALLDATETIME NULL, NOTU NTEXT NULL, "
        "UZUN NVARCHAR(MAX) NULL, KOD VARCHAR(3) NULL, SIRA BIGINT NULL, ORAN REAL NULL, IKILI VARBINARY(MAX) "
        "NULL, "
        "AD NVARCHAR(20) COLLATE Turkish_CI_AS NOT NULL DEFAULT '', DURUM INT NOT NULL DEFAULT (0), "
        "[USER] NVARCHAR(10) NULL)"));
    // Adds two constraints in one statement after the table exists. Their presence is checked by
    // what they refuse at the end of the test, which works the same on both engines.
    Run(QStringLiteral(
        "ALTER TABLE GARSON WITH NOCHECK ADD CONSTRAINT PK_GARSON PRIMARY KEY CLUSTERED (ID) ON "
        "[PRIMARY], CONSTRAINT IX_GARSON UNIQUE NONCLUSTERED (GKODU) ON [PRIMARY]"));
    // The length is given because the data begins with a zero byte, where a plain C string would
    // end. The bytes FE FF are not valid UTF-8, so a detour through text would show up as a
    // difference.
    const QByteArray picture("\x00\x01\xfe\xff", 4);
    // SIRA gets 9000000000, beyond the 32-bit limit of 2147483647, to prove a 64-bit column. DURUM
    // is left out so that its default is used, and USER is a reserved word in PostgreSQL, so its
    // brackets must become quotes.
    const QString insert = QStringLiteral("INSERT INTO GARSON (GKODU, AKTIF, FIYAT, TUTAR, ADET, KUCUK, "
                                          "RESIM, GUID, TARIH, GUN, NOTU, UZUN, KOD, SIRA, "
                                          "ORAN, AD, [USER]) VALUES (:K, 1, 1.5, 12.3456, 2.125, 200, :P, "
                                          "'{6F9619FF-8B86-D011-B42D-00C04FC964FF}', "
                                          "'2026-12-14 10:30:00', '2026-12-14 10:30:00', N'not', N'uzun "
                                          "metin', 'ABC', 9000000000, 0.5, N'Ayşe', 'u')");
    Run(insert, {{QStringLiteral(":K"), QStringLiteral("G1")}, {QStringLiteral(":P"), picture}});
    Run(insert, {{QStringLiteral(":K"), QStringLiteral("G2")}, {QStringLiteral(":P"), picture}});

    EXPECT_EQ(AsInts(Run(QStringLiteral("SELECT ID FROM GARSON ORDER BY ID"))), QList<int>({1, 2}));
    EXPECT_EQ(Run(QStringLiteral("SELECT RESIM FROM GARSON WHERE ID = 2")).value(0).toByteArray(), picture);
    EXPECT_EQ(
        Run(QStringLiteral("SELECT AD FROM GARSON WHERE [USER] = 'u' AND GKODU = N'G1'")).value(0).toString(),
        QStringLiteral("Ayşe"));
    EXPECT_EQ(AsInts(Run(QStringLiteral("SELECT DURUM FROM GARSON WHERE ID = 1"))), QList<int>({0}));
    EXPECT_EQ(Run(QStringLiteral("SELECT SIRA FROM GARSON WHERE ID = 1")).value(0).toLongLong(),
              9000000000LL);

    // The added keys hold.
    bool ok = true;
    // GKODU 'X' is new and AD is filled in, so the repeated ID is the one thing left to refuse the
    // row.
    Run(QStringLiteral("INSERT INTO GARSON (ID, GKODU, AD) VALUES (1, 'X', 'x')"), {}, &ok);
    EXPECT_FALSE(ok) << "duplicate primary key accepted";
    // Run sets ok back to true at its start, so the flag can be reused. The ID is generated here,
    // which leaves the repeated GKODU as the cause of the refusal.
    Run(insert, {{QStringLiteral(":K"), QStringLiteral("G1")}, {QStringLiteral(":P"), picture}}, &ok);
    EXPECT_FALSE(ok) << "duplicate unique key accepted";
}

TEST_P(SqlRewriterDb, IdentityKeysCountFromTheirSeed)
{
    // The two tables declare their key in different places, beside the column and as a table
    // constraint, and count from different seeds.
    Run(QStringLiteral("CREATE TABLE T2 (ID INT IDENTITY(1,1) NOT NULL PRIMARY KEY, A NVARCHAR(10))"));
    Run(QStringLiteral("CREATE TABLE T3 (ID INT IDENTITY(10,1) NOT NULL, A INT, CONSTRAINT PK_T3 PRIMARY KEY "
                       "CLUSTERED (ID ASC)) ON [PRIMARY]"));
    for (int i = 0; i < 3; ++i) {
        Run(QStringLiteral("INSERT INTO T2 (A) VALUES ('a')"));
        Run(QStringLiteral("INSERT INTO T3 (A) VALUES (1)"));
    }
    // Removes the highest key. A plain SQLite rowid would continue from the largest one present
    // and give 3 again, while the test expects 4.
    Run(QStringLiteral("DELETE T2 WHERE ID = 3"));
    Run(QStringLiteral("INSERT INTO T2 (A) VALUES ('b')"));
    // Like SQL Server, a deleted last value is not handed out again.
    EXPECT_EQ(AsInts(Run(QStringLiteral("SELECT ID FROM T2 ORDER BY ID"))), QList<int>({1, 2, 4}));
    EXPECT_EQ(AsInts(Run(QStringLiteral("SELECT ID FROM T3 ORDER BY ID"))), QList<int>({10, 11, 12}));
}

TEST_P(SqlRewriterDb, AddsColumns)
{
    Run(QStringLiteral("CREATE TABLE [STOK] ([ID] INT NOT NULL)"));
    Run(QStringLiteral("ALTER TABLE [STOK] ADD  [KDV] FLOAT"));
    // SQLite adds one column per ALTER TABLE, so this single statement has to become several
    // there. B needs its default, as a NOT NULL column can't be added without one.
    Run(QStringLiteral("ALTER TABLE STOK ADD A INT, B NVARCHAR(20) NOT NULL DEFAULT 'x', [ORDER] INT NULL"));
    Run(QStringLiteral("INSERT INTO STOK (ID, KDV, A, [ORDER]) VALUES (1, 18, 5, 7)"));
    EXPECT_EQ(Run(QStringLiteral("SELECT B FROM STOK WHERE KDV = 18 AND A = 5 AND [ORDER] = 7")),
              QVariantList({QStringLiteral("x")}));
}

TEST_P(SqlRewriterDb, TopBecomesLimit)
{
    FillNumbers();
    EXPECT_EQ(AsInts(Run(QStringLiteral("SELECT TOP 3 N FROM SAYILAR WITH(NOLOCK) ORDER BY N"))),
              QList<int>({1, 2, 3}));
    // A limit of zero must give no rows and must not be taken for a missing limit.
    EXPECT_TRUE(Run(QStringLiteral("SELECT TOP 0 * FROM SAYILAR")).isEmpty());
    // 10% of 25 rows is 2.5: SQL Server rounds up.
    EXPECT_EQ(AsInts(Run(QStringLiteral("SELECT TOP 10 PERCENT N FROM SAYILAR ORDER BY N DESC"))),
              QList<int>({25, 24, 23}));
    // 12.5 percent of 25 is 3.125, which rounds up to 4; the percentage itself may have a
    // fraction.
    EXPECT_EQ(Run(QStringLiteral("SELECT TOP 12.5 PERCENT N FROM SAYILAR ORDER BY N")).size(), 4);
    EXPECT_EQ(AsInts(Run(QStringLiteral(
                  "SELECT TOP 100 PERCENT * FROM (SELECT N FROM SAYILAR WHERE N <= 4) AS X ORDER BY N"))),
              QList<int>({1, 2, 3, 4}));
    // Each TOP belongs to the ORDER BY of its own level. The inner query keeps 25 down to 21, and
    // the smallest of those is 21; with the inner limit lost the answer would be 1.
    EXPECT_EQ(AsInts(Run(QStringLiteral("SELECT TOP 1 N FROM (SELECT TOP 5 N FROM (SELECT N FROM SAYILAR) X "
                                        "ORDER BY N DESC) Y ORDER BY N"))),
              QList<int>({21}));
    // Duplicates go before the limit applies. Limiting first would take two G0 rows and leave a
    // single value.
    EXPECT_EQ(Run(QStringLiteral("SELECT DISTINCT TOP 2 G FROM SAYILAR ORDER BY G")),
              QVariantList({QStringLiteral("G0"), QStringLiteral("G1")}));
    // TOP belongs to the second branch alone: one row plus two makes three. A limit on the whole
    // union would give two.
    EXPECT_EQ(Run(QStringLiteral("SELECT 0 AS N UNION ALL SELECT TOP 2 N FROM SAYILAR ORDER BY N")).size(),
              3);
    EXPECT_EQ(AsInts(Run(
                  QStringLiteral("SELECT CASE WHEN EXISTS(SELECT TOP 1 N FROM [SAYILAR] WHERE N > 24) THEN 1 "
                                 "ELSE 0 END"))),
              QList<int>({1}));
    EXPECT_EQ(
        AsInts(Run(QStringLiteral("SELECT N FROM SAYILAR ORDER BY N OFFSET 20 ROWS FETCH NEXT 2 ROWS ONLY"))),
        QList<int>({21, 22}));
}

TEST_P(SqlRewriterDb, SelectIntoCreatesTheTable)
{
    FillNumbers();
    // The condition is never true, so just the columns are copied. The count of 0 also proves that
    // the table exists, since Run reports a failed query.
    Run(QStringLiteral("SELECT N, G INTO YEDEK FROM SAYILAR WHERE 1=0"));
    EXPECT_EQ(AsInts(Run(QStringLiteral("SELECT COUNT(*) FROM YEDEK"))), QList<int>({0}));
    Run(QStringLiteral("SELECT TOP 4 N INTO [dbo].[YEDEK2] FROM SAYILAR ORDER BY N"));
    EXPECT_EQ(AsInts(Run(QStringLiteral("SELECT N FROM YEDEK2 ORDER BY N"))), QList<int>({1, 2, 3, 4}));
}

TEST_P(SqlRewriterDb, ConditionalInsertRunsOnce)
{
    Run(QStringLiteral("CREATE TABLE PTARIH (TARIH DATETIME NULL)"));
    // The first run finds no rows and inserts; the second finds one and must do nothing without
    // raising an error.
    const QString once = QStringLiteral(
        "IF (SELECT COUNT(*) FROM PTARIH)=0\r\nINSERT INTO PTARIH (TARIH) VALUES('2026-12-14')");
    Run(once);
    Run(once);
    EXPECT_EQ(AsInts(Run(QStringLiteral("SELECT COUNT(*) FROM PTARIH"))), QList<int>({1}));

    Run(QStringLiteral("CREATE TABLE KV (K NVARCHAR(10) NOT NULL, V INT NULL, T DATETIME NULL)"));
    // The name :K stands in the condition and in the values, and one binding has to fill both
    // places. Running it for 'a' again with 2 leaves the stored 1 alone, so the final values are 1
    // and 3.
    const QString upsert = QStringLiteral("IF NOT EXISTS(SELECT * FROM KV WITH(NOLOCK) WHERE K = :K) INSERT "
                                          "INTO KV (K, V, T) VALUES (:K, :V, :T)");
    const QDateTime when(QDate(2026, 12, 14), QTime(9, 30));
    Run(upsert, {{QStringLiteral(":K"), QStringLiteral("a")},
                 {QStringLiteral(":V"), 1},
                 {QStringLiteral(":T"), when}});
    Run(upsert, {{QStringLiteral(":K"), QStringLiteral("a")},
                 {QStringLiteral(":V"), 2},
                 {QStringLiteral(":T"), when}});
    Run(upsert, {{QStringLiteral(":K"), QStringLiteral("b")},
                 {QStringLiteral(":V"), 3},
                 {QStringLiteral(":T"), when}});
    EXPECT_EQ(AsInts(Run(QStringLiteral("SELECT V FROM KV ORDER BY K"))), QList<int>({1, 3}));

    // KV has rows, so this adds one to PTARIH and brings it to 2; the opposite condition after it
    // adds none. Here the condition has to be combined with a SELECT that has its own TOP and
    // ORDER BY.
    Run(QStringLiteral(
        "IF EXISTS (SELECT 1 FROM KV) INSERT INTO PTARIH (TARIH) SELECT TOP 1 T FROM KV ORDER BY K"));
    Run(QStringLiteral("IF NOT EXISTS (SELECT 1 FROM KV) INSERT INTO PTARIH (TARIH) SELECT T FROM KV"));
    EXPECT_EQ(AsInts(Run(QStringLiteral("SELECT COUNT(*) FROM PTARIH"))), QList<int>({2}));
}

TEST_P(SqlRewriterDb, ThreePartNamesReachTheOtherDatabase)
{
    // This call looks at the rewriter's report of the databases a statement names and executes
    // nothing; the Run below creates the table.
    const RewrittenSql create = SqlRewriter::Rewrite(
        QStringLiteral("CREATE TABLE %1.dbo.SIRKETLER (ID INT IDENTITY(1,1), SIRKETADI NVARCHAR(20))")
            .arg(mOther),
        Backend(), QString::fromLatin1(kCurrent));
    EXPECT_EQ(create.databases, QStringList({mOther}));
    Run(QStringLiteral("CREATE TABLE %1.dbo.SIRKETLER (ID INT IDENTITY(1,1), SIRKETADI NVARCHAR(20))")
            .arg(mOther));
    // SQLite wants the database name on the index and not on the table, so the qualifier has to
    // move. IGNORE_DUP_KEY exists on neither engine and must go.
    Run(QStringLiteral("CREATE UNIQUE INDEX IX_SIRKET ON %1.dbo.SIRKETLER (SIRKETADI) WITH IGNORE_DUP_KEY")
            .arg(mOther));
    Run(QStringLiteral("INSERT INTO %1.DBO.SIRKETLER (SIRKETADI) VALUES (N'Şirket')").arg(mOther));
    Run(QStringLiteral("INSERT INTO [%1].[dbo].[SIRKETLER] (SIRKETADI) VALUES (N'İkinci')").arg(mOther));
    EXPECT_EQ(AsInts(Run(QStringLiteral("SELECT ID FROM %1..SIRKETLER ORDER BY ID").arg(mOther))),
              QList<int>({1, 2}));

    // The current database's own name is dropped.
    Run(QStringLiteral("CREATE TABLE YEREL (A INT)"));
    Run(QStringLiteral("INSERT INTO RWMAIN.dbo.YEREL (A) VALUES (7)"));
    EXPECT_EQ(AsInts(Run(QStringLiteral("SELECT A FROM [RWMAIN]..[YEREL]"))), QList<int>({7}));

    // Once the unique index is gone, the second 'Şirket' is accepted and the count reaches 3. With
    // the index still in place that insert would fail.
    Run(QStringLiteral("DROP INDEX IX_SIRKET ON %1.dbo.SIRKETLER").arg(mOther));
    Run(QStringLiteral("INSERT INTO %1..SIRKETLER (SIRKETADI) VALUES (N'Şirket')").arg(mOther));
    EXPECT_EQ(AsInts(Run(QStringLiteral("SELECT COUNT(*) FROM %1..SIRKETLER").arg(mOther))), QList<int>({3}));
}

TEST_P(SqlRewriterDb, ConcatenationAndLike)
{
    Run(QStringLiteral("CREATE TABLE SEHIR (KODU NVARCHAR(5) NOT NULL, ADI NVARCHAR(30) NULL, N INT NULL)"));
    Run(QStringLiteral(
        "INSERT INTO SEHIR (KODU, ADI, N) VALUES ('34', N'istanbul', 1); INSERT INTO SEHIR (KODU, "
        "ADI, N) VALUES ('35', N'İZMİR', 2); INSERT INTO SEHIR (KODU, ADI, N) VALUES ('06', N'ankara', 3)"));
    // The plus sign means two things in one expression: it joins text, yet adds in N + 1. For N =
    // 1 the pieces are '<34>' and '2'.
    EXPECT_EQ(
        Run(QStringLiteral("SELECT '<' + KODU + '>' + CAST(N + 1 AS NVARCHAR(10)) FROM SEHIR WHERE N = 1")),
        QVariantList({QStringLiteral("<34>2")}));
    EXPECT_EQ(Run(QStringLiteral("SELECT ISNULL(ADI, '') + '!' FROM SEHIR WHERE N + 1 = 4")),
              QVariantList({QStringLiteral("ankara!")}));
    // The pattern is put together from a bound value, so it isn't known when the statement is
    // rewritten. '%kar%' fits 'ankara' alone.
    EXPECT_EQ(AsInts(Run(QStringLiteral("SELECT N FROM SEHIR WHERE ADI LIKE '%' + :ARA + '%' ORDER BY N"),
                         {{QStringLiteral(":ARA"), QStringLiteral("kar")}})),
              QList<int>({3}));
    EXPECT_EQ(AsInts(Run(QStringLiteral("SELECT N FROM SEHIR WHERE KODU NOT LIKE '3%'"))), QList<int>({3}));
    EXPECT_EQ(AsInts(Run(QStringLiteral("SELECT N FROM SEHIR WHERE KODU LIKE :K"),
                         {{QStringLiteral(":K"), QStringLiteral("0%")}})),
              QList<int>({3}));
    if (Postgres()) {
        // Turkish case folding: i matches İ, and ı does not match I.
        EXPECT_EQ(AsInts(Run(QStringLiteral("SELECT N FROM SEHIR WHERE ADI LIKE N'İST%'"))), QList<int>({1}));
        EXPECT_EQ(AsInts(Run(QStringLiteral("SELECT N FROM SEHIR WHERE UPPER(ADI) LIKE N'%izm%'"))),
                  QList<int>({2}));
        EXPECT_TRUE(Run(QStringLiteral("SELECT N FROM SEHIR WHERE ADI LIKE 'ıst%'")).isEmpty());
    }
}

TEST_P(SqlRewriterDb, AltersColumnTypes)
{
    Run(QStringLiteral(
        "CREATE TABLE [STOK] (ID INT NOT NULL PRIMARY KEY, ADI NVARCHAR(10) NULL, KOD INT NULL "
        "DEFAULT (5), FIYAT FLOAT NULL)"));
    Run(QStringLiteral("CREATE INDEX IX_STOK_ADI ON STOK (ADI)"));
    // The second row leaves KOD out and gets the default 5. No NULL is stored there, so the later
    // change to NOT NULL can succeed.
    Run(QStringLiteral(
        "INSERT INTO STOK (ID, ADI, KOD) VALUES (1, 'kısa', 12); INSERT INTO STOK (ID, ADI) VALUES (2, "
        "'iki')"));
    Run(QStringLiteral("ALTER TABLE [STOK] ALTER COLUMN [ADI] nvarchar(100) "));
    Run(QStringLiteral("ALTER TABLE STOK ALTER COLUMN KOD NVARCHAR(10) NOT NULL"));

    // Sixty letters exceed the old length of 10 but fit into 100, and 'x' needs KOD to be text.
    // PostgreSQL would refuse both under the old types; SQLite doesn't enforce lengths, so its
    // definition is checked separately below.
    Run(QStringLiteral("INSERT INTO STOK (ID, ADI, KOD) VALUES (3, :A, 'x')"),
        {{QStringLiteral(":A"), QString(60, u'a')}});
    bool ok = true;
    Run(QStringLiteral("INSERT INTO STOK (ID, ADI, KOD) VALUES (4, 'a', NULL)"), {}, &ok);
    EXPECT_FALSE(ok) << "KOD accepted NULL after ALTER COLUMN ... NOT NULL";
    EXPECT_EQ(Run(QStringLiteral("SELECT KOD FROM STOK WHERE ADI = 'kısa' AND KOD = '12'")),
              QVariantList({QStringLiteral("12")}));
    // The other definitions stayed: the key, the default, the index.
    Run(QStringLiteral("INSERT INTO STOK (ID, ADI, KOD) VALUES (1, 'b', 'y')"), {}, &ok);
    EXPECT_FALSE(ok) << "primary key lost";

    if (Postgres()) {
        EXPECT_EQ(
            Value(QStringLiteral("SELECT character_maximum_length FROM information_schema.columns WHERE "
                                 "table_schema = '%1' AND table_name = 'stok' AND column_name = 'adi'")
                      .arg(mSchema))
                .toInt(),
            100);
        // KOD was a number and had no collation, so the change of type must also give it the one
        // that other text columns get.
        EXPECT_EQ(
            Value(QStringLiteral("SELECT collation_name FROM information_schema.columns WHERE table_schema = "
                                 "'%1' AND table_name = 'stok' AND column_name = 'kod'")
                      .arg(mSchema))
                .toString(),
            QStringLiteral("tr_ci"));
        return;
    }
    QSqlQuery info(Db());
    ASSERT_TRUE(info.exec(QStringLiteral("PRAGMA table_info(STOK)")));
    QStringList types;
    // Columns 1 to 4 of table_info are name, type, the not-null flag and the default. KOD thus
    // reads NVARCHAR(10):1:5, and a column without a default ends in a bare colon.
    while (info.next())
        types.append(info.value(1).toString() + u':' + info.value(2).toString() + u':' +
                     info.value(3).toString() + u':' + info.value(4).toString());
    EXPECT_EQ(types.join(u' ').toStdString(),
              "ID:INT:1: ADI:nvarchar(100):0: KOD:NVARCHAR(10):1:5 FIYAT:FLOAT:0:");
    const QString definition =
        Value(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'STOK'")).toString();
    EXPECT_TRUE(definition.contains(QStringLiteral("ADI nvarchar(100) COLLATE TR_CI NULL,")))
        << definition.toStdString();
    EXPECT_TRUE(definition.contains(QStringLiteral("KOD NVARCHAR(10) COLLATE TR_CI NOT NULL DEFAULT (5),")))
        << definition.toStdString();
    // Stored values follow the new type.
    EXPECT_EQ(Value(QStringLiteral("SELECT typeof(KOD) FROM STOK WHERE ID = 1")).toString(),
              QStringLiteral("text"));
    // Would report index entries that no longer match the table's rows, which matters after a
    // change that touches the schema and the stored values.
    EXPECT_EQ(Value(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = 'IX_STOK_ADI'")).toInt(),
              1);
}

TEST_P(SqlRewriterDb, ColumnChangeRefusesNullsIntoNotNull)
{
    Run(QStringLiteral("CREATE TABLE T (ID INT NOT NULL, A NVARCHAR(5) NULL)"));
    Run(QStringLiteral("INSERT INTO T (ID) VALUES (1)"));
    const QString sql = QStringLiteral("ALTER TABLE T ALTER COLUMN A NVARCHAR(10) NOT NULL");
    if (Postgres()) {
        // PostgreSQL refuses the change as an ordinary failed statement, while on SQLite it comes
        // as an exception, so the two need different checks.
        bool ok = true;
        Run(sql, {}, &ok);
        EXPECT_FALSE(ok);
    } else {
        EXPECT_THROW(Run(sql), EDatabaseError);
        // The stored definition must read exactly as before, which shows that the refused change
        // left nothing half done.
        EXPECT_EQ(Value(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'T'")).toString(),
                  QStringLiteral("CREATE TABLE T (ID INT NOT NULL, A NVARCHAR(5) COLLATE TR_CI NULL)"));
    }
    // The table still works and the change goes through once the NULLs are gone.
    Run(QStringLiteral("UPDATE T SET A = 'x'"));
    Run(sql);
    EXPECT_EQ(Run(QStringLiteral("SELECT A FROM T")), QVariantList({QStringLiteral("x")}));
}

TEST_P(SqlRewriterDb, ColumnChangeInAttachedDatabase)
{
    Run(QStringLiteral("CREATE TABLE %1..UZAK (ID INT NOT NULL, A NVARCHAR(5) NULL)").arg(mOther));
    Run(QStringLiteral("INSERT INTO %1..UZAK (ID, A) VALUES (1, 'abc')").arg(mOther));
    Run(QStringLiteral("ALTER TABLE %1.dbo.UZAK ALTER COLUMN A NVARCHAR(50) NULL").arg(mOther));
    Run(QStringLiteral("ALTER TABLE %1.dbo.UZAK ADD B INT").arg(mOther));
    // Covers both changes at once: the old value survived the new type, and the added column is
    // NULL in the existing row.
    EXPECT_EQ(Run(QStringLiteral("SELECT A FROM %1..UZAK WHERE B IS NULL").arg(mOther)),
              QVariantList({QStringLiteral("abc")}));
    if (!Postgres()) {
        // Each attached database keeps its own sqlite_master, so the query has to name it; the
        // unqualified one describes the main file.
        const QString definition =
            Value(QStringLiteral("SELECT sql FROM %1.sqlite_master WHERE name = 'UZAK'").arg(mOther))
                .toString();
        EXPECT_TRUE(definition.contains(QStringLiteral("A NVARCHAR(50) COLLATE TR_CI NULL")))
            << definition.toStdString();
    }
}

TEST_P(SqlRewriterDb, BatchesAndIndexes)
{
    Run(QStringLiteral(
        "CREATE TABLE LANGDICT (APPNAME NVARCHAR(20) NOT NULL, TYPE INT NOT NULL, TR NVARCHAR(50) NOT "
        "NULL, EN NVARCHAR(50) NULL); CREATE UNIQUE INDEX LANGDICT_IDX ON LANGDICT (APPNAME, TYPE, TR) "
        "WITH IGNORE_DUP_KEY; INSERT INTO LANGDICT (APPNAME, TYPE, TR) VALUES ('A', 1, 'x')"));
    bool ok = true;
    // Every NOT NULL column is filled, so the unique index created in the batch is what refuses
    // this row.
    Run(QStringLiteral("INSERT INTO LANGDICT (APPNAME, TYPE, TR) VALUES ('A', 1, 'x')"), {}, &ok);
    EXPECT_FALSE(ok) << "unique index missing";
    // The order matters: the duplicate row can go in because the index was dropped just before it.
    // Together with the first row that makes the count of 2 below.
    Run(QStringLiteral(
        "DROP INDEX LANGDICT.LANGDICT_IDX; INSERT INTO LANGDICT (APPNAME, TYPE, TR) VALUES ('A', 1, "
        "'x'); ALTER TABLE LANGDICT DROP COLUMN EN"));
    EXPECT_EQ(AsInts(Run(QStringLiteral("SELECT COUNT(*) FROM LANGDICT WITH (NOLOCK) WHERE 1=1"))),
              QList<int>({2}));
    // SQLite has no TRUNCATE, so the rewritten text must empty the table by other means and leave
    // it usable for the count.
    Run(QStringLiteral("TRUNCATE TABLE LANGDICT"));
    EXPECT_EQ(AsInts(Run(QStringLiteral("SELECT COUNT(*) FROM LANGDICT"))), QList<int>({0}));
}

INSTANTIATE_TEST_SUITE_P(Backends, SqlRewriterDb, ::testing::Values(SqlBackend::Sqlite, SqlBackend::Postgres),
                         [](const ::testing::TestParamInfo<SqlBackend>& info) {
                             // The name becomes part of the test's name, so it has to be unique
                             // per backend and made of letters, digits or underscores.
                             return BackendName(info.param).toStdString();
                         });

} // namespace

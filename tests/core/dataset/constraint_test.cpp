/*
 * Checks how database errors are sorted into kinds of broken rule, how foreign keys are read back
 * from the catalogue, and how a key counter that lags behind its table is put right. The tests
 * share a small schema in which STOK refers to GRUP, and the counter tests add a counter table and
 * one more row on top. The parts build on each other: a stale counter draws a taken key, the
 * insert fails as a Unique error, and the repair makes the next draw free. Everything runs on both
 * backends, so expectations avoid what differs between them, such as the case of names.
 */
#include "counters.h"
#include "dbtest.h"
#include "edatabaseerror.h"
#include "scripteddialogs.h"
#include "sqldialect.h"
#include "tsorvanadb.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <functional>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

using Constraint = EDatabaseError::Constraint;

// Seeds one group and one article that refers to it, the least that lets a statement break a
// primary key, a unique index, a foreign key or a NOT NULL rule.
class Constraints : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be asked for here before the connection is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        Db().Exec(u"CREATE TABLE GRUP (GRUPID INT NOT NULL PRIMARY KEY, ADI NVARCHAR(20))"_s);
        Db().Exec(u"CREATE TABLE STOK (STOKID INT NOT NULL PRIMARY KEY, KODU NVARCHAR(20) NOT NULL, "
                  u"ADI NVARCHAR(50), GRUPID INT REFERENCES GRUP (GRUPID))"_s);
        Db().Exec(u"CREATE UNIQUE INDEX STOK_KODU ON STOK (KODU)"_s);
        Db().Exec(u"INSERT INTO GRUP (GRUPID, ADI) VALUES (1, 'İçecek')"_s);
        Db().Exec(u"INSERT INTO STOK (STOKID, KODU, ADI, GRUPID) VALUES (1, 'S1', 'Çay', 1)"_s);
    }

    // The error `sql` raises; fails the test when it runs.
    std::optional<EDatabaseError> ErrorOf(const QString& sql)
    {
        // Returns a copy, so the error outlives the handler. ADD_FAILURE does not stop the test,
        // which is why callers must check for an empty result before using it.
        try {
            Db().Exec(sql);
        } catch (const EDatabaseError& error) {
            return error;
        }
        ADD_FAILURE() << "no error: " << sql.toStdString();
        return std::nullopt;
    }
};

TEST_P(Constraints, BrokenRulesAreTakenFromTheBackendsCodes)
{
    struct Case
    {
        const char* what;
        QString sql;
        Constraint constraint;
        QString object; // the column or table named, where the driver names one
    };
    // The cases share one database and rely on each failed statement leaving it unchanged: 'S2'
    // and key 2 are used several times and must still be free. An empty object means that no name
    // may be reported.
    const QList<Case> cases{
        {"duplicate primary key", u"INSERT INTO STOK (STOKID, KODU) VALUES (1, 'S2')"_s, Constraint::Unique, {}},
        {"duplicate unique value", u"INSERT INTO STOK (STOKID, KODU) VALUES (2, 'S1')"_s, Constraint::Unique, {}},
        {"reference to a missing row", u"INSERT INTO STOK (STOKID, KODU, GRUPID) VALUES (2, 'S2', 9)"_s,
         Constraint::ForeignKey, {}},
        {"referred row deleted", u"DELETE FROM GRUP WHERE GRUPID = 1"_s, Constraint::ForeignKey, {}},
        {"missing value", u"INSERT INTO STOK (STOKID, ADI) VALUES (2, 'Su')"_s, Constraint::NotNull, u"KODU"_s},
        {"missing value on update", u"UPDATE STOK SET KODU = NULL WHERE STOKID = 1"_s, Constraint::NotNull,
         u"KODU"_s},
        {"missing column", u"SELECT FIYAT FROM STOK"_s, Constraint::MissingColumn, u"FIYAT"_s},
        {"missing table", u"SELECT * FROM KASA"_s, Constraint::MissingTable, u"KASA"_s},
        {"syntax error", u"SELEC 1"_s, Constraint::None, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<EDatabaseError> error = ErrorOf(c.sql);
        // ErrorOf has already recorded the failure; going on lets the remaining cases still run.
        if (!error)
            continue;
        EXPECT_EQ(error->ConstraintOf(), c.constraint);
        // PostgreSQL folds unquoted names to lower case, so the name is compared in upper case.
        EXPECT_EQ(error->ConstraintObject().toUpper(), c.object);
        // The user's message never carries the driver's words.
        EXPECT_FALSE(error->Message().contains(u"constraint"_s, Qt::CaseInsensitive));
    }
    // Nothing of the failed writes was kept.
    EXPECT_EQ(Db().Scalar(u"SELECT COUNT(*) FROM STOK"_s).toInt(), 1);
    EXPECT_EQ(Db().Scalar(u"SELECT COUNT(*) FROM GRUP"_s).toInt(), 1);
}

TEST_P(Constraints, ReferencingTablesComeFromTheCatalogue)
{
    Db().Exec(u"CREATE TABLE FIYAT (FIYATID INT NOT NULL PRIMARY KEY, STOKID INT REFERENCES STOK (STOKID), "
              u"ALTGRUP INT REFERENCES GRUP (GRUPID))"_s);
    const SqlDialect& dialect = DialectFor(Db());

    const QList<ForeignKeyRef> grup = dialect.ReferencingTables(Db(), u"GRUP"_s);
    // The order is part of the expectation: FIYAT comes before STOK although it was created later,
    // so the list does not follow creation.
    ASSERT_EQ(grup.size(), 2);
    EXPECT_EQ(grup[0].table, u"FIYAT"_s);
    EXPECT_EQ(grup[0].columns, QStringList{u"ALTGRUP"_s});
    EXPECT_EQ(grup[0].referencedColumns, QStringList{u"GRUPID"_s});
    EXPECT_EQ(grup[1].table, u"STOK"_s);
    EXPECT_EQ(grup[1].columns, QStringList{u"GRUPID"_s});
    EXPECT_EQ(grup[1].referencedTable.toUpper(), u"GRUP"_s);

    // Asked in lower case on purpose; the lookup must not depend on how the caller spells the
    // table.
    const QList<ForeignKeyRef> stok = dialect.ReferencingTables(Db(), u"stok"_s);
    ASSERT_EQ(stok.size(), 1);
    EXPECT_EQ(stok[0].table, u"FIYAT"_s);
    EXPECT_EQ(stok[0].columns, QStringList{u"STOKID"_s});

    // FIYAT refers to others but nothing refers to it, and KASA does not exist. Both give an empty
    // list, not an error.
    EXPECT_TRUE(dialect.ReferencingTables(Db(), u"FIYAT"_s).isEmpty());
    EXPECT_TRUE(dialect.ReferencingTables(Db(), u"KASA"_s).isEmpty());
}

TEST_P(Constraints, ReferenceOverTwoColumnsIsOneEntry)
{
    Db().Exec(u"CREATE TABLE BIRIM (STOKID INT NOT NULL, BIRIM NVARCHAR(5) NOT NULL, "
              u"PRIMARY KEY (STOKID, BIRIM))"_s);
    Db().Exec(u"CREATE TABLE BARKOD (BARKOD NVARCHAR(20) NOT NULL PRIMARY KEY, STOKID INT, BIRIM NVARCHAR(5), "
              u"FOREIGN KEY (STOKID, BIRIM) REFERENCES BIRIM (STOKID, BIRIM))"_s);
    const QList<ForeignKeyRef> refs = DialectFor(Db()).ReferencingTables(Db(), u"BIRIM"_s);
    // A key over two columns must not come back as two entries. Columns pair up by position, so
    // columns[0] refers to referencedColumns[0].
    ASSERT_EQ(refs.size(), 1);
    EXPECT_EQ(refs[0].table, u"BARKOD"_s);
    EXPECT_EQ(refs[0].columns, (QStringList{u"STOKID"_s, u"BIRIM"_s}));
    EXPECT_EQ(refs[0].referencedColumns, (QStringList{u"STOKID"_s, u"BIRIM"_s}));
}

// Adds the counter table and an article with key 7. STOK then holds keys 1 and 7, so 8 is the
// first number past the highest key.
class CounterRepair : public Constraints
{
protected:
    void SetUp() override
    {
        Constraints::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Db().Exec(u"CREATE TABLE SAYACLAR (TABLENAME NVARCHAR(50) NOT NULL PRIMARY KEY, SIRANO INT)"_s);
        Db().Exec(u"INSERT INTO STOK (STOKID, KODU) VALUES (7, 'S7')"_s);
    }

    QVariant Sirano()
    {
        // Comes back null when STOK has no counter row, which the tests tell apart from a number.
        return Db().Scalar(u"SELECT SIRANO FROM SAYACLAR WHERE TABLENAME = 'STOK'"_s);
    }

    ScriptedDialogs mDialogs;
    DialogsScope mScope{mDialogs};
};

TEST_P(CounterRepair, CounterBehindTheTableMovesPastItsHighestKey)
{
    struct Case
    {
        const char* what;
        std::optional<int> before; // no row when empty
        QVariant after;
    };
    // SIRANO holds the next number to hand out. With 7 as highest key, 3 and 7 both move to 8,
    // while 12 stays, as a counter never moves back. A missing row is not created.
    const QList<Case> cases{
        {"behind", 3, 8},
        {"on the highest key", 7, 8},
        {"already past it", 12, 12},
        {"without a row", std::nullopt, QVariant()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // TABLENAME is the primary key, so the row of the case before has to go first.
        Db().Exec(u"DELETE FROM SAYACLAR"_s);
        if (c.before)
            Db().Exec(u"INSERT INTO SAYACLAR (TABLENAME, SIRANO) VALUES ('STOK', ?)"_s, {*c.before});
        // The field is given in lower case here and in upper case in the next test; both must
        // work.
        RepairCounter(u"STOK"_s, u"stokid"_s, &Db());
        const QVariant after = Sirano();
        EXPECT_EQ(after.isNull(), c.after.isNull());
        if (!c.after.isNull()) {
            EXPECT_EQ(after.toInt(), c.after.toInt());
        }
    }
}

TEST_P(CounterRepair, RepairedCounterDrawsAFreeKey)
{
    Db().Exec(u"INSERT INTO SAYACLAR (TABLENAME, SIRANO) VALUES ('STOK', 1)"_s);
    const SqlDialect& dialect = DialectFor(Db());
    // The counter stands at 1, so this draws 1, a key the seeded article already has.
    const qint64 stale = dialect.DrawCounter(Db(), u"STOK"_s, u"STOK"_s, u"STOKID"_s);
    const std::optional<EDatabaseError> duplicate =
        ErrorOf(u"INSERT INTO STOK (STOKID, KODU) VALUES (%1, 'S8')"_s.arg(stale));
    ASSERT_TRUE(duplicate);
    EXPECT_EQ(duplicate->ConstraintOf(), Constraint::Unique);
    RepairCounter(u"STOK"_s, u"STOKID"_s, &Db());
    const qint64 fresh = dialect.DrawCounter(Db(), u"STOK"_s, u"STOK"_s, u"STOKID"_s);
    EXPECT_EQ(fresh, 8);
    // Needs no check of its own: a key still in use would throw and fail the test.
    Db().Exec(u"INSERT INTO STOK (STOKID, KODU) VALUES (?, 'S8')"_s, {fresh});
}

TEST_P(CounterRepair, UnknownTableOrFieldIsRefused)
{
    // Covers an unknown table, a known table with an unknown field, and a table name that carries
    // a second statement. Names cannot be bound like values, so they have to be refused before
    // they reach the SQL.
    for (const auto& [table, field] : QList<std::pair<QString, QString>>{
             {u"KASA"_s, u"KASAID"_s}, {u"STOK"_s, u"FIYATID"_s}, {u"STOK; DROP TABLE STOK"_s, u"STOKID"_s}}) {
        SCOPED_TRACE(table.toStdString() + "." + field.toStdString());
        EXPECT_THROW(RepairCounter(table, field, &Db()), EDatabaseError);
    }
    // The articles with keys 1 and 7 are still there, so the DROP in the third name was never run.
    EXPECT_EQ(Db().Scalar(u"SELECT COUNT(*) FROM STOK"_s).toInt(), 2);
}

KAVIX_BOTH_BACKENDS(Constraints);
// TEST_P cases belong to the suite they name. CounterRepair inherits the setup of Constraints but
// not its tests, so each needs its own line.
KAVIX_BOTH_BACKENDS(CounterRepair);

} // namespace

// The sales screen's steps on the database at its first show, on both backends.

#include "posfixture.h"
#include "schemabuilder.h"
#include "sqldialect.h"
#include "sqlitepages.h"
#include "startupsteps.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Runs the startup steps against a real database and checks what they write, which CONFIG flag
// they leave and that a repeat changes nothing. SetUp empties GARSON and hooks the main
// connection, so that ALTER statements are collected in mAlters; the tests count that list, clear
// it and count again after a second run. An older site is imitated by rebuilding a table with
// fewer columns, and the result is read back from CONFIG and the catalogue. The tests that
// simulate missing columns depend on that rebuild leaving CONFIG alone, because the flag then
// speaks for itself.
class StartupStepsTest : public PosTest
{
protected:
    void SetUp() override
    {
        PosTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be asked for here. Without this return the lines below would use a database that was not
        // set up.
        if (IsSkipped() || HasFatalFailure())
            return;
        Main().Exec(u"DELETE FROM GARSON"_s);
        // Trimming and ignoring case let an indented or lower-case statement count too. The DROP
        // and CREATE of MakeOldTable pass through unrecorded, so the list holds schema changes
        // made by ALTER only.
        Main().OnWillExecute = [this](const QString& sql) {
            if (sql.trimmed().startsWith(u"ALTER"_s, Qt::CaseInsensitive))
                mAlters.append(sql);
        };
    }
    void TearDown() override
    {
        if (!IsSkipped())
            Main().OnWillExecute = nullptr;
        PosTest::TearDown();
    }

    // A missing row gives nullopt and a stored text gives that text, so a comparison with "1"
    // fails both when the flag was not written and when it holds something else.
    std::optional<QString> Flag(const QString& section, const QString& key)
    {
        const QVariant value = Scalar(u"SELECT VALUESTR FROM CONFIG WHERE SECTIONSTR = ? AND KEYNAME = ?"_s,
                                      {section, key});
        return value.isValid() ? std::optional<QString>(value.toString()) : std::nullopt;
    }

    // A table built by an older version, without the columns of the steps.
    void MakeOldTable(const QString& table, const QString& columns)
    {
        // PostgreSQL refuses to drop a table that a view still selects from, so the bill views go
        // before the table.
        DropBillViews();
        Main().Exec(u"DROP TABLE %1"_s.arg(table));
        // Both markers are filled in one arg call, so a percent sign inside the column list would
        // not be taken for a marker.
        Main().Exec(u"CREATE TABLE %1 (%2)"_s.arg(table, columns));
    }

    bool HasColumn(const QString& table, const QString& column)
    {
        // The names are compared without case because PostgreSQL folds unquoted names to lower
        // case: MASAGRUP comes back as masagrup there.
        for (const TableColumn& c : Main().Dialect().Columns(Main(), table)) {
            if (c.name.compare(column, Qt::CaseInsensitive) == 0)
                return true;
        }
        return false;
    }

    QStringList mAlters;
};

TEST_P(StartupStepsTest, AnEmptySiteGetsSixWaitersWithoutAPinOnce)
{
    // The result tells whether rows were written: true for the empty table, false for both repeats
    // below. The repeat on a second connection shows that the table's content decides, not
    // something remembered by the first one.
    EXPECT_TRUE(StartupSteps::AddDefaultWaiters(Main()));
    QStringList rows;
    QSqlQuery query = Main().Exec(u"SELECT GKODU, GADI, GSIFRE FROM GARSON ORDER BY GKODU"_s);
    while (Main().Next(query)) {
        rows.append(query.value(0).toString() + u'|' + query.value(1).toString());
        EXPECT_TRUE(query.value(2).isNull()) << "no waiter has a PIN";
    }
    // GKODU sorts as text; the leading zero keeps 01 to 06 in number order.
    EXPECT_EQ(rows, (QStringList{u"01|Garson 1"_s, u"02|Garson 2"_s, u"03|Garson 3"_s, u"04|Garson 4"_s,
                                 u"05|Garson 5"_s, u"06|Garson 6"_s}));

    // A second start, on this terminal or another, adds none.
    EXPECT_FALSE(StartupSteps::AddDefaultWaiters(Main()));
    std::unique_ptr<TSorvanaDB> other = SecondConnection();
    EXPECT_FALSE(StartupSteps::AddDefaultWaiters(*other));
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM GARSON"_s), 6);
}

TEST_P(StartupStepsTest, ASiteWithWaitersGetsNone)
{
    // K1 clashes with none of the default codes 01 to 06, so the step has to stop because a waiter
    // exists, not because a code is taken.
    Main().Exec(u"INSERT INTO GARSON (GKODU, GADI) VALUES ('K1', 'Kemal')"_s);
    EXPECT_FALSE(StartupSteps::AddDefaultWaiters(Main()));
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM GARSON"_s), 1);
}

TEST_P(StartupStepsTest, TheTableGroupColumnIsAddedOnceBehindItsFlag)
{
    // The table starts without MASAGRUP, so the first call has exactly one column to add and the
    // expected count of ALTER statements is 1.
    Main().Exec(u"CREATE TABLE MASALAR (DEPART NVARCHAR(50), MASANO NVARCHAR(50), KISIS INT)"_s);
    StartupSteps::EnsureTableGroupColumn(Main());
    EXPECT_TRUE(HasColumn(u"MASALAR"_s, u"MASAGRUP"_s));
    EXPECT_EQ(Flag(u"Masalar"_s, u"MASALAR a MASAGRUP Eklendi"_s), u"1"_s);
    EXPECT_EQ(mAlters.size(), 1);

    // Once the flag is set nothing is asked of the catalogue or changed, even when the
    // column went missing since.
    MakeOldTable(u"MASALAR"_s, u"DEPART NVARCHAR(50), MASANO NVARCHAR(50)"_s);
    // The list still holds the ALTER of the first call; once cleared, an empty list speaks for the
    // second call alone.
    mAlters.clear();
    StartupSteps::EnsureTableGroupColumn(Main());
    EXPECT_TRUE(mAlters.isEmpty());
    EXPECT_FALSE(HasColumn(u"MASALAR"_s, u"MASAGRUP"_s));
}

// Columns that are already there cost no ALTER, yet both flags are written, so the next start can
// skip the look at the catalogue.
TEST_P(StartupStepsTest, TheServiceAndMarchColumnsOfABuiltSiteNeedNoChange)
{
    Main().Exec(u"CREATE TABLE MASALAR (DEPART NVARCHAR(50), MASANO NVARCHAR(50), MASAGRUP NVARCHAR(15))"_s);
    StartupSteps::AddBillColumns(Main());
    StartupSteps::EnsureTableGroupColumn(Main());
    StartupSteps::EnsureServiceAndMarchColumns(Main());
    EXPECT_TRUE(mAlters.isEmpty()) << mAlters.join(u" | "_s).toStdString();
    EXPECT_EQ(Flag(u"Guncelleme"_s, u"SERVIS ve MARS Alanlari Eklendi"_s), u"1"_s);
    EXPECT_EQ(Flag(u"Masalar"_s, u"MASALAR a MASAGRUP Eklendi"_s), u"1"_s);
}

TEST_P(StartupStepsTest, AnOlderSiteGetsTheMissingColumnsOnly)
{
    // Just this one table is rebuilt without SERVIS. What else the step needs is in place, hence
    // one ALTER and not several.
    MakeOldTable(u"FSSTRARV"_s, u"ID INT, ADET FLOAT"_s);
    StartupSteps::EnsureServiceAndMarchColumns(Main());
    EXPECT_TRUE(HasColumn(u"FSSTRARV"_s, u"SERVIS"_s));
    EXPECT_EQ(mAlters.size(), 1) << mAlters.join(u" | "_s).toStdString();
    EXPECT_EQ(Flag(u"Guncelleme"_s, u"SERVIS ve MARS Alanlari Eklendi"_s), u"1"_s);

    // The column is taken away again while the flag stays, which tells a step stopped by its flag
    // from one that found nothing missing.
    MakeOldTable(u"FSSTRARV"_s, u"ID INT, ADET FLOAT"_s);
    mAlters.clear();
    StartupSteps::EnsureServiceAndMarchColumns(Main());
    EXPECT_TRUE(mAlters.isEmpty()) << "the step is done";
}

TEST_P(StartupStepsTest, TheBillStatusColumnOfAnOlderSiteIsAddedOnce)
{
    MakeOldTable(u"FISARSIV"_s, u"FISCOUNTER INT, TOPLAM FLOAT"_s);
    StartupSteps::AddBillColumns(Main());
    EXPECT_TRUE(HasColumn(u"FISARSIV"_s, u"MASASTATU"_s));
    EXPECT_EQ(mAlters.size(), 1);
    // Unlike the tests above, the table is not rebuilt here: the second call meets the column that
    // the first one added.
    mAlters.clear();
    StartupSteps::AddBillColumns(Main());
    EXPECT_TRUE(mAlters.isEmpty());
}

TEST_P(StartupStepsTest, AnOlderDiscountTableGetsItsListColumns)
{
    MakeOldTable(u"INDTANIM"_s, u"INDID INT, INDORAN FLOAT, URUNGRUBU NVARCHAR(150)"_s);
    StartupSteps::AddBillColumns(Main());
    for (const QString& column : {u"URUNGRUBU2"_s, u"URUNKODLARI"_s, u"PAN"_s})
        EXPECT_TRUE(HasColumn(u"INDTANIM"_s, column)) << column.toStdString();
    // The board list takes a whole list of board types.
    Main().Exec(u"INSERT INTO INDTANIM (INDID, PAN) VALUES (1, ?)"_s, {QString(150, u'A')});
    // 150 characters must come back whole. PostgreSQL would refuse the row if the column were
    // shorter, while SQLite does not enforce a declared length.
    EXPECT_EQ(Main().Scalar(u"SELECT PAN FROM INDTANIM WHERE INDID = 1"_s).toString().size(), 150);
    mAlters.clear();
    StartupSteps::AddBillColumns(Main());
    EXPECT_TRUE(mAlters.isEmpty());
}

// An older site kept the day's and archived bills in a table of the view's name, and its
// archive lacks a column: the archive gets the column, the rows stay under another name,
// and the views list both tables' bills, once.
TEST_P(StartupStepsTest, AnOlderSiteGetsTheBillViewsOnceAndKeepsItsRows)
{
    // The views must go first, or the name TUMADS would be taken when the plain table is created.
    DropBillViews();
    Main().Exec(u"CREATE TABLE TUMADS (FISCOUNTER INT NOT NULL PRIMARY KEY, TOPLAM FLOAT)"_s);
    Main().Exec(u"INSERT INTO TUMADS (FISCOUNTER, TOPLAM) VALUES (70, 9.5)"_s);
    Main().ExecNative(u"ALTER TABLE FSSTRARV DROP COLUMN SERVIS"_s);
    // The column was dropped by a native statement, so the dialect's picture of the schema is
    // refreshed before the step asks which columns exist.
    Main().Dialect().RefreshSchema(Main());
    Main().Exec(u"INSERT INTO ADISYON (FISCOUNTER, MASANO) VALUES (1, '4')"_s);
    Main().Exec(u"INSERT INTO FISARSIV (FISCOUNTER, MASANO) VALUES (2, 'Z4')"_s);
    Main().Exec(u"INSERT INTO FSSTRARV (FISCOUNTER, ACIKLAMA) VALUES (2, 'Çay')"_s);

    StartupSteps::CreateBillViews(Main());
    EXPECT_TRUE(Dialogs().Errors().isEmpty()) << Dialogs().Texts().join(u'\n').toStdString();
    // Bill 1 comes from ADISYON and bill 2 from FISARSIV. Bill 70 of the old table would make it 3
    // if the view listed the renamed table as well.
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM TUMADS"_s), 2);
    // The archived line was inserted while SERVIS did not exist, so it has NULL in the column
    // added later.
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM TUMADSSTR WHERE SERVIS IS NULL"_s), 1);
    EXPECT_DOUBLE_EQ(Scalar(u"SELECT TOPLAM FROM TUMADS_ESKI WHERE FISCOUNTER = 70"_s).toDouble(), 9.5);
    EXPECT_TRUE(HasColumn(u"FSSTRARV"_s, u"SERVIS"_s));
    for (const QString& key : {u"TUMADS 1 Olusturuldu"_s, u"TUMADSSTR 1 Olusturuldu"_s})
        EXPECT_EQ(Flag(u"Guncelleme"_s, key), u"1"_s) << key.toStdString();

    // Behind its flags, the step asks the database nothing more.
    QStringList statements;
    // This replaces the hook of SetUp and records every statement, reads included. It refers to a
    // local list, and TearDown removes it before the base class does its own work.
    Main().OnWillExecute = [&statements](const QString& sql) { statements.append(sql); };
    StartupSteps::CreateBillViews(Main());
    EXPECT_TRUE(statements.isEmpty()) << statements.join(u'\n').toStdString();
}

// A counter table the check cannot read (its root page zeroed after a clean end) stops the
// step by the file's and the table's names, and the check keeps nothing: no view is made.
TEST_P(StartupStepsTest, AnUnreadableTableStopsTheViewsStepAndWritesNothing)
{
    if (Backend() == SqlBackend::Postgres)
        GTEST_SKIP() << "a server keeps its own files";
    DropBillViews();
    // SQLite counts pages from 1, so page n begins at byte (n - 1) * page size: page 5 of 4096
    // bytes begins at 16384. Both numbers have to be read while the file is still intact.
    const qint64 root = Scalar(u"SELECT rootpage FROM sqlite_master WHERE name = 'SAYACLAR'"_s).toLongLong();
    const qint64 pageSize = Scalar(u"PRAGMA page_size"_s).toLongLong();
    const QString file = Main().Descriptor()->file;
    Db().Close();
    Main().Close();
    // Closing the last connection normally writes the log back and removes it. A log left behind
    // could still supply the page that is about to be zeroed.
    ASSERT_FALSE(QFileInfo::exists(file + u"-wal"_s));
    ASSERT_TRUE(ZeroSqlitePage(file, root, pageSize));
    try {
        StartupSteps::CreateBillViews(Main());
        // Reached only when no exception was thrown, which would otherwise let the test pass
        // silently.
        ADD_FAILURE() << "the step went on";
    } catch (const EUnreadableDatabase& error) {
        EXPECT_EQ(error.Message(),
                  u"Veritabanı okunamadı: %1: SAYACLAR tablosu okunamadı. Yedekten geri yükleyin."_s.arg(file));
    }
    // The catalogue stays readable because sqlite_master has its root on page 1, not on the zeroed
    // page.
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM sqlite_master WHERE type = 'view'"_s), 0) << "no view was made";
}

TEST_P(StartupStepsTest, ProductsWithoutIncomeGroupAreCounted)
{
    AddProduct(1, u"Çay"_s, 10);
    AddProduct(2, u"Kahve"_s, 20);
    AddProduct(3, u"Su"_s, 5);
    Main().Exec(u"UPDATE STOK SET GGRUP = '' WHERE STOKID = 2"_s);
    Main().Exec(u"UPDATE STOK SET GGRUP = 'ICE' WHERE STOKID = 3"_s);
    Main().Exec(u"INSERT INTO STOK (STOKID, KODU, ADI, TURU) VALUES (4, 'H1', 'Un', 'Hammadde')"_s);
    // Products 1 and 2 count: one was given no group here, the other has an empty one. Product 3
    // has a group, and card 4 lacks one but is a raw material (Hammadde), so it is left out.
    EXPECT_EQ(StartupSteps::ProductsWithoutIncomeGroup(Main()), 2);
}

TEST_P(StartupStepsTest, OldRecipesAndOptionsAreLinkedToTheirProductsOnce)
{
    // An older site: recipe rows and options know their products by code only.
    Main().Exec(u"CREATE TABLE RECETE (RECETEID INT, URUNKODU NVARCHAR(18), STOKKODU NVARCHAR(25), ORAN FLOAT)"_s);
    Main().Exec(u"CREATE TABLE OZELLIK (OZELLIKID INT, KODU NVARCHAR(30), ADI NVARCHAR(30), FIYATI FLOAT)"_s);
    Main().Exec(u"INSERT INTO STOK (STOKID, KODU, ADI) VALUES (1, '0101', 'Köfte'), (2, 'KIYMA', 'Kıyma'), "
                u"(3, '0101', 'Köfte eski')"_s);
    Main().Exec(u"INSERT INTO RECETE (RECETEID, URUNKODU, STOKKODU, ORAN) VALUES (1, '0101', 'KIYMA', 0.15), "
                u"(2, 'YOK', 'KIYMA', 1)"_s);
    Main().Exec(u"INSERT INTO OZELLIK (OZELLIKID, KODU, ADI) VALUES (1, '0101', 'Acılı')"_s);

    // The recipe's two codes are looked up separately: 0101 becomes URUNID 1 and KIYMA becomes
    // STOKID 2. The code YOK matches no card and has to stay NULL.
    StartupSteps::LinkProductDetailsById(Main());
    EXPECT_EQ(Flag(u"Guncelleme"_s, u"RECETE ve OZELLIK Id Alanlari Dolduruldu"_s), u"1"_s);
    // One code held twice: the first card written keeps it.
    EXPECT_EQ(Scalar(u"SELECT URUNID FROM RECETE WHERE RECETEID = 1"_s).toInt(), 1);
    EXPECT_EQ(Scalar(u"SELECT STOKID FROM RECETE WHERE RECETEID = 1"_s).toInt(), 2);
    EXPECT_TRUE(Scalar(u"SELECT URUNID FROM RECETE WHERE RECETEID = 2"_s).isNull());
    EXPECT_EQ(Scalar(u"SELECT STOKID FROM OZELLIK WHERE OZELLIKID = 1"_s).toInt(), 1);

    // Rows written later with their ids are never changed by the step.
    Main().Exec(u"INSERT INTO RECETE (RECETEID, URUNKODU, STOKKODU, ORAN, URUNID, STOKID) "
                u"VALUES (3, '0101', 'KIYMA', 1, 3, 2)"_s);
    // This option has a code that could be linked but no id, so it would reveal a second run of
    // the step by getting one.
    Main().Exec(u"INSERT INTO OZELLIK (OZELLIKID, KODU, ADI) VALUES (2, '0101', 'Sade')"_s);
    mAlters.clear();
    StartupSteps::LinkProductDetailsById(Main());
    EXPECT_TRUE(mAlters.isEmpty());
    EXPECT_EQ(Scalar(u"SELECT URUNID FROM RECETE WHERE RECETEID = 3"_s).toInt(), 3);
    EXPECT_TRUE(Scalar(u"SELECT STOKID FROM OZELLIK WHERE OZELLIKID = 2"_s).isNull()) << "the step is done";
}

TEST_P(StartupStepsTest, ASiteWithoutRecipesOrOptionsIsLinkedWithoutChanges)
{
    // Neither RECETE nor OZELLIK was created in this test. The step has to take that as nothing to
    // do and still set its flag.
    StartupSteps::LinkProductDetailsById(Main());
    EXPECT_TRUE(mAlters.isEmpty()) << mAlters.join(u" | "_s).toStdString();
    EXPECT_EQ(Flag(u"Guncelleme"_s, u"RECETE ve OZELLIK Id Alanlari Dolduruldu"_s), u"1"_s);
}

// TEST_P bodies run only once they are instantiated with parameters; Backend() then tells a test
// which database it has.
KAVIX_BOTH_BACKENDS(StartupStepsTest);

} // namespace

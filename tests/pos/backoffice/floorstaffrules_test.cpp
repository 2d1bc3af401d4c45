/*
 * Drives the lists of the halls-and-waiters window the way a user does, by appending, editing,
 * posting and deleting rows, then checks the message shown, the rows left in the database and the
 * audit entry. Tables follow the current hall and rights the current group, so a test first moves
 * the master list to the row it needs. Rows written straight to the connection go past the lists,
 * which are then refreshed before the test looks for them. A refused post leaves the row pending,
 * so the test either corrects and posts it again or cancels it.
 */
#include "backofficefixture.h"
#include "eabort.h"
#include "floorstaffrules.h"
#include "operationrights.h"
#include "posdataset.h"
#include "tdatasource.h"
#include "tfield.h"
#include "waiterpasswords.h"

#include <QSqlQuery>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The five lists of the halls-and-waiters window on the main connection, bound as the
// window binds them, with the hall "01" and the group "Servis" written beforehand.
class FloorStaffRules : public BackOfficeTest
{
protected:
    // Builds the lists in dependency order: a master list comes first, then the data source over
    // it, then the detail list that is bound to that source.
    void SetUp() override
    {
        BackOfficeTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so without
        // this check the lists would be built on a connection that may not be there.
        if (IsSkipped() || HasFatalFailure())
            return;
        Hall(u"01"_s, u"Restoran"_s);
        // The key of the group is kept because waiters, rights and audit entries refer to it by
        // number, not by name.
        mServis = WaiterGroup(u"Servis"_s);
        halls = std::make_unique<TPosDataSet>(&Main());
        tables = std::make_unique<TPosDataSet>(&Main());
        groups = std::make_unique<TPosDataSet>(&Main());
        rights = std::make_unique<TPosDataSet>(&Main());
        waiters = std::make_unique<TPosDataSet>(&Main());
        BindHalls(*halls);
        hallSource = std::make_unique<TDataSource>(halls.get());
        BindTables(*tables, hallSource.get());
        BindWaiterGroups(*groups);
        groupSource = std::make_unique<TDataSource>(groups.get());
        BindRights(*rights, groupSource.get());
        // Waiters are bound to the groups data set itself, not to a data source: they are not
        // filtered by the current group, they only show its name in GRUPADI.
        BindWaiters(*waiters, groups.get());
        // Masters are opened before their details, so that tables and rights already have a
        // current hall or group to follow.
        halls->Open();
        tables->Open();
        groups->Open();
        rights->Open();
        waiters->Open();
    }

    // Releases the details and sources before the lists they point to, and all of them before the
    // base closes down. After an early return from SetUp the pointers are null and the resets do
    // nothing.
    void TearDown() override
    {
        waiters.reset();
        rights.reset();
        groupSource.reset();
        groups.reset();
        tables.reset();
        hallSource.reset();
        halls.reset();
        BackOfficeTest::TearDown();
    }

    // Runs `write`, which must be refused; returns the message shown.
    QString Refusal(const std::function<void()>& write)
    {
        // Remembers how many messages there were, so that a refusal without a message gives an
        // empty string here and not the text of an earlier refusal.
        const qsizetype before = Dialogs().Errors().size();
        EXPECT_THROW(write(), EAbort);
        const QStringList errors = Dialogs().Errors();
        return errors.size() > before ? errors.last() : QString();
    }

    // Changes the pending row only, so it is called between Append or Edit and Post.
    void Set(TDataSet& set, const QString& field, const QVariant& value)
    {
        set.FieldByName(field).SetValue(value);
    }

    // Enters a table by its number alone. The hall comes from the current row of halls, so the
    // caller must have placed that list first.
    void AddTable(const QString& no)
    {
        tables->Append();
        Set(*tables, u"MASANO"_s, no);
        tables->Post();
    }

    // Enters a waiter through the list, so the checks and the audit entry apply as for a typed
    // row. Without a group, GGRUPID is left unset.
    void AddWaiter(const QString& code, const QString& name, const QVariant& group = {})
    {
        waiters->Append();
        Set(*waiters, u"GKODU"_s, code);
        Set(*waiters, u"GADI"_s, name);
        if (!group.isNull())
            Set(*waiters, u"GGRUPID"_s, group);
        waiters->Post();
    }

    // Moves the current row as well as finding it; on halls or groups this also changes what
    // tables or rights show. A false result would leave the test on the wrong row, hence the
    // ASSERT_TRUE around the calls.
    bool Locate(TDataSet& set, const QString& field, const QVariant& value)
    {
        return set.Locate(field, value, {});
    }

    // Returns the first value of the result as a number, so it also reads a plain column, as the
    // test of the covers does with KISIS.
    int Rows(const QString& sql, const QVariantList& params = {}) { return Count(sql, params); }

    int mServis = 0;
    std::unique_ptr<TPosDataSet> halls, tables, groups, rights, waiters;
    std::unique_ptr<TDataSource> hallSource, groupSource;
};

TEST_P(FloorStaffRules, ANewHallIsAnOutletInUseAndItsTablesAreEnteredBelowIt)
{
    halls->Append();
    // The defaults are already in the pending row before Post, where the user would see them.
    EXPECT_EQ(halls->FieldByName(u"TUR"_s).AsString(), u"B"_s);
    EXPECT_TRUE(halls->FieldByName(u"YI"_s).AsBoolean());
    Set(*halls, u"KODU"_s, u"05"_s);
    Set(*halls, u"ADI"_s, u"Teras"_s);
    halls->Post();
    // Read back by SQL and not from the list, to prove what was stored. ISLEMTURU was never set by
    // the test, so the 1 comes from the write itself.
    QSqlQuery row = Main().Exec(u"SELECT TUR, YI, ISLEMTURU FROM DEPART WHERE KODU = '05'"_s);
    ASSERT_TRUE(Main().Next(row));
    EXPECT_EQ(row.value(0).toString(), u"B"_s);
    EXPECT_EQ(row.value(1).toInt(), 1);
    EXPECT_EQ(row.value(2).toInt(), 1);

    // The hall just posted is still the current row, so both tables are stored under "05" without
    // the test naming it.
    AddTable(u"1"_s);
    AddTable(u"2"_s);
    EXPECT_EQ(tables->RecordCount(), 2);
    QSqlQuery table = Main().Exec(u"SELECT DEPART, KISIS FROM MASALAR WHERE MASANO = '2'"_s);
    ASSERT_TRUE(Main().Next(table));
    EXPECT_EQ(table.value(0).toString(), u"05"_s);
    // The test gave no covers; 4 is the default for a new table.
    EXPECT_EQ(table.value(1).toInt(), 4);

    // The other hall's tables are not shown under this one.
    ASSERT_TRUE(Locate(*halls, u"KODU"_s, u"01"_s));
    EXPECT_EQ(tables->RecordCount(), 0);
}

// One thing that stands in the way of deleting hall "02". The message is the one for the delete;
// the rename gives the same text in all cases.
struct HallDeleteCase
{
    const char* name;
    bool table;
    const char* billTable; // the bill's table; nullptr: no bill
    const char16_t* message;
};

// Checks that a delete and a rename are both refused while the hall is in use, for one kind of use
// at a time.
TEST_P(FloorStaffRules, AHallWithTablesOrBillsIsNeitherDeletedNorRenamed)
{
    const HallDeleteCase cases[] = {
        {"tables", true, nullptr, u"02 Kodlu Salona Ait Masalar Bulunmaktadır; Salonu Silemezsiniz"},
        {"open bill", false, "7", u"02 Kodlu Salonda Adisyon Var; Salonu Silemezsiniz"},
        {"closed bill before its Z", false, "Z7", u"02 Kodlu Salonda Adisyon Var; Salonu Silemezsiniz"},
    };
    for (const HallDeleteCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous round left, directly on the connection because the list would
        // refuse. Otherwise the table of the first case would still block the hall in the second
        // and hide whether a bill alone is enough.
        Main().Exec(u"DELETE FROM MASALAR"_s);
        Main().Exec(u"DELETE FROM ADISYON"_s);
        Main().Exec(u"DELETE FROM DEPART WHERE KODU = '02'"_s);
        Hall(u"02"_s, u"Bar"_s);
        if (c.table)
            Table(u"02"_s, u"1"_s);
        // A bill at "Z7" is closed but blocks the hall just like the open one at "7"; for a waiter
        // only the open bill counts, as a later test shows.
        if (c.billTable)
            OpenBill(u"02"_s, QString::fromLatin1(c.billTable));
        halls->Refresh();
        ASSERT_TRUE(Locate(*halls, u"KODU"_s, u"02"_s));
        EXPECT_EQ(Refusal([&] { halls->Delete(); }), QString::fromUtf16(c.message));
        EXPECT_EQ(Rows(u"SELECT COUNT(*) FROM DEPART WHERE KODU = '02'"_s), 1);
        // Finds the hall again after the refused delete, so that the rename surely starts from
        // "02".
        ASSERT_TRUE(Locate(*halls, u"KODU"_s, u"02"_s));
        halls->Edit();
        Set(*halls, u"KODU"_s, u"2"_s);
        EXPECT_EQ(Refusal([&] { halls->Post(); }),
                  u"02 Kodlu Salonun Masaları veya Adisyonları Var; Kodu Değiştirilemez"_s);
        // The refused post leaves the edit pending; it is dropped here so that the next round can
        // refresh the list.
        halls->Cancel();
        EXPECT_EQ(Rows(u"SELECT COUNT(*) FROM DEPART WHERE KODU = '2'"_s), 0);
    }
    // A hall a waiter may work in keeps its code as well.
    Main().Exec(u"DELETE FROM MASALAR"_s);
    Main().Exec(u"DELETE FROM ADISYON"_s);
    // The halls of a waiter are one text with commas. "02" stands second and after a blank, so the
    // check has to look at trimmed list items and not at the whole field.
    Main().Exec(u"INSERT INTO GARSON (GKODU, GADI, DEPKODU) VALUES ('09', 'Nur', '01, 02')"_s);
    halls->Refresh();
    ASSERT_TRUE(Locate(*halls, u"KODU"_s, u"02"_s));
    halls->Edit();
    Set(*halls, u"KODU"_s, u"2"_s);
    EXPECT_EQ(Refusal([&] { halls->Post(); }),
              u"02 Kodlu Salonun Masaları veya Adisyonları Var; Kodu Değiştirilemez"_s);
    halls->Cancel();
    // Nothing uses it: deleted.
    Main().Exec(u"DELETE FROM GARSON"_s);
    halls->Delete();
    EXPECT_EQ(Rows(u"SELECT COUNT(*) FROM DEPART WHERE KODU = '02'"_s), 0);
}

// Prices and sale lists hold the hall's code as well, so they block a new code. A delete is
// different: it is allowed and takes the prices along.
TEST_P(FloorStaffRules, AHallWhosePricesOrProductsUseItsCodeKeepsItAndADeletedOneTakesItsPrices)
{
    struct Case
    {
        const char* name;
        const char16_t* sql; // a row that uses the hall "02"
    } cases[] = {
        {"department price", u"INSERT INTO UFIYAT (DEPART, STOKID, FIYAT) VALUES ('02', 1, 150)"},
        {"happy-hour price", u"INSERT INTO HHOUR (DEPART, STOKID, HFIYAT) VALUES ('02', 1, 90)"},
        {"product sale list", u"UPDATE STOK SET SDEPART = '01, 02' WHERE STOKID = 1"},
    };
    // The product must exist first, because the sale list case is an UPDATE of this row and would
    // otherwise change nothing.
    Card(1, u"01"_s, u"0101"_s, u"Çay"_s, 100);
    Hall(u"02"_s, u"Bar"_s);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Leaves exactly one use of "02" in each round, so a refusal can only come from the table
        // or column named by the case.
        Main().Exec(u"DELETE FROM UFIYAT"_s);
        Main().Exec(u"DELETE FROM HHOUR"_s);
        Main().Exec(u"UPDATE STOK SET SDEPART = NULL"_s);
        Main().Exec(QString::fromUtf16(c.sql));
        halls->Refresh();
        ASSERT_TRUE(Locate(*halls, u"KODU"_s, u"02"_s));
        halls->Edit();
        // "05" is free, so the refusal cannot be about a code already taken.
        Set(*halls, u"KODU"_s, u"05"_s);
        EXPECT_EQ(Refusal([&] { halls->Post(); }),
                  u"02 Kodlu Salonun Fiyatları veya Ürünleri Var; Kodu Değiştirilemez"_s);
        halls->Cancel();
        EXPECT_EQ(Rows(u"SELECT COUNT(*) FROM DEPART WHERE KODU = '02'"_s), 1);
    }
    // A list item that only starts with the code is another hall's.
    Main().Exec(u"DELETE FROM HHOUR"_s);
    // Both price tables are empty by now, so only this list could block the rename. It splits into
    // "020" and "1"; neither equals "02", although the text starts with it.
    Main().Exec(u"UPDATE STOK SET SDEPART = '020,1'"_s);
    halls->Refresh();
    ASSERT_TRUE(Locate(*halls, u"KODU"_s, u"02"_s));
    halls->Edit();
    Set(*halls, u"KODU"_s, u"05"_s);
    halls->Post();
    EXPECT_EQ(Rows(u"SELECT COUNT(*) FROM DEPART WHERE KODU = '05'"_s), 1);

    // A deleted hall's prices go with it; the other halls' stay.
    Main().Exec(u"INSERT INTO UFIYAT (DEPART, STOKID, FIYAT) VALUES ('05', 1, 150)"_s);
    Main().Exec(u"INSERT INTO UFIYAT (DEPART, STOKID, FIYAT) VALUES ('01', 1, 120)"_s);
    Main().Exec(u"INSERT INTO HHOUR (DEPART, STOKID, HFIYAT) VALUES ('05', 1, 90)"_s);
    ASSERT_TRUE(Locate(*halls, u"KODU"_s, u"05"_s));
    // The price rows that would have refused a rename do not refuse the delete. Those of "05" go,
    // and the price in "01" shows that the delete is limited to the one hall.
    halls->Delete();
    EXPECT_EQ(Rows(u"SELECT COUNT(*) FROM DEPART WHERE KODU = '05'"_s), 0);
    EXPECT_EQ(Rows(u"SELECT COUNT(*) FROM UFIYAT WHERE DEPART = '05'"_s), 0);
    EXPECT_EQ(Rows(u"SELECT COUNT(*) FROM HHOUR WHERE DEPART = '05'"_s), 0);
    EXPECT_EQ(Rows(u"SELECT COUNT(*) FROM UFIYAT WHERE DEPART = '01'"_s), 1);
}

// Plays two terminals against each other: rows begun here point to a hall and a group that the
// other connection deletes before they are posted.
TEST_P(FloorStaffRules, ARowIsNotWrittenUnderAHallOrGroupAnotherTerminalDeleted)
{
    Hall(u"02"_s, u"Bar"_s);
    // The group has no waiters, otherwise the other terminal's delete would itself be refused.
    const int bos = WaiterGroup(u"Boş"_s);
    AddWaiter(u"05"_s, u"Ali"_s);
    halls->Refresh();
    groups->Refresh();
    waiters->Refresh();

    // The other terminal deletes the hall and the group through its own lists.
    std::unique_ptr<TSorvanaDB> other = SecondConnection();
    // Declared after the connection, so these lists are destroyed before it.
    TPosDataSet otherHalls(other.get());
    TPosDataSet otherGroups(other.get());
    BindHalls(otherHalls);
    BindWaiterGroups(otherGroups);
    otherHalls.Open();
    otherGroups.Open();
    ASSERT_TRUE(otherHalls.Locate(u"KODU"_s, u"02"_s, {}));
    ASSERT_TRUE(otherGroups.Locate(u"GGRUPID"_s, bos, {}));

    // This terminal has begun a table in the hall, a waiter in the group and a move of
    // another waiter into it.
    ASSERT_TRUE(Locate(*halls, u"KODU"_s, u"02"_s));
    tables->Append();
    Set(*tables, u"MASANO"_s, u"1"_s);
    // A second waiter list, since one list holds one pending row at a time and `waiters` is needed
    // for the move of waiter "05".
    TPosDataSet newWaiter(&Main());
    BindWaiters(newWaiter, nullptr);
    newWaiter.Open();
    newWaiter.Append();
    Set(newWaiter, u"GKODU"_s, u"06"_s);
    Set(newWaiter, u"GADI"_s, u"Can"_s);
    Set(newWaiter, u"GGRUPID"_s, bos);
    ASSERT_TRUE(Locate(*waiters, u"GKODU"_s, u"05"_s));
    waiters->Edit();
    Set(*waiters, u"GGRUPID"_s, bos);

    // The explicit transaction keeps both deletes uncommitted, which opens the gap in which this
    // terminal tries to post.
    other->BeginTrans();
    otherHalls.Delete();
    otherGroups.Delete();
    // Only this backend is tried during the open transaction. The short wait turns what would be
    // an endless block in a single-threaded test into an error, and the value 0 afterwards
    // switches the limit off again.
    if (Backend() == SqlBackend::Postgres) {
        // Until the deletes commit, each post waits on the lock they hold (here until its
        // lock wait runs out).
        Main().ExecNative(u"SET lock_timeout = '200ms'"_s);
        EXPECT_ANY_THROW(tables->Post());
        EXPECT_ANY_THROW(newWaiter.Post());
        EXPECT_ANY_THROW(waiters->Post());
        Main().ExecNative(u"SET lock_timeout = 0"_s);
    }
    other->CommitTrans();

    // The same pending rows are posted again after the commit. The parent is now gone for good, so
    // the user gets a readable refusal instead of a lock error.
    EXPECT_EQ(Refusal([&] { tables->Post(); }), u"02 kodlu salon bulunamadı."_s);
    EXPECT_EQ(Refusal([&] { newWaiter.Post(); }), u"Garson grubu bulunamadı."_s);
    EXPECT_EQ(Refusal([&] { waiters->Post(); }), u"Garson grubu bulunamadı."_s);
    // No row may be left behind that points to the deleted hall or group, neither a new one nor
    // the moved waiter.
    EXPECT_EQ(Rows(u"SELECT COUNT(*) FROM MASALAR"_s), 0);
    EXPECT_EQ(Rows(u"SELECT COUNT(*) FROM GARSON WHERE GGRUPID = ?"_s, {bos}), 0);
    EXPECT_EQ(Rows(u"SELECT COUNT(*) FROM GARSON WHERE GKODU = '06'"_s), 0);
    newWaiter.Cancel();
    waiters->Cancel();
    tables->Cancel();
}

// Takes one pending row through both refusals and then to success, without typing it anew in
// between.
TEST_P(FloorStaffRules, AHallCodeIsRequiredAndUnique)
{
    halls->Append();
    EXPECT_EQ(Refusal([&] { halls->Post(); }), u"Departman Kodu Doldurulmalı"_s);
    Set(*halls, u"KODU"_s, u"01"_s);
    EXPECT_EQ(Refusal([&] { halls->Post(); }), u"01 kodlu departman zaten var."_s);
    // The row stays as typed: corrected and posted again.
    EXPECT_EQ(halls->State(), dsInsert);
    Set(*halls, u"KODU"_s, u"06"_s);
    halls->Post();
    // A hall nothing uses is renamed.
    halls->Edit();
    Set(*halls, u"KODU"_s, u"07"_s);
    halls->Post();
    // Counting both codes together tells a rename from an insert: a second row would make it 2.
    EXPECT_EQ(Rows(u"SELECT COUNT(*) FROM DEPART WHERE KODU IN ('06', '07')"_s), 1);
}

// The first table "5" is there for the duplicate case. The other cases show that the letter is
// refused in both cases, "Z7" and "z1", and that a number of blanks counts as empty.
TEST_P(FloorStaffRules, TableNumbersAreRequiredUniqueInTheHallAndNeverStartWithZ)
{
    ASSERT_TRUE(Locate(*halls, u"KODU"_s, u"01"_s));
    AddTable(u"5"_s);
    const struct
    {
        const char16_t* number;
        const char16_t* message;
    } cases[] = {
        {u"Z7", u"Masa numarası Z ile başlayamaz."},  {u"z1", u"Masa numarası Z ile başlayamaz."},
        {u"", u"Masa numarası boş olamaz."},          {u"  ", u"Masa numarası boş olamaz."},
        {u"5", u"5 Nolu Masa Bu Salonda Zaten Var."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.number).toStdString());
        tables->Append();
        Set(*tables, u"MASANO"_s, QString::fromUtf16(c.number));
        EXPECT_EQ(Refusal([&] { tables->Post(); }), QString::fromUtf16(c.message));
        // Drops the refused row, so each case starts with its own Append.
        tables->Cancel();
    }
    EXPECT_EQ(Rows(u"SELECT COUNT(*) FROM MASALAR"_s), 1);
    // The same number in another hall is another table.
    Hall(u"02"_s, u"Bar"_s);
    halls->Refresh();
    ASSERT_TRUE(Locate(*halls, u"KODU"_s, u"02"_s));
    AddTable(u"5"_s);
    // One "5" in hall "01" and one in "02": the number is unique together with the hall, not by
    // itself.
    EXPECT_EQ(Rows(u"SELECT COUNT(*) FROM MASALAR WHERE MASANO = '5'"_s), 2);
}

// An open bill is tied to its table by number, so the number is held while the bill is there and
// other fields stay free.
TEST_P(FloorStaffRules, ATableWithABillIsNeitherDeletedNorRenumbered)
{
    ASSERT_TRUE(Locate(*halls, u"KODU"_s, u"01"_s));
    AddTable(u"3"_s);
    OpenBill(u"01"_s, u"3"_s);
    EXPECT_EQ(Refusal([&] { tables->Delete(); }), u"3 Nolu Masada Açık Adisyon Var; Masayı Silemezsiniz"_s);
    tables->Edit();
    Set(*tables, u"MASANO"_s, u"4"_s);
    EXPECT_EQ(Refusal([&] { tables->Post(); }),
              u"3 Nolu Masada Açık Adisyon Var; Masayı Değiştiremezsiniz"_s);
    tables->Cancel();
    // The covers change freely.
    tables->Edit();
    Set(*tables, u"KISIS"_s, 6);
    tables->Post();
    // The query gives the covers themselves, so 6 is the stored value and not a number of rows.
    EXPECT_EQ(Rows(u"SELECT KISIS FROM MASALAR WHERE MASANO = '3'"_s), 6);
    // With the bill gone nothing else changes, so the delete that follows proves the bill was the
    // only obstacle.
    Main().Exec(u"DELETE FROM ADISYON"_s);
    tables->Delete();
    EXPECT_EQ(Rows(u"SELECT COUNT(*) FROM MASALAR"_s), 0);
}

TEST_P(FloorStaffRules, AGroupWithWaitersIsKeptAnEmptyOneGoesWithItsRights)
{
    AddWaiter(u"01"_s, u"Ali"_s, mServis);
    const int bos = WaiterGroup(u"Boş"_s);
    // Gives the empty group a right, so that the delete has something to take along.
    Right(bos, u"SIPARIS"_s, true);
    groups->Refresh();
    ASSERT_TRUE(Locate(*groups, u"GRUPADI"_s, u"Servis"_s));
    EXPECT_EQ(Refusal([&] { groups->Delete(); }),
              u"Servis Grubuna Ait Garsonlar Bulunmaktadır; Grubu Silemezsiniz"_s);
    EXPECT_EQ(Rows(u"SELECT COUNT(*) FROM GARSONGRUP WHERE GGRUPID = ?"_s, {mServis}), 1);

    ASSERT_TRUE(Locate(*groups, u"GRUPADI"_s, u"Boş"_s));
    groups->Delete();
    EXPECT_EQ(Rows(u"SELECT COUNT(*) FROM GARSONGRUP WHERE GGRUPID = ?"_s, {bos}), 0);
    EXPECT_EQ(Rows(u"SELECT COUNT(*) FROM GARSONGRUPYETKI WHERE GGRUPID = ?"_s, {bos}), 0);
    // An audit entry is compared as action, key of the row and text; for a deleted group the text
    // is its name.
    EXPECT_EQ(AuditRows(u"GARSONGRUP"_s).last(),
              (BackOfficeAuditRow{u"GRUPSIL"_s, QString::number(bos), u"Boş"_s}));

    groups->Append();
    EXPECT_EQ(Refusal([&] { groups->Post(); }), u"Grup Adı Doldurulmalı"_s);
    Set(*groups, u"GRUPADI"_s, u"Mutfak"_s);
    groups->Post();
    // Reads the key the database gave the new group, which the audit entries must carry.
    const int mutfak = Count(u"SELECT GGRUPID FROM GARSONGRUP WHERE GRUPADI = 'Mutfak'"_s);
    EXPECT_EQ(AuditRows(u"GARSONGRUP"_s).last(),
              (BackOfficeAuditRow{u"GRUPEKLE"_s, QString::number(mutfak), u"Mutfak"_s}));
    groups->Edit();
    Set(*groups, u"GRUPADI"_s, u"Bar"_s);
    groups->Post();
    // A change is logged by field with the old and new value, and still under the same key.
    EXPECT_EQ(AuditRows(u"GARSONGRUP"_s).last(),
              (BackOfficeAuditRow{u"GRUPDEGISTIR"_s, QString::number(mutfak), u"GRUPADI: Mutfak→Bar"_s}));
}

// Fills a group with every known right it lacks, where the names come from the catalogue and from
// rows of other groups.
TEST_P(FloorStaffRules, AllRightsGiveTheCatalogueAndTheNamesInUseOnceEachRefused)
{
    const int bar = WaiterGroup(u"Bar"_s);
    // "CEK KAPAT" is in the catalogue already and "MASA TASI" is not, so these two rows add just
    // one name to the expected list.
    Right(bar, u"CEK KAPAT"_s, true);
    Right(bar, u"MASA TASI"_s, true);
    const int fresh = WaiterGroup(u"Yeni"_s);
    Right(fresh, u"SIPARIS"_s, true);

    QStringList expected;
    for (QStringView name : KnownOperationNames())
        expected.append(name.toString());
    expected.append(u"MASA TASI"_s);
    // Sorted because the rows are read in the order of ISLEMADI and the two lists are compared
    // place by place.
    expected.sort();

    const int added = AddAllRights(Main(), fresh);
    // The group already had "SIPARIS". With a catalogue of 20 names, 21 are expected in the end
    // and 20 are added.
    EXPECT_EQ(added, expected.size() - 1);
    QStringList names;
    QSqlQuery query = Main().Exec(
        u"SELECT ISLEMADI, YETKIVAR FROM GARSONGRUPYETKI WHERE GGRUPID = ? ORDER BY ISLEMADI"_s, {fresh});
    while (Main().Next(query)) {
        names.append(query.value(0).toString());
        // The group's own row keeps its value; every new one is refused.
        EXPECT_EQ(query.value(1).toInt(), query.value(0).toString() == u"SIPARIS"_s ? 1 : 0)
            << query.value(0).toString().toStdString();
    }
    EXPECT_EQ(names, expected);
    EXPECT_EQ(AuditRows(u"GARSONGRUPYETKI"_s).last(),
              (BackOfficeAuditRow{u"YETKIAKTAR"_s, QString::number(fresh),
                                  u"Yeni: %1 yetki eklendi"_s.arg(expected.size() - 1)}));
    // A second run finds nothing to add and doubles no row.
    EXPECT_EQ(AddAllRights(Main(), fresh), 0);
    EXPECT_EQ(Rows(u"SELECT COUNT(*) FROM GARSONGRUPYETKI WHERE GGRUPID = ?"_s, {fresh}), expected.size());
    // The other groups are left as they were.
    EXPECT_EQ(Rows(u"SELECT COUNT(*) FROM GARSONGRUPYETKI WHERE GGRUPID = ?"_s, {bar}), 2);
}

TEST_P(FloorStaffRules, EveryMenuRightIsInTheCatalogue)
{
    QStringList names;
    for (QStringView name : KnownOperationNames())
        names.append(name.toString());
    EXPECT_TRUE(names.contains(kRightUrunKart.toString()));
    EXPECT_TRUE(names.contains(kRightSalonMasa.toString()));
    EXPECT_TRUE(names.contains(u"ANA MENU"_s));
    // removeDuplicates returns how many names it took out, so 0 means that each stands once.
    EXPECT_EQ(names.removeDuplicates(), 0);
    // A name that changed under OperationNameKey would be stored in one form and looked up in
    // another, and a granted right would not be found.
    for (const QString& name : names)
        EXPECT_EQ(OperationNameKey(name), name) << "stored as the checks look it up";
    EXPECT_TRUE(OperationNameChoices(Main()).contains(u"CEK KAPAT"_s));
}

// Follows one right from refused to granted and checks the result by GroupHasRight, the question
// the program asks.
TEST_P(FloorStaffRules, AGrantedRightIsAuditedAndPassesTheCheck)
{
    AddAllRights(Main(), mServis);
    // AddAllRights wrote past the list, so the rows appear in it only after a refresh.
    rights->Refresh();
    ASSERT_TRUE(Locate(*groups, u"GGRUPID"_s, mServis));
    ASSERT_TRUE(Locate(*rights, u"ISLEMADI"_s, u"CEK KAPAT"_s));
    // The row exists with the value 0 here: the value decides, not the presence of the row.
    EXPECT_FALSE(GroupHasRight(Main(), mServis, u"CEK KAPAT"_s));
    rights->Edit();
    Set(*rights, u"YETKIVAR"_s, 1);
    rights->Post();
    EXPECT_TRUE(GroupHasRight(Main(), mServis, u"CEK KAPAT"_s));
    EXPECT_EQ(AuditRows(u"GARSONGRUPYETKI"_s).last(),
              (BackOfficeAuditRow{u"YETKIDEGISTIR"_s, QString::number(mServis), u"Servis: CEK KAPAT 0→1"_s}));

    // A name typed freely is stored as the checks look it up, and once per group.
    rights->Append();
    // Trimmed, in capitals and with Ç as C this becomes "CEK KAPAT", which the group has. The
    // message shows the converted name, not the typed one.
    Set(*rights, u"ISLEMADI"_s, u" Çek kapat "_s);
    EXPECT_EQ(Refusal([&] { rights->Post(); }), u"CEK KAPAT yetkisi bu grupta zaten var."_s);
    // The refused row is still pending and only its name is replaced. "masa taşı" becomes "MASA
    // TASI", with ş as S and ı as I.
    Set(*rights, u"ISLEMADI"_s, u"masa taşı"_s);
    rights->Post();
    EXPECT_EQ(Rows(u"SELECT COUNT(*) FROM GARSONGRUPYETKI WHERE GGRUPID = ? AND ISLEMADI = 'MASA TASI'"_s,
                   {mServis}),
              1);
    // The 0 at the end is the value of the right: it was not set, so a new right starts refused.
    EXPECT_EQ(AuditRows(u"GARSONGRUPYETKI"_s).last(),
              (BackOfficeAuditRow{u"YETKIEKLE"_s, QString::number(mServis), u"Servis: MASA TASI 0"_s}));
    rights->Delete();
    EXPECT_EQ(AuditRows(u"GARSONGRUPYETKI"_s).last(),
              (BackOfficeAuditRow{u"YETKISIL"_s, QString::number(mServis), u"Servis: MASA TASI"_s}));
}

// Takes one waiter through entry, change, refused removal and removal, and checks the last audit
// entry after each accepted step.
TEST_P(FloorStaffRules, WaiterChangesAreCheckedAndAudited)
{
    waiters->Append();
    // The code is asked for before the name, so the empty row gives one message at a time.
    EXPECT_EQ(Refusal([&] { waiters->Post(); }), u"Garson Kodu Doldurulmalı"_s);
    Set(*waiters, u"GKODU"_s, u"07"_s);
    EXPECT_EQ(Refusal([&] { waiters->Post(); }), u"Garson Adı Doldurulmalı"_s);
    Set(*waiters, u"GADI"_s, u"Cem"_s);
    // Stored as "01,02": the text is split at the commas, each part is trimmed and the blank one
    // is dropped.
    Set(*waiters, u"DEPKODU"_s, u" 01, ,02 "_s);
    Set(*waiters, u"GYETKI"_s, u"9"_s);
    Set(*waiters, u"GGRUPID"_s, mServis);
    waiters->Post();
    const int cem = Count(u"SELECT ID FROM GARSON WHERE GKODU = '07'"_s);
    EXPECT_EQ(Scalar(u"SELECT DEPKODU FROM GARSON WHERE ID = ?"_s, {cem}).toString(), u"01,02"_s);
    EXPECT_EQ(waiters->FieldByName(u"GRUPADI"_s).AsString(), u"Servis"_s);
    // The entry for a new waiter lists the filled fields as they were stored, so DEPKODU appears
    // in its cleaned form.
    EXPECT_EQ(
        AuditRows(u"GARSON"_s).last(),
        (BackOfficeAuditRow{u"GARSONEKLE"_s, QString::number(cem),
                            u"GKODU: 07, GADI: Cem, DEPKODU: 01,02, GYETKI: 9, GGRUPID: %1"_s.arg(mServis)}));

    AddWaiter(u"08"_s, u"Nur"_s);
    waiters->Append();
    Set(*waiters, u"GKODU"_s, u"07"_s);
    Set(*waiters, u"GADI"_s, u"Can"_s);
    EXPECT_EQ(Refusal([&] { waiters->Post(); }), u"07 kodlu garson zaten var."_s);
    waiters->Cancel();

    ASSERT_TRUE(Locate(*waiters, u"GKODU"_s, u"07"_s));
    waiters->Edit();
    Set(*waiters, u"GADI"_s, u"Cem Bey"_s);
    waiters->Post();
    // The text names the waiter with the new name first, then the changed field with old and new
    // value.
    EXPECT_EQ(AuditRows(u"GARSON"_s).last(), (BackOfficeAuditRow{u"GARSONDEGISTIR"_s, QString::number(cem),
                                                                 u"07 Cem Bey: GADI: Cem→Cem Bey"_s}));

    // An open bill keeps the waiter and his code; a bill at a "Z" table is closed.
    OpenBill(u"01"_s, u"4"_s, u"07"_s);
    EXPECT_EQ(Refusal([&] { waiters->Delete(); }), u"07 Kodlu Garsonun Açık Adisyonu Var; Silinemez"_s);
    waiters->Edit();
    Set(*waiters, u"GKODU"_s, u"17"_s);
    EXPECT_EQ(Refusal([&] { waiters->Post(); }),
              u"07 Kodlu Garsonun Açık Adisyonu Var; Kodu Değiştirilemez"_s);
    waiters->Cancel();
    // Moves the only bill to a "Z" table, which makes it closed; the delete refused just before
    // now goes through.
    Main().Exec(u"UPDATE ADISYON SET MASANO = 'Z4'"_s);
    waiters->Delete();
    EXPECT_EQ(Rows(u"SELECT COUNT(*) FROM GARSON WHERE GKODU = '07'"_s), 0);
    EXPECT_EQ(AuditRows(u"GARSON"_s).last(),
              (BackOfficeAuditRow{u"GARSONSIL"_s, QString::number(cem), u"07 Cem Bey"_s}));
}

// Checks that neither the PIN nor its stored form can be read from the list or the audit log.
TEST_P(FloorStaffRules, TheStoredPinNeverReachesTheListOrTheLog)
{
    AddWaiter(u"07"_s, u"Cem"_s, mServis);
    const int cem = Count(u"SELECT ID FROM GARSON WHERE GKODU = '07'"_s);
    ASSERT_TRUE(SetWaiterPassword(Main(), cem, u"9090"_s));
    const QString hash = Scalar(u"SELECT GSIFRE FROM GARSON WHERE ID = ?"_s, {cem}).toString();
    // Makes sure the stored text is not the PIN itself; the log is searched for this same prefix
    // below.
    ASSERT_TRUE(hash.startsWith(u"h1$"_s));

    waiters->Refresh();
    ASSERT_TRUE(Locate(*waiters, u"GKODU"_s, u"07"_s));
    // The column is not in the list at all. SIFREVAR stands in for it and shows only that a PIN is
    // set.
    EXPECT_EQ(waiters->FindField(u"GSIFRE"_s), nullptr);
    EXPECT_EQ(waiters->FieldByName(u"SIFREVAR"_s).AsString(), u"****"_s);
    waiters->Edit();
    Set(*waiters, u"GADI"_s, u"Cem Bey"_s);
    waiters->Post();
    // An edit of the row leaves the PIN as stored.
    EXPECT_EQ(Scalar(u"SELECT GSIFRE FROM GARSON WHERE ID = ?"_s, {cem}).toString(), hash);

    // Searches every field of every row, so a later column that carried the PIN would be caught
    // too.
    waiters->First();
    while (!waiters->Eof()) {
        for (TField* field : waiters->Fields()) {
            EXPECT_FALSE(field->AsString().contains(hash));
            EXPECT_FALSE(field->AsString().contains(u"9090"_s));
        }
        waiters->Next();
    }
    for (const BackOfficeAuditRow& row : AuditRows()) {
        EXPECT_FALSE(row.text.contains(u"9090"_s));
        EXPECT_FALSE(row.text.contains(u"h1$"_s));
    }
    // Index 1 and not the last: entry 0 is the new waiter, 1 the PIN and 2 the change of name. The
    // text tells whose PIN was set, not its value.
    EXPECT_EQ(AuditRows(u"GARSON"_s).at(1),
              (BackOfficeAuditRow{u"GARSONSIFRE"_s, QString::number(cem), u"07 Cem"_s}));
}

// Gives the parameterised tests above their backends; without an instantiation none of them would
// run.
KAVIX_BOTH_BACKENDS(FloorStaffRules);

} // namespace

/*
 * Checks waiter login by PIN, from reading the level text to the department list offered
 * afterwards. The first tests are pure functions on values and need no database. The rest run on
 * the fixture's database: each adds the waiters, departments and settings it needs, then asks a
 * freshly made service and compares the answer, the stored rows or the global working values.
 * Those globals, such as Pos, UserLevel and the rights cache, are shared, so tests fill them with
 * stale values first to make a missing reset show.
 */
#include "appglobals.h"
#include "loginfixture.h"
#include "passwordthrottle.h"
#include "settings.h"
#include "tddset.h"
#include "waiterlogin.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;
using std::chrono::milliseconds;

namespace {

// --- levels, without a database

struct MenuCase
{
    // Raw text as it would be stored, including spaces and non-numbers, because parsing it is part
    // of what is tested.
    const char16_t* level;
    bool attached;
    bool sistemVisible;
};

// Value-parameterised without the login fixture, so these cases run once and need no backend.
class MenuAccessLevels : public ::testing::TestWithParam<MenuCase>
{
};

TEST_P(MenuAccessLevels, CompareAsNumbersWithSefAboveAll)
{
    const MenuAccess access = MenuAccessFor(QString::fromUtf16(GetParam().level));
    EXPECT_EQ(access.attached, GetParam().attached);
    EXPECT_EQ(access.sistemVisible, GetParam().sistemVisible);
}

// The limits are 6 for attached and 7 for sistemVisible. "10" would sort below "6" as text, so it
// passes only when compared as a number. SEF is no number yet gets both, while empty text, "abc"
// and "-8" get neither.
INSTANTIATE_TEST_SUITE_P(Cases, MenuAccessLevels,
                         ::testing::Values(MenuCase{u"", false, false}, MenuCase{u"abc", false, false},
                                           MenuCase{u"1", false, false}, MenuCase{u"5", false, false},
                                           MenuCase{u"6", true, false}, MenuCase{u" 6 ", true, false},
                                           MenuCase{u"7", true, true}, MenuCase{u"10", true, true},
                                           MenuCase{u"SEF", true, true}, MenuCase{u"-8", false, false}));

// Builds a waiter in memory, without a row in GARSON. The id is always 1, so use it only where the
// id does not matter. Group 0 stands for no group.
LoginWaiter MakeWaiter(const QString& code, const QString& name, int group = 0, const QString& level = {},
                       const QString& departments = {})
{
    LoginWaiter waiter;
    waiter.id = 1;
    waiter.code = code;
    waiter.name = name;
    waiter.level = level;
    waiter.departments = departments;
    waiter.group = group;
    return waiter;
}

// Group 4 gives "GRS4" and group 0 falls back to the code "01". The name plays no part in the key.
TEST(WaiterRightsKey, IsTheGroupNumberBehindGrsOrTheCodeWithoutAGroup)
{
    EXPECT_EQ(WaiterRightsKey(MakeWaiter(u"01"_s, u"Ali"_s, 4)), u"GRS4"_s);
    EXPECT_EQ(WaiterRightsKey(MakeWaiter(u"01"_s, u"Ali"_s, 0)), u"01"_s);
}

// --- the service on both backends

class WaiterLoginServiceTest : public LoginTest
{
protected:
    // Returns a new object on every call, so nothing kept inside a service can carry over from one
    // check to the next after a setting has changed.
    WaiterLoginService Service() { return WaiterLoginService(Main()); }

    LoginWaiter Waiter(const QString& departments)
    {
        return MakeWaiter(u"01"_s, u"Ali"_s, 0, {}, departments);
    }
};

// A second waiter with a neighbouring PIN is present, so the lookup has to select by PIN and
// cannot pass by returning the only row.
TEST_P(WaiterLoginServiceTest, LookupFindsTheWaiterWithHisLevelDepartmentsAndGroup)
{
    const int id = AddWaiter(u"07"_s, u"Ayşe Işık"_s, u"4711"_s, u"01,02"_s, u"6"_s, 3);
    AddWaiter(u"08"_s, u"Veli"_s, u"4712"_s);
    const auto [result, waiter] = Service().Lookup(u"4711"_s);
    ASSERT_EQ(result, LookupResult::Found);
    // The checks below dereference the waiter, so a missing one must end the test here.
    ASSERT_TRUE(waiter);
    EXPECT_EQ(waiter->id, id);
    EXPECT_EQ(waiter->code, u"07"_s);
    EXPECT_EQ(waiter->name, u"Ayşe Işık"_s);
    EXPECT_EQ(waiter->level, u"6"_s);
    EXPECT_EQ(waiter->departments, u"01,02"_s);
    EXPECT_EQ(waiter->group, 3);
}

TEST_P(WaiterLoginServiceTest, AnEmptyUnknownOrSharedPinNamesNobody)
{
    // The default waiters have no PIN: an empty entry must not find them.
    AddWaiter(u"01"_s, u"Garson 1"_s, {});
    AddWaiter(u"02"_s, u"Garson 2"_s, {});
    EXPECT_EQ(Service().Lookup({}).first, LookupResult::NoWaiter);
    AddWaiter(u"03"_s, u"Ali"_s, u"1234"_s);
    EXPECT_EQ(Service().Lookup(u"9999"_s).first, LookupResult::NoWaiter);
    // "123" is the beginning of the stored "1234": a partial PIN must not match.
    EXPECT_EQ(Service().Lookup(u"123"_s).first, LookupResult::NoWaiter);

    // Two waiters of an older installation with one clear PIN: neither is logged in.
    Main().Exec(u"UPDATE GARSON SET GSIFRE = '5555' WHERE GKODU IN ('01', '02')"_s);
    const auto [result, waiter] = Service().Lookup(u"5555"_s);
    // The shared PIN has a result of its own, distinct from an unknown one, and comes without a
    // waiter, so a caller cannot log in one of the two by chance.
    EXPECT_EQ(result, LookupResult::Ambiguous);
    EXPECT_FALSE(waiter);
}

// With the setting on, only the waiter stored with an explicit 0 is refused, and he gets the same
// NoWaiter as an unknown PIN. The one added without a value still counts as permitted.
TEST_P(WaiterLoginServiceTest, TheKavixRightIsRequiredOnlyWhileTheSettingIsOn)
{
    AddWaiter(u"01"_s, u"Kapalı"_s, u"1001"_s, {}, {}, 0, 0);
    AddWaiter(u"02"_s, u"Açık"_s, u"1002"_s, {}, {}, 0, 1);
    AddWaiter(u"03"_s, u"Boş"_s, u"1003"_s);
    struct Case
    {
        const char16_t* setting;
        const char16_t* pin;
        LookupResult result;
    };
    for (const Case& c : {Case{u"0", u"1001", LookupResult::Found}, Case{u"0", u"1002", LookupResult::Found},
                          Case{u"1", u"1001", LookupResult::NoWaiter}, Case{u"1", u"1002", LookupResult::Found},
                          Case{u"1", u"1003", LookupResult::Found}}) {
        SCOPED_TRACE(QString::fromUtf16(c.setting).toStdString() + " " + QString::fromUtf16(c.pin).toStdString());
        SetConfig(u"Sistem"_s, u"Kullanici POS KAVIX Yetkisine Bagli"_s, QString::fromUtf16(c.setting));
        EXPECT_EQ(Service().Lookup(QString::fromUtf16(c.pin)).first, c.result);
    }
}

TEST_P(WaiterLoginServiceTest, OutletsAreTheServedDepartmentsByCodeAndDefaultTheTerminalsSettings)
{
    AddDepartment(u"05"_s, u"Teras"_s, 2);
    AddDepartment(u"03"_s, u"Bar"_s, 1);
    AddDepartment(u"04"_s, u"Depo"_s, 0);
    AddDepartment(u"01"_s, u"Mutfak"_s);
    Main().Exec(u"UPDATE DEPART SET TUR = 'M' WHERE KODU = '05'"_s);
    AddDepartment(u"02"_s, u"Restoran"_s, 1);
    // 05 was changed to TUR 'M', 04 has 0 and 01 was added without a number, so none of them
    // counts. 02 and 03 remain, sorted by code although 03 was inserted first.
    EXPECT_EQ(Service().OutletCodes(), (QStringList{u"02"_s, u"03"_s}));
    // The first outlet becomes the default. This read and the next one also create the config rows
    // checked below, so the departments have to exist before them.
    EXPECT_EQ(Service().AutomaticDepartment(), u"02"_s);
    EXPECT_EQ(Service().TerminalDepartments(), (QStringList{u"02"_s, u"03"_s}));
    // The rows are made under the computer's own section, with those defaults.
    const QString section = ComputerName();
    EXPECT_EQ(Scalar(u"SELECT VALUESTR FROM CONFIG WHERE SECTIONSTR = ? AND KEYNAME = ?"_s,
                     {section, u"POS un Calısabildigi Departmanlar"_s})
                  .toString(),
              u"02,03"_s);
    EXPECT_EQ(Scalar(u"SELECT VALUESTR FROM CONFIG WHERE SECTIONSTR = ? AND KEYNAME = ?"_s,
                     {section, u"POS un Otomatik Acilan Departman Kodu"_s})
                  .toString(),
              u"02"_s);

    // Spaces are trimmed and the empty entry between the commas is dropped, but the typed order
    // stays: 05 before 01. Neither code is an outlet, so a stored list is taken without comparing
    // it to the outlets.
    SetTerminal(u"POS un Calısabildigi Departmanlar"_s, u" 05 ,, 01 "_s);
    SetTerminal(u"POS un Otomatik Acilan Departman Kodu"_s, u" 05 "_s);
    EXPECT_EQ(Service().TerminalDepartments(), (QStringList{u"05"_s, u"01"_s}));
    EXPECT_EQ(Service().AutomaticDepartment(), u"05"_s);
}

// An empty terminal list means no restriction when departments are allowed, but it names nothing,
// so no department is put in even for a waiter whose own list holds 01.
TEST_P(WaiterLoginServiceTest, WithoutOutletsTheTerminalAllowsEveryDepartmentAndPutsNoneIn)
{
    AddDepartment(u"01"_s, u"Restoran"_s);
    EXPECT_TRUE(Service().OutletCodes().isEmpty());
    EXPECT_TRUE(Service().TerminalDepartments().isEmpty());
    EXPECT_EQ(Service().AutomaticDepartment(), QString());
    EXPECT_EQ(Service().AllowedDepartments(Waiter({})), (QStringList{u"01"_s}));
    EXPECT_FALSE(Service().Prefill(Waiter(u"01"_s)));
}

// An empty list on either side sets no limit; otherwise a department must be in both. Codes match
// as whole entries, so "1" must not bring in "01", "10" or "11".
TEST_P(WaiterLoginServiceTest, AllowedDepartmentsCompareWholeCodesOfBothLists)
{
    AddDepartment(u"01"_s, u"Restoran"_s);
    AddDepartment(u"02"_s, u"Bar"_s);
    AddDepartment(u"1"_s, u"Bir"_s);
    AddDepartment(u"10"_s, u"On"_s);
    AddDepartment(u"11"_s, u"Onbir"_s);
    struct Case
    {
        const char16_t* waiter;
        const char16_t* terminal;
        QStringList allowed;
    };
    // The expected order follows the names, not the codes: Bar, Bir, On, Onbir, Restoran gives 02,
    // 1, 10, 11, 01. An unknown code such as "99" leaves nothing, rather than falling back to
    // everything.
    const QList<Case> cases{
        {u"", u"", {u"02"_s, u"1"_s, u"10"_s, u"11"_s, u"01"_s}},
        {u"1", u"", {u"1"_s}},
        {u"", u"1", {u"1"_s}},
        {u" 01 , 02,,", u"", {u"02"_s, u"01"_s}},
        {u"01,02", u"02,1", {u"02"_s}},
        {u"", u"10,11", {u"10"_s, u"11"_s}},
        {u"1,10", u"10", {u"10"_s}},
        {u"99", u"", {}},
        {u"01", u"02", {}},
    };
    for (const Case& c : cases) {
        const QString waiter = QString::fromUtf16(c.waiter);
        const QString terminal = QString::fromUtf16(c.terminal);
        SCOPED_TRACE((u"waiter '"_s + waiter + u"' terminal '"_s + terminal + u"'"_s).toStdString());
        SetTerminal(u"POS un Calısabildigi Departmanlar"_s, terminal);
        EXPECT_EQ(Service().AllowedDepartments(Waiter(waiter)), c.allowed);
    }
}

// Here an empty list does not count as "all": the automatic code must stand in both lists by name.
// Waiter "10,1" with terminal " 1 " and automatic "1" passes; "11" in both lists does not, because
// it only contains a 1.
TEST_P(WaiterLoginServiceTest, TheAutomaticDepartmentIsPutInOnlyWhenBothListsNameIt)
{
    AddDepartment(u"1"_s, u"Bir"_s);
    AddDepartment(u"10"_s, u"On"_s);
    struct Case
    {
        const char16_t* waiter;
        const char16_t* terminal;
        const char16_t* automatic;
        bool prefill;
    };
    for (const Case& c : {Case{u"1", u"1,10", u"1", true}, Case{u"10,1", u" 1 ", u"1", true},
                          Case{u"", u"1,10", u"1", false}, Case{u"1", u"", u"1", false},
                          Case{u"10", u"1,10", u"1", false}, Case{u"10", u"10", u"1", false},
                          Case{u"1", u"1", u"", false}, Case{u"11", u"11", u"1", false}}) {
        SCOPED_TRACE((u"waiter '"_s + QString::fromUtf16(c.waiter) + u"' terminal '"_s +
                      QString::fromUtf16(c.terminal) + u"' automatic '"_s + QString::fromUtf16(c.automatic) + u"'"_s)
                         .toStdString());
        SetTerminal(u"POS un Calısabildigi Departmanlar"_s, QString::fromUtf16(c.terminal));
        SetTerminal(u"POS un Otomatik Acilan Departman Kodu"_s, QString::fromUtf16(c.automatic));
        EXPECT_EQ(Service().Prefill(Waiter(QString::fromUtf16(c.waiter))), c.prefill);
    }
}

TEST_P(WaiterLoginServiceTest, CompleteFillsTheWorkingValuesAndTheRightsUser)
{
    // The department code is part of the key, so this switches happy hour on for 02 only. The
    // second login below, into 01, must turn the flag off again.
    SetConfig(u"Urun"_s, u"02 Nolu Departmanda Happy Hour Uygula"_s, u"1"_s);
    // Leftovers of an earlier bill, all different from their reset values, so that a field
    // Complete forgets to clear fails the test.
    Pos.CurrentCustomerId = u"C-9"_s;
    Pos.ChargeLimit = 10;
    Pos.ChargeLimitMax = 20;
    Pos.StaffFolioUpperLimit = 30;
    Pos.BillHappyHour = true;
    Pos.CoverCount = 4;
    // The cached right belongs to group 1 while the waiter is in group 2: the whole cache has to
    // go, not just the entries of the new group.
    RightsCache().insert(u"GRS1-KASA"_s, {1});
    const LoginWaiter waiter = MakeWaiter(u"07"_s, u"Ayşe"_s, 2, u"6"_s);
    Service().Complete(waiter, u"02"_s, u"Bar"_s);
    EXPECT_EQ(Pos.CurrentDepartmentCode, u"02"_s);
    EXPECT_EQ(Pos.CurrentDepartmentName, u"Bar"_s);
    EXPECT_EQ(Pos.CurrentWaiterCode, u"07"_s);
    EXPECT_EQ(Pos.CurrentCashierCode, u"07"_s);
    EXPECT_EQ(Pos.CurrentWaiterGroupId, 2);
    EXPECT_EQ(Pos.CurrentWaiterName, u"Ayşe"_s);
    EXPECT_EQ(Pos.CurrentWaiterLevel, u"6"_s);
    EXPECT_TRUE(Pos.DepartmentHappyHour);
    EXPECT_FALSE(Pos.BillHappyHour);
    // Covers restart at 1, unlike the limits, which go to 0.
    EXPECT_EQ(Pos.CoverCount, 1);
    EXPECT_EQ(Pos.CurrentCustomerId, QString());
    EXPECT_EQ(Pos.ChargeLimit, 0);
    EXPECT_EQ(Pos.ChargeLimitMax, 0);
    EXPECT_EQ(Pos.StaffFolioUpperLimit, 0);
    // Rights follow the group, never the name shown.
    EXPECT_EQ(Fsdm().User, u"07"_s);
    EXPECT_EQ(Fsdm().UserG, u"GRS2"_s);
    EXPECT_TRUE(RightsCache().isEmpty());

    Service().Complete(MakeWaiter(u"09"_s, u"Veli"_s), u"01"_s, u"Restoran"_s);
    EXPECT_FALSE(Pos.DepartmentHappyHour);
    EXPECT_EQ(Fsdm().UserG, u"09"_s);
}

// A missing row, 0 and a negative value all end at level 1; positive values such as 5 and 9 are
// taken as they are.
TEST_P(WaiterLoginServiceTest, TheUserLevelIsTheUserRowsOrTheLowest)
{
    struct Case
    {
        QVariant stored; // none: no USER row
        int level;
    };
    for (const Case& c : {Case{{}, 1}, Case{0, 1}, Case{-2, 1}, Case{5, 5}, Case{9, 9}}) {
        SCOPED_TRACE(c.stored.toString().toStdString());
        Main().Exec(u"DELETE FROM [USER]"_s);
        if (c.stored.isValid())
            Main().Exec(u"INSERT INTO [USER] (KODU, ADI, YETKISI) VALUES ('07', 'Ayşe', ?)"_s, {c.stored});
        // 7 is none of the expected levels, so a level left over from the previous user cannot
        // pass.
        UserLevel = 7;
        Service().Complete(MakeWaiter(u"07"_s, u"Ayşe"_s), u"01"_s, u"Restoran"_s);
        EXPECT_EQ(UserLevel, c.level);
    }
}

TEST_P(WaiterLoginServiceTest, TheBillKindOfTheDepartment)
{
    struct Case
    {
        const char16_t* stored; // none: the row is made with "H"
        int index;
    };
    for (const Case& c : {Case{nullptr, -1}, Case{u"H", -1}, Case{u"Y", 1}, Case{u"I", 2}, Case{u"İ", 2},
                          Case{u" D ", 3}, Case{u"X", -1}}) {
        Main().Exec(u"DELETE FROM CONFIG WHERE KEYNAME = '03 Kodlu Departman H/Y/I/D'"_s);
        // The DELETE goes straight to the table, so the cache has to be emptied too, or the value
        // of the previous case could still be answered.
        ConfigCacheClear();
        if (c.stored)
            SetConfig(u"Adisyon"_s, u"03 Kodlu Departman H/Y/I/D"_s, QString::fromUtf16(c.stored));
        EXPECT_EQ(BillKindIndex(u"03"_s), c.index) << (c.stored ? QString::fromUtf16(c.stored).toStdString() : "");
    }
    // A department without the row gets it, with "H".
    const QString rowValue = u"SELECT VALUESTR FROM CONFIG WHERE SECTIONSTR = 'Adisyon' AND KEYNAME = ?"_s;
    // Shows that the row is absent before BillKindIndex runs, so that the "H" found afterwards was
    // written by that call.
    EXPECT_FALSE(Scalar(rowValue, {u"04 Kodlu Departman H/Y/I/D"_s}).isValid());
    EXPECT_EQ(BillKindIndex(u"04"_s), -1);
    EXPECT_EQ(Scalar(rowValue, {u"04 Kodlu Departman H/Y/I/D"_s}).toString(), u"H"_s);
}

// Seeding runs three times, once over a second connection, and the table must still hold a single
// set of four.
TEST_P(WaiterLoginServiceTest, AnEmptyDepartmentTableGetsTheFourOutletsOnce)
{
    WaiterLoginService::SeedDepartmentsIfEmpty(Main());
    auto second = SecondConnection();
    WaiterLoginService::SeedDepartmentsIfEmpty(*second);
    WaiterLoginService::SeedDepartmentsIfEmpty(Main());
    QList<QStringList> rows;
    QSqlQuery query = Main().Exec(u"SELECT KODU, ADI, TUR, YI, ISLEMTURU FROM DEPART ORDER BY KODU"_s);
    // A null ISLEMTURU is turned into the text NULL, because toString() would make it look the
    // same as an empty string.
    while (Main().Next(query))
        rows.append({query.value(0).toString(), query.value(1).toString(), query.value(2).toString(),
                     query.value(3).toString(), query.value(4).isNull() ? u"NULL"_s : query.value(4).toString()});
    EXPECT_EQ(rows, (QList<QStringList>{{u"01"_s, u"RESTORAN"_s, u"B"_s, u"1"_s, u"NULL"_s},
                                        {u"02"_s, u"BAR"_s, u"B"_s, u"1"_s, u"NULL"_s},
                                        {u"03"_s, u"LOBBY BAR"_s, u"B"_s, u"1"_s, u"NULL"_s},
                                        {u"04"_s, u"HAVUZ"_s, u"B"_s, u"1"_s, u"NULL"_s}}));
}

// Four threads, each with its own connection, seed the same empty table together. A check for
// emptiness followed by an unguarded insert could let two of them add rows.
TEST_P(WaiterLoginServiceTest, TerminalsSeedingAtOnceLeaveFourDepartments)
{
    constexpr int kTerminals = 4;
    const QString connectionString = ConnectionStringFor(Catalog());
    const auto server = TestPostgresServer();
    std::atomic<int> ready{0};
    std::atomic<int> failures{0};
    std::vector<std::thread> terminals;
    for (int t = 0; t < kTerminals; ++t) {
        // t is captured by value because the loop changes it while the threads run. The other
        // captures are references, valid because every thread is joined before the test returns.
        terminals.emplace_back([&, t] {
            // A connection belongs to the thread that made it.
            TSorvanaDB db(u"SEED%1"_s.arg(t));
            db.SetConnectionString(connectionString);
            if (server && Backend() == SqlBackend::Postgres)
                db.SetPassword(server->password);
            try {
                db.Open();
                ++ready;
                // Holds each thread until all four are connected, so that the seeding calls
                // overlap instead of running one after another.
                while (ready.load() < kTerminals)
                    std::this_thread::yield();
                WaiterLoginService::SeedDepartmentsIfEmpty(db);
            } catch (...) {
                // An exception leaving a thread would end the whole process, so it is counted
                // instead. Raising ready as well keeps the others from waiting forever for a
                // terminal that could not connect.
                ++failures;
                ++ready;
            }
        });
    }
    for (std::thread& terminal : terminals)
        terminal.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM DEPART"_s), 4);
}

// One row is enough to prevent seeding, even though its code 07 is not among the four that would
// be added.
TEST_P(WaiterLoginServiceTest, ADepartmentTableWithRowsIsLeftAlone)
{
    AddDepartment(u"07"_s, u"Teras"_s);
    WaiterLoginService::SeedDepartmentsIfEmpty(Main());
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM DEPART"_s), 1);
}

TEST_P(WaiterLoginServiceTest, AWrongPinIsAuditedWithTheComputerAndCounted)
{
    QList<milliseconds> waits;
    // The throttle is given a function that records the delay instead of sleeping, so the test can
    // read the waits and does not take their time.
    PasswordThrottle throttle([&waits](milliseconds delay) { waits.append(delay); });
    for (int i = 0; i < 3; ++i)
        NoteWrongLoginPin(throttle);
    EXPECT_EQ(throttle.Failures(), 3);
    // Three failures produce one wait of 1000 ms, not one for each.
    EXPECT_EQ(waits, (QList<milliseconds>{milliseconds(1000)}));
    const QList<QStringList> rows = AuditRows();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0], (QStringList{u"GARSONGIRISHATA"_s, u"GARSON"_s, QString(), ComputerName()}));
}

// The filter belongs to the list and not to one opening of it: it survives CloseOpen, and on a
// closed list it waits for the next Open without opening the list itself.
TEST_P(WaiterLoginServiceTest, TheDepartmentListShowsOnlyTheGivenCodesAlsoWhenOpenedAgain)
{
    AddDepartment(u"01"_s, u"Restoran"_s);
    AddDepartment(u"02"_s, u"Bar"_s);
    // The apostrophe would end a quoted SQL or filter text early, so this code is found only if it
    // is escaped or passed separately.
    AddDepartment(u"0'3"_s, u"Teras"_s);
    TDDSet& list = *Fdm().tDepart;
    list.Open();
    ASSERT_EQ(list.RecordCount(), 3);
    // Walks the list from the first row to the end, so it also moves the current record.
    auto codes = [&list] {
        QStringList shown;
        for (list.First(); !list.Eof(); list.Next())
            shown.append(list.FieldByName(u"KODU"_s).AsString());
        return shown;
    };
    FilterDepartmentList(list, {u"01"_s, u"0'3"_s});
    EXPECT_TRUE(list.Active());
    EXPECT_EQ(codes(), (QStringList{u"01"_s, u"0'3"_s}));
    list.CloseOpen();
    EXPECT_EQ(codes(), (QStringList{u"01"_s, u"0'3"_s}));
    // No codes means no rows here, in contrast to an empty terminal or waiter list, which means no
    // restriction.
    FilterDepartmentList(list, {});
    EXPECT_TRUE(codes().isEmpty());
    list.Close();
    FilterDepartmentList(list, {u"02"_s});
    EXPECT_FALSE(list.Active());
    list.Open();
    EXPECT_EQ(codes(), (QStringList{u"02"_s}));
}

TEST_P(WaiterLoginServiceTest, AnyWaiterPasswordTellsWhetherAnyoneCanLogIn)
{
    EXPECT_FALSE(Service().AnyWaiterPassword());
    AddWaiter(u"01"_s, u"Garson 1"_s, {});
    // Makes the stored PIN an empty string, whatever AddWaiter wrote for a missing one; it must
    // not count as a password.
    Main().Exec(u"UPDATE GARSON SET GSIFRE = ''"_s);
    EXPECT_FALSE(Service().AnyWaiterPassword());
    AddWaiter(u"02"_s, u"Garson 2"_s, u"2222"_s);
    EXPECT_TRUE(Service().AnyWaiterPassword());
}

// A TEST_P body runs only once its suite is instantiated, so this line is what makes the service
// tests above run.
KAVIX_BOTH_BACKENDS(WaiterLoginServiceTest);

} // namespace

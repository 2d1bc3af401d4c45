// The staff folio and the day's rates read at the sales screen's first show, on both
// backends: the staff stay found or created once under the stay-number counter's lock (also
// by terminals starting together), and the rates of the program date with 1 and a hint for a
// missing one.

#include "appglobals.h"
#include "errorlogtexts.h"
#include "fakeservices.h"
#include "guard.h"
#include "possalescommands.h"
#include "processes.h"
#include "settlementfixture.h"
#include "stafffolio.h"

#include <QDateTime>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// The program date is kept apart from today, so reading today's rows would show.
const QDate kProgramDate(2026, 3, 14);

class StaffFolioTest : public SettlementTest
{
protected:
    void SetUp() override
    {
        SettlementTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        CreateTablesOfForm({schema::FindTable("PTARIH")}, Main());
        ProgramDateActive = true;
        Main().Exec(u"INSERT INTO PTARIH (TARIH) VALUES (?)"_s, {QDateTime(kProgramDate, QTime(0, 0))});
    }

    void TearDown() override
    {
        ProgramDateActive = false;
        SettlementTest::TearDown();
    }

    void SetCounter(std::optional<int> sonno)
    {
        Main().Exec(u"DELETE FROM KNO"_s);
        if (sonno)
            Main().Exec(u"INSERT INTO KNO (SONNO) VALUES (?)"_s, {*sonno});
    }

    // A stay of room `room` in RES only (the front office lists it nowhere else yet).
    void AddReservation(int kno, const QString& room, const QString& durum)
    {
        Main().Exec(u"INSERT INTO RES (KNO, ODANO, DURUM) VALUES (?, ?, ?)"_s, {kno, room, durum});
    }

    int StaysOf(const QString& room) { return Count(u"SELECT COUNT(*) FROM RES WHERE ODANO = ?"_s, {room}); }
    QVariant MinCounter() { return Scalar(u"SELECT MIN(SONNO) FROM KNO"_s); }
    QVariant MaxCounter() { return Scalar(u"SELECT MAX(SONNO) FROM KNO"_s); }
};

// ------------------------------------------------------------------ PersonelFolyosuAc

TEST_P(StaffFolioTest, FirstStartCreatesTheStaffStayUnderTheNextStayNumber)
{
    SetCounter(41);

    EXPECT_EQ(PersonelFolyosuAc(Main()), 42);

    ASSERT_EQ(StaysOf(u"TPERSONEL"_s), 1);
    QSqlQuery row =
        Main().Exec(u"SELECT ACENTAID, DURUM, KONAKLAMA, KNO, CITARIHI, COUTTARIHI, MADI1, ODEMESEKLI, "
                    u"FIYATKODU FROM RES WHERE ODANO = 'TPERSONEL'"_s);
    ASSERT_TRUE(Main().Next(row));
    EXPECT_EQ(row.value(0).toInt(), 0);
    EXPECT_EQ(row.value(1).toString(), u"I"_s);
    EXPECT_EQ(row.value(2).toString(), u"SOLD"_s);
    EXPECT_EQ(row.value(3).toInt(), 42);
    EXPECT_EQ(row.value(4).toDate(), kProgramDate) << "checked in on the program date, not today";
    EXPECT_EQ(row.value(5).toDate(), kProgramDate.addDays(30));
    EXPECT_EQ(row.value(6).toString(), u"Personel Islemleri"_s);
    EXPECT_EQ(row.value(7).toString(), u"KREDI"_s);
    EXPECT_EQ(row.value(8).toString(), u"MANUAL"_s);
    EXPECT_EQ(MaxCounter().toInt(), 43) << "the counter ends two above its previous value";
    EXPECT_TRUE(Dialogs().Messages().isEmpty()) << Dialogs().Texts().join(u'\n').toStdString();

    // The next start finds the stay and writes nothing.
    const QStringList before = Fingerprint();
    EXPECT_EQ(PersonelFolyosuAc(Main()), 42);
    EXPECT_EQ(Fingerprint(), before);
}

// Which stay a start finds, or whether it creates one, by what RES holds for the staff room.
TEST_P(StaffFolioTest, TheStaffStayIsTheFirstInHouseStayOfTheStaffRoom)
{
    const struct
    {
        const char* name;
        QList<std::tuple<int, QString, QString>> stays; // KNO, ODANO, DURUM
        bool listedInCin;
        int expected;
        int staysAfter;
    } cases[] = {
        {"the lowest in-house stay", {{7, u"TPERSONEL"_s, u"I"_s}, {5, u"TPERSONEL"_s, u"I"_s}}, false, 5, 2},
        {"a left stay does not count", {{3, u"TPERSONEL"_s, u"O"_s}}, false, 11, 2},
        {"the room matched without regard to case", {{8, u"tpersonel"_s, u"I"_s}}, false, 8, 1},
        {"another room's stay does not count", {{9, u"T9999"_s, u"I"_s}}, false, 11, 1},
        {"the in-house list naming the room is not enough", {{4, u"TPERSONEL"_s, u"O"_s}}, true, 11, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Main().Exec(u"DELETE FROM RES"_s);
        Main().Exec(u"DELETE FROM CIN"_s);
        SetCounter(10);
        for (const auto& [kno, room, durum] : c.stays) {
            AddReservation(kno, room, durum);
            if (c.listedInCin)
                Main().Exec(u"INSERT INTO CIN (KNO, ODANO) VALUES (?, ?)"_s, {kno, room});
        }

        EXPECT_EQ(PersonelFolyosuAc(Main()), c.expected);
        EXPECT_EQ(StaysOf(u"TPERSONEL"_s), c.staysAfter);
        EXPECT_EQ(MaxCounter().toInt(), c.expected == 11 ? 12 : 10)
            << "the counter moves only for a new stay";
    }
}

TEST_P(StaffFolioTest, AnEmptyStayCounterStartsAtOne)
{
    SetCounter(std::nullopt);

    EXPECT_EQ(PersonelFolyosuAc(Main()), 1);

    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM KNO"_s), 1);
    EXPECT_EQ(MaxCounter().toInt(), 2);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM RES WHERE KNO = 1 AND ODANO = 'TPERSONEL'"_s), 1);
}

TEST_P(StaffFolioTest, TheStaffRoomComesFromItsSetting)
{
    SetCounter(20);
    SetConfig(u"Folyo"_s, u"Personel Folyosu"_s, u"PERS01"_s);

    EXPECT_EQ(PersonelFolyosuAc(Main()), 21);
    EXPECT_EQ(StaysOf(u"PERS01"_s), 1);
    EXPECT_EQ(StaysOf(u"TPERSONEL"_s), 0);

    // No staff room: no folio, and nothing created.
    SetConfig(u"Folyo"_s, u"Personel Folyosu"_s, u" "_s);
    const QStringList before = Fingerprint();
    EXPECT_EQ(PersonelFolyosuAc(Main()), 0);
    EXPECT_EQ(Fingerprint(), before);
}

// A database failure is shown once, ends the step and leaves no stay; the screen's command then
// keeps no folio from before, so staff bills are refused rather than posted elsewhere.
TEST_P(StaffFolioTest, AFailureCreatesNothingAndLeavesNoFolio)
{
    SetCounter(5);
    Main().Exec(u"DROP TABLE KNO"_s);
    Main().ForgetSchema();

    EXPECT_THROW(PersonelFolyosuAc(Main()), EAbort);
    EXPECT_EQ(Dialogs().Errors().size(), 1);
    EXPECT_EQ(StaysOf(u"TPERSONEL"_s), 0);

    Dialogs().Clear();
    Pos.StaffFolioNo = 9;
    PosSalesCommands commands;
    RunGuarded([&] { commands.OpenStaffFolio(); });
    EXPECT_EQ(Pos.StaffFolioNo, 0);
    EXPECT_EQ(Dialogs().Errors().size(), 1);
    EXPECT_EQ(StaysOf(u"TPERSONEL"_s), 0);
}

// Terminals starting together on a site without a staff stay: one stay between them, and
// every terminal keeps its number; the counter moves once.
TEST_P(StaffFolioTest, TerminalsStartingTogetherCreateOneStaffStay)
{
    constexpr int kTerminals = 4;
    const struct
    {
        const char* name;
        std::optional<int> counter;
        int expected;
    } cases[] = {
        {"a counter in use", 30, 31},
        {"an empty counter", std::nullopt, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Main().Exec(u"DELETE FROM RES"_s);
        SetCounter(c.counter);
        // The children read the setting from the cache, not through a shared connection.
        ASSERT_EQ(StaffFolioSettings::StaffRoomCode(), u"TPERSONEL"_s);
        Fdm().CloseBill();
        Main().Close();
        Fsdm().DBSetup.Close();
        Db().Close();

        const std::vector<int> results = RunInProcesses(kTerminals, [this](int) {
            // Each terminal opens its own connection on first use.
            const int kno = PersonelFolyosuAc(Main());
            return kno;
        });

        EXPECT_EQ(results, std::vector<int>(kTerminals, c.expected)) << "every terminal has the one stay";
        EXPECT_EQ(StaysOf(u"TPERSONEL"_s), 1);
        EXPECT_EQ(Count(u"SELECT COUNT(*) FROM RES WHERE KNO = ?"_s, {c.expected}), 1);
        EXPECT_EQ(MinCounter().toInt(), c.expected + 1) << "every counter row moved once";
        EXPECT_EQ(MaxCounter().toInt(), c.expected + 1);
    }
}

// ------------------------------------------------------------------ KuruAl

struct RateCase
{
    const char* name;
    QString column;            // BillRateColumn
    QString usdCode, euroCode; // the session's currency codes
    double usd, euro;          // rates expected
    QString hint;              // the note where both rates are used; empty: none
};

class DayRatesTest : public StaffFolioTest
{
protected:
    void SetUp() override
    {
        StaffFolioTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The program date's rates, and other days' that must not be read.
        AddRate(u"USD"_s, kProgramDate, 30.5, 32.25);
        AddRate(u"EURO"_s, kProgramDate, std::nullopt, 35);
        AddRate(u"GBP"_s, kProgramDate, 0, 0);
        AddRate(u"CHF"_s, kProgramDate, -2, -3);
        AddRate(u"USD"_s, QDate::currentDate(), 99, 99);
        AddRate(u"USD"_s, kProgramDate.addDays(-1), 98, 98);
        AddRate(u"YEN"_s, kProgramDate.addDays(-1), 0.2, 0.25);
    }

    void Load(const QString& column, const QString& usdCode, const QString& euroCode)
    {
        Pos.BillRateColumn = column;
        Pos.UsdCurrencyCode = usdCode;
        Pos.EuroCurrencyCode = euroCode;
        Pos.UsdRate = 7;
        Pos.EuroRate = 7;
        KuruAl(Main(), Pos);
    }
};

TEST_P(DayRatesTest, TheDaysRatesComeFromTheProgramDateInTheBillsRateColumn)
{
    const RateCase cases[] = {
        {"KUR4", u"KUR4"_s, u"USD"_s, u"EURO"_s, 32.25, 35, {}},
        {"KUR3 when the setting says so", u"KUR3"_s, u"USD"_s, u"EURO"_s, 30.5, 1,
         u"EURO için günün kuru bulunamadı; 1 alındı."_s},
        {"no column given reads KUR4", {}, u"USD"_s, u"EURO"_s, 32.25, 35, {}},
        {"a rate of 0", u"KUR4"_s, u"GBP"_s, u"EURO"_s, 1, 35,
         u"GBP için günün kuru bulunamadı; 1 alındı."_s},
        {"a negative rate", u"KUR4"_s, u"CHF"_s, u"EURO"_s, 1, 35,
         u"CHF için günün kuru bulunamadı; 1 alındı."_s},
        {"only another day's rate", u"KUR4"_s, u"YEN"_s, u"USD"_s, 1, 32.25,
         u"YEN için günün kuru bulunamadı; 1 alındı."_s},
        {"both missing", u"KUR4"_s, u"AUD"_s, u"NOK"_s, 1, 1,
         u"AUD, NOK için günün kuru bulunamadı; 1 alındı."_s},
        {"no currency code", u"KUR4"_s, {}, u"EURO"_s, 1, 35, {}},
    };
    for (const RateCase& c : cases) {
        SCOPED_TRACE(c.name);
        FakeStatusLine status;
        const qsizetype logged = ErrorLogTexts(SitePath()).size();

        Load(c.column, c.usdCode, c.euroCode);

        EXPECT_DOUBLE_EQ(Pos.UsdRate, c.usd);
        EXPECT_DOUBLE_EQ(Pos.EuroRate, c.euro);
        // Reading the rates says nothing; a use of them does, once.
        EXPECT_TRUE(status.shown.isEmpty());
        EXPECT_EQ(ErrorLogTexts(SitePath()).size(), logged);
        TellMissingRates(Pos, true, true);
        TellMissingRates(Pos, true, true);
        const QStringList log = ErrorLogTexts(SitePath()).mid(logged);
        if (c.hint.isEmpty()) {
            EXPECT_TRUE(status.shown.isEmpty());
            EXPECT_TRUE(log.isEmpty()) << log.join(u'\n').toStdString();
        } else {
            EXPECT_EQ(status.shown, (QList<FakeStatusLine::Text>{{c.hint, 0}}));
            EXPECT_EQ(log, QStringList{c.hint});
        }
    }
    EXPECT_TRUE(Dialogs().Messages().isEmpty()) << "a missing rate never stops the start";
}

// Without the day's USD rate the bill's USD total is its total; the EURO total uses its rate.
TEST_P(DayRatesTest, ABillsForeignTotalsUseTheDaysRates)
{
    Main().Exec(u"DELETE FROM DOVIZISL WHERE KODU = 'USD'"_s);
    Load(u"KUR4"_s, u"USD"_s, u"EURO"_s);
    AddProduct(1, u"Köfte"_s, 350, u"YMK"_s);
    ASSERT_NE(PostedBill(u"12"_s, {{1, 350, 2}}), 0);

    const TDDSet& bill = *Fdm().tAdisyon;
    EXPECT_DOUBLE_EQ(bill.FieldByName(u"TOPLAM"_s).AsFloat(), 700);
    EXPECT_DOUBLE_EQ(bill.FieldByName(u"USDTOPLAM"_s).AsFloat(), 700);
    EXPECT_DOUBLE_EQ(bill.FieldByName(u"EUROTOPLAM"_s).AsFloat(), 20);
}

// The note names only the rates used, and a reading of the rates lets it be told again.
TEST_P(DayRatesTest, TheNoteNamesTheMissingRatesThatAreUsed)
{
    Main().Exec(u"DELETE FROM DOVIZISL"_s);
    FakeStatusLine status;
    Load(u"KUR4"_s, u"USD"_s, u"EURO"_s);
    TellMissingRates(Pos, false, false);
    EXPECT_TRUE(status.Texts().isEmpty());
    TellMissingRates(Pos, false, true);
    TellMissingRates(Pos, true, true);
    EXPECT_EQ(status.Texts(), QStringList{u"EURO için günün kuru bulunamadı; 1 alındı."_s});

    Load(u"KUR4"_s, u"USD"_s, u"EURO"_s);
    TellMissingRates(Pos, true, false);
    EXPECT_EQ(status.Texts(), (QStringList{u"EURO için günün kuru bulunamadı; 1 alındı."_s,
                                           u"USD için günün kuru bulunamadı; 1 alındı."_s}));
}

// A rate table that cannot be read gives 1 with the hint; the database's error goes to the log.
TEST_P(DayRatesTest, AnUnreadableRateTableGivesOneAndSaysSo)
{
    Main().Exec(u"DROP TABLE DOVIZISL"_s);
    Main().ForgetSchema();
    FakeStatusLine status;

    Load(u"KUR4"_s, u"USD"_s, u"EURO"_s);

    EXPECT_DOUBLE_EQ(Pos.UsdRate, 1);
    EXPECT_DOUBLE_EQ(Pos.EuroRate, 1);
    EXPECT_TRUE(status.Texts().isEmpty());
    TellMissingRates(Pos, true, true);
    EXPECT_EQ(status.Texts(), QStringList{u"USD, EURO için günün kuru bulunamadı; 1 alındı."_s});
    const QStringList log = ErrorLogTexts(SitePath());
    ASSERT_FALSE(log.isEmpty());
    EXPECT_EQ(log.filter(QRegularExpression(u"^KuruAl: "_s)).size(), 2) << log.join(u'\n').toStdString();
    EXPECT_EQ(log.last(), u"USD, EURO için günün kuru bulunamadı; 1 alındı."_s);
    EXPECT_TRUE(Dialogs().Messages().isEmpty());
}

// The sales screen's commands read both into the session.
TEST_P(DayRatesTest, TheSalesCommandsOpenTheFolioAndReadTheRatesIntoTheSession)
{
    SetCounter(60);
    Pos.BillRateColumn = u"KUR3"_s;
    Pos.UsdCurrencyCode = u"USD"_s;
    Pos.EuroCurrencyCode = u"EURO"_s;
    PosSalesCommands commands;

    commands.OpenStaffFolio();
    commands.LoadDayRates();

    EXPECT_EQ(Pos.StaffFolioNo, 61);
    EXPECT_DOUBLE_EQ(Pos.UsdRate, 30.5);
    EXPECT_DOUBLE_EQ(Pos.EuroRate, 1);
}

KAVIX_BOTH_BACKENDS(StaffFolioTest);
KAVIX_BOTH_BACKENDS(DayRatesTest);

} // namespace

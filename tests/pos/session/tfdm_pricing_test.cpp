// Products added to a bill take their price from the card, the department's happy-hour rules
// and prices, and keep the bill's discount; what the back office changes on another terminal
// while the bill is open reaches it product by product; on both backends.

#include "billentry.h"
#include "eabort.h"
#include "posfixture.h"
#include "tfield.h"

#include <functional>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Where a happy-hour rule's window lies against the database's clock at the time of the test.
enum class Window
{
    AllDayToday,     // the whole of today, today's weekday listed
    AllDayOtherDays, // the whole day, every weekday but today's
    LaterOrEarlier,  // an hour of every day that does not hold the present time
};

struct Rule
{
    Window window;
    double fixedPrice = 0;
    double percent = 0;
};

struct DeptPrice
{
    const char16_t* dept;
    double price;
};

class TFDMPricing : public PosTest
{
protected:
    void SetUp() override
    {
        PosTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        AddProduct(1, u"Çay"_s, 10);
        AddProduct(2, u"Kahve"_s, 40);
        AddProduct(3, u"Bira"_s, 60);
    }

    void AddRule(int stokId, const Rule& rule)
    {
        // Times of day are kept on the old zero date.
        const QDate zero(1899, 12, 30);
        const QDateTime now = Fdm().ServerNow();
        const QString today = QString::number(now.date().dayOfWeek());
        QString days = u"1234567"_s;
        QTime start(0, 0);
        QTime end(23, 59, 59);
        switch (rule.window) {
        case Window::AllDayToday:
            days = today;
            break;
        case Window::AllDayOtherDays:
            days.remove(today);
            break;
        case Window::LaterOrEarlier:
            start = now.time().hour() < 12 ? QTime(13, 0) : QTime(1, 0);
            end = start.addSecs(3600);
            break;
        }
        Main().Exec(
            u"INSERT INTO HHOUR (STOKID, DEPART, HFIYAT, HORAN, GUNLER, HBASSAAT, HBITSAAT) "
            u"VALUES (?, '01', ?, ?, ?, ?, ?)"_s,
            {stokId, rule.fixedPrice, rule.percent, days, QDateTime(zero, start), QDateTime(zero, end)});
    }
    void AddDeptPrice(TSorvanaDB& db, const QString& dept, int stokId, double price)
    {
        db.Exec(u"INSERT INTO UFIYAT (DEPART, STOKID, FIYAT) VALUES (?, ?, ?)"_s, {dept, stokId, price});
    }

    // The written line of product `stokId` on the bill `counter`: unit price, happy-hour flag, amount.
    struct WrittenLine
    {
        double price = -1;
        bool happyHour = false;
        double amount = -1;
        double quantity = 0;
    };
    WrittenLine Written(qint64 counter, int stokId)
    {
        WrittenLine line;
        QSqlQuery q = Main().Exec(
            u"SELECT BIRIMFIYAT, HHOUR, TUTAR, ADET FROM ADSSATIR WHERE FISCOUNTER = ? AND STOKID = ?"_s,
            {counter, stokId});
        if (Main().Next(q)) {
            line.price = q.value(0).toDouble();
            line.happyHour = q.value(1).toInt() != 0;
            line.amount = q.value(2).toDouble();
            line.quantity = q.value(3).toDouble();
        }
        return line;
    }

    // Adds `quantity` of `stokId` on the open bill as the product buttons do, and gives the
    // refusal's message; empty when the product was taken.
    QString Add(int stokId, double quantity = 1)
    {
        Dialogs().Clear();
        try {
            UrunEkle(Fdm(), stokId, quantity);
        } catch (const EAbort&) {
            return Dialogs().Texts().value(0, u"(no message)"_s);
        }
        return QString();
    }
};

// Product 1 (card price 10) added twice on a bill of the department "01" with the case's
// rules, prices and settings.
TEST_P(TFDMPricing, LinesTakeTheCardHappyHourAndDepartmentPricesAndTheBillsDiscount)
{
    const struct
    {
        const char* name;
        std::vector<Rule> rules;
        std::vector<DeptPrice> deptPrices;
        bool deptHappyHour;
        bool deptPricesActive;
        bool manualHappyHour;
        double billDiscount; // percent
        double price;
        bool happyHour;
        double total;
    } cases[] = {
        {"card price", {}, {}, false, false, false, 0, 10, false, 20},
        {"card price, bill discount", {}, {}, false, false, false, 10, 10, false, 18},
        {"percent inside the hour", {{Window::AllDayToday, 0, 50}}, {}, true, false, false, 0, 5, true, 10},
        {"fixed price inside the hour",
         {{Window::AllDayToday, 7, 0}},
         {},
         true,
         false,
         false,
         0,
         7,
         true,
         14},
        {"happy hour with a discount",
         {{Window::AllDayToday, 0, 50}},
         {},
         true,
         false,
         false,
         10,
         5,
         true,
         9},
        {"department without happy hour",
         {{Window::AllDayToday, 0, 50}},
         {},
         false,
         false,
         false,
         0,
         10,
         false,
         20},
        {"outside the hour", {{Window::LaterOrEarlier, 0, 50}}, {}, true, false, false, 0, 10, false, 20},
        {"another day of the week",
         {{Window::AllDayOtherDays, 0, 50}},
         {},
         true,
         false,
         false,
         0,
         10,
         false,
         20},
        {"the first rule that holds",
         {{Window::LaterOrEarlier, 3, 0}, {Window::AllDayToday, 0, 80}, {Window::AllDayToday, 2, 0}},
         {},
         true,
         false,
         false,
         0,
         8,
         true,
         16},
        {"happy-hour button at any time",
         {{Window::LaterOrEarlier, 0, 50}},
         {},
         true,
         false,
         true,
         0,
         5,
         true,
         10},
        {"department price", {}, {{u"01", 12}}, false, true, false, 0, 12, false, 24},
        {"department prices off", {}, {{u"01", 12}}, false, false, false, 0, 10, false, 20},
        {"another department's price", {}, {{u"02", 12}}, false, true, false, 0, 10, false, 20},
        {"the first department price entered",
         {},
         {{u"01", 15}, {u"01", 18}},
         false,
         true,
         false,
         0,
         15,
         false,
         30},
        {"a department price of 0", {}, {{u"01", 0}}, false, true, false, 0, 10, false, 20},
        {"happy hour wins over the department price",
         {{Window::AllDayToday, 0, 50}},
         {{u"01", 12}},
         true,
         true,
         false,
         0,
         5,
         true,
         10},
        {"a rule that changes nothing leaves the department price",
         {{Window::AllDayToday, 0, 100}},
         {{u"01", 12}},
         true,
         true,
         false,
         10,
         12,
         false,
         21.6},
    };
    int table = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Main().Exec(u"DELETE FROM HHOUR"_s);
        Main().Exec(u"DELETE FROM UFIYAT"_s);
        for (const Rule& rule : c.rules)
            AddRule(1, rule);
        for (const DeptPrice& price : c.deptPrices)
            AddDeptPrice(Main(), QString::fromUtf16(price.dept), 1, price.price);
        SetConfig(u"Urun"_s, u"01 Nolu Departmanda Happy Hour Uygula"_s, c.deptHappyHour ? u"1"_s : u"0"_s);
        Pos.DeptPricesActive = c.deptPricesActive;
        Pos.BillHappyHour = c.manualHappyHour;
        Pos.DeptDiscountRate = c.billDiscount;

        ASSERT_TRUE(Fdm().OpenOrCreateBill(QString::number(++table)));
        EXPECT_EQ(Add(1), QString());
        EXPECT_EQ(Add(1), QString());
        Fdm().PostBill();
        const qint64 counter = Fdm().BillCounter();
        Fdm().CloseBill();

        const WrittenLine line = Written(counter, 1);
        EXPECT_DOUBLE_EQ(line.price, c.price);
        EXPECT_EQ(line.happyHour, c.happyHour);
        EXPECT_DOUBLE_EQ(line.quantity, 2);
        EXPECT_DOUBLE_EQ(line.amount, 2 * c.price);
        EXPECT_EQ(Count(u"SELECT COUNT(*) FROM ADSSATIR WHERE FISCOUNTER = ?"_s, {counter}), 1);
        EXPECT_DOUBLE_EQ(Scalar(u"SELECT TOPLAM FROM ADISYON WHERE FISCOUNTER = ?"_s, {counter}).toDouble(),
                         c.total);
    }
    EXPECT_TRUE(Dialogs().Texts().isEmpty()) << Dialogs().Texts().join(u'\n').toStdString();
}

// The totals the sales screen shows, read through the bill's data source after every step:
// a happy-hour line, a department-priced line, a line changed after others were added, a
// line deleted, with the department's service rate on all of them.
TEST_P(TFDMPricing, TheScreensTotalsFollowEveryLine)
{
    AddRule(1, {Window::AllDayToday, 0, 50});
    AddDeptPrice(Main(), u"01"_s, 2, 12);
    SetConfig(u"Urun"_s, u"01 Nolu Departmanda Happy Hour Uygula"_s, u"1"_s);
    Pos.DeptPricesActive = true;
    Pos.DeptServiceRate = 10;
    ASSERT_TRUE(Fdm().OpenOrCreateBill(u"1"_s));
    TDDSet& lines = *Fdm().tAdsSatir;
    const auto setQuantity = [&](int stokId, double quantity) {
        ASSERT_TRUE(lines.Locate(u"STOKID"_s, stokId));
        lines.Edit();
        lines.FieldByName(u"ADET"_s).SetAsFloat(quantity);
        lines.Post();
    };
    const auto remove = [&](int stokId) {
        ASSERT_TRUE(lines.Locate(u"STOKID"_s, stokId));
        lines.Delete();
    };
    const struct
    {
        const char* step;
        std::function<void()> run;
        double stoplam;
        double service;
        double total;
    } steps[] = {
        {"a happy-hour line", [&] { EXPECT_EQ(Add(1), QString()); }, 5, 0.5, 5.5},
        {"a department-priced line", [&] { EXPECT_EQ(Add(2), QString()); }, 17, 1.7, 18.7},
        {"a card-priced line", [&] { EXPECT_EQ(Add(3), QString()); }, 77, 7.7, 84.7},
        {"the first line changed after the others", [&] { setQuantity(1, 3); }, 87, 8.7, 95.7},
        {"a line deleted", [&] { remove(2); }, 75, 7.5, 82.5},
        {"a new line after the delete", [&] { EXPECT_EQ(Add(2), QString()); }, 87, 8.7, 95.7},
        {"a line's quantity added to", [&] { EXPECT_EQ(Add(3), QString()); }, 147, 14.7, 161.7},
    };
    const TDataSet& shown = *Fdm().dsAdisyon->DataSet();
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        s.run();
        EXPECT_DOUBLE_EQ(shown.FieldByName(u"STOPLAM"_s).AsFloat(), s.stoplam);
        EXPECT_DOUBLE_EQ(shown.FieldByName(u"SERVISTUTAR"_s).AsFloat(), s.service);
        EXPECT_DOUBLE_EQ(shown.FieldByName(u"TOPLAM"_s).AsFloat(), s.total);
    }
    Fdm().PostBill();
    const qint64 counter = Fdm().BillCounter();
    EXPECT_DOUBLE_EQ(Scalar(u"SELECT TOPLAM FROM ADISYON WHERE FISCOUNTER = ?"_s, {counter}).toDouble(), 161.7);
    EXPECT_DOUBLE_EQ(Scalar(u"SELECT SUM(TUTAR) FROM ADSSATIR WHERE FISCOUNTER = ?"_s, {counter}).toDouble(), 147);
    EXPECT_TRUE(Written(counter, 1).happyHour);
    EXPECT_TRUE(Dialogs().Texts().isEmpty()) << Dialogs().Texts().join(u'\n').toStdString();
}

// Another terminal changes prices after the bill took its first line (product 1 at 10): a
// product the terminal has not priced lately is read at its first line on the bill; one on the
// bill, or priced on an earlier bill (read with the bill's first line), keeps the price read
// for the rest of the bill, and the next bill takes the change.
TEST_P(TFDMPricing, BackOfficeChangesReachTheNextProductAddedAndTheNextBill)
{
    const struct
    {
        const char* name;
        int stokId;
        const char16_t* change; // run by the other terminal
        double onThisBill;
        double onTheNextBill;
    } cases[] = {
        {"card price of a product not priced lately", 4, u"UPDATE STOK SET SFIYAT1 = 44 WHERE STOKID = 4", 44, 44},
        {"card price of a product on the bill", 1, u"UPDATE STOK SET SFIYAT1 = 12 WHERE STOKID = 1", 10, 12},
        {"department price of a product not priced lately", 5,
         u"INSERT INTO UFIYAT (DEPART, STOKID, FIYAT) VALUES ('01', 5, 70)", 70, 70},
        {"department price of a product on the bill", 1,
         u"INSERT INTO UFIYAT (DEPART, STOKID, FIYAT) VALUES ('01', 1, 11)", 10, 11},
        {"happy-hour rule of a product not priced lately", 6,
         u"INSERT INTO HHOUR (STOKID, DEPART, HFIYAT, HORAN, GUNLER, HBASSAAT, HBITSAAT) "
         u"VALUES (6, '01', 30, 0, '1234567', '1899-12-30 00:00:00', '1899-12-30 23:59:59')",
         30, 30},
        {"card price of a product priced on an earlier bill", 4, u"UPDATE STOK SET SFIYAT1 = 48 WHERE STOKID = 4", 40,
         48},
        {"department price of a product priced on an earlier bill", 5,
         u"INSERT INTO UFIYAT (DEPART, STOKID, FIYAT) VALUES ('01', 5, 75)", 40, 75},
    };
    for (int id = 4; id <= 6; ++id)
        AddProduct(id, u"Ürün %1"_s.arg(id), 40);
    SetConfig(u"Urun"_s, u"01 Nolu Departmanda Happy Hour Uygula"_s, u"1"_s);
    Pos.DeptPricesActive = true;
    std::unique_ptr<TSorvanaDB> other = SecondConnection();
    int table = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Main().Exec(u"DELETE FROM HHOUR"_s);
        Main().Exec(u"DELETE FROM UFIYAT"_s);
        Main().Exec(u"UPDATE STOK SET SFIYAT1 = 10 WHERE STOKID = 1"_s);
        Main().Exec(u"UPDATE STOK SET SFIYAT1 = 40 WHERE STOKID > 1"_s);

        ASSERT_TRUE(Fdm().OpenOrCreateBill(QString::number(++table)));
        ASSERT_EQ(Add(1), QString());
        // Written, so the next line of product 1 is a line of its own.
        Fdm().PostBill();
        const qint64 counter = Fdm().BillCounter();
        other->Exec(QString::fromUtf16(c.change));
        ASSERT_EQ(Add(c.stokId), QString());
        Fdm().PostBill();
        Fdm().CloseBill();
        QSqlQuery added = Main().Exec(
            u"SELECT BIRIMFIYAT FROM ADSSATIR WHERE FISCOUNTER = ? AND STOKID = ? ORDER BY COUNTER DESC"_s,
            {counter, c.stokId});
        ASSERT_TRUE(Main().Next(added));
        EXPECT_DOUBLE_EQ(added.value(0).toDouble(), c.onThisBill);
        added = QSqlQuery();

        ASSERT_TRUE(Fdm().OpenOrCreateBill(QString::number(++table)));
        ASSERT_EQ(Add(c.stokId), QString());
        Fdm().PostBill();
        EXPECT_DOUBLE_EQ(Written(Fdm().BillCounter(), c.stokId).price, c.onTheNextBill);
        Fdm().CloseBill();
    }
}

// Products deleted on another terminal after the bill was opened, and one taken off the point
// of sale's products (its type changed).
TEST_P(TFDMPricing, DeletedAndChangedProductsAfterTheBillOpened)
{
    std::unique_ptr<TSorvanaDB> other = SecondConnection();
    ASSERT_TRUE(Fdm().OpenOrCreateBill(u"1"_s));
    ASSERT_EQ(Add(1), QString());

    // Not priced on this bill yet: refused when it is added, and no line is left.
    other->Exec(u"DELETE FROM STOK WHERE STOKID = 2"_s);
    EXPECT_EQ(Add(2), u"Bu Ürün Kodu Bulunmamaktadır. Esc ile Vazgeçiniz."_s);
    EXPECT_EQ(Fdm().tAdsSatir->RecordCount(), 1);

    // No longer a point-of-sale product: priced from its card as before.
    other->Exec(u"UPDATE STOK SET TURU = 'Hammadde' WHERE STOKID = 3"_s);
    EXPECT_EQ(Add(3), QString());
    Fdm().PostBill();
    const qint64 counter = Fdm().BillCounter();
    EXPECT_DOUBLE_EQ(Written(counter, 3).price, 60);
    EXPECT_DOUBLE_EQ(Written(counter, 1).price, 10);

    // Priced on this bill already: the line is taken and the post refuses it.
    other->Exec(u"DELETE FROM STOK WHERE STOKID = 1"_s);
    EXPECT_EQ(Add(1), QString());
    Dialogs().Clear();
    EXPECT_THROW(Fdm().PostBill(), EAbort);
    EXPECT_EQ(Dialogs().Texts().value(0), u"Çay ürünü silinmiş; satırı silip başka bir ürün giriniz."_s);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM ADSSATIR WHERE FISCOUNTER = ? AND STOKID = 1"_s, {counter}), 1);
    Fdm().CloseBill();
}

// Products entered on another terminal after the bill's product lists were read: a sale
// product's line shows its name, group and currency; another product's line is priced but
// named by none of the lists.
TEST_P(TFDMPricing, LinesOfProductsEnteredAfterTheListsWereRead)
{
    ASSERT_TRUE(Fdm().OpenOrCreateBill(u"1"_s));
    ASSERT_EQ(Add(1), QString());
    std::unique_ptr<TSorvanaDB> other = SecondConnection();
    other->Exec(u"INSERT INTO STOK (STOKID, KODU, ADI, GRUP, SFIYAT1, TURU, SDOVIZ) "
                u"VALUES (4, 'K4', 'Ayran', 'ICE', 15, 'Mamul', 'TL')"_s);
    other->Exec(
        u"INSERT INTO STOK (STOKID, KODU, ADI, SFIYAT1, TURU) VALUES (5, 'K5', 'Un', 3, 'Hammadde')"_s);
    TDDSet& lines = *Fdm().tAdsSatir;
    const struct
    {
        int stokId;
        const char16_t* name;
        const char16_t* group;
        const char16_t* currency;
        double price;
    } cases[] = {{4, u"Ayran", u"ICE", u"TL", 15}, {5, u"", u"", u"", 3}, {5, u"", u"", u"", 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stokId);
        ASSERT_EQ(Add(c.stokId, 1), QString());
        ASSERT_EQ(lines.FieldByName(u"STOKID"_s).AsInteger(), c.stokId);
        EXPECT_EQ(lines.FieldByName(u"URUNADI"_s).AsString(), QString::fromUtf16(c.name));
        EXPECT_EQ(lines.FieldByName(u"GRUBU"_s).AsString(), QString::fromUtf16(c.group));
        EXPECT_EQ(lines.FieldByName(u"DKOD"_s).AsString(), QString::fromUtf16(c.currency));
        EXPECT_DOUBLE_EQ(lines.FieldByName(u"BIRIMFIYAT"_s).AsFloat(), c.price);
    }
    // Lines of their own for a product the lists held before they were read again and one
    // they hold since: both named.
    for (const auto& [stokId, name] : {std::pair(1, u"Çay"_s), std::pair(4, u"Ayran"_s)}) {
        lines.Append();
        lines.FieldByName(u"STOKID"_s).SetAsInteger(stokId);
        lines.Post();
        EXPECT_EQ(lines.FieldByName(u"URUNADI"_s).AsString(), name);
    }
    Fdm().PostBill();
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM ADSSATIR WHERE FISCOUNTER = ?"_s, {Fdm().BillCounter()}), 5);
    EXPECT_DOUBLE_EQ(Written(Fdm().BillCounter(), 5).quantity, 2);
}

KAVIX_BOTH_BACKENDS(TFDMPricing);

} // namespace

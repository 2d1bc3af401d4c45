// Bill entry without the screen: the quantity rules, the search pattern, and adding products
// to the open bill of the data module (merging, new lines, refusals, two terminals at once,
// another waiter's table), on both backends.

#include "billentry.h"
#include "departmentsetup.h"
#include "eabort.h"
#include "posfixture.h"
#include "tfield.h"

#include <QStringList>
#include <functional>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// By these cases a comma is the decimal mark, and dots group thousands only in full threes ahead
// of a comma, so "1.000,5" is 1000.5 and "1.50,5" is refused. A lone dot passes as a decimal in
// "1.5", but "1.500" could mean 1500 or 1.5 and is refused. Zero, a sign, an exponent and empty
// text give no value.
TEST(ParseQuantity, ReadsPositiveDecimalsAndRefusesTheRest)
{
    const struct
    {
        QString text;
        std::optional<double> quantity;
    } cases[] = {
        {u"abc"_s, std::nullopt},
        {u","_s, std::nullopt},
        {u"0"_s, std::nullopt},
        {u"-3"_s, std::nullopt},
        {u"+2"_s, std::nullopt},
        {QString(), std::nullopt},
        {u"0,0"_s, std::nullopt},
        {u"1,2,5"_s, std::nullopt},
        {u"1.000,5"_s, 1000.5},
        {u"1,500"_s, 1.5},
        {u"0,250"_s, 0.25},
        {u"1.500"_s, std::nullopt},
        {u"1.50,5"_s, std::nullopt},
        {u"1e3"_s, std::nullopt},
        {u"0,5"_s, 0.5},
        {u",25"_s, 0.25},
        {u"1.5"_s, 1.5},
        {u"3"_s, 3.0},
        {u" 2 "_s, 2.0},
        {u"12,"_s, 12.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const std::optional<double> got = ParseQuantity(c.text);
        // A mismatch must end the test here, because the comparison below dereferences c.quantity
        // whenever got holds a value.
        ASSERT_EQ(got.has_value(), c.quantity.has_value());
        if (got) {
            EXPECT_DOUBLE_EQ(*got, *c.quantity);
        }
    }
}

// Text that is not a positive whole number is taken as 1, so the result is 2. "0,5" and "1,5" are
// neither rounded nor cut, and "-3" does not become -2.
TEST(WholePlusOne, AddsOneToAWholeNumberAndCountsOtherTextAsOne)
{
    const struct
    {
        QString text;
        int result;
    } cases[] = {{u"1"_s, 2},   {u"19"_s, 20},  {u"0,5"_s, 2}, {u"1,5"_s, 2},
                 {u"abc"_s, 2}, {QString(), 2}, {u"-3"_s, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(WholePlusOne(c.text), c.result);
    }
}

TEST(ProductSearch, TheTypedTextIsALiteralInsideThePattern)
{
    // Each of %, _ and [ is put in brackets so that LIKE matches it as itself. The closing bracket
    // and the quote stay as they are: the first means nothing alone, and the second travels in a
    // bound parameter.
    EXPECT_EQ(LikeLiteral(u"%50_[a]'"_s), u"[%]50[_][[]a]'"_s);
    DeptListOptions options;
    options.dept = u"01"_s;
    const BoundSql condition = ProductSearchCondition(options, u"Çay'"_s);
    EXPECT_TRUE(condition.sql.startsWith(u"STOK.TURU = 'Mamul' AND STOK.ADI LIKE :AARA AND ("_s));
    // The next check calls first(), which must not be called on an empty list.
    ASSERT_FALSE(condition.params.isEmpty());
    // The percent signs around the text make it match anywhere in the name, and the quote is not
    // doubled because the value is bound, not written into the SQL.
    EXPECT_EQ(condition.params.first().toString(), u"%Çay'%"_s);
}

class BillEntry : public PosTest
{
protected:
    void SetUp() override
    {
        PosTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be asked for here before products are added.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The expected totals in the tests below rest on these two prices, 10 and 5.
        AddProduct(1, u"Çay"_s, 10);
        AddProduct(2, u"Şalgam"_s, 5);
    }

    TDDSet& Lines() { return *Fdm().tAdsSatir; }
    TField& Bill(const QString& name) { return Fdm().tAdisyon->FieldByName(name); }
    // Reads the open bill's lines in dataset order, including those not yet written. It moves the
    // dataset's own cursor to the end, so a test that needs a certain current line must find it
    // again afterwards.
    QList<double> Quantities(qint64 stokId)
    {
        QList<double> result;
        for (Lines().First(); !Lines().Eof(); Lines().Next()) {
            if (Lines().FieldByName(u"STOKID"_s).AsLargeInt() == stokId)
                result.append(Lines().FieldByName(u"ADET"_s).AsFloat());
        }
        return result;
    }
    // Sums what the database holds, so units of one product spread over several lines count
    // together, unlike Quantities, which lists them line by line.
    double StoredQuantity(qint64 counter, qint64 stokId)
    {
        return Scalar(u"SELECT SUM(ADET) FROM ADSSATIR WHERE FISCOUNTER = ? AND STOKID = ?"_s,
                      {counter, stokId})
            .toDouble();
    }
};

TEST_P(BillEntry, TheSameProductJoinsItsOpenLineAndAnotherMakesANewOne)
{
    ASSERT_TRUE(Fdm().OpenOrCreateBill(u"3"_s));
    EXPECT_EQ(UrunEkle(Fdm(), 1, 1), AddResult::Added);
    EXPECT_EQ(UrunEkle(Fdm(), 1, 1), AddResult::Merged);
    EXPECT_EQ(UrunEkle(Fdm(), 2, 0.5), AddResult::Added);
    EXPECT_EQ(UrunEkle(Fdm(), 1, 0.5), AddResult::Merged);
    EXPECT_EQ(Lines().RecordCount(), 2);
    EXPECT_EQ(Quantities(1), QList<double>{2.5});
    EXPECT_EQ(Quantities(2), QList<double>{0.5});
    // 2.5 × 10 + 0.5 × 5 = 27.5, so the total already follows lines that are only held.
    EXPECT_DOUBLE_EQ(Bill(u"TOPLAM"_s).AsFloat(), 27.5);
    // Held until the bill is posted.
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM ADSSATIR"_s), 0);
    Fdm().PostBill();
    EXPECT_DOUBLE_EQ(StoredQuantity(Fdm().BillCounter(), 1), 2.5);
}

// Each case changes one thing on a held line of "Çay" at its card price; a second "Çay"
// joins it only when nothing but the quantity differs.
TEST_P(BillEntry, ALineTakesMoreOnlyWhenItIsTheSameOpenHeldLine)
{
    const struct
    {
        const char* name;
        // Called between setting the quantity and Post, while the new line can still be changed.
        std::function<void(TDDSet&)> change;
        // Posts the bill before the second product is added. The line is then unchanged but no
        // longer held, and that alone must stop the merge.
        bool written;
        AddResult result;
    } cases[] = {
        {"same", [](TDDSet&) {}, false, AddResult::Merged},
        {"other price", [](TDDSet& l) { l.FieldByName(u"BIRIMFIYAT"_s).SetAsFloat(9.99); }, false,
         AddResult::Added},
        {"happy hour", [](TDDSet& l) { l.FieldByName(u"HHOUR"_s).SetAsBoolean(true); }, false,
         AddResult::Added},
        {"seat", [](TDDSet& l) { l.FieldByName(u"H"_s).SetAsInteger(2); }, false, AddResult::Added},
        {"discount", [](TDDSet& l) { l.FieldByName(u"INDORAN"_s).SetAsFloat(0.1); }, false, AddResult::Added},
        {"note", [](TDDSet& l) { l.FieldByName(u"ACIKLAMA"_s).SetAsString(u"az şekerli"_s); }, false,
         AddResult::Added},
        {"sent", [](TDDSet& l) { l.FieldByName(u"SIP"_s).SetAsBoolean(true); }, false, AddResult::Added},
        {"printed", [](TDDSet& l) { l.FieldByName(u"YAZ"_s).SetAsBoolean(true); }, false, AddResult::Added},
        {"written", [](TDDSet&) {}, true, AddResult::Added},
    };
    // Raised before use, so the nine cases get tables 11 to 19 and none of them finds the bill of
    // an earlier case.
    int table = 10;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Fdm().OpenOrCreateBill(QString::number(++table)));
        TDDSet& lines = Lines();
        // The line is built by hand instead of with UrunEkle so that a case can alter a field
        // before the line is posted.
        lines.Append();
        lines.FieldByName(u"STOKID"_s).SetAsInteger(1);
        lines.FieldByName(u"ADET"_s).SetAsFloat(1);
        c.change(lines);
        lines.Post();
        if (c.written)
            Fdm().PostBill();
        EXPECT_EQ(UrunEkle(Fdm(), 1, 1), c.result);
        EXPECT_EQ(Lines().RecordCount(), c.result == AddResult::Merged ? 1 : 2);
        Fdm().CloseBill();
    }
}

TEST_P(BillEntry, AReturnNeverTakesALineBelowNothing)
{
    ASSERT_TRUE(Fdm().OpenOrCreateBill(u"3"_s));
    UrunEkle(Fdm(), 1, 1);
    EXPECT_EQ(UrunEkle(Fdm(), 1, -0.5), AddResult::Merged);
    EXPECT_EQ(Quantities(1), QList<double>{0.5});
    // 0.5 - 1 would leave -0.5 on the line, so the return becomes a line of its own and the first
    // keeps its 0.5.
    EXPECT_EQ(UrunEkle(Fdm(), 1, -1), AddResult::Added);
    EXPECT_EQ(Quantities(1), (QList<double>{0.5, -1}));
    // 0.5 × 10 - 1 × 10 = -5: a bill's total may go below zero even though a merged line may not.
    EXPECT_DOUBLE_EQ(Bill(u"TOPLAM"_s).AsFloat(), -5);
}

// A quantity past the column's bound is refused by name, as a new line or joined to one,
// and leaves the bill as it was.
TEST_P(BillEntry, AQuantityPastItsColumnAddsNothing)
{
    ASSERT_TRUE(Fdm().OpenOrCreateBill(u"3"_s));
    // Gives the refusal's text, or an empty string when the quantity was accepted, so an accepted
    // quantity fails the comparison with the expected message.
    const auto refusal = [this](double quantity) {
        try {
            UrunEkle(Fdm(), 1, quantity);
        } catch (const ESystemError& e) {
            return e.Message();
        }
        return QString();
    };
    EXPECT_EQ(refusal(1000000000), u"Adet en fazla 99.999,999 olabilir."_s);
    EXPECT_EQ(Lines().RecordCount(), 0);
    EXPECT_EQ(UrunEkle(Fdm(), 1, 99999), AddResult::Added);
    // One unit is fine by itself; it is the joined sum, 99999 + 1 = 100000, that passes the bound
    // of 99,999.999.
    EXPECT_EQ(refusal(1), u"Adet en fazla 99.999,999 olabilir."_s);
    // The refused merge must not leave the line in edit state with the new quantity half entered.
    EXPECT_EQ(Lines().State(), dsBrowse);
    EXPECT_EQ(Quantities(1), QList<double>{99999});
    Fdm().PostBill();
    EXPECT_DOUBLE_EQ(StoredQuantity(Fdm().BillCounter(), 1), 99999);
}

TEST_P(BillEntry, WithoutABillOrOnAClosedOneNothingIsAdded)
{
    // No bill dataset is open yet, which differs from one that is open and empty: there the first
    // product creates the bill.
    EXPECT_EQ(UrunEkle(Fdm(), 1, 1), AddResult::NoBill);
    ASSERT_EQ(Dialogs().PosMessages().size(), 1);
    EXPECT_EQ(Dialogs().PosMessages().at(0).text, u"Önce Bir Masa Seçiniz."_s);
    EXPECT_EQ(Dialogs().PosMessages().at(0).rgb, 0xFF0000u);
    EXPECT_FALSE(Dialogs().PosMessages().at(0).cancelVisible);

    // Written straight to the table with a fixed counter, so that the bill can be opened by that
    // counter without naming a table.
    Main().Exec(
        u"INSERT INTO ADISYON (FISCOUNTER, DEPKODU, MASANO, GARSONKODU, KISI) VALUES (70, '01', 'Z5', ?, 2)"_s,
        {Pos.CurrentWaiterCode});
    ASSERT_TRUE(Fdm().OpenBill(QString(), 70));
    EXPECT_EQ(UrunEkle(Fdm(), 1, 1), AddResult::ClosedBill);
    EXPECT_EQ(Dialogs().PosMessages().last().text, u"Kapanmış Çekte Değişiklik Yapılamaz."_s);
    // The refusal also closes the bill that was open, so a later add would start without one.
    EXPECT_FALSE(Fdm().tAdisyon->Active());
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM ADSSATIR"_s), 0);
}

TEST_P(BillEntry, TheFirstProductOnAnEmptyBillMakesTheBillOfTheChosenTable)
{
    // These three choices are the only source for the new bill's header: they must come back below
    // as MASANO, KISI and ADISYONNO.
    Pos.SelectedTableNo = u"7"_s;
    Pos.SelectedCovers = 4;
    Pos.SelectedBillNo = u"Pencere"_s;
    // No bill on the table: the bill dataset is open and empty.
    EXPECT_FALSE(Fdm().OpenBill(u"7"_s, 0));
    ASSERT_TRUE(Fdm().tAdisyon->Active());
    // The dataset is active though it has no row, so the result is Added and not NoBill.
    EXPECT_EQ(UrunEkle(Fdm(), 1, 1), AddResult::Added);
    Fdm().PostBill();
    const qint64 counter = Fdm().BillCounter();
    // The queries below look the bill up by this counter, so without a real one they would say
    // nothing.
    ASSERT_GT(counter, 0);
    EXPECT_EQ(Scalar(u"SELECT KISI FROM ADISYON WHERE FISCOUNTER = ?"_s, {counter}).toInt(), 4);
    EXPECT_EQ(Scalar(u"SELECT MASANO FROM ADISYON WHERE FISCOUNTER = ?"_s, {counter}).toString(), u"7"_s);
    EXPECT_EQ(Scalar(u"SELECT ADISYONNO FROM ADISYON WHERE FISCOUNTER = ?"_s, {counter}).toString(),
              u"Pencere"_s);
    EXPECT_EQ(Scalar(u"SELECT GARSONKODU FROM ADISYON WHERE FISCOUNTER = ?"_s, {counter}).toString(),
              Pos.CurrentWaiterCode);
    EXPECT_EQ(Scalar(u"SELECT DEPKODU FROM ADISYON WHERE FISCOUNTER = ?"_s, {counter}).toString(), u"01"_s);
    EXPECT_DOUBLE_EQ(StoredQuantity(counter, 1), 1);
}

TEST_P(BillEntry, AProductWithoutAPriceIsAddedAtNothingAndAnUnknownOneLeavesNoLine)
{
    AddProduct(5, u"Su"_s, 0);
    // This product is stored with no price column at all, whereas product 5 has a price of 0. Both
    // must count as nothing in the total.
    Main().Exec(
        u"INSERT INTO STOK (STOKID, KODU, ADI, TURU, SDOVIZ) VALUES (6, 'K6', 'Buz', 'Mamul', 'TL')"_s);
    ASSERT_TRUE(Fdm().OpenOrCreateBill(u"3"_s));
    UrunEkle(Fdm(), 1, 2);
    EXPECT_EQ(UrunEkle(Fdm(), 5, 1), AddResult::Added);
    EXPECT_EQ(UrunEkle(Fdm(), 6, 1), AddResult::Added);
    // A missing price must compare equal to the missing price on the held line, or each tap would
    // start a new line.
    EXPECT_EQ(UrunEkle(Fdm(), 6, 1), AddResult::Merged);
    // Only product 1 counts: 2 × 10 = 20.
    EXPECT_DOUBLE_EQ(Bill(u"TOPLAM"_s).AsFloat(), 20);

    // Product 99 does not exist. The add is aborted and its started line dropped, leaving the
    // three lines of products 1, 5 and 6 and the dataset in browse state.
    EXPECT_THROW(UrunEkle(Fdm(), 99, 1), EAbort);
    EXPECT_EQ(Lines().RecordCount(), 3);
    EXPECT_EQ(Lines().State(), dsBrowse);
    Fdm().PostBill();
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM ADSSATIR"_s), 3);
    EXPECT_DOUBLE_EQ(Scalar(u"SELECT TOPLAM FROM ADISYON"_s).toDouble(), 20);
}

TEST_P(BillEntry, TheSearchFindsQuotesPercentsUnderscoresAndBracketsLiterally)
{
    AddProduct(11, u"Anne'nin Keki"_s, 30);
    AddProduct(12, u"%50 Limonata"_s, 20);
    // A near match for "%50": were the percent sign a wildcard, this name would be found too.
    // Products 15 and 17 play the same part for the underscore and the bracket.
    AddProduct(13, u"150 Limonata"_s, 20);
    AddProduct(14, u"Tost_Kaşarlı"_s, 40);
    AddProduct(15, u"Tost Kaşarlı"_s, 40);
    AddProduct(16, u"[Vegan] Burger"_s, 90);
    AddProduct(17, u"Vegan Burger"_s, 90);
    const DeptListOptions options = DeptListOptions::Read(u"01"_s, 0);
    TDDSet& menu = *Fdm().tMenu;
    // Fills the menu dataset through the real search condition and order, then collects the names,
    // so the expected lists check the order as well.
    const auto found = [&](const QString& text) {
        ShowProducts(menu, ProductSearchCondition(options, text), ProductOrder(options));
        QStringList names;
        for (menu.First(); !menu.Eof(); menu.Next())
            names.append(menu.FieldByName(u"ADI"_s).AsString());
        return names;
    };
    EXPECT_EQ(found(u"ne'n"_s), QStringList{u"Anne'nin Keki"_s});
    EXPECT_EQ(found(u"%50"_s), QStringList{u"%50 Limonata"_s});
    EXPECT_EQ(found(u"t_K"_s), QStringList{u"Tost_Kaşarlı"_s});
    EXPECT_EQ(found(u"[Veg"_s), QStringList{u"[Vegan] Burger"_s});
    // The typed text is in lower case and the names are not, so the search must ignore case.
    EXPECT_EQ(found(u"limonata"_s), (QStringList{u"%50 Limonata"_s, u"150 Limonata"_s}));
}

// Two terminals add to one written bill at once: the later post is refused once, read again
// with its new lines kept, and posted again; no unit is lost.
TEST_P(BillEntry, TwoTerminalsAddingToOneBillLoseNothing)
{
    ASSERT_TRUE(Fdm().OpenOrCreateBill(u"4"_s));
    UrunEkle(Fdm(), 1, 1);
    Fdm().PostBill();
    const qint64 counter = Fdm().BillCounter();
    auto second = SecondConnection();
    // The second data module works over its own connection, which must outlive it; being declared
    // first, the connection is destroyed last.
    TFDM other(second.get());
    ASSERT_TRUE(other.OpenBill(QString(), counter));

    // Added and not Merged, because the first unit is already written; each terminal therefore
    // holds lines of its own to post.
    EXPECT_EQ(UrunEkle(Fdm(), 1, 2), AddResult::Added);
    EXPECT_EQ(UrunEkle(other, 1, 3), AddResult::Added);
    EXPECT_EQ(UrunEkle(other, 2, 1), AddResult::Added);
    other.PostBill();
    // The other terminal's post has changed the bill since this one loaded it, so this post must
    // be refused instead of overwriting the total.
    EXPECT_THROW(Fdm().PostBill(), EAbort);
    EXPECT_EQ(Dialogs().Errors(),
              QStringList{u"Adisyon başka bir terminalde değiştirildi; yeniden yüklendi."_s});
    // Nothing is added again before this call: the line of 2 held through the reload is what gets
    // written.
    Fdm().PostBill();

    // 1 written at first + 2 from this terminal + 3 from the other = 6.
    EXPECT_DOUBLE_EQ(StoredQuantity(counter, 1), 6);
    EXPECT_DOUBLE_EQ(StoredQuantity(counter, 2), 1);
    // 6 × 10 + 1 × 5 = 65, so the total covers the lines of both terminals.
    EXPECT_DOUBLE_EQ(Scalar(u"SELECT TOPLAM FROM ADISYON WHERE FISCOUNTER = ?"_s, {counter}).toDouble(), 65);
}

// The first post of a new bill finds another terminal's bill on the table: a waiter kept to
// his own tables does not get another waiter's bill.
TEST_P(BillEntry, ANewBillMeetingAnotherWaitersBillOfTheTableIsLeft)
{
    const struct
    {
        const char* name;
        bool ownTablesOnly;
        QString waiter;
        bool opened;
    } cases[] = {
        {"another waiter, own tables only", true, u"02"_s, false},
        {"another waiter, rule off", false, u"02"_s, true},
        {"his own bill", true, Pos.CurrentWaiterCode, true},
    };
    qint64 counter = 900;
    int table = 20;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Errors() is compared as a whole list below, so messages of the previous case must go
        // first.
        Dialogs().Clear();
        Pos.OwnTablesOnlyEditable = c.ownTablesOnly;
        Pos.CurrentWaiterLevel = u"3"_s;
        const QString tableNo = QString::number(++table);
        // The bill is opened before the rival row is inserted; in the other order it would find
        // that row at once and there would be no clash at the post.
        ASSERT_TRUE(Fdm().OpenOrCreateBill(tableNo));
        UrunEkle(Fdm(), 1, 1);
        Main().Exec(
            u"INSERT INTO ADISYON (FISCOUNTER, DEPKODU, MASANO, GARSONKODU, KISI) VALUES (?, '01', ?, ?, 2)"_s,
            {++counter, tableNo, c.waiter});
        // The post is aborted in all three cases, even when the waiter may have the bill that was
        // found; the cases differ in what is open afterwards.
        EXPECT_THROW(Fdm().PostBill(), EAbort);
        if (c.opened) {
            EXPECT_EQ(Dialogs().Errors(), QStringList{u"Bu masada açık adisyon var; o adisyon açıldı."_s});
            EXPECT_EQ(Fdm().BillCounter(), counter);
            // The product entered for the new bill has moved to the bill that was found and still
            // waits there for a post.
            EXPECT_EQ(Lines().PendingCount(), 1);
        } else {
            EXPECT_EQ(Dialogs().Errors(), QStringList{u"Bu Masa Başka Garsona Ait!"_s});
            EXPECT_FALSE(Fdm().tAdisyon->Active());
        }
        Fdm().CloseBill();
        // Closing drops the line that was still waiting, so nothing reaches the other bill without
        // a second post.
        EXPECT_EQ(Count(u"SELECT COUNT(*) FROM ADSSATIR WHERE FISCOUNTER = ?"_s, {counter}), 0);
        // The one bill is the inserted one; the new bill was never written beside it.
        EXPECT_EQ(Count(u"SELECT COUNT(*) FROM ADISYON WHERE MASANO = ?"_s, {tableNo}), 1);
    }
}

// A line's quantity and price typed with the decimal comma are what the cashier meant, and
// rates and covers outside their ranges are refused by the names the screen shows, before
// anything is written.
TEST_P(BillEntry, TypedNumbersAndRatesOnABillAreReadAndBoundedAsMeant)
{
    const auto refusal = [](const std::function<void()>& set) {
        try {
            set();
        } catch (const ESystemError& error) {
            return error.Message();
        }
        return QString();
    };
    ASSERT_TRUE(Fdm().OpenOrCreateBill(u"3"_s));
    EXPECT_EQ(UrunEkle(Fdm(), 1, 1), AddResult::Added);
    TDDSet& lines = Lines();
    lines.Edit();
    // Three digits after a comma are still decimals, so this is 1.5 and not 1500.
    lines.FieldByName(u"ADET"_s).SetAsString(u"1,500"_s);
    lines.FieldByName(u"BIRIMFIYAT"_s).SetAsString(u"0,250"_s);
    TField& lineRate = lines.FieldByName(u"INDORAN"_s);
    // The line's INDORAN is a fraction from 0 to 1, while the bill's column of the same name,
    // checked below, is a percentage up to 100.
    EXPECT_EQ(refusal([&] { lineRate.SetAsFloat(1.5); }), u"Satır İndirimi en fazla 1 olabilir."_s);
    EXPECT_EQ(refusal([&] { lineRate.SetAsFloat(1e9); }), u"Satır İndirimi en fazla 1 olabilir."_s);
    EXPECT_EQ(refusal([&] { lineRate.SetAsFloat(-0.1); }), u"Satır İndirimi sıfırdan küçük olamaz."_s);
    EXPECT_EQ(refusal([&] { lines.FieldByName(u"ADET"_s).SetAsString(u"1.500"_s); }),
              u"Adet: '1.500' belirsiz: binlik ayırıcıyla '1.500,00', ondalık virgülle '1,500' yazın."_s);
    // Still possible after four refusals: they leave the line in edit state and keep the values
    // set before them.
    lineRate.SetAsFloat(0.1);
    lines.Post();

    TDDSet& bill = *Fdm().tAdisyon;
    bill.Edit();
    EXPECT_EQ(refusal([&] { Bill(u"INDORAN"_s).SetAsString(u"150"_s); }), u"İndirim Oranı en fazla 100 olabilir."_s);
    EXPECT_EQ(refusal([&] { Bill(u"SERVISORAN"_s).SetAsFloat(-1); }), u"Servis Oranı sıfırdan küçük olamaz."_s);
    EXPECT_EQ(refusal([&] { Bill(u"KISI"_s).SetAsString(u"40000"_s); }), u"Kişi Sayısı en fazla 999 olabilir."_s);
    // Too large for a 32-bit integer, so it must meet the same bound as 40000 instead of wrapping
    // round to some accepted number.
    EXPECT_EQ(refusal([&] { Bill(u"KISI"_s).SetAsString(u"99999999999"_s); }),
              u"Kişi Sayısı en fazla 999 olabilir."_s);
    EXPECT_EQ(refusal([&] { Bill(u"KISI"_s).SetAsInteger(0); }), u"Kişi Sayısı en az 1 olabilir."_s);
    Bill(u"INDORAN"_s).SetAsString(u"12,5"_s);
    Bill(u"KISI"_s).SetAsString(u"4"_s);
    // Ends the edit in the dataset only; PostBill then writes the header and its line to the
    // database, where the values are read back.
    bill.Post();
    Fdm().PostBill();
    const qint64 counter = Fdm().BillCounter();
    EXPECT_DOUBLE_EQ(StoredQuantity(counter, 1), 1.5);
    EXPECT_DOUBLE_EQ(Scalar(u"SELECT BIRIMFIYAT FROM ADSSATIR WHERE FISCOUNTER = ?"_s, {counter}).toDouble(), 0.25);
    EXPECT_DOUBLE_EQ(Scalar(u"SELECT INDORAN FROM ADSSATIR WHERE FISCOUNTER = ?"_s, {counter}).toDouble(), 0.1);
    EXPECT_DOUBLE_EQ(Scalar(u"SELECT INDORAN FROM ADISYON WHERE FISCOUNTER = ?"_s, {counter}).toDouble(), 12.5);
    EXPECT_EQ(Scalar(u"SELECT KISI FROM ADISYON WHERE FISCOUNTER = ?"_s, {counter}).toInt(), 4);
}

// The tests on the BillEntry fixture are parameterised and run only through this instantiation;
// the three plain tests at the top need no database and run once.
KAVIX_BOTH_BACKENDS(BillEntry);

} // namespace

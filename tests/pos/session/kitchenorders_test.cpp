/*
 * Puts order lines on a bill, sends them with SendKitchenOrders and checks three outcomes: what
 * reached each printer, here a file, how the lines are marked, and which messages the user saw.
 * Printers, products and settings have to be in place before the send that should use them, and a
 * second send often shows what the first held back or must not repeat. The first fixture covers
 * text slips. One derived from it takes similar situations to the laid-out report engine and adds
 * the paper cut.
 */
#include "eabort.h"
#include "edatabaseerror.h"
#include "enginelaidoutreports.h"
#include "orderfixture.h"
#include "tdataset.h"
#include "typedsettings.h"

#include <functional>

using namespace Qt::StringLiterals;
using namespace PosOrders;

namespace {

// The printer goes in last because QString::arg replaces the lowest remaining marker: a printer
// name that itself held a %1 would otherwise be filled by a later argument.
QString SentText(int group, int count, const QString& printer)
{
    return u"%1 Nolu Gruba ait %2 Adet Ürün %3 Adlı Yazıcıya Gönderildi."_s.arg(group).arg(count).arg(
        printer);
}

// Gives the tests products in order groups 1, 2 and 3, and water in group 0, which means none.
// Slips and waiter messages start switched on; a test that looks for other dialogs turns the
// messages off.
class KitchenOrders : public OrderTest
{
protected:
    void SetUp() override
    {
        OrderTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that call, so without this
        // check the lines below would still run on a fixture that is not ready.
        if (IsSkipped() || HasFatalFailure())
            return;
        Pos.OrderSlipsActive = true;
        Pos.WaiterMessageOnSend = true;
        AddProduct(1, u"Izgara Köfte"_s, 1);
        AddProduct(2, u"Rakı 70 cl"_s, 2);
        AddProduct(3, u"Sütlaç"_s, 3);
        AddProduct(4, u"Su"_s, 0);
    }
};

TEST_P(KitchenOrders, EachGroupPrintsOnItsPrinterAndItsLinesAreMarked)
{
    const QString kitchen = SetGroupPrinter(1, u"mutfak.prn"_s);
    const QString bar = SetGroupPrinter(2, u"bar.prn"_s);
    const qint64 kofte = AddLine({.stokId = 1, .adet = 2, .birimFiyat = 320});
    const qint64 raki = AddLine({.stokId = 2, .birimFiyat = 1450});
    const qint64 su = AddLine({.stokId = 4, .birimFiyat = 20});

    SendKitchenOrders(Bill(), Dept());

    EXPECT_EQ(mPosts, 1);
    EXPECT_FALSE(Pos.SendingOrders);
    EXPECT_TRUE(PrintedText(u"mutfak.prn"_s, u"Izgara Köfte"_s));
    EXPECT_FALSE(PrintedText(u"mutfak.prn"_s, u"Rakı"_s));
    EXPECT_TRUE(PrintedText(u"bar.prn"_s, u"Rakı 70 cl"_s));
    EXPECT_FALSE(PrintedText(u"bar.prn"_s, u"Izgara"_s));
    EXPECT_TRUE(Sent(kofte));
    EXPECT_TRUE(Sent(raki));
    // A product without an order group needs no slip and counts as sent.
    EXPECT_TRUE(Sent(su));
    EXPECT_FALSE(OnScreen(kofte));
    // The count is of lines, not of portions: the köfte line has adet 2 and its message still says
    // 1. The water line prints nowhere and gets no message.
    EXPECT_EQ(mDialogs.Texts(), (QStringList{SentText(1, 1, kitchen), SentText(2, 1, bar)}));

    // Sent lines are never printed again.
    const QByteArray kitchenBefore = Printed(u"mutfak.prn"_s);
    mDialogs.Clear();
    SendKitchenOrders(Bill(), Dept());
    // The whole file is compared because the product name is already in it from the first send, so
    // a text search could not tell a repeat.
    EXPECT_EQ(Printed(u"mutfak.prn"_s), kitchenBefore);
    EXPECT_TRUE(mDialogs.Texts().isEmpty());
}

TEST_P(KitchenOrders, NoMessageWhenTheWaiterIsNotToldAndOnlyNewLinesPrint)
{
    Pos.WaiterMessageOnSend = false;
    SetGroupPrinter(1, u"mutfak.prn"_s);
    const qint64 old = AddLine({.stokId = 1, .sip = true});
    const qint64 fresh = AddLine({.stokId = 3, .aciklama = u"Tarçınsız"_s});
    // The line is already on the bill when its product moves from group 3 to group 1. It has to
    // print in group 1, so the group that counts is the one in STOK at send time.
    Db().Exec(u"UPDATE STOK SET HYERI = 1 WHERE STOKID = 3"_s);

    SendKitchenOrders(Bill(), Dept());

    EXPECT_TRUE(mDialogs.Texts().isEmpty());
    EXPECT_TRUE(PrintedText(u"mutfak.prn"_s, u"Sütlaç"_s));
    EXPECT_TRUE(PrintedText(u"mutfak.prn"_s, u"Tarçınsız"_s));
    EXPECT_FALSE(PrintedText(u"mutfak.prn"_s, u"Izgara"_s)) << "an old order is not printed again";
    EXPECT_TRUE(Sent(old));
    EXPECT_TRUE(Sent(fresh));
}

TEST_P(KitchenOrders, GroupWithoutPrinterKeepsItsLinesAndTellsTheUser)
{
    const QString kitchen = SetGroupPrinter(1, u"mutfak.prn"_s);
    const qint64 kofte = AddLine({.stokId = 1});
    const qint64 raki = AddLine({.stokId = 2});
    const qint64 raki2 = AddLine({.stokId = 2, .adet = 2});

    SendKitchenOrders(Bill(), Dept());

    EXPECT_TRUE(Sent(kofte));
    EXPECT_FALSE(Sent(raki));
    EXPECT_FALSE(Sent(raki2));
    // Messages follow the group order. The warning counts the two rakı lines held back, although
    // one of them has adet 2.
    EXPECT_EQ(mDialogs.Texts(),
              (QStringList{SentText(1, 1, kitchen),
                           u"2 Nolu Grubun Yazıcısı Tanımlı Değil; 2 Adet Ürün Gönderilmedi."_s}));
    ASSERT_EQ(mDialogs.Messages().size(), 2);
    EXPECT_EQ(mDialogs.Messages().at(1).kind, Dialogs::Kind::Warning);

    // Once the group has a printer, the next send prints them there.
    const QString bar = SetGroupPrinter(2, u"bar.prn"_s);
    mDialogs.Clear();
    SendKitchenOrders(Bill(), Dept());
    EXPECT_TRUE(Sent(raki));
    EXPECT_TRUE(Sent(raki2));
    EXPECT_EQ(mDialogs.Texts(), QStringList{SentText(2, 2, bar)});
}

// The group that fails is the middle one, so the test shows both that the group printed before it
// stays marked and that the one after it still prints. The error appears even though the waiter's
// message is off.
TEST_P(KitchenOrders, PrinterFailingHalfWayHoldsBackOnlyItsOwnGroup)
{
    SetGroupPrinter(1, u"mutfak.prn"_s);
    // A folder that does not exist: the file sink fails when group 2 prints.
    SetGroupPrinter(2, u"yok/bar.prn"_s);
    SetGroupPrinter(3, u"tatli.prn"_s);
    const qint64 kofte = AddLine({.stokId = 1});
    const qint64 raki = AddLine({.stokId = 2});
    const qint64 sutlac = AddLine({.stokId = 3});
    Pos.WaiterMessageOnSend = false;

    SendKitchenOrders(Bill(), Dept());

    EXPECT_TRUE(Sent(kofte));
    EXPECT_FALSE(Sent(raki));
    EXPECT_TRUE(Sent(sutlac));
    EXPECT_FALSE(Pos.SendingOrders);
    const QStringList errors = mDialogs.Errors();
    ASSERT_EQ(errors.size(), 1) << mDialogs.Texts().join(u'\n').toStdString();
    EXPECT_TRUE(errors.at(0).startsWith(u"2 Nolu Grup Siparişleri Yazdırılamadı: "_s))
        << errors.at(0).toStdString();
    EXPECT_GT(errors.at(0).size(), QString(u"2 Nolu Grup Siparişleri Yazdırılamadı: "_s).size());

    // Only the held-back group prints on the next send.
    const QByteArray kitchenBefore = Printed(u"mutfak.prn"_s);
    SetGroupPrinter(2, u"bar.prn"_s);
    SendKitchenOrders(Bill(), Dept());
    EXPECT_TRUE(Sent(raki));
    EXPECT_EQ(Printed(u"mutfak.prn"_s), kitchenBefore);
    EXPECT_TRUE(PrintedText(u"bar.prn"_s, u"Rakı"_s));
}

TEST_P(KitchenOrders, LineOfSeveralGroupsIsSentOnlyWhenEveryGroupPrinted)
{
    // With this setting the groups come from the product's comma-delimited list, while its single
    // group is 0 here. The commas at both ends tell groups apart: ",1," does not occur in ",11,",
    // whereas a bare 1 would.
    Pos.UseSipYaziciField = true;
    Pos.WaiterMessageOnSend = false;
    AddProduct(5, u"Meze Tabağı"_s, 0, u",1,3,"_s);
    AddProduct(6, u"Yaprak Sarma"_s, 0, u",11,"_s);
    SetGroupPrinter(1, u"mutfak.prn"_s);
    SetGroupPrinter(3, u"yok/soguk.prn"_s);
    const qint64 meze = AddLine({.stokId = 5});
    const qint64 sarma = AddLine({.stokId = 6});

    SendKitchenOrders(Bill(), Dept());

    EXPECT_TRUE(PrintedText(u"mutfak.prn"_s, u"Meze Tabağı"_s));
    EXPECT_FALSE(Sent(meze)) << "group 3 did not print it";
    // ",11," is no group of 1 … 9: nothing to print, so it counts as sent.
    EXPECT_FALSE(PrintedText(u"mutfak.prn"_s, u"Yaprak Sarma"_s));
    EXPECT_TRUE(Sent(sarma));
    EXPECT_EQ(mDialogs.Errors().size(), 1);

    SetGroupPrinter(3, u"soguk.prn"_s);
    SendKitchenOrders(Bill(), Dept());
    EXPECT_TRUE(PrintedText(u"soguk.prn"_s, u"Meze Tabağı"_s));
    EXPECT_TRUE(Sent(meze));
}

TEST_P(KitchenOrders, SipYaziciSlipsAreOrderedByCourse)
{
    Pos.UseSipYaziciField = true;
    AddProduct(5, u"Baklava"_s, 0, u",1,"_s);
    AddProduct(6, u"Mercimek Çorbası"_s, 0, u",1,"_s);
    SetGroupPrinter(1, u"mutfak.prn"_s);
    // The dessert is added first, so a slip that kept the order of entry would fail.
    AddLine({.stokId = 5, .servis = 3});
    AddLine({.stokId = 6, .servis = 1});

    SendKitchenOrders(Bill(), Dept());

    const QByteArray printed = Printed(u"mutfak.prn"_s);
    const qsizetype soup = printed.indexOf("Mercimek");
    const qsizetype dessert = printed.indexOf("Baklava");
    // indexOf gives -1 for a missing text, and a missing soup would then pass the comparison below
    // as the earlier position.
    ASSERT_GE(soup, 0);
    ASSERT_GE(dessert, 0);
    EXPECT_LT(soup, dessert);
}

TEST_P(KitchenOrders, KitchenScreenProductsNeverReachPaper)
{
    Pos.KitchenScreenMode = true;
    Pos.WaiterMessageOnSend = false;
    // Pizza and Kola are both in group 1 and differ in the last arguments: EKRAN keeps Pizza off
    // the paper, while Ticari leaves Kola on the slip and still hands its line to the screen.
    AddProduct(5, u"Pizza"_s, 1, {}, u"EKRAN"_s);
    AddProduct(6, u"Kola"_s, 1, {}, {}, u"Ticari"_s);
    SetGroupPrinter(1, u"mutfak.prn"_s);
    const qint64 kofte = AddLine({.stokId = 1});
    const qint64 pizza = AddLine({.stokId = 5});
    const qint64 kola = AddLine({.stokId = 6});
    const qint64 su = AddLine({.stokId = 4});

    SendKitchenOrders(Bill(), Dept());

    EXPECT_TRUE(PrintedText(u"mutfak.prn"_s, u"Izgara Köfte"_s));
    EXPECT_TRUE(PrintedText(u"mutfak.prn"_s, u"Kola"_s));
    EXPECT_FALSE(PrintedText(u"mutfak.prn"_s, u"Pizza"_s));
    EXPECT_TRUE(Sent(kofte));
    EXPECT_FALSE(OnScreen(kofte));
    // The screen takes what is not a prepared product with an order group.
    for (qint64 line : {pizza, kola, su}) {
        EXPECT_FALSE(Sent(line)) << line;
        EXPECT_TRUE(OnScreen(line)) << line;
    }

    // Kola was printed but is not marked as sent, and it must still not print twice: being on the
    // screen is enough to leave a line out of the next send.
    const QByteArray before = Printed(u"mutfak.prn"_s);
    SendKitchenOrders(Bill(), Dept());
    EXPECT_EQ(Printed(u"mutfak.prn"_s), before) << "lines on the screen are not printed again";
}

TEST_P(KitchenOrders, WithoutSlipsLinesAreMarkedUnlessAKitchenScreenTakesThem)
{
    Pos.OrderSlipsActive = false;
    SetGroupPrinter(1, u"mutfak.prn"_s);
    const qint64 kofte = AddLine({.stokId = 1});

    // One line serves both sends, so the screen case must come first: it leaves the line with
    // neither mark, and the second send then marks it without printing. The other way round, the
    // line would already be sent when the screen case checks it.
    Pos.KitchenScreenMode = true;
    SendKitchenOrders(Bill(), Dept());
    EXPECT_FALSE(Sent(kofte));
    EXPECT_FALSE(OnScreen(kofte));

    Pos.KitchenScreenMode = false;
    SendKitchenOrders(Bill(), Dept());
    EXPECT_TRUE(Sent(kofte));
    EXPECT_FALSE(PrintedSomething(u"mutfak.prn"_s));
    EXPECT_TRUE(mDialogs.Texts().isEmpty());
}

TEST_P(KitchenOrders, AllOrdersGoToGroupOnesPrinterWhenSet)
{
    ASSERT_TRUE(
        WriteConfig(u"Siparis"_s, Dept() + u" Nolu Dept Tum Siparisler 1. Yazicidan Ciksin"_s, u"1"_s));
    const QString kitchen = SetGroupPrinter(1, u"mutfak.prn"_s);
    SetGroupPrinter(2, u"bar.prn"_s);
    const qint64 kofte = AddLine({.stokId = 1});
    const qint64 raki = AddLine({.stokId = 2});
    const qint64 su = AddLine({.stokId = 4});

    SendKitchenOrders(Bill(), Dept());

    EXPECT_TRUE(PrintedText(u"mutfak.prn"_s, u"Izgara Köfte"_s));
    EXPECT_TRUE(PrintedText(u"mutfak.prn"_s, u"Rakı 70 cl"_s));
    // Water has no order group and would otherwise count as sent without a slip. Here it is
    // printed too, which makes the count in the single message 3, under group 1.
    EXPECT_TRUE(PrintedText(u"mutfak.prn"_s, u"Su"_s));
    EXPECT_FALSE(PrintedSomething(u"bar.prn"_s));
    for (qint64 line : {kofte, raki, su})
        EXPECT_TRUE(Sent(line)) << line;
    EXPECT_EQ(mDialogs.Texts(), QStringList{SentText(1, 3, kitchen)});
}

TEST_P(KitchenOrders, BillWithoutUnsentLinesPrintsAndShowsNothing)
{
    SetGroupPrinter(1, u"mutfak.prn"_s);
    AddLine({.stokId = 1, .sip = true});
    // Another bill's lines are not this bill's orders.
    AddLine({.stokId = 1, .bill = 2});

    SendKitchenOrders(Bill(), Dept());

    EXPECT_EQ(mPosts, 1);
    EXPECT_FALSE(PrintedSomething(u"mutfak.prn"_s));
    EXPECT_TRUE(mDialogs.Texts().isEmpty());
    // Bill 2's line must stay unsent: marking lines without regard to their bill would pass every
    // check above. COALESCE counts a line whose SIP is null as unsent.
    EXPECT_EQ(
        Db().Scalar(u"SELECT COUNT(*) FROM ADSSATIR WHERE FISCOUNTER = 2 AND COALESCE(SIP,0) = 0"_s).toInt(),
        1);
}

TEST_P(KitchenOrders, SendingFlagIsSetWhileSendingAndClearedAfterAnError)
{
    SetGroupPrinter(1, u"mutfak.prn"_s);
    AddLine({.stokId = 1});
    bool setWhileMarking = false;
    // The hook sees the SQL of a statement during the send, so the flag is read at the moment of
    // marking. It refers to a local variable and is replaced before the test ends.
    Db().OnWillExecute = [&setWhileMarking](const QString& sql) {
        if (sql.startsWith(u"UPDATE ADSSATIR"_s))
            setWhileMarking = Pos.SendingOrders;
    };
    SendKitchenOrders(Bill(), Dept());
    EXPECT_TRUE(setWhileMarking);
    EXPECT_FALSE(Pos.SendingOrders);

    // The first line is already sent; a new one gives the second send something to mark, so that
    // it reaches the throwing hook.
    AddLine({.stokId = 1});
    Db().OnWillExecute = [](const QString& sql) {
        if (sql.startsWith(u"UPDATE ADSSATIR"_s))
            throw EAbort();
    };
    // An EAbort from the database leaves SendKitchenOrders, unlike a printer failure, which
    // becomes a message. The flag has to be cleared on this path too, or it would stay set after
    // the send has ended.
    EXPECT_THROW(SendKitchenOrders(Bill(), Dept()), EAbort);
    Db().OnWillExecute = nullptr;
    EXPECT_FALSE(Pos.SendingOrders);
}

TEST_P(KitchenOrders, ShippedSlipPrintsTheBillAndItsOrders)
{
    Pos.WaiterMessageOnSend = false;
    AddProduct(7, u"Ali'nin Şiş Köftesi"_s, 1);
    SetGroupPrinter(1, u"mutfak.prn"_s);
    AddLine({.stokId = 7,
             .adet = 2,
             .birimFiyat = 320,
             .aciklama = u"İyi pişmiş, 'az' tuzlu"_s,
             .saat = {19, 48}});
    AddLine({.stokId = 1, .adet = 0.5, .birimFiyat = 250, .saat = {19, 50}});

    SendKitchenOrders(Bill(), Dept());

    ASSERT_TRUE(mDialogs.Errors().isEmpty()) << mDialogs.Texts().join(u'\n').toStdString();
    EXPECT_TRUE(PrintedText(u"mutfak.prn"_s, u"Masa   : 12           Kişi : 3"_s));
    EXPECT_TRUE(PrintedText(u"mutfak.prn"_s, u"Garson : ŞÜKRÜ"_s));
    // The name column is 22 characters wide with its gap: 19 characters and 3 spaces here, 12 and
    // 10 for "Izgara Köfte". Turkish letters have to count as one character each, or the times
    // would shift.
    EXPECT_TRUE(PrintedText(u"mutfak.prn"_s, u"      2,0 Ali'nin Şiş Köftesi   19:48"_s));
    EXPECT_TRUE(PrintedText(u"mutfak.prn"_s, u"         İyi pişmiş, 'az' tuzlu"_s));
    EXPECT_TRUE(PrintedText(u"mutfak.prn"_s, u"      0,5 Izgara Köfte          19:50"_s));
}

TEST_P(KitchenOrders, SlipDetailCarriesTheComputedAmountAndCourse)
{
    // A site's own slip may print every column the detail offers.
    ASSERT_TRUE(QDir(SitePath()).mkpath(u"Tsr"_s));
    QFile slip(QDir(SitePath()).filePath(u"Tsr/SIPARIS.RPF"_s));
    ASSERT_TRUE(slip.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // A printed field is as wide as its placeholder with the brackets: [S] takes 3 characters and
    // [SERVISTURU] 12, which is why "2" and "ANA YEMEK" are expected below with 2 and 3 spaces
    // after them.
    slip.write(u"{[URUNADI     ]|[ADI2            ]|[S]|[SERVISTURU]|[|2TUTAR    ]|[COUNTER]}\n"_s.toUtf8());
    slip.close();
    Pos.WaiterMessageOnSend = false;
    SetGroupPrinter(1, u"mutfak.prn"_s);
    // The stored amount (0) is not what the slip shows.
    const qint64 line = AddLine({.stokId = 1, .adet = 3, .birimFiyat = 12.5, .servis = 2});

    SendKitchenOrders(Bill(), Dept());

    ASSERT_TRUE(mDialogs.Errors().isEmpty()) << mDialogs.Texts().join(u'\n').toStdString();
    // fromLatin1 turns each byte into one character whatever the printer's code page, so the texts
    // searched below are ASCII; "Izgara K" stops before the ö.
    const QString printed = QString::fromLatin1(Printed(u"mutfak.prn"_s));
    EXPECT_TRUE(printed.contains(u"Izgara K"_s)) << printed.toStdString();
    EXPECT_TRUE(printed.contains(u"|2  |ANA YEMEK   |"_s)) << printed.toStdString();
    // The amount is quantity times price, 3 × 12.50.
    EXPECT_TRUE(printed.contains(u"37,50"_s)) << printed.toStdString();
    EXPECT_TRUE(printed.contains(QString::number(line))) << printed.toStdString();
    EXPECT_TRUE(Sent(line));
}

TEST_P(KitchenOrders, PrintersByComputerNameComeFromThisComputersSection)
{
    Pos.WaiterMessageOnSend = false;
    // The same call is made on both sides of the switch, so the order counts: this one writes the
    // shared printer, the later one the printer of this computer, and the send must choose the
    // latter.
    SetGroupPrinter(1, u"ortak.prn"_s);
    ASSERT_TRUE(WriteConfig(u"Yazici Ayarlari"_s, u"Yazicilar Bilgisayar Ismine Gore Tanimlansin"_s, u"1"_s));
    ASSERT_TRUE(PrinterKeyScheme::Current().byComputerName);
    SetGroupPrinter(1, u"bu-bilgisayar.prn"_s);
    const qint64 kofte = AddLine({.stokId = 1});

    SendKitchenOrders(Bill(), Dept());

    EXPECT_TRUE(PrintedText(u"bu-bilgisayar.prn"_s, u"Izgara Köfte"_s));
    EXPECT_FALSE(PrintedSomething(u"ortak.prn"_s));
    EXPECT_TRUE(Sent(kofte));
}

TEST_P(KitchenOrders, SlipPrintsFromTheBillTheDataModuleHolds)
{
    Pos.WaiterMessageOnSend = false;
    SetGroupPrinter(1, u"mutfak.prn"_s);
    AddLine({.stokId = 1});
    // The data module's bill, as it stands on the screen.
    TDataSet master(&Db());
    // The literals 'B7' and 5 differ from the stored bill, which prints as table 12 with 3 guests
    // in the other tests, so the slip can only have them from this dataset.
    master.SetCommandText(
        u"SELECT FISCOUNTER, 'B7' AS MASANO, 5 AS KISI, GARSONKODU FROM ADISYON WHERE FISCOUNTER = 1"_s);
    master.Open();
    OrderBill bill = Bill();
    // The bill holds only a pointer, so the open dataset has to outlive the send.
    bill.master = &master;

    SendKitchenOrders(bill, Dept());

    EXPECT_TRUE(PrintedText(u"mutfak.prn"_s, u"Masa   : B7           Kişi : 5"_s));
}

KAVIX_BOTH_BACKENDS(KitchenOrders);

// The cut command of the shipped "SayfaKes.RPF".
const QByteArray kPaperCut("\x1d\x56\x01");

// Order slips through the shipped layout "Siparis.fr3" on the laid-out report engine.
class LaidOutKitchenOrders : public KitchenOrders
{
protected:
    void SetUp() override
    {
        KitchenOrders::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The engine is a member of the fixture and is handed over by address, so TearDown has to
        // take it out again before the fixture is destroyed.
        SetLaidOutReports(&mReports);
        ASSERT_TRUE(WriteConfig(u"Siparis"_s, u"Siparis Ciktisi FR3 Aktif"_s, u"1"_s));
        // The rights of layouts are other tests' matter.
        ASSERT_TRUE(WriteConfig(u"Raporlar"_s, u"Menudeki Raporlar Liste Yetkisi Ile Sinirli"_s, u"0"_s));
        Pos.WaiterMessageOnSend = false;
    }
    void TearDown() override
    {
        SetLaidOutReports(nullptr);
        KitchenOrders::TearDown();
    }

    // The printer file holds a slip and, after it, the paper cut.
    bool CutAfterSlip(const QString& file)
    {
        const QByteArray printed = Printed(file);
        // The search starts from the last slip, so a cut left by an earlier one does not count.
        // "Masa: 12" is this layout's spelling; the text slip writes "Masa   : 12".
        const qsizetype slip = printed.lastIndexOf("Masa: 12");
        return slip >= 0 && printed.indexOf(kPaperCut, slip) > slip;
    }

    EngineLaidOutReports mReports;
};

TEST_P(LaidOutKitchenOrders, EachGroupsSlipCarriesItsGroupAndEndsWithTheCut)
{
    const QString kitchen = SetGroupPrinter(1, u"mutfak.prn"_s);
    const QString bar = SetGroupPrinter(2, u"bar.prn"_s);
    const qint64 kofte =
        AddLine({.stokId = 1, .adet = 2, .birimFiyat = 320, .aciklama = u"Az pişmiş"_s, .servis = 2});
    const qint64 raki = AddLine({.stokId = 2, .birimFiyat = 1450});

    SendKitchenOrders(Bill(), Dept());

    ASSERT_TRUE(mDialogs.Messages().empty()) << mDialogs.Texts().join(u'\n').toStdString();
    EXPECT_TRUE(Sent(kofte));
    EXPECT_TRUE(Sent(raki));
    for (const QString& text : {u"SİPARİŞ"_s, u"Grup 1"_s, u"Masa: 12"_s, u"Garson: ŞÜKRÜ"_s, u"Izgara Köfte"_s,
                                u"Izgara Köfte (2)"_s, u"* Az pişmiş"_s, u"-- ANA YEMEK --"_s})
        EXPECT_TRUE(PrintedText(u"mutfak.prn"_s, text)) << text.toStdString();
    EXPECT_FALSE(PrintedText(u"mutfak.prn"_s, u"Rakı"_s));
    EXPECT_TRUE(PrintedText(u"bar.prn"_s, u"Grup 2"_s));
    EXPECT_TRUE(PrintedText(u"bar.prn"_s, u"Rakı 70 cl"_s));
    EXPECT_FALSE(PrintedText(u"bar.prn"_s, u"-- "_s)) << "a line without a course has no course heading";
    EXPECT_TRUE(CutAfterSlip(u"mutfak.prn"_s));
    EXPECT_TRUE(CutAfterSlip(u"bar.prn"_s));
    // The order printer is the last group's, for whatever prints next on it.
    EXPECT_EQ(CurrentPrinterName, bar);
    // If both groups had the same printer name, the check above could not tell the last group from
    // the first.
    EXPECT_NE(kitchen, bar);
}

TEST_P(LaidOutKitchenOrders, TheLinesComeInCourseOrder)
{
    SetGroupPrinter(1, u"mutfak.prn"_s);
    AddProduct(5, u"Baklava"_s, 1);
    AddProduct(6, u"Mercimek Çorbası"_s, 1);
    AddLine({.stokId = 5, .servis = 3});
    AddLine({.stokId = 6, .servis = 1});

    SendKitchenOrders(Bill(), Dept());

    const QByteArray printed = Printed(u"mutfak.prn"_s);
    const qsizetype soup = printed.indexOf("Mercimek");
    const qsizetype dessert = printed.indexOf("Baklava");
    ASSERT_GE(soup, 0);
    ASSERT_GE(dessert, 0);
    EXPECT_LT(soup, dessert);
    EXPECT_LT(printed.indexOf("BASLANGIC"), printed.indexOf("TATLI"));
}

TEST_P(LaidOutKitchenOrders, TheDepartmentsCutSettingDecidesForGroupSlipsOnly)
{
    ASSERT_TRUE(WriteConfig(u"Kesme"_s, Dept() + u" Kesme Komutu Gonder"_s, u"0"_s));
    SetGroupPrinter(1, u"mutfak.prn"_s);
    const qint64 kofte = AddLine({.stokId = 1});

    SendKitchenOrders(Bill(), Dept());

    EXPECT_TRUE(Sent(kofte));
    EXPECT_TRUE(PrintedText(u"mutfak.prn"_s, u"Izgara Köfte"_s));
    EXPECT_FALSE(Printed(u"mutfak.prn"_s).contains(kPaperCut));

    // All of a bill's orders on group 1's printer: the cut always follows, and no group is named.
    ASSERT_TRUE(
        WriteConfig(u"Siparis"_s, Dept() + u" Nolu Dept Tum Siparisler 1. Yazicidan Ciksin"_s, u"1"_s));
    // A new file keeps the two sends apart: tumu.prn holds only the second slip, without the
    // köfte, which is already sent. The department's cut setting is still 0, so the cut found
    // there does not depend on it.
    SetGroupPrinter(1, u"tumu.prn"_s);
    const qint64 raki = AddLine({.stokId = 2});
    const qint64 su = AddLine({.stokId = 4});
    SendKitchenOrders(Bill(), Dept());
    EXPECT_TRUE(Sent(raki));
    EXPECT_TRUE(Sent(su));
    EXPECT_TRUE(PrintedText(u"tumu.prn"_s, u"Rakı 70 cl"_s));
    EXPECT_TRUE(PrintedText(u"tumu.prn"_s, u"Su"_s));
    EXPECT_FALSE(PrintedText(u"tumu.prn"_s, u"Grup"_s));
    EXPECT_TRUE(CutAfterSlip(u"tumu.prn"_s));
}

TEST_P(LaidOutKitchenOrders, AFailedPrintMarksNothingSent)
{
    struct Case
    {
        const char* name;
        std::function<void()> breakIt;
        QString error;
    };
    // The order of the cases matters: the second deletes the layout and nothing puts it back, so a
    // case after it would fail for that reason. It also sets a printer that can be written, which
    // leaves the missing layout as the cause.
    const Case cases[] = {
        {"printer", [this] { SetGroupPrinter(1, u"yok/mutfak.prn"_s); }, QString()},
        {"layout",
         [this] {
             SetGroupPrinter(1, u"mutfak.prn"_s);
             QFile::remove(QDir(SitePath()).filePath(u"FR3/Siparis.fr3"_s));
         },
         u"FR3/Siparis.fr3 Dosyası Bulunamadı"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mDialogs.Clear();
        c.breakIt();
        const qint64 kofte = AddLine({.stokId = 1});

        SendKitchenOrders(Bill(), Dept());

        EXPECT_FALSE(Sent(kofte));
        EXPECT_FALSE(PrintedSomething(u"mutfak.prn"_s));
        const QStringList errors = mDialogs.Errors();
        ASSERT_EQ(errors.size(), 1) << mDialogs.Texts().join(u'\n').toStdString();
        EXPECT_TRUE(errors.at(0).startsWith(u"1 Nolu Grup Siparişleri Yazdırılamadı: "_s + c.error))
            << errors.at(0).toStdString();
        // The failed line is still unsent and would otherwise go into the next case's send.
        Db().Exec(u"DELETE FROM ADSSATIR"_s);
    }
}

// The slip and the cut succeed or fail separately: the mark follows the slip, and the failed cut
// is reported as a warning rather than an error.
TEST_P(LaidOutKitchenOrders, ACutThatFailsIsToldButTheSlipCountsAsSent)
{
    // The site's own cut template with a broken printer command.
    QFile cut(QDir(SitePath()).filePath(u"Tsr/SayfaKes.RPF"_s));
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly | QIODevice::Truncate));
    cut.write("<02A>\n");
    cut.close();
    SetGroupPrinter(1, u"mutfak.prn"_s);
    const qint64 kofte = AddLine({.stokId = 1});

    SendKitchenOrders(Bill(), Dept());

    EXPECT_TRUE(PrintedText(u"mutfak.prn"_s, u"Izgara Köfte"_s));
    EXPECT_TRUE(Sent(kofte)) << "the slip is in the kitchen; sending it again would double the order";
    ASSERT_EQ(mDialogs.Messages().size(), 1) << mDialogs.Texts().join(u'\n').toStdString();
    EXPECT_EQ(mDialogs.Messages().at(0).kind, Dialogs::Kind::Warning);
    EXPECT_TRUE(mDialogs.Texts().at(0).startsWith(u"Kağıt kesilemedi: "_s)) << mDialogs.Texts().at(0).toStdString();
}

TEST_P(LaidOutKitchenOrders, TheTextSlipServesWhileTheSettingIsOff)
{
    // Overrides what SetUp wrote. The report engine stays installed, so the setting alone decides
    // between the two kinds of slip.
    ASSERT_TRUE(WriteConfig(u"Siparis"_s, u"Siparis Ciktisi FR3 Aktif"_s, u"0"_s));
    SetGroupPrinter(1, u"mutfak.prn"_s);
    AddLine({.stokId = 1, .saat = {19, 48}});

    SendKitchenOrders(Bill(), Dept());

    EXPECT_TRUE(PrintedText(u"mutfak.prn"_s, u"Masa   : 12           Kişi : 3"_s));
    EXPECT_FALSE(PrintedText(u"mutfak.prn"_s, u"Grup 1"_s));
    // The text slip is expected to leave this name empty, while the laid-out slips leave the last
    // group's printer in it.
    EXPECT_TRUE(CurrentPrinterName.isEmpty());
}

// A derived fixture is a test suite of its own, so the instantiation of KitchenOrders above does
// not cover these tests.
KAVIX_BOTH_BACKENDS(LaidOutKitchenOrders);

} // namespace

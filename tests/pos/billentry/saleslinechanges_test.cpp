// Changing and cancelling the open bill's lines on the sales screen offscreen, after the
// real waiter login: "+", "-", "Sil" with the cancel or waste dialog, the spare panel's
// delete, "İkram Et", the operation right refused and then overridden, the line colours and
// the bill grid's keys, on both backends.

#include "appglobals.h"
#include "linechanges.h"
#include "salesscreenfixture.h"
#include "passwordthrottle.h"
#include "tdbgrid.h"
#include "tfkasiyersifre.h"
#include "tfmain.h"
#include "tfsatirsil.h"
#include "tftslogin.h"

#include <QAction>
#include <QApplication>
#include <QBrush>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The two rights are stored by these names in GARSONGRUPYETKI and must match the names the screen
// asks for. The cancel right guards reversals, the price right guards giving a line away.
const QString kCancelRight = u"SATIR IADE IPTAL"_s;
const QString kPriceRight = u"FIYAT DEGISTIR"_s;
// "Sil" writes this note, blanks included, on the reversal line and also on the free line that
// records waste.
const QString kNote = u"İ P T A L"_s;
const QString kTreatKey = u"El terminalinde Ikram menusu aktif"_s;
constexpr quint32 kRed = 0xFF0000;

// The waiter login is shown for real and driven by `act`; every other modal form answers
// from the script.
class LoginShowingDialogs : public ScriptedDialogs
{
public:
    // Has to be set before the login form comes up, since calling an empty std::function throws.
    std::function<void()> act;
    int ModalForm(const QString& formName, const std::function<int()>& show) override
    {
        if (formName == u"TFTSLogin"_s) {
            // show() blocks in the form's own event loop, so the action is queued beforehand and
            // runs once that loop is turning.
            QTimer::singleShot(0, qApp, act);
            return show();
        }
        return ScriptedDialogs::ModalForm(formName, show);
    }
};

// Types `pin` into the override dialog and presses "&Devam".
std::function<void()> TypeOverride(const QString& pin)
{
    // The pin is captured by value because the lambda runs long after TypeOverride has returned.
    // It searches all top-level widgets for the form, so it does not depend on the form being the
    // active modal one.
    return [pin] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* form = qobject_cast<TFKasiyerSifre*>(window)) {
                form->ESifre->setText(pin);
                form->BtnPost->click();
                return;
            }
        }
        ADD_FAILURE() << "no override dialog";
    };
}

// The sales screen after waiter "01" Ali (group 1) logged in to department 01, table 5's
// bill open on the bill page; waiter "02" Ayşe (group 2) holds every right. Products 7 Çay
// (10) and 8 Kebap (300).
class SalesLineChangesTest : public SalesWindowTest
{
protected:
    void SetUp() override
    {
        SalesWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        CreateTablesOfForm({schema::FindTable("MASALAR"), schema::FindTable("STOKGRUP"),
                            schema::FindTable("GARSONGRUPYETKI")},
                           Main());
        RestaurantTerminal();
        CashierPasswordThrottle().Succeeded();
        AddProduct(7, u"Çay"_s, 10);
        AddProduct(8, u"Kebap"_s, 300);
        Main().Exec(u"UPDATE STOK SET GGRUP = '01'"_s);
        // The last argument is the waiter's group, which is what SetRight grants to. Ali's group 1
        // gets no right here, so a test that needs one grants it itself.
        AddWaiter(u"02"_s, u"Ayşe"_s, u"2222"_s, u"01"_s, u"5"_s, 2);
        SetRight(2, kCancelRight, 1);
        SetRight(2, kPriceRight, 1);
        // The dialogs must be installed before Login, because opening the window already shows the
        // waiter login through them.
        UseDialogs(mDialogs);
        Login();
    }

    void Login()
    {
        AddWaiter(u"01"_s, u"Ali"_s, u"1111"_s, u"01"_s, u"5"_s, 1);
        mDialogs.act = [] {
            // The lookup happens when the lambda runs, inside the login's modal loop. Without a
            // form there is nothing to press and Child would be given a null parent, so the
            // process ends.
            auto* login = qobject_cast<TFTSLogin*>(QApplication::activeModalWidget());
            if (!login) {
                ADD_FAILURE() << "the waiter login is not shown";
                std::abort();
            }
            // Each digit is one click on the key pad, so "1111" presses btn1 four times.
            for (QChar key : u"1111"_s)
                Child<QPushButton>(login, u"btn"_s + key)->click();
            Child<QPushButton>(login, u"BtnLogin"_s)->click();
        };
        // The login runs inside this call, and a fatal failure in there only ends StartWindow,
        // hence the check before the bill is opened.
        StartWindow();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(Fdm().OpenOrCreateBill(u"5"_s));
        Window().MRPageDuzenle();
        // Forgets the login form, so FormsShown and the message lists hold only what the test
        // itself causes.
        mDialogs.Clear();
    }

    void SetRight(int group, const QString& op, int value)
    {
        // Deleting first makes a second call for the same group and operation replace the value
        // instead of leaving two rows that disagree.
        Main().Exec(u"DELETE FROM GARSONGRUPYETKI WHERE GGRUPID = ? AND ISLEMADI = ?"_s, {group, op});
        Main().Exec(u"INSERT INTO GARSONGRUPYETKI (GGRUPID, ISLEMADI, YETKIVAR) VALUES (?, ?, ?)"_s,
                    {group, op, value});
    }

    TDDSet& Lines() { return *Fdm().tAdsSatir; }
    // Reads the current line, so the result depends on where the last press, AddLine or Choose
    // left the cursor.
    TField& Line(const QString& name) { return Lines().FieldByName(name); }
    double Total() { return Fdm().tAdisyon->FieldByName(u"TOPLAM"_s).AsFloat(); }
    void Press(const QString& name) { Child<QAbstractButton>(&Window(), name)->click(); }

    // Writes the bill with its lines, marks them printed and/or sent as the kitchen and the
    // bill print do, and reads them again.
    void Mark(bool printed, bool sent)
    {
        // The lines have to be in the table before the UPDATE can reach them, and the dataset has
        // to be reopened afterwards, or the screen would go on with the old flags. Both flags are
        // written on every line of the bill, so Mark(true, false) also takes back an earlier
        // "sent".
        Fdm().PostBill();
        Main().Exec(u"UPDATE ADSSATIR SET YAZ = ?, SIP = ? WHERE FISCOUNTER = ?"_s,
                    {printed ? 1 : 0, sent ? 1 : 0, Fdm().BillCounter()});
        Lines().CloseOpen();
    }

    // Taps line `row` of the bill grid.
    void Choose(int row) { TapBillLine(Window(), row); }

    struct Row
    {
        double quantity;
        double price;
        QString note;
    };
    // The open bill's lines as the screen holds them.
    QList<Row> Held()
    {
        QList<Row> rows;
        // Rows are read by number, not through the cursor, and the field objects only say which
        // column is wanted.
        for (int r = 0; r < Lines().RecordCount(); ++r)
            rows.append({Lines().ValueAt(r, Line(u"ADET"_s)).toDouble(),
                         Lines().ValueAt(r, Line(u"BIRIMFIYAT"_s)).toDouble(),
                         Lines().ValueAt(r, Line(u"ACIKLAMA"_s)).toString()});
        return rows;
    }
    QList<ScriptedDialogs::PosMessage> PosMessages() { return mDialogs.PosMessages(); }

    LoginShowingDialogs mDialogs;
};

bool Same(const QList<double>& a, const QList<double>& b)
{
    // The sizes are compared first, so the loop can index both lists with one counter.
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (!SameQuantity(a[i], b[i]))
            return false;
    }
    return true;
}

TEST_P(SalesLineChangesTest, PlusAndMinusStepTheLineInPlace)
{
    ASSERT_TRUE(Pos.HalfQuantitySteps) << "half steps are on by default";
    AddLine(7, 10, 1);
    QList<double> seen;
    // Steps are halves below 2 and whole units from 2 up: 1, 1.5, 2, 3 on the way up and 3, 2,
    // 1.5, 1, 0.5, 0 on the way down. Each direction has two buttons, and mixing them shows that
    // they act alike.
    for (const char* button : {"btnArtir", "SpeedButton3", "btnArtir", "btnAzalt", "SpeedButton4", "btnAzalt",
                               "btnAzalt", "btnAzalt"}) {
        Press(QString::fromLatin1(button));
        seen.append(Line(u"ADET"_s).AsFloat());
    }
    EXPECT_TRUE(Same(seen, {1.5, 2, 3, 2, 1.5, 1, 0.5, 0})) << testing::PrintToString(seen);
    // With half steps the floor is 0, and a line that reaches it stays on the bill instead of
    // being deleted.
    Press(u"btnAzalt"_s);
    EXPECT_DOUBLE_EQ(Line(u"ADET"_s).AsFloat(), 0) << "0 stays";
    EXPECT_EQ(Lines().RecordCount(), 1);

    // In whole steps the line climbs from 0 to 2, giving 2 x 10 = 20. On the way down it stops at
    // 1, so the second "-" changes nothing.
    Pos.HalfQuantitySteps = false;
    Press(u"btnArtir"_s);
    Press(u"btnArtir"_s);
    EXPECT_DOUBLE_EQ(Line(u"ADET"_s).AsFloat(), 2);
    EXPECT_DOUBLE_EQ(Total(), 20);
    Press(u"btnAzalt"_s);
    Press(u"btnAzalt"_s);
    EXPECT_DOUBLE_EQ(Line(u"ADET"_s).AsFloat(), 1) << "without half steps 1 stays";
    EXPECT_DOUBLE_EQ(Total(), 10);
    EXPECT_TRUE(PosMessages().isEmpty());
}

TEST_P(SalesLineChangesTest, PlusOnASentLineIsRefusedAndOnAPrintedOneAsksForANewLine)
{
    // The line's price of 15 differs from the product's 10, which later shows where the added line
    // took its price from.
    AddLine(7, 15, 2);
    Mark(false, true);
    Press(u"btnArtir"_s);
    ASSERT_EQ(PosMessages().size(), 1);
    EXPECT_EQ(PosMessages()[0].text, u"Siparişi Verilmiş Değiştirilemez "_s);
    EXPECT_EQ(PosMessages()[0].rgb, kRed);
    EXPECT_FALSE(PosMessages()[0].cancelVisible);
    Press(u"btnAzalt"_s);
    EXPECT_EQ(PosMessages().last().text, u"Siparişi Verilmiş Silinemez, -  Giriniz "_s);
    EXPECT_DOUBLE_EQ(Line(u"ADET"_s).AsFloat(), 2);

    Mark(true, false);
    // Answer 2 is the message's cancel button and 1 its confirmation. The answer is queued before
    // the press because the press waits for it.
    mDialogs.QueuePosMessage(2);
    Press(u"btnArtir"_s);
    EXPECT_EQ(PosMessages().last().text,
              u"Yazılmış Adisyonda Satır Değiştirilemez,\rÇay Yeni Eklensin mi ?"_s);
    EXPECT_TRUE(PosMessages().last().cancelVisible);
    EXPECT_EQ(Lines().RecordCount(), 1) << "cancelled: nothing added";

    mDialogs.QueuePosMessage(1);
    Press(u"SpeedButton3"_s);
    ASSERT_EQ(Lines().RecordCount(), 2);
    // One unit at the printed line's price, not the product's.
    EXPECT_DOUBLE_EQ(Line(u"ADET"_s).AsFloat(), 1);
    EXPECT_DOUBLE_EQ(Line(u"BIRIMFIYAT"_s).AsFloat(), 15);
    EXPECT_FALSE(Line(u"YAZ"_s).AsBoolean());
    // The printed line's 2 x 15 plus the new line's 1 x 15 make 45.
    EXPECT_DOUBLE_EQ(Total(), 45);
    // The new line is current and neither printed nor sent, so "-" may step it. The cursor then
    // has to be put back on the printed line, where "-" is refused outright with no offer of a new
    // line.
    Press(u"SpeedButton4"_s);
    Choose(0);
    Press(u"btnAzalt"_s);
    EXPECT_EQ(PosMessages().last().text, u"Siparişi Verilmiş Silinemez, -  Giriniz "_s);
}

TEST_P(SalesLineChangesTest, AClosedBillIsRefusedAndLeft)
{
    AddLine(7, 10, 1);
    Fdm().PostBill();
    const qint64 counter = Fdm().BillCounter();
    // The table number is changed directly in the database. The bill held by the screen does not
    // know of it, so the loop reopens the bill by its counter.
    Main().Exec(u"UPDATE ADISYON SET MASANO = 'Z5' WHERE FISCOUNTER = ?"_s, {counter});
    // With the treat menu off, SpeedButton7 would do nothing and never reach the check for a
    // closed bill.
    SetConfig(u"Adisyon"_s, kTreatKey, u"1"_s);
    for (const char* button : {"btnArtir", "SpeedButton4", "btnSil", "SpeedButton7"}) {
        SCOPED_TRACE(button);
        // Each refusal closes the bill and returns to the first page, so every button needs the
        // bill opened afresh.
        Fdm().CloseBill();
        ASSERT_TRUE(Fdm().OpenBill({}, counter));
        Window().MRPageDuzenle();
        mDialogs.Clear();
        Press(QString::fromLatin1(button));
        ASSERT_EQ(PosMessages().size(), 1);
        EXPECT_EQ(PosMessages()[0].text, u"Kapanmış Çekte Değişiklik Yapılamaz."_s);
        EXPECT_EQ(PosMessages()[0].rgb, kRed);
        EXPECT_FALSE(Fdm().tAdisyon->Active());
        EXPECT_EQ(Window().MR->currentIndex(), 0);
    }
    // Read from the table, because the dataset is closed by now: the quantity is still the
    // original 1.
    EXPECT_DOUBLE_EQ(Scalar(u"SELECT ADET FROM ADSSATIR WHERE FISCOUNTER = ?"_s, {counter}).toDouble(), 1);
    // Nothing happens without a bill.
    mDialogs.Clear();
    for (const char* button : {"btnArtir", "btnAzalt", "btnSil", "btnBtnSil", "SpeedButton7"})
        Press(QString::fromLatin1(button));
    EXPECT_TRUE(mDialogs.Messages().isEmpty());
    EXPECT_TRUE(PosMessages().isEmpty());
    EXPECT_TRUE(mDialogs.FormsShown().isEmpty());
}

TEST_P(SalesLineChangesTest, SilDeletesALineNobodySaw)
{
    AddLine(7, 10, 1);
    AddLine(8, 300, 2);
    // AddLine leaves the cursor on the newest line, so the first one has to be tapped. Once it is
    // gone, 2 x 300 = 600 remains.
    Choose(0);
    Press(u"btnSil"_s);
    ASSERT_EQ(Lines().RecordCount(), 1);
    EXPECT_EQ(Line(u"STOKID"_s).AsInteger(), 8);
    EXPECT_EQ(Window().lblSatirSayisi->text(), u"1 Satır"_s);
    EXPECT_DOUBLE_EQ(Total(), 600);
    // Ali has no cancel right in this test, and a line neither sent nor printed goes without it.
    EXPECT_TRUE(mDialogs.FormsShown().isEmpty()) << "no right asked, no dialog";
}

TEST_P(SalesLineChangesTest, SilOnASentLineNeedsTheRightAndCancelsNoMoreThanWasOrdered)
{
    AddLine(7, 12.5, 2);
    Mark(false, true);
    // Group 1 has no right: the override is left, nothing happens.
    mDialogs.QueueModalForm(u"TFKasiyerSifre"_s, 0);
    Press(u"btnSil"_s);
    EXPECT_EQ(mDialogs.FormsShown(), QStringList{u"TFKasiyerSifre"_s});
    EXPECT_EQ(Lines().RecordCount(), 1);

    // Ayşe's password lets the cancel through.
    mDialogs.Clear();
    // The answers are queued in the order the screen asks: first the password, then cancel or
    // waste.
    mDialogs.QueueModalForm(u"TFKasiyerSifre"_s, 1, TypeOverride(u"2222"_s));
    mDialogs.QueueModalForm(u"TFSatirSil"_s, TFSatirSil::Iptal);
    Press(u"btnSil"_s);
    EXPECT_EQ(mDialogs.FormsShown(), (QStringList{u"TFKasiyerSifre"_s, u"TFSatirSil"_s}));
    ASSERT_EQ(Lines().RecordCount(), 2);
    // One press cancels one unit by adding a line of -1 at the same price, and the cursor moves to
    // that line. The bill goes from 2 x 12.5 = 25 down to 12.5.
    EXPECT_DOUBLE_EQ(Line(u"ADET"_s).AsFloat(), -1);
    EXPECT_DOUBLE_EQ(Line(u"BIRIMFIYAT"_s).AsFloat(), 12.5);
    EXPECT_EQ(Line(u"ACIKLAMA"_s).AsString(), kNote);
    EXPECT_DOUBLE_EQ(Total(), 12.5);
    EXPECT_EQ(AuditRows().last().value(0), u"KASIYERSIFRE"_s);

    // "Vazgeç" changes nothing.
    SetRight(1, kCancelRight, 1);
    Choose(0);
    mDialogs.QueueModalForm(u"TFSatirSil"_s, TFSatirSil::Vazgec);
    Press(u"SpeedButton5"_s);
    EXPECT_EQ(Lines().RecordCount(), 2);

    // The second unit, then an order sent between: the third cancel is refused all the same.
    Choose(0);
    mDialogs.QueueModalForm(u"TFSatirSil"_s, TFSatirSil::Iptal);
    Press(u"btnSil"_s);
    EXPECT_EQ(Lines().RecordCount(), 3);
    // Posting and reopening makes the two reversals come from the table, so the limit has to count
    // stored lines as well: 2 - 1 - 1 leaves nothing to cancel.
    Fdm().PostBill();
    Lines().CloseOpen();
    mDialogs.Clear();
    Choose(0);
    mDialogs.QueueModalForm(u"TFSatirSil"_s, TFSatirSil::Iptal);
    Press(u"btnSil"_s);
    EXPECT_EQ(mDialogs.Errors(), QStringList{u"Satır Daha Önce İptal Edilmiş"_s});
    EXPECT_EQ(Lines().RecordCount(), 3);
    EXPECT_DOUBLE_EQ(
        Scalar(u"SELECT SUM(ADET) FROM ADSSATIR WHERE FISCOUNTER = ?"_s, {Fdm().BillCounter()}).toDouble(),
        0);
}

TEST_P(SalesLineChangesTest, ThreeCancelsBeforeAnyPostStopAtTheOrderedUnits)
{
    SetRight(1, kCancelRight, 1);
    AddLine(7, 10, 2);
    Mark(true, false);
    for (int press = 0; press < 3; ++press) {
        // Each cancel leaves the cursor on its new reversal line, and a further "Sil" there would
        // delete that line. Going back to row 0 keeps every press aimed at the ordered line.
        Choose(0);
        mDialogs.QueueModalForm(u"TFSatirSil"_s, TFSatirSil::Iptal);
        Press(u"btnSil"_s);
    }
    // The ordered line plus two reversals. Nothing is posted between the presses, so the limit
    // here has to be worked out from the lines held in memory.
    EXPECT_EQ(Lines().RecordCount(), 3);
    EXPECT_EQ(mDialogs.Errors(), QStringList{u"Satır Daha Önce İptal Edilmiş"_s});
    EXPECT_DOUBLE_EQ(Total(), 0);
}

TEST_P(SalesLineChangesTest, UnitsNobodyHasSeenAreNotCancelled)
{
    // One printed unit and two new ones at the same price: only the printed one may go.
    SetRight(1, kCancelRight, 1);
    AddLine(7, 10, 1);
    Mark(true, false);
    // Added after Mark, so these two units are neither printed nor sent although product and price
    // are the same.
    AddLine(7, 10, 2);
    for (int press = 0; press < 2; ++press) {
        Choose(0);
        mDialogs.QueueModalForm(u"TFSatirSil"_s, TFSatirSil::Iptal);
        Press(u"btnSil"_s);
    }
    EXPECT_EQ(mDialogs.Errors(), QStringList{u"Satır Daha Önce İptal Edilmiş"_s});
    EXPECT_EQ(Lines().RecordCount(), 3);
    // 10 + 20 - 10 leaves 20: the second cancel found no printed unit left and did not draw on the
    // new line.
    EXPECT_DOUBLE_EQ(Total(), 20);
}

TEST_P(SalesLineChangesTest, AReversalLineIsNeverSteppedButSilDeletesItUnsent)
{
    SetRight(1, kCancelRight, 1);
    AddLine(7, 10, 1);
    Mark(true, false);
    mDialogs.QueueModalForm(u"TFSatirSil"_s, TFSatirSil::Iptal);
    Press(u"btnSil"_s);
    ASSERT_EQ(Lines().RecordCount(), 2);
    // The loop below presses without tapping a line first and so relies on the reversal being
    // current.
    ASSERT_DOUBLE_EQ(Line(u"ADET"_s).AsFloat(), -1);
    for (const char* button : {"btnArtir", "btnAzalt"}) {
        SCOPED_TRACE(button);
        mDialogs.Clear();
        Press(QString::fromLatin1(button));
        ASSERT_EQ(PosMessages().size(), 1);
        EXPECT_EQ(PosMessages()[0].text, u"İptal satırı değiştirilemez."_s);
        EXPECT_EQ(PosMessages()[0].rgb, kRed);
        EXPECT_DOUBLE_EQ(Line(u"ADET"_s).AsFloat(), -1);
        EXPECT_EQ(Lines().RecordCount(), 2);
    }
    mDialogs.Clear();
    // Deleting the unsent reversal undoes the cancel, so the total returns from 0 to 10. No dialog
    // is shown, as nothing new is being cancelled.
    Press(u"btnSil"_s);
    EXPECT_EQ(Lines().RecordCount(), 1);
    EXPECT_TRUE(mDialogs.FormsShown().isEmpty());
    EXPECT_DOUBLE_EQ(Total(), 10);
}

TEST_P(SalesLineChangesTest, ZayiiKeepsTheUnitsAndDropsOnePrice)
{
    SetRight(1, kCancelRight, 1);
    AddLine(7, 10, 1.5);
    Mark(false, true);
    mDialogs.QueueModalForm(u"TFSatirSil"_s, TFSatirSil::Zayii);
    Press(u"btnSil"_s);
    const QList<Row> rows = Held();
    // Waste adds two lines: -1 at the price of 10 and +1 at price 0. The units stay at 1.5 - 1 + 1
    // = 1.5, while the total falls from 15 to 5.
    ASSERT_EQ(rows.size(), 3);
    EXPECT_DOUBLE_EQ(rows[1].quantity, -1);
    EXPECT_DOUBLE_EQ(rows[1].price, 10);
    EXPECT_EQ(rows[1].note, kNote);
    EXPECT_DOUBLE_EQ(rows[2].quantity, 1);
    EXPECT_DOUBLE_EQ(rows[2].price, 0);
    EXPECT_EQ(rows[2].note, kNote);
    EXPECT_DOUBLE_EQ(Total(), 5);

    // The waste left half a portion at the price: it is cancelled as itself, and then
    // nothing more, so the wasted unit is never taken off the bill a second time.
    Choose(0);
    mDialogs.QueueModalForm(u"TFSatirSil"_s, TFSatirSil::Iptal);
    Press(u"btnSil"_s);
    // Only 1.5 - 1 = 0.5 is left at the price of 10, so the cancel takes that half and not a full
    // unit. The free line does not count as something left to cancel.
    EXPECT_DOUBLE_EQ(Line(u"ADET"_s).AsFloat(), -0.5);
    EXPECT_EQ(Lines().RecordCount(), 4);
    EXPECT_TRUE(mDialogs.Errors().isEmpty());
    EXPECT_DOUBLE_EQ(Total(), 0);
    Choose(0);
    mDialogs.QueueModalForm(u"TFSatirSil"_s, TFSatirSil::Iptal);
    Press(u"btnSil"_s);
    EXPECT_EQ(mDialogs.Errors(), QStringList{u"Satır Daha Önce İptal Edilmiş"_s});
    EXPECT_DOUBLE_EQ(Total(), 0);
}

TEST_P(SalesLineChangesTest, TheSparePanelReversesSentOrPrintedLinesAndDeletesOthers)
{
    AddLine(7, 10, 1.5);
    AddLine(8, 300, 1);
    Mark(true, false);
    // Added after Mark and left current, so the first presses of the panel's button act on this
    // unsent line.
    AddLine(7, 10, 2);
    // The right comes first, for any line.
    mDialogs.QueueModalForm(u"TFKasiyerSifre"_s, 0);
    Press(u"btnBtnSil"_s);
    EXPECT_EQ(Lines().RecordCount(), 3);

    SetRight(1, kCancelRight, 1);
    Press(u"btnBtnSil"_s);
    EXPECT_EQ(Lines().RecordCount(), 2) << "the unsent line goes";
    // The 20 of the unsent line is gone: 1.5 x 10 + 300 = 315.
    EXPECT_DOUBLE_EQ(Total(), 315);

    Choose(0);
    mDialogs.QueueModalForm(u"TFSatirSil"_s, TFSatirSil::Iptal);
    Press(u"btnBtnSil"_s);
    ASSERT_EQ(Lines().RecordCount(), 3);
    // The panel reverses the whole quantity in one line, where "Sil" takes one unit per press, and
    // it leaves the note empty.
    EXPECT_DOUBLE_EQ(Line(u"ADET"_s).AsFloat(), -1.5);
    EXPECT_DOUBLE_EQ(Line(u"BIRIMFIYAT"_s).AsFloat(), 10);
    EXPECT_EQ(Line(u"ACIKLAMA"_s).AsString(), QString());

    // A sent line is reversed too, here wasted.
    Main().Exec(u"UPDATE ADSSATIR SET YAZ = 0, SIP = 1 WHERE STOKID = 8"_s);
    Fdm().PostBill();
    Lines().CloseOpen();
    ASSERT_TRUE(Lines().Locate(u"STOKID"_s, 8));
    // RecNo counts from 1 and the grid's rows from 0.
    Choose(Lines().RecNo() - 1);
    mDialogs.QueueModalForm(u"TFSatirSil"_s, TFSatirSil::Zayii);
    Press(u"btnBtnSil"_s);
    // Waste adds a reversal and a free line here too, so three lines become five. The total is 15
    // - 15 + 300 - 300 + 0 = 0.
    EXPECT_EQ(Lines().RecordCount(), 5);
    EXPECT_DOUBLE_EQ(Total(), 0);

    // The first line is fully cancelled: another reversal is refused.
    Choose(0);
    mDialogs.QueueModalForm(u"TFSatirSil"_s, TFSatirSil::Iptal);
    Press(u"btnBtnSil"_s);
    EXPECT_EQ(mDialogs.Errors(), QStringList{u"Satır Daha Önce İptal Edilmiş"_s});
    EXPECT_EQ(Lines().RecordCount(), 5);
}

TEST_P(SalesLineChangesTest, IkramZeroesThePriceWithTheRightAndAlwaysLeavesAnAuditRow)
{
    AddLine(7, 12.5, 2);
    Mark(true, false);
    // The menu is off by default.
    Press(u"SpeedButton7"_s);
    EXPECT_TRUE(mDialogs.Questions().isEmpty());
    EXPECT_TRUE(mDialogs.FormsShown().isEmpty());

    SetConfig(u"Adisyon"_s, kTreatKey, u"1"_s);
    // Refused right, no override: nothing.
    mDialogs.QueueModalForm(u"TFKasiyerSifre"_s, 0);
    // The menu action is a second way into the same operation as SpeedButton7, and the test uses
    // both.
    Window().IkramEt1->trigger();
    EXPECT_DOUBLE_EQ(Line(u"BIRIMFIYAT"_s).AsFloat(), 12.5);
    // Overridden, but the question answered no: nothing.
    mDialogs.QueueModalForm(u"TFKasiyerSifre"_s, 1, TypeOverride(u"2222"_s));
    mDialogs.QueueConfirm(false);
    Press(u"SpeedButton7"_s);
    EXPECT_EQ(mDialogs.Questions(), QStringList{u"Bu ürünün fiyatı sıfırlanacaktır, Emin misiniz ? "_s});
    EXPECT_DOUBLE_EQ(Line(u"BIRIMFIYAT"_s).AsFloat(), 12.5);

    // Overridden and confirmed: the printed line is given away.
    const int auditBefore = int(AuditRows().size());
    mDialogs.QueueModalForm(u"TFKasiyerSifre"_s, 1, TypeOverride(u"2222"_s));
    mDialogs.QueueConfirm(true);
    Press(u"SpeedButton7"_s);
    EXPECT_DOUBLE_EQ(Line(u"BIRIMFIYAT"_s).AsFloat(), 0);
    EXPECT_EQ(Line(u"ACIKLAMA"_s).AsString(), u"IKRAM"_s);
    // A printed line can be edited only while this switch is on, and it must not stay on for later
    // edits.
    EXPECT_FALSE(Pos.AllowPrintedLineEdit);
    EXPECT_DOUBLE_EQ(Total(), 0);
    const QList<QStringList> audit = AuditRows();
    // Two rows are added: first the override, then the gift. The second keeps the price from
    // before the change, written with a decimal comma, and names Ali, who is logged in, not Ayşe,
    // whose password was used.
    ASSERT_EQ(audit.size(), auditBefore + 2);
    EXPECT_EQ(audit[auditBefore][0], u"KASIYERSIFRE"_s);
    EXPECT_EQ(audit.last(), (QStringList{u"IKRAM"_s, u"ADSSATIR"_s, QString::number(Fdm().BillCounter()),
                                         u"Çay 2 x 12,5 Ali"_s}));

    // With the right held: no override, still an audit row.
    SetRight(1, kPriceRight, 1);
    // This line is not printed and the right is held, so no password form is queued, only the
    // answer to the question.
    AddLine(8, 300, 1);
    mDialogs.QueueConfirm(true);
    Window().IkramEt1->trigger();
    EXPECT_DOUBLE_EQ(Line(u"BIRIMFIYAT"_s).AsFloat(), 0);
    EXPECT_EQ(AuditRows().last(),
              (QStringList{u"IKRAM"_s, u"ADSSATIR"_s, QString::number(Fdm().BillCounter()),
                           u"Kebap 1 x 300 Ali"_s}));
}

TEST_P(SalesLineChangesTest, AFailedIkramStillEndsThePrintedLinePermission)
{
    SetConfig(u"Adisyon"_s, kTreatKey, u"1"_s);
    SetRight(1, kPriceRight, 1);
    AddLine(7, 10, 1);
    Mark(true, false);
    // The lines refuse the edit.
    Lines().SetReadOnly(true);
    mDialogs.QueueConfirm(true);
    Press(u"SpeedButton7"_s);
    Lines().SetReadOnly(false);
    EXPECT_FALSE(Pos.AllowPrintedLineEdit);
    // The failed edit must not leave the dataset in edit state either.
    EXPECT_EQ(Lines().State(), dsBrowse);
    EXPECT_DOUBLE_EQ(Line(u"BIRIMFIYAT"_s).AsFloat(), 10);
}

TEST_P(SalesLineChangesTest, PrintedLinesArePinkSentOnesYellow)
{
    AddLine(7, 10, 1);
    AddLine(8, 300, 1);
    // With both flags off this only stores the lines, so that the two updates below find them.
    Mark(false, false);
    Main().Exec(u"UPDATE ADSSATIR SET YAZ = 1 WHERE STOKID = 7"_s);
    // The first line is now both printed and sent, the second only sent. The first one's pink
    // therefore shows that printed wins over sent.
    Main().Exec(u"UPDATE ADSSATIR SET SIP = 1"_s);
    Lines().CloseOpen();
    // Added after the reread, so it is the third row and carries neither flag.
    AddLine(7, 10, 1);
    for (TDBGrid* grid : {Window().dbgrdRDBD, Window().DBGUrunAra}) {
        SCOPED_TRACE(grid->objectName().toStdString());
        const int column = grid->ColumnOfField(u"URUNADI"_s);
        const auto background = [&](int row) {
            // The colour is taken from the model's role, so nothing has to be painted. An invalid
            // value means that the model leaves the choice to the grid.
            return grid->model()->index(row, column).data(Qt::BackgroundRole);
        };
        EXPECT_EQ(background(0).value<QBrush>().color(), QColor(0xFF, 0xE6, 0xE6));
        EXPECT_EQ(background(1).value<QBrush>().color(), QColor(0xFF, 0xFF, 0x80));
        EXPECT_FALSE(background(2).isValid()) << "an unsent line keeps the grid's colours";
        EXPECT_EQ(grid->model()->index(0, column).data(Qt::ForegroundRole).value<QBrush>().color(),
                  QApplication::palette().color(QPalette::WindowText));
    }
}

TEST_P(SalesLineChangesTest, AKeyInTheBillGridMovesToTheNextColumnAndRoundAgain)
{
    AddLine(7, 10, 1);
    TDBGrid* grid = Window().dbgrdRDBD;
    const QStringList fields = grid->VisibleFieldNames();
    // With a single visible column, moving on and standing still would look the same.
    ASSERT_GE(fields.size(), 2);
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(0, grid->ColumnOfField(fields.first())));
    QStringList seen;
    // One press per visible column makes a full round, so the last press has to come back to the
    // first column.
    for (qsizetype i = 0; i < fields.size(); ++i) {
        QTest::keyClick(grid, Qt::Key_F5);
        seen.append(grid->model()->headerData(grid->currentIndex().column(), Qt::Horizontal).toString());
    }
    QStringList expected;
    // The index runs from 1 and wraps through the modulo: with three fields the order is 1, 2, 0.
    for (qsizetype i = 1; i <= fields.size(); ++i)
        expected.append(grid->model()
                            ->headerData(grid->ColumnOfField(fields[i % fields.size()]), Qt::Horizontal)
                            .toString());
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(grid->currentIndex().row(), 0);
    EXPECT_EQ(Lines().RecordCount(), 1) << "a read-only grid appends nothing";

    // Where prices are typed, keys are plain grid editing.
    Pos.PriceEntryAllowed = true;
    // The column is noted after the full round, and the same key must now leave the cursor in it.
    const int column = grid->currentIndex().column();
    QTest::keyClick(grid, Qt::Key_F5);
    EXPECT_EQ(grid->currentIndex().column(), column);
}

KAVIX_BOTH_BACKENDS(SalesLineChangesTest);

} // namespace

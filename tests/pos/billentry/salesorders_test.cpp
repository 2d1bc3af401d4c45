// "Sipariş", "Adisyon" and "Çek Kapat" through the real sales screen offscreen, its buttons
// found by name: the order slips per group, a failing printer, the subtotal line, the order
// department dialog, the march slips, the printed bill and the hand-over to the payment
// screens, on both backends.

#include "billprintfixture.h"
#include "golden.h"
#include "salesscreenfixture.h"
#include "showingdialogs.h"
#include "billprinting.h"
#include "tdblookupcombobox.h"
#include "testpaths.h"
#include "tfdepsec.h"
#include "tfmain.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

// Looks through the application's top-level windows, so it finds the dialog while it is up, even
// though the dialog was opened deep inside a button handler. It returns null when there is none,
// and the callers assert on that before they touch the form.
TFDepSec* DepartmentDialog()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* form = qobject_cast<TFDepSec*>(window))
            return form;
    }
    return nullptr;
}

// Runs the sales screen against the bill in the data module. The window is built on first use,
// commands to other screens land in mCommands, and results are read back from the database.
class SalesOrdersTest : public BillPrintTest
{
protected:
    void SetUp() override
    {
        BillPrintTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be checked here before the settings are touched.
        if (IsSkipped() || HasFatalFailure())
            return;
        Pos.OrderSlipsActive = true;
        Pos.WaiterMessageOnSend = false;
        // The recorder is handed over by address; TearDown takes it back before the member goes
        // away.
        SetSalesCommands(&mCommands);
    }

    void TearDown() override
    {
        // The order matters: the recorder is unhooked first, then the window is destroyed, and
        // only then is the global FMain cleared so that it does not dangle.
        SetSalesCommands(nullptr);
        mWindow.reset();
        FMain = nullptr;
        // Objects released with deleteLater wait for an event loop that a test does not run.
        // Sending the deferred deletes here destroys them before the base fixture tears down what
        // they may still use.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        BillPrintTest::TearDown();
    }

    // Creates the form on the first call and points the global FMain at the same object. Settings
    // a test makes before its first call are therefore in place when the form is constructed.
    TFMain& Window()
    {
        if (!mWindow) {
            mWindow = std::make_unique<TFMain>();
            FMain = mWindow.get();
        }
        return *mWindow;
    }

    // The bill open on the bill page of the screen.
    void OpenOnScreen()
    {
        // Makes sure the form exists before the bill is opened.
        Window();
        OpenTheBill();
        // Page 1 is the bill page. The tests take index 0, the table map, as the sign that the
        // screen has left the bill.
        Window().MR->setCurrentIndex(1);
    }

    // Clicks through QPushButton::click, so the button's real handler has finished by the time
    // this returns.
    void Click(const QString& name)
    {
        auto* button = Window().findChild<QPushButton*>(name);
        if (!button) {
            ADD_FAILURE() << "no button " << name.toStdString();
            // ADD_FAILURE alone would let the code run on into a null button. Aborting ends the
            // whole test program, because no later check would mean anything without the button.
            std::abort();
        }
        button->click();
    }

    // Reads the stored row and not the data set, so it also works after the screen has closed the
    // bill. COALESCE makes a flag that was never set count as not sent.
    bool Sent(qint64 line)
    {
        return Scalar(u"SELECT COALESCE(SIP,0) FROM ADSSATIR WHERE COUNTER = ?"_s, {line}).toInt() == 1;
    }
    // An active data set without a row does not count as an open bill.
    bool BillOpenInDataModule() { return Fdm().tAdisyon->Active() && !Fdm().tAdisyon->IsEmpty(); }
    // Texts of the rows with STOKID -1, which carry a note in place of a product, in the order of
    // their counters. The query does not filter by bill, so it suits tests with a single bill.
    QStringList CommentLines()
    {
        QStringList notes;
        QSqlQuery query = Main().Exec(u"SELECT ACIKLAMA FROM ADSSATIR WHERE STOKID = -1 ORDER BY COUNTER"_s);
        while (Main().Next(query))
            notes.append(query.value(0).toString());
        return notes;
    }

    // Declared before mWindow and so destroyed after it.
    RecordingCommands mCommands;
    std::unique_ptr<TFMain> mWindow;
};

TEST_P(SalesOrdersTest, SiparisSendsEachGroupsSlipAndLeavesForTheTableMap)
{
    GrantRight(u"SIPARIS"_s);
    SetGroupPrinter(u"01"_s, 1, u"mutfak.prn"_s);
    SetGroupPrinter(u"01"_s, 2, u"bar.prn"_s);
    const qint64 kofte = Line(1, 2, 320);
    const qint64 raki = Line(2, 1, 1450);
    // Three lines of quantity 0 that differ in their flags: neither printed nor sent, both, and
    // sent only. Sending the order may delete just the first of them.
    const qint64 nothing = Line(3, 0, 95);
    const qint64 printedNothing = Line(3, 0, 95, 0, true, true);
    const qint64 sentNothing = Line(3, 0, 95, 0, false, true);
    // Starts from the printed state and another waiter's code, so the 0 and the current waiter
    // checked below can only come from sending the order.
    Main().Exec(u"UPDATE ADISYON SET MASASTATU = 2, GARSONKODU = 'BAŞKA'"_s);
    OpenOnScreen();

    Click(u"btnSiparis"_s);

    EXPECT_TRUE(Dialogs().Messages().empty()) << Dialogs().Texts().join(u'\n').toStdString();
    EXPECT_TRUE(Sent(kofte));
    EXPECT_TRUE(Sent(raki));
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM ADSSATIR WHERE COUNTER = ?"_s, {nothing}), 0)
        << "an unprinted line of no quantity goes";
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM ADSSATIR WHERE COUNTER = ?"_s, {printedNothing}), 1);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM ADSSATIR WHERE COUNTER = ?"_s, {sentNothing}), 1)
        << "the kitchen's record of a sent line stays";
    EXPECT_EQ(BillValue(u"MASASTATU"_s).toInt(), 0) << "the bill is open for orders again";
    EXPECT_EQ(BillValue(u"GARSONKODU"_s).toString(), Pos.CurrentWaiterCode);
    // 2 x 320 + 1 x 1450 = 2090; the lines of quantity 0 add nothing.
    EXPECT_EQ(BillValue(u"TOPLAM"_s).toDouble(), 2090.0);
    EXPECT_FALSE(Fdm().tAdisyon->Active());
    EXPECT_EQ(Window().MR->currentIndex(), 0);

    // Each group's printer file is compared with its own golden file. Both backends use the same
    // golden files, so the slips may not depend on the database.
    for (const auto& [file, golden] :
         {std::pair{u"mutfak.prn"_s, u"siparis_grup1.txt"_s}, std::pair{u"bar.prn"_s, u"siparis_grup2.txt"_s}}) {
        SCOPED_TRACE(file.toStdString());
        const QString path = QDir(SourceTreePath(QStringLiteral("tests/pos/golden"))).filePath(golden);
        EXPECT_TRUE(MatchesGoldenFile(VisibleBytes(Printed(file)), path, Backend() == SqlBackend::Sqlite));
    }
}

TEST_P(SalesOrdersTest, SiparisThatReachesNoKitchenSaysSoOnceAndStillMarksTheLines)
{
    GrantRight(u"SIPARIS"_s);
    SetGroupPrinter(u"01"_s, 1, u"mutfak.prn"_s);
    const struct
    {
        const char* name;
        bool slips;
        QString setting; // what the note names
    } cases[] = {
        {"order slips off", false, u"Siparis Cıktıları Verilsin"_s},
        {"no product has an order group", true, u"Sipariş Grubu"_s},
    };
    // The cases share one bill. Each adds a new line and clears the dialogs, so the checks concern
    // this round's line and warning.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Dialogs().Clear();
        Pos.OrderSlipsActive = c.slips;
        // The products lose their order group in both cases. The first case therefore also shows
        // that switched-off slips are the one reason given, even when the group is missing as
        // well.
        Main().Exec(u"UPDATE STOK SET HYERI = 0, SIPYAZICI = NULL"_s);
        const qint64 kofte = Line(1, 2, 320);
        OpenOnScreen();

        Click(u"btnSiparis"_s);

        EXPECT_TRUE(Sent(kofte)) << "the line is recorded as sent all the same";
        EXPECT_FALSE(PrintedSomething(u"mutfak.prn"_s));
        QStringList warnings;
        // Keeps only the warnings, so messages of another kind do not upset the count.
        for (const ScriptedDialogs::Shown& shown : Dialogs().Messages()) {
            if (shown.kind == Dialogs::Kind::Warning)
                warnings.append(shown.text);
        }
        // Fatal, because the next check reads the first entry.
        ASSERT_EQ(warnings.size(), 1) << Dialogs().Texts().join(u'\n').toStdString();
        EXPECT_TRUE(warnings.at(0).contains(c.setting)) << warnings.at(0).toStdString();
        EXPECT_EQ(Window().MR->currentIndex(), 0);
    }
}

TEST_P(SalesOrdersTest, AFailingPrinterHoldsBackOnlyItsGroupsOrders)
{
    GrantRight(u"SIPARIS"_s);
    // A printer file inside the folder "yok" is how these tests make a printer fail; the other two
    // groups get files that can be written.
    SetGroupPrinter(u"01"_s, 1, u"yok/mutfak.prn"_s);
    SetGroupPrinter(u"01"_s, 2, u"bar.prn"_s);
    SetGroupPrinter(u"01"_s, 3, u"tatli.prn"_s);
    const qint64 kofte = Line(1, 2, 320);
    const qint64 raki = Line(2, 1, 1450);
    OpenOnScreen();
    // A line taken on this terminal and not written yet goes out with the others.
    AddLine(3, 95);

    Click(u"btnSiparis"_s);

    // The line of the failed group stays unsent, while the other groups' lines are marked.
    EXPECT_FALSE(Sent(kofte));
    EXPECT_TRUE(Sent(raki));
    // The test has no counter for the line added on the screen, so it is looked up by its product.
    // SIP = 1 also proves that the line was written.
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM ADSSATIR WHERE STOKID = 3 AND SIP = 1"_s), 1);
    EXPECT_TRUE(PrintedText(u"tatli.prn"_s, u"Sütlaç"_s));
    const QStringList errors = Dialogs().Errors();
    // One failing group gives one error, and the groups that printed add none.
    ASSERT_EQ(errors.size(), 1) << Dialogs().Texts().join(u'\n').toStdString();
    EXPECT_TRUE(errors.at(0).startsWith(u"1 Nolu Grup Siparişleri Yazdırılamadı: "_s)) << errors.at(0).toStdString();
    EXPECT_EQ(BillValue(u"MASASTATU"_s).toInt(), 0);
    EXPECT_FALSE(Fdm().tAdisyon->Active()) << "the screen still goes back to the map";
    EXPECT_EQ(Window().MR->currentIndex(), 0);
}

TEST_P(SalesOrdersTest, SiparisWritesTheSubtotalOnlyWhenTheTotalChanged)
{
    GrantRight(u"SIPARIS"_s);
    // A global switch that this test sets back at its end. The checks in between are EXPECTs,
    // which do not leave the test early, so the reset is reached.
    PrintBillKeepAtTable = true;
    SetGroupPrinter(u"01"_s, 1, u"mutfak.prn"_s);
    SetGroupPrinter(u"01"_s, 2, u"bar.prn"_s);
    Line(1, 2, 320);
    // The line rate is a fraction: 0.1 of 2 x 320 = 640 is a discount of 64, which leaves the 576
    // in the note.
    Main().Exec(u"UPDATE ADSSATIR SET INDORAN = 0.1"_s);
    OpenOnScreen();

    Click(u"btnSiparis"_s);
    EXPECT_EQ(CommentLines(), QStringList{u"İnd:64,00 Toplam:576,00"_s});

    // Unchanged since it was opened: no second line.
    OpenOnScreen();
    Click(u"btnSiparis"_s);
    // The count covers the whole table, so 1 means that the second send added no note.
    EXPECT_EQ(CommentLines().size(), 1);

    PrintBillKeepAtTable = false;
}

TEST_P(SalesOrdersTest, TheOrderDepartmentIsAskedWhenTheSettingSaysSo)
{
    GrantRight(u"SIPARIS"_s);
    SetConfig(u"Siparis"_s, u"Departman Secimini Sor"_s, u"1"_s);
    Main().Exec(u"INSERT INTO DEPART (KODU, ADI) VALUES ('02', 'Bar')"_s);
    SetGroupPrinter(u"01"_s, 1, u"mutfak.prn"_s);
    SetGroupPrinter(u"02"_s, 1, u"bar_mutfak.prn"_s);

    // "Vazgeç" also has Bar selected, which shows that a cancelled choice is dropped. Accepting
    // with nothing selected falls back to the starting department as well.
    const struct
    {
        const char* name;
        int result;
        QString chosen;
        QString file;
    } cases[] = {
        {"Tamam on Bar", QDialog::Accepted, u"02"_s, u"bar_mutfak.prn"_s},
        {"Vazgeç", QDialog::Rejected, u"02"_s, u"mutfak.prn"_s},
        {"Tamam with none chosen", QDialog::Accepted, QString(), u"mutfak.prn"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share the two files, so a slip left by an earlier round would satisfy the
        // check at the end of this one.
        for (const QString& f : {u"mutfak.prn"_s, u"bar_mutfak.prn"_s})
            QFile::remove(PrinterFile(f));
        const qint64 kofte = Line(1, 1, 320);
        QString startedOn;
        // The function is only queued here and runs while the click below has the dialog open. It
        // captures by reference, which works because c and startedOn live until the end of the
        // round.
        Dialogs().QueueModalForm(u"TFDepSec"_s, c.result, [&] {
            TFDepSec* form = DepartmentDialog();
            // A failed assertion here leaves only the lambda; the startedOn check after the click
            // then fails too.
            ASSERT_NE(form, nullptr);
            EXPECT_EQ(form->windowTitle(), u"Sipariş.Depart.Seciniz"_s);
            startedOn = form->Result();
            // An empty QVariant clears the selection, which stands for no department chosen.
            form->DBDepKodu->SetKeyValue(c.chosen.isEmpty() ? QVariant() : QVariant(c.chosen));
            if (c.result == QDialog::Accepted)
                form->BtnPost->click();
        });
        OpenOnScreen();
        Click(u"btnSiparis"_s);
        EXPECT_EQ(startedOn, u"01"_s);
        EXPECT_TRUE(Sent(kofte));
        EXPECT_TRUE(PrintedText(c.file, u"Izgara Köfte"_s));
    }
}

TEST_P(SalesOrdersTest, TheDepartmentDialogListsTheDepartmentsByNameAndStartsOnTheCurrentOne)
{
    SetConfig(u"Siparis"_s, u"Departman Secimini Sor"_s, u"1"_s);
    Main().Exec(u"INSERT INTO DEPART (KODU, ADI) VALUES ('02', 'Bar')"_s);
    Main().Exec(u"INSERT INTO DEPART (KODU, ADI) VALUES ('03', 'Çatı')"_s);
    ShowingDialogs shown;
    // Replaces the fixture's scripted dialogs until the end of the test, so the department form is
    // really shown and can be checked for visibility.
    DialogsScope scope(shown);
    QStringList listed;
    QString startedOn;
    QString chosenSignal;
    // Runs while OrderDepartment has the dialog open. What it sees is copied to locals, so the
    // checks after the call do not need the form.
    shown.act = [&] {
        TFDepSec* form = DepartmentDialog();
        ASSERT_NE(form, nullptr);
        ASSERT_TRUE(form->isVisible());
        for (int i = 0; i < form->DBDepKodu->count(); ++i)
            listed.append(form->DBDepKodu->itemText(i));
        startedOn = form->DBDepKodu->KeyValue().toString();
        // The form is also the context object, so the connection ends with it.
        QObject::connect(form, &TFDepSec::Chosen, form, [&](const QString& code) { chosenSignal = code; });
        form->DBDepKodu->SetKeyValue(u"03"_s);
        EXPECT_EQ(form->BtnPost->text(), u"Tamam"_s);
        EXPECT_EQ(form->BtnVazgec->text(), u"Vazgeç"_s);
        form->BtnPost->click();
    };
    EXPECT_EQ(OrderDepartment(u"01"_s), u"03"_s);
    // Only the last three entries are compared, so the check does not depend on what may precede
    // them. Their codes are 02, 03 and 01, which shows that the order follows the name and not the
    // code.
    EXPECT_EQ(listed.mid(listed.size() - 3), (QStringList{u"Bar"_s, u"Çatı"_s, u"Restoran"_s}));
    EXPECT_EQ(startedOn, u"01"_s);
    EXPECT_EQ(chosenSignal, u"03"_s);

    // "Vazgeç" keeps the department the orders were going to.
    shown.act = [] {
        TFDepSec* form = DepartmentDialog();
        ASSERT_NE(form, nullptr);
        // Another department is selected before cancelling, so getting 01 back proves that the
        // selection was ignored.
        form->DBDepKodu->SetKeyValue(u"02"_s);
        form->BtnVazgec->click();
    };
    EXPECT_EQ(OrderDepartment(u"01"_s), u"01"_s);

    // Without the setting nothing is asked.
    SetConfig(u"Siparis"_s, u"Departman Secimini Sor"_s, u"0"_s);
    shown.act = [] { ADD_FAILURE() << "the dialog was shown"; };
    // Passes 02 and not the usual 01, so the result has to be the argument itself.
    EXPECT_EQ(OrderDepartment(u"02"_s), u"02"_s);
}

// No right is granted here, so each button asks for the cashier's password and gets a refusal.
// Nothing may be sent, printed, numbered or handed over.
TEST_P(SalesOrdersTest, AllOrdersWaitWhileTheRightIsRefused)
{
    SetGroupPrinter(u"01"_s, 1, u"mutfak.prn"_s);
    const qint64 kofte = Line(1, 1, 320);
    OpenOnScreen();
    for (const char* button : {"btnSiparis", "btnAdisyon", "btnOdemeAl"}) {
        SCOPED_TRACE(button);
        // One refusal is queued per click.
        Dialogs().QueueModalForm(u"TFKasiyerSifre"_s, QDialog::Rejected);
        Click(QString::fromLatin1(button));
        // The bill has to stay open, also because the next button of the loop acts on it.
        EXPECT_TRUE(BillOpenInDataModule());
    }
    EXPECT_FALSE(Sent(kofte));
    EXPECT_FALSE(PrintedSomething(u"mutfak.prn"_s));
    EXPECT_FALSE(PrintedSomething(u"adisyon.prn"_s));
    EXPECT_TRUE(mCommands.run.isEmpty());
    EXPECT_EQ(BillValue(u"FISNO"_s).toInt(), 0);
}

TEST_P(SalesOrdersTest, AdisyonPrintsTheBillMarksItAndLeaves)
{
    GrantRight(u"ADISYON"_s);
    UsualLines();
    OpenOnScreen();

    Click(u"btnAdisyon"_s);

    EXPECT_TRUE(Dialogs().PosMessages().isEmpty()) << Dialogs().Texts().join(u'\n').toStdString();
    EXPECT_TRUE(PrintedText(u"adisyon.prn"_s, u"TOPLAM                :         2.185,00"_s));
    EXPECT_EQ(BillValue(u"FISNO"_s).toInt(), 1);
    EXPECT_EQ(BillValue(u"MASASTATU"_s).toInt(), 2);
    // The table takes on the printed state together with the bill.
    EXPECT_EQ(TableStatus(), 2);
    EXPECT_EQ(UnprintedLines(), 0);
    // The bill keeps its table number: printing does not close it.
    EXPECT_EQ(BillValue(u"MASANO"_s).toString(), u"12"_s);
    EXPECT_FALSE(Fdm().tAdisyon->Active());
    EXPECT_EQ(Window().MR->currentIndex(), 0);
}

TEST_P(SalesOrdersTest, AdisyonOnAFailingPrinterKeepsTheNumberAndShowsWhy)
{
    GrantRight(u"ADISYON"_s);
    SetBillPrinter(u"01"_s, u"yok/adisyon.prn"_s);
    UsualLines();
    OpenOnScreen();

    Click(u"btnAdisyon"_s);

    // The bill number is taken before the printing and survives the failure, while the printed
    // state and the lines' printed marks are held back.
    EXPECT_EQ(BillValue(u"FISNO"_s).toInt(), 1);
    EXPECT_NE(BillValue(u"MASASTATU"_s).toInt(), 2);
    EXPECT_EQ(TableStatus(), 1);
    EXPECT_EQ(UnprintedLines(), 3);
    const QList<ScriptedDialogs::PosMessage>& shown = Dialogs().PosMessages();
    ASSERT_EQ(shown.size(), 1) << Dialogs().Texts().join(u'\n').toStdString();
    EXPECT_TRUE(shown.at(0).text.startsWith(u"Adisyon yazdırılamadı: "_s));
    EXPECT_EQ(shown.at(0).rgb, 0xFF0000u);
    EXPECT_FALSE(Fdm().tAdisyon->Active());
}

// With the march command on, the same button does two jobs: the first press sends the march slips,
// and once MARS is set the next press prints the bill.
TEST_P(SalesOrdersTest, MarsAdsSendsTheMarchSlipsFirstAndPrintsTheBillSecond)
{
    GrantRight(u"ADISYON"_s);
    Pos.MarchCommandActive = true;
    SetGroupPrinter(u"01"_s, 1, u"mars1.prn"_s);
    SetGroupPrinter(u"01"_s, 2, u"yok/mars2.prn"_s);
    UsualLines();
    OpenOnScreen();

    Click(u"btnAdisyon"_s);

    EXPECT_TRUE(PrintedSomething(u"mars1.prn"_s));
    EXPECT_FALSE(PrintedSomething(u"adisyon.prn"_s));
    // One printed slip is enough to count the march as given, even though group 2 failed.
    EXPECT_EQ(BillValue(u"MARS"_s).toInt(), 1) << "one slip of two went out";
    ASSERT_EQ(Dialogs().PosMessages().size(), 1) << Dialogs().Texts().join(u'\n').toStdString();
    EXPECT_TRUE(Dialogs().PosMessages().at(0).text.startsWith(u"2 Nolu Grubun Mars Fişi Yazdırılamadı: "_s));
    EXPECT_EQ(Dialogs().PosMessages().at(0).rgb, 0xFF0000u);
    EXPECT_FALSE(Fdm().tAdisyon->Active());
    // No bill number is used up by the march press.
    EXPECT_EQ(BillValue(u"FISNO"_s).toInt(), 0);

    // The first press left for the table map, so the bill has to be opened again.
    OpenOnScreen();
    Click(u"btnAdisyon"_s);
    EXPECT_TRUE(PrintedText(u"adisyon.prn"_s, u"TOPLAM"_s));
    EXPECT_EQ(BillValue(u"MASASTATU"_s).toInt(), 2);
}

TEST_P(SalesOrdersTest, AMarchWhoseEverySlipFailedIsGivenAgain)
{
    GrantRight(u"ADISYON"_s);
    Pos.MarchCommandActive = true;
    SetGroupPrinter(u"01"_s, 1, u"yok/mars1.prn"_s);
    UsualLines();
    OpenOnScreen();

    Click(u"btnAdisyon"_s);

    // With no slip printed MARS stays 0, so the bill is still waiting for its march, and the bill
    // itself is not printed in its place.
    EXPECT_EQ(BillValue(u"MARS"_s).toInt(), 0);
    EXPECT_EQ(Dialogs().PosMessages().size(), 1);
    EXPECT_FALSE(PrintedSomething(u"adisyon.prn"_s));
}

TEST_P(SalesOrdersTest, CekKapatHandsTheTotalledBillToThePaymentScreenTheSettingsName)
{
    GrantRight(u"CEK KAPAT"_s);
    UsualLines();
    // The room list setting decides only under integration "0". The restaurant case has it on as
    // well and still goes to OdemeAl.
    const struct
    {
        const char* name;
        QString integration;
        QString roomsFromList;
        SalesCommand screen;
    } cases[] = {
        {"hotel", u"0"_s, u"0"_s, SalesCommand::OdaNo},
        {"rooms from the list", u"0"_s, u"1"_s, SalesCommand::PosOdeme},
        {"restaurant", u"1"_s, u"1"_s, SalesCommand::OdemeAl},
        {"members", u"2"_s, u"0"_s, SalesCommand::OdemeAl},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the previous round's record. The assignment keeps the object's address, so the
        // registration made in SetUp still holds.
        mCommands = RecordingCommands();
        Pos.IntegrationMode = c.integration;
        SetConfig(u"Adisyon"_s, u"Odalari Listeden Sec"_s, c.roomsFromList);
        OpenOnScreen();
        // Set after the bill is opened, so the false recorded below shows that the button cleared
        // it before the hand-over.
        Pos.BillHappyHour = true;

        Click(u"btnOdemeAl"_s);

        EXPECT_EQ(mCommands.run, QList<SalesCommand>{c.screen});
        EXPECT_TRUE(mCommands.billOpen);
        // The recorder noted the total when the command ran, so it shows what the payment screen
        // would have been given.
        EXPECT_EQ(mCommands.total, 2185.0) << "the totals are current";
        EXPECT_FALSE(mCommands.happyHour);
        EXPECT_TRUE(Dialogs().PosMessages().isEmpty());
        // The recorder opens no payment screen that could finish the bill, so it is closed here
        // for the next round.
        Fdm().CloseBill();
    }
}

TEST_P(SalesOrdersTest, CekKapatOnABillClosedElsewhereShowsWhyAndLeaves)
{
    GrantRight(u"CEK KAPAT"_s);
    UsualLines();
    OpenOnScreen();
    // Another terminal settled it meanwhile.
    Main().Exec(u"UPDATE ADISYON SET MASANO = 'Z12'"_s);

    Click(u"btnOdemeAl"_s);

    EXPECT_TRUE(mCommands.run.isEmpty());
    const QList<ScriptedDialogs::PosMessage>& shown = Dialogs().PosMessages();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown.at(0).text, u"Kapanmış Çekte Ödeme Alınamaz."_s);
    EXPECT_EQ(shown.at(0).rgb, 0xFF0000u);
    EXPECT_EQ(shown.at(0).fontSize, 20);
    EXPECT_FALSE(shown.at(0).cancelVisible);
    EXPECT_FALSE(Fdm().tAdisyon->Active());
}

// Parameterized tests run only once they are instantiated; this does it for both databases.
KAVIX_BOTH_BACKENDS(SalesOrdersTest);

} // namespace

#include "appglobals.h"
#include "dialogroutines.h"
#include "loginfixture.h"
#include "passwordthrottle.h"
#include "showingdialogs.h"
#include "tdblookupcombobox.h"
#include "tddset.h"
#include "tfdepartsec.h"
#include "tfgarsonsifre.h"
#include "tftslogin.h"
#include "ttilegrid.h"
#include "widgettesthelpers.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using std::chrono::milliseconds;

namespace {

const QString kTerminalList = u"POS un Calısabildigi Departmanlar"_s;
const QString kAutomatic = u"POS un Otomatik Acilan Departman Kodu"_s;

// The modal form of class T being shown. A test that finds none stops here: nothing else
// would end the modal loop.
template <class T>
T* ShownModal()
{
    auto* form = qobject_cast<T*>(QApplication::activeModalWidget());
    if (!form || !form->isVisible()) {
        ADD_FAILURE() << "the dialog is not shown modally";
        std::abort();
    }
    return form;
}

template <class T>
T* Child(QWidget* form, const QString& name)
{
    T* control = form->findChild<T*>(name);
    if (!control) {
        ADD_FAILURE() << name.toStdString();
        std::abort();
    }
    return control;
}

void Click(QWidget* form, const QString& name)
{
    QTest::mouseClick(Child<QPushButton>(form, name), Qt::LeftButton);
}

// Chooses the entry shown as `text` in a lookup box, as a user picking it does.
void Choose(TDBLookupComboBox* box, const QString& text)
{
    const int index = box->findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    box->setCurrentIndex(index);
    Q_EMIT box->activated(index);
}

QStringList Entries(const TDBLookupComboBox* box)
{
    QStringList entries;
    for (int i = 0; i < box->count(); ++i)
        entries.append(box->itemText(i));
    return entries;
}

// The waiter login shown offscreen on a site with four departments (two of them outlets)
// and three waiters with PINs, driven through its controls' names.
class TFTSLoginTest : public LoginTest
{
protected:
    void SetUp() override
    {
        LoginTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        AddDepartment(u"01"_s, u"Restoran"_s, 1);
        AddDepartment(u"02"_s, u"Bar"_s, 1);
        AddDepartment(u"1"_s, u"Bir"_s);
        AddDepartment(u"10"_s, u"On"_s);
        AddWaiter(u"01"_s, u"Ali"_s, u"1111"_s, u"01,02"_s, u"5"_s, 1);
        AddWaiter(u"02"_s, u"Veli"_s, u"2222"_s, {}, u"7"_s, 2);
        AddWaiter(u"03"_s, u"Ayşe"_s, u"3333"_s, u"1"_s);
        // Every department at this terminal and none put in, unless a test says otherwise.
        SetTerminal(kTerminalList, {});
        SetTerminal(kAutomatic, u"01"_s);
        WaiterLoginThrottle().Succeeded();
    }

    void TearDown() override
    {
        mForm.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        LoginTest::TearDown();
    }

    TFTSLogin& Show()
    {
        mForm = std::make_unique<TFTSLogin>();
        mForm->SetThrottle(mThrottle);
        mForm->setResult(-1);
        mForm->show();
        return *mForm;
    }

    template <class T>
    T* Control(const QString& name)
    {
        return Child<T>(mForm.get(), name);
    }
    QLineEdit* Pin() { return Control<QLineEdit>(u"ESifre"_s); }
    QLineEdit* Dept() { return Control<QLineEdit>(u"EDepKodu"_s); }
    TDBLookupComboBox* List() { return Control<TDBLookupComboBox>(u"DBDepKodu"_s); }
    QString Message() { return Control<QLabel>(u"LMsg"_s)->text(); }
    void Press(const QString& name) { Click(mForm.get(), name); }
    // Types on the pad into the focused box.
    void Type(const QString& keys)
    {
        for (QChar key : keys)
            Press(u"btn"_s + key);
    }
    void LogIn(const QString& pin)
    {
        Type(pin);
        Press(u"BtnLogin"_s);
    }

    QList<milliseconds> mWaits;
    PasswordThrottle mThrottle{[this](milliseconds delay) { mWaits.append(delay); }};
    std::unique_ptr<TFTSLogin> mForm;
};

TEST_P(TFTSLoginTest, ShowsItsControlsClearsTheWaiterAndAsksForThePin)
{
    Pos.CurrentWaiterGroupId = 4;
    Pos.BillHappyHour = true;
    Show();
    EXPECT_EQ(mForm->windowTitle(), u"Sorvana POS"_s);
    EXPECT_TRUE(mForm->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(Control<QLabel>(u"Label1"_s)->text(), u"Kasiyer"_s);
    EXPECT_EQ(Control<QLabel>(u"Label2"_s)->text(), u"Depart"_s);
    EXPECT_EQ(Control<QPushButton>(u"BtnLogin"_s)->text(), u"Login"_s);
    EXPECT_EQ(Control<QPushButton>(u"BtnDepartSec"_s)->text(), u"Depart Seç"_s);
    EXPECT_EQ(Control<QPushButton>(u"BtnOk"_s)->text(), u"&Tamam"_s);
    EXPECT_EQ(Control<QPushButton>(u"BtnCikis"_s)->text(), u"&Çıkış"_s);
    EXPECT_EQ(Control<QPushButton>(u"btnGarsonSifre"_s)->text(), u"Şifre Tanımla"_s);
    EXPECT_TRUE(Control<QPushButton>(u"BtnCikis"_s)->isVisible());
    QStringList captions;
    for (QPushButton* key : mForm->PadKeys)
        captions.append(key->text());
    EXPECT_EQ(captions, (QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s, u"7"_s, u"8"_s, u"9"_s,
                                     u"0"_s, u"00"_s, u"Sil"_s}));
    EXPECT_EQ(Pin()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(Message(), u"Şifrenizi girip Login'e basınız."_s);
    EXPECT_EQ(mForm->focusWidget(), Pin());
    EXPECT_EQ(List()->count(), 0);
    EXPECT_EQ(Pos.CurrentDepartmentCode, QString());
    EXPECT_EQ(Pos.CurrentWaiterCode, QString());
    EXPECT_EQ(Pos.CurrentWaiterGroupId, 0);
    EXPECT_FALSE(Pos.BillHappyHour);
    EXPECT_FALSE(mForm->Completed());
}

TEST_P(TFTSLoginTest, WithoutAnyPinTheMessageSaysHowToSetOneAndTheExitButtonFollowsTheTerminal)
{
    Main().Exec(u"UPDATE GARSON SET GSIFRE = NULL"_s);
    SetTerminal(u"Cikis Butonu Gorunsun"_s, u"0"_s);
    Show();
    EXPECT_EQ(Message(), u"Garson şifresi yok: Şifre Tanımla ile tanımlayınız."_s);
    EXPECT_FALSE(Control<QPushButton>(u"BtnCikis"_s)->isVisible());
    // Nothing typed finds anybody.
    Press(u"BtnLogin"_s);
    EXPECT_EQ(Message(), u"Kart Onaylanmadı..."_s);
    EXPECT_FALSE(mForm->Completed());
}

TEST_P(TFTSLoginTest, AnEmptyDepartmentTableGetsTheFourOutletsWhenTheLoginShows)
{
    Main().Exec(u"DELETE FROM DEPART"_s);
    Show();
    LogIn(u"2222"_s);
    EXPECT_EQ(Entries(List()), (QStringList{u"BAR"_s, u"HAVUZ"_s, u"LOBBY BAR"_s, u"RESTORAN"_s}));
}

TEST_P(TFTSLoginTest, ThePadTypesIntoTheFocusedBoxAndSilEmptiesIt)
{
    Show();
    Type(u"1200"_s);
    EXPECT_EQ(Pin()->text(), u"1200"_s);
    Press(u"btn00"_s);
    EXPECT_EQ(Pin()->text(), u"120000"_s);
    Press(u"btnSil"_s);
    EXPECT_EQ(Pin()->text(), QString());
    Dept()->setFocus();
    Type(u"02"_s);
    EXPECT_EQ(Dept()->text(), u"02"_s);
    EXPECT_EQ(Pin()->text(), QString());
    EXPECT_EQ(mForm->focusWidget(), Dept());
}

TEST_P(TFTSLoginTest, AWrongPinIsRefusedAuditedAndSlowedDownFromTheThird)
{
    Show();
    for (int i = 0; i < 4; ++i)
        LogIn(u"9999"_s);
    EXPECT_EQ(Message(), u"Kart Onaylanmadı..."_s);
    EXPECT_EQ(Pin()->text(), QString());
    EXPECT_EQ(mForm->focusWidget(), Pin());
    EXPECT_EQ(mWaits, (QList<milliseconds>{milliseconds(1000), milliseconds(2000)}));
    const QList<QStringList> audit = AuditRows();
    ASSERT_EQ(audit.size(), 4);
    EXPECT_EQ(audit[0], (QStringList{u"GARSONGIRISHATA"_s, u"GARSON"_s, QString(), ComputerName()}));
    for (const QStringList& row : audit)
        EXPECT_FALSE(row.join(u' ').contains(u"9999"_s));
    EXPECT_FALSE(mForm->Completed());

    // A right PIN starts the count again.
    LogIn(u"2222"_s);
    EXPECT_EQ(mThrottle.Failures(), 0);
}

TEST_P(TFTSLoginTest, TheTerminalsCountOfWrongPinsOutlivesTheForm)
{
    for (int i = 0; i < 2; ++i) {
        TFTSLogin form;
        form.show();
        form.ESifre->setText(u"9999"_s);
        Click(&form, u"BtnLogin"_s);
    }
    EXPECT_EQ(WaiterLoginThrottle().Failures(), 2);
    EXPECT_EQ(AuditRows().size(), 2);
}

TEST_P(TFTSLoginTest, APinSharedByTwoWaitersLogsNobodyIn)
{
    Main().Exec(u"UPDATE GARSON SET GSIFRE = '4444' WHERE GKODU IN ('01', '02')"_s);
    Show();
    LogIn(u"4444"_s);
    EXPECT_EQ(Message(), u"Kart Onaylanmadı..."_s);
    EXPECT_EQ(List()->count(), 0);
    EXPECT_EQ(AuditRows().size(), 1);
}

TEST_P(TFTSLoginTest, ARightPinListsTheWaitersDepartmentsAndTheChosenOneCompletesTheLogin)
{
    Show();
    LogIn(u"2222"_s);
    EXPECT_EQ(Message(), u"Kart Onaylandı. Departman Seçiniz. Grs: Veli"_s);
    List()->hidePopup();
    SaveScreenshot(mForm.get(), u"tftslogin"_s);
    EXPECT_TRUE(Pin()->styleSheet().contains(u"#A4FFD1"_s));
    EXPECT_EQ(Entries(List()), (QStringList{u"Bar"_s, u"Bir"_s, u"On"_s, u"Restoran"_s}));
    EXPECT_EQ(Dept()->text(), QString());
    EXPECT_EQ(mForm->focusWidget(), List());
    EXPECT_TRUE(mForm->isVisible());

    Choose(List(), u"On"_s);
    EXPECT_EQ(Dept()->text(), u"10"_s);
    Press(u"BtnOk"_s);
    EXPECT_TRUE(mForm->Completed());
    EXPECT_FALSE(mForm->isVisible());
    EXPECT_EQ(mForm->result(), int(QDialog::Accepted));
    EXPECT_EQ(Pos.CurrentDepartmentCode, u"10"_s);
    EXPECT_EQ(Pos.CurrentDepartmentName, u"On"_s);
    EXPECT_EQ(Pos.CurrentWaiterCode, u"02"_s);
    EXPECT_EQ(Pos.CurrentWaiterName, u"Veli"_s);
    EXPECT_EQ(Pos.CurrentWaiterLevel, u"7"_s);
    EXPECT_EQ(Pos.CurrentWaiterGroupId, 2);
    EXPECT_EQ(Fsdm().UserG, u"GRS2"_s);
    EXPECT_EQ(UserLevel, 1);
}

TEST_P(TFTSLoginTest, AWaiterAllowedOneDoesNotSeeTen)
{
    Show();
    LogIn(u"3333"_s);
    EXPECT_EQ(Entries(List()), (QStringList{u"Bir"_s}));
    Dept()->setText(u"10"_s);
    Press(u"BtnOk"_s);
    EXPECT_EQ(Message(), u"Bu terminalde geçersiz departman..."_s);
    EXPECT_EQ(Pin()->text(), QString());
    EXPECT_EQ(mForm->focusWidget(), Dept());
    EXPECT_FALSE(mForm->Completed());
}

TEST_P(TFTSLoginTest, TheAutomaticDepartmentCompletesTheLoginAtOnceAndLimitsTheSalesScreensList)
{
    SetTerminal(kTerminalList, u"01,02"_s);
    Show();
    Type(u"1111"_s);
    QTest::keyClick(Pin(), Qt::Key_Return);
    EXPECT_TRUE(mForm->Completed());
    EXPECT_FALSE(mForm->isVisible());
    EXPECT_EQ(Pos.CurrentDepartmentCode, u"01"_s);
    EXPECT_EQ(Pos.CurrentDepartmentName, u"Restoran"_s);
    EXPECT_EQ(Pos.CurrentWaiterCode, u"01"_s);

    TDDSet& departments = *Fdm().tDepart;
    departments.Open();
    QStringList codes;
    for (departments.First(); !departments.Eof(); departments.Next())
        codes.append(departments.FieldByName(u"KODU"_s).AsString());
    EXPECT_EQ(codes, (QStringList{u"02"_s, u"01"_s}));
}

TEST_P(TFTSLoginTest, ChangingTheDepartmentPutsTheAutomaticOneInButWaitsForTamam)
{
    SetTerminal(kTerminalList, u"01,02"_s);
    Pos.DepartmentChangeMode = true;
    Show();
    LogIn(u"1111"_s);
    EXPECT_FALSE(mForm->Completed());
    EXPECT_EQ(Dept()->text(), u"01"_s);
    EXPECT_EQ(Entries(List()), (QStringList{u"Bar"_s, u"Restoran"_s}));
    Choose(List(), u"Bar"_s);
    Press(u"BtnOk"_s);
    EXPECT_TRUE(mForm->Completed());
    EXPECT_EQ(Pos.CurrentDepartmentCode, u"02"_s);
}

TEST_P(TFTSLoginTest, AWaiterWithoutHisOwnListIsNeverPutIntoTheAutomaticDepartment)
{
    SetTerminal(kTerminalList, u"01,02"_s);
    Show();
    LogIn(u"2222"_s);
    EXPECT_FALSE(mForm->Completed());
    EXPECT_EQ(Dept()->text(), QString());
    EXPECT_EQ(Entries(List()), (QStringList{u"Bar"_s, u"Restoran"_s}));
}

TEST_P(TFTSLoginTest, TamamBeforeAnyLookupIsRefused)
{
    Show();
    Type(u"1111"_s);
    Dept()->setText(u"01"_s);
    Press(u"BtnOk"_s);
    EXPECT_EQ(Message(), u"Bu terminalde geçersiz departman..."_s);
    EXPECT_EQ(Pin()->text(), QString());
    EXPECT_FALSE(mForm->Completed());
    EXPECT_EQ(Pos.CurrentWaiterCode, QString());
}

TEST_P(TFTSLoginTest, TamamLooksUpWithoutADepartmentAndWaitsForTheMissingBox)
{
    Show();
    // A department but no PIN: the PIN box gets the focus.
    Dept()->setText(u"01"_s);
    Press(u"BtnOk"_s);
    EXPECT_EQ(mForm->focusWidget(), Pin());
    EXPECT_EQ(Message(), u"Şifrenizi girip Login'e basınız."_s);
    // A PIN but no department: the lookup runs instead.
    Dept()->clear();
    Pin()->setFocus();
    Type(u"2222"_s);
    Press(u"BtnOk"_s);
    EXPECT_EQ(Message(), u"Kart Onaylandı. Departman Seçiniz. Grs: Veli"_s);
    EXPECT_FALSE(mForm->Completed());
    // A wrong PIN at Tamam.
    Pin()->setText(u"8888"_s);
    Dept()->setText(u"01"_s);
    Press(u"BtnOk"_s);
    EXPECT_EQ(Message(), u"Şifre Onaylanmadı..."_s);
    EXPECT_EQ(Pin()->text(), QString());
    EXPECT_EQ(AuditRows().size(), 1);
    EXPECT_FALSE(mForm->Completed());
}

TEST_P(TFTSLoginTest, APinRetypedForAnotherWaiterBringsHisDepartments)
{
    Show();
    LogIn(u"1111"_s);
    Choose(List(), u"Bar"_s);
    // Ayşe types hers over Ali's: Bar is not one of her departments.
    Pin()->setText(u"3333"_s);
    Press(u"BtnOk"_s);
    EXPECT_EQ(Message(), u"Bu terminalde geçersiz departman..."_s);
    EXPECT_FALSE(mForm->Completed());
    Pin()->setText(u"3333"_s);
    Dept()->setText(u"1"_s);
    Press(u"BtnOk"_s);
    EXPECT_TRUE(mForm->Completed());
    EXPECT_EQ(Pos.CurrentWaiterCode, u"03"_s);
    EXPECT_EQ(Pos.CurrentDepartmentCode, u"1"_s);
}

TEST_P(TFTSLoginTest, AWaiterWithoutTheKavixRightIsRefusedOnBothPaths)
{
    SetConfig(u"Sistem"_s, u"Kullanici POS KAVIX Yetkisine Bagli"_s, u"1"_s);
    Main().Exec(u"UPDATE GARSON SET KAVIX = 0 WHERE GKODU = '02'"_s);
    Show();
    LogIn(u"2222"_s);
    EXPECT_EQ(Message(), u"Kart Onaylanmadı..."_s);
    Pin()->setText(u"2222"_s);
    Dept()->setText(u"01"_s);
    Press(u"BtnOk"_s);
    EXPECT_EQ(Message(), u"Şifre Onaylanmadı..."_s);
    EXPECT_FALSE(mForm->Completed());
    EXPECT_EQ(AuditRows().size(), 2);
}

TEST_P(TFTSLoginTest, CikisLeavesWithoutAWaiter)
{
    Show();
    Type(u"2222"_s);
    Press(u"BtnCikis"_s);
    EXPECT_FALSE(mForm->isVisible());
    EXPECT_EQ(mForm->result(), int(QDialog::Rejected));
    EXPECT_FALSE(mForm->Completed());
    EXPECT_EQ(Pos.CurrentWaiterCode, QString());
}

TEST_P(TFTSLoginTest, EnterMovesOnFromTheBoxesAndPressesAFocusedButton)
{
    Show();
    LogIn(u"2222"_s);
    List()->hidePopup();
    Dept()->setFocus();
    Dept()->setText(u"02"_s);
    QTest::keyClick(Dept(), Qt::Key_Return);
    EXPECT_EQ(mForm->focusWidget(), List());
    QTest::keyClick(List(), Qt::Key_Return);
    EXPECT_EQ(mForm->focusWidget(), Control<QPushButton>(u"BtnOk"_s));
    EXPECT_FALSE(mForm->Completed());
    QTest::keyClick(Control<QPushButton>(u"BtnOk"_s), Qt::Key_Return);
    EXPECT_TRUE(mForm->Completed());
    EXPECT_EQ(Pos.CurrentDepartmentCode, u"02"_s);
}

TEST_P(TFTSLoginTest, EscNeverLeavesAndClosingLeavesOnlyWhereTheExitIsOffered)
{
    Show();
    QTest::keyClick(Pin(), Qt::Key_Escape);
    EXPECT_TRUE(mForm->isVisible());
    mForm->close();
    EXPECT_FALSE(mForm->isVisible());
    EXPECT_EQ(mForm->result(), int(QDialog::Rejected));
    EXPECT_FALSE(mForm->Completed());

    SetTerminal(u"Cikis Butonu Gorunsun"_s, u"0"_s);
    Show();
    mForm->close();
    EXPECT_TRUE(mForm->isVisible());
    EXPECT_EQ(mForm->result(), -1);
}

TEST_P(TFTSLoginTest, DepartSecPicksTheDepartmentFromTiles)
{
    ShowingDialogs shown;
    DialogsScope scope(shown);
    Show();
    Type(u"2222"_s);
    QStringList tiles;
    shown.act = [&tiles] {
        TFDepartSec* picker = ShownModal<TFDepartSec>();
        EXPECT_EQ(picker->windowTitle(), u"Departman Seç"_s);
        TTileGrid* grid = Child<TTileGrid>(picker, u"DBCDepart"_s);
        EXPECT_EQ(grid->ColCount(), 3);
        EXPECT_EQ(grid->RowCount(), 7);
        for (int row = 0; row < grid->DataSet()->RecordCount(); ++row)
            tiles.append(grid->CaptionText(row));
        QTest::mouseClick(grid, Qt::LeftButton, {}, grid->TileRect(2).center());
        SaveScreenshot(picker, u"tfdepartsec"_s);
        Click(picker, u"BtnPost"_s);
    };
    Press(u"BtnDepartSec"_s);
    EXPECT_EQ(tiles, (QStringList{u"Bar"_s, u"Bir"_s, u"On"_s, u"Restoran"_s}));
    EXPECT_EQ(Dept()->text(), u"10"_s);
    EXPECT_EQ(List()->KeyValue().toString(), u"10"_s);
    EXPECT_FALSE(mForm->Completed());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    // Vazgeç leaves the choice as it was.
    shown.act = [] {
        TFDepartSec* picker = ShownModal<TFDepartSec>();
        Click(picker, u"BtnVazgec"_s);
    };
    Press(u"BtnDepartSec"_s);
    EXPECT_EQ(Dept()->text(), u"10"_s);
    Press(u"BtnOk"_s);
    EXPECT_TRUE(mForm->Completed());
    EXPECT_EQ(Pos.CurrentDepartmentCode, u"10"_s);
}

// The department list drops down at its box and the department picker opens over the login,
// wherever the login stands on the screen: neither pops up in a corner of the screen.
TEST_P(TFTSLoginTest, TheDepartmentListDropsAtItsBoxAndThePickerOpensOverTheLogin)
{
    ShowingDialogs shown;
    DialogsScope scope(shown);
    Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(mForm.get()));
    mForm->move(mForm->pos() + QPoint(60, 40));
    QApplication::processEvents();
    LogIn(u"2222"_s);
    QWidget* dropped = List()->view()->window();
    ASSERT_TRUE(dropped->isVisible());
    const QRect box(List()->mapToGlobal(QPoint(0, 0)), List()->size());
    const QRect list = dropped->geometry();
    EXPECT_LE(std::abs(list.left() - box.left()), box.width() / 2) << "list at x " << list.left() << ", box at "
                                                                   << box.left();
    EXPECT_TRUE(list.intersects(box.adjusted(0, -box.height(), 0, box.height())))
        << "list at y " << list.top() << ", box at " << box.top();
    List()->hidePopup();

    QRect picker;
    shown.act = [&picker] {
        TFDepartSec* form = ShownModal<TFDepartSec>();
        picker = form->frameGeometry();
        Click(form, u"BtnVazgec"_s);
    };
    Press(u"BtnDepartSec"_s);
    ASSERT_FALSE(picker.isNull());
    EXPECT_TRUE(mForm->frameGeometry().contains(picker.center()))
        << "picker at " << picker.x() << "," << picker.y() << ", login at " << mForm->x() << "," << mForm->y();
}

TEST_P(TFTSLoginTest, DepartSecWithAWrongPinShowsNoPicker)
{
    ShowingDialogs shown;
    DialogsScope scope(shown);
    int shownForms = 0;
    shown.act = [&shownForms] {
        ++shownForms;
        Click(QApplication::activeModalWidget(), u"BtnVazgec"_s);
    };
    Show();
    Type(u"9"_s);
    Press(u"BtnDepartSec"_s);
    EXPECT_EQ(Message(), u"Kart Onaylanmadı..."_s);
    EXPECT_EQ(shownForms, 0);
}

TEST_P(TFTSLoginTest, AfterARefusedOrRetypedPinNoDepartmentOfTheEarlierWaiterIsOffered)
{
    ShowingDialogs shown;
    DialogsScope scope(shown);
    int shownForms = 0;
    shown.act = [&shownForms] {
        ++shownForms;
        Click(QApplication::activeModalWidget(), u"BtnVazgec"_s);
    };
    Show();
    LogIn(u"1111"_s);
    List()->hidePopup();
    ASSERT_EQ(Entries(List()), (QStringList{u"Bar"_s, u"Restoran"_s}));
    Choose(List(), u"Bar"_s);

    // A wrong PIN: neither the drop-down nor "Depart Seç" offers Ali's departments.
    Type(u"9"_s);
    Press(u"BtnLogin"_s);
    EXPECT_EQ(Message(), u"Kart Onaylanmadı..."_s);
    EXPECT_EQ(Entries(List()), QStringList());
    EXPECT_TRUE(List()->KeyValue().isNull());
    EXPECT_EQ(List()->currentIndex(), -1);
    EXPECT_EQ(Dept()->text(), QString());
    Type(u"9"_s);
    Press(u"BtnDepartSec"_s);
    EXPECT_EQ(Message(), u"Kart Onaylanmadı..."_s);
    EXPECT_EQ(shownForms, 0);

    // A PIN typed again after a lookup takes the list away until it is looked up.
    LogIn(u"3333"_s);
    List()->hidePopup();
    ASSERT_EQ(Entries(List()), QStringList{u"Bir"_s});
    Press(u"btnSil"_s);
    EXPECT_EQ(Entries(List()), QStringList());
    LogIn(u"2222"_s);
    List()->hidePopup();
    EXPECT_EQ(Entries(List()), (QStringList{u"Bar"_s, u"Bir"_s, u"On"_s, u"Restoran"_s}));
}

TEST_P(TFTSLoginTest, SifreTanimlaSetsAWaitersPinBehindTheSystemPasswordAndRefusesASharedOne)
{
    Main().Exec(u"UPDATE GARSON SET GSIFRE = NULL WHERE GKODU <> '01'"_s);
    ASSERT_TRUE(SetSystemPassword(u"sys-42"_s));
    ShowingDialogs shown;
    DialogsScope scope(shown);
    Show();

    // A wrong system password opens nothing.
    int shownForms = 0;
    shown.QueueText(u"yanlış"_s);
    shown.act = [&shownForms] {
        ++shownForms;
        Click(QApplication::activeModalWidget(), u"BtnVazgec"_s);
    };
    Press(u"btnGarsonSifre"_s);
    EXPECT_EQ(shownForms, 0);
    EXPECT_EQ(shown.Texts().last(), u"Bu İşlemi Yapmak İçin Yetkiniz Yok !"_s);

    shown.QueueText(u"sys-42"_s);
    QStringList refusals;
    shown.act = [&shown, &refusals, &shownForms] {
        ++shownForms;
        TFGarsonSifre* form = ShownModal<TFGarsonSifre>();
        EXPECT_EQ(form->windowTitle(), u"Garson Şifre"_s);
        EXPECT_TRUE(Child<QPushButton>(form, u"BtnPost"_s)->isEnabled());
        auto* waiter = Child<TDBLookupComboBox>(form, u"DBGarson"_s);
        auto* pin = Child<QLineEdit>(form, u"ESifre"_s);
        auto* again = Child<QLineEdit>(form, u"ESifre2"_s);
        Choose(waiter, u"Veli"_s);
        SaveScreenshot(form, u"tfgarsonsifre"_s);
        // Ali's PIN.
        pin->setFocus();
        for (const QString& key : {u"btn1"_s, u"btn1"_s, u"btn1"_s, u"btn1"_s})
            Click(form, key);
        again->setFocus();
        for (const QString& key : {u"btn1"_s, u"btn1"_s, u"btn1"_s, u"btn1"_s})
            Click(form, key);
        Click(form, u"BtnPost"_s);
        EXPECT_TRUE(form->isVisible());
        // Two entries that differ.
        pin->setText(u"5678"_s);
        again->setText(u"5679"_s);
        Click(form, u"BtnPost"_s);
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(pin->text(), QString());
        refusals = shown.Texts();
        pin->setText(u"5678"_s);
        again->setText(u"5678"_s);
        Click(form, u"BtnPost"_s);
    };
    Press(u"btnGarsonSifre"_s);
    EXPECT_EQ(shownForms, 1);
    EXPECT_TRUE(refusals.contains(u"Bu şifre başka bir garsonda kayıtlı."_s));
    EXPECT_TRUE(refusals.contains(u"Girilen şifreler aynı değil."_s));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    // Veli now logs in with his new PIN.
    Pin()->setText(u"5678"_s);
    Press(u"BtnLogin"_s);
    EXPECT_EQ(Message(), u"Kart Onaylandı. Departman Seçiniz. Grs: Veli"_s);
}

TEST_P(TFTSLoginTest, OnANewSiteSifreTanimlaFirstChoosesTheSystemPasswordAndThenTheFirstPin)
{
    Main().Exec(u"UPDATE GARSON SET GSIFRE = NULL"_s);
    ShowingDialogs shown;
    DialogsScope scope(shown);
    Show();
    EXPECT_EQ(Message(), u"Garson şifresi yok: Şifre Tanımla ile tanımlayınız."_s);
    shown.QueueText(u"yeni-sistem"_s);
    shown.QueueText(u"yeni-sistem"_s);
    shown.act = [] {
        TFGarsonSifre* form = ShownModal<TFGarsonSifre>();
        Choose(Child<TDBLookupComboBox>(form, u"DBGarson"_s), u"Ayşe"_s);
        Child<QLineEdit>(form, u"ESifre"_s)->setText(u"7777"_s);
        Child<QLineEdit>(form, u"ESifre2"_s)->setText(u"7777"_s);
        Click(form, u"BtnPost"_s);
    };
    Press(u"btnGarsonSifre"_s);
    EXPECT_TRUE(SystemPasswordSet());
    EXPECT_EQ(Message(), u"Şifrenizi girip Login'e basınız."_s);
    Pin()->setText(u"7777"_s);
    Press(u"BtnLogin"_s);
    EXPECT_EQ(Entries(List()), (QStringList{u"Bir"_s}));
    Choose(List(), u"Bir"_s);
    Press(u"BtnOk"_s);
    EXPECT_TRUE(mForm->Completed());
    EXPECT_EQ(Pos.CurrentWaiterCode, u"03"_s);
}

TEST_P(TFTSLoginTest, ThePinFormWithoutAWaiterOrPinKeepsOpen)
{
    TFGarsonSifre form;
    form.show();
    Click(&form, u"BtnPost"_s);
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(Dialogs().Texts().last(), u"Garson seçiniz."_s);
    Choose(form.DBGarson, u"Ali"_s);
    Click(&form, u"BtnPost"_s);
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(Dialogs().Texts().last(), u"Şifre boş olamaz."_s);
    // Ali's PIN stays as it was.
    EXPECT_EQ(WaiterLoginService(Main()).Lookup(u"1111"_s).first, LookupResult::Found);
}

TEST_P(TFTSLoginTest, TheBigScreenModeMakesTheLoginFourHundredEightyWide)
{
    Pos.BigScreenMode = true;
    Show();
    SaveScreenshot(mForm.get(), u"tftslogin-big"_s);
    EXPECT_EQ(mForm->width(), 480);
    EXPECT_GT(Control<QPushButton>(u"BtnOk"_s)->font().pointSizeF(),
              TFTSLogin().findChild<QPushButton*>(u"BtnOk"_s)->font().pointSizeF());
}

KAVIX_BOTH_BACKENDS(TFTSLoginTest);

} // namespace

// The sales screen offscreen: its controls by name, the first show through the real waiter
// login, the layout its settings give and the commands of later screens, on both backends.

#include "appglobals.h"
#include "dialogroutines.h"
#include "errorlogtexts.h"
#include "formstyle.h"
#include "loginfixture.h"
#include "passwordthrottle.h"
#include "salescommands.h"
#include "showingdialogs.h"
#include "tdbgrid.h"
#include "tdblookupcombobox.h"
#include "tdbtext.h"
#include "tfcikti.h"
#include "tfmain.h"
#include "tftslogin.h"
#include "tlookandfeel.h"
#include "touchchecks.h"
#include "ttilegrid.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Drives the real sales window through clicks and through scripted answers to its modal dialogs,
// then checks controls, layout, menu and session. SetUp prepares one department and the terminal's
// settings. FirstShow stores a callback in mShowing.act and starts the window's first show; the
// callback clicks through the login while that call is still blocked in the modal loop. Settings
// have to be in CONFIG before that call. The window, the Pos session, the config cache and
// BigScreenMode carry state from one show to the next, so tests that build several windows reset
// what they depend on in between.
const QString kTerminalList = u"POS un Calısabildigi Departmanlar"_s;
const QString kAutomatic = u"POS un Otomatik Acilan Departman Kodu"_s;

template <class T>
T* Child(QObject* parent, const QString& name)
{
    // The search covers the whole tree below the parent and needs both name and class to match, so
    // a control of the right name but another class counts as missing.
    T* child = parent->findChild<T*>(name);
    if (!child) {
        ADD_FAILURE() << "no control " << name.toStdString();
        // Callers use the result at once, and some run inside a modal loop. Ending the process
        // avoids a null pointer there and a loop that nobody closes.
        std::abort();
    }
    return child;
}

// The waiter login running modally. A test that finds none stops here: nothing else would
// end the modal loop.
TFTSLogin* ShownLogin()
{
    // The cast gives null when nothing is modal and also when some other dialog is on top, so both
    // end in the same failure.
    auto* form = qobject_cast<TFTSLogin*>(QApplication::activeModalWidget());
    if (!form || !form->isVisible()) {
        ADD_FAILURE() << "the waiter login is not shown modally";
        std::abort();
    }
    return form;
}

// Reads the grid's own column list, which exists without an open dataset; HeadingsOf further down
// asks the model instead.
QStringList FieldsOf(const TDBGrid* grid)
{
    QStringList fields;
    for (const TDBGridColumn& c : grid->Columns())
        fields.append(c.fieldName);
    return fields;
}

// The widths come in the order of FieldsOf, so the two lists can be compared position by position.
QList<int> WidthsOf(const TDBGrid* grid)
{
    QList<int> widths;
    for (const TDBGridColumn& c : grid->Columns())
        widths.append(c.width);
    return widths;
}

// The sales screen on a site with one outlet department and a waiter with a PIN; the login
// it shows is the real one, driven through its controls.
class TFMainTest : public LoginTest
{
protected:
    void SetUp() override
    {
        LoginTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        CreateTablesOfForm({schema::FindTable("MASALAR"), schema::FindTable("STOKGRUP")}, Main());
        // Settings of one user carry this name in their key, as in "kasa Buyuk Ekran Kullan", so
        // the name has to be fixed for the tests that write such keys.
        WindowsUserName = u"kasa"_s;
        AddDepartment(u"01"_s, u"Restoran"_s, 1);
        // The terminal's departments are stored under the computer's name as section. Together
        // with the automatic department below they let the first login finish without a department
        // being chosen.
        SetConfig(ComputerName(), kTerminalList, u"01"_s);
        SetConfig(ComputerName(), kAutomatic, u"01"_s);
        // The throttle is shared by the tests of the process. Reporting a success keeps wrong PINs
        // of an earlier test from holding up this login.
        WaiterLoginThrottle().Succeeded();
        mShowingScope = std::make_unique<DialogsScope>(mShowing);
    }

    void TearDown() override
    {
        // The window is destroyed while the dialog scope and the database are still there for
        // whatever its destruction needs.
        mWindow.reset();
        mShowingScope.reset();
        // No event loop runs here, so objects waiting for deleteLater have to be flushed by hand
        // before the base class takes the database away.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        WindowsUserName.clear();
        LoginTest::TearDown();
    }

    // The window is built at the first call, which lets a test write settings and choose mBuild
    // beforehand. After mWindow.reset() the next call builds a new one and points FMain at it.
    TFMain& Window()
    {
        if (!mWindow) {
            mWindow = std::make_unique<TFMain>(nullptr, mBuild);
            FMain = mWindow.get();
        }
        return *mWindow;
    }

    // The first show, the login answered by typing `pin` on its pad; an empty PIN leaves
    // the login through its exit button.
    void FirstShow(const QString& pin)
    {
        // The PIN is captured by value because the callback stays in mShowing after this function
        // has returned.
        mShowing.act = [pin] {
            TFTSLogin* login = ShownLogin();
            if (pin.isEmpty()) {
                QTest::mouseClick(Child<QPushButton>(login, u"BtnCikis"_s), Qt::LeftButton);
                return;
            }
            // The pad's buttons are named after their digit, so the PIN 1111 clicks btn1 four
            // times.
            for (QChar key : pin)
                QTest::mouseClick(Child<QPushButton>(login, u"btn"_s + key), Qt::LeftButton);
            QTest::mouseClick(Child<QPushButton>(login, u"BtnLogin"_s), Qt::LeftButton);
        };
        // Returns once the login has been closed, so the callback above must be in place before
        // this call.
        Window().FirstShow();
    }

    // A waiter "01" Ali with PIN 1111 and the level `level`.
    void AddAli(const QString& level = u"5"_s) { AddWaiter(u"01"_s, u"Ali"_s, u"1111"_s, u"01"_s, level, 1); }

    template <class T>
    T* Control(const QString& name)
    {
        return Child<T>(&Window(), name);
    }
    // isHidden looks at the control's own flag. A control on a page at the back, or in a window
    // not shown yet, still counts as shown here, where isVisible would say no.
    bool Shown(const QString& name) { return !Control<QWidget>(name)->isHidden(); }

    ShowingDialogs mShowing;
    // Members are destroyed in reverse order, so the scope goes before the mShowing it refers to,
    // and the window goes before both.
    std::unique_ptr<DialogsScope> mShowingScope;
    std::unique_ptr<TFMain> mWindow;
    // Read when Window() builds; a change has no effect on a window that already exists.
    TFMain::Build mBuild = TFMain::Build::Now;
};

TEST_P(TFMainTest, EveryControlIsBuiltWithItsName)
{
    TFMain& w = Window();
    EXPECT_EQ(w.objectName(), u"FMain"_s);
    EXPECT_EQ(w.windowTitle(), u"Sorvana POS"_s);
    EXPECT_FALSE(w.windowFlags() & Qt::FramelessWindowHint) << "a frame to move and restore it by";

    auto* pages = Control<QTabWidget>(u"MR"_s);
    // A fatal check, because the loop below asks for pages 0 to 3 by index and would follow a null
    // pointer if one were missing.
    ASSERT_EQ(pages->count(), 4);
    const QStringList pageNames{u"TabMasa"_s, u"TabUrun"_s, u"TabSheet1"_s, u"tbUrunAra"_s};
    const QStringList pageTitles{u"Masalar"_s, u"Adisyon"_s, u"Ürün"_s, u"Ürün Ara"_s};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(pages->widget(i)->objectName(), pageNames[i]);
        EXPECT_EQ(pages->tabText(i), pageTitles[i]);
    }

    const struct
    {
        // An empty caption means that just the name and the button class are checked, as for
        // btnGarsonDevret.
        const char* name;
        QString caption;
    } buttons[] = {
        {"btnYeniCek", u"Yeni Çek Aç"_s}, {"btn2", u"Programdan Çık"_s},   {"btnGrup", u"Grup"_s},
        {"btnEkle", u"Ekle"_s},           {"btnUrunEkle", u"Ekle"_s},       {"btnArtir", u"+"_s},
        {"btnAzalt", u"-"_s},             {"btnSil", u"Sil"_s},             {"btnEk", u"Ek Öz."_s},
        {"SpeedButton7", u"İ"_s},         {"btnVazgec", u"Geri Dön"_s},     {"btnSiparis", u"Sipariş"_s},
        {"btnAdisyon", u"Adisyon"_s},     {"btnOdemeAl", u"Çek &Kapat"_s},  {"SpeedButton2", u"Ads."_s},
        {"SpeedButton3", u"+"_s},         {"SpeedButton4", u"-"_s},         {"SpeedButton5", u"Sil"_s},
        {"SpeedButton6", u"Ek Öz."_s},    {"Button2", u"Ürün Arama"_s},     {"SpeedButton8", u"Ekle"_s},
        {"SpeedButton10", u"Ads."_s},     {"btnBtnSil", u"Sil"_s},          {"btnGarsonDevret", {}},
        {"SpeedButton1", {}},             {"btnArttir", {}},                {"btnAraSil", {}},
        {"Button1", u"Temizle"_s},
    };
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.name);
        auto* button = Control<QAbstractButton>(QString::fromLatin1(b.name));
        if (!b.caption.isEmpty()) {
            EXPECT_EQ(button->text(), b.caption);
        }
    }
    EXPECT_EQ(Control<QToolButton>(u"SpeedButton7"_s)->toolTip(), u"İkram"_s);
    for (const char* name : {"lbl3", "lbl6", "lbl4", "lbl5", "lblDept", "lblSatirSayisi", "Label2", "dbtMasaNo",
                             "dbtxtMASANO", "dbtxtGARSONKODU", "dbtxtTOPLAM", "cbDept", "cbGarsonSec", "dblkcbb1",
                             "dblkcbb2", "cbUGrup", "cbUrunList", "edtAra", "TAdet", "CBIade", "Panel6", "Panel7",
                             "pnl4", "pnlCekAc", "DBCMasa", "DBCUrun", "DBCUrunAra", "dbgrdRDBD", "DBGUrunAra", "SB",
                             "dbtxtADET", "lblCarpi", "dbtxtURUNADI"}) {
        SCOPED_TRACE(name);
        // The call is the check itself: Child ends the run when the name is not found.
        Control<QWidget>(QString::fromLatin1(name));
    }
    EXPECT_EQ(Control<QLabel>(u"lbl3"_s)->text(), u"Masa"_s);
    EXPECT_EQ(Control<QLabel>(u"lbl6"_s)->text(), u"Kişi"_s);
    EXPECT_EQ(Control<QLabel>(u"lbl4"_s)->text(), u"Grs:"_s);
    EXPECT_EQ(Control<QLabel>(u"Label2"_s)->text(), u"Ürün Adı :"_s);
    EXPECT_EQ(Control<QLabel>(u"lblCarpi"_s)->text(), u"x"_s);

    for (const char* name : {"cbYI", "cbYI2"}) {
        auto* kinds = Control<QComboBox>(QString::fromLatin1(name));
        QStringList items;
        for (int i = 0; i < kinds->count(); ++i)
            items.append(kinds->itemText(i));
        EXPECT_EQ(items, (QStringList{u"H"_s, u"Y"_s, u"İ"_s, u"D"_s}));
    }
    auto* quantity = Control<QComboBox>(u"cbbAdet"_s);
    // Twenty entries with "1" chosen, so a sale without a typed quantity starts at one piece. The
    // search page's list also offers half portions, written with a decimal comma.
    EXPECT_EQ(quantity->count(), 20);
    EXPECT_EQ(quantity->currentText(), u"1"_s);
    auto* searchQuantity = Control<QComboBox>(u"cbUrunAraAdet"_s);
    EXPECT_EQ(searchQuantity->itemText(0), u"0,5"_s);
    EXPECT_EQ(searchQuantity->itemText(2), u"1,5"_s);
    EXPECT_EQ(searchQuantity->itemText(searchQuantity->count() - 1), u"20"_s);
    EXPECT_EQ(searchQuantity->currentText(), u"1"_s);
    EXPECT_TRUE(Control<QCheckBox>(u"CBIade"_s)->isChecked());

    auto* keys = w.TabAdet;
    QStringList keyCaptions;
    // A button group lists its buttons in the order they were added, so the expected captions fix
    // that order and not the places on the screen.
    for (QAbstractButton* key : keys->buttons()) {
        keyCaptions.append(key->text());
        EXPECT_FALSE(key->isChecked());
    }
    EXPECT_EQ(keyCaptions, (QStringList{u"1"_s, u",25"_s, u",50"_s, u",75"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s,
                                        u"7"_s, u"8"_s, u"9"_s, u"0"_s, u","_s, u"."_s}));

    // The bill grid: "S" hidden, "H" and "S" chosen from 0 … 9.
    auto* grid = Control<TDBGrid>(u"dbgrdRDBD"_s);
    EXPECT_EQ(FieldsOf(grid), (QStringList{u"H"_s, u"URUNADI"_s, u"ADET"_s, u"BIRIMFIYAT"_s}));
    EXPECT_EQ(grid->Columns()[0].pickList.size(), 10);
    EXPECT_EQ(FieldsOf(Control<TDBGrid>(u"DBGUrunAra"_s)), (QStringList{u"URUNADI"_s, u"ADET"_s, u"BIRIMFIYAT"_s}));
    auto* map = Control<TTileGrid>(u"DBCMasa"_s);
    EXPECT_EQ(map->ColCount(), 5);
    EXPECT_EQ(map->RowCount(), 8);
    EXPECT_EQ(map->CaptionField(), u"MASANO"_s);
    EXPECT_EQ(map->SecondaryField(), u"ADISYONNO"_s);
    EXPECT_EQ(map->DataSource(), w.dsMasa);
    EXPECT_EQ(Control<TTileGrid>(u"DBCUrun"_s)->ColCount(), 3);
    EXPECT_EQ(Control<TTileGrid>(u"DBCUrun"_s)->RowCount(), 6);
    EXPECT_TRUE(Control<QWidget>(u"DBCUrunAra"_s)->isHidden());
    EXPECT_TRUE(Control<QWidget>(u"pnl4"_s)->isHidden());
    // No bill is open in a freshly built window, so both buttons start disabled; a later test
    // opens and closes a bill to see them change.
    EXPECT_FALSE(Control<QWidget>(u"btnVazgec"_s)->isEnabled());
    EXPECT_FALSE(Control<QWidget>(u"btnOdemeAl"_s)->isEnabled());

    // The menu, kept off the window.
    ASSERT_NE(w.MM, nullptr);
    // menuWidget is what the main window has in its menu place. The menu bar exists and has its
    // entries, but it is not put there until SetMainMenu attaches it.
    EXPECT_NE(w.menuWidget(), w.MM);
    QStringList menus;
    for (QAction* action : w.MM->actions())
        menus.append(action->text());
    EXPECT_EQ(menus, (QStringList{u"Sistem"_s, u"Raporlar"_s, u"Çıkış"_s}));
}

// Each grid column's field and title, in the order shown.
QStringList TitlesOf(const TDBGrid* grid)
{
    QStringList titles;
    for (const TDBGridColumn& c : grid->Columns())
        titles.append(c.fieldName + u'=' + c.title);
    return titles;
}

// The headings a grid shows over its dataset, in the order shown.
QStringList HeadingsOf(const TDBGrid* grid)
{
    QStringList headings;
    // The model is asked by column number, so the field name is turned into one first. A field
    // name shown in place of a title would come out here.
    for (const QString& field : grid->VisibleFieldNames())
        headings.append(grid->model()->headerData(grid->ColumnOfField(field), Qt::Horizontal).toString());
    return headings;
}

TEST_P(TFMainTest, TheGridsAreHeadedByTheirColumnTitles)
{
    TFMain& w = Window();
    // The definitions are checked first, without data. The headings are checked again after a bill
    // is opened, because an opened dataset brings its own field names, which must not replace the
    // titles.
    EXPECT_EQ(TitlesOf(w.dbgrdRDBD),
              (QStringList{u"H=H"_s, u"URUNADI=Ürün Adı"_s, u"ADET=Adet"_s, u"BIRIMFIYAT=B.Fiyat"_s}));
    EXPECT_EQ(TitlesOf(w.DBGUrunAra), (QStringList{u"URUNADI=Ürün Adı"_s, u"ADET=Adet"_s, u"BIRIMFIYAT=B.Fiyat"_s}));
    // On screen, over a bill's lines.
    ASSERT_TRUE(Fdm().OpenOrCreateBill(u"5"_s));
    EXPECT_EQ(HeadingsOf(w.dbgrdRDBD), (QStringList{u"H"_s, u"Ürün Adı"_s, u"Adet"_s, u"B.Fiyat"_s}));
    EXPECT_EQ(HeadingsOf(w.DBGUrunAra), (QStringList{u"Ürün Adı"_s, u"Adet"_s, u"B.Fiyat"_s}));
}

TEST_P(TFMainTest, TheBillGridsPersonAndCourseColumnsKeepTheirTitlesWhenShown)
{
    AddAli();
    // Both settings are written before the first show, since the login lays out the grid. This one
    // keeps the H column; the next adds SERVIS at the end, headed "S". Without them the grid has
    // three columns, as the Defaults case shows.
    SetConfig(u"Gorunum"_s, u"Kisi Butonları Acık"_s, u"1"_s);
    SetConfig(u"Gorunum"_s, u"Mars Komutu Devrede"_s, u"1"_s);
    FirstShow(u"1111"_s);
    ASSERT_TRUE(Window().LoggedIn());
    ASSERT_TRUE(Fdm().OpenOrCreateBill(u"5"_s));
    EXPECT_EQ(HeadingsOf(Window().dbgrdRDBD), (QStringList{u"H"_s, u"Ürün Adı"_s, u"Adet"_s, u"B.Fiyat"_s, u"S"_s}));
}

TEST_P(TFMainTest, Button1ClearsTheQuantity)
{
    TFMain& w = Window();
    w.TAdet->setText(u"0,5"_s);
    Control<QPushButton>(u"Button1"_s)->click();
    EXPECT_EQ(w.TAdet->text(), QString());
    // Emptying the field must not be taken for a wrong quantity that calls for a message.
    EXPECT_TRUE(mShowing.Texts().isEmpty()) << mShowing.Texts().join(u'\n').toStdString();
}

TEST_P(TFMainTest, GeriDonAndCekKapatAreEnabledWhileABillIsOpen)
{
    TFMain& w = Window();
    // No login has taken place: the buttons follow the bill's state in the data module, not the
    // waiter's.
    ASSERT_TRUE(Fdm().OpenOrCreateBill(u"5"_s));
    EXPECT_TRUE(w.btnVazgec->isEnabled());
    EXPECT_TRUE(w.btnOdemeAl->isEnabled());
    Fdm().CloseBill();
    EXPECT_FALSE(w.btnVazgec->isEnabled());
    EXPECT_FALSE(w.btnOdemeAl->isEnabled());
}

TEST_P(TFMainTest, ALeftLoginPreparesTheSiteAndShowsNoWindow)
{
    // An empty PIN makes the callback press BtnCikis, so what is found below was done before
    // anyone logged in.
    FirstShow({});
    EXPECT_FALSE(Window().LoggedIn());
    EXPECT_FALSE(Window().isVisible());
    // The default waiters come before the login, so that the first login can set a PIN.
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM GARSON WHERE GSIFRE IS NULL"_s), 6);
    EXPECT_EQ(Scalar(u"SELECT VALUESTR FROM CONFIG WHERE SECTIONSTR = 'Masalar' AND KEYNAME = ?"_s,
                     {u"MASALAR a MASAGRUP Eklendi"_s})
                  .toString(),
              u"1"_s);
    EXPECT_EQ(Scalar(u"SELECT VALUESTR FROM CONFIG WHERE SECTIONSTR = 'Guncelleme' AND KEYNAME = ?"_s,
                     {u"SERVIS ve MARS Alanlari Eklendi"_s})
                  .toString(),
              u"1"_s);
    // The department is taken over by a completed login, so a login that was left has to leave the
    // code empty.
    EXPECT_TRUE(Pos.CurrentDepartmentCode.isEmpty());
    EXPECT_TRUE(mShowing.PosMessages().isEmpty());

    // A second first show of another start adds no waiters.
    mWindow.reset();
    // A new program start would have an empty cache. Without this the second window could take its
    // flags from the first one's memory and not from the database.
    ConfigCacheClear();
    FirstShow({});
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM GARSON"_s), 6);
}

// Recipe rows and options written by codes only are linked to their products by id before
// the first login, so the X report and the sales screen's feature dialog find them.
TEST_P(TFMainTest, TheFirstShowLinksOldRecipeRowsAndOptionsToTheirProducts)
{
    CreateTablesOfForm({schema::FindTable("RECETE"), schema::FindTable("OZELLIK")}, Main());
    // Ids 7 and 8 differ from the row numbers 1 and 2, so a link that merely counted rows would
    // not pass: 0101 must become 7 and KIYMA 8.
    Main().Exec(u"INSERT INTO STOK (STOKID, KODU, ADI, TURU) VALUES (7, '0101', 'Köfte', 'Mamul')"_s);
    Main().Exec(u"INSERT INTO STOK (STOKID, KODU, ADI) VALUES (8, 'KIYMA', 'Kıyma')"_s);
    Main().Exec(u"INSERT INTO RECETE (URUNKODU, STOKKODU, ORAN) VALUES ('0101', 'KIYMA', 0.2)"_s);
    Main().Exec(u"INSERT INTO OZELLIK (KODU, ADI, FIYATI) VALUES ('0101', 'Acılı', 0)"_s);

    // The login is left by its exit button, which shows that the linking does not wait for a
    // waiter.
    FirstShow({});

    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM RECETE WHERE URUNID = 7 AND STOKID = 8"_s), 1);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM OZELLIK WHERE STOKID = 7"_s), 1);
    EXPECT_EQ(Scalar(u"SELECT VALUESTR FROM CONFIG WHERE SECTIONSTR = 'Guncelleme' AND KEYNAME = ?"_s,
                     {u"RECETE ve OZELLIK Id Alanlari Dolduruldu"_s})
                  .toString(),
              u"1"_s);
    EXPECT_TRUE(mShowing.Texts().isEmpty()) << mShowing.Texts().join(u'\n').toStdString();
}

TEST_P(TFMainTest, ACompletedLoginShowsTheMapOfItsDepartmentWithoutTheMenu)
{
    AddAli(u"SEF"_s);
    // A value other than the expected 1 is set beforehand; otherwise the check further down could
    // pass without the first show touching the rate.
    Pos.UsdRate = 36;
    FirstShow(u"1111"_s);
    TFMain& w = Window();
    ASSERT_TRUE(w.LoggedIn());
    EXPECT_EQ(Pos.CurrentWaiterCode, u"01"_s);
    EXPECT_EQ(Pos.CurrentDepartmentCode, u"01"_s);
    EXPECT_EQ(w.windowTitle(), u"Restoran"_s);
    EXPECT_EQ(w.lblDept->text(), u"Restoran"_s);
    EXPECT_EQ(w.MR->currentIndex(), 0);
    EXPECT_NE(w.menuWidget(), w.MM) << "the first show never attaches the menu, whatever the level";
    EXPECT_EQ(ModuleNo, 8);
    // The login opens the table map; a bill becomes active only when a table is chosen.
    EXPECT_FALSE(Fdm().tAdisyon->Active());
    EXPECT_DOUBLE_EQ(Pos.UsdRate, 1);
    EXPECT_TRUE(ErrorLogTexts(SitePath()).contains(u"Günün döviz kurları okunmadı: USD ve EURO kuru 1 alındı."_s))
        << "the rates of the day come with a later version";
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM GARSON"_s), 1) << "a site with waiters gets no default ones";
    EXPECT_TRUE(mShowing.PosMessages().isEmpty());
}

TEST_P(TFMainTest, ALaterLoginAttachesTheMenuByTheWaitersLevel)
{
    // The three waiters differ in level: 5 opens no menu, 6 opens it without Sistem and 10 opens
    // it whole.
    AddAli();
    AddWaiter(u"02"_s, u"Veli"_s, u"2222"_s, u"01"_s, u"6"_s, 1);
    AddWaiter(u"03"_s, u"Ayşe"_s, u"3333"_s, u"01"_s, u"10"_s, 1);
    FirstShow(u"1111"_s);
    TFMain& w = Window();
    ASSERT_TRUE(w.LoggedIn());
    w.show();

    const struct
    {
        QString pin;
        bool attached;
        bool sistem;
    } cases[] = {{u"2222"_s, true, false}, {u"3333"_s, true, true}, {u"1111"_s, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pin.toStdString());
        // A department change: the department is confirmed with "Tamam".
        mShowing.act = [pin = c.pin] {
            TFTSLogin* login = ShownLogin();
            for (QChar key : pin)
                QTest::mouseClick(Child<QPushButton>(login, u"btn"_s + key), Qt::LeftButton);
            QTest::mouseClick(Child<QPushButton>(login, u"BtnLogin"_s), Qt::LeftButton);
            QTest::mouseClick(Child<QPushButton>(login, u"BtnOk"_s), Qt::LeftButton);
        };
        // With true the login also asks for the department, so the callback needs one more click,
        // on BtnOk, than the first show does.
        ASSERT_TRUE(w.WaiterLogin(true));
        EXPECT_EQ(w.menuWidget() == w.MM, c.attached);
        EXPECT_EQ(w.Sistem1->isVisible(), c.sistem);
    }

    // Leaving a later login ends the program, as at the start.
    mShowing.act = [] { QTest::mouseClick(Child<QPushButton>(ShownLogin(), u"BtnCikis"_s), Qt::LeftButton); };
    // The false result and the hidden window belong together: a login left at this point closes
    // the screen of the waiter who was there before.
    EXPECT_FALSE(w.WaiterLogin(true));
    EXPECT_FALSE(w.isVisible());
}

TEST_P(TFMainTest, ProductsWithoutIncomeGroupAreToldOnceInRed)
{
    AddAli();
    AddProduct(1, u"Çay"_s, 10);
    AddProduct(2, u"Kahve"_s, 20);
    FirstShow(u"1111"_s);
    ASSERT_TRUE(Window().LoggedIn());
    // Fatal, because the message is read by index next. The two products were added without a
    // group, which gives the 2 at the end of its text.
    ASSERT_EQ(mShowing.PosMessages().size(), 1);
    const ScriptedDialogs::PosMessage& message = mShowing.PosMessages()[0];
    EXPECT_EQ(message.text, u"Gelir Grubu Tanımsız Urunler Var Adet :2"_s);
    EXPECT_FALSE(message.cancelVisible);
    EXPECT_EQ(message.fontSize, 20);
    EXPECT_EQ(message.rgb, 0xFF0000u);

    // The first show runs once per start.
    Window().FirstShow();
    // The count stays at 1 although the same products still lack a group.
    EXPECT_EQ(mShowing.PosMessages().size(), 1);
}

// Settings and the layout they give after a completed login.
struct LayoutCase
{
    const char* name;
    QList<std::pair<QString, QString>> rows; // "section|key" → value
    // Runs after the login on the finished window. Some of the lambdas hold references to a local
    // of the test, which works because the table of cases lives in the same function.
    std::function<void(TFMain&)> check;
};

TEST_P(TFMainTest, TheSettingsShapeTheScreen)
{
    auto shown = [](QWidget* w) { return !w->isHidden(); };
    const LayoutCase cases[] = {
        {"Defaults",
         {},
         [&](TFMain& w) {
             // The size when restored, grown to what its buttons need; shown, it is maximized.
             EXPECT_EQ(w.size(), QSize(250, 300).expandedTo(w.minimumSizeHint()));
             // The window is not shown yet, so this is the state it will open with, while the size
             // checked before it is the one it returns to when restored.
             EXPECT_TRUE(w.windowState() & Qt::WindowMaximized);
             EXPECT_EQ(w.font().pointSize(), 9);
             EXPECT_EQ(FieldsOf(w.dbgrdRDBD), (QStringList{u"URUNADI"_s, u"ADET"_s, u"BIRIMFIYAT"_s}));
             EXPECT_FALSE(shown(w.btnAdisyon));
             EXPECT_TRUE(shown(w.btnOdemeAl));
             EXPECT_FALSE(shown(w.Panel6));
             EXPECT_FALSE(shown(w.cbGarsonSec));
             EXPECT_FALSE(shown(w.btnGarsonDevret));
             EXPECT_TRUE(shown(w.dblkcbb2));
             EXPECT_TRUE(shown(w.DBGUrunAra));
             EXPECT_FALSE(shown(w.DBCUrunAra));
             // Without the H column the positions move up: URUNADI is 0, ADET is 1 and the price
             // is 2. With H shown the price would be column 3.
             EXPECT_TRUE(w.dbgrdRDBD->Columns()[2].readOnly) << "no typed price without the department's setting";
         }},
        {"WindowSizeAndFonts",
         {{u"Gorunum|Ekran Yüksekligi"_s, u"600"_s},
          {u"Gorunum|Ekran Genişligi"_s, u"800"_s},
          {u"Gorunum|Font Buyuklugu"_s, u"12"_s},
          {u"Gorunum|Adisyon Font Buyuklugu"_s, u"14"_s}},
         [](TFMain& w) {
             // The first setting is the height (600) and the second the width (800). Here the
             // sizes are expected exactly; the smaller defaults are compared with the minimum size
             // hint as well.
             EXPECT_EQ(w.width(), 800);
             EXPECT_EQ(w.height(), 600);
             EXPECT_EQ(w.font().pointSize(), 12);
             EXPECT_EQ(w.dbgrdRDBD->font().pointSize(), 14);
         }},
        {"UnitPriceHiddenWithoutBigScreen",
         {{u"Gorunum|Birim Fiyat Görünmesin"_s, u"1"_s}, {u"Gorunum|Kisi Butonları Acık"_s, u"1"_s}},
         [](TFMain& w) {
             // One setting takes the price away and the other brings H, so the grid has three
             // columns again, but not those of the defaults.
             EXPECT_EQ(FieldsOf(w.dbgrdRDBD), (QStringList{u"H"_s, u"URUNADI"_s, u"ADET"_s}));
             EXPECT_EQ(WidthsOf(w.dbgrdRDBD), (QList<int>{30, 130, 50}));
             EXPECT_EQ(w.dbgrdRDBD->font().pointSize(), 7);
         }},
        {"CekKapatOff",
         {{u"Adisyon|Çek Kapat Tusu Aktif"_s, u"0"_s}},
         [&](TFMain& w) { EXPECT_FALSE(shown(w.btnOdemeAl)); }},
        {"AdisyonOn",
         {{u"Adisyon|Adisyon Butonu Aktif"_s, u"1"_s}},
         [&](TFMain& w) {
             EXPECT_TRUE(shown(w.btnAdisyon));
             EXPECT_EQ(w.btnAdisyon->text(), u"Adisyon"_s);
         }},
        {"MarchShowsMarsAds",
         {{u"Gorunum|Mars Komutu Devrede"_s, u"1"_s}},
         [&](TFMain& w) {
             // The button appears although its own setting is not written in this case: the march
             // command alone is enough, and it changes the caption too.
             EXPECT_TRUE(shown(w.btnAdisyon));
             EXPECT_EQ(w.btnAdisyon->text(), u"Mars/Ads"_s);
             EXPECT_EQ(FieldsOf(w.dbgrdRDBD), (QStringList{u"URUNADI"_s, u"ADET"_s, u"BIRIMFIYAT"_s, u"SERVIS"_s}));
             EXPECT_EQ(w.dbgrdRDBD->Columns().last().width, 30);
         }},
        {"BigScreenOfTheUser",
         {{u"Gorunum|kasa Buyuk Ekran Kullan"_s, u"1"_s}, {u"Gorunum|Kisi Butonları Acık"_s, u"1"_s}},
         [](TFMain& w) {
             EXPECT_TRUE(Pos.BigScreenMode);
             // The larger of the two is expected, since the window cannot be narrower than its
             // buttons need. The same rule gives 250 in normal mode.
             EXPECT_EQ(w.width(), std::max(480, w.minimumSizeHint().width()));
             EXPECT_EQ(WidthsOf(w.dbgrdRDBD), (QList<int>{60, 260, 60, 100}));
         }},
        {"GeneralBigScreenOverruledByTheUser",
         {{u"Gorunum|Buyuk Ekran Kullan"_s, u"1"_s}, {u"Gorunum|kasa Buyuk Ekran Kullan"_s, u"0"_s}},
         [](TFMain& w) {
             // The general setting says 1 and the user's own says 0; the user's wins. With no row
             // of the user's own, the general one would be the only one left to go by.
             EXPECT_FALSE(Pos.BigScreenMode);
             EXPECT_EQ(w.width(), std::max(250, w.minimumSizeHint().width()));
         }},
        {"OwnTablesShowTheHandOver",
         {{u"Adisyon|Garsonlar Sadece Kendi Actiklari Masalari Gorebilir"_s, u"1"_s}},
         [&](TFMain& w) {
             EXPECT_TRUE(shown(w.cbGarsonSec));
             EXPECT_TRUE(shown(w.btnGarsonDevret));
         }},
        {"QuantityPadAndTiles",
         {{u"Gorunum|Kusuratli Adet Girisi Aktif"_s, u"1"_s},
          {u"Adisyon|Urunleri Kutu Kutu Ekrandan Sec"_s, u"1"_s},
          {u"Adisyon|Urun Secme Menusu Sutun Sayisi"_s, u"4"_s},
          {u"Adisyon|Urun Secme Menusu Satir Sayisi"_s, u"7"_s}},
         [&](TFMain& w) {
             EXPECT_TRUE(shown(w.Panel6));
             EXPECT_TRUE(shown(w.btnGrup));
             EXPECT_FALSE(shown(w.dblkcbb1));
             EXPECT_FALSE(shown(w.dblkcbb2));
             // 4 by 7 replaces the 3 by 6 that a window has before its settings are read.
             EXPECT_EQ(w.DBCUrun->ColCount(), 4);
             EXPECT_EQ(w.DBCUrun->RowCount(), 7);
         }},
        {"SearchResultsAsTiles",
         {{u"Adisyon|Urun Aramada Urunler Kutu Kutu"_s, u"1"_s}},
         [&](TFMain& w) {
             EXPECT_TRUE(shown(w.DBCUrunAra));
             EXPECT_FALSE(shown(w.DBGUrunAra));
         }},
        {"TabHeight",
         {{u"Gorunum|Masalar,Adisyon Tab Yuksekligi"_s, u"60"_s}},
         [](TFMain& w) {
             // 60 is taken as it stands. The case after this one asks for 1 and gets TouchTarget()
             // instead, so the setting can enlarge the tabs but not shrink them below a finger's
             // size.
             EXPECT_EQ(w.MR->tabBar()->tabRect(0).height(), 60);
             EXPECT_GE(w.MR->tabBar()->tabRect(3).width(), 60);
         }},
        {"TabHeightBelowAFinger",
         {{u"Gorunum|Masalar,Adisyon Tab Yuksekligi"_s, u"1"_s}},
         [](TFMain& w) { EXPECT_EQ(w.MR->tabBar()->tabRect(1).height(), TouchTarget()); }},
        {"PriceTypedInTheDepartment",
         {{u"Adisyon|01 Nolu Departmanda Urun Fiyati Elle Girilebilsin"_s, u"1"_s}},
         [](TFMain& w) { EXPECT_FALSE(w.dbgrdRDBD->Columns()[2].readOnly); }},
    };
    // Added once for the whole loop: the reset inside it clears settings and session, not the
    // waiters.
    AddAli();
    // The program body builds the screen while the login shows; it looks the same.
    for (const TFMain::Build build : {TFMain::Build::Now, TFMain::Build::WhileLoginShows})
    for (const LayoutCase& c : cases) {
        // Both traces stay active to the end of the pass, so a failure names the case as well as
        // the way the window was built.
        SCOPED_TRACE(c.name);
        SCOPED_TRACE(build == TFMain::Build::Now ? "built at once" : "built while the login shows");
        mBuild = build;
        // The old window goes before the globals are put back, and the new one is built by
        // FirstShow only after the settings of this case are written.
        mWindow.reset();
        ::BigScreenMode = false;
        // Settings left from the case before are removed, except the terminal's departments and
        // the section Sistem. The flags of the startup steps go as well, so each pass runs the
        // steps again.
        Main().Exec(u"DELETE FROM CONFIG WHERE SECTIONSTR NOT IN (?, 'Sistem')"_s, {ComputerName()});
        // The DELETE went straight to the table, so the cache still holds the old values until it
        // is cleared.
        ConfigCacheClear();
        ResetPosSession();
        // The text is split at the first bar: "Gorunum|Font Buyuklugu" gives the section Gorunum
        // and the key Font Buyuklugu. The second part takes all that remains, so a bar inside a
        // key would be kept.
        for (const auto& [where, value] : c.rows)
            SetConfig(where.section(u'|', 0, 0), where.section(u'|', 1), value);
        FirstShow(u"1111"_s);
        ASSERT_TRUE(Window().LoggedIn());
        c.check(Window());
    }
    ::BigScreenMode = false;
}

// Watches the waiter login's show for whether the sales screen was built by then.
class LoginShowWatch : public QObject
{
public:
    // A filter on the application object sees events on their way to other objects, so it can
    // catch the login, which does not exist yet at this point.
    explicit LoginShowWatch(TFMain& window) : mWindow(window) { qApp->installEventFilter(this); }
    ~LoginShowWatch() override { qApp->removeEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The map grid stands for the whole screen: while its pointer is null, the controls have
        // not been built.
        if (event->type() == QEvent::Show && qobject_cast<TFTSLogin*>(watched))
            builtAtShow = mWindow.DBCMasa != nullptr;
        // The event goes on to the login; true would swallow it.
        return false;
    }

    // Empty means that the login never showed, which is different from false, shown before the
    // screen was built.
    std::optional<bool> builtAtShow;

private:
    TFMain& mWindow;
};

// The program body shows the login before the sales screen is built: the screen comes while
// the login is on screen, whether the login is then completed or left.
TEST_P(TFMainTest, TheProgramsScreenIsBuiltWhileTheLoginShows)
{
    AddAli();
    for (const bool loggingIn : {true, false}) {
        SCOPED_TRACE(loggingIn ? "logged in" : "left");
        mBuild = TFMain::Build::WhileLoginShows;
        mWindow.reset();
        // Window() creates the object here, still without its controls in this build mode. The
        // watch is local to the pass, so it is gone before the next pass destroys the window it
        // refers to.
        LoginShowWatch watch(Window());
        bool builtWhileShown = false;
        mShowing.act = [&] {
            TFTSLogin* login = ShownLogin();
            if (!loggingIn) {
                QTest::mouseClick(Child<QPushButton>(login, u"BtnCikis"_s), Qt::LeftButton);
                return;
            }
            // qWaitFor keeps handling events, which gives the build a chance to run behind the
            // login. It gives up after 5000 ms and returns false, and the check after the login
            // then reports it.
            builtWhileShown = QTest::qWaitFor([&] { return Window().DBCMasa != nullptr; }, 5000);
            for (QChar key : u"1111"_s)
                QTest::mouseClick(Child<QPushButton>(login, u"btn"_s + key), Qt::LeftButton);
            QTest::mouseClick(Child<QPushButton>(login, u"BtnLogin"_s), Qt::LeftButton);
        };
        Window().FirstShow();
        // Checked fatally before the next line, because reading an empty optional is undefined.
        ASSERT_TRUE(watch.builtAtShow.has_value()) << "the login did not show";
        EXPECT_FALSE(*watch.builtAtShow);
        EXPECT_EQ(Window().LoggedIn(), loggingIn);
        // After a left login neither check applies: the callback pressed exit at once without
        // waiting for the build.
        if (loggingIn) {
            EXPECT_TRUE(builtWhileShown);
            EXPECT_EQ(Window().lblDept->text(), u"Restoran"_s);
        }
    }
}

TEST_P(TFMainTest, AValueThatDoesNotReadIsNotedOnTheStatusLineAndTheLoginStillComes)
{
    TLookAndFeel look;
    AddAli();
    SetConfig(u"Gorunum"_s, u"Ekran Yüksekligi"_s, u"abc"_s);
    FirstShow(u"1111"_s);
    TFMain& w = Window();
    EXPECT_TRUE(w.LoggedIn());
    // The text abc counts as the default 300, which the minimum size hint may still raise. The
    // setting is lost, but the login and the window come as usual.
    EXPECT_EQ(w.height(), std::max(300, w.minimumSizeHint().height()));
    // Labels nested deeper in the status bar are left out, so that index 0 is the first panel.
    const QList<QLabel*> panels = w.SB->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
    ASSERT_EQ(panels.size(), 2);
    EXPECT_EQ(panels[0]->text(),
              u"Ayar değeri okunamadı: Gorunum / Ekran Yüksekligi = 'abc'; varsayılan değer '300' kullanıldı."_s);
}

TEST_P(TFMainTest, CikisAsksAndClosesTheWindowWithTheBill)
{
    TFMain& w = Window();
    w.show();
    ASSERT_TRUE(Fdm().OpenOrCreateBill(u"7"_s));

    // The queued number answers the next question: 2 declines and leaves window and bill alone, 1
    // confirms.
    mShowing.QueuePosMessage(2);
    // Triggering the action works although the menu bar is not attached to the window, so no login
    // or level is needed here.
    w.Kapat1->trigger();
    EXPECT_TRUE(w.isVisible());
    ASSERT_EQ(mShowing.PosMessages().size(), 1);
    EXPECT_EQ(mShowing.PosMessages()[0].text, u"Programdan Çıkmak İstediğinize Emin misiniz?"_s);
    EXPECT_TRUE(mShowing.PosMessages()[0].cancelVisible);
    EXPECT_EQ(mShowing.PosMessages()[0].fontSize, 20);
    EXPECT_EQ(mShowing.PosMessages()[0].rgb, 0x000000u);

    mShowing.QueuePosMessage(1);
    w.Kapat1->trigger();
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(Fdm().tAdisyon->Active()) << "the bill is closed with the window";
}

// Whatever report or list window is open when "Çıkış" is answered goes with the sales
// screen, so nothing keeps the program running unseen.
TEST_P(TFMainTest, NoWindowOutlivesCikis)
{
    TFMain& w = Window();
    w.show();
    // A QPointer turns null when its window is deleted. This window deletes itself on closing, so
    // the pointer has to be asked before each later use.
    QPointer<TFCikti> own = new TFCikti;
    own->setAttribute(Qt::WA_DeleteOnClose);
    own->setWindowTitle(u"Garson Analizi"_s);
    own->show();
    QPointer<TFCikti> owned = new TFCikti(&w);
    // A widget with a parent would be drawn inside the sales screen; this flag makes it a window
    // of its own that still belongs to the screen.
    owned->setWindowFlag(Qt::Window);
    owned->setWindowTitle(u"Açık Adisyonlar"_s);
    owned->show();
    ASSERT_TRUE(own->isVisible() && owned->isVisible());

    mShowing.QueuePosMessage(2);
    w.Kapat1->trigger();
    EXPECT_TRUE(own->isVisible()) << "declined: everything stays";
    EXPECT_TRUE(owned->isVisible());

    mShowing.QueuePosMessage(1);
    w.Kapat1->trigger();
    EXPECT_FALSE(w.isVisible());
    // Deletion on close may be carried out later, so a window that is gone and one that is merely
    // hidden are both accepted.
    EXPECT_TRUE(own.isNull() || !own->isVisible());
    EXPECT_TRUE(owned.isNull() || !owned->isVisible());
    // The sweep also covers windows this test did not create itself, since one visible window is
    // enough to keep the program running.
    for (QWidget* window : QApplication::topLevelWidgets())
        EXPECT_FALSE(window->isVisible())
            << window->objectName().toStdString() << " " << window->windowTitle().toStdString();
    // Deletes nothing when the pointer is already null. Otherwise the window takes itself off its
    // parent's list, so it is not deleted a second time with the screen.
    delete owned.data();
}

// "Programdan Çık" is the waiter login: another waiter comes in, or leaving it ends the
// program.
TEST_P(TFMainTest, ProgramdanCikOpensTheWaiterLogin)
{
    AddAli();
    AddWaiter(u"02"_s, u"Veli"_s, u"2222"_s, u"01"_s, u"5"_s, 1);
    FirstShow(u"1111"_s);
    TFMain& w = Window();
    ASSERT_TRUE(w.LoggedIn());
    w.show();

    mShowing.act = [] {
        // No department has to be confirmed here, unlike after WaiterLogin(true): PIN and BtnLogin
        // are enough.
        TFTSLogin* login = ShownLogin();
        for (QChar key : u"2222"_s)
            QTest::mouseClick(Child<QPushButton>(login, u"btn"_s + key), Qt::LeftButton);
        QTest::mouseClick(Child<QPushButton>(login, u"BtnLogin"_s), Qt::LeftButton);
    };
    // The click returns only after the login has closed, so the new waiter's code can be checked
    // right away.
    QTest::mouseClick(w.btn2, Qt::LeftButton);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(Pos.CurrentWaiterCode, u"02"_s);
    EXPECT_TRUE(mShowing.PosMessages().isEmpty()) << "no exit question";

    // The next click brings up a new login, so the callback is replaced first; the old one would
    // log Veli in again.
    mShowing.act = [] { QTest::mouseClick(Child<QPushButton>(ShownLogin(), u"BtnCikis"_s), Qt::LeftButton); };
    QTest::mouseClick(w.btn2, Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
}

// A double-click on the small captions attaches the menu only for a level that opens it or
// a group holding the right "ANA MENU"; a supervisor's override counts as the right.
TEST_P(TFMainTest, ADoubleClickOnTheCaptionsAttachesTheMenuOnlyByLevelOrRight)
{
    CreateTablesOfForm({schema::FindTable("GARSONGRUPYETKI")}, Main());
    AddAli();
    FirstShow(u"1111"_s);
    TFMain& w = Window();
    ASSERT_TRUE(w.LoggedIn());
    w.show();
    // Brings the page with the captions to the front so that the clicks reach visible labels.
    w.MR->setCurrentIndex(1);
    const QString noRight = u"Bu İşlemi Yapmak İçin Yetkiniz Yok !"_s;

    // Level 5 without the right: the override is left, the menu stays off.
    int overrides = 0;
    // A refused right first offers the supervisor's override. The callback counts these dialogs
    // and rejects them, because an unanswered one would block the double-click.
    mShowing.act = [&overrides] {
        ++overrides;
        if (auto* form = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            form->reject();
    };
    // This first request also leaves the group's row for ANA MENU in GARSONGRUPYETKI. The UPDATE
    // further down changes that row and would have nothing to change without it.
    QTest::mouseDClick(w.lbl3, Qt::LeftButton);
    EXPECT_EQ(overrides, 1);
    EXPECT_NE(w.menuWidget(), w.MM);
    EXPECT_EQ(mShowing.Texts(), QStringList{noRight});
    EXPECT_TRUE(AuditRows().isEmpty());

    // With the right every caption attaches it, "Sistem" included; no override is asked.
    Main().Exec(u"UPDATE GARSONGRUPYETKI SET YETKIVAR = 1 WHERE GGRUPID = 1 AND ISLEMADI = 'ANA MENU'"_s);
    for (QLabel* caption : {w.lbl3, w.lbl4, w.lbl5, w.lbl6}) {
        SCOPED_TRACE(caption->objectName().toStdString());
        // The menu is taken off before each click, so every caption has to attach it on its own.
        w.SetMainMenu(false, false);
        QTest::mouseDClick(caption, Qt::LeftButton);
        EXPECT_EQ(w.menuWidget(), w.MM);
        EXPECT_TRUE(w.Sistem1->isVisible());
    }
    // Still the one override from before the right was granted.
    EXPECT_EQ(overrides, 1);
    // Each of the four captions that attached the menu wrote one audit row; the refused attempt
    // wrote none.
    EXPECT_EQ(AuditRows().size(), 4);
    EXPECT_EQ(AuditRows().value(0), (QStringList{u"MENU"_s, u"MENU"_s, QString(), u"ANA MENU"_s}));
    // A single click is no request.
    w.SetMainMenu(false, false);
    QTest::mouseClick(w.lbl3, Qt::LeftButton);
    EXPECT_NE(w.menuWidget(), w.MM);
}

TEST_P(TFMainTest, ADoubleClickAttachesTheMenuByTheLevelWithoutTheRight)
{
    CreateTablesOfForm({schema::FindTable("GARSONGRUPYETKI")}, Main());
    // Veli is in group 2, for which no right is stored, so the level 6 is the only thing that can
    // open the menu.
    AddWaiter(u"02"_s, u"Veli"_s, u"2222"_s, u"01"_s, u"6"_s, 2);
    FirstShow(u"2222"_s);
    TFMain& w = Window();
    ASSERT_TRUE(w.LoggedIn());
    ASSERT_NE(w.menuWidget(), w.MM);
    w.show();
    w.MR->setCurrentIndex(1);
    QTest::mouseDClick(w.lbl6, Qt::LeftButton);
    EXPECT_EQ(w.menuWidget(), w.MM);
    EXPECT_FALSE(w.Sistem1->isVisible()) << "level 6 opens the menu without \"Sistem\"";
    EXPECT_TRUE(mShowing.Texts().isEmpty());
    // Asking for a right would have stored a row for the group, so an empty table shows that the
    // level was looked at first and was enough.
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM GARSONGRUPYETKI"_s), 0) << "no right was asked for";
}

// A new site's waiters have neither a level nor a group: after the "ANA MENU" refusal the
// system password attaches the menu, once one is set; without one the refusal stands.
TEST_P(TFMainTest, ANewSiteReachesTheMenuWithTheSystemPassword)
{
    CreateTablesOfForm({schema::FindTable("GARSONGRUPYETKI")}, Main());
    // The empty level and group 0 leave this waiter with neither way to the menu that the two
    // tests before this one use.
    AddWaiter(u"01"_s, u"Garson 1"_s, u"1111"_s, u"01"_s, QString(), 0);
    FirstShow(u"1111"_s);
    TFMain& w = Window();
    ASSERT_TRUE(w.LoggedIn());
    w.show();
    w.MR->setCurrentIndex(1);
    const QString noRight = u"Bu İşlemi Yapmak İçin Yetkiniz Yok !"_s;
    int overrides = 0;
    mShowing.act = [&overrides] {
        ++overrides;
        if (auto* form = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            form->reject();
    };

    // No system password yet: the refusal, and no password is asked.
    QTest::mouseDClick(w.lbl3, Qt::LeftButton);
    // The override is offered and left even though no system password exists; the password would
    // come after it, not in its place.
    EXPECT_EQ(overrides, 1);
    EXPECT_NE(w.menuWidget(), w.MM);
    EXPECT_EQ(mShowing.Texts(), QStringList{noRight});
    EXPECT_TRUE(mShowing.Prompts().isEmpty());
    EXPECT_TRUE(AuditRows().isEmpty());

    // A wrong password refuses; nothing is audited.
    ASSERT_TRUE(SetSystemPassword(u"sys-42"_s));
    // Forgets the refusal recorded so far, so that the texts below belong to this attempt. The
    // callback stays in force, as the override count going on to 2 shows.
    mShowing.Clear();
    mShowing.QueueText(u"yanlış"_s);
    QTest::mouseDClick(w.lbl3, Qt::LeftButton);
    EXPECT_EQ(overrides, 2);
    // One prompt for one double-click: a wrong password is not asked for again.
    EXPECT_EQ(mShowing.Prompts().size(), 1);
    EXPECT_NE(w.menuWidget(), w.MM);
    EXPECT_EQ(mShowing.Texts(), QStringList{noRight});
    EXPECT_TRUE(AuditRows().isEmpty());

    // The right password attaches the whole menu and says so in the audit log.
    mShowing.Clear();
    mShowing.QueueText(u"sys-42"_s);
    QTest::mouseDClick(w.lbl4, Qt::LeftButton);
    EXPECT_EQ(overrides, 3);
    EXPECT_EQ(w.menuWidget(), w.MM);
    EXPECT_TRUE(w.Sistem1->isVisible());
    EXPECT_TRUE(mShowing.Texts().isEmpty()) << mShowing.Texts().join(u'\n').toStdString();
    // The audit text differs from the plain ANA MENU written for a group's right, so the log tells
    // which way the menu was opened. The one row also shows that the two refusals left none.
    EXPECT_EQ(AuditRows(), (QList<QStringList>{{u"MENU"_s, u"MENU"_s, QString(), u"ANA MENU SISTEM SIFRESI"_s}}));
}

// The menu survives being taken off: the next login that opens it finds it whole.
TEST_P(TFMainTest, ADetachedMenuIsKeptForTheNextAttach)
{
    TFMain& w = Window();
    // Watches the menu bar from outside the window: should it be deleted, this becomes null while
    // w.MM would still hold the old address.
    const QPointer<QMenuBar> menu = w.MM;
    w.SetMainMenu(true, true);
    ASSERT_EQ(w.menuWidget(), w.MM);
    w.SetMainMenu(false, false);
    // Qt's main window deletes a replaced menu bar later, through the event queue. Delivering
    // those deletions now would bring such a loss to light before the next line.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(menu.isNull());
    EXPECT_NE(w.menuWidget(), w.MM);
    EXPECT_TRUE(w.MM->isHidden());
    w.SetMainMenu(true, false);
    EXPECT_EQ(w.menuWidget(), w.MM);
    EXPECT_EQ(w.MM->actions().size(), 3);
    EXPECT_FALSE(w.Sistem1->isVisible());
}

// The sales screen opens filling its screen, in a frame the window manager can move.
TEST_P(TFMainTest, TheScreenOpensFillingItsScreen)
{
    AddAli();
    FirstShow(u"1111"_s);
    TFMain& w = Window();
    ASSERT_TRUE(w.LoggedIn());
    w.show();
    // The size of a shown window settles only once the window system has it on screen, so the
    // geometry is compared after this wait.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_FALSE(w.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(w.windowState() & Qt::WindowMaximized);
    ASSERT_NE(w.screen(), nullptr);
    // The outer size with the frame is compared with the area left free by task bars, so the
    // window neither leaves a gap nor reaches below them.
    EXPECT_EQ(w.frameGeometry().size(), w.screen()->availableGeometry().size());
}

// The start shows the screen over its screen's whole work area, and that is the window's own
// geometry: where no window manager acts on the maximized state, the screen is still filled,
// not left at its restored size in the screen's middle.
TEST_P(TFMainTest, TheScreenTakesItsScreensWorkAreaWithOrWithoutAWindowManager)
{
    AddAli();
    FirstShow(u"1111"_s);
    TFMain& w = Window();
    ASSERT_TRUE(w.LoggedIn());
    // This call, and not plain show(), is what has to give the window the work area as its own
    // geometry.
    w.ShowFillingScreen();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    ASSERT_NE(w.screen(), nullptr);
    const QRect work = w.screen()->availableGeometry();
    EXPECT_TRUE(w.windowState() & Qt::WindowMaximized);
    EXPECT_TRUE(work.contains(w.geometry()));
    EXPECT_EQ(w.frameGeometry().size(), work.size());

    // Nothing keeps it maximized: what shows is the geometry it asked for.
    w.setWindowState(w.windowState() & ~Qt::WindowMaximized);
    // Lets the change of state arrive before it is read. A window that had relied on the maximized
    // state alone would now fall back to its small restored size.
    QApplication::processEvents();
    EXPECT_FALSE(w.windowState() & Qt::WindowMaximized);
    EXPECT_EQ(w.geometry().size(), work.size());
}

// A waiter's walk through the sales screen's pages at the usual screen sizes, in the normal
// and the big-screen mode: every page's tab, button, tile and list row is a finger's size and
// lies inside the window, and no tab caption is cut.
TEST_P(TFMainTest, EveryPageIsWorkedByFingersAtTheUsualScreenSizes)
{
    AddAli();
    // The map needs rows to draw tiles; with no table the tile checks at the end would measure
    // nothing.
    for (const QString& table : {u"1"_s, u"2"_s, u"3"_s})
        Main().Exec(u"INSERT INTO MASALAR (DEPART, MASANO, KISIS) VALUES ('01', ?, 4)"_s, {table});
    for (const bool bigScreen : {false, true}) {
        for (const QSize size : {QSize(1366, 768), QSize(1024, 768)}) {
            SCOPED_TRACE(bigScreen ? "big screen" : "normal");
            SCOPED_TRACE(u"%1 x %2"_s.arg(size.width()).arg(size.height()).toStdString());
            mWindow.reset();
            ::BigScreenMode = false;
            ResetPosSession();
            // The user's own key is written in both modes, so the value 1 of an earlier pass
            // cannot carry over to a later one.
            SetConfig(u"Gorunum"_s, u"kasa Buyuk Ekran Kullan"_s, bigScreen ? u"1"_s : u"0"_s);
            ConfigCacheClear();
            FirstShow(u"1111"_s);
            TFMain& w = Window();
            ASSERT_TRUE(w.LoggedIn());
            // The login leaves the window maximized, and a maximized window would not keep the
            // size set next.
            w.setWindowState(Qt::WindowNoState);
            w.resize(size);
            w.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
            // If the content needed more room than this, the window would come out larger than
            // asked for.
            EXPECT_EQ(w.size(), size) << "the window fits the screen";
            const int key = TouchTarget();
            const QTabBar* tabs = w.MR->tabBar();
            for (int tab = 0; tab < tabs->count(); ++tab) {
                SCOPED_TRACE(tabs->tabText(tab).toStdString());
                EXPECT_GE(tabs->tabRect(tab).height(), key);
                EXPECT_GE(tabs->tabRect(tab).width(), tabs->fontMetrics().horizontalAdvance(tabs->tabText(tab)));
                w.MR->setCurrentIndex(tab);
                // The helper's result must be above 0, so that a page on which it found nothing to
                // measure does not pass unnoticed.
                EXPECT_GT(ExpectFingerSized(&w, key, TouchRowHeight()), 0);
                for (QAbstractButton* button : w.findChildren<QAbstractButton*>()) {
                    // Pages at the back are skipped here and get their turn when their tab is in
                    // front. Unnamed buttons and those with qt_ names are parts Qt makes inside
                    // its own controls.
                    if (!button->isVisible() || button->objectName().isEmpty() ||
                        button->objectName().startsWith(u"qt_"_s))
                        continue;
                    // The place is converted to window coordinates, since a button knows its
                    // position only within its parent: at (10, 20) in a panel at (100, 50) it lies
                    // at (110, 70).
                    const QRect onWindow(button->mapTo(&w, QPoint(0, 0)), button->size());
                    EXPECT_TRUE(w.rect().contains(onWindow)) << button->objectName().toStdString();
                }
            }
            w.MR->setCurrentIndex(0);
            QApplication::processEvents();
            // Fatal, because the rectangle of tile 0 is measured next and would mean nothing for
            // an empty map.
            ASSERT_GT(w.tmasa->RecordCount(), 0);
            EXPECT_GE(w.DBCMasa->TileRect(0).height(), key);
            EXPECT_GE(w.DBCMasa->TileRect(0).width(), key);
        }
    }
    ::BigScreenMode = false;
}

TEST_P(TFMainTest, AClickOnTheBillTotalRecomputesIt)
{
    TFMain& w = Window();
    w.show();
    w.MR->setCurrentIndex(1);
    ASSERT_TRUE(Fdm().OpenOrCreateBill(u"5"_s));
    AddLine(1, 10, 2);
    AddLine(2, 2.5);
    // The total is set to 0 by hand, so the value found after the click can only come from a new
    // sum: 10 * 2 + 2.5 * 1 = 22.5.
    Fdm().tAdisyon->Edit();
    Fdm().tAdisyon->FieldByName(u"TOPLAM"_s).SetAsFloat(0);
    QTest::mouseClick(w.dbtxtTOPLAM, Qt::LeftButton);
    EXPECT_DOUBLE_EQ(Fdm().tAdisyon->FieldByName(u"TOPLAM"_s).AsFloat(), 22.5);
    EXPECT_EQ(w.dbtxtTOPLAM->text(), u"22,50"_s) << "the label shows the new total, with its two decimals";
    // The window stays open without a bill, and the same label is clicked once more when there is
    // no record to write a total to.
    Fdm().CloseBill();

    // Without a bill the click does nothing.
    QTest::mouseClick(w.dbtxtTOPLAM, Qt::LeftButton);
    EXPECT_TRUE(mShowing.Texts().isEmpty());
}

// Runs the tests above once per backend. The globals they touch outlive a single test, which is
// why SetUp and TearDown put the shared ones in order.
KAVIX_BOTH_BACKENDS(TFMainTest);

} // namespace

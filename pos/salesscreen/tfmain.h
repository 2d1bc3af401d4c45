#pragma once

#include "menucommands.h"
#include "salesscreensettings.h"
#include "tdbgrid.h"

#include <QList>
#include <QMainWindow>

#include <map>
#include <memory>

class QAction;
class QButtonGroup;
class QCheckBox;
class QCloseEvent;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QStatusBar;
class QTabWidget;
class QTimer;
class QToolButton;
class QWidget;
class SalesBillEntry;
class SalesDepartments;
class SalesLineChanges;
class SalesOrders;
class SalesTableMap;
class TDataSource;
class TDBLookupComboBox;
class TDBText;
class TDDSet;
class TTileGrid;

// The sales screen: the table map, the open bill with its lines, the product tiles and the
// product search, on four tab pages. It binds the POS data module's lists and forwards its
// commands to the department set-up, the table map and the later screens' seam; the rules
// themselves live in those classes. One instance, FMain, made by the program body.
class TFMain : public QMainWindow
{
    Q_OBJECT

public:
    // When the pages, the menu and the status line are made: at once, or at the first show
    // while the waiter login is on screen (the program body), which needs none of them.
    enum class Build { Now, WhileLoginShows };

    explicit TFMain(QWidget* parent = nullptr, Build build = Build::Now);
    ~TFMain() override;

    // Pages.
    QTabWidget* MR = nullptr;
    QWidget* TabMasa = nullptr;   // 0 "Masalar"
    QWidget* TabUrun = nullptr;   // 1 "Adisyon"
    QWidget* TabSheet1 = nullptr; // 2 "Ürün"
    QWidget* tbUrunAra = nullptr; // 3 "Ürün Ara"

    // Page 0: the table map.
    QFrame* pnlCekAc = nullptr;
    QPushButton* btnYeniCek = nullptr;
    QPushButton* btn2 = nullptr;
    TTileGrid* DBCMasa = nullptr;
    QLabel* lblDept = nullptr;
    TDBLookupComboBox* cbDept = nullptr;

    // Page 1: the bill.
    QLabel* lbl3 = nullptr;
    TDBText* dbtMasaNo = nullptr;
    QLabel* lbl6 = nullptr;
    TDBText* dbtxtMASANO = nullptr;
    QLabel* lbl4 = nullptr;
    TDBText* dbtxtGARSONKODU = nullptr;
    TDBLookupComboBox* cbGarsonSec = nullptr;
    QPushButton* btnGarsonDevret = nullptr;
    QFrame* pnlSecim = nullptr; // the picker panel: its first row, then group and product pickers
    QPushButton* btnGrup = nullptr;
    QComboBox* cbYI = nullptr;
    TDBLookupComboBox* dblkcbb1 = nullptr;
    QPushButton* btnEkle = nullptr;
    QLabel* lbl5 = nullptr;
    TDBLookupComboBox* dblkcbb2 = nullptr;
    QComboBox* cbbAdet = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    TDBGrid* dbgrdRDBD = nullptr;
    QMenu* PAds = nullptr;
    QAction* IkramEt1 = nullptr;
    QPushButton* btnUrunEkle = nullptr;
    QPushButton* btnArtir = nullptr;
    QPushButton* btnAzalt = nullptr;
    QPushButton* btnSil = nullptr;
    QPushButton* btnEk = nullptr;
    QToolButton* SpeedButton7 = nullptr;
    TDBText* dbtxtTOPLAM = nullptr;
    QPushButton* btnVazgec = nullptr;
    QPushButton* btnSiparis = nullptr;
    QPushButton* btnAdisyon = nullptr;
    QPushButton* btnOdemeAl = nullptr;
    QFrame* pnl4 = nullptr;
    QPushButton* btnBtnSil = nullptr;

    // Page 2: product tiles.
    TDBLookupComboBox* cbUGrup = nullptr;
    QComboBox* cbYI2 = nullptr;
    QToolButton* SpeedButton2 = nullptr;
    QFrame* Panel6 = nullptr;
    QButtonGroup* TabAdet = nullptr;
    QWidget* TabAdetKeys = nullptr; // the keys of TabAdet
    QLineEdit* TAdet = nullptr;
    QCheckBox* CBIade = nullptr;
    QPushButton* Button1 = nullptr;
    QFrame* Panel7 = nullptr;
    TTileGrid* DBCUrun = nullptr;
    // The footer: the current line as its quantity "x" its product, the total, the line count.
    TDBText* dbtxtADET = nullptr;
    QLabel* lblCarpi = nullptr;
    TDBText* dbtxtURUNADI = nullptr;
    QLabel* lblToplamBaslik = nullptr;
    TDBText* dbtxtTOPLAM2 = nullptr;
    QLabel* lblSatirSayisi = nullptr;
    QToolButton* SpeedButton3 = nullptr;
    QToolButton* SpeedButton4 = nullptr;
    QToolButton* SpeedButton5 = nullptr;
    QToolButton* SpeedButton6 = nullptr;
    QPushButton* Button2 = nullptr;

    // Page 3: product search.
    QFrame* pnlAra = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* edtAra = nullptr;
    QToolButton* btnAraSil = nullptr;
    TDBLookupComboBox* cbUrunList = nullptr;
    QComboBox* cbUrunAraAdet = nullptr;
    QToolButton* btnArttir = nullptr;
    QToolButton* SpeedButton8 = nullptr;
    QToolButton* SpeedButton10 = nullptr;
    TDBGrid* DBGUrunAra = nullptr;
    TTileGrid* DBCUrunAra = nullptr;

    // Menu (attached by the level rule, never at the first show, or on request) and status
    // line. The items are built from MenuRows(); MenuAction finds one.
    QMenuBar* MM = nullptr;
    QAction* Sistem1 = nullptr;
    QAction* Ayarlar1 = nullptr;
    QAction* Raporlar1 = nullptr;
    QAction* Kapat1 = nullptr;
    QStatusBar* SB = nullptr;
    QTimer* TimerIdle = nullptr;

    // Product groups of the pickers, and the tables of the map; owned by the window.
    TDDSet* tUGrup = nullptr;
    TDataSource* dsUGrup = nullptr;
    TDDSet* tmasa = nullptr;
    TDataSource* dsMasa = nullptr;

    // The start-up sequence of the screen, once: settings, once-only steps, the login and
    // the layout that depends on it. The caller shows the window only when LoggedIn().
    void FirstShow();
    // The first show up to the login: the settings read before it, the layout they give,
    // and the site's once-only steps and default waiters. A program without a display runs
    // only these steps.
    void FirstShowBeforeLogin();
    // The first show after a completed login: the rest of the settings and layout, the
    // income-group check, the day's rates; the main menu stays detached.
    void FirstShowAfterLogin();
    bool LoggedIn() const { return mLoggedIn; }
    // Shows the window over its screen's whole work area, maximized. The window asks for that
    // geometry itself, so it fills the screen also where nothing acts on the maximized state
    // (a till started straight on its display, without a window manager).
    void ShowFillingScreen();
    // Shows the waiter login, then AfterLogin; false when the login was left, which after
    // the first show closes the window and so ends the program.
    bool WaiterLogin(bool departmentChange);
    // What the screen does after a completed login: caption, department label, bill kind pickers,
    // menu rule (not at the first show), department set-up, the bill closed.
    void AfterLogin(bool firstShow);
    // Attaches or detaches MM; a detached menu stays with the window for the next attach.
    void SetMainMenu(bool attached, bool sistemVisible);
    // A double-click on the captions "Masa", "Kişi", "Grs:" or "Ürün:": attaches the menu
    // when the waiter's level opens it (MenuAccessFor) or his group holds the right "ANA
    // MENU" (with "Sistem" then); when neither does and a system password is set, that
    // password attaches it, else "Bu İşlemi Yapmak İçin Yetkiniz Yok !". Opening it through
    // the right or the password writes the audit row "MENU".
    void lbl4DblClick();
    // The menu item's action; never null.
    QAction* MenuAction(MenuItem item) const;
    // A menu item chosen: its guard (PassMenuGuard), then the sales commands' RunMenu.
    void RunMenuCommand(MenuItem item);

    // Department set-up and product lists.
    void DepAyarlari();
    void MenuGoster();
    void cbDeptCloseUp();
    void cbYICloseUp();
    void cbYI2CloseUp();

    // Table map and opening a table.
    void MasaGoster();
    void MRChange();
    void MRPageDuzenle();
    void DBCMasaClick(int row);
    void MasaAc();
    void btnYeniCekClick();
    void dbtMasaNoClick();
    void dbtxtMASANOClick();
    void btnVazgecClick();
    void btnGarsonDevretClick();
    void lblDeptClick();

    // Bill entry: products from the pickers, the tiles and the search.
    void UrunEkle();
    void btnEkleClick();
    void dblkcbb1CloseUp();
    void SpeedButton1Click();
    void btnUrunEkleClick();
    void btnEkClick();
    void DBCUrunClick(int row);
    void cbUGrupCloseUp();
    void TabAdetChange(int key);
    void Button1Click();
    void CBIadeClick();
    void SpeedButton2Click();
    void Button2Click();
    void edtAraKeyUp();
    void UrunAra();
    void btnAraSilClick();
    void SpeedButton8Click();
    void DBCUrunAraClick(int row);
    void btnArttirClick();
    void Label2Click();

    // Line changes.
    void btnArtirClick();
    void btnAzaltClick();
    void btnSilClick();
    void btnBtnSilClick();
    void kramEt1Click();

    // Orders, the bill print and the hand-over to payment.
    void AraHesapClick();
    void btnAdisyonClick();
    void btnOdemeAlClick();
    void AdisyonYazKaydet(const QString& zBilgi, bool ciktiAl);
    void AdisyonYaz(const QString& zBilgi, bool ciktiAl);
    bool PrintBill();
    void AdisyonKapat2();

    // "Çıkış": asks, then closes the window, which ends the program.
    void Kapat1Click();
    // "Programdan Çık": the waiter login, which lets another waiter in or ends the program.
    void btn2Click();
    // A click on the bill total recomputes the open bill's totals.
    void dbtxtTOPLAMClick();

    const SalesScreenSettings& ScreenSettings() const { return mSettings; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    SalesScreenContext Context() const;
    void ApplyLayoutSettings();
    void ApplyBillColumns();
    void ApplyBillGridRules();
    void ApplyProductPickers();
    // The bill button, the fraction pad and the bill grid as the settings read say.
    void ApplyLoginSettings();
    // Every setting read again, at a login after the first.
    void ReadSettingsAgain();
    void SizeQuantityPad();
    void CheckIncomeGroups();
    // The pages, the menu, the status line and their wiring, once.
    void BuildScreen();
    void BuildPage0();
    void BuildPage1();
    void BuildPage2();
    void BuildPage3();
    void BuildMenu();
    void Wire();

    std::unique_ptr<TDDSet> mUGrup;
    std::unique_ptr<TDataSource> mUGrupSource;
    std::unique_ptr<TDDSet> mMasa;
    std::unique_ptr<TDataSource> mMasaSource;
    std::unique_ptr<SalesDepartments> mDepartments;
    std::unique_ptr<SalesTableMap> mTableMap;
    std::unique_ptr<SalesBillEntry> mBillEntry;
    std::unique_ptr<SalesLineChanges> mLineChanges;
    std::unique_ptr<SalesOrders> mOrders;
    SalesScreenSettings mSettings;
    // The bill grid's columns by index (H, URUNADI, ADET, BIRIMFIYAT, SERVIS) and which are
    // shown.
    QList<TDBGridColumn> mBillColumns;
    QList<bool> mBillColumnShown;
    std::map<MenuItem, QAction*> mMenuActions;
    int mDesignProductFontSize = 9;
    bool mBuilt = false;
    bool mLayoutRead = false; // the first show has read the settings of the layout
    bool mInFirstShow = false;
    bool mLoggedIn = false;
    bool mFirstShowDone = false;
};

// The sales screen; null until the program body makes it.
extern TFMain* FMain;

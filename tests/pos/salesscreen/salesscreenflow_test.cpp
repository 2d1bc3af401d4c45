// The sales screen from the start of the program to an open table and back, through the real
// windows offscreen: the first show and its waiter login, the PIN set behind the system
// password, the department chosen, the table map, the cover dialog and "Geri Dön"; with the
// short flows around them (wrong PINs, department codes that share a prefix, covers, table
// numbers starting with "Z", two terminals on one table), on both backends.

#include "appglobals.h"
#include "dialogroutines.h"
#include "eabort.h"
#include "salesscreenfixture.h"
#include "passwordthrottle.h"
#include "showingdialogs.h"
#include "tdblookupcombobox.h"
#include "tdbtext.h"
#include "tfgarsonsifre.h"
#include "tfkisis.h"
#include "tfmain.h"
#include "tftslogin.h"
#include "ttilegrid.h"
#include "waiterpasswords.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTest>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using std::chrono::milliseconds;

namespace {

const QString kTerminalList = u"POS un Calısabildigi Departmanlar"_s;
const QString kAutomatic = u"POS un Otomatik Acilan Departman Kodu"_s;
const QString kSystemPassword = u"sistem-2026"_s;

const QString kNoPinYet = u"Garson şifresi yok: Şifre Tanımla ile tanımlayınız."_s;
const QString kAskPin = u"Şifrenizi girip Login'e basınız."_s;
const QString kCardRefused = u"Kart Onaylanmadı..."_s;
const QString kCardAccepted = u"Kart Onaylandı. Departman Seçiniz. Grs: "_s;
const QString kDepartmentRefused = u"Bu terminalde geçersiz departman..."_s;
const QString kZRefused = u"Masa Numarası Z ile Başlayamaz!"_s;
const QString kTableHasBill = u"Bu masada açık adisyon var; o adisyon açıldı."_s;

const QColor kFreeTile(0xDD, 0xDD, 0xFF);
const QColor kOpenTile(0xFF, 0xFF, 0xDD);

using ::Click;

void Click(QWidget* form, const QString& name)
{
    Click(Child<QAbstractButton>(form, name));
}

// Keys named `prefix` + each character, pressed in order.
void Press(QWidget* form, const QString& prefix, const QString& keys)
{
    for (QChar key : keys)
        Click(form, prefix + key);
}

QString Message(TFTSLogin* login)
{
    return login->LMsg->text();
}

// The sales screen of one terminal on a site the test builds, started through its first
// show. Every modal form the screen opens is shown for real and handed to the step the test
// set for its class; a form without one is left at once and fails the test.
class SalesScreenFlow : public LoginTest
{
protected:
    void SetUp() override
    {
        LoginTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        CreateTablesOfForm({schema::FindTable("MASALAR"), schema::FindTable("STOKGRUP")}, Main());
        WindowsUserName = u"kasa"_s;
        WaiterLoginThrottle().Succeeded();
        mShowing.act = [this] { RunStep(); };
        mShowingScope = std::make_unique<DialogsScope>(mShowing);
    }

    void TearDown() override
    {
        mWindow.reset();
        FMain = nullptr;
        mShowingScope.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        WindowsUserName.clear();
        LoginTest::TearDown();
    }

    void RunStep()
    {
        QWidget* modal = QApplication::activeModalWidget();
        const QPointer<QDialog> form = qobject_cast<QDialog*>(modal);
        if (auto* login = qobject_cast<TFTSLogin*>(modal); login && mOnLogin) {
            // Wrong PINs are counted by a throttle that records its waits instead of waiting.
            login->SetThrottle(mThrottle);
            mOnLogin(login);
        } else if (auto* pins = qobject_cast<TFGarsonSifre*>(modal); pins && mOnPins) {
            mOnPins(pins);
        } else if (auto* covers = qobject_cast<TFKisiS*>(modal); covers && mOnCovers) {
            // Entering the covers edit switches the pads, which needs the dialog active.
            EXPECT_TRUE(QTest::qWaitForWindowActive(covers));
            mOnCovers(covers);
        } else {
            ADD_FAILURE() << "an unexpected form: " << (modal ? modal->metaObject()->className() : "none");
        }
        // A step ends its form; one left open is left here, so that the test goes on.
        if (form && form->isVisible()) {
            ADD_FAILURE() << form->metaObject()->className() << " was left open";
            form->done(QDialog::Rejected);
        }
    }

    TFMain& Window()
    {
        if (!mWindow) {
            mWindow = std::make_unique<TFMain>();
            FMain = mWindow.get();
        }
        return *mWindow;
    }

    // The program's start: the first show with its login, then the window shown.
    void Start()
    {
        Window().FirstShow();
        ASSERT_TRUE(Window().LoggedIn());
        Window().show();
    }

    // A site of department 01 "Restoran" with tables 1 … 6, where this terminal works in 01
    // only and Ali (PIN 1111) is a waiter of 01: his PIN alone completes the login.
    void RestaurantSite()
    {
        AddDepartment(u"01"_s, u"Restoran"_s, 1);
        SetTerminal(kTerminalList, u"01"_s);
        SetTerminal(kAutomatic, u"01"_s);
        AddWaiter(u"01"_s, u"Ali"_s, u"1111"_s, u"01"_s, u"5"_s, 1);
        for (int table = 1; table <= 6; ++table)
            AddTable(u"01"_s, QString::number(table));
        AddProduct(1, u"Çay"_s, 10);
        Main().Exec(u"UPDATE STOK SET GGRUP = '01'"_s);
    }

    void AliLogsIn()
    {
        mOnLogin = [](TFTSLogin* login) {
            Press(login, u"btn"_s, u"1111"_s);
            Click(login->BtnLogin);
        };
        Start();
    }

    void AddTable(const QString& dept, const QString& table)
    {
        Main().Exec(u"INSERT INTO MASALAR (DEPART, MASANO, KISIS) VALUES (?, ?, 4)"_s, {dept, table});
    }

    TTileGrid* Map() { return Window().DBCMasa; }
    QStringList Tiles() { return TableTiles(Window()); }
    QColor TileColor(const QString& table) { return TableTileColorOf(Window(), table); }
    void Tap(const QString& table) { TapTable(Window(), table); }
    int Page() { return Window().MR->currentIndex(); }
    TDDSet& Bill() { return *Fdm().tAdisyon; }

    // The covers typed on the cover dialog's digit pad, then "Devam".
    void CoversOnPad(const QString& digits)
    {
        mOnCovers = [digits](TFKisiS* form) {
            form->edtKisi->setFocus();
            Press(form, u"tbc1_"_s, digits);
            Click(form->BtnPost);
        };
    }

    // Every row of the tables a bill and its numbering write, to show that nothing was written.
    QStringList Written()
    {
        QStringList rows;
        for (const QString& table :
             {u"ADISYON"_s, u"ADSSATIR"_s, u"FISARSIV"_s, u"FSSTRARV"_s, u"SAYACLAR"_s, u"LOG"_s}) {
            QSqlQuery query = Main().Exec(u"SELECT * FROM "_s + table);
            while (Main().Next(query)) {
                QStringList values{table};
                for (int i = 0; i < query.record().count(); ++i)
                    values.append(query.value(i).toString());
                rows.append(values.join(u'|'));
            }
        }
        rows.sort();
        return rows;
    }

    QList<milliseconds> mWaits;
    PasswordThrottle mThrottle{[this](milliseconds delay) { mWaits.append(delay); }};
    std::function<void(TFTSLogin*)> mOnLogin;
    std::function<void(TFGarsonSifre*)> mOnPins;
    std::function<void(TFKisiS*)> mOnCovers;
    ShowingDialogs mShowing;
    std::unique_ptr<DialogsScope> mShowingScope;
    std::unique_ptr<TFMain> mWindow;
};

TEST_P(SalesScreenFlow, ANewSiteSetsTheFirstPinLogsInAndOpensATableThatGeriDonLeavesUnwritten)
{
    // A new site: no waiter, no department, three tables of department 01 in its list, and
    // the system password chosen at the start-up's last step.
    for (const QString& table : {u"1"_s, u"2"_s, u"3"_s})
        AddTable(u"01"_s, table);
    ASSERT_TRUE(SetSystemPassword(kSystemPassword));
    ASSERT_EQ(Count(u"SELECT COUNT(*) FROM GARSON"_s), 0);
    ASSERT_EQ(Count(u"SELECT COUNT(*) FROM DEPART"_s), 0);

    bool loginSeen = false;
    mOnPins = [](TFGarsonSifre* form) {
        Choose(form->DBGarson, u"Garson 1"_s);
        form->ESifre->setFocus();
        Press(form, u"btn"_s, u"4826"_s);
        form->ESifre2->setFocus();
        Press(form, u"btn"_s, u"4826"_s);
        Click(form->BtnPost);
    };
    mOnLogin = [this, &loginSeen](TFTSLogin* login) {
        loginSeen = true;
        // The default waiters and departments are there, none of the waiters with a PIN.
        EXPECT_EQ(Count(u"SELECT COUNT(*) FROM GARSON WHERE GSIFRE IS NULL"_s), 6);
        EXPECT_EQ(Count(u"SELECT COUNT(*) FROM DEPART"_s), 4);
        EXPECT_EQ(Message(login), kNoPinYet);

        // Any PIN is refused.
        Press(login, u"btn"_s, u"4826"_s);
        Click(login->BtnLogin);
        EXPECT_EQ(Message(login), kCardRefused);
        EXPECT_EQ(login->DBDepKodu->count(), 0);
        EXPECT_EQ(login->ESifre->text(), QString());

        // "Şifre Tanımla": the system password, then waiter 01's PIN twice.
        mShowing.QueueText(kSystemPassword);
        Click(login->btnGarsonSifre);
        EXPECT_EQ(mShowing.Prompts(), QList<ScriptedDialogs::Prompt>{ScriptedDialogs::Prompt::Password});
        EXPECT_EQ(Message(login), kAskPin);
        EXPECT_EQ(login->focusWidget(), login->ESifre);

        // The PIN on the login's pad; the department out of the new site's four.
        Press(login, u"btn"_s, u"4826"_s);
        Click(login->BtnLogin);
        EXPECT_EQ(Message(login), kCardAccepted + u"Garson 1"_s);
        // The list drops down at its box, not in a corner of the screen.
        const QWidget* dropped = login->DBDepKodu->view()->window();
        EXPECT_TRUE(dropped->isVisible());
        const QPoint box = login->DBDepKodu->mapToGlobal(QPoint(0, 0));
        EXPECT_LE(std::abs(dropped->x() - box.x()), login->DBDepKodu->width() / 2)
            << "list at " << dropped->x() << "," << dropped->y() << ", box at " << box.x() << "," << box.y();
        EXPECT_LE(std::abs(dropped->y() - box.y()), dropped->height() + login->DBDepKodu->height())
            << "list at " << dropped->x() << "," << dropped->y() << ", box at " << box.x() << "," << box.y();
        EXPECT_EQ(Entries(login->DBDepKodu),
                  (QStringList{u"BAR"_s, u"HAVUZ"_s, u"LOBBY BAR"_s, u"RESTORAN"_s}));
        EXPECT_EQ(login->EDepKodu->text(), QString()) << "no terminal list, so nothing is put in";
        Choose(login->DBDepKodu, u"RESTORAN"_s);
        EXPECT_EQ(login->EDepKodu->text(), u"01"_s);
        Click(login->BtnOk);
        EXPECT_TRUE(login->Completed());
    };
    Start();
    EXPECT_TRUE(loginSeen);
    EXPECT_EQ(Pos.CurrentWaiterCode, u"01"_s);
    EXPECT_EQ(Pos.CurrentWaiterName, u"Garson 1"_s);
    EXPECT_EQ(Pos.CurrentDepartmentCode, u"01"_s);
    EXPECT_EQ(Window().windowTitle(), u"RESTORAN"_s);
    EXPECT_EQ(Window().lblDept->text(), u"RESTORAN"_s);

    // The PIN is kept as its hash only; the refused try left an audit row without it.
    const QString stored = Scalar(u"SELECT GSIFRE FROM GARSON WHERE GKODU = '01'"_s).toString();
    EXPECT_TRUE(stored.startsWith(u"h1$"_s)) << stored.toStdString();
    EXPECT_NE(stored, u"4826"_s);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM GARSON WHERE GSIFRE IS NOT NULL"_s), 1);
    // The PIN given through "Şifre Tanımla" is audited without its digits.
    const QString waiterId = Scalar(u"SELECT ID FROM GARSON WHERE GKODU = '01'"_s).toString();
    EXPECT_EQ(AuditRows(),
              (QList<QStringList>{{u"GARSONGIRISHATA"_s, u"GARSON"_s, QString(), ComputerName()},
                                  {u"GARSONSIFRE"_s, u"GARSON"_s, waiterId, u"01 Garson 1"_s}}));
    EXPECT_TRUE(mWaits.isEmpty());

    // The map of department 01: the three tables, all free.
    EXPECT_EQ(Page(), 0);
    EXPECT_EQ(Tiles(), (QStringList{u"1"_s, u"2"_s, u"3"_s}));
    for (const QString& table : {u"1"_s, u"2"_s, u"3"_s})
        EXPECT_EQ(TileColor(table), kFreeTile) << table.toStdString();
    const QStringList before = Written();

    // A free table: the cover dialog shows its number and takes three covers.
    QString shownTable;
    QString shownCovers;
    mOnCovers = [&shownTable, &shownCovers](TFKisiS* form) {
        shownTable = form->edtMasaNo->text();
        shownCovers = form->edtKisi->text();
        form->edtKisi->setFocus();
        Press(form, u"tbc1_"_s, u"3"_s);
        Click(form->BtnPost);
    };
    Tap(u"2"_s);
    EXPECT_EQ(shownTable, u"2"_s);
    EXPECT_EQ(shownCovers, QString());
    EXPECT_EQ(Page(), 1);
    ASSERT_TRUE(Bill().Active());
    EXPECT_EQ(Bill().FieldByName(u"MASANO"_s).AsString(), u"2"_s);
    EXPECT_EQ(Bill().FieldByName(u"DEPKODU"_s).AsString(), u"01"_s);
    EXPECT_EQ(Bill().FieldByName(u"GARSONKODU"_s).AsString(), u"01"_s);
    EXPECT_EQ(Bill().FieldByName(u"KISI"_s).AsInteger(), 3);
    EXPECT_EQ(Fdm().BillCounter(), 0) << "a held bill has no number yet";
    EXPECT_EQ(Child<TDBText>(&Window(), u"dbtMasaNo"_s)->text(), u"2"_s);
    EXPECT_EQ(Child<TDBText>(&Window(), u"dbtxtGARSONKODU"_s)->text(), u"Garson 1"_s)
        << "\"Grs:\" names the waiter, one the start itself added";
    EXPECT_EQ(Window().lblSatirSayisi->text(), u"0 Satır"_s);
    EXPECT_TRUE(Window().btnVazgec->isEnabled());
    EXPECT_EQ(Written(), before);

    // "Geri Dön": back on the map, and the bill never reached the database.
    Click(Window().btnVazgec);
    EXPECT_EQ(Page(), 0);
    EXPECT_FALSE(Bill().Active());
    EXPECT_FALSE(Window().btnVazgec->isEnabled());
    EXPECT_EQ(Written(), before);
    EXPECT_EQ(TileColor(u"2"_s), kFreeTile);
    EXPECT_TRUE(mShowing.Errors().isEmpty());
}

TEST_P(SalesScreenFlow, AWrongPinThreeTimesIsSlowedDownAuditedAndNeverStored)
{
    RestaurantSite();
    const QString aliStored = Scalar(u"SELECT GSIFRE FROM GARSON WHERE GKODU = '01'"_s).toString();
    QStringList messages;
    int auditedBeforeTheRightPin = 0;
    mOnLogin = [&messages, &auditedBeforeTheRightPin, this](TFTSLogin* login) {
        for (int i = 0; i < 3; ++i) {
            Press(login, u"btn"_s, u"2580"_s);
            Click(login->BtnLogin);
            messages.append(Message(login));
            EXPECT_EQ(login->ESifre->text(), QString());
            EXPECT_EQ(login->focusWidget(), login->ESifre);
        }
        auditedBeforeTheRightPin = int(AuditRows().size());
        Press(login, u"btn"_s, u"1111"_s);
        Click(login->BtnLogin);
    };
    Start();
    EXPECT_EQ(messages, (QStringList{kCardRefused, kCardRefused, kCardRefused}));
    // The third wrong PIN in a row earns the first wait; the right one starts the count again.
    EXPECT_EQ(mWaits, QList<milliseconds>{milliseconds(1000)});
    EXPECT_EQ(mThrottle.Failures(), 0);
    EXPECT_EQ(auditedBeforeTheRightPin, 3);
    const QStringList refused{u"GARSONGIRISHATA"_s, u"GARSON"_s, QString(), ComputerName()};
    EXPECT_EQ(AuditRows(), (QList<QStringList>{refused, refused, refused}));
    EXPECT_EQ(Pos.CurrentWaiterCode, u"01"_s);

    // The wrong PIN is nowhere: not in the log, not on a waiter, not in the settings.
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM LOG WHERE DEGISIKLIK LIKE '%2580%' OR KAYITNO LIKE '%2580%'"_s),
              0);
    EXPECT_EQ(Scalar(u"SELECT GSIFRE FROM GARSON WHERE GKODU = '01'"_s).toString(), aliStored);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM GARSON"_s), 1);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM CONFIG WHERE VALUESTR LIKE '%2580%'"_s), 0);
    EXPECT_TRUE(FindWaitersByPassword(Main(), u"2580"_s).isEmpty());
}

TEST_P(SalesScreenFlow, AWaiterOfDepartmentOneIsNeitherOfferedNorLetIntoTen)
{
    AddDepartment(u"1"_s, u"Bir"_s, 1);
    AddDepartment(u"10"_s, u"On"_s, 1);
    // This terminal works in both; "10" is the one it puts in by itself.
    SetTerminal(kTerminalList, u"1,10"_s);
    SetTerminal(kAutomatic, u"10"_s);
    AddWaiter(u"03"_s, u"Ayşe"_s, u"3333"_s, u"1"_s, u"5"_s, 1);
    AddTable(u"1"_s, u"11"_s);
    AddTable(u"1"_s, u"12"_s);
    AddTable(u"10"_s, u"101"_s);

    QStringList offered;
    QString putIn;
    QString refusal;
    mOnLogin = [&](TFTSLogin* login) {
        Press(login, u"btn"_s, u"3333"_s);
        Click(login->BtnLogin);
        offered = Entries(login->DBDepKodu);
        putIn = login->EDepKodu->text();
        EXPECT_FALSE(login->Completed());
        // "10" typed on the pad is refused at "Tamam".
        login->DBDepKodu->hidePopup();
        login->EDepKodu->setFocus();
        Press(login, u"btn"_s, u"10"_s);
        EXPECT_EQ(login->EDepKodu->text(), u"10"_s);
        Click(login->BtnOk);
        refusal = Message(login);
        EXPECT_FALSE(login->Completed());
        EXPECT_EQ(login->ESifre->text(), QString());
        // The refused code cleared, the PIN again (retyping it took the departments away, so
        // "Login" looks her up anew) and her own department.
        EXPECT_EQ(login->EDepKodu->text(), u"10"_s);
        login->EDepKodu->setFocus();
        Click(login, u"btnSil"_s);
        login->ESifre->setFocus();
        Press(login, u"btn"_s, u"3333"_s);
        Click(login->BtnLogin);
        Choose(login->DBDepKodu, u"Bir"_s);
        Click(login->BtnOk);
    };
    Start();
    EXPECT_EQ(offered, QStringList{u"Bir"_s});
    EXPECT_EQ(putIn, QString());
    EXPECT_EQ(refusal, kDepartmentRefused);
    EXPECT_EQ(Pos.CurrentDepartmentCode, u"1"_s);
    EXPECT_EQ(Window().windowTitle(), u"Bir"_s);
    EXPECT_EQ(Tiles(), (QStringList{u"11"_s, u"12"_s}));

    // The screen's department list is hers too.
    TDDSet& departments = *Fdm().tDepart;
    departments.Open();
    QStringList codes;
    for (departments.First(); !departments.Eof(); departments.Next())
        codes.append(departments.FieldByName(u"KODU"_s).AsString());
    EXPECT_EQ(codes, QStringList{u"1"_s});
}

// Covers as typed on the cover dialog and the covers the held bill gets.
struct CoversCase
{
    const char* name;
    std::function<void(TFKisiS*)> type;
    QString shown;
    int covers;
};

TEST_P(SalesScreenFlow, EmptyCoversAreOneAndAtMostThreeDigitsAreTaken)
{
    RestaurantSite();
    AliLogsIn();
    const auto digits = [](const QString& keys) {
        return [keys](TFKisiS* form) {
            form->edtKisi->setFocus();
            Press(form, u"tbc1_"_s, keys);
        };
    };
    const CoversCase cases[] = {
        {"NineHundredNinetyNine", digits(u"999"_s), u"999"_s, 999},
        {"AFourthDigitIsNotTaken", digits(u"1234"_s), u"123"_s, 123},
        {"LettersOnTheLetterPad",
         [](TFKisiS* form) {
             form->edtKisi->setFocus();
             // The covers edit shows the digits; the letters are a key away.
             EXPECT_TRUE(form->pnlABC->isHidden());
             Click(form->btnKlavye);
             Press(form, u"btn"_s, u"AB"_s);
         },
         QString(), 1},
        {"LettersOnTheKeyboard",
         [](TFKisiS* form) {
             form->edtKisi->setFocus();
             QTest::keyClicks(form->edtKisi, u"iki"_s);
         },
         QString(), 1},
        {"Nothing", [](TFKisiS*) {}, QString(), 1},
    };
    const QStringList before = Written();
    for (const CoversCase& c : cases) {
        SCOPED_TRACE(c.name);
        QString shown;
        mOnCovers = [&c, &shown](TFKisiS* form) {
            c.type(form);
            shown = form->edtKisi->text();
            Click(form->BtnPost);
        };
        Tap(u"3"_s);
        EXPECT_EQ(shown, c.shown);
        ASSERT_EQ(Page(), 1);
        EXPECT_EQ(Bill().FieldByName(u"MASANO"_s).AsString(), u"3"_s);
        EXPECT_EQ(Bill().FieldByName(u"KISI"_s).AsInteger(), c.covers);
        Click(Window().btnVazgec);
        EXPECT_EQ(Page(), 0);
    }
    EXPECT_EQ(Written(), before);
    EXPECT_TRUE(mShowing.Texts().isEmpty());
}

TEST_P(SalesScreenFlow, ATableNumberStartingWithZIsRefusedHoweverItIsTyped)
{
    RestaurantSite();
    // A bill closed elsewhere carries a "Z" table number: it is no tile, and table 5 is free.
    Main().Exec(u"INSERT INTO ADISYON (FISCOUNTER, DEPKODU, MASANO, GARSONKODU, KISI, TOPLAM) "
                u"VALUES (77, '01', 'Z5', '01', 2, 10)"_s);
    AliLogsIn();
    EXPECT_EQ(Tiles(), (QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s}));
    EXPECT_EQ(TileColor(u"5"_s), kFreeTile);

    QStringList afterPad;
    QStringList afterKeyboard;
    bool keptOpen = false;
    QString typed;
    mOnCovers = [&](TFKisiS* form) {
        EXPECT_EQ(form->edtMasaNo->text(), QString());
        EXPECT_EQ(form->focusWidget(), form->edtMasaNo);
        // "Z" on the letter pad into the empty table number.
        Press(form, u"btn"_s, u"Z"_s);
        EXPECT_EQ(form->edtMasaNo->text(), QString());
        afterPad = mShowing.Texts();
        // Typed on a keyboard, "Devam" refuses it and the dialog stays.
        QTest::keyClicks(form->edtMasaNo, u"z5"_s);
        EXPECT_EQ(form->edtMasaNo->text(), u"z5"_s);
        Click(form->BtnPost);
        keptOpen = form->isVisible();
        afterKeyboard = mShowing.Texts();
        EXPECT_EQ(form->focusWidget(), form->edtMasaNo) << "the pads type on after a refusal";
        // A "Z" after the first character is no closed table.
        Click(form->btnSil);
        Press(form, u"btn"_s, u"AZ"_s);
        typed = form->edtMasaNo->text();
        Click(form->BtnPost);
    };
    Click(Window().btnYeniCek);
    EXPECT_EQ(afterPad, QStringList{kZRefused});
    EXPECT_TRUE(keptOpen);
    EXPECT_EQ(afterKeyboard, (QStringList{kZRefused, kZRefused}));
    EXPECT_EQ(typed, u"AZ"_s);
    ASSERT_EQ(Page(), 1);
    EXPECT_EQ(Bill().FieldByName(u"MASANO"_s).AsString(), u"AZ"_s);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM ADISYON WHERE MASANO LIKE 'z%'"_s), 1) << "only the closed one";
}

TEST_P(SalesScreenFlow, TwoTerminalsOpeningOneFreeTableEndWithOneBill)
{
    RestaurantSite();
    AliLogsIn();
    ASSERT_EQ(TileColor(u"5"_s), kFreeTile);
    ASSERT_EQ(TileColor(u"6"_s), kFreeTile);
    auto second = SecondConnection();
    TFDM other(second.get());

    // The other terminal writes a bill on table 5 while this map still shows it free: the
    // cover dialog finds it and keeps this terminal off it.
    ASSERT_TRUE(other.OpenOrCreateBill(u"5"_s));
    AddLine(other, 1, 10, 1);
    other.PostBill();
    bool refusedOpen = false;
    mOnCovers = [&refusedOpen](TFKisiS* form) {
        Click(form->BtnPost);
        refusedOpen = form->isVisible();
        Click(form->BtnVazgec);
    };
    Tap(u"5"_s);
    EXPECT_TRUE(refusedOpen);
    EXPECT_EQ(mShowing.Texts(), QStringList{u"5 Nolu Masa Dolu !\nLütfen Yeni Bir MasaNo Giriniz."_s});
    EXPECT_EQ(Page(), 0);
    EXPECT_FALSE(Bill().Active());

    // Both terminals find table 6 free and open it; the one that posts second gets the
    // first one's bill with its own lines on it.
    CoversOnPad(u"2"_s);
    Tap(u"6"_s);
    ASSERT_EQ(Page(), 1);
    ASSERT_TRUE(other.OpenOrCreateBill(u"6"_s));
    AddLine(other, 1, 10, 1);
    other.PostBill();
    const qint64 written = other.BillCounter();
    ASSERT_NE(written, 0);
    AddLine(1, 10, 2);
    EXPECT_THROW(Fdm().PostBill(), EAbort);
    EXPECT_EQ(mShowing.Errors(), QStringList{kTableHasBill});
    EXPECT_EQ(Fdm().BillCounter(), written);
    Fdm().PostBill();
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM ADISYON WHERE DEPKODU = '01' AND MASANO = '6'"_s), 1);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM ADSSATIR WHERE FISCOUNTER = ?"_s, {written}), 2);

    // Back on the map the table is taken, and a tap opens its one bill.
    Fdm().CloseBill();
    Window().MRPageDuzenle();
    EXPECT_EQ(Page(), 0);
    EXPECT_EQ(TileColor(u"6"_s), kOpenTile);
    EXPECT_EQ(Tiles().count(u"6"_s), 1);
    Tap(u"6"_s);
    EXPECT_EQ(Page(), 1);
    EXPECT_EQ(Fdm().BillCounter(), written);
    EXPECT_EQ(Fdm().tAdsSatir->RecordCount(), 2);
}

KAVIX_BOTH_BACKENDS(SalesScreenFlow);

} // namespace

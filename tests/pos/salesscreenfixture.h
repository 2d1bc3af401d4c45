#pragma once

#include "appglobals.h"
#include "loginfixture.h"
#include "passwordthrottle.h"
#include "salescommands.h"
#include "scripteddialogs.h"
#include "tdbgrid.h"
#include "tdblookupcombobox.h"
#include "tddset.h"
#include "tfdm.h"
#include "tfmain.h"
#include "tftslogin.h"
#include "ttilegrid.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDialog>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>

// Helpers for tests that drive the real sales screen offscreen, its controls found by name.

// The child of `parent` named `name`; a missing control ends the test run at once.
template <class T> T* Child(QObject* parent, const QString& name)
{
    T* child = parent->findChild<T*>(name);
    if (!child) {
        ADD_FAILURE() << "no control " << name.toStdString();
        std::abort();
    }
    return child;
}

inline void Click(QWidget* widget)
{
    QTest::mouseClick(widget, Qt::LeftButton);
}

// Chooses the entry shown as `text` in a lookup box, as a user picking it does.
inline void Choose(TDBLookupComboBox* box, const QString& text)
{
    box->hidePopup();
    const int index = box->findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    box->setCurrentIndex(index);
    Q_EMIT box->activated(index);
}

inline QStringList Entries(const QComboBox* box)
{
    QStringList entries;
    for (int i = 0; i < box->count(); ++i)
        entries.append(box->itemText(i));
    return entries;
}

// The captions of the table map's tiles, in order.
inline QStringList TableTiles(TFMain& window)
{
    QStringList captions;
    for (int row = 0; row < window.tmasa->RecordCount(); ++row)
        captions.append(window.DBCMasa->CaptionText(row));
    return captions;
}

inline void TapTable(TFMain& window, const QString& table)
{
    const int row = int(TableTiles(window).indexOf(table));
    ASSERT_GE(row, 0) << "no tile " << table.toStdString();
    QTest::mouseClick(window.DBCMasa, Qt::LeftButton, {}, window.DBCMasa->TileRect(row).center());
}

inline QColor TableTileColorOf(TFMain& window, const QString& table)
{
    return window.DBCMasa->TileColor(int(TableTiles(window).indexOf(table)));
}

// Presses the key of the quantity pad captioned `caption`.
inline void PressPad(TFMain& window, const QString& caption)
{
    for (QAbstractButton* key : window.TabAdet->buttons()) {
        if (key->text() == caption) {
            Click(key);
            return;
        }
    }
    ADD_FAILURE() << "no pad key " << caption.toStdString();
}

// Taps the tile captioned `caption`.
inline void TapTile(TTileGrid* tiles, const QString& caption)
{
    for (int row = 0; row < tiles->RowCount() * tiles->ColCount(); ++row) {
        if (tiles->CaptionText(row) == caption) {
            QTest::mouseClick(tiles, Qt::LeftButton, {}, tiles->TileRect(row).center());
            return;
        }
    }
    ADD_FAILURE() << "no tile " << caption.toStdString();
}

// Taps line `row` of the bill grid, which makes it the current line.
inline void TapBillLine(TFMain& window, int row)
{
    TDBGrid* grid = window.dbgrdRDBD;
    const QModelIndex index = grid->model()->index(row, grid->ColumnOfField(QStringLiteral("URUNADI")));
    ASSERT_TRUE(index.isValid()) << row;
    grid->scrollTo(index);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
    ASSERT_EQ(FDM->tAdsSatir->RecNo(), row + 1);
}

// The payment screens as hooks: records which one "Çek Kapat" opened and what the bill was
// then.
class RecordingCommands : public SalesCommands
{
public:
    void Run(TFMain&, SalesCommand command) override
    {
        run.append(command);
        billOpen = FDM && FDM->tAdisyon->Active() && !FDM->tAdisyon->IsEmpty();
        total = billOpen ? FDM->tAdisyon->FieldByName(QStringLiteral("TOPLAM")).AsFloat() : -1;
        happyHour = Pos.BillHappyHour;
    }

    QList<SalesCommand> run;
    bool billOpen = false;
    double total = -1;
    bool happyHour = true;
};

// Dialogs that show every modal form for real and run, on its event loop, the step queued for
// its name. A form without a step fails the test and is left; so is a form its step left open.
class FormSteps : public ScriptedDialogs
{
public:
    void Step(const QString& formName, std::function<void()> step) { mSteps.append({formName, std::move(step)}); }
    QStringList Shown() const { return mShown; }
    bool AllStepsTaken() const { return mSteps.isEmpty(); }

    int ModalForm(const QString& formName, const std::function<int()>& show) override
    {
        mShown.append(formName);
        QTimer::singleShot(0, qApp, [this, formName] { Run(formName); });
        return show();
    }

private:
    void Run(const QString& formName)
    {
        const QPointer<QDialog> form = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        bool ran = false;
        for (qsizetype i = 0; i < mSteps.size(); ++i) {
            if (mSteps[i].first == formName) {
                const std::function<void()> step = mSteps.takeAt(i).second;
                step();
                ran = true;
                break;
            }
        }
        if (!ran)
            ADD_FAILURE() << "an unexpected form: " << formName.toStdString();
        if (form && form->isVisible()) {
            if (ran)
                ADD_FAILURE() << formName.toStdString() << " was left open";
            form->done(QDialog::Rejected);
        }
    }

    QList<std::pair<QString, std::function<void()>>> mSteps;
    QStringList mShown;
};

// The form `T` shown modally now; a missing one ends the test run.
template <class T> T* ShownForm()
{
    auto* form = qobject_cast<T*>(QApplication::activeModalWidget());
    if (!form || !form->isVisible()) {
        ADD_FAILURE() << "the expected dialog is not shown modally";
        std::abort();
    }
    return form;
}

// What every sales-screen fixture shares: the terminal of department 01 "Restoran", the
// window started through its first show, and tearing both down in order.
class SalesWindowTest : public LoginTest
{
protected:
    void TearDown() override
    {
        mWindow.reset();
        FMain = nullptr;
        mDialogsScope.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        WindowsUserName.clear();
        LoginTest::TearDown();
    }

    TFMain& Window() { return *mWindow; }

    // This terminal's settings: it works in department 01 only and opens it at once; no
    // earlier wrong PIN holds the waiter login back.
    void TerminalSettings()
    {
        WindowsUserName = QStringLiteral("kasa");
        SetTerminal(QStringLiteral("POS un Calısabildigi Departmanlar"), QStringLiteral("01"));
        SetTerminal(QStringLiteral("POS un Otomatik Acilan Departman Kodu"), QStringLiteral("01"));
        WaiterLoginThrottle().Succeeded();
    }

    // The terminal's settings and its department 01 "Restoran".
    void RestaurantTerminal()
    {
        TerminalSettings();
        AddDepartment(QStringLiteral("01"), QStringLiteral("Restoran"), 1);
    }

    // Tables 1 … `count` of department 01, for 4 covers each.
    void AddTables(int count)
    {
        for (int table = 1; table <= count; ++table)
            Main().Exec(QStringLiteral("INSERT INTO MASALAR (DEPART, MASANO, KISIS) VALUES ('01', ?, 4)"),
                        {QString::number(table)});
    }

    // The terminal with tables 1 … 6, the groups, the rights and the features the sales
    // screen reads; no earlier wrong cashier password holds an override back.
    void SalesSite()
    {
        SalesSiteTables();
        RestaurantTerminal();
        CashierPasswordThrottle().Succeeded();
        AddTables(6);
    }

    // The tables of the sales screen's site beyond the point of sale's own.
    void SalesSiteTables()
    {
        CreateTablesOfForm({schema::FindTable("MASALAR"), schema::FindTable("STOKGRUP"),
                            schema::FindTable("GARSONGRUPYETKI"), schema::FindTable("OZELLIK")},
                           Main());
    }

    // Ali's PIN 1111 typed on the waiter login shown now, then "Giriş".
    static void TypeAlisPin()
    {
        auto* login = ShownForm<TFTSLogin>();
        for (QChar key : QStringLiteral("1111"))
            Click(Child<QPushButton>(login, QStringLiteral("btn") + key));
        Click(Child<QPushButton>(login, QStringLiteral("BtnLogin")));
    }

    void UseDialogs(ScriptedDialogs& dialogs) { mDialogsScope = std::make_unique<DialogsScope>(dialogs); }

    // A new window's first show, whose login the test's dialogs answer; the window is then
    // shown.
    void StartWindow()
    {
        mWindow = std::make_unique<TFMain>();
        FMain = mWindow.get();
        Window().FirstShow();
        ASSERT_TRUE(Window().LoggedIn());
        Window().resize(800, 700);
        Window().show();
    }

    std::unique_ptr<DialogsScope> mDialogsScope;
    std::unique_ptr<TFMain> mWindow;
};

// The sales screen of a terminal of department 01 "Restoran" with tables 1 … 6, started
// through its first show with the real waiter login of Ali ("01", PIN 1111, group 1). Every
// modal form is shown for real and driven by the step the test queued for it.
class SalesScreenTest : public SalesWindowTest
{
protected:
    void SetUp() override
    {
        SalesWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        SalesSiteTables();
        TerminalSettings();
        CashierPasswordThrottle().Succeeded();
        SeedSiteData();
        UseDialogs(mSteps);
    }

    // The site's own data: department 01 "Restoran" with tables 1 … 6. A test that defines
    // its halls and tables through the back office seeds none of it.
    virtual void SeedSiteData()
    {
        AddDepartment(QStringLiteral("01"), QStringLiteral("Restoran"), 1);
        AddTables(6);
    }

    // Ali types his PIN on the login the first show opens; the window is then shown.
    void Login()
    {
        AddWaiter(QStringLiteral("01"), QStringLiteral("Ali"), QStringLiteral("1111"), QStringLiteral("01"),
                  QStringLiteral("5"), 1);
        mSteps.Step(QStringLiteral("TFTSLogin"), TypeAlisPin);
        StartWindow();
        if (HasFatalFailure())
            return;
        Window().MRPageDuzenle();
    }

    void SetRight(int group, const QString& op, int value)
    {
        Main().Exec(QStringLiteral("DELETE FROM GARSONGRUPYETKI WHERE GGRUPID = ? AND ISLEMADI = ?"), {group, op});
        Main().Exec(QStringLiteral("INSERT INTO GARSONGRUPYETKI (GGRUPID, ISLEMADI, YETKIVAR) VALUES (?, ?, ?)"),
                    {group, op, value});
    }

    int Page() { return Window().MR->currentIndex(); }
    void ShowPage(int page) { Window().MR->setCurrentIndex(page); }
    void Press(const QString& name) { Click(Child<QAbstractButton>(&Window(), name)); }

    FormSteps mSteps;
};

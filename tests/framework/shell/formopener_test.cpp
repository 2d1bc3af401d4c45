/*
 * Drives the form openers against a real STOK table and a real main window and checks what each
 * call returns, shows, asks and leaves open. Small form classes act as probes: their caption is
 * the key under which rights are stored, their class name the key under which a modal run is
 * scripted. The fixture starts with multi-window mode and rights both on, so a test first grants
 * rights or switches one of these globals, then calls an opener and inspects the form area, the
 * tab bar and the recorded dialogs. Closed forms are deleted later, so FlushDeletes has to run
 * before a QPointer can be expected to be null.
 */
#include "formopener.h"

#include "appglobals.h"
#include "configtable.h"
#include "dbtest.h"
#include "formhost.h"
#include "ilistform.h"
#include "mainwindowformhost.h"
#include "rights.h"
#include "scripteddialogs.h"
#include "settings.h"
#include "sitefolder.h"
#include "tddset.h"
#include "tfield.h"
#include "tformarea.h"
#include "tfsdm.h"
#include "tfsimple.h"
#include "widgettesthelpers.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

// A record form of the base kind with a page control.
class TFTestKart : public TFormML
{
    Q_OBJECT

public:
    TFTestKart()
    {
        setWindowTitle(u"Test Kartı"_s);
        PC = new QTabWidget(this);
        PC->setObjectName(u"PC"_s);
        // Three pages make index 2 valid, which the modal test needs to tell a page other than the
        // first from page 0.
        for (const QString& page : {u"Genel"_s, u"Detay"_s, u"Notlar"_s})
            PC->addTab(new QWidget, page);
    }
    // Owned by the form through its Qt parent; tests read its current index to learn which page an
    // opener chose.
    QTabWidget* PC;
};

// A form with a long caption, for the tab text.
class TFTestHareket : public TFormML
{
    Q_OBJECT

public:
    // The caption has 51 characters; the tab test expects the first 36 on the tab and the whole of
    // it in the tool tip.
    TFTestHareket() { setWindowTitle(u"Cari Hareketler - Ana Depo Satış Faturaları Listesi"_s); }
};

// The login is opened before anybody has rights.
class TFTestGiris : public TFormML
{
    Q_OBJECT
    Q_CLASSINFO("RightsExempt", "true")

public:
    // With the class info above, this form opens through ShowModalForm while rights are active and
    // USERD holds no row.
    TFTestGiris() { setWindowTitle(u"Kullanıcı Girişi"_s); }
};

// A form that decides on closing to stay: hidden, or not closing at all.
class TFTestSakla : public TFormML
{
    Q_OBJECT

public:
    TFTestSakla() { setWindowTitle(u"Saklanan Form"_s); }
    // The answer FormClose gives. Tests change it between closings, so one instance can first
    // hide, then refuse, then hide again.
    CloseAction onClose = CloseAction::Hide;
    // Counts FormShow calls, which separates a form that is shown anew from one that is merely
    // raised among the pages.
    int shows = 0;

protected:
    void FormShow() override
    {
        TFormML::FormShow();
        ++shows;
    }
    // Overwrites whatever action was proposed and leaves out the base handler, so onClose alone
    // decides.
    void FormClose(CloseAction& action) override { action = onClose; }
};

class TFTestDialog : public TFSimple
{
    Q_OBJECT

public:
    TFTestDialog() { setWindowTitle(u"Test Dialog"_s); }
};

// A list form over STOK that records what the openers hand it.
class TFTestListe : public TFormML, public IListForm
{
    Q_OBJECT

public:
    TFTestListe()
    {
        // Grant must be given exactly this caption, since the rights row is found through it.
        setWindowTitle(u"Stok Listesi"_s);
        Data.eTableName = u"STOK"_s;
        // Ordering by key makes the current row predictable: with GRUP='A' the rows are 1 and 2,
        // so Last() lands on 2.
        Data.eOrder = u"STOKID"_s;
    }
    // Hands out the form's own dataset by reference, so filters, opening and edit state set by an
    // opener can be read back from Data.
    TDDSet& ListDataSet() override { return Data; }
    void SetPage(int value) override { page = value; }
    void SetOpenerFilter(const QString& filter) override { openerFilter = filter; }
    void SetModal(bool value) override { modal = value; }
    void SetReadOnly(bool value) override { readOnly = value; }
    void SetSelectMode(bool value) override { selectMode = value; }
    bool Selected() const override { return selected; }

    // The user picks the current row.
    void Pick()
    {
        // Both steps belong together: the flag tells the opener that a choice was made, and the
        // global SelectedKey carries the key to the caller. Data must be open and on a row before
        // this is called.
        selected = true;
        SelectedKey = Data.FieldByName(u"STOKID"_s).AsString();
    }

    TDDSet Data;
    // Starts at -1, a page no test expects, so a SetPage call that never came shows up as a
    // failure.
    int page = -1;
    QString openerFilter;
    bool modal = false;
    bool readOnly = false;
    bool selectMode = false;
    bool selected = false;

protected:
    void FormShow() override
    {
        TFormML::FormShow();
        // An opener may already have opened the dataset and put it into insert or edit state
        // before the form is shown; only an inactive one is opened here. When a modal run is
        // scripted, FormShow does not run and a plain list stays inactive.
        if (!Data.Active())
            Data.Open();
    }
};

namespace {

// Shows modal forms for real; everything else is scripted.
class ShowingDialogs : public ScriptedDialogs
{
public:
    // Calls show, which runs the real modal loop and gives back the form's result, instead of
    // answering from a queued script. Something must end the form from inside, or the call does
    // not return.
    int ModalForm(const QString& formName, const std::function<int()>& show) override
    {
        shown.append(formName);
        return show();
    }
    QStringList shown;
};

class FormOpenerTest : public ConfigTest
{
protected:
    void SetUp() override
    {
        ConfigTest::SetUp();
        // Returning from the base SetUp does not end this one, so a skip or fatal failure there
        // has to be checked before any statement touches the database.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The ten BIT columns are the rights that Grant fills in; a column renamed here must be
        // renamed in its list too.
        Db().Exec(u"CREATE TABLE USERD (USERDID INT IDENTITY(1,1) NOT NULL PRIMARY KEY, USERID INT, "
                  "FGRUBU NVARCHAR(15), KODU NVARCHAR(15), FORM NVARCHAR(100), GORUNTULE BIT, LISTE BIT, "
                  "EKLE BIT, YENILE BIT, SIL BIT, SEC BIT, COGALT BIT, YAZDIR BIT, DETAY BIT, RAPOR BIT)"_s);
        // Left empty on purpose of the insert test: with no counter stored for STOK, the next key
        // is expected to be 4, one above the highest STOKID below.
        Db().Exec(u"CREATE TABLE SAYACLAR (TABLENAME NVARCHAR(50) NOT NULL PRIMARY KEY, SIRANO INT)"_s);
        Db().Exec(u"CREATE TABLE STOK (STOKID INT NOT NULL PRIMARY KEY, ADI NVARCHAR(50), GRUP NVARCHAR(10))"_s);
        // Two rows in group A and one in B, so the record counts 2 and 1 tell which filter was
        // applied.
        const QVariantList rows[] = {{1, u"Çay"_s, u"A"_s}, {2, u"Kahve"_s, u"A"_s}, {3, u"Su"_s, u"B"_s}};
        for (const QVariantList& row : rows)
            Db().Exec(u"INSERT INTO STOK (STOKID, ADI, GRUP) VALUES (?, ?, ?)"_s, row);
        RightsCacheClear();

        mWindow = std::make_unique<QMainWindow>();
        mWindow->setCentralWidget(new QLabel(u"Satış ekranı"_s));
        mWindow->resize(800, 600);
        SetFormMainWindow(mWindow.get());
        // As the program wires it: closing forms take their tabs away.
        SetFormHost(&mFormHost);
        // A Qt widget counts as visible only when its ancestors are, so the visibility checks on
        // pages need a shown window.
        mWindow->show();

        // Starting point for each test: forms open as pages, rights are enforced, and the user ALI
        // belongs to group GARSON, which has no rights until Grant is called.
        MdiActive = true;
        RightsActive = true;
        UserLevel = 0;
        Login(u"ALI"_s, u"GARSON"_s);
    }

    void TearDown() override
    {
        // The window goes first, while the form host is still registered, so forms that die with
        // it can still reach the host. When SetUp returned early the pointer is null, which reset
        // accepts.
        mWindow.reset();
        SetFormHost(nullptr);
        SetFormMainWindow(nullptr);
        // Tests change globals such as MdiActive, RightsActive and the main window freely; they
        // are put back here, and the caches cleared, so the next test does not inherit them.
        ResetFrameworkState();
        ConfigCacheClear();
        RightsCacheClear();
        FsdmTest::TearDown();
    }

    // Changes only the current user and group. Forms already open stay open, which is what the
    // test for the next user builds on.
    void Login(const QString& user, const QString& group)
    {
        Fsdm().User = user;
        Fsdm().UserG = group;
    }

    // Stores the rights of a user or group on the form with that caption.
    void Grant(const QString& group, const QString& caption, const QSet<int>& rights)
    {
        // The position is the right's number less one: LISTE is right 1, EKLE 2, YENILE 3, SEC 5
        // and GORUNTULE 10. Reordering the list would change the meaning of every number the tests
        // use.
        static const char* const columns[] = {"LISTE", "EKLE",   "YENILE", "SIL",   "SEC",
                                              "COGALT", "YAZDIR", "RAPOR", "DETAY", "GORUNTULE"};
        QStringList names{u"KODU"_s, u"FORM"_s};
        QStringList marks{u"?"_s, u"?"_s};
        // KODU takes the group code, and the caption is turned into the form's stored key by
        // RightsFormKey. Names, marks and values grow in step, so each placeholder meets its
        // column.
        QVariantList values{group, RightsFormKey(caption)};
        for (int r = 1; r <= 10; ++r) {
            names.append(QString::fromLatin1(columns[r - 1]));
            marks.append(u"?"_s);
            // Rights left out are stored as false, not NULL. For {1, 3} the row gets true for
            // LISTE and YENILE and false for the other eight.
            values.append(rights.contains(r));
        }
        // Always adds a row. Tests that grant the same group again on the same form delete the
        // USERD rows first.
        Db().Exec(u"INSERT INTO USERD (%1) VALUES (%2)"_s.arg(names.join(u", "_s), marks.join(u", "_s)), values);
        // Rights are cached, so the new row counts for the next check only after the cache is
        // dropped.
        RightsCacheClear();
    }

    TFormArea* Area() { return EnsureFormArea(); }
    QTabBar* Tabs() { return EnsureFormTabBar(); }
    // Reads the captions from left to right, so a comparison checks the order of the tabs as well
    // as their text.
    QStringList TabTexts()
    {
        QStringList texts;
        for (int i = 0; i < Tabs()->count(); ++i)
            texts.append(Tabs()->tabText(i));
        return texts;
    }

    ScriptedDialogs mDialogs;
    // Declared after mDialogs because it is built from it; members are destroyed in reverse order,
    // so the scope ends while the dialogs still exist.
    DialogsScope mScope{mDialogs};
    std::unique_ptr<QMainWindow> mWindow;
    MainWindowFormHost mFormHost;
};

TEST_P(FormOpenerTest, ListOpensInTheMainWindowOnceAndReloadsWithANewFilter)
{
    Grant(u"GARSON"_s, u"Stok Listesi"_s, {1});
    QPointer<TFTestListe> form;
    // Mode 0 opens the list and needs right 1. Accepted here means the form was opened as a page,
    // not that the user closed it.
    ASSERT_EQ(ShowForm(form, 0, {.filter = u"GRUP='A'"_s}), QDialog::Accepted);
    ASSERT_TRUE(form);
    EXPECT_TRUE(mDialogs.FormsShown().isEmpty()) << "not modal";
    EXPECT_EQ(Area()->Forms(), QList<QWidget*>{form.data()});
    EXPECT_EQ(Area()->CurrentPage(), form.data());
    EXPECT_FALSE(Area()->Home()->isEnabled()) << "the covered window takes no keys";
    EXPECT_EQ(TabTexts(), QStringList{u"Stok Listesi"_s});
    // The object name is the class name without its leading T, in capitals; the navigation lookup
    // in a later test relies on the same form.
    EXPECT_EQ(form->objectName(), u"FTESTLISTE"_s);
    EXPECT_FALSE(form->modal);
    EXPECT_EQ(form->page, 0);
    EXPECT_EQ(form->openerFilter, u"GRUP='A'"_s);
    EXPECT_EQ(form->Data.eFilter, u"GRUP='A'"_s);
    ASSERT_TRUE(form->Data.Active()) << mDialogs.Texts().join(u'\n').toStdString();
    EXPECT_EQ(form->Data.RecordCount(), 2);

    QPointer<TFTestListe> again;
    // The second pointer starts out null, yet the opener finds the existing instance by its class,
    // fills the pointer with it and reloads it under the new filter: the count drops from 2 to 1.
    ASSERT_EQ(ShowForm(again, 0, {.filter = u"GRUP='B'"_s}), QDialog::Accepted);
    EXPECT_EQ(again.data(), form.data()) << "the open form is brought back";
    EXPECT_EQ(Area()->Forms().size(), 1);
    EXPECT_EQ(Tabs()->count(), 1);
    EXPECT_EQ(form->Data.eFilter, u"GRUP='B'"_s);
    ASSERT_TRUE(form->Data.Active());
    EXPECT_EQ(form->Data.RecordCount(), 1);
    EXPECT_EQ(form->Data.FieldByName(u"ADI"_s).AsString(), u"Su"_s);

    // Closed, it leaves the main window with its tab.
    form->close();
    // Closing only schedules the deletion; the pointer turns null once the pending deletes have
    // run.
    FlushDeletes();
    EXPECT_TRUE(form.isNull());
    EXPECT_EQ(Tabs()->count(), 0);
    EXPECT_EQ(Area()->CurrentPage(), Area()->Home());
    EXPECT_TRUE(Area()->Home()->isEnabled());
}

TEST_P(FormOpenerTest, AnOpenFormIsCheckedAgainForTheNextUser)
{
    Grant(u"GARSON"_s, u"Stok Listesi"_s, {1});
    Grant(u"MUDUR"_s, u"Stok Listesi"_s, {1, 3});
    QPointer<TFTestListe> form;
    ASSERT_EQ(ShowForm(form, 0), QDialog::Accepted);
    // A pointer of its own keeps track of the open form, whatever later calls do with the pointers
    // passed to them.
    QPointer<TFTestListe> opened = form;

    // The same user without the edit right keeps the list but gets no record to edit.
    QPointer<TFTestListe> edit;
    // Mode 1 needs right 3 to edit, and GARSON holds only right 1. The refusal must leave the
    // existing list in place, since right 1 still covers it.
    EXPECT_EQ(ShowForm(edit, 1, {.filter = u"STOKID=1"_s}), kFormRefused);
    EXPECT_EQ(mDialogs.Texts(),
              QStringList{u"GARSON Kodlu Grup veya Kullanıcının Stok Listesi Formunu Açma Yetkisi Yok"_s});
    FlushDeletes();
    EXPECT_TRUE(opened);
    EXPECT_NE(opened->Data.State(), dsEdit);

    // Another user with the right takes the form over.
    Login(u"AYSE"_s, u"MUDUR"_s);
    QPointer<TFTestListe> byManager;
    EXPECT_EQ(ShowForm(byManager, 1, {.filter = u"STOKID=2"_s}), QDialog::Accepted);
    EXPECT_EQ(byManager.data(), opened.data());
    EXPECT_EQ(opened->Data.State(), dsEdit);
    EXPECT_EQ(opened->Data.FieldByName(u"ADI"_s).AsString(), u"Kahve"_s);
    // Leaves edit state before the refusal below closes the form.
    opened->Data.Cancel();

    // A user without it is refused, and the form the others left open goes.
    mDialogs.Clear();
    // KASA has no row in USERD at all, which counts as having no rights. The refusal text names
    // the group, not the user.
    Login(u"VELI"_s, u"KASA"_s);
    QPointer<TFTestListe> byCashier;
    EXPECT_EQ(ShowForm(byCashier, 0), kFormRefused);
    EXPECT_EQ(mDialogs.Texts(),
              QStringList{u"KASA Kodlu Grup veya Kullanıcının Stok Listesi Formunu Açma Yetkisi Yok"_s});
    EXPECT_TRUE(byCashier.isNull());
    FlushDeletes();
    EXPECT_TRUE(opened.isNull());
    EXPECT_EQ(Tabs()->count(), 0);
}

TEST_P(FormOpenerTest, TheModeDecidesTheRightAndTheRecordsState)
{
    struct Case
    {
        const char* name;
        int mode;
        QSet<int> rights;
        bool rightsActive;
        bool opens;
        TDataSetState state;
        bool readOnly;
    };
    // Mode 0 needs right 1 and mode -1 needs right 2. Mode 1 edits with right 3, while right 5 or
    // 10 alone opens the same record read-only in browse state. The allowed list expects
    // dsInactive because a scripted modal run does not reach FormShow, where the list would open
    // its data.
    const Case cases[] = {
        {"ListWithRight1", 0, {1}, true, true, dsInactive, false},
        {"ListWithoutRight1", 0, {2, 3, 5}, true, false, dsInactive, false},
        {"NewWithRight2", -1, {2}, true, true, dsInsert, false},
        {"NewWithoutRight2", -1, {1, 3}, true, false, dsInactive, false},
        {"EditWithRight3", 1, {3}, true, true, dsEdit, false},
        {"LookWithRight5", 1, {5}, true, true, dsBrowse, true},
        {"LookWithRight10", 1, {10}, true, true, dsBrowse, true},
        {"EditWithoutRights", 1, {1, 2}, true, false, dsInactive, false},
        {"RightsOff", 1, {}, false, true, dsEdit, false},
    };
    // Modal opening lets the queued callback look at the form while it exists; afterwards it is
    // already freed.
    MdiActive = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Db().Exec(u"DELETE FROM USERD"_s);
        Grant(u"GARSON"_s, u"Stok Listesi"_s, c.rights);
        RightsActive = c.rightsActive;
        mDialogs.Clear();
        QPointer<TFTestListe> form;
        TDataSetState state = dsInactive;
        bool readOnly = false;
        // Two markers keep failures apart: -99 means the callback did not run, -98 that it ran on
        // a form not set to modal.
        int mode = -99;
        // Queued only for cases that open, so no script is left over for the next case after a
        // refusal.
        if (c.opens)
            mDialogs.QueueModalForm(u"TFTestListe"_s, QDialog::Accepted, [&] {
                state = form->Data.State();
                readOnly = form->readOnly;
                mode = form->modal ? form->page : -98;
            });
        const int result = ShowForm(form, c.mode, {.filter = u"STOKID=2"_s});
        EXPECT_TRUE(form.isNull()) << "a modal form is freed";
        if (c.opens) {
            EXPECT_EQ(result, QDialog::Accepted);
            EXPECT_EQ(mDialogs.FormsShown(), QStringList{u"TFTestListe"_s});
            EXPECT_TRUE(mDialogs.Texts().isEmpty());
            EXPECT_EQ(state, c.state);
            EXPECT_EQ(readOnly, c.readOnly);
            // The page is the mode without its sign, so both -1 and 1 lead to page 1, the record
            // page.
            EXPECT_EQ(mode, std::abs(c.mode)) << "modal, on the page of the mode";
        } else {
            EXPECT_EQ(result, kFormRefused);
            EXPECT_TRUE(mDialogs.FormsShown().isEmpty());
            EXPECT_EQ(mDialogs.Texts(),
                      QStringList{u"GARSON Kodlu Grup veya Kullanıcının Stok Listesi Formunu Açma Yetkisi Yok"_s});
        }
    }

    // A custom refusal text replaces the composed one.
    Db().Exec(u"DELETE FROM USERD"_s);
    // The rows were deleted directly, not through Grant, so the cache has to be cleared by hand.
    RightsCacheClear();
    RightsActive = true;
    NoRightMessage = u"Bu formu açamazsınız."_s;
    mDialogs.Clear();
    QPointer<TFTestListe> form;
    EXPECT_EQ(ShowForm(form, 0), kFormRefused);
    EXPECT_EQ(mDialogs.Texts(), QStringList{u"Bu formu açamazsınız."_s});
}

TEST_P(FormOpenerTest, NewRecordStartsOnAnEmptyList)
{
    Grant(u"GARSON"_s, u"Stok Listesi"_s, {2});
    QPointer<TFTestListe> form;
    ASSERT_EQ(ShowForm(form, -1), QDialog::Accepted);
    ASSERT_TRUE(form);
    // A condition that is never true loads no existing rows, so the inserted row is the only one
    // in the dataset.
    EXPECT_EQ(form->Data.eFilter, u"1=0"_s);
    EXPECT_EQ(form->Data.State(), dsInsert);
    EXPECT_EQ(form->Data.RecordCount(), 1) << "only the new row";
    EXPECT_EQ(form->Data.FieldByName(u"STOKID"_s).AsInteger(), 4) << "the counter's next key";
    EXPECT_EQ(form->page, 1);
}

TEST_P(FormOpenerTest, AMissingRecordWarnsWithoutTheStatementAndLogsIt)
{
    Grant(u"GARSON"_s, u"Stok Listesi"_s, {3});
    for (const bool mdi : {true, false}) {
        SCOPED_TRACE(mdi ? "main window" : "modal");
        MdiActive = mdi;
        mDialogs.Clear();
        QPointer<TFTestListe> form;
        // Row 99 does not exist. Right 3 is granted, so the refusal comes from the missing record
        // and not from the rights check.
        EXPECT_EQ(ShowForm(form, 1, {.filter = u"STOKID=99"_s}), kFormRefused);
        EXPECT_TRUE(form.isNull());
        EXPECT_TRUE(mDialogs.FormsShown().isEmpty());
        ASSERT_EQ(mDialogs.Messages().size(), 1);
        EXPECT_EQ(mDialogs.Messages()[0].kind, Dialogs::Kind::Warning);
        // The user sees the bare sentence; the log read below has the same sentence followed by
        // the statement in brackets.
        EXPECT_EQ(mDialogs.Messages()[0].text, u"Aradığınız kayıt bulunmadı !"_s);
        FlushDeletes();
        EXPECT_TRUE(Area()->Forms().isEmpty());
        EXPECT_EQ(Tabs()->count(), 0);
    }
    QFile log(ResolveSitePath(u"Errors/ErrorLog.Txt"_s));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(text.contains(u"Aradığınız kayıt bulunmadı ! (SELECT"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"STOKID=99"_s)) << text.toStdString();
}

TEST_P(FormOpenerTest, ANewInstanceIsModalWithoutATabAndReplacesTheOpenOne)
{
    Grant(u"GARSON"_s, u"Stok Listesi"_s, {1});
    QPointer<TFTestListe> open;
    ASSERT_EQ(ShowForm(open, 0), QDialog::Accepted);
    ASSERT_EQ(Tabs()->count(), 1);

    QPointer<TFTestListe> modal;
    bool wasModal = false;
    int tabsMeanwhile = -1;
    // The result 7 is neither Accepted nor Rejected, so getting it back shows that the dialog's
    // own result is passed through. The callback reads modal, which the opener must therefore fill
    // before it runs the form.
    mDialogs.QueueModalForm(u"TFTestListe"_s, 7, [&] {
        wasModal = modal && modal->modal && modal.data() != open.data();
        tabsMeanwhile = Tabs()->count();
    });
    EXPECT_EQ(ShowForm(modal, 0, {.newInstance = true, .filter = {}}), 7);
    EXPECT_TRUE(wasModal);
    // Counted while the modal form was running: the earlier page had lost its tab by then, not
    // only after the return.
    EXPECT_EQ(tabsMeanwhile, 0) << "the open instance gave way";
    EXPECT_TRUE(modal.isNull());
    FlushDeletes();
    EXPECT_TRUE(open.isNull());
    EXPECT_TRUE(Area()->Forms().isEmpty());
}

TEST_P(FormOpenerTest, ShowModalFormChecksByPageAndFreesTheForm)
{
    struct Case
    {
        const char* name;
        int page;
        QSet<int> rights;
        bool opens;
    };
    // Page 0 needs right 1 and another page needs right 3. Neither replaces the other: right 3
    // alone does not open page 0, and right 1 alone does not open page 2.
    const Case cases[] = {
        {"FirstPageRight1", 0, {1}, true},
        {"FirstPageRight3Only", 0, {3}, false},
        {"OtherPageRight3", 2, {3}, true},
        {"OtherPageRight1Only", 2, {1}, false},
    };
    QWidget sender;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Db().Exec(u"DELETE FROM USERD"_s);
        Grant(u"GARSON"_s, u"Test Kartı"_s, c.rights);
        mDialogs.Clear();
        QPointer<TFTestKart> form;
        int page = -1;
        QWidget* opener = nullptr;
        if (c.opens)
            mDialogs.QueueModalForm(u"TFTestKart"_s, 3, [&] {
                page = form->PC->currentIndex();
                // The sender is kept on the form and can be read there while it runs.
                opener = form->FCSRSender.data();
            });
        const int result = ShowModalForm(form, c.page, &sender);
        EXPECT_TRUE(form.isNull());
        if (c.opens) {
            EXPECT_EQ(result, 3);
            EXPECT_EQ(page, c.page);
            EXPECT_EQ(opener, &sender);
            EXPECT_TRUE(mDialogs.Texts().isEmpty());
        } else {
            EXPECT_EQ(result, kFormRefused);
            EXPECT_EQ(mDialogs.Texts(),
                      QStringList{u"GARSON Kodlu Grup veya Kullanıcının Test Kartı Formunu Açma Yetkisi Yok"_s});
        }
    }

    // The login needs no right; a plain dialog of the system needs right 1 like any other.
    Db().Exec(u"DELETE FROM USERD"_s);
    RightsCacheClear();
    mDialogs.Clear();
    // Only the login is scripted. The dialog after it must be refused before it comes to a modal
    // run, so FormsShown lists one name.
    mDialogs.QueueModalForm(u"TFTestGiris"_s, QDialog::Accepted);
    QPointer<TFTestGiris> login;
    EXPECT_EQ(ShowModalForm(login), QDialog::Accepted);
    QPointer<TFTestDialog> dialog;
    EXPECT_EQ(ShowModalForm(dialog), kFormRefused);
    EXPECT_EQ(mDialogs.FormsShown(), QStringList{u"TFTestGiris"_s});
}

TEST_P(FormOpenerTest, AModalFormRunsOverTheMainWindow)
{
    ShowingDialogs showing;
    // Takes over from the fixture's dialogs until the end of this test, so the form really runs
    // modally.
    DialogsScope scope(showing);
    RightsActive = false;
    QPointer<TFTestKart> form;
    QWidget* parent = nullptr;
    bool modal = false;
    WhenModalShown([&](QWidget* shown) {
        parent = shown->parentWidget();
        modal = shown->isModal() && shown->isWindow();
        // Ends the modal loop from inside; without it ShowModalForm would keep waiting. The code 5
        // must come back as the result.
        static_cast<QDialog*>(shown)->done(5);
    });
    EXPECT_EQ(ShowModalForm(form), 5);
    EXPECT_EQ(parent, mWindow.get());
    EXPECT_TRUE(modal);
    EXPECT_TRUE(form.isNull());
    EXPECT_EQ(showing.shown, QStringList{u"TFTestKart"_s});
}

TEST_P(FormOpenerTest, SelectModeReturns99AndTheKey)
{
    Grant(u"GARSON"_s, u"Stok Listesi"_s, {1});
    QPointer<TFTestListe> form;
    QString filter;
    bool selectMode = false;
    mDialogs.QueueModalForm(u"TFTestListe"_s, QDialog::Accepted, [&] {
        selectMode = form->selectMode && form->modal && form->page == 0;
        filter = form->Data.eFilter;
        // The scripted run does not call FormShow, so the callback opens the data itself before it
        // moves to the last row and picks it.
        form->Data.Open();
        form->Data.Last();
        form->Pick();
    });
    // A stale key from an earlier choice, planted to show that the opener does not hand it on: it
    // becomes 2 after a pick and empty after a closing without one.
    SelectedKey = u"eski"_s;
    // The script ends with Accepted, but because Selected() is true the caller gets kFormPicked
    // instead.
    EXPECT_EQ(ShowFormNonModal(form, u"GRUP='A'"_s), kFormPicked);
    EXPECT_EQ(SelectedKey, u"2"_s);
    EXPECT_TRUE(selectMode);
    EXPECT_EQ(filter, u"GRUP='A'"_s);
    EXPECT_TRUE(form.isNull());
    EXPECT_EQ(Tabs()->count(), 0) << "never in the main window";

    // Closed without a pick: the form's own result; an empty filter is " 1=1 ".
    mDialogs.QueueModalForm(u"TFTestListe"_s, QDialog::Rejected, [&] { filter = form->Data.eFilter; });
    SelectedKey = u"eski"_s;
    EXPECT_EQ(ShowFormNonModal(form, QString()), QDialog::Rejected);
    EXPECT_EQ(filter, u" 1=1 "_s);
    EXPECT_TRUE(SelectedKey.isEmpty());

    // Without right 1 nothing opens.
    Db().Exec(u"DELETE FROM USERD"_s);
    RightsCacheClear();
    mDialogs.Clear();
    EXPECT_EQ(ShowFormNonModal(form, QString()), kFormRefused);
    EXPECT_TRUE(mDialogs.FormsShown().isEmpty());
    EXPECT_EQ(mDialogs.Texts().size(), 1);
}

TEST_P(FormOpenerTest, TabsFollowTheirForms)
{
    RightsActive = false;
    QPointer<TFTestKart> kart;
    QPointer<TFTestHareket> hareket;
    ASSERT_EQ(ShowForm(kart, 0), QDialog::Accepted);
    ASSERT_EQ(ShowForm(hareket, 0), QDialog::Accepted);
    // The list form was opened second and stands first, so index 0 is hareket and index 1 is kart
    // for the steps below.
    EXPECT_EQ(TabTexts(), (QStringList{u"Cari Hareketler - Ana Depo Satış Fat"_s, u"Test Kartı"_s}))
        << "the newest first";
    EXPECT_EQ(Tabs()->tabToolTip(0), hareket->windowTitle());
    EXPECT_EQ(Tabs()->currentIndex(), 0);
    EXPECT_EQ(Area()->CurrentPage(), hareket.data());
    EXPECT_FALSE(kart->isEnabled()) << "a covered form takes no keys";

    // A tap on a tab brings its form.
    Q_EMIT Tabs()->tabBarClicked(1);
    EXPECT_EQ(Area()->CurrentPage(), kart.data());
    EXPECT_TRUE(kart->isEnabled());
    EXPECT_TRUE(kart->isVisible() && hareket->isVisible()) << "pages are raised, not hidden";

    SetFormTabCaption(u"Stok - Kart"_s, kart);
    EXPECT_EQ(Tabs()->tabText(1), u"Stok - Kart"_s);

    // A navigation command brings an open form by name.
    QAction nav;
    // The part after mnu_ is compared with the object names of open forms; FYOK below belongs to
    // none, so nothing is brought forward and the call returns false.
    nav.setObjectName(u"mnu_FTESTHAREKET"_s);
    EXPECT_TRUE(ShowNavForm(&nav));
    EXPECT_EQ(Area()->CurrentPage(), hareket.data());
    nav.setObjectName(u"mnu_FYOK"_s);
    EXPECT_FALSE(ShowNavForm(&nav));

    // The tab may be removed more than once; the form goes on its own.
    RemoveFormTab(hareket);
    RemoveFormTab(hareket);
    EXPECT_EQ(TabTexts(), QStringList{u"Stok - Kart"_s});
    delete hareket.data();
    // Taking the tab away does not close the form, so the same instance can be given a tab again
    // with the caption passed in.
    RemoveFormTab(kart);
    EXPECT_EQ(Tabs()->count(), 0);
    AddFormTab(u"Test Kartı"_s, kart);
    EXPECT_EQ(TabTexts(), QStringList{u"Test Kartı"_s});

    // The close button closes the form, and the form takes its tab away.
    Q_EMIT Tabs()->tabCloseRequested(0);
    FlushDeletes();
    EXPECT_TRUE(kart.isNull());
    EXPECT_EQ(Tabs()->count(), 0);
    EXPECT_FALSE(Tabs()->parentWidget()->isVisible()) << "no bar without forms";
    EXPECT_EQ(Area()->CurrentPage(), Area()->Home());
}

TEST_P(FormOpenerTest, DialogsInTheMainWindowCloseWithTheirButtons)
{
    // Right 3 alone is enough for this dialog in mode 0, whereas the list form in the same mode
    // needs right 1.
    Grant(u"GARSON"_s, u"Test Dialog"_s, {3});
    QPointer<TFTestDialog> dialog;
    ASSERT_EQ(ShowForm(dialog, 0, {.filter = u"X=1"_s}), QDialog::Accepted);
    ASSERT_TRUE(dialog);
    EXPECT_FALSE(dialog->Modal);
    // This form has no list interface, so the filter reaches it through its own field.
    EXPECT_EQ(dialog->FCSRFilitre, u"X=1"_s);
    EXPECT_FALSE(dialog->isWindow()) << "a page of the main window";
    dialog->BtnVazgec->click();
    // The tab is gone as soon as the click returns; the object itself goes only with the pending
    // deletes.
    EXPECT_EQ(Tabs()->count(), 0);
    FlushDeletes();
    EXPECT_TRUE(dialog.isNull());

    QPointer<TFTestDialog> other;
    ASSERT_EQ(ShowForm(other, 0), QDialog::Accepted);
    CloseAllNonModalForms();
    FlushDeletes();
    EXPECT_TRUE(other.isNull());
    EXPECT_TRUE(Area()->Forms().isEmpty());
}

TEST_P(FormOpenerTest, AFormThatOnlyHidesKeepsItsTab)
{
    RightsActive = false;
    QPointer<TFTestSakla> form;
    ASSERT_EQ(ShowForm(form, 0), QDialog::Accepted);
    QPointer<TFTestKart> kart;
    ASSERT_EQ(ShowForm(kart, 0), QDialog::Accepted);
    Q_EMIT Tabs()->tabBarClicked(1);
    ASSERT_EQ(Area()->CurrentPage(), form.data());
    EXPECT_EQ(form->shows, 1) << "switching tabs does not show a form anew";

    // The form answers Hide, so a request to close leaves both the instance and its tab at index
    // 1.
    Q_EMIT Tabs()->tabCloseRequested(1);
    FlushDeletes();
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->isHidden());
    EXPECT_EQ(Tabs()->count(), 2) << "the tab stays until the form removes it";
    // The other form is still open underneath, but hiding the current page leads to the home page
    // and not to that form.
    EXPECT_EQ(Area()->CurrentPage(), Area()->Home()) << "not the covered form underneath";
    EXPECT_TRUE(Area()->Home()->isEnabled());

    // Its tab, or opening it again, shows it once more.
    Q_EMIT Tabs()->tabBarClicked(1);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->shows, 2);
    QPointer<TFTestSakla> again;
    // Opened again while already visible, the same instance is returned.
    ShowForm(again, 0);
    EXPECT_EQ(again.data(), form.data());

    // At a change of user every form goes, except one that refuses to close.
    form->onClose = TFormML::CloseAction::None;
    CloseAllNonModalForms();
    FlushDeletes();
    EXPECT_TRUE(kart.isNull());
    ASSERT_TRUE(form);
    EXPECT_EQ(TabTexts(), QStringList{u"Saklanan Form"_s});
    // For an ordinary close, Hide keeps the instance; when all forms are closed it does not, and
    // the form is destroyed with its tab.
    form->onClose = TFormML::CloseAction::Hide;
    CloseAllNonModalForms();
    FlushDeletes();
    EXPECT_TRUE(form.isNull());
    EXPECT_EQ(Tabs()->count(), 0);
}

TEST_P(FormOpenerTest, WithoutTheMultiWindowSettingEveryFormIsModal)
{
    RightsActive = false;
    MdiActive = false;
    // Each modal opening uses up one queued script, so a second one is queued further down for the
    // second call.
    mDialogs.QueueModalForm(u"TFTestKart"_s, QDialog::Accepted);
    QPointer<TFTestKart> form;
    EXPECT_EQ(ShowForm(form, 0), QDialog::Accepted);
    EXPECT_TRUE(form.isNull());
    EXPECT_EQ(Tabs()->count(), 0);

    // Nor is there a main window to hold a form without one.
    MdiActive = true;
    // Multi-window mode alone is not enough: without a main window the form falls back to a modal
    // run.
    SetFormMainWindow(nullptr);
    mDialogs.QueueModalForm(u"TFTestKart"_s, QDialog::Accepted);
    EXPECT_EQ(ShowForm(form, 0), QDialog::Accepted);
    EXPECT_EQ(mDialogs.FormsShown(), (QStringList{u"TFTestKart"_s, u"TFTestKart"_s}));
}

// Without a main window, a form asked for in a window of its own is shown beside its sender,
// not modally, and found again while it is open, hidden or not; refused, it is not shown.
TEST_P(FormOpenerTest, AFormInAWindowOfItsOwnOpensBesideItsSenderOnce)
{
    SetFormMainWindow(nullptr);
    // Declared before the forms because it becomes their parent, and a parent deletes its
    // children.
    QWidget screen;
    screen.show();
    FormOpenOptions options;
    options.sender = &screen;
    options.ownWindow = true;

    QPointer<TFTestListe> refused;
    // Rights are still active and nothing was granted, so an own window goes through the same
    // check as other openings.
    EXPECT_EQ(ShowForm(refused, 0, options), kFormRefused);
    EXPECT_TRUE(refused.isNull());

    RightsActive = false;
    QPointer<TFTestSakla> form;
    EXPECT_EQ(ShowForm(form, 0, options), QDialog::Accepted);
    ASSERT_FALSE(form.isNull());
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(form->isModal());
    EXPECT_TRUE(form->isWindow());
    EXPECT_EQ(form->parentWidget(), &screen);
    EXPECT_TRUE(mDialogs.FormsShown().isEmpty());
    EXPECT_EQ(form->shows, 1);

    // The form answers Hide here, so closing keeps the instance and the next call finds it and
    // shows it a second time.
    form->close();
    EXPECT_FALSE(form->isVisible());
    QPointer<TFTestSakla> again;
    EXPECT_EQ(ShowForm(again, 0, options), QDialog::Accepted);
    EXPECT_EQ(again.data(), form.data());
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->shows, 2);

    // A new instance is still a modal one.
    options.newInstance = true;
    mDialogs.QueueModalForm(u"TFTestSakla"_s, QDialog::Rejected);
    QPointer<TFTestSakla> modal;
    EXPECT_EQ(ShowForm(modal, 0, options), QDialog::Rejected);
    EXPECT_EQ(mDialogs.FormsShown(), QStringList{u"TFTestSakla"_s});
}

TEST_P(FormOpenerTest, TheBranchConditionComesFromTheBranchId)
{
    RightsActive = false;
    QPointer<TFTestKart> form;
    // An id of 5 gives a condition that also lets through rows without a branch, whether NULL or
    // 0; an empty id below gives one that is true for each row.
    UserBranchId = u"5"_s;
    ShowForm(form, 0);
    EXPECT_EQ(BranchFilterSql, u" (SUBEID=5 OR SUBEID IS NULL OR SUBEID=0) "_s);
    // Removes the open form so that the second call opens a new one under the changed branch id.
    delete form.data();
    UserBranchId.clear();
    ShowForm(form, 0);
    EXPECT_EQ(BranchFilterSql, u" 1=1 "_s);
}

TEST_P(FormOpenerTest, ShortcutsComeFromTheSettings)
{
    // The middle of the setting's name is the button's text, here Kaydet, so a control with
    // another text reads another setting.
    ASSERT_TRUE(WriteConfig(u"Sistem"_s, u"Standart Form Kaydet Kısayolu"_s, u"Ctrl+F2"_s));
    QPushButton kaydet(u"Kaydet"_s);
    kaydet.setToolTip(u"Kaydeder"_s);
    ApplyShortcutFromConfig(&kaydet);
    EXPECT_EQ(kaydet.shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F2));
    EXPECT_EQ(kaydet.toolTip(), u"Kaydeder (Ctrl+F2)"_s);

    QPushButton sil(u"Sil"_s);
    sil.setToolTip(u"Siler"_s);
    ApplyShortcutFromConfig(&sil);
    EXPECT_TRUE(sil.shortcut().isEmpty());
    EXPECT_EQ(sil.toolTip(), u"Siler"_s);
    // The default x would come back if the entry did not exist; the empty answer shows that
    // applying the shortcut has created it.
    EXPECT_EQ(ReadConfigRaw(u"Sistem"_s, u"Standart Form Sil Kısayolu"_s, u"x"_s), QString())
        << "the setting is created empty";

    // A text that names no key gives no shortcut, and the same action accepts a proper one later.
    ASSERT_TRUE(WriteConfig(u"Sistem"_s, u"Standart Form Yazdır Kısayolu"_s, u"Bozuk+Tuş"_s));
    QAction yazdir(u"Yazdır"_s);
    ApplyShortcutFromConfig(&yazdir);
    EXPECT_TRUE(yazdir.shortcut().isEmpty());

    ASSERT_TRUE(WriteConfig(u"Sistem"_s, u"Standart Form Yazdır Kısayolu"_s, u"F9"_s));
    ApplyShortcutFromConfig(&yazdir);
    EXPECT_EQ(yazdir.shortcut(), QKeySequence(Qt::Key_F9));
    // No tool tip was set on this action, so only the added ending is checked.
    EXPECT_TRUE(yazdir.toolTip().endsWith(u" (F9)"_s));
}

TEST_P(FormOpenerTest, FormsOtherThanListsRecordTheirCaptionOnceInSaveMode)
{
    // Start-up reads the mode ("Sistem" / "Form Adı Kaydet Modu").
    FormNameSaveMode = true;
    RightsActive = false;
    MdiActive = true;
    QPointer<TFTestKart> kart;
    ShowForm(kart, 0);
    // Deleting and reopening the form passes the recording step twice, and the caption must still
    // appear only once.
    delete kart.data();
    ShowForm(kart, 0);
    QPointer<TFTestListe> list;
    ShowForm(list, 0);
    SaveFormCaption(u"Elle Eklenen"_s);
    QFile file(ResolveSitePath(u"Users.Cfg"_s));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Compares the whole file, so a repeated caption, a line for the list form or a different
    // order would each fail.
    EXPECT_EQ(QString::fromUtf8(file.readAll()), u"Test Kartı\nElle Eklenen\n"_s);
}

// Instantiates the parameterized tests above for both backends; the SQL in the fixture and tests
// therefore has to work on each.
KAVIX_BOTH_BACKENDS(FormOpenerTest);

} // namespace

#include "formopener_test.moc"

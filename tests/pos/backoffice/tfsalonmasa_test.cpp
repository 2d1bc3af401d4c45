/*
 * Drives the window that maintains halls, tables, waiter groups, their rights and waiters, and
 * checks what reaches the grids, the database and the audit log. The fixture prepares one hall,
 * one group and two waiters, then empties the log so that the tests can count audit rows from
 * zero. Some tests write through datasets and navigators, others tap and type as a user would, and
 * both end by comparing the screen with the tables. The lists depend on each other: tables go to
 * the current hall and rights to the current group, so a row is chosen before anything is done
 * under it. Modal dialogs are handled by a callback set before the click that opens them, since
 * that click does not return until the dialog is closed.
 */
#include "appglobals.h"
#include "backofficefixture.h"
#include "gridtyping.h"
#include "laidoutroutines.h"
#include "operationrights.h"
#include "posdataset.h"
#include "possession.h"
#include "rights.h"
#include "showingdialogs.h"
#include "shownformfixture.h"
#include "tdatasetmodel.h"
#include "tdbgrid.h"
#include "tdblookupcombobox.h"
#include "tdbnavigator.h"
#include "tffilitre.h"
#include "tfgarsonsifre.h"
#include "tfield.h"
#include "tfsalonmasa.h"
#include "waitergroupdesignright.h"
#include "waiterpasswords.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The halls-and-waiters window shown offscreen on the back-office database, with the hall
// "01", the group "Servis" and the waiters "01" Ali (PIN 1111) and "02" Veli (none).
class TFSalonMasaTest : public ShownFormTest<TFSalonMasa, BackOfficeTest>
{
protected:
    void SetUp() override
    {
        ShownFormTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Hall(u"01"_s, u"Restoran"_s);
        mServis = WaiterGroup(u"Servis"_s);
        Main().Exec(
            u"INSERT INTO GARSON (GKODU, GADI, GGRUPID) VALUES ('01', 'Ali', ?), ('02', 'Veli', NULL)"_s,
            {mServis});
        // The database assigns the ids, so they are read back by code instead of being assumed.
        mAli = Count(u"SELECT ID FROM GARSON WHERE GKODU = '01'"_s);
        mVeli = Count(u"SELECT ID FROM GARSON WHERE GKODU = '02'"_s);
        // Stored through the same routine the program uses, so the column holds a hash and not the
        // digits.
        ASSERT_TRUE(SetWaiterPassword(Main(), mAli, u"1111"_s));
        // Comes last, so the audit rows a test counts are its own, whatever the inserts above have
        // logged.
        Main().Exec(u"DELETE FROM LOG"_s);
    }

    TDBGrid* Grid(const QString& name) { return Control<TDBGrid>(name); }
    TDBNavigator* Navigator(const QString& name) { return Control<TDBNavigator>(name); }

    // The text the grid shows for `field` on its row `row`.
    QString Cell(TDBGrid* grid, int row, const QString& field)
    {
        return grid->model()->index(row, grid->ColumnOfField(field)).data(Qt::DisplayRole).toString();
    }
    // Finds the first row whose shown text equals `text`, or -1. Tests search by content because a
    // list may be sorted again after a post. Passing -1 on gives an invalid index, so check the
    // result where a missing row is possible.
    int RowOf(TDBGrid* grid, const QString& field, const QString& text)
    {
        for (int row = 0; row < grid->model()->rowCount(); ++row) {
            if (Cell(grid, row, field) == text)
                return row;
        }
        return -1;
    }
    // Sets a cell as the user's edit does: the row is posted at once.
    bool Edit(TDBGrid* grid, int row, const QString& field, const QVariant& value, int role = Qt::EditRole)
    {
        // The model's answer is passed on: false is how a refused value, such as a table number
        // starting with Z, becomes visible to the test.
        return grid->model()->setData(grid->model()->index(row, grid->ColumnOfField(field)), value, role);
    }
    void Select(TDBGrid* grid, int row, const QString& field)
    {
        // Making a cell current also moves the dataset to that row, and buttons such as delete or
        // "Şifre Tanımla" work on the dataset's row.
        grid->setCurrentIndex(grid->model()->index(row, grid->ColumnOfField(field)));
    }
    // The window shown on "Garson ve Yetkileri" with the group `group` chosen and "Tüm
    // Yetkileri Aktar" pressed: the tick box of its right `right` in "dbgYetki"; invalid when
    // the right is not listed.
    QModelIndex GroupRightBox(const QString& group, const QString& right)
    {
        // The order counts. The second page is opened first, then the group is chosen, and only
        // then is the button pressed, because it fills in the rights of the group that is current
        // at that moment.
        Show();
        Control<QTabWidget>(u"PC"_s)->setCurrentIndex(1);
        TDBGrid* groups = Grid(u"dbgGrup"_s);
        Select(groups, RowOf(groups, u"GRUPADI"_s, group), u"GRUPADI"_s);
        Control<QPushButton>(u"SpeedButton1"_s)->click();
        TDBGrid* rights = Grid(u"dbgYetki"_s);
        const int row = RowOf(rights, u"ISLEMADI"_s, right);
        // An invalid index instead of an assertion, since a helper that returns a value cannot use
        // ASSERT; callers test isValid() themselves.
        return row < 0 ? QModelIndex() : rights->model()->index(row, rights->ColumnOfField(u"YETKIVAR"_s));
    }

    int mServis = 0;
    int mAli = 0;
    int mVeli = 0;
};

TEST_P(TFSalonMasaTest, TwoPagesWithFiveListsAndTheirNavigators)
{
    TFSalonMasa* form = Show();
    EXPECT_EQ(form->windowTitle(), u"Salon Masa ve Garson Tanımları"_s);
    auto* pages = Control<QTabWidget>(u"PC"_s);
    ASSERT_EQ(pages->count(), 2);
    EXPECT_EQ(pages->tabText(0), u"Salon ve Masa"_s);
    EXPECT_EQ(pages->tabText(1), u"Garson ve Yetkileri"_s);
    // Each list has a grid and a navigator that share a suffix, so "Salon" stands for dbgSalon and
    // navSalon. Other tests build the names the same way.
    for (const QString& name : {u"Salon"_s, u"Masa"_s, u"Grup"_s, u"Yetki"_s, u"Garson"_s}) {
        EXPECT_NE(Grid(u"dbg"_s + name), nullptr);
        EXPECT_NE(Navigator(u"nav"_s + name), nullptr);
    }
    EXPECT_EQ(Control<QPushButton>(u"SpeedButton1"_s)->text(), u"Tüm Yetkileri Aktar"_s);
    EXPECT_EQ(Control<QPushButton>(u"btnSifre"_s)->text(), u"Şifre Tanımla"_s);
    EXPECT_EQ(Control<QPushButton>(u"btnKapat"_s)->text(), u"Kapat"_s);
    TDBGrid* waiters = Grid(u"dbgGarson"_s);
    const int ali = RowOf(waiters, u"GKODU"_s, u"01"_s);
    ASSERT_GE(ali, 0);
    EXPECT_EQ(Cell(waiters, ali, u"GRUPADI"_s), u"Servis"_s);
    // The column tells whether a PIN exists and not what it is: Ali gets the mask, Veli an empty
    // cell.
    EXPECT_EQ(Cell(waiters, ali, u"SIFREVAR"_s), u"****"_s);
    EXPECT_EQ(Cell(waiters, RowOf(waiters, u"GKODU"_s, u"02"_s), u"SIFREVAR"_s), QString());
    EXPECT_EQ(waiters->model()->headerData(waiters->ColumnOfField(u"SIFREVAR"_s), Qt::Horizontal).toString(),
              u"Şifre"_s);
    EXPECT_EQ(Grid(u"dbgYetki"_s)->model()->headerData(0, Qt::Horizontal).toString(), u"İşlem Açıklaması"_s);

    // Opened at once: halls, tables, waiters and rights (and the groups).
    for (TPosDataSet* set :
         {form->tMaster.get(), form->tMasa.get(), form->tGrup.get(), form->tYetki.get(), form->tGarson.get()})
        EXPECT_TRUE(set->Active()) << set->Name.toStdString();
    // A page switch closes the datasets of the page left and opens those of the page entered, two
    // for halls and tables and three for the waiters' side. Right after opening, all five are
    // active, so the difference shows only from the first switch on.
    pages->setCurrentIndex(1);
    EXPECT_FALSE(form->tMaster->Active());
    EXPECT_FALSE(form->tMasa->Active());
    EXPECT_TRUE(form->tGarson->Active());
    EXPECT_TRUE(form->tYetki->Active());
    EXPECT_TRUE(form->tGrup->Active());
    pages->setCurrentIndex(0);
    EXPECT_TRUE(form->tMaster->Active());
    EXPECT_TRUE(form->tMasa->Active());
    EXPECT_FALSE(form->tGarson->Active());
    EXPECT_FALSE(form->tYetki->Active());
    EXPECT_FALSE(form->tGrup->Active());

    Control<QPushButton>(u"btnKapat"_s)->click();
    EXPECT_FALSE(StillShown());
}

TEST_P(TFSalonMasaTest, AHallAndItsTablesAreEnteredThroughTheNavigators)
{
    TFSalonMasa* form = Show();
    // Asserted, because the field assignments below need a dataset that is in insert state.
    ASSERT_TRUE(Navigator(u"navSalon"_s)->BtnClick(TDBNavigator::nbInsert));
    form->tMaster->FieldByName(u"KODU"_s).SetAsString(u"05"_s);
    form->tMaster->FieldByName(u"ADI"_s).SetAsString(u"Teras"_s);
    ASSERT_TRUE(Navigator(u"navSalon"_s)->BtnClick(TDBNavigator::nbPost));
    TDBGrid* halls = Grid(u"dbgSalon"_s);
    const int teras = RowOf(halls, u"KODU"_s, u"05"_s);
    ASSERT_GE(teras, 0);
    // Only code and name were entered. The type "B", the ticked YI and the operation type 1 are
    // defaults of a new hall.
    EXPECT_EQ(Cell(halls, teras, u"TUR"_s), u"B"_s);
    EXPECT_EQ(halls->model()->index(teras, halls->ColumnOfField(u"YI"_s)).data(Qt::CheckStateRole).toInt(),
              int(Qt::Checked));
    EXPECT_EQ(Scalar(u"SELECT ISLEMTURU FROM DEPART WHERE KODU = '05'"_s).toInt(), 1);

    // The hall is not set for the tables. They take "05" from the hall that is current after its
    // post, which the count on DEPART confirms.
    for (const QString& no : {u"1"_s, u"2"_s}) {
        ASSERT_TRUE(Navigator(u"navMasa"_s)->BtnClick(TDBNavigator::nbInsert));
        form->tMasa->FieldByName(u"MASANO"_s).SetAsString(no);
        ASSERT_TRUE(Navigator(u"navMasa"_s)->BtnClick(TDBNavigator::nbPost));
    }
    TDBGrid* tables = Grid(u"dbgMasa"_s);
    ASSERT_EQ(tables->model()->rowCount(), 2);
    // Also a default: a new table gets 4 in KISIS although nothing was entered there.
    EXPECT_EQ(Cell(tables, 0, u"KISIS"_s), u"4"_s);
    EXPECT_EQ(Cell(tables, 1, u"KISIS"_s), u"4"_s);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM MASALAR WHERE DEPART = '05'"_s), 2);

    // A "Z" table number is refused where it is typed.
    const int first = RowOf(tables, u"MASANO"_s, u"1"_s);
    ASSERT_GE(first, 0);
    EXPECT_FALSE(Edit(tables, first, u"MASANO"_s, u"Z1"_s));
    EXPECT_EQ(Dialogs().Errors().last(), u"Masa numarası Z ile başlayamaz."_s);
    // The refused value must not linger in the cell; the old number is back.
    EXPECT_EQ(Cell(tables, first, u"MASANO"_s), u"1"_s);
}

// A hall renamed in the grid keeps its hidden operation type as it was, NULL included.
TEST_P(TFSalonMasaTest, ARenamedHallKeepsItsOperationType)
{
    // The cases avoid 1, the default of a new hall. If a rename applied that default again, hall
    // "07" would go from NULL to 1 and "09" from 2 to 1, and both would be caught.
    const struct
    {
        QString code;
        QVariant islemTuru;
    } cases[] = {{u"07"_s, QVariant()}, {u"08"_s, 0}, {u"09"_s, 2}};
    for (const auto& c : cases)
        Hall(c.code, u"Bar"_s, c.islemTuru);
    Show();
    TDBGrid* halls = Grid(u"dbgSalon"_s);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code.toStdString());
        // Searched again in each round, because the rename before may have moved the rows.
        const int row = RowOf(halls, u"KODU"_s, c.code);
        ASSERT_GE(row, 0);
        Select(halls, row, u"ADI"_s);
        EXPECT_TRUE(Edit(halls, row, u"ADI"_s, u"Bar "_s + c.code));
        EXPECT_EQ(Scalar(u"SELECT ADI FROM DEPART WHERE KODU = ?"_s, {c.code}).toString(), u"Bar "_s + c.code);
        const QVariant stored = Scalar(u"SELECT ISLEMTURU FROM DEPART WHERE KODU = ?"_s, {c.code});
        // NULL is compared separately, since toInt() of a NULL is 0 and hall "07" would then look
        // the same as "08".
        EXPECT_EQ(stored.isNull(), c.islemTuru.isNull());
        if (!c.islemTuru.isNull()) {
            EXPECT_EQ(stored.toInt(), c.islemTuru.toInt());
        }
    }
}

TEST_P(TFSalonMasaTest, AHallWithAnOpenBillIsNotDeleted)
{
    Hall(u"02"_s, u"Bar"_s);
    OpenBill(u"02"_s, u"7"_s);
    TFSalonMasa* form = Show();
    TDBGrid* halls = Grid(u"dbgSalon"_s);
    Select(halls, RowOf(halls, u"KODU"_s, u"02"_s), u"KODU"_s);
    // The delete below works on the dataset's current record, so make sure the selection in the
    // grid really moved it to hall "02".
    ASSERT_EQ(form->tMaster->FieldByName(u"KODU"_s).AsString(), u"02"_s);
    // The question is answered with yes beforehand, so a hall that stays was kept because of its
    // bill and not because of a "no".
    Dialogs().QueueConfirm(true);
    EXPECT_FALSE(Navigator(u"navSalon"_s)->BtnClick(TDBNavigator::nbDelete));
    EXPECT_EQ(Dialogs().Errors().last(), u"02 Kodlu Salonda Adisyon Var; Salonu Silemezsiniz"_s);
    EXPECT_GE(RowOf(halls, u"KODU"_s, u"02"_s), 0);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM DEPART WHERE KODU = '02'"_s), 1);
}

TEST_P(TFSalonMasaTest, AllRightsThenAGrantAuditedAndChecked)
{
    TFSalonMasa* form = Show();
    Control<QTabWidget>(u"PC"_s)->setCurrentIndex(1);
    TDBGrid* groups = Grid(u"dbgGrup"_s);
    Select(groups, RowOf(groups, u"GRUPADI"_s, u"Servis"_s), u"GRUPADI"_s);
    // Gives the group one row for each known operation. The rows arrive without the tick: being
    // listed is not yet being granted.
    Control<QPushButton>(u"SpeedButton1"_s)->click();
    TDBGrid* rights = Grid(u"dbgYetki"_s);
    EXPECT_EQ(rights->model()->rowCount(), int(KnownOperationNames().size()));
    const int cek = RowOf(rights, u"ISLEMADI"_s, u"CEK KAPAT"_s);
    ASSERT_GE(cek, 0);
    const QModelIndex box = rights->model()->index(cek, rights->ColumnOfField(u"YETKIVAR"_s));
    EXPECT_EQ(box.data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    EXPECT_TRUE(rights->model()->setData(box, int(Qt::Checked), Qt::CheckStateRole));
    // Asked of the database, so the tick is known to be stored and not merely drawn.
    EXPECT_TRUE(GroupHasRight(Main(), mServis, u"CEK KAPAT"_s));
    const QList<BackOfficeAuditRow> audit = AuditRows(u"GARSONGRUPYETKI"_s);
    // One row for the bulk transfer and one for the tick. The second carries the group id as its
    // key and the change as text, from 0 to 1.
    ASSERT_EQ(audit.size(), 2);
    EXPECT_EQ(audit[0].action, u"YETKIAKTAR"_s);
    EXPECT_EQ(audit[1],
              (BackOfficeAuditRow{u"YETKIDEGISTIR"_s, QString::number(mServis), u"Servis: CEK KAPAT 0→1"_s}));
    // Pressed again: nothing more.
    Control<QPushButton>(u"SpeedButton1"_s)->click();
    // Counted in the model and in the dataset: a second transfer that added its rows again would
    // double both.
    EXPECT_EQ(rights->model()->rowCount(), int(KnownOperationNames().size()));
    EXPECT_EQ(form->tYetki->RecordCount(), int(KnownOperationNames().size()));

    // Veli joins the group through the group column's lookup.
    TDBGrid* waiters = Grid(u"dbgGarson"_s);
    // The column shows the group's name but takes its id, as a lookup does: writing mServis makes
    // the cell read "Servis".
    EXPECT_TRUE(Edit(waiters, RowOf(waiters, u"GKODU"_s, u"02"_s), u"GRUPADI"_s, mServis));
    EXPECT_EQ(Count(u"SELECT GGRUPID FROM GARSON WHERE ID = ?"_s, {mVeli}), mServis);
    EXPECT_EQ(Cell(waiters, RowOf(waiters, u"GKODU"_s, u"02"_s), u"GRUPADI"_s), u"Servis"_s);
}

TEST_P(TFSalonMasaTest, ANewGroupIsSavedBeforeItGetsAllRights)
{
    TFSalonMasa* form = Show();
    Control<QTabWidget>(u"PC"_s)->setCurrentIndex(1);
    ASSERT_TRUE(Navigator(u"navGrup"_s)->BtnClick(TDBNavigator::nbInsert));
    form->tGrup->FieldByName(u"GRUPADI"_s).SetAsString(u"Mutfak"_s);
    // The new group is still unsaved when the button is pressed. Its rights need a group id, so
    // the press has to post the group first.
    Control<QPushButton>(u"SpeedButton1"_s)->click();
    const int mutfak = Count(u"SELECT GGRUPID FROM GARSONGRUP WHERE GRUPADI = 'Mutfak'"_s);
    ASSERT_GT(mutfak, 0);
    // The dataset must have picked up the id the database gave, otherwise rights entered next
    // would lack their group.
    EXPECT_EQ(form->tGrup->FieldByName(u"GGRUPID"_s).AsInteger(), mutfak);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM GARSONGRUPYETKI WHERE GGRUPID = ?"_s, {mutfak}),
              int(KnownOperationNames().size()));
    EXPECT_EQ(Grid(u"dbgYetki"_s)->model()->rowCount(), int(KnownOperationNames().size()));
    const QList<BackOfficeAuditRow> audit = AuditRows();
    // The order of the audit rows repeats the order of the work: first the group, then its rights.
    ASSERT_EQ(audit.size(), 2);
    EXPECT_EQ(audit[0], (BackOfficeAuditRow{u"GRUPEKLE"_s, QString::number(mutfak), u"Mutfak"_s}));
    EXPECT_EQ(audit[1].action, u"YETKIAKTAR"_s);
}

// A new site's manager gets the design right the report designer asks for (HasFormDesignRight)
// from his waiter group's "FORM TASARIMI", ticked here; no USER row of level 9 is needed.
TEST_P(TFSalonMasaTest, TheDesignRightIsGrantedToTheManagersGroupHere)
{
    // Declared before the guard below. Locals are destroyed in reverse order, so the guard resets
    // the global pointer while this object still exists.
    WaiterGroupDesignRight staffRight;
    SetStaffDesignRight(&staffRight);
    const int keptLevel = UserLevel;
    // A guard and not plain lines at the end, because a failing ASSERT returns early and the
    // globals would leak into later tests.
    const auto restore = qScopeGuard([keptLevel] {
        SetStaffDesignRight(nullptr);
        UserLevel = keptLevel;
        Pos.CurrentWaiterGroupId = 0;
    });
    // Ali of "Servis" is logged in at the sales screen, as the waiter login leaves it.
    Fsdm().User = u"01"_s;
    Pos.CurrentWaiterGroupId = mServis;
    // A low level on purpose, so that a design right found later can be put down to the group.
    UserLevel = 1;
    EXPECT_FALSE(HasFormDesignRight(u"01"_s));

    const QModelIndex box = GroupRightBox(u"Servis"_s, kRightFormTasarimi.toString());
    ASSERT_TRUE(box.isValid());
    EXPECT_EQ(box.data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    // The right is now listed for the group but not ticked, and that alone must not grant
    // anything.
    EXPECT_FALSE(HasFormDesignRight(u"01"_s));
    EXPECT_TRUE(Grid(u"dbgYetki"_s)->model()->setData(box, int(Qt::Checked), Qt::CheckStateRole));

    // Each refused case changes one thing against the accepted one: first the user code, then the
    // group, where 0 stands for no group.
    const struct
    {
        const char* name;
        QString user;
        int group;
        bool held;
    } cases[] = {
        {"the logged-in waiter of the group", u"01"_s, mServis, true},
        {"another code than the logged-in one", u"02"_s, mServis, false},
        {"a waiter without a group", u"01"_s, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Pos.CurrentWaiterGroupId = c.group;
        EXPECT_EQ(HasFormDesignRight(c.user), c.held);
    }
    // A USERD row of the user still decides before the group's right.
    Pos.CurrentWaiterGroupId = mServis;
    // The zero in YENILE denies the form to this user. The group's tick is still set, so the false
    // below shows which of the two is asked first.
    Main().Exec(u"INSERT INTO USERD (KODU, FORM, YENILE) VALUES ('01', 'FORM TASARIMI', 0)"_s);
    EXPECT_FALSE(HasFormDesignRight(u"01"_s));
}

// The same tick gives the report design right the query dialog's design page and its "Yeni
// Rapor Formatı" ask for, unless a rights row of the group says otherwise.
TEST_P(TFSalonMasaTest, TheReportDesignRightComesWithTheGroupsDesignRight)
{
    WaiterGroupDesignRight staffRight;
    SetStaffDesignRight(&staffRight);
    const int keptLevel = UserLevel;
    const bool keptActive = RightsActive;
    const auto restore = qScopeGuard([keptLevel, keptActive] {
        SetStaffDesignRight(nullptr);
        UserLevel = keptLevel;
        RightsActive = keptActive;
        Pos.CurrentWaiterGroupId = 0;
        RightsCacheClear();
    });
    // Ali of "Servis" is logged in at the sales screen, as the waiter login leaves him.
    Fsdm().User = u"01"_s;
    // The group's code is built from its id, so an id of 5 gives "GRS5". The rights row inserted
    // at the end uses it as KODU and so applies to the group and not to Ali alone.
    Fsdm().UserG = u"GRS%1"_s.arg(mServis);
    Pos.CurrentWaiterGroupId = mServis;
    UserLevel = 1;
    RightsActive = true;
    RightsCacheClear();
    // Builds a fresh dialog on each call and tries to switch to its second page. Without the right
    // the dialog does not stay there, so the page that is current afterwards is the answer.
    const auto designPageOpens = [] {
        TFFilitre dialog;
        auto* pages = dialog.findChild<QTabWidget*>(u"PC"_s);
        pages->setCurrentIndex(1);
        return pages->currentIndex() == 1;
    };
    ShowingDialogs shown;
    // Dialogs go to `shown` while this object lives, here until the end of the test.
    DialogsScope scope(shown);
    EXPECT_FALSE(HasReportDesignRight());
    EXPECT_FALSE(designPageOpens());

    const QModelIndex box = GroupRightBox(u"Servis"_s, kRightFormTasarimi.toString());
    ASSERT_TRUE(box.isValid());
    EXPECT_TRUE(Grid(u"dbgYetki"_s)->model()->setData(box, int(Qt::Checked), Qt::CheckStateRole));
    // The tick is stored in the database, but an earlier refusal may still be cached, so the cache
    // is cleared before asking again. The same holds after the insert into USERD below.
    RightsCacheClear();
    EXPECT_TRUE(HasReportDesignRight());
    EXPECT_TRUE(designPageOpens());

    // A rights row of the group for the report design decides before the tick.
    Main().Exec(u"INSERT INTO USERD (KODU, FORM, YENILE) VALUES (?, ?, 0)"_s,
                {Fsdm().UserG, RightsFormKey(QString::fromUtf16(kReportDesignRight))});
    RightsCacheClear();
    EXPECT_FALSE(HasReportDesignRight());
}

// Covers the whole way of a PIN: the dialog is tied to the chosen waiter, a PIN in use is refused,
// the next one is stored as a hash and audited, and the list shows nothing but the mask.
// Afterwards the dialog is opened in two more ways and cancelled.
TEST_P(TFSalonMasaTest, SifreTanimlaSetsTheWaitersPinMaskedAndRefusesAnotherWaitersPin)
{
    TFSalonMasa* form = Show();
    Control<QTabWidget>(u"PC"_s)->setCurrentIndex(1);
    TDBGrid* waiters = Grid(u"dbgGarson"_s);
    Select(waiters, RowOf(waiters, u"GKODU"_s, u"02"_s), u"GADI"_s);

    ShowingDialogs shown;
    DialogsScope scope(shown);
    // The callback notes its findings in these variables and they are checked after the click has
    // returned, when the dialog is gone.
    QStringList refusals;
    bool fixed = false;
    bool masked = false;
    // Runs while the dialog is open, which is why it can find it as the active modal widget. It
    // has to end with the dialog closed, or the click that opened it would not return.
    shown.act = [&] {
        auto* pins = qobject_cast<TFGarsonSifre*>(QApplication::activeModalWidget());
        ASSERT_NE(pins, nullptr);
        auto* waiter = pins->findChild<TDBLookupComboBox*>(u"DBGarson"_s);
        // The box is preset to Veli and disabled, so the PIN cannot be given to somebody else by
        // mistake.
        fixed =
            !waiter->isEnabled() && waiter->KeyValue().toInt() == mVeli && waiter->currentText() == u"Veli"_s;
        auto* pin = pins->findChild<QLineEdit*>(u"ESifre"_s);
        auto* again = pins->findChild<QLineEdit*>(u"ESifre2"_s);
        masked = pin->echoMode() == QLineEdit::Password && again->echoMode() == QLineEdit::Password;
        // Ali's PIN: refused, the dialog stays.
        pin->setText(u"1111"_s);
        // Both boxes get the same digits, which rules out a mismatch between them as the reason
        // for the refusal.
        again->setText(u"1111"_s);
        pins->findChild<QPushButton*>(u"BtnPost"_s)->click();
        // Copied before the second try, so the list holds the errors of the first one.
        refusals = shown.Errors();
        // Typed into the same dialog, which works only if the refusal has left it open.
        pin->setText(u"2468"_s);
        again->setText(u"2468"_s);
        pins->findChild<QPushButton*>(u"BtnPost"_s)->click();
    };
    // Kept from before, to show that the refused attempt did not alter Ali's own PIN.
    const QString alisHash = Scalar(u"SELECT GSIFRE FROM GARSON WHERE ID = ?"_s, {mAli}).toString();
    Control<QPushButton>(u"btnSifre"_s)->click();
    EXPECT_TRUE(fixed);
    EXPECT_TRUE(masked);
    EXPECT_EQ(refusals, QStringList{u"Bu şifre başka bir garsonda kayıtlı."_s});
    EXPECT_TRUE(StillShown());

    const QString hash = Scalar(u"SELECT GSIFRE FROM GARSON WHERE ID = ?"_s, {mVeli}).toString();
    EXPECT_TRUE(hash.startsWith(u"h1$"_s));
    // The same digits give the same hash, so the stored value can be compared directly.
    EXPECT_EQ(hash, WaiterPasswordHash(u"2468"_s));
    EXPECT_EQ(Scalar(u"SELECT GSIFRE FROM GARSON WHERE ID = ?"_s, {mAli}).toString(), alisHash);
    const int veli = RowOf(waiters, u"GKODU"_s, u"02"_s);
    EXPECT_EQ(Cell(waiters, veli, u"SIFREVAR"_s), u"****"_s);
    // The list is still on Veli after the save, so a next action does not hit another waiter.
    EXPECT_EQ(form->tGarson->FieldByName(u"GKODU"_s).AsString(), u"02"_s);
    // One audit row, for the PIN that was stored, without its digits.
    EXPECT_EQ(AuditRows(),
              (QList<BackOfficeAuditRow>{{u"GARSONSIFRE"_s, QString::number(mVeli), u"02 Veli"_s}}));

    // No cell of the list shows a stored password.
    for (int row = 0; row < waiters->model()->rowCount(); ++row) {
        for (int column = 0; column < waiters->model()->columnCount(); ++column) {
            const QString text = waiters->model()->index(row, column).data().toString();
            EXPECT_FALSE(text.contains(u"h1$"_s)) << text.toStdString();
            EXPECT_FALSE(text.contains(u"2468"_s));
        }
    }

    // A double-click on the "Şifre" column asks the PIN as well.
    int asked = 0;
    // Replaces the first callback. This one counts the openings and cancels, so the PIN must stay
    // as it is.
    shown.act = [&asked] {
        ++asked;
        auto* pins = qobject_cast<TFGarsonSifre*>(QApplication::activeModalWidget());
        ASSERT_NE(pins, nullptr);
        pins->findChild<QPushButton*>(u"BtnVazgec"_s)->click();
    };
    Select(waiters, veli, u"SIFREVAR"_s);
    Q_EMIT waiters->doubleClicked(waiters->currentIndex());
    EXPECT_EQ(asked, 1);
    // F2 on the same cell is the keyboard's way to the dialog, which brings the count to two.
    QTest::keyClick(waiters, Qt::Key_F2);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(Scalar(u"SELECT GSIFRE FROM GARSON WHERE ID = ?"_s, {mVeli}).toString(), hash);
}

// First a PIN for a waiter who is not saved yet, then an edit left open when the window is closed.
TEST_P(TFSalonMasaTest, ANewWaiterIsSavedBeforeHisPinAndAClosingEditIsAsked)
{
    TFSalonMasa* form = Show();
    Control<QTabWidget>(u"PC"_s)->setCurrentIndex(1);
    ASSERT_TRUE(Navigator(u"navGarson"_s)->BtnClick(TDBNavigator::nbInsert));
    form->tGarson->FieldByName(u"GKODU"_s).SetAsString(u"07"_s);
    form->tGarson->FieldByName(u"GADI"_s).SetAsString(u"Müdür Cem"_s);
    form->tGarson->FieldByName(u"GYETKI"_s).SetAsString(u"9"_s);

    ShowingDialogs shown;
    {
        // The block ends the scope before the closing part, whose question is answered from the
        // fixture's own Dialogs() queue.
        DialogsScope scope(shown);
        shown.act = [] {
            auto* pins = qobject_cast<TFGarsonSifre*>(QApplication::activeModalWidget());
            ASSERT_NE(pins, nullptr);
            pins->findChild<QLineEdit*>(u"ESifre"_s)->setText(u"9090"_s);
            pins->findChild<QLineEdit*>(u"ESifre2"_s)->setText(u"9090"_s);
            pins->findChild<QPushButton*>(u"BtnPost"_s)->click();
        };
        // The inserted row is still unposted. A PIN is stored on a waiter's row, so the button has
        // to save the waiter before it opens the dialog.
        Control<QPushButton>(u"btnSifre"_s)->click();
    }
    const int cem = Count(u"SELECT ID FROM GARSON WHERE GKODU = '07'"_s);
    ASSERT_GT(cem, 0);
    EXPECT_EQ(Scalar(u"SELECT GSIFRE FROM GARSON WHERE ID = ?"_s, {cem}).toString(),
              WaiterPasswordHash(u"9090"_s));
    EXPECT_EQ(form->tGarson->FieldByName(u"SIFREVAR"_s).AsString(), u"****"_s);
    const QList<BackOfficeAuditRow> audit = AuditRows(u"GARSON"_s);
    // Two rows in the order of the work: the waiter added, then his PIN. The PIN's row names the
    // waiter and leaves the digits out.
    ASSERT_EQ(audit.size(), 2);
    EXPECT_EQ(audit[0].action, u"GARSONEKLE"_s);
    EXPECT_EQ(audit[1], (BackOfficeAuditRow{u"GARSONSIFRE"_s, QString::number(cem), u"07 Müdür Cem"_s}));

    // An edit left open when the window closes: asked, and posted on "yes".
    form->tGarson->Edit();
    form->tGarson->FieldByName(u"GADI"_s).SetAsString(u"Cem"_s);
    Dialogs().QueueConfirm(true);
    Control<QPushButton>(u"btnKapat"_s)->click();
    EXPECT_FALSE(StillShown());
    EXPECT_TRUE(Dialogs().Questions().contains(u"Kaydedilmemiş değişiklikler kaydedilsin mi ?"_s));
    EXPECT_EQ(Scalar(u"SELECT GADI FROM GARSON WHERE ID = ?"_s, {cem}).toString(), u"Cem"_s);
}

// A waiter typed into the grid: his code alone is no refusal, the row waits for his name
// and is posted once, audited once, when the grid moves to another waiter.
TEST_P(TFSalonMasaTest, ANewWaiterTypedInTheGridIsPostedOnceWhenTheGridMovesOff)
{
    TFSalonMasa* form = Show();
    Control<QTabWidget>(u"PC"_s)->setCurrentIndex(1);
    TDBGrid* waiters = Grid(u"dbgGarson"_s);
    ASSERT_TRUE(Navigator(u"navGarson"_s)->BtnClick(TDBNavigator::nbInsert));
    // RecNo counts from 1 and the grid's rows from 0, so record 3 is row 2.
    const int row = form->tGarson->RecNo() - 1;
    Select(waiters, row, u"GKODU"_s);
    EXPECT_TRUE(Edit(waiters, row, u"GKODU"_s, u"07"_s));
    EXPECT_TRUE(Dialogs().Errors().isEmpty()) << Dialogs().Errors().join(u'\n').toStdString();
    // Still inserting: leaving the code cell must not post a row that has no name yet.
    EXPECT_EQ(form->tGarson->State(), dsInsert);
    EXPECT_TRUE(Edit(waiters, row, u"GADI"_s, u"Müdür Cem"_s));
    EXPECT_EQ(form->tGarson->State(), dsInsert);
    // Even with the name filled in, nothing is written while the grid stays on the row.
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM GARSON WHERE GKODU = '07'"_s), 0);

    // Moving to Ali is what posts the row; no button is pressed.
    Select(waiters, RowOf(waiters, u"GKODU"_s, u"01"_s), u"GADI"_s);
    EXPECT_EQ(form->tGarson->State(), dsBrowse);
    EXPECT_EQ(Scalar(u"SELECT GADI FROM GARSON WHERE GKODU = '07'"_s).toString(), u"Müdür Cem"_s);
    const QList<BackOfficeAuditRow> audit = AuditRows(u"GARSON"_s);
    // One row in the log shows that filling two cells did not save the waiter twice.
    ASSERT_EQ(audit.size(), 1);
    EXPECT_EQ(audit[0].action, u"GARSONEKLE"_s);
    EXPECT_TRUE(Dialogs().Errors().isEmpty()) << Dialogs().Errors().join(u'\n').toStdString();
}

// The lists typed into as a person does: "Ekle", a tap on each cell, the keys at once, and
// "Kaydet" while the last cell's editor is still open. Every key is kept, no refusal names a
// value that was typed, and the PIN dialog opens on the waiter just added, whom the list, read
// again in name order, put between the others.
TEST_P(TFSalonMasaTest, HallsTablesGroupsAndWaitersAreTypedIntoTheGrids)
{
    TFSalonMasa* form = Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    // Adds one row as a user would: the insert button, a tap and the keys for each cell, then the
    // post button. The last editor is not closed first, so the click on post has to take over its
    // text, and the dataset must be back in browse state afterwards.
    const auto add = [this](const QString& list, const QList<std::pair<QString, QString>>& cells) {
        TDBGrid* grid = Grid(u"dbg"_s + list);
        QTest::mouseClick(Control<QToolButton>(u"nav"_s + list + u"Insert"_s), Qt::LeftButton);
        // From the 1-based record number to the 0-based row: with one hall listed, the new record
        // is number 2 and sits in row 1.
        const int row = grid->DataSet()->RecNo() - 1;
        EXPECT_EQ(row, grid->DataSet()->RecordCount() - 1) << "a new row comes at the end";
        for (const auto& [field, text] : cells) {
            TapCell(grid, row, field);
            TypeKeys(text, grid);
        }
        QTest::mouseClick(Control<QToolButton>(u"nav"_s + list + u"Post"_s), Qt::LeftButton);
        EXPECT_EQ(grid->DataSet()->State(), dsBrowse) << list.toStdString();
    };

    add(u"Salon"_s, {{u"KODU"_s, u"05"_s}, {u"ADI"_s, u"Teras"_s}});
    EXPECT_EQ(Scalar(u"SELECT ADI FROM DEPART WHERE KODU = '05'"_s).toString(), u"Teras"_s);
    // Asserted before the tables are added, since they go to the current hall and would otherwise
    // end up under another one.
    ASSERT_EQ(form->tMaster->FieldByName(u"KODU"_s).AsString(), u"05"_s);
    add(u"Masa"_s, {{u"MASANO"_s, u"1"_s}});
    add(u"Masa"_s, {{u"MASANO"_s, u"2"_s}});
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM MASALAR WHERE DEPART = '05'"_s), 2);
    // The first count shows that there are no extra tables, this one that both numbers arrived as
    // typed.
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM MASALAR WHERE DEPART = '05' AND MASANO IN ('1', '2')"_s), 2);

    Control<QTabWidget>(u"PC"_s)->setCurrentIndex(1);
    add(u"Grup"_s, {{u"GRUPADI"_s, u"Bar"_s}});
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM GARSONGRUP WHERE GRUPADI = 'Bar'"_s), 1);
    add(u"Garson"_s, {{u"GKODU"_s, u"07"_s}, {u"GADI"_s, u"Cem"_s}});
    const int cem = Count(u"SELECT ID FROM GARSON WHERE GADI = 'Cem'"_s);
    ASSERT_GT(cem, 0);
    // Compared by id, because the new waiter does not have to be the last row once the list is
    // sorted by name.
    EXPECT_EQ(form->tGarson->FieldByName(u"ID"_s).AsInteger(), cem) << "the list stays on the waiter added";
    EXPECT_TRUE(Dialogs().Errors().isEmpty()) << Dialogs().Errors().join(u'\n').toStdString();

    ShowingDialogs shown;
    DialogsScope scope(shown);
    // Stays 0 if the dialog does not open, which cannot equal the new id asserted to be positive
    // above.
    int fixedTo = 0;
    shown.act = [&fixedTo] {
        auto* pins = qobject_cast<TFGarsonSifre*>(QApplication::activeModalWidget());
        ASSERT_NE(pins, nullptr);
        fixedTo = pins->findChild<TDBLookupComboBox*>(u"DBGarson"_s)->KeyValue().toInt();
        pins->findChild<QPushButton*>(u"BtnVazgec"_s)->click();
    };
    Control<QPushButton>(u"btnSifre"_s)->click();
    EXPECT_EQ(fixedTo, cem);
}

// "Ekle" and the keys typed right after it: the new row's first cell takes them, no tap on the
// cell needed in between.
TEST_P(TFSalonMasaTest, KeysTypedRightAfterEkleGoIntoTheNewRow)
{
    TFSalonMasa* form = Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    // One list from each page. The table needs no hall chosen beforehand: the query expects it
    // under "01", the hall from SetUp.
    const struct
    {
        int page;
        QString list;
        QString typed;
        QString check; // counts the row typed
    } cases[] = {
        {0, u"Masa"_s, u"7"_s, u"SELECT COUNT(*) FROM MASALAR WHERE DEPART = '01' AND MASANO = '7'"_s},
        {1, u"Grup"_s, u"Bar"_s, u"SELECT COUNT(*) FROM GARSONGRUP WHERE GRUPADI = 'Bar'"_s},
    };
    for (const auto& [page, list, typed, check] : cases) {
        SCOPED_TRACE(list.toStdString());
        Control<QTabWidget>(u"PC"_s)->setCurrentIndex(page);
        QTest::mouseClick(Control<QToolButton>(u"nav"_s + list + u"Insert"_s), Qt::LeftButton);
        // The keys are given to the window and not to a cell, so they reach the new row only if
        // the insert button has moved the focus there.
        TypeKeys(typed, form);
        QTest::mouseClick(Control<QToolButton>(u"nav"_s + list + u"Post"_s), Qt::LeftButton);
        EXPECT_EQ(Count(check), 1);
    }
    EXPECT_TRUE(Dialogs().Errors().isEmpty()) << Dialogs().Errors().join(u'\n').toStdString();
}

// One tap on the tick box of the row already chosen grants the right.
TEST_P(TFSalonMasaTest, OneTapTicksTheRightOfTheChosenRow)
{
    const QModelIndex box = GroupRightBox(u"Servis"_s, u"CEK KAPAT"_s);
    ASSERT_TRUE(box.isValid());
    TDBGrid* rights = Grid(u"dbgYetki"_s);
    // The row is made current on its name column, so the tap on the tick box has no row change to
    // make first.
    Select(rights, box.row(), u"ISLEMADI"_s);
    ASSERT_EQ(rights->currentIndex().row(), box.row());
    TapCheckBox(rights, box.row(), u"YETKIVAR"_s);
    // Checked in the database and, below, in the box, since a tick that is drawn but not stored
    // would deceive the user.
    EXPECT_TRUE(GroupHasRight(Main(), mServis, u"CEK KAPAT"_s));
    EXPECT_EQ(box.data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
}

// At the usual screen sizes the window takes the screen, the rights list gets most of the
// page's height, and no heading of the halls is cut.
TEST_P(TFSalonMasaTest, TheListsUseTheRoomOfTheUsualScreens)
{
    TFSalonMasa* form = Show();
    ASSERT_NE(form->screen(), nullptr);
    // The whole work area (or more, where the screen is smaller than the window's least size).
    EXPECT_GE(form->width(), form->screen()->availableGeometry().width());
    EXPECT_GE(form->height(), form->screen()->availableGeometry().height());
    for (const QSize size : {QSize(1366, 768), QSize(1024, 768)}) {
        SCOPED_TRACE(u"%1 x %2"_s.arg(size.width()).arg(size.height()).toStdString());
        form->resize(size);
        Control<QTabWidget>(u"PC"_s)->setCurrentIndex(1);
        // Lets the pending layout work finish, because sizes read directly after the resize or
        // page switch could still be the old ones.
        QApplication::processEvents();
        TDBGrid* rights = Grid(u"dbgYetki"_s);
        const int rowHeight = rights->verticalHeader()->defaultSectionSize();
        // At least eight whole rows: with rows 30 pixels high the list needs 240 pixels.
        EXPECT_GE(rights->viewport()->height(), 8 * rowHeight)
            << "rows shown: " << rights->viewport()->height() / rowHeight;
        EXPECT_GT(rights->viewport()->height(), Grid(u"dbgGrup"_s)->viewport()->height());

        Control<QTabWidget>(u"PC"_s)->setCurrentIndex(0);
        QApplication::processEvents();
        TDBGrid* halls = Grid(u"dbgSalon"_s);
        const QHeaderView* headings = halls->horizontalHeader();
        for (const QString& field : {u"KODU"_s, u"ADI"_s, u"YI"_s, u"TUR"_s}) {
            SCOPED_TRACE(field.toStdString());
            const int column = halls->ColumnOfField(field);
            const QString title = halls->model()->headerData(column, Qt::Horizontal).toString();
            // The column must be as wide as its heading measures in the header's own font,
            // otherwise the text would be cut.
            EXPECT_GE(headings->sectionSize(column), headings->fontMetrics().horizontalAdvance(title))
                << title.toStdString();
            // The column's right edge has to lie within the list: one that starts at 300 and is 80
            // wide needs a viewport of 380 or more.
            EXPECT_LE(headings->sectionViewportPosition(column) + headings->sectionSize(column),
                      halls->viewport()->width())
                << title.toStdString() << " runs past the list's edge";
        }
    }
}

TEST_P(TFSalonMasaTest, ARefusedOrWithdrawnSaveOnATabSwitchKeepsThePageWithItsListsOpen)
{
    TFSalonMasa* form = Show();
    auto* pages = Control<QTabWidget>(u"PC"_s);
    ASSERT_TRUE(Navigator(u"navSalon"_s)->BtnClick(TDBNavigator::nbInsert));
    // The hall has a name but no code, so saving it is bound to be refused until the code is
    // filled in further down.
    form->tMaster->FieldByName(u"ADI"_s).SetAsString(u"Teras"_s);

    // Both rounds use the same unfinished hall, so the second depends on the first having left it
    // in insert state.
    const struct
    {
        const char* name;
        Dialogs::Answer answer;
        const char16_t* error; // nullptr: none shown
    } cases[] = {
        {"saved but refused", Dialogs::Answer::Yes, u"Departman Kodu Doldurulmalı"},
        {"withdrawn", Dialogs::Answer::Cancel, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The number of errors so far is also the index of the next one. value() returns an empty
        // string if no error came, so the comparison fails instead of reading past the end.
        const qsizetype errors = Dialogs().Errors().size();
        Dialogs().QueueAnswer(c.answer);
        pages->setCurrentIndex(1);
        // The switch is undone, so the page shown still matches the datasets that are open.
        EXPECT_EQ(pages->currentIndex(), 0);
        if (c.error)
            EXPECT_EQ(Dialogs().Errors().value(errors), QString::fromUtf16(c.error));
        else
            EXPECT_EQ(Dialogs().Errors().size(), errors);
        EXPECT_TRUE(form->tMaster->Active());
        EXPECT_TRUE(form->tMasa->Active());
        EXPECT_EQ(form->tMaster->State(), dsInsert);
        // The user must still be able to save the row after the refusal.
        EXPECT_TRUE(Navigator(u"navSalon"_s)->ButtonOf(TDBNavigator::nbPost)->isEnabled());
    }
    // Corrected, the switch goes through.
    form->tMaster->FieldByName(u"KODU"_s).SetAsString(u"05"_s);
    Dialogs().QueueConfirm(true);
    pages->setCurrentIndex(1);
    EXPECT_EQ(pages->currentIndex(), 1);
    // The save belongs to the switch: the hall is stored before its dataset is closed with the
    // page.
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM DEPART WHERE KODU = '05'"_s), 1);
    EXPECT_TRUE(form->tGarson->Active());
    EXPECT_FALSE(form->tMaster->Active());
}

TEST_P(TFSalonMasaTest, ClosingWithUnsavedRowsAsksOnceAndVazgecKeepsTheWindow)
{
    TFSalonMasa* form = Show();
    Control<QTabWidget>(u"PC"_s)->setCurrentIndex(1);
    // Two lists are left with unsaved edits at the same time, a group and a waiter, to see whether
    // closing asks once or twice.
    ASSERT_TRUE(form->tGrup->Locate(u"GGRUPID"_s, mServis, {}));
    form->tGrup->Edit();
    form->tGrup->FieldByName(u"GRUPADI"_s).SetAsString(u"Salon"_s);
    ASSERT_TRUE(form->tGarson->Locate(u"GKODU"_s, u"02"_s, {}));
    form->tGarson->Edit();
    form->tGarson->FieldByName(u"GADI"_s).SetAsString(u"Veli Bey"_s);

    // Counted from here on, so questions asked earlier do not matter.
    const qsizetype asked = Dialogs().Questions().size();
    Dialogs().QueueAnswer(Dialogs::Answer::Cancel);
    Control<QPushButton>(u"btnKapat"_s)->click();
    EXPECT_TRUE(StillShown());
    // One question covers both edits, and cancelling leaves both in edit state with the window
    // open.
    EXPECT_EQ(Dialogs().Questions().size(), asked + 1);
    EXPECT_EQ(form->tGrup->State(), dsEdit);
    EXPECT_EQ(form->tGarson->State(), dsEdit);

    // "Hayır": both rows dropped on one answer, and the window closes.
    Dialogs().QueueAnswer(Dialogs::Answer::No);
    Control<QPushButton>(u"btnKapat"_s)->click();
    EXPECT_FALSE(StillShown());
    EXPECT_EQ(Dialogs().Questions().size(), asked + 2);
    // Read from the tables, to show that neither dropped edit was written.
    EXPECT_EQ(Scalar(u"SELECT GRUPADI FROM GARSONGRUP WHERE GGRUPID = ?"_s, {mServis}).toString(), u"Servis"_s);
    EXPECT_EQ(Scalar(u"SELECT GADI FROM GARSON WHERE ID = ?"_s, {mVeli}).toString(), u"Veli"_s);
}

TEST_P(TFSalonMasaTest, APinForAWaiterDeletedMeanwhileIsRefusedAndTheListReadAgain)
{
    Show();
    Control<QTabWidget>(u"PC"_s)->setCurrentIndex(1);
    TDBGrid* waiters = Grid(u"dbgGarson"_s);
    Select(waiters, RowOf(waiters, u"GKODU"_s, u"02"_s), u"GADI"_s);
    // Another terminal deletes him.
    Main().Exec(u"DELETE FROM GARSON WHERE ID = ?"_s, {mVeli});

    ShowingDialogs shown;
    DialogsScope scope(shown);
    QStringList refusals;
    bool closed = false;
    shown.act = [&] {
        auto* pins = qobject_cast<TFGarsonSifre*>(QApplication::activeModalWidget());
        ASSERT_NE(pins, nullptr);
        pins->findChild<QLineEdit*>(u"ESifre"_s)->setText(u"2468"_s);
        pins->findChild<QLineEdit*>(u"ESifre2"_s)->setText(u"2468"_s);
        pins->findChild<QPushButton*>(u"BtnPost"_s)->click();
        refusals = shown.Errors();
        // Here the dialog closes by itself after the refusal, unlike with a PIN already in use,
        // because no other PIN could help.
        closed = !pins->isVisible();
        // If it should stay open, it is cancelled, so that the test fails at the check below
        // instead of hanging in the modal dialog.
        if (!closed)
            pins->findChild<QPushButton*>(u"BtnVazgec"_s)->click();
    };
    Control<QPushButton>(u"btnSifre"_s)->click();
    EXPECT_EQ(refusals, QStringList{u"Garson bulunamadı."_s});
    EXPECT_TRUE(closed);
    EXPECT_TRUE(StillShown());
    // The refusal also makes the list read its rows again, so the deleted waiter is gone while Ali
    // is still listed.
    EXPECT_EQ(RowOf(waiters, u"GKODU"_s, u"02"_s), -1);
    EXPECT_GE(RowOf(waiters, u"GKODU"_s, u"01"_s), 0);
    EXPECT_TRUE(AuditRows().isEmpty());
    // Searched by hash over the whole table, so the PIN has not landed on some other waiter
    // either.
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM GARSON WHERE GSIFRE = ?"_s, {WaiterPasswordHash(u"2468"_s)}), 0);
}

TEST_P(TFSalonMasaTest, ShowHallsAndWaitersOpensTheWindowModallyWhateverTheFormRights)
{
    // The form rights on USERD would refuse it here or give lists only; the menu's right is
    // the gate of this window instead.
    ShowingDialogs shown;
    DialogsScope scope(shown);
    // Both start as false, so a window that does not open fails the test as well.
    bool editable = false;
    bool opened = false;
    shown.act = [&editable, &opened] {
        auto* form = qobject_cast<TFSalonMasa*>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        opened = true;
        // Both signs of a window open for editing are needed: rows can be added and the grid takes
        // input.
        editable =
            form->navSalon->ButtonOf(TDBNavigator::nbInsert)->isEnabled() && !form->dbgSalon->ReadOnly();
        // The call below returns after the window is closed, so the closing has to happen in here.
        form->btnKapat->click();
    };
    ShowHallsAndWaiters();
    EXPECT_TRUE(editable);
    EXPECT_TRUE(opened);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

KAVIX_BOTH_BACKENDS(TFSalonMasaTest);

} // namespace

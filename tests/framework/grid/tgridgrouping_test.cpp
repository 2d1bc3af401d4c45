/*
 * Runs a grid view with grouping attached against a list of sales rows and checks what the user
 * would see: the group tree or the flat table in the centre, the group box, the footer's summaries
 * and the saved layout. SetUp opens the list, hands it to the view and then attaches the grouping,
 * so a test starts ungrouped. Grouping is changed through its own calls, the box, a heading menu
 * or a restored layout, and the outcome is read back from the view, the tree model or the footer.
 * After a list is reopened, events are processed before the summaries are read.
 */
#include "gridsummaries.h"
#include "gridviewstate.h"
#include "salesrowsfixture.h"
#include "tdataset.h"
#include "tdatasetmodel.h"
#include "tddset.h"
#include "tfield.h"
#include "tgridfooter.h"
#include "tgridgroupbox.h"
#include "tgridgroupmodel.h"
#include "tgridgrouping.h"
#include "tdbgrid.h"
#include "tgridview.h"
#include "tsorvanadb.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// A grid view over the sales rows with its grouping attached, on both databases.
class TGridGroupingTest : public SalesRowsFixture
{
protected:
    void SetUp() override
    {
        SalesRowsFixture::SetUp();
        // A skip or fatal failure in the base SetUp leaves that function alone, not this one.
        // Without the check, the lines below would go on to create tables after a failed start.
        if (IsSkipped() || HasFatalFailure())
            return;
        CreateSales();
        mList = OpenSales();
        mView = std::make_unique<TGridView>();
        mView->SetDataSet(mList.get());
        mView->resize(700, 400);
        // Nothing here deletes this object. Treat the pointer as bound to the view it was given,
        // and do not use it once TearDown has reset mView.
        mGrouping = new TGridGrouping(mView.get());
    }

    void TearDown() override
    {
        // The view was given a raw pointer to the list, so it goes first. Resetting an empty
        // pointer does nothing, which covers a SetUp that returned early.
        mView.reset();
        mList.reset();
        SalesRowsFixture::TearDown();
    }

    int Column(const QString& field) const { return mView->ColumnOfField(field); }

    // Members are destroyed in reverse order of declaration, so keeping the list above the view
    // lets the view go first there too.
    std::unique_ptr<TDDSet> mList;
    std::unique_ptr<TGridView> mView;
    TGridGrouping* mGrouping = nullptr;
};

TEST_P(TGridGroupingTest, GroupingShowsTheTreeInPlaceOfTheTableAndBack)
{
    // isVisible() is true just for widgets whose window is shown, so the visibility checks below
    // need the view on screen.
    mView->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(mView.get()));
    TGridGroupBox* box = mView->findChild<TGridGroupBox*>(u"GroupBox"_s);
    ASSERT_EQ(box, mGrouping->GroupBox());
    EXPECT_FALSE(box->isVisible());
    QSignalSpy boxShown(mGrouping, &TGridGrouping::groupBoxVisibleChanged);

    mGrouping->GroupBy(u"DEPART"_s);
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(boxShown.count(), 1);
    EXPECT_EQ(mView->CenterView(), mGrouping->GroupTree());
    EXPECT_EQ(mGrouping->GroupTree()->objectName(), u"GroupTree"_s);
    TGridGroupModel* model = mGrouping->GroupModel();
    // One top-level row for each distinct DEPART value.
    ASSERT_EQ(model->rowCount(), 3);
    // The grouped column is left out of the tree; the captions go in the first column shown.
    EXPECT_TRUE(mGrouping->GroupTree()->header()->isSectionHidden(Column(u"DEPART"_s)));
    // A caption is made of the field name, the group's value and its number of rows: Bar has
    // three.
    EXPECT_EQ(model->data(model->index(1, model->CaptionColumn())).toString(), u"DEPART : Bar (3)"_s);

    // A second level through the box, then ungrouping one by one.
    box->AddField(u"GARSON"_s);
    // The added parentheses keep the commas of the braced list from being read as further macro
    // arguments.
    EXPECT_EQ(mGrouping->GroupFields(), (QStringList{u"DEPART"_s, u"GARSON"_s}));
    // Bar's rows are split between two waiters, so its node has two child groups.
    EXPECT_EQ(model->rowCount(model->index(1, 0)), 2);
    // Removing the outer level promotes the inner one: the two rows left are the waiters over the
    // whole list.
    mGrouping->Ungroup(u"DEPART"_s);
    EXPECT_EQ(model->rowCount(), 2) << "grouped by waiter alone";
    // With the last level gone the tree gives way to the table, but the box does not follow it.
    mGrouping->Ungroup(u"GARSON"_s);
    EXPECT_NE(mView->CenterView(), mGrouping->GroupTree());
    EXPECT_TRUE(box->isVisible()) << "the box stays until switched off";

    // Grouped again, the tree comes back.
    mGrouping->GroupBy(u"GARSON"_s);
    EXPECT_EQ(mView->CenterView(), mGrouping->GroupTree());
    EXPECT_TRUE(mGrouping->GroupTree()->isVisible());
    EXPECT_FALSE(mView->Table()->isVisible());

    // Switching the box off removes every grouping.
    mGrouping->SetGroupBoxVisible(false);
    EXPECT_FALSE(mGrouping->Grouped());
    EXPECT_FALSE(box->isVisible());
    EXPECT_NE(mView->CenterView(), mGrouping->GroupTree());
}

TEST_P(TGridGroupingTest, RightClickOnAHeadingOffersGrouping)
{
    mView->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(mView.get()));
    QHeaderView* header = mView->Header();
    const int column = Column(u"DEPART"_s);
    // Five pixels into the section, so the point falls on this column and not on its neighbour.
    // The position is relative to the viewport, which is also where the event is sent.
    const QPoint at(header->sectionViewportPosition(column) + 5, header->height() / 2);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, header->viewport()->mapToGlobal(at));
    // sendEvent returns when the handler has finished, so the menu has to open without blocking; a
    // menu run with exec() would hold the test here.
    QApplication::sendEvent(header->viewport(), &event);
    QApplication::processEvents();
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    EXPECT_NE(menu->findChild<QAction*>(u"mnuGroupByColumn"_s), nullptr);
    // The view's own commands are there too.
    const QList<QAction*> actions = menu->actions();
    EXPECT_TRUE(std::any_of(actions.begin(), actions.end(),
                            [](const QAction* a) { return a->text() == u"Kolon Seçimi"_s; }));
    menu->findChild<QAction*>(u"mnuGroupByColumn"_s)->trigger();
    // trigger() runs the action but does not close the popup, so it is closed by hand.
    menu->close();
    EXPECT_EQ(mGrouping->GroupFields(), QStringList{u"DEPART"_s});
}

TEST_P(TGridGroupingTest, HeadingMenuGroupsByItsColumn)
{
    QMenu menu;
    mGrouping->AddHeaderMenuActions(&menu, Column(u"GARSON"_s));
    QAction* group = menu.findChild<QAction*>(u"mnuGroupByColumn"_s);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->text(), u"Bu Kolona Göre Grupla"_s);
    group->trigger();
    EXPECT_EQ(mGrouping->GroupFields(), QStringList{u"GARSON"_s});
    // The view is not shown in this test, so this reports the setting and not whether the box is
    // on screen.
    EXPECT_TRUE(mGrouping->GroupBoxVisible());

    QMenu again;
    mGrouping->AddHeaderMenuActions(&again, Column(u"GARSON"_s));
    // The same action name serves both ways: on a column already grouped, it ungroups.
    again.findChild<QAction*>(u"mnuGroupByColumn"_s)->trigger();
    EXPECT_FALSE(mGrouping->Grouped());
}

TEST_P(TGridGroupingTest, FooterAndGroupsAreWorkedOutAgainAfterTheListReopens)
{
    mGrouping->SetFooterVisible(true);
    ASSERT_TRUE(mGrouping->SetSummary(u"TUTAR"_s, SummaryKind::Sum));
    // DEPART holds text, which has no average, so the call is refused. Counting the same column is
    // accepted in the layout test.
    EXPECT_FALSE(mGrouping->SetSummary(u"DEPART"_s, SummaryKind::Average));
    ASSERT_TRUE(mGrouping->SetGroupSummary(u"ADET"_s, SummaryKind::Max));
    mGrouping->GroupBy(u"DEPART"_s);
    TGridFooter* footer = mView->findChild<TGridFooter*>(u"Footer"_s);
    ASSERT_EQ(footer, mGrouping->Footer());
    EXPECT_EQ(footer->CellText(u"TUTAR"_s), u"35,75"_s);
    TGridGroupModel* model = mGrouping->GroupModel();
    EXPECT_EQ(model->data(model->index(1, Column(u"ADET"_s))).toString(), u"2"_s);

    Db().Exec(u"INSERT INTO SATIS (SATISID, DEPART, GARSON, TUTAR, ADET) VALUES (6, 'Bar', 'Can', 2, 9)"_s);
    mList->CloseOpen();
    // The reopened list is summed from the event loop and not inside CloseOpen, so the values are
    // current after this call.
    QApplication::processEvents();
    // The new row adds 2 to 35,75. It also raises Bar's highest ADET from 2 to 9 and its row count
    // from 3 to 4.
    EXPECT_EQ(footer->CellText(u"TUTAR"_s), u"37,75"_s);
    EXPECT_EQ(model->data(model->index(1, Column(u"ADET"_s))).toString(), u"9"_s);
    EXPECT_EQ(model->GroupAt(model->index(1, 0))->rowCount, 4);

    // A list cut by its row limit says so under the values.
    mGrouping->SetRowLimit(6);
    // The limit leaves the sum as it was and adds the note "first 6 records"; a limit of 0 removes
    // the note.
    EXPECT_EQ(footer->CellText(u"TUTAR"_s), u"37,75 (İlk 6 kayıt)"_s);
    mGrouping->SetRowLimit(0);
    EXPECT_EQ(footer->CellText(u"TUTAR"_s), u"37,75"_s);
}

TEST_P(TGridGroupingTest, ItsPartOfTheLayoutGoesRoundTrip)
{
    mGrouping->GroupBy(u"GARSON"_s);
    // Position 0 puts DEPART outside the GARSON level grouped before it, which gives the group
    // indexes 0 and 1 below.
    mGrouping->GroupBy(u"DEPART"_s, 0);
    mGrouping->SetFooterVisible(true);
    mGrouping->SetGroupFootersVisible(false);
    mGrouping->SetSummary(u"TUTAR"_s, SummaryKind::Average);
    mGrouping->SetSummary(u"DEPART"_s, SummaryKind::Count);
    mGrouping->SetGroupSummary(u"ADET"_s, SummaryKind::Sum);
    const GridViewState state = mView->State();
    EXPECT_TRUE(state.groupBoxVisible);
    EXPECT_TRUE(state.footerVisible);
    EXPECT_FALSE(state.groupFootersVisible);
    const auto column = [&](const QString& field) {
        for (const GridColumnState& c : state.columns) {
            if (c.fieldName.compare(field, Qt::CaseInsensitive) == 0)
                return c;
        }
        // ADD_FAILURE is used because the ASSERT macros need a function returning void. An empty
        // column is returned so the checks that follow can still run.
        ADD_FAILURE() << "no column " << field.toStdString();
        return GridColumnState();
    };
    EXPECT_EQ(column(u"DEPART"_s).groupIndex, 0);
    EXPECT_EQ(column(u"GARSON"_s).groupIndex, 1);
    // -1 marks a column that is not grouped, as 0 is already the outermost level.
    EXPECT_EQ(column(u"TUTAR"_s).groupIndex, -1);
    // The layout keeps summary kinds as numbers: 5 for Average, 2 for Count, 1 for Sum.
    // Renumbering SummaryKind would change the meaning of layouts already stored.
    EXPECT_EQ(column(u"TUTAR"_s).summaryKind, 5);
    EXPECT_EQ(column(u"DEPART"_s).summaryKind, 2);
    EXPECT_EQ(column(u"ADET"_s).groupSummaryKind, 1);

    // Another view of the same list takes the layout back.
    auto list = OpenSales();
    TGridView other;
    other.SetDataSet(list.get());
    auto* grouping = new TGridGrouping(&other);
    other.ApplyState(state);
    EXPECT_EQ(grouping->GroupFields(), (QStringList{u"DEPART"_s, u"GARSON"_s}));
    EXPECT_TRUE(grouping->GroupBoxVisible());
    EXPECT_TRUE(grouping->FooterVisible());
    EXPECT_FALSE(grouping->GroupFootersVisible());
    EXPECT_EQ(grouping->Summary(u"TUTAR"_s), SummaryKind::Average);
    EXPECT_EQ(grouping->Summary(u"DEPART"_s), SummaryKind::Count);
    EXPECT_EQ(grouping->GroupSummary(u"ADET"_s), SummaryKind::Sum);
    EXPECT_EQ(other.CenterView(), grouping->GroupTree());
    // 35,75 over four values is 8,9375, shown with two decimals.
    EXPECT_EQ(grouping->Footer()->CellText(u"TUTAR"_s), u"8,94"_s);
    GridViewState again = other.State();
    EXPECT_EQ(again.groupBoxVisible, state.groupBoxVisible);
    EXPECT_EQ(again.footerVisible, state.footerVisible);

    // A layout without grouping takes it all away; an unknown kind reads as none.
    GridViewState plain;
    GridColumnState odd;
    odd.fieldName = u"TUTAR"_s;
    odd.summaryKind = 42;
    plain.columns = {odd};
    // Called on the grouping directly, without the view's ApplyState. DEPART and GARSON are
    // missing from this layout, and that alone ends their grouping.
    grouping->RestoreState(plain);
    EXPECT_FALSE(grouping->Grouped());
    EXPECT_FALSE(grouping->GroupBoxVisible());
    EXPECT_FALSE(grouping->FooterVisible());
    EXPECT_EQ(grouping->Summary(u"TUTAR"_s), SummaryKind::None);
    EXPECT_NE(other.CenterView(), grouping->GroupTree());
}

TEST_P(TGridGroupingTest, AttachedBeforeTheViewHasItsDataset)
{
    TGridView view;
    auto* grouping = new TGridGrouping(&view);
    // The footer is switched on while the view has no columns yet; it has to pick them up when the
    // dataset arrives.
    grouping->SetFooterVisible(true);
    auto list = OpenSales();
    view.SetDataSet(list.get());
    ASSERT_TRUE(grouping->SetSummary(u"ADET"_s, SummaryKind::Sum));
    EXPECT_EQ(grouping->Footer()->CellText(u"ADET"_s), u"7"_s);
    grouping->GroupBy(u"GARSON"_s);
    EXPECT_EQ(grouping->GroupModel()->rowCount(), 2);

    // A list opened again under the view is summed again once the events are handled.
    Db().Exec(u"DELETE FROM SATIS WHERE SATISID = 4"_s);
    list->CloseOpen();
    QApplication::processEvents();
    // The deleted row held 3 of the 7.
    EXPECT_EQ(grouping->Footer()->CellText(u"ADET"_s), u"4"_s);
}

// TEST_P registers a test without giving it parameters; the suite has to be instantiated for its
// tests to run.
KAVIX_BOTH_BACKENDS(TGridGroupingTest);

} // namespace

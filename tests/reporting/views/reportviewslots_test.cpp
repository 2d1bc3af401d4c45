/*
 * Tests saving a grid's arrangement into one of a report's five view slots, reading it back, and
 * driving the save and view commands over those slots. The fixture saves a definition, loads it
 * again from its row, and opens a one-row grid where a test needs one. A saved view ends up both
 * in the row of RT_REPORTS and in the definitions held in memory, so the tests look at both sides.
 * Slots are numbered from 1, while the arrays of a definition start at 0.
 */
#include "reportviewslots.h"

#include "reportviewactions.h"

#include "eabort.h"
#include "reportingfixture.h"
#include "tdataset.h"
#include "tgridview.h"

#include <QAction>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class ReportViewSlotsTest : public ReportingFixture
{
protected:
    // A saved definition loaded for running, as the result window gets it.
    std::unique_ptr<TSrvReportDesigner> SavedForRunning()
    {
        auto report = NewDefinition();
        report->SetReportSql(u"SELECT KODU FROM STOK"_s);
        report->FastReportDesign = QByteArray(40, 'f');
        report->SaveReport();
        // The definition is read back by its id instead of being returned as built, so the tests
        // start from what the row holds.
        return Load(report->ReportId, true);
    }

    // Both connections are set before LoadReport. A failed load is recorded with EXPECT, since
    // ASSERT cannot be used in a function that returns a value, and the report is returned all the
    // same.
    std::unique_ptr<TSrvReportDesigner> Load(const QString& guid, bool forPreview)
    {
        auto report = std::make_unique<TSrvReportDesigner>();
        report->Cnn = &Db();
        report->CnnList = &SetupDb();
        EXPECT_TRUE(report->LoadReport(guid, forPreview));
        return report;
    }

    // The column name is joined into the statement because a parameter can stand only for a value;
    // the GUID is bound. A NULL column comes back as a null variant, which the tests use as the
    // sign of an untouched slot.
    QVariant Column(const QString& guid, const QString& column)
    {
        return SetupDb().Scalar(u"SELECT ["_s + column + u"] FROM RT_REPORTS WHERE [GUID] = ?"_s, {guid});
    }

    // A grid over one row of a table of codes, names and prices.
    TGridView& OpenGrid()
    {
        // Creates its table each time, so a test can call this only once on the same database.
        Db().Exec(u"CREATE TABLE VWT (KODU NVARCHAR(10), ADI NVARCHAR(20), FIYAT FLOAT)"_s);
        Db().Exec(u"INSERT INTO VWT (KODU, ADI, FIYAT) VALUES ('A', 'Çay', 5)"_s);
        mData = std::make_unique<TDataSet>(&Db());
        mData->SetCommandText(u"SELECT KODU, ADI, FIYAT FROM VWT"_s);
        mData->Open();
        mGrid = std::make_unique<TGridView>();
        mGrid->SetDataSet(mData.get());
        return *mGrid;
    }

    // The order matters: the grid points at the data set and the data set at the fixture's
    // database, so each goes before what it uses. Tests that never open a grid reset null
    // pointers, which does nothing.
    void TearDown() override
    {
        mGrid.reset();
        mData.reset();
        ReportingFixture::TearDown();
    }

    std::unique_ptr<TDataSet> mData;
    std::unique_ptr<TGridView> mGrid;

    // Carries two values that can be checked after a round trip: the width of its single column
    // and the left page header.
    static ReportView View(const QString& field, int width)
    {
        ReportView view;
        view.layout.columns = {GridColumnState{field, 0, width, true, -1, Qt::AscendingOrder, -1, 0, 0}};
        view.page.headerLeft = field;
        return view;
    }
};

// The row is changed behind two loaded definitions. The view save must leave the foreign SQL in
// place, yet must not hide that change from a later full save, which still has to throw.
TEST_P(ReportViewSlotsTest, SavingAViewWritesOnlyItsSlotAndTitle)
{
    auto original = SavedForRunning();
    auto designer = std::make_unique<TSrvReportDesigner>();
    designer->CopyFrom(*original);
    const QString guid = original->ReportId;
    // Someone else changes the report's SQL while the result window is open.
    SetupDb().Exec(u"UPDATE RT_REPORTS SET [SQL] = ? WHERE [GUID] = ?"_s, {u"SELECT ADI FROM STOK"_s, guid});

    StoreReportView(*designer, original.get(), 2, View(u"KODU"_s, 70));

    EXPECT_EQ(Column(guid, u"SQL"_s).toString(), u"SELECT ADI FROM STOK"_s);
    EXPECT_EQ(Column(guid, u"VIEW2_TITLE"_s).toString(), u"Görünüm 2"_s);
    // A decoded slot holds either a view or an error text, so the assertion prints the error and
    // stops before the view is read.
    const ReportViewRead stored = DecodeReportView(Column(guid, u"VIEW2"_s).toByteArray(), 2);
    ASSERT_TRUE(stored.view) << stored.error.toStdString();
    EXPECT_EQ(stored.view->layout.columns.value(0).width, 70);
    EXPECT_EQ(stored.view->page.headerLeft, u"KODU"_s);
    for (int other : {1, 3, 4, 5}) {
        EXPECT_TRUE(Column(guid, u"VIEW%1"_s.arg(other)).isNull()) << other;
        EXPECT_FALSE(SlotHoldsView(*original, other)) << other;
    }
    // Both definitions carry the view, titled by its slot.
    for (const TSrvReportDesigner* report : {designer.get(), original.get()}) {
        EXPECT_TRUE(SlotHoldsView(*report, 2));
        EXPECT_EQ(report->PreviewCaption[1], u"Görünüm 2"_s);
    }
    // The other user's change is still seen by a later save of the whole definition.
    EXPECT_THROW(original->SaveReport(), ESystemError);
}

// A view save alters the row from which the definitions were loaded. The full save at the end must
// pass without an exception or a dialog, so that change may not count as somebody else's.
TEST_P(ReportViewSlotsTest, AViewSaveLeavesNoFalseConflictForTheDefinitions)
{
    auto original = SavedForRunning();
    auto designer = std::make_unique<TSrvReportDesigner>();
    designer->CopyFrom(*original);
    StoreReportView(*designer, original.get(), 1, View(u"KODU"_s, 50));
    // Saving into a slot that holds a view replaces it, whatever title it had.
    original->PreviewCaption[0] = u"Kasa"_s;
    StoreReportView(*designer, original.get(), 1, View(u"KODU"_s, 90));
    EXPECT_EQ(Column(original->ReportId, u"VIEW1_TITLE"_s).toString(), u"Görünüm 1"_s);
    // Read through a fresh load, so the width of 90 comes from the row and not from a definition
    // in memory.
    const std::optional<ReportView> read = ReadSlotView(*Load(original->ReportId, true), 1);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->layout.columns.value(0).width, 90);

    original->SetReportCaption(u"Yeni Başlık"_s);
    EXPECT_NO_THROW(original->SaveReport());
    EXPECT_TRUE(mDialogs.Messages().isEmpty()) << mDialogs.Texts().join(u'|').toStdString();
}

TEST_P(ReportViewSlotsTest, AViewOfAVanishedOrUnsavedReportIsRefused)
{
    auto unsaved = NewDefinition();
    EXPECT_THROW(StoreReportView(*unsaved, nullptr, 1, View(u"KODU"_s, 50)), ESystemError);

    auto designer = SavedForRunning();
    SetupDb().Exec(u"DELETE FROM RT_REPORTS WHERE [GUID] = ?"_s, {designer->ReportId});
    // Caught by hand because the message is checked too; ADD_FAILURE covers the case where nothing
    // is thrown.
    try {
        StoreReportView(*designer, nullptr, 3, View(u"KODU"_s, 50));
        ADD_FAILURE() << "saved into a vanished row";
    } catch (const ESystemError& error) {
        EXPECT_EQ(error.Message(), QString::fromUtf16(kReportNotLoaded));
    }
    // Still no rows: a view save may not insert the deleted report again.
    EXPECT_EQ(SetupDb().Scalar(u"SELECT COUNT(*) FROM RT_REPORTS"_s).toInt(), 0);
}

// The same call runs before and after the right is granted, so the right alone decides whether
// VIEW1 stays NULL or is filled.
TEST_P(ReportViewSlotsTest, TheMasterCatalogueTakesViewsOnlyFromItsAdministrators)
{
    auto designer = SavedForRunning();
    designer->Catalogue = ReportCatalogue::Master;
    try {
        StoreReportView(*designer, nullptr, 1, View(u"KODU"_s, 50));
        ADD_FAILURE() << "saved without the right";
    } catch (const ESystemError& error) {
        EXPECT_EQ(error.Message(), QString::fromUtf16(kNoReportAdministrationRight));
    }
    EXPECT_TRUE(Column(designer->ReportId, u"VIEW1"_s).isNull());
    GrantAdministration();
    StoreReportView(*designer, nullptr, 1, View(u"KODU"_s, 50));
    EXPECT_FALSE(Column(designer->ReportId, u"VIEW1"_s).isNull());
}

TEST_P(ReportViewSlotsTest, AViewAppliedToTheGridRestoresItsColumnsFilterAndPage)
{
    TGridView& grid = OpenGrid();
    GridPrintLink page;
    page.headerCenter = u"Satış"_s;
    grid.SortBy(u"FIYAT"_s, Qt::DescendingOrder);
    grid.SetColumnVisible(u"ADI"_s, false);
    TCriteriaGroup filter;
    filter.nodes.emplace_back(TCriteriaItem{u"KODU"_s, TCriteriaOperator::Equal, u"A"_s, {}, {}});
    grid.SetCriteria(filter);
    const ReportView saved = CaptureReportView(grid, page, 4);
    EXPECT_EQ(saved.name, u"Görünüm 4"_s);

    grid.ClearSort();
    grid.SetColumnVisible(u"ADI"_s, true);
    grid.ClearCriteria();
    // A new page object, so the centre header checked below can come only from the applied view.
    GridPrintLink changed;
    // The view was saved when the data had a column it no longer has: it is left out.
    ReportView older = saved;
    older.layout.columns.append(GridColumnState{u"SILINEN"_s, 9, 40, true, -1, Qt::AscendingOrder, -1, 0, 0});
    ApplyReportView(older, grid, changed);

    EXPECT_FALSE(grid.ColumnVisible(u"ADI"_s));
    ASSERT_EQ(grid.SortColumns().size(), 1);
    EXPECT_EQ(grid.SortColumns().value(0).fieldName, u"FIYAT"_s);
    EXPECT_EQ(grid.SortColumns().value(0).order, Qt::DescendingOrder);
    EXPECT_EQ(grid.Criteria(), filter);
    EXPECT_EQ(changed.headerCenter, u"Satış"_s);
    EXPECT_FALSE(grid.ColumnFieldNames().contains(u"SILINEN"_s));
}

TEST_P(ReportViewSlotsTest, TheViewCommandsShowOnlySlotsThatHoldAView)
{
    TGridView& grid = OpenGrid();
    GridPrintLink page;
    auto original = SavedForRunning();
    auto designer = std::make_unique<TSrvReportDesigner>();
    designer->CopyFrom(*original);
    QList<QList<ViewPickerRow>> asked;
    QList<int> checked;
    std::optional<int> answer = 2;
    // The picker is a callback here and answers with the current value of answer, so the test can
    // later cancel by resetting it. The lists it fills are declared earlier and so outlive the
    // actions.
    ReportViewActions actions(*designer, original.get(), grid, page,
                              [&](const QList<ViewPickerRow>& rows, int checkedSlot) {
                                  asked.append(rows);
                                  checked.append(checkedSlot);
                                  return answer;
                              });
    EXPECT_EQ(actions.SaveAction()->objectName(), u"ASave"_s);
    EXPECT_EQ(actions.SaveAction()->text(), u"Görünümü Kaydet"_s);
    for (int slot = 1; slot <= 5; ++slot) {
        EXPECT_EQ(actions.ViewAction(slot)->objectName(), u"AView%1"_s.arg(slot));
        EXPECT_FALSE(actions.ViewAction(slot)->isVisible()) << slot;
    }

    grid.SetColumnVisible(u"FIYAT"_s, false);
    actions.SaveAction()->trigger();
    ASSERT_EQ(asked.size(), 1);
    // Zero means that no view is checked yet. The row at index 1 is slot 2, and it was recorded
    // before the save, so it still shows an empty slot.
    EXPECT_EQ(checked.value(0), 0);
    EXPECT_FALSE(asked[0].value(1).holdsView);
    for (int slot = 1; slot <= 5; ++slot)
        EXPECT_EQ(actions.ViewAction(slot)->isVisible(), slot == 2) << slot;
    EXPECT_TRUE(actions.ViewAction(2)->isChecked());
    EXPECT_EQ(actions.CheckedSlot(), 2);
    EXPECT_TRUE(SlotHoldsView(*original, 2));

    // Applying brings the saved arrangement back.
    grid.SetColumnVisible(u"FIYAT"_s, true);
    actions.ViewAction(2)->trigger();
    EXPECT_FALSE(grid.ColumnVisible(u"FIYAT"_s));

    // The picker focuses the checked view and shows the caller's titles, which a copy of
    // the definition lacks; cancelling it saves nothing.
    answer.reset();
    designer->PreviewCaption[1].clear();
    actions.SaveAction()->trigger();
    EXPECT_EQ(checked.value(1), 2);
    EXPECT_TRUE(asked[1].value(1).holdsView);
    EXPECT_EQ(asked[1].value(1).title, u"Görünüm 2"_s);

    // A view cut in half is shown as such and changes nothing.
    designer->Preview[2] = designer->Preview[1].left(designer->Preview[1].size() / 2);
    actions.Update();
    EXPECT_TRUE(actions.ViewAction(3)->isVisible());
    grid.SetColumnVisible(u"FIYAT"_s, true);
    actions.ViewAction(3)->trigger();
    EXPECT_TRUE(grid.ColumnVisible(u"FIYAT"_s));
    ASSERT_EQ(mDialogs.Texts().size(), 1);
    EXPECT_TRUE(mDialogs.Texts().value(0).startsWith(u"Görünüm 3 açılamadı"_s)) << mDialogs.Texts().value(0).toStdString();
    EXPECT_TRUE(actions.ViewAction(2)->isChecked());
}

KAVIX_BOTH_BACKENDS(ReportViewSlotsTest);

} // namespace

/*
 * Exercises three grouping parts of the grid: a tree model that groups the rows of a table model,
 * a footer that shows one summary per field, and a box of field chips. The model and footer cases
 * open the sales rows as list, source and grid, in that order, then hand the grid's model, its
 * header or the source to the part under test. The rows carry a NULL department, a NULL amount and
 * two spellings of one department, so the expected texts also fix how groups and sums treat these.
 * The box cases build their widget directly and need no database.
 */
#include "gridsummaries.h"
#include "salesrowsfixture.h"
#include "tdataset.h"
#include "tdatasetmodel.h"
#include "tdatasource.h"
#include "tdbgrid.h"
#include "tddset.h"
#include "tfield.h"
#include "tgridfooter.h"
#include "tgridgroupbox.h"
#include "tgridgroupmodel.h"
#include "tsorvanadb.h"

#include <QAbstractItemModelTester>
#include <QDropEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The grid's grouping parts over a table view of the sales rows.
class GridGroupPartsTest : public SalesRowsFixture
{
protected:
    void SetUp() override
    {
        SalesRowsFixture::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be checked before the table is created.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Row 3 gets BAR while rows 1 and 2 keep Bar.
        CreateSales(u"BAR"_s);
    }

    void TearDown() override
    {
        // Released in the reverse order of Open: the grid was given a raw pointer to the source,
        // and the source one to the list.
        mGrid.reset();
        mSource.reset();
        mList.reset();
        SalesRowsFixture::TearDown();
    }

    // Builds the chain the parts read from and keeps it in the members, so that it lives until
    // TearDown. A non-empty top cuts the list to that many rows.
    TDDSet& Open(const QString& top = {})
    {
        mList = OpenSales(top);
        mSource = std::make_unique<TDataSource>(mList.get());
        mGrid = std::make_unique<TDBGrid>();
        mGrid->SetDataSource(mSource.get());
        mGrid->resize(600, 300);
        return *mList;
    }

    // Needs Open first, because it goes through both mGrid and mList.
    int Column(const QString& field) const { return mGrid->Model()->ColumnOf(mList->FindField(field)); }

    std::unique_ptr<TDDSet> mList;
    std::unique_ptr<TDataSource> mSource;
    std::unique_ptr<TDBGrid> mGrid;
};

// The rows nest as NULL, Ali, row 5; Bar, Ali, rows 1 and 2; Bar, Veli, row 3; and Kadir'in Yeri,
// Ali, row 4.
TEST_P(GridGroupPartsTest, GroupModelHoldsGroupsOfTwoLevelsAndTheRowsUnderThem)
{
    Open();
    mGrid->Model()->SetTitles({{u"DEPART"_s, u"Departman"_s}});
    TGridGroupModel model;
    // Attached while the model is still empty, so the tester also watches the setters and each
    // refresh. Fatal mode aborts at the first broken model rule.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.SetSourceModel(mGrid->Model());
    model.SetGroupFields({u"DEPART"_s, u"GARSON"_s});
    model.SetGroupSummaries({{u"TUTAR"_s, SummaryKind::Sum}});
    model.SetCaptionColumn(Column(u"SATISID"_s));
    model.Refresh();

    const int tutar = Column(u"TUTAR"_s);
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.columnCount(), mGrid->Model()->columnCount());
    // NULL forms a group of its own ahead of the names, and its caption has nothing between the
    // colon and the count.
    const QModelIndex nullGroup = model.index(0, 0);
    const QModelIndex bar = model.index(1, 0);
    const QModelIndex kadir = model.index(2, 0);
    EXPECT_EQ(model.data(nullGroup).toString(), u"Departman :  (1)"_s);
    EXPECT_EQ(model.data(kadir).toString(), u"Departman : Kadir'in Yeri (1)"_s);
    // "Bar" and "BAR" are one group, named by the spelling the database gives first.
    EXPECT_EQ(model.data(bar).toString().toUpper(), u"DEPARTMAN : BAR (3)"_s);
    // 10.5 + NULL + 4.25 = 14.75: the missing amount is passed over instead of making the sum
    // NULL.
    EXPECT_EQ(model.data(model.index(1, tutar)).toString(), u"14,75"_s);
    EXPECT_EQ(model.data(model.index(1, tutar), Qt::ToolTipRole).toString(), u"Toplam"_s);
    EXPECT_TRUE(model.IsGroupRow(bar));
    ASSERT_NE(model.GroupAt(bar), nullptr);
    EXPECT_EQ(model.GroupAt(bar)->rowCount, 3);

    // Waiters under the department, rows under the waiters.
    ASSERT_EQ(model.rowCount(bar), 2);
    const QModelIndex ali = model.index(0, 0, bar);
    // SetTitles gave no title for GARSON, so the caption falls back to the field name.
    EXPECT_EQ(model.data(ali).toString(), u"GARSON : Ali (2)"_s);
    EXPECT_EQ(model.data(model.index(0, tutar, bar)).toString(), u"10,50"_s);
    EXPECT_EQ(model.parent(ali), bar);
    ASSERT_EQ(model.rowCount(ali), 2);
    const QModelIndex first = model.index(0, 0, ali);
    EXPECT_FALSE(model.IsGroupRow(first));
    // Dataset rows count from 0 in key order: SATISID 1 is row 0, and SATISID 3 under Veli is row
    // 2.
    EXPECT_EQ(model.DataSetRow(first), 0);
    EXPECT_EQ(model.DataSetRow(model.index(1, 0, ali)), 1);
    EXPECT_EQ(model.data(model.index(1, Column(u"SATISID"_s), ali)).toString(), u"2"_s);
    EXPECT_EQ(model.rowCount(first), 0);
    EXPECT_FALSE(model.hasChildren(first));
    EXPECT_EQ(model.IndexOfDataSetRow(1, tutar), model.index(1, tutar, ali));
    const QModelIndex veli = model.index(1, 0, bar);
    ASSERT_EQ(model.rowCount(veli), 1);
    EXPECT_EQ(model.DataSetRow(model.index(0, 0, veli)), 2);

    // A summary on the caption's own column follows the caption.
    model.SetGroupSummaries({{u"TUTAR"_s, SummaryKind::Sum}, {u"SATISID"_s, SummaryKind::Max}});
    model.Refresh();
    EXPECT_EQ(model.data(model.index(2, 0)).toString(), u"Departman : Kadir'in Yeri (1)  4"_s);
    // Takes effect without another Refresh; the captions and their row counts stay.
    model.SetSummariesVisible(false);
    EXPECT_EQ(model.data(model.index(1, tutar)).toString(), QString());
    EXPECT_EQ(model.data(model.index(2, 0)).toString(), u"Departman : Kadir'in Yeri (1)"_s);

    // Reopened with other rows: the next refresh shows them.
    Db().Exec(u"INSERT INTO SATIS (SATISID, DEPART, GARSON, TUTAR, ADET) VALUES (6, 'Teras', 'Can', 2, 1)"_s);
    // The insert went past the open list, so the list is read again before the model regroups it.
    // Teras makes a fourth group and the total grows from 5 rows to 6.
    mList->CloseOpen();
    model.Refresh();
    EXPECT_EQ(model.rowCount(), 4);
    EXPECT_EQ(model.Result().rowCount, 6);
}

// Grouped by waiter alone, Ali has dataset rows 0, 1, 3 and 4, and Veli has row 2.
TEST_P(GridGroupPartsTest, GroupModelInATreeViewOpensGroupsOnDemand)
{
    Open();
    TGridGroupModel model;
    model.SetSourceModel(mGrid->Model());
    model.SetGroupFields({u"GARSON"_s});
    model.Refresh();
    QTreeView tree;
    tree.setModel(&model);
    tree.resize(500, 300);
    tree.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
    EXPECT_EQ(model.rowCount(), 2);
    // A dataset row has no index while its group is unopened, so callers must expect an invalid
    // one.
    EXPECT_FALSE(model.IndexOfDataSetRow(0).isValid()) << "no group opened yet";
    tree.expandAll();
    QApplication::processEvents();
    const QModelIndex ali = model.index(0, 0);
    EXPECT_EQ(model.rowCount(ali), 4);
    EXPECT_EQ(model.IndexOfDataSetRow(3).parent(), ali);
    EXPECT_EQ(model.IndexOfDataSetRow(2).parent(), model.index(1, 0));
}

TEST_P(GridGroupPartsTest, FooterShowsEachSummaryAndMarksAListCutByTheRowLimit)
{
    Open();
    TGridFooter footer;
    footer.SetHeader(mGrid->horizontalHeader());
    footer.SetDataSource(mSource.get());
    footer.SetFieldOfSection([this](int section) {
        const TField* field = mGrid->Model()->FieldAt(section);
        return field ? field->FieldName() : QString();
    });
    EXPECT_EQ(footer.objectName(), u"Footer"_s);
    // Created after the footer is set up, so the count below covers the SetSummary calls alone.
    QSignalSpy changed(&footer, &TGridFooter::summariesChanged);

    struct Case
    {
        QString field;
        SummaryKind kind;
        bool taken;
        QString text;
    };
    // The sum is 10.5 + 4.25 + 20 + 1 = 35.75, and the average divides it by the four amounts that
    // are not NULL: 8.9375, shown as 8,94. Count on DEPART gives 5 although one department is
    // NULL. The last two kinds are refused, so DEPART keeps its Count and GARSON stays blank.
    const QList<Case> cases{
        {u"TUTAR"_s, SummaryKind::Sum, true, u"35,75"_s},
        {u"TUTAR"_s, SummaryKind::Average, true, u"8,94"_s},
        {u"ADET"_s, SummaryKind::Max, true, u"3"_s},
        {u"DEPART"_s, SummaryKind::Count, true, u"5"_s},
        {u"DEPART"_s, SummaryKind::Sum, false, u"5"_s},
        {u"GARSON"_s, SummaryKind::Min, false, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field.toStdString());
        EXPECT_EQ(footer.SetSummary(c.field, c.kind), c.taken);
        EXPECT_EQ(footer.CellText(c.field), c.text);
    }
    // One signal for each accepted summary, none for the two refused.
    EXPECT_EQ(changed.count(), 4);
    // The name is matched without regard to case, and Average has replaced the Sum set before it.
    EXPECT_EQ(footer.Summary(u"tutar"_s), SummaryKind::Average);
    EXPECT_EQ(footer.Result().source, SummaryResult::Source::Server);
    EXPECT_EQ(footer.LimitText(), QString());

    // A limit the list did not reach marks nothing.
    footer.SetRowLimit(10);
    EXPECT_EQ(footer.LimitText(), QString());
    EXPECT_EQ(footer.CellText(u"ADET"_s), u"3"_s);

    // The menu offers the kinds the field takes.
    std::unique_ptr<QMenu> menu(footer.CreateMenu(u"DEPART"_s, nullptr));
    const auto action = [&](const QString& name) { return menu->findChild<QAction*>(name); };
    ASSERT_NE(action(u"mnuSummaryCOUNT"_s), nullptr);
    EXPECT_TRUE(action(u"mnuSummaryCOUNT"_s)->isChecked());
    // A kind the field refuses is still listed, but disabled, in line with the refused Sum above.
    EXPECT_FALSE(action(u"mnuSummarySUM"_s)->isEnabled());
    EXPECT_TRUE(action(u"mnuSummaryNone"_s)->isEnabled());
    action(u"mnuSummaryNone"_s)->trigger();
    EXPECT_EQ(footer.Summary(u"DEPART"_s), SummaryKind::None);
    EXPECT_EQ(footer.CellText(u"DEPART"_s), QString());

    footer.resize(600, footer.sizeHint().height());
    EXPECT_FALSE(footer.grab().isNull());
}

TEST_P(GridGroupPartsTest, FooterOfAListCutByItsRowLimitSaysSo)
{
    Open(u"3"_s);
    TGridFooter footer;
    footer.SetDataSource(mSource.get());
    // The footer is told the limit separately from the list's eTop. Three rows against a limit of
    // 3 count as cut, while five against 10 in the test above do not.
    footer.SetRowLimit(3);
    ASSERT_TRUE(footer.SetSummary(u"TUTAR"_s, SummaryKind::Sum));
    EXPECT_EQ(footer.Result().rowCount, 3);
    EXPECT_EQ(footer.LimitText(), u"İlk 3 kayıt"_s);
    EXPECT_EQ(footer.CellText(u"TUTAR"_s), u"14,75 (İlk 3 kayıt)"_s);

    // The form lifts the limit ("Hızlı Mod", a condition): the values cover every row.
    mList->Close();
    mList->eTop.clear();
    mList->Open();
    // Zero stands for no limit, so the mark goes away and the sum covers all five rows.
    footer.SetRowLimit(0);
    footer.Refresh();
    EXPECT_EQ(footer.CellText(u"TUTAR"_s), u"35,75"_s);
}

TEST(GridGroupBox, ChipsAreAddedMovedAndRemoved)
{
    TGridGroupBox box;
    box.SetCaptionOf([](const QString& field) { return u"<"_s + field + u'>'; });
    EXPECT_EQ(box.objectName(), u"GroupBox"_s);
    auto* empty = box.findChild<QLabel*>(u"lblGroupBoxEmpty"_s);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->text(), u"Gruplamak için kolon başlığını buraya sürükleyiniz"_s);
    // The box is never shown, so isVisible would be false in either state; isHidden tells whether
    // the label itself was hidden.
    EXPECT_FALSE(empty->isHidden());
    QSignalSpy changed(&box, &TGridGroupBox::groupFieldsChanged);

    struct Step
    {
        const char* what;
        std::function<void()> act;
        QStringList fields;
    };
    // The steps build on one another. An index names a gap in the list as it was before the move:
    // in TARIH, DEPART, GARSON, gap 3 lies after GARSON. Adding garson finds the chip already
    // there, moves it and keeps the spelling GARSON.
    const QList<Step> steps{
        {"add", [&] { box.AddField(u"DEPART"_s); }, {u"DEPART"_s}},
        {"add last", [&] { box.AddField(u"GARSON"_s); }, {u"DEPART"_s, u"GARSON"_s}},
        {"add first", [&] { box.AddField(u"TARIH"_s, 0); }, {u"TARIH"_s, u"DEPART"_s, u"GARSON"_s}},
        {"move back", [&] { box.MoveField(u"TARIH"_s, 3); }, {u"DEPART"_s, u"GARSON"_s, u"TARIH"_s}},
        {"add again moves", [&] { box.AddField(u"garson"_s, 0); }, {u"GARSON"_s, u"DEPART"_s, u"TARIH"_s}},
        {"remove", [&] { box.RemoveField(u"DEPART"_s); }, {u"GARSON"_s, u"TARIH"_s}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        EXPECT_EQ(box.GroupFields(), step.fields);
    }
    EXPECT_EQ(changed.count(), steps.size());
    EXPECT_TRUE(empty->isHidden());
    QWidget* chip = box.Chip(u"TARIH"_s);
    ASSERT_NE(chip, nullptr);
    EXPECT_EQ(chip->objectName(), u"GroupChip_TARIH"_s);
    EXPECT_EQ(chip->findChild<QLabel*>(u"lblCaption"_s)->text(), u"<TARIH>"_s);

    // The chip's remove button ungroups.
    chip->findChild<QToolButton*>(u"btnRemove"_s)->click();
    EXPECT_EQ(box.GroupFields(), QStringList{u"GARSON"_s});
    box.Clear();
    EXPECT_TRUE(box.GroupFields().isEmpty());
    EXPECT_FALSE(empty->isHidden());

    // A restored layout sets the chips without a signal.
    changed.clear();
    // The repeated a matches A without regard to case and is dropped; the first spelling stays.
    box.SetGroupFields({u"A"_s, u"B"_s, u"a"_s});
    EXPECT_EQ(box.GroupFields(), (QStringList{u"A"_s, u"B"_s}));
    EXPECT_EQ(changed.count(), 0);
}

TEST(GridGroupBox, AHeadingDroppedOnTheBoxGroupsAtThePlaceDropped)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* box = new TGridGroupBox(&window);
    layout->addWidget(box);
    window.resize(600, 60);
    window.show();
    // Where a drop lands depends on where the chips stand, so the window must be shown and laid
    // out first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    box->SetGroupFields({u"DEPART"_s, u"GARSON"_s});
    QApplication::processEvents();

    // Sends the enter event and then the drop, the order in which Qt delivers them. The mime data
    // is held here because the events take just a pointer to it. Events are processed at the end
    // so that the new chip has its place before the next drop.
    const auto drop = [&](const QString& field, const QPoint& at) {
        std::unique_ptr<QMimeData> data(TGridGroupBox::MakeMimeData(field));
        EXPECT_EQ(TGridGroupBox::FieldOfMimeData(data.get()), field);
        QDragEnterEvent enter(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(box, &enter);
        EXPECT_TRUE(enter.isAccepted());
        QDropEvent dropEvent(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(box, &dropEvent);
        QApplication::processEvents();
    };
    // Before the first chip, then at the end.
    drop(u"TARIH"_s, QPoint(1, box->height() / 2));
    EXPECT_EQ(box->GroupFields(), (QStringList{u"TARIH"_s, u"DEPART"_s, u"GARSON"_s}));
    drop(u"ADET"_s, QPoint(box->width() - 2, box->height() / 2));
    EXPECT_EQ(box->GroupFields(), (QStringList{u"TARIH"_s, u"DEPART"_s, u"GARSON"_s, u"ADET"_s}));

    // Other drags are not taken.
    QMimeData text;
    // The text spells a field name, yet that does not make it a heading drag.
    text.setText(u"DEPART"_s);
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(box, &enter);
    EXPECT_FALSE(enter.isAccepted());
}

// TEST_P cases need this instantiation to run; the GridGroupBox cases are plain TEST and do not.
KAVIX_BOTH_BACKENDS(GridGroupPartsTest);

} // namespace

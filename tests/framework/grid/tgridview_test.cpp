/*
 * Drives a grid view over a table of 300 products and checks its columns, selection, sorting,
 * filtering, bands, saved state and surrounding widgets. A test calls ShowView for a visible view
 * on an open dataset, or OpenStok when it needs the dataset alone. The helpers then send mouse and
 * key events to the header, table and filter boxes, and the test reads the outcome from the view,
 * its models or its signals. The view points at the dataset, so the dataset is opened before the
 * view is built and destroyed after it. Dialogs are answered by a handler registered before the
 * call that opens them.
 */
#include "dbtest.h"
#include "listcondition.h"
#include "sqldialect.h"
#include "tbandheaderview.h"
#include "tdataset.h"
#include "tdatasetmodel.h"
#include "tdbgrid.h"
#include "tfield.h"
#include "tfilterbuilder.h"
#include "tgridcolumnchooser.h"
#include "tgridfilterrow.h"
#include "tgridview.h"
#include "tsorvanadb.h"
#include "widgettesthelpers.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// More rows than a 400-pixel-high view can show, which the scrolling test relies on. As a multiple
// of 50 and of 30 it spreads evenly: six rows for each price and ten for each date.
constexpr int kRows = 300;

// A grid view over products on both databases: code, name, price, date and a flag, with
// display labels as a form gives them.
class TGridViewTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip or failure in the base SetUp does not leave this function by itself, so it is
        // checked before the database is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        Db().Exec(u"CREATE TABLE STOK (STOKID INT NOT NULL PRIMARY KEY, ADI NVARCHAR(40), FIYAT FLOAT, "
                  u"TARIH DATETIME, AKTIF BIT, NOTU NVARCHAR(20))"_s);
        // One transaction: a file database writes each commit to disk.
        Db().BeginTrans();
        // Values follow from the id, so tests can work out their expected rows. Id 17 costs 17.5,
        // is dated 18 January and has its flag set; id 50 wraps round to 0.5, is dated 21 January
        // and has it clear. NOTU is not filled, so it stays null.
        for (int id = 1; id <= kRows; ++id) {
            Db().Exec(u"INSERT INTO STOK (STOKID, ADI, FIYAT, TARIH, AKTIF) VALUES (?, ?, ?, ?, ?)"_s,
                      {id, u"Ürün %1"_s.arg(id), double(id % 50) + 0.5,
                       QDateTime(QDate(2024, 1, 1).addDays(id % 30), QTime(12, 0)), id % 2});
        }
        Db().CommitTrans();
    }

    void TearDown() override
    {
        // View first, then the dataset it points at, and the framework's state once both are gone.
        // The base teardown comes last because the dataset was made on its database.
        mView.reset();
        mData.reset();
        ResetFrameworkState();
        DbTest::TearDown();
    }

    // Opens the products as a dataset with labelled fields. The argument is put in as it stands
    // between the table name and ORDER BY, so it has to bring its own WHERE. Rows come in code
    // order: without a filter, row 0 holds code 1.
    TDataSet& OpenStok(const QString& where = {})
    {
        // Replacing mData destroys the dataset an earlier view still points at, so that view has
        // to go first.
        mView.reset();
        mData = std::make_unique<TDataSet>(&Db());
        mData->SetCommandText(u"SELECT STOKID, ADI, FIYAT, TARIH, AKTIF, NOTU FROM STOK "_s + where +
                              u" ORDER BY STOKID"_s);
        mData->AddField(u"STOKID"_s, ftInteger)->SetDisplayLabel(u"Kodu"_s);
        mData->AddField(u"ADI"_s, ftString, 40)->SetDisplayLabel(u"Adı"_s);
        mData->AddField(u"FIYAT"_s, ftFloat)->SetDisplayLabel(u"Fiyat"_s);
        mData->AddField(u"TARIH"_s, ftDateTime)->SetDisplayLabel(u"Tarih"_s);
        mData->AddField(u"AKTIF"_s, ftBoolean)->SetDisplayLabel(u"Aktif"_s);
        // Part of the query but not visible: the view makes no column of it, while the filter
        // builder can still offer it.
        mData->AddField(u"NOTU"_s, ftString, 20)->SetVisible(false);
        mData->Open();
        return *mData;
    }

    // Opens the dataset and shows a view on it. The reference is good until the next OpenStok or
    // ShowView, as both destroy the current view.
    TGridView& ShowView(const QString& where = {})
    {
        OpenStok(where);
        mView = std::make_unique<TGridView>();
        mView->setObjectName(u"DBG"_s);
        mView->SetDataSet(mData.get());
        mView->resize(800, 400);
        mView->show();
        // An EXPECT, because the ASSERT macros cannot be used in a function that returns a value.
        // Simulated clicks need a window that is really on screen.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(mView.get()));
        return *mView;
    }

    // Gives the headings as read from left to right. Sections are walked by visual position and
    // turned into logical indexes, because the model knows nothing of moved columns; hidden
    // sections are skipped.
    QStringList Headings() const
    {
        QStringList titles;
        const QHeaderView* header = mView->Header();
        for (int visual = 0; visual < header->count(); ++visual) {
            const int logical = header->logicalIndex(visual);
            if (!header->isSectionHidden(logical))
                titles.append(mView->Model()->headerData(logical, Qt::Horizontal).toString());
        }
        return titles;
    }

    // Clicks the middle of a heading, since a press near a section's edge starts a resize instead
    // of a sort. The heading has to be scrolled into view.
    void ClickHeading(const QString& field, Qt::KeyboardModifiers modifiers = {})
    {
        QHeaderView* header = mView->Header();
        const int logical = mView->ColumnOfField(field);
        const QPoint at(header->sectionViewportPosition(logical) + header->sectionSize(logical) / 2,
                        header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, modifiers, at);
    }

    // The row is counted as the table shows it, so under a client sort it differs from the
    // dataset's row. The cell has to be in view for its rectangle to lie inside the viewport.
    void ClickRow(int row, Qt::KeyboardModifiers modifiers = {})
    {
        TDBGrid* table = mView->Table();
        const QModelIndex cell = table->model()->index(row, mView->ColumnOfField(u"ADI"_s));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, modifiers, table->visualRect(cell).center());
    }

    // Types into a column's filter box and finishes with Enter.
    void TypeFilter(const QString& field, const QString& text)
    {
        QLineEdit* editor = mView->FilterRow()->Editor(field);
        // ASSERT leaves this helper alone; the calling test goes on with the failure recorded.
        ASSERT_NE(editor, nullptr) << field.toStdString();
        editor->setFocus();
        editor->selectAll();
        // The old text is selected and removed first, so an empty new text simply clears the box.
        QTest::keyClick(editor, Qt::Key_Delete);
        // Key by key with its text, as Turkish letters have no key of their own here.
        for (const QChar letter : text) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(letter));
            QApplication::sendEvent(editor, &press);
        }
        QTest::keyClick(editor, Qt::Key_Return);
    }

    // Finds an action by its exact text. When there is none, the test is marked as failed and null
    // is returned.
    QAction* MenuAction(QMenu& menu, const QString& text)
    {
        for (QAction* action : menu.actions()) {
            if (action->text() == text)
                return action;
        }
        ADD_FAILURE() << "no menu item " << text.toStdString();
        return nullptr;
    }

    // Builds one condition. The second value is for Between, the list is for InList, and Blank
    // needs neither.
    static TCriteriaItem Item(const QString& field, TCriteriaOperator op, QVariant value = {}, QVariant value2 = {},
                              QVariantList values = {})
    {
        return {field, op, std::move(value), std::move(value2), std::move(values)};
    }

    // Declared above mView, so the view is destroyed first even without TearDown.
    std::unique_ptr<TDataSet> mData;
    std::unique_ptr<TGridView> mView;
};

TEST_P(TGridViewTest, ColumnsComeFromTheVisibleFieldsWithTheirLabels)
{
    TGridView& view = ShowView();
    // Columns come in the order the fields were added. NOTU is missing because its field is not
    // visible.
    EXPECT_EQ(view.ColumnFieldNames(), QStringList({u"STOKID"_s, u"ADI"_s, u"FIYAT"_s, u"TARIH"_s, u"AKTIF"_s}));
    EXPECT_EQ(Headings(), QStringList({u"Kodu"_s, u"Adı"_s, u"Fiyat"_s, u"Tarih"_s, u"Aktif"_s}));
    EXPECT_EQ(view.Table()->objectName(), u"Table"_s);
    EXPECT_EQ(view.findChild<QWidget*>(u"FilterRow"_s), view.FilterRow());
    // The bands' row stays out of sight until a band exists.
    EXPECT_TRUE(view.findChild<QWidget*>(u"Bands"_s)->isHidden());
}

TEST_P(TGridViewTest, DesignedColumnsSetOrderAndCaptionsAndHideTheRest)
{
    TGridView& view = ShowView();
    // Each entry gives field, caption and width. STOKID has no caption here, so its heading falls
    // back to the display label "Kodu".
    view.SetColumns({{u"ADI"_s, u"Ürün Adı"_s, 200}, {u"STOKID"_s}});
    EXPECT_EQ(view.VisibleFieldNames(), QStringList({u"ADI"_s, u"STOKID"_s}));
    EXPECT_EQ(Headings(), QStringList({u"Ürün Adı"_s, u"Kodu"_s}));
    EXPECT_EQ(view.Header()->sectionSize(view.ColumnOfField(u"ADI"_s)), 200);
    // Fields not designed are still known to the chooser, hidden.
    EXPECT_EQ(view.ColumnFieldNames(),
              QStringList({u"ADI"_s, u"STOKID"_s, u"FIYAT"_s, u"TARIH"_s, u"AKTIF"_s}));
    EXPECT_FALSE(view.ColumnVisible(u"FIYAT"_s));
    // Switched on later, the column shows up after the designed ones.
    view.SetColumnVisible(u"FIYAT"_s, true);
    EXPECT_EQ(Headings(), QStringList({u"Ürün Adı"_s, u"Kodu"_s, u"Fiyat"_s}));
}

// A form designs its columns before its list opens: the opening keeps their order and hides
// the rest.
TEST_P(TGridViewTest, ColumnsDesignedBeforeTheListOpensKeepTheirOrder)
{
    OpenStok();
    // Closing keeps the fields OpenStok defined, so the view starts on a dataset that has fields
    // but no rows, as a form does before its list opens.
    mData->Close();
    mView = std::make_unique<TGridView>();
    mView->SetDataSet(mData.get());
    mView->SetColumns({{u"FIYAT"_s}, {u"ADI"_s, u"Ürün Adı"_s}, {u"STOKID"_s}});
    mView->resize(800, 400);
    mView->show();
    mData->Open();
    EXPECT_EQ(mView->VisibleFieldNames(), QStringList({u"FIYAT"_s, u"ADI"_s, u"STOKID"_s}));
    EXPECT_EQ(Headings(), QStringList({u"Fiyat"_s, u"Ürün Adı"_s, u"Kodu"_s}));
    EXPECT_FALSE(mView->ColumnVisible(u"TARIH"_s));
}

TEST_P(TGridViewTest, TheUsersArrangementSurvivesTheListBeingOpenedAgain)
{
    TGridView& view = ShowView();
    QHeaderView* header = view.Header();
    // Moves FIYAT from third place to the front. With TARIH hidden, four columns are left in the
    // order checked below.
    header->moveSection(header->visualIndex(view.ColumnOfField(u"FIYAT"_s)), 0);
    header->resizeSection(view.ColumnOfField(u"ADI"_s), 177);
    view.SetColumnVisible(u"TARIH"_s, false);
    const QStringList order = view.VisibleFieldNames();
    ASSERT_EQ(order, QStringList({u"FIYAT"_s, u"STOKID"_s, u"ADI"_s, u"AKTIF"_s}));

    // A filter reopens the list with other rows.
    mData->Close();
    mData->SetCommandText(u"SELECT STOKID, ADI, FIYAT, TARIH, AKTIF, NOTU FROM STOK WHERE STOKID < 10"_s);
    mData->Open();
    EXPECT_EQ(view.Table()->model()->rowCount(), 9);
    // The query returns the same fields, so place, width and visibility can be carried over by
    // field name.
    EXPECT_EQ(view.VisibleFieldNames(), order);
    EXPECT_EQ(header->sectionSize(view.ColumnOfField(u"ADI"_s)), 177);
    EXPECT_TRUE(header->isSectionHidden(view.ColumnOfField(u"TARIH"_s)));
}

TEST_P(TGridViewTest, RowsAreReadAsTheyAreScrolledTo)
{
    TGridView& view = ShowView();
    TDBGrid* table = view.Table();
    EXPECT_EQ(table->model()->rowCount(), kRows);
    // rowAt gives -1 where no row lies. A value from 0 to 298 on the last pixel line therefore
    // means that rows fill the viewport and that some are still below it.
    const int lastShown = table->rowAt(table->viewport()->height() - 1);
    EXPECT_GE(lastShown, 0);
    EXPECT_LT(lastShown, kRows - 1);

    table->scrollToBottom();
    QCoreApplication::processEvents();
    const int bottom = table->rowAt(table->viewport()->height() - 2);
    EXPECT_EQ(bottom, kRows - 1);
    // Row 299 counts from zero, so it shows product 300.
    const QModelIndex last = table->model()->index(bottom, view.ColumnOfField(u"ADI"_s));
    EXPECT_EQ(last.data().toString(), u"Ürün %1"_s.arg(kRows));
}

TEST_P(TGridViewTest, RowsAreSelectedSeveralAtATimeAndTheDataSetFollowsTheClick)
{
    TGridView& view = ShowView();
    ClickRow(1);
    ClickRow(3, Qt::ControlModifier);
    ClickRow(6, Qt::ControlModifier);
    EXPECT_EQ(view.SelectedRows(), QList<int>({1, 3, 6}));
    // RecNo counts from one and the view's rows from zero: the last click, on row 6, leaves the
    // dataset on record 7.
    EXPECT_EQ(mData->RecNo(), 7);
    // The range runs from row 6, the last one clicked, back to row 4. It adds 4 and 5 to the rows
    // 1, 3 and 6 already selected.
    ClickRow(4, Qt::ShiftModifier);
    // Shift extends from the last row clicked and keeps the rows chosen before.
    EXPECT_EQ(view.SelectedRows(), QList<int>({1, 3, 4, 5, 6}));

    view.SelectAll();
    EXPECT_EQ(view.SelectedRows().size(), kRows);
    view.ClearSelection();
    EXPECT_TRUE(view.SelectedRows().isEmpty());
}

TEST_P(TGridViewTest, AHeadingClickSortsACtrlClickAddsAndTheRowsStayForTheOwner)
{
    TGridView& view = ShowView();
    QSignalSpy sorted(&view, &TGridView::sortChanged);
    using Sort = QList<TGridSortColumn>;

    ClickHeading(u"ADI"_s);
    EXPECT_EQ(view.SortColumns(), Sort({{u"ADI"_s, Qt::AscendingOrder}}));
    // A second plain click on the same heading turns its direction round.
    ClickHeading(u"ADI"_s);
    EXPECT_EQ(view.SortColumns(), Sort({{u"ADI"_s, Qt::DescendingOrder}}));
    ClickHeading(u"FIYAT"_s, Qt::ControlModifier);
    EXPECT_EQ(view.SortColumns(), Sort({{u"ADI"_s, Qt::DescendingOrder}, {u"FIYAT"_s, Qt::AscendingOrder}}));
    // With Ctrl held on a column already in the sort, its direction turns while its place behind
    // ADI stays.
    ClickHeading(u"FIYAT"_s, Qt::ControlModifier);
    EXPECT_EQ(view.SortColumns(), Sort({{u"ADI"_s, Qt::DescendingOrder}, {u"FIYAT"_s, Qt::DescendingOrder}}));
    // One signal for each click so far. The plain click, the menu sort and the clearing below
    // bring it to seven.
    EXPECT_EQ(sorted.count(), 4);
    EXPECT_TRUE(view.Header()->isSortIndicatorShown());
    // The header can mark one section, and with two sort columns that is the first.
    EXPECT_EQ(view.Header()->sortIndicatorSection(), view.ColumnOfField(u"ADI"_s));

    // A plain click starts over with that column alone.
    ClickHeading(u"STOKID"_s);
    EXPECT_EQ(view.SortColumns(), Sort({{u"STOKID"_s, Qt::AscendingOrder}}));
    // The view leaves the order to the owner's query.
    EXPECT_EQ(view.Table()->model()->index(0, view.ColumnOfField(u"ADI"_s)).data().toString(), u"Ürün 1"_s);

    // Made without a parent, so the unique_ptr is the menu's owner.
    std::unique_ptr<QMenu> menu(view.CreateHeaderMenu(view.ColumnOfField(u"FIYAT"_s), nullptr));
    MenuAction(*menu, u"Azalan Sırala"_s)->trigger();
    EXPECT_EQ(view.SortColumns(), Sort({{u"FIYAT"_s, Qt::DescendingOrder}}));
    MenuAction(*menu, u"Sıralamayı Temizle"_s)->trigger();
    EXPECT_TRUE(view.SortColumns().isEmpty());
    EXPECT_FALSE(view.Header()->isSortIndicatorShown());
    EXPECT_EQ(sorted.count(), 7);
}

TEST_P(TGridViewTest, ClientSortOrdersTheViewAndKeepsTheDataSetRowsApart)
{
    TGridView& view = ShowView(u"WHERE STOKID <= 10"_s);
    view.SetClientSort(true);
    EXPECT_EQ(view.VisibleFieldNames().size(), 5);
    // Prices 1.5 … 10.5 for codes 1 … 10: descending price puts code 10 first.
    view.SortBy(u"FIYAT"_s, Qt::DescendingOrder);
    TDBGrid* table = view.Table();
    const int code = view.ColumnOfField(u"STOKID"_s);
    // View row 0 shows code 10 at 10.5 and row 9 shows code 1 at 1.5, the reverse of the dataset.
    EXPECT_EQ(table->model()->index(0, code).data().toInt(), 10);
    EXPECT_EQ(table->model()->index(9, code).data().toInt(), 1);

    ClickRow(0);
    // The click on view row 0 has to be mapped back through the sort, or the dataset would move to
    // code 1.
    EXPECT_EQ(mData->FieldByName(u"STOKID"_s).AsInteger(), 10);
    ClickRow(2, Qt::ControlModifier);
    // SelectedRows answers in dataset rows. View rows 0 and 2 show codes 10 and 8, which are rows
    // 9 and 7 of the dataset.
    EXPECT_EQ(view.SelectedRows(), QList<int>({7, 9}));
    // The dataset moving shows its row where the view sorted it.
    mData->First();
    // The mapping works the other way too: the dataset's first record, code 1, is the last row
    // shown.
    EXPECT_EQ(table->currentIndex().row(), 9);

    // Reopened, the rows are sorted again and the columns keep their places.
    mData->Requery();
    EXPECT_EQ(table->model()->index(0, code).data().toInt(), 10);
    EXPECT_EQ(view.VisibleFieldNames().size(), 5);

    // A dataset of other columns, given while the view sorts, is shown sorted.
    TDataSet other(&Db());
    other.SetCommandText(u"SELECT STOKID, FIYAT FROM STOK WHERE STOKID <= 3"_s);
    other.Open();
    view.SetDataSet(&other);
    EXPECT_EQ(table->model()->rowCount(), 3);
    // The sort on FIYAT is still in force for the new dataset: of the prices 1.5, 2.5 and 3.5 the
    // highest belongs to code 3.
    EXPECT_EQ(table->model()->index(0, view.ColumnOfField(u"STOKID"_s)).data().toInt(), 3);
    // The other dataset is a local that ends with this test, while the view lives until TearDown,
    // so the view is given the fixture's dataset back.
    view.SetDataSet(mData.get());

    view.SetClientSort(false);
    // Without the client sort the rows stand in the order of the query again, code 1 first.
    EXPECT_EQ(table->model()->index(0, code).data().toInt(), 1);
}

TEST_P(TGridViewTest, FilterRowTextsBecomeCriteriaAndABadTextIsMarkedAndLeftOut)
{
    TGridView& view = ShowView();
    QSignalSpy changed(&view, &TGridView::criteriaChanged);
    // The hint is shown in the first column's box and not repeated in the others.
    EXPECT_EQ(view.FilterRow()->Editor(u"STOKID"_s)->placeholderText(), u"Filtrelemek için burayi kullaniniz"_s);
    EXPECT_TRUE(view.FilterRow()->Editor(u"ADI"_s)->placeholderText().isEmpty());

    TypeFilter(u"ADI"_s, u"Ürün 1"_s);
    TypeFilter(u"FIYAT"_s, u">=10,5"_s);
    TCriteriaGroup expected;
    expected.nodes.emplace_back(Item(u"ADI"_s, TCriteriaOperator::Like, u"Ürün 1"_s));
    // The decimal comma of "10,5" is read as the number 10.5, so the criterion holds a number and
    // not the typed text.
    expected.nodes.emplace_back(Item(u"FIYAT"_s, TCriteriaOperator::GreaterEqual, 10.5));
    EXPECT_EQ(view.Criteria(), expected);
    // Each text counts once, on Enter; the single keystrokes raise no signal.
    EXPECT_EQ(changed.count(), 2);

    // The criteria run as a bound condition on the database.
    ListConditionBuilder builder(*mData, DialectFor(Backend()), u"LFG"_s);
    const SqlCondition condition = builder.Translate(view.Criteria());
    // The condition's text has placeholders for its values, so text and parameters have to be
    // passed on together.
    QSqlQuery query = Db().Exec(u"SELECT COUNT(*) FROM STOK WHERE "_s + condition.text, condition.params);
    ASSERT_TRUE(Db().Next(query));
    // Ürün 1, 10…19, 100…199 with a price of at least 10.5 (code modulo 50 of 10 or more).
    int expectedRows = 0;
    // Codes 10 to 19 give 10 rows, and 110 to 149 with 160 to 199 give 80, so 90 are expected.
    // Code 1 and codes 100 to 109 and 150 to 159 match the name but cost less than 10.5.
    for (int id = 1; id <= kRows; ++id) {
        if (QString::number(id).startsWith(u'1') && id % 50 >= 10)
            ++expectedRows;
    }
    EXPECT_EQ(query.value(0).toInt(), expectedRows);

    // "on beş" is fifteen in words, which does not read as a number. The box keeps an error, also
    // shown as its tooltip, and the price condition drops out while the name's stays.
    TypeFilter(u"FIYAT"_s, u"on beş"_s);
    EXPECT_FALSE(view.FilterRow()->ErrorText(u"FIYAT"_s).isEmpty());
    EXPECT_EQ(view.FilterRow()->Editor(u"FIYAT"_s)->toolTip(), view.FilterRow()->ErrorText(u"FIYAT"_s));
    TCriteriaGroup nameOnly;
    nameOnly.nodes.emplace_back(Item(u"ADI"_s, TCriteriaOperator::Like, u"Ürün 1"_s));
    EXPECT_EQ(view.Criteria(), nameOnly);
    // Losing the price condition altered the criteria, so this is a third change.
    EXPECT_EQ(changed.count(), 3);

    // Cleared, the box loses its mark.
    TypeFilter(u"FIYAT"_s, QString());
    EXPECT_TRUE(view.FilterRow()->ErrorText(u"FIYAT"_s).isEmpty());
    EXPECT_TRUE(view.FilterRow()->Editor(u"FIYAT"_s)->toolTip().isEmpty());
    // The bad text had already left the criteria, so emptying the box alters nothing and no signal
    // follows.
    EXPECT_EQ(changed.count(), 3);
}

TEST_P(TGridViewTest, FilterTextsStayWhenTheListIsOpenedAgain)
{
    TGridView& view = ShowView();
    TypeFilter(u"ADI"_s, u"Ürün 2"_s);
    QLineEdit* before = view.FilterRow()->Editor(u"ADI"_s);
    mData->Close();
    mData->Open();
    // The same editor object is kept over the reopening, and the typed text with it. Rebuilding
    // the boxes would lose what the user had entered.
    EXPECT_EQ(view.FilterRow()->Editor(u"ADI"_s), before);
    EXPECT_EQ(view.FilterRow()->Text(u"ADI"_s), u"Ürün 2"_s);
    EXPECT_EQ(view.Criteria().nodes.size(), 1u);
}

TEST_P(TGridViewTest, AFilterRowAppliedAtOnceTakesEveryKeystroke)
{
    TGridView& view = ShowView();
    view.FilterRow()->SetApplyImmediately(true);
    view.FilterRow()->SetPlaceholderText(u"Aramak Için Buraya Yaziniz"_s);
    EXPECT_EQ(view.FilterRow()->Editor(u"STOKID"_s)->placeholderText(), u"Aramak Için Buraya Yaziniz"_s);
    QSignalSpy changed(&view, &TGridView::criteriaChanged);
    QLineEdit* editor = view.FilterRow()->Editor(u"STOKID"_s);
    editor->setFocus();
    QTest::keyClicks(editor, u">12"_s);
    // ">" alone reads as no number; "1" and "12" each give a condition.
    EXPECT_EQ(changed.count(), 2);
    TCriteriaGroup expected;
    // An integer column reads its value as a 64-bit integer. The comparison is made with the same
    // type.
    expected.nodes.emplace_back(Item(u"STOKID"_s, TCriteriaOperator::Greater, qint64(12)));
    EXPECT_EQ(view.Criteria(), expected);
}

TEST_P(TGridViewTest, TheFilterBoxShowsTheCriteriaAndItsButtonClearsThem)
{
    TGridView& view = ShowView();
    auto* box = view.findChild<QWidget*>(u"FilterBox"_s);
    EXPECT_TRUE(box->isHidden());
    TypeFilter(u"ADI"_s, u"Ürün"_s);
    EXPECT_FALSE(box->isHidden());
    // In words, under the column's caption rather than its field's name.
    EXPECT_EQ(box->findChild<QLabel*>(u"FilterText"_s)->text(), u"Adı 'Ürün' ile başlar"_s);
    TypeFilter(u"STOKID"_s, u">=12"_s);
    // STOKID was typed second but is named first: conditions follow the order of the columns, not
    // of typing.
    EXPECT_EQ(box->findChild<QLabel*>(u"FilterText"_s)->text(), u"Kodu ≥ 12 VE Adı 'Ürün' ile başlar"_s);

    QSignalSpy changed(&view, &TGridView::criteriaChanged);
    QTest::mouseClick(box->findChild<QWidget*>(u"FilterClear"_s), Qt::LeftButton);
    EXPECT_TRUE(view.Criteria().IsEmpty());
    EXPECT_TRUE(view.FilterRow()->Text(u"ADI"_s).isEmpty());
    // Two conditions go in a single change, so the owner has one requery to make and not two.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(box->isHidden());

    // Always shows the box with no criteria to display; Never keeps it hidden although a condition
    // is set just after.
    view.SetFilterBox(TGridView::FilterBoxMode::Always);
    EXPECT_FALSE(box->isHidden());
    view.SetFilterBox(TGridView::FilterBoxMode::Never);
    TypeFilter(u"ADI"_s, u"Ürün"_s);
    EXPECT_TRUE(box->isHidden());
}

TEST_P(TGridViewTest, TheBuilderGivesBackTheTreeItWasGiven)
{
    OpenStok();
    // The tree holds a nested group, a negated OR at the root, and conditions with two values, a
    // list, a date, a flag and no value, so each form has to survive being loaded and read back.
    TCriteriaGroup nested;
    nested.nodes.emplace_back(Item(u"FIYAT"_s, TCriteriaOperator::Between, 1.5, 20.25));
    nested.nodes.emplace_back(
        Item(u"STOKID"_s, TCriteriaOperator::InList, {}, {}, {qint64(1), qint64(2), qint64(30)}));
    TCriteriaGroup tree;
    tree.join = TCriteriaGroup::Or;
    tree.negated = true;
    tree.nodes.emplace_back(Item(u"ADI"_s, TCriteriaOperator::Like, u"Çay"_s));
    tree.nodes.emplace_back(nested);
    tree.nodes.emplace_back(Item(u"TARIH"_s, TCriteriaOperator::GreaterEqual, QDate(2024, 2, 29)));
    tree.nodes.emplace_back(Item(u"AKTIF"_s, TCriteriaOperator::Equal, true));
    tree.nodes.emplace_back(Item(u"NOTU"_s, TCriteriaOperator::Blank));

    TFilterBuilder builder(*mData, {{u"ADI"_s, u"Adı"_s}, {u"FIYAT"_s, u"Fiyat"_s}, {u"STOKID"_s, u"Kodu"_s},
                                    {u"TARIH"_s, u"Tarih"_s}, {u"AKTIF"_s, u"Aktif"_s}, {u"NOTU"_s, u"Not"_s}});
    builder.SetCriteria(tree);
    // The builder returns an equal tree, not just an equivalent one: order, nesting and value
    // types have to match.
    EXPECT_EQ(builder.Criteria(), tree);
    EXPECT_TRUE(builder.Validate());
    auto* root = builder.findChild<QTreeWidget*>(u"Tree"_s)->topLevelItem(0);
    // The root's text names negation and join, here "NOT OR"; a condition is written with the
    // field's caption.
    EXPECT_EQ(root->text(0), u"DEĞİL VEYA"_s);
    EXPECT_EQ(root->child(0)->text(0), u"Adı benzer Çay"_s);
}

TEST_P(TGridViewTest, TheBuilderEditsConditionsAndGroupsAndRefusesAValueThatDoesNotRead)
{
    OpenStok();
    TFilterBuilder builder(*mData, {{u"ADI"_s, u"Adı"_s}, {u"FIYAT"_s, u"Fiyat"_s}});
    builder.show();
    QTest::mouseClick(builder.findChild<QPushButton*>(u"AddCondition"_s), Qt::LeftButton);
    // Index 1 is FIYAT, the second field given to the builder. Choosing the field first matters,
    // as the value is read according to its type.
    builder.findChild<QComboBox*>(u"Field"_s)->setCurrentIndex(1);
    auto* op = builder.findChild<QComboBox*>(u"Operator"_s);
    op->setCurrentIndex(op->findText(u">"_s));
    builder.findChild<QLineEdit*>(u"Value"_s)->setText(u"pahalı"_s);
    // The word is no number. Validate fails with a message, and the unfinished condition is left
    // out of Criteria instead of being passed on with a text value.
    EXPECT_FALSE(builder.Validate());
    EXPECT_FALSE(builder.findChild<QLabel*>(u"Error"_s)->text().isEmpty());
    EXPECT_TRUE(builder.Criteria().IsEmpty());
    builder.findChild<QLineEdit*>(u"Value"_s)->setText(u"12,5"_s);
    EXPECT_TRUE(builder.Validate());

    // A group under the root, OR-joined and negated, with one condition of its own.
    auto* tree = builder.findChild<QTreeWidget*>(u"Tree"_s);
    // A new group goes under the selected item, so the root is selected first; otherwise the price
    // condition just added would still be the current one.
    tree->setCurrentItem(tree->topLevelItem(0));
    QTest::mouseClick(builder.findChild<QPushButton*>(u"AddGroup"_s), Qt::LeftButton);
    // Join and Not act on the selected item, which after AddGroup is the new group. The condition
    // added next lands inside it for the same reason.
    builder.findChild<QComboBox*>(u"Join"_s)->setCurrentIndex(1);
    builder.findChild<QCheckBox*>(u"Not"_s)->setChecked(true);
    QTest::mouseClick(builder.findChild<QPushButton*>(u"AddCondition"_s), Qt::LeftButton);
    // The field is left alone, so the new condition is on ADI, the first in the list, and Blank
    // takes no value.
    op->setCurrentIndex(op->findText(u"boş"_s));

    TCriteriaGroup inner;
    inner.join = TCriteriaGroup::Or;
    inner.negated = true;
    inner.nodes.emplace_back(Item(u"ADI"_s, TCriteriaOperator::Blank));
    TCriteriaGroup expected;
    expected.nodes.emplace_back(Item(u"FIYAT"_s, TCriteriaOperator::Greater, 12.5));
    expected.nodes.emplace_back(inner);
    EXPECT_EQ(builder.Criteria(), expected);

    // The root cannot go; a condition can.
    tree->setCurrentItem(tree->topLevelItem(0));
    builder.RemoveSelected();
    // RemoveSelected ignores the root, which holds everything else, so the criteria are unchanged.
    EXPECT_EQ(builder.Criteria(), expected);
    tree->setCurrentItem(tree->topLevelItem(0)->child(0));
    builder.RemoveSelected();
    // The price condition was the root's first child; the nested group is what remains.
    EXPECT_EQ(builder.Criteria().nodes.size(), 1u);
}

TEST_P(TGridViewTest, TheBuildersTreeJoinsTheFilterRowThroughTheView)
{
    TGridView& view = ShowView();
    TypeFilter(u"ADI"_s, u"Ürün"_s);
    QSignalSpy changed(&view, &TGridView::criteriaChanged);
    // Registered before EditCriteria, because that call does not return until the dialog has been
    // answered.
    WhenModalShown([](QWidget* dialog) {
        QTest::mouseClick(dialog->findChild<QPushButton*>(u"AddCondition"_s), Qt::LeftButton);
        auto* field = dialog->findChild<QComboBox*>(u"Field"_s);
        // The entries carry the field name as data and show the caption as text, so looking up the
        // name does not depend on the wording.
        field->setCurrentIndex(field->findData(u"STOKID"_s));
        auto* op = dialog->findChild<QComboBox*>(u"Operator"_s);
        op->setCurrentIndex(op->findText(u"<"_s));
        dialog->findChild<QLineEdit*>(u"Value"_s)->setText(u"20"_s);
        QTest::mouseClick(dialog->findChild<QPushButton*>(u"OK"_s), Qt::LeftButton);
    });
    view.EditCriteria();
    TCriteriaGroup built;
    built.nodes.emplace_back(Item(u"STOKID"_s, TCriteriaOperator::Less, qint64(20)));
    EXPECT_EQ(view.BuilderCriteria(), built);
    TCriteriaGroup expected;
    expected.nodes.emplace_back(Item(u"ADI"_s, TCriteriaOperator::Like, u"Ürün"_s));
    // The filter row's conditions come first and the builder's tree follows as one nested group,
    // so an OR or a negation inside it cannot spread to the filter row's part.
    expected.nodes.emplace_back(built);
    EXPECT_EQ(view.Criteria(), expected);
    EXPECT_EQ(changed.count(), 1);

    // Set from outside, the tree replaces both parts.
    view.SetCriteria(built);
    // The tree given from outside becomes the builder's part as it is, without a further level of
    // nesting, and the filter row's texts are cleared.
    EXPECT_EQ(view.Criteria(), built);
    EXPECT_TRUE(view.FilterRow()->Text(u"ADI"_s).isEmpty());
}

TEST_P(TGridViewTest, TheStateGoesBackAndForthWithTheGroupingPart)
{
    TGridView& view = ShowView();
    QHeaderView* header = view.Header();
    header->moveSection(header->visualIndex(view.ColumnOfField(u"AKTIF"_s)), 1);
    header->resizeSection(view.ColumnOfField(u"ADI"_s), 150);
    view.SetColumnVisible(u"TARIH"_s, false);
    view.SortBy(u"FIYAT"_s, Qt::DescendingOrder);
    // The last argument adds ADI behind FIYAT instead of replacing it, which gives ADI sort index
    // 1 below.
    view.SortBy(u"ADI"_s, Qt::AscendingOrder, true);
    view.SetFilterRowVisible(false);
    view.AddBand(u"Ürün"_s, {u"STOKID"_s, u"ADI"_s});
    // Takes the place of an attached grouping, which adds its part while the state is being saved.
    // The state comes by reference and its columns are already filled in, so the handler can
    // change them.
    QObject::connect(&view, &TGridView::stateAboutToSave, &view, [](GridViewState& state) {
        state.groupBoxVisible = true;
        state.columns[2].groupIndex = 0;
    });
    const GridViewState state = view.State();
    EXPECT_TRUE(state.groupBoxVisible);
    // Columns are listed in visual order and hidden ones are included: STOKID, AKTIF, ADI, FIYAT
    // and the hidden TARIH.
    ASSERT_EQ(state.columns.size(), 5);
    EXPECT_EQ(state.columns[1].fieldName, u"AKTIF"_s);
    EXPECT_EQ(state.columns[2].fieldName, u"ADI"_s);
    EXPECT_EQ(state.columns[2].width, 150);
    EXPECT_EQ(state.columns[2].sortIndex, 1);
    EXPECT_FALSE(state.filterRowVisible);
    ASSERT_EQ(state.bands.size(), 1);
    // A band's width is the sum of its columns' widths, and ADI was set to 150.
    EXPECT_EQ(state.bands[0].width, header->sectionSize(view.ColumnOfField(u"STOKID"_s)) + 150);

    // Another view over the same list takes the arrangement; a column the list lacks is
    // left out.
    auto other = std::make_unique<TGridView>();
    other->SetDataSet(mData.get());
    other->resize(800, 400);
    other->show();
    GridViewState restored;
    QObject::connect(other.get(), &TGridView::stateRestored, other.get(),
            [&restored](const GridViewState& given) { restored = given; });
    QSignalSpy sorted(other.get(), &TGridView::sortChanged);
    GridViewState withStranger = state;
    withStranger.columns.append({u"YOKALAN"_s, 9, 80});
    other->ApplyState(withStranger);
    // The signal hands on the layout as given, with the unknown column still in it; leaving that
    // out is up to the receiver.
    EXPECT_EQ(restored, withStranger);
    // Applying a layout sets the sort without announcing it, so an owner listening to sortChanged
    // gets no request from it.
    EXPECT_EQ(sorted.count(), 0);
    GridViewState again = other->State();
    // No grouping handler is connected to this view, so its two values are filled in by hand
    // before the states are compared.
    again.groupBoxVisible = true;
    again.columns[2].groupIndex = 0;
    EXPECT_EQ(again, state);
    EXPECT_EQ(other->ColumnFieldNames(), view.ColumnFieldNames());
    EXPECT_FALSE(other->FilterRowVisible());
    EXPECT_FALSE(other->findChild<QWidget*>(u"Bands"_s)->isHidden());
    // Ends the view while the variable its handler writes to still exists. Locals are destroyed in
    // reverse order, so restored would otherwise go before the view.
    other.reset();
}

TEST_P(TGridViewTest, BandsFollowMovesResizesAndHiddenColumns)
{
    TGridView& view = ShowView();
    view.AddBand(u"Ürün"_s, {u"STOKID"_s, u"ADI"_s});
    view.AddBand(u"Satış"_s, {u"FIYAT"_s, u"TARIH"_s});
    // Lets pending layout work finish, so that the positions compared below are final.
    QCoreApplication::processEvents();
    TBandHeaderView* bands = view.BandHeader();
    EXPECT_FALSE(bands->isHidden());
    QHeaderView* header = view.Header();
    auto left = [&](const QString& field) {
        const int logical = view.ColumnOfField(field);
        // The bands and the header are different widgets with their own origins, so the section's
        // position is taken through global coordinates into those of the bands.
        return bands->mapFromGlobal(header->viewport()->mapToGlobal(QPoint(header->sectionViewportPosition(logical), 0)))
            .x();
    };
    auto width = [&](const QString& field) { return header->sectionSize(view.ColumnOfField(field)); };

    ASSERT_EQ(bands->BandRects(0).size(), 1);
    EXPECT_EQ(bands->BandRects(0)[0].left(), left(u"STOKID"_s));
    EXPECT_EQ(bands->BandWidth(0), width(u"STOKID"_s) + width(u"ADI"_s));

    header->resizeSection(view.ColumnOfField(u"ADI"_s), 250);
    EXPECT_EQ(bands->BandWidth(0), width(u"STOKID"_s) + 250);
    EXPECT_EQ(bands->BandRects(1)[0].left(), left(u"FIYAT"_s));

    // FIYAT moved between STOKID and ADI splits the first band in two.
    header->moveSection(header->visualIndex(view.ColumnOfField(u"FIYAT"_s)), 1);
    // The order is now STOKID, FIYAT, ADI, TARIH, AKTIF. A band has one rectangle for each
    // unbroken run of its columns, so both bands fall into two pieces.
    ASSERT_EQ(bands->BandRects(0).size(), 2);
    EXPECT_EQ(bands->BandRects(0)[1].left(), left(u"ADI"_s));
    EXPECT_EQ(bands->BandRects(1).size(), 2);

    // Hidden, a column leaves its band; a band of hidden columns is not drawn.
    view.SetColumnVisible(u"FIYAT"_s, false);
    // With FIYAT hidden, STOKID and ADI are neighbours on screen again and the first band is
    // whole.
    EXPECT_EQ(bands->BandRects(0).size(), 1);
    view.SetColumnVisible(u"TARIH"_s, false);
    EXPECT_TRUE(bands->BandRects(1).isEmpty());

    view.ClearBands();
    EXPECT_TRUE(bands->isHidden());
}

TEST_P(TGridViewTest, TheColumnChooserHidesAndOrdersColumns)
{
    TGridView& view = ShowView();
    QSignalSpy changed(&view, &TGridView::columnsChanged);
    std::unique_ptr<QMenu> menu(view.CreateHeaderMenu(view.ColumnOfField(u"ADI"_s), nullptr));
    WhenModalShown([](QWidget* dialog) {
        auto* list = dialog->findChild<QListWidget*>(u"Columns"_s);
        ASSERT_EQ(list->count(), 5);
        EXPECT_EQ(list->item(1)->text(), u"Adı"_s);
        list->item(1)->setCheckState(Qt::Unchecked);
        // Row 2 is FIYAT. Two steps up take it past ADI and STOKID to the front; ADI is unchecked
        // but keeps its place in the list.
        list->setCurrentRow(2);
        QTest::mouseClick(dialog->findChild<QPushButton*>(u"Up"_s), Qt::LeftButton);
        QTest::mouseClick(dialog->findChild<QPushButton*>(u"Up"_s), Qt::LeftButton);
        QTest::mouseClick(dialog->findChild<QPushButton*>(u"OK"_s), Qt::LeftButton);
    });
    MenuAction(*menu, u"Kolon Seçimi"_s)->trigger();
    EXPECT_EQ(view.VisibleFieldNames(), QStringList({u"FIYAT"_s, u"STOKID"_s, u"TARIH"_s, u"AKTIF"_s}));
    EXPECT_FALSE(view.ColumnVisible(u"ADI"_s));
    // A hidden column has no filter box, so Editor returns null.
    EXPECT_EQ(view.FilterRow()->Editor(u"ADI"_s), nullptr);
    // Hiding one column and moving another in the same dialog is reported as one change.
    EXPECT_EQ(changed.count(), 1);

    // Cancelled, nothing changes.
    WhenModalShown([](QWidget* dialog) {
        dialog->findChild<QListWidget*>(u"Columns"_s)->item(0)->setCheckState(Qt::Unchecked);
        QTest::mouseClick(dialog->findChild<QPushButton*>(u"Cancel"_s), Qt::LeftButton);
    });
    view.ChooseColumns();
    EXPECT_EQ(view.VisibleFieldNames(), QStringList({u"FIYAT"_s, u"STOKID"_s, u"TARIH"_s, u"AKTIF"_s}));
    EXPECT_EQ(changed.count(), 1);
}

TEST_P(TGridViewTest, TheHeadingMenuSwitchesTheFilterRowAndFitsAColumn)
{
    TGridView& view = ShowView();
    const int adi = view.ColumnOfField(u"ADI"_s);
    // Narrower than its contents, so that fitting the column has to widen it.
    view.Header()->resizeSection(adi, 20);
    std::unique_ptr<QMenu> menu(view.CreateHeaderMenu(adi, nullptr));
    QStringList texts;
    for (QAction* action : menu->actions()) {
        // Separators are actions too, with no text, and would put empty entries into the list.
        if (!action->isSeparator())
            texts.append(action->text());
    }
    EXPECT_EQ(texts, QStringList({u"Artan Sırala"_s, u"Azalan Sırala"_s, u"Sıralamayı Temizle"_s, u"Kolon Seçimi"_s,
                                  u"Filtre Satırı"_s, u"Özelleştir..."_s, u"En Uygun Genişlik"_s}));
    QAction* filterRow = MenuAction(*menu, u"Filtre Satırı"_s);
    // The entry shows the filter row's state at the time the menu was made, and triggering it
    // switches the row off.
    EXPECT_TRUE(filterRow->isChecked());
    filterRow->trigger();
    EXPECT_FALSE(view.FilterRowVisible());
    MenuAction(*menu, u"En Uygun Genişlik"_s)->trigger();
    EXPECT_GT(view.Header()->sectionSize(adi), 20);
}

TEST_P(TGridViewTest, AnEmptyListShowsItsTextAndTheNewItemRowAsksForARecord)
{
    TGridView& view = ShowView(u"WHERE 1 = 0"_s);
    ASSERT_EQ(view.Table()->model()->rowCount(), 0);
    EXPECT_EQ(view.EmptyText(), u"<Listelenecek Kayit Yok>"_s);
    // Tells whether anything is painted in the table: the picture is searched for a pixel that
    // differs from the bottom right corner. This works while the corner itself is plain
    // background, as it is with no rows and the text elsewhere.
    auto inked = [&view] {
        const QImage image = view.Table()->viewport()->grab().toImage();
        const QRgb background = image.pixel(image.width() - 1, image.height() - 1);
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (image.pixel(x, y) != background)
                    return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(inked());
    view.SetEmptyText(QString());
    // An empty text paints nothing, which also shows that the ink found before came from the
    // message and not from the table itself.
    EXPECT_FALSE(inked());
    view.SetEmptyText(u"Kayıt Yok"_s);
    EXPECT_TRUE(inked());

    auto* newItem = view.findChild<QPushButton*>(u"NewItemRow"_s);
    EXPECT_TRUE(newItem->isHidden());
    view.SetNewItemRowVisible(true);
    EXPECT_EQ(newItem->text(), u"Yeni Kayıt İçin Buraya Tıklayınız"_s);
    QSignalSpy requested(&view, &TGridView::newItemRequested);
    QTest::mouseClick(newItem, Qt::LeftButton);
    // The view just asks for a record; creating one is left to whoever handles the signal.
    EXPECT_EQ(requested.count(), 1);
}

TEST_P(TGridViewTest, TheNavigatorAndTheSlotsAroundTheTable)
{
    TGridView& view = ShowView();
    view.SetNavigatorVisible(true);
    auto* navigator = view.findChild<QWidget*>(u"Navigator"_s);
    ASSERT_NE(navigator, nullptr);
    EXPECT_FALSE(navigator->isHidden());

    auto* top = new QLabel(u"grup"_s);
    auto* bottom = new QLabel(u"alt"_s);
    view.SetTopWidget(top);
    view.SetBottomWidget(bottom);
    // The view becomes the parent of both labels, so it deletes them and the test must not.
    EXPECT_EQ(top->parentWidget(), &view);
    EXPECT_EQ(bottom->parentWidget(), &view);
    // Geometry is assigned when the layout runs, so events are handled before the positions are
    // compared.
    QCoreApplication::processEvents();
    EXPECT_LT(top->geometry().bottom(), view.Table()->geometry().top());
    EXPECT_GT(bottom->geometry().top(), view.Table()->geometry().bottom());

    auto* tree = new QTreeWidget;
    view.SetCenterView(tree);
    EXPECT_EQ(view.CenterView(), tree);
    EXPECT_TRUE(view.Table()->isHidden());
    view.ShowTable();
    EXPECT_EQ(view.CenterView(), view.Table());
    EXPECT_FALSE(view.Table()->isHidden());
    // The tree was put away by ShowTable but not deleted, so the same widget can be set as the
    // centre again.
    view.SetCenterView(tree);
    EXPECT_EQ(view.CenterView(), tree);
    EXPECT_TRUE(view.Table()->isHidden());
    // Null stands for the view's own table, with the same outcome as ShowTable.
    view.SetCenterView(nullptr);
    EXPECT_EQ(view.CenterView(), view.Table());
    EXPECT_FALSE(view.Table()->isHidden());
}

// Without an instantiation the TEST_P bodies above would have no parameter to run with.
KAVIX_BOTH_BACKENDS(TGridViewTest);

} // namespace

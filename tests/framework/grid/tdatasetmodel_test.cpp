/*
 * Tests the model that presents a dataset to Qt views, and the grid built on it, against a STOK
 * table in the database. The fixture creates the table, opens a dataset with declared fields and
 * puts a source in front of it; each test then attaches a model or a grid to that source. Changes
 * come from three sides: dataset calls, edits through the model or a cell editor, and SQL sent
 * past both. The results are read from the model, its signals and the table itself. Scripted
 * dialogs collect the error messages so that a test can count them.
 */
#include "dbtest.h"
#include "dialogs.h"
#include "fielddisplay.h"
#include "formstyle.h"
#include "guard.h"
#include "scripteddialogs.h"
#include "tdataset.h"
#include "tdatasetmodel.h"
#include "tdatasource.h"
#include "tdbgrid.h"
#include "tfield.h"
#include "tsorvanadb.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QDateTime>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QSet>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>
#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Collects the model tester's complaints instead of letting them pass as warnings.
class ModelChecks
{
public:
    // Qt takes a plain function as its message handler, so Handler reaches this object through the
    // static gFailures. That allows one instance at a time, and while it lives, messages without
    // FAIL! are dropped.
    ModelChecks()
    {
        gFailures = &mFailures;
        mPrevious = qInstallMessageHandler(Handler);
    }
    ~ModelChecks()
    {
        // The old handler goes back before the pointer is cleared, because mFailures ends with
        // this object.
        qInstallMessageHandler(mPrevious);
        gFailures = nullptr;
    }
    const QStringList& Failures() const { return mFailures; }

private:
    static void Handler(QtMsgType, const QMessageLogContext&, const QString& message)
    {
        if (gFailures && message.contains(u"FAIL!"_s))
            gFailures->append(message);
    }

    static inline QStringList* gFailures = nullptr;
    QStringList mFailures;
    QtMessageHandler mPrevious = nullptr;
};

// A model that remembers which rows a view asked for.
class RecordingModel : public TDataSetModel
{
public:
    using TDataSetModel::TDataSetModel;

    // Collects distinct row numbers over all roles, so a row painted many times counts once. The
    // set is mutable because data is const.
    QVariant data(const QModelIndex& index, int role) const override
    {
        rows.insert(index.row());
        return TDataSetModel::data(index, role);
    }

    mutable QSet<int> rows;
};

class TDataSetModelTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // Without this check the table would be created even after the base SetUp had skipped or
        // failed.
        if (IsSkipped() || HasFatalFailure())
            return;
        Db().Exec(u"CREATE TABLE STOK (STOKID INT NOT NULL PRIMARY KEY, KODU NVARCHAR(20), ADI NVARCHAR(50), "
                  u"FIYAT FLOAT, TARIH DATETIME, AKTIF BIT)"_s);
        mDialogs.Clear();
    }

    void TearDown() override
    {
        // The source points at the dataset and so goes first; both go before the base TearDown,
        // since the dataset was built on its connection.
        mSource.reset();
        mDataSet.reset();
        DbTest::TearDown();
    }

    // Derives the other columns from the id: id 3 gives KODU K3 and AKTIF 1, id 2 gives K2 and 0.
    // The date is the same for each row.
    void AddStok(int id, const QString& adi, double fiyat)
    {
        Db().Exec(u"INSERT INTO STOK (STOKID, KODU, ADI, FIYAT, TARIH, AKTIF) VALUES (?, ?, ?, ?, ?, ?)"_s,
                  {id, u"K%1"_s.arg(id), adi, fiyat, QDateTime(QDate(2024, 1, 2), QTime(0, 0)), id % 2});
    }

    // Fields as a form declares them: KODU hidden, AKTIF a check box.
    TDataSet& OpenStok()
    {
        mDataSet = std::make_unique<TDataSet>(&Db());
        mDataSet->SetCommandText(
            u"SELECT STOKID, KODU, ADI, FIYAT, TARIH, AKTIF FROM STOK ORDER BY STOKID"_s);
        // The hidden KODU takes no model column, so STOKID is 0, ADI 1, FIYAT 2, TARIH 3 and AKTIF
        // 4. The column numbers written out in the tests rest on this order.
        mDataSet->AddField(u"STOKID"_s, ftInteger)->SetReadOnly(true);
        mDataSet->AddField(u"KODU"_s, ftString, 20)->SetVisible(false);
        mDataSet->AddField(u"ADI"_s, ftString, 50)->SetDisplayLabel(u"Ürün Adı"_s);
        mDataSet->AddField(u"FIYAT"_s, ftFloat);
        // Declared as a date over a DATETIME column; the cells show 02.01.2024 without a time.
        mDataSet->AddField(u"TARIH"_s, ftDate);
        mDataSet->AddField(u"AKTIF"_s, ftBoolean);
        mSource = std::make_unique<TDataSource>(mDataSet.get());
        mDataSet->Open();
        return *mDataSet;
    }

    // Reads the table and not the dataset, so a test can tell a posted value from one that is
    // merely shown.
    QString Adi(int id) { return Db().Scalar(u"SELECT ADI FROM STOK WHERE STOKID = ?"_s, {id}).toString(); }

    std::unique_ptr<TDataSet> mDataSet;
    std::unique_ptr<TDataSource> mSource;
    QStringList Errors() const { return mDialogs.Errors(); }

    // Declared before mDialogsScope, which is initialised from it and is destroyed before it.
    ScriptedDialogs mDialogs;
    DialogsScope mDialogsScope{mDialogs};
};

TEST_P(TDataSetModelTest, ShowsTheVisibleFieldsOfTheVisibleRows)
{
    AddStok(1, u"Çay"_s, 12.5);
    AddStok(2, u"Su"_s, 1234.75);
    OpenStok();
    TDataSetModel model(mSource.get());
    ASSERT_EQ(model.rowCount(), 2);
    ASSERT_EQ(model.columnCount(), 5);
    QStringList headers;
    for (int c = 0; c < model.columnCount(); ++c)
        headers.append(model.headerData(c, Qt::Horizontal).toString());
    EXPECT_EQ(headers, (QStringList{u"STOKID"_s, u"Ürün Adı"_s, u"FIYAT"_s, u"TARIH"_s, u"AKTIF"_s}));
    EXPECT_EQ(model.data(model.index(0, 1)).toString(), u"Çay"_s);
    EXPECT_EQ(model.data(model.index(0, 2)).toString(), u"12,5"_s);
    // Display text has a dot for thousands and a decimal comma, while EditRole below gives the
    // plain number.
    EXPECT_EQ(model.data(model.index(1, 2)).toString(), u"1.234,75"_s);
    EXPECT_EQ(model.data(model.index(1, 2), Qt::EditRole).toDouble(), 1234.75);
    EXPECT_EQ(model.data(model.index(0, 3)).toString(), u"02.01.2024"_s);
    EXPECT_EQ(model.data(model.index(0, 4), Qt::CheckStateRole).toInt(), int(Qt::Checked));
    EXPECT_EQ(model.data(model.index(1, 4), Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    EXPECT_EQ(model.data(model.index(0, 2), Qt::TextAlignmentRole).toInt(),
              int(Qt::AlignRight | Qt::AlignVCenter));
    EXPECT_FALSE(model.flags(model.index(0, 0)).testFlag(Qt::ItemIsEditable)) << "read-only field";
    EXPECT_TRUE(model.flags(model.index(0, 1)).testFlag(Qt::ItemIsEditable));
    EXPECT_TRUE(model.flags(model.index(0, 4)).testFlag(Qt::ItemIsUserCheckable));
    // Row 2 is past the end of a two-row model, so the index is invalid and so is the value.
    EXPECT_FALSE(model.data(model.index(2, 1)).isValid());
    EXPECT_EQ(mDataSet->RecNo(), 1) << "reading rows does not move the cursor";
}

TEST_P(TDataSetModelTest, FollowsTheDataSetsChanges)
{
    for (int id = 1; id <= 3; ++id)
        AddStok(id, u"Ürün %1"_s.arg(id), id);
    // Installed before the tester is created, so that the tester's first complaints are caught
    // too.
    ModelChecks checks;
    TDataSet& ds = OpenStok();
    TDataSetModel model(mSource.get());
    // Warning mode logs a broken rule and goes on, which lets the end of the test report the
    // complaints together.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    QSignalSpy moved(&model, &TDataSetModel::CurrentRowChanged);

    ds.Last();
    ASSERT_FALSE(moved.isEmpty());
    // The signal carries a row counted from 0, so the last of three rows is 2.
    EXPECT_EQ(moved.last().at(0).toInt(), 2);
    ds.Append();
    ASSERT_EQ(inserted.size(), 1);
    // Argument 1 of rowsInserted and rowsRemoved is the first row touched. The new row is in the
    // model as soon as Append returns, before Post.
    EXPECT_EQ(inserted.last().at(1).toInt(), 3);
    EXPECT_EQ(model.rowCount(), 4);
    // OpenStok declares the key read-only, but the new row needs a key before it can be posted.
    ds.FieldByName(u"STOKID"_s).SetReadOnly(false);
    ds.FieldByName(u"STOKID"_s).SetAsInteger(4);
    ds.FieldByName(u"ADI"_s).SetAsString(u"Yeni"_s);
    ds.Post();
    EXPECT_FALSE(changed.isEmpty());
    EXPECT_EQ(model.data(model.index(3, 1)).toString(), u"Yeni"_s);

    ds.First();
    // Insert opens a row in front of the current one, here at 0, and Cancel takes it out of the
    // same place. The cursor is then back on STOKID 1, which Delete removes, so 2, 3 and 4 remain.
    ds.Insert();
    EXPECT_EQ(inserted.last().at(1).toInt(), 0);
    ds.Cancel();
    ASSERT_EQ(removed.size(), 1);
    EXPECT_EQ(removed.last().at(1).toInt(), 0);
    ds.Delete();
    EXPECT_EQ(removed.size(), 2);
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.data(model.index(0, 1)).toString(), u"Ürün 2"_s);

    const int resets = int(reset.size());
    Db().Exec(u"UPDATE STOK SET ADI = 'Dışarıdan' WHERE STOKID = 3"_s);
    // Picks up the change made past the dataset, and the model passes it on as a single reset.
    // With STOKID 1 gone, STOKID 3 is at row 1.
    ds.Refresh();
    EXPECT_EQ(reset.size(), resets + 1);
    EXPECT_EQ(model.data(model.index(1, 1)).toString(), u"Dışarıdan"_s);
    ds.Close();
    EXPECT_EQ(model.rowCount(), 0);
    ds.Open();
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.columnCount(), 5);
    EXPECT_TRUE(checks.Failures().isEmpty()) << checks.Failures().join(u'\n').toStdString();
}

TEST_P(TDataSetModelTest, EditsGoThroughTheDataSetAndFailuresStayInside)
{
    AddStok(1, u"Çay"_s, 12.5);
    AddStok(2, u"Su"_s, 3);
    TDataSet& ds = OpenStok();
    TDataSetModel model(mSource.get());
    // One call moves the cursor to the row, sets the field and posts, so the table has the new
    // value on return.
    EXPECT_TRUE(model.setData(model.index(1, 1), u"Maden suyu"_s));
    EXPECT_EQ(Adi(2), u"Maden suyu"_s);
    EXPECT_EQ(ds.RecNo(), 2);
    // A check box cell is edited through CheckStateRole, and Unchecked is stored as 0.
    EXPECT_TRUE(model.setData(model.index(0, 4), int(Qt::Unchecked), Qt::CheckStateRole));
    EXPECT_EQ(Db().Scalar(u"SELECT AKTIF FROM STOK WHERE STOKID = 1"_s).toInt(), 0);

    // A value the field refuses: nothing escapes, the edit is dropped.
    EXPECT_FALSE(model.setData(model.index(0, 2), u"on iki"_s));
    // Back in browse state, so the failed edit does not block the next one. The loaded 12.5 stays
    // and one error is reported.
    EXPECT_EQ(ds.State(), dsBrowse);
    EXPECT_EQ(model.data(model.index(0, 2), Qt::EditRole).toDouble(), 12.5);
    ASSERT_EQ(Errors().size(), 1);

    // Another terminal changed the row: the conflict is reported, nothing is overwritten.
    Db().Exec(u"UPDATE STOK SET ADI = 'Başkası' WHERE STOKID = 1"_s);
    // The dataset still holds Çay for this row while the table has Başkası, and that difference
    // makes the post fail.
    EXPECT_FALSE(model.setData(model.index(0, 1), u"Benim"_s));
    EXPECT_EQ(Adi(1), u"Başkası"_s);
    EXPECT_EQ(ds.State(), dsBrowse);
    // The model keeps the value it had loaded; a failed post does not fetch the other terminal's
    // text.
    EXPECT_EQ(model.data(model.index(0, 1)).toString(), u"Çay"_s);
    EXPECT_EQ(Errors().size(), 2);

    ds.SetReadOnly(true);
    // This cell took an edit above; its flag follows the dataset's read-only state without a new
    // model.
    EXPECT_FALSE(model.flags(model.index(1, 1)).testFlag(Qt::ItemIsEditable));
}

TEST_P(TDataSetModelTest, TableViewReadsOnlyTheRowsItShowsAndEditsThroughTheDataSet)
{
    constexpr int kRows = 5000;
    // One transaction around the 5000 inserts spares a commit for each row.
    Db().BeginTrans();
    for (int id = 1; id <= kRows; ++id)
        AddStok(id, u"Ürün %1"_s.arg(id), id);
    Db().CommitTrans();
    OpenStok();
    RecordingModel model(mSource.get());
    QTableView view;
    view.setModel(&model);
    view.resize(400, 300);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QApplication::processEvents();
    EXPECT_EQ(model.rowCount(), kRows);
    EXPECT_FALSE(model.rows.isEmpty());
    // A view 300 pixels high shows a few dozen rows at most, so 100 leaves room for repeated
    // layouts, while reading the whole table would give 5000.
    EXPECT_LT(model.rows.size(), 100) << "the view asked for " << model.rows.size() << " rows";

    // Typing into a cell posts the row.
    const QModelIndex cell = model.index(1, 1);
    view.setCurrentIndex(cell);
    view.edit(cell);
    // The view does not hand out the editor it opens, so it is found as the widget that has the
    // focus.
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, u"Kahve"_s);
    QTest::keyClick(editor, Qt::Key_Return);
    // Qt's delegate commits on Return through a queued call, so events must run before the table
    // is checked.
    QApplication::processEvents();
    EXPECT_EQ(Adi(2), u"Kahve"_s);
    EXPECT_EQ(mDataSet->State(), dsBrowse);
    EXPECT_TRUE(Errors().isEmpty()) << Errors().join(u'\n').toStdString();
}

// A grid cell shows a value as the bound controls do; a yes/no cell shows only its check
// box and a NULL cell nothing.
TEST_P(TDataSetModelTest, CellsShowTheControlsText)
{
    AddStok(1, u"Çay"_s, 1234.75);
    AddStok(2, u"Su"_s, 3);
    // Only the key is given, so the other columns of this row, row 2 in the model, are NULL.
    Db().Exec(u"INSERT INTO STOK (STOKID) VALUES (3)"_s);
    OpenStok();
    TDataSetModel model(mSource.get());
    ASSERT_EQ(model.rowCount(), 3);
    for (int row = 0; row < model.rowCount(); ++row) {
        for (int column = 0; column < model.columnCount(); ++column) {
            SCOPED_TRACE(testing::Message() << "row " << row << ", column " << column);
            const TField* field = model.FieldAt(column);
            const QVariant value = model.data(model.index(row, column), Qt::EditRole);
            const QVariant shown = model.data(model.index(row, column));
            // The boolean test stands beside the NULL test because a yes/no cell gives no text
            // even when it has a value.
            if (field->DataType() == ftBoolean || value.isNull()) {
                EXPECT_FALSE(shown.isValid());
            } else {
                EXPECT_EQ(shown.toString(), FieldDisplayText(*field, value));
            }
        }
    }
    EXPECT_EQ(model.data(model.index(1, 2)).toString(), u"3"_s);
    EXPECT_EQ(model.data(model.index(1, 3)).toString(), u"02.01.2024"_s);
    EXPECT_FALSE(model.data(model.index(2, 2)).isValid()) << "NULL price";
    EXPECT_FALSE(model.data(model.index(0, 4)).isValid()) << "yes/no";
}

// A dataset closed and opened again: its rows come back as rows inserted, the grid keeps
// the columns as designed, and a heading changed meanwhile is shown.
TEST_P(TDataSetModelTest, AReopenedDataSetAddsItsRowsAndTheGridKeepsItsColumns)
{
    for (int id = 1; id <= 3; ++id)
        AddStok(id, u"Ürün %1"_s.arg(id), id);
    TDataSet& ds = OpenStok();
    TDBGrid grid;
    // Set before the source arrives. FIYAT brings its own title, while ADI leaves it empty and
    // takes its heading from the field. Fields not listed, such as STOKID, are not shown.
    grid.SetColumns({{u"FIYAT"_s, 80, {}, false, u"Fiyatı"_s}, {u"ADI"_s, 150, {}, false, {}}});
    grid.SetDataSource(mSource.get());
    grid.resize(400, 300);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    const QStringList designed{u"FIYAT"_s, u"ADI"_s};
    ASSERT_EQ(grid.VisibleFieldNames(), designed);
    TDataSetModel& model = *grid.Model();
    ModelChecks checks;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);

    ds.Close();
    EXPECT_EQ(model.rowCount(), 0);
    ds.FieldByName(u"ADI"_s).SetDisplayLabel(u"Ürünün Adı"_s);
    // The spies start after Close, so what they record comes from Open: one insertion of rows 0 to
    // 2 and no reset.
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    ds.Open();
    EXPECT_TRUE(reset.isEmpty());
    ASSERT_EQ(inserted.size(), 1);
    EXPECT_EQ(inserted.last().at(1).toInt(), 0);
    EXPECT_EQ(inserted.last().at(2).toInt(), 2);
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(grid.VisibleFieldNames(), designed);
    // This is the model's column number, which differs from the place on screen, where ADI stands
    // second.
    const int adi = grid.ColumnOfField(u"ADI"_s);
    ASSERT_GE(adi, 0);
    EXPECT_EQ(grid.horizontalHeader()->sectionSize(adi), 150);
    EXPECT_EQ(model.headerData(adi, Qt::Horizontal).toString(), u"Ürünün Adı"_s);
    EXPECT_EQ(model.data(model.index(2, adi)).toString(), u"Ürün 3"_s);
    EXPECT_EQ(grid.currentIndex().row(), 0) << "the grid follows the dataset's first row";

    // Another dataset behind the same source is laid out anew.
    TDataSet other(&Db());
    other.SetCommandText(u"SELECT STOKID, ADI FROM STOK ORDER BY STOKID"_s);
    other.Open();
    TDataSource otherSource(&other);
    grid.SetDataSource(&otherSource);
    // The design still names FIYAT and ADI, but this query has no FIYAT, so ADI is left alone.
    EXPECT_EQ(grid.VisibleFieldNames(), QStringList{u"ADI"_s});
    // other and otherSource are declared after the grid and are destroyed before it, so the grid
    // lets go of them here.
    grid.SetDataSource(nullptr);
    EXPECT_TRUE(checks.Failures().isEmpty()) << checks.Failures().join(u'\n').toStdString();
}

// Each design the grid takes lays the view out for it: the sideways scroll covers the
// designed widths, whether the design moves, hides, widens or narrows columns, and stays as
// it is when the same design comes again.
TEST_P(TDataSetModelTest, TheGridLaysItselfOutForEachDesign)
{
    AddStok(1, u"Çay"_s, 1);
    OpenStok();
    TDBGrid grid;
    grid.SetDataSource(mSource.get());
    grid.resize(300, 200);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    // Applied in order to one grid, so each design starts from the layout the one before it left.
    // A field missing from a design is hidden, as FIYAT is in the last.
    const struct
    {
        const char* design;
        QList<TDBGridColumn> columns;
        QStringList shown;
        int width; // of the shown columns together
    } designs[] = {
        {"wide", {{u"ADI"_s, 400, {}, false}, {u"FIYAT"_s, 300, {}, false}}, {u"ADI"_s, u"FIYAT"_s}, 700},
        {"the same again", {{u"ADI"_s, 400, {}, false}, {u"FIYAT"_s, 300, {}, false}}, {u"ADI"_s, u"FIYAT"_s}, 700},
        {"moved", {{u"FIYAT"_s, 300, {}, false}, {u"ADI"_s, 400, {}, false}}, {u"FIYAT"_s, u"ADI"_s}, 700},
        {"narrowed", {{u"FIYAT"_s, 80, {}, false}, {u"ADI"_s, 100, {}, false}}, {u"FIYAT"_s, u"ADI"_s}, 180},
        {"one widened alone", {{u"ADI"_s, 500, {}, false}}, {u"ADI"_s}, 500},
    };
    for (const auto& design : designs) {
        grid.SetColumns(design.columns);
        EXPECT_EQ(grid.VisibleFieldNames(), design.shown) << design.design;
        // The designed widths reach the header through TouchSize, so the expected total has to
        // pass through it as well.
        EXPECT_EQ(grid.horizontalHeader()->length(), TouchSize(design.width)) << design.design;
        // The range is in pixels: a header of 700 over a viewport of 280 can scroll by 420, and
        // one narrower than the viewport by 0.
        EXPECT_EQ(grid.horizontalScrollBar()->maximum(),
                  std::max(0, grid.horizontalHeader()->length() - grid.viewport()->width()))
            << design.design;
    }
    grid.SetDataSource(nullptr);
}

// The grid's headings measure as a plain header measures them, a longer heading wider.
TEST_P(TDataSetModelTest, GridHeadingsMeasureAsAPlainHeader)
{
    AddStok(1, u"Çay"_s, 1);
    OpenStok();
    // Measures one title three times: in a grid, in a plain QHeaderView and in a second grid of
    // the same design. Returns the first size so that two titles can be compared.
    const auto measure = [&](const QString& title) {
        TDBGrid grid;
        grid.SetColumns({{u"ADI"_s, 150, {}, false, title}, {u"FIYAT"_s, 80, {}, false, {}}});
        grid.SetDataSource(mSource.get());
        QHeaderView plain(Qt::Horizontal);
        // Font, model and hidden sections are made equal because each of them affects a header's
        // size hint.
        plain.setFont(grid.horizontalHeader()->font());
        plain.setModel(grid.Model());
        for (int section = 0; section < plain.count(); ++section)
            plain.setSectionHidden(section, grid.horizontalHeader()->isSectionHidden(section));
        const QSize ours = grid.horizontalHeader()->sizeHint();
        EXPECT_EQ(ours, plain.sizeHint()) << title.toStdString();
        // Once more, from what the header kept.
        TDBGrid again;
        again.SetColumns({{u"ADI"_s, 150, {}, false, title}, {u"FIYAT"_s, 80, {}, false, {}}});
        again.SetDataSource(mSource.get());
        EXPECT_EQ(again.horizontalHeader()->sizeHint(), ours) << title.toStdString();
        grid.SetDataSource(nullptr);
        again.SetDataSource(nullptr);
        return ours;
    };
    const QSize shortTitle = measure(u"Ad"_s);
    const QSize longTitle = measure(u"Ürünün kartında yazılı olan adı"_s);
    // If a size kept for the first title were handed out for the second, the widths would be equal
    // and this would fail.
    EXPECT_GT(longTitle.width(), shortTitle.width());
}

// The TEST_P bodies above run only when instantiated, which is done here.
KAVIX_BOTH_BACKENDS(TDataSetModelTest);

} // namespace

/*
 * Drives the data-aware widgets over live tables in both directions: mouse and key input has to
 * reach the dataset and the stored rows, and moves, edits and reopens of the dataset have to reach
 * the widgets. A fixture creates the tables, opens datasets together with their sources and keeps
 * both until teardown. The widgets are locals of the test bodies, so they are gone before the
 * sources and datasets they show. Dialogs go to a scripted object whose error list the tests read.
 * The test of colour values stands apart and needs no database.
 */
#include "dbtest.h"
#include "dialogs.h"
#include "formstyle.h"
#include "guard.h"
#include "scripteddialogs.h"
#include "tdataset.h"
#include "tdatasource.h"
#include "tdbcheckbox.h"
#include "tdbedit.h"
#include "tdbgrid.h"
#include "tdblookupcombobox.h"
#include "tdbtext.h"
#include "tfield.h"
#include "tsorvanadb.h"
#include "ttilegrid.h"
#include "widgettesthelpers.h"

#include <QApplication>
#include <QBrush>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPalette>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// The data-aware widgets on real datasets, on both databases.
class DbWidgetsTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip or fatal failure raised inside the base SetUp returns from that function alone,
        // so it has to be looked up here before the database is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        Db().Exec(u"CREATE TABLE STOK (STOKID INT NOT NULL PRIMARY KEY, ADI NVARCHAR(50), FIYAT FLOAT, "
                  u"GRUP NVARCHAR(10), H INT, AKTIF BIT)"_s);
        Db().Exec(u"CREATE TABLE GRUPLAR (KODU NVARCHAR(10) NOT NULL PRIMARY KEY, ADI NVARCHAR(30))"_s);
        // ADISYONNO, FISCOUNTER and MASASTATU may be null, and that is how a free table is told
        // from one with an open bill.
        Db().Exec(u"CREATE TABLE MASA (MASANO NVARCHAR(10) NOT NULL PRIMARY KEY, ADISYONNO NVARCHAR(20), "
                  u"FISCOUNTER INT, MASASTATU INT, RENK INT)"_s);
        mDialogs.Clear();
    }

    // Runs after a skipped or failed SetUp as well, when both vectors are still empty.
    void TearDown() override
    {
        // BigScreenMode is a global that outlives the test, so it is put back here even when a
        // test leaves early through a failed assertion.
        BigScreenMode = false;
        // Sources go before datasets because each source was built on a raw pointer to its
        // dataset, and both go before the base teardown because the datasets were built on Db().
        mSources.clear();
        mDataSets.clear();
        DbTest::TearDown();
    }

    // Fills STOK with ids 1 to `count`, and the tests count on the values. AKTIF is 1 for odd ids,
    // H starts at 0, the price is id * 1.5, and id % 3 picks the group: id 1 gives index 1 and
    // group B, id 2 gives C, id 3 gives A.
    void AddStok(int count)
    {
        Db().BeginTrans();
        for (int id = 1; id <= count; ++id)
            Db().Exec(u"INSERT INTO STOK (STOKID, ADI, FIYAT, GRUP, H, AKTIF) VALUES (?, ?, ?, ?, ?, ?)"_s,
                      {id, u"Ürün %1"_s.arg(id), id * 1.5, QStringList{u"A"_s, u"B"_s, u"C"_s}[id % 3], 0, id % 2});
        Db().CommitTrans();
    }

    // A dataset and its source, kept by the fixture.
    TDataSource* Open(const QString& sql, const std::function<void(TDataSet&)>& fields = {})
    {
        // `fields` runs while the dataset is still closed, so fields added and labelled there are
        // in place when it opens. The source is also made before the opening. The returned pointer
        // belongs to the fixture and stays good until TearDown; later calls may grow the vectors,
        // but that moves the unique_ptrs and not the objects.
        auto dataSet = std::make_unique<TDataSet>(&Db());
        dataSet->SetCommandText(sql);
        if (fields)
            fields(*dataSet);
        auto source = std::make_unique<TDataSource>(dataSet.get());
        dataSet->Open();
        mDataSets.push_back(std::move(dataSet));
        mSources.push_back(std::move(source));
        return mSources.back().get();
    }

    TDataSource* OpenStok()
    {
        // Ordering by STOKID makes positions predictable after AddStok: the row at index n holds
        // STOKID n + 1, which is also its RecNo. Three fields get a display label here, the others
        // none.
        return Open(u"SELECT STOKID, ADI, FIYAT, GRUP, H, AKTIF FROM STOK ORDER BY STOKID"_s, [](TDataSet& ds) {
            ds.AddField(u"STOKID"_s, ftInteger)->SetDisplayLabel(u"Kod"_s);
            ds.AddField(u"ADI"_s, ftString, 50)->SetDisplayLabel(u"Ürün Adı"_s);
            ds.AddField(u"FIYAT"_s, ftFloat)->SetDisplayLabel(u"B.Fiyat"_s);
            ds.AddField(u"GRUP"_s, ftString, 10);
            ds.AddField(u"H"_s, ftInteger);
            ds.AddField(u"AKTIF"_s, ftBoolean);
        });
    }

    // Reads the table with a query of its own, so it shows what was really posted and not what the
    // dataset holds in its buffer. The column name is put into the text because SQL takes no
    // parameter for a name; the id is bound.
    QVariant Stored(const QString& column, int id)
    {
        return Db().Scalar(u"SELECT %1 FROM STOK WHERE STOKID = ?"_s.arg(column), {id});
    }

    // Whether the grid has an editor open (editors live on its viewport).
    static bool Editing(const TDBGrid& grid)
    {
        // Visibility decides and not mere existence, because Qt's item views hide a closed editor
        // at once but delete it later through the event loop. Searching direct children alone
        // keeps the inner parts of an editor out.
        for (const QWidget* child : grid.viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (child->isVisible())
                return true;
        }
        return false;
    }

    // Declared before mSources so that, members being destroyed in reverse order, the sources go
    // first here too.
    std::vector<std::unique_ptr<TDataSet>> mDataSets;
    std::vector<std::unique_ptr<TDataSource>> mSources;
    QStringList Errors() const { return mDialogs.Errors(); }

    ScriptedDialogs mDialogs;
    // Built on mDialogs, so it has to be declared after it and is destroyed before it.
    DialogsScope mDialogsScope{mDialogs};
};

TEST_P(DbWidgetsTest, GridShowsItsColumnsAndFollowsTheCursorBothWays)
{
    // Forty rows are more than a grid 320 pixels high shows at once, which is what makes the later
    // move to record 35 need scrolling.
    AddStok(40);
    TDataSource* source = OpenStok();
    TDataSet& ds = *source->DataSet();
    TDBGrid grid;
    // A column is given as field, width, pick list, read-only flag and, optionally, a title. ADI
    // asks for 150 pixels, and H brings ten pick values and its own title.
    grid.SetColumns({{u"ADI"_s, 150, {}, false},
                     {u"H"_s, 0, {u"0"_s, u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s, u"7"_s, u"8"_s, u"9"_s}, false,
                      u"Kişi"_s},
                     {u"FIYAT"_s, 0, {}, true}});
    grid.SetDataSource(source);
    grid.resize(520, 320);
    grid.show();
    // The clicks below aim at cell rectangles, which need the grid shown and laid out.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));

    EXPECT_EQ(grid.VisibleFieldNames(), (QStringList{u"ADI"_s, u"H"_s, u"FIYAT"_s}));
    // Asked for in small letters though the column is named ADI: the lookup does not depend on
    // case.
    const int adi = grid.ColumnOfField(u"adi"_s);
    ASSERT_GE(adi, 0);
    EXPECT_EQ(grid.model()->headerData(adi, Qt::Horizontal).toString(), u"Ürün Adı"_s);
    // A column's own title heads it instead of the field's label.
    EXPECT_EQ(grid.model()->headerData(grid.ColumnOfField(u"H"_s), Qt::Horizontal).toString(), u"Kişi"_s);
    EXPECT_EQ(grid.columnWidth(adi), 150);
    // STOKID is a field of the dataset but not one of the columns set, so it has no position.
    EXPECT_EQ(grid.ColumnOfField(u"STOKID"_s), -1);
    EXPECT_EQ(grid.currentIndex().row(), 0) << "starts on the dataset's row";

    // A click moves the dataset.
    QSignalSpy chosen(&grid, &TDBGrid::RowChosen);
    // Model rows count from 0 and RecNo from 1: a click on row index 5 gives RecNo 6, while the
    // signal reports 5.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(grid.model()->index(5, adi)).center());
    EXPECT_EQ(ds.RecNo(), 6);
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen[0][0].toInt(), 5);

    // A move of the dataset selects and shows its row.
    ds.SetRecNo(35);
    EXPECT_EQ(grid.currentIndex().row(), 34);
    EXPECT_TRUE(grid.selectionModel()->isRowSelected(34, {}));
    EXPECT_TRUE(grid.viewport()->rect().intersects(grid.visualRect(grid.currentIndex()))) << "scrolled into view";
    EXPECT_EQ(chosen.size(), 1) << "a move of the dataset is not a choice";
    SaveScreenshot(&grid, u"tdbgrid"_s);

    // A reopen keeps the design and starts on the first row again.
    ds.Close();
    // The cursor stood on record 35 before the close, so index 0 afterwards shows that the old
    // position is not carried over.
    ds.Open();
    EXPECT_EQ(grid.VisibleFieldNames(), (QStringList{u"ADI"_s, u"H"_s, u"FIYAT"_s}));
    EXPECT_EQ(grid.model()->headerData(grid.ColumnOfField(u"H"_s), Qt::Horizontal).toString(), u"Kişi"_s);
    EXPECT_EQ(grid.currentIndex().row(), 0);
    EXPECT_TRUE(Errors().isEmpty()) << Errors().join(u'\n').toStdString();
}

TEST_P(DbWidgetsTest, GridRowsTakeTheBackgroundTheirCallbackGives)
{
    AddStok(6);
    TDataSource* source = OpenStok();
    TDataSet& ds = *source->DataSet();
    TDBGrid grid;
    grid.SetDataSource(source);
    const int adi = grid.ColumnOfField(u"ADI"_s);
    // The index is made anew at each call, so these helpers stay usable after rows are changed or
    // inserted.
    const auto background = [&](int row) { return grid.model()->index(row, adi).data(Qt::BackgroundRole); };
    const auto foreground = [&](int row) { return grid.model()->index(row, adi).data(Qt::ForegroundRole); };
    EXPECT_FALSE(background(0).isValid()) << "plain rows without a callback";

    const QColor active(0xFF, 0xE6, 0xE6);
    // The spy has to exist before the callback is set, as the signal comes during that call.
    QSignalSpy changed(grid.model(), &QAbstractItemModel::dataChanged);
    grid.SetRowColorCallback([&active](const TDataSet& rows, int row) -> std::optional<QColor> {
        const QVariant value = rows.ValueAt(row, rows.FieldByName(u"AKTIF"_s));
        // Thrown for STOKID 6, the row at index 5. The exception must not leave the model's data
        // call, and the empty error list at the end shows that it raises no dialog either.
        if (rows.ValueAt(row, rows.FieldByName(u"STOKID"_s)).toInt() == 6)
            throw std::runtime_error("unreadable row");
        if (value.toBool())
            return active;
        return std::nullopt;
    });
    EXPECT_FALSE(changed.isEmpty()) << "a new callback repaints the rows";
    // Odd products are active.
    EXPECT_EQ(background(0).value<QBrush>().color(), active);
    // A coloured row also fixes its text colour, to the application's WindowText, while a plain
    // row gives neither role and leaves both to the view.
    EXPECT_EQ(foreground(0).value<QBrush>().color(), QApplication::palette().color(QPalette::WindowText));
    EXPECT_FALSE(background(1).isValid());
    EXPECT_FALSE(foreground(1).isValid());
    EXPECT_FALSE(background(5).isValid()) << "a failing callback leaves the row plain";

    // A changed row is coloured by its new values.
    ds.SetRecNo(2);
    // STOKID 2 starts inactive, so the row at index 1 was plain until this edit is posted.
    ds.Edit();
    ds.FieldByName(u"AKTIF"_s).SetAsBoolean(true);
    ds.Post();
    EXPECT_EQ(background(1).value<QBrush>().color(), active);
    // A row inserted before shifts the colours with the rows.
    ds.First();
    // Inserted on the first row, the new record takes index 0 and is inactive, so it stays plain.
    // STOKID 1, which is active, moves from index 0 to index 1 and takes its colour along.
    ds.Insert();
    ds.FieldByName(u"STOKID"_s).SetAsInteger(100);
    ds.FieldByName(u"AKTIF"_s).SetAsBoolean(false);
    ds.Post();
    EXPECT_FALSE(background(0).isValid());
    EXPECT_EQ(background(1).value<QBrush>().color(), active);

    // An empty callback switches the colouring off again.
    grid.SetRowColorCallback({});
    EXPECT_FALSE(background(1).isValid());
    EXPECT_TRUE(Errors().isEmpty()) << Errors().join(u'\n').toStdString();
}

TEST_P(DbWidgetsTest, GridWithoutColumnsShowsEveryVisibleField)
{
    AddStok(3);
    TDataSource* source = OpenStok();
    // The flag sits on a field added by OpenStok and is still in force after the reopen. The five
    // remaining fields then appear in the order the dataset has them.
    source->DataSet()->FieldByName(u"GRUP"_s).SetVisible(false);
    source->DataSet()->Close();
    source->DataSet()->Open();
    TDBGrid grid;
    grid.SetDataSource(source);
    EXPECT_EQ(grid.VisibleFieldNames(), (QStringList{u"STOKID"_s, u"ADI"_s, u"FIYAT"_s, u"H"_s, u"AKTIF"_s}));
}

// A grid designed again, open or reopened, edits each column as the new design says.
TEST_P(DbWidgetsTest, GridDesignedAgainEditsByTheNewDesign)
{
    AddStok(3);
    TDataSource* source = OpenStok();
    TDBGrid grid;
    // This first design is replaced before anything is edited. Against the one set below, ADI is
    // read-only and not editable, FIYAT the reverse, and H offers two values in place of three.
    grid.SetColumns({{u"ADI"_s, 0, {}, true}, {u"H"_s, 0, {u"0"_s, u"1"_s}, false}, {u"FIYAT"_s, 0, {}, false}});
    grid.SetDataSource(source);
    grid.resize(520, 320);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    grid.SetColumns({{u"ADI"_s, 0, {}, false}, {u"H"_s, 0, {u"0"_s, u"1"_s, u"2"_s}, false}, {u"FIYAT"_s, 0, {}, true}});
    // The first pass tries the new design on the dataset as it stands open, the second after a
    // close and reopen, which must not bring the old design back.
    for (const bool reopened : {false, true}) {
        if (reopened) {
            source->DataSet()->Close();
            source->DataSet()->Open();
        }
        const QModelIndex h = grid.model()->index(1, grid.ColumnOfField(u"H"_s));
        grid.setCurrentIndex(h);
        grid.edit(h);
        QComboBox* pick = nullptr;
        // The combo box closed in the first pass may still be a hidden child of the viewport in
        // the second, so the visible one is taken.
        for (QComboBox* combo : grid.viewport()->findChildren<QComboBox*>(u"PickList"_s)) {
            if (combo->isVisible())
                pick = combo;
        }
        ASSERT_NE(pick, nullptr) << "reopened " << reopened;
        EXPECT_EQ(pick->count(), 3) << "reopened " << reopened;
        // Index 2 exists in the new list alone, so the first pass proves which list is in use. The
        // second pass takes 1 so that the stored value has to change again.
        const int chosen = reopened ? 1 : 2;
        pick->setCurrentIndex(chosen);
        // Setting the index from code does not emit activated, which Qt sends for a choice by the
        // user, so it is emitted by hand to make the editor write.
        Q_EMIT pick->activated(chosen);
        // The pick texts equal their indexes here, so the stored number can be compared with the
        // index. Row index 1 is STOKID 2.
        EXPECT_EQ(Stored(u"H"_s, 2).toInt(), chosen) << "reopened " << reopened;
        EXPECT_FALSE(Editing(grid));

        const QModelIndex price = grid.model()->index(0, grid.ColumnOfField(u"FIYAT"_s));
        QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(price).center());
        EXPECT_FALSE(Editing(grid)) << "read-only now; reopened " << reopened;

        const QModelIndex name = grid.model()->index(0, grid.ColumnOfField(u"ADI"_s));
        QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(name).center());
        EXPECT_TRUE(Editing(grid)) << "editable now; reopened " << reopened;
        // The key goes to the widget holding the focus, which is the editor just opened; Escape
        // closes it without a choice or a post.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_FALSE(Editing(grid));
    }
}

TEST_P(DbWidgetsTest, GridPickListsWriteAndReadOnlyColumnsRefuse)
{
    AddStok(5);
    TDataSource* source = OpenStok();
    TDataSet& ds = *source->DataSet();
    TDBGrid grid;
    grid.SetColumns({{u"ADI"_s, 0, {}, false},
                     {u"H"_s, 0, {u"0"_s, u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s, u"7"_s, u"8"_s, u"9"_s}, false},
                     {u"FIYAT"_s, 0, {}, true},
                     {u"AKTIF"_s, 0, {}, true}});
    grid.SetDataSource(source);
    grid.resize(520, 320);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));

    // Row index 2 is STOKID 3, whose H was stored as 0, so the list opens on its entry "0".
    const QModelIndex h = grid.model()->index(2, grid.ColumnOfField(u"H"_s));
    grid.setCurrentIndex(h);
    grid.edit(h);
    EXPECT_TRUE(Editing(grid));
    auto* pick = grid.viewport()->findChild<QComboBox*>(u"PickList"_s);
    ASSERT_NE(pick, nullptr);
    EXPECT_EQ(pick->count(), 10);
    EXPECT_EQ(pick->currentText(), u"0"_s);
    pick->setCurrentIndex(7);
    Q_EMIT pick->activated(7);
    EXPECT_EQ(Stored(u"H"_s, 3).toInt(), 7) << "posted through the dataset";
    // Back in browse state: the pick edited the record and posted it in one go, with no post left
    // to the caller.
    EXPECT_EQ(ds.State(), dsBrowse);

    // Both columns were set read-only, one a number and the other a check box, and a double click
    // must open an editor on neither.
    for (const QString& field : {u"FIYAT"_s, u"AKTIF"_s}) {
        const QModelIndex cell = grid.model()->index(1, grid.ColumnOfField(field));
        QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(cell).center());
        EXPECT_FALSE(Editing(grid)) << field.toStdString();
    }
    // A tap on a read-only check box leaves it as it is.
    const QModelIndex aktif = grid.model()->index(1, grid.ColumnOfField(u"AKTIF"_s));
    const QVariant before = Stored(u"AKTIF"_s, 2);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(aktif).center());
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(aktif).center());
    EXPECT_EQ(Stored(u"AKTIF"_s, 2).toInt(), before.toInt());

    const QModelIndex name = grid.model()->index(0, grid.ColumnOfField(u"ADI"_s));
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(name).center());
    EXPECT_TRUE(Editing(grid)) << "an ordinary column edits";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(Editing(grid));
    // The read-only flag of the whole grid wins over the column: ADI was editable a moment ago and
    // now refuses the same double click.
    grid.SetReadOnly(true);
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(name).center());
    EXPECT_FALSE(Editing(grid));
    EXPECT_TRUE(Errors().isEmpty()) << Errors().join(u'\n').toStdString();
}

// The table map's rows: numbers 1 to `count`, every third one with an open bill.
void AddTables(TSorvanaDB& db, int count)
{
    db.BeginTrans();
    for (int n = 1; n <= count; ++n) {
        // Table 3 is open with bill A-3, counter 30 and, being odd, state 2; table 6 is open with
        // counter 60 and state 0. Tables 1 and 2 keep nulls in all three columns.
        const bool open = n % 3 == 0;
        // The number is padded with zeros to three digits, so ordering and comparing MASANO as
        // text agrees with the numbers up to 999.
        db.Exec(u"INSERT INTO MASA (MASANO, ADISYONNO, FISCOUNTER, MASASTATU, RENK) VALUES (?, ?, ?, ?, ?)"_s,
                {u"%1"_s.arg(n, 3, 10, QChar(u'0')), open ? QVariant(u"A-%1"_s.arg(n)) : QVariant(),
                 open ? QVariant(n * 10) : QVariant(), open ? QVariant(n % 2 ? 2 : 0) : QVariant(), 0xFFDDDD});
    }
    db.CommitTrans();
}

TEST_P(DbWidgetsTest, TileGridShowsAPageAndFollowsTheCursorBothWays)
{
    // With five columns and two rows a page holds 10 tiles, so 23 tables take three pages and
    // leave three tiles on the last.
    AddTables(Db(), 23);
    TDataSource* source = Open(u"SELECT MASANO, ADISYONNO, FISCOUNTER, MASASTATU, RENK FROM MASA ORDER BY MASANO"_s);
    TDataSet& ds = *source->DataSet();
    TTileGrid tiles;
    tiles.SetColCount(5);
    tiles.SetRowCount(2);
    tiles.SetCaptionField(u"MASANO"_s);
    tiles.SetSecondaryField(u"ADISYONNO"_s);
    // The table map's colours: free, printed, other open bills.
    tiles.SetColorCallback([](const TDataSet& data, int row) {
        // Null is tested first because a free table has no MASASTATU either and would otherwise
        // fall through to the colour of open bills.
        if (data.ValueAt(row, data.FieldByName(u"FISCOUNTER"_s)).isNull())
            return QColor(0xDD, 0xDD, 0xFF);
        if (data.ValueAt(row, data.FieldByName(u"MASASTATU"_s)).toInt() == 2)
            return QColor(0xFC, 0xC5, 0xCD);
        return QColor(0xFF, 0xFF, 0xDD);
    });
    tiles.SetDataSource(source);
    tiles.resize(500, 260);
    tiles.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tiles));

    EXPECT_EQ(tiles.TilesPerPage(), 10);
    EXPECT_EQ(tiles.PageCount(), 3);
    EXPECT_EQ(tiles.Page(), 0);
    EXPECT_TRUE(tiles.PriorButton()->isVisible());
    EXPECT_FALSE(tiles.PriorButton()->isEnabled());
    EXPECT_EQ(tiles.PageLabel()->text(), u"1 / 3"_s);
    EXPECT_EQ(tiles.CaptionText(tiles.RowAtTile(2)), u"003"_s);
    EXPECT_EQ(tiles.SecondaryText(tiles.RowAtTile(2)), u"A-3"_s);
    EXPECT_EQ(tiles.SecondaryText(tiles.RowAtTile(0)), QString());
    // Tile 0 is table 001, free; tile 2 is table 003, open with state 2; tile 5 is table 006, open
    // with state 0. The three take the three branches of the callback.
    EXPECT_EQ(tiles.TileColor(0), QColor(0xDD, 0xDD, 0xFF));
    EXPECT_EQ(tiles.TileColor(2), QColor(0xFC, 0xC5, 0xCD));
    EXPECT_EQ(tiles.TileColor(5), QColor(0xFF, 0xFF, 0xDD));
    // Compares each tile with the one before it, which includes the step from the end of the first
    // row to the start of the second.
    for (int tile = 1; tile < 10; ++tile)
        EXPECT_FALSE(tiles.TileRect(tile).intersects(tiles.TileRect(tile - 1))) << tile;

    // A tap moves the dataset and is reported.
    QSignalSpy clicked(&tiles, &TTileGrid::TileClicked);
    QTest::mouseClick(&tiles, Qt::LeftButton, {}, tiles.TileRect(3).center());
    EXPECT_EQ(ds.RecNo(), 4);
    ASSERT_EQ(clicked.size(), 1);
    EXPECT_EQ(clicked[0][0].toInt(), 3);
    SaveScreenshot(&tiles, u"ttilegrid"_s);

    // Paging.
    QTest::mouseClick(tiles.NextButton(), Qt::LeftButton);
    EXPECT_EQ(tiles.Page(), 1);
    // The first tile of the second page is row 1 * 10 + 0 = 10, and the tap on tile 1 below lands
    // on row 11, which is RecNo 12.
    EXPECT_EQ(tiles.RowAtTile(0), 10);
    EXPECT_EQ(tiles.PageLabel()->text(), u"2 / 3"_s);
    QTest::mouseClick(&tiles, Qt::LeftButton, {}, tiles.TileRect(1).center());
    EXPECT_EQ(ds.RecNo(), 12);
    // A page beyond the end is brought back to the last one, index 2. Its rows start at 20, so
    // tile 2 holds row 22, the last of 23, and tile 3 holds none.
    tiles.SetPage(9);
    EXPECT_EQ(tiles.Page(), 2);
    EXPECT_EQ(tiles.RowAtTile(2), 22);
    EXPECT_EQ(tiles.RowAtTile(3), -1) << "an empty place";
    EXPECT_FALSE(tiles.NextButton()->isEnabled());
    QTest::mouseClick(&tiles, Qt::LeftButton, {}, tiles.TileRect(3).center());
    // The two signals are those of the earlier taps on filled tiles.
    EXPECT_EQ(clicked.size(), 2) << "a tap on an empty place is nothing";

    // A move of the dataset turns to its page.
    ds.SetRecNo(5);
    EXPECT_EQ(tiles.Page(), 0);

    // A refresh keeps the page while it exists.
    tiles.SetPage(1);
    ds.Close();
    ds.Open();
    EXPECT_EQ(tiles.Page(), 1);
    // Tables 001 to 008 remain and fit on one page. Page 1 no longer exists, so the grid falls
    // back to page 0.
    Db().Exec(u"DELETE FROM MASA WHERE MASANO > '008'"_s);
    ds.Close();
    ds.Open();
    EXPECT_EQ(tiles.PageCount(), 1);
    EXPECT_EQ(tiles.Page(), 0);
    EXPECT_FALSE(tiles.PriorButton()->isVisible()) << "no pager for a single page";
    EXPECT_TRUE(Errors().isEmpty()) << Errors().join(u'\n').toStdString();
}

TEST_P(DbWidgetsTest, TileGridMakesNoWidgetPerRow)
{
    AddTables(Db(), 3);
    TDataSource* source = Open(u"SELECT MASANO, RENK FROM MASA ORDER BY MASANO"_s);
    TTileGrid tiles;
    tiles.SetColCount(3);
    tiles.SetRowCount(6);
    tiles.SetCaptionField(u"MASANO"_s);
    tiles.SetColorField(u"RENK"_s);
    tiles.SetDataSource(source);
    tiles.resize(300, 400);
    tiles.show();
    // Counted while three tables are shown, pager and other fixed parts included, as the measure
    // for the same grid with 600.
    const qsizetype few = tiles.findChildren<QWidget*>().size();
    // RENK holds 0xFFDDDD: the high byte FF is blue, the middle DD green and the low DD red.
    EXPECT_EQ(tiles.TileColor(0), QColor(0xDD, 0xDD, 0xFF)) << "colour values are blue-green-red";

    Db().Exec(u"DELETE FROM MASA"_s);
    AddTables(Db(), 600);
    source->DataSet()->Close();
    source->DataSet()->Open();
    // Makes the grid paint itself, so that widgets created during painting would be counted as
    // well.
    tiles.grab();
    // Three columns by six rows give 18 tiles a page; 33 pages hold 594 tables, and the last six
    // need a 34th.
    EXPECT_EQ(tiles.PageCount(), 34);
    EXPECT_EQ(tiles.findChildren<QWidget*>().size(), few);
}

TEST(TTileGridColors, ColourValuesOfTheSystemAndNames)
{
    struct Case
    {
        QVariant value;
        QColor expected;
    };
    // Numbers, numbers written as text and text with a leading $ have blue in the high byte:
    // 13434879 is 0xCCFFFF, so blue is CC and red and green are FF. Text with # has red first, as
    // in HTML. A negative number, an unknown name and a null give an invalid colour.
    const Case cases[] = {
        {0xFFDDDD, QColor(0xDD, 0xDD, 0xFF)},
        {0xCDC5FC, QColor(0xFC, 0xC5, 0xCD)},
        {u"13434879"_s, QColor(0xFF, 0xFF, 0xCC)},
        {u"$DDFFFF"_s, QColor(0xFF, 0xFF, 0xDD)},
        {u"#80ff00"_s, QColor(0x80, 0xFF, 0x00)},
        {u"red"_s, QColor(Qt::red)},
        {-1, QColor()},
        {u"yok böyle renk"_s, QColor()},
        {QVariant(), QColor()},
    };
    // The case's value is printed on a mismatch, since the loop would not otherwise tell which
    // entry failed.
    for (const Case& c : cases)
        EXPECT_EQ(TTileGrid::ColorFromValue(c.value), c.expected) << c.value.toString().toStdString();
}

TEST_P(DbWidgetsTest, LookupComboWritesItsKeyField)
{
    AddStok(3);
    Db().Exec(u"INSERT INTO GRUPLAR (KODU, ADI) VALUES ('A', 'Alkollü'), ('B', 'Sıcak'), ('C', 'Soğuk')"_s);
    TDataSource* groups = Open(u"SELECT KODU, ADI FROM GRUPLAR ORDER BY KODU"_s);
    TDataSource* stok = OpenStok();
    TDataSet& ds = *stok->DataSet();
    TDBLookupComboBox combo;
    // The list side, with its source, key and shown field, is separate from the data side, which
    // names the field that receives the key. The two use different datasets, so moving through
    // STOK does not move the list.
    combo.SetListSource(groups);
    combo.SetKeyField(u"KODU"_s);
    combo.SetListField(u"ADI"_s);
    combo.SetDataSource(stok);
    combo.SetDataField(u"GRUP"_s);
    ASSERT_EQ(combo.count(), 3);
    EXPECT_EQ(combo.currentText(), u"Sıcak"_s) << "row 1 is in group B";
    EXPECT_EQ(combo.KeyValue().toString(), u"B"_s);

    QSignalSpy closeUp(&combo, &TDBLookupComboBox::CloseUp);
    combo.setCurrentIndex(2);
    // The choice is written when activated comes, not when the index is set. It puts the dataset
    // into edit state and leaves the post to the caller.
    Q_EMIT combo.activated(2);
    EXPECT_EQ(ds.State(), dsEdit);
    EXPECT_EQ(ds.FieldByName(u"GRUP"_s).AsString(), u"C"_s);
    EXPECT_EQ(closeUp.size(), 1);
    ds.Post();
    EXPECT_EQ(Stored(u"GRUP"_s, 1).toString(), u"C"_s);

    ds.Next();
    EXPECT_EQ(combo.currentText(), u"Soğuk"_s) << "row 2 is in group C";
    ds.Next();
    EXPECT_EQ(combo.currentText(), u"Alkollü"_s);

    // A key the list lacks shows nothing but is kept.
    ds.Edit();
    // The edit is not posted. It shows that a key changed from code reaches the combo box at once,
    // and Cancel then brings back A, the stored group of row 3.
    ds.FieldByName(u"GRUP"_s).SetAsString(u"Z"_s);
    EXPECT_EQ(combo.currentIndex(), -1);
    EXPECT_EQ(combo.KeyValue().toString(), u"Z"_s);
    ds.Cancel();
    EXPECT_EQ(combo.currentText(), u"Alkollü"_s);

    // The list follows its dataset.
    Db().Exec(u"INSERT INTO GRUPLAR (KODU, ADI) VALUES ('D', 'Tatlı')"_s);
    // A reopen of the list's dataset fills the list anew, and the current key has to find its
    // entry again in it.
    groups->DataSet()->Close();
    groups->DataSet()->Open();
    EXPECT_EQ(combo.count(), 4);
    EXPECT_EQ(combo.currentText(), u"Alkollü"_s);

    // Unbound, it only holds the key.
    TDBLookupComboBox picker;
    picker.SetListSource(groups);
    picker.SetKeyField(u"KODU"_s);
    picker.SetListField(u"ADI"_s);
    picker.SetKeyValue(u"D"_s);
    EXPECT_EQ(picker.currentText(), u"Tatlı"_s);
    // Emitted without moving the index first: the key comes from the index the signal carries, and
    // entry 1 is B.
    Q_EMIT picker.activated(1);
    EXPECT_EQ(picker.KeyValue().toString(), u"B"_s);
    EXPECT_TRUE(Errors().isEmpty()) << Errors().join(u'\n').toStdString();
}

TEST_P(DbWidgetsTest, EditTypesIntoTheFieldAndPosts)
{
    AddStok(3);
    TDataSource* stok = OpenStok();
    TDataSet& ds = *stok->DataSet();
    TDBEdit adi;
    adi.SetDataSource(stok);
    adi.SetDataField(u"ADI"_s);
    TDBEdit fiyat;
    fiyat.SetDataSource(stok);
    fiyat.SetDataField(u"FIYAT"_s);
    EXPECT_EQ(adi.text(), u"Ürün 1"_s);
    // 1.5 is shown with a decimal comma, while the length limit of the ADI edit comes from the
    // field's size of 50.
    EXPECT_EQ(fiyat.text(), u"1,5"_s);
    EXPECT_EQ(adi.maxLength(), 50);

    adi.selectAll();
    QTest::keyClicks(&adi, u"Çay"_s);
    EXPECT_EQ(ds.State(), dsEdit) << "typing starts the edit";
    EXPECT_EQ(ds.FieldByName(u"ADI"_s).AsString(), u"Ürün 1"_s) << "written when editing finishes";
    QTest::keyClick(&adi, Qt::Key_Return);
    EXPECT_EQ(ds.FieldByName(u"ADI"_s).AsString(), u"Çay"_s);

    fiyat.selectAll();
    // Typed in the Turkish form, where the dot parts thousands and the comma starts the decimals,
    // so the field receives 1234.75.
    QTest::keyClicks(&fiyat, u"1.234,75"_s);
    QTest::keyClick(&fiyat, Qt::Key_Return);
    EXPECT_DOUBLE_EQ(ds.FieldByName(u"FIYAT"_s).AsFloat(), 1234.75);
    EXPECT_EQ(fiyat.text(), u"1.234,75"_s);
    ds.Post();
    EXPECT_EQ(Stored(u"ADI"_s, 1).toString(), u"Çay"_s);
    EXPECT_DOUBLE_EQ(Stored(u"FIYAT"_s, 1).toDouble(), 1234.75);

    // A value the field refuses is reported and stays for correction.
    fiyat.selectAll();
    QTest::keyClicks(&fiyat, u"on iki"_s);
    QTest::keyClick(&fiyat, Qt::Key_Return);
    // This error is expected, which is why the test does not end by asking for an empty list as
    // others do.
    EXPECT_EQ(Errors().size(), 1);
    EXPECT_EQ(fiyat.text(), u"on iki"_s);
    EXPECT_TRUE(fiyat.Modified());
    // Cancel brings the stored value back.
    ds.Cancel();
    EXPECT_EQ(fiyat.text(), u"1.234,75"_s);
    EXPECT_FALSE(fiyat.Modified());

    // Moving shows the next row; a read-only field cannot be typed into.
    ds.Next();
    EXPECT_EQ(adi.text(), u"Ürün 2"_s);
    // The flag is set on the field while the edit is already bound; the edit is read-only once the
    // dataset has moved. The price field is untouched, so its edit still accepts typing.
    ds.FieldByName(u"ADI"_s).SetReadOnly(true);
    ds.Next();
    EXPECT_TRUE(adi.isReadOnly());
    EXPECT_FALSE(fiyat.isReadOnly());
    ds.Close();
    EXPECT_EQ(adi.text(), QString());
}

TEST_P(DbWidgetsTest, CheckBoxAndTextFollowTheRow)
{
    AddStok(2);
    // Changed before the dataset opens, so that the dataset reads a price large enough to need a
    // thousands dot.
    Db().Exec(u"UPDATE STOK SET FIYAT = 1234.5 WHERE STOKID = 2"_s);
    TDataSource* stok = OpenStok();
    TDataSet& ds = *stok->DataSet();
    TDBCheckBox aktif(u"Aktif"_s);
    aktif.SetDataSource(stok);
    aktif.SetDataField(u"AKTIF"_s);
    TDBText fiyat;
    fiyat.SetDataSource(stok);
    fiyat.SetDataField(u"FIYAT"_s);
    fiyat.show();
    EXPECT_TRUE(aktif.isChecked());
    EXPECT_EQ(fiyat.text(), u"1,5"_s);

    // A click puts the dataset into edit state and writes the field straight away, unlike an edit,
    // which waits until editing finishes.
    aktif.click();
    EXPECT_EQ(ds.State(), dsEdit);
    EXPECT_FALSE(ds.FieldByName(u"AKTIF"_s).AsBoolean());
    ds.Post();
    EXPECT_EQ(Stored(u"AKTIF"_s, 1).toInt(), 0);

    ds.Next();
    EXPECT_FALSE(aktif.isChecked());
    EXPECT_EQ(fiyat.text(), u"1.234,5"_s);
    QSignalSpy tapped(&fiyat, &TDBText::Clicked);
    QTest::mouseClick(&fiyat, Qt::LeftButton);
    EXPECT_EQ(tapped.size(), 1);

    // The click would tick the box by itself, so the widget has to take the tick back and leave
    // the dataset browsing.
    ds.SetReadOnly(true);
    aktif.click();
    EXPECT_FALSE(aktif.isChecked()) << "a read-only row keeps its value";
    EXPECT_EQ(ds.State(), dsBrowse);
    EXPECT_TRUE(Errors().isEmpty()) << Errors().join(u'\n').toStdString();
}

TEST_P(DbWidgetsTest, BigScreenModeGrowsTheTouchTargets)
{
    AddStok(2);
    TDataSource* stok = OpenStok();
    const auto measure = [&] {
        // The widgets are built anew for each measure, so the mode is already set when they are
        // constructed. The results are plain values and outlive them.
        TDBGrid grid;
        grid.SetDataSource(stok);
        TTileGrid tiles;
        TDBEdit edit;
        return std::tuple{grid.verticalHeader()->defaultSectionSize(), tiles.minimumSizeHint(),
                          edit.font().pointSizeF(), edit.minimumHeight()};
    };
    BigScreenMode = false;
    const auto [rowNormal, tilesNormal, fontNormal, editNormal] = measure();
    // Set back to false by TearDown, not here.
    BigScreenMode = true;
    const auto [rowBig, tilesBig, fontBig, editBig] = measure();
    EXPECT_GT(rowBig, rowNormal);
    EXPECT_GT(tilesBig.width(), tilesNormal.width());
    EXPECT_GT(tilesBig.height(), tilesNormal.height());
    EXPECT_GT(fontBig, fontNormal);
    EXPECT_GT(editBig, editNormal);
}

// A TEST_P body runs only once its suite is instantiated, which this macro does for both
// databases.
KAVIX_BOTH_BACKENDS(DbWidgetsTest);

} // namespace

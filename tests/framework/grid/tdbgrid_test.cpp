/*
 * Drives a database grid as a user would and checks what it shows, what state its dataset is in
 * and what reaches the table. The database tests share a fixture that builds the tables and opens
 * the lookup datasets; OpenStok then makes the product dataset and its source, a grid is attached,
 * and helpers open an editor, choose or type. Results are read back through the grid's model, the
 * dataset and a separate query, so a value merely shown can be told from one written. Grids must
 * let go of the source before dataset and source are replaced or destroyed. The last tests need no
 * database: they compare the grid's scroll bars and header with plain Qt ones, by picture or by
 * size.
 */
#include "dbtest.h"
#include "dialogs.h"
#include "gridtyping.h"
#include "scripteddialogs.h"
#include "tdataset.h"
#include "tdatasetmodel.h"
#include "tdatasource.h"
#include "tdbgrid.h"
#include "tdbnavigator.h"
#include "tfield.h"
#include "tformml.h"
#include "tfsimple.h"
#include "tsorvanadb.h"
#include "widgettesthelpers.h"

#include <QApplication>
#include <QColor>
#include <QComboBox>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QStyle>
#include <QStyleFactory>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The grid's lookup columns on real datasets, on both databases: products whose group
// (GRUP) and department price row (DEPART + KODU) are looked up in other tables.
class TDBGridLookupTest : public DbTest
{
protected:
    // Leaves three products that all start with group '01' and price key ('01', 1), so every test
    // knows its starting values: "Yemek" and "Salon normal".
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip or fatal failure in the base set-up returns only from that function, so it has to
        // be checked here before the database is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        Db().Exec(u"CREATE TABLE STOK (STOKID INT NOT NULL PRIMARY KEY, ADI NVARCHAR(50), GRUP NVARCHAR(10), "
                  u"DEPART NVARCHAR(5), FKODU INT)"_s);
        Db().Exec(u"CREATE TABLE GRUPLAR (KODU NVARCHAR(10) NOT NULL PRIMARY KEY, ADI NVARCHAR(30))"_s);
        // KODU alone does not identify a price row: code 1 exists for department '01' and for
        // '02'. Only the pair does, which is what the lookup with two key fields relies on.
        Db().Exec(u"CREATE TABLE FIYATLAR (DEPART NVARCHAR(5) NOT NULL, KODU INT NOT NULL, ACIKLAMA NVARCHAR(30))"_s);
        Db().Exec(u"INSERT INTO GRUPLAR (KODU, ADI) VALUES ('02', 'İçecek')"_s);
        Db().Exec(u"INSERT INTO GRUPLAR (KODU, ADI) VALUES ('01', 'Yemek')"_s);
        // The doubled quote is SQL escaping; the stored key is 0'3. It shows that a key holding a
        // quote survives being looked up and written back.
        Db().Exec(u"INSERT INTO GRUPLAR (KODU, ADI) VALUES ('0''3', 'Tatlı')"_s);
        Db().Exec(u"INSERT INTO FIYATLAR (DEPART, KODU, ACIKLAMA) VALUES ('01', 1, 'Salon normal')"_s);
        Db().Exec(u"INSERT INTO FIYATLAR (DEPART, KODU, ACIKLAMA) VALUES ('01', 2, 'Salon gece')"_s);
        Db().Exec(u"INSERT INTO FIYATLAR (DEPART, KODU, ACIKLAMA) VALUES ('02', 1, 'Bar normal')"_s);
        for (int id = 1; id <= 3; ++id)
            Db().Exec(u"INSERT INTO STOK (STOKID, ADI, GRUP, DEPART, FKODU) VALUES (?, ?, '01', '01', 1)"_s,
                      {id, u"Ürün %1"_s.arg(id)});
        // Starts the recorded messages afresh, so that Errors() in a test counts only what the
        // test itself caused.
        mDialogs.Clear();

        // The lookup datasets are opened once and stay open for the whole test; each OpenStok call
        // points its lookup fields at these same objects. The ORDER BY matters, since the
        // drop-down is expected to list the rows in this order: İçecek, Tatlı, Yemek.
        mGroups = std::make_unique<TDataSet>(&Db());
        mGroups->SetCommandText(u"SELECT KODU, ADI FROM GRUPLAR ORDER BY ADI"_s);
        mGroups->Open();
        mPrices = std::make_unique<TDataSet>(&Db());
        mPrices->SetCommandText(u"SELECT DEPART, KODU, ACIKLAMA FROM FIYATLAR ORDER BY DEPART, KODU"_s);
        mPrices->Open();
    }

    void TearDown() override
    {
        // Taken down from the user to the used: the source refers to the product dataset, whose
        // lookup fields hold plain pointers to the price and group datasets, and all of them were
        // made on the connection that the base class tears down last.
        mSource.reset();
        mStok.reset();
        mPrices.reset();
        mGroups.reset();
        DbTest::TearDown();
    }

    // Products with the looked-up group name (GRUPADI) and price row (FIYATADI).
    TDataSet& OpenStok(bool groupRequired = false, bool groupReadOnly = false)
    {
        // A second call replaces both dataset and source, so a reference returned earlier, or a
        // grid still attached, must not be used past this point. The callers end the grid's scope
        // or reset the form first.
        mStok = std::make_unique<TDataSet>(&Db());
        mStok->SetCommandText(u"SELECT STOKID, ADI, GRUP, DEPART, FKODU FROM STOK ORDER BY STOKID"_s);
        mStok->AddField(u"STOKID"_s, ftInteger);
        mStok->AddField(u"ADI"_s, ftString, 50);
        TField* grup = mStok->AddField(u"GRUP"_s, ftString, 10);
        // Both flags go on the key field GRUP and not on the looked-up GRUPADI, because the key is
        // what an edit of the lookup column really writes.
        grup->SetRequired(groupRequired);
        grup->SetReadOnly(groupReadOnly);
        mStok->AddField(u"DEPART"_s, ftString, 5);
        mStok->AddField(u"FKODU"_s, ftInteger);
        // GRUPADI is not in the SELECT. Its value is the ADI of the group row whose KODU equals
        // this row's GRUP, so '01' shows as "Yemek".
        TField* grupAdi = mStok->AddField(u"GRUPADI"_s, ftString, 30, fkLookup);
        grupAdi->SetLookupDataSet(mGroups.get());
        grupAdi->SetKeyFields(u"GRUP"_s);
        grupAdi->SetLookupKeyFields(u"KODU"_s);
        grupAdi->SetLookupResultField(u"ADI"_s);
        TField* fiyatAdi = mStok->AddField(u"FIYATADI"_s, ftString, 30, fkLookup);
        fiyatAdi->SetLookupDataSet(mPrices.get());
        // The two lists pair up by position: DEPART with DEPART, FKODU with KODU. Changing the
        // order in one means changing it in the other.
        fiyatAdi->SetKeyFields(u"DEPART;FKODU"_s);
        fiyatAdi->SetLookupKeyFields(u"DEPART;KODU"_s);
        fiyatAdi->SetLookupResultField(u"ACIKLAMA"_s);
        mSource = std::make_unique<TDataSource>(mStok.get());
        mStok->Open();
        return *mStok;
    }

    // A failed assertion here returns from Show only; the calling test carries on. Columns are set
    // by the callers before this, so the grid already has its design when the source arrives.
    void Show(TDBGrid& grid)
    {
        grid.SetDataSource(mSource.get());
        grid.resize(600, 300);
        grid.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    }

    // Opens the cell's editor and returns its lookup drop-down (nullptr when none opened).
    static QComboBox* EditLookup(TDBGrid& grid, int row, const QString& field)
    {
        // The editor of the last edit goes once the event loop deletes it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Grid rows count from 0 while RecNo() counts from 1, so callers holding a record number
        // pass RecNo() - 1.
        const QModelIndex cell = grid.model()->index(row, grid.ColumnOfField(field));
        grid.setCurrentIndex(cell);
        grid.edit(cell);
        // The search goes by object name among the viewport's children, which is why a leftover
        // editor from an earlier edit would be found in place of the new one.
        return grid.viewport()->findChild<QComboBox*>(u"LookupList"_s);
    }

    // The empty choice appears in the result as an empty string, so it takes part in the
    // comparisons of content and order.
    static QStringList Items(const QComboBox& combo)
    {
        QStringList items;
        for (int i = 0; i < combo.count(); ++i)
            items.append(combo.itemText(i));
        return items;
    }

    // Picks an entry the way a user's click would. An empty text finds the empty choice, since the
    // match is exact; a text that is not listed fails the assertion.
    static void Choose(QComboBox& combo, const QString& text)
    {
        const int index = combo.findText(text, Qt::MatchExactly);
        ASSERT_GE(index, 0) << text.toStdString();
        combo.setCurrentIndex(index);
        // Qt sends activated() for a user's choice only, not for setCurrentIndex(), so it is
        // emitted by hand; without it the grid would not be told that a choice was made.
        Q_EMIT combo.activated(index);
    }

    // Asks the database itself and not the dataset, so a value still waiting in an open row is not
    // seen. The column name is put into the text because a parameter cannot stand for a name. The
    // tests use a null result both for a cleared column and for a row that was never inserted.
    QVariant Stored(const QString& column, int id)
    {
        return Db().Scalar(u"SELECT %1 FROM STOK WHERE STOKID = ?"_s.arg(column), {id});
    }
    // Reads the display text from the model the grid shows, including values not yet posted.
    QString Cell(const TDBGrid& grid, int row, const QString& field) const
    {
        return grid.model()->index(row, grid.ColumnOfField(field)).data().toString();
    }
    QStringList Errors() const { return mDialogs.Errors(); }

    ScriptedDialogs mDialogs;
    // Declared after mDialogs because it is built from it; members are destroyed in reverse order,
    // so the scope ends while the dialogs object still exists.
    DialogsScope mDialogsScope{mDialogs};
    std::unique_ptr<TDataSet> mGroups;
    std::unique_ptr<TDataSet> mPrices;
    std::unique_ptr<TDataSet> mStok;
    std::unique_ptr<TDataSource> mSource;
};

TEST_P(TDBGridLookupTest, LookupColumnListsTheLookupRowsAndSetsTheKey)
{
    TDataSet& ds = OpenStok();
    TDBGrid grid;
    grid.SetColumns({{u"ADI"_s, 0, {}, false}, {u"GRUPADI"_s, 120, {}, false, u"Grup"_s}});
    Show(grid);
    EXPECT_EQ(Cell(grid, 1, u"GRUPADI"_s), u"Yemek"_s);

    QComboBox* combo = EditLookup(grid, 1, u"GRUPADI"_s);
    ASSERT_NE(combo, nullptr);
    // KODU order would put Yemek ('01') first; the expected list follows the lookup dataset's own
    // order by name instead.
    EXPECT_EQ(Items(*combo), (QStringList{QString(), u"İçecek"_s, u"Tatlı"_s, u"Yemek"_s}))
        << "an empty choice, then the lookup rows in their order";
    EXPECT_EQ(combo->currentText(), u"Yemek"_s) << "starts on the row's own key";
    Choose(*combo, u"Tatlı"_s);
    // The row was in browse, so the choice is posted at once, with no Post call from the test. The
    // state check below confirms that no edit is left open.
    EXPECT_EQ(Stored(u"GRUP"_s, 2).toString(), u"0'3"_s) << "the key, quote and all, posted";
    EXPECT_EQ(ds.State(), dsBrowse);
    EXPECT_EQ(ds.RecNo(), 2);
    EXPECT_EQ(Cell(grid, 1, u"GRUPADI"_s), u"Tatlı"_s) << "the lookup value follows its key";
    EXPECT_EQ(Stored(u"GRUP"_s, 1).toString(), u"01"_s) << "other rows untouched";

    // The empty choice clears the key.
    combo = EditLookup(grid, 1, u"GRUPADI"_s);
    // Each edit opens a new editor, so the combo is fetched again and the earlier pointer is not
    // used after its choice was made.
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->currentText(), u"Tatlı"_s);
    Choose(*combo, QString());
    EXPECT_TRUE(Stored(u"GRUP"_s, 2).isNull());
    EXPECT_EQ(Cell(grid, 1, u"GRUPADI"_s), QString());
    combo = EditLookup(grid, 1, u"GRUPADI"_s);
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->currentIndex(), 0) << "no key shows the empty choice";
    // The drop-down stands on the empty choice with the key already null, so Esc has to close it
    // without writing anything.
    QTest::keyClick(combo, Qt::Key_Escape);
    EXPECT_TRUE(Stored(u"GRUP"_s, 2).isNull()) << "Esc leaves the row as it is";
    EXPECT_TRUE(Errors().isEmpty()) << Errors().join(u'\n').toStdString();
}

TEST_P(TDBGridLookupTest, SeveralKeyFieldsAreSetTogether)
{
    OpenStok();
    // No designed columns: every field shows and the lookup still edits.
    TDBGrid grid;
    Show(grid);
    QComboBox* combo = EditLookup(grid, 0, u"FIYATADI"_s);
    ASSERT_NE(combo, nullptr);
    // The rows come by DEPART, then KODU: ('01', 1), ('01', 2), ('02', 1).
    EXPECT_EQ(Items(*combo), (QStringList{QString(), u"Salon normal"_s, u"Salon gece"_s, u"Bar normal"_s}));
    EXPECT_EQ(combo->currentText(), u"Salon normal"_s);
    Choose(*combo, u"Bar normal"_s);
    // Going from ('01', 1) to ('02', 1) changes only DEPART; FKODU must still be 1 afterwards. The
    // cell check then shows that the pair is looked up as a whole.
    EXPECT_EQ(Stored(u"DEPART"_s, 1).toString(), u"02"_s);
    EXPECT_EQ(Stored(u"FKODU"_s, 1).toInt(), 1);
    EXPECT_EQ(Cell(grid, 0, u"FIYATADI"_s), u"Bar normal"_s);

    combo = EditLookup(grid, 0, u"FIYATADI"_s);
    ASSERT_NE(combo, nullptr);
    Choose(*combo, QString());
    // The empty choice has to clear both key fields; clearing one would leave half a key in the
    // row.
    EXPECT_TRUE(Stored(u"DEPART"_s, 1).isNull());
    EXPECT_TRUE(Stored(u"FKODU"_s, 1).isNull());
    EXPECT_TRUE(Errors().isEmpty()) << Errors().join(u'\n').toStdString();
}

TEST_P(TDBGridLookupTest, ARequiredKeyOffersNoEmptyChoiceAndAReadOnlyKeyNoEditor)
{
    {
        // Each block has its own scope, so its grid is destroyed before the next OpenStok call
        // replaces the dataset and source it was attached to.
        OpenStok(/*groupRequired=*/true);
        TDBGrid grid;
        grid.SetColumns({{u"ADI"_s, 0, {}, false}, {u"GRUPADI"_s, 0, {}, false}});
        Show(grid);
        QComboBox* combo = EditLookup(grid, 0, u"GRUPADI"_s);
        ASSERT_NE(combo, nullptr);
        EXPECT_EQ(Items(*combo), (QStringList{u"İçecek"_s, u"Tatlı"_s, u"Yemek"_s}));
    }
    {
        OpenStok(false, /*groupReadOnly=*/true);
        TDBGrid grid;
        grid.SetColumns({{u"ADI"_s, 0, {}, false}, {u"GRUPADI"_s, 0, {}, false}});
        Show(grid);
        EXPECT_EQ(EditLookup(grid, 0, u"GRUPADI"_s), nullptr) << "its key cannot be written";
    }
    {
        OpenStok();
        TDBGrid grid;
        // The fourth value of a column is its read-only flag. Here the key itself may be written,
        // and the column alone must keep the editor from opening.
        grid.SetColumns({{u"ADI"_s, 0, {}, false}, {u"GRUPADI"_s, 0, {}, true}});
        Show(grid);
        EXPECT_EQ(EditLookup(grid, 0, u"GRUPADI"_s), nullptr) << "a read-only column";
    }
    // Editors were opened at most, with no choice made, so the first product must still have the
    // group it was created with.
    EXPECT_EQ(Stored(u"GRUP"_s, 1).toString(), u"01"_s);
}

TEST_P(TDBGridLookupTest, ANewRowTakesItsKeyFromTheLookup)
{
    TDataSet& ds = OpenStok();
    TDBGrid grid;
    grid.SetColumns({{u"STOKID"_s, 0, {}, false}, {u"ADI"_s, 0, {}, false}, {u"GRUPADI"_s, 0, {}, false}});
    TDBNavigator nav;
    nav.SetDataSource(mSource.get());
    Show(grid);
    // Inserting through the navigator puts the dataset in dsInsert. The two plain fields are then
    // set directly, so that only the lookup cell goes through an editor.
    ASSERT_TRUE(nav.BtnClick(TDBNavigator::nbInsert));
    ds.FieldByName(u"STOKID"_s).SetAsInteger(9);
    ds.FieldByName(u"ADI"_s).SetAsString(u"Ayran"_s);
    const int row = ds.RecNo() - 1;
    QComboBox* combo = EditLookup(grid, row, u"GRUPADI"_s);
    ASSERT_NE(combo, nullptr);
    // The new row has no group yet, so the editor starts on the empty choice at index 0.
    EXPECT_EQ(combo->currentIndex(), 0);
    Choose(*combo, u"İçecek"_s);
    EXPECT_EQ(ds.State(), dsInsert) << "the new row stays open for its other cells";
    EXPECT_EQ(Cell(grid, row, u"GRUPADI"_s), u"İçecek"_s);
    // The key chosen in the drop-down and the fields set in code must reach the table in this
    // single post: group '02' and name "Ayran" for product 9.
    ASSERT_TRUE(nav.BtnClick(TDBNavigator::nbPost));
    EXPECT_EQ(Stored(u"GRUP"_s, 9).toString(), u"02"_s);
    EXPECT_EQ(Stored(u"ADI"_s, 9).toString(), u"Ayran"_s);
    EXPECT_EQ(ds.State(), dsBrowse);
    EXPECT_EQ(Cell(grid, row, u"GRUPADI"_s), u"İçecek"_s);
    EXPECT_TRUE(Errors().isEmpty()) << Errors().join(u'\n').toStdString();
}

// Whenever its model is reset (another dataset, other fields, other rows) the grid is laid
// out for what it shows then: the header as high as its headings with the rows below it,
// the scroll bars spanning the columns and rows shown, the designed columns alone in their
// order.
TEST_P(TDBGridLookupTest, AGridIsLaidOutAnewWhenItsModelIsReset)
{
    // Adds 37 products to the three from SetUp. With 40 rows in a grid 260 pixels high, the
    // vertical scroll bar has a range to check.
    for (int id = 4; id <= 40; ++id)
        Db().Exec(u"INSERT INTO STOK (STOKID, ADI, GRUP, DEPART, FKODU) VALUES (?, ?, '02', '01', 2)"_s,
                  {id, u"Ürün %1"_s.arg(id)});
    // The widths add up to at least 260 + 180 + 90 = 530, more than the 420 pixels the grid gets,
    // so the full query needs horizontal scrolling. The query with fewer fields lacks GRUP, and
    // that designed column must then be left out.
    const QList<TDBGridColumn> designed{{u"ADI"_s, 260}, {u"GRUP"_s, 180}, {u"STOKID"_s, 90}};
    const QString few = u"SELECT STOKID, ADI FROM STOK WHERE STOKID <= 3 ORDER BY STOKID"_s;
    const QString all = u"SELECT * FROM STOK ORDER BY STOKID"_s;
    const struct
    {
        const char* name;
        QList<TDBGridColumn> columns;
        bool sorted; // through a sorting proxy
        QString before; // empty: no source before
        QString after;
        QStringList shown; // empty: not checked
    } cases[] = {
        {"designed, a source given", designed, false, {}, all, {u"ADI"_s, u"GRUP"_s, u"STOKID"_s}},
        {"designed, more rows and fields", designed, false, few, all, {u"ADI"_s, u"GRUP"_s, u"STOKID"_s}},
        {"designed, fewer", designed, false, all, few, {u"ADI"_s, u"STOKID"_s}},
        {"every field", {}, false, few, all, {u"STOKID"_s, u"ADI"_s, u"GRUP"_s, u"DEPART"_s, u"FKODU"_s}},
        // The proxy's header takes its columns after the design was applied: the layout only.
        {"through a proxy", designed, true, few, all, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Datasets and sources are declared before the grid, so on any way out of the loop body
        // the grid is destroyed first.
        TDataSet first(&Db());
        TDataSource firstSource(&first);
        TDataSet second(&Db());
        TDataSource secondSource(&second);
        second.SetCommandText(c.after);
        second.Open();
        TDBGrid grid;
        grid.SetColumns(c.columns);
        if (!c.before.isEmpty()) {
            first.SetCommandText(c.before);
            first.Open();
            grid.SetDataSource(&firstSource);
        }
        QSortFilterProxyModel proxy;
        if (c.sorted) {
            // Model() is the grid's own dataset model and stays the proxy's source, while
            // setModel() changes what the grid shows. A later SetDataSource() therefore reaches
            // the view through the proxy.
            proxy.setSourceModel(grid.Model());
            grid.setModel(&proxy);
        }
        grid.resize(420, 260);
        grid.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
        // The source is changed while the grid is already on screen, so a layout worked out for
        // the earlier contents would show up in the checks below.
        grid.SetDataSource(&secondSource);
        // Lets layout work that was put off to the event loop finish before anything is measured.
        QApplication::processEvents();

        if (!c.shown.isEmpty())
            EXPECT_EQ(grid.VisibleFieldNames(), c.shown);
        const QHeaderView* header = grid.horizontalHeader();
        const QWidget* rows = grid.viewport();
        EXPECT_GT(header->height(), 0);
        EXPECT_EQ(header->height(), header->sizeHint().height());
        // QRect::bottom() is the last pixel row inside the header, so the rows must begin one
        // pixel further down: with neither a gap nor an overlap.
        EXPECT_EQ(rows->y(), header->geometry().bottom() + 1);
        // The range is what does not fit, in pixels: 530 of columns in a viewport 400 wide would
        // give 130. When everything fits, the difference is negative and the maximum has to be 0.
        EXPECT_EQ(grid.horizontalScrollBar()->maximum(), std::max(0, header->length() - rows->width()));
        EXPECT_EQ(grid.verticalHeader()->count(), second.RecordCount());
        EXPECT_EQ(grid.verticalScrollBar()->maximum(),
                  std::max(0, grid.verticalHeader()->length() - rows->height()));
        // Detaches the grid while both sources still exist, before the locals of this pass are
        // destroyed.
        grid.SetDataSource(nullptr);
    }
}

// A designed width narrower than the column's heading widens to the whole heading; a wider
// one is kept.
TEST_P(TDBGridLookupTest, ADesignedColumnNeverCutsItsHeading)
{
    TDataSet rows(&Db());
    TDataSource source(&rows);
    rows.SetCommandText(u"SELECT STOKID, ADI, GRUP FROM STOK ORDER BY STOKID"_s);
    rows.Open();
    TDBGrid grid;
    // 20 pixels cannot hold "Sipariş Grubu", so that column has to grow; 200 is ample for "Adı"
    // and must come out unchanged.
    grid.SetColumns({{u"ADI"_s, 200, {}, false, u"Adı"_s}, {u"GRUP"_s, 20, {}, false, u"Sipariş Grubu"_s}});
    grid.SetDataSource(&source);
    grid.resize(500, 200);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    const QHeaderView* header = grid.horizontalHeader();
    // At least the text's width, not exactly: the section may also hold margins, whose size
    // depends on the style.
    EXPECT_GE(header->sectionSize(grid.ColumnOfField(u"GRUP"_s)),
              header->fontMetrics().horizontalAdvance(u"Sipariş Grubu"_s));
    EXPECT_EQ(header->sectionSize(grid.ColumnOfField(u"ADI"_s)), 200);
    grid.SetDataSource(nullptr);
}

// TEST_P cases run only for suites that are instantiated, and a derived fixture does not take over
// its base's cases, so TDBGridRowTest has an instantiation of its own further down.
KAVIX_BOTH_BACKENDS(TDBGridLookupTest);

// A window holding a products grid and its navigator, closed as the user closes it.
class GridForm : public TFormML
{
public:
    explicit GridForm(TDataSource* source)
    {
        auto* layout = new QVBoxLayout(this);
        nav = new TDBNavigator(this);
        nav->setObjectName(u"nav"_s);
        nav->SetDataSource(source);
        grid = new TDBGrid(this);
        grid->setObjectName(u"dbg"_s);
        grid->SetDataSource(source);
        // Makes the navigator an event filter on the grid, so it sees the grid's keys first. The
        // Esc test removes this filter to check the grid by itself.
        nav->HandleKeysOf(grid);
        layout->addWidget(nav);
        layout->addWidget(grid);
    }
    // Detaches both widgets while they still exist; Qt deletes them as children only after this
    // body has run. The source must outlive the form.
    ~GridForm() override
    {
        grid->SetDataSource(nullptr);
        nav->SetDataSource(nullptr);
    }

    // Owned by the form through Qt's parent relation, so they are never deleted by hand.
    TDBNavigator* nav;
    TDBGrid* grid;
};

// A row being added or edited in the grid: open while its cells are typed, posted once
// when the grid moves off it, by Post or when its window closes; on both databases.
class TDBGridRowTest : public TDBGridLookupTest
{
protected:
    void TearDown() override
    {
        // The form goes before the base class destroys the source that its grid and navigator are
        // attached to.
        mForm.reset();
        ResetFrameworkState();
        TDBGridLookupTest::TearDown();
    }

    // The products in a shown window; every post is counted.
    GridForm& ShowForm(bool groupRequired = false)
    {
        // The old window is closed down first, because OpenStok destroys the dataset and source it
        // would still be using.
        mForm.reset();
        TDataSet& ds = OpenStok(groupRequired);
        // Counting starts with a new dataset, but mPosts is not set back here; a test that shows a
        // second form resets it itself.
        ds.AfterPost = [this](TDataSet&) { ++mPosts; };
        mForm = std::make_unique<GridForm>(mSource.get());
        mForm->grid->SetColumns({{u"STOKID"_s, 0, {}, false}, {u"ADI"_s, 0, {}, false}, {u"GRUPADI"_s, 0, {}, false}});
        mForm->resize(700, 400);
        mForm->show();
        // EXPECT and not ASSERT, since gtest's fatal assertions can be used only in functions
        // returning void.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(mForm.get()));
        return *mForm;
    }

    // Types `text` into the cell's editor and finishes it with Enter, as the user does.
    static void TypeIn(TDBGrid& grid, int row, const QString& field, const QString& text)
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const QModelIndex cell = grid.model()->index(row, grid.ColumnOfField(field));
        grid.setCurrentIndex(cell);
        grid.edit(cell);
        // The editor is found as the widget with keyboard focus, so the window must be active and
        // the cell editable. When focus is elsewhere the cast gives null and the assertion names
        // the field.
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr) << field.toStdString();
        editor->selectAll();
        QTest::keyClicks(editor, text);
        // Enter commits the text and closes the editor; processing events afterwards lets queued
        // work finish before the caller looks at the dataset.
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
    }

    // Clicks `field` of `row`, moving the grid there.
    static void Select(TDBGrid& grid, int row, const QString& field)
    {
        // Sends a real mouse click to the middle of the cell, so the cell must be scrolled into
        // view. The grid may refuse to leave an open row, so callers check where it ended up.
        const QModelIndex cell = grid.model()->index(row, grid.ColumnOfField(field));
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(cell).center());
        QCoreApplication::processEvents();
    }

    // Counts the rows in the table itself; a row still being inserted in the dataset is not
    // included.
    int Rows() { return Db().Scalar(u"SELECT COUNT(*) FROM STOK"_s).toInt(); }

    std::unique_ptr<GridForm> mForm;
    int mPosts = 0;
};

TEST_P(TDBGridRowTest, ANewRowTakesItsCellsAndIsPostedOnceWhenTheGridMovesOff)
{
    GridForm& form = ShowForm();
    TDataSet& ds = *mStok;
    ASSERT_TRUE(form.nav->BtnClick(TDBNavigator::nbInsert));
    const int row = ds.RecNo() - 1;
    TypeIn(*form.grid, row, u"STOKID"_s, u"9"_s);
    EXPECT_EQ(ds.State(), dsInsert);
    EXPECT_EQ(Rows(), 3) << "nothing written after the first cell";
    TypeIn(*form.grid, row, u"ADI"_s, u"Ayran"_s);
    EXPECT_EQ(ds.State(), dsInsert);
    EXPECT_EQ(Rows(), 3);
    EXPECT_EQ(mPosts, 0);

    // Any row but the new one will do: with the new row at index 3, this gives 0, and the grid and
    // RecNo() must end at 0 and 1.
    const int other = row == 0 ? 1 : 0;
    Select(*form.grid, other, u"ADI"_s);
    // Moving between two cells of the new row posted nothing; leaving the row posts once, taking
    // the table from 3 rows to 4.
    EXPECT_EQ(mPosts, 1);
    EXPECT_EQ(ds.State(), dsBrowse);
    EXPECT_EQ(Stored(u"ADI"_s, 9).toString(), u"Ayran"_s);
    EXPECT_EQ(Rows(), 4);
    EXPECT_EQ(form.grid->currentIndex().row(), other);
    EXPECT_EQ(ds.RecNo(), other + 1);
    EXPECT_TRUE(Errors().isEmpty()) << Errors().join(u'\n').toStdString();
}

TEST_P(TDBGridRowTest, ARefusedPostKeepsTheRowItsValuesAndTheGridOnIt)
{
    GridForm& form = ShowForm(/*groupRequired=*/true);
    TDataSet& ds = *mStok;
    // Starts from a row in the middle, so that staying on the new row after the refusal cannot be
    // mistaken for going back to the row before it.
    Select(*form.grid, 1, u"ADI"_s);
    ASSERT_TRUE(form.nav->BtnClick(TDBNavigator::nbInsert));
    const int row = ds.RecNo() - 1;
    TypeIn(*form.grid, row, u"STOKID"_s, u"9"_s);
    TypeIn(*form.grid, row, u"ADI"_s, u"Ayran"_s);

    // Moving off asks a post the missing group refuses: shown, and the row stays as typed.
    Select(*form.grid, 0, u"ADI"_s);
    ASSERT_EQ(Errors().size(), 1);
    EXPECT_TRUE(Errors().first().contains(u"GRUP"_s)) << Errors().first().toStdString();
    EXPECT_EQ(ds.State(), dsInsert);
    EXPECT_EQ(ds.RecNo(), row + 1);
    EXPECT_EQ(form.grid->currentIndex().row(), row) << "the grid goes back to the row";
    EXPECT_EQ(Cell(*form.grid, row, u"ADI"_s), u"Ayran"_s);
    // The typed key is still in the dataset's open row although the refused post wrote nothing, so
    // the user can complete the row instead of typing it again.
    EXPECT_EQ(ds.FieldByName(u"STOKID"_s).AsInteger(), 9);
    EXPECT_EQ(Rows(), 3);
    EXPECT_EQ(mPosts, 0);

    // The group chosen, the navigator's Post writes it once.
    QComboBox* combo = EditLookup(*form.grid, row, u"GRUPADI"_s);
    ASSERT_NE(combo, nullptr);
    Choose(*combo, u"Yemek"_s);
    // Choosing the group fills the missing key but does not post: the row was already being
    // inserted and waits for Post or for the grid to move off it.
    EXPECT_EQ(ds.State(), dsInsert);
    ASSERT_TRUE(form.nav->BtnClick(TDBNavigator::nbPost));
    EXPECT_EQ(mPosts, 1);
    EXPECT_EQ(Stored(u"GRUP"_s, 9).toString(), u"01"_s);
    EXPECT_EQ(Stored(u"ADI"_s, 9).toString(), u"Ayran"_s);
}

TEST_P(TDBGridRowTest, ABrowsedRowIsPostedAtOnceAndAnEditedOneWaitsOrIsCancelledByEsc)
{
    GridForm& form = ShowForm();
    TDataSet& ds = *mStok;
    // A row in browse: the cell's edit is the row's edit, posted as the cell closes.
    TypeIn(*form.grid, 0, u"ADI"_s, u"Çorba"_s);
    EXPECT_EQ(ds.State(), dsBrowse);
    EXPECT_EQ(Stored(u"ADI"_s, 1).toString(), u"Çorba"_s);
    EXPECT_EQ(mPosts, 1);

    // A row put in edit by the navigator takes its cells, and Esc drops them.
    Select(*form.grid, 1, u"ADI"_s);
    ASSERT_TRUE(form.nav->BtnClick(TDBNavigator::nbEdit));
    TypeIn(*form.grid, 1, u"ADI"_s, u"Pilav"_s);
    EXPECT_EQ(ds.State(), dsEdit);
    EXPECT_EQ(Stored(u"ADI"_s, 2).toString(), u"Ürün 2"_s);
    // Enter has already closed the cell's editor, so this Esc goes to the grid and concerns the
    // whole row's edit, not one cell's text.
    QTest::keyClick(form.grid, Qt::Key_Escape);
    EXPECT_EQ(ds.State(), dsBrowse);
    EXPECT_EQ(Cell(*form.grid, 1, u"ADI"_s), u"Ürün 2"_s);
    EXPECT_EQ(Stored(u"ADI"_s, 2).toString(), u"Ürün 2"_s);
    EXPECT_TRUE(form.isVisible()) << "Esc dropped the edit, not the window";

    // A grid without a navigator drops it the same way.
    form.grid->removeEventFilter(form.nav);
    ds.Edit();
    TypeIn(*form.grid, 1, u"ADI"_s, u"Pilav"_s);
    QTest::keyClick(form.grid, Qt::Key_Escape);
    EXPECT_EQ(ds.State(), dsBrowse);
    EXPECT_EQ(Cell(*form.grid, 1, u"ADI"_s), u"Ürün 2"_s);
    // The one post is the first row's "Çorba"; neither cancelled edit may add to it.
    EXPECT_EQ(mPosts, 1);
}

TEST_P(TDBGridRowTest, AnUntouchedNewRowIsDroppedAndTheChosenRowReached)
{
    GridForm& form = ShowForm();
    TDataSet& ds = *mStok;
    Select(*form.grid, 1, u"ADI"_s);
    ASSERT_TRUE(form.nav->BtnClick(TDBNavigator::nbInsert));
    ASSERT_EQ(ds.RecNo(), 4) << "the new row comes at the end";
    // Row 2 lies before the new row at index 3, so dropping the new row does not shift it, and the
    // click must land on product 3.
    Select(*form.grid, 2, u"ADI"_s);
    EXPECT_EQ(ds.State(), dsBrowse);
    EXPECT_EQ(ds.RecordCount(), 3);
    EXPECT_EQ(ds.FieldByName(u"STOKID"_s).AsInteger(), 3);
    EXPECT_EQ(form.grid->currentIndex().row(), ds.RecNo() - 1);
    EXPECT_EQ(mPosts, 0);
    EXPECT_TRUE(Errors().isEmpty()) << Errors().join(u'\n').toStdString();
}

TEST_P(TDBGridRowTest, ClosingTheWindowPostsTheOpenRowOrStaysOnARefusedOne)
{
    {
        GridForm& form = ShowForm();
        ASSERT_TRUE(form.nav->BtnClick(TDBNavigator::nbInsert));
        const int row = mStok->RecNo() - 1;
        TypeIn(*form.grid, row, u"STOKID"_s, u"9"_s);
        TypeIn(*form.grid, row, u"ADI"_s, u"Ayran"_s);
        // close() returns whether the window accepted closing. The post has to happen during that
        // call, as nothing else in this block asks for one.
        EXPECT_TRUE(form.close());
        EXPECT_FALSE(form.isVisible());
        EXPECT_EQ(mPosts, 1);
        EXPECT_EQ(Stored(u"ADI"_s, 9).toString(), u"Ayran"_s);
        EXPECT_TRUE(Errors().isEmpty()) << Errors().join(u'\n').toStdString();
    }
    {
        mPosts = 0;
        GridForm& form = ShowForm(/*groupRequired=*/true);
        ASSERT_TRUE(form.nav->BtnClick(TDBNavigator::nbInsert));
        const int row = mStok->RecNo() - 1;
        // Key 9 was stored by the first block, so another one is used; only the missing group can
        // then be what refuses this row.
        TypeIn(*form.grid, row, u"STOKID"_s, u"10"_s);
        TypeIn(*form.grid, row, u"ADI"_s, u"Kola"_s);
        EXPECT_FALSE(form.close());
        EXPECT_TRUE(form.isVisible()) << "the refusal keeps the window";
        ASSERT_EQ(Errors().size(), 1);
        EXPECT_EQ(mStok->State(), dsInsert);
        EXPECT_EQ(Cell(*form.grid, row, u"ADI"_s), u"Kola"_s);
        EXPECT_EQ(mPosts, 0);
        // Product 10 must not exist at all; the query then finds no row and its result is null.
        EXPECT_TRUE(Stored(u"ADI"_s, 10).isNull());
    }
}

// A small dialog with a products grid: "Kaydet" posts the row typed in before it closes.
class GridDialog : public TFSimple
{
public:
    // The grid is laid out inside the base dialog's Panel3 and gets the source directly, without a
    // navigator, so posting is left to the dialog's own button.
    explicit GridDialog(TDataSource* source)
    {
        Modal = true;
        auto* layout = new QVBoxLayout(Panel3);
        grid = new TDBGrid(Panel3);
        grid->setObjectName(u"dbg"_s);
        grid->SetDataSource(source);
        layout->addWidget(grid);
    }
    // Detaches the grid before the dialog's children are deleted, while the source declared ahead
    // of the dialog still exists.
    ~GridDialog() override { grid->SetDataSource(nullptr); }

    TDBGrid* grid;
};

TEST_P(TDBGridRowTest, KaydetPostsTheOpenRowOrKeepsTheDialogOnARefusedOne)
{
    for (const bool groupRequired : {false, true}) {
        SCOPED_TRACE(groupRequired ? "refused" : "posted");
        // Messages and the post count start at zero on each pass, so the figures below belong to
        // one pass alone.
        mDialogs.Clear();
        mPosts = 0;
        TDataSet& ds = OpenStok(groupRequired);
        ds.AfterPost = [this](TDataSet&) { ++mPosts; };
        GridDialog dialog(mSource.get());
        // There is no group column, so when the group is required the user cannot supply it here
        // and the post must be refused.
        dialog.grid->SetColumns({{u"STOKID"_s, 0, {}, false}, {u"ADI"_s, 0, {}, false}});
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        ds.Append();
        const int row = ds.RecNo() - 1;
        // The first pass stores product 9. The second uses 10, so finding nothing under that key
        // shows that the refused row was not written.
        const int id = groupRequired ? 10 : 9;
        TypeIn(*dialog.grid, row, u"STOKID"_s, QString::number(id));
        TypeIn(*dialog.grid, row, u"ADI"_s, u"Ayran"_s);
        EXPECT_EQ(ds.State(), dsInsert);
        dialog.BtnPost->click();
        EXPECT_EQ(dialog.isVisible(), groupRequired);
        EXPECT_EQ(ds.State(), groupRequired ? dsInsert : dsBrowse);
        EXPECT_EQ(mPosts, groupRequired ? 0 : 1);
        EXPECT_EQ(Stored(u"ADI"_s, id).isNull(), groupRequired);
        EXPECT_EQ(Errors().size(), groupRequired ? 1 : 0);
        // The refused row is still being inserted; it is cancelled before the dialog goes, so that
        // no open row is left behind for its closing.
        if (groupRequired)
            ds.Cancel();
    }
}

// A number cell emptied as a person does (its editor opened, its text rubbed out, Tab to the
// next cell) holds no value and is saved so, whatever kind of number the column holds; at
// both usual screen sizes.
TEST_P(TDBGridRowTest, AnEmptiedNumberCellIsSavedAsNoValue)
{
    // One column for each kind of number, since each could treat empty text in its own way. NOTU
    // holds text and gives Tab a next cell to go to after TUTAR.
    Db().Exec(u"CREATE TABLE SAYILAR (ID INT NOT NULL PRIMARY KEY, ADET SMALLINT, MIKTAR INT, SIRA BIGINT, "
              u"ORAN FLOAT, TUTAR MONEY, NOTU NVARCHAR(10))"_s);
    const QStringList numbers = {u"ADET"_s, u"MIKTAR"_s, u"SIRA"_s, u"ORAN"_s, u"TUTAR"_s};
    for (const QSize size : {QSize(1366, 768), QSize(1024, 768)}) {
        SCOPED_TRACE(u"%1 x %2"_s.arg(size.width()).arg(size.height()).toStdString());
        // The row is made anew for each size: the pass before left all its numbers null, and
        // emptying them again would prove nothing.
        Db().Exec(u"DELETE FROM SAYILAR"_s);
        Db().Exec(u"INSERT INTO SAYILAR (ID, ADET, MIKTAR, SIRA, ORAN, TUTAR) VALUES (1, 2, 3, 4, 5.5, 6.25)"_s);
        TDataSet rows(&Db());
        rows.SetCommandText(u"SELECT ID, ADET, MIKTAR, SIRA, ORAN, TUTAR, NOTU FROM SAYILAR"_s);
        rows.Open();
        TDataSource source(&rows);
        GridForm form(&source);
        form.resize(size);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        for (const QString& field : numbers) {
            SCOPED_TRACE(field.toStdString());
            RubOutCell(form.grid, 0, field);
            // Null and not zero: an empty cell taken as 0 would fail here.
            EXPECT_TRUE(rows.FieldByName(field).IsNull());
        }
        // A browsed row's cell is saved as it is left; Kaydet for whatever is still open.
        if (rows.State() != dsBrowse)
            form.nav->BtnClick(TDBNavigator::nbPost);
        EXPECT_EQ(rows.State(), dsBrowse);
        for (const QString& field : numbers)
            EXPECT_TRUE(Db().Scalar(u"SELECT %1 FROM SAYILAR WHERE ID = 1"_s.arg(field)).isNull()) << field.toStdString();
        EXPECT_TRUE(Errors().isEmpty()) << Errors().join(u'\n').toStdString();
    }
}

KAVIX_BOTH_BACKENDS(TDBGridRowTest);

// The grid's scroll bars are drawn from kept copies; each position looks exactly as the
// style draws a plain scroll bar there, whichever position was drawn before.
TEST(TDBGridScrollBars, LookAsPlainScrollBarsAtEveryPosition)
{
    TDBGrid grid;
    grid.resize(300, 240);
    for (Qt::Orientation orientation : {Qt::Vertical, Qt::Horizontal}) {
        // The checks need no dataset: the bars are set and drawn on their own, the grid serving
        // only as their owner.
        QScrollBar* kept = orientation == Qt::Vertical ? grid.verticalScrollBar() : grid.horizontalScrollBar();
        // The grid lays its bars out when first drawn; then a size long enough for the slider.
        kept->grab();
        kept->resize(orientation == Qt::Vertical ? QSize(16, 200) : QSize(200, 16));
        QScrollBar plain(orientation);
        // Font, palette and size are copied so that the position drawing is all that could make
        // the two pictures differ.
        plain.setFont(kept->font());
        plain.setPalette(kept->palette());
        plain.resize(kept->size());
        QImage first;
        // The second round visits positions already drawn in the first, so pictures taken from the
        // kept copies are compared too.
        for (int round = 0; round < 2; ++round) {
            // 70 comes back after 30, so a copy kept for one position and wrongly used for another
            // would show.
            for (int value : {0, 70, 30, 70}) {
                for (QScrollBar* bar : {kept, &plain}) {
                    bar->setRange(0, 100);
                    bar->setPageStep(20);
                    bar->setValue(value);
                }
                const auto image = [](QScrollBar* bar) {
                    // Both pictures are brought to one pixel format, so that comparing the images
                    // compares their pixels.
                    return bar->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
                };
                const QImage shown = image(kept);
                EXPECT_EQ(shown, image(&plain)) << "orientation " << orientation << ", value " << value;
                if (first.isNull()) {
                    first = shown;
                } else if (value == 70) {
                    // Guards the comparison itself: if the bars drew no slider, kept and plain
                    // would agree at every value and the test would pass without showing anything.
                    EXPECT_NE(shown, first) << "the slider moved";
                }
            }
        }
    }
}

// The grid's headings are drawn from kept pictures: the header looks as a plain table's
// header of the same font and widths, drawn first and from the copies, after each change.
TEST(TDBGridHeader, LooksAsAPlainTablesHeader)
{
    // Both views share this one model, so a change of caption, alignment or colour reaches the two
    // headers alike. It is declared before the window and so outlives the views.
    QStandardItemModel model(2, 3);
    model.setHorizontalHeaderLabels({u"Kodu"_s, u"Adı"_s, u"Tutar"_s});
    QWidget window;
    window.resize(640, 200);
    auto* kept = new TDBGrid(&window);
    auto* plain = new QTableView(&window);
    // The grid is 300 wide and starts at 0, so 320 puts the two side by side without overlap
    // inside the 640-pixel window.
    plain->move(320, 0);
    kept->setModel(&model);
    plain->setModel(&model);
    plain->horizontalHeader()->setFont(kept->horizontalHeader()->font());
    // A plain table view highlights the headings of selected cells by default; this is turned off
    // so that selection cannot make the pictures differ.
    plain->horizontalHeader()->setHighlightSections(false);
    for (QTableView* view : {static_cast<QTableView*>(kept), plain}) {
        view->resize(300, 160);
        // Only one view could hold the focus, and its header might then be drawn differently, so
        // neither accepts it.
        view->setFocusPolicy(Qt::NoFocus);
        view->verticalHeader()->hide();
        for (int column = 0; column < 3; ++column)
            view->horizontalHeader()->resizeSection(column, 90);
    }
    window.show();
    const auto picture = [](QTableView* view) {
        return view->horizontalHeader()->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    };
    const struct
    {
        const char* change;
        // Called once for each view. The entries that change the shared model ignore the argument,
        // and their second call just sets the same value again. Changes add up: the narrowed
        // column and the sort indicator stay in place for the entries after them.
        std::function<void(QTableView&)> apply;
    } changes[] = {
        {"as made", [](QTableView&) {}},
        {"caption changed", [&](QTableView&) { model.setHeaderData(1, Qt::Horizontal, u"Ürün Adı"_s); }},
        {"narrowed, elided", [](QTableView& v) { v.horizontalHeader()->resizeSection(1, 30); }},
        {"sorted", [](QTableView& v) {
             v.horizontalHeader()->setSortIndicatorShown(true);
             v.horizontalHeader()->setSortIndicator(2, Qt::DescendingOrder);
         }},
        {"aligned right", [&](QTableView&) {
             model.setHeaderData(2, Qt::Horizontal, int(Qt::AlignRight | Qt::AlignVCenter), Qt::TextAlignmentRole);
         }},
        {"coloured by the model", [&](QTableView&) {
             model.setHeaderData(0, Qt::Horizontal, QColor(Qt::red), Qt::ForegroundRole);
         }},
        {"disabled", [](QTableView& v) { v.setEnabled(false); }},
    };
    for (const auto& change : changes) {
        change.apply(*kept);
        change.apply(*plain);
        const QImage expected = picture(plain);
        // The first picture after a change must not come from a copy made before it; the second,
        // with nothing changed in between, may be drawn from the copy just kept.
        EXPECT_EQ(picture(kept), expected) << change.change << ", the first drawing";
        EXPECT_EQ(picture(kept), expected) << change.change << ", from the kept copies";
    }
}

// The bars' kept size follows a change of style or orientation as a plain bar's would.
TEST(TDBGridScrollBars, SizeFollowsStyleAndOrientation)
{
    TDBGrid grid;
    QScrollBar* bar = grid.verticalScrollBar();
    // setStyle() does not take ownership, so the styles are held here and must live as long as the
    // bar uses them.
    const std::unique_ptr<QStyle> windows(QStyleFactory::create(u"Windows"_s));
    // QStyleFactory::create() returns null for a style it does not know, so the test stops here
    // instead of setting no style.
    ASSERT_NE(windows, nullptr);
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(u"Fusion"_s));
    ASSERT_NE(fusion, nullptr);
    const struct
    {
        const char* change;
        std::function<void()> apply;
    } changes[] = {
        {"as made", [] {}},
        {"Windows style", [&] { bar->setStyle(windows.get()); }},
        {"Fusion style", [&] { bar->setStyle(fusion.get()); }},
        {"turned", [&] { bar->setOrientation(Qt::Horizontal); }},
    };
    for (const auto& change : changes) {
        change.apply();
        // The qualified call goes past the virtual override and asks QScrollBar's own calculation
        // on the same object, with the same style and orientation. The steps build on each other:
        // the bar is turned while it has the Fusion style.
        EXPECT_EQ(bar->sizeHint(), bar->QScrollBar::sizeHint()) << change.change;
    }
    // The styles are declared after the grid and so are destroyed before it; the bar goes back to
    // the application's style first.
    bar->setStyle(nullptr);
}

} // namespace

/*
 * Drives a real grid in a shown window and checks both what its cells display and what reaches the
 * database. The fixture seeds three small tables and opens the two lookup datasets; OpenStok then
 * builds the product dataset and its data source, which Show hands to a grid, so OpenStok has to
 * come first. EditLookup and Choose play the user, after which Cell reads the grid's model and
 * Stored queries the table itself. The last test needs no database and compares scroll bar images
 * pixel by pixel.
 */
#include "dbtest.h"
#include "dialogs.h"
#include "scripteddialogs.h"
#include "tdataset.h"
#include "tdatasource.h"
#include "tdbgrid.h"
#include "tdbnavigator.h"
#include "tfield.h"
#include "tsorvanadb.h"

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The grid's lookup columns on real datasets, on both databases: products whose group
// (GRUP) and department price row (DEPART + KODU) are looked up in other tables.
class TDBGridLookupTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip or fatal failure in the base set-up returns only from that function, so it is
        // checked here before the database is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        // GRUP, DEPART and FKODU accept NULL because the empty choice in a drop-down is expected
        // to store NULL in them.
        Db().Exec(u"CREATE TABLE STOK (STOKID INT NOT NULL PRIMARY KEY, ADI NVARCHAR(50), GRUP NVARCHAR(10), "
                  u"DEPART NVARCHAR(5), FKODU INT)"_s);
        Db().Exec(u"CREATE TABLE GRUPLAR (KODU NVARCHAR(10) NOT NULL PRIMARY KEY, ADI NVARCHAR(30))"_s);
        Db().Exec(u"CREATE TABLE FIYATLAR (DEPART NVARCHAR(5) NOT NULL, KODU INT NOT NULL, ACIKLAMA NVARCHAR(30))"_s);
        Db().Exec(u"INSERT INTO GRUPLAR (KODU, ADI) VALUES ('02', 'İçecek')"_s);
        Db().Exec(u"INSERT INTO GRUPLAR (KODU, ADI) VALUES ('01', 'Yemek')"_s);
        // The doubled quote is SQL escaping: the stored key is 0'3, which shows whether a key
        // containing a quote survives the trip to the table.
        Db().Exec(u"INSERT INTO GRUPLAR (KODU, ADI) VALUES ('0''3', 'Tatlı')"_s);
        // Neither column identifies a price row alone: DEPART 01 has two rows and so does KODU 1.
        // Only the pair, such as 01 and 2 for "Salon gece", picks one.
        Db().Exec(u"INSERT INTO FIYATLAR (DEPART, KODU, ACIKLAMA) VALUES ('01', 1, 'Salon normal')"_s);
        Db().Exec(u"INSERT INTO FIYATLAR (DEPART, KODU, ACIKLAMA) VALUES ('01', 2, 'Salon gece')"_s);
        Db().Exec(u"INSERT INTO FIYATLAR (DEPART, KODU, ACIKLAMA) VALUES ('02', 1, 'Bar normal')"_s);
        for (int id = 1; id <= 3; ++id)
            Db().Exec(u"INSERT INTO STOK (STOKID, ADI, GRUP, DEPART, FKODU) VALUES (?, ?, '01', '01', 1)"_s,
                      {id, u"Ürün %1"_s.arg(id)});
        mDialogs.Clear();

        mGroups = std::make_unique<TDataSet>(&Db());
        // Sorting by name gives İçecek, Tatlı, Yemek, while the keys would put Yemek (01) first,
        // so the tests can tell that the drop-down keeps the dataset's order.
        mGroups->SetCommandText(u"SELECT KODU, ADI FROM GRUPLAR ORDER BY ADI"_s);
        mGroups->Open();
        mPrices = std::make_unique<TDataSet>(&Db());
        mPrices->SetCommandText(u"SELECT DEPART, KODU, ACIKLAMA FROM FIYATLAR ORDER BY DEPART, KODU"_s);
        mPrices->Open();
    }

    void TearDown() override
    {
        // Users go before what they use: the source points at the products, whose lookup fields
        // point at the other two datasets, and all three datasets hold the database. Left to the
        // destructor, they would outlive the base tear-down.
        mSource.reset();
        mStok.reset();
        mPrices.reset();
        mGroups.reset();
        DbTest::TearDown();
    }

    // Products with the looked-up group name (GRUPADI) and price row (FIYATADI).
    TDataSet& OpenStok(bool groupRequired = false, bool groupReadOnly = false)
    {
        // Each call replaces the dataset and the source, so a reference returned by an earlier
        // call in the same test is no longer valid.
        mStok = std::make_unique<TDataSet>(&Db());
        mStok->SetCommandText(u"SELECT STOKID, ADI, GRUP, DEPART, FKODU FROM STOK ORDER BY STOKID"_s);
        mStok->AddField(u"STOKID"_s, ftInteger);
        mStok->AddField(u"ADI"_s, ftString, 50);
        TField* grup = mStok->AddField(u"GRUP"_s, ftString, 10);
        // The flags go on the key field, not on GRUPADI, so the tests show that the lookup column
        // takes its limits from its key.
        grup->SetRequired(groupRequired);
        grup->SetReadOnly(groupReadOnly);
        mStok->AddField(u"DEPART"_s, ftString, 5);
        mStok->AddField(u"FKODU"_s, ftInteger);
        // GRUPADI is not in the SELECT; its value is the ADI of the group row whose KODU equals
        // GRUP, so 01 shows as Yemek.
        TField* grupAdi = mStok->AddField(u"GRUPADI"_s, ftString, 30, fkLookup);
        grupAdi->SetLookupDataSet(mGroups.get());
        grupAdi->SetKeyFields(u"GRUP"_s);
        grupAdi->SetLookupKeyFields(u"KODU"_s);
        grupAdi->SetLookupResultField(u"ADI"_s);
        TField* fiyatAdi = mStok->AddField(u"FIYATADI"_s, ftString, 30, fkLookup);
        fiyatAdi->SetLookupDataSet(mPrices.get());
        // The two lists pair up by position: DEPART with DEPART, FKODU with KODU.
        fiyatAdi->SetKeyFields(u"DEPART;FKODU"_s);
        fiyatAdi->SetLookupKeyFields(u"DEPART;KODU"_s);
        fiyatAdi->SetLookupResultField(u"ACIKLAMA"_s);
        mSource = std::make_unique<TDataSource>(mStok.get());
        mStok->Open();
        return *mStok;
    }

    void Show(TDBGrid& grid)
    {
        // A failed wait for the window ends only this helper; the failure is recorded and the
        // calling test carries on.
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
        // Without that flush the search below could find the previous combo box, which stays a
        // child of the viewport until it is really deleted. Rows count from 0.
        const QModelIndex cell = grid.model()->index(row, grid.ColumnOfField(field));
        grid.setCurrentIndex(cell);
        grid.edit(cell);
        return grid.viewport()->findChild<QComboBox*>(u"LookupList"_s);
    }

    static QStringList Items(const QComboBox& combo)
    {
        QStringList items;
        for (int i = 0; i < combo.count(); ++i)
            items.append(combo.itemText(i));
        return items;
    }

    static void Choose(QComboBox& combo, const QString& text)
    {
        const int index = combo.findText(text, Qt::MatchExactly);
        ASSERT_GE(index, 0) << text.toStdString();
        // Setting the index from code does not emit activated, which Qt keeps for a user's choice,
        // so it is emitted by hand. The choice may end the edit, so callers fetch a new combo box
        // afterwards.
        combo.setCurrentIndex(index);
        Q_EMIT combo.activated(index);
    }

    QVariant Stored(const QString& column, int id)
    {
        // A column name cannot be a bound parameter, so it is put into the text; the id is bound.
        // Querying the table shows only posted values, not an edit still pending in the dataset.
        return Db().Scalar(u"SELECT %1 FROM STOK WHERE STOKID = ?"_s.arg(column), {id});
    }
    QString Cell(const TDBGrid& grid, int row, const QString& field) const
    {
        return grid.model()->index(row, grid.ColumnOfField(field)).data().toString();
    }
    QStringList Errors() const { return mDialogs.Errors(); }

    ScriptedDialogs mDialogs;
    // Declared after mDialogs because it refers to it: members are destroyed in reverse order, so
    // the scope ends first.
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
    EXPECT_EQ(Items(*combo), (QStringList{QString(), u"İçecek"_s, u"Tatlı"_s, u"Yemek"_s}))
        << "an empty choice, then the lookup rows in their order";
    EXPECT_EQ(combo->currentText(), u"Yemek"_s) << "starts on the row's own key";
    Choose(*combo, u"Tatlı"_s);
    // The test never calls Post, so finding the key in the table proves that the choice itself
    // wrote the row. Grid row 1 is STOKID 2 and RecNo 2, as records count from 1.
    EXPECT_EQ(Stored(u"GRUP"_s, 2).toString(), u"0'3"_s) << "the key, quote and all, posted";
    EXPECT_EQ(ds.State(), dsBrowse);
    EXPECT_EQ(ds.RecNo(), 2);
    EXPECT_EQ(Cell(grid, 1, u"GRUPADI"_s), u"Tatlı"_s) << "the lookup value follows its key";
    EXPECT_EQ(Stored(u"GRUP"_s, 1).toString(), u"01"_s) << "other rows untouched";

    // The empty choice clears the key.
    combo = EditLookup(grid, 1, u"GRUPADI"_s);
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->currentText(), u"Tatlı"_s);
    Choose(*combo, QString());
    // Checks for NULL, which an empty string would not satisfy.
    EXPECT_TRUE(Stored(u"GRUP"_s, 2).isNull());
    EXPECT_EQ(Cell(grid, 1, u"GRUPADI"_s), QString());
    combo = EditLookup(grid, 1, u"GRUPADI"_s);
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->currentIndex(), 0) << "no key shows the empty choice";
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
    EXPECT_EQ(Items(*combo), (QStringList{QString(), u"Salon normal"_s, u"Salon gece"_s, u"Bar normal"_s}));
    EXPECT_EQ(combo->currentText(), u"Salon normal"_s);
    // This row differs from the current one in DEPART only (01 to 02); FKODU has to stay 1.
    // Clearing further down must empty both.
    Choose(*combo, u"Bar normal"_s);
    EXPECT_EQ(Stored(u"DEPART"_s, 1).toString(), u"02"_s);
    EXPECT_EQ(Stored(u"FKODU"_s, 1).toInt(), 1);
    EXPECT_EQ(Cell(grid, 0, u"FIYATADI"_s), u"Bar normal"_s);

    combo = EditLookup(grid, 0, u"FIYATADI"_s);
    ASSERT_NE(combo, nullptr);
    Choose(*combo, QString());
    EXPECT_TRUE(Stored(u"DEPART"_s, 1).isNull());
    EXPECT_TRUE(Stored(u"FKODU"_s, 1).isNull());
    EXPECT_TRUE(Errors().isEmpty()) << Errors().join(u'\n').toStdString();
}

TEST_P(TDBGridLookupTest, ARequiredKeyOffersNoEmptyChoiceAndAReadOnlyKeyNoEditor)
{
    {
        // Each block destroys its grid before the next OpenStok replaces the dataset under it.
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
        // Here the key is writable, and the column's own last flag alone keeps the editor shut.
        grid.SetColumns({{u"ADI"_s, 0, {}, false}, {u"GRUPADI"_s, 0, {}, true}});
        Show(grid);
        EXPECT_EQ(EditLookup(grid, 0, u"GRUPADI"_s), nullptr) << "a read-only column";
    }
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
    ASSERT_TRUE(nav.BtnClick(TDBNavigator::nbInsert));
    // STOKID is NOT NULL and choosing a group posts the row, so it is filled first; 9 is clear of
    // the seeded 1 to 3.
    ds.FieldByName(u"STOKID"_s).SetAsInteger(9);
    ds.FieldByName(u"ADI"_s).SetAsString(u"Ayran"_s);
    // Taken from the dataset, so the test does not depend on where the new row is inserted.
    const int row = ds.RecNo() - 1;
    QComboBox* combo = EditLookup(grid, row, u"GRUPADI"_s);
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->currentIndex(), 0);
    Choose(*combo, u"İçecek"_s);
    EXPECT_EQ(Stored(u"GRUP"_s, 9).toString(), u"02"_s) << "the cell's edit posts the new row";
    EXPECT_EQ(Stored(u"ADI"_s, 9).toString(), u"Ayran"_s);
    EXPECT_EQ(ds.State(), dsBrowse);
    EXPECT_EQ(Cell(grid, row, u"GRUPADI"_s), u"İçecek"_s);
    EXPECT_TRUE(Errors().isEmpty()) << Errors().join(u'\n').toStdString();
}

KAVIX_BOTH_BACKENDS(TDBGridLookupTest);

// The grid's scroll bars are drawn from kept copies; each position looks exactly as the
// style draws a plain scroll bar there, whichever position was drawn before.
TEST(TDBGridScrollBars, LookAsPlainScrollBarsAtEveryPosition)
{
    TDBGrid grid;
    grid.resize(300, 240);
    for (Qt::Orientation orientation : {Qt::Vertical, Qt::Horizontal}) {
        QScrollBar* kept = orientation == Qt::Vertical ? grid.verticalScrollBar() : grid.horizontalScrollBar();
        // The grid lays its bars out when first drawn; then a size long enough for the slider.
        kept->grab();
        kept->resize(orientation == Qt::Vertical ? QSize(16, 200) : QSize(200, 16));
        QScrollBar plain(orientation);
        // Font, palette and size are matched so that any difference in the images comes from the
        // drawing itself.
        plain.setFont(kept->font());
        plain.setPalette(kept->palette());
        plain.resize(kept->size());
        QImage first;
        for (int round = 0; round < 2; ++round) {
            // 70 is reached once from 0 and once from 30, and the second round repeats positions
            // already drawn, so a stale or mixed-up copy would show.
            for (int value : {0, 70, 30, 70}) {
                for (QScrollBar* bar : {kept, &plain}) {
                    bar->setRange(0, 100);
                    bar->setPageStep(20);
                    bar->setValue(value);
                }
                const auto image = [](QScrollBar* bar) {
                    // One common pixel format lets the images be compared by their pixels.
                    return bar->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
                };
                const QImage shown = image(kept);
                EXPECT_EQ(shown, image(&plain)) << "orientation " << orientation << ", value " << value;
                // The first image, at value 0, is kept for each orientation. Requiring 70 to
                // differ from it rules out both bars matching merely because neither draws a
                // moving slider.
                if (first.isNull()) {
                    first = shown;
                } else if (value == 70) {
                    EXPECT_NE(shown, first) << "the slider moved";
                }
            }
        }
    }
}

} // namespace

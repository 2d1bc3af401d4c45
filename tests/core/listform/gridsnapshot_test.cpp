/*
 * Copies a dataset into a GridSnapshot, a plain table of columns and rows, and checks both the raw
 * values and the display texts it carries. The dataset tests choose columns by name, by visibility
 * and after a filter, and check that the copy leaves the cursor where it was. The last test calls
 * SnapshotText directly with hand-made columns, because the text depends only on the column's kind
 * and format and on the value.
 */
#include "gridsnapshot.h"

#include "datasetfixture.h"
#include "tfield.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class GridSnapshotTest : public DataSetFixture
{
protected:
    void SetUp() override
    {
        // The base class has to prepare the database before the table can be created. The second
        // row leaves name, price, date and group NULL, so NULL handling shows in four differently
        // typed columns.
        DataSetFixture::SetUp();
        CreateStok();
        AddStok(1, u"S1"_s, u"Çay \"demli\" <ince>"_s, 1234.5, QDateTime(QDate(2026, 12, 15), QTime(9, 30)), 1, 7);
        AddStok(2, u"Ş2"_s, QVariant(), QVariant(), QVariant(), 0, QVariant());
    }
};

TEST_P(GridSnapshotTest, TakesTheNamedFieldsInTheirOrderWithTheirTexts)
{
    const std::unique_ptr<TDataSet> ds = OpenStok();
    ds->FieldByName(u"ADI"_s).SetDisplayLabel(u"Ürün Adı"_s);
    // Moves to record 2 so that the RecNo check at the end means something: a snapshot that walked
    // the rows and stopped at the first one would be noticed.
    ds->Last();

    // Seven names are asked for and YOK does not exist, so the later columns move up by one: TARIH
    // is column 2 and GRUPID column 4. The name "adi" is matched without regard to case and comes
    // back in the field's own spelling, ADI.
    const GridSnapshot snapshot = SnapshotDataSet(
        *ds, {u"adi"_s, u"FIYAT"_s, u"YOK"_s, u"TARIH"_s, u"AKTIF"_s, u"GRUPID"_s, u"KODU"_s}, u"Stok"_s);

    EXPECT_EQ(snapshot.title, u"Stok"_s);
    ASSERT_EQ(snapshot.columns.size(), 6u) << "a name the dataset lacks is left out";
    EXPECT_EQ(snapshot.columns[0].fieldName, u"ADI"_s);
    EXPECT_EQ(snapshot.columns[0].caption, u"Ürün Adı"_s);
    EXPECT_EQ(snapshot.columns[0].kind, GridValueKind::Text);
    EXPECT_EQ(snapshot.columns[1].kind, GridValueKind::Number);
    EXPECT_EQ(snapshot.columns[1].alignment, Qt::AlignRight);
    EXPECT_EQ(snapshot.columns[2].kind, GridValueKind::DateTime);
    EXPECT_EQ(snapshot.columns[4].kind, GridValueKind::Integer);
    ASSERT_EQ(snapshot.rows.size(), 2u);
    EXPECT_EQ(snapshot.rows[0].texts,
              (QStringList{u"Çay \"demli\" <ince>"_s, u"1234,5"_s, u"15.12.2026 09:30"_s, u"1"_s, u"7"_s, u"S1"_s}));
    // The text "1234,5" is for display, while the value beside it stays a number that can still be
    // calculated with.
    EXPECT_EQ(snapshot.rows[0].values[1].toDouble(), 1234.5);
    // A BIT column is a small whole number on both backends.
    EXPECT_EQ(snapshot.rows[1].texts, (QStringList{QString(), QString(), QString(), u"0"_s, QString(), u"Ş2"_s}));
    EXPECT_FALSE(snapshot.rows[1].values[0].isValid()) << "NULL stays NULL";
    EXPECT_FALSE(snapshot.rows[1].values[2].isValid());
    EXPECT_EQ(ds->RecNo(), 2) << "the cursor does not move";
}

TEST_P(GridSnapshotTest, VisibleFieldsOnlyAfterTheFilter)
{
    const std::unique_ptr<TDataSet> ds = OpenStok();
    ds->FieldByName(u"STOKID"_s).SetVisible(false);
    ds->SetFilter(u"KODU = 'S1'"_s);
    ds->SetFiltered(true);

    const GridSnapshot snapshot = SnapshotDataSet(*ds, VisibleFieldNames(*ds));

    EXPECT_EQ(VisibleFieldNames(*ds).first(), u"KODU"_s);
    EXPECT_EQ(AllFieldNames(*ds).first(), u"STOKID"_s);
    // Hiding STOKID takes away one column, and the filter cuts the two rows down to S1.
    EXPECT_EQ(snapshot.columns.size(), std::size_t(ds->FieldCount() - 1));
    ASSERT_EQ(snapshot.rows.size(), 1u);
    EXPECT_EQ(snapshot.rows[0].texts.first(), u"S1"_s);
}

TEST_P(GridSnapshotTest, AClosedDataSetHasColumnsButNoRows)
{
    const std::unique_ptr<TDataSet> ds = OpenStok();
    // Closing first means the fields are still known but there is no record to read; the call must
    // cope with that and give an empty row list.
    ds->Close();

    const GridSnapshot snapshot = SnapshotDataSet(*ds, {u"KODU"_s});

    EXPECT_TRUE(snapshot.rows.empty());
}

KAVIX_BOTH_BACKENDS(GridSnapshotTest);

TEST(GridSnapshotTextTest, DisplayPictureOfTheGrid)
{
    GridSnapshotColumn number;
    number.kind = GridValueKind::Number;
    // The picture uses the comma for thousands and the point for decimals, but the text comes out
    // with Turkish separators, rounded to two places: 1234567.891 gives 1.234.567,89.
    number.displayFormat = u"#,##0.00"_s;
    GridSnapshotColumn date;
    date.kind = GridValueKind::Date;
    GridSnapshotColumn time;
    time.kind = GridValueKind::Time;
    GridSnapshotColumn yesNo;
    yesNo.kind = GridValueKind::Boolean;

    EXPECT_EQ(SnapshotText(number, 1234567.891), u"1.234.567,89"_s);
    EXPECT_EQ(SnapshotText(number, QVariant()), QString());
    EXPECT_EQ(SnapshotText(date, QDateTime(QDate(2026, 1, 2), QTime(23, 59))), u"02.01.2026"_s);
    // The date part, 30.12.1899, merely carries the time and must not appear in the text.
    EXPECT_EQ(SnapshotText(time, QDateTime(QDate(1899, 12, 30), QTime(8, 5, 9))), u"08:05:09"_s);
    EXPECT_EQ(SnapshotText(yesNo, true), u"Evet"_s);
    EXPECT_EQ(SnapshotText(yesNo, false), u"Hayır"_s);
}

} // namespace

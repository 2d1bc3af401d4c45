/*
 * Saves grid layouts to a file in a temporary site folder and reads them back, checking that named
 * views survive a round trip, a partial save, a bad file and a deletion. ReadGridLayout gives no
 * value both for a view that was not saved and for a file it refuses, so the error log, kept in
 * the same folder, tells the two apart: nothing is logged for the first and one entry naming the
 * path for the second. The last tests cover the caption list, a companion file whose path is the
 * layout's path plus .ini.
 */
#include "gridlayoutstate.h"

#include "appglobals.h"
#include "errorlogtexts.h"
#include "sitefolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A file that cannot be opened reads as an empty array, the same as an empty file, so tests that
// care about existence ask QFileInfo instead.
QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// ASSERT_TRUE needs a void function and returns from this helper alone, so the calling test runs
// on after a failure here. The folder must exist already, because QFile does not create it. The
// bytes are flushed when the local file object is destroyed.
void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A list view with a hidden column, a sort, a group, summaries and a band.
GridViewState ListView()
{
    GridViewState state;
    state.filterRowVisible = false;
    state.groupBoxVisible = true;
    state.footerVisible = true;
    GridColumnState kodu;
    kodu.fieldName = u"KODU"_s;
    kodu.position = 1;
    kodu.width = 80;
    kodu.sortIndex = 0;
    kodu.sortOrder = Qt::DescendingOrder;
    GridColumnState adi;
    adi.fieldName = u"ADI"_s;
    adi.position = 0;
    adi.width = 200;
    adi.groupIndex = 0;
    GridColumnState fiyat;
    fiyat.fieldName = u"FIYAT"_s;
    fiyat.position = 2;
    fiyat.summaryKind = 1;
    fiyat.groupSummaryKind = 5;
    GridColumnState gizli;
    gizli.fieldName = u"STOKID"_s;
    gizli.position = 3;
    gizli.visible = false;
    // The list order differs from the positions on purpose: KODU comes first here but has position
    // 1, while ADI has position 0. The caption list test below relies on this to show that lines
    // follow the position.
    state.columns = {kodu, adi, fiyat, gizli};
    // The semicolon and the quotes in the band caption would break a naive text format, so the
    // round trip also checks the escaping.
    state.bands = {{u"Ürün; \"Bilgileri\""_s, {u"KODU"_s, u"ADI"_s}, 280}};
    return state;
}

class GridLayoutStateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetAppGlobals();
        ASSERT_TRUE(mTemp.isValid());
        SetSiteFolder(mTemp.path());
        // The Tnm/AHMET folders do not exist yet. The writing functions have to create them, while
        // tests that place raw bytes call mkpath first.
        mPath = mTemp.filePath(u"Tnm/AHMET/TFStokKart2.tnm"_s);
    }
    // Clears the global site folder, since the temporary directory is deleted together with the
    // fixture.
    void TearDown() override { SetSiteFolder({}); }

    QStringList Log() const { return ErrorLogTexts(mTemp.path()); }

    QTemporaryDir mTemp;
    QString mPath;
};

TEST_F(GridLayoutStateTest, EveryViewComesBackAsSaved)
{
    GridViewState record;
    record.columns = {{u"MIKTAR"_s, 0, 60}};
    WriteGridLayouts(mPath, {{u"DBG"_s, ListView()}, {u"RDBD"_s, record}});

    EXPECT_EQ(ReadGridLayout(mPath, u"DBG"_s), ListView());
    EXPECT_EQ(ReadGridLayout(mPath, u"RDBD"_s), record);
    EXPECT_EQ(ReadGridLayout(mPath, u"DBD"_s), std::nullopt) << "a view never saved keeps its columns";
    EXPECT_TRUE(Log().isEmpty());
}

TEST_F(GridLayoutStateTest, SavingOneViewKeepsTheOthersAndDropsItsOldColumns)
{
    GridViewState detail;
    detail.columns = {{u"A"_s, 0}, {u"B"_s, 1}, {u"C"_s, 2}};
    WriteGridLayouts(mPath, {{u"DBG"_s, ListView()}, {u"DBD"_s, detail}});
    // Three columns become two, so the section for the third one must go. If the save merely
    // overwrote keys, [DBD.Column3] with field C would stay behind in the file.
    detail.columns.removeLast();
    WriteGridLayouts(mPath, {{u"DBD"_s, detail}});

    EXPECT_EQ(ReadGridLayout(mPath, u"DBD"_s), detail);
    EXPECT_EQ(ReadGridLayout(mPath, u"DBG"_s), ListView());
    EXPECT_FALSE(QString::fromUtf8(ReadBytes(mPath)).contains(u"[DBD.Column3]"_s));
}

TEST_F(GridLayoutStateTest, AMissingFileIsNoLayoutAndNoError)
{
    EXPECT_EQ(ReadGridLayout(mPath, u"DBG"_s), std::nullopt);
    EXPECT_TRUE(Log().isEmpty());
}

struct BadLayoutCase
{
    const char* name;
    QByteArray bytes;
};

class GridLayoutBadFileTest : public GridLayoutStateTest, public ::testing::WithParamInterface<BadLayoutCase>
{
};

TEST_P(GridLayoutBadFileTest, IsLoggedAndIgnored)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(mPath).absolutePath()));
    WriteBytes(mPath, GetParam().bytes);

    EXPECT_EQ(ReadGridLayout(mPath, u"DBG"_s), std::nullopt);
    const QStringList log = Log();
    // Exactly one entry: the refusal is reported, but not once per bad line or column.
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log.first().contains(mPath)) << log.first().toStdString();
    EXPECT_EQ(ReadBytes(mPath), GetParam().bytes) << "reading never changes the file";
}

// The cases reach different depths: a file of another format, a wrong or absent version, and
// single bad values inside a valid frame. The cut-off case still has a complete Field=KODU before
// the broken "Wid", so a reader that kept what it had parsed so far would wrongly return one
// column. The lambda turns each name into part of the test name, so names must be unique and hold
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, GridLayoutBadFileTest,
    ::testing::Values(
        // The old grid's binary stream.
        BadLayoutCase{"OldBinaryLayout", QByteArray("TPF0\x0bTcxGridDBTableView\x03" "DBG\x00\x01\x02", 25)},
        BadLayoutCase{"CutOffInTheMiddleOfALine", "[DBG]\nVersion=1\nColumns=1\n[DBG.Column1]\nField=KODU\nWid"},
        BadLayoutCase{"AnotherVersion", "[DBG]\nVersion=7\nColumns=0\n"},
        BadLayoutCase{"NoVersion", "[DBG]\nColumns=0\n"},
        BadLayoutCase{"WidthNotANumber", "[DBG]\nVersion=1\nColumns=1\n[DBG.Column1]\nField=KODU\nWidth=geniş\n"},
        BadLayoutCase{"ColumnWithoutField", "[DBG]\nVersion=1\nColumns=1\n[DBG.Column1]\nWidth=10\n"},
        BadLayoutCase{"UnknownSummary", "[DBG]\nVersion=1\nColumns=1\n[DBG.Column1]\nField=A\nSummary=9\n"},
        BadLayoutCase{"NegativeColumnCount", "[DBG]\nVersion=1\nColumns=-1\n"}),
    [](const ::testing::TestParamInfo<BadLayoutCase>& info) { return std::string(info.param.name); });

TEST_F(GridLayoutStateTest, SavingOverAnOldBinaryLayoutReplacesIt)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(mPath).absolutePath()));
    // The length 7 is passed because the data holds a zero byte; without it the array would end
    // after the four letters.
    WriteBytes(mPath, QByteArray("TPF0\x00\x01\x02", 7));

    WriteGridLayouts(mPath, {{u"DBG"_s, ListView()}});

    EXPECT_EQ(ReadGridLayout(mPath, u"DBG"_s), ListView());
}

TEST_F(GridLayoutStateTest, ColumnsWithoutSortOrGroupReadWithTheirDefaults)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(mPath).absolutePath()));
    WriteBytes(mPath, "[DBG]\nVersion=1\nColumns=1\n[DBG.Column1]\nField=KODU\n");

    // Asks for "dbg" although the section is [DBG], so view names match whatever their case.
    const std::optional<GridViewState> state = ReadGridLayout(mPath, u"dbg"_s);

    ASSERT_TRUE(state.has_value());
    ASSERT_EQ(state->columns.size(), 1);
    EXPECT_EQ(state->columns[0], (GridColumnState{u"KODU"_s, 0}));
}

TEST_F(GridLayoutStateTest, DeletingTheLayoutRemovesOnlyThatFile)
{
    WriteGridLayouts(mPath, {{u"DBG"_s, ListView()}});
    WriteCaptionList(mPath, {u"KODU=Kodu"_s});

    EXPECT_TRUE(DeleteGridLayout(mPath));
    EXPECT_FALSE(QFileInfo::exists(mPath));
    EXPECT_EQ(ReadGridLayout(mPath, u"DBG"_s), std::nullopt);
    EXPECT_TRUE(DeleteGridLayout(mPath)) << "nothing to delete is no failure";
    EXPECT_TRUE(QFileInfo::exists(CaptionListPath(mPath)));
}

TEST_F(GridLayoutStateTest, CaptionListHoldsTheVisibleColumnsInTheirOrder)
{
    // The key "kodu" must still serve the column KODU, and the line break in the second caption
    // must become a space, since each column takes one line. FIYAT has no caption and falls back
    // to its field name; STOKID is hidden and gets no line.
    const QHash<QString, QString> captions{{u"kodu"_s, u"Stok Kodu"_s}, {u"ADI"_s, u"Adı\nSoyadı"_s}};

    const QStringList lines = CaptionListLines(ListView(), captions);

    EXPECT_EQ(lines, (QStringList{u"ADI=Adı Soyadı"_s, u"KODU=Stok Kodu"_s, u"FIYAT=FIYAT"_s}));
}

TEST_F(GridLayoutStateTest, SavingTheCaptionListTwiceWritesTheSameFile)
{
    const QStringList lines = CaptionListLines(ListView(), {{u"ADI"_s, u"Ürün Adı"_s}});
    WriteCaptionList(mPath, lines);
    const QByteArray first = ReadBytes(CaptionListPath(mPath));
    // The second save must replace the content; appending would give six lines instead of three.
    WriteCaptionList(mPath, lines);

    EXPECT_EQ(CaptionListPath(mPath), mPath + u".ini"_s);
    EXPECT_EQ(ReadBytes(CaptionListPath(mPath)), first);
    EXPECT_EQ(QString::fromUtf8(first), u"ADI=Ürün Adı\nKODU=KODU\nFIYAT=FIYAT\n"_s);
}

} // namespace

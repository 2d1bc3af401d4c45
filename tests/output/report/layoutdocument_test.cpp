// The layout open for design: its changes, undo and redo, checked against the dump of the
// layout as saved and read back; and the byte-stable round trip of the shipped layouts.

#include "designsample.h"
#include "layoutdocument.h"
#include "layoutxml.h"
#include "shippedtemplates.h"

#include <QColor>

#include <functional>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace report;

namespace {

using designsample::kSmall;

ReportLayout Read(const QByteArray& bytes)
{
    LayoutResult read = LayoutFromXml(bytes, LayoutReadMode::KeepUnknown);
    EXPECT_TRUE(read.Ok()) << read.error.toStdString();
    // After a failed read the test carries on with an empty layout, so it reports a plain mismatch
    // instead of dereferencing a missing result.
    return read.Ok() ? *read.layout : ReportLayout();
}

// The layout as the file would hold it, read back and dumped.
std::string SavedDump(const LayoutDocument& document)
{
    // Going through the XML means that a change the writer drops or alters shows up in the dump,
    // which a dump of the document in memory would not reveal.
    return DumpLayout(Read(LayoutToXml(document.Layout()))).toStdString();
}

std::string Objects(const std::string& dump)
{
    std::string lines;
    size_t start = 0;
    while (start < dump.size()) {
        size_t end = dump.find('\n', start);
        if (end == std::string::npos)
            end = dump.size();
        const std::string line = dump.substr(start, end - start);
        // Object lines are the ones indented by two spaces; page, band and dataset lines are not.
        // The indent is kept, so the expected texts carry it too.
        if (line.rfind("  ", 0) == 0)
            lines += line + "\n";
        start = end + 1;
    }
    return lines;
}

class LayoutDocumentTest : public ::testing::Test
{
protected:
    LayoutDocument mDocument{Read(kSmall)};
};

TEST_F(LayoutDocumentTest, InsertMoveResizeAlignThenUndoAndRedoEveryStep)
{
    // A grid of 2 makes the snapping visible in the numbers below: the inserted 41 by 15 memo
    // becomes 42 by 16, and a move by 3 takes Urun from 0 to 4 and Tutar from 130 to 134.
    mDocument.SetGridSize(2);
    struct Step
    {
        const char* what;
        std::function<void(LayoutDocument&)> change;
        std::string objects; // the saved layout's objects after the step
    };
    // Each step starts from the result of the one before, selection included. Aligning follows the
    // object selected first: Memo1 has top 0 and height 16, so Urun and Tutar move up to 0, and
    // then Urun shrinks from 30 to 16. The delete takes objects from two bands at once.
    const std::vector<Step> steps = {
        {"insert", [](LayoutDocument& d) { d.InsertObject(ObjectKind::Memo, u"MasterData1"_s, {200, 0, 41, 15}, u"KDV"_s); },
         "  memo Baslik 0 0 200 20 \"Adisyon\"\n  memo Urun 0 0 120 18 \"[frDB.\"URUNADI\"]\"\n"
         "  memo Tutar 130 2 60 16 \"[frDB.\"TUTAR\"]\"\n  memo Memo1 200 0 42 16 \"KDV\"\n"},
        {"move two", [](LayoutDocument& d) { d.Select({u"Urun"_s, u"Tutar"_s}); d.MoveSelection({3, 4}); },
         "  memo Baslik 0 0 200 20 \"Adisyon\"\n  memo Urun 4 4 120 18 \"[frDB.\"URUNADI\"]\"\n"
         "  memo Tutar 134 6 60 16 \"[frDB.\"TUTAR\"]\"\n  memo Memo1 200 0 42 16 \"KDV\"\n"},
        {"resize", [](LayoutDocument& d) { d.ResizeObject(u"Urun"_s, {4, 4, 100, 30}); },
         "  memo Baslik 0 0 200 20 \"Adisyon\"\n  memo Urun 4 4 100 30 \"[frDB.\"URUNADI\"]\"\n"
         "  memo Tutar 134 6 60 16 \"[frDB.\"TUTAR\"]\"\n  memo Memo1 200 0 42 16 \"KDV\"\n"},
        {"align tops to the first", [](LayoutDocument& d) { d.Select({u"Memo1"_s, u"Urun"_s, u"Tutar"_s}); d.AlignSelection(AlignMode::Top); },
         "  memo Baslik 0 0 200 20 \"Adisyon\"\n  memo Urun 4 0 100 30 \"[frDB.\"URUNADI\"]\"\n"
         "  memo Tutar 134 0 60 16 \"[frDB.\"TUTAR\"]\"\n  memo Memo1 200 0 42 16 \"KDV\"\n"},
        {"same height", [](LayoutDocument& d) { d.AlignSelection(AlignMode::SameHeight); },
         "  memo Baslik 0 0 200 20 \"Adisyon\"\n  memo Urun 4 0 100 16 \"[frDB.\"URUNADI\"]\"\n"
         "  memo Tutar 134 0 60 16 \"[frDB.\"TUTAR\"]\"\n  memo Memo1 200 0 42 16 \"KDV\"\n"},
        {"delete", [](LayoutDocument& d) { d.Select({u"Urun"_s, u"Baslik"_s}); d.DeleteSelection(); },
         "  memo Tutar 134 0 60 16 \"[frDB.\"TUTAR\"]\"\n  memo Memo1 200 0 42 16 \"KDV\"\n"},
    };
    // The first entry is the untouched layout, so step i turns saved[i] into saved[i + 1].
    std::vector<std::string> saved{SavedDump(mDocument)};
    for (const Step& step : steps) {
        step.change(mDocument);
        saved.push_back(SavedDump(mDocument));
        EXPECT_EQ(Objects(saved.back()), step.objects) << step.what;
        EXPECT_TRUE(mDocument.Modified()) << step.what;
    }
    // Some steps also call Select(), so an equal count shows that selecting adds no undo step and
    // that a change to several objects adds just one.
    ASSERT_EQ(mDocument.UndoStack()->count(), int(steps.size()));
    for (size_t i = steps.size(); i > 0; --i) {
        mDocument.UndoStack()->undo();
        EXPECT_EQ(SavedDump(mDocument), saved[i - 1]) << "undo " << steps[i - 1].what;
    }
    // Undoing to the state that was opened must count as unmodified, though the stack still holds
    // all the steps for redo.
    EXPECT_FALSE(mDocument.Modified()) << "undone back to the layout as opened";
    for (size_t i = 0; i < steps.size(); ++i) {
        mDocument.UndoStack()->redo();
        EXPECT_EQ(SavedDump(mDocument), saved[i + 1]) << "redo " << steps[i].what;
    }
}

TEST_F(LayoutDocumentTest, KeyMovesInARowUndoAsOneAndASaveMarksTheDocumentClean)
{
    // With snapping on, a move by 1 would be pulled to the grid, so it is turned off to let single
    // units add up.
    mDocument.SetSnapToGrid(false);
    mDocument.Select({u"Tutar"_s});
    for (int i = 0; i < 3; ++i)
        mDocument.MoveSelection({1, 0}, true);
    // The true passed to MoveSelection() lets a move join the one before it: three moves by 1 take
    // Tutar from 130 to 133 and leave a single undo step.
    EXPECT_EQ(mDocument.Object(u"Tutar"_s)->rect.x(), 133);
    EXPECT_EQ(mDocument.UndoStack()->count(), 1);
    mDocument.MarkSaved();
    EXPECT_FALSE(mDocument.Modified());
    // One undo takes back all three moves. The saved state is the one at 133, so 130 now differs
    // from the file although it is the layout as first opened.
    mDocument.UndoStack()->undo();
    EXPECT_EQ(mDocument.Object(u"Tutar"_s)->rect.x(), 130);
    EXPECT_TRUE(mDocument.Modified()) << "a save in between: the undo is a change again";
    EXPECT_EQ(mDocument.Selection(), QStringList{u"Tutar"_s});
}

TEST_F(LayoutDocumentTest, PropertiesSetOnEverySelectedObjectOrRefusedWhole)
{
    struct Case
    {
        QStringList names;
        QString key;
        QVariant value;
        bool applied;
    };
    // The cases run in order on one document. Tutar is renamed to Toplam near the end, so later
    // rows must use the new name. Objects and bands share one set of names, which is why
    // MasterData1 is refused for a memo, and the style Yok is refused because the sample defines
    // no styles.
    const std::vector<Case> cases = {
        {{u"Urun"_s, u"Tutar"_s}, u"bold"_s, true, true},
        {{u"Urun"_s, u"Tutar"_s}, u"size"_s, 12.0, true},
        {{u"Tutar"_s}, u"format"_s, u"#,##0.00"_s, true},
        {{u"Tutar"_s}, u"align"_s, u"center"_s, true},
        {{u"Tutar"_s}, u"align"_s, u"middle"_s, false},
        {{u"Tutar"_s}, u"frame"_s, u"left bottom"_s, true},
        {{u"Tutar"_s}, u"frame"_s, u"around"_s, false},
        {{u"Tutar"_s}, u"fill"_s, QColor(Qt::yellow), true},
        {{u"Tutar"_s}, u"highlight"_s, u"<frDB.\"TUTAR\"> > 100"_s, true},
        {{u"Tutar"_s}, u"size"_s, -3.0, false},
        {{u"Tutar"_s}, u"name"_s, u"Urun"_s, false},
        {{u"Tutar"_s}, u"name"_s, u"MasterData1"_s, false},
        {{u"Tutar"_s}, u"name"_s, u"Toplam"_s, true},
        {{u"Toplam"_s}, u"style"_s, u"Yok"_s, false},
        {{u"Toplam"_s}, u"visible"_s, false, true},
    };
    for (const Case& c : cases) {
        const int before = mDocument.UndoStack()->count();
        const QString dump = DumpLayout(mDocument.Layout());
        EXPECT_EQ(mDocument.SetObjectProperty(c.names, c.key, c.value), c.applied)
            << c.key.toStdString() << "=" << c.value.toString().toStdString();
        // An accepted value is one undo step even when it is set on two objects, and a refused one
        // adds none.
        EXPECT_EQ(mDocument.UndoStack()->count(), before + (c.applied ? 1 : 0));
        if (!c.applied)
            EXPECT_EQ(DumpLayout(mDocument.Layout()), dump);
    }
    // The accepted values are checked on a layout written out and read back, so each must survive
    // the file format too.
    const ReportLayout saved = Read(LayoutToXml(mDocument.Layout()));
    const ReportObject* toplam = saved.FindObject(u"Toplam"_s);
    ASSERT_NE(toplam, nullptr);
    EXPECT_TRUE(toplam->font.bold);
    EXPECT_EQ(toplam->font.pointSize, 12);
    EXPECT_EQ(toplam->displayFormat, u"#,##0.00"_s);
    EXPECT_EQ(toplam->hAlign, HAlign::Center);
    EXPECT_EQ(toplam->frame, unsigned(FrameLeft | FrameBottom));
    EXPECT_EQ(toplam->fill, QColor(Qt::yellow));
    EXPECT_EQ(toplam->highlight.condition, u"<frDB.\"TUTAR\"> > 100"_s);
    EXPECT_FALSE(toplam->visible);
    EXPECT_TRUE(saved.FindObject(u"Urun"_s)->font.bold);
}

TEST_F(LayoutDocumentTest, BandsInsertWhereTheyPrintAndTakeTheirProperties)
{
    // The selection is cleared before each insert, so the kind of the band alone decides where it
    // goes.
    mDocument.Select({});
    const QString footer = mDocument.InsertBand(BandKind::PageFooter, 16);
    mDocument.Select({});
    const QString header = mDocument.InsertBand(BandKind::PageHeader, 24);
    EXPECT_EQ(footer, u"PageFooter1"_s);
    EXPECT_TRUE(mDocument.SetBandProperty(u"MasterData1"_s, u"height"_s, 30.0));
    EXPECT_TRUE(mDocument.SetBandProperty(u"MasterData1"_s, u"stretch"_s, true));
    EXPECT_FALSE(mDocument.SetBandProperty(u"MasterData1"_s, u"kind"_s, u"Sideways"_s));
    EXPECT_FALSE(mDocument.SetBandProperty(u"MasterData1"_s, u"height"_s, -1.0));
    EXPECT_TRUE(mDocument.SetBandProperty(header, u"printOnFirstPage"_s, false));
    // The header was added after the footer but has to appear between the title and the data band,
    // so bands are placed by kind and not by the order they were added in. The refused kind and
    // the height of -1 must leave no trace here.
    const std::string dump = SavedDump(mDocument);
    EXPECT_NE(dump.find("band ReportTitle ReportTitle1 h=40\n  memo Baslik 0 0 200 20 \"Adisyon\"\n"
                        "band PageHeader PageHeader1 h=24\nband MasterData MasterData1 h=30 dataset=frDB"),
              std::string::npos)
        << dump;
    EXPECT_NE(dump.find("band PageFooter PageFooter1 h=16"), std::string::npos);
    // An object's rectangle is relative to its band, so the header inserted above does not change
    // it.
    EXPECT_EQ(mDocument.Object(u"Urun"_s)->rect.y(), 0) << "objects stay with their band";
    mDocument.Select({u"MasterData1"_s});
    mDocument.DeleteSelection();
    EXPECT_EQ(mDocument.Band(u"MasterData1"_s), nullptr);
    EXPECT_EQ(mDocument.Object(u"Urun"_s), nullptr);
    // Only the deletion is undone: the band returns with its memos and with the height of 30 set
    // earlier, not the 20 of the sample.
    mDocument.UndoStack()->undo();
    ASSERT_NE(mDocument.Object(u"Urun"_s), nullptr) << "a band comes back with its objects";
    EXPECT_EQ(mDocument.Band(u"MasterData1"_s)->height, 30);
}

TEST_F(LayoutDocumentTest, VariablesDataSetsAndPageSettingsAreUndoable)
{
    mDocument.SetVariables({{u"MFIELD"_s, u"'FISCOUNTER'"_s}});
    // The call takes the whole list of datasets, so frDB has to be passed again to be kept.
    mDocument.SetDataSets({{u"frDB"_s, {}}, {u"Subeler"_s, u"SELECT * FROM SUBE"_s}});
    // Starting from the page's current settings keeps what is not set here, so the height of 297
    // and the margins of 2 must come out unchanged.
    PageSettings page = PageSettingsOf(mDocument.Layout().Pages().front());
    page.paperWidth = 210;
    page.landscape = true;
    mDocument.SetPageSettings(0, page);
    const std::string dump = SavedDump(mDocument);
    EXPECT_NE(dump.find("variable MFIELD = 'FISCOUNTER'\ndataset frDB\ndataset Subeler: SELECT * FROM SUBE\n"
                        "page Page1 210x297 landscape margins 2 2 2 2"),
              std::string::npos)
        << dump;
    // Variables, datasets and page settings are one undo step each, so three undos lead back to
    // the sample.
    for (int i = 0; i < 3; ++i)
        mDocument.UndoStack()->undo();
    EXPECT_EQ(SavedDump(mDocument), DumpLayout(Read(kSmall)).toStdString());
}

TEST(LayoutRoundTrip, EveryShippedLayoutIsByteStableAfterLoadAndSave)
{
    const QStringList names = ShippedLayoutNames();
    // Without this check an empty list would let the loop below pass without testing a single
    // layout.
    ASSERT_FALSE(names.isEmpty());
    for (const QString& name : names) {
        const QByteArray shipped = ShippedLayoutText(name);
        for (LayoutReadMode mode : {LayoutReadMode::Strict, LayoutReadMode::KeepUnknown}) {
            const LayoutResult read = LayoutFromXml(shipped, mode);
            ASSERT_TRUE(read.Ok()) << name.toStdString() << ": " << read.error.toStdString();
            // The layout goes through a LayoutDocument, so the comparison also covers opening it
            // for design and not just the reader and the writer.
            LayoutDocument document(*read.layout);
            EXPECT_EQ(LayoutToXml(document.Layout()).toStdString(), shipped.toStdString()) << name.toStdString();
        }
    }
}

TEST(LayoutRoundTrip, AnObjectOfAnUnknownKindIsKeptForDesignAndWrittenBackAsItWas)
{
    QByteArray bytes = kSmall;
    // The barcode has an attribute the reader does not model, a child with text and an empty
    // child, so each of these has to survive being written back.
    bytes.replace("      <memo name=\"Tutar\"",
                  "      <barcode name=\"Barkod1\" x=\"10\" y=\"1\" width=\"80\" height=\"18\" type=\"EAN13\">\n"
                  "        <data format=\"ean\">8690000000001</data>\n"
                  "        <check/>\n"
                  "      </barcode>\n"
                  "      <memo name=\"Tutar\"");
    EXPECT_FALSE(LayoutFromXml(bytes).Ok()) << "the engine still refuses what it cannot print";
    const LayoutResult read = LayoutFromXml(bytes, LayoutReadMode::KeepUnknown);
    ASSERT_TRUE(read.Ok()) << read.error.toStdString();
    LayoutDocument document(*read.layout);
    const ReportObject* kept = document.Object(u"Barkod1"_s);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->kind, ObjectKind::Unknown);
    // The position and size of the unknown object are understood even though the rest is only
    // carried along, so the designer can place and select it.
    EXPECT_EQ(kept->rect, QRectF(10, 1, 80, 18)) << "shown where it was designed";
    EXPECT_EQ(LayoutToXml(document.Layout()).toStdString(), bytes.toStdString());

    // Moved along with its neighbours, it keeps everything else.
    document.Select({u"Urun"_s});
    // Only Urun is moved. The edit makes the writer produce a changed layout, and the barcode's
    // own content must still be in it.
    document.MoveSelection({0, 2});
    EXPECT_FALSE(document.SetObjectProperty({u"Barkod1"_s}, u"text"_s, u"x"_s)) << "nothing to edit on it";
    const QByteArray saved = LayoutToXml(document.Layout());
    EXPECT_NE(saved.indexOf("<data format=\"ean\">8690000000001</data>"), -1) << saved.toStdString();
    EXPECT_NE(saved.indexOf("type=\"EAN13\""), -1);
}

TEST(LayoutRoundTrip, AnExpressionThatDoesNotReadIsMarkedAndTheLayoutStillSaves)
{
    LayoutDocument document(Read(kSmall));
    // An empty string means the expression reads; otherwise the function returns a description of
    // the problem.
    EXPECT_EQ(ExpressionProblem(*document.Object(u"Urun"_s)), QString());
    // The text mixes plain words with a bracketed expression whose plus has no right-hand side.
    // Setting it succeeds, because the problem is reported separately and does not block the edit.
    ASSERT_TRUE(document.SetObjectProperty({u"Urun"_s}, u"text"_s, u"Toplam [frDB.\"TUTAR\" +]"_s));
    EXPECT_NE(ExpressionProblem(*document.Object(u"Urun"_s)), QString());
    // A highlight condition is checked as well as the text, here a comparison with nothing after
    // the sign.
    ASSERT_TRUE(document.SetObjectProperty({u"Tutar"_s}, u"highlight"_s, u"<frDB.\"TUTAR\"> >"_s));
    EXPECT_NE(ExpressionProblem(*document.Object(u"Tutar"_s)), QString());
    // The default reading mode accepts the file too, so a broken expression is no reason to refuse
    // a layout on load.
    const LayoutResult back = LayoutFromXml(LayoutToXml(document.Layout()));
    ASSERT_TRUE(back.Ok()) << back.error.toStdString();
    EXPECT_EQ(back.layout->FindObject(u"Urun"_s)->text, u"Toplam [frDB.\"TUTAR\" +]"_s);
}

TEST(LayoutRoundTrip, TwoThousandObjectsMoveUndoAndSave)
{
    ReportLayout layout;
    ReportPage& page = layout.AddPage();
    ReportBand& band = layout.AddBand(page, BandKind::MasterData, 800);
    QStringList names;
    // There are 20 memos to a row, 35 apart, and the rows are 8 apart, so Memo2000 starts at x 19
    // * 35 = 665. The names are collected from the memos AddMemo() returns.
    for (int i = 0; i < 2000; ++i)
        names << layout.AddMemo(band, QRectF((i % 20) * 35, (i / 20) * 8, 30, 8), u"[frDB.\"F%1\"]"_s.arg(i),
                                u"Memo%1"_s.arg(i + 1))
                     .name;
    LayoutDocument document(layout);
    // The move by 5 below is then applied as it is and not pulled to the grid, so Memo2000 must
    // land on 670 exactly.
    document.SetSnapToGrid(false);
    document.Select(names);
    document.MoveSelection({5, 0});
    EXPECT_EQ(document.Object(u"Memo2000"_s)->rect.x(), 19 * 35 + 5);
    document.UndoStack()->undo();
    EXPECT_EQ(document.Object(u"Memo2000"_s)->rect.x(), 19 * 35);
    // Undo puts the objects back without dropping any of them from the selection.
    EXPECT_EQ(document.Selection().size(), 2000);
    const LayoutResult back = LayoutFromXml(LayoutToXml(document.Layout()));
    ASSERT_TRUE(back.Ok());
    EXPECT_EQ(back.layout->Pages().front().bands.front().objects.size(), 2000u);
}

} // namespace

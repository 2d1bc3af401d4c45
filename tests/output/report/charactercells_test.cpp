/*
 * Checks how a prepared report page is turned into lines of characters and sent to a raw printer.
 * CharacterCells places the texts and lines of one page on a grid of cells, CharacterCellLines
 * joins the pages with form feeds, and PrintCharacterCells encodes the result as CP857 and hands
 * it to a printer sink. The early tests build small pages item by item; the later ones use the
 * two-page sample bill. Positions are in page units and are rounded to whole cells, so many cases
 * sit close to a rounding limit.
 */
#include "charactercells.h"
#include "codepage.h"
#include "reportprinter.h"
#include "reportrender.h"
#include "samplereport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using report::HAlign;
using report::VAlign;

namespace {

// Character 12, which makes a printer eject the page. In the list of lines it stands as a line of
// its own.
const QChar kFormFeed(12);

// ---------------------------------------------------------------------------------------
// One text on a page of 20 × 4 cells.

struct CellCase
{
    const char* name;
    // In page units, not cells. A width of 96 is 10 cells and a height of 48 is 3 lines.
    QRectF rect;
    QString text;
    HAlign hAlign;
    VAlign vAlign;
    // Matters when the rectangle is more than one line high. In a single line the text is cut at
    // the width even with wrapping on, so "Tarih: 14.12.2026" in 10 cells becomes "Tarih: 14." and
    // does not stop after its first word.
    bool wordWrap;
    // Ends with the last line that has characters, and the lines carry no blanks at their ends.
    // Blank lines above the text are kept as empty strings, and an empty text gives an empty list.
    QStringList expected;
};

class CharacterCellCases : public ::testing::TestWithParam<CellCase>
{
};

TEST_P(CharacterCellCases, TextSitsInItsCells)
{
    const CellCase& c = GetParam();
    report::PreparedPage page;
    // 192 by 64 units, so the right edge that cuts a text is at column 20.
    page.size = QSizeF(20 * report::kCellWidth, 4 * report::kCellHeight);
    report::PreparedItem item = sample::Text(u"T"_s, c.rect, c.text, c.hAlign);
    item.vAlign = c.vAlign;
    item.wordWrap = c.wordWrap;
    page.items.push_back(item);
    EXPECT_EQ(report::CharacterCells(page), c.expected);
}

// Cells are 9.6 units wide and 16 high: x = 96 is column 10, y = 32 is line 3.
const CellCase kCellCases[] = {
    {"Left", QRectF(0, 0, 96, 16), u"Çay"_s, HAlign::Left, VAlign::Top, true, {u"Çay"_s}},
    {"Right", QRectF(0, 0, 96, 16), u"12,50"_s, HAlign::Right, VAlign::Top, true, {u"     12,50"_s}},
    {"RightFromColumn10", QRectF(96, 0, 96, 16), u"5,00"_s, HAlign::Right, VAlign::Top, true,
     {u"                5,00"_s}},
    {"Center", QRectF(0, 0, 96, 16), u"ab"_s, HAlign::Center, VAlign::Top, true, {u"    ab"_s}},
    {"JustifyIsLeft", QRectF(0, 0, 96, 16), u"a b"_s, HAlign::Justify, VAlign::Top, true, {u"a b"_s}},
    {"SecondLine", QRectF(0, 16, 96, 16), u"x"_s, HAlign::Left, VAlign::Top, true, {QString(), u"x"_s}},
    {"NearestLine", QRectF(0, 20, 96, 16), u"x"_s, HAlign::Left, VAlign::Top, true, {QString(), u"x"_s}},
    {"Bottom", QRectF(0, 0, 96, 48), u"x"_s, HAlign::Left, VAlign::Bottom, true, {QString(), QString(), u"x"_s}},
    {"Middle", QRectF(0, 0, 96, 48), u"x"_s, HAlign::Left, VAlign::Center, true, {QString(), u"x"_s}},
    {"TooLongIsCut", QRectF(0, 0, 48, 16), u"Türk Kahvesi"_s, HAlign::Left, VAlign::Top, false, {u"Türk"_s}},
    {"TooLongRightIsCutAtTheEnd", QRectF(0, 0, 48, 16), u"123456789"_s, HAlign::Right, VAlign::Top, true,
     {u"12345"_s}},
    {"WrapsAtSpaces", QRectF(0, 0, 96, 48), u"Afiyet olsun yine"_s, HAlign::Left, VAlign::Top, true,
     {u"Afiyet"_s, u"olsun yine"_s}},
    {"WrapLongWord", QRectF(0, 0, 48, 48), u"abcdefghij"_s, HAlign::Left, VAlign::Top, true,
     {u"abcde"_s, u"fghij"_s}},
    {"WrapCutToItsLines", QRectF(0, 0, 48, 16), u"ab cd ef"_s, HAlign::Left, VAlign::Top, true, {u"ab cd"_s}},
    // One line of cells: the text is cut at the end, not wrapped away after its first word.
    {"OneLineCutsNotWraps", QRectF(0, 0, 96, 16), u"Tarih: 14.12.2026"_s, HAlign::Left, VAlign::Top, true,
     {u"Tarih: 14."_s}},
    {"OneLineLongWordCut", QRectF(0, 0, 96, 16), u"Garson: ÇAĞLAYANGİL"_s, HAlign::Left, VAlign::Top, true,
     {u"Garson: ÇA"_s}},
    {"LastLineTakesTheRest", QRectF(0, 0, 96, 32), u"Afiyet olsun yine bekleriz"_s, HAlign::Left, VAlign::Top,
     true, {u"Afiyet"_s, u"olsun yine"_s}},
    {"LastLineRestIsCut", QRectF(0, 0, 96, 32), u"Bir iki üç dört beş altı"_s, HAlign::Left, VAlign::Top, true,
     {u"Bir iki üç"_s, u"dört beş a"_s}},
    {"RightOneLineCut", QRectF(0, 0, 96, 16), u"Kişi: 3 yetişkin"_s, HAlign::Right, VAlign::Top, true,
     {u"Kişi: 3 ye"_s}},
    {"NoWrapKeepsLineBreaks", QRectF(0, 0, 96, 32), u"a\nb"_s, HAlign::Right, VAlign::Top, false,
     {u"         a"_s, u"         b"_s}},
    {"PastTheRightEdgeIsCut", QRectF(144, 0, 96, 16), u"1234567890"_s, HAlign::Left, VAlign::Top, true,
     {u"               12345"_s}},
    {"PastTheLeftEdgeIsCut", QRectF(-48, 0, 96, 16), u"1234567890"_s, HAlign::Left, VAlign::Top, true,
     {u"67890"_s}},
    {"EmptyText", QRectF(0, 0, 96, 16), QString(), HAlign::Left, VAlign::Top, true, {}},
};

// Some cases worked through. Right: "12,50" has 5 characters in 10 cells, so 5 blanks come first.
// Center: "ab" leaves 8 cells, 4 of them in front. NearestLine: y = 20 is 1.25 lines, which gives
// the second line. PastTheLeftEdgeIsCut: x = -48 is column -5, so "12345" is lost and "67890"
// starts at column 0. TooLongIsCut: 48 units are 5 cells, which take "Türk" and a blank, and the
// blank at the end is dropped.
INSTANTIATE_TEST_SUITE_P(Report, CharacterCellCases, ::testing::ValuesIn(kCellCases),
                         [](const ::testing::TestParamInfo<CellCase>& info) { return std::string(info.param.name); });

TEST(CharacterCells, LinesAcrossThePageBecomeDashesAndTextsGoOverThem)
{
    report::PreparedPage page;
    // The page is 10 cells wide and 4 lines high.
    page.size = QSizeF(96, 64);
    // y = 20 falls in the second line, and the full width gives 10 dashes.
    page.items.push_back(sample::Line(u"Uzun"_s, QPointF(0, 20), QPointF(96, 20)));
    // Starts at x = 48, which is column 5, so five blanks come before its five dashes.
    page.items.push_back(sample::Line(u"Kisa"_s, QPointF(48, 40), QPointF(96, 40)));
    // An upright line has no character of its own and must leave no mark in the result.
    page.items.push_back(sample::Line(u"Dik"_s, QPointF(10, 0), QPointF(10, 64)));
    // The rectangle is 3 cells wide but the text has 2 characters. The third cell keeps its dash,
    // so a text replaces just the cells it writes to.
    page.items.push_back(sample::Text(u"Ust"_s, QRectF(0, 16, 29, 16), u"ab"_s));
    EXPECT_EQ(report::CharacterCells(page), (QStringList{QString(), u"ab--------"_s, u"     -----"_s}));
}

// Both items cover the whole page, so if either left a character the result would not be empty.
TEST(CharacterCells, FillsFramesAndPicturesLeaveNoCharacters)
{
    report::PreparedPage page;
    page.size = QSizeF(96, 64);
    report::PreparedItem fill;
    fill.kind = report::PreparedItem::Kind::Fill;
    fill.rect = QRectF(0, 0, 96, 64);
    fill.fill = Qt::gray;
    fill.frame = report::FrameAll;
    page.items.push_back(fill);
    report::PreparedItem picture;
    picture.kind = report::PreparedItem::Kind::Picture;
    picture.rect = QRectF(0, 0, 96, 64);
    picture.picture = sample::RedPicture();
    page.items.push_back(picture);
    EXPECT_TRUE(report::CharacterCells(page).isEmpty());
}

// Memos side by side whose cells touch keep a blank between their texts.
struct NeighbourCase
{
    const char* name;
    QRectF first;
    QString firstText;
    HAlign firstAlign;
    QRectF second;
    QString secondText;
    HAlign secondAlign;
    // The full row of 20 cells. A dash marks a cell that no text uses and a blank marks one kept
    // free between the texts.
    QString expected;
};

class NeighbourCells : public ::testing::TestWithParam<NeighbourCase>
{
};

TEST_P(NeighbourCells, TextsDoNotRunTogether)
{
    const NeighbourCase& c = GetParam();
    // Runs both orders of the items, because the gap must depend on where the texts stand and not
    // on which was added first.
    for (const bool reversed : {false, true}) {
        report::PreparedPage page;
        page.size = QSizeF(20 * report::kCellWidth, report::kCellHeight);
        report::PreparedItem first = sample::Text(u"A"_s, c.first, c.firstText, c.firstAlign);
        report::PreparedItem second = sample::Text(u"B"_s, c.second, c.secondText, c.secondAlign);
        page.items.push_back(reversed ? second : first);
        page.items.push_back(reversed ? first : second);
        // A line under both texts does not fill the blank between them.
        report::PreparedItem line;
        line.kind = report::PreparedItem::Kind::Line;
        // At half the height of the single line, so its dashes land in the same row as the texts.
        line.rect = QRectF(QPointF(0, 8), QPointF(20 * report::kCellWidth, 8));
        page.items.push_back(line);
        EXPECT_EQ(report::CharacterCells(page), QStringList({c.expected})) << (reversed ? "second first" : "in order");
    }
}

// 36 units round to 4 cells and 38 to cell 4: the header of the shipped bill.
const NeighbourCase kNeighbourCases[] = {
    {"FullThenLeft", QRectF(0, 0, 36, 16), u"Adet"_s, HAlign::Left, QRectF(38, 0, 96, 16), u"Ürün"_s, HAlign::Left,
     u"Adet Ürün-----------"_s},
    {"FullThenFullStaysPut", QRectF(0, 0, 36, 16), u"Adet"_s, HAlign::Left, QRectF(38, 0, 38, 16), u"Ürün"_s,
     HAlign::Left, u"AdetÜrün------------"_s},
    {"ShortThenLeft", QRectF(0, 0, 36, 16), u"2"_s, HAlign::Left, QRectF(38, 0, 96, 16), u"Köfte"_s, HAlign::Left,
     u"2---Köfte-----------"_s},
    {"RightThenLeft", QRectF(0, 0, 36, 16), u"12"_s, HAlign::Right, QRectF(38, 0, 96, 16), u"Köfte"_s,
     HAlign::Left, u"--12 Köfte----------"_s},
    {"LeftThenRight", QRectF(0, 0, 96, 16), u"Toplam"_s, HAlign::Left, QRectF(96, 0, 96, 16), u"1.234,56"_s,
     HAlign::Right, u"Toplam------1.234,56"_s},
};

// In FullThenLeft "Adet" fills cells 0 to 3 and "Ürün" would start at cell 4, so it moves one cell
// to the right. FullThenFullStaysPut gives the second text just 4 cells for its 4 letters; moving
// would cut it, so the two stay touching. ShortThenLeft needs no move because "2" leaves three
// free cells before "Köfte". In RightThenLeft the right-aligned "12" ends in cell 3 and "Köfte"
// moves instead.
INSTANTIATE_TEST_SUITE_P(Report, NeighbourCells, ::testing::ValuesIn(kNeighbourCases),
                         [](const ::testing::TestParamInfo<NeighbourCase>& info) { return std::string(info.param.name); });

TEST(CharacterCells, TheBillMatchesItsGoldenTextAndAmountsLineUp)
{
    const report::PreparedReport bill = sample::Bill();
    const QStringList lines = report::CharacterCellLines(bill);
    EXPECT_TRUE(sample::MatchesGolden(lines, u"bill_cells.txt"_s));
    // Right-aligned amounts end in the last column, one under the other.
    QList<qsizetype> ends;
    for (const QString& amount : {u"12,50"_s, u"45,00"_s, u"5,00"_s, u"Toplam: 62,50"_s}) {
        for (const QString& line : lines) {
            // The blank before the amount matters: "45,00" also ends with "5,00", and without the
            // blank that line would be counted twice.
            if (line.endsWith(u' ' + amount))
                ends.append(line.size());
        }
    }
    // One entry for each of the four amounts, all at length 50. A missing or repeated amount
    // changes the number of entries, and a shifted one changes its value.
    EXPECT_EQ(ends, (QList<qsizetype>{50, 50, 50, 50}));
    // Two pages give one form feed, so it stands between pages and not after the last.
    EXPECT_EQ(lines.count(QString(kFormFeed)), 1);
}

TEST(CharacterCells, OnePageOrNone)
{
    const report::PreparedReport bill = sample::Bill();
    // Page numbers start at 1, so page 2 is pages[1]. Number 3 is past the end and gives an empty
    // list instead of a failure.
    EXPECT_EQ(report::CharacterCellLines(bill, 2), report::CharacterCells(bill.pages[1]));
    EXPECT_TRUE(report::CharacterCellLines(bill, 3).isEmpty());
    EXPECT_EQ(report::TextLines(bill.pages[0]), report::CharacterCells(bill.pages[0]));
}

// ---------------------------------------------------------------------------------------
// Raw printing of the cells.

// The bytes a raw printer gets for `lines`: CP857, CR LF after each line.
QByteArray Cp857Job(const QStringList& lines)
{
    QString text;
    for (const QString& line : lines)
        text += line + u"\r\n"_s;
    // A failed conversion gives an empty job, which cannot equal the bytes of a real one, so the
    // comparison still fails.
    return StringToCodePage(text, u"CP857"_s).value_or(QByteArray());
}

TEST(PrintCharacterCells, AFilePrinterGetsTheLinesInItsCodePageWithFormFeeds)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"yazici.prn"_s);
    const report::PreparedReport bill = sample::Bill();
    const PrintResult result = report::PrintCharacterCells(bill, u"file:"_s + path);
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    const QByteArray bytes = sample::ReadAll(path);
    // Printing adds a form feed after the last page, which CharacterCellLines leaves out. It is
    // sent as a line, so CR LF follows it too.
    EXPECT_EQ(bytes, Cp857Job(report::CharacterCellLines(bill) << QString(kFormFeed)));
    // "İ" and "ş" in the printer's own code page.
    EXPECT_TRUE(bytes.contains(StringToCodePage(u"ADİSYON"_s, u"CP857"_s).value()));
    EXPECT_TRUE(bytes.contains(StringToCodePage(u"Garson: Ayşe"_s, u"CP857"_s).value()));
}

TEST(PrintCharacterCells, OnePageAndCopies)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"yazici.prn"_s);
    const report::PreparedReport bill = sample::Bill();
    // The first 2 is the page and the second is the number of copies.
    ASSERT_TRUE(report::PrintCharacterCells(bill, u"file:"_s + path, 2, 2).ok);
    const QStringList second = report::CharacterCells(bill.pages[1]);
    // Both copies end with their own form feed, so they come out on separate sheets.
    EXPECT_EQ(sample::ReadAll(path), Cp857Job(QStringList(second) << QString(kFormFeed) << second << QString(kFormFeed)));
}

TEST(PrintCharacterCells, APageThatIsNotThereOrAPrinterThatFailsIsReported)
{
    QTemporaryDir dir;
    const report::PreparedReport bill = sample::Bill();
    // The bill has two pages, so page 5 does not exist.
    const PrintResult missingPage = report::PrintCharacterCells(bill, u"file:"_s + dir.filePath(u"a.prn"_s), 5);
    EXPECT_FALSE(missingPage.ok);
    EXPECT_EQ(missingPage.error, u"Raporda 5. sayfa yok."_s);
    // The page has to be checked before the sink is opened, because printing to a file would
    // otherwise leave an empty one behind.
    EXPECT_FALSE(QFile::exists(dir.filePath(u"a.prn"_s)));
    // Here the page exists and the sink fails; its error text must come through in the result.
    const PrintResult missingFolder = report::PrintCharacterCells(bill, u"file:"_s + dir.filePath(u"yok/a.prn"_s));
    EXPECT_FALSE(missingFolder.ok);
    EXPECT_TRUE(missingFolder.error.startsWith(u"Yazıcı dosyası açılamadı: "_s)) << missingFolder.error.toStdString();
}

} // namespace

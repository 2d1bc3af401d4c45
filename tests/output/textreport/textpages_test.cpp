/*
 * Checks how plain report lines turn into a list of page operations, where each text line carries
 * a bold flag and a point size and a form feed ends a page. The paging tests build numbered lines,
 * run them through CiktiPages or MarkedTextPages, flatten the result with Texts and compare the
 * stretch around a known line. CiktiPages finds its heading in the text by a dashed line, while
 * MarkedTextPages is handed its header lines and obeys marks at the start of a line. The remaining
 * tests drive ChooseOrientation and PageEstimate from tables of cases.
 */
#include "qtprinters.h"
#include "textpages.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The operations as text: a form feed as "\f".
QStringList Texts(const std::vector<PageOp>& ops)
{
    QStringList texts;
    // One operation gives exactly one entry, so an index found in the texts can be used on the
    // operations too. The title and bold test relies on this when it looks up a line by text and
    // then reads its bold flag.
    for (const PageOp& op : ops)
        texts << (op.kind == PageOp::FormFeed ? u"\f"_s : op.text);
    return texts;
}

// `count` body lines "L<i>", with a title above a heading pair when `headingAt` >= 1: the
// line before it is "KOD  ADI" and the line at `headingAt` is "---- -----".
QStringList Report(int count, int headingAt)
{
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines << u"L%1"_s.arg(i);
    // With `headingAt` at 0 the lines stay plain, and a heading beyond the end is left out. So
    // Report(0, 1) is an empty list, and the write to `headingAt - 1` cannot fall before the first
    // line.
    if (headingAt >= 1 && headingAt < count) {
        lines[headingAt - 1] = u"KOD  ADI"_s;
        lines[headingAt] = u"---- -----"_s;
    }
    return lines;
}

// Where `text` first appears at or after `from`; -1 when it does not.
qsizetype IndexOf(const QStringList& texts, const QString& text, qsizetype from = 0)
{
    return texts.indexOf(text, from);
}

// The entries are null strings, which QString compares equal to empty ones, so the expectations
// hold whichever of the two the pages contain.
QStringList Blanks(int count)
{
    QStringList blanks;
    for (int i = 0; i < count; ++i)
        blanks << QString();
    return blanks;
}

TEST(CiktiPages, HundredFiftyLinesWithHeadingAtFourBreakAtSeventyFiveThenEverySeventyTwo)
{
    const QStringList lines = Report(150, 4);
    const QStringList texts = Texts(CiktiPages(lines, {75, false, 9}));

    // Page 1 ends before line 75; three empty lines and the heading pair open page 2.
    const qsizetype first = IndexOf(texts, u"L74"_s);
    // A text that is not found gives -1, and the slice below would then start at the top of the
    // list and report a confusing difference. The assertion stops the test first.
    ASSERT_GE(first, 0);
    EXPECT_EQ(texts.mid(first + 1, 10), (QStringList{QString(), u" ___________"_s, u" Sayfa : 1 "_s, u"\f"_s,
                                                     QString(), QString(), QString(), u"KOD  ADI"_s,
                                                     u"---- -----"_s, u"L75"_s}));
    // L is 72 now and counts from the start of the text: page 2 ends before line 144.
    const qsizetype second = IndexOf(texts, u"L143"_s);
    ASSERT_GE(second, 0);
    EXPECT_EQ(texts.mid(second + 1, 10), (QStringList{QString(), u" ___________"_s, u" Sayfa : 2 "_s, u"\f"_s,
                                                      QString(), QString(), QString(), u"KOD  ADI"_s,
                                                      u"---- -----"_s, u"L144"_s}));
    // After the last line, 64 empty lines and the footer of page 3.
    const qsizetype last = IndexOf(texts, u"L149"_s);
    ASSERT_GE(last, 0);
    const QStringList footer{u" ___________"_s, u" Sayfa : 3"_s};
    // 150 modulo 72 leaves 6, and 72 less those 6 and the two footer lines gives 64. The closing
    // footer also differs from one before a form feed: no empty line of its own above the rule,
    // and no blank after the page number.
    EXPECT_EQ(texts.mid(last + 1), Blanks(64) + footer);
    EXPECT_EQ(texts.count(u"\f"_s), 2);
}

// No break has happened yet, so the full 75 counts: 75 less the 20 lines and the two footer lines
// leaves 53 empty ones.
TEST(CiktiPages, TwentyLinesArePaddedToTheFooterOfPageOne)
{
    const QStringList texts = Texts(CiktiPages(Report(20, 4), {75, false, 9}));
    EXPECT_EQ(texts.mid(0, 20), Report(20, 4));
    const QStringList footer{u" ___________"_s, u" Sayfa : 1"_s};
    EXPECT_EQ(texts.mid(20), Blanks(53) + footer);
}

// The 200 lines go well past the 75 of a page, yet they come out one for one, with no footer and
// no form feed, because paging hangs on finding a dashed line.
TEST(CiktiPages, WithoutADashedLineEverythingIsBoldAndUnpaged)
{
    const QStringList lines = Report(200, 0);
    const std::vector<PageOp> ops = CiktiPages(lines, {75, false, 9});
    EXPECT_EQ(Texts(ops), lines);
    for (const PageOp& op : ops) {
        EXPECT_TRUE(op.bold) << op.text.toStdString();
        EXPECT_EQ(op.size, 9);
    }
}

TEST(CiktiPages, LandscapeHasFiftyThreeLinesThenFifty)
{
    const QStringList texts = Texts(CiktiPages(Report(120, 2), {75, true, 9}));
    const qsizetype first = IndexOf(texts, u" Sayfa : 1 "_s);
    ASSERT_GE(first, 0);
    // Going back from the page number: the rule, the empty line, then the last body line. Going
    // forward seven: the form feed, three empty lines, the heading pair, then the first body line.
    EXPECT_EQ(texts.at(first - 3), u"L52"_s);
    const qsizetype second = IndexOf(texts, u" Sayfa : 2 "_s);
    ASSERT_GE(second, 0);
    EXPECT_EQ(texts.at(second - 3), u"L99"_s);
    EXPECT_EQ(texts.at(second + 7), u"L100"_s);
}

// Ten lines to a page put the break right after index 9, so the first ten operations match the
// input lines by index. The heading pair sits at 2 and 3 and the "=" line at 6.
TEST(CiktiPages, TitleIsBoldBodyNormalAndEqualsLineBoldUntilThePageEnds)
{
    QStringList lines = Report(12, 3);
    lines[6] = u" ====== ===="_s;
    const std::vector<PageOp> ops = CiktiPages(lines, {10, false, 8});
    // Title block and the dashed line bold, the body normal.
    for (int i = 0; i <= 3; ++i)
        EXPECT_TRUE(ops.at(i).bold) << i;
    EXPECT_FALSE(ops.at(4).bold);
    EXPECT_FALSE(ops.at(5).bold);
    // The "=" line and what follows bold, up to the page's end.
    EXPECT_TRUE(ops.at(6).bold);
    EXPECT_TRUE(ops.at(9).bold);
    const QStringList texts = Texts(ops);
    // L10 is the first body line after the break. It shows that the bold begun by the "=" line
    // does not carry over to the new page.
    const qsizetype body = IndexOf(texts, u"L10"_s);
    ASSERT_GE(body, 0);
    EXPECT_FALSE(ops.at(body).bold);
    // The repeated heading pair prints bold, like the footer.
    EXPECT_TRUE(ops.at(body - 1).bold);
    EXPECT_EQ(ops.at(body).size, 8);
}

// Without a dashed line the text is bold from the start, so an "=" line has nothing to switch and
// the lines after it stay as they were.
TEST(CiktiPages, EqualsLineBeforeAnyHeadingChangesNothing)
{
    QStringList lines = Report(6, 0);
    lines[1] = u"=== ==="_s;
    for (const PageOp& op : CiktiPages(lines, {75, false, 9}))
        EXPECT_TRUE(op.bold);
}

struct HeadingCase
{
    const char* name;
    QString line;
    bool heading;
};

class CiktiHeadingLine : public ::testing::TestWithParam<HeadingCase>
{
};

// Only a line of blanks and dashes, with at least one of each, is a heading line.
TEST_P(CiktiHeadingLine, DecidesPaging)
{
    // Report(30, 0) brings no heading of its own, so the line put at index 1 alone decides. Thirty
    // lines at ten to a page are enough to force a break once paging is on.
    QStringList lines = Report(30, 0);
    lines[1] = GetParam().line;
    const QStringList texts = Texts(CiktiPages(lines, {10, false, 9}));
    // The blank after the number matters: contains() compares whole entries, and that spelling
    // belongs to a footer followed by a form feed, not to the closing one.
    EXPECT_EQ(texts.contains(u" Sayfa : 1 "_s), GetParam().heading);
}

INSTANTIATE_TEST_SUITE_P(Cases, CiktiHeadingLine,
                         ::testing::Values(HeadingCase{"DashesAndBlanks", u"---- ---"_s, true},
                                           HeadingCase{"LeadingBlank", u" -------"_s, true},
                                           HeadingCase{"DashesOnly", u"--------"_s, false},
                                           HeadingCase{"BlanksOnly", u"        "_s, false},
                                           HeadingCase{"DashesWithText", u"---- TOPLAM"_s, false},
                                           HeadingCase{"Empty", QString(), false}),
                         [](const auto& info) { return std::string(info.param.name); });

// One row of the paging table: the page length and line count go in, the number of form feeds and
// whether the text ends in a footer come out.
struct CountCase
{
    const char* name;
    int linesPerPage;
    int lineCount;
    int formFeeds;
    bool padded;
};

class CiktiPageCounts : public ::testing::TestWithParam<CountCase>
{
};

// Counts that cannot hold a page turn paging off instead of dividing by them; a full last
// page is left without a second footer.
TEST_P(CiktiPageCounts, BreaksAndPads)
{
    const CountCase& c = GetParam();
    const QStringList texts = Texts(CiktiPages(Report(c.lineCount, 1), {c.linesPerPage, false, 9}));
    EXPECT_EQ(texts.count(u"\f"_s), c.formFeeds);
    // The list is tested for emptiness first because last() must not be called on an empty one, as
    // in the "Empty" case.
    EXPECT_EQ(!texts.isEmpty() && texts.last().startsWith(u" Sayfa : "_s), c.padded);
}

// In "ThreeThenNone" the first page takes 3 lines, then the length drops by 3 to 0 and the other
// 17 lines follow unpaged, hence one form feed and no footer. With 75 lines the page is exactly
// full and no break comes, while a 76th line starts page 2, which is padded.
INSTANTIATE_TEST_SUITE_P(Cases, CiktiPageCounts,
                         ::testing::Values(CountCase{"Zero", 0, 200, 0, false},
                                           CountCase{"Negative", -5, 200, 0, false},
                                           CountCase{"ThreeThenNone", 3, 20, 1, false},
                                           CountCase{"FullLastPage", 75, 75, 0, false},
                                           CountCase{"OneOverAPage", 75, 76, 1, true},
                                           CountCase{"Empty", 75, 0, 0, false},
                                           CountCase{"Short", 75, 10, 0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CiktiPages, BreakOnTheLastLineOmitsTheRepeatedHeading)
{
    const QStringList texts = Texts(CiktiPages(Report(76, 2), {75, false, 9}));
    const qsizetype feed = IndexOf(texts, u"\f"_s);
    ASSERT_GE(feed, 0);
    EXPECT_EQ(texts.at(feed + 1), u"L75"_s);
}

// The four characters of the marker become four blanks, so the rest of the line keeps its columns.
// The new size then holds for later lines without a marker.
TEST(MarkedTextPages, SizeMarkerAtTheStartSetsTheSizeFromThatLineOn)
{
    const MarkedPages pages = MarkedTextPages({u"BASLIK"_s, u"@012TOPLAM"_s, u"SON"_s}, {0, 9, {}, {}});
    ASSERT_EQ(pages.ops.size(), 3u);
    EXPECT_EQ(pages.ops[0], PageOp::Text(u"BASLIK"_s, false, 9));
    EXPECT_EQ(pages.ops[1], PageOp::Text(u"    TOPLAM"_s, false, 12));
    EXPECT_EQ(pages.ops[2], PageOp::Text(u"SON"_s, false, 12));
    EXPECT_FALSE(pages.badSizeMarker);
}

struct MarkerCase
{
    const char* name;
    QString line;
    PageOp printed;
    bool bad;
};

class MarkedTextMarkers : public ::testing::TestWithParam<MarkerCase>
{
};

TEST_P(MarkedTextMarkers, OnlyAtTheStartOfALine)
{
    const MarkerCase& c = GetParam();
    const MarkedPages pages = MarkedTextPages({c.line}, {0, 9, {}, {}});
    ASSERT_EQ(pages.ops.size(), 1u);
    EXPECT_EQ(pages.ops[0], c.printed);
    EXPECT_EQ(pages.badSizeMarker, c.bad);
}

// A marker is "@" and three digits that give a size above zero. One that fails this at the start
// of a line is printed as it stands and reported, while an "@" further in is ordinary text. The
// bold mark is removed without leaving a blank, unlike the size marker.
INSTANTIATE_TEST_SUITE_P(
    Cases, MarkedTextMarkers,
    ::testing::Values(
        MarkerCase{"AtInsideAName", u"KÖFTE @ EV   2,0"_s, PageOp::Text(u"KÖFTE @ EV   2,0"_s, false, 9), false},
        MarkerCase{"SizeLikeTextInside", u"AD @012"_s, PageOp::Text(u"AD @012"_s, false, 9), false},
        MarkerCase{"SizeOnly", u"@014"_s, PageOp::Text(u"    "_s, false, 14), false},
        MarkerCase{"NotDigits", u"@01xTOPLAM"_s, PageOp::Text(u"@01xTOPLAM"_s, false, 9), true},
        MarkerCase{"TooShort", u"@12"_s, PageOp::Text(u"@12"_s, false, 9), true},
        MarkerCase{"ZeroSize", u"@000AB"_s, PageOp::Text(u"@000AB"_s, false, 9), true},
        MarkerCase{"BoldMark", u"ÕTOPLAM  : 240,00"_s, PageOp::Text(u"TOPLAM  : 240,00"_s, true, 9), false},
        MarkerCase{"BoldMarkInside", u"TOPLAM Õ"_s, PageOp::Text(u"TOPLAM Õ"_s, false, 9), false},
        MarkerCase{"Apostrophe", u"D'ARCY ÇAY"_s, PageOp::Text(u"D'ARCY ÇAY"_s, false, 9), false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MarkedTextPages, BoldLastsOneLine)
{
    const MarkedPages pages = MarkedTextPages({u"ÕA"_s, u"B"_s}, {0, 9, {}, {}});
    EXPECT_TRUE(pages.ops.at(0).bold);
    EXPECT_FALSE(pages.ops.at(1).bold);
}

// A page length of 0 turns paging off, so the two header lines given here do not appear either.
TEST(MarkedTextPages, WithoutPagingNothingIsAdded)
{
    QStringList lines;
    for (int i = 0; i < 300; ++i)
        lines << u"S%1"_s.arg(i);
    EXPECT_EQ(Texts(MarkedTextPages(lines, {0, 9, u"H1"_s, u"H2"_s}).ops), lines);
}

TEST(MarkedTextPages, BreaksRepeatTheHeadersAndShortenLaterPages)
{
    QStringList lines;
    for (int i = 0; i < 23; ++i)
        lines << u"S%1"_s.arg(i);
    const QStringList texts = Texts(MarkedTextPages(lines, {20, 9, u"H1"_s, u"H2"_s}).ops);
    QStringList expected = lines.mid(0, 20);
    expected << QString() << u" ___________"_s << u" Sayfa : 1"_s << u"\f"_s << Blanks(3) << u"H1"_s << u"H2"_s;
    // 23 modulo 17 gives the 6, although three lines of the text are left to print here. 17 less 6
    // and the two footer lines makes the 9 empty ones.
    expected << lines.mid(20);
    // L is 17 after the first break: 6 lines on the last page, padded to 15.
    expected << Blanks(9) << u" ___________"_s << u" Sayfa : 2"_s;
    EXPECT_EQ(texts, expected);
}

// As in the last-line case of CiktiPages, the three empty lines go together with the headers, so
// the text resumes right after the form feed.
TEST(MarkedTextPages, WithoutHeaderLinesABreakRepeatsNothing)
{
    QStringList lines;
    for (int i = 0; i < 12; ++i)
        lines << u"S%1"_s.arg(i);
    const QStringList texts = Texts(MarkedTextPages(lines, {10, 9, {}, {}}).ops);
    const qsizetype feed = IndexOf(texts, u"\f"_s);
    ASSERT_GE(feed, 0);
    EXPECT_EQ(texts.at(feed + 1), u"S10"_s);
}

TEST(MarkedTextPages, ShortReportIsPaddedToItsFooter)
{
    const QStringList lines{u"A"_s, u"B"_s, u"C"_s, u"D"_s, u"E"_s};
    const QStringList texts = Texts(MarkedTextPages(lines, {75, 9, {}, {}}).ops);
    const QStringList footer{u" ___________"_s, u" Sayfa : 1"_s};
    EXPECT_EQ(texts, lines + Blanks(68) + footer);
}

// Eleven lines at ten to a page produce a footer before the break and another at the end. Empty
// lines and footers must carry size 11 as well, not the 9 passed in.
TEST(MarkedTextPages, FooterKeepsTheSizeInForce)
{
    QStringList lines{u"@011A"_s};
    for (int i = 0; i < 10; ++i)
        lines << u"S%1"_s.arg(i);
    const MarkedPages pages = MarkedTextPages(lines, {10, 9, {}, {}});
    for (const PageOp& op : pages.ops) {
        if (op.kind == PageOp::Line) {
            EXPECT_EQ(op.size, 11) << op.text.toStdString();
        }
    }
}

struct OrientationCase
{
    const char* name;
    int width;
    int lineCount;
    int widestAt;
    bool portrait;
    int fontSize;
    OrientationAsk asked;
};

class ChooseOrientationTest : public ::testing::TestWithParam<OrientationCase>
{
};

TEST_P(ChooseOrientationTest, AsksByTheWidestOfTheFirstSixteenLines)
{
    const OrientationCase& c = GetParam();
    QStringList lines;
    // The other lines are 10 wide, below every limit in play, so the line placed at `widestAt`
    // settles the answer. With no lines at all the guard below skips that write.
    for (int i = 0; i < c.lineCount; ++i)
        lines << QString(10, u'x');
    if (c.widestAt < c.lineCount)
        lines[c.widestAt] = QString(c.width, u'x');
    EXPECT_EQ(ChooseOrientation(lines, c.portrait, 105, c.fontSize), c.asked);
}

// The limit is 105 characters, and a width of exactly 105 asks for nothing either way. Index 15 is
// the sixteenth line and still counts, index 16 does not. Turning back to portrait is asked for at
// size 9 but not at size 10, and an empty text counts as narrow.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChooseOrientationTest,
    ::testing::Values(OrientationCase{"WidePortrait", 106, 20, 3, true, 9, OrientationAsk::Landscape},
                      OrientationCase{"AtTheLimitPortrait", 105, 20, 3, true, 9, OrientationAsk::None},
                      OrientationCase{"WideBeyondSixteen", 140, 20, 16, true, 9, OrientationAsk::None},
                      OrientationCase{"WideOnSixteenth", 140, 20, 15, true, 9, OrientationAsk::Landscape},
                      OrientationCase{"NarrowLandscape", 80, 20, 0, false, 9, OrientationAsk::Portrait},
                      OrientationCase{"NarrowLandscapeLargeFont", 80, 20, 0, false, 10, OrientationAsk::None},
                      OrientationCase{"AtTheLimitLandscape", 105, 20, 0, false, 9, OrientationAsk::None},
                      OrientationCase{"WideLandscape", 130, 3, 2, false, 9, OrientationAsk::None},
                      OrientationCase{"NarrowPortrait", 80, 3, 1, true, 9, OrientationAsk::None},
                      OrientationCase{"NoLines", 0, 0, 0, false, 9, OrientationAsk::Portrait}),
    [](const auto& info) { return std::string(info.param.name); });

struct EstimateCase
{
    const char* name;
    int lines;
    int dosLines;
    int pages;
};

class PageEstimateTest : public ::testing::TestWithParam<EstimateCase>
{
};

// A page size of two lines or fewer would divide by zero or less: the default 55 is used.
TEST_P(PageEstimateTest, DividesByThePrintableLines)
{
    const EstimateCase& c = GetParam();
    EXPECT_EQ(PageEstimate(c.lines, c.dosLines), c.pages);
}

// Two lines come off the page length before dividing: 212 / (55 - 2) = 4 and 7 / (3 - 2) = 7.
// Lengths of 2, 0 and -10 fall back to 55 and so also give 4.
INSTANTIATE_TEST_SUITE_P(Cases, PageEstimateTest,
                         ::testing::Values(EstimateCase{"Default", 212, 55, 4}, EstimateCase{"Three", 7, 3, 7},
                                           EstimateCase{"Two", 212, 2, 4}, EstimateCase{"Zero", 212, 0, 4},
                                           EstimateCase{"Negative", 212, -10, 4},
                                           EstimateCase{"NoLines", 0, 55, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

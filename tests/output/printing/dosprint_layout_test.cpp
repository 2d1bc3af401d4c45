/*
 * Checks the two steps of printing a list or a bill as plain text: laying lines out into pages,
 * and turning the laid-out lines into bytes for the printer. DosPageLines and DosBillPageLines
 * append page ends to lines, insert header lines after them and report replaced settings as notes.
 * DosJobs then encodes the lines in a code page and, when asked, splits a bill into one job per
 * sheet. A table of cases covers the layout, and separate tests compare exact bytes. The job tests
 * feed real bill layouts to DosJobs, so they depend on the layout rules as well.
 */
#include "dosprint.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <set>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

const QString kFormFeed = u"\f"_s;
// A form feed followed by the four-byte cut command. When a bill is split into jobs, the form feed
// ends one job and the cut command opens the next.
const QString kBillPageEnd = u"\f\x1b\x63\x30\x04"_s;
const QString kHeader1 = u"Ürün                 Miktar   Tutar"_s;
const QString kHeader2 = u"-------------------- ------ -------"_s;

// `count` lines; with `ruleAt`, the header lines sit at ruleAt − 1 and ruleAt.
QStringList Lines(int count, std::optional<int> ruleAt = std::nullopt)
{
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines.append(u"Satır %1"_s.arg(i));
    // The index is not range-checked: it must be at least 1 and below count. The two header lines
    // replace ordinary lines, so the count stays the same.
    if (ruleAt) {
        lines[*ruleAt - 1] = kHeader1;
        lines[*ruleAt] = kHeader2;
    }
    return lines;
}

// Starts from the defaults and lets the caller change what a case is about, so the rest follows
// the defaults.
DosPrintSettings With(std::function<void(DosPrintSettings&)> change)
{
    DosPrintSettings settings;
    change(settings);
    return settings;
}

// Filled by position in the table below, so the order of the fields matters; a new one belongs at
// the end with a default value, as notes has.
struct LayoutCase
{
    // Becomes part of the test's name, so it must be unique and made of letters, digits and
    // underscores.
    const char* name;
    bool bill;
    DosPrintSettings settings;
    QStringList lines;
    // Left empty, the header lines are expected to be found among the lines themselves.
    QString header1;
    QString header2;
    // Indices of the laid-out lines that end a page.
    std::set<qsizetype> pageEnds;
    // Counts the input lines, two header lines for each page end that has them, and one line for
    // the final form feed. For 120 lines with two page ends that is 120 + 4 + 1 = 125.
    qsizetype size;
    // Whether the header lines follow each page end.
    bool headers;
    // One note is expected when an unusable setting is replaced by its default. Zero lines per
    // page is a valid choice meaning no breaks and gives no note, whereas zero lines on a bill's
    // first page is replaced.
    int notes = 0;
};

class DosLayout : public ::testing::TestWithParam<LayoutCase>
{
};

// Walks all laid-out lines and not just the listed page ends, so a form feed in a wrong place
// fails as well as a missing one.
TEST_P(DosLayout, PageEndsAndHeaderLinesFallWhereTheRulesPutThem)
{
    const LayoutCase& c = GetParam();
    const DosPages pages = c.bill ? DosBillPageLines(c.lines, c.header1, c.header2, c.settings)
                                  : DosPageLines(c.lines, c.header1, c.header2, c.settings);
    const QStringList& out = pages.lines;
    // Fatal, because the loop below indexes the lines on the strength of this size.
    ASSERT_EQ(out.size(), c.size) << out.join(u"|"_s).toStdString();
    EXPECT_EQ(pages.notes.size(), c.notes) << pages.notes.join(u" | "_s).toStdString();
    const QString pageEnd = c.bill ? kBillPageEnd : kFormFeed;
    // Leaves out the closing form feed, which has a line of its own and would otherwise look like
    // an unexpected page end.
    const qsizetype body = c.settings.formFeedAtEnd ? out.size() - 1 : out.size();
    for (qsizetype i = 0; i < body; ++i) {
        SCOPED_TRACE(i);
        if (c.pageEnds.count(i)) {
            // The page end is attached to the last text line of the page rather than standing on
            // its own line.
            EXPECT_TRUE(out[i].endsWith(pageEnd)) << out[i].toStdString();
            if (c.headers) {
                // Not range-checked: a case that expects headers must leave at least two lines
                // after its last page end.
                EXPECT_EQ(out[i + 1], c.header1.isEmpty() ? kHeader1 : c.header1);
                EXPECT_EQ(out[i + 2], c.header2.isEmpty() ? kHeader2 : c.header2);
            }
        } else {
            EXPECT_FALSE(out[i].contains(u'\f')) << out[i].toStdString();
        }
    }
    // The condensed character, code 15, is appended to the first line, so it adds nothing to the
    // line count.
    EXPECT_EQ(out[0].endsWith(QChar(15)), c.settings.condensed);
    if (c.settings.formFeedAtEnd) {
        EXPECT_EQ(out.last(), kFormFeed);
    }
}

const DosPrintSettings kDefaults;

// Indices refer to the output, inserted headers included. In lists, page ends fall at multiples of
// the page length less one: 54 and 108 for 55 lines, 9 and 18 for 10. In bills, the first falls at
// F, and later ones where the index plus 15 is a multiple of F − 15. With F = 40 that gives 60, 85
// and 110, so the second page, 41 to 60, is shorter than those after it. With F = 30 it gives 45
// and 60.
INSTANTIATE_TEST_SUITE_P(
    Cases, DosLayout,
    ::testing::Values(
        // 55 lines a page: lines 0-54, then the two header lines and 52 more.
        LayoutCase{
            "Lines55With120FoundHeaders", false, kDefaults, Lines(120, 4), {}, {}, {54, 108}, 125, true},
        LayoutCase{"LastLineNeverEndsAPage", false, kDefaults, Lines(55), kHeader1, kHeader2, {}, 56, true},
        LayoutCase{"NoFinalFormFeed",
                   false,
                   With([](auto& s) { s.formFeedAtEnd = false; }),
                   Lines(55),
                   {},
                   {},
                   {},
                   55,
                   false},
        LayoutCase{"NoCondensedCharacter",
                   false,
                   With([](auto& s) { s.condensed = false; }),
                   Lines(10),
                   {},
                   {},
                   {},
                   11,
                   false},
        LayoutCase{"ZeroMeansNoPageBreaks",
                   false,
                   With([](auto& s) { s.linesPerPage = 0; }),
                   Lines(120, 4),
                   {},
                   {},
                   {},
                   121,
                   false},
        LayoutCase{"ZeroMeansNoPageBreaksForBills",
                   true,
                   With([](auto& s) { s.linesPerPage = 0; }),
                   Lines(45, 4),
                   {},
                   {},
                   {},
                   46,
                   false},
        // No header lines anywhere: page ends only, nothing inserted.
        LayoutCase{"WithoutHeaderLines",
                   false,
                   With([](auto& s) { s.linesPerPage = 10; }),
                   Lines(30),
                   {},
                   {},
                   {9, 18, 27},
                   31,
                   false},
        // A rule line among the first three lines is not a header line.
        LayoutCase{"RuleLineTooEarly",
                   false,
                   With([](auto& s) { s.linesPerPage = 10; }),
                   Lines(20, 2),
                   {},
                   {},
                   {9, 18},
                   21,
                   false},
        LayoutCase{"GivenHeadersWin",
                   false,
                   With([](auto& s) { s.linesPerPage = 10; }),
                   Lines(20, 4),
                   u"Başlık"_s,
                   u"== =="_s,
                   {9, 18},
                   25,
                   true},
        // Division by zero and endless header pages: the default is used instead.
        LayoutCase{"OneLinePerPageFallsBack",
                   false,
                   With([](auto& s) { s.linesPerPage = 1; }),
                   Lines(60, 4),
                   {},
                   {},
                   {54},
                   63,
                   true,
                   1},
        LayoutCase{"ThreeLinesPerPageFallsBack",
                   false,
                   With([](auto& s) { s.linesPerPage = 3; }),
                   Lines(60, 4),
                   {},
                   {},
                   {54},
                   63,
                   true,
                   1},
        LayoutCase{"NegativeLinesPerPageFallsBack",
                   false,
                   With([](auto& s) { s.linesPerPage = -1; }),
                   Lines(60, 4),
                   {},
                   {},
                   {54},
                   63,
                   true,
                   1},
        // Bills: F lines on the first page, F − 15 on the later ones (index counts inserted lines).
        LayoutCase{"Bill45LinesF40", true, kDefaults, Lines(45, 4), {}, {}, {40}, 48, true},
        LayoutCase{"Bill120LinesF40", true, kDefaults, Lines(120, 4), {}, {}, {40, 60, 85, 110}, 129, true},
        LayoutCase{"BillFirstPage15FallsBack",
                   true,
                   With([](auto& s) { s.firstPageLines = 15; }),
                   Lines(45, 4),
                   {},
                   {},
                   {40},
                   48,
                   true,
                   1},
        LayoutCase{"BillFirstPage0FallsBack",
                   true,
                   With([](auto& s) { s.firstPageLines = 0; }),
                   Lines(45, 4),
                   {},
                   {},
                   {40},
                   48,
                   true,
                   1},
        LayoutCase{"BillFirstPage30",
                   true,
                   With([](auto& s) { s.firstPageLines = 30; }),
                   Lines(60, 4),
                   {},
                   {},
                   {30, 45, 60},
                   67,
                   true},
        LayoutCase{"BillLinesPerPageOneFallsBack",
                   true,
                   With([](auto& s) { s.linesPerPage = 1; }),
                   Lines(45, 4),
                   {},
                   {},
                   {40},
                   48,
                   true,
                   1}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

// The closing form feed is on in these settings, yet no line is added, so an empty list does not
// push out a blank page.
TEST(DosLayoutEmpty, AnEmptyListLaysOutNothing)
{
    EXPECT_TRUE(DosPageLines({}, {}, {}, kDefaults).lines.isEmpty());
    EXPECT_TRUE(DosBillPageLines({}, {}, {}, kDefaults).lines.isEmpty());
}

// ---------------------------------------------------------------------------------------
// Bytes and jobs.

QByteArray Crlf(int count)
{
    return QByteArray("\r\n").repeated(count);
}

TEST(DosJobs, TurkishLettersGoOutInTheCodePage)
{
    const auto jobs = DosJobs({u"ÇçĞğİıÖöŞşÜü"_s, u"Çay 2"_s}, u"CP857"_s, false);
    ASSERT_TRUE(jobs.has_value());
    ASSERT_EQ(jobs->size(), 1u);
    // The literal is split after \x80 because a hex escape takes in all hex digits that follow,
    // and the a of "ay" is one.
    EXPECT_EQ(jobs->front(), QByteArray("\x80\x87\xA6\xA7\x98\x8D\x99\x94\x9E\x9F\x9A\x81\r\n"
                                        "\x80"
                                        "ay 2\r\n"));
}

TEST(DosJobs, TheCodePageIsThePrinters)
{
    const auto jobs = DosJobs({u"Şiş"_s}, u"windows-1254"_s, false);
    ASSERT_TRUE(jobs.has_value());
    EXPECT_EQ(jobs->front(), QByteArray("\xDEi\xFE\r\n"));
}

TEST(DosJobs, ControlCharactersPassUnchanged)
{
    // Even a line holding nothing but a form feed gets the usual line end.
    const auto jobs = DosJobs({u"A"_s + QChar(15), kBillPageEnd, kFormFeed}, u"CP857"_s, false);
    ASSERT_TRUE(jobs.has_value());
    EXPECT_EQ(jobs->front(), QByteArray("A\x0f\r\n\f\x1b\x63\x30\x04\r\n\f\r\n"));
}

TEST(DosJobs, ALetterThePrinterLacksBecomesAQuestionMark)
{
    // The replacement is one for one and the rest of the line is kept, so a single foreign letter
    // does not stop the print.
    const auto jobs = DosJobs({u"Çay 日"_s}, u"CP857"_s, false);
    ASSERT_TRUE(jobs.has_value());
    EXPECT_EQ(jobs->front(), QByteArray("\x80"
                                        "ay ?\r\n"));
}

// The caller gets no value instead of text in some other encoding, and so has to check before
// using the jobs.
TEST(DosJobs, AnUnknownCodePageGivesNoJob)
{
    EXPECT_FALSE(DosJobs({u"Çay"_s}, u"CP-yok"_s, false).has_value());
    EXPECT_FALSE(DosJobs({u"Çay"_s}, QString(), false).has_value());
}

// The expected bytes of some lines as a single unsplit job. It reads the result without checking
// it, so it relies on CP857 being known.
QByteArray Joined(const QStringList& lines)
{
    return DosJobs(lines, u"CP857"_s, false)->front();
}

TEST(DosJobs, TwoSheetBillIsTwoJobsTheSecondAfterTheCutCommand)
{
    const DosPages pages = DosBillPageLines(Lines(45), kHeader1, kHeader2, kDefaults);
    const auto jobs = DosJobs(pages.lines, u"CP857"_s, true);
    ASSERT_TRUE(jobs.has_value());
    ASSERT_EQ(jobs->size(), 2u);
    // Lines 0-40, the last one ending in the form feed.
    EXPECT_EQ((*jobs)[0], Joined(pages.lines.mid(0, 41)).chopped(2 + 4));
    // The cut command, 11 empty lines, the header lines, the rest and the final form feed.
    const QByteArray second = QByteArray("\x1b\x63\x30\x04\r\n") + Crlf(11) + Joined(pages.lines.mid(41));
    // Drops the line end after the closing form feed, so the sheet ends exactly at the form feed.
    EXPECT_EQ((*jobs)[1], second.chopped(2));
    // Spells out the start of the second job independently of the layout: the repeated headers
    // come right after the empty lines.
    EXPECT_TRUE(
        (*jobs)[1].startsWith(QByteArray("\x1b\x63\x30\x04\r\n") + Crlf(11) + Joined({kHeader1, kHeader2})));
}

// With no closing form feed the remainder after the last page end must still become a job, and its
// last line keeps its line end.
TEST(DosJobs, TextAfterTheLastFormFeedIsPrintedToo)
{
    DosPrintSettings settings;
    settings.formFeedAtEnd = false;
    const DosPages pages = DosBillPageLines(Lines(45), kHeader1, kHeader2, settings);
    const auto jobs = DosJobs(pages.lines, u"CP857"_s, true);
    ASSERT_TRUE(jobs.has_value());
    ASSERT_EQ(jobs->size(), 2u);
    EXPECT_TRUE((*jobs)[1].endsWith(QByteArray("Sat\x8Dr 44\r\n")));
}

// Twenty lines stay below the first page's 40, so the closing form feed is the only one. Splitting
// there must not produce an empty second job.
TEST(DosJobs, ABillOfOnePageIsOneJob)
{
    const DosPages pages = DosBillPageLines(Lines(20), {}, {}, kDefaults);
    const auto jobs = DosJobs(pages.lines, u"CP857"_s, true);
    ASSERT_TRUE(jobs.has_value());
    ASSERT_EQ(jobs->size(), 1u);
    EXPECT_EQ(jobs->front(), Joined(pages.lines).chopped(2));
}

} // namespace

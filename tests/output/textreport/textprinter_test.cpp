/*
 * Checks the printers that take page operations: one that appends them as text to a file and one
 * that draws them through QPrinter. The file printer's output is compared as text, while the
 * QPrinter one writes a PDF whose pages are counted. Callers reach a printer through
 * CurrentTextPrinter, a program-wide setting, so a test that installs its own must put the default
 * back before that printer is destroyed. The last tests run PrintMarkedText through this setting
 * and collect its messages in scripted dialogs.
 */
#include "columnfont.h"
#include "dialogs.h"
#include "qtprinters.h"
#include "scripteddialogs.h"
#include "textprinter.h"

#include <QFile>
#include <QFontMetrics>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QString ReadAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// Pages of a PDF written by Qt: one "/Type /Page" object each.
int PdfPageCount(const QString& path)
{
    // A file that cannot be opened gives -1, which keeps "nothing was written" apart from a PDF
    // without pages.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QString text = QString::fromLatin1(file.readAll());
    // The lookahead rejects a letter after "Page", so the "/Type /Pages" node that groups the
    // pages is not counted.
    static const QRegularExpression page(u"/Type\\s*/Page(?![a-zA-Z])"_s);
    int count = 0;
    for (auto it = page.globalMatch(text); it.hasNext(); it.next())
        ++count;
    return count;
}

std::vector<PageOp> Lines(int count, int size = 9)
{
    std::vector<PageOp> ops;
    for (int i = 0; i < count; ++i)
        ops.push_back(PageOp::Text(u"SATIR %1"_s.arg(i), false, size));
    return ops;
}

TEST(PageOpsText, WritesFeedsBoldAndSizeChanges)
{
    const std::vector<PageOp> ops{PageOp::Text(u"BASLIK"_s, true, 9),  PageOp::Text(QString(), true, 9),
                                  PageOp::Text(u"GOVDE"_s, false, 9),  PageOp::Feed(),
                                  PageOp::Text(u"BUYUK"_s, false, 12), PageOp::Text(u"YINE"_s, false, 12),
                                  PageOp::Text(u"KÜÇÜK"_s, true, 9)};
    // A size is written only where it changes, ahead of the bold stars, and the first line's 9
    // counts as no change. An empty bold line gets no stars, and a form feed takes a line to
    // itself.
    EXPECT_EQ(PageOpsText(ops), u"**BASLIK**\n\nGOVDE\n\f\n[12]BUYUK\nYINE\n[9]**KÜÇÜK**\n"_s);
}

TEST(PageOpsText, NothingForNoOperations)
{
    EXPECT_EQ(PageOpsText({}), QString());
}

class FileTextPrinterTest : public ::testing::Test
{
protected:
    QTemporaryDir mDir;
    QString Path() const { return mDir.filePath(u"yazici.txt"_s); }
};

TEST_F(FileTextPrinterTest, AppendsEveryJob)
{
    FileTextPrinter printer(Path());
    ASSERT_TRUE(printer.Print({PageOp::Text(u"BİR"_s, false, 9)}, u"Rapor"_s, u"Courier New"_s).ok);
    ASSERT_TRUE(printer.PrintDocument(u"İKİ\nÜÇ"_s, u"Ekrandan Yazıcıya"_s).ok);
    EXPECT_EQ(ReadAll(Path()), u"BİR\nİKİ\nÜÇ\n"_s);
    EXPECT_EQ(printer.LastTitle(), u"Ekrandan Yazıcıya"_s);
}

// The folder "yok" does not exist, and opening a file for writing does not create folders, so the
// job has to fail and name the path.
TEST_F(FileTextPrinterTest, UnwritableFileFails)
{
    FileTextPrinter printer(mDir.filePath(u"yok/yazici.txt"_s));
    const PrintResult result = printer.Print(Lines(1), u"Rapor"_s, u"Courier New"_s);
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.error.contains(u"yok/yazici.txt"_s)) << result.error.toStdString();
}

TEST_F(FileTextPrinterTest, OffersAPrinterForTheSetup)
{
    FileTextPrinter printer(Path());
    ASSERT_NE(printer.Printer(), nullptr);
    printer.Printer()->setPageOrientation(QPageLayout::Landscape);
    EXPECT_EQ(printer.Printer()->pageLayout().orientation(), QPageLayout::Landscape);
}

// The printer setting outlives the test, so it is cleared at the start to be independent of
// earlier tests. It is cleared again while `file` still exists, because the setting would
// otherwise point to a destroyed object.
TEST(TextPrinterSeam, DefaultRefusesAndSetRestores)
{
    SetTextPrinter(nullptr);
    EXPECT_EQ(CurrentTextPrinter().Printer(), nullptr);
    const PrintResult result = CurrentTextPrinter().Print(Lines(1), u"Rapor"_s, u"Courier New"_s);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, QString::fromUtf16(kNoTextPrinter));
    EXPECT_FALSE(CurrentTextPrinter().PrintDocument(u"x"_s, u"X RAPORU"_s).ok);

    QTemporaryDir dir;
    FileTextPrinter file(dir.filePath(u"p.txt"_s));
    SetTextPrinter(&file);
    EXPECT_EQ(&CurrentTextPrinter(), &file);
    SetTextPrinter(nullptr);
    EXPECT_NE(&CurrentTextPrinter(), &file);
}

// The font asked for may not be installed on the machine. What counts is that columns line up in
// whatever family is chosen, and that a size of 0 becomes 9.
TEST(TextPrintFont, UnknownNamesFallBackToAMonospaceFamily)
{
    const QFont font = TextPrintFont(u"Courier New"_s, 11, true);
    EXPECT_EQ(font.pointSize(), 11);
    EXPECT_TRUE(font.fixedPitch());
    EXPECT_TRUE(ColumnsLineUp(font));
    EXPECT_EQ(TextPrintFont(u"Courier New"_s, 0, true).pointSize(), 9);
}

class QPrinterTextPrinterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mPdf = mDir.filePath(u"rapor.pdf"_s);
        QPrinter& printer = *mPrinter.Printer();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(mPdf);
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setPageOrientation(QPageLayout::Portrait);
    }

    // Lines of `size` points that fit on one page, measured on the same printer.
    int LinesPerPage(int size)
    {
        QPrinter& printer = *mPrinter.Printer();
        QPainter painter(&printer);
        painter.setFont(TextPrintFont(u"Courier New"_s, size, true));
        const int perPage = painter.viewport().height() / painter.fontMetrics().lineSpacing();
        painter.end();
        QFile::remove(mPdf);
        return perPage;
    }

    QTemporaryDir mDir;
    QString mPdf;
    QPrinterTextPrinter mPrinter;
};

// The second form feed has nothing after it, so it must not open a third page.
TEST_F(QPrinterTextPrinterTest, FormFeedsStartPagesButATrailingOneAddsNone)
{
    std::vector<PageOp> ops = Lines(5);
    ops.push_back(PageOp::Feed());
    ops.push_back(PageOp::Text(u"İKİNCİ SAYFA"_s, true, 9));
    ops.push_back(PageOp::Feed());
    ASSERT_TRUE(mPrinter.Print(ops, u"X RAPORU"_s, u"Courier New"_s).ok);
    EXPECT_EQ(PdfPageCount(mPdf), 2);
}

// A page is owed for each form feed once more text follows: the two lines, an empty page, then
// "SON".
TEST_F(QPrinterTextPrinterTest, TwoFeedsInARowLeaveAnEmptyPage)
{
    std::vector<PageOp> ops = Lines(2);
    ops.push_back(PageOp::Feed());
    ops.push_back(PageOp::Feed());
    ops.push_back(PageOp::Text(u"SON"_s, false, 9));
    ASSERT_TRUE(mPrinter.Print(ops, u"X RAPORU"_s, u"Courier New"_s).ok);
    EXPECT_EQ(PdfPageCount(mPdf), 3);
}

// Each print replaces the same PDF, so the counts do not add up. The edge is the line after a full
// page: `perPage` lines stay on one page, one more needs a second, and three full pages do not
// spill into a fourth.
TEST_F(QPrinterTextPrinterTest, AFullPageContinuesOnTheNextAsATextDeviceDoes)
{
    const int perPage = LinesPerPage(9);
    ASSERT_GT(perPage, 10);
    ASSERT_TRUE(mPrinter.Print(Lines(perPage), u"Rapor"_s, u"Courier New"_s).ok);
    EXPECT_EQ(PdfPageCount(mPdf), 1);
    ASSERT_TRUE(mPrinter.Print(Lines(perPage + 1), u"Rapor"_s, u"Courier New"_s).ok);
    EXPECT_EQ(PdfPageCount(mPdf), 2);
    ASSERT_TRUE(mPrinter.Print(Lines(3 * perPage), u"Rapor"_s, u"Courier New"_s).ok);
    EXPECT_EQ(PdfPageCount(mPdf), 3);
}

TEST_F(QPrinterTextPrinterTest, LargerTypeFillsPagesSooner)
{
    const int small = LinesPerPage(9);
    const int large = LinesPerPage(18);
    ASSERT_LT(large, small);
    ASSERT_TRUE(mPrinter.Print(Lines(small, 18), u"Rapor"_s, u"Courier New"_s).ok);
    // This is the division rounded up. If 60 small lines or 29 large ones fit, 60 large lines need
    // (60 + 28) / 29 = 3 pages.
    EXPECT_EQ(PdfPageCount(mPdf), (small + large - 1) / large);
}

TEST_F(QPrinterTextPrinterTest, DocumentPrintsItself)
{
    QStringList lines;
    for (int i = 0; i < 20; ++i)
        lines << u"SATIR %1"_s.arg(i);
    ASSERT_TRUE(mPrinter.PrintDocument(lines.join(u'\n'), u"Ekrandan Yazıcıya"_s).ok);
    EXPECT_EQ(PdfPageCount(mPdf), 1);
}

TEST_F(QPrinterTextPrinterTest, NoDestinationFailsWithoutPrinting)
{
    mPrinter.Printer()->setOutputFileName(QString());
    // Clearing the file name may switch QPrinter away from PDF output, so the format is set again
    // after it. The result is a PDF job with nowhere to go.
    mPrinter.Printer()->setOutputFormat(QPrinter::PdfFormat);
    const PrintResult result = mPrinter.Print(Lines(3), u"Rapor"_s, u"Courier New"_s);
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.error.isEmpty());
    EXPECT_FALSE(mPrinter.PrintDocument(u"x"_s, u"X"_s).ok);
}

// The member order matters: the folder must exist before the printer takes its path from it, and
// the dialogs before the scope that refers to them. TearDown restores the default printer before
// the members are destroyed.
class PrintMarkedTextTest : public ::testing::Test
{
protected:
    void SetUp() override { SetTextPrinter(&mPrinter); }
    void TearDown() override { SetTextPrinter(nullptr); }

    QTemporaryDir mDir;
    FileTextPrinter mPrinter{mDir.filePath(u"x.txt"_s)};
    ScriptedDialogs mDialogs;
    DialogsScope mScope{mDialogs};
};

TEST_F(PrintMarkedTextTest, BadSizeMarkersAreShownOncePerPrint)
{
    const PrintResult result = PrintMarkedText({u"@0xxA"_s, u"B @ C"_s, u"@1"_s, u"ÕTOPLAM"_s}, {0, 9, {}, {}},
                                               u"X RAPORU"_s);
    ASSERT_TRUE(result.ok);
    // Two of the lines, "@0xxA" and "@1", have a bad marker, yet one message is expected. Both are
    // still printed as they stand, and the job succeeds.
    EXPECT_EQ(mDialogs.Texts(), QStringList{QString::fromUtf16(kBadFontSizeMarker)});
    EXPECT_EQ(ReadAll(mPrinter.Path()), u"@0xxA\nB @ C\n@1\n**TOPLAM**\n"_s);
    EXPECT_EQ(mPrinter.LastTitle(), u"X RAPORU"_s);
}

TEST_F(PrintMarkedTextTest, GoodMarkersShowNothing)
{
    ASSERT_TRUE(PrintMarkedText({u"A"_s, u"@012B"_s}, {0, 9, {}, {}}, u"X RAPORU"_s).ok);
    EXPECT_TRUE(mDialogs.Texts().isEmpty());
    EXPECT_EQ(ReadAll(mPrinter.Path()), u"A\n[12]    B\n"_s);
}

} // namespace

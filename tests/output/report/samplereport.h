/*
 * Gives tests one fixed two-page report and the means to judge what a renderer made of it. Bill
 * assembles the prepared items with Text, Line and RedPicture; the rendered outcome can then be
 * compared as text lines through MatchesGolden, or read back from a PDF through PdfText and
 * PdfPageCount, which both run an external tool by way of Poppler. The functions share no state,
 * but golden texts depend on the coordinates and strings in Bill, so a change there changes the
 * expected files too. The PDF readers give an empty text or -1 when their tool is absent, so
 * HavePoppler is the check to make first.
 */
#pragma once

#include "golden.h"
#include "preparedreport.h"
#include "testpaths.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

// A small prepared bill of two pages, built by hand the way the engine lays one out: a
// centred title, texts aligned left and right, a rule across the page, a framed total, a
// picture and a wrapped note. The page is 50 × 20 character cells.
namespace sample {

// At 50 × 20 cells a cell is 9.6 wide and 16 high (480 / 50 and 320 / 20). The items below keep to
// that grid: x = 336 is column 35, a width of 144 is 15 cells, and y = 32 is row 2.
inline constexpr double kPageWidth = 480;
inline constexpr double kPageHeight = 320;

inline report::PreparedItem Text(const QString& name, const QRectF& rect, const QString& text,
                                 report::HAlign hAlign = report::HAlign::Left)
{
    report::PreparedItem item;
    item.kind = report::PreparedItem::Kind::Text;
    item.name = name;
    item.rect = rect;
    item.text = text;
    item.hAlign = hAlign;
    return item;
}

inline report::PreparedItem Line(const QString& name, const QPointF& from, const QPointF& to)
{
    report::PreparedItem item;
    item.kind = report::PreparedItem::Kind::Line;
    item.name = name;
    // The rectangle is spanned by the two end points, so a horizontal rule has height 0: (0, 56)
    // to (480, 56) gives a width of 480. Code that skips empty rectangles would lose it.
    item.rect = QRectF(from, to);
    return item;
}

// A 40 × 20 red picture.
inline QImage RedPicture()
{
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(QColor(255, 0, 0));
    return image;
}

inline report::PreparedReport Bill()
{
    using report::HAlign;
    report::PreparedReport bill;
    bill.name = QStringLiteral("ADISYON.FR3");

    report::PreparedPage first;
    first.size = QSizeF(kPageWidth, kPageHeight);
    // The first page alone sets margins; the second keeps the defaults of PreparedPage, so both
    // situations occur in one report.
    first.marginLeft = first.marginTop = first.marginRight = first.marginBottom = 5;
    report::PreparedItem title = Text(QStringLiteral("Baslik"), QRectF(0, 0, 480, 16), QStringLiteral("ADİSYON"),
                                      HAlign::Center);
    title.font.bold = true;
    first.items.push_back(title);
    first.items.push_back(Text(QStringLiteral("Masa"), QRectF(0, 32, 192, 16), QStringLiteral("Masa: 12")));
    // 288 + 192 = 480, so the right-aligned text ends exactly at the page's edge.
    first.items.push_back(Text(QStringLiteral("Garson"), QRectF(288, 32, 192, 16), QStringLiteral("Garson: Ayşe"),
                               HAlign::Right));
    // y = 56 lies in the middle of row 3 (48 to 64), between the header texts and the first
    // product row.
    first.items.push_back(Line(QStringLiteral("Cizgi"), QPointF(0, 56), QPointF(480, 56)));
    // The names hold letters outside ASCII as well as <, > and &, so an output format with markup
    // has to encode and escape them.
    const QString names[] = {QStringLiteral("Çay"), QStringLiteral("Türk Kahvesi"),
                             QStringLiteral("Su <büyük> & soğuk")};
    const QString amounts[] = {QStringLiteral("12,50"), QStringLiteral("45,00"), QStringLiteral("5,00")};
    for (int i = 0; i < 3; ++i) {
        // The rows lie at 64, 80 and 96, one cell apart. The amounts 12,50, 45,00 and 5,00 add up
        // to the 62,50 shown in the total.
        const double y = 64 + 16 * i;
        first.items.push_back(Text(QStringLiteral("Urun%1").arg(i + 1), QRectF(0, y, 240, 16), names[i]));
        first.items.push_back(
            Text(QStringLiteral("Tutar%1").arg(i + 1), QRectF(336, y, 144, 16), amounts[i], HAlign::Right));
    }
    report::PreparedItem total =
        Text(QStringLiteral("Toplam"), QRectF(240, 128, 240, 32), QStringLiteral("Toplam: 62,50"), HAlign::Right);
    // The total's box is two rows high (128 to 160); with bottom alignment its single line belongs
    // in the lower one.
    total.vAlign = report::VAlign::Bottom;
    total.frame = report::FrameAll;
    total.frameWidth = 2;
    first.items.push_back(total);
    report::PreparedItem logo;
    logo.kind = report::PreparedItem::Kind::Picture;
    logo.name = QStringLiteral("Logo");
    // The box is square while the picture is 40 × 20, so stretching it and keeping its proportions
    // give different results.
    logo.rect = QRectF(0, 160, 80, 80);
    logo.picture = RedPicture();
    first.items.push_back(logo);
    // The note has 27 characters and its box is 10 cells wide and 2 rows high, so it is too long
    // for one line and for both rows together.
    first.items.push_back(Text(QStringLiteral("Not"), QRectF(0, 256, 96, 32),
                               QStringLiteral("Afiyet olsun, yine bekleriz")));
    bill.pages.push_back(first);

    report::PreparedPage second;
    second.size = QSizeF(kPageWidth, kPageHeight);
    second.items.push_back(
        Text(QStringLiteral("Sayfa"), QRectF(0, 0, 480, 16), QStringLiteral("Sayfa 2"), HAlign::Center));
    second.items.push_back(Text(QStringLiteral("Aciklama"), QRectF(0, 32, 240, 16), QStringLiteral("İkinci sayfa")));
    second.items.push_back(
        Text(QStringLiteral("Genel"), QRectF(336, 32, 144, 16), QStringLiteral("1.234,56"), HAlign::Right));
    bill.pages.push_back(second);
    return bill;
}

// A file that cannot be opened and an empty file both give an empty array.
inline QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The output of a poppler tool on `file`; empty when the tool is missing.
inline QString Poppler(const QString& tool, const QStringList& arguments)
{
    if (QStandardPaths::findExecutable(tool).isEmpty())
        return {};
    QProcess process;
    process.start(tool, arguments);
    // False after 60 seconds, and also when the process failed to start. The exit code is not
    // looked at, so a tool that ran and failed gives whatever it had printed.
    if (!process.waitForFinished(60000))
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

inline bool HavePoppler()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty() &&
           !QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty();
}

inline QString PdfText(const QString& file)
{
    // "-layout" keeps the columns where they stand on the page, and the final "-" sends the text
    // to standard output, which is where Poppler reads it.
    return Poppler(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
}

// "Pages:" of pdfinfo.
inline int PdfPageCount(const QString& file)
{
    for (const QString& line : Poppler(QStringLiteral("pdfinfo"), {file}).split(u'\n')) {
        // "Pages:" has 6 characters, so "Pages:   2" leaves "   2", trimmed to 2. Without such a
        // line, as when the tool is missing, the result is -1.
        if (line.startsWith(QStringLiteral("Pages:")))
            return line.mid(6).trimmed().toInt();
    }
    return -1;
}

// `lines` against the golden file `name` under tests/report/golden, line by line with
// visible form feeds; KAVIX_UPDATE_GOLDEN=1 rewrites the file and fails, so it is reviewed.
inline ::testing::AssertionResult MatchesGolden(const QStringList& lines, const QString& name)
{
    const QString path = QDir(SourceTreePath(QStringLiteral("tests/output/report/golden"))).filePath(name);
    const QString text = lines.join(u'\n') + u'\n';
    if (UpdateGoldenFiles()) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0)
            return ::testing::AssertionFailure() << "cannot write " << path.toStdString();
        return ::testing::AssertionFailure() << "rewrote " << path.toStdString() << ": review it and commit";
    }
    const QByteArray golden = ReadAll(path);
    if (golden.isEmpty())
        return ::testing::AssertionFailure() << "missing golden file " << path.toStdString()
                                             << " (KAVIX_UPDATE_GOLDEN=1 writes it)";
    QStringList expected = QString::fromUtf8(golden).split(u'\n');
    // The file is written with a line feed after its last line, so "a\nb\n" splits into "a", "b"
    // and an empty piece, which is dropped here. A golden file edited by hand has to keep that
    // final line feed, or its last line is lost.
    expected.removeLast();
    if (expected == lines)
        return ::testing::AssertionSuccess();
    // The bars make blanks at the ends of a line visible in the failure text.
    auto shown = [](const QString& line) {
        QString framed = u'|' + line + u'|';
        return framed.replace(QChar(12), QStringLiteral("<FF>"));
    };
    ::testing::AssertionResult failure = ::testing::AssertionFailure();
    failure << name.toStdString() << " differs:\n";
    // Runs to the longer of the two lists, so missing and surplus lines are both listed, with
    // "(none)" on the side that has ended. Lines count from 1 and differing pairs are marked with
    // "!".
    for (qsizetype i = 0; i < std::max(expected.size(), lines.size()); ++i) {
        const QString want = i < expected.size() ? shown(expected[i]) : QStringLiteral("(none)");
        const QString got = i < lines.size() ? shown(lines[i]) : QStringLiteral("(none)");
        failure << (want == got ? "  " : "! ") << i + 1 << " expected " << want.toStdString() << "\n"
                << (want == got ? "  " : "! ") << i + 1 << "      got " << got.toStdString() << "\n";
    }
    return failure;
}

} // namespace sample

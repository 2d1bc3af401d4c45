#include "reportrender.h"
#include "filemodes.h"
#include "samplereport.h"

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

bool IsWhite(QRgb pixel)
{
    return qRed(pixel) > 245 && qGreen(pixel) > 245 && qBlue(pixel) > 245;
}

// Whether any pixel inside `rect` (image pixels) is not white.
bool HasInk(const QImage& image, const QRect& rect)
{
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            if (!IsWhite(image.pixel(x, y)))
                return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------------------------------
// Fonts and drawing.

TEST(ReportFonts, APointIsFourThirdsOfAUnitOnEveryDevice)
{
    report::ItemFont font;
    font.pointSize = 10;
    const QFontMetricsF metrics = report::ItemFontMetrics(font);
    // DejaVu Sans: ascent plus descent is about 1.16 em; an em is 13.33 units.
    EXPECT_NEAR(metrics.height(), 13.333 * 1.164, 0.5);
    // On a 300 dpi device the same font, drawn under a 300/96 scale, covers the same units.
    QImage fine(10, 10, QImage::Format_RGB32);
    fine.setDotsPerMeterX(11811);
    fine.setDotsPerMeterY(11811);
    const QFont onFine = report::ItemQFont(font, &fine);
    EXPECT_NEAR(QFontMetricsF(onFine, &fine).height(), metrics.height(), 0.3);
    font.bold = true;
    font.italic = true;
    font.underline = true;
    const QFont styled = report::ItemQFont(font);
    EXPECT_TRUE(styled.bold());
    EXPECT_TRUE(styled.italic());
    EXPECT_TRUE(styled.underline());
    EXPECT_EQ(styled.family(), u"DejaVu Sans"_s);
}

TEST(PaintPage, TextsFramesLinesAndPicturesLandWhereTheirItemsAre)
{
    const QImage image = report::RenderPage(sample::Bill().pages[0]);
    ASSERT_EQ(image.size(), QSize(480, 320));
    // The centred title has ink in the middle of its line and none at the left end.
    EXPECT_TRUE(HasInk(image, QRect(200, 2, 80, 12)));
    EXPECT_FALSE(HasInk(image, QRect(0, 0, 150, 16)));
    // Right-aligned amount: ink near the right edge, none at the left of its box.
    EXPECT_TRUE(HasInk(image, QRect(440, 66, 38, 12)));
    EXPECT_FALSE(HasInk(image, QRect(337, 64, 80, 16)));
    // The rule across the page.
    EXPECT_FALSE(IsWhite(image.pixel(240, 56)));
    EXPECT_TRUE(IsWhite(image.pixel(240, 52)));
    // The frame of the total, 2 units wide, on all four sides; inside it white.
    EXPECT_FALSE(IsWhite(image.pixel(240, 140)));
    EXPECT_FALSE(IsWhite(image.pixel(479, 140)));
    EXPECT_FALSE(IsWhite(image.pixel(300, 128)));
    EXPECT_FALSE(IsWhite(image.pixel(300, 159)));
    EXPECT_TRUE(IsWhite(image.pixel(260, 135)));
    // The 2:1 picture in an 80 × 80 box keeps its shape: red in the middle, white above.
    EXPECT_EQ(image.pixel(40, 200), qRgb(255, 0, 0));
    EXPECT_TRUE(IsWhite(image.pixel(40, 170)));
    EXPECT_TRUE(IsWhite(image.pixel(40, 230)));
}

TEST(PaintPage, APictureStretchedWhenAskedAndAFillUnderItsItem)
{
    report::PreparedPage page;
    page.size = QSizeF(100, 100);
    report::PreparedItem fill;
    fill.kind = report::PreparedItem::Kind::Fill;
    fill.rect = QRectF(0, 0, 100, 20);
    fill.fill = QColor(0, 0, 255);
    page.items.push_back(fill);
    report::PreparedItem picture;
    picture.kind = report::PreparedItem::Kind::Picture;
    picture.rect = QRectF(0, 20, 80, 80);
    picture.picture = sample::RedPicture();
    picture.keepAspect = false;
    page.items.push_back(picture);
    const QImage image = report::RenderPage(page);
    EXPECT_EQ(image.pixel(50, 10), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(40, 25), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(40, 95), qRgb(255, 0, 0));
    EXPECT_TRUE(IsWhite(image.pixel(90, 50)));
}

TEST(PaintPage, TextIsClippedToItsItem)
{
    report::PreparedPage page;
    page.size = QSizeF(200, 40);
    report::PreparedItem item = sample::Text(u"Uzun"_s, QRectF(0, 0, 40, 16), u"WWWWWWWWWWWWWWWWWW"_s);
    item.wordWrap = false;
    page.items.push_back(item);
    const QImage image = report::RenderPage(page);
    EXPECT_TRUE(HasInk(image, QRect(0, 0, 40, 16)));
    EXPECT_FALSE(HasInk(image, QRect(41, 0, 159, 40)));
}

TEST(PaintPage, ThePainterScaleZoomsTheWholePage)
{
    const report::PreparedPage page = sample::Bill().pages[0];
    const QImage twice = report::RenderPage(page, 2.0);
    ASSERT_EQ(twice.size(), QSize(960, 640));
    EXPECT_EQ(twice.pixel(80, 400), qRgb(255, 0, 0));
    EXPECT_FALSE(IsWhite(twice.pixel(480, 112)));
    EXPECT_TRUE(HasInk(twice, QRect(880, 132, 76, 24)));
}

// ---------------------------------------------------------------------------------------
// Exports.

class ReportExport : public ::testing::Test
{
protected:
    QString Path(const QString& name) const { return mDir.filePath(name); }

    QTemporaryDir mDir;
    report::PreparedReport mBill = sample::Bill();
};

TEST_F(ReportExport, PdfTextIsSelectableInPlaceOnePagePerPage)
{
    if (!sample::HavePoppler())
        GTEST_SKIP() << "pdftotext/pdfinfo (poppler-utils) is not installed";
    const QString path = Path(u"adisyon.pdf"_s);
    const PrintResult result = report::ExportPdf(mBill, path);
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_EQ(sample::PdfPageCount(path), 2);
    const QStringList pages = sample::PdfText(path).split(QChar(12));
    ASSERT_GE(pages.size(), 2);
    for (const QString& text : {u"ADİSYON"_s, u"Garson: Ayşe"_s, u"Türk Kahvesi"_s, u"Su <büyük> & soğuk"_s,
                                u"Toplam: 62,50"_s, u"Afiyet olsun"_s})
        EXPECT_TRUE(pages[0].contains(text)) << text.toStdString() << " not in\n" << pages[0].toStdString();
    EXPECT_TRUE(pages[1].contains(u"İkinci sayfa"_s)) << pages[1].toStdString();
    EXPECT_FALSE(pages[1].contains(u"Çay"_s));
    // Right-aligned amounts end in the same column of the extracted layout.
    QList<qsizetype> ends;
    for (QString line : pages[0].split(u'\n')) {
        while (line.endsWith(u' '))
            line.chop(1);
        for (const QString& amount : {u"12,50"_s, u"45,00"_s, u"5,00"_s}) {
            if (line.endsWith(u' ' + amount))
                ends.append(line.size());
        }
    }
    ASSERT_EQ(ends.size(), 3);
    EXPECT_EQ(ends[0], ends[1]);
    EXPECT_EQ(ends[1], ends[2]);
}

TEST_F(ReportExport, PdfPagesTakeTheirOwnSize)
{
    if (!sample::HavePoppler())
        GTEST_SKIP() << "pdfinfo (poppler-utils) is not installed";
    mBill.pages[1].size = QSizeF(320, 480);
    const QString path = Path(u"boyut.pdf"_s);
    ASSERT_TRUE(report::ExportPdf(mBill, path).ok);
    const QString info = sample::Poppler(u"pdfinfo"_s, {u"-f"_s, u"1"_s, u"-l"_s, u"2"_s, path});
    // 480 × 320 units are 360 × 240 points.
    EXPECT_TRUE(info.contains(QRegularExpression(u"Page +1 size: +360 x 240 pts"_s))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression(u"Page +2 size: +240 x 360 pts"_s))) << info.toStdString();
}

TEST_F(ReportExport, PngOneFilePerPageAtTheAskedScale)
{
    const QString path = Path(u"adisyon.png"_s);
    const PrintResult result = report::ExportPng(mBill, path);
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    const QImage first(path);
    const QImage second(Path(u"adisyon_2.png"_s));
    ASSERT_EQ(first.size(), QSize(480, 320));
    ASSERT_EQ(second.size(), QSize(480, 320));
    EXPECT_EQ(first.dotsPerMeterX(), 3780);
    EXPECT_TRUE(HasInk(first, QRect(200, 2, 80, 12)));
    EXPECT_TRUE(HasInk(second, QRect(0, 34, 80, 12)));
    EXPECT_FALSE(HasInk(second, QRect(0, 66, 480, 250)));
    ASSERT_TRUE(report::ExportPng(mBill, Path(u"buyuk.png"_s), 2.0).ok);
    EXPECT_EQ(QImage(Path(u"buyuk_2.png"_s)).size(), QSize(960, 640));
}

TEST_F(ReportExport, JpegLikePng)
{
    ASSERT_TRUE(report::ExportJpeg(mBill, Path(u"adisyon.jpg"_s)).ok);
    const QImage first(Path(u"adisyon.jpg"_s));
    EXPECT_EQ(first.size(), QSize(480, 320));
    EXPECT_EQ(QImage(Path(u"adisyon_2.jpg"_s)).size(), QSize(480, 320));
    // A lossy red, still red.
    const QRgb red = first.pixel(40, 200);
    EXPECT_GT(qRed(red), 200);
    EXPECT_LT(qGreen(red), 60);
}

TEST_F(ReportExport, PageFileNames)
{
    EXPECT_EQ(report::PageFileName(u"/a/b.png"_s, 0), u"/a/b.png"_s);
    EXPECT_EQ(report::PageFileName(u"/a/b.png"_s, 1), u"/a/b_2.png"_s);
    EXPECT_EQ(report::PageFileName(u"/a/b.c.png"_s, 9), u"/a/b.c_10.png"_s);
    EXPECT_EQ(report::PageFileName(u"/a/b"_s, 2), u"/a/b_3"_s);
}

TEST_F(ReportExport, HtmlHasEscapedTextsAtTheirPositionsAndInlinePictures)
{
    const QString path = Path(u"adisyon.html"_s);
    const PrintResult result = report::ExportHtml(mBill, path);
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    const QString html = QString::fromUtf8(sample::ReadAll(path));
    EXPECT_TRUE(html.contains(u"<meta charset=\"utf-8\">"_s));
    EXPECT_TRUE(html.contains(u"Su &lt;büyük&gt; &amp; soğuk"_s));
    EXPECT_FALSE(html.contains(u"<büyük>"_s));
    EXPECT_TRUE(html.contains(u"id=\"page1\" style=\"width:480.00px;height:320.00px;\""_s));
    EXPECT_TRUE(html.contains(u"id=\"page2\""_s));
    EXPECT_TRUE(html.contains(u"left:336.00px;top:64.00px;width:144.00px;height:16.00px;"_s));
    EXPECT_TRUE(html.contains(u"text-align:right"_s));
    EXPECT_TRUE(html.contains(u"text-align:center"_s));
    EXPECT_TRUE(html.contains(u"font-size:10pt"_s));
    EXPECT_TRUE(html.contains(u"border-left:2.00px solid #000000;"_s));
    EXPECT_TRUE(html.contains(u"<img src=\"data:image/png;base64,"_s));
    EXPECT_TRUE(html.contains(u"object-fit:contain"_s));
    EXPECT_TRUE(html.contains(u"<line x1="_s));
    // Page 2's text comes after page 2 starts.
    EXPECT_GT(html.indexOf(u"İkinci sayfa"_s), html.indexOf(u"id=\"page2\""_s));
}

TEST_F(ReportExport, TextIsTheCharacterGridOfEveryPage)
{
    const QString path = Path(u"adisyon.txt"_s);
    ASSERT_TRUE(report::ExportText(mBill, path).ok);
    QStringList lines = QString::fromUtf8(sample::ReadAll(path)).split(u'\n');
    ASSERT_EQ(lines.takeLast(), QString());
    EXPECT_TRUE(sample::MatchesGolden(lines, u"bill_cells.txt"_s));
}

// Every export fails the same way on a target it cannot write.
struct ExportCase
{
    const char* name;
    std::function<PrintResult(const report::PreparedReport&, const QString&)> run;
    QString extension;
};

class ExportTargets : public ::testing::TestWithParam<ExportCase>
{
};

TEST_P(ExportTargets, AMissingFolderAFolderNameAndNoPagesAreRefusedWithTheReason)
{
    const ExportCase& c = GetParam();
    QTemporaryDir dir;
    const report::PreparedReport bill = sample::Bill();
    const QString missing = dir.filePath(u"yok/alt/rapor."_s + c.extension);
    const PrintResult noFolder = c.run(bill, missing);
    EXPECT_FALSE(noFolder.ok);
    EXPECT_EQ(noFolder.error, u"Klasör bulunamadı: "_s + dir.filePath(u"yok/alt"_s));
    const QString folder = dir.filePath(u"klasor."_s + c.extension);
    ASSERT_TRUE(QDir().mkpath(folder));
    const PrintResult onFolder = c.run(bill, folder);
    EXPECT_FALSE(onFolder.ok);
    EXPECT_EQ(onFolder.error, u"Dosya yazılamadı: "_s + folder);
    const PrintResult empty = c.run(report::PreparedReport{}, dir.filePath(u"bos."_s + c.extension));
    EXPECT_FALSE(empty.ok);
    EXPECT_EQ(empty.error, u"Raporda sayfa yok."_s);
    EXPECT_FALSE(QFile::exists(dir.filePath(u"bos."_s + c.extension)));
    EXPECT_EQ(c.run(bill, QString()).error, u"Dosya adı verilmedi."_s);
}

TEST_P(ExportTargets, AnExistingFileIsReplacedByOneOnlyItsOwnerReads)
{
    const ExportCase& c = GetParam();
    UsualUmask umask;
    QTemporaryDir dir;
    const QString path = dir.filePath(u"rapor."_s + c.extension);
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(200000, 'x'));
    }
    ASSERT_EQ(Mode(path), 0644);
    ASSERT_TRUE(c.run(sample::Bill(), path).ok);
    EXPECT_FALSE(sample::ReadAll(path).startsWith("xxxx"));
    EXPECT_EQ(Mode(path), 0600);
    const QString fresh = dir.filePath(u"yeni."_s + c.extension);
    ASSERT_TRUE(c.run(sample::Bill(), fresh).ok);
    EXPECT_EQ(Mode(fresh), 0600);
}

const ExportCase kExportCases[] = {
    {"Pdf", [](const report::PreparedReport& r, const QString& f) { return report::ExportPdf(r, f); }, u"pdf"_s},
    {"Png", [](const report::PreparedReport& r, const QString& f) { return report::ExportPng(r, f); }, u"png"_s},
    {"Jpeg", [](const report::PreparedReport& r, const QString& f) { return report::ExportJpeg(r, f); }, u"jpg"_s},
    {"Html", [](const report::PreparedReport& r, const QString& f) { return report::ExportHtml(r, f); }, u"html"_s},
    {"Text", [](const report::PreparedReport& r, const QString& f) { return report::ExportText(r, f); }, u"txt"_s},
};

INSTANTIATE_TEST_SUITE_P(Report, ExportTargets, ::testing::ValuesIn(kExportCases),
                         [](const ::testing::TestParamInfo<ExportCase>& info) { return std::string(info.param.name); });

} // namespace

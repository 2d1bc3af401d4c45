/*
 * Holds the XML form of a report layout to an exact round trip, and its reader to errors that
 * point at the faulty line. FullLayout builds one layout with values away from the defaults; the
 * tests write it to bytes or to a file, read it back, and compare both the bytes and the values
 * found through the layout's lookups. Other tests read hand-written XML: a page with just the
 * required attributes, the example in the documentation, and a table of broken inputs run through
 * LayoutXmlBad. A read gives either a layout or an error with its line, so the tests assert Ok()
 * before they dereference the layout.
 */
#include "layoutxml.h"
#include "reportlayout.h"
#include "testpaths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace report;

namespace {

// A layout with something in every member the format carries, away from the defaults.
ReportLayout FullLayout()
{
    // Pages, bands and objects come back as references into the layout. Each is filled in before
    // the next element is added to the same list, so nothing here depends on a reference surviving
    // that growth.
    ReportLayout layout;
    layout.SetName(u"ADISYON.FR3"_s);
    layout.SetVariable(u"SQLD"_s, u"'SELECT * FROM ADSSATIR WHERE FISCOUNTER = :FISCOUNTER'"_s);
    layout.SetVariable(u"MFIELD"_s, u"'FISCOUNTER'"_s);
    // XML turns a raw line break or tab inside an attribute into a space, and <, & and quotes need
    // escaping. This value comes back unchanged only if the writer takes care of all of them.
    layout.SetVariable(u"Çok satırlı"_s, u"'a' +\n'b'\t<\"&>"_s);
    layout.DeclareDataSet(u"frDB"_s);
    // The first dataset is declared by name alone and this one with a query, so both forms of a
    // declaration are written and read.
    layout.DeclareDataSet(u"Subeler"_s, u"SELECT * FROM SUBE\nWHERE AKTIF = 1 AND ADI <> '<&>'"_s);
    ReportStyle style;
    style.name = u"Başlık"_s;
    style.font = {u"DejaVu Serif"_s, 12.5, true, true, true};
    style.color = QColor(10, 20, 30);
    // The fourth number is the alpha. A colour written as plain red, green and blue would lose it
    // and read back opaque.
    style.fill = QColor(200, 210, 220, 128);
    style.frame = FrameTop | FrameBottom;
    style.frameWidth = 0.5;
    style.frameColor = Qt::red;
    layout.SetStyle(style);

    ReportPage& page = layout.AddPage();
    page.paperWidth = 80;
    // The fractions in this layout are halves and quarters, which a double holds exactly, so the
    // checks after the round trip can use plain equality.
    page.paperHeight = 297.25;
    page.landscape = true;
    page.marginLeft = 1.5;
    page.marginTop = 0;
    page.marginRight = 2;
    page.marginBottom = 3;
    page.dotMatrix = true;
    ReportBand& title = layout.AddBand(page, BandKind::ReportTitle, 40);
    // Leading, doubled and trailing spaces around a line break: a reader that trims or collapses
    // white space would change what the memo prints.
    ReportObject& memo = layout.AddMemo(title, QRectF(1.25, 2, 300.5, 18), u"Toplam: [frDB.\"TOPLAM\"] TL\n  ikinci  satır "_s);
    memo.style = u"Başlık"_s;
    memo.font = {u"Liberation Mono"_s, 8, false, true, false};
    memo.color = Qt::blue;
    memo.fill = Qt::yellow;
    memo.frame = FrameAll;
    memo.frameWidth = 2;
    memo.frameColor = Qt::green;
    memo.hAlign = HAlign::Justify;
    memo.vAlign = VAlign::Bottom;
    memo.wordWrap = false;
    memo.autoHeight = true;
    memo.hideZeros = true;
    memo.displayFormat = u"#,##0.00;-#,##0.00;''"_s;
    memo.highlight = {u"<frDB.\"TOPLAM\"> > 100"_s, Qt::red, QColor(1, 2, 3), true};
    memo.tag = u"etiket"_s;
    memo.visible = false;
    // The line rises from y 39 to y 30, so its rectangle has a height of -9. Normalizing that
    // rectangle would swap the ends and tilt the line the other way.
    ReportObject& line = layout.AddLine(title, QPointF(0, 39), QPointF(718, 30));
    line.frameWidth = 3;
    line.frameColor = Qt::darkGray;
    ReportObject& picture = layout.AddPicture(title, QRectF(600, 0, 100, 40), u"PictureLogo"_s);
    picture.pictureData = QByteArray("\x89PNG\r\n\x1a\n\0\1\2binary", 19);
    picture.stretch = false;
    picture.keepAspect = false;
    ReportObject& filePicture = layout.AddPicture(title, QRectF(0, 0, 10, 10));
    filePicture.pictureFile = u"Resim/logo.png"_s;

    ReportBand& header = layout.AddBand(page, BandKind::PageHeader, 20, u"SayfaBaşı"_s);
    header.printOnFirstPage = false;
    ReportBand& group = layout.AddBand(page, BandKind::GroupHeader, 22.75);
    group.condition = u"<frDB.\"GRUP\">"_s;
    group.startNewPage = true;
    ReportBand& master = layout.AddBand(page, BandKind::MasterData, 18);
    master.dataSet = u"frDB"_s;
    master.stretch = true;
    // An empty text is a value of its own and must not stop the memo from being written.
    layout.AddMemo(master, QRectF(0, 0, 100, 18), u""_s);
    ReportBand& sube = layout.AddBand(page, BandKind::Header, 20, u"SubeHeader"_s);
    sube.visible = false;
    // The kinds not used above, with height 0. Zero is accepted and must still be written, because
    // a band without a height attribute is refused on reading.
    for (BandKind kind : {BandKind::ReportSummary, BandKind::PageFooter, BandKind::Footer, BandKind::DetailData,
                          BandKind::GroupFooter})
        layout.AddBand(page, kind, 0);
    // Added after the last use of the first page's reference. A second page shows that bands are
    // read back into the page they belong to.
    ReportPage& second = layout.AddPage();
    layout.AddBand(second, BandKind::MasterData, 10);
    return layout;
}

TEST(LayoutXml, RoundTripIsExact)
{
    const ReportLayout layout = FullLayout();
    const QByteArray bytes = LayoutToXml(layout);
    // ASSERT rather than EXPECT, and just the first 60 bytes in the message, so a wrong start does
    // not print the whole document.
    ASSERT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")) << bytes.left(60).toStdString();
    const LayoutResult read = LayoutFromXml(bytes);
    ASSERT_TRUE(read.Ok()) << read.error.toStdString() << "\n" << bytes.toStdString();
    // Written again, the bytes are the same, so nothing was lost or changed on the way.
    EXPECT_EQ(LayoutToXml(*read.layout).toStdString(), bytes.toStdString());

    // Equal bytes cannot reveal a member that the writer leaves out both times, so the values are
    // also compared with the literals that FullLayout set.
    const ReportLayout& back = *read.layout;
    EXPECT_EQ(back.Name(), u"ADISYON.FR3"_s);
    EXPECT_EQ(back.Variable(u"Çok satırlı"_s), u"'a' +\n'b'\t<\"&>"_s);
    // A failed lookup gives null, and the next line dereferences the result, so this check has to
    // end the test.
    ASSERT_NE(back.FindDataSet(u"Subeler"_s), nullptr);
    EXPECT_EQ(back.FindDataSet(u"Subeler"_s)->sql, u"SELECT * FROM SUBE\nWHERE AKTIF = 1 AND ADI <> '<&>'"_s);
    ASSERT_NE(back.FindStyle(u"Başlık"_s), nullptr);
    EXPECT_EQ(back.FindStyle(u"Başlık"_s)->fill, QColor(200, 210, 220, 128));
    EXPECT_EQ(back.FindStyle(u"Başlık"_s)->frame, unsigned(FrameTop | FrameBottom));
    const ReportPage& page = back.Pages().front();
    EXPECT_EQ(page.paperHeight, 297.25);
    EXPECT_TRUE(page.landscape);
    EXPECT_TRUE(page.dotMatrix);
    // Zero must come back as zero and not be taken for a missing margin.
    EXPECT_EQ(page.marginTop, 0);
    // The memo was added without a name. The layout named it from its kind and a number, and that
    // generated name must be kept in the XML for expressions and lookups to go on working.
    const ReportObject* memo = back.FindObject(u"Memo1"_s);
    ASSERT_NE(memo, nullptr);
    EXPECT_EQ(memo->text, u"Toplam: [frDB.\"TOPLAM\"] TL\n  ikinci  satır "_s);
    EXPECT_EQ(memo->rect, QRectF(1.25, 2, 300.5, 18));
    EXPECT_EQ(memo->hAlign, HAlign::Justify);
    EXPECT_EQ(memo->highlight.fill, QColor(1, 2, 3));
    EXPECT_TRUE(memo->highlight.bold);
    EXPECT_FALSE(memo->visible);
    const ReportObject* line = back.FindObject(u"Line1"_s);
    ASSERT_NE(line, nullptr);
    // The two corners are the line's start and end in the order they were given, which shows that
    // the rectangle was not normalized.
    EXPECT_EQ(line->rect.topLeft(), QPointF(0, 39));
    EXPECT_EQ(line->rect.bottomRight(), QPointF(718, 30));
    const ReportObject* logo = back.FindObject(u"PictureLogo"_s);
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->pictureData, QByteArray("\x89PNG\r\n\x1a\n\0\1\2binary", 19));
    EXPECT_FALSE(back.FindBand(u"SubeHeader"_s)->visible);
    EXPECT_EQ(back.FindBand(u"GroupHeader1"_s)->condition, u"<frDB.\"GRUP\">"_s);
    EXPECT_EQ(back.Pages().size(), 2u);
}

TEST(LayoutXml, FilesHoldTheSameBytes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(u"ADISYON.FR3"_s);
    const ReportLayout layout = FullLayout();
    // An empty string means success; any other result is the error text.
    ASSERT_EQ(LayoutToFile(layout, path), QString());
    QFile file(path);
    // Opened without the Text flag, so no line ends are translated and the comparison is byte for
    // byte.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), LayoutToXml(layout));
    const LayoutResult read = LayoutFromFile(path);
    ASSERT_TRUE(read.Ok()) << read.error.toStdString();
    EXPECT_EQ(LayoutToXml(*read.layout), LayoutToXml(layout));

    const LayoutResult missing = LayoutFromFile(dir.filePath(u"YOK.FR3"_s));
    EXPECT_FALSE(missing.Ok());
    EXPECT_TRUE(missing.error.contains(u"Dosyası Bulunamadı"_s)) << missing.error.toStdString();
    // The parent folders do not exist. Writing must report that instead of returning the empty
    // string that means success.
    EXPECT_NE(LayoutToFile(layout, dir.filePath(u"yok/klasör/x.fr3"_s)), QString());
}

TEST(LayoutXml, DefaultsNeedNoAttributes)
{
    const LayoutResult read = LayoutFromXml(
        "<report version=\"1\"><page><band kind=\"MasterData\" name=\"MasterData1\" height=\"20\">"
        "<memo name=\"Memo1\" x=\"0\" y=\"0\" width=\"10\" height=\"20\"/></band></page></report>");
    ASSERT_TRUE(read.Ok()) << read.error.toStdString();
    const ReportPage& page = read.layout->Pages().front();
    EXPECT_EQ(page.paperWidth, 210);
    EXPECT_EQ(page.marginLeft, 10);
    EXPECT_FALSE(page.landscape);
    const ReportObject* memo = read.layout->FindObject(u"Memo1"_s);
    ASSERT_NE(memo, nullptr);
    EXPECT_TRUE(memo->visible);
    EXPECT_TRUE(memo->wordWrap);
    EXPECT_EQ(memo->font.pointSize, 10);
    EXPECT_EQ(memo->text, QString());
    // 210 mm of paper less the two default margins of 10 mm leaves 190 mm, about 718 units.
    EXPECT_EQ(page.PrintableWidth(), 210 * kUnitsPerMm - 20 * kUnitsPerMm);
}

// The example site designers copy from must read, and prepare.
TEST(LayoutXml, DocumentedExampleReads)
{
    QFile doc(SourceTreePath(QStringLiteral("docs/report-layout.md")));
    ASSERT_TRUE(doc.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(doc.readAll());
    // The first xml block in the document is the one tested. The marker is seven characters long:
    // three backticks, "xml" and the line break.
    const qsizetype start = text.indexOf(u"```xml\n"_s);
    ASSERT_GE(start, 0);
    // The search starts behind the opening marker, as its own backticks would match otherwise.
    // With start at 100 the XML begins at 107, and a closing marker at 500 leaves 500 - 100 - 7 =
    // 393 characters.
    const qsizetype end = text.indexOf(u"```"_s, start + 7);
    ASSERT_GT(end, start);
    const LayoutResult read = LayoutFromXml(text.mid(start + 7, end - start - 7).toUtf8());
    ASSERT_TRUE(read.Ok()) << read.error.toStdString();
    EXPECT_EQ(read.layout->Name(), u"ADISYON.FR3"_s);
    EXPECT_EQ(read.layout->Variable(u"MFIELD"_s), u"'FISCOUNTER'"_s);
    ASSERT_NE(read.layout->FindObject(u"Tutar"_s), nullptr);
    EXPECT_EQ(read.layout->FindObject(u"Tutar"_s)->highlight.condition, u"<frDB2.\"TUTAR\"> > 1000"_s);
    EXPECT_EQ(read.layout->Pages().front().bands.size(), 5u);
}

// One broken input: the name becomes part of the test's name, so it must be unique and made of
// letters and digits. The line counts from 1, and inMessage is a part of the error text, not all
// of it.
struct BadLayout
{
    const char* name;
    QByteArray xml;
    int line;
    QString inMessage;
};

class LayoutXmlBad : public ::testing::TestWithParam<BadLayout>
{
};

// The line is checked twice, as a number for callers and in the prefix of the message for people.
TEST_P(LayoutXmlBad, FailsNamingTheLine)
{
    const BadLayout& c = GetParam();
    const LayoutResult read = LayoutFromXml(c.xml);
    ASSERT_FALSE(read.Ok()) << c.name;
    EXPECT_EQ(read.line, c.line) << read.error.toStdString();
    EXPECT_TRUE(read.error.startsWith(u"Satır %1: "_s.arg(c.line))) << read.error.toStdString();
    EXPECT_TRUE(read.error.contains(c.inMessage)) << read.error.toStdString();
}

const QByteArray kHead = "<report version=\"1\">\n<page>\n";

// Many inputs break off right after their fault. The reader must report that fault and not the
// missing end tags behind it. The cases also settle what is case-sensitive: "masterdata" is no
// band kind, while the names "b" and "B", or "SQLD" and "sqld", count as the same. Numbers take a
// decimal point, so "2,5" is refused.
INSTANTIATE_TEST_SUITE_P(
    Inputs, LayoutXmlBad,
    ::testing::Values(
        BadLayout{"Empty", "", 1, u"XML hatası"_s},
        BadLayout{"NotXml", "rapor", 1, u"XML hatası"_s},
        BadLayout{"Unclosed", kHead + "<band kind=\"MasterData\" name=\"B\" height=\"2\">\n", 4, u"XML hatası"_s},
        BadLayout{"OtherRoot", "<?xml version=\"1.0\"?>\n<FastReport/>", 2, u"<report> bekleniyor"_s},
        BadLayout{"NoVersion", "<report>\n</report>", 1, u"\"version\" özniteliği eksik"_s},
        BadLayout{"LaterVersion", "<report version=\"2\"/>", 1, u"sürümü \"2\""_s},
        BadLayout{"UnknownElement", kHead + "<band kind=\"MasterData\" name=\"B\" height=\"2\">\n<barcode name=\"x\"/>",
                  4, u"bilinmeyen öğe <barcode>"_s},
        BadLayout{"UnknownTopElement", "<report version=\"1\">\n\n<script/></report>", 3, u"bilinmeyen öğe <script>"_s},
        BadLayout{"UnknownBandKind", kHead + "<band kind=\"CrossTab\" name=\"B\" height=\"2\"/>", 3,
                  u"bilinmeyen bant türü \"CrossTab\""_s},
        BadLayout{"BandKindCase", kHead + "<band kind=\"masterdata\" name=\"B\" height=\"2\"/>", 3,
                  u"bilinmeyen bant türü"_s},
        BadLayout{"BadHeight", kHead + "<band kind=\"MasterData\" name=\"B\" height=\"2,5\"/>", 3,
                  u"\"height\" özniteliği sayı değil: \"2,5\""_s},
        BadLayout{"NaN", kHead + "<band kind=\"MasterData\" name=\"B\" height=\"nan\"/>", 3, u"sayı değil"_s},
        BadLayout{"NegativeHeight", kHead + "<band kind=\"MasterData\" name=\"B\" height=\"-1\"/>", 3, u"eksi"_s},
        BadLayout{"NoBandHeight", kHead + "<band kind=\"MasterData\" name=\"B\"/>", 3,
                  u"<band> için \"height\" özniteliği eksik"_s},
        BadLayout{"NoBandName", kHead + "<band kind=\"MasterData\" height=\"3\"/>", 3, u"\"name\" özniteliği eksik"_s},
        BadLayout{"NoMemoWidth",
                  kHead + "<band kind=\"MasterData\" name=\"B\" height=\"2\">\n\n<memo name=\"M\" x=\"0\" y=\"0\" height=\"1\"/>",
                  5, u"<memo> için \"width\" özniteliği eksik"_s},
        BadLayout{"NoLineEnd", kHead + "<band kind=\"Footer\" name=\"B\" height=\"2\">\n<line name=\"L\" x1=\"0\" y1=\"0\" x2=\"5\"/>",
                  4, u"\"y2\" özniteliği eksik"_s},
        BadLayout{"MisspeltAttribute", kHead + "<band kind=\"MasterData\" name=\"B\" heigth=\"2\" height=\"2\"/>", 3,
                  u"bilinmeyen öznitelik \"heigth\""_s},
        BadLayout{"BadBool", kHead + "<band kind=\"MasterData\" name=\"B\" height=\"2\" stretch=\"evet\"/>", 3,
                  u"1 ya da 0"_s},
        BadLayout{"BadColor",
                  kHead + "<band kind=\"MasterData\" name=\"B\" height=\"2\">\n<memo name=\"M\" x=\"0\" y=\"0\" width=\"1\" height=\"1\" color=\"kırmızı\"/>",
                  4, u"renk değil"_s},
        BadLayout{"BadFrame",
                  kHead + "<band kind=\"MasterData\" name=\"B\" height=\"2\">\n<memo name=\"M\" x=\"0\" y=\"0\" width=\"1\" height=\"1\" frame=\"top middle\"/>",
                  4, u"bilinmeyen kenar: \"middle\""_s},
        BadLayout{"BadAlign",
                  kHead + "<band kind=\"MasterData\" name=\"B\" height=\"2\">\n<memo name=\"M\" x=\"0\" y=\"0\" width=\"1\" height=\"1\" align=\"middle\"/>",
                  4, u"\"align\" özniteliği geçersiz"_s},
        BadLayout{"UnknownStyle",
                  kHead + "<band kind=\"MasterData\" name=\"B\" height=\"2\">\n<memo name=\"M\" x=\"0\" y=\"0\" width=\"1\" height=\"1\" style=\"Yok\"/>",
                  4, u"bilinmeyen stil \"Yok\""_s},
        BadLayout{"DuplicateName",
                  kHead + "<band kind=\"MasterData\" name=\"B\" height=\"2\">\n<memo name=\"b\" x=\"0\" y=\"0\" width=\"1\" height=\"1\"/>",
                  4, u"\"b\" adı iki kez"_s},
        BadLayout{"DuplicateVariable", "<report version=\"1\">\n<variable name=\"SQLD\"/>\n<variable name=\"sqld\"/>", 3,
                  u"iki kez tanımlı"_s},
        BadLayout{"TextInBand", kHead + "<band kind=\"MasterData\" name=\"B\" height=\"2\">\nmetin</band>", 4,
                  u"beklenmeyen metin \"metin\""_s},
        BadLayout{"ElementInText",
                  kHead + "<band kind=\"MasterData\" name=\"B\" height=\"2\">\n<memo name=\"M\" x=\"0\" y=\"0\" width=\"1\" height=\"1\">\n<text>a<b/></text>",
                  5, u"beklenmeyen öğe"_s},
        BadLayout{"TextOnLine",
                  kHead + "<band kind=\"MasterData\" name=\"B\" height=\"2\">\n<line name=\"L\" x1=\"0\" y1=\"0\" x2=\"5\" y2=\"0\">\n<text>a</text></line>",
                  5, u"bilinmeyen öğe <text>"_s},
        BadLayout{"BadPictureData",
                  kHead + "<band kind=\"MasterData\" name=\"B\" height=\"2\">\n<picture name=\"P\" x=\"0\" y=\"0\" width=\"1\" height=\"1\">\n<data>**</data>",
                  5, u"base64"_s},
        BadLayout{"BadOrientation", "<report version=\"1\">\n<page orientation=\"yatay\"/>", 2, u"landscape"_s},
        BadLayout{"ZeroPaper", "<report version=\"1\">\n<page width=\"0\"/>", 2, u"kâğıt"_s},
        BadLayout{"SecondRoot", "<report version=\"1\"/>\n<report version=\"1\"/>", 2, u"XML hatası"_s}),
    [](const ::testing::TestParamInfo<BadLayout>& info) { return std::string(info.param.name); });

} // namespace

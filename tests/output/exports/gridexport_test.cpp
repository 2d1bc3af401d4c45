/*
 * Checks that a grid's contents survive being written as text, HTML, XML and xlsx, and that export
 * files get unused names, owner-only permissions and a call to the opener. Most format tests start
 * from the snapshot built by Sample(), pass it to a writer, then read the bytes back and compare
 * them with the snapshot or with expected literals. XML comes back through the production parser,
 * while xlsx is unzipped and picked apart with regular expressions, so its checks do not depend on
 * a second spreadsheet library. The dataset tests at the end start from database rows instead and
 * run through a fixture that needs its base set up first and torn down last. Global state such as
 * the user folder, the site folder and the opener is set per test and put back before the test
 * ends.
 */
#include "gridexport.h"

#include "appglobals.h"
#include "datasetfixture.h"
#include "eabort.h"
#include "filemodes.h"
#include "recordingopener.h"
#include "sitefolder.h"
#include "tfield.h"
#include "xlsxspreadsheetexport.h"
#include "zipentries.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A file that cannot be opened gives an empty array, so a missing export shows up as a failed
// comparison in the caller and not as a crash here.
QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Creates an empty file, or empties an existing one; the parent folder must already exist.
// ASSERT_TRUE returns only from this helper, so after a failure the calling test is marked failed
// but keeps running.
void Touch(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

GridSnapshotColumn Column(const QString& field, const QString& caption, GridValueKind kind,
                          const QString& format = {})
{
    GridSnapshotColumn column;
    column.fieldName = field;
    column.caption = caption;
    column.kind = kind;
    column.displayFormat = format;
    // Numeric columns are right aligned, as in a grid. GridHtmlTest depends on this: the price
    // cell is expected with a text-align:right style, while text cells are plain td elements.
    if (kind == GridValueKind::Number || kind == GridValueKind::Integer)
        column.alignment = Qt::AlignRight;
    return column;
}

// A list with the values exports trip over: quotes, markup, Turkish letters, tabs and line
// breaks, NULLs, fractions, large whole numbers, dates and times.
GridSnapshot Sample()
{
    // The columns must be filled before the first call of row, which looks up each value's column
    // by index to format it. Several tests use fixed positions, such as columns[4] for TARIH, so
    // reordering columns here breaks them.
    GridSnapshot snapshot;
    snapshot.title = u"Stok <Kartları> & \"Fiyatlar\""_s;
    snapshot.columns = {
        Column(u"KODU"_s, u"Kodu"_s, GridValueKind::Text),
        Column(u"ADI"_s, u"Ürün Adı"_s, GridValueKind::Text),
        Column(u"FIYAT"_s, u"Fiyat"_s, GridValueKind::Number, u"#,##0.00"_s),
        Column(u"ADET"_s, u"Adet"_s, GridValueKind::Integer),
        Column(u"TARIH"_s, u"Tarih"_s, GridValueKind::DateTime),
        Column(u"GUN"_s, u"Gün"_s, GridValueKind::Date),
        Column(u"SAAT"_s, u"Saat"_s, GridValueKind::Time),
        Column(u"AKTIF"_s, u"Aktif"_s, GridValueKind::Boolean),
    };
    // Travels through the XML as the field's size; FieldsTypesAndValuesComeBack expects 12 for the
    // first field.
    snapshot.columns[0].width = 12;
    const auto row = [&snapshot](std::vector<QVariant> values) {
        GridSnapshotRow line;
        for (std::size_t c = 0; c < values.size(); ++c) {
            // Makes an invalid QVariant the one form of NULL in the sample. A typed null still
            // answers true to isValid(), which is what the XML round trip compares.
            if (values[c].isNull())
                values[c] = QVariant();
            // Texts are formatted while the values are still in place; the move after the loop
            // leaves the vector unusable.
            line.texts.append(SnapshotText(snapshot.columns[c], values[c]));
        }
        line.values = std::move(values);
        snapshot.rows.push_back(std::move(line));
    };
    // The values are picked for their edges. 9007199254740993 is 2^53 + 1, which a double cannot
    // hold, so a detour through floating point would give ...992. The 250 ms test sub-second
    // precision. 02.01.1899 lies before the spreadsheet's day 0, and the time sits on day 0
    // itself, so that its serial number is the bare fraction.
    row({u"Ş1"_s, u"Çay \"demli\" <ince> & 'sıcak'"_s, 1234.5, qint64(9007199254740993LL),
         QDateTime(QDate(2026, 12, 15), QTime(9, 30, 15, 250)), QDateTime(QDate(1899, 1, 2), QTime(0, 0)),
         QDateTime(QDate(1899, 12, 30), QTime(23, 59, 59)), true});
    // The first text has leading, trailing and inner blanks that XML must keep, and the second
    // mixes CRLF with a lone LF. 0.1 has no exact binary form, so it reveals a writer that rounds.
    row({u"  iki\tsekme  "_s, u"satır 1\r\nsatır 2\nsatır 3"_s, 0.1, qint64(-7), QVariant(), QVariant(), QVariant(),
         false});
    // Not all of these are NULL: in Qt 6 a QVariant holding a null QString is not itself null, so
    // ADI is an empty text between NULL neighbours. The XML round trip has to keep the two apart.
    row({QVariant(), QString(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()});
    return snapshot;
}

// --- file names ---------------------------------------------------------------------------

struct FileNameCase
{
    // Becomes the last part of the test's name, so it must be unique within the list and made of
    // letters and digits only.
    const char* name;
    QString base;
    // File names created in the folder before the call, to force a clash.
    QStringList existing;
    QString expected;
};

class ExportFileNameTest : public ::testing::TestWithParam<FileNameCase>
{
};

TEST_P(ExportFileNameTest, NeverNamesAFileThatExists)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const QString& file : GetParam().existing)
        Touch(dir.filePath(file));
    // A fixed time makes the stamp predictable: 4 March 2026, 05:06:07 becomes 20260304-050607.
    const QDateTime now(QDate(2026, 3, 4), QTime(5, 6, 7));

    const QString path = ExportFileName(dir.path(), GetParam().base, u"xlsx"_s, now);

    EXPECT_EQ(path, dir.filePath(GetParam().expected));
    EXPECT_FALSE(QFileInfo::exists(path));
}

// The name is the cleaned base, an underscore, the stamp and, on a clash, a counter that starts at
// 2. With both the plain name and -2 taken, the result ends in -3. Only the full name including
// the extension counts as a clash, so a .txt with the same stem changes nothing. Each forbidden
// character becomes one underscore, and a base of only blanks or only dots falls back to Liste.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExportFileNameTest,
    ::testing::Values(
        FileNameCase{"Free", u"Stok Kartları"_s, {}, u"Stok Kartları_20260304-050607.xlsx"_s},
        FileNameCase{"TakenOnce", u"Stok"_s, {u"Stok_20260304-050607.xlsx"_s}, u"Stok_20260304-050607-2.xlsx"_s},
        FileNameCase{"TakenTwice",
                     u"Stok"_s,
                     {u"Stok_20260304-050607.xlsx"_s, u"Stok_20260304-050607-2.xlsx"_s},
                     u"Stok_20260304-050607-3.xlsx"_s},
        FileNameCase{"OtherExtensionIsNoClash", u"Stok"_s, {u"Stok_20260304-050607.txt"_s},
                     u"Stok_20260304-050607.xlsx"_s},
        FileNameCase{"SlashesBecomeUnderscores", u"Cari/Borç\\Alacak"_s, {}, u"Cari_Borç_Alacak_20260304-050607.xlsx"_s},
        FileNameCase{"ForbiddenCharacters", u"a:b*c?d\"e<f>g|h"_s, {}, u"a_b_c_d_e_f_g_h_20260304-050607.xlsx"_s},
        FileNameCase{"OnlyDotsCannotClimbUp", u".."_s, {}, u"Liste_20260304-050607.xlsx"_s},
        FileNameCase{"Empty", u"  "_s, {}, u"Liste_20260304-050607.xlsx"_s}),
    [](const ::testing::TestParamInfo<FileNameCase>& info) { return std::string(info.param.name); });

TEST(ExportFileNameLengthTest, ALongCaptionIsCut)
{
    // The 300 letters are cut to 64 before the stamp is added, so the stamp and extension stay
    // whole. Ş takes two bytes in UTF-8, so the limit counts characters, not bytes. An invalid
    // QTime beside a valid date means midnight, hence 000000.
    const QString path = ExportFileName(u"/tmp"_s, QString(300, u'Ş'), u"txt"_s, QDateTime(QDate(2026, 1, 1), QTime()));
    EXPECT_EQ(QFileInfo(path).fileName(), QString(64, u'Ş') + u"_20260101-000000.txt"_s);
}

// --- text and HTML --------------------------------------------------------------------------

TEST(GridTextTest, TabSeparatedDisplayTextsOneLineARow)
{
    GridSnapshot snapshot = Sample();
    // Shorter than the eight columns on purpose: the footer line ends after its third cell, with
    // two tabs, and is not padded to the full width.
    snapshot.footer = {u"3 kayıt"_s, {}, u"1.234,60"_s};

    const QString text = QString::fromUtf8(GridText(snapshot));

    const QStringList lines = text.split(u"\r\n"_s);
    // Header, three rows and footer make five lines. The sixth piece is the empty text after the
    // last CRLF, so the footer line is terminated too.
    ASSERT_EQ(lines.size(), 6) << text.toStdString();
    EXPECT_EQ(lines[0], u"Kodu\tÜrün Adı\tFiyat\tAdet\tTarih\tGün\tSaat\tAktif"_s);
    EXPECT_EQ(lines[1], u"Ş1\tÇay \"demli\" <ince> & 'sıcak'\t1.234,50\t9007199254740993\t15.12.2026 09:30"
                        u"\t02.01.1899\t23:59:59\tEvet"_s)
        << "numbers, dates and yes/no as the grid shows them: " << lines[1].toStdString();
    // Each tab, CR and LF turns into one blank of its own, so the CRLF after "satır 1" leaves two
    // blanks and the lone LF after "satır 2" leaves one.
    EXPECT_EQ(lines[2], u"  iki sekme  \tsatır 1  satır 2 satır 3\t0,10\t-7\t\t\t\tHayır"_s)
        << "a cell's own tabs and line breaks would split it: " << lines[2].toStdString();
    // Eight empty cells still need seven tabs; otherwise the columns of a row of NULLs would no
    // longer line up.
    EXPECT_EQ(lines[3], u"\t\t\t\t\t\t\t"_s);
    EXPECT_EQ(lines[4], u"3 kayıt\t\t1.234,60"_s);
    EXPECT_EQ(lines[5], QString());
}

TEST(GridHtmlTest, EveryTextIsEscaped)
{
    GridSnapshot snapshot = Sample();
    // Captions and footer texts take different paths into the page than cell values do, so each
    // gets markup of its own here.
    snapshot.columns[1].caption = u"<b>Adı</b>"_s;
    snapshot.footer = {u"<toplam>"_s};

    const QString html = QString::fromUtf8(GridHtml(snapshot));

    EXPECT_TRUE(html.contains(u"<meta charset=\"utf-8\">"_s));
    EXPECT_TRUE(html.contains(u"<title>Stok &lt;Kartları&gt; &amp; &quot;Fiyatlar&quot;</title>"_s));
    EXPECT_TRUE(html.contains(u"<th>&lt;b&gt;Adı&lt;/b&gt;</th>"_s));
    EXPECT_TRUE(html.contains(u"<td>Çay &quot;demli&quot; &lt;ince&gt; &amp; 'sıcak'</td>"_s));
    EXPECT_TRUE(html.contains(u"<td style=\"text-align:right\">1.234,50</td>"_s));
    EXPECT_TRUE(html.contains(u"<tfoot>\n<tr><td>&lt;toplam&gt;</td></tr>"_s));
    EXPECT_FALSE(html.contains(u"<ince>"_s));
    EXPECT_EQ(html.count(u"<tr>"_s), 5) << "headers, three rows, footer";
}

// --- XML ----------------------------------------------------------------------------------

TEST(GridXmlTest, FieldsTypesAndValuesComeBack)
{
    const GridSnapshot snapshot = Sample();

    const XmlRecordSet read = ParseXmlRecordSet(GridXml(snapshot));

    EXPECT_EQ(read.title, snapshot.title);
    ASSERT_EQ(read.fields.size(), snapshot.columns.size());
    // One expected type per column of Sample(), in the same order. The array is indexed by field
    // number, so a new sample column needs an entry here.
    const TFieldType types[] = {ftString, ftString, ftFloat, ftLargeint, ftDateTime, ftDate, ftTime, ftBoolean};
    for (std::size_t c = 0; c < read.fields.size(); ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(read.fields[c].name, snapshot.columns[c].fieldName);
        EXPECT_EQ(read.fields[c].type, types[c]);
    }
    EXPECT_EQ(read.fields[0].size, 12);
    ASSERT_EQ(read.rows.size(), snapshot.rows.size());
    for (std::size_t r = 0; r < read.rows.size(); ++r) {
        for (std::size_t c = 0; c < read.fields.size(); ++c) {
            SCOPED_TRACE(QString(u"%1,%2"_s).arg(r).arg(c).toStdString());
            const QVariant& written = snapshot.rows[r].values[c];
            const QVariant& back = read.rows[r][c];
            // Validity is compared before the value, because a NULL that came back as 0 or as an
            // empty text would pass the conversions below.
            EXPECT_EQ(back.isValid(), written.isValid());
            if (!written.isValid())
                continue;
            // Each kind is compared only in the part that it stores: a Date column by its day, a
            // Time column by its time of day. Comparing whole QDateTime values there would also
            // test the half the column does not carry.
            switch (snapshot.columns[c].kind) {
            case GridValueKind::Number:
                // An exact comparison on purpose: 0.1 and 1234.5 must come back as the same
                // doubles, not merely close ones.
                EXPECT_EQ(back.toDouble(), written.toDouble()) << "every digit of the double";
                break;
            case GridValueKind::Integer:
                EXPECT_EQ(back.toLongLong(), written.toLongLong());
                break;
            case GridValueKind::Date:
                EXPECT_EQ(back.toDateTime().date(), written.toDateTime().date());
                break;
            case GridValueKind::Time:
                EXPECT_EQ(back.toDateTime().time(), written.toDateTime().time());
                break;
            case GridValueKind::DateTime:
                EXPECT_EQ(back.toDateTime(), written.toDateTime()) << "to the millisecond";
                break;
            case GridValueKind::Boolean:
                EXPECT_EQ(back.toBool(), written.toBool());
                break;
            case GridValueKind::Text:
                EXPECT_EQ(back.toString(), written.toString()) << "blanks and line breaks as written";
                break;
            }
        }
    }
}

TEST(GridXmlTest, CharactersXmlCannotHoldAreLeftOut)
{
    GridSnapshot snapshot;
    snapshot.columns = {Column(u"A"_s, u"A"_s, GridValueKind::Text)};
    // The braces fill the values first and the display texts second. The hex escape ends at the s
    // because s is no hex digit; with a letter from a to f after it, that letter would be
    // swallowed into the escape.
    snapshot.rows.push_back({{QVariant(u"zil\x07sesi"_s)}, {u"zil\x07sesi"_s}});

    const XmlRecordSet read = ParseXmlRecordSet(GridXml(snapshot));

    ASSERT_EQ(read.rows.size(), 1u);
    EXPECT_EQ(read.rows[0][0].toString(), u"zilsesi"_s);
}

struct DamagedXmlCase
{
    const char* name;
    QByteArray bytes;
    // A part of the expected message. Left as QString() it matches any text, so those cases check
    // only the file name and prefix and do not tie the test to the parser's own wording.
    QString reason;
};

class DamagedXmlTest : public ::testing::TestWithParam<DamagedXmlCase>
{
};

TEST_P(DamagedXmlTest, IsRefusedWithTheFileAndTheReason)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"liste.xml"_s);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(GetParam().bytes);
    // Closing flushes the buffered bytes to disk; ReadXmlRecordSet opens the path separately and
    // could otherwise see an incomplete file.
    file.close();

    try {
        ReadXmlRecordSet(path);
        // Reached only if nothing was thrown. An exception of another type is not caught here and
        // fails the test as well.
        FAIL() << "read";
    } catch (const ESystemError& error) {
        EXPECT_TRUE(error.Message().startsWith(path + u" okunamadı: "_s)) << error.Message().toStdString();
        EXPECT_TRUE(error.Message().contains(GetParam().reason)) << error.Message().toStdString();
    }
}

// Declares two fields, so a valid row holds exactly two V elements. The value-count cases go one
// over and one under that.
const QByteArray kFields = R"(<Fields><Field name="A" type="Integer"/><Field name="B" type="Text"/></Fields>)";

// The cases move inwards: unparsable bytes, wrong root or version, faulty field list, then faulty
// rows. Row numbers in messages count from 1, so the short second row is reported as "2. satırda".
// NoFields has Rows without Fields before it, which is refused because values cannot be typed
// without their fields. CutOff ends inside an open row and must fail although its first value is
// good.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedXmlTest,
    ::testing::Values(
        DamagedXmlCase{"Empty", "", QString()},
        DamagedXmlCase{"NotXml", "KODU\tADI\nS1\tÇay\n", QString()},
        DamagedXmlCase{"AnotherRoot", "<langdict version=\"1\"/>", u"kayıt dosyası değil"_s},
        DamagedXmlCase{"AnotherVersion", "<RecordSet version=\"2\"/>", u"sürüm 2"_s},
        DamagedXmlCase{"NoFields", "<RecordSet version=\"1\"><Rows/></RecordSet>", u"önce"_s},
        DamagedXmlCase{"UnknownType",
                       "<RecordSet version=\"1\"><Fields><Field name=\"A\" type=\"Money\"/></Fields></RecordSet>",
                       u"A alanının türü bilinmiyor: Money"_s},
        DamagedXmlCase{"FieldWithoutName", "<RecordSet version=\"1\"><Fields><Field type=\"Text\"/></Fields></RecordSet>",
                       u"alan adı yok"_s},
        DamagedXmlCase{"TooManyValues",
                       "<RecordSet version=\"1\">" + kFields +
                           "<Rows><Row><V v=\"1\"/><V v=\"x\"/><V v=\"y\"/></Row></Rows></RecordSet>",
                       u"1. satırda fazla değer var"_s},
        DamagedXmlCase{"TooFewValues",
                       "<RecordSet version=\"1\">" + kFields +
                           "<Rows><Row><V v=\"1\"/><V v=\"x\"/></Row><Row><V v=\"2\"/></Row></Rows></RecordSet>",
                       u"2. satırda eksik değer var"_s},
        DamagedXmlCase{"NotANumber",
                       "<RecordSet version=\"1\">" + kFields +
                           "<Rows><Row><V v=\"on iki\"/><V v=\"x\"/></Row></Rows></RecordSet>",
                       u"A alanının değeri okunamıyor: on iki"_s},
        DamagedXmlCase{"CutOff", "<RecordSet version=\"1\">" + kFields + "<Rows><Row><V v=\"1\"/>", QString()}),
    [](const ::testing::TestParamInfo<DamagedXmlCase>& info) { return std::string(info.param.name); });

TEST(GridXmlTest, AMissingFileIsRefused)
{
    // The same exception type as for damaged content, so a caller needs only one handler for both.
    EXPECT_THROW(ReadXmlRecordSet(u"/nowhere/liste.xml"_s), ESystemError);
}

// --- xlsx ---------------------------------------------------------------------------------

// The cells of the first sheet of an .xlsx file, "A1" to the cell's text (shared strings
// resolved) or its number.
struct Sheet
{
    QMap<QString, QString> cells;
    QMap<QString, QString> styles; // cell to its style index
    QByteArray stylesXml;
    QByteArray workbookXml;
};

// The ampersand comes last. Text that was literally "&lt;" is stored as "&amp;lt;"; replacing
// &amp; first would turn it into "&lt;" and then wrongly into "<".
QString Unescaped(QString text)
{
    text.replace(u"&lt;"_s, u"<"_s).replace(u"&gt;"_s, u">"_s).replace(u"&quot;"_s, u"\""_s);
    return text.replace(u"&amp;"_s, u"&"_s);
}

Sheet ReadSheet(const QString& path)
{
    const QMap<QString, QByteArray> entries = ZipEntries(ReadBytes(path));
    Sheet sheet;
    sheet.stylesXml = entries.value(u"xl/styles.xml"_s);
    sheet.workbookXml = entries.value(u"xl/workbook.xml"_s);
    // A shared cell stores only a position in this list, so entries must be appended in file order
    // with none left out. The pattern expects one plain t element per si; a string split into
    // formatted runs would not match and would shift the later positions.
    QStringList shared;
    const QString strings = QString::fromUtf8(entries.value(u"xl/sharedStrings.xml"_s));
    static const QRegularExpression si(u"<si><t(?: [^>]*)?>(.*?)</t></si>"_s,
                                       QRegularExpression::DotMatchesEverythingOption);
    for (auto it = si.globalMatch(strings); it.hasNext();)
        shared.append(Unescaped(it.next().captured(1)));
    const QString xml = QString::fromUtf8(entries.value(u"xl/worksheets/sheet1.xml"_s));
    // A value, or a string written inline as a sheet written row by row holds it.
    static const QRegularExpression cell(
        u"<c r=\"([A-Z]+[0-9]+)\"([^>]*)>(?:<v>([^<]*)</v>|<is><t(?: [^>]*)?>([^<]*)</t></is>)?</c>"_s);
    static const QRegularExpression style(u"s=\"([0-9]+)\""_s);
    // A cell matches only if it has a closing tag, so a self-closed cell that carries nothing but
    // a style gets no entry. That is why the tests look for an empty cell with contains() and not
    // by an empty value.
    for (auto it = cell.globalMatch(xml); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // The closing quote is part of the search, so inline strings and formula strings, whose
        // types are written inlineStr and str, are not taken for shared ones.
        const bool isShared = m.captured(2).contains(u"t=\"s\""_s);
        // Group 4 is an inline string and group 3 the content of v. For a shared cell group 3 is
        // the list position, for a number the number as written.
        const QString value = m.capturedLength(4) > 0 ? Unescaped(m.captured(4)) : m.captured(3);
        sheet.cells.insert(m.captured(1), isShared ? shared.value(m.captured(3).toInt()) : value);
        if (const QRegularExpressionMatch s = style.match(m.captured(2)); s.hasMatch())
            sheet.styles.insert(m.captured(1), s.captured(1));
    }
    return sheet;
}

class XlsxExportTest : public ::testing::Test
{
protected:
    // A fatal failure in SetUp makes the test framework skip the test body, so no test writes to
    // an unusable folder.
    void SetUp() override { ASSERT_TRUE(mDir.isValid()); }
    QString Path(const QString& name) const { return mDir.filePath(name); }

    QTemporaryDir mDir;
};

TEST_F(XlsxExportTest, CellsKeepTheirTypes)
{
    // With default options there are no title rows: headers stand in row 1 and the sample's rows
    // in 2 to 4.
    WriteGridExport(Sample(), GridExportFormat::Xlsx, Path(u"a.xlsx"_s));

    const Sheet sheet = ReadSheet(Path(u"a.xlsx"_s));
    EXPECT_EQ(sheet.cells.value(u"A1"_s), u"Kodu"_s);
    EXPECT_EQ(sheet.cells.value(u"B1"_s), u"Ürün Adı"_s);
    EXPECT_EQ(sheet.cells.value(u"A2"_s), u"Ş1"_s);
    EXPECT_EQ(sheet.cells.value(u"B2"_s), u"Çay \"demli\" <ince> & 'sıcak'"_s);
    EXPECT_EQ(sheet.cells.value(u"C2"_s), u"1234.5"_s) << "a number, not its text";
    EXPECT_EQ(sheet.cells.value(u"C3"_s), u"0.1"_s);
    EXPECT_EQ(sheet.cells.value(u"D3"_s), u"-7"_s);
    // Days since the spreadsheet's day 0 (30.12.1899), the time as a fraction.
    EXPECT_NEAR(sheet.cells.value(u"E2"_s).toDouble(), 46371 + (9 * 3600 + 30 * 60 + 15.25) / 86400.0, 1e-9);
    EXPECT_EQ(sheet.cells.value(u"F2"_s), u"02.01.1899"_s) << "before 1900 the spreadsheet has no date";
    // 23:59:59 is 86399 of 86400 seconds, about 0.99999. A date left in the value would push it to
    // 1 or more.
    EXPECT_NEAR(sheet.cells.value(u"G2"_s).toDouble(), (23 * 3600 + 59 * 60 + 59) / 86400.0, 1e-9);
    EXPECT_EQ(sheet.cells.value(u"H2"_s), u"Evet"_s);
    EXPECT_EQ(sheet.cells.value(u"H3"_s), u"Hayır"_s);
    EXPECT_FALSE(sheet.cells.contains(u"E3"_s)) << "NULL is an empty cell";
    EXPECT_FALSE(sheet.cells.contains(u"A4"_s));
    EXPECT_TRUE(sheet.stylesXml.contains("formatCode=\"dd.mm.yyyy hh:mm:ss\""));
    EXPECT_FALSE(sheet.stylesXml.contains("#,##0.00")) << "numbers in the spreadsheet's own format";
    // Without the grid's number format a number cell carries no style index at all.
    EXPECT_FALSE(sheet.styles.contains(u"C2"_s));
    EXPECT_TRUE(sheet.workbookXml.contains("<sheet name=\"Stok &lt;Kartları&gt; &amp; &quot;Fiyatlar&quot;\""))
        << sheet.workbookXml.toStdString();
}

TEST_F(XlsxExportTest, NumbersInTheGridsPictureWhenAsked)
{
    GridSnapshot snapshot = Sample();
    // Replaces the empty format of TARIH with one in which nn stands for minutes, so that the
    // translation to the spreadsheet's mm can be seen.
    snapshot.columns[4].displayFormat = u"dd.mm.yyyy hh:nn"_s;
    GridExportOptions options;
    options.gridNumberFormat = true;

    WriteGridExport(snapshot, GridExportFormat::Xlsx, Path(u"b.xlsx"_s), options);

    const Sheet sheet = ReadSheet(Path(u"b.xlsx"_s));
    EXPECT_EQ(sheet.cells.value(u"C2"_s), u"1234.5"_s) << "still a number";
    EXPECT_TRUE(sheet.stylesXml.contains("formatCode=\"#,##0.00\""));
    EXPECT_TRUE(sheet.stylesXml.contains("formatCode=\"dd.mm.yyyy hh:mm\"")) << "minutes are mm there";
    EXPECT_TRUE(sheet.styles.contains(u"C2"_s));
}

TEST_F(XlsxExportTest, TitleRowsAboveTheHeadersAndTheFooterBelow)
{
    GridSnapshot snapshot = Sample();
    snapshot.footer = {u"3 kayıt"_s};
    GridExportOptions options;
    // The count includes the blank row: the title takes row 1, row 2 stays empty and the headers
    // start in row 3. Three data rows follow in 4 to 6, which puts the footer in row 7.
    options.titleRows = 2;

    WriteGridExport(snapshot, GridExportFormat::Xlsx, Path(u"c.xlsx"_s), options);

    const Sheet sheet = ReadSheet(Path(u"c.xlsx"_s));
    EXPECT_EQ(sheet.cells.value(u"A1"_s), snapshot.title);
    EXPECT_FALSE(sheet.cells.contains(u"A2"_s));
    EXPECT_EQ(sheet.cells.value(u"A3"_s), u"Kodu"_s);
    EXPECT_EQ(sheet.cells.value(u"A4"_s), u"Ş1"_s);
    EXPECT_EQ(sheet.cells.value(u"A7"_s), u"3 kayıt"_s);
}

TEST_F(XlsxExportTest, AFolderThatCannotBeWrittenLeavesNoFile)
{
    // The folder "yok" was never made, and WriteGridExport does not create it. ExportGrid, tested
    // below, does create missing folders. The text format is tried too, so that it fails with the
    // same exception type.
    const QString path = Path(u"yok/a.xlsx"_s);
    EXPECT_THROW(WriteGridExport(Sample(), GridExportFormat::Xlsx, path), ESystemError);
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_THROW(WriteGridExport(Sample(), GridExportFormat::Text, Path(u"yok/a.txt"_s)), ESystemError);
}

// --- the whole export -------------------------------------------------------------------------

TEST(ExportGridTest, WritesANewFileEachTimeAndOpensIt)
{
    UsualUmask umask;
    QTemporaryDir dir;
    RecordingOpener opener;
    OpenerScope scope(opener);

    QStringList paths;
    // Text comes twice in a row, so two exports with the same extension probably fall in the same
    // second and need the counter to stay apart.
    for (GridExportFormat format : {GridExportFormat::Text, GridExportFormat::Text, GridExportFormat::Html,
                                    GridExportFormat::Xml, GridExportFormat::Xlsx}) {
        // Users/AHMET does not exist in the fresh folder, so the first pass also shows that
        // ExportGrid creates the whole path. The slash in the base name becomes an underscore and
        // does not open a subfolder.
        const GridExportResult result = ExportGrid(Sample(), format, dir.filePath(u"Users/AHMET"_s), u"Stok/Liste"_s);
        ASSERT_TRUE(result.result.ok) << result.result.error.toStdString();
        EXPECT_TRUE(QFileInfo(result.path).fileName().startsWith(u"Stok_Liste_"_s));
        EXPECT_TRUE(result.path.endsWith(u'.' + ExportExtension(format)));
        EXPECT_FALSE(paths.contains(result.path)) << "nothing overwrites an earlier export";
        EXPECT_EQ(Mode(result.path), 0600) << "only its owner reads an export";
        paths.append(result.path);
    }
    // Same files in the same order, with each one opened exactly once.
    EXPECT_EQ(opener.opened, paths);
    EXPECT_EQ(ReadBytes(paths[0]), GridText(Sample()));
}

TEST(ExportGridTest, AFailedWriteOpensNothing)
{
    QTemporaryDir dir;
    // A plain file stands where a folder is needed, so "dosya/alt" cannot be created. ExportGrid
    // reports this in its result and does not let an exception through.
    Touch(dir.filePath(u"dosya"_s));
    RecordingOpener opener;
    OpenerScope scope(opener);

    const GridExportResult result = ExportGrid(Sample(), GridExportFormat::Xlsx, dir.filePath(u"dosya/alt"_s), u"Stok"_s);

    EXPECT_FALSE(result.result.ok);
    EXPECT_TRUE(result.result.error.contains(u"dosya/alt"_s)) << result.result.error.toStdString();
    EXPECT_TRUE(opener.opened.isEmpty());
}

TEST(ExportGridTest, WithoutAnOpenerTheFileIsWrittenAndTheUserTold)
{
    QTemporaryDir dir;
    // No OpenerScope is active here. The result is not ok although the file was written and its
    // path is set, so a caller must not read a failed result as "no file".
    const GridExportResult result = ExportGrid(Sample(), GridExportFormat::Html, dir.path(), u"Stok"_s);
    EXPECT_FALSE(result.result.ok);
    EXPECT_EQ(result.result.error, QString::fromUtf16(kNoExportedFileOpener));
    EXPECT_TRUE(QFileInfo::exists(result.path));
}

TEST(ExportGridTest, WithoutAFolderTheUsersFolderIsTaken)
{
    QTemporaryDir site;
    ResetAppGlobals();
    SetSiteFolder(site.path());
    RecordingOpener opener;
    OpenerScope scope(opener);

    // UserFolder has not been set since the reset, so the export lands in the site's Users folder
    // itself; once UserFolder is set, it goes there.
    const GridExportResult beforeLogin = ExportGrid(Sample(), GridExportFormat::Text, {}, u"Stok"_s);
    UserFolder = site.filePath(u"Users/AHMET/"_s);
    const GridExportResult afterLogin = ExportGrid(Sample(), GridExportFormat::Text, {}, u"Stok"_s);

    // The globals are restored before the assertions, because a failing ASSERT returns at once and
    // would leave the site folder pointing at a deleted directory for later tests.
    SetSiteFolder({});
    ResetAppGlobals();
    ASSERT_TRUE(beforeLogin.result.ok) << beforeLogin.result.error.toStdString();
    ASSERT_TRUE(afterLogin.result.ok) << afterLogin.result.error.toStdString();
    EXPECT_EQ(QFileInfo(beforeLogin.path).absolutePath(), QDir(site.filePath(u"Users"_s)).absolutePath());
    EXPECT_EQ(QFileInfo(afterLogin.path).absolutePath(), QDir(site.filePath(u"Users/AHMET"_s)).absolutePath());
}

// --- datasets on both backends ------------------------------------------------------------------

class DataSetExportTest : public DataSetFixture
{
protected:
    void SetUp() override
    {
        DataSetFixture::SetUp();
        ResetAppGlobals();
        // Set after ResetAppGlobals, so that the reset cannot undo it. The trailing slash matters,
        // since the tests build expected paths by plain concatenation.
        UserFolder = TempPath() + u"/Users/AHMET/"_s;
        SeedStok();
        // A fourth row whose name, price and date are NULL, for the checks on empty cells and
        // NULLs in the database.
        AddStok(4, u"Ş4"_s, QVariant(), QVariant(), QVariant(), 0);
    }
    void TearDown() override
    {
        ResetAppGlobals();
        DataSetFixture::TearDown();
    }
};

TEST_P(DataSetExportTest, GridExportHasTheVisibleFieldsOnly)
{
    const std::unique_ptr<TDataSet> ds = OpenStok();
    ds->FieldByName(u"STOKID"_s).SetVisible(false);
    ds->FieldByName(u"ADI"_s).SetDisplayLabel(u"Ürün Adı"_s);
    RecordingOpener opener;
    OpenerScope scope(opener);
    XlsxSpreadsheetExport exporter;
    // A stopped clock gives both exports the same stamp, so the second one is bound to clash and
    // take the -2 suffix.
    exporter.SetClock([] { return QDateTime(QDate(2026, 12, 15), QTime(10, 0)); });

    const PrintResult first = exporter.ExportGridToExcel(ds.get(), u"Stok/Kart"_s);
    const QString firstPath = exporter.LastPath();
    const PrintResult second = exporter.ExportGridToExcel(ds.get(), u"Stok/Kart"_s);

    ASSERT_TRUE(first.ok) << first.error.toStdString();
    ASSERT_TRUE(second.ok);
    // Here the slash is dropped, giving StokKart, whereas ExportGrid turns it into an underscore.
    // The name has already been through the sheet-name rules when the file name is built.
    EXPECT_EQ(firstPath, UserFolder + u"StokKart_20261215-100000.xlsx"_s) << "the sheet name, which has no slash";
    EXPECT_EQ(exporter.LastPath(), UserFolder + u"StokKart_20261215-100000-2.xlsx"_s);
    EXPECT_EQ(opener.opened, (QStringList{firstPath, exporter.LastPath()}));
    const Sheet sheet = ReadSheet(firstPath);
    // Headers stand in row 5 and the four records in 6 to 9. With STOKID hidden, KODU moves up to
    // column A.
    EXPECT_EQ(sheet.cells.value(u"A5"_s), u"KODU"_s);
    EXPECT_EQ(sheet.cells.value(u"B5"_s), u"Ürün Adı"_s);
    EXPECT_EQ(sheet.cells.value(u"A9"_s), u"Ş4"_s);
    EXPECT_EQ(sheet.cells.value(u"C6"_s), u"10"_s);
    EXPECT_FALSE(sheet.cells.contains(u"B9"_s));
    for (const QString& text : sheet.cells)
        EXPECT_NE(text, u"STOKID"_s);
}

TEST_P(DataSetExportTest, DataSetExportHasEveryFieldUnderTheTitle)
{
    const std::unique_ptr<TDataSet> ds = OpenStok();
    // Hidden here as well, but this export ignores visibility: STOKID still comes first, below the
    // title in row 3.
    ds->FieldByName(u"STOKID"_s).SetVisible(false);
    RecordingOpener opener;
    OpenerScope scope(opener);
    XlsxSpreadsheetExport exporter;

    ASSERT_TRUE(exporter.ExportDataSetToExcel(ds.get(), u"Stok Listesi"_s).ok);

    const Sheet sheet = ReadSheet(exporter.LastPath());
    EXPECT_EQ(sheet.cells.value(u"A3"_s), u"Stok Listesi"_s);
    EXPECT_EQ(sheet.cells.value(u"A5"_s), u"STOKID"_s);
    EXPECT_EQ(sheet.cells.value(u"A6"_s), u"1"_s);
}

TEST_P(DataSetExportTest, NoDataSetNoFile)
{
    XlsxSpreadsheetExport exporter;
    const PrintResult result = exporter.ExportGridToExcel(nullptr, u"Stok"_s);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, u"Gönderilecek Kayıt Yok ! "_s);
    EXPECT_TRUE(exporter.LastPath().isEmpty());
}

TEST_P(DataSetExportTest, ASavedListLoadsIntoAnotherTable)
{
    const std::unique_ptr<TDataSet> source = OpenStok();
    const QString path = TempPath() + u"/stok.xml"_s;
    // STOK2 has no YOKALAN, and its own NOTU is not among the fields asked for; neither mismatch
    // may stop the load.
    WriteGridExport(SnapshotDataSet(*source, {u"STOKID"_s, u"KODU"_s, u"ADI"_s, u"FIYAT"_s, u"TARIH"_s, u"YOKALAN"_s}),
                    GridExportFormat::Xml, path);
    Db().Exec(u"CREATE TABLE STOK2 (STOKID INT NOT NULL PRIMARY KEY, KODU NVARCHAR(20), ADI NVARCHAR(50), "
              u"FIYAT FLOAT, TARIH DATETIME, NOTU NVARCHAR(20))"_s);
    // Opened only after the CREATE TABLE, since the query needs the table to exist.
    std::unique_ptr<TDataSet> target = Open(u"SELECT * FROM STOK2"_s);

    const int appended = AppendXmlRecordSet(ReadXmlRecordSet(path), *target);

    // The return value is the number of rows appended; the queries that follow read the table
    // itself, so they prove the rows were posted and not just held in the dataset.
    EXPECT_EQ(appended, 4);
    EXPECT_EQ(Count(u"STOK2"_s), 4);
    EXPECT_EQ(Db().Scalar(u"SELECT ADI FROM STOK2 WHERE STOKID = 2"_s).toString(), u"Armut"_s);
    EXPECT_TRUE(Db().Scalar(u"SELECT ADI FROM STOK2 WHERE STOKID = 4"_s).isNull());
    EXPECT_EQ(Db().Scalar(u"SELECT FIYAT FROM STOK2 WHERE STOKID = 3"_s).toDouble(), 30.0);
    EXPECT_EQ(Db().Scalar(u"SELECT TARIH FROM STOK2 WHERE STOKID = 1"_s).toDateTime(),
              QDateTime(QDate(2024, 1, 2), QTime(10, 30)));
}

TEST_P(DataSetExportTest, ARowTheTableRefusesStopsTheLoadThere)
{
    const std::unique_ptr<TDataSet> source = OpenStok();
    const QString path = TempPath() + u"/stok.xml"_s;
    WriteGridExport(SnapshotDataSet(*source, {u"STOKID"_s, u"KODU"_s}), GridExportFormat::Xml, path);
    XmlRecordSet recordSet = ReadXmlRecordSet(path);
    // Index 2 is the third row, so two good rows go in before the refused one.
    recordSet.rows[2][0] = QVariant(); // no key
    // The condition is never true, so the dataset has the table's fields but no rows, which is
    // enough for appending.
    std::unique_ptr<TDataSet> target = Open(u"SELECT * FROM STOK WHERE 1 = 0"_s);
    // The saved rows carry the same keys as the seeded ones. Without this the first append would
    // already collide, and the count below would mean nothing.
    Db().Exec(u"DELETE FROM STOK"_s);

    EXPECT_ANY_THROW(AppendXmlRecordSet(recordSet, *target));

    // Rows posted before the failure stay in the table; the load is not rolled back as a whole. A
    // caller that wants all or nothing needs its own transaction.
    EXPECT_EQ(Count(u"STOK"_s), 2);
    EXPECT_EQ(target->State(), dsBrowse) << "the refused row is cancelled";
}

KAVIX_BOTH_BACKENDS(DataSetExportTest);

} // namespace

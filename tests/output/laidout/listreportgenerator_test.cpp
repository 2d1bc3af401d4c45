/*
 * Checks how a text list template becomes a report layout. AlanlariBelirle reads the template
 * lines into a TextListDesign with title, group field and columns, and AlanlariYarat puts that
 * design on the built-in template with the texts from Texts(). The early tests look at the design
 * alone, the later ones at the generated bands and objects, up to whole layouts compared as dumps.
 * They share the constant kFields and no changing state, so they can run in any order.
 */
#include "golden.h"
#include "layoutdump.h"
#include "layoutxml.h"
#include "listreportgenerator.h"
#include "testpaths.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The position in this list counts: a slot such as [.03] picks a field by number from zero, here
// TUTAR. The types steer the display format, and TarihSAAT stands beside TARIHSAAT because the
// spelling of the name decides whether a time is shown.
const QList<ListField> kFields{{u"KODU"_s, ftString},     {u"ADI"_s, ftString},       {u"ADET"_s, ftInteger},
                               {u"TUTAR"_s, ftFloat},     {u"GRUP"_s, ftString},      {u"ISLEMSAAT"_s, ftDateTime},
                               {u"TarihSAAT"_s, ftDateTime}, {u"TARIHSAAT"_s, ftDateTime}, {u"TARIH"_s, ftDateTime}};

ListReportTexts Texts()
{
    ListReportTexts texts;
    texts.userLabel = u"Yetkili:"_s;
    texts.userCode = u"AYSE"_s;
    texts.userName = u"Ayşe Kaya"_s;
    texts.brand = u"Sorvana "_s;
    texts.companyTitle = u"Deniz Otel"_s;
    return texts;
}

// One line per column: heading, field, alignment, format, width, and "sum" or "-". The four
// strings go into one arg call, so a percent sign in one of them is not taken for the place of
// another.
QString Columns(const TextListDesign& design)
{
    QStringList out;
    for (const AlanR& c : design.columns)
        out << u"%1|%2|%3|%4|%5|%6"_s.arg(c.KolonBaslik, c.AlanAdi, c.Alignment, c.DFormat)
                   .arg(c.GenisLik)
                   .arg(c.AltToplam ? u"sum"_s : u"-"_s);
    return out.join(u'\n');
}

// A row of the table below: the template lines, then the title, group field and columns expected
// of them, the columns in the form Columns writes.
struct TemplateCase
{
    const char* name;
    QStringList lines;
    QString title;
    QString group;
    QString columns;
};

class TemplateColumns : public ::testing::TestWithParam<TemplateCase>
{
};

// A column is as wide as its slot in characters, brackets and marks included: [>ADET:N] gives 9
// and [^GRUP] gives 7. The heading comes from the text above the slot. In the first case [.03]
// covers characters 29 to 33, counted from zero, so "Dördüncü" is cut to "Dördü".
TEST_P(TemplateColumns, AreReadFromTheDetailLine)
{
    const TemplateCase& c = GetParam();
    const TextListDesign design = AlanlariBelirle(c.lines, kFields);
    EXPECT_EQ(design.title, c.title);
    EXPECT_EQ(design.groupField, c.group);
    EXPECT_EQ(Columns(design), c.columns);
}

// The expected columns spell out the slot marks. "~", "+" and "$" ask for a sum while ">", "|" and
// "€" do not, and all six align right. A digit after "~" or "|" sets the decimals, so [~3B] gives
// ###,###.###; "+" and ">" show none. "^" names the group field and keeps its column. A field
// number past the list, as [.12] with nine fields, leaves the field name empty but keeps the
// column.
INSTANTIATE_TEST_SUITE_P(
    Templates, TemplateColumns,
    ::testing::Values(
        TemplateCase{"marks",
                     {u" STOK LİSTESİ"_s, u""_s, u" Adet      Tutar     Grup    Dördüncü"_s, u" ------- ----------- ------ --------"_s,
                      u"{[>ADET:N] [~2TUTAR] [^GRUP] [.03]}"_s},
                     u"STOK LİSTESİ"_s,
                     u"GRUP"_s,
                     u"Adet|ADET|Right|###,###|9|-\n"
                     u"Tutar|TUTAR|Right|###,###.##|9|sum\n"
                     u"Grup|GRUP|Left||7|-\n"
                     u"Dördü|TUTAR|Left||5|-"_s},
        TemplateCase{"decimals and currencies",
                     {u"Satış Raporu"_s, u""_s, u" A     B     C     D     E    F    G"_s, u""_s,
                      u"{[~1A] [~3B] [~4C] [|2D] [$E] [€F] [+G]}"_s},
                     u"Satış Raporu"_s,
                     QString(),
                     u"A|A|Right|###,###.#|5|sum\n"
                     u"B|B|Right|###,###.###|5|sum\n"
                     u"C|C|Right|###,###.####|5|sum\n"
                     u"D|D|Right|###,###.##|5|-\n"
                     u"E|E|Right|###,###.##|4|sum\n"
                     u"F|F|Right|###,###.##|4|-\n"
                     u"G|G|Right|###,###|4|sum"_s},
        TemplateCase{"underscores, type marks and field numbers",
                     {u"x"_s, u"y"_s, u"No    Kod        Yok"_s, u""_s, u"{[#]  [__KODU:S] [.12]}"_s},
                     QString(),
                     QString(),
                     u"No|#|Left||3|-\n"
                     u"Kod|KODU|Left||10|-\n"
                     u"Yok||Left||5|-"_s},
        // Titles in small letters: "list" upper-cased a to z, "analizi" by the Turkish rule.
        TemplateCase{"small letters",
                     {u"Price list"_s, u"satış analizi"_s, u""_s, u""_s, u"{[ADI]}"_s},
                     u"satış analizi"_s,
                     QString(),
                     u"|ADI|Left||5|-"_s},
        // A line with a slot is no title unless it names an analysis; the last detail line counts.
        TemplateCase{"last detail line",
                     {u"{[KODU] LIST}"_s, u"x"_s, u"Kodu"_s, u"{[ADI]}"_s, u"{[ADET] ANALYSIS}"_s},
                     u"{[ADET] ANALYSIS}"_s,
                     QString(),
                     u"Kodu|ADET|Left||6|-"_s},
        TemplateCase{"no slots", {u"BOŞ LİSTESİ"_s, u"metin"_s}, u"BOŞ LİSTESİ"_s, QString(), QString()}),
    [](const ::testing::TestParamInfo<TemplateCase>& info) {
        // GoogleTest takes only ASCII letters, digits and underscores in parameter names, so
        // "underscores, type marks and field numbers" becomes
        // "underscores_type_marks_and_field_numbers".
        QString name = QString::fromUtf8(info.param.name);
        name.replace(u' ', u'_').remove(u',');
        return name.toStdString();
    });

TEST(ListReportGenerator, TakesAtMostFiftyOneColumns)
{
    QString line = u"{"_s;
    // Sixty slots are more than the limit. Those past it are dropped, and the columns before it
    // are kept.
    for (int i = 0; i < 60; ++i)
        line += u"[ADI]"_s;
    line += u'}';
    EXPECT_EQ(AlanlariBelirle({line}, kFields).columns.size(), std::size_t(kMaxListColumns));
}

TEST(ListReportGenerator, EachRunStartsWithAnEmptyColumnTable)
{
    // The first run leaves three columns and a group field behind, so anything carried over would
    // show in the second design, which must have one column and no group.
    const TextListDesign wide = AlanlariBelirle({u"{[^GRUP] [ADI] [+ADET]}"_s}, kFields);
    ASSERT_EQ(wide.columns.size(), 3u);
    const TextListDesign narrow = AlanlariBelirle({u"{[KODU]}"_s}, kFields);
    EXPECT_EQ(Columns(narrow), u"|KODU|Left||6|-"_s);
    EXPECT_TRUE(narrow.groupField.isEmpty());
}

TEST(ListReportGenerator, ReadsUpToTheQuerySeparatorInEitherEncoding)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"LISTE.LST"_s);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Windows-1254: "Ş" is 0xDE, "İ" 0xDD.
    file.write("\xDE" "UBE L\xDD" "STES\xDD\r\n{[ADI]}\r\n>>>>>>>>>\r\nSELECT 1\r\n");
    // Closing writes the buffered bytes out before DizayniOku opens the file by its path.
    file.close();
    const std::optional<QStringList> lines = DizayniOku(path);
    ASSERT_TRUE(lines);
    // The separator line is kept as the last line, the query after it is not, and the line ends
    // are stripped. A file that does not exist gives an empty optional instead of an empty list.
    EXPECT_EQ(*lines, (QStringList{u"ŞUBE LİSTESİ"_s, u"{[ADI]}"_s, u">>>>>>>>>"_s}));
    EXPECT_FALSE(DizayniOku(dir.filePath(u"YOK.LST"_s)));
}

TEST(ListReportGenerator, ATemplateWithoutSlotsIsAnErrorNotADivisionByZero)
{
    // Field number 40 lies past the nine of kFields, so no column has a field to show and nothing
    // can be shared out over the page width. The answer must be the error text, not a layout.
    const ListReportResult result =
        AlanlariYarat(BuiltInListTemplate(), AlanlariBelirle({u"BOŞ LİSTESİ"_s, u"{[.40]}"_s}, kFields), kFields, Texts());
    EXPECT_FALSE(result.Ok());
    EXPECT_EQ(result.error, QString::fromUtf16(kNoListColumns));
}

struct PageCase
{
    int width;          // characters of the one slot
    int columns;        // slots of that width
    bool landscape;
    double pageWidth;   // report units the slots are spread over
};

// The turn comes between 139 and 140 characters in total: 13 slots of 10 and one of 139 stay
// portrait, 14 of 10 and two of 70 go landscape. The number of columns does not matter by itself.
TEST(ListReportGenerator, WideListsTurnLandscapeAndScaleToThePage)
{
    for (const PageCase& c : {PageCase{10, 13, false, 718}, PageCase{10, 14, true, 1060}, PageCase{70, 2, true, 1060},
                              PageCase{139, 1, false, 718}}) {
        QString line = u"{"_s;
        // "[ADI" and "]" take five characters, so the padding of width minus 5 makes the slot
        // exactly c.width wide.
        for (int i = 0; i < c.columns; ++i)
            line += u"[ADI"_s + QString(c.width - 5, u' ') + u"]"_s;
        line += u'}';
        const ListReportResult result = AlanlariYarat(BuiltInListTemplate(), AlanlariBelirle({line}, kFields),
                                                      kFields, Texts());
        ASSERT_TRUE(result.Ok()) << result.error.toStdString();
        const report::ReportPage& page = result.layout->Pages().front();
        EXPECT_EQ(page.landscape, c.landscape) << c.width << 'x' << c.columns;
        // Units per character, once the gaps of 3 units between columns are taken off. For 13
        // slots of 10 that is (718 - 36) / 130, about 5.246, so the first heading is 52 units
        // wide; for 14 it is (1060 - 39) / 140, about 7.293, which gives 73.
        const double k = (c.pageWidth - 3.0 * (c.columns - 1)) / (c.width * c.columns);
        const report::ReportBand& header = *result.layout->FindBand(u"Header1"_s);
        ASSERT_EQ(header.objects.size(), std::size_t(c.columns));
        // nearbyint sends an exact half to the even number in the default rounding mode, which
        // matters because two slots of 70 come to 528.5 on paper.
        EXPECT_EQ(header.objects.front().rect.width(), std::nearbyint(c.width * k)) << c.width << 'x' << c.columns;
        // The title stretches with the page.
        EXPECT_GE(result.layout->FindObject(u"Memo1"_s)->rect.right(), c.pageWidth);
    }
}

TEST(ListReportGenerator, TimeColumnsShowHoursAndMinutesByTheirNames)
{
    const TextListDesign design =
        AlanlariBelirle({u"{[ISLEMSAAT] [TarihSAAT] [TARIHSAAT] [TARIH] [~TUTAR] [>TUTAR] [>ADET]}"_s}, kFields);
    const ListReportResult result = AlanlariYarat(BuiltInListTemplate(), design, kFields, Texts());
    ASSERT_TRUE(result.Ok()) << result.error.toStdString();
    QStringList formats;
    for (const report::ReportObject& cell : result.layout->FindBand(u"MasterData1"_s)->objects) {
        // Memo4 is not one of the seven slots, so its format is left out and the rest line up with
        // the slots in order.
        if (cell.name != u"Memo4"_s)
            formats << cell.displayFormat;
    }
    // Both slots on TUTAR get a number format, with two decimals for "~" and none for ">". ADET is
    // an integer field and gets none in spite of its ">". Of the four date fields, the two whose
    // names end in SAAT written wholly in capitals show the time.
    EXPECT_EQ(formats, (QStringList{u"HH:MM"_s, QString(), u"HH:MM"_s, QString(), u"%2.2n"_s, u"%2.0n"_s, QString()}));
}

// The generated list on the shipped template, as objects: a grouped list with sums, and
// one without a group, whose group bands are gone.
TEST(ListReportGenerator, GeneratedLayoutsMatchTheirGoldenDumps)
{
    const QStringList lines{u" SATIŞ LİSTESİ"_s, u""_s, u" No   Ürün Adı        Grup     Adet     Tutar"_s,
                            u" ---- --------------- -------- -------- ----------"_s,
                            u"{[#] [ADI           ] [^GRUP ] [+ADET ] [~2TUTAR ]}"_s};
    ListReportTexts texts = Texts();
    texts.conditions = u"Tarih: 01.12.2026 - 31.12.2026"_s;
    const ListReportResult grouped =
        AlanlariYarat(BuiltInListTemplate(), AlanlariBelirle(lines, kFields), kFields, texts);
    ASSERT_TRUE(grouped.Ok()) << grouped.error.toStdString();
    EXPECT_TRUE(MatchesGoldenFile(DumpLayout(*grouped.layout),
                                  SourceTreePath(u"tests/output/laidout/golden/list_grouped.txt"_s), true));

    QStringList plain = lines;
    // The mark is replaced by a space and not removed, so the slot stays 8 characters wide and the
    // slots behind it keep their places under the headings. GRUP becomes an ordinary column.
    plain.last().replace(u'^', u' ');
    const ListReportResult ungrouped =
        AlanlariYarat(BuiltInListTemplate(), AlanlariBelirle(plain, kFields), kFields, Texts());
    ASSERT_TRUE(ungrouped.Ok()) << ungrouped.error.toStdString();
    EXPECT_FALSE(ungrouped.layout->FindBand(u"GroupHeader1"_s));
    EXPECT_FALSE(ungrouped.layout->FindBand(u"GroupFooter1"_s));
    EXPECT_TRUE(ungrouped.layout->FindBand(u"Footer1"_s)->objects.size() == 3u) << "the frame line and two sums";
    // What is generated is a layout like any other: it is written and read back unchanged.
    const report::LayoutResult back = report::LayoutFromXml(report::LayoutToXml(*ungrouped.layout));
    ASSERT_TRUE(back.Ok()) << back.error.toStdString();
    // The comparison goes through the dumps, so it covers the properties DumpLayout writes.
    EXPECT_EQ(DumpLayout(*back.layout), DumpLayout(*ungrouped.layout));
}

TEST(ListReportGenerator, ATemplateMissingANamedBandIsRefused)
{
    report::ReportLayout templ = BuiltInListTemplate();
    // An empty name means that nothing is missing. Asking before the band is removed shows that
    // the refusal below comes from the removal.
    ASSERT_EQ(MissingListTemplateName(templ), QString());
    templ.RemoveBand(u"Footer1"_s);
    EXPECT_EQ(MissingListTemplateName(templ), u"Footer1"_s);
    const ListReportResult result = AlanlariYarat(templ, AlanlariBelirle({u"{[ADI]}"_s}, kFields), kFields, Texts());
    EXPECT_FALSE(result.Ok());
    EXPECT_EQ(result.error, u"Sablon.FR3: Footer1 bulunamadı"_s);
}

} // namespace

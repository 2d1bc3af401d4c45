/*
 * Exercises the filling of text report templates: FillRpfTemplate turns template lines, a master
 * record and optional detail rows into printable lines, which are compared with text worked out by
 * hand. A line in braces is repeated for the detail rows and followed by a separator, a totals
 * line and a closing blank line, so the indexes used in the checks depend on that order; lines
 * outside braces are filled once from the master record. Small builders supply fixed dates and
 * records. Parameterised suites send one template line at a time through the same call, while
 * later tests cover groups, computed columns and the switches of the context. Parsing, reading and
 * writing of template text are tested directly, partly on files in a temporary folder.
 */
#include "rpftemplate.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// programDate and now lie one day apart, so a test can tell [BUGUN], which prints 13.12.2026, from
// [GTARIH], which prints 14.12.2026. Switches and callbacks stay at their defaults here; a test
// that needs one sets it on its own copy.
RpfContext Context()
{
    RpfContext context;
    context.programDate = QDate(2026, 12, 13);
    context.now = QDateTime(QDate(2026, 12, 14), QTime(9, 5, 7));
    context.user = u"AYŞE"_s;
    context.companyTitle = u"Deniz Otel"_s;
    context.reportTitle2 = u"Bar"_s;
    context.reportTitle = u"Günlük Satış"_s;
    return context;
}

// Names and values are matched by position, so both lists need the same length and order. The
// variant type of a value matters: in a header slot the int 3 prints as plain text, whereas the
// double 1234.5 goes through number formatting. The currency flags keep their default.
RpfRecord Record(const QStringList& names, const QVariantList& values)
{
    RpfRecord record;
    record.names = names;
    record.values = values;
    return record;
}

// The sums are easy to follow into a totals line: 2 + 1 = 3 for ADET and 25 + 5 = 30 for TUTAR.
// The values are doubles, and the slot decides on the decimals: 2.0 prints as 2 under [+ADET].
std::vector<RpfRecord> OrderRows()
{
    const QStringList names{u"ADI"_s, u"ADET"_s, u"TUTAR"_s};
    return {Record(names, {u"KOLA"_s, 2.0, 25.0}), Record(names, {u"SU"_s, 1.0, 5.0})};
}

// The bar closes each line, the last one included, so missing or extra trailing blanks show in a
// failure message. Those blanks matter because a slot has to fill its whole width.
QString Joined(const QStringList& lines)
{
    return lines.join(u"|\n"_s) + u"|"_s;
}

TEST(RpfTemplate, OrderFormGivesTheWorkedLines)
{
    // A slot's width includes its two brackets: [MASANO] takes 8 columns, so the 12 is followed by
    // 6 blanks and then the literal blank before the date. In the detail line each brace also
    // counts as one column and prints as a blank, which gives 1 + 11 + 1 + 7 + 1 + 9 + 1 = 31
    // columns.
    const QStringList lines{u"MASA :[MASANO] [GTARIH    ]"_s, u"URUN        ADET    TUTAR"_s,
                            u"{[ADI      ] [+ADET] [$TUTAR ]}"_s};
    const RpfOutput output = FillRpfTemplate(lines, Record({u"MASANO"_s}, {u"12"_s}), OrderRows(), Context());
    ASSERT_TRUE(output.ok()) << output.error.toStdString();
    const QStringList expected{u"MASA :12       14.12.2026  "_s,
                               u"URUN        ADET    TUTAR"_s,
                               u" KOLA              2     25,00 "_s,
                               u" SU                1      5,00 "_s,
                               u" =============================="_s,
                               u"                   3     30,00 "_s,
                               u" "_s};
    EXPECT_EQ(Joined(output.lines).toStdString(), Joined(expected).toStdString());
    // The page headers are the two filled lines directly above the detail line, here the table
    // line and the column headings.
    EXPECT_EQ(output.header1, expected.at(0));
    EXPECT_EQ(output.header2, expected.at(1));
}

struct HeaderCase
{
    // Becomes part of the test's name, where GoogleTest accepts letters, digits and underscores.
    // Two cases of one suite must not share it.
    const char* name;
    QString line;
    QString expected;
};

class RpfHeaderSlots : public ::testing::TestWithParam<HeaderCase>
{
};

TEST_P(RpfHeaderSlots, FillsTheSlot)
{
    // ADI has to stay first, because the [.0  ] case reads it as field number 0. BUYUK and B hold
    // the same 123456 but give different slot widths: [>BUYUK] has 8 columns and shows 123.456 in
    // full, while [>B] has 4 and keeps the first four characters. TARIH at midnight prints as a
    // bare date, whereas GIRIS prints its time as well.
    const RpfRecord master =
        Record({u"ADI"_s, u"TUTAR"_s, u"FIYAT"_s, u"ADET"_s, u"SAAT"_s, u"BUYUK"_s, u"B"_s, u"TARIH"_s, u"GIRIS"_s},
               {u"Çay"_s, 1234.5, 7.25, 3, QDateTime(QDate(2026, 1, 2), QTime(14, 35)), 123456.0, 123456.0,
                QDateTime(QDate(2026, 12, 13), QTime(0, 0)), QDateTime(QDate(2026, 12, 13), QTime(9, 5, 7))});
    const RpfOutput output = FillRpfTemplate({GetParam().line}, master, std::nullopt, Context());
    ASSERT_TRUE(output.ok()) << output.error.toStdString();
    ASSERT_EQ(output.lines.size(), 1);
    EXPECT_EQ(output.lines.at(0).toStdString(), GetParam().expected.toStdString());
}

// Marks before a field name take up width without being printed. [:ADI  ] has 8 columns for 3
// letters, so the 5 blanks split into 3 on the left and 2 on the right. A decimal count set by one
// slot carries on along the line, which is why [FIYAT ] after a $ slot prints 7,25. [AD:XI ] drops
// the colon and the letter after it from the name, yet still fills 8 columns. With *M the value is
// multiplied by a million, so 7.25 becomes 7.250.000.
INSTANTIATE_TEST_SUITE_P(
    Cases, RpfHeaderSlots,
    ::testing::Values(
        HeaderCase{"LeftAligned", u"[ADI   ]"_s, u"Çay     "_s},
        HeaderCase{"RightAligned", u"[>ADI  ]"_s, u"     Çay"_s},
        HeaderCase{"CentredPutsTheOddSpaceLeft", u"[:ADI  ]"_s, u"   Çay  "_s},
        HeaderCase{"MoneyTwoDecimals", u"[$TUTAR   ]"_s, u"   1.234,50"_s},
        HeaderCase{"TildeDecimals", u"[~3FIYAT  ]"_s, u"      7,250"_s},
        HeaderCase{"DecimalsStayForTheLine", u"[$TUTAR   ] [FIYAT ]"_s, u"   1.234,50 7,25    "_s},
        HeaderCase{"LongValueKeepsItsFirstCharacters", u"[>BUYUK]"_s, u" 123.456"_s},
        HeaderCase{"LongValueCutInARightAlignedSlot", u"[>B]"_s, u"123."_s},
        HeaderCase{"IntegerIsPlainText", u"[ADET    ]"_s, u"3         "_s},
        HeaderCase{"TimeFieldShowsHoursAndMinutes", u"[SAAT  ]"_s, u"14:35   "_s},
        HeaderCase{"DateTimeAtMidnightIsTheDate", u"[TARIH     ]"_s, u"13.12.2026  "_s},
        HeaderCase{"DateTimeWithItsTime", u"[GIRIS              ]"_s, u"13.12.2026 09:05:07  "_s},
        HeaderCase{"FieldByNumber", u"[.0  ]"_s, u"Çay   "_s},
        HeaderCase{"MissingFieldIsUndefined", u"[YOK       ]"_s, u"UNDEFINED   "_s},
        HeaderCase{"ProgramDate", u"[BUGUN     ]"_s, u"13.12.2026  "_s},
        HeaderCase{"ProgramDatePlusDays", u"[BUGUN+7   ]"_s, u"20.12.2026  "_s},
        HeaderCase{"ProgramDateMinusDays", u"[BUGUN+-1  ]"_s, u"12.12.2026  "_s},
        HeaderCase{"ComputerDate", u"[GTARIH    ]"_s, u"14.12.2026  "_s},
        HeaderCase{"User", u"[PYETKILI]"_s, u"AYŞE      "_s},
        HeaderCase{"CompanyTitleAnyCase", u"[unvan1      ]"_s, u"Deniz Otel    "_s},
        HeaderCase{"Filter", u"[FILITRE]"_s, u"         "_s},
        HeaderCase{"AmountInWords", u"[%FIYAT                ]"_s, u"Yedi TL- yirmi beş KR   "_s},
        HeaderCase{"TimesMillion", u"[>FIYAT*M    ]"_s, u"     7.250.000"_s},
        HeaderCase{"ColonPairIsDropped", u"[AD:XI ]"_s, u"Çay     "_s},
        HeaderCase{"ClosingBracketFirstIsLiteral", u"] [ADI]"_s, u"] Çay  "_s}),
    [](const ::testing::TestParamInfo<HeaderCase>& info) { return std::string(info.param.name); });

// A braced template line with the two outputs that depend on its slots: the filled record and the
// totals line.
struct DetailCase
{
    const char* name;
    QString line;
    QString firstLine;
    QString totalsLine;
};

class RpfDetailSlots : public ::testing::TestWithParam<DetailCase>
{
};

// One row gives four lines: the record at 0, the separator at 1, the totals at 2 and the closing
// blank line at 3. With a single row a total equals the value itself, so a totals line of blanks
// shows that the slot does not add up its column.
TEST_P(RpfDetailSlots, FillsTheRecordAndTheTotals)
{
    // TUTAR is field number 2 in this list, so [~2.2] asks for field 2 with two decimals. 1234.567
    // becomes 1.234,57, which is longer than the slot's 6 columns and loses its last two digits,
    // although the slot aligns to the right.
    const QStringList names{u"ADI"_s, u"ADET"_s, u"TUTAR"_s, u"SAAT"_s};
    const std::vector<RpfRecord> rows{
        Record(names, {u"Çay"_s, 1200, 1234.567, QDateTime(QDate(2026, 1, 2), QTime(8, 5))})};
    const RpfOutput output = FillRpfTemplate({GetParam().line}, {}, rows, Context());
    ASSERT_TRUE(output.ok()) << output.error.toStdString();
    ASSERT_EQ(output.lines.size(), 4);
    EXPECT_EQ(output.lines.at(0).toStdString(), GetParam().firstLine.toStdString());
    EXPECT_EQ(output.lines.at(2).toStdString(), GetParam().totalsLine.toStdString());
}

// The expected text is two columns longer than the slot, one for each brace. Slots marked + or ~
// total their column, | gives decimals without a total, and text slots leave blanks in the totals
// line. For [~4TUTAR/M] the value is 1234.567 / 1000000 = 0.001234567, shown with four decimals as
// 0,0012.
INSTANTIATE_TEST_SUITE_P(
    Cases, RpfDetailSlots,
    ::testing::Values(
        DetailCase{"IntegerIsANumberAndTotals", u"{[+ADET  ]}"_s, u"     1.200 "_s, u"     1.200 "_s},
        DetailCase{"BarDecimalsRightAlignedNoTotal", u"{[|1TUTAR ]}"_s, u"    1.234,6 "_s, u"            "_s},
        DetailCase{"TildeDecimalsTotal", u"{[~3TUTAR  ]}"_s, u"   1.234,567 "_s, u"   1.234,567 "_s},
        DetailCase{"RightAligned", u"{[>ADI ]}"_s, u"     Çay "_s, u"         "_s},
        DetailCase{"Centred", u"{[:ADI  ]}"_s, u"    Çay   "_s, u"          "_s},
        DetailCase{"DividedByMillion", u"{[~4TUTAR/M]}"_s, u"      0,0012 "_s, u"      0,0012 "_s},
        DetailCase{"FieldByNumber", u"{[.0 ]}"_s, u" Çay   "_s, u"       "_s},
        DetailCase{"TimeField", u"{[SAAT ]}"_s, u" 08:05   "_s, u"         "_s},
        DetailCase{"LongValueIsCutAlsoWhenRightAligned", u"{[~2.2]}"_s, u" 1.234, "_s, u" 1.234, "_s}),
    [](const ::testing::TestParamInfo<DetailCase>& info) { return std::string(info.param.name); });

struct ControlCase
{
    const char* name;
    QString line;
    // Without a value, the conversion is expected to reject the line.
    std::optional<QString> expected;
};

class RpfControlStrings : public ::testing::TestWithParam<ControlCase>
{
};

TEST_P(RpfControlStrings, Converts)
{
    const auto converted = ConvertPrinterControls(GetParam().line);
    // Stops on a mismatch, so the expected value is dereferenced below only when both sides hold
    // one.
    ASSERT_EQ(converted.has_value(), GetParam().expected.has_value());
    if (converted) {
        EXPECT_EQ(*converted, *GetParam().expected);
    }
}

// A control string lists byte values as groups of three decimal digits. The bytes are followed by
// as many blanks as the bracketed text had characters, which keeps later text in its column:
// 027069 with its brackets is 8 characters long and gives two bytes and 8 blanks. Blanks inside
// count towards that length but not towards the digits. Five digits do not divide into threes and
// 999 exceeds 255, so both are rejected. Some literals are split because C++ would read a
// following E or c as part of the hex escape.
INSTANTIATE_TEST_SUITE_P(
    Cases, RpfControlStrings,
    ::testing::Values(
        ControlCase{"TwoCodesKeepTheColumns", u"<027069>"_s, u"\x1b" u"E        "_s},
        ControlCase{"SpacesInsideAreIgnored", u"A<027 015>B"_s, u"A\x1b\x0f         B"_s},
        ControlCase{"PaperCut", u"<027099048004>"_s, u"\x1b" u"c0\x04" u"              "_s},
        ControlCase{"TwoStringsInALine", u"<027>x<015>"_s, u"\x1b     x\x0f     "_s},
        ControlCase{"NoControlString", u"a > b"_s, u"a > b"_s},
        ControlCase{"NotANumber", u"<027ABC>"_s, std::nullopt},
        ControlCase{"GroupOfTwoDigits", u"<02715>"_s, std::nullopt},
        ControlCase{"CodeAboveAByte", u"<999>"_s, std::nullopt}),
    [](const ::testing::TestParamInfo<ControlCase>& info) { return std::string(info.param.name); });

// The faulty string is in the second line, yet the plain first line must not come back either: a
// caller gets a whole report or an error without lines. The check looks at the start of the
// message, so it allows further text after the fixed part.
TEST(RpfTemplate, BrokenControlStringFailsWithoutLines)
{
    const RpfOutput output = FillRpfTemplate({u"ADISYON"_s, u"<027X15>"_s, u"{[ADI ]}"_s}, {}, OrderRows(),
                                             Context());
    EXPECT_FALSE(output.ok());
    EXPECT_TRUE(output.error.startsWith(QString::fromUtf16(kRpfControlStringError)));
    EXPECT_TRUE(output.lines.isEmpty());
}

// Conversion applies to lines outside braces. Inside the detail line the same five characters stay
// literal text and take five columns, followed by the 6 columns of the ADI slot.
TEST(RpfTemplate, ControlStringsInTheDetailLinePrintAsWritten)
{
    const RpfOutput output = FillRpfTemplate({u"{<027>[ADI ]}"_s}, {}, OrderRows(), Context());
    ASSERT_TRUE(output.ok());
    EXPECT_EQ(output.lines.at(0), u" <027>KOLA   "_s);
}

// This context has no continueWithoutField callback, so a detail name that is not in the record
// ends the run with a message naming the field. The BASLIK line above it is discarded too.
TEST(RpfTemplate, MissingDetailFieldFailsWithoutLines)
{
    const RpfOutput output = FillRpfTemplate({u"BASLIK"_s, u"{[ADI ] [FIYAT]}"_s}, {}, OrderRows(), Context());
    EXPECT_FALSE(output.ok());
    EXPECT_EQ(output.error, u"FIYAT isimli alan hatalı"_s);
    EXPECT_TRUE(output.lines.isEmpty());
}

// An unknown name in a header slot prints UNDEFINED, but a field number beyond the record is an
// error. The record here has one field, number 0, and the slot asks for number 5.
TEST(RpfTemplate, HeaderFieldNumberOutOfRangeFails)
{
    const RpfOutput output = FillRpfTemplate({u"[.5 ]"_s}, Record({u"A"_s}, {1}), std::nullopt, Context());
    EXPECT_FALSE(output.ok());
    EXPECT_TRUE(output.lines.isEmpty());
}

// Literal text of the detail line, here the x, appears again in the totals line, while the ADI
// slot is blanked over its 6 columns. The separator spans the full 10 columns of the line, with a
// blank in the first.
TEST(RpfTemplate, DetailWithoutTotalsStillGetsSeparatorAndLiteralTotalsLine)
{
    const RpfOutput output = FillRpfTemplate({u"{[ADI ] x}"_s}, {}, OrderRows(), Context());
    ASSERT_TRUE(output.ok());
    const QStringList expected{u" KOLA   x "_s, u" SU     x "_s, u" ========="_s, u"        x "_s, u" "_s};
    EXPECT_EQ(Joined(output.lines).toStdString(), Joined(expected).toStdString());
}

// The number after the closing brace is a minimum for the record rows: 05 with three records adds
// 5 - 3 = 2 lines. The padding comes after the totals, not between the records and the separator.
TEST(RpfTemplate, MinimumLinesPadAfterTheTotals)
{
    const QStringList names{u"ADI"_s};
    const std::vector<RpfRecord> rows{Record(names, {u"A"_s}), Record(names, {u"B"_s}), Record(names, {u"C"_s})};
    const RpfOutput padded = FillRpfTemplate({u"{[ADI]}05x"_s}, {}, rows, Context());
    ASSERT_TRUE(padded.ok());
    // 3 records, separator, totals, 2 empty lines and the closing blank line.
    ASSERT_EQ(padded.lines.size(), 8);
    EXPECT_EQ(padded.lines.at(5), QString());
    EXPECT_EQ(padded.lines.at(6), QString());
    // The closing line holds one blank, which sets it apart from the padding lines, which are
    // empty strings.
    EXPECT_EQ(padded.lines.at(7), u" "_s);
    const RpfOutput plain = FillRpfTemplate({u"{[ADI]}"_s}, {}, rows, Context());
    EXPECT_EQ(plain.lines.size(), 6);
}

// The page headers are taken from the lines above a detail line, so without a braced line there
// are none, even though this template has three lines to choose from.
TEST(RpfTemplate, NoDetailLineLeavesThePageHeadersEmpty)
{
    const RpfOutput output = FillRpfTemplate({u"A"_s, u"B"_s, u"C"_s}, {}, std::nullopt, Context());
    ASSERT_TRUE(output.ok());
    EXPECT_TRUE(output.header1.isEmpty());
    EXPECT_TRUE(output.header2.isEmpty());
}

// Without a dataset the braced line leaves no record, separator or totals behind. The closing
// blank line is still written.
TEST(RpfTemplate, DetailLineWithoutDatasetGivesOneBlankLine)
{
    const RpfOutput output = FillRpfTemplate({u"X"_s, u"{[ADI]}"_s}, {}, std::nullopt, Context());
    ASSERT_TRUE(output.ok());
    EXPECT_EQ(output.lines, (QStringList{u"X"_s, u" "_s}));
}

// The two-digit numbers in a computed slot count the slots of the line from 01, not the fields of
// the record: [ #] is 01, so &02*03 multiplies ADET by FIYAT. The second row gives 3 * -5 = -15,
// which BA prints as 15,00 (A) without the sign. The totals add the products of the rows, 20 - 15
// = 5; multiplying the two column totals would give 5 * 5 = 25. A total in the BA slot carries no
// letter.
TEST(RpfTemplate, RowNumbersComputedColumnsAndDebitCredit)
{
    const QStringList names{u"ADET"_s, u"FIYAT"_s};
    const std::vector<RpfRecord> rows{Record(names, {2, 10.0}), Record(names, {3, -5.0})};
    const RpfOutput output =
        FillRpfTemplate({u"{[ #][+ADET][~2FIYAT][+&02*03][$&02*03BA   ]}"_s}, {}, rows, Context());
    ASSERT_TRUE(output.ok()) << output.error.toStdString();
    const QStringList expected{u" 1         2    10,00    20,00     20,00 (B) "_s,
                               u" 2         3    -5,00   -15,00     15,00 (A) "_s,
                               u" ============================================"_s,
                               u"           5     5,00        5          5,00 "_s,
                               u" "_s};
    EXPECT_EQ(Joined(output.lines).toStdString(), Joined(expected).toStdString());
}

// The rows come sorted by YER, and the change from BAR to MUTFAK closes one group and opens the
// next. A footer shows the group's record count after Adet and its own sum under the column, 25 +
// 5 = 30 and then 120, while the last totals line covers both groups with 150. The dotted line
// grows with the length of the title. A group ends with an empty string, unlike the report, which
// ends with a single blank.
TEST(RpfTemplate, GroupsGetATitleAFooterWithTheirCountAndTotals)
{
    const QStringList names{u"YER"_s, u"ADI"_s, u"TUTAR"_s};
    const std::vector<RpfRecord> rows{Record(names, {u"BAR"_s, u"KOLA"_s, 25.0}),
                                      Record(names, {u"BAR"_s, u"SU"_s, 5.0}),
                                      Record(names, {u"MUTFAK"_s, u"KEBAP"_s, 120.0})};
    const RpfOutput output =
        FillRpfTemplate({u"{[^YER  ] [ADI      ] [$TUTAR  ]}"_s}, {}, rows, Context());
    ASSERT_TRUE(output.ok()) << output.error.toStdString();
    const QStringList expected{u" Grup : BAR"_s,
                               u" ..........."_s,
                               u" BAR      KOLA             25,00 "_s,
                               u" BAR      SU                5,00 "_s,
                               u" _______________________________"_s,
                               u" Adet :    2               30,00 "_s,
                               QString(),
                               u" Grup : MUTFAK"_s,
                               u" .............."_s,
                               u" MUTFAK   KEBAP           120,00 "_s,
                               u" _______________________________"_s,
                               u" Adet :    1              120,00 "_s,
                               QString(),
                               u" ================================"_s,
                               u"                          150,00 "_s,
                               u" "_s};
    EXPECT_EQ(Joined(output.lines).toStdString(), Joined(expected).toStdString());
}

// KAT is B in both the third and the fourth row, yet its subgroup is closed and opened again
// because YER changes between them. The inner footer has to come first, so that B counts one
// record with 3,00 under BAR and one with 120,00 under MUTFAK. The sums build up from there: 30 +
// 3 = 33 for BAR, and 33 + 120 = 153 for the report.
TEST(RpfTemplate, SubGroupsCloseBeforeTheirGroup)
{
    const QStringList names{u"YER"_s, u"KAT"_s, u"TUTAR"_s};
    const std::vector<RpfRecord> rows{Record(names, {u"BAR"_s, u"A"_s, 25.0}),
                                      Record(names, {u"BAR"_s, u"A"_s, 5.0}),
                                      Record(names, {u"BAR"_s, u"B"_s, 3.0}),
                                      Record(names, {u"MUTFAK"_s, u"B"_s, 120.0})};
    const RpfOutput output = FillRpfTemplate({u"{[^YER  ] [_KAT] [$TUTAR     ]}"_s}, {}, rows, Context());
    ASSERT_TRUE(output.ok()) << output.error.toStdString();
    const QStringList expected{
                               u" Grup : BAR"_s,
                               u" ..........."_s,
                               u"   Alt Grup : A..............."_s,
                               u" BAR      A              25,00 "_s,
                               u" BAR      A               5,00 "_s,
                               u"   ..........................."_s,
                               u"   Adet:   2             30,00 "_s,
                               QString(),
                               u"   Alt Grup : B..............."_s,
                               u" BAR      B               3,00 "_s,
                               u"   ..........................."_s,
                               u"   Adet:   1              3,00 "_s,
                               QString(),
                               u" _____________________________"_s,
                               u" Adet :    3             33,00 "_s,
                               QString(),
                               u" Grup : MUTFAK"_s,
                               u" .............."_s,
                               u"   Alt Grup : B..............."_s,
                               u" MUTFAK   B             120,00 "_s,
                               u"   ..........................."_s,
                               u"   Adet:   1            120,00 "_s,
                               QString(),
                               u" _____________________________"_s,
                               u" Adet :    1            120,00 "_s,
                               QString(),
                               u" =============================="_s,
                               u"                        153,00 "_s,
                               u" "_s};
    EXPECT_EQ(Joined(output.lines).toStdString(), Joined(expected).toStdString());
}

// Account 100.01 is part of account 100, so adding both rows would count its amounts twice. The
// totals use 100 and 120 alone: 50 + 10 = 60 for BORC and 20 + 70 = 90 for ALACAK. The last two
// slots read the same fields by number, and their totals show the balance: 90 - 60 = 30 on the
// credit side and 0 on the debit side.
TEST(RpfTemplate, TrialBalanceTotalsMainAccountsAndBalancesByDifference)
{
    const QStringList names{u"KODU"_s, u"ADI"_s, u"BORC"_s, u"ALACAK"_s};
    const std::vector<RpfRecord> rows{Record(names, {u"100"_s, u"Kasa"_s, 50.0, 20.0}),
                                      Record(names, {u"100.01"_s, u"TL Kasa"_s, 50.0, 20.0}),
                                      Record(names, {u"120"_s, u"Alıcılar"_s, 10.0, 70.0})};
    RpfContext context = Context();
    context.reportName = u"Fmizan.lst"_s;
    context.trialBalanceByDifference = true;
    const RpfOutput output =
        FillRpfTemplate({u"{[KODU  ][ADI][+BORC][+ALACAK][+.2 ][+.3 ]}"_s}, {}, rows, context);
    ASSERT_TRUE(output.ok()) << output.error.toStdString();
    // Columns 5 and 6 are the debit and credit balances of the totals, not their sums.
    EXPECT_EQ(output.lines.at(4).toStdString(), (QString(14, u' ') + u"     60       90     0    30 "_s).toStdString());
}

// With this report name the group title loses the words before the value and the dotted line below
// it, so the first record follows directly at index 1.
TEST(RpfTemplate, JournalGroupTitleIsTheValueAlone)
{
    const QStringList names{u"FIS"_s, u"TUTAR"_s};
    RpfContext context = Context();
    context.reportName = u"YEVDEF.RPR"_s;
    const RpfOutput output = FillRpfTemplate({u"{[^FIS ][+TUTAR]}"_s}, {},
                                             std::vector<RpfRecord>{Record(names, {u"F1"_s, 5.0})}, context);
    ASSERT_TRUE(output.ok());
    EXPECT_EQ(output.lines.at(0), u" F1"_s);
    EXPECT_EQ(output.lines.at(1), u" F1            5 "_s);
}

TEST(RpfTemplate, CurrencyFieldsGetTwoDecimals)
{
    RpfRecord row = Record({u"ADET"_s, u"FIYAT"_s}, {2, 7.5});
    // The flags run parallel to the names, so the second one marks FIYAT. A marked field gets two
    // decimals under > and + as well, although these marks set none of their own, and ADET beside
    // it stays a plain 2.
    row.currency = {false, true};
    const RpfOutput header = FillRpfTemplate({u"[>FIYAT ] [>ADET]"_s}, row, std::nullopt, Context());
    ASSERT_TRUE(header.ok());
    EXPECT_EQ(header.lines.at(0), u"     7,50       2"_s);
    const RpfOutput detail = FillRpfTemplate({u"{[+FIYAT ][+ADET]}"_s}, {}, std::vector<RpfRecord>{row}, Context());
    ASSERT_TRUE(detail.ok());
    EXPECT_EQ(detail.lines.at(0), u"      7,50      2 "_s);
    // The money column keeps two decimals in its total, whatever field was read last.
    EXPECT_EQ(detail.lines.at(2), u"      7,50      2 "_s);
}

// FONT is read from the record although the template has no slot for it: 1 puts the printer codes
// ESC G and ESC H around the line, 0 leaves it plain. The codes are added outside the 7 counted
// columns, so the padding stays the same. The rule and the record count come after the closing
// blank line and bring another blank line with them.
TEST(RpfTemplate, FontFieldPrintsBoldAndListsCountTheirRecords)
{
    const QStringList names{u"ADI"_s, u"FONT"_s};
    const std::vector<RpfRecord> rows{Record(names, {u"A"_s, 1}), Record(names, {u"B"_s, 0})};
    RpfContext context = Context();
    context.boldByFont = true;
    context.listedCountLines = true;
    const RpfOutput output = FillRpfTemplate({u"{[ADI]}"_s}, {}, rows, context);
    ASSERT_TRUE(output.ok());
    const QStringList expected{u"\x1bG A     \x1bH"_s, u" B     "_s, u" ======"_s, u"       "_s,
                               u" "_s, u" _______________"_s, u" Listelenen    2"_s, u" "_s};
    EXPECT_EQ(output.lines, expected);
}

// The é is a line break within the detail line and is not printed. The totals are split in the
// same way: blanks for the ADI part, then 2 + 1 = 3 for ADET. The separator takes the width of the
// first part, 7 columns.
TEST(RpfTemplate, LineSplitMakesTwoLinesPerRecord)
{
    const RpfOutput output = FillRpfTemplate({u"{[ADI ]é[+ADET]}"_s}, {}, OrderRows(), Context());
    ASSERT_TRUE(output.ok());
    const QStringList expected{u" KOLA  "_s, u"      2 "_s, u" SU    "_s, u"      1 "_s, u" ======"_s,
                               u"       "_s, u"      3 "_s, u" "_s};
    EXPECT_EQ(Joined(output.lines).toStdString(), Joined(expected).toStdString());
}

// The row of > signs marks the SQL text, and neither the marker nor the statement may reach the
// printed lines. BUGUN is replaced by the second argument exactly as given, so a caller has to
// pass a finished SQL literal with its quotes. No carriage return may remain in the lines or the
// query.
TEST(RpfTemplate, EmbeddedQueryIsTakenOutWithTheProgramDate)
{
    const RpfTemplate parsed = ParseRpfTemplate(
        u"BASLIK\r\n>>>>>>>>>>>>>>>\r\nSELECT * FROM ADS WHERE TARIH=BUGUN\r\n{[ADI]}\r\n"_s, u"'2026-12-13'"_s);
    EXPECT_EQ(parsed.lines, (QStringList{u"BASLIK"_s, u"{[ADI]}"_s}));
    EXPECT_EQ(parsed.query, u"SELECT * FROM ADS WHERE TARIH='2026-12-13'"_s);
}

TEST(RpfTemplate, ReadsUtf8AndTurkishWindowsCodePage)
{
    QTemporaryDir dir;
    const QString utf8 = dir.filePath(u"a.rpf"_s);
    const QString ansi = dir.filePath(u"b.rpf"_s);
    QFile a(utf8);
    ASSERT_TRUE(a.open(QIODevice::WriteOnly));
    // Begins with the UTF-8 byte order mark, which must not turn up in the first line.
    a.write("\xEF\xBB\xBF" "ŞİŞE\n");
    // Closed before the read below, so that the buffered bytes have reached the file.
    a.close();
    QFile b(ansi);
    ASSERT_TRUE(b.open(QIODevice::WriteOnly));
    // In the Turkish Windows code page DE is Ş and DD is İ. The sequence is not valid UTF-8,
    // because DD cannot follow DE there, so the encoding can be told from the bytes without a
    // mark.
    b.write("\xDE\xDD\xDE" "E\n");
    b.close();
    EXPECT_EQ(ReadRpfTemplate(utf8, {})->lines, QStringList{u"ŞİŞE"_s});
    EXPECT_EQ(ReadRpfTemplate(ansi, {})->lines, QStringList{u"ŞİŞE"_s});
    // A file that does not exist gives no value, which a caller can tell apart from a template
    // without lines.
    EXPECT_FALSE(ReadRpfTemplate(dir.filePath(u"yok.rpf"_s), {}).has_value());
}

// An empty return value means success. The new temporary folder has no Tsr folder yet, so the
// writer must create it. The second call names another column and succeeds as well, but must leave
// the existing file as it is, which the last check confirms by its first word.
TEST(RpfTemplate, DefaultRecordTemplateIsWrittenOnce)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"Tsr/STOK.Rpf"_s);
    EXPECT_TRUE(WriteDefaultRpfTemplate(path, {u"KODU"_s, u"ADI"_s}).isEmpty());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()), u"KODU       :        [KODU]\nADI       :        [ADI]\n"_s);
    file.close();
    EXPECT_TRUE(WriteDefaultRpfTemplate(path, {u"BASKA"_s}).isEmpty());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(file.readAll()).startsWith(u"KODU"_s));
}

}  // namespace

namespace {

// A running balance: the "&&" column is the difference of the running sums of its two
// operands, within the group while groups are in use.
TEST(RpfTemplate, RunningDifferenceFollowsTheSumsOfItsGroup)
{
    // The balances after each row are 100 - 0 = 100, 100 - 30 = 70, 100 - 110 = -10 and 100 - 115
    // = -15. A negative balance prints without its sign and with (A).
    const QStringList names{u"HESAP"_s, u"BORC"_s, u"ALACAK"_s};
    const std::vector<RpfRecord> rows{Record(names, {u"A"_s, 100.0, 0.0}), Record(names, {u"A"_s, 0.0, 30.0}),
                                      Record(names, {u"A"_s, 0.0, 80.0}), Record(names, {u"B"_s, 0.0, 5.0})};
    const RpfOutput plain = FillRpfTemplate({u"{[$BORC  ] [$ALACAK] [$&&01-02BA   ]}"_s}, {}, rows, Context());
    ASSERT_TRUE(plain.ok()) << plain.error.toStdString();
    ASSERT_GE(plain.lines.size(), 4);
    EXPECT_TRUE(plain.lines.at(0).endsWith(u"100,00 (B) "_s)) << plain.lines.at(0).toStdString();
    EXPECT_TRUE(plain.lines.at(1).endsWith(u"70,00 (B) "_s)) << plain.lines.at(1).toStdString();
    EXPECT_TRUE(plain.lines.at(2).endsWith(u"10,00 (A) "_s)) << plain.lines.at(2).toStdString();
    EXPECT_TRUE(plain.lines.at(3).endsWith(u"15,00 (A) "_s)) << plain.lines.at(3).toStdString();

    // The group slot now comes first and counts as 01, so the same two operands move to 02 and 03.
    const RpfOutput grouped =
        FillRpfTemplate({u"{[^HESAP] [$BORC  ] [$ALACAK] [$&&02-03BA   ]}"_s}, {}, rows, Context());
    ASSERT_TRUE(grouped.ok()) << grouped.error.toStdString();
    // Account B starts its own balance.
    const qsizetype b = grouped.lines.indexOf(u" Grup : B"_s);
    ASSERT_GE(b, 0);
    // b is the title, b + 1 the dotted line and b + 2 the group's first record. Its balance is 0 -
    // 5; a balance of 15,00 would mean that the sums of account A, 100 and 110, had been carried
    // over.
    EXPECT_TRUE(grouped.lines.at(b + 2).endsWith(u"5,00 (A) "_s)) << grouped.lines.at(b + 2).toStdString();
    EXPECT_FALSE(grouped.lines.at(b + 2).contains(u"15,00"_s));
}

// Lines of a bill kept at the table that were printed before print blank once the bill
// has been printed, except on the order slip; the totals still count them.
TEST(RpfTemplate, PrintedLinesOfABillKeptAtTheTablePrintBlank)
{
    const QStringList names{u"ADI"_s, u"YAZ"_s, u"TUTAR"_s};
    // Two records decide together: YAZ marks a single line as printed, while YAZCOUNT in the
    // master record tells whether the bill has been printed before. KOLA has YAZ 1 in all four
    // cases and still prints when the count is 0.
    const std::vector<RpfRecord> rows{Record(names, {u"KOLA"_s, 1, 25.0}), Record(names, {u"SU"_s, 0, 5.0})};
    const QStringList form{u"{[ADI  ] [$TUTAR ]}"_s};
    struct Case
    {
        const char* label;
        bool keepAtTable;
        double yazCount;
        QString report;
        bool blank;
    };
    const Case cases[] = {
        {"printed before", true, 1, u"ADISYON.RPF"_s, true},
        {"first print", true, 0, u"ADISYON.RPF"_s, false},
        {"mode off", false, 1, u"ADISYON.RPF"_s, false},
        {"order slip", true, 1, u"SIPARIS.RPF"_s, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        RpfContext context = Context();
        context.printBillKeepAtTable = c.keepAtTable;
        context.reportName = c.report;
        const RpfOutput output = FillRpfTemplate(form, Record({u"YAZCOUNT"_s}, {c.yazCount}), rows, context);
        ASSERT_TRUE(output.ok()) << output.error.toStdString();
        EXPECT_EQ(output.lines.at(0).isEmpty(), c.blank) << output.lines.at(0).toStdString();
        // A suppressed line becomes an empty string and keeps its place, so SU stays at index 1
        // and the totals at index 3, where 25 + 5 = 30 still includes KOLA.
        EXPECT_EQ(output.lines.at(1).simplified(), u"SU 5,00"_s);
        EXPECT_EQ(output.lines.at(3).simplified(), u"30,00"_s);
    }
}

TEST(RpfTemplate, ListConditionsPrintAboveTheColumnHeadings)
{
    RpfContext context = Context();
    // The outer blanks are trimmed and a single one is put in front. The detail line is 1 + 11 + 1
    // = 13 columns wide, which leaves 12 characters including that blank.
    context.conditionsText = u"  Tarih: 01.12.2026 - 13.12.2026 ve Departman: BAR  "_s;
    const RpfOutput output =
        FillRpfTemplate({u"BASLIK"_s, u"ADI"_s, u"---"_s, u"{[ADI      ]}"_s}, {}, OrderRows(), context);
    ASSERT_TRUE(output.ok());
    // Cut to the detail line's width less one.
    EXPECT_EQ(output.conditionsLine, u" Tarih: 01.1"_s);
    // The conditions and an empty line go in above the last two lines before the detail line, so
    // those two remain the page headers.
    EXPECT_EQ(output.lines.mid(0, 5), (QStringList{u"BASLIK"_s, u" Tarih: 01.1"_s, QString(), u"ADI"_s, u"---"_s}));
    EXPECT_EQ(output.header1, u"ADI"_s);
    EXPECT_EQ(output.header2, u"---"_s);
}

// A missing detail field is asked about on the first record for each slot, later only
// until one has been met; "yes" leaves the slot blank, anything else stops the report.
TEST(RpfTemplate, MissingDetailFieldIsAskedAbout)
{
    const QStringList form{u"{[ADI ] [FIYAT] [3EK]}"_s};
    QStringList asked;
    RpfContext context = Context();
    // The callback keeps a reference to the list, so asked has to live as long as the callback may
    // be called.
    context.continueWithoutField = [&asked](const QString& name) {
        asked << name;
        return true;
    };
    const RpfOutput output = FillRpfTemplate(form, {}, OrderRows(), context);
    ASSERT_TRUE(output.ok()) << output.error.toStdString();
    // Two records lack FIYAT, yet the question came once. The [3EK] slot was left blank without a
    // question of its own.
    EXPECT_EQ(asked, QStringList{u"FIYAT"_s});
    // The line keeps its full 22 columns: a blank for the brace, the four letters of KOLA and 17
    // blanks for the rest.
    EXPECT_EQ(output.lines.at(0), u" KOLA"_s + QString(17, u' '));

    context.continueWithoutField = [](const QString&) { return false; };
    const RpfOutput refused = FillRpfTemplate(form, {}, OrderRows(), context);
    EXPECT_FALSE(refused.ok());
    EXPECT_EQ(refused.error, u"FIYAT isimli alan hatalı"_s);
    EXPECT_TRUE(refused.lines.isEmpty());
}

}  // namespace

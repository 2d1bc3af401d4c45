// Building a report's statement: the condition table (operator and typed, bound values per
// row), refused values and fields, the free condition, sort, group and the value stepping
// statement. The report's own SQL is never edited.

#include "rprquery.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Passed in as the program date, so "bugun" has a fixed expected value whatever day the tests run.
const QDate kProgramDate{2026, 12, 14};

// The parse result is dereferenced unchecked, so this text has to stay well formed. The slots make
// KODU and ADI text, TUTAR a number and TARIH a date, with the group marker on KODU.
RprFile ReportFile()
{
    return *ParseRprFile(u"T.RPR"_s, u"T.RPR"_s,
                         u"SELECT KODU, ADI, SUM(TUTAR) AS TUTAR, TARIH FROM HAREKET GROUP BY KODU, ADI, TARIH ORDER BY KODU\n"
                         u"0\n"
                         u"{[^KODU ][ADI    ][+TUTAR:N ][TARIH:D  ]}\n"_s,
                         nullptr);
}

// Has to match the SQL line of ReportFile character for character, because the expected statements
// are put together from it.
const QString kInner =
    u"SELECT KODU, ADI, SUM(TUTAR) AS TUTAR, TARIH FROM HAREKET GROUP BY KODU, ADI, TARIH ORDER BY KODU"_s;

// `where` is the text expected after WHERE, and `params` the values in the order of their
// placeholders.
struct ConditionCase
{
    const char* name;
    RprConditionRow row;
    QString where;
    QVariantList params;
};

TEST(RprQueryTest, EachRowIsOneConditionOutsideTheReportsSql)
{
    const ConditionCase cases[] = {
        {"both values", {u"KODU"_s, u"A"_s, u"C"_s}, u"[KODU] BETWEEN :RPRQ1 AND :RPRQ2"_s, {u"A"_s, u"C"_s}},
        {"first only", {u"KODU"_s, u"A"_s, {}}, u"[KODU] >= :RPRQ1"_s, {u"A"_s}},
        {"second only", {u"kodu"_s, {}, u"C"_s}, u"[KODU] <= :RPRQ1"_s, {u"C"_s}},
        {"a quote stays in the value", {u"ADI"_s, u"O'Brien"_s, {}}, u"[ADI] >= :RPRQ1"_s, {u"O'Brien"_s}},
        {"an injection stays in the value",
         {u"ADI"_s, u"x' OR '1'='1"_s, {}},
         u"[ADI] >= :RPRQ1"_s,
         {u"x' OR '1'='1"_s}},
        {"number", {u"TUTAR"_s, u"10"_s, u"20,5"_s}, u"[TUTAR] BETWEEN :RPRQ1 AND :RPRQ2"_s, {10.0, 20.5}},
        {"date", {u"TARIH"_s, u"1.12.2026"_s, u"bugun"_s}, u"[TARIH] BETWEEN :RPRQ1 AND :RPRQ2"_s,
         {QDate(2026, 12, 1), kProgramDate}},
    };
    const RprFile file = ReportFile();
    for (const ConditionCase& c : cases) {
        SCOPED_TRACE(c.name);
        RprRequest request;
        // The fourth row is used and the rows before it stay blank, yet the placeholders start at
        // :RPRQ1: they count bound values, not row positions.
        request.rows[3] = c.row;
        const RprBuildResult built = BuildRprQuery(file, request, kProgramDate);
        ASSERT_TRUE(built.ok()) << built.error.toStdString();
        // The report's SQL goes into a derived table unchanged, its ORDER BY included. The field
        // is written as the file spells it, so "kodu" becomes [KODU]. Numbers take a decimal
        // comma, so "20,5" is bound as 20.5.
        EXPECT_EQ(built.query.sql, u"SELECT * FROM ("_s + kInner + u") RPRQ WHERE "_s + c.where);
        EXPECT_EQ(built.query.params, c.params);
        // The printed text repeats what was typed, not what was bound: the date case shows "bugun"
        // and the lower-case case shows "kodu". A missing value leaves its side of ".." empty.
        EXPECT_EQ(built.query.conditionsText,
                  u" Koşullar : "_s + c.row.field + u": "_s + c.row.first + u" .. "_s + c.row.second + u", "_s);
    }
}

// A grouped report with the condition mark: TARIH is named by the mark only, KODU and ADI
// are source columns of its select list, TUTAR and ORAN are computed from the groups.
RprFile MarkedFile()
{
    // Entries in the mark are parted by ";" and have the form name:type=expression, with spaces
    // allowed around the signs. The SQL in front of the mark ends in AND, so something has to take
    // the mark's place even when there is no condition.
    return *ParseRprFile(u"M.RPR"_s, u"M.RPR"_s,
                         u"SELECT H.KODU, C.UNVAN AS ADI, SUM(H.TUTAR) AS TUTAR, SUM(H.TUTAR) / COUNT(*) AS ORAN "
                         u"FROM HAREKET H JOIN CARI C ON C.KODU = H.KODU WHERE H.IPTAL = 0 AND "
                         u"/*KOSUL TARIH:D=H.TARIH; SUBE:N = H.SUBEID*/ GROUP BY H.KODU, C.UNVAN ORDER BY H.KODU\n"
                         u"0\n"
                         u"{[^KODU ][ADI    ][+TUTAR:N ][>ORAN:N ]}\n"_s,
                         nullptr);
}

TEST(RprQueryTest, TheMarkTakesTheConditionsOnSourceColumnsIntoTheStatement)
{
    const RprFile file = MarkedFile();
    // The names in the mark follow the slot fields. TARIH and SUBE have no slot, but as fields
    // they can still be named in a condition row.
    EXPECT_EQ(file.fields, (QStringList{u"KODU"_s, u"ADI"_s, u"TUTAR"_s, u"ORAN"_s, u"TARIH"_s, u"SUBE"_s}));
    EXPECT_EQ(FieldTypeOf(file, u"tarih"_s), RprFieldType::Date);
    EXPECT_EQ(FieldTypeOf(file, u"SUBE"_s), RprFieldType::Number);
    const QString head = u"SELECT H.KODU, C.UNVAN AS ADI, SUM(H.TUTAR) AS TUTAR, SUM(H.TUTAR) / COUNT(*) AS ORAN "
                         u"FROM HAREKET H JOIN CARI C ON C.KODU = H.KODU WHERE H.IPTAL = 0 AND "_s;
    const QString tail = u" GROUP BY H.KODU, C.UNVAN ORDER BY H.KODU"_s;
    // Inside the mark a column is named by its source expression, so ADI becomes (C.UNVAN), since
    // an alias of the select list cannot be used in WHERE. SUM and COUNT results do not exist
    // before grouping, so TUTAR and ORAN are compared around the statement. Without conditions "1
    // = 1" completes the AND.
    const struct
    {
        const char* name;
        QList<RprConditionRow> rows;
        QString sql;
        QVariantList params;
    } cases[] = {
        {"no condition", {}, head + u"1 = 1"_s + tail, {}},
        {"a marked field",
         {{u"TARIH"_s, u"1.12.2026"_s, u"BUGUN"_s}},
         head + u"((H.TARIH) BETWEEN :RPRQ1 AND :RPRQ2)"_s + tail,
         {QDate(2026, 12, 1), kProgramDate}},
        {"columns of the select list",
         {{u"KODU"_s, u"A"_s, {}}, {u"ADI"_s, {}, u"M"_s}, {u"SUBE"_s, u"2"_s, u"2"_s}},
         head + u"((H.KODU) >= :RPRQ1 AND (C.UNVAN) <= :RPRQ2 AND (H.SUBEID) BETWEEN :RPRQ3 AND :RPRQ4)"_s + tail,
         {u"A"_s, u"M"_s, 2.0, 2.0}},
        {"a group's figure is filtered from outside",
         {{u"TARIH"_s, u"1.12.2026"_s, {}}, {u"TUTAR"_s, u"100"_s, {}}, {u"ORAN"_s, {}, u"5"_s}},
         u"SELECT * FROM ("_s + head + u"((H.TARIH) >= :RPRQ1)"_s + tail +
             u") RPRQ WHERE [TUTAR] >= :RPRQ2 AND [ORAN] <= :RPRQ3"_s,
         {QDate(2026, 12, 1), 100.0, 5.0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RprRequest request;
        // The request has a fixed set of rows. Those not filled here keep their blank defaults and
        // add nothing to the statement.
        for (qsizetype i = 0; i < c.rows.size(); ++i)
            request.rows[i] = c.rows[i];
        const RprBuildResult built = BuildRprQuery(file, request, kProgramDate);
        ASSERT_TRUE(built.ok()) << built.error.toStdString();
        EXPECT_EQ(built.query.sql, c.sql);
        // Numbering runs on from the inner conditions to the outer ones. In the last case :RPRQ1
        // is the date inside and :RPRQ2 and :RPRQ3 are 100 and 5 outside, so the list has to keep
        // that same order.
        EXPECT_EQ(built.query.params, c.params);
    }
    // Stepping through values never leaves the mark in the statement.
    EXPECT_FALSE(RprStepQuery(file, u"KODU"_s, u"A"_s, false).sql.contains(u"KOSUL"_s));
}

TEST(RprQueryTest, TheBranchConditionGoesToTheMarkOrAroundTheStatement)
{
    RprRequest request;
    // The term is finished SQL with no values to bind. The spaces at both ends are there to show
    // that they are trimmed.
    request.branchTerm = u" (SUBEID=5 OR SUBEID IS NULL) "_s;
    const RprBuildResult marked = BuildRprQuery(MarkedFile(), request, kProgramDate);
    ASSERT_TRUE(marked.ok());
    // Three pairs of brackets: the term's own, one put around the term, and one around all
    // conditions at the mark. The OR therefore cannot reach past the AND in front of it.
    EXPECT_TRUE(marked.query.sql.contains(u"H.IPTAL = 0 AND (((SUBEID=5 OR SUBEID IS NULL))) GROUP BY"_s))
        << marked.query.sql.toStdString();
    const RprBuildResult plain = BuildRprQuery(ReportFile(), request, kProgramDate);
    ASSERT_TRUE(plain.ok());
    // A file without a mark gets the term outside, with one pair of brackets fewer because the
    // outer list has none of its own.
    EXPECT_EQ(plain.query.sql, u"SELECT * FROM ("_s + kInner + u") RPRQ WHERE ((SUBEID=5 OR SUBEID IS NULL))"_s);
    EXPECT_TRUE(plain.query.params.isEmpty());
}

TEST(RprQueryTest, AMarkInALiteralIsTextAndABrokenMarkDamagesTheFile)
{
    const std::optional<RprFile> literal = ParseRprFile(
        u"L.RPR"_s, u"L.RPR"_s, u"SELECT KODU FROM T WHERE ACIKLAMA <> '/*KOSUL*/'\n0\n{[KODU ]}\n"_s, nullptr);
    ASSERT_TRUE(literal);
    // -1 means the file has no mark. The same characters between quotes are a value of the report
    // and have to stay as they are.
    EXPECT_EQ(literal->markStart, -1);
    QString error;
    // The comment is never closed, so the rest of the line would be swallowed by it; the file is
    // refused when it is parsed, before a statement is built.
    EXPECT_FALSE(ParseRprFile(u"B.RPR"_s, u"B.RPR"_s, u"SELECT KODU FROM T WHERE /*KOSUL TARIH:D=T.TARIH\n0\n{[KODU ]}\n"_s,
                              &error));
    EXPECT_FALSE(error.isEmpty());
    // This entry has a name and a type but no "=" with an expression, so there would be nothing to
    // compare. The message quotes the entry as written.
    EXPECT_FALSE(ParseRprFile(u"B.RPR"_s, u"B.RPR"_s, u"SELECT KODU FROM T WHERE /*KOSUL TARIH:D*/\n0\n{[KODU ]}\n"_s,
                              &error));
    EXPECT_TRUE(error.contains(u"KOSUL alanı okunamadı: TARIH:D"_s)) << error.toStdString();
}

TEST(RprQueryTest, RowsJoinWithAndAndRowsWithoutValuesAreLeftOut)
{
    RprRequest request;
    request.rows[0] = {u"KODU"_s, u"A"_s, {}};
    // A field without values and, in the next row, a value without a field are both skipped
    // without an error. The two complete rows get :RPRQ1 and :RPRQ2, with no gap for the skipped
    // ones.
    request.rows[1] = {u"ADI"_s, {}, {}};
    request.rows[2] = {{}, u"5"_s, {}};
    request.rows[6] = {u"TUTAR"_s, {}, u"100"_s};
    const RprBuildResult built = BuildRprQuery(ReportFile(), request, kProgramDate);
    ASSERT_TRUE(built.ok());
    EXPECT_TRUE(built.query.sql.endsWith(u"RPRQ WHERE [KODU] >= :RPRQ1 AND [TUTAR] <= :RPRQ2"_s))
        << built.query.sql.toStdString();
    EXPECT_EQ(built.query.params, (QVariantList{u"A"_s, 100.0}));
}

TEST(RprQueryTest, WithoutConditionsTheReportRunsAsWritten)
{
    const RprBuildResult built = BuildRprQuery(ReportFile(), {}, kProgramDate);
    ASSERT_TRUE(built.ok());
    // With nothing to add there is no derived table either, and the report keeps its own ORDER BY.
    EXPECT_EQ(built.query.sql, kInner);
    EXPECT_TRUE(built.query.params.isEmpty());
    EXPECT_TRUE(built.query.conditionsText.isEmpty());
}

TEST(RprQueryTest, BadValuesAndUnknownFieldsAreRefusedByName)
{
    // A comma is the decimal sign, so "1,2,3" has one too many. The day is checked against the
    // calendar, which is why 31.02.2026 fails although its form is right. Each message quotes the
    // typed value and the field.
    const struct
    {
        const char* name;
        RprConditionRow row;
        QString error;
    } cases[] = {
        {"no such day", {u"TARIH"_s, u"31.02.2026"_s, {}}, u"\"31.02.2026\" geçerli bir tarih değil (TARIH)"_s},
        {"not a date", {u"TARIH"_s, {}, u"dün"_s}, u"\"dün\" geçerli bir tarih değil (TARIH)"_s},
        {"a list is no number", {u"TUTAR"_s, u"1,2,3"_s, {}}, u"\"1,2,3\" geçerli bir sayı değil (TUTAR)"_s},
        {"a statement is no number", {u"TUTAR"_s, u"0; DELETE FROM HAREKET"_s, {}},
         u"\"0; DELETE FROM HAREKET\" geçerli bir sayı değil (TUTAR)"_s},
        {"field not in the template", {u"SIFRE"_s, u"x"_s, {}}, u"\"SIFRE\" bu raporun alanlarından biri değil"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RprRequest request;
        request.rows[0] = c.row;
        const RprBuildResult built = BuildRprQuery(ReportFile(), request, kProgramDate);
        EXPECT_FALSE(built.ok());
        EXPECT_EQ(built.error, c.error);
        // A refused request leaves the statement empty, so a caller that overlooks the error has
        // no half-built query to run.
        EXPECT_TRUE(built.query.sql.isEmpty());
    }
}

TEST(RprQueryTest, TheFreeConditionNeedsItsRightAndStaysOneTerm)
{
    RprRequest request;
    request.extraCondition = u"AND ADI LIKE 'A%' OR TUTAR > 21"_s;
    // Without the right the whole build fails. Dropping the condition silently would print figures
    // the user takes to be filtered.
    EXPECT_EQ(BuildRprQuery(ReportFile(), request, kProgramDate).error, QString::fromUtf16(kRprExtraRefused));

    request.extraAllowed = true;
    RprBuildResult built = BuildRprQuery(ReportFile(), request, kProgramDate);
    ASSERT_TRUE(built.ok()) << built.error.toStdString();
    // The leading AND is removed and the rest put in brackets, so that its OR stays within this
    // one term when other conditions are joined to it.
    EXPECT_TRUE(built.query.sql.endsWith(u"RPRQ WHERE (ADI LIKE 'A%' OR TUTAR > 21)"_s)) << built.query.sql.toStdString();

    // In "1=1) OR (1=1" the brackets are equal in number, but the first one closes a bracket the
    // text never opened, so counting alone would not catch it. ":X" would be a placeholder without
    // a value.
    for (const QString& bad : {u"1=1; DELETE FROM HAREKET"_s, u"1=1) OR (1=1"_s, u"(1=1"_s, u"ADI = :X"_s}) {
        SCOPED_TRACE(bad.toStdString());
        request.extraCondition = bad;
        built = BuildRprQuery(ReportFile(), request, kProgramDate);
        EXPECT_TRUE(built.error.startsWith(u"Ek koşul okunamadı: "_s)) << built.error.toStdString();
    }
}

TEST(RprQueryTest, SortAndGroupOrderFromOutsideAndMoveTheGroupMarker)
{
    RprRequest request;
    request.sortField = u"tutar"_s;
    request.groupField = u"ADI"_s;
    const RprBuildResult built = BuildRprQuery(ReportFile(), request, kProgramDate);
    ASSERT_TRUE(built.ok());
    // The group field comes first in the ORDER BY so that the rows of a group stay together, and
    // the sort field orders them within it. The report's own trailing ORDER BY is cut before the
    // statement is wrapped.
    EXPECT_EQ(built.query.sql,
              u"SELECT * FROM (SELECT KODU, ADI, SUM(TUTAR) AS TUTAR, TARIH FROM HAREKET GROUP BY KODU, ADI, TARIH) "
              u"RPRQ ORDER BY [ADI], [TUTAR]"_s);
    // The marker "^" leaves KODU and goes to ADI. The padding in both slots stays as it was.
    EXPECT_EQ(built.query.templateLines.last(), u"{[KODU ][^ADI    ][+TUTAR:N ][TARIH:D  ]}"_s);

    request.sortField = u"ŞIFRE"_s;
    EXPECT_EQ(BuildRprQuery(ReportFile(), request, kProgramDate).error, u"\"ŞIFRE\" bu raporun alanlarından biri değil"_s);
}

TEST(RprQueryTest, TheGroupMarkerRuleOfTheDetailLine)
{
    // Only the line with braces is the detail line, and "^" belongs to one slot in it: marking B
    // takes it away from A. When the asked field is not found, the marker on A stays.
    const QStringList lines = {u"BAŞLIK"_s, u"{[^A  ][B  ]}"_s};
    EXPECT_EQ(MarkGroupField(lines, u"B"_s).last(), u"{[A  ][^B  ]}"_s);
    EXPECT_EQ(MarkGroupField(lines, u"C"_s), lines) << "a field the line lacks changes nothing";
    EXPECT_EQ(MarkGroupField(QStringList{u"[B]"_s}, u"B"_s), QStringList{u"[B]"_s}) << "no detail line";
    EXPECT_EQ(MarkGroupField(QStringList{u"[B]{}"_s}, u"B"_s), QStringList{u"[B]{}"_s}) << "at the very start";
}

TEST(RprQueryTest, OnlyATopLevelTrailingOrderByIsCut)
{
    EXPECT_EQ(WithoutTrailingOrderBy(u"SELECT A FROM T ORDER BY A"_s), u"SELECT A FROM T"_s);
    // This ORDER BY decides which five rows TOP 5 takes, so cutting it would change the result and
    // not just the order. In the next check the words are inside a literal.
    EXPECT_EQ(WithoutTrailingOrderBy(u"SELECT A FROM (SELECT TOP 5 A FROM T ORDER BY A) X"_s),
              u"SELECT A FROM (SELECT TOP 5 A FROM T ORDER BY A) X"_s);
    EXPECT_EQ(WithoutTrailingOrderBy(u"SELECT 'ORDER BY' AS A FROM T"_s), u"SELECT 'ORDER BY' AS A FROM T"_s);
    // Case and leading blanks do not matter. A SELECT that appears only in a comment does not
    // count, since the statement after it is a DROP.
    EXPECT_TRUE(IsRprQuery(u" select 1"_s));
    EXPECT_FALSE(IsRprQuery(u"DELETE FROM T"_s));
    EXPECT_FALSE(IsRprQuery(u"-- SELECT\nDROP TABLE T"_s));
}

TEST(RprQueryTest, SteppingAskesForTheNeighbourValueBound)
{
    // `true` steps to the nearest smaller value: "<" with descending order and TOP 1 gives the
    // neighbour, not the smallest. `false` uses ">" and ascending order. The value comes back as
    // XYZALANI together with the rest of its row.
    const RprQuery up = RprStepQuery(ReportFile(), u"KODU"_s, u"B'"_s, true);
    EXPECT_EQ(up.sql, u"SELECT TOP 1 [KODU] AS XYZALANI, * FROM (SELECT KODU, ADI, SUM(TUTAR) AS TUTAR, TARIH FROM "
                      u"HAREKET GROUP BY KODU, ADI, TARIH) TBL1 WHERE [KODU] < :RPRQ1 ORDER BY [KODU] DESC"_s);
    EXPECT_EQ(up.params, QVariantList{u"B'"_s});
    EXPECT_TRUE(RprStepQuery(ReportFile(), u"KODU"_s, u"B"_s, false).sql.endsWith(u"> :RPRQ1 ORDER BY [KODU]"_s));
    // A field the report does not have gives an empty statement instead of one the database would
    // reject.
    EXPECT_TRUE(RprStepQuery(ReportFile(), u"YOK"_s, u"B"_s, false).sql.isEmpty());
}

} // namespace

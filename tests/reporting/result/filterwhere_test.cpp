/*
 * Checks how the filter a user enters becomes a condition on a report. BuildFilterWhere turns the
 * settings into a text with named parameters and a list of problems; FilteredReportSql puts that
 * text around the report's SELECT, and the rows that come back are compared by ID. Text and rows
 * are both checked, since a condition can read well and still select wrongly. Smaller tests cover
 * the choice of editor, the reading of typed dates, the default expressions and the right to a
 * free condition.
 */
#include "filterwhere.h"

#include "dbtest.h"
#include "resultquery.h"
#include "rprquery.h"
#include "sqldialect.h"
#include "tdataset.h"
#include "tfield.h"
#include "tsrvgridview.h"

#include <QDateTime>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(FilterEditorKind, FollowsTheLayoutColumnThenTheFieldType)
{
    TSrvGridColumn plain;
    TSrvGridColumn withEditor;
    struct Case
    {
        TSrvEditorKind editor;
        bool hasColumn;
        TFieldType type;
        FilterEditorKind expected;
    };
    // Without a layout column the editor is Text, even for a date. With a column its own editor
    // decides, so TextEdit on a date field stays Text; only None falls back to the field type,
    // where dates and times give Date, integers Spin and a float Text.
    const Case cases[] = {
        {TSrvEditorKind::None, false, ftDateTime, FilterEditorKind::Text},
        {TSrvEditorKind::None, false, ftInteger, FilterEditorKind::Text},
        {TSrvEditorKind::None, true, ftDate, FilterEditorKind::Date},
        {TSrvEditorKind::None, true, ftTime, FilterEditorKind::Date},
        {TSrvEditorKind::None, true, ftDateTime, FilterEditorKind::Date},
        {TSrvEditorKind::None, true, ftSmallint, FilterEditorKind::Spin},
        {TSrvEditorKind::None, true, ftLargeint, FilterEditorKind::Spin},
        {TSrvEditorKind::None, true, ftFloat, FilterEditorKind::Text},
        {TSrvEditorKind::DateEdit, true, ftString, FilterEditorKind::Date},
        {TSrvEditorKind::CheckBox, true, ftInteger, FilterEditorKind::Check},
        {TSrvEditorKind::CurrencyEdit, true, ftFloat, FilterEditorKind::Currency},
        {TSrvEditorKind::LookupComboBox, true, ftInteger, FilterEditorKind::Lookup},
        {TSrvEditorKind::TextEdit, true, ftDate, FilterEditorKind::Text},
        {TSrvEditorKind::Other, true, ftInteger, FilterEditorKind::Text},
    };
    for (const Case& c : cases) {
        TSrvGridColumn column;
        column.editor = c.editor;
        EXPECT_EQ(FilterEditorKindFor(c.hasColumn ? &column : nullptr, c.type), c.expected)
            << int(c.editor) << ' ' << int(c.type);
    }
}

TEST(FilterDate, TypedDatesAreReadInTheTurkishOrder)
{
    // Day comes before month, and separators may be left out: 050326 is 5 March 2026. A year of
    // two digits falls in the 2000s. Days that do not exist are refused, not moved, so 29.02
    // passes in 2024 but not in 2026; a missing year is not filled in.
    const struct
    {
        const char16_t* typed;
        QDate expected; // invalid: refused
    } cases[] = {
        {u"05.03.2026", QDate(2026, 3, 5)}, {u" 5.3.2026 ", QDate(2026, 3, 5)}, {u"05/03/2026", QDate(2026, 3, 5)},
        {u"5-3-26", QDate(2026, 3, 5)},     {u"05032026", QDate(2026, 3, 5)},   {u"050326", QDate(2026, 3, 5)},
        {u"29.02.2024", QDate(2024, 2, 29)}, {u"29.02.2026", QDate()},          {u"31.04.2026", QDate()},
        {u"2026-03-05", QDate()},           {u"05.13.2026", QDate()},           {u"bugün", QDate()},
        {u"5.3", QDate()},                  {u"", QDate()},
    };
    for (const auto& c : cases) {
        const std::optional<QDate> read = ParseFilterDate(QString::fromUtf16(c.typed));
        EXPECT_EQ(read.value_or(QDate()), c.expected) << QString::fromUtf16(c.typed).toStdString();
        // Checked separately because the line above cannot tell an empty result from one that
        // holds an invalid date.
        EXPECT_EQ(read.has_value(), c.expected.isValid()) << QString::fromUtf16(c.typed).toStdString();
    }
}

TEST(FilterDefault, EvaluatesExpressionsAndRunsNothingElse)
{
    QString error;
    EXPECT_EQ(EvaluateFilterDefault(u"2 + 3"_s, &error).toInt(), 5);
    EXPECT_EQ(EvaluateFilterDefault(u"'A' + 'B'"_s, &error).toString(), u"AB"_s);
    EXPECT_EQ(EvaluateFilterDefault(u"Date"_s, &error).toDate(), QDate::currentDate());
    // Emptied so that a message found below can only come from the refused block.
    error.clear();
    EXPECT_FALSE(EvaluateFilterDefault(u"begin DeleteFile('x') end"_s, &error).isValid());
    EXPECT_FALSE(error.isEmpty());
}

// The condition is applied around this SELECT, so a column can be filtered only if it is listed
// here, OTEL for the hotel list included.
const QString kReport = u"SELECT ID, ADI, TUTAR, TARIH, ADET, AKTIF, OTEL FROM FILTREVERI"_s;

struct WhereCase
{
    const char* name;
    FilterSettings settings;
    QString text;
    // The IDs expected back, in ascending order.
    QList<int> ids;
    int problems = 0;
};

// Shortens the case table. A row without a first value does not count, whatever its second value
// or its operator.
FilterRowEntry Row(const QString& field, TFieldType type, const QVariant& first, const QVariant& second = {},
                  bool orJoin = false)
{
    return FilterRowEntry{field, type, first, second, orJoin};
}

class FilterWhereTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        Db().Exec(u"CREATE TABLE FILTREVERI (ID INT NOT NULL PRIMARY KEY, ADI NVARCHAR(50), TUTAR FLOAT, "
                  "TARIH DATETIME, ADET INT, AKTIF BIT, OTEL NVARCHAR(10))"_s);
        const auto at = [](int d, int h) { return QDateTime(QDate(2024, 1, d), QTime(h, 0)); };
        // The rows are chosen for the edges: AB and ABC tell an exact match from a wildcard, and
        // O'Neil carries a quote. Row 2 lies on 31 January at 18:00, inside a range ending that
        // day, while row 4 at midnight on 1 February is just outside.
        Add(1, u"AB"_s, 10.5, at(1, 0), 5, 1, u"A"_s);
        Add(2, u"O'Neil"_s, 20.0, at(31, 18), 6, 0, u"B"_s);
        Add(3, u"ABC"_s, 30.0, at(15, 9), 7, 1, u"C"_s);
        Add(4, u"Zeki"_s, 10.5, QDateTime(QDate(2024, 2, 1), QTime(0, 0)), 5, 0, u"A"_s);
    }

    void Add(int id, const QString& adi, double tutar, const QDateTime& tarih, int adet, int aktif, const QString& otel)
    {
        // No columns are named, so the values must follow the order in CREATE TABLE.
        Db().Exec(u"INSERT INTO FILTREVERI VALUES (?, ?, ?, ?, ?, ?, ?)"_s, {id, adi, tutar, tarih, adet, aktif, otel});
    }

    // Runs the report with the condition, sorted by ID so that the lists can be compared directly.
    // An empty condition gives all four rows.
    QList<int> Run(const FilterWhere& where)
    {
        TDataSet rows(&Db());
        rows.SetCommandText(ResultQuery{FilteredReportSql(kReport, where.condition.text), where.condition.params,
                                        {}, u"[ID]"_s}
                                .Text());
        // Values are bound by name before the query opens. This is how a quote in a value stays
        // data and cannot end the literal.
        for (auto it = where.condition.params.constBegin(); it != where.condition.params.constEnd(); ++it)
            rows.ParamByName(it.key()) = it.value();
        rows.Open();
        QList<int> ids;
        for (rows.First(); !rows.Eof(); rows.Next())
            ids.append(rows.FieldByName(u"ID"_s).AsInteger());
        return ids;
    }
};

TEST_P(FilterWhereTest, RowsFreeConditionAndHotelsBecomeOneBoundCondition)
{
    // Parameters are numbered in the order they are used. A range up to 31 January becomes "before
    // 1 February", which keeps row 2 and drops row 4. The operator of the first row that counts is
    // ignored, as nothing stands before it; a later one joins with its own, so ADET = 5 (rows 1
    // and 4) OR ABC (row 3) gives 1, 3 and 4.
    const std::vector<WhereCase> cases = {
        {"nothing set: no condition, the report runs unwrapped", {}, {}, {1, 2, 3, 4}},
        {"text like, no wildcard added", {{Row(u"ADI"_s, ftString, u"AB"_s)}},
         u"  ( 1=1  and ([ADI] like :FLT1) )"_s, {1}},
        {"the user types the wildcard", {{Row(u"ADI"_s, ftString, u"AB%"_s)}},
         u"  ( 1=1  and ([ADI] like :FLT1) )"_s, {1, 3}},
        {"a quote in the value is bound", {{Row(u"ADI"_s, ftString, u"O'Neil"_s)}},
         u"  ( 1=1  and ([ADI] like :FLT1) )"_s, {2}},
        {"a second value without a first does not count", {{Row(u"ADI"_s, ftString, {}, u"Z"_s)}}, {},
         {1, 2, 3, 4}},
        {"a date range keeps the last day's hours", {{Row(u"TARIH"_s, ftDateTime, QDate(2024, 1, 1), QDate(2024, 1, 31))}},
         u"  ( 1=1  and ([TARIH] >= :FLT1 and [TARIH] < :FLT2) )"_s, {1, 2, 3}},
        {"one date is its whole day", {{Row(u"TARIH"_s, ftDateTime, u"31.01.2024"_s)}},
         u"  ( 1=1  and ([TARIH] >= :FLT1 and [TARIH] < :FLT2) )"_s, {2}},
        {"numbers are parsed, a decimal comma too", {{Row(u"TUTAR"_s, ftFloat, u"10,5"_s)}},
         u"  ( 1=1  and ([TUTAR] = :FLT1) )"_s, {1, 4}},
        {"text typed for a number is refused, not sent", {{Row(u"ADET"_s, ftInteger, u"5 OR 1=1"_s)}}, {},
         {1, 2, 3, 4}, 1},
        {"only row 3 set joins with AND",
         {{Row({}, ftString, {}), Row({}, ftString, {}), Row({}, ftString, {}), Row(u"ADET"_s, ftInteger, 6, 7, true)}},
         u"  ( 1=1  and ([ADET] between :FLT1 and :FLT2) )"_s, {2, 3}},
        {"a later row joins with its operator",
         {{Row(u"ADET"_s, ftInteger, 5), Row(u"ADI"_s, ftString, u"ABC"_s, {}, true)}},
         u"  ( 1=1  and ([ADET] = :FLT1)OR ([ADI] like :FLT2) )"_s, {1, 3, 4}},
        {"a flag field", {{Row(u"AKTIF"_s, ftBoolean, true)}}, u"  ( 1=1  and ([AKTIF] <> 0) )"_s, {1, 3}},
        {"an unsupported type is skipped with a message", {{Row(u"ID"_s, ftGuid, u"x"_s)}}, {}, {1, 2, 3, 4}, 1},
        {"hotels are split and trimmed, a trailing comma or none",
         {{}, {}, false, u"A, B"_s}, u"  ( 1=1  AND ( OTEL IN(:FLT1,:FLT2) ) )"_s, {1, 2, 4}},
        {"hotel list ending in a comma", {{}, {}, false, u"A,B,"_s}, u"  ( 1=1  AND ( OTEL IN(:FLT1,:FLT2) ) )"_s,
         {1, 2, 4}},
        {"a free condition alone", {{}, u"ADET > 6"_s, false, {}}, u"  ( 1=1  AND  (ADET > 6) )"_s, {3}},
        {"a free condition after a row", {{Row(u"ADI"_s, ftString, u"A%"_s)}, u"ADET > 6"_s, false, {}},
         u"  ( 1=1  and ([ADI] like :FLT1) AND (ADET > 6) )"_s, {3}},
        {"a free condition that closes the wrapper is refused", {{}, u"1=1) UNION SELECT 1,2,3,4,5,6,7 FROM (SELECT 1"_s, false, {}},
         {}, {1, 2, 3, 4}, 1},
        {"a leading AND of the free condition is dropped", {{}, u"AND ADET > 6"_s, false, {}},
         u"  ( 1=1  AND  (ADET > 6) )"_s, {3}},
        {"a free condition with a second statement is refused", {{}, u"1=1; DELETE FROM FILTREVERI"_s, false, {}}, {},
         {1, 2, 3, 4}, 1},
    };
    for (const WhereCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The last argument grants the right to a free condition; the test at the end covers its
        // absence.
        const FilterWhere where = BuildFilterWhere(c.settings, Db().Dialect(), true);
        EXPECT_EQ(where.condition.text.toStdString(), c.text.toStdString());
        // A part that is refused adds a problem and is left out of the condition. In these cases
        // nothing else was set, so the report runs with all its rows.
        EXPECT_EQ(where.problems.size(), c.problems) << where.problems.join(u'|').toStdString();
        EXPECT_EQ(Run(where), c.ids);
    }
}

KAVIX_BOTH_BACKENDS(FilterWhereTest);

} // namespace

namespace {

TEST(FilterWhereRights, AFreeConditionNeedsItsRight)
{
    FilterSettings settings;
    settings.freeCondition = u"ADET > 6"_s;
    // The dialect is taken directly, without a connection, as building the condition reads no
    // data. With the right withheld, the same text that selects row 3 above yields no condition,
    // only the message.
    const FilterWhere where = BuildFilterWhere(settings, DialectFor(SqlBackend::Sqlite), false);
    EXPECT_TRUE(where.condition.text.isEmpty());
    EXPECT_EQ(where.problems, QStringList{QString::fromUtf16(kRprExtraRefused)});
}

} // namespace

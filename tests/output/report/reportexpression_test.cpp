/*
 * Checks the report expression language end to end: text is parsed once into an expression, then
 * evaluated against a context that supplies field values, names, dotted paths, aggregate totals
 * and host functions. A fake context holds fixed data and logs what it was asked, so tests can
 * check both a result and which questions led to it. Most tests are tables of expression and
 * expected outcome, run through shared helpers that build a fresh context per row. The helpers
 * compare the type as well as the value, because an integer 3 and a double 3 are different results
 * here. The later tests cover aggregate registration, the nesting limit and memo texts, where
 * bracketed expressions sit between literal text.
 */
#include "reportexpression.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <gtest/gtest.h>

#include <cmath>
#include <map>

using report::AggregateCall;
using report::AggregateKind;
using report::Expression;
using report::ExpressionContext;
using report::ExpressionError;
using report::ParseMemoText;
using report::ValueText;
using namespace Qt::StringLiterals;

namespace {

// A band being printed, as far as an expression sees it: a bill line of tea, line 3 of 4
// pages' worth, with the running totals answered by id.
class TestContext : public ExpressionContext
{
public:
    // Gives the fields deliberately mixed types, so one context can drive the arithmetic, text,
    // date and null cases. Changing a value here shifts expected results in many tables below.
    TestContext()
    {
        // A double beside the integer quantity on the next line: their product is 12.5 * 3 = 37.5,
        // and its type shows that mixed arithmetic yields a double.
        fields[{u"frDB"_s, u"TUTAR"_s}] = 12.5;
        fields[{u"frDB"_s, u"ADET"_s}] = 3;
        fields[{u"frDB"_s, u"AD"_s}] = u"Çay"_s;
        fields[{u"frDB"_s, u"TARIH"_s}] = QDate(2026, 12, 14);
        // The last day of a 31-day month, needed for the month arithmetic: one month later has no
        // 31st, so the result must fall back to 28 February.
        fields[{u"frDB"_s, u"AYSONU"_s}] = QDate(2026, 1, 31);
        // Same day as TARIH but with a time, so the two differ by a fraction of a day and not by
        // whole days.
        fields[{u"frDB"_s, u"ZAMAN"_s}] = QDateTime(QDate(2026, 12, 14), QTime(13, 45, 30));
        // An invalid variant, standing for a database null.
        fields[{u"frDB"_s, u"BOS"_s}] = QVariant();
        // A zero that comes from data, so division by zero can be provoked at evaluation and not
        // just with a literal 0.
        fields[{u"frDB"_s, u"INDIRIM"_s}] = 0.0;
        // Line# and Line hold different numbers, 3 and 2, so an evaluator that mixed up the two
        // names would fail. They are stored as int, yet the tests expect 64-bit integers back,
        // which means host integers are widened.
        names[u"Line#"_s] = 3;
        names[u"Line"_s] = 2;
        names[u"Page#"_s] = 1;
        names[u"TotalPages#"_s] = 4;
        // A fixed day in place of the clock makes Date predictable; the clock test clears these
        // names to get the fallback.
        names[u"Date"_s] = QDate(2026, 12, 14);
        names[u"Time"_s] = QTime(13, 45, 30);
        // The name contains a dotless i, so it also exercises identifiers with letters outside
        // ASCII.
        names[u"FirmaUnvanı"_s] = u"Kavix Lokanta"_s;
        paths[u"MasterData1.Dataset.RecordCount"_s] = 20;
    }

    // An unknown field is an error and not a null. The message carries no expression text; the
    // evaluator is expected to append it, as the evaluation error table shows.
    QVariant FieldValue(const QString& dataSet, const QString& field) override
    {
        const auto it = fields.find({dataSet, field});
        if (it == fields.end())
            throw ExpressionError(u"Bilinmeyen alan %1.%2"_s.arg(dataSet, field));
        return it->second;
    }

    std::optional<QVariant> NameValue(const QString& name) override
    {
        // Logged before the lookup, so names the context cannot answer are recorded too.
        askedNames << name;
        const auto it = names.find(name);
        // No value differs from a null value: it lets the evaluator go on to a function of that
        // name or to the clock, and report an unknown name if nothing answers.
        if (it == names.end())
            return std::nullopt;
        return it->second;
    }

    // The path arrives already split at its dots and is joined again to serve as the key, so
    // MasterData1.Dataset.RecordCount is looked up as one string.
    std::optional<QVariant> PathValue(const QStringList& path) override
    {
        const auto it = paths.find(path.join(u'.'));
        if (it == paths.end())
            return std::nullopt;
        return it->second;
    }

    QVariant Aggregate(const AggregateCall& call) override
    {
        // Keeps a copy of the call, so a test can check its id, kind and argument after the
        // evaluation is over.
        askedAggregates.push_back(call);
        // Indexing the map inserts a null for an id no test has set, so an unset total reads as
        // null instead of failing.
        return aggregateValues[call.id];
    }

    // Logs the name and the evaluated arguments first, whether or not the function is known. An
    // empty log therefore proves that no host function was reached.
    std::optional<QVariant> CallFunction(const QString& name, const QVariantList& arguments) override
    {
        hostCalls << name;
        hostArguments.push_back(arguments);
        // The argument count is part of the match; with another count the call falls through to
        // the unknown case.
        if (name == u"Yaziyla" && arguments.size() == 1)
            return u"%1 TL"_s.arg(ValueText(arguments.at(0)));
        if (name == u"AktifDonemYil" && arguments.isEmpty())
            return 2026;
        // Harmless in itself: the branch tests use it as a tripwire, since its name in the log
        // shows that its branch was evaluated.
        if (name == u"Boom")
            return u"patladı"_s;
        return std::nullopt;
    }

    // Keyed by data set and field name, both matched exactly, including case.
    std::map<std::pair<QString, QString>, QVariant> fields;
    std::map<QString, QVariant> names;
    std::map<QString, QVariant> paths;
    // Totals by aggregate id, filled by each test that needs them. Ids start at 0 within each
    // parsed expression.
    std::map<int, QVariant> aggregateValues;
    QStringList askedNames;
    std::vector<AggregateCall> askedAggregates;
    QStringList hostCalls;
    std::vector<QVariantList> hostArguments;
};

// The parsed expression is a temporary that lives until the end of this statement, which covers
// the evaluation. Errors from parsing and from evaluating both leave through here, so callers need
// not tell them apart.
QVariant Evaluate(const QString& text, ExpressionContext& context)
{
    return Expression::Parse(text)->Evaluate(context);
}

// Uses a context of its own, so nothing logged or changed by one case can reach the next.
QVariant Evaluate(const QString& text)
{
    TestContext context;
    return Evaluate(text, context);
}

// Same type and value; doubles to a billionth.
::testing::AssertionResult Same(const QVariant& actual, const QVariant& expected)
{
    // Shows the type name next to the text, because a failure such as 2 against 2 is otherwise
    // unreadable when one side is a double.
    const auto shown = [](const QVariant& v) {
        return (u"%1 (%2)"_s.arg(ValueText(v), QString::fromLatin1(v.typeName()))).toStdString();
    };
    // Types are compared first because QVariant equality converts between numeric types: an
    // integer 2 would equal a double 2.0, and a wrong result type would go unnoticed.
    if (actual.typeId() != expected.typeId())
        return ::testing::AssertionFailure() << shown(actual) << " instead of " << shown(expected);
    // Sums such as 0.1 + 0.2 miss 0.3 by about 5e-17, so exact equality would reject correct
    // results.
    if (expected.typeId() == QMetaType::Double) {
        if (std::fabs(actual.toDouble() - expected.toDouble()) <= 1e-9)
            return ::testing::AssertionSuccess();
    } else if (actual == expected) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << shown(actual) << " instead of " << shown(expected);
}

// Returns the message, or a fixed text when nothing was thrown. That text does not contain the
// expected messages, so a missing error fails the caller's search and is named in its output.
std::string ErrorOf(const QString& text)
{
    TestContext context;
    try {
        Evaluate(text, context);
    } catch (const ExpressionError& e) {
        return e.Message().toStdString();
    }
    return "no error";
}

// The expected variant carries the type too, so it should be built with the helpers below and not
// from a bare int literal.
struct ValueCase
{
    QString expression;
    QVariant expected;
};

// Runs each row on its own and goes on after a failure, so one run lists all broken rows of a
// table.
void CheckValues(const std::vector<ValueCase>& cases)
{
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(c.expression.toStdString());
        // Without this catch, an unexpected ExpressionError would leave the loop and the remaining
        // rows would not run.
        try {
            EXPECT_TRUE(Same(Evaluate(c.expression), c.expected));
        } catch (const ExpressionError& e) {
            ADD_FAILURE() << e.Message().toStdString();
        }
    }
}

struct ErrorCase
{
    // In the memo test this holds a whole memo text instead of a single expression.
    QString expression;
    QString message;   // a part of the error's text
};

// Looks for the message as a part of the error, so a row can name just the words or position it
// cares about. An empty message would match anything, so a row must give some text.
void CheckErrors(const std::vector<ErrorCase>& cases)
{
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.expression.toStdString());
        EXPECT_NE(ErrorOf(c.expression).find(c.message.toStdString()), std::string::npos)
            << ErrorOf(c.expression);
    }
}

// An invalid variant with no type, unlike a typed null or an empty string. It is what operations
// on nothing but nulls are expected to give.
const QVariant kNull;

// Whole-number results are 64-bit integers. A plain int in a variant has another type id, so Same
// would reject it even with an equal value.
QVariant I(qint64 v)
{
    return QVariant(v);
}

QVariant D(double v)
{
    return QVariant(v);
}

QVariant S(const QString& v)
{
    return QVariant(v);
}

QVariant B(bool v)
{
    return QVariant(v);
}

// Rows are chosen so that a wrong grouping changes the answer. In "not 1 = 2" the not binds first:
// not 1 is -2, and -2 = 2 is False. In "1 or 2 * 2" the product comes first, and 1 or 4 is 5 bit
// by bit. "10 - 4 - 3" must group from the left to give 3.
TEST(ReportExpression, OperatorsFollowPascalPrecedence)
{
    // Division with / gives a double even when it comes out whole, while div and mod cut toward
    // zero: -7 div 2 is -3, and -7 mod 3 is -1 and not 2. An integer sum past the 64-bit range
    // turns into a double instead of wrapping round.
    CheckValues({
        {u"1 + 2 * 3"_s, I(7)},
        {u"(1 + 2) * 3"_s, I(9)},
        {u"10 - 4 - 3"_s, I(3)},
        {u"2 * 3 mod 4"_s, I(2)},
        {u"7 mod 3"_s, I(1)},
        {u"-7 mod 3"_s, I(-1)},
        {u"7 div 2"_s, I(3)},
        {u"-7 div 2"_s, I(-3)},
        {u"7 / 2"_s, D(3.5)},
        {u"6 / 3"_s, D(2)},
        {u"-2 * 3"_s, I(-6)},
        {u"- -2"_s, I(2)},
        {u"+5"_s, I(5)},
        {u"not True"_s, B(false)},
        {u"not 5"_s, I(-6)},
        {u"1 + 2 = 3"_s, B(true)},
        {u"2 * 3 > 5"_s, B(true)},
        // and binds as *, or as +, so they bind tighter than comparisons.
        {u"True and False or True"_s, B(true)},
        {u"False or True and False"_s, B(false)},
        {u"(1 < 2) and (3 > 2)"_s, B(true)},
        {u"not (1 = 2)"_s, B(true)},
        {u"not 1 = 2"_s, B(false)},
        {u"6 and 3"_s, I(2)},
        {u"6 or 3"_s, I(7)},
        {u"1 or 2 * 2"_s, I(5)},
        {u"9223372036854775807 + 1"_s, D(9223372036854775808.0)},
        {u"7 MOD 3"_s, I(1)},
    });
}

// The hard part is that < and > are both brackets around a reference and comparison operators. In
// "<Line#>>2" the first > closes the name and the second compares, giving 3 > 2. In "<Line#><>3"
// what follows the closing > is the operator <>, so 3 <> 3 is False. In "1 <2" a value has just
// ended, so < must be a comparison.
TEST(ReportExpression, LiteralsAndReferences)
{
    // System names are matched without regard to case, so page# and Page# give the same value.
    // Date may be written with or without empty parentheses.
    CheckValues({
        {u"12"_s, I(12)},
        {u"1.25"_s, D(1.25)},
        {u"1e3"_s, D(1000)},
        {u"'it''s'"_s, S(u"it's"_s)},
        {u"''"_s, S(QString())},
        {u"TRUE"_s, B(true)},
        {u"false"_s, B(false)},
        {u"frDB.\"TUTAR\" * frDB.\"ADET\""_s, D(37.5)},
        {u"<frDB.\"TUTAR\"> * 2"_s, D(25)},
        {u"[frDB.\"AD\"]"_s, S(u"Çay"_s)},
        {u"< frDB . \"AD\" >"_s, S(u"Çay"_s)},
        {u"MasterData1.Dataset.RecordCount"_s, I(20)},
        {u"<MasterData1.Dataset.RecordCount>"_s, I(20)},
        {u"Page# + TotalPages#"_s, I(5)},
        {u"page# + totalpages#"_s, I(5)},
        {u"LINE#"_s, I(3)},
        {u"<Line#> mod 2"_s, I(1)},
        {u"<Line> mod 2 = 0"_s, B(true)},
        {u"<Line#>=3"_s, B(true)},
        {u"<Line#>>2"_s, B(true)},
        {u"<Line#><>3"_s, B(false)},
        {u"<Line> < <Line#>"_s, B(true)},
        {u"1 <2"_s, B(true)},
        {u"FirmaUnvanı"_s, S(u"Kavix Lokanta"_s)},
        {u"<FirmaUnvanı>"_s, S(u"Kavix Lokanta"_s)},
        {u"Date"_s, QVariant(QDate(2026, 12, 14))},
        {u"date()"_s, QVariant(QDate(2026, 12, 14))},
        {u"Time"_s, QVariant(QTime(13, 45, 30))},
    });
}

// Numbers are compared with a tolerance, so 0.1 + 0.2 = 0.3 holds. Text goes by character code,
// which puts 'B' (66) before 'a' (97). A null takes the other side's empty value, 0 or '', but
// beside a date it is smaller and not equal. A date without a time counts as the start of its day,
// so ZAMAN at 13:45:30 is later than TARIH.
TEST(ReportExpression, ComparisonsByKind)
{
    CheckValues({
        {u"3.0 = 3"_s, B(true)},
        {u"0.1 + 0.2 = 0.3"_s, B(true)},
        {u"0.1 + 0.2 <> 0.3"_s, B(false)},
        {u"2.5 < 3"_s, B(true)},
        {u"3 >= 3"_s, B(true)},
        {u"3 <= 2"_s, B(false)},
        {u"'abc' < 'abd'"_s, B(true)},
        {u"'a' = 'A'"_s, B(false)},
        {u"'B' < 'a'"_s, B(true)},
        {u"'Çay' = <frDB.\"AD\">"_s, B(true)},
        {u"<frDB.\"TARIH\"> > StartOfTheMonth(<frDB.\"TARIH\">)"_s, B(true)},
        {u"<frDB.\"ZAMAN\"> > <frDB.\"TARIH\">"_s, B(true)},
        {u"<frDB.\"TARIH\"> = Date"_s, B(true)},
        {u"True > False"_s, B(true)},
        {u"<frDB.\"BOS\"> = 0"_s, B(true)},
        {u"<frDB.\"BOS\"> = ''"_s, B(true)},
        {u"<frDB.\"BOS\"> < 1"_s, B(true)},
        {u"<frDB.\"BOS\"> = <frDB.\"BOS\">"_s, B(true)},
        {u"<frDB.\"BOS\"> < <frDB.\"TARIH\">"_s, B(true)},
        {u"<frDB.\"BOS\"> = <frDB.\"TARIH\">"_s, B(false)},
    });
}

// The + joins as soon as one side is text, so 1 + '2' is "12", while - and * read text as a
// number: '5' - 2 is 3. A null adds nothing to text and counts as 0 beside a number, but null with
// null stays null.
TEST(ReportExpression, TextConcatenationAndNulls)
{
    // Dates count in days. Two plain dates differ by an integer, 14 - 1 = 13; with a time the
    // result is a double, 49530 seconds of 86400 for 13:45:30. Adding 0.5 moves 12 hours on, past
    // midnight to 01:45:30 the next day.
    CheckValues({
        {u"'Toplam: ' + 5"_s, S(u"Toplam: 5"_s)},
        {u"1 + '2'"_s, S(u"12"_s)},
        {u"'x' + 1.5"_s, S(u"x1,5"_s)},
        {u"'Masa ' + <Line#> + ' / ' + <frDB.\"AD\">"_s, S(u"Masa 3 / Çay"_s)},
        {u"'a' + <frDB.\"BOS\">"_s, S(u"a"_s)},
        {u"'Tarih: ' + <frDB.\"TARIH\">"_s, S(u"Tarih: 14.12.2026"_s)},
        {u"'5' - 2"_s, I(3)},
        {u"'2,5' * 2"_s, D(5)},
        {u"<frDB.\"BOS\"> + 1"_s, I(1)},
        {u"<frDB.\"BOS\"> * 2"_s, I(0)},
        {u"<frDB.\"BOS\"> + <frDB.\"BOS\">"_s, kNull},
        {u"-<frDB.\"BOS\">"_s, kNull},
        {u"<frDB.\"BOS\">"_s, kNull},
        {u"<frDB.\"TARIH\"> + 1"_s, QVariant(QDate(2026, 12, 15))},
        {u"<frDB.\"TARIH\"> - 14"_s, QVariant(QDate(2026, 11, 30))},
        {u"<frDB.\"TARIH\"> - StartOfTheMonth(<frDB.\"TARIH\">)"_s, I(13)},
        {u"<frDB.\"ZAMAN\"> - <frDB.\"TARIH\">"_s, D((13 * 3600 + 45 * 60 + 30) / 86400.0)},
        {u"<frDB.\"ZAMAN\"> + 1"_s, QVariant(QDateTime(QDate(2026, 12, 15), QTime(13, 45, 30)))},
        {u"<frDB.\"ZAMAN\"> - 1"_s, QVariant(QDateTime(QDate(2026, 12, 13), QTime(13, 45, 30)))},
        {u"<frDB.\"ZAMAN\"> + 0.5"_s, QVariant(QDateTime(QDate(2026, 12, 15), QTime(1, 45, 30)))},
    });
}

// Functions keep the kind of their argument where they can: StartOfTheMonth of a date is a date,
// of a date with time it is midnight. EndOfTheMonth needs the last millisecond, so it gives a date
// with time even for a plain date. In date patterns mm means minutes after hours and months
// elsewhere, so 'HH:MM' prints 13:45, and / prints as the dot of Turkish dates.
TEST(ReportExpression, BuiltInFunctions)
{
    // Two rounding rules meet here. Round takes halves to the even neighbour (2.5 to 2, 3.5 to 4),
    // while FormatFloat takes them away from zero (12.5 to 13) and works on the decimal value, so
    // 2.675 prints 2,68. FormatFloat picks its section after rounding: 0.001 at two decimals is
    // zero and uses the third section. Text positions start at 1. Val gives 0 for unreadable text,
    // where StrToInt raises an error.
    CheckValues({
        {u"IIF(<Line#> > 2, 'çok', 'az')"_s, S(u"çok"_s)},
        {u"iif(False, 1, 2)"_s, I(2)},
        {u"IIF(<frDB.\"BOS\">, 1, 2)"_s, I(2)},
        {u"IncDay(<frDB.\"TARIH\">, 20)"_s, QVariant(QDate(2027, 1, 3))},
        {u"IncDay(<frDB.\"TARIH\">)"_s, QVariant(QDate(2026, 12, 15))},
        {u"IncDay(<frDB.\"ZAMAN\">, -1)"_s, QVariant(QDateTime(QDate(2026, 12, 13), QTime(13, 45, 30)))},
        {u"IncMonth(<frDB.\"AYSONU\">, 1)"_s, QVariant(QDate(2026, 2, 28))},
        {u"IncMonth(<frDB.\"ZAMAN\">, -12)"_s, QVariant(QDateTime(QDate(2025, 12, 14), QTime(13, 45, 30)))},
        {u"IncDay(<frDB.\"BOS\">, 1)"_s, kNull},
        {u"StartOfTheMonth(<frDB.\"TARIH\">)"_s, QVariant(QDate(2026, 12, 1))},
        {u"StartOfTheMonth(<frDB.\"ZAMAN\">)"_s, QVariant(QDateTime(QDate(2026, 12, 1), QTime(0, 0)))},
        {u"EndOfTheMonth(<frDB.\"TARIH\">)"_s, QVariant(QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59, 999)))},
        {u"EndOfTheMonth(IncMonth(<frDB.\"AYSONU\">))"_s,
         QVariant(QDateTime(QDate(2026, 2, 28), QTime(23, 59, 59, 999)))},
        {u"StartOfTheYear(<frDB.\"TARIH\">)"_s, QVariant(QDate(2026, 1, 1))},
        {u"FormatDateTime('dd.mm.yyyy hh:nn', <frDB.\"ZAMAN\">)"_s, S(u"14.12.2026 13:45"_s)},
        {u"FormatDateTime('HH:MM', <frDB.\"ZAMAN\">)"_s, S(u"13:45"_s)},
        {u"FormatDateTime('dd/mm/yy', <frDB.\"TARIH\">)"_s, S(u"14.12.26"_s)},
        {u"FormatDateTime('dddd, d mmmm yyyy', <frDB.\"TARIH\">)"_s, S(u"Pazartesi, 14 Aralık 2026"_s)},
        {u"FormatDateTime('hh:nn:ss', Time)"_s, S(u"13:45:30"_s)},
        {u"FormatDateTime('\"Saat\" h', <frDB.\"ZAMAN\">)"_s, S(u"Saat 13"_s)},
        {u"FormatDateTime('dd.mm.yyyy', <frDB.\"BOS\">)"_s, S(QString())},
        {u"FormatDateTime('h:nn am/pm', <frDB.\"ZAMAN\">)"_s, S(u"1:45 pm"_s)},
        {u"FormatDateTime('h:nn A/P', <frDB.\"ZAMAN\">)"_s, S(u"1:45 P"_s)},
        {u"FormatDateTime('c', <frDB.\"ZAMAN\">)"_s, S(u"14.12.2026 13:45:30"_s)},
        {u"FormatDateTime('c', <frDB.\"TARIH\">)"_s, S(u"14.12.2026"_s)},
        {u"FormatDateTime('ddd d mmm', <frDB.\"TARIH\">)"_s, S(u"Pzt 14 Ara"_s)},
        {u"FormatDateTime('yyyymmdd-hhnnss.zzz', <frDB.\"ZAMAN\">)"_s, S(u"20261214-134530.000"_s)},
        // Dates SQLite hands over as text, in each of its storage forms and as ISO text.
        {u"FormatDateTime('dd.mm.yyyy', '2026-12-14')"_s, S(u"14.12.2026"_s)},
        {u"FormatDateTime('dd.mm.yyyy hh:nn', '2026-12-14 13:45:30')"_s, S(u"14.12.2026 13:45"_s)},
        {u"FormatDateTime('hh:nn:ss.zzz', '2026-12-14 13:45:30.250')"_s, S(u"13:45:30.250"_s)},
        {u"FormatDateTime('dd.mm.yyyy hh:nn', '2026-12-14T13:45:30')"_s, S(u"14.12.2026 13:45"_s)},
        {u"FormatDateTime('dd.mm.yyyy', ' 2026-12-14 ')"_s, S(u"14.12.2026"_s)},
        {u"FormatFloat('#,##0.00', 1234.5)"_s, S(u"1.234,50"_s)},
        {u"FormatFloat('###,###', 0)"_s, S(QString())},
        {u"FormatFloat('###,###.##', 1234567.5)"_s, S(u"1.234.567,5"_s)},
        {u"FormatFloat('#,##0.00 TL;-#,##0.00 TL; ', -3.456)"_s, S(u"-3,46 TL"_s)},
        {u"FormatFloat('#,##0.00 TL;-#,##0.00 TL; ', 0)"_s, S(u" "_s)},
        {u"FormatFloat('#,##0.00(A);#,##0.00(B);''''', -1234.5)"_s, S(u"1.234,50(B)"_s)},
        {u"FormatFloat('#,##0.00(A);#,##0.00(B);''''', 0.001)"_s, S(QString())},
        {u"FormatFloat('0.##', 2.5)"_s, S(u"2,5"_s)},
        {u"FormatFloat('0.00;(0.00)', -1.5)"_s, S(u"(1,50)"_s)},
        {u"FormatFloat('', 1234.5)"_s, S(u"1234,5"_s)},
        {u"FormatFloat('\"Tutar: \"#,##0.00', 1234.5)"_s, S(u"Tutar: 1.234,50"_s)},
        {u"FormatFloat('#.##', 0.5)"_s, S(u",5"_s)},
        {u"FormatFloat('0.00', 2.675)"_s, S(u"2,68"_s)},
        {u"FormatFloat('0.00', 9.999)"_s, S(u"10,00"_s)},
        {u"FormatFloat('#,##0', -1234567)"_s, S(u"-1.234.567"_s)},
        {u"FormatFloat('0', <frDB.\"TUTAR\">)"_s, S(u"13"_s)},
        {u"Copy('Kavix POS', 7, 3)"_s, S(u"POS"_s)},
        {u"Copy('abc', 0, 2)"_s, S(u"ab"_s)},
        {u"Copy('abc', 5, 2)"_s, S(QString())},
        {u"Copy('abc', 2, 100)"_s, S(u"bc"_s)},
        {u"Copy('abc', 2)"_s, S(u"bc"_s)},
        {u"Copy('abc', 2, -1)"_s, S(QString())},
        {u"Length('Çağrı')"_s, I(5)},
        {u"Length(<frDB.\"BOS\">)"_s, I(0)},
        {u"Length(12345)"_s, I(5)},
        {u"Pos('POS', 'Kavix POS')"_s, I(7)},
        {u"Pos('x', 'abc')"_s, I(0)},
        {u"Pos('', 'abc')"_s, I(0)},
        {u"UpperCase('istanbul ılık')"_s, S(u"İSTANBUL ILIK"_s)},
        {u"LowerCase('IŞIK İNCE')"_s, S(u"ışık ince"_s)},
        {u"Trim('  a b \t')"_s, S(u"a b"_s)},
        {u"Str(12.5)"_s, S(u"12,5"_s)},
        {u"Str(<Line#>)"_s, S(u"3"_s)},
        {u"IntToStr(42)"_s, S(u"42"_s)},
        {u"IntToStr(4.0)"_s, S(u"4"_s)},
        {u"FloatToStr(0.1 + 0.2)"_s, S(u"0,3"_s)},
        {u"FloatToStr(2)"_s, S(u"2"_s)},
        {u"Val('12,5')"_s, D(12.5)},
        {u"Val('7')"_s, I(7)},
        {u"Val('abc')"_s, I(0)},
        {u"StrToInt(' 42 ')"_s, I(42)},
        {u"StrToFloat('3.25')"_s, D(3.25)},
        {u"StrToFloat('3,25')"_s, D(3.25)},
        {u"Round(2.5)"_s, I(2)},
        {u"Round(3.5)"_s, I(4)},
        {u"Round(-2.5)"_s, I(-2)},
        {u"Round(2.6)"_s, I(3)},
        {u"Round(7)"_s, I(7)},
        {u"Trunc(-2.7)"_s, I(-2)},
        {u"Trunc(2.7)"_s, I(2)},
        {u"Abs(-3)"_s, I(3)},
        {u"Abs(-2.5)"_s, D(2.5)},
        {u"Min(3, 5)"_s, I(3)},
        {u"Max(3, 5.5)"_s, D(5.5)},
        {u"Max('a', 'b')"_s, S(u"b"_s)},
        {u"Min(<frDB.\"TUTAR\">, 10)"_s, I(10)},
        {u"MAX(<frDB.\"TUTAR\">, Line#)"_s, D(12.5)},
    });
}

// One context serves the whole test, so the logs add up from one evaluation to the next.
TEST(ReportExpression, HostFunctionsAndValues)
{
    TestContext context;
    EXPECT_TRUE(Same(Evaluate(u"Yaziyla(<frDB.\"TUTAR\"> * 2)"_s, context), S(u"25 TL"_s)));
    // Must stop the test on failure, because the next line indexes the log.
    ASSERT_EQ(context.hostArguments.size(), 1u);
    // The host receives the computed argument, 12.5 * 2, still as a double; formatting it is left
    // to the host function.
    EXPECT_TRUE(Same(context.hostArguments.at(0).at(0), D(25)));

    // A bare name the host does not know as a value is its function without arguments.
    EXPECT_TRUE(Same(Evaluate(u"AktifDonemYil + 1"_s, context), I(2027)));
    EXPECT_TRUE(Same(Evaluate(u"AktifDonemYil()"_s, context), I(2026)));

    // System variables reach the host in one spelling, other names as written.
    context.askedNames.clear();
    // The result is dropped; the evaluation is run for its log. Operands are read from left to
    // right, so the order of the names is part of the expectation.
    Evaluate(u"line# + LINE + page# + totalPAGES#"_s, context);
    Evaluate(u"FirmaUnvanı"_s, context);
    EXPECT_EQ(context.askedNames,
              QStringList({u"Line#"_s, u"Line"_s, u"Page#"_s, u"TotalPages#"_s, u"FirmaUnvanı"_s}));
}

// With the names cleared the context answers nothing, and the evaluator must fall back to the
// system clock.
TEST(ReportExpression, DateAndTimeReadTheClockWhenTheHostHasNone)
{
    TestContext context;
    context.names.clear();
    // The day is read before and after, because midnight may pass in between; either day is then a
    // correct answer.
    const QDate before = QDate::currentDate();
    const QVariant date = Evaluate(u"Date"_s, context);
    const QVariant now = Evaluate(u"Now()"_s, context);
    const QDate after = QDate::currentDate();
    // Checks the type before converting, since toDate on a variant of another kind could give an
    // invalid or converted date and hide the real fault.
    ASSERT_EQ(date.typeId(), QMetaType::QDate);
    EXPECT_TRUE(date.toDate() == before || date.toDate() == after);
    ASSERT_EQ(now.typeId(), QMetaType::QDateTime);
    EXPECT_TRUE(now.toDateTime().date() == before || now.toDateTime().date() == after);
    // The moment itself cannot be predicted, so the type is all that is checked.
    EXPECT_EQ(Evaluate(u"Time"_s, context).typeId(), QMetaType::QTime);
}

// IIF has to be handled apart from ordinary functions, whose arguments are evaluated before the
// call. Each skipped branch holds something that would show up if it ran: a division by zero, an
// unknown field that throws, or a logged host call.
TEST(ReportExpression, OnlyTheChosenBranchIsEvaluated)
{
    TestContext context;
    EXPECT_TRUE(Same(Evaluate(u"IIF(True, 1, 1 / 0)"_s, context), I(1)));
    EXPECT_TRUE(Same(Evaluate(u"IIF(False, <frDB.\"YOK\">, 2)"_s, context), I(2)));
    EXPECT_TRUE(Same(Evaluate(u"IIF(False, Boom(), 2)"_s, context), I(2)));
    EXPECT_TRUE(context.hostCalls.isEmpty());
    // The counterpart of the rows above: the same call in the chosen branch does reach the host,
    // so the empty log was not an accident.
    EXPECT_TRUE(Same(Evaluate(u"IIF(True, Boom(), 2)"_s, context), S(u"patladı"_s)));
    EXPECT_EQ(context.hostCalls, QStringList{u"Boom"_s});

    // A decided and/or does not read its right side.
    context.hostCalls.clear();
    EXPECT_TRUE(Same(Evaluate(u"False and (1 / 0 = 1)"_s, context), B(false)));
    EXPECT_TRUE(Same(Evaluate(u"True or (Boom() = '')"_s, context), B(true)));
    EXPECT_TRUE(context.hostCalls.isEmpty());
    // The left side is read first, so its error comes out even though the right side alone would
    // decide the result.
    EXPECT_NE(ErrorOf(u"(1 / 0 = 1) and False"_s).find("Sıfıra bölme"), std::string::npos);
}

// Positions count from 1, and a text that ends too early is reported one past its last character:
// "1 +" has three characters, so position 4. Unclosed quotes and brackets point at where they were
// opened instead.
TEST(ReportExpression, SyntaxErrorsNameThePosition)
{
    // Since and binds tighter than =, "a = 1 and b = 2" reads as a = (1 and b) = 2. Chained
    // comparisons are refused rather than guessed at, and the position is that of the second =,
    // character 13.
    CheckErrors({
        {QString(), u"Boş ifade (konum 1)"_s},
        {u"   "_s, u"Boş ifade"_s},
        {u"1 +"_s, u"İfade eksik (konum 4): 1 +"_s},
        {u"(1 + 2"_s, u"')' bekleniyor (konum 7): (1 + 2"_s},
        {u"1 + 2)"_s, u"Beklenmeyen ')' (konum 6)"_s},
        {u"1 2"_s, u"Beklenmeyen '2' (konum 3)"_s},
        {u"'abc"_s, u"Kapanmamış metin (konum 1)"_s},
        {u"frDB.\"AD"_s, u"Kapanmamış alan adı (konum 6)"_s},
        {u"1 ? 2"_s, u"Beklenmeyen karakter '?' (konum 3)"_s},
        {u"a = 1 and b = 2"_s, u"Karşılaştırmalar parantez ister (konum 13)"_s},
        {u"1 < 2 < 3"_s, u"Karşılaştırmalar parantez ister"_s},
        {u"<frDB.\"AD\""_s, u"'>' bekleniyor ('<' konum 1)"_s},
        {u"<1>"_s, u"'<' sonrasında ad bekleniyor (konum 2)"_s},
        {u"frDB."_s, u"Alan adı bekleniyor (konum 6)"_s},
        {u"\"AD\""_s, u"Çift tırnak yalnız alan adında kullanılır (konum 1)"_s},
        {u"not"_s, u"İfade eksik"_s},
        {u"and 1"_s, u"Değer bekleniyor, 'and' bulundu (konum 1)"_s},
        {u"1 * * 2"_s, u"Değer bekleniyor, '*' bulundu (konum 5)"_s},
        {u"IIF(True, 1)"_s, u"IIF 3 değer alır (konum 1)"_s},
        {u"Copy('a')"_s, u"Copy 2 ya da 3 değer alır"_s},
        {u"Round()"_s, u"Round 1 değer alır"_s},
        {u"Min(1)"_s, u"Min 2 değer alır"_s},
        {u"Date(1)"_s, u"Date 0 değer alır"_s},
        {u"Yaziyla(1,)"_s, u"Değer bekleniyor, ')' bulundu (konum 11)"_s},
        {u"1.5e999"_s, u"Geçersiz sayı"_s},
    });
}

// Messages end with the expression's own text, also when the error was raised by the context, as
// for the unknown field. Several rows mark the edge of a conversion accepted elsewhere: '5' - 2
// works but 'a' * 2 does not, and ISO text is taken as a date but 2026-02-30 is not, as no such
// day exists. A null divisor counts as zero.
TEST(ReportExpression, EvaluationErrorsNameTheExpression)
{
    CheckErrors({
        {u"1 / 0"_s, u"Sıfıra bölme: 1 / 0"_s},
        {u"<frDB.\"TUTAR\"> / <frDB.\"INDIRIM\">"_s, u"Sıfıra bölme: <frDB.\"TUTAR\"> / <frDB.\"INDIRIM\">"_s},
        {u"1 / <frDB.\"BOS\">"_s, u"Sıfıra bölme"_s},
        {u"5 mod 0"_s, u"Sıfıra bölme"_s},
        {u"5 div 0"_s, u"Sıfıra bölme"_s},
        {u"<frDB.\"YOK\"> + 1"_s, u"Bilinmeyen alan frDB.YOK: <frDB.\"YOK\"> + 1"_s},
        {u"Bilinmeyen + 1"_s, u"Bilinmeyen ad 'Bilinmeyen': Bilinmeyen + 1"_s},
        {u"Yok.Alan.Sayisi"_s, u"Bilinmeyen ad 'Yok.Alan.Sayisi'"_s},
        {u"Nedir(1)"_s, u"Bilinmeyen işlev 'Nedir': Nedir(1)"_s},
        {u"'a' * 2"_s, u"'*' için sayı bekleniyor"_s},
        {u"True + 1"_s, u"Tür uyuşmazlığı ('+'): mantıksal ile sayı"_s},
        {u"'a' = 1"_s, u"Tür uyuşmazlığı ('='): metin ile sayı"_s},
        {u"<frDB.\"TARIH\"> < 5"_s, u"Tür uyuşmazlığı ('<'): tarih ile sayı"_s},
        {u"1.5 and 1"_s, u"Tür uyuşmazlığı (and)"_s},
        {u"not 'a'"_s, u"Tür uyuşmazlığı (not): metin"_s},
        {u"7.5 mod 2"_s, u"mod için tam sayı bekleniyor"_s},
        {u"IIF(1, 2, 3)"_s, u"IIF için mantıksal değer bekleniyor"_s},
        {u"IncDay('x', 1)"_s, u"IncDay için tarih bekleniyor"_s},
        {u"IncDay(<frDB.\"TARIH\">, 1.5)"_s, u"IncDay için tam sayı bekleniyor"_s},
        {u"StartOfTheMonth(3)"_s, u"StartOfTheMonth için tarih bekleniyor"_s},
        {u"FormatDateTime('dd.mm.yyyy', 'dün')"_s, u"FormatDateTime için tarih bekleniyor"_s},
        {u"FormatDateTime('dd.mm.yyyy', '2026-02-30')"_s, u"FormatDateTime için tarih bekleniyor"_s},
        {u"FormatDateTime('dd.mm.yyyy', 5)"_s, u"FormatDateTime için tarih bekleniyor"_s},
        {u"FormatFloat('0', 'x')"_s, u"FormatFloat için sayı bekleniyor"_s},
        {u"StrToInt('12a')"_s, u"Geçersiz tam sayı '12a'"_s},
        {u"StrToInt('1.5')"_s, u"Geçersiz tam sayı '1.5'"_s},
        {u"StrToFloat('x')"_s, u"Geçersiz sayı 'x'"_s},
        {u"Round(1e300)"_s, u"Round için sayı çok büyük"_s},
    });
}

// Ids follow the order in the text, starting at 0, and they are the key by which a context later
// supplies the totals. Renumbering would pair totals with the wrong calls.
TEST(ReportExpression, AggregatesAreRegisteredInOrder)
{
    const auto e = Expression::Parse(
        u"SUM(<frDB.\"TUTAR\">, MasterData1) + COUNT(MasterData1) * 0 + avg(<frDB.\"ADET\"> * 2, GroupFooter1)"_s);
    // Refers to a list reached through the expression, so the expression is kept in a local that
    // outlives it.
    const auto& calls = e->Aggregates();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].id, 0);
    EXPECT_EQ(calls[0].kind, AggregateKind::Sum);
    EXPECT_EQ(calls[0].band, u"MasterData1"_s);
    ASSERT_NE(calls[0].argument, nullptr);
    EXPECT_EQ(calls[0].argument->Text(), u"<frDB.\"TUTAR\">"_s);
    EXPECT_EQ(calls[1].id, 1);
    EXPECT_EQ(calls[1].kind, AggregateKind::Count);
    // COUNT takes just a band, so it has no argument; code that walks the calls must expect a null
    // here.
    EXPECT_EQ(calls[1].argument, nullptr);
    EXPECT_EQ(calls[2].id, 2);
    EXPECT_EQ(calls[2].kind, AggregateKind::Avg);
    EXPECT_EQ(calls[2].band, u"GroupFooter1"_s);
    ASSERT_NE(calls[2].argument, nullptr);
    // An argument keeps its own piece of the source text, without the band name, which is what its
    // error messages quote.
    EXPECT_EQ(calls[2].argument->Text(), u"<frDB.\"ADET\"> * 2"_s);

    // The engine evaluates the arguments row by row in the band's context.
    TestContext context;
    EXPECT_TRUE(Same(calls[0].argument->Evaluate(context), D(12.5)));
    // ADET is 3, so 3 * 2 gives 6 and stays an integer.
    EXPECT_TRUE(Same(calls[2].argument->Evaluate(context), I(6)));
    // An argument is an expression of its own with its own list; the surrounding SUM is not in it.
    EXPECT_TRUE(calls[0].argument->Aggregates().empty());
}

// The evaluator does no summing itself. It asks the context for each total and computes with the
// answers, here 250.75 / 4 = 62.6875.
TEST(ReportExpression, AggregatesAreAnsweredByTheContext)
{
    TestContext context;
    context.aggregateValues[0] = 250.75;
    context.aggregateValues[1] = 4;
    const auto e = Expression::Parse(u"SUM(<frDB.\"TUTAR\">, MasterData1) / COUNT(MasterData1)"_s);
    EXPECT_TRUE(Same(e->Evaluate(context), D(250.75 / 4)));
    ASSERT_EQ(context.askedAggregates.size(), 2u);
    EXPECT_EQ(context.askedAggregates[0].id, 0);
    // Compares pointers: the call handed to the context shares the very argument registered at
    // parsing, so the two can be matched.
    EXPECT_EQ(context.askedAggregates[0].argument, e->Aggregates()[0].argument);
    EXPECT_EQ(context.askedAggregates[1].kind, AggregateKind::Count);

    // A group with no rows yet: a null total reads as 0 beside a number.
    context.aggregateValues[0] = QVariant();
    // This is a newly parsed expression, so its SUM has id 0 again and reads the slot just set to
    // null.
    EXPECT_TRUE(Same(Evaluate(u"SUM(<frDB.\"TUTAR\">, GroupFooter1) + 0"_s, context), I(0)));
}

// Min and Max have two meanings, told apart at parsing by the second argument. A bare name that is
// not a system name is taken as a band and makes an aggregate; a number, a bracketed reference,
// Line# or Date makes the ordinary function of two values.
TEST(ReportExpression, MinAndMaxAreAggregatesOnlyOverABandName)
{
    struct Case
    {
        QString expression;
        // The number of registered aggregates shows which meaning was chosen. In the last row the
        // 1 is the inner SUM, since the outer Min compares two values.
        std::size_t aggregates;
    };
    const std::vector<Case> cases = {
        {u"MIN(<frDB.\"TUTAR\">, MasterData1)"_s, 1},
        {u"max(<frDB.\"TUTAR\"> * 2, GroupFooter1)"_s, 1},
        {u"Min(<frDB.\"TUTAR\">, 10)"_s, 0},
        {u"Max(<frDB.\"TUTAR\">, <Line#>)"_s, 0},
        {u"Max(<frDB.\"TUTAR\">, Line#)"_s, 0},
        {u"Max(<frDB.\"TUTAR\">, Date)"_s, 0},
        {u"Min(SUM(<frDB.\"TUTAR\">, MasterData1), 100)"_s, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression.toStdString());
        EXPECT_EQ(Expression::Parse(c.expression)->Aggregates().size(), c.aggregates);
    }
    const auto e = Expression::Parse(u"MAX(<frDB.\"TUTAR\">, MasterData1)"_s);
    EXPECT_EQ(e->Aggregates()[0].kind, AggregateKind::Max);
    TestContext context;
    context.aggregateValues[0] = 99.5;
    EXPECT_TRUE(Same(e->Evaluate(context), D(99.5)));
    context.aggregateValues[0] = 250;
    // Slot 0 now belongs to the inner SUM, so the ordinary Min compares 250 with 100.
    EXPECT_TRUE(Same(Evaluate(u"Min(SUM(<frDB.\"TUTAR\">, MasterData1), 100)"_s, context), I(100)));
}

// A band must be a bare name that is not reserved, so Line# is refused as well as text and
// numbers. Aggregates may not be nested directly, whichever kind is inside.
TEST(ReportExpression, BadAggregateCalls)
{
    CheckErrors({
        {u"SUM(<frDB.\"TUTAR\">)"_s, u"',' bekleniyor"_s},
        {u"SUM(<frDB.\"TUTAR\">, 'x')"_s, u"Bant adı bekleniyor"_s},
        {u"SUM(<frDB.\"TUTAR\">, Line#)"_s, u"Bant adı bekleniyor"_s},
        {u"COUNT(1)"_s, u"Bant adı bekleniyor"_s},
        {u"COUNT()"_s, u"Bant adı bekleniyor"_s},
        {u"SUM(SUM(<frDB.\"TUTAR\">, B), B)"_s, u"SUM içinde toplam işlevi kullanılamaz"_s},
        {u"AVG(COUNT(B), B)"_s, u"AVG içinde toplam işlevi kullanılamaz"_s},
    });

    // An error inside an aggregate's argument names the argument the engine evaluated.
    const auto e = Expression::Parse(u"SUM(1 / <frDB.\"INDIRIM\">, MasterData1)"_s);
    TestContext context;
    try {
        // The argument is evaluated directly, as an engine would do for a row, so the helpers that
        // start from text cannot be used here.
        e->Aggregates()[0].argument->Evaluate(context);
        // Reached just when nothing was thrown, which would otherwise let the test pass in
        // silence.
        ADD_FAILURE() << "no error";
    } catch (const ExpressionError& error) {
        EXPECT_EQ(error.Message(), u"Sıfıra bölme: 1 / <frDB.\"INDIRIM\">"_s);
    }
}

// The limit is 100 levels. A depth of 90 must still work, and 1000 must end in an ordinary error
// instead of exhausting the stack. The rows nest through different constructs, because a guard on
// parentheses alone would miss signs, not and function calls.
TEST(ReportExpression, NestingIsRefusedBeyondItsLimit)
{
    // Wraps a 1 in the given number of layers: "(" and ")" at depth 2 give ((1)). Prefix operators
    // pass an empty closing text.
    const auto nested = [](const QString& open, const QString& close, int depth) {
        return open.repeated(depth) + u"1"_s + close.repeated(depth);
    };
    EXPECT_TRUE(Same(Evaluate(nested(u"("_s, u")"_s, 90)), I(1)));
    CheckErrors({
        {nested(u"("_s, u")"_s, 1000), u"İfade çok derin iç içe (en çok 100 düzey)"_s},
        {nested(u"["_s, u"]"_s, 1000), u"İfade çok derin iç içe"_s},
        {nested(u"-"_s, QString(), 1000), u"İfade çok derin iç içe"_s},
        {nested(u"not "_s, QString(), 1000), u"İfade çok derin iç içe"_s},
        {nested(u"Abs("_s, u")"_s, 1000), u"İfade çok derin iç içe"_s},
        {nested(u"IIF(True, "_s, u", 0)"_s, 1000), u"İfade çok derin iç içe"_s},
    });
    try {
        // Memo texts look for the closing bracket before an expression is parsed, so the same
        // depth is tried by that route too.
        ParseMemoText(u"["_s + nested(u"("_s, u")"_s, 1000) + u"]"_s);
        ADD_FAILURE() << "no error";
    } catch (const ExpressionError& e) {
        EXPECT_TRUE(e.Message().contains(u"çok derin"_s));
    }

    // A long run of one operator is a flat list, not a deep tree.
    QString sum = u"1"_s;
    // Starts at 1 because the text already holds one term; 4999 additions bring the sum to 5000.
    for (int i = 1; i < 5000; ++i)
        sum += u" + 1"_s;
    EXPECT_TRUE(Same(Evaluate(sum), I(5000)));
}

// Guards against a parsed expression remembering values: the same object must read the fields
// again for each row and give 12.5, 25 and 37.5.
TEST(ReportExpression, ParsedOnceEvaluatedForEveryRow)
{
    const auto e = Expression::Parse(u"<frDB.\"ADET\"> * <frDB.\"TUTAR\">"_s);
    TestContext context;
    for (int row = 1; row <= 3; ++row) {
        context.fields[{u"frDB"_s, u"ADET"_s}] = row;
        EXPECT_TRUE(Same(e->Evaluate(context), D(12.5 * row)));
    }
}

// Prints a memo as a report would: a part without an expression is literal text, the others are
// evaluated and turned into text. A null value adds nothing.
QString MemoText(const QString& memo, ExpressionContext& context)
{
    QString out;
    for (const report::MemoPart& part : ParseMemoText(memo))
        out += part.expression ? ValueText(part.expression->Evaluate(context)) : part.literal;
    return out;
}

// Inside brackets, quoted text and inner brackets are skipped while looking for the end, so a
// quoted ']' does not close the expression. Outside them quotes are plain characters. A doubled [[
// prints one [, but ]] stays as it is, so "[[Not]] [1+1]" gives "[Not]] 2". Neighbouring
// expressions have no empty literal between them, and an empty memo has no parts.
TEST(ReportExpression, MemoTextSplitsIntoLiteralsAndExpressions)
{
    struct Case
    {
        QString memo;
        QStringList parts;   // "L:" literal or "E:" expression text
        QString printed;
    };
    const std::vector<Case> cases = {
        {u"Toplam: [frDB.\"TUTAR\"] TL"_s, {u"L:Toplam: "_s, u"E:frDB.\"TUTAR\""_s, u"L: TL"_s}, u"Toplam: 12,5 TL"_s},
        {u"[Page#]/[TotalPages#]"_s, {u"E:Page#"_s, u"L:/"_s, u"E:TotalPages#"_s}, u"1/4"_s},
        {u"Düz metin"_s, {u"L:Düz metin"_s}, u"Düz metin"_s},
        {QString(), {}, QString()},
        {u"[[Not]] [1+1]"_s, {u"L:[Not]] "_s, u"E:1+1"_s}, u"[Not]] 2"_s},
        {u"[IIF(<Line#> mod 2 = 1, '[tek]', 'çift')]"_s,
         {u"E:IIF(<Line#> mod 2 = 1, '[tek]', 'çift')"_s}, u"[tek]"_s},
        {u"[IIF(True, [frDB.\"AD\"], '')]!"_s, {u"E:IIF(True, [frDB.\"AD\"], '')"_s, u"L:!"_s}, u"Çay!"_s},
        {u"a ']' b"_s, {u"L:a ']' b"_s}, u"a ']' b"_s},
        {u"[frDB.\"TARIH\"][frDB.\"BOS\"]"_s, {u"E:frDB.\"TARIH\""_s, u"E:frDB.\"BOS\""_s}, u"14.12.2026"_s},
        {u"[ 'a]b' ]"_s, {u"E: 'a]b' "_s}, u"a]b"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.memo.toStdString());
        QStringList parts;
        // Puts the parts into tagged strings, so a failure shows where the text was cut and which
        // kind each piece was taken for. Spaces within the brackets remain in the expression's
        // text.
        for (const report::MemoPart& part : ParseMemoText(c.memo))
            parts << (part.expression ? u"E:"_s + part.expression->Text() : u"L:"_s + part.literal);
        EXPECT_EQ(parts, c.parts);
        TestContext context;
        // The cut and the printed result are checked separately, since a wrong cut can still print
        // the same text.
        EXPECT_EQ(MemoText(c.memo, context), c.printed);
    }
}

// These errors must arise while the memo is split and parsed, since nothing is evaluated here. In
// "[IIF(True, ']', 1)" the one closing bracket is inside quotes, so the opening bracket counts as
// unclosed.
TEST(ReportExpression, BadMemoText)
{
    const std::vector<ErrorCase> cases = {
        {u"Toplam: [frDB.\"TUTAR\""_s, u"Kapanmamış '[' (konum 9): Toplam: [frDB.\"TUTAR\""_s},
        {u"[IIF(True, ']', 1)"_s, u"Kapanmamış '['"_s},
        {u"Adet: [1 +]"_s, u"İfade eksik"_s},
        {u"[]"_s, u"Boş ifade"_s},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.expression.toStdString());
        try {
            // CheckErrors would read the whole text as one expression, so the memo parser is
            // called directly.
            ParseMemoText(c.expression);
            ADD_FAILURE() << "no error";
        } catch (const ExpressionError& e) {
            EXPECT_TRUE(e.Message().contains(c.message)) << e.Message().toStdString();
        }
    }
}

// Fixes the text that joins, Str and memo texts rely on: a comma for decimals, no thousands
// separators, and no trailing zeros, so 12.0 prints 12. Noise is rounded off (0.1 + 0.2 prints
// 0,3) and negative zero loses its sign. A null prints as empty text even when it has a type, as
// does an invalid date.
TEST(ReportExpression, ValueTextOfEachKind)
{
    struct Case
    {
        QVariant value;
        QString text;
    };
    // The integer rows differ in width and sign on purpose: host and database values may arrive as
    // int, unsigned or 64-bit, and must print alike.
    const std::vector<Case> cases = {
        {QVariant(), QString()},
        {QVariant(QMetaType::fromType<double>()), QString()},
        {B(true), u"True"_s},
        {B(false), u"False"_s},
        {I(42), u"42"_s},
        {QVariant(7), u"7"_s},
        {QVariant(5u), u"5"_s},
        {I(-1234567), u"-1234567"_s},
        {D(12.5), u"12,5"_s},
        {D(12.0), u"12"_s},
        {D(0.1 + 0.2), u"0,3"_s},
        {D(-0.0), u"0"_s},
        {D(1234567.891), u"1234567,891"_s},
        {QVariant(2.5f), u"2,5"_s},
        {QVariant(QDate(2026, 12, 14)), u"14.12.2026"_s},
        {QVariant(QDate()), QString()},
        {QVariant(QDateTime(QDate(2026, 12, 14), QTime(9, 5, 7))), u"14.12.2026 09:05:07"_s},
        {QVariant(QTime(9, 5, 7)), u"09:05:07"_s},
        {S(u"Çay"_s), u"Çay"_s},
        {QVariant(QByteArray("abc")), u"abc"_s},
    };
    for (const Case& c : cases) {
        // The trace is the expected text, so rows that expect empty text leave an empty trace; the
        // failure itself shows the actual text.
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(ValueText(c.value), c.text);
    }
}

} // namespace

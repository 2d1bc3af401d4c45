#pragma once

#include "gridcriteria.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantHash>
#include <optional>
#include <variant>

class SqlDialect;

class TDataSet;
class TField;
struct TabValue;

// WHERE text with the values of its :NAME parameters. Values never appear in the
// text; a list dataset takes the text into eFilterUser/eFilterSube and the values into the
// matching parameter hash.
struct SqlCondition
{
    QString text;
    QVariantHash params;

    bool IsEmpty() const { return text.trimmed().isEmpty(); }
    bool operator==(const SqlCondition& other) const = default;
};

// Both conditions joined with " AND ", or the one that is not empty. Parameter names of
// the two must not overlap (each builder has its own prefix).
SqlCondition And(const SqlCondition& a, const SqlCondition& b);

// Why a filter row text gave no condition; the cell shows it and nothing is applied.
struct FilterTextError
{
    QString message;
};

// A typed number read as every typed number is (ReadNumberText): "1.234,5", "1234,5" and
// "1234.5" read as 1234.5; "1.500" is refused as ambiguous.
std::optional<double> ReadTypedNumber(const QString& typed);
// A LIKE pattern (escape '\\') from typed text: "%" stays a wildcard, the other pattern
// characters match themselves; a "%" is added at the end (and at the start for
// contains-searches).
QString FilterLikePattern(const QString& typed, bool contains);

// Reads what a user typed into a filter row cell: an optional leading operator (">=",
// "<=", "<>", "<", "=", ">") and a value typed for the field: numbers with a decimal comma
// or dot, dates as dd.mm.yyyy or yyyy-mm-dd, times as HH:MM, booleans as 1/0, Evet/Hayır,
// True/False. Text without an operator is a Like (prefix search). An empty text is an error
// the caller treats as "no condition".
std::variant<TCriteriaItem, FilterTextError> ParseFilterRowText(const QString& text, const TField& field);

// Turns criteria on a dataset's fields into a bound SQL condition. Field names are the
// dataset's own (never the user's text); every value is a parameter named prefix + number
// (":LFG1", ":LFG2", …), so conditions of builders with different prefixes can be joined.
// Dates compare as ranges on the raw column (an index stays usable); text "=" is a prefix
// LIKE and a typed "%" stays a wildcard while "_", "[" and "\" match only themselves.
class ListConditionBuilder
{
public:
    // The dialect is not owned; the dialects live for the whole run.
    ListConditionBuilder(const TDataSet& fields, const SqlDialect& dialect, QString prefix);

    // Fields whose LIKE searches anywhere in the text, not only at the start (guest names).
    void SetContainsFields(const QStringList& names) { mContainsFields = names; }
    // Date-time fields shown as a time of day ("HH:MM"); ftTime fields always are.
    void SetTimeFields(const QStringList& names) { mTimeFields = names; }

    // The whole tree; conditions on unknown fields and conditions that give nothing (a
    // time of 00:00) are left out with their joining word. Throws ESystemError for a value
    // of the wrong type (a text in a number column).
    SqlCondition Translate(const TCriteriaGroup& group);
    // `field` >= from AND `field` < to + 1 day; empty when either date is invalid.
    SqlCondition DateRange(const QString& field, const QDate& from, const QDate& to);
    // The tab strip's condition on `field`; empty for the "all" tab.
    SqlCondition TabCondition(const QString& field, const TabValue& tab);

private:
    QString Bind(SqlCondition& condition, const QVariant& value);
    QString ItemText(SqlCondition& condition, const TCriteriaItem& item);
    QString GroupText(SqlCondition& condition, const TCriteriaGroup& group);
    QString DateText(SqlCondition& condition, const QString& column, const TCriteriaItem& item);
    QString TimeText(SqlCondition& condition, const QString& column, const TCriteriaItem& item);
    QString ValueText(SqlCondition& condition, const QString& column, const TCriteriaItem& item, bool number,
                      bool contains);
    QVariant DateValue(const QDateTime& value) const;

    const TDataSet& mFields;
    const SqlDialect& mDialect;
    QString mPrefix;
    QStringList mContainsFields;
    QStringList mTimeFields;
    int mNext = 0;
};

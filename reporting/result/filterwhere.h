#pragma once

#include "listcondition.h"
#include "tfieldtype.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QDate>
#include <QVariant>

#include <optional>

class SqlDialect;
struct TSrvGridColumn;

inline constexpr int kFilterRowCount = 7;
inline constexpr char16_t kFilterRowSkipped[] = u"Bu alan tipiyle filtre yapılamaz, satır atlandı: ";
inline constexpr char16_t kFilterValueRefused[] = u"Filtre değeri alanın tipine uymuyor, satır atlandı: ";

// The editor a condition row of the filter frame gets for its field.
enum class FilterEditorKind { Text, Date, Spin, Check, Currency, Lookup };

// The decision table: by the layout column (nullptr: the field has none) and the field type.
FilterEditorKind FilterEditorKindFor(const TSrvGridColumn* column, TFieldType type);

// One condition row as the user left it: the field, its type and the two values as the
// editors give them (QDate from date editors, numbers, bools, text).
struct FilterRowEntry
{
    QString fieldName;
    TFieldType type = ftString;
    QVariant first;
    QVariant second;
    bool orJoin = false; // the row's operator button reads "OR"

    friend bool operator==(const FilterRowEntry&, const FilterRowEntry&) = default;
};

// Everything the filter frame holds: its seven rows, the free condition with its operator
// and the hotel list. Copying one frame's entries to another is a plain copy of this.
struct FilterSettings
{
    QList<FilterRowEntry> rows; // at most kFilterRowCount, in row order; empty fields allowed
    QString freeCondition;
    bool freeOr = false;
    QString hotels;

    friend bool operator==(const FilterSettings&, const FilterSettings&) = default;
};

// GetWhere's result: "  ( 1=1  and (…) … )" with every value bound, and the rows it left
// out with why (shown to the user, never sent as broken SQL).
struct FilterWhere
{
    SqlCondition condition;
    QStringList problems;
};

// The WHERE text of the settings: a row counts when it has a field and a first value; text
// is "like" (the user types "%") or a between; dates cover whole days ([from, to + 1 day));
// numbers are parsed; flags compare with 0; the free condition needs `freeAllowed` (the
// right "Rapor Ek Koşul") and must be one expression (ExtraTerm); the hotel list is split at
// commas.
FilterWhere BuildFilterWhere(const FilterSettings& settings, const SqlDialect& dialect, bool freeAllowed);

// A value typed or edited as a number (a decimal comma too); nothing when it is not one.
std::optional<double> FilterNumber(const QVariant& value);

// A default value of the layout evaluated with the report expression language (Date, Now,
// arithmetic, the language's functions); nothing else can run. An invalid QVariant and the
// message when it fails.
QVariant EvaluateFilterDefault(const QString& text, QString* error);

// A date typed into a filter box: day, month and year separated by ".", "/" or "-" (day
// and month of one or two digits, a two-digit year in 2000 … 2099), or the digits alone as
// "ggaayyyy" / "ggaayy". Nothing when the text is not such a date or the day does not exist.
std::optional<QDate> ParseFilterDate(const QString& text);

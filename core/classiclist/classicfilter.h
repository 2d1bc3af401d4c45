#pragma once

#include "listcondition.h"
#include "tfieldtype.h"
#include "typedsettings.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantHash>

#include <optional>

class SqlDialect;
class TDataSet;
class TDDSet;

// The classic list form's statement builder and the small rules around it: the filter
// row's texts, the tab, the extra condition and the sort field turn into one SELECT whose
// values are all bound. Headless, so the statements are tested against real rows.

// A list column and what its filter edit holds.
struct ClassicFilterColumn
{
    QString name;
    QString text;
};

struct ClassicStatementInput
{
    QList<ClassicFilterColumn> columns;
    // The selected tab's condition (ClassicTabCondition); empty for none.
    SqlCondition tab;
    // The extra condition typed behind the design right; checked by ExtraConditionProblem.
    QString extra;
    // Field of the marked column; empty: the dataset's own order.
    QString sortField;
    // The row limit of a list nothing filters (StdRecordCount).
    QString rowLimit;
    // A filter on MADI1 searches MADI1 and MADI2 anywhere in the name (when the list has MADI2).
    bool bothGuestNames = false;
};

struct ClassicStatement
{
    QString text;
    // Values of the filter row's and the tab's parameters; the dataset binds its own.
    QVariantHash params;
    // The WHERE condition without the keyword; empty when nothing restricts the list.
    QString allFilter;
    // The row limit taken; empty when a column or tab condition applies.
    QString top;
    // Column name -> why its text filters nothing (the edit is marked, the rest filters).
    QHash<QString, QString> errors;

    bool SameQuery(const ClassicStatement& other) const
    {
        return text == other.text && params == other.params;
    }
};

// The field a list column filters and sorts on: "KODU" for a column "HESAPKODU" that is not
// a data field of `list`, the column itself for data and lookup fields, empty for other
// columns (calculated ones).
QString ClassicColumnField(const TDataSet& list, const QString& column);
// The name of the column's filter edit ("KODU" for "HESAPKODU").
QString ClassicFilterEditName(const QString& column);

// The list's SELECT: "SELECT [DISTINCT ][TOP n ]columns FROM [table] WHERE … ORDER BY …".
// The WHERE clause ANDs the dataset's master-detail, own filter, user and branch conditions
// (as its options allow) with the column conditions, the tab and the extra condition. A
// column text that does not read for its field adds nothing and is named in `errors`.
ClassicStatement BuildClassicStatement(const TDDSet& list, const ClassicStatementInput& input,
                                       const SqlDialect& dialect);

// The condition of a tab caption on `field` ("TARIH" reads dates): empty for the all tab,
// std::nullopt when the caption's date or number cannot be read.
std::optional<SqlCondition> ClassicTabCondition(const TDDSet& list, const QString& field, const QString& caption,
                                                const SqlDialect& dialect);

// Why a typed extra condition cannot be used, or an empty text: it must be one condition,
// without ";", comments or parameters, with balanced parentheses and closed literals.
QString ExtraConditionProblem(const QString& condition);

// Up/Down in a date filter edit: today for an empty or unreadable text, else the date moved
// by `days`, written "dd.MM.yyyy" (a time of day typed after it is kept).
QString StepFilterDate(const QString& text, int days, const QDate& today);

// What the search box looks for in a field of `type`: the text itself, or for date fields
// the date of a 10-character text ("dd.mm.yyyy") or a 5-character one ("dd.mm", this year).
// std::nullopt when a date text has another length; throws ESystemError
// "Tarihi Lütfen Tam Giriniz !" when it does not read.
std::optional<QVariant> ClassicSearchValue(TFieldType fieldType, const QString& text, const QDate& today);
// Whether a field value matches the search: the same day for dates, otherwise the text
// begins with it, Turkish case ignored.
bool ClassicSearchMatches(const QVariant& fieldValue, const QVariant& searched);
// Moves `list` to the first row whose `field` matches; false and the position unchanged
// when none does.
bool ClassicSearchLocate(TDataSet& list, const QString& field, const QVariant& searched);

namespace ClassicFilterSettings {
namespace Keys {
extern const Settings::WholeNumber SelectModeSearchLimit;
extern const Settings::WholeNumber NormalModeSearchLimit;
extern const Settings::Switch BothGuestNames;
} // namespace Keys

// The most rows the search box searches while typing in select mode and outside it.
int SelectModeSearchLimit();
int NormalModeSearchLimit();
// Whether a search on MADI1 also searches MADI2.
bool BothGuestNames();
} // namespace ClassicFilterSettings

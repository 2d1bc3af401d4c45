/*
 * Builds the SELECT of a list from what the user typed and picked, and does the date and text work
 * of its filter edits and search box. BuildClassicStatement resolves each column to a field,
 * parses its text into criteria and lets a ListConditionBuilder turn these into SQL text with
 * parameters, which it joins to the dataset's own conditions. The tab comes in already translated
 * by ClassicTabCondition, while the extra condition goes in as raw text and must have passed
 * ExtraConditionProblem beforehand. A search first turns its text into a value with
 * ClassicSearchValue, and ClassicSearchLocate then compares that value row by row.
 */
#include "classicfilter.h"

#include "eabort.h"
#include "listtabs.h"
#include "sql/sqldialect.h"
#include "sql/sqltokenizer.h"
#include "tdataset.h"
#include "tddset.h"
#include "textutils.h"
#include "tfield.h"
#include "turkishtext.h"

#include <QDateTime>
#include <QStringList>

#include <variant>

using namespace Qt::StringLiterals;

namespace {

const QString kHesapKodu = u"HESAPKODU"_s;
const QString kKodu = u"KODU"_s;

bool IsBlank(const QString& text)
{
    return text.trimmed().isEmpty();
}

// The search of one column's filter text, or why the text filters nothing.
std::variant<TCriteriaGroup, QString> ColumnCriteria(const TDataSet& list, const QString& field, const QString& text,
                                                     bool bothGuestNames)
{
    // An empty message tells BuildClassicStatement to pass over the column silently; a filled one
    // ends up in its errors.
    const TField* target = list.FindField(field);
    if (!target)
        return QString();
    auto parsed = ParseFilterRowText(text, *target);
    if (const auto* error = std::get_if<FilterTextError>(&parsed))
        return error->message;
    TCriteriaItem item = std::get<TCriteriaItem>(std::move(parsed));
    TCriteriaGroup group;
    if (bothGuestNames && field.compare(u"MADI1"_s, Qt::CaseInsensitive) == 0 && list.FindField(u"MADI2"_s)) {
        // Either guest of the room: a contains-search in both names.
        group.join = TCriteriaGroup::Or;
        const QString value = item.value.toString();
        group.nodes.push_back(TCriteriaItem{u"MADI1"_s, TCriteriaOperator::Like, value, {}, {}});
        group.nodes.push_back(TCriteriaItem{u"MADI2"_s, TCriteriaOperator::Like, value, {}, {}});
        return group;
    }
    // A text typed after "=" is the whole value, not the start of one.
    const bool exactText = item.op == TCriteriaOperator::Equal && item.value.typeId() == QMetaType::QString &&
                           text.trimmed().startsWith(u'=');
    // The one-entry list carries the whole-value meaning on to the builder: "=ALI" leaves here as
    // InList with values {ALI} and no single value. The value has to be copied into the list
    // before it is cleared.
    if (exactText) {
        item.op = TCriteriaOperator::InList;
        item.values = {item.value};
        item.value = {};
    }
    group.nodes.push_back(std::move(item));
    return group;
}

} // namespace

// The fallback to KODU does not check that the list has such a field. When it has none,
// ColumnCriteria fails to find it and the column filters nothing, without an error.
QString ClassicColumnField(const TDataSet& list, const QString& column)
{
    const TField* field = list.FindField(column);
    if (field && (field->FieldKind() == fkData || field->FieldKind() == fkLookup))
        return field->FieldName();
    if (column.compare(kHesapKodu, Qt::CaseInsensitive) == 0)
        return kKodu;
    return {};
}

// Unlike ClassicColumnField this never looks at the dataset, so the edit keeps the name KODU even
// where HESAPKODU is a data field and is filtered under its own name.
QString ClassicFilterEditName(const QString& column)
{
    return column.compare(kHesapKodu, Qt::CaseInsensitive) == 0 ? kKodu : column;
}

ClassicStatement BuildClassicStatement(const TDDSet& list, const ClassicStatementInput& input,
                                       const SqlDialect& dialect)
{
    ClassicStatement result;
    // One builder serves all columns of the statement. The tab's condition comes from another
    // builder, given "CLT" instead of "CLF", and the values of both end up in the same parameter
    // hash.
    ListConditionBuilder builder(list, dialect, u"CLF"_s);
    if (input.bothGuestNames)
        builder.SetContainsFields({u"MADI1"_s, u"MADI2"_s});

    SqlCondition columns;
    for (const ClassicFilterColumn& column : input.columns) {
        if (IsBlank(column.text))
            continue;
        const QString field = ClassicColumnField(list, column.name);
        if (field.isEmpty())
            continue;
        auto criteria = ColumnCriteria(list, field, column.text, input.bothGuestNames);
        if (const auto* error = std::get_if<QString>(&criteria)) {
            if (!error->isEmpty())
                result.errors.insert(column.name, *error);
            continue;
        }
        // A text may parse and still fail in translation. The throw skips the assignment, so the
        // conditions gathered from earlier columns stay as they were and the loop goes on with the
        // next column.
        try {
            columns = And(columns, builder.Translate(std::get<TCriteriaGroup>(criteria)));
        } catch (const ESystemError& error) {
            result.errors.insert(column.name, error.Message());
        }
    }
    columns = And(columns, input.tab);
    // Taken before the dataset's conditions and the extra condition are added, so neither of them
    // lifts the row limit. With a limit of "100", an extra condition alone still gives TOP 100,
    // whereas one readable column text drops the TOP.
    const bool filtered = !columns.IsEmpty();

    // The dataset's own conditions come first and always apply: they carry the master
    // link and the user's and branch's restrictions.
    QStringList where;
    // The parentheses keep an OR inside one part from reaching into the others: "A=1 OR B=2" and
    // "C=3" become "(A=1 OR B=2) AND (C=3)". Blank parts are left out, as "()" would not be valid
    // SQL.
    const auto add = [&where](const QString& part) {
        if (!IsBlank(part))
            where.append(u'(' + part + u')');
    };
    // The master link is the one dataset condition without an option to switch it off; the three
    // after it each have their own flag.
    add(list.eMasterDetayFilter);
    if (!list.eFilterOptions.testFlag(foNotUseFilter))
        add(list.eFilter);
    if (!list.eFilterOptions.testFlag(foNotUseUserFilter))
        add(list.eFilterUser);
    if (!list.eFilterOptions.testFlag(foNotUseSubeFilter))
        add(list.eFilterSube);
    add(columns.text);
    add(input.extra);
    result.allFilter = where.join(u" AND "_s);
    result.params = columns.params;
    result.top = filtered ? QString() : input.rowLimit.trimmed();

    QString sql = list.eDistinct ? u"SELECT DISTINCT "_s : u"SELECT "_s;
    if (!result.top.isEmpty())
        sql += u"TOP "_s + result.top + u' ';
    // Longer names are derived tables written out, as the dataset's own statement takes them.
    const QString table = list.eTableName.size() <= 30 ? TDDSet::Bracketed(list.eTableName) : list.eTableName;
    sql += (IsBlank(list.eColumns) ? u"*"_s : list.eColumns) + u" FROM "_s + table;
    if (!result.allFilter.isEmpty())
        sql += u" WHERE "_s + result.allFilter;
    // A marked column replaces the dataset's order altogether. The field is put in brackets here,
    // so it has to come as a bare name, whereas eOrder is written as it stands and may list
    // several fields.
    if (!input.sortField.isEmpty())
        sql += u" ORDER BY ["_s + input.sortField + u"] "_s;
    else if (!IsBlank(list.eOrder))
        sql += u" ORDER BY "_s + list.eOrder + u' ';
    result.text = sql;
    return result;
}

std::optional<SqlCondition> ClassicTabCondition(const TDDSet& list, const QString& field, const QString& caption,
                                                const SqlDialect& dialect)
{
    // The caption is read before the field is looked at, so an unreadable one gives std::nullopt
    // even when there is no field to filter on.
    const std::optional<TabValue> tab = ParseTabText(caption, field.compare(u"TARIH"_s, Qt::CaseInsensitive) == 0);
    if (!tab)
        return std::nullopt;
    if (tab->kind == TabValue::All || field.isEmpty())
        return SqlCondition{};
    ListConditionBuilder builder(list, dialect, u"CLT"_s);
    return builder.TabCondition(field, *tab);
}

// The condition is later set in parentheses and joined with AND, so it must not be able to end
// that group or the statement. The first problem found is returned, as a text meant for the user.
QString ExtraConditionProblem(const QString& condition)
{
    if (IsBlank(condition))
        return {};
    const QString refused = u"Ek filtre tek bir koşul olmalıdır"_s;
    std::vector<SqlToken> tokens;
    QString error;
    if (!SqlTokenizer::Tokenize(condition, tokens, error))
        return refused + u" : "_s + error;
    // Equal counts are not enough: "A=1) OR (B=2" ends at depth 0, but its first ")" already takes
    // the depth to -1 and is refused there.
    int depth = 0;
    // One past the end of the last token seen. In "A=1 -- x" the last token ends at 3, and the "--
    // x" left behind it is found by the check after the loop.
    qsizetype end = 0;
    for (const SqlToken& token : tokens) {
        // Whatever lies between tokens must be blank: anything else is a comment.
        if (!IsBlank(condition.mid(end, token.start - end)))
            return refused + u" (açıklama)"_s;
        end = token.start + token.length;
        switch (token.kind) {
        case SqlTokenKind::Semicolon:
            return refused + u" (;)"_s;
        case SqlTokenKind::Parameter:
        case SqlTokenKind::Variable:
            return refused + u" (parametre)"_s;
        case SqlTokenKind::OpenParen:
            ++depth;
            break;
        case SqlTokenKind::CloseParen:
            // Closing more than it opened would leave the condition's own parentheses.
            if (--depth < 0)
                return refused + u" ( ) "_s;
            break;
        default:
            break;
        }
    }
    if (!IsBlank(condition.mid(end)))
        return refused + u" (açıklama)"_s;
    if (depth != 0)
        return refused + u" ( ) "_s;
    return {};
}

namespace {

const QString kDateFormat = u"dd.MM.yyyy"_s;
const QString kDateTimeFormat = u"dd.MM.yyyy HH:mm"_s;

} // namespace

// The format with a time is tried first, since the plain date format does not accept a text with a
// time behind it. One day on from "31.01.2024 14:30" gives "01.02.2024 14:30"; a negative count
// goes back. The fallback to today is not stepped.
QString StepFilterDate(const QString& text, int days, const QDate& today)
{
    const QString trimmed = text.trimmed();
    const QDateTime withTime = QDateTime::fromString(trimmed, kDateTimeFormat);
    if (withTime.isValid())
        return withTime.addDays(days).toString(kDateTimeFormat);
    const QDate date = QDate::fromString(trimmed, kDateFormat);
    if (date.isValid())
        return date.addDays(days).toString(kDateFormat);
    return today.toString(kDateFormat);
}

std::optional<QVariant> ClassicSearchValue(TFieldType fieldType, const QString& text, const QDate& today)
{
    if (fieldType != ftDate && fieldType != ftDateTime)
        return QVariant(text);
    // Other lengths are a date still being typed, so they are no error. With today in 2025,
    // "05.03" is read as "05.03.2025", while "29.02" throws because that year has no such day.
    if (text.size() != 5 && text.size() != 10)
        return std::nullopt;
    const QDate date = text.size() == 10 ? QDate::fromString(text, kDateFormat)
                                         : QDate::fromString(text + u'.' + QString::number(today.year()), kDateFormat);
    if (!date.isValid())
        throw ESystemError(u"Tarihi Lütfen Tam Giriniz !"_s);
    return QVariant(date);
}

bool ClassicSearchMatches(const QVariant& fieldValue, const QVariant& searched)
{
    // The type of the searched value picks the comparison, so a date search needs the QDate that
    // ClassicSearchValue makes. The time of a date-time field is dropped, and a null field matches
    // no date.
    if (searched.typeId() == QMetaType::QDate) {
        if (fieldValue.isNull())
            return false;
        const QDate date = fieldValue.typeId() == QMetaType::QDateTime ? fieldValue.toDateTime().date()
                                                                        : fieldValue.toDate();
        return date == searched.toDate();
    }
    return TurkishFold(fieldValue.toString()).startsWith(TurkishFold(searched.toString()));
}

// The scan begins at the first row, not at the current one, so repeating a search finds the same
// row again. The field object is fetched once and gives the value of whichever row the cursor is
// on.
bool ClassicSearchLocate(TDataSet& list, const QString& field, const QVariant& searched)
{
    const TField* target = list.FindField(field);
    if (!target || !list.Active() || list.IsEmpty())
        return false;
    const TBookmark start = list.GetBookmark();
    list.DisableControls();
    bool found = false;
    // DisableControls has to be paired with EnableControls on each way out, or the attached
    // controls would stay frozen; hence the catch that enables them and throws on. In that case
    // the old position is not restored.
    try {
        for (list.First(); !list.Eof(); list.Next()) {
            if (ClassicSearchMatches(target->Value(), searched)) {
                found = true;
                break;
            }
        }
        if (!found && start != kNoBookmark && list.BookmarkValid(start))
            list.GotoBookmark(start);
    } catch (...) {
        list.EnableControls();
        throw;
    }
    list.EnableControls();
    return found;
}

namespace ClassicFilterSettings {
namespace Keys {
// clang-format off
const Settings::WholeNumber SelectModeSearchLimit{u"Genel Tanimlar"_s, u"SECMODU nda otomatik arama yapilacak maximum kayit sayisi"_s, u"2000"_s};
// A const at namespace scope is normally private to its source file; the extern declarations in
// the header are what make these keys usable from elsewhere.
const Settings::WholeNumber NormalModeSearchLimit{u"Genel Tanimlar"_s, u"NORMAL MOD da otomatik arama yapilacak maximum kayit sayisi"_s, u"100"_s};
const Settings::Switch BothGuestNames{u"Onburo"_s, u"Listede Isim Ararken 1. ve 2. Kisi de Birlikte Ara"_s, u"1"_s};
// clang-format on
} // namespace Keys

int SelectModeSearchLimit()
{
    return Settings::Value(Keys::SelectModeSearchLimit);
}

int NormalModeSearchLimit()
{
    return Settings::Value(Keys::NormalModeSearchLimit);
}

bool BothGuestNames()
{
    return Settings::Value(Keys::BothGuestNames);
}

} // namespace ClassicFilterSettings

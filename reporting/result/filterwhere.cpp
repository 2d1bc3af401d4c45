/*
 * Turns filter rows, a free condition and a hotel list into one SQL condition with named
 * parameters, and helps the input side with the choice of editor, default values and typed dates.
 * BuildFilterWhere drives the work: it hands each filled row to a WhereWriter, which binds the
 * values and returns the row's text, then adds the free term and the hotels. The writer's result
 * collects parameters and problems along the way, so a row that cannot be written is reported
 * while the others still count.
 */
#include "filterwhere.h"

#include "reportexpression.h"
#include "rprquery.h"
#include "sqldialect.h"
#include "tsrvgridview.h"

#include <QDateTime>
#include <QRegularExpression>

#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

// The column's own editor setting wins; the field type decides only when that setting is None. A
// type outside the date and integer groups, such as ftFloat, then gets the text editor.
FilterEditorKind FilterEditorKindFor(const TSrvGridColumn* column, TFieldType type)
{
    if (!column)
        return FilterEditorKind::Text;
    switch (column->editor) {
    case TSrvEditorKind::None:
        if (type == ftDate || type == ftTime || type == ftDateTime)
            return FilterEditorKind::Date;
        if (type == ftSmallint || type == ftInteger || type == ftLargeint)
            return FilterEditorKind::Spin;
        return FilterEditorKind::Text;
    case TSrvEditorKind::DateEdit:
        return FilterEditorKind::Date;
    case TSrvEditorKind::CheckBox:
        return FilterEditorKind::Check;
    case TSrvEditorKind::CurrencyEdit:
        return FilterEditorKind::Currency;
    case TSrvEditorKind::LookupComboBox:
        return FilterEditorKind::Lookup;
    case TSrvEditorKind::TextEdit:
    case TSrvEditorKind::Other:
        break;
    }
    return FilterEditorKind::Text;
}

namespace {

// Blanks alone count as empty, so a second value of spaces does not turn a row into a range.
bool IsEmptyValue(const QVariant& value)
{
    return !value.isValid() || value.isNull() || value.toString().trimmed().isEmpty();
}

std::optional<QDate> DateOf(const QVariant& value)
{
    if (value.typeId() == QMetaType::QDate)
        return value.toDate();
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().date();
    const QString text = value.toString().trimmed();
    // The first format that gives a valid date wins; the last one takes days and months without a
    // leading zero, such as 5.3.2024.
    for (const QString& format : {u"dd.MM.yyyy"_s, u"yyyy-MM-dd"_s, u"d.M.yyyy"_s}) {
        const QDate date = QDate::fromString(text, format);
        if (date.isValid())
            return date;
    }
    return std::nullopt;
}

std::optional<bool> FlagOf(const QVariant& value)
{
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    const QString text = value.toString().trimmed();
    if (text == u"1"_s || text.compare(u"True"_s, Qt::CaseInsensitive) == 0)
        return true;
    if (text == u"0"_s || text.compare(u"False"_s, Qt::CaseInsensitive) == 0)
        return false;
    // Other text, such as "2", is neither true nor false, and RowCondition refuses the row.
    return std::nullopt;
}

class WhereWriter
{
public:
    explicit WhereWriter(const SqlDialect& dialect) : mDialect(dialect) {}

    QString Bind(const QVariant& value)
    {
        // The counter runs on through rows and hotels, so names never collide within one
        // condition. The key is stored without the colon that the text carries.
        const QString name = u"FLT%1"_s.arg(++mNext);
        mResult.condition.params.insert(name, value);
        return u':' + name;
    }
    QString BindDay(const QDate& date) { return Bind(mDialect.StoredDateTimeText(QDateTime(date, QTime(0, 0)))); }

    // The row's condition; empty with a problem noted when it cannot be written.
    QString RowCondition(const FilterRowEntry& row)
    {
        const QString column = u'[' + row.fieldName + u']';
        const bool range = !IsEmptyValue(row.second);
        // The empty string returned here is the signal on which BuildFilterWhere drops the row.
        const auto refuse = [&](const char16_t* why) {
            mResult.problems.append(QString::fromUtf16(why) + row.fieldName);
            return QString();
        };
        switch (row.type) {
        case ftString:
        case ftMemo:
            if (range) {
                // Bound in its own statement because C++ does not fix the order in which the
                // operands of + are evaluated; otherwise the upper value could take the lower
                // number.
                const QString from = Bind(row.first.toString());
                return column + u" between "_s + from + u" and "_s + Bind(row.second.toString());
            }
            // No wildcard is added, so a pattern match needs one in the value itself.
            return column + u" like "_s + Bind(row.first.toString());
        case ftDate:
        case ftTime:
        case ftDateTime: {
            const std::optional<QDate> from = DateOf(row.first);
            // Without a second value the range is the single day `from`. Both ends are read before
            // anything is bound, so a refused row leaves no unused parameter.
            const std::optional<QDate> to = range ? DateOf(row.second) : from;
            if (!from || !to)
                return refuse(kFilterValueRefused);
            // Bound one after the other, so the names follow the text.
            const QString lower = BindDay(*from);
            // The upper bound is the start of the following day, exclusive, so times on the last
            // day still match: 05.03.2024 to 07.03.2024 becomes >= 5 March 00:00 and < 8 March
            // 00:00.
            return column + u" >= "_s + lower + u" and "_s + column + u" < "_s + BindDay(to->addDays(1));
        }
        case ftSmallint:
        case ftInteger:
        case ftLargeint:
        case ftAutoInc:
        case ftFloat:
        case ftCurrency:
        case ftBCD: {
            const std::optional<double> a = FilterNumber(row.first);
            const std::optional<double> b = range ? FilterNumber(row.second) : a;
            if (!a || !b)
                return refuse(kFilterValueRefused);
            if (range) {
                const QString lower = Bind(*a);
                return column + u" between "_s + lower + u" and "_s + Bind(*b);
            }
            return column + u" = "_s + Bind(*a);
        }
        case ftBoolean: {
            const std::optional<bool> flag = FlagOf(row.first);
            if (!flag)
                return refuse(kFilterValueRefused);
            return column + (*flag ? u" <> 0"_s : u" = 0"_s);
        }
        case ftUnknown:
        case ftBlob:
        case ftGuid:
            break;
        }
        return refuse(kFilterRowSkipped);
    }

    FilterWhere mResult;

private:
    // Held by reference, so the dialect must outlive the writer.
    const SqlDialect& mDialect;
    int mNext = 0;
};

} // namespace

std::optional<double> FilterNumber(const QVariant& value)
{
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Int ||
        value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Bool)
        return value.toDouble();
    return ReadTypedNumber(value.toString());
}

// A numeric row A = 5 with hotels "1, 2" gives "( 1=1  and ([A] = :FLT1) AND ( OTEL
// IN(:FLT2,:FLT3) ) )".
FilterWhere BuildFilterWhere(const FilterSettings& settings, const SqlDialect& dialect, bool freeAllowed)
{
    WhereWriter writer(dialect);
    QString text;
    bool first = true;
    for (const FilterRowEntry& row : settings.rows) {
        // A row with only its second value filled is passed over too, without a problem being
        // noted.
        if (row.fieldName.isEmpty() || IsEmptyValue(row.first))
            continue;
        const QString condition = writer.RowCondition(row);
        if (condition.isEmpty())
            continue;
        // The first row that counts joins with AND, whatever its button says: the text
        // starts after "1=1".
        const QString op = first ? u" and"_s : (row.orJoin ? u"OR"_s : u"AND"_s);
        text += op + u" ("_s + condition + u')';
        // Cleared only once a row has been written: if the first row is refused, the next one
        // takes the leading place and its OR setting is ignored.
        first = false;
    }
    const QString free = settings.freeCondition.trimmed();
    if (!free.isEmpty()) {
        QString why;
        // `why` is filled only by ExtraTerm, which is not called when free conditions are not
        // allowed. A term that comes back empty adds neither text nor a problem.
        const std::optional<QString> term = freeAllowed ? ExtraTerm(free, why) : std::nullopt;
        if (!freeAllowed) {
            writer.mResult.problems.append(QString::fromUtf16(kRprExtraRefused));
        } else if (!term) {
            writer.mResult.problems.append(QString::fromUtf16(kRprExtraBad).arg(why));
        } else if (!term->isEmpty()) {
            // With no row before it the term joins by AND, since an OR after "1=1" would make the
            // condition true for every record.
            text += text.trimmed().isEmpty() ? u" AND "_s : (settings.freeOr ? u" OR"_s : u" AND"_s);
            text += u' ' + *term;
        }
    }
    QStringList hotels;
    for (const QString& part : settings.hotels.split(u',')) {
        // Blank parts are dropped, so "1,,2" binds two values.
        if (!part.trimmed().isEmpty())
            hotels.append(writer.Bind(part.trimmed()));
    }
    if (!hotels.isEmpty())
        text += u" AND ( OTEL IN("_s + hotels.join(u","_s) + u") )"_s;
    if (!text.trimmed().isEmpty())
        writer.mResult.condition.text = u"  ( 1=1 "_s + text + u" )"_s;
    else
        writer.mResult.condition.params.clear();
    return writer.mResult;
}

namespace {

// Default values see no fields or datasets: only the clock and the language's functions.
class DefaultValueContext : public report::ExpressionContext
{
public:
    QVariant FieldValue(const QString& dataSet, const QString& field) override
    {
        throw report::ExpressionError(u"Bilinmeyen alan: "_s + dataSet + u'.' + field);
    }
    std::optional<QVariant> NameValue(const QString&) override { return std::nullopt; }
    std::optional<QVariant> PathValue(const QStringList&) override { return std::nullopt; }
    QVariant Aggregate(const report::AggregateCall&) override
    {
        throw report::ExpressionError(u"Toplam burada kullanılamaz."_s);
    }
    std::optional<QVariant> CallFunction(const QString&, const QVariantList&) override { return std::nullopt; }
};

} // namespace

// A failure to parse or evaluate gives an invalid QVariant, with the message in `error` if the
// caller passed one. On success `error` is left untouched, so test the result or clear it
// beforehand.
QVariant EvaluateFilterDefault(const QString& text, QString* error)
{
    try {
        const std::unique_ptr<report::Expression> expression = report::Expression::Parse(text);
        DefaultValueContext context;
        return expression->Evaluate(context);
    } catch (const report::ExpressionError& failure) {
        if (error)
            *error = failure.Message();
        return {};
    }
}

// Reads day, month, year in that order: "5/3/24" and "050324" both give 5 March 2024. The form
// without separators needs two digits each for day and month.
std::optional<QDate> ParseFilterDate(const QString& text)
{
    static const QRegularExpression separated(u"^(\\d{1,2})[./-](\\d{1,2})[./-](\\d{2}|\\d{4})$"_s);
    static const QRegularExpression digits(u"^(\\d{2})(\\d{2})(\\d{2}|\\d{4})$"_s);
    const QString trimmed = text.trimmed();
    QRegularExpressionMatch match = separated.match(trimmed);
    if (!match.hasMatch())
        match = digits.match(trimmed);
    if (!match.hasMatch())
        return std::nullopt;
    int year = match.captured(3).toInt();
    // Two-digit years always fall in the 2000s, so 99 becomes 2099.
    if (match.captured(3).size() == 2)
        year += 2000;
    const QDate date(year, match.captured(2).toInt(), match.captured(1).toInt());
    // The patterns check only digit counts; impossible dates such as 31.02.2024 are rejected here.
    if (!date.isValid())
        return std::nullopt;
    return date;
}

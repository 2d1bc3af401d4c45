/*
 * Turns filter criteria into SQL conditions with bound parameters, and into Turkish text that
 * shows a user the same criteria. Text typed into a filter box becomes a TCriteriaItem in
 * ParseFilterRowText; Translate then walks a criteria group through GroupText and ItemText, which
 * hands a comparison to DateText, TimeText or ValueText by the kind of the field. Values enter the
 * statement through Bind, which adds them to the SqlCondition being built and gives back a
 * placeholder. An empty text stands for "no condition" at each of these levels and is dropped by
 * the level above. A value that cannot be read comes back as a FilterTextError while parsing, but
 * is thrown as an ESystemError while building SQL.
 */
#include "listcondition.h"

#include "eabort.h"
#include "listtabs.h"
#include "sql/sqldialect.h"
#include "tdataset.h"
#include "tddset.h"
#include "textutils.h"
#include "tfield.h"
#include "turkishtext.h"
#include "typednumber.h"

#include <QLocale>
#include <QTime>

using namespace Qt::StringLiterals;

namespace {

// How a value is read and compared, which is coarser than the field type: ItemText picks it from
// the type, the builder's list of time fields and, for date-time columns, the type of the value
// itself.
enum class ValueKind { Text, Number, Boolean, Date, Time };

// `expression` IN or NOT IN the bound `names`; nothing for an empty list.
QString InListSql(const QString& expression, TCriteriaOperator op, const QStringList& names)
{
    // "IN ()" is not valid SQL. The empty text makes GroupText leave the condition out, for NOT IN
    // as well as for IN.
    if (names.isEmpty())
        return {};
    return expression + (op == TCriteriaOperator::InList ? u" IN ("_s : u" NOT IN ("_s) + names.join(u", "_s) + u')';
}

// Decides two things in ParseFilterRowText: whether a fraction is refused, and whether the value
// is kept as qint64 instead of double.
bool IsWholeNumberType(TFieldType type)
{
    return type == ftInteger || type == ftSmallint || type == ftLargeint || type == ftAutoInc;
}

// The ISO form is tried first because it reports failure through isValid(), while the day-first
// parser throws. The exception is turned into nullopt here so that callers can choose their own
// error: ParseFilterRowText returns one, TypedValue throws one.
std::optional<QDate> ReadDate(const QString& typed)
{
    const QString text = typed.trimmed();
    const QDate iso = QDate::fromString(text, Qt::ISODate);
    if (iso.isValid())
        return iso;
    try {
        return ParseDdMmYyyy(text);
    } catch (const ESystemError&) {
        return std::nullopt;
    }
}

// Takes hours and minutes with an optional seconds part, so "9:05" and "9:05:30" both read.
// TimeText later compares to the minute, so typed seconds do not affect the SQL.
std::optional<QTime> ReadTime(const QString& typed)
{
    const QString text = typed.trimmed();
    for (const QString& format : {QStringLiteral("H:mm"), QStringLiteral("HH:mm"), QStringLiteral("H:mm:ss")}) {
        const QTime time = QTime::fromString(text, format);
        if (time.isValid())
            return time;
    }
    return std::nullopt;
}

// Upper-casing first makes the match ignore case, so "evet" and "EVET" are the same. The whole
// text must match one of the words; anything else, empty text included, gives nullopt and not
// false.
std::optional<bool> ReadBoolean(const QString& typed)
{
    const QString text = TurkishUpper(typed.trimmed());
    for (const QString& yes : {QStringLiteral("1"), QStringLiteral("EVET"), QStringLiteral("E"), QStringLiteral("TRUE"),
                               QStringLiteral("DOĞRU")}) {
        if (text == yes)
            return true;
    }
    for (const QString& no : {QStringLiteral("0"), QStringLiteral("HAYIR"), QStringLiteral("H"),
                              QStringLiteral("FALSE"), QStringLiteral("YANLIŞ")}) {
        if (text == no)
            return false;
    }
    return std::nullopt;
}

QString ColumnSql(const QString& name)
{
    return u'[' + name + u']';
}

} // namespace

// Keeps "not a number" apart from zero: a failed read gives nullopt, so callers must test the
// result before they use it.
std::optional<double> ReadTypedNumber(const QString& typed)
{
    const TypedNumber number = ReadNumberText(typed);
    if (!number.ok())
        return std::nullopt;
    return number.value;
}

// Builds the pattern for a LIKE with backslash as its escape character. Underscore, "[" and the
// backslash are escaped to match literally, but a typed "%" stays a wildcard: "a_b%c" becomes
// "a\_b%c%", and with `contains` "%a\_b%c%". A "%" already at an end is not doubled.
QString FilterLikePattern(const QString& typed, bool contains)
{
    QString pattern;
    for (const QChar c : typed) {
        if (c == u'_' || c == u'[' || c == u'\\')
            pattern += u'\\';
        pattern += c;
    }
    if (!pattern.endsWith(u'%'))
        pattern += u'%';
    if (contains && !pattern.startsWith(u'%'))
        pattern.prepend(u'%');
    return pattern;
}

// An empty side adds nothing, so the other is returned unchanged, without extra parentheses.
// Otherwise both texts are wrapped, because either may hold an OR at its top level that would bind
// more weakly than the AND.
SqlCondition And(const SqlCondition& a, const SqlCondition& b)
{
    if (a.IsEmpty())
        return b;
    if (b.IsEmpty())
        return a;
    SqlCondition result{u"("_s + a.text + u") AND ("_s + b.text + u')', a.params};
    // Parameter names must differ between the two sides: for an equal name the value of `b`
    // replaces that of `a`, and both texts would then use it. Conditions from one builder meet
    // this through its running counter; those from different builders need different prefixes.
    for (auto it = b.params.constBegin(); it != b.params.constEnd(); ++it)
        result.params.insert(it.key(), it.value());
    return result;
}

// Reads an optional comparison sign and then a value of the field's type. Without a sign, text
// fields get Like and the other types Equal. The value is stored typed (bool, qint64, double,
// QTime, QDate or QString), which later steers ItemText.
std::variant<TCriteriaItem, FilterTextError> ParseFilterRowText(const QString& text, const TField& field)
{
    QString rest = text.trimmed();
    if (rest.isEmpty())
        return FilterTextError{QStringLiteral("Değer yok")};
    std::optional<TCriteriaOperator> op;
    // The order matters, as the first match wins: the two-character signs come before "<" and ">".
    // With "<" first, "<>5" would be read as Less with the value ">5".
    static const std::pair<const char16_t*, TCriteriaOperator> prefixes[] = {
        {u">=", TCriteriaOperator::GreaterEqual}, {u"<=", TCriteriaOperator::LessEqual},
        {u"<>", TCriteriaOperator::NotEqual},     {u"<", TCriteriaOperator::Less},
        {u"=", TCriteriaOperator::Equal},         {u">", TCriteriaOperator::Greater}};
    for (const auto& [prefix, prefixOp] : prefixes) {
        const QString p = QString::fromUtf16(prefix);
        if (rest.startsWith(p)) {
            op = prefixOp;
            rest = rest.mid(p.size()).trimmed();
            break;
        }
    }
    TCriteriaItem item;
    item.fieldName = field.FieldName();
    const TFieldType type = field.DataType();
    if (type == ftBoolean) {
        const std::optional<bool> value = ReadBoolean(rest);
        if (!value)
            return FilterTextError{QStringLiteral("Geçersiz değer")};
        item.op = op.value_or(TCriteriaOperator::Equal);
        item.value = *value;
        return item;
    }
    if (IsNumericFieldType(type)) {
        const std::optional<double> value = ReadTypedNumber(rest);
        // The round trip through qint64 finds fractions: 12.5 becomes 12, which differs from 12.5,
        // so it is refused for a whole-number field, while 12.0 passes.
        if (!value || (IsWholeNumberType(type) && *value != double(qint64(*value))))
            return FilterTextError{QStringLiteral("Geçersiz sayı")};
        item.op = op.value_or(TCriteriaOperator::Equal);
        item.value = IsWholeNumberType(type) ? QVariant(qint64(*value)) : QVariant(*value);
        return item;
    }
    // In a date-time column, a colon without a space means a time of day: "14:30" is stored as a
    // QTime, and ItemText then compares the time part of the column. Text with a space goes on to
    // the date branch.
    if (type == ftTime || (type == ftDateTime && rest.contains(u':') && !rest.contains(u' '))) {
        const std::optional<QTime> value = ReadTime(rest);
        if (!value)
            return FilterTextError{QStringLiteral("Geçersiz saat")};
        item.op = op.value_or(TCriteriaOperator::Equal);
        item.value = *value;
        return item;
    }
    // The value is kept as a QDate, without a time, so DateText treats it as the whole day also in
    // a date-time column.
    if (type == ftDate || type == ftDateTime) {
        const std::optional<QDate> value = ReadDate(rest);
        if (!value)
            return FilterTextError{QStringLiteral("Geçersiz tarih")};
        item.op = op.value_or(TCriteriaOperator::Equal);
        item.value = *value;
        return item;
    }
    // Reached with empty text when a sign stood alone, such as ">" in a text field. The readers of
    // the other types refuse empty text themselves.
    if (rest.isEmpty())
        return FilterTextError{QStringLiteral("Değer yok")};
    item.op = op.value_or(TCriteriaOperator::Like);
    item.value = rest;
    return item;
}

ListConditionBuilder::ListConditionBuilder(const TDataSet& fields, const SqlDialect& dialect, QString prefix)
    : mFields(fields), mDialect(dialect), mPrefix(std::move(prefix))
{
}

// The name is the prefix and a counter raised before use, so with the prefix "p" and a counter at
// 0 the first value is stored as "p1" and written as ":p1". The colon belongs to the SQL text, not
// to the key in `params`. The counter is not reset between conditions, which keeps names unique
// across those one builder makes.
QString ListConditionBuilder::Bind(SqlCondition& condition, const QVariant& value)
{
    const QString name = mPrefix + QString::number(++mNext);
    condition.params.insert(name, value);
    return u':' + name;
}

SqlCondition ListConditionBuilder::Translate(const TCriteriaGroup& group)
{
    // The same object collects the parameters during the walk and takes the text at the end, so
    // placeholders and values stay together.
    SqlCondition result;
    result.text = GroupText(result, group);
    return result;
}

// Nested groups share one `condition`, so their parameters land in the same set. Two items joined
// by Or give "([A] = :p1) OR ([B] = :p2)"; a part that comes back empty is skipped together with
// its joining word.
QString ListConditionBuilder::GroupText(SqlCondition& condition, const TCriteriaGroup& group)
{
    QStringList parts;
    for (const TCriteriaNode& node : group.nodes) {
        const QString text = node.isGroup ? GroupText(condition, node.group) : ItemText(condition, node.item);
        // The parentheses are required, since an item may itself contain AND or OR: a "not on this
        // day" test is two comparisons joined by OR.
        if (!text.isEmpty())
            parts.append(u'(' + text + u')');
    }
    // Tested before negation, so a negated group without usable conditions also gives nothing
    // instead of "NOT ()".
    if (parts.isEmpty())
        return {};
    const QString joined = parts.join(group.join == TCriteriaGroup::Or ? u" OR "_s : u" AND "_s);
    return group.negated ? u"NOT ("_s + joined + u')' : joined;
}

namespace {

// The text, number, boolean, date or time a value of the field's kind is, or an exception.
QVariant TypedValue(const QVariant& value, ValueKind kind, const QString& fieldName)
{
    // Declared to return a QVariant so that it fits the conditional expressions below, though it
    // leaves by throwing. The three-argument arg() fills the places in one pass, so a "%1" inside
    // the user's value is not taken for a placeholder.
    const auto fail = [&](const QString& what) -> QVariant {
        throw ESystemError(QStringLiteral("%1 : %2 (%3)").arg(what, value.toString(), fieldName));
    };
    switch (kind) {
    case ValueKind::Number: {
        // Values that are already numeric pass with their own type; others, such as text from a
        // stored filter, are read again through their text form.
        if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Int ||
            value.typeId() == QMetaType::LongLong)
            return value;
        const std::optional<double> number = ReadTypedNumber(value.toString());
        return number ? QVariant(*number) : fail(QStringLiteral("Geçersiz sayı"));
    }
    case ValueKind::Boolean: {
        if (value.typeId() == QMetaType::Bool)
            return value;
        const std::optional<bool> flag = ReadBoolean(value.toString());
        return flag ? QVariant(*flag) : fail(QStringLiteral("Geçersiz değer"));
    }
    case ValueKind::Date: {
        // A QDateTime is kept as it is, not cut to its date. DateText relies on the difference: a
        // QDateTime is compared as an exact moment, a QDate as a whole day.
        if (value.typeId() == QMetaType::QDate || value.typeId() == QMetaType::QDateTime)
            return value;
        const std::optional<QDate> date = ReadDate(value.toString());
        return date ? QVariant(*date) : fail(QStringLiteral("Geçersiz tarih"));
    }
    case ValueKind::Time: {
        if (value.typeId() == QMetaType::QTime)
            return value;
        if (value.typeId() == QMetaType::QDateTime)
            return value.toDateTime().time();
        const std::optional<QTime> time = ReadTime(value.toString());
        return time ? QVariant(*time) : fail(QStringLiteral("Geçersiz saat"));
    }
    case ValueKind::Text:
        break;
    }
    return value.toString();
}

} // namespace

// Gives the SQL of one condition, or empty text when the field is unknown or is neither a data nor
// a usable look-up field. Parameters are added to `condition` on the way, but the blank tests and
// the boolean comparisons need none.
QString ListConditionBuilder::ItemText(SqlCondition& condition, const TCriteriaItem& item)
{
    const TField* field = mFields.FindField(item.fieldName);
    if (!field)
        return {};
    QString column = ColumnSql(field->FieldName());
    TFieldType type = field->DataType();
    // A look-up column filters on its key: the keys whose looked-up row matches.
    QString lookupHead;
    // The look-up row is filtered in a subselect, so a single key gives "[Key] IN (SELECT
    // [LookupKey] FROM table WHERE ...)". From here `type` and `column` describe the result field
    // in the look-up table, because the comparison is made there. If that field is not found, its
    // values are taken as text.
    if (field->FieldKind() == fkLookup) {
        const auto* lookup = dynamic_cast<const TDDSet*>(field->LookupDataSet());
        if (!lookup || lookup->TableNameFind().isEmpty())
            return {};
        const TField* result = lookup->FindField(field->LookupResultField());
        type = result ? result->DataType() : ftString;
        QStringList keys = field->KeyFields().split(u';', Qt::SkipEmptyParts);
        QStringList lookupKeys = field->LookupKeyFields().split(u';', Qt::SkipEmptyParts);
        for (QString& key : keys)
            key = ColumnSql(key.trimmed());
        for (QString& key : lookupKeys)
            key = ColumnSql(key.trimmed());
        const QString keyList = keys.size() == 1 ? keys.first() : u'(' + keys.join(u", "_s) + u')';
        lookupHead = keyList + u" IN (SELECT "_s + lookupKeys.join(u", "_s) + u" FROM "_s +
                     TDDSet::Bracketed(lookup->TableNameFind()) + u" WHERE "_s;
        column = ColumnSql(field->LookupResultField());
    } else if (field->FieldKind() != fkData) {
        return {};
    }

    ValueKind kind = ValueKind::Text;
    // The order decides overlaps: a date-time field listed in mTimeFields becomes Time because
    // that test stands before the date test, while boolean and numeric fields keep their kind even
    // when listed.
    if (type == ftBoolean)
        kind = ValueKind::Boolean;
    else if (IsNumericFieldType(type))
        kind = ValueKind::Number;
    else if (type == ftTime || mTimeFields.contains(field->FieldName(), Qt::CaseInsensitive))
        kind = ValueKind::Time;
    else if (type == ftDate || type == ftDateTime)
        kind = ValueKind::Date;
    // A time typed into a date-time column's filter asks for the time of day.
    if (type == ftDateTime && item.value.typeId() == QMetaType::QTime)
        kind = ValueKind::Time;

    QString text;
    const TCriteriaOperator op = item.op;
    using Op = TCriteriaOperator;
    // Handled before the value is read, since these operators carry none and an empty value would
    // make TypedValue throw for numbers and dates.
    if (op == Op::Blank || op == Op::NotBlank) {
        text = column + (op == Op::Blank ? u" IS NULL"_s : u" IS NOT NULL"_s);
    } else if (kind == ValueKind::Boolean) {
        // Bit columns: any non-zero value is true.
        const auto flagText = [&](const QVariant& value, bool equal) {
            const bool flag = TypedValue(value, kind, item.fieldName).toBool();
            // True with equal, or false with not equal, gives "<> 0"; the other two pairs give "=
            // 0". A NULL column satisfies neither, so such rows are left out both ways.
            return column + ((flag == equal) ? u" <> 0"_s : u" = 0"_s);
        };
        if (op == Op::InList || op == Op::NotInList) {
            QStringList parts;
            for (const QVariant& value : item.values)
                parts.append(flagText(value, true));
            if (!parts.isEmpty())
                text = (op == Op::NotInList ? u"NOT ("_s : u"("_s) + parts.join(u" OR "_s) + u')';
        } else {
            // Operators other than NotEqual and NotLike count as equality here, as an order
            // between true and false is not used.
            const bool equal = !(op == Op::NotEqual || op == Op::NotLike);
            text = flagText(item.value, equal);
        }
    } else if (kind == ValueKind::Date) {
        text = DateText(condition, column, item);
    } else if (kind == ValueKind::Time) {
        text = TimeText(condition, column, item);
    } else {
        if (kind == ValueKind::Number) {
            // Values are checked before any of them is bound.
            if (op == Op::InList || op == Op::NotInList) {
                for (const QVariant& value : item.values)
                    TypedValue(value, kind, item.fieldName);
            } else {
                TypedValue(item.value, kind, item.fieldName);
            }
        }
        // The "contains" choice goes by the name of the list's own field, even for a look-up whose
        // comparison runs on the result field.
        text = ValueText(condition, column, item, kind == ValueKind::Number,
                         mContainsFields.contains(field->FieldName(), Qt::CaseInsensitive));
    }
    if (text.isEmpty())
        return {};
    // The added parenthesis closes the subselect opened in `lookupHead`. The condition is the
    // whole WHERE clause there, so an OR inside it needs no wrapping of its own.
    if (!lookupHead.isEmpty())
        return lookupHead + text + u')';
    return text;
}

QVariant ListConditionBuilder::DateValue(const QDateTime& value) const
{
    // Bound in the stored form: Qt's own ISO form ("T") compares wrong with stored text.
    return mDialect.StoredDateTimeText(value);
}

// Gives half-open ranges, so times within a day are covered without naming a last moment. For
// whole days, "after the 5th" becomes ">= the 6th 00:00" and "up to the 5th" becomes "< the 6th
// 00:00". An exact QDateTime keeps the plain operator and its own value.
QString ListConditionBuilder::DateText(SqlCondition& condition, const QString& column, const TCriteriaItem& item)
{
    using Op = TCriteriaOperator;
    const auto typed = [&](const QVariant& value) { return TypedValue(value, ValueKind::Date, item.fieldName); };
    // A date stands for its whole day: [start of day, start of next day).
    const auto dayStart = [](const QVariant& value) { return QDateTime(value.toDate(), QTime(0, 0)); };
    const auto exact = [](const QVariant& value) { return value.typeId() == QMetaType::QDateTime; };
    const auto lower = [&](const QVariant& value) {
        return exact(value) ? value.toDateTime() : dayStart(value);
    };
    const auto upper = [&](const QVariant& value) {
        return exact(value) ? value.toDateTime() : dayStart(value).addDays(1);
    };
    // For a whole day, equal means "from the 5th 00:00 and before the 6th 00:00", and not equal is
    // the reverse: before the 5th or from the 6th on. The second form has a bare OR, so whoever
    // embeds it must add parentheses, as GroupText does.
    const auto dayText = [&](const QVariant& raw, bool equal) {
        const QVariant value = typed(raw);
        if (exact(value))
            return column + (equal ? u" = "_s : u" <> "_s) + Bind(condition, DateValue(value.toDateTime()));
        const QString from = Bind(condition, DateValue(lower(value)));
        const QString to = Bind(condition, DateValue(upper(value)));
        return equal ? column + u" >= "_s + from + u" AND "_s + column + u" < "_s + to
                     : column + u" < "_s + from + u" OR "_s + column + u" >= "_s + to;
    };
    switch (item.op) {
    case Op::Equal:
    case Op::Like:
        return dayText(item.value, true);
    case Op::NotEqual:
    case Op::NotLike:
        return dayText(item.value, false);
    case Op::Less:
        return column + u" < "_s + Bind(condition, DateValue(lower(typed(item.value))));
    case Op::LessEqual: {
        const QVariant value = typed(item.value);
        // The operator and the bound must change together: `upper` is the next midnight for a
        // whole day, which must stay excluded, but the value itself for an exact moment, which
        // must be included.
        return column + (exact(value) ? u" <= "_s : u" < "_s) + Bind(condition, DateValue(upper(value)));
    }
    case Op::Greater: {
        const QVariant value = typed(item.value);
        return column + (exact(value) ? u" > "_s : u" >= "_s) + Bind(condition, DateValue(upper(value)));
    }
    case Op::GreaterEqual:
        return column + u" >= "_s + Bind(condition, DateValue(lower(typed(item.value))));
    case Op::Between:
    case Op::NotBetween: {
        // Both ends are read before either is bound, so an unreadable second value throws without
        // leaving a parameter behind. The 5th to the 7th gives ">= the 5th 00:00" and "< the 8th
        // 00:00", which includes all of the 7th.
        const QVariant first = typed(item.value);
        const QVariant second = typed(item.value2);
        const QString from = Bind(condition, DateValue(lower(first)));
        const QString to = Bind(condition, DateValue(upper(second)));
        const QString upperOp = exact(second) ? u" <= "_s : u" < "_s;
        const QString inside = column + u" >= "_s + from + u" AND "_s + column + upperOp + to;
        return item.op == Op::Between ? inside : u"NOT ("_s + inside + u')';
    }
    case Op::InList:
    case Op::NotInList: {
        // Days cannot be matched with IN, because the column may hold a time. Each value becomes
        // its own range instead, joined by OR, and NotInList negates the whole.
        QStringList parts;
        for (const QVariant& value : item.values)
            parts.append(u'(' + dayText(value, true) + u')');
        if (parts.isEmpty())
            return {};
        return (item.op == Op::NotInList ? u"NOT ("_s : u"("_s) + parts.join(u" OR "_s) + u')';
    }
    case Op::Blank:
    case Op::NotBlank:
        break;
    }
    return {};
}

QString ListConditionBuilder::TimeText(SqlCondition& condition, const QString& column, const TCriteriaItem& item)
{
    using Op = TCriteriaOperator;
    // Style 108 writes a time as hh:mm:ss and the first five characters keep hh:mm. The fixed
    // width with leading zeros makes text order equal to time order, so the comparison signs work
    // on it. A stored 14:30:45 counts as 14:30.
    const QString expression = u"SUBSTRING(CONVERT(NVARCHAR(8),"_s + column + u",108),1,5)"_s;
    const auto timeText = [&](const QVariant& raw) {
        return TypedValue(raw, ValueKind::Time, item.fieldName).toTime().toString(u"HH:mm"_s);
    };
    const QString first = timeText(item.value);
    // Midnight is what an empty time box holds: no condition.
    if (item.op != Op::InList && item.op != Op::NotInList && first == u"00:00"_s)
        return {};
    QString op;
    switch (item.op) {
    case Op::Equal:
    case Op::Like:
        op = u" = "_s;
        break;
    case Op::NotEqual:
    case Op::NotLike:
        op = u" <> "_s;
        break;
    case Op::Less:
        op = u" < "_s;
        break;
    case Op::LessEqual:
        op = u" <= "_s;
        break;
    case Op::Greater:
        op = u" > "_s;
        break;
    case Op::GreaterEqual:
        op = u" >= "_s;
        break;
    case Op::Between:
    // Both ends are included to the minute: with 08:30 to 17:00, a stored 17:00:59 still matches
    // because its seconds are cut off.
    case Op::NotBetween: {
        const QString inside = expression + u" BETWEEN "_s + Bind(condition, first) + u" AND "_s +
                               Bind(condition, timeText(item.value2));
        return item.op == Op::Between ? inside : u"NOT ("_s + inside + u')';
    }
    case Op::InList:
    case Op::NotInList: {
        QStringList names;
        for (const QVariant& value : item.values)
            names.append(Bind(condition, timeText(value)));
        return InListSql(expression, item.op, names);
    }
    case Op::Blank:
    case Op::NotBlank:
        return {};
    }
    return expression + op + Bind(condition, first);
}

// Compares numbers by value and text mostly by pattern. With `number` false, Equal, Like and
// NotLike use LIKE for non-empty text, starting the pattern with "%" when `contains` is set; the
// other operators compare the plain text.
QString ListConditionBuilder::ValueText(SqlCondition& condition, const QString& column, const TCriteriaItem& item,
                                        bool number, bool contains)
{
    using Op = TCriteriaOperator;
    const auto value = [&](const QVariant& raw) {
        return number ? TypedValue(raw, ValueKind::Number, item.fieldName) : QVariant(raw.toString());
    };
    const auto like = [&](const QString& op) {
        // The ESCAPE clause must name the character that FilterLikePattern puts before literal
        // signs. In SQL it is a single backslash; the doubling belongs to the C++ literal.
        return column + op + Bind(condition, FilterLikePattern(item.value.toString(), contains)) + u" ESCAPE '\\'"_s;
    };
    switch (item.op) {
    case Op::Equal:
    case Op::Like:
        // Text typed with "=" searches for values that begin with it.
        if (!number && !item.value.toString().isEmpty())
            return like(u" LIKE "_s);
        // Reached by numbers, for which Like means plain equality, and by empty text, where a
        // pattern would be just "%" and match every value that is not NULL.
        return column + u" = "_s + Bind(condition, value(item.value));
    case Op::NotEqual:
        // Compares with the whole text, not its beginning: "<>Ekran" leaves out "Ekran" but keeps
        // "Ekran Kart", which NotLike would leave out.
        return column + u" <> "_s + Bind(condition, value(item.value));
    case Op::NotLike:
        if (!number && !item.value.toString().isEmpty())
            return like(u" NOT LIKE "_s);
        return column + u" <> "_s + Bind(condition, value(item.value));
    case Op::Less:
        return column + u" < "_s + Bind(condition, value(item.value));
    case Op::LessEqual:
        return column + u" <= "_s + Bind(condition, value(item.value));
    case Op::Greater:
        return column + u" > "_s + Bind(condition, value(item.value));
    case Op::GreaterEqual:
        return column + u" >= "_s + Bind(condition, value(item.value));
    case Op::Between:
    case Op::NotBetween:
        return column + (item.op == Op::Between ? u" BETWEEN "_s : u" NOT BETWEEN "_s) +
               Bind(condition, value(item.value)) + u" AND "_s + Bind(condition, value(item.value2));
    case Op::InList:
    case Op::NotInList: {
        QStringList names;
        for (const QVariant& raw : item.values)
            names.append(Bind(condition, value(raw)));
        return InListSql(column, item.op, names);
    }
    case Op::Blank:
    case Op::NotBlank:
        break;
    }
    return {};
}

// Both days are included: the upper bound is the midnight after `to` and is itself excluded, so
// the 1st to the 3rd ends before the 4th 00:00. If either date is invalid the result is empty,
// which And treats as no restriction.
SqlCondition ListConditionBuilder::DateRange(const QString& field, const QDate& from, const QDate& to)
{
    SqlCondition result;
    if (!from.isValid() || !to.isValid())
        return result;
    const QString column = ColumnSql(field);
    result.text = column + u" >= "_s + Bind(result, DateValue(QDateTime(from, QTime(0, 0)))) + u" AND "_s + column +
                  u" < "_s + Bind(result, DateValue(QDateTime(to.addDays(1), QTime(0, 0))));
    return result;
}

// Date and number tabs go through Translate, so they get the typed reading of ItemText and a date
// tab covers its whole day. The tab for everything gives an empty condition.
SqlCondition ListConditionBuilder::TabCondition(const QString& field, const TabValue& tab)
{
    TCriteriaGroup group;
    switch (tab.kind) {
    case TabValue::All:
        return {};
    case TabValue::Date:
    case TabValue::Number:
        group.nodes.push_back(TCriteriaItem{field, TCriteriaOperator::Equal, tab.value, {}, {}});
        return Translate(group);
    case TabValue::Text: {
        // A tab's text is an exact value, not a search.
        SqlCondition result;
        // Written here directly because Equal on text becomes a LIKE in ValueText: a tab for "Ek"
        // would then also show the rows of "Ekran".
        result.text = ColumnSql(field) + u" = "_s + Bind(result, tab.value.toString());
        return result;
    }
    }
    return {};
}

QString CriteriaOperatorText(TCriteriaOperator op)
{
    switch (op) {
    case TCriteriaOperator::Equal: return QStringLiteral("=");
    case TCriteriaOperator::NotEqual: return QStringLiteral("<>");
    case TCriteriaOperator::Less: return QStringLiteral("<");
    case TCriteriaOperator::LessEqual: return QStringLiteral("<=");
    case TCriteriaOperator::Greater: return QStringLiteral(">");
    case TCriteriaOperator::GreaterEqual: return QStringLiteral(">=");
    case TCriteriaOperator::Like: return QStringLiteral("benzer");
    case TCriteriaOperator::NotLike: return QStringLiteral("benzemez");
    case TCriteriaOperator::Between: return QStringLiteral("arasında");
    case TCriteriaOperator::NotBetween: return QStringLiteral("arasında değil");
    case TCriteriaOperator::Blank: return QStringLiteral("boş");
    case TCriteriaOperator::NotBlank: return QStringLiteral("boş değil");
    case TCriteriaOperator::InList: return QStringLiteral("içinde");
    case TCriteriaOperator::NotInList: return QStringLiteral("içinde değil");
    }
    return {};
}

namespace {

// Goes by the type the value carries, not by the field's type, so a number held as text is shown
// in quotes. Times are shown to the minute.
QString ValueDisplay(const QVariant& value)
{
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().toString(u"dd.MM.yyyy"_s);
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().toString(u"dd.MM.yyyy HH:mm"_s);
    if (value.typeId() == QMetaType::QTime)
        return value.toTime().toString(u"HH:mm"_s);
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? u"Evet"_s : u"Hayır"_s;
    if (value.typeId() == QMetaType::QString)
        return u'\'' + value.toString() + u'\'';
    return value.toString();
}

// One condition as a sentence: the column, then the value and the comparison, in words
// where a sign would not read ("'Ekran' ile başlar", "1 ile 2 arasında").
QString ItemDisplay(const TCriteriaItem& item, const QString& caption)
{
    using Op = TCriteriaOperator;
    const QString value = ValueDisplay(item.value);
    // Builds the bracketed list when called, so the operators that use `item.value` do not pay for
    // it.
    const auto list = [&item] {
        QStringList values;
        for (const QVariant& one : item.values)
            values.append(ValueDisplay(one));
        return u'(' + values.join(u", "_s) + u')';
    };
    switch (item.op) {
    case Op::Equal: return caption + u" = "_s + value;
    case Op::NotEqual: return caption + u' ' + value + u" değil"_s;
    case Op::Less: return caption + u" < "_s + value;
    case Op::LessEqual: return caption + u" ≤ "_s + value;
    case Op::Greater: return caption + u" > "_s + value;
    case Op::GreaterEqual: return caption + u" ≥ "_s + value;
    case Op::Like: return caption + u' ' + value + u" ile başlar"_s;
    case Op::NotLike: return caption + u' ' + value + u" ile başlamaz"_s;
    case Op::Between: return caption + u' ' + value + u" ile "_s + ValueDisplay(item.value2) + u" arasında"_s;
    case Op::NotBetween:
        return caption + u' ' + value + u" ile "_s + ValueDisplay(item.value2) + u" arasında değil"_s;
    case Op::Blank: return caption + u" boş"_s;
    case Op::NotBlank: return caption + u" boş değil"_s;
    case Op::InList: return caption + u' ' + list() + u" içinden biri"_s;
    case Op::NotInList: return caption + u' ' + list() + u" içinden biri değil"_s;
    }
    return caption;
}

} // namespace

// Follows the same tree as GroupText but needs neither fields nor a database. Nested groups get
// parentheses and single conditions do not, giving for example "A = 1 VE (B = 2 VEYA C = 3)"; a
// negated group is wrapped in "DEĞİL (...)", and a group without conditions gives empty text.
QString CriteriaText(const TCriteriaGroup& group, const std::function<QString(const QString&)>& captionOf)
{
    QStringList parts;
    for (const TCriteriaNode& node : group.nodes) {
        QString text;
        if (node.isGroup) {
            text = CriteriaText(node.group, captionOf);
        } else {
            // `captionOf` may be an empty function, and calling one would throw, so it is tested
            // first. An empty caption falls back to the field name, which keeps the sentence
            // readable for fields without one.
            const QString caption = captionOf ? captionOf(node.item.fieldName) : QString();
            text = ItemDisplay(node.item, caption.isEmpty() ? node.item.fieldName : caption);
        }
        if (!text.isEmpty())
            parts.append(node.isGroup ? u'(' + text + u')' : text);
    }
    if (parts.isEmpty())
        return {};
    const QString joined = parts.join(group.join == TCriteriaGroup::Or ? u" VEYA "_s : u" VE "_s);
    return group.negated ? u"DEĞİL ("_s + joined + u')' : joined;
}

/*
 * Splits a grid filter between the database and the client, builds the grid's ORDER BY list, and
 * tests rows against criteria in memory. Translate first sets aside conditions on fields the
 * result lacks, turns 0/1 flags into numbers, then asks TranslateNode for SQL; what yields none
 * goes to clientRest with a readable note. CriteriaMatchesRow walks such a tree over a dataset's
 * current row, and ItemMatches picks a comparison kind from the field's type. The two halves must
 * read a condition alike, or a row's fate would depend on which side tested it.
 */
#include "gridpushdown.h"

#include "eabort.h"
#include "filterwhere.h"
#include "tdataset.h"
#include "tfield.h"
#include "tgridview.h"
#include "turkishtext.h"

#include <QDateTime>

#include <cmath>

using namespace Qt::StringLiterals;

GridFilterPushDown::GridFilterPushDown(const TDataSet& fields, const SqlDialect& dialect)
    : mFields(fields), mDialect(dialect)
{
}

// Walks the tree down to its items and collects absent names in missing, which the caller shares
// across calls so that one note can list them together.
bool GridFilterPushDown::NamesKnownFields(const TCriteriaNode& node, QStringList& missing) const
{
    if (!node.isGroup) {
        if (mFields.FindField(node.item.fieldName))
            return true;
        // Names differing only in case count as one, so "Tutar" and "TUTAR" are reported once.
        if (!missing.contains(node.item.fieldName, Qt::CaseInsensitive))
            missing.append(node.item.fieldName);
        return false;
    }
    bool all = true;
    // The recursive call stands before "&& all" on purpose: the other way round, the first unknown
    // field would stop the search and later missing names would not reach the note.
    for (const TCriteriaNode& child : node.group.nodes)
        all = NamesKnownFields(child, missing) && all;
    return all;
}

namespace {

// A flag typed into a number column (a BIT the backend reports as a number) is its number.
TCriteriaNode Normalised(const TCriteriaNode& node, const TDataSet& fields)
{
    if (node.isGroup) {
        // The group is copied and its children are replaced in the copy, so the caller's criteria
        // keep the values the user entered.
        TCriteriaGroup group = node.group;
        for (TCriteriaNode& child : group.nodes)
            child = Normalised(child, fields);
        return TCriteriaNode(std::move(group));
    }
    TCriteriaItem item = node.item;
    const TField* field = fields.FindField(item.fieldName);
    if (field && IsNumericFieldType(field->DataType())) {
        // Touches bool values alone: true becomes 1 and false becomes 0. Text and numbers pass
        // unchanged, leaving their parsing to the builder or to Compare.
        const auto number = [](QVariant& value) {
            if (value.typeId() == QMetaType::Bool)
                value = value.toBool() ? 1 : 0;
        };
        number(item.value);
        number(item.value2);
        for (QVariant& value : item.values)
            number(value);
    }
    return TCriteriaNode(std::move(item));
}

} // namespace

std::optional<SqlCondition> GridFilterPushDown::TranslateNode(const TCriteriaNode& node, int& next) const
{
    // Every condition must give SQL of its own: one that gives none (a time of 00:00) would
    // silently change what an OR or NOT around it means.
    if (node.isGroup) {
        // Each child is tried alone first, and one failure refuses the whole group. The trial
        // counts in probe, so it does not use up numbers of next, and its SQL is thrown away.
        for (const TCriteriaNode& child : node.group.nodes) {
            int probe = 0;
            if (!TranslateNode(child, probe))
                return std::nullopt;
        }
    }
    // The builder takes a group, so the node is wrapped in one of its own.
    TCriteriaGroup single;
    single.nodes.push_back(node);
    // Each part binds under a prefix of its own, so parts can be dropped or joined freely.
    ListConditionBuilder builder(mFields, mDialect, u"GF%1_"_s.arg(++next));
    builder.SetTimeFields(mTimeFields);
    try {
        SqlCondition condition = builder.Translate(single);
        if (condition.IsEmpty())
            return std::nullopt;
        return condition;
    } catch (const ESystemError&) {
        return std::nullopt;
    }
}

GridPushDown GridFilterPushDown::Translate(const TCriteriaGroup& criteria) const
{
    GridPushDown result;
    if (criteria.IsEmpty())
        return result;
    QStringList missing;
    QStringList kept;
    // Shared by the parts of one translation: the first binds under "GF1_", the second under
    // "GF2_". A refused part still uses its number, which leaves a harmless gap.
    int next = 0;
    // A condition on a column the result no longer has cannot be read anywhere: it is
    // left out and named in the note.
    const auto keepKnown = [&](const TCriteriaNode& node) { return NamesKnownFields(node, missing); };

    // Only a plain AND can be split, because the server may narrow the rows by one condition and
    // the client by another. With OR, a server half would already have removed rows that the
    // client half accepts; a negated AND behaves the same way.
    if (criteria.join == TCriteriaGroup::And && !criteria.negated) {
        result.clientRest.join = TCriteriaGroup::And;
        QStringList parts;
        for (const TCriteriaNode& original : criteria.nodes) {
            // A nested group is left out whole when one field inside it is missing, since removing
            // a single member could change what the group means.
            if (!keepKnown(original))
                continue;
            const TCriteriaNode node = Normalised(original, mFields);
            if (const std::optional<SqlCondition> part = TranslateNode(node, next)) {
                parts.append(part->text);
                // The prefixes differ from part to part, so no insert here replaces another part's
                // value.
                for (auto it = part->params.constBegin(); it != part->params.constEnd(); ++it)
                    result.where.params.insert(it.key(), it.value());
            } else {
                result.clientRest.nodes.push_back(node);
                TCriteriaGroup shown;
                shown.nodes.push_back(node);
                kept.append(CriteriaText(shown));
            }
        }
        result.where.text = parts.join(u" AND "_s);
    } else {
        // Wrapping the root as a node lets the same helpers treat it as one condition: it becomes
        // SQL entirely or stays with the client entirely.
        const TCriteriaNode whole(criteria);
        if (keepKnown(whole)) {
            if (const std::optional<SqlCondition> all = TranslateNode(Normalised(whole, mFields), next)) {
                result.where = *all;
            } else {
                result.clientRest = criteria;
                kept.append(CriteriaText(criteria));
            }
        }
    }
    QStringList notes;
    if (!kept.isEmpty())
        notes.append(QString::fromUtf16(kFilterKeptOnClient) + kept.join(u"; "_s));
    if (!missing.isEmpty())
        notes.append(QString::fromUtf16(kFilterFieldMissing) + missing.join(u", "_s));
    result.note = notes.join(u"\n"_s);
    return result;
}

qsizetype FieldIndex(const QStringList& fieldNames, const QString& name)
{
    for (qsizetype i = 0; i < fieldNames.size(); ++i) {
        if (fieldNames[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString BuildGridOrder(const QList<TGridSortColumn>& sort, const QStringList& fieldNames)
{
    QStringList parts;
    for (const TGridSortColumn& column : sort) {
        const qsizetype at = FieldIndex(fieldNames, column.fieldName);
        if (at < 0)
            continue;
        // The text in the brackets comes from fieldNames, not from the sort entry: a descending
        // sort on "tarih" over a field "Tarih" gives "[Tarih] DESC".
        parts.append(u'[' + fieldNames[at] + u']' + (column.order == Qt::DescendingOrder ? u" DESC"_s : QString()));
    }
    return parts.join(u","_s);
}

namespace {

QDate DateOf(const QVariant& value)
{
    if (value.typeId() == QMetaType::QDate)
        return value.toDate();
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().date();
    // Ten characters hold the date in both accepted forms, so a time behind it is ignored:
    // "2024-03-05 14:30" and "05.03.2024 14:30" give the same day. Other text gives an invalid
    // date, which Compare reports as unreadable.
    const QString text = value.toString().trimmed();
    QDate date = QDate::fromString(text.left(10), Qt::ISODate);
    if (!date.isValid())
        date = QDate::fromString(text.left(10), u"dd.MM.yyyy"_s);
    return date;
}

QString TimeOf(const QVariant& value)
{
    if (value.typeId() == QMetaType::QTime)
        return value.toTime().toString(u"HH:mm"_s);
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().time().toString(u"HH:mm"_s);
    // "9:05" parses and is padded to "09:05". Text with seconds fails the pattern and is cut
    // instead: "2024-03-05 14:30:00" gives "14:30:00" from the right, then "14:30".
    const QString text = value.toString().trimmed();
    const QTime time = QTime::fromString(text, u"H:mm"_s);
    return time.isValid() ? time.toString(u"HH:mm"_s) : text.right(8).left(5);
}

enum class Kind { Text, Number, Boolean, Date, Time };

// -1, 0 or 1; nullopt when either side cannot be read as the kind.
std::optional<int> Compare(const QVariant& row, const QVariant& wanted, Kind kind)
{
    switch (kind) {
    case Kind::Number:
    case Kind::Boolean: {
        const std::optional<double> a = FilterNumber(row);
        // A wanted flag that is no number falls back on its bool reading; the row's own value gets
        // no such fallback.
        std::optional<double> b = FilterNumber(wanted);
        if (kind == Kind::Boolean && !b)
            b = wanted.toBool() ? 1.0 : 0.0;
        if (!a || !b)
            return std::nullopt;
        // Flags have no order: 0 means the same truth value and 1 merely means different.
        if (kind == Kind::Boolean)
            return (*a != 0) == (*b != 0) ? 0 : 1;
        // The tolerance grows with the values, so rounding in a double does not break equality:
        // around 1,000,000 a difference below 0.001 counts as equal, while values up to 1 must
        // agree within 1e-9.
        const double scale = std::max({1.0, std::abs(*a), std::abs(*b)});
        if (std::abs(*a - *b) < scale * 1e-9)
            return 0;
        return *a < *b ? -1 : 1;
    }
    case Kind::Date: {
        const QDate a = DateOf(row);
        const QDate b = DateOf(wanted);
        if (!a.isValid() || !b.isValid())
            return std::nullopt;
        return a == b ? 0 : (a < b ? -1 : 1);
    }
    case Kind::Time: {
        const QString a = TimeOf(row);
        const QString b = TimeOf(wanted);
        // Comparing as text works because "HH:mm" is zero-padded: "09:05" sorts before "14:30".
        return a == b ? 0 : (a < b ? -1 : 1);
    }
    case Kind::Text: {
        const int c = TurkishCompare(row.toString(), wanted.toString());
        return c == 0 ? 0 : (c < 0 ? -1 : 1);
    }
    }
    return std::nullopt;
}

bool ItemMatches(const TCriteriaItem& item, const TDataSet& data, const QStringList& timeFields)
{
    using Op = TCriteriaOperator;
    const TField* field = data.FindField(item.fieldName);
    if (!field)
        return true;
    const QVariant value = field->Value();
    // An empty string counts as blank like NULL, but unlike NULL it still goes on to the
    // comparisons below.
    const bool blank = value.isNull() || (value.typeId() == QMetaType::QString && value.toString().isEmpty());
    if (item.op == Op::Blank)
        return blank;
    if (item.op == Op::NotBlank)
        return !blank;
    if (value.isNull())
        return false; // SQL: a comparison with NULL is never true
    const TFieldType type = field->DataType();
    // The order of the tests matters: a date-time field shown as a time must be caught before the
    // date test, which would compare its day and ignore the hour.
    Kind kind = Kind::Text;
    if (type == ftBoolean)
        kind = Kind::Boolean;
    else if (IsNumericFieldType(type))
        kind = Kind::Number;
    else if (type == ftTime || timeFields.contains(field->FieldName(), Qt::CaseInsensitive) ||
             (type == ftDateTime && item.value.typeId() == QMetaType::QTime))
        kind = Kind::Time;
    else if (type == ftDate || type == ftDateTime)
        kind = Kind::Date;
    const auto cmp = [&](const QVariant& wanted) { return Compare(value, wanted, kind); };
    const auto like = [&] { return TurkishLike(value.toString(), FilterLikePattern(item.value.toString(), false), u'\\'); };
    // An empty wanted text is compared exactly instead of being made into a prefix pattern.
    const bool textLike = kind == Kind::Text && !item.value.toString().isEmpty();
    switch (item.op) {
    case Op::Equal:
    case Op::Like:
        return textLike ? like() : cmp(item.value) == 0;
    case Op::NotEqual:
        return cmp(item.value).value_or(0) != 0;
    case Op::NotLike:
        return textLike ? !like() : cmp(item.value).value_or(0) != 0;
    // For the four ordering operators an unreadable side takes a default that fails the test: 0 is
    // neither less nor greater, 1 fails "<=" and -1 fails ">=".
    case Op::Less:
        return cmp(item.value).value_or(0) < 0;
    case Op::LessEqual:
        return cmp(item.value).value_or(1) <= 0;
    case Op::Greater:
        return cmp(item.value).value_or(0) > 0;
    case Op::GreaterEqual:
        return cmp(item.value).value_or(-1) >= 0;
    case Op::Between:
    case Op::NotBetween: {
        // Both ends are included. Dates are compared without their time, so a row at 18:00 on the
        // last day is still inside.
        const bool inside = cmp(item.value).value_or(-1) >= 0 && cmp(item.value2).value_or(1) <= 0;
        return item.op == Op::Between ? inside : !inside;
    }
    case Op::InList:
    case Op::NotInList: {
        bool found = false;
        for (const QVariant& wanted : item.values)
            found = found || cmp(wanted) == 0;
        return item.op == Op::InList ? found : !found;
    }
    case Op::Blank:
    case Op::NotBlank:
        break;
    }
    return true;
}

} // namespace

bool CriteriaMatchesRow(const TCriteriaGroup& criteria, const TDataSet& data, const QStringList& timeFields)
{
    // Starts from the value that holds if no node decides: true for AND, false for OR. The first
    // failing node settles an AND and the first passing node settles an OR.
    bool result = criteria.join == TCriteriaGroup::And;
    for (const TCriteriaNode& node : criteria.nodes) {
        const bool passes =
            node.isGroup ? CriteriaMatchesRow(node.group, data, timeFields) : ItemMatches(node.item, data, timeFields);
        if (criteria.join == TCriteriaGroup::And && !passes) {
            result = false;
            break;
        }
        if (criteria.join == TCriteriaGroup::Or && passes) {
            result = true;
            break;
        }
    }
    // Without this an empty OR group would keep its false start and reject the row.
    if (criteria.nodes.empty())
        result = true;
    return criteria.negated ? !result : result;
}

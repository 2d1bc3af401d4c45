/*
 * Computes totals and nested group summaries for a dataset, in the database where possible and
 * otherwise row by row. ComputeSummaries asks ServerSummaryStatement for a grouped query; an empty
 * statement or a database error sends it to ComputeClientSummaries. Both ways reduce their input
 * to Partial values and feed them to SummaryBuilder, which adds them to the root and to one node
 * per grouping level, then sorts and converts the tree in Finish. The query's column order is a
 * contract between ServerSummaryStatement and ComputeServerSummaries. Group paths are made from
 * KeySegment both in the builder and in GroupRowKey, so a grid row can be matched to its group.
 */
#include "gridsummaries.h"

#include "displayformat.h"
#include "eabort.h"
#include "edatabaseerror.h"
#include "rewritenodes.h"
#include "sqlroutines.h"
#include "sqltokenizer.h"
#include "tdataset.h"
#include "tfield.h"
#include "tsorvanadb.h"
#include "turkishtext.h"

#include <QDateTime>
#include <QHash>
#include <QSqlQuery>

#include <algorithm>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Parts of one summary that add up over rows and groups: an average is a sum and a count
// of values until the end.
struct Partial
{
    // Whole types add up here and the others in floatSum, so integer sums are not rounded through
    // a double. IsWhole decides which of the two is filled and which is read.
    qint64 wholeSum = 0;
    double floatSum = 0;
    qint64 values = 0; // non-NULL values
    QVariant min;
    QVariant max;
};

bool IsWhole(TFieldType type)
{
    return type == ftInteger || type == ftSmallint || type == ftLargeint || type == ftAutoInc;
}

// The request's fields, looked up once; unknown grouping fields are left out.
struct ResolvedRequest
{
    QList<const TField*> groups;
    QList<const TField*> items; // null where the item names no field or its kind is refused
    QList<SummaryKind> kinds;
};

// Items and groups treat a bad name differently. A grouping field that is not found disappears and
// later levels move up, while an item keeps its place as null, so result values still line up with
// request.items: for A, unknown, B the second value is invalid and B stays third.
ResolvedRequest Resolve(const TDataSet& dataSet, const SummaryRequest& request)
{
    ResolvedRequest resolved;
    for (const QString& name : request.groupFields) {
        if (const TField* field = dataSet.FindField(name))
            resolved.groups.append(field);
    }
    for (const SummaryItem& item : request.items) {
        const TField* field = dataSet.FindField(item.fieldName);
        const bool usable = field && SummaryAllowed(item.kind, field->DataType());
        resolved.items.append(usable ? field : nullptr);
        resolved.kinds.append(item.kind);
    }
    return resolved;
}

// A value read from the database in the field's own type (SQLite gives dates as text).
QVariant Typed(const QVariant& value, TFieldType type)
{
    if (value.isNull())
        return {};
    try {
        return TField::Convert(value, type);
    } catch (const ESystemError&) {
        // A value that cannot be converted is kept as the database gave it, so one odd value does
        // not abort the whole calculation.
        return value;
    }
}

int CompareValues(const QVariant& a, const QVariant& b, TFieldType type)
{
    // NULL comes before every value, and two NULLs are equal: NULL against 5 gives 0 - 1 = -1.
    // Group sorting relies on this; the minimum and maximum code filters NULLs out before it
    // compares.
    if (a.isNull() || b.isNull())
        return int(!a.isNull()) - int(!b.isNull());
    if (IsNumericFieldType(type) || type == ftBoolean) {
        if (IsWhole(type) || type == ftBoolean) {
            const qint64 x = a.toLongLong();
            const qint64 y = b.toLongLong();
            return x < y ? -1 : (x > y ? 1 : 0);
        }
        const double x = a.toDouble();
        const double y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (type == ftDate || type == ftTime || type == ftDateTime) {
        const QDateTime x = a.toDateTime();
        const QDateTime y = b.toDateTime();
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    return TurkishCompare(a.toString(), b.toString());
}

// One grouping value as a part of a group's path: text folded as the Turkish collation
// compares it, trailing blanks dropped (they never count in a comparison), NULL apart from
// every value.
QString KeySegment(const QVariant& value, TFieldType type)
{
    if (value.isNull())
        return u"\u001e"_s;
    if (IsWhole(type) || type == ftBoolean)
        return QString::number(value.toLongLong());
    // 17 significant digits are enough to tell any two different doubles apart, so unequal numbers
    // do not share a group.
    if (IsNumericFieldType(type))
        return QString::number(value.toDouble(), 'g', 17);
    if (type == ftDate || type == ftTime || type == ftDateTime)
        return value.toDateTime().toString(Qt::ISODateWithMs);
    QString text = TurkishFold(value.toString());
    while (text.endsWith(u' '))
        text.chop(1);
    return text;
}

// Keeps joined segments distinct: without it the keys 1, 23 and 12, 3 would both give the path
// "123".
constexpr QChar kPathSeparator = u'\u001f';

// Takes one dataset value into `part`. NULL changes nothing, so it counts neither in an average's
// divisor nor as a minimum or maximum.
void AddValue(Partial& part, SummaryKind kind, TFieldType type, const QVariant& value)
{
    if (value.isNull())
        return;
    ++part.values;
    switch (kind) {
    case SummaryKind::Sum:
    case SummaryKind::Average:
        if (IsWhole(type))
            part.wholeSum += value.toLongLong();
        else
            part.floatSum += value.toDouble();
        break;
    case SummaryKind::Min:
        if (part.min.isNull() || CompareValues(value, part.min, type) < 0)
            part.min = value;
        break;
    case SummaryKind::Max:
        if (part.max.isNull() || CompareValues(value, part.max, type) > 0)
            part.max = value;
        break;
    default:
        break;
    }
}

// Works for single rows and for database groups alike, because each part can be combined without
// the rows behind it. An empty `from` leaves `into` unchanged, and `type` only matters for
// comparing minimum and maximum.
void Merge(Partial& into, const Partial& from, TFieldType type)
{
    into.wholeSum += from.wholeSum;
    into.floatSum += from.floatSum;
    into.values += from.values;
    if (!from.min.isNull() && (into.min.isNull() || CompareValues(from.min, into.min, type) < 0))
        into.min = from.min;
    if (!from.max.isNull() && (into.max.isNull() || CompareValues(from.max, into.max, type) > 0))
        into.max = from.max;
}

// Builds the group tree and the totals from rows of counted values: single rows of the
// dataset, or the database's groups of the innermost level.
class SummaryBuilder
{
public:
    // Keeps a reference to `request`, so the ResolvedRequest must outlive the builder.
    explicit SummaryBuilder(const ResolvedRequest& request) : mRequest(request), mRoot(NewNode({}, {}, -1)) {}

    // `keys` by grouping level, typed; `parts` by item.
    void Add(const QVariantList& keys, qint64 rows, const std::vector<Partial>& parts)
    {
        // The same rows and parts are added to the root and then to one node on each level down,
        // so every outer group and the grand total are complete without a second pass. With keys 5
        // and 7, the root, "5" and "5", separator, "7" each receive them. `keys` must hold one
        // entry per resolved grouping field, in the same order.
        Node* node = mRoot.get();
        Accumulate(*node, rows, parts);
        QString path;
        for (qsizetype level = 0; level < keys.size(); ++level) {
            const TFieldType type = mRequest.groups[level]->DataType();
            if (level > 0)
                path += kPathSeparator;
            path += KeySegment(keys[level], type);
            auto found = node->childByPath.constFind(path);
            Node* child;
            if (found == node->childByPath.constEnd()) {
                // The group shows the key of the first row that reached it; later spellings that
                // fold to the same path join this node. That also merges database groups the local
                // folding regards as equal.
                node->children.push_back(NewNode(keys[level], path, int(level)));
                child = node->children.back().get();
                node->childByPath.insert(path, child);
            } else {
                child = found.value();
            }
            Accumulate(*child, rows, parts);
            node = child;
        }
    }

    // Call it once all rows have been added. Without any, rowCount is 0, the group list is empty,
    // and sums and averages are invalid rather than 0.
    SummaryResult Finish(SummaryResult::Source source)
    {
        SummaryResult result;
        result.source = source;
        result.rowCount = mRoot->rows;
        result.totals = Values(*mRoot);
        result.groups = Groups(*mRoot);
        return result;
    }

private:
    struct Node
    {
        QVariant key;
        QString path;
        int level = -1;
        qint64 rows = 0;
        std::vector<Partial> parts;
        // Nodes are held by pointer so that their addresses survive growth and sorting of this
        // vector; childByPath points at them without owning them.
        std::vector<std::unique_ptr<Node>> children;
        // Keyed by the full path from the root, not by the last segment alone.
        QHash<QString, Node*> childByPath;
    };

    std::unique_ptr<Node> NewNode(const QVariant& key, const QString& path, int level) const
    {
        auto node = std::make_unique<Node>();
        node->key = key;
        node->path = path;
        node->level = level;
        // One part per item, refused items included, so that the index of a part equals the index
        // of its item.
        node->parts.resize(size_t(mRequest.items.size()));
        return node;
    }

    void Accumulate(Node& node, qint64 rows, const std::vector<Partial>& parts) const
    {
        node.rows += rows;
        for (size_t i = 0; i < parts.size(); ++i) {
            // Refused items are skipped: they have no field and so no type to compare by, and
            // their parts stay empty.
            if (const TField* field = mRequest.items[qsizetype(i)])
                Merge(node.parts[i], parts[i], field->DataType());
        }
    }

    // Turns the parts into final values, one per requested item, only after everything is merged.
    QVariantList Values(const Node& node) const
    {
        QVariantList values;
        for (qsizetype i = 0; i < mRequest.items.size(); ++i) {
            const TField* field = mRequest.items[i];
            if (!field) {
                values.append(QVariant());
                continue;
            }
            const Partial& part = node.parts[size_t(i)];
            const bool whole = IsWhole(field->DataType());
            switch (mRequest.kinds[i]) {
            case SummaryKind::Count:
                // Counts rows, not values, so a row whose field is NULL is included.
                values.append(node.rows);
                break;
            case SummaryKind::Sum:
                values.append(part.values == 0 ? QVariant()
                                               : (whole ? QVariant(part.wholeSum) : QVariant(part.floatSum)));
                break;
            case SummaryKind::Average:
                // The divisor is the number of non-NULL values: 2, 4 and NULL give 6 / 2 = 3. The
                // check for zero avoids the division when there are none.
                values.append(part.values == 0
                                  ? QVariant()
                                  : QVariant((whole ? double(part.wholeSum) : part.floatSum) / double(part.values)));
                break;
            case SummaryKind::Min:
                values.append(part.min);
                break;
            case SummaryKind::Max:
                values.append(part.max);
                break;
            case SummaryKind::None:
                values.append(QVariant());
                break;
            }
        }
        return values;
    }

    QList<SummaryGroup> Groups(Node& node) const
    {
        if (node.children.empty())
            return {};
        // All children of a node are on the same level, so the first one's level gives the type
        // for comparing every key.
        const TFieldType type = mRequest.groups[node.children.front()->level]->DataType();
        // Sorting is done here for both sources, since the generated query has no order of its
        // own. NULL groups come first, and keys that compare equal keep their order of arrival.
        std::stable_sort(node.children.begin(), node.children.end(),
                         [type](const auto& a, const auto& b) { return CompareValues(a->key, b->key, type) < 0; });
        QList<SummaryGroup> groups;
        groups.reserve(qsizetype(node.children.size()));
        for (const auto& child : node.children) {
            SummaryGroup group;
            group.level = child->level;
            group.key = child->key;
            group.path = child->path;
            group.rowCount = child->rows;
            group.values = Values(*child);
            group.children = Groups(*child);
            groups.append(std::move(group));
        }
        return groups;
    }

    // Must stay declared before mRoot: members are initialised in declaration order, and NewNode
    // reads mRequest to size the root's parts.
    const ResolvedRequest& mRequest;
    std::unique_ptr<Node> mRoot;
};

// ServerSummaryStatement puts field names in brackets without escaping them, so a name has to pass
// this test before it may enter the SQL.
bool Plain(const TField* field)
{
    return field && field->IsData() && SqlRewrite::IsPlainIdentifier(field->FieldName());
}

// The dataset's statement as a derived table: without a trailing order unless a row
// limit needs it; empty when the text is not one SELECT.
QString InnerStatement(const QString& text)
{
    std::vector<SqlToken> tokens;
    QString error;
    if (!SqlTokenizer::Tokenize(text, tokens, error) || tokens.empty())
        return {};
    // An index past the end gives an empty view, so looking ahead with i + 1 or i + 2 needs no
    // bounds check.
    const auto word = [&](size_t i) {
        return i < tokens.size() && tokens[i].kind == SqlTokenKind::Identifier
                   ? QStringView(text).mid(tokens[i].start, tokens[i].length)
                   : QStringView();
    };
    const auto is = [&](size_t i, QStringView w) { return word(i).compare(w, Qt::CaseInsensitive) == 0; };
    // A statement that starts with anything else, such as WITH, is refused here and its summaries
    // are computed from the rows.
    if (!is(0, u"SELECT"))
        return {};
    // With TOP the order decides which rows are in the result, so cutting it off would summarise
    // other rows than the list shows.
    const bool limited = is(1, u"TOP") || (is(1, u"DISTINCT") && is(2, u"TOP"));
    size_t end = tokens.size();
    while (end > 0 && tokens[end - 1].kind == SqlTokenKind::Semicolon)
        --end;
    // Only ORDER BY outside all parentheses is a candidate; one inside a subquery or an OVER
    // clause stays. If several are found, the last one counts.
    int depth = 0;
    std::optional<size_t> order;
    for (size_t i = 0; i < end; ++i) {
        if (tokens[i].kind == SqlTokenKind::OpenParen)
            ++depth;
        else if (tokens[i].kind == SqlTokenKind::CloseParen)
            --depth;
        else if (tokens[i].kind == SqlTokenKind::Semicolon && depth == 0)
            return {}; // more than one statement
        else if (depth == 0 && is(i, u"ORDER") && is(i + 1, u"BY"))
            order = i;
    }
    // Cuts at the order, else at the first trailing semicolon, else not at all: "SELECT A FROM T
    // ORDER BY A;" becomes "SELECT A FROM T ". SQL Server rejects an ORDER BY in a derived table
    // that has no TOP.
    const qsizetype cut = order && !limited ? tokens[*order].start
                                            : (end < tokens.size() ? tokens[end].start : text.size());
    return text.left(cut);
}

// Expects a non-empty statement made by ServerSummaryStatement from the same request; that also
// guarantees the connection dereferenced below.
SummaryResult ComputeServerSummaries(TDataSet& dataSet, const ResolvedRequest& resolved,
                                     const SummaryStatement& statement)
{
    TSorvanaDB& db = *dataSet.Connection();
    QSqlQuery query = db.Exec(statement.sql, statement.params);
    SummaryBuilder builder(resolved);
    const int groups = int(resolved.groups.size());
    std::vector<Partial> parts(size_t(resolved.items.size()));
    while (db.Next(query)) {
        QVariantList keys;
        for (int g = 0; g < groups; ++g)
            keys.append(Typed(query.value(g), resolved.groups[g]->DataType()));
        const qint64 rows = query.value(groups).toLongLong();
        // Follows the order of the SELECT list: group keys, the row count, then two columns for a
        // sum or average, one for a minimum or maximum, and none for a count or a refused item.
        // Two groups with Sum, Count and Max read keys from 0 and 1, rows from 2, the sum and its
        // count from 3 and 4, the maximum from 5.
        int column = groups + 1;
        for (qsizetype i = 0; i < resolved.items.size(); ++i) {
            Partial& part = parts[size_t(i)];
            // `parts` is reused for every row, so each entry is cleared before anything can skip
            // it; otherwise values of the previous row would be added again.
            part = Partial();
            const TField* field = resolved.items[i];
            if (!field)
                continue;
            const TFieldType type = field->DataType();
            switch (resolved.kinds[i]) {
            case SummaryKind::Sum:
            case SummaryKind::Average: {
                const QVariant sum = query.value(column++);
                part.values = query.value(column++).toLongLong();
                if (IsWhole(type))
                    part.wholeSum = sum.toLongLong();
                else
                    part.floatSum = sum.toDouble();
                break;
            }
            case SummaryKind::Min:
                part.min = Typed(query.value(column++), type);
                part.values = part.min.isNull() ? 0 : 1;
                break;
            case SummaryKind::Max:
                part.max = Typed(query.value(column++), type);
                part.values = part.max.isNull() ? 0 : 1;
                break;
            default:
                break;
            }
        }
        // Without grouping the database answers one row even for no rows at all.
        if (groups > 0 || rows > 0)
            builder.Add(keys, rows, parts);
    }
    return builder.Finish(SummaryResult::Source::Server);
}

} // namespace

namespace {

struct KindNames
{
    SummaryKind kind;
    const char16_t* text;
    // SummaryKindName returns this and SummaryKindFromName reads it back, so changing one makes
    // names already stored under it resolve to None; `text` is for display only.
    const char16_t* name;
};

// In menu order.
constexpr KindNames kKinds[] = {
    {SummaryKind::Sum, u"Toplam", u"SUM"},       {SummaryKind::Count, u"Adet", u"COUNT"},
    {SummaryKind::Min, u"En Küçük", u"MIN"},     {SummaryKind::Max, u"En Büyük", u"MAX"},
    {SummaryKind::Average, u"Ortalama", u"AVG"},
};

// Null for a kind that is not in the table, such as None; the callers turn that into an empty
// string.
const KindNames* NamesOf(SummaryKind kind)
{
    for (const KindNames& names : kKinds) {
        if (names.kind == kind)
            return &names;
    }
    return nullptr;
}

} // namespace

QString SummaryKindText(SummaryKind kind)
{
    const KindNames* names = NamesOf(kind);
    return names ? QString::fromUtf16(names->text) : QString();
}

QList<SummaryKind> SummaryKinds()
{
    QList<SummaryKind> kinds;
    for (const KindNames& names : kKinds)
        kinds.append(names.kind);
    return kinds;
}

QString SummaryKindName(SummaryKind kind)
{
    const KindNames* names = NamesOf(kind);
    return names ? QString::fromUtf16(names->name) : QString();
}

// Ignores case and surrounding blanks, so " sum " gives Sum. An unknown or empty name gives None.
SummaryKind SummaryKindFromName(const QString& name)
{
    for (const KindNames& names : kKinds) {
        if (name.trimmed().compare(QString::fromUtf16(names.name), Qt::CaseInsensitive) == 0)
            return names.kind;
    }
    return SummaryKind::None;
}

// Resolve applies this to every item, so a combination refused here yields an invalid value from
// both the database and the row calculation.
bool SummaryAllowed(SummaryKind kind, TFieldType type)
{
    switch (kind) {
    case SummaryKind::Count:
        return true;
    case SummaryKind::Sum:
    case SummaryKind::Average:
        return IsNumericFieldType(type);
    case SummaryKind::Min:
    case SummaryKind::Max:
        return IsNumericFieldType(type) || type == ftDate || type == ftTime || type == ftDateTime;
    case SummaryKind::None:
        break;
    }
    return false;
}

// An empty statement is the signal to compute from the rows instead. It is returned whenever the
// database could give a different answer from the rows in the dataset, or the query cannot be
// built.
SummaryStatement ServerSummaryStatement(const TDataSet& dataSet, const SummaryRequest& request)
{
    if (!dataSet.Active() || !dataSet.Connection() || dataSet.CommandText().isEmpty())
        return {};
    // What the grid shows then differs from what the database holds.
    if (dataSet.HasChanges() || dataSet.State() == dsEdit || dataSet.State() == dsInsert)
        return {};
    // A filter text or filter handler works on the dataset's own rows, which the database query
    // would not reflect.
    if (dataSet.Filtered() && (!dataSet.Filter().trimmed().isEmpty() || dataSet.OnFilterRecord))
        return {};
    const ResolvedRequest resolved = Resolve(dataSet, request);
    for (const TField* field : resolved.groups) {
        if (!Plain(field))
            return {};
    }
    for (const TField* field : resolved.items) {
        if (field && !Plain(field))
            return {};
    }
    const QString inner = InnerStatement(dataSet.CommandText());
    if (inner.trimmed().isEmpty())
        return {};

    // Grouping by CITY with a sum of AMOUNT gives: SELECT [CITY] AS G0, COUNT(*) AS N,
    // SUM([AMOUNT]) AS S0, COUNT([AMOUNT]) AS C0 FROM (...) Q GROUP BY [CITY].
    const auto column = [](const TField* field) { return u'[' + field->FieldName() + u']'; };
    QStringList columns;
    QStringList groupBy;
    for (qsizetype g = 0; g < resolved.groups.size(); ++g) {
        columns.append(column(resolved.groups[g]) + u" AS G"_s + QString::number(g));
        groupBy.append(column(resolved.groups[g]));
    }
    columns.append(u"COUNT(*) AS N"_s);
    for (qsizetype i = 0; i < resolved.items.size(); ++i) {
        const TField* field = resolved.items[i];
        if (!field)
            continue;
        const QString n = QString::number(i);
        switch (resolved.kinds[i]) {
        case SummaryKind::Sum:
        case SummaryKind::Average:
            // An average is fetched as sum and count because averages cannot be merged into outer
            // groups: 10 and 20 average 15, and with a second group holding 60 the total is 90 / 3
            // = 30, not (15 + 60) / 2. COUNT of a column skips NULL, as AddValue does.
            columns.append(u"SUM("_s + column(field) + u") AS S"_s + n);
            columns.append(u"COUNT("_s + column(field) + u") AS C"_s + n);
            break;
        case SummaryKind::Min:
            columns.append(u"MIN("_s + column(field) + u") AS L"_s + n);
            break;
        case SummaryKind::Max:
            columns.append(u"MAX("_s + column(field) + u") AS H"_s + n);
            break;
        default:
            break;
        }
    }
    SummaryStatement statement;
    statement.sql = u"SELECT "_s + columns.join(u", "_s) + u" FROM ("_s + inner + u") Q"_s;
    if (!groupBy.isEmpty())
        statement.sql += u" GROUP BY "_s + groupBy.join(u", "_s);
    // The inner statement keeps its parameters, so their current values go along with it.
    for (const QString& name : dataSet.ParamNames())
        statement.params.insert(name, dataSet.ParamValue(name));
    return statement;
}

SummaryResult ComputeClientSummaries(const TDataSet& dataSet, const SummaryRequest& request)
{
    if (!dataSet.Active())
        return {};
    const ResolvedRequest resolved = Resolve(dataSet, request);
    SummaryBuilder builder(resolved);
    std::vector<Partial> parts(size_t(resolved.items.size()));
    QVariantList keys;
    for (int row = 0; row < dataSet.RecordCount(); ++row) {
        keys.clear();
        for (const TField* field : resolved.groups)
            keys.append(dataSet.ValueAt(row, *field));
        for (qsizetype i = 0; i < resolved.items.size(); ++i) {
            Partial& part = parts[size_t(i)];
            part = Partial();
            if (const TField* field = resolved.items[i]) {
                const QVariant value = dataSet.ValueAt(row, *field);
                // A count needs no part, since Values takes it from the node's row count.
                if (resolved.kinds[i] == SummaryKind::Count)
                    continue;
                AddValue(part, resolved.kinds[i], field->DataType(), value);
            }
        }
        // Each dataset row enters as a group of one row.
        builder.Add(keys, 1, parts);
    }
    return builder.Finish(SummaryResult::Source::Client);
}

SummaryResult ComputeSummaries(TDataSet& dataSet, const SummaryRequest& request)
{
    if (!dataSet.Active())
        return {};
    const SummaryStatement statement = ServerSummaryStatement(dataSet, request);
    if (!statement.sql.isEmpty()) {
        try {
            // The temporary ResolvedRequest lives until the call returns, which is long enough for
            // the builder's reference; the result holds no pointer to it.
            return ComputeServerSummaries(dataSet, Resolve(dataSet, request), statement);
        } catch (const EDatabaseError& e) {
            // The failure is only logged. The partly filled builder is gone by then, so the row
            // calculation starts from nothing.
            SaveErrorLog(u"Liste özetleri veritabanında hesaplanamadı: "_s + e.Message());
        }
    }
    return ComputeClientSummaries(dataSet, request);
}

// Must build the path exactly as SummaryBuilder::Add does, including leaving out unknown fields as
// Resolve does, or rows no longer find their group.
QString GroupRowKey(const TDataSet& dataSet, int row, const QStringList& groupFields)
{
    QString path;
    bool first = true;
    for (const QString& name : groupFields) {
        const TField* field = dataSet.FindField(name);
        if (!field)
            continue;
        // A flag is used instead of testing for an empty path because a blank first value gives an
        // empty segment; the separator must still follow it.
        if (!first)
            path += kPathSeparator;
        first = false;
        path += KeySegment(dataSet.ValueAt(row, *field), field->DataType());
    }
    return path;
}

QString SummaryValueText(SummaryKind kind, TFieldType type, const QVariant& value)
{
    if (value.isNull())
        return {};
    // Has to come before the date branch: a count over a date field is a number. An average is
    // left out even for whole types, so 7 / 2 keeps its decimals.
    if (kind == SummaryKind::Count || ((kind == SummaryKind::Sum || kind == SummaryKind::Min ||
                                        kind == SummaryKind::Max) && IsWhole(type)))
        return FormatFloat(u"#,##0"_s, double(value.toLongLong()));
    if (type == ftDate || type == ftTime || type == ftDateTime) {
        const QDateTime dt = value.toDateTime();
        if (type == ftTime)
            return dt.toString(u"HH:mm:ss");
        // A date-time exactly at midnight is shown as a date alone.
        if (type == ftDate || dt.time() == QTime(0, 0))
            return dt.toString(u"dd.MM.yyyy");
        return dt.toString(u"dd.MM.yyyy HH:mm:ss");
    }
    return FormatFloat(u"#,##0.00"_s, value.toDouble());
}

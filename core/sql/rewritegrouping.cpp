// The grouping pass: where each clause of a query stands, SQL Server's one group of all rows
// for a query with HAVING and no GROUP BY, and grouped expressions compared as SQL Server
// compares them, so that a repeat written otherwise (`LOWER(t.C)` for `lower(c)`) is one.

#include "rewriter.h"

#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;

namespace SqlRewrite {

size_t QueryClauses::ClauseEnd(size_t at) const
{
    size_t next = end;
    for (const size_t clause : {from, where, group, having, order, tail}) {
        if (clause != kAbsent && clause > at && clause < next)
            next = clause;
    }
    return next;
}

std::vector<QueryClauses> QueriesOf(const Nodes& nodes)
{
    std::vector<QueryClauses> queries;
    for (size_t i = 0; i < nodes.size(); ++i) {
        if (nodes[i].kw != Kw::kSELECT)
            continue;
        QueryClauses q;
        q.select = i;
        size_t k = i + 1;
        if (At(nodes, k, Kw::kDISTINCT)) {
            q.distinct = true;
            ++k;
        } else if (At(nodes, k, Kw::kALL)) {
            ++k;
        }
        if (At(nodes, k, Kw::kTOP)) {
            k += 2;
            if (At(nodes, k, Kw::kPERCENT))
                ++k;
            if (At(nodes, k, Kw::kWITH) && At(nodes, k + 1, Kw::kTIES))
                k += 2;
        }
        q.list = std::min(k, nodes.size());
        const auto first = [](size_t& clause, size_t at) {
            if (clause == QueryClauses::kAbsent)
                clause = at;
        };
        for (k = q.list; k < nodes.size(); ++k) {
            const Kw kw = nodes[k].kw;
            if (kw == Kw::kUNION || kw == Kw::kEXCEPT || kw == Kw::kINTERSECT || kw == Kw::kSELECT)
                break;
            if (kw == Kw::kFROM)
                first(q.from, k);
            else if (kw == Kw::kWHERE)
                first(q.where, k);
            else if (kw == Kw::kGROUP && At(nodes, k + 1, Kw::kBY))
                first(q.group, k);
            else if (kw == Kw::kHAVING)
                first(q.having, k);
            else if (kw == Kw::kORDER && At(nodes, k + 1, Kw::kBY))
                first(q.order, k);
            else if (kw == Kw::kOFFSET || kw == Kw::kOPTION || kw == Kw::kFOR)
                first(q.tail, k);
        }
        q.end = k;
        queries.push_back(q);
        i = k - 1;
    }
    return queries;
}

std::vector<std::pair<size_t, size_t>> ListItems(const Nodes& nodes, size_t begin, size_t end)
{
    std::vector<std::pair<size_t, size_t>> items;
    size_t item = begin;
    for (size_t k = begin; k <= end; ++k) {
        if (k == end || nodes[k].kind == NodeKind::Comma) {
            if (k > item)
                items.emplace_back(item, k);
            item = k + 1;
        }
    }
    return items;
}

size_t ItemValueEnd(const Nodes& nodes, size_t begin, size_t end)
{
    if (end >= begin + 2 && nodes[end - 2].kw == Kw::kAS)
        return end - 2;
    if (end >= begin + 2 && IsNamePart(nodes[end - 1]) && !IsClauseWord(nodes, end - 1) &&
        nodes[end - 1].kw != Kw::kEND && nodes[end - 1].kw != Kw::kNULL &&
        nodes[end - 2].kind != NodeKind::Dot && nodes[end - 2].kind != NodeKind::Operator &&
        nodes[end - 2].kw != Kw::kCOLLATE)
        return end - 1;
    return end;
}

bool IsAggregateName(QStringView name)
{
    static constexpr QStringView kNames[] = {
        u"COUNT",    u"COUNT_BIG",   u"SUM",          u"AVG",        u"MIN",
        u"MAX",      u"STDEV",       u"STDEVP",       u"VAR",        u"VARP",
        u"GROUPING", u"GROUPING_ID", u"CHECKSUM_AGG", u"STRING_AGG", u"APPROX_COUNT_DISTINCT"};
    return std::any_of(std::begin(kNames), std::end(kNames),
                       [&](QStringView n) { return EqualsCi(name, n); });
}

bool IsAggregateCall(const Nodes& nodes, size_t i)
{
    const Node& n = nodes[i];
    return n.kind == NodeKind::Identifier && n.kw == Kw::None && IsGroupAt(nodes, i + 1) &&
           !At(nodes, i + 2, Kw::kOVER) && (i == 0 || nodes[i - 1].kind != NodeKind::Dot) &&
           IsAggregateName(n.Text());
}

bool IsSubquery(const Node& n)
{
    return n.kind == NodeKind::Group && !n.children.empty() && n.children.front().kw == Kw::kSELECT;
}

namespace {

constexpr size_t kAbsent = QueryClauses::kAbsent;

// Calls `visit(level, i)` for each aggregate call in [begin, end) and in the parentheses
// there, not in subqueries (their own queries), nor in the calls it finds.
void ForEachAggregate(const Nodes& nodes, size_t begin, size_t end,
                      const std::function<void(const Nodes&, size_t)>& visit)
{
    for (size_t i = begin; i < end; ++i) {
        if (IsAggregateCall(nodes, i)) {
            visit(nodes, i);
            ++i;
        } else if (nodes[i].kind == NodeKind::Group && !IsSubquery(nodes[i])) {
            ForEachAggregate(nodes[i].children, 0, nodes[i].children.size(), visit);
        }
    }
}

bool HasAggregate(const Nodes& nodes, size_t begin, size_t end)
{
    bool found = false;
    ForEachAggregate(nodes, begin, end, [&](const Nodes&, size_t) { found = true; });
    return found;
}

// The start of a name that may be a column's (or a call's); not a keyword or NULL.
bool StartsName(const Nodes& nodes, size_t i)
{
    const Node& n = nodes[i];
    if (!IsNamePart(n) || (i > 0 && nodes[i - 1].kind == NodeKind::Dot))
        return false;
    return n.kind != NodeKind::Identifier ||
           (!IsClauseWord(nodes, i) && n.kw != Kw::kNULL && n.kw != Kw::kCURRENT_TIMESTAMP);
}

bool IsStarItem(const Nodes& nodes, size_t begin, size_t end)
{
    return end > begin && IsOp(nodes[end - 1], u"*") &&
           (end == begin + 1 || nodes[end - 2].kind == NodeKind::Dot);
}

QString JoinKeys(const std::vector<GroupToken>& tokens)
{
    QString text;
    for (const GroupToken& t : tokens) {
        if (!text.isEmpty())
            text += u' ';
        text += t.key;
    }
    return text;
}

// A function whose first argument is a date part (DATEADD(day, ...)).
bool IsDateFunction(QStringView call)
{
    static constexpr QStringView kNames[] = {u"DATEADD",  u"DATEDIFF", u"DATEDIFF_BIG",
                                             u"DATEPART", u"DATENAME", u"DATETRUNC"};
    return std::any_of(std::begin(kNames), std::end(kNames),
                       [&](QStringView n) { return EqualsCi(call, n); });
}

} // namespace

// ---------------------------------------------------------------------------------------
// Names and keys

size_t RepeatAt(const std::vector<GroupToken>& tokens, size_t t, const std::vector<GroupKey>& keys)
{
    size_t longest = 0;
    for (const GroupKey& key : keys) {
        if (key.size() <= longest || t + key.size() > tokens.size())
            continue;
        bool same = true;
        for (size_t k = 0; same && k < key.size(); ++k)
            same = tokens[t + k].key == key[k];
        if (same)
            longest = key.size();
    }
    return longest;
}

std::vector<QuerySource> Rewriter::QueryScope(const Nodes& nodes, const QueryClauses& query) const
{
    std::vector<QuerySource> scope;
    if (query.from == kAbsent)
        return scope;
    const size_t end = query.ClauseEnd(query.from);
    bool source = true;
    for (size_t k = query.from + 1; k < end;) {
        if (source) {
            source = false;
            QuerySource named;
            const size_t next = SourceAt(nodes, k, named);
            if (next != k) {
                scope.push_back(named);
                k = next;
                continue;
            }
        }
        const Node& n = nodes[k];
        source = n.kind == NodeKind::Comma || n.kw == Kw::kJOIN || n.kw == Kw::kAPPLY;
        ++k;
    }
    return scope;
}

ColumnOwner Rewriter::OwnerOf(const std::vector<QuerySource>& scope, const QString& qualifier,
                              const QString& column, QString& alias) const
{
    if (!qualifier.isEmpty()) {
        for (const QuerySource& s : scope) {
            if (EqualsCi(s.alias, qualifier)) {
                alias = s.alias;
                return ColumnOwner::Query;
            }
        }
        return ColumnOwner::Outer;
    }
    const QuerySource* owner = nullptr;
    bool unknown = false;
    for (const QuerySource& s : scope) {
        const QList<SqlColumnType>& columns =
            s.table.isEmpty() ? QList<SqlColumnType>() : TableTypes(s.table);
        if (columns.isEmpty()) {
            unknown = true;
            continue;
        }
        for (const SqlColumnType& c : columns) {
            if (EqualsCi(c.name, column)) {
                if (owner)
                    return ColumnOwner::Unknown; // SQL Server calls it ambiguous
                owner = &s;
                break;
            }
        }
    }
    if (owner) {
        alias = owner->alias;
        return ColumnOwner::Query;
    }
    if (!unknown)
        return ColumnOwner::Outer;
    // Most likely the one table's, for comparing keys; the checks leave it alone.
    if (scope.size() == 1)
        alias = scope.front().alias;
    return ColumnOwner::Unknown;
}

std::vector<GroupToken> Rewriter::GroupTokens(const Nodes& nodes, size_t begin, size_t end,
                                              const std::vector<QuerySource>& scope, bool& unsure) const
{
    std::vector<GroupToken> tokens;
    tokens.reserve(end - begin);
    for (size_t i = begin; i < end;) {
        const Node& n = nodes[i];
        GroupToken t;
        t.begin = i;
        t.end = i + 1;
        if (n.kind == NodeKind::Group) {
            // A subquery's names are its own tables': they are compared as written.
            const bool subquery = IsSubquery(n);
            bool inner = false;
            std::vector<GroupToken> children = GroupTokens(
                n.children, 0, n.children.size(), subquery ? std::vector<QuerySource>() : scope, inner);
            // DATEPART(mm, x) is DATEPART(month, x).
            if (!tokens.empty() && tokens.back().kind == GroupToken::Kind::Call && !children.empty() &&
                IsDateFunction(tokens.back().key) && IsNamePart(n.children.front())) {
                if (const char16_t* part = CanonicalDatePart(RawName(n.children.front())))
                    children.front().key = QStringView(part).toString().toUpper();
            }
            t.kind = subquery ? GroupToken::Kind::Subquery : GroupToken::Kind::Group;
            t.key = u'(' + JoinKeys(children) + u')';
            unsure = unsure || (inner && !subquery);
        } else if (StartsName(nodes, i)) {
            QStringList parts{RawName(n).toUpper()};
            size_t j = i + 1;
            while (j + 1 < end && nodes[j].kind == NodeKind::Dot && IsNamePart(nodes[j + 1])) {
                parts.append(RawName(nodes[j + 1]).toUpper());
                j += 2;
            }
            t.end = j;
            if (j + 1 < end && nodes[j].kind == NodeKind::Dot && IsOp(nodes[j + 1], u"*")) {
                t.kind = GroupToken::Kind::Star;
                t.end = j + 2;
                t.key = parts.join(u'.') + u".*"_s;
            } else if (j < end && IsGroupAt(nodes, j)) {
                t.kind = GroupToken::Kind::Call;
                t.key = parts.join(u'.');
            } else {
                t.kind = GroupToken::Kind::Column;
                QString alias;
                t.owner = OwnerOf(scope, parts.size() > 1 ? parts[parts.size() - 2] : QString(), parts.last(),
                                  alias);
                unsure = unsure || t.owner == ColumnOwner::Unknown;
                t.key = alias.isEmpty() ? parts.join(u'.') : alias + u'.' + parts.last();
            }
        } else if (n.kind == NodeKind::NString) {
            t.key = n.Text().mid(1).toString();
        } else if (n.kind == NodeKind::Identifier) {
            t.key = n.Text().toString().toUpper();
        } else {
            t.key = n.Text().toString();
        }
        i = t.end;
        tokens.push_back(std::move(t));
    }
    return tokens;
}

GroupKey Rewriter::ExpressionKey(const Nodes& nodes, size_t begin, size_t end,
                                 const std::vector<QuerySource>& scope, bool& unsure) const
{
    if (end == begin + 1 && nodes[begin].kind == NodeKind::Group && !IsSubquery(nodes[begin]))
        return ExpressionKey(nodes[begin].children, 0, nodes[begin].children.size(), scope, unsure);
    GroupKey key;
    for (GroupToken& t : GroupTokens(nodes, begin, end, scope, unsure))
        key.push_back(std::move(t.key));
    return key;
}

// ---------------------------------------------------------------------------------------
// One group without GROUP BY

void Rewriter::GroupWholeResult(Nodes& nodes) const
{
    // SQL Server takes a query with HAVING and no GROUP BY as one group of all its rows.
    // SQLite does so only when the select list holds an aggregate, so an aggregate that
    // changes nothing is added to the first item: COALESCE(x, MIN(NULL)) is x.
    const std::vector<QueryClauses> queries = QueriesOf(nodes);
    for (auto q = queries.rbegin(); q != queries.rend(); ++q) {
        if (q->having == kAbsent || q->group != kAbsent)
            continue;
        const size_t listEnd = q->ClauseEnd(q->select);
        const auto items = ListItems(nodes, q->list, listEnd);
        if (items.empty() || HasAggregate(nodes, q->list, listEnd))
            continue;
        const size_t begin = items.front().first;
        const size_t end = ItemValueEnd(nodes, begin, items.front().second);
        if (IsStarItem(nodes, begin, end))
            continue;
        Nodes value(std::make_move_iterator(nodes.begin() + qsizetype(begin)),
                    std::make_move_iterator(nodes.begin() + qsizetype(end)));
        const bool space = value.front().space;
        value.front().space = false;
        value.push_back(MakeRaw(u", MIN(NULL)"_s, false));
        nodes.erase(nodes.begin() + qsizetype(begin + 1), nodes.begin() + qsizetype(end));
        nodes[begin] = MakeNode(NodeKind::Identifier, u"COALESCE"_s, space);
        nodes.insert(nodes.begin() + qsizetype(begin + 1), MakeGroup(std::move(value), false));
    }
}

} // namespace SqlRewrite

// The grouping pass. A query that groups or aggregates is held to SQL Server's rules before
// it is rewritten: SQLite answers most of the forms SQL Server refuses (a column neither
// grouped nor aggregated, GROUP BY 1) with rows of its own choice, and PostgreSQL refuses
// them in words the user cannot act on. Grouped expressions are compared as SQL Server
// compares them, so that a repeat written otherwise (`LOWER(t.C)` for `lower(c)`) is one; and
// a query with HAVING and no GROUP BY is one group of all its rows on both backends.

#include "rewriter.h"

#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;

namespace SqlRewrite {

// Clause positions are not kept sorted, so the end of a clause is the nearest recorded start after
// `at`, or `end` when nothing follows. For `SELECT a FROM t WHERE b`, with nodes 0 to 5,
// ClauseEnd(0) is 2, ClauseEnd(2) is 4 and ClauseEnd(4) is 6. Given the position of SELECT it
// therefore returns the end of the select list.
size_t QueryClauses::ClauseEnd(size_t at) const
{
    size_t next = end;
    for (const size_t clause : {from, where, group, having, order, tail}) {
        if (clause != kAbsent && clause > at && clause < next)
            next = clause;
    }
    return next;
}

// Finds the queries of one nesting level and records where their clauses start. A parenthesised
// subquery is a single Group node here and is not entered; the arms of a UNION, EXCEPT or
// INTERSECT each become an entry of their own. Positions index `nodes` and hold only until that
// list is changed.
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
            // Skips TOP together with its count, which is one node whether it is a number or a
            // parenthesised expression.
            k += 2;
            if (At(nodes, k, Kw::kPERCENT))
                ++k;
            if (At(nodes, k, Kw::kWITH) && At(nodes, k + 1, Kw::kTIES))
                k += 2;
        }
        // A statement that breaks off after TOP would leave k past the last node, so the start of
        // the list is held to the size.
        q.list = std::min(k, nodes.size());
        // The first clause word of a kind wins; a later one before the end of the query does not
        // move the recorded position.
        const auto first = [](size_t& clause, size_t at) {
            if (clause == QueryClauses::kAbsent)
                clause = at;
        };
        for (k = q.list; k < nodes.size(); ++k) {
            const Kw kw = nodes[k].kw;
            // A further SELECT also ends the query, so two queries without a set operator between
            // them are not merged into one.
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
        // The loop's own increment then lands on the node that stopped the scan, so a SELECT found
        // there opens the next query instead of being skipped.
        i = k - 1;
    }
    return queries;
}

// Splits [begin, end) at its commas into half-open ranges. Commas within parentheses belong to a
// Group's children and do not split. Empty items are dropped, so every returned range holds at
// least one node and callers may read its first and last.
std::vector<std::pair<size_t, size_t>> ListItems(const Nodes& nodes, size_t begin, size_t end)
{
    std::vector<std::pair<size_t, size_t>> items;
    size_t item = begin;
    // k runs up to `end` itself so that the last item, which no comma follows, is closed too; the
    // test of `k == end` comes first, so nodes[end] is not read.
    for (size_t k = begin; k <= end; ++k) {
        if (k == end || nodes[k].kind == NodeKind::Comma) {
            if (k > item)
                items.emplace_back(item, k);
            item = k + 1;
        }
    }
    return items;
}

// Returns where the value of a select item stops and its alias begins, or `end` if it has none.
// When an alias is found it is the node at end - 1, which SelectAliases relies on.
size_t ItemValueEnd(const Nodes& nodes, size_t begin, size_t end)
{
    if (end >= begin + 2 && nodes[end - 2].kw == Kw::kAS)
        return end - 2;
    // A name at the end without AS is an alias only if what precedes it can end a value. In `a + b
    // total` the value is `a + b`, while in `t.c`, `a + b` and `x COLLATE n` the last name is part
    // of the value, as is the END that closes a CASE. A single name is never its own alias, hence
    // the two-node minimum.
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

// True only when the argument list is the very next node, so callers may read nodes[i +
// 1].children without a further test. A call followed by OVER is a window function and a name
// after a dot belongs to a qualified function; neither counts as an aggregate.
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
            // Steps over the argument list, so an aggregate within an aggregate is not reported
            // here; CheckQuery searches the arguments itself to find one. A windowed call is no
            // aggregate call, so its arguments are entered: in `SUM(SUM(x)) OVER ()` the inner SUM
            // is visited.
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

// Whether [begin, end) holds a node the predicate picks, also in parentheses but not in
// subqueries; a subquery itself is offered to the predicate.
bool Holds(const Nodes& nodes, size_t begin, size_t end,
           const std::function<bool(const Nodes&, size_t)>& pick)
{
    for (size_t i = begin; i < end; ++i) {
        // The predicate gets the list of the current level with an index into that list, not into
        // the list the search began with.
        if (pick(nodes, i))
            return true;
        if (nodes[i].kind == NodeKind::Group && !IsSubquery(nodes[i]) &&
            Holds(nodes[i].children, 0, nodes[i].children.size(), pick))
            return true;
    }
    return false;
}

// The start of a name that may be a column's (or a call's); not a keyword or NULL.
bool StartsName(const Nodes& nodes, size_t i)
{
    const Node& n = nodes[i];
    // Only the first part of a dotted name starts it: in `t.c` that is `t`, and `c` is passed over
    // because a dot precedes it.
    if (!IsNamePart(n) || (i > 0 && nodes[i - 1].kind == NodeKind::Dot))
        return false;
    return n.kind != NodeKind::Identifier ||
           (!IsClauseWord(nodes, i) && n.kw != Kw::kNULL && n.kw != Kw::kCURRENT_TIMESTAMP);
}

bool IsStarItem(const Nodes& nodes, size_t begin, size_t end)
{
    // The node before a final `*` must be a dot unless the star stands alone, which accepts `*`
    // and `t.*`.
    return end > begin && IsOp(nodes[end - 1], u"*") &&
           (end == begin + 1 || nodes[end - 2].kind == NodeKind::Dot);
}

// GROUP BY ALL, ROLLUP, CUBE and GROUPING SETS: grouping the checks here do not cover.
bool ExtendedGrouping(const Nodes& nodes, size_t begin, size_t end)
{
    if (At(nodes, begin, Kw::kALL))
        return true;
    for (size_t k = begin; k < end; ++k) {
        const Node& n = nodes[k];
        // WITH is what introduces the older `WITH ROLLUP` and `WITH CUBE` after the list. A match
        // makes CheckQuery stop checking, it does not raise an error.
        if (n.kw == Kw::kWITH || (n.kind == NodeKind::Identifier &&
                                  (EqualsCi(n.Text(), u"ROLLUP") || EqualsCi(n.Text(), u"CUBE") ||
                                   EqualsCi(n.Text(), u"GROUPING"))))
            return true;
    }
    return false;
}

// Gives back the SQL text of [begin, end) for error messages. The nodes are copied because
// EmitNodes takes a whole list.
QString Written(const Nodes& nodes, size_t begin, size_t end)
{
    const Nodes part(nodes.begin() + qsizetype(begin), nodes.begin() + qsizetype(end));
    RewriteList<char16_t> text;
    EmitNodes(part, text);
    return QStringView(text.data(), qsizetype(text.size())).toString();
}

QString JoinKeys(const std::vector<GroupToken>& tokens)
{
    QString text;
    for (const GroupToken& t : tokens) {
        // The space keeps token boundaries visible in the joined key, so that two tokens `A` and
        // `B` do not give the same text as one token `AB`.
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

// The part of a call's arguments that holds values: not the type of a CAST, nor the style
// type of CONVERT or the date part of the date functions, which are no columns.
std::pair<size_t, size_t> ValueArguments(QStringView call, const Nodes& args)
{
    // The type follows AS, so the values are the nodes before it: `CAST(x AS int)` gives {0, 1}.
    // Only this level is searched; an AS in a nested call lies in that call's own Group.
    if (EqualsCi(call, u"CAST") || EqualsCi(call, u"TRY_CAST")) {
        for (size_t k = 0; k < args.size(); ++k) {
            if (args[k].kw == Kw::kAS)
                return {0, k};
        }
    }
    // Here the part that is no value comes first, so the range starts after the first comma: for
    // `DATEADD(day, 1, d)`, whose five nodes include two commas, it is {2, 5}.
    if (EqualsCi(call, u"CONVERT") || EqualsCi(call, u"TRY_CONVERT") || IsDateFunction(call)) {
        for (size_t k = 0; k < args.size(); ++k) {
            if (args[k].kind == NodeKind::Comma)
                return {k + 1, args.size()};
        }
    }
    return {0, args.size()};
}

} // namespace

// ---------------------------------------------------------------------------------------
// Names and keys

size_t RepeatAt(const std::vector<GroupToken>& tokens, size_t t, const std::vector<GroupKey>& keys)
{
    // Returns how many tokens from t on repeat a grouped expression, or 0 for none. The longest
    // key has to win: with both `a` and `a + b` grouped, taking only `a` at the start of `a + b`
    // would leave `b` to be reported as ungrouped. An empty key never matches, since its size is
    // not above the starting 0.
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

// Collects the sources named in FROM, which OwnerOf resolves columns against. A query without FROM
// has an empty scope, so its column names all count as an enclosing query's.
std::vector<QuerySource> Rewriter::QueryScope(const Nodes& nodes, const QueryClauses& query) const
{
    std::vector<QuerySource> scope;
    if (query.from == kAbsent)
        return scope;
    const size_t end = query.ClauseEnd(query.from);
    bool source = true;
    for (size_t k = query.from + 1; k < end;) {
        if (source) {
            // Cleared before the attempt, so that a node SourceAt does not take as a source is
            // stepped over once and the scan waits for the next comma, JOIN or APPLY. Names in ON
            // conditions are passed over this way.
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

// Tells whether a column belongs to this query, to an enclosing one, or cannot be decided. `alias`
// is written only when a source is settled on or, for a lone source with unknown columns, assumed;
// otherwise it stays as the caller passed it.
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
        // A qualifier that is no alias of this query can only refer to a query around it; the
        // column name itself is not looked up.
        return ColumnOwner::Outer;
    }
    const QuerySource* owner = nullptr;
    bool unknown = false;
    for (const QuerySource& s : scope) {
        const QList<SqlColumnType>& columns =
            s.table.isEmpty() ? QList<SqlColumnType>() : TableTypes(s.table);
        // Sources without a table name, and tables with no recorded columns, cannot rule the
        // column out, so a failed search ends as Unknown and not as Outer.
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
    // One known table having the column is enough, even beside a source with unknown columns: if
    // that one had it too, SQL Server would refuse the unqualified name as ambiguous.
    if (owner) {
        alias = owner->alias;
        return ColumnOwner::Query;
    }
    // All columns in scope are known and none has this name, so it comes from an enclosing query
    // or is a select item's alias. An empty scope also ends here.
    if (!unknown)
        return ColumnOwner::Outer;
    // Most likely the one table's, for comparing keys; the checks leave it alone.
    if (scope.size() == 1)
        alias = scope.front().alias;
    return ColumnOwner::Unknown;
}

// Turns nodes into tokens whose keys are equal when SQL Server would see the same thing: names are
// upper-cased and resolved to their source, and a dotted name becomes one token. The begin and end
// of a token index the given level. `unsure` is only ever set, never cleared, so one variable can
// collect over several calls.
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
            // With an empty scope the subquery's unqualified names resolve to Outer with no alias,
            // so their keys are the upper-cased text as written.
            std::vector<GroupToken> children = GroupTokens(
                n.children, 0, n.children.size(), subquery ? std::vector<QuerySource>() : scope, inner);
            // DATEPART(mm, x) is DATEPART(month, x).
            if (!tokens.empty() && tokens.back().kind == GroupToken::Kind::Call && !children.empty() &&
                IsDateFunction(tokens.back().key) && IsNamePart(n.children.front())) {
                // A part that CanonicalDatePart does not know keeps the key it already has. The
                // replacement is upper-cased because all other name keys are, and keys are
                // compared exactly.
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
            // A call's token covers only its name; the argument Group becomes the next token,
            // which VisitColumns and the date part step above count on.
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
                // The qualifier is the part just before the column, so `dbo.t.c` is looked up
                // under `T`.
                t.owner = OwnerOf(scope, parts.size() > 1 ? parts[parts.size() - 2] : QString(), parts.last(),
                                  alias);
                unsure = unsure || t.owner == ColumnOwner::Unknown;
                // A resolved column is always written as alias and name, which makes `c` and `t.C`
                // the same key when both belong to `t`. CheckGroupedColumns builds keys of this
                // same form for a star, so the two must change together.
                t.key = alias.isEmpty() ? parts.join(u'.') : alias + u'.' + parts.last();
            }
        } else if (n.kind == NodeKind::NString) {
            // Drops the leading N, so that N'x' and 'x' compare as equal.
            t.key = n.Text().mid(1).toString();
        } else if (n.kind == NodeKind::Identifier) {
            t.key = n.Text().toString().toUpper();
        } else {
            // Literals and operators keep their case, since 'a' and 'A' are different text.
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
    // Parentheses around the whole expression do not change it, so they are peeled off however
    // deep they go: `((a))` has the key of `a`. A subquery needs its parentheses and keeps them.
    if (end == begin + 1 && nodes[begin].kind == NodeKind::Group && !IsSubquery(nodes[begin]))
        return ExpressionKey(nodes[begin].children, 0, nodes[begin].children.size(), scope, unsure);
    GroupKey key;
    for (GroupToken& t : GroupTokens(nodes, begin, end, scope, unsure))
        key.push_back(std::move(t.key));
    return key;
}

// Calls `visit` for each column that is neither part of a grouped expression nor inside an
// aggregate or a subquery, and stops with true as soon as `visit` returns true. With no keys it
// offers every column outside aggregates and subqueries.
bool Rewriter::VisitColumns(const Nodes& nodes, size_t begin, size_t end,
                            const std::vector<QuerySource>& scope, const std::vector<GroupKey>& keys,
                            const std::function<bool(const Nodes&, const GroupToken&)>& visit) const
{
    bool unsure = false;
    const std::vector<GroupToken> tokens = GroupTokens(nodes, begin, end, scope, unsure);
    for (size_t t = 0; t < tokens.size(); ++t) {
        if (const size_t length = RepeatAt(tokens, t, keys)) {
            // One less than the length, because the loop adds the last step.
            t += length - 1;
            continue;
        }
        const GroupToken& token = tokens[t];
        switch (token.kind) {
        case GroupToken::Kind::Call: {
            if (t + 1 >= tokens.size())
                break;
            ++t; // the arguments
            // Columns inside an aggregate need no grouping, so its arguments are stepped over. A
            // caller that wants those columns passes the argument list itself, as CheckQuery does
            // for WHERE.
            if (IsAggregateCall(nodes, token.begin))
                break;
            const Nodes& args = nodes[tokens[t].begin].children;
            const auto [from, to] = ValueArguments(token.key, args);
            // The keys go down as well, so with `GROUP BY a` the `a` in `UPPER(a)` is still
            // recognised as grouped.
            if (VisitColumns(args, from, to, scope, keys, visit))
                return true;
            break;
        }
        case GroupToken::Kind::Group: {
            const Nodes& inner = nodes[token.begin].children;
            if (VisitColumns(inner, 0, inner.size(), scope, keys, visit))
                return true;
            break;
        }
        case GroupToken::Kind::Column:
            if (visit(nodes, token))
                return true;
            break;
        // Stars, subqueries, literals, operators and keywords hold no column for `visit`; callers
        // that care about stars test for them beforehand.
        default:
            break;
        }
    }
    return false;
}

// ---------------------------------------------------------------------------------------
// SQL Server's rules

void Rewriter::CheckGrouping(const Nodes& nodes) const
{
    if (nodes.empty())
        return;
    const Kw verb = nodes.front().kw;
    // An UPDATE or DELETE has no groups of its own, so an aggregate anywhere in it outside a
    // subquery is refused and no query is checked here.
    if (verb == Kw::kUPDATE || verb == Kw::kDELETE) {
        ForEachAggregate(nodes, 0, nodes.size(), [&](const Nodes& level, size_t i) {
            Fail(u"%1 içinde toplama işlevi (%2)"_s.arg(QString::fromLatin1(kKeywordNames[int(verb)]),
                                                        level[i].Text().toString().toUpper()));
        });
        return;
    }
    const std::vector<QueryClauses> queries = QueriesOf(nodes);
    // More than one query at this level means a set operation. An ORDER BY recorded for its last
    // arm then sorts the combined result, so `compound` switches off the ORDER BY checks.
    for (const QueryClauses& q : queries)
        CheckQuery(nodes, q, queries.size() > 1);
}

void Rewriter::CheckQuery(const Nodes& nodes, const QueryClauses& q, bool compound) const
{
    // An aggregate of an aggregate or of a subquery, anywhere in the query.
    ForEachAggregate(nodes, q.list, q.end, [&](const Nodes& level, size_t i) {
        const QString name = level[i].Text().toString().toUpper();
        const Nodes& args = level[i + 1].children;
        // ForEachAggregate does not enter the calls it finds, so the arguments are searched again
        // here to catch `SUM(MAX(x))`.
        ForEachAggregate(args, 0, args.size(), [&](const Nodes& inner, size_t j) {
            Fail(u"toplama işlevi içinde toplama işlevi (%1(%2(...)))"_s.arg(
                name, inner[j].Text().toString().toUpper()));
        });
        if (Holds(args, 0, args.size(), [](const Nodes& a, size_t k) { return IsSubquery(a[k]); }))
            Fail(u"toplama işlevi içinde alt sorgu (%1)"_s.arg(name));
    });

    const std::vector<QuerySource> scope = QueryScope(nodes, q);
    // Aggregates of the query's own rows while the rows are still being chosen. One of an
    // enclosing query's columns (HAVING EXISTS (... WHERE x = MAX(o.y))) is allowed.
    for (const size_t clause : {q.from, q.where}) {
        if (clause == kAbsent)
            continue;
        ForEachAggregate(nodes, clause + 1, q.ClauseEnd(clause), [&](const Nodes& level, size_t i) {
            const Nodes& args = level[i + 1].children;
            // COUNT(*) has no column that could tell whose rows it counts, so it is taken as this
            // query's own.
            bool own = args.size() == 1 && IsOp(args[0], u"*");
            // No keys are passed, as nothing is grouped yet at this stage. A column of unknown
            // owner does not count as own, so a doubtful case is let through.
            own = own || VisitColumns(args, 0, args.size(), scope, {}, [](const Nodes&, const GroupToken& t) {
                      return t.owner == ColumnOwner::Query;
                  });
            if (own)
                Fail(u"%1 içinde toplama işlevi (%2)"_s.arg(clause == q.where ? u"WHERE"_s : u"JOIN ... ON"_s,
                                                            level[i].Text().toString().toUpper()));
        });
    }

    std::vector<GroupKey> keys;
    bool unsure = false;
    if (q.group != kAbsent) {
        const size_t begin = q.group + 2;
        const size_t end = q.ClauseEnd(q.group);
        // Leaves the DISTINCT and ORDER BY check out as well, not just the column checks.
        if (ExtendedGrouping(nodes, begin, end))
            return;
        for (const auto& [b, e] : ListItems(nodes, begin, end)) {
            ForEachAggregate(nodes, b, e, [&](const Nodes& level, size_t i) {
                Fail(u"GROUP BY içinde toplama işlevi (%1)"_s.arg(level[i].Text().toString().toUpper()));
            });
            if (Holds(nodes, b, e, [](const Nodes& a, size_t k) { return IsSubquery(a[k]); }))
                Fail(u"GROUP BY içinde alt sorgu"_s);
            // GROUP BY 1 groups by the constant in SQL Server, which refuses it; the
            // engines take it as the first column.
            if (!Holds(nodes, b, e, [](const Nodes& a, size_t k) { return StartsName(a, k); }))
                Fail(u"GROUP BY içinde sütunsuz ifade (%1)"_s.arg(Written(nodes, b, e)));
            // One key per item. A single grouped name of unknown owner sets `unsure` for the whole
            // query, because a key that may be wrong could make a properly grouped column look
            // ungrouped.
            keys.push_back(ExpressionKey(nodes, b, e, scope, unsure));
        }
    }
    // Without GROUP BY the keys are empty here, and the check still runs for queries made into one
    // group by an aggregate or HAVING.
    if (!unsure)
        CheckGroupedColumns(nodes, q, compound, scope, keys);
    if (q.distinct && !compound && q.order != kAbsent)
        CheckDistinctOrder(nodes, q, scope);
}

namespace {

QStringList SelectAliases(const Nodes& nodes, const QueryClauses& q)
{
    QStringList aliases;
    for (const auto& [b, e] : ListItems(nodes, q.list, q.ClauseEnd(q.select))) {
        if (ItemValueEnd(nodes, b, e) == e)
            continue;
        const Node& alias = nodes[e - 1];
        const QStringView text = alias.Text();
        // Cuts out the text between the outer quotes; searching for the first quote also drops a
        // leading N, so N'Total' gives Total.
        aliases.append(alias.kind == NodeKind::String || alias.kind == NodeKind::NString
                           ? text.mid(text.indexOf(u'\'') + 1).chopped(1).toString()
                           : RawName(alias));
    }
    return aliases;
}

// ORDER BY 2 or ORDER BY a select item's alias: a column of the result.
bool NamesResultColumn(const Nodes& nodes, size_t begin, size_t end, const QStringList& aliases)
{
    // Only a single node can name a result column: `t.total` is a column of t, and `1 + 1` is an
    // expression and not a position.
    return end == begin + 1 &&
           (nodes[begin].kind == NodeKind::Number ||
            (StartsName(nodes, begin) && aliases.contains(RawName(nodes[begin]), Qt::CaseInsensitive)));
}

size_t OrderValueEnd(const Nodes& nodes, size_t begin, size_t end)
{
    return end > begin && (nodes[end - 1].kw == Kw::kASC || nodes[end - 1].kw == Kw::kDESC) ? end - 1 : end;
}

} // namespace

// Refuses columns that have no single value per group, in the select list, HAVING and ORDER BY.
// `keys` must come from this query's GROUP BY and the same `scope`, otherwise equal columns could
// have different keys.
void Rewriter::CheckGroupedColumns(const Nodes& nodes, const QueryClauses& q, bool compound,
                                   const std::vector<QuerySource>& scope,
                                   const std::vector<GroupKey>& keys) const
{
    const size_t listEnd = q.ClauseEnd(q.select);
    const bool ordered = !compound && q.order != kAbsent;
    const size_t orderBegin = ordered ? q.order + 2 : 0;
    const size_t orderEnd = ordered ? q.ClauseEnd(q.order) : 0;
    // A query with none of these is not grouped, and its columns are free. An aggregate in ORDER
    // BY alone is enough to make it one group: in `SELECT a FROM t ORDER BY COUNT(*)` the column
    // `a` is then refused.
    if (q.group == kAbsent && q.having == kAbsent && !HasAggregate(nodes, q.list, listEnd) &&
        !(ordered && HasAggregate(nodes, orderBegin, orderEnd)))
        return;
    // A window function's arguments follow rules of their own.
    if (Holds(nodes, q.list, q.end, [](const Nodes& a, size_t k) { return a[k].kw == Kw::kOVER; }))
        return;

    // SQLite and PostgreSQL read a select item's alias in GROUP BY; SQL Server takes only
    // columns there.
    const QStringList aliases = SelectAliases(nodes, q);
    if (q.group != kAbsent) {
        // The name is refused only if no source has such a column. For `SELECT YEAR(d) AS y ...
        // GROUP BY y` that means y is just the alias; if a table also has a column y, that column
        // is what is grouped.
        for (const auto& [b, e] : ListItems(nodes, q.group + 2, q.ClauseEnd(q.group))) {
            QString alias;
            if (e == b + 1 && StartsName(nodes, b) &&
                aliases.contains(RawName(nodes[b]), Qt::CaseInsensitive) &&
                OwnerOf(scope, {}, RawName(nodes[b]), alias) == ColumnOwner::Outer)
                Fail(u"GROUP BY içinde takma ad (%1)"_s.arg(RawName(nodes[b])));
        }
    }
    // Reports the first ungrouped column of a range. Columns of an enclosing query are fixed while
    // this query runs and those of unknown owner cannot be judged, so only the query's own columns
    // count.
    const auto ungrouped = [&](size_t b, size_t e) {
        QString column;
        VisitColumns(nodes, b, e, scope, keys, [&](const Nodes& level, const GroupToken& t) {
            if (t.owner == ColumnOwner::Query)
                column = Written(level, t.begin, t.end);
            return !column.isEmpty();
        });
        if (!column.isEmpty())
            Fail(u"GROUP BY'da da toplama işlevinde de olmayan sütun (%1)"_s.arg(column));
    };
    for (const auto& [b, e] : ListItems(nodes, q.list, listEnd)) {
        const size_t value = ItemValueEnd(nodes, b, e);
        if (!IsStarItem(nodes, b, value)) {
            ungrouped(b, value);
            continue;
        }
        // Every column of the tables the star stands for must be grouped by itself.
        const QString qualifier = value == b + 1 ? QString() : RawName(nodes[value - 3]);
        // In `t.*` the qualifier stands three nodes before the end of the value, followed by the
        // dot and the star. A bare `*` has none and covers all sources.
        for (const QuerySource& s : scope) {
            if (!qualifier.isEmpty() && !EqualsCi(qualifier, s.alias))
                continue;
            const QList<SqlColumnType>& columns =
                s.table.isEmpty() ? QList<SqlColumnType>() : TableTypes(s.table);
            // With GROUP BY, a source whose columns are unknown cannot be compared and is passed
            // over. Without it nothing is grouped, so a star is wrong whatever columns it stands
            // for and is refused below.
            if (columns.isEmpty() && q.group != kAbsent)
                continue;
            if (columns.isEmpty())
                Fail(u"GROUP BY'da da toplama işlevinde de olmayan sütun (%1)"_s.arg(
                    Written(nodes, b, value)));
            for (const SqlColumnType& c : columns) {
                // A star yields plain columns, so each needs a one-token key of its own; having
                // `UPPER(c)` grouped does not cover `c`.
                const GroupKey key{s.alias + u'.' + c.name.toUpper()};
                if (std::find(keys.begin(), keys.end(), key) == keys.end())
                    Fail(u"GROUP BY'da da toplama işlevinde de olmayan sütun (%1)"_s.arg(key.front()));
            }
        }
    }
    if (q.having != kAbsent) {
        const size_t b = q.having + 1;
        const size_t e = q.ClauseEnd(q.having);
        ungrouped(b, e);
        // SQLite reads a select item's alias there; SQL Server takes only columns.
        VisitColumns(nodes, b, e, scope, keys, [&](const Nodes& level, const GroupToken& t) {
            // A qualified name spans several nodes and cannot be an alias, so only one-node names
            // that no source has are tested.
            if (t.owner == ColumnOwner::Outer && t.end == t.begin + 1 &&
                aliases.contains(RawName(level[t.begin]), Qt::CaseInsensitive))
                Fail(u"HAVING içinde takma ad (%1)"_s.arg(RawName(level[t.begin])));
            // Returning false keeps the walk going, so every column in HAVING is looked at and not
            // just the first.
            return false;
        });
    }
    if (ordered) {
        for (const auto& [b, e] : ListItems(nodes, orderBegin, orderEnd)) {
            const size_t value = OrderValueEnd(nodes, b, e);
            // A position or alias refers to a select item, whose columns the loop over the list
            // has already checked.
            if (!NamesResultColumn(nodes, b, value, aliases))
                ungrouped(b, value);
        }
    }
}

void Rewriter::CheckDistinctOrder(const Nodes& nodes, const QueryClauses& q,
                                  const std::vector<QuerySource>& scope) const
{
    // SQL Server sorts a DISTINCT result only by what it selects; SQLite would sort by a
    // value of one of the rows each result row stands for.
    std::vector<GroupKey> selected;
    bool unsure = false;
    for (const auto& [b, e] : ListItems(nodes, q.list, q.ClauseEnd(q.select))) {
        const size_t value = ItemValueEnd(nodes, b, e);
        // A star may select any column, so there is no complete list to compare the ORDER BY items
        // with.
        if (IsStarItem(nodes, b, value))
            return;
        selected.push_back(ExpressionKey(nodes, b, value, scope, unsure));
    }
    if (unsure)
        return;
    const QStringList aliases = SelectAliases(nodes, q);
    for (const auto& [b, e] : ListItems(nodes, q.order + 2, q.ClauseEnd(q.order))) {
        const size_t value = OrderValueEnd(nodes, b, e);
        if (NamesResultColumn(nodes, b, value, aliases))
            continue;
        bool orderUnsure = false;
        const GroupKey key = ExpressionKey(nodes, b, value, scope, orderUnsure);
        // The whole expression has to match a selected one: after `SELECT DISTINCT a`, sorting by
        // `a` is accepted but `a + 1` is not found. An item with an undecided column is let
        // through.
        if (orderUnsure || std::find(selected.begin(), selected.end(), key) != selected.end())
            continue;
        // An expression without a column of this query has the same value for every row and cannot
        // favour one of them, so it is not refused.
        const bool own = VisitColumns(nodes, b, value, scope, {}, [](const Nodes&, const GroupToken& t) {
            return t.owner == ColumnOwner::Query;
        });
        if (own)
            Fail(u"SELECT DISTINCT listesinde olmayan ORDER BY ifadesi (%1)"_s.arg(Written(nodes, b, value)));
    }
}

// ---------------------------------------------------------------------------------------
// One group without GROUP BY

void Rewriter::GroupWholeResult(Nodes& nodes) const
{
    // SQL Server takes a query with HAVING and no GROUP BY as one group of all its rows.
    // SQLite does so only when the select list holds an aggregate, so an aggregate that
    // changes nothing is added to the first item: COALESCE(x, MIN(NULL)) is x.
    const std::vector<QueryClauses> queries = QueriesOf(nodes);
    // Goes from the last query to the first, because each rewrite changes the number of nodes
    // after its place; the positions recorded for earlier queries stay valid.
    for (auto q = queries.rbegin(); q != queries.rend(); ++q) {
        if (q->having == kAbsent || q->group != kAbsent)
            continue;
        const size_t listEnd = q->ClauseEnd(q->select);
        const auto items = ListItems(nodes, q->list, listEnd);
        // An aggregate already in the list makes SQLite form the single group, so nothing needs
        // adding.
        if (items.empty() || HasAggregate(nodes, q->list, listEnd))
            continue;
        const size_t begin = items.front().first;
        const size_t end = ItemValueEnd(nodes, begin, items.front().second);
        // A star is not one value and cannot be an argument of COALESCE.
        if (IsStarItem(nodes, begin, end))
            continue;
        // The value's nodes are moved out, which leaves empty shells in `nodes` until they are
        // overwritten or erased below. The alias lies beyond `end` and stays where it is.
        Nodes value(std::make_move_iterator(nodes.begin() + qsizetype(begin)),
                    std::make_move_iterator(nodes.begin() + qsizetype(end)));
        // The space before the value now belongs before COALESCE, otherwise the word would run
        // into SELECT and a gap would open after the parenthesis.
        const bool space = value.front().space;
        value.front().space = false;
        value.push_back(MakeRaw(u", MIN(NULL)"_s, false));
        // Keeps one slot for the function name and removes the rest; the argument group is then
        // inserted behind it. For `a + b AS s` three nodes become two, COALESCE and its group,
        // with `AS s` still following.
        nodes.erase(nodes.begin() + qsizetype(begin + 1), nodes.begin() + qsizetype(end));
        nodes[begin] = MakeNode(NodeKind::Identifier, u"COALESCE"_s, space);
        nodes.insert(nodes.begin() + qsizetype(begin + 1), MakeGroup(std::move(value), false));
    }
}

} // namespace SqlRewrite

// The written-text pass: a date written into a text column becomes its text and text into a
// date column a date, text written into a column loses its trailing blanks where the
// backend's collation would count them, LIKE on non-Unicode text ignores them, and a
// fallback takes its column's length.

#include "rewriter.h"

#include <functional>

using namespace Qt::StringLiterals;

namespace SqlRewrite {

namespace {

// Drops the trailing blanks inside a '...' literal; false when it has none.
bool TrimLiteralBlanks(Node& literal)
{
    const QStringView t = literal.Text();
    qsizetype last = t.size() - 1;
    while (last > 1 && t[last - 1] == u' ')
        --last;
    if (last == t.size() - 1)
        return false;
    literal.SetText(t.left(last).toString() + u'\'');
    return true;
}

// Whether nodes [begin, end) are text of a non-Unicode type: a plain '...' literal, or a
// CAST or CONVERT to VARCHAR, CHAR or TEXT. Every column of the system is Unicode.
bool NonUnicodeText(const Nodes& nodes, size_t begin, size_t end)
{
    if (end == begin + 1)
        return nodes[begin].kind == NodeKind::String;
    if (end != begin + 2 || !IsGroupAt(nodes, begin + 1))
        return false;
    const Nodes& args = nodes[begin + 1].children;
    QStringView type;
    if (nodes[begin].kw == Kw::kCAST) {
        for (size_t k = 0; k + 1 < args.size(); ++k) {
            if (args[k].kw == Kw::kAS)
                type = args[k + 1].Text();
        }
    } else if (nodes[begin].kw == Kw::kCONVERT && !args.empty()) {
        type = args.front().Text();
    }
    return EqualsCi(type, u"VARCHAR") || EqualsCi(type, u"CHAR") || EqualsCi(type, u"TEXT");
}

} // namespace

QList<SqlColumnType> Rewriter::TargetColumns(const Nodes& nodes, size_t name, size_t& end) const
{
    end = name;
    if (!mTypes || name >= nodes.size() || !IsNamePart(nodes[name]))
        return {};
    const ObjectName target = ParseObjectName(nodes, name);
    end = target.end;
    const QStringList& parts = target.parts;
    const bool own = parts.size() == 1 ||
                     (parts.size() == 2 && (EqualsCi(parts[0], u"dbo") || IsCurrentDatabase(parts[0]))) ||
                     (parts.size() == 3 && IsCurrentDatabase(parts[0]));
    if (!own || parts.last().isEmpty())
        return {};
    return TableTypes(parts.last().toUpper());
}

std::optional<TypeSpec> Rewriter::ConvertedTo(const Nodes& nodes, size_t begin, size_t end) const
{
    // The type of a CAST or CONVERT standing alone at [begin, end), before it is rewritten.
    if (end != begin + 2 || !IsGroupAt(nodes, begin + 1))
        return std::nullopt;
    const Nodes& args = nodes[begin + 1].children;
    size_t typeEnd = 0;
    if (nodes[begin].kw == Kw::kCONVERT)
        return ParseType(args, 0, typeEnd);
    if (nodes[begin].kw != Kw::kCAST)
        return std::nullopt;
    for (size_t k = args.size(); k-- > 0;) {
        if (args[k].kw == Kw::kAS)
            return ParseType(args, k + 1, typeEnd);
    }
    return std::nullopt;
}

bool Rewriter::WritesDate(const Nodes& nodes, size_t begin, size_t end) const
{
    // Read before the expressions are rewritten: a date column, GETDATE(), DATEADD(...), or a
    // CAST or CONVERT to a date type.
    const Node& first = nodes[begin];
    if (end == begin + 2 && IsGroupAt(nodes, begin + 1) && first.kind == NodeKind::Identifier) {
        const std::optional<TypeSpec> type = ConvertedTo(nodes, begin, end);
        return first.kw == Kw::kGETDATE || first.kw == Kw::kDATEADD || (type && IsDayType(*type));
    }
    return first.kw == Kw::kCURRENT_TIMESTAMP || Describe(nodes, begin, end).type == SqlValueType::Date;
}

bool Rewriter::WritesText(const Nodes& nodes, size_t begin, size_t end) const
{
    // Read before the expressions are rewritten: a text column, a string function, or a CAST
    // or CONVERT to a text type. A literal is read as a date when the statement is rewritten.
    const Node& first = nodes[begin];
    if (end == begin + 1 && IsTextLiteral(first))
        return false;
    if (end == begin + 2 && IsGroupAt(nodes, begin + 1) && first.kind == NodeKind::Identifier) {
        const std::optional<TypeSpec> type = ConvertedTo(nodes, begin, end);
        return IsTextFunction(first.kw) || (type && MapType(*type, TypeUse::Cast).cls == TypeClass::Char);
    }
    return Describe(nodes, begin, end).type == SqlValueType::Text;
}

size_t Rewriter::ConvertWritten(Nodes& nodes, size_t begin, size_t end, const QString& type) const
{
    // CONVERT(type, value) in place of the value, rewritten with the rest; returns its end.
    Nodes args(std::make_move_iterator(nodes.begin() + qsizetype(begin)),
               std::make_move_iterator(nodes.begin() + qsizetype(end)));
    const bool space = args.front().space;
    args.front().space = true;
    args.insert(args.begin(), MakeNode(NodeKind::Comma, u","_s, false));
    const qsizetype open = type.indexOf(u'(');
    if (open > 0)
        args.insert(args.begin(), MakeGroup({MakeNode(NodeKind::Identifier, type.mid(open + 1).chopped(1), false)},
                                            false));
    args.insert(args.begin(), MakeNode(NodeKind::Identifier, open > 0 ? type.left(open) : type, false));
    nodes.erase(nodes.begin() + qsizetype(begin + 1), nodes.begin() + qsizetype(end));
    nodes[begin] = MakeKw(Kw::kCONVERT, space);
    nodes.insert(nodes.begin() + qsizetype(begin + 1), MakeGroup(std::move(args), false));
    return begin + 2;
}

size_t Rewriter::StoredDateFromText(Nodes& nodes, size_t begin, size_t end, bool dateOnly) const
{
    // Text written into a date column is read as a date, as SQL Server converts it.
    if (begin >= end || !WritesText(nodes, begin, end))
        return end;
    return ConvertWritten(nodes, begin, end, dateOnly ? u"DATE"_s : u"DATETIME"_s);
}

size_t Rewriter::StoredTextValue(Nodes& nodes, size_t begin, size_t end) const
{
    if (begin >= end)
        return end;
    // SQL Server's text of a date.
    if (WritesDate(nodes, begin, end))
        end = ConvertWritten(nodes, begin, end, u"NVARCHAR(MAX)"_s);
    if (!mTarget.trimsStoredText)
        return end;
    Node& first = nodes[begin];
    if (end == begin + 1) {
        switch (first.kind) {
        case NodeKind::NString:
            first.view = first.view.mid(1);
            first.kind = NodeKind::String;
            [[fallthrough]];
        case NodeKind::String:
            TrimLiteralBlanks(first);
            return end;
        case NodeKind::Parameter:
            // The connection trims the bound text, as it does a compared one.
            first.compared = true;
            return end;
        case NodeKind::Number:
            return end;
        default:
            if (first.kw == Kw::kNULL || first.kw == Kw::kDEFAULT)
                return end;
            break;
        }
    }
    // A column's value was stored without trailing blanks already.
    bool column = (end - begin) % 2 == 1;
    for (size_t k = begin; column && k < end; ++k)
        column = (k - begin) % 2 == 0 ? IsNamePart(nodes[k]) : nodes[k].kind == NodeKind::Dot;
    if (column)
        return end;
    Nodes inner(std::make_move_iterator(nodes.begin() + qsizetype(begin)),
                std::make_move_iterator(nodes.begin() + qsizetype(end)));
    const bool space = inner.front().space;
    inner.front().space = false;
    nodes.erase(nodes.begin() + qsizetype(begin + 1), nodes.begin() + qsizetype(end));
    nodes[begin] = MakeNode(NodeKind::Identifier, u"RTRIM"_s, space, Kw::kRTRIM);
    nodes.insert(nodes.begin() + qsizetype(begin + 1), MakeGroup(std::move(inner), false));
    return begin + 2;
}

void Rewriter::StoredTextValues(Nodes& nodes)
{
    // A date written into a text column becomes SQL Server's text of it, and text written
    // into a date column is read as a date. PostgreSQL's collation counts trailing blanks in
    // comparisons, grouping and unique keys, where SQL Server ignores them; so there text goes
    // into its columns without them, and the columns' indexes serve SQL Server's answers.
    const auto typeOf = [](const QList<SqlColumnType>& columns, const QString& name) {
        for (const SqlColumnType& c : columns) {
            if (EqualsCi(c.name, name))
                return c;
        }
        return SqlColumnType();
    };
    // Text into a date column is read as a date, a date into a text column becomes text.
    const auto store = [&](Nodes& list, size_t begin, size_t end, const SqlColumnType& column) {
        if (column.type == SqlValueType::Text)
            return StoredTextValue(list, begin, end);
        if (column.type == SqlValueType::Date)
            return StoredDateFromText(list, begin, end, column.dateOnly);
        return end;
    };
    size_t k = 0;
    if (nodes[0].kw == Kw::kUPDATE) {
        const QList<SqlColumnType> columns = TargetColumns(nodes, 1, k);
        if (columns.isEmpty())
            return;
        while (k < nodes.size() && nodes[k].kw != Kw::kSET)
            ++k;
        // SET [qualifier.]column = value, ...
        for (size_t item = k + 1; item < nodes.size();) {
            size_t eq = item;
            while (eq < nodes.size() && nodes[eq].kind != NodeKind::Comma && !IsOp(nodes[eq], u"="))
                ++eq;
            if (eq >= nodes.size() || !IsOp(nodes[eq], u"="))
                return;
            size_t end = eq + 1;
            while (end < nodes.size() && nodes[end].kind != NodeKind::Comma && nodes[end].kw != Kw::kWHERE &&
                   nodes[end].kw != Kw::kOPTION)
                ++end;
            if (eq > item && IsNamePart(nodes[eq - 1]))
                end = store(nodes, eq + 1, end, typeOf(columns, RawName(nodes[eq - 1])));
            if (end >= nodes.size() || nodes[end].kind != NodeKind::Comma)
                return;
            item = end + 1;
        }
        return;
    }
    const QList<SqlColumnType> columns = TargetColumns(nodes, At(nodes, 1, Kw::kINTO) ? 2 : 1, k);
    if (columns.isEmpty())
        return;
    QList<SqlColumnType> written;
    if (IsGroupAt(nodes, k)) {
        for (const Node& c : nodes[k].children) {
            if (IsNamePart(c))
                written.append(typeOf(columns, RawName(c)));
        }
        ++k;
    } else {
        written = columns;
    }
    const auto items = [&](Nodes& list, size_t start, bool aliases, const auto& stops) {
        size_t column = 0;
        for (size_t j = start; j <= list.size(); ++j) {
            if (j < list.size() && list[j].kind != NodeKind::Comma && !stops(list, j))
                continue;
            size_t end = j;
            // An alias names the item; the value stands before it.
            if (end >= start + 2 && list[end - 2].kw == Kw::kAS)
                end -= 2;
            else if (aliases && end >= start + 2 && IsNamePart(list[end - 1]) && list[end - 1].kw != Kw::kEND &&
                     list[end - 2].kind != NodeKind::Dot && list[end - 2].kind != NodeKind::Operator)
                end -= 1;
            const bool star = end > start && IsOp(list[end - 1], u"*") &&
                              (end == start + 1 || list[end - 2].kind == NodeKind::Dot);
            if (column < size_t(written.size()) && !star)
                j = store(list, start, end, written[column]) + (j - end);
            if (j >= list.size() || list[j].kind != NodeKind::Comma)
                return j;
            ++column;
            start = j + 1;
        }
        return list.size();
    };
    if (At(nodes, k, Kw::kVALUES)) {
        for (++k; k < nodes.size(); ++k) {
            if (IsGroupAt(nodes, k))
                items(nodes[k].children, 0, false, [](const Nodes&, size_t) { return false; });
        }
        return;
    }
    // INSERT ... SELECT, each SELECT of a UNION in turn.
    const auto selectEnd = [](const Nodes& list, size_t j) {
        const Kw kw = list[j].kw;
        return kw == Kw::kFROM || kw == Kw::kWHERE || kw == Kw::kGROUP || kw == Kw::kHAVING || kw == Kw::kORDER ||
               kw == Kw::kUNION || kw == Kw::kEXCEPT || kw == Kw::kINTERSECT || kw == Kw::kOPTION;
    };
    for (; k < nodes.size(); ++k) {
        if (nodes[k].kw != Kw::kSELECT)
            continue;
        size_t j = k + 1;
        if (At(nodes, j, Kw::kDISTINCT) || At(nodes, j, Kw::kALL))
            ++j;
        if (At(nodes, j, Kw::kTOP)) {
            j += 2;
            if (At(nodes, j, Kw::kPERCENT))
                ++j;
        }
        k = items(nodes, j, true, selectEnd);
    }
}

void Rewriter::ApplyNonUnicodeLike(Nodes& nodes) const
{
    // SQL Server's LIKE on non-Unicode text ignores the trailing blanks of the text
    // matched; on Unicode text (any column, N'...', a parameter) they count. The text then
    // matches when it does with or without its trailing blanks.
    for (size_t i = 0; i < nodes.size(); ++i) {
        if (nodes[i].kw != Kw::kLIKE || nodes[i].padded)
            continue;
        nodes[i].padded = true;
        const size_t leftEnd = i > 0 && nodes[i - 1].kw == Kw::kNOT ? i - 1 : i;
        const size_t leftStart = PrimaryStart(nodes, leftEnd);
        const size_t rightEnd = PrimaryEnd(nodes, i + 1);
        size_t escapeEnd = rightEnd;
        if (At(nodes, rightEnd, Kw::kESCAPE)) {
            escapeEnd = PrimaryEnd(nodes, rightEnd + 1);
            if (escapeEnd != rightEnd + 2 || nodes[rightEnd + 1].kind != NodeKind::String)
                continue;
        }
        if (leftStart >= leftEnd || rightEnd <= i + 1 || !NonUnicodeText(nodes, leftStart, leftEnd) ||
            !NonUnicodeText(nodes, i + 1, rightEnd) || (leftStart > 0 && IsArithmetic(nodes[leftStart - 1])) ||
            (escapeEnd < nodes.size() && IsArithmetic(nodes[escapeEnd])))
            continue;
        Nodes text(nodes.begin() + qsizetype(leftStart), nodes.begin() + qsizetype(leftEnd));
        Nodes trimmed = text;
        if (trimmed.size() == 1) {
            if (!TrimLiteralBlanks(trimmed.front()))
                continue;
        } else {
            const bool space = trimmed.front().space;
            trimmed.front().space = false;
            Nodes call;
            call.push_back(MakeNode(NodeKind::Identifier, u"RTRIM"_s, space, Kw::kRTRIM));
            call.push_back(MakeGroup(std::move(trimmed), false));
            trimmed = std::move(call);
        }
        const Nodes rest(nodes.begin() + qsizetype(i), nodes.begin() + qsizetype(escapeEnd));
        Nodes either = std::move(text);
        either.front().space = false;
        either.insert(either.end(), rest.begin(), rest.end());
        either.push_back(MakeKw(Kw::kOR, true));
        trimmed.front().space = true;
        either.insert(either.end(), trimmed.begin(), trimmed.end());
        either.insert(either.end(), rest.begin(), rest.end());
        const bool negated = leftEnd != i;
        const bool space = nodes[leftStart].space;
        nodes.erase(nodes.begin() + qsizetype(leftStart), nodes.begin() + qsizetype(escapeEnd));
        Nodes replacement;
        if (negated)
            replacement.push_back(MakeKw(Kw::kNOT, space));
        replacement.push_back(MakeGroup(std::move(either), space || negated));
        nodes.insert(nodes.begin() + qsizetype(leftStart), replacement.begin(), replacement.end());
        i = leftStart + replacement.size() - 1;
    }
}

int Rewriter::TextColumnSize(const Nodes& nodes, size_t begin, size_t end) const
{
    // [qualifier.]column, as ColumnType finds it; 0 when unknown or unbounded.
    if (!mTypes || !(end == begin + 1 || (end == begin + 3 && nodes[begin + 1].kind == NodeKind::Dot)) ||
        !IsNamePart(nodes[begin]) || !IsNamePart(nodes[end - 1]))
        return 0;
    const QString qualifier = end == begin + 3 ? RawName(nodes[begin]) : QString();
    const QString column = RawName(nodes[end - 1]);
    std::optional<int> found;
    for (const ScopeTable& t : mScope) {
        if (!qualifier.isEmpty() && !EqualsCi(qualifier, t.alias) && !EqualsCi(qualifier, t.table))
            continue;
        for (const SqlColumnType& c : TableTypes(t.table)) {
            if (EqualsCi(c.name, column)) {
                if (c.type != SqlValueType::Text || (found && *found != c.size))
                    return 0;
                found = c.size;
                break;
            }
        }
    }
    return qMax(0, found.value_or(0));
}


void Rewriter::CutToColumnLength(Nodes& args) const
{
    // ISNULL gives its first argument's type: with a text column of n characters, the
    // fallback is cut to n.
    size_t comma = 0;
    while (comma < args.size() && args[comma].kind != NodeKind::Comma)
        ++comma;
    const int size = TextColumnSize(args, 0, comma);
    if (size <= 0 || comma + 1 >= args.size())
        return;
    const size_t begin = comma + 1;
    const size_t end = args.size();
    if (end == begin + 1 && (args[begin].kw == Kw::kNULL ||
                             (args[begin].kind == NodeKind::String &&
                              args[begin].Text().mid(1, args[begin].Text().size() - 2).toString().replace(
                                  u"''"_s, u"'"_s).size() <= size)))
        return;
    const int fallbackSize = TextColumnSize(args, begin, end);
    if (fallbackSize > 0 && fallbackSize <= size)
        return;
    Nodes inner(std::make_move_iterator(args.begin() + qsizetype(begin)), std::make_move_iterator(args.end()));
    const bool space = inner.front().space;
    inner.front().space = false;
    args.erase(args.begin() + qsizetype(begin), args.end());
    inner.push_back(MakeRaw(u", 1, %1"_s.arg(size), false));
    args.push_back(MakeNode(NodeKind::Identifier, u"substr"_s, space));
    args.back().textValued = true;
    args.back().valueType = SqlValueType::Text;
    args.push_back(MakeGroup(std::move(inner), false));
}

namespace {

// rtrim(<inner>), as the name and its parenthesised argument.
Nodes RtrimCall(Nodes inner)
{
    const bool space = inner.front().space;
    inner.front().space = false;
    Nodes call;
    call.push_back(MakeNode(NodeKind::Identifier, u"rtrim"_s, space));
    call.back().textValued = true;
    call.back().valueType = SqlValueType::Text;
    call.push_back(MakeGroup(std::move(inner), false));
    return call;
}

// rtrim() around nodes [begin, end) of `list`, in their place.
void WrapInRtrim(Nodes& list, size_t begin, size_t end)
{
    Nodes call = RtrimCall(Nodes(std::make_move_iterator(list.begin() + qsizetype(begin)),
                                 std::make_move_iterator(list.begin() + qsizetype(end))));
    list.erase(list.begin() + qsizetype(begin), list.begin() + qsizetype(end));
    list.insert(list.begin() + qsizetype(begin), std::make_move_iterator(call.begin()),
                std::make_move_iterator(call.end()));
}

} // namespace

void Rewriter::TrimComparedExpressions(Nodes& nodes) const
{
    if (std::none_of(nodes.begin(), nodes.end(), [](const Node& n) { return IsComparison(n); }))
        return;
    // A text expression may end in blanks (a concatenation, LEFT of a text with inner
    // blanks), which PostgreSQL's collation would count; SQL Server ignores them. Columns,
    // literals and placeholders hold none by then.
    // rtrim(<v[begin, end)>), taking those nodes; empty when the operand keeps its form.
    const auto trimmed = [&](Nodes& v, size_t begin, size_t end) {
        if (!MayEndInBlanks(v, begin, end))
            return Nodes();
        return RtrimCall(Nodes(std::make_move_iterator(v.begin() + qsizetype(begin)),
                               std::make_move_iterator(v.begin() + qsizetype(end))));
    };
    // The level is written anew into `out`: the left operand is already there, the right
    // one still in `nodes`, so each comparison costs only its own operands.
    Nodes out;
    out.reserve(nodes.size());
    for (size_t i = 0; i < nodes.size(); ++i) {
        if (!IsComparison(nodes[i])) {
            out.push_back(std::move(nodes[i]));
            continue;
        }
        size_t rightEnd = PrimaryEnd(nodes, i + 1);
        while (rightEnd > i + 1 && rightEnd < nodes.size() && IsChainOperator(nodes[rightEnd])) {
            const size_t e = PrimaryEnd(nodes, rightEnd + 1);
            if (e == rightEnd + 1)
                break;
            rightEnd = e;
        }
        const size_t leftEnd = out.size();
        size_t leftStart = PrimaryStart(out, leftEnd);
        while (leftStart < leftEnd && leftStart >= 2 && IsChainOperator(out[leftStart - 1])) {
            const size_t s = PrimaryStart(out, leftStart - 1);
            if (s == leftStart - 1)
                break;
            leftStart = s;
        }
        Nodes right;
        if (rightEnd > i + 1 && (rightEnd >= nodes.size() || !IsArithmetic(nodes[rightEnd])))
            right = trimmed(nodes, i + 1, rightEnd);
        if (leftStart < leftEnd && (leftStart == 0 || !IsArithmetic(out[leftStart - 1]))) {
            Nodes left = trimmed(out, leftStart, leftEnd);
            if (!left.empty()) {
                out.resize(leftStart);
                for (Node& n : left)
                    out.push_back(std::move(n));
            }
        }
        out.push_back(std::move(nodes[i]));
        if (!right.empty()) {
            for (Node& n : right)
                out.push_back(std::move(n));
            i = rightEnd - 1;
        }
    }
    nodes = std::move(out);
}

bool Rewriter::MayEndInBlanks(const Nodes& nodes, size_t begin, size_t end) const
{
    // A text expression other than a column, a literal or a placeholder.
    if (begin >= end || (end == begin + 1 && nodes[begin].kind != NodeKind::Group))
        return false;
    bool column = (end - begin) % 2 == 1;
    for (size_t k = begin; column && k < end; ++k)
        column = (k - begin) % 2 == 0 ? IsNamePart(nodes[k]) : nodes[k].kind == NodeKind::Dot;
    if (column || Describe(nodes, begin, end).type != SqlValueType::Text)
        return false;
    // ISNULL(column, 'x'): stored text and a literal without blanks end in none.
    if (end == begin + 2 && nodes[begin].kind == NodeKind::Identifier &&
        EqualsCi(nodes[begin].Text(), u"COALESCE") && nodes[begin + 1].kind == NodeKind::Group) {
        const Nodes& args = nodes[begin + 1].children;
        bool plain = true;
        for (size_t k = 0; plain && k < args.size(); ++k) {
            const Node& a = args[k];
            plain = a.kind == NodeKind::Comma || a.kind == NodeKind::Dot || IsNamePart(a) ||
                    a.kind == NodeKind::Number ||
                    (a.kind == NodeKind::String && !a.Text().endsWith(u" '"));
        }
        if (plain)
            return false;
    }
    return true;
}

void Rewriter::TrimGroupedExpressions(Nodes& nodes) const
{
    // GROUP BY and DISTINCT would keep 'A' and 'A ' of a text expression apart, where SQL
    // Server ignores trailing blanks. The expression is trimmed there, and so wherever the
    // select list, HAVING and ORDER BY repeat it, as PostgreSQL wants them the same. A
    // repeat is found as SQL Server finds one: `LOWER(t.C)` repeats `lower(c)`.
    const std::vector<QueryClauses> queries = QueriesOf(nodes);
    // Each query's trimming moves the nodes after it: the last query first, and within a
    // query the clauses from the last.
    for (auto q = queries.rbegin(); q != queries.rend(); ++q) {
        const bool grouped = q->group != QueryClauses::kAbsent;
        if (!grouped && !q->distinct)
            continue;
        const std::vector<QuerySource> scope = QueryScope(nodes, *q);
        const size_t begin = grouped ? q->group + 2 : q->list;
        const size_t end = q->ClauseEnd(grouped ? q->group : q->select);
        std::vector<GroupKey> keys;
        std::vector<std::pair<size_t, size_t>> trimmed;
        for (const auto& [item, stop] : ListItems(nodes, begin, end)) {
            const size_t value = grouped ? stop : ItemValueEnd(nodes, item, stop);
            if (!MayEndInBlanks(nodes, item, value))
                continue;
            bool unsure = false;
            keys.push_back(ExpressionKey(nodes, item, value, scope, unsure));
            trimmed.emplace_back(item, value);
        }
        if (keys.empty())
            continue;
        // HAVING and ORDER BY; the ORDER BY of several queries names only their columns.
        const size_t after = grouped ? end : q->order != QueryClauses::kAbsent ? q->order : q->end;
        const size_t last = queries.size() > 1 && q->order != QueryClauses::kAbsent ? q->order : q->end;
        if (after < last)
            TrimRepeats(nodes, after, last, keys, scope);
        for (auto t = trimmed.rbegin(); t != trimmed.rend(); ++t)
            WrapInRtrim(nodes, t->first, t->second);
        if (grouped)
            TrimRepeats(nodes, q->list, q->ClauseEnd(q->select), keys, scope);
    }
}

void Rewriter::TrimRepeats(Nodes& nodes, size_t begin, size_t end, const std::vector<GroupKey>& keys,
                           const std::vector<QuerySource>& scope) const
{
    bool unsure = false;
    const std::vector<GroupToken> tokens = GroupTokens(nodes, begin, end, scope, unsure);
    std::vector<std::pair<size_t, size_t>> repeats;
    for (size_t t = 0; t < tokens.size(); ++t) {
        if (const size_t length = RepeatAt(tokens, t, keys)) {
            repeats.emplace_back(tokens[t].begin, tokens[t + length - 1].end);
            t += length - 1;
        } else if (tokens[t].kind == GroupToken::Kind::Group) {
            Nodes& inner = nodes[tokens[t].begin].children;
            TrimRepeats(inner, 0, inner.size(), keys, scope);
        }
    }
    for (auto r = repeats.rbegin(); r != repeats.rend(); ++r)
        WrapInRtrim(nodes, r->first, r->second);
}

} // namespace SqlRewrite

// The expressions pass: hints, TOP, LIKE, concatenation and typing, calls, CAST and CONVERT,
// date literals and arithmetic, collations, arithmetic checks and NULL order.

#include "rewriter.h"

#include <algorithm>
#include <functional>
#include <limits>

using namespace Qt::StringLiterals;

namespace SqlRewrite {

namespace {

bool IsHintGroup(const Node& n)
{
    if (n.kind != NodeKind::Group || n.children.empty())
        return false;
    bool any = false;
    const Nodes& c = n.children;
    for (size_t k = 0; k < c.size(); ++k) {
        if (IsHint(c[k].kw)) {
            any = true;
        } else if (c[k].kw == Kw::kINDEX &&
                   (IsGroupAt(c, k + 1) || (k + 2 < c.size() && IsOp(c[k + 1], u"=")))) {
            k += IsGroupAt(c, k + 1) ? 1 : 2;
        } else if (c[k].kind != NodeKind::Comma) {
            return false;
        }
    }
    return any;
}

} // namespace

void Rewriter::RemoveHints(Nodes& nodes) const
{
    // WITH (NOLOCK), (NOLOCK), WITH (INDEX(IX), ROWLOCK): one pass, moving only when
    // there is something to drop.
    size_t out = 0;
    for (size_t i = 0; i < nodes.size(); ++i) {
        if (IsHintGroup(nodes[i])) {
            if (out > 0 && nodes[out - 1].kw == Kw::kWITH)
                --out;
            continue;
        }
        if (out != i)
            nodes[out] = std::move(nodes[i]);
        ++out;
    }
    nodes.resize(out);
}

void Rewriter::RewriteLevel(Nodes& nodes)
{
    CheckGrouping(nodes);
    RemoveHints(nodes);
    ApplyNonUnicodeLike(nodes);
    for (size_t i = 0; i < nodes.size(); ++i) {
        switch (nodes[i].kind) {
        case NodeKind::Variable:
            Fail(nodes[i].Text().toString().toUpper());
        case NodeKind::NString:
            nodes[i].view = nodes[i].view.mid(1);
            nodes[i].kind = NodeKind::String;
            [[fallthrough]];
        case NodeKind::String:
            if (i > 0 && nodes[i - 1].kw == Kw::kAS) {
                // SELECT x AS 'Label': PostgreSQL takes only a name there.
                const QStringView t = nodes[i].Text();
                QString label = t.mid(1, t.size() - 2).toString();
                label.replace(u"''"_s, u"'"_s);
                if (label.isEmpty())
                    Fail(u"AS ''"_s);
                const QString mapped = MapName(label);
                nodes[i].kind = mapped.front() == u'"' ? NodeKind::Quoted : NodeKind::Identifier;
                nodes[i].SetText(mapped);
            }
            break;
        case NodeKind::Number:
            if (nodes[i].Text().size() > 1 && (nodes[i].Text()[1] == u'x' || nodes[i].Text()[1] == u'X'))
                Fail(u"ikili sabit %1"_s.arg(nodes[i].Text().toString()));
            break;
        case NodeKind::Operator: {
            const QStringView op = nodes[i].Text();
            if (op == u"::")
                Fail(u"::"_s);
            if (op == u"!<")
                nodes[i].SetText(u">="_s);
            else if (op == u"!>")
                nodes[i].SetText(u"<="_s);
            break;
        }
        case NodeKind::Identifier:
        case NodeKind::Bracketed:
        case NodeKind::Quoted:
            i = RewriteName(nodes, i);
            break;
        case NodeKind::Group: {
            Node& group = nodes[i];
            RewriteLevel(group.children);
            size_t end = group.children.size();
            bool whole = false;
            const SqlValueType type = ApplyConcat(group.children, 0, end, &whole);
            group.valueType = whole ? type : SqlValueType::Unknown;
            group.textValued = group.valueType == SqlValueType::Text;
            group.dateOnly = group.valueType == SqlValueType::Date &&
                             PrimaryEnd(group.children, 0) == group.children.size() &&
                             Describe(group.children, 0, group.children.size()).dateOnly;
            break;
        }
        default:
            break;
        }
    }
    size_t end = nodes.size();
    ApplyConcat(nodes, 0, end);
    ApplyDateLiterals(nodes);
    ApplyTextDates(nodes);
    if (mTarget.trimsComparedText) {
        TrimComparedLiterals(nodes);
        TrimComparedExpressions(nodes);
        TrimGroupedExpressions(nodes);
    }
    ApplyDateLike(nodes);
    if (mTarget.turkishLike)
        ApplyLike(nodes);
    if (mTarget.nullsSortLast)
        ApplyNullOrder(nodes);
    if (mTarget.collatesExpressions)
        ApplyTextCollation(nodes);
    if (mTarget.checksArithmetic && mArithmeticChecks) {
        ApplyModulo(nodes);
        ApplyDivisor(nodes);
        ApplyIntegerRange(nodes);
    }
    if (mTarget.havingNeedsAggregate)
        GroupWholeResult(nodes);
    ApplyTop(nodes);
    ApplyOffsetFetch(nodes);
}

namespace {

bool AnyTextArgument(const Nodes& args)
{
    for (size_t k = 0; k < args.size(); ++k) {
        const Node& a = args[k];
        if (a.kind == NodeKind::String || (a.kind == NodeKind::Group && a.textValued) ||
            (IsGroupAt(args, k + 1) && a.textValued))
            return true;
    }
    return false;
}

} // namespace

namespace {

// The arguments of a string function that take text, as bits (1: the first); a date given
// there becomes text.
unsigned TextArguments(Kw kw)
{
    switch (kw) {
    case Kw::kLEN:
    case Kw::kLEFT:
    case Kw::kRIGHT:
    case Kw::kSUBSTRING:
    case Kw::kLTRIM:
    case Kw::kRTRIM:
    case Kw::kTRIM:
    case Kw::kREVERSE:
    case Kw::kUPPER:
    case Kw::kLOWER:
    case Kw::kREPLICATE:
        return 1;
    case Kw::kCHARINDEX:
        return 3;
    case Kw::kREPLACE:
        return 7;
    case Kw::kSTUFF:
        return 9;
    case Kw::kCONCAT:
        return ~0u;
    default:
        return 0;
    }
}

} // namespace

size_t Rewriter::RewriteCall(Nodes& nodes, size_t i)
{
    const unsigned textArguments = TextArguments(nodes[i].kw);
    const size_t next = RewriteKnownCall(nodes, i);
    if (textArguments && IsGroupAt(nodes, i + 1))
        DateArgumentsAsText(nodes[i + 1].children, textArguments);
    return next;
}

size_t Rewriter::RewriteKnownCall(Nodes& nodes, size_t i)
{
    Node& name = nodes[i];
    Node& group = nodes[i + 1];
    switch (name.kw) {
    case Kw::kISNULL:
    case Kw::kCOALESCE: {
        const bool isNull = name.kw == Kw::kISNULL;
        name.SetText(u"COALESCE"_s);
        RewriteLevel(group.children);
        name.textValued = AnyTextArgument(group.children);
        TypeNullFunction(name, group.children, isNull);
        return i + 1;
    }
    case Kw::kLEN:
        name.SetText(u"len"_s);
        name.valueType = SqlValueType::Integer;
        RewriteLevel(group.children);
        KeepDecimalText(group.children, false);
        KeepNumberText(group.children, false);
        return i + 1;
    case Kw::kGETDATE:
    case Kw::kCHARINDEX:
    case Kw::kYEAR:
    case Kw::kMONTH:
    case Kw::kDAY:
    case Kw::kNEWID:
        name.valueType = name.kw == Kw::kGETDATE ? SqlValueType::Date
                         : name.kw == Kw::kNEWID ? SqlValueType::Text
                                                 : SqlValueType::Integer;
        name.SetText(name.Text().toString().toLower());
        if (name.kw == Kw::kYEAR || name.kw == Kw::kMONTH || name.kw == Kw::kDAY) {
            DateArgumentLiterals(group.children, 0);
            RewriteLevel(group.children);
            TextDateArguments(group.children, 0);
            return i + 1;
        }
        RewriteLevel(group.children);
        return i + 1;
    case Kw::kLEFT:
    case Kw::kRIGHT:
        name.SetText(QString::fromLatin1(name.kw == Kw::kLEFT ? mTarget.leftFunction : mTarget.rightFunction));
        name.kind = name.Text().front() == u'"' ? NodeKind::Quoted : NodeKind::Identifier;
        name.textValued = true;
        name.valueType = SqlValueType::Text;
        RewriteLevel(group.children);
        KeepDecimalText(group.children, false);
        KeepNumberText(group.children, false);
        return i + 1;
    case Kw::kDATEADD:
    case Kw::kDATEDIFF:
    case Kw::kDATEPART:
    case Kw::kDATENAME:
        RewriteDateCall(name, group);
        return i + 1;
    case Kw::kUPPER:
    case Kw::kLOWER:
        if (mTarget.upperFunction)
            name.SetText(QString::fromLatin1(name.kw == Kw::kUPPER ? mTarget.upperFunction : mTarget.lowerFunction));
        name.textValued = true;
        name.valueType = SqlValueType::Text;
        RewriteLevel(group.children);
        return i + 1;
    case Kw::kCONVERT:
        RewriteConvert(name, group);
        return i + 1;
    case Kw::kCAST:
        RewriteCast(name, group);
        return i + 1;
    case Kw::kLTRIM:
    case Kw::kRTRIM:
    case Kw::kREVERSE:
    case Kw::kCONCAT:
        name.textValued = true;
        name.valueType = SqlValueType::Text;
        RewriteLevel(group.children);
        KeepDecimalText(group.children, name.kw == Kw::kCONCAT);
        KeepNumberText(group.children, name.kw == Kw::kCONCAT);
        return i + 1;
    case Kw::kREPLACE:
        // Case-insensitive as the Turkish collation; both engines' replace() is not.
        name.SetText(u"kx_replace"_s);
        name.kw = Kw::None;
        name.textValued = true;
        name.valueType = SqlValueType::Text;
        RewriteLevel(group.children);
        return i + 1;
    case Kw::kCHAR:
    case Kw::kNCHAR:
        // CHAR(n) would be read as a type; the code page lives in the registered function.
        name.SetText(name.kw == Kw::kCHAR ? u"kx_char"_s : u"kx_nchar"_s);
        name.kw = Kw::None;
        name.textValued = true;
        name.valueType = SqlValueType::Text;
        RewriteLevel(group.children);
        return i + 1;
    default:
        break;
    }
    name.textValued = IsTextFunction(name.kw);
    if (name.textValued)
        name.valueType = SqlValueType::Text;
    RewriteLevel(group.children);
    if (name.kind != NodeKind::Identifier || name.kw != Kw::None)
        return i + 1;
    const QStringView fn = name.Text();
    if (EqualsCi(fn, u"COUNT")) {
        name.valueType = SqlValueType::Integer;
        return i + 1;
    }
    const bool sum = EqualsCi(fn, u"SUM");
    const bool average = EqualsCi(fn, u"AVG");
    if (!(sum || average || EqualsCi(fn, u"MIN") || EqualsCi(fn, u"MAX") || EqualsCi(fn, u"ABS")))
        return i + 1;
    // The argument's type, without a leading DISTINCT or ALL.
    Nodes& args = group.children;
    const size_t first = !args.empty() && (args[0].kw == Kw::kDISTINCT || args[0].kw == Kw::kALL) ? 1 : 0;
    size_t end = args.size();
    bool whole = false;
    const SqlValueType type = ApplyConcat(args, first, end, &whole, true);
    name.valueType = whole ? type : SqlValueType::Unknown;
    // MIN and MAX of a date are a date.
    name.dateOnly = name.valueType == SqlValueType::Date && PrimaryEnd(args, first) == end &&
                    Describe(args, first, end).dateOnly;
    // SUM and AVG of int are int in SQL Server: the sum overflows past int's range, and
    // the average is cut to a whole number. AVG of bigint is a bigint cut the same way.
    if ((sum || average) && name.valueType == SqlValueType::Integer)
        return IntegerAggregate(nodes, i, average, SqlValueType::Integer);
    if (average && name.valueType == SqlValueType::BigInt)
        return IntegerAggregate(nodes, i, true, SqlValueType::BigInt);
    if (sum && mTarget.sumWidensBigInt && name.valueType == SqlValueType::BigInt) {
        // PostgreSQL sums bigint as numeric; SQL Server keeps bigint and overflows.
        size_t callEnd = i + 2;
        if (At(nodes, callEnd, Kw::kOVER) && IsGroupAt(nodes, callEnd + 1)) {
            RewriteLevel(nodes[callEnd + 1].children);
            callEnd += 2;
        }
        const bool space = nodes[i].space;
        Nodes inner(std::make_move_iterator(nodes.begin() + qsizetype(i)),
                    std::make_move_iterator(nodes.begin() + qsizetype(callEnd)));
        nodes.erase(nodes.begin() + qsizetype(i + 1), nodes.begin() + qsizetype(callEnd));
        inner.front().space = false;
        inner.push_back(MakeRaw(u"AS bigint"_s, true));
        nodes[i] = MakeNode(NodeKind::Identifier, u"CAST"_s, space, Kw::kCAST);
        nodes[i].valueType = SqlValueType::BigInt;
        nodes.insert(nodes.begin() + qsizetype(i + 1), MakeGroup(std::move(inner), false));
        return i + 1;
    }
    if ((sum || average) && name.valueType == SqlValueType::Bit)
        Fail(u"%1(bit)"_s.arg(fn.toString().toUpper()));
    return i + 1;
}

namespace {

// The end of a value at [begin, end) without the collation SQLite gave it (after a call or a
// CASE), which does not change what the value is.
size_t WithoutCollation(const Nodes& nodes, size_t begin, size_t end)
{
    return end >= begin + 3 && nodes[end - 2].kw == Kw::kCOLLATE ? end - 2 : end;
}

// Nodes [begin, end) moved out of `nodes`, which keeps their places empty.
Nodes Taken(Nodes& nodes, size_t begin, size_t end)
{
    return Nodes(std::make_move_iterator(nodes.begin() + qsizetype(begin)),
                 std::make_move_iterator(nodes.begin() + qsizetype(end)));
}

// Walks a call's arguments, [begin, end) each with its number (0: the first); where
// `replace` gives nodes, they take the argument's place.
void ReplaceArguments(Nodes& args,
                      const std::function<std::optional<Nodes>(size_t index, size_t begin, size_t end)>& replace)
{
    size_t start = 0;
    for (size_t k = 0, index = 0; k <= args.size(); ++k) {
        if (k < args.size() && args[k].kind != NodeKind::Comma)
            continue;
        if (std::optional<Nodes> with = replace(index, start, k)) {
            args.erase(args.begin() + qsizetype(start), args.begin() + qsizetype(k));
            args.insert(args.begin() + qsizetype(start), std::make_move_iterator(with->begin()),
                        std::make_move_iterator(with->end()));
            k = start + with->size();
        }
        ++index;
        start = k + 1;
    }
}

bool IsTimePart(QStringView part)
{
    return part == u"hour" || part == u"minute" || part == u"second" || part == u"millisecond" ||
           part == u"microsecond" || part == u"nanosecond";
}

} // namespace

void Rewriter::RewriteDateCall(Node& name, Node& group)
{
    // DATEADD(part, n, d), DATEDIFF(part, a, b), DATEPART(part, d) and DATENAME(part, d).
    Nodes& args = group.children;
    const Kw kw = name.kw;
    const QString fn = name.Text().toString().toUpper();
    if (args.size() < 2 || args[1].kind != NodeKind::Comma ||
        !(IsNamePart(args[0]) || args[0].kind == NodeKind::String))
        Fail(fn);
    const QString word = args[0].kind == NodeKind::String ? args[0].Text().mid(1, args[0].Text().size() - 2).toString()
                                                          : RawName(args[0]);
    const char16_t* canonical = CanonicalDatePart(word);
    const QStringView part(canonical);
    // Parts only DATEPART and DATENAME know; a week's day and a month's name depend on the
    // session's language.
    const bool partOnly = part == u"iso_week" || part == u"microsecond" || part == u"nanosecond";
    if (!canonical || (partOnly && (kw == Kw::kDATEADD || kw == Kw::kDATEDIFF)) ||
        (kw == Kw::kDATENAME && (part == u"month" || part == u"weekday")))
        Fail(u"%1(%2)"_s.arg(fn, word));
    const size_t firstDate = kw == Kw::kDATEADD ? 2 : 1;
    DateArgumentLiterals(args, firstDate);
    args[0] = MakeNode(NodeKind::String, u"'%1'"_s.arg(part), args[0].space);
    RewriteLevel(args);
    TextDateArguments(args, firstDate);
    // SQL Server's date holds no time: its time parts are refused, and DATEADD gives a date.
    size_t last = args.size();
    while (last > 0 && args[last - 1].kind != NodeKind::Comma)
        --last;
    const bool dateOnly = kw != Kw::kDATEDIFF && Describe(args, last, args.size()).dateOnly;
    if (dateOnly && IsTimePart(part))
        Fail(u"%1(%2, date)"_s.arg(fn, word));
    if (kw == Kw::kDATEADD || kw == Kw::kDATEDIFF) {
        name.SetText(fn.toLower());
        name.valueType = kw == Kw::kDATEADD ? SqlValueType::Date : SqlValueType::Integer;
        name.dateOnly = dateOnly && kw == Kw::kDATEADD;
        return;
    }
    // Year, month and day have functions of their own; the other parts go through datepart().
    Nodes call;
    if (part == u"year" || part == u"month" || part == u"day") {
        args.erase(args.begin(), args.begin() + 2);
        args.front().space = false;
        call.push_back(MakeNode(NodeKind::Identifier, part.toString(), name.space,
                                part == u"year" ? Kw::kYEAR : part == u"month" ? Kw::kMONTH : Kw::kDAY));
    } else {
        call.push_back(MakeNode(NodeKind::Identifier, u"datepart"_s, name.space));
    }
    call.front().valueType = SqlValueType::Integer;
    if (kw == Kw::kDATEPART) {
        name = std::move(call.front());
        return;
    }
    // DATENAME: the number as text.
    call.front().space = false;
    call.push_back(MakeGroup(std::move(args), false));
    call.push_back(MakeKw(Kw::kAS, true));
    call.push_back(MakeRaw(QString::fromLatin1(mTarget.textType), true));
    args = std::move(call);
    name = MakeNode(NodeKind::Identifier, u"CAST"_s, name.space, Kw::kCAST);
    name.valueType = SqlValueType::Text;
    name.textValued = true;
}

void Rewriter::TextDateArguments(Nodes& args, size_t from) const
{
    // A text expression where a date is expected is read as one when the statement runs;
    // PostgreSQL would not take text for a timestamp beside another one.
    ReplaceArguments(args, [&](size_t index, size_t begin, size_t end) -> std::optional<Nodes> {
        const size_t valueEnd = WithoutCollation(args, begin, end);
        if (index < from || begin >= valueEnd || PrimaryEnd(args, begin) != valueEnd ||
            Describe(args, begin, valueEnd).type != SqlValueType::Text)
            return std::nullopt;
        return TextAsDate(Taken(args, begin, end), false);
    });
}

void Rewriter::DateArgumentLiterals(Nodes& args, size_t from) const
{
    // A text literal where a date is expected is read as one now, as SQL Server converts it.
    ReplaceArguments(args, [&](size_t index, size_t begin, size_t end) -> std::optional<Nodes> {
        if (index >= from && end == begin + 1 && IsTextLiteral(args[begin]))
            DateLiteral(args[begin]);
        return std::nullopt;
    });
}

bool Rewriter::ConvertedDate(const MappedType& mapped) const
{
    // PostgreSQL's time and timestamptz keep their own casts; sqlconvert knows neither.
    return mapped.cls == TypeClass::Date && (!mTarget.convertGivesText || mapped.sql == u"timestamp" || mapped.sql == u"date");
}

void Rewriter::CastBack(Node& name, Nodes& c, const QString& type) const
{
    // PostgreSQL's sqlconvert returns text; give the caller its type back.
    Nodes inner;
    inner.push_back(MakeNode(NodeKind::Identifier, u"sqlconvert"_s, false));
    inner.push_back(MakeGroup(std::move(c), false));
    inner.push_back(MakeKw(Kw::kAS, true));
    inner.push_back(MakeRaw(type, true));
    c = std::move(inner);
    name.SetText(u"CAST"_s);
    name.kw = Kw::kCAST;
}

void Rewriter::RewriteConvert(Node& name, Node& group)
{
    // CONVERT(type, expression[, style])
    Nodes& c = group.children;
    size_t typeEnd = 0;
    const std::optional<TypeSpec> type = ParseType(c, 0, typeEnd);
    if (!type || typeEnd >= c.size() || c[typeEnd].kind != NodeKind::Comma)
        Fail(u"CONVERT"_s);
    size_t styleComma = c.size();
    {
        int depth = 0;
        for (size_t k = typeEnd + 1; k < c.size(); ++k) {
            if (c[k].kw == Kw::kCASE)
                ++depth;
            else if (c[k].kw == Kw::kEND)
                --depth;
            else if (c[k].kind == NodeKind::Comma && depth == 0) {
                styleComma = k;
                break;
            }
        }
    }
    bool hasStyle = styleComma < c.size();
    const MappedType mapped = MapType(*type, TypeUse::Cast);
    name.valueType = SqlValueTypeOf(type->name);
    name.dateOnly = type->name == u"DATE";
    if (IsDayType(*type) && styleComma == typeEnd + 2 && IsTextLiteral(c[typeEnd + 1])) {
        // Read now in its style, which the stored form then no longer needs.
        int style = 0;
        if (hasStyle) {
            if (styleComma + 2 != c.size() || c[styleComma + 1].kind != NodeKind::Number)
                Fail(u"CONVERT(%1, '...', style)"_s.arg(type->name));
            style = c[styleComma + 1].Text().toInt();
            if (!ReadsDateStyle(style))
                Fail(u"CONVERT(%1, '...', %2)"_s.arg(type->name).arg(style));
            c.erase(c.begin() + qsizetype(styleComma), c.end());
            hasStyle = false;
        }
        DateLiteral(c[typeEnd + 1], false, style);
    }
    // Text becomes a date by SQL Server's rules only through sqlconvert, on both backends.
    const bool sqlconvert = mapped.cls == TypeClass::Char || ConvertedDate(mapped);
    if (sqlconvert) {
        // The registered sqlconvert() applies SQL Server's conversion styles.
        QString typeText = type->name;
        if (!type->args.isEmpty())
            typeText += u'(' + type->args + u')';
        name.SetText(u"sqlconvert"_s);
        name.kw = Kw::None;
        name.textValued = mapped.cls == TypeClass::Char;
        const bool space = c[0].space;
        c.erase(c.begin(), c.begin() + qsizetype(typeEnd));
        c.insert(c.begin(), MakeNode(NodeKind::String, u"'%1'"_s.arg(typeText), space));
        RewriteLevel(c);
        if (mapped.cls == TypeClass::Char) {
            hasStyle = DateTextStyle(c, hasStyle);
            AddNumberScale(c, hasStyle ? &c.back() : nullptr);
        }
        if (mTarget.convertGivesText && mapped.cls == TypeClass::Date)
            CastBack(name, c, mapped.sql);
        return;
    }
    // Numbers, binary and the rest: a plain CAST.
    if (hasStyle)
        c.erase(c.begin() + qsizetype(styleComma), c.end());
    if (IsCheckedNumberCast(*type)) {
        Nodes expression(std::make_move_iterator(c.begin() + qsizetype(typeEnd + 1)),
                         std::make_move_iterator(c.end()));
        RewriteNumberCast(name, c, std::move(expression), *type, mapped);
        return;
    }
    c.erase(c.begin(), c.begin() + qsizetype(typeEnd + 1));
    if (!c.empty())
        c.front().space = false;
    c.push_back(MakeKw(Kw::kAS, true));
    c.push_back(MakeRaw(mapped.sql, true));
    name.SetText(u"CAST"_s);
    name.kw = Kw::kCAST;
    RewriteLevel(c);
}

void Rewriter::RewriteCast(Node& name, Node& group)
{
    // CAST(expression AS type)
    Nodes& c = group.children;
    size_t as = c.size();
    for (size_t k = c.size(); k-- > 0;) {
        if (c[k].kw == Kw::kAS) {
            as = k;
            break;
        }
    }
    size_t typeEnd = 0;
    const std::optional<TypeSpec> type = as < c.size() ? ParseType(c, as + 1, typeEnd) : std::nullopt;
    if (!type || typeEnd != c.size()) {
        RewriteLevel(c);
        return;
    }
    const MappedType mapped = MapType(*type, TypeUse::Cast);
    name.textValued = mapped.cls == TypeClass::Char || mapped.cls == TypeClass::Guid;
    name.valueType = SqlValueTypeOf(type->name);
    name.dateOnly = type->name == u"DATE";
    if (IsDayType(*type) && as == 1 && IsTextLiteral(c[0]))
        DateLiteral(c[0]);
    if (mapped.cls == TypeClass::Char || ConvertedDate(mapped)) {
        // SQLite would cast a date text to a number, neither backend reads every date text
        // SQL Server reads, and a date cast to text takes SQL Server's default text on
        // neither: sqlconvert does all three as CONVERT does.
        QString typeText = type->name;
        if (mapped.cls == TypeClass::Char && !type->args.isEmpty())
            typeText += u'(' + type->args + u')';
        c.erase(c.begin() + qsizetype(as), c.end());
        if (!c.empty())
            c.front().space = true;
        c.insert(c.begin(), MakeNode(NodeKind::Comma, u","_s, false));
        c.insert(c.begin(), MakeNode(NodeKind::String, u"'%1'"_s.arg(typeText), false));
        name.SetText(u"sqlconvert"_s);
        name.kw = Kw::None;
        RewriteLevel(c);
        if (mapped.cls == TypeClass::Char)
            AddNumberScale(c, DateTextStyle(c, false) ? &c.back() : nullptr);
        if (mTarget.convertGivesText && mapped.cls == TypeClass::Date)
            CastBack(name, c, mapped.sql);
        return;
    }
    if (IsCheckedNumberCast(*type)) {
        c.erase(c.begin() + qsizetype(as), c.end());
        Nodes expression = std::move(c);
        RewriteNumberCast(name, c, std::move(expression), *type, mapped);
        return;
    }
    c.erase(c.begin() + qsizetype(as + 1), c.end());
    c.push_back(MakeRaw(mapped.sql, true));
    RewriteLevel(c);
}

Nodes Rewriter::DateText(Nodes value, bool dateOnly) const
{
    // sqlconvert('NVARCHAR(MAX)', value) gives SQL Server's text of a date-time; style 23
    // gives a date's 'yyyy-mm-dd'.
    const bool space = value.front().space;
    value.front().space = true;
    value.insert(value.begin(), MakeNode(NodeKind::Comma, u","_s, false));
    value.insert(value.begin(), MakeNode(NodeKind::String, u"'NVARCHAR(MAX)'"_s, false));
    if (dateOnly) {
        value.push_back(MakeNode(NodeKind::Comma, u","_s, false));
        value.push_back(MakeNode(NodeKind::Number, u"23"_s, true));
    }
    Nodes out;
    out.push_back(MakeNode(NodeKind::Identifier, u"sqlconvert"_s, space));
    out.front().textValued = true;
    out.front().valueType = SqlValueType::Text;
    out.push_back(MakeGroup(std::move(value), false));
    return out;
}

std::optional<Operand> Rewriter::DateValue(const Nodes& nodes, size_t begin, size_t end) const
{
    end = WithoutCollation(nodes, begin, end);
    if (begin >= end || PrimaryEnd(nodes, begin) != end)
        return std::nullopt;
    const Operand o = Describe(nodes, begin, end);
    if (o.type != SqlValueType::Date)
        return std::nullopt;
    return o;
}

void Rewriter::DateArgumentsAsText(Nodes& args, unsigned which) const
{
    // A string function sees a date argument as SQL Server's text of it.
    ReplaceArguments(args, [&](size_t index, size_t begin, size_t end) -> std::optional<Nodes> {
        if (index >= 32 || !(which & (1u << index)))
            return std::nullopt;
        const std::optional<Operand> o = DateValue(args, begin, end);
        if (!o)
            return std::nullopt;
        return DateText(Taken(args, begin, end), o->dateOnly);
    });
}

bool Rewriter::DateTextStyle(Nodes& c, bool hasStyle)
{
    // c is 'TYPE', value[, style], rewritten. SQL Server writes a date (no time) as
    // 'yyyy-mm-dd' without a style and in the styles that would add a time, as 'mon dd yyyy'
    // in 100, 9 and 109, and refuses the styles of a time alone. Returns whether a style
    // follows the value now.
    size_t end = 2;
    while (end < c.size() && c[end].kind != NodeKind::Comma)
        ++end;
    const std::optional<Operand> value = DateValue(c, 2, end);
    if (!value || !value->dateOnly)
        return hasStyle;
    if (hasStyle && (end + 2 != c.size() || c.back().kind != NodeKind::Number))
        Fail(u"CONVERT(..., date, style)"_s);
    const int style = hasStyle ? c.back().Text().toInt() : 0;
    switch (style) {
    case 8:
    case 14:
    case 24:
    case 108:
    case 114:
        Fail(u"CONVERT(..., date, %1)"_s.arg(style));
    case 0:
    case 20:
    case 21:
    case 23:
    case 25:
    case 120:
    case 121:
    case 126:
        if (!hasStyle) {
            c.push_back(MakeNode(NodeKind::Comma, u","_s, false));
            c.push_back(MakeNode(NodeKind::Number, QString(), true));
        }
        c.back().SetText(u"23"_s);
        return true;
    case 9:
    case 100:
    case 109: {
        // The default text of the day, without its time.
        Nodes value = Taken(c, 2, end);
        value.front().space = true;
        value.insert(value.begin(), MakeNode(NodeKind::Comma, u","_s, false));
        value.insert(value.begin(), MakeNode(NodeKind::String, u"'VARCHAR(11)'"_s, false));
        value.push_back(MakeNode(NodeKind::Comma, u","_s, false));
        value.push_back(MakeNode(NodeKind::Number, u"100"_s, true));
        c.resize(2);
        c.push_back(MakeNode(NodeKind::Identifier, u"sqlconvert"_s, true));
        c.push_back(MakeGroup(std::move(value), false));
        return false;
    }
    default:
        return true;
    }
}

void Rewriter::AddNumberScale(Nodes& c, const Node* style)
{
    // A number becomes text as SQL Server writes its type: a float in its style's form
    // (scale -1), a decimal or money with its own digits after the point. Neither backend
    // knows the type from the value alone, so the scale is passed along.
    size_t end = 2;
    while (end < c.size() && c[end].kind != NodeKind::Comma)
        ++end;
    const std::optional<int> scale = TextScale(c, 2, end, style);
    if (!scale)
        return;
    if (!style) {
        c.push_back(MakeNode(NodeKind::Comma, u","_s, false));
        c.push_back(MakeRaw(u"NULL"_s, true));
    }
    c.push_back(MakeNode(NodeKind::Comma, u","_s, false));
    c.push_back(MakeNode(NodeKind::Number, QString::number(*scale), true));
}

std::optional<int> Rewriter::TextScale(const Nodes& nodes, size_t begin, size_t end, const Node* style)
{
    // -1 for a float, the digits after the point for a decimal of known scale; nothing
    // for any other value.
    if (end <= begin)
        return std::nullopt;
    Nodes probe(nodes.begin(), nodes.begin() + qsizetype(end));
    size_t probeEnd = end;
    bool whole = false;
    const SqlValueType type = ApplyConcat(probe, begin, probeEnd, &whole, true);
    if (!whole)
        return std::nullopt;
    if (type == SqlValueType::Float)
        return -1;
    if (type != SqlValueType::Decimal)
        return std::nullopt;
    bool money = false;
    const int scale = DecimalScale(nodes, begin, end, money);
    if (scale < 0)
        return std::nullopt;
    if (!money)
        return scale;
    // Money is written with 2 decimals, or its 4 with style 2 or 126; style 1's
    // thousands separators are not written.
    const QString styleText = style ? style->Text().toString() : u"0"_s;
    if (style && style->kind != NodeKind::Number)
        Fail(u"CONVERT(..., money, style)"_s);
    if (styleText == u"1")
        Fail(u"CONVERT(..., money, 1)"_s);
    return styleText == u"2" || styleText == u"126" ? 4 : 2;
}

void Rewriter::KeepNumberText(Nodes& args, bool all)
{
    // A string function sees a float or decimal argument as SQL Server's text of it.
    size_t start = 0;
    for (size_t k = 0; k <= args.size(); ++k) {
        if (k < args.size() && args[k].kind != NodeKind::Comma)
            continue;
        if (const std::optional<int> scale = TextScale(args, start, k, nullptr)) {
            const bool space = args[start].space;
            Nodes inner;
            inner.push_back(MakeNode(NodeKind::String, u"'NVARCHAR(MAX)'"_s, false));
            inner.push_back(MakeNode(NodeKind::Comma, u","_s, false));
            for (size_t j = start; j < k; ++j)
                inner.push_back(std::move(args[j]));
            inner[2].space = true;
            inner.push_back(MakeNode(NodeKind::Comma, u","_s, false));
            inner.push_back(MakeRaw(u"NULL"_s, true));
            inner.push_back(MakeNode(NodeKind::Comma, u","_s, false));
            inner.push_back(MakeNode(NodeKind::Number, QString::number(*scale), true));
            args.erase(args.begin() + qsizetype(start), args.begin() + qsizetype(k));
            Node call = MakeNode(NodeKind::Identifier, u"sqlconvert"_s, space);
            call.textValued = true;
            call.valueType = SqlValueType::Text;
            args.insert(args.begin() + qsizetype(start), std::move(call));
            args.insert(args.begin() + qsizetype(start + 1), MakeGroup(std::move(inner), false));
            k = start + 2;
        }
        if (!all)
            return;
        start = k + 1;
    }
}

int Rewriter::DecimalScale(const Nodes& nodes, size_t begin, size_t end, bool& money) const
{
    // The scale SQL Server gives a decimal: a literal's digits after the point, a column's
    // declared scale, kept by SUM, MIN, MAX and ABS and by parentheses; -1 when not known.
    if (begin >= end)
        return -1;
    // A chain of + - and *: a sum keeps the larger scale, a product adds them. Money with
    // whole numbers stays money; beside a decimal it is a decimal of scale 4.
    {
        std::vector<size_t> ops;
        int depth = 0;
        bool expectOperand = true;
        for (size_t k = begin; k < end; ++k) {
            if (nodes[k].kw == Kw::kCASE)
                ++depth;
            else if (nodes[k].kw == Kw::kEND)
                --depth;
            if (depth > 0 || nodes[k].kind != NodeKind::Operator) {
                expectOperand = false;
                continue;
            }
            if (expectOperand)
                continue; // a sign
            const QStringView op = nodes[k].Text();
            if (op != u"+" && op != u"-" && op != u"*")
                return -1;
            ops.push_back(k);
            expectOperand = true;
        }
        if (!ops.empty()) {
            int sum = -1;
            int product = -1;
            bool allMoney = true;
            bool anyMoney = false;
            size_t from = begin;
            ops.push_back(end);
            for (size_t op : ops) {
                bool operandMoney = false;
                const int scale = DecimalScale(nodes, from, op, operandMoney);
                if (scale < 0)
                    return -1;
                const bool whole = !operandMoney && scale == 0 && !IsDecimalOperand(nodes, from, op);
                anyMoney = anyMoney || operandMoney;
                allMoney = allMoney && (operandMoney || whole);
                product = product < 0 ? scale : product + scale;
                const bool closesTerm = op == end || nodes[op].Text() != u"*";
                if (closesTerm) {
                    sum = std::max(sum, product);
                    product = -1;
                }
                from = op + 1;
            }
            money = anyMoney && allMoney;
            return money ? 4 : sum;
        }
    }
    if (end - begin <= 2 && nodes[end - 1].kind == NodeKind::Number &&
        (end - begin == 1 || IsOp(nodes[begin], u"-") || IsOp(nodes[begin], u"+"))) {
        const QStringView text = nodes[end - 1].Text();
        if (text.contains(u'e', Qt::CaseInsensitive) || text.startsWith(u"0x", Qt::CaseInsensitive))
            return -1;
        const qsizetype point = text.indexOf(u'.');
        return point < 0 ? 0 : int(text.size() - point - 1);
    }
    if (end - begin == 1 && nodes[begin].kind == NodeKind::Group)
        return DecimalScale(nodes[begin].children, 0, nodes[begin].children.size(), money);
    if (end - begin == 2 && nodes[begin].kind == NodeKind::Identifier && nodes[begin + 1].kind == NodeKind::Group) {
        const QStringView fn = nodes[begin].Text();
        if (!EqualsCi(fn, u"SUM") && !EqualsCi(fn, u"MIN") && !EqualsCi(fn, u"MAX") && !EqualsCi(fn, u"ABS"))
            return -1;
        const Nodes& args = nodes[begin + 1].children;
        return DecimalScale(args, 0, args.size(), money);
    }
    QStringList parts;
    for (size_t k = begin; k < end; k += 2) {
        if (!IsNamePart(nodes[k]) || (k + 1 < end && nodes[k + 1].kind != NodeKind::Dot))
            return -1;
        parts.append(RawName(nodes[k]));
    }
    if (parts.size() > 2)
        return -1;
    const std::optional<SqlColumnType> column = ColumnOf(parts.size() == 2 ? parts[0] : QString(), parts.back());
    if (column && (column->type == SqlValueType::Integer || column->type == SqlValueType::BigInt))
        return 0;
    if (!column || column->type != SqlValueType::Decimal)
        return -1;
    money = column->money;
    return column->scale;
}

bool Rewriter::IsDecimalOperand(const Nodes& nodes, size_t begin, size_t end) const
{
    // A whole-number literal or column is no decimal: it leaves money money.
    if (begin >= end)
        return false;
    const Node& last = nodes[end - 1];
    if (end - begin <= 2 && last.kind == NodeKind::Number)
        return last.Text().contains(u'.');
    return Describe(nodes, begin, end).type == SqlValueType::Decimal;
}

bool Rewriter::IsCheckedNumberCast(const TypeSpec& type) const
{
    // Whole numbers truncate toward zero and text must hold a whole number, on both
    // engines. SQLite's CAST would also keep every decimal place, read '12abc' as 12
    // and 'abc' as 0, so there every number type takes sqlconvert's rules.
    for (const char16_t* name : {u"TINYINT", u"SMALLINT", u"INT", u"INTEGER", u"BIGINT"}) {
        if (type.name == QStringView(name))
            return true;
    }
    if (mTarget.ownCasts)
        return false;
    for (const char16_t* name : {u"DECIMAL", u"NUMERIC", u"MONEY", u"SMALLMONEY", u"FLOAT", u"REAL"}) {
        if (type.name == QStringView(name))
            return true;
    }
    return false;
}

void Rewriter::RewriteNumberCast(Node& name, Nodes& c, Nodes expression, const TypeSpec& type,
                                 const MappedType& mapped)
{
    QString typeText = type.name;
    if (!type.args.isEmpty())
        typeText += u'(' + type.args + u')';
    if (mTarget.strictTypes && expression.size() == 1 && expression.front().kind == NodeKind::Parameter) {
        // A bound value would be read as text, so 2.7 could not become 2: it is taken as
        // a number.
        Nodes parameter = std::move(expression);
        parameter.front().space = false;
        parameter.push_back(MakeRaw(u"AS numeric"_s, true));
        expression.clear();
        expression.push_back(MakeRaw(u"CAST"_s, true));
        expression.push_back(MakeGroup(std::move(parameter), false));
    }
    Nodes args;
    args.push_back(MakeNode(NodeKind::String, u"'%1'"_s.arg(typeText), false));
    args.push_back(MakeNode(NodeKind::Comma, u","_s, false));
    if (!expression.empty())
        expression.front().space = true;
    args.insert(args.end(), std::make_move_iterator(expression.begin()), std::make_move_iterator(expression.end()));
    RewriteLevel(args);
    name.textValued = false;
    if (!mTarget.convertGivesText) {
        name.SetText(u"sqlconvert"_s);
        name.kw = Kw::None;
        c = std::move(args);
        return;
    }
    // PostgreSQL's sqlconvert returns text; give the caller the number back.
    Nodes inner;
    inner.push_back(MakeNode(NodeKind::Identifier, u"sqlconvert"_s, false));
    inner.push_back(MakeGroup(std::move(args), false));
    inner.push_back(MakeKw(Kw::kAS, true));
    inner.push_back(MakeRaw(mapped.sql, true));
    c = std::move(inner);
    name.SetText(u"CAST"_s);
    name.kw = Kw::kCAST;
}

// Functions the rewriter knows by name only (no keyword of their own).
void Rewriter::RewriteOtherCall(Node& name, Node& group)
{
    const QStringView fn = name.Text();
    // SQL Server functions neither engine gives with the same answer.
    for (const char16_t* refused :
         {u"PATINDEX", u"SOUNDEX", u"DIFFERENCE", u"QUOTENAME", u"FORMAT", u"TRANSLATE", u"STRING_AGG",
          u"STRING_SPLIT", u"STRING_ESCAPE", u"TRY_CAST", u"TRY_CONVERT", u"TRY_PARSE", u"PARSE", u"SQUARE",
          u"RAND", u"ATN2", u"CHECKSUM", u"BINARY_CHECKSUM", u"HASHBYTES", u"DATALENGTH"}) {
        if (EqualsCi(fn, refused))
            Fail(QString::fromUtf16(refused));
    }
    if (EqualsCi(fn, u"ROUND")) {
        RewriteRound(name, group);
        return;
    }
    if (EqualsCi(fn, u"ASCII")) {
        // The code of the first character in the Turkish code page.
        name.SetText(u"kx_ascii"_s);
    } else if (EqualsCi(fn, u"POWER")) {
        // A whole number's power stays whole, as SQL Server's int result.
        name.SetText(u"kx_power"_s);
    } else if (EqualsCi(fn, u"LOG")) {
        // SQL Server's LOG is the natural logarithm; both engines' log() is base 10.
        for (const Node& a : group.children) {
            if (a.kind == NodeKind::Comma)
                Fail(u"LOG(x, taban)"_s);
        }
        name.SetText(u"ln"_s);
    }
    RewriteLevel(group.children);
}

// SQLite holds no decimal type, so 2.50 would reach a string function as 2.5; SQL Server
// gives the literal's text with its scale. A decimal literal argument becomes that text.
void Rewriter::KeepDecimalText(Nodes& args, bool all) const
{
    if (!mTarget.decimalLiteralsLoseScale)
        return;
    size_t start = 0;
    for (size_t k = 0; k <= args.size(); ++k) {
        if (k < args.size() && args[k].kind != NodeKind::Comma)
            continue;
        const bool sign = k - start == 2 && IsOp(args[start], u"-");
        if (k - start == 1 + (sign ? 1 : 0)) {
            Node& number = args[k - 1];
            const QStringView text = number.Text();
            if (number.kind == NodeKind::Number && text.contains(u'.') && !text.contains(u'e', Qt::CaseInsensitive)) {
                const bool space = args[start].space;
                const QString literal = u"'%1%2'"_s.arg(sign ? u"-"_s : QString(), text.toString());
                args.erase(args.begin() + qsizetype(start), args.begin() + qsizetype(k));
                args.insert(args.begin() + qsizetype(start), MakeNode(NodeKind::String, literal, space));
                k = start + 1;
            }
        }
        if (!all)
            return;
        start = k + 1;
    }
}

void Rewriter::RewriteRound(Node& name, Node& group)
{
    // ROUND(x, places[, truncate]). A decimal literal keeps its precision as in SQL
    // Server: the result may not grow an integer digit (ROUND(999.9, 0) overflows), so
    // such a call goes to kx_round with the digits allowed.
    Nodes& c = group.children;
    std::vector<size_t> commas;
    for (size_t k = 0; k < c.size(); ++k) {
        if (c[k].kind == NodeKind::Comma)
            commas.push_back(k);
    }
    if (commas.empty() || commas.size() > 2)
        Fail(u"ROUND"_s);
    size_t first = 0;
    if (first < commas[0] && IsOp(c[first], u"-"))
        ++first;
    std::optional<int> integerDigits;
    if (first + 1 == commas[0] && c[first].kind == NodeKind::Number) {
        const QStringView number = c[first].Text();
        const qsizetype point = number.indexOf(u'.');
        if (point >= 0 && !number.contains(u'e', Qt::CaseInsensitive)) {
            int digits = 0;
            for (qsizetype k = 0; k < point; ++k) {
                if (digits > 0 || number[k] != u'0')
                    ++digits;
            }
            integerDigits = digits;
        }
    }
    RewriteLevel(c);
    name.textValued = false;
    if (!integerDigits) {
        name.SetText(u"round"_s);
        return;
    }
    name.SetText(u"kx_round"_s);
    if (commas.size() == 1) {
        c.push_back(MakeNode(NodeKind::Comma, u","_s, false));
        c.push_back(MakeNode(NodeKind::Number, u"0"_s, true));
    }
    c.push_back(MakeNode(NodeKind::Comma, u","_s, false));
    c.push_back(MakeNode(NodeKind::Number, QString::number(*integerDigits), true));
}

// PostgreSQL puts NULLs last in ascending order; SQL Server puts them first, and last
// in descending order, as SQLite does already.
void Rewriter::ApplyNullOrder(Nodes& nodes) const
{
    if (std::none_of(nodes.begin(), nodes.end(), [](const Node& n) { return n.kw == Kw::kORDER; }))
        return;
    // The level is written anew into `out`, so each added NULLS costs nothing of the rest.
    Nodes out;
    out.reserve(nodes.size());
    const auto ends = [&](size_t at) {
        if (at >= nodes.size())
            return true;
        const Node& n = nodes[at];
        return n.kind == NodeKind::Comma || n.kw == Kw::kOFFSET || n.kw == Kw::kFOR || n.kw == Kw::kOPTION ||
               n.kw == Kw::kUNION || n.kw == Kw::kEXCEPT || n.kw == Kw::kINTERSECT || n.kw == Kw::kROWS ||
               (n.kind == NodeKind::Identifier && EqualsCi(n.Text(), u"RANGE")) ||
               (n.kind == NodeKind::Raw && (n.Text().startsWith(u"LIMIT") || n.Text().startsWith(u"OFFSET")));
    };
    size_t i = 0;
    while (i < nodes.size()) {
        if (i + 1 >= nodes.size() || nodes[i].kw != Kw::kORDER || nodes[i + 1].kw != Kw::kBY) {
            out.push_back(std::move(nodes[i++]));
            continue;
        }
        out.push_back(std::move(nodes[i]));
        out.push_back(std::move(nodes[i + 1]));
        size_t start = i + 2;
        size_t k = start;
        for (;;) {
            while (!ends(k))
                ++k;
            if (k > start) {
                bool named = false;
                for (size_t j = start; j < k; ++j) {
                    if ((nodes[j].kind == NodeKind::Identifier && EqualsCi(nodes[j].Text(), u"NULLS")) ||
                        (nodes[j].kind == NodeKind::Raw && nodes[j].Text().startsWith(u"NULLS")))
                        named = true;
                }
                const bool desc = nodes[k - 1].kw == Kw::kDESC;
                for (size_t j = start; j < k; ++j)
                    out.push_back(std::move(nodes[j]));
                if (!named)
                    out.push_back(MakeRaw(desc ? u"NULLS LAST"_s : u"NULLS FIRST"_s, true));
            }
            if (k >= nodes.size() || nodes[k].kind != NodeKind::Comma)
                break;
            out.push_back(std::move(nodes[k]));
            start = ++k;
        }
        i = k;
    }
    nodes = std::move(out);
}

namespace {

size_t MatchEnd(const Nodes& nodes, size_t i, size_t end)
{
    int depth = 0;
    for (size_t k = i; k < end; ++k) {
        if (nodes[k].kw == Kw::kCASE)
            ++depth;
        else if (nodes[k].kw == Kw::kEND && --depth == 0)
            return k;
    }
    return size_t(-1);
}

size_t MatchCase(const Nodes& nodes, size_t endIndex, size_t begin)
{
    int depth = 0;
    for (size_t k = endIndex + 1; k-- > begin;) {
        if (nodes[k].kw == Kw::kEND)
            ++depth;
        else if (nodes[k].kw == Kw::kCASE && --depth == 0)
            return k;
    }
    return size_t(-1);
}

bool CaseIsText(const Nodes& nodes, size_t begin, size_t end)
{
    int depth = 0;
    for (size_t k = begin; k + 1 < end; ++k) {
        if (nodes[k].kw == Kw::kCASE)
            ++depth;
        else if (nodes[k].kw == Kw::kEND)
            --depth;
        else if (depth == 0 && (nodes[k].kw == Kw::kTHEN || nodes[k].kw == Kw::kELSE)) {
            const Node& v = nodes[k + 1];
            if (v.kind == NodeKind::String || (v.kind == NodeKind::Group && v.textValued) ||
                (IsGroupAt(nodes, k + 2) && v.textValued))
                return true;
        }
    }
    return false;
}

// The values a CASE gives that stand alone after its THEN and ELSE, [begin, end) each;
// `begin` and `end` bound the CASE's words between CASE and END.
std::vector<std::pair<size_t, size_t>> CaseValues(const Nodes& nodes, size_t begin, size_t end)
{
    std::vector<std::pair<size_t, size_t>> values;
    int depth = 0;
    for (size_t k = begin; k < end; ++k) {
        if (nodes[k].kw == Kw::kCASE) {
            ++depth;
        } else if (nodes[k].kw == Kw::kEND) {
            --depth;
        } else if (depth == 0 && (nodes[k].kw == Kw::kTHEN || nodes[k].kw == Kw::kELSE)) {
            const size_t valueEnd = PrimaryEnd(nodes, k + 1);
            if (valueEnd > k + 1 && (valueEnd >= end || nodes[valueEnd].kw == Kw::kWHEN ||
                                     nodes[valueEnd].kw == Kw::kELSE || nodes[valueEnd].kw == Kw::kEND))
                values.emplace_back(k + 1, valueEnd);
        }
    }
    return values;
}

} // namespace

size_t Rewriter::ScanOperand(Nodes& nodes, size_t i, size_t& end)
{
    const Node& x = nodes[i];
    size_t next = i;
    switch (x.kind) {
    case NodeKind::String:
    case NodeKind::Number:
    case NodeKind::Parameter:
    case NodeKind::Group:
        next = i + 1;
        break;
    case NodeKind::Identifier:
        if (x.kw == Kw::kCASE) {
            size_t caseEnd = MatchEnd(nodes, i, end);
            if (caseEnd == size_t(-1))
                return i;
            const size_t before = nodes.size();
            ApplyConcat(nodes, i + 1, caseEnd);
            nodes[i].valueType = TypeCaseResults(nodes, i + 1, caseEnd);
            end += nodes.size() - before;
            nodes[i].textValued = CaseIsText(nodes, i + 1, caseEnd);
            next = caseEnd + 1;
            break;
        }
        if (IsClauseWord(nodes, i))
            return i;
        [[fallthrough]];
    case NodeKind::Bracketed:
    case NodeKind::Quoted: {
        size_t j = i + 1;
        while (j + 1 < end && nodes[j].kind == NodeKind::Dot && IsNamePart(nodes[j + 1]))
            j += 2;
        if (j < end && nodes[j].kind == NodeKind::Group)
            ++j;
        next = j;
        break;
    }
    default:
        return i;
    }
    if (next + 1 < end && nodes[next].kw == Kw::kCOLLATE)
        next += 2;
    return next;
}

Operand Rewriter::Describe(const Nodes& nodes, size_t begin, size_t end) const
{
    Operand o;
    o.begin = begin;
    o.end = end;
    size_t k = begin;
    while (k < end && nodes[k].kind == NodeKind::Operator)
        ++k; // signs
    if (k >= end)
        return o;
    const Node& x = nodes[k];
    switch (x.kind) {
    case NodeKind::String:
        o.type = SqlValueType::Text;
        break;
    case NodeKind::Number:
        o.type = NumberLiteralType(x.Text());
        break;
    case NodeKind::Parameter:
        o.param = k + 1 == end;
        break;
    case NodeKind::Group:
        o.type = x.valueType != SqlValueType::Unknown ? x.valueType
                 : x.textValued                       ? SqlValueType::Text
                                                      : SqlValueType::Unknown;
        o.dateOnly = x.dateOnly;
        if (o.type != SqlValueType::Unknown || x.children.empty())
            break;
        if (x.children.front().kw == Kw::kSELECT) {
            // A scalar subquery has the type of its one column.
            size_t from = 1;
            while (from < x.children.size() && x.children[from].kw != Kw::kFROM)
                ++from;
            if (PrimaryEnd(x.children, 1) == from) {
                const Operand column = Describe(x.children, 1, from);
                o.type = column.type;
                o.dateOnly = column.dateOnly;
            }
        } else if (PrimaryEnd(x.children, 0) == x.children.size()) {
            const Operand inner = Describe(x.children, 0, x.children.size());
            o.type = inner.type;
            o.dateOnly = inner.dateOnly;
        }
        break;
    case NodeKind::Identifier:
        if (x.kw == Kw::kNULL) {
            o.null = true;
            break;
        }
        if (x.kw == Kw::kCASE) {
            const size_t caseEnd = MatchEnd(nodes, k, end);
            if (caseEnd != size_t(-1))
                o.type = CaseType(nodes, k + 1, caseEnd, &o.dateOnly);
            if (o.type == SqlValueType::Unknown && x.textValued)
                o.type = SqlValueType::Text;
            break;
        }
        [[fallthrough]];
    case NodeKind::Bracketed:
    case NodeKind::Quoted: {
        QStringList parts{RawName(x)};
        size_t last = k;
        while (last + 2 < end && nodes[last + 1].kind == NodeKind::Dot && IsNamePart(nodes[last + 2])) {
            last += 2;
            parts.append(RawName(nodes[last]));
        }
        if (last + 1 < end && nodes[last + 1].kind == NodeKind::Group) {
            const Node& fn = nodes[last];
            o.type = fn.valueType != SqlValueType::Unknown ? fn.valueType
                     : fn.textValued                        ? SqlValueType::Text
                                                            : SqlValueType::Unknown;
            o.dateOnly = fn.dateOnly;
        } else if (parts.size() == 1) {
            o.type = ColumnType({}, parts[0]);
            o.dateOnly = o.type == SqlValueType::Date && ColumnDateOnly({}, parts[0]);
        } else if (parts.size() == 2) {
            o.type = ColumnType(parts[0], parts[1]);
            o.dateOnly = o.type == SqlValueType::Date && ColumnDateOnly(parts[0], parts[1]);
        }
        break;
    }
    default:
        break;
    }
    return o;
}

SqlValueType Rewriter::TypeCaseResults(Nodes& nodes, size_t begin, size_t& end)
{
    // The results of a CASE, each [first, last).
    std::vector<std::pair<size_t, size_t>> results;
    size_t open = size_t(-1);
    int depth = 0;
    for (size_t k = begin; k < end; ++k) {
        const Kw kw = nodes[k].kw;
        if (kw == Kw::kCASE || kw == Kw::kEND) {
            depth += kw == Kw::kCASE ? 1 : -1;
            continue;
        }
        if (depth != 0)
            continue;
        if ((kw == Kw::kWHEN || kw == Kw::kELSE) && open != size_t(-1)) {
            results.emplace_back(open, k);
            open = size_t(-1);
        }
        if (kw == Kw::kTHEN || kw == Kw::kELSE)
            open = k + 1;
    }
    if (open != size_t(-1))
        results.emplace_back(open, end);
    if (results.empty())
        return SqlValueType::Unknown;
    // SQL Server gives the CASE the type of highest precedence among its results and converts
    // the others to it when it reaches them: text beside a number or a date is converted.
    std::vector<SqlValueType> types;
    SqlValueType target = SqlValueType::Unknown;
    for (size_t r = 0; r < results.size(); ++r) {
        auto& [first, last] = results[r];
        // A CASE inside has been typed already; reading its results again would cost as much
        // again at every level of CASEs in CASEs.
        const auto nested = std::find_if(nodes.begin() + qsizetype(first), nodes.begin() + qsizetype(last),
                                         [](const Node& n) { return n.kw == Kw::kCASE; });
        SqlValueType t = SqlValueType::Unknown;
        if (nested == nodes.begin() + qsizetype(first) && PrimaryEnd(nodes, first) == last) {
            t = nested->valueType;
        } else if (nested == nodes.begin() + qsizetype(last) && first < last) {
            const size_t before = nodes.size();
            bool whole = false;
            t = ApplyConcat(nodes, first, last, &whole, true);
            t = whole ? t : SqlValueType::Unknown;
            for (size_t later = r + 1; later < results.size(); ++later) {
                results[later].first += nodes.size() - before;
                results[later].second += nodes.size() - before;
            }
            end += nodes.size() - before;
        }
        types.push_back(t);
        target = Higher(target, t);
    }
    if (!IsNumericType(target) && target != SqlValueType::Date)
        return target;
    for (size_t r = results.size(); r-- > 0;) {
        const auto [first, last] = results[r];
        if (types[r] != SqlValueType::Text)
            continue;
        Nodes part(std::make_move_iterator(nodes.begin() + qsizetype(first)),
                   std::make_move_iterator(nodes.begin() + qsizetype(last)));
        const bool space = part.front().space;
        part = ToType(std::move(part), SqlValueType::Text, target, u"CASE"_s);
        part.front().space = space;
        nodes.erase(nodes.begin() + qsizetype(first), nodes.begin() + qsizetype(last));
        nodes.insert(nodes.begin() + qsizetype(first), std::make_move_iterator(part.begin()),
                     std::make_move_iterator(part.end()));
        end = end + part.size() - (last - first);
    }
    return target;
}

SqlValueType Rewriter::CaseType(const Nodes& nodes, size_t begin, size_t end, bool* dateOnly) const
{
    // The branch of highest precedence decides, as in SQL Server. A date stays a date
    // when no branch is a date-time.
    SqlValueType type = SqlValueType::Unknown;
    bool dates = true;
    for (const auto& [valueBegin, valueEnd] : CaseValues(nodes, begin, end)) {
        const Operand value = Describe(nodes, valueBegin, valueEnd);
        type = Higher(type, value.type);
        dates = dates && (value.type != SqlValueType::Date || value.dateOnly);
    }
    if (dateOnly)
        *dateOnly = type == SqlValueType::Date && dates;
    return type;
}

SqlValueType Rewriter::ApplyConcat(Nodes& nodes, size_t begin, size_t& end, bool* whole, bool typed)
{
    // Splits the range into chains of operands joined by arithmetic operators; each chain
    // is then rewritten by the types of its operands. Returns the type of the range when
    // it is one chain (`whole`), else Unknown.
    struct Run
    {
        RewriteList<Operand> operands;
        RewriteList<size_t> ops;
    };
    RewriteList<Run> runs;
    Run current;
    bool expectOperand = true;
    bool broken = false;
    size_t sign = size_t(-1);
    auto close = [&] {
        if (!current.operands.empty())
            runs.push_back(std::move(current));
        current = Run();
    };
    for (size_t i = begin; i < end;) {
        const Node& x = nodes[i];
        if (x.kind == NodeKind::Operator) {
            const QStringView op = x.Text();
            if (op == u"~" || (expectOperand && (op == u"+" || op == u"-"))) {
                if (sign == size_t(-1))
                    sign = i;
                ++i;
                continue;
            }
            if (!expectOperand && (op == u"+" || op == u"-" || op == u"*" || op == u"/" || op == u"%" ||
                                   op == u"&" || op == u"|" || op == u"^" || op == u"||")) {
                current.ops.push_back(i);
                expectOperand = true;
                ++i;
                continue;
            }
        }
        const size_t next = ScanOperand(nodes, i, end);
        if (next > i) {
            if (!expectOperand) {
                close();
                broken = true;
            }
            Operand operand;
            operand.begin = sign != size_t(-1) ? sign : i;
            operand.end = next;
            current.operands.push_back(operand);
            expectOperand = false;
            sign = size_t(-1);
            i = next;
            continue;
        }
        close();
        broken = true;
        expectOperand = true;
        sign = size_t(-1);
        ++i;
    }
    close();
    // Each run reads only its own nodes, so the rewritten runs are put back in one sweep
    // rather than each spliced into the middle of the level.
    SqlValueType type = SqlValueType::Unknown;
    RewriteList<Nodes> folded(runs.size());
    bool changed = false;
    for (size_t r = runs.size(); r-- > 0;) {
        const SqlValueType t = FoldRun(nodes, runs[r].operands, runs[r].ops, typed && r == 0, folded[r]);
        changed = changed || !folded[r].empty();
        if (r == 0)
            type = t;
    }
    if (changed) {
        Nodes range;
        range.reserve(end - begin);
        size_t k = begin;
        for (size_t r = 0; r < runs.size(); ++r) {
            if (folded[r].empty())
                continue;
            const size_t runBegin = runs[r].operands.front().begin;
            for (; k < runBegin; ++k)
                range.push_back(std::move(nodes[k]));
            for (Node& n : folded[r])
                range.push_back(std::move(n));
            k = runs[r].operands.back().end;
        }
        for (; k < end; ++k)
            range.push_back(std::move(nodes[k]));
        if (begin == 0 && end == nodes.size()) {
            nodes = std::move(range);
        } else {
            nodes.erase(nodes.begin() + qsizetype(begin), nodes.begin() + qsizetype(end));
            nodes.insert(nodes.begin() + qsizetype(begin), std::make_move_iterator(range.begin()),
                         std::make_move_iterator(range.end()));
        }
        end = begin + range.size();
    }
    const bool one = !broken && runs.size() == 1 && runs[0].ops.size() + 1 == runs[0].operands.size();
    if (whole)
        *whole = one;
    return one ? type : SqlValueType::Unknown;
}

Nodes Rewriter::Failure(const QString& message, SqlValueType type, bool space) const
{
    // SQL Server converts a value when it reaches it, so a literal that cannot be converted
    // fails only where it is evaluated (COALESCE(1, 'x') is 1).
    const QString typeName = type == SqlValueType::Integer || type == SqlValueType::Bit ? u"integer"_s
                             : type == SqlValueType::BigInt                             ? u"bigint"_s
                             : type == SqlValueType::Date                               ? u"timestamp"_s
                                                                                        : u"double precision"_s;
    QString quoted = message;
    quoted.replace(u"'"_s, u"''"_s);
    Nodes args;
    args.push_back(MakeNode(NodeKind::String, u"'%1'"_s.arg(quoted), false));
    args.push_back(MakeNode(NodeKind::Comma, u","_s, false));
    args.push_back(MakeRaw(u"CAST(NULL AS %1)"_s.arg(typeName), true));
    Nodes out;
    out.push_back(MakeNode(NodeKind::Identifier, u"kx_fail"_s, space));
    out.front().valueType = type;
    out.push_back(MakeGroup(std::move(args), false));
    return out;
}

Nodes Rewriter::ToNumber(Nodes operand, SqlValueType target) const
{
    const bool whole = target == SqlValueType::Integer || target == SqlValueType::BigInt ||
                       target == SqlValueType::Bit;
    const bool space = operand.front().space;
    if (operand.size() == 1 && operand.front().kind == NodeKind::String) {
        // A literal is converted here, once; text that is no number fails where it is reached.
        const QString text = LiteralText(operand.front());
        const QString trimmed = text.trimmed();
        bool ok = trimmed.isEmpty();
        QString number = u"0"_s;
        if (!ok && whole) {
            const qint64 n = trimmed.toLongLong(&ok);
            number = QString::number(n);
        } else if (!ok) {
            const double d = trimmed.toDouble(&ok);
            number = QString::number(d, 'g', 17);
            if (!number.contains(u'.') && !number.contains(u'e'))
                number += u".0"_s;
        }
        if (!ok)
            return Failure(u"'%1' değeri %2 türüne çevrilemedi."_s.arg(text, whole ? u"INT"_s : u"FLOAT"_s), target,
                           space);
        Node n = MakeNode(NodeKind::Number, number, space);
        return {std::move(n)};
    }
    operand.front().space = false;
    Nodes out;
    if (mTarget.ownCasts) {
        Nodes inner = std::move(operand);
        inner.push_back(MakeKw(Kw::kAS, true));
        inner.push_back(MakeRaw(whole ? (target == SqlValueType::BigInt ? u"bigint"_s : u"integer"_s)
                                      : u"double precision"_s,
                                true));
        out.push_back(MakeNode(NodeKind::Identifier, u"CAST"_s, space, Kw::kCAST));
        out.push_back(MakeGroup(std::move(inner), false));
    } else {
        Nodes inner;
        inner.push_back(MakeNode(NodeKind::String,
                                 whole ? (target == SqlValueType::BigInt ? u"'BIGINT'"_s : u"'INT'"_s) : u"'FLOAT'"_s,
                                 false));
        inner.push_back(MakeNode(NodeKind::Comma, u","_s, false));
        operand.front().space = true;
        for (Node& n : operand)
            inner.push_back(std::move(n));
        out.push_back(MakeNode(NodeKind::Identifier, u"sqlconvert"_s, space));
        out.push_back(MakeGroup(std::move(inner), false));
    }
    out.front().valueType = target;
    return out;
}

SqlValueType Rewriter::FoldRun(Nodes& nodes, RewriteList<Operand>& operands, const RewriteList<size_t>& ops,
                               bool typed, Nodes& folded)
{
    if (ops.size() + 1 != operands.size())
        return SqlValueType::Unknown;
    // Types are looked up only where they change the rewrite or the caller asks for them:
    // most operands are never read from the catalogue.
    const bool adds = std::any_of(ops.begin(), ops.end(), [&](size_t k) {
        const QStringView op = nodes[k].Text();
        return op == u"+" || op == u"-" || op == u"||";
    });
    const bool divides = mTarget.wholeDecimalsAreIntegers &&
                         std::any_of(ops.begin(), ops.end(), [&](size_t k) { return nodes[k].Text() == u"/"; });
    if (!adds && !typed && !divides)
        return SqlValueType::Unknown;
    for (Operand& o : operands)
        o = Describe(nodes, o.begin, o.end);
    if (ops.empty())
        return operands.front().type;
    const size_t runBegin = operands.front().begin;
    const size_t runEnd = operands.back().end;
    // A decimal's whole value may be stored as a whole number, which the backend would divide
    // as one: the dividend is made a fraction (`* 1.0`) wherever the quotient is a decimal.
    std::vector<size_t> fractions;
    const auto decimalLiteral = [&](const Operand& o) {
        const Node& last = nodes[o.end - 1];
        return last.kind == NodeKind::Number && NumberLiteralType(last.Text()) == SqlValueType::Decimal &&
               o.end - o.begin <= 2;
    };
    const auto take = [&](size_t begin, size_t end) {
        Nodes part;
        part.reserve(end - begin + 2 * fractions.size());
        auto fraction = fractions.begin();
        for (size_t k = begin; k < end; ++k) {
            for (; fraction != fractions.end() && *fraction <= k; ++fraction) {
                if (*fraction != k)
                    continue;
                part.push_back(MakeNode(NodeKind::Operator, u"*"_s, true));
                part.push_back(MakeNode(NodeKind::Number, u"1.0"_s, true));
            }
            part.push_back(std::move(nodes[k]));
        }
        return part;
    };
    const auto finish = [&](SqlValueType type) {
        if (!fractions.empty())
            folded = take(runBegin, runEnd);
        return adds || typed ? type : SqlValueType::Unknown;
    };

    // Terms: operands joined by * / % & | ^, which bind tighter than + and -.
    struct Term
    {
        Operand o;
        bool single = true;
    };
    std::vector<Term> terms;
    std::vector<QString> termOps;
    Term term{operands[0]};
    for (size_t k = 0; k < ops.size(); ++k) {
        const QString op = nodes[ops[k]].Text().toString();
        const Operand& next = operands[k + 1];
        if (op == u"+" || op == u"-" || op == u"||") {
            terms.push_back(term);
            termOps.push_back(op);
            term = Term{next};
            continue;
        }
        const SqlValueType a = term.o.type;
        const SqlValueType b = next.type;
        term.o.type = IsNumericType(a) && IsNumericType(b)                               ? Higher(a, b)
                      : IsNumericType(a) && (b == SqlValueType::Unknown || next.null)     ? a
                      : IsNumericType(b) && (a == SqlValueType::Unknown || term.o.null)   ? b
                                                                                         : SqlValueType::Unknown;
        if (divides && op == u"/" && term.o.type == SqlValueType::Decimal && !decimalLiteral(operands[k]) &&
            !decimalLiteral(next))
            fractions.push_back(ops[k]);
        term.o.end = next.end;
        term.o.param = false;
        term.o.null = false;
        term.single = false;
    }
    terms.push_back(term);
    if (termOps.empty())
        return finish(term.o.type);

    enum class Step { Plain, Concat, NumberLeft, NumberRight, DateLeft, DateRight, Runtime };
    // Decide every step first: most chains need no change at all.
    std::vector<Step> steps;
    std::vector<SqlValueType> targets;
    Operand acc = terms[0].o;
    bool changes = false;
    for (size_t k = 0; k < termOps.size(); ++k) {
        const QString& op = termOps[k];
        Operand l = acc;
        Operand r = terms[k + 1].o;
        // NULL takes the other side's type: NULL + 'a' is NULL text.
        if (l.null && !r.null)
            l.type = r.type;
        if (r.null && !l.null)
            r.type = l.type;
        const SqlValueType lt = l.type;
        const SqlValueType rt = r.type;
        const bool ln = IsNumericType(lt);
        const bool rn = IsNumericType(rt);
        const bool lu = lt == SqlValueType::Unknown;
        const bool ru = rt == SqlValueType::Unknown;
        const QString construct = u"%1 %2 %3"_s.arg(l.param ? u"?"_s : TypeWord(lt), op, r.param ? u"?"_s : TypeWord(rt));
        Step step = Step::Plain;
        SqlValueType result = SqlValueType::Unknown;
        if (op == u"||") {
            step = Step::Concat;
            result = SqlValueType::Text;
        } else if (lt == SqlValueType::Binary || rt == SqlValueType::Binary) {
            Fail(construct);
        } else if (op == u"+") {
            if (lt == SqlValueType::Text && rt == SqlValueType::Text) {
                step = Step::Concat;
                result = SqlValueType::Text;
            } else if (lt == SqlValueType::Text && rn) {
                step = Step::NumberLeft;
                result = rt;
            } else if (ln && rt == SqlValueType::Text) {
                step = Step::NumberRight;
                result = lt;
            } else if (ln && rn) {
                result = Higher(lt, rt);
            } else if (lt == SqlValueType::Date && (rn || ru)) {
                step = Step::DateLeft;
                result = SqlValueType::Date;
            } else if ((ln || lu) && rt == SqlValueType::Date) {
                step = Step::DateRight;
                result = SqlValueType::Date;
            } else if (lt == SqlValueType::Date || rt == SqlValueType::Date) {
                Fail(construct);
            } else if ((ln && ru) || (lu && rn)) {
                // A parameter or an untyped operand beside a number is a number; SQLite
                // checks at run time that a text value really holds one.
                result = ln ? lt : rt;
                if (!mTarget.strictTypes && mTypes)
                    step = Step::Runtime;
            } else if (!mTarget.strictTypes && mTypes) {
                // The values decide when the statement runs.
                step = Step::Runtime;
            } else if (lt == SqlValueType::Text || rt == SqlValueType::Text) {
                // PostgreSQL cannot look at the values: the other operand is taken as
                // text, as PostgreSQL types a parameter. Without the catalogue, the same.
                step = Step::Concat;
                result = SqlValueType::Text;
            } else if (l.param && r.param && mTypes) {
                Fail(u"? + ?"_s);
            }
        } else { // -
            if (ln && rn) {
                result = Higher(lt, rt);
            } else if (lt == SqlValueType::Text && rn) {
                step = Step::NumberLeft;
                result = rt;
            } else if (ln && rt == SqlValueType::Text) {
                step = Step::NumberRight;
                result = lt;
            } else if (lt == SqlValueType::Date && (rn || ru)) {
                step = Step::DateLeft;
                result = SqlValueType::Date;
            } else if (lt == SqlValueType::Date || rt == SqlValueType::Date ||
                       (lt == SqlValueType::Text && rt == SqlValueType::Text)) {
                Fail(construct);
            } else if ((ln && ru) || (lu && rn)) {
                result = ln ? lt : rt;
            }
        }
        if (step != Step::Plain)
            changes = true;
        steps.push_back(step);
        targets.push_back(result);
        acc = Operand{};
        acc.type = result;
    }
    if (!changes)
        return finish(targets.back());

    // Rebuild the chain from its terms.
    const bool space = nodes[runBegin].space;
    auto grouped = [](Nodes part, bool space) {
        if (PrimaryEnd(part, 0) == part.size())
            return part;
        part.front().space = false;
        Nodes out;
        out.push_back(MakeGroup(std::move(part), space));
        return out;
    };
    auto call = [](const QString& fn, Nodes a, Nodes b, bool space) {
        a.front().space = false;
        b.front().space = true;
        Nodes args = std::move(a);
        args.push_back(MakeNode(NodeKind::Comma, u","_s, false));
        for (Node& n : b)
            args.push_back(std::move(n));
        Nodes out;
        out.push_back(MakeNode(NodeKind::Identifier, fn, space));
        out.push_back(MakeGroup(std::move(args), false));
        return out;
    };
    Nodes accNodes = take(terms[0].o.begin, terms[0].o.end);
    bool accConcat = false;
    for (size_t k = 0; k < termOps.size(); ++k) {
        const QString& op = termOps[k];
        Nodes rhs = take(terms[k + 1].o.begin, terms[k + 1].o.end);
        const bool rhsSingle = terms[k + 1].single;
        const bool rhsParam = terms[k + 1].o.param;
        const SqlValueType target = targets[k];
        Step step = steps[k];
        if (step == Step::NumberLeft) {
            const bool accSpace = accNodes.front().space;
            accNodes = ToNumber(grouped(std::move(accNodes), accSpace), target);
            step = Step::Plain;
        } else if (step == Step::NumberRight) {
            const bool rhsSpace = rhs.front().space;
            rhs = ToNumber(grouped(std::move(rhs), rhsSpace), target);
            step = Step::Plain;
        }
        switch (step) {
        case Step::Plain:
        case Step::Concat: {
            const bool concat = step == Step::Concat;
            if (k > 0 && concat != accConcat) {
                // || and + have different precedence on the backends: keep SQL Server's order.
                const bool accSpace = accNodes.front().space;
                accNodes = grouped(std::move(accNodes), accSpace);
            }
            accNodes.push_back(MakeNode(NodeKind::Operator, concat ? u"||"_s : op, true));
            if (concat && !rhsSingle)
                rhs = grouped(std::move(rhs), true);
            rhs.front().space = true;
            for (Node& n : rhs)
                accNodes.push_back(std::move(n));
            accConcat = concat;
            break;
        }
        case Step::DateLeft:
        case Step::DateRight: {
            Nodes date = step == Step::DateLeft ? std::move(accNodes) : std::move(rhs);
            Nodes days = step == Step::DateLeft ? std::move(rhs) : std::move(accNodes);
            const bool daysParam = step == Step::DateLeft ? rhsParam : (k == 0 && terms[0].o.param);
            if (mTarget.strictTypes) {
                // timestamp + n days; a fraction of a day is hours and minutes.
                date = grouped(std::move(date), false);
                date.front().space = false;
                Nodes inner = std::move(date);
                inner.push_back(MakeNode(NodeKind::Operator, op, true));
                Nodes count;
                days.front().space = false;
                if (daysParam) {
                    count.push_back(MakeKw(Kw::kCAST, true));
                    days.push_back(MakeRaw(u"AS double precision"_s, true));
                    count.push_back(MakeGroup(std::move(days), false));
                } else {
                    count.push_back(MakeGroup(std::move(days), true));
                }
                for (Node& n : count)
                    inner.push_back(std::move(n));
                inner.push_back(MakeNode(NodeKind::Operator, u"*"_s, true));
                inner.push_back(MakeRaw(u"INTERVAL '1 day'"_s, true));
                accNodes.clear();
                accNodes.push_back(MakeGroup(std::move(inner), space));
                accNodes.front().valueType = SqlValueType::Date;
            } else {
                if (op == u"-") {
                    days = grouped(std::move(days), false);
                    days.insert(days.begin(), MakeNode(NodeKind::Operator, u"-"_s, false));
                }
                accNodes = call(u"sqldateplus"_s, std::move(date), std::move(days), space);
                accNodes.front().valueType = SqlValueType::Date;
            }
            accConcat = false;
            break;
        }
        case Step::Runtime:
            accNodes = call(u"sqladd"_s, std::move(accNodes), std::move(rhs), space);
            accConcat = false;
            break;
        default:
            break;
        }
    }
    accNodes.front().space = space;
    folded = std::move(accNodes);
    return targets.back();
}

namespace {

bool IsCallName(const Nodes& nodes, size_t i)
{
    const Node& n = nodes[i];
    if (n.kind == NodeKind::Bracketed || n.kind == NodeKind::Quoted)
        return true;
    return n.kind == NodeKind::Identifier && !IsClauseWord(nodes, i);
}

} // namespace

bool IsChainOperator(const Node& n)
{
    return IsOp(n, u"||") || IsOp(n, u"+");
}

// End (exclusive) of the primary expression starting at i; i when there is none.
size_t PrimaryEnd(const Nodes& nodes, size_t i)
{
    if (i >= nodes.size())
        return i;
    const Node& x = nodes[i];
    switch (x.kind) {
    case NodeKind::String:
    case NodeKind::Number:
    case NodeKind::Parameter:
    case NodeKind::Group:
        return i + 1;
    case NodeKind::Identifier:
        if (x.kw == Kw::kCASE) {
            const size_t e = MatchEnd(nodes, i, nodes.size());
            return e == size_t(-1) ? i : e + 1;
        }
        if (IsClauseWord(nodes, i))
            return i;
        [[fallthrough]];
    case NodeKind::Bracketed:
    case NodeKind::Quoted: {
        size_t j = i + 1;
        while (j + 1 < nodes.size() && nodes[j].kind == NodeKind::Dot && IsNamePart(nodes[j + 1]))
            j += 2;
        if (IsGroupAt(nodes, j))
            ++j;
        return j;
    }
    default:
        return i;
    }
}

// Start of the primary expression ending just before `end`; `end` when there is none.
size_t PrimaryStart(const Nodes& nodes, size_t end)
{
    return PrimaryStartBefore(nodes, end, IsGroupAt(nodes, end));
}

size_t PrimaryStartBefore(const Nodes& nodes, size_t end, bool groupFollows)
{
    if (end == 0)
        return end;
    size_t k = end - 1;
    const Node& x = nodes[k];
    switch (x.kind) {
    case NodeKind::String:
    case NodeKind::Number:
    case NodeKind::Parameter:
        return k;
    case NodeKind::Group:
        if (k > 0 && IsCallName(nodes, k - 1))
            --k;
        else
            return k;
        break;
    case NodeKind::Identifier:
        if (x.kw == Kw::kEND) {
            const size_t c = MatchCase(nodes, k, 0);
            return c == size_t(-1) ? end : c;
        }
        // IsClauseWord, with the node after `end` standing in for the group that may follow.
        if (IsClauseKeyword(x.kw) && !((x.kw == Kw::kLEFT || x.kw == Kw::kRIGHT) && groupFollows))
            return end;
        break;
    case NodeKind::Bracketed:
    case NodeKind::Quoted:
        break;
    default:
        return end;
    }
    while (k >= 2 && nodes[k - 1].kind == NodeKind::Dot && IsNamePart(nodes[k - 2]))
        k -= 2;
    return k;
}

namespace {

// upper(<operand> COLLATE "tr-x-icu"), the Turkish-aware form LIKE compares.
Nodes UpperOperand(Nodes operand, bool chain)
{
    const bool space = operand.front().space;
    operand.front().space = false;
    Nodes inner;
    if (operand.size() == 1 && operand.front().kind == NodeKind::Parameter) {
        // A bare placeholder has no type PostgreSQL could collate.
        Node param = std::move(operand.front());
        inner.push_back(MakeKw(Kw::kCAST, false));
        inner.push_back(MakeGroup({std::move(param), MakeRaw(u"AS text"_s, true)}, false));
    } else if (chain) {
        inner.push_back(MakeGroup(std::move(operand), false));
    } else {
        inner = std::move(operand);
    }
    inner.push_back(MakeRaw(u"COLLATE \"tr-x-icu\""_s, true));
    Nodes out;
    out.push_back(MakeNode(NodeKind::Identifier, u"upper"_s, space));
    out.back().textValued = true;
    out.push_back(MakeGroup(std::move(inner), false));
    return out;
}

} // namespace

void Rewriter::ApplyDateLike(Nodes& nodes) const
{
    // LIKE matches a date as SQL Server's text of it. Each operand is changed where it
    // stands, as one group, so the level is not moved.
    const auto asText = [&](size_t begin, size_t end) {
        const std::optional<Operand> o = end <= nodes.size() ? DateValue(nodes, begin, end) : std::nullopt;
        if (!o)
            return;
        const bool space = nodes[begin].space;
        Node text = MakeGroup(DateText(Taken(nodes, begin, end), o->dateOnly), space);
        text.valueType = SqlValueType::Text;
        text.textValued = true;
        nodes[begin] = std::move(text);
        nodes.erase(nodes.begin() + qsizetype(begin + 1), nodes.begin() + qsizetype(end));
    };
    for (size_t i = 0; i < nodes.size(); ++i) {
        if (nodes[i].kw != Kw::kLIKE)
            continue;
        asText(i + 1, PrimaryEnd(nodes, i + 1));
        const size_t leftEnd = i > 0 && nodes[i - 1].kw == Kw::kNOT ? i - 1 : i;
        const size_t before = nodes.size();
        asText(PrimaryStart(nodes, leftEnd), leftEnd);
        i -= before - nodes.size();
    }
}

void Rewriter::ApplyLike(Nodes& nodes) const
{
    if (std::none_of(nodes.begin(), nodes.end(), [](const Node& n) { return n.kw == Kw::kLIKE; }))
        return;
    // PostgreSQL refuses LIKE on the nondeterministic Turkish collation. The level is
    // written anew as it is read: the left operand is already in `out`, the right one is
    // still in `nodes`, so each LIKE costs only its own operands.
    Nodes out;
    out.reserve(nodes.size());
    size_t i = 0;
    for (; i < nodes.size(); ++i) {
        if (nodes[i].kw != Kw::kLIKE) {
            out.push_back(std::move(nodes[i]));
            continue;
        }
        const bool negated = !out.empty() && out.back().kw == Kw::kNOT;
        const size_t leftEnd = negated ? out.size() - 1 : out.size();
        size_t leftStart = PrimaryStart(out, leftEnd);
        bool leftChain = false;
        while (leftStart < leftEnd && leftStart >= 2 && IsChainOperator(out[leftStart - 1])) {
            const size_t s = PrimaryStart(out, leftStart - 1);
            if (s == leftStart - 1)
                break;
            leftStart = s;
            leftChain = true;
        }
        size_t rightEnd = PrimaryEnd(nodes, i + 1);
        bool rightChain = false;
        while (rightEnd > i + 1 && rightEnd < nodes.size() && IsChainOperator(nodes[rightEnd])) {
            const size_t e = PrimaryEnd(nodes, rightEnd + 1);
            if (e == rightEnd + 1)
                break;
            rightEnd = e;
            rightChain = true;
        }
        if (leftStart >= leftEnd || rightEnd <= i + 1)
            Fail(u"LIKE"_s);

        // Character sets, the ESCAPE clause and patterns known only at run time go through
        // kx_like, which reads SQL Server's pattern syntax; a plain literal pattern keeps
        // PostgreSQL's own LIKE.
        size_t escapeEnd = rightEnd;
        if (At(nodes, rightEnd, Kw::kESCAPE)) {
            escapeEnd = PrimaryEnd(nodes, rightEnd + 1);
            if (escapeEnd <= rightEnd + 1)
                Fail(u"LIKE ... ESCAPE"_s);
        }
        const Node& pattern = nodes[i + 1];
        const bool plain = rightEnd == i + 2 && escapeEnd == rightEnd && pattern.kind == NodeKind::String &&
                           !pattern.Text().contains(u'[') && !pattern.Text().contains(u'\\');
        if (!plain) {
            Nodes args(std::make_move_iterator(out.begin() + qsizetype(leftStart)),
                       std::make_move_iterator(out.begin() + qsizetype(leftEnd)));
            const bool space = args.front().space;
            args.front().space = false;
            args.push_back(MakeNode(NodeKind::Comma, u","_s, false));
            for (size_t k = i + 1; k < rightEnd; ++k)
                args.push_back(std::move(nodes[k]));
            if (escapeEnd != rightEnd) {
                args.push_back(MakeNode(NodeKind::Comma, u","_s, false));
                for (size_t k = rightEnd + 1; k < escapeEnd; ++k)
                    args.push_back(std::move(nodes[k]));
            }
            out.resize(leftStart);
            if (negated)
                out.push_back(MakeKw(Kw::kNOT, space));
            out.push_back(MakeNode(NodeKind::Identifier, u"kx_like"_s, space || negated));
            out.push_back(MakeGroup(std::move(args), false));
            i = escapeEnd - 1;
            continue;
        }

        Nodes left(std::make_move_iterator(out.begin() + qsizetype(leftStart)),
                   std::make_move_iterator(out.begin() + qsizetype(leftEnd)));
        Nodes between(std::make_move_iterator(out.begin() + qsizetype(leftEnd)),
                      std::make_move_iterator(out.end()));
        out.resize(leftStart);
        for (Node& n : UpperOperand(std::move(left), leftChain))
            out.push_back(std::move(n));
        for (Node& n : between)
            out.push_back(std::move(n));
        out.push_back(std::move(nodes[i]));
        Nodes right(std::make_move_iterator(nodes.begin() + qsizetype(i + 1)),
                    std::make_move_iterator(nodes.begin() + qsizetype(rightEnd)));
        for (Node& n : UpperOperand(std::move(right), rightChain))
            out.push_back(std::move(n));
        i = rightEnd - 1;
    }
    nodes = std::move(out);
}

bool IsComparison(const Node& n)
{
    if (n.kind != NodeKind::Operator)
        return false;
    const QStringView op = n.Text();
    return op == u"=" || op == u"<>" || op == u"!=" || op == u"<" || op == u">" || op == u"<=" || op == u">=";
}

// Operators that bind an operand into a larger expression.
bool IsArithmetic(const Node& n)
{
    if (n.kind != NodeKind::Operator)
        return false;
    const QStringView op = n.Text();
    return op == u"+" || op == u"-" || op == u"*" || op == u"/" || op == u"%" || op == u"||" || op == u"&" ||
           op == u"|" || op == u"^";
}

namespace {

// Whether nodes [begin, end) are one column name, standing alone as an operand.
bool IsBareColumn(const Nodes& nodes, size_t begin, size_t end)
{
    if (begin >= end)
        return false;
    for (size_t k = begin; k < end; ++k) {
        const bool name = (k - begin) % 2 == 0;
        if (name ? !IsCallName(nodes, k) || nodes[k].kw == Kw::kCASE || nodes[k].kw == Kw::kNULL
                 : nodes[k].kind != NodeKind::Dot)
            return false;
    }
    if (begin > 0 && IsArithmetic(nodes[begin - 1]))
        return false;
    return end >= nodes.size() || (!IsArithmetic(nodes[end]) && nodes[end].kw != Kw::kCOLLATE);
}

bool NamesTextType(QStringView type)
{
    return type.contains(u"CHAR", Qt::CaseInsensitive) || type.contains(u"TEXT", Qt::CaseInsensitive);
}

// Calls whose result may be text, which SQLite compares by bytes unless told otherwise:
// text functions, ISNULL without a number for its fallback, conversions to text.
bool TakesTurkishCollation(const Node& name, const Nodes& args)
{
    switch (name.kw) {
    case Kw::kISNULL:
    case Kw::kCOALESCE:
        return std::none_of(args.begin(), args.end(),
                            [](const Node& a) { return a.kind == NodeKind::Number; });
    case Kw::kCAST: {
        for (size_t k = 0; k + 1 < args.size(); ++k) {
            if (args[k].kw == Kw::kAS)
                return NamesTextType(args[k + 1].Text());
        }
        return false;
    }
    default:
        if (EqualsCi(name.Text(), u"sqlconvert"))
            return !args.empty() && NamesTextType(args.front().Text());
        return IsTextFunction(name.kw);
    }
}

// Whether every result of the CASE ending at `end` is a number.
bool CaseIsNumeric(const Nodes& nodes, size_t caseStart, size_t end)
{
    int depth = 0;
    for (size_t k = caseStart + 1; k < end; ++k) {
        if (nodes[k].kw == Kw::kCASE)
            ++depth;
        else if (nodes[k].kw == Kw::kEND)
            --depth;
        else if (depth == 0 && (nodes[k].kw == Kw::kTHEN || nodes[k].kw == Kw::kELSE)) {
            if (k + 2 > end)
                return false;
            const Node& next = nodes[k + 1];
            const Node& after = nodes[k + 2];
            if (next.kind != NodeKind::Number ||
                !(after.kw == Kw::kWHEN || after.kw == Kw::kELSE || after.kw == Kw::kEND))
                return false;
        }
    }
    return true;
}

} // namespace

void Rewriter::ApplyTextCollation(Nodes& nodes) const
{
    // SQLite compares text with a column's collation only when an operand is the column
    // itself; expressions and literals compare by bytes. Text expressions and literals
    // compared with anything but a plain column take the Turkish collation explicitly, so
    // a column keeps its own (binary where declared so) and its index stays usable.
    // COLLATE only acts when two text values meet, so numbers are not affected.
    const auto marked = [&](size_t after) { return after < nodes.size() && nodes[after].kw == Kw::kCOLLATE; };
    // Positions to mark before, collected first: an operand after || may end beyond a
    // position marked later (a CASE), so they are put in order before the level is written.
    RewriteList<size_t> marks;
    const auto mark = [&](size_t at) {
        if (!marked(at))
            marks.push_back(at);
    };
    for (size_t i = 0; i < nodes.size(); ++i) {
        const Node& n = nodes[i];
        if (n.kind == NodeKind::Group && i > 0 && IsCallName(nodes, i - 1) &&
            TakesTurkishCollation(nodes[i - 1], n.children)) {
            mark(i + 1);
        } else if (n.kw == Kw::kEND) {
            const size_t start = MatchCase(nodes, i, 0);
            if (start != size_t(-1) && !CaseIsNumeric(nodes, start, i))
                mark(i + 1);
        } else if (IsOp(n, u"||")) {
            // A concatenation takes the collation of its marked operand.
            const size_t end = PrimaryEnd(nodes, i + 1);
            if (end > i + 1 && !(end < nodes.size() && IsOp(nodes[end], u"||")))
                mark(end);
        } else if (n.kind == NodeKind::String) {
            bool literal = false;
            if (i > 0 && IsComparison(nodes[i - 1])) {
                const size_t start = PrimaryStart(nodes, i - 1);
                literal = !IsBareColumn(nodes, start, i - 1);
            }
            if (!literal && i + 1 < nodes.size() && !IsArithmetic(nodes[i + 1]) &&
                (IsComparison(nodes[i + 1]) || nodes[i + 1].kw == Kw::kIN ||
                 nodes[i + 1].kw == Kw::kBETWEEN ||
                 (nodes[i + 1].kw == Kw::kNOT && i + 2 < nodes.size() &&
                  (nodes[i + 2].kw == Kw::kIN || nodes[i + 2].kw == Kw::kBETWEEN)))) {
                const size_t opEnd = nodes[i + 1].kw == Kw::kNOT ? i + 3 : i + 2;
                literal = !IsBareColumn(nodes, opEnd, PrimaryEnd(nodes, opEnd));
            }
            if (literal)
                mark(i + 1);
        }
    }
    if (marks.empty())
        return;
    std::sort(marks.begin(), marks.end());
    marks.erase(std::unique(marks.begin(), marks.end()), marks.end());
    Nodes out;
    out.reserve(nodes.size() + 2 * marks.size());
    size_t next = 0;
    for (size_t i = 0; i <= nodes.size(); ++i) {
        if (next < marks.size() && marks[next] == i) {
            out.push_back(MakeKw(Kw::kCOLLATE, true));
            out.push_back(MakeRaw(TurkishCollation(), true));
            ++next;
        }
        if (i < nodes.size())
            out.push_back(std::move(nodes[i]));
    }
    nodes = std::move(out);
}

void Rewriter::TrimComparedLiterals(Nodes& nodes) const
{
    // SQL Server pads the shorter text with blanks before comparing, so a compared
    // literal's or placeholder's trailing blanks never count; PostgreSQL's collation would
    // count them. Placeholders are marked, and the connection trims their values.
    const auto trim = [](Node& n) {
        const QStringView t = n.Text();
        qsizetype end = t.size() - 1;
        while (end > 1 && t[end - 1] == u' ')
            --end;
        if (end != t.size() - 1)
            n.SetText(t.left(end).toString() + u'\'');
    };
    // UPDATE ... SET c = 'x ' stores the blanks.
    bool assignments = false;
    for (size_t i = 0; i < nodes.size(); ++i) {
        Node& n = nodes[i];
        if (n.kw == Kw::kSET && !nodes.empty() && nodes.front().kw == Kw::kUPDATE)
            assignments = true;
        else if (n.kw == Kw::kWHERE || n.kw == Kw::kFROM)
            assignments = false;
        if (assignments)
            continue;
        // Only an operand standing alone: 'a ' + x keeps the blank.
        const bool afterOperator = i > 0 && IsArithmetic(nodes[i - 1]);
        const bool beforeOperator = i + 1 < nodes.size() && IsArithmetic(nodes[i + 1]);
        const bool comparison =
            (i > 0 && IsComparison(nodes[i - 1]) && !beforeOperator) ||
            (i + 1 < nodes.size() && IsComparison(nodes[i + 1]) && !afterOperator);
        if (n.kind == NodeKind::Parameter && comparison) {
            n.compared = true;
        } else if (n.kind == NodeKind::String && comparison) {
            trim(n);
            // Two literals have no column to take the collation from.
            if (i + 2 < nodes.size() && IsComparison(nodes[i + 1]) && nodes[i + 2].kind == NodeKind::String &&
                (i == 0 || !IsArithmetic(nodes[i - 1])) &&
                (i + 3 >= nodes.size() || !IsArithmetic(nodes[i + 3]))) {
                trim(nodes[i + 2]);
                nodes.insert(nodes.begin() + qsizetype(i + 1),
                             {MakeKw(Kw::kCOLLATE, true), MakeRaw(TurkishCollation(), true)});
                i += 3;
            }
        } else if (n.kw == Kw::kIN && IsGroupAt(nodes, i + 1)) {
            Nodes& list = nodes[i + 1].children;
            for (size_t k = 0; k < list.size(); ++k) {
                if ((k + 1 < list.size() && list[k + 1].kind != NodeKind::Comma) ||
                    (k > 0 && list[k - 1].kind != NodeKind::Comma))
                    continue;
                if (list[k].kind == NodeKind::String)
                    trim(list[k]);
                else if (list[k].kind == NodeKind::Parameter)
                    list[k].compared = true;
            }
        }
    }
}

namespace {

// n% of a count, rounded up as SQL Server does, in integer arithmetic on both engines.
QString PercentLimit(QStringView percent)
{
    const qsizetype dot = percent.indexOf(u'.');
    QString digits = percent.toString();
    qlonglong divisor = 100;
    if (dot >= 0) {
        const QString fraction = percent.mid(dot + 1).toString();
        digits = percent.left(dot).toString() + fraction;
        for (qsizetype k = 0; k < fraction.size(); ++k)
            divisor *= 10;
    }
    const qlonglong scaled = digits.toLongLong();
    return u"(COUNT(*) * %1 + %2) / %3"_s.arg(QString::number(scaled), QString::number(divisor - 1),
                                              QString::number(divisor));
}

} // namespace

void Rewriter::ApplyTop(Nodes& nodes) const
{
    bool compound = false;
    for (const Node& n : nodes) {
        if (n.kw == Kw::kUNION || n.kw == Kw::kEXCEPT || n.kw == Kw::kINTERSECT) {
            compound = true;
            break;
        }
    }
    for (size_t s = 0; s < nodes.size(); ++s) {
        if (nodes[s].kw != Kw::kSELECT)
            continue;
        size_t t = s + 1;
        if (At(nodes, t, Kw::kDISTINCT) || At(nodes, t, Kw::kALL))
            ++t;
        if (!At(nodes, t, Kw::kTOP))
            continue;
        const size_t c = t + 1;
        if (c >= nodes.size())
            Fail(u"TOP"_s);
        QString count;
        if (nodes[c].kind == NodeKind::Number)
            count = nodes[c].Text().toString();
        else if (nodes[c].kind == NodeKind::Group && nodes[c].children.size() == 1 &&
                 nodes[c].children[0].kind == NodeKind::Number)
            count = nodes[c].children[0].Text().toString();
        else if (nodes[c].kind == NodeKind::Parameter)
            Fail(u"TOP %1"_s.arg(nodes[c].Text().toString()));
        else
            Fail(u"TOP (ifade)"_s);
        size_t after = c + 1;
        const bool percent = At(nodes, after, Kw::kPERCENT);
        if (percent)
            ++after;
        if (At(nodes, after, Kw::kWITH) && At(nodes, after + 1, Kw::kTIES))
            Fail(u"TOP ... WITH TIES"_s);
        if (!percent && count.contains(u'.'))
            Fail(u"TOP %1"_s.arg(count));

        if (after < nodes.size())
            nodes[after].space = true;
        nodes.erase(nodes.begin() + qsizetype(t), nodes.begin() + qsizetype(after));
        size_t e = s + 1;
        while (e < nodes.size() && nodes[e].kw != Kw::kUNION && nodes[e].kw != Kw::kEXCEPT &&
               nodes[e].kw != Kw::kINTERSECT)
            ++e;

        if (percent && count.toDouble() >= 100)
            continue;
        if (!percent && !compound) {
            nodes.insert(nodes.begin() + qsizetype(e), MakeRaw(u"LIMIT "_s + count, true));
            continue;
        }
        Nodes branch(std::make_move_iterator(nodes.begin() + qsizetype(s)),
                     std::make_move_iterator(nodes.begin() + qsizetype(e)));
        const bool space = branch.front().space;
        Nodes replacement;
        if (!percent) {
            branch.push_back(MakeRaw(u"LIMIT "_s + count, true));
            replacement = std::move(branch);
        } else {
            for (const Node& n : branch) {
                if (n.kind == NodeKind::Parameter && n.Text() == u"?")
                    Fail(u"TOP ... PERCENT ve ?"_s);
            }
            branch.front().space = false;
            Nodes copy = branch;
            replacement.push_back(MakeRaw(u"SELECT * FROM"_s, space));
            replacement.push_back(MakeGroup(std::move(branch), true));
            replacement.push_back(MakeRaw(u"AS kx_top LIMIT"_s, true));
            Nodes counter;
            counter.push_back(MakeRaw(u"SELECT CAST(%1 AS INTEGER) FROM"_s.arg(PercentLimit(count)), false));
            counter.push_back(MakeGroup(std::move(copy), true));
            counter.push_back(MakeRaw(u"AS kx_cnt"_s, true));
            replacement.push_back(MakeGroup(std::move(counter), true));
        }
        if (compound) {
            // LIMIT cannot stand inside one arm of a UNION on either engine.
            replacement.front().space = false;
            Nodes wrapped;
            wrapped.push_back(MakeRaw(u"SELECT * FROM"_s, space));
            wrapped.push_back(MakeGroup(std::move(replacement), true));
            wrapped.push_back(MakeRaw(u"AS kx_top"_s, true));
            replacement = std::move(wrapped);
        }
        const size_t count2 = replacement.size();
        nodes.erase(nodes.begin() + qsizetype(s), nodes.begin() + qsizetype(e));
        nodes.insert(nodes.begin() + qsizetype(s), std::make_move_iterator(replacement.begin()),
                     std::make_move_iterator(replacement.end()));
        s += count2 - 1;
    }
}

// SQLite's % turns both sides into whole numbers (7.5 % 2 is 1, SQL Server gives 1.5)
// and gives NULL for a zero divisor. On SQLite a % b becomes kx_mod(a, b); the left
// side takes in the *, / and % before it, which bind as tightly.
void Rewriter::ApplyModulo(Nodes& nodes) const
{
    if (std::none_of(nodes.begin(), nodes.end(), [](const Node& n) { return IsOp(n, u"%"); }))
        return;
    // The level is written anew into `out` as it is read, so a step costs only its operands.
    Nodes out;
    out.reserve(nodes.size());
    const auto isSign = [](const Node& n) { return IsOp(n, u"+") || IsOp(n, u"-"); };
    // Start of the operand (a primary and its unary signs) that ends before `end` in `out`.
    const auto operandStart = [&](size_t end) {
        size_t s = PrimaryStart(out, end);
        if (s == end)
            return end;
        while (s > 0 && isSign(out[s - 1]) && (s == 1 || PrimaryStart(out, s - 1) == s - 1))
            --s;
        return s;
    };
    for (size_t i = 0; i < nodes.size(); ++i) {
        if (i == 0 || i + 1 >= nodes.size() || !IsOp(nodes[i], u"%")) {
            out.push_back(std::move(nodes[i]));
            continue;
        }
        size_t start = operandStart(out.size());
        if (start == out.size()) {
            out.push_back(std::move(nodes[i]));
            continue;
        }
        while (start > 1 && (IsOp(out[start - 1], u"*") || IsOp(out[start - 1], u"/") ||
                             IsOp(out[start - 1], u"%"))) {
            const size_t before = operandStart(start - 1);
            if (before == start - 1)
                break;
            start = before;
        }
        size_t right = i + 1;
        while (right < nodes.size() && isSign(nodes[right]))
            ++right;
        const size_t end = PrimaryEnd(nodes, right);
        if (end == right) {
            out.push_back(std::move(nodes[i]));
            continue;
        }
        const bool space = out[start].space;
        Nodes args(std::make_move_iterator(out.begin() + qsizetype(start)), std::make_move_iterator(out.end()));
        const size_t op = args.size();
        args.push_back(MakeNode(NodeKind::Comma, u","_s, false));
        for (size_t k = i + 1; k < end; ++k)
            args.push_back(std::move(nodes[k]));
        args.front().space = false;
        if (op + 1 < args.size())
            args[op + 1].space = true;
        out.resize(start);
        // The left side may hold divisions, which the level's own divisor step no longer sees.
        ApplyDivisor(args);
        out.push_back(MakeNode(NodeKind::Identifier, u"kx_mod"_s, space));
        out.push_back(MakeGroup(std::move(args), false));
        i = end - 1;
    }
    nodes = std::move(out);
}

// SQLite divides by zero into NULL; SQL Server raises an error, so on SQLite every
// divisor that is not a literal goes through kx_divisor, which raises on zero.
void Rewriter::ApplyDivisor(Nodes& nodes) const
{
    const size_t divisions =
        size_t(std::count_if(nodes.begin(), nodes.end(), [](const Node& n) { return IsOp(n, u"/"); }));
    if (divisions == 0)
        return;
    // Written anew into `out`: the divisor is read ahead, never spliced into the level.
    // Each divisor adds at most its call's name.
    Nodes out;
    out.reserve(nodes.size() + divisions);
    for (size_t i = 0; i < nodes.size(); ++i) {
        const bool divide = i + 1 < nodes.size() && IsOp(nodes[i], u"/");
        out.push_back(std::move(nodes[i]));
        if (!divide)
            continue;
        const size_t begin = i + 1;
        const Node& first = nodes[begin];
        if (first.kind == NodeKind::Identifier && first.Text() == u"kx_divisor")
            continue;
        if (first.kind == NodeKind::Number && first.Text().toDouble() != 0)
            continue;
        const size_t end = PrimaryEnd(nodes, begin);
        if (end == begin)
            continue;
        const bool space = first.space;
        Nodes operand(std::make_move_iterator(nodes.begin() + qsizetype(begin)),
                      std::make_move_iterator(nodes.begin() + qsizetype(end)));
        operand.front().space = false;
        out.push_back(MakeNode(NodeKind::Identifier, u"kx_divisor"_s, space));
        out.push_back(MakeGroup(std::move(operand), false));
        i = end - 1;
    }
    nodes = std::move(out);
}

// SQLite computes whole numbers in 64 bits where SQL Server's int raises beyond 32. On
// SQLite each run of arithmetic goes through kx_int, which raises when a whole-number
// result leaves int's range. Runs with a BIGINT cast, a literal beyond int or a
// parameter keep bigint's range.
void Rewriter::ApplyIntegerRange(Nodes& nodes) const
{
    const auto isArithmetic = [](const Node& n) {
        return IsOp(n, u"+") || IsOp(n, u"-") || IsOp(n, u"*") || IsOp(n, u"/") || IsOp(n, u"%");
    };
    if (std::none_of(nodes.begin(), nodes.end(), isArithmetic))
        return;
    const auto isSign = [](const Node& n) { return IsOp(n, u"+") || IsOp(n, u"-"); };
    // End of an operand (signs, then a primary) starting at k; k when there is none.
    const auto operandEnd = [&](size_t k) {
        size_t j = k;
        while (j < nodes.size() && isSign(nodes[j]))
            ++j;
        const size_t e = PrimaryEnd(nodes, j);
        return e == j ? k : e;
    };
    const auto keepsBigint = [&](size_t begin, size_t end) {
        for (size_t k = begin; k < end; ++k) {
            const Node& n = nodes[k];
            // A parameter's type is the caller's: a 64-bit value may be a bigint.
            if (n.kind == NodeKind::Parameter)
                return true;
            if (n.kind == NodeKind::Number) {
                bool ok = false;
                const qint64 value = n.Text().toLongLong(&ok);
                if (ok && value > std::numeric_limits<qint32>::max())
                    return true;
            }
            if (n.kind == NodeKind::Identifier && n.Text() == u"sqlconvert" && IsGroupAt(nodes, k + 1) &&
                !nodes[k + 1].children.empty() && nodes[k + 1].children[0].Text() == u"'BIGINT'")
                return true;
        }
        return false;
    };
    // The level is written anew into `out` as it is read, so a run costs only its own nodes.
    Nodes out;
    out.reserve(nodes.size());
    const auto keep = [&](size_t begin, size_t end) {
        for (size_t k = begin; k < end; ++k)
            out.push_back(std::move(nodes[k]));
    };
    size_t i = 0;
    while (i < nodes.size()) {
        if (!out.empty() && PrimaryStartBefore(out, out.size(), IsGroupAt(nodes, i)) != out.size()) {
            // Right after an operand: a sign here is a binary operator.
            keep(i, i + 1);
            ++i;
            continue;
        }
        const size_t first = operandEnd(i);
        if (first == i) {
            keep(i, i + 1);
            ++i;
            continue;
        }
        size_t end = first;
        int operators = 0;
        // Only int arithmetic overflows at int's range: a float or decimal operand (money
        // is float) may hold any whole value, and an operand of unknown type is not checked.
        bool integers = Describe(nodes, i, first).type == SqlValueType::Integer;
        while (end < nodes.size() && isArithmetic(nodes[end])) {
            const size_t next = operandEnd(end + 1);
            if (next == end + 1)
                break;
            integers = integers && Describe(nodes, end + 1, next).type == SqlValueType::Integer;
            end = next;
            ++operators;
        }
        if (operators == 0) {
            // A CASE holds its own arithmetic.
            keep(i, i + 1);
            ++i;
            continue;
        }
        if (!integers || keepsBigint(i, end)) {
            keep(i, end);
            i = end;
            continue;
        }
        // SQL Server checks every step, so each one is checked on its own: I + 1 - 1
        // overflows at the + even though the whole would fit. * / % bind before + -.
        const bool space = nodes[i].space;
        const auto checked = [](Nodes step) {
            const bool stepSpace = step.front().space;
            step.front().space = false;
            Nodes call;
            call.push_back(MakeNode(NodeKind::Identifier, u"kx_int"_s, stepSpace));
            call.front().valueType = SqlValueType::Integer;
            call.push_back(MakeGroup(std::move(step), false));
            return call;
        };
        const auto take = [&](size_t b, size_t e) {
            return Nodes(std::make_move_iterator(nodes.begin() + qsizetype(b)),
                         std::make_move_iterator(nodes.begin() + qsizetype(e)));
        };
        Nodes sum;
        Node addOp;
        bool haveSum = false;
        size_t k = i;
        while (k < end) {
            // One term: operands joined by * / %.
            size_t next = operandEnd(k);
            Nodes term = take(k, next);
            k = next;
            while (k < end && !isSign(nodes[k])) {
                Node op = std::move(nodes[k]);
                next = operandEnd(k + 1);
                Nodes step = std::move(term);
                step.push_back(std::move(op));
                for (Node& n : take(k + 1, next))
                    step.push_back(std::move(n));
                term = checked(std::move(step));
                k = next;
            }
            if (haveSum) {
                Nodes step = std::move(sum);
                step.push_back(std::move(addOp));
                for (Node& n : term)
                    step.push_back(std::move(n));
                sum = checked(std::move(step));
            } else {
                sum = std::move(term);
                haveSum = true;
            }
            if (k < end)
                addOp = std::move(nodes[k++]);
        }
        sum.front().space = space;
        for (Node& n : sum)
            out.push_back(std::move(n));
        i = end;
    }
    nodes = std::move(out);
}

void Rewriter::ApplyOffsetFetch(Nodes& nodes) const
{
    // OFFSET n ROWS [FETCH NEXT m ROWS ONLY] becomes LIMIT m OFFSET n.
    auto isValue = [&](size_t k) {
        return k < nodes.size() &&
               (nodes[k].kind == NodeKind::Number || nodes[k].kind == NodeKind::Parameter);
    };
    auto isRows = [&](size_t k) { return At(nodes, k, Kw::kROWS) || At(nodes, k, Kw::kROW); };
    for (size_t i = 0; i < nodes.size(); ++i) {
        if (nodes[i].kw != Kw::kOFFSET || !isValue(i + 1) || !isRows(i + 2))
            continue;
        const QString offset = nodes[i + 1].Text().toString();
        size_t end = i + 3;
        QString limit;
        if (At(nodes, end, Kw::kFETCH) && (At(nodes, end + 1, Kw::kNEXT) || At(nodes, end + 1, Kw::kFIRST)) &&
            isValue(end + 2) && isRows(end + 3) && At(nodes, end + 4, Kw::kONLY)) {
            limit = nodes[end + 2].Text().toString();
            end += 5;
        }
        QString text;
        if (!limit.isEmpty())
            text = u"LIMIT %1 OFFSET %2"_s.arg(limit, offset);
        else
            text = QString::fromLatin1(mTarget.offsetWithoutLimit).arg(offset);
        const bool space = nodes[i].space;
        nodes.erase(nodes.begin() + qsizetype(i), nodes.begin() + qsizetype(end));
        nodes.insert(nodes.begin() + qsizetype(i), MakeRaw(text, space));
    }
}


// ---------------------------------------------------------------------------------------
// Types of columns, literals and calls

void Rewriter::CollectScope(const Nodes& nodes)
{
    for (size_t i = 0; i < nodes.size(); ++i) {
        const Node& n = nodes[i];
        if (n.kind == NodeKind::Group) {
            CollectScope(n.children);
            continue;
        }
        if (n.kw != Kw::kFROM && n.kw != Kw::kJOIN && n.kw != Kw::kUPDATE && n.kw != Kw::kINTO)
            continue;
        size_t j = ScopeItem(nodes, i + 1);
        while (n.kw == Kw::kFROM && j < nodes.size() && nodes[j].kind == NodeKind::Comma)
            j = ScopeItem(nodes, j + 1);
    }
}

size_t Rewriter::ScopeItem(const Nodes& nodes, size_t j)
{
    if (IsGroupAt(nodes, j))
        return j;
    QuerySource source;
    const size_t k = SourceAt(nodes, j, source);
    if (!source.table.isEmpty())
        mScope.push_back({source.alias, source.table});
    return k;
}

size_t Rewriter::SourceAt(const Nodes& nodes, size_t j, QuerySource& source) const
{
    size_t k = j;
    QString table;
    if (IsGroupAt(nodes, j)) {
        ++k; // a derived table: its columns are not known
    } else {
        if (j >= nodes.size() || !IsNamePart(nodes[j]) || IsClauseWord(nodes, j))
            return j;
        QStringList parts{RawName(nodes[j])};
        k = j + 1;
        while (k + 1 < nodes.size() && nodes[k].kind == NodeKind::Dot) {
            if (IsNamePart(nodes[k + 1])) {
                parts.append(RawName(nodes[k + 1]));
                k += 2;
            } else if (nodes[k + 1].kind == NodeKind::Dot) {
                parts.append(QString());
                ++k;
            } else {
                break;
            }
        }
        // Only tables of the connection's own database have known columns.
        if (parts.size() == 1)
            table = parts[0];
        else if (parts.size() == 2 && (EqualsCi(parts[0], u"dbo") || IsCurrentDatabase(parts[0])))
            table = parts[1];
        else if (parts.size() == 3 && IsCurrentDatabase(parts[0]) &&
                 (parts[1].isEmpty() || EqualsCi(parts[1], u"dbo")))
            table = parts[2];
        if (table.startsWith(u'#'))
            table.clear();
        source.alias = parts.last().toUpper();
        if (IsGroupAt(nodes, k) && IsHintGroup(nodes[k]))
            ++k;
    }
    if (At(nodes, k, Kw::kAS))
        ++k;
    if (k < nodes.size() && IsNamePart(nodes[k]) && !IsClauseWord(nodes, k) && !IsGroupAt(nodes, k + 1)) {
        source.alias = RawName(nodes[k]).toUpper();
        ++k;
    }
    source.table = table.toUpper();
    return k;
}

const QList<SqlColumnType>& Rewriter::TableTypes(const QString& table) const
{
    auto it = mTableTypes.constFind(table);
    if (it == mTableTypes.constEnd())
        it = mTableTypes.insert(table, mTypes ? mTypes->Columns(table) : QList<SqlColumnType>());
    return *it;
}

SqlValueType Rewriter::ColumnType(const QString& qualifier, const QString& column) const
{
    // An unqualified name is looked up in every table the statement names; when tables
    // disagree on its type it stays unknown rather than guessed.
    if (!mTypes)
        return SqlValueType::Unknown;
    std::optional<SqlValueType> found;
    for (const ScopeTable& t : mScope) {
        if (!qualifier.isEmpty() && !EqualsCi(qualifier, t.alias) && !EqualsCi(qualifier, t.table))
            continue;
        for (const SqlColumnType& c : TableTypes(t.table)) {
            if (EqualsCi(c.name, column)) {
                if (found && *found != c.type)
                    return SqlValueType::Unknown;
                found = c.type;
                break;
            }
        }
    }
    return found.value_or(SqlValueType::Unknown);
}

std::optional<SqlColumnType> Rewriter::ColumnOf(const QString& qualifier, const QString& column) const
{
    // As ColumnType: a name whose tables disagree stays unknown.
    if (!mTypes)
        return std::nullopt;
    std::optional<SqlColumnType> found;
    for (const ScopeTable& t : mScope) {
        if (!qualifier.isEmpty() && !EqualsCi(qualifier, t.alias) && !EqualsCi(qualifier, t.table))
            continue;
        for (const SqlColumnType& c : TableTypes(t.table)) {
            if (EqualsCi(c.name, column)) {
                if (found && (found->type != c.type || found->scale != c.scale ||
                              found->dateOnly != c.dateOnly))
                    return std::nullopt;
                found = c;
                break;
            }
        }
    }
    return found;
}

bool Rewriter::ColumnDateOnly(const QString& qualifier, const QString& column) const
{
    const std::optional<SqlColumnType> found = ColumnOf(qualifier, column);
    return found && found->dateOnly;
}

Nodes Rewriter::ToType(Nodes operand, SqlValueType from, SqlValueType target, const QString& construct)
{
    const bool space = operand.front().space;
    if (from == target || from == SqlValueType::Unknown || target == SqlValueType::Unknown)
        return operand;
    if (IsNumericType(target) && from == SqlValueType::Text)
        return ToNumber(std::move(operand), target);
    if (IsNumericType(target) && IsNumericType(from)) {
        if (TypeRank(from) <= TypeRank(target) || (target != SqlValueType::Integer && target != SqlValueType::BigInt))
            return operand;
        // A fraction becomes a whole number by cutting, as SQL Server converts.
        operand.front().space = false;
        Nodes inner;
        if (mTarget.ownCasts) {
            inner.push_back(MakeNode(NodeKind::Identifier, u"trunc"_s, false));
            inner.push_back(MakeGroup(std::move(operand), false));
            inner.push_back(MakeRaw(target == SqlValueType::BigInt ? u"AS bigint"_s : u"AS integer"_s, true));
            Nodes out;
            out.push_back(MakeNode(NodeKind::Identifier, u"CAST"_s, space, Kw::kCAST));
            out.push_back(MakeGroup(std::move(inner), false));
            return out;
        }
        inner.push_back(MakeNode(NodeKind::String, target == SqlValueType::BigInt ? u"'BIGINT'"_s : u"'INT'"_s, false));
        inner.push_back(MakeNode(NodeKind::Comma, u","_s, false));
        operand.front().space = true;
        for (Node& n : operand)
            inner.push_back(std::move(n));
        Nodes out;
        out.push_back(MakeNode(NodeKind::Identifier, u"sqlconvert"_s, space));
        out.push_back(MakeGroup(std::move(inner), false));
        return out;
    }
    if (target == SqlValueType::Text && IsNumericType(from)) {
        operand.front().space = false;
        operand.push_back(MakeRaw(u"AS "_s + QString::fromLatin1(mTarget.textType), true));
        Nodes out;
        out.push_back(MakeNode(NodeKind::Identifier, u"CAST"_s, space, Kw::kCAST));
        out.push_back(MakeGroup(std::move(operand), false));
        out.front().valueType = SqlValueType::Text;
        out.front().textValued = true;
        return out;
    }
    if (target == SqlValueType::Text && from == SqlValueType::Date) {
        const bool dateOnly = Describe(operand, 0, operand.size()).dateOnly;
        return DateText(std::move(operand), dateOnly);
    }
    if (target == SqlValueType::Date && from == SqlValueType::Text && operand.size() == 1 &&
        IsTextLiteral(operand.front()) && !ParseDateLiteral(LiteralText(operand.front())))
        return Failure(u"'%1' tarihe çevrilemedi."_s.arg(LiteralText(operand.front())), target, space);
    if (target == SqlValueType::Date && from == SqlValueType::Text)
        return TextAsDate(std::move(operand), false);
    Fail(construct);
}

Nodes Rewriter::TextAsDate(Nodes text, bool dateOnly) const
{
    // A literal is read now; other text as SQL Server reads a date text, by sqlconvert on
    // both backends, to a date without its time where `dateOnly`.
    if (text.size() == 1 && IsTextLiteral(text.front())) {
        DateLiteral(text.front(), dateOnly);
        return text;
    }
    const bool space = text.front().space;
    text.front().space = true;
    text.insert(text.begin(), MakeNode(NodeKind::Comma, u","_s, false));
    text.insert(text.begin(), MakeNode(NodeKind::String, dateOnly ? u"'DATE'"_s : u"'DATETIME'"_s, false));
    Nodes out;
    out.push_back(MakeNode(NodeKind::Identifier, u"sqlconvert"_s, space));
    if (mTarget.convertGivesText)
        CastBack(out.front(), text, dateOnly ? u"date"_s : u"timestamp"_s);
    out.push_back(MakeGroup(std::move(text), false));
    out.front().valueType = SqlValueType::Date;
    out.front().dateOnly = dateOnly;
    return out;
}

void Rewriter::ApplyTextDates(Nodes& nodes) const
{
    // Text that meets a date becomes a date, as SQL Server converts the operand of lower
    // precedence: beside a comparison, as a bound of BETWEEN or an item of IN, and as a
    // branch of a CASE whose other branches give dates. Literals were read already; each
    // value is changed where it stands, as one group, so the level is not moved.

    // The one group that stands for text [begin, end) of `list` as a date; nothing for other
    // values.
    const auto dateGroup = [&](Nodes& list, size_t begin, size_t end, bool dateOnly) -> std::optional<Nodes> {
        const size_t valueEnd = end <= list.size() ? WithoutCollation(list, begin, end) : begin;
        if (begin >= valueEnd || PrimaryEnd(list, begin) != valueEnd ||
            (valueEnd == begin + 1 && IsTextLiteral(list[begin])) ||
            Describe(list, begin, valueEnd).type != SqlValueType::Text)
            return std::nullopt;
        const bool space = list[begin].space;
        Node date = MakeGroup(TextAsDate(Taken(list, begin, end), dateOnly), space);
        date.valueType = SqlValueType::Date;
        date.dateOnly = dateOnly;
        return Nodes{std::move(date)};
    };
    const auto asDate = [&](Nodes& list, size_t begin, size_t end, bool dateOnly) {
        if (std::optional<Nodes> date = dateGroup(list, begin, end, dateOnly)) {
            list[begin] = std::move(date->front());
            list.erase(list.begin() + qsizetype(begin + 1), list.begin() + qsizetype(end));
        }
    };
    // The date beside an operator: what is known of [begin, end), when it is a whole operand.
    const auto dateAt = [&](size_t begin, size_t end) -> std::optional<Operand> {
        if (begin >= end || (begin > 0 && IsArithmetic(nodes[begin - 1])) ||
            (end < nodes.size() && IsArithmetic(nodes[end])))
            return std::nullopt;
        return DateValue(nodes, begin, end);
    };
    for (size_t k = 0; k < nodes.size(); ++k) {
        const Node& n = nodes[k];
        if (IsComparison(n) && k > 0) {
            const size_t leftStart = PrimaryStart(nodes, k);
            const size_t rightEnd = PrimaryEnd(nodes, k + 1);
            if (const std::optional<Operand> left = dateAt(leftStart, k)) {
                asDate(nodes, k + 1, rightEnd, left->dateOnly);
            } else if (const std::optional<Operand> right = dateAt(k + 1, rightEnd)) {
                const size_t before = nodes.size();
                asDate(nodes, leftStart, k, right->dateOnly);
                k -= before - nodes.size();
            }
        } else if ((n.kw == Kw::kBETWEEN || n.kw == Kw::kIN) && k > 0) {
            const size_t leftEnd = nodes[k - 1].kw == Kw::kNOT ? k - 1 : k;
            const std::optional<Operand> left = dateAt(PrimaryStart(nodes, leftEnd), leftEnd);
            if (!left)
                continue;
            if (n.kw == Kw::kBETWEEN) {
                asDate(nodes, k + 1, PrimaryEnd(nodes, k + 1), left->dateOnly);
                const size_t andAt = PrimaryEnd(nodes, k + 1);
                if (At(nodes, andAt, Kw::kAND))
                    asDate(nodes, andAt + 1, PrimaryEnd(nodes, andAt + 1), left->dateOnly);
            } else if (IsGroupAt(nodes, k + 1)) {
                Nodes& items = nodes[k + 1].children;
                ReplaceArguments(items, [&](size_t, size_t begin, size_t end) {
                    return dateGroup(items, begin, end, left->dateOnly);
                });
            }
        } else if (n.kw == Kw::kCASE) {
            const size_t caseEnd = MatchEnd(nodes, k, nodes.size());
            bool dateOnly = false;
            if (caseEnd == size_t(-1) || CaseType(nodes, k + 1, caseEnd, &dateOnly) != SqlValueType::Date)
                continue;
            // From the last branch back, so that a changed one moves none still to come.
            const std::vector<std::pair<size_t, size_t>> values = CaseValues(nodes, k + 1, caseEnd);
            for (auto value = values.rbegin(); value != values.rend(); ++value) {
                if (value->second == value->first + 1 && IsTextLiteral(nodes[value->first])) {
                    Node& literal = nodes[value->first];
                    // SQL Server converts a branch that is no date only when a row reaches it.
                    if (ParseDateLiteral(LiteralText(literal)))
                        DateLiteral(literal, dateOnly);
                    else
                        literal = MakeGroup(Failure(u"'%1' tarihe çevrilemedi."_s.arg(LiteralText(literal)),
                                                    SqlValueType::Date, false),
                                            literal.space);
                } else
                    asDate(nodes, value->first, value->second, dateOnly);
            }
        }
    }
}

void Rewriter::TypeNullFunction(Node& name, Nodes& args, bool isNull)
{
    // ISNULL gives its first argument's type, COALESCE the one of highest precedence; the
    // other arguments are converted to it, so that both backends see one type.
    std::vector<std::pair<size_t, size_t>> ranges;
    size_t start = 0;
    for (size_t k = 0; k <= args.size(); ++k) {
        if (k == args.size() || args[k].kind == NodeKind::Comma) {
            ranges.emplace_back(start, k);
            start = k + 1;
        }
    }
    std::vector<SqlValueType> types;
    for (auto& [b, e] : ranges) {
        const size_t before = args.size();
        size_t end = e;
        bool whole = false;
        const SqlValueType t = b < e ? ApplyConcat(args, b, end, &whole, true) : SqlValueType::Unknown;
        const size_t grown = args.size() - before;
        e = end;
        for (auto& later : ranges) {
            if (later.first > b) {
                later.first += grown;
                later.second += grown;
            }
        }
        types.push_back(whole ? t : SqlValueType::Unknown);
    }
    SqlValueType target = SqlValueType::Unknown;
    if (isNull) {
        target = types.front();
        // An untyped first argument: the fallback value tells what the column holds.
        for (size_t k = 1; target == SqlValueType::Unknown && k < types.size(); ++k)
            target = types[k];
    } else {
        for (SqlValueType t : types)
            target = Higher(target, t);
    }
    name.valueType = target;
    if (target != SqlValueType::Unknown)
        name.textValued = target == SqlValueType::Text;
    if (target == SqlValueType::Unknown)
        return;
    // A date stays a date when it decides the type and no date-time stands beside it.
    if (target == SqlValueType::Date) {
        name.dateOnly = true;
        for (size_t r = 0; r < ranges.size() && name.dateOnly; ++r) {
            if (types[r] == SqlValueType::Date && (!isNull || r == 0)) {
                const std::optional<Operand> value = DateValue(args, ranges[r].first, ranges[r].second);
                name.dateOnly = value && value->dateOnly;
            }
        }
    }
    const QString construct = isNull ? u"ISNULL"_s : u"COALESCE"_s;
    for (size_t r = ranges.size(); r-- > 0;) {
        const auto [b, e] = ranges[r];
        if (b >= e || types[r] == target || types[r] == SqlValueType::Unknown)
            continue;
        Nodes part(std::make_move_iterator(args.begin() + qsizetype(b)),
                   std::make_move_iterator(args.begin() + qsizetype(e)));
        const bool space = part.front().space;
        part = ToType(std::move(part), types[r], target,
                      u"%1(%2, %3)"_s.arg(construct, TypeWord(target), TypeWord(types[r])));
        part.front().space = space;
        args.erase(args.begin() + qsizetype(b), args.begin() + qsizetype(e));
        args.insert(args.begin() + qsizetype(b), std::make_move_iterator(part.begin()),
                    std::make_move_iterator(part.end()));
    }
    if (isNull && target == SqlValueType::Text)
        CutToColumnLength(args);
}

size_t Rewriter::IntegerAggregate(Nodes& nodes, size_t i, bool average, SqlValueType type)
{
    // SUM(x) of int: checked against int's range. AVG(x): that sum divided by the count,
    // which both backends cut toward zero when both are whole numbers.
    const bool big = type == SqlValueType::BigInt;
    size_t callEnd = i + 2;
    if (At(nodes, callEnd, Kw::kOVER)) {
        if (average)
            Fail(big ? u"AVG(bigint) OVER"_s : u"AVG(int) OVER"_s);
        // The window goes inside the check, rewritten like the rest of the level.
        if (IsGroupAt(nodes, callEnd + 1))
            RewriteLevel(nodes[callEnd + 1].children);
        callEnd += IsGroupAt(nodes, callEnd + 1) ? 2 : 1;
    }
    const bool space = nodes[i].space;
    Nodes sum(std::make_move_iterator(nodes.begin() + qsizetype(i)),
              std::make_move_iterator(nodes.begin() + qsizetype(callEnd)));
    nodes.erase(nodes.begin() + qsizetype(i + 1), nodes.begin() + qsizetype(callEnd));
    Nodes count;
    if (average) {
        sum.front().SetText(u"SUM"_s);
        count.push_back(MakeNode(NodeKind::Identifier, u"COUNT"_s, true));
        count.push_back(sum[1]);
    }
    sum.front().space = false;
    Nodes checked;
    if (mTarget.ownCasts) {
        // PostgreSQL sums bigint as numeric: the cast brings back bigint's range and division.
        sum.push_back(MakeRaw(big ? u"AS bigint"_s : u"AS integer"_s, true));
        checked.push_back(MakeNode(NodeKind::Identifier, u"CAST"_s, false, Kw::kCAST));
        checked.push_back(MakeGroup(std::move(sum), false));
    } else {
        sum.front().space = true;
        sum.insert(sum.begin(), MakeNode(NodeKind::Comma, u","_s, false));
        sum.insert(sum.begin(), MakeNode(NodeKind::String, big ? u"'BIGINT'"_s : u"'INT'"_s, false));
        checked.push_back(MakeNode(NodeKind::Identifier, u"sqlconvert"_s, false));
        checked.push_back(MakeGroup(std::move(sum), false));
    }
    if (average) {
        checked.push_back(MakeNode(NodeKind::Operator, u"/"_s, true));
        for (Node& n : count)
            checked.push_back(std::move(n));
    }
    nodes[i] = MakeGroup(std::move(checked), space);
    nodes[i].valueType = type;
    return i;
}

void Rewriter::DateLiteral(Node& n, bool dateOnly, int style) const
{
    const QStringView t = n.kind == NodeKind::NString ? n.Text().mid(1) : n.Text();
    const QString text = t.mid(1, t.size() - 2).toString().replace(u"''"_s, u"'"_s);
    std::optional<QDateTime> value = ParseDateLiteral(text, style);
    if (!value)
        throw EDatabaseError(EDatabaseError::Kind::Statement, u"'%1' tarihe çevrilemedi."_s.arg(text), {}, mSql);
    // A literal for a DATE loses its time, as SQL Server converts it to the date's type.
    if (dateOnly)
        value->setTime(QTime(0, 0));
    n.kind = NodeKind::String;
    n.SetText(u"'"_s + StoredDateTimeText(*value, mBackend) + u"'"_s);
}

void Rewriter::ApplyDateLiterals(Nodes& nodes) const
{
    // A text literal compared with a date takes the date's stored form, as SQL Server
    // converts the literal to the date's type.
    // A DATE column's literal becomes a date, without its time.
    bool dateOnly = false;
    const auto isDate = [&](size_t b, size_t e) {
        if (b >= e || e > nodes.size())
            return false;
        const Operand o = Describe(nodes, b, e);
        dateOnly = o.dateOnly;
        return o.type == SqlValueType::Date;
    };
    // A bound date-time is a datetime, the higher type: PostgreSQL would read a placeholder
    // compared with a DATE as a date, dropping its time.
    const auto timestamped = [&](Nodes& list, size_t j) {
        const bool space = list[j].space;
        Nodes inner;
        inner.push_back(std::move(list[j]));
        inner.front().space = false;
        inner.push_back(MakeRaw(u"AS timestamp"_s, true));
        list[j] = MakeKw(Kw::kCAST, space);
        list.insert(list.begin() + qsizetype(j + 1), MakeGroup(std::move(inner), false));
    };
    const auto isPlaceholder = [&](const Nodes& list, size_t j) {
        return mTarget.strictTypes && dateOnly && j < list.size() && list[j].kind == NodeKind::Parameter &&
               (j + 1 == list.size() || !IsArithmetic(list[j + 1]));
    };
    for (size_t k = 0; k < nodes.size(); ++k) {
        Node& n = nodes[k];
        if (n.kind == NodeKind::String) {
            if (k >= 2 && IsComparison(nodes[k - 1]) && isDate(PrimaryStart(nodes, k - 1), k - 1))
                DateLiteral(n, dateOnly);
            else if (k + 2 < nodes.size() && IsComparison(nodes[k + 1]) && isDate(k + 2, PrimaryEnd(nodes, k + 2)))
                DateLiteral(n, dateOnly);
            continue;
        }
        if (n.kind == NodeKind::Parameter && mTarget.strictTypes) {
            const bool alone = (k + 1 == nodes.size() || !IsArithmetic(nodes[k + 1])) &&
                               (k == 0 || !IsArithmetic(nodes[k - 1]) || IsComparison(nodes[k - 1]));
            const bool withDate = (k >= 2 && IsComparison(nodes[k - 1]) &&
                                   isDate(PrimaryStart(nodes, k - 1), k - 1) && dateOnly) ||
                                  (k + 2 < nodes.size() && IsComparison(nodes[k + 1]) &&
                                   isDate(k + 2, PrimaryEnd(nodes, k + 2)) && dateOnly);
            if (alone && withDate) {
                timestamped(nodes, k);
                ++k;
            }
            continue;
        }
        if (n.kw != Kw::kBETWEEN && n.kw != Kw::kIN)
            continue;
        const size_t left = k > 0 && nodes[k - 1].kw == Kw::kNOT ? k - 1 : k;
        if (left == 0 || !isDate(PrimaryStart(nodes, left), left))
            continue;
        if (n.kw == Kw::kIN) {
            if (!IsGroupAt(nodes, k + 1))
                continue;
            Nodes& items = nodes[k + 1].children;
            for (size_t j = 0; j < items.size(); ++j) {
                const bool alone = (j == 0 || items[j - 1].kind == NodeKind::Comma) &&
                                   (j + 1 == items.size() || items[j + 1].kind == NodeKind::Comma);
                if (items[j].kind == NodeKind::String && alone)
                    DateLiteral(items[j], dateOnly);
                else if (alone && isPlaceholder(items, j))
                    timestamped(items, j++);
            }
            continue;
        }
        if (k + 1 < nodes.size() && nodes[k + 1].kind == NodeKind::String)
            DateLiteral(nodes[k + 1], dateOnly);
        if (k + 3 < nodes.size() && nodes[k + 2].kw == Kw::kAND && nodes[k + 3].kind == NodeKind::String)
            DateLiteral(nodes[k + 3], dateOnly);
        // The upper bound first: the lower one grows when it is cast.
        if (k + 3 < nodes.size() && nodes[k + 2].kw == Kw::kAND && isPlaceholder(nodes, k + 3))
            timestamped(nodes, k + 3);
        if (k + 2 < nodes.size() && nodes[k + 2].kw == Kw::kAND && isPlaceholder(nodes, k + 1))
            timestamped(nodes, k + 1);
    }
}

void Rewriter::InsertDateLiterals(Nodes& nodes, size_t insert)
{
    // INSERT [INTO] t [(columns)] VALUES (...), (...): a text literal for a date column is
    // stored in the date's form.
    const size_t name = At(nodes, insert + 1, Kw::kINTO) ? insert + 2 : insert + 1;
    if (!mTypes || name >= nodes.size() || !IsNamePart(nodes[name]))
        return;
    const ObjectName target = ParseObjectName(nodes, name);
    const QStringList& parts = target.parts;
    const bool own = parts.size() == 1 ||
                     (parts.size() == 2 && (EqualsCi(parts[0], u"dbo") || IsCurrentDatabase(parts[0]))) ||
                     (parts.size() == 3 && IsCurrentDatabase(parts[0]));
    if (!own || parts.last().isEmpty())
        return;
    const QList<SqlColumnType>& columns = TableTypes(parts.last().toUpper());
    if (columns.isEmpty())
        return;
    // The type of each written column, a DATE marked apart.
    std::vector<std::pair<SqlValueType, bool>> types;
    size_t k = target.end;
    if (IsGroupAt(nodes, k)) {
        for (const Node& c : nodes[k].children) {
            if (!IsNamePart(c))
                continue;
            const QString name = RawName(c);
            std::pair<SqlValueType, bool> t{SqlValueType::Unknown, false};
            for (const SqlColumnType& column : columns) {
                if (EqualsCi(column.name, name))
                    t = {column.type, column.dateOnly};
            }
            types.push_back(t);
        }
        ++k;
    } else {
        for (const SqlColumnType& column : columns)
            types.push_back({column.type, column.dateOnly});
    }
    if (!At(nodes, k, Kw::kVALUES)) {
        SelectedDates(nodes, k, types);
        return;
    }
    for (++k; k < nodes.size(); ++k) {
        if (!IsGroupAt(nodes, k))
            continue;
        Nodes& row = nodes[k].children;
        size_t column = 0;
        size_t begin = 0;
        for (size_t j = 0; j <= row.size(); ++j) {
            if (j < row.size() && row[j].kind != NodeKind::Comma)
                continue;
            if (column < types.size() && types[column].first == SqlValueType::Date) {
                if (types[column].second) {
                    j = StoredDateValue(row, begin, j);
                } else if (j == begin + 1 &&
                           (row[begin].kind == NodeKind::String || row[begin].kind == NodeKind::NString)) {
                    if (row[begin].kind == NodeKind::NString) {
                        row[begin].view = row[begin].view.mid(1);
                        row[begin].kind = NodeKind::String;
                    }
                    DateLiteral(row[begin]);
                }
            }
            ++column;
            begin = j + 1;
        }
    }
}

void Rewriter::SelectedDates(Nodes& nodes, size_t k,
                             const std::vector<std::pair<SqlValueType, bool>>& types) const
{
    // INSERT ... SELECT: a DATE column's value loses its time, each SELECT of a UNION ALL
    // in turn. DISTINCT and UNION would compare the values before the time is cut, and
    // SQL Server after: refused rather than answered otherwise.
    bool any = false;
    for (const auto& t : types)
        any = any || t.second;
    if (!any || !mTarget.dateKeepsTime)
        return;
    const auto selectEnd = [](const Nodes& list, size_t j) {
        const Kw kw = list[j].kw;
        return kw == Kw::kFROM || kw == Kw::kWHERE || kw == Kw::kGROUP || kw == Kw::kHAVING ||
               kw == Kw::kORDER || kw == Kw::kUNION || kw == Kw::kEXCEPT || kw == Kw::kINTERSECT ||
               kw == Kw::kOPTION;
    };
    // The values are read ahead only, so they are put in place once at the end.
    RewriteList<Splice> splices;
    for (; k < nodes.size(); ++k) {
        if ((nodes[k].kw == Kw::kUNION && !At(nodes, k + 1, Kw::kALL)) || nodes[k].kw == Kw::kEXCEPT ||
            nodes[k].kw == Kw::kINTERSECT)
            Fail(u"INSERT ... SELECT ... %1 into a date column"_s.arg(nodes[k].Text().toString().toUpper()));
        if (nodes[k].kw != Kw::kSELECT)
            continue;
        size_t j = k + 1;
        if (At(nodes, j, Kw::kDISTINCT))
            Fail(u"INSERT ... SELECT DISTINCT into a date column"_s);
        if (At(nodes, j, Kw::kALL))
            ++j;
        if (At(nodes, j, Kw::kTOP)) {
            j += 2;
            if (At(nodes, j, Kw::kPERCENT))
                ++j;
        }
        size_t column = 0;
        size_t start = j;
        for (; j <= nodes.size(); ++j) {
            if (j < nodes.size() && nodes[j].kind != NodeKind::Comma && !selectEnd(nodes, j))
                continue;
            size_t end = j;
            // An alias names the item; the value stands before it.
            if (end >= start + 2 && nodes[end - 2].kw == Kw::kAS)
                end -= 2;
            else if (end >= start + 2 && IsNamePart(nodes[end - 1]) && nodes[end - 1].kw != Kw::kEND &&
                     nodes[end - 2].kind != NodeKind::Dot && nodes[end - 2].kind != NodeKind::Operator)
                end -= 1;
            // A star copies columns whose types are the source's.
            const bool star = end > start && IsOp(nodes[end - 1], u"*");
            if (column < types.size() && types[column].second && !star)
                j = StoredDateValue(nodes, start, end, &splices) + (j - end);
            if (j >= nodes.size() || nodes[j].kind != NodeKind::Comma)
                break;
            ++column;
            start = j + 1;
        }
        k = j > k ? j - 1 : k;
    }
    ApplySplices(nodes, splices);
}

size_t Rewriter::StoredDateValue(Nodes& nodes, size_t begin, size_t end, RewriteList<Splice>* later) const
{
    // A value written into a DATE column loses its time, as SQL Server converts it to
    // the column's type. Returns the end of the value.
    if (begin >= end)
        return end;
    Node& first = nodes[begin];
    if (end == begin + 1) {
        if (first.kind == NodeKind::String || first.kind == NodeKind::NString) {
            if (first.kind == NodeKind::NString) {
                first.view = first.view.mid(1);
                first.kind = NodeKind::String;
            }
            DateLiteral(first, true);
            return end;
        }
        if (first.kw == Kw::kNULL || first.kw == Kw::kDEFAULT)
            return end;
    }
    if (!mTarget.dateKeepsTime)
        return end;
    // Anything else goes through CONVERT(DATE, ...), rewritten with the rest.
    Nodes inner(std::make_move_iterator(nodes.begin() + qsizetype(begin)),
                std::make_move_iterator(nodes.begin() + qsizetype(end)));
    const bool space = inner.front().space;
    inner.front().space = true;
    inner.insert(inner.begin(), MakeNode(NodeKind::Comma, u","_s, false));
    inner.insert(inner.begin(), MakeNode(NodeKind::Identifier, u"DATE"_s, false));
    if (later) {
        Nodes with;
        with.push_back(MakeKw(Kw::kCONVERT, space));
        with.push_back(MakeGroup(std::move(inner), false));
        later->push_back({begin, end, std::move(with)});
        return end;
    }
    nodes.erase(nodes.begin() + qsizetype(begin + 1), nodes.begin() + qsizetype(end));
    nodes[begin] = MakeKw(Kw::kCONVERT, space);
    nodes.insert(nodes.begin() + qsizetype(begin + 1), MakeGroup(std::move(inner), false));
    return begin + 2;
}

void Rewriter::UpdateDateValues(Nodes& nodes) const
{
    // UPDATE t SET [qualifier.]column = value, ...: a DATE column's value loses its time.
    size_t k = 0;
    const QList<SqlColumnType> columns = TargetColumns(nodes, 1, k);
    bool any = false;
    for (const SqlColumnType& c : columns)
        any = any || c.dateOnly;
    if (!any)
        return;
    const auto isDateOnly = [&](const QString& name) {
        for (const SqlColumnType& c : columns) {
            if (EqualsCi(c.name, name))
                return c.dateOnly;
        }
        return false;
    };
    while (k < nodes.size() && nodes[k].kw != Kw::kSET)
        ++k;
    // The values are read ahead only, so they are put in place once at the end.
    RewriteList<Splice> splices;
    for (size_t item = k + 1; item < nodes.size();) {
        size_t eq = item;
        while (eq < nodes.size() && nodes[eq].kind != NodeKind::Comma && !IsOp(nodes[eq], u"="))
            ++eq;
        if (eq >= nodes.size() || !IsOp(nodes[eq], u"="))
            break;
        size_t end = eq + 1;
        while (end < nodes.size() && nodes[end].kind != NodeKind::Comma && nodes[end].kw != Kw::kWHERE &&
               nodes[end].kw != Kw::kOPTION)
            ++end;
        if (eq > item && IsNamePart(nodes[eq - 1]) && isDateOnly(RawName(nodes[eq - 1])))
            end = StoredDateValue(nodes, eq + 1, end, &splices);
        if (end >= nodes.size() || nodes[end].kind != NodeKind::Comma)
            break;
        item = end + 1;
    }
    ApplySplices(nodes, splices);
}

} // namespace SqlRewrite

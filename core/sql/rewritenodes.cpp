/*
 * Gives the rewriter's passes their shared lookups and the two steps that change a level and write
 * it out. The helpers near the top undo the quoting of a node's token text and classify keywords,
 * date parts, numbers and value types. A pass records its changes to a level as splices, which
 * ApplySplices applies together by moving nodes into a new list. EmitNodes then walks the tree,
 * calling itself for each group, and appends UTF-16 text to one buffer whose last character
 * decides the spacing.
 */
#include "rewritenodes.h"

#include <limits>

using namespace Qt::StringLiterals;

namespace SqlRewrite {

const WordTable& Keywords()
{
    static const WordTable table = [] {
        WordTable t;
        // Starts at 1 because entry 0 is the empty name of Kw::None. The stored index is the Kw
        // value KeywordOf casts back to, so names and enum must keep the same order.
        for (int i = 1; i < int(Kw::Count); ++i)
            t.Insert(kKeywordNames[i], i);
        return t;
    }();
    return table;
}

// Judges by the word alone: the LEFT of LEFT JOIN also gives true, so the caller must know it has
// a call.
bool IsTextFunction(Kw kw)
{
    switch (kw) {
    case Kw::kLEFT:
    case Kw::kRIGHT:
    case Kw::kSUBSTRING:
    case Kw::kUPPER:
    case Kw::kLOWER:
    case Kw::kLTRIM:
    case Kw::kRTRIM:
    case Kw::kTRIM:
    case Kw::kREPLACE:
    case Kw::kCHAR:
    case Kw::kNCHAR:
    case Kw::kSTR:
    case Kw::kSPACE:
    case Kw::kREPLICATE:
    case Kw::kSTUFF:
    case Kw::kREVERSE:
    case Kw::kCONCAT:
        return true;
    default:
        return false;
    }
}

QString LiteralText(const Node& n)
{
    // N'it''s' loses its N, then the outer quotes, then the doubling, giving it's.
    const QStringView t = n.kind == NodeKind::NString ? n.Text().mid(1) : n.Text();
    return t.mid(1, t.size() - 2).toString().replace(u"''"_s, u"'"_s);
}

QString RawName(const Node& n)
{
    const QStringView t = n.Text();
    if (n.kind == NodeKind::Bracketed) {
        QString inner = t.mid(1, t.size() - 2).toString();
        if (inner.contains(u']'))
            inner.replace(u"]]"_s, u"]"_s);
        return inner;
    }
    // The doubled quote stands for one: "a""b" becomes a"b. Text in other delimiters is returned
    // as it stands.
    if (n.kind == NodeKind::Quoted && t.size() >= 2 && (t.front() == u'"' || t.front() == u'`')) {
        const QChar q = t.front();
        QString inner = t.mid(1, t.size() - 2).toString();
        inner.replace(QString(2, q), QString(q));
        return inner;
    }
    return t.toString();
}

bool IsPlainIdentifier(QStringView name)
{
    if (name.isEmpty())
        return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name[i];
        const char16_t u = c.unicode();
        if (u < 128) {
            const bool letter = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || u == u'_';
            const bool digit = u >= u'0' && u <= u'9';
            if (!(letter || (digit && i > 0)))
                return false;
        } else if (!c.isLetterOrNumber()) {
            // Letters such as ş pass, but characters outside the BMP do not, as each surrogate
            // half is tested alone.
            return false;
        }
    }
    return true;
}

struct DatePart
{
    const char16_t* word;
    const char16_t* canonical;
};

// Easily confused: m is month while mi and n are minute, y is dayofyear, and w is weekday, not
// week.
constexpr DatePart kDateParts[] = {
    {u"year", u"year"},       {u"yy", u"year"},
    {u"yyyy", u"year"},       {u"quarter", u"quarter"},
    {u"qq", u"quarter"},      {u"q", u"quarter"},
    {u"month", u"month"},     {u"mm", u"month"},
    {u"m", u"month"},         {u"dayofyear", u"dayofyear"},
    {u"dy", u"dayofyear"},    {u"y", u"dayofyear"},
    {u"day", u"day"},         {u"dd", u"day"},
    {u"d", u"day"},           {u"week", u"week"},
    {u"wk", u"week"},         {u"ww", u"week"},
    {u"weekday", u"weekday"}, {u"dw", u"weekday"},
    {u"w", u"weekday"},       {u"hour", u"hour"},
    {u"hh", u"hour"},         {u"minute", u"minute"},
    {u"mi", u"minute"},       {u"n", u"minute"},
    {u"second", u"second"},   {u"ss", u"second"},
    {u"s", u"second"},        {u"millisecond", u"millisecond"},
    {u"ms", u"millisecond"},  {u"microsecond", u"microsecond"},
    {u"mcs", u"microsecond"}, {u"nanosecond", u"nanosecond"},
    {u"ns", u"nanosecond"},   {u"iso_week", u"iso_week"},
    {u"isowk", u"iso_week"},  {u"isoww", u"iso_week"},
};

const char16_t* CanonicalDatePart(QStringView word)
{
    for (const DatePart& part : kDateParts) {
        if (EqualsCi(word, QStringView(part.word)))
            return part.canonical;
    }
    return nullptr;
}

// Unknown ranks below every type, so Higher() prefers whichever side is known.
int TypeRank(SqlValueType t)
{
    switch (t) {
    case SqlValueType::Date:
        return 7;
    case SqlValueType::Float:
        return 6;
    case SqlValueType::Decimal:
        return 5;
    case SqlValueType::BigInt:
        return 4;
    case SqlValueType::Integer:
        return 3;
    case SqlValueType::Bit:
        return 2;
    case SqlValueType::Text:
        return 1;
    case SqlValueType::Binary:
        return 0;
    case SqlValueType::Unknown:
        break;
    }
    return -1;
}

SqlValueType NumberLiteralType(QStringView text)
{
    // The exponent is tested before the point, so 1.5e3 is Float, not Decimal.
    if (text.contains(u'e') || text.contains(u'E'))
        return SqlValueType::Float;
    if (text.contains(u'.'))
        return SqlValueType::Decimal;
    bool ok = false;
    const qint64 n = text.toLongLong(&ok);
    // 2147483647 is Integer; 2147483648 is Decimal, never BigInt, as is a number too long for
    // qint64.
    return ok && n <= std::numeric_limits<qint32>::max() ? SqlValueType::Integer : SqlValueType::Decimal;
}

QString TypeWord(SqlValueType t)
{
    switch (t) {
    case SqlValueType::Text:
        return u"metin"_s;
    case SqlValueType::Date:
        return u"tarih"_s;
    case SqlValueType::Binary:
        return u"ikili veri"_s;
    case SqlValueType::Unknown:
        return u"?"_s;
    default:
        return u"sayı"_s;
    }
}

namespace {

bool IsWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'#' || c == u'$' || c == u'@';
}

} // namespace

void ApplySplices(Nodes& nodes, RewriteList<Splice>& splices)
{
    if (splices.empty())
        return;
    Nodes out;
    out.reserve(nodes.size() + 2 * splices.size());
    size_t k = 0;
    for (Splice& s : splices) {
        for (; k < s.begin; ++k)
            out.push_back(std::move(nodes[k]));
        for (Node& n : s.with)
            out.push_back(std::move(n));
        // Positions refer to the list before any change: replacing [1, 3) of a b c d with x gives
        // a x d. A run with begin equal to end only inserts.
        k = s.end;
    }
    for (; k < nodes.size(); ++k)
        out.push_back(std::move(nodes[k]));
    nodes = std::move(out);
    splices.clear();
}

void EmitNodes(const Nodes& nodes, RewriteList<char16_t>& out)
{
    for (const Node& n : nodes) {
        // A node that is not a group must have text, since front() needs a character.
        const QChar first = n.kind == NodeKind::Group ? QChar(u'(') : n.Text().front();
        if (!out.empty()) {
            const QChar last = out.back();
            if (last != u'(' && last != u' ') {
                // Keeps tokens apart even when the node asks for no space: AND and x would merge
                // into ANDx, and a name N before 'a' would become N'a'.
                const bool glued = IsWordChar(last) && (IsWordChar(first) || first == u'\'' ||
                                                        first == u'"' || first == u':' || first == u'?');
                // Two minus signs, as in a - -1, or a slash before a star would otherwise open a
                // comment.
                const bool comment = (last == u'-' && first == u'-') || (last == u'/' && first == u'*');
                if (n.space || glued || comment)
                    out.push_back(u' ');
            }
        }
        if (n.kind == NodeKind::Group) {
            out.push_back(u'(');
            EmitNodes(n.children, out);
            // The buffer holds at least the parenthesis just added, so back() is valid even for an
            // empty group.
            if (out.back() == u' ')
                out.pop_back();
            out.push_back(u')');
        } else {
            const QStringView text = n.Text();
            out.insert(out.end(), text.utf16(), text.utf16() + text.size());
        }
    }
}

} // namespace SqlRewrite

/*
 * Cuts SQL text into tokens in one left-to-right pass, copying none of it: a token is stored as a
 * kind, an offset and a length in the caller's text. Whitespace and comments give no token; they
 * survive only as two flags on the token that follows them. Tokenize picks a branch from the
 * current character and the one after it, so the order of the branches decides ambiguous cases. An
 * unclosed string, name or block comment ends the pass with false and a message, and the tokens
 * found before it stay in the list.
 */
#include "sqltokenizer.h"

#include "rewritememory.h"

using namespace Qt::StringLiterals;

namespace {

bool IsDigit(char16_t u)
{
    // ASCII digits only; QChar::isDigit would also accept the digits of other scripts.
    return u >= u'0' && u <= u'9';
}

bool IsHexDigit(char16_t u)
{
    return IsDigit(u) || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
}

// Index just past a delimited run that starts at `from` (the opening delimiter) and
// ends with `close`; a doubled `close` stands for itself. -1 when it never ends.
qsizetype SkipDelimited(const QChar* p, qsizetype n, qsizetype from, char16_t close)
{
    // With 'a''b' from 0, the quotes at 2 and 3 are skipped as a pair and the one at 5 ends the
    // run, giving 6.
    qsizetype i = from + 1;
    while (i < n) {
        if (p[i].unicode() == close) {
            if (i + 1 < n && p[i + 1].unicode() == close) {
                i += 2;
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    return -1;
}

} // namespace

template <typename Tokens>
bool SqlTokenizer::Tokenize(QStringView sql, Tokens& tokens, QString& error)
{
    const QChar* p = sql.data();
    const qsizetype n = sql.size();
    // `space` and `line` describe what precedes the next token: a gap, and a line start. Each
    // pushed token clears them.
    bool space = false;
    bool line = true;
    qsizetype i = 0;
    while (i < n) {
        const char16_t c = p[i].unicode();
        // Zero at the end of the text, so the two-character tests below fail there without their
        // own bounds check.
        const char16_t next = i + 1 < n ? p[i + 1].unicode() : 0;
        if (c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\f' || c == u'\v' ||
            (c >= 128 && p[i].isSpace())) {
            space = true;
            if (c == u'\n')
                line = true;
            ++i;
            continue;
        }
        if (c == u'-' && next == u'-') {
            // Stops on the newline, not past it, so that the whitespace branch sees it and sets
            // `line`.
            while (i < n && p[i].unicode() != u'\n')
                ++i;
            space = true;
            continue;
        }
        if (c == u'/' && next == u'*') {
            // SQL Server block comments nest.
            int depth = 0;
            // The first round consumes the opening mark itself and raises depth to 1; the loop
            // then leaves at 0, or at the end of the text with depth still above 0.
            while (i < n) {
                if (p[i].unicode() == u'/' && i + 1 < n && p[i + 1].unicode() == u'*') {
                    ++depth;
                    i += 2;
                } else if (p[i].unicode() == u'*' && i + 1 < n && p[i + 1].unicode() == u'/') {
                    i += 2;
                    if (--depth == 0)
                        break;
                } else {
                    if (p[i].unicode() == u'\n')
                        line = true;
                    ++i;
                }
            }
            if (depth != 0) {
                error = u"kapanmamış /* yorum"_s;
                return false;
            }
            space = true;
            continue;
        }

        const qsizetype start = i;
        SqlTokenKind kind;
        // Must come before the identifier branch, which would split N'abc' into a name and a plain
        // string. `start` stays on the N, so the token includes the prefix.
        if ((c == u'N' || c == u'n') && next == u'\'') {
            i = SkipDelimited(p, n, i + 1, u'\'');
            if (i < 0) {
                error = u"kapanmamış metin sabiti"_s;
                return false;
            }
            kind = SqlTokenKind::NString;
        } else if (c == u'\'') {
            i = SkipDelimited(p, n, i, u'\'');
            if (i < 0) {
                error = u"kapanmamış metin sabiti"_s;
                return false;
            }
            kind = SqlTokenKind::String;
        } else if (c == u'[') {
            i = SkipDelimited(p, n, i, u']');
            if (i < 0) {
                error = u"kapanmamış [ad]"_s;
                return false;
            }
            kind = SqlTokenKind::Bracketed;
        } else if (c == u'"' || c == u'`') {
            // The run closes only with the character that opened it; a backtick inside double
            // quotes is ordinary text.
            i = SkipDelimited(p, n, i, c);
            if (i < 0) {
                error = u"kapanmamış \"ad\""_s;
                return false;
            }
            kind = SqlTokenKind::Quoted;
        } else if (IsDigit(c) || (c == u'.' && IsDigit(next))) {
            kind = SqlTokenKind::Number;
            // 0x with no digits after it is still one Number token, two characters long.
            if (c == u'0' && (next == u'x' || next == u'X')) {
                i += 2;
                while (i < n && IsHexDigit(p[i].unicode()))
                    ++i;
            } else {
                while (i < n && IsDigit(p[i].unicode()))
                    ++i;
                if (i < n && p[i].unicode() == u'.') {
                    ++i;
                    while (i < n && IsDigit(p[i].unicode()))
                        ++i;
                }
                if (i < n && (p[i].unicode() == u'e' || p[i].unicode() == u'E')) {
                    // The exponent is taken only if a digit follows: 1.5e-3 is one token, while
                    // 2e+x ends the number after the 2.
                    qsizetype j = i + 1;
                    if (j < n && (p[j].unicode() == u'+' || p[j].unicode() == u'-'))
                        ++j;
                    if (j < n && IsDigit(p[j].unicode())) {
                        i = j;
                        while (i < n && IsDigit(p[i].unicode()))
                            ++i;
                    }
                }
            }
        } else if (c == u':' && next == u':') {
            // Taken as a pair before the parameter test; otherwise the second colon of a
            // PostgreSQL cast such as x::text would start a parameter.
            kind = SqlTokenKind::Operator;
            i += 2;
        } else if (c == u':' && i + 1 < n && IsParameterChar(p[i + 1])) {
            kind = SqlTokenKind::Parameter;
            ++i;
            while (i < n && IsParameterChar(p[i]))
                ++i;
        } else if (c == u'?') {
            kind = SqlTokenKind::Parameter;
            ++i;
        } else if (c == u'@') {
            kind = SqlTokenKind::Variable;
            ++i;
            if (i < n && p[i].unicode() == u'@')
                ++i;
            while (i < n && IsIdentifierChar(p[i]))
                ++i;
        } else if (IsIdentifierStart(p[i])) {
            kind = SqlTokenKind::Identifier;
            ++i;
            while (i < n && IsIdentifierChar(p[i]))
                ++i;
        } else if (c == u'(') {
            kind = SqlTokenKind::OpenParen;
            ++i;
        } else if (c == u')') {
            kind = SqlTokenKind::CloseParen;
            ++i;
        } else if (c == u',') {
            kind = SqlTokenKind::Comma;
            ++i;
        } else if (c == u'.') {
            kind = SqlTokenKind::Dot;
            ++i;
        } else if (c == u';') {
            kind = SqlTokenKind::Semicolon;
            ++i;
        } else {
            kind = SqlTokenKind::Operator;
            // Any other character becomes an operator of length one, so the loop always advances;
            // += arrives as two tokens.
            const bool twoChar =
                (c == u'<' && (next == u'>' || next == u'=')) || (c == u'>' && next == u'=') ||
                (c == u'!' && (next == u'=' || next == u'<' || next == u'>')) || (c == u'|' && next == u'|');
            i += twoChar ? 2 : 1;
        }
        tokens.push_back(SqlToken{kind, space, line, start, i - start});
        space = false;
        line = false;
    }
    return true;
}

// The template body is visible only in this source file, so a further list type needs its own
// instantiation here to link.
template bool SqlTokenizer::Tokenize(QStringView, std::vector<SqlToken>&, QString&);
template bool SqlTokenizer::Tokenize(QStringView, SqlRewrite::RewriteList<SqlToken>&, QString&);

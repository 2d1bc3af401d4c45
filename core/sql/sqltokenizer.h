#pragma once

#include <QString>
#include <QStringView>
#include <vector>

enum class SqlTokenKind : quint8
{
    Identifier, // bare word, also #temp names
    Bracketed,  // [name]
    Quoted,     // "name" or `name`
    String,     // '...'
    NString,    // N'...'
    Number,     // 12, 1.5, 1e3, 0x1F
    Parameter,  // :name or ?
    Variable,   // @name, @@name
    Operator,   // + - * / % = <> != >= <= !< !> || :: and other single characters
    Comma,
    Dot,
    Semicolon,
    OpenParen,
    CloseParen
};

struct SqlToken
{
    SqlTokenKind kind;
    bool spaceBefore; // whitespace or a comment separates it from the previous token
    bool lineStart;   // no other token before it on its line
    qsizetype start;
    qsizetype length;
};

// Splits SQL Server text into tokens. Whitespace and comments are not returned; the
// token after them carries the fact, so that callers can keep statements readable
// without ever looking inside literals or comments.
class SqlTokenizer
{
public:
    // Returns false and names the unterminated construct in `error` when the text
    // cannot be split (an open literal, bracket or block comment). `Tokens` is a
    // std::vector of SqlToken, with the standard allocator or the rewriter's.
    template <typename Tokens>
    static bool Tokenize(QStringView sql, Tokens& tokens, QString& error);

    // Named parameter characters as Qt's placeholder parser sees them.
    static bool IsParameterChar(QChar c)
    {
        const char16_t u = c.unicode();
        return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'_';
    }
    static bool IsIdentifierStart(QChar c)
    {
        const char16_t u = c.unicode();
        if (u < 128)
            return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || u == u'_' || u == u'#';
        return c.isLetter();
    }
    static bool IsIdentifierChar(QChar c)
    {
        const char16_t u = c.unicode();
        if (u < 128)
            return IsParameterChar(c) || u == u'#' || u == u'$' || u == u'@';
        return c.isLetterOrNumber() || c.category() == QChar::Mark_NonSpacing;
    }
};

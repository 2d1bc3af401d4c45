/*
 * Replaces string literals in statements, and quoted values in error texts, with a mask.
 * MaskedStatement works on the tokens of the SQL and copies what lies between the literals.
 * MaskedErrorText has free text to deal with, so it gathers the names the statements show outside
 * their literals and masks quoted spans that match none of them. MaskedDatabaseError applies both
 * to an error's parts, while MaskedSecrets stands apart and replaces given strings in a text.
 */
#include "maskedstatement.h"

#include "edatabaseerror.h"
#include "sqltokenizer.h"

#include <QSet>
#include <QUrl>

#include <vector>

using namespace Qt::StringLiterals;

namespace {

const QString kMask = u"***"_s;

// What a statement shows outside its literals, upper-cased: words, numbers, operators,
// and bracketed and quoted names without their delimiters.
void CollectNames(const QString& sql, QSet<QString>& names)
{
    std::vector<SqlToken> tokens;
    QString error;
    // A text that cannot be split still gives the names before the open construct.
    SqlTokenizer::Tokenize(sql, tokens, error);
    for (const SqlToken& token : tokens) {
        const QStringView text = QStringView(sql).mid(token.start, token.length);
        switch (token.kind) {
        case SqlTokenKind::Bracketed: {
            // [a]]b] becomes A]B: delimiters cut, the doubled bracket made single, the case
            // levelled for the later lookup.
            QString name = text.mid(1, text.size() - 2).toString();
            names.insert(name.replace(u"]]"_s, u"]"_s).toUpper());
            break;
        }
        case SqlTokenKind::Quoted: {
            const QChar quote = text.front();
            QString name = text.mid(1, text.size() - 2).toString();
            names.insert(name.replace(QString(2, quote), QString(quote)).toUpper());
            break;
        }
        // A literal's text must stay out of the set, or MaskQuotedSpans would let the same value
        // through in the error text.
        case SqlTokenKind::String:
        case SqlTokenKind::NString:
        case SqlTokenKind::Parameter:
            break;
        default:
            // Words, numbers and operators show in the masked statement anyway.
            names.insert(text.toString().toUpper());
            break;
        }
    }
}

// Masks the parenthesised values that follow `marker` up to the line's last ")".
QString MaskValuesAfter(const QString& line, QStringView marker)
{
    const qsizetype at = line.indexOf(marker);
    if (at < 0)
        return line;
    const qsizetype open = at + marker.size();
    // The last bracket is taken because a value may hold brackets itself: "Key (name)=(A (B))
    // already exists." becomes "Key (name)=(***) already exists."
    const qsizetype close = line.lastIndexOf(u')');
    // When the value is cut off before its bracket, the last one found lies in the marker or
    // before it, or there is none; the rest of the line is then masked.
    if (close < open)
        return line.left(open) + kMask;
    return line.left(open) + kMask + line.mid(close);
}

// Masks every quoted span of `line` that is not a known name. A quote that is never
// closed (an apostrophe in a word) starts no span.
QString MaskQuotedSpans(const QString& line, const QSet<QString>& names)
{
    QString out;
    qsizetype i = 0;
    const qsizetype n = line.size();
    while (i < n) {
        const QChar c = line.at(i);
        if (c != u'\'' && c != u'"') {
            out += c;
            ++i;
            continue;
        }
        qsizetype end = i + 1;
        bool closed = false;
        while (end < n) {
            // A doubled quote stands for one inside the span and does not end it: 'a''b' is a
            // single span.
            if (line.at(end) == c) {
                if (end + 1 < n && line.at(end + 1) == c) {
                    end += 2;
                    continue;
                }
                closed = true;
                break;
            }
            ++end;
        }
        // Only the quote itself is copied and the scan resumes right after it, so a later span in
        // the other quote sign is still found.
        if (!closed) {
            out += c;
            ++i;
            continue;
        }
        QString content = line.mid(i + 1, end - i - 1);
        content.replace(QString(2, c), QString(c));
        out += c;
        // The lookup uses the undoubled, upper-cased content, but a known name is written as it
        // stood. With price in the statement, "price" stays and 'abc' becomes '***'.
        out += names.contains(content.toUpper()) ? line.mid(i + 1, end - i - 1) : kMask;
        out += c;
        i = end + 1;
    }
    return out;
}

bool IsConnectionKind(EDatabaseError::Kind kind)
{
    switch (kind) {
    case EDatabaseError::Kind::ConnectionFailed:
    case EDatabaseError::Kind::LoginFailed:
    case EDatabaseError::Kind::DatabaseMissing:
    case EDatabaseError::Kind::NotConnected:
        return true;
    default:
        return false;
    }
}

} // namespace

QString MaskedStatement(const QString& sql)
{
    std::vector<SqlToken> tokens;
    QString error;
    const bool whole = SqlTokenizer::Tokenize(sql, tokens, error);
    QString out;
    out.reserve(sql.size());
    qsizetype copied = 0;
    for (const SqlToken& token : tokens) {
        if (token.kind != SqlTokenKind::String && token.kind != SqlTokenKind::NString)
            continue;
        out += QStringView(sql).mid(copied, token.start - copied);
        out += token.kind == SqlTokenKind::NString ? u"N'***'"_s : u"'***'"_s;
        copied = token.start + token.length;
    }
    if (whole) {
        out += QStringView(sql).mid(copied);
        return out;
    }
    const qsizetype restStart = tokens.empty() ? 0 : tokens.back().start + tokens.back().length;
    out += QStringView(sql).mid(copied, restStart - copied);
    // The open construct follows blanks and whole comments; those are kept.
    qsizetype at = restStart;
    while (at < sql.size() && sql.at(at).isSpace())
        ++at;
    out += QStringView(sql).mid(restStart, at - restStart);
    // Where the open construct would have ended is unknown, so everything from its start is
    // dropped: SELECT 'a', 'bc comes out as SELECT '***', '***'.
    const QStringView rest = QStringView(sql).mid(at);
    if (rest.startsWith(u"'"))
        out += u"'***'"_s;
    else if (rest.startsWith(u"N'", Qt::CaseInsensitive))
        out += u"N'***'"_s;
    else
        out += kMask;
    return out;
}

QString MaskedErrorText(const QString& text, const QStringList& statements)
{
    QSet<QString> names;
    for (const QString& statement : statements)
        CollectNames(statement, names);
    QStringList lines = text.split(u'\n');
    for (QString& line : lines) {
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(u"LINE "_s)) {
            // PostgreSQL quotes the statement near the error.
            const qsizetype colon = line.indexOf(u':');
            if (colon >= 0) {
                line = line.left(colon + 1) + MaskedStatement(line.mid(colon + 1));
                continue;
            }
        }
        if (trimmed.startsWith(u"DETAIL:"_s)) {
            // These values stand in brackets without quotes, so MaskQuotedSpans alone would leave
            // them readable.
            line = MaskValuesAfter(line, u")=(");
            line = MaskValuesAfter(line, u"row contains (");
        }
        line = MaskQuotedSpans(line, names);
    }
    return lines.join(u'\n');
}

EDatabaseError MaskedDatabaseError(const EDatabaseError& error, const QString& sql)
{
    // Returned unchanged: a name quoted in such a message need not occur in the statement and
    // would turn into the mask.
    if (IsConnectionKind(error.ErrorKind()))
        return error;
    const QStringList statements{sql, error.Statement()};
    EDatabaseError masked(error.ErrorKind(), MaskedErrorText(error.Message(), statements), error.NativeCode(),
                          MaskedStatement(error.Statement()));
    masked.SetDetail(MaskedErrorText(error.Detail(), statements));
    // The constructor leaves the constraint at None, so it has to be copied over for callers that
    // react to it.
    masked.SetConstraint(error.ConstraintOf(), error.ConstraintObject());
    return masked;
}

QString MaskedSecrets(const QString& text, const QStringList& secrets)
{
    QString masked = text;
    for (const QString& secret : secrets) {
        // Replacing an empty string would put the mask between the characters of the text.
        if (secret.isEmpty())
            continue;
        // toHtmlEscaped leaves the apostrophe alone, hence the third form: a&b'c is also looked
        // for as a&amp;b'c, a&amp;b&apos;c and a%26b%27c.
        const QString forms[] = {secret, secret.toHtmlEscaped(), secret.toHtmlEscaped().replace(u'\'', u"&apos;"_s),
                                 QString::fromLatin1(QUrl::toPercentEncoding(secret))};
        for (const QString& form : forms)
            masked.replace(form, kMask);
    }
    return masked;
}

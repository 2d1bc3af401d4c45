/*
 * Rewrites the word BUGUN in report statements by plain, case-sensitive text replacement. No SQL
 * is parsed, so a match inside a string literal or a longer name is replaced too. Each function
 * works on its own copy of the statement and returns it.
 */
#include "bugunmacro.h"

#include <array>

using namespace Qt::StringLiterals;

namespace {

const QString kWord = u"BUGUN"_s;

// Replaces the word inside every occurrence of `before` + BUGUN + `after` by `value`.
void ReplaceAround(QString& sql, const QString& before, const QString& after, const QString& value)
{
    // With "=" before and ")" after, "=BUGUN)" turns into "=", the value and ")".
    sql.replace(before + kWord + after, before + value + after);
}

} // namespace

QString ExpandBugunEverywhere(const QString& sql, const QString& programDateLiteral)
{
    QString result = sql;
    result.replace(kWord, programDateLiteral);
    return result;
}

QString ExpandBugunInDesigner(const QString& sql, const QString& programDateLiteral)
{
    struct Pattern
    {
        QString before;
        QString after;
    };
    const std::array<Pattern, 4> patterns{{{u" "_s, u" "_s}, {u"="_s, u" "_s}, {u"="_s, u")"_s}, {u">"_s, u" "_s}}};
    QString result = sql;
    // The blank after the literal comes on top of the kept character, so "=BUGUN)" ends in a blank
    // and ")".
    for (const Pattern& pattern : patterns)
        ReplaceAround(result, pattern.before, pattern.after, programDateLiteral + u' ');
    return result;
}

QString ExpandBugunAsSubquery(const QString& sql)
{
    struct Pattern
    {
        QString before;
        QString after;
    };
    // The "=" entry already rewrites the tail of "<=BUGUN" and ">=BUGUN". The subquery does not
    // contain the word, so a later pass cannot expand it again.
    const std::array<Pattern, 8> patterns{{{u"="_s, {}},
                                           {u">"_s, {}},
                                           {u"<"_s, {}},
                                           {u"<="_s, {}},
                                           {u">="_s, {}},
                                           {u"("_s, {}},
                                           {{}, u")"_s},
                                           {u"\""_s, u"\""_s}}};
    const QString subquery = QString::fromUtf16(kBugunSubquery);
    QString result = sql;
    for (const Pattern& pattern : patterns) {
        // The quotes go with the word: "BUGUN" in double quotes is the subquery alone.
        if (pattern.before == u"\""_s)
            result.replace(pattern.before + kWord + pattern.after, subquery);
        else
            ReplaceAround(result, pattern.before, pattern.after, subquery);
    }
    return result;
}

/*
 * Checks three ways of expanding the BUGUN macro in SQL text against one shared table of
 * statements. Each case holds an input and the result expected from each rule, and a single test
 * runs all three over it. Two rules insert a date literal passed in by the caller, the third a
 * fixed subquery. An expected text equal to the input means that the rule must leave the statement
 * alone.
 */
#include "bugunmacro.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct MacroCase
{
    const char* name;
    QString sql;
    QString everywhere;
    QString designer;
    QString subquery;
};

// The quotes belong to the value, so the rules are expected to insert it as it is.
const QString kDate = u"'2026-03-05'"_s;
const QString kSub = QString::fromUtf16(kBugunSubquery);

// One statement through the three rules side by side: where they agree and where they part.
std::vector<MacroCase> MacroCases()
{
    // The designer rule puts a blank after the date and keeps the character that followed:
    // "=BUGUN)" becomes the date, a blank and ")", and "=BUGUN " ends in two blanks. With nothing
    // after the macro it does not match, so in "A=BUGUN OR B=BUGUN" only the first is replaced.
    // The subquery rule skips a macro after a blank or comma, but replaces a double-quoted one
    // together with its quotes.
    return {
        {"equals without blank", u"WHERE TARIH=BUGUN"_s, u"WHERE TARIH="_s + kDate, u"WHERE TARIH=BUGUN"_s,
         u"WHERE TARIH="_s + kSub},
        {"equals with a blank after", u"WHERE TARIH=BUGUN AND X=1"_s, u"WHERE TARIH="_s + kDate + u" AND X=1"_s,
         u"WHERE TARIH="_s + kDate + u"  AND X=1"_s, u"WHERE TARIH="_s + kSub + u" AND X=1"_s},
        {"blank before", u"WHERE TARIH = BUGUN "_s, u"WHERE TARIH = "_s + kDate + u" "_s,
         u"WHERE TARIH = "_s + kDate + u"  "_s, u"WHERE TARIH = BUGUN "_s},
        {"equals and closing parenthesis", u"(TARIH=BUGUN)"_s, u"(TARIH="_s + kDate + u")"_s,
         u"(TARIH="_s + kDate + u" )"_s, u"(TARIH="_s + kSub + u")"_s},
        {"greater", u"TARIH>BUGUN "_s, u"TARIH>"_s + kDate + u" "_s, u"TARIH>"_s + kDate + u"  "_s,
         u"TARIH>"_s + kSub + u" "_s},
        {"less stays for the designer", u"TARIH<BUGUN "_s, u"TARIH<"_s + kDate + u" "_s, u"TARIH<BUGUN "_s,
         u"TARIH<"_s + kSub + u" "_s},
        {"less or equal", u"TARIH<=BUGUN"_s, u"TARIH<="_s + kDate, u"TARIH<=BUGUN"_s, u"TARIH<="_s + kSub},
        {"greater or equal", u"TARIH>=BUGUN"_s, u"TARIH>="_s + kDate, u"TARIH>=BUGUN"_s, u"TARIH>="_s + kSub},
        {"opening parenthesis", u"DATEADD(d,1,(BUGUN))"_s, u"DATEADD(d,1,("_s + kDate + u"))"_s,
         u"DATEADD(d,1,(BUGUN))"_s, u"DATEADD(d,1,("_s + kSub + u"))"_s},
        {"closing parenthesis", u"DATEADD(d,1,BUGUN)"_s, u"DATEADD(d,1,"_s + kDate + u")"_s,
         u"DATEADD(d,1,BUGUN)"_s, u"DATEADD(d,1,"_s + kSub + u")"_s},
        {"double quotes", u"TARIH = \"BUGUN\""_s, u"TARIH = \""_s + kDate + u"\""_s, u"TARIH = \"BUGUN\""_s,
         u"TARIH = "_s + kSub},
        {"after a comma", u"SELECT A,BUGUN FROM T"_s, u"SELECT A,"_s + kDate + u" FROM T"_s,
         u"SELECT A,BUGUN FROM T"_s, u"SELECT A,BUGUN FROM T"_s},
        {"lower case is no macro", u"TARIH=bugun "_s, u"TARIH=bugun "_s, u"TARIH=bugun "_s, u"TARIH=bugun "_s},
        {"twice", u"A=BUGUN OR B=BUGUN"_s, u"A="_s + kDate + u" OR B="_s + kDate,
         u"A="_s + kDate + u"  OR B=BUGUN"_s, u"A="_s + kSub + u" OR B="_s + kSub},
    };
}

TEST(BugunMacro, EachRuleReplacesOnlyItsOwnPatterns)
{
    for (const MacroCase& c : MacroCases()) {
        // Adds the case name to a failure message, since all cases share the same three checks.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ExpandBugunEverywhere(c.sql, kDate), c.everywhere);
        EXPECT_EQ(ExpandBugunInDesigner(c.sql, kDate), c.designer);
        EXPECT_EQ(ExpandBugunAsSubquery(c.sql), c.subquery);
    }
}

} // namespace

/*
 * Tests how a list's query is put together from a user condition, a branch condition and a row
 * limit, and when a change to them reopens the dataset. The fixture fills a small table and counts
 * opens through AfterOpen, so a test can tell a reopen from a mere change of settings.
 * ApplyListQueryParts stores the parts in the dataset and returns whether it reopened it.
 * BranchPart and And build the conditions, each a text with the values to bind; their texts are
 * also checked without a database.
 */
#include "listqueryparts.h"

#include "dbtest.h"
#include "tddset.h"
#include "tfield.h"

#include <QList>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The list dataset's parts and when they reopen it, on a table with branch columns.
class ListQueryPartsTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        Db().Exec(u"CREATE TABLE SUBELER (SUBEID INT NOT NULL PRIMARY KEY, SUBEKODU NVARCHAR(10))"_s);
        Db().Exec(u"INSERT INTO SUBELER VALUES (1, 'MRK')"_s);
        Db().Exec(u"INSERT INTO SUBELER VALUES (2, 'SB2')"_s);
        Db().Exec(u"CREATE TABLE LISTE (ID INT NOT NULL PRIMARY KEY, ADI NVARCHAR(20), KSKODU NVARCHAR(20), "
                  "SUBEID INT)"_s);
        // Codes are wrapped in commas so that a search for ",MRK," finds whole codes only. Row 4
        // has no code list and row 5 no branch id: the first is shown to every branch, the second
        // is not found by any id. The nulls are typed so that they can be bound to their columns.
        const QList<std::tuple<int, QString, QVariant, QVariant>> rows = {
            {1, u"Elma"_s, u",MRK,"_s, 1},
            {2, u"Armut"_s, u",SB2,"_s, 2},
            {3, u"Kiraz"_s, u",MRK,SB2,"_s, 1},
            {4, u"Erik"_s, QVariant(QMetaType(QMetaType::QString)), 2},
            {5, u"Elmas"_s, u",SB3,"_s, QVariant(QMetaType(QMetaType::Int))},
        };
        for (const auto& [id, adi, kodu, sube] : rows)
            Db().Exec(u"INSERT INTO LISTE (ID, ADI, KSKODU, SUBEID) VALUES (?, ?, ?, ?)"_s, {id, adi, kodu, sube});
        mList = std::make_unique<TDDSet>(&Db());
        mList->eTableName = u"LISTE"_s;
        mList->eOrder = u"ID"_s;
        // Counts every real open, which is how the tests see a reopen that the return value alone
        // might misreport.
        mList->AfterOpen = [this](TDataSet&) { ++mOpens; };
    }

    // Walks the whole dataset and leaves it at the end. The fixture orders by ID, so the result
    // can be compared as a list.
    QList<int> Ids()
    {
        QList<int> ids;
        for (mList->First(); !mList->Eof(); mList->Next())
            ids.append(mList->FieldByName(u"ID"_s).AsInteger());
        return ids;
    }

    // The parameter name is fixed, so two prefixes give the same text and differ only in the
    // value.
    static SqlCondition NameStarts(const QString& prefix)
    {
        return {u"ADI LIKE :LFG1"_s, {{u"LFG1"_s, prefix + u'%'}}};
    }

    std::unique_ptr<TDDSet> mList;
    int mOpens = 0;
};

TEST_P(ListQueryPartsTest, ReopensOnlyWhenTextOrValuesChange)
{
    // The dataset is still closed, so the parts are stored for the next open and nothing is
    // reopened.
    EXPECT_FALSE(ApplyListQueryParts(*mList, {{}, {}, u"2"_s}));
    mList->Open();
    EXPECT_EQ(mList->eTop, u"2"_s);
    EXPECT_EQ(Ids(), (QList<int>{1, 2}));
    EXPECT_EQ(mOpens, 1);

    struct Step
    {
        const char* name;
        ListQueryParts parts;
        bool reopened;
        QList<int> ids;
        QString top;
    };
    // The steps build on each other, so their order matters. A new limit alone is stored but does
    // not reopen, hence still two rows under limit 3. A user condition empties the limit so that
    // the search covers the whole list, and the limit returns once that condition is gone. In
    // "branch part", E% finds 1, 4 and 5 and MRK finds 1, 3 and 4, which leaves 1 and 4.
    const std::vector<Step> steps = {
        {"same parts again", {{}, {}, u"2"_s}, false, {1, 2}, u"2"_s},
        {"row limit alone", {{}, {}, u"3"_s}, false, {1, 2}, u"3"_s},
        {"user condition lifts the limit", {NameStarts(u"El"_s), {}, u"3"_s}, true, {1, 5}, QString()},
        {"same condition", {NameStarts(u"El"_s), {}, u"3"_s}, false, {1, 5}, QString()},
        {"same text, other value", {NameStarts(u"Ki"_s), {}, u"3"_s}, true, {3}, QString()},
        {"branch part", {NameStarts(u"E"_s), BranchPart(u",MRK,"_s, true, false, false), u"3"_s}, true, {1, 4},
         QString()},
        {"branch part by id", {{}, BranchPart(u",SB2,"_s, false, false, true), u"9"_s}, true, {2, 4}, u"9"_s},
        {"nothing", {{}, {}, u"9"_s}, true, {1, 2, 3, 4, 5}, u"9"_s},
    };
    int opens = mOpens;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        EXPECT_EQ(ApplyListQueryParts(*mList, step.parts), step.reopened);
        // Expects exactly one open per reopening step, so a double open would show up too.
        opens += step.reopened ? 1 : 0;
        EXPECT_EQ(mOpens, opens);
        EXPECT_EQ(mList->eTop, step.top);
        EXPECT_EQ(Ids(), step.ids);
    }
    // A forced refresh opens with the parts as they are.
    mList->Close();
    EXPECT_FALSE(ApplyListQueryParts(*mList, {{}, {}, u"1"_s}));
    mList->Open();
    EXPECT_EQ(Ids(), (QList<int>{1}));
}

TEST_P(ListQueryPartsTest, BranchPartsFindTheirRows)
{
    struct BranchCase
    {
        const char* name;
        QString codes;
        bool kskodu;
        bool subeId;
        QList<int> ids;
    };
    // In "both", the code list gives 2, 3 and 4 and the branch id gives 2 and 4, and a row has to
    // pass both. Without codes, or without a column to test, the part is empty and all rows are
    // shown.
    const std::vector<BranchCase> cases = {
        {"comma list column", u",MRK,"_s, true, false, {1, 3, 4}},
        {"two codes", u",SB2,SB3,"_s, true, false, {2, 3, 4, 5}},
        {"branch id", u",MRK,"_s, false, true, {1, 3}},
        {"both", u",SB2,"_s, true, true, {2, 4}},
        {"no codes", QString(), true, true, {1, 2, 3, 4, 5}},
        {"nothing applies", u",MRK,"_s, false, false, {1, 2, 3, 4, 5}},
    };
    mList->Open();
    for (const BranchCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The third argument stays false because it asks for a SKODU column, which LISTE does not
        // have.
        const SqlCondition branch = BranchPart(c.codes, c.kskodu, false, c.subeId);
        // The return value is not checked, because the last two cases both yield an empty part and
        // so need no reopen between them.
        ApplyListQueryParts(*mList, {{}, branch, {}});
        EXPECT_EQ(Ids(), c.ids);
    }
}

TEST_P(ListQueryPartsTest, ValuesOfALeftOutPartAreNotBound)
{
    // A list that leaves its user part out still opens with the part's values set.
    mList->eFilterOptions = foNotUseUserFilter;
    // The option set above keeps this text out of the query, so :LFG1 does not appear in it while
    // its value is still set. Binding that value would address a parameter the query lacks.
    mList->eFilterUser = u"ADI LIKE :LFG1"_s;
    mList->eFilterUserParams = {{u"LFG1"_s, u"El%"_s}};
    mList->eFilterSube = u"SUBEID = :LFS1"_s;
    mList->eFilterSubeParams = {{u"LFS1"_s, 2}};
    mList->Open();
    // Branch 2 has rows 2 and 4. Neither starts with El, so this result shows that the user part
    // was really left out.
    EXPECT_EQ(Ids(), (QList<int>{2, 4}));
    mList->Close();
    mList->eFilterOptions = {};
    mList->Open();
    // Now both parts apply: El% finds 1 and 5, branch 2 finds 2 and 4, and they share no row.
    EXPECT_EQ(Ids(), (QList<int>{}));
    mList->Close();
    mList->eFilterSubeParams = {{u"LFS1"_s, 1}};
    mList->Open();
    EXPECT_EQ(Ids(), (QList<int>{1}));
}

TEST(ListQueryParts, BranchPartJoinsWhatApplies)
{
    EXPECT_TRUE(BranchPart(QString(), true, true, true).IsEmpty());
    EXPECT_TRUE(BranchPart(u",A,"_s, false, false, false).IsEmpty());
    const SqlCondition both = BranchPart(u",A,"_s, true, true, false);
    EXPECT_TRUE(both.text.contains(u"KSKODU"_s));
    EXPECT_TRUE(both.text.contains(u"SKODU LIKE"_s));
    // Each side is put in parentheses before joining, so an OR inside one cannot reach into the
    // other.
    EXPECT_TRUE(both.text.contains(u") AND ("_s));
    EXPECT_TRUE(both.params.isEmpty());
}

TEST(ListQueryParts, AndJoinsConditionsAndValues)
{
    const SqlCondition a{u"A = :P1"_s, {{u"P1"_s, 1}}};
    // The OR is deliberate: AND binds more tightly in SQL, so without parentheses C = 1 would let
    // rows through whatever A is.
    const SqlCondition b{u"B = :Q1 OR C = 1"_s, {{u"Q1"_s, 2}}};
    const SqlCondition both = And(a, b);
    EXPECT_EQ(both.text, u"(A = :P1) AND (B = :Q1 OR C = 1)"_s);
    EXPECT_EQ(both.params.size(), 2);
    // An empty side leaves the other as it was, with no parentheses added. Text made of blanks
    // counts as empty too.
    EXPECT_EQ(And(a, {}), a);
    EXPECT_EQ(And({u"  "_s, {}}, b), b);
}

KAVIX_BOTH_BACKENDS(ListQueryPartsTest);

} // namespace

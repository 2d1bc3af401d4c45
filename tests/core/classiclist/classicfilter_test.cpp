/*
 * Checks how a classic list turns filter row texts, tab captions, an extra condition and a master
 * link into one SELECT, and how search and date stepping read typed text. The database tests share
 * one path: List() builds the dataset, Build() makes a ClassicStatement from a
 * ClassicStatementInput, and Run() loads that text with its parameters into the same dataset and
 * reads the ids back. The expected ids rest on the six rows inserted in SetUp(), so changing a row
 * there shifts results in several tests. The plain TEST cases at the end call the helper functions
 * directly and need no database.
 */
#include "classicfilter.h"

#include "dbtest.h"
#include "eabort.h"
#include "sqldialect.h"
#include "tdatasource.h"
#include "tddset.h"
#include "tfield.h"

#include <QDateTime>
#include <QList>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Leaving out the time gives midnight, the first moment of the day, which rows 2, 4 and 6 use to
// test the lower edge of a date filter.
QDateTime At(int y, int m, int d, int h = 0, int min = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min));
}

// A classic list's table with the values its filter row trips over: quotes, wildcards,
// decimals, Turkish capitals, times of day, a looked-up group and two guest names.
class ClassicFilterTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        Db().Exec(u"CREATE TABLE GRUP (GRUPID INT NOT NULL PRIMARY KEY, ADI NVARCHAR(30))"_s);
        Db().Exec(u"INSERT INTO GRUP VALUES (1, 'Meyve')"_s);
        Db().Exec(u"INSERT INTO GRUP VALUES (2, 'Sebze')"_s);
        Db().Exec(u"CREATE TABLE LISTE (ID INT NOT NULL PRIMARY KEY, KODU NVARCHAR(20), ADI NVARCHAR(50), "
                  "FIYAT FLOAT, ADET INT, TARIH DATETIME, GRUPID INT, SKODU NVARCHAR(10), MADI1 NVARCHAR(30), "
                  "MADI2 NVARCHAR(30))"_s);
        // Row 1 holds the 10:30 that the time-of-day case looks for. Rows 2 and 3 sit at 00:00 and
        // 23:59 of the same day, so a filter on 16.03.2024 must cover the whole day to find both.
        Add(1, u"A1"_s, u"Elma"_s, 10.5, 3, At(2024, 3, 15, 10, 30), 1, u"M"_s, u"Veli Ali"_s, u"Ayşe"_s);
        Add(2, u"A2"_s, u"Armut"_s, 20.25, 5, At(2024, 3, 16), 2, u"M"_s, u"Can"_s, u"Ali Rıza"_s);
        Add(3, u"B_1"_s, u"O'Neil"_s, 30.0, 0, At(2024, 3, 16, 23, 59), 1, u"M"_s, u"Deniz"_s, QString());
        Add(4, u"B%2"_s, u"Elmalı"_s, 0.1, 7, At(2024, 4, 1), 2, u"M"_s, u"Ece"_s, u"Kaan"_s);
        Add(5, u"İ7"_s, u"İşlem"_s, 7.0, 2, At(2024, 5, 1, 9), 1, u"M"_s, u"Alim"_s, QString());
        // This row shares its quantity with row 1, its day with rows 2 and 3 and its group with
        // rows 1, 3 and 5. If the branch condition got lost, id 6 would turn up in those results.
        Add(6, u"C1"_s, u"Başka şube"_s, 5.0, 3, At(2024, 3, 16), 1, u"X"_s, u"Ali"_s, QString());
    }

    // Values are bound, so the quote in O'Neil needs no escaping here. An empty madi2 is stored as
    // a typed NULL, which gives the search over both guest names rows without a second guest.
    void Add(int id, const QString& kodu, const QString& adi, double fiyat, int adet, const QDateTime& tarih,
             int grupId, const QString& sube, const QString& madi1, const QString& madi2)
    {
        Db().Exec(u"INSERT INTO LISTE (ID, KODU, ADI, FIYAT, ADET, TARIH, GRUPID, SKODU, MADI1, MADI2) "
                  "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
                  {id, kodu, adi, fiyat, adet, tarih, grupId, sube, madi1,
                   madi2.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(madi2)});
    }

    // The list dataset as a classic form declares it: the branch condition is its own and
    // must hold whatever the user filters.
    std::unique_ptr<TDDSet> List()
    {
        // The lookup field and the master link keep a plain pointer to this dataset, so the
        // fixture owns it. Another call to List() replaces it, so the list from the earlier call
        // must be gone by then.
        mGroups = std::make_unique<TDDSet>(&Db());
        mGroups->eTableName = u"GRUP"_s;
        mGroups->Open();
        auto ds = std::make_unique<TDDSet>(&Db());
        ds->eTableName = u"LISTE"_s;
        ds->eOrder = u"ID"_s;
        ds->eFilterSube = u"SKODU = :SUBE"_s;
        ds->eFilterSubeParams = {{u"SUBE"_s, u"M"_s}};
        // Only the first entry spells out std::pair; it fixes the element type for the braces
        // after it. Strings get size 50, the other types 0.
        for (const auto& [name, type] : {std::pair{u"ID"_s, ftInteger}, {u"KODU"_s, ftString}, {u"ADI"_s, ftString},
                                         {u"FIYAT"_s, ftFloat}, {u"ADET"_s, ftInteger}, {u"TARIH"_s, ftDateTime},
                                         {u"GRUPID"_s, ftInteger}, {u"SKODU"_s, ftString},
                                         {u"MADI1"_s, ftString}, {u"MADI2"_s, ftString}})
            ds->AddField(name, type, type == ftString ? 50 : 0);
        // GRUPADI is no column of LISTE: its value comes from GRUP.ADI by way of GRUPID, so row 1
        // with group 1 shows Meyve. A filter on it therefore can't simply name the field in the
        // WHERE clause.
        TField* grupAdi = ds->AddField(u"GRUPADI"_s, ftString, 30, fkLookup);
        grupAdi->SetLookupDataSet(mGroups.get());
        grupAdi->SetKeyFields(u"GRUPID"_s);
        grupAdi->SetLookupKeyFields(u"GRUPID"_s);
        grupAdi->SetLookupResultField(u"ADI"_s);
        // Another field without a column behind it. A filter typed under HESAPKODU is expected to
        // work on KODU instead.
        ds->AddField(u"HESAPKODU"_s, ftString, 20, fkCalculated);
        return ds;
    }

    ClassicStatement Build(const TDDSet& list, const ClassicStatementInput& input)
    {
        return BuildClassicStatement(list, input, DialectFor(Backend()));
    }

    // Opens the list on the statement as the form does and returns the ids it shows.
    static QList<int> Run(TDDSet& list, const ClassicStatement& statement)
    {
        // Several tests run one list repeatedly with changed statements, so it is closed before it
        // gets the new text and values.
        list.Close();
        list.SetCommandText(statement.text);
        for (auto it = statement.params.constBegin(); it != statement.params.constEnd(); ++it)
            list.ParamByName(it.key()) = it.value();
        list.Open();
        QList<int> ids;
        // The ids are collected in dataset order, so an expected list checks the ORDER BY as well
        // as the rows found.
        for (list.First(); !list.Eof(); list.Next())
            ids.append(list.FieldByName(u"ID"_s).AsInteger());
        return ids;
    }

    // Starts from a fresh list, so nothing carries over between cases. The limit of 1000 is far
    // above the six rows and can't hide a missing condition.
    QList<int> Ids(const QList<ClassicFilterColumn>& columns, bool bothGuestNames = false)
    {
        auto list = List();
        ClassicStatementInput input;
        input.columns = columns;
        input.rowLimit = u"1000"_s;
        input.bothGuestNames = bothGuestNames;
        return Run(*list, Build(*list, input));
    }

    std::unique_ptr<TDDSet> mGroups;
};

// The ids are listed in ID order because List() sets eOrder to ID and these cases set no sort
// field.
struct FilterCase
{
    const char* name;
    QList<ClassicFilterColumn> columns;
    QList<int> ids;
};

// Some cases need tracing. ">10,5" leaves out row 1, whose price is exactly 10.5. "abc" under ADET
// adds no condition, so the prefix "e" under ADI alone decides and finds Elma and Elmalı. "B_"
// finds B_1 but not B%2, so the underscore must be escaped, while "B%" finds both. "=Elma" drops
// Elmalı, which the bare prefix would include. "Ali" under MADI1 finds Alim but not Veli Ali,
// because only the start of the name counts.
TEST_P(ClassicFilterTest, FilterRowTextsFindTheRowsTheyDescribe)
{
    // Row 6 is another branch's: no filter ever shows it.
    const std::vector<FilterCase> cases = {
        {"nothing typed", {{u"ADI"_s, u"  "_s}}, {1, 2, 3, 4, 5}},
        {"whole number with operator", {{u"ADET"_s, u">= 3"_s}}, {1, 2, 4}},
        {"less or equal", {{u"ADET"_s, u"<=2"_s}}, {3, 5}},
        {"not equal number", {{u"ADET"_s, u"<>3"_s}}, {2, 3, 4, 5}},
        {"plain number is equal", {{u"ADET"_s, u"7"_s}}, {4}},
        {"letters in a number column filter nothing, others still do", {{u"ADET"_s, u"abc"_s}, {u"ADI"_s, u"e"_s}},
         {1, 4}},
        {"decimal comma", {{u"FIYAT"_s, u"20,25"_s}}, {2}},
        {"decimal dot", {{u"FIYAT"_s, u"0.1"_s}}, {4}},
        {"decimal greater", {{u"FIYAT"_s, u">10,5"_s}}, {2, 3}},
        {"text is a prefix", {{u"ADI"_s, u"Elma"_s}}, {1, 4}},
        {"text ignores Turkish case", {{u"ADI"_s, u"iş"_s}}, {5}},
        {"text after = is the whole value", {{u"ADI"_s, u"=Elma"_s}}, {1}},
        {"text after <> is every other row", {{u"ADI"_s, u"<>Elma"_s}}, {2, 3, 4, 5}},
        {"quote in text", {{u"ADI"_s, u"O'N"_s}}, {3}},
        {"underscore is plain", {{u"KODU"_s, u"B_"_s}}, {3}},
        {"percent is a wildcard", {{u"KODU"_s, u"B%"_s}}, {3, 4}},
        {"percent alone is every row", {{u"KODU"_s, u"%"_s}}, {1, 2, 3, 4, 5}},
        {"date dd.mm.yyyy is the whole day", {{u"TARIH"_s, u"16.03.2024"_s}}, {2, 3}},
        {"date yyyy-mm-dd", {{u"TARIH"_s, u"2024-03-16"_s}}, {2, 3}},
        {"date from", {{u"TARIH"_s, u">=16.03.2024"_s}}, {2, 3, 4, 5}},
        {"date before", {{u"TARIH"_s, u"<16.03.2024"_s}}, {1}},
        {"time of day", {{u"TARIH"_s, u"10:30"_s}}, {1}},
        {"not a date", {{u"TARIH"_s, u"32.13.2024"_s}}, {1, 2, 3, 4, 5}},
        {"lookup column", {{u"GRUPADI"_s, u"meyve"_s}}, {1, 3, 5}},
        {"lookup column with quote", {{u"GRUPADI"_s, u"S'"_s}}, {}},
        {"account code column filters KODU", {{u"HESAPKODU"_s, u"A"_s}}, {1, 2}},
        {"two columns", {{u"ADI"_s, u"E"_s}, {u"ADET"_s, u"<5"_s}}, {1}},
        {"guest name alone is a prefix", {{u"MADI1"_s, u"Ali"_s}}, {5}},
    };
    // The trace adds the case name to a failure, since the compared id lists alone don't tell
    // which filter text went wrong.
    for (const FilterCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Ids(c.columns), c.ids);
    }
}

// With both guests searched, "ali" is found inside Veli Ali (1), in the second name Ali Rıza (2)
// and in Alim (5); row 6 stays hidden by its branch. "ay" matches only Ayşe, a second guest.
// Without the flag the text is again a prefix of MADI1 alone, which leaves row 5.
TEST_P(ClassicFilterTest, GuestNameSearchesBothGuestsAnywhere)
{
    EXPECT_EQ(Ids({{u"MADI1"_s, u"ali"_s}}, true), QList<int>({1, 2, 5}));
    EXPECT_EQ(Ids({{u"MADI1"_s, u"ay"_s}}, true), QList<int>({1}));
    EXPECT_EQ(Ids({{u"MADI1"_s, u"ali"_s}}, false), QList<int>({5}));
}

TEST_P(ClassicFilterTest, UnreadableTextsAreNamedAndNeverReachTheStatement)
{
    auto list = List();
    ClassicStatementInput input;
    // The first three texts can't be read as the type of their column. The fourth stands in a text
    // column, where any text is a valid value, so it must not be listed as an error.
    input.columns = {{u"ADET"_s, u">=x"_s}, {u"FIYAT"_s, u"12.x"_s}, {u"TARIH"_s, u"99.99.2024"_s},
                     {u"ADI"_s, u"'; DROP TABLE LISTE --"_s}};
    input.rowLimit = u"1000"_s;
    const ClassicStatement statement = Build(*list, input);
    EXPECT_EQ(statement.errors.keys().size(), 3);
    EXPECT_TRUE(statement.errors.contains(u"ADET"_s));
    EXPECT_TRUE(statement.errors.contains(u"FIYAT"_s));
    EXPECT_TRUE(statement.errors.contains(u"TARIH"_s));
    // Typed text is only ever a bound value.
    EXPECT_FALSE(statement.text.contains(u"DROP"_s));
    // The value carries the trailing % of a prefix search, so the whole typed text, quote
    // included, is just a pattern to compare with.
    EXPECT_TRUE(statement.params.values().contains(QVariant(u"'; DROP TABLE LISTE --%"_s)));
    // The unreadable columns add no condition, so the statement still runs. It returns nothing
    // because no ADI starts with the typed text.
    EXPECT_EQ(Run(*list, statement), QList<int>());
    EXPECT_EQ(Db().Scalar(u"SELECT COUNT(*) FROM LISTE"_s).toInt(), 6);
}

TEST_P(ClassicFilterTest, StatementShapeFollowsTheDataset)
{
    auto list = List();
    ClassicStatementInput input;
    input.rowLimit = u"2"_s;

    // Nothing filters: the row limit holds and the dataset's own conditions stay.
    ClassicStatement statement = Build(*list, input);
    EXPECT_EQ(statement.top, u"2"_s);
    // Only the start and the end are compared here, so the test doesn't fix what a dialect may put
    // between them.
    EXPECT_TRUE(statement.text.startsWith(u"SELECT TOP 2 * FROM [LISTE] WHERE (SKODU = :SUBE)"_s))
        << statement.text.toStdString();
    EXPECT_TRUE(statement.text.endsWith(u" ORDER BY ID "_s));
    EXPECT_EQ(Run(*list, statement), QList<int>({1, 2}));

    // A column condition lifts the limit; the marked column orders the list.
    input.columns = {{u"ADET"_s, u">0"_s}};
    // Row 3 has ADET 0 and drops out. The rest come by rising price: 0.1 (row 4), 7.0 (row 5),
    // 10.5 (row 1), 20.25 (row 2).
    input.sortField = u"FIYAT"_s;
    statement = Build(*list, input);
    EXPECT_TRUE(statement.top.isEmpty());
    EXPECT_FALSE(statement.text.contains(u"TOP"_s));
    EXPECT_EQ(Run(*list, statement), QList<int>({4, 5, 1, 2}));

    // The extra condition alone keeps the limit; the opener's condition always applies.
    input.columns.clear();
    input.sortField.clear();
    input.extra = u"ADET > 2"_s;
    list->eFilter = u"GRUPID = 2"_s;
    statement = Build(*list, input);
    EXPECT_EQ(statement.top, u"2"_s);
    // The opener's condition comes first, then the branch, then the extra text. Each has its own
    // parentheses, so an OR inside one part can't loosen the others.
    EXPECT_EQ(statement.allFilter, u"(GRUPID = 2) AND (SKODU = :SUBE) AND (ADET > 2)"_s);
    EXPECT_EQ(Run(*list, statement), QList<int>({2, 4}));

    // Columns and DISTINCT; a dataset that leaves its branch condition out.
    list->eFilter.clear();
    input.extra.clear();
    list->eDistinct = true;
    list->eColumns = u"GRUPID"_s;
    list->eOrder = u"GRUPID"_s;
    // With the branch condition left out and the opener's and extra conditions cleared, nothing is
    // left to filter on, so the expected text has no WHERE at all.
    list->eFilterOptions = foNotUseSubeFilter;
    statement = Build(*list, input);
    EXPECT_EQ(statement.text, u"SELECT DISTINCT TOP 2 GRUPID FROM [LISTE] ORDER BY GRUPID "_s);
}

TEST_P(ClassicFilterTest, SameTextWithOtherValuesIsAnotherQuery)
{
    auto list = List();
    ClassicStatementInput input;
    input.columns = {{u"ADI"_s, u"Elma"_s}};
    const ClassicStatement first = Build(*list, input);
    EXPECT_TRUE(first.SameQuery(Build(*list, input)));
    input.columns = {{u"ADI"_s, u"Armut"_s}};
    const ClassicStatement second = Build(*list, input);
    // Both texts are equal because the typed value is a parameter. Comparing text alone would take
    // Armut for the query already shown, so SameQuery() has to look at the values too.
    EXPECT_EQ(first.text, second.text);
    EXPECT_FALSE(first.SameQuery(second));
}

struct TabCase
{
    const char* name;
    QString field;
    QString caption;
    QList<int> ids;
};

// A caption is an accelerator such as "&1", a space, the value, and optionally a colon with a
// description. "&1 3:: Üç adet" therefore filters ADET on 3 and finds row 1. HEPSI gives a
// condition that is present but empty.
TEST_P(ClassicFilterTest, TabsFilterOnTheirField)
{
    const std::vector<TabCase> cases = {
        {"all", u"ADET"_s, u"&0 HEPSI"_s, {1, 2, 3, 4, 5}},
        {"numeric tab with a description", u"ADET"_s, u"&1 3:: Üç adet"_s, {1}},
        {"text tab is the whole value", u"ADI"_s, u"&2 Elma"_s, {1}},
        {"text tab with a quote", u"ADI"_s, u"&3 O'Neil: İrlandalı"_s, {3}},
        {"date tab", u"TARIH"_s, u"&4 16.03.2024"_s, {2, 3}},
    };
    for (const TabCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto list = List();
        const std::optional<SqlCondition> tab = ClassicTabCondition(*list, c.field, c.caption, DialectFor(Backend()));
        ASSERT_TRUE(tab.has_value());
        ClassicStatementInput input;
        input.tab = *tab;
        input.rowLimit = u"1000"_s;
        const ClassicStatement statement = Build(*list, input);
        // Only a tab that really filters lifts the row limit; the HEPSI tab keeps it.
        EXPECT_EQ(statement.top.isEmpty(), !tab->IsEmpty());
        EXPECT_EQ(Run(*list, statement), c.ids);
    }
    auto list = List();
    // Ocak is no date and üç is no number, so no condition comes back. That differs from HEPSI,
    // whose empty condition means every row.
    EXPECT_FALSE(ClassicTabCondition(*list, u"TARIH"_s, u"&1 Ocak"_s, DialectFor(Backend())).has_value());
    EXPECT_FALSE(ClassicTabCondition(*list, u"ADET"_s, u"&1 üç:: adet"_s, DialectFor(Backend())).has_value());
}

TEST_P(ClassicFilterTest, SearchMovesToTheFirstMatchOrStays)
{
    auto list = List();
    list->Open();
    // Starting on the last row shows that the search isn't limited to the rows after the cursor:
    // Elmalı is found above it.
    list->Last();
    EXPECT_TRUE(ClassicSearchLocate(*list, u"ADI"_s, u"elmal"_s));
    EXPECT_EQ(list->FieldByName(u"ID"_s).AsInteger(), 4);
    EXPECT_TRUE(ClassicSearchLocate(*list, u"ADI"_s, u"İŞ"_s));
    EXPECT_EQ(list->FieldByName(u"ID"_s).AsInteger(), 5);
    EXPECT_FALSE(ClassicSearchLocate(*list, u"ADI"_s, u"zz"_s));
    EXPECT_EQ(list->FieldByName(u"ID"_s).AsInteger(), 5);
    // Rows 2 and 3 both fall on this day whatever their time; the first one in list order wins.
    EXPECT_TRUE(ClassicSearchLocate(*list, u"TARIH"_s, QDate(2024, 3, 16)));
    EXPECT_EQ(list->FieldByName(u"ID"_s).AsInteger(), 2);
}

TEST_P(ClassicFilterTest, TheMasterLinkHoldsUnderEveryFilter)
{
    auto list = List();
    // Without the branch condition the master link alone limits the rows, and row 6 would now
    // count as one of group 1.
    list->eFilterSube.clear();
    list->eFilterSubeParams.clear();
    TDataSource groups(mGroups.get());
    list->eMasterDetayFilter = u"GRUPID=:GRUPID"_s;
    list->SetMasterSource(&groups);
    ASSERT_TRUE(mGroups->Locate(u"GRUPID"_s, 2));
    ClassicStatementInput input;
    input.rowLimit = u"1000"_s;
    EXPECT_EQ(Run(*list, Build(*list, input)), QList<int>({2, 4}));
    input.columns = {{u"KODU"_s, u"a"_s}};
    EXPECT_EQ(Run(*list, Build(*list, input)), QList<int>({2}));
    // The same statement follows the master's row.
    ASSERT_TRUE(mGroups->Locate(u"GRUPID"_s, 1));
    // Group 1 holds rows 1, 3, 5 and 6, but of their codes only A1 starts with "a".
    EXPECT_EQ(Run(*list, Build(*list, input)), QList<int>({1}));
}

KAVIX_BOTH_BACKENDS(ClassicFilterTest);

// The extra text is placed as written between parentheses in the WHERE clause, so it has to stay
// one complete condition. Semicolons and dashes are fine inside a quoted value but not outside it.
// "1=1) OR (1=1" has as many opening as closing parentheses, yet its first one closes the wrapper,
// so counting totals isn't enough. ":P" is refused because the typed text brings no value for a
// parameter.
TEST(ClassicFilter, ExtraConditionMustBeOneCondition)
{
    const struct
    {
        QString text;
        bool accepted;
    } cases[] = {
        {u""_s, true},
        {u"ADET > 2 AND ADI LIKE 'A%'"_s, true},
        {u"(ADET > 2) OR (ADI = 'a;b')"_s, true},
        {u"ADI = 'x -- y'"_s, true},
        {u"ADET > 2; DELETE FROM LISTE"_s, false},
        {u"ADET > 2 -- the rest"_s, false},
        {u"ADET > 2 /* note */"_s, false},
        {u"1=1) OR (1=1"_s, false},
        {u"(ADET > 2"_s, false},
        {u"ADI = 'open"_s, false},
        {u"ADI = :P"_s, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(ExtraConditionProblem(c.text).isEmpty(), c.accepted);
    }
}

// Empty or unreadable text becomes today without taking the step. Otherwise the date moves by
// whole days over month and year ends, with 2024 as a leap year, and a typed time is kept.
TEST(ClassicFilter, UpAndDownStepTheDate)
{
    const QDate today(2024, 3, 1);
    EXPECT_EQ(StepFilterDate(QString(), -1, today), u"01.03.2024"_s);
    EXPECT_EQ(StepFilterDate(u"xx"_s, 1, today), u"01.03.2024"_s);
    EXPECT_EQ(StepFilterDate(u"01.03.2024"_s, -1, today), u"29.02.2024"_s);
    EXPECT_EQ(StepFilterDate(u"31.12.2024"_s, 1, today), u"01.01.2025"_s);
    EXPECT_EQ(StepFilterDate(u"31.12.2024 10:15"_s, 1, today), u"01.01.2025 10:15"_s);
}

TEST(ClassicFilter, SearchValuesAndMatches)
{
    const QDate today(2024, 6, 1);
    EXPECT_EQ(ClassicSearchValue(ftString, u"ab"_s, today), QVariant(u"ab"_s));
    EXPECT_EQ(ClassicSearchValue(ftDateTime, u"16.03.2024"_s, today), QVariant(QDate(2024, 3, 16)));
    // A missing year is taken from today, here 2024.
    EXPECT_EQ(ClassicSearchValue(ftDate, u"16.03"_s, today), QVariant(QDate(2024, 3, 16)));
    // A two-digit year gives no value, whereas a complete but impossible date throws. Callers have
    // to handle both outcomes.
    EXPECT_FALSE(ClassicSearchValue(ftDate, u"16.03.24"_s, today).has_value());
    EXPECT_THROW(ClassicSearchValue(ftDate, u"32.13.2024"_s, today), ESystemError);

    EXPECT_TRUE(ClassicSearchMatches(u"İstanbul"_s, u"ist"_s));
    EXPECT_FALSE(ClassicSearchMatches(u"Istanbul"_s, u"ist"_s));
    EXPECT_TRUE(ClassicSearchMatches(u"ılık"_s, u"IL"_s));
    EXPECT_FALSE(ClassicSearchMatches(u"Ankara"_s, u"nk"_s));
    // A date value is compared with the day only, so 22:00 still matches. An empty field matches
    // no date.
    EXPECT_TRUE(ClassicSearchMatches(At(2024, 3, 16, 22, 0), QDate(2024, 3, 16)));
    EXPECT_FALSE(ClassicSearchMatches(QVariant(), QDate(2024, 3, 16)));
}

TEST(ClassicFilter, ColumnFieldsAndEditNames)
{
    TDDSet list;
    list.AddField(u"KODU"_s, ftString, 10);
    list.AddField(u"TOPLAM"_s, ftFloat, 0, fkCalculated);
    list.AddField(u"HESAPKODU"_s, ftString, 10, fkCalculated);
    EXPECT_EQ(ClassicColumnField(list, u"KODU"_s), u"KODU"_s);
    EXPECT_EQ(ClassicColumnField(list, u"HESAPKODU"_s), u"KODU"_s);
    // A calculated field has no column to filter on, so the name comes back empty. HESAPKODU is
    // the exception, since it is mapped to KODU.
    EXPECT_EQ(ClassicColumnField(list, u"TOPLAM"_s), QString());
    EXPECT_EQ(ClassicFilterEditName(u"HESAPKODU"_s), u"KODU"_s);
    EXPECT_EQ(ClassicFilterEditName(u"ADI"_s), u"ADI"_s);
}

} // namespace

/*
 * Turns filter trees, typed filter-row text, date ranges and tab texts into SQL conditions and
 * runs them against a table of awkward values, comparing the ids of the rows that come back. A
 * tree of criteria items and groups goes to ListConditionBuilder, which returns a condition text
 * with named parameters; ApplyListQueryParts puts it on the list dataset, which is then opened.
 * Checking ids instead of SQL lets the same expectations hold on both backends. ParseFilterRowText
 * makes a criteria item or an error from what a user types, and CriteriaText goes the other way,
 * putting a tree into words. The tests of those two at the end use no database.
 */
#include "listcondition.h"

#include "dbtest.h"
#include "eabort.h"
#include "listqueryparts.h"
#include "listtabs.h"
#include "sqldialect.h"
#include "tddset.h"
#include "tfield.h"

#include <QDateTime>
#include <QList>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

using Op = TCriteriaOperator;

// One comparison with up to two values; the second is for the between operators. The value list
// stays empty.
TCriteriaItem Item(const QString& field, Op op, const QVariant& value = {}, const QVariant& value2 = {})
{
    return TCriteriaItem{field, op, value, value2, {}};
}

// For the list operators: the values go in the last member and the two single values stay empty.
TCriteriaItem ListItem(const QString& field, Op op, const QVariantList& values)
{
    return TCriteriaItem{field, op, {}, {}, values};
}

// A node is an item or another group, so calls can be nested to build a tree. The negation applies
// to the whole group after its nodes are joined, not to each node.
TCriteriaGroup Group(std::vector<TCriteriaNode> nodes, TCriteriaGroup::Join join = TCriteriaGroup::And,
                     bool negated = false)
{
    TCriteriaGroup group;
    group.join = join;
    group.negated = negated;
    group.nodes = std::move(nodes);
    return group;
}

QDateTime At(int y, int m, int d, int h = 0, int min = 0, int s = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min, s));
}

// A list table whose rows hold the values filters trip over: quotes, wildcards, brackets,
// backslashes, the words True/False/NULL as text, midnight and last-second times, NULLs.
class ListConditionTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        Db().Exec(u"CREATE TABLE GRUP (GRUPID INT NOT NULL PRIMARY KEY, ADI NVARCHAR(30))"_s);
        Db().Exec(u"INSERT INTO GRUP VALUES (1, 'Meyve')"_s);
        Db().Exec(u"INSERT INTO GRUP VALUES (2, 'Sebze')"_s);
        Db().Exec(u"CREATE TABLE LISTE (ID INT NOT NULL PRIMARY KEY, KODU NVARCHAR(20), ADI NVARCHAR(50), "
                  "FIYAT FLOAT, ADET INT, TARIH DATETIME, GUN DATE, SAAT DATETIME, AKTIF BIT, GRUPID INT)"_s);
        // The expected ids below follow from these rows. Rows 2 and 3 lie on the same day, at
        // midnight and in its last second, to test both ends of a day. Row 5 has NULL in price,
        // quantity, dates and time, and row 4 has no group, so they drop out of ordinary
        // comparisons on those columns.
        Add(1, u"A1"_s, u"Elma"_s, 10.5, 3, At(2024, 3, 15, 10, 30), QDate(2024, 3, 15), At(2024, 3, 15, 8, 15), 1, 1);
        Add(2, u"A2"_s, u"Armut"_s, 20.25, 5, At(2024, 3, 16), QDate(2024, 3, 16), At(2024, 3, 15, 12, 45), 0, 2);
        Add(3, u"B_1"_s, u"O'Neil"_s, 30.0, 0, At(2024, 3, 16, 23, 59, 59), QDate(2024, 3, 17), At(2024, 1, 1), 1, 1);
        Add(4, u"B%2"_s, u"True"_s, 0.1, 7, At(2024, 4, 1), QDate(2024, 4, 1), At(2024, 1, 1, 18, 0), 0, {});
        Add(5, u"C[3]"_s, u"False"_s, {}, {}, {}, {}, {}, 1, 2);
        Add(6, u"NULL"_s, u"Falsetto"_s, 5.0, 1, At(2024, 2, 29, 12), QDate(2024, 2, 29), At(2024, 2, 29, 12), 0, 2);
        Add(7, u"İ7"_s, u"İşlem"_s, 7.0, 2, At(2024, 5, 1, 9), QDate(2024, 5, 1), At(2024, 5, 1, 9), 1, 1);
        Add(8, u"A\\1"_s, u"Bs"_s, 8.0, 3, At(2024, 5, 2, 9), QDate(2024, 5, 2), At(2024, 5, 2, 9), 1, 1);
    }

    void Add(int id, const QString& kodu, const QString& adi, const QVariant& fiyat, const QVariant& adet,
             const QVariant& tarih, const QVariant& gun, const QVariant& saat, int aktif, const QVariant& grupId)
    {
        // Typed NULLs: the PostgreSQL driver binds an untyped one as text.
        const auto typed = [](const QVariant& value, QMetaType type) {
            // An invalid value becomes a null QVariant that still knows its type, so the driver
            // can bind it as a number or a date.
            return value.isValid() ? value : QVariant(type);
        };
        Db().Exec(u"INSERT INTO LISTE (ID, KODU, ADI, FIYAT, ADET, TARIH, GUN, SAAT, AKTIF, GRUPID) "
                  "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
                  {id, kodu, adi, typed(fiyat, QMetaType(QMetaType::Double)),
                   typed(adet, QMetaType(QMetaType::Int)), typed(tarih, QMetaType(QMetaType::QDateTime)),
                   typed(gun, QMetaType(QMetaType::QDate)), typed(saat, QMetaType(QMetaType::QDateTime)), aktif,
                   typed(grupId, QMetaType(QMetaType::Int))});
    }

    // The list dataset as a list form declares it, with the group name looked up.
    std::unique_ptr<TDDSet> ListDataSet()
    {
        // The lookup field keeps a plain pointer to this dataset, so it lives in the fixture and
        // outlasts the list dataset returned to the test. Another call replaces it, so use the
        // lookup field of the latest list dataset alone.
        mGroups = std::make_unique<TDDSet>(&Db());
        mGroups->eTableName = u"GRUP"_s;
        mGroups->Open();
        auto ds = std::make_unique<TDDSet>(&Db());
        ds->eTableName = u"LISTE"_s;
        // Sorting by ID makes the result lists ascending, so they compare directly with the
        // expected ids.
        ds->eOrder = u"ID"_s;
        ds->AddField(u"ID"_s, ftInteger);
        ds->AddField(u"KODU"_s, ftString, 20);
        ds->AddField(u"ADI"_s, ftString, 50);
        ds->AddField(u"FIYAT"_s, ftFloat);
        ds->AddField(u"ADET"_s, ftInteger);
        ds->AddField(u"TARIH"_s, ftDateTime);
        ds->AddField(u"GUN"_s, ftDate);
        ds->AddField(u"SAAT"_s, ftDateTime);
        ds->AddField(u"AKTIF"_s, ftBoolean);
        ds->AddField(u"GRUPID"_s, ftInteger);
        // GRUPADI is no column of LISTE: its value is found by matching GRUPID in GRUP and taking
        // ADI from there. A condition on it must therefore be turned into one on GRUPID.
        TField* grupAdi = ds->AddField(u"GRUPADI"_s, ftString, 30, fkLookup);
        grupAdi->SetLookupDataSet(mGroups.get());
        grupAdi->SetKeyFields(u"GRUPID"_s);
        grupAdi->SetLookupKeyFields(u"GRUPID"_s);
        grupAdi->SetLookupResultField(u"ADI"_s);
        return ds;
    }

    SqlCondition Build(const TDDSet& ds, const TCriteriaGroup& group)
    {
        // The prefix names the parameters, so the first one is LFG1.
        ListConditionBuilder builder(ds, DialectFor(Backend()), u"LFG"_s);
        // SAAT is a date-time column used for its time of day. Without this call a time typed for
        // it would not be known to belong to such a column.
        builder.SetTimeFields({u"SAAT"_s});
        // LISTE has no MADI1, so the text searches in this fixture are prefix searches; searching
        // anywhere in the text has its own test below.
        builder.SetContainsFields({u"MADI1"_s});
        return builder.Translate(group);
    }

    // The ids of the rows the list shows under the condition the tree gives.
    QList<int> Ids(const TCriteriaGroup& group)
    {
        // Uses a fresh dataset per tree, so no condition is left over from the case before. The
        // condition has to be set before Open.
        auto ds = ListDataSet();
        ApplyListQueryParts(*ds, {Build(*ds, group), {}, u"1000"_s});
        ds->Open();
        return Ids(*ds);
    }

    static QList<int> Ids(TDataSet& ds)
    {
        QList<int> ids;
        // Walks the dataset from the first row to the end and leaves the cursor there.
        for (ds.First(); !ds.Eof(); ds.Next())
            ids.append(ds.FieldByName(u"ID"_s).AsInteger());
        return ids;
    }

    std::unique_ptr<TDDSet> mGroups;
};

// A tree and the ids of the rows it must find, in ascending order; the name appears in the trace
// when a case fails.
struct ConditionCase
{
    const char* name;
    TCriteriaGroup group;
    QList<int> ids;
};

// Each case runs a tree through Build, ApplyListQueryParts and Open, and reads back the ids.
// Comparing rows rather than SQL means the builder may write a condition differently per backend
// as long as it finds the same rows.
TEST_P(ListConditionTest, ConditionsFindTheRowsTheyDescribe)
{
    // The result when a tree adds no condition, as with an empty tree or a time of midnight. Row 5
    // belongs to it, which shows that no hidden comparison with its NULLs is left in the query.
    const QList<int> all{1, 2, 3, 4, 5, 6, 7, 8};
    // Two rules explain many of the ids. First, a comparison with NULL is not true in SQL, so ADET
    // <> 3 gives 2, 3, 4, 6 and 7 without row 5, and NOT BETWEEN on FIYAT leaves row 5 out too.
    // Second, "=" on text is a prefix search but "<>" is exact: ADI = False also finds Falsetto (5
    // and 6), while KODU <> A returns all eight rows, since no code is exactly A.
    const std::vector<ConditionCase> cases = {
        // Text: "=" and typed text are prefix searches; "%" is the user's wildcard, the other
        // pattern characters are plain.
        {"text prefix", Group({Item(u"KODU"_s, Op::Like, u"A"_s)}), {1, 2, 8}},
        {"text equal is a prefix", Group({Item(u"KODU"_s, Op::Equal, u"A1"_s)}), {1}},
        {"text not equal is exact", Group({Item(u"KODU"_s, Op::NotEqual, u"A"_s)}), all},
        {"text not equal a value", Group({Item(u"KODU"_s, Op::NotEqual, u"A1"_s)}), {2, 3, 4, 5, 6, 7, 8}},
        {"underscore is plain", Group({Item(u"KODU"_s, Op::Like, u"B_"_s)}), {3}},
        {"percent is a wildcard", Group({Item(u"KODU"_s, Op::Like, u"B%"_s)}), {3, 4}},
        {"percent inside", Group({Item(u"KODU"_s, Op::Like, u"B%2"_s)}), {4}},
        {"bracket is plain", Group({Item(u"KODU"_s, Op::Like, u"C["_s)}), {5}},
        {"backslash is plain", Group({Item(u"KODU"_s, Op::Like, u"A\\"_s)}), {8}},
        {"quote in value", Group({Item(u"ADI"_s, Op::Equal, u"O'Neil"_s)}), {3}},
        {"True as text", Group({Item(u"ADI"_s, Op::Equal, u"True"_s)}), {4}},
        {"False as text", Group({Item(u"ADI"_s, Op::Equal, u"False"_s)}), {5, 6}},
        {"Falsetto as text", Group({Item(u"ADI"_s, Op::Like, u"Falsetto"_s)}), {6}},
        {"NULL as text", Group({Item(u"KODU"_s, Op::Equal, u"NULL"_s)}), {6}},
        {"not like", Group({Item(u"ADI"_s, Op::NotLike, u"F"_s)}), {1, 2, 3, 4, 7, 8}},
        {"text less", Group({Item(u"ADI"_s, Op::Less, u"B"_s)}), {2}},
        {"text between", Group({Item(u"KODU"_s, Op::Between, u"A1"_s, u"A2"_s)}), {1, 2}},
        {"text in list", Group({ListItem(u"KODU"_s, Op::InList, {u"A1"_s, u"NULL"_s, u"B%2"_s})}), {1, 4, 6}},
        {"text not in list", Group({ListItem(u"KODU"_s, Op::NotInList, {u"A1"_s, u"A2"_s})}), {3, 4, 5, 6, 7, 8}},
        {"Turkish capitals", Group({Item(u"ADI"_s, Op::Like, u"iş"_s)}), {7}},
        {"empty text is equal", Group({Item(u"KODU"_s, Op::Equal, QString())}), {}},
        // Numbers, also typed with a decimal comma.
        {"number greater", Group({Item(u"FIYAT"_s, Op::Greater, 10.5)}), {2, 3}},
        {"number greater equal", Group({Item(u"FIYAT"_s, Op::GreaterEqual, 10.5)}), {1, 2, 3}},
        {"number less", Group({Item(u"FIYAT"_s, Op::Less, 5.0)}), {4}},
        {"number less equal", Group({Item(u"FIYAT"_s, Op::LessEqual, 5.0)}), {4, 6}},
        {"decimal comma", Group({Item(u"FIYAT"_s, Op::Equal, u"20,25"_s)}), {2}},
        {"decimal dot", Group({Item(u"FIYAT"_s, Op::Equal, u"0.1"_s)}), {4}},
        {"number not equal", Group({Item(u"ADET"_s, Op::NotEqual, 3)}), {2, 3, 4, 6, 7}},
        {"number between", Group({Item(u"FIYAT"_s, Op::Between, 5.0, 10.5)}), {1, 6, 7, 8}},
        {"number not between", Group({Item(u"FIYAT"_s, Op::NotBetween, 5.0, 10.5)}), {2, 3, 4}},
        {"number like is equal", Group({Item(u"ADET"_s, Op::Like, 7)}), {4}},
        {"number in list", Group({ListItem(u"ADET"_s, Op::InList, {3, 7})}), {1, 4, 8}},
        {"number not in list", Group({ListItem(u"ADET"_s, Op::NotInList, {3, 7})}), {2, 3, 6, 7}},
        {"blank", Group({Item(u"FIYAT"_s, Op::Blank)}), {5}},
        {"not blank", Group({Item(u"TARIH"_s, Op::NotBlank)}), {1, 2, 3, 4, 6, 7, 8}},
        // Booleans compare as bits, whatever the value's spelling.
        {"boolean true", Group({Item(u"AKTIF"_s, Op::Equal, true)}), {1, 3, 5, 7, 8}},
        {"boolean false", Group({Item(u"AKTIF"_s, Op::Equal, false)}), {2, 4, 6}},
        {"boolean not true", Group({Item(u"AKTIF"_s, Op::NotEqual, true)}), {2, 4, 6}},
        {"boolean typed True", Group({Item(u"AKTIF"_s, Op::Equal, u"True"_s)}), {1, 3, 5, 7, 8}},
        {"boolean typed Hayır", Group({Item(u"AKTIF"_s, Op::Equal, u"Hayır"_s)}), {2, 4, 6}},
        // A date stands for its whole day on a date-time column.
        {"date equal", Group({Item(u"TARIH"_s, Op::Equal, QDate(2024, 3, 16))}), {2, 3}},
        {"date typed", Group({Item(u"TARIH"_s, Op::Equal, u"16.03.2024"_s)}), {2, 3}},
        {"date not equal", Group({Item(u"TARIH"_s, Op::NotEqual, QDate(2024, 3, 16))}), {1, 4, 6, 7, 8}},
        {"date less", Group({Item(u"TARIH"_s, Op::Less, QDate(2024, 3, 16))}), {1, 6}},
        {"date less equal", Group({Item(u"TARIH"_s, Op::LessEqual, QDate(2024, 3, 16))}), {1, 2, 3, 6}},
        {"date greater", Group({Item(u"TARIH"_s, Op::Greater, QDate(2024, 3, 16))}), {4, 7, 8}},
        {"date greater equal", Group({Item(u"TARIH"_s, Op::GreaterEqual, QDate(2024, 3, 16))}), {2, 3, 4, 7, 8}},
        {"date between",
         Group({Item(u"TARIH"_s, Op::Between, QDate(2024, 3, 15), QDate(2024, 3, 16))}), {1, 2, 3}},
        {"date not between",
         Group({Item(u"TARIH"_s, Op::NotBetween, QDate(2024, 3, 15), QDate(2024, 3, 16))}), {4, 6, 7, 8}},
        {"date in list", Group({ListItem(u"TARIH"_s, Op::InList, {QDate(2024, 3, 15), QDate(2024, 2, 29)})}),
         {1, 6}},
        {"date-time exact", Group({Item(u"TARIH"_s, Op::Equal, At(2024, 3, 15, 10, 30))}), {1}},
        {"date-time range",
         Group({Item(u"TARIH"_s, Op::Between, At(2024, 3, 15, 11), At(2024, 3, 16, 23, 59, 59))}), {2, 3}},
        {"date column", Group({Item(u"GUN"_s, Op::Equal, QDate(2024, 3, 16))}), {2}},
        {"date column range", Group({Item(u"GUN"_s, Op::Between, QDate(2024, 3, 16), QDate(2024, 4, 1))}),
         {2, 3, 4}},
        {"date blank", Group({Item(u"GUN"_s, Op::Blank)}), {5}},
        // Times of day on a column shown as HH:MM; midnight gives no condition.
        {"time equal", Group({Item(u"SAAT"_s, Op::Equal, QTime(8, 15))}), {1}},
        {"time typed", Group({Item(u"SAAT"_s, Op::Greater, u"12:00"_s)}), {2, 4}},
        {"time between", Group({Item(u"SAAT"_s, Op::Between, QTime(9, 0), QTime(12, 0))}), {6, 7, 8}},
        {"time of a date-time", Group({Item(u"TARIH"_s, Op::GreaterEqual, QTime(12, 0))}), {3, 6}},
        {"time midnight", Group({Item(u"SAAT"_s, Op::Equal, QTime(0, 0))}), all},
        // Looked-up names filter on the key.
        {"lookup equal", Group({Item(u"GRUPADI"_s, Op::Equal, u"Meyve"_s)}), {1, 3, 7, 8}},
        {"lookup like", Group({Item(u"GRUPADI"_s, Op::Like, u"seb"_s)}), {2, 5, 6}},
        {"lookup not equal", Group({Item(u"GRUPADI"_s, Op::NotEqual, u"Meyve"_s)}), {2, 5, 6}},
        // Groups, OR, NOT at any level.
        {"and", Group({Item(u"AKTIF"_s, Op::Equal, true), Item(u"KODU"_s, Op::Like, u"A"_s)}), {1, 8}},
        {"or",
         Group({Item(u"KODU"_s, Op::Like, u"C"_s), Item(u"ADET"_s, Op::Equal, 7)}, TCriteriaGroup::Or), {4, 5}},
        {"not", Group({Item(u"KODU"_s, Op::Like, u"A"_s)}, TCriteriaGroup::And, true), {3, 4, 5, 6, 7}},
        {"nested not",
         Group({Item(u"AKTIF"_s, Op::Equal, true),
                Group({Item(u"KODU"_s, Op::Like, u"A"_s), Item(u"KODU"_s, Op::Like, u"B"_s)}, TCriteriaGroup::Or,
                      true)}),
         {5, 7}},
        {"nested or of ands",
         Group({Group({Item(u"FIYAT"_s, Op::Greater, 10.0), Item(u"AKTIF"_s, Op::Equal, true)}),
                Group({Item(u"ADI"_s, Op::Equal, u"Bs"_s)})},
               TCriteriaGroup::Or),
         {1, 3, 8}},
        {"unknown field left out", Group({Item(u"YOK"_s, Op::Equal, 1), Item(u"ADET"_s, Op::Equal, 3)}), {1, 8}},
        {"empty tree", Group({}), all},
        {"empty nested group", Group({Group({}), Item(u"ADET"_s, Op::Equal, 0)}), {3}},
    };
    // A date covers its whole day: TARIH = 16.03.2024 finds row 2 at 00:00 and row 3 at 23:59:59,
    // "greater" starts with the next day, and "less or equal" includes row 3. Time bounds are
    // inclusive in a between: 09:00 to 12:00 finds rows 7 and 8 at nine and row 6 at twelve. In
    // the nested NOT case the active rows 1, 3, 5, 7 and 8 lose those whose code starts with A or
    // B, which leaves 5 and 7.
    for (const ConditionCase& c : cases) {
        // Names the case in the failure message, since the loop runs them all inside one test.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Ids(c.group), c.ids);
    }
}

TEST_P(ListConditionTest, ValuesAreBoundNeverWritten)
{
    auto ds = ListDataSet();
    // Three conditions but one parameter: the name is bound, the boolean becomes a test of the bit
    // against 0, and the blank test needs no value. So a quote in user text has no way into the
    // SQL.
    const SqlCondition condition = Build(*ds, Group({Item(u"ADI"_s, Op::Equal, u"O'Neil"_s),
                                                     Item(u"AKTIF"_s, Op::Equal, u"True"_s),
                                                     Item(u"FIYAT"_s, Op::Blank)}));
    EXPECT_FALSE(condition.text.contains(u"Neil"_s)) << condition.text.toStdString();
    EXPECT_TRUE(condition.text.contains(u"[AKTIF] <> 0"_s)) << condition.text.toStdString();
    EXPECT_TRUE(condition.text.contains(u"[FIYAT] IS NULL"_s)) << condition.text.toStdString();
    // The bound value carries the percent sign, since "=" on text searches by prefix. The pattern
    // is part of the value, not of the statement.
    EXPECT_EQ(condition.params.value(u"LFG1"_s), QVariant(u"O'Neil%"_s));
    EXPECT_EQ(condition.params.size(), 1);
}

TEST_P(ListConditionTest, WrongValueTypeIsRefused)
{
    auto ds = ListDataSet();
    // Each value looks plausible but does not fit its column: a day that February lacks, a word
    // that merely begins with False, an impossible time, and a list in which one of two entries is
    // no number.
    const std::vector<TCriteriaItem> items = {
        Item(u"FIYAT"_s, Op::Equal, u"abc"_s),
        Item(u"TARIH"_s, Op::Equal, u"31.02.2024"_s),
        Item(u"AKTIF"_s, Op::Equal, u"Falsetto"_s),
        Item(u"SAAT"_s, Op::Equal, u"25:99"_s),
        ListItem(u"ADET"_s, Op::InList, {1, u"x"_s}),
    };
    for (const TCriteriaItem& item : items) {
        SCOPED_TRACE(item.fieldName.toStdString());
        // Refusing is stricter than leaving the condition out, which would show more rows than the
        // user asked for without saying so. An unknown field, by contrast, is left out in the
        // cases above.
        EXPECT_THROW(Build(*ds, Group({item})), ESystemError);
    }
}

// Takes typed text the whole way: parse it for the column, put the item in a tree and run that
// against the table.
TEST_P(ListConditionTest, FilterRowTextRunsAsTyped)
{
    auto ds = ListDataSet();
    struct TypedCase
    {
        const char* field;
        QString text;
        QList<int> ids;
    };
    // Operator and value are split before the value is read. "=NULL" therefore looks for the text
    // NULL in row 6 and not for empty codes, and "b_" finds B_1 in row 3, as case is ignored and
    // the underscore is plain. "10:30" on TARIH compares the time of day and finds row 1.
    const std::vector<TypedCase> cases = {
        {"KODU", u"b_"_s, {3}},
        {"KODU", u"=NULL"_s, {6}},
        {"ADI", u"<>True"_s, {1, 2, 3, 5, 6, 7, 8}},
        {"FIYAT", u">=20,25"_s, {2, 3}},
        {"ADET", u"<>3"_s, {2, 3, 4, 6, 7}},
        {"TARIH", u"16.03.2024"_s, {2, 3}},
        {"TARIH", u"<2024-03-16"_s, {1, 6}},
        {"TARIH", u"10:30"_s, {1}},
        {"AKTIF", u"Evet"_s, {1, 3, 5, 7, 8}},
    };
    for (const TypedCase& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // This dataset supplies just the field definition; Ids() builds and opens its own.
        const auto item = ParseFilterRowText(c.text, ds->FieldByName(QString::fromLatin1(c.field)));
        // The result is either an item or an error. The ASSERT stops here on an error, as std::get
        // would otherwise throw.
        ASSERT_TRUE(std::holds_alternative<TCriteriaItem>(item));
        EXPECT_EQ(Ids(Group({std::get<TCriteriaItem>(item)})), c.ids);
    }
}

TEST_P(ListConditionTest, ContainsFieldsSearchAnywhere)
{
    Db().Exec(u"CREATE TABLE REZ (ID INT NOT NULL PRIMARY KEY, MADI1 NVARCHAR(30), VNO NVARCHAR(10))"_s);
    // Row 1 has "Kaya" in the middle and row 2 at the start, and both VNO values hold 100 after
    // another character, so a prefix search and a search anywhere give different rows.
    Db().Exec(u"INSERT INTO REZ VALUES (1, 'Ayşe Kaya', 'V100')"_s);
    Db().Exec(u"INSERT INTO REZ VALUES (2, 'Kaya Ali', 'X1001')"_s);
    TDDSet ds(&Db());
    ds.eTableName = u"REZ"_s;
    ds.eOrder = u"ID"_s;
    ds.AddField(u"ID"_s, ftInteger);
    ds.AddField(u"MADI1"_s, ftString, 30);
    ds.AddField(u"VNO"_s, ftString, 10);
    // Runs one item with a given set of fields that are searched anywhere in their text. The same
    // dataset serves all three calls, so each call must replace the condition of the one before.
    const auto run = [&](const QStringList& containsFields, const TCriteriaItem& item) {
        ListConditionBuilder builder(ds, DialectFor(Backend()), u"LFG"_s);
        builder.SetContainsFields(containsFields);
        ApplyListQueryParts(ds, {builder.Translate(Group({item})), {}, {}});
        // After the first run the dataset may still be open when the new condition arrives, and is
        // then not opened again here. The third result, row 2 alone instead of both, shows that
        // the new condition took effect anyway.
        if (!ds.Active())
            ds.Open();
        return Ids(ds);
    };
    EXPECT_EQ(run({u"MADI1"_s, u"VNO"_s}, Item(u"MADI1"_s, Op::Like, u"kaya"_s)), (QList<int>{1, 2}));
    // "=" follows the same rule as Like on such a field: 100 is found inside V100 and X1001.
    EXPECT_EQ(run({u"MADI1"_s, u"VNO"_s}, Item(u"VNO"_s, Op::Equal, u"100"_s)), (QList<int>{1, 2}));
    // With no such fields named, the search is a prefix search again, so "Ayşe Kaya" is no longer
    // found.
    EXPECT_EQ(run({}, Item(u"MADI1"_s, Op::Like, u"kaya"_s)), (QList<int>{2}));
}

TEST_P(ListConditionTest, DateRangeAndTabsFindTheirRows)
{
    auto ds = ListDataSet();
    // A case holds a function instead of a finished condition, because the builder is tied to the
    // dataset made inside the loop.
    struct PartCase
    {
        const char* name;
        std::function<SqlCondition(ListConditionBuilder&)> build;
        QList<int> ids;
    };
    // Both ends of a range count: 29 February to 15 March includes row 1 at 10:30 on the last day.
    // A range without dates sets no condition, so row 5 with its NULL date stays. Tab texts hold a
    // value between the "&" mark and the colon, so "&2 A1: Birinci" looks for A1. Unlike the
    // filter row, a tab compares text exactly: A finds nothing, though three codes start with it.
    const std::vector<PartCase> cases = {
        {"range of one day", [](auto& b) { return b.DateRange(u"TARIH"_s, QDate(2024, 3, 16), QDate(2024, 3, 16)); },
         {2, 3}},
        {"range of days",
         [](auto& b) { return b.DateRange(u"TARIH"_s, QDate(2024, 2, 29), QDate(2024, 3, 15)); }, {1, 6}},
        {"range on a date column",
         [](auto& b) { return b.DateRange(u"GUN"_s, QDate(2024, 3, 17), QDate(2024, 4, 1)); }, {3, 4}},
        {"range without dates", [](auto& b) { return b.DateRange(u"TARIH"_s, QDate(), QDate()); },
         {1, 2, 3, 4, 5, 6, 7, 8}},
        {"text tab", [](auto& b) { return b.TabCondition(u"KODU"_s, *ParseTabText(u"&2 A1: Birinci"_s, false)); },
         {1}},
        {"text tab is exact", [](auto& b) { return b.TabCondition(u"KODU"_s, *ParseTabText(u"&2 A"_s, false)); },
         {}},
        {"text tab with a quote",
         [](auto& b) { return b.TabCondition(u"ADI"_s, *ParseTabText(u"&3 O'Neil"_s, false)); }, {3}},
        {"number tab", [](auto& b) { return b.TabCondition(u"ADET"_s, *ParseTabText(u"&1 3:: Üç"_s, false)); },
         {1, 8}},
        {"date tab", [](auto& b) { return b.TabCondition(u"TARIH"_s, *ParseTabText(u"&1 16.03.2024"_s, true)); },
         {2, 3}},
        {"all tab", [](auto& b) { return b.TabCondition(u"KODU"_s, *ParseTabText(u"&0 HEPSI"_s, false)); },
         {1, 2, 3, 4, 5, 6, 7, 8}},
    };
    for (const PartCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new dataset for each case, so that a condition from one case cannot narrow the next.
        auto list = ListDataSet();
        ListConditionBuilder builder(*list, DialectFor(Backend()), u"LFD"_s);
        ApplyListQueryParts(*list, {c.build(builder), {}, {}});
        list->Open();
        EXPECT_EQ(Ids(*list), c.ids);
    }
}

TEST_P(ListConditionTest, PartsWithOwnPrefixesJoin)
{
    auto ds = ListDataSet();
    // The three builders number their parameters independently. With a shared prefix, each would
    // start with the same name, and joining the parts would let one value overwrite another.
    ListConditionBuilder grid(*ds, DialectFor(Backend()), u"LFG"_s);
    ListConditionBuilder dates(*ds, DialectFor(Backend()), u"LFD"_s);
    ListConditionBuilder tabs(*ds, DialectFor(Backend()), u"LFT"_s);
    const SqlCondition user =
        And(And(grid.Translate(Group({Item(u"KODU"_s, Op::Like, u"A"_s)})),
                dates.DateRange(u"TARIH"_s, QDate(2024, 3, 1), QDate(2024, 3, 31))),
            tabs.TabCondition(u"ADET"_s, TabValue{TabValue::Number, 5}));
    // One parameter for the text, two for the ends of the date range and one for the tab number
    // make four, so none was lost when the parts were joined.
    EXPECT_EQ(user.params.size(), 4);
    ApplyListQueryParts(*ds, {user, {}, u"1000"_s});
    ds->Open();
    // The code prefix A leaves rows 1, 2 and 8, March leaves 1 and 2 of these, and ADET = 5 leaves
    // row 2.
    EXPECT_EQ(Ids(*ds), (QList<int>{2}));
}

KAVIX_BOTH_BACKENDS(ListConditionTest);

// The filter row of a column: operator prefixes and values typed for the column.
TEST(ParseFilterRowText, ReadsOperatorAndTypedValue)
{
    // A bare dataset with field definitions and no connection is enough, since parsing looks at
    // the field's type and name alone.
    TDataSet ds;
    TField* text = ds.AddField(u"ADI"_s, ftString, 30);
    TField* number = ds.AddField(u"FIYAT"_s, ftFloat);
    TField* whole = ds.AddField(u"ADET"_s, ftInteger);
    TField* date = ds.AddField(u"TARIH"_s, ftDateTime);
    TField* flag = ds.AddField(u"AKTIF"_s, ftBoolean);
    TField* time = ds.AddField(u"SAAT"_s, ftTime);
    struct ParseCase
    {
        const char* name;
        TField* field;
        QString text;
        Op op;
        QVariant value;
    };
    // The column type decides the operator when none is typed: text searches by prefix (Like),
    // other types compare for equality. It also decides how the value is read, so True is a word
    // in a text column and a bit in a boolean one. In "1.234,5" the point separates thousands and
    // the comma decimals, giving 1234.5, while the lone point in "2.5" is a decimal point.
    // Two-character operators must be recognised before "<" and ">", or ">=10" would be read as
    // ">" with the value "=10".
    const std::vector<ParseCase> cases = {
        {"text without operator", text, u"el"_s, Op::Like, u"el"_s},
        {"text with equal", text, u"=el"_s, Op::Equal, u"el"_s},
        {"text not equal", text, u"<> Elma"_s, Op::NotEqual, u"Elma"_s},
        {"text keeps wildcards", text, u"%ma_"_s, Op::Like, u"%ma_"_s},
        {"text True stays text", text, u"True"_s, Op::Like, u"True"_s},
        {"text NULL stays text", text, u"NULL"_s, Op::Like, u"NULL"_s},
        {"greater equal", number, u">=10"_s, Op::GreaterEqual, 10.0},
        {"less equal", number, u"<=10,5"_s, Op::LessEqual, 10.5},
        {"less", number, u"<1.234,5"_s, Op::Less, 1234.5},
        {"greater", number, u"> 2.5"_s, Op::Greater, 2.5},
        {"plain number", number, u"7"_s, Op::Equal, 7.0},
        {"whole number", whole, u"12"_s, Op::Equal, qint64(12)},
        {"date", date, u"16.03.2024"_s, Op::Equal, QDate(2024, 3, 16)},
        {"ISO date", date, u">2024-03-16"_s, Op::Greater, QDate(2024, 3, 16)},
        {"time on date-time", date, u"08:15"_s, Op::Equal, QTime(8, 15)},
        {"time", time, u">=12:30"_s, Op::GreaterEqual, QTime(12, 30)},
        {"boolean Evet", flag, u"Evet"_s, Op::Equal, true},
        {"boolean 0", flag, u"0"_s, Op::Equal, false},
        {"boolean False", flag, u"<>false"_s, Op::NotEqual, false},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = ParseFilterRowText(c.text, *c.field);
        ASSERT_TRUE(std::holds_alternative<TCriteriaItem>(result));
        const TCriteriaItem& item = std::get<TCriteriaItem>(result);
        // The item carries the field's name, so the builder can find the column again without the
        // field object.
        EXPECT_EQ(item.fieldName, c.field->FieldName());
        EXPECT_EQ(item.op, c.op);
        EXPECT_EQ(item.value, c.value);
    }
}

TEST(ParseFilterRowText, RefusesWhatTheColumnCannotHold)
{
    TDataSet ds;
    TField* text = ds.AddField(u"ADI"_s, ftString, 30);
    TField* number = ds.AddField(u"FIYAT"_s, ftFloat);
    TField* whole = ds.AddField(u"ADET"_s, ftInteger);
    TField* date = ds.AddField(u"TARIH"_s, ftDate);
    TField* flag = ds.AddField(u"AKTIF"_s, ftBoolean);
    // An operator without a value is refused, as is text of spaces. "1,2,3" cannot be read as a
    // number with one decimal comma, and 1,5 does not fit an integer column; rounding it would
    // filter on something the user did not type. NULL is no boolean value either, though it is an
    // ordinary word for a text column.
    const std::vector<std::pair<TField*, QString>> cases = {
        {text, u""_s},       {text, u"  "_s},          {text, u">="_s},       {number, u"abc"_s},
        {number, u"1,2,3"_s}, {whole, u"1,5"_s},       {date, u"31.02.2024"_s}, {date, u"dün"_s},
        {flag, u"Falsetto"_s}, {flag, u"NULL"_s},
    };
    for (const auto& [field, typed] : cases) {
        SCOPED_TRACE(typed.toStdString());
        // Bad typing comes back as a value to show to the user, where the builder throws for the
        // same kind of mistake.
        EXPECT_TRUE(std::holds_alternative<FilterTextError>(ParseFilterRowText(typed, *field)));
    }
}

TEST(CriteriaText, ReadsLikeTheTree)
{
    // The top group is written without brackets, while the nested one gets them, with the negation
    // in front, so the reader can see how far VEYA and DEĞİL reach.
    const TCriteriaGroup group =
        Group({Item(u"KODU"_s, Op::Equal, u"A"_s),
               Group({Item(u"FIYAT"_s, Op::Between, 1, 2), Item(u"ADI"_s, Op::Blank)}, TCriteriaGroup::Or, true)});
    EXPECT_EQ(CriteriaText(group), u"KODU = 'A' VE (DEĞİL (FIYAT 1 ile 2 arasında VEYA ADI boş))"_s);
    EXPECT_EQ(CriteriaText(TCriteriaGroup{}), QString());
}

// Every comparison in words, under the caption its column is shown with (the field's name
// where there is none).
TEST(CriteriaText, ReadsEachComparisonInWordsUnderTheColumnsCaption)
{
    // Returns no caption for other fields such as VALUESTR; the text then uses the field's name.
    const auto captionOf = [](const QString& field) {
        return field == u"KEYNAME"_s ? u"Anahtar"_s : field == u"FIYAT"_s ? u"Fiyat"_s : QString();
    };
    // Like reads as "begins with", in line with the prefix search it runs as. Text values stand in
    // quotes and numbers do not, so the word 'A' cannot be mistaken for a column.
    const struct
    {
        TCriteriaItem item;
        QString text;
    } cases[] = {
        {Item(u"KEYNAME"_s, Op::Like, u"Ekran"_s), u"Anahtar 'Ekran' ile başlar"_s},
        {Item(u"KEYNAME"_s, Op::NotLike, u"Ekran"_s), u"Anahtar 'Ekran' ile başlamaz"_s},
        {Item(u"KEYNAME"_s, Op::Equal, u"A"_s), u"Anahtar = 'A'"_s},
        {Item(u"KEYNAME"_s, Op::NotEqual, u"A"_s), u"Anahtar 'A' değil"_s},
        {Item(u"FIYAT"_s, Op::Less, 5), u"Fiyat < 5"_s},
        {Item(u"FIYAT"_s, Op::LessEqual, 5), u"Fiyat ≤ 5"_s},
        {Item(u"FIYAT"_s, Op::Greater, 5), u"Fiyat > 5"_s},
        {Item(u"FIYAT"_s, Op::GreaterEqual, 5), u"Fiyat ≥ 5"_s},
        {Item(u"FIYAT"_s, Op::Between, 1, 2), u"Fiyat 1 ile 2 arasında"_s},
        {Item(u"FIYAT"_s, Op::NotBetween, 1, 2), u"Fiyat 1 ile 2 arasında değil"_s},
        {Item(u"VALUESTR"_s, Op::Blank), u"VALUESTR boş"_s},
        {Item(u"VALUESTR"_s, Op::NotBlank), u"VALUESTR boş değil"_s},
        {ListItem(u"FIYAT"_s, Op::InList, {1, 2}), u"Fiyat (1, 2) içinden biri"_s},
        {ListItem(u"FIYAT"_s, Op::NotInList, {1, 2}), u"Fiyat (1, 2) içinden biri değil"_s},
    };
    for (const auto& [item, text] : cases) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(CriteriaText(Group({item}), captionOf), text);
    }
    // A negated group takes brackets even at the top level, since DEĞİL has to cover both
    // conditions and not just the first.
    EXPECT_EQ(CriteriaText(Group({Item(u"KEYNAME"_s, Op::Like, u"Ekran"_s), Item(u"FIYAT"_s, Op::Blank)},
                                 TCriteriaGroup::Or, true),
                           captionOf),
              u"DEĞİL (Anahtar 'Ekran' ile başlar VEYA Fiyat boş)"_s);
}

} // namespace

/*
 * Checks how a tree of grid filter conditions is split between SQL that the database runs and a
 * rest that the client applies to the rows it gets back. Six fixture rows, chosen around edge
 * values, are queried with the translated condition, the client's part is applied to the answer,
 * and the surviving ids are compared, so a wrong split shows even where the SQL text looks right.
 * The empty field list must be opened before translating, as the translator is built on it. The
 * last test joins filter and sort and reads the result in pages.
 */
#include "gridpushdown.h"

#include "dbtest.h"
#include "resultquery.h"
#include "sqldialect.h"
#include "tdataset.h"
#include "tfield.h"
#include "tgridview.h"

#include <QDateTime>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using Op = TCriteriaOperator;

// Fills one condition; which value counts depends on the operator. In the cases below Between uses
// value and value2, InList uses the values list and Blank uses none, so the unused ones stay
// invalid variants.
TCriteriaNode Item(const QString& field, Op op, const QVariant& value = {}, const QVariant& value2 = {},
                   const QVariantList& values = {})
{
    return TCriteriaNode(TCriteriaItem{field, op, value, value2, values});
}

TCriteriaGroup Group(std::vector<TCriteriaNode> nodes, TCriteriaGroup::Join join = TCriteriaGroup::And,
                     bool negated = false)
{
    TCriteriaGroup group;
    group.join = join;
    group.negated = negated;
    group.nodes = std::move(nodes);
    return group;
}

const QString kReport = u"SELECT ID, ADI, FIYAT, TARIH, SAAT, AKTIF, ADET FROM RAPORVERI"_s;

// One row of the filter table: a criteria tree and what its translation must give. An empty where
// together with a false clientRest leaves the SQL text unchecked, and then the ids alone decide.
struct PushCase
{
    const char* name;
    TCriteriaGroup criteria;
    // The condition sent to the database; empty when nothing goes.
    QString where;
    // Ids left after both halves of the filter, ascending because Run orders by ID.
    QList<int> ids;
    // True when part of the tree must stay with the client; a non-empty note is then expected as
    // well.
    bool clientRest = false;
};

class GridPushDownTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        Db().Exec(u"CREATE TABLE RAPORVERI (ID INT NOT NULL PRIMARY KEY, ADI NVARCHAR(50), FIYAT FLOAT, "
                  "TARIH DATETIME, SAAT DATETIME, AKTIF BIT, ADET INT)"_s);
        const auto at = [](int m, int d, int h, int min) { return QDateTime(QDate(2024, m, d), QTime(h, min)); };
        // The rows sit on the borders the cases probe. Row 1 is late on 31 January and row 3
        // exactly at midnight on 1 February, so a range ending on the 31st must take 1 and leave
        // 3. A_1 beside AB1 shows whether an underscore is taken literally, and row 5 has nulls in
        // FIYAT, TARIH and SAAT.
        Add(1, u"Ahmet"_s, 12.5, at(1, 31, 18, 0), at(1, 1, 12, 45), 1, 1);
        Add(2, u"ahu"_s, 20.0, at(1, 30, 9, 0), at(1, 1, 0, 0), 0, 3);
        Add(3, u"O'Neil"_s, 5.0, at(2, 1, 0, 0), at(1, 1, 8, 15), 1, 7);
        Add(4, u"A_1"_s, 12.5, at(1, 1, 0, 0), at(1, 1, 12, 45), 0, {});
        Add(5, u"AB1"_s, {}, {}, {}, 1, 2);
        Add(6, u"Falsetto"_s, 1.0, at(1, 15, 0, 0), at(1, 1, 10, 0), 0, 5);
    }

    void Add(int id, const QString& adi, const QVariant& fiyat, const QVariant& tarih, const QVariant& saat, int aktif,
             const QVariant& adet)
    {
        // An invalid QVariant carries no type, so a missing value is sent as a null of the
        // column's own type.
        const auto typed = [](const QVariant& value, QMetaType type) { return value.isValid() ? value : QVariant(type); };
        Db().Exec(u"INSERT INTO RAPORVERI (ID, ADI, FIYAT, TARIH, SAAT, AKTIF, ADET) VALUES (?, ?, ?, ?, ?, ?, ?)"_s,
                  {id, adi, typed(fiyat, QMetaType(QMetaType::Double)), typed(tarih, QMetaType(QMetaType::QDateTime)),
                   typed(saat, QMetaType(QMetaType::QDateTime)), aktif, typed(adet, QMetaType(QMetaType::Int))});
    }

    // The result's fields, as the window has them after its first page.
    std::unique_ptr<TDataSet> Fields()
    {
        // WHERE 1=0 brings back the columns and their types without a single row.
        auto fields = std::make_unique<TDataSet>(&Db());
        fields->SetCommandText(u"SELECT * FROM ("_s + kReport + u") T WHERE 1=0"_s);
        fields->Open();
        return fields;
    }

    // The ids the database returns for the pushed part, then kept by the client's part.
    QList<int> Run(const GridPushDown& pushed, const QStringList& timeFields)
    {
        ResultQuery query{kReport, {}, pushed.where, u"[ID]"_s};
        TDataSet rows(&Db());
        rows.SetCommandText(query.Text());
        // Kept in a variable so that both iterators of the loop belong to the same hash.
        const QVariantHash params = query.Params();
        for (auto it = params.constBegin(); it != params.constEnd(); ++it)
            rows.ParamByName(it.key()) = it.value();
        rows.Open();
        QList<int> ids;
        for (rows.First(); !rows.Eof(); rows.Next()) {
            if (CriteriaMatchesRow(pushed.clientRest, rows, timeFields))
                ids.append(rows.FieldByName(u"ID"_s).AsInteger());
        }
        return ids;
    }
};

TEST_P(GridPushDownTest, FilterTreesBecomeBoundSqlOrStayOnTheClient)
{
    const QDate jan31(2024, 1, 31);
    // Placeholders are named GF, the number of the top-level part, then the value's number inside
    // it. With ADET > 2 beside an OR group, the first part binds GF1_1 and the group binds GF2_1
    // and GF2_2; rows 2, 3 and 6 pass the first part and the group then drops 6.
    const std::vector<PushCase> cases = {
        {"typed text is a prefix search, Turkish case folded", Group({Item(u"ADI"_s, Op::Like, u"Ah"_s)}),
         u"([ADI] LIKE :GF1_1 ESCAPE '\\')"_s, {1, 2}},
        {"equals on text is a prefix search too", Group({Item(u"ADI"_s, Op::Equal, u"ahm"_s)}),
         u"([ADI] LIKE :GF1_1 ESCAPE '\\')"_s, {1}},
        {"underscore matches only itself", Group({Item(u"ADI"_s, Op::Like, u"A_"_s)}),
         u"([ADI] LIKE :GF1_1 ESCAPE '\\')"_s, {4}},
        {"a typed percent stays a wildcard", Group({Item(u"ADI"_s, Op::Like, u"%1"_s)}),
         u"([ADI] LIKE :GF1_1 ESCAPE '\\')"_s, {4, 5}},
        {"a value with a quote is bound", Group({Item(u"ADI"_s, Op::Like, u"O'Ne"_s)}),
         u"([ADI] LIKE :GF1_1 ESCAPE '\\')"_s, {3}},
        {"the word False inside a text is left alone", Group({Item(u"ADI"_s, Op::Like, u"Falset"_s)}),
         u"([ADI] LIKE :GF1_1 ESCAPE '\\')"_s, {6}},
        {"a date from the day on keeps its late hours", Group({Item(u"TARIH"_s, Op::GreaterEqual, jan31)}),
         u"([TARIH] >= :GF1_1)"_s, {1, 3}},
        {"a date range takes the whole last day",
         Group({Item(u"TARIH"_s, Op::Between, QDate(2024, 1, 1), jan31)}),
         u"([TARIH] >= :GF1_1 AND [TARIH] < :GF1_2)"_s, {1, 2, 4, 6}},
        {"a date equals its whole day", Group({Item(u"TARIH"_s, Op::Equal, jan31)}),
         u"([TARIH] >= :GF1_1 AND [TARIH] < :GF1_2)"_s, {1}},
        {"a time-of-day column compares hours and minutes", Group({Item(u"SAAT"_s, Op::Equal, QTime(12, 45))}),
         u"(SUBSTRING(CONVERT(NVARCHAR(8),[SAAT],108),1,5) = :GF1_1)"_s, {1, 4}},
        {"midnight is no empty condition: the client keeps it",
         Group({Item(u"SAAT"_s, Op::Equal, QTime(0, 0))}), {}, {2}, true},
        {"a decimal comma is a number", Group({Item(u"FIYAT"_s, Op::Equal, u"12,5"_s)}), u"([FIYAT] = :GF1_1)"_s,
         {1, 4}},
        {"text in a number column never reaches the SQL", Group({Item(u"FIYAT"_s, Op::Equal, u"1 OR 1=1"_s)}), {},
         {}, true},
        {"a flag column filtered on true", Group({Item(u"AKTIF"_s, Op::Equal, true)}), {}, {1, 3, 5}},
        {"blank", Group({Item(u"ADET"_s, Op::Blank)}), u"([ADET] IS NULL)"_s, {4}},
        {"an IN list is a list, not a blank test", Group({Item(u"ADET"_s, Op::InList, {}, {}, {1, 7})}),
         u"([ADET] IN (:GF1_1, :GF1_2))"_s, {1, 3}},
        {"NOT groups",
         Group({TCriteriaNode(Group({Item(u"ADI"_s, Op::Like, u"A"_s), Item(u"ADET"_s, Op::Greater, 4)},
                                    TCriteriaGroup::Or, true))}),
         u"(NOT (([ADI] LIKE :GF1_1 ESCAPE '\\') OR ([ADET] > :GF1_2)))"_s, {}},
        {"two conditions of one column joined by OR beside another column",
         Group({Item(u"ADET"_s, Op::Greater, 2),
                TCriteriaNode(Group({Item(u"ADI"_s, Op::Like, u"ahu"_s), Item(u"ADI"_s, Op::Like, u"O'"_s)},
                                    TCriteriaGroup::Or))}),
         u"([ADET] > :GF1_1) AND (([ADI] LIKE :GF2_1 ESCAPE '\\') OR ([ADI] LIKE :GF2_2 ESCAPE '\\'))"_s, {2, 3}},
        {"a bad part stays on the client, the good part goes",
         Group({Item(u"ADET"_s, Op::Less, 6), Item(u"FIYAT"_s, Op::Greater, u"on"_s)}), u"([ADET] < :GF1_1)"_s, {},
         true},
        {"an OR root with a bad part stays whole on the client",
         Group({Item(u"ADET"_s, Op::Equal, 7), Item(u"SAAT"_s, Op::Equal, QTime(0, 0))}, TCriteriaGroup::Or), {},
         {2, 3}, true},
    };
    for (const PushCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto fields = Fields();
        GridFilterPushDown translator(*fields, Db().Dialect());
        // SAAT is a DATETIME column like TARIH, so its type cannot tell that just the time of day
        // matters; it has to be named.
        translator.SetTimeFields({u"SAAT"_s});
        const GridPushDown pushed = translator.Translate(c.criteria);
        if (!c.where.isEmpty())
            EXPECT_EQ(pushed.where.text.toStdString(), c.where.toStdString());
        else if (c.clientRest)
            EXPECT_TRUE(pushed.where.IsEmpty()) << pushed.where.text.toStdString();
        EXPECT_EQ(!pushed.clientRest.IsEmpty(), c.clientRest);
        EXPECT_EQ(!pushed.note.isEmpty(), c.clientRest);
        EXPECT_FALSE(pushed.where.text.contains(u"O'"_s));
        EXPECT_EQ(Run(pushed, {u"SAAT"_s}), c.ids);
    }
}

// The unknown column is dropped from both halves instead of being handed to the client, and the
// note names it. It also uses up no number: ADET is second in the group yet binds GF1_1. Row 2 is
// the one with ADET 3.
TEST_P(GridPushDownTest, AConditionOnAColumnTheReportNoLongerHasIsNamedNotRun)
{
    const auto fields = Fields();
    GridFilterPushDown translator(*fields, Db().Dialect());
    const GridPushDown pushed =
        translator.Translate(Group({Item(u"ESKIALAN"_s, Op::Equal, 3), Item(u"ADET"_s, Op::Equal, 3)}));
    EXPECT_EQ(pushed.where.text.toStdString(), "([ADET] = :GF1_1)");
    EXPECT_TRUE(pushed.clientRest.IsEmpty());
    EXPECT_TRUE(pushed.note.contains(u"ESKIALAN"_s));
    EXPECT_EQ(Run(pushed, {}), QList<int>{2});
}

TEST_P(GridPushDownTest, SortAndFilterComposeIntoOneStatementAndStablePages)
{
    const auto fields = Fields();
    // YOK is not among the known columns and falls out, while adi is matched without regard to
    // case and written as ADI.
    const QString order =
        BuildGridOrder({{u"ADET"_s, Qt::DescendingOrder}, {u"YOK"_s, Qt::AscendingOrder}, {u"adi"_s, Qt::AscendingOrder}},
                       {u"ID"_s, u"ADI"_s, u"ADET"_s});
    EXPECT_EQ(order.toStdString(), "[ADET] DESC,[ADI]");
    GridFilterPushDown translator(*fields, Db().Dialect());
    ResultQuery query{kReport, {}, translator.Translate(Group({Item(u"ADI"_s, Op::Like, u"A"_s)})).where, order};
    EXPECT_TRUE(query.Text().startsWith(u"SELECT TOP 100 PERCENT * FROM ("_s + kReport + u") T WHERE 1=1 AND "_s));
    EXPECT_TRUE(query.Text().endsWith(u" ORDER BY [ADET] DESC,[ADI]"_s));
    // Pages of two rows in the same order as the whole: no row twice, none missing.
    QList<int> paged;
    // The prefix A leaves rows 2, 5, 1 and 4 with ADET 3, 2, 1 and null, so descending order puts
    // the null last. Offsets 0 and 2 deliver them; 4, 6 and 8 lie past the end and must add
    // nothing.
    for (int offset = 0; offset < 10; offset += 2) {
        TDataSet page(&Db());
        page.SetCommandText(query.PageText(offset, 2, 7));
        const QVariantHash params = query.Params();
        for (auto it = params.constBegin(); it != params.constEnd(); ++it)
            page.ParamByName(it.key()) = it.value();
        page.Open();
        for (page.First(); !page.Eof(); page.Next())
            paged.append(page.FieldByName(u"ID"_s).AsInteger());
    }
    EXPECT_EQ(paged, (QList<int>{2, 5, 1, 4}));
}

// Value-parameterized tests do not run until they are instantiated, which happens here for the
// fixture.
KAVIX_BOTH_BACKENDS(GridPushDownTest);

} // namespace

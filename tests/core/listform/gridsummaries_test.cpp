/*
 * Computes sums, counts, minima, maxima and averages over a small sales table in two ways, by a
 * statement on the server and from the rows the client holds, and expects equal answers. A
 * SummaryRequest names grouping fields and summary items; the result carries the totals in the
 * order of the items and a tree of groups with their own values. ComputeSummaries uses the server
 * when ServerSummaryStatement yields SQL, and turns to the client's rows when that is empty or the
 * database refuses the statement. Result.source tells which way was taken, so the tests check the
 * choice as well as the numbers. The tests of kinds and texts at the end need no database.
 */
#include "gridsummaries.h"

#include "dbtest.h"
#include "sitefolder.h"
#include "tddset.h"
#include "tfield.h"
#include "tsorvanadb.h"

#include <QDateTime>
#include <QFile>
#include <QScopeGuard>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// An invalid QVariant, which the insert stores as NULL.
QVariant Null()
{
    return {};
}

// The year is fixed at 2024 and the hour defaults to midnight, which matters because summary texts
// leave out a midnight time.
QDateTime At(int month, int day, int hour = 0)
{
    return QDateTime(QDate(2024, month, day), QTime(hour, 0));
}

// Sales rows of two departments and their waiters, with NULLs in every summed column, a
// department name with a quote and one written in capitals.
class GridSummariesTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        Db().Exec(u"CREATE TABLE SATIS (SATISID INT NOT NULL PRIMARY KEY, DEPART NVARCHAR(30), GARSON NVARCHAR(20), "
                  "TUTAR FLOAT, ADET INT, TARIH DATETIME, AKTIF BIT)"_s);
        // The expected numbers below come from these rows. TUTAR has four values, 10.5 + 4.25 + 20
        // + 1 = 35.75, and ADET has four, 1 + 2 + 3 + 1 = 7, although the table has six rows.
        // TARIH runs from 1 January (row 3) to 5 March (row 6), with row 4 NULL.
        const QList<QVariantList> rows{
            {1, u"Bar"_s, u"Ali"_s, 10.5, 1, At(1, 2, 10), 1},
            {2, u"Bar"_s, u"Ali"_s, Null(), 2, At(1, 3), 1},
            {3, u"BAR"_s, u"Veli"_s, 4.25, Null(), At(1, 1), 0},
            {4, u"Kadir'in Yeri"_s, u"Ali"_s, 20.0, 3, Null(), 1},
            {5, Null(), u"Ali"_s, 1.0, 1, At(2, 1), 0},
            {6, u"Kadir'in Yeri"_s, Null(), Null(), Null(), At(3, 5), 1},
        };
        // Values are bound as parameters, so the quote in "Kadir'in Yeri" needs no escaping here.
        for (const QVariantList& row : rows)
            Db().Exec(u"INSERT INTO SATIS (SATISID, DEPART, GARSON, TUTAR, ADET, TARIH, AKTIF) "
                      "VALUES (?, ?, ?, ?, ?, ?, ?)"_s,
                      row);
    }

    // Builds and opens the list. The callback runs before Open, so limits, orders and conditions
    // set in it are part of the first query. Each call replaces mList and destroys the previous
    // dataset, so a reference from an earlier call must not be used afterwards.
    TDDSet& List(const std::function<void(TDDSet&)>& setUp = {})
    {
        mList = std::make_unique<TDDSet>(&Db());
        mList->eTableName = u"SATIS"_s;
        mList->eOrder = u"SATISID"_s;
        if (setUp)
            setUp(*mList);
        mList->Open();
        return *mList;
    }

    std::unique_ptr<TDDSet> mList;
};

// The order of the items is fixed, since tests read totals by index: 0 to 4 are the five kinds on
// TUTAR, 5 and 6 the sum and average of ADET, 7 and 8 the first and last TARIH.
SummaryRequest Items(QStringList groups = {})
{
    return {std::move(groups),
            {{u"TUTAR"_s, SummaryKind::Sum},
             {u"TUTAR"_s, SummaryKind::Count},
             {u"TUTAR"_s, SummaryKind::Min},
             {u"TUTAR"_s, SummaryKind::Max},
             {u"TUTAR"_s, SummaryKind::Average},
             {u"ADET"_s, SummaryKind::Sum},
             {u"ADET"_s, SummaryKind::Average},
             {u"TARIH"_s, SummaryKind::Min},
             {u"TARIH"_s, SummaryKind::Max}}};
}

// The values as texts, so that doubles of either path compare as shown.
QStringList Texts(const SummaryRequest& request, const TDataSet& ds, const QVariantList& values)
{
    // Values and request items run in parallel, so values[i] is formatted by the kind of items[i]
    // and by its field's type. A field the dataset lacks is formatted as text.
    QStringList texts;
    for (qsizetype i = 0; i < values.size(); ++i) {
        const SummaryItem& item = request.items[i];
        const TField* field = ds.FindField(item.fieldName);
        texts.append(SummaryValueText(item.kind, field ? field->DataType() : ftString, values[i]));
    }
    return texts;
}

// A readable outline of the groups: "level:key(n)[values]" per group, depth first.
QStringList Outline(const SummaryRequest& request, const TDataSet& ds, const QList<SummaryGroup>& groups)
{
    QStringList lines;
    for (const SummaryGroup& g : groups) {
        lines.append(u"%1:%2(%3)[%4]"_s.arg(g.level)
                         .arg(g.key.isNull() ? u"NULL"_s : g.key.toString())
                         .arg(g.rowCount)
                         .arg(Texts(request, ds, g.values).join(u'|')));
        // The children follow directly after their parent, which makes the nesting readable in a
        // flat list: the level number at the start of a line tells where a group ends.
        lines += Outline(request, ds, g.children);
    }
    return lines;
}

TEST_P(GridSummariesTest, EveryKindOverTheWholeListSkipsNulls)
{
    TDDSet& ds = List();
    const SummaryRequest request = Items();
    // Both paths run through the same checks; the trace names the one that failed.
    for (const auto& [path, result] : {std::pair{"server", ComputeSummaries(ds, request)},
                                       std::pair{"client", ComputeClientSummaries(ds, request)}}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(result.rowCount, 6);
        EXPECT_EQ(result.totals.size(), request.items.size());
        EXPECT_DOUBLE_EQ(result.totals[0].toDouble(), 35.75);
        EXPECT_EQ(result.totals[1].toLongLong(), 6) << "Count counts rows, NULLs included";
        EXPECT_DOUBLE_EQ(result.totals[2].toDouble(), 1.0);
        EXPECT_DOUBLE_EQ(result.totals[3].toDouble(), 20.0);
        // The average divides by the four rows that have an amount, not by six: 35.75 / 4 =
        // 8.9375, shown below as 8,94.
        EXPECT_DOUBLE_EQ(result.totals[4].toDouble(), 35.75 / 4);
        EXPECT_EQ(result.totals[5].toLongLong(), 7);
        // ADET is an integer column, but its average must keep the fraction: 7 / 4 is 1.75, where
        // integer division would give 1.
        EXPECT_DOUBLE_EQ(result.totals[6].toDouble(), 7.0 / 4);
        EXPECT_EQ(result.totals[7].toDateTime(), At(1, 1));
        EXPECT_EQ(result.totals[8].toDateTime(), At(3, 5));
        EXPECT_EQ(Texts(request, ds, result.totals),
                  (QStringList{u"35,75"_s, u"6"_s, u"1,00"_s, u"20,00"_s, u"8,94"_s, u"7"_s, u"1,75"_s,
                               u"01.01.2024"_s, u"05.03.2024"_s}));
    }
    EXPECT_EQ(ComputeSummaries(ds, request).source, SummaryResult::Source::Server);
    EXPECT_EQ(ComputeClientSummaries(ds, request).source, SummaryResult::Source::Client);
}

TEST_P(GridSummariesTest, NoRowsGiveNullsAndACountOfNought)
{
    // The highest SATISID is 6, so the condition > 100 leaves nothing. The parameter has to be set
    // along with the text that names it.
    TDDSet& ds = List([](TDDSet& d) {
        d.eFilterUser = u"SATISID > :LFG1"_s;
        d.eFilterUserParams = {{u"LFG1"_s, 100}};
    });
    ASSERT_EQ(ds.RecordCount(), 0);
    const SummaryRequest request = Items({u"DEPART"_s});
    for (const SummaryResult& result : {ComputeSummaries(ds, request), ComputeClientSummaries(ds, request)}) {
        EXPECT_EQ(result.rowCount, 0);
        EXPECT_TRUE(result.groups.isEmpty());
        ASSERT_EQ(result.totals.size(), request.items.size());
        // Over no rows a count is 0 but a sum, minimum, maximum or average is NULL; a sum of 0
        // would claim there had been something to add.
        for (qsizetype i = 0; i < result.totals.size(); ++i) {
            if (request.items[i].kind == SummaryKind::Count)
                EXPECT_EQ(result.totals[i].toLongLong(), 0);
            else
                EXPECT_TRUE(result.totals[i].isNull()) << i;
        }
        // Nine items give nine texts with eight bars between them, and only the count at the
        // second place has a text.
        EXPECT_EQ(Texts(request, ds, result.totals).join(u'|'), u"|0|||||||"_s);
    }
}

TEST_P(GridSummariesTest, TwoGroupingLevelsInValueOrderWithTheirOwnSummaries)
{
    TDDSet& ds = List();
    const SummaryRequest request{{u"DEPART"_s, u"GARSON"_s},
                                 {{u"TUTAR"_s, SummaryKind::Sum}, {u"ADET"_s, SummaryKind::Max}}};
    // Groups come in value order with NULL first, on both levels. The Bar group joins rows 1, 2
    // and 3: 10.5 + 4.25 = 14.75, and its largest ADET is 2 because row 3 has none. Row 6 has
    // neither an amount nor a quantity, so its group still appears, with a row count of 1 and two
    // empty texts.
    const QStringList expected{
        u"0:NULL(1)[1,00|1]"_s,
        u"1:Ali(1)[1,00|1]"_s,
        // "Bar" and "BAR" are one department, as the database's collation compares them.
        u"0:Bar(3)[14,75|2]"_s,
        u"1:Ali(2)[10,50|2]"_s,
        u"1:Veli(1)[4,25|]"_s,
        u"0:Kadir'in Yeri(2)[20,00|3]"_s,
        u"1:NULL(1)[|]"_s,
        u"1:Ali(1)[20,00|3]"_s,
    };
    const SummaryResult server = ComputeSummaries(ds, request);
    EXPECT_EQ(server.source, SummaryResult::Source::Server);
    QStringList outline = Outline(request, ds, server.groups);
    // The first spelling met names the merged group; either may come first from the server.
    outline.replaceInStrings(u"0:BAR("_s, u"0:Bar("_s);
    EXPECT_EQ(outline, expected);
    QStringList client = Outline(request, ds, ComputeClientSummaries(ds, request).groups);
    // Needs no replacement of the spelling: the client meets the rows by SATISID, so row 1 with
    // "Bar" names the merged group.
    EXPECT_EQ(client, expected);
    EXPECT_EQ(Texts(request, ds, server.totals), (QStringList{u"35,75"_s, u"3"_s}));
}

TEST_P(GridSummariesTest, RowsFindTheirGroupByPath)
{
    TDDSet& ds = List();
    const QStringList groups{u"DEPART"_s, u"GARSON"_s};
    // The item list is empty, so this asks for the groups and their row counts alone.
    const SummaryResult result = ComputeSummaries(ds, {groups, {}});
    QHash<QString, int> rowsByPath;
    // Counts the rows of the list under the key computed from each row. If a key differed from the
    // path of its group, a list could not place the row under its header.
    for (int row = 0; row < ds.RecordCount(); ++row)
        ++rowsByPath[GroupRowKey(ds, row, groups)];
    qint64 leaves = 0;
    for (const SummaryGroup& outer : result.groups) {
        for (const SummaryGroup& inner : outer.children) {
            EXPECT_EQ(rowsByPath.value(inner.path), inner.rowCount) << inner.path.toStdString();
            // An inner path extends the outer one. The Veli row is spelled BAR and the Ali rows
            // Bar, yet both inner paths start with the same outer path, so the path must not
            // depend on the spelling that named the group.
            EXPECT_TRUE(inner.path.startsWith(outer.path));
            leaves += inner.rowCount;
        }
    }
    EXPECT_EQ(leaves, 6);
    // Five distinct department and waiter pairs exist among the six rows, since rows 1 and 2 share
    // Bar and Ali.
    EXPECT_EQ(rowsByPath.size(), 5);
}

TEST_P(GridSummariesTest, ServerKeepsTheConditionsValuesAndRowLimit)
{
    // The last four rows by the list's order, of the rows with an amount: rows 5, 4, 3, 1.
    TDDSet& ds = List([](TDDSet& d) {
        // The limit, the order and the condition have to act together before the summing: first
        // drop rows 2 and 6, which have no amount, then take the first four by descending SATISID.
        d.eTop = u"4"_s;
        d.eOrder = u"SATISID DESC"_s;
        d.eFilterUser = u"TUTAR >= :LFG1"_s;
        d.eFilterUserParams = {{u"LFG1"_s, 1}};
    });
    ASSERT_EQ(ds.RecordCount(), 4);
    const SummaryRequest request{{u"AKTIF"_s}, {{u"TUTAR"_s, SummaryKind::Sum}, {u"SATISID"_s, SummaryKind::Min}}};
    const SummaryResult server = ComputeSummaries(ds, request);
    EXPECT_EQ(server.source, SummaryResult::Source::Server);
    EXPECT_EQ(server.rowCount, 4);
    // The four rows add up to 1 + 20 + 4.25 + 10.5 = 35.75. Grouped by AKTIF, rows 5 and 3 are
    // false and rows 4 and 1 are true, two each.
    EXPECT_DOUBLE_EQ(server.totals[0].toDouble(), 35.75);
    EXPECT_EQ(server.totals[1].toInt(), 1);
    ASSERT_EQ(server.groups.size(), 2);
    EXPECT_EQ(server.groups[0].key.toBool(), false);
    EXPECT_EQ(server.groups[0].rowCount, 2);
    EXPECT_EQ(server.groups[1].key.toBool(), true);
    EXPECT_EQ(Outline(request, ds, server.groups), Outline(request, ds, ComputeClientSummaries(ds, request).groups));

    // A smaller limit takes the rows the order puts first.
    ds.Close();
    ds.eTop = u"2"_s;
    ds.Open();
    const SummaryResult two = ComputeSummaries(ds, request);
    EXPECT_EQ(two.source, SummaryResult::Source::Server);
    EXPECT_EQ(two.rowCount, 2);
    // With a limit of 2 the descending order keeps rows 5 and 4: 1 + 20 = 21, and the smallest
    // SATISID is 4. Had the order been lost, other rows could have been taken and the sum would
    // differ.
    EXPECT_DOUBLE_EQ(two.totals[0].toDouble(), 21.0);
    EXPECT_EQ(two.totals[1].toInt(), 4);
}

TEST_P(GridSummariesTest, StatementDropsTheOrderUnlessALimitNeedsIt)
{
    TDDSet& ds = List();
    const SummaryRequest request{{u"DEPART"_s}, {{u"TUTAR"_s, SummaryKind::Average}}};
    // Without a limit the order cannot change a sum, so the statement leaves it out.
    const SummaryStatement plain = ServerSummaryStatement(ds, request);
    EXPECT_FALSE(plain.sql.contains(u"ORDER BY"_s, Qt::CaseInsensitive)) << plain.sql.toStdString();
    EXPECT_TRUE(plain.sql.contains(u"GROUP BY [DEPART]"_s)) << plain.sql.toStdString();

    ds.Close();
    ds.eTop = u"3"_s;
    ds.Open();
    const SummaryStatement limited = ServerSummaryStatement(ds, request);
    // With a limit the order decides which rows are counted, so it has to stay.
    EXPECT_TRUE(limited.sql.contains(u"ORDER BY SATISID"_s)) << limited.sql.toStdString();
}

TEST_P(GridSummariesTest, RowsOnlyTheClientHoldsAreSummedThere)
{
    // Each change is made on an open list and leaves the client with rows that differ from what
    // the database would return. The sum is the one expected from the client's rows.
    struct Case
    {
        const char* what;
        std::function<void(TDDSet&)> change;
        double sum;
    };
    // The sums start from the total 35.75. The filter keeps rows 1, 2, 4 and 5 of Ali: 10.5 + 20 +
    // 1 = 31.5, with row 2 NULL. The edit puts 100 in place of 10.5 in row 1: 125.25. The deletion
    // removes row 1: 25.25.
    const QList<Case> cases{
        {"client-side filter", [](TDDSet& d) {
             d.SetFilter(u"GARSON = 'Ali'"_s);
             d.SetFiltered(true);
         },
         31.5},
        {"a row being edited",
         [](TDDSet& d) {
             d.First();
             d.Edit();
             d.FieldByName(u"TUTAR"_s).SetAsFloat(100);
         },
         125.25},
        {"changes held for the batch",
         [](TDDSet& d) {
             d.SetLockType(ltBatchOptimistic);
             d.First();
             d.Delete();
         },
         25.25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TDDSet& ds = List();
        c.change(ds);
        const SummaryRequest request{{}, {{u"TUTAR"_s, SummaryKind::Sum}}};
        // An empty statement is the sign that the server cannot answer for this list;
        // ComputeSummaries then takes the client's rows.
        EXPECT_TRUE(ServerSummaryStatement(ds, request).sql.isEmpty());
        const SummaryResult result = ComputeSummaries(ds, request);
        EXPECT_EQ(result.source, SummaryResult::Source::Client);
        EXPECT_DOUBLE_EQ(result.totals[0].toDouble(), c.sum);
        // Leaves the edit before the next List() call destroys this dataset.
        if (ds.State() == dsEdit)
            ds.Cancel();
    }
}

TEST_P(GridSummariesTest, CalculatedFieldsAreSummedOverTheRows)
{
    mList = std::make_unique<TDDSet>(&Db());
    mList->eTableName = u"SATIS"_s;
    // The fields are declared by hand because a calculated field can only join a dataset whose
    // other fields are declared too. DEPART gets a length; the numeric types pass 0.
    for (const auto& [name, type] : {std::pair{u"SATISID"_s, ftInteger}, std::pair{u"DEPART"_s, ftString},
                                     std::pair{u"TUTAR"_s, ftFloat}})
        mList->AddField(name, type, type == ftString ? 30 : 0);
    mList->AddField(u"IKIKAT"_s, ftFloat, 0, fkCalculated);
    // Set before Open so that the value is there for the rows from the start. IKIKAT has no column
    // in SATIS and exists on the client alone.
    mList->OnCalcFields = [](TDataSet& d) {
        d.FieldByName(u"IKIKAT"_s).SetAsFloat(d.FieldByName(u"TUTAR"_s).AsFloat() * 2);
    };
    mList->Open();
    const SummaryRequest request{{}, {{u"IKIKAT"_s, SummaryKind::Sum}, {u"TUTAR"_s, SummaryKind::Sum}}};
    const SummaryResult result = ComputeSummaries(*mList, request);
    // One calculated item moves the whole request to the client, the plain TUTAR item included.
    // IKIKAT gives 2 * 35.75 = 71.5, so the two rows without an amount add nothing.
    EXPECT_EQ(result.source, SummaryResult::Source::Client);
    EXPECT_DOUBLE_EQ(result.totals[0].toDouble(), 71.5);
    EXPECT_DOUBLE_EQ(result.totals[1].toDouble(), 35.75);
}

TEST_P(GridSummariesTest, AStatementTheDatabaseRefusesIsLoggedAndTheRowsSummed)
{
    SetSiteFolder(TempPath());
    // Restores the site folder also when an ASSERT leaves the test early; otherwise later tests
    // would log into this test's folder.
    const auto restore = qScopeGuard([] { SetSiteFolder(QString()); });
    TDDSet& ds = List();
    // The table goes after the list was read: the database can no longer answer.
    Db().Exec(u"DROP TABLE SATIS"_s);
    const SummaryRequest request{{u"DEPART"_s}, {{u"TUTAR"_s, SummaryKind::Sum}}};
    // The list still holds its six rows in memory, so the result is complete although the table is
    // gone. The failure is visible in the source and in the log, not to the caller as an
    // exception.
    const SummaryResult result = ComputeSummaries(ds, request);
    EXPECT_EQ(result.source, SummaryResult::Source::Client);
    EXPECT_EQ(result.rowCount, 6);
    EXPECT_DOUBLE_EQ(result.totals[0].toDouble(), 35.75);
    QFile log(TempPath() + u"/Errors/ErrorLog.Txt"_s);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(log.readAll()).contains(u"Liste özetleri veritabanında hesaplanamadı"_s));
}

TEST_P(GridSummariesTest, RefusedKindsAndUnknownFieldsGiveNull)
{
    TDDSet& ds = List();
    // Each item fails or works by itself: a sum of text, an average of dates and a count of an
    // unknown field give NULL, while the count of the text column DEPART gives 6, its NULL row
    // included. None of this sends the request to the client.
    const SummaryRequest request{{u"YOK"_s},
                                 {{u"DEPART"_s, SummaryKind::Sum},
                                  {u"TARIH"_s, SummaryKind::Average},
                                  {u"YOK"_s, SummaryKind::Count},
                                  {u"DEPART"_s, SummaryKind::Count}}};
    const SummaryResult result = ComputeSummaries(ds, request);
    EXPECT_EQ(result.source, SummaryResult::Source::Server);
    EXPECT_TRUE(result.groups.isEmpty()) << "an unknown grouping field groups nothing";
    EXPECT_TRUE(result.totals[0].isNull());
    EXPECT_TRUE(result.totals[1].isNull());
    EXPECT_TRUE(result.totals[2].isNull());
    EXPECT_EQ(result.totals[3].toLongLong(), 6);
}

TEST(GridSummaryKinds, TextsNamesAndTheFieldTypesTheyTake)
{
    // The order of this list is checked too, as SummaryKinds() must return the kinds in the same
    // order.
    const QList<std::tuple<SummaryKind, QString, QString>> kinds{
        {SummaryKind::Sum, u"Toplam"_s, u"SUM"_s},       {SummaryKind::Count, u"Adet"_s, u"COUNT"_s},
        {SummaryKind::Min, u"En Küçük"_s, u"MIN"_s},     {SummaryKind::Max, u"En Büyük"_s, u"MAX"_s},
        {SummaryKind::Average, u"Ortalama"_s, u"AVG"_s},
    };
    QList<SummaryKind> order;
    for (const auto& [kind, text, name] : kinds) {
        EXPECT_EQ(SummaryKindText(kind), text);
        EXPECT_EQ(SummaryKindName(kind), name);
        // Names are read without regard to case. An unknown name gives None instead of an error.
        EXPECT_EQ(SummaryKindFromName(name.toLower()), kind);
        order.append(kind);
    }
    EXPECT_EQ(SummaryKinds(), order);
    EXPECT_EQ(SummaryKindText(SummaryKind::None), QString());
    EXPECT_EQ(SummaryKindFromName(u"TOPLA"_s), SummaryKind::None);
    // The stored layout numbers the kinds in this order.
    EXPECT_EQ(int(SummaryKind::Sum), 1);
    // Changing these numbers would alter the meaning of saved layouts, where a column's summary is
    // kept as a number.
    EXPECT_EQ(int(SummaryKind::Average), 5);

    struct Case
    {
        TFieldType type;
        // One flag covers both Min and Max, since a type that can be ordered supports both.
        bool sum, count, min, average;
    };
    // Numbers take every kind. Dates and times can be compared but not added, so they keep Count,
    // Min and Max. Text, boolean and memo fields can only be counted.
    const QList<Case> cases{
        {ftInteger, true, true, true, true}, {ftFloat, true, true, true, true},
        {ftCurrency, true, true, true, true}, {ftDateTime, false, true, true, false},
        {ftTime, false, true, true, false},  {ftString, false, true, false, false},
        {ftBoolean, false, true, false, false}, {ftMemo, false, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(TField::TypeName(c.type).toStdString());
        EXPECT_EQ(SummaryAllowed(SummaryKind::Sum, c.type), c.sum);
        EXPECT_EQ(SummaryAllowed(SummaryKind::Count, c.type), c.count);
        EXPECT_EQ(SummaryAllowed(SummaryKind::Min, c.type), c.min);
        EXPECT_EQ(SummaryAllowed(SummaryKind::Max, c.type), c.min);
        EXPECT_EQ(SummaryAllowed(SummaryKind::Average, c.type), c.average);
        // None stands for no summary and is refused for each of the types.
        EXPECT_FALSE(SummaryAllowed(SummaryKind::None, c.type));
    }
}

TEST(GridSummaryKinds, ValueTexts)
{
    struct Case
    {
        SummaryKind kind;
        TFieldType type;
        QVariant value;
        QString text;
    };
    // Counts and sums of integers show no decimals; fractions, and an average even of integers,
    // show two, so 2/3 becomes 0,67 and 0.005 rounds up to 0,01. A date-time shows its time unless
    // that is midnight, so 10:00 appears and 00:00 does not. A time field hides the carrier date,
    // and NULL gives no text.
    const QList<Case> cases{
        {SummaryKind::Count, ftString, qint64(12345), u"12.345"_s},
        {SummaryKind::Sum, ftInteger, qint64(-1234), u"-1.234"_s},
        {SummaryKind::Sum, ftFloat, 1234.5, u"1.234,50"_s},
        {SummaryKind::Average, ftInteger, 2.0 / 3, u"0,67"_s},
        {SummaryKind::Max, ftCurrency, 0.005, u"0,01"_s},
        {SummaryKind::Min, ftDateTime, At(1, 2, 10), u"02.01.2024 10:00:00"_s},
        {SummaryKind::Min, ftDateTime, At(1, 2), u"02.01.2024"_s},
        {SummaryKind::Max, ftDate, At(12, 31), u"31.12.2024"_s},
        {SummaryKind::Max, ftTime, QDateTime(QDate(1899, 12, 30), QTime(9, 5)), u"09:05:00"_s},
        {SummaryKind::Sum, ftFloat, QVariant(), QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SummaryValueText(c.kind, c.type, c.value), c.text) << c.text.toStdString();
}

KAVIX_BOTH_BACKENDS(GridSummariesTest);

} // namespace

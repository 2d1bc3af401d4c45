/*
 * Checks the table map against real rows: which tiles a department shows, how they sort, which of
 * them a restricted waiter sees, and what may be done with a table or its bill. The database cases
 * first write tables and bills through the fixture's helpers, then call the function under test on
 * Main() and compare rows, counts or return values. The map is read by two paths, a bound query
 * and a dataset with named parameters, and both are held to one expected list. The TableMapRules
 * cases need no database; they run tables of input and expected result.
 */
#include "eabort.h"
#include "tablemap.h"
#include "tablemapfixture.h"
#include "tddset.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// One tile of the map as the query gives it: table, covers, waiter, bill name, key.
struct Tile
{
    // A NULL column converts to an empty string or to 0 when it is read, so a free tile compares
    // equal to {number, covers, {}, {}, 0}.
    QString table;
    int covers = 0;
    QString waiter;
    QString billNo;
    qint64 counter = 0;
    friend bool operator==(const Tile&, const Tile&) = default;
    // GoogleTest finds this operator through the type's namespace and prints readable tiles when
    // two lists differ. Being a friend inside the struct, it needs no declaration elsewhere.
    friend std::ostream& operator<<(std::ostream& os, const Tile& t)
    {
        return os << '{' << t.table.toStdString() << ' ' << t.covers << ' ' << t.waiter.toStdString() << ' '
                  << t.billNo.toStdString() << ' ' << t.counter << '}';
    }
};

// The same text as BillRow's default waiter. A bill added without Waiter() is therefore expected
// under kMe, and the two literals must change together.
const QString kMe = u"G0123456789ABCD"_s;

class TableMap : public TableMapTest
{
protected:
    // Department 01: tables 1, 2, 3, 10 listed; bills on 2 (mine), 3 (another waiter's), 7
    // (not listed), a closed bill on table 1 and a bill of department 02 on table 1.
    void AddFloor()
    {
        // The four listed covers differ from the covers of this department's open bills (3, 2 and
        // 1), so each tile shows whether its number came from MASALAR or from ADISYON.
        for (const QString& table : {u"1"_s, u"2"_s, u"3"_s, u"10"_s})
            AddTable(u"01"_s, table, 4);
        // Listed but without a bill, while bill 15 below sits on a table that department 02 does
        // not list. Its map thus needs both sources as well.
        AddTable(u"02"_s, u"5"_s, 6);
        AddBill(BillRow(11, u"2"_s).Covers(3).No(u"Ali"_s).Total(40));
        AddBill(BillRow(12, u"3"_s).Waiter(u"AYS"_s).Covers(2));
        AddBill(BillRow(13, u"7"_s).Covers(1));
        // The leading Z marks the bill as closed. Table 1 has to stay free with its 4 listed
        // covers; a 5 there would mean the closed bill was counted.
        AddBill(BillRow(14, u"Z1"_s).Covers(5));
        // Nine covers on table 1 of department 01 would betray a match made on the table number
        // without the department.
        AddBill(BillRow(15, u"1"_s).Dept(u"02"_s).Covers(9));
    }

    // Reads by column position: 0 table, 1 covers, 2 waiter, 3 bill name, 6 key. Reordering the
    // statement's select list breaks this reader, while the dataset reader below goes by field
    // name.
    QList<Tile> Tiles(const BoundSql& bound)
    {
        QList<Tile> tiles;
        QSqlQuery query = Main().Exec(bound.sql, bound.params);
        while (Main().Next(query))
            tiles.append({query.value(0).toString(), query.value(1).toInt(), query.value(2).toString(),
                          query.value(3).toString(), query.value(6).toLongLong()});
        return tiles;
    }

    // The same map read through a dataset on the named form of the statement, as the
    // sales screen reads it.
    QList<Tile> DataSetTiles(const QString& dept, const QString& waiter, bool onlyOccupied)
    {
        TDDSet map(&Main());
        map.SetReadOnly(true);
        // The waiter condition is part of the text only when a waiter is given, so AGARSONKODU is
        // set under the same test below. The two conditions must stay alike, or a parameter is
        // missing or has no place in the statement.
        map.SetCommandText(TableMapCommandText(!waiter.isEmpty(), onlyOccupied));
        map.ParamByName(u"ADEPKODU"_s) = dept;
        if (!waiter.isEmpty())
            map.ParamByName(u"AGARSONKODU"_s) = waiter;
        // The parameters are filled before this call, as opening runs the statement with the
        // values it has by then.
        map.Open();
        QList<Tile> tiles;
        for (map.First(); !map.Eof(); map.Next())
            tiles.append({map.FieldByName(u"MASANO"_s).AsString(), map.FieldByName(u"KISI"_s).AsInteger(),
                          map.FieldByName(u"GARSONKODU"_s).AsString(),
                          map.FieldByName(u"ADISYONNO"_s).AsString(),
                          map.FieldByName(u"FISCOUNTER"_s).AsLargeInt()});
        return tiles;
    }
};

TEST_P(TableMap, OpenBillsAndFreeTablesOfTheDepartmentSortedByTableNumber)
{
    AddFloor();
    // Table numbers sort as text, so "10" stands before "2". Table 7 is in no list but has an open
    // bill, so it gets a tile; table 1 stays free because its two bills are closed or belong to
    // department 02.
    const QList<Tile> expected{
        {u"1"_s, 4, {}, {}, 0},        {u"10"_s, 4, {}, {}, 0},  {u"2"_s, 3, kMe, u"Ali"_s, 11},
        {u"3"_s, 2, u"AYS"_s, {}, 12}, {u"7"_s, 1, kMe, {}, 13},
    };
    EXPECT_EQ(Tiles(TableMapQuery(u"01"_s, {}, false)), expected);
    EXPECT_EQ(DataSetTiles(u"01"_s, {}, false), expected);
    // Table 1 comes from its bill alone and table 5 from the list alone, with the listed 6 covers.
    EXPECT_EQ(Tiles(TableMapQuery(u"02"_s, {}, false)),
              (QList<Tile>{{u"1"_s, 9, kMe, {}, 15}, {u"5"_s, 6, {}, {}, 0}}));
    // A department without tables or bills has an empty map.
    EXPECT_TRUE(Tiles(TableMapQuery(u"03"_s, {}, false)).isEmpty());
}

TEST_P(TableMap, AFreeTileHasNullsBesideItsNumberAndCovers)
{
    AddTable(u"01"_s, u"4"_s, 6);
    // The statement and its parameters come from two calls with equal arguments, which works as
    // long as the builder gives the same result for the same input.
    QSqlQuery query =
        Main().Exec(TableMapQuery(u"01"_s, {}, false).sql, TableMapQuery(u"01"_s, {}, false).params);
    ASSERT_TRUE(Main().Next(query));
    EXPECT_EQ(query.value(0).toString(), u"4"_s);
    EXPECT_EQ(query.value(1).toInt(), 6);
    // Tile cannot tell NULL from 0 or an empty text, so the raw columns are looked at here. The
    // difference matters to TableTileColor, which the rules below expect to give the free colour
    // for a null counter.
    for (int column = 2; column <= 8; ++column)
        EXPECT_TRUE(query.value(column).isNull()) << column;
    // A second row would mean that the one listed table was given two tiles.
    EXPECT_FALSE(Main().Next(query));
}

TEST_P(TableMap, OnlyOccupiedLeavesTheFreeTablesOut)
{
    AddFloor();
    // Tables 1 and 10 drop out of the full map. Table 7 stays although it is not listed, as
    // occupancy comes from the bill.
    const QList<Tile> expected{
        {u"2"_s, 3, kMe, u"Ali"_s, 11}, {u"3"_s, 2, u"AYS"_s, {}, 12}, {u"7"_s, 1, kMe, {}, 13}};
    EXPECT_EQ(Tiles(TableMapQuery(u"01"_s, {}, true)), expected);
    EXPECT_EQ(DataSetTiles(u"01"_s, {}, true), expected);
}

TEST_P(TableMap, ARestrictedWaiterSeesOtherWaitersTablesAsFree)
{
    AddFloor();
    // Table 3 has bill 12 of waiter AYS, yet its tile carries the listed 4 covers instead of the
    // bill's 2, with no waiter and key 0. The foreign bill is hidden but the table is not.
    const QList<Tile> expected{
        {u"1"_s, 4, {}, {}, 0}, {u"10"_s, 4, {}, {}, 0},  {u"2"_s, 3, kMe, u"Ali"_s, 11},
        {u"3"_s, 4, {}, {}, 0}, {u"7"_s, 1, kMe, {}, 13},
    };
    EXPECT_EQ(Tiles(TableMapQuery(u"01"_s, kMe, false)), expected);
    EXPECT_EQ(DataSetTiles(u"01"_s, kMe, false), expected);
    // With both filters on, table 3 disappears: its bill is hidden from this waiter, and what is
    // left of it is a free table.
    EXPECT_EQ(Tiles(TableMapQuery(u"01"_s, kMe, true)),
              (QList<Tile>{{u"2"_s, 3, kMe, u"Ali"_s, 11}, {u"7"_s, 1, kMe, {}, 13}}));
    // ... and the cover dialog refuses such a table as occupied.
    EXPECT_EQ(CheckTableNo(Main(), u"01"_s, u"3"_s, false, 0), TableCheck::Occupied);
}

TEST_P(TableMap, ValuesWithQuotesAndWildcardsStayValues)
{
    // The quote would end a text literal if the value were pasted into the statement, and "%"
    // would match more than itself if it were used as a pattern.
    AddTable(u"0'1"_s, u"%"_s);
    AddBill(BillRow(21, u"A'1"_s).Dept(u"0'1"_s).Waiter(u"W'%"_s));
    AddBill(BillRow(22, u"B"_s).Dept(u"0'1"_s).Waiter(u"W_x"_s));
    // Table B belongs to another waiter and is in no list, so there is no listed row to show as
    // free and it is absent altogether. Table "%" is listed with the default 4 covers.
    EXPECT_EQ(Tiles(TableMapQuery(u"0'1"_s, u"W'%"_s, false)),
              (QList<Tile>{{u"%"_s, 4, {}, {}, 0}, {u"A'1"_s, 2, u"W'%"_s, {}, 21}}));
    // Taken as a LIKE pattern, "0%" would match department "0'1" and return its tiles. An empty
    // result proves a comparison by equality.
    EXPECT_TRUE(Tiles(TableMapQuery(u"0%"_s, {}, false)).isEmpty());
}

TEST(TableMapRules, WaitersBelowSevenAreRestrictedWhileTheRuleIsOn)
{
    struct Case
    {
        bool rule;
        QString level;
        bool restricted;
    };
    // Levels compare as numbers: "10" is free of the restriction, though as text it would sort
    // before "7". With the rule on, an empty level and the unknown text "abc" count as restricted
    // while "SEF" does not; with the rule off, even level "1" is unrestricted.
    const Case cases[] = {
        {false, u"1"_s, false}, {true, u"1"_s, true},     {true, u"5"_s, true},    {true, u"6"_s, true},
        {true, u"7"_s, false},  {true, u"10"_s, false},   {true, u"SEF"_s, false}, {true, u"abc"_s, true},
        {true, {}, true},       {false, u"SEF"_s, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WaiterRestricted(c.rule, c.level), c.restricted) << c.rule << ' ' << c.level.toStdString();
}

TEST(TableMapRules, TileColoursFollowTheBillsState)
{
    struct Case
    {
        QVariant counter, status, mars;
        QColor color;
    };
    const QColor free(0xDD, 0xDD, 0xFF), printed(0xFC, 0xC5, 0xCD), march(0xB3, 0xFF, 0xCD),
        open(0xFF, 0xFF, 0xDD);
    // The rows fix the order of precedence. A null counter means free whatever the other two say,
    // status 2 then wins over mars 1, and mars 1 wins over the open colour. Other values, such as
    // status 1 with mars 2, fall through to open.
    const Case cases[] = {
        {QVariant(), QVariant(), QVariant(), free},
        {QVariant(), 2, 1, free},
        {5, 2, QVariant(), printed},
        {5, 2, 1, printed},
        {5, 0, 1, march},
        {5, QVariant(), 1, march},
        {5, 0, 0, open},
        {5, QVariant(), QVariant(), open},
        {5, 1, 2, open},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TableTileColor(c.counter, c.status, c.mars), c.color)
            << c.counter.toString().toStdString() << ' ' << c.status.toString().toStdString() << ' '
            << c.mars.toString().toStdString();
}

TEST(TableMapRules, CoversAreAWholeNumberFromOneToTheBound)
{
    // Empty or blank text means one guest, while a typed "0" is refused. The comma is the decimal
    // sign, so "12,0" is the whole number 12 and "2,5" is not whole; "1.500" is refused instead of
    // being read as 1500 or 1.5. The last long number does not fit a 32-bit int and must yield no
    // value rather than a wrapped one.
    const std::pair<QString, std::optional<int>> cases[] = {
        {{}, 1},          {u" "_s, 1},           {u"1"_s, 1},          {u"3"_s, 3},
        {u" 4 "_s, 4},    {u"999"_s, 999},       {u"12,0"_s, 12},      {u"0"_s, std::nullopt},
        {u"-2"_s, std::nullopt}, {u"abc"_s, std::nullopt}, {u"2,5"_s, std::nullopt},
        {u"1000"_s, std::nullopt}, {u"40000"_s, std::nullopt}, {u"99999999999"_s, std::nullopt},
        {u"1.500"_s, std::nullopt},
    };
    for (const auto& [text, covers] : cases)
        EXPECT_EQ(CoversFromText(text), covers) << text.toStdString();
    // The message repeats the bounds 1 and 999 as text, so a changed bound has to be changed here
    // too.
    EXPECT_EQ(CoversRefusal(), u"Kişi Sayısı 1 ile 999 arasında bir tam sayı olmalı."_s);
}

TEST(TableMapRules, AClosedBillsTableNumberBeginsWithZ)
{
    // Case and leading blanks do not matter, but position does: "AZ" is an ordinary table. "Ş"
    // shows that other letters, accented ones included, do not count as Z.
    const std::pair<QString, bool> cases[] = {
        {u"Z5"_s, true},  {u"z5"_s, true}, {u" Z"_s, true}, {u"5"_s, false},
        {u"AZ"_s, false}, {{}, false},     {u"Ş"_s, false},
    };
    for (const auto& [table, closed] : cases)
        EXPECT_EQ(IsClosedTableNo(table), closed) << table.toStdString();
}

TEST_P(TableMap, AWaiterOwnsOnlyAnOpenBillOfThisDepartment)
{
    AddBill(BillRow(31, u"5"_s).Dept(u"02"_s).Waiter(kMe));
    AddBill(BillRow(32, u"5"_s).Dept(u"01"_s).Waiter(u"AYS"_s));
    // Stored as Z6, so the later question about table "6" finds no open bill, although waiter and
    // department fit.
    AddBill(BillRow(33, u"Z6"_s).Dept(u"01"_s).Waiter(kMe));
    AddBill(BillRow(34, u"8"_s).Dept(u"01"_s).Waiter(kMe));
    // Table 5 of department 02 is his; table 5 here is another waiter's.
    EXPECT_TRUE(WaiterOwnsTable(Main(), u"02"_s, u"5"_s, kMe));
    EXPECT_FALSE(WaiterOwnsTable(Main(), u"01"_s, u"5"_s, kMe));
    // The same table and department as the refusal before it; the waiter alone turns the answer.
    EXPECT_TRUE(WaiterOwnsTable(Main(), u"01"_s, u"5"_s, u"AYS"_s));
    // A closed bill is nobody's table.
    EXPECT_FALSE(WaiterOwnsTable(Main(), u"01"_s, u"6"_s, kMe));
    EXPECT_TRUE(WaiterOwnsTable(Main(), u"01"_s, u"8"_s, kMe));
}

TEST_P(TableMap, TheCoverDialogsChecksOfATableNumber)
{
    // Tables 7 and 5 are listed here and only 5 has an open bill. Table 8 has one in department 02
    // alone, and table 6 appears nowhere, which separates "occupied" from "not defined" in the
    // cases below.
    AddTable(u"01"_s, u"7"_s);
    AddTable(u"01"_s, u"5"_s);
    AddBill(BillRow(41, u"5"_s));
    AddBill(BillRow(42, u"Z9"_s));
    AddBill(BillRow(43, u"8"_s).Dept(u"02"_s));
    struct Case
    {
        QString table;
        bool onlyListed;
        // Key of the bill being moved, which is left out of the search for an occupying bill; 0
        // stands for no such bill.
        qint64 own;
        TableCheck check;
    };
    // With onlyListed off, the unknown table 6 is Ok; with it on, the same number is NotDefined.
    // Own key 41 frees table 5 because bill 41 is the one sitting there, while key 99 matches no
    // bill on it and changes nothing.
    const Case cases[] = {
        {{}, false, 0, TableCheck::Empty},
        {u"  "_s, false, 0, TableCheck::Empty},
        {u"Z"_s, false, 0, TableCheck::StartsWithZ},
        {u"Z9"_s, false, 0, TableCheck::StartsWithZ},
        {u"z5"_s, false, 0, TableCheck::StartsWithZ},
        {u"AZ"_s, false, 0, TableCheck::Ok},
        {u"5"_s, false, 0, TableCheck::Occupied},
        {u"5"_s, true, 0, TableCheck::Occupied},
        // Blanks around the number name the same table.
        {u" 5"_s, false, 0, TableCheck::Occupied},
        {u"5 "_s, false, 0, TableCheck::Occupied},
        {u" 7 "_s, true, 0, TableCheck::Ok},
        {u" z5"_s, false, 0, TableCheck::StartsWithZ},
        // The bill being moved keeps its own table.
        {u"5"_s, false, 41, TableCheck::Ok},
        {u"5"_s, false, 99, TableCheck::Occupied},
        // A closed bill does not hold its table.
        {u"9"_s, false, 0, TableCheck::Ok},
        // Another department's bill is not this department's.
        {u"8"_s, false, 0, TableCheck::Ok},
        {u"6"_s, false, 0, TableCheck::Ok},
        {u"6"_s, true, 0, TableCheck::NotDefined},
        {u"7"_s, true, 0, TableCheck::Ok},
        {u"8"_s, true, 0, TableCheck::NotDefined},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckTableNo(Main(), u"01"_s, c.table, c.onlyListed, c.own), c.check)
            << c.table.toStdString() << ' ' << c.onlyListed << ' ' << c.own;
}

TEST_P(TableMap, ABillNothingOfWhichWasSentIsDropped)
{
    // Three bills for three outcomes: 51 has only unsent lines, 52 has one sent among two, 53 has
    // none.
    AddBill(BillRow(51, u"1"_s));
    AddSentLine(51, false);
    AddSentLine(51, false);
    AddBill(BillRow(52, u"2"_s));
    AddSentLine(52, false);
    AddSentLine(52, true);
    AddBill(BillRow(53, u"3"_s));

    EXPECT_TRUE(DropUnsentBill(Main(), 51, false));
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM ADISYON WHERE FISCOUNTER = 51"_s), 0);
    // The lines have to go along with the bill, or they would stay behind under a FISCOUNTER that
    // no bill has.
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM ADSSATIR WHERE FISCOUNTER = 51"_s), 0);
    // One sent line keeps the bill and every line of it.
    EXPECT_FALSE(DropUnsentBill(Main(), 52, false));
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM ADISYON WHERE FISCOUNTER = 52"_s), 1);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM ADSSATIR WHERE FISCOUNTER = 52"_s), 2);
    // A bill without lines goes; one that is not there is not dropped.
    EXPECT_TRUE(DropUnsentBill(Main(), 53, false));
    // The first call already removed bill 53, so repeating it reports false instead of a second
    // success. Key 0, which names no bill here, gives the same answer.
    EXPECT_FALSE(DropUnsentBill(Main(), 53, false));
    EXPECT_FALSE(DropUnsentBill(Main(), 0, false));
}

TEST_P(TableMap, WithTheKitchenScreenAnyWrittenLineKeepsTheBill)
{
    AddBill(BillRow(61, u"1"_s));
    AddSentLine(61, false);
    AddBill(BillRow(62, u"2"_s));
    // Bill 61 has one unsent line. With false as the last argument it would be dropped like bill
    // 51 above; with true, the mere existence of a line keeps it.
    EXPECT_FALSE(DropUnsentBill(Main(), 61, true));
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM ADSSATIR WHERE FISCOUNTER = 61"_s), 1);
    EXPECT_TRUE(DropUnsentBill(Main(), 62, true));
    // Bill 61 is the one left, as 62 had no lines and was dropped.
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM ADISYON"_s), 1);
}

TEST_P(TableMap, HandOverMovesTheWaitersOpenBillsOfTheDepartmentAndIsAudited)
{
    // Only 71 and 72 qualify. Bill 73 is closed, 74 belongs to department 02 and 75 to another
    // waiter, so each of these fails exactly one condition.
    AddBill(BillRow(71, u"1"_s).Waiter(kMe));
    AddBill(BillRow(72, u"2"_s).Waiter(kMe));
    AddBill(BillRow(73, u"Z3"_s).Waiter(kMe));
    AddBill(BillRow(74, u"1"_s).Dept(u"02"_s).Waiter(kMe));
    AddBill(BillRow(75, u"4"_s).Waiter(u"AYS"_s));

    // The return value is the number of bills moved, and the audit text below ends with the same
    // 2.
    EXPECT_EQ(HandOverBills(Main(), u"01"_s, kMe, u"MEH"_s), 2);
    QStringList waiters;
    QSqlQuery query = Main().Exec(u"SELECT GARSONKODU FROM ADISYON ORDER BY FISCOUNTER"_s);
    while (Main().Next(query))
        waiters.append(query.value(0).toString());
    // Sorted by FISCOUNTER, the list stands for bills 71 to 75: the first two carry the new waiter
    // and the other three are untouched.
    EXPECT_EQ(waiters, (QStringList{u"MEH"_s, u"MEH"_s, kMe, kMe, u"AYS"_s}));
    EXPECT_EQ(AuditRows(), (QList<QStringList>{
                               {u"GARSONDEVRET"_s, u"ADISYON"_s, kMe + u" > MEH Departman 01 Adisyon 2"_s}}));
    // Nothing left to move still leaves its row.
    EXPECT_EQ(HandOverBills(Main(), u"01"_s, kMe, u"MEH"_s), 0);
    EXPECT_EQ(AuditRows().size(), 2);
}

TEST_P(TableMap, TheStoredTableNumberAndTheWaitersName)
{
    AddBill(BillRow(81, u"Z12"_s));
    EXPECT_EQ(StoredTableNo(Main(), 81), u"Z12"_s);
    // No bill has key 82; the answer is an empty text, not an error.
    EXPECT_EQ(StoredTableNo(Main(), 82), QString());
    EXPECT_EQ(WaiterName(Main(), kMe), u"Şükrü Işıkçı"_s);
    // An unknown waiter code comes back as it was given, so a caller still has something to show.
    EXPECT_EQ(WaiterName(Main(), u"YOK"_s), u"YOK"_s);
}

// Both terminals find table 6 free and open it; the second post finds the first one's bill
// and the table keeps one bill.
TEST_P(TableMap, TwoTerminalsOpeningOneFreeTableLeaveOneBill)
{
    AddTable(u"01"_s, u"6"_s);
    // The second terminal has its own connection and its own TFDM. The connection is declared
    // first and therefore outlives the module that holds a plain pointer to it.
    auto second = SecondConnection();
    TFDM other(second.get());
    AddProduct(1, u"Çay"_s, 10);
    // Both checks run before either terminal posts, so both rightly answer Ok. The check alone
    // cannot keep the table to one bill; the post has to look again.
    ASSERT_EQ(CheckTableNo(Main(), u"01"_s, u"6"_s, true, 0), TableCheck::Ok);
    ASSERT_EQ(CheckTableNo(*second, u"01"_s, u"6"_s, true, 0), TableCheck::Ok);
    ASSERT_TRUE(Fdm().OpenOrCreateBill(u"6"_s));
    ASSERT_TRUE(other.OpenOrCreateBill(u"6"_s));
    AddLine(other, 1, 10, 1);
    other.PostBill();
    AddLine(1, 10, 2);
    // The other terminal's bill is stored by now, so this post stops with EAbort after telling the
    // user that the existing bill was opened. The entered line is not lost: the next PostBill()
    // adds it to that bill.
    EXPECT_THROW(Fdm().PostBill(), EAbort);
    EXPECT_EQ(Dialogs().Errors(), QStringList{u"Bu masada açık adisyon var; o adisyon açıldı."_s});
    Fdm().PostBill();
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM ADISYON WHERE DEPKODU = '01' AND MASANO = '6'"_s), 1);
    // One line from each terminal, both under the single bill counted above.
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM ADSSATIR"_s), 2);
    EXPECT_EQ(CheckTableNo(Main(), u"01"_s, u"6"_s, true, 0), TableCheck::Occupied);
    // Two open bills on table 6 would show up here as a second tile.
    EXPECT_EQ(Tiles(TableMapQuery(u"01"_s, {}, false)).size(), 1);
}

TEST_P(TableMap, SettingsOfTheMapAndTheCoverDialog)
{
    // Nothing has been configured yet, so these four answers are the defaults. Reading them also
    // creates the CONFIG rows, which the next check relies on.
    EXPECT_FALSE(TableMapSettings::OnlyOccupiedTables());
    EXPECT_FALSE(TableMapSettings::WaiterCodeUnderTable());
    EXPECT_FALSE(TableMapSettings::TableNoFixed());
    EXPECT_FALSE(TableMapSettings::OnlyListedTables());
    // A row read is there with its default.
    EXPECT_EQ(
        Scalar(
            u"SELECT VALUESTR FROM CONFIG WHERE SECTIONSTR = 'Masa' AND KEYNAME LIKE 'Masa No Altında Garson%'"_s)
            .toString(),
        u"0"_s);
    SetConfig(u"Masa"_s, u"Sadece Dolu Masalar Gorunsun"_s, u"1"_s);
    // This key name ends with a blank. The LIKE pattern above matches only its beginning and so
    // does not depend on that blank.
    SetConfig(u"Masa"_s, u"Masa No Altında Garson Kodu "_s, u"1"_s);
    SetConfig(u"Gorunum"_s, u"Sadece Masa Listesindekiler Gorunsun"_s, u"1"_s);
    EXPECT_TRUE(TableMapSettings::OnlyOccupiedTables());
    EXPECT_TRUE(TableMapSettings::WaiterCodeUnderTable());
    EXPECT_TRUE(TableMapSettings::OnlyListedTables());
    // Any text but "0" fixes the table number.
    for (const QString& value : {u"1"_s, u"2"_s, u"E"_s}) {
        SetConfig(u"Adisyon"_s, u"Masa Numarasi Degistirilemesin"_s, value);
        EXPECT_TRUE(TableMapSettings::TableNoFixed()) << value.toStdString();
    }
    // Writes "0" over the last value of the loop, which shows that the setting can be turned off
    // again and is not held from an earlier read.
    SetConfig(u"Adisyon"_s, u"Masa Numarasi Degistirilemesin"_s, u"0"_s);
    EXPECT_FALSE(TableMapSettings::TableNoFixed());
}

// TEST_P bodies run only through an instantiation of their suite, so without this line the
// database cases would not be executed. The plain TEST cases do not depend on it.
KAVIX_BOTH_BACKENDS(TableMap);

} // namespace

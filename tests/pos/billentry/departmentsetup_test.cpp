/*
 * Runs the group and product queries behind a department's sales screen against a small real menu
 * and compares the rows they return, in order, with hand-worked lists. Each test starts from the
 * same seeded tables. A DeptListOptions value is turned into SQL with bound values, which is
 * either opened on a local dataset (groups) or handed to the data module's shared menu dataset
 * (products). The later tests cover when that shared dataset is reopened, how the department and
 * price condition fits into a foreign query, and how the options are read from stored settings.
 */
#include "departmentsetup.h"
#include "posfixture.h"
#include "tddset.h"

#include <QStringList>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// A menu of seven groups and ten products across departments "01", "02", "1", "10" and codes
// with LIKE's special characters: group names sort differently by code, by byte and by the
// Turkish alphabet (Ç before D, İ after I).
class DepartmentSetup : public PosTest
{
protected:
    // The rows are chosen so that each filter keeps some and drops others. Changing one row can
    // alter the expected lists of several tests, so trace every case again before editing the
    // menu.
    void SetUp() override
    {
        // The base fixture comes first because the inserts below go through its Main() connection.
        PosTest::SetUp();
        // A skip or fatal failure inside the base SetUp only returns from that function, so it has
        // to be checked here. Without the check the inserts would run on a fixture that was never
        // completed.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The group table has to exist before AddGroup runs; STOK and UFIYAT are filled below
        // without being created here.
        CreateTablesOfForm({schema::FindTable("STOKGRUP")}, Main());
        // The codes go in out of order, so a list that merely followed insertion would fail both
        // the name order and the code order. A POSAKTIF of NULL (30) and of 1 (20) both leave a
        // group listed, while 0 (40) takes it off. Group 50 is the one whose own kind is HAMMADDE.
        AddGroup(u"30"_s, u"Çorbalar"_s, u"URUN"_s, {});
        AddGroup(u"20"_s, u"Ana Yemek"_s, u"URUN"_s, 1);
        AddGroup(u"40"_s, u"Dondurma"_s, u"URUN"_s, 0);
        AddGroup(u"50"_s, u"İçecek"_s, u"HAMMADDE"_s, {});
        AddGroup(u"60"_s, u"Boş"_s, u"URUN"_s, {});
        AddGroup(u"70"_s, u"Tatlı"_s, u"URUN"_s, {});
        AddGroup(u"10"_s, u"Dolmalar"_s, u"URUN"_s, {});

        // The kind is written as Mamul, MAMUL and mamul to show that its case does not matter.
        // Pilav's NULL price must count as zero just like Ezogelin's 0. Köfte's departments carry
        // blanks around the codes, and "01", "1" and "10" contain one another, so a plain
        // substring search would give wrong matches.
        AddMenuProduct(1, u"Mercimek"_s, u"30"_s, u"Mamul"_s, 10, u"01,02"_s, u"1"_s, true);
        AddMenuProduct(2, u"Ezogelin"_s, u"30"_s, u"Mamul"_s, 0, u"10"_s, u"1"_s, false);
        AddMenuProduct(3, u"Köfte"_s, u"20"_s, u"Mamul"_s, 50, u" 1, 10 "_s, u"2"_s, false);
        AddMenuProduct(4, u"Dondurma"_s, u"40"_s, u"Mamul"_s, 20, u"01"_s, u"1"_s, true);
        AddMenuProduct(5, u"Kola"_s, u"50"_s, u"MAMUL"_s, 15, u"01"_s, u"2"_s, true);
        // Şeker is flagged for the quick list and sold in 01, yet as a raw material it must stay
        // out of the lists; it is also all that group 70 holds.
        AddMenuProduct(6, u"Şeker"_s, u"70"_s, u"Hammadde"_s, 5, u"01"_s, u"1"_s, true);
        AddMenuProduct(7, u"Pilav"_s, u"20"_s, u"mamul"_s, {}, u"02"_s, u"2"_s, false);
        AddMenuProduct(8, u"Biber Dolma"_s, u"10"_s, u"Mamul"_s, 30, u"02"_s, u"3"_s, false);
        // Su carries "0_" and "[1]" as literal department codes. Used as raw LIKE patterns, "0_"
        // would also match "01" and "02", and "[1]" could match a plain 1.
        AddMenuProduct(9, u"Su"_s, u"30"_s, u"Mamul"_s, 3, u"0_,[1]"_s, {}, false);
        AddMenuProduct(10, u"Ayran"_s, u"60"_s, u"Hammadde"_s, 4, u"01"_s, u"1"_s, false);

        // Köfte has a price row for 01 although its own department list names only 1 and 10. That
        // is how the tests tell "priced in" from "sold in".
        AddDeptPrice(u"01"_s, 3);
        AddDeptPrice(u"10"_s, 2);
    }

    // An empty posActive stands for SQL NULL, which the group query treats differently from 0.
    void AddGroup(const QString& code, const QString& name, const QString& kind, const QVariant& posActive)
    {
        // An empty QVariant has no type, so it is swapped for a null of type int before binding to
        // the integer flag.
        Main().Exec(u"INSERT INTO STOKGRUP (KODU, ADI, TURU, POSAKTIF) VALUES (?, ?, ?, ?)"_s,
                    {code, name, kind, posActive.isNull() ? QVariant(QMetaType(QMetaType::Int)) : posActive});
    }

    // The id also makes the product code, so 3 becomes "K3". A null price or type is stored as
    // NULL with a fitting type, and depts is stored exactly as given, blanks included.
    void AddMenuProduct(int id, const QString& name, const QString& group, const QString& kind,
                        const QVariant& price, const QString& depts, const QVariant& posType, bool quickList)
    {
        Main().Exec(
            u"INSERT INTO STOK (STOKID, KODU, ADI, GRUP, TURU, SFIYAT1, SDEPART, POSTURU, HLISTE, SDOVIZ) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 'TL')"_s,
            {id, u"K%1"_s.arg(id), name, group, kind,
             price.isNull() ? QVariant(QMetaType(QMetaType::Double)) : price, depts,
             posType.isNull() ? QVariant(QMetaType(QMetaType::QString)) : posType, quickList ? 1 : 0});
    }

    // The amount is fixed at 99. In the case PricedInZeroPrice Ezogelin still passes the zero
    // price filter in department 10, so that filter goes by SFIYAT1 and not by this amount.
    void AddDeptPrice(const QString& dept, int stokId)
    {
        Main().Exec(u"INSERT INTO UFIYAT (DEPART, STOKID, FIYAT) VALUES (?, ?, 99)"_s, {dept, stokId});
    }

    // Needs an open dataset and leaves the cursor past the last row, so any check of the current
    // row has to come before this call.
    static QStringList Column(TDDSet& list, const QString& field)
    {
        QStringList values;
        for (list.First(); !list.Eof(); list.Next())
            values.append(list.FieldByName(field).AsString());
        return values;
    }

    // The group list the query gives, as "KODU ADI" items in list order.
    QStringList Groups(const DeptListOptions& options)
    {
        // A fresh dataset for each call keeps one case's query and rows from reaching the next.
        TDDSet groups(&Main());
        SetBoundCommandText(groups, GroupListQuery(options));
        groups.Open();
        QStringList items;
        for (groups.First(); !groups.Eof(); groups.Next())
            items.append(groups.FieldByName(u"KODU"_s).AsString() + u' ' +
                         groups.FieldByName(u"ADI"_s).AsString());
        return items;
    }

    // The product names of group `group` as the data module's product list shows them.
    QStringList Products(const DeptListOptions& options, const QString& group)
    {
        // This is the data module's shared dataset, so it stays open with the last condition after
        // the call. ShowProducts decides whether it is reopened, which is harmless between cases
        // because they do not change the rows.
        TDDSet& menu = *Fdm().tMenu;
        ShowProducts(menu, ProductCondition(options, group), ProductOrder(options));
        return Column(menu, u"ADI"_s);
    }

    // Builds the options directly, without the stored settings. The change runs after the
    // department is set, and the department is not stripped of blanks as DeptListOptions::Read
    // does.
    static DeptListOptions Options(const QString& dept,
                                   const std::function<void(DeptListOptions&)>& change = {})
    {
        DeptListOptions o;
        o.dept = dept;
        if (change)
            change(o);
        return o;
    }
};

// The lists are compared with their order, so each case checks the filter and the sorting
// together.
TEST_P(DepartmentSetup, GroupListsFollowTheVariantTheSettingsChoose)
{
    // The expected groups are written as "KODU ADI", the form Groups builds.
    struct Case
    {
        const char* name;
        DeptListOptions options;
        QStringList groups;
    };
    // In AnyDepartment the department does not filter: group 10 is listed for 01 although its only
    // product is sold in 02. Group 40 drops out by its flag, 50 by its kind, 60 and 70 because
    // their products are raw materials. ZeroPriceOnly keeps 20 through Pilav (NULL) and 30 through
    // Ezogelin (0). SoldIn01 leaves only 30, through Mercimek. With soldInDepartmentOnly the
    // group's kind no longer counts, so Kola brings in 50, while 40 stays off.
    const std::vector<Case> cases = {
        // Groups of kind URUN with products; a group switched off for the POS, one without
        // products and one with raw materials only are never listed.
        {"AnyDepartment", Options(u"01"_s), {u"20 Ana Yemek"_s, u"30 Çorbalar"_s, u"10 Dolmalar"_s}},
        {"TypeOne", Options(u"01"_s, [](auto& o) { o.productType = 1; }), {u"30 Çorbalar"_s}},
        {"TypeTwo", Options(u"01"_s, [](auto& o) { o.productType = 2; }), {u"20 Ana Yemek"_s}},
        {"TypeThree", Options(u"01"_s, [](auto& o) { o.productType = 3; }), {u"10 Dolmalar"_s}},
        {"ZeroPriceOnly",
         Options(u"01"_s, [](auto& o) { o.zeroPriceOnly = true; }),
         {u"20 Ana Yemek"_s, u"30 Çorbalar"_s}},
        {"PricedOnly",
         Options(u"01"_s, [](auto& o) { o.pricedOnly = true; }),
         {u"20 Ana Yemek"_s, u"30 Çorbalar"_s, u"10 Dolmalar"_s}},
        {"ZeroPriceWinsOverPriced",
         Options(u"01"_s, [](auto& o) { o.zeroPriceOnly = o.pricedOnly = true; }),
         {u"20 Ana Yemek"_s, u"30 Çorbalar"_s}},
        {"ZeroPriceOfTypeTwo",
         Options(u"01"_s, [](auto& o) { o.zeroPriceOnly = true, o.productType = 2; }),
         {u"20 Ana Yemek"_s}},
        // By product price (A): groups of kind URUN whose products the department sells.
        {"SoldIn01", Options(u"01"_s, [](auto& o) { o.groupsByProductPrice = true; }), {u"30 Çorbalar"_s}},
        {"SoldIn1NotIn10",
         Options(u"1"_s, [](auto& o) { o.groupsByProductPrice = true; }),
         {u"20 Ana Yemek"_s}},
        {"SoldIn10",
         Options(u"10"_s, [](auto& o) { o.groupsByProductPrice = true; }),
         {u"20 Ana Yemek"_s, u"30 Çorbalar"_s}},
        {"SoldIn02",
         Options(u"02"_s, [](auto& o) { o.groupsByProductPrice = true; }),
         {u"20 Ana Yemek"_s, u"30 Çorbalar"_s, u"10 Dolmalar"_s}},
        {"SoldInNoDepartmentOfThatCode", Options(u"0"_s, [](auto& o) { o.groupsByProductPrice = true; }), {}},
        {"SoldInWithPriceAndType",
         Options(u"02"_s, [](auto& o) { o.groupsByProductPrice = o.pricedOnly = true, o.productType = 3; }),
         {u"10 Dolmalar"_s}},
        // By product price with department prices (A and B): a UFIYAT row of the department.
        {"PricedIn01",
         Options(u"01"_s, [](auto& o) { o.groupsByProductPrice = o.departmentPricedOnly = true; }),
         {u"20 Ana Yemek"_s}},
        {"PricedIn10",
         Options(u"10"_s, [](auto& o) { o.groupsByProductPrice = o.departmentPricedOnly = true; }),
         {u"30 Çorbalar"_s}},
        {"PricedIn02",
         Options(u"02"_s, [](auto& o) { o.groupsByProductPrice = o.departmentPricedOnly = true; }),
         {}},
        {"PricedInZeroPrice",
         Options(u"10"_s,
                 [](auto& o) { o.groupsByProductPrice = o.departmentPricedOnly = o.zeroPriceOnly = true; }),
         {u"30 Çorbalar"_s}},
        // B alone changes nothing in the group list.
        {"DepartmentPricesAlone",
         Options(u"01"_s, [](auto& o) { o.departmentPricedOnly = true; }),
         {u"20 Ana Yemek"_s, u"30 Çorbalar"_s, u"10 Dolmalar"_s}},
        // Sold in the department (C): the fixed entries first, then groups of any kind.
        {"SoldInWithFixedEntries",
         Options(u"01"_s, [](auto& o) { o.soldInDepartmentOnly = true; }),
         {u"-98 HEPSI"_s, u"-99 HIZLI LISTE"_s, u"30 Çorbalar"_s, u"50 İçecek"_s}},
        {"SoldInWithFixedEntriesOfTypeTwo",
         Options(u"01"_s, [](auto& o) { o.soldInDepartmentOnly = true, o.productType = 2; }),
         {u"-98 HEPSI"_s, u"-99 HIZLI LISTE"_s, u"50 İçecek"_s}},
        {"SoldInWithFixedEntriesNothingElse",
         Options(u"03"_s, [](auto& o) { o.soldInDepartmentOnly = true; }),
         {u"-98 HEPSI"_s, u"-99 HIZLI LISTE"_s}},
        // A wins over C.
        {"ByPriceWinsOverSoldIn",
         Options(u"01"_s, [](auto& o) { o.groupsByProductPrice = o.soldInDepartmentOnly = true; }),
         {u"30 Çorbalar"_s}},
        // Codes with LIKE's special characters match only themselves.
        {"UnderscoreIsNoWildcard",
         Options(u"0_"_s, [](auto& o) { o.groupsByProductPrice = true; }),
         {u"30 Çorbalar"_s}},
        {"PercentIsNoWildcard", Options(u"%"_s, [](auto& o) { o.groupsByProductPrice = true; }), {}},
        {"BracketsAreNoCharacterSet",
         Options(u"[1]"_s, [](auto& o) { o.groupsByProductPrice = true; }),
         {u"30 Çorbalar"_s}},
        // Order: by name (Turkish), by code, by both, by code when neither is asked.
        {"ByCode",
         Options(u"01"_s, [](auto& o) { o.groupsByName = false, o.groupsByCode = true; }),
         {u"10 Dolmalar"_s, u"20 Ana Yemek"_s, u"30 Çorbalar"_s}},
        {"ByNeither",
         Options(u"01"_s, [](auto& o) { o.groupsByName = false; }),
         {u"10 Dolmalar"_s, u"20 Ana Yemek"_s, u"30 Çorbalar"_s}},
        {"ByBoth",
         Options(u"01"_s, [](auto& o) { o.groupsByCode = true; }),
         {u"20 Ana Yemek"_s, u"30 Çorbalar"_s, u"10 Dolmalar"_s}},
        {"FixedEntriesFirstByCode",
         Options(u"01"_s, [](auto& o) { o.soldInDepartmentOnly = true, o.groupsByName = false; }),
         {u"-98 HEPSI"_s, u"-99 HIZLI LISTE"_s, u"30 Çorbalar"_s, u"50 İçecek"_s}},
    };
    // EXPECT_EQ lets the loop go on after a mismatch, so one run reports every failing case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Groups(c.options), c.groups);
    }
}

// The entries -98 and -99 have no row of their own in STOKGRUP, yet they appear only while that
// table holds at least one row.
TEST_P(DepartmentSetup, TheFixedEntriesNeedAGroupRow)
{
    // Only the groups go; the products stay, so the empty result depends on the group table alone.
    Main().Exec(u"DELETE FROM STOKGRUP"_s);
    EXPECT_EQ(Groups(Options(u"01"_s, [](auto& o) { o.soldInDepartmentOnly = true; })), QStringList{});
    // A group row the POS does not list still brings them.
    AddGroup(u"90"_s, u"Kapalı"_s, u"URUN"_s, 0);
    // Group 90 has POSAKTIF 0 and no products, so it brings the fixed entries without being listed
    // itself.
    EXPECT_EQ(Groups(Options(u"01"_s, [](auto& o) { o.soldInDepartmentOnly = true; })),
              (QStringList{u"-98 HEPSI"_s, u"-99 HIZLI LISTE"_s}));
}

// The group argument is either a real code or one of the two fixed entries: -99 for products with
// HLISTE set, -98 for products of all groups.
TEST_P(DepartmentSetup, ProductListsFollowTheGroupTheDepartmentAndThePrice)
{
    struct Case
    {
        const char* name;
        DeptListOptions options;
        QString group;
        QStringList products;
    };
    // These two switches are shared by several cases; cases that combine switches spell out their
    // own change.
    const auto soldIn = [](auto& o) { o.soldInDepartmentOnly = true; };
    const auto pricedIn = [](auto& o) { o.departmentPricedOnly = true; };
    // The product's own kind decides here, not its group's state. So -98 includes Dondurma from
    // the switched-off group 40 and Kola from the raw material group 50, and leaves out Şeker and
    // Ayran. Group 60 comes out empty because Ayran is its only product. SoldIn1 finds Köfte
    // through " 1, 10 " but not the products of "01". In SoldInAndPriced department 10 sells
    // Ezogelin and Köfte, and the price of 0 removes Ezogelin.
    const std::vector<Case> cases = {
        {"Group", Options(u"01"_s), u"30"_s, {u"Ezogelin"_s, u"Mercimek"_s, u"Su"_s}},
        {"GroupOfAnyCase", Options(u"01"_s), u"20"_s, {u"Köfte"_s, u"Pilav"_s}},
        {"GroupWithoutProducts", Options(u"01"_s), u"60"_s, {}},
        {"NoGroup", Options(u"01"_s), QString(), {}},
        {"QuickList", Options(u"01"_s), u"-99"_s, {u"Dondurma"_s, u"Kola"_s, u"Mercimek"_s}},
        {"Everything",
         Options(u"01"_s),
         u"-98"_s,
         {u"Biber Dolma"_s, u"Dondurma"_s, u"Ezogelin"_s, u"Kola"_s, u"Köfte"_s, u"Mercimek"_s, u"Pilav"_s,
          u"Su"_s}},
        // The type filter of the group list does not apply.
        {"TypeIgnored",
         Options(u"01"_s, [](auto& o) { o.productType = 3; }),
         u"30"_s,
         {u"Ezogelin"_s, u"Mercimek"_s, u"Su"_s}},
        {"SoldIn1", Options(u"1"_s, soldIn), u"-98"_s, {u"Köfte"_s}},
        {"SoldIn10", Options(u"10"_s, soldIn), u"-98"_s, {u"Ezogelin"_s, u"Köfte"_s}},
        {"SoldIn01QuickList", Options(u"01"_s, soldIn), u"-99"_s, {u"Dondurma"_s, u"Kola"_s, u"Mercimek"_s}},
        {"SoldIn02Group", Options(u"02"_s, soldIn), u"20"_s, {u"Pilav"_s}},
        {"SoldInUnderscore", Options(u"0_"_s, soldIn), u"-98"_s, {u"Su"_s}},
        {"SoldInPercent", Options(u"%"_s, soldIn), u"-98"_s, {}},
        {"SoldInBrackets", Options(u"[1]"_s, soldIn), u"-98"_s, {u"Su"_s}},
        {"PricedIn01", Options(u"01"_s, pricedIn), u"-98"_s, {u"Köfte"_s}},
        {"PricedIn10", Options(u"10"_s, pricedIn), u"-98"_s, {u"Ezogelin"_s}},
        // Sold in wins over priced in.
        {"SoldInWinsOverPricedIn",
         Options(u"02"_s, [](auto& o) { o.soldInDepartmentOnly = o.departmentPricedOnly = true; }),
         u"-98"_s,
         {u"Biber Dolma"_s, u"Mercimek"_s, u"Pilav"_s}},
        // A (by product price) leaves the product list alone.
        {"ByPriceAlone",
         Options(u"02"_s, [](auto& o) { o.groupsByProductPrice = true; }),
         u"20"_s,
         {u"Köfte"_s, u"Pilav"_s}},
        {"ZeroPrice",
         Options(u"01"_s, [](auto& o) { o.zeroPriceOnly = true; }),
         u"-98"_s,
         {u"Ezogelin"_s, u"Pilav"_s}},
        {"Priced", Options(u"01"_s, [](auto& o) { o.pricedOnly = true; }), u"20"_s, {u"Köfte"_s}},
        {"ZeroPriceWins",
         Options(u"01"_s, [](auto& o) { o.zeroPriceOnly = o.pricedOnly = true; }),
         u"20"_s,
         {u"Pilav"_s}},
        {"QuickListPriced",
         Options(u"01"_s, [](auto& o) { o.pricedOnly = true; }),
         u"-99"_s,
         {u"Dondurma"_s, u"Kola"_s, u"Mercimek"_s}},
        {"QuickListZeroPrice", Options(u"01"_s, [](auto& o) { o.zeroPriceOnly = true; }), u"-99"_s, {}},
        {"SoldInAndPriced",
         Options(u"10"_s, [](auto& o) { o.soldInDepartmentOnly = o.pricedOnly = true; }),
         u"-98"_s,
         {u"Köfte"_s}},
    };
    for (const Case& c : cases) {
        // Names the case in the failure message, since the compared lists alone do not show which
        // options produced them.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Products(c.options, c.group), c.products);
    }
}

// Switching the name order off has to give an empty order text, not some other sorting.
TEST_P(DepartmentSetup, WithoutTheNameOrderTheListIsUnordered)
{
    DeptListOptions o = Options(u"01"_s);
    // The name order is on by default, so it has to be cleared explicitly.
    o.productsByName = false;
    EXPECT_EQ(ProductOrder(o), QString());
    QStringList products = Products(o, u"30"_s);
    // SQL promises no row order without ORDER BY, so the names are sorted here before the
    // comparison; only the set of products is checked.
    products.sort();
    EXPECT_EQ(products, (QStringList{u"Ezogelin"_s, u"Mercimek"_s, u"Su"_s}));
}

// ShowProducts returns true when it opens the list and false when it leaves it alone. The test
// confirms the false answer in two more ways: the cursor keeps its place and a new row stays
// unseen.
TEST_P(DepartmentSetup, AnOpenProductListWithTheSameConditionIsLeftAsItIs)
{
    TDDSet& menu = *Fdm().tMenu;
    const DeptListOptions o = Options(u"01"_s);
    EXPECT_TRUE(ShowProducts(menu, ProductCondition(o, u"30"_s), ProductOrder(o)));
    // Moves the cursor to Su, the last name of group 30, so that the check below can tell an
    // untouched list from one reopened at its first row.
    menu.Last();
    // A product added meanwhile shows only when the list is opened again.
    AddMenuProduct(11, u"Yayla"_s, u"30"_s, u"Mamul"_s, 7, u"01"_s, u"1"_s, false);
    EXPECT_FALSE(ShowProducts(menu, ProductCondition(o, u"30"_s), ProductOrder(o)));
    // Has to be read before Column, which moves the cursor.
    EXPECT_EQ(menu.FieldByName(u"ADI"_s).AsString(), u"Su"_s);
    // Yayla is already in the table, so its absence shows that the rows were not fetched again.
    EXPECT_EQ(Column(menu, u"ADI"_s), (QStringList{u"Ezogelin"_s, u"Mercimek"_s, u"Su"_s}));

    // Another group, another value of the same text, another order or a closed list reopen it.
    EXPECT_TRUE(ShowProducts(menu, ProductCondition(o, u"20"_s), ProductOrder(o)));
    // Group 30 was shown before, but the comparison is with the condition open now, which is group
    // 20's. The list is therefore read again and Yayla appears.
    EXPECT_TRUE(ShowProducts(menu, ProductCondition(o, u"30"_s), ProductOrder(o)));
    EXPECT_EQ(Column(menu, u"ADI"_s), (QStringList{u"Ezogelin"_s, u"Mercimek"_s, u"Su"_s, u"Yayla"_s}));
    // Same condition, different order: the order text is part of the comparison.
    EXPECT_TRUE(ShowProducts(menu, ProductCondition(o, u"30"_s), QString()));
    // Closing the list must be enough to make the next call open it, even though condition and
    // order are unchanged.
    menu.Close();
    EXPECT_TRUE(ShowProducts(menu, ProductCondition(o, u"30"_s), QString()));
    DeptListOptions sold = o;
    sold.soldInDepartmentOnly = true;
    EXPECT_TRUE(ShowProducts(menu, ProductCondition(sold, u"30"_s), QString()));
    // Department 01 sells Mercimek and Yayla of group 30. Only the count is checked, because the
    // list was opened without an order.
    EXPECT_EQ(Column(menu, u"ADI"_s).size(), 2);
    // The condition differs from the previous one only in its department, and that too has to
    // reopen the list. Of group 30 only Mercimek, with "01,02", is sold in 02.
    sold.dept = u"02"_s;
    EXPECT_TRUE(ShowProducts(menu, ProductCondition(sold, u"30"_s), QString()));
    EXPECT_EQ(Column(menu, u"ADI"_s), QStringList{u"Mercimek"_s});
}

// This condition carries neither the group nor the product kind, so a caller can join it to a
// filter of its own.
TEST_P(DepartmentSetup, TheDepartmentAndPriceConditionServesOtherPickers)
{
    // A picker with its own name condition on the product dataset.
    TDDSet products(&Main());
    BoundSql condition =
        ProductDeptAndPriceCondition(Options(u"10"_s, [](auto& o) { o.soldInDepartmentOnly = true; }));
    // The text in front has no placeholders, so the condition's values can be passed on as they
    // are. A placeholder added before it would need its value placed ahead of them.
    SetBoundCommandText(products, {u"SELECT ADI FROM STOK WHERE STOK.ADI LIKE 'K%' AND "_s + condition.sql,
                                   condition.params});
    products.Open();
    // Department 10 sells Ezogelin and Köfte, and the name filter keeps Köfte. Kola also begins
    // with K but is sold only in 01.
    EXPECT_EQ(Column(products, u"ADI"_s), QStringList{u"Köfte"_s});
    // With no filter on, the text is still a true condition and not empty, so a caller can put it
    // after AND without a special case. It brings no values to bind.
    EXPECT_EQ(ProductDeptAndPriceCondition(Options(u"10"_s)).sql, u"1=1"_s);
    EXPECT_TRUE(ProductDeptAndPriceCondition(Options(u"10"_s)).params.isEmpty());
}

TEST_P(DepartmentSetup, TheOptionsComeFromTheSettingsOfTheDepartmentWithoutBlanks)
{
    // Blanks are removed inside the code as well as around it, so " 0 1 " becomes "01". That
    // matters because the two price switches have the department code in their setting key.
    DeptListOptions defaults = DeptListOptions::Read(u" 0 1 "_s, 2);
    EXPECT_EQ(defaults.dept, u"01"_s);
    EXPECT_EQ(defaults.productType, 2);
    EXPECT_FALSE(defaults.groupsByProductPrice);
    EXPECT_FALSE(defaults.departmentPricedOnly);
    EXPECT_FALSE(defaults.soldInDepartmentOnly);
    EXPECT_FALSE(defaults.zeroPriceOnly);
    EXPECT_FALSE(defaults.pricedOnly);
    EXPECT_TRUE(defaults.groupsByName);
    EXPECT_FALSE(defaults.groupsByCode);
    EXPECT_TRUE(defaults.productsByName);
    EXPECT_FALSE(defaults.quickDepartmentSwitch);
    // Reading them leaves the rows with their defaults.
    EXPECT_EQ(ReadConfig(u"Adisyon"_s, u"01 Nolu Departmanda Sadece 0 Fiyatli Urunler Gelsin"_s, u"x"_s),
              u"0"_s);
    // The third argument "x" differs from the expected value, so the "1" has to come from the row
    // that Read left behind.
    EXPECT_EQ(ReadConfig(u"Menu"_s, u"Urunler Adına Gore Gelsin"_s, u"x"_s), u"1"_s);

    // Each case stores one value, reads the options afresh and looks at the single member that
    // flag picks out.
    struct Case
    {
        const char* section;
        const char* key;
        const char* value;
        std::function<bool(const DeptListOptions&)> flag;
        bool expected;
        // Switches that are off by default go back to "0"; the two name orders, which are on by
        // default, give "1" instead.
        const char* reset = "0";
    };
    // The value "2" counts as on, as "1" does. The key for department "1" must not affect "01", so
    // codes are compared as text and not as numbers. "evet" is not accepted as a switch value, and
    // the result is the default, here false.
    const std::vector<Case> cases = {
        {"Adisyon", "Urunler Urun Fiyata Göre Gelsin", "1", [](auto& o) { return o.groupsByProductPrice; },
         true},
        {"Adisyon", "Urunler Urun Fiyata Göre Gelsin", "2", [](auto& o) { return o.groupsByProductPrice; },
         true},
        {"Adisyon", "Urunler Urun Fiyata Göre Gelsin", "0", [](auto& o) { return o.groupsByProductPrice; },
         false},
        {"Adisyon", "Urunler Sadece Fiyat Tanımlanan Departmanlara Gore Gelsin", "1",
         [](auto& o) { return o.departmentPricedOnly; }, true},
        {"Adisyon", "Urunler Satildigi Departmanlara Gore Gelsin", "1",
         [](auto& o) { return o.soldInDepartmentOnly; }, true},
        {"Adisyon", "01 Nolu Departmanda Sadece 0 Fiyatli Urunler Gelsin", "1",
         [](auto& o) { return o.zeroPriceOnly; }, true},
        {"Adisyon", "01 Nolu Departmanda Sadece FIYATLI Urunler Gelsin", "1",
         [](auto& o) { return o.pricedOnly; }, true},
        // Another department's switch is not ours.
        {"Adisyon", "1 Nolu Departmanda Sadece FIYATLI Urunler Gelsin", "1",
         [](auto& o) { return o.pricedOnly; }, false},
        {"Adisyon", "Urun Gruplari Grup Adina Gore Gelsin", "0", [](auto& o) { return o.groupsByName; },
         false, "1"},
        {"Adisyon", "Urun Gruplari Grup Koduna Gore Gelsin", "1", [](auto& o) { return o.groupsByCode; },
         true},
        {"Menu", "Urunler Adına Gore Gelsin", "0", [](auto& o) { return o.productsByName; }, false, "1"},
        {"Adisyon", "Hizli Departman Gecisi Aktif", "1", [](auto& o) { return o.quickDepartmentSwitch; },
         true},
        // A switch that is no switch keeps its default.
        {"Adisyon", "Hizli Departman Gecisi Aktif", "evet", [](auto& o) { return o.quickDepartmentSwitch; },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // The keys contain letters such as ö and ı, so the char literals are decoded as UTF-8;
        // otherwise the key would not match the one Read looks up.
        SetConfig(QString::fromUtf8(c.section), QString::fromUtf8(c.key), QString::fromUtf8(c.value));
        EXPECT_EQ(c.flag(DeptListOptions::Read(u"0 1"_s, 0)), c.expected);
        // Puts the default back so that the next case sees only its own setting changed. This
        // matters for the repeated keys.
        SetConfig(QString::fromUtf8(c.section), QString::fromUtf8(c.key), QString::fromUtf8(c.reset));
    }
}

// TEST_P bodies run only once their suite is instantiated with parameters, so without this line
// none of the cases above would run.
KAVIX_BOTH_BACKENDS(DepartmentSetup);

} // namespace

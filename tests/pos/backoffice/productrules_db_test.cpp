// The product rules that read and write the database, on both backends.

#include "backofficefixture.h"
#include "posdataset.h"
#include "productrules.h"
#include "transactionscope.h"
#include "tsorvanadb.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

class ProductRulesDb : public BackOfficeTest
{
protected:
    // Gives the text of the refusal `action` throws, or an empty string when it throws nothing.
    // Other exceptions pass through and fail the test.
    QString RefusalOf(const std::function<void()>& action)
    {
        try {
            action();
        } catch (const EPosRefusal& refusal) {
            return refusal.Text();
        }
        return QString();
    }

    // A table name cannot be a bound value, so it is put into the statement's text; the id is
    // bound.
    int Rows(const QString& table, int stokId)
    {
        return Count(u"SELECT COUNT(*) FROM %1 WHERE STOKID = ?"_s.arg(table), {stokId});
    }
};

TEST_P(ProductRulesDb, NextCodeReadsOnlyTheGroupsProducts)
{
    Card(1, u"01"_s, u"0101"_s, u"Köfte"_s);
    Card(2, u"01"_s, u"0102"_s, u"Pilav"_s);
    // Another group's codes that happen to begin alike count for nothing.
    Card(3, u"010"_s, u"01099"_s, u"Başka"_s);
    // The group's largest number is 02, so 03 follows. Were 01099 counted as well, its remainder
    // 099 would lead to 01100.
    const ProductCodeProposal proposal = NextProductCode(Main(), u"01"_s);
    EXPECT_EQ(proposal.code, u"0103"_s);
    EXPECT_EQ(proposal.subCode, u"03"_s);
    // A group without products starts at 01, two digits wide.
    EXPECT_EQ(NextProductCode(Main(), u"YMK"_s).code, u"YMK01"_s);

    // A quote in a group code is a bound value, not the statement's end.
    Card(4, u"0'1"_s, u"0'101"_s, u"Tırnak"_s);
    EXPECT_EQ(NextProductCode(Main(), u"0'1"_s).code, u"0'102"_s);
}

TEST_P(ProductRulesDb, NextCodeStepsOverCodesAnyCardHolds)
{
    Card(1, u"01"_s, u"0101"_s, u"Köfte"_s);
    // Stock items are coded group + sub-code: "0" + "102" and "0" + "103".
    Main().Exec(u"INSERT INTO STOK (STOKID, GRUP, EKKOD, KODU) VALUES (2, '0', '102', '0102'), "
                u"(3, '0', '103', '0103')"_s);
    // The group's own largest number is 01, which proposes 0102. That and 0103 are held by stock
    // items of group 0, so the first free code is 0104.
    EXPECT_EQ(NextProductCode(Main(), u"01"_s).code, u"0104"_s);

    // Only codes that begin with the group's letters in their case are in the way.
    Card(4, u"A1"_s, u"A101"_s, u"Büyük"_s);
    EXPECT_EQ(NextProductCode(Main(), u"a1"_s).code, u"a101"_s);
    Card(5, u"x"_s, u"a101"_s, u"Küçük"_s);
    // Card 5 is in group x, so group a1 still has no product of its own, but the code a101 is now
    // held and is stepped over.
    EXPECT_EQ(NextProductCode(Main(), u"a1"_s).code, u"a102"_s);
}

TEST_P(ProductRulesDb, AGroupFullAtItsWidthIsExhausted)
{
    // Padding to two digits gives 0101 to 0199. The next number, 100, would need a third digit, so
    // no code is proposed at all.
    for (int i = 1; i <= 99; ++i)
        Card(i, u"01"_s, u"01%1"_s.arg(i, 2, 10, QLatin1Char('0')), u"Ürün %1"_s.arg(i));
    const ProductCodeProposal proposal = NextProductCode(Main(), u"01"_s);
    EXPECT_TRUE(proposal.exhausted);
    EXPECT_TRUE(proposal.code.isEmpty());
}

TEST_P(ProductRulesDb, SubCodesMatchTheGroupPrefixLiterally)
{
    struct Item
    {
        int id;
        QString code;
        QString subCode;
    };
    // The rows are stored without a GRUP, so the group can be recognised only by the beginning of
    // KODU. Codes 2 and 4 are there to match if the underscore or the percent sign were taken as a
    // wildcard.
    const Item items[] = {
        {1, u"1_05"_s, u"05"_s}, {2, u"1A09"_s, u"09"_s}, {3, u"1%03"_s, u"03"_s},
        {4, u"1X99"_s, u"99"_s}, {5, u"0'1007"_s, u"007"_s}, {6, u"1_A"_s, u"A"_s},
    };
    for (const Item& item : items)
        Main().Exec(u"INSERT INTO STOK (STOKID, KODU, EKKOD) VALUES (?, ?, ?)"_s, {item.id, item.code, item.subCode});
    EXPECT_EQ(SubCodesOfGroup(Main(), u"1_"_s), (QStringList{u"05"_s, u"A"_s}));
    // The sub-code A is no number and is passed over, so 05 leads to 06. With the underscore as a
    // wildcard, 99 from 1X99 would count too and the answer would be 100.
    EXPECT_EQ(NextSubCode(SubCodesOfGroup(Main(), u"1_"_s)), u"06"_s);
    EXPECT_EQ(SubCodesOfGroup(Main(), u"1%"_s), QStringList{u"03"_s});
    // The width of the largest sub-code is kept: 007 gives 008, not 8 or 08.
    EXPECT_EQ(NextSubCode(SubCodesOfGroup(Main(), u"0'1"_s)), u"008"_s);
    EXPECT_TRUE(SubCodesOfGroup(Main(), u"[1"_s).isEmpty());

    // The letters' case counts on both backends.
    Main().Exec(u"INSERT INTO STOK (STOKID, KODU, EKKOD) VALUES (7, 'a102', '02'), (8, 'A105', '05')"_s);
    EXPECT_EQ(SubCodesOfGroup(Main(), u"a1"_s), QStringList{u"02"_s});
    EXPECT_EQ(SubCodesOfGroup(Main(), u"A1"_s), QStringList{u"05"_s});
}

TEST_P(ProductRulesDb, CodeTakenLooksAtOtherCardsOnly)
{
    Card(1, u"01"_s, u"0101"_s, u"Köfte"_s);
    // The last argument is the id of the card that is asking, which is left out of the search. Id
    // 0 matches no card here, so 0101 counts as taken, while card 1 may keep its own code.
    EXPECT_TRUE(ProductCodeTaken(Main(), u"0101"_s, 0));
    EXPECT_FALSE(ProductCodeTaken(Main(), u"0101"_s, 1));
    EXPECT_FALSE(ProductCodeTaken(Main(), u"0102"_s, 0));
}

TEST_P(ProductRulesDb, GroupsAndMovementsAreFoundByCode)
{
    Group(u"01"_s, u"Yemek"_s);
    Group(u"0'2"_s, u"Tırnak"_s);
    Main().Exec(u"INSERT INTO URUNISL (KODU, ADET, FIYAT) VALUES ('0101', 1, 10)"_s);
    // The doubled quote is SQL's way to write one, so the stored code is 0' 2, with a blank
    // inside.
    Main().Exec(u"INSERT INTO URUNARSV (KODU, ADET, FIYAT) VALUES ('0'' 2', 1, 10)"_s);
    struct Case
    {
        QString code;
        bool group;
        bool movements;
    };
    // Blanks around a code are dropped, but one inside it counts: 0' 2 is not the group 0'2. The
    // percent sign is a plain character, and 010 does not find 0101, since the whole code has to
    // match. A row in either URUNISL or URUNARSV makes a movement.
    const Case cases[] = {
        {u"01"_s, true, false},    {u" 0'2 "_s, true, false}, {u"0%"_s, false, false},
        {u"0101"_s, false, true},  {u"0' 2"_s, false, true},  {u"010"_s, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code.toStdString());
        EXPECT_EQ(ProductGroupExists(Main(), c.code), c.group);
        EXPECT_EQ(ProductHasMovements(Main(), c.code), c.movements);
    }
}

TEST_P(ProductRulesDb, RecipeCostSumsQuantityTimesLastPurchase)
{
    Card(1, u"01"_s, u"0101"_s, u"Köfte"_s, 100, 10, 5);
    Ingredient(10, u"KIYMA"_s, u"Kıyma"_s, 400);
    Ingredient(11, u"SOGAN"_s, u"Soğan"_s, 12);
    // Stored without a purchase price, so its recipe row must add nothing rather than spoil the
    // sum.
    Main().Exec(u"INSERT INTO STOK (STOKID, KODU, ADI) VALUES (12, 'TUZ', 'Tuz')"_s);
    Recipe(1, 10, 0.15);
    Recipe(1, 11, 0.05);
    Recipe(1, 12, 0.01);
    const double cost = RecipeCost(Main(), 1);
    // 0.15 x 400 = 60.00 and 0.05 x 12 = 0.60, together 60.60. Rounding to hundredths keeps binary
    // fractions out of the comparison.
    EXPECT_EQ(std::llround(cost * 100), 6060);
    EXPECT_EQ(RecipeCost(Main(), 99), 0);

    // The name changes between reading the cost and posting it; posting must write the cost and
    // leave the new name alone.
    Main().Exec(u"UPDATE STOK SET ADI = 'Izgara Köfte' WHERE STOKID = 1"_s);
    PostRecipeCost(Main(), 1, cost);
    EXPECT_EQ(std::llround(Scalar(u"SELECT MALIYET FROM STOK WHERE STOKID = 1"_s).toDouble() * 100), 6060);
    EXPECT_EQ(Scalar(u"SELECT ADI FROM STOK WHERE STOKID = 1"_s).toString(), u"Izgara Köfte"_s);
}

TEST_P(ProductRulesDb, RecipeCostRollUpWaitsForAnotherTerminalsRecipeChange)
{
    Card(1, u"01"_s, u"0101"_s, u"Köfte"_s, 100, 10, 5);
    Ingredient(10, u"KIYMA"_s, u"Kıyma"_s, 400);
    Ingredient(11, u"SOGAN"_s, u"Soğan"_s, 20);
    std::unique_ptr<TSorvanaDB> other = SecondConnection();
    // This transaction stays open, with its recipe row and new cost unseen by others, until the
    // commit further down.
    other->BeginTrans();
    other->Exec(u"INSERT INTO RECETE (URUNID, STOKID, ORAN) VALUES (1, 10, 0.15)"_s);
    RollUpRecipeCost(*other, 1);
    if (Backend() == SqlBackend::Postgres) {
        // The other terminal's sum is not written yet: this one waits before reading its
        // own (here until its lock wait runs out).
        Main().ExecNative(u"SET lock_timeout = '200ms'"_s);
        // Both connections are used from this one thread, so without the time limit the wait would
        // never end: the commit that frees the lock comes later in the same thread. The scope is
        // left without Commit, which drops the inserted row; had it stayed, the last sum would be
        // 80.00 instead of 70.00.
        EXPECT_ANY_THROW({
            TransactionScope scope(Main());
            Main().Exec(u"INSERT INTO RECETE (URUNID, STOKID, ORAN) VALUES (1, 11, 0.5)"_s);
            RollUpRecipeCost(Main(), 1);
            scope.Commit();
        });
        // Zero turns the limit off again for the statements that follow.
        Main().ExecNative(u"SET lock_timeout = 0"_s);
    }
    other->CommitTrans();
    // Only the other terminal's row counts so far: 0.15 x 400 = 60.00.
    EXPECT_EQ(std::llround(Scalar(u"SELECT MALIYET FROM STOK WHERE STOKID = 1"_s).toDouble() * 100), 6000);
    {
        TransactionScope scope(Main());
        Main().Exec(u"INSERT INTO RECETE (URUNID, STOKID, ORAN) VALUES (1, 11, 0.5)"_s);
        RollUpRecipeCost(Main(), 1);
        scope.Commit();
    }
    // 60.00 plus 0.5 x 20 = 70.00. A sum made without the other terminal's row would have stored
    // 10.00.
    EXPECT_EQ(std::llround(Scalar(u"SELECT MALIYET FROM STOK WHERE STOKID = 1"_s).toDouble() * 100), 7000);
}

TEST_P(ProductRulesDb, IngredientCheckRefusesEmptyUnknownAndTheProductItself)
{
    Card(1, u"01"_s, u"0101"_s, u"Köfte"_s);
    Ingredient(10, u"KIYMA"_s, u"Kıyma"_s, 400);
    // The code is found in spite of the blanks and the small letters, and comes back as stored.
    // The leading :: names the type, because inside the test the fixture's method Ingredient hides
    // it.
    const ::Ingredient found = CheckIngredient(Main(), u" kıyma "_s, 1);
    EXPECT_EQ(found.stokId, 10);
    EXPECT_EQ(found.code, u"KIYMA"_s);
    EXPECT_EQ(found.name, u"Kıyma"_s);
    EXPECT_EQ(std::llround(found.lastPurchase), 400);

    struct Case
    {
        QString code;
        QString refusal;
    };
    // Blanks alone count as empty. KIY% must not find KIYMA as a pattern would. 0101 does exist,
    // but it belongs to product 1, whose recipe is being checked.
    const Case cases[] = {
        {QString(), u"Stok Kodu Doldurulmalı"_s},
        {u"   "_s, u"Stok Kodu Doldurulmalı"_s},
        {u"YOK'1"_s, u"YOK'1: Stok Kodu Tanımsız"_s},
        {u"KIY%"_s, u"KIY%: Stok Kodu Tanımsız"_s},
        {u"0101"_s, u"Ürün kendi reçetesinde olamaz."_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code.toStdString());
        EXPECT_EQ(RefusalOf([&] { CheckIngredient(Main(), c.code, 1); }), c.refusal);
    }
}

TEST_P(ProductRulesDb, GroupsAndBillsCountTheirProducts)
{
    Card(1, u"01"_s, u"0101"_s, u"Köfte"_s);
    Card(2, u"01"_s, u"0102"_s, u"Pilav"_s);
    EXPECT_EQ(GroupProductCount(Main(), u"01"_s), 2);
    EXPECT_EQ(GroupProductCount(Main(), u"02"_s), 0);

    Hall(u"01"_s, u"Restoran"_s);
    const int bill = OpenBill(u"01"_s, u"5"_s);
    // An open bill alone does not count; the product has to stand on one of its lines.
    EXPECT_EQ(ProductBillLineCount(Main(), 1), 0);
    Main().Exec(u"INSERT INTO ADSSATIR (FISCOUNTER, STOKID, ADET, BIRIMFIYAT) VALUES (?, 1, 1, 100)"_s, {bill});
    EXPECT_EQ(ProductBillLineCount(Main(), 1), 1);
    EXPECT_EQ(ProductBillLineCount(Main(), 2), 0);
}

TEST_P(ProductRulesDb, AllDepartmentsGetAPriceOnceWhateverTheNullRows)
{
    Card(1, u"01"_s, u"0101"_s, u"Köfte"_s, 100);
    Hall(u"01"_s, u"Restoran"_s, 1);
    Hall(u"02"_s, u"Bar"_s, 3);
    // A new site's halls have no type number yet.
    Hall(u"03"_s, u"Lobi"_s, QVariant());
    // Registers and the like are not sales departments.
    Hall(u"04"_s, u"Kasa"_s, 5);
    // It lacks a type number just as hall 03 does, but its TUR is not that of a hall, so it gets
    // no price.
    Main().Exec(u"INSERT INTO DEPART (KODU, ADI, TUR, ISLEMTURU) VALUES ('05', 'Depo', 'D', NULL)"_s);
    // A price row without a department once stopped every insert.
    Main().Exec(u"INSERT INTO UFIYAT (STOKID, DEPART, FIYAT) VALUES (1, NULL, 90)"_s);
    // Hall 02 has its price already, and the 80 must survive the call.
    Main().Exec(u"INSERT INTO UFIYAT (STOKID, DEPART, FIYAT, DOVIZK) VALUES (1, '02', 80, 'TL')"_s);

    // Halls 01 and 03 get a row, which makes 4 with the two stored above. In SQL a NOT IN over a
    // list holding NULL is never true, so a search for missing departments written that way would
    // add none.
    EXPECT_EQ(AddAllDepartmentPrices(Main(), 1, 100.5, u"TL"_s), 2);
    EXPECT_EQ(Rows(u"UFIYAT"_s, 1), 4);
    EXPECT_EQ(Scalar(u"SELECT FIYAT FROM UFIYAT WHERE STOKID = 1 AND DEPART = '01'"_s).toDouble(), 100.5);
    EXPECT_EQ(Scalar(u"SELECT DOVIZK FROM UFIYAT WHERE STOKID = 1 AND DEPART = '03'"_s).toString(), u"TL"_s);
    EXPECT_EQ(Scalar(u"SELECT FIYAT FROM UFIYAT WHERE STOKID = 1 AND DEPART = '02'"_s).toDouble(), 80);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM UFIYAT WHERE DEPART IN ('04', '05')"_s), 0);

    EXPECT_EQ(AddAllDepartmentPrices(Main(), 1, 100.5, u"TL"_s), 0);
    EXPECT_EQ(Rows(u"UFIYAT"_s, 1), 4);
}

TEST_P(ProductRulesDb, TwoTerminalsAddingAllDepartmentsAddEachOnce)
{
    Card(1, u"01"_s, u"0101"_s, u"Köfte"_s, 100);
    Hall(u"01"_s, u"Restoran"_s, 1);
    Hall(u"02"_s, u"Bar"_s, 3);
    std::unique_ptr<TSorvanaDB> other = SecondConnection();
    other->BeginTrans();
    EXPECT_EQ(AddAllDepartmentPrices(*other, 1, 100, u"TL"_s), 2);
    if (Backend() == SqlBackend::Postgres) {
        // The other terminal's rows are not committed yet: this one waits to look for them
        // (here until its lock wait runs out).
        Main().ExecNative(u"SET lock_timeout = '200ms'"_s);
        // Looking without waiting, this terminal would see no prices yet and add a second row for
        // each hall.
        EXPECT_ANY_THROW(AddAllDepartmentPrices(Main(), 1, 110, u"TL"_s));
        Main().ExecNative(u"SET lock_timeout = 0"_s);
    }
    other->CommitTrans();
    // With the other terminal's rows committed, both halls have a price and nothing is left to
    // add.
    EXPECT_EQ(AddAllDepartmentPrices(Main(), 1, 110, u"TL"_s), 0);
    EXPECT_EQ(Rows(u"UFIYAT"_s, 1), 2);
    // Both rows keep the first terminal's 100; the 110 asked for later overwrites nothing.
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM UFIYAT WHERE FIYAT = 100"_s), 2);
}

TEST_P(ProductRulesDb, SaleDepartmentChoicesAreTheHallsInCodeOrder)
{
    // Added in reverse, so that the order of the choices cannot come from the order of insertion.
    Hall(u"02"_s, u"Bar"_s);
    Hall(u"01"_s, u"Restoran"_s);
    Main().Exec(u"INSERT INTO DEPART (KODU, ADI, TUR) VALUES ('09', 'Depo', 'D')"_s);
    const QList<SaleDepartment> choices = SaleDepartmentChoices(Main());
    ASSERT_EQ(choices.size(), 2);
    EXPECT_EQ(choices.at(0).code, u"01"_s);
    EXPECT_EQ(choices.at(0).name, u"Restoran"_s);
    EXPECT_EQ(choices.at(1).code, u"02"_s);
}

TEST_P(ProductRulesDb, RenameAndDeleteKeepTheDetailsInStep)
{
    Card(1, u"01"_s, u"0101"_s, u"Köfte"_s);
    Card(2, u"01"_s, u"0102"_s, u"Köfte Menü"_s);
    Ingredient(10, u"KIYMA"_s, u"Kıyma"_s, 400);
    Recipe(1, 10, 0.15);
    // Product 1 is an ingredient of product 2.
    Recipe(2, 1, 1);
    Main().Exec(u"INSERT INTO OZELLIK (KODU, ADI, STOKID) VALUES ('0101', 'Acılı', 1)"_s);
    Main().Exec(u"INSERT INTO UFIYAT (STOKID, DEPART, FIYAT) VALUES (1, '01', 90)"_s);
    Main().Exec(u"INSERT INTO HHOUR (STOKID, DEPART, HFIYAT) VALUES (1, '01', 50)"_s);

    // A recipe row holds two codes, the product's in URUNKODU and the ingredient's in STOKKODU.
    // Product 1 stands in one role in its own recipe and in the other in product 2's, and both
    // have to follow the new code.
    RenameProductCode(Main(), 1, u"0111"_s);
    EXPECT_EQ(Scalar(u"SELECT URUNKODU FROM RECETE WHERE URUNID = 1"_s).toString(), u"0111"_s);
    EXPECT_EQ(Scalar(u"SELECT STOKKODU FROM RECETE WHERE URUNID = 2"_s).toString(), u"0111"_s);
    EXPECT_EQ(Scalar(u"SELECT KODU FROM OZELLIK WHERE STOKID = 1"_s).toString(), u"0111"_s);
    // The ingredient in the product's own recipe is another card, so its code stays.
    EXPECT_EQ(Scalar(u"SELECT STOKKODU FROM RECETE WHERE URUNID = 1"_s).toString(), u"KIYMA"_s);

    // Recipe rows go by URUNID only. Deleting by STOKID as well would take an ingredient out of
    // product 2's recipe.
    DeleteProductDetails(Main(), 1);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM RECETE WHERE URUNID = 1"_s), 0);
    EXPECT_EQ(Rows(u"OZELLIK"_s, 1), 0);
    EXPECT_EQ(Rows(u"UFIYAT"_s, 1), 0);
    EXPECT_EQ(Rows(u"HHOUR"_s, 1), 0);
    // Where the product is an ingredient, the other product's recipe keeps it.
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM RECETE WHERE URUNID = 2"_s), 1);
}

KAVIX_BOTH_BACKENDS(ProductRulesDb);

} // namespace

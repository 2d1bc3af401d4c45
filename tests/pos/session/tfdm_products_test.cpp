// The product window's datasets on the POS data module: groups, product cards, recipes,
// options, department prices and movements, with their rules, on both backends.

#include "backofficefixture.h"
#include "dayclosefixture.h"
#include "departmentsetup.h"
#include "eabort.h"
#include "productrules.h"
#include "textutils.h"
#include "xreport.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Turns a money amount into whole hundredths, so that two doubles compare as integers: 0.15 * 400
// gives 6000 even if the product is a hair off 60. llround rounds to the nearest; a plain cast
// would cut 5999.9999 down to 5999.
qint64 Kurus(double amount)
{
    return std::llround(amount * 100);
}

// Fixture for the product cards. A test first writes its cards, halls and rows through the base's
// helpers or plain SQL, then calls Open() or OpenOnCard(), works on the datasets as the window
// would, and checks the outcome both in the datasets and by direct queries. Rows added by SQL
// after opening are not in a loaded dataset until it is read again.
class TFDMProducts : public BackOfficeTest
{
protected:
    void SetUp() override
    {
        BackOfficeTest::SetUp();
        // A skip or fatal failure inside the base's SetUp returns from that function alone, so it
        // has to be asked for here before the database is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Each test starts with group 01 in place, which is why the group counts below are one
        // higher than what the test itself adds.
        Group(u"01"_s, u"Yemek"_s);
    }

    void TearDown() override
    {
        // Closed before the base tears down what the datasets read from, and just for tests that
        // went through Open(); tests that open single datasets close them themselves.
        if (!IsSkipped() && mFdmOpen)
            Fdm().CloseProductCards();
        BackOfficeTest::TearDown();
    }

    // Call it after the test's rows are written. The flag is set last, so an opening that throws
    // is not followed by a close in TearDown().
    void Open()
    {
        Fdm().OpenProductCards();
        mFdmOpen = true;
    }

    TDDSet& Groups() { return *Fdm().tSGrup; }
    TDDSet& Cards() { return *Fdm().tUrunKart; }
    // Hides the base's Recipe(), which writes a recipe row by SQL. Tests that want that one have
    // to call BackOfficeTest::Recipe(...).
    TDDSet& Recipe() { return *Fdm().tRecete; }
    TDDSet& Options() { return *Fdm().tOzellik; }
    TDDSet& Prices() { return *Fdm().tUFiyat; }

    // Opens the product cards on the card `code` of group `group`.
    void OpenOnCard(const QString& group, const QString& code)
    {
        Open();
        // The group comes first because the card list holds the cards of the current group; a card
        // of another group would not be found. A failed ASSERT leaves this helper but not the
        // calling test.
        ASSERT_TRUE(Groups().Locate(u"KODU"_s, group));
        ASSERT_TRUE(Cards().Locate(u"KODU"_s, code));
    }

    // The error text `action` ended with; empty when it went through.
    QString Refusal(const std::function<void()>& action)
    {
        // Errors of earlier actions stay in the list, so its length is noted to tell whether this
        // action added one.
        const qsizetype before = Dialogs().Errors().size();
        try {
            action();
        } catch (const EAbort&) {
            const QStringList errors = Dialogs().Errors();
            // An abort that showed no new message gives this marker instead of an empty text,
            // which would read as success. Exceptions other than EAbort pass through and fail the
            // test.
            return errors.size() > before ? errors.last() : u"(sessiz)"_s;
        }
        return QString();
    }

    // Changes the field of the current record without posting. Some field rules run right here, so
    // a call can itself be refused and is then wrapped in Refusal().
    static void Set(TDataSet& ds, const QString& field, const QVariant& value)
    {
        ds.FieldByName(field).SetValue(value);
    }
    static QString Text(TDataSet& ds, const QString& field) { return ds.FieldByName(field).AsString(); }

    // Reads one column of a card from the table itself, past any pending edit in the datasets. A
    // card that is gone gives an invalid QVariant.
    QVariant Stok(int id, const QString& column)
    {
        // A placeholder can bind a value but not a column name, so the column goes into the text
        // and the id is bound.
        return Scalar(u"SELECT %1 FROM STOK WHERE STOKID = ?"_s.arg(column), {id});
    }

    // GoogleTest builds a new fixture object for each test, so this starts false every time.
    bool mFdmOpen = false;
};

TEST_P(TFDMProducts, GroupCodesAreCheckedAndGroupsInUseKept)
{
    Card(1, u"01"_s, u"0101"_s, u"Köfte"_s);
    Open();

    Groups().Append();
    // The blanks around the code must be gone in the table: the count below looks for '02'
    // exactly.
    Set(Groups(), u"KODU"_s, u" 02 "_s);
    Set(Groups(), u"ADI"_s, u"İçecek"_s);
    Groups().Post();
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM STOKGRUP WHERE KODU = '02'"_s), 1);

    struct Case
    {
        QString code;
        QString refusal;
    };
    // Nothing typed, a code in use, and eleven characters where ten are the limit.
    const Case cases[] = {
        {QString(), u"Grup Kodu Doldurulmalı"_s},
        {u"01"_s, u"01 kodlu grup zaten var."_s},
        {u"ABCDEFGHIJK"_s, u"Grup kodu en fazla 10 karakter olabilir."_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code.toStdString());
        Groups().Append();
        Set(Groups(), u"KODU"_s, c.code);
        Set(Groups(), u"ADI"_s, u"Deneme"_s);
        EXPECT_EQ(Refusal([&] { Groups().Post(); }), c.refusal);
        // A refused Post leaves the new record open with what was typed, hence the Cancel before
        // the next round appends again.
        EXPECT_EQ(Groups().State(), dsInsert);
        Groups().Cancel();
    }
    // Group 01 from SetUp and 02 from above; none of the three refused ones was written.
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM STOKGRUP"_s), 2);

    ASSERT_TRUE(Groups().Locate(u"KODU"_s, u"01"_s));
    // Card 0101 belongs to this group, which blocks both the delete and, further down, a change of
    // the code.
    EXPECT_EQ(Refusal([&] { Groups().Delete(); }),
              u"01 Kodlu Karta Ait Stok Kartları Bulunmaktadır; Grup Kartıni Silemezsiniz"_s);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM STOKGRUP WHERE KODU = '01'"_s), 1);

    Groups().Edit();
    Set(Groups(), u"KODU"_s, u"03"_s);
    EXPECT_EQ(Refusal([&] { Groups().Post(); }),
              u"01 Kodlu Gruba Ait Stok Kartları Bulunmaktadır; Grup Kodunu Değiştiremezsiniz"_s);
    Groups().Cancel();
    // A name change of a group in use is fine.
    Groups().Edit();
    Set(Groups(), u"ADI"_s, u"Yemekler"_s);
    Groups().Post();
    EXPECT_EQ(Scalar(u"SELECT ADI FROM STOKGRUP WHERE KODU = '01'"_s).toString(), u"Yemekler"_s);

    ASSERT_TRUE(Groups().Locate(u"KODU"_s, u"02"_s));
    Groups().Edit();
    // A quote and a percent sign would break or widen a statement that pasted the code into its
    // text. Group 02 has no cards, so both the rename and the delete must go through.
    Set(Groups(), u"KODU"_s, u"0'2%"_s);
    Groups().Post();
    Groups().Delete();
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM STOKGRUP"_s), 1);
}

TEST_P(TFDMProducts, NewCardTakesTheGroupsNextCodeAndDefaults)
{
    Card(1, u"01"_s, u"0101"_s, u"Köfte"_s);
    Card(2, u"01"_s, u"0102"_s, u"Pilav"_s);
    Open();
    ASSERT_TRUE(Groups().Locate(u"KODU"_s, u"01"_s));
    EXPECT_EQ(Cards().RecordCount(), 2);

    Cards().Append();
    // The proposal is the group's code followed by its highest sub-code plus one: 01 with 01 and
    // 02 taken gives 03, so 0103.
    EXPECT_EQ(Text(Cards(), u"KODU"_s), u"0103"_s);
    EXPECT_EQ(Text(Cards(), u"EKKOD"_s), u"03"_s);
    EXPECT_EQ(Text(Cards(), u"GRUP"_s), u"01"_s);
    EXPECT_EQ(Text(Cards(), u"TURU"_s), u"Mamul"_s);
    EXPECT_EQ(Text(Cards(), u"SDOVIZ"_s), u"TL"_s);
    EXPECT_EQ(Cards().FieldByName(u"INDGRUP"_s).AsInteger(), 1);
    Set(Cards(), u"ADI"_s, u"Çorba"_s);
    Cards().Post();
    // The id is read after Post. The cards written by SQL hold 1 and 2, so a newly assigned one
    // has to be higher.
    const qint64 id = Cards().FieldByName(u"STOKID"_s).AsLargeInt();
    EXPECT_GT(id, 2);
    EXPECT_EQ(Codes(u"01"_s), (QStringList{u"0101"_s, u"0102"_s, u"0103"_s}));
    EXPECT_EQ(Stok(int(id), u"TURU"_s).toString(), u"Mamul"_s);

    // A code typed over the proposal that another card has is refused as it is.
    Cards().Append();
    Set(Cards(), u"KODU"_s, u"0101"_s);
    Set(Cards(), u"ADI"_s, u"Kopya"_s);
    // Unlike a proposal that was taken meanwhile, a code the user typed is not replaced by another
    // one; it stays in the field for correction.
    EXPECT_EQ(Refusal([&] { Cards().Post(); }), u"0101 kodu başka bir kartta kayıtlı."_s);
    EXPECT_EQ(Text(Cards(), u"KODU"_s), u"0101"_s);
    // The same unposted record is tried again: first with an empty code, then with one whose
    // surrounding blanks are cut off before it is stored.
    Set(Cards(), u"KODU"_s, QString());
    EXPECT_EQ(Refusal([&] { Cards().Post(); }), u"Stok Kodu Doldurulmalı"_s);
    Set(Cards(), u"KODU"_s, u" 01X "_s);
    Cards().Post();
    EXPECT_EQ(Codes(u"01"_s), (QStringList{u"0101"_s, u"0102"_s, u"0103"_s, u"01X"_s}));
}

TEST_P(TFDMProducts, AGroupEnteredHereIsListedOnTheSalesScreen)
{
    Open();
    Groups().Append();
    Set(Groups(), u"KODU"_s, u"05"_s);
    Set(Groups(), u"ADI"_s, u"Tatlı"_s);
    Groups().Post();
    // No Locate is needed here: the group just posted is the current one, and the new card goes
    // into it.
    Cards().Append();
    Set(Cards(), u"ADI"_s, u"Sütlaç"_s);
    Set(Cards(), u"SFIYAT1"_s, 20.0);
    Cards().Post();

    // The same query builder the sales screen's group list uses, with its default options, run
    // directly on the connection.
    const BoundSql query = GroupListQuery(DeptListOptions{});
    QStringList listed;
    QSqlQuery rows = Main().Exec(query.sql, query.params);
    while (Main().Next(rows))
        listed << rows.value(0).toString().trimmed();
    EXPECT_TRUE(listed.contains(u"05"_s)) << listed.join(u',').toStdString();
}

TEST_P(TFDMProducts, NewCardNeedsAGroup)
{
    // Removes the group SetUp made, so that there is no current group when the cards open.
    Main().Exec(u"DELETE FROM STOKGRUP"_s);
    Open();
    // The refusal comes from Append itself, before any record is opened for typing.
    EXPECT_EQ(Refusal([&] { Cards().Append(); }), u"Önce ürün grubu seçiniz."_s);
    EXPECT_NE(Cards().State(), dsInsert);
    // The attempt must not have started a group record either, nor written one.
    EXPECT_EQ(Groups().State(), dsBrowse);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM STOKGRUP"_s), 0);
}

TEST_P(TFDMProducts, AGroupWithoutFreeCodesLeavesTheCodeToTheUser)
{
    // Fills the sub-codes 01 to 99, padded to two digits, which is the whole range a proposal can
    // draw from.
    for (int i = 1; i <= 99; ++i)
        Card(i, u"01"_s, u"01%1"_s.arg(i, 2, 10, QLatin1Char('0')), u"Ürün %1"_s.arg(i));
    Open();
    ASSERT_TRUE(Groups().Locate(u"KODU"_s, u"01"_s));
    Cards().Append();
    EXPECT_TRUE(Text(Cards(), u"KODU"_s).isEmpty());
    // This is a notice and not a refusal: Append goes through and the record waits with an empty
    // code.
    EXPECT_TRUE(Dialogs().Texts().contains(u"01 grubunda yeni ürün kodu kalmadı; kodu elle giriniz."_s));
    // A typed code does not have to follow the two-digit pattern; it is stored with the group it
    // was entered in.
    Set(Cards(), u"KODU"_s, u"01A1"_s);
    Set(Cards(), u"ADI"_s, u"Elle"_s);
    Cards().Post();
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM STOK WHERE KODU = '01A1' AND GRUP = '01'"_s), 1);
}

TEST_P(TFDMProducts, TwoTerminalsAddingToOneGroupNeverShareACode)
{
    Card(1, u"01"_s, u"0101"_s, u"Köfte"_s);
    Card(2, u"01"_s, u"0102"_s, u"Pilav"_s);
    Terminal other = TwoTerminals();
    Open();
    other.fdm->OpenProductCards();
    ASSERT_TRUE(Groups().Locate(u"KODU"_s, u"01"_s));
    ASSERT_TRUE(other.fdm->tSGrup->Locate(u"KODU"_s, u"01"_s));
    TDDSet& theirs = *other.fdm->tUrunKart;

    // Both terminals are offered 0103, since a proposal reserves nothing; who gets the code is
    // decided at Post.
    Cards().Append();
    theirs.Append();
    EXPECT_EQ(Text(Cards(), u"KODU"_s), u"0103"_s);
    EXPECT_EQ(Text(theirs, u"KODU"_s), u"0103"_s);
    Set(Cards(), u"ADI"_s, u"Salata"_s);
    Set(theirs, u"ADI"_s, u"Çorba"_s);
    // The other terminal's card is written but not committed yet.
    other.db->BeginTrans();
    theirs.Post();
    // The waiting is checked on PostgreSQL alone, where lock_timeout turns an endless wait into an
    // error this single-threaded test can catch.
    if (Backend() == SqlBackend::Postgres) {
        // This terminal cannot look for the code before the other one has committed: it
        // waits on the product table (here until its lock wait runs out).
        Main().ExecNative(u"SET lock_timeout = '200ms'"_s);
        EXPECT_ANY_THROW(Cards().Post());
        // Zero switches the limit off again, so that the later statements on this connection wait
        // normally.
        Main().ExecNative(u"SET lock_timeout = 0"_s);
        // A Post that ended in a lock error says nothing about the code, so the record stays in
        // insert with its old proposal.
        EXPECT_EQ(Cards().State(), dsInsert);
        EXPECT_EQ(Text(Cards(), u"KODU"_s), u"0103"_s);
    }
    other.db->CommitTrans();

    // Now that 0103 is committed by the other side, the first Post is refused and merely puts the
    // next code into the record. The user sees the new code before saving again.
    EXPECT_EQ(Refusal([&] { Cards().Post(); }),
              u"0103 kodu başka bir terminalde kullanıldı; yeni kod 0104. Tekrar kaydediniz."_s);
    EXPECT_EQ(Cards().State(), dsInsert);
    EXPECT_EQ(Text(Cards(), u"KODU"_s), u"0104"_s);
    EXPECT_EQ(Text(Cards(), u"EKKOD"_s), u"04"_s);
    // Code and sub-code move on together, while what the user typed is kept.
    EXPECT_EQ(Text(Cards(), u"ADI"_s), u"Salata"_s);
    Cards().Post();

    EXPECT_EQ(Codes(u"01"_s), (QStringList{u"0101"_s, u"0102"_s, u"0103"_s, u"0104"_s}));
    EXPECT_EQ(Scalar(u"SELECT ADI FROM STOK WHERE KODU = '0103'"_s).toString(), u"Çorba"_s);
    EXPECT_EQ(Scalar(u"SELECT ADI FROM STOK WHERE KODU = '0104'"_s).toString(), u"Salata"_s);
    // TearDown() closes the cards of this terminal; those of the second one are closed by the
    // test.
    other.fdm->CloseProductCards();
}

TEST_P(TFDMProducts, ANewCardsCodeStepsOverCodesOfOtherGroups)
{
    Card(1, u"01"_s, u"0101"_s, u"Köfte"_s);
    // A stock item of group "0" whose code reads as the next one of group "01".
    Main().Exec(u"INSERT INTO STOK (STOKID, GRUP, EKKOD, KODU, ADI) VALUES (2, '0', '102', '0102', 'Un')"_s);
    Open();
    ASSERT_TRUE(Groups().Locate(u"KODU"_s, u"01"_s));
    Cards().Append();
    // Code 0102 is taken by group "0" with sub-code 102, since both groups spell the same text.
    // The search has to look at codes of the whole table and not just at sub-codes of group 01.
    EXPECT_EQ(Text(Cards(), u"KODU"_s), u"0103"_s);
    EXPECT_EQ(Text(Cards(), u"EKKOD"_s), u"03"_s);
    Set(Cards(), u"ADI"_s, u"Çorba"_s);
    Cards().Post();
    EXPECT_EQ(Codes(u"01"_s), (QStringList{u"0101"_s, u"0103"_s}));

    // Taken meanwhile, by another terminal's card and by a stock item: the code offered
    // again is one nobody holds, and it is written.
    Cards().Append();
    EXPECT_EQ(Text(Cards(), u"KODU"_s), u"0104"_s);
    Set(Cards(), u"ADI"_s, u"Salata"_s);
    // Two obstacles at once: 0104 now belongs to a card of this group and 0105 to a stock item of
    // group "0", so the next free code is 0106.
    Card(30, u"01"_s, u"0104"_s, u"Pilav"_s);
    Main().Exec(u"INSERT INTO STOK (STOKID, GRUP, EKKOD, KODU, ADI) VALUES (40, '0', '105', '0105', 'Tuz')"_s);
    EXPECT_EQ(Refusal([&] { Cards().Post(); }),
              u"0104 kodu başka bir terminalde kullanıldı; yeni kod 0106. Tekrar kaydediniz."_s);
    // The second Post must go through unchanged, which shows that the offered code was checked
    // against the whole table as well.
    Cards().Post();
    EXPECT_EQ(Codes(u"01"_s), (QStringList{u"0101"_s, u"0103"_s, u"0104"_s, u"0106"_s}));
    EXPECT_EQ(Scalar(u"SELECT ADI FROM STOK WHERE KODU = '0106'"_s).toString(), u"Salata"_s);
}

TEST_P(TFDMProducts, ACardNeedsItsGroupToExistWhenWritten)
{
    Group(u"02"_s, u"İçecek"_s);
    Terminal other = TwoTerminals();
    Open();
    other.fdm->OpenProductCards();
    ASSERT_TRUE(other.fdm->tSGrup->Locate(u"KODU"_s, u"02"_s));
    TDDSet& theirs = *other.fdm->tUrunKart;
    // Appending writes nothing yet, so in the table the group still has no cards and the other
    // terminal may delete it.
    theirs.Append();
    Set(theirs, u"ADI"_s, u"Ayran"_s);

    // This terminal deletes the empty group while the other one is adding a card to it.
    ASSERT_TRUE(Groups().Locate(u"KODU"_s, u"02"_s));
    Groups().Delete();
    // The group is looked up in the table at Post. The list this terminal loaded earlier still
    // shows 02 and would have let the card through.
    EXPECT_EQ(Refusal([&] { theirs.Post(); }), u"02 kodlu grup bulunamadı."_s);
    EXPECT_EQ(theirs.State(), dsInsert);
    theirs.Cancel();
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM STOK WHERE GRUP = '02'"_s), 0);
    other.fdm->CloseProductCards();
}

TEST_P(TFDMProducts, CalculatedCostPercentAndTargetPrice)
{
    // The product window's own examples, a card without a price and one rounded.
    Card(1, u"01"_s, u"0101"_s, u"Köfte"_s, 108, 8, 27, 30);
    // Price 0, 8 percent tax, cost 30, target cost 30 percent.
    Card(2, u"01"_s, u"0102"_s, u"Pilav"_s, 0, 8, 30, 30);
    Card(3, u"01"_s, u"0103"_s, u"Çorba"_s, 50, 18, 10, 30);
    Open();
    ASSERT_TRUE(Groups().Locate(u"KODU"_s, u"01"_s));
    ASSERT_TRUE(Cards().Locate(u"KODU"_s, u"0101"_s));
    // 108 with 8 percent tax is 100 net, and a cost of 27 is 27 percent of that.
    EXPECT_EQ(Kurus(Cards().FieldByName(u"GCOST"_s).AsFloat()), 2700);
    // Target price is cost divided by the target percentage, with tax on top: 27 / 0.30 = 90,
    // times 1.08 = 97.20.
    EXPECT_EQ(Kurus(Cards().FieldByName(u"HEDEFFIYAT"_s).AsFloat()), 9720);
    ASSERT_TRUE(Cards().Locate(u"KODU"_s, u"0102"_s));
    // Without a price there is nothing to divide by, so the percentage is null and not 0. The
    // target price does not depend on the price: 30 / 0.30 * 1.08 = 108.
    EXPECT_TRUE(Cards().FieldByName(u"GCOST"_s).IsNull());
    EXPECT_EQ(Cards().FieldByName(u"HEDEFFIYAT"_s).AsFloat(), 108);
    ASSERT_TRUE(Cards().Locate(u"KODU"_s, u"0103"_s));
    // 10 / 0.30 * 1.18 = 39.333..., rounded to 39.33 because the setting is on.
    EXPECT_EQ(Cards().FieldByName(u"HEDEFFIYAT"_s).AsFloat(), 39.33);

    // A target cost changed in the grid is priced at once; none gives 0.
    Cards().Edit();
    Set(Cards(), u"HEDEFCOST"_s, 0);
    // A target of 0 must not end in a division by zero.
    EXPECT_EQ(Cards().FieldByName(u"HEDEFFIYAT"_s).AsFloat(), 0);
    Set(Cards(), u"HEDEFCOST"_s, 25);
    // 10 / 0.25 * 1.18 = 47.2, calculated while the card is still being edited.
    EXPECT_EQ(Cards().FieldByName(u"HEDEFFIYAT"_s).AsFloat(), 47.2);
    Cards().Cancel();

    // The cards are closed, the rounding is switched off, and the cards are opened again under the
    // new setting.
    Fdm().CloseProductCards();
    SetConfig(u"Satis"_s, u"Hedef Fiyati yuvarla"_s, u"0"_s);
    Open();
    ASSERT_TRUE(Groups().Locate(u"KODU"_s, u"01"_s));
    ASSERT_TRUE(Cards().Locate(u"KODU"_s, u"0103"_s));
    // Unrounded, the field holds 39.333..., which differs from 39.33 as a double but is still 3933
    // in whole hundredths.
    EXPECT_NE(Cards().FieldByName(u"HEDEFFIYAT"_s).AsFloat(), 39.33);
    EXPECT_EQ(Kurus(Cards().FieldByName(u"HEDEFFIYAT"_s).AsFloat()), 3933);
}

TEST_P(TFDMProducts, RecipeOfTwoHundredRowsRollsUpTheCost)
{
    Card(1, u"01"_s, u"0101"_s, u"Köfte"_s, 100, 10);
    qint64 expected = 0;
    double sum = 0;
    for (int i = 1; i <= 200; ++i) {
        const double price = i * 0.37;
        Ingredient(100 + i, u"HM%1"_s.arg(i, 3, 10, QLatin1Char('0')), u"Hammadde %1"_s.arg(i), price);
        // Mirrors the rows entered below: half a unit of each ingredient, 3718.50 in all.
        sum += 0.5 * price;
    }
    expected = Kurus(RoundToDecimals(sum, 4));
    OpenOnCard(u"01"_s, u"0101"_s);
    Recipe().Open();
    for (int i = 1; i <= 200; ++i) {
        Recipe().Append();
        // A new row proposes a quantity of 1 before anything is typed.
        EXPECT_EQ(Recipe().FieldByName(u"ORAN"_s).AsFloat(), 1);
        // Typed in lower case on purpose: the ingredient is found anyway, and the row ends up with
        // the card's own spelling, HM200 for the last one.
        Set(Recipe(), u"STOKKODU"_s, u"hm%1"_s.arg(i, 3, 10, QLatin1Char('0')));
        Set(Recipe(), u"ORAN"_s, 0.5);
        Recipe().Post();
    }
    EXPECT_EQ(Recipe().RecordCount(), 200);
    EXPECT_EQ(Text(Recipe(), u"STOKKODU"_s), u"HM200"_s);
    EXPECT_EQ(Text(Recipe(), u"STOKADI"_s), u"Hammadde 200"_s);
    // Row 200 costs 0.5 * 200 * 0.37 = 37.
    EXPECT_EQ(Kurus(Recipe().FieldByName(u"MALIYET"_s).AsFloat()), 3700);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM RECETE WHERE URUNID = 1 AND URUNKODU = '0101'"_s), 200);
    // The total must reach the table as well as the open card, without the card being posted by
    // hand.
    EXPECT_EQ(Kurus(Stok(1, u"MALIYET"_s).toDouble()), expected);
    EXPECT_EQ(Kurus(Cards().FieldByName(u"MALIYET"_s).AsFloat()), expected);

    // A row deleted takes its cost with it.
    Recipe().Delete();
    // The cursor stood on the last row posted, the one worth 37, so the card falls from 3718.50 to
    // 3681.50.
    EXPECT_EQ(Kurus(Stok(1, u"MALIYET"_s).toDouble()), Kurus(RoundToDecimals(sum - 37, 4)));
}

TEST_P(TFDMProducts, CostRollUpLeavesTheCardsOtherEditsPending)
{
    Card(1, u"01"_s, u"0101"_s, u"Köfte"_s, 100, 10);
    Ingredient(10, u"KIYMA"_s, u"Kıyma"_s, 400);
    OpenOnCard(u"01"_s, u"0101"_s);
    Recipe().Open();
    // The card is left in edit with a changed name while a recipe row is posted underneath it.
    Cards().Edit();
    Set(Cards(), u"ADI"_s, u"Izgara Köfte"_s);
    Recipe().Append();
    Set(Recipe(), u"STOKKODU"_s, u"KIYMA"_s);
    Set(Recipe(), u"ORAN"_s, 0.15);
    Recipe().Post();

    // 0.15 * 400 = 60 is written at once, but the pending name is not: the roll-up touches the
    // cost and must not post the user's edit.
    EXPECT_EQ(Kurus(Stok(1, u"MALIYET"_s).toDouble()), 6000);
    EXPECT_EQ(Stok(1, u"ADI"_s).toString(), u"Köfte"_s);
    EXPECT_EQ(Cards().State(), dsEdit);
    EXPECT_EQ(Text(Cards(), u"ADI"_s), u"Izgara Köfte"_s);

    Cards().Post();
    EXPECT_EQ(Stok(1, u"ADI"_s).toString(), u"Izgara Köfte"_s);
    // Posting the card afterwards must not put back the cost of 10 it was loaded with.
    EXPECT_EQ(Kurus(Stok(1, u"MALIYET"_s).toDouble()), 6000);
    EXPECT_EQ(Kurus(Cards().FieldByName(u"MALIYET"_s).AsFloat()), 6000);
}

TEST_P(TFDMProducts, ARecipeRowIsWrittenOnlyWithTheCardsCost)
{
    Card(1, u"01"_s, u"0101"_s, u"Köfte"_s, 100, 10);
    Ingredient(10, u"KIYMA"_s, u"Kıyma"_s, 400);
    Ingredient(11, u"SOGAN"_s, u"Soğan"_s, 20);
    OpenOnCard(u"01"_s, u"0101"_s);
    Recipe().Open();
    Recipe().Append();
    Set(Recipe(), u"STOKKODU"_s, u"KIYMA"_s);
    Set(Recipe(), u"ORAN"_s, 0.15);
    Recipe().Post();
    EXPECT_EQ(Kurus(Stok(1, u"MALIYET"_s).toDouble()), 6000);

    if (Backend() == SqlBackend::Postgres) {
        // Another terminal is writing the card: the row waits for it with its cost (here
        // until its lock wait runs out), and nothing of it is kept.
        std::unique_ptr<TSorvanaDB> other = SecondConnection();
        other->BeginTrans();
        // Until this transaction ends it holds a lock on the card's row, which the cost update of
        // the next recipe row needs.
        other->Exec(u"UPDATE STOK SET ADI = 'Izgara Köfte' WHERE STOKID = 1"_s);
        Recipe().Append();
        Set(Recipe(), u"STOKKODU"_s, u"SOGAN"_s);
        Set(Recipe(), u"ORAN"_s, 0.5);
        Main().ExecNative(u"SET lock_timeout = '200ms'"_s);
        EXPECT_ANY_THROW(Recipe().Post());
        Main().ExecNative(u"SET lock_timeout = 0"_s);
        // The recipe row itself could have been inserted without waiting. It is still one row
        // because row and cost share a transaction and were rolled back together.
        EXPECT_EQ(Count(u"SELECT COUNT(*) FROM RECETE WHERE URUNID = 1"_s), 1);
        other->CommitTrans();
        // The refused row is still open in the dataset, so the same record can be posted again
        // once the lock is gone.
        Recipe().Post();
        EXPECT_EQ(Count(u"SELECT COUNT(*) FROM RECETE WHERE URUNID = 1"_s), 2);
        // 60 for the meat plus 0.5 * 20 for the onion. The name the other terminal wrote is left
        // as it is, since the roll-up updates just the cost.
        EXPECT_EQ(Kurus(Stok(1, u"MALIYET"_s).toDouble()), 7000);
        EXPECT_EQ(Stok(1, u"ADI"_s).toString(), u"Izgara Köfte"_s);
    }

    // A cost that cannot be written takes the row back with it.
    Main().Exec(u"ALTER TABLE STOK DROP COLUMN MALIYET"_s);
    Recipe().Append();
    Set(Recipe(), u"STOKKODU"_s, u"SOGAN"_s);
    // Quantity 1 tells this row from the earlier ones of 0.15 and 0.5, so the count below finds it
    // whether or not the PostgreSQL part ran.
    Set(Recipe(), u"ORAN"_s, 1);
    EXPECT_ANY_THROW(Recipe().Post());
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM RECETE WHERE URUNID = 1 AND ORAN = 1"_s), 0);
}

TEST_P(TFDMProducts, ACardWithMovementsKeepsItsCode)
{
    Card(1, u"01"_s, u"0101"_s, u"Köfte"_s);
    Card(2, u"01"_s, u"0102"_s, u"Pilav"_s);
    Card(3, u"01"_s, u"0103"_s, u"Çorba"_s);
    // Movements refer to a product by its code and not by its id, so a changed code would cut them
    // off from the card. Card 1 has a current movement, card 2 an archived one, and card 3 none.
    Main().Exec(u"INSERT INTO URUNISL (KODU, ADET, FIYAT) VALUES ('0101', 3, 12.5)"_s);
    Main().Exec(u"INSERT INTO URUNARSV (KODU, ADET, FIYAT) VALUES ('0102', 2, 10)"_s);
    Open();
    ASSERT_TRUE(Groups().Locate(u"KODU"_s, u"01"_s));
    struct Case
    {
        int id;
        QString code;
        QString refusal;
    };
    const Case cases[] = {
        {1, u"0101"_s, u"0101 Kodlu Ürünün Hareketleri Var; Kodu Değiştirilemez"_s},
        {2, u"0102"_s, u"0102 Kodlu Ürünün Hareketleri Var; Kodu Değiştirilemez"_s},
        {3, u"0103"_s, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code.toStdString());
        ASSERT_TRUE(Cards().Locate(u"KODU"_s, c.code));
        Cards().Edit();
        Set(Cards(), u"KODU"_s, c.code + u"9"_s);
        EXPECT_EQ(Refusal([&] { Cards().Post(); }), c.refusal);
        if (!c.refusal.isEmpty()) {
            // The refused card is still in edit and has to be cancelled before the next one is
            // located.
            EXPECT_EQ(Cards().State(), dsEdit);
            Cards().Cancel();
        }
        // Card 3 becomes 01039; the other two keep their codes in the table.
        EXPECT_EQ(Stok(c.id, u"KODU"_s).toString(), c.refusal.isEmpty() ? c.code + u"9"_s : c.code);
    }
    // Its other fields change as before.
    ASSERT_TRUE(Cards().Locate(u"KODU"_s, u"0101"_s));
    Cards().Edit();
    Set(Cards(), u"ADI"_s, u"Izgara Köfte"_s);
    Cards().Post();
    EXPECT_EQ(Stok(1, u"ADI"_s).toString(), u"Izgara Köfte"_s);
}

TEST_P(TFDMProducts, RecipeRowsNeedAKnownIngredientAndASavedCard)
{
    Card(1, u"01"_s, u"0101"_s, u"Köfte"_s);
    Ingredient(10, u"KIYMA"_s, u"Kıyma"_s, 400);
    OpenOnCard(u"01"_s, u"0101"_s);
    Recipe().Open();
    Recipe().Append();
    // Unknown codes and the card's own code are refused as the field is set, not at Post.
    EXPECT_EQ(Refusal([&] { Set(Recipe(), u"STOKKODU"_s, u"YOK"_s); }), u"YOK: Stok Kodu Tanımsız"_s);
    EXPECT_EQ(Refusal([&] { Set(Recipe(), u"STOKKODU"_s, u"0101"_s); }), u"Ürün kendi reçetesinde olamaz."_s);
    // Neither refused code was kept in the field, so Post finds it empty.
    EXPECT_EQ(Refusal([&] { Recipe().Post(); }), u"Stok Kodu Doldurulmalı"_s);
    Set(Recipe(), u"STOKKODU"_s, u"KIYMA"_s);
    EXPECT_EQ(Refusal([&] { Set(Recipe(), u"STOKKODU"_s, QString()); }), u"Stok Kodu Doldurulmalı"_s);
    // Clearing the code is refused too, and the value from before comes back.
    EXPECT_EQ(Text(Recipe(), u"STOKKODU"_s), u"KIYMA"_s);
    Recipe().Post();
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM RECETE WHERE URUNID = 1 AND STOKID = 10 AND STOKKODU = 'KIYMA'"_s), 1);

    // A card being inserted is written before its first detail row.
    Cards().Append();
    Set(Cards(), u"ADI"_s, u"Yeni"_s);
    // A detail row needs the id of its card, so appending one posts the pending card first: the
    // card goes to browse and has its code 0102 and an id the option can take over.
    Options().Append();
    EXPECT_EQ(Cards().State(), dsBrowse);
    EXPECT_EQ(Text(Cards(), u"KODU"_s), u"0102"_s);
    EXPECT_EQ(Options().FieldByName(u"STOKID"_s).AsLargeInt(), Cards().FieldByName(u"STOKID"_s).AsLargeInt());
    Options().Cancel();

    // A group without cards makes none for a detail row.
    Group(u"02"_s, u"İçecek"_s);
    // The group was added by SQL behind the dataset's back, so the list is read again before it
    // can be located.
    Groups().Requery();
    ASSERT_TRUE(Groups().Locate(u"KODU"_s, u"02"_s));
    ASSERT_TRUE(Cards().IsEmpty());
    EXPECT_EQ(Refusal([&] { Recipe().Append(); }), u"Önce ürün kartını kaydediniz."_s);
    EXPECT_EQ(Refusal([&] { Options().Append(); }), u"Önce ürün kartını kaydediniz."_s);
    // The department prices are opened by a call of their own; the refusal is the same as for the
    // other two detail lists.
    Fdm().OpenCardPrices();
    EXPECT_EQ(Refusal([&] { Prices().Append(); }), u"Önce ürün kartını kaydediniz."_s);
    // The refused appends must not have started or written an empty card.
    EXPECT_EQ(Cards().State(), dsBrowse);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM STOK WHERE GRUP = '02'"_s), 0);
}

// The recipe names its rows' stock cards, also one picked after the recipe was read, and
// follows the card it belongs to; the rest of the stock list is not read for it.
TEST_P(TFDMProducts, RecipeRowsAreNamedFromTheirOwnStockCards)
{
    Card(1, u"01"_s, u"0101"_s, u"Köfte"_s);
    Card(2, u"01"_s, u"0102"_s, u"Börek"_s);
    Ingredient(10, u"KIYMA"_s, u"Kıyma"_s, 400);
    Ingredient(11, u"SOGAN"_s, u"Soğan"_s, 20);
    Ingredient(12, u"UN"_s, u"Un"_s, 30);
    Main().Exec(u"UPDATE STOK SET BIRIM = 'KG' WHERE STOKID IN (10, 11, 12)"_s);
    BackOfficeTest::Recipe(1, 10, 0.15);
    BackOfficeTest::Recipe(2, 12, 0.5);
    OpenOnCard(u"01"_s, u"0101"_s);
    Recipe().Open();
    // Walks the whole recipe from its first row and so moves the cursor. Each entry is
    // name/unit/cost in hundredths.
    const auto names = [&] {
        QStringList shown;
        for (Recipe().First(); !Recipe().Eof(); Recipe().Next())
            shown.append(Text(Recipe(), u"STOKADI"_s) + u'/' + Text(Recipe(), u"STOKBIRIM"_s) + u'/'
                         + QString::number(Kurus(Recipe().FieldByName(u"MALIYET"_s).AsFloat())));
        return shown;
    };
    EXPECT_EQ(names(), QStringList{u"Kıyma/KG/6000"_s});
    // Stock card 12 is used by the recipe of product 0102 alone, so it must not have been loaded
    // for this one.
    EXPECT_FALSE(Fdm().tLuStok->Locate(u"STOKID"_s, 12));

    Recipe().Append();
    // Card 11 was not in the recipe when that was read, so it has to be fetched at this point;
    // name and cost show before the row is posted.
    Set(Recipe(), u"STOKKODU"_s, u"sogan"_s);
    Set(Recipe(), u"ORAN"_s, 0.5);
    EXPECT_EQ(Text(Recipe(), u"STOKADI"_s), u"Soğan"_s);
    EXPECT_EQ(Kurus(Recipe().FieldByName(u"MALIYET"_s).AsFloat()), 1000);
    Recipe().Post();
    EXPECT_EQ(names(), (QStringList{u"Kıyma/KG/6000"_s, u"Soğan/KG/1000"_s}));

    ASSERT_TRUE(Cards().Locate(u"KODU"_s, u"0102"_s));
    // Moving to another card changes the recipe and its stock names together: 0.5 * 30 = 15 for
    // the flour.
    EXPECT_EQ(names(), QStringList{u"Un/KG/1500"_s});
    ASSERT_TRUE(Cards().Locate(u"KODU"_s, u"0101"_s));
    EXPECT_EQ(names(), (QStringList{u"Kıyma/KG/6000"_s, u"Soğan/KG/1000"_s}));
}

TEST_P(TFDMProducts, OptionsAreWrittenWithTheCardsCodeAndId)
{
    Card(1, u"01"_s, u"0101"_s, u"Köfte"_s);
    OpenOnCard(u"01"_s, u"0101"_s);
    Options().Append();
    // Stored without its blanks, as the query below expects.
    Set(Options(), u"ADI"_s, u" Acılı "_s);
    Set(Options(), u"FIYATI"_s, 5);
    Options().Post();
    Options().Append();
    // The option rule runs at Post, and nothing is typed here, so the new record is refused for
    // its empty name.
    EXPECT_EQ(Refusal([&] { Options().Post(); }), u"Özellik adı boş olamaz."_s);
    Options().Cancel();

    // The sales screen's feature list reads them by the product's id.
    EXPECT_EQ(Scalar(u"SELECT ADI FROM OZELLIK WHERE STOKID = 1"_s).toString(), u"Acılı"_s);
    EXPECT_EQ(Scalar(u"SELECT KODU FROM OZELLIK WHERE STOKID = 1"_s).toString(), u"0101"_s);
    EXPECT_EQ(Scalar(u"SELECT FIYATI FROM OZELLIK WHERE STOKID = 1"_s).toDouble(), 5);
}

TEST_P(TFDMProducts, RenamedCardsKeepTheirDetailsAndDeletedCardsTakeThem)
{
    Card(1, u"01"_s, u"0101"_s, u"Köfte"_s);
    Card(2, u"01"_s, u"0102"_s, u"Ayran"_s);
    Ingredient(10, u"KIYMA"_s, u"Kıyma"_s, 400);
    // Gives card 1 a row in each of the four detail tables that the delete further down has to
    // clear.
    BackOfficeTest::Recipe(1, 10, 0.15);
    Main().Exec(u"INSERT INTO OZELLIK (KODU, ADI, STOKID) VALUES ('0101', 'Acılı', 1)"_s);
    Main().Exec(u"INSERT INTO UFIYAT (STOKID, DEPART, FIYAT) VALUES (1, '01', 90)"_s);
    Main().Exec(u"INSERT INTO HHOUR (STOKID, DEPART, HFIYAT) VALUES (1, '01', 50)"_s);
    Hall(u"01"_s, u"Restoran"_s);
    const int bill = OpenBill(u"01"_s, u"5"_s);
    // Card 2 stands on a bill, which is what later blocks its delete.
    Main().Exec(u"INSERT INTO ADSSATIR (FISCOUNTER, STOKID, ADET, BIRIMFIYAT) VALUES (?, 2, 1, 20)"_s, {bill});

    OpenOnCard(u"01"_s, u"0101"_s);
    Cards().Edit();
    Set(Cards(), u"KODU"_s, u"0109"_s);
    Cards().Post();
    // Recipe and option rows carry the product's code beside its id, so a rename has to be written
    // there too.
    EXPECT_EQ(Scalar(u"SELECT URUNKODU FROM RECETE WHERE URUNID = 1"_s).toString(), u"0109"_s);
    EXPECT_EQ(Scalar(u"SELECT KODU FROM OZELLIK WHERE STOKID = 1"_s).toString(), u"0109"_s);

    Cards().Delete();
    // The row is gone, so the query has no value to give.
    EXPECT_EQ(Stok(1, u"KODU"_s), QVariant());
    for (const QString& sql : {u"SELECT COUNT(*) FROM RECETE WHERE URUNID = 1"_s,
                               u"SELECT COUNT(*) FROM OZELLIK WHERE STOKID = 1"_s,
                               u"SELECT COUNT(*) FROM UFIYAT WHERE STOKID = 1"_s,
                               u"SELECT COUNT(*) FROM HHOUR WHERE STOKID = 1"_s})
        EXPECT_EQ(Count(sql), 0) << sql.toStdString();

    ASSERT_TRUE(Cards().Locate(u"KODU"_s, u"0102"_s));
    EXPECT_EQ(Refusal([&] { Cards().Delete(); }), u"0102 Kodlu Ürün Adisyonlarda Kullanılıyor; Silinemez"_s);
    EXPECT_EQ(Stok(2, u"KODU"_s).toString(), u"0102"_s);
}

TEST_P(TFDMProducts, ACardsDeleteIsOneTransaction)
{
    Card(1, u"01"_s, u"0101"_s, u"Köfte"_s);
    Ingredient(10, u"KIYMA"_s, u"Kıyma"_s, 400);
    BackOfficeTest::Recipe(1, 10, 0.15);
    Main().Exec(u"INSERT INTO OZELLIK (KODU, ADI, STOKID) VALUES ('0101', 'Acılı', 1)"_s);
    OpenOnCard(u"01"_s, u"0101"_s);
    // The happy-hour prices cannot be deleted: nothing is.
    Main().Exec(u"DROP TABLE HHOUR"_s);
    EXPECT_ANY_THROW(Cards().Delete());
    // Card, recipe and option are all still there: whatever was deleted before the failing
    // statement has been rolled back with it.
    EXPECT_EQ(Stok(1, u"KODU"_s).toString(), u"0101"_s);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM RECETE WHERE URUNID = 1"_s), 1);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM OZELLIK WHERE STOKID = 1"_s), 1);
}

TEST_P(TFDMProducts, AllDepartmentsGetTheCardsPendingPrice)
{
    Card(1, u"01"_s, u"0101"_s, u"Köfte"_s, 100);
    Hall(u"01"_s, u"Restoran"_s, 1);
    Hall(u"02"_s, u"Bar"_s, QVariant());
    Hall(u"04"_s, u"Kasa"_s, 5);
    OpenOnCard(u"01"_s, u"0101"_s);
    Cards().Edit();
    Set(Cards(), u"SFIYAT1"_s, 120);
    // Three halls but two new prices: the hall set up with 5 is left out, while those with 1 and
    // with no value count.
    EXPECT_EQ(Fdm().AddAllDepartmentsToCard(), 2);
    // The card being edited is posted first, so the departments get the new price of 120 and not
    // the stored 100.
    EXPECT_EQ(Cards().State(), dsBrowse);
    EXPECT_EQ(Stok(1, u"SFIYAT1"_s).toDouble(), 120);
    ASSERT_EQ(Prices().RecordCount(), 2);
    Prices().First();
    EXPECT_EQ(Text(Prices(), u"DEPART"_s), u"01"_s);
    EXPECT_EQ(Text(Prices(), u"DEPTADI"_s), u"Restoran"_s);
    EXPECT_EQ(Prices().FieldByName(u"FIYAT"_s).AsFloat(), 120);
    EXPECT_EQ(Text(Prices(), u"DOVIZK"_s), u"TL"_s);
    // Departments that already have a price are passed over, so a second call adds nothing.
    EXPECT_EQ(Fdm().AddAllDepartmentsToCard(), 0);
    EXPECT_EQ(Prices().RecordCount(), 2);
}

TEST_P(TFDMProducts, DepartmentPricesNeedAKnownDepartmentOnce)
{
    Card(1, u"01"_s, u"0101"_s, u"Köfte"_s, 100);
    Hall(u"01"_s, u"Restoran"_s);
    OpenOnCard(u"01"_s, u"0101"_s);
    Fdm().OpenCardPrices();
    Prices().Append();
    // A new row starts from the card's own price and currency.
    EXPECT_EQ(Prices().FieldByName(u"FIYAT"_s).AsFloat(), 100);
    EXPECT_EQ(Text(Prices(), u"DOVIZK"_s), u"TL"_s);
    Set(Prices(), u"DEPART"_s, u"77"_s);
    // The department is checked at Post, not while it is typed, and the record stays open so that
    // it can be corrected.
    EXPECT_EQ(Refusal([&] { Prices().Post(); }), u"77: Departman Tanımsız"_s);
    Set(Prices(), u"DEPART"_s, u"01"_s);
    Set(Prices(), u"FIYAT"_s, 95);
    Prices().Post();
    Prices().Append();
    Set(Prices(), u"DEPART"_s, u"01"_s);
    // One price per card and department: the second row for 01 is refused and the first keeps its
    // 95.
    EXPECT_EQ(Refusal([&] { Prices().Post(); }), u"01 departmanı için fiyat zaten var."_s);
    Prices().Cancel();
    EXPECT_EQ(Scalar(u"SELECT FIYAT FROM UFIYAT WHERE STOKID = 1 AND DEPART = '01'"_s).toDouble(), 95);
}

TEST_P(TFDMProducts, SaleDepartmentsOfACardAreWholeItemsAndUnknownOnesKept)
{
    Card(1, u"01"_s, u"0101"_s, u"Köfte"_s);
    // Department 10 exists as a hall below and 99 does not, which decides what happens to each of
    // them.
    Main().Exec(u"UPDATE STOK SET SDEPART = '99,10' WHERE STOKID = 1"_s);
    Hall(u"01"_s, u"Restoran"_s);
    Hall(u"02"_s, u"Bar"_s);
    Hall(u"10"_s, u"Teras"_s);
    OpenOnCard(u"01"_s, u"0101"_s);
    Fdm().SetCardDepartments({u"02"_s, u"01"_s});
    // The chosen halls replace the known ones, so 10 is dropped. 99 is kept because no hall stands
    // for it and the user could not have chosen it. The result is in order whatever order was
    // passed in.
    EXPECT_EQ(Stok(1, u"SDEPART"_s).toString(), u"01,02,99"_s);
    EXPECT_EQ(Cards().State(), dsBrowse);
    Fdm().SetCardDepartments({});
    // An empty choice removes the known departments but leaves the unknown one.
    EXPECT_EQ(Stok(1, u"SDEPART"_s).toString(), u"99"_s);
}

TEST_P(TFDMProducts, SaleDepartmentsTooLongForTheCardAreRefused)
{
    Card(1, u"01"_s, u"0101"_s, u"Köfte"_s);
    QStringList kept;
    for (int i = 0; i < 63; ++i)
        kept.append(u"X%1"_s.arg(i, 2, 10, QLatin1Char('0')));
    // 63 unknown codes of three letters and their commas: 251 characters.
    const QString stored = kept.join(u',');
    Main().Exec(u"UPDATE STOK SET SDEPART = ? WHERE STOKID = 1"_s, {stored});
    Hall(u"01"_s, u"Restoran"_s);
    Hall(u"02"_s, u"Bar"_s);
    OpenOnCard(u"01"_s, u"0101"_s);
    Fdm().SetCardDepartments({u"01"_s});
    // "01," adds 3 characters to the 251, giving 254, which still fits.
    EXPECT_EQ(Stok(1, u"SDEPART"_s).toString(), u"01,"_s + stored);
    // A second department would make it 257, over the limit of 255. The text is refused as a whole
    // and not cut, since a cut could leave half a code.
    EXPECT_EQ(Refusal([&] { Fdm().SetCardDepartments({u"01"_s, u"02"_s}); }),
              u"Satış departmanları 255 karakteri aşıyor."_s);
    EXPECT_EQ(Stok(1, u"SDEPART"_s).toString(), u"01,"_s + stored);
    EXPECT_EQ(Cards().State(), dsBrowse);
}

TEST_P(TFDMProducts, OptionNamesLongerThanTheColumnAreRefused)
{
    Card(1, u"01"_s, u"0101"_s, u"Köfte"_s);
    OpenOnCard(u"01"_s, u"0101"_s);
    Options().Append();
    const QString name = QString(31, u'Ş');
    // Refused as it is set, before any statement runs.
    QString refusal;
    // The message is taken from the exception itself here and not from the error dialogs that
    // Refusal() reads.
    try {
        Set(Options(), u"ADI"_s, name);
        Options().Post();
    } catch (const ESystemError& e) {
        refusal = e.Message();
    }
    EXPECT_EQ(refusal, u"Özellik adı en fazla 30 karakter olabilir."_s);
    Options().Cancel();
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM OZELLIK"_s), 0);
}

TEST_P(TFDMProducts, TheSecondRecipeListCostsAndChecksItsRowsToo)
{
    Card(1, u"01"_s, u"0101"_s, u"Köfte"_s);
    Ingredient(10, u"KIYMA"_s, u"Kıyma"_s, 400);
    BackOfficeTest::Recipe(1, 10, 0.15);
    // This list is used without opening the product cards, so the stock lookup that names and
    // costs its rows is opened by hand, and closed by hand at the end.
    Fdm().tLuStok->Open();
    TDDSet& recipe = *Fdm().tRecete2;
    recipe.Open();
    ASSERT_EQ(recipe.RecordCount(), 1);
    EXPECT_EQ(Kurus(recipe.FieldByName(u"MALIYET"_s).AsFloat()), 6000);
    EXPECT_EQ(Text(recipe, u"STOKADI"_s), u"Kıyma"_s);
    recipe.Edit();
    // No card is current here; the product the row must not contain is found from the row itself.
    EXPECT_EQ(Refusal([&] { Set(recipe, u"STOKKODU"_s, u"0101"_s); }), u"Ürün kendi reçetesinde olamaz."_s);
    EXPECT_EQ(Refusal([&] { Set(recipe, u"STOKKODU"_s, u"YOK"_s); }), u"YOK: Stok Kodu Tanımsız"_s);
    recipe.Cancel();
    recipe.Close();
    Fdm().tLuStok->Close();
}

TEST_P(TFDMProducts, StockItemCodesFollowGroupAndSubCode)
{
    Main().Exec(u"INSERT INTO STOK (STOKID, GRUP, KODU, EKKOD) VALUES (1, '01', '0105', '05'), "
                u"(2, '1_', '1_09', '09')"_s);
    TDDSet& items = *Fdm().tStok;
    items.Open();
    items.Append();
    Set(items, u"GRUP"_s, u"01"_s);
    // Choosing the group fills the next sub-code, 05 plus one, and joins the two into the code.
    EXPECT_EQ(Text(items, u"EKKOD"_s), u"06"_s);
    EXPECT_EQ(Text(items, u"KODU"_s), u"0106"_s);
    // A typed sub-code is taken as it stands, leading zeros included: 01 and 0009 give 010009.
    Set(items, u"EKKOD"_s, u"0009"_s);
    EXPECT_EQ(Text(items, u"KODU"_s), u"010009"_s);
    Set(items, u"ADI"_s, u"Un"_s);
    items.Post();
    EXPECT_EQ(Scalar(u"SELECT KODU FROM STOK WHERE ADI = 'Un'"_s).toString(), u"010009"_s);

    // A group without numbered sub-codes gives none.
    items.Append();
    Set(items, u"GRUP"_s, u"1A"_s);
    EXPECT_TRUE(Text(items, u"EKKOD"_s).isEmpty());
    // With no sub-code to add, the code is the group alone.
    EXPECT_EQ(Text(items, u"KODU"_s), u"1A"_s);
    items.Cancel();

    // Outside an insert the sub-code stays as it is.
    ASSERT_TRUE(items.Locate(u"STOKID"_s, 1));
    // Called directly, once in browse and once in edit: renumbering an existing item would change
    // its code, so both calls must leave 05 alone.
    Fdm().SonEkKodYaz(items, u"STOK"_s);
    EXPECT_EQ(Text(items, u"EKKOD"_s), u"05"_s);
    items.Edit();
    Fdm().SonEkKodYaz(items, u"STOK"_s);
    EXPECT_EQ(Text(items, u"EKKOD"_s), u"05"_s);
    items.Cancel();
    items.Close();
}

TEST_P(TFDMProducts, MovementsShowTheirAmountAndDepartments)
{
    Card(1, u"01"_s, u"0101"_s, u"Köfte"_s);
    Hall(u"01"_s, u"Restoran"_s);
    Hall(u"02"_s, u"Bar"_s);
    Main().Exec(u"INSERT INTO URUNISL (KODU, ADET, FIYAT, CDEPART, SDEPART) VALUES ('0101', 3, 12.5, '01', '02')"_s);
    Main().Exec(u"INSERT INTO URUNARSV (KODU, ADET, FIYAT, CDEPART) VALUES ('0101', 2, 10, '02')"_s);
    OpenOnCard(u"01"_s, u"0101"_s);
    TDDSet& moves = *Fdm().tUrunIslem;
    // false opens the current movements, true the archived ones.
    Fdm().OpenCardMovements(false);
    ASSERT_EQ(moves.RecordCount(), 1);
    // Quantity times price: 3 * 12.5. The department names come from the halls, matched by the
    // codes in the row.
    EXPECT_EQ(moves.FieldByName(u"TFIYAT"_s).AsFloat(), 37.5);
    EXPECT_EQ(Text(moves, u"CDEPARTADI"_s), u"Restoran"_s);
    EXPECT_EQ(Text(moves, u"SDEPARTADI"_s), u"Bar"_s);
    TDDSet& archive = *Fdm().tUrunIslemArsiv;
    Fdm().OpenCardMovements(true);
    // The two lists are alternatives: opening the archive closes the current movements.
    EXPECT_FALSE(moves.Active());
    ASSERT_EQ(archive.RecordCount(), 1);
    EXPECT_EQ(archive.FieldByName(u"TFIYAT"_s).AsFloat(), 20);
    EXPECT_EQ(Text(archive, u"CDEPARTADI"_s), u"Bar"_s);
}

// TEST_P bodies do not run until their suite is given parameters, so a new fixture in this style
// needs such a line too.
KAVIX_BOTH_BACKENDS(TFDMProducts);

// A recipe entered on the product card is what the X report's raw-material block uses.
class TFDMProductsXReport : public DayCloseTest
{
protected:
    void SetUp() override
    {
        DayCloseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The product cards read these tables as well, so they are created before the first rows
        // go in.
        CreateTablesOfForm({schema::FindTable("STOKGRUP"), schema::FindTable("OZELLIK"), schema::FindTable("GELIRGRUP")},
                           Main());
        Main().Exec(u"INSERT INTO STOKGRUP (KODU, ADI) VALUES ('01', 'Yemek')"_s);
        Product(1, u"Köfte"_s, 100);
        Product(10, u"Kıyma"_s, 0, {}, u"0"_s, 200.0);
        // Puts the dish into the group, since the test reaches its card through group 01.
        Main().Exec(u"UPDATE STOK SET GRUP = '01' WHERE STOKID = 1"_s);
    }
    void TearDown() override
    {
        // The test has already closed the cards when it ran to its end, so this can be a second
        // close.
        if (!IsSkipped())
            Fdm().CloseProductCards();
        DayCloseTest::TearDown();
    }
};

TEST_P(TFDMProductsXReport, RecipeEnteredOnTheCardIsCosted)
{
    Fdm().OpenProductCards();
    ASSERT_TRUE(Fdm().tSGrup->Locate(u"KODU"_s, u"01"_s));
    ASSERT_TRUE(Fdm().tUrunKart->Locate(u"STOKID"_s, 1));
    TDDSet& recipe = *Fdm().tRecete;
    recipe.Open();
    recipe.Append();
    // The code of stock item 10, the ingredient set up above with a cost of 200.
    recipe.FieldByName(u"STOKKODU"_s).SetAsString(u"K10"_s);
    recipe.FieldByName(u"ORAN"_s).SetAsFloat(0.15);
    recipe.Post();
    Fdm().CloseProductCards();

    // Two portions sold at 0.15 each must show as 0.300 of the ingredient in the report.
    ClosedBill({.lines = {{.stokId = 1, .adet = 2, .price = 100}}});
    const QStringList lines =
        XReportText(Main(), {.dept = u"01"_s, .deptName = u"Restoran"_s},
                    {.now = Now(), .programDate = Now().date(), .localCurrency = u"TL"_s, .switches = {}});
    const qsizetype at = lines.indexOf(u"   HAMMADDE MALİYET ANALIZI"_s);
    ASSERT_GE(at, 0);
    // The first ingredient row stands four lines below the block's heading; the size is checked
    // first because at() must not go past the end.
    ASSERT_GT(lines.size(), at + 4);
    EXPECT_TRUE(lines.at(at + 4).startsWith(u"Kıyma"_s)) << lines.at(at + 4).toStdString();
    // Either decimal sign is accepted, so the check does not hang on the number format in use.
    EXPECT_TRUE(lines.at(at + 4).contains(u"0.300"_s) || lines.at(at + 4).contains(u"0,300"_s))
        << lines.at(at + 4).toStdString();
}

KAVIX_BOTH_BACKENDS(TFDMProductsXReport);

} // namespace

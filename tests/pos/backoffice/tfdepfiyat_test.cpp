/*
 * Works the department price window through its buttons, fields and keys, then checks what was
 * stored, either by counting UFIYAT rows or by asking LinePricingSource for the price. Each test
 * opens the window on the one price the fixture stores. Saving and cancelling both close the
 * window, so the tests look at the tables or the closed datasets afterwards.
 */
#include "linepricingsource.h"
#include "pricelistfixture.h"
#include "tdbgrid.h"
#include "tddset.h"
#include "tfdepfiyat.h"

#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The department price list over Köfte, priced 110 in department 01, and Ayran.
class TFDepFiyatTest : public PriceListTest<TFDepFiyat>
{
protected:
    void SetUp() override
    {
        PriceListTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // 110 differs from the card's 120, so a test can tell which of the two prices it was
        // given.
        Main().Exec(u"INSERT INTO UFIYAT (DEPART, STOKID, FIYAT, DOVIZK) VALUES ('01', 1, 110, 'TL')"_s);
    }
};

TEST_P(TFDepFiyatTest, ListsThePricesWithProductDepartmentAndCardPrice)
{
    TFDepFiyat* form = Show();
    EXPECT_EQ(form->windowTitle(), u"Departman Ürün Fiyat Listesi"_s);
    EXPECT_TRUE(form->tStok->Active());
    EXPECT_TRUE(form->tDepart->Active());
    auto* grid = Control<TDBGrid>(u"dbgrdList"_s);
    ASSERT_EQ(grid->model()->rowCount(), 1);
    EXPECT_EQ(FirstRowCell(u"URUNADI"_s), u"Köfte"_s);
    EXPECT_EQ(FirstRowCell(u"DEPARTADI"_s), u"Restoran"_s);
    EXPECT_EQ(form->tUFiyat->FieldByName(u"KARTFIYATI"_s).AsFloat(), 120);
}

TEST_P(TFDepFiyatTest, EditedAndAddedPricesReachThePriceRoutine)
{
    TFDepFiyat* form = Show();
    TDDSet& prices = *form->tUFiyat;
    prices.Edit();
    prices.FieldByName(u"FIYAT"_s).SetAsFloat(105);
    prices.Post();
    Press(u"btnYeni"_s);
    prices.FieldByName(u"DEPART"_s).SetAsString(u"01"_s);
    prices.FieldByName(u"STOKID"_s).SetAsInteger(2);
    prices.FieldByName(u"FIYAT"_s).SetAsFloat(25);
    // The new row has not been posted yet: the button has to save it before the window closes, or
    // product 2 would have no price below.
    QTest::mouseClick(form->BtnPost, Qt::LeftButton);
    EXPECT_FALSE(StillShown());

    LinePricingSource source(Main(), u"01"_s);
    EXPECT_EQ(source.DeptPrice(1), std::optional<double>(105));
    EXPECT_EQ(source.DeptPrice(2), std::optional<double>(25));
}

TEST_P(TFDepFiyatTest, SilDeletesTheRowAfterTheQuestion)
{
    Show();
    // The answer is queued before the click, because the question comes up while the click is
    // handled.
    Dialogs().QueueConfirm(false);
    Press(u"btnSil"_s);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM UFIYAT"_s), 1);
    Dialogs().QueueConfirm(true);
    Press(u"btnSil"_s);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM UFIYAT"_s), 0);
}

TEST_P(TFDepFiyatTest, ClosingClosesTheLookupLists)
{
    TFDepFiyat* form = Show();
    QTest::mouseClick(form->BtnVazgec, Qt::LeftButton);
    EXPECT_FALSE(StillShown());
    // The closed form must still exist, since the next lines read its datasets.
    ASSERT_TRUE(mShown);
    EXPECT_FALSE(form->tStok->Active());
    EXPECT_FALSE(form->tDepart->Active());
    EXPECT_FALSE(form->tUFiyat->Active());
}

// A price typed into a new row as a person does is saved with every key.
TEST_P(TFDepFiyatTest, APriceTypedIntoTheGridIsSavedWithEveryKey)
{
    TFDepFiyat* form = Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    // The comma is the decimal sign, so 27,5 is stored as 27.5. DOVIZK is typed last and its
    // editor is still open when the save button is pressed; finding TL in the row shows that the
    // open cell was saved too.
    TypeNewRowAndSave({{u"DEPART"_s, u"01"_s}, {u"STOKID"_s, u"2"_s}, {u"FIYAT"_s, u"27,5"_s}, {u"DOVIZK"_s, u"TL"_s}});
    EXPECT_FALSE(StillShown());
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM UFIYAT WHERE DEPART = '01' AND STOKID = 2 AND FIYAT = 27.5 AND DOVIZK = 'TL'"_s),
              1);
    EXPECT_TRUE(Dialogs().Errors().isEmpty()) << Dialogs().Errors().join(u'\n').toStdString();
}

KAVIX_BOTH_BACKENDS(TFDepFiyatTest);

} // namespace

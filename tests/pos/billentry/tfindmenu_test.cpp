/*
 * Drives the discount menu on an open bill and checks that the rate buttons, the editable rate
 * list and the bill's totals stay in step. A chosen rate goes into the bill in the data module at
 * once, so the tests read its fields there, while queries on ADISYON show whether anything was
 * stored. Cancelling restores the rate from the opening, applying writes the bill, and a rate
 * outside 0 to 100 is refused on either path. The bill has to be open before the menu is
 * requested.
 */
#include "posdialogfixture.h"
#include "tfindmenu.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QString kRight = u"INDIRIM SEC"_s;
const QString kOutOfRange = u"İndirim oranı 0 ile 100 arasında olmalıdır."_s;
constexpr int kGroup = 4;

// The discount menu on a table's bill of 200 (two lines of 100), not yet written.
class TFIndMenuTest : public PosDialogTest
{
protected:
    void SetUp() override
    {
        PosDialogTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Pos.CurrentWaiterGroupId = kGroup;
        ASSERT_TRUE(Fdm().OpenOrCreateBill(u"5"_s));
        AddLine(7, 100, 2);
    }

    // Reads the bill in memory, so it sees changes that are not stored yet.
    double Bill(const QString& field) { return Fdm().tAdisyon->FieldByName(field).AsFloat(); }

    // Opens the menu without the right check.
    TFIndMenu* Open()
    {
        // Has to be set before the menu is requested, because the right is checked on opening.
        SetConfig(u"Adisyon"_s, u"Indirim Menusu Yetkiye Bagli"_s, u"0"_s);
        TFIndMenu* menu = ShowDiscountMenu(nullptr);
        mShown = menu;
        EXPECT_NE(menu, nullptr);
        if (menu) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(menu));
        }
        return menu;
    }

    // The index counts in tens: Rate(1) is 10 percent and Rate(5) is 50.
    QAbstractButton* Rate(int index) { return Control<QAbstractButton>(u"rgp1_"_s + QString::number(index)); }
    QComboBox* RateList() { return Control<QComboBox>(u"dbcbbINDORAN"_s); }
    // Selecting the text first makes the keys replace the old rate, and Return hands the new one
    // in.
    void Type(const QString& text)
    {
        QLineEdit* edit = RateList()->lineEdit();
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    }
};

TEST_P(TFIndMenuTest, ChoosingARateRecomputesTheTotalsAtOnce)
{
    TFIndMenu* menu = Open();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->windowTitle(), u"İndirim Menüsü"_s);
    EXPECT_EQ(Control<QWidget>(u"rgp1"_s)->property("title").toString(), u"% İnd Oranını Seçiniz"_s);
    EXPECT_EQ(RateList()->count(), 11);
    EXPECT_EQ(Rate(3)->text(), u"30"_s);
    EXPECT_TRUE(Rate(0)->isChecked());

    Rate(1)->click();
    // 10 percent of 200 is 20, which leaves 180.
    EXPECT_DOUBLE_EQ(Bill(u"INDORAN"_s), 10);
    EXPECT_DOUBLE_EQ(Bill(u"INDTUTAR"_s), 20);
    EXPECT_DOUBLE_EQ(Bill(u"TOPLAM"_s), 180);
    EXPECT_EQ(RateList()->currentText(), u"10"_s);
    EXPECT_TRUE(Control<QLabel>(u"dbtTOPLAM"_s)->text().contains(u"180"_s));
    EXPECT_TRUE(Control<QLabel>(u"dbtINDTUTAR"_s)->text().contains(u"20"_s));

    // The next entry of the list, chosen by key.
    RateList()->setCurrentIndex(4);
    // The index set above is 40 percent; the Down key moves on to 50, which halves the 200 and
    // also checks the matching button.
    RateList()->setFocus();
    QTest::keyClick(RateList(), Qt::Key_Down);
    EXPECT_DOUBLE_EQ(Bill(u"INDORAN"_s), 50);
    EXPECT_DOUBLE_EQ(Bill(u"TOPLAM"_s), 100);
    EXPECT_TRUE(Rate(5)->isChecked());
}

TEST_P(TFIndMenuTest, VazgecPutsBackTheRateTheBillHadAtShow)
{
    // A rate between the buttons' tens, so the restore cannot be mistaken for a button's value.
    // The totals are recomputed by hand because the field is set without the menu.
    Fdm().tAdisyon->FieldByName(u"INDORAN"_s).SetAsFloat(5);
    Fdm().AdisyonToplamHesapla();
    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(RateList()->currentText(), u"5"_s);
    Rate(4)->click();
    EXPECT_DOUBLE_EQ(Bill(u"TOPLAM"_s), 120);
    Control<QPushButton>(u"BtnVazgec"_s)->click();
    EXPECT_FALSE(StillShown());
    EXPECT_DOUBLE_EQ(Bill(u"INDORAN"_s), 5);
    // The totals come back with the rate: 200 less 5 percent is 190, after 120 at 40 percent.
    EXPECT_DOUBLE_EQ(Bill(u"TOPLAM"_s), 190);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM ADISYON"_s), 0) << "nothing is written";
}

TEST_P(TFIndMenuTest, ApplyWritesTheBillWithItsRate)
{
    ASSERT_NE(Open(), nullptr);
    Rate(2)->click();
    Control<QPushButton>(u"btn13"_s)->click();
    EXPECT_FALSE(StillShown());
    EXPECT_DOUBLE_EQ(Scalar(u"SELECT INDORAN FROM ADISYON"_s).toDouble(), 20);
    EXPECT_DOUBLE_EQ(Scalar(u"SELECT TOPLAM FROM ADISYON"_s).toDouble(), 160);
    // Applying leaves nothing pending in the transaction.
    EXPECT_FALSE(Fdm().trAdisyon.HasChanges());
}

TEST_P(TFIndMenuTest, ATypedRateOutsideZeroToOneHundredIsRefused)
{
    ASSERT_NE(Open(), nullptr);
    Rate(1)->click();
    // Too high, not a number and below zero: each gets the same message, and both the bill and the
    // list go back to 10.
    for (const QString& typed : {u"150"_s, u"abc"_s, u"-5"_s}) {
        SCOPED_TRACE(typed.toStdString());
        Dialogs().Clear();
        Type(typed);
        EXPECT_EQ(PosTexts(), QStringList{kOutOfRange});
        EXPECT_EQ(Dialogs().PosMessages().value(0).rgb, 0xFF0000u);
        EXPECT_DOUBLE_EQ(Bill(u"INDORAN"_s), 10);
        EXPECT_EQ(RateList()->currentText(), u"10"_s);
    }
    Dialogs().Clear();
    // The decimal comma is accepted: 12.5 percent of 200 is 25, which leaves 175.
    Type(u"12,5"_s);
    EXPECT_TRUE(Dialogs().PosMessages().isEmpty());
    EXPECT_DOUBLE_EQ(Bill(u"INDORAN"_s), 12.5);
    EXPECT_DOUBLE_EQ(Bill(u"TOPLAM"_s), 175);
}

TEST_P(TFIndMenuTest, ApplyStopsOnARefusedTypedRate)
{
    ASSERT_NE(Open(), nullptr);
    Rate(1)->click();
    QLineEdit* edit = RateList()->lineEdit();
    edit->selectAll();
    // Return is not pressed, so the apply button itself has to check the text still standing in
    // the edit.
    QTest::keyClicks(edit, u"150"_s);
    Dialogs().Clear();
    Control<QPushButton>(u"btn13"_s)->click();
    EXPECT_EQ(PosTexts(), QStringList{kOutOfRange});
    EXPECT_TRUE(StillShown());
    EXPECT_DOUBLE_EQ(Bill(u"INDORAN"_s), 10);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM ADISYON"_s), 0) << "nothing is written";

    // A rate it takes is applied and written.
    edit->selectAll();
    QTest::keyClicks(edit, u"20"_s);
    // Makes sure that the keys reached the edit before the result is judged.
    ASSERT_EQ(edit->text(), u"20"_s);
    Control<QPushButton>(u"btn13"_s)->click();
    EXPECT_FALSE(StillShown());
    EXPECT_DOUBLE_EQ(Scalar(u"SELECT INDORAN FROM ADISYON"_s).toDouble(), 20);
}

TEST_P(TFIndMenuTest, TheMenuNeedsTheRightWhileTheSettingIsOn)
{
    // Refused, and the override not given: no menu.
    SetRight(kGroup, kRight, 0);
    Dialogs().QueueModalForm(u"TFKasiyerSifre"_s, QDialog::Rejected);
    EXPECT_EQ(ShowDiscountMenu(nullptr), nullptr);
    // A refused menu must not leave a hidden window behind.
    for (QWidget* window : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<TFIndMenu*>(window), nullptr);

    Main().Exec(u"UPDATE GARSONGRUPYETKI SET YETKIVAR = 1"_s);
    mShown = ShowDiscountMenu(nullptr);
    EXPECT_NE(mShown, nullptr);
    // Removes this menu before Open() shows another one further down.
    delete mShown.data();

    // With the setting off nobody is asked and no right is recorded.
    Main().Exec(u"DELETE FROM GARSONGRUPYETKI"_s);
    Dialogs().Clear();
    EXPECT_NE(Open(), nullptr);
    EXPECT_TRUE(Dialogs().FormsShown().isEmpty());
    // Looking up a right could create its row, so an empty table shows that the right was not even
    // consulted.
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM GARSONGRUPYETKI"_s), 0);
}

TEST_P(TFIndMenuTest, NoMenuWithoutAnOpenBill)
{
    // The right check is switched off as well, so the missing bill is the only reason left for the
    // null.
    Fdm().CloseBill();
    SetConfig(u"Adisyon"_s, u"Indirim Menusu Yetkiye Bagli"_s, u"0"_s);
    EXPECT_EQ(ShowDiscountMenu(nullptr), nullptr);
}

KAVIX_BOTH_BACKENDS(TFIndMenuTest);

} // namespace

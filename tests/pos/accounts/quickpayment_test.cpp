// The quick payment of a staff or member card on both backends: the cash register it finds,
// the member's balance, the top-up and the pay-back rows, the refusals that write nothing,
// and the dialog that stays open after one.

#include "accountbalance.h"
#include "accountsfixture.h"
#include "quickpayment.h"
#include "shownformfixture.h"
#include "tfpodemeal.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class QuickPaymentTest : public AccountsTest
{
protected:
    void SetUp() override
    {
        AccountsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Pos.PosBranchCode = u"01"_s;
        // The member: 500 paid in, 120 spent.
        Movement(2, 10, 0, 500);
        Movement(2, 10, 120, 0);
    }

    QuickPayment Payment() { return QuickPayment(Main(), Pos.CurrentCashierCode, Pos.PosBranchCode); }

    // (KYAPAN, SKODU, DOVIZ) of the last row.
    QStringList Stamps()
    {
        QSqlQuery query =
            Main().Exec(u"SELECT KYAPAN, SKODU, DOVIZ FROM CARIISL WHERE CARIISLID = (SELECT MAX(CARIISLID) FROM CARIISL)"_s);
        if (!Main().Next(query))
            return {};
        return {query.value(0).toString(), query.value(1).toString(), query.value(2).toString()};
    }
};

// The member of 500 credit and 120 debit has 380 on the card; paying it all back leaves 0
// and writes a debit of 380 of kind 3 against the register.
TEST_P(QuickPaymentTest, PayingTheWholeBalanceBackDebitsTheCard)
{
    QuickPayment payment = Payment();
    EXPECT_FALSE(payment.Prepare(2));
    EXPECT_EQ(payment.RegisterCode(), u"100"_s);
    EXPECT_EQ(payment.CardTitle(), u"Berk Üye"_s);
    EXPECT_DOUBLE_EQ(payment.Balance(), 380);
    EXPECT_DOUBLE_EQ(payment.Remaining(), 380);
    payment.PayBackAll();
    EXPECT_DOUBLE_EQ(payment.Paid(), 0);
    EXPECT_DOUBLE_EQ(payment.Returned(), 380);
    EXPECT_DOUBLE_EQ(payment.Remaining(), 0);
    EXPECT_FALSE(payment.Complete());
    EXPECT_EQ(Vouchers().last(), (VoucherRow{2, 10, 3, u"KASA"_s, 380, 0, 380, 0, u"TL"_s}));
    EXPECT_EQ(Stamps(), (QStringList{u"G0123456789ABCD"_s, u"01"_s, u"TL"_s}));
    EXPECT_DOUBLE_EQ(LocalBalance(Main(), 2), 0);
    EXPECT_DOUBLE_EQ(CurrencyBalance(Main(), 2), 0);
}

// A top-up credits the card with kind 0, in the site's own currency on both columns, so the
// voucher screen and the quick payment read the same balance.
TEST_P(QuickPaymentTest, ATopUpCreditsTheCardAgainstTheRegister)
{
    LocalCurrency = u"TRY"_s;
    QuickPayment payment = Payment();
    ASSERT_FALSE(payment.Prepare(2));
    payment.SetPaid(200);
    EXPECT_DOUBLE_EQ(payment.Remaining(), 580);
    EXPECT_FALSE(payment.Complete());
    EXPECT_EQ(Vouchers().last(), (VoucherRow{2, 10, 0, u"KASA"_s, 0, 200, 0, 200, u"TRY"_s}));
    EXPECT_DOUBLE_EQ(LocalBalance(Main(), 2), -580);
    EXPECT_DOUBLE_EQ(CurrencyBalance(Main(), 2), -580);
    QuickPayment again = Payment();
    ASSERT_FALSE(again.Prepare(2));
    EXPECT_DOUBLE_EQ(again.Balance(), 580);
}

TEST_P(QuickPaymentTest, TheRegisterComesFromItsSettingOrTheFirstRegister)
{
    // Without a setting the first register is taken, and kept.
    QuickPayment first = Payment();
    ASSERT_FALSE(first.Prepare(2));
    EXPECT_EQ(first.RegisterCode(), u"100"_s);
    EXPECT_EQ(Scalar(u"SELECT VALUESTR FROM CONFIG WHERE SECTIONSTR = 'Kasa' AND KEYNAME = 'JOQ Kasa Kodu'"_s).toString(),
              u"100"_s);

    SetConfig(u"Kasa"_s, u"JOQ Kasa Kodu"_s, u"101"_s);
    QuickPayment chosen = Payment();
    ASSERT_FALSE(chosen.Prepare(2));
    chosen.SetPaid(10);
    ASSERT_FALSE(chosen.Complete());
    EXPECT_EQ(Vouchers().last().cariId2, 11);
}

struct RefusedPayment
{
    const char* name;
    std::function<void()> prepare;
    double paid, returned;
    QString message;
};

TEST_P(QuickPaymentTest, ARefusedPaymentWritesNothing)
{
    const RefusedPayment cases[] = {
        {"neither amount", [] {}, 0, 0, u"Hem Ödenen Hem İade Aynı Anda Sıfır Olamaz"_s},
        {"both amounts", [] {}, 10, 5, u"Hem Ödenen Hem İade Aynı Dolu  Olamaz"_s},
        {"a code naming no register",
         [] { ASSERT_TRUE(WriteConfig(u"Kasa"_s, u"JOQ Kasa Kodu"_s, u"999"_s)); }, 10, 0,
         u"999 Kodlu Kasa Bulunamadı"_s},
        {"no register at all",
         [this] {
             ASSERT_TRUE(WriteConfig(u"Kasa"_s, u"JOQ Kasa Kodu"_s, QString()));
             Main().Exec(u"UPDATE CARI SET TIP = 'GIDER' WHERE TIP = 'KASA'"_s);
         },
         10, 0, u"Konfigürasyonda JOQ Kasa Kodu Hatalı"_s},
    };
    const int before = VoucherCount();
    for (const RefusedPayment& c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare();
        ConfigCacheClear();
        QuickPayment payment = Payment();
        payment.Prepare(2);
        payment.SetPaid(c.paid);
        payment.SetReturned(c.returned);
        EXPECT_EQ(payment.Complete(), c.message);
    }
    EXPECT_EQ(VoucherCount(), before);
}

// The dialog itself, shown offscreen.
class TFPOdemeAlTest : public ShownFormTest<TFPOdemeAl, QuickPaymentTest>
{
protected:
    TFPOdemeAl* ShowCard(int cariId)
    {
        auto* form = new TFPOdemeAl;
        form->SetCard(cariId);
        mShown = form;
        form->setResult(-1);
        form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form));
        return form;
    }
    static void Type(QLineEdit* edit, const QString& text)
    {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
};

TEST_P(TFPOdemeAlTest, ThePayBackButtonReturnsTheBalanceAndCompletes)
{
    TFPOdemeAl* form = ShowCard(2);
    EXPECT_EQ(form->windowTitle(), u"Ödeme Al "_s);
    EXPECT_EQ(form->BtnPost->text(), u"İşlemi &Tamamla"_s);
    EXPECT_EQ(form->lblUNVANI->text(), u"Berk Üye"_s);
    EXPECT_EQ(form->lblBAKIYE->text(), u"380,00"_s);
    QTest::mouseClick(form->SpeedButton1, Qt::LeftButton);
    EXPECT_EQ(form->edODENEN->text(), QString());
    EXPECT_EQ(form->edIADE->text(), u"380,00"_s);
    EXPECT_EQ(form->lblBAKIYE2->text(), u"0,00"_s);
    QTest::mouseClick(form->BtnPost, Qt::LeftButton);
    EXPECT_FALSE(StillShown());
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_EQ(Vouchers().last(), (VoucherRow{2, 10, 3, u"KASA"_s, 380, 0, 380, 0, u"TL"_s}));
}

// Without a cash register the dialog says so at once and refuses to complete; what was typed
// stays for when the register is set up.
TEST_P(TFPOdemeAlTest, WithoutARegisterThePaymentIsRefusedAndTheDialogStays)
{
    SetConfig(u"Kasa"_s, u"JOQ Kasa Kodu"_s, u"999"_s);
    TFPOdemeAl* form = ShowCard(2);
    EXPECT_EQ(Dialogs().Texts(), QStringList{u"999 Kodlu Kasa Bulunamadı"_s});
    Type(form->edODENEN, u"150"_s);
    EXPECT_EQ(form->lblBAKIYE2->text(), u"530,00"_s);
    QTest::mouseClick(form->BtnPost, Qt::LeftButton);
    EXPECT_TRUE(StillShown());
    EXPECT_EQ(Dialogs().Texts().last(), u"999 Kodlu Kasa Bulunamadı"_s);
    EXPECT_EQ(form->edODENEN->text(), u"150"_s);
    EXPECT_EQ(VoucherCount(), 2);
}

TEST_P(TFPOdemeAlTest, TypedTextThatIsNoAmountIsRefusedAndKept)
{
    TFPOdemeAl* form = ShowCard(2);
    for (const RefusedAmount& c : kRefusedAmounts) {
        SCOPED_TRACE(c.typed.toStdString());
        Type(form->edIADE, c.typed);
        QTest::mouseClick(form->BtnPost, Qt::LeftButton);
        EXPECT_TRUE(StillShown());
        EXPECT_EQ(Dialogs().Texts().last(), c.message);
        EXPECT_EQ(form->edIADE->text(), c.typed);
    }
    // Both amounts filled: refused, and still open.
    Type(form->edIADE, u"10"_s);
    Type(form->edODENEN, u"20"_s);
    QTest::mouseClick(form->BtnPost, Qt::LeftButton);
    EXPECT_TRUE(StillShown());
    EXPECT_EQ(Dialogs().Texts().last(), u"Hem Ödenen Hem İade Aynı Dolu  Olamaz"_s);
    EXPECT_EQ(VoucherCount(), 2);
}

KAVIX_BOTH_BACKENDS(QuickPaymentTest);
KAVIX_BOTH_BACKENDS(TFPOdemeAlTest);

} // namespace

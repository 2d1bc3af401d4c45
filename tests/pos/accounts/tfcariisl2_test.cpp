// "Cari Tahsilat ve Ödeme" shown offscreen on both backends: typed amounts, the kind's sides,
// the refusals and their focus, the three save buttons, the print and the seam's report of
// what was saved.

#include "accountsfixture.h"
#include "accountvoucher.h"
#include "laidoutreports.h"
#include "settings.h"
#include "shownformfixture.h"
#include "tdbedit.h"
#include "tdblookupcombobox.h"
#include "tdbtext.h"
#include "tddset.h"
#include "tfcariisl2.h"
#include "voucherscreen.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Records the layouts run and the rows they were given.
class RecordingReports : public LaidOutReports
{
public:
    // Notes the layout name on each call, but a title only when the dataset is open and has a row,
    // so a print run without data shows up as an entry in runs with none in titles. Nothing is
    // printed; success is returned so that the caller carries on as after a real print.
    PrintResult ShowFastReport(const QString& fr3File, TDataSet* dataSet) override
    {
        runs.append(fr3File);
        if (dataSet && dataSet->Active() && !dataSet->IsEmpty())
            titles.append(dataSet->FieldByName(u"UNVANI"_s).AsString() + u" / "_s +
                          dataSet->FieldByName(u"UNVANI2"_s).AsString());
        return PrintResult::Success();
    }
    QStringList runs;
    QStringList titles;
};

class TFCariIsl2Test : public ShownFormTest<TFCariIsl2, AccountsTest>
{
protected:
    void SetUp() override
    {
        ShownFormTest::SetUp();
        // The opener's right is the opener's test (tfdm_bill_test.cpp).
        RightsActive = false;
    }
    // The report recorder and the voucher screen are locals of the test bodies and are already
    // destroyed when this runs. Both registrations are therefore cleared before the base teardown,
    // so that nothing can call through a dangling pointer.
    void TearDown() override
    {
        SetLaidOutReports(nullptr);
        SetAccountVoucherForm(nullptr);
        ShownFormTest::TearDown();
    }

    // Picks an entry as a user would. QComboBox emits activated only on user interaction, not on
    // setCurrentIndex, so the signal is sent by hand for the form's handlers to run. A text that
    // is not in the list gives index -1 and fails the assertion, which leaves this helper but not
    // the calling test.
    static void Choose(TDBLookupComboBox* combo, const QString& shown)
    {
        const int index = combo->findText(shown);
        ASSERT_GE(index, 0) << shown.toStdString();
        combo->setCurrentIndex(index);
        Q_EMIT combo->activated(index);
    }
    // Selecting everything first makes the keys replace the old text instead of adding to it. No
    // Return follows, so a test can click a button while the box is still being edited.
    static void Type(QLineEdit* edit, const QString& text)
    {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    // Return ends the edit, for the tests that go on to read a box computed from this one.
    static void Enter(QLineEdit* edit, const QString& text)
    {
        Type(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    }
    // "Ali Veli" into "Merkez Kasa" at branch "Merkez", the amount not yet typed.
    static void Accounts(TFCariIsl2* form)
    {
        Choose(form->cbCari, u"Ali Veli"_s);
        Choose(form->cbCari2, u"Merkez Kasa"_s);
        Choose(form->cbSube, u"Merkez"_s);
    }
    // Gives -1 once the dialog object is gone, which differs from both Rejected (0) and Accepted
    // (1).
    int Result() { return mShown ? mShown->result() : -1; }
};

TEST_P(TFCariIsl2Test, ANewVoucherShowsKindZeroWithItsCreditSide)
{
    TFCariIsl2* form = Show();
    EXPECT_EQ(form->windowTitle(), u"Cari Tahsilat ve Ödeme"_s);
    EXPECT_EQ(form->cbIslem->count(), 22);
    EXPECT_EQ(form->cbIslem->currentText(), u"1-Cari Hesaptan Nakit Tahsilat"_s);
    EXPECT_EQ(form->txtISLTUR->text(), u"KASA"_s);
    EXPECT_FALSE(form->pnlBorc->isVisible());
    EXPECT_TRUE(form->pnlAlacak->isVisible());
    EXPECT_EQ(form->cbCari->count(), 3);
    EXPECT_EQ(form->cbCari2->count(), 2);
    EXPECT_TRUE(form->cbSube->isEnabled());
    EXPECT_EQ(form->BtnPost->text(), u"Kaydet"_s);
    EXPECT_EQ(form->BitBtn1->text(), u"Kaydet ve &Yeni"_s);
    EXPECT_EQ(form->PrintRec->text(), u"Kaydet ve Ya&z"_s);
    EXPECT_EQ(form->BtnVazgec->text(), u"Vazgeç"_s);

    form->cbIslem->setCurrentIndex(3);
    Q_EMIT form->cbIslem->activated(3);
    EXPECT_TRUE(form->pnlBorc->isVisible());
    EXPECT_FALSE(form->pnlAlacak->isVisible());
    EXPECT_EQ(form->cbCari2->count(), 2);
    // A kind with both sides visible; the second account's list grows from 2 entries to 7, so the
    // list depends on the kind chosen.
    form->cbIslem->setCurrentIndex(16);
    Q_EMIT form->cbIslem->activated(16);
    EXPECT_TRUE(form->pnlBorc->isVisible());
    EXPECT_TRUE(form->pnlAlacak->isVisible());
    EXPECT_EQ(form->cbCari2->count(), 7);
}

// Text that is no amount is refused with its reason and stays in the box; the voucher stays
// open and nothing is written until an amount is typed.
TEST_P(TFCariIsl2Test, TypedTextThatIsNoAmountIsRefusedAndKept)
{
    TFCariIsl2* form = Show();
    Accounts(form);
    for (const RefusedAmount& c : kRefusedAmounts) {
        SCOPED_TRACE(c.typed.toStdString());
        // Cleared on each pass, so the message checked below cannot be left over from the previous
        // amount.
        Dialogs().Clear();
        Type(form->edDALACAK, c.typed);
        QTest::mouseClick(form->BtnPost, Qt::LeftButton);
        EXPECT_TRUE(StillShown());
        ASSERT_FALSE(Dialogs().Texts().isEmpty());
        EXPECT_EQ(Dialogs().Texts().last(), c.message);
        EXPECT_EQ(form->edDALACAK->text(), c.typed);
        // The account chosen before the loop survives each refusal, which is why the valid amount
        // at the end can be saved without choosing the accounts again.
        EXPECT_EQ(form->Voucher()->Voucher().FieldByName(u"CARIID"_s).AsInteger(), 1);
        EXPECT_EQ(VoucherCount(), 0);
    }
    // The comma is the decimal separator: "125,5" is stored as 125.5 in both credit columns, with
    // both debit columns at 0.
    Type(form->edDALACAK, u"125,5"_s);
    QTest::mouseClick(form->BtnPost, Qt::LeftButton);
    EXPECT_FALSE(StillShown());
    EXPECT_EQ(Result(), TFCariIsl2::ResultSaved);
    EXPECT_EQ(Vouchers(), (QList<VoucherRow>{{1, 10, 0, u"KASA"_s, 0, 125.5, 0, 125.5, u"TL"_s}}));
}

// The figures imply a rate of 30: 100 USD gives 3000,00 in the local box. After 3300 is entered
// there, the button works backwards, 3300 / 30 = 110,00 USD.
TEST_P(TFCariIsl2Test, TheAmountBoxesFollowTheRateAndTheRecalculation)
{
    TFCariIsl2* form = Show();
    form->cbIslem->setCurrentIndex(3);
    Q_EMIT form->cbIslem->activated(3);
    Choose(form->cbCari, u"Dolar Cari"_s);
    Choose(form->cbCari2, u"Merkez Kasa"_s);
    EXPECT_EQ(form->cbDovizBorc->currentText(), u"USD"_s);
    EXPECT_EQ(form->lblBakiye->text(), u"0,00 "_s);
    Enter(form->edDBORC, u"100"_s);
    EXPECT_EQ(form->edBORC->text(), u"3000,00"_s);
    Enter(form->edBORC, u"3300"_s);
    QTest::mouseClick(form->btnDovizBorc, Qt::LeftButton);
    EXPECT_EQ(form->edDBORC->text(), u"110,00"_s);
    EXPECT_EQ(form->btnDovizBorc->toolTip(), u"Seçili Döviz Tutarını TL ye Göre Yeniden Hesaplar"_s);
}

// A refused save says why or puts the focus on what to correct, and keeps the dialog open.
TEST_P(TFCariIsl2Test, ARefusedSaveShowsTheReasonAndKeepsTheDialog)
{
    // The second account is left out on purpose. This refusal shows no dialog and only moves the
    // focus to the empty box.
    TFCariIsl2* form = Show();
    Choose(form->cbCari, u"Ali Veli"_s);
    Choose(form->cbSube, u"Merkez"_s);
    Enter(form->edDALACAK, u"40"_s);
    QTest::mouseClick(form->BtnPost, Qt::LeftButton);
    EXPECT_TRUE(StillShown());
    EXPECT_EQ(form->focusWidget(), form->cbCari2);
    EXPECT_TRUE(Dialogs().Texts().isEmpty());

    // Under this kind the second list also offers "Ali Veli", so both sides can name the same
    // account. That refusal comes as a message, and the exact list comparison shows it is the only
    // one so far.
    form->cbIslem->setCurrentIndex(6);
    Q_EMIT form->cbIslem->activated(6);
    Choose(form->cbCari2, u"Ali Veli"_s);
    QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
    EXPECT_TRUE(StillShown());
    EXPECT_EQ(Dialogs().Texts(), QStringList{u"Aynı Hesaplar Seçilemez"_s});
    EXPECT_EQ(VoucherCount(), 0);
}

TEST_P(TFCariIsl2Test, KaydetVeYazSavesPrintsAndCloses)
{
    RecordingReports reports;
    SetLaidOutReports(&reports);
    // The two settings lead to names that differ only in the case of the extension. QStringList
    // compares case-sensitively, so a mix-up of the two fails the test.
    for (const auto& [old, layout] : {std::pair{u"0"_s, u"CISLEM.FR3"_s}, std::pair{u"1"_s, u"CISLEM.fr3"_s}}) {
        SCOPED_TRACE(layout.toStdString());
        SetConfig(u"CariIslem"_s, u"CariIslem Yazdir Eski Formatta"_s, old);
        reports.runs.clear();
        TFCariIsl2* form = Show();
        Accounts(form);
        Type(form->edDALACAK, u"60"_s);
        QTest::mouseClick(form->PrintRec, Qt::LeftButton);
        EXPECT_FALSE(StillShown());
        EXPECT_EQ(Result(), TFCariIsl2::ResultSaved);
        EXPECT_EQ(reports.runs, QStringList{layout});
        // The closed dialog is removed before the next pass shows a new one; deleting a null
        // pointer would do nothing.
        delete mShown.data();
    }
    // Unlike runs, titles is not cleared between passes, so it holds one entry for each of the two
    // saved vouchers.
    EXPECT_EQ(reports.titles, (QStringList{u"Ali Veli / Merkez Kasa"_s, u"Ali Veli / Merkez Kasa"_s}));
    EXPECT_EQ(VoucherCount(), 2);
}

// The voucher screen in the seam: the opener learns of every save, also of vouchers saved
// with "Kaydet ve &Yeni" before the dialog was left with "Vazgeç".
TEST_P(TFCariIsl2Test, TheOpenerLearnsOfEverySavedVoucher)
{
    VoucherScreen screen;
    SetAccountVoucherForm(&screen);
    // The dialog is created inside OpenAccountVoucher, so the test holds no pointer to it and
    // looks for it among the application's top-level windows.
    const auto find = [] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* form = qobject_cast<TFCariIsl2*>(window))
                return form;
        }
        // The cast is needed because both returns of the lambda must deduce the same type; a bare
        // nullptr would not compile.
        return static_cast<TFCariIsl2*>(nullptr);
    };
    const struct
    {
        const char* name;
        bool saveFirst;
        bool expected;
    } cases[] = {{"left at once", false, false}, {"saved and new, then left", true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Queued before the opener is called, because these steps have to run while that call is
        // still in progress. The dialog is left with "Vazgeç" in both cases, so the expected true
        // of the second can come only from the earlier save.
        Dialogs().QueueModalForm(u"TFCariIsl2"_s, QDialog::Rejected, [&] {
            TFCariIsl2* form = find();
            ASSERT_NE(form, nullptr);
            form->show();
            if (c.saveFirst) {
                Accounts(form);
                Type(form->edDALACAK, u"30"_s);
                QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
                // After "Kaydet ve &Yeni" the form is ready for the next voucher: the text is
                // empty and the focus is back on the first account.
                EXPECT_EQ(form->edACIKLAMA->text(), QString());
                EXPECT_EQ(form->focusWidget(), form->cbCari);
            }
            QTest::mouseClick(form->BtnVazgec, Qt::LeftButton);
        });
        EXPECT_EQ(Fdm().OpenAccountVoucher(-1), c.expected);
    }
    EXPECT_EQ(Dialogs().FormsShown(), (QStringList{u"TFCariIsl2"_s, u"TFCariIsl2"_s}));
    // Two openings but one voucher: only the second case saves.
    EXPECT_EQ(VoucherCount(), 1);
}

// TEST_P bodies run only through an instantiation, so without this line none of the tests above
// would execute.
KAVIX_BOTH_BACKENDS(TFCariIsl2Test);

} // namespace

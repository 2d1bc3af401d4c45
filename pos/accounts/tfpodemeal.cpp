/*
 * Runs a modal dialog whose amount boxes and labels are a view over one QuickPayment, which keeps
 * the amounts and balances. Showing the form prepares the payment for the card set beforehand and
 * fills the boxes from it. Typing hands both amounts back and refreshes the balances, and posting
 * parses the boxes once more before it completes the payment. The payment is created only when
 * FSDM is set, so the handlers check mPayment first; ShowAmounts, ShowBalances and TakeAmounts do
 * not, and rely on their callers for that.
 */
#include "tfpodemeal.h"

#include "dialogroutines.h"
#include "fielddisplay.h"
#include "formopener.h"
#include "formstyle.h"
#include "guard.h"
#include "possession.h"
#include "quickpayment.h"
#include "tfsdm.h"
#include "typedamount.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// For the balance labels only. The edit boxes get TypedAmountText instead, whose text
// ParseTypedAmount can read back.
QString Money(double amount)
{
    return DisplayLocale().toString(amount, 'f', 2);
}

} // namespace

TFPOdemeAl::TFPOdemeAl(QWidget* parent) : TFSimple(parent)
{
    setObjectName(u"FPOdemeAl"_s);
    setWindowTitle(u"Ödeme Al "_s);
    Modal = true;
    // Without FSDM there is no database to pay through: mPayment stays null, the labels stay blank
    // and both buttons do nothing.
    if (FSDM)
        mPayment = std::make_unique<QuickPayment>(FSDM->DB, Pos.CurrentCashierCode, Pos.PosBranchCode);

    auto* form = new QFormLayout(Panel3);
    const auto label = [this](const QString& name) {
        auto* shown = new QLabel(Panel3);
        shown->setObjectName(name);
        return shown;
    };
    lblKASA = label(u"lblKASA"_s);
    lblUNVANI = label(u"lblUNVANI"_s);
    lblKARTNO = label(u"lblKARTNO"_s);
    form->addRow(u"Kasa"_s, lblKASA);
    form->addRow(u"Ünvan"_s, lblUNVANI);
    form->addRow(u"Kart No"_s, lblKARTNO);
    edODENEN = new QLineEdit(Panel3);
    edODENEN->setObjectName(u"edODENEN"_s);
    edIADE = new QLineEdit(Panel3);
    edIADE->setObjectName(u"edIADE"_s);
    SpeedButton1 = new QPushButton(u"⇤"_s, Panel3);
    SpeedButton1->setObjectName(u"SpeedButton1"_s);
    SpeedButton1->setToolTip(u"Bakiyenin tamamını iade et"_s);
    // Push buttons in a dialog are auto-default, so Return in an amount box could otherwise press
    // this one and pay back the whole balance.
    SpeedButton1->setAutoDefault(false);
    auto* returned = new QHBoxLayout;
    returned->addWidget(edIADE, 1);
    returned->addWidget(SpeedButton1);
    form->addRow(u"Ödenen"_s, edODENEN);
    form->addRow(u"İade Edilen"_s, returned);
    lblBAKIYE = label(u"lblBAKIYE"_s);
    lblBAKIYE2 = label(u"lblBAKIYE2"_s);
    form->addRow(u"Bakiye"_s, lblBAKIYE);
    form->addRow(u"Kartta Kalan"_s, lblBAKIYE2);
    for (QLineEdit* edit : {edODENEN, edIADE}) {
        edit->setAlignment(Qt::AlignRight);
        edit->setFont(FormFont(1.2, true));
        // The balance left follows every amount that reads.
        connect(edit, &QLineEdit::textEdited, this, [this] {
            // textEdited reports the user's typing and not setText, so ShowAmounts can fill the
            // boxes without coming back here.
            RunGuarded([this] {
                const TypedAmount paid = ParseTypedAmount(edODENEN->text());
                const TypedAmount returned = ParseTypedAmount(edIADE->text());
                // Both boxes have to read. Until they do, the payment and the labels keep their
                // last values, and no message interrupts the typing.
                if (mPayment && paid.value && returned.value) {
                    mPayment->SetPaid(*paid.value);
                    mPayment->SetReturned(*returned.value);
                    ShowBalances();
                }
            });
        });
    }
    BtnPost->setText(u"İşlemi &Tamamla"_s);
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { RunGuarded([this] { SpeedButton1Click(); }); });
}

TFPOdemeAl::~TFPOdemeAl() = default;

void TFPOdemeAl::FormShow()
{
    TFSimple::FormShow();
    if (!mPayment)
        return;
    // A refusal does not end the showing: the labels and boxes are filled from the payment first,
    // then the message comes up over them.
    const std::optional<QString> refused = mPayment->Prepare(mCardId);
    lblKASA->setText(mPayment->RegisterCode());
    lblUNVANI->setText(mPayment->CardTitle());
    lblKARTNO->setText(mPayment->CardNo());
    ShowAmounts();
    if (refused)
        ShowMsg(*refused);
    edODENEN->setFocus();
}

// Rewrites the boxes from the payment, for when the payment and not the user set the amounts. The
// typing handler calls ShowBalances alone, since new text in the box would disturb what is being
// typed.
void TFPOdemeAl::ShowAmounts()
{
    edODENEN->setText(TypedAmountText(mPayment->Paid()));
    edIADE->setText(TypedAmountText(mPayment->Returned()));
    ShowBalances();
}

void TFPOdemeAl::ShowBalances()
{
    lblBAKIYE->setText(Money(mPayment->Balance()));
    lblBAKIYE2->setText(Money(mPayment->Remaining()));
}

bool TFPOdemeAl::TakeAmounts()
{
    const TypedAmount paid = ParseTypedAmount(edODENEN->text());
    const TypedAmount returned = ParseTypedAmount(edIADE->text());
    // The paid box is checked first, so with two unreadable boxes its error is the one shown.
    // Nothing is set until both have read, which keeps a new amount from standing beside an old
    // one.
    for (const auto& [amount, edit] : {std::pair{&paid, edODENEN}, std::pair{&returned, edIADE}}) {
        if (!amount->value) {
            ShowMsg(amount->error);
            edit->setFocus();
            return false;
        }
    }
    mPayment->SetPaid(*paid.value);
    mPayment->SetReturned(*returned.value);
    ShowBalances();
    return true;
}

void TFPOdemeAl::SpeedButton1Click()
{
    if (!mPayment)
        return;
    // The amounts change inside the payment, so the boxes have to be filled again or the next post
    // would read the old text back.
    mPayment->PayBackAll();
    ShowAmounts();
}

void TFPOdemeAl::BtnPostClick()
{
    if (!mPayment || !TakeAmounts())
        return;
    if (const std::optional<QString> refused = mPayment->Complete()) {
        ShowMsg(*refused);
        return;
    }
    // ShowQuickPayment turns this result into true.
    done(QDialog::Accepted);
}

bool ShowQuickPayment(int cariId, QWidget* parent)
{
    const int result = ShowModalForm(
        FormRegistry::Register<TFPOdemeAl>(),
        [cariId](QDialog* opened) {
            // The card has to be set before the form shows, because FormShow passes mCardId to
            // Prepare.
            if (auto* form = qobject_cast<TFPOdemeAl*>(opened))
                form->SetCard(cariId);
        },
        0, parent);
    return result == QDialog::Accepted;
}

/*
 * Runs the account dialog modally and returns the picked account's id, which comes back through a
 * pointer to a local of ChooseAccount.
 */
#include "dialogaccountchooser.h"

#include "formopener.h"
#include "formregistry.h"
#include "tfhesapsec.h"

#include <QDialog>

std::optional<qint64> DialogAccountChooser::ChooseAccount(const QList<AccountCard>& cards)
{
    std::optional<qint64> chosen;
    // Capturing locals by reference works because the modal call ends before they do.
    const auto assign = [&chosen, &cards](QDialog* opened) {
        if (auto* form = qobject_cast<TFHesapSec*>(opened)) {
            form->SetCards(cards);
            form->ChosenOut = &chosen;
        }
    };
    const int result = ShowModalForm(FormRegistry::Register<TFHesapSec>(), assign, 0, mParent);
    // Only "&Seç" leaves a choice.
    if (result != QDialog::Accepted)
        chosen.reset();
    return chosen;
}

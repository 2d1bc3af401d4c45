/*
 * Reduces the general field chooser to a plain column chooser by hiding its sort controls and
 * check box, and packs one modal run of it into a single static call.
 */
#include "tfkolond.h"

#include "dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

using namespace Qt::StringLiterals;

TFKolonD::TFKolonD(QWidget* parent) : TFAlanSec(parent)
{
    setObjectName(u"FKolonD"_s);
    setWindowTitle(u"Kolon Dizayn"_s);
    for (QWidget* unused : std::initializer_list<QWidget*>{lblSiralama, lblSira, cbSiralama, Hepsi})
        unused->hide();
}

std::optional<QStringList> TFKolonD::Choose(const QStringList& available, const QStringList& chosen)
{
    TFKolonD dialog;
    dialog.SetItems(available, chosen);
    // A cancelled run gives nullopt, which the caller can tell from an accepted but empty choice.
    if (CurrentDialogs().ModalForm(dialog.objectName(), [&] { return dialog.exec(); }) != QDialog::Accepted)
        return std::nullopt;
    return dialog.Chosen();
}

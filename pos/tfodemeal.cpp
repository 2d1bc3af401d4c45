#include "tfodemeal.h"

#include "dialogroutines.h"

#include <QDialog>

bool ShowTFOdemeAl(QWidget*)
{
    // Opened by its form name, as the screen itself will be.
    return CurrentDialogs().ModalForm(QStringLiteral("TFOdemeAl"), [] {
        ShowMsg(QStringLiteral("Restoran ödeme ekranı bu sürümde henüz yok."));
        return int(QDialog::Rejected);
    }) == QDialog::Accepted;
}

#include "tfposodeme.h"

#include "dialogroutines.h"

#include <QDialog>

bool ShowTFPosOdeme(QWidget*)
{
    // Opened by its form name, as the screen itself will be.
    return CurrentDialogs().ModalForm(QStringLiteral("TFPosOdeme"), [] {
        ShowMsg(QStringLiteral("POS ödeme ekranı bu sürümde henüz yok."));
        return int(QDialog::Rejected);
    }) == QDialog::Accepted;
}

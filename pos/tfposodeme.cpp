#include "tfposodeme.h"

#include "dialogroutines.h"

bool ShowTFPosOdeme(QWidget*)
{
    ShowMsg(QStringLiteral("POS ödeme ekranı bu sürümde henüz yok."));
    return false;
}

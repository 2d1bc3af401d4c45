#include "tfodemeal.h"

#include "dialogroutines.h"

bool ShowTFOdemeAl(QWidget*)
{
    ShowMsg(QStringLiteral("Restoran ödeme ekranı bu sürümde henüz yok."));
    return false;
}

#include "tftslogin.h"

TFTSLogin::TFTSLogin(QWidget* parent)
    : TFormML(parent)
{
}

void TFTSLogin::SetThrottle(PasswordThrottle&) {}

bool TFTSLogin::Completed() const
{
    return false;
}

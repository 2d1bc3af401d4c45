#include "tflogin.h"

#include "dialogroutines.h"

using namespace Qt::StringLiterals;

bool RunLogin(QWidget* /*parent*/)
{
    ShowMsg(u"Giriş ekranı bu sürümde henüz yok."_s);
    return false;
}

void ShowLogin(QWidget* parent)
{
    RunLogin(parent);
}

#include "tfgarsonsifre.h"

TFGarsonSifre::TFGarsonSifre(QWidget* parent)
    : TFSimple(parent)
{
}

#include "tfkisis.h"

TFKisiS::TFKisiS(QWidget* parent)
    : TFSimple(parent)
{
}

#include "tfdepartsec.h"

TFDepartSec::TFDepartSec(QWidget* parent)
    : TFSimple(parent)
{
}

#include "tfprgtarih.h"

using namespace Qt::StringLiterals;

TFPrgTarih::TFPrgTarih(QWidget* parent) : TFSimple(parent)
{
    setObjectName(u"FPrgTarih"_s);
    setWindowTitle(u"Program Tarihi"_s);
    Modal = true;
}

void ShowProgramDateForm(QWidget* parent)
{
    Q_UNUSED(parent);
}

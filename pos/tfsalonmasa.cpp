#include "tfsalonmasa.h"

using namespace Qt::StringLiterals;

TFSalonMasa::TFSalonMasa(QWidget* parent) : TFormML(parent)
{
    setObjectName(u"FSalonMasa"_s);
    setWindowTitle(u"Salon Masa ve Garson Tanımları"_s);
}

TFSalonMasa::~TFSalonMasa() = default;

void TFSalonMasa::PCChange(int) {}
void TFSalonMasa::SpeedButton1Click() {}
void TFSalonMasa::btnSifreClick() {}

void TFSalonMasa::FormShow()
{
    TFormML::FormShow();
}

void TFSalonMasa::FormClose(CloseAction& action)
{
    TFormML::FormClose(action);
}

void ShowHallsAndWaiters(QWidget*) {}

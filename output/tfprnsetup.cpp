/*
 * Gives the settings form its name and title; PostCheck accepts at once and the output kind reads
 * as none, -1.
 */
#include "tfprnsetup.h"

using namespace Qt::StringLiterals;

TFPrnSetup::TFPrnSetup(QWidget* parent) : TFSimple(parent)
{
    setObjectName(u"FPrnSetup"_s);
    setWindowTitle(u"Ekran ve Yazici Ayarlari"_s);
}

int TFPrnSetup::CheckedOutputKind() const
{
    return -1;
}

void TFPrnSetup::FormShow()
{
    TFSimple::FormShow();
}

bool TFPrnSetup::PostCheck()
{
    return true;
}

void TFPrnSetup::LoadFields() {}

void TFPrnSetup::FontButtonClick(bool /*screen*/) {}

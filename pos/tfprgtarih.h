#pragma once

#include "tfsimple.h"

// "Program Tarihi".
class TFPrgTarih : public TFSimple
{
    Q_OBJECT

public:
    explicit TFPrgTarih(QWidget* parent = nullptr);
};

// Opens the window modally (the caller has checked its guard).
void ShowProgramDateForm(QWidget* parent = nullptr);

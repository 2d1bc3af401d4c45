#pragma once

#include "tfsimple.h"

// "Happy Hour Fiyat Bilgileri".
class TFHHour : public TFSimple
{
    Q_OBJECT

public:
    explicit TFHHour(QWidget* parent = nullptr);
};

// Opens the window modally (the caller has checked its guard).
void ShowHappyHourPrices(QWidget* parent = nullptr);

#pragma once

#include "tfsimple.h"

// "Departman Ürün Fiyat Listesi".
class TFDepFiyat : public TFSimple
{
    Q_OBJECT

public:
    explicit TFDepFiyat(QWidget* parent = nullptr);
};

// Opens the window modally (the caller has checked its guard).
void ShowDepartmentPrices(QWidget* parent = nullptr);

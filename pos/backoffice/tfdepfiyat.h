#pragma once

#include "tfpricelist.h"

class TDataSource;
class TDDSet;

// "Departman Ürün Fiyat Listesi": the department prices of UFIYAT in a grid, with the
// product, department and card price looked up.
class TFDepFiyat : public TFPriceList
{
    Q_OBJECT

public:
    explicit TFDepFiyat(QWidget* parent = nullptr);

    // The prices and their source, owned by the list.
    TDDSet* tUFiyat = nullptr;
    TDataSource* dsUFiyat = nullptr;
};

// Opens the window modally (the caller has checked its guard).
void ShowDepartmentPrices(QWidget* parent = nullptr);

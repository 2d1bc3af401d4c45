#pragma once

#include "tfsimple.h"

#include <memory>

class QPushButton;
class TDataSource;
class TDBGrid;
class TDDSet;

// "Departman Ürün Fiyat Listesi": the department prices of UFIYAT in a grid, with the
// product, department and card price looked up. The lists behind the lookups are opened
// when the window is shown and closed with it.
class TFDepFiyat : public TFSimple
{
    Q_OBJECT

public:
    explicit TFDepFiyat(QWidget* parent = nullptr);
    ~TFDepFiyat() override;

    std::unique_ptr<TDDSet> tUFiyat;
    std::unique_ptr<TDDSet> tDepart;
    std::unique_ptr<TDDSet> tStok;
    std::unique_ptr<TDataSource> dsUFiyat;

    TDBGrid* dbgrdList = nullptr;
    QPushButton* btnYeni = nullptr;
    QPushButton* btnSil = nullptr;

protected:
    void FormShow() override;
    void FormClose(CloseAction& action) override;
    bool PostCheck() override;
    void BtnVazgecClick() override;
};

// Opens the window modally (the caller has checked its guard).
void ShowDepartmentPrices(QWidget* parent = nullptr);

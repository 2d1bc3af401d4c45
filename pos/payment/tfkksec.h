#pragma once

#include "tfsimple.h"

#include <memory>

class TDataSource;
class TDDSet;
class TTileGrid;

// "Kredi Kartını Seçiniz": the card types (departments of group "KK") as tiles, two across.
// A tap or "&Kaydet" asks the cashier to confirm the card type; only a confirmation sets
// Pos.SelectedCardType to its code and ends the dialog with OK. Either answer closes it.
class TFKKSec : public TFSimple
{
    Q_OBJECT
    Q_CLASSINFO("RightsExempt", "true")

public:
    explicit TFKKSec(QWidget* parent = nullptr);
    ~TFKKSec() override;

    std::unique_ptr<TDDSet> tKK;
    std::unique_ptr<TDataSource> dsKK;
    TTileGrid* DBCtrlGrid1 = nullptr;

protected:
    void FormShow() override;
    void FormClose(CloseAction& action) override;
    void BtnPostClick() override;

private:
    void DBCtrlGrid1Click(int row);
};

// Shows TFKKSec modally; true when a card type was confirmed (Pos.SelectedCardType holds it).
bool ShowTFKKSec(QWidget* parent);

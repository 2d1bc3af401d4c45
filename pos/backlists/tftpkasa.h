#pragma once

#include "tfstdado.h"

class QPushButton;
class TDDSet;

// "Kasa Hareketleri": the cash movements of TPKASA, with the balance of the rows the list's
// conditions select on the panel PBakiye.
class TFTPKasa : public TFStdAdo
{
    Q_OBJECT

public:
    explicit TFTPKasa(QWidget* parent = nullptr);

    // The movements: the list's own dataset.
    TDDSet* tKasa = nullptr;
    // Shows the balance; a click reads it again.
    QPushButton* PBakiye = nullptr;

    // Reads the balance of the rows the list's conditions select into PBakiye.
    void PBakiyeClick();

    void Filitrele() override;
    bool FormKeyDown(QKeyEvent* event) override;
};

// "Kasa": the window, modally (the caller has checked its guard).
void ShowCashMovements(QWidget* parent = nullptr);

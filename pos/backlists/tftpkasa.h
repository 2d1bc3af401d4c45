#pragma once

#include "tfstdado.h"

class QLabel;
class QPushButton;
class TDDSet;

// "Kasa Hareketleri": the cash movements of TPKASA, with the balance of the rows the list's
// conditions select on the panel PBakiye. The movements are entered here; the sales' payments
// are not among them (the X report sums those), which the window says beside the balance.
class TFTPKasa : public TFStdAdo
{
    Q_OBJECT

public:
    explicit TFTPKasa(QWidget* parent = nullptr);

    // The movements: the list's own dataset.
    TDDSet* tKasa = nullptr;
    // Shows the balance; a click reads it again.
    QPushButton* PBakiye = nullptr;
    // Says what the list holds: the cash desk's own movements, not the sales.
    QLabel* LKasaNotu = nullptr;

    // Reads the balance of the rows the list's conditions select into PBakiye.
    void PBakiyeClick();

    void Filitrele() override;
    bool FormKeyDown(QKeyEvent* event) override;

protected:
    // Takes the screen's work area, as the other back-office windows do.
    void FormShow() override;
};

// "Kasa": the window, modally (the caller has checked its guard).
void ShowCashMovements(QWidget* parent = nullptr);

#pragma once

#include "tfsimple.h"

class QLabel;
class QPushButton;

// "Satır Sil": how a printed or sent line leaves the bill. "&İptal" cancels it (the stock
// is not touched), "&Zayii" wastes it (the stock goes down, the guest is not charged),
// "&Vazgeç" leaves it. The choice is the modal result.
class TFSatirSil : public TFSimple
{
    Q_OBJECT
    Q_CLASSINFO("RightsExempt", "true")

public:
    enum Result
    {
        Vazgec = 0, // QDialog::Rejected
        Iptal = 6,
        Zayii = 7
    };

    explicit TFSatirSil(QWidget* parent = nullptr);

    QPushButton* btnIptal = nullptr;
    QLabel* lblIptal = nullptr;
    QPushButton* btnZayii = nullptr;
    QLabel* lblZayii = nullptr;
};

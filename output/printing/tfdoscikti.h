#pragma once

#include "printerchooser.h"
#include "tformml.h"

#include <QString>
#include <QStringList>

class PrinterList;
class QLabel;
class QProgressBar;
class QPushButton;
class TPrnComboBox;

// "Yazici Seçimi": asks which printer a raw print goes to. OK ("Ya&zdir") accepts the
// printer in `PCB`, Cancel ("&Vazgeç") rejects.
class TFDosCikti : public TFormML
{
    Q_OBJECT

public:
    // Offers the printers of this computer with its default printer selected.
    explicit TFDosCikti(QWidget* parent = nullptr);
    // Offers `printers`' names with `defaultPrinter` selected when offered.
    TFDosCikti(const PrinterList& printers, const QString& defaultPrinter, QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    TPrnComboBox* PCB = nullptr;
    QPushButton* BtnYazdir = nullptr;
    QPushButton* BtnVazgec = nullptr;
    QProgressBar* ProgressBar1 = nullptr;

    // The printer chosen in PCB; empty when the list is empty.
    QString ChosenPrinter() const;
};

#pragma once

#include <QComboBox>
#include <QString>
#include <QStringList>

class PrinterList;

// What a printer combo offers and which item it selects.
struct PrinterComboChoices
{
    QStringList items;
    // -1 when there is nothing to select.
    int selected = -1;
};

// The items of a printer combo from `names`: without "Rendering Subsystem" (a Windows
// pseudo-printer that never prints), with `defaultPrinter` selected when it is offered,
// else the first item.
PrinterComboChoices PrinterComboChoicesFrom(const QStringList& names, const QString& defaultPrinter);

// The default CUPS destination of this computer; empty when there is none or CUPS cannot
// be reached.
QString DefaultPrinterName();

// A drop-down list of the printers a PrinterList names, the default printer selected.
class TPrnComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit TPrnComboBox(QWidget* parent = nullptr);

    // Refills the list from `printers`, selecting `defaultPrinter` when it is offered.
    void Fill(const PrinterList& printers, const QString& defaultPrinter);
    // The default printer of this computer (DefaultPrinterName).
    static QString GetDefaultPrinter();
};

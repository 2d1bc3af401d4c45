#include "tprncombobox.h"

#include "cupsprintersink.h"
#include "printerlist.h"

#include <cups/cups.h>

using namespace Qt::StringLiterals;

PrinterComboChoices PrinterComboChoicesFrom(const QStringList& names, const QString& defaultPrinter)
{
    const QString renderingSubsystem = u"Rendering Subsystem"_s;
    PrinterComboChoices choices;
    for (const QString& name : names) {
        if (name != renderingSubsystem)
            choices.items.append(name);
    }
    if (choices.items.isEmpty())
        return choices;
    const qsizetype index = defaultPrinter.isEmpty() ? -1 : choices.items.indexOf(defaultPrinter);
    choices.selected = index < 0 ? 0 : static_cast<int>(index);
    return choices;
}

QString DefaultPrinterName()
{
    // A bounded connect, so a missing CUPS server never holds the chooser up.
    http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                                CupsPrinterSink::kConnectTimeoutMs, nullptr);
    if (!http)
        return {};
    cups_dest_t* dests = nullptr;
    const int count = cupsGetDests2(http, &dests);
    httpClose(http);
    cups_dest_t* dest = cupsGetDest(nullptr, nullptr, count, dests);
    QString name;
    if (dest) {
        name = QString::fromUtf8(dest->name);
        if (dest->instance)
            name += u'/' + QString::fromUtf8(dest->instance);
    }
    cupsFreeDests(count, dests);
    return name;
}

TPrnComboBox::TPrnComboBox(QWidget* parent) : QComboBox(parent)
{
    setEditable(false);
}

void TPrnComboBox::Fill(const PrinterList& printers, const QString& defaultPrinter)
{
    const PrinterComboChoices choices = PrinterComboChoicesFrom(printers.Names(), defaultPrinter);
    clear();
    addItems(choices.items);
    setCurrentIndex(choices.selected);
}

QString TPrnComboBox::GetDefaultPrinter()
{
    return DefaultPrinterName();
}

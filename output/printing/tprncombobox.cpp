#include "tprncombobox.h"

#include "cupsapi.h"
#include "cupsprintersink.h"
#include "printerlist.h"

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
    http_t* http =
        Cups().httpConnect2(Cups().cupsServer(), Cups().ippPort(), nullptr, AF_UNSPEC,
                            Cups().cupsEncryption(), 1, CupsPrinterSink::kConnectTimeoutMs, nullptr);
    if (!http)
        return {};
    cups_dest_t* dests = nullptr;
    const int count = Cups().cupsGetDests2(http, &dests);
    Cups().httpClose(http);
    cups_dest_t* dest = Cups().cupsGetDest(nullptr, nullptr, count, dests);
    QString name;
    if (dest) {
        name = QString::fromUtf8(dest->name);
        if (dest->instance)
            name += u'/' + QString::fromUtf8(dest->instance);
    }
    Cups().cupsFreeDests(count, dests);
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

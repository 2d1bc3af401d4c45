/*
 * Asks in a modal form which printer a raw print goes to. The form fills its combo box from a
 * PrinterList while it is built and reads the choice back from the box's text, keeping no copy of
 * its own. ChooseDosPrinter wraps the caller's names in such a list, runs the form through the
 * current dialogs object and turns the outcome into an optional name.
 */
#include "tfdoscikti.h"

#include "dialogs.h"
#include "knownprinters.h"
#include "tprncombobox.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Wraps names the caller already has, so the form is filled the same way for a given list as for
// the computer's own printers.
class FixedPrinterList : public PrinterList
{
public:
    explicit FixedPrinterList(QStringList names) : mNames(std::move(names)) {}
    QStringList Names() const override { return mNames; }

private:
    QStringList mNames;
};

} // namespace

TFDosCikti::TFDosCikti(QWidget* parent) : TFDosCikti(KnownPrinterList(), DefaultPrinterName(), parent) {}

TFDosCikti::TFDosCikti(const PrinterList& printers, const QString& defaultPrinter, QWidget* parent)
    : TFormML(parent)
{
    setObjectName(u"FDosCikti"_s);
    setWindowTitle(u"Yazici Seçimi"_s);

    auto* layout = new QVBoxLayout(this);
    Label1 = new QLabel(u"Lütfen &Yaziciyi Seçiniz :"_s, this);
    Label1->setObjectName(u"Label1"_s);
    PCB = new TPrnComboBox(this);
    PCB->setObjectName(u"PCB"_s);
    PCB->setMinimumWidth(260);
    // The buddy makes Alt+Y, from the "&Y" in the label, move the focus to the combo box.
    Label1->setBuddy(PCB);
    PCB->Fill(printers, defaultPrinter);
    layout->addWidget(Label1);
    layout->addWidget(PCB);

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(u"ProgressBar1"_s);
    ProgressBar1->setValue(0);
    layout->addWidget(ProgressBar1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    BtnYazdir = new QPushButton(u"Ya&zdir"_s, this);
    BtnYazdir->setObjectName(u"BtnYazdir"_s);
    BtnYazdir->setDefault(true);
    BtnVazgec = new QPushButton(u"&Vazgeç"_s, this);
    BtnVazgec->setObjectName(u"BtnVazgec"_s);
    buttons->addWidget(BtnYazdir);
    buttons->addWidget(BtnVazgec);
    layout->addLayout(buttons);

    connect(BtnYazdir, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnVazgec, &QPushButton::clicked, this, &QDialog::reject);
}

QString TFDosCikti::ChosenPrinter() const
{
    return PCB->currentText();
}

std::optional<QString> ChooseDosPrinter(const QStringList& printers)
{
    // A form needs a widget application; without one nobody could answer it.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return std::nullopt;
    // The list is a temporary that ends with this statement, so the form has to take what it needs
    // from it during construction.
    TFDosCikti form(FixedPrinterList(printers), DefaultPrinterName(), QApplication::activeModalWidget());
    const int result = CurrentDialogs().ModalForm(
        QString::fromLatin1(TFDosCikti::staticMetaObject.className()), [&form] { return form.exec(); });
    const QString chosen = form.ChosenPrinter();
    // With an empty list the box has no text, so even OK yields no printer.
    if (result != QDialog::Accepted || chosen.isEmpty())
        return std::nullopt;
    return chosen;
}

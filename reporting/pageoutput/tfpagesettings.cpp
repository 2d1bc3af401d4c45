/*
 * Lets the user edit a printing link in a modal dialog. The constructor fills the fields from a
 * copy of the link, Link writes the fields back over that copy, and EditPageSettings returns the
 * outcome if the dialog was accepted. The caller's link is not changed; applying the result is
 * left to the caller.
 */
#include "tfpagesettings.h"

#include "dialogs.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The range is set before the value because the spin box clamps on setValue, and its default
// maximum is 99.99. A margin of 120 therefore shows as 100, and Link returns 100 even if the user
// leaves the field alone.
QDoubleSpinBox* Margin(QWidget* parent, const QString& name, double value)
{
    auto* box = new QDoubleSpinBox(parent);
    box->setObjectName(name);
    box->setRange(0, 100);
    box->setDecimals(2);
    box->setSuffix(u" mm"_s);
    box->setValue(value);
    return box;
}

QLineEdit* Text(QWidget* parent, const QString& name, const QString& value)
{
    auto* edit = new QLineEdit(value, parent);
    edit->setObjectName(name);
    return edit;
}

} // namespace

// The whole link is kept in mLink so that settings without a field here survive the round trip.
TFPageSettings::TFPageSettings(const GridPrintLink& link, QWidget* parent) : QDialog(parent), mLink(link)
{
    setObjectName(QString::fromUtf16(kPageSettingsFormName));
    setWindowTitle(u"Sayfa Ayarları"_s);
    cbYon = new QComboBox(this);
    cbYon->setObjectName(u"cbYon"_s);
    // The order carries meaning: index 0 is portrait and index 1 landscape, and Link reads the
    // index back the same way.
    cbYon->addItems({u"Dikey"_s, u"Yatay"_s});
    cbYon->setCurrentIndex(link.landscape ? 1 : 0);
    edSol = Margin(this, u"edSol"_s, link.marginLeft);
    edUst = Margin(this, u"edUst"_s, link.marginTop);
    edSag = Margin(this, u"edSag"_s, link.marginRight);
    edAlt = Margin(this, u"edAlt"_s, link.marginBottom);
    edUstSol = Text(this, u"edUstSol"_s, link.headerLeft);
    edUstOrta = Text(this, u"edUstOrta"_s, link.headerCenter);
    edUstSag = Text(this, u"edUstSag"_s, link.headerRight);
    edAltSol = Text(this, u"edAltSol"_s, link.footerLeft);
    edAltOrta = Text(this, u"edAltOrta"_s, link.footerCenter);
    edAltSag = Text(this, u"edAltSag"_s, link.footerRight);

    auto* form = new QFormLayout;
    form->addRow(u"Yön"_s, cbYon);
    form->addRow(u"Sol Kenar"_s, edSol);
    form->addRow(u"Üst Kenar"_s, edUst);
    form->addRow(u"Sağ Kenar"_s, edSag);
    form->addRow(u"Alt Kenar"_s, edAlt);
    form->addRow(u"Üst Bilgi Sol"_s, edUstSol);
    form->addRow(u"Üst Bilgi Orta"_s, edUstOrta);
    form->addRow(u"Üst Bilgi Sağ"_s, edUstSag);
    form->addRow(u"Alt Bilgi Sol"_s, edAltSol);
    form->addRow(u"Alt Bilgi Orta"_s, edAltOrta);
    form->addRow(u"Alt Bilgi Sağ"_s, edAltSag);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(u"btnTamamVazgec"_s);
    // Changing the caption leaves the button's role alone, so the accepted and rejected signals
    // still fire.
    buttons->button(QDialogButtonBox::Ok)->setText(u"Tamam"_s);
    buttons->button(QDialogButtonBox::Cancel)->setText(u"Vazgeç"_s);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

// Starts from the stored link and overwrites what the dialog edits. A setting added to the form
// needs a line here as well as in the constructor, or its edits are lost.
GridPrintLink TFPageSettings::Link() const
{
    GridPrintLink link = mLink;
    link.landscape = cbYon->currentIndex() == 1;
    link.marginLeft = edSol->value();
    link.marginTop = edUst->value();
    link.marginRight = edSag->value();
    link.marginBottom = edAlt->value();
    link.headerLeft = edUstSol->text();
    link.headerCenter = edUstOrta->text();
    link.headerRight = edUstSag->text();
    link.footerLeft = edAltSol->text();
    link.footerCenter = edAltOrta->text();
    link.footerRight = edAltSag->text();
    return link;
}

// The dialog lives on the stack and its fields are read after it closes, before it is destroyed.
// Any result other than Accepted, such as closing with Esc, gives nothing.
std::optional<GridPrintLink> EditPageSettings(const GridPrintLink& link, QWidget* parent)
{
    TFPageSettings dialog(link, parent);
    const int result =
        CurrentDialogs().ModalForm(QString::fromUtf16(kPageSettingsFormName), [&dialog] { return dialog.exec(); });
    if (result != QDialog::Accepted)
        return std::nullopt;
    return dialog.Link();
}

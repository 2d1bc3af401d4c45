/*
 * Ties a check box to a field through a TFieldDataLink: the link's signals lead to ShowValue, and
 * a click leads to UserToggled, which writes the field or puts the old state back.
 */
#include "tdbcheckbox.h"

#include "eabort.h"
#include "formstyle.h"
#include "guard.h"
#include "tfield.h"
#include "tfielddatalink.h"

TDBCheckBox::TDBCheckBox(QWidget* parent) : TDBCheckBox(QString(), parent) {}

TDBCheckBox::TDBCheckBox(const QString& text, QWidget* parent) : QCheckBox(text, parent), mLink(new TFieldDataLink(this))
{
    setFont(FormFont());
    setMinimumHeight(TouchSize(28));
    connect(mLink, &TFieldDataLink::DataChanged, this, &TDBCheckBox::ShowValue);
    connect(mLink, &TFieldDataLink::StateChanged, this, &TDBCheckBox::ShowValue);
    // Listens to clicked, not toggled, because setChecked emits only toggled; a value shown from
    // the field is thus not written back.
    connect(this, &QCheckBox::clicked, this, &TDBCheckBox::UserToggled);
}

TDataSource* TDBCheckBox::DataSource() const
{
    return mLink->DataSource();
}

void TDBCheckBox::SetDataSource(TDataSource* source)
{
    mLink->SetDataSource(source);
}

QString TDBCheckBox::DataField() const
{
    return mLink->FieldName();
}

void TDBCheckBox::SetDataField(const QString& name)
{
    mLink->SetFieldName(name);
}

// Null shows as unticked, and the blocked signals keep listeners of toggled from taking a row
// change for a user's.
void TDBCheckBox::ShowValue()
{
    const QSignalBlocker blocker(this);
    const QVariant value = mLink->Value();
    bool checked = false;
    try {
        checked = !value.isNull() && TField::Convert(value, ftBoolean).toBool();
    } catch (const ESystemError&) {
        // A text that is neither yes nor no shows as no.
    }
    setChecked(checked);
}

void TDBCheckBox::UserToggled()
{
    // Qt has already flipped the box when clicked arrives, so a refusal needs ShowValue to undo
    // it.
    const bool checked = isChecked();
    if (!mLink->CanModify()) {
        ShowValue();
        return;
    }
    // A refused value puts the box back as the field holds it.
    if (!RunGuarded([&] { mLink->Write(checked); }))
        ShowValue();
}

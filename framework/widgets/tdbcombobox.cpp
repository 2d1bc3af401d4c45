/*
 * Puts a TDBEdit in a combo box as its line edit, so the edit handles the field binding and a
 * chosen item reaches it as typed text.
 */
#include "tdbcombobox.h"

#include "tdbedit.h"

using namespace Qt::StringLiterals;

TDBComboBox::TDBComboBox(QWidget* parent) : QComboBox(parent), mEdit(new TDBEdit(this))
{
    mEdit->setObjectName(u"Edit"_s);
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setLineEdit(mEdit);
    connect(this, &QComboBox::activated, this, [this](int index) { mEdit->SetTypedText(itemText(index)); });
}

void TDBComboBox::SetDataSource(TDataSource* source)
{
    mEdit->SetDataSource(source);
}

void TDBComboBox::SetDataField(const QString& name)
{
    mEdit->SetDataField(name);
}

void TDBComboBox::SetItems(const QStringList& items)
{
    // Clearing and refilling the list overwrites the text, so the text and its modified state are
    // saved first and put back after.
    const QString shown = mEdit->text();
    const bool modified = mEdit->Modified();
    const QSignalBlocker blocker(this);
    clear();
    addItems(items);
    setCurrentIndex(-1);
    mEdit->setText(shown);
    if (modified)
        mEdit->SetTypedText(shown);
}

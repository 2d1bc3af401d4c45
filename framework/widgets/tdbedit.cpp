#include "tdbedit.h"

#include "fielddisplay.h"
#include "formstyle.h"
#include "guard.h"
#include "tfield.h"
#include "tfielddatalink.h"
#include "turkishtext.h"

TDBEdit::TDBEdit(QWidget* parent) : QLineEdit(parent), mLink(new TFieldDataLink(this))
{
    setFont(FormFont());
    setMinimumHeight(TouchSize(28));
    connect(mLink, &TFieldDataLink::DataChanged, this, &TDBEdit::ShowValue);
    connect(mLink, &TFieldDataLink::StateChanged, this, &TDBEdit::StateChanged);
    connect(this, &QLineEdit::textEdited, this, [this] { RunGuarded([this] { TextEdited(); }); });
    connect(this, &QLineEdit::editingFinished, this, [this] { UpdateRecord(); });
    UpdateReadOnly();
}

TDataSource* TDBEdit::DataSource() const
{
    return mLink->DataSource();
}

void TDBEdit::SetDataSource(TDataSource* source)
{
    mLink->SetDataSource(source);
}

QString TDBEdit::DataField() const
{
    return mLink->FieldName();
}

void TDBEdit::SetDataField(const QString& name)
{
    mLink->SetFieldName(name);
}

void TDBEdit::SetReadOnlyField(bool readOnly)
{
    mReadOnly = readOnly;
    UpdateReadOnly();
}

void TDBEdit::UpdateReadOnly()
{
    setReadOnly(mReadOnly || !mLink->CanModify());
}

void TDBEdit::ShowValue()
{
    mModified = false;
    const TField* field = mLink->Field();
    if (field && field->Size() > 0 && (field->DataType() == ftString || field->DataType() == ftGuid))
        setMaxLength(field->Size());
    else
        setMaxLength(32767);
    setText(field ? FieldDisplayText(*field, mLink->Value()) : QString());
    UpdateReadOnly();
}

void TDBEdit::StateChanged()
{
    // Post and cancel bring the stored value back; the edit state this edit started keeps
    // what is being typed.
    if (!mLink->Editing())
        ShowValue();
    else
        UpdateReadOnly();
}

void TDBEdit::TextEdited()
{
    if (mUpperCase) {
        const QString upper = TurkishUpper(text());
        if (upper != text()) {
            const int cursor = cursorPosition();
            setText(upper);
            setCursorPosition(qMin(cursor, int(upper.size())));
        }
    }
    mModified = true;
    mLink->EditForTyping([this] { ShowValue(); });
}

bool TDBEdit::UpdateRecord()
{
    if (!mModified)
        return true;
    if (!mLink->WriteGuarded([this](const TField& field) { return FieldInputValue(field, text()); }))
        return false;
    mModified = false;
    return true;
}

bool TDBEdit::SetTypedText(const QString& typed)
{
    if (!RunGuarded([this] { TextEdited(); }))
        return false;
    setText(typed);
    mModified = true;
    return UpdateRecord();
}

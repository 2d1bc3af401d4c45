#include "tdbmemo.h"

#include "formstyle.h"
#include "guard.h"
#include "tfield.h"
#include "tfielddatalink.h"

TDBMemo::TDBMemo(QWidget* parent) : QPlainTextEdit(parent), mLink(new TFieldDataLink(this))
{
    setFont(FormFont());
    setTabChangesFocus(true);
    connect(mLink, &TFieldDataLink::DataChanged, this, &TDBMemo::ShowValue);
    connect(mLink, &TFieldDataLink::StateChanged, this, [this] {
        if (!mLink->Editing())
            ShowValue();
    });
    connect(this, &QPlainTextEdit::textChanged, this, [this] { RunGuarded([this] { TextChanged(); }); });
    ShowValue();
}

void TDBMemo::SetDataSource(TDataSource* source)
{
    mLink->SetDataSource(source);
}

void TDBMemo::SetDataField(const QString& name)
{
    mLink->SetFieldName(name);
}

void TDBMemo::ShowValue()
{
    mShowing = true;
    setPlainText(mLink->Field() ? mLink->Value().toString() : QString());
    mShowing = false;
    mModified = false;
    setReadOnly(mReadOnly || !mLink->CanModify());
}

void TDBMemo::SetReadOnlyField(bool readOnly)
{
    mReadOnly = readOnly;
    setReadOnly(mReadOnly || !mLink->CanModify());
}

void TDBMemo::TextChanged()
{
    if (mShowing)
        return;
    mModified = true;
    mLink->EditForTyping([this] { ShowValue(); });
}

bool TDBMemo::UpdateRecord()
{
    if (!mModified)
        return true;
    if (!mLink->WriteGuarded([this](const TField&) { return QVariant(toPlainText()); }))
        return false;
    mModified = false;
    return true;
}

void TDBMemo::focusOutEvent(QFocusEvent* event)
{
    UpdateRecord();
    QPlainTextEdit::focusOutEvent(event);
}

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
    if (!mLink->Editing()) {
        try {
            mLink->Edit();
        } catch (...) {
            ShowValue();
            throw;
        }
    }
}

bool TDBMemo::UpdateRecord()
{
    if (!mModified)
        return true;
    const bool written = RunGuarded([this] {
        if (!mLink->Field())
            return;
        mLink->Write(toPlainText());
        mModified = false;
    });
    return written && !mModified;
}

void TDBMemo::focusOutEvent(QFocusEvent* event)
{
    UpdateRecord();
    QPlainTextEdit::focusOutEvent(event);
}

#pragma once

#include <QPlainTextEdit>
#include <QString>

class TDataSource;
class TFieldDataLink;

// A text area bound to one field (notes): it shows the current row's text, puts the
// dataset into edit state as soon as the user types, and writes the field when it loses
// the focus or the form saves.
class TDBMemo : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit TDBMemo(QWidget* parent = nullptr);

    void SetDataSource(TDataSource* source);
    void SetDataField(const QString& name);

    // Read-only by choice; also read-only while the field cannot be changed.
    void SetReadOnlyField(bool readOnly);

    // Writes typed text into the field now; false when the field refused it.
    bool UpdateRecord();
    bool Modified() const { return mModified; }

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    void ShowValue();
    void TextChanged();

    TFieldDataLink* mLink;
    bool mModified = false;
    bool mShowing = false;
    bool mReadOnly = false;
};

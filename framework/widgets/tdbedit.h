#pragma once

#include <QLineEdit>
#include <QString>

class TDataSource;
class TFieldDataLink;

// A line edit bound to one field: it shows the current row's value, puts the dataset
// into edit state as soon as the user types, and writes the field when editing finishes
// (Enter or leaving the edit). A value the field refuses is reported and stays in the
// edit for correction.
class TDBEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit TDBEdit(QWidget* parent = nullptr);

    TDataSource* DataSource() const;
    void SetDataSource(TDataSource* source);
    QString DataField() const;
    void SetDataField(const QString& name);
    // Read-only by choice; the edit is also read-only while the field cannot be changed.
    bool ReadOnlyField() const { return mReadOnly; }
    void SetReadOnlyField(bool readOnly);

    // Typing turns letters to upper case with the Turkish rules (i to İ).
    void SetUpperCase(bool upper) { mUpperCase = upper; }

    // Writes a typed value into the field now; false when the field refused it.
    bool UpdateRecord();
    // `text` as if the user had typed it (a choice picked from a list), written at once;
    // false when the dataset or the field refused it.
    bool SetTypedText(const QString& text);
    // Whether the text holds typing not yet written.
    bool Modified() const { return mModified; }

private:
    void ShowValue();
    void StateChanged();
    void TextEdited();
    void UpdateReadOnly();

    TFieldDataLink* mLink;
    bool mReadOnly = false;
    bool mModified = false;
    bool mUpperCase = false;
};

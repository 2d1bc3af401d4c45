#pragma once

#include <QComboBox>
#include <QStringList>

class QTableView;
class TDataSet;

// The lookup value editor of a filter row: the rows of a lookup column's list with every list
// field as a column of the drop-down, the first list field as the text shown and the key
// field as the value. The drop-down is as wide as its columns need and can be resized.
class TLookupFilterCombo : public QComboBox
{
    Q_OBJECT

public:
    explicit TLookupFilterCombo(QWidget* parent = nullptr);

    // Fills the list from `list` (read from its first row; it may be closed or lack fields:
    // the list then offers only the empty entry). `listFields` and `keyFields` are the
    // column's ";"-separated names; the first key field gives the value.
    void SetList(TDataSet* list, const QString& listFields, const QString& keyFields);
    QStringList ListFields() const { return mListFields; }
    QString KeyField() const { return mKeyField; }
    QTableView* Table() const { return mTable; }

    void showPopup() override;

private:
    QTableView* mTable = nullptr;
    QStringList mListFields;
    QString mKeyField;
    bool mGripAdded = false;
};

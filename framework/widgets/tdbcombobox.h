#pragma once

#include <QComboBox>
#include <QString>
#include <QStringList>

class TDataSource;
class TDBEdit;

// An editable choice list bound to one field: its edit (a TDBEdit, objectName "Edit") takes
// typing as any field editor does, and a picked choice is written into the field at once.
class TDBComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit TDBComboBox(QWidget* parent = nullptr);

    TDBEdit* Edit() const { return mEdit; }
    void SetDataSource(TDataSource* source);
    void SetDataField(const QString& name);
    // Replaces the choices; the value shown stays the field's.
    void SetItems(const QStringList& items);

private:
    TDBEdit* mEdit;
};

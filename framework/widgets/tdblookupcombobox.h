#pragma once

#include "tdatasource.h"

#include <QComboBox>
#include <QList>
#include <QPointer>
#include <QString>
#include <QVariant>

class TFieldDataLink;

// A drop-down list of the rows of a list dataset (ListSource), showing ListField and
// standing for KeyField. Bound to a field (DataSource, DataField) it shows the row whose
// key the field holds and writes the chosen key into it; unbound it just holds KeyValue.
// The list follows its dataset as it is opened, refreshed or changed.
class TDBLookupComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit TDBLookupComboBox(QWidget* parent = nullptr);

    TDataSource* DataSource() const;
    void SetDataSource(TDataSource* source);
    QString DataField() const;
    void SetDataField(const QString& name);

    // The list; the source is not owned.
    TDataSource* ListSource() const { return mListSource.data(); }
    void SetListSource(TDataSource* source);
    const QString& KeyField() const { return mKeyField; }
    void SetKeyField(const QString& name);
    const QString& ListField() const { return mListField; }
    void SetListField(const QString& name);
    // Rows shown when the list drops down.
    void SetDropDownRows(int rows) { setMaxVisibleItems(rows); }

    // The key chosen or shown; NULL when none. A key missing from the list is kept and
    // shows as an empty box.
    QVariant KeyValue() const { return mKeyValue; }
    void SetKeyValue(const QVariant& key);

Q_SIGNALS:
    // The user chose a row (after the bound field took its key).
    void CloseUp();
    void KeyValueChanged(const QVariant& key);

private:
    void RebuildList();
    void ShowKey();
    void ShowFieldValue();
    void UserChose(int index);

    TFieldDataLink* mLink;
    QPointer<TDataSource> mListSource;
    QList<QMetaObject::Connection> mListConnections;
    QString mKeyField;
    QString mListField;
    QVariant mKeyValue;
};

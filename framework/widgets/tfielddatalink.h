#pragma once

#include "tdatasource.h"

#include "tdataset.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <functional>

class TField;

// Binds one control to one field of a data source's dataset. It finds the field by name
// (again after each reopen, which may replace the fields), tells the control when the
// value it shows may have changed, and writes the control's value, putting the dataset
// into edit state first.
class TFieldDataLink : public QObject
{
    Q_OBJECT

public:
    explicit TFieldDataLink(QObject* parent = nullptr);

    // The source is not owned.
    TDataSource* DataSource() const { return mSource.data(); }
    void SetDataSource(TDataSource* source);
    const QString& FieldName() const { return mFieldName; }
    void SetFieldName(const QString& name);

    TDataSet* DataSet() const;
    // The bound field of the open dataset; nullptr when closed, unbound or missing.
    TField* Field() const;
    bool Active() const;
    bool Editing() const;
    // Whether a value can be written: an open dataset on a row (or a new one) that is not
    // read-only, and a data field that is not read-only.
    bool CanModify() const;
    // The value of the current row; NULL without one.
    QVariant Value() const;

    // Puts a browsing dataset into edit state (an empty one gets a new row). Throws what
    // the dataset throws when it refuses.
    void Edit();
    // Edit, then the value into the field. Throws when either refuses it.
    void Write(const QVariant& value);

    // For a control the user started typing into: Edit unless the dataset is editing
    // already. When the dataset refuses, `restore` shows the stored value again and the
    // error goes on.
    void EditForTyping(const std::function<void()>& restore);
    // A control's update step: Write of what `value` reads from the control for the bound
    // field. False when there is no field, or (after the message) when the dataset or the
    // field refuses it.
    bool WriteGuarded(const std::function<QVariant(const TField&)>& value);

Q_SIGNALS:
    // The value shown may have changed: opened, closed, moved, or this field (or the whole
    // row) changed.
    void DataChanged();
    // The dataset's state changed (browse, edit, insert).
    void StateChanged();

private:
    void Connect();

    QPointer<TDataSource> mSource;
    QString mFieldName;
    QList<QMetaObject::Connection> mConnections;
};

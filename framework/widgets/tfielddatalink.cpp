#include "tfielddatalink.h"

#include "eabort.h"
#include "guard.h"
#include "tdatasource.h"
#include "tfield.h"

using namespace Qt::StringLiterals;

TFieldDataLink::TFieldDataLink(QObject* parent) : QObject(parent) {}

void TFieldDataLink::SetDataSource(TDataSource* source)
{
    if (mSource.data() == source)
        return;
    mSource = source;
    Connect();
    Q_EMIT DataChanged();
}

void TFieldDataLink::SetFieldName(const QString& name)
{
    mFieldName = name;
    Q_EMIT DataChanged();
}

void TFieldDataLink::Connect()
{
    for (const QMetaObject::Connection& connection : std::as_const(mConnections))
        disconnect(connection);
    mConnections.clear();
    TDataSource* source = mSource.data();
    if (!source)
        return;
    mConnections = {
        connect(source, &TDataSource::DataSetChanged, this, &TFieldDataLink::DataChanged),
        connect(source, &TDataSource::DataSetScrolled, this, &TFieldDataLink::DataChanged),
        connect(source, &TDataSource::RowRemoved, this, &TFieldDataLink::DataChanged),
        connect(source, &TDataSource::RecordChanged, this,
                [this](TField* field) {
                    if (!field || field == Field())
                        Q_EMIT DataChanged();
                }),
        connect(source, &TDataSource::StateChanged, this, &TFieldDataLink::StateChanged),
        connect(source, &QObject::destroyed, this, &TFieldDataLink::DataChanged),
    };
}

TDataSet* TFieldDataLink::DataSet() const
{
    return mSource ? mSource->DataSet() : nullptr;
}

TField* TFieldDataLink::Field() const
{
    const TDataSet* dataSet = DataSet();
    if (!dataSet || !dataSet->Active() || mFieldName.isEmpty())
        return nullptr;
    return dataSet->FindField(mFieldName);
}

bool TFieldDataLink::Active() const
{
    const TDataSet* dataSet = DataSet();
    return dataSet && dataSet->Active();
}

bool TFieldDataLink::Editing() const
{
    const TDataSet* dataSet = DataSet();
    return dataSet && (dataSet->State() == dsEdit || dataSet->State() == dsInsert);
}

bool TFieldDataLink::CanModify() const
{
    const TDataSet* dataSet = DataSet();
    const TField* field = Field();
    if (!dataSet || !field || dataSet->ReadOnly() || !field->IsData() || field->ReadOnly() ||
        field->DataType() == ftAutoInc)
        return false;
    return true;
}

QVariant TFieldDataLink::Value() const
{
    const TDataSet* dataSet = DataSet();
    const TField* field = Field();
    if (!dataSet || !field || (dataSet->IsEmpty() && dataSet->State() != dsInsert))
        return {};
    return field->Value();
}

void TFieldDataLink::Edit()
{
    TDataSet* dataSet = DataSet();
    if (!dataSet || !dataSet->Active())
        throw ESystemError(u"Veri kümesi açık değil."_s);
    if (dataSet->State() != dsBrowse)
        return;
    if (dataSet->IsEmpty())
        dataSet->Append();
    else
        dataSet->Edit();
}

void TFieldDataLink::Write(const QVariant& value)
{
    TField* field = Field();
    if (!field)
        throw ESystemError(u"Alan bulunamadı: "_s + mFieldName);
    if (!CanModify())
        throw ESystemError(u"Alan değiştirilemez: "_s + mFieldName);
    Edit();
    field->SetValue(value);
}

void TFieldDataLink::EditForTyping(const std::function<void()>& restore)
{
    if (Editing())
        return;
    try {
        Edit();
    } catch (...) {
        restore();
        throw;
    }
}

bool TFieldDataLink::WriteGuarded(const std::function<QVariant(const TField&)>& value)
{
    bool written = false;
    RunGuarded([&] {
        const TField* field = Field();
        if (!field)
            return;
        Write(value(*field));
        written = true;
    });
    return written;
}

#include "tdblookupcombobox.h"

#include "fielddisplay.h"
#include "formstyle.h"
#include "guard.h"
#include "tdataset.h"
#include "tdatasource.h"
#include "tfield.h"
#include "tfielddatalink.h"

namespace {

// Keys compare by their text, so an integer key matches the same number read as text or
// as a double.
bool SameKey(const QVariant& a, const QVariant& b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    return TField::Convert(a, ftString).toString() == TField::Convert(b, ftString).toString();
}

} // namespace

TDBLookupComboBox::TDBLookupComboBox(QWidget* parent) : QComboBox(parent), mLink(new TFieldDataLink(this))
{
    setFont(FormFont());
    setMinimumHeight(TouchSize(30));
    setMaxVisibleItems(12);
    setInsertPolicy(QComboBox::NoInsert);
    connect(mLink, &TFieldDataLink::DataChanged, this, &TDBLookupComboBox::ShowFieldValue);
    connect(mLink, &TFieldDataLink::StateChanged, this, &TDBLookupComboBox::ShowFieldValue);
    connect(this, &QComboBox::activated, this, &TDBLookupComboBox::UserChose);
}

TDataSource* TDBLookupComboBox::DataSource() const
{
    return mLink->DataSource();
}

void TDBLookupComboBox::SetDataSource(TDataSource* source)
{
    mLink->SetDataSource(source);
}

QString TDBLookupComboBox::DataField() const
{
    return mLink->FieldName();
}

void TDBLookupComboBox::SetDataField(const QString& name)
{
    mLink->SetFieldName(name);
}

void TDBLookupComboBox::SetListSource(TDataSource* source)
{
    for (const QMetaObject::Connection& connection : std::as_const(mListConnections))
        disconnect(connection);
    mListConnections.clear();
    mListSource = source;
    if (source) {
        mListConnections = {
            connect(source, &TDataSource::DataSetChanged, this, &TDBLookupComboBox::RebuildList),
            connect(source, &TDataSource::RowInserted, this, &TDBLookupComboBox::RebuildList),
            connect(source, &TDataSource::RowRemoved, this, &TDBLookupComboBox::RebuildList),
            connect(source, &TDataSource::RecordChanged, this, &TDBLookupComboBox::RebuildList),
            connect(source, &QObject::destroyed, this, &TDBLookupComboBox::RebuildList),
        };
    }
    RebuildList();
}

void TDBLookupComboBox::SetKeyField(const QString& name)
{
    mKeyField = name;
    RebuildList();
}

void TDBLookupComboBox::SetListField(const QString& name)
{
    mListField = name;
    RebuildList();
}

void TDBLookupComboBox::RebuildList()
{
    const QSignalBlocker blocker(this);
    clear();
    const TDataSet* list = mListSource ? mListSource->DataSet() : nullptr;
    if (list && list->Active()) {
        const TField* key = list->FindField(mKeyField);
        const TField* shown = list->FindField(mListField.isEmpty() ? mKeyField : mListField);
        if (key && shown) {
            const int rows = list->RecordCount();
            for (int row = 0; row < rows; ++row)
                addItem(FieldDisplayText(*shown, list->ValueAt(row, *shown)), list->ValueAt(row, *key));
        }
    }
    ShowKey();
}

void TDBLookupComboBox::ShowKey()
{
    const QSignalBlocker blocker(this);
    int found = -1;
    if (!mKeyValue.isNull()) {
        for (int i = 0; i < count(); ++i) {
            if (SameKey(itemData(i), mKeyValue)) {
                found = i;
                break;
            }
        }
    }
    setCurrentIndex(found);
}

void TDBLookupComboBox::SetKeyValue(const QVariant& key)
{
    mKeyValue = key;
    ShowKey();
}

void TDBLookupComboBox::ShowFieldValue()
{
    if (!mLink->DataSource())
        return;
    SetKeyValue(mLink->Value());
}

void TDBLookupComboBox::UserChose(int index)
{
    const QVariant key = itemData(index);
    RunGuarded([&] {
        if (mLink->DataSource()) {
            try {
                mLink->Write(key);
            } catch (...) {
                // The box shows what the field still holds.
                ShowFieldValue();
                throw;
            }
        }
        mKeyValue = key;
        Q_EMIT KeyValueChanged(key);
        Q_EMIT CloseUp();
    });
}

#pragma once

#include "tdataset.h"
#include "tfield.h"

#include <QString>

// A looked-up column of the price lists: `result` of the `source` row whose `lookupKey`
// equals this dataset's `key`, headed by `label`. The source is not owned.
inline TField* AddPriceListLookup(TDataSet& ds, const QString& name, int size, TDataSet* source,
                                  const QString& key, const QString& lookupKey, const QString& result,
                                  const QString& label)
{
    TField* field = ds.AddField(name, ftString, size, fkLookup);
    field->SetLookupDataSet(source);
    field->SetKeyFields(key);
    field->SetLookupKeyFields(lookupKey);
    field->SetLookupResultField(result);
    field->SetDisplayLabel(label);
    return field;
}

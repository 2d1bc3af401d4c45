/*
 * Keeps the rules for constants stored as rows of OPTIONS, grouped by a section made from a data
 * set and a field name. One part builds the filter and stamps rows being saved; the other lists
 * names from a shared read-only cache. That cache opens on first use and stays as loaded until
 * Reload or ResetSharedConstants.
 */
#include "constants.h"

#include "eabort.h"
#include "tdatasource.h"
#include "tddset.h"
#include "tfield.h"
#include "tfsdm.h"

using namespace Qt::StringLiterals;

QString ConstantsSection;

namespace {

std::unique_ptr<ConstantsCache> gShared;

// Sections are made of component and field names: only a to z are upper-cased, so a
// section reads the same whatever the language of the letters i and I.
QString SectionKey(const QString& text)
{
    // For example, " Cari.il " becomes "CARI.IL" with a plain I, while letters such as ı or ş pass
    // unchanged.
    QString key = text.trimmed();
    for (QChar& c : key) {
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 'a' + 'A');
    }
    return key;
}

} // namespace

QString ConstantsSectionOf(const QString& dataSetName, const QString& fieldName)
{
    return SectionKey(dataSetName.trimmed() + u'.' + fieldName.trimmed());
}

ConstantsCondition ConstantsSectionCondition(const QString& section, const QString& param)
{
    // The section travels as a bound value, never as SQL text; `param` goes in without its colon,
    // since the format adds it.
    return {u"SECTION = :%1 AND ACTIVE = 1 AND DELETED = 0"_s.arg(param), {{param, SectionKey(section)}}};
}

bool ConstantShownIn(const QString& section, const QString& rowSection, bool active, bool deleted)
{
    // Same test as ConstantsSectionCondition, made in memory; here the row's section is normalised
    // too, so "Cari.Il" matches "CARI.IL".
    return active && !deleted && SectionKey(rowSection) == SectionKey(section);
}

void StampConstant(TDataSet& dataSet, const QString& section, const QDateTime& now)
{
    TField& name = dataSet.FieldByName(u"NAME"_s);
    const bool inserting = dataSet.State() == dsInsert;
    // Compared by the field's data type against the value before the edit, and ahead of any
    // change, so a refused rename leaves the row unstamped.
    if (!inserting && !TField::SameValue(name.Value(), name.OldValue(), name.DataType()))
        throw ESystemError(u"Kayıtlı bir sabitin adı değiştirilemez; kayıtlar bu adı tutar."_s);
    // A saved constant stays in its section, whichever combo the editor was opened from.
    TField& rowSection = dataSet.FieldByName(u"SECTION"_s);
    if (inserting || rowSection.AsString().trimmed().isEmpty())
        rowSection.SetAsString(SectionKey(section));
    dataSet.FieldByName(u"ACTIVE"_s).SetAsBoolean(true);
    dataSet.FieldByName(u"DELETED"_s).SetAsBoolean(false);
    if (inserting)
        dataSet.FieldByName(u"CREATED"_s).SetAsDateTime(now);
    else
        dataSet.FieldByName(u"MODIFIED"_s).SetAsDateTime(now);
    TField& value = dataSet.FieldByName(u"VALUE"_s);
    // A blank value takes the name: "Ankara" with value "  " is saved as "Ankara".
    if (value.AsString().trimmed().isEmpty())
        value.SetAsString(name.AsString());
}

bool ConstantNameEditable(const TDataSet& dataSet)
{
    return dataSet.State() == dsInsert;
}

ConstantsCache::ConstantsCache(TSorvanaDB* connection)
    : mConnection(connection), mDataSet(std::make_unique<TDDSet>(connection)),
      mSource(std::make_unique<TDataSource>(mDataSet.get()))
{
    mDataSet->Name = u"TSABITLER"_s;
    mDataSet->eTableName = u"OPTIONS"_s;
    mDataSet->eOrder = u"NAME"_s;
    mDataSet->SetReadOnly(true);
}

ConstantsCache::~ConstantsCache()
{
    // Detaches the source first, so it no longer points at the data set while the members are
    // destroyed.
    mSource->SetDataSet(nullptr);
}

void ConstantsCache::Ensure()
{
    if (!mDataSet->Active())
        mDataSet->Open();
}

void ConstantsCache::Reload()
{
    mDataSet->CloseOpen();
}

QStringList ConstantsCache::Names(const QString& section)
{
    Ensure();
    QStringList names;
    const TDDSet& ds = *mDataSet;
    const TField& name = ds.FieldByName(u"NAME"_s);
    const TField& rowSection = ds.FieldByName(u"SECTION"_s);
    const TField& active = ds.FieldByName(u"ACTIVE"_s);
    const TField& deleted = ds.FieldByName(u"DELETED"_s);
    for (int row = 0; row < ds.RecordCount(); ++row) {
        // The data set holds the rows of all sections, so each call filters them here; the names
        // keep the NAME order of the query.
        if (ConstantShownIn(section, ds.ValueAt(row, rowSection).toString(), ds.ValueAt(row, active).toBool(),
                            ds.ValueAt(row, deleted).toBool()))
            names.append(ds.ValueAt(row, name).toString());
    }
    return names;
}

ConstantsCache& SharedConstants()
{
    if (!FSDM)
        throw ESystemError(u"Ana veri modülü yok; sabitler okunamıyor."_s);
    // A cache bound to another connection is replaced, which ends the old object; callers should
    // fetch the reference anew rather than keep it.
    if (!gShared || gShared->Connection() != &FSDM->DBSetup)
        gShared = std::make_unique<ConstantsCache>(&FSDM->DBSetup);
    return *gShared;
}

void ResetSharedConstants()
{
    gShared.reset();
}

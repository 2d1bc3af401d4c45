/*
 * Passes on what happens in one dataset to bound controls as signals and to detail datasets as
 * MasterChanged calls. The dataset reports through DataEvent, which emits the matching signal and
 * then, unless rows were merely inserted, removed or appended or a post is about to happen, tells
 * the details. The source keeps itself listed in the dataset's mDataSources, so changing the
 * dataset or destroying the source must take it out there; DataSetDestroyed instead just drops the
 * pointer.
 */
#include "tdatasource.h"

#include "tfield.h"

TDataSource::TDataSource(QObject* parent) : QObject(parent)
{
}

TDataSource::TDataSource(TDataSet* dataSet, QObject* parent) : QObject(parent)
{
    SetDataSet(dataSet);
}

TDataSource::~TDataSource()
{
    // Details lose their master without reopening.
    for (TDataSet* detail : std::as_const(mDetails))
        detail->mMasterSource = nullptr;
    mDetails.clear();
    if (mDataSet)
        mDataSet->mDataSources.removeAll(this);
}

void TDataSource::SetDataSet(TDataSet* dataSet)
{
    if (dataSet == mDataSet)
        return;
    if (mDataSet)
        mDataSet->mDataSources.removeAll(this);
    mDataSet = dataSet;
    if (mDataSet)
        mDataSet->mDataSources.append(this);
    if (mEnabled)
        Q_EMIT DataSetChanged();
    // Details are told even while the source is disabled; mEnabled holds back only the signal
    // here.
    for (TDataSet* detail : std::as_const(mDetails))
        detail->MasterChanged();
}

void TDataSource::SetEnabled(bool enabled)
{
    if (enabled == mEnabled)
        return;
    mEnabled = enabled;
    // Runs after the flag is set, since DataEvent returns at once on a disabled source; details
    // catch up here too.
    if (mEnabled)
        DataEvent(TDataSet::Notice::DataSetChanged, nullptr, -1);
}

TDataSetState TDataSource::State() const
{
    return mDataSet ? mDataSet->State() : dsInactive;
}

void TDataSource::DataEvent(TDataSet::Notice notice, TField* field, int position)
{
    if (!mEnabled)
        return;
    switch (notice) {
    case TDataSet::Notice::DataSetChanged:
        Q_EMIT DataSetChanged();
        break;
    case TDataSet::Notice::RecordChanged:
        Q_EMIT RecordChanged(field);
        break;
    case TDataSet::Notice::StateChanged:
        Q_EMIT StateChanged();
        break;
    case TDataSet::Notice::Scrolled:
        Q_EMIT DataSetScrolled();
        break;
    case TDataSet::Notice::RowInserted:
        Q_EMIT RowInserted(position);
        break;
    case TDataSet::Notice::RowRemoved:
        Q_EMIT RowRemoved(position);
        break;
    case TDataSet::Notice::RowsAppended:
        Q_EMIT RowsAppended(position);
        break;
    case TDataSet::Notice::UpdateRecord:
        Q_EMIT UpdateRecord();
        return;
    }
    // Details compare the values they were opened with, so a notice that changed none
    // of them costs nothing.
    if (notice != TDataSet::Notice::RowInserted && notice != TDataSet::Notice::RowRemoved &&
        notice != TDataSet::Notice::RowsAppended) {
        // The loop walks a copy, so a detail that attaches or detaches during MasterChanged cannot
        // disturb it.
        const QList<TDataSet*> details = mDetails;
        for (TDataSet* detail : details)
            detail->MasterChanged(notice == TDataSet::Notice::RecordChanged ? field : nullptr);
    }
}

void TDataSource::AddDetail(TDataSet* detail)
{
    if (!mDetails.contains(detail))
        mDetails.append(detail);
}

void TDataSource::RemoveDetail(TDataSet* detail)
{
    mDetails.removeAll(detail);
}

void TDataSource::DataSetDestroyed()
{
    mDataSet = nullptr;
    if (mEnabled)
        Q_EMIT DataSetChanged();
    for (TDataSet* detail : std::as_const(mDetails))
        detail->MasterChanged();
}

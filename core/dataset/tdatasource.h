#pragma once

#include "tdataset.h"

#include <QList>
#include <QObject>

class TField;

// Links a dataset to the controls bound to it and to detail datasets. Controls follow
// its signals; detail datasets reopen when the master row they depend on changes. While
// the dataset's controls are disabled nothing is sent, and EnableControls sends one
// DataSetChanged.
class TDataSource : public QObject
{
    Q_OBJECT

public:
    explicit TDataSource(QObject* parent = nullptr);
    // The dataset is not owned.
    explicit TDataSource(TDataSet* dataSet, QObject* parent = nullptr);
    ~TDataSource() override;

    TDataSet* DataSet() const { return mDataSet; }
    void SetDataSet(TDataSet* dataSet);
    // A disabled source sends nothing; enabling it again sends DataSetChanged.
    bool Enabled() const { return mEnabled; }
    void SetEnabled(bool enabled);
    // The dataset's state; dsInactive without one.
    TDataSetState State() const;

Q_SIGNALS:
    // Opened, closed, refreshed, or rows changed wholesale.
    void DataSetChanged();
    // A value of the current row changed; a null field means the whole row.
    void RecordChanged(TField* field);
    void StateChanged();
    // The current row moved.
    void DataSetScrolled();
    // Positions among the visible rows, 0-based.
    void RowInserted(int row);
    void RowRemoved(int row);
    // Rows were added at the end, the first of them at `first`.
    void RowsAppended(int first);
    // The row is about to be posted: a control holding a value not yet written writes it now.
    void UpdateRecord();

private:
    friend class TDataSet;

    void DataEvent(TDataSet::Notice notice, TField* field, int position);
    void AddDetail(TDataSet* detail);
    void RemoveDetail(TDataSet* detail);
    void DataSetDestroyed();

    TDataSet* mDataSet = nullptr;
    bool mEnabled = true;
    QList<TDataSet*> mDetails;
};

#pragma once

#include "batchstatement.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

class TDataSet;
class TDDSet;

// A group of datasets (typically a master and its details) whose changes are held on the
// client and written together: Post writes every dataset's held rows in one transaction
// on the first dataset's connection, and a failure leaves the database and the held
// changes as they were. Datasets join through TDDSet::SeteTransaction (or AddDataSet).
//
// The transaction nests: inside a transaction the caller holds, Post writes in a
// savepoint and never commits the caller's transaction.
class TDDTransaction
{
public:
    TDDTransaction();
    ~TDDTransaction();
    TDDTransaction(const TDDTransaction&) = delete;
    TDDTransaction& operator=(const TDDTransaction&) = delete;

    // The component name.
    QString Name;

    int DatasetCount() const { return int(mDataSets.size()); }
    // The group's datasets in the order they joined (not owned).
    const QList<TDDSet*>& DataSets() const { return mDataSets; }

    // Whether the group holds its changes for Post: its datasets are then in batch mode.
    // Switching it off with held changes throws ESystemError.
    bool CachedUpdates() const { return mCachedUpdates; }
    void SetCachedUpdates(bool value);
    // A read-only group refuses edits, inserts and deletes silently; Post and Cancel do nothing.
    bool ReadOnly() const { return mReadOnly; }
    void SetReadOnly(bool value) { mReadOnly = value; }
    // Set while Post and Cancel run.
    bool Commiting() const { return mCommiting; }
    bool Rollbacking() const { return mRollbacking; }

    // Adds the dataset once (it leaves any other group); with cached updates it switches to
    // batch mode. Nothing happens for a null dataset.
    void AddDataSet(TDDSet* dataSet);
    void RemoveDataSet(TDDSet* dataSet);
    // The dataset whose Name equals `name` exactly; nullptr when none does.
    TDDSet* FindDataSet(const QString& name) const;

    // Opens every dataset in order, masters first. Datasets with neither a table name nor a
    // statement to keep are skipped; errors of opening are ignored.
    void Open();
    void Close();

    // False for a read-only group; else whether any dataset has them.
    bool HasChanges() const;
    bool HasUncommittedChanges() const;

    // Posts every edit or insert under way (masters first). With cached updates, then
    // writes each dataset's held changes, in group order with a dataset's master first:
    // its deletions, insertions and updates, with their change rows, in one transaction.
    // On failure everything is rolled back, the held changes stay held (a later Post
    // tries them again) and the error reaches the caller.
    void Post();
    // Drops the group's unwritten work: datasets editing or inserting are closed, the
    // others' held changes are cancelled.
    void Cancel();

    // Runs inside Post's transaction, after the edits under way are posted and before the
    // held changes are written: what it writes or locks goes with them. Throwing rolls
    // everything back and leaves the changes held, as any failure of Post does.
    std::function<void(TDDTransaction&)> BeforeWrite;
    // For BeforeWrite: draws the key of the group's new rows in the round trip of the held
    // changes, so that what the draw locks is held only while the server writes them.
    // `draw` (its first column gives the value) goes ahead of the changes, and every new
    // row holding `provisional` in `field` writes `valueSql` (the system's SQL that reads
    // the drawn value in the same transaction) for it. Once written, those rows hold the
    // value drawn; after a failure they hold `provisional` again. Post forgets it.
    void DrawKeyWithWrites(const BatchStatement& draw, const QString& field, const QVariant& provisional,
                           const QString& valueSql);

private:
    class HeldWrites;

    void OpenDataSet(TDDSet* dataSet, int depth);
    void WriteDataSet(TDDSet* dataSet, QList<TDDSet*>& written, int depth, HeldWrites& held);
    static TDataSet* MasterOf(const TDataSet* dataSet);

    struct DrawnKey
    {
        BatchStatement draw;
        QString field;
        QVariant provisional;
        QString valueSql;
    };

    QList<TDDSet*> mDataSets;
    std::optional<DrawnKey> mDrawnKey;
    bool mCachedUpdates = false;
    bool mReadOnly = false;
    bool mCommiting = false;
    bool mRollbacking = false;
};

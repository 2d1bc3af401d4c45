#include "tddtransaction.h"

#include "eabort.h"
#include "tdatasource.h"
#include "tddset.h"
#include "tfield.h"
#include "transactionscope.h"
#include "tsorvanadb.h"

#include <QScopeGuard>
#include <algorithm>
#include <exception>
#include <utility>

namespace {

// Master chains are short; a longer one is a loop of data sources.
constexpr int kMaxMasterDepth = 16;

bool Editing(const TDataSet& dataSet)
{
    return dataSet.State() == dsEdit || dataSet.State() == dsInsert;
}

} // namespace

// The statements of the group's datasets held back to go to the database together (one
// round trip on PostgreSQL). A dataset's statements run at once, with those held before
// them, when they write change rows (each in a savepoint of its own), or before a detail is
// built whose master reads back a key the detail's rows take. A held dataset's controls
// stay disabled until its statements have run.
class TDDTransaction::HeldWrites
{
public:
    HeldWrites() = default;
    HeldWrites(const HeldWrites&) = delete;
    HeldWrites& operator=(const HeldWrites&) = delete;
    ~HeldWrites()
    {
        for (const Held& h : std::as_const(mHeld))
            h.dataSet->EnableControls();
    }

    // `lead` goes ahead of the held statements on `connection`, in their round trip.
    void Lead(const BatchStatement& lead, TSorvanaDB* connection)
    {
        mLead = lead;
        mLeadConnection = connection;
    }
    // The first value the lead statement gave once it has run; null before.
    const QVariant& LeadValue() const { return mLeadValue; }

    // Takes over enabling the controls `dataSet` has disabled.
    void Add(TDDSet* dataSet, QList<TPendingStatement> statements)
    {
        if (!mHeld.isEmpty() && mHeld.front().dataSet->Connection() != dataSet->Connection()) {
            try {
                Run();
            } catch (...) {
                dataSet->EnableControls();
                throw;
            }
        }
        mHeld.append({dataSet, std::move(statements)});
    }

    // Whether `dataSet`'s held statements read back a key.
    bool ReadsBack(const TDataSet* dataSet) const
    {
        return std::any_of(mHeld.begin(), mHeld.end(), [&](const Held& held) {
            return held.dataSet == dataSet &&
                   std::any_of(held.statements.begin(), held.statements.end(),
                               [](const TPendingStatement& s) { return s.returnedField >= 0; });
        });
    }

    void Run() { Run(nullptr); }

    // Runs what is held and commits `scope`, a level of `connection`, with it: on PostgreSQL
    // the COMMIT goes in the statements' round trip, unless one of them is checked for a
    // conflict first.
    void RunAndCommit(TransactionScope& scope, const TSorvanaDB* connection)
    {
        const bool checked = std::any_of(mHeld.begin(), mHeld.end(), [](const Held& held) {
            return std::any_of(held.statements.begin(), held.statements.end(),
                               [](const TPendingStatement& s) { return s.expectRow; });
        });
        if (checked || mHeld.isEmpty() || Connection() != connection) {
            Run(nullptr);
            scope.Commit();
            return;
        }
        Run(&scope);
    }

private:
    TSorvanaDB* Connection() const { return mHeld.isEmpty() ? mLeadConnection : mHeld.front().dataSet->Connection(); }

    void Run(TransactionScope* commit)
    {
        if (mHeld.isEmpty() && !mLead)
            return;
        TSorvanaDB* connection = Connection();
        const QList<Held> held = std::exchange(mHeld, {});
        const auto enable = qScopeGuard([&] {
            for (const Held& h : held)
                h.dataSet->EnableControls();
        });
        QList<BatchStatement> batch;
        const bool leading = mLead.has_value();
        if (leading)
            batch.append(*std::exchange(mLead, std::nullopt));
        for (const Held& h : held)
            h.dataSet->QueueStatements(h.statements, batch);
        if (commit)
            commit->CommitWith(batch);
        else
            connection->ExecBatch(batch);
        qsizetype first = 0;
        if (leading)
            mLeadValue = batch.at(first++).firstColumn.value(0);
        for (const Held& h : held) {
            h.dataSet->TakeResults(h.statements, batch, first);
            first += h.statements.size();
        }
    }

    struct Held
    {
        TDDSet* dataSet;
        QList<TPendingStatement> statements;
    };
    QList<Held> mHeld;
    std::optional<BatchStatement> mLead;
    TSorvanaDB* mLeadConnection = nullptr;
    QVariant mLeadValue;
};

TDDTransaction::TDDTransaction() = default;

TDDTransaction::~TDDTransaction()
{
    for (TDDSet* dataSet : std::as_const(mDataSets))
        dataSet->mTransaction = nullptr;
}

TDataSet* TDDTransaction::MasterOf(const TDataSet* dataSet)
{
    return dataSet->MasterSource() ? dataSet->MasterSource()->DataSet() : nullptr;
}

void TDDTransaction::SetCachedUpdates(bool value)
{
    if (value == mCachedUpdates)
        return;
    for (TDDSet* dataSet : std::as_const(mDataSets)) {
        if (value && dataSet->LockType() != ltBatchOptimistic)
            dataSet->SetLockType(ltBatchOptimistic);
        else if (!value && dataSet->LockType() == ltBatchOptimistic)
            dataSet->SetLockType(ltOptimistic);
    }
    mCachedUpdates = value;
}

void TDDTransaction::AddDataSet(TDDSet* dataSet)
{
    if (!dataSet)
        return;
    if (dataSet->mTransaction != this) {
        // Joining goes through the dataset, which leaves its old group first.
        dataSet->SeteTransaction(this);
        return;
    }
    if (mDataSets.contains(dataSet))
        return;
    mDataSets.append(dataSet);
    if (mCachedUpdates)
        dataSet->SetLockType(ltBatchOptimistic);
}

void TDDTransaction::RemoveDataSet(TDDSet* dataSet)
{
    mDataSets.removeAll(dataSet);
    if (dataSet && dataSet->mTransaction == this)
        dataSet->mTransaction = nullptr;
}

TDDSet* TDDTransaction::FindDataSet(const QString& name) const
{
    for (TDDSet* dataSet : mDataSets) {
        if (dataSet->Name == name)
            return dataSet;
    }
    return nullptr;
}

void TDDTransaction::Open()
{
    for (TDDSet* dataSet : std::as_const(mDataSets))
        OpenDataSet(dataSet, 0);
}

void TDDTransaction::OpenDataSet(TDDSet* dataSet, int depth)
{
    if (dataSet->Active() || depth > kMaxMasterDepth)
        return;
    if ((dataSet->eNotClrCT && dataSet->CommandText().isEmpty()) || dataSet->eTableName.trimmed().isEmpty())
        return;
    if (TDataSet* master = MasterOf(dataSet); master && !master->Active()) {
        if (auto* ddMaster = dynamic_cast<TDDSet*>(master))
            OpenDataSet(ddMaster, depth + 1);
        else {
            try {
                master->Open();
            } catch (const std::exception&) {
                // The detail opens without its master's values.
            }
        }
    }
    try {
        dataSet->Open();
    } catch (const std::exception&) {
        // A dataset that cannot be opened stays closed; the others open.
    }
}

void TDDTransaction::Close()
{
    for (TDDSet* dataSet : std::as_const(mDataSets))
        dataSet->Close();
}

bool TDDTransaction::HasChanges() const
{
    if (mReadOnly)
        return false;
    return std::any_of(mDataSets.begin(), mDataSets.end(), [](const TDDSet* d) { return d->HasChanges(); });
}

bool TDDTransaction::HasUncommittedChanges() const
{
    if (mReadOnly)
        return false;
    return std::any_of(mDataSets.begin(), mDataSets.end(),
                       [](const TDDSet* d) { return d->HasUncommittedChanges(); });
}

void TDDTransaction::Post()
{
    if (mReadOnly)
        return;
    mCommiting = true;
    const auto done = qScopeGuard([&] { mCommiting = false; });

    // Edits under way first, each master before its details.
    for (TDDSet* dataSet : std::as_const(mDataSets)) {
        if (!dataSet->Active() || !Editing(*dataSet))
            continue;
        QList<TDataSet*> chain;
        for (TDataSet* master = MasterOf(dataSet); master && chain.size() < kMaxMasterDepth;
             master = MasterOf(master))
            chain.prepend(master);
        for (TDataSet* master : std::as_const(chain)) {
            if (master->Active() && Editing(*master))
                master->Post();
        }
        dataSet->Post();
    }
    if (!mCachedUpdates || mDataSets.isEmpty())
        return;

    TDDSet* first = mDataSets.front();
    if (!first->Connection() && TDDSet::DefaultConnection())
        first->SetConnection(TDDSet::DefaultConnection());
    if (!first->Connection())
        throw ESystemError(QStringLiteral("Veri kümesinin bağlantısı tanımlı değil."));
    QList<TDDSet*> written;
    mDrawnKey.reset();
    const auto forget = qScopeGuard([&] {
        if (!mDrawnKey)
            return;
        for (TDDSet* dataSet : std::as_const(mDataSets))
            dataSet->SetServerValue(nullptr);
        mDrawnKey.reset();
    });
    try {
        TransactionScope scope(*first->Connection());
        if (BeforeWrite)
            BeforeWrite(*this);
        HeldWrites held;
        if (mDrawnKey) {
            for (TDDSet* dataSet : std::as_const(mDataSets))
                dataSet->SetServerValue(dataSet->FindField(mDrawnKey->field), mDrawnKey->provisional,
                                        mDrawnKey->valueSql);
            held.Lead(mDrawnKey->draw, first->Connection());
        }
        for (TDDSet* dataSet : std::as_const(mDataSets))
            WriteDataSet(dataSet, written, 0, held);
        held.RunAndCommit(scope, first->Connection());
        if (mDrawnKey) {
            for (TDDSet* dataSet : std::as_const(written))
                dataSet->TakeServerValue(held.LeadValue());
        }
    } catch (...) {
        // Rolled back: everything stays held, so a later Post writes it again.
        for (TDDSet* dataSet : std::as_const(written))
            dataSet->RestoreGroup();
        throw;
    }
    for (TDDSet* dataSet : std::as_const(written))
        dataSet->CommitPending();
}

void TDDTransaction::WriteDataSet(TDDSet* dataSet, QList<TDDSet*>& written, int depth, HeldWrites& held)
{
    if (written.contains(dataSet) || !dataSet->Active() || dataSet->PendingCount() == 0 ||
        depth > kMaxMasterDepth)
        return;
    // A master of the group is written before its details: a new master row exists
    // before the rows that refer to it.
    TDataSet* master = MasterOf(dataSet);
    if (auto* ddMaster = dynamic_cast<TDDSet*>(master); ddMaster && mDataSets.contains(ddMaster))
        WriteDataSet(ddMaster, written, depth + 1, held);
    // New rows take the master's key as they are built: one the table numbers must be in.
    if (master && held.ReadsBack(master))
        held.Run();
    written.append(dataSet);
    dataSet->DisableControls();
    auto enable = qScopeGuard([&] { dataSet->EnableControls(); });
    QList<TPendingStatement> statements = dataSet->BuildGroupStatements();
    if (dataSet->mChangeQueue.isEmpty()) {
        enable.dismiss();
        held.Add(dataSet, std::move(statements));
        return;
    }
    held.Run();
    dataSet->ApplyStatements(statements);
    // The key drawn ahead is known by now: the change rows name it.
    if (const TField* drawn = mDrawnKey ? dataSet->FindField(mDrawnKey->field) : nullptr) {
        const int index = drawn->Index();
        for (TRowChange& change : dataSet->mChangeQueue) {
            if (change.kind == usInserted && change.values.at(index) == mDrawnKey->provisional)
                change.values[index] = held.LeadValue();
        }
    }
    dataSet->WriteChangeRows();
}

void TDDTransaction::DrawKeyWithWrites(const BatchStatement& draw, const QString& field, const QVariant& provisional,
                                       const QString& valueSql)
{
    mDrawnKey = DrawnKey{draw, field, provisional, valueSql};
}

void TDDTransaction::Cancel()
{
    if (mReadOnly)
        return;
    mRollbacking = true;
    const auto done = qScopeGuard([&] { mRollbacking = false; });
    // Details before their masters: a master that moves or closes reopens its details, which
    // they refuse while they still hold changes.
    QList<TDDSet*> order = mDataSets;
    auto depth = [](const TDataSet* dataSet) {
        int d = 0;
        for (const TDataSet* master = MasterOf(dataSet); master && d < kMaxMasterDepth; master = MasterOf(master))
            ++d;
        return d;
    };
    std::stable_sort(order.begin(), order.end(),
                     [&](const TDDSet* a, const TDDSet* b) { return depth(a) > depth(b); });
    for (TDDSet* dataSet : std::as_const(order)) {
        if (!dataSet->Active())
            continue;
        dataSet->DisableControls();
        const auto enable = qScopeGuard([&] { dataSet->EnableControls(); });
        // Closing drops the unposted row and the held changes with it.
        if (Editing(*dataSet))
            dataSet->Close();
        else if (dataSet->LockType() == ltBatchOptimistic)
            dataSet->CancelBatch();
    }
}

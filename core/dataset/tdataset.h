#pragma once

#include "tfield.h"

#include <QFlags>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class EDatabaseError;
class QSqlQuery;
struct BatchStatement;
struct ResultColumn;
class TDataSource;
class TFilterExpression;
class TSorvanaDB;

enum TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert, dsCalcFields, dsFilter };
enum TLockType { ltOptimistic, ltBatchOptimistic };
enum TUpdateStatus { usUnmodified, usModified, usInserted, usDeleted };
enum TDataAction { daFail, daAbort, daRetry };
enum TLocateOption { loCaseInsensitive = 0x1, loPartialKey = 0x2 };
Q_DECLARE_FLAGS(TLocateOptions, TLocateOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TLocateOptions)

// A row's identity for GotoBookmark: stays valid while the row exists, across inserts,
// deletes and filters. Rows are numbered in read order at every open, so a bookmark
// also finds the same row again after a reopen of unchanged data.
using TBookmark = qint64;
inline constexpr TBookmark kNoBookmark = -1;

// One statement of a row change, ready for TSorvanaDB::Exec.
struct TPendingStatement
{
    QString sql;
    QVariantList params;
    // UPDATE and DELETE of one row: no row changed means another user changed or deleted it.
    bool expectRow = false;
    // An INSERT whose key the table numbers itself: the new value is read back into
    // field `returnedField` of `row`.
    TBookmark row = kNoBookmark;
    int returnedField = -1;
};

// A row on its way to the database, as the write steps see it.
struct TRowChange
{
    TUpdateStatus kind = usUnmodified; // usInserted, usModified or usDeleted
    TBookmark row = kNoBookmark;
    QVariantList values;     // by field index
    QVariantList original;   // as read from the database; empty for inserted rows
    QList<int> changedFields; // updates: the data fields whose value differs from `original`
};

// The client-side dataset every table of the system is read and written through: it runs
// a SELECT through TSorvanaDB, keeps the rows on the client and offers the classic
// dataset vocabulary (cursor, states, fields, events, bookmarks, filters, batch updates).
// Posts write generated INSERT/UPDATE/DELETE statements on UpdateTableName() at once
// (ltOptimistic) or hold them until UpdateBatch (ltBatchOptimistic). Field names are
// matched case-insensitively; names that PostgreSQL returns in lower case are upper-cased
// as the system writes them.
class TDataSet
{
public:
    // The connection is not owned.
    explicit TDataSet(TSorvanaDB* connection = nullptr);
    virtual ~TDataSet();
    TDataSet(const TDataSet&) = delete;
    TDataSet& operator=(const TDataSet&) = delete;

    TSorvanaDB* Connection() const { return mConnection; }
    void SetConnection(TSorvanaDB* connection);
    // SQL Server text; :NAME placeholders are parameters. Takes effect at the next open.
    const QString& CommandText() const { return mCommandText; }
    void SetCommandText(const QString& sql);
    // Parameter names in the order the text first names them.
    const QStringList& ParamNames() const { return mParamNames; }
    // The value of a parameter of the text; throws ESystemError when the text has none
    // of that name.
    QVariant& ParamByName(const QString& name);
    QVariant ParamValue(const QString& name) const;

    void Open();
    void Close();
    bool Active() const { return mState != dsInactive; }
    void SetActive(bool active);
    // Runs the query again and goes back to the row with the same key, or else to the
    // same row number. Pending batch changes are dropped, as by a reopen.
    void Requery();
    void Refresh() { Requery(); }

    // Navigation. Eof and Bof follow the classic rules: a loop of First(), while
    // (!Eof()) ... Next() visits every row once.
    void First();
    void Last();
    void Next() { MoveBy(1); }
    void Prior() { MoveBy(-1); }
    // Returns the number of rows actually moved (negative backwards).
    int MoveBy(int distance);
    bool Eof() const { return mEof; }
    bool Bof() const { return mBof; }
    // 1-based position among the visible rows; 0 when there is none.
    int RecNo() const;
    void SetRecNo(int recNo);
    int RecordCount() const { return int(mView.size()); }
    bool IsEmpty() const { return mView.empty(); }
    // Moves on whenever the visible rows or their data values change, so a reader can tell
    // that nothing changed since it last read them all.
    quint64 RowsVersion() const { return mRowsVersion; }
    // The value of one of the dataset's fields in the visible row `row` (0-based) without
    // moving the cursor, for views that read only the rows they show. NULL outside the rows.
    QVariant ValueAt(int row, const TField& field) const;
    // Moves the rows of `page` (open, with the same columns) to the end of this open
    // dataset and closes `page`: a long result read page by page. The cursor stays where it
    // is; bound views gain the rows without being reset. Throws ESystemError when the
    // columns differ.
    void AppendRowsOf(TDataSet& page);

    // Persistent fields, before the first open: when any exist only they exist, and
    // the query's columns map onto the data fields by name. Owned by the dataset.
    TField* AddField(const QString& name, TFieldType type, int size = 0, TFieldKind kind = fkData);
    // Removes every field (closed datasets only).
    void ClearFields();
    // Throws ESystemError "Alan bulunamadı: X" when missing.
    TField& FieldByName(const QString& name) const;
    TField* FindField(const QString& name) const;
    const QList<TField*>& Fields() const { return mFieldList; }
    int FieldCount() const { return int(mFieldList.size()); }
    bool AutoCalcFields() const { return mAutoCalcFields; }
    void SetAutoCalcFields(bool value) { mAutoCalcFields = value; }

    TDataSetState State() const { return mState; }
    // A read-only dataset refuses Edit, Insert, Append and Delete.
    bool ReadOnly() const { return mReadOnly; }
    void SetReadOnly(bool value) { mReadOnly = value; }
    void Edit();
    // Insert puts the new row before the current one, Append at the end.
    void Insert();
    void Append();
    void Post();
    void Cancel();
    void Delete();
    // Asks the bound controls to write the value still being typed into the current row
    // (a grid's open cell editor). Post and CheckBrowseMode ask first, so what is typed is
    // what is saved.
    void UpdateRecord();
    // Runs `set`, which sets values of the current row, as one change: the record is
    // announced changed once more after all of them, for readers of its calculated and
    // lookup fields. What `set` set before a failure stays set, and is calculated.
    void SetTogether(const std::function<void()>& set);
    // Runs `set`, announcing the changes to the current row it makes (SetTogether's too) by
    // one notice for the whole row at its end, also when it fails, instead of one per value:
    // for settings no reader needs to follow one by one.
    void SetWithOneNotice(const std::function<void()>& set);
    // Whether a value was set since Edit, Insert or the last Post.
    bool Modified() const { return mModified; }
    // Posts a modified edit or insert; cancels one that changed nothing.
    void CheckBrowseMode();

    TBookmark GetBookmark() const;
    // Throws ESystemError when the row no longer exists or is filtered out.
    void GotoBookmark(TBookmark bookmark);
    bool BookmarkValid(TBookmark bookmark) const;

    // `keyFields` ';'-separated; `keyValues` one value, or a QVariantList with one value
    // per field. Case-insensitive comparison follows the Turkish rules.
    bool Locate(const QString& keyFields, const QVariant& keyValues, TLocateOptions options = {});
    // The result field (or a QVariantList for several ';'-separated ones) of the first
    // row matching exactly; NULL when none. Does not move the cursor.
    QVariant Lookup(const QString& keyFields, const QVariant& keyValues, const QString& resultFields);

    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return mDisableCount > 0; }

    // Client-side filter: rows that fail it are skipped by navigation and RecordCount.
    // The expression compares fields with literals or other fields (= <> < > <= >=,
    // LIKE with % _ *, IS [NOT] NULL, AND, OR, NOT, parentheses); text compares
    // case-insensitively by the Turkish rules. A syntax error throws ESystemError.
    const QString& Filter() const { return mFilter; }
    virtual void SetFilter(const QString& text);
    bool Filtered() const { return mFiltered; }
    virtual void SetFiltered(bool value);
    // Evaluates the filter again over every row, after OnFilterRecord's rules changed.
    void Refilter();

    // Reads the current row again from the server by its key. Throws ESystemError when
    // the row is gone.
    void Resync();
    // Shows `value` in the current row's field as if the database had given it, for a print
    // that shows a row otherwise than it is stored: nothing is recorded as a change, so no
    // post writes it. Only a row in browse mode without held changes; throws ESystemError
    // otherwise.
    void SetShownValue(TField& field, const QVariant& value);

    // Master-detail: parameters named like fields of the master's dataset take their
    // values from its current row; the dataset reopens when those values change, unless
    // it holds batch changes, which a reopen would drop: it then keeps its rows until they
    // are written or cancelled and the master moves again. The source is not owned.
    TDataSource* MasterSource() const { return mMasterSource; }
    void SetMasterSource(TDataSource* source);

    TLockType LockType() const { return mLockType; }
    void SetLockType(TLockType value);
    // The table posts write to: set, or the single table of a simple query; empty when
    // the query is not simple and none was set.
    QString UpdateTableName() const;
    void SetUpdateTableName(const QString& name) { mUpdateTableName = name; }
    // The key of the WHERE of updates and deletes: set (';'-separated), else the fields
    // marked InKey, else the first data field.
    QStringList KeyFields() const;
    void SetKeyFields(const QString& names);

    // Batch mode. UpdateBatch writes every pending change in one transaction: deletes,
    // then inserts, then updates, each in the order they were made. On failure nothing
    // is written and every change stays pending.
    void UpdateBatch();
    // Drops the pending changes and restores the rows as they were read.
    void CancelBatch();
    virtual bool HasChanges() const { return !mPending.empty(); }
    int PendingCount() const { return int(mPending.size()); }
    // The rows deleted and held for UpdateBatch, each with the values it was read with
    // (by field index), in the order they were deleted.
    QList<std::vector<QVariant>> HeldDeletes() const;
    TUpdateStatus UpdateStatus() const;
    // For a transaction over several datasets: the statements of every pending change,
    // in UpdateBatch's order; ApplyStatements runs them on the connection (throwing on a
    // conflict, EDatabaseError of kind Conflict); after the caller's commit CommitPending
    // marks them written, after a failure RestorePending leaves them pending and clears
    // the identity keys read back, so a retry numbers those rows anew.
    QList<TPendingStatement> BuildPendingStatements();
    void ApplyStatements(const QList<TPendingStatement>& statements);
    // ApplyStatements in two steps, so that the statements of several datasets run
    // together: QueueStatements appends them to `batch` (for TSorvanaDB::ExecBatch); after
    // the run TakeResults checks each one's result from `first` on (a conflict throws) and
    // reads back the new keys.
    void QueueStatements(const QList<TPendingStatement>& statements, QList<BatchStatement>& batch) const;
    void TakeResults(const QList<TPendingStatement>& statements, const QList<BatchStatement>& batch,
                     qsizetype first);
    void CommitPending();
    void RestorePending();
    // New rows holding `provisional` in `field` write `valueSql` (the system's SQL) for it
    // instead: a value the server gives them in the write itself, such as a key drawn in
    // the same round trip. A null `field` ends it.
    void SetServerValue(const TField* field, const QVariant& provisional = {}, const QString& valueSql = {});
    // The rows of the write in flight that hold the provisional value take `value`, the
    // one the server gave them; a failed write puts the provisional value back
    // (RestorePending).
    void TakeServerValue(const QVariant& value);

    // Events. Throwing EAbort from a Before event cancels the step.
    std::function<void(TDataSet&)> BeforeOpen;
    std::function<void(TDataSet&)> AfterOpen;
    std::function<void(TDataSet&)> BeforeClose;
    std::function<void(TDataSet&)> AfterClose;
    std::function<void(TDataSet&)> BeforeInsert;
    std::function<void(TDataSet&)> AfterInsert;
    std::function<void(TDataSet&)> BeforeEdit;
    std::function<void(TDataSet&)> AfterEdit;
    std::function<void(TDataSet&)> BeforePost;
    std::function<void(TDataSet&)> AfterPost;
    std::function<void(TDataSet&)> BeforeCancel;
    std::function<void(TDataSet&)> AfterCancel;
    std::function<void(TDataSet&)> BeforeDelete;
    std::function<void(TDataSet&)> AfterDelete;
    std::function<void(TDataSet&)> BeforeScroll;
    std::function<void(TDataSet&)> AfterScroll;
    std::function<void(TDataSet&)> BeforeRefresh;
    std::function<void(TDataSet&)> AfterRefresh;
    std::function<void(TDataSet&)> OnNewRecord;
    // Runs for each row when read and after each change, in dsCalcFields state: sets the
    // calculated fields from the data fields.
    std::function<void(TDataSet&)> OnCalcFields;
    // Returns whether the current row passes (runs in dsFilter state).
    std::function<bool(TDataSet&)> OnFilterRecord;
    // Decides what a failed post does: fail (rethrow), abort (silently) or retry.
    std::function<TDataAction(TDataSet&, const EDatabaseError&)> OnPostError;

protected:
    // The steps behind the events; each base step calls its event. Derived datasets
    // override them and call the base step where the event belongs.
    virtual void DoBeforeOpen();
    virtual void DoAfterOpen();
    virtual void DoBeforeClose();
    virtual void DoAfterClose();
    virtual void DoBeforeInsert();
    virtual void DoAfterInsert();
    virtual void DoBeforeEdit();
    virtual void DoAfterEdit();
    virtual void DoBeforePost();
    virtual void DoAfterPost();
    virtual void DoBeforeCancel();
    virtual void DoAfterCancel();
    virtual void DoBeforeDelete();
    virtual void DoAfterDelete();
    virtual void DoBeforeScroll();
    virtual void DoAfterScroll();
    virtual void DoBeforeRefresh();
    virtual void DoAfterRefresh();
    virtual void DoOnNewRecord();
    virtual void DoOnCalcFields();

    // Writes one posted or deleted row at once (normal mode): runs BuildRowStatements'
    // statements, in a transaction when there are several, and AfterInsertRow after an
    // insert. Throws on failure; the dataset then keeps its state.
    virtual void InternalWriteRow(const TRowChange& change);
    // The statements that write one row change: one INSERT, UPDATE or DELETE on
    // UpdateTableName(). Derived datasets may add their own (change logs).
    virtual QList<TPendingStatement> BuildRowStatements(const TRowChange& change);
    // Runs after the INSERT of a posted row, still in insert state on that row, so a
    // derived dataset can read back a generated key into its field. The base refuses
    // auto-increment fields, whose new value it cannot read back.
    virtual void AfterInsertRow();
    // The index of the key field the table numbers itself (identity), or -1. An insert
    // that leaves it empty reads the new value back.
    virtual int IdentityKeyField() const;
    // Runs when the held changes' statements are about to be built, so a derived dataset
    // can fill in values known only now (FillNewRows).
    virtual void BeforeBuildPending() {}
    // Sets `field` to `value` in the held new rows that have no value in it yet (NULL, 0 or
    // empty text), for the write under way; a failed write empties it again (RestorePending).
    void FillNewRows(const TField& field, const QVariant& value);
    // IdentityKeyField's answer may have changed other than by the fields or key names:
    // the next write asks it again.
    void ForgetIdentityKeyField() { mIdentityKnown = false; }
    // Sets `field` to 0 when it is empty in the row being edited, as SetValue would; whether
    // it was empty. A field without handlers is stored without SetValue's general steps:
    // a row's normalising may set a dozen of them on every post.
    bool ZeroIfEmpty(TField& field);
    // The value of `field` in the current row without a copy, for a reading that is done
    // before the row next changes; a null value when there is no row.
    const QVariant& FieldCell(const TField& field) const;
    // Moves on whenever the dataset's fields are made, added or removed.
    quint64 FieldLayout() const { return mFieldLayout; }

private:
    friend class TDataSource;
    friend class TField;

    enum class Notice { DataSetChanged, RecordChanged, StateChanged, Scrolled, RowInserted, RowRemoved, RowsAppended, UpdateRecord };
    using RowValues = std::unique_ptr<QVariant[]>;

    void CheckActive() const;
    void CheckCanModify() const;
    void OpenCursor();
    void CloseCursor();
    // Runs the dataset's query and hands it to `read`, which reads every row it needs.
    void ExecSelect(const std::function<void(QSqlQuery&)>& read);
    // Binds the data fields to the result's columns; returns the columns' names.
    QStringList BindFields(QSqlQuery& query);
    // Makes the fields of the columns described (those of the last open with the same name
    // kept); returns the columns' names.
    QStringList BindFields(const std::vector<ResultColumn>& columns);
    // Binds persistent fields to the columns named `names`; returns them.
    QStringList BindFieldsByName(const QStringList& names);
    bool HasPersistentFields() const;
    // Whether the query is read on the connection's own handle: where fields are
    // persistent (their types known) and the query has parameters, so that it is run again
    // and again; and any plain read where the handle describes results as the driver does.
    bool ReadsOnHandle(bool persistent) const;
    // Notes the columns of the table posts write to, when the query reads them by name.
    void NoteTableColumns(const QStringList& columns);
    // Where each data field is read from, and as what.
    struct ReadColumn
    {
        int column;
        int index;
        TFieldType type;
    };
    std::vector<ReadColumn> ReadColumns() const;
    void ReadRows(QSqlQuery& query);
    // The same from rows read whole; their values are taken.
    void ReadRowValues(std::vector<QVariantList>& rows);
    // Statuses, order and calculated fields of the rows just read.
    void RowsRead();
    void RebuildFieldIndex();
    // What depends on the field layout is read again; the index itself stays.
    void FieldsChanged();
    // Adds field `i` to the name index and the field list.
    void IndexField(size_t i);
    void SetState(TDataSetState state);
    void Notify(Notice notice, TField* field = nullptr, int position = -1);
    // A value of the current row changed (null: several): announced now, or at the end of
    // SetWithOneNotice.
    void NotifyRecordChanged(TField* field);
    void InsertRow(bool append);
    void MoveTo(qsizetype position);
    void PositionAfterOpen();
    void ApplyMasterParams();
    QVariantList MasterValues() const;
    // `field`, when given, is the one master field that changed.
    void MasterChanged(const TField* field = nullptr);
    // Whether the master has no current row and gives every parameter of the statement.
    bool MasterHasNoRow() const;
    void ParseParams();

    // Row access. Values are read through Cell, which turns date text (SQLite) into
    // QDateTime on first use.
    QVariant* CurrentRow() const;
    QVariant* ActiveRow() const;
    qint64 CurrentRowId() const;
    const QVariant& Cell(QVariant* row, int index) const;
    QVariant FieldValue(const TField& field) const;
    QVariant FieldOldValue(const TField& field) const;
    void SetFieldValue(TField& field, const QVariant& value);
    // Sets the calculated and lookup fields of `row`; after a change of `changed` only the
    // lookups keyed by it are looked up again.
    void CalculateRow(QVariant* row, const TField* changed = nullptr);
    // The same after changes of the fields at `changed` (indexes); none means all of them.
    void CalculateRowAfter(QVariant* row, const std::vector<int>& changed);
    // Notes that field `changed` of `row` (-1: the whole row) was set since the row was last
    // calculated: the row is calculated once, when one of its calculated or lookup fields
    // is next read or the row is posted, however many values were set meanwhile.
    void MarkStale(QVariant* row, int changed);
    // Calculates `row` now if values were set on it since; nothing otherwise.
    void CalculateStale(QVariant* row) const;
    void CalculateStaleRows() const;
    void ForgetStale(const QVariant* row);
    // Calculates a row on its post (or the post's failure), once.
    void CalculatePosted(QVariant* row);
    const QList<int>& LookupKeyIndexes(const TField& field) const;
    // The first visible row whose `keyFields` equal `keyValues` exactly; nullptr when none.
    // `indexAtOnce`: many searches follow, so a single key field is indexed on the first.
    QVariant* LookupRow(const QString& keyFields, const QVariant& keyValues, bool indexAtOnce = false) const;
    // The view position of the first visible row whose `field` equals `key` exactly, from
    // the field's keyed index; -1 when none. Nothing when the index cannot answer (a field
    // of another type than integer or text, or rows not yet asked often enough to index,
    // unless `indexAtOnce`).
    std::optional<qsizetype> IndexedPosition(const TField& field, const QVariant& key, bool indexAtOnce = false) const;
    // Whether exact searches by the one field `keyField` can go through a keyed index.
    bool Indexable(const QString& keyField) const;
    // The visible rows or their values changed: the keyed indexes are out of date.
    void RowsChanged() { ++mRowsVersion; }
    bool RowPasses(QVariant* row);
    bool RowMatches(QVariant* row, const QList<TField*>& fields, const QVariantList& keys, TLocateOptions options) const;
    QList<TField*> FieldList(const QString& names) const;
    // The field `names` names when it is a single plain name (unknown ones throw, as in
    // FieldList); null for a list.
    TField* SingleField(const QString& names) const;
    void RebuildView();
    qsizetype ViewIndexOf(quint32 id) const;
    void RemoveFromView(quint32 id);
    void FreeRow(quint32 id);
    std::vector<QVariant> CopyRow(quint32 id) const;

    // Writing.
    TRowChange MakeChange(TUpdateStatus kind, quint32 id, const std::vector<QVariant>* original) const;
    QList<int> ChangedFields(const QVariant* row, const std::vector<QVariant>& original) const;
    const QHash<QString, bool>& TableColumns();
    // Whether a write may name `field` (a writable data field, not an identity) and whether
    // it names its column: PostsValue and the table has it.
    static bool PostsValue(const TField& field);
    bool WritesField(const TField& field);
    // The indexes of the data fields whose columns the table posts write to has, in field
    // order (and mInTable by index): found again whenever the fields or the table's columns
    // are.
    const std::vector<int>& TableFields();
    // Stores a checked value of a data field without handlers in `row` (the active row) and
    // announces it: what SetValue does for such a field once the value is converted.
    void StoreData(QVariant* row, TField& field, QVariant value);
    QString TableReference() const;
    void PostToBatch(quint32 id);
    void DeleteInBatch(quint32 id);

    TSorvanaDB* mConnection;
    QString mCommandText;
    QString mDerivedTable; // the single table of a simple CommandText
    bool mSelectsTableColumns = false; // and it reads columns of it by name only (or every one)
    QStringList mParamNames;
    // The text with positional placeholders, and the parameter of each in order; empty
    // where it cannot stand for the text (ReadsOnHandle).
    QString mPositionalText;
    QStringList mPositionalNames;
    std::optional<QString> mParsedCommandText; // the text the ones above were read from
    // What the last few texts gave, so a text set again (a closed dataset's statement
    // cleared and built anew at the next open) is not read again.
    struct ParsedText
    {
        QString text;
        QStringList paramNames;
        QString derivedTable;
        bool selectsTableColumns = false;
        QString positionalText;
        QStringList positionalNames;
    };
    std::array<ParsedText, 4> mParsedTexts{};
    size_t mNextParsed = 0;
    QVariantHash mParams; // keyed by upper-case name
    TDataSetState mState = dsInactive;
    bool mReadOnly = false;
    bool mModified = false;
    bool mAutoCalcFields = true;
    int mFieldHandlerDepth = 0; // a field's OnValidate or OnChange, or SetTogether, running
    int mRecordNoticesHeld = 0;  // SetWithOneNotice running
    bool mRecordNoticeDue = false;
    struct StaleRow
    {
        QVariant* row;
        std::vector<int> changed;
        bool whole;
    };
    mutable std::vector<StaleRow> mStaleRows; // see MarkStale
    quint64 mStaleMarks = 0;                  // counts MarkStale's calls
    // A calculated value was set by hand on the row being edited: its post works it out whole.
    bool mCalcWholeAtPost = false;
    bool mEof = true;
    bool mBof = true;

    std::vector<std::unique_ptr<TField>> mFields;
    QList<TField*> mFieldList;
    QHash<QString, int> mFieldExact;
    QHash<QString, int> mFieldFolded;
    // FindField's recent answers by the address of the name's characters: a name written
    // as a literal keeps its address, so it is found again without hashing.
    struct FoundField
    {
        const QChar* name = nullptr;
        int index = -1;
    };
    mutable std::array<FoundField, 64> mFoundFields{};
    // Exact Locate and Lookup by one integer or text field: the visible rows' positions by
    // key, built once a second search meets the same rows (or at the first of a lookup of many
    // rows read together), dropped at any change of them.
    struct KeyIndex
    {
        int field = -1;
        quint64 version = 0;
        bool built = false;
        bool usable = false;
        QHash<qint64, qsizetype> numbers;
        QHash<QString, qsizetype> texts;
        qsizetype nullPosition = -1;
    };
    mutable std::vector<KeyIndex> mKeyIndexes;
    quint64 mRowsVersion = 1;
    bool mHasComputedFields = false;
    bool mHasDateFields = false;
    quint64 mFieldLayout = 0;   // tells apart every field set of every dataset
    QStringList mBoundColumns; // the result columns the data fields were last bound to
    // The last INSERT built, for rows writing the same fields.
    QList<int> mInsertFields; // a field written with mServerValueSql is kept as ~index
    QString mInsertTable;
    QString mInsertSql;
    QString mInsertServerSql;
    // The quoted table name and the identity field, kept for the rows a post writes.
    mutable QString mTableReference;
    mutable QString mTableReferenceFor;
    int mIdentityField = -1;
    bool mIdentityKnown = false;
    int mServerValueField = -1;
    QVariant mServerValueProvisional;
    QString mServerValueSql;

    // Rows: values by row id (null once freed), a status per row, every row in order
    // (batch-deleted ones included) and the visible rows.
    std::vector<RowValues> mStore;
    std::vector<quint8> mStatus;
    std::vector<quint32> mOrder;
    std::vector<quint32> mView;
    qsizetype mCursor = -1;
    qsizetype mCursorBeforeInsert = -1;
    QVariant* mOverrideRow = nullptr; // row read by fields during calculation and filtering
    QHash<QString, QVariant>* mLookupCache = nullptr; // lookup results while rows are read
    std::vector<QVariant> mEditOriginal;

    QString mFilter;
    bool mFiltered = false;
    std::unique_ptr<TFilterExpression> mFilterExpression;

    int mDisableCount = 0;
    QList<TDataSource*> mDataSources;
    TDataSource* mMasterSource = nullptr;
    QVariantList mMasterValues;
    bool mReopening = false;

    TLockType mLockType = ltOptimistic;
    QString mUpdateTableName;
    QStringList mKeyFields;
    QString mTableColumnsFor;
    QHash<QString, bool> mTableColumns;
    QStringList mTableColumnNames; // as a SELECT * of the table last named them
    int mTableColumnsRead = 0;            // counts the reads of mTableColumns
    std::vector<int> mTableFields;        // see TableFields, for these columns and fields:
    std::vector<bool> mInTable;           // by field index: its column is in the table
    int mTableFieldsRead = -1;
    quint64 mTableFieldsLayout = 0;
    QHash<quint32, std::vector<QVariant>> mOriginal; // batch: rows as read, for changed and deleted rows
    std::vector<quint32> mPending;                    // batch: changed rows in order of their first change
    std::vector<quint32> mInFlight;
    // Values written into rows of the post in flight (identity keys read back, FillNewRows),
    // with the values they replaced.
    struct WrittenValue
    {
        quint32 row;
        int field;
        QVariant before;
    };
    std::vector<WrittenValue> mReadBack;
    bool mAdoptMasterValues = false; // FillNewRows linked the rows to a master key just given
};

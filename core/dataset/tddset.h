#pragma once

#include "tdataset.h"

#include <QByteArray>
#include <QFlags>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantHash>
#include <functional>
#include <optional>
#include <vector>

class TDDTransaction;

// Parts of the WHERE clause a dataset leaves out.
enum TEFilterOption
{
    foNotUseFilter = 0x1,
    foNotUseUserFilter = 0x2,
    foNotUseSubeFilter = 0x4
};
Q_DECLARE_FLAGS(TEFilterOptions, TEFilterOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TEFilterOptions)

// The changes a dataset accepts.
enum TUpdateKind
{
    ukModify = 0x1,
    ukInsert = 0x2,
    ukDelete = 0x4
};
Q_DECLARE_FLAGS(TUpdateKinds, TUpdateKind)
Q_DECLARE_OPERATORS_FOR_FLAGS(TUpdateKinds)

// The dataset every form and data module uses for its tables. It writes its own SELECT
// (SQL Server text) from a table name, filters and an order; fills in new rows (counter
// key, branch, column defaults) and rows on their way to the database (master link,
// ADD_/EDIT_ stamps, empty strings as NULL, empty numbers as 0); records edits and
// deletions in LOG while a framework user is known (new rows too, "EKLE", while the
// connection's eLogInserts is on); repairs its table's structure; and
// holds its changes for a TDDTransaction group.
//
// Change rows in LOG never carry secrets: a column whose name contains SIFRE, PAROLA,
// PASSWORD, PSWD or PASS (in any case) is left out of both change texts, whatever the
// table. The row is written after the change's own statement, in the same transaction,
// inside a savepoint of its own: a failed LOG insert shows "Log Kaydedilemedi; " and the
// change goes on; a failed change leaves no LOG row.
class TDDSet : public TDataSet
{
public:
    // The connection is not owned; without one, the first open takes DefaultConnection().
    explicit TDDSet(TSorvanaDB* connection = nullptr);
    ~TDDSet() override;

    // The component name, for TDDTransaction::FindDataSet.
    QString Name;

    // Published properties. Changes to the statement's parts take effect at the next open.
    QString eTableName;
    TEFilterOptions eFilterOptions;
    // "DETAYFIELD=:MASTERFIELD": the master's field of the parameter's name fills it.
    QString eMasterDetayFilter;
    QString eFilter;
    QString eFilterUser;
    QString eFilterSube;
    // Values of the :NAME parameters eFilterUser and eFilterSube name, bound at each open.
    // Their names must not clash with the statement's other parameters (list forms prefix
    // them, ":LFG1").
    QVariantHash eFilterUserParams;
    QVariantHash eFilterSubeParams;
    // Values of the :NAME parameters eFilter names (an opener's condition), bound at each
    // open unless foNotUseFilter is set.
    QVariantHash eFilterParams;
    QString eOrder;
    QString eTop;
    QString eColumns;
    bool eNotClrCT = false;
    bool eDistinct = false;
    bool eSubeZorunlu = false;
    bool eNotSetNumFZero = false;
    bool eNotUseWithNoLock = false;
    TUpdateKinds eAllowedUpdateKinds = TUpdateKinds(ukModify | ukInsert | ukDelete);
    bool eInitDefaultValues = false;
    bool eEmptyStringsToNull = true;
    // Whether `field`'s value in a row (`row` indexed as Fields()) is a secret although its
    // column is not (a settings row whose key names a password). Such a value goes into LOG's
    // change texts as "***", so a change is recorded without it; a deleted row's text leaves
    // it out. Null: no value is secret by its row.
    std::function<bool(const TField& field, const QVariantList& row)> eSecretValue;

    // The batch group; setting it leaves the old group and joins the new one. Not owned.
    TDDTransaction* eTransaction() const { return mTransaction; }
    void SeteTransaction(TDDTransaction* group);

    // The SELECT the properties give (SQL Server text); empty without eTableName.
    QString BuildSelect() const;
    // eTableName, else the word after "FROM " in the statement text; empty when none.
    QString TableNameFind() const;
    // Closes, clears a built statement, opens; returns whether the dataset is open. Held
    // changes are refused (ESystemError): they are written or cancelled first.
    bool CloseOpen();
    // Reads the current row again from the server, keeping the position.
    void RefreshRecord();
    // Closes and opens with the controls disabled, back on the same row (found by its key)
    // when it is still there.
    void RefreshWithoutBlink();
    // The bookmark key of the current row: from 1, for each byte of the bookmark (its four
    // bytes, low first) the decimal digits of the number and of the byte joined and read
    // back, cut to a signed 32-bit number. Bookkeeping of held rows uses the engine's row
    // ids instead, which never collide.
    int GetBookmarkValue() const;
    static int GetBookmarkValue(const QByteArray& bookmark);

    // Refused (with the message "Transaction kullanıldığında filtre kullanılamaz.!") in a
    // batch group.
    void SetFilter(const QString& text) override;
    void SetFiltered(bool value) override;

    // The next key for the table and first field from the counter of SAYACLAR named after
    // the table (started after the table's highest key). Server errors reach the caller.
    qint64 SayacBul();

    // Structure repair. OpenFix opens and widens; when opening fails (a field the table
    // lacks) it adds the missing columns instead and returns false. False at once when
    // already open. Errors of the ALTER statements reach the caller.
    bool OpenFix();
    // Widens string columns shorter than the dataset's fields (never narrows), then opens.
    bool ModifyTable();
    // Adds the data fields the table lacks, then opens. A field type without a column type
    // shows "Bu Alan Tipi Bulunamadı; Field Name :" and the field name.
    bool AlterTable();
    // Inserts a copy of the current row with a new key; the copy stays in insert state.
    bool Clone();
    // Reads the table's column defaults into the fields' default expressions, once.
    void InitDefaultValues();

    // Held changes, or an edit or insert under way.
    bool HasChanges() const override;
    // Held changes, or a modified current row.
    bool HasUncommittedChanges() const;
    // `msg` in the connection's language (eUserLang) through the dictionary tables
    // LANGSENT and LANGSENTD, adding missing rows; `msg` itself for Turkish, or when the
    // dictionary cannot be read.
    QString DDSetExcStr(const QString& msg);
    // Whether the dataset had persistent fields at its last open.
    bool DesignTimeFieldExists() const { return mDesignTimeFieldExists; }

    // Writes the held changes in one transaction (nested in the caller's), with their
    // change rows; on failure nothing is written and the changes stay held.
    void UpdateBatch();

    // The SQL Server column type of a field for the repairs; empty for types without one.
    static QString ColumnTypeSql(const TField& field);
    // Whether a column must be kept out of LOG's change texts.
    static bool IsSecretColumn(const QString& name);
    // The connection datasets without one of their own take: the main data module's
    // company connection, set by the module while it exists. Not owned; may be null.
    static TSorvanaDB* DefaultConnection();
    static void SetDefaultConnection(TSorvanaDB* connection);
    // A table name in brackets, unless it is bracketed already or qualified.
    static QString Bracketed(const QString& name);

protected:
    void DoAfterCancel() override;
    void DoAfterClose() override;
    void DoAfterDelete() override;
    void DoAfterEdit() override;
    void DoAfterInsert() override;
    void DoAfterOpen() override;
    void DoAfterPost() override;
    void DoBeforeCancel() override;
    void DoBeforeDelete() override;
    void DoBeforeEdit() override;
    void DoBeforeInsert() override;
    void DoBeforeOpen() override;
    void DoBeforePost() override;
    void DoOnNewRecord() override;

    void InternalWriteRow(const TRowChange& change) override;
    QList<TPendingStatement> BuildRowStatements(const TRowChange& change) override;
    // New rows posted while their master had no key yet take it as they are written (the
    // master, written first, may number itself only then).
    void BeforeBuildPending() override;

private:
    friend class TDDTransaction;

    TDataSet* Master() const;
    // The detail field and master field eMasterDetayFilter links; null when it links none.
    std::pair<TField*, TField*> MasterLink() const;
    TSorvanaDB& RequireConnection();
    void ApplyDefaultExpressions();
    void NormaliseFields();
    bool RowDiffers() const;
    bool WantsChangeRow(const TRowChange& change) const;
    // `newKey`: the key a new row was numbered, when its values do not hold it.
    void WriteChangeRow(const TRowChange& change, const QString& newKey = {});
    // The held changes' statements, remembering their changes for the change rows.
    QList<TPendingStatement> BuildGroupStatements();
    void WriteChangeRows();
    void RestoreGroup();
    QString CounterName() const;
    bool TakesCounterKey();
    void BindFilterParams(const QVariantHash& values);
    int IdentityKeyField() const override;

    // What BuildSelect builds from.
    struct SelectParts
    {
        QString tableName;
        TEFilterOptions filterOptions;
        QString masterDetayFilter;
        QString filter;
        QString filterUser;
        QString filterSube;
        QString order;
        QString top;
        QString columns;
        bool distinct = false;
        bool notUseWithNoLock = false;
        bool operator==(const SelectParts&) const = default;
    };
    static QString SelectOf(const SelectParts& parts);

    TDDTransaction* mTransaction = nullptr;
    // The last statement BuildSelect built, and its parts.
    mutable QString mSelect;
    mutable SelectParts mSelectParts;
    mutable bool mSelectBuilt = false;
    bool mDesignTimeFieldExists = false;
    bool mCollectChanges = false;
    // Whether the first field is an identity column of the table; asked once per open.
    std::optional<bool> mFirstFieldIdentity;
    QList<TRowChange> mChangeQueue;
    // The names eMasterDetayFilter's text mLinkText links, read from it once.
    mutable QString mLinkText;
    mutable QString mLinkDetailName;
    mutable QString mLinkMasterName;
    // The data fields NormaliseFields looks at (texts, and numbers other than keys and
    // references), for the field layout mNormalisedLayout.
    std::vector<TField*> mNormalised;
    quint64 mNormalisedLayout = 0;
};

/*
 * Runs the record commands of a list-and-record form over a list dataset, a record grid dataset
 * and further detail datasets, asking the form by signal to change page, hide or close. Adding,
 * editing or copying a list row first switches the list to batch locking, so its row stays held
 * until Save. Save gathers the open datasets into one temporary transaction group, and Cancel and
 * the closing commands drop held work instead. The page in front and the page the form started on
 * decide what most commands act on and whether they end in a page change or a close request.
 */
#include "listformcontroller.h"

#include "counters.h"
#include "dialogroutines.h"
#include "dialogs.h"
#include "eabort.h"
#include "edatabaseerror.h"
#include "formdesign.h"
#include "sqldialect.h"
#include "sqlroutines.h"
#include "tddset.h"
#include "tddtransaction.h"
#include "tfield.h"
#include "translate.h"
#include "tsorvanadb.h"

#include <QScopeGuard>

#include <algorithm>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The most fields a copied row takes values for.
constexpr int kMaxCopiedFields = 256;

const QString kNoRight = u"Yetkiniz Yok"_s;
const QString kNoRecord = u"Kayıt Yok!"_s;
const QString kReadOnlyActive = u"Sadece Okuma Modu Aktif"_s;

// A null dataset counts as not being edited, so callers can pass the list or record dataset
// without checking that it was set.
bool Editing(const TDataSet* dataSet)
{
    return dataSet && (dataSet->State() == dsEdit || dataSet->State() == dsInsert);
}

bool Open(const TDataSet* dataSet)
{
    return dataSet && dataSet->Active();
}

// Whether the dataset holds work the user would lose: a changed row under way or held rows.
bool Changed(const TDDSet* dataSet)
{
    if (!Open(dataSet))
        return false;
    // An edit that was started but has altered nothing does not count here, because Modified is
    // still false. CloseQuery therefore also asks Editing for the list when it needs to catch such
    // a row.
    return (Editing(dataSet) && dataSet->Modified()) || dataSet->PendingCount() > 0;
}

// Cancel ends the row under way first, then CancelBatch discards the rows already posted but still
// held. Does nothing on a null or closed dataset.
void Drop(TDDSet* dataSet)
{
    if (!Open(dataSet))
        return;
    if (Editing(dataSet))
        dataSet->Cancel();
    if (dataSet->PendingCount() > 0)
        dataSet->CancelBatch();
}

// The detail field and the master field of a "DETAY=:MASTER" link; empty when none.
std::pair<QString, QString> MasterLink(const TDDSet& detail)
{
    // For "DETAY=:MASTER" the separator is found at index 5, so the left part is "DETAY" and the
    // right part, from index 7, is "MASTER". A separator at index 0 would leave no detail field
    // and counts as no link.
    const QString link = detail.eMasterDetayFilter;
    const qsizetype eq = link.indexOf(u"=:"_s);
    if (eq <= 0)
        return {};
    return {link.left(eq).trimmed(), link.mid(eq + 2).trimmed()};
}

// Held new rows of `detail` that refer to the master's old key take its new one.
void Relink(TDDSet& detail, const QString& masterField, const QVariant& oldKey, const QVariant& newKey)
{
    // The link must name the very field whose key changed, compared without regard to case; a
    // detail linked through another master field keeps its values.
    const auto [detailField, linkedField] = MasterLink(detail);
    if (detailField.isEmpty() || linkedField.toCaseFolded() != masterField.toCaseFolded() || !Open(&detail))
        return;
    TField* field = detail.FindField(detailField);
    if (!field)
        return;
    // The loop moves the cursor through the whole detail, so the position is kept and restored
    // while controls are still disabled; the guard enables them only on leaving the function.
    const TBookmark at = detail.GetBookmark();
    detail.DisableControls();
    const auto enable = qScopeGuard([&detail] { detail.EnableControls(); });
    for (detail.First(); !detail.Eof(); detail.Next()) {
        // Only rows not yet in the table are touched. If the master key went from 41 to 57, a held
        // new row with 41 takes 57, while a stored row with 41 belongs to the record that already
        // owns that key and stays.
        if (detail.UpdateStatus() == usInserted && field->Value() == oldKey) {
            detail.Edit();
            field->SetValue(newKey);
            detail.Post();
        }
    }
    if (at != kNoBookmark && detail.BookmarkValid(at))
        detail.GotoBookmark(at);
}

// The dataset a failed write names a field of, for the field's label in the message.
const TDataSet& FailedDataSet(const EDatabaseError& error, const QList<TDDSet*>& sets)
{
    // The first dataset in save order that has a field named like the error's constraint object is
    // taken. With no match the first set answers, so `sets` must not be empty; Save checks this
    // before calling.
    for (const TDDSet* dataSet : sets) {
        if (!error.ConstraintObject().isEmpty() && dataSet->FindField(error.ConstraintObject()))
            return *dataSet;
    }
    return *sets.front();
}

} // namespace

ListFormController::ListFormController(QObject* parent) : QObject(parent) {}

ListFormController::~ListFormController() = default;

void ListFormController::SetListDataSet(TDDSet* dataSet)
{
    // The lock type is remembered here and nowhere else, and it decides whether the list later
    // returns to immediate writing. The dataset must therefore have its intended lock type before
    // it is handed over.
    mList = dataSet;
    mListLock = dataSet ? dataSet->LockType() : ltOptimistic;
}

void ListFormController::SetRecordDataSet(TDDSet* dataSet)
{
    mRecord = dataSet;
    // The record grid's rows are saved with the record, so they are held until then.
    if (mRecord)
        mRecord->SetLockType(ltBatchOptimistic);
}

void ListFormController::AddDetailDataSet(TDDSet* dataSet)
{
    // A dataset added twice would be visited twice by the drop and change checks, so repeats are
    // ignored, as is null.
    if (!dataSet || mDetails.contains(dataSet))
        return;
    mDetails.append(dataSet);
    dataSet->SetLockType(ltBatchOptimistic);
}

void ListFormController::RemoveDetailDataSet(TDDSet* dataSet)
{
    mDetails.removeAll(dataSet);
}

void ListFormController::ApplyRights(const QString& userGroup)
{
    // The caption is the lookup key for the rights, so SetCaption has to run before this.
    mRights = ReadListFormRights(userGroup, mCaption);
}

void ListFormController::SetRequiredFields(const QString& zorunluAlan)
{
    mRequired = RequiredFieldNames(zorunluAlan);
}

void ListFormController::MarkRequiredFields()
{
    if (!mList)
        return;
    // Names are folded to one case on both sides, so a stored "KODU" also marks a field called
    // "Kodu". Fields outside the list have their mark cleared, which makes the call repeatable
    // after the list changes.
    QStringList keys;
    for (const QString& name : std::as_const(mRequired))
        keys.append(name.toCaseFolded());
    for (TField* field : mList->Fields())
        field->SetRequired(keys.contains(field->FieldName().toCaseFolded()));
}

bool ListFormController::EditRequiredFields()
{
    Require(mDesignRight);
    if (!mList)
        return false;
    QStringList fields;
    QStringList checked;
    for (const TField* field : mList->Fields()) {
        if (!field->IsData())
            continue;
        fields.append(field->FieldName());
        if (mRequired.contains(field->FieldName(), Qt::CaseInsensitive))
            checked.append(field->FieldName());
    }
    // No value means the user cancelled, while an empty list is a real answer that leaves no field
    // required.
    const std::optional<QStringList> picked =
        CurrentDialogs().PickFromList(u"Zorunlu Alanları Seç"_s, fields, checked);
    if (!picked)
        return false;
    // Stored before the members change: if the write throws, the required fields in memory and the
    // marks on the dataset stay as they were.
    SaveRequiredFields(mFormName, *picked, mDesignRight);
    mRequired = *picked;
    MarkRequiredFields();
    return true;
}

ListFormSituation ListFormController::Situation() const
{
    ListFormSituation s;
    s.rights = mRights;
    s.page = mPage;
    s.recordGridShown = mRecordGridShown && mRecord;
    // The form's read-only flag and the dataset's own are combined once; each kind of change must
    // then also be among the update kinds the dataset allows.
    const bool writable = !mReadOnly && mList && !mList->ReadOnly();
    if (mList) {
        s.state = mList->State();
        s.canInsert = writable && mList->eAllowedUpdateKinds.testFlag(ukInsert);
        s.canModify = writable && mList->eAllowedUpdateKinds.testFlag(ukModify);
        s.canDelete = writable && mList->eAllowedUpdateKinds.testFlag(ukDelete);
        s.hasRow = mList->Active() && !mList->IsEmpty();
        // An inactive list reports both ends at once, so neither direction looks open for moving.
        s.bof = !mList->Active() || mList->Bof();
        s.eof = !mList->Active() || mList->Eof();
    } else {
        s.state = dsInactive;
        s.canInsert = s.canModify = s.canDelete = false;
    }
    // Held work on the record page is saved with the record.
    s.batch = (mList && mList->PendingCount() > 0) || (mRecord && mRecord->LockType() == ltBatchOptimistic)
              || std::any_of(mDetails.begin(), mDetails.end(), [](const TDDSet* d) { return d->PendingCount() > 0; });
    return s;
}

bool ListFormController::Enabled(ListAction action) const
{
    return ActionEnabled(action, Situation());
}

void ListFormController::Require(bool right) const
{
    if (!right)
        AbortWithError(kNoRight);
}

void ListFormController::CheckWritable(TUpdateKind kind) const
{
    // Any one of four conditions refuses: a read-only form, no list, a read-only dataset or an
    // update kind that is not allowed. Rights are a separate matter, checked through Require.
    if (mReadOnly || !mList || mList->ReadOnly() || !mList->eAllowedUpdateKinds.testFlag(kind))
        AbortWithError(kind == ukModify ? u"Sadece Okuma Modu"_s : kReadOnlyActive);
}

void ListFormController::HoldList()
{
    // A record opened on the record page is written only by its save, together with its
    // lines: posting it early (as a new line does) holds it instead of writing it.
    if (mList->LockType() == ltOptimistic)
        mList->SetLockType(ltBatchOptimistic);
}

void ListFormController::ShowPage(ListPage page)
{
    // The page is stored before the signal goes out, so a directly connected slot that reads
    // Page() already sees the new one.
    mPage = page;
    Q_EMIT PageRequested(page);
}

void ListFormController::RequestClose(int modalResult)
{
    mModalResult = modalResult;
    Q_EMIT CloseRequested(modalResult);
}

void ListFormController::CloseOrHide()
{
    // Modal comes first: a modal form has to end with a result for its opener, so it is closed
    // even if it could otherwise be hidden.
    if (mModal)
        RequestClose(CancelModalResult);
    else if (HideOnClose())
        Q_EMIT HideRequested();
    else
        RequestClose(0);
}

void ListFormController::Add()
{
    Require(mRights.Ekle);
    // With the record grid in front the new row goes to the grid, and the list's update kinds are
    // not consulted, only the form's read-only flag. The row is held because SetRecordDataSet put
    // this dataset in batch mode.
    if (mPage == ListPage::Record && mRecordGridShown && mRecord) {
        if (mReadOnly)
            AbortWithError(kReadOnlyActive);
        if (!mRecord->Active())
            mRecord->Open();
        mRecord->Append();
        Q_EMIT RecordsChanged();
        return;
    }
    if (mPage != ListPage::List || !mList)
        return;
    if (!mList->Active())
        mList->Open();
    CheckWritable(ukInsert);
    // Holding starts before Insert, so that a Post of the new row made before Save keeps it in the
    // batch.
    HoldList();
    mList->Insert();
    mViewOnly = false;
    ShowPage(ListPage::Record);
    Q_EMIT RecordsChanged();
}

void ListFormController::Edit()
{
    Require(mRights.Yenile);
    // An empty list is still accepted while a row is being inserted, since that row is the record
    // to go on with.
    if (!mList || ((!mList->Active() || mList->IsEmpty()) && mList->State() != dsInsert))
        AbortWithError(kNoRecord);
    CheckWritable(ukModify);
    HoldList();
    // A row already in edit or insert is left as it is; the command then only brings its page to
    // the front.
    if (mList->State() == dsBrowse)
        mList->Edit();
    mViewOnly = false;
    ShowPage(ListPage::Record);
}

void ListFormController::View()
{
    if (!mList || !mList->Active() || mList->IsEmpty())
        AbortWithError(kNoRecord);
    mViewOnly = true;
    ShowPage(ListPage::Record);
}

void ListFormController::CheckRequired()
{
    if (!Open(mList) || mList->IsEmpty())
        return;
    // A row that is neither being edited nor held as changed is not checked, so a save of detail
    // rows alone is not stopped by an old list record with a missing value. Only the current list
    // row is examined.
    if (!Editing(mList) && mList->UpdateStatus() == usUnmodified)
        return;
    if (const TField* missing = MissingRequiredField(*mList, mRequired))
        AbortWithError(RequiredFieldText(*missing));
}

QList<TDDSet*> ListFormController::SaveGroup() const
{
    // The list comes first, then the record grid, then the details, and closed datasets are left
    // out. The contains check keeps a record grid that is also registered as a detail from joining
    // twice.
    QList<TDDSet*> sets;
    for (TDDSet* dataSet : {mList, mRecord}) {
        if (Open(dataSet))
            sets.append(dataSet);
    }
    for (TDDSet* dataSet : mDetails) {
        if (Open(dataSet) && !sets.contains(dataSet))
            sets.append(dataSet);
    }
    return sets;
}

void ListFormController::WriteAll()
{
    const QList<TDDSet*> sets = SaveGroup();
    if (sets.isEmpty())
        return;
    // The datasets join one group for this save and leave it afterwards: the group holds
    // every change and writes them in one transaction, or none.
    struct Kept
    {
        TDDSet* dataSet;
        TDDTransaction* group;
    };
    std::vector<Kept> kept;
    TDDTransaction group;
    group.SetCachedUpdates(true);
    for (TDDSet* dataSet : sets) {
        // The group each dataset belonged to is noted before AddDataSet, so the guard below can
        // put it back.
        kept.push_back({dataSet, dataSet->eTransaction()});
        group.AddDataSet(dataSet);
    }
    // Declared after `group`, so it runs before the group is destroyed: every dataset is back in
    // its former group by then, also when the save throws. The list stays in batch mode after a
    // failed save, as its rows are still held.
    const auto restore = qScopeGuard([&] {
        for (const Kept& k : kept)
            k.dataSet->SeteTransaction(k.group);
        // The list goes back to writing at once once nothing of it is held.
        if (mList && mListLock == ltOptimistic && mList->PendingCount() == 0 && !Editing(mList))
            mList->SetLockType(ltOptimistic);
    });
    try {
        group.Post();
        return;
    } catch (const EDatabaseError& error) {
        // Only a unique violation whose new key is found in the list's table is worth a second
        // attempt. Any other error is rethrown as it came, for Save to report.
        if (error.ConstraintOf() != EDatabaseError::Constraint::Unique || !NewKeyTaken())
            throw;
    }
    // A counter left behind its table: repaired, the record draws a new key (and its held
    // detail rows follow it), and the save runs once more.
    TField* key = mList->Fields().first();
    // The old key is copied before the field is overwritten, since Relink needs it to recognise
    // the detail rows that refer to this record.
    const QVariant oldKey = key->Value();
    RepairCounter(mList->TableNameFind(), key->FieldName(), mList->Connection());
    mList->Edit();
    // The new key is drawn only after the counter has been repaired; drawn earlier, it could
    // collide again.
    key->SetAsInteger(int(mList->SayacBul()));
    mList->Post();
    for (TDDSet* dataSet : sets) {
        if (dataSet != mList)
            Relink(*dataSet, key->FieldName(), oldKey, key->Value());
    }
    // This attempt stands outside the try, so a second failure goes straight to Save and there is
    // no further retry.
    group.Post();
}

bool ListFormController::NewKeyTaken() const
{
    // Only a new list row with a counter key qualifies, because an existing record or a key typed
    // by the user must not be renumbered.
    if (!Open(mList) || mList->UpdateStatus() != usInserted || !CounterKeyed(*mList) || !mList->Connection())
        return false;
    // Asked of the table rather than read from the error, which does not say which of the
    // saved tables refused its row.
    const TField* key = mList->Fields().first();
    try {
        return mList->Connection()
                   ->Scalar(u"SELECT COUNT(*) FROM %1 WHERE %2 = ?"_s.arg(TDDSet::Bracketed(mList->TableNameFind()),
                                                                      u'[' + key->FieldName() + u']'),
                            {key->Value()})
                   .toInt()
               > 0;
    } catch (const EDatabaseError& error) {
        // A failed check is logged and answered with false, so WriteAll rethrows the error that
        // started the check and the user sees that one.
        SaveErrorLog(ErrorLogText(error));
        return false;
    }
}

bool ListFormController::Save()
{
    if (Open(mList)) {
        // The right follows the row, not the button: a new row, even one already posted and held,
        // needs the add right, and a changed one the edit right. An unchanged list row needs
        // neither, so detail rows can be saved beside it.
        if (mList->State() == dsInsert || mList->UpdateStatus() == usInserted)
            Require(mRights.Ekle);
        else if (mList->State() == dsEdit || mList->UpdateStatus() == usModified)
            Require(mRights.Yenile);
        if (Editing(mList) || mList->PendingCount() > 0)
            CheckWritable(mList->State() == dsInsert ? ukInsert : ukModify);
    }
    // Stands before the try, so a missing required field aborts the command without being reported
    // as a failed write.
    CheckRequired();
    try {
        WriteAll();
    } catch (const EDatabaseError& error) {
        SaveErrorLog(ErrorLogText(error));
        // The sets are gathered again because FailedDataSet takes the first of them when no field
        // matches; with none open, the plain message is used.
        const QList<TDDSet*> sets = SaveGroup();
        const QString text = sets.isEmpty() ? u"Kayıt yapılamadı : %1"_s.arg(error.Message())
                                            : ClassifyPostFailure(error, FailedDataSet(error, sets)).message;
        CurrentDialogs().Show(Dialogs::Kind::Error, text);
        Q_EMIT RecordsChanged();
        return false;
    } catch (const EAbort&) {
        // An abort passes on unchanged, so it is not shown as a failed save.
        throw;
    } catch (const ESystemError& error) {
        CurrentDialogs().Show(Dialogs::Kind::Error, u"Kayıt yapılamadı : %1"_s.arg(error.Message()));
        Q_EMIT RecordsChanged();
        return false;
    }
    // Read and reset in one step, so the print exception holds for this save and the next one
    // leaves the record page again.
    const bool forPrint = std::exchange(mSaveForPrint, false);
    Q_EMIT RecordsChanged();
    if (forPrint)
        return true;
    if (Open(mRecord))
        mRecord->Close();
    if (mStartPage == ListPage::Record) {
        // The first field serves as the record's key for the opener. An empty or closed list gives
        // an empty string.
        mSelectedKey = Open(mList) && !mList->IsEmpty() ? mList->Fields().first()->AsString() : QString();
        RequestClose(mModal ? OkModalResult : 0);
    } else {
        ShowPage(ListPage::List);
    }
    return true;
}

bool ListFormController::AnyChanges() const
{
    if (Changed(mList) || Changed(mRecord))
        return true;
    return std::any_of(mDetails.begin(), mDetails.end(), [](const TDDSet* d) { return Changed(d); });
}

void ListFormController::DropChanges()
{
    // Details before the list: a list row that moves reopens its details.
    for (TDDSet* dataSet : std::as_const(mDetails))
        Drop(dataSet);
    Drop(mRecord);
    Drop(mList);
    if (mList && mListLock == ltOptimistic && mList->PendingCount() == 0)
        mList->SetLockType(ltOptimistic);
}

bool ListFormController::Cancel()
{
    // The question appears only when something would be lost. Answering no returns before anything
    // is touched.
    if (AnyChanges() && !Confirm(u"Yaptığınız değişiklikler kaydedilmeyecek ! Emin misiniz ?"_s))
        return false;
    DropChanges();
    if (Open(mRecord))
        mRecord->Close();
    mViewOnly = false;
    Q_EMIT RecordsChanged();
    if (mStartPage == ListPage::Record)
        RequestClose(mModal ? CancelModalResult : 0);
    else
        ShowPage(ListPage::List);
    return true;
}

int ListFormController::Delete(const QList<TBookmark>& selected)
{
    if (mPage == ListPage::Record && mRecordGridShown && mRecord)
        return DeleteRecordGridRows(selected);
    // On the detail page the command does nothing, not even a rights check, since the list rows
    // are not what the user sees there.
    if (mPage == ListPage::Detail || !Open(mList))
        return 0;
    Require(mRights.Sil);
    CheckWritable(ukDelete);
    if (Editing(mList))
        return 0;
    QList<TBookmark> rows;
    // Bookmarks that no longer point to a row and repeated ones are dropped, so the count in the
    // question and the returned number match the rows deleted.
    for (TBookmark row : selected) {
        if (mList->BookmarkValid(row) && !rows.contains(row))
            rows.append(row);
    }
    // With row 3 selected and row 7 focused, both go and the question says 2. With rows 3 and 4
    // selected and row 7 focused, only the two selected rows go.
    const TBookmark current = mList->IsEmpty() ? kNoBookmark : mList->GetBookmark();
    // One selected row and another focused: both go, as the user sees both marked.
    if (current != kNoBookmark && rows.size() <= 1 && !rows.contains(current))
        rows.append(current);
    if (rows.isEmpty())
        return 0;
    if (!Confirm(QString::number(rows.size()) + u' ' + Translate(u"Adet Seçili Kayıt Silinecektir. Emin misiniz ? "_s)))
        return 0;
    // The rows are held and written together, so a refused one leaves every row in place.
    const TLockType lock = mList->LockType();
    mList->SetLockType(ltBatchOptimistic);
    // Returns the list to immediate writing once nothing is held. On a failure the handlers cancel
    // the batch before this runs, so the pending count is back to zero by then.
    const auto restore = qScopeGuard([&] {
        if (lock == ltOptimistic && mList->PendingCount() == 0)
            mList->SetLockType(ltOptimistic);
    });
    try {
        mList->DisableControls();
        const auto enable = qScopeGuard([this] { mList->EnableControls(); });
        for (TBookmark row : std::as_const(rows)) {
            mList->GotoBookmark(row);
            mList->Delete();
        }
        mList->UpdateBatch();
    } catch (const EDatabaseError& error) {
        mList->CancelBatch();
        SaveErrorLog(ErrorLogText(error));
        QStringList referencing;
        // A foreign key refusal is explained by naming the tables that refer to this one. If that
        // lookup fails too, its error is logged and the message is built without names.
        if (error.ConstraintOf() == EDatabaseError::Constraint::ForeignKey && mList->Connection()) {
            try {
                TSorvanaDB& db = *mList->Connection();
                for (const ForeignKeyRef& ref : db.Dialect().ReferencingTables(db, mList->TableNameFind()))
                    referencing.append(ref.table);
            } catch (const EDatabaseError& catalogue) {
                SaveErrorLog(ErrorLogText(catalogue));
            }
        }
        Q_EMIT RecordsChanged();
        AbortWithError(ClassifyDeleteFailure(error, referencing).message);
    } catch (...) {
        mList->CancelBatch();
        Q_EMIT RecordsChanged();
        throw;
    }
    Q_EMIT RecordsChanged();
    return int(rows.size());
}

int ListFormController::DeleteRecordGridRows(const QList<TBookmark>& selected)
{
    if (!Open(mRecord))
        return 0;
    Require(mRights.Sil);
    if (mReadOnly)
        AbortWithError(kReadOnlyActive);
    // A grid row still being edited is cancelled first, so its unposted input is lost even if the
    // question below is answered with no.
    if (Editing(mRecord))
        mRecord->Cancel();
    QList<TBookmark> rows;
    for (TBookmark row : selected) {
        if (mRecord->BookmarkValid(row) && !rows.contains(row))
            rows.append(row);
    }
    if (rows.isEmpty() && !mRecord->IsEmpty())
        rows.append(mRecord->GetBookmark());
    if (rows.isEmpty())
        return 0;
    if (!Confirm(u"Seçili Satır Silinecektir ; Emin misiniz ?"_s))
        return 0;
    // Held until the record is saved (the record grid works in batch mode).
    for (TBookmark row : std::as_const(rows)) {
        mRecord->GotoBookmark(row);
        mRecord->Delete();
    }
    Q_EMIT RecordsChanged();
    return int(rows.size());
}

void ListFormController::CopyRow(TDDSet& source)
{
    // The values are collected before Insert, because afterwards the fields belong to the new,
    // empty row.
    std::vector<std::pair<QString, QVariant>> values;
    const QList<TField*>& fields = source.Fields();
    // The limit counts field positions, skipped fields included: in a set of 300 fields, those
    // from index 256 on are not copied. Index 0 is reported to CopyableField as the first field.
    for (int i = 0; i < fields.size() && i < kMaxCopiedFields; ++i) {
        const TField* field = fields[i];
        if (field->IsNull() || !CopyableField(*field, i == 0, mCloneIgnore))
            continue;
        values.emplace_back(field->FieldName(), field->Value());
    }
    source.Insert();
    source.SetTogether([&] {
        for (const auto& [name, value] : values)
            source.FieldByName(name).SetValue(value);
    });
}

void ListFormController::Copy()
{
    // No source means the command has nothing to copy on this page, and it ends before the rights
    // check. An empty record grid ends here silently, whereas an empty list gives a message.
    TDDSet* source = nullptr;
    if (mPage == ListPage::List)
        source = mList;
    else if (mPage == ListPage::Record && mRecordGridShown && Open(mRecord) && !mRecord->IsEmpty())
        source = mRecord;
    if (!source)
        return;
    Require(mRights.Cogalt);
    if (source == mList) {
        if (!Open(mList) || mList->IsEmpty())
            AbortWithError(kNoRecord);
        CheckWritable(ukInsert);
        if (Editing(mList))
            return;
        HoldList();
    } else if (mReadOnly) {
        AbortWithError(kReadOnlyActive);
    } else if (Editing(mRecord)) {
        // Posting keeps the grid row under way among the held rows, so the copy is made from its
        // current values.
        mRecord->Post();
    }
    CopyRow(*source);
    Q_EMIT RecordsChanged();
    if (source == mList) {
        mViewOnly = false;
        ShowPage(ListPage::Record);
    }
}

void ListFormController::Pick()
{
    Require(mRights.Sec);
    // Outside selection mode nothing is picked or closed; the form just shows the record.
    if (!mSelectMode) {
        ShowPage(ListPage::Record);
        return;
    }
    if (!Open(mList) || mList->IsEmpty())
        AbortWithError(kNoRecord);
    if (Editing(mList))
        return;
    mSelectedKey = mList->Fields().first()->AsString();
    // Selection mode ends with the pick, so the same form opened again picks only if the mode is
    // set anew.
    mSelectMode = false;
    mPicked = true;
    RequestClose(PickModalResult);
}

bool ListFormController::CloseQuery()
{
    if (mPage == ListPage::Record && (Editing(mList) || AnyChanges())) {
        if (!Confirm(u"Kaydetmeden kapatıyorsunuz. Emin misiniz?"_s))
            return false;
        DropChanges();
        return true;
    }
    // Away from the record page the question is reversed: yes saves and lets the form close only
    // if Save succeeds, while no drops the changes and lets it close.
    if (Editing(mList) || Changed(mList)) {
        if (Confirm(u"Yaptığınız değişiklik kaydedilecektir emin misiniz?"_s))
            return Save();
        DropChanges();
    }
    return true;
}

void ListFormController::Closed()
{
    // The datasets are handled one by one, so an ESystemError from closing the list is shown and
    // the record grid is still closed. Details only lose their changes and stay open.
    for (TDDSet* dataSet : {mList, mRecord}) {
        try {
            Drop(dataSet);
            if (Open(dataSet))
                dataSet->Close();
        } catch (const EAbort&) {
            throw;
        } catch (const ESystemError& error) {
            ShowMsg(error.Message() + u" : Table Kapatılamıyor"_s);
        }
    }
    for (TDDSet* dataSet : std::as_const(mDetails))
        Drop(dataSet);
    if (mList && mListLock == ltOptimistic && mList->PendingCount() == 0)
        mList->SetLockType(ltOptimistic);
    mSelectMode = false;
}

void ListFormController::Kapat()
{
    switch (mPage) {
    case ListPage::List:
        CloseOrHide();
        break;
    case ListPage::Record:
        // A grid row being inserted is cancelled on its own and the page stays; the next call then
        // cancels the record as a whole.
        if (Open(mRecord) && mRecord->State() == dsInsert)
            mRecord->Cancel();
        else
            Cancel();
        break;
    case ListPage::Detail:
        Geri();
        break;
    }
}

void ListFormController::Geri()
{
    // A form that started on the detail page has no list to return to, so going back ends it: a
    // modal one with the OK result, another by hiding or closing with 0.
    if (mStartPage != ListPage::Detail) {
        ShowPage(ListPage::List);
        return;
    }
    if (mModal)
        RequestClose(OkModalResult);
    else if (HideOnClose())
        Q_EMIT HideRequested();
    else
        RequestClose(0);
}

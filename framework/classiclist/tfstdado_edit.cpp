/*
 * Carries out the record actions of a classic list form: starting, saving, cancelling, copying and
 * deleting rows, on the list itself and on its two detail datasets, and fitting the buttons to the
 * user's rights. The handlers that start a change of a list row set IslemMode and OldRecord before
 * they touch it, because LogTut later passes both to the log. Saving runs through BtnKaydetClick;
 * BitBtn10Click and KYazClick wrap it and then read the dataset's state to learn whether the save
 * was refused. A page switch is always SetActivePage followed by PCChange.
 */
#include "tfstdado.h"

#include "appglobals.h"
#include "classicrecord.h"
#include "dialogroutines.h"
#include "eabort.h"
#include "edatabaseerror.h"
#include "formopenrules.h"
#include "guard.h"
#include "listformrules.h"
#include "sqldialect.h"
#include "sqlroutines.h"
#include "tdataset.h"
#include "tdbgrid.h"
#include "tddset.h"
#include "tfield.h"
#include "tfsdm.h"
#include "translate.h"
#include "tsorvanadb.h"

#include <QAbstractProxyModel>
#include <QItemSelectionModel>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// True while a row is being changed or added; a null dataset counts as not editing. After a save
// it also serves as the sign that the save was refused, since the record is then still open.
bool Editing(const TDataSet* dataSet)
{
    return dataSet && (dataSet->State() == dsEdit || dataSet->State() == dsInsert);
}

// A null, closed or empty dataset has no current row, so the handlers test this before they edit,
// copy or delete one.
bool HasRows(const TDataSet* dataSet)
{
    return dataSet && dataSet->Active() && !dataSet->IsEmpty();
}

// The dataset row (0-based) of a grid index, through any proxy the view sorts with.
int DataSetRow(const QModelIndex& index)
{
    QModelIndex source = index;
    // Proxies can be stacked, so the index is mapped down until its model is no proxy. An invalid
    // index has no model, which ends the loop at once and gives -1.
    while (const auto* proxy = qobject_cast<const QAbstractProxyModel*>(source.model()))
        source = proxy->mapToSource(source);
    return source.isValid() ? source.row() : -1;
}

// The grid's marked rows and its current row, as bookmarks of its dataset. The marks stay
// on the grid (a cancelled question keeps them).
QList<TBookmark> MarkedRows(TDBGrid& grid)
{
    QList<TBookmark> rows;
    TDataSet* dataSet = grid.DataSet();
    if (!HasRows(dataSet))
        return rows;
    // Taken before the loop below moves the dataset, both to return to this row and to add it to
    // the result.
    const TBookmark current = dataSet->GetBookmark();
    if (QItemSelectionModel* selection = grid.selectionModel()) {
        // Two row numberings are needed: the view's rows, to put the marks back on the grid, and
        // the dataset's rows, to move the dataset. They differ as soon as a proxy sorts the view.
        const QList<int> viewRows = [&] {
            QList<int> result;
            for (const QModelIndex& index : selection->selectedRows())
                result.append(index.row());
            return result;
        }();
        QList<int> dataRows;
        for (const QModelIndex& index : selection->selectedRows()) {
            const int row = DataSetRow(index);
            if (row >= 0 && !dataRows.contains(row))
                dataRows.append(row);
        }
        // Bookmarks are gathered in dataset order, not in the order the rows were marked.
        std::sort(dataRows.begin(), dataRows.end());
        dataSet->DisableControls();
        for (int row : std::as_const(dataRows)) {
            // SetRecNo counts from 1 while model rows count from 0: marks on dataset rows 4 and 1
            // are visited as records 2 and 5.
            dataSet->SetRecNo(row + 1);
            rows.append(dataSet->GetBookmark());
        }
        if (dataSet->BookmarkValid(current))
            dataSet->GotoBookmark(current);
        // The grid is reset when the dataset shows again; its marks are put back.
        dataSet->EnableControls();
        if (QItemSelectionModel* after = grid.selectionModel()) {
            for (int row : viewRows)
                after->select(grid.model()->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }
    // The current row is added even when it is not marked: with marks on two rows and the cursor
    // on a third, three rows are returned. With no marks, the result is the current row alone.
    if (current != kNoBookmark && !rows.contains(current))
        rows.append(current);
    return rows;
}

// Asks the delete question for `count` marked rows.
bool ConfirmDelete(qsizetype count)
{
    return AskYesNoCancel(QString::number(count) + u' ' +
                          Translate(u"Adet Seçili Kayıt Silinecektir. Emin misiniz ? "_s));
}

// Deletes the rows, telling the user why when the database refuses them (every row then
// stays).
void DeleteRows(TDataSet& dataSet, const QList<TBookmark>& rows, bool keepHeld)
{
    // Only database errors are turned into a message here; any other exception passes on to the
    // caller. After a refusal the function returns normally, so the callers go on to clear the
    // marks.
    try {
        DeleteClassicRows(dataSet, rows, keepHeld);
    } catch (const EDatabaseError& error) {
        SaveErrorLog(ErrorLogText(error));
        QStringList referencing;
        // The tables that refer to this one are looked up only when a foreign key caused the
        // refusal, so that the message can be built with their names.
        if (error.ConstraintOf() == EDatabaseError::Constraint::ForeignKey && dataSet.Connection()) {
            // A failure while reading the catalogue is only logged. The user still gets the
            // message about the delete, built from the names gathered so far.
            try {
                TSorvanaDB& db = *dataSet.Connection();
                for (const ForeignKeyRef& ref : DialectFor(db).ReferencingTables(db, ClassicTableName(dataSet)))
                    referencing.append(ref.table);
            } catch (const EDatabaseError& catalogue) {
                SaveErrorLog(ErrorLogText(catalogue));
            }
        }
        ShowMsg(ClassifyDeleteFailure(error, referencing).message);
    }
}

} // namespace

void TFStdAdo::WireEdit()
{
    // The buttons, grids and focus events reach the handlers below through the form's own
    // wiring; the required-field check joins the list at showing (InstallRequiredCheck).
}

// Chains the required-field check in front of the list's posts. The dataset is remembered, so
// calling this again for the same list does not add the check a second time.
void TFStdAdo::InstallRequiredCheck()
{
    TDataSet* list = GridDataSet();
    if (!list || list == mRequiredCheckedDataSet)
        return;
    mRequiredCheckedDataSet = list;
    // Every post of the list checks the required fields, however it was started (the
    // record page, editing in the grid, a key).
    const QPointer<TFStdAdo> form(this);
    // The handler lives on the dataset and may be called after the form is gone, hence the
    // QPointer. A handler that was already there is captured before it is replaced and runs first.
    list->BeforePost = [form, previous = list->BeforePost](TDataSet& dataSet) {
        if (previous)
            previous(dataSet);
        // A hidden form does not check, so posts made while it is not showing pass without the
        // required fields.
        if (form && form->isVisible() && form->ZorunluAlanlar)
            CheckClassicRequired(dataSet, *form->ZorunluAlanlar);
    };
}

void TFStdAdo::NewRecClick()
{
    TDataSet* list = GridDataSet();
    if (!list || !NewRec()->isEnabled())
        return;
    IslemMode = ClassicMode::Ekle;
    // A new row has no earlier values, so an empty record stands for them in the log.
    OldRecord = ClassicNullRecord(*list);
    // A read-only list still gets its record page, only without an insert.
    if (!list->ReadOnly())
        list->Insert();
    RecordShow();
    if (TSR()) {
        for (QPushButton* button : {BtnKaydet(), BitBtn10(), KYaz(), BitBtn22()})
            button->setEnabled(true);
    }
}

void TFStdAdo::EditRecClick()
{
    TDataSet* list = GridDataSet();
    if (!EditRec()->isEnabled() || !HasRows(list))
        return;
    IslemMode = ClassicMode::Yenile;
    // The values are copied before Edit, while they are still the stored ones; LogTut needs them
    // as the state before the change.
    OldRecord = ClassicCurrentRecord(*list);
    if (!list->ReadOnly())
        list->Edit();
    RecordShow();
}

void TFStdAdo::KayitSil()
{
    TDataSet* list = GridDataSet();
    // Deleting is limited to the list page, so the same action triggered on another page does
    // nothing.
    if (ActivePage() != PageList || !list || list->ReadOnly() || !DeleteRec()->isEnabled())
        return;
    IslemMode = ClassicMode::Sil;
    OldRecord = ClassicNullRecord(*list);
    const QList<TBookmark> rows = MarkedRows(*DBG());
    // The guard runs RecordNoShow on every way out from here: no rows, a refused question, a
    // finished delete or an exception.
    const auto count = qScopeGuard([this] { RecordNoShow(); });
    if (rows.isEmpty() || !ConfirmDelete(rows.size()))
        return;
    DeleteRows(*list, rows, false);
    DBG()->clearSelection();
}

void TFStdAdo::CloneRecClick()
{
    TDataSet* list = GridDataSet();
    if (!CloneRec()->isEnabled() || !HasRows(list))
        return;
    // The copy is treated as a new row: its earlier values are empty, and the mode tells the log
    // that it came from copying.
    OldRecord = ClassicNullRecord(*list);
    IslemMode = ClassicMode::Cogalt;
    CopyClassicRow(*list, false);
    RecordShow();
}

// Checks the required fields on demand, before a post is tried. It does nothing while the form is
// hidden, without a list, or when no required fields are set.
void TFStdAdo::ZorunluAlanKontrol()
{
    TDataSet* list = GridDataSet();
    if (!isVisible() || !list || !ZorunluAlanlar)
        return;
    CheckClassicRequired(*list, *ZorunluAlanlar);
}

void TFStdAdo::BtnKaydetClick()
{
    // The check comes first, so an exception from it leaves the record page open with nothing
    // saved.
    ZorunluAlanKontrol();
    TDataSet* list = GridDataSet();
    TDataSet* detail = RDBDDataSet();
    const ClassicSaveOutcome outcome = SaveClassicRecord(list, detail);
    // A refusal is shown and ends in a plain return, not in an exception. Callers that go on after
    // a save must therefore test the dataset's state themselves.
    if (!outcome.Saved()) {
        // The record stays as the user left it: saved again after a correction, or
        // dropped with "Vazgeç".
        ShowMsg(outcome.message);
        return;
    }
    // The record's detail dataset is closed with the record unless tAcikRD asks for it to stay
    // open. The cancel and print paths keep the same rule.
    if (detail && !tAcikRD && detail->Active())
        detail->Close();
    if (AP == 1 || AP == -1) {
        // The chosen key is the text of the list's first field, or an empty string when the list
        // has no rows. It is set before done, so it is ready when the dialog ends.
        SelectedKey = HasRows(list) ? list->Fields().first()->AsString() : QString();
        // KaydetYeni holds back the closing for callers that still have work to do after the save.
        if (!KaydetYeni)
            done(QDialog::Accepted);
    } else {
        SetActivePage(PageList);
        PCChange();
    }
    RecordNoShow();
}

void TFStdAdo::BtnVazgecClick()
{
    TDataSet* list = GridDataSet();
    TDataSet* detail = RDBDDataSet();
    // The cancel comes before the detail is closed and the page is left, while both datasets are
    // still open.
    CancelClassicRecord(list, detail);
    if (detail && !tAcikRD && detail->Active())
        detail->Close();
    if (AP == 1) {
        done(QDialog::Rejected);
        return;
    }
    SetActivePage(PageList);
    PCChange();
}

void TFStdAdo::BitBtn10Click()
{
    // With this value BtnKaydetClick takes its page-switching branch and does not end the dialog,
    // so the form is still there for the next record.
    AP = 0;
    KaydetYeni = true;
    // Reset by a guard, because the save can leave by an exception, and a flag left set would keep
    // later saves from closing the form.
    const auto reset = qScopeGuard([this] { KaydetYeni = false; });
    BtnKaydetClick();
    // A refused save keeps its record; the next one starts only after it is stored.
    if (Editing(GridDataSet()))
        return;
    NewRecClick();
}

void TFStdAdo::KYazClick()
{
    TDataSet* list = GridDataSet();
    // A row that is only being looked at is put in edit state first. If the save is refused, the
    // list is then still editing and the test below stops the print.
    if (HasRows(list) && list->State() == dsBrowse && !list->ReadOnly())
        list->Edit();
    {
        // The form closes only after the print.
        const bool kaydetYeni = std::exchange(KaydetYeni, true);
        const auto reset = qScopeGuard([this, kaydetYeni] { KaydetYeni = kaydetYeni; });
        BtnKaydetClick();
    }
    if (Editing(list))
        return;
    PrintRecClick();
    TDataSet* detail = RDBDDataSet();
    if (detail && !tAcikRD && detail->Active())
        detail->Close();
    if (AP == 1) {
        SelectedKey = HasRows(list) ? list->Fields().first()->AsString() : QString();
        done(QDialog::Accepted);
    } else {
        SetActivePage(PageList);
        PCChange();
    }
}

// Deletes the current row of the record's detail after a question. Errors of the delete are not
// caught here and reach the caller.
void TFStdAdo::SatirSil()
{
    TDataSet* detail = RDBDDataSet();
    if (!HasRows(detail))
        return;
    if (Confirm(u"Seçili Satır Silinecektir ; Emin misiniz ?"_s))
        detail->Delete();
}

void TFStdAdo::HepsiniSe1Click()
{
    TDBGrid* grid = DBG();
    QItemSelectionModel* selection = grid->selectionModel();
    QAbstractItemModel* model = grid->model();
    if (!selection || !model || model->rowCount() == 0)
        return;
    // Marking starts at the current row, not at the top: with 10 rows and row 3 current, rows 3 to
    // 9 are marked. Without a current row the index is -1, which becomes 0 and marks the whole
    // list.
    const int first = std::max(0, grid->currentIndex().row());
    const int columns = std::max(1, model->columnCount());
    // The Select flag adds to the marks already there; rows marked above the current one stay
    // marked.
    selection->select(QItemSelection(model->index(first, 0), model->index(model->rowCount() - 1, columns - 1)),
                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void TFStdAdo::BtnDetayClick()
{
    if (!TSD() || !BtnDetay()->isEnabled())
        return;
    SetActivePage(PageDetail);
    PCChange();
    // The title is built last, after PCChange has dealt with the new page.
    SetTitleText(CTSD_Olustur(CTSD));
}

void TFStdAdo::BtnAddClick()
{
    TDataSet* detail = DBDDataSet();
    // Unlike the edit and delete buttons, adding asks only for an open dataset, because the first
    // row has to go into an empty one.
    if (!detail || !detail->Active() || !BtnAdd()->isEnabled())
        return;
    detail->Append();
    DBD()->setFocus();
}

void TFStdAdo::BitBtn3Click()
{
    TDataSet* detail = DBDDataSet();
    if (!HasRows(detail) || !BitBtn3()->isEnabled())
        return;
    detail->Edit();
    DBD()->setFocus();
}

// A double click goes through the edit button's handler, so a disabled button blocks it as well.
void TFStdAdo::DBDDblClick()
{
    BitBtn3Click();
}

void TFStdAdo::BitBtn4Click()
{
    TDataSet* detail = DBDDataSet();
    if (!HasRows(detail) || !BitBtn4()->isEnabled())
        return;
    IslemMode = ClassicMode::Sil;
    // Taken from the detail dataset, not the list: on the detail page LogTut logs that dataset,
    // and the old record has to have the same fields.
    OldRecord = ClassicNullRecord(*detail);
    const QList<TBookmark> rows = MarkedRows(*DBD());
    if (rows.isEmpty() || !ConfirmDelete(rows.size()))
        return;
    // Works as KayitSil does, but on the detail grid and with the keepHeld argument of
    // DeleteClassicRows set.
    DeleteRows(*detail, rows, true);
    DBD()->clearSelection();
}

void TFStdAdo::BitBtn6Click()
{
    TDataSet* detail = DBDDataSet();
    if (!HasRows(detail) || !BitBtn6()->isEnabled())
        return;
    OldRecord = ClassicNullRecord(*detail);
    IslemMode = ClassicMode::Cogalt;
    CopyClassicRow(*detail, true);
}

void TFStdAdo::BitBtn9Click()
{
    TDataSet* detail = DBDDataSet();
    if (!detail)
        return;
    // Closing and opening again reads the rows anew.
    detail->Close();
    detail->Open();
}

void TFStdAdo::BitBtn1Click()
{
    if (AP == 2) {
        done(QDialog::Accepted);
        return;
    }
    SetActivePage(PageList);
    PCChange();
}

void TFStdAdo::DBDExit()
{
    TDataSet* detail = DBDDataSet();
    // The question comes only for a row that was really changed. Answering no does not cancel the
    // row; it stays in edit state.
    if (!Editing(detail) || !detail->Modified())
        return;
    if (Confirm(u"Yaptığınız Değişiklikler Kaydedilmedi; Kaydetmek İster misiniz ?"_s))
        detail->Post();
}

// Stores a new master row when the user enters its detail grid. A list in any other state needs
// nothing. If the post fails, the focus goes back, so that no detail row is started without its
// master.
void TFStdAdo::RDBDEnter()
{
    TDataSet* list = GridDataSet();
    if (!list || list->State() != dsInsert)
        return;
    // Record-detail rows hang on a stored master row.
    try {
        ZorunluAlanKontrol();
        list->Post();
    } catch (const EAbort&) {
        focusPreviousChild();
        throw;
    } catch (const ESystemError& error) {
        ShowMsg(error.Message());
        focusPreviousChild();
        return;
    }
    // Posting ended the insert, so the row is opened again and the user can go on changing the
    // record.
    list->Edit();
}

void TFStdAdo::RDBDColEnter(int column)
{
    TDataSet* detail = RDBDDataSet();
    // An empty FieldDown turns this automatic opening off.
    if (!detail || FieldDown.isEmpty() || column < 0)
        return;
    const QStringList names = RDBD()->VisibleFieldNames();
    if (column >= names.size() || names[column].compare(FieldDown, Qt::CaseInsensitive) != 0)
        return;
    const TField* field = detail->FindField(names[column]);
    // Only an empty lookup opens by itself; a filled one can be passed through without its editor
    // appearing.
    if (!field || field->FieldKind() != fkLookup || !field->IsNull())
        return;
    RDBD()->edit(RDBD()->currentIndex());
}

void TFStdAdo::DBGColEnter(int column)
{
    // In the list grid any lookup column opens on entry, filled or not, but only while a row is
    // being edited and the grid is not read-only.
    TDataSet* list = GridDataSet();
    if (!Editing(list) || column < 0 || DBG()->ReadOnly())
        return;
    const QStringList names = DBG()->VisibleFieldNames();
    if (column >= names.size())
        return;
    const TField* field = list->FindField(names[column]);
    if (field && field->FieldKind() == fkLookup)
        DBG()->edit(DBG()->currentIndex());
}

void TFStdAdo::Yetkilendirme(const QString& UG, const QString& FC, QMenuBar* SMenu)
{
    // Comes before the rights test, so the required-field check is in place even when rights are
    // switched off.
    InstallRequiredCheck();
    if (!RightsActive)
        return;
    ShowStatus(ClassicRightsStatusText(UG, FC));
    ClassicFormRights rights;
    try {
        rights = ReadClassicRights(UG, FC);
    } catch (const EDatabaseError& error) {
        // Rights that cannot be read are not held.
        SaveErrorLog(ErrorLogText(error));
        rights = ClassicRightsFromSets({}, {});
    }
    // The click handlers test their button's enabled state, so disabling a button here also stops
    // the action when it is started another way, such as by a double click.
    const std::pair<QPushButton*, bool> buttons[] = {
        {NewRec(), rights.NewRec},     {EditRec(), rights.EditRec},   {DeleteRec(), rights.DeleteRec},
        {SelectRec(), rights.SelectRec}, {CloneRec(), rights.CloneRec}, {PrintRec(), rights.PrintRec},
        {Report(), rights.Report},     {BtnDetay(), rights.BtnDetay},
        // The detail page's rows follow the same rights as the list's.
        {BtnAdd(), rights.NewRec},     {BitBtn3(), rights.EditRec},   {BitBtn4(), rights.DeleteRec},
        {BitBtn6(), rights.CloneRec},
    };
    for (const auto& [button, enabled] : buttons)
        button->setEnabled(enabled);
    if (!rights.EditRec)
        DBG()->SetReadOnly(true);
    if (SMenu) {
        const QList<QAction*> items = SMenu->actions();
        // Menu items are matched to rights by position, so moving an item in the menu changes
        // which right governs it.
        for (int i = 0; i < items.size(); ++i)
            items[i]->setEnabled(rights.MenuItemEnabled(i));
    }
    if (!rights.Liste) {
        ShowMsg(FormOpenRules::RefusalMessage(UG, FC, NoRightMessage));
        // Closed once the showing is over.
        QTimer::singleShot(0, this, [this] { done(QDialog::Rejected); });
    }
}

void TFStdAdo::LogTut()
{
    // On the detail page the detail row is logged, on any other page the list row. IslemMode and
    // OldRecord must have been set by the handler that started the change.
    TDataSet* record = ActivePage() == PageDetail ? DBDDataSet() : GridDataSet();
    if (record)
        ClassicLogTut(*record, OldRecord, IslemMode);
}

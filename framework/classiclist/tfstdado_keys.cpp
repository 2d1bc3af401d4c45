/*
 * Turns key presses and menu or button clicks on a classic list form into actions. FormKeyDown
 * gathers the state of the form (page, focused control, dataset state, rights) into a
 * ClassicKeyInput, lets ClassicKeyDown decide, and then carries out the returned actions in their
 * order. The decision thus stays apart from the widgets, which only FormKeyDown touches. The click
 * handlers after it open the history, rights, address book, parameter and language windows; the
 * rights and parameter windows appear only once the system password has been accepted.
 */
#include "tfstdado.h"

#include "adminforms.h"
#include "appglobals.h"
#include "classickeys.h"
#include "dialogroutines.h"
#include "dialogs.h"
#include "editors.h"
#include "formopener.h"
#include "listformoutput.h"
#include "rights.h"
#include "settings.h"
#include "sitefolder.h"
#include "tdataset.h"
#include "tdatasource.h"
#include "tdbgrid.h"
#include "tdblookupcombobox.h"
#include "tddset.h"
#include "tfield.h"
#include "tfsdm.h"
#include "translate.h"

#include <QAbstractItemView>
#include <QDateTimeEdit>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTextEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr char16_t kNoRecordHistory[] = u"Kayıt geçmişi bu sürümde henüz yok.";
constexpr char16_t kNoSqlRight[] = u"Sorguyu görmek için form tasarım yetkiniz yok.";

QString CurrentUser()
{
    // FSDM may be null; the user name is then empty, and the rights checks below run with that
    // empty name.
    return FSDM ? FSDM->User : QString();
}

template <class T>
T* AncestorOf(QWidget* widget, const QWidget* stop)
{
    // The walk starts at the widget itself and ends before stop, so stop is not returned even when
    // it has the type T. A null widget gives null.
    for (QWidget* w = widget; w && w != stop; w = w->parentWidget()) {
        if (auto* found = qobject_cast<T*>(w))
            return found;
    }
    return nullptr;
}

// The view columns in the order shown, without hidden ones.
QList<int> ShownColumns(const TDBGrid& grid)
{
    QList<int> columns;
    const QHeaderView* header = grid.horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        // The header counts screen positions, while the model and isColumnHidden use logical
        // indexes. If logical column 2 has been moved to the front of three columns, the result is
        // 2, 0, 1, which is the order the Enter key has to follow.
        const int logical = header->logicalIndex(visual);
        if (!grid.isColumnHidden(logical))
            columns.append(logical);
    }
    return columns;
}

// The lookup field shown in the grid's current column; null for any other column.
TField* CurrentLookupField(const TDBGrid& grid)
{
    const TDataSet* dataSet = grid.DataSet();
    const QModelIndex current = grid.currentIndex();
    if (!dataSet || !current.isValid())
        return nullptr;
    for (const QString& name : grid.VisibleFieldNames()) {
        if (grid.ColumnOfField(name) != current.column())
            continue;
        TField* field = dataSet->FindField(name);
        // The first visible field that maps to the current column settles the answer; if it is
        // missing from the dataset or is no lookup, the search ends with null.
        return field && field->FieldKind() == fkLookup ? field : nullptr;
    }
    return nullptr;
}

// KeyFields holds names separated by semicolons, looked up in the lookup's own dataset. Empty
// parts are skipped, blanks trimmed and unknown names left out, so "A; B;" gives the fields A and
// B when both exist.
QList<TField*> KeyFieldsOf(const TField& lookup)
{
    QList<TField*> keys;
    for (const QString& name : lookup.KeyFields().split(u';', Qt::SkipEmptyParts)) {
        if (TField* key = lookup.DataSet()->FindField(name.trimmed()))
            keys.append(key);
    }
    return keys;
}

// One filled key is enough to count as set. A lookup whose key names cannot be resolved has no
// keys to test and counts as empty.
bool AnyKeySet(const TField& lookup)
{
    for (const TField* key : KeyFieldsOf(lookup)) {
        if (!key->IsNull())
            return true;
    }
    return false;
}

void EnsureEditing(TDataSet& dataSet)
{
    // Edit is called only from another state, so a row already being edited or added goes on as it
    // is.
    if (dataSet.State() != dsEdit && dataSet.State() != dsInsert)
        dataSet.Edit();
}

} // namespace

void TFStdAdo::WireKeys()
{
}

// Returns true when the key has been dealt with. There are two ways out: the filter row may take
// the key and end the method at once, dropping the actions still waiting, or all actions run and
// ClassicKeyDown's consumed flag is returned.
bool TFStdAdo::FormKeyDown(QKeyEvent* event)
{
    QWidget* focus = focusWidget();
    TDataSet* list = GridDataSet();
    const QString user = CurrentUser();
    const QString caption = windowTitle();

    // Whether `dataSet` may be changed by the user here: a row being edited or added may;
    // a browsed one only with the edit right, never on a form opened to look only.
    const auto mayChange = [&](TDataSet* dataSet) {
        // These tests outrank the state below: a closed or read-only dataset, or a form opened
        // with ReadOnlyOpen, refuses the change even if a row is in edit or insert.
        if (!dataSet || !dataSet->Active() || dataSet->ReadOnly() || ReadOnlyOpen)
            return false;
        if (dataSet->State() == dsEdit || dataSet->State() == dsInsert)
            return true;
        return HasFormRight(user, caption, FormRight::Yenile);
    };

    ClassicKeyInput in;
    in.key = event->key();
    in.modifiers = event->modifiers();
    in.onListPage = ActivePage() == PageList;
    in.onRecordPage = ActivePage() == PageRecord;
    in.openedPage = AP;
    // A form without a list dataset counts as browsing, so null must not be read as "being
    // edited".
    in.listBrowsing = !list || (list->State() != dsEdit && list->State() != dsInsert);
    in.selectMode = SecModu;
    in.saveAndNewKey = CtrlInsertSavesAndAdds;

    TDBLookupComboBox* combo = nullptr;
    TDBGrid* grid = nullptr;
    // The order of these tests matters. The bottom bar, the select buttons and the filter panel
    // come before the tests by widget type, so a lookup combo inside the filter panel is handled
    // as part of the filter row and not as a LookupCombo.
    if (focus && GBALt() && GBALt()->isAncestorOf(focus)) {
        in.focus = ClassicFocus::BottomBar;
    } else if (focus && (focus == SelectRec() || focus == SelectRecBYKCHE())) {
        in.focus = ClassicFocus::SelectButton;
    } else if (focus && PFilter() && PFilter()->isAncestorOf(focus)) {
        for (const TFStdAdoFilterEdit& filterEdit : std::as_const(FilterEdits)) {
            if (focus == filterEdit.picker) {
                in.focus = ClassicFocus::FilterDatePicker;
            } else if (focus == filterEdit.edit) {
                // Tag 99 is what makes a filter edit count as a date edit. A control in the panel
                // that is neither the edit nor the picker of an entry leaves in.focus at its
                // default.
                in.focus = filterEdit.tag == 99 ? ClassicFocus::FilterDate : ClassicFocus::FilterEdit;
                in.filterEditHasText = !filterEdit.edit->text().isEmpty();
            }
        }
    } else if ((combo = qobject_cast<TDBLookupComboBox*>(focus))) {
        in.focus = ClassicFocus::LookupCombo;
        TDataSet* dataSet = combo->DataSource() ? combo->DataSource()->DataSet() : nullptr;
        if (dataSet) {
            const TField* field = dataSet->Active() ? dataSet->FindField(combo->DataField()) : nullptr;
            // For a lookup field the key fields tell whether something is chosen; a plain field is
            // asked directly. A closed dataset leaves field null, which counts as no value.
            in.comboHasValue = field && (field->FieldKind() == fkLookup ? AnyKeySet(*field) : !field->IsNull());
            in.comboEditable = mayChange(dataSet);
        } else {
            // A combo without a dataset works on its own KeyValue. No row is changed then, so the
            // edit right is not asked and only ReadOnlyOpen can forbid the change.
            in.comboHasValue = !combo->KeyValue().isNull();
            in.comboEditable = !ReadOnlyOpen;
        }
        in.comboPopupOpen = combo->view() && combo->view()->isVisible();
    } else if ((grid = qobject_cast<TDBGrid*>(focus))) {
        in.focus = ClassicFocus::DataGrid;
        TDataSet* dataSet = grid->DataSet();
        const TField* lookup = CurrentLookupField(*grid);
        in.gridLookupKeySet = lookup && AnyKeySet(*lookup);
        in.gridEditable = !grid->ReadOnly() && mayChange(dataSet);
        const QList<int> shown = ShownColumns(*grid);
        // The last column is the last one shown, not the highest index: with the shown order 2, 0,
        // 1 the cursor is at the end in logical column 1.
        in.gridAtLastColumn = !shown.isEmpty() && grid->currentIndex().column() == shown.last();
        // Adding a row asks for the right Ekle, while changing a browsed row asks for Yenile in
        // mayChange. A user can hold one without the other, so gridEditable cannot stand in for
        // this test.
        in.gridMayAppend = EnterAppendsRows && !grid->ReadOnly() && dataSet && dataSet->Active() &&
                           !dataSet->ReadOnly() && !ReadOnlyOpen && HasFormRight(user, caption, FormRight::Ekle);
    } else if (focus && AncestorOf<TDBGrid>(focus->parentWidget(), this)) {
        // The search starts at the parent, because a focused grid itself was caught above.
        // Standing before the memo test, it also makes a text edit that lives inside a grid an
        // InGridEditor and not a DataMemo.
        in.focus = ClassicFocus::InGridEditor;
    } else if (qobject_cast<QPlainTextEdit*>(focus) || qobject_cast<QTextEdit*>(focus)) {
        in.focus = ClassicFocus::DataMemo;
    }

    // From here on combo is set only for the LookupCombo focus and grid only for DataGrid. The
    // combo and grid actions below use them without a null test, so ClassicKeyDown may return such
    // an action only for the matching focus.
    const ClassicKeyResult result = ClassicKeyDown(in);
    for (const ClassicKeyAction action : result.actions) {
        switch (action) {
        case ClassicKeyAction::RunCalculator:
            RunCalculator();
            break;
        case ClassicKeyAction::OpenAddressBook:
            CurrentListFormOutput().ShowAddressBook();
            break;
        case ClassicKeyAction::CloseForm:
            close();
            break;
        case ClassicKeyAction::ShowListPage:
            SetActivePage(PageList);
            PCChange();
            break;
        case ClassicKeyAction::LastRow:
            if (list && list->Active())
                list->Last();
            break;
        case ClassicKeyAction::FirstRow:
            if (list && list->Active())
                list->First();
            break;
        case ClassicKeyAction::StepFilterDate:
        case ClassicKeyAction::ApplyFilter:
            // The filter row decides whether the control sees the key too.
            if (FilterRowKeyDown(focus, event))
                return true;
            break;
        case ClassicKeyAction::SaveAndNew:
            BitBtn10Click();
            break;
        case ClassicKeyAction::ClearComboValue:
            if (TDataSet* dataSet = combo->DataSource() ? combo->DataSource()->DataSet() : nullptr) {
                TField* field = dataSet->FindField(combo->DataField());
                if (!field)
                    break;
                // Clearing a field changes the row, so the dataset has to be in edit or insert
                // first.
                EnsureEditing(*dataSet);
                // A lookup is emptied through its keys: with the key fields "A;B" both are
                // cleared, because one left filled would still make AnyKeySet report a value.
                if (field->FieldKind() == fkLookup) {
                    for (TField* key : KeyFieldsOf(*field))
                        key->Clear();
                } else {
                    field->Clear();
                }
            } else {
                // Without a dataset there is no field to clear, so the combo's own key value is
                // reset.
                combo->SetKeyValue(QVariant());
            }
            break;
        case ClassicKeyAction::OpenComboList:
            combo->showPopup();
            break;
        case ClassicKeyAction::ClearGridLookup:
            if (TField* lookup = CurrentLookupField(*grid)) {
                EnsureEditing(*grid->DataSet());
                for (TField* key : KeyFieldsOf(*lookup))
                    key->Clear();
            }
            break;
        case ClassicKeyAction::SelectAndClose:
            SelectRecClick();
            break;
        case ClassicKeyAction::GridNextColumn: {
            const QList<int> shown = ShownColumns(*grid);
            // indexOf gives -1 when there is no current cell or its column is hidden, and the
            // cursor then stays put, as it does at the last shown column. With the shown order 2,
            // 0, 1 and the cursor in column 0, at is 1 and the cursor goes to column 1.
            const qsizetype at = shown.indexOf(grid->currentIndex().column());
            if (at >= 0 && at + 1 < shown.size())
                grid->setCurrentIndex(grid->model()->index(grid->currentIndex().row(), shown.at(at + 1)));
            break;
        }
        case ClassicKeyAction::GridAppendRow:
            grid->DataSet()->Append();
            break;
        case ClassicKeyAction::GridFirstColumn: {
            const QList<int> shown = ShownColumns(*grid);
            // The row is read from the current index at this moment, so a move made by an action
            // earlier in the list is taken into account.
            if (!shown.isEmpty() && grid->currentIndex().isValid())
                grid->setCurrentIndex(grid->model()->index(grid->currentIndex().row(), shown.first()));
            break;
        }
        case ClassicKeyAction::RefreshRecordCount:
            RecordNoShow();
            break;
        case ClassicKeyAction::FocusNextControl:
            // focusNextPrevChild goes forward on true, so holding Shift reverses the direction.
            focusNextPrevChild(!(event->modifiers() & Qt::ShiftModifier));
            break;
        }
    }
    return result.consumed;
}

void TFStdAdo::keyPressEvent(QKeyEvent* event)
{
    // Escape ends here and does not reach the base class, so whatever the base does with it stays
    // out of play. Other keys are passed on.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    TFormML::keyPressEvent(event);
}

void TFStdAdo::KaytTarihesiLog1Click()
{
    TDDSet* dataSet = GridDDSet();
    // The first field of the dataset serves as the record's key in the history condition, so the
    // field order matters. The FieldCount test also protects constFirst, which must not be called
    // on an empty list.
    if (!dataSet || !dataSet->Active() || dataSet->IsEmpty() || dataSet->FieldCount() == 0)
        return;
    const QString filter =
        RecordHistoryCondition(dataSet->Fields().constFirst()->AsString(), dataSet->TableNameFind());
    if (!OpenRegisteredForm(u"TFLog"_s, filter, this))
        ShowMsg(QString::fromUtf16(kNoRecordHistory));
}

void TFStdAdo::LogImageClick()
{
    KaytTarihesiLog1Click();
}

void TFStdAdo::YetkiTanmlar1Click()
{
    if (!AskSystemPassword())
        return;
    // Rights are kept by window title, the same text FormKeyDown passes to HasFormRight. A form
    // whose title changes is therefore looked up under other rights.
    RightsFormCaption = windowTitle();
    CurrentEditors().ShowRightsEditor(RightsEditorCondition(windowTitle()));
    // The rights just edited take effect at once.
    RightsCacheClear();
}

void TFStdAdo::GuvenlikImageClick()
{
    YetkiTanmlar1Click();
}

void TFStdAdo::elefonRehberi1Click()
{
    CurrentListFormOutput().ShowAddressBook();
}

void TFStdAdo::HesapMakinesi1Click()
{
    RunCalculator();
}

void TFStdAdo::AktifParametreler1Click()
{
    if (!AskSystemPassword())
        return;
    // The dialog lives on the stack and is the parent of the layout, table and buttons, which are
    // freed with it when the method returns.
    QDialog window(this);
    window.setObjectName(u"AktifParametreler"_s);
    window.setWindowTitle(Translate(u"Aktif Parametreler"_s));
    auto* layout = new QVBoxLayout(&window);
    const QList<std::pair<QString, QString>> parameters = ActiveParameters();
    auto* table = new QTableWidget(int(parameters.size()), 2, &window);
    table->setObjectName(u"TParametreler"_s);
    table->setHorizontalHeaderLabels({Translate(u"Parametre"_s), Translate(u"Değer"_s)});
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    for (int row = 0; row < parameters.size(); ++row) {
        table->setItem(row, 0, new QTableWidgetItem(parameters.at(row).first));
        table->setItem(row, 1, new QTableWidgetItem(parameters.at(row).second));
    }
    table->resizeColumnToContents(0);
    layout->addWidget(table);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, &window);
    // A Close button has the reject role in QDialogButtonBox, so rejected is the signal that
    // arrives.
    connect(buttons, &QDialogButtonBox::rejected, &window, &QDialog::reject);
    layout->addWidget(buttons);
    window.resize(520, 480);
    CurrentDialogs().ModalForm(window.objectName(), [&window] { return window.exec(); });
}

void TFStdAdo::LanguageDesign1Click()
{
    AppSubFolder(u"Lng"_s);
    // The file follows the object name and not the title, so translating the title does not change
    // which file opens: a form named FX opens Lng/FX.Lng.
    OpenInNotepad(ResolveSitePath(u"Lng/"_s + objectName() + u".Lng"_s));
}

void TFStdAdo::LOGOClick()
{
    // The statement shows the tables and conditions behind the list: for form designers only.
    if (!HasFormDesignRight(CurrentUser()))
        AbortWithError(QString::fromUtf16(kNoSqlRight));
    // A command text set on the dataset wins. Without one, a TDDSet shows the SELECT it builds;
    // another kind of dataset gives an empty text.
    const auto statementOf = [](const TDataSet& dataSet) {
        if (!dataSet.CommandText().isEmpty())
            return dataSet.CommandText();
        const auto* ddSet = dynamic_cast<const TDDSet*>(&dataSet);
        return ddSet ? ddSet->BuildSelect() : QString();
    };
    const TDataSet* list = GridDataSet();
    QString text = list ? statementOf(*list) : QString();
    // The detail's statement is shown even when the detail is closed; the label tells which it is,
    // "Acık" for open and "Kapalı" for closed.
    if (const TDataSet* detail = DBDDataSet())
        text += (detail->Active() ? u"\nDetay : (Acık) "_s : u"\nDetay : (Kapalı) "_s) + statementOf(*detail);
    ShowMsg(text);
}

void TFStdAdo::BtnPostClick()
{
    // The wait cursor is scoped to the work that set it, so closing leaves the default one.
    close();
}

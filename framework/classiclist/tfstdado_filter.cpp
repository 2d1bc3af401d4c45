/*
 * Builds and applies the filter of a classic list, and handles its sorting, search and row
 * selection. Column edits, the tab, the typed extra condition and the sort field are kept as form
 * state; Filitrele gathers them into one statement and reopens the list only if the text or a
 * value has changed. The other handlers mostly change one of these inputs and then call Filitrele.
 * Searching with Bul only moves within the rows already loaded. The key handlers return whether
 * they have used the key.
 */
#include "tfstdado.h"

#include "appglobals.h"
#include "classicfilter.h"
#include "dialogroutines.h"
#include "dialogs.h"
#include "eabort.h"
#include "guard.h"
#include "rights.h"
#include "sql/sqldialect.h"
#include "sqlroutines.h"
#include "tdbgrid.h"
#include "tddset.h"
#include "tfield.h"
#include "tfsdm.h"
#include "translate.h"
#include "typedsettings.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>

using namespace Qt::StringLiterals;

namespace {

// The form in which dates are written into the filter edit, and the last one tried when reading
// it.
const QString kDateFormat = u"dd.MM.yyyy"_s;
const char* const kInvalidFilter = "filterInvalid";

const SqlDialect& DialectOf(const TDDSet& list)
{
    // The list's own connection decides the dialect, then the default connection; with neither,
    // the default dialect is used.
    TSorvanaDB* db = list.Connection() ? list.Connection() : TDDSet::DefaultConnection();
    return db ? DialectFor(*db) : DefaultDialect();
}

// Pairs BeginWait with EndWait, also when filtering ends in an exception. Copying is forbidden
// because a second destructor would call EndWait once too often.
struct WaitCursor
{
    WaitCursor() { BeginWait(); }
    ~WaitCursor() { EndWait(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// Whether the statement and its values are those the list was opened with.
bool ListHolds(const TDDSet& list, const ClassicStatement& statement)
{
    // The values are compared as well as the text: changing a filter from one date to another can
    // leave the text the same and alter only a parameter. A closed list never matches, so it gets
    // opened.
    if (!list.Active() || list.CommandText() != statement.text)
        return false;
    for (auto it = statement.params.constBegin(); it != statement.params.constEnd(); ++it) {
        if (list.ParamValue(it.key()) != it.value())
            return false;
    }
    return true;
}

// The edit's own hint (from the design file) comes back once its text reads again.
void MarkFilterEdit(QLineEdit* edit, const QString& error)
{
    const bool invalid = !error.isEmpty();
    const bool wasInvalid = edit->property(kInvalidFilter).toBool();
    // Nothing is redone when the edit stays valid, or stays invalid with the same error.
    if (wasInvalid == invalid && (!invalid || edit->toolTip() == error))
        return;
    // The hint is saved only on the step from valid to invalid. On a second, different error the
    // tooltip already shows the first error, and saving it would lose the edit's own hint.
    if (!wasInvalid)
        edit->setProperty("hintToolTip", edit->toolTip());
    edit->setProperty(kInvalidFilter, invalid);
    edit->setToolTip(invalid ? error : edit->property("hintToolTip").toString());
    edit->setStyleSheet(invalid ? u"QLineEdit { background-color: #FFD0D0; }"_s : QString());
}

} // namespace

void TFStdAdo::WireFilter()
{
    // The buttons, the search box and the tabs are connected with the form's controls; the
    // design file's filter row wires its own date picker.
}

// Posts a changed row, builds the statement from the filter inputs, marks the edits that could not
// be read, and reopens the list if the statement differs from the one it holds. An error on the
// way ends the call with an exception, so code after a call runs only when filtering went through.
void TFStdAdo::Filitrele()
{
    TDDSet* list = GridDDSet();
    if (!list)
        return;
    WaitCursor wait;
    // A changed row is stored first, since the reopen below would drop it. If it cannot be posted,
    // filtering stops with the reason.
    if (AP == PageList && (list->State() == dsEdit || list->State() == dsInsert) && list->Modified()) {
        try {
            list->Post();
        } catch (const ESystemError& error) {
            AbortWithErrorFmt(Translate(u"Kayıt yapılamadı : "_s) + u"%s"_s, {error.Message()});
        }
    }
    // A list whose statement is its caller's own is opened as it is.
    if (list->eTableName.isEmpty()) {
        if (!list->Active())
            list->Open();
        RecordNoShow();
        return;
    }

    ClassicStatementInput input;
    for (const TFStdAdoFilterEdit& filterEdit : std::as_const(FilterEdits)) {
        if (filterEdit.edit)
            input.columns.append({filterEdit.fieldName, filterEdit.edit->text()});
    }
    input.tab = {TabFilitresi, TabFilitresiParams};
    input.extra = EkFilitre()->text();
    input.sortField = SortFieldName;
    // A blank limit falls back to the number in the settings; any other text is passed on as it
    // stands.
    input.rowLimit = MaxKayit.trimmed().isEmpty() ? QString::number(Settings::StdRecordCount()) : MaxKayit;
    // The setting for two guest names matters only to lists that have both fields, so it is read
    // only for those.
    if (list->FindField(u"MADI1"_s) && list->FindField(u"MADI2"_s))
        input.bothGuestNames = ClassicFilterSettings::BothGuestNames();
    const ClassicStatement statement = BuildClassicStatement(*list, input, DialectOf(*list));

    QStringList errors;
    for (const TFStdAdoFilterEdit& filterEdit : std::as_const(FilterEdits)) {
        if (!filterEdit.edit)
            continue;
        const QString error = statement.errors.value(filterEdit.fieldName);
        // Edits without an error are passed too, which removes the mark left by an earlier bad
        // value.
        MarkFilterEdit(filterEdit.edit, error);
        if (!error.isEmpty())
            errors.append(filterEdit.fieldName + u" ("_s + error + u')');
    }
    // Kept on the form even when the list is not reopened below.
    AllFilter = statement.allFilter;
    AllFilterParams = statement.params;
    list->eTop = statement.top;
    // The statement itself is the program's business: the status line, which the sales
    // screen shows to waiters, only says what could not be read.
    ShowStatus(errors.isEmpty() ? QString()
                                : Translate(u"Filtre değeri okunamadı"_s) + u" : "_s + errors.join(u", "_s));
    // An unchanged statement leaves the list open as it is, so repeated calls neither query again
    // nor lose the current row.
    if (ListHolds(*list, statement))
        return;
    // Held rows of a batch would be dropped by the reopen.
    if (list->PendingCount() > 0)
        AbortWithError(Translate(u"Kaydedilmemiş değişiklikler var; önce kaydediniz veya vazgeçiniz."_s));
    // The order matters: the list is closed before its text changes, and the values are set after
    // the text that names them and before the open that uses them.
    list->Close();
    list->SetCommandText(statement.text);
    for (auto it = statement.params.constBegin(); it != statement.params.constEnd(); ++it)
        list->ParamByName(it.key()) = it.value();
    list->Open();
    RecordNoShow();
}

void TFStdAdo::btnFilitreleClick()
{
    Filitrele();
}

// Empties the column edits first and filters once at the end. The tab's condition, the extra
// condition and the sort field stay in force.
void TFStdAdo::PFilterDblClick()
{
    for (const TFStdAdoFilterEdit& filterEdit : std::as_const(FilterEdits)) {
        if (filterEdit.edit)
            filterEdit.edit->clear();
    }
    Filitrele();
}

void TFStdAdo::SBSilClick()
{
    PFilterDblClick();
}

namespace {

const TFStdAdoFilterEdit* DateFilterEdit(const QList<TFStdAdoFilterEdit>& edits, const QString& field)
{
    // The result points into the form's list, so it holds only while that list is not changed.
    // Null means that no edit with a control has this field; letter case is ignored.
    for (const TFStdAdoFilterEdit& filterEdit : edits) {
        if (filterEdit.edit && filterEdit.fieldName.compare(field, Qt::CaseInsensitive) == 0)
            return &filterEdit;
    }
    return nullptr;
}

QDateTime ReadDateTime(const QString& text)
{
    const QString trimmed = text.trimmed();
    // The whole text has to fit a format: "05.03.2024 14:30" fails the first and is read by the
    // second, while "05.03.2024" is read by the last as midnight. Text that fits none gives an
    // invalid value.
    for (const QString& format : {u"dd.MM.yyyy HH:mm:ss"_s, u"dd.MM.yyyy HH:mm"_s, kDateFormat}) {
        const QDateTime value = QDateTime::fromString(trimmed, format);
        if (value.isValid())
            return value;
    }
    return {};
}

} // namespace

void TFStdAdo::cbTarihFiltreVarClick()
{
    const TFStdAdoFilterEdit* dateEdit = DateFilterEdit(FilterEdits, TarihFilitrelemeAlani);
    if (!TarihFiltresiAktif || !dateEdit)
        return;
    QLineEdit* edit = dateEdit->edit;
    QDateTimeEdit* picker = dateEdit->picker;
    if (cbTarihFiltreVar()->isChecked()) {
        if (picker)
            picker->show();
        const QDateTime typed = ReadDateTime(edit->text());
        // A date already typed is kept and only copied to the picker, without filtering again.
        // Otherwise today is filled in and the list is filtered by it.
        if (typed.isValid()) {
            if (picker)
                picker->setDateTime(typed);
            return;
        }
        const QDate today = QDate::currentDate();
        edit->setText(today.toString(kDateFormat));
        if (picker)
            picker->setDate(today);
        Filitrele();
        return;
    }
    if (picker)
        picker->hide();
    // Filters again only if there was a date to remove.
    if (!edit->text().isEmpty()) {
        edit->clear();
        Filitrele();
    }
}

void TFStdAdo::dtpEFiltreCloseUp()
{
    const TFStdAdoFilterEdit* dateEdit = DateFilterEdit(FilterEdits, TarihFilitrelemeAlani);
    if (!TarihFiltresiAktif || !dateEdit)
        return;
    // Only the date part is written, so a time typed earlier is replaced. Without the check mark
    // the picker's date is not taken over, but the list is still filtered.
    if (cbTarihFiltreVar()->isChecked() && dateEdit->picker)
        dateEdit->edit->setText(dateEdit->picker->date().toString(kDateFormat));
    Filitrele();
}

void TFStdAdo::TabGChange()
{
    const int index = TabG()->currentIndex();
    TDDSet* list = GridDDSet();
    // The index is -1 when the bar has no current tab.
    if (index < 0 || !list)
        return;
    WaitCursor wait;
    // The condition is made from the tab's caption, so changing a caption changes what the tab
    // filters.
    const std::optional<SqlCondition> tab =
        ClassicTabCondition(*list, FilitrelemeAlani, TabG()->tabText(index), DialectOf(*list));
    // A caption that does not read keeps the tab's previous condition.
    if (!tab) {
        ShowStatus(Translate(u"Sekme değeri okunamadı"_s) + u" : "_s + TabG()->tabText(index));
        return;
    }
    TabFilitresi = tab->text;
    TabFilitresiParams = tab->params;
    Filitrele();
}

void TFStdAdo::SBEkFilitreClick()
{
    // Typed SQL reaches the statement here: it takes the design right and then the password.
    bool allowed = false;
    try {
        allowed = HasFormDesignRight(FSDM ? FSDM->User : QString());
    } catch (const ESystemError& error) {
        SaveErrorLog(error.Message());
    }
    if (!allowed)
        AbortWithError(Translate(u"Yetkiniz Yok"_s));
    if (!AskNamedPassword(u"Ek Filitre Şifresi"_s))
        return;
    const QString current = EkFilitre()->text();
    EkFilitre()->setVisible(!current.isEmpty());
    const std::optional<QString> typed =
        CurrentDialogs().AskText(Translate(u"Ek Filitreyi Giriniz"_s), Translate(u"Ek Filitre"_s), current);
    // Cancelling the question or leaving the text as it was changes nothing and runs no query.
    if (!typed || *typed == current)
        return;
    // Tested before the field is changed, so a refused text leaves the former condition in force.
    const QString problem = ExtraConditionProblem(*typed);
    if (!problem.isEmpty())
        AbortWithError(problem);
    const QString condition = typed->trimmed();
    // Set before filtering, because Filitrele reads the condition from this control.
    EkFilitre()->setText(condition);
    EkFilitre()->setVisible(!condition.isEmpty());
    try {
        Filitrele();
    } catch (const ESystemError&) {
        // A condition the database refuses is dropped, so the list can be filtered again.
        EkFilitre()->setText(current);
        EkFilitre()->setVisible(!current.isEmpty());
        // The old text must be back before this second run. The throw after it then passes on the
        // error of the condition that was refused.
        RunGuarded([this] { Filitrele(); });
        throw;
    }
}

void TFStdAdo::DBGTitleClick(int column)
{
    const QStringList names = DBG()->VisibleFieldNames();
    TDataSet* list = GridDataSet();
    if (!list || column < 0 || column >= names.size())
        return;
    const QString name = names.at(column);
    const TField* field = list->FindField(name);
    const bool accountCode = name.compare(u"HESAPKODU"_s, Qt::CaseInsensitive) == 0;
    // Sorting is for stored fields; calculated and lookup columns are ignored. HESAPKODU is the
    // exception and passes whatever its kind, even if the list has no such field.
    if (!accountCode && (!field || field->FieldKind() != fkData))
        return;
    const QString sortField = ClassicFilterEditName(name);
    QHeaderView* header = DBG()->horizontalHeader();
    // A click on the column already sorted by turns its sorting off and hides the arrow. Letter
    // case is ignored in the comparison.
    if (SortFieldName.compare(sortField, Qt::CaseInsensitive) == 0) {
        SortFieldName.clear();
        header->setSortIndicatorShown(false);
        return;
    }
    SortFieldName = sortField;
    header->setSortIndicatorShown(true);
    header->setSortIndicator(column, Qt::AscendingOrder);
    Filitrele();
}

void TFStdAdo::Bul()
{
    TDataSet* list = GridDataSet();
    if (!list || !list->Active())
        return;
    // The label's text is the name of the field to search; if the list has no such field, nothing
    // is searched.
    const TField* field = list->FindField(LBul()->text());
    if (!field)
        return;
    std::optional<QVariant> searched;
    try {
        // The typed text is converted to the field's type. No value means there is nothing to
        // search for, while an error is shown translated and ends the call.
        searched = ClassicSearchValue(field->DataType(), EAra()->text(), QDate::currentDate());
    } catch (const ESystemError& error) {
        AbortWithError(Translate(error.Message()));
    }
    if (!searched)
        return;
    DBG()->clearSelection();
    // Only a hit is marked; it relies on the grid's current row having followed the dataset.
    if (ClassicSearchLocate(*list, field->FieldName(), *searched))
        DBG()->selectRow(DBG()->currentIndex().row());
}

void TFStdAdo::BBulClick()
{
    EAra()->setFocus();
    if (!EAra()->text().isEmpty())
        Bul();
}

void TFStdAdo::EAraChange()
{
    TDataSet* list = GridDataSet();
    if (!list || !list->Active())
        return;
    const int limit = SecModu ? ClassicFilterSettings::SelectModeSearchLimit()
                              : ClassicFilterSettings::NormalModeSearchLimit();
    // Larger lists wait for Enter or the search button.
    if (list->RecordCount() > limit)
        return;
    if (!EAra()->text().isEmpty()) {
        Bul();
        return;
    }
    // An emptied search box removes the mark and returns to the first row.
    DBG()->clearSelection();
    list->First();
}

bool TFStdAdo::EAraKeyUp(QKeyEvent* event)
{
    TDataSet* list = GridDataSet();
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (EAra()->text().isEmpty())
            return false;
        // Searches directly, so Enter also works on lists above the limit in EAraChange.
        Bul();
        return true;
    case Qt::Key_End:
    case Qt::Key_Home:
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (!list || !list->Active())
            return false;
        if (event->key() == Qt::Key_End)
            list->Last();
        else if (event->key() == Qt::Key_Home)
            list->First();
        else if (event->key() == Qt::Key_Up)
            list->Prior();
        else
            list->Next();
        // The list has moved, but the key is still reported as unused.
        return false;
    default:
        return false;
    }
}

void TFStdAdo::SelectRecClick()
{
    // Outside select mode there is nothing to choose, so the click only moves the focus to the
    // grid.
    if (!SecModu) {
        DBG()->setFocus();
        return;
    }
    // The user was typing a filter or a search: the click applies it instead.
    if (auto* edit = qobject_cast<QLineEdit*>(focusWidget()); edit && !edit->text().isEmpty()) {
        Filitrele();
        return;
    }
    TDataSet* list = GridDataSet();
    if (!list || !list->Active() || list->IsEmpty())
        AbortWithError(Translate(u"Kayıt Yok!"_s));
    // The list is known to have a current row here. The key and both flags are set before done, so
    // they are ready when the dialog ends.
    SelectedKey = list->Fields().first()->AsString();
    SecModu = false;
    Secildi = true;
    // A result of its own, different from Accepted and Rejected, which are 1 and 0.
    done(99);
}

bool TFStdAdo::FilterRowKeyDown(QWidget* control, QKeyEvent* event)
{
    const TFStdAdoFilterEdit* found = nullptr;
    for (const TFStdAdoFilterEdit& filterEdit : std::as_const(FilterEdits)) {
        // A null control is ruled out first, as it would otherwise equal an edit or picker that is
        // not there.
        if (control && (control == filterEdit.edit || control == filterEdit.picker)) {
            found = &filterEdit;
            break;
        }
    }
    if (!found)
        return false;
    const bool onPicker = control == found->picker;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        // Enter counts as used on a picker or in an edit with text; in an empty edit the list is
        // filtered too, but the key is reported as unused.
        const bool consumed = onPicker || (found->edit && !found->edit->text().isEmpty());
        if (onPicker)
            dtpEFiltreCloseUp();
        // After a picker this is usually a second run, which finds the statement unchanged and
        // returns early. It is still needed when dtpEFiltreCloseUp leaves without filtering.
        Filitrele();
        return consumed;
    }
    case Qt::Key_Up:
    case Qt::Key_Down:
        // Only edits with this tag step through dates; a picker keeps its own arrow keys.
        if (onPicker || found->tag != 99 || !found->edit)
            return false;
        // Up passes a step of -1 and Down a step of 1. Only the text changes; the list is not
        // filtered here.
        found->edit->setText(
            StepFilterDate(found->edit->text(), event->key() == Qt::Key_Up ? -1 : 1, QDate::currentDate()));
        return true;
    default:
        return false;
    }
}

/*
 * Opens dialogs as modal windows, as windows of their own or as tabbed pages of the main window.
 * The openers follow much the same path: create the form, hand it what it needs, ask FormOpenRules
 * for the access, then show it, freeing a modal form before its result is returned. HeldForm keeps
 * the caller's variable in step along the way. The main window and its form area are shared module
 * state in QPointers, so SetFormMainWindow has to run before a form can become a page.
 */
#include "formopener.h"

#include "appglobals.h"
#include "dialogroutines.h"
#include "dialogs.h"
#include "eabort.h"
#include "edatabaseerror.h"
#include "formcaptionfile.h"
#include "formopenrules.h"
#include "formregistry.h"
#include "ilistform.h"
#include "maskedstatement.h"
#include "rights.h"
#include "schemabuilder.h"
#include "sitefolder.h"
#include "sqlroutines.h"
#include "tddset.h"
#include "tformarea.h"
#include "tformml.h"
#include "tfsdm.h"
#include "tfsimple.h"
#include "typedsettings.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>

#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

using Access = FormOpenRules::Access;
using Request = FormOpenRules::Request;

// Dynamic property holding the code of the user who last opened a form shown non-modally.
// ReuseForm compares it with the current user to decide whether a refused form may stay open.
const char kOpenedByProperty[] = "kavixOpenedBy";
const QString kRecordNotFound = u"Aradığınız kayıt bulunmadı !"_s;

QPointer<QMainWindow> gMainWindow;
QPointer<TFormArea> gArea;

TFormArea* ExistingArea()
{
    // The QPointers turn null when the window or area is destroyed. The window() test also rejects
    // an area left in an earlier main window after SetFormMainWindow named another one.
    return gMainWindow && gArea && gArea->window() == gMainWindow.data() ? gArea.data() : nullptr;
}

QString UserGroup()
{
    return FSDM ? FSDM->UserG : QString();
}

QString UserCode()
{
    return FSDM ? FSDM->User : QString();
}

FormOpenRules::FormKind KindOf(QDialog* form)
{
    // The list test comes first: a class that is both an IListForm and a TFormML has to count as a
    // list, because the list rules look at the mode.
    if (dynamic_cast<IListForm*>(form))
        return FormOpenRules::FormKind::List;
    if (qobject_cast<TFormML*>(form))
        return FormOpenRules::FormKind::Base;
    return FormOpenRules::FormKind::Plain;
}

// Rights are looked up by the form's window title, so the form must exist and carry its final
// caption before this is called. HasFormRight runs only when the rules ask for a right; with
// rights inactive or an exempt class it is not called.
Access Decide(FormOpenRules::Opener opener, QDialog* form, const FormClass& formClass, int mode)
{
    const QString caption = form->windowTitle();
    const QString group = UserGroup();
    Request request;
    request.opener = opener;
    request.kind = KindOf(form);
    request.mode = mode;
    request.rightsActive = RightsActive;
    request.exempt = FormOpenRules::IsRightsExempt(formClass.metaObject);
    request.moduleNo = ModuleNo;
    return FormOpenRules::Decide(request,
                                 [&](FormRight right) { return HasFormRight(group, caption, right); });
}

void ShowRefusal(const QString& caption)
{
    ShowMsg(FormOpenRules::RefusalMessage(UserGroup(), caption, NoRightMessage));
}

QDialog* CreateForm(const FormClass& formClass)
{
    if (!formClass.create)
        throw ESystemError(u"Form oluşturulamıyor: "_s + formClass.ClassName());
    QDialog* form = formClass.create();
    // The object name is the key by which FindOwnWindow recognises a form that is already open.
    form->setObjectName(formClass.FormName());
    return form;
}

// The form an opener holds, kept in step with the caller's variable.
class HeldForm
{
public:
    // The assign function is kept by reference and has to outlive this object. There is no
    // destructor that frees the form: openers call Free() on each path that ends it, and a form
    // that stays open simply outlives its HeldForm.
    explicit HeldForm(const FormAssign& assign) : mAssign(assign) {}
    QDialog* get() const { return mForm.data(); }
    QDialog* operator->() const { return mForm.data(); }
    explicit operator bool() const { return !mForm.isNull(); }
    void Set(QDialog* form)
    {
        mForm = form;
        if (mAssign)
            mAssign(form);
    }
    // Frees the form (when it still exists) and clears the caller's variable first.
    void Free()
    {
        // The pointer is saved first because Set(nullptr) empties mForm. Deleting last means that
        // code run by the form's destructor already finds the caller's variable cleared.
        QDialog* doomed = mForm.data();
        Set(nullptr);
        delete doomed;
    }

private:
    const FormAssign& mAssign;
    QPointer<QDialog> mForm;
};

// Frees a form that may be running one of its own handlers: it leaves its tab and its
// name at once and is deleted when control is back in the event loop.
void DiscardForm(QDialog* form)
{
    if (TFormArea* area = ExistingArea())
        area->RemoveTab(form);
    // The object lives on until the deferred delete runs. Without its name it no longer matches a
    // search, so a replacement can be created under the same name meanwhile.
    form->setObjectName(QString());
    form->hide();
    form->deleteLater();
}

// The form shown in a window of its own under `formName`; nullptr when none is.
QDialog* FindOwnWindow(const QString& formName)
{
    // topLevelWidgets() includes hidden windows, so a form that only hid itself on closing is
    // found and shown again. The empty-name test keeps unnamed dialogs from matching.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* form = qobject_cast<QDialog*>(window);
        if (form && !formName.isEmpty() && form->objectName().compare(formName, Qt::CaseInsensitive) == 0)
            return form;
    }
    return nullptr;
}

void ShowOwnWindow(QDialog* form)
{
    form->show();
    form->raise();
    form->activateWindow();
}

void TurnPageControl(QDialog* form, int page)
{
    // "PC" may be a tab widget or a stacked widget. A missing control or a page out of range
    // changes nothing: with 2 pages, 0 and 1 are accepted and 2 is ignored.
    QObject* control = form->findChild<QObject*>(u"PC"_s);
    if (auto* tabs = qobject_cast<QTabWidget*>(control); tabs && page >= 0 && page < tabs->count())
        tabs->setCurrentIndex(page);
    else if (auto* stack = qobject_cast<QStackedWidget*>(control); stack && page >= 0 && page < stack->count())
        stack->setCurrentIndex(page);
}

// Modal forms sit over the window that is active (the main window, or the modal form
// that opened them), so the window system keeps them in front.
int ExecModal(const FormClass& formClass, QDialog* form)
{
    QWidget* owner = QApplication::activeModalWidget();
    if (!owner)
        owner = gMainWindow.data();
    // The window flags are passed along because setParent() with a parent alone would turn the
    // dialog into an embedded child widget. The form cannot be its own parent, hence the
    // comparison.
    if (owner && owner != form)
        form->setParent(owner, form->windowFlags() | Qt::Dialog);
    // The lambda holds a QPointer, so if the form is gone by the time the dialog service runs it,
    // the result is 0, the same value as a cancelled dialog.
    QPointer<QDialog> guard = form;
    return CurrentDialogs().ModalForm(formClass.ClassName(), [guard] { return guard ? guard->exec() : 0; });
}

// Opens the list again after its filter changed; a list that fails to open is repaired by
// adding the columns its table lacks (which opens it), and a failure of that reaches the
// caller.
void ReopenList(TDDSet& dataSet)
{
    try {
        dataSet.CloseOpen();
    } catch (const EDatabaseError&) {
        dataSet.Close();
        AddMissingColumns(dataSet);
    }
}

void EnterEdit(TDDSet& dataSet)
{
    // Anything but an unchanged, non-empty, modifiable dataset in browse state is left as it is,
    // without a message.
    if (!dataSet.ReadOnly() && dataSet.eAllowedUpdateKinds.testFlag(ukModify) && dataSet.State() == dsBrowse &&
        !dataSet.IsEmpty())
        dataSet.Edit();
}

// Prepares a list form's dataset for the mode. False when the record asked for does not
// exist (the warning has been shown).
bool PrepareList(IListForm& list, int mode, const QString& filter, Access access)
{
    TDDSet& dataSet = list.ListDataSet();
    list.SetReadOnly(access == Access::ReadOnly);
    // A new record ignores the filter: the dataset is opened on a condition that selects no rows,
    // so the appended record is the only one in it.
    if (mode == -1) {
        dataSet.Close();
        dataSet.eFilter = NoRowsFilterSql();
        dataSet.CloseOpen();
        dataSet.Append();
        return true;
    }
    // Here the caller's filter replaces the dataset's own condition, since it has to select the
    // wanted record by itself.
    if (mode == 1) {
        dataSet.Close();
        dataSet.eFilter = filter;
        ReopenList(dataSet);
        if (dataSet.IsEmpty()) {
            // The statement goes to the log only: it names tables and conditions.
            SaveErrorLog(kRecordNotFound + u" ("_s + MaskedStatement(dataSet.CommandText()) + u')');
            ShowWarning(kRecordNotFound);
            return false;
        }
        // With read-only access the record is shown but stays in browse state.
        if (access == Access::Allowed)
            EnterEdit(dataSet);
        return true;
    }
    // In the other modes the filter is combined with the list's own condition and the dataset is
    // left closed. An empty filter leaves the dataset untouched.
    if (!filter.isEmpty()) {
        dataSet.Close();
        dataSet.eFilter = ComposeFilterSql(dataSet.eFilter, filter);
    }
    return true;
}

// Brings back a form already open in the main window, with the rights of the caller.
int ReuseForm(const FormClass& formClass, HeldForm& form, int mode, const FormOpenOptions& options,
              TFormArea& area)
{
    QDialog* open = form.get();
    const Access access = Decide(FormOpenRules::Opener::Form, open, formClass, mode);
    if (access == Access::Refused) {
        ShowRefusal(open->windowTitle());
        // A form another user left open is not handed to one without the right to it.
        if (open->property(kOpenedByProperty).toString() != UserCode()) {
            // close() may delete the form, so `form`, whose QPointer would then be null, is tested
            // instead of the raw `open`. A form that survives, hidden or refusing to close, is
            // discarded.
            open->close();
            if (form)
                DiscardForm(open);
            form.Set(nullptr);
        }
        return kFormRefused;
    }
    open->setProperty(kOpenedByProperty, UserCode());
    if (auto* list = dynamic_cast<IListForm*>(open)) {
        TDDSet& dataSet = list->ListDataSet();
        list->SetReadOnly(access == Access::ReadOnly);
        // The query runs again only when the condition differs, so coming back with the same
        // filter does not reload the list.
        if (dataSet.eFilter != options.filter) {
            dataSet.eFilter = options.filter;
            ReopenList(dataSet);
        }
        if (mode == 1 && access == Access::Allowed)
            EnterEdit(dataSet);
    }
    area.ShowPage(open);
    SelectFormTab(open);
    return QDialog::Accepted;
}

void AppendShortcut(const QString& caption, const std::function<void(const QKeySequence&, const QString&)>& apply)
{
    const QString text = Settings::FormShortcut(caption);
    // The hint shows the setting as stored, not Qt's spelling of the parsed sequence. An
    // unreadable text means `apply` is not called at all.
    if (const std::optional<QKeySequence> sequence = FormOpenRules::ParseShortcut(text))
        apply(*sequence, u" ("_s + text + u')');
}

} // namespace

void SetFormMainWindow(QMainWindow* window)
{
    gMainWindow = window;
}

QWidget* WindowOwner()
{
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    if (QWidget* active = QApplication::activeWindow())
        return active;
    return gMainWindow.data();
}

QMainWindow* FormMainWindow()
{
    return gMainWindow.data();
}

TFormArea* EnsureFormArea()
{
    if (!gMainWindow)
        return nullptr;
    if (TFormArea* area = ExistingArea())
        return area;
    // Adopts an area that already sits in this main window, as when the window was switched and
    // then switched back, instead of nesting a second one.
    if (auto* area = gMainWindow->findChild<TFormArea*>(); area && area->window() == gMainWindow.data()) {
        gArea = area;
        return area;
    }
    // takeCentralWidget() hands over ownership of the old content. Without it, setCentralWidget()
    // would delete that content instead of letting the new area keep it.
    QWidget* home = gMainWindow->takeCentralWidget();
    auto* area = new TFormArea(home);
    gMainWindow->setCentralWidget(area);
    // Shown now rather than when the window's layout gets round to it, so a form added at
    // once is shown at once.
    area->show();
    gArea = area;
    return area;
}

QTabBar* EnsureFormTabBar()
{
    TFormArea* area = EnsureFormArea();
    return area ? area->TabBar() : nullptr;
}

int ShowModalForm(const FormClass& formClass, const FormAssign& assign, int page, QWidget* sender)
{
    HeldForm form(assign);
    form.Set(CreateForm(formClass));
    try {
        TurnPageControl(form.get(), page);
        // The page index serves as the mode: for a base or list form, page 0 needs
        // FormRight::Liste and page 2 needs FormRight::Yenile.
        if (Decide(FormOpenRules::Opener::ModalForm, form.get(), formClass, page) == Access::Refused) {
            // The caption is copied because Free() deletes the form before the message is shown.
            const QString caption = form->windowTitle();
            form.Free();
            ShowRefusal(caption);
            return kFormRefused;
        }
        if (auto* base = qobject_cast<TFormML*>(form.get()); base && sender)
            base->FCSRSender = sender;
        const int result = ExecModal(formClass, form.get());
        form.Free();
        return result;
    } catch (...) {
        form.Free();
        throw;
    }
}

int ShowForm(const FormClass& formClass, const FormAssign& assign, int mode, const FormOpenOptions& options)
{
    HeldForm form(assign);
    const QString name = formClass.FormName();
    // The area stays null for a new instance, with the multi-window setting off, or without a main
    // window. EnsureFormArea is called only when a page is wanted, as it rebuilds the window's
    // central widget.
    TFormArea* area = !options.newInstance && MdiActive ? EnsureFormArea() : nullptr;
    const bool ownWindow = !area && !options.newInstance && options.ownWindow;
    if (area) {
        if (QDialog* open = FindOpenForm(name)) {
            form.Set(open);
            return ReuseForm(formClass, form, mode, options, *area);
        }
    } else if (QDialog* open = ownWindow ? FindOwnWindow(name) : nullptr) {
        form.Set(open);
        ShowOwnWindow(open);
        return QDialog::Accepted;
    } else if (QDialog* open = FindOpenForm(name)) {
        // A new modal instance replaces the one open in the main window.
        DiscardForm(open);
    }
    // With no area, ownWindow set and newInstance off, the form gets its own window. With
    // newInstance on it is modal, whatever ownWindow says.
    const bool modal = !area && !ownWindow;
    form.Set(CreateForm(formClass));
    try {
        QDialog* created = form.get();
        auto* list = dynamic_cast<IListForm*>(created);
        auto* simple = qobject_cast<TFSimple*>(created);
        if (list)
            list->SetOpenerFilter(options.filter);
        if (simple)
            simple->FCSRFilitre = options.filter;
        if (auto* base = qobject_cast<TFormML*>(created))
            base->FCSRSender = options.sender;
        BranchFilterSql = BranchIdFilterSql(UserBranchId);
        if (list) {
            // Modes 1 and -1 both lead to page 1, and mode 0 to page 0.
            list->SetPage(std::abs(mode));
            list->SetModal(modal);
        }
        if (simple)
            simple->Modal = options.newInstance;

        const QString caption = created->windowTitle();
        const Access access = Decide(FormOpenRules::Opener::Form, created, formClass, mode);
        if (access == Access::Refused) {
            form.Free();
            ShowRefusal(caption);
            return kFormRefused;
        }
        // Clears the key left by an earlier selection, so it cannot be taken for a pick made in
        // this form.
        SelectedKey.clear();
        if (list) {
            if (!PrepareList(*list, mode, options.filter, access)) {
                form.Free();
                return kFormRefused;
            }
        } else {
            SaveFormCaption(caption);
        }
        if (modal) {
            const int result = ExecModal(formClass, created);
            form.Free();
            return result;
        }
        // Only forms that outlive this call are stamped; modal ones have been freed by now.
        created->setProperty(kOpenedByProperty, UserCode());
        if (ownWindow) {
            // Qt::Window keeps the form a separate window although it becomes a child of the
            // sender's window, which then also deletes it when destroyed.
            if (options.sender)
                created->setParent(options.sender->window(), Qt::Window);
            ShowOwnWindow(created);
            return QDialog::Accepted;
        }
        area->AddForm(created);
        AddFormTab(caption, created);
        return QDialog::Accepted;
    } catch (...) {
        // Covers failures at any step since creation, including a database error in PrepareList:
        // the form is deleted and the caller's variable cleared before the exception goes on.
        form.Free();
        throw;
    }
}

int ShowFormNonModal(const FormClass& formClass, const FormAssign& assign, const QString& filter)
{
    HeldForm form(assign);
    form.Set(CreateForm(formClass));
    try {
        auto* list = dynamic_cast<IListForm*>(form.get());
        if (list) {
            list->SetOpenerFilter(filter);
            // Select mode, page and filter are set before the rights check and before the form
            // runs, so it starts out ready for picking.
            list->SetSelectMode(true);
            list->SetPage(0);
            list->SetModal(true);
        }
        TurnPageControl(form.get(), 0);
        const QString caption = form->windowTitle();
        if (Decide(FormOpenRules::Opener::SelectForm, form.get(), formClass, 0) == Access::Refused) {
            form.Free();
            ShowRefusal(caption);
            return kFormRefused;
        }
        SelectedKey.clear();
        if (list) {
            TDDSet& dataSet = list->ListDataSet();
            dataSet.Close();
            dataSet.eFilter = ComposeFilterSql(dataSet.eFilter, SelectFilterSql(filter));
        } else {
            SaveFormCaption(caption);
        }
        int result = ExecModal(formClass, form.get());
        // `form` is tested before `list` is used, because `list` is a plain pointer that would
        // dangle if the form had been deleted while it ran. A pick overrides the dialog's own
        // result.
        if (list && form && list->Selected())
            result = kFormPicked;
        form.Free();
        return result;
    } catch (...) {
        form.Free();
        throw;
    }
}

void AddFormTab(const QString& caption, QWidget* form)
{
    TFormArea* area = EnsureFormArea();
    // A form that already has a tab is left alone, so repeated calls add no duplicates.
    if (!area || !form || area->TabIndexOf(form) >= 0)
        return;
    area->InsertTab(form, caption);
    SetFormTabCaption(caption, form);
}

void SetFormTabCaption(const QString& caption, QWidget* form)
{
    if (TFormArea* area = ExistingArea())
        area->SetTabCaption(form, FormOpenRules::TabCaption(caption));
}

void SelectFormTab(QWidget* form)
{
    if (TFormArea* area = ExistingArea())
        area->SelectTab(form);
}

// Takes a QObject, so it can also be called from a destroyed() signal, when the widget part no
// longer exists.
void RemoveFormTab(QObject* form)
{
    if (TFormArea* area = ExistingArea())
        area->RemoveTab(form);
}

QDialog* FindOpenForm(const QString& formName)
{
    TFormArea* area = ExistingArea();
    return area ? qobject_cast<QDialog*>(area->FindForm(formName)) : nullptr;
}

bool ShowNavForm(QObject* sender)
{
    if (!sender)
        return false;
    QDialog* form = FindOpenForm(FormOpenRules::NavFormName(sender->objectName()));
    if (!form)
        return false;
    // ExistingArea() cannot be null here, since FindOpenForm returns a form only when there is an
    // area.
    ExistingArea()->ShowPage(form);
    SelectFormTab(form);
    return true;
}

void CloseAllNonModalForms()
{
    TFormArea* area = ExistingArea();
    if (!area)
        return;
    // Works on a copy of the list, because closing forms changes the area's own.
    const QList<QWidget*> forms = area->Forms();
    for (QWidget* form : forms) {
        QPointer<QWidget> guard = form;
        // The page is shown before closing so that isHidden() afterwards means the form hid
        // itself; one that refused to close is still visible and is kept.
        area->ShowPage(form);
        if (guard)
            guard->close();
        // A list that only hides itself on closing goes too: the next user opens it anew.
        if (auto* dialog = qobject_cast<QDialog*>(guard.data()); dialog && dialog->isHidden())
            DiscardForm(dialog);
    }
    area->ShowHome();
}

void ApplyShortcutFromConfig(QAbstractButton* button)
{
    if (!button)
        return;
    // The lambda runs before AppendShortcut returns, so capturing the raw pointer is enough. A
    // button without a tooltip gets just the hint, such as " (Ctrl+F2)".
    AppendShortcut(button->text(), [button](const QKeySequence& sequence, const QString& hint) {
        button->setShortcut(sequence);
        button->setToolTip(button->toolTip() + hint);
    });
}

void ApplyShortcutFromConfig(QAction* action)
{
    if (!action)
        return;
    // Unlike a button, an action without its own tooltip returns its text, so the hint is appended
    // to that.
    AppendShortcut(action->text(), [action](const QKeySequence& sequence, const QString& hint) {
        action->setShortcut(sequence);
        action->setToolTip(action->toolTip() + hint);
    });
}

void SaveFormCaption(const QString& caption)
{
    if (!FormNameSaveMode)
        return;
    AppendFormCaption(ResolveSitePath(u"Users.Cfg"_s), caption);
}

bool OpenRegisteredForm(const QString& className, const QString& filter, QWidget* sender)
{
    const FormClass* formClass = FormRegistry::Find(className);
    if (!formClass)
        return false;
    FormOpenOptions options;
    options.sender = sender;
    options.newInstance = true;
    options.filter = filter;
    // The form is modal and freed before this returns, so there is no variable to assign. The
    // result is dropped: true means the class is registered, even if the opening was refused.
    ShowForm(*formClass, [](QDialog*) {}, 0, options);
    return true;
}

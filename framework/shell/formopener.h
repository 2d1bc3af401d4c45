#pragma once

#include "formregistry.h"

#include <QDialog>
#include <QPointer>
#include <QString>

#include <functional>

class QAbstractButton;
class QAction;
class QMainWindow;
class QTabBar;
class QWidget;
class TFormArea;

// The form openers and the form tabs of the main window. Every form of the system is
// opened here: it is created, handed its filter and mode, checked for the user's right
// to open it and shown, modally as a dialog or, with the multi-window setting on, as a
// page of the main window with a tab in the bar "PCForms" (TFormArea). A form already
// open there is brought back rather than created again, and checked for rights again
// with the mode and user of the new call.

// What ShowForm hands the form besides its mode.
struct FormOpenOptions
{
    // The opening form (FCSRSender of a base form).
    QWidget* sender = nullptr;
    // A new modal instance, freed on return, whatever the multi-window setting says.
    bool newInstance = false;
    // A list form's condition (a record's, with mode 1); "" for none.
    QString filter;
    // Without a form area the form is not modal but a window of its own over the sender's
    // window, and an opening while it is open brings it back; the form ends as its close
    // step says (freed, or hidden for the next opening).
    bool ownWindow = false;
};

// Results of the openers besides the forms' own: refused (read as a cancelled dialog),
// and a row picked in select mode.
inline constexpr int kFormRefused = 0;
inline constexpr int kFormPicked = 99;

// The main window that holds the form area and the tab bar; not owned. The base forms'
// FormClose and FormDestroy remove their tabs there through the form host the program
// installs (MainWindowFormHost). Without a main window every form opens modally.
void SetFormMainWindow(QMainWindow* window);
QMainWindow* FormMainWindow();
// The window a new window belongs to, so that it opens in front of it, takes input while
// that one is modal and goes with it: the modal window in front, else the active window,
// else the main window; nullptr when there is none.
QWidget* WindowOwner();
// The main window's form area, created on first use around the window's central widget;
// nullptr without a main window.
TFormArea* EnsureFormArea();
// The tab bar "PCForms" of the form area; nullptr without a main window.
QTabBar* EnsureFormTabBar();

// Where an opener keeps the form it opened, like the caller's form variable: told the
// form as soon as it exists and nullptr once the opener has freed it.
using FormAssign = std::function<void(QDialog* form)>;

// Creates the form, turns its page control "PC" to `page`, checks the right (base forms
// only: right 3 with a page other than 0, else right 1), shows it modally and frees it.
// Returns its modal result, or kFormRefused after the refusal message.
int ShowModalForm(const FormClass& formClass, const FormAssign& assign, int page = 0, QWidget* sender = nullptr);

// The main opener. `mode`: 0 opens a list, 1 the record the filter selects (in edit
// state when the user may change it), -1 a new record; a list form shows the page given
// by the mode's absolute value. With the multi-window setting on and no new instance
// asked for, the form stays open as a page of the main window (and assigned); otherwise
// it is shown modally and freed. Returns the modal result of a modal form,
// QDialog::Accepted for a form shown in the main window or in a window of its own,
// kFormRefused when the form was refused or the record was not found.
int ShowForm(const FormClass& formClass, const FormAssign& assign, int mode, const FormOpenOptions& options = {});

// Opens the form registered under `className` with `filter` added to its list, in a new
// instance; false when this version has no such form.
bool OpenRegisteredForm(const QString& className, const QString& filter, QWidget* sender = nullptr);

// Opens a list form modally in select mode with `filter` added to its list. Returns
// kFormPicked when the user picked a row (SelectedKey then holds its key), else the
// modal result (kFormRefused when refused). The form is freed in every case.
int ShowFormNonModal(const FormClass& formClass, const FormAssign& assign, const QString& filter);

// The openers for a form variable of a known class, registering the class on the way.
template <class T>
FormAssign AssignTo(QPointer<T>& form)
{
    return [&form](QDialog* opened) { form = qobject_cast<T*>(opened); };
}
template <class T>
int ShowModalForm(QPointer<T>& form, int page = 0, QWidget* sender = nullptr)
{
    return ShowModalForm(FormRegistry::Register<T>(), AssignTo(form), page, sender);
}
template <class T>
int ShowForm(QPointer<T>& form, int mode, const FormOpenOptions& options = {})
{
    return ShowForm(FormRegistry::Register<T>(), AssignTo(form), mode, options);
}
template <class T>
int ShowFormNonModal(QPointer<T>& form, const QString& filter)
{
    return ShowFormNonModal(FormRegistry::Register<T>(), AssignTo(form), filter);
}

// The form tabs. Each does nothing without a main window.
// Gives the form a tab at the front, captioned by SetFormTabCaption, and selects it.
void AddFormTab(const QString& caption, QWidget* form);
// The tab's text: the caption, shortened after a "-" (FormOpenRules::TabCaption).
void SetFormTabCaption(const QString& caption, QWidget* form);
// Brings the form's page to the front and selects its tab.
void SelectFormTab(QWidget* form);
// Removes the form's tab; may be told more than once for a form.
void RemoveFormTab(QObject* form);

// The form open in the main window under `formName`; nullptr when none.
QDialog* FindOpenForm(const QString& formName);
// Brings the open form named by `sender`'s name without its first four characters to the
// front (a menu command or button "mnu_FSTOK" brings FSTOK). False when it is not open.
bool ShowNavForm(QObject* sender);
// Closes every form open in the main window (at a change of user); a form that refuses
// to close stays.
void CloseAllNonModalForms();

// Gives a bar button the shortcut stored for it under "Sistem" / "Standart Form " +
// caption + " Kısayolu" and appends " (" + the shortcut + ")" to its hint. An empty or
// unreadable setting leaves the button as it was.
void ApplyShortcutFromConfig(QAbstractButton* button);
void ApplyShortcutFromConfig(QAction* action);

// Adds the caption to Users.Cfg in the site folder while FormNameSaveMode is on.
void SaveFormCaption(const QString& caption);

#pragma once

#include <QDialog>
#include <QList>
#include <QPointer>

#include <functional>

class QFrame;
class QMouseEvent;
struct FormGeometry;

// The base form of the system's screens. It puts captions into the active language when
// shown, offers the hot keys of the language dictionary (Ctrl+Alt+L) and of the rights
// editor (Ctrl+Alt+Y), the in-place caption editor (Ctrl+Shift+click), solar date editors
// and the saving of the form's size on close. Descendants override FormCreate, FormShow,
// FormClose and FormDestroy and call the base form's where they need it.
class TFormML : public QDialog
{
    Q_OBJECT

public:
    // What happens to a form when it closes: None keeps it open, Hide only hides it, Free
    // deletes it afterwards (not while it runs modally through exec(): such a form
    // belongs to its caller).
    enum class CloseAction { None, Hide, Free };

    explicit TFormML(QWidget* parent = nullptr);
    ~TFormML() override;

    // The message exactly as its caller gave it (message boxes): the dictionary key the
    // caption editor stores a translation of the message under.
    QString OrgMsg;
    // The form has no tab in the main window and takes no caption from a menu item.
    bool NoShowInWindowList = false;
    // The form that opened this one, set by the form openers.
    QPointer<QWidget> FCSRSender;
    // Told when a form this one opened is shown or destroyed. During FormDestroy the
    // form is being deleted: the hook may only compare or forget the pointer.
    std::function<void(TFormML* form)> StdFormOnShow;
    std::function<void(TFormML* form)> StdFormOnDestroy;

    // The in-place caption editor for `sender`, a label, button or group box of this form:
    // with a language other than Turkish active, the setting on and the user allowed to
    // edit the dictionary, asks the new caption and stores it as the translation in the
    // language dictionary in force.
    void EtiketOku(QWidget* sender);

    // Ctrl+Alt+L: the dictionary editor for this form (editors.h).
    void DictionaryHotKey();
    // Ctrl+Alt+Y: the rights editor on this form's rows, for a user allowed to open it and
    // only after the system password (editors.h).
    void RightsHotKey();

    int exec() override;
    void done(int result) override;

    // The close action the last FormClose chose.
    CloseAction LastCloseAction() const { return FLastCloseAction; }
    // True when the form's class or one of its bases is named `className`.
    bool InheritsClass(const char* className) const;
    // The eight handles marking the control whose caption is being edited.
    const QList<QFrame*>& Nodes() const { return FNodes; }

    // The window state, size and position the form host stores for this form.
    FormGeometry Geometry() const;

    // Makes the parts a form makes only when they are first shown or asked for (pages,
    // detail grids, bars); a walk over every control of the form by name (the dictionary's
    // word list, captions set by name) calls it first.
    virtual void MakeAllParts() {}

protected:
    // Once, before the form is first shown, when the descendant has built its controls:
    // the handles, solar date editors and the caption editor's mouse handling.
    virtual void FormCreate();
    // Every time the form is shown: the opener's hook, translation, the menu caption.
    virtual void FormShow();
    // When the form closes: posts the rows left open in its grids (a refused post keeps
    // the form open), hands the size to the form host when the settings ask for it
    // (and the form is not kept maximised), and frees the form unless it is a list form.
    // Setting `action` to None keeps the form open; so does an exception.
    virtual void FormClose(CloseAction& action);
    // Once, when the form is deleted: the opener's hook and the removal of its tab by the
    // form host. A form freed by FormClose runs the descendant's FormDestroy; a form
    // deleted otherwise runs only the base form's (from the destructor).
    virtual void FormDestroy();

    // Controls a form makes after it was first shown (a page built when it is first looked
    // at) get what its creation and show gave the others: the caption editor's mouse
    // handling, translated captions and the solar mode of date editors.
    void AdoptControls(QWidget* part);

    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateNodes();
    void PositionNodes(QWidget* control);
    void ShowNodes(bool visible);
    // Puts the date editors of `part` (the form itself, or controls added later) into
    // solar mode.
    void ApplySolarCalendar(QWidget* part);
    void InstallCaptionEditor();
    bool ControlMouseDown(QWidget* control, QMouseEvent* event);
    void RunFormDestroy();
    // The form whose hook is told about this form: the opener, else the form holding
    // the opener's parent.
    TFormML* HookOwner(bool destroyHook) const;

    QList<QFrame*> FNodes;
    QPointer<QWidget> FCurrentNodeControl;
    bool FCreated = false;
    bool FDestroyed = false;
    int FExecDepth = 0;
    CloseAction FLastCloseAction = CloseAction::Hide;
};

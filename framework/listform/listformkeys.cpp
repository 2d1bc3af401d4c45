/*
 * Catches key presses for one form through a filter on the application, and wheel turns over the
 * grids it was given. A press goes to HandleKey only when its target is the focused control inside
 * the form; true stops the event there, false lets the control have it. The form's actions are
 * optional callbacks run through RunGuarded.
 */
#include "listformkeys.h"

#include "dialogroutines.h"
#include "guard.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWheelEvent>

namespace {

// Looks at the parents too, because a cell editor is a child of its grid. It stops at the window,
// so a dialog opened from a grid does not count as inside it.
bool InsideGridOrMemo(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (qobject_cast<const QAbstractItemView*>(w) || qobject_cast<const QTextEdit*>(w) ||
            qobject_cast<const QPlainTextEdit*>(w))
            return true;
        if (w->isWindow())
            break;
    }
    return false;
}

// isAncestorOf stays within one window, so controls of dialogs opened over the form are not its
// own.
bool OwnedBy(const QObject* object, const QWidget* form)
{
    const auto* widget = qobject_cast<const QWidget*>(object);
    return widget && (widget == form || form->isAncestorOf(widget));
}

} // namespace

ListFormKeys::ListFormKeys(QWidget* form)
    : QObject(form)
    , mForm(form)
{
    setObjectName(QStringLiteral("ListFormKeys"));
    // The application sees key presses first; only those meant for this form are handled.
    qApp->installEventFilter(this);
}

void ListFormKeys::WatchWheel(QAbstractItemView* grid)
{
    grid->viewport()->installEventFilter(this);
    // The filter on the application sees wheel events of other widgets as well; this mark tells
    // the watched grids apart.
    grid->setProperty("listFormWheel", true);
}

bool ListFormKeys::HandleKey(QWidget* focus, QKeyEvent& event)
{
    // Dropping the keypad flag lets Enter, Home and End on the number pad count as unmodified
    // keys.
    const Qt::KeyboardModifiers mods = event.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    const int key = event.key();
    if (mods == (Qt::ControlModifier | Qt::ShiftModifier) && key == Qt::Key_F12) {
        RunGuarded([] { RunCalculator(); });
        return true;
    }
    if (mods == (Qt::ControlModifier | Qt::ShiftModifier) && key == Qt::Key_F11) {
        if (OnAddressBook)
            RunGuarded(OnAddressBook);
        return true;
    }
    if (mods == Qt::ControlModifier && key == Qt::Key_Delete)
        return true;
    if (mods == Qt::ControlModifier && key == Qt::Key_Insert) {
        if (OnCtrlInsert)
            RunGuarded(OnCtrlInsert);
        return true;
    }
    // Without a callback the key falls through to the grid's own handling.
    if (mods == Qt::NoModifier && (key == Qt::Key_End || key == Qt::Key_Home) && OnEndHome &&
        qobject_cast<QAbstractItemView*>(focus)) {
        RunGuarded([&] { OnEndHome(key == Qt::Key_End); });
        return true;
    }
    if (auto* combo = qobject_cast<QComboBox*>(focus)) {
        // An editable combo box needs Delete for its text, so only a fixed list is emptied.
        if (mods == Qt::NoModifier && key == Qt::Key_Delete && !combo->isEditable()) {
            combo->setCurrentIndex(-1);
            return true;
        }
        if (mods == Qt::NoModifier && (key == Qt::Key_Up || key == Qt::Key_Down) && !combo->view()->isVisible()) {
            combo->showPopup();
            return true;
        }
    }
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !(mods & Qt::ControlModifier)) {
        if (InsideGridOrMemo(focus)) {
            if (OnEnterInGrid)
                RunGuarded(OnEnterInGrid);
            // The callback only adds to the key; the grid or memo still gets its Enter.
            return false;
        }
        // An open drop-down takes its own Enter.
        if (auto* combo = qobject_cast<QComboBox*>(focus); combo && combo->view()->isVisible())
            return false;
        QWidget* next = (mods & Qt::ShiftModifier) ? focus->previousInFocusChain() : focus->nextInFocusChain();
        // The focus chain is a ring that also holds controls outside the form; coming back to
        // `focus` ends the search when no other control fits.
        while (next && next != focus && (!(next->focusPolicy() & Qt::TabFocus) || !next->isVisible() ||
                                         !next->isEnabled() || !OwnedBy(next, mForm)))
            next = (mods & Qt::ShiftModifier) ? next->previousInFocusChain() : next->nextInFocusChain();
        if (next)
            next->setFocus(Qt::TabFocusReason);
        return true;
    }
    return false;
}

bool ListFormKeys::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Wheel && watched->parent() &&
        watched->parent()->property("listFormWheel").toBool()) {
        auto* grid = qobject_cast<QAbstractItemView*>(watched->parent());
        const auto* wheel = static_cast<QWheelEvent*>(event);
        const int delta = wheel->angleDelta().y();
        if (grid && delta != 0) {
            // A turn towards the user goes down the list.
            QKeyEvent press(QEvent::KeyPress, delta < 0 ? Qt::Key_Down : Qt::Key_Up, Qt::NoModifier);
            // The press passes the application filter again, but HandleKey does not take a plain
            // Up or Down for a grid, so it arrives.
            QApplication::sendEvent(grid, &press);
            return true;
        }
    }
    if (event->type() == QEvent::KeyPress) {
        auto* widget = qobject_cast<QWidget*>(watched);
        // A press not taken goes on to the parents; only the focused control's is handled.
        if (widget && OwnedBy(widget, mForm) && widget == mForm->window()->focusWidget())
            return HandleKey(widget, *static_cast<QKeyEvent*>(event));
    }
    return QObject::eventFilter(watched, event);
}

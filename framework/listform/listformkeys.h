#pragma once

#include <QObject>

#include <functional>

class QAbstractItemView;
class QKeyEvent;
class QWidget;

// The keys a list form sees before its controls: Enter moves to the next control outside
// grids and memos, Delete empties a combo box, End and Home go to the last or first row,
// Ctrl+Delete is swallowed, Ctrl+Shift+F12 and Ctrl+Shift+F11 start the calculator and the
// address book. A turn of the mouse wheel becomes Up or Down, but only over the grids the
// form hands to WatchWheel: other windows and controls keep their own wheel.
class ListFormKeys : public QObject
{
    Q_OBJECT

public:
    // Watches the keys of `form` and every control inside it.
    explicit ListFormKeys(QWidget* form);

    // Turns the wheel over `grid` (its viewport) into Up and Down presses on the grid.
    void WatchWheel(QAbstractItemView* grid);

    // What End/Home do (the form moves its list or detail dataset): true for the last row.
    std::function<void(bool last)> OnEndHome;
    // Enter was pressed in a grid (the form updates its record counter).
    std::function<void()> OnEnterInGrid;
    // Ctrl+Insert: post the record and insert a new one.
    std::function<void()> OnCtrlInsert;
    // Ctrl+Shift+F11: the address book.
    std::function<void()> OnAddressBook;

    // Handles a key pressed while `focus` has the keyboard; true when it was consumed.
    bool HandleKey(QWidget* focus, QKeyEvent& event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* mForm;
};

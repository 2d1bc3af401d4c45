#pragma once

#include "tformml.h"

class BusySpinner;
class QFrame;
class QLabel;
class QTimer;

// The small borderless loading window shown while a long task runs on the user-interface
// thread. Driven by its class methods: ShowWait shows it (or changes its text) and may
// count one more waiter, CloseWait counts one down and closes it when none is left.
class TFLoadingForm : public TFormML
{
    Q_OBJECT

public:
    explicit TFLoadingForm(QWidget* parent = nullptr);

    // Shows the window with `s` translated; with `aInc` one more waiter is counted. The
    // events waiting are processed (user input excepted) so the window paints.
    static void ShowWait(const QString& s, bool aInc = false);
    // Counts one waiter down; closes the window when none is left. Nothing without a window.
    static void CloseWait();
    static bool isShowing();
    // While showing: keeps the window above the others (true) or not, without activating it.
    static void SetOnTop(bool aValue);
    // While showing: the window closes itself two seconds later unless ShowWait comes first.
    static void IdleApp();
    // The window while showing; null otherwise.
    static TFLoadingForm* Current();
    // The waiters counted.
    static int WaiterCount();

    QFrame* cxGroupBox1 = nullptr;
    QLabel* lblMessage = nullptr;
    BusySpinner* Image1 = nullptr;
    QTimer* Timer1 = nullptr;

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void FormClose(CloseAction& action) override;
};

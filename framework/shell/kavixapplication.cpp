/*
 * Wraps Qt's event delivery in RunGuarded.
 */
#include "kavixapplication.h"

#include "guard.h"

KavixApplication::KavixApplication(int& argc, char** argv) : QApplication(argc, argv)
{
}

bool KavixApplication::notify(QObject* receiver, QEvent* event)
{
    // Stays false if an exception ends delivery before the assignment.
    bool handled = false;
    RunGuarded([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}

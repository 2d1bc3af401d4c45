#pragma once

#include <QApplication>

// The application object: every event passes through the event-loop guard, so no
// exception of the system's code crosses Qt's frames.
class KavixApplication : public QApplication
{
    Q_OBJECT

public:
    KavixApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

#pragma once

#include "guidialogs.h"
#include "guiwaitindicator.h"
#include "mainwindowformhost.h"
#include "tlookandfeel.h"

#include <QList>
#include <QString>

#include <memory>

// The services the program body installs for the layers below it, all at once and for as
// long as this object lives: the dialog seam, the wait indicator, the look and status
// line, the form host, the editors and the language dictionary. A service whose screens
// come in a later version is declared "not built yet": its default stays installed and
// tells the user so when asked. Destroying it restores every default.
class ProgramServices
{
public:
    enum class State { Installed, NotBuiltYet };
    struct Service
    {
        QString name;
        State state;
    };

    ProgramServices();
    ~ProgramServices();
    ProgramServices(const ProgramServices&) = delete;
    ProgramServices& operator=(const ProgramServices&) = delete;

    // Every service the program wires, in the order installed.
    const QList<Service>& Services() const { return mServices; }

    TLookAndFeel& LookAndFeel() { return mLookAndFeel; }

private:
    GuiDialogs mDialogs;
    GuiWaitIndicator mWaitIndicator;
    TLookAndFeel mLookAndFeel;
    MainWindowFormHost mFormHost;
    QList<Service> mServices;
};

// The program's real wiring; needs the application object. Only one may live at a time.
std::unique_ptr<ProgramServices> InstallProgramServices();

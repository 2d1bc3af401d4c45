#pragma once

#include "databasedictionary.h"
#include "guidialogs.h"
#include "guiwaitindicator.h"
#include "mainwindowformhost.h"
#include "programeditors.h"
#include "tlookandfeel.h"

#include <QList>
#include <QString>

#include <memory>

class Scanners;

// The services the program body installs for the layers below it, all at once and for as
// long as this object lives: the dialog seam, the wait indicator, the look and status
// line, the form host, the editors and the language dictionary. A service whose screens
// come in a later version is declared "not built yet": its default stays installed and
// tells the user so when asked. Destroying it restores every default.
// Without a display nobody could answer a message box, so the dialog seam is then the
// standard error stream: messages are written there and every question is refused.
class ProgramServices
{
public:
    enum class State { Installed, NotBuiltYet };
    enum class Display { Screen, None };
    struct Service
    {
        QString name;
        State state;
    };

    explicit ProgramServices(Display display = Display::Screen);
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
    ProgramEditors mEditors;
    DatabaseDictionary mDictionary;
    // The scanners of the documents window; null when the program is built without them.
    std::unique_ptr<Scanners> mScanners;
    QList<Service> mServices;
};

// The program's real wiring; needs the application object. Only one may live at a time.
std::unique_ptr<ProgramServices> InstallProgramServices(ProgramServices::Display display);

// Whether windows of the platform plugin `platformName` can be seen: not on the offscreen
// and minimal platforms, nor on X11 or Wayland without their display variables.
ProgramServices::Display DisplayOf(const QString& platformName, const QString& x11Display,
                                   const QString& waylandDisplay);
// DisplayOf for this process's application and environment.
ProgramServices::Display DisplayOfProcess();

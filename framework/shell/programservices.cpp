#include "programservices.h"

#include "adminformsupport.h"
#include "dialogs.h"
#include "editors.h"
#include "formhost.h"
#include "formregistry.h"
#include "languagedictionary.h"
#include "tfmanual.h"
#include "tflog.h"
#include "scanners.h"
#include "waitindicator.h"

#include <QGuiApplication>

#ifdef KAVIX_HAVE_SANE
#include "sanescanners.h"
#endif

using namespace Qt::StringLiterals;

ProgramServices::ProgramServices(Display display)
{
    // Without a display the headless defaults stay: messages on standard error, no
    // questions, no wait window to raise.
    SetDialogs(display == Display::Screen ? &mDialogs : nullptr);
    SetWaitIndicator(display == Display::Screen ? &mWaitIndicator : nullptr);
    // The look and the status line install themselves with TLookAndFeel.
    SetFormHost(&mFormHost);
    // The editors: the dictionary, the rights and settings editors and the database choice,
    // with the administration forms known by name.
    SetEditors(&mEditors);
    RegisterAdminForms();
    FormRegistry::Register<TFManual>();
    // The change-log viewer, opened by name from the list forms' record history.
    FormRegistry::Register<TFLog>();
    SetLanguageDictionary(&mDictionary);
    mServices = {
        {u"Dialogs"_s, State::Installed},
        {u"WaitIndicator"_s, State::Installed},
        {u"Look"_s, State::Installed},
        {u"StatusLine"_s, State::Installed},
        {u"FormHost"_s, State::Installed},
        {u"Editors"_s, State::Installed},
        {u"LanguageDictionary"_s, State::Installed},
        {u"RecordHistory"_s, State::Installed},
    };
    // Scanning the documents of records.
#ifdef KAVIX_HAVE_SANE
    mScanners = std::make_unique<SaneScanners>();
    SetScanners(mScanners.get());
    mServices.append({u"Scanners"_s, State::Installed});
#else
    mServices.append({u"Scanners"_s, State::NotBuiltYet});
#endif
}

ProgramServices::~ProgramServices()
{
    SetScanners(nullptr);
    SetLanguageDictionary(nullptr);
    SetEditors(nullptr);
    SetFormHost(nullptr);
    SetWaitIndicator(nullptr);
    SetDialogs(nullptr);
}

std::unique_ptr<ProgramServices> InstallProgramServices(ProgramServices::Display display)
{
    return std::make_unique<ProgramServices>(display);
}

ProgramServices::Display DisplayOf(const QString& platformName, const QString& x11Display,
                                   const QString& waylandDisplay)
{
    using Display = ProgramServices::Display;
    if (platformName == u"offscreen"_s || platformName == u"minimal"_s)
        return Display::None;
    if (platformName == u"xcb"_s && x11Display.isEmpty())
        return Display::None;
    if (platformName.startsWith(u"wayland"_s) && waylandDisplay.isEmpty())
        return Display::None;
    // Frame-buffer and other platforms draw on a screen of their own.
    return Display::Screen;
}

ProgramServices::Display DisplayOfProcess()
{
    return DisplayOf(QGuiApplication::platformName(), qEnvironmentVariable("DISPLAY"),
                     qEnvironmentVariable("WAYLAND_DISPLAY"));
}

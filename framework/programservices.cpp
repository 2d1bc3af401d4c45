#include "programservices.h"

#include "dialogs.h"
#include "editors.h"
#include "formhost.h"
#include "languagedictionary.h"
#include "waitindicator.h"

using namespace Qt::StringLiterals;

ProgramServices::ProgramServices()
{
    SetDialogs(&mDialogs);
    SetWaitIndicator(&mWaitIndicator);
    // The look and the status line install themselves with TLookAndFeel.
    SetFormHost(&mFormHost);
    // The dictionary, rights and settings editors, the database choice and the dictionary
    // itself come later: their defaults tell the user.
    SetEditors(nullptr);
    SetLanguageDictionary(nullptr);
    mServices = {
        {u"Dialogs"_s, State::Installed},
        {u"WaitIndicator"_s, State::Installed},
        {u"Look"_s, State::Installed},
        {u"StatusLine"_s, State::Installed},
        {u"FormHost"_s, State::Installed},
        {u"Editors"_s, State::NotBuiltYet},
        {u"LanguageDictionary"_s, State::NotBuiltYet},
    };
}

ProgramServices::~ProgramServices()
{
    SetFormHost(nullptr);
    SetWaitIndicator(nullptr);
    SetDialogs(nullptr);
}

std::unique_ptr<ProgramServices> InstallProgramServices()
{
    return std::make_unique<ProgramServices>();
}

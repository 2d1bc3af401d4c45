#include "ciktisettings.h"

#include "settings.h"
#include "typedsettings.h"

using namespace Qt::StringLiterals;

namespace CiktiSettings {

namespace {

// A setting of this computer in section "Printer"; Setting is Settings::Text or Settings::Switch.
template <typename Setting>
Setting Station(const char16_t* key, const QString& defaultValue)
{
    return {.section = QString::fromUtf16(kSection), .key = QString::fromUtf16(key), .defaultValue = defaultValue,
            .perStation = true};
}

// clang-format off
const Settings::Text WindowsLines = Station<Settings::Text>(kWindowsLines, u"75"_s);
const Settings::Text WindowsFontSizeInWindow = Station<Settings::Text>(kWindowsFontSize, u"9"_s);
const Settings::Text WindowsFontSizeInSetup = Station<Settings::Text>(kWindowsFontSize, u"8"_s);
const Settings::Text WindowsFont = Station<Settings::Text>(kWindowsFontName, u"Courier New"_s);
const Settings::Text ScreenFontInWindow = Station<Settings::Text>(kScreenFontName, u"Courier"_s);
const Settings::Text ScreenFontInSetup = Station<Settings::Text>(kScreenFontName, u"Courier New"_s);
const Settings::Text ScreenFontSize = Station<Settings::Text>(kScreenFontSize, u"9"_s);
const Settings::Text Landscape = Station<Settings::Text>(kLandscapeLimit, u"105"_s);
const Settings::Switch Fixed = Station<Settings::Switch>(kFixedPitch, u"1"_s);
const Settings::Switch RichEdit = Station<Settings::Switch>(kRichEditPrint, u"0"_s);
const Settings::Text DosLines = Station<Settings::Text>(kDosLines, u"55"_s);
const Settings::Text DosBold = Station<Settings::Text>(kDosBold, u"027014"_s);
const Settings::Text DosCondensed = Station<Settings::Text>(kDosCondensed, u"027015"_s);
// clang-format on

} // namespace

QString WindowsLinesText()
{
    return Settings::Value(WindowsLines);
}

QString WindowsFontSizeText(Reader reader)
{
    return Settings::Value(reader == Reader::Window ? WindowsFontSizeInWindow : WindowsFontSizeInSetup);
}

QString WindowsFontName()
{
    return Settings::Value(WindowsFont);
}

QString ScreenFontName(Reader reader)
{
    return Settings::Value(reader == Reader::Window ? ScreenFontInWindow : ScreenFontInSetup);
}

QString ScreenFontSizeText()
{
    return Settings::Value(ScreenFontSize);
}

QString DosLinesText()
{
    return Settings::Value(DosLines);
}

QString DosBoldCommand()
{
    return Settings::Value(DosBold);
}

QString DosCondensedCommand()
{
    return Settings::Value(DosCondensed);
}

int NumberOr(const QString& text, int fallback)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok, 10);
    return ok ? value : fallback;
}

int XPrintLinesPerPage()
{
    return NumberOr(WindowsLinesText(), 0);
}

int XPrintFontSize()
{
    return NumberOr(WindowsFontSizeText(Reader::Window), 9);
}

int LandscapeLimit()
{
    return NumberOr(Settings::Value(Landscape), 105);
}

bool FixedPitch()
{
    return Settings::Value(Fixed);
}

bool RichEditDirectPrint()
{
    return Settings::Value(RichEdit);
}

int DosLinesPerPage()
{
    return NumberOr(DosLinesText(), 0);
}

bool Write(const QString& key, const QString& value)
{
    return WriteStationConfig(QString::fromUtf16(kSection), key, value);
}

} // namespace CiktiSettings

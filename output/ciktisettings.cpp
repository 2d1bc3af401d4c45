/*
 * Reads and writes the print settings of one station configuration section as text, supplying a
 * default for each read. Numeric settings pass through NumberOr, and switches are compared with
 * "1".
 */
#include "ciktisettings.h"

#include "settings.h"

namespace CiktiSettings {

namespace {
QString Read(const char16_t* key, const char* defaultValue)
{
    return ReadStationConfig(QString::fromUtf16(kSection), QString::fromUtf16(key), QString::fromLatin1(defaultValue));
}
} // namespace

QString WindowsLinesText() { return Read(kWindowsLines, "75"); }
QString WindowsFontSizeText(Reader reader) { return Read(kWindowsFontSize, reader == Reader::Window ? "9" : "8"); }
QString WindowsFontName() { return Read(kWindowsFontName, "Courier New"); }
QString ScreenFontName(Reader reader) { return Read(kScreenFontName, reader == Reader::Window ? "Courier" : "Courier New"); }
QString ScreenFontSizeText() { return Read(kScreenFontSize, "9"); }
QString DosLinesText() { return Read(kDosLines, "55"); }
QString DosBoldCommand() { return Read(kDosBold, "027014"); }
QString DosCondensedCommand() { return Read(kDosCondensed, "027015"); }

// Surrounding blanks are ignored and the whole text must be a decimal number: " 75 " gives 75,
// while "75x" or an empty text gives the fallback.
int NumberOr(const QString& text, int fallback)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok, 10);
    return ok ? value : fallback;
}

// The two defaults differ: "75" is the default handed to the read, while 0 results from text that
// is not a number.
int XPrintLinesPerPage() { return NumberOr(WindowsLinesText(), 0); }
int XPrintFontSize() { return NumberOr(WindowsFontSizeText(Reader::Window), 9); }
int LandscapeLimit() { return NumberOr(Read(kLandscapeLimit, "105"), 105); }
// Only "1" turns this on; "01" or "true" counts as off.
bool FixedPitch() { return Read(kFixedPitch, "1").trimmed() == QLatin1String("1"); }
bool RichEditDirectPrint() { return Read(kRichEditPrint, "0").trimmed() == QLatin1String("1"); }
int DosLinesPerPage() { return NumberOr(DosLinesText(), 0); }

bool Write(const QString& key, const QString& value)
{
    return WriteStationConfig(QString::fromUtf16(kSection), key, value);
}

} // namespace CiktiSettings

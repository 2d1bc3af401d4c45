#pragma once

#include <QString>

// The report window's and its setup's settings of this computer (section "Printer"), one
// getter each. Two settings have a different default in the window and in the setup: the
// reader that creates the row decides it, as the settings table always did.
namespace CiktiSettings {

enum class Reader { Window, Setup };

// The keys, for the setup's writes.
inline constexpr char16_t kSection[] = u"Printer";
inline constexpr char16_t kWindowsLines[] = u"Windows Çıktısında Satır Sayısı";
inline constexpr char16_t kWindowsFontSize[] = u"Windows Çıktısındaki Font Büyüklüğü";
inline constexpr char16_t kWindowsFontName[] = u"Windows Çıktısındaki Font Adı";
inline constexpr char16_t kScreenFontName[] = u"Ekran Çıktı Font Adı";
inline constexpr char16_t kScreenFontSize[] = u"Ekran Çıktı Font Büyüklüğü";
inline constexpr char16_t kLandscapeLimit[] = u"Windows Çıktısında Yatay Baskıya Geçiş Sınırı";
inline constexpr char16_t kFixedPitch[] = u"Font Genişliğini Sabitle";
inline constexpr char16_t kRichEditPrint[] = u"Rich Editten Direk Yazdır";
inline constexpr char16_t kDosLines[] = u"DOS Çıktı Satır Sayısı";
inline constexpr char16_t kDosBold[] = u"DOS Çıktı Koyu Yazı Komutu";
inline constexpr char16_t kDosCondensed[] = u"DOS Çıktı Dar Yazı Modu";

// The stored texts, as the edits show them ("75", "9", …).
QString WindowsLinesText();
QString WindowsFontSizeText(Reader reader);
QString WindowsFontName();
QString ScreenFontName(Reader reader);
QString ScreenFontSizeText();
QString DosLinesText();
QString DosBoldCommand();
QString DosCondensedCommand();

// Read as numbers: `fallback` when the text is not a whole number.
int NumberOr(const QString& text, int fallback);
// Lines per page of the X report's print; 0 (no paging) when not a number.
int XPrintLinesPerPage();
// Font size of the X report's print; 9 when not a number.
int XPrintFontSize();
// The width above which the print offers landscape; 105 when not a number.
int LandscapeLimit();
bool FixedPitch();
bool RichEditDirectPrint();
// Lines per page of raw printing for the page estimate; 0 when not a number.
int DosLinesPerPage();

// Writes one of the keys above for this computer; false (after the message) on failure.
bool Write(const QString& key, const QString& value);

} // namespace CiktiSettings

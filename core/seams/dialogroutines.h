#pragma once

#include "dialogs.h"

#include <QString>
#include <QVariantList>

#include <optional>

// The system's shared message, question, password, number and wait routines, all through
// the dialog seam (CurrentDialogs) and the wait indicator, so they run headless in tests.
// Texts go to the seam as given; the message box translates them.

// Status-bar panel text, through the status line in force (statusline.h). Never throws.
void ShowStatus(const QString& text, int panel = 0);

// Fills a message format the way the system's messages are written: %s, %d, %u, %x, %f,
// %g, %e, %n (number with thousands separators) and %m, with optional "-", width and
// ".precision" (%f, %n and %m default to two decimals), and %%. Numbers use the Turkish
// form (decimal comma). When the arguments do not fit the format (too few, too many, a
// text for %d, an unknown conversion) the format is returned unfilled with the arguments
// appended in brackets, so the message is never lost. Never throws.
QString FormatMessage(const QString& format, const QVariantList& args);

void ShowMsg(const QString& text);
void ShowMsg(const QString& format, const QVariantList& args);
void ShowWarning(const QString& text);
// Shows the error box, then ends the current action with EAbort.
[[noreturn]] void ShowError(const QString& text);
// As ShowError; an empty text shows "Program Akışı Durduruldu".
[[noreturn]] void AbortWithError(const QString& text);
[[noreturn]] void AbortWithErrorFmt(const QString& format, const QVariantList& args);

// Yes/no question; true on yes.
bool Confirm(const QString& text);
// With `canCancel`, a third answer: cancel ends the current action with EAbort.
bool Confirm(const QString& text, bool canCancel);
// Yes/no/cancel question; true only on yes (no and cancel both give false).
bool AskYesNoCancel(const QString& text);
// The same question with the three answers kept apart.
Dialogs::Answer AskYesNoCancelAnswer(const QString& text);

// Passwords are settings of the section "Sistem", stored as hashes and never shown. An
// empty stored system password means none has been set yet: AskSystemPassword then asks
// nothing and refuses with "Sistem şifresi henüz belirlenmedi.". An empty named password
// asks nothing. A value stored in clear by an older installation is compared as such and,
// once it has been typed correctly, replaced by its hash. A refusal (wrong entry or
// cancel) shows "Bu İşlemi Yapmak İçin Yetkiniz Yok !". When the setting cannot be read
// (no database) the password is refused without asking.
bool AskSystemPassword();
// Whether a system password is stored (false also when the setting cannot be read).
bool SystemPasswordSet();
// The start-up's question while no system password is set: a new password is asked twice
// through the dialog seam and its hash stored. An empty entry ("Sistem şifresi boş
// olamaz.") or two entries that differ ("Girilen şifreler aynı değil.") are asked again;
// cancel leaves the password unset. True when a system password is set afterwards.
bool AskFirstSystemPassword();
// "Sistem" / `name`; a missing row is created with the hash of `defaultValue` (empty
// stays empty: no password).
bool AskNamedPassword(const QString& name, const QString& defaultValue = {});
// Stores the password's hash; an empty password removes it (for the system password:
// unset again, so what it guards is refused). False (with the error shown) when it could
// not be stored.
bool SetSystemPassword(const QString& password);
bool SetNamedPassword(const QString& name, const QString& password);
// True when `typed` opens the password setting "Sistem" / `name` (no dialog, no message),
// for screens that ask through a dialog of their own. A setting that cannot be read
// refuses.
bool PasswordSettingMatches(const QString& name, const QString& typed);
// True when `stored` is a password hash rather than an older clear-text value.
bool IsPasswordHash(const QString& stored);
// The salted slow hash (libsodium's password hashing) every stored password is kept as.
// Throws ESystemError when no memory can be had for it.
QString HashPassword(const QString& password);
// Whether `typed` opens the hash `stored` (no upgrade, no clear text).
bool PasswordHashMatches(const QString& stored, const QString& typed);
// Whether `stored` was made with weaker settings than the current ones.
bool PasswordHashNeedsRehash(const QString& stored);
// The same for a password setting of any section (the report passwords live in "RAVI"),
// read past the cache. An empty `typed` never matches a stored hash; a setting that
// cannot be read refuses.
bool PasswordSettingMatches(const QString& section, const QString& name, const QString& typed);
// Whether `section`/`name` holds a password (false also when it cannot be read); the row is
// not created.
bool PasswordSettingIsSet(const QString& section, const QString& name);
// Stores the hash of `password` as `section`/`name`; an empty password removes it. False,
// with the error shown, when it could not be stored.
bool SetPasswordSetting(const QString& section, const QString& name, const QString& password);

// The challenge in front of service functions: a random challenge from 0 to N - 1 is
// shown and the answer accepted when answer + challenge = N, N being the setting
// "Sistem" / "Guvenlik Kodu Sabiti" (default 5731; a value that is not a whole number
// from 1 to 99999 counts as the default). When the setting "Sistem" / "Guvenlik Kodu
// Anahtari" (the site key, empty by default) is set, KeyedResponseCode is accepted too.
// An empty, non-numeric or wrong answer, or cancel, gives false without a message.
inline constexpr int kDefaultResponseConstant = 5731;
bool AskResponseCode();
// The keyed answer to `challenge`: the first four bytes of HMAC-SHA-512-256 (libsodium's
// crypto_auth) of the challenge's decimal text, keyed with the BLAKE2b-256 hash of the
// site key, read as a big-endian number modulo 1 000 000 and written with six digits.
QString KeyedResponseCode(int challenge, const QString& siteKey);
// Whether `answer` answers `challenge` under the current settings.
bool ResponseCodeAccepted(int challenge, const QString& answer);

// One line of text ("Bilgi Sor" with `caption` as the prompt, refusing an empty answer);
// empty when cancelled.
QString AskText(const QString& caption);
// The replace prompt with `value` preselected: on OK, `value` becomes the edited text,
// `replaceAll` tells whether "Tüm aynı kelimeleri değiştir." was ticked and the result is
// true; otherwise both are left as they were and the result is false.
bool AskReplaceWord(const QString& caption, const QString& prompt, QString& value, bool& replaceAll);

// The number typed on the number pad; 0 when cancelled or nothing was typed. A malformed
// entry is refused with a message and asked again.
double GirilenRakamiGetir(const QString& msg);
// The pad's text as a number, read as every typed number is (ReadNumberText: "12,5",
// "1.500,25"), without a sign or an exponent, which the pads have no key for. An empty text is
// 0; std::nullopt for anything else.
std::optional<double> ParseNumberPadText(const QString& text);
// Why ParseNumberPadText refused `text`, as the user is told.
QString NumberPadRefusal(const QString& text);

// The modeless wait window with a changing message, and the busy cursor. BeginWait and
// EndWait nest: the cursor returns only with the outermost EndWait. Failures of the
// window are ignored.
void ShowWaitForm(const QString& text);
// Only while the wait window is shown; the text is not translated.
void SetWaitText(const QString& text);
// Closes the wait window (when shown), then EndWait.
void CloseWaitForm();
bool WaitFormShown();
// Closes the wait window (when shown) and leaves the busy cursor as it is: a message or a
// question about to be shown is never hidden under the wait window.
void CloseWaitWindow();
// The text is not used; it names the wait for readers of the code.
void BeginWait(const QString& text = {});
void EndWait();
int WaitDepth();

// The busy cursor for as long as it lives (BeginWait, then EndWait however the scope ends).
class WaitScope
{
public:
    explicit WaitScope(const QString& text = {}) { BeginWait(text); }
    ~WaitScope() { EndWait(); }
    WaitScope(const WaitScope&) = delete;
    WaitScope& operator=(const WaitScope&) = delete;
};

// Opens a text file in the editor given by "Sistem" / "Metin Editörü Komutu" (default
// "xdg-open") and returns at once. RunCalculator starts "Sistem" / "Hesap Makinesi
// Komutu" (default "gnome-calculator"). A setting may carry arguments (quoted as on a
// command line, but never run through a shell); the file name is passed as one more
// argument. False, with a message, when the program cannot be started.
bool OpenInNotepad(const QString& fileName);
bool RunCalculator();
// Whether the editor of OpenInNotepad is on this computer (its program an executable file,
// or a name found on the search path), for a step that opens a file only as a courtesy.
bool TextEditorAvailable();

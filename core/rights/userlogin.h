#pragma once

#include <QList>
#include <QString>

class PasswordThrottle;

// The framework login and the password change without their windows: the once-only steps
// on USER, the check of a user code and password (with the first user of an empty table,
// the throttle and the audit rows), the language choice and the user context a completed
// login sets. Messages go through the dialog seam. Passwords of USER.SIFRESI are salted
// slow hashes (libsodium); a password is compared and hashed, never kept, logged or put
// into SQL text.
namespace UserLogin {

// What the check of a user code and password found.
enum class CheckResult
{
    // Code and password are right.
    Passed,
    // Right, but the password must be replaced before the login completes: the account
    // has none, or the temporary password was typed.
    MustChangePassword,
    // No code typed ("Kullanıcı Kodunu Giriniz").
    EmptyCode,
    // Unknown code or wrong password: one message for both.
    Refused,
    // The account is closed (PASIF); told only to someone who typed its password.
    Closed,
    // The check could not run (the first user of an empty table could not be added); the
    // error is shown and logged.
    Failed,
};

struct Check
{
    CheckResult result = CheckResult::Refused;
    // KODU of the person found.
    QString userCode;
    // The empty table got the group GENEL and the supervisor S.
    bool firstUserCreated = false;
};

// The language a login chooses, as the context takes it.
struct Language
{
    QString langCode;
    bool translationActive = false;
};

// The form's creation: the columns DEPARTID, MUHONAY, USERGRUPID and COKLUCALISMA are added
// when missing, COKLUCALISMA is set once per database; clears FSDM->User and UserG.
// Statement errors are ignored.
void PrepareUserTable();
// The form's show: the once-only steps of the user columns, TrackAccess("P"), the context
// cleared (UserLevel 0, no user, LoginSucceeded false). Returns the code to pre-fill:
// LastLoginUser, else Login / <login name> + " Son Kullanici".
QString BeginLogin();

// A choice of the login's lists: its key and the text shown.
struct ListItem
{
    QString key;
    QString text;
    // The company's connection string (companies only).
    QString connectionString;
    friend bool operator==(const ListItem&, const ListItem&) = default;
};
// LANGCODE and LANGNAME of the setup database's LANGCODE rows; when the table cannot be
// read the language tables are prepared (PrepareLanguageTables) and it is read again.
QList<ListItem> LanguageList();
// SIRKETID, SIRKETADI and SIRKETCS of the companies of this program's module (or of none)
// in the setup database's SIRKETLER. Throws EDatabaseError when the table cannot be read.
QList<ListItem> CompanyList();

// DIL of the person `userCode`; empty when there is none.
QString UserLanguage(const QString& userCode);
// The language choice as the login's change event takes it: empty or "TURKISH" is "tr";
// translation is on for any other code.
Language LanguageOfChoice(const QString& choice);
// The language a completed login sets: the choice (empty keeps LangCode), "TURKISH" and
// "TR" are "tr", cut to two characters; Sistem / "Varsayilan Program Dili" = "EN" forces
// "EN" with translation on.
Language LoginLanguage(const QString& choice);

// Checks `userCode` and `password`: an empty table first gets the group GENEL and the
// supervisor S (level 7, no password) with "İlk Kullanıcı Kodu S Olarak Eklenmiştir !".
// When they cannot be added (while the table stays empty) the error is shown and logged and
// the result is Failed. A refusal shows its message, writes an audit row (never the password)
// and counts in `throttle`. A stored value in clear or scrambled (SIFRESIFRELI) that matches is replaced
// by its hash. Passwords keep their case.
Check CheckUser(const QString& userCode, const QString& password, PasswordThrottle& throttle);

// Completes the login of a person CheckUser passed: module access, rights level, language
// and dictionary, folders, branch, the user fields of FSDM, the audit user of DB, the
// unread-message balloon, TrackAccess("A") and the settings of the last user. False, with
// the message shown and the context cleared, when the login stops (no access to the
// program, a dictionary that cannot be loaded: the language goes back to the one whose
// dictionary is held).
bool CompleteLogin(const QString& userCode, const QString& languageChoice);
// Clears the user context (a login shown, failed or left).
void ClearUserContext();

// The company chosen at the login (TFLogin2): a non-empty connection string becomes
// CompanyConnStr and DB is opened on it again. When the company cannot be opened the
// previous CompanyConnStr is put back, DB opened on it again and the error shown and
// logged: false. True for an empty string, which keeps the database.
bool SwitchCompany(const QString& connectionString);

// --- passwords

// The hash USER.SIFRESI stores for `password`; empty for an empty password.
QString UserPasswordHash(const QString& password);
// Whether `typed` opens the stored `stored` value (a hash, an older clear value, or with
// `scrambled` the older scrambled digits); NULL and empty count as no password.
bool UserPasswordMatches(const QString& stored, bool scrambled, const QString& typed);

// What ChangePassword found.
enum class ChangeResult
{
    Changed,
    EmptyCode,
    Mismatch,
    TooShort,
    TooLong,
    UnknownUser,
    WrongOldPassword,
    SameAsOld,
    NotAllowed,
    Cancelled
};

// The password change of `userCode`: the new password twice, at least
// Login / "Sifre En Az Uzunluk" (default 4) characters and at most kMaxUserPasswordLength;
// the old password for one's own account, which the new one may not repeat (nor the
// temporary password), the system password for another user's. Asks
// "Şifreniz yeni şifre ile değiştirilecektir. Onaylıyor musunuz?", stores the hash, writes
// an audit row and, with Login / "Aylik Sifre Degistirmek Zorunlu" on, the monthly record.
// Each refusal shows its message.
ChangeResult ChangePassword(const QString& userCode, const QString& oldPassword, const QString& newPassword,
                            const QString& repeatedPassword);

// The same for the login's forced change, before the user is logged in: `userCode` is the
// account the login checked, so its old password is asked whoever is logged in.
ChangeResult ChangeOwnPassword(const QString& userCode, const QString& oldPassword,
                               const QString& newPassword, const QString& repeatedPassword);

inline constexpr int kMaxUserPasswordLength = 128;

} // namespace UserLogin

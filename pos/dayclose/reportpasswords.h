#pragma once

#include <QString>

// The passwords of the X, Z and old-Z reports. They are stored hashed and have no default:
// while a report's password is unset, the system password opens the report instead, and
// while that is unset too nothing opens. An empty answer never matches a stored password.

// What an answer to "X Raporu Şifresini Giriniz" opens.
enum class XReportAccess
{
    All,           // every bill
    ReceiptedOnly, // receipted bills only
    Refused,
};

// The section and names of the report passwords.
inline constexpr char16_t kXReportPasswordSection[] = u"RAVI";
inline constexpr char16_t kXReportPasswordName[] = u"X Raporu";
inline constexpr char16_t kXReportReceiptedPasswordName[] = u"X Raporu Sadece Fişli";
inline constexpr char16_t kZReportPasswordName[] = u"Z Raporu Şifresi";             // section "Sistem"
inline constexpr char16_t kOldZReportsPasswordName[] = u"Eski Z Raporları Şifresi"; // section "Sistem"

// The answer `typed` checked against "RAVI"/"X Raporu Sadece Fişli" first, then
// "RAVI"/"X Raporu"; while neither is set, against the system password. Read past the
// settings cache; no dialog. On a refusal `refusal` (when given) gets the text to show:
// "Sistem şifresi henüz belirlenmedi." while no password at all is set, else "Yetkiniz Yok".
XReportAccess CheckXReportPassword(const QString& typed, QString* refusal = nullptr);

// Asks `prompt` through the dialog seam and checks the answer against `section`/`name`, or
// against the system password while that is unset. A wrong answer or cancel gives false
// without a message; while no password at all is set nothing is asked and "Sistem şifresi
// henüz belirlenmedi." is shown.
bool AskReportPassword(const QString& section, const QString& name, const QString& prompt);

// Stores the hash of `password` as `section`/`name`; an empty password unsets it. False,
// with the error shown, when it could not be stored.
bool SetReportPassword(const QString& section, const QString& name, const QString& password);

#pragma once

#include "printersink.h"

#include <QString>

// Sends a report's text as the body of a mail (the report window's F7). The default (no
// mail wired) refuses with kNoTextMail.
class TextMail
{
public:
    virtual ~TextMail() = default;
    // A user who cancels the mail is no failure.
    virtual PrintResult SendText(const QString& subject, const QString& body);
};

inline constexpr char16_t kNoTextMail[] = u"Metni e-posta ile gönderme bu sürümde henüz yok.";

// The text mail in force; never null.
TextMail& CurrentTextMail();
// Installs `mail` (not owned; nullptr restores the default).
void SetTextMail(TextMail* mail);

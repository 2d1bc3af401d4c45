/*
 * Keeps a swappable pointer to the text mail; while it is null, callers get a built-in object
 * whose SendText refuses.
 */
#include "textmail.h"

namespace {
TextMail gNotBuilt;
TextMail* gCurrent = nullptr;
} // namespace

PrintResult TextMail::SendText(const QString& /*subject*/, const QString& /*body*/)
{
    return PrintResult::Failure(QString::fromUtf16(kNoTextMail));
}

TextMail& CurrentTextMail()
{
    return gCurrent ? *gCurrent : gNotBuilt;
}

void SetTextMail(TextMail* mail)
{
    gCurrent = mail;
}

/*
 * Passes subject and text on without recipients, so SendMailMessage opens the form to ask.
 */
#include "smtptextmail.h"

#include "sendmail.h"

PrintResult SmtpTextMail::SendText(const QString& subject, const QString& body)
{
    MailMessage message;
    message.subject = subject;
    message.body = body;
    return AsPrintResult(SendMailMessage(message, 1, {mCaFile, nullptr}));
}

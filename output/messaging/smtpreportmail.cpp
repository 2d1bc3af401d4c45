/*
 * Fills a mail message from the report's data and PDF, shows it in TFMailForm even when recipients
 * are known, then sends it as message 1 on a new connection.
 */
#include "smtpreportmail.h"

#include "sendmail.h"
#include "tfmailform.h"

PrintResult SmtpReportMail::SendReportMail(const QString& pdfFile, const QString& /*reportFile*/,
                                           const ReportMailInfo& info)
{
    MailMessage message;
    message.to = info.recipients;
    message.subject = info.subject;
    message.body = info.body;
    message.attachment = pdfFile;
    if (!TFMailForm::Ask(message))
        return PrintResult::Success();
    return AsPrintResult(SendMailMessage(message, 1, {mCaFile, nullptr}));
}

#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

// One mail as the system sends it: UTF-8 text or HTML, recipients and copies, and at most
// one attached file.
struct MailMessage
{
    QStringList to;
    QStringList cc;
    QString subject;
    QString body;
    // "text/html" rather than plain text.
    bool html = false;
    // Attached when the file exists; otherwise left out without a word.
    QString attachment;
};

// The addresses in `text`, separated by commas or semicolons; blanks around them and empty
// entries are dropped. "Name <address>" gives the address.
QStringList SplitMailAddresses(const QString& text);

// The first address of `addresses` that cannot go into an SMTP envelope as it is (blanks,
// line breaks, angle brackets, letters outside ASCII, no "@"); std::nullopt when all can.
std::optional<QString> FirstInvalidMailAddress(const QStringList& addresses);

// The message in RFC 5322 form with MIME parts, lines ending in CR LF: headers with the
// texts as UTF-8 encoded words, the body and the attachment in base64. `html` alone gives a
// single "text/html" part; otherwise, and whenever a file is attached, "multipart/mixed".
// `attachmentBytes` is the file's content, attached under `attachmentName` when that is
// not empty.
QByteArray ComposeMail(const MailMessage& message, const QString& senderAddress, const QString& senderName,
                       const QDateTime& date, const QString& attachmentName = {},
                       const QByteArray& attachmentBytes = {});

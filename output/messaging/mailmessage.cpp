/*
 * Takes address lists apart, checks them and builds the complete text of a mail. ComposeMail
 * writes the headers first and then the parts, each made by a helper that returns its own headers,
 * a blank line and base64 content. Addresses enter the headers unescaped, unlike the subject and
 * sender name, so they need to have passed FirstInvalidMailAddress before.
 */
#include "mailmessage.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSysInfo>

using namespace Qt::StringLiterals;

namespace {

const QByteArray kCrLf = "\r\n";

// A header text as RFC 2047 encoded words of whole characters, folded onto continuation
// lines, so neither a line break nor a letter outside ASCII reaches the header raw.
QByteArray EncodedWords(const QString& text)
{
    QString clean = text;
    clean.replace(u'\r', u' ').replace(u'\n', u' ');
    if (clean.isEmpty())
        return {};
    QByteArray out;
    QByteArray chunk;
    const auto flush = [&] {
        if (chunk.isEmpty())
            return;
        // A reader drops the blank between two neighbouring encoded words, so folding here adds no
        // space to the decoded text.
        if (!out.isEmpty())
            out += kCrLf + ' ';
        out += "=?UTF-8?B?" + chunk.toBase64() + "?=";
        chunk.clear();
    };
    for (qsizetype i = 0; i < clean.size(); ++i) {
        // A surrogate pair stays in one word.
        const qsizetype length = clean.at(i).isHighSurrogate() && i + 1 < clean.size() ? 2 : 1;
        const QByteArray bytes = clean.mid(i, length).toUtf8();
        // 36 bytes give 48 base64 characters; with the 12 of "=?UTF-8?B?" and "?=" a word is 60
        // long, below the 75 RFC 2047 allows. The check comes before the append, so a character's
        // UTF-8 bytes are never divided between two words.
        if (chunk.size() + bytes.size() > 36)
            flush();
        chunk += bytes;
        // Skips the second half of a surrogate pair, which was encoded together with the first.
        i += length - 1;
    }
    flush();
    return out;
}

// Base64 in lines of 76 characters.
QByteArray Base64Lines(const QByteArray& bytes)
{
    const QByteArray encoded = bytes.toBase64();
    QByteArray out;
    // Two more bytes for each line's CR LF: 136 characters make two lines, and 136 / 76 * 2 + 2 is
    // 4.
    out.reserve(encoded.size() + encoded.size() / 76 * 2 + 2);
    for (qsizetype i = 0; i < encoded.size(); i += 76)
        out += encoded.mid(i, 76) + kCrLf;
    return out;
}

QByteArray AddressList(const QStringList& addresses)
{
    return addresses.join(u", "_s).toLatin1();
}

QByteArray TextPart(const MailMessage& message)
{
    // Pairs are reduced to a line feed first; otherwise an existing CR LF would end up as CR CR
    // LF.
    QString body = message.body;
    // Bare line feeds of a text become the mail's CR LF.
    body.replace(u"\r\n"_s, u"\n"_s).replace(u'\n', u"\r\n"_s);
    return "Content-Type: " + QByteArray(message.html ? "text/html" : "text/plain") + "; charset=UTF-8" +
           kCrLf + "Content-Transfer-Encoding: base64" + kCrLf + kCrLf + Base64Lines(body.toUtf8());
}

QByteArray MediaType(const QString& fileName)
{
    const QString lower = fileName.toLower();
    if (lower.endsWith(u".pdf"_s))
        return "application/pdf";
    if (lower.endsWith(u".html"_s) || lower.endsWith(u".htm"_s))
        return "text/html";
    if (lower.endsWith(u".txt"_s))
        return "text/plain";
    if (lower.endsWith(u".xlsx"_s))
        return "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";
    if (lower.endsWith(u".csv"_s))
        return "text/csv";
    if (lower.endsWith(u".png"_s))
        return "image/png";
    return "application/octet-stream";
}

// The file name parameter: quoted when plain ASCII, else RFC 2231's UTF-8 form.
QByteArray FileNameParameter(const QString& name)
{
    // A quote or backslash fails this pattern, so the quoted form needs no escaping. "rapor.pdf"
    // becomes filename="rapor.pdf", while "özet.pdf" becomes filename*=UTF-8''%C3%B6zet.pdf.
    static const QRegularExpression plain(u"^[A-Za-z0-9 ._()+-]+$"_s);
    if (plain.match(name).hasMatch())
        return "filename=\"" + name.toLatin1() + '"';
    return "filename*=UTF-8''" + name.toUtf8().toPercentEncoding();
}

QByteArray AttachmentPart(const QString& name, const QByteArray& bytes)
{
    return "Content-Type: " + MediaType(name) + kCrLf + "Content-Disposition: attachment; " +
           FileNameParameter(name) + kCrLf + "Content-Transfer-Encoding: base64" + kCrLf + kCrLf +
           Base64Lines(bytes);
}

QByteArray RandomToken()
{
    // Two 64-bit numbers in base 36, at most 13 digits each, so only digits and lower-case letters
    // come out.
    return QByteArray::number(QRandomGenerator::system()->generate64(), 36) +
           QByteArray::number(QRandomGenerator::system()->generate64(), 36);
}

} // namespace

QStringList SplitMailAddresses(const QString& text)
{
    static const QRegularExpression separators(u"[,;]"_s);
    static const QRegularExpression named(u"<([^<>]*)>\\s*$"_s);
    QStringList addresses;
    for (QString entry : text.split(separators)) {
        entry = entry.trimmed();
        if (const QRegularExpressionMatch match = named.match(entry); match.hasMatch())
            entry = match.captured(1).trimmed();
        if (!entry.isEmpty())
            addresses.append(entry);
    }
    return addresses;
}

std::optional<QString> FirstInvalidMailAddress(const QStringList& addresses)
{
    // The domain needs no dot, so "user@localhost" passes, but it has to start and end with a
    // letter or digit: "a@firma-" is refused.
    static const QRegularExpression valid(
        u"^[A-Za-z0-9.!#$%&'*+/=?^_`{|}~-]+@[A-Za-z0-9](?:[A-Za-z0-9.-]*[A-Za-z0-9])?$"_s);
    for (const QString& address : addresses) {
        if (!valid.match(address).hasMatch())
            return address;
    }
    return std::nullopt;
}

QByteArray ComposeMail(const MailMessage& message, const QString& senderAddress, const QString& senderName,
                       const QDateTime& date, const QString& attachmentName, const QByteArray& attachmentBytes)
{
    QByteArray mail;
    mail += "Date: " + date.toString(Qt::RFC2822Date).toLatin1() + kCrLf;
    if (!senderAddress.isEmpty()) {
        mail += "From: ";
        if (!senderName.isEmpty())
            mail += EncodedWords(senderName) + ' ';
        mail += '<' + senderAddress.toLatin1() + '>' + kCrLf;
    }
    if (!message.to.isEmpty())
        mail += "To: " + AddressList(message.to) + kCrLf;
    if (!message.cc.isEmpty())
        mail += "Cc: " + AddressList(message.cc) + kCrLf;
    mail += "Subject: " + EncodedWords(message.subject) + kCrLf;
    // The Message-ID needs something after its "@" even when the computer reports no name.
    QByteArray host = QSysInfo::machineHostName().toLatin1();
    if (host.isEmpty())
        host = "localhost";
    mail += "Message-ID: <" + RandomToken() + '@' + host + '>' + kCrLf;
    mail += "MIME-Version: 1.0" + kCrLf;
    // The name alone decides: an empty file with a name still becomes a part, and
    // message.attachment is not looked at here.
    const bool attached = !attachmentName.isEmpty();
    // TextPart starts with header lines, so they continue the mail's own headers here and its
    // blank line ends them.
    if (message.html && !attached)
        return mail + TextPart(message);
    // Base64 has no underscore, so no line of the encoded content can be mistaken for this
    // boundary.
    const QByteArray boundary = "=_part_" + RandomToken();
    mail += "Content-Type: multipart/mixed; boundary=\"" + boundary + '"' + kCrLf + kCrLf;
    mail += "--" + boundary + kCrLf + TextPart(message);
    if (attached)
        mail += "--" + boundary + kCrLf + AttachmentPart(attachmentName, attachmentBytes);
    // The two trailing hyphens mark the end of the last part.
    mail += "--" + boundary + "--" + kCrLf;
    return mail;
}

/*
 * Holds the text handling the SMS providers share, on both sides of a gateway request. Outgoing,
 * it joins the message lines and puts escaped values into a request template. Incoming, it turns
 * reply codes, transport failures and HTTP statuses into user messages or an SmsResult. The
 * functions keep no state between calls.
 */
#include "smsprovider.h"

#include "httpexchange.h"

#include <array>

using namespace Qt::StringLiterals;

namespace {

// clang-format off
const std::array<const char16_t*, 16> kMobilusReplies = {
    u"Hatalı Kullanıcı Adı/Parola",
    u"Yetersiz kredi",
    u"Tanımsız Action değeri",
    u"Gelen XML Yok",
    u"XML Düğümü eksik ve ya hatalı",
    u"Tanımsız Originator",
    u"MsgId yok",
    u"Verilen tarihlerde gönderilmiş rapor yok",
    u"Tarih alanları boş hatalı",
    u"SMS gönderilemedi",
    u"Tanımlanamayan hata!!!",
    u"Admin yetkisiyle ulaşılan bir alana Adminden başkası ulaşmaya çalıştı",
    u"Rapor istenen User yok",
    u"Eksik bilgi girişi.Yeni User oluşturulamadı",
    u"Eklenmeye çalışılan User mevcut",
    u"User başarıyla eklendi",
};
// clang-format on

QString XmlEscaped(const QString& value)
{
    // toHtmlEscaped must run first, because it escapes "&" too: run last, it would turn the "&" of
    // "&apos;" into "&amp;" and the reader would see the entity's name instead of a quote.
    QString escaped = value.toHtmlEscaped();
    // A raw CR would not survive the gateway's XML reader.
    return escaped.replace(u'\'', u"&apos;"_s).replace(u'\r', u"&#13;"_s);
}

} // namespace

// The last line gets its CR LF as well: "a" and "b" give "a", CR LF, "b", CR LF. An empty list
// gives an empty text.
QString SmsMessageText(const QStringList& lines)
{
    QString text;
    for (const QString& line : lines)
        text += line + u"\r\n"_s;
    return text;
}

QString FillSmsTemplate(const QString& text, const QList<QPair<QString, QString>>& slots)
{
    // One pass over the template, so a value holding another slot's name stays as typed.
    QString filled;
    qsizetype at = 0;
    while (at < text.size()) {
        bool replaced = false;
        // The first slot in list order that matches wins, so a name that begins with another
        // slot's name has to come before it. Names must not be empty, since `at` moves on by their
        // length.
        for (const auto& [slot, value] : slots) {
            if (QStringView(text).mid(at).startsWith(slot)) {
                filled += XmlEscaped(value);
                at += slot.size();
                replaced = true;
                break;
            }
        }
        if (!replaced)
            filled += text[at++];
    }
    return filled;
}

QString MobilusReplyMessage(const QString& reply)
{
    const QString code = reply.trimmed();
    // Exactly two digits are required, so "1", "001" or a longer answer is not taken for a code.
    if (code.size() != 2 || !code[0].isDigit() || !code[1].isDigit())
        return {};
    const int number = code.toInt();
    if (number < 1 || number > int(kMobilusReplies.size()))
        return {};
    // Codes count from 1 and the array from 0: "02" takes entry 1, "Yetersiz kredi".
    return QString::fromUtf16(kMobilusReplies[size_t(number - 1)]);
}

QString GatewayFailureText(const HttpReply& reply)
{
    QString text;
    switch (reply.failure) {
    case HttpReply::Failure::Setup:
        text = u"İstek nesnesi oluşturulamadı. (281)"_s;
        break;
    case HttpReply::Failure::Connect:
        text = u"HTTP isteği yapılamadı. (283)"_s;
        break;
    case HttpReply::Failure::Send:
        text = u"Sorgu bilgisi gönderilemedi. (285)"_s;
        break;
    case HttpReply::Failure::None:
    case HttpReply::Failure::Receive:
    case HttpReply::Failure::TimedOut:
        text = u"Dönüş bilgisi alınamadı. (287)"_s;
        break;
    }
    return reply.error.isEmpty() ? text : text + u' ' + reply.error;
}

SmsResult GatewayAnswer(const HttpReply& reply)
{
    SmsResult result;
    if (!reply.Answered()) {
        result.outcome = SmsResult::Outcome::Unreachable;
        result.reason = GatewayFailureText(reply);
    } else if (!reply.Success()) {
        result.outcome = SmsResult::Outcome::Refused;
        result.reason = HttpStatusText(reply);
    } else {
        // The outcome keeps its default, Sent. logAnswer also stays false, so a provider that
        // wants the answer in the bulk log must set it itself.
        result.answer = QString::fromUtf8(reply.body).trimmed();
    }
    return result;
}

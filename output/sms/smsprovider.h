#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <memory>

struct HttpReply;

// The account an SMS goes out with.
struct SmsAccount
{
    QString user;
    QString password;
    // The company code ("Şirket"): part of the default provider's account name, the
    // heading of XML posts and the sender name of the SOAP service.
    QString company;
    // The sender name picked from the provider's list (form POST's "baslik").
    QString originator;
};

// What became of one message. Every reply is classified: a message counts as sent only
// when the provider accepted it.
struct SmsResult
{
    enum class Outcome
    {
        Sent,
        // The provider answered and refused (a reply code, a fault, an HTTP error).
        Refused,
        // No answer: the gateway could not be reached or did not answer in time.
        Unreachable
    };

    Outcome outcome = Outcome::Sent;
    // The provider's answer as the bulk log keeps it beside the number, when it keeps one.
    QString answer;
    bool logAnswer = false;
    // Why the message was not sent, as shown and logged; never holds the password.
    QString reason;

    bool Sent() const { return outcome == Outcome::Sent; }
};

// A credit and sender-name query's result.
struct SmsCredit
{
    // Why the query failed; empty when it succeeded.
    QString error;
    QString credit;
    QStringList originators;
};

// One SMS provider's protocol: sending one message and, where the provider has one, the
// credit query.
class SmsProvider
{
public:
    virtual ~SmsProvider() = default;

    virtual SmsResult Send(const SmsAccount& account, const QString& number, const QString& message) = 0;
    // Whether the provider has a credit query of its own. Without one nothing is asked,
    // so an account's credentials never go to another provider's gateway.
    virtual bool HasCreditQuery() const { return true; }
    virtual SmsCredit Credit(const SmsAccount& account) = 0;

    // What a send needs besides the user name and the password.
    virtual bool NeedsCompany() const { return true; }
    virtual bool NeedsCredit() const { return false; }
    virtual bool NeedsOriginator() const { return false; }
};

// The message as the providers get it: each line followed by CR LF.
QString SmsMessageText(const QStringList& lines);

// `text` with every occurrence of each slot ("[UNAME]", …) replaced by its value, the value
// XML-escaped, so a value can neither break the template nor add elements to it.
QString FillSmsTemplate(const QString& text, const QList<QPair<QString, QString>>& slots);

// The message of the default provider's reply code "01" … "16"; empty for any other reply.
QString MobilusReplyMessage(const QString& reply);

// The stop text of a gateway request that got no reply: "İstek nesnesi oluşturulamadı.
// (281)", "HTTP isteği yapılamadı. (283)", "Sorgu bilgisi gönderilemedi. (285)" or "Dönüş
// bilgisi alınamadı. (287)", followed by libcurl's reason.
QString GatewayFailureText(const HttpReply& reply);

// A gateway's answer that is not a reply code: sent when the HTTP status is a success,
// else refused with that status.
SmsResult GatewayAnswer(const HttpReply& reply);

#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

// One HTTP request of the SMS and SOAP clients, sent through libcurl and waited for.
struct HttpRequest
{
    // "GET", "POST"; a GET with a body sends it as a POST would, which some SMS gateways
    // expect.
    QString method = QStringLiteral("POST");
    QString url;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    // The whole exchange, connecting included, in milliseconds.
    int timeoutMs = 30000;
};

struct HttpReply
{
    // Where the exchange failed before a reply arrived; None when one did.
    enum class Failure { None, Setup, Connect, Send, Receive, TimedOut };

    Failure failure = Failure::None;
    // What failed, in Turkish with the server named; never the request's body.
    QString error;
    // The server asked (host and port), as failures name it.
    QString server;
    int status = 0;
    QByteArray body;

    bool Answered() const { return failure == Failure::None; }
    bool Success() const { return Answered() && status >= 200 && status < 300; }
};

// Sends `request` and waits for the reply. Never throws.
HttpReply HttpExchange(const HttpRequest& request);

// The address as it may be shown or logged: without a user name or password in it.
QString ShownAddress(const QString& url);
// The stop text of a request to `url` that got no reply: "<address> Sayfa Açılamadı." and
// the reason.
QString PageNotOpenedText(const QString& url, const HttpReply& reply);
// What an answer other than 2xx says: the server, its status and its own words.
QString HttpStatusText(const HttpReply& reply);

// Why account credentials cannot be sent to `url`, empty when they may: an empty address
// is not set up, and only https, or plain http to this computer (127.0.0.1, ::1,
// localhost), carries them.
QString CredentialAddressProblem(const QString& url);

// HttpExchange for a request carrying an account's credentials: an address
// CredentialAddressProblem refuses is not asked, and gives a connect failure with that text.
HttpReply CredentialExchange(const HttpRequest& request);

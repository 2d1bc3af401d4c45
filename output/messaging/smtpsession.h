#pragma once

#include "mailsettings.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// One SMTP connection over libcurl, kept open from message to message until Close or a
// failure. Verifies the server's certificate and host name, speaks TLS 1.2 or later, and
// never logs in over a connection that is not encrypted.
class SmtpSession
{
public:
    SmtpSession();
    ~SmtpSession();
    SmtpSession(const SmtpSession&) = delete;
    SmtpSession& operator=(const SmtpSession&) = delete;

    struct Hooks
    {
        // Called once the server has greeted, TLS is up and the login accepted.
        std::function<void()> connected;
    };

    // Sends `mail` (RFC 5322 text) from `config.senderAddress` to `recipients`. With
    // `newConnection`, or when no connection is open, the open one is closed and a new one
    // made. Returns an empty text on success, else the reason in words a user can act on
    // (never with the password); the connection is closed after a failure.
    QString Send(const MailServerConfig& config, const QStringList& recipients, const QByteArray& mail,
                 bool newConnection, const Hooks& hooks = {});
    // Ends the open connection (QUIT), when there is one.
    void Close();
    bool Open() const;

private:
    struct Handle;
    std::unique_ptr<Handle> mHandle;
};

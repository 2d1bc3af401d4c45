#pragma once

#include "testpaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

// A certificate authority and a certificate for 127.0.0.1 signed by it, made once per test
// program with openssl; the mail client trusts the authority through its CA file.
struct MailTestCertificates
{
    QString caFile;
    QString certFile;
    QString keyFile;
    QString error;

    static const MailTestCertificates& Get()
    {
        static const MailTestCertificates made = Make();
        return made;
    }

    // A certificate for 127.0.0.1 that signs itself, as a site's own mail server may have:
    // the file trusted is the certificate itself (`caFile` = `certFile`).
    static const MailTestCertificates& SelfSigned()
    {
        static const MailTestCertificates made = MakeSelfSigned();
        return made;
    }

private:
    static MailTestCertificates MakeSelfSigned()
    {
        static QTemporaryDir folder;
        MailTestCertificates certificates;
        const QDir dir(folder.path());
        certificates.certFile = dir.filePath(QStringLiteral("self.pem"));
        certificates.caFile = certificates.certFile;
        certificates.keyFile = dir.filePath(QStringLiteral("self.key"));
        QProcess openssl;
        openssl.start(QStringLiteral("openssl"),
                      {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                       QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-keyout"),
                       certificates.keyFile, QStringLiteral("-out"), certificates.certFile,
                       QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                       QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
                       QStringLiteral("subjectAltName=IP:127.0.0.1,DNS:localhost")});
        if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0)
            certificates.error =
                QStringLiteral("openssl req: ") + QString::fromUtf8(openssl.readAllStandardError());
        return certificates;
    }

    static MailTestCertificates Make()
    {
        static QTemporaryDir folder;
        MailTestCertificates certificates;
        const QDir dir(folder.path());
        certificates.caFile = dir.filePath(QStringLiteral("ca.pem"));
        certificates.certFile = dir.filePath(QStringLiteral("server.pem"));
        certificates.keyFile = dir.filePath(QStringLiteral("server.key"));
        QFile extensions(dir.filePath(QStringLiteral("ext.cnf")));
        if (extensions.open(QIODevice::WriteOnly))
            extensions.write("subjectAltName=IP:127.0.0.1,DNS:localhost\n");
        extensions.close();
        const QList<QStringList> steps = {
            {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-keyout"),
             dir.filePath(QStringLiteral("ca.key")), QStringLiteral("-out"), certificates.caFile, QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
             QStringLiteral("/CN=Kavix Test CA")},
            {QStringLiteral("req"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-keyout"), certificates.keyFile,
             QStringLiteral("-out"), dir.filePath(QStringLiteral("server.csr")), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1")},
            {QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), dir.filePath(QStringLiteral("server.csr")), QStringLiteral("-CA"), certificates.caFile,
             QStringLiteral("-CAkey"), dir.filePath(QStringLiteral("ca.key")), QStringLiteral("-CAcreateserial"), QStringLiteral("-out"),
             certificates.certFile, QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-extfile"), extensions.fileName()},
        };
        for (const QStringList& arguments : steps) {
            QProcess openssl;
            openssl.start(QStringLiteral("openssl"), arguments);
            if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0) {
                certificates.error = QStringLiteral("openssl ") + arguments.first() + QStringLiteral(": ") +
                                     QString::fromUtf8(openssl.readAllStandardError());
                break;
            }
        }
        return certificates;
    }
};

// An SMTP server on 127.0.0.1 (tests/output/servers/smtpserver.py on aiosmtpd) for as long
// as this object lives. Each message it accepted can be read back as its reader sees it.
class SmtpTestServer
{
public:
    enum class Mode
    {
        Plain,
        StartTls,
        ImplicitTls
    };

    // `user` empty: no login asked. With a user, the server wants a login over TLS.
    // `certificates`: what the server shows; the test authority's by default.
    explicit SmtpTestServer(Mode mode, const QString& user = {}, const QString& password = {},
                            const MailTestCertificates& certificates = MailTestCertificates::Get())
    {
        if (!certificates.error.isEmpty()) {
            mError = certificates.error;
            return;
        }
        QStringList arguments{SourceTreePath(QStringLiteral("tests/output/servers/smtpserver.py")), QStringLiteral("--out"), mOut.path(),
                              QStringLiteral("--mode")};
        arguments << (mode == Mode::Plain ? QStringLiteral("plain") : mode == Mode::StartTls ? QStringLiteral("starttls") : QStringLiteral("implicit"));
        arguments << QStringLiteral("--cert") << certificates.certFile << QStringLiteral("--key") << certificates.keyFile;
        if (!user.isEmpty())
            arguments << QStringLiteral("--user") << user << QStringLiteral("--password") << password;
        // The Debian interpreter, which has the server's packages (scripts/deps.sh).
        const QString python = QFileInfo::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3") : QStringLiteral("python3");
        mProcess.start(python, arguments);
        QByteArray output;
        // Bounded: a loaded machine starts Python slowly.
        for (int i = 0; i < 600 && !output.contains('\n'); ++i) {
            if (!mProcess.waitForReadyRead(100) && mProcess.state() == QProcess::NotRunning)
                break;
            output += mProcess.readAllStandardOutput();
        }
        if (output.startsWith("READY "))
            mPort = output.mid(6).trimmed().toInt();
        else
            mError = QStringLiteral("SMTP server did not start: ") + QString::fromUtf8(mProcess.readAllStandardError());
    }
    ~SmtpTestServer()
    {
        mProcess.closeWriteChannel();
        if (!mProcess.waitForFinished(10000)) {
            mProcess.kill();
            mProcess.waitForFinished(5000);
        }
    }
    SmtpTestServer(const SmtpTestServer&) = delete;
    SmtpTestServer& operator=(const SmtpTestServer&) = delete;

    int Port() const { return mPort; }
    // Why the server is not there; empty when it runs.
    const QString& Error() const { return mError; }

    // The messages accepted so far, in order, each as smtpserver.py records it.
    QList<QJsonObject> Messages() const
    {
        QList<QJsonObject> messages;
        for (int n = 1;; ++n) {
            QFile file(QDir(mOut.path()).filePath(QString::number(n) + QStringLiteral(".json")));
            if (!file.open(QIODevice::ReadOnly))
                break;
            messages.append(QJsonDocument::fromJson(file.readAll()).object());
        }
        return messages;
    }
    // How many connections the accepted messages came over.
    int Connections() const
    {
        QSet<int> ports;
        for (const QJsonObject& message : Messages())
            ports.insert(message.value(QStringLiteral("peer_port")).toInt());
        return int(ports.size());
    }

private:
    QTemporaryDir mOut;
    QProcess mProcess;
    int mPort = 0;
    QString mError;
};

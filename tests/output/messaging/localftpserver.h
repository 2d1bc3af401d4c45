#pragma once

#include "ftpclient.h"
#include "testpaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// The FTP server of tests/output/messaging/ftpserver.py on 127.0.0.1, with a home folder of
// its own, stopped with the object. Debian's interpreter is preferred: the server's library
// comes from Debian's packages.
class LocalFtpServer
{
public:
    struct Options
    {
        bool tls = false;
        // "<name>:<bytes>": a download of that file is cut after that many bytes.
        QString drop;
        // Accepts connections and never answers.
        bool silent = false;
    };

    static constexpr char kUser[] = "kavix";
    static constexpr char kPassword[] = "Gizli-Parola-42";

    explicit LocalFtpServer(const Options& options)
    {
        QStringList arguments{SourceTreePath(QStringLiteral("tests/output/messaging/ftpserver.py"))};
        if (options.silent) {
            arguments << QStringLiteral("--silent");
        } else {
            arguments << QStringLiteral("--root") << Root() << QStringLiteral("--user")
                      << QString::fromLatin1(kUser) << QStringLiteral("--password")
                      << QString::fromLatin1(kPassword);
        }
        if (options.tls)
            arguments << QStringLiteral("--tls") << mCertificates.path();
        if (!options.drop.isEmpty())
            arguments << QStringLiteral("--drop") << options.drop;
        const QString python = QFileInfo::exists(QStringLiteral("/usr/bin/python3"))
                                   ? QStringLiteral("/usr/bin/python3")
                                   : QStringLiteral("python3");
        mProcess.setProcessChannelMode(QProcess::SeparateChannels);
        mProcess.start(python, arguments);
        if (!mProcess.waitForStarted(10000))
            return;
        // Bounded: the first line names the port once the server listens.
        for (int i = 0; i < 100 && !mProcess.canReadLine(); ++i)
            mProcess.waitForReadyRead(200);
        const QByteArray line = mProcess.readLine().trimmed();
        if (line.startsWith("PORT "))
            mPort = line.mid(5).toInt();
    }
    ~LocalFtpServer()
    {
        mProcess.kill();
        mProcess.waitForFinished(5000);
    }
    LocalFtpServer(const LocalFtpServer&) = delete;
    LocalFtpServer& operator=(const LocalFtpServer&) = delete;

    bool Running() const { return mPort > 0; }
    QString Diagnostics() { return QString::fromUtf8(mProcess.readAllStandardError()); }
    QString Host() const { return QStringLiteral("127.0.0.1:%1").arg(mPort); }
    // The account's home folder.
    QString Root() const { return mRoot.path(); }
    // The certificate the TLS server shows, to be trusted by the client.
    QString Certificate() const { return mCertificates.filePath(QStringLiteral("cert.pem")); }

    FtpConnection Connection(bool tls = false) const
    {
        FtpConnection connection;
        connection.host = Host();
        connection.userName = QString::fromLatin1(kUser);
        connection.password = QString::fromLatin1(kPassword);
        connection.tlsRequired = tls;
        connection.caFile = tls ? Certificate() : QString();
        connection.connectSeconds = 5;
        connection.readSeconds = 5;
        return connection;
    }

    // Writes `bytes` to `path` below the home folder.
    void Put(const QString& path, const QByteArray& bytes) const
    {
        const QString file = Root() + u'/' + path;
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile out(file);
        if (out.open(QIODevice::WriteOnly))
            out.write(bytes);
    }
    // The content of `path` below the home folder; "<none>" when missing.
    QByteArray Get(const QString& path) const
    {
        QFile in(Root() + u'/' + path);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("<none>");
    }
    // The names in the folder `path` below the home folder.
    QStringList Names(const QString& path) const
    {
        return QDir(Root() + u'/' + path).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    }

private:
    QTemporaryDir mRoot;
    QTemporaryDir mCertificates;
    QProcess mProcess;
    int mPort = 0;
};

#define KAVIX_REQUIRE_SERVER(server)                                                                       \
    ASSERT_TRUE((server).Running()) << "the local FTP server did not start: "                             \
                                    << (server).Diagnostics().toStdString()

#pragma once

#include <QByteArray>
#include <QString>

// What the program does through Qt Network, kept in the module kavixnetwork, which is loaded
// when first used: Qt Network brings Kerberos, proxy and TLS libraries that a terminal which
// never prints to a network port nor sends an SMS should not load at its start.
struct NetworkApi
{
    // Writes `bytes` to a printer's raw port; empty on success, else the reason for the user.
    // `writeTimeoutMs` is how long the printer may take no bytes at all.
    using SendToRawPortFunction = QString(const QString& host, quint16 port, int connectTimeoutMs,
                                          int writeTimeoutMs, const QByteArray& bytes);
    // True when `host` is a loopback address (127.0.0.0/8, ::1); names are not looked up.
    using IsLoopbackAddressFunction = bool(const QString& host);

    SendToRawPortFunction* SendToRawPort = nullptr;
    IsLoopbackAddressFunction* IsLoopbackAddress = nullptr;
};

// The module's functions, loaded on the first call from the build's module folder or the
// program's own folder; throws ESystemError with a text for the user when it is missing.
const NetworkApi& Network();

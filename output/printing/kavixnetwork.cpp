// The module kavixnetwork: the program's uses of Qt Network behind plain functions that
// networkapi.cpp resolves by name. It links Qt only, so it holds no state of the program.
#include "networkapi.h"

#include <QHostAddress>
#include <QTcpSocket>

using namespace Qt::StringLiterals;

extern "C" {

Q_DECL_EXPORT QString KavixSendToRawPort(const QString& host, quint16 port, int connectTimeoutMs,
                                         int writeTimeoutMs, const QByteArray& bytes)
{
    const QString where = u"%1:%2"_s.arg(host).arg(port);
    QTcpSocket socket;
    socket.connectToHost(host, port);
    if (!socket.waitForConnected(connectTimeoutMs)) {
        switch (socket.error()) {
        case QAbstractSocket::ConnectionRefusedError:
            return u"Yazıcı bağlantıyı reddetti: %1"_s.arg(where);
        case QAbstractSocket::SocketTimeoutError:
            return u"Yazıcı zaman aşımına uğradı: %1"_s.arg(where);
        case QAbstractSocket::HostNotFoundError:
            return u"Yazıcı bulunamadı: %1"_s.arg(where);
        default:
            return u"Yazıcıya bağlanılamadı: %1 (%2)"_s.arg(where, socket.errorString());
        }
    }
    socket.write(bytes);
    // Each wait returns as soon as some bytes went out; only a printer that takes nothing
    // for the whole time-out fails.
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(writeTimeoutMs)) {
            const bool timedOut = socket.error() == QAbstractSocket::SocketTimeoutError;
            const QString reason = timedOut
                                       ? u"Yazıcı zaman aşımına uğradı: %1"_s.arg(where)
                                       : u"Yazıcıya yazılamadı: %1 (%2)"_s.arg(where, socket.errorString());
            socket.abort();
            return reason;
        }
    }
    socket.disconnectFromHost();
    if (socket.state() != QAbstractSocket::UnconnectedState)
        socket.waitForDisconnected(writeTimeoutMs);
    return {};
}

Q_DECL_EXPORT bool KavixIsLoopbackAddress(const QString& host)
{
    return QHostAddress(host).isLoopback();
}

} // extern "C"

// The types the loader casts to must stay those of the functions above.
static_assert(std::is_same_v<decltype(KavixSendToRawPort), NetworkApi::SendToRawPortFunction>);
static_assert(std::is_same_v<decltype(KavixIsLoopbackAddress), NetworkApi::IsLoopbackAddressFunction>);

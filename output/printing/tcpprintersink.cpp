#include "tcpprintersink.h"

#include <QTcpSocket>

using namespace Qt::StringLiterals;

TcpPrinterSink::TcpPrinterSink(QString host, quint16 port, int connectTimeoutMs, int writeTimeoutMs)
    : mHost(std::move(host)), mPort(port), mConnectTimeoutMs(connectTimeoutMs),
      mWriteTimeoutMs(writeTimeoutMs)
{}

PrintResult TcpPrinterSink::Print(const QByteArray& bytes, const QString& /*documentName*/)
{
    const QString where = u"%1:%2"_s.arg(mHost).arg(mPort);
    QTcpSocket socket;
    socket.connectToHost(mHost, mPort);
    if (!socket.waitForConnected(mConnectTimeoutMs)) {
        switch (socket.error()) {
        case QAbstractSocket::ConnectionRefusedError:
            return PrintResult::Failure(u"Yazıcı bağlantıyı reddetti: %1"_s.arg(where));
        case QAbstractSocket::SocketTimeoutError:
            return PrintResult::Failure(u"Yazıcı zaman aşımına uğradı: %1"_s.arg(where));
        case QAbstractSocket::HostNotFoundError:
            return PrintResult::Failure(u"Yazıcı bulunamadı: %1"_s.arg(where));
        default:
            return PrintResult::Failure(
                u"Yazıcıya bağlanılamadı: %1 (%2)"_s.arg(where, socket.errorString()));
        }
    }
    socket.write(bytes);
    // Each wait returns as soon as some bytes went out; only a printer that takes nothing
    // for the whole time-out fails.
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(mWriteTimeoutMs)) {
            const bool timedOut = socket.error() == QAbstractSocket::SocketTimeoutError;
            const QString reason = timedOut
                                       ? u"Yazıcı zaman aşımına uğradı: %1"_s.arg(where)
                                       : u"Yazıcıya yazılamadı: %1 (%2)"_s.arg(where, socket.errorString());
            socket.abort();
            return PrintResult::Failure(reason);
        }
    }
    socket.disconnectFromHost();
    if (socket.state() != QAbstractSocket::UnconnectedState)
        socket.waitForDisconnected(mWriteTimeoutMs);
    return PrintResult::Success();
}

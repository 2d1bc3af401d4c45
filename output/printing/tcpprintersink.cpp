/*
 * Sends a job to a network printer's raw port through the separately loaded network module.
 */
#include "tcpprintersink.h"

#include "eabort.h"
#include "networkapi.h"

TcpPrinterSink::TcpPrinterSink(QString host, quint16 port, int connectTimeoutMs, int writeTimeoutMs)
    : mHost(std::move(host)), mPort(port), mConnectTimeoutMs(connectTimeoutMs),
      mWriteTimeoutMs(writeTimeoutMs)
{}

PrintResult TcpPrinterSink::Print(const QByteArray& bytes, const QString& /*documentName*/)
{
    // Network() is called inside the try because it throws when the module is missing, while
    // callers expect a PrintResult.
    try {
        const QString failure =
            Network().SendToRawPort(mHost, mPort, mConnectTimeoutMs, mWriteTimeoutMs, bytes);
        return failure.isEmpty() ? PrintResult::Success() : PrintResult::Failure(failure);
    } catch (const ESystemError& error) {
        return PrintResult::Failure(error.Message());
    }
}

#pragma once

#include "printersink.h"

// A network printer's raw port (usually 9100). Connecting and writing each have a time-out,
// so a printer that is off or stuck fails the job instead of holding the screen.
class TcpPrinterSink : public PrinterSink
{
public:
    static constexpr int kDefaultConnectTimeoutMs = 5000;
    static constexpr int kDefaultWriteTimeoutMs = 10000;

    // `writeTimeoutMs` is how long the printer may take no bytes at all.
    TcpPrinterSink(QString host, quint16 port, int connectTimeoutMs = kDefaultConnectTimeoutMs,
                   int writeTimeoutMs = kDefaultWriteTimeoutMs);
    PrintResult Print(const QByteArray& bytes, const QString& documentName) override;

private:
    QString mHost;
    quint16 mPort;
    int mConnectTimeoutMs;
    int mWriteTimeoutMs;
};

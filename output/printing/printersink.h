#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

// The outcome of handing a job to a printer: success, or the reason it failed, in words a
// user can act on.
struct PrintResult
{
    bool ok = true;
    QString error;

    static PrintResult Success() { return {}; }
    static PrintResult Failure(const QString& reason) { return {false, reason}; }
};

// Somewhere raw printer bytes go: a CUPS queue, a device file, a TCP port or a plain file.
// A job is handed over whole in one call, which returns only when the sink has taken it or
// failed.
class PrinterSink
{
public:
    virtual ~PrinterSink() = default;
    // Sends `bytes` as one job; `documentName` names it where the sink keeps names.
    virtual PrintResult Print(const QByteArray& bytes, const QString& documentName) = 0;
};

// The sink a printer name stands for: "file:<path>" a plain file, a name starting with
// "/dev/" a device file, "<host>:<port>" a TCP socket, anything else a CUPS queue.
std::unique_ptr<PrinterSink> OpenPrinterSink(const QString& printerName);

// Whether `printerName` names a sink by itself (file, device or socket) rather than a
// CUPS queue.
bool IsDirectSinkName(const QString& printerName);

#pragma once

#include "printersink.h"

#include <QStringList>

// A CUPS print queue, sent the job as raw bytes (no filter touches them). The queue is
// looked up first, so a name CUPS does not know fails as "no such printer"; a CUPS server
// that cannot be reached fails within the connect time-out.
class CupsPrinterSink : public PrinterSink
{
public:
    static constexpr int kConnectTimeoutMs = 5000;

    explicit CupsPrinterSink(QString queueName);
    PrintResult Print(const QByteArray& bytes, const QString& documentName) override;

private:
    // Throws ESystemError when libcups cannot be loaded.
    PrintResult Send(const QByteArray& bytes, const QString& documentName);

    QString mQueueName;
};

// The names of the CUPS destinations (queues and instances, "queue/instance"); empty when
// CUPS cannot be reached. Throws ESystemError when libcups cannot be loaded.
QStringList CupsDestinationNames();

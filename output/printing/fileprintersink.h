#pragma once

#include "printersink.h"

// A plain file standing in for a printer (tests, a site without one). Jobs are appended,
// as a printer would print them one after the other; the file is created when missing.
class FilePrinterSink : public PrinterSink
{
public:
    explicit FilePrinterSink(QString path);
    PrintResult Print(const QByteArray& bytes, const QString& documentName) override;

private:
    QString mPath;
};

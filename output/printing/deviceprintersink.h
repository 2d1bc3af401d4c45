#pragma once

#include "printersink.h"

// A printer reached through its device file, such as /dev/usb/lp0. The device must exist:
// a missing one is a failure, never a new file under /dev.
class DevicePrinterSink : public PrinterSink
{
public:
    explicit DevicePrinterSink(QString devicePath);
    PrintResult Print(const QByteArray& bytes, const QString& documentName) override;

private:
    QString mDevicePath;
};

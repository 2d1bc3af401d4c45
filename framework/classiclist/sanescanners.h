#pragma once

#include "scanners.h"

// The scanners SANE reaches (local and network devices of the backends the site enabled in
// SANE's dll.conf). SANE is started at the first request, not when the program starts, and
// ended with this object. The device last used stays open, so that the options changed in
// its settings dialog apply to its next scans.
class SaneScanners : public Scanners
{
public:
    SaneScanners() = default;
    ~SaneScanners() override;
    SaneScanners(const SaneScanners&) = delete;
    SaneScanners& operator=(const SaneScanners&) = delete;

    // Devices SANE cannot list give an empty list; the reason goes to the error log.
    QList<ScannerDevice> Devices() override;
    QList<ScannerOption> Options(const QString& device) override;
    void SetOption(const QString& device, const QString& option, const QVariant& value) override;
    // Sets the resolution when the device has one (the nearest value it offers), then reads
    // one page of gray, colour (single or three pass), 1, 8 or 16 bits per sample.
    QImage Acquire(const QString& device, int dpi) override;

private:
    void Start();
    void* Open(const QString& device);
    void CloseDevice();

    bool mStarted = false;
    QString mOpenName;
    void* mHandle = nullptr;
};

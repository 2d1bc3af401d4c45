#pragma once

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// One scanner or camera as the scan window lists it.
struct ScannerDevice
{
    // What the device is opened by.
    QString name;
    // What the user reads.
    QString label;
};

// One setting of a device the user may change in its settings dialog.
struct ScannerOption
{
    enum class Kind { Switch, Number, Decimal, Text, Choice };

    QString name;
    QString title;
    Kind kind = Kind::Text;
    // bool for Switch, int for Number, double for Decimal, QString for Text and Choice.
    QVariant value;
    // The values a Choice offers, as text.
    QStringList choices;
    double minimum = 0;
    double maximum = 0;
    // 0: any value between the bounds.
    double step = 0;
};

inline constexpr char16_t kNoScanner[] = u"Tarayıcı bulunamadı";

// The scanners of this computer, for the scan window. The program body installs the
// implementation over SANE when the program was built with it; this default knows no
// device: the list is empty and every device request ends with "Tarayıcı bulunamadı".
class Scanners
{
public:
    virtual ~Scanners() = default;

    // The devices present now; empty when there is none.
    virtual QList<ScannerDevice> Devices();
    // The device's settable options with their current values. Throws (ESystemError, or
    // EAbort after the message) when the device cannot be reached.
    virtual QList<ScannerOption> Options(const QString& device);
    // Changes one option; kept for the device's next scans while the program runs. Throws
    // as Options does, and when the device refuses the value.
    virtual void SetOption(const QString& device, const QString& option, const QVariant& value);
    // One page at `dpi` dots per inch. Throws as Options does and when the scan fails;
    // EAbort when it was cancelled.
    virtual QImage Acquire(const QString& device, int dpi);
};

// The implementation in force; never null.
Scanners& CurrentScanners();
// Installs `scanners` (not owned; nullptr restores the default).
void SetScanners(Scanners* scanners);

// The picture without its white border: the smallest rectangle holding every pixel that is
// not pure white (255, 255, 255). A picture that is white all over comes back unchanged.
QImage CropWhiteBorder(const QImage& image);

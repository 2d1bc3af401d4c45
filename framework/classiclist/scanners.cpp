/*
 * Keeps the pointer to the scanners in force, with a built-in default behind it that has no
 * devices, and offers a helper that trims scanned pages.
 */
#include "scanners.h"

#include "dialogroutines.h"

#include <algorithm>

namespace {

Scanners gNoScanners;
Scanners* gScanners = nullptr;

[[noreturn]] void NoScanner()
{
    AbortWithError(QString::fromUtf16(kNoScanner));
}

} // namespace

QList<ScannerDevice> Scanners::Devices()
{
    return {};
}

QList<ScannerOption> Scanners::Options(const QString&)
{
    NoScanner();
}

void Scanners::SetOption(const QString&, const QString&, const QVariant&)
{
    NoScanner();
}

QImage Scanners::Acquire(const QString&, int)
{
    NoScanner();
}

Scanners& CurrentScanners()
{
    // The choice is made on each call, so a later SetScanners takes effect at once for callers
    // that do not keep the reference.
    return gScanners ? *gScanners : gNoScanners;
}

void SetScanners(Scanners* scanners)
{
    gScanners = scanners;
}

QImage CropWhiteBorder(const QImage& image)
{
    if (image.isNull())
        return image;
    // This format has one 32-bit value per pixel, which lets a row be read as QRgb; the alpha byte
    // is masked out of the comparison.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    const QRgb white = qRgb(255, 255, 255);
    int left = rgb.width();
    int right = -1;
    int top = rgb.height();
    int bottom = -1;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        int first = -1;
        int last = -1;
        for (int x = 0; x < rgb.width(); ++x) {
            if ((line[x] & 0x00ffffff) != (white & 0x00ffffff)) {
                if (first < 0)
                    first = x;
                last = x;
            }
        }
        if (first < 0)
            continue;
        left = std::min(left, first);
        right = std::max(right, last);
        top = std::min(top, y);
        bottom = y;
    }
    if (right < 0)
        return image;
    // Both edges are inclusive, hence the + 1: left 10 and right 19 give a width of 10.
    return image.copy(left, top, right - left + 1, bottom - top + 1);
}

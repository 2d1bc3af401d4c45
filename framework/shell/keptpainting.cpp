#include "keptpainting.h"

#include <QCoreApplication>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QRegion>
#include <QStyle>
#include <QWidget>
#include <QtMath>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

constexpr int kPixelsAtOnce = 16384;
// The paint engine hands a blend of 96 rows or more to its worker threads, whatever its width.
constexpr int kRowsAtOnce = 64;

// The clear middle of a kept drawing: the rectangle, in pixels of the copy, inside which
// every pixel is fully transparent; empty when there is none. Found from the middle row
// and column, then checked pixel by pixel.
QRect ClearMiddle(const QImage& image)
{
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int w = argb.width();
    const int h = argb.height();
    if (w < 3 || h < 3)
        return {};
    const auto alpha = [&](int x, int y) { return qAlpha(reinterpret_cast<const QRgb*>(argb.constScanLine(y))[x]); };
    // From one edge to the middle: the first clear pixel after the drawn border.
    const auto inward = [](int from, int to, int step, const auto& clear) {
        bool drawn = false;
        for (int i = from; i != to; i += step) {
            if (!clear(i))
                drawn = true;
            else if (drawn)
                return i;
        }
        return -1;
    };
    const int midY = h / 2;
    const int midX = w / 2;
    const int left = inward(0, midX, 1, [&](int x) { return alpha(x, midY) == 0; });
    const int right = inward(w - 1, midX, -1, [&](int x) { return alpha(x, midY) == 0; });
    const int top = inward(0, midY, 1, [&](int y) { return alpha(midX, y) == 0; });
    const int bottom = inward(h - 1, midY, -1, [&](int y) { return alpha(midX, y) == 0; });
    if (left < 0 || right < 0 || top < 0 || bottom < 0)
        return {};
    for (int y = top; y <= bottom; ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = left; x <= right; ++x) {
            if (qAlpha(line[x]) != 0)
                return {};
        }
    }
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

// The pixels of a copy at `ratio` that cover `area` (widget coordinates).
QRegion CopyPixels(const QRegion& area, qreal ratio)
{
    if (ratio == 1.0)
        return area;
    QRegion pixels;
    for (const QRect& rect : area) {
        pixels += QRect(QPoint(qFloor(rect.left() * ratio), qFloor(rect.top() * ratio)),
                        QPoint(qCeil((rect.right() + 1) * ratio) - 1, qCeil((rect.bottom() + 1) * ratio) - 1));
    }
    return pixels;
}

} // namespace

void DrawKept(QWidget& widget, QPainter& painter, const QString& look, const std::function<void(QPainter&)>& draw,
              const QRegion& area)
{
    const qreal ratio = widget.devicePixelRatioF();
    // Spelling a font out costs more than the rest of the key: the last one is remembered,
    // as the widgets of a window share their font.
    static std::optional<QFont> lastFont;
    static QString lastFontKey;
    if (!lastFont || !(widget.font() == *lastFont)) {
        if (!lastFont) {
            // A font must not outlive the application.
            qAddPostRoutine([] { lastFont.reset(); });
        }
        lastFont = widget.font();
        lastFontKey = lastFont->key();
    }
    const QChar slash(u'/');
    const QString key = QString::fromLatin1(widget.metaObject()->className()) + slash + widget.style()->name() +
                        slash + QString::number(widget.palette().cacheKey()) + slash +
                        QString::number(widget.width()) + u'x' + QString::number(widget.height()) + u'@' +
                        (ratio == 1.0 ? QStringLiteral("1") : QString::number(ratio)) + slash + lastFontKey + slash +
                        look;
    // The clear middles of the kept copies, by the same key; a frame is mostly clear, and
    // blending its middle would cost as much as drawing it.
    static QHash<QString, QRect> middles;
    QPixmap kept;
    if (!QPixmapCache::find(key, &kept)) {
        kept = QPixmap(widget.size() * ratio);
        kept.setDevicePixelRatio(ratio);
        kept.fill(Qt::transparent);
        QPainter keptPainter(&kept);
        draw(keptPainter);
        keptPainter.end();
        QPixmapCache::insert(key, kept);
        if (middles.size() > 256)
            middles.clear();
        middles.insert(key, ClearMiddle(kept.toImage()));
    }
    const QRect middle = middles.value(key);
    // A clear pixel laid over the widget changes nothing only when it is blended over it.
    const bool skipMiddle = !middle.isEmpty() && painter.compositionMode() == QPainter::CompositionMode_SourceOver;
    const QRect whole(QPoint(0, 0), kept.size());
    QList<QRect> parts;
    if (skipMiddle) {
        parts = {QRect(QPoint(0, 0), QPoint(whole.right(), middle.top() - 1)),
                 QRect(QPoint(0, middle.bottom() + 1), whole.bottomRight()),
                 QRect(QPoint(0, middle.top()), QPoint(middle.left() - 1, middle.bottom())),
                 QRect(QPoint(middle.right() + 1, middle.top()), QPoint(whole.right(), middle.bottom()))};
    } else {
        parts = {whole};
    }
    // What the widget's opaque children cover, or lies outside the area painted, is left
    // out: blending it would be lost work.
    const QRegion painted = area.isEmpty() ? QRegion(whole) : CopyPixels(area, ratio).intersected(whole);
    // Laid down a few rows at a time: a large or tall picture at once is blended by the paint
    // engine in worker threads, and waking them costs more than the blending itself.
    for (const QRect& part : std::as_const(parts)) {
        for (const QRect& piece : painted.intersected(part)) {
            const int rows = qBound(1, kPixelsAtOnce / qMax(1, piece.width()), kRowsAtOnce);
            for (int y = piece.top(); y <= piece.bottom(); y += rows) {
                const QRect band(piece.left(), y, piece.width(), qMin(rows, piece.bottom() + 1 - y));
                const QRectF target(band.x() / ratio, band.y() / ratio, band.width() / ratio,
                                    band.height() / ratio);
                painter.drawPixmap(target, kept, QRectF(band));
            }
        }
    }
}

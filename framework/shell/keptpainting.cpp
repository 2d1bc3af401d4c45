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

// The plain middle of a kept drawing: the rectangle, in pixels of the copy, inside which
// every pixel is the middle one; empty when there is none. Found from the middle row and
// column, then checked pixel by pixel.
KeptMiddle PlainMiddle(const QImage& image)
{
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int w = argb.width();
    const int h = argb.height();
    if (w < 3 || h < 3)
        return {};
    const auto pixel = [&](int x, int y) { return reinterpret_cast<const QRgb*>(argb.constScanLine(y))[x]; };
    const int midY = h / 2;
    const int midX = w / 2;
    const QRgb middle = pixel(midX, midY);
    // From one edge to the middle: the first plain pixel after the drawn border.
    const auto inward = [](int from, int to, int step, const auto& plain) {
        bool drawn = false;
        for (int i = from; i != to; i += step) {
            if (!plain(i))
                drawn = true;
            else if (drawn)
                return i;
        }
        return -1;
    };
    const int left = inward(0, midX, 1, [&](int x) { return pixel(x, midY) == middle; });
    const int right = inward(w - 1, midX, -1, [&](int x) { return pixel(x, midY) == middle; });
    const int top = inward(0, midY, 1, [&](int y) { return pixel(midX, y) == middle; });
    const int bottom = inward(h - 1, midY, -1, [&](int y) { return pixel(midX, y) == middle; });
    if (left < 0 || right < 0 || top < 0 || bottom < 0)
        return {};
    for (int y = top; y <= bottom; ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = left; x <= right; ++x) {
            if (line[x] != middle)
                return {};
        }
    }
    return {QRect(QPoint(left, top), QPoint(right, bottom)), middle};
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

// Both ways of drawing from a kept copy: over `under` when it is valid (the copy opaque,
// laid down as it is), otherwise on a clear copy blended over the widget.
KeptMiddle Draw(QWidget& widget, QPainter& painter, const QColor& under, const QString& look,
                const std::function<void(QPainter&)>& draw, const QRegion& area)
{
    const qreal ratio = widget.devicePixelRatioF();
    const QChar slash(u'/');
    const bool opaque = under.isValid() && under.alpha() == 255;
    // Spelled into one string made once: the widgets of a list are many, and joining the
    // parts one after the other would copy the key again for each.
    const QLatin1StringView className(widget.metaObject()->className());
    const QString style = widget.style()->name();
    const QString& font = KeptFontKey(widget.font());
    QString key;
    key.reserve(className.size() + style.size() + font.size() + look.size() + 28);
    key += className;
    key += slash;
    key += style;
    key += slash;
    AppendLookNumbers(key, {widget.palette().cacheKey(), widget.width(), widget.height(), qRound64(ratio * 1000),
                            opaque ? qint64(under.rgb()) : qint64(-1)});
    key += font;
    key += slash;
    key += look;
    // The plain middles of the kept copies, by the same key; a frame is mostly clear, and
    // blending its middle would cost as much as drawing it.
    static QHash<QString, KeptMiddle> middles;
    bool made = false;
    // Filled with an opaque colour the copy keeps no alpha, and is copied rather than blended.
    const QPixmap kept =
        KeptPicture(key, widget.size(), ratio, opaque ? under : QColor(Qt::transparent), draw, &made);
    if (made) {
        if (middles.size() > 256)
            middles.clear();
        middles.insert(key, PlainMiddle(kept.toImage()));
    }
    KeptMiddle middle = middles.value(key);
    // A clear pixel laid over the widget changes nothing only when it is blended over it.
    const bool skipMiddle = !middle.rect.isEmpty() && qAlpha(middle.pixel) == 0 &&
                            painter.compositionMode() == QPainter::CompositionMode_SourceOver;
    const QRect whole(QPoint(0, 0), kept.size());
    QList<QRect> parts;
    if (skipMiddle) {
        const QRect& m = middle.rect;
        parts = {QRect(QPoint(0, 0), QPoint(whole.right(), m.top() - 1)),
                 QRect(QPoint(0, m.bottom() + 1), whole.bottomRight()),
                 QRect(QPoint(0, m.top()), QPoint(m.left() - 1, m.bottom())),
                 QRect(QPoint(m.right() + 1, m.top()), QPoint(whole.right(), m.bottom()))};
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
    // In widget coordinates, only whole pixels of the widget.
    if (ratio != 1.0 && !middle.rect.isEmpty()) {
        const QRect& m = middle.rect;
        middle.rect = QRect(QPoint(qCeil(m.left() / ratio), qCeil(m.top() / ratio)),
                            QPoint(qFloor((m.right() + 1) / ratio) - 1,
                                   qFloor((m.bottom() + 1) / ratio) - 1));
    }
    return middle;
}

} // namespace

QPixmap KeptPicture(const QString& key, const QSize& size, qreal ratio, const QColor& fill,
                    const std::function<void(QPainter&)>& draw, bool* made)
{
    QPixmap kept;
    const bool found = QPixmapCache::find(key, &kept);
    if (made)
        *made = !found;
    if (found)
        return kept;
    kept = QPixmap(size * ratio);
    kept.setDevicePixelRatio(ratio);
    kept.fill(fill);
    QPainter painter(&kept);
    draw(painter);
    painter.end();
    QPixmapCache::insert(key, kept);
    return kept;
}

const QString& KeptFontKey(const QFont& font)
{
    static std::optional<QFont> last;
    static QString key;
    if (!last || !(font == *last)) {
        if (!last) {
            // A font must not outlive the application.
            qAddPostRoutine([] { last.reset(); });
        }
        last = font;
        key = font.key();
    }
    return key;
}

void AppendLookNumbers(QString& look, std::initializer_list<qint64> numbers)
{
    for (const qint64 number : numbers) {
        for (int shift = 0; shift < 64; shift += 16)
            look += QChar(char16_t((quint64(number) >> shift) & 0xffff));
    }
}

void DrawKept(QWidget& widget, QPainter& painter, const QString& look, const std::function<void(QPainter&)>& draw,
              const QRegion& area)
{
    Draw(widget, painter, QColor(), look, draw, area);
}

KeptMiddle DrawKeptOver(QWidget& widget, QPainter& painter, const QColor& under, const QString& look,
                        const std::function<void(QPainter&)>& draw, const QRegion& area)
{
    return Draw(widget, painter, under, look, draw, area);
}

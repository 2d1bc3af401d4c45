/*
 * Paints a widget's look once into a pixmap and reuses it from the shared pixmap cache while the
 * key stays the same.
 */
#include "keptpainting.h"

#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QStyle>
#include <QWidget>

using namespace Qt::StringLiterals;

void DrawKept(QWidget& widget, QPainter& painter, const QString& look, const std::function<void(QPainter&)>& draw)
{
    const qreal ratio = widget.devicePixelRatioF();
    // Whatever else `draw` depends on must be told apart by `look`, or an outdated picture is
    // shown.
    const QString key = u"%1/%2/%3/%4x%5@%6/%7/%8"_s
                            .arg(QString::fromLatin1(widget.metaObject()->className()), widget.style()->name())
                            .arg(widget.palette().cacheKey())
                            .arg(widget.width())
                            .arg(widget.height())
                            .arg(ratio)
                            .arg(widget.font().key(), look);
    QPixmap kept;
    if (!QPixmapCache::find(key, &kept)) {
        // Sized in device pixels: 100x40 at ratio 1.5 gives 150x60, still painted in widget
        // coordinates.
        kept = QPixmap(widget.size() * ratio);
        kept.setDevicePixelRatio(ratio);
        kept.fill(Qt::transparent);
        QPainter keptPainter(&kept);
        draw(keptPainter);
        keptPainter.end();
        QPixmapCache::insert(key, kept);
    }
    painter.drawPixmap(0, 0, kept);
}

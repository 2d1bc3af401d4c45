#include "signaturepad.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPen>

namespace {

constexpr int kWidth = 400;
constexpr int kHeight = 200;
constexpr int kPenWidth = 2;

} // namespace

SignaturePad::SignaturePad(QWidget* parent) : QWidget(parent), mPicture(kWidth, kHeight, QImage::Format_RGB32)
{
    mPicture.fill(Qt::white);
    // Laid out smaller on a narrow screen; strokes are scaled to the picture.
    setMinimumSize(kWidth / 2, kHeight / 2);
    setAttribute(Qt::WA_StaticContents);
    setCursor(Qt::CrossCursor);
}

void SignaturePad::SetPicture(const QImage& picture)
{
    mPicture.fill(Qt::white);
    mDrawing = false;
    mHasInk = !picture.isNull();
    if (mHasInk) {
        QPainter painter(&mPicture);
        painter.drawImage(mPicture.rect(), picture.convertToFormat(QImage::Format_RGB32));
    }
    update();
}

void SignaturePad::Clear()
{
    SetPicture(QImage());
}

QPoint SignaturePad::ToPicture(const QPointF& widgetPoint) const
{
    // The widget may be laid out larger than the picture; the picture fills it.
    const double sx = width() > 0 ? double(mPicture.width()) / width() : 1.0;
    const double sy = height() > 0 ? double(mPicture.height()) / height() : 1.0;
    return QPoint(int(widgetPoint.x() * sx), int(widgetPoint.y() * sy));
}

void SignaturePad::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(rect(), mPicture);
}

void SignaturePad::mousePressEvent(QMouseEvent* event)
{
    // Only the left button alone starts a stroke; a second button pressed meanwhile ends it.
    if (event->buttons() != Qt::LeftButton) {
        mDrawing = false;
        return;
    }
    mDrawing = true;
    mLast = ToPicture(event->position());
    QPainter painter(&mPicture);
    painter.setPen(QPen(Qt::black, kPenWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPoint(mLast);
    mHasInk = true;
    update();
}

void SignaturePad::mouseMoveEvent(QMouseEvent* event)
{
    if (!mDrawing || event->buttons() != Qt::LeftButton)
        return;
    const QPoint point = ToPicture(event->position());
    QPainter painter(&mPicture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, kPenWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawLine(mLast, point);
    mLast = point;
    update();
}

void SignaturePad::mouseReleaseEvent(QMouseEvent* event)
{
    if (!mDrawing || event->button() != Qt::LeftButton)
        return;
    mDrawing = false;
    Q_EMIT StrokeEnded();
}

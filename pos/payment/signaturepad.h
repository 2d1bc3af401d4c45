#pragma once

#include <QImage>
#include <QPoint>
#include <QWidget>

class QMouseEvent;
class QPaintEvent;

// The drawing surface of the room-charge screen's "İmza" page: a white picture the guest
// signs with the mouse or a touch pen. A stroke starts when the left button alone goes down,
// each move draws a line from the last point, and the release ends it.
class SignaturePad : public QWidget
{
    Q_OBJECT

public:
    explicit SignaturePad(QWidget* parent = nullptr);

    // The picture as drawn (400 × 200 pixels).
    const QImage& Picture() const { return mPicture; }
    // Shows `picture` (a stored signature), scaled into the surface; a null image clears it.
    void SetPicture(const QImage& picture);
    void Clear();
    // True once a stroke was drawn or a picture shown since the last Clear.
    bool HasInk() const { return mHasInk; }

Q_SIGNALS:
    void StrokeEnded();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPoint ToPicture(const QPointF& widgetPoint) const;

    QImage mPicture;
    QPoint mLast;
    bool mDrawing = false;
    bool mHasInk = false;
};

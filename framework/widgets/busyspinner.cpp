/*
 * A timer advances a step counter and asks for a repaint, and the paint code turns that counter
 * into the opacity of the spokes. Repaints need a running event loop, so the wheel stands still
 * while the GUI thread is blocked.
 */
#include "busyspinner.h"

#include "formstyle.h"

#include <QPainter>
#include <QTimer>

namespace {
constexpr int kSpokes = 12;
constexpr int kStepMilliseconds = 80;
} // namespace

BusySpinner::BusySpinner(QWidget* parent) : QWidget(parent), mTimer(new QTimer(this))
{
    connect(mTimer, &QTimer::timeout, this, [this] {
        // Twelve steps of 80 ms make one turn in 960 ms.
        mStep = (mStep + 1) % kSpokes;
        update();
    });
    mTimer->start(kStepMilliseconds);
}

QSize BusySpinner::sizeHint() const
{
    return {TouchSize(50), TouchSize(50)};
}

void BusySpinner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int side = qMin(width(), height());
    painter.translate(width() / 2.0, height() / 2.0);
    // Drawing uses a centred square of 100 units, so the spoke lengths below suit any widget size.
    painter.scale(side / 100.0, side / 100.0);
    const QColor color = palette().color(QPalette::Highlight);
    for (int i = 0; i < kSpokes; ++i) {
        QColor spoke = color;
        // The spoke just passed is darkest; the others fade behind it.
        spoke.setAlphaF(1.0 - ((i - mStep + kSpokes) % kSpokes) / double(kSpokes));
        painter.setPen(QPen(spoke, 9, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(0, -26, 0, -42);
        painter.rotate(-360.0 / kSpokes);
    }
}

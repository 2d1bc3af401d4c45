#include "thintballoon.h"

#include "formstyle.h"
#include "guard.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QVBoxLayout>

namespace {

constexpr int kRadius = 15;

} // namespace

THintBalloon::THintBalloon(QWidget* mainWindow)
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint), mMainWindow(mainWindow),
      mCaption(new QLabel(this)), mText(new QLabel(this))
{
    setObjectName(QStringLiteral("cxHint"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    mCaption->setFont(FormFont(1.0, true));
    mText->setWordWrap(true);
    mCaption->setForegroundRole(QPalette::ToolTipText);
    mText->setForegroundRole(QPalette::ToolTipText);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kRadius, kRadius / 2 + 2, kRadius, kRadius / 2 + 2);
    layout->addWidget(mCaption);
    layout->addWidget(mText);
    mHintTimer.setObjectName(QStringLiteral("HintTimer"));
    mHintTimer.setInterval(2000);
    connect(&mHintTimer, &QTimer::timeout, this, [this] { RunGuarded([this] { HintTimerTimer(); }); });
}

QString THintBalloon::Caption() const
{
    return mCaption->text();
}

QString THintBalloon::Text() const
{
    return mText->text();
}

QPoint THintBalloon::BalloonPosition(int x, int y, const QSize& mainWindowSize)
{
    return QPoint(x == -1 ? mainWindowSize.width() - 220 : x, y == -1 ? mainWindowSize.height() - 100 : y);
}

void THintBalloon::ShowBalloon(const HintBalloonRequest& request)
{
    mCaption->setText(request.caption);
    mText->setText(request.text);
    if (request.maxWidth > 0)
        setMaximumWidth(request.maxWidth);
    adjustSize();
    const QSize mainSize = mMainWindow ? mMainWindow->size() : QSize();
    move(BalloonPosition(request.x, request.y, mainSize));
    setWindowOpacity(0.0);
    show();
    auto* fade = new QPropertyAnimation(this, "windowOpacity", this);
    fade->setDuration(250);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    fade->start(QAbstractAnimation::DeleteWhenStopped);
    mHintTimer.stop();
    mHintTimer.setInterval(request.seconds * 1000);
    mHintTimer.start();
}

void THintBalloon::HintTimerTimer()
{
    hide();
    mHintTimer.stop();
}

void THintBalloon::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
    painter.fillPath(path, palette().toolTipBase());
    painter.setPen(palette().color(QPalette::ToolTipText));
    painter.drawPath(path);
}

#pragma once

#include "look.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

class QLabel;

// The hint balloon of the main data module: a rounded balloon with a title and a text that
// fades in at a screen position and hides itself when its timer runs out. The login shows
// the count of unread messages with it.
class THintBalloon : public QWidget
{
    Q_OBJECT

public:
    // `mainWindow` (not owned) places a balloon whose position is -1.
    explicit THintBalloon(QWidget* mainWindow = nullptr);

    void SetMainWindow(QWidget* mainWindow) { mMainWindow = mainWindow; }
    void ShowBalloon(const HintBalloonRequest& request);
    // Hides the balloon and stops its timer.
    void HintTimerTimer();

    QTimer& HintTimer() { return mHintTimer; }
    QString Caption() const;
    QString Text() const;

    // The screen position of a balloon: x -1 is the main window's width - 220, y -1 its
    // height - 100.
    static QPoint BalloonPosition(int x, int y, const QSize& mainWindowSize);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<QWidget> mMainWindow;
    QTimer mHintTimer;
    QLabel* mCaption;
    QLabel* mText;
};

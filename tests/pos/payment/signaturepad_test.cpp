/*
 * Drives a signature widget with mouse events and reads its picture back pixel by pixel. The
 * fixture shows the pad at the size of its picture, so a point in an event can be looked up
 * unchanged in the image. The tests follow a stroke from press to release, then check which events
 * must leave no ink and how clearing or loading a picture changes the state.
 */
#include "signaturepad.h"

#include <QPoint>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Whether the picture has ink (a dark pixel) within `radius` of `at`.
bool InkNear(const QImage& picture, QPoint at, int radius = 2)
{
    // Points outside the picture are skipped, since QImage has no valid pixel there. The default
    // radius allows for the pen's width; 0 tests the exact pixel.
    for (int dx = -radius; dx <= radius; ++dx)
        for (int dy = -radius; dy <= radius; ++dy) {
            const QPoint p = at + QPoint(dx, dy);
            if (picture.rect().contains(p) && qGray(picture.pixel(p)) < 128)
                return true;
        }
    return false;
}

// Uses the same darkness threshold as InkNear, so the two agree on what ink is.
int InkPixels(const QImage& picture)
{
    int count = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            count += qGray(picture.pixel(x, y)) < 128 ? 1 : 0;
    return count;
}

class SignaturePadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Laid out at the picture's size, so widget points are picture points.
        pad.resize(400, 200);
        pad.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&pad));
    }

    // The move is built by hand so that it reports the button as held, and sendEvent delivers it
    // before the release follows.
    void Stroke(QPoint from, QPoint to, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mousePress(&pad, button, Qt::NoModifier, from);
        QMouseEvent move(QEvent::MouseMove, QPointF(to), pad.mapToGlobal(QPointF(to)), Qt::NoButton, button,
                         Qt::NoModifier);
        QApplication::sendEvent(&pad, &move);
        QTest::mouseRelease(&pad, button, Qt::NoModifier, to);
    }

    SignaturePad pad;
};

TEST_F(SignaturePadTest, StartsWhiteAtTheSizeOfTheStoredPicture)
{
    EXPECT_EQ(pad.Picture().size(), QSize(400, 200));
    EXPECT_EQ(InkPixels(pad.Picture()), 0);
    EXPECT_FALSE(pad.HasInk());
}

TEST_F(SignaturePadTest, ALeftButtonStrokeDrawsALineFromPressToRelease)
{
    QSignalSpy ended(&pad, &SignaturePad::StrokeEnded);
    Stroke(QPoint(20, 100), QPoint(220, 100));

    EXPECT_TRUE(pad.HasInk());
    EXPECT_EQ(ended.count(), 1);
    // Points between the ends are checked too, so two separate dots would not pass as a line.
    for (int x : {20, 60, 120, 180, 220})
        EXPECT_TRUE(InkNear(pad.Picture(), QPoint(x, 100))) << x;
    EXPECT_FALSE(InkNear(pad.Picture(), QPoint(300, 100)));
    EXPECT_FALSE(InkNear(pad.Picture(), QPoint(120, 150)));
}

TEST_F(SignaturePadTest, OtherButtonsDrawNothing)
{
    for (Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton}) {
        Stroke(QPoint(20, 50), QPoint(220, 50), button);
        EXPECT_EQ(InkPixels(pad.Picture()), 0) << int(button);
    }
    EXPECT_FALSE(pad.HasInk());
}

TEST_F(SignaturePadTest, AMoveAfterTheReleaseStartsNoLine)
{
    Stroke(QPoint(20, 40), QPoint(60, 40));
    const int ink = InkPixels(pad.Picture());
    // No button is held here. A pad still drawing would join (60, 40) to this point and raise the
    // count.
    QMouseEvent move(QEvent::MouseMove, QPointF(300, 180), pad.mapToGlobal(QPointF(300, 180)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&pad, &move);
    EXPECT_EQ(InkPixels(pad.Picture()), ink);
}

TEST_F(SignaturePadTest, ClearEmptiesAndAStoredPictureIsShown)
{
    Stroke(QPoint(20, 100), QPoint(220, 100));
    pad.Clear();
    EXPECT_EQ(InkPixels(pad.Picture()), 0);
    EXPECT_FALSE(pad.HasInk());

    QImage stored(400, 200, QImage::Format_RGB32);
    // A new QImage has undefined contents, so it is filled before the line is drawn.
    stored.fill(Qt::white);
    for (int x = 100; x < 300; ++x)
        stored.setPixel(x, 20, qRgb(0, 0, 0));
    pad.SetPicture(stored);
    EXPECT_TRUE(pad.HasInk());
    EXPECT_TRUE(InkNear(pad.Picture(), QPoint(200, 20), 0));
    EXPECT_FALSE(InkNear(pad.Picture(), QPoint(200, 120)));
}

} // namespace

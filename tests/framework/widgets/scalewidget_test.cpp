// Scaling a window and its children for the big-screen layout.

#include "scalewidget.h"

#include <QFont>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(ScaleWidget, GrowsGeometryFixedSizesAndFontsOfEveryChild)
{
    QWidget window;
    window.resize(250, 300);
    QFont font = window.font();
    font.setPointSize(9);
    window.setFont(font);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(4, 4, 4, 4);
    auto* key = new QPushButton(u"1"_s, &window);
    QFont keyFont = key->font();
    // The child gets a size of its own, 12 points, which must become 24. Had it been scaled from
    // the window's font it would come out differently, as the plain button shows with its
    // inherited 9 points becoming 18.
    keyFont.setPointSize(12);
    key->setFont(keyFont);
    // setFixedSize sets both the minimum and the maximum, so both are checked at 80 by 60.
    key->setFixedSize(40, 30);
    auto* plain = new QPushButton(u"2"_s, &window);
    layout->addWidget(key);
    layout->addWidget(plain);

    ScaleWidget(&window, 2.0);
    EXPECT_EQ(window.width(), 500);
    EXPECT_EQ(window.height(), 600);
    EXPECT_EQ(window.font().pointSize(), 18);
    EXPECT_EQ(key->font().pointSize(), 24) << "a child's own font, not its parent's scaled one";
    EXPECT_EQ(key->minimumSize(), QSize(80, 60));
    EXPECT_EQ(key->maximumSize(), QSize(80, 60));
    EXPECT_EQ(plain->font().pointSize(), 18);
    // QWIDGETSIZE_MAX is Qt's default maximum, so doubling it would turn "unlimited" into a
    // meaningless number.
    EXPECT_EQ(plain->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX)) << "no limit stays no limit";
    EXPECT_EQ(layout->contentsMargins(), QMargins(8, 8, 8, 8));
}

TEST(ScaleWidget, AFactorOfOneOrNoneChangesNothing)
{
    QWidget window;
    window.resize(250, 300);
    // Zero and negative factors are ignored just like 1.0.
    for (double factor : {1.0, 0.0, -2.0}) {
        ScaleWidget(&window, factor);
        EXPECT_EQ(window.size(), QSize(250, 300));
    }
    // There is nothing to compare for a null widget; the call only has to return.
    ScaleWidget(nullptr, 2.0);
}

} // namespace

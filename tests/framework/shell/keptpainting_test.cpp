// Drawings kept by DrawKept look the same on screen as the drawing made anew.

#include "keptpainting.h"

#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmapCache>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QWidget>

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <ostream>
#include <string>

using namespace Qt::StringLiterals;

namespace {

using Drawing = std::function<void(QPainter&, const QWidget&)>;

// Paints a patterned background, then the drawing: anew, or through DrawKept.
class DrawnWidget : public QWidget
{
public:
    // The look text is read only on the kept path, so a widget drawn anew can pass an empty one.
    DrawnWidget(Drawing drawing, bool kept, QString look)
        : mDrawing(std::move(drawing)), mKept(kept), mLook(std::move(look))
    {
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        // Stripes, so a pixel laid over the background in the wrong place shows.
        for (int y = 0; y < height(); y += 4)
            painter.fillRect(0, y, width(), 2, QColor(200, 40, 90));
        if (!mKept) {
            mDrawing(painter, *this);
            return;
        }
        // The lambda paints with the painter it is given, not with the widget's own, because
        // DrawKept may have the drawing made somewhere else first. The region tells it which part
        // this event asks for.
        DrawKept(*this, painter, mLook, [this](QPainter& keptPainter) { mDrawing(keptPainter, *this); },
                 event->region());
    }

private:
    Drawing mDrawing;
    bool mKept;
    QString mLook;
};

// The name does triple duty: failure text, look passed to DrawKept and, with odd characters
// replaced, test name. Two cases must not share one.
struct KeptCase
{
    const char* name;
    Drawing drawing;
};

void StyleFrame(QPainter& painter, const QWidget& widget)
{
    // initFrom sets the rectangle too, so the shifted one has to be assigned after it. At 173 by
    // 191 the frame covers rows 10 to 190 and leaves the top ten empty.
    QStyleOptionFrame option;
    option.initFrom(&widget);
    option.rect = widget.rect().adjusted(0, 10, 0, 0);
    widget.style()->drawPrimitive(QStyle::PE_FrameGroupBox, &option, &painter, &widget);
}

// GoogleTest finds this by argument lookup; without it a failing case would be printed as raw
// bytes.
void PrintTo(const KeptCase& c, std::ostream* os)
{
    *os << c.name;
}

const KeptCase kCases[] = {
    {"style group box frame", StyleFrame},
    {"soft rounded frame",
     [](QPainter& painter, const QWidget& widget) {
         painter.setRenderHint(QPainter::Antialiasing);
         painter.setPen(QPen(QColor(0, 0, 255, 120), 3));
         // The pen is 3 wide and centred on the outline, so it reaches 1.5 outwards; the inset of
         // 2 keeps it inside the widget.
         painter.drawRoundedRect(QRectF(widget.rect()).adjusted(2, 2, -2, -2), 6, 6);
     }},
    {"frame with a mark off the middle lines",
     [](QPainter& painter, const QWidget& widget) {
         painter.drawRect(widget.rect().adjusted(0, 0, -1, -1));
         // At 173 by 191 the mark starts at (43, 47), well away from the middle column 86 and the
         // middle row 95.
         painter.fillRect(widget.width() / 4, widget.height() / 4, 3, 3, Qt::darkGreen);
     }},
    {"frame with a line across the middle",
     [](QPainter& painter, const QWidget& widget) {
         painter.drawRect(widget.rect().adjusted(0, 0, -1, -1));
         painter.drawLine(0, widget.height() / 2, widget.width(), widget.height() / 2);
     }},
    {"solid fill", [](QPainter& painter, const QWidget& widget) { painter.fillRect(widget.rect(), Qt::yellow); }},
    {"nothing drawn", [](QPainter&, const QWidget&) {}},
};

class DrawKeptTest : public ::testing::TestWithParam<KeptCase>
{
protected:
    // The pixmap cache is shared by the whole process, so a copy left by an earlier test would
    // turn a first drawing into a second one.
    void SetUp() override { QPixmapCache::clear(); }
};

QImage Grab(QWidget& widget)
{
    // QImage comparison also compares formats, so both sides are brought to the same one.
    return widget.grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

TEST_P(DrawKeptTest, LooksAsDrawnAnewTheFirstTimeAndFromTheCopy)
{
    const KeptCase& c = GetParam();
    DrawnWidget anew(c.drawing, false, {});
    DrawnWidget kept(c.drawing, true, QString::fromLatin1(c.name));
    for (QWidget* widget : {static_cast<QWidget*>(&anew), static_cast<QWidget*>(&kept)})
        widget->resize(173, 191);
    const QImage expected = Grab(anew);
    // The order matters: this grab meets an empty cache, the next one finds what it left.
    EXPECT_EQ(Grab(kept), expected) << c.name << ": the first drawing";
    EXPECT_EQ(Grab(kept), expected) << c.name << ": drawn from the kept copy";
}

// Painted only in part: under an opaque child and outside the area asked for, nothing of
// the copy is laid down, and the rest looks as drawn anew.
TEST_P(DrawKeptTest, LooksAsDrawnAnewWherePaintedInPart)
{
    const KeptCase& c = GetParam();
    DrawnWidget anew(c.drawing, false, {});
    DrawnWidget kept(c.drawing, true, QString::fromLatin1(c.name));
    for (QWidget* widget : {static_cast<QWidget*>(&anew), static_cast<QWidget*>(&kept)}) {
        widget->resize(173, 191);
        auto* cover = new QWidget(widget);
        cover->setAutoFillBackground(true);
        cover->setGeometry(20, 30, 120, 100);
    }
    const QRect part(5, 7, 150, 160);
    const QImage expected = anew.grab(part).toImage().convertToFormat(QImage::Format_ARGB32);
    // The whole widget is grabbed first, so that a copy can exist when only the part is asked for.
    EXPECT_EQ(Grab(kept), Grab(anew)) << c.name << ": the first drawing";
    EXPECT_EQ(kept.grab(part).toImage().convertToFormat(QImage::Format_ARGB32), expected)
        << c.name << ": a part drawn from the kept copy";
}

INSTANTIATE_TEST_SUITE_P(Drawings, DrawKeptTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<KeptCase>& info) {
                             // GoogleTest allows only letters, digits and underscores here: "solid
                             // fill" becomes "solid_fill".
                             std::string name;
                             for (const char* p = info.param.name; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

} // namespace

#pragma once

// A laid-out report after preparation: pages of positioned objects, in report units
// (pixels at 96 dpi). The engine produces it; every output (preview, printer, PDF, PNG,
// HTML, text, character cells) draws from it alone, so what is shown is what prints.
#include <QColor>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <vector>

namespace report {

enum class HAlign { Left, Center, Right, Justify };
enum class VAlign { Top, Center, Bottom };

// Frame lines drawn around an object.
enum FrameLine : unsigned { FrameNone = 0, FrameLeft = 1, FrameTop = 2, FrameRight = 4, FrameBottom = 8,
                            FrameAll = 15 };

struct ItemFont
{
    QString family = QStringLiteral("DejaVu Sans");
    double pointSize = 10;
    bool bold = false;
    bool italic = false;
    bool underline = false;
};

struct PreparedItem
{
    enum class Kind { Text, Line, Picture, Fill };
    Kind kind = Kind::Text;
    QString name;      // the design object's name, for dumps and tests
    // On the page from the paper's top-left corner (margins already applied), report
    // units; a line runs from topLeft to bottomRight.
    QRectF rect;
    QString text;      // Text: the final text, lines split by '\n'
    ItemFont font;
    QColor color = Qt::black;
    QColor fill;       // invalid: transparent
    unsigned frame = FrameNone;
    double frameWidth = 1;       // report units; also a Line's stroke width
    QColor frameColor = Qt::black; // also a Line's colour
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Top;
    bool wordWrap = true;
    QImage picture;    // Picture
    bool keepAspect = true;
};

struct PreparedPage
{
    QSizeF size;                 // report units, orientation applied
    // Millimetres, as designed; items already sit inside them, so outputs only pass them
    // on (a PDF's or printer's page layout).
    double marginLeft = 0;
    double marginTop = 0;
    double marginRight = 0;
    double marginBottom = 0;
    bool landscape = false;
    bool dotMatrix = false;      // laid out on a character grid
    std::vector<PreparedItem> items;
};

struct PreparedReport
{
    QString name;
    std::vector<PreparedPage> pages;
};

// Report units per inch and per millimetre.
inline constexpr double kUnitsPerInch = 96.0;
inline constexpr double kUnitsPerMm = 96.0 / 25.4;

} // namespace report

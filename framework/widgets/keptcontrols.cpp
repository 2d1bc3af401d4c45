/*
 * Speeds up painting and measuring of common controls by reusing earlier results. Each paint
 * method builds a "look" string from what its drawing depends on and gives it to DrawKept with a
 * function that draws the control. Controls with a style sheet, and those being hovered, pressed
 * or edited where that matters, fall back to Qt's own painting. Group boxes also work out the
 * colour below them, so that a whole opaque box can be kept, and pass their inside colour on to
 * boxes nested in them.
 */
#include "keptcontrols.h"

#include "keptpainting.h"

#include <QHash>
#include <QPaintEvent>
#include <QPainter>
#include <QSplitter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QStyleOptionGroupBox>
#include <QStyleOptionToolButton>

#include <array>

using namespace Qt::StringLiterals;

namespace {

// Everything a tool button's measuring reads: the style, the font and the option the
// button gives the style.
struct ToolButtonMeasure
{
    QString style;
    QString font;
    QString text;
    // A fixed row of eight numbers; the order matters just in that sizeHint fills it the same way
    // each time.
    std::array<int, 8> parts{};

    bool operator==(const ToolButtonMeasure&) const = default;
};

// Must use the same members as the comparison, or equal measures could land in different buckets
// and never be found.
size_t qHash(const ToolButtonMeasure& measure, size_t seed = 0)
{
    return qHashMulti(seed, measure.style, measure.font, measure.text,
                      qHashRange(measure.parts.begin(), measure.parts.end()));
}

} // namespace

QSize TKeptToolButton::sizeHint() const
{
    // Style sheet rules can depend on things the key does not hold, so such a button is measured
    // afresh.
    if (testAttribute(Qt::WA_StyleSheet))
        return QToolButton::sizeHint();
    // Polishing may change the font, so it must come before the font goes into the key.
    ensurePolished();
    QStyleOptionToolButton option;
    initStyleOption(&option);
    const ToolButtonMeasure measure{style()->name(), KeptFontKey(font()), option.text,
                                    {int(option.state), int(option.features), int(option.toolButtonStyle),
                                     int(option.arrowType), int(popupMode()), option.iconSize.width(),
                                     option.iconSize.height(), int(option.icon.isNull())}};
    // Shared by all tool buttons, so equal buttons on different forms are measured once. It has no
    // lock and belongs to the GUI thread.
    static QHash<ToolButtonMeasure, QSize> sizes;
    const auto known = sizes.constFind(measure);
    if (known != sizes.cend())
        return *known;
    const QSize size = QToolButton::sizeHint();
    // A simple bound: the table is emptied and refilled instead of growing with each new text.
    if (sizes.size() > 1024)
        sizes.clear();
    sizes.insert(measure, size);
    return size;
}

void TKeptToolButton::paintEvent(QPaintEvent* event)
{
    // Hovered and pressed states are short-lived, so they are painted directly and take no room
    // among the kept pictures.
    if (underMouse() || isDown() || testAttribute(Qt::WA_StyleSheet)) {
        QToolButton::paintEvent(event);
        return;
    }
    QStyleOptionToolButton option;
    initStyleOption(&option);
    QString look;
    look.reserve(28 + option.text.size());
    // The icon's cache key stands for its content: setting another icon changes the key and so the
    // look.
    AppendLookNumbers(look, {int(option.state), int(option.features), int(option.toolButtonStyle),
                             option.icon.cacheKey(), option.iconSize.width(), option.iconSize.height(),
                             int(option.arrowType)});
    look += option.text;
    QPainter painter(this);
    DrawKept(*this, painter, look, [&](QPainter& keptPainter) {
        style()->drawComplexControl(QStyle::CC_ToolButton, &option, &keptPainter, this);
    }, event->region());
}

void TKeptPushButton::paintEvent(QPaintEvent* event)
{
    if (underMouse() || isDown() || testAttribute(Qt::WA_StyleSheet)) {
        QPushButton::paintEvent(event);
        return;
    }
    QStyleOptionButton option;
    initStyleOption(&option);
    // Whatever changes the drawing must be in this string, or an outdated picture would be shown.
    // The text is put in last, because a "%1" inside it would otherwise be replaced by a later
    // arg.
    const QString look = u"%1/%2/%3/%4x%5/%6"_s.arg(int(option.state))
                             .arg(int(option.features))
                             .arg(option.icon.cacheKey())
                             .arg(option.iconSize.width())
                             .arg(option.iconSize.height())
                             .arg(option.text);
    QPainter painter(this);
    DrawKept(*this, painter, look, [&](QPainter& keptPainter) {
        style()->drawControl(QStyle::CE_PushButton, &option, &keptPainter, this);
    }, event->region());
}

void TKeptLineEdit::paintEvent(QPaintEvent* event)
{
    // A side widget (a clear button, an action's icon) moves the placeholder along the line.
    const bool placeholder = !placeholderText().isEmpty();
    // Just an idle, empty line edit is kept; typed text, the cursor and the selection are left to
    // Qt.
    if (hasFocus() || underMouse() || !text().isEmpty() || (placeholder && !actions().isEmpty()) ||
        testAttribute(Qt::WA_StyleSheet)) {
        QLineEdit::paintEvent(event);
        return;
    }
    QStyleOptionFrame option;
    initStyleOption(&option);
    QString look;
    AppendLookNumbers(look, {int(option.state), option.lineWidth, option.midLineWidth, int(option.features)});
    // The placeholder's position depends on alignment, direction and margins, so these join the
    // look when there is one to draw.
    if (placeholder) {
        const QMargins margins = textMargins();
        AppendLookNumbers(look, {int(alignment()), int(layoutDirection()), margins.left(), margins.top(),
                                 margins.right(), margins.bottom()});
        look += placeholderText();
    }
    QPainter painter(this);
    DrawKept(*this, painter, look, [&](QPainter& keptPainter) {
        style()->drawPrimitive(QStyle::PE_PanelLineEdit, &option, &keptPainter, this);
        if (placeholder)
            DrawPlaceholder(keptPainter, option);
    }, event->region());
}

void TKeptLineEdit::DrawPlaceholder(QPainter& painter, const QStyleOptionFrame& option) const
{
    // Where the line edit puts it: inside its contents and text margins, two pixels in from
    // the sides, one from the top or the bottom or else centred, elided at the right.
    const QRect contents =
        style()->subElementRect(QStyle::SE_LineEditContents, &option, this).marginsRemoved(textMargins());
    const QFontMetrics metrics = fontMetrics();
    const QString text = placeholderText();
    const int height = qMax(metrics.boundingRect(text).height(), metrics.height());
    // Centres the line, rounding an odd rest downwards on screen: contents at 3 with height 20 and
    // a text height of 15 give 3 + 6 / 2 = 6.
    int top = contents.y() + (contents.height() - height + 1) / 2;
    switch (QStyle::visualAlignment(layoutDirection(), alignment()) & Qt::AlignVertical_Mask) {
    case Qt::AlignBottom:
        top = contents.y() + contents.height() - height - 1;
        break;
    case Qt::AlignTop:
        top = contents.y() + 1;
        break;
    default:
        break;
    }
    const QRect line(contents.x() + 2, top, contents.width() - 4, height);
    // The direction follows the placeholder's own characters and not the widget's layout.
    const Qt::LayoutDirection direction = text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
    // Clip, font and pen are put back afterwards because the painter belongs to the caller.
    painter.save();
    painter.setClipRect(contents);
    painter.setFont(font());
    painter.setPen(palette().placeholderText().color());
    painter.setLayoutDirection(direction);
    painter.drawText(line, QStyle::visualAlignment(direction, alignment()),
                     metrics.elidedText(text, Qt::ElideRight, line.width()));
    painter.restore();
}

QSize TKeptGroupBox::minimumSizeHint() const
{
    // Asks the layout past QGroupBox, which is cheap; if neither this size nor the title has
    // changed, the kept hint still holds and the title need not be measured again.
    const QSize contents = QWidget::minimumSizeHint();
    if (!mHint.isValid() || contents != mContents || title() != mTitle) {
        mHint = QGroupBox::minimumSizeHint();
        mContents = contents;
        mTitle = title();
    }
    return mHint;
}

void TKeptGroupBox::changeEvent(QEvent* event)
{
    // Both change the measured title and frame without changing the title or the contents, so the
    // hint is made invalid here.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        mHint = QSize();
    QGroupBox::changeEvent(event);
}

// Finds the one opaque colour that lies under the whole box by climbing the parents until one
// fills its background. An invalid colour means it could not be proved, and paintEvent then keeps
// just the frame.
QColor TKeptGroupBox::Beneath() const
{
    QRect place = rect();
    const QWidget* child = this;
    for (const QWidget* up = parentWidget(); up; child = up, up = up->parentWidget()) {
        // Moves the rectangle into the coordinates of the next parent: a box at (10, 20) in a
        // panel at (5, 5) lies at (15, 25) one level higher.
        place.translate(child->pos());
        if (up->testAttribute(Qt::WA_StyleSheet))
            return {};
        // A widget drawn before this one's branch, under its place, would be hidden by an
        // opaque copy.
        for (const QObject* sibling : up->children()) {
            // Siblings are painted in child order, so those after this branch lie above it and do
            // not matter.
            if (sibling == child)
                break;
            const auto* widget = qobject_cast<const QWidget*>(sibling);
            if (widget && !widget->isWindow() && widget->isVisible() && widget->geometry().intersects(place))
                return {};
        }
        if (const auto* box = dynamic_cast<const TKeptGroupBox*>(up)) {
            // Uses what the outer box recorded when it was last painted; the place must lie wholly
            // in that area and the colour must be opaque.
            if (box->mInside.rect.contains(place) && qAlpha(box->mInside.pixel) == 255)
                return QColor::fromRgb(box->mInside.pixel);
            return {};
        }
        if (up->isWindow() || up->autoFillBackground()) {
            if (up->testAttribute(Qt::WA_TranslucentBackground) ||
                up->testAttribute(Qt::WA_NoSystemBackground))
                return {};
            const QBrush brush = up->palette().brush(up->backgroundRole());
            // Gradients, textures and half-transparent colours cannot be stood for by a single
            // colour.
            if (brush.style() != Qt::SolidPattern || brush.color().alpha() != 255)
                return {};
            return brush.color();
        }
        const auto* splitter = qobject_cast<const QSplitter*>(up);
        // Compares the exact class, because a subclass may paint something of its own. A plain
        // QWidget or a frameless splitter lets the parent show through, so the climb goes on.
        const bool bare = up->metaObject() == &QWidget::staticMetaObject ||
                          (splitter && splitter->frameShape() == QFrame::NoFrame);
        if (!bare)
            return {};
    }
    return {};
}

void TKeptGroupBox::paintEvent(QPaintEvent* event)
{
    // Cleared first, so that a nested box finds no old colour when this paint takes a path that
    // records none.
    mInside = {};
    if (testAttribute(Qt::WA_StyleSheet)) {
        QGroupBox::paintEvent(event);
        return;
    }
    QStyleOptionGroupBox option;
    initStyleOption(&option);
    QPainter painter(this);
    const QColor beneath = Beneath();
    if (beneath.isValid()) {
        const QString look = u"%1/%2/%3/%4/%5/%6/%7"_s.arg(int(option.state))
                                 .arg(int(option.subControls))
                                 .arg(int(option.activeSubControls))
                                 .arg(int(option.features))
                                 .arg(int(option.textAlignment))
                                 .arg(option.textColor.rgba())
                                 .arg(option.text);
        // Qt paints parents before their children, so the recorded inside is ready when a nested
        // box calls Beneath.
        mInside = DrawKeptOver(*this, painter, beneath, look, [&](QPainter& keptPainter) {
            style()->drawComplexControl(QStyle::CC_GroupBox, &option, &keptPainter, this);
        }, event->region());
        return;
    }
    // A box without a caption has its frame higher up.
    const QString look =
        u"%1/%2/%3"_s.arg(int(option.state)).arg(title().isEmpty()).arg(int(option.features));
    DrawKept(*this, painter, look, [&](QPainter& framePainter) {
        QStyleOptionGroupBox frameOption = option;
        frameOption.subControls = QStyle::SC_GroupBoxFrame;
        style()->drawComplexControl(QStyle::CC_GroupBox, &frameOption, &framePainter, this);
    }, event->region());
    // The caption and other parts are drawn live over the frame, which is masked out here so that
    // it is not painted twice.
    option.subControls &= ~QStyle::SC_GroupBoxFrame;
    style()->drawComplexControl(QStyle::CC_GroupBox, &option, &painter, this);
}

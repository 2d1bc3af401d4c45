#include "keptcontrols.h"

#include "keptpainting.h"

#include <QPaintEvent>
#include <QPainter>
#include <QSplitter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QStyleOptionGroupBox>
#include <QStyleOptionToolButton>

using namespace Qt::StringLiterals;

void TKeptToolButton::paintEvent(QPaintEvent* event)
{
    if (underMouse() || isDown() || testAttribute(Qt::WA_StyleSheet)) {
        QToolButton::paintEvent(event);
        return;
    }
    QStyleOptionToolButton option;
    initStyleOption(&option);
    const QString look = u"%1/%2/%3/%4/%5x%6/%7/%8"_s.arg(int(option.state))
                             .arg(int(option.features))
                             .arg(int(option.toolButtonStyle))
                             .arg(option.icon.cacheKey())
                             .arg(option.iconSize.width())
                             .arg(option.iconSize.height())
                             .arg(int(option.arrowType))
                             .arg(option.text);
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
    if (hasFocus() || underMouse() || !text().isEmpty() || !placeholderText().isEmpty() ||
        testAttribute(Qt::WA_StyleSheet)) {
        QLineEdit::paintEvent(event);
        return;
    }
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QString look = u"%1/%2/%3/%4"_s.arg(int(option.state))
                             .arg(option.lineWidth)
                             .arg(option.midLineWidth)
                             .arg(int(option.features));
    QPainter painter(this);
    DrawKept(*this, painter, look, [&](QPainter& keptPainter) {
        style()->drawPrimitive(QStyle::PE_PanelLineEdit, &option, &keptPainter, this);
    }, event->region());
}

QSize TKeptGroupBox::minimumSizeHint() const
{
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
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        mHint = QSize();
    QGroupBox::changeEvent(event);
}

QColor TKeptGroupBox::Beneath() const
{
    QRect place = rect();
    const QWidget* child = this;
    for (const QWidget* up = parentWidget(); up; child = up, up = up->parentWidget()) {
        place.translate(child->pos());
        if (up->testAttribute(Qt::WA_StyleSheet))
            return {};
        // A widget drawn before this one's branch, under its place, would be hidden by an
        // opaque copy.
        for (const QObject* sibling : up->children()) {
            if (sibling == child)
                break;
            const auto* widget = qobject_cast<const QWidget*>(sibling);
            if (widget && !widget->isWindow() && widget->isVisible() && widget->geometry().intersects(place))
                return {};
        }
        if (const auto* box = dynamic_cast<const TKeptGroupBox*>(up)) {
            if (box->mInside.rect.contains(place) && qAlpha(box->mInside.pixel) == 255)
                return QColor::fromRgb(box->mInside.pixel);
            return {};
        }
        if (up->isWindow() || up->autoFillBackground()) {
            if (up->testAttribute(Qt::WA_TranslucentBackground) ||
                up->testAttribute(Qt::WA_NoSystemBackground))
                return {};
            const QBrush brush = up->palette().brush(up->backgroundRole());
            if (brush.style() != Qt::SolidPattern || brush.color().alpha() != 255)
                return {};
            return brush.color();
        }
        const auto* splitter = qobject_cast<const QSplitter*>(up);
        const bool bare = up->metaObject() == &QWidget::staticMetaObject ||
                          (splitter && splitter->frameShape() == QFrame::NoFrame);
        if (!bare)
            return {};
    }
    return {};
}

void TKeptGroupBox::paintEvent(QPaintEvent* event)
{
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
    option.subControls &= ~QStyle::SC_GroupBoxFrame;
    style()->drawComplexControl(QStyle::CC_GroupBox, &option, &painter, this);
}

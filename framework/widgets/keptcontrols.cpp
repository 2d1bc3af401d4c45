#include "keptcontrols.h"

#include "keptpainting.h"

#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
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

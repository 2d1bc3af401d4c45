#pragma once

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLayout>
#include <QRect>
#include <QSize>
#include <QStringList>
#include <QToolBar>
#include <QWidget>

// What keeps a user of a window laid out on a screen of `screen` from its commands: the
// window's least size larger than the screen, a shown button outside the screen or narrower
// than its caption, a tool bar command pushed into the bar's overflow. Each by name. A
// maximised window takes the whole screen, any other its own size within the screen.
inline QStringList CommandsOutOfReach(QWidget& window, QSize screen, bool maximised)
{
    QStringList problems;
    const QSize least = window.minimumSizeHint().expandedTo(window.minimumSize());
    if (least.width() > screen.width() || least.height() > screen.height())
        problems << QStringLiteral("%1: least size %2x%3").arg(window.objectName()).arg(least.width()).arg(least.height());
    // The offscreen screen is smaller than the one asked about: a maximised window takes the
    // asked screen's size by hand.
    window.setWindowState(Qt::WindowNoState);
    window.move(0, 0);
    window.resize(maximised ? screen : window.sizeHint().boundedTo(screen).expandedTo(least.boundedTo(screen)));
    window.show();
    if (QLayout* layout = window.layout())
        layout->activate();
    QApplication::processEvents();
    const QRect area(QPoint(0, 0), screen);
    if (window.width() > screen.width() || window.height() > screen.height())
        problems << QStringLiteral("%1: laid out at %2x%3").arg(window.objectName()).arg(window.width()).arg(window.height());
    for (QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
        if (!button->isVisibleTo(&window) || button->objectName() == QStringLiteral("qt_toolbar_ext_button"))
            continue;
        const QRect at(button->mapTo(&window, QPoint(0, 0)), button->size());
        const QString name = button->objectName().isEmpty() ? button->text() : button->objectName();
        if (!area.contains(at))
            problems << QStringLiteral("%1: outside the screen (%2,%3 %4x%5)")
                            .arg(name)
                            .arg(at.x())
                            .arg(at.y())
                            .arg(at.width())
                            .arg(at.height());
        if (!button->text().isEmpty() && button->width() < button->minimumSizeHint().width())
            problems << QStringLiteral("%1: caption cut").arg(name);
    }
    for (QToolBar* bar : window.findChildren<QToolBar*>()) {
        if (!bar->isVisibleTo(&window))
            continue;
        for (QAction* action : bar->actions()) {
            if (action->isSeparator() || !action->isVisible())
                continue;
            QWidget* shown = bar->widgetForAction(action);
            if (!shown || !shown->isVisibleTo(&window))
                problems << QStringLiteral("%1: in the overflow of %2")
                                .arg(action->objectName().isEmpty() ? action->text() : action->objectName(),
                                     bar->objectName());
        }
    }
    return problems;
}

/*
 * Lays out tool buttons and other widgets in one row that looks like a tool bar. Buttons sit
 * directly under the bar and are found again by their default action, so no separate list of them
 * is kept. A stretch stays at the end of the layout, and both ways of adding put their widget just
 * before it.
 */
#include "tactionbar.h"

#include "keptcontrols.h"

#include <QAction>
#include <QHBoxLayout>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionToolBar>
#include <QToolButton>

TActionBar::TActionBar(QWidget* parent)
    : QWidget(parent)
    , mLayout(new QHBoxLayout(this))
{
    // The spacing and margins a horizontal tool bar keeps.
    const int margin = style()->pixelMetric(QStyle::PM_ToolBarItemMargin, nullptr, this) +
                       style()->pixelMetric(QStyle::PM_ToolBarFrameWidth, nullptr, this);
    mLayout->setContentsMargins(margin, margin, margin, margin);
    mLayout->setSpacing(style()->pixelMetric(QStyle::PM_ToolBarItemSpacing, nullptr, this));
    // The stretch must stay the last layout item: with two buttons the count is 3, so a new widget
    // goes to index 2, after the buttons and before the stretch.
    mLayout->addStretch(1);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void TActionBar::SetToolButtonStyle(Qt::ToolButtonStyle style)
{
    mButtonStyle = style;
    for (QToolButton* button : findChildren<QToolButton*>(Qt::FindDirectChildrenOnly)) {
        // A button without a default action, such as one that only opens a menu, keeps its own
        // style.
        if (button->defaultAction())
            button->setToolButtonStyle(style);
    }
}

QToolButton* TActionBar::AddAction(QAction* action)
{
    auto* button = new TKeptToolButton(this);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setToolButtonStyle(mButtonStyle);
    const int icon = style()->pixelMetric(QStyle::PM_ToolBarIconSize, nullptr, this);
    button->setIconSize(QSize(icon, icon));
    button->setDefaultAction(action);
    button->setVisible(action->isVisible());
    // A tool button follows its default action's text and state but not its visibility, which is
    // why that is set once and then tracked here. The button as context ends the connection when
    // it is deleted.
    connect(action, &QAction::visibleChanged, button, [button, action] { button->setVisible(action->isVisible()); });
    mLayout->insertWidget(mLayout->count() - 1, button);
    return button;
}

void TActionBar::AddWidget(QWidget* widget)
{
    mLayout->insertWidget(mLayout->count() - 1, widget);
}

QToolButton* TActionBar::ButtonOf(const QAction* action) const
{
    for (QToolButton* button : findChildren<QToolButton*>(Qt::FindDirectChildrenOnly)) {
        // Null matches the first direct button that has no default action.
        if (button->defaultAction() == action)
            return button;
    }
    return nullptr;
}

void TActionBar::paintEvent(QPaintEvent*)
{
    // The panel a tool bar draws, so the form looks as it did with tool bars.
    QPainter painter(this);
    QStyleOptionToolBar option;
    option.initFrom(this);
    option.state |= QStyle::State_Horizontal;
    option.lineWidth = style()->pixelMetric(QStyle::PM_ToolBarFrameWidth, nullptr, this);
    option.features = QStyleOptionToolBar::None;
    option.toolBarArea = Qt::NoToolBarArea;
    style()->drawControl(QStyle::CE_ToolBar, &option, &painter, this);
}

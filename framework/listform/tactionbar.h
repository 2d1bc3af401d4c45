#pragma once

#include <QWidget>

class QAction;
class QHBoxLayout;
class QToolButton;

// A row of tool buttons for the list form's bars: one button per action, following the
// action's text, state and visibility, and widgets placed after them. Unlike a tool bar it
// keeps no overflow button and menu, which every form would otherwise build and never use.
class TActionBar : public QWidget
{
    Q_OBJECT

public:
    explicit TActionBar(QWidget* parent = nullptr);

    void SetToolButtonStyle(Qt::ToolButtonStyle style);
    Qt::ToolButtonStyle ToolButtonStyle() const { return mButtonStyle; }
    // The button made for the action (owned by the bar).
    QToolButton* AddAction(QAction* action);
    // Puts `widget` next in the row; the bar becomes its parent.
    void AddWidget(QWidget* widget);
    // The button showing `action`; nullptr when the bar has none.
    QToolButton* ButtonOf(const QAction* action) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QHBoxLayout* mLayout = nullptr;
    Qt::ToolButtonStyle mButtonStyle = Qt::ToolButtonIconOnly;
};

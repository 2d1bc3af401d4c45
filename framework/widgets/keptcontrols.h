#pragma once

#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

// Controls drawn from a kept copy (DrawKept) while the look the style gives them repeats:
// every list form shows the same captions on the same buttons and rows of empty filter
// boxes, and the style lays out, elides and draws them anew each time.

// A control styled by a style sheet is drawn by it each time.

// Buttons: under the mouse or pressed, the style draws the hovered or pressed look itself.
class TKeptToolButton : public QToolButton
{
public:
    explicit TKeptToolButton(QWidget* parent = nullptr) : QToolButton(parent) {}

protected:
    void paintEvent(QPaintEvent* event) override;
};

class TKeptPushButton : public QPushButton
{
public:
    explicit TKeptPushButton(const QString& text, QWidget* parent = nullptr) : QPushButton(text, parent) {}

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A line edit whose panel is kept while it is empty, without a placeholder, and neither
// focused nor under the mouse: then the panel is all it shows.
class TKeptLineEdit : public QLineEdit
{
public:
    explicit TKeptLineEdit(QWidget* parent = nullptr) : QLineEdit(parent) {}

protected:
    void paintEvent(QPaintEvent* event) override;
};

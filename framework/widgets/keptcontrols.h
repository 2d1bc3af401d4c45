#pragma once

#include "keptpainting.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

class QStyleOptionFrame;

// Controls drawn from a kept copy (DrawKept) while the look the style gives them repeats:
// every list form shows the same captions on the same buttons and rows of empty filter
// boxes, and the style lays out, elides and draws them anew each time.

// A control styled by a style sheet is drawn by it each time.

// Buttons: under the mouse or pressed, the style draws the hovered or pressed look itself.
class TKeptToolButton : public QToolButton
{
public:
    explicit TKeptToolButton(QWidget* parent = nullptr) : QToolButton(parent) {}

    // Kept by what the style measures it from, for every button: a bar's button is measured
    // again after each change of its action, and every list form's bars show the same
    // captions, each measured by laying its text out.
    QSize sizeHint() const override;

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

// A line edit whose panel, with its placeholder if it has one, is kept while it is empty and
// neither focused nor under the mouse: then that is all it shows. A filter row shows its
// placeholder in its first box on every list.
class TKeptLineEdit : public QLineEdit
{
public:
    explicit TKeptLineEdit(QWidget* parent = nullptr) : QLineEdit(parent) {}

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void DrawPlaceholder(QPainter& painter, const QStyleOptionFrame& option) const;
};

// A group box. Over a background it can tell (the window's or an auto-filled widget's
// plain colour, or the plain inside of a kept box it sits in, through containers that draw
// nothing: plain widgets and splitters), its copy holds that background, the frame and the
// caption, and is copied rather than blended; the window's own painting, if any, is taken
// to leave the place of its boxes alone. Elsewhere only its frame is kept, blended over
// what lies beneath, and the caption is drawn as usual.
class TKeptGroupBox : public QGroupBox
{
public:
    explicit TKeptGroupBox(const QString& title, QWidget* parent = nullptr) : QGroupBox(title, parent) {}

    // Kept while the caption and what the box holds keep their sizes: the splitters and
    // layouts ask for it many times on the way to the first paint, and each time the style
    // measures the caption's text anew.
    QSize minimumSizeHint() const override;

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QColor Beneath() const;

    mutable QSize mHint;
    mutable QSize mContents;
    mutable QString mTitle;
    // The plain inside of the copy last laid down over a known background.
    KeptMiddle mInside;
};

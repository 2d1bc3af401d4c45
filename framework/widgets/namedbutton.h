#pragma once

class QPushButton;
class QString;
class QWidget;

// A push button of a form, named as the design names it so tests and layouts find it; Enter
// presses it only when the form makes it the default.
QPushButton* NamedButton(QWidget* parent, const QString& name, const QString& caption);

/*
 * Builds the push button with autoDefault off, which Qt otherwise turns on inside a dialog.
 */
#include "namedbutton.h"

#include <QPushButton>
#include <QString>

QPushButton* NamedButton(QWidget* parent, const QString& name, const QString& caption)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    return button;
}

#pragma once

#include "tdbgrid.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QLineEdit>
#include <QList>
#include <QPushButton>
#include <QString>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>

#include <gtest/gtest.h>

#include <utility>

// A person at a data grid: a finger or the mouse on a cell, and keys typed one after the
// other, each to whatever has the focus then, with no pause between them.

// Clicks the cell of `field` on the grid's row `row`.
inline void TapCell(TDBGrid* grid, int row, const QString& field)
{
    const QModelIndex cell = grid->model()->index(row, grid->ColumnOfField(field));
    grid->scrollTo(cell);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
}

// Taps the check box of the cell of `field` on the grid's row `row`.
inline void TapCheckBox(TDBGrid* grid, int row, const QString& field)
{
    const QModelIndex cell = grid->model()->index(row, grid->ColumnOfField(field));
    grid->scrollTo(cell);
    QStyleOptionViewItem option;
    option.initFrom(grid->viewport());
    option.rect = grid->visualRect(cell);
    option.features |= QStyleOptionViewItem::HasCheckIndicator;
    const QRect box = grid->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, grid);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, box.center());
}

// Rubs out the cell of `field` on the grid's row `row` as a person does: a tap on it, F2 for
// its editor, the text chosen and Backspace, then Tab to the next cell.
inline void RubOutCell(TDBGrid* grid, int row, const QString& field)
{
    TapCell(grid, row, field);
    QTest::keyClick(grid, Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    if (!editor) {
        ADD_FAILURE() << "no text editor for " << field.toStdString();
        return;
    }
    editor->selectAll();
    QTest::keyClick(editor, Qt::Key_Backspace);
    QTest::keyClick(editor, Qt::Key_Tab);
    QApplication::processEvents();
}

// Types `text` (ASCII letters, digits and spaces) as a keyboard does: a capital is Shift held
// while its key is pressed. `fallback` takes the keys when nothing has the focus.
inline void TypeKeys(const QString& text, QWidget* fallback)
{
    for (const QChar key : text) {
        QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : fallback;
        const bool capital = key.isUpper();
        if (capital)
            QTest::keyPress(focus, Qt::Key_Shift);
        QTest::keyClick(focus, key.toLatin1(), capital ? Qt::ShiftModifier : Qt::NoModifier);
        if (capital)
            QTest::keyRelease(focus, Qt::Key_Shift, Qt::ShiftModifier);
    }
}

// A click on the editor named `name` of `form`, then `text` typed into it.
inline void TypeInto(QWidget* form, const QString& name, const QString& text)
{
    auto* editor = form->findChild<QWidget*>(name);
    if (!editor) {
        ADD_FAILURE() << "no editor " << name.toStdString();
        return;
    }
    QTest::mouseClick(editor, Qt::LeftButton);
    TypeKeys(text, editor);
}

// A new record typed on a classic list form as a person does: "Ekle", a click on each box
// named and its keys at once, then "Kaydet" while the last box is still being typed into.
inline void TypeNewRecordAndSave(QWidget* form, const QList<std::pair<QString, QString>>& boxes)
{
    const auto press = [form](const QString& name) {
        auto* button = form->findChild<QPushButton*>(name);
        if (!button) {
            ADD_FAILURE() << "no button " << name.toStdString();
            return;
        }
        QTest::mouseClick(button, Qt::LeftButton);
    };
    press(QStringLiteral("NewRec"));
    for (const auto& [name, text] : boxes)
        TypeInto(form, name, text);
    press(QStringLiteral("BtnKaydet"));
}

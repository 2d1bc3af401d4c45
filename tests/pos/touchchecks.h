#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QRadioButton>
#include <QTableView>

#include <gtest/gtest.h>

// Expects every shown button of `form` the form made and named (Qt's own and check boxes
// aside) to be at least `key` pixels high and wide and as wide as its caption, and every shown
// list's rows `row` high. Returns how many buttons were looked at.
inline int ExpectFingerSized(QWidget* form, int key, int row)
{
    QApplication::processEvents();
    int checked = 0;
    for (QAbstractButton* button : form->findChildren<QAbstractButton*>()) {
        const QString name = button->objectName();
        if (!button->isVisible() || qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button) ||
            name.isEmpty() || name.startsWith(QStringLiteral("qt_")))
            continue;
        ++checked;
        EXPECT_GE(button->height(), key) << name.toStdString();
        EXPECT_GE(button->width(), key) << name.toStdString();
        QString caption = button->text();
        caption.remove(QLatin1Char('&'));
        EXPECT_GE(button->width(), button->fontMetrics().horizontalAdvance(caption))
            << name.toStdString() << " cuts its caption " << caption.toStdString();
    }
    for (QTableView* table : form->findChildren<QTableView*>()) {
        if (!table->isVisible())
            continue;
        EXPECT_GE(table->verticalHeader()->defaultSectionSize(), row) << table->objectName().toStdString();
        if (table->model() && table->model()->rowCount() > 0)
            EXPECT_GE(table->rowHeight(0), row) << table->objectName().toStdString();
    }
    return checked;
}

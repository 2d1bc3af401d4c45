#pragma once

#include "formstyle.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QList>
#include <QRadioButton>
#include <QRect>
#include <QSize>
#include <QTableView>

#include <gtest/gtest.h>

#include <functional>

// The shown buttons of `form` the form made and named: Qt's own and check boxes aside.
inline QList<QAbstractButton*> ShownFormButtons(QWidget* form)
{
    QList<QAbstractButton*> shown;
    for (QAbstractButton* button : form->findChildren<QAbstractButton*>()) {
        const QString name = button->objectName();
        if (!button->isVisible() || qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button) ||
            name.isEmpty() || name.startsWith(QStringLiteral("qt_")))
            continue;
        shown.append(button);
    }
    return shown;
}

// Expects every shown button of `form` the form made and named (Qt's own and check boxes
// aside) to be at least `key` pixels high and wide and as wide as its caption, and every shown
// list's rows `row` high. Returns how many buttons were looked at.
inline int ExpectFingerSized(QWidget* form, int key, int row)
{
    QApplication::processEvents();
    const QList<QAbstractButton*> buttons = ShownFormButtons(form);
    for (QAbstractButton* button : buttons) {
        const QString name = button->objectName();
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
        if (table->model() && table->model()->rowCount() > 0) {
            EXPECT_GE(table->rowHeight(0), row) << table->objectName().toStdString();
        }
    }
    return int(buttons.size());
}

// Expects the window `form` to fit a screen of `screen` (so, centred over the sales screen,
// it lies wholly on it) and every shown button it made and named to lie wholly inside it.
inline void ExpectInsideWindowAndScreen(QWidget* form, QSize screen)
{
    QApplication::processEvents();
    const std::string window = form->objectName().toStdString();
    EXPECT_LE(form->width(), screen.width()) << window << " is wider than the screen";
    EXPECT_LE(form->height(), screen.height()) << window << " is higher than the screen";
    for (QAbstractButton* button : ShownFormButtons(form)) {
        const QRect at(button->mapTo(form, QPoint(0, 0)), button->size());
        EXPECT_TRUE(form->rect().contains(at))
            << button->objectName().toStdString() << " lies outside " << window << " at " << at.x() << ","
            << at.y() << " " << at.width() << "x" << at.height() << " (window " << form->width() << "x"
            << form->height() << ")";
    }
}

// Runs `check` with the forms fitted for fingers, in the usual and then in the big-screen
// mode (`bigScreen`); both modes are off again afterwards, whatever `check` does.
inline void InEachTouchMode(const std::function<void(bool bigScreen)>& check)
{
    TouchScreenForms = true;
    for (const bool big : {false, true}) {
        SCOPED_TRACE(big ? "big screen" : "usual screen");
        BigScreenMode = big;
        check(big);
    }
    TouchScreenForms = false;
    BigScreenMode = false;
}

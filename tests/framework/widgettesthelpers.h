#pragma once

#include "appglobals.h"
#include "qtprinters.h"
#include "settings.h"
#include "testpaths.h"
#include "tformml.h"
#include "tfsimple.h"
#include "translate.h"

#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// Runs `action` on the next modal window once it is shown (a window other than `other`,
// for a box opened from a dialog). It watches a bounded number of event-loop turns; when
// no modal window comes, the test fails and every modal window is closed, so a test never
// hangs.
inline void WhenModalShown(std::function<void(QWidget*)> action, QWidget* other = nullptr)
{
    auto* timer = new QTimer(qApp);
    auto turns = std::make_shared<int>(0);
    QPointer<QWidget> skip = other;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, qApp, [timer, turns, skip, action = std::move(action)] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal->isVisible() && modal != skip.data()) {
            timer->stop();
            timer->deleteLater();
            action(modal);
            return;
        }
        if (++*turns > 2000) {
            timer->stop();
            timer->deleteLater();
            ADD_FAILURE() << "no modal window was shown";
            while (QWidget* stray = QApplication::activeModalWidget()) {
                stray->hide();
                if (QApplication::activeModalWidget() == stray)
                    break;
            }
        }
    });
    timer->start();
}

// Saves a picture of `widget` under the build folder for a person to look at.
inline void SaveScreenshot(QWidget* widget, const QString& name)
{
    const QString folder = BuildTreePath(QStringLiteral("tests/screenshots"));
    QDir().mkpath(folder);
    widget->grab().save(folder + u'/' + name + QStringLiteral(".png"));
}

// Deletes what deleteLater left behind.
inline void FlushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Hides the windows left shown and deletes what deleteLater left behind. The services a
// test installs (fakeservices.h) restore themselves.
inline void ResetFrameworkState()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible())
            window->hide();
    }
    FlushDeletes();
}

#pragma once

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QList>
#include <QRegularExpression>
#include <QStringList>
#include <QTabBar>
#include <QWidget>

// The captions of `windows` and everything in them (window titles, buttons, labels, group
// boxes, tabs, actions) that read as Qt's own English texts: the standard buttons, the file
// dialog's and the calendar's words. Texts the system itself writes in English ("Grid",
// "Fast-Report", "AND", "OR") are not among these words.
inline QStringList EnglishCaptions(const QList<QWidget*>& windows)
{
    static const QRegularExpression words(
        QStringLiteral("^&?(OK|Cancel|Open|Save|Close|Yes|No|Apply|Reset|Help|Abort|Retry|Ignore|Discard|"
                       "Look in:|File name:|Files of type:|Back|Forward|Parent Directory|Create New Folder|"
                       "List View|Detail View|Name|Size|Type|Date Modified|Computer|"
                       "January|February|March|April|May|June|July|August|September|October|November|"
                       "December|Monday|Tuesday|Wednesday|Thursday|Friday|Saturday|Sunday|"
                       "Mon|Tue|Wed|Thu|Fri|Sat|Sun|Today|Next|Previous|Finish)$"),
        QRegularExpression::CaseInsensitiveOption);
    QStringList english;
    const auto check = [&](const QString& text, const QString& where) {
        const QString plain = text.trimmed();
        if (!plain.isEmpty() && words.match(plain).hasMatch())
            english << where + QStringLiteral(": ") + plain;
    };
    for (QWidget* window : windows) {
        QList<QWidget*> all = window->findChildren<QWidget*>();
        all.prepend(window);
        for (QWidget* widget : all) {
            const QString where = widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className())
                                                                 : widget->objectName();
            check(widget->windowTitle(), where);
            if (auto* button = qobject_cast<QAbstractButton*>(widget))
                check(button->text(), where);
            if (auto* label = qobject_cast<QLabel*>(widget))
                check(label->text(), where);
            if (auto* box = qobject_cast<QGroupBox*>(widget))
                check(box->title(), where);
            if (auto* tabs = qobject_cast<QTabBar*>(widget)) {
                for (int i = 0; i < tabs->count(); ++i)
                    check(tabs->tabText(i), where);
            }
            for (QAction* action : widget->actions())
                check(action->text(), where);
        }
    }
    return english;
}

#pragma once

#include <QAbstractButton>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QRegularExpression>
#include <QStringList>
#include <QTabBar>
#include <QTableView>
#include <QTextDocument>
#include <QWidget>

#include <algorithm>

// The width of `text`'s longest line in `metrics`.
inline int WidestLine(const QFontMetrics& metrics, const QString& text)
{
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

// A caption as it reads: the mnemonic marks taken out ("&&" is a shown "&").
inline QString ReadCaption(QString text)
{
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

// What the user of `window` reads that is no caption of the system, each as "control: text":
// a placeholder title or label, a list heading that is the raw name of a key or link column
// (capitals ending in "ID"), and a shown caption its control cuts (a button narrower than its
// caption needs, a one-line label or a tab narrower than its text).
inline QStringList CaptionFaults(QWidget* window)
{
    static const QStringList placeholders{QStringLiteral("Formun Adı"), QStringLiteral("Dialog"),
                                          QStringLiteral("Form"), QStringLiteral("Table Edit"),
                                          QStringLiteral("Sorvana Dialog")};
    static const QRegularExpression rawKey(QStringLiteral("^[A-Z0-9_]+ID$"));
    QStringList faults;
    const auto nameOf = [](const QWidget* widget) {
        return widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className())
                                              : widget->objectName();
    };
    if (window->windowTitle().isEmpty() || placeholders.contains(window->windowTitle()))
        faults << nameOf(window) + QStringLiteral(": title \"") + window->windowTitle() + QLatin1Char('"');
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (!widget->isVisible())
            continue;
        if (auto* table = qobject_cast<QTableView*>(widget); table && table->model()) {
            for (int column = 0; column < table->model()->columnCount(); ++column) {
                const QString heading = table->model()->headerData(column, Qt::Horizontal).toString();
                if (!table->horizontalHeader()->isSectionHidden(column) && rawKey.match(heading).hasMatch())
                    faults << nameOf(table) + QStringLiteral(": heading ") + heading;
            }
        }
        if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            if (!button->text().isEmpty() && button->width() < button->minimumSizeHint().width())
                faults << nameOf(button) + QStringLiteral(": cut \"") + ReadCaption(button->text()) + QLatin1Char('"');
        }
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            const QString text = label->buddy() ? ReadCaption(label->text()) : label->text();
            if (placeholders.contains(text.trimmed()))
                faults << nameOf(label) + QStringLiteral(": placeholder \"") + text + QLatin1Char('"');
            if (!text.isEmpty() && !label->wordWrap() && !Qt::mightBeRichText(text) &&
                label->contentsRect().width() - 2 * label->margin() - std::max(label->indent(), 0) <
                    WidestLine(label->fontMetrics(), text))
                faults << nameOf(label) + QStringLiteral(": cut \"") + text + QLatin1Char('"');
        }
        if (auto* tabs = qobject_cast<QTabBar*>(widget)) {
            for (int tab = 0; tab < tabs->count(); ++tab) {
                const QString text = ReadCaption(tabs->tabText(tab));
                if (tabs->isTabVisible(tab) && tabs->tabRect(tab).width() < tabs->fontMetrics().horizontalAdvance(text))
                    faults << nameOf(tabs) + QStringLiteral(": cut tab \"") + text + QLatin1Char('"');
            }
        }
    }
    return faults;
}

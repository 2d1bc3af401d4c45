#include "filedialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

QString Patterns(const QString& patterns)
{
    QStringList list = patterns.split(u';', Qt::SkipEmptyParts);
    for (QString& pattern : list) {
        pattern = pattern.trimmed();
        if (pattern == u"*.*"_s)
            pattern = u"*"_s;
    }
    return list.join(u' ');
}

} // namespace

QString QtFileFilter(const QString& filter)
{
    const QStringList parts = filter.split(u'|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString description = parts[i].trimmed();
        const QString patterns = Patterns(parts[i + 1]);
        if (description.contains(u'(') && description.endsWith(u')'))
            filters.append(description);
        else
            filters.append(description + u" ("_s + patterns + u')');
    }
    if (parts.size() % 2 == 1 && !parts.last().trimmed().isEmpty())
        filters.append(Patterns(parts.last()));
    return filters.join(u";;"_s);
}

QString SaveFileName(const QString& filter, const QString& title, const QString& start)
{
    return QFileDialog::getSaveFileName(QApplication::activeWindow(), title, start, QtFileFilter(filter));
}

QString OpenFileName(const QString& filter, const QString& title, const QString& start)
{
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), title, start, QtFileFilter(filter));
}

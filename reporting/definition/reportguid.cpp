#include "reportguid.h"

#include <QRegularExpression>
#include <QUuid>

using namespace Qt::StringLiterals;

bool IsReportGuid(const QString& text)
{
    static const QRegularExpression pattern(
        u"^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$"_s);
    return pattern.match(text).hasMatch();
}

QString NormalisedReportGuid(const QString& text)
{
    // Only ASCII hex digits change: any other character keeps the text from matching.
    QString upper = text.trimmed();
    for (QChar& c : upper) {
        if (c >= u'a' && c <= u'f')
            c = QChar(c.unicode() - (u'a' - u'A'));
    }
    return IsReportGuid(upper) ? upper : QString();
}

QString NewGuid()
{
    return QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
}

#include "reportguid.h"

#include "textutils.h"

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
    // Other letters raised stay no hex digits: the pattern refuses them all the same.
    const QString upper = AsciiUpper(text.trimmed());
    return IsReportGuid(upper) ? upper : QString();
}

QString NewGuid()
{
    return QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
}

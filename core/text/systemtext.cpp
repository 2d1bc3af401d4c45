#include "systemtext.h"

#include "eabort.h"

#include <QCoreApplication>
#include <QStringList>
#include <QSysInfo>
#include <QUuid>

using namespace Qt::StringLiterals;

QString NewGuidText()
{
    const QUuid id = QUuid::createUuid();
    return id.toString(QUuid::WithoutBraces).toUpper();
}

ExeVersion ExeFileVersion()
{
    QString text = QCoreApplication::applicationVersion().trimmed();
    // A program that sets no version of its own (a tool, a test run) reports the build's.
    if (text.isEmpty())
        text = QStringLiteral(KAVIX_VERSION);
    const QStringList parts = text.split(u'.');
    // split keeps empty parts, so "4..1" has three parts and fails below at the empty one.
    if (text.isEmpty() || parts.size() > 4)
        throw ESystemError(u"Programın sürüm bilgisi okunamadı: \"%1\""_s.arg(text));
    int numbers[4] = {0, 0, 0, 0};
    for (qsizetype i = 0; i < parts.size(); ++i) {
        bool ok = false;
        const int value = parts[i].toInt(&ok);
        // toInt accepts a leading plus sign, so "+4" has to be refused separately.
        if (!ok || value < 0 || value > 65535 || parts[i].startsWith(u'+'))
            throw ESystemError(u"Programın sürüm bilgisi okunamadı: \"%1\""_s.arg(text));
        numbers[i] = value;
    }
    return {numbers[0], numbers[1], numbers[2], numbers[3]};
}

QString ExeVersionText()
{
    const ExeVersion v = ExeFileVersion();
    return u"%1.%2.%3.%4"_s.arg(v.major).arg(v.minor).arg(v.release).arg(v.build);
}

QString ComputerNameText()
{
    return QSysInfo::machineHostName();
}

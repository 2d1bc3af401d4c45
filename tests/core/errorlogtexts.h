#pragma once

#include "inifile.h"

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QStringList>

// The texts of every entry of the error log in the site folder, oldest section first.
inline QStringList ErrorLogTexts(const QString& sitePath)
{
    QStringList texts;
    const QString path = QDir(sitePath).filePath(QStringLiteral("Errors/ErrorLog.Txt"));
    if (!QFileInfo::exists(path))
        return texts;
    IniFile log(path);
    for (const QString& section : log.Sections()) {
        for (const QString& key : log.Keys(section))
            texts.append(log.ReadString(section, key));
    }
    return texts;
}

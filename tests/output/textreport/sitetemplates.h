#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

// Writes `text` as the template `name` of the site folder `sitePath`'s "Tsr".
inline void WriteSiteTemplate(const QString& sitePath, const QString& name, const QString& text)
{
    ASSERT_TRUE(QDir(sitePath).mkpath(QStringLiteral("Tsr")));
    QFile file(QDir(sitePath).filePath(QStringLiteral("Tsr/") + name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
}

// What a file printer or an output file holds; empty when there is no such file.
inline QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

#pragma once

#include <QByteArray>
#include <QString>

// What a report definition takes from an older text report file (.RPR): its SQL without a
// trailing ORDER BY, its title and, from the column rulers, a grid layout text of the
// columns' fields and captions.
struct RprConversion
{
    QString sql;
    QString caption;
    QByteArray gridDesign; // empty when the file names no column
};

// Reads `fileName` (a byte-order mark gives the encoding; otherwise Windows-1254) and
// converts it. Throws ESystemError naming the file when it cannot be read.
RprConversion ConvertRprFile(const QString& fileName);
// The conversion of the file's text.
RprConversion ConvertRprText(const QString& text);

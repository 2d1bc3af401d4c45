#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// One value of a layout file ("Tnm/<file>.Tnm" in the site folder) and what a missing one
// becomes.
struct TnmIniKey
{
    QString section;
    QString key;
    QString defaultValue;
};

// The layout file "Tnm/" + `file` + ".Tnm" in the site folder.
QString TnmFilePath(const QString& file);

// Several values of one layout file, in their order, each as ReadTnmIni reads it (a missing
// or empty value is written back as its default), with the file read once and saved at most
// once. Throws ESystemError when the file cannot be read or written.
QStringList ReadTnmIniValues(const QString& file, const QList<TnmIniKey>& keys);

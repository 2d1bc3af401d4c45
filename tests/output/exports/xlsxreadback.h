#pragma once

#include "testpaths.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include <gtest/gtest.h>

// An .xlsx file read back by openpyxl (readxlsx.py beside this file), as a spreadsheet
// program reads it: the sheet names and, for the first sheet, each cell's value, cached
// formula result, type ("s" string, "n" number, "f" formula), font, fill, alignment, border
// and number format, the merged ranges and the column widths.
class XlsxReadBack
{
public:
    explicit XlsxReadBack(const QString& path)
    {
        const QString python = Python();
        if (python.isEmpty()) {
            ADD_FAILURE() << "no python3 with openpyxl (scripts/deps.sh installs python3-openpyxl)";
            return;
        }
        QProcess process;
        process.start(python, {SourceTreePath(QStringLiteral("tests/output/exports/readxlsx.py")), path});
        if (!process.waitForFinished(60000) || process.exitCode() != 0) {
            ADD_FAILURE() << "openpyxl could not read " << path.toStdString() << ": "
                          << process.readAllStandardError().toStdString();
            return;
        }
        mRoot = QJsonDocument::fromJson(process.readAllStandardOutput()).object();
    }

    QStringList Sheets() const { return mRoot.value(QStringLiteral("sheets")).toVariant().toStringList(); }
    QStringList Merged() const { return mRoot.value(QStringLiteral("merged")).toVariant().toStringList(); }
    int MaxRow() const { return mRoot.value(QStringLiteral("maxRow")).toInt(); }
    bool Has(const QString& cell) const { return Cells().contains(cell); }
    QJsonObject Cell(const QString& cell) const { return Cells().value(cell).toObject(); }
    QJsonValue Value(const QString& cell) const { return Cell(cell).value(QStringLiteral("value")); }
    QString Text(const QString& cell) const { return Value(cell).toString(); }
    QJsonValue Cached(const QString& cell) const { return Cell(cell).value(QStringLiteral("cached")); }
    QString Type(const QString& cell) const { return Cell(cell).value(QStringLiteral("type")).toString(); }
    QJsonObject Font(const QString& cell) const { return Cell(cell).value(QStringLiteral("font")).toObject(); }
    double FontSize(const QString& cell) const { return Font(cell).value(QStringLiteral("size")).toDouble(); }
    QString Attribute(const QString& cell, const char* name) const
    {
        return Cell(cell).value(QLatin1StringView(name)).toString();
    }
    double Width(const QString& column) const
    {
        return mRoot.value(QStringLiteral("widths")).toObject().value(column).toDouble();
    }

private:
    QJsonObject Cells() const { return mRoot.value(QStringLiteral("cells")).toObject(); }

    // The first python3 that has openpyxl: the one on the path, else the system's.
    static QString Python()
    {
        static const QString found = [] {
            QStringList candidates{QStandardPaths::findExecutable(QStringLiteral("python3")),
                                   QStringLiteral("/usr/bin/python3")};
            for (const QString& candidate : candidates) {
                if (candidate.isEmpty())
                    continue;
                QProcess probe;
                probe.start(candidate, {QStringLiteral("-c"), QStringLiteral("import openpyxl")});
                if (probe.waitForFinished(30000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0)
                    return candidate;
            }
            return QString();
        }();
        return found;
    }

    QJsonObject mRoot;
};

#pragma once

// Our layout file format: UTF-8 XML with the root <report version="1">. The same bytes
// go to a layout file (ADISYON.FR3, Siparis.fr3, …) and to a database column.
// docs/report-layout.md describes it.
#include "reportlayout.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace report {

struct LayoutResult
{
    std::optional<ReportLayout> layout;
    QString error;               // Turkish, with the line: "Satır 12: ..."
    int line = 0;                // 0 when the failure has no line (file not found)
    bool Ok() const { return layout.has_value(); }
};

LayoutResult LayoutFromXml(const QByteArray& bytes);
LayoutResult LayoutFromFile(const QString& path);
// Reading what this writes gives an equal layout.
QByteArray LayoutToXml(const ReportLayout& layout);
// Empty on success, else the reason in Turkish.
QString LayoutToFile(const ReportLayout& layout, const QString& path);

} // namespace report

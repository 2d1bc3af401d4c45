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

// Strict: every element not in the format is an error, as the engine needs. KeepUnknown:
// an object element of a kind not in the format is kept as ObjectKind::Unknown and written
// back as it was read, so a layout opened for design loses nothing.
enum class LayoutReadMode { Strict, KeepUnknown };

LayoutResult LayoutFromXml(const QByteArray& bytes, LayoutReadMode mode = LayoutReadMode::Strict);
LayoutResult LayoutFromFile(const QString& path, LayoutReadMode mode = LayoutReadMode::Strict);
// Reading what this writes gives an equal layout.
QByteArray LayoutToXml(const ReportLayout& layout);
// Empty on success, else the reason in Turkish.
QString LayoutToFile(const ReportLayout& layout, const QString& path);

} // namespace report

#pragma once

#include "gridcriteria.h"
#include "gridpagedesign.h"
#include "gridviewstate.h"

#include <QByteArray>
#include <QString>

#include <optional>

// A saved view of a report's result grid: the grid's arrangement (columns, order, widths,
// grouping, sorting, summaries and filter) under the view's name, then the page settings of
// its printing link. Stored in one of the definition's five view slots in a container of
// our own, docs/report-views.md describes it.
struct ReportView
{
    QString name;             // "Görünüm <slot>"
    GridViewState layout;
    TCriteriaGroup filter;
    GridPrintLink page;

    bool operator==(const ReportView& other) const = default;
};

inline constexpr int kReportViewVersion = 1;
inline constexpr int kReportViewSlots = 5;

// "Görünüm <slot>", slot 1 … 5.
QString ReportViewName(int slot);

QByteArray EncodeReportView(const ReportView& view);

// What reading a slot's bytes gave: the view, or why it cannot be used.
struct ReportViewRead
{
    std::optional<ReportView> view;
    QString error; // Turkish, names the view
};

// Reads the bytes of slot `slot`. Bytes that are not ours (a layout of the former grid),
// of another container version, cut short, followed by anything, damaged inside, or stored
// under another slot's name give an error and no view.
ReportViewRead DecodeReportView(const QByteArray& bytes, int slot);

#pragma once

#include "printersink.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVariant>

#include <functional>

class TDataSet;
class TSorvanaDB;

// What a design command hands the layout designer: the layout, where it goes back to and
// the caller's data for the live preview.
struct LayoutDesignRequest
{
    // The layout file, written back in place; empty when the layout lives elsewhere.
    QString filePath;
    // Without a file: the layout's bytes (empty: a new layout) and where a save puts them;
    // the callback returns empty on success, else the reason in Turkish.
    QByteArray bytes;
    std::function<QString(const QByteArray&)> save;
    // The name the window shows.
    QString title;
    // The caller's datasets by the names the layout uses (frDB, frDB2, …); not owned.
    QHash<QString, TDataSet*> dataSets;
    // Values that replace report variables of the same name in the preview.
    QHash<QString, QVariant> variables;
    // Runs the layout's own queries (through the rewriter); not owned, may be null.
    TSorvanaDB* connection = nullptr;
    // The live preview of the layout being designed (its bytes), run the way the caller runs
    // the layout; empty: the designer prepares it over `dataSets` itself.
    std::function<PrintResult(const QByteArray&)> preview;
};

// The laid-out layout designer. The program body installs the designer window; until then
// the default refuses with kNoReportDesigner. Rights are the caller's to check
// (OpenReportDesigner checks the design right).
class LayoutDesigner
{
public:
    virtual ~LayoutDesigner() = default;
    // Opens the designer on the request's layout modally; returns when it is closed.
    virtual PrintResult Design(const LayoutDesignRequest& request);
};

inline constexpr char16_t kNoReportDesigner[] = u"Rapor tasarımcısı bu sürümde henüz yok.";

// The designer in force; never null.
LayoutDesigner& CurrentLayoutDesigner();
// Installs `designer` (not owned; nullptr restores the default).
void SetLayoutDesigner(LayoutDesigner* designer);

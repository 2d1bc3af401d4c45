#pragma once

// Prepares a laid-out report: runs the layout's bands over the bound datasets and places
// every object on pages (report::PreparedReport), ready for any output.
#include "preparedreport.h"

#include <QDateTime>
#include <QFont>
#include <QHash>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <atomic>
#include <functional>
#include <optional>

class TDataSet;
class TSorvanaDB;

namespace report {

class ReportLayout;
struct ReportObject;

// What a long run reports: a start, steps, a stop; `kind` says which work it is.
struct ReportProgress
{
    enum class Kind { Prepare = 0, Export = 1, Print = 2 };
    enum class Stage { Start, Progress, Stop };
    Kind kind = Kind::Prepare;
    Stage stage = Stage::Start;
    int page = 0;                // pages made so far
    int row = 0;                 // data rows printed so far
};

// The values the host functions of a layout answer.
struct ReportHostValues
{
    QString userCode;            // the name USER
    QString userId;              // AktifUserID
    QString branchId;            // AktifSubeID
    int periodYear = 0;          // AktifDonemYil
    int periodMonth = 0;         // AktifDonemAy
    int periodCompanyId = 0;     // AktifDonemFirmaID
    qint64 recordId = 0;         // GetRecordId
};

// What the host hands a prepare. Datasets and the connection are not owned; a dataset's
// cursor is where the caller left it after the prepare, and a closed one is opened for the
// prepare and closed again. A name bound to null has no rows, and so has a dataset the layout
// declares without a query of its own that is not bound; a data band whose dataset is neither
// bound nor declared by the layout fails the prepare.
struct ReportBindings
{
    // By the names the layout uses (frDB … frDB7, Subeler, MasterDataSet, …), matched as
    // LayoutNameKey matches them.
    QHash<QString, TDataSet*> dataSets;
    // Values that replace report variables of the same name (SQLD, MFIELD, user ones).
    QHash<QString, QVariant> variables;
    ReportHostValues host;
    // Asked for a bare name after the system values (Date, Page#, Line#, …) and before USER,
    // ReportFilterText, FirmaUnvanı and the report variables; nullopt: go on with those.
    std::function<std::optional<QVariant>(const QString& name)> hostValue;
    // Asked first for a function call; nullopt: not the host's.
    std::function<std::optional<QVariant>(const QString& name, const QVariantList& arguments)> hostFunction;
    std::function<void(const ReportProgress&)> progress;
    // Set from another thread or a progress handler to stop; the prepare then fails.
    const std::atomic_bool* cancel = nullptr;
    // Runs the layout's own queries; null: a layout query the host does not bind fails the
    // prepare.
    TSorvanaDB* connection = nullptr;
    // Date and Time of the run; invalid: the clock when the prepare starts.
    QDateTime now;
};

// Set by the layout function SetMailExportInfo for a mail export.
struct MailExportInfo
{
    QString recipient;
    QString subject;
    QString body;
};

struct PrepareResult
{
    bool ok = false;
    bool cancelled = false;
    PreparedReport report;
    QString error;               // Turkish, names the band or object and the reason
    QStringList messages;        // information for the user (e.g. a detail left unfiltered)
    MailExportInfo mail;
};

// Never throws for a fault of the layout or its data: the result carries the reason.
PrepareResult Prepare(const ReportLayout& layout, ReportBindings& bindings);

// The font text is measured and drawn with: the family and style of `font` at a pixel size
// of pointSize * 96 / 72, so a memo's text takes the same room in every output.
QFont ReportFont(const ItemFont& font);

// The prepared item of a line object whose band starts at `origin` on the page.
PreparedItem LineItem(const ReportObject& line, const QPointF& origin);

// One line per item, "page x y w h name: text" with coordinates rounded to whole units and
// line breaks shown as "\n"; for golden tests.
QString DumpPrepared(const PreparedReport& report);

} // namespace report

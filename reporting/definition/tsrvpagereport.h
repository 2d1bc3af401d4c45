#pragma once

#include "printersink.h"
#include "reportengine.h"
#include "reportlayout.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <atomic>
#include <functional>
#include <optional>

class TDataSet;

// Where a page report shows its prepared pages: the result window's page-report tab.
class PageReportView
{
public:
    virtual ~PageReportView() = default;
    // Replaces the pages shown (an empty report clears the view).
    virtual void ShowPrepared(const report::PreparedReport& prepared) = 0;
};

// A report-engine dataset as the definition hands it to its page report: the query under
// the name the layouts read it by. The query is not owned.
struct TSrvFRDataSet
{
    QString UserName;
    TDataSet* DataSet = nullptr;
};

// The page report of a definition: a layout of our engine, the datasets it reads, and the
// preview it shows in. It prepares on the caller's thread; progress reaches `Progress` and
// Stop() ends a preparation in progress from a progress handler.
class TSrvPageReport
{
public:
    // Not owned; null: ShowReport opens a modal preview.
    PageReportView* Preview = nullptr;
    // The datasets the layout reads, by name (not owned).
    QHash<QString, TDataSet*> DataSets;
    // Answers a name the layout asks for after the system values; nullopt: not known here.
    std::function<std::optional<QVariant>(const QString& name)> ValueRequest;
    std::function<void(const report::ReportProgress&)> Progress;

    const report::ReportLayout& Layout() const { return mLayout; }
    bool HasLayout() const { return mLoaded; }
    // Takes a layout in our format; false with the reason when it is not ours or damaged
    // (the report is then empty).
    bool LoadFromBytes(const QByteArray& bytes, QString* error = nullptr);
    void SetLayout(report::ReportLayout layout);
    // The layout, the datasets and the pages prepared before.
    void Clear();

    // Prepares the layout over the datasets, keeping the pages; a failure or a stop keeps
    // no pages and gives the reason.
    report::PrepareResult PrepareReport();
    // Prepares and shows the pages in Preview (or a modal preview). A failure is returned
    // and nothing is shown.
    PrintResult ShowReport();
    void Stop() { mCancel = true; }
    bool Preparing() const { return mPreparing; }
    const report::PreparedReport& Prepared() const { return mPrepared; }

private:
    report::ReportLayout mLayout;
    bool mLoaded = false;
    report::PreparedReport mPrepared;
    std::atomic_bool mCancel = false;
    bool mPreparing = false;
};

inline constexpr char16_t kMasterDataSetName[] = u"MasterDataSet";
inline constexpr char16_t kNoPageDesign[] = u"Raporun özel tasarımı yok.";

/*
 * Holds one layout with the datasets it reads and turns them into prepared pages. A layout arrives
 * parsed or as bytes, PrepareReport runs the engine over it, and ShowReport passes the pages to
 * the attached view or to a preview window. A change of layout drops the pages prepared before.
 */
#include "tsrvpagereport.h"

#include "layoutxml.h"
#include "reportpreview.h"

#include <QApplication>
#include <QScopedValueRollback>

using namespace Qt::StringLiterals;

bool TSrvPageReport::LoadFromBytes(const QByteArray& bytes, QString* error)
{
    Clear();
    report::LayoutResult read = report::LayoutFromXml(bytes);
    if (!read.Ok()) {
        if (error)
            *error = u"Raporun tasarımı okunamadı: %1"_s.arg(read.error);
        return false;
    }
    SetLayout(std::move(*read.layout));
    return true;
}

void TSrvPageReport::SetLayout(report::ReportLayout layout)
{
    mLayout = std::move(layout);
    mLoaded = true;
    mPrepared = {};
}

void TSrvPageReport::Clear()
{
    mLayout = {};
    mLoaded = false;
    mPrepared = {};
    DataSets.clear();
}

report::PrepareResult TSrvPageReport::PrepareReport()
{
    mPrepared = {};
    report::PrepareResult result;
    if (!mLoaded) {
        result.error = QString::fromUtf16(kNoPageDesign);
        return result;
    }
    report::ReportBindings bindings;
    bindings.dataSets = DataSets;
    bindings.hostValue = ValueRequest;
    bindings.progress = Progress;
    // Reset on each run, so a Stop() from before does not end this one; the engine gets the flag's
    // address and can see a Stop() made while it works.
    mCancel = false;
    bindings.cancel = &mCancel;
    {
        const QScopedValueRollback preparing(mPreparing, true);
        result = report::Prepare(mLayout, bindings);
    }
    if (result.ok)
        mPrepared = result.report;
    return result;
}

PrintResult TSrvPageReport::ShowReport()
{
    const report::PrepareResult result = PrepareReport();
    if (!result.ok)
        return PrintResult::Failure(result.error);
    if (Preview)
        Preview->ShowPrepared(mPrepared);
    else
        ShowPreview(mPrepared, QApplication::activeWindow());
    return PrintResult::Success();
}

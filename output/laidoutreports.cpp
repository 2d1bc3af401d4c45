/*
 * Routes the screens' report calls to whichever engine is installed. The free functions ask
 * CurrentLaidOutReports on every call and pass their arguments on unchanged. Until
 * SetLaidOutReports has been given an engine, a plain LaidOutReports answers, and its methods
 * return the kNoLaidOutReports failure. An engine that overrides only some of the methods
 * therefore refuses the rest in the same way.
 */
#include "laidoutreports.h"

#include "shownresult.h"

namespace {

LaidOutReports gNotBuilt;
// Not owned: an engine must be taken out with SetLaidOutReports(nullptr) before it is destroyed,
// or later calls reach a dead object.
LaidOutReports* gCurrent = nullptr;

PrintResult NotBuilt()
{
    return PrintResult::Failure(QString::fromUtf16(kNoLaidOutReports));
}

} // namespace

PrintResult LaidOutReports::PrintBillFastReport(const QString&, TDataSet*, TDataSet*, const QString&, bool,
                                                TDataSet*, TDataSet*)
{
    return NotBuilt();
}

PrintResult LaidOutReports::ShowFastReport(const QString&, TDataSet*)
{
    return NotBuilt();
}

PrintResult LaidOutReports::ShowFastReportEx(const QString&, TDataSet*, TDataSet*, bool, bool, TDataSet*, TDataSet*,
                                             TDataSet*, TDataSet*)
{
    return NotBuilt();
}

PrintResult LaidOutReports::FRExport(const QString&, const QString&, const QString&, TDataSet*, TDataSet*,
                                     TDataSet*)
{
    return NotBuilt();
}

PrintResult LaidOutReports::RunChosenLayout(const ChosenLayoutRun&)
{
    return NotBuilt();
}

PrintResult LaidOutReports::ShowListReport(const QString&, TDataSet*, const QStringList&)
{
    return NotBuilt();
}

LaidOutReports& CurrentLaidOutReports()
{
    return gCurrent ? *gCurrent : gNotBuilt;
}

void SetLaidOutReports(LaidOutReports* reports)
{
    gCurrent = reports;
}

PrintResult PrintBillFastReport(const QString& fr3File, TDataSet* bill, TDataSet* lines, const QString& printerName,
                                bool multiPage, TDataSet* set3, TDataSet* set4)
{
    return CurrentLaidOutReports().PrintBillFastReport(fr3File, bill, lines, printerName, multiPage, set3, set4);
}

bool ShowFastReport(const QString& fr3File, TDataSet* dataSet)
{
    return ShownResult(CurrentLaidOutReports().ShowFastReport(fr3File, dataSet));
}

bool ShowFastReportEx(const QString& fr3File, TDataSet* dataSet1, TDataSet* dataSet2, bool mailExport,
                      bool printDirect, TDataSet* dataSet6, TDataSet* dataSet5, TDataSet* dataSet4,
                      TDataSet* dataSet3)
{
    // The extra sets run from 6 down to 3, as in the method's declaration; all are plain TDataSet
    // pointers, so a swapped pair would still compile.
    return ShownResult(CurrentLaidOutReports().ShowFastReportEx(fr3File, dataSet1, dataSet2, mailExport, printDirect,
                                                          dataSet6, dataSet5, dataSet4, dataSet3));
}

bool FRExport(const QString& frName, const QString& fileName, const QString& exportType, TDataSet* tFR, TDataSet* tFR2,
              TDataSet* tFR3)
{
    return ShownResult(CurrentLaidOutReports().FRExport(frName, fileName, exportType, tFR, tFR2, tFR3));
}

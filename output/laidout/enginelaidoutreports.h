#pragma once

#include "laidoutreports.h"
#include "layoutdesignerwindow.h"
#include "programservices.h"

#include <QList>

#include <memory>

// LaidOutReports on our own engine: a layout is found, checked and loaded, the caller's
// datasets are bound to its slots (frDB … frDB6, Subeler, MasterDataSet), its well-known
// objects are filled, and the prepared pages are previewed, printed, mailed or exported.
// A layout that is missing, fails to load or fails to prepare gives a failure with the
// reason and nothing is output.
class EngineLaidOutReports : public LaidOutReports
{
public:
    PrintResult PrintBillFastReport(const QString& fr3File, TDataSet* bill, TDataSet* lines,
                                    const QString& printerName, bool multiPage, TDataSet* set3,
                                    TDataSet* set4) override;
    PrintResult ShowFastReport(const QString& fr3File, TDataSet* dataSet) override;
    PrintResult ShowFastReportEx(const QString& fr3File, TDataSet* dataSet1, TDataSet* dataSet2,
                                 bool mailExport, bool printDirect, TDataSet* dataSet6, TDataSet* dataSet5,
                                 TDataSet* dataSet4, TDataSet* dataSet3) override;
    PrintResult FRExport(const QString& frName, const QString& fileName, const QString& exportType,
                         TDataSet* tFR, TDataSet* tFR2, TDataSet* tFR3) override;
    // Lays the list out from the text template "Tsr/<reportName>" (its columns, not the
    // filled `lines`) on the list template Sablon.FR3, with `master` as frDB, and shows it.
    // The layout of a .RPR report is kept as its .FR3 when it has none.
    PrintResult ShowListReport(const QString& reportName, TDataSet* master, const QStringList& lines) override;
    PrintResult RunChosenLayout(const ChosenLayoutRun& chosen) override;
};

// Installs EngineLaidOutReports and the layout designer window for as long as it lives and
// restores the defaults after.
class LaidOutServices
{
public:
    LaidOutServices();
    ~LaidOutServices();
    LaidOutServices(const LaidOutServices&) = delete;
    LaidOutServices& operator=(const LaidOutServices&) = delete;

    const QList<ProgramServices::Service>& Services() const { return mServices; }

private:
    EngineLaidOutReports mReports;
    WindowLayoutDesigner mDesigner;
    QList<ProgramServices::Service> mServices;
};

// The program's wiring of the laid-out reports.
std::unique_ptr<LaidOutServices> InstallLaidOutReports();

#pragma once

#include "tfstddev.h"

#include <memory>

class TDDSet;
class TField;

// "Rapor Yetkileri": the rows of RT_USERRIGHTS in the setup database, one per user group
// and report, with the group's name and the report's title looked up. An opener names the
// report with the list filter "REPORTID=0<id>"; "Kullanıcı Gruplarını Ekle" then gives every
// group without a row for that report one that lets it see the report.
class TFReportUserRights : public TFStdDev
{
    Q_OBJECT

public:
    explicit TFReportUserRights(QWidget* parent = nullptr);
    ~TFReportUserRights() override;

    // The report the add command works on: the one the opener's filter named; 0 when none.
    int CurrentReportId() const { return mReportId; }
    // "Kullanıcı Gruplarını Ekle" (dxBarButton1Click): refused without a report.
    void dxBarButton1Click();

    TField* tDBGUSERCODE = nullptr;
    TField* tDBGUSERGNAME = nullptr;
    TField* tDBGRAPORADI = nullptr;
    TField* tDBGRIGHTS = nullptr;
    TField* tDBGREPORTID = nullptr;

protected:
    void SetupDataSets() override;
    void FormShow() override;

private:
    // The report titles (REPORTID, TITLE, GUID) the list looks its RAPORADI up in.
    std::unique_ptr<TDDSet> TRT_REPORTS;
    int mReportId = 0;
};

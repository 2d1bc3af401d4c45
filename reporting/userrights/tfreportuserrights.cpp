/*
 * Shows the report rights list and lets the user add missing rows for one report. SetupDataSets
 * binds the list to the setup database and prepares two lookups, the group name from FSDM->tUser
 * and the title from TRT_REPORTS. FormShow opens those lookup sets and takes the report id out of
 * the opener's filter, which dxBarButton1Click then uses.
 */
#include "tfreportuserrights.h"

#include "reportrights.h"
#include "tddset.h"
#include "tfield.h"
#include "tfsdm.h"
#include "tgridview.h"
#include "tuserddset.h"

using namespace Qt::StringLiterals;

TFReportUserRights::TFReportUserRights(QWidget* parent) : TFStdDev(parent)
{
    setObjectName(u"FReportUserRights"_s);
    setWindowTitle(u"Rapor Yetkileri"_s);
    AddIslem(u"Kullanıcı Gruplarını Ekle"_s, u"dxBarButton1"_s, [this] { dxBarButton1Click(); });
}

TFReportUserRights::~TFReportUserRights() = default;

void TFReportUserRights::SetupDataSets()
{
    TDDSet& list = tDBG();
    // Without TFSDM the list gets its fields but no connection, and TRT_REPORTS stays null, which
    // later steps test for.
    if (TFSDM::Exists()) {
        list.SetConnection(&FSDM->DBSetup);
        TRT_REPORTS = std::make_unique<TDDSet>(&FSDM->DBSetup);
        TRT_REPORTS->SetCommandText(u"SELECT REPORTID, TITLE, [GUID] FROM RT_REPORTS"_s);
    }
    list.eTableName = u"RT_USERRIGHTS"_s;
    // The field pointers are set in this branch and used right after it, so the fields must be
    // created before the labels and lookups.
    if (list.Fields().isEmpty()) {
        list.AddField(u"RT_USERRIGHTSID"_s, ftAutoInc)->SetVisible(false);
        tDBGUSERCODE = list.AddField(u"USERCODE"_s, ftString, 15);
        tDBGUSERGNAME = list.AddField(u"USERGNAME"_s, ftString, 50, fkLookup);
        tDBGRAPORADI = list.AddField(u"RAPORADI"_s, ftString, 100, fkLookup);
        tDBGRIGHTS = list.AddField(u"RIGHTS"_s, ftSmallint);
        tDBGREPORTID = list.AddField(u"REPORTID"_s, ftInteger);
    }
    tDBGUSERCODE->SetDisplayLabel(u"Kullanıcı Grubu"_s);
    tDBGUSERGNAME->SetDisplayLabel(u"Kullanıcı Grup Adı"_s);
    tDBGRAPORADI->SetDisplayLabel(u"Rapor Adı"_s);
    tDBGRIGHTS->SetDisplayLabel(u"Raporu Görsün"_s);
    tDBGREPORTID->SetVisible(false);
    if (TFSDM::Exists()) {
        tDBGUSERGNAME->SetLookupDataSet(FSDM->tUser.get());
        tDBGUSERGNAME->SetLookupKeyFields(u"KODU"_s);
        tDBGUSERGNAME->SetLookupResultField(u"ADI"_s);
        tDBGUSERGNAME->SetKeyFields(u"USERCODE"_s);
    }
    if (TRT_REPORTS) {
        tDBGRAPORADI->SetLookupDataSet(TRT_REPORTS.get());
        tDBGRAPORADI->SetLookupKeyFields(u"REPORTID"_s);
        tDBGRAPORADI->SetLookupResultField(u"TITLE"_s);
        tDBGRAPORADI->SetKeyFields(u"REPORTID"_s);
    }
    DBG()->SetColumns({{u"USERCODE"_s, u"Kullanıcı Grubu"_s, 120},
                       {u"USERGNAME"_s, u"Kullanıcı Grup Adı"_s, 200},
                       {u"RAPORADI"_s, u"Rapor Adı"_s, 260},
                       {u"RIGHTS"_s, u"Raporu Görsün"_s, 90}});
}

void TFReportUserRights::FormShow()
{
    // Both lookup sets are opened before the base FormShow runs, and a set that is already active
    // is left as it is.
    if (TRT_REPORTS && !TRT_REPORTS->Active())
        TRT_REPORTS->Open();
    if (TFSDM::Exists() && !FSDM->tUser->Active())
        FSDM->tUser->Open();
    TFStdDev::FormShow();
    if (const std::optional<int> id = ReportIdOfFilter(OrgEFilter))
        mReportId = *id;
}

void TFReportUserRights::dxBarButton1Click()
{
    if (!TFSDM::Exists())
        return;
    // With a report set the list is reopened even when no row was added; with id 0 it is reopened
    // only if rows were added.
    if (AddUserGroupRights(FSDM->DB, FSDM->DBSetup, mReportId) > 0 || mReportId > 0) {
        tDBG().Close();
        tDBG().Open();
    }
}

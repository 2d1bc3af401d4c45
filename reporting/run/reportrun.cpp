#include "reportrun.h"

#include "appglobals.h"
#include "dialogroutines.h"
#include "reportcatalogue.h"
#include "reportguid.h"
#include "reportrights.h"
#include "reportsettings.h"
#include "reportwindows.h"
#include "tfsdm.h"
#include "tsorvanadb.h"

using namespace Qt::StringLiterals;

std::unique_ptr<TSrvReportDesigner> FindReportByRprName(const QString& fileName, bool copyAllowed)
{
    TSorvanaDB& local = FSDM->DBSetup;
    if (auto found = TSrvReportDesigner::GetByRprName(ModuleNo, local, true, ReportCatalogue::Local, fileName)) {
        found->Cnn = &FSDM->DB;
        return found;
    }
    if (!copyAllowed || ReportSettings::MasterCatalogueServer().isEmpty())
        return nullptr;
    const std::unique_ptr<TSorvanaDB> server = ConnectMasterCatalogue();
    if (!server)
        return nullptr;
    auto copy = TSrvReportDesigner::GetByRprName(ModuleNo, *server, true, ReportCatalogue::Master, fileName);
    if (!copy)
        return nullptr;
    copy->Cnn = &FSDM->DB;
    copy->CnnList = &local;
    copy->Catalogue = ReportCatalogue::Local;
    copy->New = true;
    copy->SaveReport();
    return copy;
}

void RunReportById(const QString& guid, TSorvanaDB* data, TSorvanaDB* catalogue, ReportCatalogue kind,
                   std::optional<TSrvReportTypes> outputType)
{
    auto definition = std::make_unique<TSrvReportDesigner>();
    definition->Cnn = data ? data : &FSDM->DB;
    definition->CnnList = catalogue ? catalogue : &FSDM->DBSetup;
    definition->Catalogue = kind;
    const QString key = NormalisedReportGuid(guid);
    if (key.isEmpty()) {
        ShowMsg(QString::fromUtf16(kReportNotLoaded));
        return;
    }
    const bool allowed = kind == ReportCatalogue::Master
                             ? HasReportAdministrationRight()
                             : UserMayRunReport(*definition->CnnList, key, FSDM->UserG);
    if (!allowed) {
        // A key the catalogue does not have is told as such, once.
        const bool known =
            definition->CnnList->Scalar(u"SELECT [GUID] FROM RT_REPORTS WHERE [GUID] = ?"_s, {key}).isValid();
        ShowMsg(QString::fromUtf16(known ? kReportNotAllowed : kReportNotLoaded));
        return;
    }
    if (!definition->LoadReport(key, true))
        return;
    if (definition->GetSql().trimmed().isEmpty()) {
        ShowMsg(QString::fromUtf16(kReportHasNoSql));
        return;
    }
    if (outputType)
        definition->SelectedReportType = *outputType;
    CurrentReportWindows().ShowFilterAndResult(std::move(definition));
}

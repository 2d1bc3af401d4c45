/*
 * Looks up, runs and browses report definitions held in a site catalogue and a master one. A
 * lookup by file name tries the site first and may bring the master's definition over; a run ties
 * a fresh definition to its connections, checks key and right, loads it and passes ownership to
 * the current report windows. The lookup and the run use FSDM without testing it, so it must exist
 * before they are called.
 */
#include "reportrun.h"

#include "appglobals.h"
#include "dialogroutines.h"
#include "reportcatalogue.h"
#include "reportguid.h"
#include "reportrights.h"
#include "reportsettings.h"
#include "reportwindows.h"
#include "typedsettings.h"
#include "tfreportingtoolmain.h"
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
    // The setting is tested before connecting, so a site without a master server gets an empty
    // result and no connection attempt.
    if (!copyAllowed || ReportSettings::MasterCatalogueServer().isEmpty())
        return nullptr;
    const std::unique_ptr<TSorvanaDB> server = ConnectMasterCatalogue();
    if (!server)
        return nullptr;
    auto copy = TSrvReportDesigner::GetByRprName(ModuleNo, *server, true, ReportCatalogue::Master, fileName);
    if (!copy)
        return nullptr;
    // The copy was read through `server`, which is destroyed on return, so it is pointed at the
    // site's connections before it is saved and handed out. New is set because the first lookup
    // found no such report here.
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
    // The right check, the lookup and the load all use this normalised key, not the caller's
    // spelling.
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
    // Set after LoadReport, so the user's pick is applied on top of the loaded definition.
    if (outputType)
        definition->SelectedReportType = *outputType;
    CurrentReportWindows().ShowFilterAndResult(std::move(definition));
}

void OpenMasterCatalogue()
{
    if (!FSDM)
        return;
    if (ReportSettings::MasterCatalogueServer().isEmpty()) {
        ShowMsg(QString::fromUtf16(kNoMasterCatalogue));
        return;
    }
    // Only the maker writes to the master catalogue: an administrator who holds its upload
    // password; everybody else reads.
    MasterAccess access = MasterAccess::Read;
    const std::optional<QString> stored = Settings::StoredPassword(ReportSettings::UploadPasswordName());
    // The operands run left to right, so the credentials are asked for only when the right is held
    // and a non-empty password is stored. With either lacking, access stays Read and no question
    // appears.
    if (HasReportAdministrationRight() && stored && !stored->isEmpty() && AskMakerCredentials())
        access = MasterAccess::Write;
    std::unique_ptr<TSorvanaDB> server = ConnectMasterCatalogue(access);
    if (!server)
        return;
    // Taken before the call because the order in which arguments are evaluated is not fixed: get()
    // beside the move could yield null.
    TSorvanaDB* list = server.get();
    TFReportingToolMain* window = TFReportingToolMain::ShowReports(FSDM->DB, ModuleNo, FSDM->UserG, list,
                                                                    ReportCatalogue::Master, std::move(server));
    // The endsWith test keeps the suffix from being added twice.
    if (window && access == MasterAccess::Read && !window->windowTitle().endsWith(QString::fromUtf16(kReadOnlyCaption)))
        window->setWindowTitle(window->windowTitle() + QString::fromUtf16(kReadOnlyCaption));
}

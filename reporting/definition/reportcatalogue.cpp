/*
 * Controls access to the master report catalogue. ConnectMasterCatalogue opens a new connection
 * and passes its ownership to the caller, or returns null when no server is configured.
 * AskMakerCredentials opens nothing; it only answers whether the user may go on.
 */
#include "reportcatalogue.h"

#include "dialogroutines.h"
#include "dialogs.h"
#include "filedialogs.h"
#include "passwordthrottle.h"
#include "reportsettings.h"
#include "sqldialect.h"
#include "tsorvanadb.h"
#include "tsrvreportdesigner.h"
#include "typedsettings.h"

using namespace Qt::StringLiterals;

std::unique_ptr<TSorvanaDB> ConnectMasterCatalogue(MasterAccess access)
{
    const QString target = ReportSettings::MasterCatalogueServer();
    if (target.isEmpty()) {
        ShowMsg(QString::fromUtf16(kNoMasterCatalogue));
        return nullptr;
    }
    auto server = std::make_unique<TSorvanaDB>(u"dbSORVANA"_s);
    server->SetConnectionString(target);
    server->SetPassword({});
    // Must be set before Open, so that the session is made read-only as part of connecting.
    if (access == MasterAccess::Read)
        server->AfterConnect = [](TSorvanaDB& db) { db.Dialect().MakeSessionReadOnly(db); };
    server->Open();
    return server;
}

bool AskMakerCredentials()
{
    if (!HasReportAdministrationRight()) {
        ShowMsg(QString::fromUtf16(kNoReportAdministrationRight));
        return false;
    }
    if (ReportSettings::MasterCatalogueServer().isEmpty()) {
        ShowMsg(QString::fromUtf16(kNoMasterCatalogue));
        return false;
    }
    const std::optional<QString> stored = Settings::StoredPassword(ReportSettings::UploadPasswordName());
    // An empty stored password counts as none; otherwise an empty entry could match it.
    if (!stored || stored->isEmpty()) {
        ShowMsg(QString::fromUtf16(kNoUploadPassword));
        return false;
    }
    const std::optional<QString> typed = CurrentDialogs().AskPassword(QString::fromUtf16(kUploadPasswordCaption),
                                                                      QString::fromUtf16(kUploadPasswordPrompt));
    // Cancelling the prompt is not counted as a failed attempt; only a wrong password reaches the
    // throttle.
    if (!typed)
        return false;
    if (!PasswordSettingMatches(ReportSettings::UploadPasswordName(), *typed)) {
        ShowMsg(QString::fromUtf16(kWrongUploadPassword));
        ReportUploadThrottle().Failed();
        return false;
    }
    ReportUploadThrottle().Succeeded();
    return true;
}

std::optional<QString> AskRprFileName()
{
    const QString chosen = OpenFileName(u"*.rpr|*.rpr"_s, QString());
    if (chosen.isEmpty())
        return std::nullopt;
    return chosen;
}

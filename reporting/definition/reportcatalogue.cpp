#include "reportcatalogue.h"

#include "dialogroutines.h"
#include "filedialogs.h"
#include "reportsettings.h"
#include "tsorvanadb.h"
#include "tsrvreportdesigner.h"

using namespace Qt::StringLiterals;

std::unique_ptr<TSorvanaDB> ConnectMasterCatalogue()
{
    const QString target = ReportSettings::MasterCatalogueServer();
    if (target.isEmpty()) {
        ShowMsg(QString::fromUtf16(kNoMasterCatalogue));
        return nullptr;
    }
    auto server = std::make_unique<TSorvanaDB>(u"dbSORVANA"_s);
    server->SetConnectionString(target);
    server->SetPassword({});
    server->Open();
    return server;
}

std::optional<QString> AskRprFileName()
{
    const QString chosen = OpenFileName(u"*.rpr|*.rpr"_s, QString());
    if (chosen.isEmpty())
        return std::nullopt;
    return chosen;
}

/*
 * Reads the reporting tool's settings afresh on every call and compares the global user level with
 * the limit among them.
 */
#include "reportsettings.h"

#include "appglobals.h"
#include "typedsettings.h"

using namespace Qt::StringLiterals;

namespace ReportSettings {
namespace {

const Settings::Text kMasterCatalogueServer{u"Sistem"_s, u"Merkezi Rapor Sunucusu"_s, QString()};
const Settings::WholeNumber kDesignLevelLimit{u"Sistem"_s, u"Yetki Seviyesinin Altında Kurulusu Gosterme"_s, u"4"_s};

} // namespace

QString MasterCatalogueServer()
{
    return Settings::Value(kMasterCatalogueServer).trimmed();
}

int DesignLevelLimit()
{
    return Settings::Value(kDesignLevelLimit);
}

QString UploadPasswordName()
{
    return u"Rapor Yükleme Şifresi"_s;
}

} // namespace ReportSettings

bool HasReportAdministrationRight()
{
    // Strictly above the limit: with the default of 4 a user of level 4 is refused and one of
    // level 5 passes.
    return UserLevel > ReportSettings::DesignLevelLimit();
}

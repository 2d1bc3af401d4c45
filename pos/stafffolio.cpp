#include "stafffolio.h"

#include "possession.h"
#include "typedsettings.h"

using namespace Qt::StringLiterals;

namespace StaffFolioSettings {

QString StaffRoomCode()
{
    static const Settings::Text setting{u"Folyo"_s, u"Personel Folyosu"_s, u"TPERSONEL"_s};
    return Settings::Value(setting);
}

} // namespace StaffFolioSettings

// Not built yet: no staff folio is opened, so staff settlements are refused, and the rates
// stay 1.
int PersonelFolyosuAc(TSorvanaDB&)
{
    return 0;
}

void KuruAl(TSorvanaDB&, PosSession& session)
{
    session.UsdRate = 1;
    session.EuroRate = 1;
}

#include "salesscreensettings.h"

#include "possession.h"

const std::vector<SalesScreenSettingEntry>& SalesScreenSettingTable()
{
    static const std::vector<SalesScreenSettingEntry> table;
    return table;
}

QString SalesScreenSettingKey(const SalesScreenSettingEntry& entry, const SalesScreenContext&)
{
    return entry.key;
}

void LoadSalesScreenSettings(SalesScreenSettingEntry::Phase, const SalesScreenContext&, PosSession&,
                             SalesScreenSettings&)
{
}

#pragma once

#include <QString>

// The settings of the reporting tool, one getter each.
namespace ReportSettings {

// "Sistem" / "Merkezi Rapor Sunucusu": the maker's central report server holding the master
// catalogue, as a connection string without its password (the server's login comes from
// the service account's own files); empty: no master catalogue.
QString MasterCatalogueServer();

// "Sistem" / "Yetki Seviyesinin Altında Kurulusu Gosterme" (default 4): the user level the
// design and administration commands of the tool need to exceed.
int DesignLevelLimit();

// The name of the stored (hashed) password that guards sending a definition to the master
// catalogue: "Rapor Yükleme Şifresi". No password is built in; while none is set the send
// is refused.
QString UploadPasswordName();

} // namespace ReportSettings

// Whether the logged-in user holds the tool's administration right: a user level above
// DesignLevelLimit. Report statements of a user without it run read-only.
bool HasReportAdministrationRight();

#pragma once

#include <QString>

#include <memory>
#include <optional>

class TSorvanaDB;

// What a connection to the master catalogue may do: sites only read it; writing needs the
// maker's credentials (AskMakerCredentials) first.
enum class MasterAccess { Read, Write };

// A connection of its own to the master catalogue on the central report server the
// settings name (ReportSettings::MasterCatalogueServer), opened; nullptr, with
// kNoMasterCatalogue shown, when none is set. The string carries no password: the server's
// login comes from the service account's own files and the server decides what it may
// write. With Read the session refuses every write, on every connect. Throws
// EDatabaseError when the server cannot be reached.
std::unique_ptr<TSorvanaDB> ConnectMasterCatalogue(MasterAccess access = MasterAccess::Read);

// The maker's credentials for writing to the master catalogue: the tool's administration
// right, a master catalogue server, and the upload password ("Rapor Yükleme Şifresi"),
// typed masked and checked against its stored hash (wrong entries slow down). False, with
// the reason shown, when refused or cancelled.
bool AskMakerCredentials();

// The .RPR file to convert, chosen in the open dialog; std::nullopt when cancelled.
std::optional<QString> AskRprFileName();

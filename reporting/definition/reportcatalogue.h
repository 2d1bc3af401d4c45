#pragma once

#include <QString>

#include <memory>
#include <optional>

class TSorvanaDB;

// A connection of its own to the master catalogue on the central report server the
// settings name (ReportSettings::MasterCatalogueServer), opened; nullptr, with
// kNoMasterCatalogue shown, when none is set. The string carries no password: the server's
// login comes from the service account's own files and the server decides what it may
// write. Throws EDatabaseError when the server cannot be reached.
std::unique_ptr<TSorvanaDB> ConnectMasterCatalogue();

// The .RPR file to convert, chosen in the open dialog; std::nullopt when cancelled.
std::optional<QString> AskRprFileName();

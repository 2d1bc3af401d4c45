#pragma once

#include "tsrvreportdesigner.h"

#include <QString>

#include <memory>
#include <optional>

class TSorvanaDB;

inline constexpr char16_t kReportHasNoSql[] = u"Raporun Sql i yok!";
inline constexpr char16_t kReportNotAllowed[] = u"Bu raporu çalıştırma yetkiniz yok.";

// FindReportByRprName: the definition converted from the .RPR file `fileName` (its name
// without folder) in the site's catalogue (FSDM's setup connection), loaded with its views.
// When there is none and `copyAllowed`, the master catalogue's is copied into the site's
// catalogue, keeping its GUID, and returned. Nothing when neither has one, or without a
// master catalogue server. Save and connection errors reach the caller.
std::unique_ptr<TSrvReportDesigner> FindReportByRprName(const QString& fileName, bool copyAllowed);

// RunReportById: loads the report keyed `guid` and hands it to the filter and result
// windows. `data` is the connection its SQL runs on (FSDM->DB when null), `catalogue` the
// connection of its catalogue (FSDM->DBSetup when null) and `kind` which catalogue that
// is. A report the user's group may not see is refused (kReportNotAllowed), one not found
// gives kReportNotLoaded alone, one without SQL kReportHasNoSql. The master catalogue's
// reports run for users with the tool's administration right only. `outputType`, when
// given, is the output the user picked (the definition's SelectedReportType).
void RunReportById(const QString& guid, TSorvanaDB* data = nullptr, TSorvanaDB* catalogue = nullptr,
                   ReportCatalogue kind = ReportCatalogue::Local,
                   std::optional<TSrvReportTypes> outputType = std::nullopt);

// OpenMasterCatalogue: the tool's catalogue window (TFReportingToolMain::ShowReports) on the
// master catalogue of the central report server, with the company connection as data
// connection, ModuleNo and the user's group. Sites only read it: the connection refuses every
// write unless the user holds the tool's administration right and gives the maker's upload
// password (AskMakerCredentials). Nothing opens without a master catalogue server.
void OpenMasterCatalogue();

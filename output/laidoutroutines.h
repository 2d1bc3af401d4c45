#pragma once

#include "layoutdesigner.h"
#include "printersink.h"

#include <QString>

#include <optional>

class ESystemError;
class TSorvanaDB;

// The checks and look-ups every run of a laid-out layout or a menu report goes through:
// file names, the layout and report folders, the rights, the refresh from the update
// server and the printer a bill goes to. Failures come back as a PrintResult whose text the
// caller shows; nothing here opens a window.

// `fileName` with its extension replaced by `newExt` (dot included; empty removes the
// extension), both upper-cased a to z only, as file names always were. A name whose file
// part has no dot gets no extension: it comes back upper-cased.
QString ChangeFileExtension(const QString& fileName, const QString& newExt);

// The layout `fileName` ("ADISYON.FR3") in the user's layout folder (Fr3FolderName, copied
// there from the base folder for another language), found whatever its case; std::nullopt
// when it is missing.
std::optional<QString> FindLayoutFile(const QString& fileName);
// The user's layout folder name: Fr3FolderName, "FR3" before any login.
QString LayoutFolderName();
// "<folder>/<name> Dosyası Bulunamadı" for the layout `fileName`.
QString LayoutMissingText(const QString& fileName);

// Refreshes `fileName` under the site folder's `folder` ("FR3", "RPR_en") from the update
// server when the switch "Raporlari Otomatik ftp sitesinden guncelle" is on and a server is
// configured: when the file is missing or its stored "Rapor Versiyon" differs from
// `version`. A list "A;B" tests only A and fetches every part. The version is stored only
// when A arrived. True when a download was started. The download gives up quickly on an
// unreachable server (FtpUse::BeforePrinting); a failure is logged and the local copy used.
bool UpdateReportFileFromFtp(const QString& fileName, const QString& folder, const QString& version);

// The list-right check of a layout or a menu report on its file name, while "Menudeki
// Raporlar Liste Yetkisi Ile Sinirli" is on: the rights group's right (or the user's, for a
// menu report with "Menudeki Raporlarda Liste Yetkisi Kullaciya Gore" on). Refused:
// "<file> raporunu almaya yetkili degilsiniz.".
PrintResult CheckReportListRight(const QString& fileName, bool menuReport);

// The design right: the right to edit the form "FR Rapor Tasarım" and then its named
// password (an empty stored password asks nothing, but the right is always needed).
// Refused: "Tasarım Degistirme Yetkiniz Sistemde Bulunamadı.". Granted: the layout designer
// in force opens on `request`, whose file is the layout `fileName` of the user's layout folder
// unless the request names a file or a save of its own.
PrintResult OpenReportDesigner(const QString& fileName, LayoutDesignRequest request = {});
// Whether the user's rights group may edit the form "FR Rapor Tasarım"; false when the rights
// cannot be read.
bool HasReportDesignRight();
// The design right of OpenReportDesigner: the right, then its named password.
bool HasLayoutDesignRight();

inline constexpr char16_t kReportDesignRight[] = u"FR Rapor Tasarım";
inline constexpr char16_t kLayoutDesignRefused[] = u"Tasarım Degistirme Yetkiniz Sistemde Bulunamadı.";
inline constexpr char16_t kReportPasswordName[] = u"Raporlama Şifresi";

// The printer a laid-out bill or order goes to: `printerName`, or for an empty name or
// "Default" the current order printer CurrentPrinterName; empty means the system's default.
QString ResolveReportPrinter(const QString& printerName);

// Pages printed one at a time: every page of the two bill layouts ("ADISYON.FR3",
// "ADSFATURA.FR3", any case), one job for every other layout.
bool PrintsPageByPage(const QString& fileName, bool pageByPage, int totalPages);

// The menu report `fileName` (an .RPR): the list right, the named password "Raporlama
// Şifresi" (refused: nothing more happens, the password box said why), the refresh, the
// file check ("<path> Dosyası Bulunamadı") and then the query dialog of the menu reports.
PrintResult CheckReportMenuRight(const QString& fileName);

// The report menu's entry: `fileName` and its layout are fetched again when the .RPR is
// missing or its stored version differs from `version` (only with a configured server and
// the automatic refresh on; the version is stored once the .RPR arrived), then
// CheckReportMenuRight. A connection lost on the way is a failure (ReportConnectionLost).
PrintResult RunReportByFile(const QString& fileName, const QString& version);

// A report whose connection was lost, wherever the loss was met (its rights, its password,
// its statement, its output): the failure is logged and `db` (when given) closed, so that the
// next run connects anew. Returns what the user reads, kReportConnectionLost's outcome in the
// words every lost connection is told.
QString ReportConnectionLost(const ESystemError& error, TSorvanaDB* db);
inline constexpr char16_t kReportConnectionLost[] = u"rapor alınamadı.";

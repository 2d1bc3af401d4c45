#pragma once

#include <QString>

class TSorvanaDB;

inline constexpr char16_t kDownloadQuestion[] = u"Tüm raporlar sunucudan güncellenecek. Emin misiniz ?";

// What a download from the master catalogue did.
struct ReportDownload
{
    int inserted = 0;      // server reports the site did not have
    int masterUpdated = 0; // site reports whose MASTERGUID followed the server's
};

// DownloadReportsFromServer without its question: copies the reports of module `module`
// that the master catalogue on `server` has and the site's catalogue on `local` lacks (by
// GUID), every column both tables have except the local identity REPORTID, design streams
// only when they hold bytes. A report the site has keeps every column but MASTERGUID,
// which follows the server's. Nothing is run, only copied. All of it is one transaction on
// `local`: a failure leaves the site's catalogue as it was and reaches the caller.
ReportDownload DownloadReports(TSorvanaDB& server, TSorvanaDB& local, int module);

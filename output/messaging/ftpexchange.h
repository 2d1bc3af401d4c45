#pragma once

#include "printersink.h"

#include <QString>
#include <QStringList>

// The exchange of report files (layouts, .RPR reports) with the update server. Paths are
// relative to the site folder ("FR3/ADISYON.FR3"). This version has no file transfer: the
// default says so (kNoFtpExchange) and reports no configured server, so nothing ever waits
// on one.
class FtpExchange
{
public:
    virtual ~FtpExchange() = default;
    // Whether an update server is configured: automatic refreshes of layouts run only then.
    virtual bool Configured() const;
    // Fetches `files` from the server into the site folder, replacing the local copies.
    virtual PrintResult DownloadFiles(const QStringList& files);
    // Sends the local copies of `files` up to the server.
    virtual PrintResult UploadFiles(const QStringList& files);
};

inline constexpr char16_t kNoFtpExchange[] = u"FTP değişimi kurulmamış.";

// The exchange in force; never null.
FtpExchange& CurrentFtpExchange();
// Installs `exchange` (not owned; nullptr restores the default).
void SetFtpExchange(FtpExchange* exchange);

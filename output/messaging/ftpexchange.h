#pragma once

#include "printersink.h"

#include <QString>
#include <QStringList>

// What a transfer of report files did: `ok` is false when it could not connect, an access
// code was refused or any file failed (`error` then says so); `transferred` holds the files
// that arrived or were sent whole, as the caller named them. A declined confirmation is ok
// with nothing transferred.
struct FtpResult : PrintResult
{
    QStringList transferred;

    static FtpResult Success() { return {}; }
    static FtpResult Failure(const QString& reason) { return {{false, reason}, {}}; }
    // Whether `file` ("FR3/ADISYON.FR3", or with "\\") is among the transferred.
    bool Transferred(const QString& file) const;
};

// Why a download runs: asked for by the user, or the automatic refresh of a layout about to
// be printed, which gives up on an unreachable server within a few seconds.
enum class FtpUse
{
    OnRequest,
    BeforePrinting
};

// The exchange of report files (layouts, .RPR reports) with the update server. Paths are
// relative to the site folder ("FR3/ADISYON.FR3"). The default has no file transfer: it says
// so (kNoFtpExchange) and reports no configured server, so nothing ever waits on one.
class FtpExchange
{
public:
    virtual ~FtpExchange() = default;
    // Whether an update server is configured: automatic refreshes of layouts run only then.
    virtual bool Configured() const;
    // Fetches `files` from the server into the site folder, replacing the local copies.
    virtual FtpResult DownloadFiles(const QStringList& files, FtpUse use = FtpUse::OnRequest);
    // Sends the local copies of `files` up to the server.
    virtual FtpResult UploadFiles(const QStringList& files);
};

inline constexpr char16_t kNoFtpExchange[] = u"FTP değişimi kurulmamış.";

// The exchange in force; never null.
FtpExchange& CurrentFtpExchange();
// Installs `exchange` (not owned; nullptr restores the default).
void SetFtpExchange(FtpExchange* exchange);

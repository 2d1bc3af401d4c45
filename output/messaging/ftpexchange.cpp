#include "ftpexchange.h"

namespace {
FtpExchange gNotBuilt;
FtpExchange* gCurrent = nullptr;
} // namespace

bool FtpExchange::Configured() const
{
    return false;
}

PrintResult FtpExchange::DownloadFiles(const QStringList& /*files*/)
{
    return PrintResult::Failure(QString::fromUtf16(kNoFtpExchange));
}

PrintResult FtpExchange::UploadFiles(const QStringList& /*files*/)
{
    return PrintResult::Failure(QString::fromUtf16(kNoFtpExchange));
}

FtpExchange& CurrentFtpExchange()
{
    return gCurrent ? *gCurrent : gNotBuilt;
}

void SetFtpExchange(FtpExchange* exchange)
{
    gCurrent = exchange;
}

/*
 * Keeps the pointer to the exchange in force and supplies a default one that refuses transfers,
 * which lookup falls back to while none is installed.
 */
#include "ftpexchange.h"

#include <algorithm>

namespace {
FtpExchange gNotBuilt;
FtpExchange* gCurrent = nullptr;

QString Normalised(const QString& file)
{
    return QString(file).replace(u'\\', u'/');
}
} // namespace

bool FtpResult::Transferred(const QString& file) const
{
    // Both sides are compared with forward slashes, so "FR3\ADISYON.FR3" finds "FR3/ADISYON.FR3";
    // a difference in case still counts.
    const QString wanted = Normalised(file);
    return std::any_of(transferred.begin(), transferred.end(), [&](const QString& done) {
        return Normalised(done) == wanted;
    });
}

bool FtpExchange::Configured() const
{
    return false;
}

FtpResult FtpExchange::DownloadFiles(const QStringList& /*files*/, FtpUse /*use*/)
{
    return FtpResult::Failure(QString::fromUtf16(kNoFtpExchange));
}

FtpResult FtpExchange::UploadFiles(const QStringList& /*files*/)
{
    return FtpResult::Failure(QString::fromUtf16(kNoFtpExchange));
}

FtpExchange& CurrentFtpExchange()
{
    return gCurrent ? *gCurrent : gNotBuilt;
}

void SetFtpExchange(FtpExchange* exchange)
{
    gCurrent = exchange;
}

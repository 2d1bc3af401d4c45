/*
 * Passes file lists on to the transfer routines as one text joined by ";".
 */
#include "programftpexchange.h"

#include "ftproutines.h"
#include "typedsettings.h"

using namespace Qt::StringLiterals;

bool ProgramFtpExchange::Configured() const
{
    // The host alone decides; a missing user name does not matter here.
    return !Settings::FtpHost().isEmpty();
}

FtpResult ProgramFtpExchange::DownloadFiles(const QStringList& files, FtpUse use)
{
    return FtpDownloadFiles(files.join(u';'), QString(), use);
}

FtpResult ProgramFtpExchange::UploadFiles(const QStringList& files)
{
    return FtpUploadFiles(files.join(u';'), QString());
}

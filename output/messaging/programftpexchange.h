#pragma once

#include "ftpexchange.h"

// The program's exchange with the update server named by "ftp params" / "host II", through
// the transfer routines and their window.
class ProgramFtpExchange : public FtpExchange
{
public:
    bool Configured() const override;
    FtpResult DownloadFiles(const QStringList& files, FtpUse use = FtpUse::OnRequest) override;
    FtpResult UploadFiles(const QStringList& files) override;
};

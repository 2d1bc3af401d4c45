#pragma once

#include "ftpclient.h"
#include "ftpexchange.h"

#include <optional>

// The update server's connection from the settings ("ftp params"), read on the
// user-interface thread. Its password belongs to this computer: it is kept in Database.Ini
// sealed with the site key, as the SQL password is.

// Seconds a connection may take: a transfer the user asked for, and the refresh of a layout
// about to be printed, which must not hold the print up.
inline constexpr int kFtpConnectSeconds = 15;
inline constexpr int kFtpReadSeconds = 15;
inline constexpr int kFtpRefreshConnectSeconds = 3;
inline constexpr int kFtpRefreshReadSeconds = 5;

// The connection for `use`, with FtpPassword; std::nullopt when no host is set.
std::optional<FtpConnection> ReadFtpConnection(FtpUse use);

// "ftp params" / "password II" of Database.Ini: a value written there in the clear is sealed
// into "password II Sealed" on the first read and the clear key removed. Empty when none is
// stored or the sealed value does not open with this site's key. Never throws.
QString FtpPassword();
// Seals `password` into Database.Ini; an empty password removes it. Throws ESystemError when
// the site key or the file cannot be written.
void WriteFtpPassword(const QString& password);

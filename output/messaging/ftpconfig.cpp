/*
 * Builds the update server's connection from the settings and keeps its password in the database
 * ini file, sealed with the site key. Reading the connection for a named account also reads the
 * password, and that read moves one found in the clear into the sealed key. The move and an
 * explicit write both go through StoreSealed, and both save the ini afterwards.
 */
#include "ftpconfig.h"

#include "connectionparams.h"
#include "eabort.h"
#include "inifile.h"
#include "typedsettings.h"

using namespace Qt::StringLiterals;

namespace {

const QString kSection = u"ftp params"_s;
const QString kClearKey = u"password II"_s;
const QString kSealedKey = u"password II Sealed"_s;

void StoreSealed(IniFile& ini, const QString& password)
{
    if (password.isEmpty())
        ini.DeleteKey(kSection, kSealedKey);
    else
        ini.WriteString(kSection, kSealedKey, SealWithSiteKey(password));
    // Removed last: when sealing throws, the clear value has not been deleted yet.
    ini.DeleteKey(kSection, kClearKey);
}

} // namespace

std::optional<FtpConnection> ReadFtpConnection(FtpUse use)
{
    FtpConnection connection;
    connection.host = Settings::FtpHost();
    if (connection.host.isEmpty())
        return std::nullopt;
    connection.userName = Settings::FtpUserName();
    // An anonymous login needs no password, so the ini file is not opened for it.
    connection.password = connection.userName.isEmpty() ? QString() : FtpPassword();
    connection.tlsRequired = Settings::FtpTlsRequired();
    connection.caFile = Settings::FtpCaFile();
    const bool refresh = use == FtpUse::BeforePrinting;
    connection.connectSeconds = refresh ? kFtpRefreshConnectSeconds : kFtpConnectSeconds;
    connection.readSeconds = refresh ? kFtpRefreshReadSeconds : kFtpReadSeconds;
    return connection;
}

QString FtpPassword()
{
    try {
        IniFile ini(DatabaseIniPath());
        // The clear key wins over a sealed one, so a password typed into the file by hand replaces
        // the stored password.
        if (ini.ValueExists(kSection, kClearKey)) {
            const QString clear = ini.ReadString(kSection, kClearKey);
            try {
                StoreSealed(ini, clear);
                ini.Save();
            } catch (const ESystemError&) {
                // Used as found; sealed at a later read.
            }
            return clear;
        }
        return OpenWithSiteKey(ini.ReadString(kSection, kSealedKey)).value_or(QString());
    } catch (const ESystemError&) {
        return {};
    }
}

void WriteFtpPassword(const QString& password)
{
    IniFile ini(DatabaseIniPath());
    StoreSealed(ini, password);
    ini.Save();
}

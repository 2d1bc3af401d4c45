#include "stationsecret.h"

#include "connectionparams.h"
#include "dialogroutines.h"
#include "eabort.h"
#include "settings.h"

using namespace Qt::StringLiterals;

namespace StationSecret {

namespace {

// Marks a sealed value, so that one typed or kept in clear is told apart.
const QString kSealedMark = u"sealed:"_s;

std::optional<QString> Open(const QString& stored)
{
    if (stored.isEmpty())
        return std::nullopt;
    if (IsSealed(stored))
        return OpenWithSiteKey(stored.mid(kSealedMark.size()));
    return stored;
}

// A shared value this computer can read moves into its own section.
std::optional<QString> TakeShared(const QString& section, const QString& key)
{
    const std::optional<QString> stored = StoredConfigValue(section, key);
    if (!stored || stored->isEmpty())
        return std::nullopt;
    const std::optional<QString> secret = Open(*stored);
    if (!secret)
        return std::nullopt;
    if (Write(section, key, *secret))
        WriteConfig(section, key, {});
    return secret;
}

} // namespace

bool IsSealed(const QString& stored)
{
    return stored.startsWith(kSealedMark);
}

std::optional<QString> Read(const QString& section, const QString& key)
{
    // A value in clear in the shared section was typed after this computer sealed its own:
    // the newest one typed is the one used, and it is sealed here as it is taken.
    try {
        const std::optional<QString> shared = StoredConfigValue(section, key);
        if (shared && !shared->isEmpty() && !IsSealed(*shared))
            return TakeShared(section, key);
    } catch (const std::exception&) {
        // The shared section could not be read: this computer's own value is used.
    }
    const QString own = ReadStationConfig(section, key, {});
    if (!own.isEmpty()) {
        if (IsSealed(own))
            return OpenWithSiteKey(own.mid(kSealedMark.size()));
        // Typed into this computer's section in clear: sealed in its place.
        Write(section, key, own);
        return own;
    }
    try {
        return TakeShared(section, key);
    } catch (const std::exception&) {
        // The shared section could not be read: asked for as if none were stored.
        return std::nullopt;
    }
}

bool Write(const QString& section, const QString& key, const QString& secret)
{
    if (secret.isEmpty())
        return WriteStationConfig(section, key, {});
    QString sealed;
    try {
        sealed = kSealedMark + SealWithSiteKey(secret);
    } catch (const ESystemError& error) {
        ShowMsg(error.Message());
        return false;
    }
    if (sealed.size() > kConfigValueSize) {
        ShowMsg(u"Şifre saklanamayacak kadar uzun."_s);
        return false;
    }
    return WriteStationConfig(section, key, sealed);
}

} // namespace StationSecret

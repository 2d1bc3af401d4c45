/*
 * Reads the shared mail account from the settings and decides how its connection is secured.
 * ReadMailServerConfig gathers everything but the password, which goes through StationSecret on
 * its own path. ResolveMailSecurity works from the given config alone and reads no setting, so its
 * answer depends only on port, login, the two switches and the TLS kind.
 */
#include "mailsettings.h"

#include "settings.h"
#include "stationsecret.h"

using namespace Qt::StringLiterals;

namespace MailSettings::Keys {
namespace {
// Has to stand above the keys: objects of one file are initialised in the order they are written,
// and the keys take this text in their initialisers.
const QString kMail = QString::fromUtf16(kSection);
} // namespace
// clang-format off
const Text Host{kMail, u"Mail Server Host"_s, {}};
const WholeNumber Port{kMail, u"Mail Server Port"_s, u"587"_s, false, 1, 65535};
const Text UserName{kMail, u"Mail Server UserName"_s, {}};
const Text SenderAddress{kMail, u"Standart GÖnderen Email Adresi"_s, {}};
const Text SenderName{kMail, u"Standart GÖnderen Adı"_s, {}};
const WholeNumber MaxMailsPerConnection{kMail, u"Mail Server Max Mail Sayısı"_s, u"25"_s, false, 1};
const Text StandardSubject{u"EMail Export"_s, u"Standart Konu Bilgisi"_s, {}};
// A site's own server with a certificate of its own names the file that vouches for it.
const Text CaFile{kMail, u"CA Sertifika Dosyasi"_s, {}};
// clang-format on
} // namespace MailSettings::Keys

namespace {

const QString kTlsKindKey =
    u"SSL Turu (0=utNoTLSSupport,1=utUseImplicitTLS,2=utUseRequireTLS,3=utUseExplicitTLS)"_s;
const QString kSslActiveKey = u"Mail Server SSL Aktif"_s;
const QString kTlsActiveKey = u"TLS Kullan"_s;

// A key of "MailServer" whose default is the value of the same key in "Rapor Mail" (created
// there with `legacyDefault` when missing).
template <typename Setting>
auto ValueFromLegacy(const QString& key, const QString& legacyDefault)
{
    // The older key is read first, and as text, because its value is handed on as the newer key's
    // default. With 3 under "Rapor Mail" and no row under "MailServer", the result is 3; a row
    // under "MailServer" wins over it.
    const Settings::Text legacy{QString::fromUtf16(MailSettings::kLegacySection), key, legacyDefault};
    const Setting current{QString::fromUtf16(MailSettings::kSection), key, Settings::Value(legacy)};
    return Settings::Value(current);
}

} // namespace

QString MailSettings::StandardSubject()
{
    return Settings::Value(Keys::StandardSubject).trimmed();
}

MailServerConfig ReadMailServerConfig()
{
    using namespace MailSettings::Keys;
    MailServerConfig config;
    config.host = Settings::Value(Host).trimmed();
    config.port = Settings::Value(Port);
    config.userName = Settings::Value(UserName).trimmed();
    config.senderAddress = Settings::Value(SenderAddress).trimmed();
    config.senderName = Settings::Value(SenderName).trimmed();
    // The default -1 matches no case in ResolveMailSecurity, so the port decides there.
    config.tlsKind = ValueFromLegacy<Settings::WholeNumber>(kTlsKindKey, u"-1"_s);
    config.sslActive = ValueFromLegacy<Settings::Switch>(kSslActiveKey, u"0"_s);
    config.tlsActive = ValueFromLegacy<Settings::Switch>(kTlsActiveKey, u"0"_s);
    config.maxMailsPerConnection = Settings::Value(MaxMailsPerConnection);
    config.caFile = Settings::Value(CaFile).trimmed();
    return config;
}

MailSecurity ResolveMailSecurity(const MailServerConfig& config)
{
    // Port 465 gives implicit TLS; 587, 25 or any other gives STARTTLS.
    const MailSecurity byPort = config.port == 465 ? MailSecurity::ImplicitTls : MailSecurity::StartTls;
    MailSecurity security = MailSecurity::Plain;
    // The TLS kind counts only when both switches are on; with either one off the choice stays
    // plain up to the login check below.
    if (config.sslActive && config.tlsActive) {
        switch (config.tlsKind) {
        case 0: security = MailSecurity::Plain; break;
        case 1: security = MailSecurity::ImplicitTls; break;
        case 2:
        case 3: security = MailSecurity::StartTls; break;
        default: security = byPort; break;
        }
    }
    // Runs last so that it also overrides an explicit kind 0. With both switches off, a user name
    // and port 587 the result is STARTTLS; the same without a user name stays plain.
    if (security == MailSecurity::Plain && !config.userName.isEmpty())
        return byPort;
    return security;
}

bool IsSealedMailPassword(const QString& stored)
{
    return StationSecret::IsSealed(stored);
}

std::optional<QString> MailServerPassword()
{
    // Section and key have to be the same here and in WriteMailServerPassword, or a stored
    // password would not be found again.
    return StationSecret::Read(QString::fromUtf16(MailSettings::kSection),
                               QString::fromUtf16(MailSettings::kPasswordKey));
}

bool WriteMailServerPassword(const QString& password)
{
    return StationSecret::Write(QString::fromUtf16(MailSettings::kSection),
                                QString::fromUtf16(MailSettings::kPasswordKey), password);
}

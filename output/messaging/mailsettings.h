#pragma once

#include "typedsettings.h"

#include <QString>

#include <optional>

// The mail account every program of the site shares: section "MailServer" of the settings,
// three keys defaulting from the older section "Rapor Mail". The method and mode keys of
// the old TLS layer are not read: TLS 1.2 is the least this system speaks, and a client has
// no mode to choose.
namespace MailSettings {

inline constexpr char16_t kSection[] = u"MailServer";
inline constexpr char16_t kLegacySection[] = u"Rapor Mail";
inline constexpr char16_t kPasswordKey[] = u"Mail Server Password";

namespace Keys {
using Settings::Switch;
using Settings::Text;
using Settings::WholeNumber;
extern const Text Host;
extern const WholeNumber Port;
extern const Text UserName;
extern const Text SenderAddress;
extern const Text SenderName;
extern const WholeNumber MaxMailsPerConnection;
extern const Text StandardSubject;
extern const Text CaFile;
} // namespace Keys

// "EMail Export" / "Standart Konu Bilgisi": when set, the subject of every mailed laid-out
// report.
QString StandardSubject();

} // namespace MailSettings

// How the connection to the mail server is secured.
enum class MailSecurity
{
    Plain,       // no TLS: only without a login
    ImplicitTls, // TLS from the first byte (smtps, port 465)
    StartTls,    // plain connect, then STARTTLS, which the server must accept
};

// The settings of one connection. `password` is the opened secret: never logged or shown.
struct MailServerConfig
{
    QString host;
    int port = 587;
    QString userName;
    QString password;
    QString senderAddress;
    QString senderName;
    // "SSL Turu (…)": 0 none, 1 implicit, 2 required, 3 explicit; anything else by port.
    int tlsKind = -1;
    bool sslActive = false; // "Mail Server SSL Aktif"
    bool tlsActive = false; // "TLS Kullan"
    int maxMailsPerConnection = 25;
    // Certificates the server's is checked against ("CA Sertifika Dosyasi", as the update
    // server's setting of that name); empty: the system's trust store.
    QString caFile;
};

// The settings as stored now; the password is left empty (MailServerPassword reads it).
MailServerConfig ReadMailServerConfig();

// The security a connection with `config` uses. T (below 0 or above 3) follows the port:
// 465 implicit TLS, any other port STARTTLS, required. Without both "Mail Server SSL Aktif"
// and "TLS Kullan" (or with T = 0) the connection is plain, unless a login is set: a login
// and its password never travel in clear, so the port decides then as well.
MailSecurity ResolveMailSecurity(const MailServerConfig& config);

// The mail password of this computer (StationSecret: sealed with the site key in this
// computer's section; a shared or older value in clear moves there at the first read).
// std::nullopt when none is stored or the sealed value cannot be opened here.
std::optional<QString> MailServerPassword();
// Seals `password` and stores it for this computer; an empty password removes it. False,
// after the message, when it could not be stored. Never throws.
bool WriteMailServerPassword(const QString& password);
// Whether a stored value is sealed (rather than an older value in clear).
bool IsSealedMailPassword(const QString& stored);

/*
 * Gives the SMS code its settings. Each plain setting is a constant holding section, key and
 * default, and its getter hands that constant to Settings::Value on every call, so nothing is
 * cached here. Addresses, the provider name and the account codes are trimmed on the way out;
 * templates are returned as read. The password takes another path, through StationSecret.
 */
#include "smssettings.h"

#include "settings.h"
#include "stationsecret.h"
#include "typedsettings.h"

using namespace Qt::StringLiterals;

namespace SmsSettings {

namespace {

// Setting must stay an aggregate with these three members in this order, or the designated
// initialisers no longer compile. Without a third argument the default is a null string.
template <typename Setting>
Setting Global(const char16_t* section, const char16_t* key, const QString& defaultValue = {})
{
    return {.section = QString::fromUtf16(section), .key = QString::fromUtf16(key), .defaultValue = defaultValue};
}

// clang-format off
const Settings::Switch UrlPost = Global<Settings::Switch>(kSection, kUrlPostActive, u"0"_s);
const Settings::Switch XmlPost = Global<Settings::Switch>(kSection, kXmlPostActive, u"0"_s);
const Settings::Text PostAddress = Global<Settings::Text>(kSection, kUrlPostAddress);
// Empty: the message address.
const Settings::Text CreditUrl = Global<Settings::Text>(kSection, kCreditAddress);
const Settings::Text MessageXml = Global<Settings::Text>(kSection, kMessageTemplate, QString::fromUtf16(kDefaultMessageTemplate));
const Settings::Text CreditXml = Global<Settings::Text>(kSection, kCreditTemplate, QString::fromUtf16(kDefaultCreditTemplate));
const Settings::Text Provider = Global<Settings::Text>(kSection, kFirma);
const Settings::Text Mobilus = Global<Settings::Text>(kSection, kMobilusAddress);
const Settings::Text TTMesaj = Global<Settings::Text>(kSection, kTTMesajAddress);
const Settings::Text UserCode = Global<Settings::Text>(kAccountSection, kUser);
const Settings::Text CompanyCode = Global<Settings::Text>(kAccountSection, kCompany);
// clang-format on

} // namespace

bool UrlPostActive()
{
    return Settings::Value(UrlPost);
}

bool XmlPostActive()
{
    return Settings::Value(XmlPost);
}

QString UrlPostAddress()
{
    return Settings::Value(PostAddress).trimmed();
}

QString CreditAddress()
{
    // Trimmed before the test, so an address made only of blanks also falls back to the message
    // address.
    const QString own = Settings::Value(CreditUrl).trimmed();
    return own.isEmpty() ? UrlPostAddress() : own;
}

QString MessageTemplate()
{
    return Settings::Value(MessageXml);
}

QString CreditTemplate()
{
    return Settings::Value(CreditXml);
}

QString Firma()
{
    return Settings::Value(Provider).trimmed();
}

QString MobilusAddress()
{
    return Settings::Value(Mobilus).trimmed();
}

QString TTMesajAddress()
{
    return Settings::Value(TTMesaj).trimmed();
}

QString User()
{
    return Settings::Value(UserCode).trimmed();
}

QString Company()
{
    return Settings::Value(CompanyCode).trimmed();
}

QString Password()
{
    // A missing value becomes an empty string, so callers need just one test. Nothing is trimmed
    // here, unlike the user and company codes.
    return StationSecret::Read(QString::fromUtf16(kAccountSection), QString::fromUtf16(kPassword)).value_or(QString());
}

} // namespace SmsSettings

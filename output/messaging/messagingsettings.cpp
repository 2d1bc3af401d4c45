/*
 * Reads each setting once and drops the value, relying on the readers to create a missing row with
 * its default.
 */
#include "messagingsettings.h"

#include "mailsettings.h"
#include "settings.h"
#include "smssettings.h"
#include "tfrsor.h"
#include "typedsettings.h"

void CreateMessagingSettings()
{
    // Also reads the three keys of the older mail section, since their values serve as defaults.
    ReadMailServerConfig();
    // ReadMailServerConfig leaves the password out, so its row is asked for separately, with an
    // empty default.
    ReadConfig(QString::fromUtf16(MailSettings::kSection), QString::fromUtf16(MailSettings::kPasswordKey),
               {});
    Settings::FtpHost();
    Settings::FtpUserName();
    Settings::FtpTlsRequired();
    Settings::FtpCaFile();
    Settings::StoredPassword(QString::fromUtf16(kUploadCodeName));
    SmsSettings::UrlPostActive();
    SmsSettings::XmlPostActive();
    SmsSettings::CreditAddress();
    SmsSettings::MessageTemplate();
    SmsSettings::CreditTemplate();
    SmsSettings::Firma();
    SmsSettings::MobilusAddress();
    SmsSettings::TTMesajAddress();
    SmsSettings::User();
    SmsSettings::Company();
    ReadConfig(QString::fromUtf16(SmsSettings::kAccountSection), QString::fromUtf16(SmsSettings::kPassword),
               {});
}

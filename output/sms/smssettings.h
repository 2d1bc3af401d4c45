#pragma once

#include <QString>

// The settings of SMS sending, one getter each: the protocol switches, the gateways'
// addresses and templates of section "CRMSMS", and the account of section "SMS". There
// is no built-in account: user, company and password are empty until the site sets them.
namespace SmsSettings {

inline constexpr char16_t kSection[] = u"CRMSMS";
inline constexpr char16_t kAccountSection[] = u"SMS";
inline constexpr char16_t kUrlPostActive[] = u"URL Post SMS Aktif";
inline constexpr char16_t kXmlPostActive[] = u"XML Post SMS Aktif";
inline constexpr char16_t kUrlPostAddress[] = u"URL Post SMS Adresi";
inline constexpr char16_t kCreditAddress[] = u"URL Bakiye SMS Adresi";
inline constexpr char16_t kMessageTemplate[] = u"SMS Mesaj XML Sablon";
inline constexpr char16_t kCreditTemplate[] = u"SMS Get Kredit XML Sablon";
inline constexpr char16_t kFirma[] = u"SMS Firma";
inline constexpr char16_t kMobilusAddress[] = u"Mobilus SMS Adresi";
inline constexpr char16_t kTTMesajAddress[] = u"ttmesaj SMS Adresi";
inline constexpr char16_t kUser[] = u"SMS Kullanıcı Kodu";
inline constexpr char16_t kCompany[] = u"SMS Şirket";
inline constexpr char16_t kPassword[] = u"SMS Şifre";

// The templates the XML-POST protocol starts with.
inline constexpr char16_t kDefaultMessageTemplate[] =
    u"<SMS><oturum><kullanici>[UNAME]</kullanici><sifre>[PWD]</sifre></oturum><mesaj><baslik>[KONU]</baslik>"
    u"<metin>[MESAJ]</metin><alicilar>[TELNO]</alicilar></mesaj></SMS>";
inline constexpr char16_t kDefaultCreditTemplate[] =
    u"<RAPOR><oturum><kullanici>[UNAME]</kullanici><sifre>[PWD]</sifre></oturum></RAPOR>";

bool UrlPostActive();
bool XmlPostActive();
// The form-POST gateway's address, also the target of XML message posts.
QString UrlPostAddress();
// Where XML credit queries go: "URL Bakiye SMS Adresi" when set apart, else (empty, as
// its row is made) UrlPostAddress, so it follows the message address.
QString CreditAddress();
QString MessageTemplate();
QString CreditTemplate();
// "ttmesaj" selects the SOAP protocol; read at each send.
QString Firma();
// The default provider's gateway host (scheme, host and port); requests go to its
// "/com.mobilus".
QString MobilusAddress();
// The SOAP service's host; requests go to its "/service1.asmx".
QString TTMesajAddress();

QString User();
QString Company();
// This computer's account password (StationSecret: sealed with the site key in this
// computer's section; one an administrator typed into the shared settings moves there, sealed,
// at the first read). Empty when none is set here or the sealed value no longer opens (site
// key replaced): the sender then asks for it.
QString Password();

} // namespace SmsSettings

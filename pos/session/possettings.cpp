/*
 * Gives typed access to the point of sale's settings, mostly by handing a constant from Keys to
 * Settings::Value. The large layout of a user and the rates of a department have keys built at the
 * call, with the user name or department code in front. Rates are stored as text and go through
 * ParseRate, so callers get a number whatever the text holds.
 */
#include "possettings.h"

#include "typednumber.h"

using namespace Qt::StringLiterals;

namespace PosSettings {

namespace Keys {
// clang-format off
const Settings::Switch KitchenScreenMode{u"Siparis"_s, u"Mutfakta LCD ile Siparis Sistemi Kullan"_s, u"0"_s};
const Settings::Switch UseSipYaziciField{u"Siparis"_s, u"SIPYAZICI Alanini Kullan"_s, u"0"_s};
const Settings::Switch OrderSlipsActive{u"Siparis"_s, u"Siparis Cıktıları Verilsin"_s, u"0"_s};
const Settings::Switch WaiterMessageOnSend{u"Sipariş"_s, u"Gönderince Garsona Mesaj Ver"_s, u"1"_s};
const Settings::Switch MergeSameProducts{u"Adisyon"_s, u"Aynı Ürünleri Tek Satırda Birlestir"_s, u"1"_s};
const Settings::Switch PrintBillKeepAtTable{u"Adisyon"_s, u"Adisyonu Yazdir Masaya Birak"_s, u"0"_s};
const Settings::Switch DeptPricesActive{u"Fiyat"_s, u"Departmanlarda Farklı Fiyat Uygula"_s, u"0"_s};
const Settings::Text DefaultRoomNo{u"Adisyon"_s, u"Açılışta varsayılan OdaNo"_s, u"T9999"_s};
const Settings::Text DefaultBranchId{u"Adisyon"_s, u"Default Sube ID"_s, u"1"_s};
const Settings::Text IntegrationMode{u"Entegrasyon"_s, u"Otel/Restoran/Uye (0/1/2)"_s, u"0"_s};
// Text rather than a number, so the leading zero of "01" is kept.
const Settings::Text StockTransferBranchCode{u"Adisyon"_s, u"UrunFis Aktarimi Sube Kodu"_s, u"01"_s};
const Settings::Switch BigScreenMode{u"Gorunum"_s, u"Buyuk Ekran Kullan"_s, u"0"_s};
// clang-format on
} // namespace Keys

namespace {

// `keyEnd` brings its own leading space: "01" gives "01 Kodlu Departman Standart İndirim Oranı".
// The default "0" makes the rate 0 for a department without an entry.
double DeptRate(const QString& dept, const QString& keyEnd)
{
    const Settings::Text setting{u"İndirim Oranları"_s, dept + keyEnd, u"0"_s};
    return ParseRate(Settings::Value(setting));
}

} // namespace

bool KitchenScreenMode() { return Settings::Value(Keys::KitchenScreenMode); }
bool UseSipYaziciField() { return Settings::Value(Keys::UseSipYaziciField); }
bool OrderSlipsActive() { return Settings::Value(Keys::OrderSlipsActive); }
bool WaiterMessageOnSend() { return Settings::Value(Keys::WaiterMessageOnSend); }
bool MergeSameProducts() { return Settings::Value(Keys::MergeSameProducts); }
bool PrintBillKeepAtTable() { return Settings::Value(Keys::PrintBillKeepAtTable); }
bool DeptPricesActive() { return Settings::Value(Keys::DeptPricesActive); }
QString DefaultRoomNo() { return Settings::Value(Keys::DefaultRoomNo); }
QString DefaultBranchId() { return Settings::Value(Keys::DefaultBranchId); }
QString IntegrationMode() { return Settings::Value(Keys::IntegrationMode); }
QString StockTransferBranchCode() { return Settings::Value(Keys::StockTransferBranchCode); }

bool BigScreenMode(const QString& user)
{
    // Read first because it is also the default of the user's own switch: with the general one on,
    // a user without an entry gets the large layout, and one whose entry is "0" does not.
    const bool general = Settings::Value(Keys::BigScreenMode);
    // Without a name there is no key of the user's own to build, so the general switch decides.
    if (user.isEmpty())
        return general;
    const Settings::Switch own{Keys::BigScreenMode.section, user + u" Buyuk Ekran Kullan"_s,
                               general ? u"1"_s : u"0"_s};
    return Settings::Value(own);
}

double DeptStandardDiscountRate(const QString& dept)
{
    return DeptRate(dept, u" Kodlu Departman Standart İndirim Oranı"_s);
}

double DeptStandardServiceRate(const QString& dept)
{
    return DeptRate(dept, u" Kodlu Departman Standart Servis Oranı"_s);
}

// The result 0 can mean a stored "0" or a text that is no number; a caller that must tell them
// apart has to look at the text itself.
double ParseRate(const QString& text)
{
    const TypedNumber number = ReadNumberText(text);
    return number.ok() ? number.value : 0;
}

} // namespace PosSettings

#include "settlementsettings.h"

#include "appglobals.h"
#include "possession.h"

using namespace Qt::StringLiterals;

namespace SettlementSettings {

namespace Keys {
// clang-format off
const Settings::Switch CardTypeRequired{u"Adisyon"_s, u"Kredi Kartı Secmek Zorunlu"_s, u"1"_s};
const Settings::Switch ZeroBillsToFolio{u"Adisyon"_s, u"Sifir Fiyatli Adisyonlari Folyoya Isle"_s, u"0"_s};
const Settings::Switch GuestLimitCheck{u"Adisyon"_s, u"Misafir Limit Kontrolu Devrede"_s, u"0"_s};
const Settings::Switch GuestLimitByPerson{u"Adisyon"_s, u"Hesap Limiti Oda Yerine Kisi Limitine Gore Olsun"_s, u"0"_s};
const Settings::Switch StaffAccountOnly{u"Personel"_s, u"Personeli Sadece Cariye Isle"_s, u"0"_s};
const Settings::Text PosCashCode{u"POS"_s, u"POS Kasa Kodu"_s, u"090"_s};
const Settings::Text CardCashCode{u"Folyo"_s, u"KrediKarti işlemleri Kasa Kodu"_s, u"91"_s};
const Settings::WholeNumber AccountBranchId{u"Cari"_s, u"Default SubeId"_s, u"1"_s};
// clang-format on
} // namespace Keys

bool CardTypeRequired()
{
    return Settings::Value(Keys::CardTypeRequired);
}
bool ZeroBillsToFolio()
{
    return Settings::Value(Keys::ZeroBillsToFolio);
}
bool GuestLimitCheck()
{
    return Settings::Value(Keys::GuestLimitCheck);
}
bool GuestLimitByPerson()
{
    return Settings::Value(Keys::GuestLimitByPerson);
}
bool StaffAccountOnly()
{
    return Settings::Value(Keys::StaffAccountOnly);
}
QString PosCashCode()
{
    return Settings::Value(Keys::PosCashCode);
}
QString CardCashCode()
{
    return Settings::Value(Keys::CardCashCode);
}
int AccountBranchId()
{
    return Settings::Value(Keys::AccountBranchId);
}

QString FolioCurrency()
{
    return Pos.FolioCurrency.isEmpty() ? BaseCurrency : Pos.FolioCurrency;
}

} // namespace SettlementSettings

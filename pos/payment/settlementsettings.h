#pragma once

#include "typedsettings.h"

#include <QString>

// The settings a settlement reads, one typed getter each; section, key and default of each
// live in SettlementSettings::Keys.
namespace SettlementSettings {

namespace Keys {
extern const Settings::Switch CardTypeRequired;
extern const Settings::Switch ZeroBillsToFolio;
extern const Settings::Switch GuestLimitCheck;
extern const Settings::Switch GuestLimitByPerson;
extern const Settings::Switch StaffAccountOnly;
extern const Settings::Text PosCashCode;
extern const Settings::Text CardCashCode;
extern const Settings::WholeNumber AccountBranchId;
} // namespace Keys

// "Adisyon"/"Kredi Kartı Secmek Zorunlu": a card share needs a card type chosen.
bool CardTypeRequired();
// "Adisyon"/"Sifir Fiyatli Adisyonlari Folyoya Isle": a bill totalling 0 with a room is
// posted to the guest folio.
bool ZeroBillsToFolio();
// "Adisyon"/"Misafir Limit Kontrolu Devrede": the guest's charge limit is checked.
bool GuestLimitCheck();
// "Adisyon"/"Hesap Limiti Oda Yerine Kisi Limitine Gore Olsun": the guest limit is the
// person's (REZKISI.KLIMITI) rather than the room's (CIN.HLIMITI).
bool GuestLimitByPerson();
// "Personel"/"Personeli Sadece Cariye Isle": staff bills go to the account only.
bool StaffAccountOnly();
// "POS"/"POS Kasa Kodu": the cash register's department code.
QString PosCashCode();
// "Folyo"/"KrediKarti işlemleri Kasa Kodu": the card register when no card type is chosen.
QString CardCashCode();
// "Cari"/"Default SubeId": the branch of a customer-account row; 1 when empty or not a
// number.
int AccountBranchId();
// The folio's currency: Pos.FolioCurrency, or the base currency when it is empty.
QString FolioCurrency();

} // namespace SettlementSettings

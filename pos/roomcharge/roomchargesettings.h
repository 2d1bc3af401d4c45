#pragma once

#include "typedsettings.h"

#include <QString>
#include <QTime>

// The settings of the room-charge screen and its payer lookup, one typed getter each;
// section, key and default of each live in RoomChargeSettings::Keys.
namespace RoomChargeSettings {

namespace Keys {
extern const Settings::Switch CardNoVisible;
extern const Settings::Switch RoomNoVisible;
extern const Settings::Switch CashButtonActive;
extern const Settings::Switch CardButtonActive;
extern const Settings::Switch CashButtonNeedsRight;
extern const Settings::Switch PrintAndExitActive;
extern const Settings::Switch KeypadRoomOnly;
extern const Settings::Text CardReaderStrip1;
extern const Settings::Text CardReaderStrip2;
extern const Settings::Switch FcompAllowed;
extern const Settings::Switch HuseAllowed;
extern const Settings::Switch CashFolioAllowed;
extern const Settings::Text AccountBoard;
extern const Settings::Text AiZeroFrom;
extern const Settings::Text AiZeroTo;
} // namespace Keys

// "Odeme"/"Kart No Kullan": the card field is shown.
bool CardNoVisible();
// "Odeme"/"Oda No Kullan": the room field and its label are shown.
bool RoomNoVisible();
// "Odeme"/"Nakit Butonu Aktif": the "Nakit" button is shown.
bool CashButtonActive();
// "Odeme"/"Kredi Karti Butonu Aktif": the "Kredi K." button is shown.
bool CardButtonActive();
// "Odeme"/"Nakit Butonu Yetkiye Bagli": "Nakit" needs the right "PESIN SATIS YAP".
bool CashButtonNeedsRight();
// "Gorunum"/"Odeme Alda Yazdir Cik Aktif": "&Yazdır && Çık" is shown.
bool PrintAndExitActive();
// "OdemeAl"/"Sanal klavyeyi sadece odano yazmak için kullan": the keypad types into the
// room field only.
bool KeypadRoomOnly();
// "KartOku"/<login name> + " Cek Kapatta Imlec Odanoya Donsun": the cursor starts in the
// room field rather than the card field.
bool CursorToRoom();
// Per computer "Kart Okuyucu"/" 1. Temizlenecek Karakter" and " 2. Temizlenecek Karakter":
// texts a card reader adds around the card number; empty removes nothing.
QString CardReaderStrip1();
QString CardReaderStrip2();
// "Adisyon"/"FCOMP Odaya Adisyon Kesilebilir": a complimentary stay may be charged.
bool FcompAllowed();
// "Adisyon"/"HUSE Odaya Adisyon Kesilebilir": a house-use stay may be charged.
bool HuseAllowed();
// "Folyo"/"Pesin Folyoya Adisyon Kesilebilir": the cash folio T9999 may be charged.
bool CashFolioAllowed();
// "Adisyon"/"Indirimde Kullanilacak Cari Pansiyon Tipi": the board type an account's
// discounts are matched with.
QString AccountBoard();
// "Adisyon"/"AI Sifir Fiyat Bas. Zamani (15:00:00)" and "AI Sifir Fiyat Bitis Zamani
// (23:59:00)": the window in which all-inclusive products cost nothing, "hh:mm:ss"; an
// unreadable text gives the default (18:00:00, 23:59:00) and is noted.
QTime AiZeroFrom();
QTime AiZeroTo();
// "Adisyon"/<bill type> + " de Evrak No Zorunlu": a bill of that type needs its document
// number (ADISYONNO) before it is charged.
bool DocumentNoRequired(const QString& billType);

} // namespace RoomChargeSettings

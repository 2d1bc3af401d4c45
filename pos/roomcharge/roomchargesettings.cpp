/*
 * Holds the section, key and default of the room-charge settings and gives each a typed getter. A
 * getter asks Settings::Value at each call and keeps nothing here, and the two time settings are
 * parsed on top of that. Two further keys contain a login name or a bill type and are therefore
 * put together inside their getters.
 */
#include "roomchargesettings.h"

#include "appglobals.h"

using namespace Qt::StringLiterals;

namespace RoomChargeSettings {

namespace Keys {
// clang-format off
const Settings::Switch CardNoVisible{u"Odeme"_s, u"Kart No Kullan"_s, u"1"_s};
const Settings::Switch RoomNoVisible{u"Odeme"_s, u"Oda No Kullan"_s, u"1"_s};
const Settings::Switch CashButtonActive{u"Odeme"_s, u"Nakit Butonu Aktif"_s, u"0"_s};
const Settings::Switch CardButtonActive{u"Odeme"_s, u"Kredi Karti Butonu Aktif"_s, u"0"_s};
// On by default, so the cash button needs its right until an installation turns this off.
const Settings::Switch CashButtonNeedsRight{u"Odeme"_s, u"Nakit Butonu Yetkiye Bagli"_s, u"1"_s};
const Settings::Switch PrintAndExitActive{u"Gorunum"_s, u"Odeme Alda Yazdir Cik Aktif"_s, u"0"_s};
const Settings::Switch KeypadRoomOnly{u"OdemeAl"_s, u"Sanal klavyeyi sadece odano yazmak için kullan"_s, u"0"_s};
// The blank at the start belongs to the key; without it a different entry would be read. The
// closing true, which the other settings here omit, goes with these two being kept per computer.
const Settings::Text CardReaderStrip1{u"Kart Okuyucu"_s, u" 1. Temizlenecek Karakter"_s, QString(), true};
const Settings::Text CardReaderStrip2{u"Kart Okuyucu"_s, u" 2. Temizlenecek Karakter"_s, QString(), true};
// Complimentary and house-use stays are refused unless switched on, whereas the cash folio below
// is allowed unless switched off.
const Settings::Switch FcompAllowed{u"Adisyon"_s, u"FCOMP Odaya Adisyon Kesilebilir"_s, u"0"_s};
const Settings::Switch HuseAllowed{u"Adisyon"_s, u"HUSE Odaya Adisyon Kesilebilir"_s, u"0"_s};
const Settings::Switch CashFolioAllowed{u"Folyo"_s, u"Pesin Folyoya Adisyon Kesilebilir"_s, u"1"_s};
const Settings::Text AccountBoard{u"Adisyon"_s, u"Indirimde Kullanilacak Cari Pansiyon Tipi"_s, QString()};
// The time in brackets is part of the key's text, not the default: the key says 15:00:00, but a
// missing value gives 18:00:00. Correcting the key would lose the values already stored under it.
const Settings::Text AiZeroFrom{u"Adisyon"_s, u"AI Sifir Fiyat Bas. Zamani (15:00:00)"_s, u"18:00:00"_s};
const Settings::Text AiZeroTo{u"Adisyon"_s, u"AI Sifir Fiyat Bitis Zamani (23:59:00)"_s, u"23:59:00"_s};
// clang-format on
} // namespace Keys

namespace {

// A time of day "hh:mm:ss" of a text setting; its default when the text is not one.
QTime TimeOf(const Settings::Text& setting)
{
    // Surrounding blanks are tolerated, but the format is otherwise strict: "18:00" has no
    // seconds, so it is noted as unreadable and the default is used.
    const QString text = Settings::Value(setting).trimmed();
    QTime time = QTime::fromString(text, u"hh:mm:ss"_s);
    if (!time.isValid()) {
        Settings::NoteUnreadableValue(setting.section, setting.key, text, setting.defaultValue);
        // The default is parsed in the same format, so a new time setting needs a valid "hh:mm:ss"
        // default or this returns an invalid time.
        time = QTime::fromString(setting.defaultValue, u"hh:mm:ss"_s);
    }
    return time;
}

} // namespace

bool CardNoVisible() { return Settings::Value(Keys::CardNoVisible); }
bool RoomNoVisible() { return Settings::Value(Keys::RoomNoVisible); }
bool CashButtonActive() { return Settings::Value(Keys::CashButtonActive); }
bool CardButtonActive() { return Settings::Value(Keys::CardButtonActive); }
bool CashButtonNeedsRight() { return Settings::Value(Keys::CashButtonNeedsRight); }
bool PrintAndExitActive() { return Settings::Value(Keys::PrintAndExitActive); }
bool KeypadRoomOnly() { return Settings::Value(Keys::KeypadRoomOnly); }

bool CursorToRoom()
{
    // The key carries the login name, so it is built at each read.
    const Settings::Switch setting{u"KartOku"_s, WindowsUserName + u" Cek Kapatta Imlec Odanoya Donsun"_s, u"0"_s};
    return Settings::Value(setting);
}

QString CardReaderStrip1() { return Settings::Value(Keys::CardReaderStrip1); }
QString CardReaderStrip2() { return Settings::Value(Keys::CardReaderStrip2); }
bool FcompAllowed() { return Settings::Value(Keys::FcompAllowed); }
bool HuseAllowed() { return Settings::Value(Keys::HuseAllowed); }
bool CashFolioAllowed() { return Settings::Value(Keys::CashFolioAllowed); }
// Also used for a guest whose stay has no board type, not just for accounts.
QString AccountBoard() { return Settings::Value(Keys::AccountBoard); }
QTime AiZeroFrom() { return TimeOf(Keys::AiZeroFrom); }
QTime AiZeroTo() { return TimeOf(Keys::AiZeroTo); }

bool DocumentNoRequired(const QString& billType)
{
    // The type is trimmed so that "IKRAM " still reads "IKRAM de Evrak No Zorunlu". The settlement
    // code builds the same key itself, so a change of wording must be made in both places.
    const Settings::Switch setting{u"Adisyon"_s, billType.trimmed() + u" de Evrak No Zorunlu"_s, u"0"_s};
    return Settings::Value(setting);
}

} // namespace RoomChargeSettings

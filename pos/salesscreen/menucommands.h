#pragma once

#include <QString>
#include <QStringView>

#include <span>

// The commands of the sales screen's main menu MM, one per item. "Çıkış" is the screen's
// own; every other item runs through the sales commands (SalesCommands::RunMenu).
enum class MenuItem {
    // "Sistem"
    DepartmanSec,
    CalismaParametreleri,
    TerminalOzellikleri,
    YaziciTanimlari,
    AdisyonTasarimi,
    SiparisTasarimi,
    FaturaTasarimi,
    AdisyonBasligiTasarimi,
    AdisyonIcerigiTasarimi,
    AdisyonDosyasiDuzelt,
    UrunKartveGruplari,
    DepartmansalFiyatListesi,
    SalonMasaveGarson,
    GenelTablolar,
    AdisyonArsivi,
    PersonelveUyeKart,
    CariIslem,
    HappyHourFiyatTanimlama,
    Kasa,
    GiderKaydi,
    CariKartlar,
    OdemeTahsilatPlani,
    RaporTasarim,
    ProgramTarihiDegistir,
    // "Raporlar"
    XRaporu,
    GenelXRaporu,
    GenelIslemRaporu,
    EskiXRaporlari,
    AcikAdisyonlar,
    GunlukAdisyonListesi,
    EskiTarihliAdisyonListesi,
    GunlukDepartmanGelirleri,
    EskiGunlereAitDeptGelirleri,
    GarsonAnalizi,
    GarsonPrimAnalizi,
    KaptanOrderTakibi,
    TahsilatAnalizi,
    UrunSatisAnalizi,
    DepartmanSatisAnalizi,
    CariBorcAlacakListesi,
    // On the menu bar itself.
    Cikis,
};

// What an item asks before it runs. Items left open are behind the menu's own access rule
// (TFMain::lbl4DblClick); the settings editors ask the system password themselves.
// An item may need an operation right besides (MenuRow::right).
enum class MenuGuard {
    None,
    SystemPassword, // AskSystemPassword
    NamedPassword,  // AskNamedPassword(guardName): an empty setting asks nothing
    Right,          // the waiter group's operation right guardName (cashier override included)
};

// One item of the menu: where it sits ("Sistem", "Sistem/Ayarlar", "Raporlar", or empty
// for the menu bar), its caption and control name, its guard, for the list reports the
// report file it runs, and the operation right the
// windows that change rights, staff or products need after the guard.
struct MenuRow
{
    MenuItem item;
    const char16_t* caption;
    const char16_t* objectName;
    const char16_t* menu;
    MenuGuard guard = MenuGuard::None;
    const char16_t* guardName = u"";
    const char16_t* file = u"";
    QStringView right = {};

    QString Caption() const { return QString::fromUtf16(caption); }
    QString ObjectName() const { return QString::fromUtf16(objectName); }
    QString Menu() const { return QString::fromUtf16(menu); }
    QString GuardName() const { return QString::fromUtf16(guardName); }
    QString File() const { return QString::fromUtf16(file); }
    QString Right() const { return right.toString(); }
    // Whether running it asks a password or a right.
    bool Guarded() const { return guard != MenuGuard::None || !right.empty(); }
};

// Every item in menu order.
std::span<const MenuRow> MenuRows();
// The row of `item`.
const MenuRow& MenuRowOf(MenuItem item);

// Asks the row's guard, then its right: the logged-in waiter's group must hold it, else
// the system password stands in (no cashier override: these windows change what the
// override relies on; an unset system password refuses with its own message). A refused
// password shows "Bu İşlemi Yapmak İçin Yetkiniz Yok !" (AskSystemPassword and
// AskNamedPassword show it themselves); a refused guard right too. An item with a guard
// or a right that passes writes the audit row "MENU" with its caption; any other writes
// nothing. Database errors reach the caller.
bool PassMenuGuard(const MenuRow& row);

// The refusal of a command the user may not run.
inline constexpr char16_t kNoRightForCommand[] = u"Bu İşlemi Yapmak İçin Yetkiniz Yok !";

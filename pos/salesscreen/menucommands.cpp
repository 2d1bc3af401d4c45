#include "menucommands.h"

#include "auditlog.h"
#include "dialogroutines.h"
#include "operationrights.h"
#include "possession.h"
#include "tfsdm.h"

#include <QtGlobal>

using namespace Qt::StringLiterals;

namespace {

constexpr char16_t kSistem[] = u"Sistem";
constexpr char16_t kAyarlar[] = u"Sistem/Ayarlar";
constexpr char16_t kRaporlar[] = u"Raporlar";
constexpr char16_t kBar[] = u"";

using G = MenuGuard;
using I = MenuItem;

// clang-format off
constexpr MenuRow kRows[] = {
    {I::DepartmanSec, u"Departman Seç", u"DepartmanSe1", kSistem},
    {I::CalismaParametreleri, u"Çalışma Paremetreleri", u"CalismaParemetreleri1", kAyarlar},
    {I::TerminalOzellikleri, u"Terminal Özellikleri", u"TerminalOzellikleri1", kAyarlar},
    {I::YaziciTanimlari, u"Yazıcı Tanımları", u"YaziciTanimlari1", kAyarlar, G::SystemPassword},
    {I::AdisyonTasarimi, u"Adisyon Tasarımı", u"AdisyonTasarimi1", kAyarlar},
    {I::SiparisTasarimi, u"Sipariş Tasarımı", u"SiparisTasarimi1", kAyarlar, G::SystemPassword, u"", u"Siparis.Rpf"},
    {I::FaturaTasarimi, u"Fatura Tasarımı", u"FaturaTasarm1", kAyarlar},
    {I::AdisyonBasligiTasarimi, u"Adisyon Başlığı Tasarımı", u"AdisyonBasligiTasarimi1", kAyarlar,
     G::SystemPassword, u"", u"ADISBAS.Rpf"},
    {I::AdisyonIcerigiTasarimi, u"Adisyon İçeriği Tasarımı", u"AdisyonIcerigiTasarimi1", kAyarlar,
     G::SystemPassword, u"", u"ADISSON.Rpf"},
    // It changes the structure of the bill tables: not for everyone who reaches the menu.
    {I::AdisyonDosyasiDuzelt, u"Adisyon Dosyası Düzelt", u"AdisyonDosyasDzelt1", kAyarlar, G::SystemPassword},
    // Products, prices and recipes change here: the named password, then a right of its own.
    {I::UrunKartveGruplari, u"Ürün Kart ve Grupları", u"UrunKartveGruplari1", kSistem, G::NamedPassword,
     u"Urun Kartlari Listesi", u"", kRightUrunKart},
    // Prices are changed here: a right of its own rather than none.
    {I::DepartmansalFiyatListesi, u"Departmansal Fiyat Listesi", u"DeaprtmansalFiyatListesi1", kSistem, G::Right,
     u"DEPARTMANSAL FIYAT LISTESI"},
    // Waiters, their PINs and their groups' rights change here: never open to everyone.
    {I::SalonMasaveGarson, u"Salon Masa ve Garson", u"SalonMasaveGarson1", kSistem, G::None, u"", u"",
     kRightSalonMasa},
    // Any table's rows change here: for the administrator alone.
    {I::GenelTablolar, u"Genel Tablolar", u"GenelTablolar1", kSistem, G::SystemPassword},
    {I::AdisyonArsivi, u"Adisyon Arşivi", u"AdisyonArsivi1", kSistem, G::NamedPassword, u"Adisyon Arsivi Giris"},
    {I::PersonelveUyeKart, u"Personel ve Üye Kart", u"PersonelKart1", kSistem},
    {I::CariIslem, u"Cari İşlem", u"demeAl1", kSistem},
    {I::HappyHourFiyatTanimlama, u"Happy Hour Fiyat Tanımlama", u"HappyHourFiyatTanmlama1", kSistem,
     G::NamedPassword, u"Happy Hour Fiyat Listesi"},
    {I::Kasa, u"Kasa", u"Kasa1", kSistem, G::NamedPassword, u"Kasa Bolumu"},
    // A cash movement: a right of its own rather than none.
    {I::GiderKaydi, u"Gider Kaydı", u"GiderKaydi1", kSistem, G::Right, u"GIDER KAYDI"},
    {I::CariKartlar, u"Cari Kartlar", u"CariKartlar1", kSistem, G::NamedPassword, u"Cari Kartlar Listesi"},
    {I::OdemeTahsilatPlani, u"Ödeme Tahsilat Planı", u"OdemeTahsilatPlani1", kSistem, G::NamedPassword,
     u"Odeme Tahsilat Listesi"},
    {I::RaporTasarim, u"Rapor Tasarım", u"RaporTasarim1", kSistem, G::SystemPassword},
    {I::ProgramTarihiDegistir, u"Program Tarihi Değiştir", u"ProgramTarihiDegistir1", kSistem, G::SystemPassword},

    {I::XRaporu, u"XRaporu", u"XRaporu1", kRaporlar},
    {I::GenelXRaporu, u"Genel X Raporu", u"GenelXRaporu1", kRaporlar},
    {I::GenelIslemRaporu, u"Genel İşlem Raporu", u"GenelIslemRaporu1", kRaporlar, G::None, u"", u"TPXRap.RPR"},
    {I::EskiXRaporlari, u"Eski X Raporları", u"EskiXRaporlari1", kRaporlar},
    {I::AcikAdisyonlar, u"Açık Adisyonlar", u"AcikAdisyonlar1", kRaporlar, G::None, u"", u"TPAAL.RPR"},
    {I::GunlukAdisyonListesi, u"Günlük Adisyon Listesi", u"GunlukAdisyonListesi1", kRaporlar, G::None, u"",
     u"TPGAL.RPR"},
    {I::EskiTarihliAdisyonListesi, u"Eski Tarihli Adisyon Listesi", u"EskiTarihliAdisyonListesi1", kRaporlar,
     G::None, u"", u"TPETAL.RPR"},
    {I::GunlukDepartmanGelirleri, u"Günlük Departman Gelirleri", u"GunlukDepartmanGelirleri1", kRaporlar, G::None,
     u"", u"TPGDG.RPR"},
    {I::EskiGunlereAitDeptGelirleri, u"Eski Günlere Ait Dept Gelirleri ", u"EskiGunlereAitDeptGelirleri1",
     kRaporlar, G::None, u"", u"TPEGADG.RPR"},
    {I::GarsonAnalizi, u"Garson Analizi", u"GarsonAnalizi1", kRaporlar, G::None, u"", u"TPGarson.RPR"},
    {I::GarsonPrimAnalizi, u"Garson Prim Analizi", u"GarsonPrimAnalizi1", kRaporlar, G::None, u"", u"TPGPA.RPR"},
    {I::KaptanOrderTakibi, u"Kaptan Order Takibi", u"KaptanOrderTakibi1", kRaporlar, G::None, u"", u"TPKOT.RPR"},
    {I::TahsilatAnalizi, u"Tahsilat Analizi", u"TahsilatAnalizi1", kRaporlar, G::None, u"", u"TPXTahs.RPR"},
    {I::UrunSatisAnalizi, u"Ürün Satış Analizi", u"UrunSatisAnalizi1", kRaporlar, G::None, u"",
     u"TPXUrunSat.RPR"},
    {I::DepartmanSatisAnalizi, u"Departman Satış Analizi", u"DepartmanSatisAnalizi1", kRaporlar, G::None, u"",
     u"TPXDept.RPR"},
    {I::CariBorcAlacakListesi, u"Cari Borç Alacak Listesi", u"CariBorcAlacakListesi1", kRaporlar, G::None, u"",
     u"TPCariBA.RPR"},

    {I::Cikis, u"Çıkış", u"Kapat1", kBar},
};
// clang-format on

} // namespace

std::span<const MenuRow> MenuRows()
{
    return kRows;
}

const MenuRow& MenuRowOf(MenuItem item)
{
    for (const MenuRow& row : kRows) {
        if (row.item == item)
            return row;
    }
    Q_ASSERT_X(false, "MenuRowOf", "a menu item without a row");
    return kRows[0];
}

namespace {

// The row's right held by the waiter's group, or the system password typed instead.
bool PassMenuRight(const MenuRow& row)
{
    if (!FSDM) {
        ShowMsg(QString::fromUtf16(kNoRightForCommand));
        return false;
    }
    if (GroupHasRight(FSDM->DB, Pos.CurrentWaiterGroupId, row.Right()))
        return true;
    return AskSystemPassword();
}

} // namespace

bool PassMenuGuard(const MenuRow& row)
{
    if (!row.Guarded())
        return true;
    switch (row.guard) {
    case MenuGuard::None:
        break;
    case MenuGuard::SystemPassword:
        if (!AskSystemPassword())
            return false;
        break;
    case MenuGuard::NamedPassword:
        if (!AskNamedPassword(row.GuardName()))
            return false;
        break;
    case MenuGuard::Right:
        if (!CheckOperationRight(row.GuardName())) {
            ShowMsg(QString::fromUtf16(kNoRightForCommand));
            return false;
        }
        break;
    }
    if (!row.right.isEmpty() && !PassMenuRight(row))
        return false;
    WriteAuditLog(u"MENU"_s, QString(), u"MENU"_s, row.Caption().trimmed());
    return true;
}

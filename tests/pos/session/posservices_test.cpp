#include "posservices.h"

#include "accountvoucherform.h"
#include "menucommands.h"
#include "possalescommands.h"
#include "rights.h"
#include "tfmain.h"
#include "voucherscreen.h"
#include "dialogs.h"
#include "scripteddialogs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

using namespace Qt::StringLiterals;

namespace {

// The menu items this version builds.
constexpr MenuItem kBuilt[] = {
    MenuItem::DepartmanSec,           MenuItem::CalismaParametreleri,    MenuItem::TerminalOzellikleri,
    MenuItem::YaziciTanimlari,        MenuItem::AdisyonTasarimi,         MenuItem::SiparisTasarimi,
    MenuItem::FaturaTasarimi,         MenuItem::AdisyonBasligiTasarimi,  MenuItem::AdisyonIcerigiTasarimi,
    MenuItem::AdisyonDosyasiDuzelt,   MenuItem::UrunKartveGruplari,      MenuItem::DepartmansalFiyatListesi,
    MenuItem::SalonMasaveGarson,      MenuItem::CariIslem,               MenuItem::HappyHourFiyatTanimlama,
    MenuItem::GiderKaydi,             MenuItem::ProgramTarihiDegistir,   MenuItem::XRaporu,
    MenuItem::GenelXRaporu,           MenuItem::EskiXRaporlari,          MenuItem::OdemeTahsilatPlani,
    MenuItem::RaporTasarim,           MenuItem::Cikis,                   MenuItem::GenelTablolar,
    MenuItem::AdisyonArsivi,          MenuItem::Kasa,                    MenuItem::CariKartlar,
    MenuItem::PersonelveUyeKart,
};

// The menu items of the back office, still to come, with the caption the user is told.
struct NotBuilt
{
    MenuItem item;
    const char16_t* caption;
};
constexpr NotBuilt kNotBuiltYet[] = {
    // The list reports: their report files do not ship yet.
    {MenuItem::GenelIslemRaporu, u"Genel İşlem Raporu"},
    {MenuItem::AcikAdisyonlar, u"Açık Adisyonlar"},
    {MenuItem::GunlukAdisyonListesi, u"Günlük Adisyon Listesi"},
    {MenuItem::EskiTarihliAdisyonListesi, u"Eski Tarihli Adisyon Listesi"},
    {MenuItem::GunlukDepartmanGelirleri, u"Günlük Departman Gelirleri"},
    {MenuItem::EskiGunlereAitDeptGelirleri, u"Eski Günlere Ait Dept Gelirleri"},
    {MenuItem::GarsonAnalizi, u"Garson Analizi"},
    {MenuItem::GarsonPrimAnalizi, u"Garson Prim Analizi"},
    {MenuItem::KaptanOrderTakibi, u"Kaptan Order Takibi"},
    {MenuItem::TahsilatAnalizi, u"Tahsilat Analizi"},
    {MenuItem::UrunSatisAnalizi, u"Ürün Satış Analizi"},
    {MenuItem::DepartmanSatisAnalizi, u"Departman Satış Analizi"},
    {MenuItem::CariBorcAlacakListesi, u"Cari Borç Alacak Listesi"},
};

// The point of sale's wiring: every service is installed or declared not built yet, and a
// menu item not built yet tells the user so when asked for. The payment screens behind the
// installed sales commands are tested through "Çek Kapat" (possalescommands_test.cpp), the
// voucher screen in tfcariisl2_test.cpp.
TEST(PosWiring, EveryServiceIsInstalledOrDeclaredNotBuiltYet)
{
    const std::unique_ptr<PosServices> services = InstallPosServices();
    ASSERT_EQ(services->Services().size(), 2);
    EXPECT_EQ(services->Services()[0].name, u"AccountVoucherForm"_s);
    EXPECT_EQ(services->Services()[0].state, ProgramServices::State::Installed);
    EXPECT_NE(dynamic_cast<VoucherScreen*>(&CurrentAccountVoucherForm()), nullptr);
    EXPECT_EQ(services->Services()[1].name, u"SalesCommands"_s);
    EXPECT_EQ(services->Services()[1].state, ProgramServices::State::Installed);
    EXPECT_NE(dynamic_cast<PosSalesCommands*>(&CurrentSalesCommands()), nullptr);
    EXPECT_EQ(CurrentRightsHolders(), RightsHolders::Waiters);

    // The menu items whose screens come with the back office: each says so by its caption,
    // through the installed commands.
    ScriptedDialogs dialogs;
    DialogsScope scope(dialogs);
    TFMain screen;
    QStringList expected;
    for (const NotBuilt& item : kNotBuiltYet) {
        CurrentSalesCommands().RunMenu(screen, item.item);
        expected.append(QString::fromUtf16(item.caption) + u" bu sürümde henüz yok."_s);
    }
    EXPECT_EQ(dialogs.Texts(), expected);
}

// Every menu item is either built (its screen is tested in menucommands_test.cpp) or
// declared not built yet above; none is both, none is forgotten.
TEST(PosWiring, EveryMenuItemIsBuiltOrDeclaredNotBuiltYet)
{
    for (const MenuRow& row : MenuRows()) {
        SCOPED_TRACE(row.Caption().toStdString());
        const bool built = std::ranges::find(kBuilt, row.item) != std::end(kBuilt);
        const bool notBuilt =
            std::ranges::find(kNotBuiltYet, row.item, &NotBuilt::item) != std::end(kNotBuiltYet);
        EXPECT_NE(built, notBuilt);
    }
}

// Once the services end, the default commands and voucher screen are back.
TEST(PosWiring, EndingTheServicesRestoresTheDefaultCommands)
{
    {
        const std::unique_ptr<PosServices> services = InstallPosServices();
        ASSERT_NE(dynamic_cast<PosSalesCommands*>(&CurrentSalesCommands()), nullptr);
    }
    EXPECT_EQ(dynamic_cast<PosSalesCommands*>(&CurrentSalesCommands()), nullptr);
    EXPECT_EQ(dynamic_cast<VoucherScreen*>(&CurrentAccountVoucherForm()), nullptr);
    EXPECT_EQ(CurrentRightsHolders(), RightsHolders::FrameworkUsers);
}

} // namespace

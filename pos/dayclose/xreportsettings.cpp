/*
 * Loads and stores the on/off switches that decide which blocks an X report prints. Each switch is
 * a setting with a section and a key, and one table pairs it with its member of XReportSwitches.
 * ReadXReportSwitches and WriteXReportSwitches both walk that table, so a new switch needs a
 * setting, a member and a table row, but no change to either function.
 */
#include "xreportsettings.h"

#include "settings.h"

#include <utility>

using namespace Qt::StringLiterals;

namespace XReportSettings::Keys {
// clang-format off
const Switch XReportSales{u"X Raporu"_s, u"SATIS ANALIZI AKTIF"_s, u"1"_s};
// Governs only the list by payment kind; the account total of a general report is printed
// regardless.
const Switch XReportAccountPayments{u"X Raporu"_s, u"CARI ODEMELER AKTIF"_s, u"1"_s};
// The key is matched as text, Turkish letters included, so a changed spelling would address a
// different setting.
const Switch XReportCurrencies{u"X Raporu"_s, u"Raporda Döviz Analizi Olsun"_s, u"1"_s};
const Switch XReportCardTypes{u"X Raporu"_s, u"Raporda Kredi Kartı Analizi Olsun"_s, u"1"_s};
const Switch XReportTicketTypes{u"X Raporu"_s, u"Raporda Ticket Turu Analizi Olsun"_s, u"1"_s};
const Switch XReportDiscountService{u"X Raporu"_s, u"INDIRIM VE SERVIS AKTIF"_s, u"1"_s};
const Switch XReportAllTypes{u"X Raporu"_s, u"TUM ISLEMLER ANALIZI AKTIF"_s, u"1"_s};
const Switch XReportReturnedProducts{u"X Raporu"_s, u"İade Edilen Ürünler Analizi"_s, u"1"_s};
const Switch XReportProductsSold{u"X Raporu"_s, u"Satılan Ürünler Analizi"_s, u"1"_s};
const Switch XReportIncomeGroups{u"X Raporu"_s, u"Yiyecek Icecek Analizi"_s, u"1"_s};
const Switch XReportCost{u"X Raporu"_s, u"Maliyet Analizi"_s, u"1"_s};
// The only switch here whose third value is "0".
const Switch XReportWaiters{u"X Raporu"_s, u"Garson Performans Analizi"_s, u"0"_s};
const Switch XReportStaffBills{u"X Raporu"_s, u"Personel Odenmez Ikram Listesi"_s, u"1"_s};
// clang-format on
} // namespace XReportSettings::Keys

namespace {

using namespace XReportSettings::Keys;

// Each switch beside the member it fills, so reading and writing cannot drift apart.
const std::pair<const Settings::Switch*, bool XReportSwitches::*> kSwitches[] = {
    {&XReportSales, &XReportSwitches::sales},
    {&XReportAccountPayments, &XReportSwitches::accountPayments},
    {&XReportCurrencies, &XReportSwitches::currencies},
    {&XReportCardTypes, &XReportSwitches::cardTypes},
    {&XReportTicketTypes, &XReportSwitches::ticketTypes},
    {&XReportDiscountService, &XReportSwitches::discountService},
    {&XReportAllTypes, &XReportSwitches::allTypes},
    {&XReportReturnedProducts, &XReportSwitches::returnedProducts},
    {&XReportProductsSold, &XReportSwitches::productsSold},
    {&XReportIncomeGroups, &XReportSwitches::incomeGroups},
    {&XReportCost, &XReportSwitches::cost},
    {&XReportWaiters, &XReportSwitches::waiters},
    {&XReportStaffBills, &XReportSwitches::staffBills},
};

} // namespace

XReportSwitches ReadXReportSwitches()
{
    XReportSwitches switches;
    for (const auto& [setting, member] : kSwitches)
        switches.*member = Settings::Value(*setting);
    return switches;
}

bool WriteXReportSwitches(const XReportSwitches& switches)
{
    bool written = true;
    // WriteConfig stands before `&& written` so that it runs for every switch. With the operands
    // swapped, the first failure would skip all later writes; as it is, a failed second write
    // still lets the other eleven be tried, and the result is false.
    for (const auto& [setting, member] : kSwitches)
        written = WriteConfig(setting->section, setting->key, switches.*member ? u"1"_s : u"0"_s) && written;
    return written;
}

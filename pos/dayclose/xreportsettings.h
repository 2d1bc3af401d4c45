#pragma once

#include "typedsettings.h"

// The switches of the X report's blocks, settings of the section "X Raporu", each "1" to
// include its block.
struct XReportSwitches
{
    bool sales = true;            // "SATIS ANALIZI AKTIF": collections
    bool accountPayments = true;  // "CARI ODEMELER AKTIF": account payments (general report)
    bool currencies = true;       // "Raporda Döviz Analizi Olsun"
    bool cardTypes = true;        // "Raporda Kredi Kartı Analizi Olsun"
    bool ticketTypes = true;      // "Raporda Ticket Turu Analizi Olsun"
    bool discountService = true;  // "INDIRIM VE SERVIS AKTIF"
    bool allTypes = true;         // "TUM ISLEMLER ANALIZI AKTIF"
    bool returnedProducts = true; // "İade Edilen Ürünler Analizi"
    bool productsSold = true;     // "Satılan Ürünler Analizi"
    bool incomeGroups = true;     // "Yiyecek Icecek Analizi"
    bool cost = true;             // "Maliyet Analizi"
    bool waiters = false;         // "Garson Performans Analizi"
    bool staffBills = true;       // "Personel Odenmez Ikram Listesi"
};

namespace XReportSettings::Keys {
using Settings::Switch;
extern const Switch XReportSales;
extern const Switch XReportAccountPayments;
extern const Switch XReportCurrencies;
extern const Switch XReportCardTypes;
extern const Switch XReportTicketTypes;
extern const Switch XReportDiscountService;
extern const Switch XReportAllTypes;
extern const Switch XReportReturnedProducts;
extern const Switch XReportProductsSold;
extern const Switch XReportIncomeGroups;
extern const Switch XReportCost;
extern const Switch XReportWaiters;
extern const Switch XReportStaffBills;
} // namespace XReportSettings::Keys

// The switches as stored now, through the settings cache.
XReportSwitches ReadXReportSwitches();
// Stores every switch ("1"/"0"); false when a row could not be written.
bool WriteXReportSwitches(const XReportSwitches& switches);

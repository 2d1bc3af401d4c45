/*
 * Keeps the voucher kinds in one constant table and looks them up by position. A row's position is
 * the number stored with a voucher, one less than the number in its caption: "7-Cari Hesaptan Cari
 * Hesaba Virman" is index 6. Moving or inserting a row would therefore give stored vouchers
 * another kind; a new one belongs at the end.
 */
#include "voucherkinds.h"

namespace {

// These conditions are complete SQL comparisons without WHERE, used for either side of a voucher.
constexpr char16_t kCari[] = u"TIP='CARI'";
constexpr char16_t kKasa[] = u"TIP='KASA'";
constexpr char16_t kBanka[] = u"TIP='BANKA'";
// Income and expense accounts: neither customer, cash register nor bank.
constexpr char16_t kOther[] = u"TIP<>'CARI' AND TIP<>'BANKA' AND TIP<>'KASA'";
constexpr char16_t kAll[] = u"";

// Short names for the last column of the table. By ShowsDebit and ShowsCredit, D hides the credit
// side, C hides the debit side and B shows both.
constexpr VoucherSides D = VoucherSides::Debit;
constexpr VoucherSides C = VoucherSides::Credit;
constexpr VoucherSides B = VoucherSides::Both;

// clang-format off
constexpr VoucherKind kKinds[] = {
    {u"1-Cari Hesaptan Nakit Tahsilat",      kCari,  kKasa,  u"KASA",   C},
    {u"2-Cari Hesabtan Havale İle Tahsilat", kCari,  kBanka, u"BANKA",  C},
    {u"3-Cari Hesabtan Evrak İle Tahsilat",  kCari,  kOther, u"DEKONT", C},
    {u"4-Cari Hesaba Nakit Ödeme",           kCari,  kKasa,  u"KASA",   D},
    {u"5-Cari Hesaba Bankadan Ödeme",        kCari,  kBanka, u"BANKA",  D},
    {u"6-Cari Hesaba Evrak İle Ödeme",       kCari,  kOther, u"DEKONT", D},
    {u"7-Cari Hesaptan Cari Hesaba Virman",  kCari,  kCari,  u"DEKONT", C},
    {u"8-Kasadan Kasaya Virman",             kKasa,  kKasa,  u"KASA",   C},
    {u"9-Kasadan Bankaya Virman",            kKasa,  kBanka, u"BANKA",  C},
    {u"10-Bankadan Bankaya Virman",          kBanka, kBanka, u"BANKA",  C},
    {u"11-Bankadan Kasaya Virman",           kBanka, kKasa,  u"KASA",   C},
    {u"12-Kasadan Gider Ödeme",              kKasa,  kOther, u"DEKONT", C},
    {u"13-Bankadan Gider Ödeme",             kBanka, kOther, u"DEKONT", C},
    {u"14-Kasaya Gelir Kaydı",               kKasa,  kOther, u"DEKONT", D},
    {u"15-Bankaya Gelir Kaydı",              kBanka, kOther, u"DEKONT", D},
    {u"16-Cari Gider Kaydı",                 kCari,  kOther, u"DEKONT", C},
    {u"17-Alış Faturası",                    kAll,   kAll,   u"DEKONT", B},
    // The invoice, staff payment and general kinds list every account and write "DEKONT",
    // so no list or payment form is left over from the kind chosen before them.
    {u"18-Satış Faturası",                   kAll,   kAll,   u"DEKONT", C},
    {u"19-Personele Nakit Ödeme",            kAll,   kAll,   u"DEKONT", C},
    {u"20-Genel İşlem",                      kAll,   kAll,   u"DEKONT", C},
    {u"21-Kasadan Stopajla Ödeme",           kKasa,  kOther, u"DEKONT", C},
    {u"22-Cari Hesaba Stopajla Borçlanma",   kCari,  kOther, u"DEKONT", C},
};
// clang-format on

} // namespace

// The span looks into the constant array, so it stays valid for the whole run and copies nothing.
std::span<const VoucherKind> VoucherKinds()
{
    return kKinds;
}

bool IsVoucherKind(int index)
{
    // The limit follows the table's size: with 22 rows, 0 and 21 pass while -1 and 22 do not.
    return index >= 0 && index < int(std::size(kKinds));
}

const VoucherKind& VoucherKindAt(int index)
{
    // The fallback looks like a real kind 0 to the caller; IsVoucherKind tells the two apart.
    return IsVoucherKind(index) ? kKinds[index] : kKinds[0];
}

#pragma once

#include <QString>

#include <span>

// The operation kinds of the open-account voucher ("İşlem Türü"), indexed as ISLEMNO stores
// them: which accounts each lists on its two sides, the payment form it writes (ISLTUR) and
// which amount side it shows.

enum class VoucherSides { Debit, Credit, Both };

struct VoucherKind
{
    const char16_t* caption;
    // Conditions on CARI.TIP of the first and the counter account (fixed SQL of this table);
    // empty for every account.
    const char16_t* firstFilter;
    const char16_t* counterFilter;
    const char16_t* isltur;
    VoucherSides sides;

    QString Caption() const { return QString::fromUtf16(caption); }
    QString FirstFilter() const { return QString::fromUtf16(firstFilter); }
    QString CounterFilter() const { return QString::fromUtf16(counterFilter); }
    QString Isltur() const { return QString::fromUtf16(isltur); }
    bool ShowsDebit() const { return sides != VoucherSides::Credit; }
    bool ShowsCredit() const { return sides != VoucherSides::Debit; }
};

// Every kind, from index 0 ("1-Cari Hesaptan Nakit Tahsilat") to 21.
std::span<const VoucherKind> VoucherKinds();
// The kind of `index`; kind 0 for an index out of range (a stored voucher of an unknown kind
// opens as kind 0 and is saved as what the user then chooses).
const VoucherKind& VoucherKindAt(int index);
// Whether `index` names a kind.
bool IsVoucherKind(int index);

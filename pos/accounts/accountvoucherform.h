#pragma once

#include <QString>

// The open-account voucher screen the point of sale opens from below the GUI. The default
// has no screen and tells the user so; the point of sale's services, which the program body
// installs, put the voucher screen (VoucherScreen) in its place.
class AccountVoucherForm
{
public:
    // Modal result of a voucher that was saved.
    static constexpr int ResultSaved = 99;

    virtual ~AccountVoucherForm() = default;

    // Shows the voucher `id` (-1 for a new one) modally and returns the modal result.
    virtual int ShowAccountVoucher(int id);
};

// What the user is told while no voucher screen is installed.
inline constexpr char16_t kNoAccountVoucher[] = u"Cari fiş ekranı bu sürümde henüz yok.";

// The voucher screen in force; never null.
AccountVoucherForm& CurrentAccountVoucherForm();
// Installs `form` (not owned; nullptr restores the default, which has no screen).
void SetAccountVoucherForm(AccountVoucherForm* form);

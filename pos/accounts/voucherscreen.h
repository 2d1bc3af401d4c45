#pragma once

#include "accountvoucherform.h"

// The voucher screen the program installs in the seam: "Cari Tahsilat ve Ödeme" (TFCariIsl2)
// shown modally. It reports a save whenever at least one voucher was written, also when
// "Kaydet ve &Yeni" saved and the dialog was then left with "Vazgeç".
class VoucherScreen : public AccountVoucherForm
{
public:
    int ShowAccountVoucher(int id) override;
};

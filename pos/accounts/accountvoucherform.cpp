/*
 * Hands out the installed voucher screen, or else a static default that shows a message and
 * returns 0, never the saved result 99.
 */
#include "accountvoucherform.h"

#include "dialogroutines.h"

namespace {
AccountVoucherForm gNotBuilt;
AccountVoucherForm* gCurrent = nullptr;
} // namespace

int AccountVoucherForm::ShowAccountVoucher(int /*id*/)
{
    ShowMsg(QString::fromUtf16(kNoAccountVoucher));
    return 0;
}

AccountVoucherForm& CurrentAccountVoucherForm()
{
    return gCurrent ? *gCurrent : gNotBuilt;
}

void SetAccountVoucherForm(AccountVoucherForm* form)
{
    gCurrent = form;
}

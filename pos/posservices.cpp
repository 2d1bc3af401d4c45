#include "posservices.h"

#include "accountvoucherform.h"

using namespace Qt::StringLiterals;

PosServices::PosServices()
{
    // The customer-account voucher screen comes later: the default tells the user.
    SetAccountVoucherForm(nullptr);
    mServices = {
        {u"AccountVoucherForm"_s, ProgramServices::State::NotBuiltYet},
    };
}

PosServices::~PosServices()
{
    SetAccountVoucherForm(nullptr);
}

std::unique_ptr<PosServices> InstallPosServices()
{
    return std::make_unique<PosServices>();
}

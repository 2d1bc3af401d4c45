#include "posservices.h"

#include "accountvoucherform.h"
#include "salescommands.h"

using namespace Qt::StringLiterals;

PosServices::PosServices()
{
    // The customer-account voucher screen comes later: the default tells the user.
    SetAccountVoucherForm(nullptr);
    // Bill entry, orders, line changes, payment and the menus of the sales screen come
    // later: the default commands tell the user.
    SetSalesCommands(nullptr);
    mServices = {
        {u"AccountVoucherForm"_s, ProgramServices::State::NotBuiltYet},
        {u"SalesCommands"_s, ProgramServices::State::NotBuiltYet},
    };
}

PosServices::~PosServices()
{
    SetAccountVoucherForm(nullptr);
    SetSalesCommands(nullptr);
}

std::unique_ptr<PosServices> InstallPosServices()
{
    return std::make_unique<PosServices>();
}

#include "posservices.h"

#include "rights.h"
#include "waitergroupdesignright.h"

#include "accountvoucherform.h"
#include "possalescommands.h"
#include "voucherscreen.h"

using namespace Qt::StringLiterals;

PosServices::PosServices()
{
    // The open-account voucher screen.
    mVoucherScreen = std::make_unique<VoucherScreen>();
    SetAccountVoucherForm(mVoucherScreen.get());
    // The payment screens, the staff folio and the day's rates; the room-charge screen and
    // the menus still tell the user they come later.
    // Its users are waiters, not framework users: the forms' rights follow that rule.
    SetRightsHolders(RightsHolders::Waiters);
    mSalesCommands = std::make_unique<PosSalesCommands>();
    SetSalesCommands(mSalesCommands.get());
    // The design right a manager needs comes from his waiter group's rights.
    mDesignRight = std::make_unique<WaiterGroupDesignRight>();
    SetStaffDesignRight(mDesignRight.get());
    mServices = {
        {u"AccountVoucherForm"_s, ProgramServices::State::Installed},
        {u"SalesCommands"_s, ProgramServices::State::Installed},
        {u"StaffDesignRight"_s, ProgramServices::State::Installed},
    };
}

PosServices::~PosServices()
{
    SetAccountVoucherForm(nullptr);
    SetSalesCommands(nullptr);
    SetStaffDesignRight(nullptr);
    SetRightsHolders(RightsHolders::FrameworkUsers);
}

std::unique_ptr<PosServices> InstallPosServices()
{
    return std::make_unique<PosServices>();
}

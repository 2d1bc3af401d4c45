#pragma once

#include "programservices.h"

#include <QList>

#include <memory>

class SalesCommands;
class StaffDesignRight;
class VoucherScreen;

// The services the program body installs for the point of sale's logic, for as long as this
// object lives. A service whose screen comes in a later version is declared "not built
// yet": its default stays installed and tells the user so.
class PosServices
{
public:
    PosServices();
    ~PosServices();
    PosServices(const PosServices&) = delete;
    PosServices& operator=(const PosServices&) = delete;

    // Every service wired, in the order installed.
    const QList<ProgramServices::Service>& Services() const { return mServices; }

private:
    std::unique_ptr<SalesCommands> mSalesCommands;
    std::unique_ptr<VoucherScreen> mVoucherScreen;
    std::unique_ptr<StaffDesignRight> mDesignRight;
    QList<ProgramServices::Service> mServices;
};

// The program's real wiring of the point of sale's services.
std::unique_ptr<PosServices> InstallPosServices();

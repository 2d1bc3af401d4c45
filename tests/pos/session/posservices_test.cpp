#include "posservices.h"

#include "accountvoucherform.h"
#include "menucommands.h"
#include "possalescommands.h"
#include "reportingservices.h"
#include "rights.h"
#include "tfmain.h"
#include "voucherscreen.h"
#include "dialogs.h"
#include "scripteddialogs.h"

#include <gtest/gtest.h>


using namespace Qt::StringLiterals;

namespace {

// The point of sale's wiring: every service is installed or declared not built yet. The
// payment screens behind the installed sales commands are tested through "Çek Kapat"
// (possalescommands_test.cpp), the voucher screen in tfcariisl2_test.cpp.
TEST(PosWiring, EveryServiceIsInstalledOrDeclaredNotBuiltYet)
{
    const std::unique_ptr<PosServices> services = InstallPosServices();
    ASSERT_EQ(services->Services().size(), 3);
    EXPECT_EQ(services->Services()[0].name, u"AccountVoucherForm"_s);
    EXPECT_EQ(services->Services()[0].state, ProgramServices::State::Installed);
    EXPECT_NE(dynamic_cast<VoucherScreen*>(&CurrentAccountVoucherForm()), nullptr);
    EXPECT_EQ(services->Services()[1].name, u"SalesCommands"_s);
    EXPECT_EQ(services->Services()[1].state, ProgramServices::State::Installed);
    EXPECT_NE(dynamic_cast<PosSalesCommands*>(&CurrentSalesCommands()), nullptr);
    EXPECT_EQ(services->Services()[2].name, u"StaffDesignRight"_s);
    EXPECT_EQ(services->Services()[2].state, ProgramServices::State::Installed);
    EXPECT_EQ(CurrentRightsHolders(), RightsHolders::Waiters);
}

// No item of the sales screen's menu answers "bu sürümde henüz yok" any more: the windows of
// the others are opened in menucommands_test.cpp; the list reports are run here, without a
// site, where they stop at their checks, never at a missing part.
TEST(PosWiring, NoMenuItemIsLeftUnbuilt)
{
    const std::unique_ptr<PosServices> services = InstallPosServices();
    const std::unique_ptr<ReportingServices> reporting = InstallReportingServices();
    ScriptedDialogs dialogs;
    DialogsScope scope(dialogs);
    TFMain screen;
    int reports = 0;
    for (const MenuRow& row : MenuRows()) {
        if (row.File().endsWith(u".RPR"_s, Qt::CaseInsensitive)) {
            CurrentSalesCommands().RunMenu(screen, row.item);
            ++reports;
        }
    }
    EXPECT_EQ(reports, 13);
    // Each stops at a check of its own and says which.
    EXPECT_EQ(dialogs.Texts().size(), reports) << dialogs.Texts().join(u'\n').toStdString();
    for (const QString& text : dialogs.Texts())
        EXPECT_FALSE(text.contains(u"henüz yok"_s)) << text.toStdString();
}

// Once the services end, the default commands and voucher screen are back.
TEST(PosWiring, EndingTheServicesRestoresTheDefaultCommands)
{
    {
        const std::unique_ptr<PosServices> services = InstallPosServices();
        ASSERT_NE(dynamic_cast<PosSalesCommands*>(&CurrentSalesCommands()), nullptr);
    }
    EXPECT_EQ(dynamic_cast<PosSalesCommands*>(&CurrentSalesCommands()), nullptr);
    EXPECT_EQ(dynamic_cast<VoucherScreen*>(&CurrentAccountVoucherForm()), nullptr);
    EXPECT_EQ(CurrentRightsHolders(), RightsHolders::FrameworkUsers);
}

} // namespace

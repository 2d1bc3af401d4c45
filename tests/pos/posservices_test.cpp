#include "posservices.h"

#include "accountvoucherform.h"
#include "dialogs.h"
#include "scripteddialogs.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The point of sale's wiring: every service is installed or declared not built yet, and a
// service not built yet tells the user so when asked for.
TEST(PosWiring, EveryServiceIsInstalledOrDeclaredNotBuiltYet)
{
    const std::unique_ptr<PosServices> services = InstallPosServices();
    ASSERT_EQ(services->Services().size(), 1);
    EXPECT_EQ(services->Services()[0].name, u"AccountVoucherForm"_s);
    EXPECT_EQ(services->Services()[0].state, ProgramServices::State::NotBuiltYet);

    ScriptedDialogs dialogs;
    DialogsScope scope(dialogs);
    EXPECT_EQ(CurrentAccountVoucherForm().ShowAccountVoucher(12), 0);
    EXPECT_EQ(dialogs.Texts(), QStringList{u"Cari fiş ekranı bu sürümde henüz yok."_s});
}

} // namespace

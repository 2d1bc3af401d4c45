#include "posservices.h"

#include "accountvoucherform.h"
#include "possalescommands.h"
#include "tfmain.h"
#include "dialogs.h"
#include "scripteddialogs.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The point of sale's wiring: every service is installed or declared not built yet, and a
// service not built yet tells the user so when asked for. The payment screens behind the
// installed sales commands are tested through "Çek Kapat" (possalescommands_test.cpp).
TEST(PosWiring, EveryServiceIsInstalledOrDeclaredNotBuiltYet)
{
    const std::unique_ptr<PosServices> services = InstallPosServices();
    ASSERT_EQ(services->Services().size(), 2);
    EXPECT_EQ(services->Services()[0].name, u"AccountVoucherForm"_s);
    EXPECT_EQ(services->Services()[0].state, ProgramServices::State::NotBuiltYet);
    EXPECT_EQ(services->Services()[1].name, u"SalesCommands"_s);
    EXPECT_EQ(services->Services()[1].state, ProgramServices::State::Installed);
    EXPECT_NE(dynamic_cast<PosSalesCommands*>(&CurrentSalesCommands()), nullptr);

    ScriptedDialogs dialogs;
    DialogsScope scope(dialogs);
    EXPECT_EQ(CurrentAccountVoucherForm().ShowAccountVoucher(12), 0);
    EXPECT_EQ(dialogs.Texts(), QStringList{u"Cari fiş ekranı bu sürümde henüz yok."_s});

    // The sales screen's commands still to come: each says so by its caption.
    dialogs.Clear();
    TFMain screen;
    const std::pair<SalesCommand, QString> commands[] = {
        {SalesCommand::MenuSistem, u"Sistem menüsü"_s},
        {SalesCommand::MenuRaporlar, u"Raporlar menüsü"_s},
    };
    QStringList expected;
    for (const auto& [command, caption] : commands) {
        CurrentSalesCommands().Run(screen, command);
        expected.append(caption + u" bu sürümde henüz yok."_s);
    }
    EXPECT_EQ(dialogs.Texts(), expected);
}

// Once the services end, the default commands are back.
TEST(PosWiring, EndingTheServicesRestoresTheDefaultCommands)
{
    {
        const std::unique_ptr<PosServices> services = InstallPosServices();
        ASSERT_NE(dynamic_cast<PosSalesCommands*>(&CurrentSalesCommands()), nullptr);
    }
    EXPECT_EQ(dynamic_cast<PosSalesCommands*>(&CurrentSalesCommands()), nullptr);
}

} // namespace

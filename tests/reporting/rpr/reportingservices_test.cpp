// The reporting services the program installs: the report menus open the query dialog, and
// the chart form, not built yet, says so to the dialog's user.

#include "reportingservices.h"

#include "appglobals.h"
#include "rprchart.h"
#include "scripteddialogs.h"
#include "wiredservices.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct WiredReporting
{
    QString name;
    ProgramServices::State state;
};

TEST(ReportingWiringTest, TheMenuReportsAreTheQueryDialogAndTheChartSaysItIsNotBuiltYet)
{
    ResetAppGlobals();
    {
        const std::unique_ptr<ReportingServices> services = InstallReportingServices();
        using State = ProgramServices::State;
        ExpectWiredServices(services->Services(), std::vector<WiredReporting>{{u"MenuReports"_s, State::Installed},
                                                                              {u"RprChart"_s, State::NotBuiltYet}});
        EXPECT_NE(dynamic_cast<QueryDialogMenuReports*>(&CurrentMenuReports()), nullptr);

        ScriptedDialogs dialogs;
        DialogsScope scope(dialogs);
        const PrintResult chart = CurrentRprChart().ShowChart(nullptr, u"X"_s);
        EXPECT_FALSE(chart.ok);
        EXPECT_EQ(chart.error, u"Grafik bu sürümde henüz yok."_s);
    }
    // Gone with the program: the defaults are back.
    EXPECT_EQ(dynamic_cast<QueryDialogMenuReports*>(&CurrentMenuReports()), nullptr);
    EXPECT_FALSE(CurrentMenuReports().ShowFilterDialog(u"TPXRap.RPR"_s).ok);
}

} // namespace

/*
 * Checks that installing the reporting services puts the program's own implementations behind the
 * global accessors, and that destroying the returned object brings the defaults back. The
 * accessors share program-wide state, so the tests set it at the start and leave no pointer to a
 * local object behind.
 */
#include "reportingservices.h"

#include "appglobals.h"
#include "chartform.h"
#include "classicreportdesigner.h"
#include "programchartform.h"
#include "programreportwindows.h"
#include "reportwindows.h"
#include "scripteddialogs.h"
#include "tffilitre.h"
#include "tsrvreportdesigner.h"
#include "wiredservices.h"

#include <gtest/gtest.h>

#include <functional>
#include <typeinfo>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// One reporting service as the user meets it. One not built yet is asked for as a screen
// would (`ask`) and `message` is what the user is shown.
struct WiredReporting
{
    QString name;
    ProgramServices::State state;
    // Left empty for an installed service, which the loop in the first test then passes over.
    std::function<bool()> ask = {};
    QString message = {};
};

TEST(ReportingWiring, EveryServiceIsInstalledOrDeclaredNotBuiltYet)
{
    // Leftovers of earlier tests would otherwise decide what is found after the installation.
    ResetAppGlobals();
    const std::unique_ptr<ReportingServices> services = InstallReportingServices();
    const std::vector<WiredReporting> expected = {
        {u"MenuReports"_s, ProgramServices::State::Installed},
        {u"ChartForm"_s, ProgramServices::State::Installed},
        {u"ClassicReportDesigner"_s, ProgramServices::State::Installed},
        {u"ReportWindows"_s, ProgramServices::State::Installed},
    };
    ExpectWiredServices(services->Services(), expected);
    // The declared state alone does not prove which object answers, so the type behind each
    // accessor is checked too.
    EXPECT_NE(dynamic_cast<QueryDialogMenuReports*>(&CurrentMenuReports()), nullptr);
    EXPECT_NE(dynamic_cast<ProgramChartForm*>(&CurrentChartForm()), nullptr);
    EXPECT_NE(dynamic_cast<ProgramReportWindows*>(&CurrentReportWindows()), nullptr);
    EXPECT_NE(dynamic_cast<ProgramClassicReportDesigner*>(&CurrentClassicReportDesigner()), nullptr);
    for (const WiredReporting& service : expected) {
        if (!service.ask)
            continue;
        SCOPED_TRACE(service.name.toStdString());
        ScriptedDialogs dialogs;
        DialogsScope scope(dialogs);
        EXPECT_FALSE(service.ask());
        EXPECT_EQ(dialogs.Texts(), QStringList{service.message});
    }
}

TEST(ReportingWiring, EndingTheProgramRestoresTheDefaults)
{
    ReportWindows windows;
    SetReportWindows(&windows);
    // typeid compares the exact class; a dynamic_cast to the base would accept a derived service
    // as well.
    EXPECT_EQ(typeid(CurrentChartForm()), typeid(ChartForm));
    {
        const std::unique_ptr<ReportingServices> services = InstallReportingServices();
        // The installation replaces a service that was set before it.
        EXPECT_NE(&CurrentReportWindows(), &windows);
    }
    // What comes back is the default, not the window object set before the installation.
    EXPECT_EQ(typeid(CurrentReportWindows()), typeid(ReportWindows));
    EXPECT_EQ(typeid(CurrentChartForm()), typeid(ChartForm));
    EXPECT_EQ(dynamic_cast<QueryDialogMenuReports*>(&CurrentMenuReports()), nullptr);
    EXPECT_EQ(typeid(CurrentClassicReportDesigner()), typeid(ClassicReportDesigner));
    // Ensures that no pointer to the local object remains.
    SetReportWindows(nullptr);
}

} // namespace

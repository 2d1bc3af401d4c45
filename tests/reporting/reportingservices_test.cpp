#include "reportingservices.h"

#include "appglobals.h"
#include "reportwindows.h"
#include "scripteddialogs.h"
#include "tsrvreportdesigner.h"
#include "wiredservices.h"

#include <gtest/gtest.h>

#include <functional>
#include <typeinfo>

using namespace Qt::StringLiterals;

namespace {

// One reporting service as the user meets it: not built yet, `ask` asks for it as a
// screen would and `message` is what the user is shown.
struct WiredReporting
{
    QString name;
    ProgramServices::State state;
    std::function<bool()> ask;
    QString message;
};

TEST(ReportingWiring, EveryServiceIsInstalledOrDeclaredNotBuiltYet)
{
    ResetAppGlobals();
    const std::unique_ptr<ReportingServices> services = InstallReportingServices();
    const std::vector<WiredReporting> expected = {
        {u"ReportWindows.ShowFilterAndResult"_s, ProgramServices::State::NotBuiltYet,
         [] { return CurrentReportWindows().ShowFilterAndResult(std::make_unique<TSrvReportDesigner>()); },
         QString::fromUtf16(kNoReportWindows)},
    };
    ExpectWiredServices(services->Services(), expected);
    for (const WiredReporting& service : expected) {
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
    {
        const std::unique_ptr<ReportingServices> services = InstallReportingServices();
        EXPECT_NE(&CurrentReportWindows(), &windows);
    }
    EXPECT_EQ(typeid(CurrentReportWindows()), typeid(ReportWindows));
    SetReportWindows(nullptr);
}

} // namespace

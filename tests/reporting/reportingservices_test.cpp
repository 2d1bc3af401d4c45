#include "reportingservices.h"

#include "chartform.h"
#include "programchartform.h"
#include "tffilitre.h"
#include "wiredservices.h"

#include <gtest/gtest.h>

#include <typeinfo>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

TEST(ReportingWiring, TheQueryDialogAndTheChartFormAreInstalledAndRemovedWithTheProgram)
{
    struct Listed
    {
        QString name;
        ProgramServices::State state;
    };
    EXPECT_EQ(typeid(CurrentChartForm()), typeid(ChartForm));
    {
        const std::unique_ptr<ReportingServices> services = InstallReportingServices();
        ExpectWiredServices(services->Services(),
                            std::vector<Listed>{{u"MenuReports"_s, ProgramServices::State::Installed},
                                                {u"ChartForm"_s, ProgramServices::State::Installed}});
        EXPECT_NE(dynamic_cast<QueryDialogMenuReports*>(&CurrentMenuReports()), nullptr);
        EXPECT_NE(dynamic_cast<ProgramChartForm*>(&CurrentChartForm()), nullptr);
    }
    // Gone with the program: the defaults are back.
    EXPECT_EQ(typeid(CurrentChartForm()), typeid(ChartForm));
    EXPECT_EQ(dynamic_cast<QueryDialogMenuReports*>(&CurrentMenuReports()), nullptr);

}

} // namespace

#include "reportingservices.h"

#include "chartform.h"
#include "programchartform.h"
#include "wiredservices.h"

#include <gtest/gtest.h>

#include <typeinfo>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

TEST(ReportingWiring, TheChartFormIsInstalledAndRemovedWithTheProgram)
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
                            std::vector<Listed>{{u"ChartForm"_s, ProgramServices::State::Installed}});
        EXPECT_NE(dynamic_cast<ProgramChartForm*>(&CurrentChartForm()), nullptr);
    }
    EXPECT_EQ(typeid(CurrentChartForm()), typeid(ChartForm));
}

} // namespace

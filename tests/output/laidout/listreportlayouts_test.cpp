#include "configtable.h"
#include "enginelaidoutreports.h"
#include "layoutxml.h"
#include "listreportchooser.h"
#include "reportfakes.h"
#include "reportlayout.h"
#include "settings.h"
#include "tdataset.h"
#include "tfsdm.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A list form's layouts sit in its report folder, not in the engine's layout folder; the
// engine finds them under the name the chooser gives.
class ListReportLayoutTest : public ConfigTest
{
};

TEST_P(ListReportLayoutTest, TheEngineRunsALayoutOfTheFormsReportFolder)
{
    // The list right is the engine's own business, tested with it.
    ASSERT_TRUE(WriteConfig(u"Raporlar"_s, u"Menudeki Raporlar Liste Yetkisi Ile Sinirli"_s, u"0"_s));
    Db().Exec(u"CREATE TABLE SATIR (SIRA INT, ADI NVARCHAR(30))"_s);
    Db().Exec(u"INSERT INTO SATIR (SIRA, ADI) VALUES (1, 'Çay')"_s);
    TDataSet list(&Db());
    list.SetCommandText(u"SELECT ADI FROM SATIR"_s);
    list.Open();
    report::ReportLayout layout;
    report::ReportPage& page = layout.AddPage();
    report::ReportBand& lines = layout.AddBand(page, report::BandKind::MasterData, 20);
    lines.dataSet = u"frDB"_s;
    layout.AddMemo(lines, QRectF(0, 0, 200, 18), u"[frDB.\"ADI\"]"_s);
    layout.DeclareDataSet(u"frDB"_s);
    const QString folder = ListReportFolder(u"TFStokKart"_s);
    ASSERT_EQ(report::LayoutToFile(layout, folder + u"Liste.fr3"_s), QString());
    EngineLaidOutReports reports;
    FakeReportMail mail;

    const PrintResult result = reports.ShowFastReportEx(ListReportLayoutName(folder + u"Liste.fr3"_s), &list,
                                                        nullptr, true, false, nullptr, nullptr, nullptr, nullptr);

    ASSERT_TRUE(result.ok) << result.error.toStdString();
    ASSERT_EQ(mail.sent.size(), 1);
    EXPECT_EQ(mail.sent[0].head, "%PDF-");
}

KAVIX_BOTH_BACKENDS(ListReportLayoutTest);

} // namespace

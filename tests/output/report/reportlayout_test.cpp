#include "reportlayout.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace report;

namespace {

TEST(ReportLayout, BuildingNamesBandsAndObjectsUniquely)
{
    ReportLayout layout;
    ReportPage& page = layout.AddPage();
    EXPECT_EQ(page.name, u"Page1"_s);
    ReportBand& header = layout.AddBand(page, BandKind::Header, 20);
    ReportBand& master = layout.AddBand(page, BandKind::MasterData, 20);
    ReportBand& master2 = layout.AddBand(page, BandKind::MasterData, 20);
    // References stay valid while bands are added.
    EXPECT_EQ(header.name, u"Header1"_s);
    EXPECT_EQ(master.name, u"MasterData1"_s);
    EXPECT_EQ(master2.name, u"MasterData2"_s);
    ReportObject& m1 = layout.AddMemo(header, QRectF(0, 0, 10, 10), u"a"_s);
    ReportObject& m2 = layout.AddMemo(master, QRectF(0, 0, 10, 10), u"b"_s);
    layout.AddMemo(master, QRectF(0, 0, 10, 10), u"c"_s, u"Memo4"_s);
    ReportObject& m3 = layout.AddMemo(master2, QRectF(0, 0, 10, 10), u"d"_s);
    EXPECT_EQ(m1.name, u"Memo1"_s);
    EXPECT_EQ(m2.name, u"Memo2"_s);
    EXPECT_EQ(m3.name, u"Memo3"_s);
    EXPECT_EQ(layout.AddMemo(master2, QRectF(), QString()).name, u"Memo5"_s);
    EXPECT_EQ(layout.AddLine(master2, QPointF(0, 0), QPointF(5, 0)).name, u"Line1"_s);
    EXPECT_EQ(layout.AddPicture(master2, QRectF()).name, u"Picture1"_s);
    // A band named like an object's base counts too.
    layout.AddBand(page, BandKind::Footer, 10, u"Memo6"_s);
    EXPECT_EQ(layout.UniqueName(u"Memo"_s), u"Memo7"_s);

    EXPECT_TRUE(layout.RemoveBand(u"masterdata1"_s));
    EXPECT_EQ(layout.FindBand(u"MasterData1"_s), nullptr);
    EXPECT_EQ(layout.FindObject(u"Memo2"_s), nullptr);
    EXPECT_FALSE(layout.RemoveBand(u"MasterData1"_s));
    EXPECT_EQ(layout.AddBand(page, BandKind::MasterData, 20).name, u"MasterData1"_s);
}

TEST(ReportLayout, FindsObjectsOnAllPagesOrTheFirst)
{
    ReportLayout layout;
    ReportPage& first = layout.AddPage();
    ReportPage& second = layout.AddPage();
    ReportBand& a = layout.AddBand(first, BandKind::ReportTitle, 20);
    ReportBand& b = layout.AddBand(second, BandKind::ReportTitle, 20);
    layout.AddMemo(a, QRectF(), u"x"_s, u"Unvan1"_s);
    layout.AddMemo(b, QRectF(), u"y"_s, u"Kosullar"_s);
    layout.AddPicture(b, QRectF(), u"PictureLogo"_s);

    EXPECT_NE(layout.FindObject(u"KOSULLAR"_s), nullptr);
    EXPECT_EQ(layout.FindObject(u"Kosullar"_s, true), nullptr);
    EXPECT_NE(layout.FindObject(u"unvan1"_s, true), nullptr);
    EXPECT_TRUE(layout.SetMemoText(u"Kosullar"_s, u"Ödeme peşin"_s));
    EXPECT_EQ(layout.FindObject(u"Kosullar"_s)->text, u"Ödeme peşin"_s);
    EXPECT_FALSE(layout.SetMemoText(u"Kosullar"_s, u"z"_s, true));
    // A picture is no memo, and a memo no picture.
    EXPECT_FALSE(layout.SetMemoText(u"PictureLogo"_s, u"z"_s));
    EXPECT_FALSE(layout.SetPicture(u"Unvan1"_s, "png"));
    EXPECT_TRUE(layout.SetPictureFile(u"PictureLogo"_s, u"logo.png"_s));
    EXPECT_TRUE(layout.SetPicture(u"PictureLogo"_s, "bytes"));
    EXPECT_EQ(layout.FindObject(u"PictureLogo"_s)->pictureData, QByteArray("bytes"));
    EXPECT_TRUE(layout.FindObject(u"PictureLogo"_s)->pictureFile.isEmpty());

    EXPECT_TRUE(layout.SetVisible(u"Unvan1"_s, false));
    EXPECT_FALSE(layout.FindObject(u"Unvan1"_s)->visible);
    EXPECT_TRUE(layout.SetVisible(u"ReportTitle2"_s, false));
    EXPECT_FALSE(layout.FindBand(u"ReportTitle2"_s)->visible);
    EXPECT_FALSE(layout.SetVisible(u"ReportTitle2"_s, true, true));
    EXPECT_FALSE(layout.SetVisible(u"Yok"_s, false));
}

TEST(ReportLayout, VariablesAndGroupConditions)
{
    ReportLayout layout;
    EXPECT_FALSE(layout.VariableExists(u"SQLD"_s));
    EXPECT_EQ(layout.Variable(u"SQLD"_s), QString());
    layout.SetVariable(u"SQLD"_s, u"'SELECT 1'"_s);
    layout.SetVariable(u"İl"_s, u"'a'"_s);
    EXPECT_TRUE(layout.VariableExists(u"sqld"_s));
    // Only a–z change case: il is not İl, and Turkish letters match only themselves.
    EXPECT_FALSE(layout.VariableExists(u"il"_s));
    EXPECT_TRUE(layout.VariableExists(u"İL"_s));
    layout.SetVariable(u"Ünvan"_s, u"'b'"_s);
    EXPECT_TRUE(layout.VariableExists(u"ÜNVAN"_s));
    EXPECT_FALSE(layout.VariableExists(u"ünvan"_s));
    layout.SetVariable(u"sqld"_s, u"'SELECT 2'"_s);
    EXPECT_EQ(layout.Variables().size(), 3u);
    EXPECT_EQ(layout.Variable(u"SQLD"_s), u"'SELECT 2'"_s);
    EXPECT_TRUE(layout.RemoveVariable(u"SQLD"_s));
    EXPECT_FALSE(layout.VariableExists(u"SQLD"_s));

    ReportPage& page = layout.AddPage();
    layout.AddBand(page, BandKind::GroupHeader, 20);
    EXPECT_TRUE(layout.SetGroupCondition(u"GroupHeader1"_s, u"<frDB.\"GRUP\">"_s));
    EXPECT_EQ(layout.FindBand(u"GroupHeader1"_s)->condition, u"<frDB.\"GRUP\">"_s);
    EXPECT_FALSE(layout.SetGroupCondition(u"GroupHeader2"_s, u"x"_s));
}

TEST(ReportLayout, PageSizeInReportUnits)
{
    ReportPage page;
    EXPECT_NEAR(page.SizeUnits().width(), 793.7, 0.1);
    EXPECT_NEAR(page.PrintableWidth(), 718.1, 0.1);
    page.landscape = true;
    EXPECT_NEAR(page.SizeUnits().width(), 1122.5, 0.1);
    EXPECT_NEAR(page.PrintableWidth(), 1046.9, 0.1);
}

} // namespace

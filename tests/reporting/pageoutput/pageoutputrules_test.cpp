/*
 * Checks the rules behind the page output screen as plain functions: reading and writing zoom and
 * page numbers, status texts, which commands are enabled, file extensions and the translation of
 * captions. Most tests run a table of inputs against expected results, so a changed rule shows up
 * as one failing row. The translation test is different in that it builds a small layout and
 * depends on a global switch, which it turns off again on leaving.
 */
#include "pageoutputrules.h"

#include "appglobals.h"
#include "fakeservices.h"
#include "pagereportcontroller.h"
#include "reportlayout.h"

#include <QScopeGuard>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(PageOutputRules, TheZoomBoxReadsWhatIsTypedOrChosen)
{
    struct Case
    {
        QString text;
        std::optional<double> zoom;
    };
    // The percent sign may stand before or after the number, spaces are ignored and a comma is the
    // decimal sign, so 62,5 gives 0.625. Numbers outside 25 to 200 percent are pulled to the
    // nearer limit: 10 gives 0.25 and 900 gives 2.0. Text that is not one number with at most one
    // percent sign gives no zoom.
    const Case cases[] = {
        {u"120"_s, 1.2},        {u"120%"_s, 1.2},  {u"%75"_s, 0.75},  {u" 150 % "_s, 1.5},
        {u"62,5"_s, 0.625},     {u"25%"_s, 0.25},  {u"200%"_s, 2.0},  {u"10"_s, 0.25},
        {u"900%"_s, 2.0},       {u""_s, {}},       {u"%"_s, {}},      {u"abc"_s, {}},
        {u"1%2%"_s, {}},        {u"Tam Sayfa"_s, {}},
    };
    for (const Case& c : cases) {
        const std::optional<double> zoom = ZoomFromText(c.text);
        // Asserted before the values are read, because both optionals are dereferenced below.
        ASSERT_EQ(zoom.has_value(), c.zoom.has_value()) << c.text.toStdString();
        if (zoom) {
            EXPECT_DOUBLE_EQ(*zoom, *c.zoom) << c.text.toStdString();
        }
    }
    EXPECT_EQ(ZoomItems(), (QStringList{u"25%"_s, u"50%"_s, u"75%"_s, u"100%"_s, u"150%"_s, u"200%"_s,
                                        u"Sayfa Genişliği"_s, u"Tam Sayfa"_s}));
    // The two fitting modes are found by position, as their texts are not numbers; ZoomFromText
    // gives nothing for Tam Sayfa. Changing the item list means keeping these constants in step.
    EXPECT_EQ(ZoomItems().value(kPageWidthItem), u"Sayfa Genişliği"_s);
    EXPECT_EQ(ZoomItems().value(kWholePageItem), u"Tam Sayfa"_s);
}

TEST(PageOutputRules, TheZoomIsWrittenBackInWholePercentAndStepsByAQuarter)
{
    EXPECT_EQ(ZoomText(1.2), u"120%"_s);
    EXPECT_EQ(ZoomText(0.6349), u"63%"_s);
    EXPECT_EQ(ZoomText(1.0), u"100%"_s);
    // A step adds or takes 0.25 from the current zoom without snapping to the listed items, so 1.2
    // becomes 1.45. The result is then limited: 1.9 would reach 2.15 and stops at 2.0.
    const struct
    {
        double zoom;
        int direction;
        double stepped;
    } steps[] = {{1.2, 1, 1.45}, {1.2, -1, 0.95}, {0.3, -1, 0.25}, {1.9, 1, 2.0}, {2.0, 1, 2.0}, {0.25, -1, 0.25}};
    for (const auto& step : steps)
        EXPECT_DOUBLE_EQ(ZoomStepped(step.zoom, step.direction), step.stepped) << step.zoom << " " << step.direction;
}

TEST(PageOutputRules, APageNumberMustBeAWholeNumberWithinThePages)
{
    EXPECT_EQ(PageFromText(u"3"_s, 5), 3);
    // A whole number out of range is moved to the nearest page, whereas a fraction or a word is
    // refused. With no pages there is nothing to move it to, so even 1 is refused.
    EXPECT_EQ(PageFromText(u" 9 "_s, 5), 5);
    EXPECT_EQ(PageFromText(u"0"_s, 5), 1);
    EXPECT_EQ(PageFromText(u"2,5"_s, 5), std::nullopt);
    EXPECT_EQ(PageFromText(u"iki"_s, 5), std::nullopt);
    EXPECT_EQ(PageFromText(u"1"_s, 0), std::nullopt);
}

TEST(PageOutputRules, StatusTexts)
{
    using Kind = report::ReportProgress::Kind;
    EXPECT_EQ(ProgressStatus(Kind::Prepare), u"Hazırlanıyor..."_s);
    EXPECT_EQ(ProgressStatus(Kind::Export), u"Dışa Aktarılıyor..."_s);
    EXPECT_EQ(ProgressStatus(Kind::Print), u"Yazdırılıyor..."_s);
    EXPECT_EQ(ReadyStatus(2, 7), u"Hazır - 2 / 7"_s);
}

TEST(PageOutputRules, CommandsAreEnabledByPageBusyStateDesignAndPreparedPages)
{
    using C = PageCommand;
    using P = ResultPage;
    struct Case
    {
        C command;
        P page;
        bool busy;
        bool design;
        int pages;
        bool enabled;
    };
    // Stop needs a running job, while the other commands tried here while busy are disabled. On
    // the page report, Print needs prepared pages, but on the grid it does not. Mail on the grid
    // does need them, so the two must not share one rule.
    const Case cases[] = {
        {C::ShowCustom, P::PageReport, false, true, 0, true},
        {C::ShowCustom, P::PageReport, false, false, 0, false},
        {C::ShowCustom, P::PageReport, true, true, 3, false},
        {C::DynamicLaser, P::PageReport, false, false, 0, true},
        {C::DynamicDot, P::PageReport, true, false, 0, false},
        {C::Stop, P::PageReport, true, false, 0, true},
        {C::Stop, P::PageReport, false, false, 2, false},
        {C::Navigate, P::PageReport, false, false, 2, true},
        {C::Navigate, P::PageReport, false, false, 0, false},
        {C::Navigate, P::PageReport, true, false, 2, false},
        {C::Print, P::PageReport, false, false, 0, false},
        {C::Print, P::PageReport, false, false, 1, true},
        {C::Print, P::Grid, false, false, 0, true},
        {C::Pdf, P::Spreadsheet, false, false, 0, true},
        {C::Excel, P::PageReport, false, false, 0, false},
        {C::Excel, P::Grid, false, false, 0, true},
        {C::Mail, P::Grid, false, false, 0, false},
        {C::Mail, P::Grid, false, false, 4, true},
        {C::Html, P::Grid, false, false, 0, true},
        {C::Html, P::PageReport, false, false, 4, false},
        {C::Html, P::Spreadsheet, false, false, 0, false},
        {C::GridPreview, P::Grid, false, false, 0, true},
        {C::GridPreview, P::Spreadsheet, false, false, 0, true},
        {C::GridPreview, P::PageReport, false, false, 3, false},
        {C::PageSetup, P::PageReport, false, false, 0, true},
        {C::PageSetup, P::Grid, true, false, 0, false},
    };
    for (const Case& c : cases) {
        PageOutputState state;
        state.page = c.page;
        state.busy = c.busy;
        state.hasCustomDesign = c.design;
        state.preparedPages = c.pages;
        EXPECT_EQ(PageCommandEnabled(c.command, state), c.enabled)
            << int(c.command) << " page " << int(c.page) << " busy " << c.busy << " pages " << c.pages;
    }
}

TEST(PageOutputRules, AChosenFileGetsTheFormatsExtension)
{
    struct Case
    {
        QString chosen;
        QString extension;
        QString path;
    };
    // A different extension is replaced, a matching one keeps its letter case, and a missing one
    // is added. The dot in the folder name v1.2 must not be taken for the start of an extension.
    const Case cases[] = {
        {u"/tmp/Satış.xls"_s, u"xlsx"_s, u"/tmp/Satış.xlsx"_s},
        {u"/tmp/Satış.XLSX"_s, u"xlsx"_s, u"/tmp/Satış.XLSX"_s},
        {u"/tmp/Satış"_s, u"xlsx"_s, u"/tmp/Satış.xlsx"_s},
        {u"/tmp/rapor.htm"_s, u"html"_s, u"/tmp/rapor.html"_s},
        {u"/tmp/v1.2/rapor"_s, u"pdf"_s, u"/tmp/v1.2/rapor.pdf"_s},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WithExtension(c.chosen, c.extension), c.path) << c.chosen.toStdString();
}

TEST(PageOutputRules, OnlyStaticCaptionsOfAGeneratedDesignAreTranslated)
{
    report::ReportLayout layout;
    report::ReportPage& page = layout.AddPage();
    report::ReportBand& band = layout.AddBand(page, report::BandKind::PageHeader, 20);
    // The text is looked up without its surrounding blanks and line end, and the translation
    // replaces the whole text, so only Total remains.
    layout.AddMemo(band, QRectF(0, 0, 50, 10), u"  Toplam\r\n"_s, u"Static"_s);
    // Tutar is in the dictionary, but a memo with a field expression must stay untouched or its
    // expression could be damaged.
    layout.AddMemo(band, QRectF(0, 0, 50, 10), u"Tutar [MasterDataSet.\"TUTAR\"]\r\n"_s, u"Field"_s);
    layout.AddMemo(band, QRectF(0, 0, 50, 10), QString(), u"Empty"_s);
    layout.AddMemo(band, QRectF(0, 0, 50, 10), u"Listelenen"_s, u"Unknown"_s);
    FakeLanguageDictionary language([](const QString& text) {
        return text == u"Toplam"_s ? u"Total"_s : text == u"Tutar"_s ? u"Amount"_s : QString();
    });
    TranslationActive = true;
    // Resets the global switch however the test ends, so later tests do not run with translation
    // on.
    const auto off = qScopeGuard([] { TranslationActive = false; });
    PageReportController::TranslateStaticTexts(layout);
    EXPECT_EQ(layout.FindObject(u"Static"_s)->text, u"Total"_s);
    EXPECT_EQ(layout.FindObject(u"Unknown"_s)->text, u"Listelenen"_s);
    EXPECT_EQ(layout.FindObject(u"Field"_s)->text, u"Tutar [MasterDataSet.\"TUTAR\"]\r\n"_s);
    EXPECT_EQ(layout.FindObject(u"Empty"_s)->text, QString());
}

} // namespace

/*
 * These tests open a chart window on a small sales table and check what it draws: bars over a date
 * category, a pie over a text category, or nothing. Show opens the query in a data set, builds the
 * form on it and lets pending events run; the tests then read the form's combo boxes, chart and
 * note directly. Messages and questions go to scripted dialogs, so no test waits for a user. The
 * form works on a data set it does not own, so the data set has to outlive it.
 */
#include "tfgrafik.h"

#include "appglobals.h"
#include "chartform.h"
#include "dbtest.h"
#include "dialogs.h"
#include "reportingservices.h"
#include "scripteddialogs.h"
#include "tdataset.h"

#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPieSeries>
#include <QPieSlice>
#include <QPrinter>
#include <QPushButton>
#include <QTabBar>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Keeps the box's own order, so a single comparison checks both which fields are offered and in
// what sequence.
QStringList Items(const QComboBox* box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items.append(box->itemText(i));
    return items;
}

// The chart window on sales of two days: Ali 100.50 + 25, Veli 50.
class TFGrafikTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        ResetAppGlobals();
        Db().Exec(u"CREATE TABLE SATIS (SATISID INT NOT NULL PRIMARY KEY, TARIH DATETIME, GARSON NVARCHAR(20), "
                  "TUTAR MONEY)"_s);
        // Rows 1 and 2 share a day and rows 1 and 3 share a name, which lets the tests tell single
        // rows from grouped ones. The total is 175.50.
        Db().Exec(u"INSERT INTO SATIS VALUES (1, '2026-03-01 10:00:00', 'Ali', 100.50)"_s);
        Db().Exec(u"INSERT INTO SATIS VALUES (2, '2026-03-01 12:00:00', 'Veli', 50)"_s);
        Db().Exec(u"INSERT INTO SATIS VALUES (3, '2026-03-02 09:00:00', 'Ali', 25)"_s);
    }
    void TearDown() override
    {
        // The form goes first because it was built on a reference to the data set, and the data
        // set goes before the base class tears down the database it points to.
        mForm.reset();
        mData.reset();
        ResetAppGlobals();
        DbTest::TearDown();
    }

    // The returned reference is valid while mForm holds this form, that is until TearDown at the
    // latest.
    TFGrafik& Show(const QString& sql)
    {
        mSql = sql;
        mData = std::make_unique<TDataSet>(&Db());
        mData->SetCommandText(sql);
        mData->Open();
        // The form gets the query text besides the open data set. The summary tab depends on that
        // text, as AFailingSummaryIsReportedAndTheRowsStay shows by passing one that differs from
        // the data set's.
        mForm = std::make_unique<TFGrafik>(*mData, sql);
        mForm->show();
        // Handles the events that showing the window has queued, before a test reads window state
        // or visibility.
        QApplication::processEvents();
        return *mForm;
    }

    // Null when the chart has no series, more than one, or one of another type, so a single null
    // check in a test covers all three.
    template <typename Series>
    Series* Drawn(TFGrafik& form)
    {
        const QList<QAbstractSeries*> series = form.GChart->chart()->series();
        return series.size() == 1 ? qobject_cast<Series*>(series.front()) : nullptr;
    }

    ScriptedDialogs mDialogs;
    // Declared after mDialogs because it is constructed from it; members are initialised in order
    // of declaration and destroyed in reverse.
    DialogsScope mScope{mDialogs};
    QString mSql;
    std::unique_ptr<TDataSet> mData;
    std::unique_ptr<TFGrafik> mForm;
};

TEST_P(TFGrafikTest, ADateTimeCategoryDrawsBarsLabelledByDayAndMonth)
{
    // Descending ids deliver 25, 50, 100.50, the reverse of the order in time that the bars are
    // expected in.
    TFGrafik& form = Show(u"SELECT TARIH, TUTAR FROM SATIS ORDER BY SATISID DESC"_s);
    EXPECT_EQ(form.windowTitle(), u"Grafik"_s);
    EXPECT_TRUE(form.windowState() & Qt::WindowMaximized);
    EXPECT_EQ(Items(form.cbXFields), QStringList{u"TARIH"_s});
    EXPECT_EQ(Items(form.cbYFields), QStringList{u"TUTAR"_s});

    auto* bars = Drawn<QBarSeries>(form);
    ASSERT_NE(bars, nullptr);
    ASSERT_EQ(bars->count(), 1);
    QBarSet* set = bars->barSets().front();
    EXPECT_EQ(set->color(), QColor(0, 128, 255));
    // Bars go by time, whatever order the rows came in.
    ASSERT_EQ(set->count(), 3);
    EXPECT_DOUBLE_EQ(set->at(0), 100.50);
    EXPECT_DOUBLE_EQ(set->at(1), 50);
    EXPECT_DOUBLE_EQ(set->at(2), 25);
    const QList<QAbstractAxis*> axes = form.GChart->chart()->axes(Qt::Horizontal);
    ASSERT_EQ(axes.size(), 1);
    const auto* axis = qobject_cast<QBarCategoryAxis*>(axes.front());
    ASSERT_NE(axis, nullptr);
    // QBarCategoryAxis does not append a category it already has. Three categories for two sales
    // on 1 March and one on 2 March therefore mean that the second sale got a text of its own;
    // position 1 is left unchecked.
    ASSERT_EQ(axis->count(), 3) << "two sales of one day are two bars";
    EXPECT_EQ(axis->at(0), u"01 Mar"_s);
    EXPECT_EQ(axis->at(2), u"02 Mar"_s);
    EXPECT_FALSE(form.GChart->chart()->legend()->isVisible());
    EXPECT_FALSE(form.lblNot->isVisible());
}

TEST_P(TFGrafikTest, ATextCategoryDrawsAPieWithPercentages)
{
    TFGrafik& form = Show(u"SELECT GARSON, TUTAR FROM SATIS"_s);
    auto* pie = Drawn<QPieSeries>(form);
    ASSERT_NE(pie, nullptr);
    // Three slices, not two: the detail rows are drawn one by one, so Ali appears twice. 25 /
    // 175.50 is 14.2 percent, 50 gives 28.5 and 100.50 gives 57.3, written with a decimal comma.
    ASSERT_EQ(pie->count(), 3);
    // Ascending by value: 25, 50, 100.50 of 175.50.
    EXPECT_EQ(pie->slices()[0]->label(), u"Ali 14,2%"_s);
    EXPECT_EQ(pie->slices()[1]->label(), u"Veli 28,5%"_s);
    EXPECT_EQ(pie->slices()[2]->label(), u"Ali 57,3%"_s);
    EXPECT_TRUE(pie->slices()[0]->isLabelVisible());
    EXPECT_TRUE(form.GChart->chart()->legend()->isVisible());
    EXPECT_EQ(form.GChart->chart()->legend()->alignment(), Qt::AlignRight);
}

TEST(ChartLabels, ALongCategoryIsShortenedAndManyBarsStandTheirLabelsUpright)
{
    // The second case shows outer blanks dropped and inner runs reduced to one. The third shortens
    // 30 characters to 24, the ellipsis included, with no blank left in front of it.
    const struct
    {
        const char16_t* text;
        const char16_t* label;
    } cases[] = {
        {u"Ali", u"Ali"},
        {u"  Deniz   Restoran  ", u"Deniz Restoran"},
        {u"Havuz Başı Bar ve Snack Köşesi", u"Havuz Başı Bar ve Snack…"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChartLabel(QString::fromUtf16(c.text)), QString::fromUtf16(c.label));
    // Sixty letters without a blank: the limit must hold even where there is no word end to cut
    // at.
    EXPECT_LE(ChartLabel(QString(60, u'x')).size(), kChartLabelLength);
}

TEST_P(TFGrafikTest, ManyBarsKeepReadableLabelsAndTellTheirValuesByTooltip)
{
    // One sale a day from 11 March to 9 April, which makes 33 bars together with the three from
    // SetUp. The last is 1 March plus 39 days, hence the final label 09 Nis.
    for (int id = 10; id < 40; ++id)
        Db().Exec(u"INSERT INTO SATIS (SATISID, TARIH, GARSON, TUTAR) VALUES (?, ?, ?, ?)"_s,
                  {id, QDateTime(QDate(2026, 3, 1).addDays(id), QTime(12, 0)), u"Ali"_s, id * 10.0});
    TFGrafik& form = Show(u"SELECT TARIH, TUTAR FROM SATIS"_s);
    auto* bars = Drawn<QBarSeries>(form);
    ASSERT_NE(bars, nullptr);
    EXPECT_FALSE(bars->isLabelsVisible()) << "values over narrow bars would read as dots";
    auto* axis = qobject_cast<QBarCategoryAxis*>(form.GChart->chart()->axes(Qt::Horizontal).front());
    ASSERT_NE(axis, nullptr);
    EXPECT_EQ(axis->labelsAngle(), -90);
    // Checks the texts handed to the axis: day and month must arrive there unshortened, however
    // many bars there are.
    for (const QString& label : axis->categories())
        EXPECT_FALSE(label.contains(u"…"_s)) << label.toStdString();
    EXPECT_EQ(axis->at(axis->count() - 1), u"09 Nis"_s);
}

TEST_P(TFGrafikTest, AQueryWithoutNumbersDrawsNothing)
{
    TFGrafik& form = Show(u"SELECT GARSON, TARIH FROM SATIS"_s);
    // GARSON is text and TARIH a date, so neither is offered as a value. An empty value list
    // counts as nothing to draw, not as an error, and the note stays hidden.
    EXPECT_EQ(form.cbYFields->count(), 0);
    EXPECT_TRUE(form.GChart->chart()->series().isEmpty());
    EXPECT_FALSE(form.lblNot->isVisible());
    form.BtnPost->click();
    EXPECT_TRUE(form.isVisible()) << "\"&Grafiği Hazırla\" redraws and stays";
}

TEST_P(TFGrafikTest, TheSummaryGroupsTheRowsWithoutTheClosingOrder)
{
    // The closing ORDER BY sorts single rows by TUTAR. The summary has to run in spite of it,
    // which the empty message list below confirms.
    TFGrafik& form = Show(u"SELECT GARSON, TUTAR FROM SATIS ORDER BY TUTAR DESC"_s);
    form.tcDetayOzet->setCurrentIndex(TFGrafik::TabOzet);
    ASSERT_TRUE(mDialogs.Messages().isEmpty()) << mDialogs.Texts().join(u'|').toStdString();
    ASSERT_NE(form.DataSource(), mData.get());
    // One row per name: Veli 50 and Ali 100.50 + 25 = 125.50, again drawn in ascending order.
    EXPECT_EQ(form.DataSource()->RecordCount(), 2);
    auto* pie = Drawn<QPieSeries>(form);
    ASSERT_NE(pie, nullptr);
    ASSERT_EQ(pie->count(), 2);
    EXPECT_DOUBLE_EQ(pie->slices()[0]->value(), 50);
    EXPECT_DOUBLE_EQ(pie->slices()[1]->value(), 125.5);

    // Back to the rows as they are.
    form.tcDetayOzet->setCurrentIndex(TFGrafik::TabDetay);
    EXPECT_EQ(form.DataSource(), mData.get());
    EXPECT_EQ(Drawn<QPieSeries>(form)->count(), 3);
}

TEST_P(TFGrafikTest, ASeriesThatCannotBeBoundLeavesANote)
{
    TFGrafik& form = Show(u"SELECT GARSON, TARIH, TUTAR FROM SATIS"_s);
    // The summary is built while GARSON is still the category. TARIH is picked only afterwards, so
    // it is a field of the detail rows but not of the summary being shown.
    form.tcDetayOzet->setCurrentIndex(TFGrafik::TabOzet);
    // The summary has no TARIH column: nothing is drawn, and the user is told why.
    form.cbXFields->setCurrentIndex(1);
    form.BtnPost->click();
    EXPECT_TRUE(form.GChart->chart()->series().isEmpty());
    EXPECT_TRUE(form.lblNot->isVisible());
    EXPECT_TRUE(form.lblNot->text().contains(u"TARIH"_s)) << form.lblNot->text().toStdString();
}

TEST_P(TFGrafikTest, AFailingSummaryIsReportedAndTheRowsStay)
{
    // The report's text names a table the summary cannot read.
    mSql = u"SELECT GARSON, TUTAR FROM YOKTABLO"_s;
    // Show is not used here because it gives the data set and the form the same text. The rows
    // must open from SATIS while the form's own text fails.
    mData = std::make_unique<TDataSet>(&Db());
    mData->SetCommandText(u"SELECT GARSON, TUTAR FROM SATIS"_s);
    mData->Open();
    mForm = std::make_unique<TFGrafik>(*mData, mSql);
    mForm->show();
    mForm->tcDetayOzet->setCurrentIndex(TFGrafik::TabOzet);
    EXPECT_FALSE(mDialogs.Messages().isEmpty());
    // After the failure the tab is set back as well, so that it agrees with the rows still on
    // display.
    EXPECT_EQ(mForm->tcDetayOzet->currentIndex(), TFGrafik::TabDetay);
    EXPECT_EQ(mForm->DataSource(), mData.get());
}

TEST_P(TFGrafikTest, PrintingAsksFirstAndPrintsLandscapeWithMarginsOfFive)
{
    TFGrafik& form = Show(u"SELECT GARSON, TUTAR FROM SATIS"_s);
    // Queues the answer no for the question that the click raises.
    mDialogs.QueueConfirm(false);
    form.Report->click();
    EXPECT_EQ(mDialogs.Questions(), QStringList{u"Grafik Yazdırılacaktır. Emin misiniz ?"_s});
    EXPECT_TRUE(mDialogs.Messages().isEmpty()) << "declined: no printer was opened";

    const QString pdf = TempPath() + u"/grafik.pdf"_s;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    // PrintChart takes the printer from its caller and asks nothing, so a PDF printer can stand in
    // for a device. It sets the page layout on that same object, which the next lines read back.
    ASSERT_TRUE(form.PrintChart(printer));
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
    EXPECT_EQ(printer.pageLayout().margins(QPageLayout::Millimeter), QMarginsF(5, 5, 5, 5));
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().startsWith("%PDF"));
}

TEST_P(TFGrafikTest, TheProgramOpensTheChartOnAReportsQuery)
{
    auto data = std::make_unique<TDataSet>(&Db());
    data->SetCommandText(u"SELECT GARSON, TUTAR FROM SATIS"_s);
    // Until the program installs it, the caller is told.
    data->Open();
    const PrintResult refused = CurrentChartForm().ShowChart(*data, data->CommandText());
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.error, QString::fromUtf16(kNoChartForm));

    // Held in a local variable so that the services stay alive for the calls below.
    const std::unique_ptr<ReportingServices> services = InstallReportingServices();
    bool seen = false;
    // ShowChart creates its form itself, so the callback looks it up among the top level widgets
    // while it is open. If no chart form turns up, seen stays false and the test fails.
    mDialogs.QueueModalForm(u"FGrafik"_s, QDialog::Rejected, [&seen] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* form = qobject_cast<TFGrafik*>(widget)) {
                form->show();
                seen = form->cbYFields->currentText() == u"TUTAR"_s &&
                       !form->GChart->chart()->series().isEmpty();
            }
    });
    EXPECT_TRUE(CurrentChartForm().ShowChart(*data, data->CommandText()).ok);
    EXPECT_TRUE(seen);
    data->Close();
    // Installed services are not enough: a closed data set is refused too.
    EXPECT_FALSE(CurrentChartForm().ShowChart(*data, data->CommandText()).ok);
}

// TEST_P bodies run only for the parameters of an instantiation, which this supplies; the plain
// ChartLabels test does not depend on it.
KAVIX_BOTH_BACKENDS(TFGrafikTest);

} // namespace

// The query dialog through its window, offscreen: a menu report opens it on its file, its rows
// offer the template's fields, a run reaches the text window, values step with the arrow keys,
// the file's second page is a designer's and a lost connection is told.

#include "tffilitre.h"

#include "appglobals.h"
#include "chartform.h"
#include "dialogroutines.h"
#include "laidoutroutines.h"
#include "programchartform.h"
#include "recordingwindow.h"
#include "rights.h"
#include "rprsite.h"
#include "scripteddialogs.h"
#include "sessionend.h"
#include "settings.h"
#include "shippedtemplates.h"
#include "statementfailure.h"
#include "tdataset.h"
#include "tfgrafik.h"

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QLabel>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPieSeries>
#include <QListWidget>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Runs on a site whose shipped report templates are installed. The scripted dialogs answer the
// boxes and modal forms a test opens, so a test queues its answers before the call that opens
// them, because that call comes back only when the form is done.
class TFFilitreTest : public RprSiteTest
{
protected:
    void SetUp() override
    {
        RprSiteTest::SetUp();
        // A skip or a fatal failure in the base set-up ends only that function, so it is asked for
        // here before the site folder is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_EQ(InstallShippedTemplates(), QString());
    }
    // A report file of the site's report folder.
    void WriteReport(const QString& name, const QByteArray& text)
    {
        QFile file(QDir(SitePath()).filePath(u"RPR/"_s + name));
        // The assertion leaves only this helper, not the test. The text reaches the disk when
        // `file` goes out of scope, so a report can be read as soon as the helper is back.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    // Must stay above mScope, which is built from it: members are made in the order of declaration
    // and destroyed in reverse.
    ScriptedDialogs mDialogs;
    DialogsScope mScope{mDialogs};
};

// Finds a child by class and object name. A wrong name is reported here with the name itself, and
// since the callers use the result straight away, the control has to exist at the moment of the
// call.
template <typename T>
T* Control(QWidget& form, const QString& name)
{
    T* control = form.findChild<T*>(name);
    EXPECT_NE(control, nullptr) << name.toStdString();
    return control;
}

TEST_P(TFFilitreTest, AMenuReportOpensTheDialogAndRunsToTheTextWindow)
{
    RecordingWindow window;
    QueryDialogMenuReports reports;
    bool shown = false;
    // The callback plays the user. An ASSERT inside it ends only the callback, so `shown` is set
    // behind the first one and checked after the run; otherwise a dialog that never came would go
    // unnoticed.
    mDialogs.QueueModalForm(u"TFFilitre"_s, 0, [&] {
        auto* dialog = dynamic_cast<TFFilitre*>(CurrentQueryDialog());
        ASSERT_NE(dialog, nullptr);
        shown = true;
        EXPECT_EQ(CurrentQueryDialog(), dialog);
        EXPECT_EQ(Control<QLabel>(*dialog, u"Panel1"_s)->text(), u"GARSON ANALİZİ RAPORU"_s);
        QComboBox* field = Control<QComboBox>(*dialog, u"TableCB0"_s);
        EXPECT_GE(field->findText(u"GARSONKODU"_s), 0);
        field->setCurrentIndex(field->findText(u"GARSONKODU"_s));
        QLineEdit* first = Control<QLineEdit>(*dialog, u"EDeger0"_s);
        first->setText(u"G1"_s);
        // Down steps to the next code in the data, G1 to G2, and the label beside the box follows
        // with the name belonging to G2.
        QTest::keyClick(first, Qt::Key_Down);
        EXPECT_EQ(first->text(), u"G2"_s);
        EXPECT_EQ(Control<QLabel>(*dialog, u"EDeger0adi"_s)->text(), u"Mehmet"_s);
        // The copy button puts the first value into the end box as well. The range is then G2 to
        // G2, which is why the text below holds Mehmet and not Ayşe, the waiter of G1.
        Control<QPushButton>(*dialog, u"BtnCopy0"_s)->click();
        EXPECT_EQ(Control<QLineEdit>(*dialog, u"Edeger0s"_s)->text(), u"G2"_s);
        Control<QPushButton>(*dialog, u"Raporla"_s)->click();
    });
    EXPECT_TRUE(reports.ShowFilterDialog(u"TPGarson.RPR"_s).ok);
    EXPECT_TRUE(shown);
    // The current dialog is known only while it is open; a pointer left behind here would lead to
    // a destroyed dialog.
    EXPECT_EQ(CurrentQueryDialog(), nullptr);
    ASSERT_EQ(window.shown.size(), 1);
    const QString text = window.shown.first().second.join(u'\n');
    EXPECT_TRUE(text.contains(u"Mehmet"_s)) << text.toStdString();
    EXPECT_FALSE(text.contains(u"Ayşe"_s)) << text.toStdString();
}

TEST_P(TFFilitreTest, DatesStepByDayWithTheirWeekdayAndBadValuesAreShown)
{
    TFFilitre dialog;
    dialog.RaporAdi = u"TPXRap.RPR"_s;
    dialog.RaporuOku();
    dialog.show();
    QComboBox* field = Control<QComboBox>(dialog, u"TableCB1"_s);
    field->setCurrentIndex(field->findText(u"TARIH"_s));
    QLineEdit* first = Control<QLineEdit>(dialog, u"EDeger1"_s);
    first->setText(u"15.12.2026"_s);
    // Up goes towards the earlier value: 15.12.2026 becomes 14.12.2026, a Monday, and the label
    // repeats the date with that weekday.
    QTest::keyClick(first, Qt::Key_Up);
    EXPECT_EQ(first->text(), u"14.12.2026"_s);
    EXPECT_EQ(Control<QLabel>(dialog, u"EDeger1adi"_s)->text(), u"14.12.2026 Pazartesi"_s);
    // A key that is no step empties the label, so a description of the former value doesn't stay
    // beside a text being changed.
    QTest::keyClick(first, Qt::Key_A);
    EXPECT_TRUE(Control<QLabel>(dialog, u"EDeger1adi"_s)->text().isEmpty());

    // February has no 31st day. The run stops at the value and names both the text and the field,
    // so a user with several rows filled in can find it.
    first->setText(u"31.02.2026"_s);
    dialog.RaporlaClick();
    EXPECT_EQ(mDialogs.Texts(), QStringList{u"\"31.02.2026\" geçerli bir tarih değil (TARIH)"_s});
}

TEST_P(TFFilitreTest, TheSecondPageIsADesignersOnly)
{
    TFFilitre dialog;
    dialog.RaporAdi = u"TPXRap.RPR"_s;
    dialog.RaporuOku();
    dialog.show();
    QTabWidget* pages = Control<QTabWidget>(dialog, u"PC"_s);
    // Without a rights row, a user of level 1 holds no design right.
    RightsActive = true;
    // The level is lowered only after the file is read and the dialog shown, so the page change is
    // what meets the missing right.
    UserLevel = 1;
    pages->setCurrentIndex(1);
    // The refusal puts the first page back in front; the message alone would leave the design page
    // open.
    EXPECT_EQ(pages->currentIndex(), 0);
    EXPECT_EQ(mDialogs.Texts(), QStringList{u"Yetkili Değilsiniz. Bu Modulu Kullanamazsınız..."_s});
}

TEST_P(TFFilitreTest, TheAttendanceReportPicksItsDepartmentFromAList)
{
    // The picker's two items come from these two rows, so the table has to be there before the
    // department field is chosen.
    Fsdm().DB.Exec(u"CREATE TABLE PDEPARTMAN (DEPADI NVARCHAR(30))"_s);
    Fsdm().DB.Exec(u"INSERT INTO PDEPARTMAN (DEPADI) VALUES ('Mutfak'), ('Servis')"_s);
    WriteReport(u"DEVAM.RPR"_s,
                "SELECT DEPADI, ADI FROM PERSONEL\n0\nAYLIK DEVAM CIZELGESI RAPORU\n{[DEPADI    ][ADI    ]}\n");
    TFFilitre dialog;
    dialog.RaporAdi = u"DEVAM.RPR"_s;
    dialog.RaporuOku();
    dialog.show();
    QComboBox* field = Control<QComboBox>(dialog, u"TableCB0"_s);
    field->setCurrentIndex(field->findText(u"DEPADI"_s));

    auto* picker = dialog.findChild<QListWidget*>(u"DepartmanSecimi"_s);
    ASSERT_NE(picker, nullptr);
    ASSERT_EQ(picker->count(), 2);
    QListWidgetItem* servis = picker->item(1);
    // The signal is emitted directly, so the choice doesn't depend on where the item is drawn
    // offscreen.
    Q_EMIT picker->itemDoubleClicked(servis);

    EXPECT_EQ(Control<QLineEdit>(dialog, u"EDeger0"_s)->text(), u"Servis"_s);
    // The end of the range is the name with a dot behind it. "Servis." sorts after "Servis", so
    // the range from the first value to the second takes in the department itself.
    EXPECT_EQ(Control<QLineEdit>(dialog, u"Edeger0s"_s)->text(), u"Servis."_s);
}

TEST_P(TFFilitreTest, AStockCountReportStartsAtTheLastCount)
{
    // Three counts decide the case: nine and two days ago under SUBEID 0, and yesterday under
    // SUBEID 3. The expected start is two days ago, so the newest row of all is passed over
    // because its SUBEID is another one.
    Fsdm().DB.Exec(u"CREATE TABLE SAYIM2 (TARIH DATETIME, SUBEID INT)"_s);
    Fsdm().DB.Exec(u"INSERT INTO SAYIM2 (TARIH, SUBEID) VALUES (?, 0), (?, 0), (?, 3)"_s,
                   {Day(-9), Day(-2), Day(-1)});
    WriteReport(u"SAYIM.RPR"_s, "SELECT TARIH, STOKID FROM QMUH_SAYIM2\n0\n{[TARIH:D  ][STOKID:N ]}\n");
    TFFilitre dialog;
    dialog.RaporAdi = u"SAYIM.RPR"_s;
    dialog.RaporuOku();

    // Nothing was chosen by the test: reading the file has already set the second row to the date
    // field and filled both of its ends with the same day.
    EXPECT_EQ(Control<QComboBox>(dialog, u"TableCB1"_s)->currentText(), u"TARIH"_s);
    EXPECT_EQ(Control<QLineEdit>(dialog, u"EDeger1"_s)->text(), DayText(-2));
    EXPECT_EQ(Control<QLineEdit>(dialog, u"Edeger1s"_s)->text(), DayText(-2));
}

// A connection lost at any statement of a menu report (its list right, its password, its
// statement, its output) is told in the words every lost connection is told and no report is
// shown; or it was met where the next statement connected anew, and the report is whole. The
// next run is whole. SQLite opens a closed file again at the next statement, so the server's
// ended session is the loss to meet.
TEST_P(TFFilitreTest, ALostConnectionAtAnyStatementOfAMenuReportSaysSoAndShowsNoHalfReport)
{
    if (Backend() == SqlBackend::Sqlite)
        GTEST_SKIP() << "no server can end an SQLite file's session";
    const QString lost = u"Veritabanı bağlantısı koptu: rapor alınamadı. Bağlantı gelince yeniden deneyin."_s;
    // Behind the list right and the report password, as the menu runs it.
    RightsFormColumn = u" FORM "_s;
    // At level 0 with rights active, the run goes through the rights row inserted below, and
    // reading that row is one of the statements at which the connection is lost.
    RightsActive = true;
    UserLevel = 0;
    Fsdm().UserG = u"KASA"_s;
    Fsdm().DB.Exec(u"INSERT INTO USERD (KODU, FORM, LISTE, YENILE) VALUES (?, ?, ?, ?)"_s,
                   {u"KASA"_s, RightsFormKey(u"TPGarson.RPR"_s), true, false});
    ASSERT_TRUE(SetNamedPassword(QString::fromUtf16(kReportPasswordName), u"77"_s));
    QueryDialogMenuReports reports;
    SetMenuReports(&reports);
    // Declared after `reports`, so it runs first at the end of the test and the global pointer is
    // cleared while the object still exists.
    const auto restore = qScopeGuard([] { SetMenuReports(nullptr); });
    RecordingWindow window;
    // One run from the menu: the password typed, the first waiter's rows asked for.
    const auto run = [&] {
        // The rights are read from the database again in each run. With cached rights a later run
        // would send fewer statements than the counted one, and position `at` would no longer mean
        // the same statement.
        RightsCacheClear();
        mDialogs.Clear();
        window.shown.clear();
        mDialogs.QueueText(u"77"_s);
        mDialogs.QueueModalForm(u"TFFilitre"_s, 0, [&] {
            auto* dialog = dynamic_cast<TFFilitre*>(CurrentQueryDialog());
            ASSERT_NE(dialog, nullptr);
            QComboBox* field = Control<QComboBox>(*dialog, u"TableCB0"_s);
            field->setCurrentIndex(field->findText(u"GARSONKODU"_s));
            Control<QLineEdit>(*dialog, u"EDeger0"_s)->setText(u"G1"_s);
            // G1 to G1 asks for Ayşe's rows alone.
            Control<QPushButton>(*dialog, u"BtnCopy0"_s)->click();
            Control<QPushButton>(*dialog, u"Raporla"_s)->click();
        });
        RunMenuReport(u"TPGarson.RPR"_s, u"1.0"_s);
    };
    TSorvanaDB& db = Fsdm().DB;
    // Counting the statements is itself a complete run. What it showed becomes the reference that
    // later runs are compared with, so it must be free of messages and hold exactly one report.
    const int statements = StatementsOf(db, run);
    ASSERT_EQ(mDialogs.Texts(), QStringList{});
    ASSERT_EQ(window.shown.size(), 1);
    const QStringList whole = window.shown.first().second;
    ASSERT_TRUE(whole.join(u'\n').contains(u"Ayşe"_s));
    // The session of `db` is ended from outside, which takes a second connection that stays alive
    // itself.
    const std::unique_ptr<TSorvanaDB> other = SecondConnectionTo(db);
    int told = 0;
    for (int at = 0; at < statements; ++at) {
        SCOPED_TRACE(at);
        RunEndingSessionAt(db, *other, at, run);
        // No message means the program connected anew by itself. That is accepted only if the
        // report equals the reference line for line.
        if (mDialogs.Texts().isEmpty()) {
            ASSERT_EQ(window.shown.size(), 1);
            EXPECT_EQ(window.shown.first().second, whole);
            continue;
        }
        ++told;
        EXPECT_EQ(mDialogs.Texts(), QStringList{lost});
        EXPECT_TRUE(window.shown.isEmpty()) << "no half report";
        // A further run without a loss shows that the failed one left neither a dead connection
        // nor a half-changed state behind.
        run();
        EXPECT_EQ(mDialogs.Texts(), QStringList{});
        ASSERT_EQ(window.shown.size(), 1);
        EXPECT_EQ(window.shown.first().second, whole);
    }
    // Without this count the loop would also pass if no loss were ever told, as a run with no
    // message is accepted above.
    EXPECT_GT(told, 0) << "the right, the password and the statement meet the loss";
}

// A wait box that says when the report asked it, and a chart form that notes what the
// box said when the chart came.
class RecordingProgress : public RprProgress
{
public:
    void SetText(const QString& text) override { calls << u"wait "_s + text; }
    bool StopRequested() override { return false; }
    void Finished() override { calls << u"done"_s; }
    QStringList calls;
};

class RecordingChart : public ChartForm
{
public:
    explicit RecordingChart(const QStringList& calls) : mCalls(calls) {}
    PrintResult ShowChart(TDataSet& data, const QString&) override
    {
        // Copied at the moment of the call. Entries the wait box adds later don't reach the copy,
        // so it shows what had happened before the chart came.
        atChart = mCalls;
        rows = data.RecordCount();
        return PrintResult::Success();
    }
    QStringList atChart;
    // -1 tells a chart that never came from one with no rows.
    int rows = -1;

private:
    // A reference, since the list is still empty when the form is made. The progress object
    // therefore has to be declared before the chart form and outlive it.
    const QStringList& mCalls;
};

TEST_P(TFFilitreTest, TheWaitBoxIsGoneBeforeTheChartIsDrawn)
{
    RecordingProgress progress;
    RecordingChart chart(progress.calls);
    SetChartForm(&chart);
    const auto restore = qScopeGuard([] { SetChartForm(nullptr); });
    RprRunner runner;
    ASSERT_EQ(runner.Load(u"TPGDG.RPR"_s), QString());
    const ReportResult result = runner.Run({}, int(RprOutput::Chart), &progress);
    EXPECT_TRUE(result.ok) << result.error.toStdString();
    // Exactly two entries: one waiting text, then the end. If the box were closed after the chart,
    // the copy would hold only the text.
    ASSERT_EQ(chart.atChart.size(), 2) << chart.atChart.join(u'|').toStdString();
    EXPECT_TRUE(chart.atChart.first().startsWith(u"wait "_s));
    EXPECT_EQ(chart.atChart.last(), u"done"_s);
    EXPECT_EQ(chart.rows, 2);
}

TEST_P(TFFilitreTest, AChartOpensInFrontOfTheDialogOnTheReportsRowsDrawn)
{
    ProgramChartForm charts;
    SetChartForm(&charts);
    const auto restore = qScopeGuard([] { SetChartForm(nullptr); });
    TFFilitre dialog;
    dialog.RaporAdi = u"TPGDG.RPR"_s;
    dialog.RaporuOku();
    // The dialog is opened with show() here, so its modality is set by hand to give the chart a
    // modal window in front to belong to.
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.show();
    Control<QRadioButton>(dialog, u"RGCiktiTuru4"_s)->click();
    bool shown = false;
    mDialogs.QueueModalForm(u"FGrafik"_s, 0, [&] {
        // Searching among the dialog's children is the proof of ownership: a chart form with
        // another parent isn't found.
        auto* form = dialog.findChild<TFGrafik*>();
        ASSERT_NE(form, nullptr) << "the chart belongs to the dialog in front";
        shown = true;
        EXPECT_TRUE(form->isWindow());
        // A wait box may still exist as a child of the dialog; what counts is that none is visible
        // over the chart.
        for (const QProgressDialog* wait : dialog.findChildren<QProgressDialog*>())
            EXPECT_FALSE(wait->isVisible()) << wait->labelText().toStdString();
        form->show();
        QApplication::processEvents();
        const QList<QAbstractSeries*> series = form->GChart->chart()->series();
        ASSERT_EQ(series.size(), 1);
        // The departments are no dates: a pie, one slice a department.
        auto* pie = qobject_cast<QPieSeries*>(series.front());
        ASSERT_NE(pie, nullptr);
        EXPECT_EQ(pie->count(), 2);
        form->hide();
    });
    Control<QPushButton>(dialog, u"Raporla"_s)->click();
    EXPECT_TRUE(shown) << mDialogs.Texts().join(u'|').toStdString();
    EXPECT_TRUE(mDialogs.Texts().isEmpty()) << mDialogs.Texts().join(u'|').toStdString();
}

// A report whose statement fails tells whoever may change its file what the database said,
// its values masked, and keeps the statement in the log; a user who only runs it reads the
// plain refusal.
TEST_P(TFFilitreTest, AFailingStatementTellsTheReportsAuthorWhatTheDatabaseSaid)
{
    // The failing column is YOKALAN, and 'Gizli Masa' is the value that must show up neither in
    // the message nor in the log.
    WriteReport(u"HATALI.RPR"_s,
                "SELECT YOKALAN FROM ADISYON WHERE MASANO = 'Gizli Masa'\n0\nHATALI RAPOR\n{[YOKALAN  ]}\n");
    const struct
    {
        const char* who;
        int level;
        bool told;
    } cases[] = {{"a user who runs reports", 1, false}, {"the report's author", 9, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.who);
        RightsActive = true;
        UserLevel = c.level;
        // The level changes from 1 to 9 between the cases, so rights remembered from the first
        // case are dropped.
        RightsCacheClear();
        mDialogs.Clear();
        TFFilitre dialog;
        dialog.RaporAdi = u"HATALI.RPR"_s;
        dialog.RaporuOku();
        dialog.show();
        Control<QPushButton>(dialog, u"Raporla"_s)->click();
        ASSERT_EQ(mDialogs.Texts().size(), 1) << mDialogs.Texts().join(u'|').toStdString();
        // The refusal's placeholder is filled with an empty text because the helper adds the plain
        // database text itself. Level 1 must read exactly that, while level 9 gets a further line
        // naming the column.
        ExpectStatementFailure(mDialogs.Texts().first(), QString::fromUtf16(kRprQueryFailed).arg(QString()), c.told,
                               u"Gizli"_s, SitePath(), u"SELECT YOKALAN FROM ADISYON"_s);
    }
}

// Parameterised tests run only once they are instantiated; each one above gets its backend from
// here.
KAVIX_BOTH_BACKENDS(TFFilitreTest);

} // namespace

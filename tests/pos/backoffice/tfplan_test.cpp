/*
 * Runs the payment planning form against the PLAN table and checks its row order, the defaults of
 * a new row, its two report actions and the saving of a typed record. The fixture first inserts
 * three rows, switches rights checking off and puts a recorder in place of the report runner, so a
 * menu click leaves a name in a list. Each test then shows the form, acts through its dataset, its
 * menu or simulated keys, and compares the grid or the table with what is expected. What SetUp
 * installs globally has to be withdrawn in TearDown.
 */
#include "gridtyping.h"
#include "menureports.h"
#include "posfixture.h"
#include "rights.h"
#include "shownformfixture.h"
#include "tdbgrid.h"
#include "tddset.h"
#include "tfield.h"
#include "tfplan.h"

#include <QAction>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Remembers the reports asked for instead of opening the query dialog.
class RecordingReports : public MenuReports
{
public:
    PrintResult ShowFilterDialog(const QString& reportName) override
    {
        // The empty result is enough here, since the tests look at the names and not at any
        // outcome.
        asked << reportName;
        return {};
    }
    QStringList asked;
};

// Planned payments and collections on the classic list form.
class TFPlanTest : public ShownFormTest<TFPlan, PosTest>
{
protected:
    void SetUp() override
    {
        ShownFormTest::SetUp();
        // A skip or a fatal failure in the base SetUp returns from that function alone, so it has
        // to be asked for here before the database is touched.
        if (IsSkipped() || HasFatalFailure())
            return;
        CreateTablesOfForm({schema::FindTable("PLAN"), schema::FindTable("FORMLAR"), schema::FindTable("LOG")},
                           Main());
        // The dates are deliberately unsorted: insertion order gives C1, C2, C3 and its reverse
        // C3, C2, C1, while latest first gives C2, C3, C1. A form that does not sort by VADE
        // cannot pass by accident.
        for (const auto& [due, account] : {std::pair{QDate(2026, 11, 3), u"C1"_s},
                                           std::pair{QDate(2027, 1, 15), u"C2"_s},
                                           std::pair{QDate(2026, 12, 20), u"C3"_s}})
            Main().Exec(u"INSERT INTO PLAN (VADE, KKODU, BORC) VALUES (?, ?, 10)"_s, {due.startOfDay(), account});
        RightsActive = false;
        UserLevel = 9;
        // Cleared after both globals are set, so no answer cached under an earlier test's rights
        // is used.
        RightsCacheClear();
        SetMenuReports(&mReports);
    }
    void TearDown() override
    {
        // The global pointer refers to a member of this fixture, so it must be reset before the
        // fixture is destroyed.
        SetMenuReports(nullptr);
        RightsCacheClear();
        ShownFormTest::TearDown();
    }

    // Reads the accounts from the grid's model from top to bottom, so the result is the order on
    // screen and not that of a separate query.
    QStringList ShownAccounts(TFPlan& form)
    {
        QStringList accounts;
        QAbstractItemModel* model = form.DBG()->model();
        const int column = form.DBG()->ColumnOfField(u"KKODU"_s);
        for (int row = 0; row < model->rowCount(); ++row)
            accounts << model->index(row, column).data().toString();
        return accounts;
    }

    RecordingReports mReports;
};

TEST_P(TFPlanTest, ListsTheLatestDueDateFirstAndANewRowIsDueToday)
{
    TFPlan* form = Show();
    EXPECT_EQ(form->windowTitle(), u"Ödeme Tahsilat Planlama"_s);
    EXPECT_EQ(ShownAccounts(*form), (QStringList{u"C2"_s, u"C3"_s, u"C1"_s}));

    form->tDBG().Append();
    // The default is today at midnight, the same form in which SetUp stores its due dates.
    EXPECT_EQ(form->tDBG().FieldByName(u"VADE"_s).AsDateTime(), QDate::currentDate().startOfDay());
    form->tDBG().FieldByName(u"KKODU"_s).SetValue(u"C4"_s);
    form->tDBG().Post();
    EXPECT_EQ(Main().Scalar(u"SELECT COUNT(*) FROM PLAN WHERE KKODU = 'C4'"_s).toInt(), 1);
}

TEST_P(TFPlanTest, TheReportsMenuRunsThePlansTwoReports)
{
    // The report files of a site; their query dialog is recorded.
    for (const QString& name : {u"TPOdemeTah.RPR"_s, u"TPYaslan.RPR"_s}) {
        QDir().mkpath(SitePath() + u"/RPR"_s);
        QFile file(SitePath() + u"/RPR/"_s + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Rapor]");
    }
    TFPlan* form = Show();
    auto* plan = Control<QAction>(u"OdemeTahsilatPlani1"_s);
    auto* ageing = Control<QAction>(u"YaslandirmaRaporu1"_s);
    ASSERT_TRUE(plan && ageing);
    EXPECT_EQ(plan->text(), u"Ödeme Tahsilat Planı"_s);
    EXPECT_EQ(ageing->text(), u"Yaşlandırma Raporu"_s);
    plan->trigger();
    ageing->trigger();
    // The order matters as well as the names: it shows that each action is tied to its own report.
    EXPECT_EQ(mReports.asked, (QStringList{u"TPOdemeTah.RPR"_s, u"TPYaslan.RPR"_s}));
    EXPECT_TRUE(Dialogs().Texts().isEmpty()) << Dialogs().Texts().join(u'\n').toStdString();
    EXPECT_EQ(plan->parent(), form->StdMenu()->findChild<QMenu*>(u"Raporlar1"_s));
}

// A plan typed as a person does: "Ekle", a click on each box and the keys at once, "Kaydet"
// while the last box is still being typed into.
TEST_P(TFPlanTest, APlanTypedIntoTheRecordPageIsSavedWithEveryKey)
{
    TFPlan* form = Show();
    // Simulated keys need a window that has the focus, so the test stops here if it does not
    // become active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    TypeNewRecordAndSave(form, {{u"EKKODU"_s, u"Kira"_s}, {u"EACIKLAMA"_s, u"Ocak Kirasi"_s}, {u"EBORC"_s, u"1500"_s}});
    EXPECT_EQ(form->tDBG().State(), dsBrowse);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM PLAN WHERE KKODU = 'Kira' AND ACIKLAMA = 'Ocak Kirasi' AND BORC = 1500"_s), 1);
    EXPECT_TRUE(Dialogs().Errors().isEmpty()) << Dialogs().Errors().join(u'\n').toStdString();
}

KAVIX_BOTH_BACKENDS(TFPlanTest);

} // namespace

/*
 * Checks the change of the program date, first through ChangeProgramDate alone and then through
 * the window that calls for it. A change passes two questions, the second worded the other way
 * round, and then shows up in four places: the PTARIH table, a message, a line in the action log
 * file and an audit row in LOG. The fixture stores the old date and switches the program date on.
 * Answers have to be queued before the call that asks, because the questions are answered from
 * that queue.
 */
#include "appglobals.h"
#include "businessroutines.h"
#include "inifile.h"
#include "posfixture.h"
#include "schemabuilder.h"
#include "shownformfixture.h"
#include "sqlroutines.h"
#include "tfprgtarih.h"
#include "tsolardateedit.h"

#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Here "yes" means giving up, so a queued confirm of false carries on with the change and true
// abandons it.
const QString kSecond = u"Bu tüm sistemdeki işlemlerin tarihini etkileyecektir ; Vazgeçmek İster misiniz ?"_s;

// The program date kept in PTARIH, changed by hand.
class ProgramDateTest : public PosTest
{
protected:
    void SetUp() override
    {
        PosTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        CreateTablesOfForm({schema::FindTable("PTARIH"), schema::FindTable("LOG")}, Main());
        // The flag is global, so its former value is kept and put back in TearDown for the tests
        // that follow.
        mWasActive = ProgramDateActive;
        ProgramDateActive = true;
        Fsdm().User = u"MUDUR"_s;
        Main().Exec(u"INSERT INTO PTARIH (TARIH) VALUES (?)"_s, {kOld});
    }

    void TearDown() override
    {
        ProgramDateActive = mWasActive;
        PosTest::TearDown();
    }

    QString ActionLog() const { return QDir(SitePath()).filePath(u"Actions/TARIH.ACT"_s); }
    // Returns the values of the "Liste" section. A log file that does not exist counts as no
    // lines, which lets the tests for a refused change simply expect an empty list.
    QStringList LoggedLines() const
    {
        if (!QFileInfo::exists(ActionLog()))
            return {};
        IniFile log(ActionLog());
        QStringList lines;
        for (const QString& key : log.Keys(u"Liste"_s))
            lines << log.ReadString(u"Liste"_s, key);
        return lines;
    }

    // One week apart. In the solar calendar the same days are 1405/09/22 and 1405/09/29, which the
    // last test relies on.
    const QDate kOld{2026, 12, 13};
    const QDate kNew{2026, 12, 20};
    bool mWasActive = false;
};

TEST_P(ProgramDateTest, YesThenNoChangesTheDateShowsAndLogsIt)
{
    Dialogs().QueueAnswer(Dialogs::Answer::Yes);
    // False to the second question means not giving up, so the change goes through.
    Dialogs().QueueConfirm(false);
    EXPECT_TRUE(ChangeProgramDate(kNew));
    EXPECT_EQ(GetProgramDate(), kNew);
    EXPECT_EQ(Dialogs().Questions(),
              (QStringList{u"20.12.2026 olarak değiştirilecektir; Emin misiniz ?"_s, kSecond}));
    EXPECT_EQ(Dialogs().Texts().last(), u"Program tarihi 20.12.2026 olarak değiştirildi"_s);
    EXPECT_EQ(
        LoggedLines(),
        QStringList{u"MUDUR KODLU KULLANICI PROGRAM TARIHINI 13.12.2026 DEN 20.12.2026 GüNüNE DEĞİŞTİRDİ"_s});
    // The audit row names the waiter and the terminal.
    QSqlQuery audit = Main().Exec(u"SELECT [TABLE], ISLEM, DEGISIKLIK, [USER] FROM LOG"_s);
    ASSERT_TRUE(audit.next());
    EXPECT_EQ(audit.value(0).toString(), u"PTARIH"_s);
    EXPECT_EQ(audit.value(1).toString(), u"PROGRAMTARIHI"_s);
    EXPECT_EQ(audit.value(2).toString(), u"13.12.2026 -> 20.12.2026"_s);
    EXPECT_TRUE(audit.value(3).toString().startsWith(u"MUDUR("_s)) << audit.value(3).toString().toStdString();
    // A second row would mean that one change was audited twice.
    EXPECT_FALSE(audit.next());
}

TEST_P(ProgramDateTest, YesToGivingUpKeepsTheOldDateAndLogsNothing)
{
    Dialogs().QueueAnswer(Dialogs::Answer::Yes);
    Dialogs().QueueConfirm(true);
    EXPECT_FALSE(ChangeProgramDate(kNew));
    EXPECT_EQ(GetProgramDate(), kOld);
    EXPECT_TRUE(LoggedLines().isEmpty());
    EXPECT_EQ(Dialogs().Texts(), QStringList{});
}

TEST_P(ProgramDateTest, NoOrCancelToTheFirstQuestionStops)
{
    // Each round must stop at the first question. Two rounds therefore leave two questions in
    // total; a third would mean the second question had been reached.
    for (const Dialogs::Answer answer : {Dialogs::Answer::No, Dialogs::Answer::Cancel}) {
        Dialogs().QueueAnswer(answer);
        EXPECT_FALSE(ChangeProgramDate(kNew));
    }
    EXPECT_EQ(GetProgramDate(), kOld);
    EXPECT_EQ(Dialogs().Questions().size(), 2);
    EXPECT_TRUE(LoggedLines().isEmpty());
}

TEST_P(ProgramDateTest, TheSameDateAsksAndWritesNothing)
{
    // No answer is queued, because an unchanged date has to return before anything is asked.
    EXPECT_FALSE(ChangeProgramDate(kOld));
    EXPECT_TRUE(Dialogs().Questions().isEmpty());
    EXPECT_TRUE(Dialogs().Texts().isEmpty());
    EXPECT_TRUE(LoggedLines().isEmpty());
}

// The window itself, shown offscreen.
class TFPrgTarihTest : public ShownFormTest<TFPrgTarih, ProgramDateTest>
{
};

TEST_P(TFPrgTarihTest, ShowsTheProgramDateAndSavesThePickedOneClosingInAnyCase)
{
    TFPrgTarih* form = Show();
    EXPECT_EQ(form->windowTitle(), u"Program Tarihi"_s);
    auto* picker = Control<QDateEdit>(u"DTPTarih"_s);
    EXPECT_EQ(picker->date(), kOld);
    picker->setDate(kNew);
    Dialogs().QueueAnswer(Dialogs::Answer::Yes);
    Dialogs().QueueConfirm(false);
    QTest::mouseClick(form->BtnPost, Qt::LeftButton);
    EXPECT_FALSE(StillShown());
    EXPECT_EQ(GetProgramDate(), kNew);
}

TEST_P(TFPrgTarihTest, GivingUpStillCloses)
{
    TFPrgTarih* form = Show();
    Control<QDateEdit>(u"DTPTarih"_s)->setDate(kNew);
    Dialogs().QueueAnswer(Dialogs::Answer::No);
    QTest::mouseClick(form->BtnPost, Qt::LeftButton);
    // The window closes although nothing was saved: the answer decides about the date, not about
    // the closing.
    EXPECT_FALSE(StillShown());
    EXPECT_EQ(GetProgramDate(), kOld);
}

// With the solar calendar on, the date is shown and picked in solar; the Gregorian date is
// what is stored.
TEST_P(TFPrgTarihTest, SolarCalendarShowsAndTakesTheDateInSolar)
{
    // Set before the window is shown, so the solar editor is there when the test looks for it.
    SolarCalendarActive = true;
    TFPrgTarih* form = Show();
    auto* picker = Control<TSolarDateEdit>(u"PERS_DTPTarih"_s);
    ASSERT_NE(picker, nullptr);
    EXPECT_TRUE(form->DTPTarih->isHidden());
    EXPECT_EQ(picker->text(), u"1405/09/22"_s);
    auto* line = picker->findChild<QLineEdit*>();
    ASSERT_NE(line, nullptr);
    // With the old text selected, the first key replaces it instead of adding to it.
    line->selectAll();
    QTest::keyClicks(line, u"1405/09/29"_s);
    QTest::keyClick(line, Qt::Key_Return);
    // The hidden Gregorian picker has to follow the solar one: 1405/09/29 becomes 20.12.2026,
    // before anything is saved.
    EXPECT_EQ(form->DTPTarih->date(), kNew);
    Dialogs().QueueAnswer(Dialogs::Answer::Yes);
    Dialogs().QueueConfirm(false);
    QTest::mouseClick(form->BtnPost, Qt::LeftButton);
    EXPECT_FALSE(StillShown());
    EXPECT_EQ(GetProgramDate(), kNew);
}

// Parameterised tests are instantiated per fixture, so the derived one needs a line of its own.
KAVIX_BOTH_BACKENDS(ProgramDateTest);
KAVIX_BOTH_BACKENDS(TFPrgTarihTest);

} // namespace

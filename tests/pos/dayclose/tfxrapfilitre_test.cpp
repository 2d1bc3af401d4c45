/*
 * Checks the time window asked for before an X report, from the text rule up to the opener. Pad
 * clicks put characters into the focused edit, where they stay as typed; after BtnPost, StartText
 * and EndText give them as hours and minutes. AskXReportTimes returns that pair and keeps it in
 * Pos, while a cancel returns nothing and leaves Pos alone. The opener blocks until its form
 * closes, so those tests register the form's step before the call.
 */
#include "posfixture.h"
#include "salesscreenfixture.h"
#include "shownformfixture.h"
#include "tfxrapfilitre.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct TimeCase
{
    const char* typed;
    // Picks the fallback for text that is no valid time: 23:59 for an end, 00:00 for a start.
    bool isEnd;
    const char* shown;
};

class NormaliseReportTimeTest : public ::testing::TestWithParam<TimeCase>
{
};

TEST_P(NormaliseReportTimeTest, WritesHoursAndMinutesOrTheDayLimit)
{
    const TimeCase& c = GetParam();
    EXPECT_EQ(NormaliseReportTime(QString::fromUtf8(c.typed), c.isEnd), QString::fromUtf8(c.shown));
}

// Seconds are dropped, so 22:10:45 gives 22:10. Text without a colon, such as 1230, is not read as
// a time, and one bad character spoils the whole text: 12:3x as an end gives 23:59, not 12:03.
INSTANTIATE_TEST_SUITE_P(
    Texts, NormaliseReportTimeTest,
    ::testing::Values(TimeCase{"7:5", false, "07:05"}, TimeCase{"07:05", false, "07:05"},
                      TimeCase{" 8:30 ", false, "08:30"}, TimeCase{"23:59", false, "23:59"},
                      TimeCase{"22:10:45", false, "22:10"}, TimeCase{"99:99", false, "00:00"},
                      TimeCase{"24:00", true, "23:59"}, TimeCase{"", true, "23:59"},
                      TimeCase{"ab:cd", false, "00:00"}, TimeCase{"12:3x", true, "23:59"},
                      TimeCase{"1230", false, "00:00"}, TimeCase{"7:5", true, "07:05"}));

// The time window shown offscreen and typed on its pad.
class TFXRapFilitreTest : public ShownFormTest<TFXRapFilitre, PosTest>
{
protected:
    void SetUp() override
    {
        ShownFormTest::SetUp();
        // Returning from the base SetUp after a skip or a fatal failure does not stop this one, so
        // it has to look for itself.
        if (IsSkipped() || HasFatalFailure())
            return;
        Pos.CurrentDepartmentName = u"Restoran"_s;
    }

    QLineEdit* Start() { return Control<QLineEdit>(u"EBas"_s); }
    QLineEdit* End() { return Control<QLineEdit>(u"EBit"_s); }
    void Press(const QString& name) { QTest::mouseClick(Control<QPushButton>(name), Qt::LeftButton); }
    // Types `text` on the pad into the focused edit.
    void Pad(const QString& text)
    {
        // Button names are built from the character: 7 presses btn7 and a colon presses
        // btnIkiNokta. The text must therefore hold digits and colons.
        for (const QChar c : text)
            Press(c == u':' ? u"btnIkiNokta"_s : u"btn"_s + c);
    }
};

TEST_P(TFXRapFilitreTest, ShowsTheDepartmentAndTheWholeDay)
{
    TFXRapFilitre* form = Show();
    EXPECT_EQ(form->windowTitle(), u"X Raporu Saat Aralığını Giriniz..."_s);
    EXPECT_EQ(Control<QLabel>(u"pnlDepartman"_s)->text(), u"Restoran"_s);
    EXPECT_EQ(Control<QLabel>(u"lblRaporSaati"_s)->text(), u"Rapor Saati"_s);
    EXPECT_EQ(Start()->text(), u"00:00"_s);
    EXPECT_EQ(End()->text(), u"23:59"_s);
    EXPECT_EQ(Start()->maxLength(), 5);
    EXPECT_EQ(End()->maxLength(), 5);
    EXPECT_EQ(form->BtnPost->text(), u"&Raporu Hazırla"_s);
    EXPECT_EQ(form->BtnVazgec->text(), u"&Vazgeç"_s);
}

TEST_P(TFXRapFilitreTest, PadTypesIntoTheFocusedEditAndTheTimesAreNormalised)
{
    TFXRapFilitre* form = Show();
    // The pad works on the edit that has the focus, so each edit is focused before it is cleared
    // and typed into.
    Start()->setFocus();
    Press(u"btnSil"_s);
    EXPECT_EQ(Start()->text(), QString());
    Pad(u"7:5"_s);
    End()->setFocus();
    Press(u"btnSil"_s);
    Pad(u"99:99"_s);
    EXPECT_EQ(Start()->text(), u"7:5"_s);
    EXPECT_EQ(End()->text(), u"99:99"_s);
    QTest::mouseClick(form->BtnPost, Qt::LeftButton);
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_EQ(form->StartText(), u"07:05"_s);
    EXPECT_EQ(form->EndText(), u"23:59"_s);
}

TEST_P(TFXRapFilitreTest, PadKeepsTheFiveCharacterLimit)
{
    Show();
    Start()->setFocus();
    Press(u"btnSil"_s);
    // Six characters for a limit of five: the last 5 is dropped and 12:34 stays.
    Pad(u"12:345"_s);
    EXPECT_EQ(Start()->text(), u"12:34"_s);
}

TEST_P(TFXRapFilitreTest, MalformedStartBecomesMidnight)
{
    TFXRapFilitre* form = Show();
    Start()->setFocus();
    Press(u"btnSil"_s);
    // The same text typed as an end gives 23:59; as a start it falls to 00:00, while the untouched
    // end keeps its default.
    Pad(u"99:99"_s);
    QTest::mouseClick(form->BtnPost, Qt::LeftButton);
    EXPECT_EQ(form->StartText(), u"00:00"_s);
    EXPECT_EQ(form->EndText(), u"23:59"_s);
}

// The opener with the window shown for real.
class AskXReportTimesTest : public PosTest
{
protected:
    FormSteps mSteps;
};

TEST_P(AskXReportTimesTest, HandsBackTheTypedWindow)
{
    DialogsScope scope(mSteps);
    mSteps.Step(u"TFXRapFilitre"_s, [] {
        auto* form = ShownForm<TFXRapFilitre>();
        EXPECT_EQ(form->StartText(), u"22:00"_s);
        // The end lies before the start, as for a window that runs past midnight. The pair must
        // come back in this order, neither refused nor swapped.
        form->EBit->setText(u"2:0"_s);
        QTest::mouseClick(form->BtnPost, Qt::LeftButton);
    });
    const auto times = AskXReportTimes(u"22:00"_s, u"23:59"_s);
    ASSERT_TRUE(times.has_value());
    EXPECT_EQ(times->first, u"22:00"_s);
    EXPECT_EQ(times->second, u"02:00"_s);
    // The X report's working values.
    EXPECT_EQ(Pos.XReportStartTime, u"22:00"_s);
    EXPECT_EQ(Pos.XReportEndTime, u"02:00"_s);
    EXPECT_TRUE(mSteps.AllStepsTaken());
}

TEST_P(AskXReportTimesTest, VazgecGivesNothing)
{
    DialogsScope scope(mSteps);
    mSteps.Step(u"TFXRapFilitre"_s, [] {
        auto* form = ShownForm<TFXRapFilitre>();
        // Changed before the cancel, so a typed value leaking into the working values would show
        // up as 10:00 instead of 08:00.
        form->EBas->setText(u"10:00"_s);
        QTest::mouseClick(form->BtnVazgec, Qt::LeftButton);
    });
    Pos.XReportStartTime = u"08:00"_s;
    Pos.XReportEndTime = u"12:00"_s;
    EXPECT_FALSE(AskXReportTimes().has_value());
    // The working values keep what they were.
    EXPECT_EQ(Pos.XReportStartTime, u"08:00"_s);
    EXPECT_EQ(Pos.XReportEndTime, u"12:00"_s);
}

KAVIX_BOTH_BACKENDS(TFXRapFilitreTest);
KAVIX_BOTH_BACKENDS(AskXReportTimesTest);

} // namespace

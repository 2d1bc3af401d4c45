/*
 * Runs the number pad through GirilenRakamiGetir, which blocks until the pad is closed and returns
 * the number. Callbacks set beforehand press buttons by caption or send keys to the open pad, and
 * the entry is read before Devam closes it. The pad is real, but messages go to a list, so a
 * refusal can be checked without a second modal box in the way.
 */
#include "tfrakamgir.h"

#include "appglobals.h"
#include "dialogroutines.h"
#include "guidialogs.h"
#include "widgettesthelpers.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The pad on screen, with messages recorded instead of shown.
class PadDialogs : public GuiDialogs
{
public:
    // Just this one is replaced; the rest of GuiDialogs is inherited, so the pad itself still
    // opens on screen.
    void Show(Kind, const QString& text) override { shown.append(text); }
    QStringList shown;
};

class NumberPad : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetAppGlobals();
        ProgName = u"KAVIX"_s;
    }
    void TearDown() override
    {
        ResetFrameworkState();
        ResetAppGlobals();
    }

    // Presses the pad's buttons by caption.
    static void Press(TFRakamGir* pad, const QStringList& captions)
    {
        // Captions are looked up afresh for each press and clicked in the given order. An unknown
        // caption ends Press at once and leaves the remaining buttons unpressed.
        for (const QString& caption : captions) {
            QPushButton* button = nullptr;
            for (QPushButton* candidate : pad->Buttons) {
                if (candidate->text() == caption)
                    button = candidate;
            }
            ASSERT_NE(button, nullptr) << caption.toStdString();
            QTest::mouseClick(button, Qt::LeftButton);
        }
    }

    // Declared before mScope, which refers to it: members are destroyed in reverse order, so the
    // scope ends while the dialogs still exist.
    PadDialogs mDialogs;
    DialogsScope mScope{mDialogs};
};

TEST_F(NumberPad, ButtonsBuildTheNumber)
{
    struct Case
    {
        const char* name;
        QStringList presses;
        QString shown;
        double number;
    };
    const Case cases[] = {
        {"DecimalComma", {u"1"_s, u"2"_s, u","_s, u"5"_s}, u"12,5"_s, 12.5},
        {"Clear", {u"9"_s, u"9"_s, u"CE"_s, u"4"_s}, u"4"_s, 4},
        {"Backspace", {u"3"_s, u"0"_s, u"←"_s, u"5"_s}, u"35"_s, 35},
        {"AllDigits", {u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s, u"7"_s, u"8"_s, u"9"_s, u"0"_s},
         u"1234567890"_s, 1234567890},
        {"Nothing", {}, QString(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString shown;
        QString title;
        WhenModalShown([&](QWidget* window) {
            auto* pad = qobject_cast<TFRakamGir*>(window);
            ASSERT_NE(pad, nullptr);
            title = pad->windowTitle();
            Press(pad, c.presses);
            shown = pad->edtTutar->text();
            if (c.presses.size() == 4 && c.number == 12.5)
                SaveScreenshot(pad, u"number_pad"_s);
            Press(pad, {u"Devam"_s});
        });
        // An entry left empty counts as 0, as the "Nothing" row shows, so the caller cannot tell
        // it from a typed 0 or from a cancelled pad.
        EXPECT_DOUBLE_EQ(GirilenRakamiGetir(u"Adet"_s), c.number);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(title, u"Sayı Girişi"_s);
    }
    EXPECT_TRUE(mDialogs.shown.isEmpty());
}

TEST_F(NumberPad, DevamRefusesAMalformedNumberAndThePadStays)
{
    bool openAfterRefusal = false;
    WhenModalShown([&](QWidget* window) {
        auto* pad = qobject_cast<TFRakamGir*>(window);
        ASSERT_NE(pad, nullptr);
        // Builds "1,2,3", which has two decimal commas. Devam reports it and keeps the pad open,
        // so the same callback can go on to clear the entry and enter 7, the value finally
        // returned.
        Press(pad, {u"1"_s, u","_s, u"2"_s, u","_s, u"3"_s, u"Devam"_s});
        openAfterRefusal = pad->isVisible();
        Press(pad, {u"CE"_s, u"7"_s, u"Devam"_s});
    });
    EXPECT_DOUBLE_EQ(GirilenRakamiGetir(u"Adet"_s), 7);
    EXPECT_TRUE(openAfterRefusal);
    EXPECT_EQ(mDialogs.shown, QStringList{u"'1,2,3' geçerli bir sayı değil."_s});
}

TEST_F(NumberPad, CikCancelsAndTheKeyboardTypesToo)
{
    WhenModalShown([](QWidget* window) {
        auto* pad = qobject_cast<TFRakamGir*>(window);
        ASSERT_NE(pad, nullptr);
        Press(pad, {u"5"_s, u"Çık"_s});
    });
    EXPECT_DOUBLE_EQ(GirilenRakamiGetir(u"Adet"_s), 0);

    WhenModalShown([](QWidget* window) {
        // The keyboard may use a point where the buttons have a comma: "2.75" less its last digit
        // gives 2.7. Enter accepts like Devam, and Escape below drops the typed 8 and gives 0.
        QTest::keyClicks(window, u"2.75"_s);
        QTest::keyClick(window, Qt::Key_Backspace);
        QTest::keyClick(window, Qt::Key_Enter);
    });
    EXPECT_DOUBLE_EQ(GirilenRakamiGetir(u"Adet"_s), 2.7);

    WhenModalShown([](QWidget* window) {
        QTest::keyClicks(window, u"8"_s);
        QTest::keyClick(window, Qt::Key_Escape);
    });
    EXPECT_DOUBLE_EQ(GirilenRakamiGetir(u"Adet"_s), 0);
}

} // namespace

/*
 * Checks how the program looks: its skins, the hint balloon, the look object that serves the data
 * module, the toolkit's language, the status line and the grey grid rows. Style, palette, layout
 * direction, default locale and the current look belong to the whole process, so the skin and look
 * fixtures put back what their tests change. A TLookAndFeel takes effect by being constructed and
 * ends with its scope, which is why tests create it as a local and then act through the module or
 * free functions.
 */
#include "appglobals.h"
#include "dialogroutines.h"
#include "look.h"
#include "skins.h"
#include "statusline.h"
#include "stripedgrid.h"
#include "tfsdm.h"
#include "thintballoon.h"
#include "tlookandfeel.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLocale>
#include <QMainWindow>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// ---------------------------------------------------------------------------------------
// Skins.

class Skins : public ::testing::Test
{
protected:
    // The style outlives the test, and the next one may take the style it finds as the starting
    // style.
    void TearDown() override { ApplySkin(u"Native"_s); }
};

TEST_F(Skins, EverySkinHasAPaletteOfItsOwn)
{
    const QStringList names = SkinNames();
    EXPECT_EQ(names, (QStringList{u"VisualStudio2013Blue"_s, u"Lilian"_s, u"Office2010Blue"_s, u"MoneyTwins"_s,
                                  u"Xmas2008Blue"_s, u"Caramel"_s}));
    // A set drops duplicates, so its size equals the number of skins only if no two share a window
    // colour.
    QSet<QRgb> windows;
    for (const QString& name : names) {
        const QPalette palette = SkinPalette(name);
        windows.insert(palette.color(QPalette::Window).rgb());
        EXPECT_EQ(palette.color(QPalette::Base), QColor(Qt::white)) << name.toStdString();
        EXPECT_NE(palette.color(QPalette::Highlight), palette.color(QPalette::Window)) << name.toStdString();
    }
    EXPECT_EQ(windows.size(), names.size()) << "two skins look the same";
}

TEST_F(Skins, SkinIsFusionWithItsPaletteAndNativeTheStartingStyle)
{
    // Taken before a skin is applied, since this is the name that Native must bring back.
    const QString platform = QApplication::style()->name();
    ApplySkin(u"Caramel"_s);
    EXPECT_EQ(QApplication::style()->name().toLower(), u"fusion"_s);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), SkinPalette(u"Caramel"_s).color(QPalette::Window));

    ApplySkin(u"Native"_s);
    EXPECT_EQ(QApplication::style()->name(), platform);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window),
              QApplication::style()->standardPalette().color(QPalette::Window));
}

TEST_F(Skins, UnknownSkinIsPlainFusion)
{
    // A name that no skin has is not ignored: the style still changes to Fusion, but with Fusion's
    // standard palette.
    ApplySkin(u"Eski Tema"_s);
    EXPECT_EQ(QApplication::style()->name().toLower(), u"fusion"_s);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window),
              QApplication::style()->standardPalette().color(QPalette::Window));
}

// ---------------------------------------------------------------------------------------
// The hint balloon.

struct PositionCase
{
    int x;
    int y;
    QPoint expected;
};

class BalloonPosition : public ::testing::TestWithParam<PositionCase>
{
};

// Each axis is decided by itself. For a window of 1024 by 768, -1 gives 1024 - 220 = 804 across
// and 768 - 100 = 668 down; 0 and 10 are plain coordinates and pass unchanged.
TEST_P(BalloonPosition, MinusOneCountsFromTheMainWindow)
{
    EXPECT_EQ(THintBalloon::BalloonPosition(GetParam().x, GetParam().y, QSize(1024, 768)), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, BalloonPosition,
                         ::testing::Values(PositionCase{-1, -1, QPoint(804, 668)},
                                           PositionCase{10, -1, QPoint(10, 668)},
                                           PositionCase{-1, 20, QPoint(804, 20)},
                                           PositionCase{0, 0, QPoint(0, 0)}));

TEST(HintBalloon, ShowsUntilItsTimerRunsOut)
{
    THintBalloon balloon;
    EXPECT_EQ(balloon.HintTimer().interval(), 2000);
    EXPECT_FALSE(balloon.HintTimer().isActive());

    // The 10 is in seconds and becomes a timer interval of 10000 milliseconds. The 200 is an upper
    // limit for the width, so a short text may give a narrower balloon.
    balloon.ShowBalloon(HintBalloonRequest{30, 40, u"Mesaj Sistemi"_s, u" 3 Adet Okunmamış Mesajınız Var"_s, 10, 200});
    EXPECT_TRUE(balloon.isVisible());
    EXPECT_EQ(balloon.Caption(), u"Mesaj Sistemi"_s);
    EXPECT_EQ(balloon.Text(), u" 3 Adet Okunmamış Mesajınız Var"_s);
    EXPECT_EQ(balloon.pos(), QPoint(30, 40));
    EXPECT_LE(balloon.width(), 200);
    EXPECT_TRUE(balloon.HintTimer().isActive());
    EXPECT_EQ(balloon.HintTimer().interval(), 10000);

    // Calling the handler directly saves waiting the ten seconds; it must both hide the balloon
    // and stop the timer.
    balloon.HintTimerTimer();
    EXPECT_FALSE(balloon.isVisible());
    EXPECT_FALSE(balloon.HintTimer().isActive());

    // The timer itself hides it.
    balloon.ShowBalloon(HintBalloonRequest{30, 40, u"Mesaj Sistemi"_s, u"1"_s, 0, 200});
    EXPECT_TRUE(balloon.isVisible());
    // With a duration of 0 the balloon is still up when ShowBalloon returns, because the timer can
    // only fire once the event loop runs. This wait runs the loop, for at most five seconds.
    QTRY_VERIFY_WITH_TIMEOUT(!balloon.isVisible(), 5000);
    EXPECT_FALSE(balloon.HintTimer().isActive());
}

// ---------------------------------------------------------------------------------------
// The look-and-feel hooks of the data module.

class LookAndFeel : public ::testing::Test
{
protected:
    void SetUp() override { ResetAppGlobals(); }
    void TearDown() override
    {
        QGuiApplication::setLayoutDirection(Qt::LeftToRight);
        ApplySkin(u"Native"_s);
        ResetAppGlobals();
    }
    // Built before SetUp and destroyed after TearDown, as with any fixture member, so it is there
    // during both resets.
    TFSDM mModule;
};

TEST_F(LookAndFeel, RightToLeftProgramGetsTheNativeStyle)
{
    TLookAndFeel lookAndFeel;
    ApplySkin(u"Caramel"_s);
    QGuiApplication::setLayoutDirection(Qt::RightToLeft);
    mModule.GorunumuAyarla();
    EXPECT_TRUE(mModule.NativeStyle);
    // The module's own skin name is separate from the skin in force: it is not the Caramel applied
    // above.
    EXPECT_EQ(mModule.SkinName, u"VisualStudio2013Blue"_s);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window),
              QApplication::style()->standardPalette().color(QPalette::Window))
        << "the skin's palette is gone";
}

TEST_F(LookAndFeel, BalloonOfTheModuleIsShownAndHidden)
{
    TLookAndFeel lookAndFeel;
    // The module is never handed the look object; constructing the object is enough for the call
    // to reach its balloon.
    mModule.ShowHintBalloon(5, 6, u"Mesaj Sistemi"_s, u"2 Adet Okunmamış Mesajınız Var"_s, QString(), 10, 200);
    EXPECT_TRUE(lookAndFeel.HintBalloon().isVisible());
    EXPECT_EQ(lookAndFeel.HintBalloon().Caption(), u"Mesaj Sistemi"_s);
    mModule.HintTimerTimer();
    EXPECT_FALSE(lookAndFeel.HintBalloon().isVisible());
}

TEST_F(LookAndFeel, IsTheLookAndStatusLineWhileItLives)
{
    // Addresses are kept so that the end of the scope is shown to bring back the very same
    // objects, not merely others of the same kind.
    Look* const lookBefore = &CurrentLook();
    StatusLine* const statusLineBefore = &CurrentStatusLine();
    {
        TLookAndFeel lookAndFeel;
        EXPECT_EQ(&CurrentLook(), &lookAndFeel);
        EXPECT_EQ(&CurrentStatusLine(), &lookAndFeel);
    }
    EXPECT_EQ(&CurrentLook(), lookBefore);
    EXPECT_EQ(&CurrentStatusLine(), statusLineBefore);
}

TEST_F(LookAndFeel, ToolkitSpeaksTurkishUntilAnotherLanguageIsChosen)
{
    // A default-constructed QLocale copies the current default, which is put back by hand at the
    // end.
    const QLocale before;
    {
        TLookAndFeel lookAndFeel;
        ASSERT_TRUE(lookAndFeel.UseTurkishToolkit()) << "Qt's Turkish catalogue is installed with the program";
        QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Save);
        // The ampersand only marks the shortcut letter, so it is removed before comparing. A new
        // button box is built after each switch, so its texts are looked up in the catalogue then
        // in force.
        EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text().remove(u'&'), u"İptal"_s);
        EXPECT_EQ(buttons.button(QDialogButtonBox::Save)->text().remove(u'&'), u"Kaydet"_s);
        QCalendarWidget calendar;
        EXPECT_EQ(calendar.locale().monthName(1), u"Ocak"_s);
        EXPECT_EQ(calendar.locale().dayName(1, QLocale::ShortFormat), u"Pzt"_s);
        // Turkish groups thousands with a dot and writes decimals after a comma.
        EXPECT_EQ(QLocale().toString(1234.5, 'f', 2), u"1.234,50"_s);

        // Under another language the toolkit's own texts go back to English.
        lookAndFeel.DeactivateLocalizer();
        QDialogButtonBox english(QDialogButtonBox::Cancel);
        EXPECT_EQ(english.button(QDialogButtonBox::Cancel)->text().remove(u'&'), u"Cancel"_s);
        lookAndFeel.ActivateLocalizer(QString());
        QDialogButtonBox again(QDialogButtonBox::Cancel);
        EXPECT_EQ(again.button(QDialogButtonBox::Cancel)->text().remove(u'&'), u"İptal"_s);
    }
    QDialogButtonBox after(QDialogButtonBox::Cancel);
    EXPECT_EQ(after.button(QDialogButtonBox::Cancel)->text().remove(u'&'), u"Cancel"_s)
        << "the catalogue leaves with the look";
    QLocale::setDefault(before);
}

TEST_F(LookAndFeel, StatusTextGoesToThePanelOfTheMainWindow)
{
    TLookAndFeel lookAndFeel;
    ShowStatus(u"yok"_s, 1); // no main window: nothing happens

    QMainWindow window;
    window.setObjectName(u"FMainS"_s);
    auto* bar = new QStatusBar(&window);
    bar->setObjectName(u"SB"_s);
    window.setStatusBar(bar);
    auto* panel0 = new QLabel(bar);
    auto* panel1 = new QLabel(bar);
    // The panel number is the order of adding: this label answers to 0 and the next to 1.
    bar->addWidget(panel0);
    bar->addWidget(panel1);
    window.show();

    ShowStatus(u"05.03.2026 : ALI (3) Logged In FIRMA All Branches TL tr"_s, 1);
    EXPECT_EQ(panel1->text(), u"05.03.2026 : ALI (3) Logged In FIRMA All Branches TL tr"_s);
    ShowStatus(u"Hazır"_s, 0);
    EXPECT_EQ(panel0->text(), u"Hazır"_s);
    ShowStatus(u"yok"_s, 5); // no such panel
    // The global is set after panel 0 has received a text, so the check below shows that the panel
    // is emptied, not just left alone. TearDown resets it.
    TranslationActive = true;
    ShowStatus(u"Kayıt eklendi"_s, 0);
    EXPECT_EQ(panel0->text(), QString()) << "panel 0 stays empty under another language";
    ShowStatus(u"EN"_s, 1);
    EXPECT_EQ(panel1->text(), u"EN"_s);
}

// ---------------------------------------------------------------------------------------
// Striped grid rows.

struct StripeCase
{
    int recNo;
    bool selected;
    // False for row 4 although it is even, because it is selected and selection wins.
    bool striped; // painted grey
};

class StripedRows : public ::testing::TestWithParam<StripeCase>
{
};

TEST_P(StripedRows, EvenRowsAreGrey)
{
    QStyleOptionViewItem option;
    option.palette.setColor(QPalette::Window, QColor(0xFF, 0xFF, 0xF0));
    option.palette.setColor(QPalette::WindowText, QColor(0x10, 0x20, 0x30));
    // Red differs from the window text colour, so it shows whether the text colour was replaced:
    // it must be for plain rows and must not be for selected ones.
    option.palette.setColor(QPalette::Text, Qt::red);
    const QBrush before = option.backgroundBrush;
    DrawStripedGridCell(option, GetParam().recNo, GetParam().selected);
    if (GetParam().selected) {
        EXPECT_EQ(option.backgroundBrush, before) << "a selected row keeps the grid's own look";
        EXPECT_EQ(option.palette.color(QPalette::Text), QColor(Qt::red));
        return;
    }
    // Row 2 turns grey, while rows 1 and 3 take the palette's window colour; the background is set
    // either way.
    const QColor expected = GetParam().striped ? QColor(0xE6, 0xE6, 0xE6) : QColor(0xFF, 0xFF, 0xF0);
    EXPECT_EQ(option.backgroundBrush.color(), expected);
    EXPECT_EQ(option.palette.color(QPalette::Text), QColor(0x10, 0x20, 0x30));
}

INSTANTIATE_TEST_SUITE_P(Cases, StripedRows,
                         ::testing::Values(StripeCase{1, false, false}, StripeCase{2, false, true},
                                           StripeCase{3, false, false}, StripeCase{4, true, false}));

} // namespace

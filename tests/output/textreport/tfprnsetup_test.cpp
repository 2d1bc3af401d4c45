/*
 * Tests the printer and screen setup dialog TFPrnSetup: what it shows on opening, what its save
 * button writes to CONFIG and to the global OutputType, and how it acts on a report window that is
 * already open. Constructing the dialog reads the station rows and creates missing ones with its
 * own defaults, so each case sets rows and OutputType before constructing it. The fields are then
 * changed directly and saved or cancelled by a button click, without the dialog being shown.
 * TFCikti creates some of the same rows with other defaults, so which of the two is made first
 * decides the values a case expects.
 */
#include "appglobals.h"
#include "configtable.h"
#include "dialogs.h"
#include "qtprinters.h"
#include "scripteddialogs.h"
#include "settings.h"
#include "tfcikti.h"
#include "tfprnsetup.h"
#include "tfsdm.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QFontDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Must match the section the dialog itself uses, or the stored rows would not show up in its
// fields.
const QString kPrinter = u"Printer"_s;

// The setup on this computer's settings in CONFIG, with the run's output kind restored
// after each case.
class TFPrnSetupTest : public ConfigTest
{
protected:
    void SetUp() override
    {
        ConfigTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // OutputType is a global that saving changes, so without this a case would hand its choice
        // to the next one.
        mSavedOutputType = OutputType;
    }
    void TearDown() override
    {
        OutputType = mSavedOutputType;
        ConfigTest::TearDown();
    }

    void StoreStation(const QString& key, const QString& value)
    {
        ASSERT_TRUE(WriteStationConfig(kPrinter, key, value));
    }
    static std::optional<QString> Stored(const QString& key)
    {
        return StoredConfigValue(StationSection(kPrinter), key);
    }
    // "&Kaydet" as the user presses it; true when the dialog closed with OK.
    static bool Save(TFPrnSetup& setup)
    {
        setup.BtnPost->click();
        // A dialog that was never finished has the result 0, which is Rejected, so a save that
        // fails and leaves the dialog open also gives false.
        return setup.result() == QDialog::Accepted;
    }

    int mSavedOutputType = 0;
    ScriptedDialogs mDialogs;
    DialogsScope mScope{mDialogs};
};

TEST_P(TFPrnSetupTest, ShowsTheSettingsWithTheSetupsDefaults)
{
    // Set before the dialog is built, since the matching radio button, here RGCikti2, is checked
    // on opening.
    OutputType = 2;
    TFPrnSetup setup;
    EXPECT_EQ(setup.windowTitle(), u"Ekran ve Yazici Ayarlari"_s);
    EXPECT_EQ(setup.EkranFontName->currentText(), u"Courier New"_s);
    EXPECT_EQ(setup.EkranFontSize->currentText(), u"9"_s);
    EXPECT_EQ(setup.WinSatS->currentText(), u"75"_s);
    EXPECT_EQ(setup.WinFontName->currentText(), u"Courier New"_s);
    // The setup's default is 8 where the report window's is 9; the first of them to open writes
    // the row, and the other then shows that value.
    EXPECT_EQ(setup.WinFontSize->currentText(), u"8"_s);
    EXPECT_EQ(setup.DosSatS->currentText(), u"55"_s);
    EXPECT_EQ(setup.DosKoyu->text(), u"027014"_s);
    EXPECT_EQ(setup.DosDar->text(), u"027015"_s);
    EXPECT_EQ(setup.CheckedOutputKind(), 2);
    EXPECT_TRUE(setup.findChild<QRadioButton*>(u"RGCikti2"_s)->isChecked());
    // The setup's defaults create the rows nobody wrote yet.
    EXPECT_EQ(Stored(u"Windows Çıktısındaki Font Büyüklüğü"_s), u"8"_s);
    EXPECT_EQ(Stored(u"Ekran Çıktı Font Adı"_s), u"Courier New"_s);
}

TEST_P(TFPrnSetupTest, StoredValuesAreShownAsStored)
{
    // With rows already there, the dialog must show them and not its defaults of 75 and "Courier
    // New".
    StoreStation(u"Windows Çıktısında Satır Sayısı"_s, u"62"_s);
    StoreStation(u"Ekran Çıktı Font Adı"_s, u"Courier"_s);
    TFPrnSetup setup;
    EXPECT_EQ(setup.WinSatS->currentText(), u"62"_s);
    EXPECT_EQ(setup.EkranFontName->currentText(), u"Courier"_s);
}

TEST_P(TFPrnSetupTest, SaveStoresTheFieldsAndTheRunsOutputKind)
{
    OutputType = 0;
    TFPrnSetup setup;
    setup.EkranFontName->setCurrentText(u"DejaVu Sans Mono"_s);
    setup.EkranFontSize->setCurrentText(u"12"_s);
    setup.WinSatS->setCurrentText(u"60"_s);
    setup.WinFontName->setCurrentText(u"Liberation Mono"_s);
    setup.WinFontSize->setCurrentText(u"10"_s);
    setup.DosSatS->setCurrentText(u"57"_s);
    setup.DosKoyu->setText(u"027069"_s);
    setup.DosDar->setText(u"027015"_s);
    // The number at the end of the button's name is the kind it stands for, so OutputType must be
    // 3 after saving.
    setup.findChild<QRadioButton*>(u"RGCikti3"_s)->setChecked(true);
    ASSERT_TRUE(Save(setup));

    EXPECT_EQ(Stored(u"Ekran Çıktı Font Adı"_s), u"DejaVu Sans Mono"_s);
    EXPECT_EQ(Stored(u"Ekran Çıktı Font Büyüklüğü"_s), u"12"_s);
    EXPECT_EQ(Stored(u"Windows Çıktısında Satır Sayısı"_s), u"60"_s);
    EXPECT_EQ(Stored(u"Windows Çıktısındaki Font Adı"_s), u"Liberation Mono"_s);
    EXPECT_EQ(Stored(u"Windows Çıktısındaki Font Büyüklüğü"_s), u"10"_s);
    EXPECT_EQ(Stored(u"DOS Çıktı Satır Sayısı"_s), u"57"_s);
    EXPECT_EQ(Stored(u"DOS Çıktı Koyu Yazı Komutu"_s), u"027069"_s);
    EXPECT_EQ(OutputType, 3);
    // The list output kind of this computer is a setting of its own, left alone.
    EXPECT_EQ(Stored(u"Listeden Çıktı Türü (0:EkranI 1:EkranII 2:Excel 3:Dosya 5:XML 9:Yazici)"_s), std::nullopt);
    EXPECT_TRUE(mDialogs.Messages().isEmpty()) << mDialogs.Texts().join(u'|').toStdString();
}

TEST_P(TFPrnSetupTest, EmptyFieldsKeepTheirValueButTheRawCommandsMayBeEmptied)
{
    StoreStation(u"Windows Çıktısında Satır Sayısı"_s, u"65"_s);
    StoreStation(u"Ekran Çıktı Font Adı"_s, u"Courier"_s);
    TFPrnSetup setup;
    setup.WinSatS->setCurrentText(QString());
    // Spaces alone count as empty, so the stored font name stays.
    setup.EkranFontName->setCurrentText(u"  "_s);
    setup.DosKoyu->clear();
    setup.DosDar->clear();
    ASSERT_TRUE(Save(setup));
    EXPECT_EQ(Stored(u"Windows Çıktısında Satır Sayısı"_s), u"65"_s);
    EXPECT_EQ(Stored(u"Ekran Çıktı Font Adı"_s), u"Courier"_s);
    // The "?" stands in for a missing row and makes the check fail, so only a row that exists and
    // is blank passes. Trimming lets a value of spaces count as blank.
    EXPECT_EQ(Stored(u"DOS Çıktı Koyu Yazı Komutu"_s).value_or(u"?"_s).trimmed(), QString());
    EXPECT_EQ(Stored(u"DOS Çıktı Dar Yazı Modu"_s).value_or(u"?"_s).trimmed(), QString());
}

struct KindCase
{
    const char* name;
    int outputType;
    // The expected result of CheckedOutputKind(), with -1 for no button checked.
    int checked;
};

// A kind other than the four shows no choice, and saving keeps it.
TEST_P(TFPrnSetupTest, OutputKindsBeyondTheFourShowNoChoiceAndSurviveSaving)
{
    // The last case is the counterpart: kind 1 has a button, so it is shown as checked and saved
    // as itself.
    const KindCase cases[] = {{"Xml", 5, -1}, {"Printer", 9, -1}, {"Negative", -1, -1}, {"ScreenII", 1, 1}};
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.name);
        OutputType = c.outputType;
        TFPrnSetup setup;
        EXPECT_EQ(setup.CheckedOutputKind(), c.checked);
        ASSERT_TRUE(Save(setup));
        EXPECT_EQ(OutputType, c.outputType);
    }
}

TEST_P(TFPrnSetupTest, SavingUpdatesTheOpenReportWindow)
{
    // Opened before the setup and never handed to it, so the setup has to find the open window by
    // itself.
    TFCikti window;
    TFPrnSetup setup;
    setup.EkranFontName->setCurrentText(u"DejaVu Sans Mono"_s);
    setup.EkranFontSize->setCurrentText(u"13"_s);
    setup.WinSatS->setCurrentText(u"50"_s);
    setup.WinFontSize->setCurrentText(u"11"_s);
    ASSERT_TRUE(Save(setup));
    EXPECT_EQ(window.M->font().pointSize(), 13);
    EXPECT_EQ(window.M->font().family(), u"DejaVu Sans Mono"_s);
    EXPECT_EQ(window.ESS->text(), u"50"_s);
    EXPECT_EQ(window.EFB->text(), u"11"_s);
}

TEST_P(TFPrnSetupTest, AScreenSizeThatIsNoNumberLeavesTheWindowButStoresTheSettings)
{
    TFCikti window;
    const QFont before = window.M->font();
    TFPrnSetup setup;
    // The bad size stops the whole update of the window: its line count stays at 75 although 45 is
    // valid. The rows are written all the same, "iri" included.
    setup.EkranFontSize->setCurrentText(u"iri"_s);
    setup.WinSatS->setCurrentText(u"45"_s);
    ASSERT_TRUE(Save(setup));
    EXPECT_EQ(window.M->font(), before);
    EXPECT_EQ(window.ESS->text(), u"75"_s);
    EXPECT_EQ(Stored(u"Ekran Çıktı Font Büyüklüğü"_s), u"iri"_s);
    EXPECT_EQ(Stored(u"Windows Çıktısında Satır Sayısı"_s), u"45"_s);
}

TEST_P(TFPrnSetupTest, FontButtonsWorkOnlyWithAReportWindowOpen)
{
    {
        // This first setup is made without a report window, so its buttons are off. It also
        // creates the rows with the setup's defaults, which is why "Courier New" and 8 are
        // expected further down although a TFCikti opens next.
        TFPrnSetup setup;
        EXPECT_FALSE(setup.BtnEkranFont->isEnabled());
        EXPECT_FALSE(setup.BtnWinFont->isEnabled());
    }
    TFCikti window;
    // A second setup is needed here, built after the window, to see the buttons enabled.
    TFPrnSetup setup;
    EXPECT_TRUE(setup.BtnEkranFont->isEnabled());
    EXPECT_TRUE(setup.BtnWinFont->isEnabled());

    TFCikti* w = &window;
    mDialogs.QueueModalForm(u"QFontDialog"_s, QDialog::Accepted, [w] {
        // The dialog is looked up below the report window and not below the setup, which explains
        // why the buttons need such a window.
        w->findChild<QFontDialog*>(u"FontDialog1"_s)->setCurrentFont(QFont(u"DejaVu Sans Mono"_s, 16));
    });
    // The chosen font goes into the fields of the button pressed; the screen size keeps its 9.
    setup.BtnWinFont->click();
    EXPECT_EQ(setup.WinFontName->currentText(), u"DejaVu Sans Mono"_s);
    EXPECT_EQ(setup.WinFontSize->currentText(), u"16"_s);
    EXPECT_EQ(setup.EkranFontSize->currentText(), u"9"_s) << "the other button's fields";

    mDialogs.QueueModalForm(u"QFontDialog"_s, QDialog::Rejected);
    setup.BtnEkranFont->click();
    EXPECT_EQ(setup.EkranFontName->currentText(), u"Courier New"_s);
    // Nothing is stored before "&Kaydet".
    EXPECT_EQ(Stored(u"Windows Çıktısındaki Font Büyüklüğü"_s), u"8"_s);
}

TEST_P(TFPrnSetupTest, AValueThatCannotBeStoredKeepsTheDialogOpen)
{
    OutputType = 0;
    TFPrnSetup setup;
    // 250 characters are more than the setting can hold, so this one write fails.
    setup.DosKoyu->setText(QString(250, u'7'));
    setup.findChild<QRadioButton*>(u"RGCikti2"_s)->setChecked(true);
    EXPECT_FALSE(Save(setup));
    EXPECT_FALSE(mDialogs.Messages().isEmpty()) << "the settings say why";
    // The choice of kind 2 must not take effect when a setting fails, and the command row keeps
    // the default it got when the dialog opened.
    EXPECT_EQ(OutputType, 0);
    EXPECT_EQ(Stored(u"DOS Çıktı Koyu Yazı Komutu"_s), u"027014"_s);
}

TEST_P(TFPrnSetupTest, CancelStoresNothing)
{
    OutputType = 0;
    TFPrnSetup setup;
    setup.WinSatS->setCurrentText(u"80"_s);
    setup.findChild<QRadioButton*>(u"RGCikti1"_s)->setChecked(true);
    setup.BtnVazgec->click();
    // The row exists only because opening the dialog created it with 75; the 80 typed into the
    // field must not reach it.
    EXPECT_EQ(Stored(u"Windows Çıktısında Satır Sayısı"_s), u"75"_s);
    EXPECT_EQ(OutputType, 0);
}

// Supplies the instantiation that the TEST_P cases need in order to run.
KAVIX_BOTH_BACKENDS(TFPrnSetupTest);

} // namespace

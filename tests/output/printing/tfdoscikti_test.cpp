/*
 * Checks the printer chooser at three levels: the function that computes the combo box entries,
 * the TFDosCikti form itself, and ChooseDosPrinter, which shows the form and returns the pick or
 * nullopt. ScriptedDialogs answers the modal form from a queue that must be filled before the
 * call, while ShowingDialogs really shows it and runs an action that has to close it. A
 * DialogsScope puts either one in place for the length of a test.
 */
#include "dialogs.h"
#include "printerlist.h"
#include "scripteddialogs.h"
#include "showingdialogs.h"
#include "tfdoscikti.h"
#include "tprncombobox.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A printer list with names set by the test, so results do not depend on the machine's printers.
// The tests pass it as a temporary that is gone once the form is constructed, so the form has to
// take the names in its constructor.
class FixedPrinters : public PrinterList
{
public:
    explicit FixedPrinters(QStringList names) : mNames(std::move(names)) {}
    QStringList Names() const override { return mNames; }

private:
    QStringList mNames;
};

// Finds the chooser among the application's top-level windows, since ChooseDosPrinter creates it
// and gives no pointer to it. Null means that no chooser exists, which one test uses to show that
// it was freed.
TFDosCikti* OpenChooser()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* chooser = qobject_cast<TFDosCikti*>(window))
            return chooser;
    }
    return nullptr;
}

struct ComboCase
{
    const char* name;
    QStringList names;
    QString defaultPrinter;
    QStringList items;
    // An index into items, not into names. In RenderingSubsystemDropped "Kasa" is third in names
    // but second in items, so 1 is expected. It is -1 when items is empty.
    int selected;
};

class PrinterComboChoicesTest : public ::testing::TestWithParam<ComboCase>
{
};

TEST_P(PrinterComboChoicesTest, OffersThePrintersAndSelectsTheDefault)
{
    const ComboCase& c = GetParam();
    const PrinterComboChoices choices = PrinterComboChoicesFrom(c.names, c.defaultPrinter);
    EXPECT_EQ(choices.items, c.items);
    EXPECT_EQ(choices.selected, c.selected);
}

// A default that is missing, empty or filtered out falls back to index 0.
// RenderingSubsystemNeverSelected shows the last of these: the default is in names, but its entry
// is dropped, so "Bar" at 0 is selected.
INSTANTIATE_TEST_SUITE_P(
    Cases, PrinterComboChoicesTest,
    ::testing::Values(ComboCase{"DefaultOffered",
                                {u"Bar"_s, u"Kasa"_s, u"Mutfak"_s},
                                u"Kasa"_s,
                                {u"Bar"_s, u"Kasa"_s, u"Mutfak"_s},
                                1},
                      ComboCase{
                          "DefaultNotOffered", {u"Bar"_s, u"Kasa"_s}, u"Teras"_s, {u"Bar"_s, u"Kasa"_s}, 0},
                      ComboCase{"NoDefault", {u"Bar"_s, u"Kasa"_s}, QString(), {u"Bar"_s, u"Kasa"_s}, 0},
                      ComboCase{"RenderingSubsystemDropped",
                                {u"Rendering Subsystem"_s, u"Bar"_s, u"Kasa"_s},
                                u"Kasa"_s,
                                {u"Bar"_s, u"Kasa"_s},
                                1},
                      ComboCase{"RenderingSubsystemNeverSelected",
                                {u"Rendering Subsystem"_s, u"Bar"_s},
                                u"Rendering Subsystem"_s,
                                {u"Bar"_s},
                                0},
                      ComboCase{"Empty", {}, u"Bar"_s, {}, -1},
                      ComboCase{"OnlyRenderingSubsystem", {u"Rendering Subsystem"_s}, QString(), {}, -1}),
    [](const ::testing::TestParamInfo<ComboCase>& info) { return std::string(info.param.name); });

// The chooser shown offscreen, found by its controls' names.
class TFDosCiktiTest : public ::testing::Test
{
protected:
    // Leaves no chooser behind for the next test, because OpenChooser searches the windows of the
    // whole application.
    void TearDown() override
    {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->isVisible())
                window->hide();
        }
        // Deferred deletions normally wait for an event loop, and none runs here, so they are
        // delivered by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    ScriptedDialogs mDialogs;
    // Refers to mDialogs and so must be declared after it: members are destroyed in reverse order,
    // and the scope ends while the dialogs still exist.
    DialogsScope mScope{mDialogs};
};

TEST_F(TFDosCiktiTest, ListsThePrintersWithoutRenderingSubsystemAndSelectsTheDefault)
{
    TFDosCikti form(FixedPrinters({u"Bar"_s, u"Rendering Subsystem"_s, u"Kasa"_s}), u"Kasa"_s);
    form.show();
    EXPECT_EQ(form.windowTitle(), u"Yazici Seçimi"_s);
    auto* combo = form.findChild<TPrnComboBox*>(u"PCB"_s);
    ASSERT_NE(combo, nullptr);
    EXPECT_FALSE(combo->isEditable());
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items.append(combo->itemText(i));
    EXPECT_EQ(items, (QStringList{u"Bar"_s, u"Kasa"_s}));
    EXPECT_EQ(combo->currentText(), u"Kasa"_s);
    EXPECT_EQ(form.ChosenPrinter(), u"Kasa"_s);
    EXPECT_EQ(form.findChild<QLabel*>(u"Label1"_s)->text(), u"Lütfen &Yaziciyi Seçiniz :"_s);
    EXPECT_EQ(form.findChild<QPushButton*>(u"BtnYazdir"_s)->text(), u"Ya&zdir"_s);
    EXPECT_EQ(form.findChild<QPushButton*>(u"BtnVazgec"_s)->text(), u"&Vazgeç"_s);
    EXPECT_NE(form.findChild<QProgressBar*>(u"ProgressBar1"_s), nullptr);
}

TEST_F(TFDosCiktiTest, WithoutTheDefaultInTheListTheFirstPrinterIsSelected)
{
    // The first name given is the filtered one, so the first entry of the combo box is "Bar".
    TFDosCikti form(FixedPrinters({u"Rendering Subsystem"_s, u"Bar"_s, u"Kasa"_s}), u"Teras"_s);
    form.show();
    EXPECT_EQ(form.findChild<TPrnComboBox*>(u"PCB"_s)->currentText(), u"Bar"_s);
}

TEST_F(TFDosCiktiTest, AnEmptyListChoosesNothing)
{
    TFDosCikti form(FixedPrinters({}), u"Bar"_s);
    form.show();
    EXPECT_EQ(form.findChild<TPrnComboBox*>(u"PCB"_s)->count(), 0);
    EXPECT_EQ(form.ChosenPrinter(), QString());
}

TEST_F(TFDosCiktiTest, TheButtonsEndTheFormWithOkAndCancel)
{
    for (const auto& [button, result] : {std::pair{u"BtnYazdir"_s, int(QDialog::Accepted)},
                                         std::pair{u"BtnVazgec"_s, int(QDialog::Rejected)}}) {
        TFDosCikti form(FixedPrinters({u"Bar"_s}), QString());
        // A new QDialog already has the result 0, which equals Rejected. Without this value, which
        // neither button gives, the cancel case would pass even if the click did not set a result.
        form.setResult(-1);
        form.show();
        form.findChild<QPushButton*>(button)->click();
        EXPECT_EQ(form.result(), result) << button.toStdString();
        EXPECT_FALSE(form.isVisible()) << button.toStdString();
    }
}

TEST_F(TFDosCiktiTest, ChooseDosPrinterGivesThePrinterPickedOnOk)
{
    // The callback stands in for the user while ChooseDosPrinter has the form open. Its ASSERT_NE
    // leaves just the lambda, not the test.
    mDialogs.QueueModalForm(u"TFDosCikti"_s, QDialog::Accepted, [] {
        TFDosCikti* chooser = OpenChooser();
        ASSERT_NE(chooser, nullptr);
        chooser->PCB->setCurrentIndex(chooser->PCB->findText(u"Mutfak"_s));
    });
    EXPECT_EQ(ChooseDosPrinter({u"Bar"_s, u"Mutfak"_s}), u"Mutfak"_s);
    EXPECT_EQ(mDialogs.FormsShown(), QStringList{u"TFDosCikti"_s});
    EXPECT_EQ(OpenChooser(), nullptr) << "the chooser is freed";
}

TEST_F(TFDosCiktiTest, ChooseDosPrinterGivesNothingOnCancelOrAnEmptyList)
{
    mDialogs.QueueModalForm(u"TFDosCikti"_s, QDialog::Rejected);
    EXPECT_EQ(ChooseDosPrinter({u"Bar"_s}), std::nullopt);
    // Even OK gives nothing here: with no entries there is no printer to choose, so the result is
    // nullopt and not an empty name.
    mDialogs.QueueModalForm(u"TFDosCikti"_s, QDialog::Accepted);
    EXPECT_EQ(ChooseDosPrinter({}), std::nullopt);
    EXPECT_TRUE(mDialogs.Messages().isEmpty());
}

TEST_F(TFDosCiktiTest, WithoutADisplayTheChooserIsRefused)
{
    // Takes the dialogs away to imitate a program without a display. They are put back before the
    // check, so the fixture ends with its own dialogs in place whatever the result.
    SetDialogs(nullptr);
    const std::optional<QString> chosen = ChooseDosPrinter({u"Bar"_s});
    SetDialogs(&mDialogs);
    EXPECT_EQ(chosen, std::nullopt);
}

// The chooser running modally. A test that finds none stops here: nothing else would end
// the modal loop.
TFDosCikti* ShownChooser()
{
    // The active modal widget is asked for instead of any top-level window, so a chooser shown
    // without being modal counts as a failure.
    auto* chooser = qobject_cast<TFDosCikti*>(QApplication::activeModalWidget());
    if (!chooser || !chooser->isVisible()) {
        ADD_FAILURE() << "the chooser is not shown modally";
        // Ends the whole test process. The failure is recorded first so that the reason is
        // printed.
        std::abort();
    }
    return chooser;
}

TEST(TFDosCiktiShown, TheUserPicksAPrinterAndPrintsIt)
{
    ShowingDialogs dialogs;
    DialogsScope scope(dialogs);
    // Runs while ChooseDosPrinter waits in the modal loop. The click on the button ends that loop,
    // so an action without a click would leave the call waiting.
    dialogs.act = [] {
        TFDosCikti* chooser = ShownChooser();
        chooser->PCB->setCurrentIndex(1);
        chooser->findChild<QPushButton*>(u"BtnYazdir"_s)->click();
    };
    EXPECT_EQ(ChooseDosPrinter({u"Bar"_s, u"Kasa"_s}), u"Kasa"_s);

    // Replaces the first action, so the second call is cancelled instead of picking again.
    dialogs.act = [] { ShownChooser()->findChild<QPushButton*>(u"BtnVazgec"_s)->click(); };
    EXPECT_EQ(ChooseDosPrinter({u"Bar"_s, u"Kasa"_s}), std::nullopt);
}

} // namespace

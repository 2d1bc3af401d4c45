/*
 * Checks the base form TFormML and its descendants: translated captions, hot keys, closing,
 * finger-sized buttons, solar date pickers and the caption editor. Small sample forms are shown,
 * clicked and typed into, while fake services and scripted dialogs record what the form asked of
 * them. Showing is the step where a form translates its captions and swaps its date editors for
 * pickers, so the globals that steer this are set before it. The fixtures reset shared state after
 * each test, and the tests that depend on stored settings run once per database backend.
 */
#include "tformml.h"

#include "appglobals.h"
#include "configtable.h"
#include "dbtest.h"
#include "dialogroutines.h"
#include "formstyle.h"
#include "fakeservices.h"
#include "scripteddialogs.h"
#include "settings.h"
#include "tfconfirmmsgform.h"
#include "tfsdm.h"
#include "tfsimple.h"
#include "translate.h"
#include "tsolardateedit.h"
#include "widgettesthelpers.h"

#include <QAction>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QFrame>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QToolButton>
#include <QTest>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// A form with a label, a button and a date editor, as descendants build them.
class SampleForm : public TFormML
{
public:
    explicit SampleForm(QWidget* parent = nullptr) : TFormML(parent)
    {
        setWindowTitle(u"Masa Listesi"_s);
        auto* layout = new QVBoxLayout(this);
        label = new QLabel(u"Masa No"_s, this);
        button = new QPushButton(u"Kaydet"_s, this);
        // Same text as the caption, so one dictionary entry must translate both.
        button->setToolTip(u"Kaydet"_s);
        date = new QDateEdit(QDate(2024, 3, 20), this);
        // The picker for this editor is named after it, PERS_dtpTarih, and the tests find it that
        // way.
        date->setObjectName(u"dtpTarih"_s);
        layout->addWidget(label);
        layout->addWidget(button);
        layout->addWidget(date);
    }

    QLabel* label;
    QPushButton* button;
    QDateEdit* date;
};

// A base dialog with a date editor in its body.
class SampleDialog : public TFSimple
{
public:
    SampleDialog()
    {
        // The layout goes on Panel3, the body of the base dialog, not on the dialog itself.
        auto* layout = new QVBoxLayout(Panel3);
        date = new QDateEdit(QDate(2024, 3, 20), Panel3);
        date->setObjectName(u"dtpTarih"_s);
        layout->addWidget(date);
        stamp = new QDateTimeEdit(QDateTime(QDate(2024, 3, 20), QTime(15, 30)), Panel3);
        stamp->setObjectName(u"dtpZaman"_s);
        layout->addWidget(stamp);
        // A time editor has no date to convert, so of the three editors this one must stay without
        // a picker.
        time = new QTimeEdit(QTime(9, 0), Panel3);
        time->setObjectName(u"dtpSaat"_s);
        layout->addWidget(time);
    }
    // A page built after the form was shown, with two date editors without names.
    QWidget* AddPageLater()
    {
        auto* page = new QWidget(Panel3);
        auto* layout = new QVBoxLayout(page);
        layout->addWidget(new QDateEdit(QDate(2024, 3, 20), page));
        layout->addWidget(new QDateEdit(QDate(2024, 3, 21), page));
        Panel3->layout()->addWidget(page);
        // Called last, when the editors already sit in the page's layout and a picker can take
        // their place there.
        AdoptControls(page);
        return page;
    }
    // Lets a test adopt the same page twice, to see that no second picker appears.
    void AdoptAgain(QWidget* page) { AdoptControls(page); }

    QDateEdit* date;
    QDateTimeEdit* stamp;
    QTimeEdit* time;
};

// Gives null when the editor has no picker. Editors without a name all share the bare prefix, so
// they cannot be told apart this way.
TSolarDateEdit* PickerOf(QWidget* form, const QString& editorName)
{
    return form->findChild<TSolarDateEdit*>(u"PERS_"_s + editorName);
}

// Types `text` over the picker's text and leaves it with Enter.
void TypeSolarDate(TSolarDateEdit* picker, const QString& text)
{
    auto* line = picker->findChild<QLineEdit*>();
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_NE(line, nullptr);
    // With everything selected, the first key replaces the old date instead of adding to it.
    line->selectAll();
    QTest::keyClicks(line, text);
    QTest::keyClick(line, Qt::Key_Return);
}

// Records what the caption editor asked and whether the handles marked the control then.
class CaptionDialogs : public ScriptedDialogs
{
public:
    std::optional<QString> AskText(const QString& caption, const QString& prompt, const QString& value) override
    {
        values.append(value);
        // Looked at while the question is open, since the handles are gone again by the time the
        // click returns. A marked control has eight of them.
        handlesShown = form && form->Nodes().size() == 8 && form->Nodes().first()->isVisible();
        return ScriptedDialogs::AskText(caption, prompt, value);
    }
    // A QPointer turns null by itself if the form is destroyed first, and the check above then
    // gives false.
    QPointer<TFormML> form;
    QStringList values;
    bool handlesShown = false;
};

class FormTest : public ::testing::Test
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

    // Shows `form` and makes it the active window, so its hot keys work.
    static void Activate(QWidget* form)
    {
        form->show();
        form->activateWindow();
        QApplication::setActiveWindow(form);
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    }
};

TEST_F(FormTest, DictionaryHotKeyOpensTheDictionaryEditorForTheForm)
{
    SampleForm form;
    // The dictionary editor is told this object name, not the class or the window title.
    form.setObjectName(u"FMasaListesi"_s);
    FakeEditors editors;
    Activate(&form);
    QTest::keyClick(form.button, Qt::Key_L, Qt::ControlModifier | Qt::AltModifier);
    QTest::keyClick(form.button, Qt::Key_L, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    EXPECT_EQ(editors.dictionaryForms, QStringList{u"FMasaListesi"_s}) << "only Ctrl+Alt+L, not with Shift";
}

TEST_F(FormTest, FormShowTranslatesCaptionsAndTellsTheOpener)
{
    TranslationActive = true;
    // A text that is not listed gives an empty string from value().
    const QHash<QString, QString> dictionary{
        {u"Masa No"_s, u"Table No"_s}, {u"Kaydet"_s, u"Save"_s}, {u"Masa Listesi"_s, u"Tables"_s}};
    FakeLanguageDictionary language([dictionary](const QString& text) { return dictionary.value(text); });

    // Declared before the form so that it is destroyed after it: the form still calls the opener's
    // StdFormOnDestroy while it goes.
    SampleForm opener;
    QList<TFormML*> shown;
    QList<TFormML*> destroyed;
    opener.StdFormOnShow = [&](TFormML* f) { shown.append(f); };
    opener.StdFormOnDestroy = [&](TFormML* f) { destroyed.append(f); };
    auto form = std::make_unique<SampleForm>();
    // Kept for comparing addresses only, since the form is already gone at the last check.
    TFormML* formPointer = form.get();
    form->FCSRSender = &opener;
    form->show();
    EXPECT_EQ(form->label->text(), u"Table No"_s);
    EXPECT_EQ(form->button->text(), u"Save"_s);
    EXPECT_EQ(form->button->toolTip(), u"Save"_s);
    EXPECT_EQ(form->windowTitle(), u"Tables"_s);
    EXPECT_EQ(shown, QList<TFormML*>{formPointer});

    // Translating again starts from the designed captions; a caption the code changed
    // since counts as designed.
    form->label->setText(u"Kaydet"_s);
    // Captions are translated on showing, so the form has to be hidden and shown again. With
    // translation off the button returns from Save to Kaydet, while the label keeps the text set
    // just above and does not go back to Masa No.
    form->hide();
    TranslationActive = false;
    form->show();
    EXPECT_EQ(form->button->text(), u"Kaydet"_s);
    EXPECT_EQ(form->label->text(), u"Kaydet"_s);

    form.reset();
    EXPECT_EQ(destroyed, QList<TFormML*>{formPointer});
}

TEST_F(FormTest, MenuItemGivesTheCaptionUnlessTheFormStaysOutOfTheWindowList)
{
    for (const bool noShow : {false, true}) {
        SampleForm form;
        auto* item = new QAction(u"Masa Tanımları"_s, &form);
        // The form knows the item by this object name. Its text replaces the window title on
        // showing, so both the item and the flag must be in place before show().
        item->setObjectName(u"mnuFormCaption"_s);
        form.NoShowInWindowList = noShow;
        form.show();
        EXPECT_EQ(form.windowTitle(), noShow ? u"Masa Listesi"_s : u"Masa Tanımları"_s);
    }
}

TEST_F(FormTest, AShownFormIsFreedOnCloseAndAModalOneStaysWithItsCaller)
{
    FakeFormHost host;
    const QList<QObject*>& removed = host.removedTabs;
    QPointer<SampleForm> shown = new SampleForm;
    // The QPointer is null after deletion, so the address is kept apart to compare with the host's
    // list of removed tabs.
    SampleForm* shownPointer = shown.data();
    shown->show();
    shown->close();
    // Closing only schedules the deletion, so the form can still be read here; FlushDeletes then
    // carries it out.
    EXPECT_EQ(shown->LastCloseAction(), TFormML::CloseAction::Free);
    FlushDeletes();
    EXPECT_TRUE(shown.isNull());
    EXPECT_EQ(removed, QList<QObject*>{shownPointer});

    SampleForm modal;
    // Registered beforehand because exec() does not return until the dialog is closed.
    WhenModalShown([](QWidget* window) { static_cast<QDialog*>(window)->accept(); });
    EXPECT_EQ(modal.exec(), QDialog::Accepted);
    FlushDeletes();
    // The recorded action is Free here as well, but the form lives on the stack and must not be
    // deleted by its own close: flushing the deletions leaves it alone.
    EXPECT_EQ(modal.LastCloseAction(), TFormML::CloseAction::Free);
    EXPECT_EQ(modal.windowTitle(), u"Masa Listesi"_s) << "still alive after its FormClose";
}

// Forms worked by fingers: the named buttons grow to a finger's size and the fixed button bar
// with them; a larger button, Qt's own buttons and the forms of other programs stay as they are.
TEST_F(FormTest, TouchScreenFormsFitTheirButtonsToAFinger)
{
    // The guard runs on every way out of the test, including a failed ASSERT, so later tests start
    // with the desk sizes.
    const auto restore = qScopeGuard([] {
        TouchScreenForms = false;
        BigScreenMode = false;
    });
    const auto showWith = [](bool touch, bool big) {
        // The modes are set before the form is built, and the extra button is added before it is
        // shown, so it goes through the same fitting as the form's own.
        TouchScreenForms = touch;
        BigScreenMode = big;
        auto form = std::make_unique<SampleDialog>();
        auto* wide = new QPushButton(u"Büyük"_s, form->Panel3);
        wide->setObjectName(u"btnBuyuk"_s);
        // Taller than even the big screen's 66, so the fitting has no reason to change it.
        wide->setFixedSize(200, 90);
        form->Panel3->layout()->addWidget(wide);
        form->show();
        // Layouts are applied through events; without this the heights measured below could be
        // those from before the fitting.
        QApplication::processEvents();
        return form;
    };
    {
        const auto desk = showWith(false, false);
        EXPECT_EQ(desk->BtnPost->height(), 32) << "a program without a touch screen keeps the design";
    }
    for (const bool big : {false, true}) {
        SCOPED_TRACE(big ? "big screen" : "normal");
        const auto form = showWith(true, big);
        // The big screen uses one and a half times the normal size: 44 * 1.5 = 66.
        const int finger = big ? 66 : 44;
        EXPECT_EQ(TouchTarget(), finger);
        for (QPushButton* button : {form->BtnPost, form->BtnVazgec}) {
            EXPECT_GE(button->height(), finger);
            EXPECT_GE(button->width(), TouchSize(100)) << "the width of the design stays";
        }
        EXPECT_GE(form->Panel1->height(), form->BtnPost->height());
        auto* wide = form->findChild<QPushButton*>(u"btnBuyuk"_s);
        EXPECT_EQ(wide->size(), QSize(200, 90));
        // The spin arrows and calendar of a date editor are Qt's own.
        for (QToolButton* own : form->findChild<QDateEdit*>(u"dtpTarih"_s)->findChildren<QToolButton*>())
            EXPECT_LT(own->minimumHeight(), finger) << own->objectName().toStdString();
    }
}

TEST_F(FormTest, SolarCalendarOnlyInDialogsAndListForms)
{
    struct Case
    {
        bool active;
        bool dialog;
        bool solar;
    };
    // The solar mode needs both the setting and a dialog: the second case lacks the setting, the
    // third is a plain form.
    const Case cases[] = {{true, true, true}, {false, true, false}, {true, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.active ? (c.dialog ? "solar dialog" : "solar plain form") : "Gregorian dialog");
        SolarCalendarActive = c.active;
        SampleDialog dialog;
        // The dialog is opened with show() rather than exec(), so the test marks it as modal
        // itself.
        dialog.Modal = true;
        SampleForm form;
        QWidget* shown = c.dialog ? static_cast<QWidget*>(&dialog) : static_cast<QWidget*>(&form);
        QDateEdit* date = c.dialog ? dialog.date : form.date;
        shown->show();
        TSolarDateEdit* picker = PickerOf(shown, u"dtpTarih"_s);
        // Compares presence with expectation, so in the solar case the picker used below is known
        // to exist.
        ASSERT_EQ(picker != nullptr, c.solar);
        EXPECT_EQ(date->isHidden(), c.solar);
        EXPECT_EQ(date->date(), QDate(2024, 3, 20)) << "the date itself is kept";
        if (c.solar) {
            EXPECT_TRUE(picker->isVisible());
            EXPECT_EQ(picker->text(), u"1403/01/01"_s) << "20 March 2024 is the first day of 1403";
            EXPECT_EQ(picker->Editor(), date);
            SaveScreenshot(&dialog, u"simple_solar_date"_s);
        }
    }
}

// The picker and the editor it stands for follow each other; the editor keeps the value
// the form reads, with its time of day.
TEST_F(FormTest, SolarPickerAndItsEditorFollowEachOther)
{
    SolarCalendarActive = true;
    SampleDialog dialog;
    dialog.Modal = true;
    dialog.show();
    TSolarDateEdit* picker = PickerOf(&dialog, u"dtpTarih"_s);
    ASSERT_NE(picker, nullptr);

    struct Typed
    {
        QString text;
        QDate date;
    };
    // 1403 is a leap year: its 30 Esfand is 20 March 2025.
    const Typed typed[] = {{u"1403/12/30"_s, {2025, 3, 20}},
                           {u"1404/01/01"_s, {2025, 3, 21}},
                           {u"1399.12.30"_s, {2021, 3, 20}},
                           {u"1404/12/30"_s, {2021, 3, 20}},
                           {u"1403/13/01"_s, {2021, 3, 20}}};
    // The rows build on each other. The first three dates exist, the third typed with dots, and
    // end at 20 March 2021. The last two do not exist, as 1404 is no leap year and there is no
    // month 13, so the editor must still hold the third row's date.
    for (const Typed& t : typed) {
        SCOPED_TRACE(t.text.toStdString());
        TypeSolarDate(picker, t.text);
        EXPECT_EQ(dialog.date->date(), t.date);
        EXPECT_EQ(picker->date(), t.date);
    }
    EXPECT_EQ(picker->text(), u"1399/12/30"_s) << "a date that does not exist is not taken";

    // Now the other direction: the editor is changed by code and the picker must follow.
    dialog.date->setDate(QDate(2024, 9, 22));
    EXPECT_EQ(picker->text(), u"1403/07/01"_s);
    // One day back crosses a month border of the solar calendar: the sixth month has 31 days, so
    // 1403/07/01 becomes 1403/06/31.
    picker->stepBy(-1);
    EXPECT_EQ(dialog.date->date(), QDate(2024, 9, 21));
    EXPECT_EQ(picker->text(), u"1403/06/31"_s);

    TSolarDateEdit* stampPicker = PickerOf(&dialog, u"dtpZaman"_s);
    ASSERT_NE(stampPicker, nullptr);
    TypeSolarDate(stampPicker, u"1403/01/02"_s);
    // Only the day moves, from 20 to 21 March; the 15:30 of the editor must survive the typing.
    EXPECT_EQ(dialog.stamp->dateTime(), QDateTime(QDate(2024, 3, 21), QTime(15, 30)));
    EXPECT_EQ(PickerOf(&dialog, u"dtpSaat"_s), nullptr) << "a time editor shows no date";
    EXPECT_FALSE(dialog.time->isHidden());

    // The form's code goes on enabling and disabling its own editor, so the picker has to take
    // over that state.
    dialog.date->setEnabled(false);
    EXPECT_FALSE(picker->isEnabled());
    dialog.date->setEnabled(true);
    EXPECT_TRUE(picker->isEnabled());
}

TEST_F(FormTest, SolarPickerTakesTheEditorsPlaceAndFocus)
{
    SolarCalendarActive = true;
    SampleDialog dialog;
    dialog.Modal = true;
    // A widget reports focus only in the active window, so merely showing the dialog would not do.
    Activate(&dialog);
    TSolarDateEdit* picker = PickerOf(&dialog, u"dtpTarih"_s);
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->parentWidget(), dialog.date->parentWidget());
    EXPECT_GE(dialog.Panel3->layout()->indexOf(picker), 0);
    // indexOf gives -1 for a widget the layout does not hold: the editor has left the layout and
    // the picker stands in it.
    EXPECT_LT(dialog.Panel3->layout()->indexOf(dialog.date), 0);
    // Code that focuses the hidden editor ends up on the picker, which is what the user sees.
    dialog.date->setFocus();
    EXPECT_TRUE(picker->hasFocus());
    // A picker is made once, however often the form is shown.
    dialog.hide();
    dialog.show();
    // Two pickers belong to the date and the date-time editor; a second round of making them would
    // give four.
    EXPECT_EQ(dialog.findChildren<TSolarDateEdit*>().size(), 2);
}

// A page built after the form was shown gets the solar mode as the form's own editors did,
// for every date editor, named or not, and only once.
TEST_F(FormTest, DateEditorsAddedLaterTakeTheSolarModeToo)
{
    SolarCalendarActive = true;
    SampleDialog dialog;
    dialog.Modal = true;
    dialog.show();
    QWidget* page = dialog.AddPageLater();
    const QList<TSolarDateEdit*> pickers = page->findChildren<TSolarDateEdit*>();
    ASSERT_EQ(pickers.size(), 2);
    // Both pickers carry the same name, so they are told apart by order: 20 March comes first, 21
    // March second.
    EXPECT_EQ(pickers[0]->text(), u"1403/01/01"_s);
    EXPECT_EQ(pickers[1]->text(), u"1403/01/02"_s);
    for (QDateEdit* editor : page->findChildren<QDateEdit*>()) {
        EXPECT_TRUE(editor->isHidden());
        // The cast pointer is only compared with the list, never used, so a missing or foreign
        // proxy simply is not found.
        EXPECT_NE(pickers.indexOf(static_cast<TSolarDateEdit*>(editor->focusProxy())), -1);
    }
    dialog.AdoptAgain(page);
    EXPECT_EQ(page->findChildren<TSolarDateEdit*>().size(), 2);

    // The dialog above keeps its pickers; the switch is tested on a new one.
    SolarCalendarActive = false;
    SampleDialog gregorian;
    gregorian.Modal = true;
    gregorian.show();
    EXPECT_TRUE(gregorian.AddPageLater()->findChildren<TSolarDateEdit*>().isEmpty());
}

// A picker made by hand: it holds no date before the solar count (an earlier date would not
// convert) and takes the editor's geometry when no layout holds the editor.
TEST_F(FormTest, SolarPickerStaysWithinTheSolarCount)
{
    SolarCalendarActive = true;
    QWidget parent;
    auto* editor = new QDateEdit(&parent);
    editor->setObjectName(u"dtpEski"_s);
    // Has to come before the date: a QDateEdit starts with a minimum in 1752 and would move an
    // earlier date up to it.
    editor->setMinimumDate(QDate(100, 1, 1));
    editor->setDate(QDate(600, 1, 1));
    editor->setGeometry(10, 20, 120, 24);
    TSolarDateEdit* picker = UseSolarCalendar(editor);
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->geometry(), QRect(10, 20, 120, 24)) << "without a layout it takes the editor's place";
    EXPECT_EQ(picker->objectName(), u"PERS_dtpEski"_s);
    // The editor's year 600 lies before the solar count, so the picker stands at its first day,
    // 622-03-22, shown as 0001/01/01.
    EXPECT_EQ(picker->date(), QDate(622, 3, 22));
    EXPECT_EQ(picker->text(), u"0001/01/01"_s);
    // Null means that nothing was done, as in the checks below for a switched-off mode and an
    // editor without a parent.
    EXPECT_EQ(UseSolarCalendar(editor), nullptr) << "already in solar mode";
    SolarCalendarActive = false;
    auto* other = new QDateEdit(&parent);
    EXPECT_EQ(UseSolarCalendar(other), nullptr);
    SolarCalendarActive = true;
    QDateEdit orphan;
    EXPECT_EQ(UseSolarCalendar(&orphan), nullptr) << "a picker needs the editor's parent";
    // Editors without names share a picker name; each still gets its own picker.
    auto* first = new QDateEdit(QDate(2024, 3, 20), &parent);
    auto* second = new QDateEdit(QDate(2024, 3, 21), &parent);
    ASSERT_NE(UseSolarCalendar(first), nullptr);
    TSolarDateEdit* secondPicker = UseSolarCalendar(second);
    ASSERT_NE(secondPicker, nullptr);
    // The shared name would not show which picker this is, so the link to its editor is checked.
    EXPECT_EQ(secondPicker->Editor(), second);
}

// The settings-driven FormShow and FormClose of the base form, on both databases.
class FormSettings : public ConfigTest
{
protected:
    void TearDown() override
    {
        // Comes first, so that services and leftovers of the test are gone before the base fixture
        // takes down its own part.
        ResetFrameworkState();
        ConfigTest::TearDown();
    }
};

TEST_P(FormSettings, FormCloseSavesTheSizeOnlyWhenAskedAndNotMaximised)
{
    struct Case
    {
        QString maximised;
        QString autoSave;
        bool saved;
    };
    // Each of the last two rows differs from the first in one setting, and either one is enough to
    // prevent the saving.
    const Case cases[] = {{u"0"_s, u"1"_s, true}, {u"1"_s, u"1"_s, false}, {u"0"_s, u"0"_s, false}};
    for (const Case& c : cases) {
        ASSERT_TRUE(WriteConfig(u"StdForm"_s, u"Form Boyutu Max Olsun"_s, c.maximised));
        ASSERT_TRUE(WriteConfig(u"StdForm"_s, u"Form Boyutlarını Otomatik Kaydet"_s, c.autoSave));
        SampleForm form;
        form.setGeometry(40, 50, 320, 240);
        // A new host for each round, so its list of sizes holds only what this form reported.
        FakeFormHost host;
        form.show();
        form.close();
        // Ends the test on a wrong count, before first() could be called on an empty list.
        ASSERT_EQ(host.sizes.size(), c.saved ? 1 : 0) << c.maximised.toStdString() << c.autoSave.toStdString();
        if (c.saved) {
            const FormGeometry& saved = host.sizes.first();
            // Keyed by the form's class as the meta-object system names it.
            EXPECT_EQ(saved.className, QString::fromLatin1(form.metaObject()->className()));
            // The size is recorded together with the normal window state and equals the one set
            // before showing.
            EXPECT_EQ(saved.state, wsNormal);
            EXPECT_EQ(saved.width, 320);
            EXPECT_EQ(saved.height, 240);
        }
    }
}

TEST_P(FormSettings, RightsHotKeyNeedsTheRightAndTheSystemPassword)
{
    struct Case
    {
        const char* name;
        QString systemPassword;
        // Without a value the hook leaves the question open and the password alone decides; false
        // refuses at once; true still requires the password.
        std::optional<bool> allowedByHook;
        // Without a value the user cancels the password question.
        std::optional<QString> typed;
        bool opened;
    };
    const Case cases[] = {
        {"EmptySystemPasswordRefuses", QString(), std::nullopt, std::nullopt, false},
        {"RightPassword", u"gizli"_s, std::nullopt, u"gizli"_s, true},
        {"WrongPassword", u"gizli"_s, std::nullopt, u"yanlis"_s, false},
        {"CancelledPassword", u"gizli"_s, std::nullopt, std::nullopt, false},
        {"UserWithoutTheRight", u"gizli"_s, false, std::nullopt, false},
        {"UserWithTheRight", u"gizli"_s, true, u"gizli"_s, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(SetSystemPassword(c.systemPassword));
        // Settings are cached, so the password just stored would otherwise not be seen in this
        // round.
        ConfigCacheClear();
        ScriptedDialogs dialogs;
        DialogsScope scope(dialogs);
        // A password is asked for only if one is set and the hook does not refuse. The empty
        // password and the user without the right must be turned away with no question, which the
        // count of questions checks below.
        const bool asks = c.systemPassword.isEmpty() ? false : c.allowedByHook.value_or(true);
        if (asks)
            dialogs.QueueText(c.typed);
        FakeEditors editors;
        editors.rightsAllowed = c.allowedByHook;
        const QList<SqlCondition>& filters = editors.rightsFilters;
        RightsFormCaption.clear();

        SampleForm form;
        form.setWindowTitle(u"Garson Seçimi"_s);
        form.show();
        form.activateWindow();
        QApplication::setActiveWindow(&form);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        QTest::keyClick(form.label, Qt::Key_Y, Qt::ControlModifier | Qt::AltModifier);

        EXPECT_EQ(dialogs.Questions().size(), asks ? 1 : 0);
        if (c.opened) {
            ASSERT_EQ(filters.size(), 1);
            EXPECT_EQ(filters[0].params.values().size(), 2);
            // The title is looked up in capitals without Turkish letters, so Garson Seçimi becomes
            // GARSON SECIMI; a second value with MENU added goes along with it.
            EXPECT_TRUE(filters[0].params.values().contains(u"GARSON SECIMI"_s));
            EXPECT_TRUE(filters[0].params.values().contains(u"GARSON SECIMI MENU"_s));
            // The title travels as a bound parameter and must not appear in the SQL text.
            EXPECT_FALSE(filters[0].text.contains(u"GARSON"_s));
            // The caption to show keeps its original spelling, unlike the search values.
            EXPECT_EQ(RightsFormCaption, u"Garson Seçimi"_s);
            EXPECT_TRUE(dialogs.Texts().isEmpty());
        } else {
            EXPECT_TRUE(filters.isEmpty());
            EXPECT_EQ(dialogs.Texts(), QStringList{u"Bu İşlemi Yapmak İçin Yetkiniz Yok !"_s});
        }
    }
}

TEST_P(FormSettings, CaptionEditorStoresATranslationOfTheDesignedCaption)
{
    TranslationActive = true;
    // Only Kaydet has a translation, so the button shows Save while its designed caption stays
    // Kaydet.
    FakeLanguageDictionary language([](const QString& text) { return text == u"Kaydet"_s ? u"Save"_s : QString(); });
    struct Case
    {
        const char* name;
        QString lang;
        QString setting;
        bool allowed;
        // Without a value the user cancels; that is told apart from an answer that is an empty
        // text, though neither stores anything.
        std::optional<QString> answer;
        bool asked;
        // Separate from asked, because the last three cases do ask and then store nothing. The
        // answer Kaydet is the designed caption itself, so it is no translation.
        bool stored;
    };
    const Case cases[] = {
        {"NewCaption", u"en"_s, u"1"_s, true, u"Store"_s, true, true},
        {"TurkishActive", u"tr"_s, u"1"_s, true, u"Store"_s, false, false},
        {"SettingOff", u"en"_s, u"0"_s, true, u"Store"_s, false, false},
        {"NoDictionaryRight", u"en"_s, u"1"_s, false, u"Store"_s, false, false},
        {"SameAsKey", u"en"_s, u"1"_s, true, u"Kaydet"_s, true, false},
        {"Empty", u"en"_s, u"1"_s, true, QString(), true, false},
        {"Cancelled", u"en"_s, u"1"_s, true, std::nullopt, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LangCode = c.lang;
        ASSERT_TRUE(WriteConfig(u"Language"_s, u"Etikete DblClick Ile Translation Gir"_s, c.setting));
        ConfigCacheClear();
        FakeEditors editors;
        editors.captionEditAllowed = c.allowed;
        // The dictionary is shared by all rounds, unlike the form and the editors, so what an
        // earlier round stored must be removed.
        language.stored.clear();
        const QList<FakeLanguageDictionary::Stored>& stored = language.stored;
        SampleForm form;
        CaptionDialogs dialogs;
        dialogs.form = &form;
        DialogsScope scope(dialogs);
        if (c.asked)
            dialogs.QueueText(c.answer);
        form.show();
        ASSERT_EQ(form.button->text(), u"Save"_s);
        int clicks = 0;
        QObject::connect(form.button, &QPushButton::clicked, [&] { ++clicks; });

        // Ctrl+Shift with a click is the gesture of the caption editor. Even when editing is
        // refused, the button must not count it as a press.
        QTest::mouseClick(form.button, Qt::LeftButton, Qt::ControlModifier | Qt::ShiftModifier);

        EXPECT_EQ(clicks, 0) << "the click edits the caption instead of pressing the button";
        EXPECT_FALSE(form.Nodes().first()->isVisible()) << "the handles go away afterwards";
        if (c.asked) {
            // The question names the designed caption, while the text offered for editing is the
            // translation now on screen, Save.
            EXPECT_EQ(dialogs.Questions(), QStringList{u"Yeni Etiket: Kaydet"_s});
            EXPECT_EQ(dialogs.values, QStringList{u"Save"_s});
            EXPECT_TRUE(dialogs.handlesShown);
        } else {
            EXPECT_TRUE(dialogs.Questions().isEmpty());
        }
        if (c.stored) {
            ASSERT_EQ(stored.size(), 1);
            // The entry is stored under the designed caption in capitals, not under the
            // translation that was clicked.
            EXPECT_EQ(stored[0].key, u"KAYDET"_s);
            EXPECT_EQ(stored[0].kind, LanguageDictionary::WordKind);
            EXPECT_EQ(stored[0].text, *c.answer);
            // The new text appears on the button at once, without showing the form again.
            EXPECT_EQ(form.button->text(), *c.answer);
        } else {
            EXPECT_TRUE(stored.isEmpty());
            EXPECT_EQ(form.button->text(), u"Save"_s);
        }
    }
}

TEST_P(FormSettings, CaptionEditorOnAMessageStoresAMessageUnderTheCallersText)
{
    LangCode = u"en"_s;
    FakeEditors editors;
    editors.captionEditAllowed = true;
    FakeLanguageDictionary language;
    ScriptedDialogs dialogs;
    DialogsScope scope(dialogs);
    // The answer keeps the %s, since a translated message needs the place for its argument as
    // well.
    dialogs.QueueText(u"Table %s is open"_s);

    TFConfirmMsgForm box;
    // The box shows the text with Bahçe filled in, but the entry must be keyed by the template;
    // otherwise each table name would need a translation of its own.
    box.Prepare(TFConfirmMsgForm::Kind::Information, u"%s masası açık"_s, QVariantList{u"Bahçe"_s}, false, false);
    box.show();
    QTest::mouseClick(box.lblmsg, Qt::LeftButton, Qt::ControlModifier | Qt::ShiftModifier);

    EXPECT_EQ(dialogs.Questions(), QStringList{u"Yeni Etiket: %s masası açık"_s});
    ASSERT_EQ(language.stored.size(), 1);
    // Capitals without Turkish letters again, and the placeholder is raised with the rest: %s
    // becomes %S.
    EXPECT_EQ(language.stored[0].key, u"%S MASASI ACIK"_s);
    EXPECT_EQ(language.stored[0].kind, LanguageDictionary::MessageKind);
    EXPECT_EQ(language.stored[0].text, u"Table %s is open"_s);
    // Closes the box with an answer, as nobody clicks one of its buttons here.
    box.done(TFConfirmMsgForm::ResultYes);
}

KAVIX_BOTH_BACKENDS(FormSettings);

} // namespace

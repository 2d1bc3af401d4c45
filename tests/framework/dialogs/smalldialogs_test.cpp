/*
 * Opens the small dialogs for real and works them with key presses and clicks, then checks the
 * value that comes back, including what cancelling gives. A modal call blocks until its window
 * closes, so WhenModalShown has to be given the steps first, and what can be seen only while the
 * window is open is saved in locals for later checks. The fixture's mDialogs catches messages and
 * questions meanwhile; tests that need the real prompts behind the same routines put a GuiDialogs
 * scope over it.
 */
#include "appglobals.h"
#include "dialogroutines.h"
#include "guidialogs.h"
#include "replaceworddialog.h"
#include "scripteddialogs.h"
#include "sitefolder.h"
#include "tfbilgisor.h"
#include "tfconfirmmsgform.h"
#include "tfhelp.h"
#include "tflcsecim.h"
#include "tfrakamgir.h"
#include "tfrpfsec.h"
#include "tfsifregir.h"
#include "tfytlcevir.h"
#include "widgettesthelpers.h"

#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

class SmallDialogs : public ::testing::Test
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
    ScriptedDialogs mDialogs;
    DialogsScope mScope{mDialogs};
};

TEST_F(SmallDialogs, PasswordDialogReturnsTheTypedTextOrNothingWhenCancelled)
{
    QString title;
    bool masked = false;
    WhenModalShown([&](QWidget* window) {
        auto* dialog = qobject_cast<TFSifreGir*>(window);
        ASSERT_NE(dialog, nullptr);
        title = dialog->Panel2->text();
        masked = dialog->ESifre->echoMode() == QLineEdit::Password;
        QTest::keyClicks(dialog->ESifre, u"gizli 12"_s);
        SaveScreenshot(dialog, u"password"_s);
        QTest::keyClick(dialog->ESifre, Qt::Key_Return);
    });
    EXPECT_EQ(TFSifreGir::Ask(u"Please Enter System Password"_s), std::optional<QString>(u"gizli 12"_s));
    EXPECT_EQ(title, u"Please Enter System Password"_s) << "the caption replaces the designed title";
    EXPECT_TRUE(masked);

    // The dialog is built here instead of through Ask, so that its fields can still be read after
    // it was cancelled: the letters typed must not turn up in Sifre.
    TFSifreGir dialog;
    dialog.Modal = true;
    WhenModalShown([&](QWidget*) {
        QTest::keyClicks(dialog.ESifre, u"yarim"_s);
        QTest::mouseClick(dialog.BtnVazgec, Qt::LeftButton);
    });
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    EXPECT_FALSE(dialog.SifreGirildi);
    EXPECT_EQ(dialog.Sifre, QString()) << "whatever was typed";
}

TEST_F(SmallDialogs, TextPromptRefusesAnEmptyAnswerAndStaysOpen)
{
    bool openAfterEmpty = false;
    WhenModalShown([&](QWidget* window) {
        auto* dialog = qobject_cast<TFBilgiSor*>(window);
        ASSERT_NE(dialog, nullptr);
        QTest::mouseClick(dialog->cxButton2, Qt::LeftButton);
        // Has to be read here, since the prompt is closed once Ask returns. The click with an
        // empty entry must leave it open for the text that follows.
        openAfterEmpty = dialog->isVisible();
        // Qt Test types ASCII only; Turkish letters come in as the input method gives them.
        QTest::keyClicks(dialog->TEdit, u"Sube"_s);
        dialog->TEdit->insert(u"ş2"_s);
        SaveScreenshot(dialog, u"text_prompt"_s);
        QTest::keyClick(dialog->TEdit, Qt::Key_Return);
    });
    EXPECT_EQ(TFBilgiSor::Ask(u"Bilgi Sor"_s, u"Yeni Veritabanı Adı"_s), std::optional<QString>(u"Subeş2"_s));
    EXPECT_TRUE(openAfterEmpty);
    EXPECT_EQ(mDialogs.Texts(), QStringList{u"Lütfen Veritabanı Adını Giriniz."_s});

    WhenModalShown([](QWidget* window) {
        QTest::mouseClick(qobject_cast<TFBilgiSor*>(window)->cxButton1, Qt::LeftButton);
    });
    // Cancelling gives nullopt although the entry starts with eski, so the caller can tell it from
    // an accepted text.
    EXPECT_EQ(TFBilgiSor::Ask(u"Bilgi Sor"_s, u"Yeni Veritabanı Adı"_s, u"eski"_s), std::nullopt);
}

TEST_F(SmallDialogs, CheckListTicksAllOrNoneAndReturnsTheTickedItems)
{
    const QStringList items{u"01 Merkez"_s, u"02 Sahil"_s, u"03 Havalimanı"_s};
    QStringList afterUntick;
    WhenModalShown([&](QWidget* window) {
        auto* dialog = qobject_cast<TFLCSecim*>(window);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->CheckedItems(), QStringList{u"02 Sahil"_s});
        // The first click on CBTumu ticks all three items; the second clears them, including 02
        // Sahil, which was ticked at the start. Item 2, counted from 0, is then 03 Havalimanı, the
        // single result.
        QTest::mouseClick(dialog->CBTumu, Qt::LeftButton);
        EXPECT_EQ(dialog->CheckedItems(), items);
        QTest::mouseClick(dialog->CBTumu, Qt::LeftButton);
        afterUntick = dialog->CheckedItems();
        dialog->CLB->item(2)->setCheckState(Qt::Checked);
        SaveScreenshot(dialog, u"check_list"_s);
        QTest::mouseClick(dialog->SB1, Qt::LeftButton);
    });
    EXPECT_EQ(TFLCSecim::Pick(u"Şubeler"_s, items, {u"02 Sahil"_s}), std::optional<QStringList>(QStringList{u"03 Havalimanı"_s}));
    EXPECT_TRUE(afterUntick.isEmpty());

    WhenModalShown([](QWidget* window) { QTest::keyClick(window, Qt::Key_Escape); });
    EXPECT_EQ(TFLCSecim::Pick(u"Şubeler"_s, items, items), std::nullopt);
}

TEST_F(SmallDialogs, LayoutChooserAnswersPrepareOrCancel)
{
    struct Case
    {
        bool prepare;
        int result;
    };
    for (const Case& c : {Case{true, TFRPFSec::ResultPrepare}, Case{false, TFRPFSec::ResultCancel}}) {
        TFRPFSec dialog;
        dialog.Modal = true;
        dialog.LB->addItems({u"Adisyon"_s, u"Fatura"_s});
        WhenModalShown([&](QWidget*) {
            if (c.prepare)
                SaveScreenshot(&dialog, u"layout_chooser"_s);
            QTest::mouseClick(c.prepare ? dialog.BtnPost : dialog.BtnVazgec, Qt::LeftButton);
        });
        EXPECT_EQ(dialog.exec(), c.result);
    }
}

TEST_F(SmallDialogs, HelpWindowShowsTheFormsFilesAndAsksBeforeSavingNotes)
{
    QTemporaryDir site;
    SetSiteFolder(site.path());
    // The temporary site starts empty, and opening a file for writing creates no folders, so
    // AppSubFolder has to make Help itself. Its result must end in a separator, because the file
    // name is appended directly.
    const QString manual = AppSubFolder(u"Help"_s) + u"FKasa"_s;
    {
        QFile file(manual);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("Kasa hareketleri buradan girilir.");
    }
    TFHelp* help = TFHelp::ShowHelp(u"FKasa"_s);
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->HelpText->toPlainText(), u"Kasa hareketleri buradan girilir."_s);
    EXPECT_TRUE(help->HelpText->isReadOnly());
    EXPECT_EQ(help->KullaniciText->toPlainText(), QString()) << "no notes file: an empty page";
    SaveScreenshot(help, u"help"_s);

    help->KullaniciText->insertPlainText(u"Gün sonunda kasa sayılır."_s);
    // Answering No leaves nothing written. The notes belong in a file beside the manual with Ek
    // added to its name, FKasa and FKasaEk; answering Yes writes them and closes the window.
    mDialogs.QueueConfirm(false);
    QTest::mouseClick(help->BtnKapat, Qt::LeftButton);
    EXPECT_TRUE(help->isVisible()) << "answering No keeps the window";
    EXPECT_FALSE(QFile::exists(manual + u"Ek"_s));

    mDialogs.QueueConfirm(true);
    QTest::mouseClick(help->BtnKapat, Qt::LeftButton);
    EXPECT_FALSE(help->isVisible());
    EXPECT_EQ(mDialogs.Questions(),
              QStringList(2, u"Kullanıcı Notlarında Yaptığınız Değişiklikler Kaydedilecektir; Emin misiniz ?"_s));
    // Instance is null once the closed window is destroyed, so pending deletions are carried out
    // first. ShowHelp then builds a new window, which has to read the notes from disk.
    FlushDeletes();
    EXPECT_EQ(TFHelp::Instance(), nullptr);

    help = TFHelp::ShowHelp(u"FKasa"_s);
    EXPECT_EQ(help->KullaniciText->toPlainText(), u"Gün sonunda kasa sayılır."_s);
    // Nothing was edited since the notes were loaded, so Escape closes the window without a
    // question and no answer is queued.
    QTest::keyClick(help->KullaniciText, Qt::Key_Escape);
    EXPECT_FALSE(help->isVisible());
    FlushDeletes();
    // The temporary folder is removed when the test ends, so the site folder must no longer point
    // at it.
    SetSiteFolder(QString());
}

TEST_F(SmallDialogs, LiraConverterConvertsFromTheEntryTypedIn)
{
    TFYTLCevir converter;
    converter.show();
    converter.activateWindow();
    QApplication::setActiveWindow(&converter);
    // The direction of the conversion follows the entry in use, and focus needs an active window,
    // so the test waits for that before typing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&converter));
    QTest::keyClicks(converter.ETL, u"1.234.567"_s);
    QTest::keyClick(converter.ETL, Qt::Key_Return);
    // One new lira is 1.000.000 old ones: 1.234.567 / 1.000.000 = 1,234567, shown with two
    // decimals as 1,23.
    EXPECT_EQ(converter.EYTL->text(), u"1,23"_s);
    EXPECT_EQ(converter.ETL->selectedText(), u"1.234.567"_s);

    // The same button now converts the other way, 2,5 x 1.000.000 = 2.500.000, because EYTL is
    // given the focus first.
    converter.EYTL->setFocus();
    converter.EYTL->setText(u"2,5"_s);
    QTest::mouseClick(converter.Btncevir, Qt::LeftButton);
    EXPECT_EQ(converter.ETL->text(), u"2.500.000"_s);

    converter.ETL->setFocus();
    converter.ETL->setText(u"1235000"_s);
    QTest::mouseClick(converter.Btncevir, Qt::LeftButton);
    // 1.235.000 is exactly 1,235, and the half is rounded up to 1,24.
    EXPECT_EQ(converter.EYTL->text(), u"1,24"_s);
    EXPECT_EQ(converter.ETL->text(), u"1.235.000"_s) << "the amount typed is shown in the amount form";
    SaveScreenshot(&converter, u"lira_converter"_s);
}

TEST_F(SmallDialogs, ReplacePromptReturnsTheWordAndTheReplaceAllMark)
{
    WhenModalShown([](QWidget* window) {
        auto* dialog = qobject_cast<ReplaceWordDialog*>(window);
        ASSERT_NE(dialog, nullptr);
        // The old word is selected on opening, so typing replaces it; otherwise the answer would
        // be Kola and Gazoz joined.
        EXPECT_EQ(dialog->Edit->selectedText(), u"Kola"_s);
        QTest::keyClicks(dialog->Edit, u"Gazoz"_s);
        QTest::mouseClick(dialog->ReplaceAll, Qt::LeftButton);
        SaveScreenshot(dialog, u"replace_word"_s);
        QTest::mouseClick(dialog->OkButton, Qt::LeftButton);
    });
    const auto answer = ReplaceWordDialog::Ask(u"Değiştir"_s, u"Yeni ürün adını yazınız"_s, u"Kola"_s);
    EXPECT_EQ(answer, (std::optional<std::pair<QString, bool>>({u"Gazoz"_s, true})));

    WhenModalShown([](QWidget* window) {
        QTest::mouseClick(qobject_cast<ReplaceWordDialog*>(window)->CancelButton, Qt::LeftButton);
    });
    QString value = u"Kola"_s;
    bool all = false;
    {
        // AskReplaceWord goes through the dialogs in force, so this block puts the real ones in
        // place of mDialogs and drops them again at its end. On cancelling, value must keep the
        // word the caller had.
        GuiDialogs gui;
        DialogsScope scope(gui);
        EXPECT_FALSE(AskReplaceWord(u"Değiştir"_s, u"Yeni ürün adını yazınız"_s, value, all));
    }
    EXPECT_EQ(value, u"Kola"_s);
}

// Which screen each prompt of the dialog seam opens, and what it gives back.
TEST_F(SmallDialogs, TheSeamsPromptsOpenTheirScreens)
{
    GuiDialogs gui;
    DialogsScope scope(gui);
    struct Case
    {
        const char* name;
        // Answers are brought to QVariant so that one table can hold texts and lists. A nullopt
        // from gui's text, number or password prompt becomes "-", which keeps it apart from an
        // accepted empty text.
        std::function<QVariant()> ask;
        std::function<void(QWidget*)> answer;
        QVariant expected;
    };
    const Case cases[] = {
        {"NumberPad", [&] { return QVariant(gui.AskNumber(u"Sayı Girişi"_s, u"Adet"_s).value_or(u"-"_s)); },
         [](QWidget* w) {
             auto* pad = qobject_cast<TFRakamGir*>(w);
             ASSERT_NE(pad, nullptr);
             EXPECT_EQ(pad->windowTitle(), u"Sayı Girişi"_s);
             // Buttons[6] types 7 and, in the next case, Buttons[1] types 2, so these digits sit
             // one place below their value; Buttons[13] accepts the number.
             QTest::mouseClick(pad->Buttons[6], Qt::LeftButton);
             QTest::mouseClick(pad->Buttons[13], Qt::LeftButton);
         },
         u"7"_s},
        {"NumberPadUnderAnyCaption", [&] { return QVariant(gui.AskNumber(u"Kişi Sayısı"_s, {}).value_or(u"-"_s)); },
         [](QWidget* w) {
             auto* pad = qobject_cast<TFRakamGir*>(w);
             ASSERT_NE(pad, nullptr);
             EXPECT_EQ(pad->windowTitle(), u"Kişi Sayısı"_s);
             QTest::mouseClick(pad->Buttons[1], Qt::LeftButton);
             QTest::mouseClick(pad->Buttons[13], Qt::LeftButton);
         },
         u"2"_s},
        {"TextUnderThePadsCaption",
         [&] { return QVariant(gui.AskText(u"Sayı Girişi"_s, u"Not"_s, u"abc"_s).value_or(u"-"_s)); },
         [](QWidget* w) {
             auto* prompt = qobject_cast<TFBilgiSor*>(w);
             ASSERT_NE(prompt, nullptr) << "a text prompt stays a text prompt whatever its caption";
             QTest::mouseClick(prompt->cxButton2, Qt::LeftButton);
         },
         u"abc"_s},
        {"TextPrompt", [&] { return QVariant(AskText(u"Yeni Veritabanı Adı"_s)); },
         [](QWidget* w) {
             auto* prompt = qobject_cast<TFBilgiSor*>(w);
             ASSERT_NE(prompt, nullptr);
             EXPECT_EQ(prompt->GBBaslik->title(), u"Yeni Veritabanı Adı"_s);
             QTest::keyClicks(prompt->TEdit, u"Sube"_s);
             QTest::mouseClick(prompt->cxButton2, Qt::LeftButton);
         },
         u"Sube"_s},
        {"FreePrompt", [&] { return QVariant(gui.AskText(u"Yeni Etiket"_s, u"Kaydet"_s, u"Save"_s).value_or(u"-"_s)); },
         [](QWidget* w) {
             auto* prompt = qobject_cast<TFBilgiSor*>(w);
             ASSERT_NE(prompt, nullptr);
             // Clearing the preset Save and accepting gives an empty text, which this prompt
             // allows, and not the "-" of a cancelled one.
             prompt->TEdit->clear();
             QTest::mouseClick(prompt->cxButton2, Qt::LeftButton);
         },
         u""_s},
        {"Password", [&] { return QVariant(gui.AskPassword(u"Genel Tablolar Giriniz"_s, {}).value_or(u"-"_s)); },
         [](QWidget* w) {
             auto* dialog = qobject_cast<TFSifreGir*>(w);
             ASSERT_NE(dialog, nullptr);
             QTest::keyClicks(dialog->ESifre, u"masa"_s);
             QTest::mouseClick(dialog->BtnPost, Qt::LeftButton);
         },
         u"masa"_s},
        {"CheckList",
         [&] { return QVariant(gui.PickFromList(u"Şubeler"_s, {u"A"_s, u"B"_s}, {u"B"_s}).value_or(QStringList())); },
         [](QWidget* w) {
             auto* dialog = qobject_cast<TFLCSecim*>(w);
             ASSERT_NE(dialog, nullptr);
             QTest::mouseClick(dialog->SB1, Qt::LeftButton);
         },
         QStringList{u"B"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WhenModalShown(c.answer);
        EXPECT_EQ(c.ask(), c.expected);
    }
    EXPECT_TRUE(mDialogs.Texts().isEmpty());
}

// Records the seam's messages instead of showing them, while its prompts open on screen.
class RecordingGuiDialogs : public GuiDialogs
{
public:
    // A message box would block the click that causes it, inside the steps WhenModalShown is
    // running, so the text is just stored. The prompts are inherited unchanged.
    void Show(Kind, const QString& text) override { shown.append(text); }
    QStringList shown;
};

// Only the required prompt refuses an empty answer, whatever the caption says.
TEST_F(SmallDialogs, OnlyTheRequiredPromptRefusesAnEmptyAnswer)
{
    RecordingGuiDialogs gui;
    DialogsScope scope(gui);
    struct Case
    {
        const char* name;
        std::function<std::optional<QString>()> ask;
        bool refused;
    };
    // The AskText routine counts as a required prompt, while the AskText method of the dialogs
    // does not, though the names are the same.
    const Case cases[] = {
        {"TextUnderBilgiSor", [&] { return gui.AskText(u"Bilgi Sor"_s, u"Not"_s, {}); }, false},
        {"RequiredText", [&] { return gui.AskRequiredText(u"Yeni Etiket"_s, u"Ad"_s, {}); }, true},
        {"AskTextRoutine", [] { return std::optional<QString>(AskText(u"Yeni Veritabanı Adı"_s)); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // gui serves all three cases, so the message of an earlier refusal has to be cleared or
        // the next case would count it.
        gui.shown.clear();
        bool openAfterEmpty = false;
        WhenModalShown([&](QWidget* w) {
            auto* prompt = qobject_cast<TFBilgiSor*>(w);
            ASSERT_NE(prompt, nullptr);
            QTest::mouseClick(prompt->cxButton2, Qt::LeftButton);
            openAfterEmpty = prompt->isVisible();
            // A refusing prompt is still open and has to be given an answer, or ask() would not
            // return; one that accepted the empty text has closed already.
            if (openAfterEmpty) {
                QTest::keyClicks(prompt->TEdit, u"Sube"_s);
                QTest::mouseClick(prompt->cxButton2, Qt::LeftButton);
            }
        });
        // An accepted empty text comes back as an empty QString inside the optional, not as
        // nullopt, which is the result of cancelling.
        EXPECT_EQ(c.ask(), std::optional<QString>(c.refused ? u"Sube"_s : QString()));
        EXPECT_EQ(openAfterEmpty, c.refused);
        EXPECT_EQ(gui.shown, c.refused ? QStringList{u"Lütfen Veritabanı Adını Giriniz."_s} : QStringList());
    }
}

} // namespace

#include "appglobals.h"
#include "ciktisettings.h"
#include "columnfont.h"
#include "configtable.h"
#include "dialogs.h"
#include "qtprinters.h"
#include "savefiledialog.h"
#include "scripteddialogs.h"
#include "settings.h"
#include "showingdialogs.h"
#include "sitetemplates.h"
#include "textmail.h"
#include "textpages.h"
#include "textprinter.h"
#include "textreport.h"
#include "tfcikti.h"
#include "tfsdm.h"
#include "tfdoscikti.h"
#include "tprncombobox.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFontDialog>
#include <QLineEdit>
#include <QPageLayout>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Section of the station settings. StoreStation writes under it and Stored reads it back through
// StationSection, so both must use the same name.
const QString kPrinter = u"Printer"_s;

// Answers the save dialog with a path and records where it opened.
class FixedSaveFileDialog : public SaveFileDialog
{
public:
    // Left empty it plays a cancelled dialog; a path plays a chosen file.
    std::optional<QString> answer;
    QString folder;
    QString extension;
    QString filter;
    std::optional<QString> AskSaveFileName(const QString& openIn, const QString& defaultExtension,
                                           const QString& filterText) override
    {
        folder = openIn;
        extension = defaultExtension;
        filter = filterText;
        return answer;
    }
};

// Takes the place of the mail sender and keeps the last subject and body. It reports success, so
// the window has no reason to show a message.
class RecordingTextMail : public TextMail
{
public:
    QString subject;
    QString body;
    PrintResult SendText(const QString& s, const QString& b) override
    {
        subject = s;
        body = b;
        return PrintResult::Success();
    }
};

// A file that can't be opened reads as empty, just like a file of no bytes. Cases that must prove
// nothing was written therefore ask QFile::exists instead.
QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString ReadText(const QString& path)
{
    return QString::fromUtf8(ReadBytes(path));
}

// A report with a title, a heading pair and `count` lines in all.
QStringList Report(int count, int width = 31)
{
    // These four lines are there whatever the count, so Report(3) still has four lines and
    // Report(5) adds only "KÖFTE 4". The title, at 25 characters, is the longest of them.
    QStringList lines{u"  ŞİŞ KEBAP SALONU RAPORU"_s, QString(), u"ÜRÜN ADI       MIKT"_s, u"-------------- ----"_s};
    for (int i = int(lines.size()); i < count; ++i)
        lines << u"KÖFTE %1"_s.arg(i).leftJustified(width, u'.');
    // leftJustified pads with dots up to the width and never cuts, so with the default 31 or more
    // the filler lines are the widest of the report. Report(80, 120) is thus exactly 120
    // characters wide, the number the landscape question quotes.
    return lines;
}

// The report window as a terminal opens it: settings of this computer from CONFIG,
// dialogs scripted, prints into a file.
class TFCiktiTest : public ConfigTest
{
protected:
    void SetUp() override
    {
        ConfigTest::SetUp();
        // A skip or a fatal failure in the base SetUp returns only from that function, so it has
        // to be asked for here before anything else is set up.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The switch is a global that outlives the fixture; cases change it freely and TearDown
        // puts this value back.
        mSavedReadOnly = ScreenOutputReadOnly;
        // The path lies in this case's own temporary directory, so the file exists only once
        // something has been printed. The cancelled print relies on that.
        mPrinter = std::make_unique<FileTextPrinter>(mDir.filePath(u"windows.txt"_s));
        SetTextPrinter(mPrinter.get());
        SetSaveFileDialog(&mSaveDialog);
    }
    void TearDown() override
    {
        // The setters were given plain pointers to members of this fixture, or to a local of a
        // test for the mail. They are cleared here, before the members are destroyed, so that the
        // next case starts without them.
        SetTextPrinter(nullptr);
        SetSaveFileDialog(nullptr);
        SetTextMail(nullptr);
        ScreenOutputReadOnly = mSavedReadOnly;
        ConfigTest::TearDown();
    }

    // ASSERT_TRUE needs a function returning void and leaves only this helper: the failure is
    // recorded, but the calling test goes on.
    void StoreStation(const QString& key, const QString& value)
    {
        ASSERT_TRUE(WriteStationConfig(kPrinter, key, value));
    }
    // An empty optional means there is no such row, which differs from a row holding an empty
    // value.
    static std::optional<QString> Stored(const QString& key)
    {
        return StoredConfigValue(StationSection(kPrinter), key);
    }
    // A window with `lines`, captioned as the engine would.
    std::unique_ptr<TFCikti> Window(const QStringList& lines)
    {
        auto window = std::make_unique<TFCikti>();
        window->setWindowTitle(u"SATIS.RPF"_s);
        window->SetLines(lines);
        return window;
    }
    // The key goes to the widget inside the window and not to the window itself, so each case also
    // proves that the shortcuts work while that widget receives the keys.
    static void Press(TFCikti& window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(window.M, key, modifiers);
    }
    QString Printed() const { return ReadText(mPrinter->Path()); }
    // A window of five lines after F1, the save dialog answering `file` and the question `save`.
    std::unique_ptr<TFCikti> SavedWithF1(const QString& file, bool save)
    {
        // Both answers have to be in place before the key is pressed, since the save dialog and
        // the question come up during the key press.
        mSaveDialog.answer = file;
        mDialogs.QueueConfirm(save);
        auto window = Window(Report(5));
        Press(*window, Qt::Key_F1);
        return window;
    }
    // Answers the next raw printer chooser of `window` with `result`, the file `raw` picked.
    void QueueRawPrinterChoice(TFCikti& window, const QString& raw, QDialog::DialogCode result)
    {
        // The action runs while the chooser is up, which is the only time it can be found as a
        // child of the window. It keeps a pointer to the window, so the window must live until the
        // key that opens the chooser has been handled.
        mDialogs.QueueModalForm(u"TFDosCikti"_s, result, [w = &window, raw] {
            auto* chooser = w->findChild<TFDosCikti*>();
            ASSERT_NE(chooser, nullptr);
            // The test's file is added as the last entry and then selected by count minus one, so
            // the choice doesn't depend on which printers this computer has.
            chooser->PCB->addItem(u"file:"_s + raw);
            chooser->PCB->setCurrentIndex(chooser->PCB->count() - 1);
        });
    }

    QTemporaryDir mDir;
    bool mSavedReadOnly = false;
    std::unique_ptr<FileTextPrinter> mPrinter;
    FixedSaveFileDialog mSaveDialog;
    ScriptedDialogs mDialogs;
    // Built from mDialogs, so it must stay declared after it: members are constructed in order of
    // declaration and destroyed in reverse, which ends the scope while the dialogs still exist.
    DialogsScope mScope{mDialogs};
};

TEST_P(TFCiktiTest, OpensWithThisComputersSettings)
{
    // Written before the window is made, because the window takes its font size and line count
    // from the rows as it opens.
    StoreStation(u"Ekran Çıktı Font Büyüklüğü"_s, u"11"_s);
    StoreStation(u"Windows Çıktısında Satır Sayısı"_s, u"60"_s);
    ScreenOutputReadOnly = true;
    const auto window = Window(Report(10));
    EXPECT_EQ(window->M->font().pointSize(), 11);
    // The family is not compared by name, as the font used depends on the computer; what counts is
    // that the columns of a report line up.
    EXPECT_TRUE(ColumnsLineUp(window->M->font()));
    EXPECT_EQ(window->M->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_TRUE(window->M->isReadOnly());
    EXPECT_EQ(window->ESS->text(), u"60"_s);
    EXPECT_EQ(window->EFB->text(), u"9"_s);
    EXPECT_EQ(window->Lines(), Report(10));
    EXPECT_EQ(window->windowTitle(), u"SATIS.RPF"_s);
    // The window's defaults create the rows nobody wrote yet.
    EXPECT_EQ(Stored(u"Ekran Çıktı Font Adı"_s), u"Courier"_s);
    EXPECT_EQ(Stored(u"Windows Çıktısındaki Font Büyüklüğü"_s), u"9"_s);
}

TEST_P(TFCiktiTest, ScreenSizeThatIsNoNumberGivesNineAndEditingFollowsTheSwitch)
{
    // A word in place of the size must not reach the font: the window falls back to 9 points.
    StoreStation(u"Ekran Çıktı Font Büyüklüğü"_s, u"büyük"_s);
    ScreenOutputReadOnly = false;
    const auto window = Window(Report(3));
    EXPECT_EQ(window->M->font().pointSize(), 9);
    EXPECT_FALSE(window->M->isReadOnly());
}

TEST_P(TFCiktiTest, F1SavesTheTextAfterTheQuestion)
{
    const QString file = mDir.filePath(u"rapor.txt"_s);
    const auto window = SavedWithF1(file, true);
    // The dialog must open in the Text folder below the site's path, with the trailing slash
    // included.
    EXPECT_TRUE(mSaveDialog.folder.endsWith(u"/Text/"_s)) << mSaveDialog.folder.toStdString();
    EXPECT_TRUE(mSaveDialog.folder.startsWith(SitePath()));
    EXPECT_EQ(mSaveDialog.extension, u"TXT"_s);
    EXPECT_EQ(mSaveDialog.filter, u"Text|*.txt"_s);
    EXPECT_EQ(mDialogs.Questions(), QStringList{file + u" Kaydedilsin mi ?"_s});
    // The lines are joined by a single line feed with none after the last, and the text is read
    // back as UTF-8.
    EXPECT_EQ(ReadText(file), Report(5).join(u'\n'));
}

TEST_P(TFCiktiTest, F1SavesNothingWhenRefusedOrCancelled)
{
    const QString file = mDir.filePath(u"rapor.txt"_s);
    const auto window = SavedWithF1(file, false);
    EXPECT_FALSE(QFile::exists(file));

    // With no file name chosen, the window must stop before the question. Clearing the dialogs
    // first drops the question recorded by the refused save, so an empty list speaks for this key
    // press alone.
    mSaveDialog.answer.reset();
    mDialogs.Clear();
    Press(*window, Qt::Key_F1);
    EXPECT_TRUE(mDialogs.Questions().isEmpty());
    EXPECT_FALSE(QFile::exists(file));
}

TEST_P(TFCiktiTest, F2ChangesTheFontAndStoresIt)
{
    const auto window = Window(Report(5));
    TFCikti* w = window.get();
    // The font dialog is looked up by its object name among the window's children. The font set
    // here must end up both on the text and in the two station rows for name and size.
    mDialogs.QueueModalForm(u"QFontDialog"_s, QDialog::Accepted, [w] {
        auto* dialog = w->findChild<QFontDialog*>(u"FontDialog1"_s);
        ASSERT_NE(dialog, nullptr);
        dialog->setCurrentFont(QFont(u"DejaVu Sans Mono"_s, 14));
    });
    Press(*window, Qt::Key_F2);
    EXPECT_EQ(window->M->font().family(), u"DejaVu Sans Mono"_s);
    EXPECT_EQ(window->M->font().pointSize(), 14);
    EXPECT_EQ(Stored(u"Ekran Çıktı Font Adı"_s), u"DejaVu Sans Mono"_s);
    EXPECT_EQ(Stored(u"Ekran Çıktı Font Büyüklüğü"_s), u"14"_s);
    EXPECT_TRUE(mDialogs.FormsShown().contains(u"QFontDialog"_s));
}

TEST_P(TFCiktiTest, FontDialogCancelledChangesNothing)
{
    const auto window = Window(Report(5));
    const QFont before = window->M->font();
    mDialogs.QueueModalForm(u"QFontDialog"_s, QDialog::Rejected);
    // Runs the menu action instead of F2, so this way into the font dialog is covered too.
    window->FontuDegistir1->trigger();
    EXPECT_EQ(window->M->font(), before);
    EXPECT_EQ(Stored(u"Ekran Çıktı Font Büyüklüğü"_s), u"9"_s) << "only the window's default";
}

TEST_P(TFCiktiTest, F3LoadsAFileIntoTheReadOnlyText)
{
    ScreenOutputReadOnly = true;
    const QString file = mDir.filePath(u"eski.txt"_s);
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        // "ŞİŞ" in the Turkish Windows code page, as older versions saved reports.
        out.write(QByteArray("\xDE\xDD\xDE KEBAP\r\nTOPLAM"));
    }
    const auto window = Window(Report(5));
    TFCikti* w = window.get();
    mDialogs.QueueModalForm(u"QFileDialog"_s, QDialog::Accepted, [w, file] {
        auto* dialog = w->findChild<QFileDialog*>(u"OD"_s);
        ASSERT_NE(dialog, nullptr);
        dialog->selectFile(file);
    });
    Press(*window, Qt::Key_F3);
    EXPECT_EQ(window->Lines(), (QStringList{u"ŞİŞ KEBAP"_s, u"TOPLAM"_s}));
    // Loading has to replace text the user may not edit, and must leave it read-only afterwards.
    EXPECT_TRUE(window->M->isReadOnly());

    // Cancelling the second time keeps the text loaded by the first.
    mDialogs.QueueModalForm(u"QFileDialog"_s, QDialog::Rejected);
    Press(*window, Qt::Key_F3);
    EXPECT_TRUE(window->M->toPlainText().startsWith(u"ŞİŞ KEBAP"_s));
}

TEST_P(TFCiktiTest, F4PrintsTheLinesWithTheWindowsPageSettings)
{
    const QStringList lines = Report(30);
    const auto window = Window(lines);
    // The edits are changed after opening, so the print has to take what they show now and not the
    // stored rows. ESS gives the 12 lines a page and EFB the font size 10.
    window->ESS->setText(u"12"_s);
    window->EFB->setText(u"10"_s);
    // Starts from a known orientation: a narrow report on portrait paper raises no question, which
    // the last check confirms.
    mPrinter->Printer()->setPageOrientation(QPageLayout::Portrait);
    mDialogs.QueueModalForm(u"QPrintDialog"_s, QDialog::Accepted);
    Press(*window, Qt::Key_F4);
    // The expected text is built with the same page builder from lines a page, landscape and font
    // size, so this checks which values the window passes on. The footer check below shows that 30
    // lines at 12 a page really go past page two.
    EXPECT_EQ(Printed(), PageOpsText(CiktiPages(lines, {12, false, 10})));
    EXPECT_TRUE(Printed().contains(u"** Sayfa : 2 **\n\f\n"_s));
    EXPECT_EQ(mPrinter->LastTitle(), u"SATIS.RPF"_s);
    EXPECT_EQ(mPrinter->LastFontName(), u"Courier New"_s);
    EXPECT_TRUE(mDialogs.Questions().isEmpty());
}

TEST_P(TFCiktiTest, F4EditsThatAreNoNumbersGiveTheDefaults)
{
    const QStringList lines = Report(100);
    const auto window = Window(lines);
    // One edit holds a word and the other nothing; both must fall back, to 75 lines and 9 points.
    // A hundred lines are enough to fill more than one page of 75.
    window->ESS->setText(u"x"_s);
    window->EFB->setText(u""_s);
    mDialogs.QueueModalForm(u"QPrintDialog"_s, QDialog::Accepted);
    Press(*window, Qt::Key_F4);
    EXPECT_EQ(Printed(), PageOpsText(CiktiPages(lines, {75, false, 9})));
}

TEST_P(TFCiktiTest, F4CancelledPrintsNothing)
{
    const auto window = Window(Report(10));
    mDialogs.QueueModalForm(u"QPrintDialog"_s, QDialog::Rejected);
    Press(*window, Qt::Key_F4);
    EXPECT_FALSE(QFile::exists(mPrinter->Path()));
}

TEST_P(TFCiktiTest, F4OffersLandscapeForAWideReport)
{
    const QStringList lines = Report(80, 120);
    const auto window = Window(lines);
    mPrinter->Printer()->setPageOrientation(QPageLayout::Portrait);
    mDialogs.QueueModalForm(u"QPrintDialog"_s, QDialog::Accepted);
    // The yes turns the printer to landscape, and the pages must be built for landscape as well,
    // hence the true below.
    mDialogs.QueueConfirm(true);
    Press(*window, Qt::Key_F4);
    EXPECT_EQ(mDialogs.Questions(), QStringList{u"120 : Rapor genişliği çok fazla, yatay baskı yapılsın mı ?"_s});
    EXPECT_EQ(mPrinter->Printer()->pageLayout().orientation(), QPageLayout::Landscape);
    EXPECT_EQ(Printed(), PageOpsText(CiktiPages(lines, {75, true, 9})));
}

TEST_P(TFCiktiTest, F4OffersPortraitForANarrowReportInLandscape)
{
    // With the limit at 50, a report 40 wide fits on portrait paper, so a printer standing on
    // landscape brings up the opposite question.
    StoreStation(u"Windows Çıktısında Yatay Baskıya Geçiş Sınırı"_s, u"50"_s);
    const QStringList lines = Report(20, 40);
    const auto window = Window(lines);
    mPrinter->Printer()->setPageOrientation(QPageLayout::Landscape);
    mDialogs.QueueModalForm(u"QPrintDialog"_s, QDialog::Accepted);
    // Refusing must leave the printer on landscape and the pages laid out for it; the question
    // alone changes nothing.
    mDialogs.QueueConfirm(false);
    Press(*window, Qt::Key_F4);
    EXPECT_EQ(mDialogs.Questions(),
              QStringList{u"40 : Rapor genişliği dikey baskı için uygun , dikey baskı yapılsın mı ? "_s});
    EXPECT_EQ(mPrinter->Printer()->pageLayout().orientation(), QPageLayout::Landscape);
    EXPECT_EQ(Printed(), PageOpsText(CiktiPages(lines, {75, true, 9})));
}

TEST_P(TFCiktiTest, F4PrintsTheTextItselfWhenTheSettingSaysSo)
{
    StoreStation(u"Rich Editten Direk Yazdır"_s, u"1"_s);
    const auto window = Window(Report(8));
    mDialogs.QueueModalForm(u"QPrintDialog"_s, QDialog::Accepted);
    Press(*window, Qt::Key_F4);
    // This path skips the page builder: the lines come out as they stand, with a line feed after
    // the last one too, and under a fixed title in place of the window's caption.
    EXPECT_EQ(Printed(), Report(8).join(u'\n') + u'\n');
    EXPECT_EQ(mPrinter->LastTitle(), u"Ekrandan Yazıcıya"_s);
}

TEST_P(TFCiktiTest, F4WithoutAPrinterSaysSo)
{
    // Takes out the printer that SetUp installed. The message has to come before any print dialog,
    // so no form may have been shown.
    SetTextPrinter(nullptr);
    const auto window = Window(Report(8));
    Press(*window, Qt::Key_F4);
    EXPECT_EQ(mDialogs.Texts(), QStringList{QString::fromUtf16(kNoTextPrinter)});
    EXPECT_TRUE(mDialogs.FormsShown().isEmpty());
}

TEST_P(TFCiktiTest, F5PrintsRawOnTheChosenPrinter)
{
    const QString raw = mDir.filePath(u"dos.prn"_s);
    const auto window = Window(Report(70));
    // Neither header occurs in the lines of Report, so finding "BASLIK IKI" in the output proves
    // it came from here. Seventy lines are given so that the report needs a second page.
    window->SetHeaders(u"BASLIK BIR"_s, u"BASLIK IKI"_s);
    QueueRawPrinterChoice(*window, raw, QDialog::Accepted);
    Press(*window, Qt::Key_F5);
    const QByteArray printed = ReadBytes(raw);
    // Only plain ASCII parts are looked for, so the check doesn't depend on how the raw output
    // encodes Turkish letters.
    EXPECT_TRUE(printed.contains("KEBAP SALONU RAPORU")) << printed.left(200).toStdString();
    EXPECT_TRUE(printed.contains("BASLIK IKI")) << "the engine's header lines repeat on the next page";
    EXPECT_TRUE(mDialogs.Messages().isEmpty()) << mDialogs.Texts().join(u'|').toStdString();
}

TEST_P(TFCiktiTest, F5CancelledPrintsNothing)
{
    const QString raw = mDir.filePath(u"dos.prn"_s);
    const auto window = Window(Report(10));
    QueueRawPrinterChoice(*window, raw, QDialog::Rejected);
    Press(*window, Qt::Key_F5);
    // The file was picked in the chooser before it was rejected, so a selection alone must not
    // start the print.
    EXPECT_FALSE(QFile::exists(raw));
}

TEST_P(TFCiktiTest, F6ShowsTheFilterHintAndF7TheMailSeam)
{
    const auto window = Window(Report(4));
    Press(*window, Qt::Key_F6);
    Press(*window, Qt::Key_F7);
    // Texts gathers the messages of both keys in order: the hint of F6 first, then F7 reporting
    // that no mail is set.
    EXPECT_EQ(mDialogs.Texts(), (QStringList{u"Filitreleme Ekranindayken Cikti Turu Olarak Excel Seciniz"_s,
                                             QString::fromUtf16(kNoTextMail)}));

    RecordingTextMail mail;
    // With a sender installed, the same key sends the caption as subject and the lines as body,
    // and shows no message.
    SetTextMail(&mail);
    mDialogs.Clear();
    Press(*window, Qt::Key_F7);
    EXPECT_EQ(mail.subject, u"SATIS.RPF"_s);
    EXPECT_EQ(mail.body, Report(4).join(u'\n'));
    EXPECT_TRUE(mDialogs.Messages().isEmpty());
}

TEST_P(TFCiktiTest, F8OpensTheSetupAndF9Closes)
{
    // Form rights are the opener's own tests' business.
    const auto restore = qScopeGuard([saved = RightsActive] { RightsActive = saved; });
    RightsActive = false;
    const auto window = Window(Report(4));
    // Shown for real, because the checks on F9 compare the visible state before and after the key.
    window->show();
    mDialogs.QueueModalForm(u"TFPrnSetup"_s, QDialog::Rejected);
    Press(*window, Qt::Key_F8);
    EXPECT_EQ(mDialogs.FormsShown(), QStringList{u"TFPrnSetup"_s}) << mDialogs.Texts().join(u'|').toStdString();
    // Alt held alone keeps the keys from the window.
    Press(*window, Qt::Key_F9, Qt::AltModifier);
    EXPECT_TRUE(window->isVisible());
    Press(*window, Qt::Key_F9);
    EXPECT_FALSE(window->isVisible());
}

TEST_P(TFCiktiTest, ButtonsRunTheirKeys)
{
    const auto window = Window(Report(4));
    window->show();
    mDialogs.QueueModalForm(u"QPrintDialog"_s, QDialog::Rejected);
    // Does what F4 does: it brings up the print dialog, here rejected so that nothing is printed.
    // BtnKapat below closes the window as F9 does.
    window->BtnGrafik->click();
    EXPECT_EQ(mDialogs.FormsShown(), QStringList{u"QPrintDialog"_s});
    window->BtnKapat->click();
    EXPECT_FALSE(window->isVisible());
}

TEST_P(TFCiktiTest, DoubleClickOnTheToolbarShowsTheLineAndPageCount)
{
    const struct
    {
        QString dosLines;
        QString shown;
    } cases[] = {
        {u"55"_s, u"Satir Sayisi:212  Yaklaşık Sayfa Sayısı:4"_s},
        {u"12"_s, u"Satir Sayisi:212  Yaklaşık Sayfa Sayısı:21"_s},
        // Two lines or fewer, or no number, would divide by nothing: 55 is used.
        {u"2"_s, u"Satir Sayisi:212  Yaklaşık Sayfa Sayısı:4"_s},
        {u"0"_s, u"Satir Sayisi:212  Yaklaşık Sayfa Sayısı:4"_s},
        {u"x"_s, u"Satir Sayisi:212  Yaklaşık Sayfa Sayısı:4"_s},
    };
    const auto window = Window(Report(212));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dosLines.toStdString());
        // The window is already open and is not rebuilt between the cases, so the setting has to
        // be read anew at each double click.
        StoreStation(u"DOS Çıktı Satır Sayısı"_s, c.dosLines);
        mDialogs.Clear();
        QTest::mouseDClick(window->ToolBar1, Qt::LeftButton);
        EXPECT_EQ(mDialogs.Texts(), QStringList{c.shown});
    }
}

TEST_P(TFCiktiTest, ShowCiktiOpensTheWindowModallyWithCaptionAndLines)
{
    QString caption;
    QStringList shown;
    bool maximised = false;
    // The window exists only while the modal call runs, so its state is copied out here and
    // compared after the call. The locals are captured by reference and outlive that call.
    mDialogs.QueueModalForm(u"TFCikti"_s, QDialog::Rejected, [&] {
        TFCikti* window = TFCikti::OpenWindow();
        ASSERT_NE(window, nullptr);
        caption = window->windowTitle();
        shown = window->Lines();
        maximised = window->windowState().testFlag(Qt::WindowMaximized);
    });
    GuiTextReportWindow gui;
    SetTextReportWindow(&gui);
    const PrintResult result = CurrentTextReportWindow().ShowTextReport(u"X RAPORU"_s, Report(6));
    // gui is a local object, so its address is withdrawn before the test ends.
    SetTextReportWindow(nullptr);
    // Leaving the window with a rejected result is the normal way to close it and still counts as
    // success.
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(caption, u"X RAPORU"_s);
    EXPECT_EQ(shown, Report(6));
    EXPECT_TRUE(maximised);
    EXPECT_EQ(TFCikti::OpenWindow(), nullptr) << "freed when closed";
}

TEST_P(TFCiktiTest, TheTextEngineShowsAFormInTheWindow)
{
    const auto restore = qScopeGuard([saved = ModuleNo] { ModuleNo = saved; });
    // A global that PrintReport runs under; the guard above has already saved the old value.
    ModuleNo = 1;
    WriteSiteTemplate(SitePath(), u"GUNSONU.RPF"_s, u"GÜN SONU RAPORU\r\nTOPLAM     240,00\r\n"_s);
    GuiTextReportWindow gui;
    SetTextReportWindow(&gui);
    QStringList shown;
    mDialogs.QueueModalForm(u"TFCikti"_s, QDialog::Rejected, [&shown] { shown = TFCikti::OpenWindow()->Lines(); });
    const ReportResult result = PrintReport(u"GUNSONU.RPF"_s, nullptr, nullptr, QString(), RpfRunOptions{{}, {}, 0});
    SetTextReportWindow(nullptr);
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    // Fatal on purpose: the two lookups by index below need both lines to exist.
    ASSERT_GE(shown.size(), 2);
    // Trimmed, so spaces around the text don't matter, while those between TOPLAM and the amount
    // must survive the engine.
    EXPECT_EQ(shown.at(0).trimmed(), u"GÜN SONU RAPORU"_s);
    EXPECT_EQ(shown.at(1).trimmed(), u"TOPLAM     240,00"_s);
}

TEST_P(TFCiktiTest, PrintSettingsOfTheXReport)
{
    const MarkedTextSettings defaults = StationMarkedTextSettings(u"H1"_s, u"H2"_s);
    EXPECT_EQ(defaults.linesPerPage, 75);
    EXPECT_EQ(defaults.fontSize, 9);
    EXPECT_EQ(defaults.header1, u"H1"_s);
    EXPECT_EQ(defaults.header2, u"H2"_s);
    StoreStation(u"Windows Çıktısında Satır Sayısı"_s, u"yok"_s);
    StoreStation(u"Windows Çıktısındaki Font Büyüklüğü"_s, u"12"_s);
    // Drops what the first call may have left in the cache, so the second call answers from the
    // rows just written.
    ConfigCacheClear();
    const MarkedTextSettings stored = StationMarkedTextSettings();
    // Differs from the window's own edits, where a value that is no number falls back to 75 lines.
    EXPECT_EQ(stored.linesPerPage, 0) << "a count that is no number turns paging off";
    EXPECT_EQ(stored.fontSize, 12);
}

TEST_P(TFCiktiTest, ShownForRealItClosesOnF9)
{
    ShowingDialogs showing;
    // Takes over from the fixture's scripted dialogs until the end of this test, so the window is
    // really displayed and not merely answered from a queue.
    DialogsScope scope(showing);
    showing.act = [] {
        TFCikti* window = TFCikti::OpenWindow();
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(window->isVisible());
        // Sent from inside the modal run: F9 has to end it so that ShowCikti returns, after which
        // no open window may be left.
        QTest::keyClick(window->M, Qt::Key_F9);
    };
    EXPECT_TRUE(ShowCikti(u"X RAPORU"_s, Report(6)).ok);
    EXPECT_EQ(TFCikti::OpenWindow(), nullptr);
}

// Cases written with TEST_P run only once the suite is instantiated, so without this line none of
// the above would be executed.
KAVIX_BOTH_BACKENDS(TFCiktiTest);

} // namespace

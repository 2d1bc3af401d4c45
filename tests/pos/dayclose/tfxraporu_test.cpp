/*
 * Checks the X report window, the Z report started from it, the Z's questions and the menu's way
 * in. Showing the window asks for a password and builds the text, and BtnPost asks and builds
 * again, so each answer has to be queued before the step that asks for it. The main fixture starts
 * with one closed bill and points printing and the report window at a file printer and a recorder,
 * which tests then read back. GuiZPrompts is also tested alone, and ShowXReport is run through
 * both of its forms with scripted steps.
 */
#include "codepage.h"
#include "dayclosefixture.h"
#include "dialogroutines.h"
#include "recordingreportwindow.h"
#include "reportpasswords.h"
#include "salesscreenfixture.h"
#include "sessionprobe.h"
#include "sitefolder.h"
#include "textprinter.h"
#include "textreportwindow.h"
#include "tfsdm.h"
#include "tfcikti.h"
#include "tfxrapfilitre.h"
#include "tfxraporu.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QString kHeading = u" ***** SORVANA POS SISTEM *****"_s;
const QString kPassword = u"4321"_s;

// The X report window shown offscreen over a day of department 01, its prints going to a
// file and its password the system password.
class TFXRaporuTest : public DayCloseTest
{
protected:
    void SetUp() override
    {
        DayCloseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(mPrints.isValid());
        mPrinter = std::make_unique<FileTextPrinter>(mPrints.filePath(u"print.txt"_s));
        // The printer and the report window are handed over as plain pointers to members of this
        // fixture, so TearDown has to withdraw them before the members go.
        SetTextPrinter(mPrinter.get());
        SetTextReportWindow(&mWindow);
        Pos.CurrentDepartmentName = u"Restoran"_s;
        Product(1, u"Köfte"_s, 120);
        Product(2, u"Ayran"_s, 30);
        // Each line is product, quantity and price, so this bill comes to 2 x 120 + 1 x 30 = 270.
        // It closes at 20:00, which the tests with a time window or a further bill count on.
        mBill = ClosedBill({.lines = {{1, 2, 120}, {2, 1, 30}}, .ksaati = QTime(20, 0)});
    }

    void TearDown() override
    {
        // The form goes first, while the printer, the report window and the database it may use
        // are still there. Deleting is harmless when a test has already deleted the form, as the
        // pointer is null by then.
        delete mForm.data();
        // Carries out pending deleteLater calls now, since no event loop runs between here and the
        // base teardown.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SetTextReportWindow(nullptr);
        SetTextPrinter(nullptr);
        DayCloseTest::TearDown();
    }

    void SetPassword() { ASSERT_TRUE(SetSystemPassword(kPassword)); }

    static XReportRequest DeptRequest(TimeWindow window = {})
    {
        XReportRequest request;
        request.dept = u"01"_s;
        request.deptName = u"Restoran"_s;
        request.window = window;
        return request;
    }

    // Shows the window on `request`; the X password is answered with `typed`.
    TFXRaporu* Show(const XReportRequest& request, std::optional<QString> typed = QString())
    {
        // Queued before show(), because the window asks while it is being shown. Empty text is an
        // answer left blank; nullopt is a cancel.
        Dialogs().QueueText(std::move(typed));
        auto* form = new TFXRaporu;
        mForm = form;
        form->Request = request;
        // The fixture's clock replaces the real time, which makes the name of a saved report
        // predictable.
        form->Now = Now();
        // Neither Accepted (1) nor Rejected (0), so a later check of the result proves that the
        // form was really closed that way.
        form->setResult(-1);
        form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form));
        return form;
    }

    template <typename T> T* Control(const QString& name)
    {
        T* control = mForm ? mForm->findChild<T*>(name) : nullptr;
        EXPECT_NE(control, nullptr) << name.toStdString();
        return control;
    }
    QPushButton* Button(const QString& name) { return Control<QPushButton>(name); }
    void Trigger(const QString& name) { Control<QAction>(name)->trigger(); }

    QString Printed() const
    {
        // Read from disk at each call. A file that cannot be opened gives empty text, so a check
        // for printed content then fails.
        QFile file(mPrinter->Path());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    QString ZrapFolder() const { return QDir(SitePath()).filePath(u"ZRAP"_s); }

    QTemporaryDir mPrints;
    std::unique_ptr<FileTextPrinter> mPrinter;
    RecordingReportWindow mWindow;
    // Turns null when a test deletes the form itself, which keeps TearDown from deleting it twice.
    QPointer<TFXRaporu> mForm;
    qint64 mBill = 0;
};

TEST_P(TFXRaporuTest, WithoutAnyPasswordTheReportIsRefusedAndItsButtonsDisabled)
{
    TFXRaporu* form = Show(DeptRequest(), u"1234"_s);
    EXPECT_TRUE(form->Text().isEmpty());
    for (const QString& name : {u"BitBtn1"_s, u"BtnYaz"_s, u"BitBtn2"_s, u"BtnKaydet"_s})
        EXPECT_FALSE(Button(name)->isEnabled()) << name.toStdString();
    EXPECT_FALSE(Control<QAction>(u"ZRaporuAl1"_s)->isEnabled());
    EXPECT_EQ(Dialogs().Texts(), QStringList{u"Sistem şifresi henüz belirlenmedi."_s});
}

TEST_P(TFXRaporuTest, WrongOrCancelledPasswordSaysYetkinizYok)
{
    SetPassword();
    // A wrong password and a cancel must look the same to the user: the same text, no report and
    // disabled buttons.
    for (const std::optional<QString>& typed :
         {std::optional<QString>(u"1111"_s), std::optional<QString>()}) {
        Dialogs().Clear();
        TFXRaporu* form = Show(DeptRequest(), typed);
        EXPECT_TRUE(form->Text().isEmpty());
        EXPECT_FALSE(Button(u"BitBtn1"_s)->isEnabled());
        EXPECT_FALSE(Button(u"BtnYaz"_s)->isEnabled());
        EXPECT_EQ(Dialogs().Texts(), QStringList{u"Yetkiniz Yok"_s});
        delete form;
    }
}

TEST_P(TFXRaporuTest, SystemPasswordShowsTheDepartmentsReport)
{
    SetPassword();
    TFXRaporu* form = Show(DeptRequest(), kPassword);
    EXPECT_EQ(Dialogs().Texts(), QStringList{});
    const QStringList lines = form->Lines();
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.first(), kHeading);
    EXPECT_TRUE(lines.contains(u"Restoran"_s));
    EXPECT_TRUE(Button(u"BitBtn1"_s)->isEnabled());
    EXPECT_TRUE(Button(u"BtnYaz"_s)->isEnabled());
    // isVisibleTo asks whether the button would show along with the form, so it tells a button
    // hidden on purpose from one whose form is merely not on screen.
    EXPECT_FALSE(Button(u"BitBtn2"_s)->isVisibleTo(form));
    EXPECT_FALSE(Button(u"BtnKaydet"_s)->isVisibleTo(form));
    // Filling the text must leave the cursor at the start, so that a long report opens at its
    // heading and not at its end.
    EXPECT_EQ(form->MX1->textCursor().position(), 0);
    EXPECT_TRUE(form->MX1->isReadOnly());
    EXPECT_EQ(form->MX1->lineWrapMode(), QPlainTextEdit::NoWrap);
}

TEST_P(TFXRaporuTest, GeneralReportSaysSo)
{
    SetPassword();
    XReportRequest request = DeptRequest();
    request.general = true;
    TFXRaporu* form = Show(request, kPassword);
    EXPECT_TRUE(form->Lines().contains(u"Genel X Raporu"_s));
}

TEST_P(TFXRaporuTest, NoBillInTheWindowSaysSo)
{
    SetPassword();
    // The fixture's bill closed at 20:00, an hour before this window begins, so nothing is left to
    // report.
    TFXRaporu* form = Show(DeptRequest(TimeWindow::Parse(u"21:00"_s, u"22:00"_s)), kPassword);
    EXPECT_TRUE(form->Text().isEmpty());
    EXPECT_EQ(Dialogs().Texts(), QStringList{u"X Raporu Almak İçin Adisyon Yok"_s});
}

// A connection lost before any statement of the X report either says so and shows no half
// report, or was met by a quiet read that connected anew and the report is whole; the next try
// reads it whole. SQLite reopens a closed file unnoticed outside a transaction, so only the
// server can lose the report's session.
TEST_P(TFXRaporuTest, ALostConnectionAtEveryStatementSaysSoOrTheReportIsWhole)
{
    if (Backend() == SqlBackend::Sqlite)
        GTEST_SKIP() << "a closed SQLite file is reopened by the next read";
    const QString lost = u"Veritabanı bağlantısı koptu: X raporu alınamadı. Bağlantı gelince yeniden deneyin."_s;
    SetPassword();
    TSorvanaDB& db = FSDM->DB;
    QStringList whole;
    // One undisturbed run serves twice: it counts the statements to break at, and its lines are
    // the reference for the broken runs.
    const int statements = StatementsOf(db, [&] { whole = Show(DeptRequest(), kPassword)->Lines(); });
    delete mForm.data();
    ASSERT_FALSE(whole.isEmpty());
    auto other = SecondConnection();
    int told = 0;
    // Takes one fresh window per statement and ends the session at that statement from the second
    // connection. Without a message the text must equal the reference; with one there must be no
    // text at all, since a partial report could pass for a full one.
    for (int at = 0; at < statements; ++at) {
        SCOPED_TRACE(at);
        Dialogs().Clear();
        TFXRaporu* form = nullptr;
        RunEndingSessionAt(db, *other, at, [&] { form = Show(DeptRequest(), kPassword); });
        if (Dialogs().Texts().isEmpty()) {
            EXPECT_EQ(form->Lines(), whole);
        } else {
            ++told;
            EXPECT_EQ(Dialogs().Texts(), QStringList{lost});
            EXPECT_TRUE(form->Text().isEmpty());
            EXPECT_FALSE(Button(u"BitBtn1"_s)->isEnabled());
            EXPECT_FALSE(Button(u"BtnYaz"_s)->isEnabled());
            // The next try reads the report whole.
            Dialogs().Clear();
            // The retry asks for the password again, so another answer is needed even though the
            // window is the same.
            Dialogs().QueueText(kPassword);
            EXPECT_TRUE(form->XRaporuClick());
            EXPECT_EQ(Dialogs().Texts(), QStringList{});
            EXPECT_EQ(form->Lines(), whole);
            EXPECT_TRUE(Button(u"BtnYaz"_s)->isEnabled());
        }
        delete form;
    }
    // The database object is shared beyond this test, so the hook is taken off before later
    // statements run through it.
    db.OnWillExecute = nullptr;
    // Guards against an empty proof: if no run had reported the loss, the branch that checks the
    // message would never have been entered.
    EXPECT_GT(told, 0) << "the bills' reads meet the loss";
}

TEST_P(TFXRaporuTest, XRaporuRebuildsAndClosesWithOk)
{
    SetPassword();
    TFXRaporu* form = Show(DeptRequest(), kPassword);
    const QString first = form->Text();
    // Closed after the first build, so the second text has to differ if the button really reads
    // the bills again.
    ClosedBill({.table = u"7"_s, .lines = {{2, 3, 30}}, .ksaati = QTime(21, 0)});
    Dialogs().QueueText(kPassword);
    QTest::mouseClick(form->BtnPost, Qt::LeftButton);
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_FALSE(form->isVisible());
    EXPECT_NE(form->Text(), first);
    // One prompt from showing the window and one from the button: an earlier right answer is not
    // remembered.
    EXPECT_TRUE(Dialogs().Prompts().size() == 2);
}

// "İşlemler" sits inside the window under its heading (without a window manager there is no
// title bar above it) and drops its menu under its own title, inside the screen.
TEST_P(TFXRaporuTest, TheOperationsMenuSitsUnderTheHeadingAndDropsInsideTheScreen)
{
    SetPassword();
    TFXRaporu* form = Show(DeptRequest(), kPassword);
    auto* bar = Control<QMenuBar>(u"MainMenu1"_s);
    QAction* operations = bar->actions().value(0);
    ASSERT_NE(operations, nullptr);
    ASSERT_EQ(operations->text(), u"İşlemler"_s);
    QMenu* menu = operations->menu();
    ASSERT_NE(menu, nullptr);
    // Puts widgets with different parents into the form's coordinates, so that their edges can be
    // compared.
    const auto onForm = [form](const QWidget* widget) {
        return QRect(widget->mapTo(form, QPoint(0, 0)), widget->size());
    };
    for (const QSize size : {QSize(1366, 768), QSize(1024, 768)}) {
        SCOPED_TRACE(u"%1 x %2"_s.arg(size.width()).arg(size.height()).toStdString());
        form->resize(form->width(), qMin(form->height(), size.height()));
        QApplication::processEvents();
        EXPECT_TRUE(form->rect().contains(onForm(bar)));
        EXPECT_GE(onForm(bar).top(), onForm(form->Panel2).bottom()) << "under the heading";
        EXPECT_LE(onForm(bar).bottom(), onForm(form->Panel3).top()) << "above the report";

        const QRect title = bar->actionGeometry(operations);
        // A menu title is not a widget of its own, so the click goes to the bar at the centre of
        // the title's rectangle.
        QTest::mouseClick(bar, Qt::LeftButton, {}, title.center());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
        const QPoint under = bar->mapToGlobal(title.bottomLeft());
        // QRect counts its bottom row as part of the rectangle, so the menu is expected one pixel
        // below it; the tolerance of 2 leaves room for a frame.
        EXPECT_NEAR(menu->geometry().top(), under.y() + 1, 2) << "the menu opens under its title";
        EXPECT_NEAR(menu->geometry().left(), under.x(), 2);
        EXPECT_TRUE(form->screen()->geometry().contains(menu->geometry()));
        // Closed before the next round, whose click would otherwise meet a menu that is still
        // open.
        menu->hide();
    }
}

TEST_P(TFXRaporuTest, KapatClosesFromTheButtonAndTheMenu)
{
    SetPassword();
    TFXRaporu* form = Show(DeptRequest(), kPassword);
    EXPECT_EQ(form->BtnVazgec->text(), u"&Kapat"_s);
    Trigger(u"Kapat1"_s);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->result(), QDialog::Rejected);
}

TEST_P(TFXRaporuTest, YazdirPrintsTheLinesWithFootersOnTheTextPrinter)
{
    SetPassword();
    // A page of 20 lines is short enough for this report to break. The last check, that it has
    // more than 20 lines, shows that the form feed comes from a real page change.
    SetConfig(u"Printer"_s, u"Windows Çıktısında Satır Sayısı"_s, u"20"_s);
    TFXRaporu* form = Show(DeptRequest(), kPassword);
    QTest::mouseClick(Button(u"BtnYaz"_s), Qt::LeftButton);
    const QString printed = Printed();
    EXPECT_TRUE(printed.startsWith(kHeading)) << printed.left(80).toStdString();
    EXPECT_TRUE(printed.contains(u" Sayfa : 1"_s));
    EXPECT_TRUE(printed.contains(u"\f"_s));
    EXPECT_EQ(mPrinter->LastTitle(), u"X RAPORU"_s);
    EXPECT_TRUE(form->Lines().size() > 20);
}

TEST_P(TFXRaporuTest, XRaporuYazdirPrintsTheTextAsADocument)
{
    SetPassword();
    TFXRaporu* form = Show(DeptRequest(), kPassword);
    Trigger(u"XRaporuYazdir1"_s);
    // The whole text must appear in one piece here, whereas BtnYaz puts page footers between the
    // lines.
    EXPECT_TRUE(Printed().contains(form->Text()));
    EXPECT_EQ(mPrinter->LastTitle(), u"X RAPORU"_s);
}

TEST_P(TFXRaporuTest, XRaporuAcShowsTheTextInTheReportWindow)
{
    SetPassword();
    TFXRaporu* form = Show(DeptRequest(), kPassword);
    Trigger(u"XRaporuAc1"_s);
    ASSERT_EQ(mWindow.shown.size(), 1);
    EXPECT_EQ(mWindow.shown[0].first, u"X RAPORU"_s);
    EXPECT_EQ(mWindow.shown[0].second, form->Lines());
}

TEST_P(TFXRaporuTest, XRaporuAcOpensTheReportWindowOfTheProgram)
{
    SetPassword();
    TFXRaporu* form = Show(DeptRequest(), kPassword);
    // Takes the recorder's place so that the real TFCikti opens. It is modal, so the step that
    // closes it has to be registered before the action is triggered.
    GuiTextReportWindow window;
    SetTextReportWindow(&window);
    FormSteps steps;
    DialogsScope scope(steps);
    const QString expected = form->Text();
    steps.Step(u"TFCikti"_s, [expected] {
        auto* cikti = ShownForm<TFCikti>();
        EXPECT_EQ(cikti->windowTitle(), u"X RAPORU"_s);
        EXPECT_EQ(cikti->M->toPlainText(), expected);
        cikti->reject();
    });
    Trigger(u"XRaporuAc1"_s);
    EXPECT_TRUE(steps.AllStepsTaken());
}

TEST_P(TFXRaporuTest, ReceiptedOnlyPasswordLeavesOutOtherBillsAndTheStaffBlock)
{
    SetPassword();
    ASSERT_TRUE(SetReportPassword(u"RAVI"_s, u"X Raporu Sadece Fişli"_s, u"fis"_s));
    ASSERT_TRUE(SetReportPassword(u"RAVI"_s, u"X Raporu"_s, u"hepsi"_s));
    // A receipted bill of 2 x 30 = 60, which is the whole total under the receipted-only password.
    // The staff bill after it is worth 30.
    ClosedBill({.table = u"8"_s, .lines = {{2, 2, 30}}, .ksaati = QTime(20, 30), .fisli = true});
    ClosedBill({.table = u"9"_s, .type = u"PERSONEL"_s, .lines = {{2, 1, 30}}, .ksaati = QTime(20, 40)});
    TFXRaporu* form = Show(DeptRequest(), u"fis"_s);
    const QStringList receipted = form->Lines();
    EXPECT_TRUE(receipted.contains(u"TOPLAM  :         60,00"_s)) << receipted.join(u"\n"_s).toStdString();
    EXPECT_FALSE(receipted.contains(u"PERSONEL  ODENMEZ IKRAM TOPLAMI"_s));
    EXPECT_TRUE(Button(u"BitBtn1"_s)->isEnabled());

    Dialogs().QueueText(u"hepsi"_s);
    QTest::mouseClick(form->BtnPost, Qt::LeftButton);
    const QStringList all = form->Lines();
    // 270 from the fixture plus 60 receipted gives 330. The staff bill's 30 is not in this total;
    // staff bills have their own block, which this password does show.
    EXPECT_TRUE(all.contains(u"TOPLAM  :        330,00"_s)) << all.join(u"\n"_s).toStdString();
    EXPECT_TRUE(all.contains(u"PERSONEL  ODENMEZ IKRAM TOPLAMI"_s));
}

TEST_P(TFXRaporuTest, DosyalaSavesTheTextAsAReportFile)
{
    SetPassword();
    TFXRaporu* form = Show(DeptRequest(), kPassword);
    Trigger(u"Dosyayakaydet1"_s);
    // Department 01 followed by the fixture's clock as year, month, day, hour, minute and second.
    const QString name = u"0120261214231000.ZRP"_s;
    const QString path = QDir(ZrapFolder()).filePath(name);
    ASSERT_TRUE(QFileInfo::exists(path)) << path.toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Line ends and outer blanks are evened out first, since the file may end its lines with a
    // carriage return and the editor's text does not.
    EXPECT_EQ(QString::fromUtf8(file.readAll()).replace(u"\r\n"_s, u"\n"_s).trimmed(),
              form->Text().trimmed());
    EXPECT_EQ(Dialogs().Texts().last(), u"Rapor Kaydedildi : "_s + name);
}

// The open dialog of "Eski Z Raporu" shown for real, answered with `path` (cancelled when
// empty), the old-Z password answered with `typed`.
void PickOldReport(FormSteps& steps, const QString& typed, const QString& path)
{
    // The password comes before the file dialog, so its answer is queued ahead of the dialog's
    // step.
    steps.QueueText(typed);
    steps.Step(u"QFileDialog"_s, [path] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->objectName(), u"OD"_s);
        // Canonical paths resolve symbolic links, so one folder reached by two spellings still
        // compares equal.
        EXPECT_EQ(QDir(dialog->directory()).canonicalPath(), QDir(AppSubFolder(u"ZRAP"_s)).canonicalPath());
        if (path.isEmpty()) {
            dialog->reject();
            return;
        }
        dialog->selectFile(path);
        // accept() is protected in QFileDialog but public in QDialog. Being virtual, the call
        // through the base still runs the file dialog's own version.
        static_cast<QDialog*>(dialog)->accept();
    });
}

TEST_P(TFXRaporuTest, EskiZRaporuLoadsOldCp1254AndNewUtf8Files)
{
    SetPassword();
    TFXRaporu* form = Show(DeptRequest(), kPassword);
    ASSERT_TRUE(QDir().mkpath(ZrapFolder()));
    const QString oldText = u"ESKİ Z RAPORU\nŞİŞ KÖFTE   12,00\nÇAY ığüşöç"_s;
    const QString oldPath = QDir(ZrapFolder()).filePath(u"0120201231120000.ZRP"_s);
    {
        QFile file(oldPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        const std::optional<QByteArray> bytes =
            StringToCodePage(QString(oldText).replace(u"\n"_s, u"\r\n"_s), u"windows-1254"_s);
        ASSERT_TRUE(bytes.has_value());
        file.write(*bytes);
    }
    const QString newText = u"YENİ Z RAPORU\nİçecek"_s;
    const QString newPath = QDir(ZrapFolder()).filePath(u"0120261213120000.ZRP"_s);
    {
        QFile file(newPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // toUtf8 writes no byte order mark, so the loader cannot rely on one to tell this file
        // from the older kind.
        file.write(newText.toUtf8());
    }
    FormSteps steps;
    DialogsScope scope(steps);
    PickOldReport(steps, kPassword, oldPath);
    Trigger(u"EskiZRaporu1"_s);
    EXPECT_EQ(form->Text(), oldText);
    EXPECT_EQ(form->MX1->textCursor().position(), 0);

    PickOldReport(steps, kPassword, newPath);
    Trigger(u"EskiZRaporu1"_s);
    EXPECT_EQ(form->Text(), newText);
    EXPECT_TRUE(steps.AllStepsTaken());
}

TEST_P(TFXRaporuTest, EskiZRaporuWithAWrongPasswordOrNoFileKeepsTheText)
{
    SetPassword();
    TFXRaporu* form = Show(DeptRequest(), kPassword);
    const QString shown = form->Text();
    FormSteps steps;
    DialogsScope scope(steps);
    steps.QueueText(u"0000"_s);
    Trigger(u"EskiZRaporu1"_s);
    EXPECT_EQ(form->Text(), shown);
    // A wrong password must end before any file dialog opens, and without a message.
    EXPECT_TRUE(steps.Shown().isEmpty());
    EXPECT_TRUE(steps.Texts().isEmpty());
    // This time the password is right and the dialog is cancelled, which must also leave the shown
    // text alone.
    PickOldReport(steps, kPassword, {});
    Trigger(u"EskiZRaporu1"_s);
    EXPECT_EQ(form->Text(), shown);
    EXPECT_TRUE(steps.AllStepsTaken());
}

TEST_P(TFXRaporuTest, ZRaporuArchivesTheDayAndShowsTheZText)
{
    SetPassword();
    TFXRaporu* form = Show(DeptRequest(), kPassword);
    Dialogs().QueueText(kPassword); // Z password: the system password while unset
    Dialogs().QueuePosMessage(1);   // archive question
    QTest::mouseClick(Button(u"BitBtn1"_s), Qt::LeftButton);
    // The bill must leave ADISYON and turn up in the archive; checking one side alone would miss a
    // bill that was lost or copied.
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM ADISYON"_s), 0);
    EXPECT_FALSE(Archived(mBill).isEmpty());
    const std::vector<Row> xrap = XrapRows();
    ASSERT_EQ(xrap.size(), 1u);
    // The stored report must be the text on screen, with a carriage return and newline after each
    // line, the last one included.
    EXPECT_EQ(xrap[0].value(u"XRAP"_s).toString(), form->Lines().join(u"\r\n"_s) + u"\r\n"_s);
    EXPECT_EQ(form->Lines().first(), kHeading);
    QStringList pos;
    // Several messages may appear along the way, so all are collected and the final one is looked
    // for among them.
    for (const auto& message : Dialogs().PosMessages())
        pos << message.text;
    EXPECT_TRUE(pos.contains(u"Z Raporu Tamamlandı."_s)) << pos.join(u" | "_s).toStdString();
}

TEST_P(TFXRaporuTest, ZRaporuWithAWrongPasswordChangesNothingAndSaysNothing)
{
    SetPassword();
    Show(DeptRequest(), kPassword);
    // Taken after the window is shown, so that the comparison covers the Z attempt alone.
    const QStringList before = Fingerprint();
    Dialogs().Clear();
    Dialogs().QueueText(u"9999"_s);
    Trigger(u"ZRaporuAl1"_s);
    EXPECT_EQ(Fingerprint(), before);
    EXPECT_TRUE(Dialogs().Texts().isEmpty());
    EXPECT_TRUE(Dialogs().PosMessages().isEmpty());
}

// The Z's questions as the window asks them.
class GuiZPromptsTest : public DayCloseTest
{
protected:
    GuiZPrompts mPrompts;
};

TEST_P(GuiZPromptsTest, ZPasswordOnceSetIsAskedAndCheckedSilently)
{
    ASSERT_TRUE(SetSystemPassword(kPassword));
    ASSERT_TRUE(SetPasswordSetting(u"Sistem"_s, u"Z Raporu Şifresi"_s, u"zz"_s));
    // Once a Z password is set the system password no longer passes. That refusal and the cancel
    // below both end without a message.
    Dialogs().QueueText(kPassword);
    EXPECT_FALSE(mPrompts.AskZPassword());
    Dialogs().QueueText(u"zz"_s);
    EXPECT_TRUE(mPrompts.AskZPassword());
    Dialogs().QueueText(std::nullopt);
    EXPECT_FALSE(mPrompts.AskZPassword());
    EXPECT_TRUE(Dialogs().Texts().isEmpty());
}

TEST_P(GuiZPromptsTest, UnsetZPasswordFallsBackToTheSystemPassword)
{
    ASSERT_TRUE(SetSystemPassword(kPassword));
    Dialogs().QueueText(kPassword);
    EXPECT_TRUE(mPrompts.AskZPassword());
    // With no Z password set, the answer is compared with the system password, so a blank answer
    // does not match the unset setting.
    Dialogs().QueueText(QString());
    EXPECT_FALSE(mPrompts.AskZPassword());
}

TEST_P(GuiZPromptsTest, NoPasswordAtAllIsRefusedWithoutAsking)
{
    // With nothing to compare against, the user gets the reason at once and no password prompt.
    EXPECT_FALSE(mPrompts.AskZPassword());
    EXPECT_TRUE(Dialogs().Prompts().isEmpty());
    EXPECT_EQ(Dialogs().Texts(), QStringList{u"Sistem şifresi henüz belirlenmedi."_s});
}

TEST_P(GuiZPromptsTest, ArchiveAndGeneralQuestions)
{
    // Button 1 means yes and button 2 means no. The general question uses the plain confirm dialog
    // instead, which is answered with true or false.
    Dialogs().QueuePosMessage(2);
    EXPECT_FALSE(mPrompts.ConfirmArchive());
    Dialogs().QueuePosMessage(1);
    EXPECT_TRUE(mPrompts.ConfirmArchive());
    ASSERT_EQ(Dialogs().PosMessages().size(), 2);
    EXPECT_EQ(Dialogs().PosMessages()[0].text,
              u"Adisyonlarınız Arsivlenecek; Tüm İşlemlerinizi Tamamladınız mı ?"_s);
    EXPECT_TRUE(Dialogs().PosMessages()[0].cancelVisible);
    EXPECT_EQ(Dialogs().PosMessages()[0].fontSize, 16);
    Dialogs().QueueConfirm(false);
    EXPECT_FALSE(mPrompts.ConfirmGeneral());
    Dialogs().QueueConfirm(true);
    EXPECT_TRUE(mPrompts.ConfirmGeneral());
    EXPECT_EQ(Dialogs().Questions().first(), u"Tüm Departmanlara Ait Z Raporu Alınacak. Emin misiniz ?"_s);
}

// The menu's way in: the time window, then the report on the window typed.
class ShowXReportTest : public DayCloseTest
{
protected:
    FormSteps mSteps;
};

TEST_P(ShowXReportTest, TimeWindowFeedsTheReportsRequest)
{
    DialogsScope scope(mSteps);
    Pos.CurrentDepartmentName = u"Restoran"_s;
    mSteps.Step(u"TFXRapFilitre"_s, [] {
        auto* form = ShownForm<TFXRapFilitre>();
        form->EBas->setText(u"22:00"_s);
        form->EBit->setText(u"2:0"_s);
        QTest::mouseClick(form->BtnPost, Qt::LeftButton);
    });
    // No password is set in this test, so the report is refused whatever is typed. Its window
    // opens all the same, and the request can be checked there.
    mSteps.QueueText(u"yanlış"_s);
    mSteps.Step(u"TFXRaporu"_s, [] {
        auto* form = ShownForm<TFXRaporu>();
        EXPECT_EQ(form->Request.dept, u"01"_s);
        EXPECT_EQ(form->Request.deptName, u"Restoran"_s);
        EXPECT_TRUE(form->Request.general);
        EXPECT_EQ(form->Request.window.start, QTime(22, 0, 0));
        // The end minute counts in full: 2:0 becomes 02:00:59, so a bill closed at 02:00:30 still
        // falls inside. The start stays at 22:00:00, and the window runs past midnight.
        EXPECT_EQ(form->Request.window.end, QTime(2, 0, 59));
        QTest::mouseClick(form->BtnVazgec, Qt::LeftButton);
    });
    // True although the report was refused and closed with BtnVazgec: the result tells that the
    // time window was accepted, not that a report was read.
    EXPECT_TRUE(ShowXReport(true));
    EXPECT_TRUE(mSteps.AllStepsTaken());
}

TEST_P(ShowXReportTest, CancelledTimeWindowShowsNoReport)
{
    DialogsScope scope(mSteps);
    mSteps.Step(u"TFXRapFilitre"_s,
                [] { QTest::mouseClick(ShownForm<TFXRapFilitre>()->BtnVazgec, Qt::LeftButton); });
    EXPECT_FALSE(ShowXReport(false));
    // The time window is the single form shown, so the cancel ended the call before the report
    // window and its password prompt.
    EXPECT_EQ(mSteps.Shown(), QStringList{u"TFXRapFilitre"_s});
}

KAVIX_BOTH_BACKENDS(TFXRaporuTest);
KAVIX_BOTH_BACKENDS(GuiZPromptsTest);
KAVIX_BOTH_BACKENDS(ShowXReportTest);

} // namespace

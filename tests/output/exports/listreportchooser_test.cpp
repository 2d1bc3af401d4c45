/*
 * Tests the path from a list form's print request to the layout engine: finding the layout folder,
 * showing the chooser, and running the chosen layout for the right rows and output. A recording
 * engine stands in for the real one, so a test clicks the chooser's buttons and then compares the
 * recorded runs. One fixture goes through PrintListWithLayouts and drives the chooser while it is
 * modal; another builds the chooser directly, with a grid description and a settings database.
 * Between them, a plain test checks the rule that picks the rows. Scripted dialogs supply the
 * answers, which must be queued before the click or call that asks for them.
 */
#include "listreportchooser.h"

#include "tfraporsec.h"

#include "appglobals.h"
#include "configtable.h"
#include "connectionparams.h"
#include "datasetfixture.h"
#include "dialogs.h"
#include "laidoutreports.h"
#include "laidoutroutines.h"
#include "raporsecfiles.h"
#include "settings.h"
#include "scripteddialogs.h"
#include "sitefolder.h"
#include "tfield.h"
#include "tfsdm.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The laid-out engine: records what it was asked to run and the list's row at the time.
class RecordingReports : public LaidOutReports
{
public:
    // The dataset pointers are kept for identity checks only. Values that change as the chooser
    // moves through the list, the row and the detail's first value, are copied at the time of the
    // run, because reading them afterwards would give the final position for each run.
    struct Run
    {
        QString file;
        TDataSet* slot1;
        TDataSet* slot2;
        TDataSet* slot3;
        TDataSet* slot4;
        TDataSet* slot6;
        ChosenLayoutOutput output;
        QString printer;
        int listRow;
        // The detail's first value as the run saw it.
        QString detailValue;
    };

    // Records the run first and decides the result afterwards, so a run that is told to fail still
    // counts in runs.
    PrintResult RunChosenLayout(const ChosenLayoutRun& run) override
    {
        // RecNo counts from 1 while the grid rows in these tests count from 0, hence the
        // subtraction: the third record is stored as 2. Without a list the row is -1, and a
        // missing, closed or empty detail gives an empty string.
        runs.append({run.fr3File, run.list, run.record, run.detail, run.balance, run.branches, run.output,
                     run.printerName, run.list ? run.list->RecNo() - 1 : -1,
                     run.detail && run.detail->Active() && !run.detail->IsEmpty()
                         ? run.detail->Fields().first()->AsString()
                         : QString()});
        return failure.isEmpty() ? PrintResult::Success() : PrintResult::Failure(failure);
    }

    QList<Run> runs;
    // Empty means each run succeeds; any other text is returned as the engine's failure message.
    QString failure;
};

// The report engine and the site folder are set through free functions, so teardown resets them
// before the base class cleans up. The site folder is the test's temporary path, which lets Layout
// place files relative to it.
class ListReportChooserTest : public DataSetFixture
{
protected:
    void SetUp() override
    {
        DataSetFixture::SetUp();
        ResetAppGlobals();
        SetSiteFolder(TempPath());
        SetLaidOutReports(&mReports);
        SeedStok();
    }
    void TearDown() override
    {
        SetLaidOutReports(nullptr);
        SetSiteFolder({});
        ResetAppGlobals();
        DataSetFixture::TearDown();
    }

    // Creates an empty file, which is enough where only names and paths are checked. Missing
    // parent folders are made first, since opening a file for writing does not create them.
    void Layout(const QString& relative)
    {
        const QString path = QDir(TempPath()).filePath(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    // Runs `drive` on the chooser while it is shown.
    void WhileShown(const std::function<void(TFRaporSec&)>& drive)
    {
        // Must be queued before the call that shows the chooser, because that call blocks until
        // the modal form ends. The callback finds the chooser among the top-level widgets, as the
        // test never receives a pointer to it. The form then ends as rejected.
        mDialogs.QueueModalForm(u"TFRaporSec"_s, QDialog::Rejected, [drive] {
            TFRaporSec* chooser = nullptr;
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (auto* found = qobject_cast<TFRaporSec*>(widget))
                    chooser = found;
            ASSERT_NE(chooser, nullptr);
            drive(*chooser);
        });
    }

    static void Click(TFRaporSec& chooser, const QString& name)
    {
        auto* button = chooser.findChild<QPushButton*>(name);
        ASSERT_NE(button, nullptr) << name.toStdString();
        button->click();
    }

    ScriptedDialogs mDialogs;
    DialogsScope mScope{mDialogs};
    RecordingReports mReports;
};

TEST_P(ListReportChooserTest, AnEmptyListHasNothingToPrint)
{
    Layout(u"RPRTSR/TFStokKart/Liste.fr3"_s);
    // An open dataset without rows; the second call below passes no dataset at all, and both must
    // end in the same message.
    const std::unique_ptr<TDataSet> empty = Open(u"SELECT * FROM STOK WHERE 1 = 0"_s);

    EXPECT_FALSE(PrintListWithLayouts(u"TFStokKart"_s, {}, {empty.get()}));
    EXPECT_FALSE(PrintListWithLayouts(u"TFStokKart"_s, {}, {}));

    EXPECT_EQ(mDialogs.Texts(), (QStringList{QString::fromUtf16(kNoListRecords), QString::fromUtf16(kNoListRecords)}));
    EXPECT_TRUE(mReports.runs.isEmpty());
}

TEST_P(ListReportChooserTest, AFormWithoutLayoutsSaysSo)
{
    const std::unique_ptr<TDataSet> list = OpenStok();
    // One below the level that may manage layouts, so an empty folder leaves this user nothing to
    // do. The next test uses 5 and gets the chooser instead.
    UserLevel = 4;

    EXPECT_FALSE(PrintListWithLayouts(u"TFStokKart"_s, {}, {list.get()}));

    EXPECT_EQ(mDialogs.Texts(), QStringList{QString::fromUtf16(kNoListReportLayouts)});
    EXPECT_TRUE(QFileInfo(TempPath() + u"/RPRTSR/TFStokKart"_s).isDir()) << "the folder is made for the designer";
}

TEST_P(ListReportChooserTest, AManagerGetsTheChooserOfAnEmptyFolderToMakeALayout)
{
    const std::unique_ptr<TDataSet> list = OpenStok();
    UserLevel = 5;
    bool shown = false;
    WhileShown([&shown](TFRaporSec&) { shown = true; });

    // True although the chooser was closed as rejected and nothing ran: the result tells that the
    // chooser was reached, not that something was printed.
    EXPECT_TRUE(PrintListWithLayouts(u"TFStokKart"_s, {}, {list.get()}));

    EXPECT_TRUE(shown);
    EXPECT_TRUE(mDialogs.Texts().isEmpty());
}

TEST_P(ListReportChooserTest, TheChosenLayoutRunsOnTheListsDataSets)
{
    // Files are created out of alphabetical order so that the expected list shows sorting. The
    // file under TFCari belongs to another form and must not appear.
    Layout(u"RPRTSR/TFStokKart/b Liste.FR3"_s);
    Layout(u"RPRTSR/TFStokKart/A Etiket.fr3"_s);
    Layout(u"RPRTSR/TFStokKart/notlar.txt"_s);
    Layout(u"RPRTSR/TFCari/Cari.fr3"_s);
    const std::unique_ptr<TDataSet> list = OpenStok();
    const std::unique_ptr<TDataSet> record = OpenStok();
    const std::unique_ptr<TDataSet> detail = OpenStok();
    const std::unique_ptr<TDataSet> balance = OpenStok();
    const std::unique_ptr<TDataSet> branches = OpenStok();
    QStringList shown;
    WhileShown([&shown](TFRaporSec& chooser) {
        auto* layouts = chooser.findChild<QListWidget*>(u"RFLB"_s);
        ASSERT_NE(layouts, nullptr);
        for (int i = 0; i < layouts->count(); ++i)
            shown.append(layouts->item(i)->text());
        // The first layout is already current, so the preview click needs no selection. Both
        // clicks happen in one showing, which means an output does not stop the chooser from
        // taking another.
        EXPECT_EQ(layouts->currentRow(), 0);
        Click(chooser, u"btnekran"_s);
        layouts->setCurrentRow(1);
        Click(chooser, u"SBYazdir"_s);
    });

    EXPECT_TRUE(PrintListWithLayouts(u"TFStokKart"_s, {},
                                     {list.get(), record.get(), detail.get(), balance.get(), branches.get()}));

    // Any file of the folder is a layout: copies end in " Kopya n".
    EXPECT_EQ(shown, (QStringList{u"A Etiket.fr3"_s, u"b Liste.FR3"_s, u"notlar.txt"_s}));
    ASSERT_EQ(mReports.runs.size(), 2);
    const RecordingReports::Run& preview = mReports.runs[0];
    // The engine gets the path in this relative form, starting with ../RPRTSR, and not the
    // absolute path under the temporary folder.
    EXPECT_EQ(preview.file, u"../RPRTSR/TFStokKart/A Etiket.fr3"_s);
    EXPECT_EQ(preview.output, ChosenLayoutOutput::Screen);
    // Five different dataset objects over the same table are passed, so comparing pointers reveals
    // a swapped slot that comparing contents would miss. The fifth one, branches, arrives in slot
    // 6.
    EXPECT_EQ(preview.slot1, list.get());
    EXPECT_EQ(preview.slot2, record.get());
    EXPECT_EQ(preview.slot3, detail.get());
    EXPECT_EQ(preview.slot4, balance.get());
    EXPECT_EQ(preview.slot6, branches.get());
    EXPECT_EQ(mReports.runs[1].file, u"../RPRTSR/TFStokKart/b Liste.FR3"_s);
    EXPECT_EQ(mReports.runs[1].output, ChosenLayoutOutput::Printer);
    EXPECT_TRUE(mDialogs.Texts().isEmpty()) << mDialogs.Texts().join(u'|').toStdString();
}

TEST_P(ListReportChooserTest, ASpecialFolderHoldsItsOwnLayouts)
{
    // This file lies in the parent folder and would be a candidate if the special folder's name
    // were ignored. Nothing is selected before the click, so the path that runs shows which folder
    // was listed.
    Layout(u"RPRTSR/TFStokKart/Genel.fr3"_s);
    Layout(u"RPRTSR/TFStokKart/Depo/Depo.fr3"_s);
    const std::unique_ptr<TDataSet> list = OpenStok();
    WhileShown([](TFRaporSec& chooser) { Click(chooser, u"btnekran"_s); });

    EXPECT_TRUE(PrintListWithLayouts(u"TFStokKart"_s, u"Depo"_s, {list.get()}));

    ASSERT_EQ(mReports.runs.size(), 1);
    EXPECT_EQ(mReports.runs[0].file, u"../RPRTSR/TFStokKart/Depo/Depo.fr3"_s);
}

TEST_P(ListReportChooserTest, TheEnginesFailureAndARefusedDesignAreShown)
{
    Layout(u"RPRTSR/TFStokKart/Liste.fr3"_s);
    const std::unique_ptr<TDataSet> list = OpenStok();
    // The engine's own text must reach the user unchanged. The design click then adds its refusal,
    // and the expected messages follow the order of the two clicks.
    mReports.failure = u"Liste.fr3: bozuk"_s;
    WhileShown([](TFRaporSec& chooser) {
        Click(chooser, u"btnekran"_s);
        Click(chooser, u"btntasarla"_s);
    });

    EXPECT_TRUE(PrintListWithLayouts(u"TFStokKart"_s, {}, {list.get()}));

    EXPECT_EQ(mDialogs.Texts(), (QStringList{u"Liste.fr3: bozuk"_s, QString::fromUtf16(kLayoutDesignRefused)}));
}

TEST_P(ListReportChooserTest, FolderNamesCannotLeaveTheReportFolder)
{
    // Both arguments carry separators. The slash in a/b becomes an underscore, giving the single
    // folder a_b, and the path is cleaned before the prefix check so that any remaining .. steps
    // would show.
    const QString folder = ListReportFolder(u"../../etc"_s, u"a/b"_s);

    EXPECT_TRUE(QDir::cleanPath(folder).startsWith(QDir::cleanPath(TempPath() + u"/RPRTSR/"_s)))
        << folder.toStdString();
    EXPECT_TRUE(folder.endsWith(u"/a_b/"_s)) << folder.toStdString();
    EXPECT_TRUE(QFileInfo(folder).isDir());
}

KAVIX_BOTH_BACKENDS(ListReportChooserTest);

// Needs no database or window, since the rows follow from the grid description and the output
// alone.
TEST(RaporSecRunRowsTest, EachOutputRunsOverTheRowsTheGridSays)
{
    RaporSecGrid none;
    // The values are, in order: a grid exists, it is in grid mode (not all rows loaded), the row
    // count, the selected rows, and the focused row, with -1 for none.
    RaporSecGrid lazy{true, true, 5, {0, 2, 3}, 3};
    RaporSecGrid loaded{true, false, 5, {0, 2, 3}, 3};
    RaporSecGrid focusedOnly{true, false, 5, {}, 4};
    // A selection counts only from two rows up. With {1} selected and row 4 focused the result is
    // row 4, the same as with nothing selected.
    RaporSecGrid oneSelected{true, true, 5, {1}, 4};
    RaporSecGrid empty{true, true, 0, {}, -1};
    RaporSecGrid lazyFocused{true, true, 5, {}, 4};
    RaporSecGrid lazyUnfocused{true, true, 5, {}, -1};
    // Marks a single run over the whole dataset, as opposed to a row index. It applies without a
    // grid, and to a preview of a grid whose rows are all loaded. An empty list of rows means no
    // run at all.
    const int whole = kRaporSecWholeDataSet;
    const struct
    {
        const char* name;
        RaporSecGrid grid;
        RaporSecOutput output;
        QList<int> rows;
    } cases[] = {
        {"no grid: once", none, RaporSecOutput::Screen, {whole}},
        {"no grid, printer: once", none, RaporSecOutput::Printer, {whole}},
        {"no grid, mail: once", none, RaporSecOutput::Mail, {whole}},
        {"grid mode: a preview a row", lazy, RaporSecOutput::Screen, {0, 2, 3}},
        {"rows loaded: one preview", loaded, RaporSecOutput::Screen, {whole}},
        {"printer: a job a row", loaded, RaporSecOutput::Printer, {0, 2, 3}},
        {"mail: a mail a row", loaded, RaporSecOutput::Mail, {0, 2, 3}},
        {"nothing selected: the focused row", focusedOnly, RaporSecOutput::Printer, {4}},
        {"one selected: the focused row", oneSelected, RaporSecOutput::Printer, {4}},
        {"grid mode, nothing selected: the focused row", lazyFocused, RaporSecOutput::Screen, {4}},
        {"grid mode, no row selected or focused: nothing", lazyUnfocused, RaporSecOutput::Screen, {}},
        {"an empty grid shows nothing", empty, RaporSecOutput::Screen, {}},
        {"an empty grid prints nothing", empty, RaporSecOutput::Printer, {}},
    };
    // The case name is printed on failure, as the loop would otherwise not tell which entry went
    // wrong.
    for (const auto& c : cases)
        EXPECT_EQ(RaporSecRunRows(c.grid, c.output), c.rows) << c.name;
}

// The chooser on a list of four rows, with settings and the site's layout folder.
class TFRaporSecTest : public ConfigTest
{
protected:
    void SetUp() override
    {
        ConfigTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        SetLaidOutReports(&mReports);
        Db().Exec(u"CREATE TABLE LISTE (ID INT, ADI NVARCHAR(20))"_s);
        // IDs run from 0 to 3 and the query orders by them, so a row's index, its ID and the
        // number in its text are all the same. Row 2 holds "Satır 2", which makes recorded rows
        // easy to check.
        for (int i = 0; i < 4; ++i)
            Db().Exec(u"INSERT INTO LISTE (ID, ADI) VALUES (?, ?)"_s, {i, u"Satır %1"_s.arg(i)});
        mList = std::make_unique<TDataSet>(&Db());
        mList->SetCommandText(u"SELECT * FROM LISTE ORDER BY ID"_s);
        mList->Open();
        mFolder = ListReportFolder(u"TFListe"_s);
    }
    void TearDown() override
    {
        // The chooser holds a plain pointer to the list, so it goes first. The list in turn uses
        // the database and has to be gone before the base class tears that down.
        mChooser.reset();
        mList.reset();
        SetLaidOutReports(nullptr);
        ConfigTest::TearDown();
    }

    QString Layout(const QString& name)
    {
        // Plain concatenation works because ListReportFolder returns a path that ends in a slash.
        // A name may contain a subfolder, as with the SIL files below, so the parent is created
        // here too.
        const QString path = mFolder + name;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("layout");
        return path;
    }

    // Each call builds and shows a new chooser and destroys the previous one, so references and
    // widgets taken from an earlier call are no longer valid. The new one reads the folder, user
    // level and settings as they are now; set those up before calling.
    TFRaporSec& Chooser(const RaporSecGrid& grid = {}, TDataSet* detail = nullptr)
    {
        ListReportData data;
        data.list = mList.get();
        data.detail = detail;
        mChooser = std::make_unique<TFRaporSec>(mFolder, data, grid, QStringList{u"Kasa"_s, u"Mutfak"_s});
        mChooser->show();
        return *mChooser;
    }

    QStringList Listed() const
    {
        QStringList names;
        auto* list = mChooser->findChild<QListWidget*>(u"RFLB"_s);
        for (int i = 0; i < list->count(); ++i)
            names.append(list->item(i)->text());
        return names;
    }

    // Exactly one match is required, so a missing or doubled entry fails here. The assertion
    // leaves only this helper, and the calling test goes on.
    void Choose(const QString& name)
    {
        auto* list = mChooser->findChild<QListWidget*>(u"RFLB"_s);
        const QList<QListWidgetItem*> found = list->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        list->setCurrentItem(found.first());
    }

    void Click(const QString& name)
    {
        auto* button = mChooser->findChild<QPushButton*>(name);
        ASSERT_NE(button, nullptr) << name.toStdString();
        button->click();
    }

    // Looked up on each use, because the combo box belongs to whichever chooser is current.
    QComboBox* Printers() const { return mChooser->findChild<QComboBox*>(u"CBPrinter"_s); }

    ScriptedDialogs mDialogs;
    DialogsScope mScope{mDialogs};
    RecordingReports mReports;
    std::unique_ptr<TDataSet> mList;
    std::unique_ptr<TFRaporSec> mChooser;
    QString mFolder;
};

TEST_P(TFRaporSecTest, ManagingLayoutsIsForLevelFiveAndAbove)
{
    Layout(u"LISTE.FR3"_s);
    UserLevel = 4;
    // isVisible is also false for a child of a window that was never shown. Chooser shows the
    // window, and the check at level 5 proves that the panel can appear.
    EXPECT_FALSE(Chooser().findChild<QWidget*>(u"TasPanel"_s)->isVisible());
    UserLevel = 5;
    EXPECT_TRUE(Chooser().findChild<QWidget*>(u"TasPanel"_s)->isVisible());
    EXPECT_EQ(mChooser->windowTitle(), u"Rapor Seç"_s);
    EXPECT_FALSE(mChooser->findChild<QPushButton*>(u"BtnPost"_s)->isVisible());
}

TEST_P(TFRaporSecTest, CopiesAndDeletedLayoutsTakeTheNextFreeNumber)
{
    UserLevel = 5;
    const QString liste = Layout(u"LISTE.FR3"_s);
    // Takes number 1 among the deleted files, so the delete below has to use Sil-2. Being in a
    // subfolder, it must stay out of the chooser's list.
    Layout(u"SIL/LISTE.FR3 Sil-1"_s);
    Chooser();

    Click(u"btnkopyala"_s);
    // Chosen again so that the second copy is made from the original, whichever row is current
    // after the first. Kopya 1 exists by then, which leads to Kopya 2.
    Choose(u"LISTE.FR3"_s);
    Click(u"btnkopyala"_s);
    EXPECT_EQ(Listed(), (QStringList{u"LISTE.FR3"_s, u"LISTE.FR3 Kopya 1"_s, u"LISTE.FR3 Kopya 2"_s}));

    Choose(u"LISTE.FR3"_s);
    mDialogs.QueueConfirm(false);
    Click(u"btnraporsil"_s);
    EXPECT_TRUE(QFileInfo::exists(liste)) << "a declined delete keeps the file";
    mDialogs.QueueConfirm(true);
    Click(u"btnraporsil"_s);

    EXPECT_FALSE(QFileInfo::exists(liste));
    // A confirmed delete leaves a numbered file in SIL, and the earlier Sil-1 is still there
    // beside it.
    EXPECT_TRUE(QFileInfo::exists(mFolder + u"SIL/LISTE.FR3 Sil-2"_s));
    EXPECT_TRUE(QFileInfo::exists(mFolder + u"SIL/LISTE.FR3 Sil-1"_s));
    EXPECT_EQ(Listed(), (QStringList{u"LISTE.FR3 Kopya 1"_s, u"LISTE.FR3 Kopya 2"_s}));
    // The question appears twice, once for the declined click and once for the confirmed one, each
    // time with the full path.
    EXPECT_EQ(mDialogs.Questions(), (QStringList{liste + u" Silinecektir; Emin misiniz?"_s,
                                                 liste + u" Silinecektir; Emin misiniz?"_s}));
}

TEST_P(TFRaporSecTest, ARenameStaysInTheFolderAndNeverOverwrites)
{
    UserLevel = 5;
    const QString liste = Layout(u"LISTE.FR3"_s);
    Layout(u"ETIKET.FR3"_s);
    Chooser();
    Choose(u"LISTE.FR3"_s);
    // An answer of nullopt stands for a cancelled prompt. An empty message means the rename is
    // dropped silently, while the others must show exactly one text.
    const struct
    {
        const char* name;
        std::optional<QString> answer;
        QString message;
    } refused[] = {
        {"a way out of the folder", u"../../LISTE.FR3"_s, QString::fromUtf16(kRenameNotAName)},
        {"a folder of its own", u"alt/LISTE.FR3"_s, QString::fromUtf16(kRenameNotAName)},
        {"another layout's name", u"ETIKET.FR3"_s, QString::fromUtf16(kRenameExists)},
        {"the same name", u"LISTE.FR3"_s, QString()},
        {"cancelled", std::nullopt, QString()},
    };
    for (const auto& c : refused) {
        // Drops what the previous case recorded, so the comparison below sees this case's messages
        // alone.
        mDialogs.Clear();
        mDialogs.QueueText(c.answer);
        Click(u"btnaddegistir"_s);
        EXPECT_TRUE(QFileInfo::exists(liste)) << c.name;
        EXPECT_EQ(mDialogs.Texts(), c.message.isEmpty() ? QStringList() : QStringList{c.message}) << c.name;
    }
    // The silent cases would also pass if the button did nothing at all; this shows that a prompt
    // really came up.
    ASSERT_FALSE(mDialogs.Prompts().isEmpty());

    mDialogs.QueueText(u"Yeni Liste.FR3"_s);
    Click(u"btnaddegistir"_s);
    EXPECT_FALSE(QFileInfo::exists(liste));
    EXPECT_EQ(Listed(), (QStringList{u"ETIKET.FR3"_s, u"Yeni Liste.FR3"_s}));
    // After the rename the chosen path follows the file to its new name, so the next action works
    // on the renamed layout.
    EXPECT_EQ(mChooser->ChosenPath(), mFolder + u"Yeni Liste.FR3"_s);
}

TEST_P(TFRaporSecTest, EverySelectedRowGetsItsOwnOutput)
{
    Layout(u"FATURA.FR3"_s);
    // Grid mode with three of four rows selected. Three outputs over three rows give nine runs: 0
    // to 2 on screen, 3 to 5 to the printer, 6 to 8 by mail.
    Chooser({true, true, 4, {0, 2, 3}, 3});
    Printers()->setCurrentText(u"Mutfak"_s);

    Click(u"btnekran"_s);
    Click(u"SBYazdir"_s);
    Click(u"SBMail"_s);

    ASSERT_EQ(mReports.runs.size(), 9);
    for (int i = 0; i < 9; ++i) {
        // Within each group of three the rows repeat as 0, 2, 3, which i % 3 picks out. Matching
        // rows prove that the list was moved before each run and not left where it stood.
        EXPECT_EQ(mReports.runs[i].listRow, (QList<int>{0, 2, 3}).at(i % 3)) << i;
        EXPECT_EQ(mReports.runs[i].file, u"../RPRTSR/TFListe/FATURA.FR3"_s);
    }
    EXPECT_EQ(mReports.runs[0].output, ChosenLayoutOutput::Screen);
    EXPECT_EQ(mReports.runs[3].output, ChosenLayoutOutput::Printer);
    EXPECT_EQ(mReports.runs[3].printer, u"Mutfak"_s);
    EXPECT_EQ(mReports.runs[6].output, ChosenLayoutOutput::MailProgram);

    // A grid that holds all its rows is previewed once, as the layout walks it.
    mReports.runs.clear();
    // Only the second flag differs from the grid above. The preview now takes one run and the
    // printer still takes three, which makes four.
    Chooser({true, false, 4, {0, 2, 3}, 3});
    Click(u"btnekran"_s);
    Click(u"SBYazdir"_s);
    ASSERT_EQ(mReports.runs.size(), 4);
    EXPECT_EQ(mReports.runs[0].output, ChosenLayoutOutput::Screen);
}

// A detail that does not follow the list by itself is read again for every row a run moves
// to, so each row prints its own detail rows.
TEST_P(TFRaporSecTest, EachRowsRunReadsThatRowsDetail)
{
    Layout(u"FATURA.FR3"_s);
    TDataSet detail(&Db());
    detail.SetCommandText(u"SELECT ADI FROM LISTE WHERE ID = :ID"_s);
    // The parameter takes the list's current ID at the moment of opening, so moving the list alone
    // changes nothing in the detail; it has to be opened again.
    detail.BeforeOpen = [this](TDataSet& dataSet) {
        dataSet.ParamByName(u"ID"_s) = mList->FieldByName(u"ID"_s).AsInteger();
    };
    detail.Open();
    // The detail was opened on row 0, which is not selected here, so a run without a fresh read
    // would show "Satır 0". Two rows on two outputs give four runs, with rows 1 and 3 alternating.
    Chooser({true, true, 4, {1, 3}, 3}, &detail);
    Click(u"btnekran"_s);
    Click(u"SBYazdir"_s);
    ASSERT_EQ(mReports.runs.size(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(mReports.runs[i].detailValue, u"Satır %1"_s.arg(i % 2 == 0 ? 1 : 3)) << i;
}

TEST_P(TFRaporSecTest, APrinterFixedForALayoutIsChosenAgainWithIt)
{
    // Switches on a printer per layout and must be written before the chooser that relies on it is
    // built.
    ASSERT_TRUE(WriteConfig(u"Rapor Seç"_s, u"Form Adı bazinda Yazici Sabitlensin"_s, u"1"_s));
    const QString a = Layout(u"A.FR3"_s);
    Layout(u"B.FR3"_s);
    ASSERT_TRUE(WriteStationConfig(u"StdPrinter"_s, ComputerName() + u" Std Yazıcı"_s, u"Kasa"_s));
    Chooser();
    Printers()->setCurrentText(u"Mutfak"_s);
    // No layout was picked by hand, so the first in the list, A.FR3, is current and the printer is
    // stored under its key.
    Click(u"SpeedButton1"_s);
    EXPECT_EQ(ReadStationConfig(u"StdPrinter"_s, RaporSecPrinterKey(ComputerName(), true, mChooser->setup_altdizin, a),
                                {}),
              u"Mutfak"_s);

    // A fresh chooser can only know the choice from the stored setting, not from the state of the
    // old combo box.
    Chooser();
    EXPECT_EQ(Printers()->currentText(), u"Mutfak"_s) << "already on the first showing";
    Choose(u"B.FR3"_s);
    EXPECT_EQ(Printers()->currentText(), u"Kasa"_s) << "the computer's printer for a layout without its own";
    Choose(u"A.FR3"_s);
    EXPECT_EQ(Printers()->currentText(), u"Mutfak"_s);
}

TEST_P(TFRaporSecTest, APdfMailForARowWithoutAnAddressAsksForOne)
{
    // With this setting at 0, mail goes out as a PDF. In the earlier test, which does not write
    // it, the output was MailProgram.
    ASSERT_TRUE(WriteConfig(u"Fast Report Mail"_s, u"Standart Bir Mail Programi Kullaniliyor"_s, u"0"_s));
    Layout(u"FATURA.FR3"_s);
    // LISTE has no address column, so the row cannot supply an address and the chooser has to ask.
    // The queued nullopt cancels that prompt.
    Chooser({true, false, 4, {1}, 1});
    mDialogs.QueueText(std::nullopt);

    Click(u"SBMail"_s);

    // The PDF run for row 1 is recorded even though the prompt is cancelled.
    ASSERT_EQ(mReports.runs.size(), 1);
    EXPECT_EQ(mReports.runs[0].output, ChosenLayoutOutput::Pdf);
    EXPECT_EQ(mReports.runs[0].listRow, 1);
    ASSERT_EQ(mDialogs.Prompts().size(), 1);
    EXPECT_TRUE(mDialogs.Texts().isEmpty()) << "a cancelled address sends nothing";
}

KAVIX_BOTH_BACKENDS(TFRaporSecTest);

} // namespace

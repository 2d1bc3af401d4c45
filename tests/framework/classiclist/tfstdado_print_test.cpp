/*
 * Runs the print, export, template and report designer commands of the classic list form and
 * checks what they hand over. Two recorders register themselves as the process-wide outputs, so a
 * command called on an open form ends in their lists instead of a printer or spreadsheet. The
 * commands ask their questions inside the call, so a test queues the dialog answers first, then
 * calls the click handler, then reads the recorder, the dialog log and the files under the site
 * path. One recorder serves a whole test, so its lists keep growing over several commands unless a
 * test clears them.
 */
#include "tfstdado.h"

#include "classiclistfixture.h"
#include "base/eabort.h"
#include "classiclistoutput.h"
#include "dialogroutines.h"
#include "listformoutput.h"
#include "tfield.h"
#include "tflcturu.h"
#include "tfrpfsec.h"

#include <QFile>
#include <QDeadlineTimer>
#include <QListWidget>
#include <QThread>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// Records what the classic form hands the print engines, and which fields were visible
// when a report ran.
class RecordingClassicOutput : public ClassicListOutput
{
public:
    // One call to a print engine. Text and laid-out reports share this type: a text run leaves
    // third null, and a laid-out run leaves visibleFields empty. The pointers belong to the form
    // and are only good for comparison while that form lives.
    struct Run
    {
        QString file;
        TDataSet* first = nullptr;
        TDataSet* second = nullptr;
        TDataSet* third = nullptr;
        QStringList visibleFields;
    };

    // Registration lasts exactly as long as the object. The destructor sets null rather than
    // restoring an earlier output, so two recorders must not overlap.
    RecordingClassicOutput() { SetClassicListOutput(this); }
    ~RecordingClassicOutput() override { SetClassicListOutput(nullptr); }

    // Reports success without writing a file, so a list template found on disk in a test never
    // comes from here. The names pile up, while columns, title and brand keep just the last call.
    bool WriteListTemplate(const QString& fileName, const QList<ClassicListColumn>& columns, const QString& title,
                           const QString& brand) override
    {
        listTemplates.append(fileName);
        lastColumns = columns;
        lastTitle = title;
        lastBrand = brand;
        return true;
    }
    void EnsureRecordTemplate(const TDataSet&, const QString& formName) override { recordTemplates.append(formName); }
    void EnsureListTemplate(const TDataSet&, const QString& fileName, const QString& title) override
    {
        // Name and title are joined with a bar so that one string comparison checks both, as in
        // "DFTestAd.Lst|" followed by the title.
        detailListTemplates.append(fileName + u'|' + title);
    }
    bool PrintTextReport(const QString& reportName, TDataSet* master, TDataSet* detail) override
    {
        // The visible fields are copied now because the form shows all its fields again once the
        // print is over; looking later would miss what was hidden during the run.
        textRuns.append({reportName, master, detail, nullptr, VisibleOf(master)});
        if (detail)
            detailWasOpen = detail->Active();
        // Thrown after the run is recorded, so a test of a failing print can still see what the
        // engine was given.
        if (failPrint)
            throw std::runtime_error("printer on fire");
        return true;
    }
    bool ShowLaidOutReport(const QString& fileName, TDataSet* slot1, TDataSet* slot2, TDataSet* slot3) override
    {
        laidOutRuns.append({fileName, slot1, slot2, slot3, {}});
        // The detail is taken from the third slot here, while a text report has it in the second.
        // A run without a detail leaves the flag as the previous run set it.
        if (slot3)
            detailWasOpen = slot3->Active();
        return true;
    }
    void ShowReportDesigner(const QString& sql) override { designerSql.append(sql); }

    // Gives the names in field order, and an empty list for a null dataset.
    static QStringList VisibleOf(const TDataSet* dataSet)
    {
        QStringList names;
        if (dataSet) {
            for (const TField* field : dataSet->Fields()) {
                if (field->Visible())
                    names.append(field->FieldName());
            }
        }
        return names;
    }

    QStringList listTemplates;
    QList<ClassicListColumn> lastColumns;
    QString lastTitle;
    QString lastBrand;
    QStringList recordTemplates;
    QStringList detailListTemplates;
    QList<Run> textRuns;
    QList<Run> laidOutRuns;
    QStringList designerSql;
    bool failPrint = false;
    // Whether the detail rows were open at the moment of the last run that had a detail. Each such
    // run overwrites it, so it needs no clearing between cases.
    bool detailWasOpen = false;
};

class RecordingListOutput : public ListFormOutput
{
public:
    RecordingListOutput() { SetListFormOutput(this); }
    ~RecordingListOutput() override { SetListFormOutput(nullptr); }
    void ExportToSpreadsheet(TDataSet& dataSet, const QString& title) override
    {
        exported.append({&dataSet, title});
    }
    // The dataset address and title of each export; the rows themselves are not copied.
    QList<std::pair<TDataSet*, QString>> exported;
};

class TFStdAdoPrint : public ClassicListDb
{
protected:
    void TearDown() override
    {
        // Cleared so that the brand set by one test cannot turn up in the templates of the next.
        CompanyTitle.clear();
        ClassicListDb::TearDown();
    }
    // An empty name gives the Tsr directory itself, which the redesign test uses to create it.
    QString TsrPath(const QString& name) const { return QDir(SitePath()).filePath(u"Tsr/"_s + name); }
    // A file that cannot be opened reads as an empty string, so a missing template shows up as a
    // failed comparison.
    QString ReadTsr(const QString& name) const
    {
        QFile file(TsrPath(name));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // As fixture members the recorders outlive every form held in a test body, so no form is left
    // when they unregister.
    RecordingClassicOutput mOutput;
    RecordingListOutput mListOutput;
};

// Follows one list print from the grid to the engine: the grid's visible columns become the
// template, then the question is asked, then the report runs with just those fields visible.
TEST_P(TFStdAdoPrint, ListPrintLaysOutTheGridAndPrintsOnlyItsColumns)
{
    HeldAdo form = Open();
    TDBGrid* grid = form->DBG();
    grid->setColumnHidden(grid->ColumnOfField(u"TUTAR"_s), true);
    grid->setColumnWidth(grid->ColumnOfField(u"TESTADOID"_s), 120);
    // Taken after TUTAR is hidden, so this is the set that both the template and the printed
    // fields must match.
    const QStringList shown = grid->VisibleFieldNames();
    ASSERT_FALSE(shown.isEmpty());
    CompanyTitle = u"Otel Deniz"_s;

    mDialogs.QueueModalForm(u"TFLCTuru"_s, TFLCTuru::ResultOk);
    mDialogs.QueueAnswer(Dialogs::Answer::Yes);
    form->ReportClick();

    ASSERT_EQ(mOutput.listTemplates, QStringList{u"FTestAdo.Lst"_s});
    EXPECT_EQ(mOutput.lastBrand, u"Otel Deniz"_s);
    EXPECT_EQ(mOutput.lastTitle, form->CTSG);
    // The equal count together with the membership check below shows that no visible column is
    // left out and no hidden one slips in.
    ASSERT_EQ(mOutput.lastColumns.size(), shown.size());
    for (const ClassicListColumn& column : mOutput.lastColumns) {
        EXPECT_TRUE(shown.contains(column.fieldName)) << column.fieldName.toStdString();
        if (column.fieldName == u"TESTADOID"_s) {
            // The width set on the grid arrives unchanged in pixels; the scaling to print columns
            // is not part of this call.
            EXPECT_EQ(column.pixelWidth, 120);
            EXPECT_TRUE(column.Numeric());
        }
    }
    EXPECT_EQ(mDialogs.Questions(), QStringList{form->TitleText() + u" Yazdırılacaktır. Emin misiniz ? "_s});
    ASSERT_EQ(mOutput.textRuns.size(), 1);
    const RecordingClassicOutput::Run& run = mOutput.textRuns.first();
    EXPECT_EQ(run.file, u"FTestAdo.Lst"_s);
    EXPECT_EQ(run.first, form->GridDataSet());
    // A list print passes the list in both places, as master and as its own detail.
    EXPECT_EQ(run.second, form->GridDataSet());
    EXPECT_EQ(run.visibleFields.size(), shown.size());
    EXPECT_FALSE(run.visibleFields.contains(u"TUTAR"_s));
    EXPECT_EQ(ReportTitleText, form->TitleText());
    EXPECT_TRUE(form->GridDataSet()->FieldByName(u"TUTAR"_s).Visible()) << "every field is visible again";
}

// The engine throws in the middle of the print. The exception must reach the caller, and ADI,
// hidden for the run, must be visible again all the same, so the restoring step has to run on the
// error path too.
TEST_P(TFStdAdoPrint, AFailedListPrintStillShowsEveryField)
{
    HeldAdo form = Open();
    form->DBG()->setColumnHidden(form->DBG()->ColumnOfField(u"ADI"_s), true);
    mOutput.failPrint = true;
    mDialogs.QueueModalForm(u"TFLCTuru"_s, TFLCTuru::ResultOk);
    mDialogs.QueueAnswer(Dialogs::Answer::Yes);
    EXPECT_THROW(form->ReportClick(), std::runtime_error);
    ASSERT_EQ(mOutput.textRuns.size(), 1);
    EXPECT_FALSE(mOutput.textRuns.first().visibleFields.contains(u"ADI"_s));
    EXPECT_TRUE(form->GridDataSet()->FieldByName(u"ADI"_s).Visible());
}

// Three attempts on one form, each stopped at a later or different point: at the chooser, at the
// question and at the empty list. The recorder is not cleared between them, so the single template
// counted after the second attempt also proves that the first wrote none.
TEST_P(TFStdAdoPrint, ListPrintNeedsRowsAndAYes)
{
    HeldAdo form = Open();
    // "&Kapat" in the output-type chooser ends the command before anything else.
    mDialogs.QueueModalForm(u"TFLCTuru"_s, TFLCTuru::ResultCancel);
    form->ReportClick();
    EXPECT_TRUE(mOutput.listTemplates.isEmpty());
    EXPECT_TRUE(mDialogs.Questions().isEmpty());

    mDialogs.QueueModalForm(u"TFLCTuru"_s, TFLCTuru::ResultOk);
    mDialogs.QueueAnswer(Dialogs::Answer::No);
    form->ReportClick();
    EXPECT_TRUE(mOutput.textRuns.isEmpty());
    EXPECT_EQ(mOutput.listTemplates.size(), 1) << "the template is written before the question";

    Db().Exec(u"DELETE FROM TESTADO"_s);
    // The rows were deleted by a direct statement, so the list has to be closed and opened again
    // before it knows that it is empty.
    form->tDBG().Close();
    form->tDBG().Open();
    mDialogs.QueueModalForm(u"TFLCTuru"_s, TFLCTuru::ResultOk);
    // No yes or no answer is queued this time: the command is expected to end with the error
    // message and EAbort instead of a question.
    EXPECT_THROW(form->ReportClick(), EAbort);
    EXPECT_EQ(mDialogs.Errors(), QStringList{u"Yazdırılacak Kayıt Yok ! "_s});
    EXPECT_TRUE(mOutput.textRuns.isEmpty());
}

TEST_P(TFStdAdoPrint, RecordPrintWithoutADesignFileSaysSo)
{
    HeldAdo form = Open();
    // The opening wrote it as ".Tnm": every spelling goes.
    QDir tnm(QDir(SitePath()).filePath(u"Tnm"_s));
    for (const QString& name : tnm.entryList(QDir::Files)) {
        if (name.compare(form->TnmName() + u".tnm"_s, Qt::CaseInsensitive) == 0)
            ASSERT_TRUE(tnm.remove(name));
    }
    form->PrintRecClick();
    // The missing design file gives one message that names it, and neither engine is called.
    ASSERT_EQ(mDialogs.Texts().size(), 1);
    EXPECT_TRUE(mDialogs.Texts().first().contains(form->TnmName())) << mDialogs.Texts().first().toStdString();
    EXPECT_TRUE(mOutput.laidOutRuns.isEmpty());
    EXPECT_TRUE(mOutput.textRuns.isEmpty());
}

// Each case writes a kind into the design file and checks which engine runs and with which file.
// An empty kind is stored as 1 and goes to the laid-out engine with FTestAdo.FR3; 0 goes to the
// text engine with FTestAdo.Rpf.
TEST_P(TFStdAdoPrint, RecordPrintFollowsTheDesignFile)
{
    struct Case
    {
        const char* name;
        QString kind;
        bool laidOut;
        QString file;
    };
    const Case cases[] = {
        {"an empty kind becomes the laid-out engine", QString(), true, u"FTestAdo.FR3"_s},
        {"kind 1", u"1"_s, true, u"FTestAdo.FR3"_s},
        {"kind 0", u"0"_s, false, u"FTestAdo.Rpf"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The recorder lives through all cases while each case expects exactly one run, so both
        // lists start empty.
        mOutput.laidOutRuns.clear();
        mOutput.textRuns.clear();
        HeldAdo form = Open(TFTestAdo::Options{true, true, true});
        IniFile design(ResolveSitePath(u"Tnm/"_s + form->TnmName() + u".tnm"_s));
        // With no layouts listed the command has to enter the default one itself; the check after
        // the print looks for that entry.
        design.EraseSection(u"Raporlar"_s);
        design.WriteString(u"Yazdır"_s, u"FRF Dizaynı Kullan"_s, c.kind);
        // The command reads the file and not this object, so the changes must be on disk before
        // the click.
        design.Save();
        // Closed beforehand, so that open rows during the print and closed rows afterwards are
        // both the work of the command.
        form->detailRows->Close();

        form->PrintRecClick();

        // Read through a new object, because the command stores its defaults in the file.
        const IniFile after(design.Path());
        EXPECT_EQ(after.ReadString(u"Raporlar"_s, u"FTestAdo Formu"_s), u"FTestAdo"_s);
        EXPECT_EQ(after.ReadString(u"Yazdır"_s, u"FRF Dizaynı Kullan"_s), c.kind.isEmpty() ? u"1"_s : c.kind);
        TDataSet* detail = form->detailRows.get();
        if (c.laidOut) {
            ASSERT_EQ(mOutput.laidOutRuns.size(), 1);
            const RecordingClassicOutput::Run& run = mOutput.laidOutRuns.first();
            EXPECT_EQ(run.file, c.file);
            EXPECT_EQ(run.first, form->GridDataSet());
            EXPECT_EQ(run.second, detail);
            // The laid-out engine gets the detail rows in its second and third slots, the text
            // engine only in its second.
            EXPECT_EQ(run.third, detail);
        } else {
            ASSERT_EQ(mOutput.textRuns.size(), 1);
            const RecordingClassicOutput::Run& run = mOutput.textRuns.first();
            EXPECT_EQ(run.file, c.file);
            EXPECT_EQ(run.first, form->GridDataSet());
            EXPECT_EQ(run.second, detail);
        }
        EXPECT_TRUE(mOutput.detailWasOpen) << "the detail rows are open while printing";
        EXPECT_FALSE(detail->Active()) << "and closed afterwards";
    }
}

// With more than one layout listed, the picker shows the keys and the print uses the value behind
// the chosen one. Row 1 is İrsaliye, its value is IRSALIYE, and kind 0 makes that IRSALIYE.Rpf.
TEST_P(TFStdAdoPrint, TwoLayoutsLetTheUserPick)
{
    HeldAdo form = Open();
    {
        IniFile design(ResolveSitePath(u"Tnm/"_s + form->TnmName() + u".tnm"_s));
        design.EraseSection(u"Raporlar"_s);
        design.WriteString(u"Raporlar"_s, u"Fatura"_s, u"FATURA2"_s);
        design.WriteString(u"Raporlar"_s, u"İrsaliye"_s, u"IRSALIYE"_s);
        design.WriteString(u"Yazdır"_s, u"FRF Dizaynı Kullan"_s, u"0"_s);
        design.Save();
    }
    QStringList offered;
    // The picker is a child of the form and can be found only while it is up, so its contents are
    // read in this callback. The callback fills offered by reference, which must therefore outlive
    // the click.
    mDialogs.QueueModalForm(u"TFRPFSec"_s, TFRPFSec::ResultCancel, [&] {
        auto* picker = form->findChild<TFRPFSec*>();
        ASSERT_NE(picker, nullptr);
        for (int row = 0; row < picker->LB->count(); ++row)
            offered.append(picker->LB->item(row)->text());
        EXPECT_EQ(picker->LB->currentRow(), 0);
    });
    form->PrintRecClick();
    EXPECT_EQ(offered, (QStringList{u"Fatura"_s, u"İrsaliye"_s}));
    EXPECT_TRUE(mOutput.textRuns.isEmpty()) << "cancel ends the command";

    mDialogs.QueueModalForm(u"TFRPFSec"_s, TFRPFSec::ResultPrepare, [&] {
        // Moves off row 0, the row the picker starts on, so that the result depends on the
        // selection.
        form->findChild<TFRPFSec*>()->LB->setCurrentRow(1);
    });
    form->PrintRecClick();
    ASSERT_EQ(mOutput.textRuns.size(), 1);
    EXPECT_EQ(mOutput.textRuns.first().file, u"IRSALIYE.Rpf"_s);
    EXPECT_EQ(mOutput.textRuns.first().second, form->GridDataSet()) << "without details the list is its own detail";
}

// Covers a refused print, an accepted one and a form without detail rows. The record template is
// ensured before the question, so it is there even after a no.
TEST_P(TFStdAdoPrint, RecordWithDetailRowsPrintsThroughTheFormsTemplate)
{
    HeldAdo form = Open(TFTestAdo::Options{true, true, false});
    form->detailRows->Close();
    mDialogs.QueueConfirm(false);
    form->IslemleriIleYazdir();
    EXPECT_EQ(mOutput.recordTemplates, QStringList{u"FTestAdo"_s});
    EXPECT_TRUE(mOutput.textRuns.isEmpty());

    mDialogs.QueueConfirm(true);
    form->IslemleriIleYazdir();
    ASSERT_EQ(mOutput.textRuns.size(), 1);
    EXPECT_EQ(mOutput.textRuns.first().file, u"FTestAdo.Rpf"_s);
    EXPECT_EQ(mOutput.textRuns.first().second, form->detailRows.get());
    EXPECT_TRUE(mOutput.detailWasOpen);
    EXPECT_FALSE(form->detailRows->Active()) << "closed again as it was";
    EXPECT_EQ(mDialogs.Questions().last(), u"Kayıt Yazdırılacaktır. Emin misiniz ? "_s);

    // Without detail rows the list prints alone.
    HeldAdo plain = Open();
    mDialogs.QueueConfirm(true);
    plain->IslemleriIleYazdir();
    // The second form reports to the same recorder, so its run is added to the one from the first
    // form.
    ASSERT_EQ(mOutput.textRuns.size(), 2);
    EXPECT_EQ(mOutput.textRuns.last().second, nullptr);
}

// The file name is D followed by the first seven letters of FTestAdo, eight letters in all. The
// first print creates the template from the fields; a later one must leave an existing file as it
// is.
TEST_P(TFStdAdoPrint, DetailPrintWritesItsTemplateOnce)
{
    HeldAdo form = Open(TFTestAdo::Options{true, true, false});
    form->detailRows->Open();
    mDialogs.QueueConfirm(true);
    form->BitBtn7Click();
    const QString written = ReadTsr(u"DFTestAd.Rpf"_s);
    // Each line holds a field name padded with spaces, a colon and the name in brackets; the
    // padding puts the colons of both lines in one column.
    EXPECT_TRUE(written.startsWith(u"TESTADODID           : [TESTADODID]\n"_s)) << written.toStdString();
    EXPECT_TRUE(written.contains(u"ACIKLAMA             : [ACIKLAMA]\n"_s));
    ASSERT_EQ(mOutput.textRuns.size(), 1);
    EXPECT_EQ(mOutput.textRuns.first().file, u"DFTestAd.Rpf"_s);
    EXPECT_EQ(mOutput.textRuns.first().first, form->detailRows.get());
    // The detail rows print as the only dataset, unlike the detail list of the export command,
    // which passes them twice.
    EXPECT_EQ(mOutput.textRuns.first().second, nullptr);

    // The user's own template is kept.
    QFile file(TsrPath(u"DFTestAd.Rpf"_s));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("kendi şablonum\n");
    // Closed here so that the text is on disk before the command looks at the template.
    file.close();
    mDialogs.QueueConfirm(false);
    form->BitBtn7Click();
    EXPECT_EQ(ReadTsr(u"DFTestAd.Rpf"_s), u"kendi şablonum\n"_s);
    EXPECT_EQ(mOutput.textRuns.size(), 1);
}

// One command with two targets. By default the detail rows go to the spreadsheet; with the setting
// at 0 they go to a text list with its own template and question. Closed detail rows count as
// nothing to send.
TEST_P(TFStdAdoPrint, DetailExportGoesToTheSpreadsheetOrTheTextList)
{
    HeldAdo form = Open(TFTestAdo::Options{true, true, false});
    form->detailRows->Open();
    form->BitBtn8Click();
    ASSERT_EQ(mListOutput.exported.size(), 1);
    EXPECT_EQ(mListOutput.exported.first().first, form->detailRows.get());
    EXPECT_EQ(mListOutput.exported.first().second, form->TitleText());

    ASSERT_TRUE(WriteConfig(u"StdForm"_s, u"Detay Listede Excel Aktif"_s, u"0"_s));
    // Settings are cached, so the new value needs the cache emptied before the command can see it.
    ConfigCacheClear();
    mDialogs.QueueAnswer(Dialogs::Answer::Yes);
    form->BitBtn8Click();
    // Still the one export from the first click: the text list replaces the spreadsheet and does
    // not come in addition to it.
    EXPECT_EQ(mListOutput.exported.size(), 1);
    EXPECT_EQ(mOutput.detailListTemplates, QStringList{u"DFTestAd.Lst|"_s + form->TitleText() + u" Raporu"_s});
    ASSERT_EQ(mOutput.textRuns.size(), 1);
    EXPECT_EQ(mOutput.textRuns.first().file, u"DFTestAd.Lst"_s);
    EXPECT_EQ(mOutput.textRuns.first().first, form->detailRows.get());
    EXPECT_EQ(mOutput.textRuns.first().second, form->detailRows.get());

    form->detailRows->Close();
    EXPECT_THROW(form->BitBtn8Click(), EAbort);
    EXPECT_EQ(mDialogs.Errors(), QStringList{u"Gönderilecek Kayıt Yok ! "_s});
}

TEST_P(TFStdAdoPrint, RedesignReplacesTheListTemplateAfterAYes)
{
    HeldAdo form = Open();
    // Opening a file for writing does not create its directory, so Tsr must exist first.
    QDir().mkpath(TsrPath(QString()));
    // Spelled in capitals on purpose: where file names are case-sensitive this is a different file
    // from FTestAdo.Lst, and writing the new template would not replace it.
    QFile old(TsrPath(u"FTESTADO.LST"_s));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("eski\n");
    old.close();

    mDialogs.QueueConfirm(false);
    form->ListektsnOtomaikDizaynEt1Click();
    EXPECT_TRUE(QFile::exists(TsrPath(u"FTESTADO.LST"_s)));
    EXPECT_TRUE(mOutput.listTemplates.isEmpty());

    mDialogs.QueueConfirm(true);
    form->ListektsnOtomaikDizaynEt1Click();
    // The recorder writes no file, so the name can only be gone because the command deleted it.
    EXPECT_FALSE(QFile::exists(TsrPath(u"FTESTADO.LST"_s))) << "the old template, in any case, is gone";
    EXPECT_EQ(mOutput.listTemplates, QStringList{u"FTestAdo.Lst"_s});
    EXPECT_EQ(mDialogs.Questions(), QStringList(2, u"Mevcut Forma Göre Liste Çıktı Dizaynı Yeniden Yapılacak"_s));
    EXPECT_EQ(mDialogs.Texts().last(), u"Mevcut Forma Göre Liste Çıktı Dizaynı Yapıldı"_s);
}

// Each template command asks for the password and then starts the configured editor on its own
// file. A small shell script plays the editor and leaves the path it received in arg.txt.
TEST_P(TFStdAdoPrint, TemplateCommandsNeedTheSystemPassword)
{
    HeldAdo form = Open();
    ASSERT_TRUE(SetSystemPassword(u"gizli"_s));
    // The editor is a script that writes the file it was given.
    const QString script = QDir(SitePath()).filePath(u"editor.sh"_s);
    const QString output = QDir(SitePath()).filePath(u"arg.txt"_s);
    {
        QFile file(script);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The script writes to a temporary name and renames it, so the waiting loop never reads a
        // half-written path. One arg call fills all three places marked %1.
        file.write(QStringLiteral("#!/bin/sh\nprintf '%s' \"$1\" > \"%1.tmp\" && mv \"%1.tmp\" \"%1\"\n")
                       .arg(output)
                       .toUtf8());
        file.close();
        // Without the execute permission the script could not be started as a program.
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    // The path is quoted so that a space in the site path does not split the command.
    ASSERT_TRUE(WriteConfig(u"Sistem"_s, u"Metin Editörü Komutu"_s, u"\""_s + script + u"\""_s));
    // The editor is a separate process, so its output is awaited for up to ten seconds. A timeout
    // returns an empty string, which fails the comparison instead of hanging. The file is removed
    // so that the next command cannot be satisfied by the previous result.
    const auto editedFile = [&]() -> QString {
        QDeadlineTimer deadline(10000);
        while (!QFile::exists(output) && !deadline.hasExpired())
            QThread::msleep(20);
        QFile result(output);
        const QString text = result.open(QIODevice::ReadOnly) ? QString::fromUtf8(result.readAll()) : QString();
        QFile::remove(output);
        return text;
    };

    mDialogs.QueueText(u"yanlış"_s);
    form->RaporFormat1Click();
    EXPECT_EQ(mDialogs.Texts().last(), u"Bu İşlemi Yapmak İçin Yetkiniz Yok !"_s);

    struct Case
    {
        // Pointers to members let the four commands share one loop body.
        void (TFStdAdo::*command)();
        QString file;
    };
    const Case cases[] = {
        {&TFStdAdo::RaporFormat1Click, u"FTestAdo.Lst"_s},
        {&TFStdAdo::YazdrFormat1Click, u"FTestAdo.Rpf"_s},
        {&TFStdAdo::DetayRaporFormu1Click, u"DFTestAd.Lst"_s},
        {&TFStdAdo::DetayYazdrFormu1Click, u"DFTestAd.Rpf"_s},
    };
    for (const Case& c : cases) {
        // Queued anew for each command, as one correct entry does not unlock the next command.
        mDialogs.QueueText(u"gizli"_s);
        ((*form).*c.command)();
        EXPECT_EQ(editedFile(), TsrPath(c.file));
    }
}

// Two gates in a fixed order: the design right first, which raises EAbort when missing, then the
// named password, where a wrong entry just returns without opening the designer.
TEST_P(TFStdAdoPrint, ReportDesignerNeedsTheDesignRightFirst)
{
    HeldAdo form = Open();
    UserLevel = 1;
    // Rights are cached, so a changed UserLevel counts only after the cache is emptied.
    RightsCacheClear();
    EXPECT_THROW(form->RaporTasarm1Click(), EAbort);
    EXPECT_TRUE(mOutput.designerSql.isEmpty());
    EXPECT_TRUE(mDialogs.Prompts().isEmpty()) << "no password is asked of a user without the right";

    UserLevel = 9;
    RightsCacheClear();
    ASSERT_TRUE(SetNamedPassword(u"Rapor Tasarıma Giriş Şifresi"_s, u"rapor"_s));
    mDialogs.QueueText(u"yanlış"_s);
    form->RaporTasarm1Click();
    EXPECT_TRUE(mOutput.designerSql.isEmpty());

    mDialogs.QueueText(u"rapor"_s);
    form->RaporTasarm1Click();
    ASSERT_EQ(mOutput.designerSql.size(), 1);
    EXPECT_TRUE(mOutput.designerSql.first().contains(u"TESTADO"_s)) << mOutput.designerSql.first().toStdString();
}

// Value-parameterised tests need an instantiation to run at all; this supplies the one for the
// fixture.
KAVIX_BOTH_BACKENDS(TFStdAdoPrint);

} // namespace

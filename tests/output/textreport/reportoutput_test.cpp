/*
 * Runs PrintReport for list, form, folio and query templates and checks which output each run
 * reaches. The fixture registers one recorder for the window, laid-out, spreadsheet, save-dialog
 * and editor interfaces, and points the printer at a file in a temporary folder, so that a run
 * leaves its trace either in the recorder or on disk. The extension or name of the report, the
 * requested kind, the module number and two settings together decide the route. Further tests
 * cover the design password, cancelled saves, the XML format, translated templates and outputs
 * that are not registered.
 */
#include "appglobals.h"
#include "configtable.h"
#include "dialogroutines.h"
#include "dialogs.h"
#include "laidoutreports.h"
#include "savefiledialog.h"
#include "scripteddialogs.h"
#include "sitetemplates.h"
#include "settings.h"
#include "spreadsheetexport.h"
#include "tdataset.h"
#include "templateeditor.h"
#include "textreport.h"
#include "textreportwindow.h"
#include "tfsdm.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Records which output a report reached, standing in for the screens and engines that
// come later and for the platform's file dialog and editor.
class RecordingOutputs : public TextReportWindow,
                         public LaidOutReports,
                         public SpreadsheetExport,
                         public SaveFileDialog,
                         public TemplateEditor
{
public:
    PrintResult ShowTextReport(const QString& caption, const QStringList& lines) override
    {
        reached << u"window:"_s + caption;
        shownLines = lines;
        return PrintResult::Success();
    }
    PrintResult ShowListReport(const QString& reportName, TDataSet*, const QStringList& lines) override
    {
        // Only the name and the number of lines are kept; the dataset is left out because this
        // output prints the lines it is given.
        reached << u"list:%1:%2"_s.arg(reportName).arg(lines.size());
        return PrintResult::Success();
    }
    PrintResult ShowFastReport(const QString& fr3File, TDataSet* dataSet) override
    {
        // The row count tells which dataset arrived, and -1 marks a missing one, which an empty
        // dataset with its 0 could not be confused with.
        reached << u"fr3:%1:%2"_s.arg(fr3File).arg(dataSet ? dataSet->RecordCount() : -1);
        return PrintResult::Success();
    }
    PrintResult ExportGridToExcel(TDataSet* dataSet, const QString& title) override
    {
        reached << u"spreadsheet:%1:%2"_s.arg(title).arg(dataSet ? dataSet->RecordCount() : -1);
        return PrintResult::Success();
    }
    std::optional<QString> AskSaveFileName(const QString& folder, const QString& defaultExtension,
                                           const QString& filter) override
    {
        // Kept apart from reached, because asking for a file name is not yet an output. The three
        // parts are joined with "|", which the filter itself may also contain.
        asked << folder + u'|' + defaultExtension + u'|' + filter;
        return saveAnswer;
    }
    PrintResult OpenForEditing(const QString& path) override
    {
        reached << u"design:"_s + QFileInfo(path).fileName();
        return PrintResult::Success();
    }

    QStringList reached;
    QStringList shownLines;
    QStringList asked;
    // Empty stands for a cancelled dialog, and it starts out empty, so a test that expects a file
    // has to set it first.
    std::optional<QString> saveAnswer;
};

// Reports run as a terminal runs them, with every output recorded.
class ReportOutput : public ConfigTest
{
protected:
    void SetUp() override
    {
        ConfigTest::SetUp();
        // Leaves before the outputs and tables are set up when the base has already skipped or
        // failed; TearDown still runs and copes with datasets that were never made.
        if (IsSkipped() || HasFatalFailure())
            return;
        SetTextReportWindow(&mOutputs);
        SetLaidOutReports(&mOutputs);
        SetSpreadsheetExport(&mOutputs);
        SetSaveFileDialog(&mOutputs);
        SetTemplateEditor(&mOutputs);
        Db().Exec(u"CREATE TABLE ADSD (ADI NVARCHAR(20), ADET FLOAT, SIRA INT, MASANO NVARCHAR(10))"_s);
        Db().Exec(u"CREATE TABLE ADS (MASANO NVARCHAR(10))"_s);
        Db().Exec(u"INSERT INTO ADS (MASANO) VALUES ('12')"_s);
        Db().Exec(u"INSERT INTO ADSD (ADI, ADET, SIRA, MASANO) VALUES ('KOLA', 2.5, 1, '12')"_s);
        // The second row carries characters that XML must escape, a letter outside ASCII and a
        // null, all of which the export test relies on.
        Db().Exec(u"INSERT INTO ADSD (ADI, ADET, SIRA, MASANO) VALUES ('ŞIRA <&>', 1, 2, NULL)"_s);
        // With the "file:" prefix, raw printer output lands in a file that Printed can read back.
        mPrinter = u"file:"_s + mDir.filePath(u"yazici.prn"_s);
        mMaster = std::make_unique<TDataSet>(&Db());
        mMaster->SetCommandText(u"SELECT * FROM ADS"_s);
        mMaster->Open();
        mDetail = std::make_unique<TDataSet>(&Db());
        // The explicit order makes KOLA the first row, so expectations about row order do not
        // depend on the backend.
        mDetail->SetCommandText(u"SELECT ADI, ADET, SIRA, MASANO FROM ADSD ORDER BY SIRA"_s);
        mDetail->Open();
    }
    void TearDown() override
    {
        // The outputs are unregistered while mOutputs still exists, since the setters were given
        // its address.
        SetTextReportWindow(nullptr);
        SetLaidOutReports(nullptr);
        SetSpreadsheetExport(nullptr);
        SetSaveFileDialog(nullptr);
        SetTemplateEditor(nullptr);
        // The datasets were built on the fixture's database, so they are released before the base
        // class takes it down.
        mDetail.reset();
        mMaster.reset();
        ConfigTest::TearDown();
    }

    // In the default text MASANO comes from the master and the braced line is repeated for the
    // detail's rows. Both dataset roles are therefore in play unless a test passes its own text.
    void WriteTemplate(const QString& name, const QString& text = u"MASA [MASANO]\r\n{[ADI     ][+ADET]}\r\n"_s)
    {
        WriteSiteTemplate(SitePath(), name, text);
    }
    QByteArray Printed() const
    {
        return FileBytes(mDir.filePath(u"yazici.prn"_s));
    }
    static QString Read(const QString& path)
    {
        return QString::fromUtf8(FileBytes(path));
    }
    // Without a kind the option stays empty, and PrintReport falls back to the station's
    // OutputType. Printer, master and detail are the fixture's.
    ReportResult Run(const QString& name, std::optional<int> kind = std::nullopt)
    {
        RpfRunOptions options;
        options.outputKind = kind;
        return PrintReport(name, mMaster.get(), mDetail.get(), mPrinter, options);
    }

    QTemporaryDir mDir;
    QString mPrinter;
    RecordingOutputs mOutputs;
    ScriptedDialogs mDialogs;
    DialogsScope mScope{mDialogs};
    std::unique_ptr<TDataSet> mMaster;
    std::unique_ptr<TDataSet> mDetail;
};

// One route to check: the inputs that decide it and the single output expected. The name is also
// used for the text file, so it has to be unique among the cases.
struct DispatchCase
{
    const char* name;
    QString report;
    int kind;
    int module;
    // "Siparis ve Adisyon Direk Dos Ciktisi Ver"; "Folyo ve Fatura Çıktısı …".
    QString direct;
    QString folio;
    // The output reached: a recorded one, "printer", "file", "xml" or "none".
    QString reached;
};

TEST_P(ReportOutput, EachNameAndKindReachesItsOutputAndLeavesTheListKindAlone)
{
    // The groups follow different rules. LST and RPR names go by the kind, yet 5 means a laid-out
    // file for the first and XML for the second. FORM.RPF goes to the window or, with kind 9, to
    // the printer, and module 8 with direct output set prints it even with kind 0. TCIN, FFATURA
    // and OZFAT ignore the kind, and even module 8, and follow the folio setting, where an unknown
    // 7 falls back to the window.
    const DispatchCase cases[] = {
        {"ListWindow", u"LISTE.LST"_s, 0, 1, u"1"_s, u"0"_s, u"window:LISTE.LST"_s},
        {"ListLaidOut", u"LISTE.LST"_s, 1, 1, u"1"_s, u"0"_s, u"list:LISTE.LST:9"_s},
        {"ListSpreadsheet", u"LISTE.LST"_s, 2, 1, u"1"_s, u"0"_s, u"spreadsheet:LISTE.LST:2"_s},
        {"ListTextFile", u"LISTE.LST"_s, 3, 1, u"1"_s, u"0"_s, u"file"_s},
        {"ListLayout", u"liste.lst"_s, 5, 1, u"1"_s, u"0"_s, u"fr3:LISTE.FR3:2"_s},
        {"ListNotRaw", u"LISTE.LST"_s, 9, 1, u"1"_s, u"0"_s, u"none"_s},
        {"ListUnknownKind", u"LISTE.LST"_s, 7, 1, u"1"_s, u"0"_s, u"none"_s},
        {"FormWindow", u"FORM.RPF"_s, 3, 1, u"1"_s, u"0"_s, u"window:FORM.RPF"_s},
        {"FormXmlIsWindow", u"FORM.RPF"_s, 5, 1, u"1"_s, u"0"_s, u"window:FORM.RPF"_s},
        {"FormRaw", u"FORM.RPF"_s, 9, 1, u"1"_s, u"0"_s, u"printer"_s},
        {"FormAtThePointOfSale", u"FORM.RPF"_s, 0, 8, u"1"_s, u"0"_s, u"printer"_s},
        {"FormAtThePointOfSaleNotDirect", u"FORM.RPF"_s, 2, 8, u"0"_s, u"0"_s, u"window:FORM.RPF"_s},
        {"FolioWindow", u"TCIN.RPF"_s, 9, 8, u"1"_s, u"0"_s, u"window:TCIN.RPF"_s},
        {"FolioRaw", u"FFATURA.RPF"_s, 0, 1, u"1"_s, u"1"_s, u"printer"_s},
        {"FolioWindows", u"OZFAT.RPF"_s, 9, 1, u"1"_s, u"2"_s, u"window:OZFAT.RPF"_s},
        {"FolioSpreadsheet", u"OZFAT.RPF"_s, 0, 1, u"1"_s, u"3"_s, u"spreadsheet:OZFAT.RPF:2"_s},
        {"FolioTextFile", u"TCIN.RPF"_s, 0, 1, u"1"_s, u"4"_s, u"file"_s},
        {"FolioUnreadableSetting", u"TCIN.RPF"_s, 9, 1, u"1"_s, u"7"_s, u"window:TCIN.RPF"_s},
        {"QueryWindow", u"SORGU.RPR"_s, 0, 1, u"1"_s, u"0"_s, u"window:SORGU.RPR"_s},
        {"QueryLaidOutWithoutTemplate", u"SORGU.RPR"_s, 1, 1, u"1"_s, u"0"_s, u"list:SORGU.RPR:0"_s},
        {"QuerySpreadsheetWithoutTemplate", u"YOK.RPR"_s, 2, 1, u"1"_s, u"0"_s, u"spreadsheet:YOK.RPR:2"_s},
        {"QueryTextFile", u"SORGU.RPR"_s, 3, 1, u"1"_s, u"0"_s, u"file"_s},
        {"QueryXml", u"SORGU.RPR"_s, 5, 1, u"1"_s, u"0"_s, u"xml"_s},
        {"QueryRaw", u"SORGU.RPR"_s, 9, 1, u"1"_s, u"0"_s, u"printer"_s},
        {"QueryDesignIsNone", u"SORGU.RPR"_s, 4, 1, u"1"_s, u"0"_s, u"none"_s},
    };
    // YOK.RPR is left out on purpose: a query report sent to the spreadsheet must work from its
    // rows without any template.
    for (const char* name : {"LISTE.LST", "FORM.RPF", "TCIN.RPF", "FFATURA.RPF", "OZFAT.RPF", "SORGU.RPR"})
        WriteTemplate(QString::fromLatin1(name));
    for (const DispatchCase& c : cases) {
        SCOPED_TRACE(c.name);
        ModuleNo = c.module;
        ASSERT_TRUE(WriteConfig(u"Yazici"_s, u"Siparis ve Adisyon Direk Dos Ciktisi Ver"_s, c.direct));
        ASSERT_TRUE(WriteStationConfig(u"Printer"_s,
                                       u"Folyo ve Fatura Çıktısı (0:Ekran 1:DOS 2:Windows 3:Excel 4 :Dosya)"_s,
                                       c.folio));
        // The settings have just been written, and the run has to read these values instead of
        // ones cached during the previous case.
        ConfigCacheClear();
        // The cases share one printer file, so what an earlier raw case left there would be
        // counted as output of this one. The text file needs no such step, as its name comes from
        // the case.
        QFile::remove(mDir.filePath(u"yazici.prn"_s));
        const QString textFile = mDir.filePath(u"%1.txt"_s.arg(QString::fromLatin1(c.name)));
        mOutputs.saveAnswer = textFile;
        mOutputs.reached.clear();
        // No case uses kind 6, so a run that stored its own kind in OutputType would be noticed.
        OutputType = 6;
        const ReportResult result = Run(c.report, c.kind);
        ASSERT_TRUE(result.ok) << result.error.toStdString();
        EXPECT_EQ(OutputType, 6) << "the run never changes the list kind";

        // Recorded calls come first, then whatever is found on disk. The comparison at the end is
        // with a list of exactly one entry, so an additional output fails the case just as a
        // missing one does.
        QStringList reached = mOutputs.reached;
        if (!Printed().isEmpty())
            reached << u"printer"_s;
        if (QFile::exists(textFile)) {
            reached << u"file"_s;
            EXPECT_EQ(result.file, textFile);
        }
        if (result.file.endsWith(u".xml"_s) && QFile::exists(result.file))
            reached << u"xml"_s;
        // Reaching nothing is not an error: the result stays ok, its outcome says NoOutput and the
        // note names the report.
        if (reached.isEmpty()) {
            reached << u"none"_s;
            EXPECT_EQ(result.outcome, ReportOutcome::NoOutput);
            EXPECT_TRUE(result.note.contains(c.report)) << result.note.toStdString();
        } else {
            EXPECT_EQ(result.outcome, ReportOutcome::Output);
        }
        EXPECT_EQ(reached, QStringList{c.reached});
    }
    EXPECT_TRUE(mDialogs.Messages().isEmpty()) << mDialogs.Texts().join(u'|').toStdString();
}

TEST_P(ReportOutput, TheWindowGetsTheReportNameAndItsLines)
{
    WriteTemplate(u"LISTE.LST"_s, u"MASA [MASANO]\r\n"_s);
    ASSERT_TRUE(Run(u"LISTE.LST"_s, 0).ok);
    EXPECT_EQ(mOutputs.reached, QStringList{u"window:LISTE.LST"_s});
    // "[MASANO]" is eight characters wide, so "12" is followed by six blanks; trailing blanks are
    // part of the line.
    EXPECT_EQ(mOutputs.shownLines, QStringList{u"MASA 12      "_s});
}

// The list kind of the station is the run's kind when the caller gives none.
TEST_P(ReportOutput, WithoutAKindTheListKindIsUsed)
{
    WriteTemplate(u"LISTE.LST"_s);
    OutputType = 2;
    ASSERT_TRUE(Run(u"LISTE.LST"_s).ok);
    // With no kind passed, OutputType 2 selects the spreadsheet, which gets the two rows of the
    // detail.
    EXPECT_EQ(mOutputs.reached, QStringList{u"spreadsheet:LISTE.LST:2"_s});
    EXPECT_EQ(OutputType, 2);
}

// After an embedded query the spreadsheet gets the query's rows, not the caller's.
TEST_P(ReportOutput, TheSpreadsheetGetsTheEmbeddedQuerysRows)
{
    // The line of ">" characters introduces the query. Only one row has SIRA 2 while the caller's
    // detail has two, so the count of 1 identifies the query's dataset.
    WriteTemplate(u"LISTE.LST"_s, u">>>>>>>>>>>>>>>\r\nSELECT ADI FROM ADSD WHERE SIRA = 2\r\n{[ADI     ]}\r\n"_s);
    ASSERT_TRUE(Run(u"LISTE.LST"_s, 2).ok);
    EXPECT_EQ(mOutputs.reached, QStringList{u"spreadsheet:LISTE.LST:1"_s});
}

// One attempt to open a template for design. An empty typed value stands for a cancelled prompt,
// which has to end exactly like a wrong password.
struct DesignCase
{
    const char* name;
    QString report;
    // The stored design password; empty: none.
    QString password;
    std::optional<QString> typed;
    ReportOutcome outcome;
    QStringList reached;
    QStringList shown;
};

TEST_P(ReportOutput, DesignOpensTheTemplateOnlyBehindThePassword)
{
    const DesignCase cases[] = {
        {"NoPasswordSet", u"LISTE.LST"_s, {}, std::nullopt, ReportOutcome::OpenedForDesign,
         {u"design:LISTE.LST"_s}, {}},
        {"RightPassword", u"LISTE.LST"_s, u"tasarım"_s, u"tasarım"_s, ReportOutcome::OpenedForDesign,
         {u"design:LISTE.LST"_s}, {}},
        {"WrongPassword", u"LISTE.LST"_s, u"tasarım"_s, u"yanlış"_s, ReportOutcome::NoOutput, {},
         {u"Bu İşlemi Yapmak İçin Yetkiniz Yok !"_s}},
        {"Cancelled", u"LISTE.LST"_s, u"tasarım"_s, std::nullopt, ReportOutcome::NoOutput, {},
         {u"Bu İşlemi Yapmak İçin Yetkiniz Yok !"_s}},
        {"FormRightPassword", u"FORM.RPF"_s, u"tasarım"_s, u"tasarım"_s, ReportOutcome::OpenedForDesign,
         {u"design:FORM.RPF"_s}, {}},
    };
    WriteTemplate(u"LISTE.LST"_s);
    WriteTemplate(u"FORM.RPF"_s);
    // The module matters for FORM.RPF: module 8 can send a form straight to the printer, and then
    // the design branch would not be reached.
    ModuleNo = 1;
    for (const DesignCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(SetNamedPassword(QString::fromUtf16(kDesignPasswordName), c.password));
        ConfigCacheClear();
        mDialogs.Clear();
        mOutputs.reached.clear();
        // An answer is queued only when a prompt is due. Without a stored password the template
        // opens unasked, and a queued text would be left over.
        if (!c.password.isEmpty())
            mDialogs.QueueText(c.typed);
        OutputType = 4;
        const ReportResult result = Run(c.report);
        EXPECT_TRUE(result.ok) << result.error.toStdString();
        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_EQ(mOutputs.reached, c.reached);
        EXPECT_EQ(mDialogs.Texts(), c.shown);
        EXPECT_EQ(OutputType, 4);
        // A refusal still counts as ok; the reason travels in the note, with the report name
        // filled into the message.
        if (c.outcome == ReportOutcome::NoOutput) {
            EXPECT_EQ(result.note, QString::fromUtf16(kDesignRefused).arg(c.report));
        }
    }
}

// At the point of sale a bill printed while the list kind is design still prints.
TEST_P(ReportOutput, BillsPrintAtThePointOfSaleWhateverTheListKind)
{
    WriteTemplate(u"ADISYON.RPF"_s);
    // Module 8 takes precedence over the design kind for this form: raw output is written, no
    // recorded output is touched and no question, such as one for the password, is asked.
    ModuleNo = 8;
    OutputType = 4;
    const ReportResult result = Run(u"ADISYON.RPF"_s);
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_FALSE(Printed().isEmpty());
    EXPECT_TRUE(mOutputs.reached.isEmpty()) << mOutputs.reached.join(u'|').toStdString();
    EXPECT_TRUE(mDialogs.Questions().isEmpty());
}

TEST_P(ReportOutput, DesignOfAMissingTemplateNamesItsPath)
{
    // Unlike a refused password, a missing template makes the run fail, and the error carries the
    // path so that the user can see which file was looked for.
    const ReportResult result = Run(u"YOK.LST"_s, 4);
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.error.endsWith(u"YOK.LST Form Dosyasi Bulunamadi"_s)) << result.error.toStdString();
    EXPECT_TRUE(mOutputs.reached.isEmpty());
}

TEST_P(ReportOutput, TextFileAsksWhereAndCancelWritesNothing)
{
    WriteTemplate(u"LISTE.LST"_s, u"MASA [MASANO]\r\n"_s);
    mOutputs.saveAnswer = std::nullopt;
    // Cancelling is neither a failure nor NoOutput: it has its own outcome, and the file name
    // stays empty.
    const ReportResult cancelled = Run(u"LISTE.LST"_s, 3);
    EXPECT_TRUE(cancelled.ok) << cancelled.error.toStdString();
    EXPECT_EQ(cancelled.outcome, ReportOutcome::Cancelled);
    EXPECT_TRUE(cancelled.file.isEmpty());
    const QString textFolder = QDir(SitePath()).filePath(u"Text"_s);
    ASSERT_EQ(mOutputs.asked.size(), 1);
    // The folder is passed with a trailing slash, the extension is "Txt" and the filter is
    // "Text|*.txt", which itself contains the separator.
    EXPECT_EQ(mOutputs.asked[0], QDir(textFolder).absolutePath() + u"/|Txt|Text|*.txt"_s);
    EXPECT_TRUE(QFileInfo(textFolder).isDir()) << "the folder is created for the dialog";
    EXPECT_TRUE(QDir(textFolder).isEmpty());

    const QString chosen = QDir(textFolder).filePath(u"masa.txt"_s);
    mOutputs.saveAnswer = chosen;
    const ReportResult written = Run(u"LISTE.LST"_s, 3);
    ASSERT_TRUE(written.ok) << written.error.toStdString();
    EXPECT_EQ(written.outcome, ReportOutcome::Output);
    EXPECT_EQ(written.file, chosen);
    EXPECT_EQ(Read(chosen), u"MASA 12      \r\n"_s);

    // A file named by the caller is written without asking.
    RpfRunOptions options;
    options.outputKind = 3;
    options.textFile = mDir.filePath(u"dogrudan.txt"_s);
    ASSERT_TRUE(PrintReport(u"LISTE.LST"_s, mMaster.get(), nullptr, QString(), options).ok);
    // The count is still 2, from the cancelled run and the one that was answered, so the run with
    // a named file did not ask.
    EXPECT_EQ(mOutputs.asked.size(), 2);
    EXPECT_EQ(Read(options.textFile), u"MASA 12      \r\n"_s);
}

TEST_P(ReportOutput, XmlOfAQueryReportInTheExportFolder)
{
    WriteTemplate(u"SORGU.RPR"_s);
    const ReportResult result = Run(u"SORGU.RPR"_s, 5);
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_EQ(result.file, QDir(SitePath()).absoluteFilePath(u"EXPORT/SORGU.xml"_s));
    // The export takes the dataset's fields and not the template's slots, so SIRA and MASANO
    // appear although the template never mentions them. A null becomes an empty element with
    // null="1", which keeps it apart from an empty text, and the float 1 is written without
    // decimals.
    EXPECT_EQ(Read(result.file).toStdString(),
              QString(u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      u"<report name=\"SORGU.RPR\">\n"
                      u"    <row>\n"
                      u"        <field name=\"ADI\" type=\"text\">KOLA</field>\n"
                      u"        <field name=\"ADET\" type=\"float\">2.5</field>\n"
                      u"        <field name=\"SIRA\" type=\"integer\">1</field>\n"
                      u"        <field name=\"MASANO\" type=\"text\">12</field>\n"
                      u"    </row>\n"
                      u"    <row>\n"
                      u"        <field name=\"ADI\" type=\"text\">ŞIRA &lt;&amp;&gt;</field>\n"
                      u"        <field name=\"ADET\" type=\"float\">1</field>\n"
                      u"        <field name=\"SIRA\" type=\"integer\">2</field>\n"
                      u"        <field name=\"MASANO\" type=\"text\" null=\"1\"/>\n"
                      u"    </row>\n"
                      u"</report>\n"_s)
                  .toStdString());
    // The export has walked through both rows, and the caller finds its dataset on the first one
    // again.
    EXPECT_EQ(mDetail->RecNo(), 1);
}

// Dates, flags and large numbers read the same whatever the reader's locale.
TEST_P(ReportOutput, XmlValuesAreLocaleFree)
{
    Db().Exec(u"CREATE TABLE OLAY (TARIH DATETIME, ACIK BIT, TUTAR FLOAT)"_s);
    // The values are chosen to survive storage exactly: .125 is a binary fraction and 250
    // milliseconds fit the column's resolution. Ten significant digits would also expose a number
    // format that rounds to six or switches to an exponent.
    Db().Exec(u"INSERT INTO OLAY (TARIH, ACIK, TUTAR) VALUES (?, ?, ?)"_s,
              {QDateTime(QDate(2026, 12, 13), QTime(21, 5, 7, 250)), 1, 1234567.125});
    TDataSet olay(&Db());
    olay.SetCommandText(u"SELECT TARIH, ACIK, TUTAR FROM OLAY"_s);
    olay.Open();
    WriteTemplate(u"OLAY.RPR"_s, u"OLAYLAR\r\n"_s);
    RpfRunOptions options;
    options.outputKind = 5;
    const ReportResult result = PrintReport(u"OLAY.RPR"_s, nullptr, &olay, QString(), options);
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    const QString xml = Read(result.file);
    EXPECT_TRUE(xml.contains(u"<field name=\"TARIH\" type=\"datetime\">2026-12-13T21:05:07.250</field>"_s))
        << xml.toStdString();
    // A BIT column is exported as an integer, so the flag reads 1 and not a word.
    EXPECT_TRUE(xml.contains(u"<field name=\"ACIK\" type=\"integer\">1</field>"_s)) << xml.toStdString();
    EXPECT_TRUE(xml.contains(u"<field name=\"TUTAR\" type=\"float\">1234567.125</field>"_s)) << xml.toStdString();
}

// A report run in another language reads the language's copy of its template, made from
// the base template the first time.
TEST_P(ReportOutput, InAnotherLanguageTheTemplatesCopyIsRead)
{
    WriteTemplate(u"LISTE.LST"_s, u"MASA [MASANO]\r\n"_s);
    TranslationActive = true;
    LangCode = u"en"_s;
    ASSERT_TRUE(Run(u"LISTE.LST"_s, 0).ok);
    EXPECT_EQ(mOutputs.shownLines, QStringList{u"MASA 12      "_s});
    const QString copy = QDir(SitePath()).filePath(u"Tsr_en/LISTE.LST"_s);
    ASSERT_TRUE(QFile::exists(copy));
    QFile file(copy);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The copy is changed by hand so that the second run can prove two things: it reads the copy
    // and not the base template, and it does not make the copy anew.
    file.write("TABLE [MASANO]\r\n");
    file.close();
    ASSERT_TRUE(Run(u"LISTE.LST"_s, 0).ok);
    EXPECT_EQ(mOutputs.shownLines, QStringList{u"TABLE 12      "_s});
}

// The outputs of a later version: the run fails with what the user is to be told.
TEST_P(ReportOutput, AnOutputNotInThisVersionFailsWithItsMessage)
{
    // Takes out the recorders that SetUp registered, so the runs below meet outputs that are not
    // there.
    SetTextReportWindow(nullptr);
    SetLaidOutReports(nullptr);
    SetSpreadsheetExport(nullptr);
    WriteTemplate(u"LISTE.LST"_s);
    // Kinds 1 and 5 give the same message because both go through the laid-out reports interface,
    // one for the list and one for the layout file.
    const std::pair<int, QString> cases[] = {
        {0, QString::fromUtf16(kNoTextReportWindow)},
        {1, QString::fromUtf16(kNoLaidOutReports)},
        {2, QString::fromUtf16(kNoSpreadsheetExport)},
        {5, QString::fromUtf16(kNoLaidOutReports)},
    };
    for (const auto& [kind, message] : cases) {
        SCOPED_TRACE(kind);
        const ReportResult result = Run(u"LISTE.LST"_s, kind);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.error, message);
    }
    EXPECT_TRUE(mDialogs.Messages().isEmpty()) << "the caller reports the failure";
}

KAVIX_BOTH_BACKENDS(ReportOutput);

} // namespace

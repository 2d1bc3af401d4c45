/*
 * Runs the report engine end to end on a test database and a site folder, and judges it by what
 * comes out: the text of PDFs, exported HTML, mail handed over, and the dialogs shown. A test
 * writes a layout under the site folder, queues the dialog answers it expects to need, calls
 * mReports, and then reads the output. User level, titles, printer name and rights are
 * program-wide globals, so the fixture sets the common ones before each test and a test changes
 * them before its call. Two derived fixtures add a recording layout designer and a master data set
 * whose detail rows come from a query in the layout. The last test checks installing and removing
 * the engine as a program service.
 */
#include "appglobals.h"
#include "configtable.h"
#include "enginelaidoutreports.h"
#include "layoutdesigner.h"
#include "layoutxml.h"
#include "listreportgenerator.h"
#include "reportfakes.h"
#include "reportlayout.h"
#include "reportmail.h"
#include "rights.h"
#include "scripteddialogs.h"
#include "settings.h"
#include "tdataset.h"
#include "tfrsor.h"
#include "tfsdm.h"
#include "wiredservices.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>

#include <gtest/gtest.h>
#include <typeinfo>

using namespace Qt::StringLiterals;

namespace {

// The three pages and the last row text, "Satır 20", expected by the tests depend on this number
// and on the band heights in SlipLayout.
constexpr int kLines = 20;

// An 80 mm slip, 60 mm long: a title band with the well-known memos, then one line per row
// of frDB2. Twenty rows take three pages.
report::ReportLayout SlipLayout()
{
    using report::BandKind;
    report::ReportLayout layout;
    report::ReportPage& page = layout.AddPage();
    page.paperWidth = 80;
    page.paperHeight = 60;
    page.marginLeft = page.marginRight = page.marginTop = page.marginBottom = 5;
    report::ReportBand& title = layout.AddBand(page, BandKind::ReportTitle, 30);
    // The named memos are left without text. The run fills them, and the tests look for the
    // company title and the user's name that the fixture sets.
    layout.AddMemo(title, QRectF(0, 0, 130, 14), QString(), u"Unvan1"_s);
    layout.AddMemo(title, QRectF(130, 0, 130, 14), QString(), u"YetkiliAdi"_s);
    layout.AddMemo(title, QRectF(0, 15, 260, 14), QString(), u"Baslik"_s);
    report::ReportBand& lines = layout.AddBand(page, BandKind::MasterData, 20);
    lines.dataSet = u"frDB2"_s;
    layout.AddMemo(lines, QRectF(0, 0, 200, 18), u"[frDB2.\"ADI\"]"_s);
    layout.DeclareDataSet(u"frDB2"_s);
    return layout;
}

// The final "-" sends the text to standard output, and -layout keeps texts of one printed line
// together. A file that cannot be read gives an empty string, which callers notice through the
// text they expect.
QString PdfText(const QString& path)
{
    QProcess process;
    process.start(u"pdftotext"_s, {u"-layout"_s, path, u"-"_s});
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// pdftotext ends each page with a form feed, so three pages count as 3 and an unreadable file as
// 0.
int PdfPages(const QString& path)
{
    return int(PdfText(path).count(u'\f'));
}

// Report mail that keeps the text of each PDF handed over.
class TextMail : public ReportMail
{
public:
    // The previous mail is read in the initialiser, before the body replaces it, and the
    // destructor puts it back, so these objects can be nested. The pointer is not owned.
    TextMail() : mPrevious(&CurrentReportMail()) { SetReportMail(this); }
    ~TextMail() override { SetReportMail(mPrevious); }
    TextMail(const TextMail&) = delete;
    TextMail& operator=(const TextMail&) = delete;

    PrintResult SendReportMail(const QString& pdfFile, const QString&, const ReportMailInfo&) override
    {
        // The text is taken during the call, so a test does not depend on the PDF still being
        // there when the run has returned.
        texts.append(PdfText(pdfFile));
        return PrintResult::Success();
    }
    QStringList texts;

private:
    ReportMail* mPrevious;
};

// The engine behind LaidOutReports on a company database with twenty bill lines, the
// layouts in the site's FR3 folder and every right held.
class EngineLaidOutReportsTest : public ConfigTest
{
protected:
    // A skip or fatal failure in the base SetUp returns from that function alone, so it has to be
    // checked here before the database is used.
    void SetUp() override
    {
        ConfigTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // No rows of rights: a user of level 1 may list every layout.
        Db().Exec(u"CREATE TABLE USERD (USERDID INT IDENTITY(1,1) NOT NULL PRIMARY KEY, USERID INT, "
                  "FGRUBU NVARCHAR(15), KODU NVARCHAR(15), FORM NVARCHAR(100), GORUNTULE BIT, LISTE BIT, "
                  "EKLE BIT, YENILE BIT, SIL BIT, SEC BIT, COGALT BIT, YAZDIR BIT, DETAY BIT, RAPOR BIT)"_s);
        RightsFormColumn = u" FORM "_s;
        RightsActive = true;
        UserLevel = 1;
        Fsdm().UserG = u"KASA"_s;
        // Cleared once the table, level and group are in place, and again in TearDown, so that a
        // test does not answer from rights looked up by another.
        RightsCacheClear();
        Db().Exec(u"CREATE TABLE SATIR (SIRA INT, ADI NVARCHAR(30))"_s);
        // Two digits, so 1 becomes "Satır 01": a search for the first row cannot match "Satır 10",
        // and a search for the last cannot match "Satır 2".
        for (int i = 1; i <= kLines; ++i)
            Db().Exec(u"INSERT INTO SATIR (SIRA, ADI) VALUES (?, ?)"_s,
                      {i, u"Satır %1"_s.arg(i, 2, 10, QLatin1Char('0'))});
        mLines = std::make_unique<TDataSet>(&Db());
        mLines->SetCommandText(u"SELECT ADI FROM SATIR ORDER BY SIRA"_s);
        mLines->Open();
        // The same slip is stored under three names, so where tests pass it unchanged, a
        // difference in behaviour comes from the file name, the call or the settings. LayoutToFile
        // returns its error text, empty on success.
        for (const QString& name : {u"ADISYON.FR3"_s, u"Siparis.fr3"_s, u"XRAP.FR3"_s})
            ASSERT_EQ(report::LayoutToFile(SlipLayout(), Site(u"FR3/"_s + name)), QString());
        mPdf = Site(u"cikti.pdf"_s);
        CompanyTitle = u"Deniz Otel"_s;
        Fsdm().UserName = u"Ayşe Kaya"_s;
    }
    // Runs after a skipped SetUp too, when mLines is still null. The data set points at the
    // database, so it is released before the base class tears that down.
    void TearDown() override
    {
        RightsCacheClear();
        mLines.reset();
        ConfigTest::TearDown();
    }

    // CISLEM.FR3: the slip over the caller's one dataset (frDB).
    void WriteListLayout()
    {
        // The band's data set and the memo's expression must change together, or the memo would
        // read a set the band does not step through. Memo1 is the first memo without a given name;
        // those of the title band are named.
        report::ReportLayout layout = SlipLayout();
        layout.FindBand(u"MasterData1"_s)->dataSet = u"frDB"_s;
        layout.FindObject(u"Memo1"_s)->text = u"[frDB.\"ADI\"]"_s;
        ASSERT_EQ(report::LayoutToFile(layout, Site(u"FR3/CISLEM.FR3"_s)), QString());
    }

    // Creates the parent folder but not the file, so the result can be opened for writing at once
    // and also serves to check that a file does not exist.
    QString Site(const QString& relative) const
    {
        const QString path = SitePath() + u'/' + relative;
        QDir().mkpath(QFileInfo(path).absolutePath());
        return path;
    }

    EngineLaidOutReports mReports;
    ScriptedDialogs mDialogs;
    // Declared after mDialogs, so it is built on a finished object and destroyed before it.
    DialogsScope mScope{mDialogs};
    std::unique_ptr<TDataSet> mLines;
    // Tests print here through the printer name "pdf:" plus this path; a missing file then shows
    // that nothing was printed.
    QString mPdf;
};

TEST_P(EngineLaidOutReportsTest, ABillPrintsPageByPageOnTheOrderPrinter)
{
    // The call passes "Default" as its printer, so the output can reach mPdf only through this
    // global.
    CurrentPrinterName = u"pdf:"_s + mPdf;
    const PrintResult result = mReports.PrintBillFastReport(u"ADISYON.FR3"_s, nullptr, mLines.get(),
                                                            u"Default"_s, true, nullptr, nullptr);
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    // One prompt comes before each of the three pages that the twenty rows fill.
    EXPECT_EQ(mDialogs.Texts(),
              (QStringList{u"1/3 sayfayı takınız."_s, u"2/3 sayfayı takınız."_s, u"3/3 sayfayı takınız."_s}));
    // Every page went to the order printer; the file holds the last one alone.
    ASSERT_TRUE(QFileInfo::exists(mPdf));
    const QString text = PdfText(mPdf);
    // Each page is a job of its own writing to the same path, so the last replaces the others: one
    // page, with row 20 but not row 01.
    EXPECT_EQ(PdfPages(mPdf), 1);
    EXPECT_TRUE(text.contains(u"Satır 20"_s)) << text.toStdString();
    EXPECT_FALSE(text.contains(u"Satır 01"_s)) << text.toStdString();
}

TEST_P(EngineLaidOutReportsTest, AnOrderSlipPrintsInOneJobWhateverItsLength)
{
    // Same layout and rows as the bill above; under this file name the three pages stay together
    // in one file and no prompt appears.
    const PrintResult result = mReports.PrintBillFastReport(u"Siparis.fr3"_s, nullptr, mLines.get(),
                                                            u"pdf:"_s + mPdf, true, nullptr, nullptr);
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_TRUE(mDialogs.Texts().isEmpty());
    EXPECT_EQ(PdfPages(mPdf), 3);
    const QString text = PdfText(mPdf);
    EXPECT_TRUE(text.contains(u"Deniz Otel"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"Satır 01"_s));
    EXPECT_TRUE(text.contains(u"Satır 20"_s));
}

TEST_P(EngineLaidOutReportsTest, TheOrderPrintersNameIsShownWhenTheSettingSaysSo)
{
    ASSERT_TRUE(WriteConfig(u"Yazdir"_s, u"Siparis Yazici Adini Goster"_s, u"1"_s));
    // The call gives an empty printer name, so the name in the message below comes from this
    // global.
    CurrentPrinterName = u"pdf:"_s + mPdf;
    ASSERT_TRUE(
        mReports
            .PrintBillFastReport(u"Siparis.fr3"_s, nullptr, mLines.get(), QString(), false, nullptr, nullptr)
            .ok);
    EXPECT_EQ(mDialogs.Texts(), QStringList{u"Grup Yazicisi:pdf:"_s + mPdf});
}

TEST_P(EngineLaidOutReportsTest, ABillIsPreviewedInsteadWhenTheSettingSaysSo)
{
    ASSERT_TRUE(WriteConfig(u"Adisyon"_s, u"Once Ekranda Goster"_s, u"1"_s));
    // The answer has to be queued before the call, because the preview is modal and the run waits
    // for its result.
    mDialogs.QueueModalForm(u"TFReportPreview"_s, 0);
    ASSERT_TRUE(mReports
                    .PrintBillFastReport(u"ADISYON.FR3"_s, nullptr, mLines.get(), u"pdf:"_s + mPdf, true,
                                         nullptr, nullptr)
                    .ok);
    EXPECT_EQ(mDialogs.FormsShown(), QStringList{u"TFReportPreview"_s});
    // The setting wins over the printer named in the call: the preview is shown and no file is
    // written.
    EXPECT_FALSE(QFileInfo::exists(mPdf));
}

TEST_P(EngineLaidOutReportsTest, AMissingOrBrokenLayoutPrintsNothingAndSaysWhy)
{
    PrintResult result = mReports.PrintBillFastReport(u"YOK.FR3"_s, nullptr, mLines.get(), u"pdf:"_s + mPdf,
                                                      true, nullptr, nullptr);
    EXPECT_FALSE(result.ok);
    // The text names the file with its folder relative to the site, unlike the errors below, which
    // start with the layout's bare name.
    EXPECT_EQ(result.error, u"FR3/YOK.FR3 Dosyası Bulunamadı"_s);

    // This file exists, so the run gets past the lookup and fails on reading: the XML stops in the
    // middle of a tag.
    QFile broken(Site(u"FR3/ADISYON.FR3"_s));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("<report version=\"1\"><page");
    broken.close();
    result = mReports.PrintBillFastReport(u"ADISYON.FR3"_s, nullptr, mLines.get(), u"pdf:"_s + mPdf, true,
                                          nullptr, nullptr);
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.error.startsWith(u"ADISYON.FR3: "_s)) << result.error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(mPdf));
    EXPECT_TRUE(mDialogs.Texts().isEmpty()) << "the caller shows the failure";
}

TEST_P(EngineLaidOutReportsTest, ALayoutThatCannotBePreparedPrintsNothing)
{
    report::ReportLayout layout = SlipLayout();
    // The file itself is well formed, but the SELECT behind mLines has no column YOKALAN. The
    // failure therefore comes when the data is filled in, not when the layout is read.
    layout.AddMemo(*layout.FindBand(u"MasterData1"_s), QRectF(200, 0, 60, 18), u"[frDB2.\"YOKALAN\"]"_s);
    ASSERT_EQ(report::LayoutToFile(layout, Site(u"FR3/ADISYON.FR3"_s)), QString());
    const PrintResult result = mReports.PrintBillFastReport(u"ADISYON.FR3"_s, nullptr, mLines.get(),
                                                            u"pdf:"_s + mPdf, false, nullptr, nullptr);
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.error.startsWith(u"ADISYON.FR3: "_s)) << result.error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(mPdf));
}

TEST_P(EngineLaidOutReportsTest, FRExportWritesPdfOrHtmlIntoTheExportFolder)
{
    PrintResult result =
        mReports.FRExport(u"XRAP.FR3"_s, u"xrap.pdf"_s, u"PDF"_s, nullptr, mLines.get(), nullptr);
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    // Built from SitePath and not from Site, so the test does not create the EXPORT folder itself.
    const QString pdf = SitePath() + u"/EXPORT/xrap.pdf"_s;
    const QString text = PdfText(pdf);
    EXPECT_TRUE(text.contains(u"Deniz Otel"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"Ayşe Kaya"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"Satır 20"_s));

    // The third argument chooses the format; the layout and the data are the same as for the PDF.
    result = mReports.FRExport(u"XRAP.FR3"_s, u"xrap.html"_s, u"HTML"_s, nullptr, mLines.get(), nullptr);
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    QFile html(SitePath() + u"/EXPORT/xrap.html"_s);
    ASSERT_TRUE(html.open(QIODevice::ReadOnly));
    const QString page = QString::fromUtf8(html.readAll());
    EXPECT_TRUE(page.contains(u"Deniz Otel"_s));
    EXPECT_TRUE(page.contains(u"Satır 01"_s));
    EXPECT_TRUE(mDialogs.Messages().isEmpty());
}

TEST_P(EngineLaidOutReportsTest, AChosenLayoutOfAFormsFolderIsWrittenAsPdfWithoutAQuestion)
{
    // Above level 6, where ShowFastReport asks for a destination, so the missing question below is
    // due to the output being fixed in the run.
    UserLevel = 9;
    ASSERT_EQ(report::LayoutToFile(SlipLayout(), Site(u"RPRTSR/TFStok/Liste.FR3 Kopya 1"_s)), QString());
    ChosenLayoutRun run;
    // The path starts in the FR3 folder, so ".." leads up to the site and down into the form's
    // folder. The name ends in "Kopya 1" instead of an extension and must still load.
    run.fr3File = u"../RPRTSR/TFStok/Liste.FR3 Kopya 1"_s;
    run.record = mLines.get();
    run.output = ChosenLayoutOutput::Pdf;
    run.pdfPath = Site(u"EXPORT/liste.pdf"_s);

    const PrintResult result = mReports.RunChosenLayout(run);

    ASSERT_TRUE(result.ok) << result.error.toStdString();
    const QString text = PdfText(run.pdfPath);
    EXPECT_TRUE(text.contains(u"Deniz Otel"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"Satır 20"_s));
    EXPECT_EQ(QFileInfo(CurrentReportFile).fileName(), u"Liste.FR3 Kopya 1"_s);
    EXPECT_TRUE(mDialogs.Messages().isEmpty()) << "no question where the report goes";

    // The other fields are kept, and the PDF from the first run is still on disk, so the result
    // has to come from the missing layout.
    run.fr3File = u"../RPRTSR/TFStok/Yok.FR3"_s;
    EXPECT_FALSE(mReports.RunChosenLayout(run).ok);
}

TEST_P(EngineLaidOutReportsTest, AMailedReportIsHandedOverAsPdf)
{
    // Nothing can take the mail yet, so the run fails with a fixed text. The same call succeeds
    // once the fake mail below exists.
    EXPECT_EQ(mReports
                  .ShowFastReportEx(u"XRAP.FR3"_s, nullptr, mLines.get(), true, false, nullptr, nullptr,
                                    nullptr, nullptr)
                  .error,
              QString::fromUtf16(kNoReportMail));
    FakeReportMail mail;
    ASSERT_TRUE(mReports
                    .ShowFastReportEx(u"XRAP.FR3"_s, nullptr, mLines.get(), true, false, nullptr, nullptr,
                                      nullptr, nullptr)
                    .ok);
    ASSERT_EQ(mail.sent.size(), 1);
    EXPECT_EQ(mail.sent[0].reportFile, u"XRAP.FR3"_s);
    // These five characters open every PDF file, so a finished document was handed over and not
    // just a path.
    EXPECT_EQ(mail.sent[0].head, "%PDF-");
    EXPECT_EQ(CurrentReportFile, u"XRAP.FR3"_s);
}

TEST_P(EngineLaidOutReportsTest, AMailedReportGoesToTheAddressesItsLayoutAndDataName)
{
    FakeReportMail mail;
    // Clearing first ties the result to this run. If nothing was sent, an empty info comes back,
    // so the comparisons fail instead of reading past the list.
    const auto mailed = [this, &mail](TDataSet* master) {
        mail.sent.clear();
        EXPECT_TRUE(mReports
                        .ShowFastReportEx(u"XRAP.FR3"_s, master, mLines.get(), true, false, nullptr, nullptr,
                                          nullptr, nullptr)
                        .ok);
        return mail.sent.isEmpty() ? ReportMailInfo{} : mail.sent.first().info;
    };

    // No address anywhere: the main data module's report address, else none.
    ReportMailInfo info = mailed(nullptr);
    EXPECT_TRUE(info.recipients.isEmpty());
    EXPECT_EQ(info.subject, u"Sorvana XRAP.FR3 Çıktısı"_s);
    Fsdm().RaporuMaileEmailAt = u"rapor@otel.test"_s;
    EXPECT_EQ(mailed(nullptr).recipients, QStringList{u"rapor@otel.test"_s});

    // The master's EMAIL wins over it; EMAIL2 and EMAIL3 come along.
    Db().Exec(u"CREATE TABLE KISI (EMAIL NVARCHAR(50), EMAIL2 NVARCHAR(50), EMAIL3 NVARCHAR(50))"_s);
    // EMAIL2 is empty on purpose: it must be dropped and not become a blank recipient, which
    // leaves two addresses from three columns.
    Db().Exec(u"INSERT INTO KISI (EMAIL, EMAIL2, EMAIL3) VALUES ('ayse@otel.test', '', 'muhasebe@otel.test')"_s);
    TDataSet people(&Db());
    people.SetCommandText(u"SELECT EMAIL, EMAIL2, EMAIL3 FROM KISI"_s);
    people.Open();
    EXPECT_EQ(mailed(&people).recipients, (QStringList{u"ayse@otel.test"_s, u"muhasebe@otel.test"_s}));

    // The site's standard subject replaces the one made up.
    ASSERT_TRUE(WriteConfig(u"EMail Export"_s, u"Standart Konu Bilgisi"_s, u"Otel Raporu"_s));
    EXPECT_EQ(mailed(&people).subject, u"Otel Raporu"_s);
    // Emptied again, so the subject checked at the end can only come from the layout.
    ASSERT_TRUE(WriteConfig(u"EMail Export"_s, u"Standart Konu Bilgisi"_s, QString()));

    // What the layout sets comes first.
    report::ReportLayout layout = SlipLayout();
    // The call sits in a memo as an expression and takes effect while the layout is prepared,
    // before the mail is put together. Its first three arguments are the address, the subject and
    // the body.
    layout.AddMemo(*layout.FindBand(u"ReportTitle1"_s), QRectF(0, 0, 10, 10),
                   u"[SetMailExportInfo('mudur@otel.test', 'Gün Sonu', 'Ektedir.', 'x')]"_s);
    ASSERT_EQ(report::LayoutToFile(layout, Site(u"FR3/XRAP.FR3"_s)), QString());
    info = mailed(&people);
    // The layout's address takes the place of EMAIL alone; EMAIL3 of the master row is still
    // added.
    EXPECT_EQ(info.recipients, (QStringList{u"mudur@otel.test"_s, u"muhasebe@otel.test"_s}));
    EXPECT_EQ(info.subject, u"Gün Sonu"_s);
    EXPECT_EQ(info.body, u"Ektedir."_s);
}

TEST_P(EngineLaidOutReportsTest, HigherLevelsAreAskedWhereTheReportGoes)
{
    UserLevel = 6;
    FakeReportMail mail;
    WriteListLayout();

    // This answer ends the run without output, which counts as success.
    mDialogs.QueueModalForm(u"TFRSor"_s, kFRSorIptal);
    EXPECT_TRUE(mReports.ShowFastReport(u"CISLEM.FR3"_s, mLines.get()).ok);
    EXPECT_TRUE(mail.sent.isEmpty());

    // Mail is acted on, not shown on screen.
    mDialogs.QueueModalForm(u"TFRSor"_s, kFRSorMail);
    EXPECT_TRUE(mReports.ShowFastReport(u"CISLEM.FR3"_s, mLines.get()).ok);
    EXPECT_EQ(mail.sent.size(), 1);

    // No designer is registered in this fixture, so the answer gives an error; DesignCommandTest
    // registers one and gets further.
    mDialogs.QueueModalForm(u"TFRSor"_s, kFRSorDizayn);
    EXPECT_EQ(mReports.ShowFastReport(u"CISLEM.FR3"_s, mLines.get()).error,
              u"Rapor tasarımcısı bu sürümde henüz yok."_s);

    // The close box is the screen.
    mDialogs.QueueModalForm(u"TFRSor"_s, kFRSorCloseBox);
    mDialogs.QueueModalForm(u"TFReportPreview"_s, 0);
    EXPECT_TRUE(mReports.ShowFastReport(u"CISLEM.FR3"_s, mLines.get()).ok);
    // Four runs ask four times, and the one preview belongs to the last: the first three answers
    // show nothing on screen.
    EXPECT_EQ(mDialogs.FormsShown(),
              (QStringList{u"TFRSor"_s, u"TFRSor"_s, u"TFRSor"_s, u"TFRSor"_s, u"TFReportPreview"_s}));
}

TEST_P(EngineLaidOutReportsTest, LowerLevelsSeeThePreviewAndTheTitlesAreCleared)
{
    UserLevel = 1;
    ReportTitleText = u"Masa Listesi"_s;
    ReportConditionsText = u"Tarih: bugün"_s;
    WriteListLayout();
    // No answer for TFRSor is queued, because level 1 goes straight to the preview.
    mDialogs.QueueModalForm(u"TFReportPreview"_s, 0);
    EXPECT_TRUE(mReports.ShowFastReport(u"CISLEM.FR3"_s, mLines.get()).ok);
    EXPECT_EQ(mDialogs.FormsShown(), QStringList{u"TFReportPreview"_s});
    // Both texts are globals meant for one run; left in place, they would head the next report.
    EXPECT_EQ(ReportTitleText, QString());
    EXPECT_EQ(ReportConditionsText, QString());

    ReportTitleText = u"Masa Listesi"_s;
    // Declines the offer to create the missing layout.
    mDialogs.QueueConfirm(false);
    EXPECT_TRUE(mReports.ShowFastReport(u"YOK.FR3"_s, nullptr).ok) << "a missing layout not made is no failure";
    EXPECT_EQ(ReportTitleText, QString()) << "cleared then too";
    EXPECT_FALSE(QFileInfo::exists(Site(u"FR3/YOK.FR3"_s)));
}

// The layout designer: records each request and runs its preview on `previewBytes`.
class RecordingDesigner : public LayoutDesigner
{
public:
    // Calls the preview before returning, while the run that asked for the design is still active,
    // so its data sets are open. With no preview bytes it just records the request.
    PrintResult Design(const LayoutDesignRequest& request) override
    {
        requests.append(request);
        if (!previewBytes.isEmpty() && request.preview)
            previews.append(request.preview(previewBytes));
        return PrintResult::Success();
    }

    QByteArray previewBytes;
    // Copies of the requests; their data set pointers still refer to the caller's objects, so
    // compare them while those live.
    QList<LayoutDesignRequest> requests;
    QList<PrintResult> previews;
};

class DesignCommandTest : public EngineLaidOutReportsTest
{
protected:
    void SetUp() override
    {
        EngineLaidOutReportsTest::SetUp();
        SetLayoutDesigner(&mDesigner);
    }
    void TearDown() override
    {
        // mDesigner is destroyed with the fixture, so the global pointer is withdrawn first. This
        // happens after a skipped SetUp as well, which registers it all the same.
        SetLayoutDesigner(nullptr);
        EngineLaidOutReportsTest::TearDown();
    }

    RecordingDesigner mDesigner;
};

TEST_P(DesignCommandTest, TheDesignAnswerOpensTheLayoutFileWithTheRunsDataAndPreview)
{
    UserLevel = 6;
    WriteListLayout();
    QFile file(Site(u"FR3/CISLEM.FR3"_s));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray onDisk = file.readAll();
    file.close();
    // The preview gets a layout that differs from the file in one memo, as if it had been edited
    // and not yet saved.
    report::ReportLayout designed = *report::LayoutFromXml(onDisk).layout;
    designed.FindObject(u"Memo1"_s)->text = u"Ürün: [frDB.\"ADI\"]"_s;
    mDesigner.previewBytes = report::LayoutToXml(designed);

    // The answers are used in this order: the question comes first, then the preview that the
    // designer starts.
    mDialogs.QueueModalForm(u"TFRSor"_s, kFRSorDizayn);
    mDialogs.QueueModalForm(u"TFReportPreview"_s, 0);
    EXPECT_TRUE(mReports.ShowFastReport(u"CISLEM.FR3"_s, mLines.get()).ok);
    mDialogs.QueueModalForm(u"TFRSor"_s, kFRSorDizayn);
    mDialogs.QueueModalForm(u"TFReportPreview"_s, 0);
    // This call takes two data sets, so its request must carry frDB and frDB2, while the call
    // above passes one.
    EXPECT_TRUE(mReports.ShowFastReportEx(u"CISLEM.FR3"_s, mLines.get(), mLines.get(), false, false, nullptr,
                                          nullptr, nullptr, nullptr)
                    .ok);

    ASSERT_EQ(mDesigner.requests.size(), 2);
    for (const LayoutDesignRequest& request : mDesigner.requests) {
        // Canonical paths, because the request may spell the same file differently.
        EXPECT_EQ(QFileInfo(request.filePath).canonicalFilePath(),
                  QFileInfo(Site(u"FR3/CISLEM.FR3"_s)).canonicalFilePath());
        EXPECT_EQ(request.title, u"CISLEM.FR3"_s);
        EXPECT_EQ(request.dataSets.value(u"frDB"_s), mLines.get());
    }
    EXPECT_EQ(mDesigner.requests[1].dataSets.value(u"frDB2"_s), mLines.get());
    ASSERT_EQ(mDesigner.previews.size(), 2);
    EXPECT_TRUE(mDesigner.previews[0].ok) << mDesigner.previews[0].error.toStdString();
    EXPECT_TRUE(mDesigner.previews[1].ok) << mDesigner.previews[1].error.toStdString();
    EXPECT_EQ(mDialogs.FormsShown(),
              (QStringList{u"TFRSor"_s, u"TFReportPreview"_s, u"TFRSor"_s, u"TFReportPreview"_s}));
    // The run fills in titles and the preview uses other text; comparing the bytes shows that
    // neither reached the file.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), onDisk) << "the file is designed as it is, not as the run filled it";
}

TEST_P(DesignCommandTest, AMissingLayoutIsMadeFromTheListTemplateAndDesigned)
{
    UserLevel = 6;
    // Accepts the offer to create the layout; the note that it was made and the designer follow.
    mDialogs.QueueConfirm(true);
    const PrintResult shown = mReports.ShowFastReport(u"YENI.FR3"_s, mLines.get());
    EXPECT_TRUE(shown.ok) << shown.error.toStdString();
    EXPECT_EQ(mDialogs.Questions(), QStringList{u"FR3 dizaynı bulunmadı; şimdi siz oluşturmak ister misiniz ? "_s});
    EXPECT_EQ(mDialogs.Texts(), QStringList{u"Dizayn Dosyası Yaratıldı ; Rapor İçin FSDM.q tablosunu kullanınız..."_s});
    ASSERT_EQ(mDesigner.requests.size(), 1);
    // Read back from the path given to the designer, so the file was already written when the
    // designer was called.
    const report::LayoutResult made = report::LayoutFromFile(mDesigner.requests[0].filePath);
    ASSERT_TRUE(made.Ok()) << made.error.toStdString();
    // The new file carries its own name, not that of the template it was made from.
    EXPECT_EQ(made.layout->Name(), u"YENI.FR3"_s);
    EXPECT_NE(made.layout->FindBand(u"MasterData1"_s), nullptr) << "the list template";
    EXPECT_EQ(mDesigner.requests[0].dataSets.value(u"frDB"_s), mLines.get());

    // Without the design right nothing is made.
    Db().Exec(u"INSERT INTO USERD (KODU, FORM, LISTE, YENILE) VALUES (?, ?, ?, ?)"_s,
              {u"KASA"_s, RightsFormKey(u"FR Rapor Tasarım"_s), true, false});
    // The new row gives group KASA the list right but not YENILE for the design form. The first
    // half of the test already used this right, so a remembered answer must be dropped for the row
    // to count.
    RightsCacheClear();
    // The user agrees again, so the refusal comes from the missing right and not from the answer.
    mDialogs.QueueConfirm(true);
    EXPECT_EQ(mReports.ShowFastReport(u"BASKA.FR3"_s, mLines.get()).error,
              u"Tasarım Degistirme Yetkiniz Sistemde Bulunamadı."_s);
    EXPECT_FALSE(QFileInfo::exists(Site(u"FR3/BASKA.FR3"_s)));
    // Still the one request from the first half: the designer was not called again.
    EXPECT_EQ(mDesigner.requests.size(), 1);
}

// A suite of TEST_P cases runs only once instantiated under its own name; the line for the base
// fixture does not cover derived ones.
KAVIX_BOTH_BACKENDS(DesignCommandTest);

TEST_P(EngineLaidOutReportsTest, WithoutTheListRightNothingIsOutput)
{
    // At level 1 the empty rights table lets every layout be listed; at level 0 the same table
    // gives no right.
    UserLevel = 0;
    RightsCacheClear();
    const PrintResult result = mReports.PrintBillFastReport(u"ADISYON.FR3"_s, nullptr, mLines.get(),
                                                            u"pdf:"_s + mPdf, false, nullptr, nullptr);
    EXPECT_EQ(result.error, u"ADISYON.FR3 raporunu almaya yetkili degilsiniz."_s);
    EXPECT_FALSE(QFileInfo::exists(mPdf));
    RightsCacheClear();
}

TEST_P(EngineLaidOutReportsTest, ThePrintAnswerOpensThePrintDialog)
{
    UserLevel = 6;
    WriteListLayout();
    mDialogs.QueueModalForm(u"TFRSor"_s, kFRSorYazdir);
    // Result 0 is QDialog::Rejected, the same as the user pressing cancel.
    mDialogs.QueueModalForm(u"QPrintDialog"_s, 0);
    EXPECT_TRUE(mReports.ShowFastReport(u"CISLEM.FR3"_s, mLines.get()).ok)
        << "a cancelled print is no failure";
    EXPECT_EQ(mDialogs.FormsShown(), (QStringList{u"TFRSor"_s, u"QPrintDialog"_s}));
}

TEST_P(EngineLaidOutReportsTest, TheQueryDialogsRunsAreShownWithoutTheQuestion)
{
    UserLevel = 6;
    WriteListLayout();
    // Stands for an open query dialog. Its mere presence makes the run skip the question, although
    // level 6 would otherwise be asked.
    struct OpenDialog : ActiveQueryDialog
    {
        QString ReportName() const override { return u"TPXRap.RPR"_s; }
    } dialog;
    SetActiveQueryDialog(&dialog);
    mDialogs.QueueModalForm(u"TFReportPreview"_s, 0);
    EXPECT_TRUE(mReports.ShowFastReport(u"CISLEM.FR3"_s, mLines.get()).ok);
    // The pointer refers to a local object, so it is taken back before the test ends.
    SetActiveQueryDialog(nullptr);
    EXPECT_EQ(mDialogs.FormsShown(), QStringList{u"TFReportPreview"_s});
}

// Receipts of FIS with their lines from the layout's own detail query.
class DetailQueryTest : public EngineLaidOutReportsTest
{
protected:
    void SetUp() override
    {
        EngineLaidOutReportsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Db().Exec(u"CREATE TABLE FIS (FISNO INT, ADI NVARCHAR(30))"_s);
        Db().Exec(u"INSERT INTO FIS (FISNO, ADI) VALUES (1, 'Fiş Bir'), (2, 'Fiş İki')"_s);
        Db().Exec(u"CREATE TABLE KALEM (SIRA INT, FISNO INT, ADI NVARCHAR(30))"_s);
        // The lines of the two receipts are interleaved: SIRA 1 and 4 belong to receipt 2, SIRA 2
        // and 3 to receipt 1. The right output therefore needs both the filter and the order.
        Db().Exec(u"INSERT INTO KALEM (SIRA, FISNO, ADI) VALUES (1, 2, 'Pilav'), (2, 1, 'Çorba'), "
                  "(3, 1, 'Ayran'), (4, 2, 'Salata')"_s);
        mFis = std::make_unique<TDataSet>(&Db());
        mFis->SetCommandText(u"SELECT FISNO, ADI FROM FIS ORDER BY FISNO"_s);
        mFis->Open();
        // Level 6 gets the TFRSor question, through which these tests choose mail.
        UserLevel = 6;
    }
    void TearDown() override
    {
        // Released before the base TearDown, for the same reason as mLines.
        mFis.reset();
        EngineLaidOutReportsTest::TearDown();
    }

    // Writes a layout whose detail band reads frDB2, a set the caller does not pass: it comes from
    // the query in SQLD. MFIELD and DFIELD name the columns that tie a line to its receipt;
    // without withLink both are left out.
    void WriteReceipts(bool withLink)
    {
        using report::BandKind;
        report::ReportLayout layout;
        report::ReportPage& page = layout.AddPage();
        report::ReportBand& master = layout.AddBand(page, BandKind::MasterData, 20);
        master.dataSet = u"frDB"_s;
        layout.AddMemo(master, QRectF(0, 0, 300, 18), u"[frDB.\"ADI\"]"_s);
        report::ReportBand& detail = layout.AddBand(page, BandKind::DetailData, 20);
        detail.dataSet = u"frDB2"_s;
        layout.AddMemo(detail, QRectF(40, 0, 300, 18), u"- [frDB2.\"ADI\"]"_s);
        // Variable values are expressions, so the query is a quoted string inside the C++ string.
        layout.SetVariable(u"SQLD"_s, u"'SELECT FISNO, ADI FROM KALEM ORDER BY SIRA'"_s);
        if (withLink) {
            layout.SetVariable(u"MFIELD"_s, u"'FISNO'"_s);
            layout.SetVariable(u"DFIELD"_s, u"'FISNO'"_s);
        }
        ASSERT_EQ(report::LayoutToFile(layout, Site(u"FR3/FISLER.FR3"_s)), QString());
    }

    std::unique_ptr<TDataSet> mFis;
};

TEST_P(DetailQueryTest, EachReceiptListsItsOwnLines)
{
    WriteReceipts(true);
    TextMail mail;
    mDialogs.QueueModalForm(u"TFRSor"_s, kFRSorMail);
    const PrintResult result = mReports.ShowFastReport(u"FISLER.FR3"_s, mFis.get());
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    ASSERT_EQ(mail.texts.size(), 1);
    // The printed text is indented and has blank lines and form feeds; trimming removes them all,
    // so the comparison covers content and order but not placement.
    QStringList lines;
    for (const QString& line : mail.texts[0].split(u'\n')) {
        if (!line.trimmed().isEmpty())
            lines.append(line.trimmed());
    }
    // Receipt 1 takes SIRA 2 and 3, receipt 2 takes SIRA 1 and 4, each in SIRA order.
    EXPECT_EQ(lines.join(u'|'), u"Fiş Bir|- Çorba|- Ayran|Fiş İki|- Pilav|- Salata"_s);
    EXPECT_TRUE(mDialogs.Texts().isEmpty());
}

TEST_P(DetailQueryTest, WithoutTheLinkFieldsTheUserIsToldOnceEach)
{
    WriteReceipts(false);
    TextMail mail;
    mDialogs.QueueModalForm(u"TFRSor"_s, kFRSorMail);
    const PrintResult result = mReports.ShowFastReport(u"FISLER.FR3"_s, mFis.get());
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    // There are two receipts but one message for each missing variable, so the check is not
    // repeated per master row.
    EXPECT_EQ(mDialogs.Texts(), (QStringList{u"Detay SQL İçin Master Field Tanımlayınız : MFIELD ?"_s,
                                             u"Detay SQL İçin Detay Field Tanımlayınız  : DFIELD ?"_s}));
    ASSERT_EQ(mail.texts.size(), 1);
    // The table has one Pilav line; without a link it is printed under both receipts, which makes
    // 2.
    EXPECT_EQ(mail.texts[0].count(u"Pilav"_s), 2) << "unfiltered: every line under every receipt";
}

TEST_P(EngineLaidOutReportsTest, TheLogoFillsThePictureObjects)
{
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::red);
    // The picture object below has no image of its own; the run takes it from this file in the
    // site folder.
    ASSERT_TRUE(logo.save(Site(u"LOGO/LOGO.JPG"_s), "JPG"));
    report::ReportLayout layout = SlipLayout();
    layout.AddPicture(*layout.FindBand(u"ReportTitle1"_s), QRectF(200, 0, 60, 28), u"Picture1"_s);
    ASSERT_EQ(report::LayoutToFile(layout, Site(u"FR3/XRAP.FR3"_s)), QString());
    ASSERT_TRUE(
        mReports.FRExport(u"XRAP.FR3"_s, u"xrap.html"_s, u"HTML"_s, nullptr, mLines.get(), nullptr).ok);
    QFile html(SitePath() + u"/EXPORT/xrap.html"_s);
    ASSERT_TRUE(html.open(QIODevice::ReadOnly));
    // The export writes the object's name as the alternative text of its image, which is how the
    // test finds it.
    EXPECT_TRUE(html.readAll().contains("alt=\"Picture1\"")) << "the picture is drawn";
}

TEST_P(EngineLaidOutReportsTest, TheBranchTableIsBoundWhenTheCallerGivesNone)
{
    // Created in the test's database, where the run has to find it: the call below passes no set
    // for Subeler.
    Db().Exec(u"CREATE TABLE SUBELER (SUBEID INT NOT NULL PRIMARY KEY, SUBEKODU NVARCHAR(10), "
              "SUBEADI NVARCHAR(40))"_s);
    Db().Exec(u"INSERT INTO SUBELER (SUBEID, SUBEKODU, SUBEADI) VALUES (1, 'MRK', 'Merkez Şube')"_s);
    report::ReportLayout layout = SlipLayout();
    layout.AddMemo(*layout.FindBand(u"ReportTitle1"_s), QRectF(0, 0, 100, 14), u"[Subeler.\"SUBEADI\"]"_s);
    // The memo's expression refers to this set by name, so the layout declares it next to frDB2.
    layout.DeclareDataSet(u"Subeler"_s);
    ASSERT_EQ(report::LayoutToFile(layout, Site(u"FR3/XRAP.FR3"_s)), QString());
    const PrintResult result =
        mReports.FRExport(u"XRAP.FR3"_s, u"xrap.pdf"_s, u"PDF"_s, nullptr, mLines.get(), nullptr);
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_TRUE(PdfText(SitePath() + u"/EXPORT/xrap.pdf"_s).contains(u"Merkez Şube"_s));
}

// "Ekran II": the list is laid out from its text template on the list template, shown,
// and kept as the report's own layout, which then runs like any other.
TEST_P(EngineLaidOutReportsTest, AListIsLaidOutFromItsTextTemplate)
{
    QFile templ(Site(u"Tsr/SATIR.RPR"_s));
    ASSERT_TRUE(templ.open(QIODevice::WriteOnly));
    // The row in braces holds the slots; [ADI        ] names a column of the data set passed to
    // ShowListReport. Written as UTF-8 because of the Turkish letters.
    templ.write(u" SATIR LİSTESİ\r\n\r\n No   Adı\r\n ---- ------------\r\n{[#] [ADI        ]}\r\n>>>>>>>>>\r\n"
                u"SELECT ADI FROM SATIR\r\n"_s.toUtf8());
    templ.close();
    // Both texts are set before the run and are empty after it. The condition still turns up in
    // the export further down, because the kept layout has stored it.
    ReportConditionsText = u"Sıra 1 - 20"_s;
    ReportTitleText = u"Satırlar"_s;
    mDialogs.QueueModalForm(u"TFReportPreview"_s, 0);

    const PrintResult shown = mReports.ShowListReport(u"SATIR.RPR"_s, mLines.get(), {});

    ASSERT_TRUE(shown.ok) << shown.error.toStdString();
    EXPECT_EQ(mDialogs.FormsShown(), QStringList{u"TFReportPreview"_s});
    EXPECT_TRUE(ReportConditionsText.isEmpty());
    EXPECT_TRUE(ReportTitleText.isEmpty());
    // The site gets the list template to edit, and the report its layout.
    EXPECT_TRUE(QFileInfo::exists(SitePath() + u"/FR3/Sablon.FR3"_s));
    const report::LayoutResult kept = report::LayoutFromFile(SitePath() + u"/FR3/SATIR.FR3"_s);
    ASSERT_TRUE(kept.Ok()) << kept.error.toStdString();
    // The brand text comes first, then a line break and the company title from the fixture.
    EXPECT_EQ(kept.layout->FindObject(u"Unvan1"_s)->text, u"Sorvana \nDeniz Otel"_s);
    // The kept layout runs like any other.
    ASSERT_TRUE(mReports.FRExport(u"SATIR.FR3"_s, u"satir.pdf"_s, u"PDF"_s, mLines.get(), nullptr, nullptr).ok);
    const QString text = PdfText(SitePath() + u"/EXPORT/satir.pdf"_s);
    for (const QString& expected : {u"SATIR LİSTESİ"_s, u"Deniz Otel"_s, u"Sıra 1 - 20"_s,
                                    u"Satır 01"_s, u"Satır 20"_s})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << '\n' << text.toStdString();
}

TEST_P(EngineLaidOutReportsTest, AListReadsTheSitesOwnListTemplateWhateverItsCase)
{
    report::ReportLayout own = BuiltInListTemplate();
    // Marks this template with a text of its own, so the kept layout shows which template it was
    // made from.
    own.SetMemoText(u"Memo36"_s, u"Kendi Şablonumuz"_s);
    ASSERT_EQ(report::LayoutToFile(own, Site(u"FR3/sablon.fr3"_s)), QString());
    QFile templ(Site(u"Tsr/SATIR2.RPR"_s));
    ASSERT_TRUE(templ.open(QIODevice::WriteOnly));
    templ.write("SATIR LISTESI\r\n\r\nAdi\r\n\r\n{[ADI       ]}\r\n");
    templ.close();
    mDialogs.QueueModalForm(u"TFReportPreview"_s, 0);
    ASSERT_TRUE(mReports.ShowListReport(u"SATIR2.RPR"_s, mLines.get(), {}).ok);
    EXPECT_FALSE(QFileInfo::exists(SitePath() + u"/FR3/Sablon.FR3"_s)) << "the site's own file is used";
    const report::LayoutResult kept = report::LayoutFromFile(SitePath() + u"/FR3/SATIR2.FR3"_s);
    ASSERT_TRUE(kept.Ok()) << kept.error.toStdString();
    EXPECT_EQ(kept.layout->FindObject(u"Memo36"_s)->text, u"Kendi Şablonumuz"_s);

    // A template without slots is refused, and nothing is shown.
    ASSERT_TRUE(templ.open(QIODevice::WriteOnly | QIODevice::Truncate));
    templ.write("SATIR LISTESI\r\n");
    templ.close();
    const PrintResult empty = mReports.ShowListReport(u"SATIR2.RPR"_s, mLines.get(), {});
    EXPECT_FALSE(empty.ok);
    EXPECT_EQ(empty.error, u"SATIR2.RPR: "_s + QString::fromUtf16(kNoListColumns));
    // One preview in all, from the first run; the refused one added none.
    EXPECT_EQ(mDialogs.FormsShown(), QStringList{u"TFReportPreview"_s});
}

TEST_P(EngineLaidOutReportsTest, TheBrandTextAndTheBranchBandsFollowTheSettings)
{
    FakeReportMail mail;
    // The trailing blank matters: the brand is put straight in front of the file name, so "Kavix "
    // gives "Kavix XRAP.FR3 Çıktısı".
    ASSERT_TRUE(WriteConfig(u"Raporlar"_s, u"Rapor Marka Yazisi"_s, u"Kavix "_s));
    ASSERT_TRUE(mReports
                    .ShowFastReportEx(u"XRAP.FR3"_s, nullptr, mLines.get(), true, false, nullptr, nullptr,
                                      nullptr, nullptr)
                    .ok);
    ASSERT_EQ(mail.sent.size(), 1);
    EXPECT_EQ(mail.sent[0].info.subject, u"Kavix XRAP.FR3 Çıktısı"_s);

    report::ReportLayout layout = SlipLayout();
    report::ReportPage& page = layout.Pages().front();
    // The band's name is what the setting below goes by, so it is given here instead of left to
    // the default.
    report::ReportBand& branch = layout.AddBand(page, report::BandKind::ReportSummary, 16, u"SubeFooter"_s);
    layout.AddMemo(branch, QRectF(0, 0, 200, 14), u"Şube Toplamı"_s);
    ASSERT_EQ(report::LayoutToFile(layout, Site(u"FR3/XRAP.FR3"_s)), QString());
    // Both exports write the same file. The check on the result keeps a failed second export from
    // being judged by the text of the first.
    const auto exported = [this] {
        EXPECT_TRUE(mReports.FRExport(u"XRAP.FR3"_s, u"sube.pdf"_s, u"PDF"_s, nullptr, mLines.get(), nullptr).ok);
        return PdfText(SitePath() + u"/EXPORT/sube.pdf"_s);
    };
    EXPECT_TRUE(exported().contains(u"Şube Toplamı"_s));
    // The same layout is exported again, so the setting alone accounts for the missing band.
    ASSERT_TRUE(WriteConfig(u"Raporlar"_s, u"Raporlarda Sube Grup/Master/Footer Gorunmesin"_s, u"1"_s));
    EXPECT_FALSE(exported().contains(u"Şube Toplamı"_s));
}

// The fixture is used by tests before and after the derived classes; this one line instantiates
// them all.
KAVIX_BOTH_BACKENDS(EngineLaidOutReportsTest);
KAVIX_BOTH_BACKENDS(DetailQueryTest);

// One expected entry for ExpectWiredServices: a service's name and the state it must report.
struct WiredLaidOut
{
    QString name;
    ProgramServices::State state;
};

TEST(LaidOutWiring, TheProgramRunsLayoutsOnTheEngine)
{
    {
        // The engine stays installed as long as this object lives; the inner block ends its life
        // before the checks on the defaults.
        const std::unique_ptr<LaidOutServices> services = InstallLaidOutReports();
        ExpectWiredServices(services->Services(),
                            std::vector<WiredLaidOut>{{u"LaidOutReports"_s, ProgramServices::State::Installed},
                                                      {u"LayoutDesigner"_s, ProgramServices::State::Installed}});
        EXPECT_NE(dynamic_cast<EngineLaidOutReports*>(&CurrentLaidOutReports()), nullptr);
        EXPECT_NE(dynamic_cast<WindowLayoutDesigner*>(&CurrentLayoutDesigner()), nullptr);
        // List reports laid out from a text template run on the engine too.
        const PrintResult list = CurrentLaidOutReports().ShowListReport(u"YOKLISTE.LST"_s, nullptr, {});
        EXPECT_TRUE(list.error.endsWith(u"YOKLISTE.LST Form Dosyasi Bulunamadi"_s)) << list.error.toStdString();
    }
    // typeid gives the exact class behind the reference. A dynamic_cast to the base would also
    // succeed with the engine still installed and prove nothing.
    EXPECT_EQ(typeid(CurrentLaidOutReports()), typeid(LaidOutReports));
    EXPECT_EQ(typeid(CurrentLayoutDesigner()), typeid(LayoutDesigner));
}

} // namespace

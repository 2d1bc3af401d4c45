/*
 * Runs the page output of a report definition over a small sales table: the page-report tab, the
 * grid's print and export commands, the spreadsheet page and the object that brings them together.
 * Rows go from the table through one TDataSet to the grid and the controller, and the checks read
 * them back from prepared pages, PDF text or written files. Stored designs and settings are put on
 * the definition before the objects that read them are built. Dialogs, mail and the file opener
 * are fakes, whose answers must be in place before the action that asks for them. Rows added later
 * count only once the dataset is reopened.
 */
#include "tpagereportframe.h"

#include "eabort.h"
#include "fixedsavefiledialog.h"
#include "golden.h"
#include "gridexport.h"
#include "gridpagecommands.h"
#include "layoutxml.h"
#include "pagereportcontroller.h"
#include "pagesettings.h"
#include "recordingopener.h"
#include "reportfakes.h"
#include "reportingfixture.h"
#include "reportpreview.h"
#include "reportprinter.h"
#include "reportstatement.h"
#include "samplereport.h"
#include "resultpageoutput.h"
#include "savefiledialog.h"
#include "tdataset.h"
#include "testpaths.h"
#include "tfpagesettings.h"
#include "tgridview.h"
#include "tspreadsheetpage.h"
#include "tsrvpagereport.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A stored page design of our own: the title with the filter text, a line per row.
QByteArray StoredDesign()
{
    // The title contributes its one memo once, and each row contributes the two memos of the
    // MasterData band. The name MasterDataSet has to agree between the band and the bracketed
    // expressions, and it is also the UserName that the definition gives its own dataset.
    report::ReportLayout layout;
    layout.SetName(u"Özel Satış"_s);
    report::ReportPage& page = layout.AddPage();
    report::ReportBand& title = layout.AddBand(page, report::BandKind::ReportTitle, 30, u"Baslik"_s);
    layout.AddMemo(title, QRectF(0, 0, 400, 20), u"Özel: [ReportFilterText]"_s, u"Kosul"_s);
    report::ReportBand& master = layout.AddBand(page, report::BandKind::MasterData, 20, u"MasterData1"_s);
    master.dataSet = u"MasterDataSet"_s;
    layout.AddMemo(master, QRectF(0, 0, 200, 18), u"[MasterDataSet.\"DEPART\"]"_s, u"Depart"_s);
    layout.AddMemo(master, QRectF(200, 0, 100, 18), u"[MasterDataSet.\"TUTAR\"]"_s, u"Tutar"_s);
    return report::LayoutToXml(layout);
}

// Holds one definition with an open dataset and a grid over the same query. SetUp stops short of
// the frame, so a case can still change the stored design, the settings or the rows before it
// calls MakeFrame. The definition's tests and the result window's test never call it and work on
// the definition directly.
class PageReportFrameTest : public ReportingFixture
{
protected:
    void SetUp() override
    {
        ReportingFixture::SetUp();
        // A skip or fatal failure in the base SetUp returns from that function only, so it has to
        // be tested here before the database is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        Db().Exec(u"CREATE TABLE SATIS (SATISID INT NOT NULL PRIMARY KEY, DEPART NVARCHAR(30), TUTAR FLOAT)"_s);
        AddRows(1, 3);
        mDesigner = NewDefinition(u"Satışlar"_s);
        mDesigner->SetReportSql(u"SELECT DEPART, TUTAR FROM SATIS ORDER BY SATISID"_s);
        mData = std::make_unique<TDataSet>(&Db());
        // The dataset runs the definition's own SQL, so the grid and the report show the same rows
        // in the same SATISID order.
        mData->SetCommandText(mDesigner->ReportSql());
        mData->Open();
        mGrid = std::make_unique<TGridView>();
        mGrid->SetDataSet(mData.get());
        mGrid->SetColumns({{u"DEPART"_s, u"Departman"_s, 150}, {u"TUTAR"_s, u"Tutar"_s, 100}});
    }

    void TearDown() override
    {
        // Users go before what they use: the spreadsheet page and the frame were built on the
        // commands and the controller, and those on the grid, the dataset and the definition. The
        // base closes last because the dataset works on its database. After a skipped SetUp the
        // pointers are null and reset does nothing.
        mSpreadsheet.reset();
        mFrame.reset();
        mCommands.reset();
        mController.reset();
        mGrid.reset();
        mData.reset();
        mDesigner.reset();
        ReportingFixture::TearDown();
    }

    // Adds the ids from and to inclusive, with the department taken in turn and an amount of id *
    // 1.5. Id 4 gives (4 - 1) % 3 = 0, so Bar again, with 6.0. SATISID is the primary key and
    // SetUp has used 1 to 3, so later calls start at 4. Callers then close and open mData to read
    // the new rows.
    void AddRows(int from, int to)
    {
        const QStringList departs{u"Bar"_s, u"Restoran"_s, u"Havuz"_s};
        for (int id = from; id <= to; ++id)
            Db().Exec(u"INSERT INTO SATIS (SATISID, DEPART, TUTAR) VALUES (?, ?, ?)"_s,
                      {id, departs.value((id - 1) % 3), id * 1.5});
    }

    // Builds the controller, the commands and the frame on the same definition, grid and mLink.
    // Stored designs and page settings must be on the definition before this call: the action
    // states and the margins in mLink are checked straight after it.
    void MakeFrame()
    {
        mController = std::make_unique<PageReportController>(*mDesigner);
        mController->SetData(mData.get());
        mController->SetGrid(mGrid.get());
        mController->SetPageSettings(&mLink);
        GridPageTexts texts;
        texts.caption = mDesigner->ReportCaption();
        // This is only a text to print. It does not narrow the query, so Restoran and Havuz are
        // still expected in the output.
        texts.filterText = u"Departman = Bar"_s;
        texts.companyTitle = u"Deniz Otel"_s;
        mController->SetTexts(texts);
        mCommands = std::make_unique<GridPageCommands>(*mDesigner, *mGrid, mLink);
        mCommands->SetTexts(texts);
        mFrame = std::make_unique<TPageReportFrame>(*mController, mCommands.get());
        mFrame->resize(900, 700);
    }

    // Finds an action by its object name. EXPECT is used since ASSERT can only return from a void
    // function, so an unknown name is reported here and null is still returned.
    QAction* Action(const QString& name)
    {
        QAction* action = mFrame->findChild<QAction*>(name);
        EXPECT_NE(action, nullptr) << name.toStdString();
        return action;
    }

    QString Status() { return mFrame->findChild<QLabel*>(u"lblDurum"_s)->text(); }

    std::unique_ptr<TSrvReportDesigner> mDesigner;
    std::unique_ptr<TDataSet> mData;
    std::unique_ptr<TGridView> mGrid;
    // One settings object shared by address between the controller and the commands, which is how
    // a change made in the page setup dialog reaches the generated page. It has to outlive both of
    // them.
    GridPrintLink mLink;
    std::unique_ptr<PageReportController> mController;
    std::unique_ptr<GridPageCommands> mCommands;
    std::unique_ptr<TPageReportFrame> mFrame;
    std::unique_ptr<TSpreadsheetPage> mSpreadsheet;
};

TEST_P(PageReportFrameTest, TheStoredDesignIsPreparedOverTheResultsRows)
{
    mDesigner->FastReportDesign = StoredDesign();
    MakeFrame();
    // The action is enabled because the design was stored before the frame was built. Its trigger
    // returns after the preparation has finished, so the report, the status and the idle state can
    // be read at once.
    ASSERT_TRUE(Action(u"AShowFR"_s)->isEnabled());
    Action(u"AShowFR"_s)->trigger();
    EXPECT_TRUE(mDialogs.Messages().isEmpty()) << mDialogs.Texts().join(u'|').toStdString();
    const report::PreparedReport& shown = mFrame->Preview()->Report();
    ASSERT_EQ(shown.pages.size(), 1u);
    EXPECT_TRUE(MatchesGoldenFile(report::DumpPrepared(shown),
                                  SourceTreePath(u"tests/reporting/pageoutput/golden/stored_design.txt"_s),
                                  GetParam() == SqlBackend::Sqlite));
    EXPECT_EQ(Status(), u"Hazır - 1 / 1"_s);
    EXPECT_TRUE(Action(u"AShowFR"_s)->isChecked());
    EXPECT_FALSE(Action(u"AFRStop"_s)->isEnabled());
    EXPECT_FALSE(mController->Busy());

    // After "Filtrele" the same kind is made again over the new rows.
    const size_t items = shown.pages.front().items.size();
    // The item count was copied out first because the next run replaces the report. Row 4 is
    // another Bar, a text already on the page through row 1, so it is the count that proves the
    // new row arrived.
    AddRows(4, 4);
    mData->Close();
    mData->Open();
    ASSERT_TRUE(mController->Rerun().ok);
    EXPECT_TRUE(report::DumpPrepared(mFrame->Preview()->Report()).contains(u"Bar"_s));
    // Two more objects: the new row's department and amount.
    EXPECT_EQ(mFrame->Preview()->Report().pages.front().items.size(), items + 2);
}

TEST_P(PageReportFrameTest, WithoutAStoredDesignTheTabBuildsTheLaserDesign)
{
    // Ten arbitrary bytes do not pass as a design, so showing the stored design is disabled.
    // Printing stays disabled too until there are pages, and entering the tab then prepares the
    // laser design by itself.
    mDesigner->FastReportDesign = QByteArray(10, 'x');
    MakeFrame();
    EXPECT_FALSE(Action(u"AShowFR"_s)->isEnabled());
    EXPECT_FALSE(Action(u"AFRPrint"_s)->isEnabled());
    mFrame->Entered();
    EXPECT_TRUE(Action(u"ACreateFRDesing"_s)->isChecked());
    EXPECT_EQ(mController->LastKind(), PageReportController::Kind::Laser);
    ASSERT_GE(mFrame->Preview()->PageCount(), 1);
    EXPECT_TRUE(Action(u"AFRPrint"_s)->isEnabled());

    QTemporaryDir dir;
    FixedSaveFileDialog save;
    // The answer has no extension and the export adds it, so the file to read is satis.pdf. The
    // fake dialog is not passed to the export, so it has to be alive when the action runs.
    save.answer = dir.filePath(u"satis"_s);
    Action(u"AFRExpPDF"_s)->trigger();
    const QString text = sample::PdfText(dir.filePath(u"satis.pdf"_s));
    for (const QString& shown : {u"Satışlar"_s, u"Deniz Otel"_s, u"Departman = Bar"_s, u"Departman"_s, u"Restoran"_s,
                                 u"Listelenen 3"_s})
        EXPECT_TRUE(text.contains(shown)) << shown.toStdString() << " in\n" << text.toStdString();

    // The dot-matrix form lays the same rows out on character cells.
    Action(u"ACreateFRDesingDM"_s)->trigger();
    EXPECT_TRUE(Action(u"ACreateFRDesingDM"_s)->isChecked());
    ASSERT_GE(mFrame->Preview()->PageCount(), 1);
    EXPECT_TRUE(mFrame->Preview()->Report().pages.front().dotMatrix);
}

TEST_P(PageReportFrameTest, DurdurEndsThePreparationAndShowsNothing)
{
    // With the three rows of SetUp this makes 400, which gives the preparation some length to be
    // stopped in.
    AddRows(4, 400);
    mData->Close();
    mData->Open();
    MakeFrame();
    // The handler runs inside the emit, while the preparation is under way, so it sees the busy
    // states of the actions and can press stop from within the call. No second thread or timer is
    // needed.
    QObject::connect(mController.get(), &PageReportController::StatusChanged, mController.get(),
                     [this](const QString& text) {
                         if (text == u"Hazırlanıyor..."_s) {
                             EXPECT_TRUE(Action(u"AFRStop"_s)->isEnabled());
                             EXPECT_FALSE(Action(u"ACreateFRDesing"_s)->isEnabled());
                             Action(u"AFRStop"_s)->trigger();
                         }
                     });
    // This call spans the whole preparation, the nested stop included. A stopped run leaves no
    // partial pages, frees the actions again and counts as no error, so no message is shown.
    Action(u"ACreateFRDesing"_s)->trigger();
    EXPECT_EQ(mFrame->Preview()->PageCount(), 0);
    EXPECT_FALSE(mController->Busy());
    EXPECT_FALSE(Action(u"AFRStop"_s)->isEnabled());
    EXPECT_TRUE(Action(u"ACreateFRDesing"_s)->isEnabled());
    EXPECT_TRUE(mDialogs.Messages().isEmpty()) << mDialogs.Texts().join(u'|').toStdString();
}

TEST_P(PageReportFrameTest, PagesAreNavigatedAndZoomedFromTheBoxes)
{
    // 150 rows are enough for the three pages that the case needs: a first, a last and one between
    // them.
    AddRows(4, 150);
    mData->Close();
    mData->Open();
    MakeFrame();
    Action(u"ACreateFRDesing"_s)->trigger();
    const int pages = mFrame->Preview()->PageCount();
    ASSERT_GE(pages, 3);
    EXPECT_EQ(Status(), u"Hazır - 1 / %1"_s.arg(pages));
    EXPECT_FALSE(Action(u"AFRPrior"_s)->isEnabled());

    auto* pageBox = mFrame->findChild<QSpinBox*>(u"edSayfa"_s);
    ASSERT_NE(pageBox, nullptr);
    EXPECT_EQ(pageBox->toolTip(), u"Görüntülenen Sayfa"_s);
    // Setting the value from code emits valueChanged just as typing does, so the preview and the
    // status follow the box. The last-page action below tests the opposite way, from the preview
    // to the box.
    pageBox->setValue(2);
    EXPECT_EQ(mFrame->Preview()->CurrentPage(), 2);
    EXPECT_EQ(Status(), u"Hazır - 2 / %1"_s.arg(pages));
    Action(u"AFRLast"_s)->trigger();
    EXPECT_EQ(pageBox->value(), pages);
    EXPECT_FALSE(Action(u"AFRNext"_s)->isEnabled());
    // A PDF of the pages leaves the status on the page shown.
    QTemporaryDir dir;
    ASSERT_TRUE(mController->ExportPdf(dir.filePath(u"sayfalar.pdf"_s)).ok);
    // arg replaces every %1, so with 5 pages the expected text would be 5 / 5, the last page that
    // was on show before the export.
    EXPECT_EQ(Status(), u"Hazır - %1 / %1"_s.arg(pages));
    Action(u"AFRFirst"_s)->trigger();
    EXPECT_EQ(mFrame->Preview()->CurrentPage(), 1);

    auto* zoomBox = mFrame->findChild<QComboBox*>(u"cbZoom"_s);
    ASSERT_NE(zoomBox, nullptr);
    zoomBox->lineEdit()->setText(u"120"_s);
    // setText does not emit editingFinished, so the signal that Enter or a lost focus would cause
    // is sent by hand. Typing 120 without a sign must give 1.2, and the box writes it back as
    // 120%.
    Q_EMIT zoomBox->lineEdit()->editingFinished();
    QCoreApplication::processEvents();
    EXPECT_DOUBLE_EQ(mFrame->Zoom(), 1.2);
    EXPECT_EQ(zoomBox->currentText(), u"120%"_s);

    Action(u"AFRZoomIn"_s)->trigger();
    QCoreApplication::processEvents();
    // One step adds 0.25 to the current factor, 1.2 + 0.25 = 1.45, and does not jump to an entry
    // of the list.
    EXPECT_DOUBLE_EQ(mFrame->Zoom(), 1.45);
    EXPECT_EQ(zoomBox->currentText(), u"145%"_s);

    // The box emits activated only for a choice made by the user, and setting the index from code
    // would not do it.
    Q_EMIT zoomBox->activated(kWholePageItem);
    QCoreApplication::processEvents();
    EXPECT_EQ(mFrame->Preview()->Zoom(), ReportPreview::ZoomMode::WholePage);
    // No fixed percentage is expected for the whole page. The box is compared with the frame's own
    // zoom, and the next check makes sure that the old 145% has gone.
    EXPECT_EQ(zoomBox->currentText(), ZoomText(mFrame->Zoom()));
    EXPECT_NE(zoomBox->currentText(), u"145%"_s);
}

TEST_P(PageReportFrameTest, ThePreparedPagesAreMailedAsAPdfForTheUserToReview)
{
    FakeReportMail mail;
    MakeFrame();
    // Without prepared pages there is nothing to attach, so the mail action is enabled only after
    // the design has been made.
    EXPECT_FALSE(Action(u"AFRExpMail"_s)->isEnabled());
    Action(u"ACreateFRDesing"_s)->trigger();
    Action(u"AFRExpMail"_s)->trigger();
    ASSERT_EQ(mail.sent.size(), 1);
    // These five bytes open every PDF file, which proves the format of the attachment without
    // reading its content. The subject is compared by its end only, so that text before the
    // caption does not matter.
    EXPECT_EQ(mail.sent[0].head, QByteArray("%PDF-"));
    EXPECT_EQ(mail.sent[0].reportFile, u"Satışlar"_s);
    EXPECT_TRUE(mail.sent[0].info.subject.endsWith(u"Satışlar Çıktısı"_s)) << mail.sent[0].info.subject.toStdString();
}

TEST_P(PageReportFrameTest, TheGridsRowsGoToASpreadsheetOrAWebPageThatIsOpenedWhenWritten)
{
    MakeFrame();
    RecordingOpener opener;
    OpenerScope openerScope(opener);
    FixedSaveFileDialog save;
    QTemporaryDir dir;

    // The old extension is given on purpose: the command writes an xlsx workbook and must name it
    // so, turning satis.xls into satis.xlsx. The opener has to receive the corrected name, not the
    // one typed.
    save.answer = dir.filePath(u"satis.xls"_s);
    ASSERT_TRUE(mCommands->ExportExcel().ok);
    EXPECT_EQ(save.filters.value(0), u"Excel Çalışma Kitabı (*.xlsx)|*.xlsx"_s);
    EXPECT_EQ(opener.opened, QStringList{dir.filePath(u"satis.xlsx"_s)});
    QFile xlsx(dir.filePath(u"satis.xlsx"_s));
    ASSERT_TRUE(xlsx.open(QIODevice::ReadOnly));
    // An xlsx workbook is a zip archive, and its first two bytes are PK.
    EXPECT_EQ(xlsx.read(2), QByteArray("PK"));

    save.answer = dir.filePath(u"satis.html"_s);
    ASSERT_TRUE(mCommands->ExportHtml().ok);
    // The fake keeps the filter of each dialog in order, so the web page's is the second, at index
    // 1.
    EXPECT_EQ(save.filters.value(1), u"Web Sayfası (*.html)|*.html"_s);
    QFile html(dir.filePath(u"satis.html"_s));
    ASSERT_TRUE(html.open(QIODevice::ReadOnly));
    const QString page = QString::fromUtf8(html.readAll());
    for (const QString& shown : {u"Departman"_s, u"Restoran"_s, u"Havuz"_s})
        EXPECT_TRUE(page.contains(shown)) << shown.toStdString();

    // A cancelled dialog writes and opens nothing.
    save.answer.reset();
    EXPECT_TRUE(mCommands->ExportExcel().ok);
    // The two entries are the workbook and the web page written above. A cancel is reported as ok,
    // so the caller has no error to show.
    EXPECT_EQ(opener.opened.size(), 2);
}

TEST_P(PageReportFrameTest, TheGridIsPreviewedPrintedAndWrittenToPdfOnItsPage)
{
    MakeFrame();
    // The answer is queued before the command that shows the form, as the modal form would
    // otherwise have nobody to close it.
    mDialogs.QueueModalForm(QString::fromUtf16(kReportPreviewFormName), 0);
    ASSERT_TRUE(mCommands->Preview().ok);
    EXPECT_EQ(mDialogs.FormsShown(), QStringList{QString::fromUtf16(kReportPreviewFormName)});

    // A cancelled print dialog prints nothing and is no failure.
    mDialogs.QueueModalForm(QString::fromUtf16(report::kPrintDialogFormName), QDialog::Rejected);
    EXPECT_TRUE(mCommands->Print().ok);
    EXPECT_EQ(mDialogs.FormsShown().size(), 2);

    QTemporaryDir dir;
    FixedSaveFileDialog save;
    // An extension in capitals already counts as a PDF one: the name is kept as it is and no
    // second .pdf is added.
    save.answer = dir.filePath(u"liste.PDF"_s);
    ASSERT_TRUE(mCommands->ExportPdf().ok);
    const QString text = sample::PdfText(dir.filePath(u"liste.PDF"_s));
    for (const QString& shown : {u"Satışlar"_s, u"Departman"_s, u"Tutar"_s, u"Havuz"_s, u"Listelenen 3"_s})
        EXPECT_TRUE(text.contains(shown)) << shown.toStdString() << " in\n" << text.toStdString();
    EXPECT_TRUE(mDialogs.Messages().isEmpty()) << mDialogs.Texts().join(u'|').toStdString();
}

TEST_P(PageReportFrameTest, PageSettingsHaveOneSourceForEveryOutput)
{
    GridPrintLink stored;
    stored.marginLeft = 15;
    stored.headerLeft = u"Kayıtlı Başlık"_s;
    // The stored settings go in before MakeFrame, which leaves them in mLink. A margin of 15 there
    // shows that the stored bytes were read.
    mDesigner->PreviewDesign = PageSettingsToBytes(stored);
    MakeFrame();
    EXPECT_EQ(mLink.marginLeft, 15);
    // The function runs while the dialog is up and finds it among the top-level windows by its
    // object name. It sets the left margin to 25 and chooses index 0, portrait, and the dialog is
    // then accepted.
    mDialogs.QueueModalForm(QString::fromUtf16(kPageSettingsFormName), QDialog::Accepted, [] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->objectName() == QString::fromUtf16(kPageSettingsFormName)) {
                widget->findChild<QDoubleSpinBox*>(u"edSol"_s)->setValue(25);
                widget->findChild<QComboBox*>(u"cbYon"_s)->setCurrentIndex(0);
            }
        }
    });
    ASSERT_TRUE(mCommands->PageSetup());
    EXPECT_EQ(mLink.marginLeft, 25);
    EXPECT_FALSE(mLink.landscape);
    // The dialog writes back the fields it was given and keeps the others: the stored heading must
    // survive an accepted change of the margin.
    EXPECT_EQ(mLink.headerLeft, u"Kayıtlı Başlık"_s);

    // The generated page follows what the user set, not the stored settings.
    Action(u"ACreateFRDesing"_s)->trigger();
    const report::PreparedPage& page = mFrame->Preview()->Report().pages.front();
    EXPECT_FALSE(page.landscape);
    EXPECT_EQ(page.marginLeft, 25);

    // A cancelled dialog changes nothing.
    mDialogs.QueueModalForm(QString::fromUtf16(kPageSettingsFormName), QDialog::Rejected);
    EXPECT_FALSE(mCommands->PageSetup());
    EXPECT_EQ(mLink.marginLeft, 25);
}

TEST_P(PageReportFrameTest, TheSpreadsheetPageShowsThisWindowsRowsAndSavesAWorkbook)
{
    MakeFrame();
    mSpreadsheet = std::make_unique<TSpreadsheetPage>(*mCommands);
    mSpreadsheet->Entered();
    auto* table = mSpreadsheet->findChild<QTableView*>(u"tvExcel"_s);
    ASSERT_NE(table, nullptr);
    // The table only shows the rows, so editing is switched off. Headings come from the header
    // data and are not counted as a row, which leaves 3 rows, with Restoran at index 1.
    EXPECT_EQ(table->editTriggers(), QAbstractItemView::NoEditTriggers);
    ASSERT_EQ(table->model()->rowCount(), 3);
    EXPECT_EQ(table->model()->headerData(0, Qt::Horizontal).toString(), u"Departman"_s);
    EXPECT_EQ(table->model()->index(1, 0).data().toString(), u"Restoran"_s);

    // New rows of the grid show after "Yeniden Yükle", not by entering the page again.
    AddRows(4, 5);
    mData->Close();
    mData->Open();
    // Only the first entry loads the rows. Coming back must leave the sheet at 3 rows although the
    // dataset already holds 5.
    mSpreadsheet->Entered();
    EXPECT_EQ(table->model()->rowCount(), 3);
    mSpreadsheet->findChild<QPushButton*>(u"btnYenidenYukle"_s)->click();
    EXPECT_EQ(table->model()->rowCount(), 5);

    QTemporaryDir dir;
    FixedSaveFileDialog save;
    save.answer = dir.filePath(u"kitap.xls"_s);
    mSpreadsheet->findChild<QPushButton*>(u"btnKaydet"_s)->click();
    EXPECT_EQ(save.filters.value(0), u"Excel Çalışma Kitabı (*.xlsx)|*.xlsx"_s);
    EXPECT_TRUE(QFile::exists(dir.filePath(u"kitap.xlsx"_s)));
    // The typed kitap.xls is replaced by kitap.xlsx, and nothing may be left under the typed name.
    EXPECT_FALSE(QFile::exists(dir.filePath(u"kitap.xls"_s)));
    EXPECT_TRUE(mDialogs.Messages().isEmpty()) << mDialogs.Texts().join(u'|').toStdString();
}

TEST_P(PageReportFrameTest, TheDefinitionPreparesItsStoredDesignThroughOurEngine)
{
    // Too short to be a design: nothing is shown and the user is told why.
    mDesigner->FastReportDesign = QByteArray(10, '<');
    // No frame is involved here. The definition itself checks the stored bytes, prepares the
    // report and opens the preview, and a refusal comes back in the result instead of as an
    // exception.
    PrintResult result = mDesigner->PreviewAsFastReport();
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, QString::fromUtf16(kNoPageDesign));

    // A design in another engine's format is refused with the reason.
    mDesigner->FastReportDesign = QByteArray("<?xml version=\"1.0\"?><TfrxReport Version=\"4.9\"/>");
    QString error;
    EXPECT_FALSE(mDesigner->LoadFRDesign(mDesigner->frxR(), &error));
    EXPECT_FALSE(error.isEmpty());

    // The stored design over the definition's own query, in a modal preview.
    mDesigner->FastReportDesign = StoredDesign();
    mDesigner->PrepareAdoQuery();
    EXPECT_EQ(mDesigner->FRDataSet().UserName, u"MasterDataSet"_s);
    // The report reads the definition's own query and not the fixture's mData, so PrepareAdoQuery
    // has to open it before the preview. Its three rows come from the same table.
    EXPECT_EQ(mDesigner->FRDataSet().DataSet, &mDesigner->AdoQuery());
    EXPECT_EQ(mDesigner->AdoQuery().RecordCount(), 3);
    mDialogs.QueueModalForm(QString::fromUtf16(kReportPreviewFormName), 0);
    result = mDesigner->PreviewAsFastReport();
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_EQ(mDialogs.FormsShown(), QStringList{QString::fromUtf16(kReportPreviewFormName)});
    EXPECT_TRUE(report::DumpPrepared(mDesigner->frxR().Prepared()).contains(u"Havuz"_s));
}

TEST_P(PageReportFrameTest, TheReportQueryRunsReadOnlyForUsersWithoutTheRight)
{
    mDesigner->SetReportSql(u"DELETE FROM SATIS"_s);
    // The failure line is reached only if the call returns normally. The message shows that the
    // statement was refused for writing and not for some other error, and the count afterwards
    // shows that no row was deleted.
    try {
        mDesigner->PrepareAdoQuery();
        ADD_FAILURE() << "the statement ran";
    } catch (const ESystemError& error) {
        EXPECT_EQ(error.Message(), QString::fromUtf16(kReportStatementWrites));
    }
    EXPECT_EQ(Db().Scalar(u"SELECT COUNT(*) FROM SATIS"_s).toInt(), 3);
}

TEST_P(PageReportFrameTest, TheResultWindowsPageOutputIsMadeInOnePlace)
{
    GridPrintLink stored;
    stored.marginLeft = 17;
    // The margin is stored before the output object is built, since the object reads the settings
    // for itself. mLink plays no part in this case.
    mDesigner->PreviewDesign = PageSettingsToBytes(stored);
    GridPageTexts texts;
    texts.caption = mDesigner->ReportCaption();
    ResultPageOutput output(*mDesigner, nullptr, *mGrid, mData.get(), texts,
                            [](const QList<ViewPickerRow>&, int) { return std::optional<int>(); });
    EXPECT_EQ(output.PageSettings().marginLeft, 17);
    QStringList names;
    for (const QAction* action : output.GridActions())
        names << action->objectName();
    // The order is part of the check, because the web page action is fetched below by its place,
    // index 4. The outer parentheses keep the commas in the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(names, (QStringList{u"AShowGridPreview"_s, u"AGridPrint"_s, u"AGridPDF"_s, u"AGridExcel"_s,
                                  u"Action1"_s, u"APageSetup"_s}));
    EXPECT_EQ(output.Views().SaveAction()->objectName(), u"ASave"_s);

    // The page-report tab makes the laser design the first time it shows.
    output.PageEntered(ResultPage::PageReport);
    ASSERT_GE(output.PageReportTab()->Preview()->PageCount(), 1);
    EXPECT_EQ(output.PageReportTab()->Preview()->Report().pages.front().marginLeft, 17);
    output.PageEntered(ResultPage::Spreadsheet);
    EXPECT_EQ(output.SpreadsheetTab()->Table()->model()->rowCount(), 3);

    RecordingOpener opener;
    OpenerScope openerScope(opener);
    FixedSaveFileDialog save;
    QTemporaryDir dir;
    save.answer = dir.filePath(u"liste.html"_s);
    output.GridActions().value(4)->trigger();
    EXPECT_EQ(opener.opened, QStringList{dir.filePath(u"liste.html"_s)});

    // New rows after "Filtrele" reach the page report asked for last.
    AddRows(4, 4);
    mData->Close();
    mData->Open();
    // One call makes the last requested page report again, here the laser design. Its footer must
    // count 4 rows where it would have counted 3.
    output.RowsChanged();
    EXPECT_TRUE(report::DumpPrepared(output.PageReportTab()->Preview()->Report()).contains(u"Listelenen 4"_s));
    EXPECT_FALSE(output.Busy());
    EXPECT_TRUE(mDialogs.Messages().isEmpty()) << mDialogs.Texts().join(u'|').toStdString();
}

// TEST_P cases do not run until the suite is instantiated. The parameter is the SQL backend that
// GetParam returns, so the SQL in this fixture has to work on both.
KAVIX_BOTH_BACKENDS(PageReportFrameTest);

} // namespace

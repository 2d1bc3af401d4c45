// The older report designer on both databases: which statements it runs for whom, and its
// window offscreen: a statement into the grid, a template from the grid, the trial in the
// query dialog, the table structure and the guided building.

#include "tfraportas.h"

#include "appglobals.h"
#include "fileutils.h"
#include "classicreportdesigner.h"
#include "listformoutput.h"
#include "raportasroutines.h"
#include "reportingfixture.h"
#include "reportstatement.h"
#include "rights.h"
#include "sqldialect.h"
#include "statementfailure.h"
#include "tdataset.h"
#include "tfalansec.h"
#include "tffilitre.h"
#include "widgettesthelpers.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <string_view>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Each test starts from three SATIS rows, K1 to K3 with amounts 10, 20 and 30, and from a user
// holding neither the design nor the administration right. A test grants what it needs and then
// reads row count and sum to see whether a write got through.
class RaporTasTest : public ReportingFixture
{
protected:
    void SetUp() override
    {
        ReportingFixture::SetUp();
        // A skip or fatal failure inside the base SetUp returns from that function only. Without
        // this check the lines below would go on to use a database that may not be there.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Rights are read from USERD and audit rows are counted in LOG; PTARIH is the table the
        // deny-list test asks for.
        CreateTablesOfForm({schema::FindTable("LOG"), schema::FindTable("USERD"), schema::FindTable("PTARIH")}, Db());
        Db().Exec(u"CREATE TABLE SATIS (ID INT NOT NULL PRIMARY KEY, KODU NVARCHAR(10), TUTAR FLOAT, "
                  u"TARIH DATETIME)"_s);
        // Row 2, for example, is K2 with 20.0 on 2 March 2026 at noon. The amounts add up to 60.0,
        // which the tests take as the sign of untouched data.
        for (int id = 1; id <= 3; ++id)
            Db().Exec(u"INSERT INTO SATIS (ID, KODU, TUTAR, TARIH) VALUES (?, ?, ?, ?)"_s,
                      {id, u"K%1"_s.arg(id), id * 10.0, QDateTime(QDate(2026, 3, id), QTime(12, 0))});
        // The code must match the KODU that GrantDesign writes. The longer name matters to the
        // trial test, whose scratch file is named after its first eight characters.
        Fsdm().User = u"ALI"_s;
        Fsdm().UserName = u"Ali Yılmaz Uzun"_s;
    }

    // The form right "FORM TASARIMI" (right 3) without the tool's administration right.
    void GrantDesign()
    {
        Db().Exec(u"INSERT INTO USERD (KODU, FORM, YENILE) VALUES ('ALI', 'FORM TASARIMI', 1)"_s);
        // Rights are cached, so an answer given before the insert would otherwise still count and
        // the new row would go unnoticed.
        RightsCacheClear();
    }

    int Count(const QString& sql) { return Db().Scalar(sql).toInt(); }
    double Sum() { return Db().Scalar(u"SELECT SUM(TUTAR) FROM SATIS"_s).toDouble(); }

    // Turns a refusal into its message, so that tests can compare which rule answered. An empty
    // result means the statement ran; an exception of another type is not caught and fails the
    // test.
    QString RunMessage(const QString& statement)
    {
        try {
            RunDesignerStatement(Db(), statement);
            return {};
        } catch (const ESystemError& error) {
            return error.Message();
        }
    }
};

TEST_P(RaporTasTest, StatementsRunOnlyWithTheRightsTheyNeed)
{
    const QString noDesign = QString::fromUtf16(kDesignerNoDesignRight);
    const QString writes = QString::fromUtf16(kReportStatementWrites);
    // Without the design right nothing runs, a query included.
    EXPECT_EQ(RunMessage(u"SELECT * FROM SATIS "_s), noDesign);
    // A write without the design right gets the same answer as a query, not the message about
    // writes: the design right is checked before the kind of statement.
    EXPECT_EQ(RunMessage(u"UPDATE SATIS SET TUTAR = 0 "_s), noDesign);
    // The deny-list comes first, whoever asks.
    EXPECT_EQ(RunMessage(u"SELECT * FROM PTARIH "_s), QString::fromUtf16(kDesignerTablesRefused));

    // From here on the user may design, but at level 0 has no administration right: queries run
    // and anything that writes is refused.
    GrantDesign();
    EXPECT_EQ(RunDesignerStatement(Db(), u"SELECT KODU FROM SATIS "_s), DesignerRunKind::Query);
    // Two of these begin with SELECT, so looking at the first word alone would let them through:
    // one creates a table with INTO, the other hides a DELETE behind a semicolon.
    const QString refusedWrites[] = {
        u"UPDATE SATIS SET TUTAR = 0 "_s,
        u"DELETE FROM SATIS "_s,
        u"SELECT * INTO SATIS2 FROM SATIS "_s,
        u"SELECT 1; DELETE FROM SATIS "_s,
        u"DROP TABLE SATIS "_s,
    };
    // Table and data are looked at after each refusal, since the right message alone would not
    // show that nothing was executed.
    for (const QString& sql : refusedWrites) {
        SCOPED_TRACE(sql.toStdString());
        EXPECT_EQ(RunMessage(sql), writes);
        EXPECT_EQ(Count(u"SELECT COUNT(*) FROM SATIS"_s), 3);
        EXPECT_EQ(Sum(), 60.0);
    }
    // SELECT INTO leaves SATIS untouched, so count and sum cannot reveal it; only the absence of
    // the new table does.
    EXPECT_FALSE(Db().Dialect().TableExists(Db(), u"SATIS2"_s));
    // The permitted SELECT above leaves no row either. RunDesignerStatement does not audit a
    // query; the row for one appears when the window runs it, as the window test below counts.
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM LOG"_s), 0) << "a refused statement never ran";
}

TEST_P(RaporTasTest, AnAdministratorsStatementIsAuditedWholeAndItsFailureReachesTheCaller)
{
    // The user level alone is enough here: no design row is written to USERD, yet the statement
    // runs.
    GrantAdministration();
    // The 120 blanks push the last clause far to the right, so an audit text cut short would lose
    // it, and the quoted codes show whether quotes survive. K1 and K2 each gain 1, which takes the
    // sum from 60 to 62.
    const QString update = u"UPDATE SATIS SET TUTAR = TUTAR + 1 WHERE KODU IN ('K1', 'K2') "_s + QString(120, u' ') +
                           u"AND ID > 0 "_s;
    EXPECT_EQ(RunDesignerStatement(Db(), update), DesignerRunKind::Executed);
    EXPECT_EQ(Sum(), 62.0);
    ASSERT_EQ(Count(u"SELECT COUNT(*) FROM LOG"_s), 1);
    EXPECT_EQ(Db().Scalar(u"SELECT ICERIK1 FROM LOG"_s).toString(), StoredText(update)) << "the whole text, quotes kept";
    EXPECT_EQ(Db().Scalar(u"SELECT ISLEM FROM LOG"_s).toString(), u"UPDDEL"_s);

    // A failing statement changes nothing, is recorded as tried and reaches the caller.
    EXPECT_THROW(RunDesignerStatement(Db(), u"UPDATE SATIS SET YOK = 1 "_s), ESystemError);
    EXPECT_EQ(Sum(), 62.0);
    // The count goes from 1 to 2: the audit row of the failed statement stays although its update
    // did not take effect.
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM LOG"_s), 2);
    // A transaction left open by the failure would swallow whatever the same connection runs next.
    EXPECT_FALSE(Db().InTransaction());
}

TEST_P(RaporTasTest, TheCatalogueGivesTablesAndFieldsWithoutNamingThemInAStatement)
{
    EXPECT_TRUE(DesignerTableNames(Db()).contains(u"SATIS"_s, Qt::CaseInsensitive));
    // Fields come in the order of the table, so index 0 is ID, 1 is KODU and 3 is TARIH. The size
    // of KODU is the 10 characters of its NVARCHAR(10).
    const QList<DesignerField> fields = DesignerTableFields(Db(), u"SATIS"_s);
    ASSERT_EQ(fields.size(), 4);
    EXPECT_EQ(fields[0].name, u"ID"_s);
    EXPECT_EQ(fields[1].type, ftString);
    EXPECT_EQ(fields[1].size, 10);
    EXPECT_EQ(fields[3].type, ftDateTime);
    // A name that is no table's raises an error instead of giving an empty list. The count after
    // it shows that the DROP inside the name was not executed.
    EXPECT_THROW(DesignerTableFields(Db(), u"SATIS; DROP TABLE SATIS"_s), ESystemError);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM SATIS"_s), 3);
}

TEST_P(RaporTasTest, TheWindowRunsAQueryAndBuildsItsTemplate)
{
    GrantDesign();
    TFRaporTas form;
    auto* memo = form.findChild<QPlainTextEdit*>(u"MM"_s);
    ASSERT_NE(memo, nullptr);
    // The trailing blank belongs to the caption, and the exports receive it unchanged as their
    // title.
    EXPECT_EQ(form.windowTitle(), u"Rapor Tasarim "_s);
    // F3 before a run is refused.
    EXPECT_THROW(form.TasarmHazrla1Click(), EAbort);
    EXPECT_TRUE(mDialogs.Errors().contains(QString::fromUtf16(kDesignerRunFirst)));

    // The second line is not SQL. The run succeeds only because the statement ends with the first
    // line, which leaves the rest of the memo free for the template.
    form.SetMemoLines({u"SELECT KODU, TUTAR, TARIH FROM SATIS ORDER BY ID"_s, u"ikinci satır çalışmaz"_s});
    form.N2RaporuYkle1Click();
    ASSERT_TRUE(form.Query()->Active());
    EXPECT_EQ(form.Query()->RecordCount(), 3);
    // The label takes its number from the opened query, and the title proposed in the edit field
    // comes from the table named after FROM.
    EXPECT_EQ(form.findChild<QLabel*>(u"RCLABEL"_s)->text(), u" Listelenen  : 3"_s);
    EXPECT_EQ(form.findChild<QLineEdit*>(u"EBaslik"_s)->text(), u"SATIS Listesi"_s);
    // A query leaves its short audit row.
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM LOG WHERE ISLEM = 'UPDDEL'"_s), 1);

    // The memo goes back to one line, since from four lines on the template command asks first.
    // The template itself is built from the columns of the run above, which is still open.
    mDialogs.Clear();
    form.SetMemoLines({u"SELECT KODU, TUTAR, TARIH FROM SATIS ORDER BY ID"_s});
    form.TasarmHazrla1Click();
    const QStringList lines = form.MemoLines();
    // The template replaces the memo with 13 lines, the last of them the row of field marks. The
    // field type decides the mark: text KODU stands plain, the float TUTAR gets a leading $ and N,
    // the date TARIH gets D.
    ASSERT_EQ(lines.size(), 13);
    EXPECT_EQ(lines[2], u"Sorvana"_s);
    EXPECT_TRUE(lines[12].startsWith(u"{ [KODU"_s)) << lines[12].toStdString();
    EXPECT_TRUE(lines[12].contains(u"[$TUTAR:N"_s));
    EXPECT_TRUE(lines[12].contains(u"[TARIH:D"_s));
    // A memo of four lines or more asks first.
    mDialogs.QueueConfirm(false);
    // The memo now holds 13 lines, so the question is asked; the queued No leaves them in place.
    form.TasarmHazrla1Click();
    EXPECT_EQ(form.MemoLines().size(), 13);
}

TEST_P(RaporTasTest, AWriteWithoutTheRightIsRefusedAndNeverCalledASuccess)
{
    GrantDesign();
    TFRaporTas form;
    form.SetMemoLines({u"UPDATE SATIS SET TUTAR = 0"_s});
    // The window shows the message itself and then leaves with EAbort, so the text is looked for
    // among the dialogs and not in the exception.
    EXPECT_THROW(form.N2RaporuYkle1Click(), EAbort);
    EXPECT_EQ(mDialogs.Errors(), QStringList{QString::fromUtf16(kReportStatementWrites)});
    EXPECT_FALSE(mDialogs.Texts().contains(QString::fromUtf16(kDesignerStatementDone)));
    EXPECT_EQ(Sum(), 60.0);

    // With the right it runs and says so; a failing one shows its error instead.
    GrantAdministration();
    // The error shown before must go, because the next check compares the complete list of texts.
    mDialogs.Clear();
    // The memo still holds the UPDATE, so the same command now succeeds with nothing changed but
    // the right. All three amounts become 0.
    form.N2RaporuYkle1Click();
    EXPECT_EQ(mDialogs.Texts(), QStringList{QString::fromUtf16(kDesignerStatementDone)});
    EXPECT_EQ(Sum(), 0.0);
    mDialogs.Clear();
    // SATIS has no column YOK, so the user is entitled to the statement but the database refuses
    // it.
    form.SetMemoLines({u"UPDATE SATIS SET YOK = 0"_s});
    EXPECT_THROW(form.N2RaporuYkle1Click(), EAbort);
    EXPECT_EQ(mDialogs.Errors().size(), 1);
    EXPECT_FALSE(mDialogs.Texts().contains(QString::fromUtf16(kDesignerStatementDone)));
}

TEST_P(RaporTasTest, TheTrialRunsFromAScratchFileOfTheUsersOwn)
{
    GrantDesign();
    TFRaporTas form;
    // The memo has the shape of a report file: the statement, an empty line, then the template row
    // with its field marks.
    form.SetMemoLines({u"SELECT KODU, TUTAR FROM SATIS"_s, QString(), u"{ [KODU] [$TUTAR:N]}"_s});
    // The checks on the dialog sit in a callback that runs only if the dialog is opened. Without
    // this flag the test would pass even if it never appeared.
    bool shown = false;
    // A failed ASSERT in the callback leaves only the callback, so the flag is set after the
    // dialog is found and is checked again outside.
    mDialogs.QueueModalForm(u"FFilitre"_s, 0, [&] {
        auto* dialog = form.findChild<TFFilitre*>();
        ASSERT_NE(dialog, nullptr);
        shown = true;
        EXPECT_EQ(dialog->RaporAdi, form.ScratchFile());
    });
    form.N3RaporuGster1Click();
    EXPECT_TRUE(shown);
    const QFileInfo scratch(form.ScratchFile());
    // The file takes the first eight characters of the user name: "Ali Yılmaz Uzun" gives "Ali
    // Yılm".
    EXPECT_EQ(scratch.fileName(), u"Ali Yılm"_s);
    EXPECT_TRUE(scratch.exists());
    // Never in the shared report folder, and readable by its owner only.
    EXPECT_FALSE(scratch.absolutePath().contains(u"/RPR"_s, Qt::CaseInsensitive));
    // The rights are read from the folder, not the file: neither the group nor others may read it,
    // so the masked bits must come out empty.
    EXPECT_EQ(QFileInfo(scratch.absolutePath()).permissions() & (QFile::ReadOther | QFile::ReadGroup),
              QFile::Permissions());
    QFile file(form.ScratchFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file is UTF-8 with CR LF line ends, whatever the platform, and begins with the
    // statement.
    EXPECT_TRUE(QString::fromUtf8(file.readAll()).startsWith(u"SELECT KODU, TUTAR FROM SATIS\r\n"_s));
}

// The designer's author is whoever holds the design right: a statement the database refuses
// shows him its words, the values masked, and the log keeps the statement, masked as well.
TEST_P(RaporTasTest, AFailingStatementShowsItsAuthorWhatTheDatabaseSaid)
{
    GrantDesign();
    // With rights active and level 1 the user is an ordinary one whose design right comes from the
    // USERD row. The cache is cleared after the change so that no answer from the earlier state is
    // reused.
    RightsActive = true;
    UserLevel = 1;
    RightsCacheClear();
    TFRaporTas form;
    // The missing column YOKALAN makes the database refuse the statement. The literal holds
    // "Gizli", the word that must not be found in what is shown.
    form.SetMemoLines({u"SELECT YOKALAN FROM SATIS WHERE KODU = 'Gizli Kod'"_s});
    EXPECT_THROW(form.N2RaporuYkle1Click(), EAbort);
    ASSERT_EQ(mDialogs.Errors().size(), 1) << mDialogs.Texts().join(u'|').toStdString();
    // The statement expected here stops before the WHERE, so the check does not depend on how the
    // literal is masked.
    ExpectStatementFailure(mDialogs.Errors().first(), QString(), true, u"Gizli"_s, SitePath(),
                           u"SELECT YOKALAN FROM SATIS"_s);
}

// "Yeni Rapor Formatı" on the trial of "F4 Raporu Göster" is no report file to convert: the
// query dialog says so rather than doing nothing.
TEST_P(RaporTasTest, ANewFormatFromTheTrialSaysWhyItCannotBeMade)
{
    // Both rights are granted so that a missing one cannot be the reason for the refusal. What
    // remains is that the trial is no report file.
    GrantDesign();
    GrantAdministration();
    TFRaporTas form;
    form.SetMemoLines({u"SELECT KODU, TUTAR FROM SATIS"_s, QString(), u"{ [KODU] [$TUTAR:N]}"_s});
    bool shown = false;
    mDialogs.QueueModalForm(u"FFilitre"_s, 0, [&] {
        auto* dialog = form.findChild<TFFilitre*>();
        ASSERT_NE(dialog, nullptr);
        shown = true;
        // A child widget counts as visible only when its ancestors are shown. The dialog is
        // therefore shown here, or the check on the button would fail whatever its own state.
        dialog->show();
        auto* pages = dialog->findChild<QTabWidget*>(u"PC"_s);
        ASSERT_NE(pages, nullptr);
        pages->setCurrentIndex(1);
        // Changing the page is verified before the button is looked up; on failure the dialogs
        // shown so far are printed, as they may tell why the page did not change.
        ASSERT_EQ(pages->currentIndex(), 1) << mDialogs.Texts().join(u'|').toStdString();
        auto* newFormat = dialog->findChild<QPushButton*>(u"btnNewReportStyle"_s);
        ASSERT_NE(newFormat, nullptr);
        EXPECT_TRUE(newFormat->isVisible());
        EXPECT_TRUE(newFormat->isEnabled());
        // Only what the click itself shows may count, so earlier texts are dropped first.
        mDialogs.Clear();
        newFormat->click();
        ASSERT_EQ(mDialogs.Texts().size(), 1) << mDialogs.Texts().join(u'|').toStdString();
        EXPECT_TRUE(mDialogs.Texts().first().contains(u"yeni rapor formatı"_s, Qt::CaseInsensitive))
            << mDialogs.Texts().first().toStdString();
        EXPECT_TRUE(mDialogs.FormsShown().isEmpty() ||
                    !mDialogs.FormsShown().contains(u"FReportingToolMain"_s));
        dialog->hide();
    });
    form.N3RaporuGster1Click();
    EXPECT_TRUE(shown);
}

TEST_P(RaporTasTest, TheTableStructureAndTheGuidedBuilding)
{
    GrantDesign();
    TFRaporTas form;
    form.show();
    auto* tables = form.findChild<QComboBox*>(u"tableCB"_s);
    ASSERT_NE(tables, nullptr);
    // MatchFixedString ignores case, so the table is found however the database spells it.
    EXPECT_GE(tables->findText(u"SATIS"_s, Qt::MatchFixedString), 0);
    tables->setCurrentText(u"SATIS"_s);

    mDialogs.QueueConfirm(true);
    form.BitBtn1Click();
    const QStringList structure = form.MemoLines();
    // KODU, the second of the four fields, stands at index 6, so the fields end at index 8 and
    // nine lines is the least possible.
    ASSERT_GE(structure.size(), 9);
    EXPECT_EQ(structure[0].toUpper(), u"SATIS"_s);
    EXPECT_EQ(structure[6], u"KODU            :  String(10)"_s);

    // The memo is not empty: the rebuild asks first; then the chooser, F2, F3 and F4 each
    // after a Yes, and the closing reminder.
    mDialogs.Clear();
    mDialogs.QueueConfirm(true);
    mDialogs.QueueModalForm(u"FAlanSec"_s, QDialog::Accepted, [&] {
        auto* chooser = form.findChild<TFAlanSec*>();
        ASSERT_NE(chooser, nullptr);
        // The fields are moved in an order other than the table's, and the SELECT built below must
        // keep it: TUTAR before KODU.
        for (const QString& name : {u"TUTAR"_s, u"KODU"_s}) {
            const auto items = chooser->SrcList->findItems(name, Qt::MatchFixedString);
            ASSERT_EQ(items.size(), 1);
            // A move selects the next field on offer: only this one is to go.
            chooser->SrcList->clearSelection();
            items.first()->setSelected(true);
            chooser->IncludeBtnClick();
        }
        chooser->cbSiralama->setCurrentText(u"KODU"_s);
    });
    // Answers are used in the order queued. After the Yes to the rebuild and the accepted chooser,
    // these two let the query run and the template be made; the No declines the trial, so no query
    // dialog opens.
    mDialogs.QueueConfirm(true);
    mDialogs.QueueConfirm(true);
    mDialogs.QueueConfirm(false);
    form.SQLOlutur2Click();
    const QStringList built = form.MemoLines();
    ASSERT_GE(built.size(), 13);
    // Upper case makes the comparison independent of how the table name is spelled; the double
    // blanks are part of the text. WHERE 1=1 holds for each row, so a further condition can simply
    // follow with AND.
    EXPECT_EQ(built[0].toUpper().toStdString(), "SELECT TUTAR,KODU  FROM SATIS WHERE 1=1  ORDER BY KODU");
    // Three records show that the built statement was run, and the field mark in the last line
    // shows that the template was made from its result.
    EXPECT_EQ(form.Query()->RecordCount(), 3);
    EXPECT_TRUE(built.last().contains(u"[$TUTAR:N"_s));
    EXPECT_EQ(mDialogs.Texts().last(), u"Gerekli Değişiklikleri Yaptıktan Sonra Tasarımı Kaydetmeyi Unutmayınız"_s);
}

// The list output the designer hands its grid to, recorded.
class RecordingListOutput : public ListFormOutput
{
public:
    // Stands in for the real exports: it writes no file, notes the request and returns an empty
    // string.
    QString ExportList(ListExportKind kind, const ListOutputRequest& request) override
    {
        kinds << kind;
        fields = request.fields;
        title = request.title;
        // -1 tells a request without a data set from one whose data set is empty, which gives 0.
        rows = request.dataSet ? request.dataSet->RecordCount() : -1;
        return {};
    }
    // Grows with each call, while the other members keep only the last request. The test can thus
    // see the order of the exports but the fields and rows of the last one.
    QList<ListExportKind> kinds;
    QStringList fields;
    QString title;
    int rows = 0;
};

TEST_P(RaporTasTest, TheGridGoesToTheExportsAndItsDesignIsKept)
{
    GrantDesign();
    RecordingListOutput output;
    SetListFormOutput(&output);
    // The program keeps only a pointer to the local output. The guard is declared after it and so
    // runs before it is destroyed, also when an ASSERT leaves the test early.
    const auto restore = qScopeGuard([] { SetListFormOutput(nullptr); });
    TFRaporTas form;
    form.SetMemoLines({u"SELECT KODU, TUTAR FROM SATIS"_s});
    form.N2RaporuYkle1Click();
    form.AExceleGonderExecute();
    form.HTMLGonderExecute();
    // The extra parentheses keep the macro from taking the comma inside the braces as the end of
    // an argument.
    EXPECT_EQ(output.kinds, (QList<ListExportKind>{ListExportKind::Xlsx, ListExportKind::Html}));
    EXPECT_EQ(output.fields, (QStringList{u"KODU"_s, u"TUTAR"_s}));
    EXPECT_EQ(output.title, u"Rapor Tasarim "_s);
    EXPECT_EQ(output.rows, 3);

    form.XMLOlarakKaydet1Click();
    EXPECT_TRUE(QFileInfo::exists(QDir(SitePath()).filePath(u"Rapor.XML"_s)));

    // A grid design keeps the statement beside the layout and brings both back.
    form.SaveGridDesign(u"Satış Listesi"_s);
    // The memo gets another statement first, so that the one found after loading can only come
    // from the saved design.
    form.SetMemoLines({u"SELECT 1"_s});
    mDialogs.Clear();
    form.LoadGridDesign(QDir(SitePath()).filePath(u"RprX/Satış Listesi"_s));
    EXPECT_EQ(form.MemoLines().value(0), u"SELECT KODU, TUTAR FROM SATIS"_s);
    EXPECT_EQ(form.findChild<QLineEdit*>(u"EBaslik"_s)->text(), u"Satış Listesi"_s);
    // Loading also runs the statement it brings back: SELECT 1 would give one record, the saved
    // query gives three.
    EXPECT_EQ(form.Query()->RecordCount(), 3);
}

TEST_P(RaporTasTest, ReportFilesOpenFromTheirFolderAndSaveUnderTheNameOpened)
{
    const QString rpr = QDir(SitePath()).filePath(u"Rpr"_s);
    ASSERT_TRUE(QDir().mkpath(rpr));
    const QString opened = QDir(rpr).filePath(u"SATIS.RPR"_s);
    QFile file(opened);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("SELECT KODU FROM SATIS\r\nKodu\r\n");
    file.close();
    // The report folder has a name of its own here, so the two folders differ.
    RprFolderName = u"RAPORLAR"_s;
    // The folder name is a global, so it is cleared even if an ASSERT ends the test early; later
    // tests would otherwise look in RAPORLAR.
    const auto restore = qScopeGuard([] { RprFolderName.clear(); });
    TFRaporTas form;

    // F1 starts in the report files' folder and offers every file.
    QString openFolder;
    QStringList openFilters;
    // This must be set up before the command, because the file dialog blocks the call until the
    // callback accepts it.
    WhenModalShown([&](QWidget* window) {
        auto* dialog = qobject_cast<QFileDialog*>(window);
        ASSERT_NE(dialog, nullptr);
        openFolder = dialog->directory().absolutePath();
        openFilters = dialog->nameFilters();
        dialog->selectFile(opened);
        // QFileDialog declares accept() protected, while QDialog has it public. The call through
        // the base class still reaches the file dialog's own version, since the method is virtual.
        static_cast<QDialog*>(dialog)->accept();
    });
    form.RaporuYkle1Click();
    // Canonical paths are compared because a temporary folder can be reached through a symbolic
    // link and then has two spellings.
    EXPECT_EQ(QFileInfo(openFolder).canonicalFilePath(), QFileInfo(rpr).canonicalFilePath());
    EXPECT_EQ(openFilters, QStringList{u"Rapor Dosyaları (*)"_s});
    EXPECT_EQ(form.MemoLines().value(0), u"SELECT KODU FROM SATIS"_s);

    // F5 proposes that file's name in the report folder; the memo is written there.
    form.SetMemoLines({u"SELECT KODU, TUTAR FROM SATIS"_s, u"Kodu Tutar"_s});
    QString saveFolder;
    QStringList proposed;
    WhenModalShown([&](QWidget* window) {
        auto* dialog = qobject_cast<QFileDialog*>(window);
        ASSERT_NE(dialog, nullptr);
        saveFolder = dialog->directory().absolutePath();
        // The proposal is read and accepted unaltered, so the file written afterwards shows that
        // the proposed name was the one used.
        proposed = dialog->selectedFiles();
        static_cast<QDialog*>(dialog)->accept();
    });
    form.N4RaporTasarmnKaydet1Click();
    const QString reports = RprFolder();
    EXPECT_TRUE(reports.endsWith(u"/RAPORLAR/"_s)) << reports.toStdString();
    EXPECT_EQ(QFileInfo(saveFolder).canonicalFilePath(), QFileInfo(reports).canonicalFilePath());
    ASSERT_EQ(proposed.size(), 1);
    EXPECT_EQ(QFileInfo(proposed.first()).fileName(), u"SATIS.RPR"_s);
    QFile saved(QDir(reports).filePath(u"SATIS.RPR"_s));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // Lines are joined with CR LF and nothing follows the last one, although the file opened
    // before ended in a line break.
    EXPECT_EQ(saved.readAll(), QByteArray("SELECT KODU, TUTAR FROM SATIS\r\nKodu Tutar"));
}

TEST_P(RaporTasTest, ListEditingIsNeverOfferedOnAResult)
{
    TFRaporTas form;
    // Level 5 is above the administration setting of 4, and the command is still refused for too
    // low a level.
    UserLevel = 5;
    EXPECT_THROW(form.ListeyiEditEt1Click(), EAbort);
    EXPECT_EQ(mDialogs.Errors(), QStringList{QString::fromUtf16(kDesignerLevelTooLow)});
}

// "Yeni Rapora Basla" and the tool bar's "Kapat" warn of changes that would be lost only
// when the memo holds some: typed since it was opened, read or saved.
TEST_P(RaporTasTest, OnlyAChangedMemoWarnsBeforeItIsLeft)
{
    GrantDesign();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString file = folder.filePath(u"SATIS.RPR"_s);
    {
        // The inner block closes the file before a case reads it; until then its content could
        // still sit in the buffer.
        QFile written(file);
        ASSERT_TRUE(written.open(QIODevice::WriteOnly));
        written.write("SELECT KODU FROM SATIS\r\n{ [KODU] }");
    }
    // Types through key events, as a user would, so the memo changes by the same path as in use.
    const auto type = [](TFRaporTas& form, const QString& text) {
        auto* memo = form.findChild<QPlainTextEdit*>(u"MM"_s);
        memo->setFocus();
        QTest::keyClicks(memo, text);
    };
    struct Case
    {
        const char* name;
        std::function<void(TFRaporTas&)> before;
        bool warns;
    };
    // Each case prepares the memo and says whether leaving it must warn. The last one types x and
    // deletes it again: the text equals what was read, so an edit alone is not a change, only a
    // differing text is.
    const Case cases[] = {
        {"nothing done", [](TFRaporTas&) {}, false},
        {"a statement typed", [&](TFRaporTas& form) { type(form, u"SELECT 1"_s); }, true},
        {"a report file read", [&](TFRaporTas& form) { form.LoadReportFile(file); }, false},
        {"read, then typed",
         [&](TFRaporTas& form) {
             form.LoadReportFile(file);
             type(form, u" "_s);
         },
         true},
        {"typed, then saved",
         [&](TFRaporTas& form) {
             type(form, u"SELECT 2"_s);
             form.SaveReportFile(folder.filePath(u"YENI.RPR"_s));
         },
         false},
        {"typed back to what was read",
         [&](TFRaporTas& form) {
             form.LoadReportFile(file);
             type(form, u"x"_s);
             QTest::keyClick(form.findChild<QPlainTextEdit*>(u"MM"_s), Qt::Key_Backspace);
         },
         false},
    };
    // Both commands are held as member pointers so that each goes through all six cases, twelve
    // runs in total.
    const std::pair<const char*, void (TFRaporTas::*)()> commands[] = {
        {"Kapat", &TFRaporTas::ToolButton5Click},
        {"Yeni Rapora Basla", &TFRaporTas::YeniRaporaBala1Click},
    };
    for (const auto& [command, run] : commands) {
        for (const Case& c : cases) {
            SCOPED_TRACE(command);
            SCOPED_TRACE(c.name);
            // A new window for each run keeps the text and the saved state of one case out of the
            // next.
            TFRaporTas form;
            form.show();
            c.before(form);
            // Dialogs from the preparation are dropped, so the questions counted below come from
            // the command alone.
            mDialogs.Clear();
            if (c.warns)
                mDialogs.QueueConfirm(false);
            (form.*run)();
            EXPECT_EQ(mDialogs.Questions().size(), c.warns ? 1 : 0) << mDialogs.Questions().join(u" | "_s).toStdString();
            // A warning answered "No" keeps the window and the memo; no warning, and the command ran.
            if (std::string_view(command) == "Kapat")
                EXPECT_EQ(form.isVisible(), c.warns);
            else
                EXPECT_EQ(form.MemoLines().join(u'\n').isEmpty(), !c.warns);
        }
    }
}

TEST_P(RaporTasTest, TheProgramsDesignerOpensOnTheOpenersStatement)
{
    GrantDesign();
    // Only its address is registered, so the designer must outlive the call to Show and is taken
    // out again before the test ends.
    ProgramClassicReportDesigner designer;
    SetClassicReportDesigner(&designer);
    QStringList memo;
    mDialogs.QueueModalForm(u"FRaporTas"_s, 0, [&] {
        // Show creates the window itself and gives no handle to it, so it is looked up among the
        // top-level widgets while it is open. The memo is copied there because the window may be
        // gone once Show returns.
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* form = qobject_cast<TFRaporTas*>(widget))
                memo = form->MemoLines();
        }
    });
    CurrentClassicReportDesigner().Show(u"SELECT * FROM SATIS"_s);
    SetClassicReportDesigner(nullptr);
    EXPECT_EQ(memo, QStringList{u"SELECT * FROM SATIS"_s});
}

TEST_P(RaporTasTest, TheEnglishCaptionIsConfirmedAndKeptInTheDictionary)
{
    // LANGSENT holds the text to translate, LANGSENTD its translation for each language code; both
    // belong to the setup database, not to the company's.
    SetupDb().Exec(u"CREATE TABLE LANGSENT (LANGSENTID INT IDENTITY(1,1) NOT NULL PRIMARY KEY, "
                   u"FORMNAME NVARCHAR(50), COMPNAME NVARCHAR(50), LANGSENT NVARCHAR(250))"_s);
    SetupDb().Exec(u"CREATE TABLE LANGSENTD (LANGSENTDID INT IDENTITY(1,1) NOT NULL PRIMARY KEY, "
                   u"LANGSENTID INT, LANGCODE NVARCHAR(5), TRANSLATION NVARCHAR(250), TRANSLATED SMALLINT)"_s);
    // The user types the first translation; the second time it is proposed and kept.
    mDialogs.QueueText(u"Name"_s);
    mDialogs.QueueConfirm(false);
    // The answer is padded to the length of the original: "Ürün Adı" with two blanks has ten
    // characters, so "Name" gets six blanks and a column keeps its width.
    EXPECT_EQ(DesignerTranslation(u"Ürün Adı  "_s), u"Name      "_s);
    // The key is stored trimmed, in upper case and without Turkish letters. The second call, which
    // lacks the trailing blanks, therefore finds the same entry.
    EXPECT_EQ(SetupDb().Scalar(u"SELECT LANGSENT FROM LANGSENT"_s).toString(), u"URUN ADI"_s);
    EXPECT_EQ(SetupDb().Scalar(u"SELECT TRANSLATION FROM LANGSENTD WHERE LANGCODE = 'EN'"_s).toString(), u"Name"_s);
    // No text is typed this time, so the proposed translation is taken over. The count of 1 after
    // it shows that no second row was added.
    mDialogs.QueueText(std::nullopt);
    EXPECT_EQ(DesignerTranslation(u"Ürün Adı"_s), u"Name    "_s);
    EXPECT_EQ(SetupDb().Scalar(u"SELECT COUNT(*) FROM LANGSENTD"_s).toInt(), 1);
    // An empty answer keeps the text.
    mDialogs.QueueText(u""_s);
    mDialogs.QueueConfirm(false);
    EXPECT_EQ(DesignerTranslation(u"Tutar"_s), u"Tutar"_s);
}

// Supplies the databases as parameters; without it the TEST_P bodies above would have nothing to
// run with.
KAVIX_BOTH_BACKENDS(RaporTasTest);

} // namespace

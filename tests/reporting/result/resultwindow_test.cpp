/*
 * Drives the report result window the way a user does, from the filter frame through the database
 * to the grid and the outputs made from its rows. The fixture supplies a table of predictable rows
 * and a report definition; a filter frame is prepared from the definition, the window is opened
 * from both, and events are processed until the pages of rows have arrived. Modal forms are
 * answered by callbacks queued beforehand, so a form must be queued before the click that opens
 * it. Windows still open at the end are deleted by the fixture.
 */
#include "tfreportingtoolpreview.h"

#include "edatabaseerror.h"
#include "englishcaptions.h"
#include "fixedsavefiledialog.h"
#include "gridexport.h"
#include "gridlayouttext.h"
#include "laidoutroutines.h"
#include "pageoutputrules.h"
#include "pagereportcontroller.h"
#include "programreportwindows.h"
#include "reportengine.h"
#include "reportingfixture.h"
#include "reportpreview.h"
#include "reportviewslots.h"
#include "reportwindows.h"
#include "resultpageoutput.h"
#include "samplereport.h"
#include "sessionend.h"
#include "statementfailure.h"
#include "settings.h"
#include "tdataset.h"
#include "tdbgrid.h"
#include "tdatasource.h"
#include "tdbnavigator.h"
#include "tfield.h"
#include "tfilterdateedit.h"
#include "tfreportingtoolfilter.h"
#include "tfreportingtoolmain.h"
#include "tfreportingviews.h"
#include "tfrmfilter.h"
#include "tgridfilterrow.h"
#include "tgridview.h"
#include "tlookandfeel.h"
#include "tlookupfiltercombo.h"
#include "tpagereportframe.h"
#include "transactionscope.h"
#include "tspreadsheetpage.h"
#include "windowfit.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSet>
#include <QSizeGrip>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Finds a window that the tested code created itself and to which the test holds no pointer. Type
// and object name must both match; the first hit wins and null means that no such window exists.
template <typename T>
T* TopLevel(const QString& name)
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* found = qobject_cast<T*>(widget); found && widget->objectName() == name)
            return found;
    }
    return nullptr;
}

// The tool's modal designer while it is open.
TFReportingToolMain* DesignWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        // The class serves more than one role, so the type alone would not prove that the designer
        // is open.
        if (auto* design = qobject_cast<TFReportingToolMain*>(widget); design && design->Role() == ToolRole::Designer)
            return design;
    }
    return nullptr;
}

// The report runs started while installed, by their GUIDs.
class RecordingRuns : public ReportWindows
{
public:
    // Installs itself for the whole program. The destructor puts null back, not whatever was
    // installed earlier, so two of these must not overlap.
    RecordingRuns() { SetReportWindows(this); }
    ~RecordingRuns() override { SetReportWindows(nullptr); }
    // Takes over the definition and lets it go on return, so just the id is kept. Answering true
    // reports the run as shown although no window opens.
    bool ShowFilterAndResult(std::unique_ptr<TSrvReportDesigner> definition) override
    {
        shown.append(definition->ReportId);
        return true;
    }
    QStringList shown;
};

// Returns a snapshot, so a caller may delete the windows while walking through the list.
QList<TFReportingToolPreview*> OpenPreviews()
{
    QList<TFReportingToolPreview*> previews;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* preview = qobject_cast<TFReportingToolPreview*>(widget))
            previews.append(preview);
    }
    return previews;
}

// The name is a fixed prefix plus the field, for example cxGrid1DBTableView1TARIH. Default values
// and summary items refer to a column by this name, so the prefix here and in those strings must
// stay the same.
TSrvGridColumn Column(const QString& field, const QString& caption, int tag = 0,
                      TSrvEditorKind editor = TSrvEditorKind::None)
{
    TSrvGridColumn column;
    column.name = u"cxGrid1DBTableView1"_s + field;
    column.fieldName = field;
    column.caption = caption;
    column.tag = tag;
    column.editor = editor;
    return column;
}

// A report over SATIS: ids 1 … n, names "Ahmet", "Ayşe", "O'Neil", "Zeki" in turn, dates in
// January 2024 with hours, quantities id % 10.
class ResultWindowTest : public ReportingFixture
{
protected:
    void SetUp() override
    {
        ReportingFixture::SetUp();
        // A skip or a fatal failure in the base SetUp returns from that function alone; without
        // this check the lines below would go on to use a database that may not be there.
        if (IsSkipped() || HasFatalFailure())
            return;
        Db().Exec(u"CREATE TABLE SATIS (ID INT NOT NULL PRIMARY KEY, ADI NVARCHAR(30), TARIH DATETIME, ADET INT)"_s);
        Db().Exec(u"CREATE TABLE PTARIH (TARIH DATETIME)"_s);
        // The single day in this table is what BUGUN in a report's SQL resolves to, 5 January
        // 2024.
        Db().Exec(u"INSERT INTO PTARIH VALUES (?)"_s, {QDateTime(QDate(2024, 1, 5), QTime(0, 0))});
        AddRows(40);
    }

    void TearDown() override
    {
        // The windows go before the base fixture is torn down, because they still hold datasets
        // read from its database.
        for (TFReportingToolPreview* preview : OpenPreviews())
            delete preview;
        ReportingFixture::TearDown();
    }

    // Continues the ids after the rows already present, so a test may call it again to enlarge the
    // table. Row 40 becomes Zeki on 13 January at 16:00 with ADET 0: 39 % 4 is 3, 1 + 40 % 28 is
    // 13, 40 % 24 is 16 and 40 % 10 is 0.
    void AddRows(int count)
    {
        static const QStringList names = {u"Ahmet"_s, u"Ayşe"_s, u"O'Neil"_s, u"Zeki"_s};
        TransactionScope transaction(Db());
        for (int id = mRows + 1; id <= mRows + count; ++id) {
            Db().Exec(u"INSERT INTO SATIS VALUES (?, ?, ?, ?)"_s,
                      {id, names[(id - 1) % 4], QDateTime(QDate(2024, 1, 1 + id % 28), QTime(id % 24, 0)), id % 10});
        }
        transaction.Commit();
        // Raised after the commit, so the count covers stored rows alone.
        mRows += count;
    }

    // The definition with a layout: ADI captioned "Adı" and TARIH "Tarih" preset as rows,
    // the date with a default of the first of January when `withDefault`.
    std::unique_ptr<TSrvReportDesigner> Definition(const QString& sql = u"SELECT ID, ADI, TARIH, ADET FROM SATIS"_s,
                                                   bool withDefault = false)
    {
        auto definition = NewDefinition();
        definition->SetReportSql(sql);
        TSrvGridView view;
        // The layout and the report differ on purpose: ESKI has a layout column but is not
        // returned by the report, and ADET is returned but has no layout column. Tests rely on
        // both gaps.
        view.columns = {Column(u"ID"_s, u"No"_s), Column(u"ADI"_s, u"Adı"_s, 1),
                        Column(u"TARIH"_s, u"Tarih"_s, 1, TSrvEditorKind::DateEdit), Column(u"ESKI"_s, u"Eski"_s)};
        QHash<QString, QString> defaults;
        if (withDefault)
            defaults.insert(u"cxGrid1DBTableView1TARIH"_s, u"'01.01.2024'"_s);
        definition->GridDesign = GridLayoutText(view, {}, defaults, {});
        return definition;
    }

    // The result window of `definition` as the launcher opens it, its frame left as prepared.
    TFReportingToolPreview* Show(std::unique_ptr<TSrvReportDesigner> definition,
                                 TSrvReportTypes type = TSrvReportTypes::tsrvRTGrid)
    {
        // The frame dies when this returns, so the window has to take over what it needs from it
        // during the call. The result is null for the output types that leave no window.
        TfrmFilter frame;
        frame.PrepareFilter(*definition);
        return TFReportingToolPreview::ShowReport(std::move(definition), frame, type);
    }

    // Reads by row index and leaves the dataset's current row where it is.
    static QList<int> Ids(const TDataSet& rows)
    {
        QList<int> ids;
        const TField& id = rows.FieldByName(u"ID"_s);
        for (int row = 0; row < rows.RecordCount(); ++row)
            ids.append(rows.ValueAt(row, id).toInt());
        return ids;
    }

    // Pages arrive through the event loop, so simply sleeping would not let them in. After 20
    // seconds the wait ends and the assertion fails; being inside a helper, that assertion leaves
    // the helper and not the calling test.
    static void WaitForRows(TFReportingToolPreview& preview)
    {
        QElapsedTimer timer;
        timer.start();
        while (preview.Fetching() && timer.elapsed() < 20000)
            QCoreApplication::processEvents();
        ASSERT_FALSE(preview.Fetching());
    }

    // Owns a definition that was passed to ShowReportCopy by reference, so it stays alive for the
    // rest of the test.
    std::unique_ptr<TSrvReportDesigner> mKeep;
    // Number of rows in SATIS, and also the highest id in it.
    int mRows = 0;
};

TEST_P(ResultWindowTest, TheFilterFrameBuildsItsRowsFromTheReportAndItsLayout)
{
    auto definition = Definition(u"SELECT ID, ADI, TARIH, ADET FROM SATIS"_s, true);
    TfrmFilter frame;
    frame.PrepareFilter(*definition);
    // Fields in the report's order with the layout's captions; a layout column the report
    // no longer returns is not offered.
    EXPECT_EQ(frame.FieldCaptions(), (QStringList{u"No"_s, u"Adı"_s, u"Tarih"_s, u"ADET"_s}));
    EXPECT_EQ(frame.findChild<QComboBox*>(u"TableCB0"_s)->currentText(), u"Adı"_s);
    EXPECT_EQ(frame.findChild<QComboBox*>(u"TableCB1"_s)->currentText(), u"Tarih"_s);
    // Two columns carry the preset tag, so the third row of the frame starts without a field.
    EXPECT_EQ(frame.findChild<QComboBox*>(u"TableCB2"_s)->currentIndex(), -1);
    auto* date = qobject_cast<TFilterDateEdit*>(frame.ValueEditor(1, false));
    ASSERT_NE(date, nullptr);
    EXPECT_EQ(date->Date(), QDate(2024, 1, 1));
    // The second value box of a date row must hold a date editor too, not just the first.
    EXPECT_NE(frame.findChild<QWidget*>(u"EDeger1"_s)->findChild<TFilterDateEdit*>(), nullptr);
    // A field without a layout column gets text editors.
    frame.findChild<QComboBox*>(u"TableCB2"_s)->setCurrentIndex(3);
    EXPECT_EQ(frame.RowEditorKind(2), FilterEditorKind::Text);
    // The copy button copies the first value into the second.
    frame.findChild<QPushButton*>(u"BtnCopy1"_s)->click();
    EXPECT_EQ(qobject_cast<TFilterDateEdit*>(frame.ValueEditor(1, true))->Date(), QDate(2024, 1, 1));

    // Entries go over to another frame as plain values.
    qobject_cast<QLineEdit*>(frame.ValueEditor(0, false))->setText(u"O'N"_s);
    // One entry with a comma stands for two values and ends up as two parameters of the IN list,
    // FLT4 and FLT5.
    frame.findChild<QLineEdit*>(u"txtOtelAdi"_s)->setText(u"A,B"_s);
    TfrmFilter copy;
    copy.PrepareFilter(*definition);
    copy.AssingSettings(frame);
    EXPECT_EQ(copy.Settings(), frame.Settings());
    const FilterWhere where = copy.GetWhere();
    // None of the typed values appears in the text: O'N is bound as FLT1, and the date row becomes
    // a half-open range over FLT2 and FLT3. The order of the parameters follows the order of the
    // rows.
    EXPECT_EQ(where.condition.text,
              u"  ( 1=1  and ([ADI] like :FLT1)AND ([TARIH] >= :FLT2 and [TARIH] < :FLT3) AND ( OTEL IN(:FLT4,:FLT5) ) )"_s);
}

TEST_P(ResultWindowTest, DatesTypedOrPickedAreKeptAndAWrongOneIsRefusedByName)
{
    auto definition = Definition();
    TfrmFilter caller;
    caller.PrepareFilter(*definition);
    TFReportingToolFilter dialog(caller, false);
    dialog.resize(1000, 600);
    dialog.show();
    auto* from = qobject_cast<TFilterDateEdit*>(dialog.frmFilter1->ValueEditor(1, false));
    auto* to = qobject_cast<TFilterDateEdit*>(dialog.frmFilter1->ValueEditor(1, true));
    ASSERT_NE(from, nullptr);
    ASSERT_NE(to, nullptr);

    // The calendar opens on today for an empty box, on the box's date otherwise, and in Turkish.
    from->ShowCalendar();
    ASSERT_NE(from->Calendar(), nullptr);
    EXPECT_EQ(from->Calendar()->selectedDate(), QDate::currentDate());
    EXPECT_EQ(from->Calendar()->yearShown(), QDate::currentDate().year());
    EXPECT_EQ(from->Calendar()->locale().language(), QLocale::Turkish);
    from->Calendar()->hide();
    to->SetDate(QDate(2024, 1, 20));
    to->ShowCalendar();
    EXPECT_EQ(to->Calendar()->selectedDate(), QDate(2024, 1, 20));
    // Emitting the signal stands in for a click on a day; the calendar must then write the date
    // into its box and hide.
    Q_EMIT to->Calendar()->clicked(QDate(2024, 1, 25));
    EXPECT_EQ(to->text(), u"25.01.2024"_s);
    EXPECT_FALSE(to->Calendar()->isVisible());

    // A day that does not exist is named with its field and kept for mending.
    QTest::keyClicks(from, u"31.02.2024"_s);
    dialog.findChild<QPushButton*>(u"btnTamam"_s)->click();
    // An assertion and not an expectation, because the next lines index the first message.
    ASSERT_EQ(mDialogs.Texts().size(), 1);
    EXPECT_TRUE(mDialogs.Texts()[0].contains(u"\"Tarih\""_s)) << mDialogs.Texts()[0].toStdString();
    EXPECT_TRUE(mDialogs.Texts()[0].contains(u"31.02.2024"_s)) << mDialogs.Texts()[0].toStdString();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(from->text(), u"31.02.2024"_s);

    from->clear();
    QTest::keyClicks(from, u"3.1.2024"_s);
    dialog.findChild<QPushButton*>(u"btnTamam"_s)->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // The messages were not cleared since the refused date, so a count still at one means that the
    // second attempt was accepted without a word.
    EXPECT_EQ(mDialogs.Texts().size(), 1);
    const FilterSettings settings = dialog.frmFilter1->Settings();
    // The short form 3.1.2024 is read as day, then month, and the settings hold real dates instead
    // of the typed text.
    EXPECT_EQ(settings.rows[1].first, QVariant(QDate(2024, 1, 3)));
    EXPECT_EQ(settings.rows[1].second, QVariant(QDate(2024, 1, 25)));
}

TEST_P(ResultWindowTest, AReportWhoseSqlFailsOpensTheFrameWithoutFields)
{
    auto definition = Definition(u"SELECT YOKALAN FROM SATIS"_s);
    TfrmFilter frame;
    frame.PrepareFilter(*definition);
    // Without a result there are no fields to offer. The failure is told once, and the frame must
    // still answer GetWhere, with an empty condition.
    EXPECT_TRUE(frame.FieldCaptions().isEmpty());
    ASSERT_EQ(mDialogs.Texts().size(), 1);
    EXPECT_TRUE(frame.GetWhere().condition.text.isEmpty());
}

TEST_P(ResultWindowTest, AFailingStatementTellsItsAuthorTheDatabasesWordsWithItsValuesMasked)
{
    // The literal is there to be masked: its text must not turn up in the message or the log.
    const QString sql = u"SELECT YOKALAN FROM SATIS WHERE ADI = 'Gizli Ad'"_s;
    const QString plain = EDatabaseError::UserText(EDatabaseError::Kind::Statement);
    // Rights read by an earlier test of the group are not this one's.
    RightsCacheClear();
    {
        // Whoever only runs reports reads the plain message.
        auto definition = Definition(sql);
        TfrmFilter frame;
        frame.PrepareFilter(*definition);
        EXPECT_EQ(mDialogs.Texts().join(u"|"_s), plain);
    }
    // Drops the first reader's message so that the count below covers the second attempt alone.
    mDialogs.Clear();
    // The same statement fails again, now for someone with administration rights, who gets the
    // detailed message instead of the plain one.
    GrantAdministration();
    auto definition = Definition(sql);
    TfrmFilter frame;
    frame.PrepareFilter(*definition);
    ASSERT_EQ(mDialogs.Texts().size(), 1);
    // The log keeps the failing statement, masked as well.
    ExpectStatementFailure(mDialogs.Texts()[0], QString(), true, u"Gizli"_s, SitePath(),
                           u"SELECT YOKALAN FROM SATIS"_s);
}

TEST_P(ResultWindowTest, TheArrowKeysBrowseTheReportsValuesAndStepDates)
{
    auto definition = Definition();
    TfrmFilter frame;
    frame.PrepareFilter(*definition);
    // A field without a layout column has text editors, which browse too.
    frame.findChild<QComboBox*>(u"TableCB2"_s)->setCurrentIndex(3);
    auto* name = qobject_cast<QLineEdit*>(frame.ValueEditor(0, false));
    auto* count = qobject_cast<QLineEdit*>(frame.ValueEditor(2, true));
    ASSERT_NE(name, nullptr);
    ASSERT_NE(count, nullptr);
    // Each press shows the current row's value, then moves: Up to the previous row.
    const struct
    {
        QLineEdit* editor;
        Qt::Key key;
        QString shown;
    } presses[] = {
        {name, Qt::Key_Down, u"Ahmet"_s}, {name, Qt::Key_Down, u"Ayşe"_s},   {name, Qt::Key_Up, u"O'Neil"_s},
        {name, Qt::Key_Up, u"Ayşe"_s},    {name, Qt::Key_Up, u"Ahmet"_s},    {name, Qt::Key_Up, u"Ahmet"_s},
        {count, Qt::Key_Down, u"1"_s},    {count, Qt::Key_Down, u"2"_s},
    };
    // Traced over the first rows: Down shows Ahmet and moves to row 2, Down shows Ayşe and moves
    // to row 3, Up shows O'Neil and goes back to 2, Up shows Ayşe and goes back to 1. From there
    // Up keeps showing Ahmet, since there is no row before the first. The ADET editor then shows 1
    // and 2.
    for (const auto& press : presses) {
        QTest::keyClick(press.editor, press.key);
        EXPECT_EQ(press.editor->text(), press.shown);
    }

    // Date editors step a day, and only when they hold a date.
    auto* date = qobject_cast<TFilterDateEdit*>(frame.ValueEditor(1, false));
    ASSERT_NE(date, nullptr);
    // An empty date box must stay empty; stepping may not invent a date to start from.
    date->clear();
    QTest::keyClick(date, Qt::Key_Up);
    EXPECT_TRUE(date->text().isEmpty());
    date->SetDate(QDate(2024, 1, 31));
    const struct
    {
        Qt::Key key;
        QDate shown;
    } steps[] = {{Qt::Key_Up, QDate(2024, 2, 1)}, {Qt::Key_Down, QDate(2024, 1, 31)}, {Qt::Key_Down, QDate(2024, 1, 30)}};
    // Up means a later day here, and the step crosses the month end: 31 January goes to 1 February
    // and back again.
    for (const auto& step : steps) {
        QTest::keyClick(date, step.key);
        EXPECT_EQ(date->Date(), step.shown);
    }
    EXPECT_TRUE(mDialogs.Texts().isEmpty()) << mDialogs.Texts().join(u'|').toStdString();
}

TEST_P(ResultWindowTest, ALookupRowListsTheColumnsSourceWithItsListFields)
{
    Db().Exec(u"CREATE TABLE PERSONEL (KODU NVARCHAR(10), ADI NVARCHAR(30), UNVAN NVARCHAR(30))"_s);
    Db().Exec(u"INSERT INTO PERSONEL VALUES ('P1', 'Ahmet', 'Garson'), ('P2', 'Ayşe', 'Şef Garson')"_s);
    auto definition = Definition();
    TSrvGridView view;
    TSrvGridColumn lookup = Column(u"ADI"_s, u"Adı"_s, 1, TSrvEditorKind::LookupComboBox);
    // In a lookup column alternateCaption carries the name of the source table. The key field
    // supplies the filter's value, while the list fields are merely the columns shown.
    lookup.alternateCaption = u"PERSONEL"_s;
    lookup.keyFieldNames = u"ADI"_s;
    lookup.listFieldNames = u"ADI;UNVAN"_s;
    view.columns = {lookup};
    definition->GridDesign = GridLayoutText(view, {}, {}, {});
    TfrmFilter frame;
    frame.PrepareFilter(*definition);
    ASSERT_EQ(frame.RowEditorKind(0), FilterEditorKind::Lookup);
    auto* combo = qobject_cast<TLookupFilterCombo*>(frame.ValueEditor(0, false));
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->ListFields(), (QStringList{u"ADI"_s, u"UNVAN"_s}));
    QAbstractItemModel& list = *combo->model();
    // Two people were inserted but three entries are expected: one more entry comes before them,
    // so Ayşe sits at index 2.
    ASSERT_EQ(list.rowCount(), 3);
    EXPECT_EQ(list.columnCount(), 2);
    EXPECT_EQ(list.index(2, 1).data().toString(), u"Şef Garson"_s);
    combo->setCurrentIndex(2);
    EXPECT_EQ(combo->currentText(), u"Ayşe"_s);
    // The row's value is the key field of the chosen entry, which is why the source's ADI and not
    // its KODU is expected.
    EXPECT_EQ(frame.Settings().rows.first().first.toString(), u"Ayşe"_s);
    // The drop-down is as wide as its columns and has a grip to resize it.
    frame.show();
    combo->showPopup();
    QWidget* popup = combo->Table()->window();
    EXPECT_NE(popup->findChild<QSizeGrip*>(u"LookupGrip"_s), nullptr);
    EXPECT_GE(popup->width(), combo->Table()->columnWidth(0) + combo->Table()->columnWidth(1));
    combo->hidePopup();
    EXPECT_TRUE(mDialogs.Texts().isEmpty()) << mDialogs.Texts().join(u'|').toStdString();
}

TEST_P(ResultWindowTest, TheLauncherOpensResultWindowsOnCopiesAndKeepsTheOutputOrder)
{
    auto definition = Definition(u"SELECT ID, ADI, TARIH, ADET FROM SATIS WHERE TARIH>=BUGUN"_s);
    // A default other than the grid, so that the preselected button can be told apart from a mere
    // first choice.
    definition->SetDefaultReportType(TSrvReportTypes::tsrvRTDynDotMatrix);
    definition->SaveReport();
    const QString id = definition->ReportId;
    // Catches the second run, which the designer's return starts through the installed object. The
    // first run is called on a ProgramReportWindows directly and therefore opens a real window.
    RecordingRuns runs;
    int previews = 0;
    // The callback runs while the modal dialog is open and plays the user. It may capture the
    // test's locals by reference because the dialog opens and closes inside ShowFilterAndResult
    // below. An assertion in it leaves just the callback.
    mDialogs.QueueModalForm(u"FReportingToolFilter"_s, QDialog::Rejected, [&] {
        auto* dialog = TopLevel<TFReportingToolFilter>(u"FReportingToolFilter"_s);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), u"Raporu Yenile"_s);
        // The stored order of the items, with the default output selected.
        QStringList captions;
        for (int i = 0; i < 6; ++i)
            captions.append(dialog->findChild<QRadioButton*>(u"rbOption%1"_s.arg(i))->text());
        EXPECT_EQ(captions, (QStringList{u"&1- Liste (Grid)"_s, u"&4- Dinamik (Lazer)"_s, u"&2- Liste (Önizle)"_s,
                                         u"&5- Özel Tasarım"_s, u"&3- Dinamik (Text)"_s, u"&6- Excel'e Gönder"_s}));
        // The buttons follow the stored order and not the numbers in their captions, so the
        // dot-matrix output, captioned 3, is the button with index 4.
        EXPECT_TRUE(dialog->findChild<QRadioButton*>(u"rbOption4"_s)->isChecked());
        EXPECT_FALSE(dialog->findChild<QWidget*>(u"Panel1"_s)->isVisibleTo(dialog));
        EXPECT_EQ(dialog->findChild<QPushButton*>(u"BtnCopy0"_s)->text(), u"..."_s);
        dialog->findChild<QRadioButton*>(u"rbOption0"_s)->setChecked(true);
        TfrmFilter* frame = dialog->frmFilter1;
        qobject_cast<QLineEdit*>(frame->ValueEditor(0, false))->setText(u"O'Neil"_s);
        dialog->findChild<QPushButton*>(u"btnShowReport"_s)->click();
        // Counted while the dialog is still open, which shows that the result window comes up
        // beside the dialog and does not wait for its end.
        previews = int(OpenPreviews().size());
        // "&Tasarla": the designer, then the report runs again from its saved row.
        mDialogs.QueueModalForm(u"FReportingToolMain"_s, 0, [&] {
            EXPECT_FALSE(dialog->isVisible());
            EXPECT_NE(DesignWindow(), nullptr);
        });
        // This click opens the modal designer and returns after it has closed, so the designer's
        // answer had to be queued above.
        dialog->findChild<QPushButton*>(u"btnDesign"_s)->click();
        EXPECT_EQ(runs.shown, QStringList{id});
        EXPECT_EQ(dialog->result(), QDialog::Rejected);
    });
    ProgramReportWindows windows;
    EXPECT_TRUE(windows.ShowFilterAndResult(std::move(definition)));
    EXPECT_EQ(previews, 1);
    EXPECT_EQ(mDialogs.FormsShown(), (QStringList{u"FReportingToolFilter"_s, u"FReportingToolMain"_s}));
    EXPECT_TRUE(mDialogs.Texts().isEmpty()) << mDialogs.Texts().join(u'|').toStdString();
    // The window outlives the dialog and the definition it was opened from.
    ASSERT_EQ(OpenPreviews().size(), 1);
    TFReportingToolPreview& preview = *OpenPreviews().first();
    // BUGUN has been replaced by a subquery on PTARIH, and the typed name must be bound rather
    // than written into the statement.
    EXPECT_TRUE(preview.FinalSql().contains(u"TARIH>=(SELECT MAX(P.TARIH) FROM PTARIH AS P)"_s));
    EXPECT_FALSE(preview.FinalSql().contains(u"O'Neil"_s));
    WaitForRows(preview);
    QList<int> expected;
    // O'Neil owns ids 3, 7, 11 and so on, and the report starts at 5 January. Id 3 falls on the
    // 4th and is left out, id 7 on the 8th is kept, and id 31 falls on the 4th again because days
    // repeat after 28.
    for (int id = 3; id <= mRows; id += 4) {
        if (QDate(2024, 1, 1 + id % 28) >= QDate(2024, 1, 5))
            expected.append(id);
    }
    EXPECT_EQ(Ids(*preview.Rows()), expected);
    EXPECT_EQ(preview.findChild<QLabel*>(u"grpReporTitle"_s)->text(), u"Satışlar"_s);
}

TEST_P(ResultWindowTest, GridFilterAndSortGoToTheDatabaseAndSurviveARefresh)
{
    auto definition = Definition();
    TFReportingToolPreview* preview = Show(std::move(definition));
    ASSERT_NE(preview, nullptr);
    WaitForRows(*preview);
    EXPECT_TRUE(preview->GridMode());
    EXPECT_EQ(preview->Rows()->RecordCount(), mRows);
    // The layout's column for a field the report lost is not shown.
    EXPECT_FALSE(preview->Grid()->ColumnFieldNames().contains(u"ESKI"_s, Qt::CaseInsensitive));
    EXPECT_EQ(preview->Grid()->ColumnCaption(u"ADI"_s), u"Adı"_s);

    TGridView& grid = *preview->Grid();
    // Typed in lower case and cut short, yet it must find O'Neil. The query is checked before any
    // rows arrive, since the new text has to be ready as soon as the filter is set.
    grid.FilterRow()->SetText(u"ADI"_s, u"o'n"_s);
    EXPECT_TRUE(preview->Query().Text().contains(u") T WHERE 1=1 AND ([ADI] LIKE :GF1_1"_s));
    grid.SortBy(u"ADET"_s, Qt::DescendingOrder);
    EXPECT_EQ(preview->Query().gridOrder, u"[ADET] DESC"_s);
    WaitForRows(*preview);
    const QList<int> ids = Ids(*preview->Rows());
    ASSERT_EQ(ids.size(), mRows / 4);
    // Ids with remainder 3 are exactly the O'Neil rows, a quarter of the table.
    for (int id : ids)
        EXPECT_EQ(id % 4, 3);
    const TField& adet = preview->Rows()->FieldByName(u"ADET"_s);
    // Comparing neighbours is enough to prove the descending order, and it leaves rows with equal
    // ADET free to come in any order.
    for (int row = 1; row < preview->Rows()->RecordCount(); ++row)
        EXPECT_GE(preview->Rows()->ValueAt(row - 1, adet).toInt(), preview->Rows()->ValueAt(row, adet).toInt());

    // "Filtrele": a date range in the dialog; the grid's filter and sort stay.
    mDialogs.QueueModalForm(u"FReportingToolFilter"_s, QDialog::Accepted, [&] {
        auto* dialog = TopLevel<TFReportingToolFilter>(u"FReportingToolFilter"_s);
        ASSERT_NE(dialog, nullptr);
        // Opened from the window, the dialog shows Panel1 and hides the choice of formats; opened
        // from the launcher, Panel1 is hidden.
        EXPECT_TRUE(dialog->findChild<QWidget*>(u"Panel1"_s)->isVisibleTo(dialog));
        EXPECT_FALSE(dialog->findChild<QWidget*>(u"pnlReportFormats"_s)->isVisibleTo(dialog));
        // Typed, as a user does.
        auto* from = qobject_cast<TFilterDateEdit*>(dialog->frmFilter1->ValueEditor(1, false));
        auto* to = qobject_cast<TFilterDateEdit*>(dialog->frmFilter1->ValueEditor(1, true));
        from->clear();
        QTest::keyClicks(from, u"1.1.2024"_s);
        to->clear();
        // Eight digits without separators must be read as 10 January 2024.
        QTest::keyClicks(to, u"10012024"_s);
    });
    preview->findChild<QAction*>(u"ARefresh"_s)->trigger();
    WaitForRows(*preview);
    EXPECT_EQ(preview->Query().gridOrder, u"[ADET] DESC"_s);
    EXPECT_FALSE(preview->Query().gridFilter.IsEmpty());
    // Both filters have to hold together: the remainder proves the grid's name filter, and 1 + id
    // % 28 is the day of the month, limited by the dialog to 10.
    for (int id : Ids(*preview->Rows())) {
        EXPECT_EQ(id % 4, 3);
        EXPECT_LE(1 + id % 28, 10);
    }

    // A filter value the column cannot hold stays on the client, with a note.
    grid.FilterRow()->SetText(u"ADI"_s, QString());
    grid.SetCriteria([] {
        TCriteriaGroup group;
        group.nodes.push_back(TCriteriaItem{u"ADET"_s, TCriteriaOperator::Equal, u"3 OR 1=1"_s, {}, {}});
        return group;
    }());
    WaitForRows(*preview);
    EXPECT_FALSE(preview->StatusNote().isEmpty());
    // The text is no number and no ADET equals it, so the client's part keeps nothing. Had it been
    // pasted into the statement, 1=1 would have brought back the whole table.
    EXPECT_EQ(preview->Rows()->RecordCount(), 0);
}

TEST_P(ResultWindowTest, RowsArriveInPagesUntilTheEndDurdurOrTheLimit)
{
    AddRows(1160);
    auto definition = Definition();
    TfrmFilter frame;
    frame.PrepareFilter(*definition);
    // The reference stays valid after the move below, because moving the unique_ptr changes the
    // owner and not the object.
    TSrvReportDesigner& kept = *definition;
    mKeep = std::move(definition);
    // The first number is how many rows are there when the window opens and the last is the row
    // limit, where 0 sets none.
    const ResultFetchSizes sizes{100, 250, 0};
    TFReportingToolPreview* preview = TFReportingToolPreview::ShowReportCopy(kept, frame, TSrvReportTypes::tsrvRTGrid, sizes);
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->Rows()->RecordCount(), 100);
    EXPECT_TRUE(preview->Fetching());
    EXPECT_TRUE(preview->findChild<QAction*>(u"ADurdur"_s)->isEnabled());
    WaitForRows(*preview);
    const QList<int> all = Ids(*preview->Rows());
    EXPECT_EQ(all.size(), mRows);
    // A page read twice in place of another would leave the count right; the set of distinct ids
    // reveals it.
    EXPECT_EQ(QSet<int>(all.begin(), all.end()).size(), mRows);

    TFReportingToolPreview* stopped = TFReportingToolPreview::ShowReportCopy(kept, frame, TSrvReportTypes::tsrvRTGrid, sizes);
    // Triggered before any event is processed, so no further page can have arrived and the first
    // 100 rows are all there is.
    stopped->findChild<QAction*>(u"ADurdur"_s)->trigger();
    EXPECT_FALSE(stopped->Fetching());
    EXPECT_EQ(stopped->Rows()->RecordCount(), 100);

    TFReportingToolPreview* limited =
        TFReportingToolPreview::ShowReportCopy(kept, frame, TSrvReportTypes::tsrvRTGrid, {100, 250, 300});
    WaitForRows(*limited);
    EXPECT_EQ(limited->Rows()->RecordCount(), 300);
    // A result cut off by the limit must say so, otherwise 300 rows would look like the whole
    // report.
    EXPECT_EQ(limited->findChild<QLabel*>(u"SBarText"_s)->text(), u"İlk 300 kayıt"_s);
}

// A connection lost at any statement of a result window (its filter frame's, its first rows',
// a later page's) is told in the words every lost connection is told and the window shows no
// part of the rows; or the next statement connected anew and the rows are whole. The next
// opening is whole.
TEST_P(ResultWindowTest, ALostConnectionAtAnyStatementSaysSoAndShowsNoHalfResult)
{
    if (Backend() == SqlBackend::Sqlite)
        GTEST_SKIP() << "no server can end an SQLite file's session";
    const QString lost = u"Veritabanı bağlantısı koptu: rapor alınamadı. Bağlantı gelince yeniden deneyin."_s;
    auto definition = Definition();
    TSrvReportDesigner& kept = *definition;
    mKeep = std::move(definition);
    TFReportingToolPreview* preview = nullptr;
    // One complete opening, from an emptied message list to the last page. It is run again for
    // each lost statement, so it has to start from the same state and leave its window in preview.
    // Ten rows a page spread the 40 rows over several statements.
    const auto open = [&] {
        mDialogs.Clear();
        TfrmFilter frame;
        frame.PrepareFilter(kept);
        preview = TFReportingToolPreview::ShowReportCopy(kept, frame, TSrvReportTypes::tsrvRTGrid, {10, 10, 0});
        ASSERT_NE(preview, nullptr);
        WaitForRows(*preview);
    };
    // Counts the statements of an undisturbed opening. The window this run leaves behind also
    // supplies the complete list of ids that later runs are compared with.
    const int statements = StatementsOf(Db(), open);
    ASSERT_EQ(mDialogs.Texts(), QStringList{});
    ASSERT_NE(preview->Rows(), nullptr);
    const QList<int> whole = Ids(*preview->Rows());
    ASSERT_EQ(whole.size(), mRows);
    // A separate connection ends the session from outside, so the connection under test meets the
    // loss in the middle of its own work.
    const std::unique_ptr<TSorvanaDB> other = SecondConnectionTo(Db());
    int told = 0;
    for (int at = 0; at < statements; ++at) {
        SCOPED_TRACE(at);
        RunEndingSessionAt(Db(), *other, at, open);
        const TDataSet* rows = preview->Rows();
        // No message means that the statement was served by a new connection; the rows must then
        // be complete.
        if (mDialogs.Texts().isEmpty()) {
            ASSERT_NE(rows, nullptr);
            EXPECT_EQ(Ids(*rows), whole);
            continue;
        }
        ++told;
        for (const QString& text : mDialogs.Texts())
            EXPECT_EQ(text, lost);
        // After a reported loss the window may have no rows at all, or the complete ones, but not
        // the pages that happened to arrive first.
        if (rows)
            EXPECT_EQ(Ids(*rows), whole) << "rows read once connected anew are whole, never a part";
        open();
        EXPECT_EQ(mDialogs.Texts(), QStringList{});
        ASSERT_NE(preview->Rows(), nullptr);
        EXPECT_EQ(Ids(*preview->Rows()), whole);
    }
    // Without this the test would also pass if no run ever reported a loss and the branch above
    // stayed untried.
    EXPECT_GT(told, 0) << "the frame's and the pages' statements meet the loss";
}

TEST_P(ResultWindowTest, ADefinitionWithSummariesFiltersItsOwnRows)
{
    auto definition = Definition();
    // A summary item is enough to take the window out of grid mode. Filtering then works on the
    // rows already loaded, which is why the query's grid filter stays empty and no wait follows
    // the filter text.
    definition->SummaryItems = {TSrvGridSumItem::CreateItem(u"cxGrid1DBTableView1ADET"_s, {}, 0, 1)};
    definition->GridDesign.clear();
    TFReportingToolPreview* preview = Show(std::move(definition));
    ASSERT_NE(preview, nullptr);
    WaitForRows(*preview);
    EXPECT_FALSE(preview->GridMode());
    preview->Grid()->FilterRow()->SetText(u"ADI"_s, u"Zek"_s);
    EXPECT_TRUE(preview->Query().gridFilter.IsEmpty());
    EXPECT_EQ(preview->Rows()->RecordCount(), mRows / 4);
}

TEST_P(ResultWindowTest, TasarlaOpensTheDesignerThenANewWindowInPlaceOfThisOne)
{
    TFReportingToolPreview* preview = Show(Definition());
    ASSERT_NE(preview, nullptr);
    // Runs while the designer is open. The change is made on the window's own definition and not
    // saved, so it can reach the new window just by being handed over.
    mDialogs.QueueModalForm(u"FReportingToolMain"_s, 0, [&] {
        EXPECT_NE(DesignWindow(), nullptr);
        // What the designer changed is what the new window shows.
        preview->Designer()->SetReportSql(u"SELECT ID, ADI FROM SATIS WHERE ID <= 10"_s);
    });
    preview->findChild<QAction*>(u"ATasarla"_s)->trigger();
    EXPECT_EQ(mDialogs.FormsShown(), QStringList{u"FReportingToolMain"_s});
    // Objects released with deleteLater stay alive until their deferred-delete event is delivered.
    // Sending it here removes the old window, so that one window is left to count.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QList<TFReportingToolPreview*> previews = OpenPreviews();
    ASSERT_EQ(previews.size(), 1);
    TFReportingToolPreview& shown = *previews.first();
    EXPECT_TRUE(shown.isVisible());
    WaitForRows(shown);
    EXPECT_EQ(shown.Rows()->RecordCount(), 10);
    EXPECT_FALSE(shown.Grid()->ColumnFieldNames().contains(u"TARIH"_s, Qt::CaseInsensitive));
    EXPECT_TRUE(mDialogs.Texts().isEmpty()) << mDialogs.Texts().join(u'|').toStdString();
}

TEST_P(ResultWindowTest, TheListPreviewLeavesNoWindow)
{
    AddRows(700);
    // The preview form is modal, so its answer is queued before the report is shown.
    mDialogs.QueueModalForm(QString::fromUtf16(kReportPreviewFormName), QDialog::Accepted);
    // For this output the window is merely a step on the way to the preview, and the caller gets
    // null instead of a pointer to it.
    EXPECT_EQ(Show(Definition(), TSrvReportTypes::tsrvRTGridPre), nullptr);
    EXPECT_EQ(mDialogs.FormsShown(), QStringList{QString::fromUtf16(kReportPreviewFormName)});
    EXPECT_TRUE(OpenPreviews().isEmpty());
    EXPECT_TRUE(mDialogs.Texts().isEmpty()) << mDialogs.Texts().join(u'|').toStdString();
}

TEST_P(ResultWindowTest, CommandsWaitWhileThePageReportIsBeingMade)
{
    AddRows(300);
    TFReportingToolPreview* preview = Show(Definition());
    ASSERT_NE(preview, nullptr);
    WaitForRows(*preview);
    auto* ribbon = preview->findChild<QTabBar*>(u"Ribbon"_s);
    // Each command is tried while the laser report is being prepared.
    const struct
    {
        const char* command;
        std::function<void()> run;
    } commands[] = {
        {"Filtrele", [&] { preview->findChild<QAction*>(u"ARefresh"_s)->trigger(); }},
        {"Tasarla", [&] { preview->findChild<QAction*>(u"ATasarla"_s)->trigger(); }},
        {"Kapat", [&] { preview->findChild<QAction*>(u"mnuClose"_s)->trigger(); }},
        {"page change", [&] { ribbon->setCurrentIndex(3); }},
        {"Özel Tasarım", [&] { preview->findChild<QAction*>(u"AShowFR"_s)->trigger(); }},
    };
    // The page-report tab is selected before the loop, so that the tab index 2 checked inside it
    // tells whether a command managed to switch pages.
    ribbon->setCurrentIndex(2);
    auto* frame = preview->findChild<TPageReportFrame*>(u"TPageReportFrame"_s);
    ASSERT_NE(frame, nullptr);
    for (const auto& command : commands) {
        SCOPED_TRACE(command.command);
        // The controller may report busy more than once in a run; the flag makes sure the command
        // is tried a single time, at the first report.
        bool tried = false;
        const QMetaObject::Connection busy =
            QObject::connect(&preview->PageOutput().Controller(), &PageReportController::BusyChanged, preview, [&](bool on) {
                if (!on || tried)
                    return;
                tried = true;
                EXPECT_TRUE(preview->Busy());
                command.run();
                EXPECT_EQ(ribbon->currentIndex(), 2);
                EXPECT_TRUE(preview->isVisible());
            });
        // The report is made inside this call, so the callback above has already run when the call
        // returns.
        preview->findChild<QAction*>(u"ACreateFRDesing"_s)->trigger();
        // The callback refers to locals of this pass through the loop and must be disconnected
        // before they go out of scope.
        QObject::disconnect(busy);
        EXPECT_TRUE(tried);
        // If the close or redesign command had secretly released the window, it would disappear
        // here and the count below would show it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(OpenPreviews().size(), 1);
        EXPECT_TRUE(preview->isVisible());
        EXPECT_GE(frame->Preview()->PageCount(), 1);
        EXPECT_TRUE(mDialogs.FormsShown().isEmpty());
    }
    EXPECT_TRUE(mDialogs.Texts().isEmpty()) << mDialogs.Texts().join(u'|').toStdString();
}

TEST_P(ResultWindowTest, AViewSavedFromTheWindowIsStoredAndAppliedAgain)
{
    auto definition = Definition();
    // Saved first, so that there is a stored report to which the view can be added. The id is
    // copied next, before the definition is moved away.
    definition->SaveReport();
    const QString id = definition->ReportId;
    TFReportingToolPreview* preview = Show(std::move(definition));
    ASSERT_NE(preview, nullptr);
    WaitForRows(*preview);
    auto* save = preview->findChild<QAction*>(u"ASave"_s);
    auto* view2 = preview->findChild<QAction*>(u"AView2"_s);
    ASSERT_NE(save, nullptr);
    ASSERT_NE(view2, nullptr);
    // The command of an empty slot is hidden, and it appears once a view has been saved there.
    EXPECT_FALSE(view2->isVisible());

    preview->Grid()->SetColumnVisible(u"ADET"_s, false);
    // "Rapor Görünümleri" is answered on its second slot.
    mDialogs.QueueModalForm(u"FReportingViews"_s, QDialog::Accepted, [preview] {
        auto* picker = preview->findChild<TFReportingViews*>(u"FReportingViews"_s);
        ASSERT_NE(picker, nullptr);
        EXPECT_EQ(picker->FocusedSlot(), 0);
        // The picker counts from 0 while the commands and the stored slots count from 1: focus 1
        // is AView2 and slot 2.
        picker->SetFocusedSlot(1);
    });
    save->trigger();
    EXPECT_TRUE(view2->isVisible());
    EXPECT_TRUE(view2->isChecked());
    EXPECT_EQ(preview->findChild<QLabel*>(u"SBarText"_s)->text(), u"Görünüm 2 kaydedildi."_s);
    // Loads the report again into a separate object, so the check reads what was stored and not
    // what the window remembers.
    auto stored = std::make_unique<TSrvReportDesigner>();
    stored->Cnn = &Db();
    stored->CnnList = &SetupDb();
    ASSERT_TRUE(stored->LoadReport(id, true));
    EXPECT_TRUE(SlotHoldsView(*stored, 2));
    EXPECT_FALSE(SlotHoldsView(*stored, 1));

    // The column is shown again first; otherwise its being hidden afterwards would not prove that
    // the view was applied.
    preview->Grid()->SetColumnVisible(u"ADET"_s, true);
    view2->trigger();
    EXPECT_FALSE(preview->Grid()->ColumnVisible(u"ADET"_s));
    EXPECT_TRUE(preview->Grid()->ColumnVisible(u"ADI"_s));

    // A cancelled picker saves nothing.
    mDialogs.QueueModalForm(u"FReportingViews"_s, QDialog::Rejected, [preview] {
        auto* picker = preview->findChild<TFReportingViews*>(u"FReportingViews"_s);
        ASSERT_NE(picker, nullptr);
        // The picker opens on the slot used last.
        EXPECT_EQ(picker->FocusedSlot(), 1);
        picker->SetFocusedSlot(3);
    });
    save->trigger();
    EXPECT_FALSE(preview->findChild<QAction*>(u"AView4"_s)->isVisible());
    EXPECT_TRUE(mDialogs.Texts().isEmpty()) << mDialogs.Texts().join(u'|').toStdString();
}

TEST_P(ResultWindowTest, APageOutputTypeOpensThePageReportOverTheWholeResult)
{
    AddRows(700);
    TFReportingToolPreview* preview = Show(Definition(), TSrvReportTypes::tsrvRTDynLaser);
    ASSERT_NE(preview, nullptr);
    // No waiting here: a page report covers the whole result, so the remaining rows must have been
    // fetched before the window is handed back.
    EXPECT_FALSE(preview->Fetching());
    EXPECT_EQ(preview->Rows()->RecordCount(), mRows);
    EXPECT_EQ(preview->findChild<QTabBar*>(u"Ribbon"_s)->currentIndex(), 2);
    auto* frame = preview->findChild<TPageReportFrame*>(u"TPageReportFrame"_s);
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->isVisibleTo(preview));
    ASSERT_GT(frame->Preview()->PageCount(), 1);
    EXPECT_FALSE(frame->Preview()->Report().pages.front().dotMatrix);
    EXPECT_TRUE(report::DumpPrepared(frame->Preview()->Report()).contains(u"O'Neil"_s));

    // "Dinamik (Nokta Vuruşlu)" from the window's page-report commands.
    auto* dot = preview->findChild<QAction*>(u"ACreateFRDesingDM"_s);
    ASSERT_NE(dot, nullptr);
    dot->trigger();
    ASSERT_GE(frame->Preview()->PageCount(), 1);
    // The same frame now holds the dot-matrix report in place of the laser one; the first page's
    // flag tells them apart.
    EXPECT_TRUE(frame->Preview()->Report().pages.front().dotMatrix);
    EXPECT_TRUE(mDialogs.Texts().isEmpty()) << mDialogs.Texts().join(u'|').toStdString();
}

TEST_P(ResultWindowTest, TheGridWindowsPageReportTabMakesTheLaserReport)
{
    TFReportingToolPreview* preview = Show(Definition());
    ASSERT_NE(preview, nullptr);
    WaitForRows(*preview);
    // Choosing the tab is enough to make the report; no command is triggered.
    preview->findChild<QTabBar*>(u"Ribbon"_s)->setCurrentIndex(2);
    auto* frame = preview->findChild<TPageReportFrame*>(u"TPageReportFrame"_s);
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->isVisibleTo(preview));
    ASSERT_GE(frame->Preview()->PageCount(), 1);
    EXPECT_FALSE(frame->Preview()->Report().pages.front().dotMatrix);
    EXPECT_TRUE(mDialogs.Texts().isEmpty()) << mDialogs.Texts().join(u'|').toStdString();
}

TEST_P(ResultWindowTest, TheSpreadsheetPageHoldsTheWindowsRowsAndShownColumns)
{
    AddRows(700);
    TFReportingToolPreview* preview = Show(Definition());
    ASSERT_NE(preview, nullptr);
    // The hidden column must be missing from the sheet. The test does not wait for the rows
    // either, because opening the sheet has to complete them.
    preview->Grid()->SetColumnVisible(u"TARIH"_s, false);
    preview->findChild<QTabBar*>(u"Ribbon"_s)->setCurrentIndex(3);
    auto* table = preview->findChild<QTableView*>(u"tvExcel"_s);
    ASSERT_NE(table, nullptr);
    EXPECT_TRUE(table->isVisibleTo(preview));
    EXPECT_FALSE(preview->Fetching());
    EXPECT_EQ(table->model()->rowCount(), mRows);
    QStringList headers;
    for (int column = 0; column < table->model()->columnCount(); ++column)
        headers << table->model()->headerData(column, Qt::Horizontal).toString();
    // TARIH is hidden and ESKI is not in the report. ADET has no layout column, so its field name
    // serves as the heading.
    EXPECT_EQ(headers, (QStringList{u"No"_s, u"Adı"_s, u"ADET"_s}));
    EXPECT_TRUE(mDialogs.Texts().isEmpty()) << mDialogs.Texts().join(u'|').toStdString();
}


TEST_P(ResultWindowTest, TheSpreadsheetOutputExportsTheWholeResultAndLeavesNoWindow)
{
    AddRows(700);
    FixedSaveFileDialog save;
    QTemporaryDir dir;
    // The answer has no extension; the export is expected to add .xlsx.
    save.answer = dir.filePath(u"satis"_s);
    EXPECT_EQ(Show(Definition(), TSrvReportTypes::tsrvRTExcel), nullptr);
    EXPECT_TRUE(OpenPreviews().isEmpty());
    // The user chose the file; nothing opens it here, so the user is told where it went.
    const QString path = dir.filePath(u"satis.xlsx"_s);
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(mDialogs.Texts(),
              QStringList{SavedButNotOpened(path, QString::fromUtf16(kNoExportedFileOpener))});

    // The next question opens in the folder of that file.
    save.answer.reset();
    // With no answer the question counts as cancelled, so nothing is exported and the call is made
    // just for the folder it proposes.
    EXPECT_EQ(Show(Definition(), TSrvReportTypes::tsrvRTExcel), nullptr);
    // The second question's folder. value() yields an empty string if there was no second
    // question, which fails the comparison instead of reading past the list.
    EXPECT_EQ(save.folders.value(1), QFileInfo(path).absolutePath() + u'/');
}

TEST_P(ResultWindowTest, ThePdfShowsTheGridsTotalsWithThousandsGroupedAndDaysWithoutTime)
{
    Db().Exec(u"CREATE TABLE ODEME (ID INT NOT NULL PRIMARY KEY, GUN DATETIME, TUTAR FLOAT, ADET INT)"_s);
    Db().Exec(u"INSERT INTO ODEME VALUES (?, ?, ?, ?)"_s,
              {1, QDateTime(QDate(2026, 10, 18), QTime(0, 0)), 1234.5, 1500});
    Db().Exec(u"INSERT INTO ODEME VALUES (?, ?, ?, ?)"_s,
              {2, QDateTime(QDate(2026, 10, 19), QTime(0, 0)), 2000.25, 2500});
    auto definition = NewDefinition(u"Ödemeler"_s);
    definition->SetReportSql(u"SELECT ID, GUN, TUTAR, ADET FROM ODEME ORDER BY ID"_s);
    // Totals on both number columns: 1234.5 and 2000.25 add up to 3.234,75, and 1500 and 2500 to
    // 4.000.
    definition->SummaryItems = {TSrvGridSumItem::CreateItem(u"cxGrid1DBTableView1TUTAR"_s, {}, 0, 1),
                                TSrvGridSumItem::CreateItem(u"cxGrid1DBTableView1ADET"_s, {}, 0, 1)};
    TFReportingToolPreview* preview = Show(std::move(definition));
    ASSERT_NE(preview, nullptr);
    WaitForRows(*preview);

    QTemporaryDir dir;
    FixedSaveFileDialog save;
    save.answer = dir.filePath(u"odeme"_s);
    preview->findChild<QAction*>(u"AGridPDF"_s)->trigger();
    const QString text = sample::PdfText(dir.filePath(u"odeme.pdf"_s));
    for (const QString& shown : {u"1.234,50"_s, u"2.000,25"_s, u"3.234,75"_s, u"4.000"_s, u"18.10.2026"_s})
        EXPECT_TRUE(text.contains(shown)) << shown.toStdString() << " in\n" << text.toStdString();
    // Both days are stored at midnight, and that time must not be printed behind the date.
    EXPECT_FALSE(text.contains(u"00:00"_s)) << text.toStdString();
    EXPECT_TRUE(mDialogs.Texts().isEmpty()) << mDialogs.Texts().join(u'|').toStdString();
}

TEST_P(ResultWindowTest, TheResultWindowBelongsToTheModalWindowInFrontAndGoesWithIt)
{
    // Held by a smart pointer so that the test can destroy the owner itself and watch what happens
    // to the window.
    auto owner = std::make_unique<QDialog>();
    owner->setObjectName(u"Sorgu"_s);
    owner->setWindowModality(Qt::ApplicationModal);
    owner->show();
    ASSERT_EQ(QApplication::activeModalWidget(), owner.get());
    // A QPointer turns null when its object is destroyed, which makes the later checks possible
    // without touching a deleted window.
    QPointer<TFReportingToolPreview> preview = Show(Definition());
    ASSERT_FALSE(preview.isNull());
    WaitForRows(*preview);
    EXPECT_TRUE(preview->isWindow());
    EXPECT_EQ(preview->parentWidget(), owner.get());
    ASSERT_NE(preview->windowHandle(), nullptr);
    // A window whose transient parent is the modal one is in front of it and not blocked by it.
    EXPECT_EQ(preview->windowHandle()->transientParent(), owner->windowHandle());

    // A window that replaces itself after a redesign hands its owner on.
    mDialogs.QueueModalForm(u"FReportingToolMain"_s, 0);
    preview->findChild<QAction*>(u"ATasarla"_s)->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(preview.isNull());
    const QList<TFReportingToolPreview*> previews = OpenPreviews();
    ASSERT_EQ(previews.size(), 1);
    QPointer<TFReportingToolPreview> replaced = previews.first();
    EXPECT_EQ(replaced->parentWidget(), owner.get());
    WaitForRows(*replaced);

    // Destroying the parent destroys its child windows as well, so no result window may outlive
    // the dialog it belongs to.
    owner.reset();
    EXPECT_TRUE(replaced.isNull()) << "the result window goes with the window it belongs to";
}

TEST_P(ResultWindowTest, EveryCommandOfTheResultWindowIsInReachAndTheGridReadsOnly)
{
    TFReportingToolPreview* preview = Show(Definition());
    ASSERT_NE(preview, nullptr);
    WaitForRows(*preview);
    const QStringList wide = CommandsOutOfReach(*preview, QSize(1366, 768), true);
    EXPECT_TRUE(wide.isEmpty()) << wide.join(u" | "_s).toStdString();
    // On a narrower screen the commands may overflow, "Kapat" never does.
    const QStringList narrow = CommandsOutOfReach(*preview, QSize(1024, 768), true);
    EXPECT_FALSE(narrow.join(u'|').contains(u"mnuClose"_s)) << narrow.join(u'|').toStdString();
    EXPECT_TRUE(preview->findChild<QAction*>(u"mnuClose"_s)->isEnabled());

    // The navigator edits nothing and tells the row.
    TDBNavigator* navigator = preview->Grid()->Navigator();
    // Walks the enumeration from nbInsert to nbRefresh and so depends on the order of its values.
    for (int button = TDBNavigator::nbInsert; button <= TDBNavigator::nbRefresh; ++button)
        EXPECT_FALSE(navigator->ButtonOf(TDBNavigator::Button(button))->isVisibleTo(preview)) << button;
    preview->Rows()->First();
    EXPECT_EQ(preview->findChild<QLabel*>(u"NavigatorInfo"_s)->text(), u"1 / %1"_s.arg(mRows));
    // Moving the dataset has to update the label by itself, here from 1 / 40 to 2 / 40.
    preview->Rows()->Next();
    EXPECT_EQ(preview->findChild<QLabel*>(u"NavigatorInfo"_s)->text(), u"2 / %1"_s.arg(mRows));

    // No column cuts what it shows on first show.
    QTableView* table = preview->Grid()->Table();
    for (const QString& field : preview->Grid()->VisibleFieldNames()) {
        const int column = preview->Grid()->ColumnOfField(field);
        // QTableView declares sizeHintForColumn protected while its base class has it public,
        // hence the cast.
        EXPECT_GE(table->columnWidth(column), static_cast<QAbstractItemView*>(table)->sizeHintForColumn(column))
            << field.toStdString();
    }
}

TEST_P(ResultWindowTest, TheFilterDialogKeepsItsCommandsInReach)
{
    auto definition = Definition();
    TfrmFilter caller;
    caller.PrepareFilter(*definition);
    for (const bool launcher : {true, false}) {
        // Both forms of the dialog are tried on both screens, since each shows a different set of
        // controls.
        for (const QSize screen : {QSize(1366, 768), QSize(1024, 768)}) {
            TFReportingToolFilter dialog(caller, launcher);
            const QStringList problems = CommandsOutOfReach(dialog, screen, false);
            EXPECT_TRUE(problems.isEmpty()) << launcher << " " << screen.width() << ": "
                                            << problems.join(u" | "_s).toStdString();
        }
    }
}

TEST_P(ResultWindowTest, TheToolsWindowsAndQtsOwnDialogsSpeakTurkish)
{
    const QLocale before;
    TLookAndFeel lookAndFeel;
    ASSERT_TRUE(lookAndFeel.UseTurkishToolkit());
    // The default locale belongs to the whole process; without putting it back, later tests would
    // run with Turkish formats.
    const auto restore = qScopeGuard([&before] { QLocale::setDefault(before); });

    TFReportingToolPreview* preview = Show(Definition());
    ASSERT_NE(preview, nullptr);
    WaitForRows(*preview);
    auto definition = Definition();
    TfrmFilter caller;
    caller.PrepareFilter(*definition);
    TFReportingToolFilter filter(caller, true);
    auto* date = qobject_cast<TFilterDateEdit*>(filter.frmFilter1->ValueEditor(1, false));
    ASSERT_NE(date, nullptr);
    date->SetDate(QDate(2026, 1, 12));
    // Opened before its captions are gathered, because the calendar is dereferenced below.
    date->ShowCalendar();
    QFileDialog files(nullptr, u"Kaydet"_s);
    // A native dialog has no Qt widgets whose captions could be read, so Qt's own version is
    // requested.
    files.setOption(QFileDialog::DontUseNativeDialog);
    files.setAcceptMode(QFileDialog::AcceptSave);
    QMessageBox question(QMessageBox::Question, u"Soru"_s, u"Emin misiniz?"_s,
                         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Close);

    const QStringList english = EnglishCaptions({preview, &filter, date->Calendar(), &files, &question, &buttons});
    EXPECT_TRUE(english.isEmpty()) << english.join(u" | ").toStdString();
    // This is the object name Qt gives the month button inside its calendar widget. The date set
    // above lies in January, so Ocak is expected.
    auto* month = date->Calendar()->findChild<QToolButton*>(u"qt_calendar_monthbutton"_s);
    ASSERT_NE(month, nullptr);
    EXPECT_EQ(month->text(), u"Ocak"_s);
}

TEST(ReportViewPicker, ListsTheFiveSlotsAndPicksTheFocusedOne)
{
    TFReportingViews picker;
    EXPECT_EQ(picker.windowTitle(), u"Rapor Görünümleri"_s);
    auto* grid = picker.findChild<QTableWidget*>(u"Grid"_s);
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->rowCount(), 5);
    EXPECT_EQ(grid->item(4, 0)->text(), u"Görünüm 5"_s);
    // Two kinds of gaps are covered: the second slot has an empty name and falls back to its
    // numbered caption, and slots 4 and 5 are beyond the end of both lists, with slot 4 checked to
    // be unticked.
    picker.SetSlots({u"Günlük"_s, QString(), u"Aylık"_s}, {true, false, true});
    EXPECT_EQ(grid->item(0, 0)->text(), u"Günlük"_s);
    EXPECT_EQ(grid->item(1, 0)->text(), u"Görünüm 2"_s);
    EXPECT_EQ(grid->item(2, 1)->checkState(), Qt::Checked);
    EXPECT_EQ(grid->item(3, 1)->checkState(), Qt::Unchecked);
    picker.SetFocusedSlot(2);
    EXPECT_EQ(picker.FocusedSlot(), 2);
}

// Covers the parameterized tests of the fixture; the picker test above is a plain one and needs no
// database.
KAVIX_BOTH_BACKENDS(ResultWindowTest);

} // namespace

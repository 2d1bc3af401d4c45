#include "tfreportingtoolpreview.h"

#include "gridexport.h"
#include "gridlayouttext.h"
#include "laidoutroutines.h"
#include "programreportwindows.h"
#include "reportengine.h"
#include "reportpreview.h"
#include "reportviewslots.h"
#include "reportingfixture.h"
#include "tdataset.h"
#include "tfield.h"
#include "tfreportingtoolfilter.h"
#include "tfreportingviews.h"
#include "tfrmfilter.h"
#include "tgridfilterrow.h"
#include "tgridview.h"
#include "tpagereportframe.h"
#include "tspreadsheetpage.h"
#include "transactionscope.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

template <typename T>
T* TopLevel(const QString& name)
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* found = qobject_cast<T*>(widget); found && widget->objectName() == name)
            return found;
    }
    return nullptr;
}

QList<TFReportingToolPreview*> OpenPreviews()
{
    QList<TFReportingToolPreview*> previews;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* preview = qobject_cast<TFReportingToolPreview*>(widget))
            previews.append(preview);
    }
    return previews;
}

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
        if (IsSkipped() || HasFatalFailure())
            return;
        Db().Exec(u"CREATE TABLE SATIS (ID INT NOT NULL PRIMARY KEY, ADI NVARCHAR(30), TARIH DATETIME, ADET INT)"_s);
        Db().Exec(u"CREATE TABLE PTARIH (TARIH DATETIME)"_s);
        Db().Exec(u"INSERT INTO PTARIH VALUES (?)"_s, {QDateTime(QDate(2024, 1, 5), QTime(0, 0))});
        AddRows(40);
    }

    void TearDown() override
    {
        for (TFReportingToolPreview* preview : OpenPreviews())
            delete preview;
        ReportingFixture::TearDown();
    }

    void AddRows(int count)
    {
        static const QStringList names = {u"Ahmet"_s, u"Ayşe"_s, u"O'Neil"_s, u"Zeki"_s};
        TransactionScope transaction(Db());
        for (int id = mRows + 1; id <= mRows + count; ++id) {
            Db().Exec(u"INSERT INTO SATIS VALUES (?, ?, ?, ?)"_s,
                      {id, names[(id - 1) % 4], QDateTime(QDate(2024, 1, 1 + id % 28), QTime(id % 24, 0)), id % 10});
        }
        transaction.Commit();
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
        TfrmFilter frame;
        frame.PrepareFilter(*definition);
        return TFReportingToolPreview::ShowReport(std::move(definition), frame, type);
    }

    static QList<int> Ids(const TDataSet& rows)
    {
        QList<int> ids;
        const TField& id = rows.FieldByName(u"ID"_s);
        for (int row = 0; row < rows.RecordCount(); ++row)
            ids.append(rows.ValueAt(row, id).toInt());
        return ids;
    }

    static void WaitForRows(TFReportingToolPreview& preview)
    {
        QElapsedTimer timer;
        timer.start();
        while (preview.Fetching() && timer.elapsed() < 20000)
            QCoreApplication::processEvents();
        ASSERT_FALSE(preview.Fetching());
    }

    std::unique_ptr<TSrvReportDesigner> mKeep;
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
    EXPECT_EQ(frame.findChild<QComboBox*>(u"TableCB2"_s)->currentIndex(), -1);
    auto* date = qobject_cast<QDateEdit*>(frame.ValueEditor(1, false));
    ASSERT_NE(date, nullptr);
    EXPECT_EQ(date->date(), QDate(2024, 1, 1));
    EXPECT_NE(frame.findChild<QWidget*>(u"EDeger1"_s)->findChild<QDateEdit*>(), nullptr);
    // A field without a layout column gets text editors.
    frame.findChild<QComboBox*>(u"TableCB2"_s)->setCurrentIndex(3);
    EXPECT_EQ(frame.RowEditorKind(2), FilterEditorKind::Text);
    // The copy button copies the first value into the second.
    frame.findChild<QPushButton*>(u"BtnCopy1"_s)->click();
    EXPECT_EQ(qobject_cast<QDateEdit*>(frame.ValueEditor(1, true))->date(), QDate(2024, 1, 1));

    // Entries go over to another frame as plain values.
    qobject_cast<QLineEdit*>(frame.ValueEditor(0, false))->setText(u"O'N"_s);
    frame.findChild<QLineEdit*>(u"txtOtelAdi"_s)->setText(u"A,B"_s);
    TfrmFilter copy;
    copy.PrepareFilter(*definition);
    copy.AssingSettings(frame);
    EXPECT_EQ(copy.Settings(), frame.Settings());
    const FilterWhere where = copy.GetWhere();
    EXPECT_EQ(where.condition.text,
              u"  ( 1=1  and ([ADI] like :FLT1)AND ([TARIH] >= :FLT2 and [TARIH] < :FLT3) AND ( OTEL IN(:FLT4,:FLT5) ) )"_s);
}

TEST_P(ResultWindowTest, AReportWhoseSqlFailsOpensTheFrameWithoutFields)
{
    auto definition = Definition(u"SELECT YOKALAN FROM SATIS"_s);
    TfrmFilter frame;
    frame.PrepareFilter(*definition);
    EXPECT_TRUE(frame.FieldCaptions().isEmpty());
    ASSERT_EQ(mDialogs.Texts().size(), 1);
    EXPECT_TRUE(frame.GetWhere().condition.text.isEmpty());
}

TEST_P(ResultWindowTest, TheLauncherOpensResultWindowsOnCopiesAndKeepsTheOutputOrder)
{
    auto definition = Definition(u"SELECT ID, ADI, TARIH, ADET FROM SATIS WHERE TARIH>=BUGUN"_s);
    definition->SetDefaultReportType(TSrvReportTypes::tsrvRTDynDotMatrix);
    int previews = 0;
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
        EXPECT_TRUE(dialog->findChild<QRadioButton*>(u"rbOption4"_s)->isChecked());
        EXPECT_FALSE(dialog->findChild<QWidget*>(u"Panel1"_s)->isVisibleTo(dialog));
        EXPECT_EQ(dialog->findChild<QPushButton*>(u"BtnCopy0"_s)->text(), u"..."_s);
        dialog->findChild<QRadioButton*>(u"rbOption0"_s)->setChecked(true);
        TfrmFilter* frame = dialog->frmFilter1;
        qobject_cast<QLineEdit*>(frame->ValueEditor(0, false))->setText(u"O'Neil"_s);
        dialog->findChild<QPushButton*>(u"btnShowReport"_s)->click();
        previews = int(OpenPreviews().size());
        dialog->findChild<QPushButton*>(u"btnDesign"_s)->click();
    });
    ProgramReportWindows windows;
    EXPECT_TRUE(windows.ShowFilterAndResult(std::move(definition)));
    EXPECT_EQ(previews, 1);
    EXPECT_EQ(mDialogs.Texts(), QStringList{QString::fromUtf16(kNoReportDesigner)});
    // The window outlives the dialog and the definition it was opened from.
    ASSERT_EQ(OpenPreviews().size(), 1);
    TFReportingToolPreview& preview = *OpenPreviews().first();
    EXPECT_TRUE(preview.FinalSql().contains(u"TARIH>=(SELECT MAX(P.TARIH) FROM PTARIH AS P)"_s));
    EXPECT_FALSE(preview.FinalSql().contains(u"O'Neil"_s));
    WaitForRows(preview);
    QList<int> expected;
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
    grid.FilterRow()->SetText(u"ADI"_s, u"o'n"_s);
    EXPECT_TRUE(preview->Query().Text().contains(u") T WHERE 1=1 AND ([ADI] LIKE :GF1_1"_s));
    grid.SortBy(u"ADET"_s, Qt::DescendingOrder);
    EXPECT_EQ(preview->Query().gridOrder, u"[ADET] DESC"_s);
    WaitForRows(*preview);
    const QList<int> ids = Ids(*preview->Rows());
    ASSERT_EQ(ids.size(), mRows / 4);
    for (int id : ids)
        EXPECT_EQ(id % 4, 3);
    const TField& adet = preview->Rows()->FieldByName(u"ADET"_s);
    for (int row = 1; row < preview->Rows()->RecordCount(); ++row)
        EXPECT_GE(preview->Rows()->ValueAt(row - 1, adet).toInt(), preview->Rows()->ValueAt(row, adet).toInt());

    // "Filtrele": a date range in the dialog; the grid's filter and sort stay.
    mDialogs.QueueModalForm(u"FReportingToolFilter"_s, QDialog::Accepted, [&] {
        auto* dialog = TopLevel<TFReportingToolFilter>(u"FReportingToolFilter"_s);
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->findChild<QWidget*>(u"Panel1"_s)->isVisibleTo(dialog));
        EXPECT_FALSE(dialog->findChild<QWidget*>(u"pnlReportFormats"_s)->isVisibleTo(dialog));
        qobject_cast<QDateEdit*>(dialog->frmFilter1->ValueEditor(1, false))->setDate(QDate(2024, 1, 1));
        qobject_cast<QDateEdit*>(dialog->frmFilter1->ValueEditor(1, true))->setDate(QDate(2024, 1, 10));
    });
    preview->findChild<QAction*>(u"ARefresh"_s)->trigger();
    WaitForRows(*preview);
    EXPECT_EQ(preview->Query().gridOrder, u"[ADET] DESC"_s);
    EXPECT_FALSE(preview->Query().gridFilter.IsEmpty());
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
    EXPECT_EQ(preview->Rows()->RecordCount(), 0);
}

TEST_P(ResultWindowTest, RowsArriveInPagesUntilTheEndDurdurOrTheLimit)
{
    AddRows(1160);
    auto definition = Definition();
    TfrmFilter frame;
    frame.PrepareFilter(*definition);
    TSrvReportDesigner& kept = *definition;
    mKeep = std::move(definition);
    const ResultFetchSizes sizes{100, 250, 0};
    TFReportingToolPreview* preview = TFReportingToolPreview::ShowReportCopy(kept, frame, TSrvReportTypes::tsrvRTGrid, sizes);
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->Rows()->RecordCount(), 100);
    EXPECT_TRUE(preview->Fetching());
    EXPECT_TRUE(preview->findChild<QAction*>(u"ADurdur"_s)->isEnabled());
    WaitForRows(*preview);
    const QList<int> all = Ids(*preview->Rows());
    EXPECT_EQ(all.size(), mRows);
    EXPECT_EQ(QSet<int>(all.begin(), all.end()).size(), mRows);

    TFReportingToolPreview* stopped = TFReportingToolPreview::ShowReportCopy(kept, frame, TSrvReportTypes::tsrvRTGrid, sizes);
    stopped->findChild<QAction*>(u"ADurdur"_s)->trigger();
    EXPECT_FALSE(stopped->Fetching());
    EXPECT_EQ(stopped->Rows()->RecordCount(), 100);

    TFReportingToolPreview* limited =
        TFReportingToolPreview::ShowReportCopy(kept, frame, TSrvReportTypes::tsrvRTGrid, {100, 250, 300});
    WaitForRows(*limited);
    EXPECT_EQ(limited->Rows()->RecordCount(), 300);
    EXPECT_EQ(limited->findChild<QLabel*>(u"SBarText"_s)->text(), u"İlk 300 kayıt"_s);
}

TEST_P(ResultWindowTest, ADefinitionWithSummariesFiltersItsOwnRows)
{
    auto definition = Definition();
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

TEST_P(ResultWindowTest, TheDesignerSaysItIsNotInThisVersionAndTheListPreviewLeavesNoWindow)
{
    auto definition = Definition();
    TFReportingToolPreview* preview = Show(std::move(definition));
    ASSERT_NE(preview, nullptr);
    preview->findChild<QAction*>(u"ATasarla"_s)->trigger();
    EXPECT_EQ(mDialogs.Texts(), QStringList{QString::fromUtf16(kNoReportDesigner)});
    EXPECT_FALSE(preview->findChild<QAction*>(u"AView1"_s)->isVisible());
    // The list preview shows the whole result and leaves no window behind.
    AddRows(700);
    mDialogs.QueueModalForm(QString::fromUtf16(kReportPreviewFormName), QDialog::Accepted);
    EXPECT_EQ(Show(Definition(), TSrvReportTypes::tsrvRTGridPre), nullptr);
    EXPECT_EQ(mDialogs.FormsShown(), QStringList{QString::fromUtf16(kReportPreviewFormName)});
    EXPECT_EQ(OpenPreviews().size(), 1);
    EXPECT_EQ(mDialogs.Texts().size(), 1);
}

TEST_P(ResultWindowTest, AViewSavedFromTheWindowIsStoredAndAppliedAgain)
{
    auto definition = Definition();
    definition->SaveReport();
    const QString id = definition->ReportId;
    TFReportingToolPreview* preview = Show(std::move(definition));
    ASSERT_NE(preview, nullptr);
    WaitForRows(*preview);
    auto* save = preview->findChild<QAction*>(u"ASave"_s);
    auto* view2 = preview->findChild<QAction*>(u"AView2"_s);
    ASSERT_NE(save, nullptr);
    ASSERT_NE(view2, nullptr);
    EXPECT_FALSE(view2->isVisible());

    preview->Grid()->SetColumnVisible(u"ADET"_s, false);
    // "Rapor Görünümleri" is answered on its second slot.
    mDialogs.QueueModalForm(u"FReportingViews"_s, QDialog::Accepted, [preview] {
        auto* picker = preview->findChild<TFReportingViews*>(u"FReportingViews"_s);
        ASSERT_NE(picker, nullptr);
        EXPECT_EQ(picker->FocusedSlot(), 0);
        picker->SetFocusedSlot(1);
    });
    save->trigger();
    EXPECT_TRUE(view2->isVisible());
    EXPECT_TRUE(view2->isChecked());
    auto stored = std::make_unique<TSrvReportDesigner>();
    stored->Cnn = &Db();
    stored->CnnList = &SetupDb();
    ASSERT_TRUE(stored->LoadReport(id, true));
    EXPECT_TRUE(SlotHoldsView(*stored, 2));
    EXPECT_FALSE(SlotHoldsView(*stored, 1));

    preview->Grid()->SetColumnVisible(u"ADET"_s, true);
    view2->trigger();
    EXPECT_FALSE(preview->Grid()->ColumnVisible(u"ADET"_s));
    EXPECT_TRUE(preview->Grid()->ColumnVisible(u"ADI"_s));

    // A cancelled picker saves nothing.
    mDialogs.QueueModalForm(u"FReportingViews"_s, QDialog::Rejected, [preview] {
        auto* picker = preview->findChild<TFReportingViews*>(u"FReportingViews"_s);
        ASSERT_NE(picker, nullptr);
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
    EXPECT_TRUE(frame->Preview()->Report().pages.front().dotMatrix);
    EXPECT_TRUE(mDialogs.Texts().isEmpty()) << mDialogs.Texts().join(u'|').toStdString();
}

TEST_P(ResultWindowTest, TheGridWindowsPageReportTabMakesTheLaserReport)
{
    TFReportingToolPreview* preview = Show(Definition());
    ASSERT_NE(preview, nullptr);
    WaitForRows(*preview);
    auto* frame = preview->findChild<TPageReportFrame*>(u"TPageReportFrame"_s);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->Preview()->PageCount(), 0);
    preview->findChild<QTabBar*>(u"Ribbon"_s)->setCurrentIndex(2);
    ASSERT_GE(frame->Preview()->PageCount(), 1);
    EXPECT_FALSE(frame->Preview()->Report().pages.front().dotMatrix);
    EXPECT_TRUE(mDialogs.Texts().isEmpty()) << mDialogs.Texts().join(u'|').toStdString();
}

TEST_P(ResultWindowTest, TheSpreadsheetPageHoldsTheWindowsRowsAndShownColumns)
{
    AddRows(700);
    TFReportingToolPreview* preview = Show(Definition());
    ASSERT_NE(preview, nullptr);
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
    EXPECT_EQ(headers, (QStringList{u"No"_s, u"Adı"_s, u"ADET"_s}));
    EXPECT_TRUE(mDialogs.Texts().isEmpty()) << mDialogs.Texts().join(u'|').toStdString();
}


TEST_P(ResultWindowTest, TheSpreadsheetOutputExportsTheWholeResultAndLeavesNoWindow)
{
    AddRows(700);
    EXPECT_EQ(Show(Definition(), TSrvReportTypes::tsrvRTExcel), nullptr);
    EXPECT_TRUE(OpenPreviews().isEmpty());
    // The file is written; this build opens no file program, which the user is told.
    EXPECT_EQ(mDialogs.Texts(), QStringList{QString::fromUtf16(kNoExportedFileOpener)});
}

TEST(ReportViewPicker, ListsTheFiveSlotsAndPicksTheFocusedOne)
{
    TFReportingViews picker;
    EXPECT_EQ(picker.windowTitle(), u"Rapor Görünümleri"_s);
    auto* grid = picker.findChild<QTableWidget*>(u"Grid"_s);
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->rowCount(), 5);
    EXPECT_EQ(grid->item(4, 0)->text(), u"Görünüm 5"_s);
    picker.SetSlots({u"Günlük"_s, QString(), u"Aylık"_s}, {true, false, true});
    EXPECT_EQ(grid->item(0, 0)->text(), u"Günlük"_s);
    EXPECT_EQ(grid->item(1, 0)->text(), u"Görünüm 2"_s);
    EXPECT_EQ(grid->item(2, 1)->checkState(), Qt::Checked);
    EXPECT_EQ(grid->item(3, 1)->checkState(), Qt::Unchecked);
    picker.SetFocusedSlot(2);
    EXPECT_EQ(picker.FocusedSlot(), 2);
}

KAVIX_BOTH_BACKENDS(ResultWindowTest);

} // namespace

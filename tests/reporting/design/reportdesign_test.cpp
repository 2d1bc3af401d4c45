#include "tfrmdesign.h"

#include "columnsettings.h"
#include "reportguid.h"
#include "designtestsupport.h"
#include "laidoutroutines.h"
#include "layoutdesigner.h"
#include "layoutxml.h"
#include "pagesettings.h"
#include "reportingfixture.h"
#include "reportrights.h"
#include "reportpreview.h"
#include "rights.h"
#include "settings.h"
#include "tfpagesettings.h"
#include "tcolumneditor.h"
#include "tdatasetmodel.h"
#include "tdbgrid.h"
#include "tfrmtree.h"
#include "tgridview.h"
#include "tsqleditor.h"
#include "ttreelist.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Two databases are in play: Db() holds the data a report statement reads, SetupDb() the report
// catalogue with RT_REPORTS and RT_USERRIGHTS. A check on the wrong one would look for a table
// that this test never filled.
class ReportDesignDb : public ReportingFixture
{
protected:
    void SetUp() override
    {
        ReportingFixture::SetUp();
        // The base set-up can skip or fail, for instance before a database is there, and a plain
        // return from it does not stop this method. Without the check the statements below would
        // still run.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The tests start with the administration right; the one that needs an ordinary user takes
        // it back by setting UserLevel to 0.
        GrantAdministration();
        Db().Exec(u"CREATE TABLE DSGSATIS (KODU NVARCHAR(10), ADI NVARCHAR(40), TUTAR FLOAT, ADET INT)"_s);
        // Exactly two rows, which DesignStatementsNeverChangeData counts. A row added here changes
        // that expected number.
        Db().Exec(u"INSERT INTO DSGSATIS (KODU, ADI, TUTAR, ADET) VALUES ('A', 'Ayran', 3, 2)"_s);
        Db().Exec(u"INSERT INTO DSGSATIS (KODU, ADI, TUTAR, ADET) VALUES ('B', 'Bira', 5, 1)"_s);
    }

    // Returns the frame shown and with its pending events handled, so that sizes and child
    // controls are settled before a test touches them. The caller owns the frame; the definition
    // it loads is passed as a plain pointer and is declared before the frame in the tests that
    // create one, so it outlives it.
    std::unique_ptr<TfrmDesign> Frame()
    {
        auto frame = std::make_unique<TfrmDesign>();
        frame->resize(900, 700);
        frame->show();
        QApplication::processEvents();
        return frame;
    }

    // The table name is joined into the statement, since a name cannot be bound as a parameter;
    // pass literals only.
    int Rows(const QString& table) { return Db().Scalar(u"SELECT COUNT(*) FROM "_s + table).toInt(); }
    QString TitleOf(const QString& guid)
    {
        // Reads the catalogue row itself rather than the definition object, so a test sees what
        // was written and not what is still only in memory. A guid without a row gives an empty
        // string.
        return SetupDb().Scalar(u"SELECT TITLE FROM RT_REPORTS WHERE [GUID] = ?"_s, {guid}).toString();
    }
};

// Loading runs the statement once by itself: the key box and the columns are filled before any
// action is triggered. The later steps run a changed and then a blank statement through the
// action.
TEST_P(ReportDesignDb, RunningTheSqlOffersItsFieldsAsKeys)
{
    auto report = NewDefinition();
    report->SetReportSql(u"SELECT KODU, ADI, TUTAR FROM DSGSATIS"_s);
    // YOK is no field of the statement. The list must offer the three real fields only, while the
    // box's own text still shows the stored key, so opening a report does not silently drop it.
    report->SetKeyFields(u"YOK"_s);
    auto frame = Frame();
    frame->Load(report.get());
    auto* keys = Control<QComboBox>(*frame, u"cbKeyFields"_s);
    QStringList offered;
    for (int i = 0; i < keys->count(); ++i)
        offered << keys->itemText(i);
    EXPECT_EQ(offered, (QStringList{u"KODU"_s, u"ADI"_s, u"TUTAR"_s}));
    EXPECT_EQ(keys->currentText(), u"YOK"_s) << "the box keeps a key the statement lacks";
    EXPECT_EQ(frame->View().columns.size(), 3);
    EXPECT_EQ(Control<QLineEdit>(*frame, u"txtReportId"_s)->text(), report->ReportId);
    EXPECT_TRUE(frame->ASaveReport->isEnabled()) << "the definition was changed before";

    // The editor's text runs after "Çalıştır"; an empty statement leaves no column.
    auto* memo = Control<TSqlEditor>(*frame, u"FMemo"_s);
    memo->setPlainText(u"SELECT KODU, ADET FROM DSGSATIS"_s);
    frame->AExecuteQuery->trigger();
    // The names are gathered afresh; otherwise the first run's three fields would stay in front of
    // KODU and ADET and the comparison would fail.
    offered.clear();
    for (int i = 0; i < keys->count(); ++i)
        offered << keys->itemText(i);
    EXPECT_EQ(offered, (QStringList{u"KODU"_s, u"ADET"_s}));
    EXPECT_TRUE(frame->ASaveReport->isEnabled());
    // Two blanks rather than an empty text: a statement of white space alone must also count as
    // none.
    memo->setPlainText(u"  "_s);
    frame->AExecuteQuery->trigger();
    EXPECT_TRUE(frame->View().columns.isEmpty());
}

// The text typed into the editor goes to the database when the action runs, so a DELETE is the
// plainest proof. Both halves matter: the two rows are still there, and an error was shown rather
// than the statement being dropped in silence.
TEST_P(ReportDesignDb, DesignStatementsNeverChangeData)
{
    auto report = NewDefinition();
    auto frame = Frame();
    frame->Load(report.get());
    Control<TSqlEditor>(*frame, u"FMemo"_s)->setPlainText(u"DELETE FROM DSGSATIS"_s);
    frame->AExecuteQuery->trigger();
    EXPECT_EQ(Rows(u"DSGSATIS"_s), 2) << "the statement ran read-only";
    EXPECT_FALSE(mDialogs.Errors().isEmpty()) << "the user is told";
}

TEST_P(ReportDesignDb, SavingWritesTheDefinitionAndTellsTheTree)
{
    auto report = NewDefinition(u"Eski"_s);
    report->SetReportSql(u"SELECT KODU, TUTAR FROM DSGSATIS"_s);
    report->SaveReport();
    auto frame = Frame();
    TfrmTree tree;
    // The tree is given the frame here, before anything is saved in it, so that it can follow the
    // save triggered below.
    tree.PrepareReports(Db(), frame.get(), 8, SetupDb(), u"MUDUR"_s);
    frame->Load(report.get());
    QStringList saved;
    QObject::connect(frame.get(), &TfrmDesign::reportSaved, frame.get(),
                     [&](TSrvReportDesigner* d) { saved << d->ReportId; });
    auto* title = Control<QLineEdit>(*frame, u"txtReportTitle"_s);
    // Selecting the old title makes the first typed key replace it. Without this the 100
    // characters would still include "Eski" and the stored title would not be 100 times C.
    title->selectAll();
    // Real key strokes are used because they raise textEdited, which setText does not. Of the 300
    // keys the edit keeps the first 100.
    QTest::keyClicks(title, QString(300, u'C'));
    EXPECT_EQ(title->text().size(), 100) << "the title edit takes what the column keeps";
    frame->ASaveReport->trigger();
    EXPECT_EQ(saved, QStringList{report->ReportId});
    EXPECT_EQ(TitleOf(report->ReportId), QString(100, u'C'));
    QTreeWidgetItem* node = tree.Tree()->currentItem();
    ASSERT_NE(node, nullptr) << "the tree gains the saved report";
    EXPECT_EQ(node->data(0, TfrmTree::GuidRole).toString(), report->ReportId);

    // A longer title set elsewhere is refused, and nothing is written.
    report->SetReportCaption(QString(300, u'x'));
    // Texts() gathers messages over the whole test, so it is emptied to leave just the refusal in
    // the exact comparison below.
    mDialogs.Clear();
    // The caption was set on the definition, past the edit's limit of 100, so this reaches the
    // length check made by the save itself.
    frame->ASaveReportExecute();
    EXPECT_EQ(mDialogs.Texts(), QStringList{QString::fromUtf16(kReportTitleTooLong)});
    EXPECT_EQ(TitleOf(report->ReportId), QString(100, u'C'));
}

TEST_P(ReportDesignDb, CloningFromTheFrameAddsACopy)
{
    auto report = NewDefinition(u"Satışlar"_s);
    report->SetReportSql(u"SELECT KODU FROM DSGSATIS"_s);
    report->SaveReport();
    auto frame = Frame();
    frame->Load(report.get());
    // An empty optional stands for a cancelled title prompt, which differs from a prompt accepted
    // with some text.
    mDialogs.QueueText(std::nullopt);
    frame->ACloneReport->trigger();
    EXPECT_EQ(SetupDb().Scalar(u"SELECT COUNT(*) FROM RT_REPORTS"_s).toInt(), 1) << "cancel clones nothing";
    mDialogs.QueueText(u"Satışlar 2"_s);
    frame->ACloneReport->trigger();
    EXPECT_EQ(mDialogs.Texts(), QStringList{QString::fromUtf16(kCloneCreated)});
    EXPECT_EQ(SetupDb().Scalar(u"SELECT SQL FROM RT_REPORTS WHERE TITLE = 'Satışlar 2'"_s).toString(),
              u"SELECT KODU FROM DSGSATIS"_s);
    // The copy exists only in the catalogue. Later edits in the frame still go to the original,
    // not to the clone.
    EXPECT_EQ(frame->Designer(), report.get()) << "the frame keeps its report";
}

TEST_P(ReportDesignDb, SmallCommandsOfTheFrame)
{
    auto report = NewDefinition();
    report->SetReportSql(u"SELECT KODU, TUTAR FROM DSGSATIS"_s);
    auto frame = Frame();
    frame->Load(report.get());

    // The returned pointer is not needed; Control itself fails the test when the button is
    // missing.
    Control<QWidget>(*frame, u"btnReportId"_s);
    frame->CopyReportId();
    EXPECT_EQ(QApplication::clipboard()->text(), u"ShowReport('"_s + report->ReportId + u"')"_s);
    EXPECT_EQ(mDialogs.Texts(), QStringList{QString::fromUtf16(kReportIdCopied)});

    mDialogs.Clear();
    // A disabled action ignores trigger(), so no message at all shows that it was disabled. Had it
    // run, the refusal seen a few steps later would be here already.
    frame->ADesignFR->trigger();
    EXPECT_TRUE(mDialogs.Texts().isEmpty()) << "disabled without a design";
    // Two steps hide in this action: it makes the design, then tries to open it. The second is
    // refused for want of the right, and the design made by the first must remain.
    frame->ACreateFRDesing->trigger();
    EXPECT_TRUE(TSrvReportDesigner::HasDesign(report->FastReportDesign)) << "the design is made before the designer opens";
    EXPECT_FALSE(frame->ACreateFRDesingDM->isEnabled());
    EXPECT_EQ(mDialogs.Texts(), QStringList{QString::fromUtf16(kLayoutDesignRefused)});
    mDialogs.Clear();
    frame->ADesignFR->trigger();
    EXPECT_EQ(mDialogs.Texts(), QStringList{QString::fromUtf16(kLayoutDesignRefused)})
        << "the layout designer needs its own right";
    // The same question is answered twice: No keeps the design and Yes empties it. An answer has
    // to be queued before its trigger.
    mDialogs.QueueConfirm(false);
    frame->AClearFRDesign->trigger();
    EXPECT_TRUE(TSrvReportDesigner::HasDesign(report->FastReportDesign));
    mDialogs.QueueConfirm(true);
    frame->AClearFRDesign->trigger();
    EXPECT_TRUE(report->FastReportDesign.isEmpty());
    EXPECT_EQ(mDialogs.Questions().last(), QString::fromUtf16(kClearPageDesignQuestion));

    // Without a master catalogue there is no copy to update from; nothing changes.
    mDialogs.Clear();
    frame->AUpdateFromServer->trigger();
    EXPECT_EQ(mDialogs.Texts(), QStringList{QString::fromUtf16(kNoServerCopy)});
    EXPECT_EQ(report->ReportSql(), u"SELECT KODU, TUTAR FROM DSGSATIS"_s);

    // "Sütunları Sıfırla" brings the columns back in field order with their default settings.
    QList<int> selected{0};
    frame->FocusColumn(0);
    frame->ColumnEditor()->SetRows({});
    // The click selects the column that the total goes to, so it comes before ShowTotalsEditor.
    // The single summary item then gives the reset something to remove.
    frame->ClickColumn(0, false);
    frame->ShowTotalsEditor(0, 1);
    EXPECT_EQ(report->SummaryItems.size(), 1);
    frame->AResetColumns->trigger();
    EXPECT_TRUE(report->SummaryItems.isEmpty());
    EXPECT_EQ(frame->View().columns.size(), 2);
}

TEST_P(ReportDesignDb, TheFrameRunsItsReportAndTellsTheFocusedColumn)
{
    // Declared first and so destroyed last: the frame is gone before the destructor uninstalls
    // these windows. AShowReport at the end reaches them instead of opening real ones.
    RecordingReportWindows windows;
    auto report = NewDefinition();
    report->SetReportSql(u"SELECT KODU, TUTAR FROM DSGSATIS"_s);
    report->SaveReport();
    auto frame = Frame();
    QStringList focused;
    // Connected before Load, because loading itself reports the first focused column, and the test
    // wants to see that it does so once.
    QObject::connect(frame.get(), &TfrmDesign::focusedColumnChanged, frame.get(),
                     [&](const QString& field) { focused << field; });
    frame->Load(report.get());
    EXPECT_EQ(focused, QStringList{u"KODU"_s}) << "once, when loading is over";
    frame->AFocusNextColumn->trigger();
    // The statement has two columns. The first step goes from KODU to TUTAR, this one has nowhere
    // to go and reports nothing, and the step back gives KODU: three entries in all, not four.
    frame->AFocusNextColumn->trigger();
    frame->AFocusPreColumn->trigger();
    EXPECT_EQ(focused, (QStringList{u"KODU"_s, u"TUTAR"_s, u"KODU"_s})) << "no column after the last";
    frame->ClickColumn(0, false);
    // True adds the column to the selection, false makes it the only one. So after this line
    // columns 0 and 1 are both selected, and the plain click further down drops column 1.
    frame->ClickColumn(1, true);
    QAbstractItemView* table = Control<TGridView>(*frame, u"cxGrid1"_s)->Table();
    EXPECT_TRUE(table->selectionModel()->isColumnSelected(0)) << "selected columns are painted so";
    EXPECT_TRUE(table->selectionModel()->isColumnSelected(1));
    frame->ClickColumn(0, false);
    EXPECT_FALSE(table->selectionModel()->isColumnSelected(1));
    // Only column 0, KODU, is selected at this point, so it trades places with TUTAR and is found
    // at index 1.
    frame->AMoveColumnRight->trigger();
    EXPECT_EQ(frame->View().columns[1].fieldName, u"KODU"_s);
    // Hiding clears the visible flag and leaves the columns in the list, which is why both can
    // still be read by index.
    frame->AHideAllColumns->trigger();
    EXPECT_FALSE(frame->View().columns[0].visible);
    EXPECT_FALSE(frame->View().columns[1].visible);

    // The footer popup checks the column's total and sets another.
    ASSERT_TRUE(frame->FooterPopupFor(1));
    // Gives the total kind of the checked entry, or -1 when no entry is checked. The -1 is needed
    // because 0 is a real entry, "Yok", and must not be mistaken for a missing check mark.
    const auto checkedKind = [&] {
        for (QAction* item : frame->FooterPopup()->actions()) {
            if (item->isChecked())
                return item->data().toInt();
        }
        return -1;
    };
    EXPECT_EQ(checkedKind(), 0) << "Yok";
    for (QAction* item : frame->FooterPopup()->actions()) {
        if (item->data().toInt() == 1)
            item->trigger();
    }
    EXPECT_EQ(report->SummaryItems.size(), 1);
    // The popup is prepared again for the column, because the check mark is asked for as it stands
    // after the new total.
    ASSERT_TRUE(frame->FooterPopupFor(1));
    EXPECT_EQ(checkedKind(), 1);
    // value(1) gives a default row when the editor has fewer than two, so a missing row fails the
    // comparison instead of ending the run.
    EXPECT_EQ(frame->ColumnEditor()->Rows().value(1).caption, u"DipHesaplama"_s) << "the totals editor is open";

    frame->AShowReport->trigger();
    EXPECT_EQ(windows.shown, QStringList{report->ReportId});
}

// A layout designer that marks the layout it is given and saves it, recording what it got.
class EditingLayoutDesigner : public LayoutDesigner
{
public:
    // Installing is global, so just one such designer should live at a time: a second would
    // replace the first, and the destruction of either would uninstall whichever is there.
    EditingLayoutDesigner() { SetLayoutDesigner(this); }
    ~EditingLayoutDesigner() override { SetLayoutDesigner(nullptr); }

    // Plays a whole designer session in one call: note the request, run the preview, mark the
    // layout and hand it back through request.save. Each call overwrites the fields below, so they
    // describe the last session only.
    PrintResult Design(const LayoutDesignRequest& request) override
    {
        given = request.bytes;
        title = request.title;
        // value() gives a null pointer for a name that is not in the map, so this tells whether
        // the grid's rows were passed along.
        withRows = request.dataSets.value(QString::fromUtf16(kGridPageDataSet)) != nullptr;
        // The preview callback may be unset, so it is tested before the call. Running it opens the
        // preview form, which is why the test queues an answer for that form before each designer
        // action.
        previewed = request.preview && request.preview(request.bytes).ok;
        report::LayoutResult read = report::LayoutFromXml(request.bytes);
        // An unreadable layout ends the session before the save, so saved and saveError keep their
        // earlier values.
        if (!read.Ok())
            return PrintResult::Failure(read.error);
        // The variable is the mark the test looks for: absent from the bytes given, present in the
        // bytes saved and finally in the stored row.
        read.layout->SetVariable(u"Duzenlendi"_s, u"'evet'"_s);
        saved = report::LayoutToXml(*read.layout);
        // The callback answers with a message that is empty on success. It is kept for the test to
        // check; the result returned below does not depend on it.
        saveError = request.save(saved);
        return PrintResult::Success();
    }

    QByteArray given;
    QByteArray saved;
    QString title;
    QString saveError;
    bool withRows = false;
    bool previewed = false;
};

TEST_P(ReportDesignDb, ThePageReportDesignIsEditedInTheLayoutDesignerAndSaved)
{
    // The design right is a row in USERD, apart from the administration right the fixture grants.
    // SmallCommandsOfTheFrame gets its refusal because it has no such row.
    CreateTablesOfForm({schema::FindTable("USERD")}, Db());
    Db().Exec(u"INSERT INTO USERD (KODU, FORM, LISTE, YENILE) VALUES ('MUDUR', ?, 1, 1)"_s,
              {RightsFormKey(QString::fromUtf16(kReportDesignRight))});
    // Rights are cached, so a value read before the insert could hide the new row.
    RightsCacheClear();
    EditingLayoutDesigner designer;
    auto report = NewDefinition(u"Satış Dökümü"_s);
    report->SetReportSql(u"SELECT KODU, TUTAR FROM DSGSATIS"_s);
    report->SaveReport();
    auto frame = Frame();
    frame->Load(report.get());
    // A default design opens in the designer as soon as it is made.
    mDialogs.QueueModalForm(QString::fromUtf16(kReportPreviewFormName), 0);
    frame->ACreateFRDesingDM->trigger();
    ASSERT_TRUE(TSrvReportDesigner::HasDesign(designer.given));
    EXPECT_FALSE(report::LayoutFromXml(designer.given).layout->VariableExists(u"Duzenlendi"_s));
    // These bytes already carry the designer's mark, since the session saved into the definition.
    // They serve as the expected input of the second session.
    const QByteArray generated = report->FastReportDesign;
    EXPECT_EQ(generated, designer.saved);
    frame->ASaveReport->trigger();
    // Back to an unchanged definition: with the flag cleared and the report loaded again, saving
    // is disabled. Only then does an enabled save action further down prove that the second
    // session marked the report as changed.
    report->SetDesigned(false);
    frame->Load(report.get());
    EXPECT_FALSE(frame->ASaveReport->isEnabled());

    mDialogs.QueueModalForm(QString::fromUtf16(kReportPreviewFormName), 0);
    ASSERT_TRUE(frame->ADesignFR->isEnabled());
    frame->ADesignFR->trigger();
    EXPECT_TRUE(mDialogs.Texts().isEmpty()) << mDialogs.Texts().join(u'|').toStdString();
    EXPECT_EQ(designer.given, generated);
    EXPECT_EQ(designer.title, u"Satış Dökümü"_s);
    EXPECT_TRUE(designer.withRows) << "the live preview has the frame's rows";
    EXPECT_TRUE(designer.previewed);
    EXPECT_TRUE(designer.saveError.isEmpty());
    EXPECT_EQ(report->FastReportDesign, designer.saved);
    EXPECT_TRUE(report->isDesigned());
    EXPECT_TRUE(frame->ASaveReport->isEnabled());

    // Saving the report writes the edited design.
    frame->ASaveReport->trigger();
    // Read straight from the column, so the comparison covers the way through the database and
    // shows that the bytes come back unaltered.
    const QByteArray stored =
        SetupDb().Scalar(u"SELECT FRDESIGN FROM RT_REPORTS WHERE [GUID] = ?"_s, {report->ReportId}).toByteArray();
    EXPECT_EQ(stored, designer.saved);
    const report::LayoutResult read = report::LayoutFromXml(stored);
    ASSERT_TRUE(read.Ok());
    EXPECT_TRUE(read.layout->VariableExists(u"Duzenlendi"_s));
    // A stored design is not generated over again.
    EXPECT_FALSE(frame->ACreateFRDesing->isEnabled());
}

TEST_P(ReportDesignDb, PageSettingsAreTheDefinitionsAndSavedWithIt)
{
    GridPrintLink stored;
    // Two margins tell the stages apart: 15 is stored beforehand and 22 is entered in the dialog.
    // The first must show when the dialog opens, the second in the saved settings and on the
    // generated page.
    stored.marginLeft = 15;
    auto report = NewDefinition();
    report->SetReportSql(u"SELECT KODU, TUTAR FROM DSGSATIS"_s);
    report->PreviewDesign = PageSettingsToBytes(stored);
    report->SaveReport();
    // Cleared so that isDesigned() after each dialog tells what that dialog did: still false after
    // Cancel, true after OK.
    report->SetDesigned(false);
    auto frame = Frame();
    frame->Load(report.get());

    // Cancelled: nothing changes.
    mDialogs.QueueModalForm(QString::fromUtf16(kPageSettingsFormName), QDialog::Rejected);
    frame->APageSetup->trigger();
    EXPECT_FALSE(report->isDesigned());
    EXPECT_EQ(report->PreviewDesign, PageSettingsToBytes(stored));

    // Starts at a value other than 15, so the check fails if the callback never ran or stopped
    // early.
    double shownLeft = 0;
    // The callback runs while the modal form is open, the only time its controls can be reached.
    // An ASSERT inside it leaves just the callback, not the test; shownLeft then stays 0 and the
    // check after the trigger fails.
    mDialogs.QueueModalForm(QString::fromUtf16(kPageSettingsFormName), QDialog::Accepted, [&] {
        QWidget* dialog = TopLevelNamed(QString::fromUtf16(kPageSettingsFormName));
        ASSERT_NE(dialog, nullptr);
        auto* left = dialog->findChild<QDoubleSpinBox*>(u"edSol"_s);
        shownLeft = left->value();
        left->setValue(22);
    });
    frame->APageSetup->trigger();
    EXPECT_EQ(shownLeft, 15) << "the dialog opens on the stored settings";
    EXPECT_TRUE(report->isDesigned());
    EXPECT_TRUE(frame->ASaveReport->isEnabled());
    frame->ASaveReport->trigger();
    GridPrintLink read;
    ASSERT_TRUE(LoadPageDesign(
        SetupDb().Scalar(u"SELECT PAGEDESIGN FROM RT_REPORTS WHERE [GUID] = ?"_s, {report->ReportId}).toByteArray(),
        read));
    EXPECT_EQ(read.marginLeft, 22);

    // The generated page follows them.
    frame->ACreateFRDesing->trigger();
    const report::LayoutResult design = report::LayoutFromXml(report->FastReportDesign);
    ASSERT_TRUE(design.Ok());
    EXPECT_EQ(design.layout->Pages().front().marginLeft, 22);
}

TEST_P(ReportDesignDb, CheckBoxColumnsShowNullUncheckedAndIntegersAsOneAndZero)
{
    Db().Exec(u"CREATE TABLE DSGBAYRAK (KODU NVARCHAR(10), AKTIF INT, ACIKLAMA NVARCHAR(10))"_s);
    // The stored numbers and Qt's states cross over: 1 must give Checked, which Qt numbers 2, and
    // 2 must give PartiallyChecked, which Qt numbers 1. Passing the stored number through as the
    // state would swap those two rows.
    const struct
    {
        const char16_t* kodu;
        QVariant aktif;
        Qt::CheckState shown;
    } cases[] = {
        {u"A", 1, Qt::Checked},
        {u"B", 0, Qt::Unchecked},
        {u"C", QVariant(), Qt::Unchecked},
        {u"D", 2, Qt::PartiallyChecked},
    };
    // The null case is bound as a null of integer type, because an empty QVariant has no type to
    // tell the driver which kind of null is meant.
    for (const auto& c : cases)
        Db().Exec(u"INSERT INTO DSGBAYRAK (KODU, AKTIF, ACIKLAMA) VALUES (?, ?, 'x')"_s,
                  {QString::fromUtf16(c.kodu), c.aktif.isNull() ? QVariant(QMetaType(QMetaType::Int)) : c.aktif});
    auto report = NewDefinition();
    // The order by KODU makes grid row i match cases[i], which the loop below relies on.
    report->SetReportSql(u"SELECT KODU, AKTIF, ACIKLAMA FROM DSGBAYRAK ORDER BY KODU"_s);
    auto frame = Frame();
    frame->Load(report.get());
    frame->FocusColumn(1);
    frame->ClickColumn(1, false);
    QApplication::processEvents();
    // Emits the column editor's signal as if the user had picked the kind, with the column focused
    // and selected first. Events are handled afterwards so that the model is read with the change
    // applied.
    Q_EMIT frame->ColumnEditor()->edited(u"Tip"_s, EditorKindName(TSrvEditorKind::CheckBox));
    QApplication::processEvents();
    auto* grid = Control<TGridView>(*frame, u"cxGrid1"_s);
    QAbstractItemModel* model = grid->Model();
    const int column = grid->ColumnOfField(u"AKTIF"_s);
    ASSERT_GE(column, 0);
    // A hard stop, because the loop asks for four rows by index.
    ASSERT_EQ(model->rowCount(), 4);
    for (int row = 0; row < 4; ++row) {
        EXPECT_EQ(model->index(row, column).data(Qt::CheckStateRole).toInt(), cases[row].shown) << row;
        EXPECT_FALSE(model->index(row, column).data(Qt::DisplayRole).isValid()) << "only the box shows";
    }
    const int text = grid->ColumnOfField(u"ACIKLAMA"_s);
    EXPECT_FALSE(model->index(0, text).data(Qt::CheckStateRole).isValid()) << "other columns show text";
    EXPECT_EQ(model->index(0, text).data(Qt::DisplayRole).toString(), u"x"_s);
}

TEST_P(ReportDesignDb, PastingCopiesTheColumnSettingsOfAnotherReport)
{
    auto source = NewDefinition(u"Kaynak"_s);
    source->SetReportSql(u"SELECT KODU, TUTAR FROM DSGSATIS"_s);
    auto frame = Frame();
    frame->Load(source.get());
    frame->FocusColumn(1);
    frame->ClickColumn(1, false);
    QApplication::processEvents();
    auto* caption = qobject_cast<QLineEdit*>(frame->ColumnEditor()->ValueControl(u"Başlık"_s));
    ASSERT_NE(caption, nullptr);
    caption->setText(u"Tutar (TL)"_s);
    // setText does not raise editingFinished, so it is emitted by hand; otherwise the new caption
    // would stay in the edit.
    Q_EMIT caption->editingFinished();
    QApplication::processEvents();
    EXPECT_EQ(frame->View().columns[1].caption, u"Tutar (TL)"_s);
    frame->ShowTotalsEditor(0, 1);
    // The clipboard carries only the report's id, not its settings, so the caption and the total
    // have to be saved before another report can pick them up.
    frame->ASaveReport->trigger();
    frame->CopyAllSettings();
    EXPECT_EQ(QApplication::clipboard()->text(), CopyReportText(source->ReportId));

    auto target = NewDefinition(u"Hedef"_s);
    target->SetReportSql(u"SELECT TUTAR, ADET FROM DSGSATIS"_s);
    frame->Load(target.get());
    frame->PasteSettings();
    // KODU and TUTAR are pasted onto a statement with TUTAR and ADET. KODU has no field here and
    // goes, TUTAR brings its caption and total, and ADET stays: two columns.
    const TSrvGridView& view = frame->View();
    ASSERT_EQ(view.columns.size(), 2) << "columns without a field of this statement go";
    const int tutar = view.ColumnOfField(u"TUTAR"_s);
    ASSERT_GE(tutar, 0);
    EXPECT_EQ(view.columns[tutar].caption, u"Tutar (TL)"_s);
    EXPECT_EQ(target->SummaryItems.size(), 1);

    // A clipboard text that is no GUID reaches no statement.
    QApplication::clipboard()->setText(u"~copyReport:' OR 1=1 --"_s);
    mDialogs.Clear();
    // The text has the copy prefix but no GUID behind it. It is ignored without a message, just
    // like a clipboard that holds something else.
    frame->PasteSettings();
    EXPECT_TRUE(mDialogs.Texts().isEmpty());
}

TEST_P(ReportDesignDb, AnAuthorWritesAReportThatAGroupRuns)
{
    RecordingReportWindows windows;
    auto frame = Frame();
    auto tree = std::make_unique<TfrmTree>();
    tree->PrepareReports(Db(), frame.get(), 8, SetupDb(), u"MUDUR"_s);
    // The new definition lands in the frame because the tree was given that frame above; the tests
    // that load their own definition skip this step.
    tree->ANewReport->trigger();
    ASSERT_NE(frame->Designer(), nullptr);
    TSrvReportDesigner* report = frame->Designer();

    // The wizard writes the statement.
    mDialogs.QueueModalForm(u"TFReportingTableWizard"_s, QDialog::Accepted, [] {
        // The wizard exists only while it is open, so its table and field are picked from this
        // callback.
        QWidget* form = TopLevelNamed(u"TFReportingTableWizard"_s);
        ASSERT_NE(form, nullptr);
        auto* tables = Control<QComboBox>(*form, u"txtTables"_s);
        tables->setCurrentIndex(tables->findText(u"DSGSATIS"_s, Qt::MatchFixedString));
        auto* fields = Control<QListWidget>(*form, u"lstFields"_s);
        fields->item(0)->setCheckState(Qt::Checked);
    });
    frame->ASqlWizard->trigger();
    EXPECT_TRUE(report->ReportSql().startsWith(u"SELECT TOP 100 PERCENT"_s)) << report->ReportSql().toStdString();
    // The wizard only writes the statement. The columns that the totals below need come from
    // running it.
    frame->AExecuteQuery->trigger();
    ASSERT_EQ(frame->View().columns.size(), 4);

    // Two totals.
    const int tutar = frame->View().ColumnOfField(u"TUTAR"_s);
    const int adet = frame->View().ColumnOfField(u"ADET"_s);
    // As the click makes the column the only selected one, each total goes to its own column and
    // two items result.
    frame->ClickColumn(tutar, false);
    frame->ShowTotalsEditor(0, 1);
    frame->ClickColumn(adet, false);
    frame->ShowTotalsEditor(0, 4);
    EXPECT_EQ(report->SummaryItems.size(), 2);
    auto* title = Control<QLineEdit>(*frame, u"txtReportTitle"_s);
    title->setText(u"Satış Toplamları"_s);
    // Typing is imitated: setText alone does not raise textEdited, and the definition would keep
    // its former title.
    Q_EMIT title->textEdited(title->text());
    frame->ASaveReport->trigger();
    const QString guid = report->ReportId;
    EXPECT_EQ(TitleOf(guid), u"Satış Toplamları"_s);

    // The group gets the right; a user of that group sees the report and runs it.
    const int id = SetupDb().Scalar(u"SELECT REPORTID FROM RT_REPORTS WHERE [GUID] = ?"_s, {guid}).toInt();
    // Rights refer to the numeric REPORTID, not the GUID, hence the lookup above. A right of 0
    // denies the report to KASA, and 1 allows it to MUDUR.
    SetupDb().Exec(u"INSERT INTO RT_USERRIGHTS (USERCODE, RIGHTS, REPORTID) VALUES ('KASA', 0, ?)"_s, {id});
    SetupDb().Exec(u"INSERT INTO RT_USERRIGHTS (USERCODE, RIGHTS, REPORTID) VALUES ('MUDUR', 1, ?)"_s, {id});
    // From here on an ordinary user is played. With the administrator's level still set, the test
    // would not show what a group's own rights do.
    UserLevel = 0;
    for (const QString& group : {u"KASA"_s, u"MUDUR"_s}) {
        Fsdm().UserG = group;
        TfrmTree user;
        // Without a design frame the tree can still list and run reports, which is all this user
        // does.
        user.PrepareReports(Db(), nullptr, 8, SetupDb(), group);
        QTreeWidgetItem* found = nullptr;
        for (QTreeWidgetItem* item : user.Tree()->ItemsInOrder()) {
            if (item->data(0, TfrmTree::GuidRole).toString() == guid)
                found = item;
        }
        if (group == u"KASA"_s) {
            EXPECT_EQ(found, nullptr) << "a denied group does not see it";
            continue;
        }
        ASSERT_NE(found, nullptr);
        user.Tree()->setCurrentItem(found);
        user.APreview->trigger();
    }
    // One entry, not two: KASA never found the report, so only the pass for MUDUR ran it.
    EXPECT_EQ(windows.shown, QStringList{guid});
    // The recorder counts the totals after reading the stored layout, so both made the whole way
    // from the editor through the saved report to the run.
    EXPECT_EQ(windows.summaries, 2);
}

// A TEST_P runs only once its suite is instantiated with parameters, so without this line the
// tests above would not run.
KAVIX_BOTH_BACKENDS(ReportDesignDb);

} // namespace

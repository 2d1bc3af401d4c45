/*
 * Edits one report definition: its title, SQL, key field, columns, totals and page design. Load
 * takes a TSrvReportDesigner, fills the widgets and runs the query. From then on the column state
 * lives in FView and is shown by cxGrid1, where the user can change it too. Column changes
 * therefore follow one path: TakeGrid brings the grid's state into FView, FView is changed, and
 * ApplyToGridView or ShowColumns writes it back. mFocused and FSelectedCells are indexes into
 * FView.columns and must be put right when columns move or vanish. Changes mark the designer as
 * designed, which UpdateActions turns into an enabled save command.
 */
#include "tfrmdesign.h"

#include "columnsettings.h"
#include "dialogroutines.h"
#include "dialogs.h"
#include "eabort.h"
#include "gridlayouttext.h"
#include "gridviewbinding.h"
#include "laidoutroutines.h"
#include "layoutdesigner.h"
#include "layoutxml.h"
#include "pagesettings.h"
#include "reportcatalogue.h"
#include "reportguid.h"
#include "reportrun.h"
#include "reportstatement.h"
#include "reporttreestore.h"
#include "tcolumneditor.h"
#include "tdataset.h"
#include "tdbgrid.h"
#include "tfpagesettings.h"
#include "tfreportingtablewizard.h"
#include "tfreporttooldm.h"
#include "tgridfooter.h"
#include "tgridgrouping.h"
#include "tgridview.h"
#include "tsqleditor.h"
#include "tsrvreportdesigner.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScopeGuard>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Runs `work`; an error of the system is shown and swallowed, so the frame stays usable.
template <typename Work>
void Shown(Work&& work)
{
    // An EAbort ends the work without a message. Handlers are tried in order, so the broad
    // std::exception one stands last.
    try {
        work();
    } catch (const EAbort&) {
    } catch (const ESystemError& error) {
        CurrentDialogs().Show(Dialogs::Kind::Error, ReportErrorText(error));
    } catch (const std::exception& error) {
        CurrentDialogs().Show(Dialogs::Kind::Error, QString::fromUtf8(error.what()));
    }
}

} // namespace

// Creates the widgets, then the commands, then the menus and signal handlers that use both. No
// report is loaded yet, so the closing UpdateActions leaves the commands it governs disabled.
TfrmDesign::TfrmDesign(QWidget* parent) : QWidget(parent)
{
    setObjectName(u"frmDesign"_s);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* bar = new QToolBar(this);
    bar->setObjectName(u"tbDesign"_s);
    layout->addWidget(bar);

    txtReportTitle = new QLineEdit(this);
    txtReportTitle->setObjectName(u"txtReportTitle"_s);
    txtReportTitle->setAlignment(Qt::AlignCenter);
    txtReportTitle->setMaxLength(kReportTitleLength);
    layout->addWidget(txtReportTitle);

    auto* split = new QSplitter(Qt::Vertical, this);
    FMemo = new TSqlEditor(split);
    FMemo->setObjectName(u"FMemo"_s);
    DPage = new QTabWidget(split);
    DPage->setObjectName(u"DPage"_s);
    auto* list = new QWidget(DPage);
    auto* listLayout = new QHBoxLayout(list);
    cxGrid1 = new TGridView(list);
    cxGrid1->setObjectName(u"cxGrid1"_s);
    listLayout->addWidget(cxGrid1, 3);
    auto* side = new QWidget(list);
    auto* sideLayout = new QVBoxLayout(side);
    auto* form = new QFormLayout;
    cbKeyFields = new QComboBox(side);
    cbKeyFields->setObjectName(u"cbKeyFields"_s);
    cbKeyFields->setEditable(true);
    form->addRow(u"Anahtar Alan"_s, cbKeyFields);
    auto* idRow = new QHBoxLayout;
    txtReportId = new QLineEdit(side);
    txtReportId->setObjectName(u"txtReportId"_s);
    txtReportId->setReadOnly(true);
    auto* idButton = new QToolButton(side);
    idButton->setObjectName(u"btnReportId"_s);
    idButton->setText(u"..."_s);
    idRow->addWidget(txtReportId, 1);
    idRow->addWidget(idButton);
    form->addRow(u"Rapor Id"_s, idRow);
    sideLayout->addLayout(form);
    cxVerticalGrid1 = new TColumnEditor(side);
    sideLayout->addWidget(cxVerticalGrid1, 1);
    listLayout->addWidget(side, 2);
    DPage->addTab(list, u"Liste"_s);
    split->addWidget(FMemo);
    split->addWidget(DPage);
    layout->addWidget(split, 1);

    Command(AExecuteQuery, "AExecuteQuery", u"Çalıştır"_s, &TfrmDesign::ExecuteQuery);
    // Commands given nullptr here get their handlers further down, as lambdas that also need FView
    // or mFocused; those handlers run outside Shown.
    Command(AHideAllColumns, "AHideAllColumns", u"Tüm Sütunları Gizle"_s, nullptr);
    Command(AShowAllColumns, "AShowAllColumns", u"Tüm Sütunları Göster"_s, nullptr);
    Command(AFocusPreColumn, "AFocusPreColumn", u"Önceki Sütun"_s, nullptr);
    Command(AFocusNextColumn, "AFocusNextColumn", u"Sonraki Sütun"_s, nullptr);
    Command(AMoveColumnLeft, "AMoveColumnLeft", u"Sola Taşı"_s, nullptr);
    Command(AMoveColumnRight, "AMoveColumnRight", u"Sağa Taşı"_s, nullptr);
    Command(ABestFitAllColumns, "ABestFitAllColumns", u"En Uygun Genişlik"_s, nullptr);
    Command(AResetColumns, "AResetColumns", u"Sütunları Sıfırla"_s, &TfrmDesign::AResetColumnsExecute);
    Command(ASqlWizard, "ASqlWizard", u"Sql Sihirbazı"_s, &TfrmDesign::ASqlWizardExecute);
    Command(ASaveReport, "ASaveReport", u"Kaydet"_s, &TfrmDesign::ASaveReportExecute);
    Command(ASaveToServer, "ASaveToServer", u"Sunucuya Gönder"_s, &TfrmDesign::ASaveToServerExecute);
    Command(AUpdateFromServer, "AUpdateFromServer", u"Sunucudan Güncelle"_s, &TfrmDesign::AUpdateFromServerExecute);
    Command(AOpenRpr, "AOpenRpr", u"Rpr Dosyası Aç..."_s, &TfrmDesign::AOpenRprExecute);
    Command(AShowReport, "AShowReport", u"Raporu Göster"_s, &TfrmDesign::AShowReportExecute);
    Command(ACloneReport, "ACloneReport", u"Çoğalt"_s, &TfrmDesign::ACloneReportExecute);
    Command(AShowAsFR, "AShowAsFR", u"FastReport Olarak Göster"_s, &TfrmDesign::AShowAsFRExecute);
    Command(ACreateFRDesing, "ACreateFRDesing", u"Varsayılan FastReport Tasarımını Lazer Formatta Oluştur"_s,
            &TfrmDesign::ACreateLaserDesign);
    Command(ACreateFRDesingDM, "ACreateFRDesingDM",
            u"Varsayılan FastReport Tasarımını Nokta Vuruşlu Formatta Oluştur"_s, &TfrmDesign::ACreateDotMatrixDesign);
    Command(ADesignFR, "ADesignFR", u"FastReport Tasarımını Aç..."_s, &TfrmDesign::ADesignFRExecute);
    Command(AClearFRDesign, "AClearFRDesign", u"FastReport Tasarımını Temizle"_s, &TfrmDesign::AClearFRDesignExecute);
    Command(APageSetup, "APageSetup", u"Sayfa Ayarları"_s, &TfrmDesign::APageSetupExecute);
    Command(AShowGridPreview, "AShowGridPreview", u"Önizle"_s, &TfrmDesign::AShowGridPreviewExecute);
    Command(ACopyAllSettings, "ACopyAllSettings", u"Tüm Ayarlamaları Kopyala"_s, &TfrmDesign::CopyAllSettings);
    Command(APasteSettings, "APasteSettings", u"Yapıştır"_s, &TfrmDesign::PasteSettings);
    // TakeGrid comes first so that changes made in the grid are in FView before ShowColumns writes
    // FView back over it.
    const auto allColumns = [this](bool visible) {
        TakeGrid();
        for (TSrvGridColumn& column : FView.columns)
            column.visible = visible;
        if (FDesigner)
            FDesigner->SetDesigned(true);
        ShowColumns();
    };
    connect(AHideAllColumns, &QAction::triggered, this, [allColumns] { allColumns(false); });
    connect(AShowAllColumns, &QAction::triggered, this, [allColumns] { allColumns(true); });
    connect(AFocusPreColumn, &QAction::triggered, this, [this] {
        if (mFocused > 0)
            FocusColumn(mFocused - 1);
    });
    connect(AFocusNextColumn, &QAction::triggered, this, [this] {
        if (mFocused + 1 < FView.columns.size())
            FocusColumn(mFocused + 1);
    });
    // With three columns and the focus on 1, a step of 1 moves the column to 2; a further step
    // gives 3 and is refused. The selection holds indexes that the move makes stale, so it is cut
    // down to the moved column.
    const auto moveColumn = [this](int by) {
        TakeGrid();
        const int to = mFocused + by;
        if (mFocused < 0 || to < 0 || to >= FView.columns.size())
            return;
        FView.columns.move(mFocused, to);
        mFocused = to;
        FSelectedCells = {to};
        if (FDesigner)
            FDesigner->SetDesigned(true);
        ShowColumns();
    };
    connect(AMoveColumnLeft, &QAction::triggered, this, [moveColumn] { moveColumn(-1); });
    connect(AMoveColumnRight, &QAction::triggered, this, [moveColumn] { moveColumn(1); });
    // The new widths exist only in the grid at this point; the next TakeGrid, at the latest the
    // one before saving, carries them into FView.
    connect(ABestFitAllColumns, &QAction::triggered, this, [this] {
        cxGrid1->BestFitColumns();
        if (FDesigner)
            FDesigner->SetDesigned(true);
        UpdateActions();
    });
    for (QAction* action : {AExecuteQuery, ASaveReport, ASqlWizard, AResetColumns, ACloneReport, AShowReport,
                            ASaveToServer, AUpdateFromServer})
        bar->addAction(action);

    popContent = new QMenu(this);
    popContent->setObjectName(u"popContent"_s);
    popContent->addAction(ACopyAllSettings);
    popContent->addAction(APasteSettings);
    QMenu* totals = popContent->addMenu(u"Dip Toplam"_s);
    const QStringList kinds = SummaryKindNames();
    // Each number is both the index of the caption in SummaryKindNames and the kind handed to
    // ShowTotalsEditor. Kind 3 has its own caption here, and 0 is listed last. The first argument
    // tells the footer total (0) from the group total (1).
    for (int kind : {1, 2, 3, 4, 5, 0}) {
        const QString caption = kind == 3 ? u"En Fazla"_s : kinds[kind];
        totals->addAction(caption, this, [this, kind] { ShowTotalsEditor(0, kind); });
    }
    QMenu* groupTotals = popContent->addMenu(u"Grup Dip Toplam"_s);
    for (int kind : {1, 2, 3, 4, 5, 0}) {
        const QString caption = kind == 3 ? u"En Fazla"_s : kinds[kind];
        groupTotals->addAction(caption, this, [this, kind] { ShowTotalsEditor(1, kind); });
    }
    // The clipboard can change at any time outside the frame, so its text is tested as the menu
    // opens; UpdateActions does not handle this command.
    connect(popContent, &QMenu::aboutToShow, this, [this] {
        APasteSettings->setEnabled(
            FDesigner && QApplication::clipboard()->text().startsWith(QString::fromUtf16(kCopyReportPrefix)));
    });
    // The grid shows the group-by box and the footer; the footer's popup sets a column's total.
    auto* grouping = new TGridGrouping(cxGrid1);
    grouping->SetGroupBoxVisible(true);
    grouping->SetFooterVisible(true);
    popFooter = new QMenu(this);
    popFooter->setObjectName(u"popFooter"_s);
    for (int kind : {1, 2, 3, 4, 5, 0}) {
        QAction* item = popFooter->addAction(kind == 3 ? u"En Fazla"_s : kinds[kind], this,
                                             [this, kind] { ShowTotalsEditor(0, kind); });
        item->setCheckable(true);
        item->setData(kind);
    }
    TGridFooter* footer = grouping->Footer();
    footer->setContextMenuPolicy(Qt::CustomContextMenu);
    // The click position is turned into a header section, then a field name, then an index into
    // FView. Going by field name keeps this right when the grid's columns stand in another order
    // than FView's.
    connect(footer, &QWidget::customContextMenuRequested, this, [this, footer](const QPoint& at) {
        const int section = footer->Header() ? footer->Header()->logicalIndexAt(at.x()) : -1;
        const int column = FView.ColumnOfField(footer->FieldOfSection(section));
        if (!FooterPopupFor(column))
            return;
        popFooter->exec(footer->mapToGlobal(at));
    });
    cxGrid1->Table()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(cxGrid1->Table(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { popContent->exec(cxGrid1->Table()->viewport()->mapToGlobal(at)); });
    // The model index counts grid columns, while ClickColumn wants an index into FView, so the
    // field name links the two.
    connect(cxGrid1->Table(), &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        const QString field = cxGrid1->Columns().value(index.column()).fieldName;
        ClickColumn(FView.ColumnOfField(field), QApplication::keyboardModifiers().testFlag(Qt::ControlModifier));
    });

    connect(txtReportTitle, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (FDesigner && !FLoading)
            FDesigner->SetReportCaption(text);
        UpdateActions();
    });
    // Unlike textEdited of the title box, this signal also comes when setPlainText fills the memo.
    // FLoading keeps Load from writing the text back into the designer as an edit.
    connect(FMemo, &QPlainTextEdit::textChanged, this, [this] {
        if (FDesigner && !FLoading)
            FDesigner->SetReportSql(FMemo->toPlainText());
        UpdateActions();
    });
    connect(cbKeyFields, &QComboBox::currentTextChanged, this, [this](const QString& text) {
        if (FDesigner && !FLoading)
            FDesigner->SetKeyFields(text);
        UpdateActions();
    });
    connect(idButton, &QToolButton::clicked, this, &TfrmDesign::CopyReportId);
    connect(cxVerticalGrid1, &TColumnEditor::edited, this, &TfrmDesign::ColumnEdited);
    // One data set serves the frame for its whole life: Load and FreeAll close it but do not
    // replace it.
    Q = std::make_unique<TDataSet>();
    UpdateActions();
}

TfrmDesign::~TfrmDesign()
{
    // From here on SetFocusedColumnCaption, RefreshColumnEditor and ColumnEdited return at once.
    FDestroying = true;
}

// Creates the action, stores it in the member passed by reference and adds it to the frame. A slot
// runs inside Shown, so an exception from a command becomes a message instead of leaving the
// signal handler.
QAction* TfrmDesign::Command(QAction*& target, const char* name, const QString& caption, void (TfrmDesign::*slot)())
{
    target = new QAction(caption, this);
    target->setObjectName(QString::fromLatin1(name));
    if (slot)
        connect(target, &QAction::triggered, this, [this, slot] { Shown([&] { (this->*slot)(); }); });
    addAction(target);
    return target;
}

// The list is kept by hand, so a new command has to be added here as well. The copy and paste
// commands for settings are not in it; popContent carries them.
QList<QAction*> TfrmDesign::Commands() const
{
    return {AExecuteQuery,   AHideAllColumns,  AShowAllColumns, AFocusPreColumn, AFocusNextColumn,
            AMoveColumnLeft, AMoveColumnRight, ABestFitAllColumns, AResetColumns, ASqlWizard,
            ASaveReport,     ASaveToServer,    AUpdateFromServer, AOpenRpr,     AShowReport,
            ACloneReport,    AShowAsFR,        ACreateFRDesing, ACreateFRDesingDM, ADesignFR,
            AClearFRDesign,  APageSetup,       AShowGridPreview};
}

// Has to run after each change of the designer, the columns, the focus or the designed flag, as
// the actions do not watch these themselves.
void TfrmDesign::UpdateActions()
{
    const bool loaded = FDesigner != nullptr;
    ASaveReport->setEnabled(loaded && FDesigner->isDesigned());
    // Focus and moves are offered only where there is a column to go to.
    const int columns = loaded ? int(FView.columns.size()) : 0;
    const bool focused = mFocused >= 0 && mFocused < columns;
    // With three columns and the focus on 0, only the next and move-right commands are enabled; on
    // 2, only the previous and move-left ones. With no focused column, all four are off.
    AFocusPreColumn->setEnabled(focused && mFocused > 0);
    AMoveColumnLeft->setEnabled(focused && mFocused > 0);
    AFocusNextColumn->setEnabled(focused && mFocused + 1 < columns);
    AMoveColumnRight->setEnabled(focused && mFocused + 1 < columns);
    for (QAction* a : {AExecuteQuery, ASqlWizard, AResetColumns, ACloneReport, AShowReport, ASaveToServer,
                       AUpdateFromServer, AOpenRpr, AShowAsFR, APageSetup, AShowGridPreview, AHideAllColumns,
                       AShowAllColumns, ABestFitAllColumns, ACopyAllSettings})
        a->setEnabled(loaded);
    // Two tests are at work: creating a default design depends on HasDesign, while opening and
    // clearing depend on there being any bytes at all.
    const bool hasDesign = loaded && TSrvReportDesigner::HasDesign(FDesigner->FastReportDesign);
    ACreateFRDesing->setEnabled(loaded && !hasDesign);
    ACreateFRDesingDM->setEnabled(loaded && !hasDesign);
    ADesignFR->setEnabled(loaded && !FDesigner->FastReportDesign.isEmpty());
    AClearFRDesign->setEnabled(loaded && !FDesigner->FastReportDesign.isEmpty());
}

// Makes ADesigner the edited report, or empties the frame on nullptr. The pointer is borrowed
// unless it is the one in mOwned, so the caller has to keep it alive until another Load or
// FreeAll.
void TfrmDesign::Load(TSrvReportDesigner* ADesigner)
{
    FLoading = true;
    FSelectedCells.clear();
    mFocused = -1;
    // A designer made from an Rpr file is freed when another report comes in, but kept when it is
    // loaded itself, as AOpenRprExecute does and a reload from the server may do.
    if (mOwned && mOwned.get() != ADesigner)
        mOwned.reset();
    FDesigner = ADesigner;
    FView = TSrvGridView();
    // The link starts from a new tool module's settings, so page settings of the report before do
    // not carry over.
    mLink = TfReportToolDM().CompPrinterLink1;
    if (FDesigner)
        LoadPageDesign(FDesigner->PreviewDesign, mLink);
    // Runs on each way out, including the early return below. FLoading is cleared before
    // RefreshColumnEditor, because that method emits focusedColumnChanged only when not loading.
    const auto done = qScopeGuard([this] {
        FLoading = false;
        if (mFocused < 0 && !FView.columns.isEmpty())
            mFocused = 0;
        RefreshColumnEditor();
        UpdateActions();
    });
    if (!FDesigner) {
        FMemo->clear();
        txtReportTitle->clear();
        txtReportId->clear();
        Q->Close();
        cxGrid1->SetDataSet(nullptr);
        return;
    }
    FMemo->setPlainText(FDesigner->ReportSql());
    txtReportTitle->setText(FDesigner->ReportCaption());
    txtReportId->setText(FDesigner->ReportId);
    // The old report's columns must leave the grid before the query runs; otherwise TakeGrid in
    // ExecuteQuery would bring them into the new FView.
    cxGrid1->SetDataSet(nullptr);
    cxGrid1->SetColumns({});
    Q->Close();
    Q->SetConnection(FDesigner->Cnn);
    LoadGridDesign(FView, *FDesigner);
    // Running the query sets the SQL and may adjust columns. Putting the flag back afterwards
    // keeps the mere opening of a report from counting as a change.
    const bool designed = FDesigner->isDesigned();
    // A failing statement is shown as a message and the report stays loaded, so its SQL can be
    // corrected in the memo.
    Shown([this] { ExecuteQuery(); });
    FDesigner->SetDesigned(designed);
}

void TfrmDesign::TakeGrid()
{
    // A grid without columns, as after Load or a reset, has nothing to tell, so FView stays as it
    // is.
    if (!cxGrid1->Columns().isEmpty())
        TakeFromGridView(*cxGrid1, FView);
}

// The grid gets its columns first, because PaintSelection looks the selected fields up in it.
void TfrmDesign::ShowColumns()
{
    ApplyToGridView(FView, *cxGrid1);
    PaintSelection();
    RefreshColumnEditor();
    UpdateActions();
}

// Runs the memo's SQL and rebuilds what depends on its fields: mFields, the key box, the grid and
// the column indexes. Does nothing without a report or a connection.
void TfrmDesign::ExecuteQuery()
{
    if (!FDesigner || !FDesigner->Cnn)
        return;
    FDesigner->SetReportSql(FMemo->toPlainText());
    // The grid's columns are read while it still has its data set; the line after detaches it so
    // that the query can reopen Q.
    TakeGrid();
    cxGrid1->SetDataSet(nullptr);
    const DesignQueryRun run = ExecuteDesignQuery(*FDesigner, FView, *Q);
    mFields = run.fields;
    {
        // Without the blocker, clearing the box would send an empty text to the key field handler,
        // which would overwrite the stored key.
        const QSignalBlocker blocker(cbKeyFields);
        cbKeyFields->clear();
        cbKeyFields->addItems(run.fields);
        // A stored key the statement lacks stays in the box; the rows are keyed on the first field.
        cbKeyFields->setEditText(FDesigner->KeyFields().isEmpty() ? run.keyField : FDesigner->KeyFields());
    }
    // When the statement did not run, the grid stays without a data set, but the columns in FView
    // are still shown.
    if (run.ran)
        cxGrid1->SetDataSet(Q.get());
    // The new statement may give fewer columns. With the focus on 5 and three columns left, the
    // focus goes to 0, and the next line drops index 5 from the selection.
    if (mFocused >= FView.columns.size())
        mFocused = FView.columns.isEmpty() ? -1 : 0;
    FSelectedCells.removeIf([this](int c) { return c >= FView.columns.size(); });
    ShowColumns();
}

// Lets go of the report. The grid and FDesigner are cleared before mOwned is reset, so neither
// still points at a freed designer; a borrowed designer is not deleted.
void TfrmDesign::FreeAll()
{
    FDestroying = true;
    Q->Close();
    cxGrid1->SetDataSet(nullptr);
    FDesigner = nullptr;
    mOwned.reset();
    FView = TSrvGridView();
    FDestroying = false;
    UpdateActions();
}

TSrvReportTypes TfrmDesign::GetDefatulReportType() const
{
    // Without a report the answer is the grid type.
    return FDesigner ? FDesigner->DefaultReportType() : TSrvReportTypes::tsrvRTGrid;
}

void TfrmDesign::SetDefaultReportType(TSrvReportTypes type)
{
    if (!FDesigner)
        return;
    FDesigner->SetDefaultReportType(type);
    FDesigner->SetDesigned(true);
    UpdateActions();
}

void TfrmDesign::AResetColumnsExecute()
{
    if (!FDesigner)
        return;
    ResetDesignColumns(*FDesigner, FView);
    // The grid has to be emptied as well, or TakeGrid in ExecuteQuery would put the old columns
    // back into the view that was just reset.
    cxGrid1->SetColumns({});
    ExecuteQuery();
}

// Saves in a fixed order: the title check, the grid's state into FView, FView into the designer,
// then the designer itself. A title that is too long stops it before anything is written, and an
// exception from SaveReport keeps reportSaved from being emitted.
void TfrmDesign::ASaveReportExecute()
{
    if (!FDesigner)
        return;
    if (!ReportTreeStore::TitleFits(FDesigner->ReportCaption()))
        return;
    TakeGrid();
    SaveGridDesign(FView, *FDesigner);
    FDesigner->SaveReport();
    UpdateActions();
    Q_EMIT reportSaved(FDesigner);
}

void TfrmDesign::ASaveToServerExecute()
{
    if (FDesigner && FDesigner->SaveReportToZeltoServer())
        Q_EMIT statusMessage(QString::fromUtf16(kSentToServer).arg(FDesigner->ReportCaption()));
}

void TfrmDesign::AUpdateFromServerExecute()
{
    if (!FDesigner || !UpdateDesignFromServer(*FDesigner))
        return;
    Load(FDesigner);
    // Load restores the flag it found, so the flag is set after it; the fetched definition still
    // has to be saved.
    FDesigner->SetDesigned(true);
    UpdateActions();
    Q_EMIT statusMessage(QString::fromUtf16(kTakenFromServer));
}

// Opens an Rpr file as a new report in the current report's module and category. The frame owns
// the result through mOwned.
void TfrmDesign::AOpenRprExecute()
{
    if (!FDesigner)
        return;
    const std::optional<QString> chosen = AskRprFileName();
    if (!chosen)
        return;
    auto created = TSrvReportDesigner::CreateNewReportFromRprFile(FDesigner->Aktif_Modul, *chosen,
                                                                  FDesigner->MasterGuid());
    if (!created) {
        ShowMsg(QString::fromUtf16(kNotAnRprFile).arg(*chosen));
        return;
    }
    // Load needs the connection to run the query, so the connections are set before it.
    created->Cnn = FDesigner->Cnn;
    created->CnnList = FDesigner->CnnList;
    created->Catalogue = FDesigner->Catalogue;
    // If the current report also came from an Rpr file, this assignment frees the designer
    // FDesigner points at. What is needed from it has to be copied before this line, and Load then
    // replaces the pointer.
    mOwned = std::move(created);
    Load(mOwned.get());
}

void TfrmDesign::ASqlWizardExecute()
{
    if (!FDesigner || !FDesigner->Cnn)
        return;
    QString sql;
    // On cancel the memo stays as it was. The wizard only supplies text; the query runs when the
    // user asks for it.
    if (TFReportingTableWizard::ShowWizard(*FDesigner->Cnn, sql) && !sql.isEmpty())
        FMemo->setPlainText(sql);
    FDesigner->SetReportSql(FMemo->toPlainText());
}

void TfrmDesign::ACloneReportExecute()
{
    if (!FDesigner || !FDesigner->CnnList)
        return;
    // CloneReport copies the stored row, so a report without one cannot be copied, and edits not
    // yet saved are not in the copy.
    if (FDesigner->isNew()) {
        ShowMsg(QString::fromUtf16(kSaveReportFirst));
        return;
    }
    const std::optional<QString> title = CurrentDialogs().AskText(
        u"Rapor Çoğalt"_s, QString::fromUtf16(kDesignCloneTitlePrompt), u"Kopyası - "_s + FDesigner->ReportCaption());
    if (!title)
        return;
    if (ReportTreeStore::CloneReport(*FDesigner->CnnList, FDesigner->ReportId, NewGuid(), *title))
        ShowMsg(QString::fromUtf16(kCloneCreated));
}

void TfrmDesign::AShowReportExecute()
{
    if (!FDesigner)
        return;
    // The report is run by its ID alone, so it must have been saved once.
    if (FDesigner->isNew()) {
        ShowMsg(QString::fromUtf16(kSaveReportFirst));
        return;
    }
    RunReportById(FDesigner->ReportId, FDesigner->Cnn, FDesigner->CnnList, FDesigner->Catalogue);
    Q_EMIT reportRun(FDesigner->ReportId);
}

namespace {

void Previewed(const PrintResult& result)
{
    if (!result.ok)
        ShowError(result.error);
}

} // namespace

// The caption comes from the title box, so it shows what is typed there at the moment; the other
// texts keep their defaults.
GridPageTexts TfrmDesign::PageTexts() const
{
    GridPageTexts texts;
    texts.caption = txtReportTitle->text();
    return texts;
}

// Previews the stored page design if there is one, otherwise a default one made from the grid for
// this preview only; that one is not put into the designer.
void TfrmDesign::AShowAsFRExecute()
{
    if (!FDesigner)
        return;
    TfReportToolDM dm;
    // Each tool module made here is new, so it has to be given the page settings of this report.
    dm.CompPrinterLink1 = mLink;
    const GridPageTexts texts = PageTexts();
    if (TSrvReportDesigner::HasDesign(FDesigner->FastReportDesign)) {
        const report::LayoutResult read = report::LayoutFromXml(FDesigner->FastReportDesign);
        if (!read.Ok())
            ShowError(read.error);
        Previewed(dm.Preview(*read.layout, Q.get(), texts));
        return;
    }
    Previewed(dm.Preview(dm.ACreateFRDesingExecute(*cxGrid1, 0, texts), Q.get(), texts));
}

// Makes a default page design from the grid and opens it. An existing design is not overwritten;
// it has to be cleared first.
void TfrmDesign::ACreateFRDesingExecute(int AFRReportType)
{
    if (!FDesigner || TSrvReportDesigner::HasDesign(FDesigner->FastReportDesign))
        return;
    TfReportToolDM dm;
    dm.CompPrinterLink1 = mLink;
    FDesigner->FastReportDesign = report::LayoutToXml(dm.ACreateFRDesingExecute(*cxGrid1, AFRReportType, PageTexts()));
    FDesigner->SetDesigned(true);
    UpdateActions();
    // A default design is made to be designed further.
    ADesignFRExecute();
}

void TfrmDesign::ADesignFRExecute()
{
    if (!FDesigner || FDesigner->FastReportDesign.isEmpty())
        return;
    // The save callback keeps this pointer to compare with FDesigner, so it can tell whether the
    // frame still shows the report the design was opened for.
    TSrvReportDesigner* designer = FDesigner;
    const GridPageTexts texts = PageTexts();
    LayoutDesignRequest request;
    request.bytes = designer->FastReportDesign;
    request.title = designer->ReportCaption();
    request.connection = designer->Cnn;
    request.dataSets.insert(QString::fromUtf16(kGridPageDataSet), Q.get());
    // The preview works on the bytes it is handed, not on the stored design, so changes can be
    // seen before they are saved. Bytes that cannot be read come back as a failed result.
    request.preview = [this, texts](const QByteArray& bytes) {
        const report::LayoutResult read = report::LayoutFromXml(bytes);
        if (!read.Ok())
            return PrintResult::Failure(read.error);
        return TfReportToolDM().Preview(*read.layout, Q.get(), texts);
    };
    // A save that comes after the frame took another report is refused rather than written
    // into the wrong definition.
    request.save = [this, designer](const QByteArray& bytes) -> QString {
        if (FDesigner != designer)
            return u"Rapor değişti; tasarım kaydedilemedi."_s;
        // This changes the definition in memory only; ASaveReportExecute writes it. An empty
        // return text means the design was taken, any other text is the reason for refusal.
        designer->FastReportDesign = bytes;
        designer->SetDesigned(true);
        UpdateActions();
        return {};
    };
    Previewed(OpenReportDesigner(designer->ReportCaption(), std::move(request)));
}

void TfrmDesign::APageSetupExecute()
{
    if (!FDesigner)
        return;
    const std::optional<GridPrintLink> chosen = EditPageSettings(mLink, this);
    if (!chosen)
        return;
    mLink = *chosen;
    // The settings are kept twice: mLink serves the previews of this session, and the bytes in
    // PreviewDesign are what Load reads them back from.
    FDesigner->PreviewDesign = PageSettingsToBytes(mLink);
    FDesigner->SetDesigned(true);
    UpdateActions();
}

void TfrmDesign::AClearFRDesignExecute()
{
    if (!FDesigner || FDesigner->FastReportDesign.isEmpty())
        return;
    // Clearing removes the whole page design from the definition, so it is confirmed first. The
    // stored report changes only with the next save.
    if (!Confirm(QString::fromUtf16(kClearPageDesignQuestion)))
        return;
    FDesigner->FastReportDesign.clear();
    FDesigner->SetDesigned(true);
    UpdateActions();
}

// Prints the grid as it stands, through a default layout; unlike AShowAsFRExecute it does not look
// at a stored page design.
void TfrmDesign::AShowGridPreviewExecute()
{
    if (!FDesigner)
        return;
    TfReportToolDM dm;
    dm.CompPrinterLink1 = mLink;
    const GridPageTexts texts = PageTexts();
    Previewed(dm.Preview(dm.ACreateFRDesingExecute(*cxGrid1, 0, texts), Q.get(), texts));
}

void TfrmDesign::CopyReportId()
{
    if (!FDesigner)
        return;
    // For the ID X the clipboard gets ShowReport('X'), a call with the ID in quotes.
    QApplication::clipboard()->setText(u"ShowReport('"_s + FDesigner->ReportId + u"')"_s);
    ShowMsg(QString::fromUtf16(kReportIdCopied));
}

void TfrmDesign::CopyAllSettings()
{
    if (!FDesigner)
        return;
    // The text is built from the report's ID alone, not from its settings. PasteSettings gets the
    // GUID back from it and passes that on to find the settings.
    QApplication::clipboard()->setText(CopyReportText(FDesigner->ReportId));
    Q_EMIT statusMessage(QString::fromUtf16(kSettingsCopied).arg(FDesigner->ReportCaption()));
}

void TfrmDesign::PasteSettings()
{
    if (!FDesigner)
        return;
    // A clipboard text without a report GUID is passed over without a message.
    const std::optional<QString> guid = PastedReportGuid(QApplication::clipboard()->text());
    if (!guid)
        return;
    // mFields holds the fields of the last query run, so the paste is matched against this
    // report's own statement.
    TakeGrid();
    if (PasteColumnSettings(FView, *FDesigner, *guid, mFields)) {
        ShowColumns();
        Q_EMIT statusMessage(QString::fromUtf16(kSettingsPasted));
    }
}

void TfrmDesign::CustomizationPopupShow()
{
    if (!FDesigner)
        return;
    // The column chooser works on the grid, so grid and FView are brought into line first. What
    // the user chooses there reaches FView with the next TakeGrid.
    TakeGrid();
    ApplyToGridView(FView, *cxGrid1);
    cxGrid1->ChooseColumns();
}

QString TfrmDesign::FocusedColumnCaption() const
{
    if (mFocused < 0 || mFocused >= FView.columns.size())
        return {};
    return FView.columns[mFocused].caption;
}

void TfrmDesign::SetFocusedColumnCaption(const QString& caption)
{
    if (!FDesigner || FDestroying || mFocused < 0 || mFocused >= FView.columns.size())
        return;
    TakeGrid();
    FView.columns[mFocused].caption = caption;
    FDesigner->SetDesigned(true);
    ApplyToGridView(FView, *cxGrid1);
    // The rows are set directly rather than through RefreshColumnEditor, which would emit
    // focusedColumnChanged and leave the totals view.
    if (!mShowingTotals)
        cxVerticalGrid1->SetRows(ColumnEditorRows(FView.columns[mFocused], *FDesigner));
    UpdateActions();
}

void TfrmDesign::FocusColumn(int column)
{
    if (column < 0 || column >= FView.columns.size())
        return;
    mFocused = column;
    // Moving the focus leaves an existing selection alone; only an empty one takes the focused
    // column.
    if (FSelectedCells.isEmpty())
        FSelectedCells = {column};
    RefreshColumnEditor();
    UpdateActions();
}

// Handles a click on a column of FView; a field the view does not know arrives as a negative index
// and is ignored. With Ctrl held, the free function of the same name is told so when it updates
// the selection.
void TfrmDesign::ClickColumn(int column, bool control)
{
    if (column < 0 || column >= FView.columns.size())
        return;
    ::ClickColumn(FSelectedCells, column, control);
    mFocused = column;
    PaintSelection();
    if (FDesigner)
        FDesigner->SetDesigned(true);
    RefreshColumnEditor();
    UpdateActions();
}

void TfrmDesign::PaintSelection()
{
    // The selected columns show in the grid's selection colours.
    QAbstractItemView* table = cxGrid1->Table();
    QAbstractItemModel* model = table->model();
    QItemSelectionModel* selection = table->selectionModel();
    // Without a model there are no cells to select.
    if (!model || !selection)
        return;
    QItemSelection cells;
    const int rows = model->rowCount();
    // Selected indexes belong to FView and are translated to grid columns by field name. Each
    // found column is selected from row 0 to the last row; with no rows there is no cell to paint.
    for (int c : std::as_const(FSelectedCells)) {
        const int column = cxGrid1->ColumnOfField(FView.columns.value(c).fieldName);
        if (column >= 0 && rows > 0)
            cells.select(model->index(0, column), model->index(rows - 1, column));
    }
    selection->select(cells, QItemSelectionModel::ClearAndSelect);
}

void TfrmDesign::RefreshColumnEditor()
{
    if (FDestroying)
        return;
    // Going back to the column's own rows ends the totals view, so later edits refresh these rows
    // instead.
    mShowingTotals = false;
    if (!FDesigner || mFocused < 0 || mFocused >= FView.columns.size()) {
        cxVerticalGrid1->SetRows({});
        return;
    }
    cxVerticalGrid1->SetRows(ColumnEditorRows(FView.columns[mFocused], *FDesigner));
    if (!FLoading)
        Q_EMIT focusedColumnChanged(FView.columns[mFocused].fieldName);
}

// Prepares the footer popup for a column: focus, selection and the tick on its current total.
// False means there is no such column and the popup stays closed.
bool TfrmDesign::FooterPopupFor(int column)
{
    if (!FDesigner || column < 0 || column >= FView.columns.size())
        return false;
    TakeGrid();
    mFocused = column;
    // With Ctrl the column joins the selection; without, a column outside it becomes the selection.
    if (QApplication::keyboardModifiers().testFlag(Qt::ControlModifier)) {
        if (!FSelectedCells.contains(column))
            FSelectedCells << column;
    } else if (!FSelectedCells.contains(column)) {
        FSelectedCells = {column};
    }
    PaintSelection();
    // Position 0 is the one the popup's items set through ShowTotalsEditor, so the tick is read
    // from the same place.
    const int current = FView.columns[column].summaryKind[0];
    for (QAction* item : popFooter->actions())
        item->setChecked(item->data().toInt() == current);
    return true;
}

// Sets a total on the selected columns and shows the focused column's totals in the editor. A
// negative position or kind changes no total and only opens the totals rows.
void TfrmDesign::ShowTotalsEditor(int position, int kind)
{
    if (!FDesigner || mFocused < 0 || mFocused >= FView.columns.size())
        return;
    TakeGrid();
    if (position >= 0 && kind >= 0) {
        // A focused column outside the selection replaces it, so the total does not land on
        // columns chosen earlier; with Ctrl held the selection stays.
        if (!FSelectedCells.contains(mFocused) && !QApplication::keyboardModifiers().testFlag(Qt::ControlModifier))
            FSelectedCells = {mFocused};
        SyncSummaries(FView, *FDesigner, FSelectedCells, mFocused, position, kind);
        ApplyToGridView(FView, *cxGrid1);
    }
    mShowingTotals = true;
    cxVerticalGrid1->SetRows(TotalsEditorRows(FView.columns[mFocused]));
    UpdateActions();
}

// Takes an edited value from the column editor. The grid's state is read first, the edit goes into
// FView with the selection and the focused column, and the result is written back to the grid.
void TfrmDesign::ColumnEdited(const QString& caption, const QString& value)
{
    if (!FDesigner || FDestroying)
        return;
    TakeGrid();
    ApplyColumnEdit(FView, *FDesigner, FSelectedCells, mFocused, caption, value);
    ApplyToGridView(FView, *cxGrid1);
    // The editor gets fresh rows of the kind it was showing, because one edit may alter other
    // rows. In the totals view, value() gives a default column if the focus is out of range.
    if (mShowingTotals)
        cxVerticalGrid1->SetRows(TotalsEditorRows(FView.columns.value(mFocused)));
    else
        RefreshColumnEditor();
    UpdateActions();
}

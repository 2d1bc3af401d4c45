/*
 * Shows the report catalogue of one module as a tree of categories and reports, with a search
 * line, output type buttons and the commands that arrange, edit and run the nodes.
 * PrepareReports() must come first: it stores the two databases, replaces the definition in dsg
 * and fills the tree. From then on the item data roles hold each node's row, and SaveNode() writes
 * a node back after a rename or a move. Editing loads the selected report into dsg and lends it to
 * the design frame, whose save signal returns here to refresh the node. Running a report goes
 * through Prepare(), which picks its default output, and then RunReportById().
 */
#include "tfrmtree.h"

#include "dialogroutines.h"
#include "dialogs.h"
#include "reportguid.h"
#include "reportrights.h"
#include "reportrun.h"
#include "reportsettings.h"
#include "tfrmdesign.h"
#include "tsorvanadb.h"
#include "tsrvreportdesigner.h"
#include "ttreelist.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QHash>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Kept under ImgIndexRole for nodes made by NewNode(), where FillTree() stores the report type
// instead. The icon on screen does not depend on it, since StyleNode() chooses by node type.
constexpr int kNewNodeImage = 206;

// One output button: its caption, and the type whose number becomes the button's id in the group.
struct TypeButton
{
    const char16_t* caption;
    TSrvReportTypes type;
};
// The position of a row matters. Prepare() compares the button's index with the number of the
// report's type, so each row must stand at the index equal to its enum value. The constructor also
// reads one row per element of btnRType, so the table must not be shorter than that array.
constexpr TypeButton kTypeButtons[] = {
    {u"Liste (Grid)", TSrvReportTypes::tsrvRTGrid},
    {u"Liste (Önizle)", TSrvReportTypes::tsrvRTGridPre},
    {u"Özel Tasarım", TSrvReportTypes::tsrvRTCustom},
    {u"Dinamik (Lazer)", TSrvReportTypes::tsrvRTDynLaser},
    {u"Dinamik (Nokta Vuruşlu)", TSrvReportTypes::tsrvRTDynDotMatrix},
    {u"Excel'e Gönder", TSrvReportTypes::tsrvRTExcel},
};

} // namespace

// Builds the widgets first, then the actions, then the connections. UpdateActions() comes last
// because it dereferences the actions and the tree without checking them.
TfrmTree::TfrmTree(QWidget* parent) : QWidget(parent)
{
    setObjectName(u"frmTree"_s);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* search = new QHBoxLayout;
    txtSearch = new QLineEdit(this);
    txtSearch->setObjectName(u"txtSearch"_s);
    search->addWidget(txtSearch, 1);
    auto* next = new QPushButton(u"Sonraki"_s, this);
    next->setObjectName(u"btnSearchNext"_s);
    auto* clear = new QPushButton(u"X"_s, this);
    clear->setObjectName(u"btnSearchClear"_s);
    search->addWidget(next);
    search->addWidget(clear);
    layout->addLayout(search);

    TTree = new TTreeList(this);
    TTree->setObjectName(u"TTree"_s);
    TTree->SetMaxTitleLength(kReportTitleLength);
    // A null target counts as no report, so dropping at the top level is allowed. A report is
    // refused as target, which keeps reports from getting children by dragging.
    TTree->AcceptsDrop = [this](QTreeWidgetItem*, QTreeWidgetItem* target) {
        return MayArrange() && !IsReportNode(target);
    };
    layout->addWidget(TTree, 1);

    auto* types = new QHBoxLayout;
    mTypeButtons = new QButtonGroup(this);
    mTypeButtons->setExclusive(true);
    for (int i = 0; i < int(btnRType.size()); ++i) {
        auto* button = new QToolButton(this);
        button->setObjectName(u"btnRType%1"_s.arg(i + 1));
        button->setText(QString::fromUtf16(kTypeButtons[i].caption));
        button->setCheckable(true);
        button->setAutoRaise(true);
        button->setStyleSheet(u"QToolButton:checked { color: maroon; }"_s);
        // The id is the number of the type, not the index, so idClicked and checkedId() can be
        // turned back into a type by ReportTypeFromNumber(). The object names count from one:
        // index 0 is btnRType1.
        mTypeButtons->addButton(button, int(kTypeButtons[i].type));
        types->addWidget(button);
        btnRType[i] = button;
    }
    // The group is exclusive, so once one button is checked a user's click can only move the mark,
    // not remove it.
    btnRType[0]->setChecked(true);
    types->addStretch();
    layout->addLayout(types);

    // Creates an action, stores it in the given member and adds it to this widget so that its
    // shortcuts work here. The slot may be a member function or a lambda; both are called with
    // this as context.
    const auto action = [this](QAction*& target, const char* name, const QString& caption, auto slot) {
        target = new QAction(caption, this);
        target->setObjectName(QString::fromLatin1(name));
        connect(target, &QAction::triggered, this, slot);
        addAction(target);
    };
    action(AEditReport, "AEditReport", u"Raporu Düzenle"_s, &TfrmTree::AEditReportExecute);
    action(APrepare, "APrepare", u"Hazırla"_s, &TfrmTree::APrepareExecute);
    action(APreview, "APreview", u"Önizle"_s, &TfrmTree::APreviewExecute);
    action(ANewReport, "ANewReport", u"Yeni Rapor Ekle"_s, &TfrmTree::ANewReportExecute);
    action(ATreeNewNode, "ATreeNewNode", u"Yeni Kategori"_s, &TfrmTree::ATreeNewNodeExecute);
    action(ATreeNewSubNode, "ATreeNewSubNode", u"Yeni Alt Kategori"_s, &TfrmTree::ATreeNewSubNodeExecute);
    action(ATreeNewReport, "ATreeNewReport", u"Yeni Rapor Ekle"_s, &TfrmTree::ATreeNewReportExecute);
    action(ATreeDeleteNode, "ATreeDeleteNode", u"Sil"_s, &TfrmTree::ATreeDeleteNodeExecute);
    action(ATreeExpand, "ATreeExpand", u"Genişlet"_s, [this] {
        if (QTreeWidgetItem* item = Selected())
            item->setExpanded(true);
    });
    action(ATreeColapse, "ATreeColapse", u"Daralt"_s, [this] {
        if (QTreeWidgetItem* item = Selected())
            item->setExpanded(false);
    });
    action(ATreeMoveUp, "ATreeMoveUp", u"Yukarı Taşı"_s, &TfrmTree::ATreeMoveUpExecute);
    action(ATreeMoveDown, "ATreeMoveDown", u"Aşağı Taşı"_s, &TfrmTree::ATreeMoveDownExecute);
    action(ATreeMoveLeft, "ATreeMoveLeft", u"Üst Kategoriye Taşı"_s, &TfrmTree::ATreeMoveLeftExecute);
    action(ATreeRename, "ATreeRename", u"İsim Değiştir"_s, &TfrmTree::ATreeRenameExecute);
    action(ATreeReorderAll, "ATreeReorderAll", u"Sıralamayı Düzenle"_s, &TfrmTree::Reorder);
    action(ATreeCloneReport, "ATreeCloneReport", u"Çoğalt"_s, &TfrmTree::ATreeCloneReportExecute);

    TTree->setContextMenuPolicy(Qt::CustomContextMenu);
    // The position arrives in viewport coordinates, as for any scroll area, hence the mapping
    // through the viewport and not through the tree itself.
    connect(TTree, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu menu(this);
        menu.addActions(Commands());
        menu.exec(TTree->viewport()->mapToGlobal(at));
    });
    connect(TTree, &QTreeWidget::currentItemChanged, this, &TfrmTree::UpdateActions);
    connect(TTree, &QTreeWidget::itemExpanded, this, &TfrmTree::UpdateActions);
    connect(TTree, &QTreeWidget::itemCollapsed, this, &TfrmTree::UpdateActions);
    // By now the item already sits in its new place; SaveNode() reads the new parent from the
    // tree.
    connect(TTree, &TTreeList::itemDropped, this, [this](QTreeWidgetItem* item) {
        SaveNode(item);
        UpdateActions();
    });
    // A title that could not be stored is taken back, so the tree doesn't show a name the database
    // lacks. The search key is rebuilt after that, from the title that finally stands.
    connect(TTree, &TTreeList::itemRenamed, this, [this](QTreeWidgetItem* item, const QString& oldTitle) {
        if (!SaveNode(item))
            item->setText(0, oldTitle);
        TTree->SetSearchKey(item);
    });
    connect(txtSearch, &QLineEdit::textEdited, this, &TfrmTree::SearchTyped);
    connect(next, &QPushButton::clicked, this, &TfrmTree::SearchNext);
    // QLineEdit emits textEdited for the user's typing only, not for clear(), so SearchTyped()
    // does not run here and the highlight has to be removed by hand.
    connect(clear, &QPushButton::clicked, txtSearch, [this] {
        txtSearch->clear();
        TTree->SetHighlight(QString());
    });
    connect(mTypeButtons, &QButtonGroup::idClicked, this,
            [this](int id) { ReportTypeClick(ReportTypeFromNumber(id)); });
    UpdateActions();
}

// Defined here, where TSrvReportDesigner is a complete type, as deleting it through dsg requires.
TfrmTree::~TfrmTree() = default;

QList<QAction*> TfrmTree::Commands() const
{
    // The order here is the order of the context menu.
    return {AEditReport,  APrepare,       APreview,       ANewReport,      ATreeNewNode,   ATreeNewSubNode,
            ATreeNewReport, ATreeDeleteNode, ATreeExpand,  ATreeColapse,    ATreeMoveUp,    ATreeMoveDown,
            ATreeMoveLeft, ATreeRename,    ATreeReorderAll, ATreeCloneReport};
}

// The type is stored as an int and compared as text, so 1 becomes "1" and matches. A null item, or
// one without a stored type, is treated as not being a report.
bool TfrmTree::IsReportNode(const QTreeWidgetItem* item)
{
    return item && item->data(0, ReportTypeRole).toString() == u"1"_s;
}

// Can be called again for another module or user. Both databases are kept as pointers, so they
// must outlive their use by this frame.
void TfrmTree::PrepareReports(TSorvanaDB& DB, TfrmDesign* AFrameDesign, int AAktif_Modul, TSorvanaDB& ListDB,
                              const QString& FUserG)
{
    // The design frame holds a plain pointer to the definition. It must let go before dsg is
    // replaced, or it would point to a deleted object; a definition it got from elsewhere is left
    // alone.
    if (frmDesign && frmDesign->Designer() == dsg.get())
        frmDesign->FreeAll();
    dsg = std::make_unique<TSrvReportDesigner>();
    dsg->Cnn = &DB;
    dsg->CnnList = &ListDB;
    dsg->Aktif_Modul = AAktif_Modul;
    FDB = &DB;
    FListDB = &ListDB;
    frmDesign = AFrameDesign;
    // The same design frame may be passed on repeated calls. UniqueConnection keeps one save from
    // reaching DesignSaved() several times.
    if (frmDesign)
        connect(frmDesign, &TfrmDesign::reportSaved, this, &TfrmTree::DesignSaved, Qt::UniqueConnection);
    FAktif_Modul = AAktif_Modul;
    const QList<ReportTreeRow> rows = ReportTreeStore::ReadRows(ListDB, AAktif_Modul);
    FillTree(VisibleTreeRows(rows, ReadReportRights(ListDB, FUserG), FUserG));
}

// Works in two passes, because a row may come before its parent. With rows X (parent Y) and Y (no
// parent), the first pass creates both items and the second hangs X under Y. Clearing the tree
// deletes the former items, so pointers to them must not be kept across this call.
void TfrmTree::FillTree(const QList<ReportTreeRow>& rows)
{
    TTree->setUpdatesEnabled(false);
    TTree->clear();
    QHash<QString, QTreeWidgetItem*> byGuid;
    byGuid.reserve(rows.size());
    QList<QTreeWidgetItem*> items;
    items.reserve(rows.size());
    for (const ReportTreeRow& row : rows) {
        auto* item = new QTreeWidgetItem;
        item->setText(0, row.title);
        item->setData(0, GuidRole, row.guid);
        item->setData(0, MasterGuidRole, row.masterGuid);
        item->setData(0, ReportTypeRole, row.reportType);
        item->setData(0, ReportIdRole, row.reportId);
        item->setData(0, ParentIdRole, row.parentId);
        item->setData(0, ImgIndexRole, row.reportType);
        StyleNode(item);
        TTreeList::SetSearchKey(item);
        byGuid.insert(row.guid, item);
        items << item;
    }
    QList<QTreeWidgetItem*> top;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        // A row whose parent guid is empty, not among the rows, or its own goes to the top level.
        // The parent can be absent because the rows have been filtered by the user's rights.
        QTreeWidgetItem* parent = rows[i].masterGuid.isEmpty() ? nullptr : byGuid.value(rows[i].masterGuid);
        if (parent && parent != items[i])
            parent->addChild(items[i]);
        else
            top << items[i];
    }
    TTree->addTopLevelItems(top);
    TTree->setUpdatesEnabled(true);
    UpdateActions();
}

// Reads ReportTypeRole, so that role must be set before the call. Categories are bold with a
// folder icon, reports plain with a file icon.
void TfrmTree::StyleNode(QTreeWidgetItem* item)
{
    const bool report = IsReportNode(item);
    QFont font = TTree->font();
    font.setBold(!report);
    item->setFont(0, font);
    // Looked up once, on the first call, and shared by all nodes afterwards.
    static const QIcon folder = QApplication::style()->standardIcon(QStyle::SP_DirIcon);
    static const QIcon file = QApplication::style()->standardIcon(QStyle::SP_FileIcon);
    item->setIcon(0, report ? file : folder);
}

QTreeWidgetItem* TfrmTree::Selected() const
{
    return TTree->currentItem();
}

bool TfrmTree::MayArrange() const
{
    return HasReportAdministrationRight();
}

// The variant of MayArrange() for commands: true means the user has been told and the caller must
// stop. SaveNode() and the move commands use the silent check.
bool TfrmTree::RefusedWithoutRight() const
{
    if (MayArrange())
        return false;
    ShowMsg(QString::fromUtf16(kNoReportAdministrationRight));
    return true;
}

// Derives the state of the commands from the selection, the administration right and the open list
// database. It must run after each change of the selection, of a node's place or of its expansion.
void TfrmTree::UpdateActions()
{
    QTreeWidgetItem* item = Selected();
    const bool report = IsReportNode(item);
    const bool arrange = MayArrange() && FListDB;
    AEditReport->setEnabled(report && arrange);
    APrepare->setEnabled(report);
    APreview->setEnabled(report);
    ANewReport->setEnabled(arrange);
    ATreeNewNode->setEnabled(arrange);
    ATreeNewSubNode->setEnabled(arrange);
    ATreeNewReport->setEnabled(arrange);
    for (QAction* a : {ATreeDeleteNode, ATreeRename})
        a->setEnabled(arrange && item);
    // A move, an expansion or a collapse that has nowhere to go is not offered.
    QTreeWidgetItem* parent = item ? item->parent() : nullptr;
    // The position among siblings, -1 without a selection. In a group of three, index 0 cannot
    // move up, and index 2 cannot move down because 2 + 1 is not below 3.
    const int index = !item ? -1 : parent ? parent->indexOfChild(item) : TTree->indexOfTopLevelItem(item);
    const int siblings = parent ? parent->childCount() : TTree->topLevelItemCount();
    ATreeMoveUp->setEnabled(arrange && item && index > 0);
    ATreeMoveDown->setEnabled(arrange && item && index + 1 < siblings);
    ATreeMoveLeft->setEnabled(arrange && parent);
    ATreeExpand->setEnabled(item && item->childCount() > 0 && !item->isExpanded());
    ATreeColapse->setEnabled(item && item->childCount() > 0 && item->isExpanded());
    ATreeReorderAll->setEnabled(arrange);
    ATreeCloneReport->setEnabled(arrange && report);
    TTree->setDragEnabled(arrange);
}

// Rebuilds the row from the item's data. MasterGuidRole is taken as stored, so SaveNode()
// refreshes it first. Roles that were not set, such as the report id of a new node, read as 0.
ReportTreeRow TfrmTree::RowOf(const QTreeWidgetItem* item) const
{
    ReportTreeRow row;
    row.title = item->text(0);
    row.guid = item->data(0, GuidRole).toString();
    row.masterGuid = item->data(0, MasterGuidRole).toString();
    row.reportType = item->data(0, ReportTypeRole).toInt();
    row.reportId = item->data(0, ReportIdRole).toInt();
    row.parentId = item->data(0, ParentIdRole).toInt();
    return row;
}

// Returns false without an item, a list database or the right, and otherwise the result of the
// store. The place in the tree decides the parent: the stored parent guid is overwritten from it
// before the row is built, and becomes empty at the top level.
bool TfrmTree::SaveNode(QTreeWidgetItem* item)
{
    if (!item || !FListDB || !MayArrange())
        return false;
    QTreeWidgetItem* parent = item->parent();
    item->setData(0, MasterGuidRole, parent ? parent->data(0, GuidRole).toString() : QString());
    return ReportTreeStore::SaveNode(*FListDB, RowOf(item), FAktif_Modul, TTree->AbsoluteIndex(item));
}

// Adds a node with a fresh guid to the tree only and selects it; nothing is written to the
// database here. The row is stored when SaveNode() runs, for instance after a rename.
QTreeWidgetItem* TfrmTree::NewNode(QTreeWidgetItem* parent, int reportType, const QString& title)
{
    auto* item = new QTreeWidgetItem;
    item->setText(0, title);
    item->setData(0, GuidRole, NewGuid());
    item->setData(0, MasterGuidRole, parent ? parent->data(0, GuidRole).toString() : QString());
    item->setData(0, ReportTypeRole, reportType);
    item->setData(0, ImgIndexRole, kNewNodeImage);
    StyleNode(item);
    if (parent) {
        parent->addChild(item);
        // The parent is opened so that the new node is visible when it becomes current or its
        // title is edited.
        parent->setExpanded(true);
    } else {
        TTree->addTopLevelItem(item);
    }
    TTree->setCurrentItem(item);
    UpdateActions();
    return item;
}

// The selected category itself, or the category around a selected report. Null means the top
// level: nothing is selected, or the report has no parent.
QTreeWidgetItem* TfrmTree::CategoryForNew() const
{
    QTreeWidgetItem* item = Selected();
    if (!item)
        return nullptr;
    return IsReportNode(item) ? item->parent() : item;
}

void TfrmTree::AddNode(int reportType, bool besideSelection)
{
    if (RefusedWithoutRight())
        return;
    // Beside the selection means under the same parent, so with a top-level node selected the new
    // one is top-level too. Otherwise the node goes into the category from CategoryForNew().
    QTreeWidgetItem* parent = besideSelection ? (Selected() ? Selected()->parent() : nullptr) : CategoryForNew();
    QTreeWidgetItem* item = NewNode(parent, reportType, QString());
    if (reportType == 1)
        TTree->StartRename(item);
    else
        Q_EMIT statusMessage(QString::fromUtf16(kNewCategoryUnnamed));
}

void TfrmTree::ATreeNewNodeExecute()
{
    AddNode(0, true);
}

void TfrmTree::ATreeNewSubNodeExecute()
{
    AddNode(0, false);
}

void TfrmTree::ATreeNewReportExecute()
{
    AddNode(1, false);
}

void TfrmTree::ATreeRenameExecute()
{
    QTreeWidgetItem* item = Selected();
    if (!item)
        return;
    if (RefusedWithoutRight())
        return;
    TTree->StartRename(item);
}

// Takes the item out and inserts it under the given parent, null being the top level, then stores
// it. The index counts the siblings after the removal. The parent must not be the item itself or
// lie beneath it.
void TfrmTree::Reparent(QTreeWidgetItem* item, QTreeWidgetItem* parent, int index)
{
    QTreeWidgetItem* from = item->parent();
    // Remembered because an item loses its expansion when it leaves the tree.
    const bool expanded = item->isExpanded();
    if (from)
        from->removeChild(item);
    else
        TTree->takeTopLevelItem(TTree->indexOfTopLevelItem(item));
    if (parent)
        parent->insertChild(index, item);
    else
        TTree->insertTopLevelItem(index, item);
    item->setExpanded(expanded);
    TTree->setCurrentItem(item);
    SaveNode(item);
    UpdateActions();
}

void TfrmTree::MoveAmongSiblings(int by)
{
    QTreeWidgetItem* item = Selected();
    if (!item || !MayArrange())
        return;
    QTreeWidgetItem* parent = item->parent();
    const int index = parent ? parent->indexOfChild(item) : TTree->indexOfTopLevelItem(item);
    const int count = parent ? parent->childCount() : TTree->topLevelItemCount();
    // No correction is needed for the removed item. Moving B down in A, B, C asks for index 2:
    // taking B out leaves A, C, and inserting at 2 gives A, C, B.
    if (index + by >= 0 && index + by < count)
        Reparent(item, parent, index + by);
}

void TfrmTree::ATreeMoveUpExecute()
{
    MoveAmongSiblings(-1);
}

void TfrmTree::ATreeMoveDownExecute()
{
    MoveAmongSiblings(1);
}

void TfrmTree::ATreeMoveLeftExecute()
{
    QTreeWidgetItem* item = Selected();
    if (!item || !item->parent() || !MayArrange())
        return;
    // The item becomes the first child of its grandparent, or the first top-level node when its
    // parent has none above it.
    Reparent(item, item->parent()->parent(), 0);
}

void TfrmTree::ATreeDeleteNodeExecute()
{
    QTreeWidgetItem* item = Selected();
    if (!item || !FListDB)
        return;
    if (RefusedWithoutRight())
        return;
    const bool report = IsReportNode(item);
    if (!Confirm(QString::fromUtf16(report ? kDeleteReportQuestion : kDeleteCategoryQuestion)))
        return;
    // Nodes beneath a category would lose their place: the category stays until they move.
    if (item->childCount() > 0) {
        ShowMsg(QString::fromUtf16(kCategoryNotEmpty));
        return;
    }
    // The database goes first; if it refuses, the node stays in the tree.
    if (!ReportTreeStore::DeleteNode(*FListDB, item->data(0, GuidRole).toString()))
        return;
    // Deleting a QTreeWidgetItem also removes it from its tree. The siblings have shifted, so the
    // move commands are worked out again.
    delete item;
    UpdateActions();
}

void TfrmTree::ATreeCloneReportExecute()
{
    QTreeWidgetItem* item = Selected();
    if (!IsReportNode(item) || !FListDB)
        return;
    if (RefusedWithoutRight())
        return;
    const std::optional<QString> title = CurrentDialogs().AskText(
        u"Rapor Çoğalt"_s, QString::fromUtf16(kCloneTitlePrompt), u"Kopyası - "_s + item->text(0));
    // No value means the dialog was cancelled, which differs from an empty title.
    if (!title)
        return;
    // The copy gets its own guid and is made in the database; no node is added to the tree here.
    if (ReportTreeStore::CloneReport(*FListDB, item->data(0, GuidRole).toString(), NewGuid(), *title))
        ShowMsg(QString::fromUtf16(kCloneCreated));
}

// Hands the guids of the nodes to the store in tree order, so the position in the list is the
// order to be saved.
void TfrmTree::Reorder()
{
    if (!FListDB || !MayArrange())
        return;
    QStringList guids;
    for (QTreeWidgetItem* item : TTree->ItemsInOrder())
        guids << item->data(0, GuidRole).toString();
    ReportTreeStore::Reorder(*FListDB, guids);
    Q_EMIT statusMessage(QString::fromUtf16(kTreeOrderSaved));
}

// Runs on each edit of the search text. Percent signs are dropped, so "a%b" searches for "ab"; an
// empty text just removes the highlight.
void TfrmTree::SearchTyped(const QString& text)
{
    const QString needle = QString(text).remove(u'%');
    TTree->SetHighlight(needle);
    if (needle.isEmpty())
        return;
    // The search starts at the selection itself, not after it, so that typing on need not leave a
    // node that still matches.
    QTreeWidgetItem* start = Selected() ? Selected() : TTree->FirstItem();
    if (QTreeWidgetItem* found = TTree->FindFrom(start, needle))
        TTree->FocusItem(found);
    else if (!TTree->FindFrom(TTree->FirstItem(), needle))
        Q_EMIT statusMessage(QString::fromUtf16(kSearchNotFound).arg(needle));
}

void TfrmTree::SearchNext()
{
    TTree->setFocus();
    const QString needle = txtSearch->text().remove(u'%');
    if (needle.isEmpty())
        return;
    // Starts one node past the selection, otherwise the current match would be found again. If
    // nothing follows, a second search from the first node wraps around.
    QTreeWidgetItem* found = TTree->FindFrom(TTreeList::NextInOrder(Selected()), needle);
    if (!found)
        found = TTree->FindFrom(TTree->FirstItem(), needle);
    if (found)
        TTree->FocusItem(found);
    else
        Q_EMIT statusMessage(QString::fromUtf16(kSearchNotFound).arg(needle));
}

// Loads into the shared dsg, the definition the design frame may be showing. Prepare() avoids this
// by using a local one.
bool TfrmTree::LoadSelected(bool forPreview)
{
    QTreeWidgetItem* item = Selected();
    if (!IsReportNode(item) || !dsg)
        return false;
    return dsg->LoadReport(item->data(0, GuidRole).toString(), forPreview);
}

void TfrmTree::APrepareExecute()
{
    // Prepare() returns true only with a report selected and a button checked, so neither pointer
    // used in the message is null.
    if (Prepare())
        Q_EMIT statusMessage(QString::fromUtf16(kReportPrepared)
                                 .arg(Selected()->text(0), mTypeButtons->checkedButton()->text()));
}

// Loads the selected report to learn its default output and presses that button. On a failed load
// the buttons and mPreparedGuid stay as they were.
bool TfrmTree::Prepare()
{
    QTreeWidgetItem* item = Selected();
    if (!IsReportNode(item) || !FListDB)
        return false;
    // Prepared on a definition of its own: the one in the design frame stays as it is.
    TSrvReportDesigner prepared;
    prepared.Cnn = FDB;
    prepared.CnnList = FListDB;
    FLoading = true;
    const bool loaded = prepared.LoadReport(item->data(0, GuidRole).toString(), true);
    FLoading = false;
    if (!loaded)
        return false;
    // Remembered so that a preview of the same report does not prepare again, which would undo an
    // output the user has chosen since.
    mPreparedGuid = prepared.ReportId;
    const int type = int(prepared.DefaultReportType());
    for (int i = 0; i < int(btnRType.size()); ++i) {
        QFont font = btnRType[i]->font();
        // Bold marks the report's default and stays there when the user presses another button;
        // the check mark shows the current choice.
        font.setBold(i == type);
        btnRType[i]->setFont(font);
        if (i == type)
            btnRType[i]->setChecked(true);
    }
    return mTypeButtons->checkedButton() != nullptr;
}

TSrvReportTypes TfrmTree::PressedReportType() const
{
    const int id = mTypeButtons->checkedId();
    // checkedId() is -1 when no button is checked; type number 0 is used then.
    return ReportTypeFromNumber(id < 0 ? 0 : id);
}

void TfrmTree::APreviewExecute()
{
    QTreeWidgetItem* item = Selected();
    if (!IsReportNode(item) || !FDB)
        return;
    const QString guid = item->data(0, GuidRole).toString();
    // Must come before PressedReportType(): preparing a newly selected report moves the check to
    // its default output, which is the one to run.
    if (mPreparedGuid != guid)
        Prepare();
    RunReportById(guid, FDB, FListDB, ReportCatalogue::Local, PressedReportType());
    Q_EMIT reportRun(guid);
}

// A click on an output button both chooses the output and runs the selected report with it.
void TfrmTree::ReportTypeClick(TSrvReportTypes type)
{
    Q_EMIT reportTypeClicked(type);
    QTreeWidgetItem* item = Selected();
    // Done before the clicked button is set, so that mPreparedGuid already matches and
    // APreviewExecute() does not prepare again and replace the clicked output with the default.
    if (IsReportNode(item) && mPreparedGuid != item->data(0, GuidRole).toString())
        Prepare();
    // Prepare() may have moved the check to the report's default, so the clicked type is pressed
    // again.
    if (QAbstractButton* button = mTypeButtons->button(int(type)))
        button->setChecked(true);
    // The output stays chosen for the next run; without a report there is nothing to run now.
    if (IsReportNode(item))
        APreviewExecute();
    else
        Q_EMIT statusMessage(QString::fromUtf16(kChooseAReport));
}

QString TfrmTree::GetSelectedReportUUID(bool OnlyReport)
{
    QTreeWidgetItem* item = Selected();
    if (!OnlyReport || !IsReportNode(item))
        return {};
    const QString guid = item->data(0, GuidRole).toString();
    // Asking for the guid also prepares the report, so the output buttons then fit the report the
    // caller receives.
    if (mPreparedGuid != guid)
        Prepare();
    return guid;
}

// Loads the report into dsg and shows it in the design frame, if there is one, before startDesign
// is emitted. The frame and the listeners get a plain pointer; dsg remains the owner.
void TfrmTree::AEditReportExecute()
{
    if (!IsReportNode(Selected()))
        return;
    if (RefusedWithoutRight())
        return;
    FLoading = true;
    const bool loaded = LoadSelected(false);
    FLoading = false;
    if (!loaded)
        return;
    if (frmDesign)
        frmDesign->Load(dsg.get());
    Q_EMIT startDesign(dsg.get());
}

void TfrmTree::ANewReportExecute()
{
    if (!FListDB)
        return;
    if (RefusedWithoutRight())
        return;
    QTreeWidgetItem* item = Selected();
    QString master;
    // The category for the new report: that of a selected report, or the selected category itself.
    // It stays empty, for the top level, without a selection.
    if (item)
        master = IsReportNode(item) ? item->data(0, MasterGuidRole).toString() : item->data(0, GuidRole).toString();
    // The report exists only as a definition so far. Its node appears when the design frame
    // reports the save and ReportSaved() finds no item with its guid.
    auto created = TSrvReportDesigner::CreateNewReport(FAktif_Modul, u"Yeni Rapor"_s, master);
    created->Cnn = FDB;
    created->CnnList = FListDB;
    dsg = std::move(created);
    if (frmDesign)
        frmDesign->Load(dsg.get());
    Q_EMIT newReport(dsg.get());
}

// Brings the tree in line with a saved definition and returns its node, which is either found by
// guid and retitled or newly created. It changes only the tree, not the database.
QTreeWidgetItem* TfrmTree::ReportSaved(const TSrvReportDesigner& ADesigned)
{
    QTreeWidgetItem* found = nullptr;
    for (QTreeWidgetItem* item : TTree->ItemsInOrder()) {
        if (item->data(0, GuidRole).toString() == ADesigned.ReportId) {
            found = item;
            break;
        }
    }
    if (found) {
        found->setText(0, ADesigned.ReportCaption());
    } else {
        QTreeWidgetItem* parent = CategoryForNew();
        found = NewNode(parent, 1, ADesigned.ReportCaption());
        // NewNode() gave the item a guid of its own. It is replaced by the report's, so that the
        // next save finds this node instead of adding a second one.
        found->setData(0, GuidRole, ADesigned.ReportId);
    }
    TTreeList::SetSearchKey(found);
    TTree->FocusItem(found);
    return found;
}

void TfrmTree::DesignSaved(TSrvReportDesigner* ADesigner)
{
    if (ADesigner)
        ReportSaved(*ADesigner);
}

// Detaches the design frame before deleting the definition it points to. Forgetting the prepared
// guid makes the next preview prepare its report afresh.
void TfrmTree::FreeAll()
{
    if (frmDesign && frmDesign->Designer() == dsg.get())
        frmDesign->FreeAll();
    dsg.reset();
    mPreparedGuid.clear();
}

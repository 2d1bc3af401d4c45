/*
 * Checks the report tree on two levels. The plain tests feed hand-made rows to VisibleTreeRows and
 * CloneReportStatement without a database. The database tests fill RT_REPORTS with a fixed set of
 * categories and reports, open the tree for group MUDUR and compare the items with the rows after
 * each action. Their expected numbers all come from the layout built in SetUp, so a node added or
 * moved there changes many of them. Arranging needs the administration right, which a test grants
 * itself before it opens the frame.
 */
#include "tfrmtree.h"

#include "reportguid.h"
#include "reportingfixture.h"
#include "designtestsupport.h"
#include "ttreelist.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The guid doubles as the title, so expected results can be read as names. Type 0 is a category
// and 1, the default, a report.
ReportTreeRow Node(int id, const QString& guid, const QString& master, int type = 1)
{
    ReportTreeRow row;
    row.reportId = id;
    row.guid = guid;
    row.masterGuid = master;
    row.reportType = type;
    row.title = guid;
    return row;
}

// Keeps the order of the rows, so the comparisons also check that filtering does not reorder them.
QStringList Guids(const QList<ReportTreeRow>& rows)
{
    QStringList guids;
    for (const ReportTreeRow& row : rows)
        guids << row.guid;
    return guids;
}

// A denial counts for everything beneath the denied node, however deep. Denying 3 hides R, then D
// under it and E under D, while K and A above stay. X stays in every case although its parent is
// not in the list: an unknown parent is no reason to hide a row.
TEST(ReportTreeRows, ADeniedNodeHidesItsWholeBranch)
{
    // K (1) > A (2) > R (3) > D (4) > E (5); O (6) beside; X (7) under a parent of another module.
    const QList<ReportTreeRow> rows = {Node(1, u"K"_s, {}, 0), Node(2, u"A"_s, u"K"_s, 0), Node(3, u"R"_s, u"A"_s, 0),
                                       Node(4, u"D"_s, u"R"_s, 0), Node(5, u"E"_s, u"D"_s), Node(6, u"O"_s, {}),
                                       Node(7, u"X"_s, u"ELSEWHERE"_s)};
    // The rights are given as group, right and report id. A row hides something only when the
    // group matches, the right is 0 and the id is set; the last three cases each break one of
    // these.
    struct Case
    {
        const char* name;
        QList<ReportRightRow> rights;
        QStringList shown;
    };
    const Case cases[] = {
        {"no rights rows", {}, {u"K"_s, u"A"_s, u"R"_s, u"D"_s, u"E"_s, u"O"_s, u"X"_s}},
        {"the top category, four levels deep", {{u"MUDUR"_s, 0, 1}}, {u"O"_s, u"X"_s}},
        {"a sub-category", {{u"MUDUR"_s, 0, 3}}, {u"K"_s, u"A"_s, u"O"_s, u"X"_s}},
        {"a right of 1 hides nothing", {{u"MUDUR"_s, 1, 1}}, {u"K"_s, u"A"_s, u"R"_s, u"D"_s, u"E"_s, u"O"_s, u"X"_s}},
        {"another group", {{u"KASA"_s, 0, 1}}, {u"K"_s, u"A"_s, u"R"_s, u"D"_s, u"E"_s, u"O"_s, u"X"_s}},
        {"a row without report", {{u"MUDUR"_s, 0, std::nullopt}},
         {u"K"_s, u"A"_s, u"R"_s, u"D"_s, u"E"_s, u"O"_s, u"X"_s}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Guids(VisibleTreeRows(rows, c.rights, u"MUDUR"_s)), c.shown) << c.name;
}

// A is the parent of B and B of A, so a walk up the parents never meets a top node and would go on
// for ever without a stop. The denial names report 9, which neither row has, so both must stay
// visible.
TEST(ReportTreeRows, ACycleInTheParentsEndsTheWalk)
{
    const QList<ReportTreeRow> rows = {Node(1, u"A"_s, u"B"_s, 0), Node(2, u"B"_s, u"A"_s, 0)};
    EXPECT_EQ(Guids(VisibleTreeRows(rows, {{u"MUDUR"_s, 0, 9}}, u"MUDUR"_s)), (QStringList{u"A"_s, u"B"_s}));
}

TEST(ReportTreeRows, TheCloneStatementBindsItsValues)
{
    // REPORTID is left out of the copied columns, GUID and TITLE become parameters, RPRNAME is set
    // to NULL and the others are copied by name. The parameters follow the question marks: new
    // key, title, old key. The quote in O'Brien stays single because the title is bound and not
    // written into the text.
    const BoundStatement s = CloneReportStatement({u"REPORTID"_s, u"GUID"_s, u"TITLE"_s, u"SQL"_s, u"RPRNAME"_s,
                                                   u"MASTERGUID"_s},
                                                  u"{NEW}"_s, u"O'Brien"_s, u"{OLD}"_s);
    EXPECT_EQ(s.sql, u"INSERT INTO RT_REPORTS ([GUID],\n[TITLE],\n[SQL],\n[RPRNAME],\n[MASTERGUID])\n"
                     u"SELECT ?,\n?,\n[SQL],\nNULL,\n[MASTERGUID]\nFROM RT_REPORTS\nWHERE [GUID] = ?"_s);
    EXPECT_EQ(s.params, (QVariantList{u"{NEW}"_s, u"O'Brien"_s, u"{OLD}"_s}));
}

class ReportTreeDb : public ReportingFixture
{
protected:
    // Builds ten rows with order numbers 0 to 9. Nine belong to module 8 and one to module 3, and
    // MUDUR is denied one category with the report in it, so seven nodes are visible.
    void SetUp() override
    {
        ReportingFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Db().Exec(u"CREATE TABLE TREESTOK (KODU NVARCHAR(10))"_s);
        Db().Exec(u"INSERT INTO TREESTOK (KODU) VALUES ('A')"_s);
        // Satış (cat) > Günlük (cat) > Gün Sonu, Kasa ; Satış > Özet ; Stok (cat) > Sayım ; Gizli (cat) > Maaş
        mSatis = Add(u"Satış"_s, 0, {}, 0);
        mGunluk = Add(u"Günlük"_s, 0, mSatis, 1);
        mGunSonu = Add(u"Gün Sonu"_s, 1, mGunluk, 2);
        mKasa = Add(u"Kasa"_s, 1, mGunluk, 3);
        mOzet = Add(u"Özet"_s, 1, mSatis, 4);
        mStok = Add(u"Stok"_s, 0, {}, 5);
        mSayim = Add(u"Sayım"_s, 1, mStok, 6);
        mGizli = Add(u"Gizli"_s, 0, {}, 7);
        mMaas = Add(u"Maaş"_s, 1, mGizli, 8);
        // Its guid is not kept; the row is there only to be left out, as the tree is opened for
        // module 8.
        Add(u"Başka modül"_s, 1, {}, 9, 3);
        // The database hands out REPORTID, so it is read back before the right can refer to it.
        const int gizliId = SetupDb().Scalar(u"SELECT REPORTID FROM RT_REPORTS WHERE [GUID] = ?"_s, {mGizli}).toInt();
        SetupDb().Exec(u"INSERT INTO RT_USERRIGHTS (USERCODE, RIGHTS, REPORTID) VALUES ('MUDUR', 0, ?)"_s, {gizliId});
    }

    // Writes the row directly, without ReportTreeStore, so the starting data does not depend on
    // the code under test. A category gets no statement; a report gets one that can run.
    QString Add(const QString& title, int type, const QString& master, int order, int module = 8)
    {
        const QString guid = NewGuid();
        SetupDb().Exec(u"INSERT INTO RT_REPORTS ([GUID], MASTERGUID, TITLE, REPORTTYPE, ORDERNO, MODULEID, SQL) "
                       u"VALUES (?, ?, ?, ?, ?, ?, ?)"_s,
                       {guid, master.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : master, title, type,
                        order, module, type == 1 ? u"SELECT KODU FROM TREESTOK"_s : QString()});
        return guid;
    }

    // Each call fills a new tree from the table, so a second frame shows what the first one really
    // saved. No design frame is passed.
    std::unique_ptr<TfrmTree> Frame()
    {
        auto frame = std::make_unique<TfrmTree>();
        frame->PrepareReports(Db(), nullptr, 8, SetupDb(), u"MUDUR"_s);
        frame->resize(400, 600);
        frame->show();
        QApplication::processEvents();
        return frame;
    }

    // Gives nullptr for a node that is not in the tree, be it hidden, deleted or not yet filled
    // in. Tests use that result as a check of its own.
    static QTreeWidgetItem* ItemOf(TfrmTree& frame, const QString& guid)
    {
        for (QTreeWidgetItem* item : frame.Tree()->ItemsInOrder()) {
            if (item->data(0, TfrmTree::GuidRole).toString() == guid)
                return item;
        }
        return nullptr;
    }

    QVariantList RowOf(const QString& guid)
    {
        // The tests read this row by position: 0 title, 1 master, 2 order number, 3 type, 4
        // module. Keep the column order when adding one. An empty list means that there is no such
        // row.
        const QList<QVariantList> rows =
            TableRows(SetupDb(), u"SELECT TITLE, MASTERGUID, ORDERNO, REPORTTYPE, MODULEID FROM RT_REPORTS "
                                 u"WHERE [GUID] = '%1'"_s.arg(guid));
        return rows.isEmpty() ? QVariantList() : rows.front();
    }

    QString mSatis, mGunluk, mGunSonu, mKasa, mOzet, mStok, mSayim, mGizli, mMaas;
};

TEST_P(ReportTreeDb, TheTreeShowsWhatTheGroupMaySee)
{
    auto frame = Frame();
    QStringList titles;
    for (QTreeWidgetItem* item : frame->Tree()->ItemsInOrder())
        titles << item->text(0);
    // Parents come before their children and siblings go by order number. Gizli and Maaş are
    // missing through the denied right, and the tenth row through its module.
    EXPECT_EQ(titles, (QStringList{u"Satış"_s, u"Günlük"_s, u"Gün Sonu"_s, u"Kasa"_s, u"Özet"_s, u"Stok"_s,
                                   u"Sayım"_s}));
    QTreeWidgetItem* satis = ItemOf(*frame, mSatis);
    ASSERT_NE(satis, nullptr);
    EXPECT_TRUE(satis->font(0).bold()) << "categories are bold";
    EXPECT_FALSE(ItemOf(*frame, mOzet)->font(0).bold());
    EXPECT_EQ(satis->childCount(), 2);
}

TEST_P(ReportTreeDb, SearchSelectsTheNextMatchAndWrapsOnce)
{
    auto frame = Frame();
    auto* search = frame->findChild<QLineEdit*>(u"txtSearch"_s);
    ASSERT_NE(search, nullptr);
    search->setText(u"gün"_s);
    // setText does not raise textEdited, so it is emitted to start the search that typing would
    // start.
    Q_EMIT search->textEdited(search->text());
    QTreeWidgetItem* current = frame->Tree()->currentItem();
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->text(0), u"Günlük"_s);
    // "gün" occurs in Günlük and Gün Sonu only, whatever the case of the letters. The second match
    // is a child of the first, so showing it has to open that category.
    frame->findChild<QPushButton*>(u"btnSearchNext"_s)->click();
    EXPECT_EQ(frame->Tree()->currentItem()->text(0), u"Gün Sonu"_s);
    EXPECT_TRUE(ItemOf(*frame, mGunluk)->isExpanded()) << "its categories open";
    frame->findChild<QPushButton*>(u"btnSearchNext"_s)->click();
    EXPECT_EQ(frame->Tree()->currentItem()->text(0), u"Günlük"_s) << "wraps to the top";
    // No signal is emitted this time, so the new text is first used by the click below.
    search->setText(u"yok"_s);
    frame->findChild<QPushButton*>(u"btnSearchNext"_s)->click();
    EXPECT_EQ(frame->Tree()->currentItem()->text(0), u"Günlük"_s) << "nothing found: the selection stays";
    frame->findChild<QPushButton*>(u"btnSearchClear"_s)->click();
    EXPECT_TRUE(search->text().isEmpty());
}

TEST_P(ReportTreeDb, DragAndDropMovesOnlyOntoCategories)
{
    GrantAdministration();
    auto frame = Frame();
    TTreeList* tree = frame->Tree();
    QTreeWidgetItem* satis = ItemOf(*frame, mSatis);
    QTreeWidgetItem* gunluk = ItemOf(*frame, mGunluk);
    tree->setCurrentItem(satis);
    // A node dropped into its own branch would cut that branch off from the top, so the drop is
    // refused before anything is saved.
    EXPECT_FALSE(tree->DropOn(satis, gunluk)) << "onto its own child";
    EXPECT_EQ(RowOf(mSatis)[1].toString(), QString()) << "nothing written";
    EXPECT_EQ(satis->parent(), nullptr);
    EXPECT_FALSE(tree->DropOn(ItemOf(*frame, mKasa), ItemOf(*frame, mSayim))) << "onto a report";
    EXPECT_EQ(RowOf(mKasa)[1].toString(), mGunluk);

    // The one allowed drop: a report onto a category other than its own. The new master and the
    // new place in the tree are both written at once.
    ASSERT_TRUE(tree->DropOn(ItemOf(*frame, mKasa), ItemOf(*frame, mStok)));
    const QVariantList kasa = RowOf(mKasa);
    EXPECT_EQ(kasa[1].toString(), mStok);
    // The order number is the item's position counted over the whole tree, not among its siblings.
    EXPECT_EQ(kasa[2].toInt(), tree->AbsoluteIndex(ItemOf(*frame, mKasa)));

    // Without the administration right nothing moves.
    UserLevel = 0;
    // The right is checked at the drop itself, since this frame was opened while the user still
    // had it.
    EXPECT_FALSE(tree->DropOn(ItemOf(*frame, mOzet), ItemOf(*frame, mStok)));
    EXPECT_EQ(RowOf(mOzet)[1].toString(), mSatis);
}

TEST_P(ReportTreeDb, RenamingInPlaceSavesTheTitleAndKeepsItWithinTheColumn)
{
    GrantAdministration();
    auto frame = Frame();
    QTreeWidgetItem* ozet = ItemOf(*frame, mOzet);
    frame->Tree()->setCurrentItem(ozet);
    frame->ATreeRename->trigger();
    // Lets the view put its in-place editor up; the lookup below finds it as a child of the
    // viewport, where Qt's item views place their editors.
    QApplication::processEvents();
    auto* editor = frame->Tree()->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    // The edit's own limit cuts the text from 300 to 100 characters, so Return commits a title
    // that fits.
    editor->setText(QString(300, u'Ş'));
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_FALSE(frame->Tree()->Renaming());
    EXPECT_EQ(RowOf(mOzet)[0].toString(), QString(100, u'Ş')) << "the editor takes 100 characters";

    // A title longer than the column never reaches it.
    mDialogs.Clear();
    // The row is built by hand to go past the editor and reach the store's own length check. The
    // stored title must still be the one from the rename.
    ReportTreeRow row;
    row.guid = mOzet;
    row.title = QString(300, u'x');
    row.reportType = 1;
    EXPECT_FALSE(ReportTreeStore::SaveNode(SetupDb(), row, 8, 0));
    EXPECT_EQ(mDialogs.Texts(), QStringList{QString::fromUtf16(kReportTitleTooLong)});
    EXPECT_EQ(RowOf(mOzet)[0].toString(), QString(100, u'Ş'));
}

TEST_P(ReportTreeDb, NewNodesReachTheTableWhenNamed)
{
    GrantAdministration();
    auto frame = Frame();
    frame->Tree()->setCurrentItem(ItemOf(*frame, mStok));
    // The new item goes under the current one, so Stok is selected first. The item gets its GUID
    // at once, while the row is written only by the rename further down.
    frame->ATreeNewSubNode->trigger();
    QTreeWidgetItem* added = frame->Tree()->currentItem();
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->parent(), ItemOf(*frame, mStok));
    const QString guid = added->data(0, TfrmTree::GuidRole).toString();
    EXPECT_TRUE(IsReportGuid(guid));
    EXPECT_TRUE(RowOf(guid).isEmpty()) << "not written before it has a title";
    frame->ATreeRename->trigger();
    auto* editor = frame->Tree()->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setText(u"Depo"_s);
    // Return commits the title, and that is what inserts the row: under Stok, as a category, in
    // module 8.
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    const QVariantList row = RowOf(guid);
    ASSERT_FALSE(row.isEmpty());
    EXPECT_EQ(row[0].toString(), u"Depo"_s);
    EXPECT_EQ(row[1].toString(), mStok);
    EXPECT_EQ(row[3].toInt(), 0);
    EXPECT_EQ(row[4].toInt(), 8);
}

TEST_P(ReportTreeDb, MovesSaveTheMovedNodeAndReorderNumbersAll)
{
    GrantAdministration();
    auto frame = Frame();
    // At the start the visible order is Satış 0, Günlük 1, Gün Sonu 2, Kasa 3. Moving Kasa up
    // gives it 2, and Gün Sonu keeps its stored 2 as well. Such equal numbers remain until all
    // nodes are numbered again.
    frame->Tree()->setCurrentItem(ItemOf(*frame, mKasa));
    frame->ATreeMoveUp->trigger();
    EXPECT_EQ(ItemOf(*frame, mGunluk)->child(0), ItemOf(*frame, mKasa));
    EXPECT_EQ(RowOf(mKasa)[2].toInt(), 2);
    EXPECT_EQ(RowOf(mGunSonu)[2].toInt(), 2) << "only the moved node is written";
    // Moving left takes Kasa out of Günlük and puts it before its former parent, under Satış.
    // Moving down then swaps it with Günlük.
    frame->ATreeMoveLeft->trigger();
    EXPECT_EQ(ItemOf(*frame, mSatis)->child(0), ItemOf(*frame, mKasa));
    EXPECT_EQ(RowOf(mKasa)[1].toString(), mSatis);
    frame->ATreeMoveDown->trigger();
    EXPECT_EQ(ItemOf(*frame, mSatis)->child(1), ItemOf(*frame, mKasa));

    // Writes each visible node's position, 0 to 6 here, which clears the equal numbers left by the
    // moves. Maaş is not in this tree and keeps its 8.
    frame->ATreeReorderAll->trigger();
    const QList<QTreeWidgetItem*> items = frame->Tree()->ItemsInOrder();
    for (int i = 0; i < items.size(); ++i)
        EXPECT_EQ(RowOf(items[i]->data(0, TfrmTree::GuidRole).toString())[2].toInt(), i) << i;
    EXPECT_EQ(RowOf(mMaas)[2].toInt(), 8) << "rows outside the tree stay";
    // The next fill reads parents before their children, in the tree's order.
    auto again = Frame();
    // The two orders are compared by title because the items belong to different trees.
    QStringList before, after;
    for (QTreeWidgetItem* item : items)
        before << item->text(0);
    for (QTreeWidgetItem* item : again->Tree()->ItemsInOrder())
        after << item->text(0);
    EXPECT_EQ(after, before);
}

TEST_P(ReportTreeDb, DeletingKeepsCategoriesThatHoldReports)
{
    GrantAdministration();
    auto frame = Frame();
    frame->Tree()->setCurrentItem(ItemOf(*frame, mStok));
    mDialogs.QueueConfirm(true);
    // The question comes first and the refusal after it: even with Yes the category stays, since
    // Sayım is still in it.
    frame->ATreeDeleteNode->trigger();
    EXPECT_EQ(mDialogs.Questions(), QStringList{QString::fromUtf16(kDeleteCategoryQuestion)});
    EXPECT_EQ(mDialogs.Texts(), QStringList{QString::fromUtf16(kCategoryNotEmpty)});
    EXPECT_FALSE(RowOf(mStok).isEmpty());
    EXPECT_NE(ItemOf(*frame, mStok), nullptr);

    frame->Tree()->setCurrentItem(ItemOf(*frame, mSayim));
    mDialogs.Clear();
    // One answer is queued for each trigger, first No and then Yes, so both ways are seen on the
    // same report.
    mDialogs.QueueConfirm(false);
    frame->ATreeDeleteNode->trigger();
    EXPECT_FALSE(RowOf(mSayim).isEmpty()) << "No deletes nothing";
    mDialogs.QueueConfirm(true);
    frame->ATreeDeleteNode->trigger();
    EXPECT_EQ(mDialogs.Questions().last(), QString::fromUtf16(kDeleteReportQuestion));
    EXPECT_TRUE(RowOf(mSayim).isEmpty());
    EXPECT_EQ(ItemOf(*frame, mSayim), nullptr);

    // A category whose reports are hidden from this group still holds them.
    mDialogs.Clear();
    // Goes to the store directly, as the tree does not show Gizli to this group. The store looks
    // at the table, where Maaş still belongs to it; counting the tree's visible children would
    // miss that.
    EXPECT_FALSE(ReportTreeStore::DeleteNode(SetupDb(), mGizli));
    EXPECT_FALSE(RowOf(mGizli).isEmpty());
}

TEST_P(ReportTreeDb, CloningCopiesTheRowUnderANewKey)
{
    GrantAdministration();
    auto frame = Frame();
    frame->Tree()->setCurrentItem(ItemOf(*frame, mOzet));
    mDialogs.QueueText(QString(300, u'a'));
    frame->ATreeCloneReport->trigger();
    EXPECT_EQ(mDialogs.Texts(), QStringList{QString::fromUtf16(kReportTitleTooLong)});
    // Nine is the number of module 8 rows from SetUp, the two hidden ones included, so the refused
    // title added nothing.
    EXPECT_EQ(SetupDb().Scalar(u"SELECT COUNT(*) FROM RT_REPORTS WHERE MODULEID = 8"_s).toInt(), 9);

    mDialogs.Clear();
    // The apostrophe checks that the title survives the insert. It is doubled only in the query
    // below, where it stands inside an SQL literal.
    mDialogs.QueueText(u"Özet'in kopyası"_s);
    frame->ATreeCloneReport->trigger();
    EXPECT_EQ(mDialogs.Texts(), QStringList{QString::fromUtf16(kCloneCreated)});
    const QList<QVariantList> rows = TableRows(
        SetupDb(), u"SELECT [GUID], MASTERGUID, SQL, RPRNAME, REPORTID FROM RT_REPORTS WHERE TITLE = 'Özet''in kopyası'"_s);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_NE(rows[0][0].toString(), mOzet);
    EXPECT_TRUE(IsReportGuid(rows[0][0].toString()));
    EXPECT_EQ(rows[0][1].toString(), mSatis);
    EXPECT_EQ(rows[0][2].toString(), u"SELECT KODU FROM TREESTOK"_s);
    // The copy keeps the master and the statement of its source but not RPRNAME, as the clone
    // statement sets it to NULL.
    EXPECT_TRUE(rows[0][3].isNull());
    EXPECT_NE(rows[0][4].toInt(),
              SetupDb().Scalar(u"SELECT REPORTID FROM RT_REPORTS WHERE [GUID] = ?"_s, {mOzet}).toInt())
        << "a REPORTID of its own";
    EXPECT_EQ(ItemOf(*frame, rows[0][0].toString()), nullptr) << "the tree is not refilled";
}

// No right is granted here, unlike in the other arranging tests. Running a report is not
// arranging, so the preview stays enabled.
TEST_P(ReportTreeDb, ArrangingNeedsTheAdministrationRight)
{
    auto frame = Frame();
    frame->Tree()->setCurrentItem(ItemOf(*frame, mOzet));
    for (QAction* action : {frame->ATreeRename, frame->ATreeDeleteNode, frame->ATreeNewNode, frame->ATreeCloneReport,
                            frame->AEditReport, frame->ATreeMoveUp})
        EXPECT_FALSE(action->isEnabled()) << action->objectName().toStdString();
    EXPECT_TRUE(frame->APreview->isEnabled());
    // Calling the method passes by the disabled action and shows that the method checks the right
    // itself: it gives the message and deletes nothing.
    frame->ATreeDeleteNodeExecute();
    EXPECT_EQ(mDialogs.Texts(), QStringList{QString::fromUtf16(kNoReportAdministrationRight)});
    EXPECT_FALSE(RowOf(mOzet).isEmpty());
}

TEST_P(ReportTreeDb, OutputButtonsRunTheSelectedReport)
{
    // Installed before the frame so that the click below reaches the recorder and no result window
    // opens.
    RecordingReportWindows windows;
    auto frame = Frame();
    frame->Tree()->setCurrentItem(ItemOf(*frame, mSatis));
    EXPECT_FALSE(frame->APreview->isEnabled()) << "a category does not run";
    frame->Tree()->setCurrentItem(ItemOf(*frame, mOzet));
    // The button both picks the output and runs the report, so one click must record the report
    // and its type together.
    frame->findChild<QToolButton*>(u"btnRType6"_s)->click();
    EXPECT_EQ(windows.shown, QStringList{mOzet});
    EXPECT_EQ(windows.types, QList<TSrvReportTypes>{TSrvReportTypes::tsrvRTExcel});
    // With a report selected, true gives its GUID and false an empty string.
    EXPECT_EQ(frame->GetSelectedReportUUID(true), mOzet);
    EXPECT_EQ(frame->GetSelectedReportUUID(false), QString());
}

// Runs the ReportTreeDb tests only; the ReportTreeRows tests above are plain TESTs and need no
// parameters.
KAVIX_BOTH_BACKENDS(ReportTreeDb);

} // namespace

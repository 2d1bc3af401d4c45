/*
 * Exercises moving and searching items in a tree. CanDrop answers whether a move is legal, DropOn
 * performs it, and a real drop event must obey the same refusals. Searching walks the items in
 * display order from a given start.
 */
#include "ttreelist.h"

#include <QApplication>
#include <QDropEvent>
#include <QImage>
#include <QMimeData>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(TreeList, DropsRefuseTheItemItselfAndItsChildren)
{
    TTreeList tree;
    auto* a = new QTreeWidgetItem(&tree, {u"A"_s});
    auto* b = new QTreeWidgetItem(a, {u"B"_s});
    auto* c = new QTreeWidgetItem(b, {u"C"_s});
    auto* d = new QTreeWidgetItem(&tree, {u"D"_s});
    EXPECT_FALSE(tree.CanDrop(a, a));
    EXPECT_FALSE(tree.CanDrop(a, b));
    EXPECT_FALSE(tree.CanDrop(a, c)) << "a grandchild";
    EXPECT_FALSE(tree.CanDrop(a, nullptr));
    EXPECT_TRUE(tree.CanDrop(c, a));
    // The owner's callback adds to the built-in checks; here it turns down d as a target.
    tree.AcceptsDrop = [d](QTreeWidgetItem*, QTreeWidgetItem* target) { return target != d; };
    EXPECT_FALSE(tree.DropOn(b, d)) << "the owner's rule";
    EXPECT_EQ(b->parent(), a);
    EXPECT_EQ(tree.ItemsInOrder(), (QList<QTreeWidgetItem*>{a, b, c, d}));
    EXPECT_EQ(tree.AbsoluteIndex(d), 3);
    EXPECT_TRUE(tree.DropOn(c, a));
    // Moving c from b to a leaves the flat order unchanged, as c now follows b as its sibling. The
    // parent check below is what shows the move.
    EXPECT_EQ(tree.ItemsInOrder(), (QList<QTreeWidgetItem*>{a, b, c, d}));
    EXPECT_EQ(c->parent(), a);
    EXPECT_EQ(tree.FindFrom(tree.FirstItem(), u"d"_s), d);
    // The search does not wrap: a lies before d, so it is not found.
    EXPECT_EQ(tree.FindFrom(d, u"a"_s), nullptr);
}

TEST(TreeList, ARefusedDropMovesNothing)
{
    TTreeList tree;
    auto* a = new QTreeWidgetItem(&tree, {u"A"_s});
    auto* b = new QTreeWidgetItem(a, {u"B"_s});
    // b needs a visible rectangle, since the drop position is taken from its centre.
    tree.expandAll();
    tree.show();
    tree.setCurrentItem(a);
    QMimeData mime;
    QDropEvent drop(QPointF(tree.visualItemRect(b).center()), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(tree.viewport(), &drop);
    EXPECT_FALSE(drop.isAccepted());
    EXPECT_EQ(b->parent(), a);
    EXPECT_EQ(tree.topLevelItemCount(), 1);
}

TEST(TreeList, SearchFoldsTurkishLetters)
{
    TTreeList tree;
    auto* a = new QTreeWidgetItem(&tree, {u"İade Raporu"_s});
    auto* b = new QTreeWidgetItem(a, {u"ışık"_s});
    EXPECT_EQ(tree.FindFrom(tree.FirstItem(), u"iade"_s), a);
    EXPECT_EQ(tree.FindFrom(tree.FirstItem(), u"IŞI"_s), b);
    EXPECT_EQ(tree.FindFrom(tree.FirstItem(), u"isi"_s), nullptr) << "dotless and dotted i differ";
    EXPECT_EQ(TTreeList::NextInOrder(b), nullptr);

    // The searched text is painted on yellow; the rest of the title as usual.
    tree.resize(200, 100);
    tree.expandAll();
    const QImage plain = tree.grab().toImage();
    tree.SetHighlight(u"iade"_s);
    const QImage marked = tree.grab().toImage();
    EXPECT_NE(plain, marked);
    // One pixel of pure yellow is enough, and the scan stops there.
    bool yellow = false;
    for (int y = 0; y < marked.height() && !yellow; ++y) {
        for (int x = 0; x < marked.width() && !yellow; ++x)
            yellow = marked.pixelColor(x, y) == QColor(Qt::yellow);
    }
    EXPECT_TRUE(yellow);
}

} // namespace

#pragma once

#include <QTreeWidget>

#include <functional>

// A tree of items with the behaviour list screens share: moving an item by drag and drop onto
// another item (never onto itself or an item beneath it, and only where the owner's rule
// accepts), renaming an item in place on request, items in depth-first order, a search over the
// titles that starts anywhere and wraps, and the searched text highlighted in the titles.
// The tree changes nothing in a database: it tells its owner through signals.
class TTreeList : public QTreeWidget
{
    Q_OBJECT

public:
    explicit TTreeList(QWidget* parent = nullptr);

    // Whether `target` may take `source` as its child; the owner's rule. Without one every
    // item does. The tree itself refuses `source` itself and the items beneath it.
    std::function<bool(QTreeWidgetItem* source, QTreeWidgetItem* target)> AcceptsDrop;
    // The longest title the in-place editor takes; 0: no limit.
    void SetMaxTitleLength(int length) { mMaxTitleLength = length; }
    int MaxTitleLength() const { return mMaxTitleLength; }

    // Whether `source` may be dropped on `target`.
    bool CanDrop(QTreeWidgetItem* source, QTreeWidgetItem* target) const;
    // Moves `source` to the end of `target`'s children when CanDrop allows and emits
    // itemDropped; false when refused.
    bool DropOn(QTreeWidgetItem* source, QTreeWidgetItem* target);

    // Opens the in-place editor on `item`'s title; when the editor closes with a changed title
    // itemRenamed is emitted. Editing is allowed only while that editor is open.
    void StartRename(QTreeWidgetItem* item);
    bool Renaming() const { return mRenaming != nullptr; }

    // Every item in depth-first order, expanded or not.
    QList<QTreeWidgetItem*> ItemsInOrder() const;
    // The item's index in that order; -1 when it is not in the tree.
    int AbsoluteIndex(const QTreeWidgetItem* item) const;
    // The item after `item` in depth-first order; nullptr after the last.
    static QTreeWidgetItem* NextInOrder(QTreeWidgetItem* item);
    QTreeWidgetItem* FirstItem() const { return topLevelItem(0); }

    // The first item from `start` on (itself included) whose title starts with `text`
    // compared by Turkish case rules; nullptr when none.
    QTreeWidgetItem* FindFrom(QTreeWidgetItem* start, const QString& text) const;
    // Selects and focuses `item`, expanding its ancestors.
    void FocusItem(QTreeWidgetItem* item);

    // The text painted highlighted inside the titles; empty: none.
    void SetHighlight(const QString& text);
    const QString& Highlight() const { return mHighlight; }

    // The folded form of a title the search compares; kept with the item.
    static void SetSearchKey(QTreeWidgetItem* item);

Q_SIGNALS:
    void itemDropped(QTreeWidgetItem* source, QTreeWidgetItem* target);
    void itemRenamed(QTreeWidgetItem* item, const QString& oldTitle);

protected:
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    QTreeWidgetItem* mRenaming = nullptr;
    QString mRenameFrom;
    QString mHighlight;
    int mMaxTitleLength = 0;
};

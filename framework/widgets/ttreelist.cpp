/*
 * Builds a tree widget whose drops, renames and searches go through its own checks instead of the
 * stock item view behaviour. CanDrop judges both the hovering drag and the final drop, and DropOn
 * then moves the item and reports it. StartRename makes one item editable and remembers its title,
 * and closeEditor undoes that and reports a changed title. NextInOrder is the single walk behind
 * listing, indexing and searching. The search compares folded titles cached in item data, while
 * the delegate folds titles again at each paint to find the text to highlight.
 */
#include "ttreelist.h"

#include "turkishtext.h"

#include <QApplication>
#include <QDropEvent>
#include <QLineEdit>
#include <QPainter>
#include <QStyledItemDelegate>

using namespace Qt::StringLiterals;

namespace {

constexpr int kKeyRole = Qt::UserRole + 1000;
constexpr int kKeyTextRole = Qt::UserRole + 1001;

// Returns the cached folded title, rebuilding it when the title has changed since the key was
// stored, so callers need not call SetSearchKey after a rename.
QString SearchKey(QTreeWidgetItem* item)
{
    const QString text = item->text(0);
    // An item with an empty title that was never keyed would pass the text comparison, so a
    // missing key is tested as well.
    if (item->data(0, kKeyTextRole).toString() != text || item->data(0, kKeyRole).isNull())
        TTreeList::SetSearchKey(item);
    return item->data(0, kKeyRole).toString();
}

// Paints the searched text of a title on yellow (on blue for the focused item) and limits
// the in-place editor to the tree's title length.
class TreeListDelegate : public QStyledItemDelegate
{
public:
    explicit TreeListDelegate(TTreeList* tree) : QStyledItemDelegate(tree), mTree(tree) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* line = qobject_cast<QLineEdit*>(editor); line && mTree->MaxTitleLength() > 0)
            line->setMaxLength(mTree->MaxTitleLength());
        return editor;
    }

    // Only the first match in a title is marked. The style draws the row without its text, then
    // the text is painted over it in three pieces.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QString needle = TurkishFold(mTree->Highlight());
        const QString text = index.data(Qt::DisplayRole).toString();
        const qsizetype at = needle.isEmpty() ? -1 : TurkishFold(text).indexOf(needle);
        // Folding keeps the length of the letters the titles use, so positions carry over.
        if (at < 0 || TurkishFold(text).size() != text.size()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QString shown = opt.text;
        // Emptying the text leaves the style to draw the background, selection and icon only;
        // otherwise the title would be painted twice.
        opt.text.clear();
        QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
        const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, opt.widget).adjusted(2, 0, -2, 0);
        // A selected row counts as focused too, so it keeps the blue marking when the keyboard
        // focus is elsewhere.
        const bool focused = opt.state.testFlag(QStyle::State_HasFocus) || opt.state.testFlag(QStyle::State_Selected);
        const QColor normal = opt.palette.color(focused ? QPalette::HighlightedText : QPalette::Text);
        painter->save();
        painter->setFont(opt.font);
        const QFontMetrics metrics(opt.font);
        int x = textRect.left();
        // Draws one piece at x and moves x on by its width, so the calls must run from left to
        // right. A null `back` leaves the row's background showing.
        const auto part = [&](const QString& segment, const QColor* back, const QColor& fore) {
            const int width = metrics.horizontalAdvance(segment);
            const QRect r(x, textRect.top(), width, textRect.height());
            if (back)
                painter->fillRect(r, *back);
            painter->setPen(fore);
            painter->drawText(r, Qt::AlignVCenter | Qt::AlignLeft, segment);
            x += width;
        };
        const QColor yellow(Qt::yellow), blue(Qt::blue);
        // With a match at 3 and a needle of 2 letters the pieces are letters 0 to 2, letters 3 and
        // 4, and the rest from 5.
        part(shown.left(at), nullptr, normal);
        if (focused)
            part(shown.mid(at, needle.size()), &blue, QColor(Qt::white));
        else
            part(shown.mid(at, needle.size()), &yellow, QColor(Qt::black));
        part(shown.mid(at + needle.size()), nullptr, normal);
        painter->restore();
    }

private:
    TTreeList* mTree;
};

} // namespace

TTreeList::TTreeList(QWidget* parent) : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setColumnCount(1);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::InternalMove);
    // No click or key opens an editor; StartRename does so through editItem.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setItemDelegate(new TreeListDelegate(this));
}

bool TTreeList::CanDrop(QTreeWidgetItem* source, QTreeWidgetItem* target) const
{
    if (!source || !target || source == target)
        return false;
    // Walks up from the target: dropping A on its grandchild C passes B and reaches A, so it is
    // refused. Without this the branch would be detached from the tree and hang beneath itself.
    for (QTreeWidgetItem* up = target->parent(); up; up = up->parent()) {
        if (up == source)
            return false;
    }
    return !AcceptsDrop || AcceptsDrop(source, target);
}

bool TTreeList::DropOn(QTreeWidgetItem* source, QTreeWidgetItem* target)
{
    if (!CanDrop(source, target))
        return false;
    QTreeWidgetItem* from = source->parent();
    // Taking an item out does not delete it; ownership passes to the caller until addChild hands
    // it to the new parent. Its children move with it.
    QTreeWidgetItem* taken = from ? from->takeChild(from->indexOfChild(source))
                                  : takeTopLevelItem(indexOfTopLevelItem(source));
    target->addChild(taken);
    target->setExpanded(true);
    // Removing the row can make another item current, so the moved one is chosen again before
    // listeners hear of the drop.
    setCurrentItem(taken);
    Q_EMIT itemDropped(taken, target);
    return true;
}

void TTreeList::dragMoveEvent(QDragMoveEvent* event)
{
    QTreeWidgetItem* target = itemAt(event->position().toPoint());
    // With single selection the current item is taken as the dragged one. Drags from other widgets
    // are ignored.
    if (event->source() != this || !CanDrop(currentItem(), target)) {
        event->ignore();
        return;
    }
    // The base class runs first for its drop indicator and scrolling; its own verdict on the
    // position is then overridden, because CanDrop has already decided.
    QTreeWidget::dragMoveEvent(event);
    event->acceptProposedAction();
}

void TTreeList::dropEvent(QDropEvent* event)
{
    // The tree moves the item itself; a drop told as a copy keeps the view from removing the
    // dragged row again, and a refused drop is ignored, so nothing moves at all.
    QTreeWidgetItem* target = itemAt(event->position().toPoint());
    if (event->source() != this || !DropOn(currentItem(), target)) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void TTreeList::StartRename(QTreeWidgetItem* item)
{
    if (!item)
        return;
    mRenaming = item;
    mRenameFrom = item->text(0);
    // Qt refuses to edit an item without this flag, so it must be set before editItem.
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    setCurrentItem(item);
    editItem(item, 0);
}

void TTreeList::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    QTreeWidget::closeEditor(editor, hint);
    QTreeWidgetItem* item = mRenaming;
    if (!item)
        return;
    // Cleared before the signal, so Renaming() is already false in a handler and the handler may
    // start another rename.
    mRenaming = nullptr;
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    // An accepted edit has been written to the item before the editor closes, while a cancelled
    // one leaves the old title and so emits nothing.
    if (item->text(0) != mRenameFrom)
        Q_EMIT itemRenamed(item, mRenameFrom);
}

QList<QTreeWidgetItem*> TTreeList::ItemsInOrder() const
{
    QList<QTreeWidgetItem*> items;
    for (QTreeWidgetItem* item = FirstItem(); item; item = NextInOrder(item))
        items << item;
    return items;
}

// Counts along the walk from the first item, so the cost grows with the item's position.
int TTreeList::AbsoluteIndex(const QTreeWidgetItem* item) const
{
    int index = 0;
    for (QTreeWidgetItem* at = FirstItem(); at; at = NextInOrder(at), ++index) {
        if (at == item)
            return index;
    }
    return -1;
}

QTreeWidgetItem* TTreeList::NextInOrder(QTreeWidgetItem* item)
{
    if (!item)
        return nullptr;
    if (item->childCount() > 0)
        return item->child(0);
    // With no children, climbs until some level has a next sibling. In A(B(C), D), C has none, so
    // B is tried and D is returned. The item must belong to a tree, since top-level positions are
    // asked of its widget.
    for (QTreeWidgetItem* at = item; at; at = at->parent()) {
        QTreeWidgetItem* parent = at->parent();
        QTreeWidget* tree = at->treeWidget();
        const int index = parent ? parent->indexOfChild(at) : tree->indexOfTopLevelItem(at);
        const int count = parent ? parent->childCount() : tree->topLevelItemCount();
        if (index + 1 < count)
            return parent ? parent->child(index + 1) : tree->topLevelItem(index + 1);
    }
    return nullptr;
}

QTreeWidgetItem* TTreeList::FindFrom(QTreeWidgetItem* start, const QString& text) const
{
    const QString needle = TurkishFold(text);
    // The walk ends at the last item of the tree; to wrap, a caller searches again from FirstItem.
    // A null start finds nothing.
    for (QTreeWidgetItem* item = start; item; item = NextInOrder(item)) {
        if (SearchKey(item).startsWith(needle))
            return item;
    }
    return nullptr;
}

void TTreeList::FocusItem(QTreeWidgetItem* item)
{
    if (!item)
        return;
    // Ancestors are opened first, because an item inside a collapsed branch has no row to scroll
    // to.
    for (QTreeWidgetItem* up = item->parent(); up; up = up->parent())
        up->setExpanded(true);
    setCurrentItem(item);
    scrollToItem(item);
}

void TTreeList::SetHighlight(const QString& text)
{
    if (mHighlight == text)
        return;
    mHighlight = text;
    // The items themselves do not change, so the visible rows must be told to repaint for the
    // delegate to use the new text.
    viewport()->update();
}

void TTreeList::SetSearchKey(QTreeWidgetItem* item)
{
    // The title is stored beside its key so that SearchKey can tell when the key is out of date.
    item->setData(0, kKeyTextRole, item->text(0));
    item->setData(0, kKeyRole, TurkishFold(item->text(0)));
}

/*
 * Shows a list of typed properties as a two-column table and turns edits into Edited signals. The
 * model holds the rows, and the delegate reads them directly to choose and fill an editor. A
 * committed editor, a ticked check box and PropertyGrid::Edit all end in
 * PropertyGridModel::setData, which checks the value, stores it, clears the mixed mark and emits
 * Edited; the grid passes that signal on. SetProperties replaces the rows without emitting Edited.
 */
#include "propertygrid.h"

#include <QColor>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QSpinBox>
#include <QStyledItemDelegate>

#include <limits>

using namespace Qt::StringLiterals;

namespace {

// Opaque colours give #rrggbb and others #aarrggbb, so red with alpha 128 reads #80ff0000.
// QColor::fromString reads both forms back, which lets edited text return through setData.
QString ColorText(const QColor& color)
{
    if (!color.isValid())
        return {};
    return color.name(color.alpha() == 255 ? QColor::HexRgb : QColor::HexArgb);
}

// Opens the editor of the row's type.
class PropertyDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const PropertyItem& item = Item(index);
        switch (item.type) {
        case PropertyItem::Type::Number: {
            auto* spin = new QDoubleSpinBox(parent);
            // Set explicitly because a QDoubleSpinBox starts with a range of 0 to 99.99 and would
            // clamp 250 to 99.99.
            spin->setRange(-1e7, 1e7);
            spin->setDecimals(2);
            return spin;
        }
        case PropertyItem::Type::Integer: {
            auto* spin = new QSpinBox(parent);
            spin->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
            return spin;
        }
        case PropertyItem::Type::Choice: {
            auto* combo = new QComboBox(parent);
            combo->addItems(item.choices);
            combo->setEditable(item.freeChoice);
            return combo;
        }
        // A switch has no editor: it is a check box in the cell and changes through
        // Qt::CheckStateRole.
        case PropertyItem::Type::Bool:
            return nullptr;
        case PropertyItem::Type::Text:
        case PropertyItem::Type::Color:
            break;
        }
        // The base class picks the editor by the type of the EditRole data; a colour arrives there
        // as text and so gets a line edit.
        return QStyledItemDelegate::createEditor(parent, option, index);
    }

    // Spin boxes and combos read the stored value itself, while a line edit goes through EditRole,
    // so a colour comes as its text and a mixed row opens empty.
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        const PropertyItem& item = Item(index);
        if (auto* spin = qobject_cast<QDoubleSpinBox*>(editor))
            spin->setValue(item.value.toDouble());
        else if (auto* spin = qobject_cast<QSpinBox*>(editor))
            spin->setValue(item.value.toInt());
        else if (auto* combo = qobject_cast<QComboBox*>(editor))
            combo->setCurrentText(item.value.toString());
        else if (auto* line = qobject_cast<QLineEdit*>(editor))
            line->setText(index.data(Qt::EditRole).toString());
        else
            QStyledItemDelegate::setEditorData(editor, index);
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        if (auto* spin = qobject_cast<QDoubleSpinBox*>(editor))
            model->setData(index, spin->value(), Qt::EditRole);
        else if (auto* spin = qobject_cast<QSpinBox*>(editor))
            model->setData(index, spin->value(), Qt::EditRole);
        else if (auto* combo = qobject_cast<QComboBox*>(editor))
            model->setData(index, combo->currentText(), Qt::EditRole);
        else if (auto* line = qobject_cast<QLineEdit*>(editor))
            model->setData(index, line->text(), Qt::EditRole);
        else
            QStyledItemDelegate::setModelData(editor, model, index);
    }

private:
    // The cast holds only while the view shows a PropertyGridModel directly; a proxy model in
    // between would break it. The reference points into the model's list and must not outlive a
    // SetProperties.
    static const PropertyItem& Item(const QModelIndex& index)
    {
        return static_cast<const PropertyGridModel*>(index.model())->Properties().at(index.row());
    }
};

} // namespace

// A full reset: indexes taken earlier become invalid, and the view drops its selection and any
// open editor.
void PropertyGridModel::SetProperties(const QList<PropertyItem>& items)
{
    beginResetModel();
    mItems = items;
    endResetModel();
}

// With duplicate keys the first row wins, so Value and Edit never reach the later one.
int PropertyGridModel::RowOf(const QString& key) const
{
    for (int row = 0; row < mItems.size(); ++row) {
        if (mItems[row].key == key)
            return row;
    }
    return -1;
}

int PropertyGridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(mItems.size());
}

int PropertyGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant PropertyGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= mItems.size())
        return {};
    const PropertyItem& item = mItems[index.row()];
    if (index.column() == 0)
        return role == Qt::DisplayRole ? QVariant(item.caption) : QVariant();
    const bool isBool = item.type == PropertyItem::Type::Bool;
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        // A switch shows only its check mark, and a mixed row stays blank whatever value it still
        // stores.
        if (isBool || item.mixed)
            return {};
        if (item.type == PropertyItem::Type::Color)
            return ColorText(item.value.value<QColor>());
        return item.value;
    case Qt::CheckStateRole:
        if (!isBool)
            return {};
        if (item.mixed)
            return Qt::PartiallyChecked;
        return item.value.toBool() ? Qt::Checked : Qt::Unchecked;
    case Qt::DecorationRole:
        if (item.type == PropertyItem::Type::Color && !item.mixed && item.value.value<QColor>().isValid())
            return item.value.value<QColor>();
        return {};
    default:
        return {};
    }
}

// The checks come before the first change, so a refused value leaves the row as it was and emits
// nothing. An accepted one emits Edited even when it equals the old value.
bool PropertyGridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.column() != 1 || index.row() >= mItems.size())
        return false;
    PropertyItem& item = mItems[index.row()];
    if (item.readOnly)
        return false;
    QVariant typed = value;
    if (role == Qt::CheckStateRole) {
        if (item.type != PropertyItem::Type::Bool)
            return false;
        typed = value.toInt() == Qt::Checked;
    } else if (role != Qt::EditRole) {
        return false;
    }
    switch (item.type) {
    case PropertyItem::Type::Bool: typed = typed.toBool(); break;
    case PropertyItem::Type::Color: {
        // Takes a QColor or text. Blank text means no colour and is stored as an invalid QColor,
        // while text that names no colour is refused.
        const QString text = typed.typeId() == QMetaType::QColor ? ColorText(typed.value<QColor>())
                                                                 : typed.toString().trimmed();
        const QColor color = text.isEmpty() ? QColor() : QColor::fromString(text);
        if (!text.isEmpty() && !color.isValid())
            return false;
        typed = color;
        break;
    }
    case PropertyItem::Type::Choice:
        // The match is case-sensitive: with A and B offered, a is refused unless freeChoice is
        // set.
        if (!item.freeChoice && !item.choices.contains(typed.toString()))
            return false;
        break;
    default: break;
    }
    item.value = typed;
    item.mixed = false;
    Q_EMIT dataChanged(index, index);
    // The owner may replace the rows in answer.
    const QString key = item.key;
    Q_EMIT Edited(key, typed);
    return true;
}

Qt::ItemFlags PropertyGridModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const PropertyItem& item = mItems[index.row()];
    // A switch is checkable but not editable, so a click toggles it and no editor opens; a
    // read-only row gets neither flag.
    if (index.column() == 1 && !item.readOnly)
        flags |= item.type == PropertyItem::Type::Bool ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable;
    return flags;
}

QVariant PropertyGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    return section == 0 ? tr("Özellik") : tr("Değer");
}

PropertyGrid::PropertyGrid(QWidget* parent) : QTableView(parent), mModel(new PropertyGridModel(this))
{
    setModel(mModel);
    setItemDelegate(new PropertyDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::AllEditTriggers);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setStretchLastSection(true);
    connect(mModel, &PropertyGridModel::Edited, this, &PropertyGrid::Edited);
}

void PropertyGrid::SetProperties(const QList<PropertyItem>& items)
{
    mModel->SetProperties(items);
    resizeColumnToContents(0);
}

QVariant PropertyGrid::Value(const QString& key) const
{
    const int row = mModel->RowOf(key);
    return row < 0 ? QVariant() : mModel->Properties().at(row).value;
}

bool PropertyGrid::Edit(const QString& key, const QVariant& value)
{
    const int row = mModel->RowOf(key);
    if (row < 0)
        return false;
    const bool isBool = mModel->Properties().at(row).type == PropertyItem::Type::Bool;
    // A switch is set the way a click does it: true travels as Qt::Checked, and setData turns it
    // back into true.
    const QVariant state = int(value.toBool() ? Qt::Checked : Qt::Unchecked);
    return mModel->setData(mModel->index(row, 1), isBool ? state : value, isBool ? Qt::CheckStateRole : Qt::EditRole);
}

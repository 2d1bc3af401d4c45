/*
 * Turns the groups worked out by ComputeSummaries into a tree of nodes and lists the dataset's
 * rows under the innermost ones. Setters for fields and summaries only store their values; Refresh
 * computes the result and has BuildNodes mirror it, filing each innermost node in mLeaves by its
 * path. FindRows later makes one pass over the dataset and hands each row to the leaf whose path
 * equals its key. An index carries the node that holds it, not the node it shows, and that
 * convention underlies index, parent, GroupNodeOf and DataSetRow. Nodes point into mResult, so
 * result and tree are replaced together inside a model reset.
 */
#include "tgridgroupmodel.h"

#include "fielddisplay.h"
#include "tdataset.h"
#include "tdatasetmodel.h"
#include "tfield.h"

#include <QFont>
#include <QGuiApplication>
#include <QPalette>

using namespace Qt::StringLiterals;

TGridGroupModel::TGridGroupModel(QObject* parent)
    : QAbstractItemModel(parent), mRoot(std::make_unique<Node>())
{
}

TGridGroupModel::~TGridGroupModel() = default;

void TGridGroupModel::SetSourceModel(TDataSetModel* source)
{
    // The connections are kept in a list because one of them goes to a lambda, which can't be
    // disconnected by naming a slot. Left in place, a former source would go on resetting this
    // tree.
    for (const QMetaObject::Connection& connection : std::as_const(mConnections))
        disconnect(connection);
    mConnections.clear();
    mSource = source;
    if (source) {
        // Columns come and go with the dataset's fields; groups wait for Refresh.
        mConnections = {
            connect(source, &QAbstractItemModel::modelReset, this, &TGridGroupModel::OnSourceColumnsChanged),
            connect(source, &QAbstractItemModel::headerDataChanged, this,
                    [this](Qt::Orientation orientation, int first, int last) {
                        // Only column headings are passed on: a row number of the flat model does
                        // not name the same row in the tree.
                        if (orientation == Qt::Horizontal)
                            Q_EMIT headerDataChanged(orientation, first, last);
                    }),
        };
    }
    Refresh();
}

TDataSet* TGridGroupModel::DataSet() const
{
    return mSource ? mSource->DataSet() : nullptr;
}

void TGridGroupModel::SetGroupFields(const QStringList& fields)
{
    mGroupFields = fields;
}

void TGridGroupModel::SetGroupSummaries(const QList<SummaryItem>& items)
{
    mSummaries = items;
}

void TGridGroupModel::SetSummariesVisible(bool visible)
{
    if (mSummariesVisible == visible)
        return;
    mSummariesVisible = visible;
    if (mRoot && !mRoot->children.empty())
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void TGridGroupModel::SetCaptionColumn(int column)
{
    // A negative column, which a header returns when it has no such section, is taken as the first
    // one.
    mCaptionColumn = qMax(0, column);
}

void TGridGroupModel::Refresh()
{
    // The reset must enclose all of this, since existing indexes point at nodes freed here.
    // mLeaves holds plain pointers into the old tree and is cleared first; the old nodes go before
    // mResult is replaced, because they point into its groups.
    beginResetModel();
    mLeaves.clear();
    mRowsFound = false;
    mRoot = std::make_unique<Node>();
    TDataSet* dataSet = DataSet();
    // Fields the dataset lacks group nothing: the levels are those of the fields found.
    mLevelFields.clear();
    for (const QString& name : std::as_const(mGroupFields)) {
        if (dataSet && dataSet->FindField(name))
            mLevelFields.append(name);
    }
    // With grouping fields A, X, B and no X in the dataset, mLevelFields is A, B, so a group of
    // level 1 is captioned with B.
    mResult = dataSet ? ComputeSummaries(*dataSet, {mGroupFields, mSummaries}) : SummaryResult();
    BuildNodes(*mRoot, mResult.groups);
    // Without groups the root is itself the leaf, filed under the empty path that FindRows looks
    // up for an ungrouped list, and the rows appear flat at the top.
    if (mRoot->children.empty())
        mLeaves.insert(QString(), mRoot.get());
    endResetModel();
}

// Builds the nodes for one level and recurses into the next. The list passed must live in mResult,
// since each node keeps the address of its group there.
void TGridGroupModel::BuildNodes(Node& node, const QList<SummaryGroup>& groups)
{
    node.children.reserve(size_t(groups.size()));
    for (qsizetype i = 0; i < groups.size(); ++i) {
        auto child = std::make_unique<Node>();
        child->group = &groups[i];
        child->parent = &node;
        child->row = int(i);
        BuildNodes(*child, groups[i].children);
        // Checked after the recursion, when it is known whether the group has subgroups. Only
        // groups without any are filed, as only they hold dataset rows.
        if (child->children.empty())
            mLeaves.insert(groups[i].path, child.get());
        node.children.push_back(std::move(child));
    }
}

void TGridGroupModel::OnSourceColumnsChanged()
{
    // A reopened dataset may have other fields: the tree is read again from scratch by
    // the owner's Refresh; until then it shows no rows rather than stale ones.
    beginResetModel();
    mLeaves.clear();
    mRowsFound = false;
    mResult = SummaryResult();
    mRoot = std::make_unique<Node>();
    mLeaves.insert(QString(), mRoot.get());
    endResetModel();
}

// Fills the row lists of all leaves in a single pass, in dataset order. No insert signals are
// needed, because rowCount calls this before it first answers for a leaf.
void TGridGroupModel::FindRows() const
{
    if (mRowsFound)
        return;
    // Set before the checks below, so a closed or absent dataset is not tried again until the next
    // reset of the tree clears the flag.
    mRowsFound = true;
    const TDataSet* dataSet = DataSet();
    if (!dataSet || !dataSet->Active())
        return;
    const bool grouped = !mRoot->children.empty();
    for (int row = 0; row < dataSet->RecordCount(); ++row) {
        // The key is built from mLevelFields so that it matches the paths of the groups; a row
        // whose key has no leaf is left out of the tree.
        Node* leaf = mLeaves.value(grouped ? GroupRowKey(*dataSet, row, mLevelFields) : QString());
        if (leaf)
            leaf->rows.append(row);
    }
}

// For the third top-level group the index holds the root and row 2, so the node shown is
// children[2] of the root. Under a leaf the rows are dataset rows and have no node.
TGridGroupModel::Node* TGridGroupModel::GroupNodeOf(const QModelIndex& index) const
{
    if (!index.isValid())
        return mRoot.get();
    // An index points at the node holding it: a group among its parent's children, or a
    // dataset row of an innermost group.
    Node* holder = static_cast<Node*>(index.internalPointer());
    if (IsLeafGroup(*holder) || index.row() >= int(holder->children.size()))
        return nullptr;
    return holder->children[size_t(index.row())].get();
}

bool TGridGroupModel::IsLeafGroup(const Node& node) const
{
    return node.children.empty();
}

bool TGridGroupModel::IsGroupRow(const QModelIndex& index) const
{
    // The model is compared first because the internal pointer of another model's index is not a
    // Node.
    if (!index.isValid() || index.model() != this)
        return false;
    return !IsLeafGroup(*static_cast<Node*>(index.internalPointer()));
}

const SummaryGroup* TGridGroupModel::GroupAt(const QModelIndex& index) const
{
    if (!IsGroupRow(index))
        return nullptr;
    const Node* parent = static_cast<Node*>(index.internalPointer());
    return parent->children[size_t(index.row())]->group;
}

int TGridGroupModel::DataSetRow(const QModelIndex& index) const
{
    if (!index.isValid() || index.model() != this || IsGroupRow(index))
        return -1;
    const Node* parent = static_cast<Node*>(index.internalPointer());
    FindRows();
    return index.row() < parent->rows.size() ? parent->rows[index.row()] : -1;
}

QModelIndex TGridGroupModel::IndexOfDataSetRow(int row, int column) const
{
    // Does not start the scan itself. As one scan fills all leaves, rows of groups still closed
    // are found too once any group's rows have been asked for.
    if (!mRowsFound)
        return {};
    for (const Node* leaf : mLeaves) {
        const qsizetype at = leaf->rows.indexOf(row);
        if (at >= 0)
            return createIndex(int(at), column, leaf);
    }
    return {};
}

QString TGridGroupModel::GroupCaption(const SummaryGroup& group) const
{
    const TDataSet* dataSet = DataSet();
    const QString name = mLevelFields.value(group.level);
    const TField* field = dataSet ? dataSet->FindField(name) : nullptr;
    QString title = field ? field->DisplayLabel() : name;
    // The heading shown in the grid takes precedence over the field's own label, so caption and
    // heading read alike. A title "City", value "Ankara" and 12 rows give "City : Ankara (12)".
    if (field && mSource) {
        const int column = mSource->ColumnOf(field);
        if (column >= 0)
            title = mSource->TitleAt(column);
    }
    const QString value = field ? FieldDisplayText(*field, group.key) : group.key.toString();
    return u"%1 : %2 (%3)"_s.arg(title, value).arg(group.rowCount);
}

QModelIndex TGridGroupModel::index(int row, int column, const QModelIndex& parent) const
{
    // rowCount is 0 under a dataset row, so the null that GroupNodeOf returns for one never gets
    // into an index.
    if (row < 0 || column < 0 || column >= columnCount(parent) || row >= rowCount(parent))
        return {};
    return createIndex(row, column, GroupNodeOf(parent));
}

QModelIndex TGridGroupModel::parent(const QModelIndex& child) const
{
    if (!child.isValid())
        return {};
    // The pointer is the holder, which is the parent being asked for. Its own index needs its row
    // and, again, the node holding it; rows held by the root have no parent.
    const Node* node = static_cast<Node*>(child.internalPointer());
    if (node == mRoot.get() || !node->parent)
        return {};
    return createIndex(node->row, 0, node->parent);
}

int TGridGroupModel::rowCount(const QModelIndex& parent) const
{
    // Children hang under column 0 only, as Qt's tree views expect.
    if (parent.isValid() && parent.column() != 0)
        return 0;
    const Node* node = GroupNodeOf(parent);
    if (!node)
        return 0; // a dataset row
    if (!IsLeafGroup(*node))
        return int(node->children.size());
    FindRows();
    return int(node->rows.size());
}

int TGridGroupModel::columnCount(const QModelIndex&) const
{
    return mSource ? mSource->columnCount() : 0;
}

bool TGridGroupModel::hasChildren(const QModelIndex& parent) const
{
    // The row count of the result is asked first, which spares an ungrouped list the scan in
    // FindRows.
    if (!parent.isValid())
        return mRoot->children.empty() ? (mResult.rowCount > 0 || rowCount() > 0) : true;
    // Groups always hold rows; finding them waits until the group is opened.
    return parent.column() == 0 && IsGroupRow(parent);
}

QVariant TGridGroupModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !mSource)
        return {};
    if (const SummaryGroup* group = GroupAt(index)) {
        const int column = index.column();
        QString summary;
        QString kindText;
        if (mSummariesVisible) {
            const TField* field = mSource->FieldAt(column);
            // Group values stand in the order of the summaries given to ComputeSummaries, so i
            // serves both lists; value() yields an empty variant where there is none.
            for (qsizetype i = 0; field && i < mSummaries.size(); ++i) {
                if (mSummaries[i].fieldName.compare(field->FieldName(), Qt::CaseInsensitive) == 0 &&
                    mSummaries[i].kind != SummaryKind::None) {
                    summary = SummaryValueText(mSummaries[i].kind, field->DataType(), group->values.value(i));
                    kindText = SummaryKindText(mSummaries[i].kind);
                    break;
                }
            }
        }
        switch (role) {
        case Qt::DisplayRole:
            // The caption column may have a summary of its own, which then follows the caption in
            // the same cell.
            if (column == mCaptionColumn)
                return summary.isEmpty() ? GroupCaption(*group) : GroupCaption(*group) + u"  "_s + summary;
            return summary;
        case Qt::ToolTipRole:
            return kindText.isEmpty() ? QVariant() : QVariant(kindText);
        case Qt::FontRole: {
            QFont font;
            font.setBold(true);
            return font;
        }
        case Qt::BackgroundRole:
            return QGuiApplication::palette().alternateBase();
        case Qt::TextAlignmentRole:
            // A summary is aligned like the cells of its column, taken from the first row of the
            // flat model; with no rows there is nothing to ask.
            return column == mCaptionColumn || mSource->rowCount() == 0
                       ? QVariant()
                       : mSource->data(mSource->index(0, column), role);
        default:
            return {};
        }
    }
    const int row = DataSetRow(index);
    if (row < 0)
        return {};
    return mSource->data(mSource->index(row, index.column()), role);
}

QVariant TGridGroupModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (!mSource || orientation != Qt::Horizontal)
        return {};
    return mSource->headerData(section, orientation, role);
}

Qt::ItemFlags TGridGroupModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // The grouped list is for reading; rows are edited in the table.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

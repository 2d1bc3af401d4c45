#pragma once

#include "gridsummaries.h"

#include <QAbstractItemModel>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TDataSet;
class TDataSetModel;

// The grouped list of a grid view as a tree: a row per group, captioned "FIELD : value (n)"
// with the group's summaries under their columns, and the dataset's rows under the groups
// of the innermost level. The groups and their summaries come from ComputeSummaries (the
// database over the list's statement where it can); the rows under a group are found among
// the dataset's rows only when the group is first opened. The columns are those of the flat
// model the grid shows, and rows read their cells from it.
class TGridGroupModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    explicit TGridGroupModel(QObject* parent = nullptr);
    ~TGridGroupModel() override;

    // The flat model of the grid; not owned.
    TDataSetModel* SourceModel() const { return mSource; }
    void SetSourceModel(TDataSetModel* source);
    TDataSet* DataSet() const;

    // Grouping fields, outermost first. Takes effect at the next Refresh.
    QStringList GroupFields() const { return mGroupFields; }
    void SetGroupFields(const QStringList& fields);
    // Summaries shown in the group rows (at most one per field is shown; the first wins).
    QList<SummaryItem> GroupSummaries() const { return mSummaries; }
    void SetGroupSummaries(const QList<SummaryItem>& items);
    // Whether the group rows show their summaries.
    bool SummariesVisible() const { return mSummariesVisible; }
    void SetSummariesVisible(bool visible);
    // The model column holding the group captions (the first column shown in the view).
    int CaptionColumn() const { return mCaptionColumn; }
    void SetCaptionColumn(int column);

    // Works the groups out again and resets the model.
    void Refresh();
    const SummaryResult& Result() const { return mResult; }

    // Whether the index is a group row; the group behind it (nullptr for dataset rows).
    bool IsGroupRow(const QModelIndex& index) const;
    const SummaryGroup* GroupAt(const QModelIndex& index) const;
    // The dataset row (0-based) shown at the index; -1 for group rows.
    int DataSetRow(const QModelIndex& index) const;
    // The index showing the dataset row, in `column`; invalid when its group was never
    // opened or the row is in no group.
    QModelIndex IndexOfDataSetRow(int row, int column = 0) const;
    // "FIELD : value (n)": the column heading of the group's field, its value as the grid
    // shows it and the group's row count.
    QString GroupCaption(const SummaryGroup& group) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    struct Node
    {
        const SummaryGroup* group = nullptr; // null for the root
        Node* parent = nullptr;
        int row = 0; // among the parent's children
        std::vector<std::unique_ptr<Node>> children;
        // Innermost groups: the dataset rows, found when a group is first opened.
        QList<int> rows;
    };

    // The group an index shows (the root for none); nullptr for a dataset row.
    Node* GroupNodeOf(const QModelIndex& index) const;
    bool IsLeafGroup(const Node& node) const;
    void FindRows() const;
    void BuildNodes(Node& node, const QList<SummaryGroup>& groups);
    void OnSourceColumnsChanged();

    QPointer<TDataSetModel> mSource;
    QStringList mGroupFields;
    // The grouping fields the dataset has, one per level of the groups.
    QStringList mLevelFields;
    QList<SummaryItem> mSummaries;
    bool mSummariesVisible = true;
    int mCaptionColumn = 0;
    SummaryResult mResult;
    std::unique_ptr<Node> mRoot;
    // Innermost groups by path, for FindRows.
    QHash<QString, Node*> mLeaves;
    mutable bool mRowsFound = false;
    QList<QMetaObject::Connection> mConnections;
};

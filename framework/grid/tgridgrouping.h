#pragma once

#include "gridsummaries.h"
#include "gridviewstate.h"
#include "tdatasource.h"

#include <QHash>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTreeView>

class QMenu;
class QTimer;
class TGridFooter;
class TGridGroupBox;
class TGridGroupModel;
class TGridView;

// Grouping and footers of a grid view: the group-by box in the view's top slot, the footer
// in its bottom slot, and while any column is grouped the grouped tree (objectName
// "GroupTree") in place of the table. Columns are grouped by dragging their heading onto
// the box or with the heading menu's "Bu Kolona Göre Grupla". Summaries are worked out
// again whenever the dataset opens or its rows change. Its part of the view's layout
// (grouped columns, summaries, what is shown) is saved and restored with the view's state.
class TGridGrouping : public QObject
{
    Q_OBJECT

public:
    // Belongs to the view.
    explicit TGridGrouping(TGridView* view);
    ~TGridGrouping() override;

    TGridView* View() const { return mView; }
    TGridGroupBox* GroupBox() const { return mGroupBox; }
    TGridFooter* Footer() const { return mFooter; }
    TGridGroupModel* GroupModel() const { return mModel; }
    // Made on the first grouping or call.
    QTreeView* GroupTree() const;

    // "Gruplama": the box is shown; hiding it removes every grouping.
    bool GroupBoxVisible() const { return mGroupBoxVisible; }
    void SetGroupBoxVisible(bool visible);
    // "Liste Alt Bilgi".
    bool FooterVisible() const { return mFooterVisible; }
    void SetFooterVisible(bool visible);
    // "Grup AltBilgi": the group rows show their summaries.
    bool GroupFootersVisible() const { return mGroupFootersVisible; }
    void SetGroupFootersVisible(bool visible);

    QStringList GroupFields() const;
    void SetGroupFields(const QStringList& fields);
    // Groups by the field (shows the box); at `position` among the grouped fields, -1 last.
    void GroupBy(const QString& fieldName, int position = -1);
    void Ungroup(const QString& fieldName);
    void ClearGrouping();
    bool Grouped() const { return !GroupFields().isEmpty(); }

    // Footer and group summaries by field; kinds the field does not take are refused.
    SummaryKind Summary(const QString& fieldName) const;
    bool SetSummary(const QString& fieldName, SummaryKind kind);
    SummaryKind GroupSummary(const QString& fieldName) const;
    bool SetGroupSummary(const QString& fieldName, SummaryKind kind);

    // The row limit the list was opened with, for the footer's "İlk n kayıt" (0: none).
    void SetRowLimit(int limit);

    // Works the footer and groups out again now (otherwise done soon after a change).
    void Refresh();

    // The grouping part of a layout.
    void SaveState(GridViewState& state) const;
    void RestoreState(const GridViewState& state);

    // Adds the grouping commands for model column `column` to a heading menu.
    void AddHeaderMenuActions(QMenu* menu, int column);

Q_SIGNALS:
    void groupBoxVisibleChanged(bool visible);
    void groupingChanged(const QStringList& fields);
    // A dataset row of the grouped tree was double-clicked (0-based).
    void rowDoubleClicked(int row);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Bind();
    void MakeTree();
    void ScheduleRefresh();
    void ApplyGrouping();
    void SyncTreeColumns();
    void UpdateFooterHeader();
    QString FieldOfColumn(int column) const;
    QString CaptionOf(const QString& fieldName) const;
    void StartHeaderDrag(int column);
    bool ShowHeaderMenu(const QPoint& globalPos, int column);

    TGridView* mView;
    TGridGroupBox* mGroupBox;
    TGridFooter* mFooter;
    TGridGroupModel* mModel;
    QPointer<QTreeView> mTree;
    QTimer* mRefreshTimer;
    QPointer<TDataSource> mBoundSource;
    QList<QMetaObject::Connection> mSourceConnections;
    // Group summaries by upper-case field name.
    QHash<QString, SummaryKind> mGroupKinds;
    bool mGroupBoxVisible = false;
    bool mFooterVisible = false;
    bool mGroupFootersVisible = true;
    // A heading pressed for a drag onto the box.
    int mPressedColumn = -1;
    QPoint mPressPos;
};

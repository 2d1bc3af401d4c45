/*
 * Translates between the report's column records and the framework grid's columns and state.
 * ApplyToGridView builds column list, check-box list and state in one pass and then hands them to
 * the grid. TakeFromGridView goes the other way, matching columns by field name and changing only
 * what the grid can express. Both directions use the paired kind tables, since the two sides
 * number their summaries differently.
 */
#include "gridviewbinding.h"

#include "gridviewstate.h"
#include "tgridview.h"
#include "tsrvgridview.h"

#include <array>

namespace {

// The report grid's summary kinds (0 none, 1 sum, 2 minimum, 3 maximum, 4 count, 5 average)
// against the framework grid's (0 none, 1 sum, 2 count, 3 min, 4 max, 5 average).
constexpr std::array<int, 6> kToGrid{0, 1, 3, 4, 2, 5};
// The inverse of kToGrid: the report's minimum 2 goes out as 3, and 3 comes back as 2. Change both
// tables together, or showing a view and reading it back would alter its summaries.
constexpr std::array<int, 6> kFromGrid{0, 1, 4, 2, 3, 5};

int Mapped(const std::array<int, 6>& table, int kind)
{
    // A kind outside 0 to 5 becomes 0, no summary, instead of reading past the table.
    return kind >= 0 && kind < int(table.size()) ? table[kind] : 0;
}

} // namespace

void ApplyToGridView(const TSrvGridView& view, TGridView& grid)
{
    QList<TGridColumn> columns;
    QStringList checkBoxes;
    // Starts from the grid's present state, so whatever it holds besides the columns is passed
    // back unchanged.
    GridViewState state = grid.State();
    state.columns.clear();
    for (int position = 0; position < view.columns.size(); ++position) {
        const TSrvGridColumn& column = view.columns.at(position);
        columns.append({column.fieldName, column.caption, column.width, column.visible});
        if (column.editor == TSrvEditorKind::CheckBox)
            checkBoxes.append(column.fieldName);
        GridColumnState columnState;
        columnState.fieldName = column.fieldName;
        columnState.position = position;
        columnState.width = column.width;
        columnState.visible = column.visible;
        // The report marks an unsorted column by sortOrder 0, the grid state by a negative index.
        // The direction set next carries no meaning for such a column.
        columnState.sortIndex = column.sortOrder == 0 ? -1 : column.sortIndex;
        columnState.sortOrder = column.sortOrder == 2 ? Qt::DescendingOrder : Qt::AscendingOrder;
        columnState.groupIndex = column.groupIndex;
        columnState.summaryKind = Mapped(kToGrid, column.summaryKind[0]);
        columnState.groupSummaryKind = Mapped(kToGrid, column.summaryKind[1]);
        state.columns.append(columnState);
    }
    grid.SetColumns(columns);
    grid.SetCheckBoxColumns(checkBoxes);
    grid.ApplyState(state);
}

void TakeFromGridView(const TGridView& grid, TSrvGridView& view)
{
    const GridViewState state = grid.State();
    const QList<TGridColumn> columns = grid.Columns();
    QList<TSrvGridColumn> taken;
    for (const TGridColumn& gridColumn : columns) {
        // Columns are looked up in the old list, which is replaced only at the end; those the grid
        // does not have are dropped.
        const int at = view.ColumnOfField(gridColumn.fieldName);
        TSrvGridColumn column;
        if (at >= 0) {
            column = view.columns.at(at);
        } else {
            column.fieldName = gridColumn.fieldName;
            column.name = view.UniqueColumnName(gridColumn.fieldName);
        }
        column.caption = gridColumn.caption.isEmpty() ? column.caption : gridColumn.caption;
        column.width = gridColumn.width;
        column.visible = gridColumn.visible;
        for (const GridColumnState& columnState : state.columns) {
            if (columnState.fieldName.compare(gridColumn.fieldName, Qt::CaseInsensitive) != 0)
                continue;
            // Reverses the mapping above: a negative index gives 0, otherwise descending gives 2
            // and ascending 1.
            column.sortOrder =
                columnState.sortIndex < 0 ? 0 : (columnState.sortOrder == Qt::DescendingOrder ? 2 : 1);
            column.sortIndex = columnState.sortIndex;
            // Grouping and summaries come only from a grid that has those parts.
            if (columnState.groupIndex >= 0 || columnState.summaryKind != 0 || columnState.groupSummaryKind != 0) {
                column.groupIndex = columnState.groupIndex;
                column.summaryKind[0] = Mapped(kFromGrid, columnState.summaryKind);
                column.summaryKind[1] = Mapped(kFromGrid, columnState.groupSummaryKind);
            }
        }
        taken.append(column);
    }
    view.columns = taken;
}

#pragma once

struct TSrvGridView;
class TGridView;

// A report grid view shown on the framework's grid and read back from it: columns in their
// order with caption, width and visibility, the sort, the grouping and the footer and group
// summaries, and which columns show as check boxes. The parts the framework grid has no place
// for (lookup sources, tags, other editors, formats) stay in the report view.

// Shows `view` on `grid`.
void ApplyToGridView(const TSrvGridView& view, TGridView& grid);
// Takes the grid's arrangement into `view`: columns the grid knows, in its order, keeping
// the report view's other parts of each column; a column new to the view is added. A grid
// without grouping and summary parts leaves the view's grouping and summaries as they are.
void TakeFromGridView(const TGridView& grid, TSrvGridView& view);

#pragma once

#include "gridsnapshot.h"
#include "printersink.h"

#include <QWidget>

class GridPageCommands;
class QPushButton;
class QStandardItemModel;
class QTableView;

// The result window's spreadsheet page: the grid's shown columns and rows as a read-only
// table, taken from the grid when the page is first entered and on "Yeniden Yükle", and
// saved as an .xlsx workbook with "Kaydet". No work file is kept: what the page shows
// belongs to this window's rows alone. "Önizle", "Yazdır" and "PDF" print the grid.
class TSpreadsheetPage : public QWidget
{
    Q_OBJECT

public:
    // `commands` is not owned.
    explicit TSpreadsheetPage(GridPageCommands& commands, QWidget* parent = nullptr);

    // The page came into view: the table is taken from the grid the first time.
    void Entered();
    // "Yeniden Yükle".
    void Reload();
    // "Kaydet": a workbook name through the save-file seam (only .xlsx is offered; another
    // extension becomes .xlsx). A cancelled dialog is no failure.
    PrintResult Save();

    const GridSnapshot& Snapshot() const { return mSnapshot; }
    QTableView* Table() const { return tvExcel; }

private:
    void Run(const PrintResult& result);

    GridPageCommands& mCommands;
    GridSnapshot mSnapshot;
    bool mLoaded = false;
    QStandardItemModel* mModel;
    QTableView* tvExcel;
};

#pragma once

#include "gridpagedesign.h"
#include "pageoutputrules.h"
#include "reportviewactions.h"

#include <QList>
#include <QObject>

#include <memory>

class GridPageCommands;
class PageReportController;
class QAction;
class QWidget;
class TDataSet;
class TGridView;
class TPageReportFrame;
class TSpreadsheetPage;
class TSrvReportDesigner;

// What the result window embeds for its page output and saved views, made in one place: the
// window's page settings, the page-report tab, the spreadsheet page, the grid page's
// commands ("Önizle", "Yazdır", "PDF", "Excel'e Gönder", "Web Sayfası", "Sayfa Ayarları")
// and the view commands. Nothing handed in is owned. The page-report tab and the spreadsheet
// page are made when first asked for (a window opens on its grid), and placed into the hosts
// the window gives (SetTabHosts); without hosts they are made without a parent.
class ResultPageOutput : public QObject
{
    Q_OBJECT

public:
    ResultPageOutput(TSrvReportDesigner& designer, TSrvReportDesigner* original, TGridView& grid, TDataSet* data,
                     const GridPageTexts& texts, ReportViewActions::SlotPicker picker, QObject* parent = nullptr);
    ~ResultPageOutput() override;

    // `pageReport` and `spreadsheet` (not owned; each with a box layout, or null) receive
    // the tabs when they are made.
    void SetTabHosts(QWidget* pageReport, QWidget* spreadsheet);
    TPageReportFrame* PageReportTab();
    TSpreadsheetPage* SpreadsheetTab();
    ReportViewActions& Views() const { return *mViews; }
    GridPageCommands& Commands() const { return *mCommands; }
    PageReportController& Controller() const { return *mController; }
    GridPrintLink& PageSettings() { return mLink; }
    // The grid page's actions: AShowGridPreview, AGridPrint, AGridPDF, AGridExcel, Action1
    // ("Web Sayfası") and APageSetup.
    QList<QAction*> GridActions() const { return mGridActions; }

    // The window shows `page`: the enabling follows, and a page-report or spreadsheet tab
    // shown for the first time makes its content.
    void PageEntered(ResultPage page);
    // New rows arrived ("Filtrele"): the page report asked for last is made again.
    void RowsChanged();
    // The page report prepares, prints or exports: the window must not close.
    bool Busy() const;

private:
    void UpdateGridActions();

    GridPrintLink mLink;
    std::unique_ptr<GridPageCommands> mCommands;
    std::unique_ptr<PageReportController> mController;
    std::unique_ptr<TPageReportFrame> mFrame;
    std::unique_ptr<TSpreadsheetPage> mSpreadsheet;
    ReportViewActions* mViews;
    QWidget* mPageReportHost = nullptr;
    QWidget* mSpreadsheetHost = nullptr;
    QList<QAction*> mGridActions;
    ResultPage mPage = ResultPage::Grid;
};

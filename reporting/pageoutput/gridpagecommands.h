#pragma once

#include "gridpagedesign.h"
#include "gridsnapshot.h"
#include "printersink.h"

#include <QString>

class QWidget;
class TGridView;
class TSrvReportDesigner;

// The grid page's outputs of a report's result: "Önizle", "Yazdır" and "PDF" of the grid
// as the user arranged it on the page of its printing link, "Sayfa Ayarları", and the grid's
// rows to a spreadsheet ("Excel'e Gönder") or a web page ("Web Sayfası"), opened once
// written. The page settings are the window's one source: the definition's stored settings
// are read into them once, when the commands are made, and every output and the page-setup
// dialog use them from then on. Nothing handed in is owned.
class GridPageCommands
{
public:
    GridPageCommands(TSrvReportDesigner& designer, TGridView& grid, GridPrintLink& link);

    void SetTexts(const GridPageTexts& texts) { mTexts = texts; }

    // A failure is returned; a cancelled dialog is no failure.
    PrintResult Preview(QWidget* parent = nullptr);
    PrintResult Print();
    PrintResult ExportPdf();
    PrintResult ExportExcel();
    PrintResult ExportHtml();
    // The page-setup dialog on the page settings; true when the user took its values.
    bool PageSetup(QWidget* parent = nullptr);

    // The grid's shown columns in their order with their captions, and its rows.
    GridSnapshot Snapshot() const;
    const GridPrintLink& Link() const { return mLink; }

private:
    // The design of the grid on the page of the link, prepared.
    PrintResult Prepared(report::PreparedReport& prepared) const;
    PrintResult Export(int format, const QString& extension, const QString& filter);

    TSrvReportDesigner& mDesigner;
    TGridView& mGrid;
    GridPrintLink& mLink;
    GridPageTexts mTexts;
};

// The grid's shown columns in their order, headed by their captions, and its rows.
GridSnapshot GridViewSnapshot(const TGridView& grid, const QString& title);

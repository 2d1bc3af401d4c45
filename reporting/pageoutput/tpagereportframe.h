#pragma once

#include "pageoutputrules.h"
#include "tsrvpagereport.h"

#include <QHash>
#include <QWidget>

class GridPageCommands;
class PageReportController;
class QAction;
class QComboBox;
class QLabel;
class QSpinBox;
class QToolBar;
class ReportPreview;

// The result window's page-report tab: the commands of the page report ("Özel Tasarım",
// "Dinamik (Lazer)", "Dinamik (Nokta Vuruşlu)", "Durdur", "Yazdır", "Mail Gönder",
// "Excel'e Gönder", "PDF"), the page navigation, the page-number and zoom boxes, the page
// shown and the status line. The controller (not owned) does the work; the actions are
// found by their names (AShowFR, ACreateFRDesing, …).
class TPageReportFrame : public QWidget, public PageReportView
{
    Q_OBJECT

public:
    // `gridCommands` (not owned, may be null) writes the spreadsheet of the rows.
    TPageReportFrame(PageReportController& controller, GridPageCommands* gridCommands, QWidget* parent = nullptr);
    ~TPageReportFrame() override;

    void ShowPrepared(const report::PreparedReport& prepared) override;
    // The tab came into view: a report not shown yet is made, from the stored design when
    // the definition has one, else the laser design.
    void Entered();
    // Which page of the window shows, for the enabling rules.
    void SetResultPage(ResultPage page);

    QAction* Action(const QString& name) const { return mActions.value(name); }
    ReportPreview* Preview() const { return mPreview; }
    // The zoom the preview shows, 1 for 100 %.
    double Zoom() const;
    void UpdateActions();

private:
    QAction* AddAction(QToolBar* bar, const QString& name, const QString& caption, bool checkable = false);
    void Run(PrintResult result);
    void ZoomChosen(int index);
    void ZoomTyped();
    void SetZoom(double zoom);
    // Writes the preview's zoom into the box once the current event is done, as the
    // preview's fitted zoom is known only after it laid the page out.
    void PostZoomText();

    PageReportController& mController;
    GridPageCommands* mGridCommands;
    ResultPage mPage = ResultPage::PageReport;
    QHash<QString, QAction*> mActions;
    ReportPreview* mPreview;
    QSpinBox* edSayfa;
    QComboBox* cbZoom;
    QLabel* lblDurum;
};

#pragma once

#include "preparedreport.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QSpinBox;

// The on-screen view of a prepared report: one page at a time at a chosen zoom, with page
// navigation, print and export. It draws the page exactly as PDF and printer outputs do.
class ReportPreview : public QWidget
{
    Q_OBJECT

public:
    enum class ZoomMode { Percent, PageWidth, WholePage };

    explicit ReportPreview(report::PreparedReport report, QWidget* parent = nullptr);

    const report::PreparedReport& Report() const { return mReport; }
    // Shows another report from its first page, keeping the zoom.
    void SetReport(report::PreparedReport report);
    // The row of buttons above the page; a host with commands of its own hides it.
    void SetToolBarVisible(bool visible);
    int PageCount() const;
    // The page shown, counted from 1; 0 for a report without pages.
    int CurrentPage() const { return mPage; }
    // Shows page `number`, kept within the report's pages.
    void SetPage(int number);
    void FirstPage() { SetPage(1); }
    void PriorPage() { SetPage(mPage - 1); }
    void NextPage() { SetPage(mPage + 1); }
    void LastPage() { SetPage(PageCount()); }

    ZoomMode Zoom() const { return mZoomMode; }
    // Screen pixels per report unit at the present zoom.
    double Scale() const;
    // A fixed zoom, kept between 25 and 200 percent.
    void SetZoomPercent(int percent);
    void SetZoomMode(ZoomMode mode);
    // One 25 % step up or down from the present scale.
    void ZoomIn();
    void ZoomOut();

    // The print button: the print dialog through the dialog seam, then the chosen printer.
    void Print();
    // The export button: a file name through the save-file seam, the format by its extension.
    void Export();

Q_SIGNALS:
    void PageChanged(int number);
    void CloseRequested();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool HandleKey(int key);
    void ZoomStep(int steps);
    void Refresh();

    report::PreparedReport mReport;
    int mPage = 0;
    ZoomMode mZoomMode = ZoomMode::Percent;
    int mZoomPercent = 100;

    QPushButton* btnIlk = nullptr;
    QPushButton* btnOnceki = nullptr;
    QSpinBox* spnSayfa = nullptr;
    QLabel* lblSayfaSayisi = nullptr;
    QPushButton* btnSonraki = nullptr;
    QPushButton* btnSon = nullptr;
    QPushButton* btnUzaklas = nullptr;
    QComboBox* cmbZoom = nullptr;
    QPushButton* btnYakinlas = nullptr;
    QPushButton* btnYazdir = nullptr;
    QPushButton* btnDisaAktar = nullptr;
    QPushButton* btnKapat = nullptr;
    QScrollArea* scrSayfa = nullptr;
    QLabel* lblSayfa = nullptr;
    QWidget* mToolBar = nullptr;
};

// The name the dialog seam knows the preview window by.
inline constexpr char16_t kReportPreviewFormName[] = u"TFReportPreview";

// Shows `report` in a modal preview window over `parent` through the dialog seam and
// returns its modal result; without a widget application nothing is shown (0).
int ShowPreview(const report::PreparedReport& report, QWidget* parent = nullptr);

#pragma once

#include "gridpagedesign.h"
#include "pageoutputrules.h"
#include "printersink.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>

class PageReportView;
class TDataSet;
class TGridView;
class TSrvReportDesigner;

// The page report of a report's result: the definition's stored design ("Özel Tasarım")
// or a design generated from the grid as the user arranged it ("Dinamik (Lazer)",
// "Dinamik (Nokta Vuruşlu)"), prepared over the result's rows and shown in the page-report
// view, with its progress, "Durdur", status text and what the prepared pages go to. The
// window owns it and hands in what it shows; nothing handed in is owned.
class PageReportController : public QObject
{
    Q_OBJECT

public:
    enum class Kind { None, Custom, Laser, DotMatrix };

    explicit PageReportController(TSrvReportDesigner& designer, QObject* parent = nullptr);
    ~PageReportController() override;

    // The result's rows (the window's query), the grid a design is generated from, the
    // window's page settings (the one source every page output reads) and the texts a page
    // shows besides the data.
    void SetData(TDataSet* data) { mData = data; }
    void SetGrid(const TGridView* grid) { mGrid = grid; }
    void SetPageSettings(const GridPrintLink* link) { mLink = link; }
    void SetTexts(const GridPageTexts& texts) { mTexts = texts; }
    void SetView(PageReportView* view);

    // "Özel Tasarım". Ignored while busy (success).
    PrintResult ShowCustom();
    // "Dinamik (Lazer)" / "Dinamik (Nokta Vuruşlu)". Ignored while busy (success).
    PrintResult ShowDynamic(GridReportType type);
    // The kind asked for last again, over new rows ("Filtrele"); nothing before the first.
    PrintResult Rerun();
    // "Durdur": ends the preparation in progress; it then shows nothing.
    void Stop();

    // The page report's outputs of its prepared pages: the print dialog, a PDF file, a mail
    // with the PDF attached (through the program's report mail, which lets the user review
    // it). A user who cancels is no failure.
    PrintResult Print();
    PrintResult ExportPdf(const QString& fileName);
    PrintResult Mail();

    // The preview moved to `page`: the status shows it.
    void PageShown(int page);

    Kind LastKind() const { return mLastKind; }
    bool Busy() const { return mBusy; }
    const QString& StatusText() const { return mStatus; }
    int PreparedPages() const;
    PageOutputState State(ResultPage page) const;

    // The static captions of a generated design in the active language: every text without
    // "[" loses its line breaks and surrounding blanks and is translated; texts with data
    // references stay.
    static void TranslateStaticTexts(report::ReportLayout& layout);

Q_SIGNALS:
    void BusyChanged(bool busy);
    void StatusChanged(const QString& text);

private:
    PrintResult Show(Kind kind, const report::ReportLayout* generated);
    void OnProgress(const report::ReportProgress& progress);
    void SetBusy(bool busy);
    void SetStatus(const QString& text);

    TSrvReportDesigner& mDesigner;
    TDataSet* mData = nullptr;
    const TGridView* mGrid = nullptr;
    const GridPrintLink* mLink = nullptr;
    GridPageTexts mTexts;
    PageReportView* mView = nullptr;
    Kind mLastKind = Kind::None;
    bool mBusy = false;
    // The page the view shows, from 1; 0 without pages.
    int mShownPage = 0;
    // The user stopped the preparation in progress.
    bool mStopped = false;
    QString mStatus;
    QElapsedTimer mSinceEvents;
};

inline constexpr char16_t kNoResultRows[] = u"Raporun satırları henüz yok.";

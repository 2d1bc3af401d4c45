#pragma once

#include "reportengine.h"

#include <QString>
#include <QStringList>

#include <optional>

// The rules of the result window's page output that need no screen: the zoom box, the page
// number box, the status texts, the output file names and which command is enabled where.

// The zoom box's items: "25%" … "200%", then "Sayfa Genişliği" (item 6) and "Tam Sayfa"
// (item 7).
QStringList ZoomItems();
inline constexpr int kPageWidthItem = 6;
inline constexpr int kWholePageItem = 7;
inline constexpr double kMinZoom = 0.25;
inline constexpr double kMaxZoom = 2.0;
inline constexpr double kZoomStep = 0.25;

// The zoom a typed text asks for: the first "%" read as a blank, blanks removed, the rest a
// number of percent ("120", "%75", "150 %"); nothing for an empty or unreadable text. The
// zoom is kept between 25 and 200 percent.
std::optional<double> ZoomFromText(const QString& text);
// The box text of a zoom: the percentage rounded to a whole number, then "%".
QString ZoomText(double zoom);
// "Büyüt" (+1) and "Küçült" (-1): a quarter more or less, kept between 25 and 200 percent.
double ZoomStepped(double zoom, int direction);

// The page a typed page number asks for, kept within 1 … pageCount; nothing for a text
// that is no whole number.
std::optional<int> PageFromText(const QString& text, int pageCount);

// The status texts: "Hazırlanıyor...", "Dışa Aktarılıyor...", "Yazdırılıyor..." by the kind
// of work, and "Hazır - <page> / <pages>".
QString ProgressStatus(report::ReportProgress::Kind kind);
QString ReadyStatus(int page, int pageCount);

// Asks where an output file goes (CurrentSaveFileDialog), opening in the folder of the last
// file chosen while the program runs, else the site's export folder. The chosen path with
// `extension` (WithExtension); nothing when cancelled or left empty.
std::optional<QString> AskOutputFile(const QString& extension, const QString& filter);
// The message of a file written that nothing could open: where it is, and why.
QString SavedButNotOpened(const QString& path, const QString& reason);

// The page of the result window that is showing.
enum class ResultPage { Grid = 0, Pivot = 1, PageReport = 2, Spreadsheet = 3 };

// The commands of the page output, as the window's actions are named.
enum class PageCommand {
    ShowCustom,     // "Özel Tasarım"
    DynamicLaser,   // "Dinamik (Lazer)"
    DynamicDot,     // "Dinamik (Nokta Vuruşlu)"
    Stop,           // "Durdur"
    Navigate,       // first, prior, next, last, page number, zoom
    Print,          // "Yazdır"
    Pdf,            // "PDF"
    Excel,          // "Excel'e Gönder"
    Mail,           // "Mail Gönder"
    Html,           // "Web Sayfası"
    GridPreview,    // "Önizle"
    PageSetup,      // "Sayfa Ayarları"
};

struct PageOutputState
{
    ResultPage page = ResultPage::Grid;
    bool busy = false;           // the page report prepares, prints or exports
    bool hasCustomDesign = false;// the definition's stored page-report design holds content
    int preparedPages = 0;       // pages of the page report prepared and shown
};

// Whether `command` can run in `state`. Nothing runs while busy except "Durdur", which runs
// only then; the page report's outputs need prepared pages; "Web Sayfası" belongs to the
// grid page and "Önizle" to the grid and spreadsheet pages.
bool PageCommandEnabled(PageCommand command, const PageOutputState& state);

// File dialog filters (written as the system writes filters) and extensions.
inline constexpr char16_t kXlsxFilter[] = u"Excel Çalışma Kitabı (*.xlsx)|*.xlsx";
inline constexpr char16_t kHtmlFilter[] = u"Web Sayfası (*.html)|*.html";
inline constexpr char16_t kPdfFilter[] = u"PDF|*.pdf";
// `path` with the extension `extension` (no dot): one that differs in case is kept as the
// user typed it; any other is replaced ("Rapor.xls" → "Rapor.xlsx"); none is added.
QString WithExtension(const QString& path, const QString& extension);

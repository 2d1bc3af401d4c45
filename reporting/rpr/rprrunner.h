#pragma once

#include "rprfile.h"
#include "rprquery.h"
#include "textreport.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class TDataSet;

// The output kinds of the query dialog, in the order of its choice.
enum class RprOutput {
    Screen = 0,
    ListScreen = 1,
    Spreadsheet = 2,
    TextFile = 3,
    Chart = 4,
    Xml = 5,
    FastReport = 6,
    FastReport3 = 7,
};

inline constexpr char16_t kRprRefusedTables[] = u"Bu tablolarla rapor alinamaz";
inline constexpr char16_t kRprNotAQuery[] = u"Rapor dosyası yalnız sorgu (SELECT) çalıştırır; bu dosyanın SQL'i bir sorgu değil";
inline constexpr char16_t kRprQueryFailed[] = u"Rapor sorgusu çalışmadı: %1";
inline constexpr char16_t kRprAttendanceTitle[] = u"AYLIK DEVAM CIZELGESI RAPORU";
inline constexpr char16_t kRprStopped[] = u"Rapor durduruldu.";
inline constexpr char16_t kRprTimedOut[] = u"Rapor %1 saniyede bitmedi; durduruldu (Raporlar / Zaman Asimi Suresi).";
// The right that lets a user write the free condition ("Ek Koşullar").
inline constexpr char16_t kRprExtraConditionRight[] = u"Rapor Ek Koşul";

// What a long report shows on its way and whether the user stopped it. The default shows
// nothing and never stops.
class RprProgress
{
public:
    virtual ~RprProgress() = default;
    virtual void SetText(const QString& text) { Q_UNUSED(text); }
    // Asked often while the statement runs and between the records of a label report.
    virtual bool StopRequested() { return false; }
    // The rows are read and a window or file of the output's own follows (a chart, a
    // spreadsheet, a laid-out report): the progress goes away before it starts.
    virtual void Finished() {}
};

// The query dialog's work on one report file, without its window: reading the file, the
// rights on what the report reads, building and running its statement on FSDM->DB and
// handing the rows to the chosen output.
class RprRunner
{
public:
    // Reads report `reportName` (from the report folder, or a path). Keeps a copy of the
    // file as read in "Rprs" and writes its template to "Tsr". Returns the error, empty on
    // success.
    QString Load(const QString& reportName);
    bool Loaded() const { return mFile.has_value(); }
    const RprFile& File() const { return *mFile; }
    // The file's output kind; 7 without its layout in the FR3 folder becomes 2; a file
    // without a kind line keeps `previous`.
    int OutputKind(int previous) const;
    // The layout of kinds 6 and 7: the file name up to ".RPR", then ".FR3".
    QString LayoutName() const;

    // Whether the current user may write a free condition.
    static bool ExtraConditionAllowed();

    // Builds and opens the statement; the dataset stands on its first row. Refusals, bad
    // values and query errors come back in `error`. The statement ends after the report
    // time-out ("Raporlar"/"Zaman Asimi Suresi") or when `progress` is stopped, and nothing
    // is output then; with a free condition the database refuses every write meanwhile. A
    // connection lost before the statement (reading a right) throws its EDatabaseError.
    std::unique_ptr<TDataSet> Open(const RprRequest& request, QString* error, RprProgress* progress = nullptr);
    // Open, then the rows to output `kind`; the result says what was shown or why not. A
    // label report stopped between records prints no further label. A connection lost on the
    // way is a failure that says so (ReportConnectionLost), and nothing is output.
    ReportResult Run(const RprRequest& request, int kind, RprProgress* progress = nullptr);
    // The value after (or before, `up`) `current` of `field` in the report's own rows,
    // with the row's name column ("<field>ADI", "<field>NAME" or "ADI") when it has one.
    struct Step
    {
        QString value;
        QString name;
    };
    std::optional<Step> StepValue(const QString& field, const QString& current, bool up);

    // Stock-count reports (their SQL reads "QMUH_SAYIM2") with a TARIH field start at the last
    // count of the user's branch; std::nullopt otherwise or when it cannot be read.
    std::optional<QDate> StockCountDate() const;
    // The departments of the monthly attendance report's picker; empty when they cannot be read.
    static QStringList AttendanceDepartments();
    // Adds the report to the report menu file `menuFile` as "<title>=<file name>" (the file
    // name on both sides without a title), making the file when missing. The error, empty on
    // success.
    QString AddToMenu(const QString& menuFile) const;
    // The list of files "Güncelle" and "&Upload" exchange: the report file, with its layout
    // when `withLayout`.
    QString FtpFileList(bool withLayout) const;

private:
    ReportResult RunChecked(const RprRequest& request, int kind, RprProgress* progress);
    QString WriteTemplate(const QStringList& lines) const;
    QString CheckTables() const;

    std::optional<RprFile> mFile;
};

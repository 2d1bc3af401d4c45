/*
 * Holds the rules behind the output window's controls: reading and showing zoom and page numbers,
 * status texts, which commands are enabled, and the choice of an output file. Apart from the file
 * choice these are plain functions of their arguments. The file choice remembers its last folder
 * for as long as the program runs.
 */
#include "pageoutputrules.h"

#include "fileutils.h"
#include "savefiledialog.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

QStringList ZoomItems()
{
    return {u"25%"_s,  u"50%"_s,  u"75%"_s, u"100%"_s, u"150%"_s, u"200%"_s, u"Sayfa Genişliği"_s,
            u"Tam Sayfa"_s};
}

// Gives the zoom as a factor: "150%", "%150" and "150" all become 1.5 before clamping, and "12,5"
// becomes 0.125. Words such as the last two ZoomItems entries are no number and give nullopt, so
// the caller has to handle those itself.
std::optional<double> ZoomFromText(const QString& text)
{
    QString number = text;
    if (const qsizetype percent = number.indexOf(u'%'); percent >= 0)
        number[percent] = u' ';
    number.remove(u' ');
    if (number.isEmpty())
        return std::nullopt;
    // A decimal comma or point, whichever the user typed.
    number.replace(u',', u'.');
    bool ok = false;
    const double value = QLocale::c().toDouble(number, &ok);
    // Text such as "inf" can parse as a number, and a NaN would pass through the clamp unchanged.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return std::clamp(value / 100.0, kMinZoom, kMaxZoom);
}

QString ZoomText(double zoom)
{
    return QString::number(std::lround(zoom * 100)) + u"%"_s;
}

double ZoomStepped(double zoom, int direction)
{
    // `direction` multiplies the step, so 1 zooms in, -1 zooms out, and both stop at the limits.
    return std::clamp(zoom + direction * kZoomStep, kMinZoom, kMaxZoom);
}

std::optional<int> PageFromText(const QString& text, int pageCount)
{
    bool ok = false;
    const int page = text.trimmed().toInt(&ok);
    // Without pages the clamp's upper bound would fall below 1, which std::clamp does not allow.
    // Otherwise numbers out of range go to the nearest page: of 12 pages, "0" gives 1 and "99"
    // gives 12.
    if (!ok || pageCount <= 0)
        return std::nullopt;
    return std::clamp(page, 1, pageCount);
}

QString ProgressStatus(report::ReportProgress::Kind kind)
{
    switch (kind) {
    case report::ReportProgress::Kind::Prepare: return u"Hazırlanıyor..."_s;
    case report::ReportProgress::Kind::Export: return u"Dışa Aktarılıyor..."_s;
    case report::ReportProgress::Kind::Print: return u"Yazdırılıyor..."_s;
    }
    return {};
}

QString ReadyStatus(int page, int pageCount)
{
    return u"Hazır - %1 / %2"_s.arg(page).arg(pageCount);
}

bool PageCommandEnabled(PageCommand command, const PageOutputState& state)
{
    // Stop must be decided before the busy test, because it is the one command available while
    // work is running.
    if (command == PageCommand::Stop)
        return state.busy;
    if (state.busy)
        return false;
    const bool pageReport = state.page == ResultPage::PageReport;
    const bool prepared = state.preparedPages > 0;
    switch (command) {
    case PageCommand::ShowCustom: return state.hasCustomDesign;
    case PageCommand::DynamicLaser:
    case PageCommand::DynamicDot: return true;
    case PageCommand::Navigate: return pageReport && prepared;
    case PageCommand::Print:
    case PageCommand::Pdf:
    // Prepared pages matter just on the page report; the other result pages allow these commands
    // without them. Mail, by contrast, needs prepared pages wherever the user is.
    case PageCommand::Excel: return !pageReport || prepared;
    case PageCommand::Mail: return prepared;
    case PageCommand::Html: return state.page == ResultPage::Grid;
    case PageCommand::GridPreview: return state.page == ResultPage::Grid || state.page == ResultPage::Spreadsheet;
    case PageCommand::PageSetup: return true;
    case PageCommand::Stop: break;
    }
    return false;
}

QString WithExtension(const QString& path, const QString& extension)
{
    const QFileInfo info(path);
    const QString suffix = info.suffix();
    if (suffix.compare(extension, Qt::CaseInsensitive) == 0)
        return path;
    // Replaces a different suffix instead of adding to it: "report.txt" with "pdf" keeps the first
    // 10 - 3 - 1 = 6 characters and becomes "report.pdf". "report.PDF" already matches and keeps
    // its case.
    const QString base = suffix.isEmpty() ? path : path.left(path.size() - suffix.size() - 1);
    return base + u"."_s + extension;
}

namespace {

// A function-local static returned by reference, so the caller assigns to it directly. It is
// shared by all windows and starts empty in each run.
QString& LastOutputFolder()
{
    static QString folder;
    return folder;
}

} // namespace

std::optional<QString> AskOutputFile(const QString& extension, const QString& filter)
{
    const QString start = LastOutputFolder().isEmpty() ? ExportFolder() : LastOutputFolder();
    const std::optional<QString> chosen = CurrentSaveFileDialog().AskSaveFileName(start, extension, filter);
    if (!chosen || chosen->trimmed().isEmpty())
        return std::nullopt;
    const QString path = WithExtension(*chosen, extension);
    // Reached after a file was chosen, so a cancelled dialog leaves the remembered folder alone.
    LastOutputFolder() = QFileInfo(path).absolutePath() + u'/';
    return path;
}

QString SavedButNotOpened(const QString& path, const QString& reason)
{
    return u"Dosya kaydedildi: %1\nAçılamadı: %2"_s.arg(QDir::toNativeSeparators(path), reason);
}

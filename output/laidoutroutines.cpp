/*
 * Holds the steps around running and designing a report: finding its files, refreshing them from
 * the server, checking rights and choosing a printer. RunReportByFile is the widest path: it
 * fetches a report and its layout when the version differs, then CheckReportMenuRight checks the
 * list right and the password, refreshes again if needed and opens the filter dialog. Refreshing
 * is best effort, so a failed download leaves the local copy in use. Rights and files are checked
 * through shared globals such as FSDM, which may be null here.
 */
#include "laidoutroutines.h"

#include "appglobals.h"
#include "auditlog.h"
#include "base/eabort.h"
#include "connectionlost.h"
#include "dialogroutines.h"
#include "edatabaseerror.h"
#include "fileutils.h"
#include "ftpexchange.h"
#include "menureports.h"
#include "rights.h"
#include "sitefolder.h"
#include "sqlroutines.h"
#include "staffdesignright.h"
#include "textutils.h"
#include "tfsdm.h"
#include "typedsettings.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

const QString kDefaultVersion = u"1.0"_s;

QString FolderNameOr(const QString& configured, const QString& fallback)
{
    return configured.trimmed().isEmpty() ? fallback : configured.trimmed();
}

QString ReportFolderName()
{
    return FolderNameOr(RprFolderName, u"RPR"_s);
}

// A path that cannot be resolved counts as a missing file, and so does a folder of that name.
bool SiteFileExists(const QString& relativePath)
{
    try {
        return QFileInfo(ResolveSitePath(relativePath)).isFile();
    } catch (const ESystemError&) {
        return false;
    }
}

// Automatic and forced refreshes alike run only against a configured server.
bool RefreshAllowed()
{
    return CurrentFtpExchange().Configured() && Settings::ReportAutoFtpRefresh();
}

// A failure is logged and the local copy used: printing goes on without the server.
FtpResult Download(const QStringList& files)
{
    const FtpResult result = CurrentFtpExchange().DownloadFiles(files, FtpUse::BeforePrinting);
    if (!result.ok)
        LogAction(u"FtpGuncelleme.Log"_s, files.join(u';') + u" : "_s + result.error);
    return result;
}

} // namespace

QString ChangeFileExtension(const QString& fileName, const QString& newExt)
{
    // The whole name comes back in capitals, and `newExt` must bring its own dot: "rpr/gun.rpr"
    // with ".fr3" gives "RPR/GUN.FR3". A dot in a folder name is no extension, and a name without
    // one gets none added.
    const QString name = AsciiUpper(fileName);
    const qsizetype fileStart = std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\')) + 1;
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot < fileStart)
        return name;
    return name.left(dot) + AsciiUpper(newExt);
}

std::optional<QString> FindLayoutFile(const QString& fileName)
{
    try {
        CopyLanguageFile(fileName, u"FR3"_s);
    } catch (const ESystemError&) {
        // Missing in the base folder too: reported as missing below.
    }
    try {
        const QString path = ResolveSitePath(Fr3Folder() + fileName);
        if (QFileInfo(path).isFile())
            return path;
    } catch (const ESystemError&) {
    }
    return std::nullopt;
}

QString LayoutFolderName()
{
    return FolderNameOr(Fr3FolderName, u"FR3"_s);
}

QString LayoutMissingText(const QString& fileName)
{
    return FormatMessage(u"%s Dosyası Bulunamadı"_s, {LayoutFolderName() + u'/' + fileName});
}

// `fileName` may list several files: "A.RPR;B.FR3" in folder "RPR\" asks for RPR/A.RPR and
// RPR/B.FR3. The first file alone decides whether a refresh is due and whether it worked, while
// the version is stored under the whole list. True means a download was tried, not that it
// succeeded.
bool UpdateReportFileFromFtp(const QString& fileName, const QString& folder, const QString& version)
{
    if (!RefreshAllowed())
        return false;
    QString folderName = QString(folder).replace(u'\\', u'/');
    while (folderName.endsWith(u'/'))
        folderName.chop(1);
    const QStringList parts = fileName.split(u';', Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return false;
    const QString local = folderName + u'/' + parts.first();
    // A missing local file is fetched even when its recorded version matches.
    if (SiteFileExists(local) && Settings::ReportVersion(fileName, version) == version)
        return false;
    QStringList files;
    for (const QString& part : parts)
        files.append(folderName + u'/' + part);
    // An old copy left by a failed download is no reason to record the new version.
    if (Download(files).Transferred(local))
        Settings::SetReportVersion(fileName, version);
    return true;
}

PrintResult CheckReportListRight(const QString& fileName, bool menuReport)
{
    if (!Settings::ReportListRightRequired())
        return PrintResult::Success();
    // The right is looked up for the group; only a menu report with the by-user setting on is
    // looked up for the user. Without FSDM the holder is empty.
    const QString holder = !FSDM                                               ? QString()
                           : (menuReport && Settings::ReportListRightByUser()) ? FSDM->User
                                                                               : FSDM->UserG;
    try {
        if (CanList(holder, fileName))
            return PrintResult::Success();
    } catch (const EDatabaseError& error) {
        if (IsConnectionLost(error))
            return PrintResult::Failure(ReportConnectionLost(error, FSDM ? &FSDM->DB : nullptr));
        return PrintResult::Failure(error.Message());
    }
    return PrintResult::Failure(FormatMessage(u"%s raporunu almaya yetkili degilsiniz."_s, {fileName}));
}

bool HasReportDesignRight()
{
    try {
        if (!FSDM)
            return false;
        const QString caption = QString::fromUtf16(kReportDesignRight);
        if (HasFormRight(FSDM->UserG, caption, FormRight::Yenile))
            return true;
        // Without a rights row of the group, the design right a site gives from its own
        // windows (a waiter group's "FORM TASARIMI") holds here too.
        return StaffDesignRightHeld(FSDM->User) && !ReadFormRightsRow(FSDM->UserG, RightsFormKey(caption));
    } catch (const EDatabaseError&) {
        // A right that cannot be read is refused, not reported.
        return false;
    }
}

bool HasLayoutDesignRight()
{
    // The password is asked only of someone who already holds the right.
    return HasReportDesignRight() && AskNamedPassword(QString::fromUtf16(kReportDesignRight));
}

PrintResult OpenReportDesigner(const QString& fileName, LayoutDesignRequest request)
{
    if (!HasLayoutDesignRight())
        return PrintResult::Failure(QString::fromUtf16(kLayoutDesignRefused));
    // A request that brings a file path or a `save` of its own goes to the designer without a file
    // lookup.
    if (request.filePath.isEmpty() && !request.save) {
        if (const std::optional<QString> found = FindLayoutFile(fileName)) {
            request.filePath = *found;
        } else {
            try {
                // A layout not made yet is designed under the name it is looked for by.
                request.filePath = ResolveSitePath(Fr3Folder() + fileName);
            } catch (const ESystemError& error) {
                return PrintResult::Failure(error.Message());
            }
        }
    }
    if (request.title.isEmpty())
        request.title = QFileInfo(fileName).fileName();
    return CurrentLayoutDesigner().Design(request);
}

QString ResolveReportPrinter(const QString& printerName)
{
    // Blanks around the name and its case do not matter: " default " counts as no choice, and the
    // global printer is tried next. An empty result means neither names a printer.
    const auto isDefault = [](const QString& name) {
        return name.trimmed().isEmpty() || name.trimmed().compare(u"Default"_s, Qt::CaseInsensitive) == 0;
    };
    if (!isDefault(printerName))
        return printerName.trimmed();
    if (!isDefault(CurrentPrinterName))
        return CurrentPrinterName.trimmed();
    return {};
}

bool PrintsPageByPage(const QString& fileName, bool pageByPage, int totalPages)
{
    const QString name = AsciiUpper(QFileInfo(fileName).fileName());
    const bool bill = name == u"ADISYON.FR3"_s || name == u"ADSFATURA.FR3"_s;
    return pageByPage && bill && totalPages > 1;
}

// The refresh comes after the right and the password, so a refused user starts no download, and
// before the file test, so a report missing locally can still arrive in time.
PrintResult CheckReportMenuRight(const QString& fileName)
{
    if (const PrintResult right = CheckReportListRight(fileName, true); !right.ok)
        return right;
    // A refusal has been told by the password box; the menu command simply ends.
    if (!AskNamedPassword(QString::fromUtf16(kReportPasswordName)))
        return PrintResult::Success();
    UpdateReportFileFromFtp(fileName, ReportFolderName(), kDefaultVersion);
    bool found = false;
    // This name is what the message shows when ResolveSitePath throws and leaves `path`
    // unassigned.
    QString path = ReportFolderName() + u'/' + fileName;
    try {
        path = ResolveSitePath(RprFolder() + fileName);
        found = QFileInfo(path).isFile();
    } catch (const ESystemError&) {
    }
    if (!found)
        return PrintResult::Failure(FormatMessage(u"%s Dosyası Bulunamadı"_s, {path}));
    return CurrentMenuReports().ShowFilterDialog(fileName);
}

namespace {

PrintResult FetchAndCheckReport(const QString& fileName, const QString& version)
{
    const QString upper = AsciiUpper(fileName);
    const qsizetype rpr = upper.indexOf(u".RPR"_s);
    // The layout shares the report's base name: "alt/satis.rpr" gives "satis.FR3". The search runs
    // on the upper-case copy, but the cut is made in the name as given.
    const QString layout = QFileInfo(rpr < 0 ? fileName : fileName.left(rpr)).fileName() + u".FR3"_s;
    if (RefreshAllowed()) {
        const QString report = ReportFolderName() + u'/' + fileName;
        const QString reportLayout = LayoutFolderName() + u'/' + layout;
        if (SiteFileExists(report)) {
            if (Settings::ReportVersion(fileName, version) != version) {
                // Only the report's own transfer counts for the version; a layout that fails to
                // arrive does not hold it back.
                const bool fetched = Download({report}).Transferred(report);
                Download({reportLayout});
                if (fetched)
                    Settings::SetReportVersion(fileName, version);
            }
        } else if (Download({report, reportLayout}).Transferred(report)) {
            Settings::SetReportVersion(fileName, version);
        }
    }
    return CheckReportMenuRight(fileName);
}

} // namespace

PrintResult RunReportByFile(const QString& fileName, const QString& version)
{
    try {
        return FetchAndCheckReport(fileName, version);
    } catch (const EDatabaseError& error) {
        // Only a lost connection becomes a result; other database errors go on to the caller, who
        // must be ready to catch them.
        if (!IsConnectionLost(error))
            throw;
        return PrintResult::Failure(ReportConnectionLost(error, FSDM ? &FSDM->DB : nullptr));
    }
}

// The error is logged before the connection is closed; with a null `db` there is only the log
// entry and the returned text.
QString ReportConnectionLost(const ESystemError& error, TSorvanaDB* db)
{
    SaveErrorLog(ErrorLogText(error));
    if (db)
        db->Close();
    return ConnectionLostText(QString::fromUtf16(kReportConnectionLost));
}

/*
 * Finds the layout folder of a list form, lists its layouts and runs the modal chooser over the
 * list's datasets. PrintListWithLayouts checks in order that the list has records, that the folder
 * can be made and that there is something to choose; a failed check shows its message and gives
 * false before any chooser is built. The remaining functions translate a layout path and the
 * datasets into the names the report engine uses.
 */
#include "listreportchooser.h"

#include "appglobals.h"
#include "dialogroutines.h"
#include "dialogs.h"
#include "eabort.h"
#include "fileutils.h"
#include "gridexport.h"
#include "laidoutreports.h"
#include "knownprinters.h"
#include "laidoutroutines.h"
#include "tdataset.h"
#include "tfraporsec.h"

#include <QDir>

#include <algorithm>

using namespace Qt::StringLiterals;

QString ListReportFolder(const QString& formName, const QString& specialFolder)
{
    // RprTsrFolder is joined without a separator, so it has to end in one. Form "A/B" with special
    // folder "X" gives "A_B/X/" below it: a slash in a name cannot add a folder level.
    QString folder = RprTsrFolder() + SafeFileNamePart(formName, u"Form"_s) + u'/';
    if (!specialFolder.trimmed().isEmpty())
        folder += SafeFileNamePart(specialFolder, u"Form"_s) + u'/';
    // mkpath also succeeds when the folder already exists, and makes missing parents.
    if (!QDir().mkpath(folder))
        throw ESystemError(u"Klasör oluşturulamadı: %1"_s.arg(folder));
    return folder;
}

QStringList ListReportLayouts(const QString& folder)
{
    QStringList names;
    const QStringList files = QDir(folder).entryList(QDir::Files | QDir::Readable);
    for (const QString& file : files)
        names.append(file);
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return names;
}

QString ListReportLayoutName(const QString& path)
{
    return QDir(Fr3Folder()).relativeFilePath(path);
}

LayoutDesignRequest ListDesignRequest(const QString& path, const ListReportData& data)
{
    LayoutDesignRequest request;
    request.filePath = path;
    // The list is bound under two names, so a layout that refers to either finds the same dataset.
    const std::pair<const char16_t*, TDataSet*> slots[] = {
        {u"frDB", data.list},      {u"MasterDataSet", data.list}, {u"frDB2", data.record},
        {u"frDB3", data.detail},   {u"frDB4", data.balance},      {u"frDB6", data.branches},
    };
    for (const auto& [name, dataSet] : slots) {
        // An empty slot is left out of the request instead of being entered as a null dataset.
        if (dataSet)
            request.dataSets.insert(QString::fromUtf16(name), dataSet);
    }
    return request;
}

bool PrintListWithLayouts(const QString& formName, const QString& specialFolder, const ListReportData& data,
                          const RaporSecGrid& grid, QWidget* parent)
{
    if (!data.list || !data.list->Active() || data.list->IsEmpty()) {
        ShowMsg(QString::fromUtf16(kNoListRecords));
        return false;
    }
    QString folder;
    try {
        folder = ListReportFolder(formName, specialFolder);
    } catch (const ESystemError& error) {
        ShowMsg(error.Message());
        return false;
    }
    // From level 5 the chooser opens even on an empty folder. The folder was created above, so it
    // exists even when the user is turned away here.
    if (ListReportLayouts(folder).isEmpty() && UserLevel < 5) {
        ShowMsg(QString::fromUtf16(kNoListReportLayouts));
        return false;
    }
    TFRaporSec chooser(folder, data, grid, KnownPrinterList().Names(), parent);
    // The lambda refers to the chooser on this stack frame, so it must run before this function
    // returns. How the chooser was closed does not change the result.
    CurrentDialogs().ModalForm(u"TFRaporSec"_s, [&chooser] { return chooser.exec(); });
    return true;
}

#pragma once

#include "layoutdesigner.h"
#include "printersink.h"
#include "raporsecrun.h"

#include <QDialog>
#include <QString>
#include <QStringList>

class QWidget;
class TDataSet;

// Printing a list form with report layouts ("Ya&zdır"): the form's layouts are the files of
// its report folder (RPRTSR/<form name>[/<special folder>] under the site folder); the user
// picks one in the report chooser TFRaporSec and it runs through the laid-out report engine
// on the list's datasets.

// The datasets a list report binds, in the engine's slots; none owned, any may be null but
// the list.
struct ListReportData
{
    TDataSet* list = nullptr;     // frDB
    TDataSet* record = nullptr;   // frDB2, the record grid
    TDataSet* detail = nullptr;   // frDB3
    TDataSet* balance = nullptr;  // frDB4, the form's QBAKIYE
    TDataSet* branches = nullptr; // frDB6, the branch table when open
};

inline constexpr char16_t kNoListRecords[] = u"Yazdırılacak Kayıt Yok ! ";
inline constexpr char16_t kNoListReportLayouts[] = u"Bu form için rapor tasarımı yok.";

// The form's report folder, created when missing, ending with "/". `formName` and
// `specialFolder` are each made one safe folder name. Throws ESystemError when it cannot be
// created.
QString ListReportFolder(const QString& formName, const QString& specialFolder = {});
// The layout files of `folder` (any name: copies end in " Kopya n"): names only, sorted
// case-insensitively.
QStringList ListReportLayouts(const QString& folder);
// The name the laid-out engine is given for the layout `path`: relative to its layout folder.
QString ListReportLayoutName(const QString& path);

// The designer's request for the layout `path` over the list's datasets, under the names the
// engine gives them.
LayoutDesignRequest ListDesignRequest(const QString& path, const ListReportData& data);

// "Ya&zdır" of a list form: an empty list says kNoListRecords, a form without layouts
// kNoListReportLayouts to a user who cannot make one (level below 5) (both through ShowMsg,
// giving false); otherwise the chooser is shown modally through the dialog seam
// ("TFRaporSec"), its outputs running over the rows `grid` selects.
bool PrintListWithLayouts(const QString& formName, const QString& specialFolder, const ListReportData& data,
                          const RaporSecGrid& grid = {}, QWidget* parent = nullptr);

#pragma once

#include "printersink.h"

#include <QDialog>
#include <QString>
#include <QStringList>

class QListWidget;
class TDataSet;

// Printing a list form with report layouts ("Ya&zdır"): the form's layouts are the .fr3
// files of its report folder (RPRTSR/<form name>[/<special folder>] under the site folder);
// the user picks one in ListReportChooser and it runs through the laid-out report engine on
// the list's datasets.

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
// The layout files (.fr3, any case) of `folder`: names only, sorted case-insensitively.
QStringList ListReportLayouts(const QString& folder);
// The name the laid-out engine is given for the layout `path`: relative to its layout folder.
QString ListReportLayoutName(const QString& path);

// The chooser: the layouts (lstRaporlar, the first selected), "Önizle" (btnOnizle),
// "Yazdır" (btnYazdir), "Tasarım" (btnTasarim) and "Kapat" (btnKapat). A double click
// previews. Running a layout keeps the dialog open for another. "Tasarım" opens the selected
// layout in the layout designer behind the design right, over the list's datasets.
class ListReportChooser : public QDialog
{
    Q_OBJECT
public:
    ListReportChooser(const QString& folder, const ListReportData& data, QWidget* parent = nullptr);

    // Runs the selected layout through CurrentLaidOutReports(): previewed, or printed
    // straight when `printDirect`. A failure is shown; false then or when nothing is selected.
    bool RunSelected(bool printDirect);
    // Opens the selected layout for design; a refusal or failure is shown.
    bool DesignSelected();

private:
    QString mFolder;
    ListReportData mData;
    QListWidget* mLayouts = nullptr;
};

// "Ya&zdır" of a list form: an empty list says kNoListRecords, a form without layouts
// kNoListReportLayouts (both through ShowMsg, giving false); otherwise the chooser is shown
// modally through the dialog seam ("ListReportChooser").
bool PrintListWithLayouts(const QString& formName, const QString& specialFolder, const ListReportData& data,
                          QWidget* parent = nullptr);

#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class TDataSet;
class QWidget;

// What a list form hands to printing and export: the rows of the grid in front as the grid
// shows them (its dataset, the shown columns in view order with their headings) and which
// form's print layouts apply.
struct ListOutputRequest
{
    TDataSet* dataSet = nullptr;
    QStringList fields;
    QStringList captions;
    QString title;
    QString formName;
    // The sub-folder of the form's print layouts the form keeps them in; empty for none.
    QString specialFolder;
    // The record grid's and the detail grid's datasets, for layouts that print them; may
    // be null.
    TDataSet* recordDataSet = nullptr;
    TDataSet* detailDataSet = nullptr;
    // The list grid's selected dataset rows (0-based, ascending) and its focused row (-1 for
    // none), for layouts printed once per row; `fromGrid` false when no grid stands behind.
    bool fromGrid = false;
    QList<int> selectedRows;
    int focusedRow = -1;
    QWidget* parent = nullptr;
};

enum class ListExportKind { Xlsx, Text, Html, Xml };

// The printing and export a list form offers, which live in the output layer above the
// forms: the program body installs them. The default tells the user that the command is
// not in this version and does nothing else.
class ListFormOutput
{
public:
    virtual ~ListFormOutput() = default;

    // Writes the rows to a new file (never over an earlier export) in the user's folder
    // and opens it. The path written; empty when nothing was written (the user was told).
    virtual QString ExportList(ListExportKind kind, const ListOutputRequest& request);
    // The grid's print preview.
    virtual void PreviewList(const ListOutputRequest& request);
    // The chooser of the form's laid-out print layouts; runs the chosen one.
    virtual void PrintWithLayout(const ListOutputRequest& request);
    // The system's own spreadsheet export of the dataset's visible fields.
    virtual void ExportToSpreadsheet(TDataSet& dataSet, const QString& title);
    // Appends the rows of a list saved as our XML to `target`; the number appended.
    virtual int LoadRecordSet(const QString& path, TDataSet& target);
    // The phone book.
    virtual void ShowAddressBook();
};

inline constexpr char16_t kNoListExport[] = u"Listeyi dosyaya gönderme bu sürümde henüz yok.";
inline constexpr char16_t kNoListPreview[] = u"Liste önizlemesi bu sürümde henüz yok.";
inline constexpr char16_t kNoListLayoutPrint[] = u"Rapor şablonuyla yazdırma bu sürümde henüz yok.";
inline constexpr char16_t kNoListSpreadsheet[] = u"Excel'e aktarma bu sürümde henüz yok.";
inline constexpr char16_t kNoListRecordSetLoad[] = u"Dosyadan okuma bu sürümde henüz yok.";
inline constexpr char16_t kNoListAddressBook[] = u"Telefon rehberi bu sürümde henüz yok.";

// The output in force; never null.
ListFormOutput& CurrentListFormOutput();
// Installs `output` (not owned; nullptr restores the default).
void SetListFormOutput(ListFormOutput* output);

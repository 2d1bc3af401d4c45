/*
 * Carries out a list form's export, preview and layout commands by turning a ListOutputRequest
 * into what the grid exporter, grid printer and report chooser take. File exports and the preview
 * share one path: the request becomes a GridSnapshot under the grid's own headings, which goes on
 * to ExportGrid or ShowGridPrintPreview. Layout printing passes the datasets themselves, with the
 * grid's selection beside them. Nothing is kept between calls.
 */
#include "listformexports.h"

#include "addressbook.h"
#include "appglobals.h"
#include "dialogroutines.h"
#include "gridexport.h"
#include "gridprinter.h"
#include "gridsnapshot.h"
#include "listreportchooser.h"
#include "spreadsheetexport.h"
#include "tdataset.h"
#include "typedsettings.h"

using namespace Qt::StringLiterals;

namespace {

// The rows as the grid shows them: its columns in view order under its own headings.
GridSnapshot SnapshotOf(const ListOutputRequest& request)
{
    GridSnapshot snapshot = SnapshotDataSet(*request.dataSet, request.fields, request.title);
    for (GridSnapshotColumn& column : snapshot.columns) {
        // Captions are matched by field name, not by the column's place in the snapshot. With
        // fields {KOD, AD} and captions {"Kod No"}, KOD is at 0 and gets "Kod No"; AD is at 1,
        // past the end of the captions, and keeps the heading SnapshotDataSet gave it, as does a
        // column with an empty caption.
        const qsizetype at = request.fields.indexOf(column.fieldName);
        if (at >= 0 && at < request.captions.size() && !request.captions[at].isEmpty())
            column.caption = request.captions[at];
    }
    return snapshot;
}

GridExportFormat FormatOf(ListExportKind kind)
{
    switch (kind) {
    case ListExportKind::Text:
        return GridExportFormat::Text;
    case ListExportKind::Html:
        return GridExportFormat::Html;
    case ListExportKind::Xml:
        return GridExportFormat::Xml;
    case ListExportKind::Xlsx:
        // Leaves the switch for the return below it, which also gives a value outside the
        // enumerators a format.
        break;
    }
    return GridExportFormat::Xlsx;
}

} // namespace

QString ProgramListFormOutput::ExportList(ListExportKind kind, const ListOutputRequest& request)
{
    if (!request.dataSet)
        return {};
    GridExportOptions options;
    options.gridNumberFormat = Settings::ExcelNumberFormatAsGrid();
    // An empty UserFolder makes ExportGrid choose ListExportFolder. The title is cut to 25
    // characters before the timestamp is added to the file name.
    const GridExportResult result =
        ExportGrid(SnapshotOf(request), FormatOf(kind), UserFolder, request.title.left(25), options);
    if (!result.result.ok) {
        ShowMsg(result.result.error);
        return {};
    }
    return result.path;
}

void ProgramListFormOutput::PreviewList(const ListOutputRequest& request)
{
    if (!request.dataSet)
        return;
    GridPrintOptions options;
    options.title = request.title;
    ShowGridPrintPreview(SnapshotOf(request), options, request.parent);
}

void ProgramListFormOutput::PrintWithLayout(const ListOutputRequest& request)
{
    // The balance and branches slots stay null here.
    ListReportData data;
    data.list = request.dataSet;
    data.record = request.recordDataSet;
    data.detail = request.detailDataSet;
    RaporSecGrid grid;
    grid.present = request.fromGrid;
    // A null dataset counts as no rows and is still passed on, because PrintListWithLayouts is
    // where an unusable list is refused with a message.
    grid.rowCount = request.dataSet ? request.dataSet->RecordCount() : 0;
    grid.selected = request.selectedRows;
    grid.focused = request.focusedRow;
    PrintListWithLayouts(request.formName, request.specialFolder, data, grid, request.parent);
}

void ProgramListFormOutput::ExportToSpreadsheet(TDataSet& dataSet, const QString& title)
{
    ExportGridToExcel(&dataSet, title);
}

int ProgramListFormOutput::LoadRecordSet(const QString& path, TDataSet& target)
{
    // The whole file is read and parsed before the first row is appended, so a file that cannot be
    // read leaves `target` unchanged. Errors from either step reach the caller as exceptions.
    return AppendXmlRecordSet(ReadXmlRecordSet(path), target);
}

void ProgramListFormOutput::ShowAddressBook()
{
    ShowRehber();
}

/*
 * Prints and exports the list, the current record and the detail rows of a classic list form, and
 * opens the templates behind these outputs for editing. The text prints pass a template name and
 * one or two datasets to CurrentClassicListOutput, usually after checking for rows, seeing to the
 * template and asking the user. Most template names are built by ClassicTemplateName from the
 * form's object name and a kind, so printing and editing reach the same file. The datasets belong
 * to the form; guard objects only borrow them for the length of a print.
 */
#include "tfstdado.h"

#include "appglobals.h"
#include "base/eabort.h"
#include "classiclistoutput.h"
#include "classictemplates.h"
#include "dialogroutines.h"
#include "dialogs.h"
#include "inifile.h"
#include "listformoutput.h"
#include "rights.h"
#include "sitefolder.h"
#include "tdataset.h"
#include "tdbgrid.h"
#include "tddset.h"
#include "tfield.h"
#include "tflcturu.h"
#include "tfrpfsec.h"
#include "tfsdm.h"
#include "translate.h"

#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QListWidget>
#include <QScopeGuard>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

constexpr char16_t kNoRowsToPrint[] = u"Yazdırılacak Kayıt Yok ! ";
constexpr char16_t kNoRowsToSend[] = u"Gönderilecek Kayıt Yok ! ";
constexpr char16_t kWillPrint[] = u"Yazdırılacaktır. Emin misiniz ? ";
constexpr char16_t kRecordWillPrint[] = u"Kayıt Yazdırılacaktır. Emin misiniz ? ";
constexpr char16_t kRedesignQuestion[] = u"Mevcut Forma Göre Liste Çıktı Dizaynı Yeniden Yapılacak";
constexpr char16_t kRedesignDone[] = u"Mevcut Forma Göre Liste Çıktı Dizaynı Yapıldı";
constexpr char16_t kNoRecordLayout[] = u"Bu formun kayıt yazdırma tasarım dosyası yok: %1";
constexpr char16_t kDesignerPasswordName[] = u"Rapor Tasarıma Giriş Şifresi";
constexpr char16_t kNoDesignRight[] = u"Rapor tasarımı için form tasarım yetkiniz yok.";

QString Tr(const char16_t* text)
{
    return Translate(QString::fromUtf16(text));
}

// Disables a dataset's controls for a print and enables them again on every way out.
class ControlsOff
{
public:
    explicit ControlsOff(TDataSet* dataSet) : mDataSet(dataSet)
    {
        // Null is accepted and makes the guard do nothing, so callers can pass an optional dataset
        // as it is.
        if (mDataSet)
            mDataSet->DisableControls();
    }
    ~ControlsOff()
    {
        if (mDataSet)
            mDataSet->EnableControls();
    }
    // A copy would call EnableControls a second time for a single DisableControls, so copying is
    // ruled out.
    ControlsOff(const ControlsOff&) = delete;
    ControlsOff& operator=(const ControlsOff&) = delete;

private:
    TDataSet* mDataSet;
};

// Opens a detail dataset for a print (its controls off) and closes it again afterwards,
// whatever happened.
class OpenedForPrint
{
public:
    explicit OpenedForPrint(TDataSet* dataSet) : mDataSet(dataSet)
    {
        if (!mDataSet)
            return;
        // The controls go off before the open and come back on after the close, so bound controls
        // follow neither step.
        mDataSet->DisableControls();
        if (!mDataSet->Active())
            mDataSet->Open();
    }
    ~OpenedForPrint()
    {
        if (!mDataSet)
            return;
        // An exception that leaves a destructor ends the program. Catching it here also lets
        // EnableControls below still run.
        try {
            mDataSet->Close();
        } catch (...) {
            // Closing a client-side dataset does not reach the database; nothing to report.
        }
        mDataSet->EnableControls();
    }
    OpenedForPrint(const OpenedForPrint&) = delete;
    OpenedForPrint& operator=(const OpenedForPrint&) = delete;

private:
    TDataSet* mDataSet;
};

bool HasRows(const TDataSet* dataSet)
{
    return dataSet && dataSet->Active() && !dataSet->IsEmpty();
}

// The template's path for the editor: the existing file in any case, else where it would
// be written.
QString TemplatePathForEditing(const QString& fileName)
{
    const QString found = FindClassicTemplate(fileName);
    return found.isEmpty() ? AppSubFolder(u"Tsr"_s) + fileName : found;
}

void EditTemplate(const QString& fileName)
{
    // The four template commands further down all come through here, so the system password is
    // asked in one place, before a path is worked out.
    if (!AskSystemPassword())
        return;
    OpenInNotepad(TemplatePathForEditing(fileName));
}

} // namespace

void TFStdAdo::WirePrint()
{
}

// Describes the grid's visible columns for the list template: the grid supplies order, title and
// pixel width, the dataset only the field type. A column whose field the dataset does not know is
// still passed on, marked by fieldExists false and ftUnknown. A null grid is ignored.
void TFStdAdo::RaporOlustur(TDBGrid* D)
{
    if (!D)
        return;
    const TDataSet* dataSet = D->DataSet();
    QList<ClassicListColumn> columns;
    for (const QString& fieldName : D->VisibleFieldNames()) {
        const int column = D->ColumnOfField(fieldName);
        ClassicListColumn layout;
        layout.fieldName = fieldName;
        // A grid without a model has no header texts, so the field name serves as the title.
        layout.title = D->model() ? D->model()->headerData(column, Qt::Horizontal).toString() : fieldName;
        layout.pixelWidth = D->columnWidth(column);
        const TField* field = dataSet ? dataSet->FindField(fieldName) : nullptr;
        layout.fieldExists = field != nullptr;
        layout.type = field ? field->DataType() : ftUnknown;
        columns.append(layout);
    }
    CurrentClassicListOutput().WriteListTemplate(ClassicTemplateName(objectName(), ClassicTemplate::List), columns,
                                                 CTSG, ListTemplateBrand(CompanyTitle));
}

void TFStdAdo::ReportClick()
{
    // The chooser leaves the kind in OutputType, which the text-report engine reads.
    if (!TFLCTuru::Choose(this))
        return;
    TDataSet* list = GridDataSet();
    // HasRows also rules out a null list. The code below uses list without a test, so it relies on
    // AbortWithError leaving the method.
    if (!HasRows(list))
        AbortWithError(Tr(kNoRowsToPrint));
    // The template step comes before the question, so it has already run when the user declines
    // the print.
    RaporOlustur(DBG());
    if (!AskYesNoCancel(TitleText() + u' ' + Tr(kWillPrint)))
        return;

    // Declared before the restore guard and so destroyed after it: the fields get their visibility
    // back while the controls are still off.
    ControlsOff off(list);
    ReportTitleText = TitleText();
    // The engine prints the fields that are visible: exactly the grid's columns.
    QList<TField*> hidden;
    const QStringList shown = DBG()->VisibleFieldNames();
    for (TField* field : list->Fields()) {
        // Only fields hidden by this loop are remembered. With A and B visible, C hidden and only
        // A in the grid, B is hidden and shown again afterwards, while C stays hidden throughout.
        if (field->Visible() && !shown.contains(field->FieldName(), Qt::CaseInsensitive)) {
            field->SetVisible(false);
            hidden.append(field);
        }
    }
    const auto restore = qScopeGuard([&hidden] {
        for (TField* field : std::as_const(hidden))
            field->SetVisible(true);
    });
    CurrentClassicListOutput().PrintTextReport(ClassicTemplateName(objectName(), ClassicTemplate::List), list, list);
}

void TFStdAdo::PrintRecClick()
{
    TDataSet* list = GridDataSet();
    if (!list)
        return;
    // The design file named as every other use names it ("FGeneric" by its caption).
    const QString designPath = ResolveSitePath(u"Tnm/"_s + TnmName() + u".tnm"_s);
    if (!QFileInfo::exists(designPath)) {
        ShowMsg(QString::fromUtf16(kNoRecordLayout).arg(TnmName() + u".tnm"_s));
        return;
    }
    IniFile design(designPath);
    const RecordReportChoice choice = ReadRecordReportChoice(design, objectName());
    // Written back before the picker opens, so cancelling the picker does not lose a change made
    // to the design while the choice was read.
    if (design.Modified())
        design.Save();

    // Index 0 stands when no picker is needed, so ReportName then works with the first entry.
    int picked = 0;
    if (choice.NeedsPicker()) {
        TFRPFSec picker(this);
        picker.Modal = true;
        picker.setWindowTitle(Translate(u"Formu Seçiniz"_s));
        picker.LB->addItems(choice.keys);
        picker.LB->setCurrentRow(0);
        const int result =
            CurrentDialogs().ModalForm(u"TFRPFSec"_s, [&picker] { return picker.exec(); });
        if (result == TFRPFSec::ResultCancel)
            return;
        // currentRow is -1 when nothing is selected; max turns that into 0, the first entry.
        picked = std::max(0, picker.LB->currentRow());
    }
    const QString reportName = choice.ReportName(objectName(), picked);
    if (reportName.isEmpty())
        return;

    TDataSet* recordDetail = RDBDDataSet();
    TDataSet* detail = DBDDataSet();
    const RecordPrintPlan plan = PlanRecordPrint(reportName, choice.laidOut, recordDetail, detail);
    // The guards are released in reverse order: the detail is closed first, then the record
    // detail, and the list's controls come back last.
    ControlsOff listOff(list);
    OpenedForPrint recordDetailOpen(recordDetail);
    OpenedForPrint detailOpen(detail);
    const auto dataSetOf = [&](ClassicDataSetRole role) -> TDataSet* {
        switch (role) {
        case ClassicDataSetRole::List:
            return list;
        case ClassicDataSetRole::RecordDetail:
            return recordDetail;
        case ClassicDataSetRole::Detail:
            return detail;
        // An unused role becomes a null dataset, which is how an empty slot of the plan is handed
        // to the report.
        case ClassicDataSetRole::None:
            break;
        }
        return nullptr;
    };
    if (plan.laidOut)
        CurrentClassicListOutput().ShowLaidOutReport(plan.fileName, dataSetOf(plan.slot1), dataSetOf(plan.slot2),
                                                     dataSetOf(plan.slot3));
    else
        CurrentClassicListOutput().PrintTextReport(plan.fileName, dataSetOf(plan.master), dataSetOf(plan.detail));
}

void TFStdAdo::IslemleriIleYazdir()
{
    TDataSet* list = GridDataSet();
    if (!HasRows(list))
        return;
    CurrentClassicListOutput().EnsureRecordTemplate(*list, objectName());
    if (!Confirm(Tr(kRecordWillPrint)))
        return;
    const QString file = ClassicTemplateName(objectName(), ClassicTemplate::Record);
    TDataSet* detail = DBDDataSet();
    // A form without a detail prints the record from the list alone.
    if (!detail) {
        CurrentClassicListOutput().PrintTextReport(file, list, nullptr);
        return;
    }
    // The earlier state decides the end: a detail that was open stays open, and one opened here is
    // closed again, also when the print throws.
    const bool wasOpen = detail->Active();
    if (!wasOpen)
        detail->Open();
    const auto close = qScopeGuard([&] {
        if (!wasOpen)
            detail->Close();
    });
    CurrentClassicListOutput().PrintTextReport(file, list, detail);
}

void TFStdAdo::BitBtn7Click()
{
    TDataSet* detail = DBDDataSet();
    if (!HasRows(GridDataSet()) || !detail)
        return;
    const QString file = ClassicTemplateName(objectName(), ClassicTemplate::DetailRecord);
    // A template is written only when none is found, so one edited by hand is kept. The new one
    // lists all fields of the detail, visible or not.
    if (FindClassicTemplate(file).isEmpty()) {
        QStringList names;
        for (const TField* field : detail->Fields())
            names.append(field->FieldName());
        try {
            WriteTemplateIfMissing(file, DetailRecordTemplateLines(names));
        } catch (const ESystemError& failure) {
            // A failed write is shown as a message and ends the method before the print question,
            // since there would be no template to print with.
            ShowMsg(failure.Message());
            return;
        }
    }
    if (!Confirm(Tr(kRecordWillPrint)))
        return;
    CurrentClassicListOutput().PrintTextReport(file, detail, nullptr);
}

void TFStdAdo::BitBtn8Click()
{
    TDataSet* detail = DBDDataSet();
    if (!HasRows(detail))
        AbortWithError(Tr(kNoRowsToSend));
    // The spreadsheet export needs no template and asks no question, so it leaves before both
    // steps.
    if (DetailListToSpreadsheet()) {
        CurrentListFormOutput().ExportToSpreadsheet(*detail, TitleText());
        return;
    }
    const QString file = ClassicTemplateName(objectName(), ClassicTemplate::DetailList);
    CurrentClassicListOutput().EnsureListTemplate(*detail, file, TitleText() + u" Raporu"_s);
    if (!AskYesNoCancel(TitleText() + u' ' + Tr(kWillPrint)))
        return;
    // The detail fills both dataset places, as the list does in ReportClick.
    CurrentClassicListOutput().PrintTextReport(file, detail, detail);
}

void TFStdAdo::RaporFormat1Click()
{
    EditTemplate(ClassicTemplateName(objectName(), ClassicTemplate::List));
}

void TFStdAdo::YazdrFormat1Click()
{
    EditTemplate(ClassicTemplateName(objectName(), ClassicTemplate::Record));
}

void TFStdAdo::DetayRaporFormu1Click()
{
    EditTemplate(ClassicTemplateName(objectName(), ClassicTemplate::DetailList));
}

void TFStdAdo::DetayYazdrFormu1Click()
{
    EditTemplate(ClassicTemplateName(objectName(), ClassicTemplate::DetailRecord));
}

void TFStdAdo::ListektsnOtomaikDizaynEt1Click()
{
    if (!Confirm(QString::fromUtf16(kRedesignQuestion)))
        return;
    const QString old = FindClassicTemplate(ClassicTemplateName(objectName(), ClassicTemplate::List));
    // An empty path means there is nothing to delete. A failed delete has to stop here, or the
    // closing message would report a redesign while the old file is still in place.
    if (!old.isEmpty() && !QFile::remove(old))
        AbortWithError(u"Dosya silinemedi: %1"_s.arg(old));
    RaporOlustur(DBG());
    ShowMsg(QString::fromUtf16(kRedesignDone));
}

void TFStdAdo::RaporTasarm1Click()
{
    // The designer runs statements the user types: the design right comes first, then the
    // designer's own password.
    if (!HasFormDesignRight(FSDM ? FSDM->User : QString()))
        AbortWithError(QString::fromUtf16(kNoDesignRight));
    if (!AskNamedPassword(QString::fromUtf16(kDesignerPasswordName)))
        return;
    const TDataSet* list = GridDataSet();
    QString sql = list ? list->CommandText() : QString();
    // dynamic_cast on a null list gives null, so a missing list and a list of another type both
    // skip this step. The built SELECT is used only when there is no command text; the designer
    // opens even if the statement stays empty.
    if (const auto* ddSet = dynamic_cast<const TDDSet*>(list); ddSet && sql.isEmpty())
        sql = ddSet->BuildSelect();
    CurrentClassicListOutput().ShowReportDesigner(sql);
}

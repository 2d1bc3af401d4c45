#pragma once

#include "laidoutreports.h"
#include "listreportchooser.h"
#include "raporsecrun.h"
#include "tfsimple.h"

#include <QString>
#include <QStringList>

class QComboBox;
class QListWidget;
class QPushButton;
class QWidget;

// The report chooser of a list form ("Rapor Seç"): the layout files of the form's folder, run
// to the screen, a printer or a mail once per selected row of the caller's grid; users of
// level 5 and above also make, copy, rename and delete layouts and exchange the folder with
// the update server. The printer chosen last is remembered per computer or per layout.
class TFRaporSec : public TFSimple
{
    Q_OBJECT

public:
    // `folder` is the form's layout folder (ListReportFolder); `printers` fill CBPrinter.
    TFRaporSec(const QString& folder, const ListReportData& data, const RaporSecGrid& grid,
               const QStringList& printers, QWidget* parent = nullptr);

    // The folder relative to the site folder, as the update server names it.
    QString setup_altdizin;

    // Whether a layout is chosen; the run then uses it (CurrentReportFile is set by the engine).
    virtual bool RaporuYukle();
    // The chosen layout's full path; empty when none is chosen.
    QString ChosenPath() const;

    void btnekranClick();
    void SBYazdirClick();
    void SBMailClick();
    void PrnYaziciSabitleExecute();
    void YeniRaporExecute();
    void TasarimExecute();
    void KopyalaExecute();
    void YenidenAdlandirExecute();
    void RaporSilExecute();
    void btnguncelleClick();
    void btnUploadClick();

protected:
    void FormShow() override;

private:
    void FillList(const QString& select = {});
    void RFLBChange();
    // Runs the chosen layout to `output` once per row of RaporSecRunRows; the first failure
    // is shown and ends the run.
    void RunRows(RaporSecOutput kind, ChosenLayoutOutput output);
    ChosenLayoutRun RunOf(ChosenLayoutOutput output) const;
    void MailAsPdf();

    QString mFolder;
    ListReportData mData;
    RaporSecGrid mGrid;
    QListWidget* RFLB = nullptr;
    QWidget* TasPanel = nullptr;
    QComboBox* CBPrinter = nullptr;
    QPushButton* btnguncelle = nullptr;
};

#pragma once

#include "reporttypes.h"
#include "tformml.h"

#include <QList>
#include <utility>

class QButtonGroup;
class QGroupBox;
class QPushButton;
class QWidget;
class TfrmFilter;

// The output choices of the filter dialog's "Çıktı Şekli" in their stored order, with the
// report type each stands for.
const QList<std::pair<QString, TSrvReportTypes>>& ReportFormatItems();

// The filter dialog "Raporu Yenile": a copy of a report's filter frame, either as the
// launcher of the report (output choice, "&Tasarla", "&Raporla", "Kapat") or as the refresh
// dialog of an open result window ("Tamam", "Vazgeç").
class TFReportingToolFilter : public TFormML
{
    Q_OBJECT

public:
    // `AFilter` is the prepared frame the dialog copies its entries from (and back on OK).
    TFReportingToolFilter(TfrmFilter& AFilter, bool AShowReportFormat, QWidget* parent = nullptr);
    ~TFReportingToolFilter() override;

    // Shows the dialog modally (through the dialog seam); true when it closed with OK, the
    // entries then copied back into `AFilter`. `reportsShown` (when given) counts the result
    // windows "&Raporla" opened meanwhile.
    static bool ShowFilterForm(TfrmFilter& AFilter, bool AShowReportFormat, int* reportsShown = nullptr);
    int ReportsShown = 0;

    TfrmFilter* frmFilter1 = nullptr;
    // The type of the selected output item; tsrvRTGrid when none is.
    TSrvReportTypes SelectedType() const;

    // "&Raporla": a result window on copies of the definition and the frame; the dialog
    // stays open.
    void btnRType1Click();
    // "&Tasarla": the definition in the tool's modal designer, then the report run again
    // from its saved row (RunReportById); the dialog closes with Cancel.
    void btnDesignClick();

private:
    // A date box holding no date is named to the user, who stays in the dialog.
    bool DatesAreRight();

    TfrmFilter& FFilter;
    QGroupBox* rbOption = nullptr;
    QButtonGroup* mFormats = nullptr;
};

/*
 * Runs the dialog that edits a report's filter and, in one of its two modes, chooses the output
 * form. It works on its own frame, frmFilter1, filled from the caller's FFilter; ShowFilterForm
 * copies the entries back only after OK. "Raporla" opens a report from the dialog's frame and
 * leaves the dialog open, counting in ReportsShown, while "Tasarla" goes to the designer and then
 * ends the dialog. The designer object belongs to the caller's frame and is shared by these paths.
 */
#include "tfreportingtoolfilter.h"

#include "dialogroutines.h"
#include "dialogs.h"
#include "laidoutroutines.h"
#include "reportrun.h"
#include "tfreportingtoolmain.h"
#include "tfreportingtoolpreview.h"
#include "tfrmfilter.h"
#include "tsrvreportdesigner.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

const QList<std::pair<QString, TSrvReportTypes>>& ReportFormatItems()
{
    static const QList<std::pair<QString, TSrvReportTypes>> items = {
        {u"&1- Liste (Grid)"_s, TSrvReportTypes::tsrvRTGrid},
        {u"&4- Dinamik (Lazer)"_s, TSrvReportTypes::tsrvRTDynLaser},
        {u"&2- Liste (Önizle)"_s, TSrvReportTypes::tsrvRTGridPre},
        {u"&5- Özel Tasarım"_s, TSrvReportTypes::tsrvRTCustom},
        {u"&3- Dinamik (Text)"_s, TSrvReportTypes::tsrvRTDynDotMatrix},
        {u"&6- Excel'e Gönder"_s, TSrvReportTypes::tsrvRTExcel},
    };
    return items;
}

TFReportingToolFilter::TFReportingToolFilter(TfrmFilter& AFilter, bool AShowReportFormat, QWidget* parent)
    : TFormML(parent), FFilter(AFilter)
{
    setObjectName(u"FReportingToolFilter"_s);
    setWindowTitle(u"Raporu Yenile"_s);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(5, 5, 5, 5);
    frmFilter1 = new TfrmFilter(this);
    frmFilter1->setObjectName(u"frmFilter1"_s);
    frmFilter1->SetCopyCaption(u"..."_s);
    layout->addWidget(frmFilter1);

    auto* panel1 = new QWidget(this);
    panel1->setObjectName(u"Panel1"_s);
    auto* okRow = new QHBoxLayout(panel1);
    auto* ok = new QPushButton(u"Tamam"_s, panel1);
    ok->setObjectName(u"btnTamam"_s);
    auto* cancel = new QPushButton(u"Vazgeç"_s, panel1);
    cancel->setObjectName(u"btnVazgec"_s);
    okRow->addStretch();
    okRow->addWidget(ok);
    okRow->addWidget(cancel);
    // Wrong dates keep the dialog open, so accept() is reached with boxes that are empty or hold a
    // date.
    connect(ok, &QPushButton::clicked, this, [this] {
        if (DatesAreRight())
            accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(panel1);

    auto* formats = new QWidget(this);
    formats->setObjectName(u"pnlReportFormats"_s);
    auto* formatsLayout = new QVBoxLayout(formats);
    rbOption = new QGroupBox(u"Çıktı Şekli"_s, formats);
    rbOption->setObjectName(u"rbOption"_s);
    auto* grid = new QGridLayout(rbOption);
    mFormats = new QButtonGroup(this);
    const auto& items = ReportFormatItems();
    for (int i = 0; i < items.size(); ++i) {
        auto* radio = new QRadioButton(items[i].first, rbOption);
        radio->setObjectName(u"rbOption%1"_s.arg(i));
        // The button's id is the number of its report type, not its place in the list.
        // SelectedType and the default choice below rely on this, so items can be reordered
        // freely.
        mFormats->addButton(radio, int(items[i].second));
        // Three buttons to a row: item 4 lands in row 1, column 1, both counted from 0.
        grid->addWidget(radio, i / 3, i % 3);
    }
    formatsLayout->addWidget(rbOption);
    auto* commands = new QHBoxLayout;
    auto* btnDesign = new QPushButton(u"&Tasarla"_s, formats);
    btnDesign->setObjectName(u"btnDesign"_s);
    auto* btnShowReport = new QPushButton(u"&Raporla"_s, formats);
    btnShowReport->setObjectName(u"btnShowReport"_s);
    auto* btnClose = new QPushButton(u"Kapat"_s, formats);
    btnClose->setObjectName(u"btnClose"_s);
    commands->addStretch();
    commands->addWidget(btnDesign);
    commands->addWidget(btnShowReport);
    commands->addWidget(btnClose);
    formatsLayout->addLayout(commands);
    connect(btnDesign, &QPushButton::clicked, this, [this] { btnDesignClick(); });
    connect(btnShowReport, &QPushButton::clicked, this, [this] { btnRType1Click(); });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(formats);

    // Both panels are built in either mode and just one is shown: OK and Cancel for a refresh, or
    // the output choice with its commands.
    panel1->setVisible(!AShowReportFormat);
    formats->setVisible(AShowReportFormat);

    if (TSrvReportDesigner* designer = AFilter.Designer()) {
        // The frame is set up for the report first, and then takes over the caller's entries.
        frmFilter1->PrepareFilter(*designer);
        frmFilter1->AssingSettings(AFilter);
        // A pivot default has no item of its own: the list is offered.
        const TSrvReportTypes type = designer->DefaultReportType();
        QAbstractButton* item = mFormats->button(int(type));
        (item ? item : mFormats->button(int(TSrvReportTypes::tsrvRTGrid)))->setChecked(true);
    } else {
        mFormats->button(int(TSrvReportTypes::tsrvRTGrid))->setChecked(true);
    }
}

TFReportingToolFilter::~TFReportingToolFilter() = default;

TSrvReportTypes TFReportingToolFilter::SelectedType() const
{
    // checkedId() is -1 when no button is checked; the grid list is used then.
    const int id = mFormats->checkedId();
    return id < 0 ? TSrvReportTypes::tsrvRTGrid : ReportTypeFromNumber(id);
}

bool TFReportingToolFilter::ShowFilterForm(TfrmFilter& AFilter, bool AShowReportFormat, int* reportsShown)
{
    TFReportingToolFilter dialog(AFilter, AShowReportFormat);
    const int result = CurrentDialogs().ModalForm(u"FReportingToolFilter"_s, [&dialog] { return dialog.exec(); });
    // Written before the result is tested, because a cancelled dialog may have opened reports and
    // the caller needs the count in that case too.
    if (reportsShown)
        *reportsShown = dialog.ReportsShown;
    if (result != QDialog::Accepted)
        return false;
    // Reached only after OK. Closing the dialog any other way leaves the caller's frame as it was,
    // even if reports were shown from changed entries.
    AFilter.AssingSettings(*dialog.frmFilter1);
    return true;
}

// Shows the frame's message for a wrong date and returns false; OK and "Raporla" both pass through
// here before they go on.
bool TFReportingToolFilter::DatesAreRight()
{
    const QString problem = frmFilter1->CheckDates();
    if (problem.isEmpty())
        return true;
    ShowMsg(problem);
    return false;
}

void TFReportingToolFilter::btnRType1Click()
{
    TSrvReportDesigner* designer = FFilter.Designer();
    if (!designer || !DatesAreRight())
        return;
    // The choice is stored in the caller's designer, so it outlives this dialog. The entries come
    // from frmFilter1, since FFilter does not have the user's changes yet.
    designer->SelectedReportType = SelectedType();
    TFReportingToolPreview::ShowReportCopy(*designer, *frmFilter1, designer->SelectedReportType);
    ++ReportsShown;
}

void TFReportingToolFilter::btnDesignClick()
{
    TSrvReportDesigner* designer = FFilter.Designer();
    if (!designer)
        return;
    TFReportingToolMain::DesignReport(*designer, ReportCatalogue::Local);
    // The report runs again from its saved row, as the designer left it; this dialog ends
    // with Cancel when that run is over.
    setResult(QDialog::Rejected);
    // Hiding a dialog that runs in exec() also ends its event loop, so the result is set
    // beforehand. exec() itself returns only after this handler does, which keeps the dialog alive
    // during the run below.
    hide();
    RunReportById(designer->ReportId);
    done(QDialog::Rejected);
}

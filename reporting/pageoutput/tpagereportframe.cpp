/*
 * Shows the prepared page report with its own tool bar, page box, zoom box and status line around
 * an embedded preview. Commands go to the controller, except Excel, which goes to the grid
 * commands, and page and zoom moves, which go to the preview. The controller returns pages through
 * ShowPrepared, and its signals drive the status label and the enabling. UpdateActions recomputes
 * all enabling from the controller's state and the preview, so handlers call it after each change.
 */
#include "tpagereportframe.h"

#include "dialogs.h"
#include "fileutils.h"
#include "gridpagecommands.h"
#include "pagereportcontroller.h"
#include "reportpreview.h"
#include "savefiledialog.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolBar>
#include <QVBoxLayout>

#include <array>
#include <cmath>
#include <utility>

using namespace Qt::StringLiterals;

TPageReportFrame::TPageReportFrame(PageReportController& controller, GridPageCommands* gridCommands,
                                   QWidget* parent)
    : QWidget(parent), mController(controller), mGridCommands(gridCommands)
{
    setObjectName(u"TPageReportFrame"_s);
    auto* bar = new QToolBar(this);
    bar->setObjectName(u"tbFastReport"_s);

    // "Rapor"
    QAction* custom = AddAction(bar, u"AShowFR"_s, u"Özel Tasarım"_s, true);
    QAction* laser = AddAction(bar, u"ACreateFRDesing"_s, u"Dinamik (Lazer)"_s, true);
    QAction* dot = AddAction(bar, u"ACreateFRDesingDM"_s, u"Dinamik (Nokta Vuruşlu)"_s, true);
    // An action group is exclusive by default, so checking one of the three designs unchecks the
    // other two.
    auto* kinds = new QActionGroup(this);
    for (QAction* action : {custom, laser, dot})
        kinds->addAction(action);
    QAction* stop = AddAction(bar, u"AFRStop"_s, u"Durdur"_s);
    bar->addSeparator();
    // "Eylem"
    QAction* print = AddAction(bar, u"AFRPrint"_s, u"Yazdır"_s);
    QAction* mail = AddAction(bar, u"AFRExpMail"_s, u"Mail Gönder"_s);
    QAction* excel = AddAction(bar, u"AFRExpEXCEL"_s, u"Excel'e Gönder"_s);
    QAction* pdf = AddAction(bar, u"AFRExpPDF"_s, u"PDF"_s);
    bar->addSeparator();
    // "Sayfa"
    QAction* first = AddAction(bar, u"AFRFirst"_s, u"İlk Sayfa"_s);
    QAction* prior = AddAction(bar, u"AFRPrior"_s, u"Önceki Sayfa"_s);
    edSayfa = new QSpinBox(this);
    edSayfa->setObjectName(u"edSayfa"_s);
    edSayfa->setToolTip(u"Görüntülenen Sayfa"_s);
    // Without pages the box can hold nothing but 0; the PageChanged handler widens the range once
    // pages exist.
    edSayfa->setRange(0, 0);
    bar->addWidget(edSayfa);
    QAction* next = AddAction(bar, u"AFRNext"_s, u"Sonraki Sayfa"_s);
    QAction* last = AddAction(bar, u"AFRLast"_s, u"Son Sayfa"_s);
    QAction* zoomOut = AddAction(bar, u"AFRZoomOut"_s, u"Küçült"_s);
    cbZoom = new QComboBox(this);
    cbZoom->setObjectName(u"cbZoom"_s);
    cbZoom->setEditable(true);
    cbZoom->addItems(ZoomItems());
    cbZoom->setEditText(u"100%"_s);
    bar->addWidget(cbZoom);
    QAction* zoomIn = AddAction(bar, u"AFRZoomIn"_s, u"Büyüt"_s);

    mPreview = new ReportPreview({}, this);
    mPreview->SetToolBarVisible(false);
    lblDurum = new QLabel(this);
    lblDurum->setObjectName(u"lblDurum"_s);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(bar);
    layout->addWidget(mPreview, 1);
    layout->addWidget(lblDurum);

    // The argument is evaluated first, so the whole preparation is over by the time Run starts.
    connect(custom, &QAction::triggered, this, [this] { Run(mController.ShowCustom()); });
    connect(laser, &QAction::triggered, this, [this] { Run(mController.ShowDynamic(GridReportType::Laser)); });
    connect(dot, &QAction::triggered, this, [this] { Run(mController.ShowDynamic(GridReportType::DotMatrix)); });
    connect(stop, &QAction::triggered, this, [this] { mController.Stop(); });
    connect(print, &QAction::triggered, this, [this] { Run(mController.Print()); });
    connect(mail, &QAction::triggered, this, [this] { Run(mController.Mail()); });
    // Exports the grid, not the prepared pages, and does nothing when the frame was made without
    // grid commands.
    connect(excel, &QAction::triggered, this, [this] {
        if (mGridCommands)
            Run(mGridCommands->ExportExcel());
    });
    connect(pdf, &QAction::triggered, this, [this] {
        if (const std::optional<QString> chosen = AskOutputFile(u"pdf"_s, QString::fromUtf16(kPdfFilter)))
            Run(mController.ExportPdf(*chosen));
    });
    connect(first, &QAction::triggered, mPreview, &ReportPreview::FirstPage);
    connect(prior, &QAction::triggered, mPreview, &ReportPreview::PriorPage);
    connect(next, &QAction::triggered, mPreview, &ReportPreview::NextPage);
    connect(last, &QAction::triggered, mPreview, &ReportPreview::LastPage);
    // Steps start from the preview's real scale, not from the box text, so they also work after
    // page width or whole page was chosen.
    connect(zoomIn, &QAction::triggered, this, [this] { SetZoom(ZoomStepped(Zoom(), 1)); });
    connect(zoomOut, &QAction::triggered, this, [this] { SetZoom(ZoomStepped(Zoom(), -1)); });
    connect(edSayfa, &QSpinBox::valueChanged, mPreview, &ReportPreview::SetPage);
    connect(cbZoom, &QComboBox::activated, this, &TPageReportFrame::ZoomChosen);
    connect(cbZoom->lineEdit(), &QLineEdit::editingFinished, this, &TPageReportFrame::ZoomTyped);
    connect(mPreview, &ReportPreview::PageChanged, this, [this](int page) {
        {
            // Both calls can change the value, and valueChanged is wired to the preview's SetPage.
            // Going from page 5 to a report of 3 pages, setRange alone would clamp 5 to 3 and send
            // the preview to page 3.
            const QSignalBlocker blocker(edSayfa);
            edSayfa->setRange(mPreview->PageCount() > 0 ? 1 : 0, mPreview->PageCount());
            edSayfa->setValue(page);
        }
        mController.PageShown(page);
        UpdateActions();
    });
    connect(&mController, &PageReportController::StatusChanged, lblDurum, &QLabel::setText);
    connect(&mController, &PageReportController::BusyChanged, this, &TPageReportFrame::UpdateActions);

    // The frame registers itself last, when the widgets that ShowPrepared uses exist.
    mController.SetView(this);
    UpdateActions();
}

// Leaves the controller without a pointer to this frame. The controller must still be alive here,
// which is why ResultPageOutput destroys its tabs first.
TPageReportFrame::~TPageReportFrame()
{
    mController.SetView(nullptr);
}

QAction* TPageReportFrame::AddAction(QToolBar* bar, const QString& name, const QString& caption, bool checkable)
{
    auto* action = new QAction(caption, this);
    action->setObjectName(name);
    action->setCheckable(checkable);
    bar->addAction(action);
    // UpdateActions finds the actions by this name and uses the result unchecked, so every name it
    // asks for must be added here.
    mActions.insert(name, action);
    return action;
}

void TPageReportFrame::ShowPrepared(const report::PreparedReport& prepared)
{
    mPreview->SetReport(prepared);
    PostZoomText();
}

// Makes the first report when the tab is opened, from the stored design if it has content, else
// the laser layout. Show records the kind even on failure, so a failed load is not retried on each
// visit; a failure for lack of grid or rows leaves the kind at None and is.
void TPageReportFrame::Entered()
{
    if (mController.LastKind() != PageReportController::Kind::None || mController.Busy())
        return;
    if (mController.State(mPage).hasCustomDesign)
        Run(mController.ShowCustom());
    else
        Run(mController.ShowDynamic(GridReportType::Laser));
}

void TPageReportFrame::SetResultPage(ResultPage page)
{
    mPage = page;
    UpdateActions();
}

void TPageReportFrame::UpdateActions()
{
    const PageOutputState state = mController.State(mPage);
    const auto enable = [&](const QString& name, PageCommand command) {
        mActions.value(name)->setEnabled(PageCommandEnabled(command, state));
    };
    enable(u"AShowFR"_s, PageCommand::ShowCustom);
    enable(u"ACreateFRDesing"_s, PageCommand::DynamicLaser);
    enable(u"ACreateFRDesingDM"_s, PageCommand::DynamicDot);
    enable(u"AFRStop"_s, PageCommand::Stop);
    enable(u"AFRPrint"_s, PageCommand::Print);
    enable(u"AFRExpPDF"_s, PageCommand::Pdf);
    enable(u"AFRExpMail"_s, PageCommand::Mail);
    mActions.value(u"AFRExpEXCEL"_s)
        ->setEnabled(mGridCommands && PageCommandEnabled(PageCommand::Excel, state));
    const bool navigate = PageCommandEnabled(PageCommand::Navigate, state);
    const int page = mPreview->CurrentPage();
    const int count = mPreview->PageCount();
    // On page 1 of 1 all four moves are off; on page 2 of 3 all four are on.
    mActions.value(u"AFRFirst"_s)->setEnabled(navigate && page > 1);
    mActions.value(u"AFRPrior"_s)->setEnabled(navigate && page > 1);
    mActions.value(u"AFRNext"_s)->setEnabled(navigate && page < count);
    mActions.value(u"AFRLast"_s)->setEnabled(navigate && page < count);
    mActions.value(u"AFRZoomIn"_s)->setEnabled(navigate && Zoom() < kMaxZoom);
    mActions.value(u"AFRZoomOut"_s)->setEnabled(navigate && Zoom() > kMinZoom);
    edSayfa->setEnabled(navigate);
    cbZoom->setEnabled(navigate);
    const std::array<std::pair<const char16_t*, PageReportController::Kind>, 3> kinds = {{
        {u"AShowFR", PageReportController::Kind::Custom},
        {u"ACreateFRDesing", PageReportController::Kind::Laser},
        {u"ACreateFRDesingDM", PageReportController::Kind::DotMatrix},
    }};
    // Puts the check mark back on the kind asked for last, for instance when a click checked
    // another action but its report was refused before Show. setChecked does not emit triggered,
    // so no report starts here.
    for (const auto& [name, kind] : kinds) {
        if (mController.LastKind() == kind)
            mActions.value(QString::fromUtf16(name))->setChecked(true);
    }
}

double TPageReportFrame::Zoom() const
{
    return mPreview->Scale();
}

void TPageReportFrame::Run(PrintResult result)
{
    // Enabling is refreshed before the error dialog, so the buttons behind it already match the
    // new state.
    UpdateActions();
    if (!result.ok)
        CurrentDialogs().Show(Dialogs::Kind::Error, result.error);
}

void TPageReportFrame::ZoomChosen(int index)
{
    // Taking the focus from the box can make its line edit report editingFinished, which runs
    // ZoomTyped. Done first, whatever that sets is replaced by the choice below.
    mPreview->setFocus();
    if (index == kPageWidthItem)
        mPreview->SetZoomMode(ReportPreview::ZoomMode::PageWidth);
    else if (index == kWholePageItem)
        mPreview->SetZoomMode(ReportPreview::ZoomMode::WholePage);
    else if (const std::optional<double> zoom = ZoomFromText(cbZoom->itemText(index)))
        mPreview->SetZoomPercent(int(std::lround(*zoom * 100)));
    PostZoomText();
    UpdateActions();
}

// An unreadable text leaves the zoom alone, and PostZoomText then replaces it with the real
// percentage.
void TPageReportFrame::ZoomTyped()
{
    if (const std::optional<double> zoom = ZoomFromText(cbZoom->currentText()))
        mPreview->SetZoomPercent(int(std::lround(*zoom * 100)));
    PostZoomText();
    UpdateActions();
}

void TPageReportFrame::SetZoom(double zoom)
{
    // Rounding matters because 0.29 * 100 is slightly below 29 in floating point and a plain cast
    // would give 28.
    mPreview->SetZoomPercent(int(std::lround(zoom * 100)));
    PostZoomText();
    UpdateActions();
}

void TPageReportFrame::PostZoomText()
{
    // Queued so that it runs after the combo box has finished its own handling, which writes the
    // chosen item into the edit field. The scale is read when the call runs, so several posts in a
    // row all show the latest zoom. With the frame as context, a call still waiting is dropped
    // when the frame is destroyed.
    QMetaObject::invokeMethod(
        this,
        [this] {
            const QSignalBlocker blocker(cbZoom);
            cbZoom->setEditText(ZoomText(Zoom()));
        },
        Qt::QueuedConnection);
}

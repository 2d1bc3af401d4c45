/*
 * Shows a prepared report one page at a time in a scroll area, under a bar that turns pages,
 * changes the zoom, prints and exports. The shared state is the report, the current page number
 * and the zoom mode with its percentage. Buttons, keys and the zoom list change that state through
 * a few setters, which then call Refresh to bring the controls in line and draw the page again.
 * Scale turns the zoom state into a factor for drawing. ShowPreview wraps the widget in a modal
 * dialog.
 */
#include "reportpreview.h"

#include "dialogs.h"
#include "fileutils.h"
#include "reportprinter.h"
#include "reportrender.h"
#include "savefiledialog.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// These limits bind fixed percentages only; a fitted zoom may give a scale below or above them.
constexpr int kMinZoom = 25;
constexpr int kMaxZoom = 200;
constexpr int kZoomStep = 25;
const int kPercents[] = {25, 50, 75, 100, 125, 150, 200};
// Grey around the paper, in screen pixels.
constexpr int kPaperMargin = 8;

QString PercentText(int percent)
{
    // Turkish writes the sign first.
    return u"%"_s + QString::number(percent);
}

QPushButton* Button(QWidget* parent, const QString& objectName, const QString& text, const QString& tip)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(objectName);
    button->setToolTip(tip);
    // Clicking a button leaves the keyboard focus where it was, so the page keys go on working
    // afterwards.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

// The page number counts from 1, and 0 means the report has no pages. It is worked out from
// mReport because the parameter has already been moved from, so mReport must stay declared before
// mPage.
ReportPreview::ReportPreview(report::PreparedReport report, QWidget* parent)
    : QWidget(parent), mReport(std::move(report)), mPage(mReport.pages.empty() ? 0 : 1)
{
    setObjectName(u"ReportPreview"_s);
    setFocusPolicy(Qt::StrongFocus);

    btnIlk = Button(this, u"btnIlk"_s, u"İlk"_s, u"İlk sayfa (Home)"_s);
    btnOnceki = Button(this, u"btnOnceki"_s, u"Önceki"_s, u"Önceki sayfa (PgUp)"_s);
    spnSayfa = new QSpinBox(this);
    spnSayfa->setObjectName(u"spnSayfa"_s);
    spnSayfa->setToolTip(u"Sayfa"_s);
    lblSayfaSayisi = new QLabel(this);
    lblSayfaSayisi->setObjectName(u"lblSayfaSayisi"_s);
    btnSonraki = Button(this, u"btnSonraki"_s, u"Sonraki"_s, u"Sonraki sayfa (PgDn)"_s);
    btnSon = Button(this, u"btnSon"_s, u"Son"_s, u"Son sayfa (End)"_s);
    btnUzaklas = Button(this, u"btnUzaklas"_s, u"-"_s, u"Uzaklaştır (%25)"_s);
    cmbZoom = new QComboBox(this);
    cmbZoom->setObjectName(u"cmbZoom"_s);
    cmbZoom->setToolTip(u"Yakınlaştırma"_s);
    for (int percent : kPercents)
        cmbZoom->addItem(PercentText(percent), percent);
    // Entry data carries two meanings by sign: a positive number is a percentage, a negated
    // ZoomMode is a fitted zoom. The activated handler decodes it and Refresh searches by the same
    // encoding, so the three must change together.
    cmbZoom->addItem(u"Sayfa Genişliği"_s, int(ZoomMode::PageWidth) * -1);
    cmbZoom->addItem(u"Tam Sayfa"_s, int(ZoomMode::WholePage) * -1);
    btnYakinlas = Button(this, u"btnYakinlas"_s, u"+"_s, u"Yakınlaştır (%25)"_s);
    btnYazdir = Button(this, u"btnYazdir"_s, u"Yazdır"_s, u"Yazdır"_s);
    btnDisaAktar = Button(this, u"btnDisaAktar"_s, u"Dışa Aktar"_s, u"PDF, HTML, resim ya da metin dosyasına aktar"_s);
    btnKapat = Button(this, u"btnKapat"_s, u"Kapat"_s, u"Önizlemeyi kapat"_s);

    auto* bar = new QHBoxLayout;
    bar->addWidget(btnIlk);
    bar->addWidget(btnOnceki);
    bar->addWidget(spnSayfa);
    bar->addWidget(lblSayfaSayisi);
    bar->addWidget(btnSonraki);
    bar->addWidget(btnSon);
    bar->addSpacing(16);
    bar->addWidget(btnUzaklas);
    bar->addWidget(cmbZoom);
    bar->addWidget(btnYakinlas);
    bar->addStretch();
    bar->addWidget(btnYazdir);
    bar->addWidget(btnDisaAktar);
    bar->addWidget(btnKapat);

    lblSayfa = new QLabel;
    lblSayfa->setObjectName(u"lblSayfa"_s);
    lblSayfa->setAlignment(Qt::AlignCenter);
    scrSayfa = new QScrollArea(this);
    scrSayfa->setObjectName(u"scrSayfa"_s);
    scrSayfa->setBackgroundRole(QPalette::Dark);
    scrSayfa->setAlignment(Qt::AlignCenter);
    scrSayfa->setWidget(lblSayfa);
    // The label keeps the size Refresh gives it, and the scroll area scrolls over it instead of
    // stretching it.
    scrSayfa->setWidgetResizable(false);
    // The scroll area would take the page keys for scrolling; they turn pages here.
    scrSayfa->installEventFilter(this);
    // The viewport can change size while the preview does not, for example when a scroll bar
    // appears, and fitted zooms are measured from it.
    scrSayfa->viewport()->installEventFilter(this);

    mToolBar = new QWidget(this);
    mToolBar->setObjectName(u"pnlAraclar"_s);
    bar->setContentsMargins(0, 0, 0, 0);
    // Setting the layout moves the buttons, created as children of the preview, under this panel,
    // so hiding the panel hides them all.
    mToolBar->setLayout(bar);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(mToolBar);
    layout->addWidget(scrSayfa, 1);

    connect(btnIlk, &QPushButton::clicked, this, &ReportPreview::FirstPage);
    connect(btnOnceki, &QPushButton::clicked, this, &ReportPreview::PriorPage);
    connect(btnSonraki, &QPushButton::clicked, this, &ReportPreview::NextPage);
    connect(btnSon, &QPushButton::clicked, this, &ReportPreview::LastPage);
    connect(spnSayfa, &QSpinBox::valueChanged, this, &ReportPreview::SetPage);
    connect(btnUzaklas, &QPushButton::clicked, this, &ReportPreview::ZoomOut);
    connect(btnYakinlas, &QPushButton::clicked, this, &ReportPreview::ZoomIn);
    connect(cmbZoom, &QComboBox::activated, this, [this](int index) {
        const int value = cmbZoom->itemData(index).toInt();
        if (value > 0)
            SetZoomPercent(value);
        else
            SetZoomMode(ZoomMode(-value));
    });
    connect(btnYazdir, &QPushButton::clicked, this, &ReportPreview::Print);
    connect(btnDisaAktar, &QPushButton::clicked, this, &ReportPreview::Export);
    connect(btnKapat, &QPushButton::clicked, this, &ReportPreview::CloseRequested);

    Refresh();
}

// Restarts at the first page, keeps the zoom, and emits PageChanged even when the page number
// stays the same.
void ReportPreview::SetReport(report::PreparedReport report)
{
    mReport = std::move(report);
    mPage = mReport.pages.empty() ? 0 : 1;
    Refresh();
    scrSayfa->verticalScrollBar()->setValue(0);
    Q_EMIT PageChanged(mPage);
}

void ReportPreview::SetToolBarVisible(bool visible)
{
    mToolBar->setVisible(visible);
}

int ReportPreview::PageCount() const
{
    return int(mReport.pages.size());
}

// Out-of-range numbers are clamped: with 5 pages, 9 shows page 5 and 0 shows page 1. Asking for
// the current page does nothing, so it neither redraws nor emits.
void ReportPreview::SetPage(int number)
{
    if (PageCount() == 0)
        return;
    number = std::clamp(number, 1, PageCount());
    if (number == mPage)
        return;
    mPage = number;
    Refresh();
    scrSayfa->verticalScrollBar()->setValue(0);
    Q_EMIT PageChanged(mPage);
}

// A fitted zoom divides the viewport, less the margin on both sides, by the page size. A viewport
// 816 wide leaves 800, so a page 1000 wide gets 0.8; whole page takes the smaller of the width and
// height factors. Without a usable page size the last percentage applies, and the lower bound of 1
// keeps the factor positive in a tiny window.
double ReportPreview::Scale() const
{
    const double percentScale = mZoomPercent / 100.0;
    if (mZoomMode == ZoomMode::Percent || mPage == 0)
        return percentScale;
    const QSizeF page = mReport.pages[mPage - 1].size;
    if (page.width() <= 0 || page.height() <= 0)
        return percentScale;
    const QSize room = scrSayfa->viewport()->size() - QSize(2 * kPaperMargin, 2 * kPaperMargin);
    const double widthScale = std::max(1, room.width()) / page.width();
    if (mZoomMode == ZoomMode::PageWidth)
        return widthScale;
    return std::min(widthScale, std::max(1, room.height()) / page.height());
}

void ReportPreview::SetZoomPercent(int percent)
{
    mZoomMode = ZoomMode::Percent;
    mZoomPercent = std::clamp(percent, kMinZoom, kMaxZoom);
    Refresh();
}

void ReportPreview::SetZoomMode(ZoomMode mode)
{
    mZoomMode = mode;
    Refresh();
}

void ReportPreview::ZoomIn()
{
    ZoomStep(1);
}

void ReportPreview::ZoomOut()
{
    ZoomStep(-1);
}

// At a fitted 83%, 83 / 25 rounds to 3, so the start is 75: zooming in gives 100 and zooming out
// 50. SetZoomPercent clamps the ends.
void ReportPreview::ZoomStep(int steps)
{
    // From a fitted zoom, the step starts at the nearest fixed percentage.
    const int current = int(std::lround(Scale() * 100 / kZoomStep)) * kZoomStep;
    SetZoomPercent(current + steps * kZoomStep);
}

void ReportPreview::Print()
{
    report::ReportPrintOptions options;
    options.showDialog = true;
    const PrintResult result = report::PrintPrepared(mReport, options);
    // A result carrying the kPrintCancelled text is passed over silently; other failures are
    // shown.
    if (!result.ok && result.error != QString::fromUtf16(report::kPrintCancelled))
        CurrentDialogs().Show(Dialogs::Kind::Error, result.error);
}

void ReportPreview::Export()
{
    const std::optional<QString> fileName = CurrentSaveFileDialog().AskSaveFileName(
        ExportFolder(), u"pdf"_s, u"PDF|*.pdf|HTML|*.html|PNG|*.png|JPEG|*.jpg|Metin|*.txt"_s);
    if (!fileName)
        return;
    // The format follows the last suffix of the chosen name, in any case, not the filter picked in
    // the dialog: "rapor.v2.PDF" exports as PDF.
    const QString suffix = QFileInfo(*fileName).suffix().toLower();
    PrintResult result;
    if (suffix == u"pdf"_s)
        result = report::ExportPdf(mReport, *fileName);
    else if (suffix == u"html"_s || suffix == u"htm"_s)
        result = report::ExportHtml(mReport, *fileName);
    else if (suffix == u"png"_s)
        result = report::ExportPng(mReport, *fileName);
    else if (suffix == u"jpg"_s || suffix == u"jpeg"_s)
        result = report::ExportJpeg(mReport, *fileName);
    else if (suffix == u"txt"_s)
        result = report::ExportText(mReport, *fileName);
    else
        result = PrintResult::Failure(u"Bu dosya türüne aktarılamaz: %1"_s.arg(QFileInfo(*fileName).fileName()));
    if (!result.ok)
        CurrentDialogs().Show(Dialogs::Kind::Error, result.error);
}

void ReportPreview::keyPressEvent(QKeyEvent* event)
{
    if (HandleKey(event->key()))
        event->accept();
    else
        QWidget::keyPressEvent(event);
}

void ReportPreview::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (mZoomMode != ZoomMode::Percent)
        Refresh();
}

bool ReportPreview::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && HandleKey(static_cast<QKeyEvent*>(event)->key()))
        return true;
    // The resize is acted on but not consumed, since the scroll area still needs the event. A
    // fixed percentage does not depend on the viewport, so nothing is redrawn for it.
    if (event->type() == QEvent::Resize && watched == scrSayfa->viewport() && mZoomMode != ZoomMode::Percent)
        Refresh();
    return QWidget::eventFilter(watched, event);
}

// A page key counts as handled even when there is no further page, so it never falls through to
// scrolling.
bool ReportPreview::HandleKey(int key)
{
    switch (key) {
    case Qt::Key_PageUp: PriorPage(); return true;
    case Qt::Key_PageDown: NextPage(); return true;
    case Qt::Key_Home: FirstPage(); return true;
    case Qt::Key_End: LastPage(); return true;
    default: return false;
    }
}

void ReportPreview::Refresh()
{
    const int count = PageCount();
    {
        // Changing the range can change the value. Going from page 9 to a report of 3 pages would
        // clamp the box to 3, and its signal would call SetPage and move off page 1.
        const QSignalBlocker blocker(spnSayfa);
        spnSayfa->setRange(count == 0 ? 0 : 1, count);
        spnSayfa->setValue(mPage);
    }
    lblSayfaSayisi->setText(u"/ %1"_s.arg(count));
    btnIlk->setEnabled(mPage > 1);
    btnOnceki->setEnabled(mPage > 1);
    btnSonraki->setEnabled(mPage < count);
    btnSon->setEnabled(mPage < count);
    btnYazdir->setEnabled(count > 0);
    btnDisaAktar->setEnabled(count > 0);
    // With a fitted zoom both step buttons stay enabled, because a step leaves that mode for a
    // percentage.
    btnUzaklas->setEnabled(mZoomMode != ZoomMode::Percent || mZoomPercent > kMinZoom);
    btnYakinlas->setEnabled(mZoomMode != ZoomMode::Percent || mZoomPercent < kMaxZoom);
    {
        const QSignalBlocker blocker(cmbZoom);
        const int data = mZoomMode == ZoomMode::Percent ? mZoomPercent : -int(mZoomMode);
        const int index = cmbZoom->findData(data);
        if (index >= 0) {
            cmbZoom->setCurrentIndex(index);
        } else {
            cmbZoom->setCurrentIndex(-1);
            cmbZoom->setEditText(PercentText(mZoomPercent));
        }
    }
    // This must return before the drawing below, which indexes the pages with mPage - 1.
    if (mPage == 0) {
        lblSayfa->setPixmap(QPixmap());
        lblSayfa->setText(u"Raporda sayfa yok."_s);
        lblSayfa->adjustSize();
        return;
    }
    // The page is drawn in device pixels and then marked with the ratio, so it stays sharp at the
    // same apparent size. At ratio 1.5 a page 800 wide becomes 1200 pixels that still take up 800.
    const double scale = Scale() * devicePixelRatioF();
    QPixmap pixmap = QPixmap::fromImage(report::RenderPage(mReport.pages[mPage - 1], scale));
    pixmap.setDevicePixelRatio(devicePixelRatioF());
    lblSayfa->setPixmap(pixmap);
    // Adds back the margin that Scale took off: 800 plus 16 gives 816, the viewport's width again
    // when fitted to width.
    lblSayfa->resize(pixmap.deviceIndependentSize().toSize() + QSize(2 * kPaperMargin, 2 * kPaperMargin));
}

int ShowPreview(const report::PreparedReport& report, QWidget* parent)
{
    // Widgets need a QApplication; without one nothing is shown and the result is 0.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return 0;
    QDialog dialog(parent ? parent : QApplication::activeWindow());
    dialog.setObjectName(QString::fromUtf16(kReportPreviewFormName));
    dialog.setWindowTitle(report.name.isEmpty() ? u"Önizleme"_s : u"Önizleme - %1"_s.arg(report.name));
    // The preview gets its own copy of the report, and the dialog owns the preview.
    auto* preview = new ReportPreview(report, &dialog);
    auto* layout = new QVBoxLayout(&dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(preview);
    QObject::connect(preview, &ReportPreview::CloseRequested, &dialog, &QDialog::accept);
    dialog.resize(900, 700);
    preview->setFocus();
    // The lambda refers to the local dialog, so it is valid only until this function returns.
    return CurrentDialogs().ModalForm(QString::fromUtf16(kReportPreviewFormName), [&dialog] { return dialog.exec(); });
}

/*
 * Shows the query dialog of one report: the controls are built in code, filled from the file an
 * RprRunner has read, and turned back into an RprRequest when the user runs the report. RaporAdi
 * must be set before RaporuOku, which loads the file and fills the rows, the lists and the output
 * kind. The first tab runs the report and the second edits its file, with one button serving both.
 * Key presses in the value edits pass through eventFilter, which steps dates by a day and other
 * values through the report's rows. While it exists the dialog is registered as the active query
 * dialog, and its destructor clears the shared report texts.
 */
#include "tffilitre.h"

#include "adminforms.h"
#include "appglobals.h"
#include "base/eabort.h"
#include "businessroutines.h"
#include "classicreportdesigner.h"
#include "codepage.h"
#include "dialogroutines.h"
#include "dialogs.h"
#include "editors.h"
#include "ftproutines.h"
#include "guard.h"
#include "laidoutroutines.h"
#include "namedbutton.h"
#include "reportrun.h"
#include "rights.h"
#include "settings.h"
#include "sitefolder.h"
#include "tfreportingtoolmain.h"
#include "tfsdm.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <limits>

using namespace Qt::StringLiterals;

namespace {

// The position in this list is the RprOutput value: it becomes the button's id, and checkedId() is
// passed to Run as the kind. A caption moved here without the enum would start another output.
const QStringList kKindCaptions = {u"&1 Ekran I"_s,     u"&2 Ekran II"_s,   u"&3 Excele Gönder"_s,
                                   u"&4 Dosyaya Ekle"_s, u"&5 Grafik Çiz"_s, u"&6 XML Oluştur"_s,
                                   u"&7 Fast Report"_s,  u"&8 Fast Report3"_s};

// The design's names of the second value edits: the first two spelt as they always were.
QString SecondEditName(int row)
{
    // Row 1 gives "Edeger1s" and row 2 gives "EDeger2s".
    return (row < 2 ? u"Edeger%1s"_s : u"EDeger%1s"_s).arg(row);
}

// A long report's progress: shown once the report has run for half a second, with "Durdur".
// The statement asks it often; it lets the window draw and take the click meanwhile.
class RunProgress : public QProgressDialog, public RprProgress
{
public:
    explicit RunProgress(QWidget* parent) : QProgressDialog(parent)
    {
        setObjectName(u"RaporIlerleme"_s);
        setWindowTitle(u"Sorgu"_s);
        setCancelButtonText(u"Durdur"_s);
        // An equal minimum and maximum gives a busy bar without a percentage, since the length of
        // a statement is not known beforehand.
        setRange(0, 0);
        // Once shown, it blocks input to the query dialog while StopRequested lets events through.
        setWindowModality(Qt::WindowModal);
        // The largest duration keeps QProgressDialog from showing itself on its own timer;
        // StopRequested decides when the window appears.
        setMinimumDuration(std::numeric_limits<int>::max());
        mRunning.start();
        mDrawn.start();
    }
    void SetText(const QString& text) override { setLabelText(text + u" hazırlanıyor..."_s); }
    // Does its work at most once in 100 ms, so frequent calls cost little. The click on "Durdur"
    // is delivered by processEvents here, so a run can be stopped only as long as it keeps asking.
    bool StopRequested() override
    {
        if (mDrawn.elapsed() >= 100) {
            // An invalid mRunning marks a run whose progress is finished, and keeps the window
            // from coming back.
            if (!isVisible() && mRunning.isValid() && mRunning.elapsed() >= 500)
                show();
            QCoreApplication::processEvents();
            mDrawn.restart();
        }
        return wasCanceled();
    }
    void Finished() override
    {
        // Never shown again for this run, and gone now.
        mRunning.invalidate();
        hide();
    }

private:
    QElapsedTimer mRunning;
    QElapsedTimer mDrawn;
};

} // namespace

QString TurkishWeekday(const QDate& date)
{
    static const QStringList names = {u"Pazar"_s, u"Pazartesi"_s, u"Salı"_s,     u"Çarşamba"_s,
                                      u"Perşembe"_s, u"Cuma"_s,    u"Cumartesi"_s};
    // Qt counts Monday as 1 and Sunday as 7; the remainder moves Sunday to 0, where the list
    // starts. Wednesday, 3, gives "Çarşamba", and Sunday, 7 % 7 = 0, gives "Pazar".
    return names.at(date.dayOfWeek() % 7);
}

TFFilitre::TFFilitre(QWidget* parent) : TFormML(parent)
{
    setObjectName(u"FFilitre"_s);
    setWindowTitle(u"Sorgu"_s);
    BuildControls();
    SetActiveQueryDialog(this);
}

TFFilitre::~TFFilitre()
{
    // Another dialog may have registered itself since, so the registration is withdrawn only when
    // it is still this one's.
    if (CurrentQueryDialog() == this)
        SetActiveQueryDialog(nullptr);
    // RprRunner::Open fills these shared texts; without this they would outlast the dialog and its
    // report.
    ReportConditionsText.clear();
    ReportTitleText.clear();
}

// Builds the whole dialog once, from the constructor, and leaves the lists empty for RaporuOku to
// fill. Creation order matters in places: mRows must be complete before the first row's signal is
// connected, and mEditor must exist before mWrap can switch its wrapping.
void TFFilitre::BuildControls()
{
    auto* layout = new QVBoxLayout(this);
    mTitle = new QLabel(u"Alinacak Rapor Adi"_s, this);
    mTitle->setObjectName(u"Panel1"_s);
    mTitle->setAlignment(Qt::AlignCenter);
    layout->addWidget(mTitle);

    mPages = new QTabWidget(this);
    mPages->setObjectName(u"PC"_s);
    layout->addWidget(mPages);
    // The conditions scroll when the screen is low, so the commands below stay in sight.
    auto* reportScroll = new QScrollArea(mPages);
    reportScroll->setObjectName(u"RaporScroll"_s);
    reportScroll->setWidgetResizable(true);
    reportScroll->setFrameShape(QFrame::NoFrame);
    auto* report = new QWidget(reportScroll);
    report->setObjectName(u"Rapor"_s);
    reportScroll->setWidget(report);
    mPages->addTab(reportScroll, u"Rapor"_s);
    auto* design = new QWidget(mPages);
    design->setObjectName(u"Tasarim"_s);
    mPages->addTab(design, u"&Tasarım"_s);

    auto* reportLayout = new QVBoxLayout(report);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(u"İlk Değer"_s, report), 0, 1);
    grid->addWidget(new QLabel(u"Son Değer"_s, report), 0, 3);
    for (int n = 0; n < kRprConditionRows; ++n) {
        Row row;
        row.field = new QComboBox(report);
        row.field->setObjectName(u"TableCB%1"_s.arg(n));
        row.field->setEditable(false);
        row.first = new QLineEdit(report);
        row.first->setObjectName(u"EDeger%1"_s.arg(n));
        row.second = new QLineEdit(report);
        row.second->setObjectName(SecondEditName(n));
        row.firstName = new QLabel(report);
        row.firstName->setObjectName(row.first->objectName() + u"adi"_s);
        row.secondName = new QLabel(report);
        row.secondName->setObjectName(row.second->objectName() + u"adi"_s);
        QPushButton* copy = NamedButton(report, u"BtnCopy%1"_s.arg(n), u">"_s);
        const int line = 1 + 2 * n;
        grid->addWidget(row.field, line, 0);
        grid->addWidget(row.first, line, 1);
        grid->addWidget(copy, line, 2);
        grid->addWidget(row.second, line, 3);
        grid->addWidget(row.firstName, line + 1, 1);
        grid->addWidget(row.secondName, line + 1, 3);
        // eventFilter recognises an edit by its pointer, so both edits of a row have to be watched
        // for the arrow keys to step their values.
        row.first->installEventFilter(this);
        row.second->installEventFilter(this);
        QLineEdit* first = row.first;
        QLineEdit* second = row.second;
        // The handler keeps the two edit pointers rather than `row`, which is a local that ends
        // with this pass of the loop.
        connect(copy, &QPushButton::clicked, this, [first, second] {
            second->setText(first->text());
            second->setFocus();
        });
        mRows << row;
    }
    reportLayout->addLayout(grid);

    auto* extraBox = new QGroupBox(u"Ek Koşullar"_s, report);
    extraBox->setObjectName(u"GroupBox7"_s);
    auto* extraLayout = new QVBoxLayout(extraBox);
    mExtra = new QLineEdit(extraBox);
    mExtra->setObjectName(u"EkWhere"_s);
    extraLayout->addWidget(mExtra);
    extraLayout->addWidget(new QLabel(u"Örnek : AND KODU LIKE 'ALİ*' AND YASI>21"_s, extraBox));
    reportLayout->addWidget(extraBox);
    mExtraBox = extraBox;
    // A press on the box itself, outside the edit, opens the report file in the classic designer
    // through eventFilter.
    extraBox->installEventFilter(this);

    auto* form = new QFormLayout;
    mOrderBy = new QComboBox(report);
    mOrderBy->setObjectName(u"OrderByEdit"_s);
    form->addRow(u"Göre &Sırala"_s, mOrderBy);
    mGroup = new QComboBox(report);
    mGroup->setObjectName(u"GruplaE"_s);
    form->addRow(u"Göre Grupla"_s, mGroup);
    mLines = new QSpinBox(report);
    mLines->setObjectName(u"ESS"_s);
    mLines->setRange(1, 999);
    form->addRow(u"Sayfadaki Satır Sayısı"_s, mLines);
    reportLayout->addLayout(form);

    auto* kinds = new QGroupBox(u"Çıktı Şekli"_s, report);
    kinds->setObjectName(u"RGCiktiTuru"_s);
    auto* kindsLayout = new QGridLayout(kinds);
    mKinds = new QButtonGroup(this);
    for (int i = 0; i < kKindCaptions.size(); ++i) {
        auto* kind = new QRadioButton(kKindCaptions.at(i), kinds);
        kind->setObjectName(u"RGCiktiTuru%1"_s.arg(i));
        mKinds->addButton(kind, i);
        // Four buttons to a line: kind 5 lands on the second line, second column.
        kindsLayout->addWidget(kind, i / 4, i % 4);
    }
    mKinds->button(0)->setChecked(true);
    reportLayout->addWidget(kinds);

    auto* designLayout = new QVBoxLayout(design);
    mPath = new QLabel(u"Dosya Adi :"_s, design);
    mPath->setObjectName(u"NRaporAdi"_s);
    designLayout->addWidget(mPath);
    mEditor = new QPlainTextEdit(design);
    mEditor->setObjectName(u"MMTasarim"_s);
    mEditor->setLineWrapMode(QPlainTextEdit::NoWrap);
    designLayout->addWidget(mEditor);
    mWrap = new QCheckBox(u"Satırları Kaydır"_s, design);
    mWrap->setObjectName(u"cb1"_s);
    designLayout->addWidget(mWrap);
    connect(mWrap, &QCheckBox::toggled, this, [this](bool on) {
        mEditor->setLineWrapMode(on ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    });

    auto* buttons = new QHBoxLayout;
    mRun = NamedButton(this, u"Raporla"_s, u"&Raporla"_s);
    mRun->setDefault(true);
    QPushButton* close = NamedButton(this, u"Vazgec"_s, u"&Kapat"_s);
    // Makes one command button, adds it to the button line in call order and runs its handler
    // through RunGuarded. Several of these handlers leave by AbortWithError instead of returning,
    // so a command connected without that wrapper would let the error out into the event loop.
    const auto command = [this, buttons](const QString& name, const QString& caption, void (TFFilitre::*slot)()) {
        QPushButton* button = NamedButton(this, name, caption);
        buttons->addWidget(button);
        connect(button, &QPushButton::clicked, this, [this, slot] { RunGuarded([this, slot] { (this->*slot)(); }); });
        return button;
    };
    command(u"BitBtn1"_s, u"&Menüye Ekle"_s, &TFFilitre::BitBtn1Click);
    mDesign = command(u"BDizayn"_s, u"&Dizayn"_s, &TFFilitre::BDizaynClick);
    command(u"SpeedButton1"_s, u"Yetkiler"_s, &TFFilitre::SpeedButton1Click);
    command(u"btnDownload"_s, u"Güncelle"_s, &TFFilitre::btnDownloadClick);
    command(u"btnUpload"_s, u"&Upload"_s, &TFFilitre::btnUploadClick);
    mNewStyle = command(u"btnNewReportStyle"_s, u"Yeni Rapor Formatı"_s, &TFFilitre::btnNewReportStyleClick);
    mNewStyle->hide();
    // Connected for the first row alone, because the department picker fills that row's two
    // values.
    connect(mRows.first().field, &QComboBox::currentTextChanged, this,
            [this] { RunGuarded([this] { TableCB0Change(); }); });
    connect(mKinds, &QButtonGroup::idClicked, this, [this] { RGCiktiTuruClick(); });
    buttons->addStretch();
    buttons->addWidget(mRun);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    connect(mRun, &QPushButton::clicked, this, [this] {
        // One button does both jobs, chosen by the page in view; PCChange keeps its caption in
        // step.
        if (mPages->currentIndex() == 0)
            RaporlaClick();
        else
            SaveDesign();
    });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(mPages, &QTabWidget::currentChanged, this, &TFFilitre::PCChange);
}

void TFFilitre::FormShow()
{
    TFormML::FormShow();
    mLines->setValue(75);
    // A row fixed to the terminal's branch is disabled and cannot take the focus, so the first
    // enabled one gets it.
    for (const Row& row : std::as_const(mRows)) {
        if (row.field->isEnabled()) {
            row.field->setFocus();
            break;
        }
    }
}

// Brings the controls in line with the report file. It runs before the dialog is shown and again
// after SaveDesign has written the file. When the load fails it reports the reason and returns
// before a control is touched.
void TFFilitre::RaporuOku()
{
    if (const QString failed = mRunner.Load(RaporAdi); !failed.isEmpty()) {
        ShowMsg(failed);
        return;
    }
    const RprFile& file = mRunner.File();
    QStringList fields = file.fields;
    // The empty first entry is what an unused condition row, sort or group selects.
    fields.prepend(QString());
    for (const Row& row : std::as_const(mRows)) {
        row.field->clear();
        row.field->addItems(fields);
    }
    for (QComboBox* box : {mOrderBy, mGroup}) {
        box->clear();
        box->addItems(fields);
    }
    // The terminal's branch is preset and fixed on the first free row of a branch report.
    if (file.sql.contains(u"SUBEID"_s, Qt::CaseInsensitive) && FSDM && !FSDM->DB.eSUBEID.isEmpty() &&
        fields.contains(u"SUBEID"_s, Qt::CaseInsensitive)) {
        for (const Row& row : std::as_const(mRows)) {
            if (!row.field->isEnabled())
                break;
            row.field->setCurrentIndex(row.field->findText(u"SUBEID"_s, Qt::MatchFixedString));
            row.first->setText(FSDM->DB.eSUBEID);
            row.second->setText(FSDM->DB.eSUBEID);
            for (QWidget* control : {static_cast<QWidget*>(row.field), static_cast<QWidget*>(row.first),
                                     static_cast<QWidget*>(row.second)})
                control->setEnabled(false);
            break;
        }
    }
    mTitle->setText(file.title.trimmed());
    mPath->setText(u"Dosya Adi : "_s + file.path);
    QFile source(file.path);
    // The design page gets the file's own text rather than the parsed parts, since SaveDesign
    // writes this text back as the whole file.
    mEditor->setPlainText(source.open(QIODevice::ReadOnly) ? QString::fromUtf8(source.readAll()) : QString());
    mPages->setCurrentIndex(0);
    mOutputKind = mRunner.OutputKind(mOutputKind);
    mKinds->button(mOutputKind)->setChecked(true);
    // Checking a button from code does not raise idClicked, so the design button's visibility has
    // to be updated by this call.
    RGCiktiTuruClick();
    // The row is filled with the same day as first and last value. Row 0 may already hold the
    // fixed branch, so the date goes to row 1. A date comes back only for a report with a TARIH
    // field, so the lookup below finds its entry.
    if (const std::optional<QDate> counted = mRunner.StockCountDate()) {
        const Row& row = mRows[1];
        row.field->setCurrentIndex(row.field->findText(u"TARIH"_s, Qt::MatchFixedString));
        row.first->setText(counted->toString(u"dd.MM.yyyy"_s));
        row.second->setText(counted->toString(u"dd.MM.yyyy"_s));
    }
}

void TFFilitre::RGCiktiTuruClick()
{
    // Kind 6 prints from a layout as well, but the design button is offered for kind 7 alone, and
    // to user levels above 5.
    mDesign->setVisible(UserLevel > 5 && mKinds->checkedId() == int(RprOutput::FastReport3));
}

void TFFilitre::BitBtn1Click()
{
    if (!mRunner.Loaded() || !Confirm(u"Seçtiğiniz Rapor Raporlar Menüsüne Eklenecek ; Emin misiniz ?"_s))
        return;
    // AbortWithError does not return, so the success message below appears only after the line has
    // been written.
    if (const QString failed = mRunner.AddToMenu(MenuFileName); !failed.isEmpty())
        AbortWithError(failed);
    ShowMsg(u"Seçtiğiniz Rapor Raporlar Menüsüne Eklendi."_s);
}

void TFFilitre::BDizaynClick()
{
    if (!mRunner.Loaded())
        return;
    // The button's visibility depends on the user level and the output kind; the right to this
    // particular layout is tested here.
    if (const PrintResult allowed = CheckReportListRight(mRunner.LayoutName(), false); !allowed.ok)
        AbortWithError(allowed.error);
    const PrintResult result = OpenReportDesigner(mRunner.LayoutName());
    ReportConditionsText.clear();
    ReportTitleText.clear();
    if (!result.ok)
        ShowMsg(result.error);
}

void TFFilitre::SpeedButton1Click()
{
    if (!AskSystemPassword())
        return;
    RightsFormCaption = RaporAdi;
    CurrentEditors().ShowRightsEditor(RightsEditorCondition(RaporAdi));
    // The editor may have changed rights that are already cached; dropping the cache makes the
    // next check read them again.
    RightsCacheClear();
}

void TFFilitre::btnDownloadClick()
{
    if (!mRunner.Loaded() || !Confirm(u"Dosya Zelto Bilişim sitesinden güncellenecek. Emin misiniz?"_s))
        return;
    // The layout is always asked for, even when this site does not have it yet; the upload names
    // it only when the file exists here.
    const FtpResult result = FtpDownloadFiles(mRunner.FtpFileList(true), RprFolderName);
    if (!result.ok)
        ShowMsg(result.error);
    QFile source(mRunner.File().path);
    mEditor->setPlainText(source.open(QIODevice::ReadOnly) ? QString::fromUtf8(source.readAll()) : QString());
}

void TFFilitre::btnUploadClick()
{
    if (!mRunner.Loaded())
        return;
    // Report files on the update server reach every site: sending one is a designer's right.
    if (!HasReportDesignRight())
        AbortWithError(QString::fromUtf16(kLayoutDesignRefused));
    bool withLayout = false;
    // A folder that cannot be resolved counts as no layout, and the report file is then sent
    // alone.
    try {
        withLayout = QFileInfo(ResolveSitePath(Fr3FolderName + u'/' + mRunner.LayoutName())).isFile();
    } catch (const ESystemError&) {
    }
    const FtpResult result = FtpUploadFiles(mRunner.FtpFileList(withLayout), RprFolderName);
    if (!result.ok)
        ShowMsg(result.error);
}

void TFFilitre::btnNewReportStyleClick()
{
    YeniRaporFormatiClick();
}

void TFFilitre::TableCB0Change()
{
    // The attendance report is recognised by its title as shown in the dialog, so the picker
    // depends on the title line of the file matching kRprAttendanceTitle exactly. The field name
    // is compared without regard to case.
    if (mTitle->text() != QString::fromUtf16(kRprAttendanceTitle) ||
        mRows.first().field->currentText().compare(u"DEPADI"_s, Qt::CaseInsensitive) != 0)
        return;
    const QStringList departments = RprRunner::AttendanceDepartments();
    if (departments.isEmpty())
        return;
    // Laid over the report page as a plain child, outside its layout, so it covers the conditions
    // until a department is double-clicked.
    auto* picker = new QListWidget(mPages->widget(0));
    picker->setObjectName(u"DepartmanSecimi"_s);
    picker->addItems(departments);
    picker->setGeometry(0, 0, mPages->widget(0)->width() - 1, mPages->widget(0)->height() - 20);
    connect(picker, &QListWidget::itemDoubleClicked, this, [this, picker](QListWidgetItem* item) {
        mRows.first().first->setText(item->text());
        // The dot makes an upper value that sorts just after the name: "DEPO" gives the pair
        // "DEPO" and "DEPO.", which encloses that department.
        mRows.first().second->setText(item->text() + u'.');
        // The list is still delivering the signal that runs this handler, so it may not be deleted
        // on the spot.
        picker->deleteLater();
    });
    picker->show();
    picker->raise();
    picker->setFocus();
}

RprRequest TFFilitre::Request() const
{
    // extraAllowed and branchTerm keep their defaults here; RprRunner::Open sets both on its own
    // copy.
    RprRequest request;
    // request.rows has a fixed size, so this relies on BuildControls making exactly
    // kRprConditionRows rows.
    for (int n = 0; n < mRows.size(); ++n)
        request.rows[n] = {mRows[n].field->currentText(), mRows[n].first->text(), mRows[n].second->text()};
    request.sortField = mOrderBy->currentText();
    request.groupField = mGroup->currentText();
    request.extraCondition = mExtra->text();
    return request;
}

void TFFilitre::RaporlaClick()
{
    if (!mRunner.Loaded())
        return;
    // Remembered because RaporuOku passes it to OutputKind, which keeps it for a file that names
    // no kind of its own.
    mOutputKind = mKinds->checkedId();
    // Serves the run as both display and stop signal, and has to outlive the call to Run, which
    // keeps asking it.
    RunProgress progress(this);
    const ReportResult result = mRunner.Run(Request(), mOutputKind, &progress);
    // Run calls Finished for charts, spreadsheets and laid-out reports only; for the other kinds
    // the progress must go here, before a message opens over it.
    progress.hide();
    if (!result.ok)
        ShowMsg(result.error);
    else if (!result.note.isEmpty())
        ShowMsg(result.note);
}

void TFFilitre::PCChange(int index)
{
    if (index == 1) {
        // The file's SQL is what every report user runs: editing it is a designer's right.
        if (!HasReportDesignRight()) {
            // Setting the page back calls this handler again with index 0, so the title, the
            // button caption and the two design controls are those of the first tab before the
            // message appears.
            mPages->setCurrentIndex(0);
            ShowMsg(u"Yetkili Değilsiniz. Bu Modulu Kullanamazsınız..."_s);
            return;
        }
        setWindowTitle(RaporAdi);
        mRun->setText(u"Kayde&t"_s);
        mWrap->show();
        mNewStyle->show();
        return;
    }
    setWindowTitle(u"Sorgu"_s);
    mRun->setText(u"&Raporla"_s);
    mWrap->hide();
    mNewStyle->hide();
}

// Replaces the report file with the editor's text, written as UTF-8. Nothing is checked
// beforehand: whether the new text still parses shows when RaporuOku reads it back.
void TFFilitre::SaveDesign()
{
    if (!mRunner.Loaded() || !Confirm(u"Rapor Tasarımında Değişiklikleri kaydetmek İstiyor musunuz"_s))
        return;
    mWrap->setChecked(false);
    QFile file(mRunner.File().path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(mEditor->toPlainText().toUtf8()) < 0) {
        ShowMsg(file.errorString());
        return;
    }
    // RaporuOku opens the same path again, so the buffered text has to be on disk first.
    file.close();
    ShowMsg(u"Yaptığınız Değişiklikler Kaydedildi."_s);
    // Parses the saved file afresh, so the next run uses the new SQL and fields, and returns to
    // the first tab.
    RaporuOku();
}

void TFFilitre::YeniRaporFormatiClick()
{
    if (!mRunner.Loaded() || !FSDM) {
        ShowMsg(u"Yeni rapor formatı için önce bir rapor dosyası açılmalı."_s);
        return;
    }
    const QString path = mRunner.File().path;
    // A report format already made from this file is run straight away; a new one is created and
    // opened in the designer only when none is found, so repeated clicks do not pile up copies.
    if (const std::unique_ptr<TSrvReportDesigner> found = FindReportByRprName(QFileInfo(path).fileName(), true)) {
        RunReportById(found->ReportId);
        return;
    }
    const std::unique_ptr<TSrvReportDesigner> created =
        TSrvReportDesigner::CreateNewReportFromRprFile(ModuleNo, path);
    if (!created) {
        ShowMsg(u"Rapor dosyasından yeni rapor formatı oluşturulamadı (bir .rpr dosyası değil): %1"_s.arg(path));
        return;
    }
    // Both connections are borrowed from FSDM, which must stay alive until DesignReport returns;
    // `created` itself is destroyed right after that.
    created->Cnn = &FSDM->DB;
    created->CnnList = &FSDM->DBSetup;
    created->Catalogue = ReportCatalogue::Local;
    TFReportingToolMain::DesignReport(*created, ReportCatalogue::Local);
}

void TFFilitre::ExtraConditionClick()
{
    if (!mRunner.Loaded())
        return;
    QFile file(mRunner.File().path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    // The file may hold UTF-8 or the Turkish Windows code page, so it is decoded by content, and
    // its CRLF breaks become plain line feeds before the text is shown.
    CurrentClassicReportDesigner().Show(DecodeUtf8OrCp1254(file.readAll()).replace(u"\r\n"_s, u"\n"_s));
}

// Handles three things for the watched controls: a press on the free-condition box, Up and Down in
// a value edit, and the clearing of a name that no longer fits. The first two are swallowed by
// returning true; the rest goes on to the base class, so typing still reaches the edit.
bool TFFilitre::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == mExtraBox && event->type() == QEvent::MouseButtonPress) {
        ExtraConditionClick();
        return true;
    }
    if (event->type() != QEvent::KeyPress)
        return TFormML::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    for (int n = 0; n < mRows.size(); ++n) {
        const Row& row = mRows[n];
        // Comparing pointers tells which of the row's two edits has the key; null means that the
        // key belongs to another row, and the search goes on.
        QLineEdit* edit = watched == row.first ? row.first : watched == row.second ? row.second : nullptr;
        if (!edit)
            continue;
        QLabel* name = edit == row.first ? row.firstName : row.secondName;
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            StepValue(n, edit, name, key == Qt::Key_Up);
            return true;
        }
        // Another key may change the value, and the name beneath would then describe the old one.
        // Left and Right just move the cursor, so they leave it.
        if (key != Qt::Key_Left && key != Qt::Key_Right)
            name->clear();
        break;
    }
    return TFormML::eventFilter(watched, event);
}

// Dates are stepped here without the database; values of other types are looked up through the
// runner. Up means the earlier value in both cases.
void TFFilitre::StepValue(int row, QLineEdit* edit, QLabel* name, bool up)
{
    if (!mRunner.Loaded())
        return;
    const QString field = mRows[row].field->currentText();
    if (FieldTypeOf(mRunner.File(), field) == RprFieldType::Date) {
        // Text that does not read as a date becomes today, without a step. Otherwise the date
        // moves by one day: from 01.03.2024, Up gives 29.02.2024 and Down gives 02.03.2024.
        // "BUGUN" steps from the program date.
        QDate date = RprConditionValue(edit->text(), RprFieldType::Date, GetProgramDate()).toDate();
        if (!date.isValid())
            date = QDate::currentDate();
        else
            date = date.addDays(up ? -1 : 1);
        edit->setText(date.toString(u"dd.MM.yyyy"_s));
        // The label repeats the date with its weekday, for example "29.02.2024 Perşembe".
        name->setText(date.toString(u"dd.MM.yyyy"_s) + u' ' + TurkishWeekday(date));
        return;
    }
    // At the last value, or when the lookup fails, no step comes back and the edit and its label
    // keep what they show.
    if (const std::optional<RprRunner::Step> step = mRunner.StepValue(field, edit->text(), up)) {
        edit->setText(step->value);
        name->setText(step->name);
    }
}

PrintResult QueryDialogMenuReports::ShowFilterDialog(const QString& reportName)
{
    // The dialog lives for this one call, and RaporAdi has to be set before RaporuOku reads the
    // file by that name.
    TFFilitre dialog;
    dialog.RaporAdi = reportName;
    dialog.RaporuOku();
    CurrentDialogs().ModalForm(u"TFFilitre"_s, [&dialog] { return dialog.exec(); });
    // Success however the dialog was left: a failed load or run has already been shown to the user
    // by the dialog itself, and a report that could not be loaded still opens it, with its
    // commands doing nothing useful until a file is loaded.
    return PrintResult::Success();
}

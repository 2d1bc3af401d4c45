/*
 * Builds the layout chooser dialog and carries out its buttons. The list holds bare file names,
 * and each action turns the current one into a full path through ChosenPath when it runs. Screen,
 * printer and mail-program output go through RunRows, while PDF mail prepares a file per row first
 * and sends afterwards. New, copy, rename, delete and download finish by reading the folder again
 * with FillList. The relative folder setup_altdizin serves both as the key of remembered printers
 * and as the path used with the server.
 */
#include "tfraporsec.h"

#include "appglobals.h"
#include "dialogroutines.h"
#include "dialogs.h"
#include "eabort.h"
#include "fileutils.h"
#include "ftproutines.h"
#include "guard.h"
#include "laidoutreports.h"
#include "laidoutroutines.h"
#include "mailrundialog.h"
#include "namedbutton.h"
#include "raporsecfiles.h"
#include "sendmail.h"
#include "sitefolder.h"
#include "tdataset.h"
#include "typedsettings.h"

#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFRaporSec::TFRaporSec(const QString& folder, const ListReportData& data, const RaporSecGrid& grid,
                       const QStringList& printers, QWidget* parent)
    : TFSimple(parent), mFolder(folder), mData(data), mGrid(grid)
{
    setObjectName(u"FRaporSec"_s);
    setWindowTitle(u"Rapor Seç"_s);
    setSizeGripEnabled(true);
    Modal = true;
    BtnPost->hide();

    auto* body = new QVBoxLayout(Panel3);
    TasPanel = new QWidget(Panel3);
    TasPanel->setObjectName(u"TasPanel"_s);
    auto* manage = new QHBoxLayout(TasPanel);
    manage->setContentsMargins(0, 0, 0, 0);
    // Adds one button to the management row and runs its slot inside RunGuarded, like the other
    // handlers here. The button is returned so that btnguncelle can be kept for the tooltip
    // FormShow gives it.
    const auto action = [this, manage](const QString& name, const QString& caption, void (TFRaporSec::*slot)()) {
        QPushButton* button = NamedButton(TasPanel, name, caption);
        manage->addWidget(button);
        connect(button, &QPushButton::clicked, this, [this, slot] { RunGuarded([this, slot] { (this->*slot)(); }); });
        return button;
    };
    action(u"btnyeni"_s, u"Yeni Rapor"_s, &TFRaporSec::YeniRaporExecute);
    action(u"btntasarla"_s, u"&Tasarla"_s, &TFRaporSec::TasarimExecute);
    action(u"btnkopyala"_s, u"K&opyala"_s, &TFRaporSec::KopyalaExecute);
    action(u"btnraporsil"_s, u"Rapor Sil"_s, &TFRaporSec::RaporSilExecute);
    action(u"btnaddegistir"_s, u"&Ad Değiştir"_s, &TFRaporSec::YenidenAdlandirExecute);
    action(u"btnUpload"_s, u"&Upload"_s, &TFRaporSec::btnUploadClick);
    btnguncelle = action(u"btnguncelle"_s, u"Güncelle"_s, &TFRaporSec::btnguncelleClick);
    manage->addStretch();
    body->addWidget(TasPanel);

    RFLB = new QListWidget(Panel3);
    RFLB->setObjectName(u"RFLB"_s);
    body->addWidget(RFLB, 1);
    connect(RFLB, &QListWidget::currentRowChanged, this, [this] { RunGuarded([this] { RFLBChange(); }); });
    connect(RFLB, &QListWidget::itemDoubleClicked, this, [this] { RunGuarded([this] { btnekranClick(); }); });

    auto* printerPanel = new QWidget(Panel3);
    printerPanel->setObjectName(u"Panel4"_s);
    auto* printerRow = new QHBoxLayout(printerPanel);
    printerRow->setContentsMargins(0, 0, 0, 0);
    QPushButton* fix = NamedButton(printerPanel, u"SpeedButton1"_s, u"Seçilen Yazıcıyı Sabitle"_s);
    CBPrinter = new QComboBox(printerPanel);
    CBPrinter->setObjectName(u"CBPrinter"_s);
    CBPrinter->addItems(printers);
    // Filling an empty combo box makes its first entry current; -1 undoes that, so no printer is
    // named until a remembered one is found or the user picks one.
    CBPrinter->setCurrentIndex(-1);
    printerRow->addWidget(fix);
    printerRow->addWidget(CBPrinter, 1);
    body->addWidget(printerPanel);
    connect(fix, &QPushButton::clicked, this, [this] { RunGuarded([this] { PrnYaziciSabitleExecute(); }); });

    auto* bar = qobject_cast<QHBoxLayout*>(Panel44->layout());
    QPushButton* screen = NamedButton(Panel44, u"btnekran"_s, u"&Ekran"_s);
    screen->setDefault(true);
    QPushButton* print = NamedButton(Panel44, u"SBYazdir"_s, u"&Yazıcı"_s);
    QPushButton* mail = NamedButton(Panel44, u"SBMail"_s, u"E-&Mail"_s);
    // The index of BtnVazgec is looked up anew for each button and grows with each insertion,
    // which gives the order screen, printer, mail, BtnVazgec.
    for (QPushButton* button : {screen, print, mail})
        bar->insertWidget(bar->indexOf(BtnVazgec), button);
    connect(screen, &QPushButton::clicked, this, [this] { RunGuarded([this] { btnekranClick(); }); });
    connect(print, &QPushButton::clicked, this, [this] { RunGuarded([this] { SBYazdirClick(); }); });
    connect(mail, &QPushButton::clicked, this, [this] { RunGuarded([this] { SBMailClick(); }); });

    // If the site folder cannot be determined, the folder is used as it was given and the dialog
    // still opens.
    try {
        setup_altdizin = QDir(SiteFolder()).relativeFilePath(mFolder);
    } catch (const ESystemError&) {
        setup_altdizin = mFolder;
    }
    // Must stay last: selecting a row fires RFLBChange, which needs both setup_altdizin and a
    // filled CBPrinter.
    FillList();
}

void TFRaporSec::FormShow()
{
    TFSimple::FormShow();
    RFLB->setFocus();
    btnguncelle->setToolTip(setup_altdizin + u" Dizinindeki dosyalar gunceller."_s);
    RFLBChange();
    // Managing layouts is for the higher levels; the others only run them.
    TasPanel->setVisible(UserLevel >= 5);
}

// Rebuilds the list and selects by name: `select` when given, otherwise the layout that was
// current before. If that name is gone, as after a delete, the first row is taken; an empty folder
// leaves no current row, and ChosenPath is then empty.
void TFRaporSec::FillList(const QString& select)
{
    // The text is copied before clear(), which destroys the items.
    const QString keep = select.isEmpty() && RFLB->currentItem() ? RFLB->currentItem()->text() : select;
    RFLB->clear();
    QFileIconProvider icons;
    for (const QString& name : ListReportLayouts(mFolder))
        RFLB->addItem(new QListWidgetItem(icons.icon(QFileInfo(QDir(mFolder).filePath(name))), name));
    const QList<QListWidgetItem*> found = RFLB->findItems(keep, Qt::MatchExactly);
    if (!found.isEmpty())
        RFLB->setCurrentItem(found.first());
    else if (RFLB->count() > 0)
        RFLB->setCurrentRow(0);
}

QString TFRaporSec::ChosenPath() const
{
    const QListWidgetItem* item = RFLB->currentItem();
    return item ? QDir(mFolder).filePath(item->text()) : QString();
}

// Shows the printer remembered for the chosen layout. When none is remembered, or it is not among
// the entries of CBPrinter, the combo box keeps its present choice.
void TFRaporSec::RFLBChange()
{
    const QString path = ChosenPath();
    if (path.isEmpty())
        return;
    const QString printer = RaporSecRememberedPrinter(setup_altdizin, path);
    const int at = printer.isEmpty() ? -1 : CBPrinter->findText(printer);
    if (at >= 0)
        CBPrinter->setCurrentIndex(at);
}

// Drops the report file name left by an earlier run before checking the choice; RunRows, MailAsPdf
// and TasarimExecute stop when this gives false.
bool TFRaporSec::RaporuYukle()
{
    CurrentReportFile.clear();
    return !ChosenPath().isEmpty();
}

// RunRows and MailAsPdf call this after RaporSecMoveTo, once per row, so that the run is put
// together with the datasets already on that row. The PDF path is not set here; MailAsPdf adds it.
ChosenLayoutRun TFRaporSec::RunOf(ChosenLayoutOutput output) const
{
    ChosenLayoutRun run;
    run.fr3File = ListReportLayoutName(ChosenPath());
    run.list = mData.list;
    run.record = mData.record;
    run.detail = mData.detail;
    run.balance = mData.balance;
    run.branches = mData.branches;
    run.output = output;
    run.printerName = CBPrinter->currentText();
    return run;
}

// Rows already output stay output when a later one fails: with rows 2, 5 and 7 and a failure at 5,
// row 2 is done and row 7 is not run.
void TFRaporSec::RunRows(RaporSecOutput kind, ChosenLayoutOutput output)
{
    if (!RaporuYukle())
        return;
    for (const int row : RaporSecRunRows(mGrid, kind)) {
        RaporSecMoveTo(mData.list, row, mData.detail);
        const PrintResult result = CurrentLaidOutReports().RunChosenLayout(RunOf(output));
        if (!result.ok) {
            ShowMsg(result.error);
            return;
        }
    }
}

void TFRaporSec::btnekranClick()
{
    RunRows(RaporSecOutput::Screen, ChosenLayoutOutput::Screen);
}

void TFRaporSec::SBYazdirClick()
{
    RunRows(RaporSecOutput::Printer, ChosenLayoutOutput::Printer);
}

// The two ways treat failures differently: RunRows stops at the first one, while MailAsPdf skips
// the failed row and carries on with the rest.
void TFRaporSec::SBMailClick()
{
    if (Settings::ChooserMailByMailProgram())
        RunRows(RaporSecOutput::Mail, ChosenLayoutOutput::MailProgram);
    else
        MailAsPdf();
}

// Works in two phases: every row gets its PDF and recipients first, and only then is anything
// sent. Recipients are read inside the loop because RaporSecMailRecipient depends on the record
// the list stands on. Failed rows are collected and shown together in one message before the
// sending.
void TFRaporSec::MailAsPdf()
{
    if (!RaporuYukle())
        return;
    const QString fileName = QFileInfo(ChosenPath()).fileName();
    QList<MailMessage> messages;
    QStringList notPrepared;
    for (const int row : RaporSecRunRows(mGrid, RaporSecOutput::Mail)) {
        RaporSecMoveTo(mData.list, row, mData.detail);
        ChosenLayoutRun run = RunOf(ChosenLayoutOutput::Pdf);
        // When the first name is taken, the loop below tries the suffixes _2, _3 and so on until
        // no file of that name exists.
        run.pdfPath = RaporSecMailPdf(ExportFolder(), fileName, QDateTime::currentDateTime());
        // Rows of one run within a second would share the time: each PDF keeps its own name.
        for (int n = 2; QFileInfo::exists(run.pdfPath); ++n)
            run.pdfPath = RaporSecMailPdf(ExportFolder(), fileName + u'_' + QString::number(n),
                                          QDateTime::currentDateTime());
        const PrintResult prepared = CurrentLaidOutReports().RunChosenLayout(run);
        if (!prepared.ok) {
            notPrepared.append(prepared.error);
            continue;
        }
        QString to = RaporSecMailRecipient(mData.list);
        // A row without an address is asked for one rather than sent to nobody.
        if (SplitMailAddresses(to).isEmpty()) {
            const std::optional<QString> asked =
                CurrentDialogs().AskRequiredText(u"E-Mail"_s, QString::fromUtf16(kRaporSecAskAddress), {});
            // A cancelled prompt, or an answer without an address in it, leaves this row out of
            // the mailing; its PDF stays in the export folder and the loop goes on.
            if (!asked || SplitMailAddresses(*asked).isEmpty())
                continue;
            to = *asked;
        }
        MailMessage message;
        message.to = SplitMailAddresses(to);
        message.attachment = run.pdfPath;
        messages.append(message);
    }
    if (!notPrepared.isEmpty())
        ShowMsg(notPrepared.join(u'\n'));
    // A single message goes through SendMail, which takes the recipients as one comma-separated
    // text; several go to the progress dialog as a list. With no message prepared nothing is sent.
    if (messages.size() == 1)
        SendMail(messages.first().to.join(u','), {}, {}, {}, true, 1, messages.first().attachment, 0);
    else if (!messages.isEmpty())
        SendMailsWithProgress(messages);
}

// Saves under the same folder key and layout path that RFLBChange reads back.
void TFRaporSec::PrnYaziciSabitleExecute()
{
    RaporSecRememberPrinter(setup_altdizin, ChosenPath(), CBPrinter->currentText());
}

// The list is read again even after a failure, and the layout chosen before stays selected.
void TFRaporSec::YeniRaporExecute()
{
    const PrintResult result = OpenReportDesigner(QString());
    if (!result.ok)
        ShowMsg(result.error);
    FillList();
}

void TFRaporSec::TasarimExecute()
{
    if (!RaporuYukle())
        return;
    const QString path = ChosenPath();
    const PrintResult result = OpenReportDesigner(ListReportLayoutName(path), ListDesignRequest(path, mData));
    if (!result.ok)
        ShowMsg(result.error);
}

// FillList gets no name here, so the selection stays on the original and not on the copy.
void TFRaporSec::KopyalaExecute()
{
    const QString path = ChosenPath();
    if (path.isEmpty())
        return;
    CopyFileStream(path, RaporSecCopyName(path));
    FillList();
}

void TFRaporSec::YenidenAdlandirExecute()
{
    const QString path = ChosenPath();
    if (path.isEmpty())
        return;
    const QString current = QFileInfo(path).fileName();
    const std::optional<QString> answer = CurrentDialogs().AskText(u"Zelto"_s, u"Yeni adı"_s, current);
    if (!answer)
        return;
    // RaporSecRenameTarget has three outcomes: an error text aborts, an empty target without an
    // error ends quietly with the file unchanged, and any other target is renamed to.
    QString error;
    const QString target = RaporSecRenameTarget(path, *answer, error);
    if (!error.isEmpty())
        AbortWithError(error);
    if (target.isEmpty())
        return;
    // QFile::rename does not overwrite, so a target that already exists ends in this error and
    // both files stay as they were.
    if (!QFile::rename(path, target))
        AbortWithError(QString::fromUtf16(kRaporSecRenameFailed));
    // The old name no longer exists, so the new one is passed to keep the same layout selected.
    FillList(QFileInfo(target).fileName());
}

void TFRaporSec::RaporSilExecute()
{
    const QString path = ChosenPath();
    if (path.isEmpty() || !Confirm(path + u" Silinecektir; Emin misiniz?"_s))
        return;
    // Deleting is a move to the name RaporSecDeletedName gives, so the content is kept. The target
    // folder is created first, because rename does not create it; mkpath also succeeds when the
    // folder is already there.
    const QString target = RaporSecDeletedName(path);
    if (!QDir().mkpath(QFileInfo(target).absolutePath()) || !QFile::rename(path, target))
        AbortWithError(QString::fromUtf16(kRaporSecDeleteFailed));
    FillList();
}

// The same relative path names the folder on both sides. The list is read again even after a
// failure, so that files which did arrive show up.
void TFRaporSec::btnguncelleClick()
{
    const FtpResult result = FtpDownloadDirectory(setup_altdizin, setup_altdizin);
    if (!result.ok)
        ShowMsg(result.error);
    FillList();
}

void TFRaporSec::btnUploadClick()
{
    const QString path = ChosenPath();
    if (path.isEmpty())
        return;
    // Layouts on the update server reach every site: sending one is a designer's right.
    if (!HasReportDesignRight())
        AbortWithError(QString::fromUtf16(kLayoutDesignRefused));
    // The local file is named relative to the same folder it goes to: with setup_altdizin "a/b"
    // and a layout "x.fr3", "a/b/x.fr3" is sent to "a/b".
    const FtpResult result =
        FtpUploadFiles(setup_altdizin + u'/' + QFileInfo(path).fileName(), setup_altdizin);
    if (!result.ok)
        ShowMsg(result.error);
}

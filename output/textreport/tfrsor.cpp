/*
 * Asks where a laid-out report should go and turns the pressed button into a ReportDestination.
 * AskReportDestination runs the form through the dialog seam, each answer button ends it with its
 * own result code, and DestinationOf reads that code. The two FTP buttons do their transfer while
 * the form stays open, so an answer is still needed afterwards. Both work on the global
 * CurrentReportFile, which must name the layout before the form is used.
 */
#include "tfrsor.h"

#include "appglobals.h"
#include "dialogroutines.h"
#include "ftpexchange.h"
#include "edatabaseerror.h"
#include "guard.h"
#include "laidoutroutines.h"
#include "rights.h"
#include "shownresult.h"
#include "translate.h"
#include "tfsdm.h"
#include "typedsettings.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Built at each click from the current layout name: "LIST.fr3" gives "FR3/LIST.fr3".
QString LayoutOnServer()
{
    return u"FR3/"_s + CurrentReportFile;
}

// Sending a layout up changes it for every site that fetches it: the design right.
bool MayUploadLayouts()
{
    // A missing FSDM and a failed lookup both count as having no right, so a database error here
    // refuses the upload and does not let it through.
    try {
        return FSDM && HasFormRight(FSDM->UserG, QString::fromUtf16(kReportDesignRight), FormRight::Yenile);
    } catch (const EDatabaseError&) {
        return false;
    }
}

bool UploadCodeSet()
{
    // An entry that does not exist and one that is empty both count as not set.
    const std::optional<QString> stored = Settings::StoredPassword(QString::fromUtf16(kUploadCodeName));
    return stored && !stored->isEmpty();
}

bool UploadCodeMatches(const QString& typed)
{
    return PasswordSettingMatches(QString::fromUtf16(kUploadCodeName), typed);
}

} // namespace

ReportDestination DestinationOf(int modalResult)
{
    switch (modalResult) {
    case kFRSorIptal:
        return ReportDestination::Cancel;
    case kFRSorDizayn:
        return ReportDestination::Design;
    case kFRSorYazdir:
        return ReportDestination::Print;
    case kFRSorMail:
        return ReportDestination::Mail;
    default:
        return ReportDestination::Screen;
    }
}

TFRSor::TFRSor(QWidget* parent) : TFormML(parent)
{
    setObjectName(u"FRSor"_s);
    setWindowTitle(u"Rapor Çıktısı"_s);
    QFont formFont(u"Arial"_s);
    formFont.setPointSize(16);
    setFont(formFont);

    auto* outer = new QVBoxLayout(this);
    GroupBox1 = new QGroupBox(this);
    GroupBox1->setObjectName(u"GroupBox1"_s);
    outer->addWidget(GroupBox1);
    auto* grid = new QGridLayout(GroupBox1);

    // Reads GroupBox1 through `this`, so the box must exist before the first call.
    const auto button = [this](const QString& name, const QString& caption) {
        auto* b = new QPushButton(caption, GroupBox1);
        b->setObjectName(name);
        return b;
    };
    btnftpguncelle = button(u"btnftpguncelle"_s, u"FTP"_s);
    btnftpguncelle->setToolTip(u"FTP den Güncelle"_s);
    // Push buttons in a dialog are auto-default: with the focus here, Enter would start a
    // transfer. Switched off, Enter goes to the default button btnEkran.
    btnftpguncelle->setAutoDefault(false);
    grid->addWidget(btnftpguncelle, 0, 3, Qt::AlignRight);

    btnEkran = button(u"btnEkran"_s, u"&Ekranda Göster"_s);
    QFont screenFont = btnEkran->font();
    screenFont.setPointSize(20);
    btnEkran->setFont(screenFont);
    btnEkran->setDefault(true);
    grid->addWidget(btnEkran, 1, 0, 1, 4);

    btnYazdir = button(u"btnYazdir"_s, u"&Yazdır"_s);
    btnMail = button(u"btnMail"_s, u"E-&Mail"_s);
    btnDizayn = button(u"btnDizayn"_s, u"&Dizayn"_s);
    btnIptal = button(u"btnIptal"_s, u"&Vazgeç"_s);
    grid->addWidget(btnYazdir, 2, 0);
    grid->addWidget(btnMail, 2, 1);
    grid->addWidget(btnDizayn, 2, 2);
    grid->addWidget(btnIptal, 2, 3);

    // Beside the download button, its caption whole: a button cut to nothing still showed
    // stray letters of it.
    btnUpload = button(u"btnUpload"_s, u"&Upload"_s);
    btnUpload->setToolTip(u"FTP ye Gönder"_s);
    btnUpload->setAutoDefault(false);
    grid->addWidget(btnUpload, 0, 2, Qt::AlignRight);

    // The answers use done with a code of their own, since accept would give the same result for
    // each button.
    connect(btnEkran, &QPushButton::clicked, this, [this] { done(kFRSorEkran); });
    connect(btnIptal, &QPushButton::clicked, this, [this] { done(kFRSorIptal); });
    connect(btnDizayn, &QPushButton::clicked, this, [this] { done(kFRSorDizayn); });
    connect(btnYazdir, &QPushButton::clicked, this, [this] { done(kFRSorYazdir); });
    connect(btnMail, &QPushButton::clicked, this, [this] { done(kFRSorMail); });
    connect(btnftpguncelle, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { btnftpguncelleClick(); }); });
    connect(btnUpload, &QPushButton::clicked, this, [this] { RunGuarded([this] { btnUploadClick(); }); });
    resize(412, 221);
}

// QDialog's own reject would end with 0. DestinationOf reads 0 and 2 alike as the screen, so
// Escape shows the report and only btnIptal, with 12, cancels it.
void TFRSor::reject()
{
    done(kFRSorCloseBox);
}

// Sets the tooltip at showing and not in the constructor, so it carries the layout name valid at
// that moment. The focus on btnEkran lets Enter or the space bar choose the screen.
void TFRSor::FormShow()
{
    TFormML::FormShow();
    btnDizayn->setToolTip(CurrentReportFile);
    btnEkran->setFocus();
}

void TFRSor::btnftpguncelleClick()
{
    if (!AskSystemPassword())
        return;
    ShownResult(CurrentFtpExchange().DownloadFiles({LayoutOnServer()}));
}

// Checks the right first, then whether a code is set, and only then asks for it, so nobody types a
// code that could not help. Each failed step returns before the exchange is touched.
void TFRSor::btnUploadClick()
{
    if (!MayUploadLayouts()) {
        ShowMsg(QString::fromUtf16(kLayoutDesignRefused));
        return;
    }
    // Without a code set nothing could open the upload: where to set it is said instead.
    if (!UploadCodeSet()) {
        ShowMsg(QString::fromUtf16(kUploadCodeNotSet));
        return;
    }
    const std::optional<QString> typed = CurrentDialogs().AskPassword(
        QString::fromUtf16(kUploadCodeName),
        Translate(u"Tasarımı FTP sunucusuna göndermek için FTP upload şifresini giriniz."_s));
    // No value means the question was left unanswered and ends quietly; an empty text is a value
    // and goes on to the comparison.
    if (!typed)
        return;
    if (!UploadCodeMatches(*typed)) {
        ShowMsg(QString::fromUtf16(kWrongUploadCode));
        return;
    }
    ShownResult(CurrentFtpExchange().UploadFiles({LayoutOnServer()}));
}

ReportDestination AskReportDestination()
{
    // The form is built only when shown, so a scripted answer needs no window.
    const int result = CurrentDialogs().ModalForm(u"TFRSor"_s, [] {
        // A widget cannot be created without a QApplication. The close-box code returned then is
        // read by DestinationOf as the screen.
        if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
            return kFRSorCloseBox;
        // The active modal window becomes the parent, so the question stays above it.
        TFRSor form(QApplication::activeModalWidget());
        return form.exec();
    });
    return DestinationOf(result);
}

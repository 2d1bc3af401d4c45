/*
 * Shows how a batch of transfers proceeds and lets the user stop it. Status and Line hand their
 * text to the window's thread, so a worker may call them; the other methods touch the widgets
 * directly and belong on that thread. mCancel points to the caller's flag from BatchStarted to
 * BatchEnded and is null otherwise, and Stop and FormClose tell by it whether a batch is running.
 */
#include "tfstdftp.h"

#include "guard.h"
#include "translate.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QPlainTextEdit* Memo(QWidget* parent, const QString& name, const QString& colour)
{
    auto* memo = new QPlainTextEdit(parent);
    memo->setObjectName(name);
    memo->setReadOnly(true);
    memo->setStyleSheet(u"QPlainTextEdit { background: %1; }"_s.arg(colour));
    return memo;
}

} // namespace

TFStdFtp::TFStdFtp(QWidget* parent) : TFormML(parent)
{
    setObjectName(u"FStdFtp"_s);
    setWindowTitle(u"ftp bağlantısı"_s);
    auto* layout = new QVBoxLayout(this);
    mmGeldi = Memo(this, u"mmGeldi"_s, u"#ccffcc"_s);
    mmGelmedi = Memo(this, u"mmGelmedi"_s, u"#ffcccc"_s);
    Image1 = new QProgressBar(this);
    Image1->setObjectName(u"Image1"_s);
    Image1->setTextVisible(false);
    // The bar has three states: still at 0 to 1, moving without an end at 0 to 0, which Qt draws
    // as busy, and full when BatchEnded sets 1 of 1.
    Image1->setRange(0, 1);
    pnlStatus = new QLabel(this);
    pnlStatus->setObjectName(u"pnlStatus"_s);
    pnlStatus->setFrameShape(QFrame::Panel);
    pnlStatus->setFrameShadow(QFrame::Sunken);
    btnDurdur = new QPushButton(u"&Durdur"_s, this);
    btnDurdur->setObjectName(u"btnDurdur"_s);
    btnDurdur->hide();
    btnKapat = new QPushButton(u"&Kapat"_s, this);
    btnKapat->setObjectName(u"btnKapat"_s);
    btnKapat->hide();
    layout->addWidget(mmGeldi, 1);
    layout->addWidget(mmGelmedi, 1);
    layout->addWidget(Image1);
    layout->addWidget(pnlStatus);
    layout->addWidget(btnDurdur);
    layout->addWidget(btnKapat);
    connect(btnDurdur, &QPushButton::clicked, this, [this] { Stop(); });
    connect(btnKapat, &QPushButton::clicked, this, [this] { close(); });
    resize(520, 360);
}

void TFStdFtp::Status(const QString& text)
{
    // Called from another thread, this is queued and runs later, so the lambda holds its own copy
    // of the text; on the window's thread it runs at once.
    QMetaObject::invokeMethod(this, [this, text] { pnlStatus->setText(text); });
}

void TFStdFtp::Line(const FtpLine& line)
{
    QMetaObject::invokeMethod(this, [this, line] {
        // Only the fixed part is translated; the subject and the reason appear as they came.
        const QString text = line.subject + Translate(line.fixed) + line.reason;
        (line.ok ? mmGeldi : mmGelmedi)->appendPlainText(text);
    });
}

void TFStdFtp::Clear()
{
    mmGeldi->clear();
    mmGelmedi->clear();
    pnlStatus->clear();
}

void TFStdFtp::BatchStarted(std::atomic_bool* cancel)
{
    mCancel = cancel;
    btnKapat->hide();
    btnDurdur->show();
    btnDurdur->setEnabled(true);
    Image1->setRange(0, 0);
    // Modality takes effect at the next show.
    hide();
    setWindowModality(Qt::ApplicationModal);
    show();
}

void TFStdFtp::BatchEnded()
{
    // Cleared first, so that a later click or close no longer reaches a flag the caller may have
    // given up.
    mCancel = nullptr;
    Image1->setRange(0, 1);
    Image1->setValue(1);
    btnDurdur->hide();
    btnKapat->show();
    hide();
    setWindowModality(Qt::NonModal);
    show();
}

void TFStdFtp::Stop()
{
    if (!mCancel)
        return;
    // This only raises the flag; the batch ends when its code next looks at it. The window stays
    // modal until BatchEnded.
    mCancel->store(true);
    btnDurdur->setEnabled(false);
    pnlStatus->setText(QString::fromUtf16(kFtpCancelled));
}

void TFStdFtp::FormClose(CloseAction& action)
{
    if (mCancel) {
        // The batch ends first; the window closes with "&Kapat" afterwards.
        Stop();
        action = CloseAction::None;
        return;
    }
    TFormML::FormClose(action);
}

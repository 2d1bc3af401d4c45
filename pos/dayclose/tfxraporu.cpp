/*
 * Shows the X report in a read-only text box and offers printing, saving, old Z reports and the Z
 * report from there. Showing the window starts a build at once: the password decides whether all
 * bills or only receipted ones are covered, then the text is made from the database and put in the
 * box. The box is the shared state: printing, viewing and saving take whatever it holds, be it an
 * X report, a finished Z or a loaded old one. The opening function asks the time window first and
 * hands the request over before the window appears.
 */
#include "tfxraporu.h"

#include "appglobals.h"
#include "businessroutines.h"
#include "connectionlost.h"
#include "dialogroutines.h"
#include "dialogs.h"
#include "eabort.h"
#include "edatabaseerror.h"
#include "formopener.h"
#include "formstyle.h"
#include "guard.h"
#include "oldzreports.h"
#include "possession.h"
#include "reportpasswords.h"
#include "textprinter.h"
#include "textreportwindow.h"
#include "sqlroutines.h"
#include "tfsdm.h"
#include "tfxrapfilitre.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString kTitle = u"X RAPORU"_s;
const QString kNoBills = u"X Raporu Almak İçin Adisyon Yok"_s;
const QString kConnectionLost = ConnectionLostText(u"X raporu alınamadı."_s);
// The section of the Z and old-Z report passwords.
const QString kSystemSection = u"Sistem"_s;
// A general report's files and stored texts go under this name instead of a department.
const QString kGeneralKey = u"GX"_s;

} // namespace

// The Z password has its own name in the system section; AskReportPassword falls back to the
// system password while it is unset.
bool GuiZPrompts::AskZPassword()
{
    return AskReportPassword(kSystemSection, QString::fromUtf16(kZReportPasswordName),
                             u"Z Raporu Şifresini Giriniz"_s);
}

bool GuiZPrompts::ConfirmArchive()
{
    // Only the result 1 is a yes; whatever else the message returns counts as a no.
    return CurrentDialogs().ShowPosMessage(
               u"Adisyonlarınız Arsivlenecek; Tüm İşlemlerinizi Tamamladınız mı ?"_s, true, 16, 0) == 1;
}

bool GuiZPrompts::ConfirmGeneral()
{
    return Confirm(u"Tüm Departmanlara Ait Z Raporu Alınacak. Emin misiniz ?"_s);
}

void GuiZPrompts::Status(const QString& text)
{
    ShowStatus(text);
}

// Begin and end must come in pairs, so a caller that switches the wait on has to switch it off on
// every way out.
void GuiZPrompts::Wait(bool on)
{
    if (on)
        BeginWait(u"Z Raporu"_s);
    else
        EndWait();
}

TFXRaporu::TFXRaporu(QWidget* parent) : TFSimple(parent)
{
    setObjectName(u"FXRaporu"_s);
    setWindowTitle(u"X Raporu"_s);
    Modal = true;

    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(u"MainMenu1"_s);
    QMenu* operations = MainMenu1->addMenu(u"İşlemler"_s);
    // The action is passed as a reference to the member pointer, so the helper fills the member
    // itself. The handler is copied into the connection, since the parameter is gone by the time
    // the action fires, and each call runs inside RunGuarded.
    const auto addAction = [&](QAction*& action, const QString& caption, const QString& name,
                               void (TFXRaporu::*handler)()) {
        action = operations->addAction(caption);
        action->setObjectName(name);
        connect(action, &QAction::triggered, this,
                [this, handler] { RunGuarded([this, handler] { (this->*handler)(); }); });
    };
    addAction(XRaporuAc1, u"X Raporu Ac"_s, u"XRaporuAc1"_s, &TFXRaporu::XRaporuAcClick);
    addAction(XRaporuYazdir1, u"X Raporu Yazdır"_s, u"XRaporuYazdir1"_s, &TFXRaporu::XRaporuYazdirClick);
    addAction(Dosyayakaydet1, u"Dosyaya kaydet"_s, u"Dosyayakaydet1"_s, &TFXRaporu::BtnKaydetClick);
    addAction(ZRaporuAl1, u"Z Raporu Al"_s, u"ZRaporuAl1"_s, &TFXRaporu::BitBtn2Click);
    Kapat1 = operations->addAction(u"Kapat"_s);
    Kapat1->setObjectName(u"Kapat1"_s);
    connect(Kapat1, &QAction::triggered, this, [this] { RunGuarded([this] { BtnVazgecClick(); }); });
    // Under the window's own heading, inside its frame: without a window manager's title bar,
    // a menu bar above the heading reads as a strip of the screen behind.
    if (auto* column = qobject_cast<QVBoxLayout*>(layout()))
        column->insertWidget(column->indexOf(Panel2) + 1, MainMenu1);

    auto* body = new QVBoxLayout(Panel3);
    MX1 = new QPlainTextEdit(Panel3);
    MX1->setObjectName(u"MX1"_s);
    MX1->setReadOnly(true);
    MX1->setLineWrapMode(QPlainTextEdit::NoWrap);
    // A fixed pitch together with no wrapping keeps the report's columns under each other.
    MX1->setFont(FixedPitchFont());
    MX1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MX1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Replaces the text box's standard context menu with PopupMenu1.
    MX1->setContextMenuPolicy(Qt::CustomContextMenu);
    PopupMenu1 = new QMenu(MX1);
    PopupMenu1->setObjectName(u"PopupMenu1"_s);
    EskiZRaporu1 = PopupMenu1->addAction(u"Eski Z Raporu"_s);
    EskiZRaporu1->setObjectName(u"EskiZRaporu1"_s);
    connect(EskiZRaporu1, &QAction::triggered, this, [this] { RunGuarded([this] { EskiZRaporuClick(); }); });
    // For a scroll area Qt gives this position in viewport coordinates, so it is the viewport, not
    // MX1, that has to map it to the screen.
    connect(MX1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(MX1->viewport()->mapToGlobal(at)); });
    body->addWidget(MX1, 1);

    auto* buttons = new QHBoxLayout;
    const auto addButton = [&](QPushButton*& button, const QString& caption, const QString& name,
                               void (TFXRaporu::*handler)()) {
        button = new QPushButton(caption, Panel3);
        button->setObjectName(name);
        // A button inside a QDialog is auto-default unless told otherwise, and Enter on a focused
        // one would then start a print or a Z.
        button->setAutoDefault(false);
        buttons->addWidget(button);
        connect(button, &QPushButton::clicked, this,
                [this, handler] { RunGuarded([this, handler] { (this->*handler)(); }); });
    };
    addButton(BtnYaz, u"&Yazdır"_s, u"BtnYaz"_s, &TFXRaporu::BtnYazClick);
    addButton(BitBtn1, u"Z Raporu"_s, u"BitBtn1"_s, &TFXRaporu::BitBtn2Click);
    // Both Z buttons and the menu entry run the same handler, so a change to the Z belongs there
    // and not in a button.
    addButton(BitBtn2, u"&Z Raporu"_s, u"BitBtn2"_s, &TFXRaporu::BitBtn2Click);
    addButton(BtnKaydet, u"&Dosyala"_s, u"BtnKaydet"_s, &TFXRaporu::BtnKaydetClick);
    // Hiding these takes no function away: the Z stays on BitBtn1 and saving on the Dosyayakaydet1
    // menu entry.
    BitBtn2->hide();
    BtnKaydet->hide();
    buttons->addStretch();
    body->addLayout(buttons);

    BtnPost->setText(u"&X Raporu"_s);
    BtnVazgec->setText(u"&Kapat"_s);
    resize(TouchSize(420), TouchSize(640));
}

QString TFXRaporu::Text() const
{
    return MX1->toPlainText();
}

QStringList TFXRaporu::Lines() const
{
    // An empty box gives a list with one empty line, not an empty list.
    return Text().split(u'\n');
}

QDateTime TFXRaporu::ReportNow() const
{
    // A default-constructed QDateTime is invalid and so stands for "not set". The clock is then
    // read at each call, which means a save or a Z carries its own time and not that of the build.
    return Now.isValid() ? Now : QDateTime::currentDateTime();
}

QString TFXRaporu::FileKey() const
{
    return Request.general ? kGeneralKey : Request.dept;
}

// BtnPost is left alone, so after a refusal the user can try the password again. The old-Z entry
// is not switched either; it asks for a password of its own.
void TFXRaporu::EnableReportButtons(bool enabled)
{
    for (QPushButton* button : {BitBtn1, BtnYaz, BitBtn2, BtnKaydet})
        button->setEnabled(enabled);
    ZRaporuAl1->setEnabled(enabled);
    Dosyayakaydet1->setEnabled(enabled);
}

void TFXRaporu::FormShow()
{
    TFSimple::FormShow();
    // The report belongs to whoever knows its password, whatever the rights on forms say.
    BtnPost->setEnabled(true);
    // The result is not used: after a refusal, or with no bills, the window stays open and empty.
    XRaporuClick();
}

bool TFXRaporu::PostCheck()
{
    // Asks for the X password again, since every build does. The window closes with OK whatever
    // the build gave.
    XRaporuClick();
    return true;
}

bool TFXRaporu::XRaporuClick()
{
    // Cleared before the password is asked, so a refused or failed build cannot leave the previous
    // report on screen for printing or saving.
    MX1->clear();
    try {
        return ShowReport();
    } catch (const EDatabaseError& error) {
        // Only a lost connection is dealt with here; other database errors go on to the caller.
        if (error.ErrorKind() != EDatabaseError::Kind::ConnectionFailed)
            throw;
        // Wherever the loss was met (the password, a block of the report), the cashier reads
        // it; the next try connects anew.
        SaveErrorLog(ErrorLogText(error));
        FSDM->DB.Close();
        MX1->clear();
        EnableReportButtons(false);
        ShowMsg(kConnectionLost);
        return false;
    }
}

bool TFXRaporu::ShowReport()
{
    const std::optional<QString> typed = CurrentDialogs().AskPassword(u"X Raporu Şifresini Giriniz"_s, {});
    QString refusal;
    // A cancelled question becomes an empty answer, which never matches a password. Cancelling
    // therefore ends as a refusal with its message, unlike the Z password, where a cancel is
    // silent.
    const XReportAccess access = CheckXReportPassword(typed.value_or(QString()), &refusal);
    if (access == XReportAccess::Refused) {
        EnableReportButtons(false);
        ShowMsg(refusal);
        return false;
    }
    // Enabled before the build, so the buttons stay usable when there turns out to be no bill, and
    // a Z can still be started.
    EnableReportButtons(true);
    // Works on a copy: the restriction to receipted bills follows from the password just typed and
    // must not stick to Request, because the next build may be opened with the other password.
    XReportRequest request = Request;
    request.receiptedOnly = access == XReportAccess::ReceiptedOnly;
    XReportContext context;
    context.now = ReportNow();
    context.programDate = GetProgramDate();
    context.localCurrency = LocalCurrency.isEmpty() ? u"TL"_s : LocalCurrency;
    QStringList lines;
    try {
        lines = XReportText(FSDM->DB, request, context);
    } catch (const EXReportEmpty&) {
        // Having no bills is an ordinary outcome that arrives as an exception. A database error is
        // not caught here and reaches XRaporuClick.
        ShowMsg(kNoBills);
        return false;
    }
    MX1->setPlainText(lines.join(u'\n'));
    MX1->moveCursor(QTextCursor::Start);
    MX1->setFocus();
    return true;
}

void TFXRaporu::BtnYazClick()
{
    // Prints through the station's marked-text settings, line by line, whereas XRaporuYazdirClick
    // sends the same text as one document.
    const PrintResult printed = PrintMarkedText(Lines(), StationMarkedTextSettings(), kTitle);
    if (!printed.ok)
        ShowMsg(printed.error);
}

void TFXRaporu::XRaporuYazdirClick()
{
    const PrintResult printed = CurrentTextPrinter().PrintDocument(Text(), kTitle);
    if (!printed.ok)
        ShowMsg(printed.error);
}

void TFXRaporu::XRaporuAcClick()
{
    const PrintResult shown = CurrentTextReportWindow().ShowTextReport(kTitle, Lines());
    if (!shown.ok)
        ShowMsg(shown.error);
}

void TFXRaporu::BtnKaydetClick()
{
    // FileKey() follows Request and not the text: a general request saves under "GX" and any other
    // under its department code, even when the box shows a loaded old report.
    SaveReportText(Text(), FileKey(), ReportNow());
}

// Takes over the department and the general flag only. The time window and the receipted-only
// limit of the X report are not passed on, so the Z does not depend on what the X report was
// narrowed to.
void TFXRaporu::BitBtn2Click()
{
    GuiZPrompts prompts;
    DayCloseService service(FSDM->DB, prompts);
    ZRequest request;
    request.dept = Request.dept;
    request.deptName = Request.deptName;
    request.general = Request.general;
    request.now = ReportNow();
    const ZOutcome outcome = service.RunZ(request);
    // The window shows what the Z stored: the full report of its bills.
    if (outcome.done && !outcome.zText.isEmpty())
        ShowReportText(outcome.zText);
}

void TFXRaporu::EskiZRaporuClick()
{
    if (const std::optional<OldZReport> report = PickOldZReport(this, u"Eski Z Raporu"_s, u"OD"_s))
        ShowReportText(report->text);
}

void TFXRaporu::LoadReportFile(const QString& path)
{
    ShowReportText(ReadOldZReport(path));
}

// Takes the text by value because it is changed in place. Text from ReadOldZReport has plain line
// ends already, while a Z's stored text still needs the conversion.
void TFXRaporu::ShowReportText(QString text)
{
    // Report files and stored reports end every line with CR LF.
    text.replace(u"\r\n"_s, u"\n"_s);
    if (text.endsWith(u'\n'))
        text.chop(1);
    MX1->setPlainText(text);
    MX1->moveCursor(QTextCursor::Start);
}

bool ShowXReport(bool general, QWidget* parent)
{
    // The return value only tells whether the window was confirmed; the times themselves are read
    // from Pos below, where confirming has just put them. Asking must therefore come before the
    // request is filled.
    if (!AskXReportTimes(u"00:00"_s, u"23:59"_s, parent))
        return false;
    XReportRequest request;
    request.dept = Pos.CurrentDepartmentCode;
    request.deptName = Pos.CurrentDepartmentName;
    request.general = general;
    request.window = TimeWindow::Parse(Pos.XReportStartTime, Pos.XReportEndTime);
    // The request has to be in place before the window is shown, because FormShow builds the
    // report from it straight away. Capturing it by reference is enough, as the modal call ends
    // before this function does.
    const FormAssign assign = [&request](QDialog* form) {
        if (auto* window = qobject_cast<TFXRaporu*>(form))
            window->Request = request;
    };
    ShowModalForm(FormRegistry::Register<TFXRaporu>(), assign, 0, parent);
    return true;
}

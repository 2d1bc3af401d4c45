#include "tfcikti.h"

#include "appglobals.h"
#include "ciktisettings.h"
#include "codepage.h"
#include "dialogroutines.h"
#include "dialogs.h"
#include "dosprint.h"
#include "formopener.h"
#include "ownerfiles.h"
#include "savefiledialog.h"
#include "sitefolder.h"
#include "textmail.h"
#include "textpages.h"
#include "textprinter.h"
#include "tfdoscikti.h"
#include "tfprnsetup.h"
#include "translate.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFontDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPageLayout>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QSaveFile>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The innermost report window open, for the setup dialog.
QPointer<TFCikti> gOpenWindow;

QToolButton* AddButton(QToolBar* bar, const QString& name, const QString& text, const QString& hint = {})
{
    auto* button = new QToolButton(bar);
    button->setObjectName(name);
    button->setText(text);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    if (!hint.isEmpty())
        button->setToolTip(hint);
    bar->addWidget(button);
    return button;
}

} // namespace

TFCikti::TFCikti(QWidget* parent) : TFormML(parent)
{
    setObjectName(u"FCikti"_s);
    setWindowTitle(u"Rapor Çiktisi"_s);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* top = new QHBoxLayout;
    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(u"ToolBar1"_s);
    BtnKaydet = AddButton(ToolBar1, u"BtnKaydet"_s, u"F1 : Kaydet"_s);
    BtnFont = AddButton(ToolBar1, u"BtnFont"_s, u"F2 : Büyüt"_s);
    BtnAc = AddButton(ToolBar1, u"BtnAc"_s, u"F3 : Aç"_s);
    BtnGrafik = AddButton(ToolBar1, u"BtnGrafik"_s, u"F4 : Grafik"_s, u"Windows Çiktisi"_s);
    BtnText = AddButton(ToolBar1, u"BtnText"_s, u"F5 : Text"_s, u"Dos Çiktisi"_s);
    SendMail1 = new QAction(u"F7 EMail..."_s, this);
    SendMail1->setObjectName(u"SendMail1"_s);
    BtnEMail = AddButton(ToolBar1, u"BtnEMail"_s, SendMail1->text());
    BtnEMail->setDefaultAction(SendMail1);
    BtnAyarlar = AddButton(ToolBar1, u"BtnAyarlar"_s, u"F8 : Ayarlar"_s);
    BtnKapat = AddButton(ToolBar1, u"BtnKapat"_s, u"F9 : Kapat"_s);
    ToolBar1->installEventFilter(this);
    top->addWidget(ToolBar1, 1);

    GroupBox1 = new QGroupBox(u"Windowsta Yazdirirken"_s, this);
    GroupBox1->setObjectName(u"GroupBox1"_s);
    auto* group = new QHBoxLayout(GroupBox1);
    auto* linesLabel = new QLabel(u"Satir"_s, GroupBox1);
    ESS = new QLineEdit(GroupBox1);
    ESS->setObjectName(u"ESS"_s);
    ESS->setMaximumWidth(50);
    linesLabel->setBuddy(ESS);
    auto* fontLabel = new QLabel(u"Font"_s, GroupBox1);
    EFB = new QLineEdit(GroupBox1);
    EFB->setObjectName(u"EFB"_s);
    EFB->setMaximumWidth(50);
    fontLabel->setBuddy(EFB);
    group->addWidget(linesLabel);
    group->addWidget(ESS);
    group->addWidget(fontLabel);
    group->addWidget(EFB);
    top->addWidget(GroupBox1);
    layout->addLayout(top);

    M = new QPlainTextEdit(this);
    M->setObjectName(u"M"_s);
    M->setLineWrapMode(QPlainTextEdit::NoWrap);
    M->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    M->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    M->setToolTip(u"Sag tus menüsü ile fontu degistirebilirsiniz."_s);
    M->setContextMenuPolicy(Qt::ActionsContextMenu);
    FontuDegistir1 = new QAction(u"Fontu Degistir"_s, M);
    FontuDegistir1->setObjectName(u"FontuDegistir1"_s);
    M->addAction(FontuDegistir1);
    // The window sees the function keys before the text does.
    M->installEventFilter(this);
    layout->addWidget(M, 1);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(u"StatusBar1"_s);
    layout->addWidget(StatusBar1);

    connect(BtnKaydet, &QToolButton::clicked, this, &TFCikti::SaveText);
    connect(BtnFont, &QToolButton::clicked, this, &TFCikti::ChangeFont);
    connect(FontuDegistir1, &QAction::triggered, this, &TFCikti::ChangeFont);
    connect(BtnAc, &QToolButton::clicked, this, &TFCikti::OpenText);
    connect(BtnGrafik, &QToolButton::clicked, this, &TFCikti::WindowsPrint);
    connect(BtnText, &QToolButton::clicked, this, &TFCikti::DosPrint);
    connect(SendMail1, &QAction::triggered, this, &TFCikti::SendMail);
    connect(BtnAyarlar, &QToolButton::clicked, this, &TFCikti::OpenSetup);
    connect(BtnKapat, &QToolButton::clicked, this, &QDialog::reject);

    using namespace CiktiSettings;
    const int screenSize = NumberOr(ScreenFontSizeText(), 9);
    M->setFont(TextPrintFont(ScreenFontName(Reader::Window), screenSize, true));
    ESS->setText(WindowsLinesText());
    EFB->setText(WindowsFontSizeText(Reader::Window));
    M->setReadOnly(ScreenOutputReadOnly);

    mPreviousOpen = gOpenWindow;
    gOpenWindow = this;
}

TFCikti::~TFCikti()
{
    if (gOpenWindow == this)
        gOpenWindow = mPreviousOpen;
}

TFCikti* TFCikti::OpenWindow()
{
    return gOpenWindow;
}

void TFCikti::SetLines(const QStringList& lines)
{
    M->setPlainText(lines.join(u'\n'));
}

QStringList TFCikti::Lines() const
{
    const QString text = M->toPlainText();
    if (text.isEmpty())
        return {};
    return text.split(u'\n');
}

void TFCikti::SetHeaders(const QString& header1, const QString& header2)
{
    mHeader1 = header1;
    mHeader2 = header2;
}

void TFCikti::SaveText()
{
    const std::optional<QString> file =
        CurrentSaveFileDialog().AskSaveFileName(AppSubFolder(u"Text"_s), u"TXT"_s, u"Text|*.txt"_s);
    if (!file || file->isEmpty())
        return;
    if (!Confirm(*file + u' ' + Translate(u"Kaydedilsin mi ?"_s)))
        return;
    QSaveFile out(*file);
    const QByteArray bytes = M->toPlainText().toUtf8();
    if (!OpenOwnerOnly(out, QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
        ShowMsg(u"Dosya yazılamadı: %1"_s.arg(*file));
}

bool TFCikti::AskFont(QString& family, int& pointSize)
{
    QFontDialog dialog(M->font(), this);
    dialog.setObjectName(u"FontDialog1"_s);
    dialog.setOptions(QFontDialog::MonospacedFonts | QFontDialog::DontUseNativeDialog);
    const int result =
        CurrentDialogs().ModalForm(u"QFontDialog"_s, [&dialog] { return dialog.exec(); });
    if (result != QDialog::Accepted)
        return false;
    const QFont chosen = dialog.currentFont();
    family = chosen.family();
    pointSize = chosen.pointSize();
    return !family.isEmpty() && pointSize > 0;
}

void TFCikti::ChangeFont()
{
    QString family;
    int size = 0;
    if (!AskFont(family, size))
        return;
    QFont font = M->font();
    font.setFamily(family);
    font.setPointSize(size);
    M->setFont(font);
    CiktiSettings::Write(QString::fromUtf16(CiktiSettings::kScreenFontName), family);
    CiktiSettings::Write(QString::fromUtf16(CiktiSettings::kScreenFontSize), QString::number(size));
}

void TFCikti::OpenText()
{
    QFileDialog dialog(this, u"Aç"_s);
    dialog.setObjectName(u"OD"_s);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    const int result = CurrentDialogs().ModalForm(u"QFileDialog"_s, [&dialog] { return dialog.exec(); });
    const QStringList chosen = dialog.selectedFiles();
    if (result != QDialog::Accepted || chosen.isEmpty())
        return;
    QFile file(chosen.first());
    if (!file.open(QIODevice::ReadOnly)) {
        ShowMsg(u"Dosya açılamadı: %1"_s.arg(chosen.first()));
        return;
    }
    // Reports saved by older versions are in the Turkish Windows code page, with CR LF.
    QString text = DecodeUtf8OrCp1254(file.readAll());
    text.replace(u"\r\n"_s, u"\n"_s);
    M->setPlainText(text);
}

void TFCikti::WindowsPrint()
{
    TextPrinter& textPrinter = CurrentTextPrinter();
    QPrinter* printer = textPrinter.Printer();
    if (!printer) {
        ShowMsg(QString::fromUtf16(kNoTextPrinter));
        return;
    }
    QPrintDialog dialog(printer, this);
    dialog.setObjectName(u"PrintDialog1"_s);
    if (CurrentDialogs().ModalForm(u"QPrintDialog"_s, [&dialog] { return dialog.exec(); }) != QDialog::Accepted)
        return;

    const QStringList lines = Lines();
    const int fontSize = CiktiSettings::NumberOr(EFB->text(), 9);
    const bool portrait = printer->pageLayout().orientation() == QPageLayout::Portrait;
    const QString width = QString::number(ReportWidth(lines)) + u" : "_s;
    switch (ChooseOrientation(lines, portrait, CiktiSettings::LandscapeLimit(), fontSize)) {
    case OrientationAsk::Landscape:
        if (Confirm(width + Translate(u"Rapor genişliği çok fazla, yatay baskı yapılsın mı ?"_s)))
            printer->setPageOrientation(QPageLayout::Landscape);
        break;
    case OrientationAsk::Portrait:
        if (Confirm(width + Translate(u"Rapor genişliği dikey baskı için uygun , dikey baskı yapılsın mı ? "_s)))
            printer->setPageOrientation(QPageLayout::Portrait);
        break;
    case OrientationAsk::None:
        break;
    }

    PrintResult result;
    if (CiktiSettings::RichEditDirectPrint()) {
        result = textPrinter.PrintDocument(M->toPlainText(), u"Ekrandan Yazıcıya"_s, M->font());
    } else {
        const bool landscape = printer->pageLayout().orientation() == QPageLayout::Landscape;
        const CiktiPageSettings settings{CiktiSettings::NumberOr(ESS->text(), 75), landscape, fontSize};
        result = textPrinter.Print(CiktiPages(lines, settings), windowTitle(), CiktiSettings::WindowsFontName(),
                                   CiktiSettings::FixedPitch());
    }
    if (!result.ok)
        ShowMsg(result.error);
}

void TFCikti::DosPrint()
{
    TFDosCikti chooser(this);
    const int result = CurrentDialogs().ModalForm(QString::fromLatin1(TFDosCikti::staticMetaObject.className()),
                                                  [&chooser] { return chooser.exec(); });
    const QString printer = chooser.ChosenPrinter();
    if (result != QDialog::Accepted || printer.isEmpty())
        return;
    const PrintResult printed = DosPrintLines(Lines(), mHeader1, mHeader2, printer);
    if (!printed.ok)
        ShowMsg(printed.error);
}

void TFCikti::ShowFilterHint()
{
    ShowMsg(Translate(QString::fromUtf16(kFilterHint)));
}

void TFCikti::SendMail()
{
    const PrintResult result = CurrentTextMail().SendText(windowTitle(), M->toPlainText());
    if (!result.ok)
        ShowMsg(result.error);
}

void TFCikti::OpenSetup()
{
    QPointer<TFPrnSetup> setup;
    ShowModalForm(setup, 0, this);
}

void TFCikti::ShowPageEstimate()
{
    const int lineCount = int(Lines().size());
    const int pages = PageEstimate(lineCount, CiktiSettings::DosLinesPerPage());
    ShowMsg(Translate(u"Satir Sayisi:"_s) + QString::number(lineCount) + u"  "_s +
            Translate(u"Yaklaşık Sayfa Sayısı:"_s) + QString::number(pages));
}

void TFCikti::ApplySetup(const QString& screenFontName, int screenFontSize, const QString& lines,
                         const QString& fontSize)
{
    M->setFont(TextPrintFont(screenFontName, screenFontSize, true));
    ESS->setText(lines);
    EFB->setText(fontSize);
}

void TFCikti::keyPressEvent(QKeyEvent* event)
{
    // Function keys count unless Alt alone is held.
    if (event->modifiers() != Qt::AltModifier) {
        switch (event->key()) {
        case Qt::Key_F1: SaveText(); return;
        case Qt::Key_F2: ChangeFont(); return;
        case Qt::Key_F3: OpenText(); return;
        case Qt::Key_F4: WindowsPrint(); return;
        case Qt::Key_F5: DosPrint(); return;
        case Qt::Key_F6: ShowFilterHint(); return;
        case Qt::Key_F7: SendMail(); return;
        case Qt::Key_F8: OpenSetup(); return;
        case Qt::Key_F9: reject(); return;
        default: break;
        }
    }
    TFormML::keyPressEvent(event);
}

bool TFCikti::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == M && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() >= Qt::Key_F1 && key->key() <= Qt::Key_F9 && key->modifiers() != Qt::AltModifier) {
            keyPressEvent(key);
            return true;
        }
    }
    if (watched == ToolBar1 && event->type() == QEvent::MouseButtonDblClick) {
        ShowPageEstimate();
        return true;
    }
    return TFormML::eventFilter(watched, event);
}

PrintResult ShowCikti(const QString& caption, const QStringList& lines, QWidget* parent)
{
    return ShowCikti(caption, lines, QString(), QString(), parent);
}

PrintResult ShowCikti(const QString& caption, const QStringList& lines, const QString& header1,
                      const QString& header2, QWidget* parent)
{
    // A window needs a widget application; without one nobody could read it.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return PrintResult::Failure(QString::fromUtf16(kNoTextReportWindow));
    TFCikti form(parent ? parent : QApplication::activeModalWidget());
    form.setWindowTitle(caption);
    form.SetLines(lines);
    form.SetHeaders(header1, header2);
    form.setWindowState(form.windowState() | Qt::WindowMaximized);
    CurrentDialogs().ModalForm(QString::fromLatin1(TFCikti::staticMetaObject.className()),
                               [&form] { return form.exec(); });
    return PrintResult::Success();
}

PrintResult GuiTextReportWindow::ShowTextReport(const QString& caption, const QStringList& lines)
{
    return ShowCikti(caption, lines);
}

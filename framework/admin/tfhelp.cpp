#include "tfhelp.h"

#include "dialogroutines.h"
#include "eabort.h"
#include "formstyle.h"
#include "guard.h"
#include "ownerfiles.h"
#include "sitefolder.h"
#include "translatecomponents.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSaveFile>
#include <QTabWidget>
#include <QTextEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QPointer<TFHelp> gHelp;

void LoadText(const QString& path, QTextEdit* editor)
{
    editor->clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QString text = QString::fromUtf8(file.readAll());
    if (Qt::mightBeRichText(text))
        editor->setHtml(text);
    else
        editor->setPlainText(text);
}

} // namespace

TFHelp::TFHelp(QWidget* parent) : TFormML(parent)
{
    setObjectName(u"FHelp"_s);
    setWindowTitle(u"Help"_s);
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);

    auto* layout = new QVBoxLayout(this);
    LDosya = new QLabel(this);
    LDosya->setObjectName(u"LDosya"_s);
    SetNoTranslate(LDosya);
    layout->addWidget(LDosya);

    Pages = new QTabWidget(this);
    Pages->setObjectName(u"Pages"_s);
    HelpText = new QTextEdit(Pages);
    HelpText->setObjectName(u"HelpText"_s);
    HelpText->setFont(FormFont(1.3));
    KullaniciText = new QTextEdit(Pages);
    KullaniciText->setObjectName(u"KullaniciText"_s);
    Pages->addTab(HelpText, u"Manual"_s);
    Pages->addTab(KullaniciText, u"User Notes"_s);
    layout->addWidget(Pages, 1);

    Kaydet = new QAction(u"Kaydet"_s, this);
    Kaydet->setObjectName(u"Kaydet"_s);
    Kaydet->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    Kaydet->setShortcutContext(Qt::WindowShortcut);
    Yazilabilir1 = new QAction(u"Yazılabilir Yap"_s, this);
    Yazilabilir1->setObjectName(u"Yazilabilir1"_s);
    for (QTextEdit* editor : {HelpText, KullaniciText}) {
        editor->setContextMenuPolicy(Qt::ActionsContextMenu);
        editor->addAction(Kaydet);
        editor->addAction(Yazilabilir1);
    }
    addAction(Kaydet);

    auto* bar = new QHBoxLayout;
    bar->addStretch();
    BtnKapat = new QPushButton(u"&Close"_s, this);
    BtnKapat->setObjectName(u"BtnKapat"_s);
    BtnKapat->setAutoDefault(false);
    BtnKapat->setMinimumSize(TouchSize(90), TouchSize(32));
    bar->addWidget(BtnKapat);
    layout->addLayout(bar);

    connect(Kaydet, &QAction::triggered, this, [this] { RunGuarded([this] { KaydetClick(); }); });
    connect(Yazilabilir1, &QAction::triggered, this, [this] { RunGuarded([this] { Yazilabilir1Click(); }); });
    connect(BtnKapat, &QPushButton::clicked, this, [this] { RunGuarded([this] { BtnKapatClick(); }); });

    resize(TouchSize(640), TouchSize(480));
}

TFHelp* TFHelp::ShowHelp(const QString& formName)
{
    if (!gHelp) {
        gHelp = new TFHelp;
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, gHelp.data(), &QObject::deleteLater);
    }
    const bool reload = gHelp->isVisible() && gHelp->LDosya->text() != formName;
    gHelp->LDosya->setText(formName);
    if (reload)
        gHelp->LoadPages();
    gHelp->show();
    gHelp->raise();
    return gHelp;
}

TFHelp* TFHelp::Instance()
{
    return gHelp;
}

QString TFHelp::ManualPath() const
{
    try {
        return AppSubFolder(u"Help"_s) + LDosya->text();
    } catch (const ESystemError&) {
        return {};
    }
}

void TFHelp::FormShow()
{
    TFormML::FormShow();
    LoadPages();
}

void TFHelp::LoadPages()
{
    const QString path = ManualPath();
    LoadText(path, HelpText);
    LoadText(path.isEmpty() ? path : path + u"Ek"_s, KullaniciText);
    HelpText->setReadOnly(true);
    KullaniciText->document()->setModified(false);
    Pages->setCurrentIndex(0);
}

void TFHelp::SaveText(const QString& path, const QTextEdit* editor)
{
    if (path.isEmpty())
        return;
    QSaveFile file(path);
    if (OpenOwnerOnly(file, QIODevice::WriteOnly)) {
        file.write(editor->toHtml().toUtf8());
        file.commit();
    }
}

void TFHelp::KaydetClick()
{
    if (!Confirm(u"Değişiklikler Kaydedilecektir; Emin misiniz ?"_s))
        return;
    const QString path = ManualPath();
    if (path.isEmpty())
        return;
    SaveText(path, HelpText);
    SaveText(path + u"Ek"_s, KullaniciText);
    KullaniciText->document()->setModified(false);
}

void TFHelp::Yazilabilir1Click()
{
    HelpText->setReadOnly(false);
}

void TFHelp::BtnKapatClick()
{
    if (KullaniciText->document()->isModified()) {
        if (!Confirm(u"Kullanıcı Notlarında Yaptığınız Değişiklikler Kaydedilecektir; Emin misiniz ?"_s))
            return;
        if (const QString path = ManualPath(); !path.isEmpty())
            SaveText(path + u"Ek"_s, KullaniciText);
        KullaniciText->document()->setModified(false);
    }
    done(QDialog::Accepted);
}

void TFHelp::reject()
{
    done(QDialog::Rejected);
}

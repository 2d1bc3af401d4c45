#include "tfstdbelgetara.h"

#include "dialogroutines.h"
#include "documents.h"
#include "formhost.h"
#include "guard.h"
#include "ownerfiles.h"
#include "scanneroptionsdialog.h"
#include "scanners.h"
#include "tfstdbelge.h"

#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The resolution of every scan, in dots per inch.
constexpr int kScanDpi = 100;

} // namespace

TFStdBelgeTara::TFStdBelgeTara(TFStdBelge* belge) : TFormML(belge), mBelge(belge)
{
    setObjectName(u"FStdBelgeTara"_s);
    setWindowTitle(u"Belge Tara"_s);
    setModal(false);
    setSizeGripEnabled(true);
    NoShowInWindowList = true;

    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    Label7 = new QLabel(u"Tarayıcı"_s, this);
    Label7->setObjectName(u"Label7"_s);
    Label7->setCursor(Qt::PointingHandCursor);
    Label7->installEventFilter(this);
    CB_TARAYICISec = new QComboBox(this);
    CB_TARAYICISec->setObjectName(u"CB_TARAYICISec"_s);
    CB_TARAYICISec->setMinimumWidth(240);
    BtnAyar = new QPushButton(u"Ayar"_s, this);
    BtnAyar->setObjectName(u"BtnAyar"_s);
    btntara = new QPushButton(u"Tara"_s, this);
    btntara->setObjectName(u"btntara"_s);
    top->addWidget(Label7);
    top->addWidget(CB_TARAYICISec, 1);
    top->addWidget(BtnAyar);
    top->addWidget(btntara);
    layout->addLayout(top);

    Pages = new QTabWidget(this);
    Pages->setObjectName(u"Pages"_s);
    auto* scroll = new QScrollArea(Pages);
    scroll->setObjectName(u"TabTaranan"_s);
    scroll->setWidgetResizable(true);
    Hedef = new QLabel(scroll);
    Hedef->setObjectName(u"Hedef"_s);
    Hedef->setAlignment(Qt::AlignCenter);
    scroll->setWidget(Hedef);
    Pages->addTab(scroll, u"Taranan Belge"_s);
    auto* text = new QWidget(Pages);
    text->setObjectName(u"TabMetin"_s);
    Pages->addTab(text, u"Metne Dönüşümü"_s);
    layout->addWidget(Pages, 1);

    auto* bottom = new QHBoxLayout;
    auto* nameLabel = new QLabel(u"Dosya Adı"_s, this);
    nameLabel->setObjectName(u"Label1"_s);
    EFormAdi = new QLineEdit(this);
    EFormAdi->setObjectName(u"EFormAdi"_s);
    btnkaydet = new QPushButton(u"Kaydet"_s, this);
    btnkaydet->setObjectName(u"btnkaydet"_s);
    btnKapat = new QPushButton(u"Kapat"_s, this);
    btnKapat->setObjectName(u"btnKapat"_s);
    bottom->addWidget(nameLabel);
    bottom->addWidget(EFormAdi, 1);
    bottom->addWidget(btnkaydet);
    bottom->addWidget(btnKapat);
    layout->addLayout(bottom);

    for (QPushButton* button : {BtnAyar, btntara, btnkaydet, btnKapat})
        button->setAutoDefault(false);
    connect(BtnAyar, &QPushButton::clicked, this, [this] { RunGuarded([this] { BtnAyarClick(); }); });
    connect(btntara, &QPushButton::clicked, this, [this] { RunGuarded([this] { btntaraClick(); }); });
    connect(btnkaydet, &QPushButton::clicked, this, [this] { RunGuarded([this] { btnkaydetClick(); }); });
    connect(btnKapat, &QPushButton::clicked, this, [this] { RunGuarded([this] { btnKapatClick(); }); });
    resize(720, 600);
}

void TFStdBelgeTara::FormShow()
{
    TFormML::FormShow();
    RefreshScanners();
}

void TFStdBelgeTara::FormClose(CloseAction& action)
{
    CurrentFormHost().RemoveFormTab(this);
    action = CloseAction::Free;
}

bool TFStdBelgeTara::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Label7 && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->modifiers() == Qt::NoModifier) {
        RunGuarded([this] { Label7Click(); });
        return true;
    }
    return TFormML::eventFilter(watched, event);
}

void TFStdBelgeTara::resizeEvent(QResizeEvent* event)
{
    TFormML::resizeEvent(event);
    ShowImage();
}

void TFStdBelgeTara::RefreshScanners()
{
    CB_TARAYICISec->clear();
    for (const ScannerDevice& device : CurrentScanners().Devices())
        CB_TARAYICISec->addItem(device.label, device.name);
    if (CB_TARAYICISec->count() == 0) {
        ShowMsg(QString::fromUtf16(kNoScanner));
        return;
    }
    CB_TARAYICISec->setCurrentIndex(0);
}

void TFStdBelgeTara::Label7Click()
{
    RefreshScanners();
}

QString TFStdBelgeTara::SelectedDevice() const
{
    return CB_TARAYICISec->currentIndex() < 0 ? QString() : CB_TARAYICISec->currentData().toString();
}

void TFStdBelgeTara::BtnAyarClick()
{
    const QString device = SelectedDevice();
    if (device.isEmpty())
        AbortWithError(u"Önce Tarayıcı veya KamerayıSeçiniz"_s);
    ScannerOptionsDialog::Edit(device, this);
}

void TFStdBelgeTara::btntaraClick()
{
    const QString device = SelectedDevice();
    if (device.isEmpty())
        AbortWithError(u"Önce Tarayıcı veya KamerayıSeçiniz"_s);
    mImage = CropWhiteBorder(CurrentScanners().Acquire(device, kScanDpi));
    ShowImage();
    Pages->setCurrentIndex(0);
    EFormAdi->setText(NextScanName());
}

void TFStdBelgeTara::btnkaydetClick()
{
    const QString name = EFormAdi->text().trimmed();
    if (name.isEmpty())
        AbortWithError(u"Önce Form Adını Giriniz !"_s);
    if (mImage.isNull())
        AbortWithError(u"Önce Belgeyi Tarayınız !"_s);
    if (!Confirm(u"Kaydetmek İstiyor musunuz ?"_s))
        return;
    // The documents window may have been pointed at another record since the scan.
    const DocumentsTarget target = mBelge->Target();
    if (target.folder.isEmpty() || !QDir().mkpath(target.folder))
        AbortWithError(u"Belge klasörü oluşturulamadı: "_s + target.folder);
    const QString path = target.folder + DocumentFileName(target, CleanDocumentKey(name) + u".jpg"_s);
    if (!MayWriteDocument(path))
        return;
    QSaveFile file(path);
    if (!OpenOwnerOnly(file, QIODevice::WriteOnly) || !mImage.save(&file, "JPG") || !file.commit()) {
        ShowMsg(u"Belge kaydedilemedi: "_s + path);
        return;
    }
    WriteDocumentAudit(mBelge->TableName, mBelge->RecordID, u"EKLE"_s, path);
}

void TFStdBelgeTara::btnKapatClick()
{
    done(QDialog::Rejected);
}

void TFStdBelgeTara::ShowImage()
{
    if (!Hedef || mImage.isNull()) {
        if (Hedef)
            Hedef->clear();
        return;
    }
    // The page is fitted to the view, its proportions kept.
    const QSize room = Hedef->parentWidget() ? Hedef->parentWidget()->size() : Hedef->size();
    QPixmap page = QPixmap::fromImage(mImage);
    if (page.width() > room.width() || page.height() > room.height())
        page = page.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    Hedef->setPixmap(page);
}

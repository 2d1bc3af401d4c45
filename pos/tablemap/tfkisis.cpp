#include "tfkisis.h"

#include "dialogroutines.h"
#include "formstyle.h"
#include "guard.h"
#include "possession.h"
#include "tablemap.h"
#include "tfdm.h"
#include "tfsdm.h"
#include "translate.h"

#include <QButtonGroup>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr int kBigScreenWidth = 480;
constexpr int kLetterPadHeight = 101;
// ADISYON.MASANO and ADISYON.ADISYONNO.
constexpr int kTableNoLength = 10;
constexpr int kBillNoLength = 15;
constexpr int kCoversLength = 3;

const QString kSpaceKey = u"Boşluk"_s;
const QString kBackKey = u"<-"_s;
const QString kClearKey = u"Sil"_s;
const QString kDigitsCaption = u"123"_s;
const QString kLettersCaption = u"abc"_s;

} // namespace

TFKisiS::TFKisiS(QWidget* parent) : TFSimple(parent)
{
    setObjectName(u"FKisiS"_s);
    setWindowTitle(u"Kişi"_s);
    setWindowFlag(Qt::FramelessWindowHint);
    Modal = true;

    auto* layout = new QVBoxLayout(Panel3);
    layout->setContentsMargins(TouchSize(10), TouchSize(6), TouchSize(10), TouchSize(6));
    auto* fields = new QFormLayout;
    const auto addEdit = [&](QLabel*& label, QLineEdit*& edit, const QString& caption,
                             const QString& labelName, const QString& editName, int maxLength) {
        label = new QLabel(caption, Panel3);
        label->setObjectName(labelName);
        label->setFont(FormFont(1.2, true));
        edit = new QLineEdit(Panel3);
        edit->setObjectName(editName);
        edit->setFont(FormFont(1.4, true));
        edit->setMinimumHeight(TouchSize(32));
        edit->setMaxLength(maxLength);
        label->setBuddy(edit);
        fields->addRow(label, edit);
    };
    addEdit(lblMasaNo, edtMasaNo, u"Masa No"_s, u"lblMasaNo"_s, u"edtMasaNo"_s, kTableNoLength);
    addEdit(lblKisi, edtKisi, u"Kişi Sayısı"_s, u"lblKisi"_s, u"edtKisi"_s, kCoversLength);
    addEdit(lblANo, edtANo, u"Adisyon No"_s, u"lblANo"_s, u"edtANo"_s, kBillNoLength);
    edtKisi->setValidator(new QRegularExpressionValidator(QRegularExpression(u"\\d{0,3}"_s), edtKisi));
    edtKisi->installEventFilter(this);
    layout->addLayout(fields);

    tbc1 = new QWidget(Panel3);
    tbc1->setObjectName(u"tbc1"_s);
    auto* digits = new QGridLayout(tbc1);
    digits->setContentsMargins(0, 0, 0, 0);
    tbc1Keys = new QButtonGroup(tbc1);
    tbc1Keys->setObjectName(u"tbc1Keys"_s);
    // Keys are unchecked again after each press, which an exclusive group would refuse.
    tbc1Keys->setExclusive(false);
    const QStringList digitCaptions{u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s,   u"6"_s,
                                    u"7"_s, u"8"_s, u"9"_s, u"0"_s, kClearKey};
    for (qsizetype i = 0; i < digitCaptions.size(); ++i) {
        QPushButton* key = TouchKey(digitCaptions[i], u"tbc1_"_s + digitCaptions[i], tbc1);
        key->setCheckable(true);
        tbc1Keys->addButton(key);
        digits->addWidget(key, int(i / 6), int(i % 6));
    }
    connect(tbc1Keys, &QButtonGroup::buttonClicked, this,
            [this](QAbstractButton* key) { RunGuarded([this, key] { tbc1Change(key); }); });
    layout->addWidget(tbc1);

    pnlABC = new QWidget(Panel3);
    pnlABC->setObjectName(u"pnlABC"_s);
    auto* letters = new QGridLayout(pnlABC);
    letters->setContentsMargins(0, 0, 0, 0);
    letters->setSpacing(2);
    QStringList letterCaptions;
    for (const QChar letter : u"ABCDEFGHIJKLMNOPRSTUVYZ"_s)
        letterCaptions.append(QString(letter));
    letterCaptions << kSpaceKey << kBackKey << kClearKey;
    const QStringList keyNames{u"btnBosluk"_s, u"btnGeri"_s, u"btnHarfSil"_s};
    // Nine keys a row; "Boşluk" takes two cells so its caption is not cut, the keys after it
    // move one cell on.
    int cell = 0;
    for (qsizetype i = 0; i < letterCaptions.size(); ++i) {
        const QString name = i < 23 ? u"btn"_s + letterCaptions[i] : keyNames[i - 23];
        QPushButton* key = TouchKey(letterCaptions[i], name, pnlABC);
        const int span = letterCaptions[i] == kSpaceKey ? 2 : 1;
        letters->addWidget(key, cell / 9, cell % 9, 1, span);
        cell += span;
        connect(key, &QPushButton::clicked, this,
                [this, key] { RunGuarded([this, key] { btn15Click(key); }); });
        LetterKeys.append(key);
    }
    // Three rows of finger-sized keys, never less than the designed pad.
    const int letterRows = (cell + 8) / 9;
    pnlABC->setFixedHeight(std::max(TouchSize(kLetterPadHeight),
                                    letterRows * TouchTarget() + (letterRows - 1) * letters->spacing()));
    layout->addWidget(pnlABC);

    auto* tools = new QHBoxLayout;
    btnKlavye = TouchKey(kDigitsCaption, u"btnKlavye"_s, Panel3);
    btnSil = TouchKey(kClearKey, u"btnSil"_s, Panel3);
    tools->addWidget(btnKlavye);
    tools->addWidget(btnSil);
    layout->addLayout(tools);
    connect(btnKlavye, &QPushButton::clicked, this, [this] { RunGuarded([this] { btnKlavyeClick(); }); });
    connect(btnSil, &QPushButton::clicked, this, [this] { RunGuarded([this] { btnSilClick(); }); });

    BtnPost->setText(u"Devam"_s);
    BtnPost->setDefault(true);
    BtnVazgec->setText(u"Vazgeç"_s);
    ShowLetters(true);
    resize(TouchSize(380), TouchSize(420));
}

void TFKisiS::FormShow()
{
    TFSimple::FormShow();
    // The cover dialog belongs to every waiter, whatever the form rights say.
    BtnPost->setEnabled(true);
    if (Pos.BigScreenMode)
        resize(kBigScreenWidth, height());
    for (QAbstractButton* key : tbc1Keys->buttons())
        key->setChecked(false);
    edtMasaNo->setText(Pos.SelectedTableNo);
    edtKisi->setText(Pos.SelectedCovers == 0 ? QString() : QString::number(Pos.SelectedCovers));
    edtANo->clear();
    edtMasaNo->setEnabled(!TableMapSettings::TableNoFixed());
    if (edtMasaNo->isEnabled())
        edtMasaNo->setFocus();
    else
        edtKisi->setFocus();
}

QLineEdit* TFKisiS::FocusedEdit() const
{
    auto* edit = qobject_cast<QLineEdit*>(focusWidget());
    return edit && edit->isEnabled() && !edit->isReadOnly() ? edit : nullptr;
}

void TFKisiS::Append(QLineEdit* edit, const QString& text)
{
    // At the end, as the pads always type; the edit's length and validator still hold.
    edit->end(false);
    edit->insert(text);
}

void TFKisiS::ShowLetters(bool letters)
{
    pnlABC->setVisible(letters);
    tbc1->setVisible(!letters);
    btnKlavye->setText(letters ? kDigitsCaption : kLettersCaption);
}

void TFKisiS::tbc1Change(QAbstractButton* key)
{
    // No tab stays chosen, so the same digit can be pressed again.
    key->setChecked(false);
    QLineEdit* edit = FocusedEdit();
    if (!edit)
        return;
    if (key->text() == kClearKey)
        edit->clear();
    else
        Append(edit, key->text());
}

void TFKisiS::btn15Click(QPushButton* key)
{
    QLineEdit* edit = FocusedEdit();
    if (!edit)
        return;
    const QString caption = key->text();
    if (caption == u"Z"_s && edit->text().isEmpty()) {
        ShowMsg(Translate(u"Masa Numarası Z ile Başlayamaz!"_s));
        return;
    }
    if (caption == kClearKey)
        edit->clear();
    else if (caption == kBackKey)
        edit->setText(edit->text().chopped(edit->text().isEmpty() ? 0 : 1));
    else if (caption == kSpaceKey)
        Append(edit, u" "_s);
    else
        Append(edit, caption);
}

void TFKisiS::btnKlavyeClick()
{
    ShowLetters(btnKlavye->text() == kLettersCaption);
}

void TFKisiS::edtKisiEnter()
{
    ShowLetters(false);
}

void TFKisiS::btnSilClick()
{
    if (QLineEdit* edit = FocusedEdit())
        edit->clear();
}

bool TFKisiS::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == edtKisi && event->type() == QEvent::FocusIn)
        RunGuarded([this] { edtKisiEnter(); });
    return TFSimple::eventFilter(watched, event);
}

bool TFKisiS::PostCheck()
{
    // Blanks around the number would make " 5" another table than "5".
    const QString table = edtMasaNo->text().trimmed();
    // Every refusal is about the table number, and the pads type only into the focused edit,
    // so the edit takes the focus back from "Devam".
    (edtMasaNo->isEnabled() ? edtMasaNo : edtKisi)->setFocus();
    // A bill being moved may keep its own table.
    const qint64 ownBill = FDM ? FDM->BillCounter() : 0;
    switch (CheckTableNo(FSDM->DB, Pos.CurrentDepartmentCode, table, TableMapSettings::OnlyListedTables(),
                         ownBill)) {
    case TableCheck::Empty:
        ShowMsg(u"Önce MasaNo sunu Giriniz !"_s);
        return false;
    case TableCheck::StartsWithZ:
        ShowMsg(Translate(u"Masa Numarası Z ile Başlayamaz!"_s));
        return false;
    case TableCheck::Occupied:
        ShowMsg(table + u" Nolu Masa Dolu !\nLütfen Yeni Bir MasaNo Giriniz."_s);
        return false;
    case TableCheck::NotDefined:
        ShowError(u"Girilen Masa Numarası Tanımlı Değil"_s);
    case TableCheck::Ok:
        break;
    }
    const std::optional<int> covers = CoversFromText(edtKisi->text());
    if (!covers) {
        edtKisi->setFocus();
        ShowMsg(CoversRefusal());
        return false;
    }
    Pos.SelectedTableNo = table;
    Pos.NewBillTableNo = table;
    Pos.SelectedCovers = *covers;
    Pos.SelectedBillNo = edtANo->text();
    return true;
}

#include "tfkasiyersifre.h"

#include "dialogroutines.h"
#include "formstyle.h"
#include "guard.h"
#include "passwordthrottle.h"
#include "possession.h"
#include "tfsdm.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int kBigScreenWidth = 480;
constexpr char16_t kOverrideRefused[] = u"Bu işlem için yetkili şifre değil.";

} // namespace

TFKasiyerSifre::TFKasiyerSifre(const QString& op, const BillReference& bill, PasswordThrottle& throttle,
                               QWidget* parent)
    : TFSimple(parent), mOperation(op), mBill(bill), mThrottle(throttle)
{
    setObjectName(u"FKasiyerSifre"_s);
    setWindowTitle(u"Kasiyer Şifre"_s);
    setWindowFlag(Qt::FramelessWindowHint);
    Modal = true;

    auto* layout = new QVBoxLayout(Panel3);
    layout->setContentsMargins(TouchSize(12), TouchSize(8), TouchSize(12), TouchSize(8));
    STISLEMADI = new QLabel(op, Panel3);
    STISLEMADI->setObjectName(u"STISLEMADI"_s);
    STISLEMADI->setFont(FormFont(1.3, true));
    STISLEMADI->setAlignment(Qt::AlignCenter);
    layout->addWidget(STISLEMADI);
    Label1 = new QLabel(u"  Devam Şifresini Giriniz ..."_s, Panel3);
    Label1->setObjectName(u"Label1"_s);
    layout->addWidget(Label1);
    ESifre = new QLineEdit(Panel3);
    ESifre->setObjectName(u"ESifre"_s);
    ESifre->setEchoMode(QLineEdit::Password);
    ESifre->setStyleSheet(u"QLineEdit { lineedit-password-character: 42; }"_s);
    ESifre->setFont(FormFont(1.3));
    ESifre->setMinimumHeight(TouchSize(34));
    Label1->setBuddy(ESifre);
    layout->addWidget(ESifre);

    auto* billRow = new QHBoxLayout;
    LabelENo = new QLabel(u"ENo"_s, Panel3);
    LabelENo->setObjectName(u"LabelENo"_s);
    dbedtADISYONNO = new QLineEdit(bill.number, Panel3);
    dbedtADISYONNO->setObjectName(u"dbedtADISYONNO"_s);
    dbedtADISYONNO->setReadOnly(true);
    dbedtADISYONNO->setFocusPolicy(Qt::NoFocus);
    LabelENo->setBuddy(dbedtADISYONNO);
    billRow->addWidget(LabelENo);
    billRow->addWidget(dbedtADISYONNO, 1);
    layout->addLayout(billRow);

    auto* pad = new QGridLayout;
    const QStringList captions{u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s,
                               u"7"_s, u"8"_s, u"9"_s, u"0"_s, u"T"_s, u"Sil"_s};
    for (qsizetype i = 0; i < captions.size(); ++i) {
        auto* key = new QPushButton(captions[i], Panel3);
        key->setObjectName(u"btn"_s + captions[i]);
        key->setFont(FormFont(1.3, true));
        key->setMinimumSize(TouchSize(56), TouchSize(40));
        // The password edit keeps the focus while the pad is used.
        key->setFocusPolicy(Qt::NoFocus);
        key->setAutoDefault(false);
        pad->addWidget(key, int(i / 3), int(i % 3));
        connect(key, &QPushButton::clicked, this,
                [this, key] { RunGuarded([this, key] { btn11Click(key); }); });
        PadKeys.append(key);
    }
    layout->addLayout(pad);

    BtnPost->setText(u"&Devam"_s);
    BtnPost->setDefault(true);
    BtnVazgec->setText(u"Vazgeç"_s);
    resize(TouchSize(360), TouchSize(420));
}

void TFKasiyerSifre::FormShow()
{
    TFSimple::FormShow();
    // The password itself is the right to go on, whatever the user's rights on forms.
    BtnPost->setEnabled(true);
    if (Pos.BigScreenMode)
        resize(kBigScreenWidth, height());
    ESifre->setFocus();
}

void TFKasiyerSifre::btn11Click(QPushButton* key)
{
    auto* edit = qobject_cast<QLineEdit*>(focusWidget());
    if (!edit || edit->isReadOnly())
        edit = ESifre;
    if (key->text() == u"Sil"_s)
        edit->clear();
    else
        edit->setText(edit->text() + key->text());
}

bool TFKasiyerSifre::PostCheck()
{
    ESifre->setFocus();
    const QString pin = ESifre->text();
    if (pin.isEmpty() || !FSDM)
        return false;
    // Emptied at once, so a look-up that fails leaves no password behind either.
    ESifre->clear();
    const OverrideCheck check = CheckOverridePassword(FSDM->DB, mOperation, pin);
    if (check.Granted()) {
        mThrottle.Succeeded();
        mSupervisor = check.waiter;
        return true;
    }
    WriteOverrideFailure(mOperation, mBill);
    // One reason for every refusal: telling an unknown password from one without the right
    // would say which PINs belong to somebody.
    ShowMsg(QString::fromUtf16(kOverrideRefused));
    mThrottle.Failed();
    ESifre->setFocus();
    return false;
}

void TFKasiyerSifre::BtnVazgecClick()
{
    ESifre->setFocus();
    TFSimple::BtnVazgecClick();
}

#include "tfgarsonsifre.h"

#include "dialogroutines.h"
#include "formstyle.h"
#include "guard.h"
#include "possession.h"
#include "tdatasource.h"
#include "tdblookupcombobox.h"
#include "tddset.h"
#include "tfsdm.h"
#include "waiterpasswords.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QLineEdit* MakePinBox(const QString& name, QWidget* parent)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setEchoMode(QLineEdit::Password);
    box->setStyleSheet(u"QLineEdit { lineedit-password-character: 42; }"_s);
    box->setFont(FormFont(1.3));
    box->setMinimumHeight(TouchSize(34));
    return box;
}

} // namespace

TFGarsonSifre::TFGarsonSifre(QWidget* parent) : TFSimple(parent)
{
    setObjectName(u"FGarsonSifre"_s);
    setWindowTitle(u"Garson Şifre"_s);
    setWindowFlag(Qt::FramelessWindowHint);
    Modal = true;

    tGarson = std::make_unique<TDDSet>(FSDM ? &FSDM->DB : nullptr);
    tGarson->Name = u"tGarson"_s;
    tGarson->eTableName = u"GARSON"_s;
    tGarson->eOrder = u"GKODU"_s;
    dsGarson = std::make_unique<TDataSource>(tGarson.get());

    auto* layout = new QVBoxLayout(Panel3);
    layout->setContentsMargins(TouchSize(12), TouchSize(8), TouchSize(12), TouchSize(8));
    auto* boxes = new QGridLayout;
    Label1 = new QLabel(u"Garson"_s, Panel3);
    Label1->setObjectName(u"Label1"_s);
    DBGarson = new TDBLookupComboBox(Panel3);
    DBGarson->setObjectName(u"DBGarson"_s);
    DBGarson->SetKeyField(u"ID"_s);
    DBGarson->SetListField(u"GADI"_s);
    DBGarson->SetDropDownRows(12);
    DBGarson->SetListSource(dsGarson.get());
    DBGarson->setMinimumHeight(TouchSize(34));
    Label1->setBuddy(DBGarson);
    Label2 = new QLabel(u"Şifre"_s, Panel3);
    Label2->setObjectName(u"Label2"_s);
    ESifre = MakePinBox(u"ESifre"_s, Panel3);
    Label2->setBuddy(ESifre);
    Label3 = new QLabel(u"Şifre Tekrar"_s, Panel3);
    Label3->setObjectName(u"Label3"_s);
    ESifre2 = MakePinBox(u"ESifre2"_s, Panel3);
    Label3->setBuddy(ESifre2);
    boxes->addWidget(Label1, 0, 0);
    boxes->addWidget(DBGarson, 0, 1);
    boxes->addWidget(Label2, 1, 0);
    boxes->addWidget(ESifre, 1, 1);
    boxes->addWidget(Label3, 2, 0);
    boxes->addWidget(ESifre2, 2, 1);
    layout->addLayout(boxes);

    auto* pad = new QGridLayout;
    const QStringList captions{u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s,
                               u"7"_s, u"8"_s, u"9"_s, u"0"_s, u"Sil"_s};
    for (qsizetype i = 0; i < captions.size(); ++i) {
        auto* key = new QPushButton(captions[i], Panel3);
        key->setObjectName(u"btn"_s + captions[i]);
        key->setFont(FormFont(1.3, true));
        key->setMinimumSize(TouchSize(56), TouchSize(40));
        // The PIN box keeps the focus while the pad is used.
        key->setFocusPolicy(Qt::NoFocus);
        key->setAutoDefault(false);
        pad->addWidget(key, int(i / 3), int(i % 3));
        connect(key, &QPushButton::clicked, this, [this, key] { RunGuarded([this, key] { PadKeyClick(key); }); });
        PadKeys.append(key);
    }
    layout->addLayout(pad);

    BtnPost->setText(u"&Kaydet"_s);
    BtnVazgec->setText(u"&Vazgeç"_s);
    resize(TouchSize(360), TouchSize(460));
}

TFGarsonSifre::~TFGarsonSifre() = default;

void TFGarsonSifre::SetWaiter(int id)
{
    mFixedWaiter = id;
    if (!tGarson->Active())
        tGarson->Open();
    DBGarson->SetKeyValue(id);
    DBGarson->setEnabled(false);
}

void TFGarsonSifre::FormShow()
{
    TFSimple::FormShow();
    // The system password asked before is the right here, whatever the rights on forms.
    BtnPost->setEnabled(true);
    DBGarson->setEnabled(mFixedWaiter == 0);
    if (Pos.BigScreenMode)
        resize(480, height());
    if (!tGarson->Active())
        tGarson->Open();
    if (mFixedWaiter != 0) {
        DBGarson->SetKeyValue(mFixedWaiter);
        ESifre->setFocus();
    } else {
        DBGarson->setFocus();
    }
}

void TFGarsonSifre::PadKeyClick(QPushButton* key)
{
    QLineEdit* box = focusWidget() == ESifre2 ? ESifre2 : ESifre;
    if (key->text() == u"Sil"_s)
        box->clear();
    else
        box->insert(key->text());
    box->setFocus();
}

void TFGarsonSifre::ClearPins()
{
    ESifre->clear();
    ESifre2->clear();
    ESifre->setFocus();
}

bool TFGarsonSifre::PostCheck()
{
    if (!FSDM)
        return false;
    const QVariant waiter = mFixedWaiter != 0 ? QVariant(mFixedWaiter) : DBGarson->KeyValue();
    if (waiter.isNull()) {
        DBGarson->setFocus();
        ShowMsg(u"Garson seçiniz."_s);
        return false;
    }
    const QString pin = ESifre->text();
    if (pin.isEmpty()) {
        ClearPins();
        ShowMsg(u"Şifre boş olamaz."_s);
        return false;
    }
    if (pin != ESifre2->text()) {
        ClearPins();
        ShowMsg(u"Girilen şifreler aynı değil."_s);
        return false;
    }
    // A PIN another waiter holds is refused there, with its message.
    const bool stored = SetWaiterPassword(FSDM->DB, waiter.toInt(), pin);
    ClearPins();
    if (!stored && FSDM->DB.Scalar(u"SELECT COUNT(*) FROM GARSON WHERE ID = ?"_s, {waiter}).toInt() == 0) {
        // Deleted on another terminal (already said): a fixed waiter ends the dialog, a
        // chosen one leaves the list read again.
        if (mFixedWaiter != 0) {
            done(QDialog::Rejected);
        } else {
            tGarson->Close();
            tGarson->Open();
            DBGarson->setFocus();
        }
    }
    return stored;
}

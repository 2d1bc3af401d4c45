/*
 * Lists the cash movements of TPKASA for editing and keeps the balance of the filtered rows on a
 * button below the list. The constructor sets up the dataset, its fields and the bottom bar. From
 * then on PBakiyeClick works the balance out again after a post, a delete, a filter run, the Enter
 * key or a click on the button. It uses the list's current condition and parameters, so list and
 * balance describe the same rows.
 */
#include "tftpkasa.h"

#include "cashbalance.h"
#include "formopener.h"
#include "formstyle.h"
#include "guard.h"
#include "listfields.h"
#include "moneyfield.h"
#include "tdbgrid.h"
#include "tddset.h"
#include "tfield.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

using namespace Qt::StringLiterals;

TFTPKasa::TFTPKasa(QWidget* parent) : TFStdAdo(parent)
{
    setObjectName(u"FTPKasa"_s);
    setWindowTitle(u"Kasa Hareketleri"_s);

    tKasa = &tDBG();
    tKasa->Name = u"tKasa"_s;
    tKasa->eTableName = u"TPKASA"_s;
    tKasa->eOrder = u"TARIH"_s;
    tKasa->AddField(u"TPKASAID"_s, ftAutoInc)->SetReadOnly(true);
    tKasa->FieldByName(u"TPKASAID"_s).SetDisplayLabel(u"Kayıt No"_s);
    static constexpr ListField cashFields[] = {
        {u"TARIH", ftDateTime, 0, u"Tarih"},
        {u"OS", ftString, 20, u"Ödeme Şekli"},
        {u"CARI", ftString, 50, u"Cari"},
        {u"TOPLAM", ftFloat, 0, u"Tutar"},
    };
    const QStringList recordFields = DeclareListFields(*tKasa, cashFields);
    // TOPLAM has to be declared first, so this follows DeclareListFields.
    MakeMoneyField(tKasa->FieldByName(u"TOPLAM"_s));
    // A row written or removed changes the balance at once.
    tKasa->AfterPost = [this](TDataSet&) { RunGuarded([this] { PBakiyeClick(); }); };
    tKasa->AfterDelete = [this](TDataSet&) { RunGuarded([this] { PBakiyeClick(); }); };

    PlaceRecordEdits(Panel3(), dsDBG(), *tKasa, recordFields);

    PBakiye = new QPushButton(GBALt());
    PBakiye->setObjectName(u"PBakiye"_s);
    PBakiye->setFlat(true);
    PBakiye->setAutoDefault(false);
    PBakiye->setStyleSheet(u"QPushButton#PBakiye { font-weight: bold; color: maroon; }"_s);
    LKasaNotu = new QLabel(u"Kasaya elle girilen hareketler listelenir; satışların tahsilatı X raporundadır."_s,
                           GBALt());
    LKasaNotu->setObjectName(u"LKasaNotu"_s);
    // Wrapped, the note never holds the window wider than a small screen in the big-screen mode.
    LKasaNotu->setWordWrap(true);
    // With another kind of layout the cast gives null, and the button and the note stay children
    // of GBALt without being placed. The stretch of 1 hands the note the width the button leaves
    // free.
    if (auto* bottom = qobject_cast<QHBoxLayout*>(GBALt()->layout())) {
        bottom->addWidget(PBakiye);
        bottom->addWidget(LKasaNotu, 1);
    }
    connect(PBakiye, &QPushButton::clicked, this, [this] { RunGuarded([this] { PBakiyeClick(); }); });
}

void TFTPKasa::PBakiyeClick()
{
    // A closed list has no rows to sum, so the button keeps the text it had.
    if (!tKasa->Active())
        return;
    // Starts from the dataset's own parameters and lays AllFilterParams over them; insert replaces
    // the value of a key found in both, so AllFilterParams wins.
    QVariantHash params = tKasa->eFilterParams;
    for (auto it = AllFilterParams.constBegin(); it != AllFilterParams.constEnd(); ++it)
        params.insert(it.key(), it.value());
    PBakiye->setText(CashBalanceText(CashBalance(*tKasa->Connection(), AllFilter, params)));
}

void TFTPKasa::Filitrele()
{
    // Every opening and filter of the list ends here, the one at showing too.
    TFStdAdo::Filitrele();
    // The balance reads AllFilter, so it has to come after the base has run the filter.
    PBakiyeClick();
}

void TFTPKasa::FormShow()
{
    TFStdAdo::FormShow();
    // Without it, where no window manager maximizes it, the list keeps its laid-out size in
    // the screen's middle.
    FillWorkArea(*this);
}

bool TFTPKasa::FormKeyDown(QKeyEvent* event)
{
    // The base handles the key first and its answer is returned unchanged; the balance read on
    // Enter does not alter whether the key counts as consumed.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const bool consumed = TFStdAdo::FormKeyDown(event);
    if (enter)
        RunGuarded([this] { PBakiyeClick(); });
    return consumed;
}

void ShowCashMovements(QWidget* parent)
{
    // A QPointer turns null when its window is destroyed, so it does not dangle after the modal
    // call.
    QPointer<TFTPKasa> form;
    ShowModalForm(form, 0, parent);
}

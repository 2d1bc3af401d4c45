/*
 * Lets the user pick a new program date and carries the change out. The form only loads the
 * current date and hands the picked one to ChangeProgramDate, which can also be called without the
 * form. That function compares, asks, stores, and then writes the action log and the audit row, in
 * this order.
 */
#include "tfprgtarih.h"

#include "auditlog.h"
#include "businessroutines.h"
#include "dialogroutines.h"
#include "formopener.h"
#include "formstyle.h"
#include "tfsdm.h"
#include "translate.h"

#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Serves the editor, the messages, the logs and the comparison of dates, so a change here also
// changes what counts as the same date.
const QString kDateFormat = u"dd.MM.yyyy"_s;

} // namespace

TFPrgTarih::TFPrgTarih(QWidget* parent) : TFSimple(parent)
{
    setObjectName(u"FPrgTarih"_s);
    setWindowTitle(u"Program Tarihi"_s);
    Modal = true;

    auto* layout = new QVBoxLayout(Panel3);
    auto* label = new QLabel(u"Program Tarihi"_s, Panel3);
    label->setObjectName(u"lblTarih"_s);
    DTPTarih = new QDateEdit(Panel3);
    DTPTarih->setObjectName(u"DTPTarih"_s);
    DTPTarih->setDisplayFormat(kDateFormat);
    DTPTarih->setCalendarPopup(true);
    DTPTarih->setFont(FormFont(1.2, true));
    label->setBuddy(DTPTarih);
    layout->addWidget(label);
    layout->addWidget(DTPTarih);
    layout->addStretch();
}

void TFPrgTarih::FormShow()
{
    TFSimple::FormShow();
    // Read at showing, not in the constructor, so the editor starts from the date in force now.
    DTPTarih->setDate(GetProgramDate());
    DTPTarih->setFocus();
}

bool TFPrgTarih::PostCheck()
{
    // The result is dropped on purpose: a declined change is no reason to keep the form open.
    ChangeProgramDate(DTPTarih->date());
    return true;
}

bool ChangeProgramDate(const QDate& picked)
{
    // Taken before SetProgramDate, as the old date cannot be read afterwards.
    const QString oldText = GetProgramDate().toString(kDateFormat);
    const QString pickedText = picked.toString(kDateFormat);
    if (pickedText == oldText)
        return false;
    if (!AskYesNoCancel(pickedText + u" "_s + Translate(u"olarak değiştirilecektir; Emin misiniz ?"_s)))
        return false;
    // The question is turned round: yes means giving up, so a habitual second yes changes nothing.
    if (Confirm(u"Bu tüm sistemdeki işlemlerin tarihini etkileyecektir ; Vazgeçmek İster misiniz ?"_s))
        return false;
    SetProgramDate(picked);
    ShowMsg(u"Program tarihi "_s + pickedText + u" olarak değiştirildi"_s);
    const QString user = FSDM ? FSDM->User : QString();
    // Read back after storing, so the logs name the date now in force, not merely the one picked.
    const QString newText = GetProgramDate().toString(kDateFormat);
    LogAction(u"TARIH.ACT"_s,
              user + u" KODLU KULLANICI PROGRAM TARIHINI "_s + oldText + u" DEN "_s + newText + u" GüNüNE DEĞİŞTİRDİ"_s);
    // The action file stays on this computer; the audit row names the waiter and terminal
    // for every site.
    WriteAuditLog(u"PTARIH"_s, u"0"_s, u"PROGRAMTARIHI"_s, oldText + u" -> "_s + newText);
    return true;
}

void ShowProgramDateForm(QWidget* parent)
{
    ShowModalForm(FormRegistry::Register<TFPrgTarih>(), {}, 0, parent);
}

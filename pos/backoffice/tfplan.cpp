/*
 * Sets up a list window over PLAN and the two reports of its menu. The constructor does the whole
 * setup: table and order first, then the fields, the column list and the money formats, and
 * RFOlustur at the end. From there the inherited list form carries the window, and the hook for
 * new rows is called back from it.
 */
#include "tfplan.h"

#include "classiclist.h"
#include "formopener.h"
#include "guard.h"
#include "listfields.h"
#include "menureports.h"
#include "moneyfield.h"
#include "tddset.h"
#include "tfield.h"

#include <QDate>
#include <QMenu>
#include <QMenuBar>

using namespace Qt::StringLiterals;

namespace {

// The plan's columns a user reads and types, in the order of the list and the record page;
// the table's links to cheques and accounts are the accounting's own.
constexpr ListField kPlanFields[] = {
    {u"VADE", ftDateTime, 0, u"Vade"},          {u"KKODU", ftString, 25, u"Cari Kodu"},
    {u"BORC", ftFloat, 0, u"Borç"},             {u"ALACAK", ftFloat, 0, u"Alacak"},
    {u"DBORC", ftFloat, 0, u"Döviz Borç"},      {u"DALACAK", ftFloat, 0, u"Döviz Alacak"},
    {u"ACIKLAMA", ftString, 100, u"Açıklama"},  {u"ACIKLAMA2", ftString, 100, u"Açıklama 2"},
    {u"ACIKLAMA3", ftString, 100, u"Açıklama 3"}, {u"TARIH", ftDateTime, 0, u"Tarih"},
    {u"EK1", ftString, 50, u"Ek 1"},            {u"EK2", ftString, 50, u"Ek 2"},
    {u"EK3", ftString, 50, u"Ek 3"},            {u"GRUP", ftString, 20, u"Grup"},
    {u"ENO", ftString, 15, u"Evrak No"},
};

} // namespace

TFPlan::TFPlan(QWidget* parent) : TFStdAdo(parent)
{
    setObjectName(u"FPlan"_s);
    setWindowTitle(u"Ödeme Tahsilat Planlama"_s);
    TDDSet& list = tDBG();
    list.eTableName = u"PLAN"_s;
    list.eOrder = u"VADE DESC"_s;
    // The row's number is read to save the row by it, neither listed nor typed.
    TField* key = list.AddField(u"PLANID"_s, ftAutoInc);
    key->SetReadOnly(true);
    key->SetVisible(false);
    key->SetTag(ClassicList::kTagNotOnRecordPage);
    // PLANID is declared apart from the table above, so it is put in front of the column list by
    // hand; without it the key field would have no column behind it.
    list.eColumns = (QStringList{u"PLANID"_s} + DeclareListFields(list, kPlanFields)).join(u", "_s);
    // The amounts are looked up by name, so this has to follow DeclareListFields.
    for (const char16_t* amount : {u"BORC", u"ALACAK", u"DBORC", u"DALACAK"})
        MakeMoneyField(list.FieldByName(QString::fromUtf16(amount)));
    // VADE is a date-time field, so today is stored as the first moment of the day, without the
    // current time.
    list.OnNewRecord = [](TDataSet& row) {
        if (TField* due = row.FindField(u"VADE"_s))
            due->SetValue(QDate::currentDate().startOfDay());
    };

    QMenu* reports = StdMenu()->addMenu(u"Raporlar"_s);
    reports->setObjectName(u"Raporlar1"_s);
    // The slot keeps its own copy of `file`, as it runs long after this call's reference is gone.
    const auto addReport = [this, reports](const QString& name, const QString& caption, const QString& file) {
        QAction* action = reports->addAction(caption);
        action->setObjectName(name);
        connect(action, &QAction::triggered, this,
                [this, file] { RunGuarded([file] { RunMenuReport(file, u"1.0"_s); }); });
        return action;
    };
    OdemeTahsilatPlani1 = addReport(u"OdemeTahsilatPlani1"_s, u"Ödeme Tahsilat Planı"_s, u"TPOdemeTah.RPR"_s);
    YaslandirmaRaporu1 = addReport(u"YaslandirmaRaporu1"_s, u"Yaşlandırma Raporu"_s, u"TPYaslan.RPR"_s);
    // Runs last, with the fields, their tags and the columns in place.
    RFOlustur();
}

void ShowPaymentPlan(QWidget* parent)
{
    ShowModalForm(FormRegistry::Register<TFPlan>(), {}, 0, parent);
}

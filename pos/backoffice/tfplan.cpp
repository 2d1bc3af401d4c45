#include "tfplan.h"

#include "formopener.h"
#include "guard.h"
#include "menureports.h"
#include "tddset.h"
#include "tfield.h"

#include <QDate>
#include <QMenu>
#include <QMenuBar>

using namespace Qt::StringLiterals;

TFPlan::TFPlan(QWidget* parent) : TFStdAdo(parent)
{
    setObjectName(u"FPlan"_s);
    setWindowTitle(u"Ödeme Tahsilat Planlama"_s);
    TDDSet& list = tDBG();
    list.eTableName = u"PLAN"_s;
    list.eOrder = u"VADE DESC"_s;
    list.OnNewRecord = [](TDataSet& row) {
        if (TField* due = row.FindField(u"VADE"_s))
            due->SetValue(QDate::currentDate().startOfDay());
    };

    QMenu* reports = StdMenu()->addMenu(u"Raporlar"_s);
    reports->setObjectName(u"Raporlar1"_s);
    const auto addReport = [this, reports](const QString& name, const QString& caption, const QString& file) {
        QAction* action = reports->addAction(caption);
        action->setObjectName(name);
        connect(action, &QAction::triggered, this,
                [this, file] { RunGuarded([file] { RunMenuReport(file, u"1.0"_s); }); });
        return action;
    };
    OdemeTahsilatPlani1 = addReport(u"OdemeTahsilatPlani1"_s, u"Ödeme Tahsilat Planı"_s, u"TPOdemeTah.RPR"_s);
    YaslandirmaRaporu1 = addReport(u"YaslandirmaRaporu1"_s, u"Yaşlandırma Raporu"_s, u"TPYaslan.RPR"_s);
}

void ShowPaymentPlan(QWidget* parent)
{
    ShowModalForm(FormRegistry::Register<TFPlan>(), {}, 0, parent);
}

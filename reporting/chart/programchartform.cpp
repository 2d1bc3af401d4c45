#include "programchartform.h"

#include "dialogs.h"
#include "formopener.h"
#include "tdataset.h"
#include "tfgrafik.h"

using namespace Qt::StringLiterals;

PrintResult ProgramChartForm::ShowChart(TDataSet& data, const QString& sql)
{
    if (!data.Active())
        return PrintResult::Failure(u"Grafiğin verisi açık değil."_s);
    // In front of the window that ran the report, taking input while that one is modal.
    TFGrafik form(data, sql, WindowOwner());
    form.Modal = true;
    CurrentDialogs().ModalForm(u"FGrafik"_s, [&form] { return form.exec(); });
    return PrintResult::Success();
}

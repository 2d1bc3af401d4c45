#pragma once

#include "gridlayouttext.h"
#include "reportwindows.h"
#include "tsrvgridview.h"
#include "tsrvreportdesigner.h"

#include <QApplication>
#include <QList>
#include <QStringList>
#include <QWidget>

#include <gtest/gtest.h>

// The control named `name` on `form`; a failure when there is none.
template <typename T>
T* Control(QWidget& form, const QString& name)
{
    T* control = form.findChild<T*>(name);
    EXPECT_NE(control, nullptr) << name.toStdString();
    return control;
}

// The open window named `name` (a modal form shown through the dialog seam); nullptr when none.
inline QWidget* TopLevelNamed(const QString& name)
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == name)
            return widget;
    }
    return nullptr;
}

// The windows a report run reaches, recording what they were given: the report, the output
// picked and the totals its stored layout carries. Installed for the test's lifetime.
class RecordingReportWindows : public ReportWindows
{
public:
    RecordingReportWindows() { SetReportWindows(this); }
    ~RecordingReportWindows() override { SetReportWindows(nullptr); }

    bool ShowFilterAndResult(std::unique_ptr<TSrvReportDesigner> definition) override
    {
        shown.append(definition->ReportId);
        types.append(definition->SelectedReportType);
        // The result window reads the totals from the stored layout.
        TSrvGridView view;
        LoadGridDesign(view, *definition);
        summaries = definition->SummaryItems.size();
        return true;
    }

    QStringList shown;
    QList<TSrvReportTypes> types;
    qsizetype summaries = 0;
};

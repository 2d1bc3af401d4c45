#pragma once

#include "classiclistoutput.h"

#include <QStringList>

// The default list template of a classic list form: the list form's default layout with
// `brand` at the head of its first header line.
QStringList ClassicListLayout(const QList<ClassicListColumn>& columns, const QString& title, const QString& brand,
                              bool translated);

// The classic list form's printing as the program has it: the text-report engine with its
// default templates and the laid-out report engine; the report designer is the one the
// program installs (ClassicReportDesigner).
class ProgramClassicListOutput : public ClassicListOutput
{
public:
    bool WriteListTemplate(const QString& fileName, const QList<ClassicListColumn>& columns, const QString& title,
                           const QString& brand) override;
    void EnsureRecordTemplate(const TDataSet& dataSet, const QString& formName) override;
    void EnsureListTemplate(const TDataSet& dataSet, const QString& fileName, const QString& title) override;
    bool PrintTextReport(const QString& reportName, TDataSet* master, TDataSet* detail) override;
    bool ShowLaidOutReport(const QString& fileName, TDataSet* slot1, TDataSet* slot2, TDataSet* slot3) override;
};

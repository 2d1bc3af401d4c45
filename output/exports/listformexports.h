#pragma once

#include "listformoutput.h"

// The list forms' printing and export as the program has them: file exports through the
// grid exporters (named with a timestamp, then opened), the grid printer's preview, the
// chooser of laid-out report layouts, the spreadsheet export, our XML record sets and the
// phone book.
class ProgramListFormOutput : public ListFormOutput
{
public:
    QString ExportList(ListExportKind kind, const ListOutputRequest& request) override;
    void PreviewList(const ListOutputRequest& request) override;
    void PrintWithLayout(const ListOutputRequest& request) override;
    void ExportToSpreadsheet(TDataSet& dataSet, const QString& title) override;
    int LoadRecordSet(const QString& path, TDataSet& target) override;
    void ShowAddressBook() override;
};

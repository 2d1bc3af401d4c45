/*
 * Answers a list form's output requests with a message that the function is not available, unless
 * another ListFormOutput has been set to take them.
 */
#include "listformoutput.h"

#include "dialogroutines.h"

namespace {

ListFormOutput gDefaultOutput;
ListFormOutput* gOutput = nullptr;

void Tell(const char16_t* text)
{
    ShowMsg(QString::fromUtf16(text));
}

} // namespace

// The empty result stands for no file written.
QString ListFormOutput::ExportList(ListExportKind, const ListOutputRequest&)
{
    Tell(kNoListExport);
    return {};
}

void ListFormOutput::PreviewList(const ListOutputRequest&)
{
    Tell(kNoListPreview);
}

void ListFormOutput::PrintWithLayout(const ListOutputRequest&)
{
    Tell(kNoListLayoutPrint);
}

void ListFormOutput::ExportToSpreadsheet(TDataSet&, const QString&)
{
    Tell(kNoListSpreadsheet);
}

int ListFormOutput::LoadRecordSet(const QString&, TDataSet&)
{
    Tell(kNoListRecordSetLoad);
    return 0;
}

void ListFormOutput::ShowAddressBook()
{
    Tell(kNoListAddressBook);
}

ListFormOutput& CurrentListFormOutput()
{
    return gOutput ? *gOutput : gDefaultOutput;
}

// The pointer is not owned and must outlive its use; null brings back the default.
void SetListFormOutput(ListFormOutput* output)
{
    gOutput = output;
}

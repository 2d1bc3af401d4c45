#include "outputservices.h"

#include "addressbook.h"
#include "ftpexchange.h"
#include "menureports.h"
#include "reportmail.h"
#include "spreadsheetexport.h"
#include "templateeditor.h"
#include "textmail.h"
#include "textreportwindow.h"

using namespace Qt::StringLiterals;

OutputServices::OutputServices(ProgramServices::Display display)
{
    using State = ProgramServices::State;
    // Without a display nobody could answer a file dialog: the default refuses.
    SetSaveFileDialog(display == ProgramServices::Display::Screen ? &mSaveFileDialog : nullptr);
    // The desktop's editor is the default.
    SetTemplateEditor(nullptr);
    // Text reports open in the report window and print on the system's printers.
    SetTextReportWindow(&mTextReportWindow);
    SetTextPrinter(&mTextPrinter);
    // The list forms print and export through the output layer.
    SetListFormOutput(&mListFormOutput);
    // The export, the menu reports' query dialog, the phone book, the update server and the
    // report and text mail come later: their defaults tell the caller. The laid-out
    // reports are wired by the program body beside these (InstallLaidOutReports).
    SetSpreadsheetExport(nullptr);
    SetMenuReports(nullptr);
    SetAddressBook(nullptr);
    SetFtpExchange(nullptr);
    SetReportMail(nullptr);
    SetTextMail(nullptr);
    mServices = {
        {u"SaveFileDialog"_s, State::Installed},
        {u"TemplateEditor"_s, State::Installed},
        {u"TextReportWindow"_s, State::Installed},
        {u"TextPrinter"_s, State::Installed},
        {u"ListFormOutput"_s, State::Installed},
        {u"SpreadsheetExport"_s, State::NotBuiltYet},
        {u"MenuReports"_s, State::NotBuiltYet},
        {u"AddressBook"_s, State::NotBuiltYet},
        {u"FtpExchange"_s, State::NotBuiltYet},
        {u"ReportMail"_s, State::NotBuiltYet},
        {u"TextMail"_s, State::NotBuiltYet},
    };
}

OutputServices::~OutputServices()
{
    SetSaveFileDialog(nullptr);
    SetTextReportWindow(nullptr);
    SetTextPrinter(nullptr);
    SetListFormOutput(nullptr);
}

std::unique_ptr<OutputServices> InstallOutputServices(ProgramServices::Display display)
{
    return std::make_unique<OutputServices>(display);
}

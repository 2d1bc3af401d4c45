#include "outputservices.h"

#include "addressbook.h"
#include "ftpexchange.h"
#include "linkopener.h"
#include "programftpexchange.h"
#include "reportmail.h"
#include "sendmail.h"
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
    // Classic list forms print through the text and laid-out engines.
    SetClassicListOutput(&mClassicListOutput);
    // Lists go to .xlsx files in the user's folder; without a display there is no desktop
    // program to open them with, and the default says so.
    SetSpreadsheetExport(&mSpreadsheetExport);
    SetExportedFileOpener(display == ProgramServices::Display::Screen ? &mExportedFileOpener : nullptr);
    // Reports and texts are mailed over the site's mail account ("MailServer").
    SetReportMail(&mReportMail);
    SetTextMail(&mTextMail);
    // Report files are exchanged with the update server the settings name.
    SetFtpExchange(&mFtpExchange);
    // The phone book opens its mail and web links in the desktop's programs; without a
    // display there are none.
    SetAddressBook(&mAddressBook);
    SetLinkOpener(display == ProgramServices::Display::Screen ? &mLinkOpener : nullptr);
    // The menu reports' query dialog and the laid-out reports are wired by the program body
    // beside these (InstallReportingServices, InstallLaidOutReports).
    mServices = {
        {u"SaveFileDialog"_s, State::Installed},
        {u"TemplateEditor"_s, State::Installed},
        {u"TextReportWindow"_s, State::Installed},
        {u"TextPrinter"_s, State::Installed},
        {u"ListFormOutput"_s, State::Installed},
        {u"ClassicListOutput"_s, State::Installed},
        {u"SpreadsheetExport"_s, State::Installed},
        {u"ExportedFileOpener"_s, State::Installed},
        {u"ReportMail"_s, State::Installed},
        {u"TextMail"_s, State::Installed},
        {u"FtpExchange"_s, State::Installed},
        {u"AddressBook"_s, State::Installed},
        {u"LinkOpener"_s, State::Installed},
    };
}

OutputServices::~OutputServices()
{
    SetSaveFileDialog(nullptr);
    SetTextReportWindow(nullptr);
    SetTextPrinter(nullptr);
    SetListFormOutput(nullptr);
    SetClassicListOutput(nullptr);
    SetSpreadsheetExport(nullptr);
    SetExportedFileOpener(nullptr);
    SetReportMail(nullptr);
    SetTextMail(nullptr);
    CloseMailConnection();
    SetFtpExchange(nullptr);
    SetAddressBook(nullptr);
    SetLinkOpener(nullptr);
}

std::unique_ptr<OutputServices> InstallOutputServices(ProgramServices::Display display)
{
    return std::make_unique<OutputServices>(display);
}

#pragma once

#include "addressbook.h"
#include "classiclistprint.h"
#include "gridexport.h"
#include "guisavefiledialog.h"
#include "linkopener.h"
#include "listformexports.h"
#include "programftpexchange.h"
#include "programservices.h"
#include "smtpreportmail.h"
#include "smtptextmail.h"
#include "textprinter.h"
#include "tfcikti.h"
#include "xlsxspreadsheetexport.h"

#include <QList>

#include <memory>

// The output services the program body installs, for as long as this object lives: the
// text report window, the text printer, the spreadsheet export, the opener of exported
// files, the report and text mail over the site's mail account, the phone book and its link
// opener, the update server, the save question and the template editor (the laid-out reports
// and the menu reports' query dialog come from InstallLaidOutReports and
// InstallReportingServices, layers above). A service that a
// later version brings is declared "not built yet": its default stays installed and tells
// the caller so. Destroying it restores every default.
class OutputServices
{
public:
    explicit OutputServices(ProgramServices::Display display);
    ~OutputServices();
    OutputServices(const OutputServices&) = delete;
    OutputServices& operator=(const OutputServices&) = delete;

    // Every service wired, in the order installed.
    const QList<ProgramServices::Service>& Services() const { return mServices; }

private:
    GuiSaveFileDialog mSaveFileDialog;
    GuiTextReportWindow mTextReportWindow;
    QPrinterTextPrinter mTextPrinter;
    XlsxSpreadsheetExport mSpreadsheetExport;
    DesktopExportedFileOpener mExportedFileOpener;
    ProgramListFormOutput mListFormOutput;
    // Classic list forms: text and laid-out record prints.
    ProgramClassicListOutput mClassicListOutput;
    ProgramFtpExchange mFtpExchange;
    SmtpReportMail mReportMail;
    SmtpTextMail mTextMail;
    ProgramAddressBook mAddressBook;
    DesktopLinkOpener mLinkOpener;
    QList<ProgramServices::Service> mServices;
};

// The program's real wiring of the output services.
std::unique_ptr<OutputServices> InstallOutputServices(ProgramServices::Display display);

#include "outputservices.h"

#include "addressbook.h"
#include "appglobals.h"
#include "classiclistprint.h"
#include "dialogs.h"
#include "gridexport.h"
#include "ftpexchange.h"
#include "linkopener.h"
#include "guisavefiledialog.h"
#include "listformexports.h"
#include "menureports.h"
#include "programftpexchange.h"
#include "reportmail.h"
#include "savefiledialog.h"
#include "scripteddialogs.h"
#include "smtpreportmail.h"
#include "smtptextmail.h"
#include "spreadsheetexport.h"
#include "templateeditor.h"
#include "textmail.h"
#include "textprinter.h"
#include "textreportwindow.h"
#include "tfcikti.h"
#include "wiredservices.h"
#include "xlsxspreadsheetexport.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <typeinfo>

using namespace Qt::StringLiterals;

namespace {

// One output service as the user meets it. Installed: `check` says whether the program's
// implementation is in force. Not built yet: `ask` asks for it as a screen would and
// returns the failure its caller gets; `message` is both that failure and what the user is
// shown by the entry point a screen calls (`askShown`, which must give false).
struct WiredOutput
{
    QString name;
    ProgramServices::State state;
    std::function<bool()> check;
    std::function<PrintResult()> ask;
    std::function<bool()> askShown;
    QString message;
};

std::vector<WiredOutput> OutputWiring()
{
    using State = ProgramServices::State;
    return {
        {u"SaveFileDialog"_s, State::Installed,
         [] { return dynamic_cast<GuiSaveFileDialog*>(&CurrentSaveFileDialog()) != nullptr; }, {}, {}, {}},
        {u"TemplateEditor"_s, State::Installed,
         [] { return typeid(CurrentTemplateEditor()) == typeid(TemplateEditor); }, {}, {}, {}},
        {u"TextReportWindow"_s, State::Installed,
         [] { return dynamic_cast<GuiTextReportWindow*>(&CurrentTextReportWindow()) != nullptr; }, {}, {}, {}},
        {u"TextPrinter"_s, State::Installed,
         [] { return dynamic_cast<QPrinterTextPrinter*>(&CurrentTextPrinter()) != nullptr; }, {}, {}, {}},
        {u"ListFormOutput"_s, State::Installed,
         [] { return dynamic_cast<ProgramListFormOutput*>(&CurrentListFormOutput()) != nullptr; }, {}, {}, {}},
        {u"ClassicListOutput"_s, State::Installed,
         [] { return dynamic_cast<ProgramClassicListOutput*>(&CurrentClassicListOutput()) != nullptr; }, {}, {}, {}},
        {u"SpreadsheetExport"_s, State::Installed,
         [] { return dynamic_cast<XlsxSpreadsheetExport*>(&CurrentSpreadsheetExport()) != nullptr; }, {}, {}, {}},
        {u"ExportedFileOpener"_s, State::Installed,
         [] { return dynamic_cast<DesktopExportedFileOpener*>(&CurrentExportedFileOpener()) != nullptr; }, {}, {},
         {}},
        {u"ReportMail"_s, State::Installed,
         [] { return dynamic_cast<SmtpReportMail*>(&CurrentReportMail()) != nullptr; }, {}, {}, {}},
        {u"TextMail"_s, State::Installed,
         [] { return dynamic_cast<SmtpTextMail*>(&CurrentTextMail()) != nullptr; }, {}, {}, {}},
        {u"FtpExchange"_s, State::Installed,
         [] {
             // No server is built in: until a site names one, no refresh waits on it.
             EXPECT_FALSE(CurrentFtpExchange().Configured());
             return dynamic_cast<ProgramFtpExchange*>(&CurrentFtpExchange()) != nullptr;
         },
         {}, {}, {}},
        {u"AddressBook"_s, State::Installed,
         [] { return dynamic_cast<ProgramAddressBook*>(&CurrentAddressBook()) != nullptr; }, {}, {}, {}},
        {u"LinkOpener"_s, State::Installed,
         [] { return dynamic_cast<DesktopLinkOpener*>(&CurrentLinkOpener()) != nullptr; }, {}, {}, {}},
    };
}

class OutputWiringTest : public ::testing::Test
{
protected:
    void SetUp() override { ResetAppGlobals(); }
    void TearDown() override { ResetAppGlobals(); }
};

TEST_F(OutputWiringTest, EveryServiceIsInstalledOrDeclaredNotBuiltYet)
{
    const std::unique_ptr<OutputServices> services = InstallOutputServices(ProgramServices::Display::Screen);
    const std::vector<WiredOutput> expected = OutputWiring();

    // Every service the program wires is listed here, and nothing else.
    ExpectWiredServices(services->Services(), expected);

    for (const WiredOutput& service : expected) {
        SCOPED_TRACE(service.name.toStdString());
        if (service.state == ProgramServices::State::Installed) {
            EXPECT_TRUE(service.check());
            continue;
        }
        ScriptedDialogs dialogs;
        DialogsScope scope(dialogs);
        // The caller gets the failure and reports it; nothing is shown on the way.
        const PrintResult result = service.ask();
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.error, service.message);
        EXPECT_TRUE(dialogs.Messages().isEmpty()) << dialogs.Texts().join(u'|').toStdString();
        if (!service.askShown)
            continue;
        // The entry point a screen calls shows it.
        EXPECT_FALSE(service.askShown());
        EXPECT_EQ(dialogs.Texts(), QStringList{service.message});
    }
}

TEST_F(OutputWiringTest, WithoutADisplayNobodyIsAskedForAFile)
{
    const std::unique_ptr<OutputServices> services = InstallOutputServices(ProgramServices::Display::None);
    EXPECT_EQ(dynamic_cast<GuiSaveFileDialog*>(&CurrentSaveFileDialog()), nullptr);
    EXPECT_FALSE(CurrentSaveFileDialog().AskSaveFileName(u"/"_s, u"Txt"_s, u"Text|*.txt"_s).has_value());
    // Exports are still written; there is no desktop program to open them with.
    EXPECT_NE(dynamic_cast<XlsxSpreadsheetExport*>(&CurrentSpreadsheetExport()), nullptr);
    const PrintResult opened = CurrentExportedFileOpener().OpenExportedFile(u"/nowhere/Masalar.xlsx"_s);
    EXPECT_FALSE(opened.ok);
    EXPECT_EQ(opened.error, QString::fromUtf16(kNoExportedFileOpener));
    // Nor a mail program or a browser for the phone book's links.
    const PrintResult linked = CurrentLinkOpener().OpenLink(QUrl(u"mailto:ali@example.com;"_s));
    EXPECT_FALSE(linked.ok);
    EXPECT_EQ(linked.error, QString::fromUtf16(kNoLinkOpener));
}

TEST_F(OutputWiringTest, EndingTheProgramRestoresTheDefaults)
{
    TextReportWindow window;
    SetTextReportWindow(&window);
    {
        const std::unique_ptr<OutputServices> services = InstallOutputServices(ProgramServices::Display::Screen);
        EXPECT_NE(&CurrentTextReportWindow(), &window) << "the program's wiring replaces what was there";
        ASSERT_NE(dynamic_cast<GuiSaveFileDialog*>(&CurrentSaveFileDialog()), nullptr);
    }
    EXPECT_EQ(dynamic_cast<GuiSaveFileDialog*>(&CurrentSaveFileDialog()), nullptr);
    EXPECT_EQ(typeid(CurrentTemplateEditor()), typeid(TemplateEditor));
    EXPECT_EQ(dynamic_cast<GuiTextReportWindow*>(&CurrentTextReportWindow()), nullptr);
    EXPECT_EQ(dynamic_cast<QPrinterTextPrinter*>(&CurrentTextPrinter()), nullptr);
    EXPECT_EQ(typeid(CurrentSpreadsheetExport()), typeid(SpreadsheetExport));
    EXPECT_EQ(typeid(CurrentExportedFileOpener()), typeid(ExportedFileOpener));
    EXPECT_EQ(dynamic_cast<ProgramListFormOutput*>(&CurrentListFormOutput()), nullptr);
    EXPECT_EQ(dynamic_cast<ProgramClassicListOutput*>(&CurrentClassicListOutput()), nullptr);
    EXPECT_EQ(typeid(CurrentFtpExchange()), typeid(FtpExchange));
    EXPECT_EQ(typeid(CurrentReportMail()), typeid(ReportMail));
    EXPECT_EQ(typeid(CurrentTextMail()), typeid(TextMail));
    EXPECT_EQ(typeid(CurrentAddressBook()), typeid(AddressBook));
    EXPECT_EQ(typeid(CurrentLinkOpener()), typeid(LinkOpener));
}

} // namespace

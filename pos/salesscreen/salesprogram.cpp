#include "salesprogram.h"

#include "appglobals.h"
#include "connectionparams.h"
#include "dialogroutines.h"
#include "enginelaidoutreports.h"
#include "guard.h"
#include "kavixapplication.h"
#include "messagingsettings.h"
#include "outputforms.h"
#include "outputservices.h"
#include "posservices.h"
#include "reportingservices.h"
#include "shippedtemplates.h"
#include "sqldialect.h"
#include "tfdm.h"
#include "tfmain.h"
#include "tfsdm.h"

#include <QTextStream>
#include <QTimer>

#include <memory>

namespace {

// Describes the database a connection reached, for the start-up line.
QString DescribeConnection(const TSorvanaDB& db)
{
    const ConnectionDescriptor* d = db.Descriptor();
    if (!d)
        return QStringLiteral("(yok)");
    return db.Dialect().DescribeDatabase(*d);
}

} // namespace

int RunSalesProgram(int& argc, char** argv, std::optional<ProgramServices::Display> display)
{
    KavixApplication app(argc, argv);
    KavixApplication::setApplicationName(QStringLiteral("kavix"));
    const ProgramServices::Display shown = display.value_or(DisplayOfProcess());
    // Without a display a failed start writes its message to standard error and exits.
    const std::unique_ptr<ProgramServices> services = InstallProgramServices(shown);
    const std::unique_ptr<OutputServices> outputServices = InstallOutputServices(shown);
    const std::unique_ptr<LaidOutServices> laidOutServices = InstallLaidOutReports();
    const std::unique_ptr<ReportingServices> reportingServices = InstallReportingServices();
    const std::unique_ptr<PosServices> posServices = InstallPosServices();
    if (!services->LookAndFeel().UseTurkishToolkit())
        QTextStream(stderr) << QStringLiteral("Qt'nin Türkçe metinleri yüklenemedi; standart pencereler İngilizce kalır.")
                            << Qt::endl;

    ResetAppGlobals();
    ModuleIniSection = QStringLiteral("Hotel");
    ProgName = QStringLiteral("KAVIX");
    ModuleNo = 8;
    RegisterOutputForms();
    RegisterReportingForms();

    TFSDM dataModule;
    // The point of sale's data module comes after the main one; none of its lists opens yet.
    TFDM posDataModule;
    FDM = &posDataModule;
    int exitCode = 1;
    RunGuarded([&] {
        // A start that fails has shown its one message and ends with EAbort.
        dataModule.DataModuleCreate();
        if (const QString failed = InstallShippedTemplates(); !failed.isEmpty())
            ShowMsg(failed);
        CreateMessagingSettings();
        QTextStream(stdout) << QStringLiteral("Veritabanı açıldı: ") << DescribeConnection(dataModule.DB) << Qt::endl;
        exitCode = 0;
    });
    if (exitCode != 0) {
        FDM = nullptr;
        return exitCode;
    }

    KavixApplication::setApplicationDisplayName(QStringLiteral("Sorvana KAVIX"));
    TFMain salesScreen(nullptr, TFMain::Build::WhileLoginShows);
    FMain = &salesScreen;
    const bool onScreen = shown == ProgramServices::Display::Screen;
    // The login and the messages before the sales screen are windows of their own: closing
    // them must not end the program while the screen is not shown yet.
    KavixApplication::setQuitOnLastWindowClosed(false);
    // The start-up runs inside the loop, so that a login left or a failure ends the
    // program through it; the window is shown only after a completed login.
    QTimer::singleShot(0, &salesScreen, [&salesScreen, onScreen] {
        if (!onScreen) {
            // Nobody could log in: the site is made ready for the first start on a screen.
            RunGuarded([&salesScreen] { salesScreen.FirstShowBeforeLogin(); });
            QTextStream(stderr) << QStringLiteral("Ekran yok: satış ekranı açılamadı.") << Qt::endl;
            QCoreApplication::exit(0);
            return;
        }
        RunGuarded([&salesScreen] { salesScreen.FirstShow(); });
        if (!salesScreen.LoggedIn()) {
            QCoreApplication::exit(0);
            return;
        }
        salesScreen.ShowFillingScreen();
        KavixApplication::setQuitOnLastWindowClosed(true);
    });
    const int loopResult = KavixApplication::exec();
    FMain = nullptr;
    FDM = nullptr;
    return loopResult;
}

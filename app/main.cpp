#include "appglobals.h"
#include "connectionparams.h"
#include "dialogroutines.h"
#include "enginelaidoutreports.h"
#include "guard.h"
#include "kavixapplication.h"
#include "outputforms.h"
#include "outputservices.h"
#include "posservices.h"
#include "programservices.h"
#include "shippedtemplates.h"
#include "sqldialect.h"
#include "tfdm.h"
#include "tfmain.h"
#include "tfsdm.h"

#include <QScreen>
#include <QTextStream>
#include <QTimer>

#include <cfenv>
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

int main(int argc, char** argv)
{
    // Floating-point exceptions stay masked for the whole process: a division by zero
    // yields an infinity, as the system's money code expects, never a trap.
    std::feclearexcept(FE_ALL_EXCEPT);

    // Without any display the window system's platform could not even start; the program
    // then runs offscreen and says what it has to say on standard error.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    KavixApplication app(argc, argv);
    KavixApplication::setApplicationName(QStringLiteral("kavix"));
    // Without a display a failed start writes its message to standard error and exits.
    const std::unique_ptr<ProgramServices> services = InstallProgramServices(DisplayOfProcess());
    const std::unique_ptr<OutputServices> outputServices = InstallOutputServices(DisplayOfProcess());
    const std::unique_ptr<LaidOutServices> laidOutServices = InstallLaidOutReports();
    const std::unique_ptr<PosServices> posServices = InstallPosServices();

    ResetAppGlobals();
    ModuleIniSection = QStringLiteral("Hotel");
    ProgName = QStringLiteral("KAVIX");
    ModuleNo = 8;
    RegisterOutputForms();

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
        QTextStream(stdout) << QStringLiteral("Veritabanı açıldı: ") << DescribeConnection(dataModule.DB) << Qt::endl;
        exitCode = 0;
    });
    if (exitCode != 0)
        return exitCode;

    KavixApplication::setApplicationDisplayName(QStringLiteral("Sorvana KAVIX"));
    TFMain salesScreen;
    FMain = &salesScreen;
    const bool display = DisplayOfProcess() == ProgramServices::Display::Screen;
    // The login and the messages before the sales screen are windows of their own: closing
    // them must not end the program while the screen is not shown yet.
    KavixApplication::setQuitOnLastWindowClosed(false);
    // The start-up runs inside the loop, so that a login left or a failure ends the
    // program through it; the window is shown only after a completed login.
    QTimer::singleShot(0, &salesScreen, [&salesScreen, display] {
        if (!display) {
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
        if (const QScreen* screen = salesScreen.screen())
            salesScreen.move(screen->availableGeometry().center() - salesScreen.rect().center());
        salesScreen.show();
        KavixApplication::setQuitOnLastWindowClosed(true);
    });
    const int loopResult = KavixApplication::exec();
    FMain = nullptr;
    return loopResult;
}

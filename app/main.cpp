#include "appglobals.h"
#include "connectionparams.h"
#include "dialogs.h"
#include "eabort.h"
#include "edatabaseerror.h"
#include "guard.h"
#include "kavixapplication.h"
#include "tfsdm.h"
#include "widgetdialogs.h"

#include <QTextStream>

#include <cfenv>

namespace {

// Describes the database a connection reached, for the start-up line.
QString DescribeConnection(const TSorvanaDB& db)
{
    const ConnectionDescriptor* d = db.Descriptor();
    if (!d)
        return QStringLiteral("(yok)");
    if (d->backend == SqlBackend::Sqlite)
        return QStringLiteral("SQLite %1").arg(d->file);
    return QStringLiteral("PostgreSQL %1/%2 şema %3").arg(d->server, d->cluster, d->catalog.toLower());
}

} // namespace

int main(int argc, char** argv)
{
    // Floating-point exceptions stay masked for the whole process: a division by zero
    // yields an infinity, as the system's money code expects, never a trap.
    std::feclearexcept(FE_ALL_EXCEPT);

    KavixApplication app(argc, argv);
    KavixApplication::setApplicationName(QStringLiteral("kavix"));
    WidgetDialogs dialogs;
    SetDialogs(&dialogs);

    ResetAppGlobals();
    ModuleIniSection = QStringLiteral("Hotel");
    ProgName = QStringLiteral("KAVIX");
    ModuleNo = 8;
    TFSDM::InitProcessValues();

    TFSDM dataModule;
    int exitCode = 1;
    RunGuarded([&] {
        try {
            dataModule.DB.Open();
        } catch (const EDatabaseError& error) {
            CurrentDialogs().Show(Dialogs::Kind::Error, error.Message());
            throw EAbort();
        }
        QTextStream(stdout) << QStringLiteral("Veritabanı açıldı: ") << DescribeConnection(dataModule.DB) << Qt::endl;
        exitCode = 0;
    });
    SetDialogs(nullptr);
    return exitCode;
}

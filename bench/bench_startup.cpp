// The main data module's start-up on an existing database, as every terminal runs it at
// every program start: from creating TFSDM to the end of DataModuleCreate, with the
// statements it sends; and the cost of a cached form-right check.
#include "appglobals.h"
#include "benchsite.h"
#include "benchsupport.h"
#include "connectionparams.h"
#include "dialogroutines.h"
#include "dialogs.h"
#include "rights.h"
#include "schemabuilder.h"
#include "settings.h"
#include "sitefolder.h"
#include "tabledefs.h"
#include "tfsdm.h"
#include "tsorvanadb.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QStringList>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <vector>

namespace {

constexpr int kStarts = 20;
constexpr int kProcessStarts = 5;
const char* const kStartOnce = "--start-once";
constexpr int kRightChecks = 1000000;

// Keeps every message of a start for the report and answers every question with "no", as
// nobody is there to answer.
class SilentDialogs : public Dialogs
{
public:
    void Show(Kind, const QString& text) override { mTexts.append(text); }
    bool Confirm(const QString& text) override
    {
        mTexts.append(text);
        return false;
    }
    Answer ConfirmWithCancel(const QString& text) override
    {
        mTexts.append(text);
        return Answer::Cancel;
    }
    std::optional<QString> AskText(const QString&, const QString& prompt, const QString&) override
    {
        mTexts.append(prompt);
        return std::nullopt;
    }
    std::optional<QString> AskPassword(const QString&, const QString& prompt) override
    {
        mTexts.append(prompt);
        return std::nullopt;
    }
    int ModalForm(const QString& formName, const std::function<int()>&) override
    {
        mTexts.append(formName);
        return 0;
    }

    const QStringList& Texts() const { return mTexts; }

private:
    QStringList mTexts;
};

// The values the program body sets before it creates the module, and nothing else.
void ProgramBody()
{
    ResetAppGlobals();
    SetPointOfSaleValues();
    ConfigCacheClear();
    RightsCacheClear();
}

struct StartFigures
{
    double bestMs = 1e300;
    double medianMs = 0;
    QStringList statements;
};

StartFigures MeasureStarts()
{
    StartFigures figures;
    std::vector<double> times;
    for (int round = 0; round < kStarts; ++round) {
        ProgramBody();
        QStringList statements;
        QElapsedTimer timer;
        timer.start();
        {
            TFSDM dm;
            auto record = [&statements](const QString& sql, qint64) { statements.append(sql.simplified()); };
            dm.DB.OnExecuted = record;
            dm.DBSetup.OnExecuted = record;
            dm.DataModuleCreate();
            times.push_back(timer.nsecsElapsed() / 1e6);
        }
        figures.statements = statements;
    }
    std::sort(times.begin(), times.end());
    figures.bestMs = times.front();
    figures.medianMs = times[times.size() / 2];
    return figures;
}

// Cached checks of one right, after the first check read it.
double MeasureRightChecks()
{
    ProgramBody();
    TFSDM dm;
    dm.DataModuleCreate();
    UserLevel = 2;
    const QString user = QStringLiteral("GARSON1");
    const QString caption = QStringLiteral("Satış Faturası");
    HasFormRight(user, caption, FormRight::Liste);
    double bestNs = 1e300;
    for (int round = 0; round < 5; ++round) {
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < kRightChecks; ++i)
            benchmark::DoNotOptimize(HasFormRight(user, caption, FormRight::Liste));
        bestNs = std::min(bestNs, double(timer.nsecsElapsed()) / kRightChecks);
    }
    return bestNs;
}

// Whole program runs: a new process that starts the module on the site and ends.
double MeasureProcessStarts(const QString& site)
{
    double bestMs = 1e300;
    for (int round = 0; round < kProcessStarts; ++round) {
        QElapsedTimer timer;
        timer.start();
        const int exitCode = QProcess::execute(QCoreApplication::applicationFilePath(),
                                               {QString::fromLatin1(kStartOnce), site});
        const double ms = timer.nsecsElapsed() / 1e6;
        if (exitCode != 0) {
            std::fprintf(stderr, "the start in a new process failed (%d)\n", exitCode);
            return -1;
        }
        bestMs = std::min(bestMs, ms);
    }
    return bestMs;
}

void Measure(const QString& label, const QString& site)
{
    // The first start on the new database creates its settings and rows; the starts
    // measured are those of every day after it.
    {
        ProgramBody();
        TFSDM dm;
        CreateTablesOfForm(schema::CompanyTablesForModule(8), dm.DB);
        CreateSetupDatabase();
        // A site in use has its system password: the start asks nothing.
        SetSystemPassword(QStringLiteral("bench"));
        dm.DB.Close();
        dm.DBSetup.Close();
        ProgramBody();
        dm.DataModuleCreate();
    }
    const StartFigures figures = MeasureStarts();
    std::printf("%-10s start-up to TFSDM ready: best %7.1f ms, median %7.1f ms over %d starts (goal < 150 ms on "
                "SQLite)\n",
                qPrintable(label), figures.bestMs, figures.medianMs, kStarts);
    std::printf("           from process start to TFSDM ready and exit: best %7.1f ms over %d runs\n",
                MeasureProcessStarts(site), kProcessStarts);
    std::printf("           statements sent by one start: %lld\n", qlonglong(figures.statements.size()));
    QHash<QString, int> counts;
    for (const QString& sql : figures.statements)
        ++counts[sql];
    int repeated = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() < 2)
            continue;
        ++repeated;
        std::printf("             %dx %s\n", it.value(), qPrintable(it.key().left(160)));
    }
    std::printf("           statement texts sent more than once (each with other values bound): %d\n", repeated);
    std::printf("           cached HasFormRight: %6.1f ns per call (goal < 200 ns)\n", MeasureRightChecks());
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], kStartOnce) == 0) {
        SetSiteFolder(QString::fromLocal8Bit(argv[2]));
        ProgramBody();
        TFSDM dm;
        try {
            dm.DataModuleCreate();
        } catch (...) {
            return 1;
        }
        return 0;
    }
    // Messages of the start (there should be none) go to the error stream.
    SilentDialogs dialogs;
    DialogsScope scope(dialogs);

    ForEachBenchDatabase(QStringLiteral("bench_startup"), [](const BenchDatabase& database) {
        BenchSite site;
        if (database.backend == SqlBackend::Sqlite) {
            // The database the settings name must exist: an empty file is an empty database.
            QDir().mkpath(QDir(site.Path()).filePath(QStringLiteral("DB")));
            QFile file(QDir(site.Path()).filePath(QStringLiteral("DB/BENCH.db")));
            if (!file.open(QIODevice::WriteOnly))
                std::fprintf(stderr, "%s cannot be made\n", qPrintable(file.fileName()));
            WriteDatabaseIni(QStringLiteral("Database"), QStringLiteral("SQL Server 2000"), QStringLiteral("0"));
            WriteDatabaseIni(QStringLiteral("Hotel"), QStringLiteral("Veri Tabanı Dosyası"),
                             QDir(site.Path()).filePath(QStringLiteral("DB/BENCH.db")));
        } else {
            const ConnectionDescriptor& server = database.descriptor;
            WriteDatabaseIni(QStringLiteral("Database"), QStringLiteral("SQL Server 2000"), QStringLiteral("1"));
            WriteDatabaseIni(QStringLiteral("SQL Server Params"), QStringLiteral("Server Name"), server.server);
            WriteDatabaseIni(QStringLiteral("SQL Server Params"), QStringLiteral("Login Name"), server.user);
            WriteDatabaseIni(QStringLiteral("SQL Server Params"), QStringLiteral("PostgreSQL Veritabanı"),
                             server.cluster);
            WriteDatabaseIni(QStringLiteral("SQL Server Params"), QStringLiteral("Database Name"), server.catalog);
            if (!server.password.isEmpty())
                WriteSqlPassword(server.password);
        }
        Measure(database.label, site.Path());
    });
    for (const QString& text : dialogs.Texts())
        std::fprintf(stderr, "message during the start: %s\n", qPrintable(text));
    return 0;
}

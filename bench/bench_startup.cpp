// The main data module's start-up on an existing database, as every terminal runs it at
// every program start: from creating TFSDM to the end of DataModuleCreate, with the
// statements it sends; and the cost of a cached form-right check. On SQLite also the whole
// program's start to the waiter login, on a company file holding 1,000,000 archived bill
// lines, against a plain Qt Widgets program (bench_startup_plain) that opens the same file and
// shows one dialog; and the same start after a terminal of the site was killed.
#include "appglobals.h"
#include "benchsite.h"
#include "benchsupport.h"
#include "connectionparams.h"
#include "dialogroutines.h"
#include "dialogs.h"
#include "rights.h"
#include "salesprogram.h"
#include "schemabuilder.h"
#include "settings.h"
#include "sqldialect.h"
#include "sitefolder.h"
#include "tabledefs.h"
#include "tfsdm.h"
#include "transactionscope.h"
#include "tsorvanadb.h"

#include <QByteArrayList>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QSqlQuery>
#include <QStringList>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <vector>

#include <link.h>

namespace {

constexpr int kStarts = 20;
constexpr int kProcessStarts = 5;
const char* const kStartOnce = "--start-once";
const char* const kToLogin = "--to-login";
constexpr int kRightChecks = 1000000;
constexpr int kArchivedLines = 1000000;
constexpr int kLoginStarts = 7;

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
    // Every answer is kept, so the checks cannot be left out.
    volatile bool granted = false;
    Q_UNUSED(granted);
    for (int round = 0; round < 5; ++round) {
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < kRightChecks; ++i)
            granted = HasFormRight(user, caption, FormRight::Liste);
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

// The shared objects the process has loaded, the program itself not counted.
int LoadedLibraries()
{
    int count = 0;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* counted) {
            if (info->dlpi_name && info->dlpi_name[0])
                ++*static_cast<int*>(counted);
            return 0;
        },
        &count);
    return count;
}

// In the process that runs the program to its login: tells the parent when the waiter login
// has first been painted (a line "login" on standard output) and leaves it, so the program
// ends as a login left at the start ends it: cleanly.
bool gWatchLogin = false;

class LoginWatch : public QObject
{
public:
    explicit LoginWatch(QObject* parent) : QObject(parent) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->inherits("TFTSLogin") && !mSeen) {
            mSeen = true;
            std::fprintf(stdout, "libraries %d\n", LoadedLibraries());
            std::fputs("login\n", stdout);
            std::fflush(stdout);
            QTimer::singleShot(0, watched, [login = qobject_cast<QDialog*>(watched)] { login->reject(); });
        }
        return false;
    }

private:
    bool mSeen = false;
};

void InstallLoginWatch()
{
    if (gWatchLogin)
        QCoreApplication::instance()->installEventFilter(new LoginWatch(QCoreApplication::instance()));
}
Q_COREAPP_STARTUP_FUNCTION(InstallLoginWatch)

// The program body (RunSalesProgram) on the screen the offscreen platform gives, up to the
// waiter login. The site is the one KAVIX_SITE names.
int RunToLogin(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    gWatchLogin = true;
    return RunSalesProgram(argc, argv, ProgramServices::Display::Screen);
}

// Milliseconds from starting `program` until it writes the line `mark`, which it must; it is
// then left to end by itself with 0, or killed when `kill` is set. The lines before the mark
// go to `earlier` when given.
double TimeToLine(const QString& program, const QStringList& arguments, const QString& site, const QByteArray& mark,
                  bool kill = false, QByteArrayList* earlier = nullptr)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("KAVIX_SITE"), site);
    if (!environment.contains(QStringLiteral("QT_QPA_PLATFORM")))
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    for (;;) {
        while (!process.canReadLine()) {
            if (!process.waitForReadyRead(120000))
                FailBench(QStringLiteral("%1 showed no window").arg(program));
        }
        const QByteArray line = process.readLine().trimmed();
        if (line == mark)
            break;
        if (earlier)
            earlier->append(line);
    }
    const double ms = timer.nsecsElapsed() / 1e6;
    if (kill)
        process.kill();
    if (!process.waitForFinished(120000) || (!kill && (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)))
        FailBench(QStringLiteral("%1 did not end cleanly (%2)").arg(program).arg(process.exitCode()));
    return ms;
}

// kArchivedLines lines in the archive of closed bills, as years of Z reports leave them.
void FillArchive(TSorvanaDB& db)
{
    TransactionScope scope(db);
    QSqlQuery fill(db.Database());
    CheckStatement(fill.exec(QStringLiteral(
                       "WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < %1) "
                       "INSERT INTO FSSTRARV (FISCOUNTER, STOKID, ACIKLAMA, ADET, BIRIMFIYAT, TUTAR, YAZ, GARSONKODU, "
                       "SIP, GGRUP, SAAT) SELECT I / 12, I % 400, 'Arşiv satırı ' || I, 1, 12.5, 12.5, 1, '01', 1, "
                       "'YEM', '2023-01-01 12:00:00.000' FROM N")
                       .arg(kArchivedLines)),
                   fill);
    scope.Commit();
}

// The program's start to its painted login against the plain program's start to its painted
// dialog, taking turns; the best of each. Then one start after a terminal was killed at its
// login.
void MeasureToLogin(const QString& site, const QString& databaseFile)
{
    {
        ProgramBody();
        TFSDM dm;
        FillArchive(dm.DB);
    }
    const QString self = QCoreApplication::applicationFilePath();
    const QString plain = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("bench_startup_plain"));
    const QStringList toLogin{QString::fromLatin1(kToLogin)};
    // The sales screen's first start on the site does its once-only steps.
    QByteArrayList firstStart;
    TimeToLine(self, toLogin, site, "login", false, &firstStart);
    double bestPlain = 1e300, bestProgram = 1e300;
    for (int round = 0; round < kLoginStarts; ++round) {
        const auto plainStart = [&] { bestPlain = std::min(bestPlain, TimeToLine(plain, {databaseFile}, site, "shown")); };
        const auto programStart = [&] { bestProgram = std::min(bestProgram, TimeToLine(self, toLogin, site, "login")); };
        if (round % 2 == 0) {
            plainStart();
            programStart();
        } else {
            programStart();
            plainStart();
        }
    }
    std::printf("SQLite     start to the waiter login, %d archived bill lines: plain Qt program %7.1f ms   program "
                "%7.1f ms   ratio %.2f (goal <= 2, best of %d)\n",
                kArchivedLines, bestPlain, bestProgram, bestProgram / bestPlain, kLoginStarts);
    QByteArray libraries = "?";
    for (const QByteArray& line : firstStart) {
        if (line.startsWith("libraries "))
            libraries = line.mid(10);
    }
    std::printf("           shared libraries loaded at the login: %s (reported, no goal)\n", libraries.constData());
    TimeToLine(self, toLogin, site, "login", true);
    std::printf("           start to the login after a terminal was killed (every page checked): %7.1f ms "
                "(reported, no goal)\n",
                TimeToLine(self, toLogin, site, "login"));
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
                "SQLite; reported on PostgreSQL)\n",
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
    if (argc == 2 && qstrcmp(argv[1], kToLogin) == 0)
        return RunToLogin(argc, argv);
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
            // The database the settings name must exist, made as the program makes a new one: an
            // empty file is refused as emptied by a failed copy.
            DialectFor(SqlBackend::Sqlite)
                .CreateDatabase(ConnectionDescriptor::ForFile(QDir(site.Path()).filePath(QStringLiteral("DB/BENCH.db"))),
                                QString());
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
        if (database.backend == SqlBackend::Sqlite)
            MeasureToLogin(site.Path(), QDir(site.Path()).filePath(QStringLiteral("DB/BENCH.db")));
    });
    for (const QString& text : dialogs.Texts())
        std::fprintf(stderr, "message during the start: %s\n", qPrintable(text));
    return 0;
}

// The built program itself, started as a site would start it, without a display.

#include "errorlogtexts.h"
#include "testpaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Long enough for a first start that builds every table; a start waiting on a message box
// never ends.
constexpr int kStartLimitMs = 120000;

struct ProgramRun
{
    bool finished = false;
    int exitCode = -1;
    QString out;
    QString err;
};

class ProgramTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(mTemp.isValid()); }

    QString PathOf(const QString& name) const { return QDir(mTemp.path()).filePath(name); }

    // Runs `program` without a display (on the offscreen platform, or with no platform named
    // at all) and with the environment's site variables replaced: KAVIX_SITE when `site` is
    // not empty, XDG_DATA_HOME in the test's folder.
    ProgramRun Start(const QString& site, const QString& program = ProgramPath(),
                     bool offscreen = true)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(u"QT_QPA_PLATFORM"_s);
        if (offscreen)
            environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        environment.remove(u"DISPLAY"_s);
        environment.remove(u"WAYLAND_DISPLAY"_s);
        environment.remove(u"KAVIX_SITE"_s);
        if (!site.isEmpty())
            environment.insert(u"KAVIX_SITE"_s, site);
        environment.insert(u"XDG_DATA_HOME"_s, PathOf(u"share"_s));
        QProcess process;
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(mTemp.path());
        process.start(program, {});
        ProgramRun run;
        if (!process.waitForStarted(30000))
            return run;
        run.finished = process.waitForFinished(kStartLimitMs);
        if (!run.finished) {
            process.kill();
            process.waitForFinished(10000);
        }
        run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        run.out = QString::fromUtf8(process.readAllStandardOutput());
        run.err = QString::fromUtf8(process.readAllStandardError());
        return run;
    }

    static QByteArray ReadBytes(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    static void WriteBytes(const QString& path, const QByteArray& bytes)
    {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QTemporaryDir mTemp;
};

TEST_F(ProgramTest, ANewSiteStartsOnItsOwnNewDatabase)
{
    const QString site = PathOf(u"site"_s);
    ASSERT_TRUE(QDir().mkpath(site));
    const ProgramRun run = Start(site);
    ASSERT_TRUE(run.finished) << "the program did not end";
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains(u"Veritabanı açıldı: "_s)) << run.out.toStdString();
    EXPECT_TRUE(QFileInfo(QDir(site).filePath(u"Database.Ini"_s)).isFile());
    EXPECT_TRUE(QFileInfo(QDir(site).filePath(u"DB/SORVANA.db"_s)).isFile());
    EXPECT_FALSE(QFileInfo::exists(PathOf(u"share"_s))) << "KAVIX_SITE is the site, nothing else";

    // The second start finds the same site and database.
    const ProgramRun again = Start(site);
    ASSERT_TRUE(again.finished);
    EXPECT_EQ(again.exitCode, 0) << again.err.toStdString();
}

// Without a display nobody can log in: the program prepares the site for its first start on
// a screen (the settings of the sales screen, its once-only steps, the default waiters),
// says so on standard error and ends without an error.
TEST_F(ProgramTest, WithoutADisplayTheSiteIsPreparedForTheSalesScreen)
{
    const QString site = PathOf(u"site"_s);
    ASSERT_TRUE(QDir().mkpath(site));
    const ProgramRun run = Start(site);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(u"Ekran yok: satış ekranı açılamadı."_s)) << run.err.toStdString();

    // Read with a plain driver, which knows none of the program's collations: rows are
    // filtered and sorted here.
    auto rows = [&](const QString& sql) {
        QStringList values;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"program_test"_s);
            db.setDatabaseName(QDir(site).filePath(u"DB/SORVANA.db"_s));
            EXPECT_TRUE(db.open());
            QSqlQuery query(db);
            EXPECT_TRUE(query.exec(sql)) << sql.toStdString() << query.lastError().text().toStdString();
            while (query.next())
                values.append(query.value(0).toString());
        }
        QSqlDatabase::removeDatabase(u"program_test"_s);
        values.sort();
        return values;
    };
    EXPECT_EQ(rows(u"SELECT GKODU || '|' || GADI || '|' || IFNULL(GSIFRE, '-') FROM GARSON"_s),
              (QStringList{u"01|Garson 1|-"_s, u"02|Garson 2|-"_s, u"03|Garson 3|-"_s, u"04|Garson 4|-"_s,
                           u"05|Garson 5|-"_s, u"06|Garson 6|-"_s}));
    const QStringList settings = rows(u"SELECT SECTIONSTR || '|' || KEYNAME || '|' || VALUESTR FROM CONFIG"_s);
    EXPECT_TRUE(settings.contains(u"Masalar|MASALAR a MASAGRUP Eklendi|1"_s));
    EXPECT_TRUE(settings.contains(u"Guncelleme|SERVIS ve MARS Alanlari Eklendi|1"_s));
    EXPECT_TRUE(settings.contains(u"Gorunum|Ekran Genişligi|250"_s));

    // The next start finds them and adds no waiter.
    const ProgramRun again = Start(site);
    ASSERT_TRUE(again.finished);
    EXPECT_EQ(again.exitCode, 0) << again.err.toStdString();
    EXPECT_EQ(rows(u"SELECT GKODU FROM GARSON"_s).size(), 6);
}

struct FailedStart
{
    const char* name;
    // Prepares the site folder (which exists when this is called, unless it removes it).
    std::function<void(const QString& site)> prepare;
    // What standard error must hold, with "%1" for the site folder.
    QString message;
};

// Without a display a start that fails writes its message to standard error and ends
// with a non-zero exit code, however the site is broken; nothing is created in its place.
TEST_F(ProgramTest, AFailedStartWithoutADisplayEndsWithItsMessageOnStandardError)
{
    const FailedStart cases[] = {
        {"DamagedIni",
         [](const QString& site) {
             QByteArray bytes(300, '\0');
             for (int i = 0; i < bytes.size(); ++i)
                 bytes[i] = char((i * 73 + 11) % 256);
             WriteBytes(QDir(site).filePath(u"Database.Ini"_s), bytes);
         },
         u"Program başlatılamadı: Bağlantı ayarları dosyası bozuk (ikili veri içeriyor): %1/Database.Ini"_s},
        {"Utf16Ini",
         [](const QString& site) {
             const QString text = u"[Database]\r\nSQL Server 2000=1\r\n"_s;
             QByteArray bytes("\xFF\xFE");
             bytes += QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
             WriteBytes(QDir(site).filePath(u"Database.Ini"_s), bytes);
         },
         u"Program başlatılamadı: Bağlantı ayarları dosyası bozuk (UTF-16 kodlu): %1/Database.Ini"_s},
        {"MissingDatabaseFile",
         [](const QString& site) {
             const QString whole = u"[Database]\n"
                                   u"SQL Server 2000=0\n"
                                   u"Baglanti Bilgilerini Hafizadan Oku=0\n"
                                   u"[SQL Server Params]\n"
                                   u"Server Name=\n"
                                   u"Login Name=kavix\n"
                                   u"PostgreSQL Veritabanı=kavix\n"
                                   u"[Otel]\n"
                                   u"Program Tarihi Gece Raporu Alınca Değişsin=1\n"
                                   u"[Hotel]\n"
                                   u"Veri Tabanı Dosyası=DB\\SORVANA.db\n"_s;
             WriteBytes(QDir(site).filePath(u"Database.Ini"_s), whole.toUtf8());
         },
         u"Program başlatılamadı: Veritabanı dosyası bulunamadı: %1/DB/SORVANA.db"_s},
        {"MissingSiteFolder", [](const QString& site) { QDir(site).removeRecursively(); },
         u"Program başlatılamadı: Site klasörü bulunamadı: %1/ (KAVIX_SITE)"_s},
    };
    for (const FailedStart& c : cases) {
        SCOPED_TRACE(c.name);
        const QString site = PathOf(QString::fromUtf8(c.name));
        ASSERT_TRUE(QDir().mkpath(site));
        c.prepare(site);
        const QByteArray ini = ReadBytes(QDir(site).filePath(u"Database.Ini"_s));

        const ProgramRun run = Start(site);
        ASSERT_TRUE(run.finished) << "a failed start must not wait for an answer nobody can give";
        EXPECT_NE(run.exitCode, 0);
        EXPECT_TRUE(run.err.contains(c.message.arg(site))) << run.err.toStdString();
        EXPECT_EQ(ReadBytes(QDir(site).filePath(u"Database.Ini"_s)), ini)
            << "the settings are left as they were";
        EXPECT_FALSE(QFileInfo::exists(QDir(site).filePath(u"DB/SORVANA.db"_s))) << "no new database";
        EXPECT_FALSE(QFileInfo::exists(PathOf(u"share/kavix"_s))) << "no site anywhere else either";
    }
}

TEST_F(ProgramTest, WithoutAnyDisplayTheProgramStillEndsWithItsMessage)
{
    const QString site = PathOf(u"site"_s);
    WriteBytes(QDir(site).filePath(u"Database.Ini"_s), QByteArray());
    const ProgramRun run = Start(site, ProgramPath(), false);
    ASSERT_TRUE(run.finished);
    EXPECT_NE(run.exitCode, 0);
    const QString text = u"Program başlatılamadı: Bağlantı ayarları dosyası bozuk (boş): %1/Database.Ini"_s;
    EXPECT_TRUE(run.err.contains(text.arg(site))) << run.err.toStdString();
}

// The data lives in the user's data folder, not beside the program; a site that an older
// version kept beside the executable is found there and keeps working, with a note.
TEST_F(ProgramTest, TheSiteLivesInTheUsersDataFolderUnlessAnOlderOneIsBesideTheProgram)
{
    const QString bin = PathOf(u"bin"_s);
    ASSERT_TRUE(QDir().mkpath(bin));
    const QString program = QDir(bin).filePath(u"kavix"_s);
    ASSERT_TRUE(QFile::copy(ProgramPath(), program));

    const ProgramRun fresh = Start({}, program);
    ASSERT_TRUE(fresh.finished);
    EXPECT_EQ(fresh.exitCode, 0) << fresh.err.toStdString();
    const QString dataSite = PathOf(u"share/kavix"_s);
    EXPECT_TRUE(QFileInfo(QDir(dataSite).filePath(u"DB/SORVANA.db"_s)).isFile());
    EXPECT_EQ(QFileInfo(dataSite).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
              QFileDevice::Permissions())
        << "the site folder is the owner's";
    EXPECT_EQ(QDir(bin).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{u"kavix"_s})
        << "nothing is written beside the program";

    // An older installation's site beside the program.
    ASSERT_TRUE(QDir(dataSite).removeRecursively());
    ASSERT_TRUE(QDir().mkpath(QDir(bin).filePath(u"DB"_s)));
    const ProgramRun older = Start({}, program);
    ASSERT_TRUE(older.finished);
    EXPECT_EQ(older.exitCode, 0) << older.err.toStdString();
    EXPECT_TRUE(QFileInfo(QDir(bin).filePath(u"DB/SORVANA.db"_s)).isFile());
    EXPECT_FALSE(QFileInfo::exists(dataSite));
    const QStringList notes = ErrorLogTexts(bin);
    ASSERT_EQ(notes.size(), 1) << notes.join(u" | "_s).toStdString();
    EXPECT_TRUE(notes[0].startsWith(u"Site programın klasöründe kullanılıyor: %1/"_s.arg(bin)))
        << notes[0].toStdString();
}

} // namespace

/*
 * Tests how the site folder is chosen, checked and created, and how names inside it are matched to
 * what is on disk. The fixture starts each test with the fixed override pointing at "site" under a
 * temporary directory, so a test has to call SetSiteFolder({}) before KAVIX_SITE or the user's
 * data folder can take effect. Override and environment variable are state of the whole process,
 * which is why the fixture clears the one and restores the other afterwards. ChooseSiteFolder
 * takes its candidates as arguments, so the order of choice can also be tested without that state.
 */
#include "appglobals.h"
#include "eabort.h"
#include "sitefolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class SiteFolderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetAppGlobals();
        ASSERT_TRUE(mTemp.isValid());
        // qgetenv gives an empty value both for an unset variable and for one set to nothing; the
        // flag on the next line keeps the two apart for TearDown.
        mSavedSite = qgetenv("KAVIX_SITE");
        mHadSite = qEnvironmentVariableIsSet("KAVIX_SITE");
        mSite = QDir(mTemp.path()).filePath(QStringLiteral("site"));
        SetSiteFolder(mSite);
    }
    void TearDown() override
    {
        // The override must not outlive the test: the folder it names is deleted together with
        // mTemp.
        SetSiteFolder({});
        if (mHadSite)
            qputenv("KAVIX_SITE", mSavedSite);
        else
            qunsetenv("KAVIX_SITE");
    }

    // Creates `relative` (a file, or a folder when it ends with "/") under the site folder.
    void Create(const QString& relative)
    {
        const QString path = mSite + QLatin1Char('/') + relative;
        // The ASSERT_ macros return from the enclosing function, so this helper has to return
        // void, and a failure here ends the helper, not the calling test.
        if (relative.endsWith(QLatin1Char('/'))) {
            ASSERT_TRUE(QDir().mkpath(path));
            return;
        }
        // Opening a file does not create its folders, so they come first: "DB/Sorvana.DB" makes
        // "DB", then an empty file in it.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    QTemporaryDir mTemp;
    QString mSite;
    QByteArray mSavedSite;
    bool mHadSite = false;
};

TEST_F(SiteFolderTest, ChoosesOverrideThenEnvironmentThenTheUsersDataFolder)
{
    EXPECT_EQ(SiteFolder(), mSite + QLatin1Char('/'));
    EXPECT_EQ(CurrentSiteLocation().origin, SiteOrigin::Fixed);
    EXPECT_TRUE(QFileInfo(mSite).isDir()) << "a fixed site folder is created";

    const QString fromEnvironment = QDir(mTemp.path()).filePath(QStringLiteral("env/site"));
    // Unlike the fixed folder, one named by the environment has to exist already, or the
    // CheckSiteFolder call below would throw.
    ASSERT_TRUE(QDir().mkpath(fromEnvironment));
    qputenv("KAVIX_SITE", QFile::encodeName(fromEnvironment));
    EXPECT_EQ(SiteFolder(), mSite + QLatin1Char('/')) << "the override wins over the environment";
    SetSiteFolder({});
    EXPECT_EQ(SiteFolder(), fromEnvironment + QLatin1Char('/'));
    EXPECT_EQ(CurrentSiteLocation().origin, SiteOrigin::Environment);
    EXPECT_NO_THROW(CheckSiteFolder());

    // Without either, the site lives in the user's data folder, never beside the program
    // (the test programs' folder holds no older site).
    qunsetenv("KAVIX_SITE");
    const SiteLocation site = CurrentSiteLocation();
    EXPECT_EQ(site.origin, SiteOrigin::DataHome);
    EXPECT_EQ(site.path, QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                             QStringLiteral("/kavix/"));
    // The added slash limits the match to whole folder names: "/x/bin/" is no prefix of
    // "/x/bin2/kavix/".
    EXPECT_FALSE(site.path.startsWith(QCoreApplication::applicationDirPath() + QLatin1Char('/')));
}

TEST_F(SiteFolderTest, AMissingFolderFromTheEnvironmentIsRefusedAndNotCreated)
{
    SetSiteFolder({});
    // Neither "paylasim" nor "kavix" exists, so the end of the test can tell whether even the
    // parent was created.
    const QString share = QDir(mTemp.path()).filePath(QStringLiteral("paylasim/kavix"));
    qputenv("KAVIX_SITE", QFile::encodeName(share));
    EXPECT_EQ(SiteFolder(), share + QLatin1Char('/'));
    EXPECT_FALSE(SiteFolderExists());
    // Written out instead of EXPECT_THROW because the message is compared too. FAIL() returns from
    // the test and throws nothing, so the handler cannot swallow it.
    try {
        CheckSiteFolder();
        FAIL() << "a missing site folder must stop";
    } catch (const ESystemError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Site klasörü bulunamadı: %1/ (KAVIX_SITE)").arg(share));
    }
    // Asking for a subfolder has to fail as well; creating "Errors" with its parents would bring
    // the missing site folder into being.
    EXPECT_THROW(AppSubFolder(QStringLiteral("Errors")), ESystemError);
    EXPECT_FALSE(QFileInfo::exists(share)) << "nothing is created in place of the missing folder";
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(share).absolutePath()));
}

struct ChoiceCase
{
    const char* name;
    QStringList programFiles; // entries beside the executable; a name ending in "/" is a folder
    // This flag and the next say whether that candidate is passed at all; an empty string is
    // passed otherwise.
    bool fixed;
    bool environment;
    SiteOrigin origin;
};

// The choice itself, over folders of the test's own: an older site beside the executable
// (its connection file or database folder, in any case) keeps being used there.
TEST_F(SiteFolderTest, AnOlderSiteBesideTheProgramIsFoundAndKept)
{
    // In the last two rows an older site lies beside the program as well, and "FixedWins" also
    // passes an environment folder, so each shows the winner beating every candidate ranked below
    // it that is present.
    const ChoiceCase cases[] = {
        {"EmptyProgramFolder", {}, false, false, SiteOrigin::DataHome},
        {"OnlyTheProgram",
         {QStringLiteral("kavix"), QStringLiteral("CMakeFiles/")},
         false,
         false,
         SiteOrigin::DataHome},
        {"DatabaseIni", {QStringLiteral("Database.Ini")}, false, false, SiteOrigin::ProgramFolder},
        {"DatabaseIniInOtherCase", {QStringLiteral("DATABASE.INI")}, false, false, SiteOrigin::ProgramFolder},
        {"DataMuhIni", {QStringLiteral("DataMuh.Ini")}, false, false, SiteOrigin::ProgramFolder},
        {"DatabaseFolder", {QStringLiteral("DB/")}, false, false, SiteOrigin::ProgramFolder},
        {"EnvironmentWins", {QStringLiteral("Database.Ini")}, false, true, SiteOrigin::Environment},
        {"FixedWins", {QStringLiteral("DB/")}, true, true, SiteOrigin::Fixed},
    };
    for (const ChoiceCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new root for each case keeps one case's program files from deciding the next.
        QTemporaryDir root;
        ASSERT_TRUE(root.isValid());
        const QString program = QDir(root.path()).filePath(QStringLiteral("bin"));
        ASSERT_TRUE(QDir().mkpath(program));
        for (const QString& entry : c.programFiles) {
            const QString path = QDir(program).filePath(entry);
            if (entry.endsWith(QLatin1Char('/'))) {
                ASSERT_TRUE(QDir().mkpath(path));
            } else {
                QFile file(path);
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            }
        }
        // The fixed, environment and data folders are named but not made. The choice therefore
        // returns a path without requiring it to exist; refusing a missing one is left to
        // CheckSiteFolder.
        const QString fixed = c.fixed ? root.path() + QStringLiteral("/fixed") : QString();
        const QString environment = c.environment ? root.path() + QStringLiteral("/env") : QString();
        const QString dataHome = root.path() + QStringLiteral("/share");
        const SiteLocation site = ChooseSiteFolder(fixed, environment, program, dataHome);
        EXPECT_EQ(site.origin, c.origin);
        // Only the data folder gets "/kavix" appended: "share" becomes "share/kavix/", while a
        // fixed folder stays "fixed/".
        const QString expected = c.origin == SiteOrigin::Fixed         ? fixed
                                 : c.origin == SiteOrigin::Environment ? environment
                                 : c.origin == SiteOrigin::ProgramFolder
                                     ? program
                                     : dataHome + QStringLiteral("/kavix");
        EXPECT_EQ(site.path, expected + QLatin1Char('/'));
        EXPECT_FALSE(QFileInfo::exists(dataHome)) << "choosing creates nothing";
    }
}

struct ResolveCase
{
    // Serves both as the name to resolve and as the label in a failure's trace.
    const char* name;
    const char* expected; // relative to the site folder
};

TEST_F(SiteFolderTest, ResolvesNamesCaseInsensitivelyWithBackslashes)
{
    Create(QStringLiteral("DB/Sorvana.DB"));
    Create(QStringLiteral("Tnm/X.tnm"));
    Create(QStringLiteral("tsr/Siparis.rpf"));
    Create(QStringLiteral("Şube/Ödeme.ini"));
    // These two names differ only in case, so the test needs a file system that tells them apart.
    Create(QStringLiteral("both/a.txt"));
    Create(QStringLiteral("both/A.TXT"));
    Create(QStringLiteral("Raporlar/"));

    // Each part is matched on its own: in "db\\Yeni\\Kasa.db" the first finds "DB", "Yeni" is not
    // there, and the rest is kept as given. Parts that are "." drop out, and so does a trailing
    // separator. The "şube" row needs case matching beyond ASCII.
    const ResolveCase cases[] = {
        {"DB\\SORVANA.db", "DB/Sorvana.DB"},
        {"db\\sorvana.db", "DB/Sorvana.DB"},
        {"DB/Sorvana.DB", "DB/Sorvana.DB"},
        {"Tnm\\x.TNM", "Tnm/X.tnm"},
        {"TSR/siparis.RPF", "tsr/Siparis.rpf"},
        {"şube\\ödeme.INI", "Şube/Ödeme.ini"},
        {"both/A.TXT", "both/A.TXT"}, // the exact spelling wins over another case
        {"both/a.txt", "both/a.txt"},
        {"db\\Yeni\\Kasa.db", "DB/Yeni/Kasa.db"}, // missing parts keep the spelling given
        {"YOK\\Dosya.txt", "YOK/Dosya.txt"},
        {"raporlar\\", "Raporlar"},
        {".\\DB\\.\\sorvana.db", "DB/Sorvana.DB"},
    };
    for (const ResolveCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ResolveSitePath(QString::fromUtf8(c.name)),
                  mSite + QLatin1Char('/') + QString::fromUtf8(c.expected));
    }
    // Absolute names are matched the same way from the root.
    QString absolute = mSite + QStringLiteral("/db/SORVANA.db");
    // Every separator is turned, the leading one too, so the name must still be recognised as
    // absolute.
    absolute.replace(QLatin1Char('/'), QLatin1Char('\\'));
    EXPECT_EQ(ResolveSitePath(absolute), mSite + QStringLiteral("/DB/Sorvana.DB"));
}

TEST_F(SiteFolderTest, AppSubFolderCreatesOrReusesTheFolder)
{
    Create(QStringLiteral("Tnm/"));
    EXPECT_EQ(AppSubFolder(QStringLiteral("TNM")), mSite + QStringLiteral("/Tnm/"));
    // A second folder differing only in case would split the site's files between the two.
    EXPECT_FALSE(QFileInfo::exists(mSite + QStringLiteral("/TNM")));

    // Both levels are missing here and are made in one call, with the backslash taken as a
    // separator.
    const QString created = AppSubFolder(QStringLiteral("Log\\Günlük"));
    EXPECT_EQ(created, mSite + QStringLiteral("/Log/Günlük/"));
    EXPECT_TRUE(QFileInfo(created).isDir());
}

} // namespace

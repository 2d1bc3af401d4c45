/*
 * Checks how the site folder is chosen and how names given in any letter case, with either slash,
 * are matched to what is on disk under it. Each test gets its own temporary folder, and the
 * fixture sets a path inside it as the override, so the lookups stay away from real data. The
 * override and the KAVIX_SITE variable are process-wide state, which the fixture clears or puts
 * back after each test.
 */
#include "appglobals.h"
#include "sitefolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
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
        mSavedSite = qgetenv("KAVIX_SITE");
        // Kept apart from the value because qgetenv gives an empty array both for an unset
        // variable and for one set to nothing; TearDown needs to tell them apart.
        mHadSite = qEnvironmentVariableIsSet("KAVIX_SITE");
        // Only the path is built here; the folder is not created, which lets the first test see
        // SiteFolder() create it.
        mSite = QDir(mTemp.path()).filePath(QStringLiteral("site"));
        SetSiteFolder(mSite);
    }
    void TearDown() override
    {
        // An empty name drops the override, so the next SiteFolder() call looks at the environment
        // again.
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
        if (relative.endsWith(QLatin1Char('/'))) {
            ASSERT_TRUE(QDir().mkpath(path));
            return;
        }
        // For "both/a.txt" this makes "both", and the site folder too if it is missing; opening
        // for writing then leaves an empty file.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    QTemporaryDir mTemp;
    QString mSite;
    QByteArray mSavedSite;
    bool mHadSite = false;
};

TEST_F(SiteFolderTest, ChoosesOverrideThenEnvironmentThenProgramFolder)
{
    EXPECT_EQ(SiteFolder(), mSite + QLatin1Char('/'));
    // Must follow the SiteFolder() call above, which is what creates the folder.
    EXPECT_TRUE(QFileInfo(mSite).isDir()) << "a missing site folder is created";

    const QString fromEnvironment = QDir(mTemp.path()).filePath(QStringLiteral("env/site"));
    qputenv("KAVIX_SITE", QFile::encodeName(fromEnvironment));
    EXPECT_EQ(SiteFolder(), mSite + QLatin1Char('/')) << "the override wins over the environment";
    SetSiteFolder({});
    EXPECT_EQ(SiteFolder(), fromEnvironment + QLatin1Char('/'));
    EXPECT_TRUE(QFileInfo(fromEnvironment).isDir());

    qunsetenv("KAVIX_SITE");
    const QString programFolder = QCoreApplication::applicationDirPath();
    if (QFileInfo(programFolder).isWritable()) {
        EXPECT_EQ(SiteFolder(), programFolder + QLatin1Char('/'));
    }
}

struct ResolveCase
{
    const char* name;
    const char* expected; // relative to the site folder
};

TEST_F(SiteFolderTest, ResolvesNamesCaseInsensitivelyWithBackslashes)
{
    Create(QStringLiteral("DB/Sorvana.DB"));
    Create(QStringLiteral("Tnm/X.tnm"));
    Create(QStringLiteral("tsr/Siparis.rpf"));
    Create(QStringLiteral("Şube/Ödeme.ini"));
    // These two names differ only in case, so they are separate files only on a case-sensitive
    // file system.
    Create(QStringLiteral("both/a.txt"));
    Create(QStringLiteral("both/A.TXT"));
    Create(QStringLiteral("Raporlar/"));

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
    // Turns every separator around, including those of the temporary folder's own path.
    absolute.replace(QLatin1Char('/'), QLatin1Char('\\'));
    EXPECT_EQ(ResolveSitePath(absolute), mSite + QStringLiteral("/DB/Sorvana.DB"));
}

TEST_F(SiteFolderTest, AppSubFolderCreatesOrReusesTheFolder)
{
    Create(QStringLiteral("Tnm/"));
    EXPECT_EQ(AppSubFolder(QStringLiteral("TNM")), mSite + QStringLiteral("/Tnm/"));
    // The existing "Tnm" was reused; a second folder differing only in case would show up here.
    EXPECT_FALSE(QFileInfo::exists(mSite + QStringLiteral("/TNM")));

    const QString created = AppSubFolder(QStringLiteral("Log\\Günlük"));
    EXPECT_EQ(created, mSite + QStringLiteral("/Log/Günlük/"));
    EXPECT_TRUE(QFileInfo(created).isDir());
}

} // namespace

#include "ownerfiles.h"

#include "auditlog.h"
#include "connectiondescriptor.h"
#include "datamoduleutils.h"
#include "dbtest.h"
#include "filemodes.h"
#include "inifile.h"
#include "sitefolder.h"
#include "sqldialect.h"
#include "sqlroutines.h"
#include "tfsdm.h"
#include "tsorvanadb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

class OwnerOnlyFiles : public FsdmTest
{
protected:
    QString SiteFile(const QString& name) const { return QDir(SitePath()).filePath(name); }

    UsualUmask mUmask;
};

TEST_P(OwnerOnlyFiles, LogsAndTheSiteFoldersAreTheOwnersOnly)
{
    SaveErrorLog(u"bir hata"_s);
    LogAction(u"Kasa"_s, u"açıldı"_s);
    EnsureUsersFolder();
    struct Case
    {
        const char* name;
        QString path;
        int mode;
    };
    const Case cases[] = {
        {"error folder", SiteFile(u"Errors"_s), 0700},
        {"error log", SiteFile(u"Errors/ErrorLog.Txt"_s), 0600},
        {"action folder", SiteFile(u"Actions"_s), 0700},
        {"action log", SiteFile(u"Actions/Kasa"_s), 0600},
        {"users folder", SiteFile(u"Users"_s), 0700},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Mode(c.path), c.mode);
    }
}

TEST_P(OwnerOnlyFiles, ExistingSiteFoldersAndFilesOfTheOwnerAreNarrowed)
{
    // As an older version left them.
    ASSERT_TRUE(QDir().mkpath(SiteFile(u"Errors"_s)));
    ASSERT_TRUE(QDir().mkpath(SiteFile(u"RPR"_s)));
    QFile log(SiteFile(u"Errors/ErrorLog.Txt"_s));
    ASSERT_TRUE(log.open(QIODevice::WriteOnly));
    log.write("[01.01.2026]\n10:00:00 : =eski\n");
    log.close();
    ASSERT_EQ(::chmod(QFile::encodeName(log.fileName()).constData(), 0644), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(SiteFile(u"Errors"_s)).constData(), 0755), 0);

    SaveErrorLog(u"yeni"_s);
    AppSubFolder(u"RPR"_s);
    EXPECT_EQ(Mode(SiteFile(u"Errors"_s)), 0700);
    EXPECT_EQ(Mode(log.fileName()), 0600);
    EXPECT_EQ(Mode(SiteFile(u"RPR"_s)), 0700);
}

TEST_P(OwnerOnlyFiles, DatabaseFilesAndTheirFoldersAreTheOwnersOnly)
{
    if (Backend() != SqlBackend::Sqlite)
        GTEST_SKIP() << "database files are SQLite's";
    // A new company file in a folder that does not exist yet, with the setup file beside it.
    ConnectionDescriptor descriptor;
    descriptor.catalog = u"YENI"_s;
    descriptor.file = QDir(TempPath()).filePath(u"yeni/DB/YENI.db"_s);
    TSorvanaDB db(u"DB"_s);
    db.SetConnectionString(descriptor.ToString());
    db.Open();
    db.Exec(u"CREATE TABLE STOK (ID INT NOT NULL PRIMARY KEY, KODU NVARCHAR(20))"_s);
    db.BeginTrans();
    db.Exec(u"INSERT INTO STOK (ID, KODU) VALUES (1, 'S1')"_s);
    const QString journal = descriptor.file + u"-journal"_s;
    if (QFileInfo::exists(journal)) {
        EXPECT_EQ(Mode(journal), 0600) << "the journal follows the file";
    }
    db.CommitTrans();
    db.Close();
    EXPECT_EQ(Mode(descriptor.file), 0600);
    EXPECT_EQ(Mode(QDir(TempPath()).filePath(u"yeni/DB/VIDIVIZORU.db"_s)), 0600);
    EXPECT_EQ(Mode(QDir(TempPath()).filePath(u"yeni/DB"_s)), 0700);
    EXPECT_EQ(Mode(QDir(TempPath()).filePath(u"yeni"_s)), 0700);

    // A file an older version left open to others is narrowed when it is opened.
    ASSERT_EQ(::chmod(QFile::encodeName(descriptor.file).constData(), 0644), 0);
    db.Open();
    EXPECT_EQ(Mode(descriptor.file), 0600);

    // Made by the dialect, as when the user creates a database.
    ConnectionDescriptor created = descriptor;
    created.catalog = u"IKINCI"_s;
    created.file = QDir(TempPath()).filePath(u"ikinci/IKINCI.db"_s);
    db.Dialect().CreateDatabase(created, {});
    EXPECT_EQ(Mode(created.file), 0600);
    EXPECT_EQ(Mode(QDir(TempPath()).filePath(u"ikinci"_s)), 0700);
}

TEST(OwnerOnlyFolder, CreatesMissingFoldersOnlyAndLeavesOthersAlone)
{
    UsualUmask umask;
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const QString existing = temp.filePath(u"var"_s);
    ASSERT_TRUE(QDir().mkpath(existing));
    ASSERT_EQ(::chmod(QFile::encodeName(existing).constData(), 0755), 0);
    ASSERT_TRUE(CreateOwnerOnlyFolder(existing + u"/kavix/DB"_s));
    EXPECT_EQ(Mode(existing), 0755) << "a folder that existed stays as it was";
    EXPECT_EQ(Mode(existing + u"/kavix"_s), 0700);
    EXPECT_EQ(Mode(existing + u"/kavix/DB"_s), 0700);

    // A path through a file cannot be made.
    QFile blocker(temp.filePath(u"dosya"_s));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_FALSE(CreateOwnerOnlyFolder(blocker.fileName() + u"/alt"_s));

    // Narrowing leaves a file that is the owner's only as it is.
    ASSERT_EQ(::chmod(QFile::encodeName(blocker.fileName()).constData(), 0400), 0);
    RestrictToOwner(blocker.fileName());
    EXPECT_EQ(Mode(blocker.fileName()), 0400);
    ASSERT_EQ(::chmod(QFile::encodeName(blocker.fileName()).constData(), 0664), 0);
    RestrictToOwner(blocker.fileName());
    EXPECT_EQ(Mode(blocker.fileName()), 0600);
    RestrictToOwner(temp.filePath(u"yok"_s)); // a missing file is no error
}

// Every way a file is written leaves it readable by its owner only, a new file as well as
// one that was open to others before, and the old content is kept or replaced as asked.
TEST(OwnerOnlyWrites, NewAndWiderFilesEndTheOwnersOnly)
{
    struct Case
    {
        const char* name;
        std::function<bool(const QString&)> write;
        QByteArray afterOld; // the content when "eski\n" was there
    };
    const auto openAndWrite = [](QFileDevice& file, QIODevice::OpenMode mode) {
        return OpenOwnerOnly(file, mode) && file.write("yeni\n") == 5;
    };
    const Case cases[] = {
        {"append",
         [&](const QString& path) {
             QFile file(path);
             return openAndWrite(file, QIODevice::WriteOnly | QIODevice::Append);
         },
         "eski\nyeni\n"},
        {"truncate",
         [&](const QString& path) {
             QFile file(path);
             return openAndWrite(file, QIODevice::WriteOnly | QIODevice::Truncate);
         },
         "yeni\n"},
        {"whole file",
         [&](const QString& path) {
             QSaveFile file(path);
             return openAndWrite(file, QIODevice::WriteOnly) && file.commit();
         },
         "yeni\n"},
        {"bytes", [](const QString& path) { return WriteOwnerOnlyFile(path, "yeni\n").isEmpty(); }, "yeni\n"},
        {"reserved for a library", [](const QString& path) { return ReserveOwnerOnlyFile(path); }, "eski\n"},
        {"settings file",
         [](const QString& path) {
             IniFile ini(path, QByteArray());
             ini.WriteString(u"A"_s, u"B"_s, u"1"_s);
             ini.Save();
             return true;
         },
         "[A]\nB=1\n"},
    };
    UsualUmask umask;
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString fresh = temp.filePath(u"yeni-"_s + QString::fromLatin1(c.name));
        ASSERT_TRUE(c.write(fresh));
        EXPECT_EQ(Mode(fresh), 0600);

        const QString wide = temp.filePath(u"eski-"_s + QString::fromLatin1(c.name));
        {
            QFile old(wide);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("eski\n");
        }
        ASSERT_EQ(::chmod(QFile::encodeName(wide).constData(), 0644), 0);
        ASSERT_TRUE(c.write(wide));
        EXPECT_EQ(Mode(wide), 0600);
        QFile back(wide);
        ASSERT_TRUE(back.open(QIODevice::ReadOnly));
        EXPECT_EQ(back.readAll(), c.afterOld);
    }
}

KAVIX_BOTH_BACKENDS(OwnerOnlyFiles);

} // namespace

/*
 * Runs the file helpers against real files in a temporary site folder and checks what ends up on
 * disk. Each fixture test starts from reset globals, installs its own folder with SetSiteFolder
 * and undoes both at the end, because the folder and language routines depend on process-wide
 * state. Write prepares files, the routine under test works on them, and Read and Exists look at
 * the result, with paths relative to that folder. The TerminalTest cases need no folder: they
 * check the machine's name and address and the property lookup.
 */
#include "appglobals.h"
#include "eabort.h"
#include "fileutils.h"
#include "scripteddialogs.h"
#include "sitefolder.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QRegularExpression>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class FileUtilsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetAppGlobals();
        ASSERT_TRUE(mTemp.isValid());
        // The closing slash matters, since names are appended to mSite directly. The fixture does
        // not create this folder itself; Write does so through mkpath.
        mSite = mTemp.path() + u"/site/"_s;
        SetSiteFolder(mSite);
    }
    void TearDown() override
    {
        // The temporary folder is deleted when the fixture is destroyed, which comes after this,
        // so the global path is cleared before the folder goes.
        SetSiteFolder({});
        ResetAppGlobals();
    }

    // Writes `content` to `relative` under the site folder, creating its folders.
    void Write(const QString& relative, const QByteArray& content)
    {
        const QString path = mSite + relative;
        // A failed ASSERT leaves only this helper; the calling test is marked as failed but goes
        // on.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(content), content.size());
    }

    QByteArray Read(const QString& relative) const
    {
        QFile file(mSite + relative);
        // The marker tells a file that cannot be opened from an empty one, which gives an empty
        // array.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    bool Exists(const QString& relative) const { return QFileInfo::exists(mSite + relative); }

    void SetLanguage(const QString& code)
    {
        // Both globals are needed: the Turkish test sets LangCode alone and expects no copy.
        LangCode = code;
        TranslationActive = true;
    }

    QTemporaryDir mTemp;
    QString mSite;
};

struct FolderCase
{
    QString (*routine)();
    const char* name;
};

TEST_F(FileUtilsTest, FoldersAreCreatedOnDemandUnderTheSiteFolder)
{
    const FolderCase cases[] = {
        {Fr3Folder, "FR3"},       {FrfFolder, "FRF"},     {RprFolder, "RPR"},
        {RprTsrFolder, "RPRTSR"}, {TsrFolder, "TSR"},     {DbSqlFolder, "DBSQL"},
        {OptFolder, "OPT"},       {ExportFolder, "EXPORT"},
    };
    for (const FolderCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromUtf8(c.name);
        // Without this check a folder that was already there would pass as created.
        EXPECT_FALSE(Exists(name));
        EXPECT_EQ(c.routine(), mSite + name + u'/');
        EXPECT_TRUE(QFileInfo(mSite + name).isDir());
        EXPECT_EQ(c.routine(), mSite + name + u'/') << "a second call reuses the folder";
    }
}

TEST_F(FileUtilsTest, ReportFoldersFollowTheLoginsFolderNames)
{
    Fr3FolderName = u"FR3_en"_s;
    FrfFolderName = u"FRF_de"_s;
    RprFolderName = u"RPR"_s;
    // Made in lower case beforehand: the routine is configured with RPR but has to return the
    // spelling on disk and, on a case-sensitive file system, must not add a second folder.
    ASSERT_TRUE(QDir().mkpath(mSite + u"rpr"_s));

    EXPECT_EQ(Fr3Folder(), mSite + u"FR3_en/"_s);
    EXPECT_EQ(FrfFolder(), mSite + u"FRF_de/"_s);
    EXPECT_EQ(RprFolder(), mSite + u"rpr/"_s) << "an existing folder is found whatever its case";
    EXPECT_FALSE(Exists(u"RPR"_s));
}

TEST_F(FileUtilsTest, FolderBlockedByAFileIsAnError)
{
    Write(u"EXPORT"_s, "not a folder");
    EXPECT_THROW(ExportFolder(), ESystemError);
}

TEST_F(FileUtilsTest, CopyFileStreamCopiesBinaryContentAndReplacesTheDestination)
{
    QByteArray content;
    // 7 shares no factor with 256, so each run of 256 bytes holds every value once; i = 37 gives
    // 259 % 256 = 3.
    for (int i = 0; i < 300000; ++i) // several copy buffers, every byte value, zeros included
        content.append(static_cast<char>((i * 7) % 256));
    Write(u"kaynak.bin"_s, content);
    // 100000 bytes longer than the source, so a destination that was not truncated would keep a
    // tail of x.
    Write(u"hedef.bin"_s, QByteArray(400000, 'x'));

    CopyFileStream(mSite + u"kaynak.bin"_s, mSite + u"hedef.bin"_s);
    EXPECT_EQ(Read(u"hedef.bin"_s), content);

    Write(u"bos.bin"_s, {});
    CopyFileStream(mSite + u"bos.bin"_s, mSite + u"hedef.bin"_s);
    EXPECT_EQ(Read(u"hedef.bin"_s), QByteArray());

    // Opening the destination for writing would empty the source before it was read, so this case
    // is checked on its own.
    CopyFileStream(mSite + u"kaynak.bin"_s, mSite + u"kaynak.bin"_s);
    EXPECT_EQ(Read(u"kaynak.bin"_s), content) << "a copy onto itself keeps the file";
}

TEST_F(FileUtilsTest, CopyFileStreamOpeningErrorsReachTheCaller)
{
    Write(u"kaynak.txt"_s, "abc");
    try {
        CopyFileStream(mSite + u"yok.txt"_s, mSite + u"hedef.txt"_s);
        ADD_FAILURE() << "a missing source was copied";
    } catch (const ESystemError& error) {
        EXPECT_TRUE(error.Message().contains(mSite + u"yok.txt"_s)) << error.what();
    }
    // When the source does not open, no empty destination may be left behind.
    EXPECT_FALSE(Exists(u"hedef.txt"_s));

    EXPECT_THROW(CopyFileStream(mSite + u"kaynak.txt"_s, mSite + u"eksik/klasor/hedef.txt"_s), ESystemError);
    ASSERT_TRUE(QDir().mkpath(mSite + u"klasor"_s));
    EXPECT_THROW(CopyFileStream(mSite + u"klasor"_s, mSite + u"hedef.txt"_s), ESystemError);
    EXPECT_FALSE(Exists(u"hedef.txt"_s));
}

TEST_F(FileUtilsTest, CopyFileStreamShowsAFailureWhileCopying)
{
    ScriptedDialogs dialogs;
    DialogsScope scope(dialogs);

    // The process's own memory opens, but the kernel refuses to read it at address 0.
    if (QFile memory(u"/proc/self/mem"_s); memory.open(QIODevice::ReadOnly)) {
        // The open was only a probe: where this path cannot be opened, the whole case is left out.
        memory.close();
        Write(u"hedef.txt"_s, "eski");
        EXPECT_NO_THROW(CopyFileStream(u"/proc/self/mem"_s, mSite + u"hedef.txt"_s));
        ASSERT_EQ(dialogs.Messages().size(), 1);
        EXPECT_TRUE(dialogs.Messages().at(0).text.contains(u"/proc/self/mem"_s));
        EXPECT_FALSE(Exists(u"hedef.txt"_s)) << "the partial copy is removed";
    }

    // A device that is always full: the write fails, and the device itself is left alone.
    if (QFileInfo::exists(u"/dev/full"_s)) {
        // Drops the message of the case above, so the count of one below belongs to this copy.
        dialogs.Clear();
        Write(u"kaynak.txt"_s, QByteArray(1000, 'a'));
        EXPECT_NO_THROW(CopyFileStream(mSite + u"kaynak.txt"_s, u"/dev/full"_s));
        EXPECT_EQ(dialogs.Messages().size(), 1);
        EXPECT_TRUE(QFileInfo::exists(u"/dev/full"_s));
    }
}

TEST_F(FileUtilsTest, CopyLanguageFileDoesNothingInTurkish)
{
    Write(u"FR3/Adisyon.fr3"_s, "tr");
    CopyLanguageFile(u"Adisyon.fr3"_s, u"FR3"_s);
    LangCode = u"DE"_s; // translation not active
    CopyLanguageFile(u"Adisyon.fr3"_s, u"FR3"_s);
    SetLanguage(u"TR"_s);
    CopyLanguageFile(u"Adisyon.fr3"_s, u"FR3"_s);
    // Not even an empty language folder may appear after the three calls: default globals, DE
    // without translation, and TR with it.
    EXPECT_EQ(QDir(mSite).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{u"FR3"_s});
}

TEST_F(FileUtilsTest, CopyLanguageFileForEnglishCopiesTheBaseFile)
{
    Write(u"FR3/Adisyon.fr3"_s, "base");
    Write(u"FR3_en/Adisyon.fr3"_s, "english");
    Write(u"FR3/Fis.fr3"_s, "base fis");
    // The upper-case code goes with a lower-case folder suffix: EN with FR3_en.
    SetLanguage(u"EN"_s);

    CopyLanguageFile(u"Adisyon.fr3"_s, u"FR3"_s);
    EXPECT_EQ(Read(u"FR3_en/Adisyon.fr3"_s), "english") << "a present copy is kept";
    CopyLanguageFile(u"Fis.fr3"_s, u"FR3"_s);
    EXPECT_EQ(Read(u"FR3_en/Fis.fr3"_s), "base fis");
}

TEST_F(FileUtilsTest, CopyLanguageFileForOtherLanguagesPrefersTheEnglishCopy)
{
    Write(u"FR3/Adisyon.fr3"_s, "base");
    Write(u"FR3_en/Adisyon.fr3"_s, "english");
    Write(u"FR3/Fis.fr3"_s, "base fis");
    SetLanguage(u"DE"_s);

    // Three different contents show which source was used: Adisyon exists in English and yields
    // "english", while Fis has no English copy and falls back to the base file.
    CopyLanguageFile(u"Adisyon.fr3"_s, u"FR3"_s);
    EXPECT_EQ(Read(u"FR3_de/Adisyon.fr3"_s), "english");
    CopyLanguageFile(u"Fis.fr3"_s, u"FR3"_s);
    EXPECT_EQ(Read(u"FR3_de/Fis.fr3"_s), "base fis");

    Write(u"FR3_de/Fis.fr3"_s, "deutsch");
    CopyLanguageFile(u"FIS.FR3"_s, u"FR3"_s);
    EXPECT_EQ(Read(u"FR3_de/Fis.fr3"_s), "deutsch") << "found whatever its case, and kept";
    EXPECT_FALSE(Exists(u"FR3_de/FIS.FR3"_s));
}

TEST_F(FileUtilsTest, CopyLanguageFileWithoutABaseFileIsAnError)
{
    SetLanguage(u"ru"_s);
    // The base folder exists, so the error can only come from the absent file.
    ASSERT_TRUE(QDir().mkpath(mSite + u"FR3"_s));
    EXPECT_THROW(CopyLanguageFile(u"Yok.fr3"_s, u"FR3"_s), ESystemError);
    EXPECT_FALSE(Exists(u"FR3_ru/Yok.fr3"_s));
}

TEST(TerminalTest, HostNameAndAddress)
{
    const HostNameAndIp host = GetHostNameAndIp();
    ASSERT_TRUE(host.ok) << host.errorText.toStdString();
    EXPECT_TRUE(host.errorText.isEmpty());
    EXPECT_EQ(host.hostName, QSysInfo::machineHostName());
    // An empty address is accepted, so a machine without a network passes. The pattern checks the
    // shape only; a loopback address is refused.
    if (!host.address.isEmpty()) {
        static const QRegularExpression dotted(u"^\\d{1,3}\\.\\d{1,3}\\.\\d{1,3}\\.\\d{1,3}$"_s);
        EXPECT_TRUE(dotted.match(host.address).hasMatch()) << host.address.toStdString();
        EXPECT_FALSE(host.address.startsWith(u"127."_s));
    }
    EXPECT_TRUE(GetCompanyName().isEmpty());
}

TEST(TerminalTest, HasPropertyAsksTheClass)
{
    QObject object;
    QTimer timer;
    // The class does not declare this name, so Qt stores it as a dynamic property of this one
    // object.
    object.setProperty("Dinamik", 1);
    EXPECT_TRUE(HasProperty(&object, u"objectName"_s));
    EXPECT_TRUE(HasProperty(&timer, u"interval"_s));
    EXPECT_TRUE(HasProperty(&timer, u"objectName"_s)) << "inherited";
    EXPECT_FALSE(HasProperty(&object, u"interval"_s));
    EXPECT_FALSE(HasProperty(&object, u"Dinamik"_s)) << "only what the class declares";
    EXPECT_FALSE(HasProperty(&object, u"Caption"_s));
    EXPECT_FALSE(HasProperty(&object, QString()));
    EXPECT_FALSE(HasProperty(nullptr, u"objectName"_s));
}

} // namespace

/*
 * Checks the helpers for file lists, paths and hash lists on plain values, then runs FtpBatch and
 * FtpClient against a LocalFtpServer that each transfer test starts for itself. The fixture's
 * temporary folder stands for the local site, and Publish fills the server through a separate
 * batch, so server and site can hold different bytes. A batch has to connect before it transfers,
 * and it reports through RecordedLog, whose collected lines are compared with the exact Turkish
 * texts. Downloads are judged by the files left behind as well as by the return value, because a
 * refused file must leave the old layout in place.
 */
#include "ftptransfers.h"
#include "localftpserver.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>

using namespace Qt::StringLiterals;

namespace {

// --- file lists, paths, stamps and hash lists

struct SplitCase
{
    // Becomes the suffix of the generated test name, so it must be unique in the suite and hold
    // only letters, digits and underscores.
    const char* name;
    QString text;
    QStringList expected;
};

class SplitFileListTest : public ::testing::TestWithParam<SplitCase>
{
};

TEST_P(SplitFileListTest, SplitsAsTheListsWereAlwaysSplit)
{
    EXPECT_EQ(SplitFileList(u";"_s, GetParam().text), GetParam().expected);
}

// Builds a list with no trailing separator: Names(3) gives "R1.RPR;R2.RPR;R3.RPR".
QString Names(int count)
{
    QStringList names;
    for (int i = 1; i <= count; ++i)
        names.append(u"R%1.RPR"_s.arg(i));
    return names.join(u';');
}

// The limits pinned here are 20 entries and 100 characters per entry. In the last case the rest
// after "A;" is 998 + 1 + 8 = 1007 characters. Cut to 1000, it keeps the 998 y's, the semicolon
// and the "L" of LOST.FR3, so the third entry is "L".
INSTANTIATE_TEST_SUITE_P(
    Cases, SplitFileListTest,
    ::testing::Values(
        SplitCase{"TwoFolders", u"RPR\\A.RPR;FR3\\A.FR3"_s, {u"RPR\\A.RPR"_s, u"FR3\\A.FR3"_s}},
        SplitCase{"EmptyEntriesSkipped", u";;A.FR3;;B.FR3;"_s, {u"A.FR3"_s, u"B.FR3"_s}},
        SplitCase{"Empty", QString(), {}},
        SplitCase{"TwentyOfTwentyFive", Names(25), Names(20).split(u';')},
        SplitCase{"LongEntryCut", QString(120, u'x') + u";B"_s, {QString(100, u'x'), u"B"_s}},
        // The rest of the list is taken up to 1000 characters at each split.
        SplitCase{"RestCutAtEachSplit", u"A;"_s + QString(998, u'y') + u";LOST.FR3"_s,
                  {u"A"_s, QString(100, u'y'), u"L"_s}}),
    [](const ::testing::TestParamInfo<SplitCase>& info) { return std::string(info.param.name); });

TEST(FtpPaths, EntriesTakeTheirOwnFolderOrTheDefault)
{
    // Backslashes become slashes and the folder keeps its trailing slash, so folder and name can
    // be joined without adding a separator.
    const FtpFileEntry own = ParseFileEntry(u"FR3\\ADISYON.FR3"_s, u"RPR"_s);
    EXPECT_EQ(own.folder, u"FR3/"_s);
    EXPECT_EQ(own.name, u"ADISYON.FR3"_s);
    // The default folder applies when the entry has none. It gives the same path with or without
    // its own trailing separator, and an empty default must not produce a leading slash.
    EXPECT_EQ(ParseFileEntry(u"A.RPR"_s, u"RPR"_s).Path(), u"RPR/A.RPR"_s);
    EXPECT_EQ(ParseFileEntry(u"A.RPR"_s, u"RPR\\"_s).Path(), u"RPR/A.RPR"_s);
    EXPECT_EQ(ParseFileEntry(u"A.RPR"_s, QString()).Path(), u"A.RPR"_s);
    EXPECT_EQ(ParseFileEntry(u"FR3/Alt/B.FR3"_s, QString()).folder, u"FR3/Alt/"_s);
}

TEST(FtpPaths, OnlyPathsBelowTheirRootAreSafe)
{
    // A trailing slash is accepted, since a folder is a valid path too. Refused are parent and
    // current-folder segments, a leading slash, an empty segment, a backslash and the empty
    // string.
    const std::pair<QString, bool> cases[] = {
        {u"FR3/ADISYON.FR3"_s, true}, {u"A.FR3"_s, true},     {u"FR3/Alt/"_s, true},
        {u"../A.FR3"_s, false},       {u"FR3/../../x"_s, false}, {u"/etc/passwd"_s, false},
        {u"FR3//A.FR3"_s, false},     {u"./A"_s, false},     {QString(), false},
        {u"FR3\\A.FR3"_s, false},
    };
    for (const auto& [path, safe] : cases)
        EXPECT_EQ(IsSafeRelativePath(path), safe) << path.toStdString();
}

TEST(FtpPaths, TheTimeStampOfAKeptFile)
{
    // Day comes before month, and the single-digit second is padded: 5 becomes "05".
    EXPECT_EQ(FtpTimeStamp(QDateTime(QDate(2026, 12, 13), QTime(16, 40, 5))), u"13_12_2026__16_40_05"_s);
}

TEST(FtpHashList, ReadsWhatSha256sumWritesAndWritesItBack)
{
    const QByteArray a = Sha256Hex("a");
    const QByteArray b = Sha256Hex("b");
    // Covers both separators, two spaces and space-asterisk, both line endings, and a name with a
    // blank and a non-ASCII letter. The upper-case digest must come back in the form Sha256Hex
    // gives, and the last line, having no digest, adds nothing, hence two entries.
    const QByteArray text = a + "  ADISYON.FR3\n" + b.toUpper() + " *Şube Listesi.FR3\r\nno entry\n";
    const QHash<QString, QByteArray> entries = ParseHashList(text);
    EXPECT_EQ(entries.size(), 2);
    EXPECT_EQ(entries.value(u"ADISYON.FR3"_s), a);
    EXPECT_EQ(entries.value(u"Şube Listesi.FR3"_s), b);
    EXPECT_EQ(ParseHashList(FormatHashList(entries)), entries);
    // QHash iterates in no fixed order, so this can hold on every run only if the writer puts the
    // entries in order itself.
    EXPECT_TRUE(FormatHashList(entries).startsWith(a + "  ADISYON.FR3\n"));
}

// --- transfers against the local server

// Records what a batch tells, as the window would show it.
class RecordedLog : public FtpTransferLog
{
public:
    void Status(const QString& text) override { statuses.append(text); }
    // The three parts are joined without separators, so the expected texts carry their own leading
    // blanks. The line is stored before the callback runs.
    void Line(const FtpLine& line) override
    {
        (line.ok ? arrived : failed).append(line.subject + line.fixed + line.reason);
        if (onLine)
            onLine(line);
    }
    QStringList statuses;
    QStringList arrived;
    QStringList failed;
    // Runs inside Line(), while the batch is still at work, so a test can act between two files.
    // Assigning a fresh RecordedLog drops it along with the lists.
    std::function<void(const FtpLine&)> onLine;
};

class FtpBatchTest : public ::testing::Test
{
protected:
    QString Local(const QString& relative) const { return mSite.path() + u'/' + relative; }
    // The ASSERT leaves this helper alone, not the test that called it. The file is closed, and so
    // flushed, when it goes out of scope.
    void WriteLocal(const QString& relative, const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(Local(relative)).absolutePath());
        QFile file(Local(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // The marker tells a missing file from an empty one, which would read as an empty array.
    QByteArray ReadLocal(const QString& relative) const
    {
        QFile file(Local(relative));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
    }
    QStringList LocalNames(const QString& folder) const
    {
        return QDir(Local(folder)).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    }
    // Uses one relative path for both ends. Nothing is put between root and path, so
    // kFtpRemoteRoot has to end in a slash.
    FtpFileJob Job(const QString& relative) const
    {
        return {QString::fromUtf16(kFtpRemoteRoot) + relative, Local(relative)};
    }
    // Uploads `bytes` as `relative` through a batch of its own, as another site would.
    void Publish(LocalFtpServer& server, const QString& relative, const QByteArray& bytes, bool tls = false)
    {
        QTemporaryDir other;
        const QString file = other.path() + u"/f"_s;
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        // Closed before the upload, which opens the file by its path; bytes still buffered here
        // would be missing from what it reads.
        out.close();
        FtpBatch batch(server.Connection(tls), nullptr, nullptr);
        ASSERT_TRUE(batch.Connect());
        ASSERT_TRUE(batch.UploadFile({QString::fromUtf16(kFtpRemoteRoot) + relative, file}));
    }

    QTemporaryDir mSite;
    RecordedLog mLog;
};

TEST_F(FtpBatchTest, AnUploadedLayoutComesBackWholeAndTheOldOneIsKept)
{
    LocalFtpServer server({});
    KAVIX_REQUIRE_SERVER(server);
    // 22 bytes in UTF-8 repeated 5000 times, 110,000 in all, so a cut or a converted character
    // shows up in the comparison.
    const QByteArray layout = QByteArray("<layout>Şube</layout>").repeated(5000);
    WriteLocal(u"FR3/ADISYON.FR3"_s, layout);
    {
        FtpBatch batch(server.Connection(), &mLog, nullptr);
        ASSERT_TRUE(batch.Connect());
        EXPECT_TRUE(batch.UploadFile(Job(u"FR3/ADISYON.FR3"_s)));
        EXPECT_FALSE(batch.Failed()) << mLog.failed.join(u'\n').toStdString();
    }
    EXPECT_EQ(server.Get(u"Plimo/Plimo/FR3/ADISYON.FR3"_s), layout);
    EXPECT_EQ(ParseHashList(server.Get(u"Plimo/Plimo/FR3/SHA256SUMS"_s)).value(u"ADISYON.FR3"_s), Sha256Hex(layout));
    EXPECT_EQ(mLog.arrived, QStringList{Local(u"FR3/ADISYON.FR3"_s) + u" dosyasi yüklendi."_s});

    // Gives the local file other contents than the server's, so the download has something to
    // replace and to keep.
    WriteLocal(u"FR3/ADISYON.FR3"_s, "eski");
    // An older layout others could read: neither the new one nor the kept copy may be.
    const QFileDevice::Permissions wide =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    ASSERT_TRUE(QFile::setPermissions(Local(u"FR3/ADISYON.FR3"_s), wide));
    mLog = {};
    FtpBatch batch(server.Connection(), &mLog, nullptr);
    ASSERT_TRUE(batch.Connect());
    EXPECT_TRUE(batch.DownloadFile(Job(u"FR3/ADISYON.FR3"_s)));
    EXPECT_EQ(ReadLocal(u"FR3/ADISYON.FR3"_s), layout);
    // Sorted by name, the new layout comes first because its name is a prefix of the kept copy's.
    const QStringList names = LocalNames(u"FR3"_s);
    ASSERT_EQ(names.size(), 2) << names.join(u' ').toStdString();
    EXPECT_TRUE(names[1].startsWith(u"ADISYON.FR3_"_s)) << "the old layout stays beside the new one";
    EXPECT_EQ(ReadLocal(u"FR3/"_s + names[1]), "eski");
    const QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    for (const QString& name : names) {
        // Qt reports the current user's rights next to the owner's. Those bits are masked out so
        // that just owner, group and others are compared.
        const QFileDevice::Permissions mode =
            QFile::permissions(Local(u"FR3/"_s + name)) &
            ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
        EXPECT_EQ(mode, ownerOnly) << name.toStdString();
    }
    EXPECT_EQ(mLog.arrived, QStringList{Local(u"FR3/ADISYON.FR3"_s) + u" dosyasi indirildi."_s});
    EXPECT_TRUE(mLog.statuses.contains(u"ADISYON.FR3 ftp sitesinden indiriliyor."_s));
}

TEST_F(FtpBatchTest, AnUploadKeepsTheServersOlderCopyWithItsHash)
{
    LocalFtpServer server({});
    KAVIX_REQUIRE_SERVER(server);
    // The first upload finds nothing to keep; the second must move "birinci" aside before "ikinci"
    // takes its name.
    Publish(server, u"FR3/A.FR3"_s, "birinci");
    Publish(server, u"FR3/A.FR3"_s, "ikinci");
    const QStringList names = server.Names(u"Plimo/Plimo/FR3"_s);
    // The new file, the hash list and the kept copy. SHA256SUMS sorts before the SIL_ name because
    // H precedes I.
    ASSERT_EQ(names.size(), 3) << names.join(u' ').toStdString();
    EXPECT_EQ(names[0], u"A.FR3"_s);
    EXPECT_EQ(names[1], u"SHA256SUMS"_s);
    const QString kept = names[2];
    EXPECT_TRUE(kept.startsWith(u"SIL_A.FR3_"_s)) << kept.toStdString();
    EXPECT_EQ(server.Get(u"Plimo/Plimo/FR3/"_s + kept), "birinci");
    EXPECT_EQ(server.Get(u"Plimo/Plimo/FR3/A.FR3"_s), "ikinci");
    const QHash<QString, QByteArray> hashes = ParseHashList(server.Get(u"Plimo/Plimo/FR3/SHA256SUMS"_s));
    EXPECT_EQ(hashes.value(u"A.FR3"_s), Sha256Hex("ikinci"));
    // The kept copy needs an entry under its new name, since a download refuses a file that the
    // hash list lacks.
    EXPECT_EQ(hashes.value(kept), Sha256Hex("birinci"));
}

// Each way a download can go wrong leaves the site's layout as it was and no temp file.
struct RefusedCase
{
    const char* name;
    // Prepares the server; the layout asked for is FR3/A.FR3.
    std::function<void(FtpBatchTest&, LocalFtpServer&)> prepare;
    LocalFtpServer::Options options;
    // Compared as a prefix, after the local path, so a case may leave the end of the reason open.
    QString expectedLine;
};

// Publish is protected in the fixture; the using-declaration makes it public so the lambdas in the
// case table can call it.
class FtpRefusedDownload : public FtpBatchTest, public ::testing::WithParamInterface<RefusedCase>
{
public:
    using FtpBatchTest::Publish;
};

TEST_P(FtpRefusedDownload, LeavesTheLayoutAsItWas)
{
    const RefusedCase& c = GetParam();
    LocalFtpServer server(c.options);
    KAVIX_REQUIRE_SERVER(server);
    c.prepare(*this, server);
    WriteLocal(u"FR3/A.FR3"_s, "yerel");
    FtpBatch batch(server.Connection(), &mLog, nullptr);
    ASSERT_TRUE(batch.Connect());
    EXPECT_FALSE(batch.DownloadFile(Job(u"FR3/A.FR3"_s)));
    EXPECT_EQ(ReadLocal(u"FR3/A.FR3"_s), "yerel");
    // The exact list matters: a leftover partial download or a copy set aside too early would add
    // a second name.
    EXPECT_EQ(LocalNames(u"FR3"_s), QStringList{u"A.FR3"_s}) << "no temp file, no kept copy";
    EXPECT_TRUE(mLog.arrived.isEmpty());
    ASSERT_EQ(mLog.failed.size(), 1);
    EXPECT_TRUE(mLog.failed[0].startsWith(Local(u"FR3/A.FR3"_s) + c.expectedLine)) << mLog.failed[0].toStdString();
}

// 16 bytes times 65,536 is 1,048,576, well above the 100000 in the drop option, so the transfer is
// cut with most of the file outstanding.
const QByteArray kBig = QByteArray("0123456789abcdef").repeated(64 * 1024);

INSTANTIATE_TEST_SUITE_P(
    Cases, FtpRefusedDownload,
    ::testing::Values(
        RefusedCase{"MissingOnTheServer", [](FtpBatchTest&, LocalFtpServer&) {}, {},
                    u" alınamadı..Nedeni: FTP sitesinde bu dosya yok "_s},
        RefusedCase{"MissingFolderOnTheServer",
                    [](FtpBatchTest&, LocalFtpServer& server) { server.Put(u"Plimo/Plimo/RPR/B.RPR"_s, "b"); }, {},
                    u" alınamadı..Nedeni: FTP sitesinde bu dosya yok "_s},
        RefusedCase{"CutInTheMiddle",
                    [](FtpBatchTest& test, LocalFtpServer& server) {
                        // The downcast is valid because the test passes itself, and its class
                        // derives from FtpRefusedDownload. The upload has to succeed on this same
                        // server, so the drop must not affect uploads.
                        static_cast<FtpRefusedDownload&>(test).Publish(server, u"FR3/A.FR3"_s, kBig);
                    },
                    {.drop = u"A.FR3:100000"_s}, u" alınamadı..Nedeni: "_s},
        RefusedCase{"ChangedAfterItsUpload",
                    [](FtpBatchTest& test, LocalFtpServer& server) {
                        // Publish records the hash of the first contents; Put then replaces the
                        // bytes and leaves the hash list alone, so the two disagree.
                        static_cast<FtpRefusedDownload&>(test).Publish(server, u"FR3/A.FR3"_s, "gercek");
                        server.Put(u"Plimo/Plimo/FR3/A.FR3"_s, "degismis");
                    },
                    {}, u" alınamadı..Nedeni: dosya FTP sitesindeki özet listesiyle uyuşmuyor"_s},
        RefusedCase{"NotInTheHashList",
                    [](FtpBatchTest&, LocalFtpServer& server) { server.Put(u"Plimo/Plimo/FR3/A.FR3"_s, "elle"); },
                    {}, u" alınamadı..Nedeni: dosya FTP sitesindeki özet listesinde yok"_s}),
    [](const ::testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

TEST_F(FtpBatchTest, TheCutDownloadWasRefusedByTheTransferItself)
{
    LocalFtpServer server({.drop = u"A.FR3:100000"_s});
    KAVIX_REQUIRE_SERVER(server);
    Publish(server, u"FR3/A.FR3"_s, kBig);
    FtpClient client(server.Connection());
    const QString file = mSite.path() + u"/parca"_s;
    // Goes below the batch to FtpClient, where no hash list is consulted, so the failure has to
    // come from the transfer.
    const FtpReply reply = client.Download(u"Plimo/Plimo/FR3/A.FR3"_s, file);
    EXPECT_FALSE(reply.ok) << "a dropped connection is a failure, not a short file";
    EXPECT_FALSE(reply.reason.isEmpty());
    // Also holds if no file was left, as QFileInfo gives size 0 for a missing one.
    EXPECT_LT(QFileInfo(file).size(), kBig.size());
}

TEST_F(FtpBatchTest, FtpsCarriesTheExchangeAndChecksTheServer)
{
    LocalFtpServer server({.tls = true});
    KAVIX_REQUIRE_SERVER(server);
    Publish(server, u"FR3/A.FR3"_s, "sifreli", true);
    {
        FtpBatch batch(server.Connection(true), &mLog, nullptr);
        ASSERT_TRUE(batch.Connect());
        EXPECT_TRUE(batch.DownloadFile(Job(u"FR3/A.FR3"_s))) << mLog.failed.join(u'\n').toStdString();
        EXPECT_EQ(ReadLocal(u"FR3/A.FR3"_s), "sifreli");
    }
    // A certificate nobody vouches for is refused, and so is a server without TLS; each is
    // told in Turkish with the server named, nothing of the library's English.
    LocalFtpServer plain({});
    KAVIX_REQUIRE_SERVER(plain);
    // Each connection differs from a working one in a single respect. This one loses the CA file;
    // the other demands TLS from a server without it, and gets a CA file so that its absence
    // cannot be the cause.
    FtpConnection untrusted = server.Connection(true);
    untrusted.caFile.clear();
    FtpConnection clear = plain.Connection(false);
    clear.tlsRequired = true;
    clear.caFile = server.Certificate();
    const struct
    {
        const char* name;
        FtpConnection connection;
        QString told;
    } cases[] = {
        {"an untrusted certificate", untrusted, u"FTP sunucusunun (%1) sertifikası doğrulanamadı."_s},
        {"no TLS", clear,
         u"FTP sunucusu (%1) şifreli bağlantıyı (TLS) kabul etmedi; şifresiz bağlantı kurulmaz."_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied for each case, so the count of one below belongs to this connection attempt.
        mLog.failed.clear();
        EXPECT_FALSE(FtpBatch(c.connection, &mLog, nullptr).Connect());
        ASSERT_EQ(mLog.failed.size(), 1);
        EXPECT_TRUE(mLog.failed[0].contains(c.told.arg(c.connection.host))) << mLog.failed[0].toStdString();
        EXPECT_FALSE(mLog.failed[0].contains(u"SSL"_s)) << mLog.failed[0].toStdString();
    }
}

TEST_F(FtpBatchTest, AWrongPasswordIsAFailedConnectionThatNeverNamesIt)
{
    LocalFtpServer server({});
    KAVIX_REQUIRE_SERVER(server);
    FtpConnection wrong = server.Connection();
    wrong.password = u"Yanlis-Parola-99"_s;
    FtpBatch batch(wrong, &mLog, nullptr);
    EXPECT_FALSE(batch.Connect());
    ASSERT_EQ(mLog.failed.size(), 1);
    // The server's own refusal follows the Turkish sentence, then where its files are looked for.
    EXPECT_TRUE(
        mLog.failed[0].startsWith(u"FTP ye bağlanılamadı....Nedeni: FTP sunucusu (%1) kullanıcı adını veya "
                                  u"şifreyi kabul etmedi. Sunucunun cevabı: \"530 "_s.arg(server.Host())))
        << mLog.failed[0].toStdString();
    EXPECT_TRUE(mLog.failed[0].endsWith(u"\" (sunucudaki klasör: Plimo/Plimo/)"_s))
        << mLog.failed[0].toStdString();
    // The password is distinctive enough that finding it in the message could not be a
    // coincidence.
    EXPECT_FALSE(mLog.failed[0].contains(u"Yanlis-Parola-99"_s));
    EXPECT_EQ(mLog.statuses.last(), server.Host() + u" FTP Server\"ına Bağlanılamadı. "_s);
}

TEST_F(FtpBatchTest, AFolderComesDownWithItsSubfolders)
{
    LocalFtpServer server({});
    KAVIX_REQUIRE_SERVER(server);
    Publish(server, u"Sablon/A.FR3"_s, "a");
    Publish(server, u"Sablon/Alt/B.FR3"_s, "b");
    // Put adds no hash entry, so this file must be refused while its neighbours, uploaded through
    // Publish, arrive.
    server.Put(u"Plimo/Plimo/Sablon/Alt/C.FR3"_s, "hash listesinde yok");
    FtpBatch batch(server.Connection(), &mLog, nullptr);
    ASSERT_TRUE(batch.Connect());
    // One refused file makes the whole call return false, yet the files that did arrive stay in
    // place.
    EXPECT_FALSE(batch.DownloadDirectory(u"Plimo/Plimo/Sablon"_s, Local(u"Yerel"_s)));
    EXPECT_EQ(ReadLocal(u"Yerel/A.FR3"_s), "a");
    EXPECT_EQ(ReadLocal(u"Yerel/Alt/B.FR3"_s), "b");
    EXPECT_EQ(LocalNames(u"Yerel"_s), (QStringList{u"A.FR3"_s, u"Alt"_s})) << "no hash list is copied";
    EXPECT_EQ(LocalNames(u"Yerel/Alt"_s), QStringList{u"B.FR3"_s});
    EXPECT_EQ(mLog.failed.last(), u"C.FR3 indirilemedi"_s);
    EXPECT_TRUE(mLog.statuses.contains(u"Plimo/Plimo/Sablon/Alt dizini indiriliyor."_s));

    mLog = {};
    // The same connected batch is used again after a failure. A missing folder gives one line for
    // the folder itself.
    EXPECT_FALSE(batch.DownloadDirectory(u"Plimo/Plimo/Yok"_s, Local(u"Yok"_s)));
    ASSERT_EQ(mLog.failed.size(), 1);
    EXPECT_TRUE(mLog.failed[0].startsWith(u"Plimo/Plimo/Yok alınamadı...Nedeni: "_s));
}

TEST_F(FtpBatchTest, AStoppedFolderDownloadEndsAfterTheFileUnderWay)
{
    LocalFtpServer server({});
    KAVIX_REQUIRE_SERVER(server);
    for (const QString& name : {u"A.FR3"_s, u"B.FR3"_s, u"C.FR3"_s})
        Publish(server, u"Sablon/"_s + name, name.toUtf8());
    // Declared before the batch, which holds its address, so it is destroyed after it.
    std::atomic_bool cancel{false};
    // Stopped as the first file arrives, as "&Durdur" would.
    mLog.onLine = [&](const FtpLine& line) {
        if (line.ok)
            cancel = true;
    };
    FtpBatch batch(server.Connection(), &mLog, &cancel);
    ASSERT_TRUE(batch.Connect());
    // A.FR3 arrives, its line sets the flag through onLine, and the batch stops before B.FR3. The
    // result is false although no file failed; Cancelled() tells the two apart.
    EXPECT_FALSE(batch.DownloadDirectory(u"Plimo/Plimo/Sablon"_s, Local(u"Yerel"_s)));
    EXPECT_EQ(LocalNames(u"Yerel"_s), QStringList{u"A.FR3"_s});
    EXPECT_TRUE(batch.Cancelled());
}

} // namespace

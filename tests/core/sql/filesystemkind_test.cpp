/*
 * Checks how a file system is classed as NFS, SMB or local, by its magic number or by a path, and
 * what text refuses a database file on a network share. The parameterised cases feed numbers to
 * FileSystemKindOf; the two plain tests call NetworkFileSystemRefusal and FileSystemKindAt. No
 * mounted share is needed, because the refusal takes the kind as an argument and the path test
 * compares two answers about the same temporary folder.
 */
#include "filesystemkind.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdint>

using namespace Qt::StringLiterals;

namespace {

struct MagicCase
{
    // Becomes part of the test's name through the lambda below, so it has to be unique and made of
    // letters, digits and underscores.
    const char* name;
    // Wide enough for both readings of a 32-bit number with its top bit set: 0xFF534D42 is
    // 4283649346 as it stands and -11317950 when sign-extended.
    std::int64_t magic;
    FileSystemKind kind;
};

class FileSystemMagic : public ::testing::TestWithParam<MagicCase>
{
};

TEST_P(FileSystemMagic, TellsTheNetworkFileSystems)
{
    EXPECT_EQ(FileSystemKindOf(GetParam().magic), GetParam().kind);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FileSystemMagic,
    ::testing::Values(MagicCase{"nfs", 0x6969, FileSystemKind::Nfs},
                      MagicCase{"smb", 0x517B, FileSystemKind::Smb},
                      MagicCase{"cifs", 0xFF534D42, FileSystemKind::Smb},
                      MagicCase{"smb2", 0xFE534D42, FileSystemKind::Smb},
                      // A signed f_type gives the SMB numbers sign-extended.
                      MagicCase{"cifs_signed", std::int64_t(std::int32_t(0xFF534D42u)), FileSystemKind::Smb},
                      MagicCase{"smb2_signed", std::int64_t(std::int32_t(0xFE534D42u)), FileSystemKind::Smb},
                      MagicCase{"ext4", 0xEF53, FileSystemKind::Local},
                      MagicCase{"xfs", 0x58465342, FileSystemKind::Local},
                      MagicCase{"btrfs", 0x9123683E, FileSystemKind::Local},
                      MagicCase{"tmpfs", 0x01021994, FileSystemKind::Local},
                      MagicCase{"overlay", 0x794C7630, FileSystemKind::Local},
                      MagicCase{"zero", 0, FileSystemKind::Local}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NetworkFileSystemRefusal, PointsToPostgresAndNamesTheFile)
{
    const QString file = u"/mnt/paylasim/DB/SORVANA.db"_s;
    // An empty text stands for no refusal.
    EXPECT_TRUE(NetworkFileSystemRefusal(file, FileSystemKind::Local).isEmpty());
    for (const FileSystemKind kind : {FileSystemKind::Nfs, FileSystemKind::Smb}) {
        const QString text = NetworkFileSystemRefusal(file, kind);
        EXPECT_TRUE(text.contains(u"ağ dosya sistemi"_s)) << text.toStdString();
        EXPECT_TRUE(text.contains(u"PostgreSQL"_s)) << text.toStdString();
        EXPECT_TRUE(text.contains(file)) << text.toStdString();
    }
    EXPECT_TRUE(NetworkFileSystemRefusal(file, FileSystemKind::Nfs).contains(u"NFS"_s));
    EXPECT_TRUE(NetworkFileSystemRefusal(file, FileSystemKind::Smb).contains(u"SMB/CIFS"_s));
}

// A file not made yet is judged by the folder it will be made in.
TEST(FileSystemKindAt, LooksAtTheNearestExistingFolder)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    // The temporary folder may itself lie on a share, so its own kind is the yardstick and not a
    // fixed Local.
    const FileSystemKind here = FileSystemKindAt(temp.path());
    // Neither DB nor YOK exists, so the lookup has to climb past two missing folders before it
    // reaches the temporary one.
    EXPECT_EQ(FileSystemKindAt(QDir(temp.path()).filePath(u"DB/YOK/SORVANA.db"_s)), here);
}

} // namespace

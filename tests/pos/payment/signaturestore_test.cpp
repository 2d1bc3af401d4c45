/*
 * Checks that a bill's signature image is kept as a bitmap named after the bill number, in ADSIMZA
 * under the site folder. Each test points the global site folder at its own temporary directory
 * and clears it afterwards. Scripted dialogs collect the store's messages, so the tests also prove
 * when it stays silent. The two failure tests block the folder in different ways and expect the
 * same message, told once.
 */
#include "signaturestore.h"

#include "dialogs.h"
#include "scripteddialogs.h"
#include "sitefolder.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

class SignatureStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mSite.isValid());
        SetSiteFolder(mSite.path());
    }
    void TearDown() override { SetSiteFolder({}); }

    static QImage Signature(QColor ink)
    {
        QImage image(40, 20, QImage::Format_RGB32);
        image.fill(Qt::white);
        // This is the only pixel that is not white, so its colour tells which of two saves is on
        // disk.
        image.setPixelColor(10, 10, ink);
        return image;
    }

    QTemporaryDir mSite;
    ScriptedDialogs mDialogs;
    // Built from mDialogs, so it must stay declared after it; destruction runs in reverse and ends
    // the scope first.
    DialogsScope mScope{mDialogs};
    SignatureStore mStore;
};

TEST_F(SignatureStoreTest, EachBillHasItsFileInTheSiteFolder)
{
    const QString path = mStore.PathFor(4711);
    EXPECT_EQ(path, QDir(mSite.path()).filePath(u"ADSIMZA/4711.bmp"_s));
    EXPECT_FALSE(mStore.Exists(4711));
    EXPECT_FALSE(mStore.Load(4711).has_value());
}

TEST_F(SignatureStoreTest, SaveReplacesAndRemoveDeletes)
{
    ASSERT_TRUE(mStore.Save(7, Signature(Qt::black)));
    EXPECT_TRUE(mStore.Exists(7));
    EXPECT_FALSE(mStore.Exists(8));
    ASSERT_TRUE(mStore.Save(7, Signature(Qt::red)));
    const std::optional<QImage> loaded = mStore.Load(7);
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(loaded->pixelColor(10, 10), QColor(Qt::red));
    EXPECT_EQ(QDir(mSite.path() + u"/ADSIMZA"_s).entryList(QDir::Files), QStringList{u"7.bmp"_s})
        << "no temporary file is left";
    mStore.Remove(7);
    EXPECT_FALSE(mStore.Exists(7));
    EXPECT_TRUE(mDialogs.Texts().isEmpty());
}

TEST_F(SignatureStoreTest, AFolderThatCannotBeWrittenIsReported)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "the superuser writes into read-only folders";
    const QString folder = mStore.PathFor(1).section(u'/', 0, -2);
    // Mode 0500 takes away only the owner's write access. The folder must exist here although
    // nothing was saved, or chmod would fail.
    ASSERT_EQ(chmod(QFile::encodeName(folder).constData(), 0500), 0);
    EXPECT_FALSE(mStore.Save(1, Signature(Qt::black)));
    // Restored before the checks, so the temporary directory can be deleted even when one of them
    // fails.
    chmod(QFile::encodeName(folder).constData(), 0700);
    EXPECT_FALSE(mStore.Exists(1));
    ASSERT_EQ(mDialogs.Texts().size(), 1);
    EXPECT_TRUE(mDialogs.Texts().first().startsWith(u"İmza kaydedilemedi: "_s));
}

TEST_F(SignatureStoreTest, AFileInPlaceOfTheFolderIsReported)
{
    QFile blocker(QDir(mSite.path()).filePath(u"ADSIMZA"_s));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_FALSE(mStore.Save(3, Signature(Qt::black)));
    EXPECT_FALSE(mStore.Exists(3));
    EXPECT_FALSE(mStore.Load(3).has_value());
    mStore.Remove(3);
    // Load and Remove add no text of their own; the single one comes from Save.
    ASSERT_EQ(mDialogs.Texts().size(), 1);
    EXPECT_TRUE(mDialogs.Texts().first().startsWith(u"İmza kaydedilemedi: "_s));
}

} // namespace

/*
 * Checks how layout files are named when copied, deleted, renamed, keyed to a printer and mailed.
 * The fixture works in a temporary folder, because the copy, delete and rename functions answer by
 * what exists on disk: a test touches empty files, asks for a name and compares it with the
 * expected path. The last test needs no files and compares strings.
 */
#include "raporsecfiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class RaporSecFilesTest : public ::testing::Test
{
protected:
    QString Path(const QString& relative) const { return QDir(mTemp.path()).filePath(relative); }
    // QFile::open does not create folders, so the parent path is made first; the file closes when
    // it goes out of scope and stays empty.
    void Touch(const QString& relative) const
    {
        QDir().mkpath(QFileInfo(Path(relative)).absolutePath());
        QFile file(Path(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    QTemporaryDir mTemp;
};

TEST_F(RaporSecFilesTest, CopiesAndDeletedLayoutsTakeTheSmallestFreeNumber)
{
    Touch(u"LISTE.FR3"_s);
    EXPECT_EQ(RaporSecCopyName(Path(u"LISTE.FR3"_s)), Path(u"LISTE.FR3 Kopya 1"_s));
    Touch(u"LISTE.FR3 Kopya 1"_s);
    EXPECT_EQ(RaporSecCopyName(Path(u"LISTE.FR3"_s)), Path(u"LISTE.FR3 Kopya 2"_s));
    // A gap is filled first.
    Touch(u"LISTE.FR3 Kopya 3"_s);
    EXPECT_EQ(RaporSecCopyName(Path(u"LISTE.FR3"_s)), Path(u"LISTE.FR3 Kopya 2"_s));

    EXPECT_EQ(RaporSecDeletedName(Path(u"LISTE.FR3"_s)), Path(u"SIL/LISTE.FR3 Sil-1"_s));
    Touch(u"SIL/LISTE.FR3 Sil-1"_s);
    EXPECT_EQ(RaporSecDeletedName(Path(u"LISTE.FR3"_s)), Path(u"SIL/LISTE.FR3 Sil-2"_s));
}

TEST_F(RaporSecFilesTest, ARenameStaysInTheFolderAndNeverOverwrites)
{
    Touch(u"LISTE.FR3"_s);
    Touch(u"ESKI.FR3"_s);
    struct Case
    {
        QString answer;
        QString target;
        QString error;
    };
    // Blanks around the answer are trimmed. An empty answer or the file's own name gives neither
    // target nor error, meaning nothing to do; a taken name or one with a separator gives an
    // error.
    const Case cases[] = {
        {u"YENI.FR3"_s, Path(u"YENI.FR3"_s), {}},
        {u"  YENI.FR3 "_s, Path(u"YENI.FR3"_s), {}},
        {QString(), {}, {}},
        {u"LISTE.FR3"_s, {}, {}},
        {u"ESKI.FR3"_s, {}, QString::fromUtf16(kRenameExists)},
        {u"../DISARI.FR3"_s, {}, QString::fromUtf16(kRenameNotAName)},
        {u"ALT/YENI.FR3"_s, {}, QString::fromUtf16(kRenameNotAName)},
        {u"..\\DISARI.FR3"_s, {}, QString::fromUtf16(kRenameNotAName)},
        {u".."_s, {}, QString::fromUtf16(kRenameNotAName)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer.toStdString());
        // Starts non-empty to prove that the call clears the text when there is no error.
        QString error = u"stale"_s;
        EXPECT_EQ(RaporSecRenameTarget(Path(u"LISTE.FR3"_s), c.answer, error), c.target);
        EXPECT_EQ(error, c.error);
    }
}

TEST(RaporSecNames, PrinterKeysAndMailedPdfs)
{
    EXPECT_EQ(RaporSecPrinterKey(u"KASA1"_s, false, u"RPRTSR/TFStok/"_s, u"/site/RPRTSR/TFStok/A.FR3"_s),
              u"KASA1 Std Yazıcı"_s);
    EXPECT_EQ(RaporSecPrinterKey(u"KASA1"_s, true, u"RPRTSR/TFStok/"_s, u"/site/RPRTSR/TFStok/A.FR3"_s),
              u"KASA1 RPRTSR/TFStok/ /site/RPRTSR/TFStok/A.FR3 Std Yazıcı"_s);
    // Only the time goes into the name, padded to two digits: 9:05:07 becomes 09_05_07.
    EXPECT_EQ(RaporSecMailPdf(u"/site/Export/"_s, u"LISTE.FR3"_s, QDateTime(QDate(2026, 3, 1), QTime(9, 5, 7))),
              u"/site/Export/LISTE.FR3_09_05_07.pdf"_s);
}

} // namespace

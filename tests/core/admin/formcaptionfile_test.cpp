/*
 * Checks a text file that lists form captions one per line in UTF-8: appending adds a caption
 * unless a whole line already holds it, and returns false when the file cannot be written.
 */
#include "formcaptionfile.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QString Read(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return u"<missing>"_s;
    return QString::fromUtf8(file.readAll());
}

TEST(FormCaptionFile, AddsEachCaptionOnce)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"Users.Cfg"_s);
    EXPECT_TRUE(AppendFormCaption(path, u"Garson Seçimi"_s));
    EXPECT_TRUE(AppendFormCaption(path, u"Kredi Kartını Seçiniz"_s));
    EXPECT_TRUE(AppendFormCaption(path, u"Garson Seçimi"_s));
    EXPECT_EQ(Read(path), u"Garson Seçimi\nKredi Kartını Seçiniz\n"_s);
}

TEST(FormCaptionFile, KeepsTheLinesOfAnOlderFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"Users.Cfg"_s);
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The bytes C4 B1 are "ı" in UTF-8. Mixed with a CRLF and a last line without an end, they
        // show that only a real addition rewrites the line ends, and that "Stok" is not taken for
        // "Stok Kartları".
        file.write("Stok Kartlar\xc4\xb1\r\nKasa");
    }
    EXPECT_TRUE(AppendFormCaption(path, u"Kasa"_s));
    EXPECT_EQ(Read(path), u"Stok Kartları\r\nKasa"_s) << "a caption already listed changes nothing";
    EXPECT_TRUE(AppendFormCaption(path, u"Stok"_s));
    EXPECT_EQ(Read(path), u"Stok Kartları\nKasa\nStok\n"_s);
}

TEST(FormCaptionFile, FailsWhenTheFileCannotBeWritten)
{
    QTemporaryDir dir;
    EXPECT_FALSE(AppendFormCaption(dir.filePath(u"missing/Users.Cfg"_s), u"Kasa"_s));
}

} // namespace

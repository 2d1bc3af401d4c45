// Reading report files: the parts of a well-formed file, the kind line's rules, the fields
// the slots give, damaged files and the per-backend variant folder.

#include "rprfile.h"

#include "sitefolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The first line is the SQL, the second the kind, and the three after them are the template. The
// padding around 1 and the \r\n endings are part of the test. [BUGUN   ] stands outside the
// braces, the other slots inside them.
const QString kWellFormed = u"SELECT KODU, ADI, TUTAR, TARIH FROM CARI ORDER BY KODU\r\n"
                            u" 1 \r\n"
                            u"          CARİ HESAP LİSTESİ\r\n"
                            u"Tarih : [BUGUN   ]\r\n"
                            u"{[^KODU  ][ADI      ][+TUTAR:N ][TARIH:D   ][#SIRA]}\r\n"_s;

TEST(RprFileTest, AWellFormedFileGivesItsSqlKindTitleAndFields)
{
    QString error;
    const std::optional<RprFile> file = ParseRprFile(u"CARI.RPR"_s, u"/r/CARI.RPR"_s, kWellFormed, &error);
    ASSERT_TRUE(file) << error.toStdString();
    EXPECT_EQ(file->sql, u"SELECT KODU, ADI, TUTAR, TARIH FROM CARI ORDER BY KODU"_s);
    EXPECT_EQ(file->outputType, 1);
    EXPECT_EQ(file->title, u"CARİ HESAP LİSTESİ"_s);
    // The title is read from the template but not taken out of it: title, date line and detail
    // line make 3, and the final line break adds no fourth.
    EXPECT_EQ(file->templateLines.size(), 3);
    // Header slots are no fields; "#" slots are skipped; type marks are dropped.
    EXPECT_EQ(file->fields, (QStringList{u"KODU"_s, u"ADI"_s, u"TUTAR"_s, u"TARIH"_s}));
    // Lookup ignores case. The type comes from the mark in the slot: ":N" is a number, ":D" a
    // date, and no mark means text.
    EXPECT_EQ(FieldTypeOf(*file, u"tutar"_s), RprFieldType::Number);
    EXPECT_EQ(FieldTypeOf(*file, u"TARIH"_s), RprFieldType::Date);
    EXPECT_EQ(FieldTypeOf(*file, u"ADI"_s), RprFieldType::Text);
    EXPECT_FALSE(file->IsLabel());
}

TEST(RprFileTest, AKindLineThatIsNoNumberStaysInTheTemplate)
{
    // "A LISTESI" stands where the kind belongs. It is kept as the first template line, so no
    // printed text is lost, and the kind stays unset instead of becoming 0. The error pointer may
    // be null.
    const std::optional<RprFile> file =
        ParseRprFile(u"X.RPR"_s, u"X.RPR"_s, u"SELECT A FROM T\nA LISTESI\n{[A ]}\n"_s, nullptr);
    ASSERT_TRUE(file);
    EXPECT_FALSE(file->outputType);
    EXPECT_EQ(file->templateLines.first(), u"A LISTESI"_s);
    EXPECT_EQ(file->title, u"A LISTESI"_s);
}

TEST(RprFileTest, ALabelFileCollectsTheFieldsOfEveryLine)
{
    // There are no braces here, so slots that would be header text in a report do count as fields,
    // in the order of the lines.
    const std::optional<RprFile> file =
        ParseRprFile(u"ETIKET.SBL"_s, u"ETIKET.SBL"_s, u"SELECT ADI, ADRES FROM M\n0\n[ADI   ]\n[ADRES  ]\n"_s, nullptr);
    ASSERT_TRUE(file);
    EXPECT_TRUE(file->IsLabel());
    EXPECT_EQ(file->fields, (QStringList{u"ADI"_s, u"ADRES"_s}));
}

TEST(RprFileTest, DamagedFilesAreReportedWithTheirPath)
{
    // Blank lines count as empty. The open quote case begins with SELECT and is still refused, so
    // looking at the first word is not enough to accept a statement.
    const struct
    {
        const char* name;
        QString text;
        QString reason;
    } cases[] = {
        {"empty", QString(), u"dosya boş"_s},
        {"blank lines", u"\n\n  \n"_s, u"dosya boş"_s},
        {"template without SQL", u"{[ADI ]}\n0\n"_s, u"ilk satır bir SQL cümlesi değil"_s},
        {"binary", QString::fromLatin1("\x01\x02PK\x03", 5), u"ilk satır bir SQL cümlesi değil"_s},
        {"open quote", u"SELECT 'abc FROM T\n0\n{[A]}"_s, u"ilk satır bir SQL cümlesi değil"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        EXPECT_FALSE(ParseRprFile(u"B.RPR"_s, u"/r/B.RPR"_s, c.text, &error));
        // The message carries the full path given as the second argument, not the bare name,
        // followed by the reason.
        EXPECT_EQ(error, QString::fromUtf16(kRprDamaged).arg(u"/r/B.RPR"_s, c.reason));
    }
}

class RprSiteFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mDir.isValid());
        SetSiteFolder(mDir.path());
    }
    // The site folder outlives a single test, and mDir is deleted with the fixture, so the setting
    // is cleared before it could point at a removed folder.
    void TearDown() override { SetSiteFolder(QString()); }
    // The folders in `name` are made on the way, since QFile creates none. A failed ASSERT leaves
    // only this helper, not the test that called it.
    void Write(const QString& name, const QByteArray& bytes)
    {
        const QString path = QDir(mDir.path()).filePath(name);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QTemporaryDir mDir;
};

TEST_F(RprSiteFiles, TheBackendsVariantIsPreferredAndOldFilesReadInTheirCodePage)
{
    // An old file in the Turkish Windows code page: "RAPORU" with a dotted capital İ before it.
    Write(u"RPR/A.RPR"_s, QByteArray("SELECT 1 AS X\r\n0\r\nGENEL \xDD\xDETEM RAPORU\r\n{[X]}\r\n"));
    Write(u"RprPostgreSQL/A.RPR"_s, QByteArray("SELECT 2 AS X\n0\n{[X]}\n"));

    const QString forSqlite = RprFilePath(u"A.RPR"_s, SqlBackend::Sqlite);
    QString error;
    const std::optional<RprFile> old = ReadRprFile(u"A.RPR"_s, forSqlite, &error);
    ASSERT_TRUE(old) << error.toStdString();
    EXPECT_EQ(old->sql, u"SELECT 1 AS X"_s);
    // The bytes DD DE cannot be UTF-8, because DD needs a continuation byte after it and DE is
    // none. In the code page they are İ and Ş, which gives İŞTEM.
    EXPECT_EQ(old->title, u"GENEL İŞTEM RAPORU"_s);

    // The name is asked for in lower case and still has to lead to A.RPR in the variant folder.
    // SELECT 2 proves which of the two files was read.
    const std::optional<RprFile> variant =
        ReadRprFile(u"A.RPR"_s, RprFilePath(u"a.rpr"_s, SqlBackend::Postgres), &error);
    ASSERT_TRUE(variant) << error.toStdString();
    EXPECT_EQ(variant->sql, u"SELECT 2 AS X"_s);
    EXPECT_EQ(RprVariantFolder(SqlBackend::Postgres), u"RprPostgreSQL"_s);
}

TEST_F(RprSiteFiles, AMissingFileNamesItsPath)
{
    // A path is returned even when no file is there, so that the message can name the place that
    // was searched.
    const QString path = RprFilePath(u"YOK.RPR"_s, SqlBackend::Sqlite);
    QString error;
    EXPECT_FALSE(ReadRprFile(u"YOK.RPR"_s, path, &error));
    EXPECT_EQ(error, path + u" Rapor Dosyasi Bulunamadi"_s);
}

} // namespace

/*
 * Checks that report text is split into an SQL statement, a title and a grid layout, first from
 * strings in memory and then from files on disk. Columns turns the layout bytes back into a short
 * list, so a case can name its columns instead of the whole layout. The file test writes one text
 * in four encodings and expects the same SQL and title from each.
 */
#include "rprconversion.h"

#include "gridlayouttext.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The fields of a converted layout, in order, as "FIELD=Caption".
QStringList Columns(const QByteArray& layout)
{
    QStringList columns;
    // An empty layout splits into one empty line and so gives an empty list, which the cases
    // without columns rely on.
    const QStringList lines = QString::fromUtf8(layout).remove(u'\uFEFF').split(u"\r\n"_s);
    QString caption;
    for (const QString& line : lines) {
        // Caption= comes before FieldName= in a column's block, so the caption is held until its
        // field arrives; 8 and 10 are the prefix lengths.
        if (line.startsWith(u"Caption="_s))
            caption = line.mid(8);
        if (line.startsWith(u"FieldName="_s))
            columns << line.mid(10) + u'=' + caption;
    }
    return columns;
}

struct ConversionCase
{
    const char* name;
    QString text;
    QString sql;
    QString caption;
    QStringList columns;
};

TEST(RprConversion, TakesTheSqlTitleAndColumns)
{
    // The ruler of dashes says where each column begins. In the first case the groups start at 0
    // and 6, so Kod pairs with [KOD] and Ad with [AD ], whose padding is cut. Of the marks, ^, +
    // and ~ are dropped, as is a closing colon, while > stays in the field name.
    const ConversionCase cases[] = {
        {"plain", u"SELECT * FROM STOK\nSTOK LISTESI\nKod   Ad\n----- -----\n[KOD] [AD ]\n"_s, u"SELECT * FROM STOK"_s,
         u"STOK LISTESI"_s, {u"KOD=Kod"_s, u"AD=Ad"_s}},
        {"order by dropped", u"SELECT A FROM T order by A\n"_s, u"SELECT A FROM T "_s, QString(), {}},
        {"spaced title, the later wins", u"SELECT 1\nR A P O R U\nSATIŞ RAPORU\n"_s, u"SELECT 1"_s, u"SATIŞ RAPORU"_s,
         {}},
        {"dotted capital I", u"SELECT 1\n   SATIŞ LİSTESİ   \n"_s, u"SELECT 1"_s, u"SATIŞ LİSTESİ"_s, {}},
        {"lower-case title found through LIST", u"SELECT 1\nürün listesi\n"_s, u"SELECT 1"_s, u"ürün listesi"_s,
         {}},
        {"marks before the field",
         u"SELECT 1\nGrup  Tutar  Adet  Not\n----- ------ ----- -----\n[^GRP][+TUT:][~2AD][>NOT]\n"_s, u"SELECT 1"_s,
         QString(), {u"GRP=Grup"_s, u"TUT=Tutar"_s, u"2AD=Adet"_s, u">NOT=Not"_s}},
        {"two blanks between groups keep the columns",
         u"SELECT 1\nKod    Ad\n-----  ----\n[KOD]  [AD]\n"_s, u"SELECT 1"_s, QString(), {u"KOD=Kod"_s, u"AD=Ad"_s}},
        {"an empty slot makes no column", u"SELECT 1\nA    B\n---- ----\n     [B ]\n"_s, u"SELECT 1"_s, QString(),
         {u"B=B"_s}},
        {"a ruler on the last line", u"SELECT 1\nA\n----"_s, u"SELECT 1"_s, QString(), {}},
    };
    for (const ConversionCase& c : cases) {
        SCOPED_TRACE(c.name);
        const RprConversion result = ConvertRprText(c.text);
        EXPECT_EQ(result.sql, c.sql);
        EXPECT_EQ(result.caption, c.caption);
        EXPECT_EQ(Columns(result.gridDesign), c.columns);
        EXPECT_EQ(result.gridDesign.isEmpty(), c.columns.isEmpty());
    }
}

TEST(RprConversion, IndexesCountTheLinesWritten)
{
    // Index and ID carry a running count of the key lines, section headings left out. A column has
    // five such lines, so Index goes 1, 6, 11 and ID is one higher.
    const RprConversion result =
        ConvertRprText(u"SELECT 1\nA    B    C\n---- ---- ----\n[A ] [B ] [C ]\n"_s);
    const QString text = QString::fromUtf8(result.gridDesign);
    for (const char16_t* line : {u"Index=1\r\nID=2", u"Index=6\r\nID=7", u"Index=11\r\nID=12"})
        EXPECT_TRUE(text.contains(QString::fromUtf16(line))) << QString::fromUtf16(line).toStdString();
}

// Shipped and saved report files are UTF-8 without a mark; older ones are in the Turkish
// code page; a mark names any other encoding. The title keeps its Turkish letters in each.
TEST(RprConversion, ReadsAFileInEachEncodingItMayBeWrittenIn)
{
    const QString text = u"SELECT 1\nAÇIK ADİSYONLAR LİSTESİ\n"_s;
    QByteArray utf16 = QByteArray("\xFF\xFE");
    utf16.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    // In the code page bytes, C7 and DD are each followed by a plain letter or line end, which is
    // not valid UTF-8; that tells this case from the first.
    const struct
    {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"UTF-8", text.toUtf8()},
        {"UTF-8 with a mark", QByteArray("\xEF\xBB\xBF") + text.toUtf8()},
        {"Turkish code page", QByteArray("SELECT 1\nA\xC7IK AD\xDDSYONLAR L\xDDSTES\xDD\n")},
        {"UTF-16 with a mark", utf16},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::fromLatin1(c.name) + u".RPR"_s);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
        // QFile buffers its writes, so the file is closed before the conversion opens it by path.
        file.close();
        const RprConversion result = ConvertRprFile(path);
        EXPECT_EQ(result.sql, u"SELECT 1"_s);
        EXPECT_EQ(result.caption, u"AÇIK ADİSYONLAR LİSTESİ"_s);
    }
}

} // namespace

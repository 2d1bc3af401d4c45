/*
 * Checks that a deleted row can be put back from the text its delete left in the log. The first
 * tests need no database: they write column values to text, read them back, and read the older,
 * looser format. The fixture tests then pass such text to UndeleteBuilder on a real table and
 * compare the row, its key and the message for the user. They cover refused rows, taken keys and
 * unique values as well, and the last test checks who may undelete at all. The texts come from a
 * real delete, from WriteDeletedRowText, or from Line() for the older format.
 */
#include "undelete.h"

#include "appglobals.h"
#include "changetext.h"
#include "rights.h"
#include "schemabuilder.h"
#include "settings.h"
#include "tabledefs.h"
#include "tddset.h"
#include "tddsetfixture.h"
#include "tfield.h"

#include <QDateTime>
#include <QSqlQuery>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// ---------------------------------------------------------------------------------------
// The content text of a delete (no database)

TEST(DeletedRowText, EveryValueReadsBackAsItWasWritten)
{
    // The length is given because the data starts with a zero byte, which would otherwise end the
    // string. Line breaks and a colon are included because the text format uses both as
    // separators.
    const QByteArray bytes("\x00\x01\xff\r\n:ab", 8);
    // The values are chosen to collide with the format: separators, escapes, the NULL mark itself,
    // outer blanks, and empty text, which must not turn into NULL.
    const struct
    {
        const char* name;
        TFieldType type;
        QVariant value;
        QString text; // what reads back
        bool isNull = false;
    } cases[] = {
        {"quotes and colon", ftString, u"O'Neil \"Bar\": 5"_s, u"O'Neil \"Bar\": 5"_s},
        {"line breaks and backslashes", ftMemo, u"a\\r\r\nb\\\\n\nc\\"_s, u"a\\r\r\nb\\\\n\nc\\"_s},
        {"text spelling the NULL mark", ftString, u"\\N"_s, u"\\N"_s},
        {"blanks around", ftString, u"  kenar  "_s, u"  kenar  "_s},
        {"empty text", ftString, u""_s, u""_s},
        {"NULL", ftString, QVariant(), QString(), true},
        {"NULL number", ftInteger, QVariant(QMetaType(QMetaType::Int)), QString(), true},
        {"shortest double", ftFloat, 0.1 + 0.2, u"0.30000000000000004"_s},
        {"date-time with milliseconds", ftDateTime, QDateTime(QDate(2026, 3, 4), QTime(14, 35, 7, 250)),
         u"2026-03-04 14:35:07.250"_s},
        {"date-time", ftDateTime, QDateTime(QDate(2026, 3, 4), QTime(9, 0)), u"2026-03-04 09:00:00"_s},
        {"Boolean", ftBoolean, true, u"True"_s},
    };
    // Each case becomes a column named after it, so "quotes and colon" is written as
    // QUOTESANDCOLON. The order is kept, and the loop below compares by index.
    QList<DeletedColumn> columns;
    for (const auto& c : cases)
        columns.append({QString::fromLatin1(c.name).remove(u' ').toUpper(), c.type, c.value});
    // The binary column comes last and has no entry in cases, hence the extra one in the expected
    // size.
    columns.append({u"RESIM"_s, ftBlob, bytes});

    const QString text = WriteDeletedRowText(columns);
    // The marker stands on a line of its own and tells this format from the older one.
    EXPECT_TRUE(text.startsWith(DeletedRowMarker() + u'\r'));
    EXPECT_TRUE(text.contains(u"QUOTESANDCOLON: O'Neil \"Bar\": 5\r"_s)) << "quotes stay";
    const DeletedRowText read = ReadDeletedRowText(text);
    // An assertion that stops the test, since the comparisons below mean nothing if the text was
    // taken for the older format.
    ASSERT_TRUE(read.lossless);
    ASSERT_EQ(read.values.size(), std::size(cases) + 1);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(read.values[i].name, columns[i].name);
        // Checked separately from the text, because NULL and the empty string both read back with
        // an empty text.
        EXPECT_EQ(read.values[i].isNull, cases[i].isNull);
        EXPECT_EQ(read.values[i].text, cases[i].text);
    }
    EXPECT_TRUE(read.values.last().isBinary);
    EXPECT_EQ(read.values.last().bytes, bytes);
}

// Text without the marker is read leniently: values are trimmed, a line without a colon is dropped
// and long values are cut, so the result is not marked lossless.
TEST(DeletedRowText, OlderTextsAreReadLineByLine)
{
    // The line ends are mixed on purpose: CR LF, LF alone and CR alone. The third line has no
    // colon, so six lines give five values.
    const QString old = u"STOKID      : 5\r\nKODU        :   S5  \nbozuk satır\rADI         : Elma: kırmızı\r"
                        u"FIYAT       : \r"_s +
                        u"UZUN        : "_s + QString(1200, u'x') + u'\r';
    const DeletedRowText read = ReadDeletedRowText(old);
    EXPECT_FALSE(read.lossless);
    ASSERT_EQ(read.values.size(), 5);
    EXPECT_EQ(read.values[0].name, u"STOKID"_s);
    EXPECT_EQ(read.values[1].text, u"S5"_s) << "trimmed";
    EXPECT_EQ(read.values[2].text, u"Elma: kırmızı"_s) << "split at the first colon only";
    EXPECT_TRUE(read.values[3].text.isEmpty());
    // The 1000 characters kept are the blank after the colon and 999 of the 1200 letters; trimming
    // removes the blank.
    EXPECT_EQ(read.values[4].text.size(), 999) << "1000 characters after the colon, its blank trimmed";
}

// ---------------------------------------------------------------------------------------
// Putting rows back, on both backends

class UndeleteTest : public TDDSetFixture
{
protected:
    void SetUp() override
    {
        TDDSetFixture::SetUp();
        // Skips and fatal failures in the base SetUp do not stop this function, so it has to check
        // before it uses the database.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Deleting through the dataset writes its text to LOG, and DeleteText reads it from there.
        CreateLog();
        // Covers the column types to be restored. KODU is required and has no default, so a text
        // without it is refused; DURUM is required too but may be absent, as its default 1 fills
        // it.
        Db().Exec(u"CREATE TABLE UKART (UKARTID INT IDENTITY(1,1) NOT NULL PRIMARY KEY, KODU NVARCHAR(20) NOT NULL, "
                  u"ADI NVARCHAR(50), FIYAT FLOAT, TARIH DATETIME, SAAT DATETIME, AKTIF BIT, GRUPID INT, "
                  u"NOTLAR NTEXT, RESIM IMAGE, DURUM INT NOT NULL DEFAULT 1)"_s);
    }

    int Count(const QString& sql) { return Db().Scalar(sql).toInt(); }

    // The columns of a UKART row as text, for comparing rows.
    QStringList Row(qint64 id)
    {
        QStringList row;
        QSqlQuery q = Db().Exec(u"SELECT KODU, ADI, FIYAT, TARIH, SAAT, AKTIF, GRUPID, NOTLAR, RESIM, DURUM FROM UKART "
                                u"WHERE UKARTID = ?"_s,
                                {id});
        // An empty list means that there is no such row, which the tests use to see that a delete
        // took place.
        if (!q.next())
            return row;
        // The bound and the special index 8 follow the SELECT above: ten columns, with RESIM at
        // index 8. Its bytes are compared as hexadecimal because they are no valid text.
        for (int i = 0; i < 10; ++i) {
            const QVariant v = q.value(i);
            row.append(v.isNull() ? u"<NULL>"_s
                                  : (i == 8 ? QString::fromLatin1(v.toByteArray().toHex()) : v.toString()));
        }
        return row;
    }

    // Deletes one row the way the application does and returns the content text logged for it.
    QString DeleteText(const QString& table, const QString& key, const QVariant& id)
    {
        // A user code is set for the delete only and cleared straight after, so later statements
        // run without it.
        Db().eUserCode = u"MUDUR"_s;
        TDDSet& ds = Make(table);
        ds.Open();
        EXPECT_TRUE(ds.Locate(key, id));
        ds.Delete();
        Db().eUserCode.clear();
        // Scalar gives the first row's value, so the descending order picks the newest delete.
        return Db().Scalar(u"SELECT ICERIK1 FROM LOG WHERE ISLEM = 'SIL' ORDER BY LOGID DESC"_s).toString();
    }

    // Builds a line of the older format with the name padded to 12 characters: KODU and K1 give
    // KODU, eight blanks, then ": K1" and a carriage return.
    static QString Line(const QString& name, const QString& value) { return name.leftJustified(12, u' ') + u": "_s + value + u'\r'; }
};

// The full round trip: insert, delete through the dataset, restore from the logged text, then
// compare the whole row with its state before.
TEST_P(UndeleteTest, ADeletedRowComesBackWithEveryValueAndItsKey)
{
    const QByteArray picture("\x89PNG\x00\x01", 6);
    Db().Exec(u"INSERT INTO UKART (KODU, ADI, FIYAT, TARIH, SAAT, AKTIF, GRUPID, NOTLAR, RESIM, DURUM) "
              u"VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
              {u"K1"_s, u"O'Neil \\ \"Bar\""_s, 0.1 + 0.2, QDateTime(QDate(2026, 3, 4), QTime(14, 35, 7, 250)),
               QTime(14, 35), true, QVariant(QMetaType(QMetaType::Int)), u"birinci satır\r\nikinci: satır"_s,
               picture, 7});
    // A later row keeps the deleted key below the highest one, so the restore has to fill a gap in
    // the numbering.
    Db().Exec(u"INSERT INTO UKART (KODU) VALUES ('K2')"_s);
    const qint64 id = Db().Scalar(u"SELECT UKARTID FROM UKART WHERE KODU = 'K1'"_s).toLongLong();
    const QStringList before = Row(id);
    ASSERT_FALSE(before.isEmpty());

    const QString text = DeleteText(u"UKART"_s, u"UKARTID"_s, id);
    EXPECT_TRUE(text.startsWith(DeletedRowMarker())) << text.toStdString();
    EXPECT_TRUE(text.contains(u"O'Neil"_s)) << "quotes are kept";
    EXPECT_TRUE(text.contains(u"NOTLAR"_s)) << "memo columns are written";
    // NULL is written as a mark of its own, so GRUPID can come back as NULL and not as an empty
    // value.
    EXPECT_TRUE(text.contains(Line(u"GRUPID"_s, u"\\N"_s))) << text.toStdString();
    // The row must be gone first; otherwise its key would be taken and the restore would choose a
    // new one.
    ASSERT_TRUE(Row(id).isEmpty());

    UndeleteBuilder builder(Db());
    const UndeleteOutcome outcome = builder.Run(u"UKART"_s, text);
    ASSERT_TRUE(outcome.restored) << outcome.message.toStdString();
    EXPECT_TRUE(outcome.originalKey);
    EXPECT_EQ(outcome.key.toLongLong(), id);
    EXPECT_EQ(outcome.message, u"Silinen kayıt tabloya tekrar eklendi. Kayıt numarası: "_s + QString::number(id));
    EXPECT_EQ(Row(id), before);
    // The server's numbering goes on after the restored key.
    Db().Exec(u"INSERT INTO UKART (KODU) VALUES ('K3')"_s);
    // K1, K2 and K3. Had the server given out a key already in use, the insert of K3 would have
    // failed on the primary key.
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM UKART"_s), 3);
}

// The older format has no types, so each value is read by the type of its column in the table.
// ARTIKYOK names no column of UKART and does not stop the restore.
TEST_P(UndeleteTest, AnOlderTextIsReadWithItsLocalDatesAndBooleans)
{
    // The values use local spelling: "12,5" is 12.5 and 04.03.2026 is 4 March. The date 30.12.1899
    // is day zero of the OLE date type and stands for a time without a date.
    const QString old = Line(u"UKARTID"_s, u"7"_s) + Line(u"KODU"_s, u"K7"_s) + Line(u"ADI"_s, u"Eski Kart"_s) +
                        Line(u"FIYAT"_s, u"12,5"_s) + Line(u"TARIH"_s, u"04.03.2026 14:35:00"_s) +
                        Line(u"SAAT"_s, u"30.12.1899 14:35:00"_s) + Line(u"AKTIF"_s, u"True"_s) +
                        Line(u"GRUPID"_s, QString()) + Line(u"ARTIKYOK"_s, u"x"_s);
    UndeleteBuilder builder(Db());
    const UndeleteOutcome outcome = builder.Run(u"UKART"_s, old);
    ASSERT_TRUE(outcome.restored) << outcome.message.toStdString();
    EXPECT_EQ(outcome.key.toLongLong(), 7);
    QSqlQuery q = Db().Exec(u"SELECT KODU, ADI, FIYAT, TARIH, SAAT, AKTIF, GRUPID, DURUM FROM UKART WHERE UKARTID = 7"_s);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), u"K7"_s);
    EXPECT_EQ(q.value(1).toString(), u"Eski Kart"_s);
    EXPECT_DOUBLE_EQ(q.value(2).toDouble(), 12.5);
    EXPECT_EQ(q.value(3).toDateTime(), QDateTime(QDate(2026, 3, 4), QTime(14, 35)));
    EXPECT_EQ(q.value(4).toDateTime().time(), QTime(14, 35)) << "a time with the empty date stays a time";
    EXPECT_EQ(q.value(5).toInt(), 1);
    EXPECT_TRUE(q.value(6).isNull()) << "an empty value leaves the column to its default";
    // DURUM does not occur in the text, so this 1 comes from the column's default.
    EXPECT_EQ(q.value(7).toInt(), 1);
}

// A row is restored whole or not at all: a value that cannot be read is not replaced by NULL, and
// the message names the column and the value.
TEST_P(UndeleteTest, RowsThatCannotComeBackWholeAreRefusedAndNothingIsWritten)
{
    std::vector<const schema::TableDef*> tables{schema::FindTable("USER")};
    CreateTablesOfForm(tables, Db());
    // Has a column GSIFRE that is left out of delete texts. Its rows would come back incomplete,
    // so the whole table is refused even though the text given lacks nothing else.
    Db().Exec(u"CREATE TABLE GARSONX (GARSONXID INT IDENTITY(1,1) NOT NULL PRIMARY KEY, GADI NVARCHAR(20), "
              u"GSIFRE NVARCHAR(20))"_s);
    // Valid for UKART, so the cases that use it can only be refused because of their table name.
    const QString kart = Line(u"KODU"_s, u"K1"_s) + Line(u"AKTIF"_s, u"True"_s);
    const struct
    {
        const char* name;
        QString table;
        QString content;
        QString message;
    } cases[] = {
        {"missing table", u"YOKTABLO"_s, kart, u"\"YOKTABLO\" adında bir tablo bulunamadı; kayıt geri alınamaz."_s},
        {"statement in the name", u"UKART; DELETE FROM LOG"_s, kart,
         u"\"UKART; DELETE FROM LOG\" adında bir tablo bulunamadı; kayıt geri alınamaz."_s},
        {"user table", u"USER"_s, Line(u"KODU"_s, u"ali"_s),
         u"\"USER\" tablosunun bazı alanları silme kaydına yazılmadığı için bu tablonun kayıtları geri alınamaz."_s},
        {"table with a secret column", u"[GARSONX]"_s, Line(u"GADI"_s, u"Ali"_s),
         u"\"GARSONX\" tablosunun bazı alanları silme kaydına yazılmadığı için bu tablonun kayıtları geri alınamaz."_s},
        {"required column missing", u"UKART"_s, Line(u"ADI"_s, u"Adsız"_s),
         u"Silme kaydında zorunlu alanlar eksik (KODU); kayıt geri alınamaz."_s},
        {"unknown Boolean", u"UKART"_s, Line(u"KODU"_s, u"K1"_s) + Line(u"AKTIF"_s, u"Belki"_s),
         u"\"AKTIF\" alanının değeri \"Belki\" Evet/Hayır olarak okunamadı; kayıt geri alınmadı."_s},
        {"unreadable date", u"UKART"_s, Line(u"KODU"_s, u"K1"_s) + Line(u"TARIH"_s, u"31.02.2026"_s),
         u"\"TARIH\" alanının değeri \"31.02.2026\" okunamadı; kayıt geri alınmadı."_s},
        {"unreadable number", u"UKART"_s, Line(u"KODU"_s, u"K1"_s) + Line(u"FIYAT"_s, u"on iki"_s),
         u"\"FIYAT\" alanının değeri \"on iki\" okunamadı; kayıt geri alınmadı."_s},
    };
    for (const auto& c : cases) {
        // The expected messages repeat the table name without brackets: [GARSONX] is reported as
        // GARSONX.
        SCOPED_TRACE(c.name);
        UndeleteBuilder builder(Db());
        const UndeleteOutcome outcome = builder.Run(c.table, c.content);
        EXPECT_FALSE(outcome.restored);
        EXPECT_EQ(outcome.message, c.message);
    }
    // Counts every table involved, since a refusal must come before anything is written.
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM UKART"_s), 0);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM [USER]"_s), 0);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM GARSONX"_s), 0);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM LOG"_s), 0);
}

// A taken key does not prevent the restore; the row gets a new one, from the server for an
// identity column or from the table's counter otherwise.
TEST_P(UndeleteTest, ATakenKeyGivesANewOneAndTheMessageSaysWhich)
{
    // An identity key: the server numbers the row.
    Db().Exec(u"INSERT INTO UKART (KODU) VALUES ('K1')"_s);
    const qint64 taken = Db().Scalar(u"SELECT UKARTID FROM UKART"_s).toLongLong();
    UndeleteBuilder builder(Db());
    UndeleteOutcome outcome =
        builder.Run(u"UKART"_s, WriteDeletedRowText({{u"UKARTID"_s, ftInteger, taken}, {u"KODU"_s, ftString, u"K9"_s}}));
    ASSERT_TRUE(outcome.restored) << outcome.message.toStdString();
    EXPECT_FALSE(outcome.originalKey);
    // Only the difference is checked, because which number the server gives next is its own
    // affair.
    EXPECT_NE(outcome.key.toLongLong(), taken);
    EXPECT_EQ(Db().Scalar(u"SELECT KODU FROM UKART WHERE UKARTID = ?"_s, {outcome.key}).toString(), u"K9"_s);
    EXPECT_EQ(outcome.message, u"Silinen kayıt tabloya tekrar eklendi. Eski kayıt numarası (%1) kullanımda olduğu "
                               u"için yeni kayıt numarası: %2"_s.arg(taken).arg(outcome.key.toLongLong()));

    // A key from the counters: the table's counter gives the next one.
    SeedStok();
    // Key 2 already belongs to Armut. The new key 4 is the next value of the counter that SeedStok
    // sets up, so a change to the seed changes the number expected here.
    outcome = builder.Run(u"STOK"_s, Line(u"STOKID"_s, u"2"_s) + Line(u"KODU"_s, u"S9"_s) + Line(u"ADI"_s, u"Ayva"_s));
    ASSERT_TRUE(outcome.restored) << outcome.message.toStdString();
    EXPECT_EQ(outcome.key.toLongLong(), 4);
    EXPECT_EQ(Db().Scalar(u"SELECT ADI FROM STOK WHERE STOKID = 4"_s).toString(), u"Ayva"_s);
    // The row that holds the key must stay as it was, not be overwritten by the restored one.
    EXPECT_EQ(Db().Scalar(u"SELECT ADI FROM STOK WHERE STOKID = 2"_s).toString(), u"Armut"_s);
    // A free counter key comes back as it was.
    outcome = builder.Run(u"STOK"_s, Line(u"STOKID"_s, u"8"_s) + Line(u"KODU"_s, u"S8"_s));
    EXPECT_TRUE(outcome.originalKey);
    EXPECT_EQ(Db().Scalar(u"SELECT KODU FROM STOK WHERE STOKID = 8"_s).toString(), u"S8"_s);
}

// The second run finds key 5 taken, which alone would only lead to a new key. It is the repeated
// KODU that stops it.
TEST_P(UndeleteTest, PuttingARowBackTwiceFailsOnAUniqueValueWithTheReason)
{
    // Without this index the second restore would succeed and leave two rows with the code K5.
    Db().Exec(u"CREATE UNIQUE INDEX IX_UKART_KODU ON UKART (KODU)"_s);
    const QString text = WriteDeletedRowText({{u"UKARTID"_s, ftInteger, 5}, {u"KODU"_s, ftString, u"K5"_s}});
    UndeleteBuilder builder(Db());
    ASSERT_TRUE(builder.Run(u"UKART"_s, text).restored);
    const UndeleteOutcome again = builder.Run(u"UKART"_s, text);
    EXPECT_FALSE(again.restored);
    EXPECT_TRUE(again.message.startsWith(u"Silinen kayıt tabloya tekrar eklenemedi. Nedeni : "_s))
        << again.message.toStdString();
    EXPECT_TRUE(again.message.contains(u"tekil değer"_s)) << again.message.toStdString();
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM UKART"_s), 1);
}

// A form over the table decides by its add right; only a table without a form falls back to the
// design right.
TEST_P(UndeleteTest, TheAddRightOfAFormOverTheTableOrTheDesignRightIsNeeded)
{
    std::vector<const schema::TableDef*> tables{schema::FindTable("USERD"), schema::FindTable("FORMLAR")};
    CreateTablesOfForm(tables, Db());
    // Connects the table to a form. The USERD row below names that form by its caption, Kartlar,
    // written in upper case.
    Db().Exec(u"INSERT INTO FORMLAR (FORMADI, CAPTION, ETABLENAME) VALUES ('FUKART', 'Kartlar', 'UKART')"_s);
    Db().Exec(u"INSERT INTO USERD (KODU, FORM, LISTE, EKLE) VALUES ('KASA', 'KARTLAR', 1, 0)"_s);
    RightsActive = true;
    // High enough for the design right, so the refusal that follows can only come from the form's
    // EKLE of 0.
    UserLevel = 9;
    RightsCacheClear();
    EXPECT_FALSE(MayUndeleteInto(u"KASA"_s, u"ali"_s, u"UKART"_s, Db())) << "the form's row withholds adding";
    Db().Exec(u"UPDATE USERD SET EKLE = 1"_s);
    // Rights are cached, so each change to the USERD row or the level is followed by a clear;
    // otherwise the old answer could be returned.
    RightsCacheClear();
    EXPECT_TRUE(MayUndeleteInto(u"KASA"_s, u"ali"_s, u"[UKART]"_s, Db()));
    // No form over the table: the design right decides, by level without a row.
    EXPECT_TRUE(MayUndeleteInto(u"KASA"_s, u"ali"_s, u"STOK"_s, Db()));
    // The same question about STOK now fails on the level alone, since neither a form nor a rights
    // row exists for it.
    UserLevel = 3;
    RightsCacheClear();
    EXPECT_FALSE(MayUndeleteInto(u"KASA"_s, u"ali"_s, u"STOK"_s, Db()));
    // These settings are global to the process and are put back, so tests that run later are not
    // subject to rights.
    RightsActive = false;
    UserLevel = 0;
    RightsCacheClear();
}

// Runs each TEST_P of the fixture once per backend; the plain TEST cases above need no database
// and are not repeated.
KAVIX_BOTH_BACKENDS(UndeleteTest);

} // namespace

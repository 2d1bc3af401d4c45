/*
 * Checks how the Z moves bills into the archive tables and exports query rows as XML, against a
 * live database on both backends. The archive tests write bills with the fixture, tie them to a Z
 * through ZRAPSET rows, run one archive step and read FISARSIV and FSSTRARV back. Closed bills sit
 * in the set under the Z's id and cancelled open ones under its negative, and a separate function
 * archives each kind. The XML tests compare the streamed file with another writer's output for the
 * same data.
 */
#include "zarchive.h"

#include "reportxml.h"
#include "tdataset.h"
#include "zreportfixture.h"

#include <QDir>
#include <QFileInfo>
#include <QXmlStreamWriter>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using ZArchive = ZReportTest;

// The result follows the source table's column order, here B, A, Ciro, COUNTER, although the
// target declares them in another order. Names match whatever their case (Ciro and CIRO), and A
// matches despite its different length. A column found on one side only, such as SADECEKAYNAK, is
// left out.
TEST_P(ZArchive, ColumnsAreMatchedByNameInTheSourceOrder)
{
    Main().Exec(u"CREATE TABLE ARSIVKAYNAK (B INT, A NVARCHAR(5), Ciro FLOAT, SADECEKAYNAK INT, COUNTER INT)"_s);
    Main().Exec(u"CREATE TABLE ARSIVHEDEF (COUNTER INT, CIRO FLOAT, A NVARCHAR(9), B INT, SADECEHEDEF INT)"_s);
    struct Case
    {
        const char* name;
        QStringList skip;
        QStringList expected;
    };
    // The skip list ignores case too: "counter" removes COUNTER and "b" removes B.
    const Case cases[] = {
        {"all common", {}, {u"B"_s, u"A"_s, u"CIRO"_s, u"COUNTER"_s}},
        {"own key skipped", {u"counter"_s}, {u"B"_s, u"A"_s, u"CIRO"_s}},
        {"two skipped", {u"COUNTER"_s, u"b"_s}, {u"A"_s, u"CIRO"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList columns = ArchiveColumns(Main(), u"ARSIVKAYNAK"_s, u"ARSIVHEDEF"_s, c.skip);
        // Upper-casing takes the spelling of the returned names out of the comparison, so only
        // membership and order are checked.
        for (QString& column : columns)
            column = column.toUpper();
        EXPECT_EQ(columns, c.expected);
    }
    // A target table that does not exist gives an empty list rather than an exception.
    EXPECT_TRUE(ArchiveColumns(Main(), u"ARSIVKAYNAK"_s, u"YOKTABLO"_s, {}).isEmpty());
}

TEST_P(ZArchive, BillArchiveCarriesEveryCommonColumn)
{
    const QStringList bills = ArchiveColumns(Main(), u"ADISYON"_s, u"FISARSIV"_s, {});
    for (const QString& column : {u"FISCOUNTER"_s, u"FISNO"_s, u"MASANO"_s, u"KSAATI"_s, u"DTURU"_s, u"MODANO"_s})
        EXPECT_TRUE(bills.contains(column, Qt::CaseInsensitive)) << column.toStdString();
    // Lines are matched without COUNTER, a column the skip list must keep out even if both tables
    // have it.
    const QStringList lines = ArchiveColumns(Main(), u"ADSSATIR"_s, u"FSSTRARV"_s, {u"COUNTER"_s});
    for (const QString& column : {u"SIP"_s, u"H"_s, u"SAAT"_s, u"SERVIS"_s, u"GONDERILDI"_s, u"ZAYII"_s, u"INDORAN"_s})
        EXPECT_TRUE(lines.contains(column, Qt::CaseInsensitive)) << column.toStdString();
    EXPECT_FALSE(lines.contains(u"COUNTER"_s, Qt::CaseInsensitive));
}

TEST_P(ZArchive, CopiesOnlyTheSetAndMarksTheCancelledBills)
{
    Product(1, u"Köfte"_s, 100);
    const qint64 closed = ClosedBill({.lines = {{.stokId = 1, .adet = 2, .price = 100, .zayii = true}}});
    const qint64 open = OpenBill({.table = u"8"_s, .lines = {{.stokId = 1, .adet = 1, .price = 100}}});
    const qint64 outside = ClosedBill({.table = u"9"_s, .lines = {{.stokId = 1, .adet = 1, .price = 100}}});
    // The sign of the set id separates the two kinds: 7 holds the closed bill, -7 the open one
    // that Z 7 cancels.
    PutInSet(7, closed);
    PutInSet(-7, open);
    // Another Z's set is not this one's.
    PutInSet(8, outside);

    ArchiveBills(Main(), 7);
    EXPECT_FALSE(Archived(closed).isEmpty());
    // The cancelled open bills are archived by their own step.
    EXPECT_TRUE(Archived(open).isEmpty());
    EXPECT_TRUE(Archived(outside).isEmpty());
    // A bill archived as closed keeps IPTALCOUNTER NULL; a value there is what marks a cancelled
    // one.
    EXPECT_TRUE(Archived(closed).value(u"IPTALCOUNTER"_s).isNull());
    const std::vector<Row> lines = ArchivedLines(closed);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].value(u"ZAYII"_s).toInt(), 1);
    EXPECT_EQ(lines[0].value(u"H"_s).toInt(), 1);
    EXPECT_EQ(lines[0].value(u"SAAT"_s).toDateTime(), QDateTime(Now().date(), QTime(19, 0)));
    // The sources stay: deleting is the Z's next step.
    EXPECT_FALSE(BillRow(closed).isEmpty());

    // Both archive tables are emptied so that whatever they hold next can only come from the
    // cancelled-bill step.
    Main().Exec(u"DELETE FROM FISARSIV"_s);
    Main().Exec(u"DELETE FROM FSSTRARV"_s);
    ArchiveCancelledBills(Main(), 7);
    EXPECT_TRUE(Archived(closed).isEmpty());
    EXPECT_EQ(Archived(open).value(u"ACIKLAMA"_s).toString(), kCancelledByZ);
    // The mark is the bill's own FISCOUNTER, not the id of the Z.
    EXPECT_EQ(Archived(open).value(u"IPTALCOUNTER"_s).toLongLong(), open);
    EXPECT_EQ(ArchivedLines(open).size(), 1u);
}

// The cancel mark goes after the bill's own note when both fit in ACIKLAMA, and never
// over it; IPTALCOUNTER marks the bill in every case.
TEST_P(ZArchive, CancelMarkKeepsTheBillsOwnNote)
{
    Product(1, u"Köfte"_s, 100);
    // A bill table that carries a note of its own, copied into the archive by name.
    Main().Exec(u"ALTER TABLE ADISYON ADD ACIKLAMA NVARCHAR(50)"_s);
    // Runs after the ALTER TABLE and before the first archive call, so that the column match works
    // from the table with ACIKLAMA in it.
    Main().ForgetSchema();
    // With the three characters of " - ", this note would take 43 characters before the mark even
    // starts. The expected result is the note alone, not a shortened mark.
    const QString longNote = QString(40, u'N');
    const struct
    {
        const char* name;
        QVariant note;
        QString archived;
    } cases[] = {
        {"no note", QVariant(), kCancelledByZ},
        {"short note", u"Doğum günü"_s, u"Doğum günü - "_s + kCancelledByZ},
        {"note that leaves no room", longNote, longNote},
    };
    // Each case takes its own id (10, 11, 12), so its set holds only the bill it has just written
    // and not those of earlier cases.
    qint64 zId = 10;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const qint64 open = OpenBill({.table = u"8"_s, .lines = {{.stokId = 1, .adet = 1, .price = 100}}});
        // The fixture's Bill has no field for a note, so it is set by SQL; the empty QVariant of
        // the first case stores NULL.
        Main().Exec(u"UPDATE ADISYON SET ACIKLAMA = ? WHERE FISCOUNTER = ?"_s, {c.note, open});
        PutInSet(-zId, open);
        ArchiveCancelledBills(Main(), zId);
        EXPECT_EQ(Archived(open).value(u"ACIKLAMA"_s).toString(), c.archived);
        EXPECT_EQ(Archived(open).value(u"IPTALCOUNTER"_s).toLongLong(), open);
        ++zId;
    }
}

// The Z's export streams its rows; the document is the one a dataset of the same rows gives,
// text that needs escaping, dates, NULLs and Turkish letters included.
TEST_P(ZArchive, StreamedXmlEqualsTheDatasetXml)
{
    Product(1, u"Köfte <\"Ev\"> & İğ"_s, 100);
    // The total is not a round number: 2 × 100.125 = 200.25, less 10 % (20.025), gives 180.225.
    // Both writers must format such values alike.
    ClosedBill({.lines = {{.stokId = 1, .adet = 2, .price = 100.125, .indOran = 0.1, .zayii = true}},
                .customerName = u"Şule \"A&B\" <x>\tY"_s});
    // The negative quantity makes the total and the cash -100, and the missing closing time gives
    // the export a NULL date.
    ClosedBill({.table = u"6"_s, .lines = {{.stokId = 1, .adet = -1, .price = 100}}, .ksaati = std::nullopt});
    QDir().mkpath(SitePath() + u"/XML"_s);
    for (const QString& table : {u"ADISYON"_s, u"ADSSATIR"_s}) {
        SCOPED_TRACE(table.toStdString());
        // The files are compared as text, so both queries need the same ORDER BY. Every counter is
        // above 0, so the filter keeps all rows while still passing a parameter through each path.
        const QString sql = u"SELECT * FROM "_s + table + u" WHERE FISCOUNTER > ? ORDER BY FISCOUNTER"_s;
        const QString streamed = SitePath() + u"/XML/streamed.xml"_s;
        const QString fromDataset = SitePath() + u"/XML/dataset.xml"_s;
        ASSERT_TRUE(WriteQueryXml(Main(), sql, {0}, table, streamed).ok);
        TDataSet rows(&Main());
        rows.SetCommandText(u"SELECT * FROM "_s + table + u" WHERE FISCOUNTER > :F ORDER BY FISCOUNTER"_s);
        rows.ParamByName(u"F"_s) = 0;
        rows.Open();
        ASSERT_TRUE(WriteReportXml(rows, table, fromDataset).ok);
        const QString text = ReadFile(streamed);
        EXPECT_EQ(text, ReadFile(fromDataset));
        // Two bills of one line each, so both tables export two rows.
        EXPECT_EQ(text.count(u"<row>"_s), 2);
        EXPECT_TRUE(text.startsWith(u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<report name=\""_s + table));
    }
    // The result of this export is not asserted here. ReadFile returns an empty string for a file
    // it cannot open, so a failure shows in the checks below.
    const QString billXml = [&] {
        const QString path = SitePath() + u"/XML/bills.xml"_s;
        WriteQueryXml(Main(), u"SELECT MUSTERIADI, KSAATI FROM ADISYON ORDER BY FISCOUNTER"_s, {}, u"ADISYON"_s, path);
        return ReadFile(path);
    }();
    EXPECT_TRUE(billXml.contains(u"<field name=\"MUSTERIADI\" type=\"text\">Şule &quot;A&amp;B&quot; &lt;x&gt;\tY</field>"_s))
        << billXml.toStdString();
    // 20:00 is the fixture's default closing time, used by the first bill; the second bill gives
    // the null="1" element.
    EXPECT_TRUE(billXml.contains(u"<field name=\"KSAATI\" type=\"datetime\">2026-12-14T20:00:00.000</field>"_s));
    EXPECT_TRUE(billXml.contains(u"<field name=\"KSAATI\" type=\"datetime\" null=\"1\"/>"_s));
}

// Text is escaped as Qt's XML writer escapes it, characters beyond the basic plane included.
TEST_P(ZArchive, XmlTextIsEscapedAsTheXmlWriterDoes)
{
    QDir().mkpath(SitePath() + u"/XML"_s);
    const QString samples[] = {u"a<b>&c\"d'e"_s, u"t\tn\nr\r"_s, u"İğ€😀"_s, u"]]>"_s, u"\u007f"_s};
    for (const QString& sample : samples) {
        SCOPED_TRACE(sample.toStdString());
        // Leaves a single row in the export, so a match can only come from the current sample.
        // These bills have no lines, so no ADSSATIR rows are left behind.
        Main().Exec(u"DELETE FROM ADISYON"_s);
        ClosedBill({.customerName = sample});
        const QString path = SitePath() + u"/XML/ornek.xml"_s;
        ASSERT_TRUE(WriteQueryXml(Main(), u"SELECT MUSTERIADI FROM ADISYON"_s, {}, u"ADISYON"_s, path).ok);
        QString expected;
        // The expected text comes from Qt's own writer instead of hand-written escapes. It is only
        // the one field element, hence the contains check on the whole file.
        QXmlStreamWriter writer(&expected);
        writer.writeStartElement(u"field"_s);
        writer.writeAttribute(u"name"_s, u"MUSTERIADI"_s);
        writer.writeAttribute(u"type"_s, u"text"_s);
        writer.writeCharacters(sample);
        writer.writeEndElement();
        EXPECT_TRUE(ReadFile(path).contains(expected)) << ReadFile(path).toStdString() << expected.toStdString();
    }
}

// A character XML cannot hold fails the export; no file is left.
TEST_P(ZArchive, UnwritableTextFailsTheExport)
{
    // U+0001 lies outside the characters XML 1.0 allows, even as a reference, unlike the U+007F
    // that the previous test exports.
    ClosedBill({.customerName = u"Kontrol\u0001Karakteri"_s});
    QDir().mkpath(SitePath() + u"/XML"_s);
    const QString path = SitePath() + u"/XML/bozuk.xml"_s;
    EXPECT_FALSE(WriteQueryXml(Main(), u"SELECT MUSTERIADI FROM ADISYON"_s, {}, u"ADISYON"_s, path).ok);
    EXPECT_FALSE(QFileInfo::exists(path));
}

KAVIX_BOTH_BACKENDS(ZArchive);

} // namespace

/*
 * Runs whole day closes against a seeded database and compares the tables, the report files and
 * the messages with what each close should leave. A test seeds a day, often with MixedDay, calls
 * RunZ with a department or general request, and reads back bills, archive, vouchers, XRAP rows
 * and files. Failure tests take a fingerprint first and expect the same one after the refused Z.
 * Probes break a Z at a chosen step, and the prompt answers and settings are fixed before RunZ
 * because the run reads them. The last part calls the program date rule, the saving of a report
 * text, the file naming and the settings on their own.
 */
#include "dayclose.h"

#include "appglobals.h"
#include "businessroutines.h"
#include "dayclosesettings.h"
#include "laidoutreports.h"
#include "sessionprobe.h"
#include "sqlitepages.h"
#include "tdataset.h"
#include "tfield.h"
#include "transactionscope.h"
#include "settings.h"
#include "sqldialect.h"
#include "xreport.h"
#include "zreportfixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

// A day of department 01 with every bill type, a return, a waste line and a discounted
// line, products on both depot sides, and a bill of department 02.
class DayClose : public ZReportProductsTest
{
protected:
    // Adds a third product and the depots of both departments to the base fixture's data. The
    // depot pairs differ by department, so a voucher's depot number shows both the department and
    // the side it was posted from: 10 and 20 belong to 01, 30 and 40 to 02.
    void SetUp() override
    {
        ZReportProductsTest::SetUp();
        // A skip or a fatal failure in the base SetUp only returns from that function, so it has
        // to be asked about here. Without the check the inserts below would run against a database
        // that may not be there.
        if (IsSkipped() || HasFatalFailure())
            return;
        Product(3, u"Çay"_s, 10);
        // With POSTURU null, product 3 still needs a depot. The vouchers expected in the first
        // test put it on the second side, depot 20 for department 01, together with product 2.
        Main().Exec(u"UPDATE STOK SET POSTURU = NULL WHERE STOKID = 3"_s);
        Depots(u"01"_s, 10, 20);
        Depots(u"02"_s, 30, 40);
    }

    // The bill numbers MixedDay got back, so that a test can look up one bill by its role.
    // Everything but other belongs to department 01.
    struct Day
    {
        qint64 sale1, sale2, sale3, staff, comp, unpaid, waste, other;
    };
    // Writes eight closed bills, seven of department 01 with nine lines between them and one of
    // department 02 with one line. Many expected counts below come from these numbers (7 and 9 for
    // a department Z, 8 for a general one), so a bill or line added here changes them too.
    Day MixedDay()
    {
        Day day{};
        // The second line carries a discount rate of 0.1, so its 20 has to reach the voucher as
        // 18.
        day.sale1 = ClosedBill({.table = u"5"_s,
                                .lines = {{.stokId = 1, .adet = 2, .price = 100}, {.stokId = 2, .adet = 1, .price = 20, .indOran = 0.1}},
                                .modano = u"101"_s});
        // The return is a line with quantity -1 at price 20, which takes 20 off the SATIS voucher
        // of depot 20 instead of making a voucher of its own.
        day.sale2 = ClosedBill({.table = u"6"_s,
                                .lines = {{.stokId = 1, .adet = 1, .price = 100}, {.stokId = 2, .adet = -1, .price = 20}}});
        // This bill has no ksaati value, yet it has to be taken with the rest of the day. Its 2 x
        // 10 is part of the 18 expected from depot 20.
        day.sale3 = ClosedBill({.table = u"7"_s, .lines = {{.stokId = 3, .adet = 2, .price = 10}}, .ksaati = std::nullopt});
        day.staff = ClosedBill({.table = u"8"_s, .type = u"PERSONEL"_s, .lines = {{.stokId = 2, .adet = 1, .price = 20}}});
        day.comp = ClosedBill({.table = u"9"_s, .type = u"IKRAM"_s, .lines = {{.stokId = 1, .adet = 1, .price = 100}}});
        day.unpaid = ClosedBill({.table = u"10"_s, .type = u"ODENMEZ"_s, .lines = {{.stokId = 3, .adet = 1, .price = 10}}});
        day.waste = ClosedBill(
            {.table = u"11"_s, .type = u"ZAYI"_s, .lines = {{.stokId = 2, .adet = 1, .price = 20, .zayii = true}}});
        day.other = ClosedBill({.dept = u"02"_s, .table = u"1"_s, .lines = {{.stokId = 1, .adet = 1, .price = 100}}});
        return day;
    }

    // Every column the archive shares with the source, compared by name.
    void ExpectSameByName(const Row& source, const Row& archived, const QStringList& skip = {})
    {
        ASSERT_FALSE(archived.isEmpty());
        for (auto it = source.begin(); it != source.end(); ++it) {
            if (skip.contains(it.key()) || !archived.contains(it.key()))
                continue;
            EXPECT_EQ(archived.value(it.key()).toString(), it.value().toString()) << it.key().toStdString();
        }
    }
};

TEST_P(DayClose, MixedDayArchivesPostsAndDeletesExactlyTheSet)
{
    const Day day = MixedDay();
    // A voucher written elsewhere, on another date, holds the counter's next key.
    Main().Exec(u"INSERT INTO DEPOFIS (DEPOFISID, TARIH, ISLEM) VALUES (2, ?, 'ELLE')"_s,
                {QDateTime(QDate(2026, 1, 5), QTime(0, 0))});
    // The Z deletes these rows, so they have to be copied before it runs. The bill of department
    // 02 is left out because this Z must not touch it.
    std::map<qint64, Row> bills;
    std::map<qint64, std::vector<Row>> lines;
    for (qint64 counter : {day.sale1, day.sale2, day.sale3, day.staff, day.comp, day.unpaid, day.waste}) {
        bills[counter] = BillRow(counter);
        lines[counter] = Lines(counter);
    }

    // The Z's text is the full-day report of exactly its bills, whatever window an X used.
    XReportRequest fullDay;
    fullDay.dept = u"01"_s;
    fullDay.deptName = u"Restoran"_s;
    QString expectedText;
    // Built before RunZ because the report reads the live bills, which are gone afterwards. Each
    // line is ended with CRLF, the form in which the Z's text is stored and written to the file.
    for (const QString& line : XReportText(Main(), fullDay, {Now(), Now().date(), LocalCurrency, std::nullopt}))
        expectedText += line + u"\r\n"_s;

    const ZOutcome outcome = RunZ(DeptRequest());
    ASSERT_TRUE(outcome.done) << outcome.reason.toStdString();
    EXPECT_FALSE(outcome.stopped);
    EXPECT_EQ(outcome.zText, expectedText);
    EXPECT_TRUE(outcome.zText.contains(u"Köfte"_s));

    // Archived row by row, by name, every common column (waste mark, time, course kept).
    for (const auto& [counter, bill] : bills) {
        SCOPED_TRACE(counter);
        ExpectSameByName(bill, Archived(counter));
        const std::vector<Row> archived = ArchivedLines(counter);
        ASSERT_EQ(archived.size(), lines[counter].size());
        // Lines are paired by position, so both queries have to return them in the same order.
        // COUNTER is not compared, since an archived line need not carry the source line's value.
        for (size_t i = 0; i < archived.size(); ++i)
            ExpectSameByName(lines[counter][i], archived[i], {u"COUNTER"_s});
        EXPECT_TRUE(BillRow(counter).isEmpty());
        EXPECT_TRUE(Lines(counter).empty());
    }
    const std::vector<Row> wasteLines = ArchivedLines(day.waste);
    ASSERT_EQ(wasteLines.size(), 1u);
    EXPECT_EQ(wasteLines[0].value(u"ZAYII"_s).toInt(), 1);
    EXPECT_EQ(wasteLines[0].value(u"SIP"_s).toInt(), 1);
    EXPECT_FALSE(wasteLines[0].value(u"SAAT"_s).isNull());
    // An ordinary bill gets no ACIKLAMA text from the Z. Only a bill cancelled by it is marked, as
    // the open bill tests below show.
    EXPECT_TRUE(Archived(day.sale1).value(u"ACIKLAMA"_s).toString().isEmpty());

    // The other department's bill waits for its own Z.
    EXPECT_FALSE(BillRow(day.other).isEmpty());
    EXPECT_EQ(Lines(day.other).size(), 1u);
    EXPECT_TRUE(Archived(day.other).isEmpty());
    // ZRAPSET has to be empty again after a finished Z. The tests of a failed Z ask for the same.
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM ZRAPSET"_s), 0);

    // Vouchers per type and side, keys from the counter, the hand-written key skipped.
    struct Expected
    {
        qint64 key;
        QString type;
        QVariant depot;
        double total;
        int lineCount;
    };
    // One voucher per bill type and depot. SATIS from depot 10 is 2 x 100 + 1 x 100 = 300 on two
    // lines. SATIS from depot 20 is 18 - 20 + 2 x 10 = 18 on three lines: the discounted one, the
    // return and product 3. Key 2 is missing because the voucher inserted above holds it, so the
    // counter goes from 1 to 3.
    const std::vector<Expected> expected{
        {1, u"SATIS"_s, 10, 300, 2},  {3, u"SATIS"_s, 20, 18, 3},  {4, u"PERSONEL"_s, 20, 20, 1},
        {5, u"IKRAM"_s, 10, 100, 1}, {6, u"ODENMEZ"_s, 20, 10, 1}, {7, u"ZAYI"_s, 20, 20, 1},
    };
    std::vector<Voucher> vouchers = Vouchers();
    // The extra one is the inserted ELLE voucher. With key 2 it sits at index 1, and once it is
    // erased the positions match the expected list.
    ASSERT_EQ(vouchers.size(), expected.size() + 1);
    vouchers.erase(vouchers.begin() + 1); // the hand-written one
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].type.toStdString());
        const Row& header = vouchers[i].header;
        EXPECT_EQ(header.value(u"DEPOFISID"_s).toLongLong(), expected[i].key);
        EXPECT_EQ(header.value(u"ISLEM"_s).toString(), expected[i].type);
        EXPECT_EQ(header.value(u"CDEPOID"_s).toInt(), expected[i].depot.toInt());
        EXPECT_NEAR(header.value(u"TTUTAR"_s).toDouble(), expected[i].total, 0.001);
        EXPECT_EQ(header.value(u"YETKILI"_s).toString(), u"KASA1"_s);
        EXPECT_EQ(header.value(u"GSKODU"_s).toString(), u"01"_s);
        EXPECT_EQ(header.value(u"CSKODU"_s).toString(), u"01"_s);
        EXPECT_EQ(header.value(u"SDEPART"_s).toString(), u"01"_s);
        EXPECT_EQ(header.value(u"TARIH"_s).toDateTime().date(), Now().date());
        EXPECT_EQ(int(vouchers[i].lines.size()), expected[i].lineCount);
    }
    // The discounted line: 20 less 10 % is 18, on both prices; the return is a negative line.
    const std::vector<Row>& saleLines = vouchers[1].lines;
    ASSERT_EQ(saleLines.size(), 3u);
    EXPECT_EQ(saleLines[0].value(u"STOKID"_s).toInt(), 2);
    EXPECT_DOUBLE_EQ(saleLines[0].value(u"MIKTAR"_s).toDouble(), -1);
    EXPECT_DOUBLE_EQ(saleLines[1].value(u"BFIYAT"_s).toDouble(), 18);
    EXPECT_DOUBLE_EQ(saleLines[1].value(u"SFIYAT"_s).toDouble(), 18);
    EXPECT_DOUBLE_EQ(saleLines[1].value(u"FMIKTAR"_s).toDouble(), 1);
    EXPECT_EQ(saleLines[1].value(u"YETKILI"_s).toString(), u"101"_s);
    EXPECT_EQ(saleLines[2].value(u"STOKID"_s).toInt(), 3);

    // XRAP, the ZRP file and the text are one and the same.
    const std::vector<Row> xrap = XrapRows();
    ASSERT_EQ(xrap.size(), 1u);
    EXPECT_EQ(xrap[0].value(u"DEPT"_s).toString(), u"01"_s);
    EXPECT_EQ(xrap[0].value(u"TARIH"_s).toDateTime().date(), Now().date());
    EXPECT_EQ(xrap[0].value(u"SAAT"_s).toDateTime(), Now());
    // The outcome has to carry the key of the stored row, because later steps such as the graphic
    // print find the report by it.
    EXPECT_EQ(xrap[0].value(u"ID"_s).toLongLong(), outcome.xrapId);
    EXPECT_FALSE(outcome.zText.isEmpty());
    EXPECT_EQ(xrap[0].value(u"XRAP"_s).toString(), outcome.zText);
    // The name is the department code followed by date and time to the second: 01, then 20261214,
    // then 231000.
    EXPECT_EQ(FilesIn(u"ZRAP"_s), QStringList{u"0120261214231000.ZRP"_s});
    EXPECT_EQ(QFileInfo(outcome.zrpFile).fileName(), u"0120261214231000.ZRP"_s);
    EXPECT_EQ(ReadFile(outcome.zrpFile), outcome.zText);
    EXPECT_TRUE(outcome.zText.endsWith(u"\r\n"_s));
    EXPECT_EQ(FilesIn(u"XML"_s),
              (QStringList{u"ADISYON0120261214231000.XML"_s, u"ADSSATIR0120261214231000.XML"_s}));
    EXPECT_EQ(outcome.xmlFiles.size(), 2);
    const QString billXml = ReadFile(SitePath() + u"/XML/ADISYON0120261214231000.XML"_s);
    EXPECT_TRUE(billXml.contains(u"<report name=\"ADISYON\">"_s));
    // Seven bills and nine lines, the same set that was archived. The bill of department 02 must
    // not be in the export.
    EXPECT_EQ(billXml.count(u"<row>"_s), 7);
    EXPECT_EQ(ReadFile(SitePath() + u"/XML/ADSSATIR0120261214231000.XML"_s).count(u"<row>"_s), 9);

    // Messages in order; the day does not close while the program date is today.
    EXPECT_EQ(Dialogs().Texts(), QStringList{u"Rapor Kaydedildi : 0120261214231000.ZRP"_s});
    EXPECT_EQ(PosTexts(), QStringList{u"Z Raporu Tamamlandı."_s});
    EXPECT_EQ(PosColour(u"Z Raporu Tamamlandı."_s), 0x800000u);
    EXPECT_FALSE(outcome.newProgramDate);
    // Each wait cursor that is switched on has to be switched off again, here exactly once.
    EXPECT_EQ(Prompts.waitsOn, 1);
    EXPECT_EQ(Prompts.waitsOff, 1);
    EXPECT_TRUE(Prompts.statuses.contains(u"SATIS   Fişleri İşleniyor"_s));
    EXPECT_EQ(Prompts.statuses.last(), u"Z Raporu"_s);
}

// A general Z takes the bills of both departments into one XRAP row and one file, but the stock
// still leaves from the depots of the department that sold. So there are the six vouchers of
// department 01 and one more for the single sale of department 02.
TEST_P(DayClose, GeneralZIsStoredUnderGxWithVouchersPerDepartment)
{
    const Day day = MixedDay();
    const ZOutcome outcome = RunZ(GeneralRequest());
    ASSERT_TRUE(outcome.done) << outcome.reason.toStdString();
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM ADISYON"_s), 0);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM ADSSATIR"_s), 0);
    EXPECT_FALSE(Archived(day.other).isEmpty());
    const std::vector<Row> xrap = XrapRows();
    ASSERT_EQ(xrap.size(), 1u);
    EXPECT_EQ(xrap[0].value(u"DEPT"_s).toString(), u"GX"_s);
    EXPECT_EQ(FilesIn(u"ZRAP"_s), QStringList{u"GX20261214231000.ZRP"_s});
    // Department 02's sale goes out of its own depot.
    int fromOther = 0;
    for (const Voucher& voucher : Vouchers())
        if (voucher.header.value(u"SDEPART"_s).toString() == u"02"_s) {
            ++fromOther;
            // Product 1 goes out of a department's first depot, which is 30 for department 02 and
            // 10 for department 01.
            EXPECT_EQ(voucher.header.value(u"CDEPOID"_s).toInt(), 30);
            EXPECT_EQ(voucher.header.value(u"ISLEM"_s).toString(), u"SATIS"_s);
        }
    EXPECT_EQ(fromOther, 1);
    EXPECT_EQ(Vouchers().size(), 7u);
}

// A failure at any step leaves every row as it was and no file behind.
TEST_P(DayClose, FailureAtEveryStepChangesNothing)
{
    MixedDay();
    // With an open bill and the setting that removes such bills, the run also passes through the
    // cancelling of bills. The rollback then has to undo that work as well.
    OpenBill({.table = u"12"_s, .lines = {{.stokId = 1, .adet = 1, .price = 100}}});
    SetConfig(u"X Raporu"_s, u"Z Raporu Alınırken Açık Adisyonları Sil"_s, u"1"_s);
    // Taken after the setting is written, so that the setting is part of the state that must come
    // back.
    const QStringList before = Fingerprint();
    // A step added to ZStep is not tested until it is put into this list and into the one of the
    // lost connection test.
    const ZStep steps[] = {ZStep::OpenChecked, ZStep::SetFixed,  ZStep::OrphansDeleted, ZStep::TextBuilt,
                           ZStep::Archived,    ZStep::XmlWritten, ZStep::StockPosted,   ZStep::Deleted,
                           ZStep::XrapWritten, ZStep::ZrpWritten, ZStep::BeforeCommit};
    for (const ZStep step : steps) {
        SCOPED_TRACE(int(step));
        Dialogs().Clear();
        // Throws when the Z reaches the given step. The text it throws has to arrive unchanged as
        // the outcome's reason and after the first line of the POS message.
        ThrowingProbe probe(step);
        const ZOutcome outcome = RunZ(DeptRequest(), &probe);
        EXPECT_FALSE(outcome.done);
        EXPECT_EQ(outcome.reason, u"Deneme hatası"_s);
        EXPECT_EQ(Fingerprint(), before);
        // The files are written before the commit, so a failure in the later steps has to remove
        // files that already exist on disk. The database rollback does not do that.
        EXPECT_TRUE(AllReportFiles().isEmpty()) << AllReportFiles().join(u", "_s).toStdString();
        EXPECT_EQ(PosTexts(), QStringList{u"Z Raporu Alınamadı.\nDeneme hatası"_s});
        EXPECT_EQ(PosColour(u"Z Raporu Alınamadı.\nDeneme hatası"_s), 0x800000u);
        // The message that a report was saved must not appear for a Z that was rolled back, even
        // where the failure came after the file was written.
        EXPECT_TRUE(Dialogs().Texts().isEmpty());
    }
    EXPECT_EQ(Prompts.waitsOn, Prompts.waitsOff);
    // The same day then closes whole.
    Dialogs().Clear();
    EXPECT_TRUE(RunZ(DeptRequest()).done);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM ADISYON WHERE DEPKODU = '01'"_s), 0);
}

// A connection lost at any step of a Z says so, nothing of the day moves, and once the
// connection is back the same Z runs whole.
TEST_P(DayClose, ALostConnectionAtEveryStepSaysTheDayIsUntouched)
{
    MixedDay();
    const QStringList before = Fingerprint();
    // A session of its own is needed because it is the one that ends Main's session. It stays open
    // through the loop, while Main has to come back after each round.
    auto other = SecondConnection();
    const QString refused = u"Z Raporu Alınamadı.\nVeritabanı bağlantısı koptu: Z raporu alınmadı, günün adisyonları "
                            u"olduğu gibi duruyor. Bağlantı gelince yeniden deneyin."_s;
    const ZStep steps[] = {ZStep::OpenChecked, ZStep::SetFixed,  ZStep::OrphansDeleted, ZStep::TextBuilt,
                           ZStep::Archived,    ZStep::XmlWritten, ZStep::StockPosted,   ZStep::Deleted,
                           ZStep::XrapWritten, ZStep::ZrpWritten, ZStep::BeforeCommit};
    for (const ZStep step : steps) {
        SCOPED_TRACE(int(step));
        Dialogs().Clear();
        // The probe does not throw. It only ends the session, so the Z meets the loss at its own
        // next use of the database. The message must be the one for a lost connection and not the
        // database's error text.
        ActionAtStep<ZProbe, ZStep> probe(step, [&] { EndSession(Main(), *other); });
        const ZOutcome outcome = RunZ(DeptRequest(), &probe);
        EXPECT_FALSE(outcome.done);
        EXPECT_EQ(PosTexts(), QStringList{refused});
        // Reading the fingerprint needs a working connection again, so this also shows that Main
        // recovers without help from the test.
        EXPECT_EQ(Fingerprint(), before);
        EXPECT_TRUE(AllReportFiles().isEmpty()) << AllReportFiles().join(u", "_s).toStdString();
    }
    Dialogs().Clear();
    EXPECT_TRUE(RunZ(DeptRequest()).done);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM ADISYON WHERE DEPKODU = '01'"_s), 0);
}

// The error comes from the database itself here, not from a probe. The wording differs between
// backends, so only the fixed first line of the message is compared.
TEST_P(DayClose, DatabaseFailureRollsBackWithTheReason)
{
    MixedDay();
    // The archive table cannot take the copy.
    DropBillViews();
    Main().Exec(u"DROP TABLE FSSTRARV"_s);
    Main().ForgetSchema();
    const ZOutcome outcome = RunZ(DeptRequest());
    EXPECT_FALSE(outcome.done);
    ASSERT_EQ(PosTexts().size(), 1);
    EXPECT_TRUE(PosTexts()[0].startsWith(u"Z Raporu Alınamadı.\n"_s)) << PosTexts()[0].toStdString();
    EXPECT_FALSE(PosTexts().contains(u"Z Raporu Tamamlandı."_s));
    EXPECT_TRUE(AllReportFiles().isEmpty());
    // All eight bills, that of department 02 included, are still in place, and each table the Z
    // writes to is as empty as before.
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM ADISYON"_s), 8);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM FISARSIV"_s), 0);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM DEPOFIS"_s), 0);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM XRAP"_s), 0);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM ZRAPSET"_s), 0);
}

// The day is archived only from a file found sound: a damaged page anywhere in the file
// refuses the Z by the file's name, and nothing of the day moves.
TEST_P(DayClose, ADamagedFileRefusesTheZ)
{
    if (GetParam() == SqlBackend::Postgres)
        GTEST_SKIP() << "a server keeps its own files";
    MixedDay();
    // A filler table that the Z has no use for. Damage in it can be found only by a check of the
    // whole file, not by the Z's own queries.
    Main().Exec(u"CREATE TABLE DOLGU (ID INT, METIN NVARCHAR(200))"_s);
    {
        // One transaction for the 2000 inserts avoids a commit for each row.
        TransactionScope scope(Main());
        for (int i = 0; i < 2000; ++i)
            Main().Exec(u"INSERT INTO DOLGU (ID, METIN) VALUES (?, ?)"_s, {i, QString(150, u'x')});
        scope.Commit();
    }
    // The root page is taken from sqlite_master while the file is still sound. About 300 KB of
    // text needs many pages, so the zeroed root is the page that leads to all the others of the
    // table.
    const qint64 root = Scalar(u"SELECT rootpage FROM sqlite_master WHERE name = 'DOLGU'"_s).toLongLong();
    const qint64 pageSize = Scalar(u"PRAGMA page_size"_s).toLongLong();
    const QString file = Main().Descriptor()->file;
    const QStringList before = Fingerprint();
    // Both connections have to be closed before the file is changed by hand. SQLite folds the
    // write-ahead log into the file and removes it when the last connection closes. A log left
    // behind could still hold the old page and hide the damage, hence the check for the -wal file.
    Db().Close();
    Main().Close();
    ASSERT_FALSE(QFileInfo::exists(file + u"-wal"_s));
    ASSERT_TRUE(ZeroSqlitePage(file, root, pageSize));
    const ZOutcome outcome = RunZ(DeptRequest());
    EXPECT_FALSE(outcome.done);
    const QString refused = u"Z Raporu Alınamadı.\nVeritabanı dosyası bozuk: %1. Gün arşivlenmedi; yedekten geri "
                            u"yükleyin."_s.arg(file);
    EXPECT_EQ(PosTexts(), QStringList{refused});
    // The fingerprint can still be read although the file is damaged, because the zeroed page
    // belongs to the filler table alone.
    EXPECT_EQ(Fingerprint(), before);
    EXPECT_TRUE(AllReportFiles().isEmpty());
}

// Without the setting that removes open bills, an open bill stops the Z of its department. The
// bills are written as 14 and then 12 but named as 12, 14, so the list follows the table numbers
// and not the order of entry.
TEST_P(DayClose, OpenBillRefusesTheZNamingItsTable)
{
    MixedDay();
    OpenBill({.table = u"14"_s, .lines = {{.stokId = 1, .adet = 1, .price = 100}}});
    OpenBill({.table = u"12"_s, .lines = {{.stokId = 2, .adet = 1, .price = 20}}});
    // Another department's open bill does not hold this one up.
    OpenBill({.dept = u"02"_s, .table = u"3"_s, .lines = {{.stokId = 2, .adet = 1, .price = 20}}});
    const QStringList before = Fingerprint();
    const ZOutcome outcome = RunZ(DeptRequest());
    EXPECT_FALSE(outcome.done);
    EXPECT_EQ(outcome.reason, u"Açık adisyonlar var: 12, 14"_s);
    EXPECT_EQ(PosTexts(), QStringList{u"Z Raporu Alınamadı.\nAçık adisyonlar var: 12, 14"_s});
    EXPECT_EQ(Fingerprint(), before);
    EXPECT_TRUE(AllReportFiles().isEmpty());
}

// With the setting on, an open bill no longer stops the Z. It is archived with a cancel text and
// with its own number in IPTALCOUNTER, it leaves one ZIPTAL row in LOG, and it posts no stock.
TEST_P(DayClose, OpenBillsWithTheSettingAreArchivedCancelledAndAudited)
{
    const Day day = MixedDay();
    SetConfig(u"X Raporu"_s, u"Z Raporu Alınırken Açık Adisyonları Sil"_s, u"1"_s);
    const qint64 open = OpenBill({.table = u"12"_s, .lines = {{.stokId = 1, .adet = 3, .price = 100}}});
    // Counted after the bill is opened, so that rows logged during the set-up are not taken for
    // the Z's own row.
    const int logBefore = Count(u"SELECT COUNT(*) FROM LOG"_s);
    const ZOutcome outcome = RunZ(DeptRequest());
    ASSERT_TRUE(outcome.done) << outcome.reason.toStdString();
    const Row archived = Archived(open);
    ASSERT_FALSE(archived.isEmpty());
    EXPECT_EQ(archived.value(u"ACIKLAMA"_s).toString(), u"Z RAPORUNDA IPTAL"_s);
    EXPECT_EQ(archived.value(u"IPTALCOUNTER"_s).toLongLong(), open);
    EXPECT_EQ(ArchivedLines(open).size(), 1u);
    EXPECT_TRUE(BillRow(open).isEmpty());
    EXPECT_TRUE(Archived(day.sale1).value(u"ACIKLAMA"_s).toString().isEmpty());
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM LOG"_s), logBefore + 1);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM LOG WHERE ISLEM = 'ZIPTAL' AND KAYITNO = ?"_s, {QString::number(open)}), 1);
    // No stock for the cancelled bill: the Köfte vouchers hold only the closed bills' three.
    double kofte = 0;
    for (const Voucher& voucher : Vouchers())
        for (const Row& line : voucher.lines)
            if (line.value(u"STOKID"_s).toInt() == 1 && voucher.header.value(u"ISLEM"_s).toString() == u"SATIS"_s)
                kofte += line.value(u"MIKTAR"_s).toDouble();
    EXPECT_DOUBLE_EQ(kofte, 3);
    // The export holds every bill the Z removed, the cancelled one too.
    EXPECT_EQ(ReadFile(outcome.xmlFiles.value(0)).count(u"<row>"_s), 8);
}

// The audit row of a cancelled bill is part of the Z: when it cannot be written the Z
// fails whole and the bills stay.
TEST_P(DayClose, FailedAuditRowFailsTheZ)
{
    MixedDay();
    SetConfig(u"X Raporu"_s, u"Z Raporu Alınırken Açık Adisyonları Sil"_s, u"1"_s);
    const qint64 open = OpenBill({.table = u"12"_s, .lines = {{.stokId = 1, .adet = 1, .price = 100}}});
    // Dropping LOG makes the audit insert fail while the rest of the Z could still be written, so
    // a Z that ignored this error would be noticed.
    Main().Exec(u"DROP TABLE LOG"_s);
    Main().ForgetSchema();
    const ZOutcome outcome = RunZ(DeptRequest());
    EXPECT_FALSE(outcome.done);
    ASSERT_EQ(PosTexts().size(), 1);
    EXPECT_TRUE(PosTexts()[0].startsWith(u"Z Raporu Alınamadı.\n"_s)) << PosTexts()[0].toStdString();
    EXPECT_TRUE(Dialogs().Texts().isEmpty());
    EXPECT_FALSE(BillRow(open).isEmpty());
    // The eight bills of the mixed day and the open one.
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM ADISYON"_s), 9);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM FISARSIV"_s), 0);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM ZRAPSET"_s), 0);
    EXPECT_TRUE(AllReportFiles().isEmpty());
}

// A bill is closed when its table number starts with "Z" in either case; a bill with no
// table number is open, named by its number, and cancelled like any open bill.
TEST_P(DayClose, LowerCaseZIsClosedAndNoTableIsOpen)
{
    MixedDay();
    const qint64 lower = ClosedBill({.table = u"13"_s, .lines = {{.stokId = 2, .adet = 1, .price = 20}}});
    // The helper closes the bill in its own way, so the lower case number is written over it
    // afterwards.
    Main().Exec(u"UPDATE ADISYON SET MASANO = 'z13' WHERE FISCOUNTER = ?"_s, {lower});
    const qint64 noTable = OpenBill({.table = u"14"_s, .lines = {{.stokId = 2, .adet = 1, .price = 20}}});
    Main().Exec(u"UPDATE ADISYON SET MASANO = NULL WHERE FISCOUNTER = ?"_s, {noTable});

    const ZOutcome refused = RunZ(DeptRequest());
    EXPECT_FALSE(refused.done);
    // Only the bill without a table is named, with # before its number because there is no table
    // to show. The z13 bill is not in the list, so it counts as closed.
    EXPECT_EQ(refused.reason, u"Açık adisyonlar var: #"_s + QString::number(noTable));

    SetConfig(u"X Raporu"_s, u"Z Raporu Alınırken Açık Adisyonları Sil"_s, u"1"_s);
    Dialogs().Clear();
    const ZOutcome outcome = RunZ(DeptRequest());
    ASSERT_TRUE(outcome.done) << outcome.reason.toStdString();
    // The z13 bill is archived as an ordinary one, without a cancel mark, although the setting to
    // remove open bills is now on.
    EXPECT_TRUE(Archived(lower).value(u"IPTALCOUNTER"_s).isNull());
    EXPECT_FALSE(Archived(lower).isEmpty());
    EXPECT_EQ(Archived(noTable).value(u"IPTALCOUNTER"_s).toLongLong(), noTable);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM ADISYON WHERE DEPKODU = '01'"_s), 0);
}

// The failure message comes once the wait cursor is off.
TEST_P(DayClose, WaitCursorEndsBeforeTheFailureMessage)
{
    MixedDay();
    // Starts at -1 so that a wait cursor that is never switched off fails the test too. A 0 means
    // the callback ran and no message had been shown by then.
    qsizetype shownAtWaitOff = -1;
    Prompts.onWaitOff = [&] { shownAtWaitOff = PosTexts().size(); };
    ThrowingProbe probe(ZStep::Archived);
    EXPECT_FALSE(RunZ(DeptRequest(), &probe).done);
    EXPECT_EQ(shownAtWaitOff, 0);
    EXPECT_EQ(PosTexts().size(), 1);
}

// The Z's XRAP row is the one its insert wrote, whatever else holds its department and time.
TEST_P(DayClose, XrapIdIsTheZsOwnRow)
{
    MixedDay();
    // The planted row has the same date, department and time as the Z's row, so a search by those
    // columns could return either. Its ID is moved to 5000, away from the number the Z's own
    // insert gets, and the two cannot be confused.
    Main().Exec(u"INSERT INTO XRAP (TARIH, DEPT, SAAT, XRAP) VALUES (?, '01', ?, 'BASKA')"_s,
                {QDateTime(Now().date(), QTime(0, 0)), Now()});
    Main().Exec(u"UPDATE XRAP SET ID = 5000 WHERE XRAP = 'BASKA'"_s);
    const ZOutcome outcome = RunZ(DeptRequest());
    ASSERT_TRUE(outcome.done) << outcome.reason.toStdString();
    ASSERT_NE(outcome.xrapId, 5000);
    EXPECT_EQ(Rows(u"SELECT XRAP FROM XRAP WHERE ID = ?"_s, {outcome.xrapId}).at(0).value(u"XRAP"_s).toString(),
              outcome.zText);
}

// Switching the archive off drops the copies of the closed bills only. The one row left in
// FISARSIV is the cancelled open bill, which is kept even then, and both XML files are still
// written.
TEST_P(DayClose, ArchiveOffStillKeepsCancelledOpenBills)
{
    MixedDay();
    SetConfig(u"Z Raporu"_s, u"Adisyonları Arsive Kaydet"_s, u"0"_s);
    SetConfig(u"X Raporu"_s, u"Z Raporu Alınırken Açık Adisyonları Sil"_s, u"1"_s);
    const qint64 open = OpenBill({.table = u"12"_s, .lines = {{.stokId = 1, .adet = 1, .price = 100}}});
    const ZOutcome outcome = RunZ(DeptRequest());
    ASSERT_TRUE(outcome.done) << outcome.reason.toStdString();
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM FISARSIV"_s), 1);
    EXPECT_FALSE(Archived(open).isEmpty());
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM ADISYON WHERE DEPKODU = '01'"_s), 0);
    EXPECT_EQ(outcome.xmlFiles.size(), 2);
}

// Each switch stops its own step and nothing else: the bills are deleted and exported in all three
// cases.
TEST_P(DayClose, SwitchedOffStepsWriteNothingOfTheirs)
{
    struct Case
    {
        const char* name;
        bool archive, stock;
    };
    for (const Case& c : {Case{"archive off", false, true}, Case{"stock off", true, false},
                          Case{"both off", false, false}}) {
        SCOPED_TRACE(c.name);
        // The rows of the round before have to go, or the checks for more than zero would pass on
        // old data. The bills need no clearing, since each general Z removes all of them and
        // MixedDay writes them anew.
        Main().Exec(u"DELETE FROM FISARSIV"_s);
        Main().Exec(u"DELETE FROM FSSTRARV"_s);
        Main().Exec(u"DELETE FROM DEPOFIS"_s);
        Main().Exec(u"DELETE FROM DEPOFISISL"_s);
        MixedDay();
        SetConfig(u"Z Raporu"_s, u"Adisyonları Arsive Kaydet"_s, c.archive ? u"1"_s : u"0"_s);
        SetConfig(u"Z Raporu"_s, u"Adisyonları Stoktan Düş"_s, c.stock ? u"1"_s : u"0"_s);
        const ZOutcome outcome = RunZ(GeneralRequest());
        ASSERT_TRUE(outcome.done) << outcome.reason.toStdString();
        EXPECT_EQ(Count(u"SELECT COUNT(*) FROM FISARSIV"_s) > 0, c.archive);
        EXPECT_EQ(Count(u"SELECT COUNT(*) FROM FSSTRARV"_s) > 0, c.archive);
        EXPECT_EQ(Count(u"SELECT COUNT(*) FROM DEPOFIS"_s) > 0, c.stock);
        EXPECT_EQ(Count(u"SELECT COUNT(*) FROM ADISYON"_s), 0);
        // The XML is the copy left when the archive is off.
        EXPECT_EQ(outcome.xmlFiles.size(), 2);
        // The path is taken from the outcome because the rounds share one clock time, and a second
        // file of the same name may get another one.
        EXPECT_EQ(ReadFile(outcome.xmlFiles.value(0)).count(u"<row>"_s), 8);
    }
}

// A prompt that is refused ends the Z as stopped, which is not the same as failed: no POS message
// is shown. Only the refused general Z shows an error, while a wrong password and a cancelled
// archive question add none of their own here.
TEST_P(DayClose, PromptsEndTheZBeforeAnythingChanges)
{
    MixedDay();
    const QStringList before = Fingerprint();
    struct Case
    {
        const char* name;
        bool password, archive, general, isGeneral;
        QStringList errors;
    };
    const Case cases[] = {
        {"wrong password", false, true, true, false, {}},
        {"archive question cancelled", true, false, true, false, {}},
        {"general refused", true, true, false, true, {u"İşlem Durduruldu !"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Dialogs().Clear();
        Prompts.password = c.password;
        Prompts.archive = c.archive;
        Prompts.general = c.general;
        const ZOutcome outcome = RunZ(c.isGeneral ? GeneralRequest() : DeptRequest());
        EXPECT_FALSE(outcome.done);
        EXPECT_TRUE(outcome.stopped);
        EXPECT_EQ(Fingerprint(), before);
        EXPECT_EQ(Dialogs().Errors(), c.errors);
        EXPECT_TRUE(PosTexts().isEmpty());
        EXPECT_TRUE(AllReportFiles().isEmpty());
    }
    // The prompts come before the wait cursor, so it is not switched on at all in these rounds.
    EXPECT_EQ(Prompts.waitsOn, 0);
}

// With no bills there is no Z: no XRAP row, no file and no ZRAP counter. The program date is a day
// behind, however, and with no bill left it still moves on to today. So newProgramDate can be set
// while done is false.
TEST_P(DayClose, EmptySetIsRefusedAndTheDayStillCloses)
{
    SetProgramDateRow(Now().date().addDays(-1));
    const ZOutcome outcome = RunZ(DeptRequest());
    EXPECT_FALSE(outcome.done);
    EXPECT_EQ(PosTexts(), QStringList{u"Z Raporu İçin Adisyon Yok"_s});
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM XRAP"_s), 0);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM SAYACLAR WHERE TABLENAME = 'ZRAP'"_s), 0);
    EXPECT_TRUE(AllReportFiles().isEmpty());
    ASSERT_TRUE(outcome.newProgramDate);
    EXPECT_EQ(*outcome.newProgramDate, Now().date());
    EXPECT_EQ(GetProgramDate(), Now().date());
}

// The counters are part of the Z's transaction. A Z that fails just before its commit leaves no
// counter row, and the next one gets number 1 instead of 2.
TEST_P(DayClose, ZCountersAdvanceOnlyWithADoneZ)
{
    MixedDay();
    ThrowingProbe probe(ZStep::BeforeCommit);
    RunZ(DeptRequest(), &probe);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM SAYACLAR WHERE TABLENAME IN ('ZRAP', 'DEPOFIS')"_s), 0);
    const ZOutcome first = RunZ(DeptRequest());
    ASSERT_TRUE(first.done);
    EXPECT_EQ(first.zId, 1);
    // The numbering is shared by the departments: the first Z of 02 gets 2 because 01 has already
    // taken 1.
    const ZOutcome second = RunZ(DeptRequest(u"02"_s));
    ASSERT_TRUE(second.done);
    EXPECT_EQ(second.zId, 2);
    // Same second, same department name rule: the second file of the same name is kept apart.
    ClosedBill({.dept = u"02"_s, .table = u"2"_s, .lines = {{.stokId = 1, .adet = 1, .price = 100}}});
    const ZOutcome third = RunZ(DeptRequest(u"02"_s));
    ASSERT_TRUE(third.done);
    // The file with -2 is the later one. It is listed first only because a hyphen sorts before a
    // full stop.
    EXPECT_EQ(FilesIn(u"ZRAP"_s), (QStringList{u"0120261214231000.ZRP"_s, u"0220261214231000-2.ZRP"_s,
                                               u"0220261214231000.ZRP"_s}));
    EXPECT_EQ(XrapRows().size(), 3u);
}

// A line whose FISCOUNTER matches no bill is deleted by the next Z and is neither archived nor
// kept. The lines of department 02 have a bill, so a Z of department 01 must leave them alone.
TEST_P(DayClose, OrphanLinesGoWithTheZ)
{
    const Day day = MixedDay();
    Main().Exec(u"INSERT INTO ADSSATIR (FISCOUNTER, STOKID, ADET, BIRIMFIYAT) VALUES (999999, 1, 1, 100)"_s);
    ASSERT_TRUE(RunZ(DeptRequest()).done);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM ADSSATIR WHERE FISCOUNTER = 999999"_s), 0);
    EXPECT_EQ(Lines(day.other).size(), 1u);
    // Not archived: they belong to no bill of the set.
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM FSSTRARV WHERE FISCOUNTER = 999999"_s), 0);
}

// No XRAP row stands for the time in these names, so their Z did not commit and the next Z removes
// them. The test of a committed Z further down sets up the opposite case.
TEST_P(DayClose, LeftoverTemporaryFilesAreSweptByTheNextZ)
{
    MixedDay();
    QDir().mkpath(SitePath() + u"/ZRAP"_s);
    QDir().mkpath(SitePath() + u"/XML"_s);
    const QString stale = SitePath() + u"/ZRAP/0120261213220000.ZRP.tmp"_s;
    const QString staleXml = SitePath() + u"/XML/ADISYON0120261213220000.XML.tmp"_s;
    for (const QString& path : {stale, staleXml}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("yarım");
        file.close();
        // The file is closed and opened again so that the buffered write is on disk before the
        // time is set, as a later flush would renew it. ReadWrite keeps the content, where
        // WriteOnly alone would cut the file to nothing.
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-600), QFileDevice::FileModificationTime));
    }
    ASSERT_TRUE(RunZ(DeptRequest()).done);
    EXPECT_FALSE(QFileInfo::exists(stale));
    EXPECT_FALSE(QFileInfo::exists(staleXml));
    EXPECT_EQ(FilesIn(u"ZRAP"_s), QStringList{u"0120261214231000.ZRP"_s});
}

// The Z report's files are their owner's only, like every file of the site, also where an
// older version left a report folder open to others.
TEST_P(DayClose, TheReportsFilesAreTheOwnersOnly)
{
    MixedDay();
    ASSERT_TRUE(QDir().mkpath(SitePath() + u"/ZRAP"_s));
    // Qt gives owner, user, group and others one hex digit each, so 0x7755 is mode 0755: others
    // may list and enter the folder. The Z has to narrow it to 0700. The XML folder is not made
    // here, which covers a folder the Z creates itself.
    ASSERT_TRUE(QFile::setPermissions(SitePath() + u"/ZRAP"_s, QFileDevice::Permissions(0x7755)));
    ASSERT_TRUE(RunZ(DeptRequest()).done);
    const auto mode = [](const QString& path) {
        struct stat info {};
        // A path that cannot be read gives -1, which equals no mode, so a missing file fails the
        // comparison as well.
        return stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 0777) : -1;
    };
    for (const QString& name : {u"ZRAP/0120261214231000.ZRP"_s, u"XML/ADISYON0120261214231000.XML"_s,
                                u"XML/ADSSATIR0120261214231000.XML"_s}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(mode(SitePath() + u'/' + name), 0600);
    }
    EXPECT_EQ(mode(SitePath() + u"/ZRAP"_s), 0700);
    EXPECT_EQ(mode(SitePath() + u"/XML"_s), 0700);
}

// The files of a Z that committed before its terminal died are that Z's only copy of its
// report and bills: the next Z gives them their names instead of removing them.
TEST_P(DayClose, LeftoverFilesOfACommittedZTakeTheirNames)
{
    MixedDay();
    QDir().mkpath(SitePath() + u"/ZRAP"_s);
    QDir().mkpath(SitePath() + u"/XML"_s);
    // The stored time has 250 milliseconds while the file names stop at the second. The match
    // between row and files has to work in spite of that difference.
    const QDateTime committedAt(QDate(2026, 12, 13), QTime(21, 0, 0, 250));
    // This row is the proof that the Z committed. Its department GX and its time lead to the names
    // below, and without it the files would be swept like other leftovers.
    Main().Exec(u"INSERT INTO XRAP (TARIH, DEPT, SAAT, XRAP) VALUES (?, 'GX', ?, 'ONCEKI')"_s,
                {QDateTime(committedAt.date(), QTime(0, 0)), committedAt});
    const QStringList names{u"ZRAP/GX20261213210000.ZRP"_s, u"XML/ADISYONGX20261213210000.XML"_s,
                            u"XML/ADSSATIRGX20261213210000.XML"_s};
    for (const QString& name : names) {
        QFile file(SitePath() + u'/' + name + u".tmp"_s);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("tam");
        file.close();
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-600), QFileDevice::FileModificationTime));
    }
    // The Z that picks them up is one of department 01, so leftovers are looked after whatever
    // department they came from.
    ASSERT_TRUE(RunZ(DeptRequest()).done);
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_FALSE(QFileInfo::exists(SitePath() + u'/' + name + u".tmp"_s));
        // The content has to be the old one: the files are renamed, not written again.
        EXPECT_EQ(ReadFile(SitePath() + u'/' + name), u"tam"_s);
    }
    EXPECT_EQ(FilesIn(u"ZRAP"_s), (QStringList{u"0120261214231000.ZRP"_s, u"GX20261213210000.ZRP"_s}));
}

// Records the laid-out prints asked for, failing when told to; installed while it lives.
class RecordingLaidOut : public LaidOutReports
{
public:
    RecordingLaidOut() { SetLaidOutReports(this); }
    ~RecordingLaidOut() override { SetLaidOutReports(nullptr); }
    PrintResult PrintBillFastReport(const QString& fr3File, TDataSet* bill, TDataSet*, const QString&, bool,
                                    TDataSet*, TDataSet*) override
    {
        files << fr3File;
        // Walks the whole data set and notes every ID, so a print that was handed more rows than
        // its own shows up as a longer list. The call is recorded before the result is chosen, so
        // a failing print leaves its ID too.
        for (bill->First(); !bill->Eof(); bill->Next())
            ids << bill->FieldByName(u"ID"_s).AsLargeInt();
        return fail ? PrintResult::Failure(u"Yazıcı yok"_s) : PrintResult::Success();
    }
    QStringList files;
    QList<qint64> ids;
    bool fail = false;
};

TEST_P(DayClose, GraphicPrintTakesThisZsRowOnly)
{
    MixedDay();
    RecordingLaidOut laidOut;
    SetConfig(u"X Raporu"_s, u"01Nolu Departmanda X Raporunu Grafik Yazdir"_s, u"1"_s);
    // An earlier Z of the same day and department.
    ClosedBill({.table = u"20"_s, .lines = {{.stokId = 2, .adet = 1, .price = 20}}});
    // A row of the same date and department but an hour older. A print that picked its row by day
    // and department would take this one along.
    Main().Exec(u"INSERT INTO XRAP (TARIH, DEPT, SAAT, XRAP) VALUES (?, '01', ?, 'ESKI')"_s,
                {QDateTime(Now().date(), QTime(0, 0)), Now().addSecs(-3600)});
    const ZOutcome outcome = RunZ(DeptRequest());
    ASSERT_TRUE(outcome.done) << outcome.reason.toStdString();
    EXPECT_EQ(laidOut.files, QStringList{u"Xrap.fr3"_s});
    EXPECT_EQ(laidOut.ids, QList<qint64>{outcome.xrapId});

    // A failed print is shown; the Z stands.
    laidOut.fail = true;
    Dialogs().Clear();
    ClosedBill({.table = u"21"_s, .lines = {{.stokId = 2, .adet = 1, .price = 20}}});
    ZRequest later = DeptRequest();
    // A later time keeps this Z's row and file name apart from the first one's.
    later.now = Now().addSecs(30);
    const ZOutcome second = RunZ(later);
    EXPECT_TRUE(second.done);
    // The print comes after the Z is complete. Its error follows the completion message, and done
    // stays true.
    EXPECT_EQ(PosTexts(), (QStringList{u"Z Raporu Tamamlandı."_s, u"Yazıcı yok"_s}));

    // The general Z prints too, by the setting of the department it runs in, its own GX row.
    laidOut.fail = false;
    // The failed print has left its ID in the list, so it is emptied before the exact comparison
    // below.
    laidOut.ids.clear();
    ClosedBill({.dept = u"02"_s, .table = u"22"_s, .lines = {{.stokId = 2, .adet = 1, .price = 20}}});
    ZRequest general = GeneralRequest();
    // Only department 01 has the graphic setting. The general request is given that department so
    // that the setting applies, while the stored row is still the GX one.
    general.dept = u"01"_s;
    general.now = Now().addSecs(60);
    const ZOutcome third = RunZ(general);
    ASSERT_TRUE(third.done) << third.reason.toStdString();
    EXPECT_EQ(laidOut.ids, QList<qint64>{third.xrapId});
    EXPECT_EQ(Rows(u"SELECT DEPT FROM XRAP WHERE ID = ?"_s, {third.xrapId}).at(0).value(u"DEPT"_s).toString(),
              u"GX"_s);
}

// ------------------------------------------------------------------ day close

class DayCloseRule : public ZReportTest
{
};

// The date moves only when the integration mode is not 0, the program date lies before today and
// no bill is left. It moves by one day at a time: two days behind ends at yesterday, not today. A
// negative daysBehind puts the program date ahead of today.
TEST_P(DayCloseRule, ProgramDateMovesOneDayOnlyWhileBehindAndEmpty)
{
    struct Case
    {
        const char* name;
        QString integrationMode;
        int daysBehind;
        bool billLeft;
        std::optional<int> moved; // days after the old program date
    };
    const Case cases[] = {
        {"hotel mode", u"0"_s, 1, false, std::nullopt},
        {"program date is today", u"1"_s, 0, false, std::nullopt},
        {"program date ahead", u"1"_s, -1, false, std::nullopt},
        {"yesterday", u"1"_s, 1, false, 1},
        {"two days behind", u"1"_s, 2, false, 1},
        {"member mode", u"2"_s, 1, false, 1},
        {"a bill left", u"1"_s, 1, true, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Main().Exec(u"DELETE FROM ADISYON"_s);
        Dialogs().Clear();
        Pos.IntegrationMode = c.integrationMode;
        const QDate old = Now().date().addDays(-c.daysBehind);
        SetProgramDateRow(old);
        for (int i = 1; i <= 8; ++i)
            SetConfig(u"Fis Noları"_s, u"%1"_s.arg(i, 2, 10, QLatin1Char('0')), u"7"_s);
        if (c.billLeft)
            OpenBill({.dept = u"02"_s, .table = u"4"_s});
        const std::optional<QDate> moved = CloseBusinessDay(Main(), Now().date());
        // Emptied so that the reads below come from the stored settings and not from values read
        // before the close.
        ConfigCacheClear();
        if (c.moved) {
            ASSERT_TRUE(moved);
            EXPECT_EQ(*moved, old.addDays(*c.moved));
            EXPECT_EQ(GetProgramDate(), old.addDays(*c.moved));
            EXPECT_EQ(Dialogs().Texts(),
                      QStringList{u"Gün Kapatıldı ; Program Tarihi :"_s + moved->toString(u"dd.MM.yyyy"_s)});
            for (int i = 1; i <= 8; ++i)
                EXPECT_EQ(ReadConfig(u"Fis Noları"_s, u"%1"_s.arg(i, 2, 10, QLatin1Char('0')), {}), u"0"_s);
        } else {
            EXPECT_FALSE(moved);
            EXPECT_EQ(GetProgramDate(), old);
            EXPECT_TRUE(Dialogs().Texts().isEmpty());
            EXPECT_EQ(ReadConfig(u"Fis Noları"_s, u"01"_s, {}), u"7"_s);
        }
    }
}

// The close zeroes the numbers under Fis Noları but must leave the receipt counter in SAYACLAR at
// 42. Setting it back would give out receipt numbers that are already used.
TEST_P(DayCloseRule, ReceiptCountersAreNeverMovedBack)
{
    SetProgramDateRow(Now().date().addDays(-1));
    Main().Exec(u"INSERT INTO SAYACLAR (TABLENAME, SIRANO) VALUES ('ADISYONFISNO01', 42)"_s);
    ASSERT_TRUE(CloseBusinessDay(Main(), Now().date()));
    EXPECT_EQ(Count(u"SELECT SIRANO FROM SAYACLAR WHERE TABLENAME = 'ADISYONFISNO01'"_s), 42);
}

// Both dates come into play here. The XRAP row carries yesterday, the business day being closed,
// while the file name carries the time the Z was run. Once its bill is gone nothing holds the day,
// so the program date moves to today.
TEST_P(DayCloseRule, DoneZOnYesterdaysDateClosesTheDay)
{
    SetProgramDateRow(Now().date().addDays(-1));
    Product(1, u"Köfte"_s, 100);
    ClosedBill({.lines = {{.stokId = 1, .adet = 1, .price = 100}}, .tarih = Now().date().addDays(-1)});
    const ZOutcome outcome = RunZ(DeptRequest());
    ASSERT_TRUE(outcome.done) << outcome.reason.toStdString();
    ASSERT_TRUE(outcome.newProgramDate);
    EXPECT_EQ(*outcome.newProgramDate, Now().date());
    EXPECT_EQ(XrapRows().at(0).value(u"TARIH"_s).toDateTime().date(), Now().date().addDays(-1));
    EXPECT_EQ(Dialogs().Texts(), (QStringList{u"Rapor Kaydedildi : 0120261214231000.ZRP"_s,
                                              u"Gün Kapatıldı ; Program Tarihi :14.12.2026"_s}));
    EXPECT_EQ(PosTexts(), QStringList{u"Z Raporu Tamamlandı."_s});
}

// ------------------------------------------------------------------ saving the text

TEST_P(DayCloseRule, SaveReportTextWritesTheZrpFolder)
{
    const QString path = SaveReportText(u"SATIR 1\nSATIR İĞÜŞÖÇ"_s, u"GX"_s, Now());
    EXPECT_EQ(QFileInfo(path).fileName(), u"GX20261214231000.ZRP"_s);
    EXPECT_EQ(ReadFile(path), u"SATIR 1\r\nSATIR İĞÜŞÖÇ\r\n"_s);
    EXPECT_EQ(Dialogs().Texts(), QStringList{u"Rapor Kaydedildi : GX20261214231000.ZRP"_s});
    // The same second again keeps the first file.
    const QString again = SaveReportText(u"İKİNCİ"_s, u"GX"_s, Now());
    EXPECT_EQ(QFileInfo(again).fileName(), u"GX20261214231000-2.ZRP"_s);
    EXPECT_EQ(ReadFile(path), u"SATIR 1\r\nSATIR İĞÜŞÖÇ\r\n"_s);
}

// Each part of date and time is padded, so 4 March 2026 at 05:06:07 gives 20260304050607. Names of
// one department therefore have one length and sort by time.
TEST_P(DayCloseRule, ReportFileNamesUseFixedDigits)
{
    EXPECT_EQ(DayCloseService::ReportFileName(u"01"_s, QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7))),
              u"0120260304050607"_s);
    EXPECT_EQ(DayCloseService::ReportFileName(u"GX"_s, Now()), u"GX20261214231000"_s);
}

// The defaults keep bills: they are archived and posted, and open ones are not removed unless a
// site asks for it. The graphic print is set per department, so turning it on for 01 must leave 02
// as it was.
TEST_P(DayCloseRule, SettingsReadTheirDefaults)
{
    EXPECT_FALSE(DayCloseSettings::DeleteOpenBills());
    EXPECT_TRUE(DayCloseSettings::ArchiveBills());
    EXPECT_TRUE(DayCloseSettings::PostStock());
    EXPECT_FALSE(DayCloseSettings::PrintGraphic(u"01"_s));
    EXPECT_EQ(DayCloseSettings::TransferBranchCode(), u"01"_s);
    SetConfig(u"X Raporu"_s, u"01Nolu Departmanda X Raporunu Grafik Yazdir"_s, u"1"_s);
    SetConfig(u"Adisyon"_s, u"UrunFis Aktarimi Sube Kodu"_s, u"07"_s);
    EXPECT_TRUE(DayCloseSettings::PrintGraphic(u"01"_s));
    EXPECT_FALSE(DayCloseSettings::PrintGraphic(u"02"_s));
    EXPECT_EQ(DayCloseSettings::TransferBranchCode(), u"07"_s);
}

// A TEST_P body runs only for a suite that is instantiated, so a new suite needs its own line
// here. GetParam then tells a test which backend it is running on.
KAVIX_BOTH_BACKENDS(DayClose);
KAVIX_BOTH_BACKENDS(DayCloseRule);

} // namespace

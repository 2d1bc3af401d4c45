/*
 * Runs the merge of a bill's equal lines against a real database and reads the rows back. The
 * tests store lines through the fixture, set the switches that decide what counts as equal, and
 * compare what is left in ADSSATIR, where COUNTER tells an old line from a rewritten one. Two
 * tests use the connection's OnWillExecute hook to step in between the merge's statements, once
 * with a late line and once with a failure. Marking lines as printed is covered as well, since it
 * obeys the same product switch and the same keep-at-table flag.
 */
#include "eabort.h"
#include "orderfixture.h"
#include "sqlbackend.h"

#include <memory>

using namespace Qt::StringLiterals;
using namespace PosOrders;

namespace {

// One line of the bill as a merge leaves it.
struct MergedLine
{
    int stokId = 0;
    double adet = 0;
    // Empty for NULL, so a dropped note differs from one stored as empty text.
    QVariant aciklama;
    QVariant h;
    bool yaz = false;
    friend bool operator==(const MergedLine&, const MergedLine&) = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// MergedLine; without it a mismatch would print raw bytes.
void PrintTo(const MergedLine& l, std::ostream* os)
{
    *os << "{" << l.stokId << ", " << l.adet << ", " << l.aciklama.toString().toStdString() << ", "
        << (l.h.isNull() ? std::string("NULL") : l.h.toString().toStdString()) << ", " << l.yaz << "}";
}

class MergeBillLinesTest : public OrderTest
{
protected:
    void SetUp() override
    {
        OrderTest::SetUp();
        // A skip or fatal failure in the base only leaves the base's SetUp, so it is checked here
        // before the database is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        AddProduct(1, u"Çay"_s, 2);
        // The apostrophe would end an SQL string literal early if the name were pasted into a
        // statement.
        AddProduct(2, u"Ali'nin Şiş Köftesi"_s, 1);
    }

    void SetMerge(const QString& key, bool on)
    {
        // A failed assertion leaves only this helper; the test that called it runs on.
        ASSERT_TRUE(WriteConfig(u"Adisyon"_s, key, on ? u"1"_s : u"0"_s));
    }

    // The bill's lines, ordered so that equal merges compare equal.
    std::vector<MergedLine> Lines(qint64 bill = kBill)
    {
        std::vector<MergedLine> lines;
        QSqlQuery q =
            Db().Exec(u"SELECT STOKID, ADET, ACIKLAMA, H, COALESCE(YAZ,0) FROM ADSSATIR WHERE FISCOUNTER = ? "
                      u"ORDER BY STOKID, ADET, COUNTER"_s,
                      {bill});
        while (Db().Next(q)) {
            lines.push_back({q.value(0).toInt(), q.value(1).toDouble(),
                             q.value(2).isNull() ? QVariant() : QVariant(q.value(2).toString()),
                             q.value(3).isNull() ? QVariant() : QVariant(q.value(3).toInt()),
                             q.value(4).toInt() != 0});
        }
        return lines;
    }
    QList<qint64> Counters()
    {
        QList<qint64> counters;
        QSqlQuery q = Db().Exec(u"SELECT COUNTER FROM ADSSATIR ORDER BY COUNTER"_s);
        while (Db().Next(q))
            counters.append(q.value(0).toLongLong());
        return counters;
    }

    std::unique_ptr<TSorvanaDB> SecondConnection()
    {
        auto db = std::make_unique<TSorvanaDB>(u"ORDERS2"_s);
        db->SetConnectionString(ConnectionStringFor(Catalog()));
        if (const auto server = TestPostgresServer(); server && Backend() == SqlBackend::Postgres)
            db->SetPassword(server->password);
        db->Open();
        return db;
    }
};

// ------------------------------------------------------------------ modes

const QVariant kAcik = u"Açık"_s;
const QVariant kDemli = u"Demli"_s;

TEST_P(MergeBillLinesTest, JoinsTheLinesTheSettingsSay)
{
    struct Case
    {
        const char* name;
        bool onlyUnprinted;
        bool sameProducts;
        bool acrossPersons;
        bool acrossNotes;
        std::vector<MergedLine> expected;
    };
    // The quantities added below are powers of two, so each sum tells which lines are in it: 17 =
    // 1 + 16, 25 = 1 + 8 + 16, 27 = 1 + 2 + 8 + 16, 29 = 1 + 4 + 8 + 16. A whole-bill merge marks
    // even a line without a partner as printed, while the unprinted-only merge ignores the person
    // and note switches, which are on in that case.
    const Case cases[] = {
        // Unprinted lines of the same person and note join; the printed line stays.
        {"OnlyUnprinted",
         true,
         true,
         true,
         true,
         {{1, 2, kDemli, 1, false},
          {1, 4, kAcik, 2, false},
          {1, 8, kAcik, 1, true},
          {1, 17, kAcik, 1, false}}},
        // The whole bill with notes joined (the default): one line per person, no note.
        {"AcrossNotes", false, true, false, true, {{1, 4, {}, 2, true}, {1, 27, {}, 1, true}}},
        {"NotesApart",
         false,
         true,
         false,
         false,
         {{1, 2, kDemli, 1, true}, {1, 4, kAcik, 2, true}, {1, 25, kAcik, 1, true}}},
        // Persons joined: the note is then grouped and kept, the person dropped.
        {"AcrossPersons", false, true, true, true, {{1, 2, kDemli, {}, true}, {1, 29, kAcik, {}, true}}},
        {"Off",
         false,
         false,
         true,
         true,
         {{1, 1, kAcik, 1, false},
          {1, 2, kDemli, 1, false},
          {1, 4, kAcik, 2, false},
          {1, 8, kAcik, 1, true},
          {1, 16, kAcik, 1, false}}},
    };
    // Each case gets its own bill number, as the lines of earlier cases stay in the table.
    qint64 bill = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++bill;
        Pos.MergeSameProducts = c.sameProducts;
        SetMerge(u"Sadece Yazilmayanlari Birlestir"_s, c.onlyUnprinted);
        SetMerge(u"Ayni Urunu Farkli Kiside de Birlestir"_s, c.acrossPersons);
        SetMerge(u"Aciklamasi Farkli Urunleride Topla"_s, c.acrossNotes);
        // Tea for two persons with two notes, one line already printed.
        AddLine({.stokId = 1, .adet = 1, .birimFiyat = 20, .aciklama = u"Açık"_s, .h = 1, .bill = bill});
        AddLine({.stokId = 1, .adet = 2, .birimFiyat = 20, .aciklama = u"Demli"_s, .h = 1, .bill = bill});
        AddLine({.stokId = 1, .adet = 4, .birimFiyat = 20, .aciklama = u"Açık"_s, .h = 2, .bill = bill});
        // Apart from the quantity, only the printed flag sets this line apart from the first one,
        // so that flag alone decides whether the 8 is in the sum.
        AddLine({.stokId = 1,
                 .adet = 8,
                 .birimFiyat = 20,
                 .aciklama = u"Açık"_s,
                 .h = 1,
                 .yaz = true,
                 .bill = bill});
        AddLine({.stokId = 1, .adet = 16, .birimFiyat = 20, .aciklama = u"Açık"_s, .h = 1, .bill = bill});

        MergeBillLines(Bill(bill));

        EXPECT_EQ(Lines(bill), c.expected);
    }
}

// ------------------------------------------------------------------ what a merge keeps

TEST_P(MergeBillLinesTest, MergedLineKeepsCourseBarcodeAndSentFlagsAndComputesItsAmount)
{
    const qint64 first = AddLine({.stokId = 2,
                                  .adet = 2,
                                  .birimFiyat = 320.5,
                                  .aciklama = u"Ali'nin 'özel' İsteği"_s,
                                  .servis = 2,
                                  .barkod = u"869000"_s,
                                  .saat = {19, 40},
                                  .sip = true,
                                  .gonderildi = true});
    AddLine({.stokId = 2,
             .adet = 0.5,
             .birimFiyat = 320.5,
             .aciklama = u"Ali'nin 'özel' İsteği"_s,
             .servis = 2,
             .barkod = u"869000"_s,
             .saat = {19, 45},
             .sip = true,
             .gonderildi = true});
    // Not yet sent: never joined with a sent line, so its order is not lost.
    const qint64 unsent = AddLine({.stokId = 2,
                                   .adet = 1,
                                   .birimFiyat = 320.5,
                                   .aciklama = u"Ali'nin 'özel' İsteği"_s,
                                   .servis = 2,
                                   .barkod = u"869000"_s});
    // With notes joined the merged line would lose its note, and the check of ACIKLAMA below would
    // fail.
    ASSERT_TRUE(WriteConfig(u"Adisyon"_s, u"Aciklamasi Farkli Urunleride Topla"_s, u"0"_s));

    MergeBillLines(Bill());

    EXPECT_EQ(mPosts, 1);
    EXPECT_EQ(mReopens, 1);
    // The largest quantity comes first: the joined 2 + 0.5 = 2.5, then the unsent 1.
    QSqlQuery q =
        Db().Exec(u"SELECT ADET, TUTAR, SERVIS, BARKOD, COALESCE(SIP,0), COALESCE(GONDERILDI,0), SAAT, "
                  u"ACIKLAMA, GARSONKODU, COUNTER FROM ADSSATIR ORDER BY ADET DESC"_s);
    ASSERT_TRUE(Db().Next(q));
    EXPECT_DOUBLE_EQ(q.value(0).toDouble(), 2.5);
    EXPECT_DOUBLE_EQ(q.value(1).toDouble(), 2.5 * 320.5);
    EXPECT_EQ(q.value(2).toInt(), 2);
    EXPECT_EQ(q.value(3).toString(), u"869000"_s);
    EXPECT_EQ(q.value(4).toInt(), 1);
    EXPECT_EQ(q.value(5).toInt(), 1);
    // The joined line keeps the earlier of the two times, 19:40 and not 19:45.
    EXPECT_EQ(q.value(6).toDateTime(), QDateTime(QDate(2026, 12, 14), QTime(19, 40)));
    EXPECT_EQ(q.value(7).toString(), u"Ali'nin 'özel' İsteği"_s);
    EXPECT_EQ(q.value(8).toString(), u"ŞÜKRÜ"_s);
    EXPECT_GT(q.value(9).toLongLong(), unsent) << "merged lines are new lines";
    ASSERT_TRUE(Db().Next(q));
    EXPECT_DOUBLE_EQ(q.value(0).toDouble(), 1);
    EXPECT_EQ(q.value(4).toInt(), 0) << "the unsent line stays unsent";
    EXPECT_FALSE(Db().Next(q));
    // The summed lines are deleted, so a counter remembered from before a merge may no longer lead
    // to a line.
    EXPECT_FALSE(Counters().contains(first));
}

TEST_P(MergeBillLinesTest, DifferentPricesAndOtherBillsAreNotJoined)
{
    AddLine({.stokId = 1, .adet = 1, .birimFiyat = 20});
    AddLine({.stokId = 1, .adet = 1, .birimFiyat = 25});
    const qint64 other = AddLine({.stokId = 1, .adet = 1, .birimFiyat = 20, .bill = 2});
    const qint64 comment = AddLine({.stokId = -1, .adet = 0, .aciklama = u"Toplam: 45"_s});

    MergeBillLines(Bill());

    EXPECT_EQ(Lines().size(), 3u);
    EXPECT_TRUE(Counters().contains(other));
    EXPECT_TRUE(Counters().contains(comment)) << "comment lines are not merged";
    EXPECT_EQ(LineValue(other, u"COALESCE(YAZ,0)"_s).toInt(), 0);
}

TEST_P(MergeBillLinesTest, NothingWhileTheBillIsKeptAtTheTable)
{
    PrintBillKeepAtTable = true;
    AddLine({.stokId = 1, .adet = 1, .birimFiyat = 20});
    AddLine({.stokId = 1, .adet = 1, .birimFiyat = 20});
    const QList<qint64> before = Counters();

    MergeBillLines(Bill());
    MarkLinesPrinted(Bill());

    EXPECT_EQ(Counters(), before);
    EXPECT_EQ(mPosts, 0);
    EXPECT_EQ(Db().Scalar(u"SELECT COUNT(*) FROM ADSSATIR WHERE COALESCE(YAZ,0) = 1"_s).toInt(), 0);
}

TEST_P(MergeBillLinesTest, LineAddedMeanwhileIsNeitherSummedNorDeleted)
{
    AddLine({.stokId = 1, .adet = 1, .birimFiyat = 20});
    AddLine({.stokId = 1, .adet = 2, .birimFiyat = 20});
    // PostgreSQL lets another terminal add a line while the merge runs; SQLite's merge holds
    // the file's write lock, so there the line can only come through the merging connection.
    std::unique_ptr<TSorvanaDB> second = Backend() == SqlBackend::Postgres ? SecondConnection() : nullptr;
    TSorvanaDB& other = second ? *second : Db();
    qint64 added = 0;
    bool fired = false;
    Db().OnWillExecute = [&](const QString& sql) {
        if (fired || !sql.startsWith(u"INSERT INTO ADSSATIR"_s))
            return;
        // Set before the insert, because on SQLite that insert goes through the hooked connection
        // and would call this hook again without end.
        fired = true;
        added = AddLine(other, {.stokId = 1, .adet = 4, .birimFiyat = 20});
    };

    MergeBillLines(Bill());
    // The hook holds references to local variables, and the queries below must not go through it.
    Db().OnWillExecute = nullptr;

    // Zero means the hook never saw the merge's INSERT, and the checks below would prove nothing.
    ASSERT_NE(added, 0);
    EXPECT_TRUE(Counters().contains(added));
    // 1 + 2 = 3 is joined and printed. A 7 would mean the late line was summed, and a missing 4
    // that the delete took every line of the bill instead of only the summed ones.
    EXPECT_EQ(Lines(), (std::vector<MergedLine>{{1, 3, {}, 0, true}, {1, 4, {}, 0, false}}));
}

TEST_P(MergeBillLinesTest, FailureBetweenInsertAndDeleteLeavesTheBillAsItWas)
{
    AddLine({.stokId = 1, .adet = 1, .birimFiyat = 20});
    AddLine({.stokId = 1, .adet = 2, .birimFiyat = 20});
    const QList<qint64> before = Counters();
    const std::vector<MergedLine> lines = Lines();
    // By the time of the DELETE the summed line is already written, so without a rollback the bill
    // would hold 1, 2 and 3 and count everything twice.
    Db().OnWillExecute = [](const QString& sql) {
        if (sql.startsWith(u"DELETE FROM ADSSATIR"_s))
            throw EAbort();
    };

    EXPECT_THROW(MergeBillLines(Bill()), EAbort);
    Db().OnWillExecute = nullptr;

    // A transaction left open would take in whatever runs next on this connection.
    EXPECT_FALSE(Db().InTransaction());
    // Equal counters show that the old rows themselves are back, not copies of them.
    EXPECT_EQ(Counters(), before);
    EXPECT_EQ(Lines(), lines);
    EXPECT_EQ(mReopens, 1) << "the lines are read again after a failure too";
}

TEST_P(MergeBillLinesTest, MarkLinesPrintedMarksEveryLineOfTheBill)
{
    const qint64 mine = AddLine({.stokId = 1});
    const qint64 other = AddLine({.stokId = 1, .bill = 2});

    // With the switch off the call does nothing, not even a reopen, so the single reopen counted
    // at the end comes from the second call.
    Pos.MergeSameProducts = false;
    MarkLinesPrinted(Bill());
    EXPECT_EQ(LineValue(mine, u"COALESCE(YAZ,0)"_s).toInt(), 0);
    EXPECT_EQ(mReopens, 0);

    Pos.MergeSameProducts = true;
    MarkLinesPrinted(Bill());
    EXPECT_EQ(LineValue(mine, u"COALESCE(YAZ,0)"_s).toInt(), 1);
    EXPECT_EQ(LineValue(other, u"COALESCE(YAZ,0)"_s).toInt(), 0);
    EXPECT_EQ(mReopens, 1);
}

// Without an instantiation the TEST_P bodies above would not run.
KAVIX_BOTH_BACKENDS(MergeBillLinesTest);

} // namespace

/*
 * Checks the settlement test fixture itself: rows go into the database through its helpers or
 * through plain SQL, and are read back and compared with the values that went in. Helpers that
 * write are checked with hand-written queries through Scalar and Count, while FolioRows and
 * AccountRows are checked against hand-written inserts, so a mistake in a helper is not hidden by
 * a matching one on the other side. Further cases show that Fingerprint reacts to writes and that
 * a long table number survives closing a bill.
 */
#include "billprinting.h"
#include "settlementfixture.h"

#include <QDate>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using SettlementFixture = SettlementTest;

TEST_P(SettlementFixture, HelpersWriteTheRowsTheySay)
{
    AddIncomeGroup(u"YEM"_s);
    AddProduct(7, u"Çorba"_s, 12.5, u"YEM"_s, true);
    AddStay(101, u"204"_s, u"I"_s, 500.0);
    AddStayPerson(101, 2, u"KART-204"_s, 150.0);
    AddCashFolio(900);
    AddRegister(u"090"_s);
    AddRegister(u"K1"_s, u"KK"_s, u"Visa"_s);
    AddCard({.cariId = 31,
             .kartNo = u"P31"_s,
             .kartTuru = u"PERSONEL"_s,
             .cGrubu = u"PERSONEL"_s,
             .kLimiti = 300,
             .asimOran = 10});
    AddRate(u"EURO"_s, QDate(2026, 12, 14), 30.5, 31.25);

    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM GELIRGRUP WHERE KODU = 'YEM'"_s), 1);
    EXPECT_EQ(Scalar(u"SELECT GGRUP FROM STOK WHERE STOKID = 7"_s).toString(), u"YEM"_s);
    EXPECT_EQ(Scalar(u"SELECT ODENMEZ FROM STOK WHERE STOKID = 7"_s).toInt(), 1);
    EXPECT_DOUBLE_EQ(Scalar(u"SELECT HLIMITI FROM CIN WHERE KNO = 101 AND ODANO = '204'"_s).toDouble(), 500);
    EXPECT_EQ(Scalar(u"SELECT DURUM FROM RES WHERE KNO = 101"_s).toString(), u"I"_s);
    EXPECT_DOUBLE_EQ(Scalar(u"SELECT KLIMITI FROM REZKISI WHERE KNO = 101 AND SIRA = 2"_s).toDouble(), 150);
    // The cash folio is looked up by its room number, so this pins both the folio number passed in
    // and the room 'T9999' that the helper fills in by itself.
    EXPECT_EQ(Scalar(u"SELECT KNO FROM CIN WHERE ODANO = 'T9999'"_s).toLongLong(), 900);
    EXPECT_EQ(Scalar(u"SELECT DURUM FROM RES WHERE KNO = 900"_s).toString(), u"I"_s);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM DEPART WHERE KODU = '090'"_s), 1);
    // Searching by group rather than by code shows that the optional arguments reach the row;
    // '090' was added without a group and must not be found here.
    EXPECT_EQ(Scalar(u"SELECT KODU FROM DEPART WHERE GRUBU = 'KK'"_s).toString(), u"K1"_s);
    EXPECT_EQ(
        Scalar(u"SELECT CARIID FROM JOQ_CARI WHERE KARTNO = 'P31' AND TIP = 'CARI' AND CGRUBU = 'PERSONEL'"_s)
            .toLongLong(),
        31);
    // TARIH is compared for equality with midnight, so a rate stored with another time of day
    // would not be found. KUR4 must hold the second rate passed, 31.25, not 30.5.
    EXPECT_DOUBLE_EQ(Scalar(u"SELECT KUR4 FROM DOVIZISL WHERE KODU = 'EURO' AND TARIH = ?"_s,
                            {QDateTime(QDate(2026, 12, 14), QTime(0, 0))})
                         .toDouble(),
                     31.25);
}

TEST_P(SettlementFixture, PostedBillWritesTheBillAndItsLines)
{
    AddProduct(1, u"Çay"_s, 10, u"ICE"_s);
    // A line without a quantity counts as one, so the total is 10 * 2 + 7.5 = 27.5.
    const qint64 counter = PostedBill(u"5"_s, {{1, 10, 2}, {2, 7.5}});
    ASSERT_GT(counter, 0);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM ADSSATIR WHERE FISCOUNTER = ?"_s, {counter}), 2);
    EXPECT_DOUBLE_EQ(Scalar(u"SELECT TOPLAM FROM ADISYON WHERE FISCOUNTER = ?"_s, {counter}).toDouble(),
                     27.5);
}

TEST_P(SettlementFixture, FolioAndAccountRowsReadBackWhatWasWritten)
{
    Main().Exec(
        u"INSERT INTO FOLYOISL (CARIID, GELIRGRUBU, FOLYONO, ILKKNO, DEPT, BORC, DOVIZTUTAR, DOVIZKODU, "
        u"INDTUTAR, IADE, ADISYON, KISINO, ENO) VALUES (NULL, 'YEM', 101, 101, '01', 40.5, 1.35, 'EURO', 2, "
        u"'', 77, '1', '12')"_s);
    // CARIID and GELIRGRUBU are left out here; the missing group must read back as an empty
    // string. Both folio rows carry bill 77, the key FolioRows selects by.
    Main().Exec(
        u"INSERT INTO FOLYOISL (FOLYONO, ILKKNO, DEPT, BORC, DOVIZTUTAR, DOVIZKODU, INDTUTAR, ADISYON, "
        u"KISINO, ENO) VALUES (900, 900, '090', -40.5, -40.5, 'TL', 0, 77, '1', '12')"_s);
    Main().Exec(
        u"INSERT INTO CARIISL (CARIID, CARIID2, GGRUBU, DEPT, BORC, DBORC, ALACAK, EVRAKNO, ISLTUR, KYAPAN, "
        u"ISLEMNO, ADISYONID) VALUES (31, -3, NULL, '01', 60, 60, 0, '12', 'ADISYON', 'G1', 17, 77)"_s);

    const auto folio = FolioRows(77);
    // The size is asserted, not just expected, because the indexing below would run past the end
    // of a shorter result. The checks also rely on rows coming back in insertion order.
    ASSERT_EQ(folio.size(), 2u);
    EXPECT_TRUE(folio[0].cariId.isNull());
    EXPECT_EQ(folio[0].group, u"YEM"_s);
    EXPECT_EQ(folio[0].folioNo, 101);
    EXPECT_DOUBLE_EQ(folio[0].borc, 40.5);
    EXPECT_DOUBLE_EQ(folio[0].dovizTutar, 1.35);
    EXPECT_EQ(folio[0].dovizKodu, u"EURO"_s);
    EXPECT_EQ(folio[0].eno, u"12"_s);
    EXPECT_TRUE(folio[1].group.isEmpty());
    EXPECT_EQ(folio[1].dept, u"090"_s);
    EXPECT_DOUBLE_EQ(folio[1].borc, -40.5);
    EXPECT_TRUE(FolioRows(78).empty());

    const auto account = AccountRows(77);
    ASSERT_EQ(account.size(), 1u);
    EXPECT_EQ(account[0].cariId, 31);
    EXPECT_EQ(account[0].cariId2, -3);
    EXPECT_DOUBLE_EQ(account[0].borc, 60);
    EXPECT_EQ(account[0].islTur, u"ADISYON"_s);
    EXPECT_EQ(account[0].islemNo, 17);
    EXPECT_EQ(account[0].evrakNo, u"12"_s);
}

// Each statement writes one table a settlement writes; the fingerprint must see it.
TEST_P(SettlementFixture, TheFingerprintSeesAWriteToEveryTableASettlementWrites)
{
    AddProduct(1, u"Çay"_s, 10, u"ICE"_s);
    const qint64 counter = PostedBill(u"5"_s, {{1, 10}});
    ASSERT_GT(counter, 0);
    // The UPDATE of KNO below needs a row to change, here from 5 to 6; likewise the posted bill
    // supplies the rows for the ADISYON and ADSSATIR updates.
    Main().Exec(u"INSERT INTO KNO (SONNO) VALUES (5)"_s);
    const QString writes[] = {
        u"UPDATE ADISYON SET MASANO = 'Z5'"_s,
        u"UPDATE ADISYON SET FISNO = 3"_s,
        u"UPDATE ADISYON SET KKTURU = 'K1'"_s,
        u"UPDATE ADISYON SET ONAKIT = 10"_s,
        u"UPDATE ADSSATIR SET YAZ = 1"_s,
        u"INSERT INTO FOLYOISL (ADISYON, BORC) VALUES (1, 0)"_s,
        u"INSERT INTO CARIISL (ADISYONID, BORC) VALUES (1, 0)"_s,
        u"INSERT INTO RES (KNO, DURUM) VALUES (5, 'I')"_s,
        u"UPDATE KNO SET SONNO = 6"_s,
        u"INSERT INTO SAYACLAR (TABLENAME, SIRANO) VALUES ('ADISYONFISNO01', 1)"_s,
    };
    for (const QString& write : writes) {
        SCOPED_TRACE(write.toStdString());
        // Taken afresh on each pass because the writes pile up; a snapshot from before the loop
        // would differ after the first write and hide a later one that goes unseen.
        const QStringList before = Fingerprint();
        // Two readings with no write between them must agree, or the inequality below could pass
        // through unstable output alone.
        EXPECT_EQ(Fingerprint(), before);
        Main().Exec(write);
        EXPECT_NE(Fingerprint(), before);
    }
}

// A closed bill's table number is "Z" before the table's; a table of ten characters fits.
TEST_P(SettlementFixture, AClosedBillKeepsTheWholeTableNumberOfTenCharacters)
{
    const QString table = u"BAHÇE-ÖN12"_s;
    // Guards the test data: Ç and Ö count as one UTF-16 unit each, so the stored value with its
    // "Z" is eleven units long.
    ASSERT_EQ(table.size(), 10);
    const qint64 counter = PostedBill(table, {{1, 10}});
    ASSERT_GT(counter, 0);
    AdisyonKapat2(Fdm());
    EXPECT_EQ(Scalar(u"SELECT MASANO FROM ADISYON WHERE FISCOUNTER = ?"_s, {counter}).toString(),
              u"Z"_s + table);

    // The archive table is filled directly to show that its MASANO also holds all eleven
    // characters; the offset of 1000 keeps the key apart from the posted bill's.
    Main().Exec(u"INSERT INTO FISARSIV (FISCOUNTER, DEPKODU, MASANO) VALUES (?, '01', ?)"_s,
                {counter + 1000, u"Z"_s + table});
    EXPECT_EQ(Scalar(u"SELECT MASANO FROM FISARSIV WHERE FISCOUNTER = ?"_s, {counter + 1000}).toString(),
              u"Z"_s + table);
}

KAVIX_BOTH_BACKENDS(SettlementFixture);

} // namespace

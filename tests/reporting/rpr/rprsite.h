/*
 * Builds a small restaurant day in the database and offers a fixture that has it ready, so that
 * report figures can be counted by hand. RprDay and RprDayText count days from today, and both the
 * rows and the conditions of a test use them, which keeps the expected figures the same on any
 * date. AddDayOfSales first makes the tables and then fills them with fixed keys, so it can run
 * only once on a database. RprSiteTest calls it after the base fixture has opened the connection.
 * Changing an amount here changes the expected rows of the tests built on it.
 */
#pragma once

#include "dbtest.h"
#include "schemabuilder.h"
#include "tabledefs.h"
#include "tfsdm.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <gtest/gtest.h>

#include <vector>

// The program date (today) moved by `days`, at midnight as bills keep it.
inline QDateTime RprDay(int days)
{
    return QDateTime(QDate::currentDate().addDays(days), QTime(0, 0));
}
inline QString RprDayText(int days)
{
    // Day, month and year as the user types them in a condition row, where RprDay gives the value
    // stored in the tables.
    return QDate::currentDate().addDays(days).toString(QStringLiteral("dd.MM.yyyy"));
}

// A day of sales, today's, on `db`: three closed bills and one open bill of two waiters in two
// departments with their lines, three archived bills of the two days before, customer
// movements and a payment plan. The tables must be empty; they are made when missing.
inline void AddDayOfSales(TSorvanaDB& db)
{
    std::vector<const schema::TableDef*> tables;
    for (const char* name : {"SAYACLAR", "CONFIG", "USERD", "ADISYON", "ADSSATIR", "FISARSIV", "GARSON", "STOK", "GARSONPRIM", "MUSTISL",
                             "MUSTERI", "PLAN"})
        tables.push_back(schema::FindTable(name));
    CreateTablesOfForm(tables, db);
    const QDateTime day = RprDay(0);
    db.Exec(QStringLiteral("INSERT INTO GARSON (GKODU, GADI) VALUES ('G1', 'Ayşe'), ('G2', 'Mehmet')"));
    db.Exec(QStringLiteral("INSERT INTO STOK (STOKID, KODU, ADI, GRUP) VALUES (1, 'C', 'Çay', 'ICE'), "
                           "(2, 'K', 'Köfte', 'YEM')"));
    // Each waiter has a rate for one product group only. G1's closed bills of today hold 100 + 30
    // of YEM, and 10 percent of that is 13; G1's ICE sales have no rate.
    db.Exec(QStringLiteral("INSERT INTO GARSONPRIM (GARSONPRIMID, GARSONKODU, STOKGRUPKODU, PRIMYUZDESI) "
                           "VALUES (1, 'G1', 'YEM', 10), (2, 'G2', 'ICE', 5)"));
    // Fourteen columns but thirteen values to bind: OTICKET is a fixed 0, so the value after OKK
    // goes to OACIK.
    const QString bill = QStringLiteral(
        "INSERT INTO ADISYON (FISCOUNTER, DEPKODU, MASANO, FISNO, GARSONKODU, KISI, TOPLAM, ONAKIT, OKK, "
        "OTICKET, OACIK, MUSTERIKODU, TARIH, ASAATI) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?, ?)");
    // Each closed bill is settled in one column: the first in ONAKIT, the second in OKK, the third
    // in OACIK for customer C1.
    db.Exec(bill, {1, QStringLiteral("RES"), QStringLiteral("Z1"), 101, QStringLiteral("G1"), 2, 100.0, 100.0, 0.0, 0.0, QStringLiteral(""), day, day});
    db.Exec(bill, {2, QStringLiteral("RES"), QStringLiteral("Z2"), 102, QStringLiteral("G2"), 3, 60.0, 0.0, 60.0, 0.0, QStringLiteral(""), day, day});
    db.Exec(bill, {3, QStringLiteral("BAR"), QStringLiteral("Z5"), 103, QStringLiteral("G1"), 1, 40.0, 0.0, 0.0, 40.0, QStringLiteral("C1"), day, day});
    // The open bill: its 30 is in no payment column. Reports on closed bills show 160 for RES,
    // which is 100 + 60 without it.
    db.Exec(bill, {4, QStringLiteral("RES"), QStringLiteral("7"), 104, QStringLiteral("G2"), 4, 30.0, 0.0, 0.0, 0.0, QStringLiteral(""), day, day});
    const QString line = QStringLiteral(
        "INSERT INTO ADSSATIR (FISCOUNTER, STOKID, ACIKLAMA, ADET, BIRIMFIYAT, TUTAR, GARSONKODU, SIP, SAAT) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
    // TUTAR is ADET times BIRIMFIYAT, and the lines of a bill add up to its TOPLAM; bill 3 is 10 +
    // 30 = 40. Keep both true when adding lines, or reports that read bills and those that read
    // lines will disagree.
    db.Exec(line, {1, 2, QStringLiteral("Köfte"), 2.0, 50.0, 100.0, QStringLiteral("G1"), 1, day});
    db.Exec(line, {2, 1, QStringLiteral("Çay"), 4.0, 15.0, 60.0, QStringLiteral("G2"), 1, day});
    db.Exec(line, {3, 1, QStringLiteral("Çay"), 2.0, 5.0, 10.0, QStringLiteral("G1"), 1, day});
    db.Exec(line, {3, 2, QStringLiteral("Köfte"), 1.0, 30.0, 30.0, QStringLiteral("G1"), 1, day});
    db.Exec(line, {4, 1, QStringLiteral("Çay"), 2.0, 15.0, 30.0, QStringLiteral("G2"), 1, day});
    // A remark on the open bill: STOKID -1 has no row in STOK, and quantity and amounts are zero.
    db.Exec(line, {4, -1, QStringLiteral("az şekerli"), 0.0, 0.0, 0.0, QStringLiteral("G2"), 1, day});
    const QString archived = QStringLiteral(
        "INSERT INTO FISARSIV (FISCOUNTER, DEPKODU, MASANO, FISNO, GARSONKODU, TOPLAM, TARIH) "
        "VALUES (?, ?, ?, ?, ?, ?, ?)");
    // One bill two days back and two bills yesterday, 150 in all, so a range ending or starting at
    // yesterday gives different totals.
    db.Exec(archived, {11, QStringLiteral("RES"), QStringLiteral("Z3"), 90, QStringLiteral("G1"), 80.0, RprDay(-2)});
    db.Exec(archived, {12, QStringLiteral("RES"), QStringLiteral("Z4"), 95, QStringLiteral("G2"), 20.0, RprDay(-1)});
    db.Exec(archived, {13, QStringLiteral("BAR"), QStringLiteral("Z1"), 96, QStringLiteral("G1"), 50.0, RprDay(-1)});
    db.Exec(QStringLiteral("INSERT INTO MUSTERI (KODU, UNVAN) VALUES ('C1', 'Deniz Ltd')"));
    const QString movement = QStringLiteral("INSERT INTO MUSTISL (KODU, TARIH, BORC, ALACAK) VALUES (?, ?, ?, ?)");
    db.Exec(movement, {QStringLiteral("C1"), day, 40.0, 0.0});
    db.Exec(movement, {QStringLiteral("C1"), day, 0.0, 15.0});
    // C2 has movements and plan rows but no row in MUSTERI, so there is no name to be found for
    // it.
    db.Exec(movement, {QStringLiteral("C2"), day, 10.0, 0.0});
    const QString plan =
        QStringLiteral("INSERT INTO PLAN (VADE, KKODU, ACIKLAMA, BORC, ALACAK, ODENDI) VALUES (?, ?, ?, ?, ?, ?)");
    // The due dates are deliberately not inserted in order, so a sorted result comes from the
    // query. The row with ODENDI 1 has 999, which would stand out in any total.
    db.Exec(plan, {RprDay(6), QStringLiteral("C1"), QStringLiteral("Taksit 2"), 0.0, 100.0, 0});
    db.Exec(plan, {RprDay(-13), QStringLiteral("C1"), QStringLiteral("Taksit 1"), 0.0, 50.0, 0});
    db.Exec(plan, {RprDay(-74), QStringLiteral("C2"), QStringLiteral("Eski"), 5.0, 20.0, 0});
    db.Exec(plan, {RprDay(-13), QStringLiteral("C2"), QStringLiteral("Ödendi"), 0.0, 999.0, 1});
}

// A site with AddDayOfSales on the main data module's connection.
class RprSiteTest : public FsdmTest
{
protected:
    void SetUp() override
    {
        FsdmTest::SetUp();
        // An ASSERT or a skip in the base SetUp returns only from that function. Without this
        // check the code below would go on to use a connection that may not have been opened.
        if (IsSkipped() || HasFatalFailure())
            return;
        AddDayOfSales(Fsdm().DB);
    }

    static QDateTime Day(int days) { return RprDay(days); }
    static QString DayText(int days) { return RprDayText(days); }
};

/*
 * Extends the point-of-sale fixture with the MASALAR and LOG tables and with helpers that write
 * tables, bills and bill lines by direct inserts. Because the rows bypass the program's own
 * posting code, a test can set up any state, such as a closed bill or a line already sent, without
 * running the steps that lead there. AuditRows() reads the log back for comparison.
 */
#pragma once

#include "posfixture.h"

#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

// The table map's tables on top of the point-of-sale test: the departments' table lists
// (MASALAR) and the audit log, with tables and bills written as plain rows.
class TableMapTest : public PosTest
{
protected:
    void SetUp() override
    {
        PosTest::SetUp();
        // A skip or fatal failure inside the base SetUp() ends only that function. Without this
        // check the code below would go on to use a connection that may not be there.
        if (IsSkipped() || HasFatalFailure())
            return;
        CreateTablesOfForm({schema::FindTable("MASALAR"), schema::FindTable("LOG")}, Main());
    }

    void AddTable(const QString& dept, const QString& table, int covers = 4)
    {
        Main().Exec(QStringLiteral("INSERT INTO MASALAR (DEPART, MASANO, KISIS) VALUES (?, ?, ?)"),
                    {dept, table, covers});
    }

    // An open bill row of department 01 and the logged-in waiter, two covers, changed
    // through its setters.
    struct BillRow
    {
        BillRow(qint64 counter, const QString& table) : counter(counter), table(table) {}
        // The setters return the same object, so calls chain on a temporary. The temporary lives
        // until the end of the full statement, which covers the AddBill() call it is passed to.
        BillRow& Dept(const QString& value)
        {
            dept = value;
            return *this;
        }
        BillRow& Waiter(const QString& value)
        {
            waiter = value;
            return *this;
        }
        BillRow& Covers(int value)
        {
            covers = value;
            return *this;
        }
        BillRow& No(const QString& value)
        {
            billNo = value;
            return *this;
        }
        BillRow& Total(double value)
        {
            total = value;
            return *this;
        }
        BillRow& Status(int value)
        {
            status = value;
            return *this;
        }
        BillRow& Mars(int value)
        {
            mars = value;
            return *this;
        }

        qint64 counter = 0;
        QString table;
        QString dept = QStringLiteral("01");
        QString waiter = QStringLiteral("G0123456789ABCD");
        int covers = 2;
        QString billNo;
        double total = 0;
        // Left unset, status and mars are invalid variants and are inserted as NULL, which is not
        // the same as a stored 0.
        QVariant status;
        QVariant mars;
    };

    // An empty bill name is written as NULL instead of an empty text. The values follow the column
    // list by position, so a new column needs its placeholder and its value in the same place.
    void AddBill(const BillRow& bill)
    {
        Main().Exec(
            QStringLiteral("INSERT INTO ADISYON (FISCOUNTER, DEPKODU, MASANO, GARSONKODU, KISI, ADISYONNO, "
                           "TOPLAM, MASASTATU, MARS) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {bill.counter, bill.dept, bill.table, bill.waiter, bill.covers,
             bill.billNo.isEmpty() ? QVariant() : QVariant(bill.billNo), bill.total, bill.status, bill.mars});
    }

    // Writes a line in either state: sent goes into SIP as 1 or 0. Article, quantity and price are
    // fixed, as the tests only count lines and look at SIP.
    void AddSentLine(qint64 counter, bool sent)
    {
        Main().Exec(QStringLiteral("INSERT INTO ADSSATIR (FISCOUNTER, STOKID, ADET, BIRIMFIYAT, SIP) "
                                   "VALUES (?, 1, 1, 10, ?)"),
                    {counter, sent ? 1 : 0});
    }

    // (ISLEM, TABLE, DEGISIKLIK) of every audit row, in order.
    QList<QStringList> AuditRows()
    {
        QList<QStringList> rows;
        // TABLE is a reserved word in SQL, hence the brackets around the column name.
        QSqlQuery query =
            Main().Exec(QStringLiteral("SELECT ISLEM, [TABLE], DEGISIKLIK FROM LOG ORDER BY LOGID"));
        while (Main().Next(query))
            rows.append({query.value(0).toString(), query.value(1).toString(), query.value(2).toString()});
        return rows;
    }
};

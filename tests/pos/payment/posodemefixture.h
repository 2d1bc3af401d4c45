#pragma once

#include "posodeme.h"
#include "settlementfixture.h"
#include "settlementrows.h"

#include <QString>
#include <optional>

// The POS payment screen's hotel: income groups and a product, two in-house stays (room 101
// with a limit of 500, room 102 without one), the cash folio, the cash register and a card
// type, and helpers to open a bill of a given total and read back what the bill holds.
class PosOdemeTest : public SettlementTest
{
protected:
    void SetUp() override
    {
        SettlementTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        AddIncomeGroup(QStringLiteral("YI"));
        AddProduct(1, QStringLiteral("Çorba"), 40, QStringLiteral("YI"));
        AddStay(101, QStringLiteral("101"), QStringLiteral("I"), 500.0);
        AddStay(102, QStringLiteral("102"), QStringLiteral("I"), std::nullopt, QStringLiteral("Mehmet Kaya"));
        AddCashFolio(9000);
        AddRegister(QStringLiteral("090"));
        AddRegister(QStringLiteral("K1"), QStringLiteral("KK"), QStringLiteral("Visa"));
    }

    // A bill of one line at `total`, written and open in the data module; its key.
    qint64 OpenBillOf(double total, const QString& table = QStringLiteral("5"))
    {
        const qint64 counter = PostedBill(table, {{1, total}});
        EXPECT_GT(counter, 0);
        return counter;
    }

    // The bill as the database holds it.
    struct StoredBill
    {
        double onakit = 0, okk = 0, oticket = 0, oacik = 0, mkno = 0;
        QString musteriKodu, modano, masano;
        qint64 fisNo = 0;
    };
    StoredBill Stored(qint64 counter)
    {
        StoredBill bill;
        Main().ExecRead(QStringLiteral("SELECT ONAKIT, OKK, OTICKET, OACIK, MKNO, MUSTERIKODU, MODANO, MASANO, FISNO "
                                       "FROM ADISYON WHERE FISCOUNTER = ?"),
                        {counter}, [&bill](QSqlQuery& q) {
                            if (q.next())
                                bill = {q.value(0).toDouble(), q.value(1).toDouble(), q.value(2).toDouble(),
                                        q.value(3).toDouble(), q.value(4).toDouble(), q.value(5).toString(),
                                        q.value(6).toString(), q.value(7).toString(), q.value(8).toLongLong()};
                        });
        return bill;
    }

    // A charge already on folio `folio` for person `kisiNo` ("A" marks a row the debt
    // limit leaves out).
    void AddFolioCharge(qint64 folio, const QString& kisiNo, double borc)
    {
        Main().Exec(QStringLiteral("INSERT INTO FOLYOISL (FOLYONO, ILKKNO, KISINO, BORC, DEPT) VALUES (?, ?, ?, ?, '01')"),
                    {folio, folio, kisiNo, borc});
    }
};


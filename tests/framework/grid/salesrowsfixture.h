#pragma once

#include "dbtest.h"
#include "tddset.h"
#include "tsorvanadb.h"

#include <QList>
#include <QVariant>

#include <memory>

// Grid tests over sales rows: departments and their waiters, NULLs among the amounts, a
// department name with a quote. `bar3` spells the third row's department (another case
// of "Bar" shows that the groups follow the database's collation).
class SalesRowsFixture : public DbTest
{
protected:
    void CreateSales(const QString& bar3 = QStringLiteral("Bar"))
    {
        Db().Exec(QStringLiteral("CREATE TABLE SATIS (SATISID INT NOT NULL PRIMARY KEY, DEPART NVARCHAR(30), "
                                 "GARSON NVARCHAR(20), TUTAR FLOAT, ADET INT)"));
        const QList<QVariantList> rows{
            {1, QStringLiteral("Bar"), QStringLiteral("Ali"), 10.5, 1},
            {2, QStringLiteral("Bar"), QStringLiteral("Ali"), QVariant(), 2},
            {3, bar3, QStringLiteral("Veli"), 4.25, QVariant()},
            {4, QStringLiteral("Kadir'in Yeri"), QStringLiteral("Ali"), 20.0, 3},
            {5, QVariant(), QStringLiteral("Ali"), 1.0, 1},
        };
        for (const QVariantList& row : rows)
            Db().Exec(QStringLiteral("INSERT INTO SATIS (SATISID, DEPART, GARSON, TUTAR, ADET) VALUES (?, ?, ?, ?, ?)"),
                      row);
    }

    // The list of every row in key order, cut to `top` rows when given.
    std::unique_ptr<TDDSet> OpenSales(const QString& top = {})
    {
        auto list = std::make_unique<TDDSet>(&Db());
        list->eTableName = QStringLiteral("SATIS");
        list->eOrder = QStringLiteral("SATISID");
        list->eTop = top;
        list->Open();
        return list;
    }
};

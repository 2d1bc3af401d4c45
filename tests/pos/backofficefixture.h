#pragma once

#include "connectionparams.h"
#include "posfixture.h"

#include <QList>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <ostream>
#include <string_view>

// One LOG row as the back office writes it.
struct BackOfficeAuditRow
{
    QString action;
    QString record;
    QString text;
    bool operator==(const BackOfficeAuditRow&) const = default;
};

inline void PrintTo(const BackOfficeAuditRow& row, std::ostream* os)
{
    *os << '{' << row.action.toStdString() << ", " << row.record.toStdString() << ", " << row.text.toStdString()
        << '}';
}

// The back-office windows' database: product groups, products and stock items, recipes,
// options, department prices, product movements, halls and their tables, waiters, waiter
// groups and their rights, income groups, bills and the audit log. PosTest's department "01"
// and waiter are removed, so a test starts from empty halls and staff.
class BackOfficeTest : public PosTest
{
protected:
    void SetUp() override
    {
        PosTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        CreateTables({"STOKGRUP", "RECETE", "OZELLIK", "URUNISL", "URUNARSV", "MASALAR", "GARSONGRUP",
                      "GARSONGRUPYETKI", "GELIRGRUP", "LOG"});
        Main().Exec(QStringLiteral("DELETE FROM DEPART"));
        Main().Exec(QStringLiteral("DELETE FROM GARSON"));
    }

    void Group(const QString& code, const QString& name)
    {
        Main().Exec(QStringLiteral("INSERT INTO STOKGRUP (KODU, ADI) VALUES (?, ?)"), {code, name});
    }

    // A product card (TURU "Mamul") of `group`: price SFIYAT1, VAT percent, cost and target
    // cost percent.
    void Card(int id, const QString& group, const QString& code, const QString& name, double price = 0,
              double vat = 0, double cost = 0, double target = 0)
    {
        Main().Exec(QStringLiteral("INSERT INTO STOK (STOKID, GRUP, KODU, ADI, SFIYAT1, SATISKDV, MALIYET, HEDEFCOST, "
                                   "TURU, SDOVIZ) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 'Mamul', 'TL')"),
                    {id, group, code, name, price, vat, cost, target});
    }

    // A stock item (no TURU) with its last purchase price SONALISF.
    void Ingredient(int id, const QString& code, const QString& name, double lastPurchase)
    {
        Main().Exec(QStringLiteral("INSERT INTO STOK (STOKID, KODU, ADI, SONALISF) VALUES (?, ?, ?, ?)"),
                    {id, code, name, lastPurchase});
    }

    // A recipe row of product `productId`, linked by ids and codes as the product window writes it.
    void Recipe(int productId, int ingredientId, double ratio)
    {
        Main().Exec(QStringLiteral("INSERT INTO RECETE (URUNID, STOKID, URUNKODU, STOKKODU, ORAN) VALUES (?, ?, "
                                   "(SELECT KODU FROM STOK WHERE STOKID = ?), (SELECT KODU FROM STOK WHERE STOKID = "
                                   "?), ?)"),
                    {productId, ingredientId, productId, ingredientId, ratio});
    }

    // A hall (department of TUR "B"); `islemTuru` NULL when not valid.
    void Hall(const QString& code, const QString& name, const QVariant& islemTuru = 1)
    {
        Main().Exec(QStringLiteral("INSERT INTO DEPART (KODU, ADI, TUR, YI, ISLEMTURU) VALUES (?, ?, 'B', 1, ?)"),
                    {code, name, islemTuru});
    }

    // A table of a hall with 4 covers; returns its MASAID.
    int Table(const QString& hall, const QString& no)
    {
        Main().Exec(QStringLiteral("INSERT INTO MASALAR (DEPART, MASANO, KISIS) VALUES (?, ?, 4)"), {hall, no});
        return Scalar(QStringLiteral("SELECT MASAID FROM MASALAR WHERE DEPART = ? AND MASANO = ?"), {hall, no}).toInt();
    }

    // An open bill at a table of a hall; returns its FISCOUNTER.
    int OpenBill(const QString& hall, const QString& table, const QString& waiter = QStringLiteral("01"))
    {
        const int counter = Scalar(QStringLiteral("SELECT ISNULL(MAX(FISCOUNTER), 0) + 1 FROM ADISYON")).toInt();
        Main().Exec(QStringLiteral("INSERT INTO ADISYON (FISCOUNTER, DEPKODU, MASANO, GARSONKODU, KISI) "
                                   "VALUES (?, ?, ?, ?, 2)"),
                    {counter, hall, table, waiter});
        return counter;
    }

    // A waiter group; returns its GGRUPID.
    int WaiterGroup(const QString& name)
    {
        Main().Exec(QStringLiteral("INSERT INTO GARSONGRUP (GRUPADI) VALUES (?)"), {name});
        return Scalar(QStringLiteral("SELECT MAX(GGRUPID) FROM GARSONGRUP WHERE GRUPADI = ?"), {name}).toInt();
    }

    void Right(int group, const QString& operation, bool value)
    {
        Main().Exec(QStringLiteral("INSERT INTO GARSONGRUPYETKI (GGRUPID, ISLEMADI, YETKIVAR) VALUES (?, ?, ?)"),
                    {group, operation, value ? 1 : 0});
    }

    // The audit rows of `table` (every table when empty), in the order written.
    QList<BackOfficeAuditRow> AuditRows(const QString& table = {})
    {
        QList<BackOfficeAuditRow> rows;
        QSqlQuery query = table.isEmpty()
                              ? Main().Exec(QStringLiteral("SELECT ISLEM, KAYITNO, DEGISIKLIK FROM LOG ORDER BY LOGID"))
                              : Main().Exec(QStringLiteral("SELECT ISLEM, KAYITNO, DEGISIKLIK FROM LOG WHERE [TABLE] = ? "
                                                           "ORDER BY LOGID"),
                                            {table});
        while (Main().Next(query))
            rows.append({query.value(0).toString(), query.value(1).toString(), query.value(2).toString()});
        return rows;
    }

    // The product codes of a group, in code order.
    QStringList Codes(const QString& group)
    {
        QStringList codes;
        QSqlQuery query = Main().Exec(QStringLiteral("SELECT KODU FROM STOK WHERE GRUP = ? ORDER BY KODU"), {group});
        while (Main().Next(query))
            codes.append(query.value(0).toString());
        return codes;
    }

    // A second terminal: its own connection to the same database and its own data module
    // (not the process-wide FDM).
    struct Terminal
    {
        std::unique_ptr<TSorvanaDB> db;
        std::unique_ptr<TFDM> fdm;
    };
    Terminal TwoTerminals()
    {
        Terminal terminal;
        terminal.db = SecondConnection();
        terminal.fdm = std::make_unique<TFDM>(terminal.db.get());
        return terminal;
    }
};

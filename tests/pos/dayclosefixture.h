#pragma once

#include "settlementfixture.h"

#include <QDate>
#include <QDateTime>
#include <QSqlRecord>
#include <QStringList>
#include <QTime>
#include <QVariant>
#include <QVariantMap>

#include <optional>
#include <string_view>
#include <vector>

// An end-of-day test: the settlement tables plus every table the X and Z reports read and
// write (stock vouchers, recipes, account movements, stored reports, archives, the Z's bill
// set, the program date and the audit log), with helpers that put closed and open bills in
// place directly (no screen, no settlement) and readers of what a Z wrote. The clock is
// fixed at Now().
class DayCloseTest : public SettlementTest
{
protected:
    void SetUp() override
    {
        SettlementTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        std::vector<const schema::TableDef*> tables;
        for (std::string_view name :
             {"DEPOFIS", "DEPOFISISL", "RECETE", "MUSTISL", "XRAP", "ZRAPSET", "PTARIH", "LOG", "DEPO"})
            tables.push_back(schema::FindTable(name));
        CreateTablesOfForm(tables, Main());
        SetProgramDateRow(Now().date());
    }

    // The fixed clock of every end-of-day test.
    static QDateTime Now() { return QDateTime(QDate(2026, 12, 14), QTime(23, 10, 0)); }

    struct BillLine
    {
        int stokId = 0;
        double adet = 1;
        double price = 0;
        double indOran = 0; // line discount, a fraction (0.1 = 10 %)
        bool zayii = false; // waste mark
    };

    // A bill as the tests write it. Amounts left at -1 follow from the lines: TOPLAM is the
    // net of the lines plus service, cash the whole total.
    struct Bill
    {
        QString dept = QStringLiteral("01");
        QString table = QStringLiteral("5");
        QString type = QStringLiteral("SATIS");
        std::vector<BillLine> lines{};
        double toplam = -1;
        double cash = -1;
        double card = 0;
        double ticket[4]{};
        double open = 0;
        double service = 0;
        QString cardType{};
        QString ticketType{};
        QString currency{};                            // DTURU
        double currencyTotal = 0;                      // DTOPLAM
        std::optional<QTime> ksaati = QTime(20, 0, 0); // closing time; nullopt: NULL
        bool fisli = false;
        int covers = 1;
        QString waiter{};
        QString customerCode{}, customerName{};
        QString modano{};
        std::optional<QDate> tarih{}; // the program date when not given
    };

    // A closed bill (MASANO "Z" + table) with its lines; its FISCOUNTER.
    qint64 ClosedBill(const Bill& bill) { return WriteBill(bill, true); }
    // An open bill (MASANO = table) with its lines; its FISCOUNTER.
    qint64 OpenBill(const Bill& bill) { return WriteBill(bill, false); }

    // A product with its income group, POSTURU ("1": the DEPOY side) and raw-material price.
    void Product(int id, const QString& name, double price, const QString& group = {},
                 const QString& posTuru = QStringLiteral("0"),
                 std::optional<double> salisFiyat = std::nullopt)
    {
        AddProduct(id, name, price);
        Main().Exec(QStringLiteral("UPDATE STOK SET GGRUP = ?, POSTURU = ?, SALISFIYAT = ? WHERE STOKID = ?"),
                    {group.isEmpty() ? QVariant() : QVariant(group), posTuru,
                     salisFiyat ? QVariant(*salisFiyat) : QVariant(), id});
    }

    // The two depots of department `dept` (created when missing); nullopt leaves one NULL.
    void Depots(const QString& dept, std::optional<int> depoY, std::optional<int> depoI)
    {
        if (Count(QStringLiteral("SELECT COUNT(*) FROM DEPART WHERE KODU = ?"), {dept}) == 0)
            Main().Exec(QStringLiteral("INSERT INTO DEPART (KODU, ADI, TUR) VALUES (?, ?, 'B')"),
                        {dept, QStringLiteral("Departman ") + dept});
        Main().Exec(QStringLiteral("UPDATE DEPART SET DEPOY = ?, DEPOI = ? WHERE KODU = ?"),
                    {depoY ? QVariant(*depoY) : QVariant(), depoI ? QVariant(*depoI) : QVariant(), dept});
    }

    // A recipe row: `oran` of raw material `stokId` in each unit of product `urunId`.
    void Recipe(int urunId, int stokId, double oran)
    {
        Main().Exec(QStringLiteral("INSERT INTO RECETE (URUNID, STOKID, ORAN) VALUES (?, ?, ?)"),
                    {urunId, stokId, oran});
    }

    // The one PTARIH row.
    void SetProgramDateRow(const QDate& date)
    {
        Main().Exec(QStringLiteral("DELETE FROM PTARIH"));
        Main().Exec(QStringLiteral("INSERT INTO PTARIH (TARIH) VALUES (?)"), {QDateTime(date, QTime(0, 0))});
    }

    // An account movement of the program date (or `date`).
    void AccountMovement(const QString& eno, double alacak, std::optional<QDate> date = std::nullopt)
    {
        Main().Exec(QStringLiteral(
                        "INSERT INTO MUSTISL (KODU, TARIH, DEPT, ENO, ALACAK) VALUES ('C1', ?, '01', ?, ?)"),
                    {QDateTime(date.value_or(Now().date()), QTime(0, 0)), eno, alacak});
    }

    // A row read back: column name (upper case) → value.
    using Row = QVariantMap;

    // The FISARSIV row of bill `counter`; empty when there is none.
    Row Archived(qint64 counter)
    {
        const std::vector<Row> rows =
            Rows(QStringLiteral("SELECT * FROM FISARSIV WHERE FISCOUNTER = ?"), {counter});
        return rows.empty() ? Row() : rows.front();
    }
    // The FSSTRARV rows of bill `counter`, in the order of their source lines' STOKID and ADET.
    std::vector<Row> ArchivedLines(qint64 counter)
    {
        return Rows(QStringLiteral("SELECT * FROM FSSTRARV WHERE FISCOUNTER = ? ORDER BY STOKID, ADET"),
                    {counter});
    }
    // The ADSSATIR rows of bill `counter`, ordered as ArchivedLines.
    std::vector<Row> Lines(qint64 counter)
    {
        return Rows(QStringLiteral("SELECT * FROM ADSSATIR WHERE FISCOUNTER = ? ORDER BY STOKID, ADET"),
                    {counter});
    }
    // The ADISYON row of bill `counter`; empty when there is none.
    Row BillRow(qint64 counter)
    {
        const std::vector<Row> rows =
            Rows(QStringLiteral("SELECT * FROM ADISYON WHERE FISCOUNTER = ?"), {counter});
        return rows.empty() ? Row() : rows.front();
    }

    // A stock voucher with its lines.
    struct Voucher
    {
        Row header;
        std::vector<Row> lines;
    };
    // Every DEPOFIS row with its DEPOFISISL lines, by key; lines by STOKID and MIKTAR.
    std::vector<Voucher> Vouchers()
    {
        std::vector<Voucher> vouchers;
        for (Row& header : Rows(QStringLiteral("SELECT * FROM DEPOFIS ORDER BY DEPOFISID"), {})) {
            const QVariant key = header.value(QStringLiteral("DEPOFISID"));
            vouchers.push_back(
                {std::move(header),
                 Rows(QStringLiteral("SELECT * FROM DEPOFISISL WHERE DEPOFISID = ? ORDER BY STOKID, MIKTAR"),
                      {key})});
        }
        return vouchers;
    }
    // The XRAP rows by ID.
    std::vector<Row> XrapRows() { return Rows(QStringLiteral("SELECT * FROM XRAP ORDER BY ID"), {}); }

    // Rows of any statement, column names upper-cased.
    std::vector<Row> Rows(const QString& sql, const QVariantList& params)
    {
        std::vector<Row> rows;
        Main().ExecRead(sql, params, [&](QSqlQuery& q) {
            while (q.next()) {
                Row row;
                const QSqlRecord record = q.record();
                for (int i = 0; i < record.count(); ++i)
                    row.insert(record.fieldName(i).toUpper(), q.value(i));
                rows.push_back(std::move(row));
            }
        });
        return rows;
    }

    // Row counts and sums of every table the end of day reads or writes, the settlement's
    // tables and counters included: equal fingerprints mean nothing was written. Settings
    // are left out: a first read of a setting creates its row.
    QStringList Fingerprint()
    {
        QStringList lines = SettlementTest::Fingerprint();
        static const char* const kQueries[] = {
            "SELECT 'ADSSATIR+', COUNT(*), SUM(STOKID), SUM(INDORAN), MAX(FISCOUNTER) FROM ADSSATIR",
            "SELECT 'FISARSIV', COUNT(*), SUM(FISCOUNTER), SUM(TOPLAM) FROM FISARSIV",
            "SELECT 'FSSTRARV', COUNT(*), SUM(FISCOUNTER), SUM(ADET), SUM(BIRIMFIYAT) FROM FSSTRARV",
            "SELECT 'DEPOFIS', COUNT(*), SUM(DEPOFISID), SUM(TTUTAR), SUM(CDEPOID) FROM DEPOFIS",
            "SELECT 'DEPOFISISL', COUNT(*), SUM(MIKTAR), SUM(BFIYAT), SUM(DEPOFISID) FROM DEPOFISISL",
            "SELECT 'XRAP', COUNT(*), MAX(DEPT) FROM XRAP",
            "SELECT 'ZRAPSET', COUNT(*), SUM(FISCOUNTER) FROM ZRAPSET",
            "SELECT 'MUSTISL', COUNT(*), SUM(ALACAK) FROM MUSTISL",
            "SELECT 'PTARIH', COUNT(*), MAX(TARIH) FROM PTARIH",
            "SELECT 'LOG', COUNT(*) FROM LOG",
        };
        for (const char* sql : kQueries)
            Main().ExecRead(QString::fromLatin1(sql), QVariantList{}, [&](QSqlQuery& q) {
                if (!q.next())
                    return;
                QStringList values;
                for (int i = 0; i < q.record().count(); ++i)
                    values << (q.value(i).isNull() ? QStringLiteral("NULL") : q.value(i).toString());
                lines << values.join(QStringLiteral(" | "));
            });
        return lines;
    }

private:
    qint64 WriteBill(const Bill& bill, bool closed)
    {
        const qint64 counter = ++mLastBill;
        double gross = 0, discounts = 0;
        for (const BillLine& line : bill.lines) {
            if (Count(QStringLiteral("SELECT COUNT(*) FROM STOK WHERE STOKID = ?"), {line.stokId}) == 0)
                AddProduct(line.stokId, QStringLiteral("Ürün %1").arg(line.stokId), line.price);
            gross += line.adet * line.price;
            discounts += line.adet * line.price * line.indOran;
        }
        const double toplam = bill.toplam >= 0 ? bill.toplam : gross - discounts + bill.service;
        const double cash = bill.cash >= 0 ? bill.cash : toplam;
        const QDate date = bill.tarih.value_or(Now().date());
        Main().Exec(
            QStringLiteral(
                "INSERT INTO ADISYON (FISCOUNTER, FISNO, DEPKODU, MASANO, TARIH, KSAATI, TUR, INDTOPLAM, "
                "SERVISTUTAR, "
                "TOPLAM, ONAKIT, OKK, OTICKET, OTICKET2, OTICKET3, OTICKET4, OACIK, KISI, FISLI, KKTURU, "
                "TICKETTURU, "
                "DTURU, DTOPLAM, GARSONKODU, MUSTERIKODU, MUSTERIADI, MODANO) "
                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {counter,
             closed ? QVariant(counter) : QVariant(),
             bill.dept,
             closed ? QStringLiteral("Z") + bill.table : bill.table,
             QDateTime(date, QTime(0, 0)),
             bill.ksaati ? QVariant(QDateTime(date, *bill.ksaati)) : QVariant(),
             bill.type,
             discounts,
             bill.service,
             toplam,
             cash,
             bill.card,
             bill.ticket[0],
             bill.ticket[1],
             bill.ticket[2],
             bill.ticket[3],
             bill.open,
             bill.covers,
             bill.fisli ? 1 : 0,
             NullIfEmpty(bill.cardType),
             NullIfEmpty(bill.ticketType),
             NullIfEmpty(bill.currency),
             bill.currencyTotal,
             NullIfEmpty(bill.waiter),
             NullIfEmpty(bill.customerCode),
             NullIfEmpty(bill.customerName),
             NullIfEmpty(bill.modano)});
        int minute = 0;
        for (const BillLine& line : bill.lines)
            Main().Exec(
                QStringLiteral("INSERT INTO ADSSATIR (FISCOUNTER, STOKID, ADET, BIRIMFIYAT, INDORAN, ZAYII, "
                               "SAAT, SIP, H, GARSONKODU) VALUES (?, ?, ?, ?, ?, ?, ?, 1, 1, ?)"),
                {counter, line.stokId, line.adet, line.price, line.indOran, line.zayii ? 1 : 0,
                 QDateTime(date, QTime(19, minute++ % 60, 0)), NullIfEmpty(bill.waiter)});
        return counter;
    }

    static QVariant NullIfEmpty(const QString& text) { return text.isEmpty() ? QVariant() : QVariant(text); }

    qint64 mLastBill = 1000;
};

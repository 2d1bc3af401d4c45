#pragma once

#include "posfixture.h"

#include <QDate>
#include <QSqlRecord>
#include <QStringList>
#include <QVariant>
#include <initializer_list>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

// A settlement test: the point-of-sale tables plus the hotel, folio, account and rate tables a
// settlement reads and writes, as the schema builds them, with helpers to put stays, folios,
// registers, cards and rates in place and to read back what a settlement wrote. Built over
// any point-of-sale fixture, so that a test of the sales screen can settle through it too.
template <class Base> class SettlementTables : public Base
{
protected:
    void SetUp() override
    {
        Base::SetUp();
        if (this->IsSkipped() || this->HasFatalFailure())
            return;
        std::vector<const schema::TableDef*> tables;
        for (std::string_view name : {"CIN", "RES", "REZKISI", "FOLYOISL", "GELIRGRUP", "CARIISL",
                                      "CARIISLEM", "JOQ_CARI", "CARI", "KNO", "DOVIZISL", "MASALAR"})
            tables.push_back(schema::FindTable(name));
        CreateTablesOfForm(tables, this->Main());
    }

    using Base::AddProduct;

    void AddIncomeGroup(const QString& code, const QString& name = {})
    {
        this->Main().Exec(QStringLiteral("INSERT INTO GELIRGRUP (KODU, ADI) VALUES (?, ?)"),
                    {code, name.isEmpty() ? code : name});
    }

    // A product of income group `group` (which need not exist), ODENMEZ when `odenmez`.
    void AddProduct(int id, const QString& name, double price, const QString& group, bool odenmez = false)
    {
        this->AddProduct(id, name, price);
        this->Main().Exec(QStringLiteral("UPDATE STOK SET GGRUP = ?, ODENMEZ = ? WHERE STOKID = ?"),
                    {group, odenmez ? 1 : 0, id});
    }

    // A stay `kno` in room `room`: its CIN row with the room limit and its RES row with
    // `durum` ("I" in house).
    void AddStay(qint64 kno, const QString& room, const QString& durum = QStringLiteral("I"),
                 std::optional<double> hlimiti = std::nullopt,
                 const QString& guest = QStringLiteral("Ayşe Yılmaz"))
    {
        this->Main().Exec(
            QStringLiteral("INSERT INTO CIN (KNO, ODANO, MADI1, PAN, HLIMITI) VALUES (?, ?, ?, ?, ?)"),
            {kno, room, guest, QStringLiteral("BB"), hlimiti ? QVariant(*hlimiti) : QVariant()});
        this->Main().Exec(QStringLiteral("INSERT INTO RES (KNO, ODANO, MADI1, DURUM) VALUES (?, ?, ?, ?)"),
                    {kno, room, guest, durum});
    }

    // A person of stay `kno` with card `cardNo` and person limit `klimiti`.
    void AddStayPerson(qint64 kno, int sira, const QString& cardNo,
                       std::optional<double> klimiti = std::nullopt)
    {
        this->Main().Exec(QStringLiteral("INSERT INTO REZKISI (KNO, SIRA, MKARTNO, KLIMITI) VALUES (?, ?, ?, ?)"),
                    {kno, sira, cardNo, klimiti ? QVariant(*klimiti) : QVariant()});
    }

    // The cash folio: the in-house stay of room "T9999".
    void AddCashFolio(qint64 kno)
    {
        AddStay(kno, QStringLiteral("T9999"), QStringLiteral("I"), std::nullopt, QStringLiteral("Cash"));
    }

    // A register (cash, or a card type when `group` is "KK") as a department.
    void AddRegister(const QString& code, const QString& group = {}, const QString& name = {})
    {
        this->Main().Exec(QStringLiteral("INSERT INTO DEPART (KODU, ADI, GRUBU) VALUES (?, ?, ?)"),
                    {code, name.isEmpty() ? code : name, group.isEmpty() ? QVariant() : QVariant(group)});
    }

    struct Card
    {
        qint64 cariId = 0;
        QString kartNo;
        QString unvani = QStringLiteral("Müşteri");
        QString kartTuru = QStringLiteral("SATIS");
        QString cGrubu = QStringLiteral("ALICI");
        double indOran = 0; // percent
        double kLimiti = 0;
        double asimOran = 0; // percent
    };
    // A customer card of type CARI, the same card in both card tables: the payment screens
    // read JOQ_CARI, the room charge and the staff limits CARI.
    void AddCard(const Card& card)
    {
        this->Main().Exec(
            QStringLiteral("INSERT INTO JOQ_CARI (CARIID, KODU, UNVANI, KARTNO, KARTTURU, INDORAN, KLIMITI, "
                           "ASIMORAN, TIP, CGRUBU) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 'CARI', ?)"),
            {card.cariId, QStringLiteral("C%1").arg(card.cariId), card.unvani, card.kartNo, card.kartTuru,
             card.indOran, card.kLimiti, card.asimOran, card.cGrubu});
        this->Main().Exec(
            QStringLiteral("INSERT INTO CARI (CARIID, KODU, UNVANI, KARTNO, KARTTURU, STDIND, KLIMITI, "
                           "ASIMORAN, TIP, CGRUBU) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 'CARI', ?)"),
            {card.cariId, QStringLiteral("C%1").arg(card.cariId), card.unvani, card.kartNo, card.kartTuru,
             card.indOran, card.kLimiti, card.asimOran, card.cGrubu});
    }

    // A rate row of `code` for `date`; a null rate is NULL.
    void AddRate(const QString& code, const QDate& date, std::optional<double> kur3,
                 std::optional<double> kur4)
    {
        this->Main().Exec(QStringLiteral("INSERT INTO DOVIZISL (TARIH, KODU, KUR3, KUR4) VALUES (?, ?, ?, ?)"),
                    {QDateTime(date, QTime(0, 0)), code, kur3 ? QVariant(*kur3) : QVariant(),
                     kur4 ? QVariant(*kur4) : QVariant()});
    }

    // A new bill at `table` with lines of (product, price, quantity), written; its key.
    struct Line
    {
        int stokId;
        double price;
        double quantity = 1;
    };
    qint64 PostedBill(const QString& table, std::initializer_list<Line> lines)
    {
        if (!this->Fdm().OpenOrCreateBill(table))
            return 0;
        for (const Line& line : lines)
            this->AddLine(line.stokId, line.price, line.quantity);
        this->Fdm().PostBill();
        return this->Fdm().BillCounter();
    }

    // A FOLYOISL row as written.
    struct StoredFolioRow
    {
        QVariant cariId;
        QString group; // empty for a payment row
        qint64 folioNo = 0;
        QString dept;
        double borc = 0, dovizTutar = 0, indTutar = 0;
        QString dovizKodu, iade, kisiNo, eno;
    };
    // The FOLYOISL rows of bill `counter`, in the order written.
    std::vector<StoredFolioRow> FolioRows(qint64 counter)
    {
        std::vector<StoredFolioRow> rows;
        this->Main().ExecRead(
            QStringLiteral("SELECT CARIID, GELIRGRUBU, FOLYONO, DEPT, BORC, DOVIZTUTAR, INDTUTAR, "
                           "DOVIZKODU, IADE, KISINO, ENO FROM FOLYOISL WHERE ADISYON = ? ORDER BY COUNTER"),
            {counter}, [&](QSqlQuery& q) {
                while (q.next())
                    rows.push_back({q.value(0), q.value(1).toString(), q.value(2).toLongLong(),
                                    q.value(3).toString(), q.value(4).toDouble(), q.value(5).toDouble(),
                                    q.value(6).toDouble(), q.value(7).toString(), q.value(8).toString(),
                                    q.value(9).toString(), q.value(10).toString()});
            });
        return rows;
    }

    // A CARIISL row as written.
    struct StoredAccountRow
    {
        qint64 cariId = 0, cariId2 = 0;
        QString group, dept;
        double borc = 0, dborc = 0, alacak = 0;
        QString evrakNo, islTur, kyapan;
        int islemNo = 0;
    };
    // The CARIISL rows of bill `counter`, in the order written.
    std::vector<StoredAccountRow> AccountRows(qint64 counter)
    {
        std::vector<StoredAccountRow> rows;
        this->Main().ExecRead(
            QStringLiteral("SELECT CARIID, CARIID2, GGRUBU, DEPT, BORC, DBORC, ALACAK, EVRAKNO, ISLTUR, "
                           "KYAPAN, ISLEMNO FROM CARIISL WHERE ADISYONID = ? ORDER BY CARIISLID"),
            {counter}, [&](QSqlQuery& q) {
                while (q.next())
                    rows.push_back({q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toString(),
                                    q.value(3).toString(), q.value(4).toDouble(), q.value(5).toDouble(),
                                    q.value(6).toDouble(), q.value(7).toString(), q.value(8).toString(),
                                    q.value(9).toString(), q.value(10).toInt()});
            });
        return rows;
    }

    // Row counts and sums of every table a settlement writes, the counters included, one
    // line per table: equal fingerprints before and after mean nothing was written.
    QStringList Fingerprint()
    {
        static const char* const kQueries[] = {
            "SELECT 'ADISYON', COUNT(*), SUM(FISNO), SUM(TOPLAM), SUM(ONAKIT), SUM(OKK), SUM(OACIK), "
            "SUM(CASE WHEN MASANO LIKE 'Z%' THEN 1 ELSE 0 END), MAX(KKTURU), MAX(KASIYER) FROM ADISYON",
            "SELECT 'ADSSATIR', COUNT(*), SUM(ADET), SUM(BIRIMFIYAT), SUM(YAZ) FROM ADSSATIR",
            "SELECT 'FOLYOISL', COUNT(*), SUM(BORC), SUM(DOVIZTUTAR), SUM(INDTUTAR) FROM FOLYOISL",
            "SELECT 'CARIISL', COUNT(*), SUM(BORC), SUM(ALACAK) FROM CARIISL",
            "SELECT 'RES', COUNT(*), SUM(KNO) FROM RES",
            "SELECT 'KNO', COUNT(*), SUM(SONNO) FROM KNO",
            "SELECT 'SAYACLAR', COUNT(*), SUM(SIRANO) FROM SAYACLAR",
        };
        return FingerprintRows(kQueries);
    }

    // One line per query: the values of its first row joined by " | ", NULL as "NULL".
    QStringList FingerprintRows(std::span<const char* const> queries)
    {
        QStringList lines;
        for (const char* sql : queries)
            this->Main().ExecRead(QString::fromLatin1(sql), QVariantList{}, [&](QSqlQuery& q) {
                if (!q.next())
                    return;
                QStringList values;
                for (int i = 0; i < q.record().count(); ++i)
                    values << (q.value(i).isNull() ? QStringLiteral("NULL") : q.value(i).toString());
                lines << values.join(QStringLiteral(" | "));
            });
        return lines;
    }
};

using SettlementTest = SettlementTables<PosTest>;

#pragma once

#include "posfixture.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QSqlQuery>
#include <QString>
#include <QVariant>


// One CARIISL row as the account screens write it.
struct VoucherRow
{
    int cariId = 0;
    int cariId2 = 0;
    int islemNo = 0;
    QString isltur;
    double borc = 0, alacak = 0, dborc = 0, dalacak = 0;
    QString doviz;
    bool operator==(const VoucherRow&) const = default;
};

inline void PrintTo(const VoucherRow& row, std::ostream* os)
{
    *os << '{' << row.cariId << "->" << row.cariId2 << " kind " << row.islemNo << ' ' << row.isltur.toStdString()
        << " B " << row.borc << " A " << row.alacak << " DB " << row.dborc << " DA " << row.dalacak << ' '
        << row.doviz.toStdString() << '}';
}

// Text typed into a money box that is no amount, with the reason the user is told.
struct RefusedAmount
{
    QString typed, message;
};
inline const RefusedAmount kRefusedAmounts[] = {
    {QStringLiteral("abc"), QStringLiteral("Tutar sayı olmalıdır.")},
    {QStringLiteral("1e9"), QStringLiteral("Tutar sayı olmalıdır.")},
    {QStringLiteral("-0"), QStringLiteral("Tutar işaretsiz yazılmalıdır.")},
    {QStringLiteral("1,123456789012345"), QStringLiteral("Tutar en fazla iki ondalık hane alabilir.")},
    {QStringLiteral("1.500"),
     QStringLiteral("Tutar: '1.500' belirsiz: binlik ayırıcıyla '1.500,00', ondalık virgülle '1,500' yazın.")},
};

// The account screens' database: accounts of every type (customers, staff and members,
// cash registers, banks, income and expense accounts), their movements, the branches,
// special codes, ledger accounts, currencies and rates, and the staff folio.
//   1 "Ali Veli" (CARI)    2 "Berk Üye" (CARI)    3 "Dolar Cari" (CARI, USD)
//   10 "Merkez Kasa" (KASA, code "100")   11 "Bar Kasa" (KASA, code "101")
//   20 "Ziraat" (BANKA)    30 "Kira Gideri" (GIDER)
// Branch "01" "Merkez"; currencies TL, USD, EURO; USD at KUR3 30 on kRateDay.
class AccountsTest : public PosTest
{
protected:
    void SetUp() override
    {
        PosTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        CreateTables({"CARI", "CARIISL", "SUBELER", "FATGRUP", "UCHESAP", "DOVIZ", "DOVIZISL", "FOLYOISL",
                      "PERSFOLYO", "LOG"});
        Account(1, QStringLiteral("C1"), QStringLiteral("Ali Veli"), QStringLiteral("CARI"));
        Account(2, QStringLiteral("C2"), QStringLiteral("Berk Üye"), QStringLiteral("CARI"));
        Account(3, QStringLiteral("C3"), QStringLiteral("Dolar Cari"), QStringLiteral("CARI"), QStringLiteral("USD"));
        Account(10, QStringLiteral("100"), QStringLiteral("Merkez Kasa"), QStringLiteral("KASA"));
        Account(11, QStringLiteral("101"), QStringLiteral("Bar Kasa"), QStringLiteral("KASA"));
        Account(20, QStringLiteral("B1"), QStringLiteral("Ziraat"), QStringLiteral("BANKA"));
        Account(30, QStringLiteral("G1"), QStringLiteral("Kira Gideri"), QStringLiteral("GIDER"));
        Main().Exec(QStringLiteral("INSERT INTO SUBELER (SUBEID, SUBEKODU, SUBEADI) VALUES (1, '01', 'Merkez')"));
        for (const char16_t* code : {u"TL", u"USD", u"EURO"})
            Main().Exec(QStringLiteral("INSERT INTO DOVIZ (KODU, ADI) VALUES (?, ?)"), {QString::fromUtf16(code), QString()});
        Rate(QStringLiteral("USD"), kRateDay, 30);
        LocalCurrency = QStringLiteral("TL");
        BaseCurrency = QStringLiteral("TL");
    }

    static inline const QDate kRateDay = QDate::currentDate();

    void Account(int id, const QString& code, const QString& title, const QString& type,
                 const QString& currency = {}, const QVariant& ledger = {})
    {
        Main().Exec(QStringLiteral("INSERT INTO CARI (CARIID, KODU, UNVANI, TIP, DOVIZ, HESAPID) VALUES (?, ?, ?, ?, ?, ?)"),
                    {id, code, title, type, currency.isEmpty() ? QVariant() : QVariant(currency), ledger});
    }

    void Rate(const QString& code, const QDate& day, double kur3)
    {
        Main().Exec(QStringLiteral("INSERT INTO DOVIZISL (TARIH, KODU, KUR3) VALUES (?, ?, ?)"), {day.startOfDay(), code, kur3});
    }

    // A movement of kind 0 written as the voucher writes it: local and currency amounts alike;
    // returns its CARIISLID.
    int Movement(int cariId, int cariId2, double borc, double alacak, const QDate& day = QDate::currentDate(),
                  int muhfc = 0)
    {
        Main().Exec(QStringLiteral("INSERT INTO CARIISL (CARIID, CARIID2, TARIH, BORC, ALACAK, DBORC, DALACAK, DOVIZ, "
                                   "MUHFC, ISLEMNO, ISLTUR, SKODU) VALUES (?, ?, ?, ?, ?, ?, ?, 'TL', ?, 0, 'KASA', '01')"),
                    {cariId, cariId2, day.startOfDay(), borc, alacak, borc, alacak, muhfc});
        return Scalar(QStringLiteral("SELECT MAX(CARIISLID) FROM CARIISL")).toInt();
    }

    QList<VoucherRow> Vouchers()
    {
        QList<VoucherRow> rows;
        QSqlQuery query = Main().Exec(QStringLiteral("SELECT CARIID, CARIID2, ISLEMNO, ISLTUR, BORC, ALACAK, "
                                                     "DBORC, DALACAK, DOVIZ FROM CARIISL ORDER BY CARIISLID"));
        while (Main().Next(query))
            rows.append({query.value(0).toInt(), query.value(1).toInt(), query.value(2).toInt(),
                         query.value(3).toString(), query.value(4).toDouble(), query.value(5).toDouble(),
                         query.value(6).toDouble(), query.value(7).toDouble(), query.value(8).toString()});
        return rows;
    }

    int VoucherCount() { return Count(QStringLiteral("SELECT COUNT(*) FROM CARIISL")); }
    // Whether CONFIG holds a row for the setting at all.
    bool ConfigRow(const QString& section, const QString& key)
    {
        return Count(QStringLiteral("SELECT COUNT(*) FROM CONFIG WHERE SECTIONSTR = ? AND KEYNAME = ?"), {section, key}) > 0;
    }
};

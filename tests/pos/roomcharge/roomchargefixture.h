#pragma once

#include "settlementfixture.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <optional>
#include <vector>

// A room-charge test: the settlement's tables plus the guest records (MISAFIR) and the
// account cards (CARI), with helpers for stays, persons, accounts, discount definitions and
// products with their sales and board columns. An account is written to CARI, which the
// room charge reads, and to JOQ_CARI under the same CARIID, which the payment screens read,
// so both agree.
template <class Base> class RoomChargeTables : public SettlementTables<Base>
{
protected:
    void SetUp() override
    {
        SettlementTables<Base>::SetUp();
        if (this->IsSkipped() || this->HasFatalFailure())
            return;
        std::vector<const schema::TableDef*> tables;
        for (std::string_view name : {"MISAFIR", "CARI"})
            tables.push_back(schema::FindTable(name));
        CreateTablesOfForm(tables, this->Main());
    }

    struct GuestStay
    {
        qint64 kno = 0;
        QString room{};
        QString konaklama{};
        QString authCode{};
        QString ccType{};
        QString pan{}; // CIN.PAN, the board the discounts match
        QString acenta{};
        std::optional<int> rguest{};
        QString ek2{};
        QString grup{};
        std::optional<double> hlimiti{};
        QString resPan{}; // RES.PAN, the board of the reservation (all-inclusive)
        QString guest = QStringLiteral("Ayşe Yılmaz");
        QString durum = QStringLiteral("I");
        QDateTime checkOut{}; // COSAATI
        QDate arrival{}, departure{};
        QString nationality{};
    };
    // A stay in house: its CIN row and its RES row.
    void AddGuestStay(const GuestStay& s)
    {
        auto orNull = [](const auto& v) { return v ? QVariant(*v) : QVariant(); };
        auto dateOrNull = [](const QDate& d) { return d.isValid() ? QVariant(QDateTime(d, QTime(0, 0))) : QVariant(); };
        this->Main().Exec(
            QStringLiteral("INSERT INTO CIN (KNO, ODANO, MADI1, KONAKLAMA, AUTHCODE, CCTYPE, PAN, ACENTA, RGUEST, "
                           "COSAATI, CITARIHI, COUTTARIHI, HLIMITI, MUYRUK1, EK2, GRUP) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {s.kno, s.room, s.guest, s.konaklama, s.authCode, s.ccType, s.pan, s.acenta, orNull(s.rguest),
             s.checkOut.isValid() ? QVariant(s.checkOut) : QVariant(), dateOrNull(s.arrival),
             dateOrNull(s.departure), orNull(s.hlimiti), s.nationality, s.ek2, s.grup});
        this->Main().Exec(QStringLiteral("INSERT INTO RES (KNO, ODANO, MADI1, DURUM, PAN) VALUES (?, ?, ?, ?, ?)"),
                          {s.kno, s.room, s.guest, s.durum, s.resPan});
    }

    // Person `sira` of stay `kno` with key card `card`, guest record `mid` and limit `klimiti`.
    void AddPerson(qint64 kno, int sira, const QString& card, qint64 mid = 0,
                   std::optional<double> klimiti = std::nullopt)
    {
        this->Main().Exec(
            QStringLiteral("INSERT INTO REZKISI (KNO, SIRA, MKARTNO, MID, KLIMITI) VALUES (?, ?, ?, ?, ?)"),
            {kno, sira, card, mid, klimiti ? QVariant(*klimiti) : QVariant()});
    }

    void AddGuest(qint64 mid, const QString& ad, const QString& soyad)
    {
        this->Main().Exec(QStringLiteral("INSERT INTO MISAFIR (MID, AD, SOYAD) VALUES (?, ?, ?)"), {mid, ad, soyad});
    }

    struct Account
    {
        qint64 cariId = 0;
        QString kartNo{};
        QString kartTuru = QStringLiteral("PERSONEL");
        QString unvani = QStringLiteral("Personel");
        double klimiti = 0;
        double asimoran = 0; // percent
        std::optional<double> stdind{}; // percent
    };
    // An account card in CARI and, with the same CARIID, in JOQ_CARI.
    void AddAccount(const Account& a)
    {
        this->Main().Exec(QStringLiteral("INSERT INTO CARI (CARIID, KODU, UNVANI, KARTNO, KARTTURU, KLIMITI, ASIMORAN, "
                                         "STDIND, TIP) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 'CARI')"),
                          {a.cariId, QStringLiteral("C%1").arg(a.cariId), a.unvani, a.kartNo, a.kartTuru, a.klimiti,
                           a.asimoran, a.stdind ? QVariant(*a.stdind) : QVariant()});
        // Not through AddCard: this card's STDIND may be NULL.
        this->Main().Exec(QStringLiteral("INSERT INTO JOQ_CARI (CARIID, KODU, UNVANI, KARTNO, KARTTURU, INDORAN, "
                                         "KLIMITI, ASIMORAN, TIP) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 'CARI')"),
                          {a.cariId, QStringLiteral("C%1").arg(a.cariId), a.unvani, a.kartNo, a.kartTuru,
                           a.stdind.value_or(0), a.klimiti, a.asimoran});
    }

    struct Discount
    {
        qint64 id = 0;
        double rate = 0;
        std::optional<int> priority = 0;
        QString salesGroups{}; // URUNGRUBU
        QString departments{}, guestTypes{}, resGroups{}, productGroups{}, productCodes{}, agencies{}, sources{},
            boards{};
        std::optional<QTime> timeFrom{}, timeTo{};
        std::optional<QDate> from{}, to{};
        std::optional<int> visits{}, minVisits{};
        int posInd = 0;
    };
    void AddDiscount(const Discount& d)
    {
        auto text = [](const QString& s) { return s.isNull() ? QVariant() : QVariant(s); };
        auto time = [](const std::optional<QTime>& t) {
            // Times of day are stored on the old zero date.
            return t ? QVariant(QDateTime(QDate(1899, 12, 30), *t)) : QVariant();
        };
        auto date = [](const std::optional<QDate>& v) { return v ? QVariant(QDateTime(*v, QTime(0, 0))) : QVariant(); };
        auto number = [](const std::optional<int>& v) { return v ? QVariant(*v) : QVariant(); };
        this->Main().Exec(
            QStringLiteral("INSERT INTO INDTANIM (INDID, INDORAN, ONCELIGI, BASTARIH, SONTARIH, SAAT1, SAAT2, DEPART, "
                           "MISGRUBU, REZGRUBU, URUNGRUBU, URUNGRUBU2, URUNKODLARI, ACENTA, KAYNAK, PAN, GELISS, "
                           "MINGELISS, POSIND, INDADI) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {d.id, d.rate, number(d.priority), date(d.from), date(d.to), time(d.timeFrom), time(d.timeTo),
             text(d.departments), text(d.guestTypes), text(d.resGroups), text(d.salesGroups), text(d.productGroups),
             text(d.productCodes), text(d.agencies), text(d.sources), text(d.boards), number(d.visits),
             number(d.minVisits), d.posInd, QStringLiteral("İndirim %1").arg(d.id)});
    }

    // A product with its code, product group, sales group, all-inclusive flag and price.
    void AddProductEx(int id, const QString& code, const QString& group, const QString& salesGroup, bool ai,
                      double price, double cost = 0)
    {
        this->Main().Exec(QStringLiteral("INSERT INTO STOK (STOKID, KODU, ADI, SFIYAT1, TURU, SDOVIZ, GRUP, GGRUP, AI, "
                                         "MALIYET) VALUES (?, ?, ?, ?, 'Mamul', 'TL', ?, ?, ?, ?)"),
                          {id, code, QStringLiteral("Ürün %1").arg(id), price, group, salesGroup, ai ? 1 : 0, cost});
    }

    // Moves bill `counter` to the business date `date`, opened at `time`.
    void SetBillOpened(qint64 counter, const QDate& date, const QTime& time)
    {
        this->Main().Exec(QStringLiteral("UPDATE ADISYON SET TARIH = ?, ASAATI = ? WHERE FISCOUNTER = ?"),
                          {QDateTime(date, QTime(0, 0)), QDateTime(date, time), counter});
    }

    // A bill line as written.
    struct StoredLine
    {
        qint64 counter = 0;
        QString salesGroup, indId;
        double discount = 0, unitPrice = 0;
    };
    // The lines of bill `counter` in the order written: GGRUP, INDID, INDORAN, BIRIMFIYAT.
    std::vector<StoredLine> LineState(qint64 counter)
    {
        std::vector<StoredLine> lines;
        this->Main().ExecRead(QStringLiteral("SELECT COUNTER, GGRUP, INDID, INDORAN, BIRIMFIYAT FROM ADSSATIR "
                                             "WHERE FISCOUNTER = ? ORDER BY COUNTER"),
                              {counter}, [&](QSqlQuery& q) {
                                  while (q.next())
                                      lines.push_back({q.value(0).toLongLong(), q.value(1).toString(),
                                                       q.value(2).toString(), q.value(3).toDouble(),
                                                       q.value(4).toDouble()});
                              });
        return lines;
    }
};

using RoomChargeTest = RoomChargeTables<PosTest>;

// Cost of the back office's bill archive and customer balance, on SQLite and, when
// KAVIX_TEST_PG names a server, PostgreSQL. Two figures, each the median of the ratios of
// alternating rounds:
// - the bill list (TFTAdisyonL) on "Günlük+Arşiv" over 100,000 archived bills of 5 lines and
//   a day of 200 bills: the form made and shown with its first screen read and painted,
//   against the statement the list runs (its row limit included) read through the
//   connection with every value of every row taken, plus one paint of the list's grid;
// - a customer's balance over 10,000 movements, as "&Cari" shows it in the customer window,
//   against the raw SUM of the customer's debits and credits.
#include "appglobals.h"
#include "benchsite.h"
#include "benchsupport.h"
#include "classiclistbench.h"
#include "dialogs.h"
#include "posdataset.h"
#include "quietdialogs.h"
#include "schemabuilder.h"
#include "tabledefs.h"
#include "tdbgrid.h"
#include "tddset.h"
#include "tfmustc.h"
#include "tfsdm.h"
#include "tftadisyonl.h"
#include "transactionscope.h"
#include "tsorvanadb.h"
#include "windowbench.h"

#include <QApplication>
#include <QSqlQuery>

#include <cstdio>
#include <memory>
#include <string_view>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int kArchivedBills = 100000;
constexpr int kLinesPerBill = 5;
constexpr int kDayBills = 200;
constexpr int kMovements = 10000;
constexpr int kRounds = 7;
// A balance is quick: each round asks it this many times.
constexpr int kBalancesPerRound = 20;
constexpr double kListGoal = 1.3;
constexpr double kBalanceGoal = 1.3;
const QSize kWindowSize(1280, 800);

void CreateTables(TSorvanaDB& db)
{
    std::vector<const schema::TableDef*> tables;
    for (std::string_view name : {"SAYACLAR", "CONFIG", "USERD", "FORMLAR", "FORMDETAY", "LOG", "ADISYON",
                                  "ADSSATIR", "FISARSIV", "FSSTRARV", "MUSTERI", "MUSTISL"})
        tables.push_back(schema::FindTable(name));
    CreateTablesOfForm(tables, db);

    TransactionScope scope(db);
    CreateNumberTable(db);
    const QDateTime night(QDate(2026, 4, 30), QTime(23, 0));
    db.Exec(u"INSERT INTO FISARSIV (FISCOUNTER, DEPKODU, MASANO, FISNO, TARIH, ASAATI, KSAATI, GARSONKODU, KISI, "
            u"MUSTERIADI, INDTOPLAM, SERVISTUTAR, TOPLAM, ONAKIT, OKK, OACIK) "
            u"SELECT A.N * 1000 + B.N + 1, '01', 'Z12', A.N * 1000 + B.N + 1, ?, ?, ?, '01', 2, 'Misafir', 0, 0, "
            u"60, 60, 0, 0 FROM BNUM A CROSS JOIN BNUM B WHERE A.N < ?"_s,
            {night, night, night, kArchivedBills / 1000});
    db.Exec(u"INSERT INTO FSSTRARV (FISCOUNTER, STOKID, ACIKLAMA, ADET, BIRIMFIYAT, TUTAR, GARSONKODU, SAAT) "
            u"SELECT F.FISCOUNTER, L.N + 1, 'Ürün', 1, 10 + L.N, 10 + L.N, '01', F.TARIH FROM FISARSIV F "
            u"CROSS JOIN BNUM L WHERE L.N < ?"_s,
            {kLinesPerBill});
    const QDateTime today(QDate(2026, 5, 1), QTime(20, 0));
    db.Exec(u"INSERT INTO ADISYON (FISCOUNTER, DEPKODU, MASANO, FISNO, TARIH, ASAATI, KISI, TOPLAM) "
            u"SELECT ? + N + 1, '01', 'Z5', ? + N + 1, ?, ?, 2, 45 FROM BNUM WHERE N < ?"_s,
            {kArchivedBills, kArchivedBills, today, today, kDayBills});
    db.Exec(u"INSERT INTO ADSSATIR (FISCOUNTER, STOKID, ACIKLAMA, ADET, BIRIMFIYAT, TUTAR) "
            u"SELECT A.FISCOUNTER, 1, 'Çay', 3, 15, 45 FROM ADISYON A"_s);

    // A customer with 10,000 movements among others with as many.
    for (const QString& code : {u"C1"_s, u"C2"_s, u"C3"_s})
        db.Exec(u"INSERT INTO MUSTERI (KODU, UNVAN, TUR) VALUES (?, ?, 'SATIS')"_s, {code, u"Müşteri "_s + code});
    db.Exec(u"INSERT INTO MUSTISL (KODU, TARIH, DEPT, ACOUNTER, ENO, BORC, ALACAK) "
            u"SELECT CASE WHEN A.N < 10 THEN 'C1' WHEN A.N < 15 THEN 'C2' ELSE 'C3' END, ?, 'KASA', "
            u"A.N * 1000 + B.N + 1, 'NAKIT', 10 + B.N % 7, B.N % 3 FROM BNUM A CROSS JOIN BNUM B WHERE A.N < 20"_s,
            {today});
    scope.Commit();
}

std::unique_ptr<TFTAdisyonL> OpenBillList()
{
    auto form = std::make_unique<TFTAdisyonL>();
    form->resize(kWindowSize);
    form->SetSource(BillListSource::GunlukArsiv);
    form->show();
    QApplication::processEvents();
    return form;
}

void Measure(const BenchDatabase& database)
{
    CompanyConnStr = database.connectionString;
    TFSDM dm;
    TSorvanaDB& db = dm.DB;
    CreateTables(db);
    db.ExecNative(u"ANALYZE"_s);
    FSDM->User = u"BENCH"_s;
    UserLevel = 9;
    RightsActive = false;

    // The first opening writes the list's design file and tells what the list reads.
    BenchRead first;
    int firstRows = 0;
    {
        auto form = OpenBillList();
        first = ReadOf(*form->tADISYON);
        firstRows = form->tADISYON->RecordCount();
        form->close();
    }
    int rawRows = 0;
    RawRead(db, first, &rawRows);
    if (rawRows != firstRows || firstRows == 0)
        FailBench(u"the bill list read %1 rows, the raw statement %2"_s.arg(firstRows).arg(rawRows));
    if (db.Scalar(u"SELECT COUNT(*) FROM TUMADSSTR"_s).toInt() != kArchivedBills * kLinesPerBill + kDayBills)
        FailBench(u"the lines' view does not hold every line"_s);
    std::printf("%-10s bill list shows %d of %d bills\n", qPrintable(database.label), firstRows,
                kArchivedBills + kDayBills);

    const Comparison opening = CompareOpenings(db, first, [] { return OpenBillList(); }, kRounds);
    opening.Print(database, "open the bill archive list and show the first screen", "raw", "bill list", kListGoal,
                  kRounds);

    // The customer window on the customer with 10,000 movements.
    auto customers = std::make_unique<TFMustC>();
    customers->resize(kWindowSize);
    customers->show();
    QApplication::processEvents();
    if (!customers->tMust->Locate(u"KODU"_s, u"C1"_s))
        FailBench(u"the customer window does not list C1"_s);
    const BenchRead sum{u"SELECT SUM(BORC) AS B, SUM(ALACAK) AS A FROM MUSTISL WHERE KODU = :KODU"_s,
                        {{u"KODU"_s, u"C1"_s}}};
    QString shown;
    Comparison balance;
    for (int round = 1; round <= kRounds; ++round) {
        balance.Round(
            round,
            [&] {
                double ms = 0;
                for (int i = 0; i < kBalancesPerRound; ++i)
                    ms += RawRead(db, sum);
                return ms;
            },
            [&] { return Milliseconds([&] {
                      for (int i = 0; i < kBalancesPerRound; ++i)
                          shown = customers->CariBakiye();
                  }); });
    }
    if (!shown.startsWith(u"Borç Bakiye : "_s))
        FailBench(u"the balance reads %1"_s.arg(shown));
    std::printf("%-10s %s over %d movements\n", qPrintable(database.label), qPrintable(shown), kMovements);
    balance.Print(database, "a customer's balance over 10,000 movements", "raw SUM", "customer window", kBalanceGoal,
                  kRounds);
    customers->close();
}

} // namespace

int main(int argc, char** argv)
{
    return RunWindowBench(argc, argv, u"bench_billarchive"_s, Measure);
}

/*
 * Checks the program date, exchange rates, the seeded currency list, balances and detail deletion
 * against real tables on both backends. The base fixture creates the date and log tables, and the
 * derived fixtures add the tables and rows their own cases need. Many cases call a routine and
 * then count or read rows with plain SQL, so that a wrong write shows even when the return value
 * is right. Dialogs are recorded and their texts asserted. Routines and tests share the Fsdm()
 * module and globals such as ModuleNo and LocalCurrency, which must be set before the call that
 * depends on them.
 */
#include "businessroutines.h"

#include "appglobals.h"
#include "configtable.h"
#include "dbtest.h"
#include "eabort.h"
#include "edatabaseerror.h"
#include "scripteddialogs.h"
#include "settings.h"
#include "sqlroutines.h"
#include "tdataset.h"
#include "tdatasource.h"
#include "tfield.h"
#include "tfsdm.h"
#include "transactionscope.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Holds what the later fixtures have in common: the date and log tables, a known user and the
// recorded dialogs. A derived SetUp has to call this one before it creates its own tables.
class BusinessRoutines : public ConfigTest
{
protected:
    void SetUp() override
    {
        ConfigTest::SetUp();
        // A skip or fatal failure in the base SetUp ends only that function, so it is tested here
        // before the database is touched. Each derived SetUp repeats the test for the same reason.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The audit row is expected to show only the start of this name: KASIYER1 appears as
        // KASIY( in the USER column.
        Fsdm().User = u"KASIYER1"_s;
        ProgramDateActive = true;
        Db().Exec(u"CREATE TABLE PTARIH (TARIH DATETIME NOT NULL PRIMARY KEY)"_s);
        Db().Exec(u"CREATE TABLE LOG (LOGID INT IDENTITY(1,1) NOT NULL PRIMARY KEY, TARIH DATETIME, SAAT NVARCHAR(11), "
                  u"[USER] NVARCHAR(15), ISLEM NVARCHAR(50), [TABLE] NVARCHAR(50), ICERIK1 NTEXT, "
                  u"KAYITNO NVARCHAR(25), DEGISIKLIK NVARCHAR(100))"_s);
    }

    int Count(const QString& sql) { return Db().Scalar(sql).toInt(); }

    // Filters the recorded messages by kind and keeps their order, so a test can count errors
    // apart from other dialogs.
    QStringList Shown(Dialogs::Kind kind) const
    {
        QStringList texts;
        for (const auto& shown : mDialogs.Messages()) {
            if (shown.kind == kind)
                texts.append(shown.text);
        }
        return texts;
    }

    // Declared before mScope, which is built from it, and therefore destroyed after it. Swapping
    // the two members would hand the scope an object not yet constructed.
    ScriptedDialogs mDialogs;
    DialogsScope mScope{mDialogs};
};

// ------------------------------------------------------------------ program date

TEST_P(BusinessRoutines, EmptyTableGetsTodayOnceWithAnAuditRow)
{
    const QDate today = QDate::currentDate();
    EXPECT_EQ(GetProgramDate(), today);
    // The second call must find the row the first one wrote. A second insert would show in the row
    // count, and a second audit row in the final next().
    EXPECT_EQ(GetProgramDate(), today);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM PTARIH"_s), 1);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM PTARIH WHERE TARIH = "_s + DateSqlLiteral(today)), 1);

    QSqlQuery log = Db().Exec(u"SELECT [TABLE], KAYITNO, ISLEM, DEGISIKLIK, [USER] FROM LOG"_s);
    ASSERT_TRUE(log.next());
    EXPECT_EQ(log.value(0).toString(), u"PTARIH"_s);
    EXPECT_EQ(log.value(1).toString(), u"0"_s);
    EXPECT_EQ(log.value(2).toString(), u"SETPROGDATE"_s);
    // The text is the ISO date, a space and ONBURO, such as 2026-12-13 ONBURO.
    EXPECT_EQ(log.value(3).toString(), today.toString(u"yyyy-MM-dd") + u" ONBURO"_s);
    EXPECT_TRUE(log.value(4).toString().startsWith(u"KASIY("_s));
    EXPECT_FALSE(log.next());
}

// Runs the same stored row through four combinations of module number and active flag. Modules 8
// and 1 read the table, while module 9 or a cleared flag gives today's date.
TEST_P(BusinessRoutines, StoredDateWinsAndTodayServesWhenTheDateIsNotKept)
{
    const QDate stored(2026, 11, 30);
    // Stored with a time of 23:10, so the test also shows that the result is the bare date, not
    // moved to the next day.
    Db().Exec(u"INSERT INTO PTARIH (TARIH) VALUES (?)"_s, {QDateTime(stored, QTime(23, 10))});
    struct Case
    {
        int moduleNo;
        bool active;
        QDate expected;
    };
    const Case cases[] = {
        {8, true, stored},
        {1, true, stored},
        {9, true, QDate::currentDate()},
        {8, false, QDate::currentDate()},
    };
    for (const Case& c : cases) {
        ModuleNo = c.moduleNo;
        ProgramDateActive = c.active;
        EXPECT_EQ(GetProgramDate(), c.expected) << c.moduleNo << ' ' << c.active;
    }
    // Neither way of answering may write: the one stored row stays and no audit row appears, even
    // where today's date was returned.
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM PTARIH"_s), 1);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM LOG"_s), 0);
}

TEST_P(BusinessRoutines, ProgramDateThatCannotBeWrittenRaises)
{
    Db().Exec(u"DROP TABLE PTARIH"_s);
    // GEREKLI is required and has no default, so an insert that fills only TARIH is refused while
    // a read still succeeds on the empty table.
    Db().Exec(u"CREATE TABLE PTARIH (TARIH DATETIME NOT NULL PRIMARY KEY, GEREKLI INT NOT NULL)"_s);
    EXPECT_THROW(GetProgramDate(), EDatabaseError);
    // The audit row must not outlive the failed insert, or the log would report a date that was
    // never stored.
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM LOG"_s), 0);
}

TEST_P(BusinessRoutines, SetProgramDateReplacesTheRowAtomically)
{
    // Two rows are present beforehand, so the count of one afterwards proves that all old rows are
    // replaced and not just one updated.
    Db().Exec(u"INSERT INTO PTARIH (TARIH) VALUES (?)"_s, {QDate(2026, 1, 1)});
    Db().Exec(u"INSERT INTO PTARIH (TARIH) VALUES (?)"_s, {QDate(2026, 1, 2)});
    SetProgramDate(QDate(2026, 12, 13));
    EXPECT_EQ(GetProgramDate(), QDate(2026, 12, 13));
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM PTARIH"_s), 1);
    EXPECT_EQ(ProgramDateSql(), DateSqlLiteral(QDate(2026, 12, 13)));
    EXPECT_EQ(ProgramDateSql2(), ProgramDateSql());
    // Uses the SQL literal in a real comparison, which shows that the backend accepts it and that
    // it matches the stored value exactly.
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM PTARIH WHERE TARIH = "_s + ProgramDateSql()), 1);

    // A date the table refuses leaves the old one in place.
    ASSERT_TRUE(WriteConfig(u"Error Handling"_s, u"Error Mesajlarini Goster"_s, u"1"_s));
    // A null date breaks the NOT NULL rule on TARIH. The old row must still be there afterwards,
    // so removing it and inserting the new one have to succeed or fail together.
    EXPECT_THROW(SetProgramDate(QDate()), EAbort);
    EXPECT_EQ(Shown(Dialogs::Kind::Error).size(), 1);
    EXPECT_EQ(GetProgramDate(), QDate(2026, 12, 13));
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM PTARIH"_s), 1);
}

// Wires the module's handler to a dataset by hand. Append runs it, and the new row then carries
// the program date at midnight before the user has typed anything.
TEST_P(BusinessRoutines, NewRateRowsTakeTheProgramDate)
{
    SetProgramDate(QDate(2026, 12, 13));
    Db().Exec(u"CREATE TABLE DOVIZISL (ID INT NOT NULL PRIMARY KEY, TARIH DATETIME, KODU NVARCHAR(5))"_s);
    TDataSet rates(&Fsdm().DB);
    rates.SetCommandText(u"SELECT * FROM DOVIZISL"_s);
    rates.OnNewRecord = [&](TDataSet& d) { Fsdm().tKurGirNewRecord(d); };
    rates.Open();
    rates.Append();
    EXPECT_EQ(rates.FieldByName(u"TARIH"_s).AsDateTime(), QDateTime(QDate(2026, 12, 13), QTime(0, 0)));
    // The appended row has no ID and is dropped here without being posted.
    rates.Cancel();
}

// ------------------------------------------------------------------ exchange rates

class ExchangeRates : public BusinessRoutines
{
protected:
    // Seeds four currencies whose gaps matter. EURO has a zero KUR1 and a NULL KUR3, GBP has a row
    // only for the day before kDay, and TL has a row of zeros. The columns of USD all differ, so a
    // rate read from the wrong column is noticed.
    void SetUp() override
    {
        BusinessRoutines::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        LocalCurrency = u"TL"_s;
        Db().Exec(u"CREATE TABLE DOVIZISL (ID INT NOT NULL PRIMARY KEY, TARIH DATETIME, KODU NVARCHAR(5), KUR1 FLOAT, "
                  u"KUR2 FLOAT, KUR3 FLOAT, KUR4 FLOAT, MBDOVSATIS FLOAT, MBEFALIS FLOAT, MBEFSATIS FLOAT)"_s);
        const QVariantList rows[] = {
            {1, kDay, u"USD"_s, 34.1, 34.2, 34.3, 34.4, 34.5, 34.6, 34.7},
            {2, kDay, u"EURO"_s, 0.0, 36.2, QVariant(), 36.4, 36.5, 36.6, 36.7},
            {3, kDay.addDays(-1), u"GBP"_s, 43.1, 43.2, 43.3, 43.4, 43.5, 43.6, 43.7},
            {4, kDay, u"TL"_s, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0},
        };
        for (const QVariantList& row : rows)
            Db().Exec(u"INSERT INTO DOVIZISL (ID, TARIH, KODU, KUR1, KUR2, KUR3, KUR4, MBDOVSATIS, MBEFALIS, "
                      u"MBEFSATIS) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
                      row);
    }

    // Initialised with the object, so it already has its value when SetUp builds the rows from it.
    const QDate kDay{2026, 12, 13};
};

TEST_P(ExchangeRates, RateColumnsByType)
{
    // The setting names KUR2. The type ALIS is expected to give 34.2, the KUR2 figure of the USD
    // row, though no column is called ALIS.
    ASSERT_TRUE(WriteConfig(u"Sistem"_s, u"Standart Kur Tipi"_s, u"KUR2"_s));
    const std::pair<const char*, double> cases[] = {
        {"KUR1", 34.1}, {"KUR2", 34.2}, {"kur4", 34.4}, {"", 34.3},  {"KUR5", 34.5},
        {"KUR6", 34.6}, {"KUR7", 34.7}, {"ALIS", 34.2}, {"KUR3", 34.3},
    };
    for (const auto& [type, rate] : cases)
        EXPECT_DOUBLE_EQ(GetExchangeRate(u"USD"_s, QString::fromUtf8(type), kDay), rate) << type;
    // The currency code is matched without regard to case, as kur4 above shows for the type.
    EXPECT_DOUBLE_EQ(GetExchangeRate(u"usd"_s, u"KUR1"_s, kDay), 34.1);
    EXPECT_TRUE(mDialogs.Messages().isEmpty());
}

// Needs no database, hence a plain TEST. KUR5 to KUR7 map to columns with other names, and an
// unknown type gives an empty column name. The whole text must match: one that merely begins with
// KUR1 is unknown too.
TEST(ExchangeRateColumnText, TypesMapToColumns)
{
    const std::pair<const char*, const char*> cases[] = {
        {"KUR1", "KUR1"}, {"KUR4", "KUR4"},          {"KUR5", "MBDOVSATIS"}, {"KUR6", "MBEFALIS"},
        {"KUR7", "MBEFSATIS"}, {"KUR8", ""},         {"KUR1; DROP TABLE X", ""}, {"", "KUR3"},
    };
    for (const auto& [type, column] : cases)
        EXPECT_EQ(ExchangeRateColumn(QString::fromUtf8(type)), QString::fromUtf8(column)) << type;
}

// The local currency is worth 1 whether its row holds 0 or is absent. For another currency a
// missing row, a stored 0 and a NULL all count as no rate, which shows one error and raises
// EAbort.
TEST_P(ExchangeRates, MissingRateEndsTheActionExceptForTheLocalCurrency)
{
    struct Case
    {
        const char* currency;
        const char* type;
        QDate date;
        // An engaged value selects the branch that expects a rate and no dialog at all.
        std::optional<double> rate; // none: the message and the abort
    };
    const Case cases[] = {
        {"", "KUR1", kDay, 1.0},
        {"TL", "KUR1", kDay, 1.0},                   // stored 0
        {"TL", "KUR1", kDay.addDays(5), 1.0},        // no row
        {"USD", "KUR1", kDay.addDays(1), std::nullopt}, // no row that day
        {"EURO", "KUR1", kDay, std::nullopt},        // stored 0
        {"EURO", "KUR3", kDay, std::nullopt},        // NULL
        {"GBP", "KUR1", kDay.addDays(-1), 43.1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.currency) + " " + c.type);
        // The recorder lives as long as the test, so messages of an earlier case would spoil the
        // counts of this one.
        mDialogs.Clear();
        const QString currency = QString::fromUtf8(c.currency);
        if (c.rate) {
            EXPECT_DOUBLE_EQ(GetExchangeRate(currency, QString::fromUtf8(c.type), c.date), *c.rate);
            EXPECT_TRUE(mDialogs.Messages().isEmpty());
        } else {
            EXPECT_THROW(GetExchangeRate(currency, QString::fromUtf8(c.type), c.date), EAbort);
            // An assertion that ends the test, because first() on an empty list is not allowed.
            ASSERT_EQ(Shown(Dialogs::Kind::Error).size(), 1);
            // For USD one day after kDay the text reads: USD dövizi için 14.12.2026 tarihli kur
            // bulunamadı.
            EXPECT_EQ(Shown(Dialogs::Kind::Error).first(),
                      u"%1 dövizi için %2 tarihli kur bulunamadı."_s.arg(currency, c.date.toString(u"dd.MM.yyyy")));
        }
    }
}

// PostgreSQL refuses further statements in a transaction once one has failed, until there is a
// rollback. The failed read of the dropped table must therefore be contained, so that the insert
// and commit after it still work.
TEST_P(ExchangeRates, UnreadableTableGivesNoRateAndLeavesTheTransactionUsable)
{
    Db().Exec(u"DROP TABLE DOVIZISL"_s);
    TransactionScope transaction(Fsdm().DB);
    EXPECT_DOUBLE_EQ(GetExchangeRate(u"TL"_s, u"KUR1"_s, kDay), 1.0);
    EXPECT_THROW(GetExchangeRate(u"USD"_s, u"KUR1"_s, kDay), EAbort);
    Fsdm().DB.Exec(u"INSERT INTO PTARIH (TARIH) VALUES (?)"_s, {kDay});
    transaction.Commit();
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM PTARIH"_s), 1);
}

// An unknown type is reported by name, unlike a missing rate, whose message gives the currency and
// the date.
TEST_P(ExchangeRates, InvalidRateTypeIsAnError)
{
    EXPECT_THROW(GetExchangeRate(u"USD"_s, u"KUR9"_s, kDay), EAbort);
    ASSERT_EQ(Shown(Dialogs::Kind::Error).size(), 1);
    EXPECT_TRUE(Shown(Dialogs::Kind::Error).first().contains(u"KUR9"_s));
}

// ------------------------------------------------------------------ currency list

TEST_P(BusinessRoutines, EmptyCurrencyListIsSeeded)
{
    Db().Exec(u"CREATE TABLE DOVIZ (KODU NVARCHAR(5) NOT NULL PRIMARY KEY, ADI NVARCHAR(25))"_s);
    TDataSet doviz(&Fsdm().DB);
    // The seeding happens in this handler, so it has to be attached before the first Open.
    doviz.AfterOpen = [&](TDataSet& d) { Fsdm().tDovizAfterOpen(d); };

    // A filtered query that finds nothing does not prove the table empty. Nothing may be seeded
    // here, although the table has in fact no rows.
    doviz.SetCommandText(u"SELECT * FROM DOVIZ WHERE KODU = 'USD'"_s);
    doviz.Open();
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM DOVIZ"_s), 0);
    doviz.Close();

    doviz.SetCommandText(u"SELECT * FROM DOVIZ"_s);
    doviz.Open();
    // The open dataset itself must show the four new rows, not only the table behind it.
    EXPECT_EQ(doviz.RecordCount(), 4);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM DOVIZ WHERE KODU IN ('TL', 'USD', 'EURO', 'GBP') AND ADI IS NULL"_s), 4);
    doviz.Close();
    // Opens the list again to show that a filled table is not seeded a second time.
    doviz.Open();
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM DOVIZ"_s), 4);
}

// ------------------------------------------------------------------ balances

class Balances : public BusinessRoutines
{
protected:
    // Account 120 has debits of 100, 50 and 30.25 and credits of 0, 20 and 10. Account 320 has a
    // single credit of 1500, which the dataset must leave out and the SQL sums may include.
    void SetUp() override
    {
        BusinessRoutines::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Db().Exec(u"CREATE TABLE CARIISLEM (ID INT NOT NULL PRIMARY KEY, HESAP NVARCHAR(10), DEPTTUR NVARCHAR(1), "
                  u"DBORC FLOAT, DALACAK FLOAT)"_s);
        const QVariantList rows[] = {
            {1, u"120"_s, u"B"_s, 100.0, 0.0},
            {2, u"120"_s, u"A"_s, 50.0, 20.0},
            {3, u"120"_s, u"B"_s, 30.25, 10.0},
            {4, u"320"_s, u"B"_s, 0.0, 1500.0},
        };
        for (const QVariantList& row : rows)
            Db().Exec(u"INSERT INTO CARIISLEM (ID, HESAP, DEPTTUR, DBORC, DALACAK) VALUES (?, ?, ?, ?, ?)"_s, row);
        mTable = std::make_unique<TDataSet>(&Fsdm().DB);
        mTable->SetCommandText(u"SELECT * FROM CARIISLEM WHERE HESAP = '120' ORDER BY ID"_s);
    }
    void TearDown() override
    {
        // The dataset works on the module's connection, so it is destroyed before the base fixture
        // tears down.
        mTable.reset();
        BusinessRoutines::TearDown();
    }

    std::unique_ptr<TDataSet> mTable;
};

TEST_P(Balances, DatasetBalances)
{
    // BorcHesapla leaves out the debit of row 2, whose DEPTTUR is A: 100 + 30.25 = 130.25. The
    // credit of that row still counts: 0 + 20 + 10 = 30. BakiyeHesapla takes every debit, 180.25.
    EXPECT_DOUBLE_EQ(Fsdm().BorcHesapla(*mTable, u"DBORC"_s, u"DALACAK"_s), 130.25 - 30.0);
    EXPECT_DOUBLE_EQ(Fsdm().BorcHesapla(*mTable, u"DBORC"_s), 130.25);
    EXPECT_DOUBLE_EQ(Fsdm().BakiyeHesapla(*mTable, u"DBORC"_s, u"DALACAK"_s), 180.25 - 30.0);
    EXPECT_DOUBLE_EQ(Fsdm().BakiyeHesapla(*mTable, u"DBORC"_s), 180.25);
    EXPECT_EQ(Fsdm().BorcHesapla2(*mTable, u"DBORC"_s, u"DALACAK"_s), u"Bakiye : 150,25 TL"_s);
    EXPECT_EQ(Fsdm().BABHesapla(*mTable, u"DBORC"_s, u"DALACAK"_s),
              u"Borç :180,25 TL  Alacak :30,00 TL  Bakiye :150,25 TL"_s);
    // A closed dataset is opened for the sum and closed again.
    EXPECT_FALSE(mTable->Active());
}

// Summing has to walk all rows, so the cursor is placed on the second one first. Afterwards the
// dataset must be open, on the same row and with its controls enabled.
TEST_P(Balances, OpenDatasetKeepsItsRowAndItsControls)
{
    mTable->Open();
    mTable->Next();
    ASSERT_EQ(mTable->FieldByName(u"ID"_s).AsInteger(), 2);
    EXPECT_DOUBLE_EQ(Fsdm().BakiyeHesapla(*mTable, u"DBORC"_s, u"DALACAK"_s), 150.25);
    EXPECT_TRUE(mTable->Active());
    EXPECT_EQ(mTable->FieldByName(u"ID"_s).AsInteger(), 2);
    EXPECT_FALSE(mTable->ControlsDisabled());
    // No field is called YOK. The position and the controls must be restored on the way out of the
    // exception as well.
    EXPECT_THROW(Fsdm().BorcHesapla(*mTable, u"YOK"_s), ESystemError);
    EXPECT_EQ(mTable->FieldByName(u"ID"_s).AsInteger(), 2);
    EXPECT_FALSE(mTable->ControlsDisabled());
}

// With the flag set the sums return 0 and the texts are empty, and the closed dataset is not even
// opened. Detail deletion raises this same flag, as the Details tests show.
TEST_P(Balances, NothingIsSummedWhileDetailsAreBeingDeleted)
{
    Fsdm().DeletingItems = true;
    EXPECT_EQ(Fsdm().BorcHesapla(*mTable, u"DBORC"_s, u"DALACAK"_s), 0.0);
    EXPECT_EQ(Fsdm().BakiyeHesapla(*mTable, u"DBORC"_s, u"DALACAK"_s), 0.0);
    EXPECT_TRUE(Fsdm().BorcHesapla2(*mTable, u"DBORC"_s, u"DALACAK"_s).isEmpty());
    EXPECT_TRUE(Fsdm().BABHesapla(*mTable, u"DBORC"_s, u"DALACAK"_s).isEmpty());
    EXPECT_FALSE(mTable->Active());
    Fsdm().DeletingItems = false;
}

// Computes the sums in the database. The text shows the amount without a sign: (B) marks a debit
// balance, (A) a credit balance, and zero gets no letter but keeps the space. Over all four rows
// 180.25 - 1530 = -1349.75, shown as 1.349,75 (A).
TEST_P(Balances, SqlBalances)
{
    struct Case
    {
        const char* where;
        QVariantList params;
        const char* credit;
        double balance;
        const char* text;
    };
    const Case cases[] = {
        {"WHERE HESAP = ?", {u"120"_s}, "DALACAK", 150.25, "150,25 (B)"},
        {"WHERE HESAP = ?", {u"320"_s}, "DALACAK", -1500, "1.500,00 (A)"},
        {"WHERE HESAP = ?", {u"120"_s}, "", 180.25, "180,25 (B)"},
        {"WHERE HESAP = ?", {u"999"_s}, "DALACAK", 0, "0,00 "},
        {"", {}, "DALACAK", 180.25 - 1530, "1.349,75 (A)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        const QString where = QString::fromUtf8(c.where);
        const QString credit = QString::fromUtf8(c.credit);
        EXPECT_DOUBLE_EQ(Fsdm().SQLBakiyeHesapla(u"CARIISLEM"_s, u"DBORC"_s, credit, where, c.params), c.balance);
        EXPECT_EQ(Fsdm().SQLBakiyeHesaplaBA(u"CARIISLEM"_s, u"DBORC"_s, credit, where, c.params),
                  QString::fromUtf8(c.text));
        // The module's shared q5 dataset must be closed again after every call.
        EXPECT_FALSE(Fsdm().q5->Active());
    }
}

// ------------------------------------------------------------------ detail rows

class Details : public BusinessRoutines
{
protected:
    void SetUp() override
    {
        BusinessRoutines::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Db().Exec(u"CREATE TABLE ADISYON (ADISYONID INT NOT NULL PRIMARY KEY, MASA NVARCHAR(10))"_s);
        Db().Exec(u"CREATE TABLE ADISYONISL (ISLID INT NOT NULL PRIMARY KEY, ADISYONID INT, URUN NVARCHAR(20))"_s);
        Db().Exec(u"INSERT INTO ADISYON (ADISYONID, MASA) VALUES (1, 'M1')"_s);
        Db().Exec(u"INSERT INTO ADISYON (ADISYONID, MASA) VALUES (2, 'M2')"_s);
        for (int id = 1; id <= 5; ++id)
            Db().Exec(u"INSERT INTO ADISYONISL (ISLID, ADISYONID, URUN) VALUES (?, ?, ?)"_s,
                      {id, id <= 3 ? 1 : 2, u"Ürün %1"_s.arg(id)});
        mMaster = std::make_unique<TDataSet>(&Fsdm().DB);
        mSource = std::make_unique<TDataSource>(mMaster.get());
        mDetail = std::make_unique<TDataSet>(&Fsdm().DB);
        mMaster->SetCommandText(u"SELECT * FROM ADISYON ORDER BY ADISYONID"_s);
        // The parameter has the same name as the master's key field, which is how a linked detail
        // follows the current master row.
        mDetail->SetCommandText(u"SELECT * FROM ADISYONISL WHERE ADISYONID = :ADISYONID ORDER BY ISLID"_s);
        mDetail->SetKeyFields(u"ISLID"_s);
        mMaster->Open();
    }
    void TearDown() override
    {
        // Released in reverse order of dependence: the detail may point to the source, and the
        // source points to the master.
        mDetail.reset();
        mSource.reset();
        mMaster.reset();
        BusinessRoutines::TearDown();
    }

    // Counts in the table itself, independent of what the datasets have loaded.
    int Lines(int master)
    {
        return Db().Scalar(u"SELECT COUNT(*) FROM ADISYONISL WHERE ADISYONID = ?"_s, {master}).toInt();
    }

    std::unique_ptr<TDataSet> mMaster;
    std::unique_ptr<TDataSource> mSource;
    std::unique_ptr<TDataSet> mDetail;
};

// Starts with a closed detail, which both routines must leave closed. Three lines of master 1 go,
// the two of master 2 stay until the master moves on.
TEST_P(Details, DetailVarAndDeleteDetailsFollowTheMasterRow)
{
    mDetail->SetMasterSource(mSource.get());
    EXPECT_TRUE(Fsdm().DetailVar(*mDetail));
    EXPECT_FALSE(mDetail->Active());

    std::vector<bool> flagDuringDelete;
    mDetail->BeforeDelete = [&](TDataSet&) { flagDuringDelete.push_back(Fsdm().DeletingItems); };
    Fsdm().DeleteDetails(*mDetail);
    // The handler ran once for each of the three lines, and DeletingItems was set each time.
    EXPECT_EQ(flagDuringDelete, std::vector<bool>(3, true));
    EXPECT_FALSE(Fsdm().DeletingItems);
    EXPECT_EQ(Lines(1), 0);
    EXPECT_EQ(Lines(2), 2);
    EXPECT_FALSE(Fsdm().DetailVar(*mDetail));
    EXPECT_FALSE(mDetail->Active());

    mMaster->Next();
    mDetail->Open();
    Fsdm().DeleteDetailsSQL(*mDetail, u"unused"_s);
    // This detail was open before the call, so it must remain open and show the deletion.
    EXPECT_TRUE(mDetail->Active());
    EXPECT_EQ(mDetail->RecordCount(), 0);
    EXPECT_EQ(Lines(2), 0);
    EXPECT_TRUE(mDialogs.Messages().isEmpty());
}

TEST_P(Details, WithoutAMasterNothingIsDeleted)
{
    // Without a link the question cannot be answered, so the result is true together with a
    // message, and callers treat the row as having details.
    EXPECT_TRUE(Fsdm().DetailVar(*mDetail));
    Fsdm().DeleteDetails(*mDetail);
    EXPECT_EQ(Lines(1) + Lines(2), 5);
    EXPECT_FALSE(Fsdm().DeletingItems);
    EXPECT_EQ(mDialogs.Texts(), (QStringList{u"Master Source Yok, Detail Varmi Kontrol Edilemedi"_s,
                                             u"Master Source Yok, Detail Silinemez"_s}));
}

// The handler throws before the third line is deleted, when two are already gone. All three must
// be back in the table and in the dataset, and the flag must be lowered despite the exception.
TEST_P(Details, FailedDeletionUndoesEveryDeletedRow)
{
    mDetail->SetMasterSource(mSource.get());
    mDetail->Open();
    int deletes = 0;
    mDetail->BeforeDelete = [&](TDataSet&) {
        if (++deletes == 3)
            throw ESystemError(u"silinemez"_s);
    };
    EXPECT_THROW(Fsdm().DeleteDetails(*mDetail), ESystemError);
    EXPECT_FALSE(Fsdm().DeletingItems);
    EXPECT_EQ(Lines(1), 3);
    ASSERT_TRUE(mDetail->Active());
    EXPECT_EQ(mDetail->RecordCount(), 3);
}

// TEST_P cases run only for a fixture that is instantiated itself. Deriving from BusinessRoutines
// is not enough, so each new fixture needs its own entry here.
KAVIX_BOTH_BACKENDS(BusinessRoutines);
KAVIX_BOTH_BACKENDS(ExchangeRates);
KAVIX_BOTH_BACKENDS(Balances);
KAVIX_BOTH_BACKENDS(Details);

} // namespace

/*
 * Checks the SQL helper routines on a real database: running and opening statements, reporting
 * failures, keeping the error log and writing values as SQL text. The SqlRoutines tests run on
 * each backend over a STOK table of three rows, while the SqlRoutinesText tests need no database.
 * The routines work through the shared datasets and connection of Fsdm(), and the tests prepare
 * and verify data through Db(), a separate connection. Message boxes and status texts are captured
 * by fakes, so a test can count them. The switches for showing and saving errors are configuration
 * entries and have to be written before the failing call.
 */
#include "sqlroutines.h"

#include "appglobals.h"
#include "configtable.h"
#include "dbtest.h"
#include "dialogroutines.h"
#include "eabort.h"
#include "edatabaseerror.h"
#include "fakeservices.h"
#include "inifile.h"
#include "processes.h"
#include "scripteddialogs.h"
#include "settings.h"
#include "tdataset.h"
#include "tfield.h"
#include "tfsdm.h"
#include "transactionscope.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <functional>
#include <optional>
#include <string>

using namespace Qt::StringLiterals;

namespace {

// One entry of the error log, which is read as an ini file: the section is the day, the key is the
// time and user, the text is the message.
struct LogEntry
{
    QString section;
    QString key;
    QString text;
};

// Adds the STOK rows, captured dialogs and a captured status line to the configuration fixture.
// The tests rely on exact row contents, so changing a row changes the expected counts in many of
// them.
class SqlRoutines : public ConfigTest
{
protected:
    void SetUp() override
    {
        ConfigTest::SetUp();
        // A skip or fatal failure in the base set-up only returns from that function, so without
        // this check the lines below would run with no usable database.
        if (IsSkipped() || HasFatalFailure())
            return;
        // This name becomes part of each log key, which the error log test matches.
        Fsdm().User = u"ADMIN"_s;
        Db().Exec(u"CREATE TABLE STOK (ID INT NOT NULL PRIMARY KEY, KODU NVARCHAR(20), ADI NVARCHAR(50), "
                  u"FIYAT FLOAT, ADET INT, TARIH DATETIME)"_s);
        // The gaps are deliberate: row 2 has no ADET, and row 3 has no ADI, FIYAT or TARIH, which
        // gives the lookups and comparisons real NULL values to meet.
        const QVariantList rows[] = {
            {1, u"S1"_s, u"Su"_s, 2.5, 10, QDate(2026, 12, 1)},
            {2, u"S2"_s, u"Çay"_s, 7.0, QVariant(), QDate(2026, 12, 13)},
            {3, u"S3"_s, QVariant(), QVariant(), 3, QVariant()},
        };
        for (const QVariantList& row : rows)
            Db().Exec(u"INSERT INTO STOK (ID, KODU, ADI, FIYAT, ADET, TARIH) VALUES (?, ?, ?, ?, ?, ?)"_s, row);
        mStatusLine.emplace([this](const QString& text, int panel) { mStatus.append({text, panel}); });
    }
    void TearDown() override
    {
        // The fake goes first, while the list its callback appends to and the base set-up both
        // still exist.
        mStatusLine.reset();
        ConfigTest::TearDown();
    }

    // Decides whether a handled failure shows a box and whether it is written to the log. The
    // values are stored as the texts 1 and 0.
    void SetErrorSwitches(bool show, bool save)
    {
        ASSERT_TRUE(WriteConfig(u"Error Handling"_s, u"Error Mesajlarini Goster"_s, show ? u"1"_s : u"0"_s));
        ASSERT_TRUE(WriteConfig(u"Error Handling"_s, u"Error Mesajlarini Kaydet"_s, save ? u"1"_s : u"0"_s));
    }

    QString ErrorLogPath() const { return QDir(SitePath()).filePath(u"Errors/ErrorLog.Txt"_s); }

    // Reads the log file afresh at each call, so tests can take the size before and after an
    // action and compare. A log that does not exist yet counts as empty.
    QList<LogEntry> ErrorLog() const
    {
        QList<LogEntry> entries;
        if (!QFileInfo::exists(ErrorLogPath()))
            return entries;
        IniFile ini(ErrorLogPath());
        for (const QString& section : ini.Sections()) {
            for (const QString& key : ini.Keys(section))
                entries.append({section, key, ini.ReadString(section, key)});
        }
        return entries;
    }

    // Gives the texts of one kind of box only. Tests that must rule out other kinds also check the
    // size of the whole message list.
    QStringList Shown(Dialogs::Kind kind) const
    {
        QStringList texts;
        for (const auto& shown : mDialogs.Messages()) {
            if (shown.kind == kind)
                texts.append(shown.text);
        }
        return texts;
    }

    // Compares floats for equality, which is sound here because the price used, 99.5, has an exact
    // binary form.
    int StokFiyatCount(double fiyat)
    {
        return Db().Scalar(u"SELECT COUNT(*) FROM STOK WHERE FIYAT = ?"_s, {fiyat}).toInt();
    }

    ScriptedDialogs mDialogs;
    // Declared after mDialogs because it refers to it: members are built in this order and
    // destroyed in reverse, so the scope ends before the dialogs do.
    DialogsScope mScope{mDialogs};
    QList<std::pair<QString, int>> mStatus;
    // Optional so that SetUp can create it after the base set-up and TearDown can destroy it
    // before the base tears down.
    std::optional<FakeStatusLine> mStatusLine;
};

// ------------------------------------------------------------------ runners

using Runner = std::function<void(const QString&, const QVariantList&)>;

// Pairs a routine with the shared dataset it must use, so that one test body covers them all.
struct RunnerCase
{
    const char* name;
    Runner run;
    // A pointer to the member that owns the dataset, not to the dataset. It is followed after the
    // run, so it also finds a dataset that the runner has just created.
    std::unique_ptr<TDataSet> TFSDM::*dataSet;
    bool executesOthers; // the openers open whatever they are given
};

// The lambdas give routines with differing parameters and return values one signature. FSDM is
// read when a lambda runs, not when the table is built, so the table can be kept across tests.
const std::vector<RunnerCase>& RunnerCases()
{
    static const std::vector<RunnerCase> cases{
        {"RunSql", [](const QString& s, const QVariantList& p) { RunSql(s, p); }, &TFSDM::q, true},
        {"RunSql on DB", [](const QString& s, const QVariantList& p) { RunSql(s, FSDM->DB, p); }, &TFSDM::q, true},
        {"RunSqlQL", [](const QString& s, const QVariantList& p) { RunSqlQL(s, p); }, &TFSDM::qL, true},
        {"RunSqlQuiet", [](const QString& s, const QVariantList& p) { RunSqlQuiet(s, p); }, &TFSDM::q, true},
        {"RunSql2", [](const QString& s, const QVariantList& p) { RunSql2(s, p); }, &TFSDM::q2, true},
        {"RunSql3", [](const QString& s, const QVariantList& p) { RunSql3(s, p); }, &TFSDM::q3, true},
        {"RunSql4", [](const QString& s, const QVariantList& p) { RunSql4(s, p); }, &TFSDM::q4, true},
        {"RunSql5", [](const QString& s, const QVariantList& p) { RunSql5(s, p); }, &TFSDM::q5, true},
        {"RunSql6", [](const QString& s, const QVariantList& p) { RunSql6(s, p); }, &TFSDM::q6, true},
        {"OpenRapor", [](const QString& s, const QVariantList& p) { OpenRapor(s, p); }, &TFSDM::qRapor, false},
        {"OpenRapor2", [](const QString& s, const QVariantList& p) { OpenRapor2(s, p); }, &TFSDM::qRapor2, false},
        {"OpenRaporTarih", [](const QString& s, const QVariantList& p) { OpenRaporTarih(s, p); },
         &TFSDM::qRaporTarih, false},
        {"OpenRaporQuiet", [](const QString& s, const QVariantList& p) { OpenRaporQuiet(s, p); }, &TFSDM::qRapor,
         false},
    };
    return cases;
}

TEST_P(SqlRoutines, RunnersOpenSelectsInTheirOwnDatasetAndExecuteTheRest)
{
    for (const RunnerCase& c : RunnerCases()) {
        SCOPED_TRACE(c.name);
        // Every other shared dataset keeps what it holds.
        RunSql6(u"SELECT KODU FROM STOK WHERE ID = 3"_s);
        // Two parameters of different types: a runner that bound them in the wrong order would not
        // find the single row.
        c.run(u"SELECT ADI, FIYAT FROM STOK WHERE ID = ? AND KODU = ?"_s, {2, u"S2"_s});
        // Taken only now, after the run, for the reason given at RunnerCase.
        TDataSet& dataSet = *(Fsdm().*c.dataSet);
        ASSERT_TRUE(dataSet.Active());
        EXPECT_EQ(dataSet.RecordCount(), 1);
        EXPECT_EQ(dataSet.FieldByName(u"ADI"_s).AsString(), u"Çay"_s);
        // The lower-case name checks that fields are found whatever their case.
        EXPECT_DOUBLE_EQ(dataSet.FieldByName(u"fiyat"_s).AsFloat(), 7.0);
        // RunSql6 itself replaces the contents of q6, so its own case is left out.
        if (c.dataSet != &TFSDM::q6) {
            ASSERT_TRUE(Fsdm().q6->Active());
            EXPECT_EQ(Fsdm().q6->FieldByName(u"KODU"_s).AsString(), u"S3"_s);
        }
        if (c.executesOthers) {
            c.run(u"UPDATE STOK SET FIYAT = ? WHERE ID = ?"_s, {99.5, 1});
            // Counted over the other connection, so the update must be visible outside the one
            // that ran it.
            EXPECT_EQ(StokFiyatCount(99.5), 1);
            // The runner's dataset is closed before the statement runs.
            EXPECT_FALSE(dataSet.Active());
            // Puts the price back. Otherwise a later runner that did nothing would still find 99.5
            // and pass.
            Db().Exec(u"UPDATE STOK SET FIYAT = 2.5 WHERE ID = 1"_s);
        }
    }
    EXPECT_TRUE(mDialogs.Messages().isEmpty());
}

TEST_P(SqlRoutines, OpenersTellWhetherRowsCame)
{
    EXPECT_TRUE(OpenRapor(u"SELECT * FROM STOK"_s));
    EXPECT_EQ(Fsdm().qRapor->RecordCount(), 3);
    // False means that no row came, not that the statement failed: the dataset is open all the
    // same, as the next line checks.
    EXPECT_FALSE(OpenRapor(u"SELECT * FROM STOK WHERE ID = ?"_s, {42}));
    EXPECT_TRUE(Fsdm().qRapor->Active());
    EXPECT_TRUE(OpenRapor2(u"SELECT * FROM STOK WHERE KODU = ?"_s, {u"S1"_s}));
    EXPECT_FALSE(OpenRaporTarih(u"SELECT TARIH FROM STOK WHERE TARIH > ?"_s, {QDate(2027, 1, 1)}));
    // A date stored without a time equals the same date bound as a parameter, so row 2 is found.
    EXPECT_TRUE(OpenRaporQuiet(u"SELECT TARIH FROM STOK WHERE TARIH = ?"_s, {QDate(2026, 12, 13)}));
}

struct SelectCase
{
    const char* sql;
    bool asWritten; // RunSql and the others
    bool normalised; // RunSqlQL
};

TEST(SqlRoutinesText, FiltersJoinWithAnd)
{
    // SelectFilterSql gives " 1=1 " with its own blanks for an empty selection, hence the two
    // blanks after AND in the fourth case. An empty side adds no AND.
    const struct
    {
        QString list;
        QString filter;
        QString expected;
    } cases[] = {
        {u""_s, u"STOKID=5"_s, u"STOKID=5"_s},
        {u"AKTIF=1"_s, u"STOKID=5"_s, u"AKTIF=1 AND STOKID=5"_s},
        {u"AKTIF=1"_s, u""_s, u"AKTIF=1"_s},
        {u"AKTIF=1"_s, SelectFilterSql({}), u"AKTIF=1 AND  1=1 "_s},
        {u""_s, SelectFilterSql(u"GRUP='A'"_s), u"GRUP='A'"_s},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ComposeFilterSql(c.list, c.filter), c.expected) << c.list.toStdString();
}

TEST(SqlRoutinesText, WhatCountsAsASelect)
{
    // As written, a statement needs upper case and at most two leading blanks, so three blanks
    // already make it a non-select. The normalised form ignores case and blanks. WITHDRAW guards
    // against accepting any word that merely starts with WITH.
    const SelectCase cases[] = {
        {"SELECT 1", true, true},
        {" SELECT 1", true, true},
        {"  SELECT 1", true, true},
        {"   SELECT 1", false, true},
        {"select 1", false, true},
        {"(SELECT 1)", true, true},
        {"WITH X AS (SELECT 1 AS A) SELECT A FROM X", true, true},
        {"  WITH X AS (SELECT 1 AS A) SELECT A FROM X", true, true},
        {"with x as (select 1 as a) select a from x", false, true},
        {"WITHDRAW", false, false},
        {"UPDATE T SET A = (SELECT 1)", false, false},
        {"INSERT INTO T SELECT * FROM U", false, false},
        {"DELETE FROM T", false, false},
        {"", false, false},
    };
    for (const SelectCase& c : cases) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(IsSelectStatement(QString::fromUtf8(c.sql), false), c.asWritten);
        EXPECT_EQ(IsSelectStatement(QString::fromUtf8(c.sql), true), c.normalised);
    }
}

TEST_P(SqlRoutines, SelectRuleDecidesBetweenOpeningAndExecuting)
{
    // Lower case is executed by RunSql: q holds nothing.
    RunSql(u"select ADI FROM STOK"_s);
    // No error is raised, but the rows are lost to the caller: a lower-case select must go through
    // RunSqlQL.
    EXPECT_FALSE(Fsdm().q->Active());
    RunSqlQL(u"   select ADI FROM STOK WHERE ID = 1"_s);
    ASSERT_TRUE(Fsdm().qL->Active());
    EXPECT_EQ(Fsdm().qL->FieldByName(u"ADI"_s).AsString(), u"Su"_s);
    // A common table expression returns its rows.
    RunSql(u"WITH PAHALI AS (SELECT ID, FIYAT FROM STOK WHERE FIYAT > ?) SELECT COUNT(*) AS SAYI FROM PAHALI"_s, {5});
    ASSERT_TRUE(Fsdm().q->Active());
    // Of the prices 2.5, 7.0 and NULL only 7.0 is above 5, so the count is 1.
    EXPECT_EQ(Fsdm().q->FieldByName(u"SAYI"_s).AsInteger(), 1);
}

// ------------------------------------------------------------------ errors

struct FailingCall
{
    const char* name;
    // Takes no arguments and drops any result, since only the exception and its traces matter.
    std::function<void()> call;
    QString expectedText; // part of the handled text
    QString logPrefix = {}; // what the log has before the shown text
};

// Each call names a table that does not exist. Two texts occur: failed opens mostly start with
// "Query Calismadi : ", while the other entries expect the general database text. SQLLookupDate is
// logged under the prefix of SQLLookup.
std::vector<FailingCall> FailingCalls()
{
    return {
        {"RunSql select", [] { RunSql(u"SELECT * FROM YOKTABLO"_s); }, u"Query Calismadi : "_s},
        {"RunSql other", [] { RunSql(u"UPDATE YOKTABLO SET A = 1"_s); }, u"Veritabanı komutu çalıştırılamadı."_s},
        {"RunSqlQL", [] { RunSqlQL(u"select * from YOKTABLO"_s); }, u"Query Calismadi : "_s},
        {"OpenRapor", [] { OpenRapor(u"SELECT * FROM YOKTABLO"_s); }, u"Query Calismadi : "_s},
        {"OpenRapor2", [] { OpenRapor2(u"SELECT * FROM YOKTABLO"_s); }, u"Query Calismadi : "_s},
        {"OpenRaporTarih", [] { OpenRaporTarih(u"SELECT * FROM YOKTABLO"_s); }, u"Query Calismadi : "_s},
        {"OpenDataSetSql",
         [] {
             // Starts out null, so the failure happens on the path that has to create the dataset.
             std::unique_ptr<TDataSet> dataSet;
             OpenDataSetSql(dataSet, u"SELECT * FROM YOKTABLO"_s);
         },
         u"Veritabanı komutu çalıştırılamadı."_s},
        {"SQLLookup", [] { SQLLookup(u"SELECT A FROM YOKTABLO"_s); }, u"Veritabanı komutu çalıştırılamadı."_s,
         u"SQLLookup: "_s},
        {"SQLLookupInt", [] { SQLLookupInt(u"SELECT A FROM YOKTABLO"_s); }, u"Query Calismadi : "_s},
        {"SQLLookupFloat", [] { SQLLookupFloat(u"SELECT A FROM YOKTABLO"_s); }, u"Query Calismadi : "_s},
        {"SQLLookupDate", [] { SQLLookupDate(u"SELECT A FROM YOKTABLO"_s); }, u"Veritabanı komutu çalıştırılamadı."_s,
         u"SQLLookup: "_s},
        {"CountRecords", [] { CountRecords(u"YOKTABLO"_s); }, u"Query Calismadi : "_s},
    };
}

// One combination of the two error switches, passed on to SetErrorSwitches.
struct Switches
{
    bool show;
    bool save;
};

TEST_P(SqlRoutines, ListFiltersSelectTheRowsTheyName)
{
    // The combined filters are run as real WHERE clauses, so the blanks and joins have to be valid
    // SQL. Row 3 fails FIYAT > 2 because its price is NULL, but appears when nothing is filtered.
    const struct
    {
        QString filter;
        QList<int> ids;
    } cases[] = {
        {ComposeFilterSql(u"FIYAT > 2"_s, SelectFilterSql({})), {1, 2}},
        {ComposeFilterSql(u"FIYAT > 2"_s, SelectFilterSql(u"KODU='S2'"_s)), {2}},
        {ComposeFilterSql({}, SelectFilterSql({})), {1, 2, 3}},
        {ComposeFilterSql(u"FIYAT > 2"_s, NoRowsFilterSql()), {}},
        {NoRowsFilterSql(), {}},
    };
    for (const auto& c : cases) {
        QSqlQuery query = Db().Exec(u"SELECT ID FROM STOK WHERE "_s + c.filter + u" ORDER BY ID"_s);
        QList<int> ids;
        while (query.next())
            ids.append(query.value(0).toInt());
        EXPECT_EQ(ids, c.ids) << c.filter.toStdString();
    }
}

TEST_P(SqlRoutines, FailedStatementAlwaysEndsTheActionAndTheSwitchesDecideBoxAndLog)
{
    // Four combinations with twelve failing calls each make 48 failures, of which 24 are logged
    // and 24 show a box.
    const Switches switches[] = {{true, true}, {false, true}, {true, false}, {false, false}};
    for (const Switches& s : switches) {
        SetErrorSwitches(s.show, s.save);
        for (const FailingCall& c : FailingCalls()) {
            SCOPED_TRACE(std::string(c.name) + (s.show ? " show" : " no-show") + (s.save ? " save" : " no-save"));
            mDialogs.Clear();
            // The log grows over the whole test, unlike the cleared dialogs, so only the growth
            // since this point is compared.
            const qsizetype logged = ErrorLog().size();
            // The exception comes whatever the switches say: turning off both the box and the log
            // must not let the caller carry on.
            EXPECT_THROW(c.call(), EAbort);
            const QStringList boxes = Shown(Dialogs::Kind::Error);
            ASSERT_EQ(boxes.size(), s.show ? 1 : 0);
            // Together with the line above, this rules out boxes of any other kind.
            EXPECT_EQ(mDialogs.Messages().size(), boxes.size());
            const QList<LogEntry> log = ErrorLog();
            ASSERT_EQ(log.size(), logged + (s.save ? 1 : 0));
            if (s.show) {
                // The box is Turkish: neither the driver's text nor the statement.
                EXPECT_TRUE(boxes.first().contains(c.expectedText)) << boxes.first().toStdString();
                EXPECT_FALSE(boxes.first().contains(u"YOKTABLO"_s, Qt::CaseInsensitive)) << boxes.first().toStdString();
            }
            if (s.save) {
                // Hides the outer count of the same name: within this block, logged is the text of
                // the newest entry.
                const QString& logged = log.last().text;
                EXPECT_TRUE(logged.contains(c.expectedText)) << logged.toStdString();
                // The log keeps the statement and the engine's text, on one line.
                EXPECT_TRUE(logged.contains(u"SQL: "_s)) << logged.toStdString();
                // One mention comes from the statement and at least one more from the engine's own
                // message.
                EXPECT_GE(logged.count(u"YOKTABLO"_s, Qt::CaseInsensitive), 2) << logged.toStdString();
                // An entry is a single ini line, so a line break in the text would cut it short.
                EXPECT_FALSE(logged.contains(u'\n')) << logged.toStdString();
                if (s.show) {
                    // Without a prefix the entry must begin with the box text. With one, prefix
                    // and box text must stand together, but may come anywhere in the entry.
                    EXPECT_TRUE(c.logPrefix.isEmpty() ? logged.startsWith(boxes.first())
                                                      : logged.contains(c.logPrefix + boxes.first()))
                        << logged.toStdString();
                }
            }
        }
    }
}

TEST_P(SqlRoutines, SecondFamilyInformsOnSelectsAndPassesOtherErrorsOn)
{
    // Showing is switched off, yet the selects below still produce a box: this family does not
    // follow the show switch.
    SetErrorSwitches(false, true);
    const std::function<void(const QString&)> runners[] = {
        [](const QString& s) { RunSql2(s); }, [](const QString& s) { RunSql3(s); },
        [](const QString& s) { RunSql4(s); }, [](const QString& s) { RunSql5(s); },
        [](const QString& s) { RunSql6(s); },
    };
    for (const auto& run : runners) {
        mDialogs.Clear();
        const qsizetype logged = ErrorLog().size();
        EXPECT_THROW(run(u"SELECT * FROM YOKTABLO"_s), EAbort);
        // The kind is Message here, while the first family uses Error.
        ASSERT_EQ(Shown(Dialogs::Kind::Message).size(), 1);
        EXPECT_EQ(Shown(Dialogs::Kind::Message).first(), u"Query Calismadi : Veritabanı komutu çalıştırılamadı."_s);
        // The box carries no driver text, so the log keeps it with the statement.
        ASSERT_EQ(ErrorLog().size(), logged + 1);
        EXPECT_TRUE(ErrorLog().last().text.contains(u"SQL: SELECT * FROM YOKTABLO"_s))
            << ErrorLog().last().text.toStdString();
        // A statement that is no select raises the database error itself instead of EAbort, with
        // no box and no entry, so the caller has to handle it.
        EXPECT_THROW(run(u"DELETE FROM YOKTABLO"_s), EDatabaseError);
        // Still the one box of the select above.
        EXPECT_EQ(mDialogs.Messages().size(), 1);
        EXPECT_EQ(ErrorLog().size(), logged + 1) << "an error passed on is the caller's";
    }
}

TEST_P(SqlRoutines, QuietVariantsSwallowErrorsAndKeepTheCallersTransactionUsable)
{
    {
        // PostgreSQL refuses further statements in a transaction after one has failed, so
        // swallowing the exception is not enough: the failed statement must be undone on its own
        // for the last insert and the commit to work.
        TransactionScope transaction(Fsdm().DB);
        Fsdm().DB.Exec(u"INSERT INTO STOK (ID, KODU) VALUES (10, 'A')"_s);
        EXPECT_NO_THROW(RunSqlQuiet(u"SELECT * FROM YOKTABLO"_s));
        EXPECT_FALSE(Fsdm().q->Active());
        EXPECT_NO_THROW(RunSqlQuiet(u"INSERT INTO STOK (ID) VALUES (1)"_s)); // duplicate key
        EXPECT_FALSE(OpenRaporQuiet(u"SELECT * FROM YOKTABLO"_s));
        Fsdm().DB.Exec(u"INSERT INTO STOK (ID, KODU) VALUES (11, 'B')"_s);
        transaction.Commit();
    }
    // Rows 10 and 11 surround the three failures, so a count of 2 shows that work from before and
    // after them was kept.
    EXPECT_EQ(Db().Scalar(u"SELECT COUNT(*) FROM STOK WHERE ID IN (10, 11)"_s).toInt(), 2);
    EXPECT_TRUE(mDialogs.Messages().isEmpty());
    EXPECT_TRUE(ErrorLog().isEmpty());
    // Three calls fail, but exactly one text reaches the status line, in panel 0.
    ASSERT_EQ(mStatus.size(), 1);
    EXPECT_EQ(mStatus.first().second, 0);
    EXPECT_FALSE(mStatus.first().first.isEmpty());
}

TEST_P(SqlRoutines, LostConnectionIsClosedSilentlyAndReopenedByTheNextStatement)
{
    if (Backend() != SqlBackend::Postgres)
        GTEST_SKIP() << "an SQLite file connection cannot be lost";
    SetErrorSwitches(true, false);
    // Asked on the routines' connection, because that is the session to be ended. The order to end
    // it is then sent through Db(), which stays connected.
    const int pid = Fsdm().DB.Scalar(u"SELECT pg_backend_pid()"_s).toInt();
    Db().Exec(u"SELECT pg_terminate_backend(?)"_s, {pid});
    EXPECT_THROW(RunSql(u"SELECT * FROM STOK"_s), EAbort);
    // Showing is switched on, so the silence is due to the lost connection and not to the switch.
    EXPECT_TRUE(mDialogs.Messages().isEmpty());
    EXPECT_FALSE(Fsdm().DB.Connected());
    // No explicit reconnect is made: the statement itself has to open the connection again.
    RunSql(u"SELECT * FROM STOK"_s);
    EXPECT_EQ(Fsdm().q->RecordCount(), 3);
}

// ------------------------------------------------------------------ time-out

TEST_P(SqlRoutines, ReportTimeOutIsAppliedWhereTheRunnerSaysSo)
{
    ASSERT_TRUE(WriteConfig(u"Raporlar"_s, u"Zaman Asimi Suresi"_s, u"7"_s));
    // Asks the server for the value in force. PostgreSQL writes it in the largest fitting unit, so
    // 300 seconds read as 5min.
    auto timeout = [&] {
        return Fsdm().DB.Scalar(u"SELECT current_setting('statement_timeout')"_s).toString();
    };
    if (Backend() == SqlBackend::Postgres) {
        Fsdm().DB.SetCommandTimeout(300);
        // With no database name, RunSql and RunSql5 leave the 300 seconds alone, while RunSql2
        // applies the configured 7 even so.
        DatabaseName.clear();
        RunSql(u"SELECT 1 AS X"_s);
        EXPECT_EQ(timeout(), u"5min"_s);
        RunSql5(u"SELECT 1 AS X"_s);
        EXPECT_EQ(timeout(), u"5min"_s);
        RunSql2(u"SELECT 1 AS X"_s);
        EXPECT_EQ(timeout(), u"7s"_s);
        // Back to 300 seconds. Otherwise the 7 left by RunSql2 would satisfy the check below
        // without RunSql doing anything.
        Fsdm().DB.SetCommandTimeout(300);
        // With a name set, RunSql applies the configured time too, and not only for selects.
        DatabaseName = u"KAVIX"_s;
        RunSql(u"UPDATE STOK SET ADET = 1 WHERE ID = 1"_s);
        EXPECT_EQ(timeout(), u"7s"_s);
    }
    // A setting that is no whole number gives the default of 300 seconds and is noted in
    // the error log; the statement runs on both backends.
    DatabaseName = u"KAVIX"_s;
    ASSERT_TRUE(WriteConfig(u"Raporlar"_s, u"Zaman Asimi Suresi"_s, u"beş"_s));
    // Saving is switched off, yet one entry is expected below: the note about the bad setting does
    // not depend on the switch.
    SetErrorSwitches(true, false);
    RunSql(u"SELECT 1 AS X"_s);
    EXPECT_TRUE(Shown(Dialogs::Kind::Error).isEmpty());
    if (Backend() == SqlBackend::Postgres) {
        // The time was 7s before this run, so 5min shows that the default was really applied.
        EXPECT_EQ(timeout(), u"5min"_s);
    }
    const QList<LogEntry> log = ErrorLog();
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log.first().text.contains(u"Zaman Asimi Suresi = 'beş'"_s)) << log.first().text.toStdString();
}

// ------------------------------------------------------------------ other routines

TEST_P(SqlRoutines, OpenSqlAndExecSqlBelongToTheCallerAndPassErrorsOn)
{
    // The caller owns the returned dataset. A null connection is accepted, and the prices 2.5 and
    // 7.0 are above 1, which gives two rows.
    std::unique_ptr<TDataSet> dataSet = OpenSql(u"SELECT ID FROM STOK WHERE FIYAT > ? ORDER BY ID"_s, nullptr, {1});
    ASSERT_TRUE(dataSet->Active());
    EXPECT_EQ(dataSet->RecordCount(), 2);
    // The result is the number of rows changed: rows 1 and 2.
    EXPECT_EQ(ExecSql(u"UPDATE STOK SET ADET = 0 WHERE ID <> ?"_s, nullptr, {3}), 2);
    // These two routines neither show nor log anything, so the plain database error is all the
    // caller gets.
    EXPECT_THROW(OpenSql(u"SELECT * FROM YOKTABLO"_s), EDatabaseError);
    EXPECT_THROW(ExecSql(u"DELETE FROM YOKTABLO"_s), EDatabaseError);
    EXPECT_TRUE(mDialogs.Messages().isEmpty());
    EXPECT_TRUE(ErrorLog().isEmpty());
}

TEST_P(SqlRoutines, OpenDataSetSqlCreatesTheDatasetOnlyWhenMissing)
{
    std::unique_ptr<TDataSet> dataSet;
    EXPECT_TRUE(OpenDataSetSql(dataSet, u"SELECT * FROM STOK WHERE ID > ?"_s, nullptr, {1}));
    ASSERT_TRUE(dataSet);
    // With a null connection the new dataset works on the shared one.
    EXPECT_EQ(dataSet->Connection(), &Fsdm().DB);
    EXPECT_EQ(dataSet->RecordCount(), 2);
    // Kept to compare addresses: the second call must reuse the object, since others may hold a
    // pointer to it.
    TDataSet* first = dataSet.get();
    // No ID is above 5, so the answer is false although the dataset is open.
    EXPECT_FALSE(OpenDataSetSql(dataSet, u"SELECT * FROM STOK WHERE ID > 5"_s));
    EXPECT_EQ(dataSet.get(), first);
    EXPECT_TRUE(dataSet->Active());
}

struct LookupCase
{
    const char* sql;
    QVariantList params;
    QString text;
    std::optional<double> number; // SQLLookupInt and SQLLookupFloat; none for text columns
};

TEST_P(SqlRoutines, LookupsGiveTheFirstValueOrEmptyOrZero)
{
    // A NULL value and a missing row give the same result, empty text or zero, so a caller cannot
    // tell them apart. The price 7.0 becomes the text "7", without decimals.
    const LookupCase cases[] = {
        {"SELECT ADI FROM STOK WHERE ID = ?", {2}, u"Çay"_s, std::nullopt},
        {"SELECT ADET FROM STOK WHERE ID = ?", {1}, u"10"_s, 10},
        {"SELECT FIYAT FROM STOK WHERE ID = ?", {2}, u"7"_s, 7},
        {"SELECT ADET FROM STOK WHERE ID = ?", {2}, QString(), 0},  // NULL
        {"SELECT ADET FROM STOK WHERE ID = ?", {42}, QString(), 0}, // no row
        {"SELECT ID FROM STOK WHERE KODU = ? ORDER BY ID", {u"S3"_s}, u"3"_s, 3},
    };
    for (const LookupCase& c : cases) {
        SCOPED_TRACE(c.sql);
        const QString sql = QString::fromUtf8(c.sql);
        EXPECT_EQ(SQLLookup(sql, c.params), c.text);
        // Text columns have no number, so the numeric lookups are not tried on them.
        if (c.number) {
            EXPECT_EQ(SQLLookupInt(sql, c.params), int(*c.number));
            EXPECT_DOUBLE_EQ(SQLLookupFloat(sql, c.params), *c.number);
        }
    }
    EXPECT_DOUBLE_EQ(SQLLookupFloat(u"SELECT FIYAT FROM STOK WHERE ID = 1"_s), 2.5);
    EXPECT_EQ(SQLLookupDate(u"SELECT TARIH FROM STOK WHERE ID = ?"_s, {2}), QDateTime(QDate(2026, 12, 13), QTime(0, 0)));
    // For dates, an invalid QDateTime plays the part of the empty text, again both for NULL and
    // for no row.
    EXPECT_FALSE(SQLLookupDate(u"SELECT TARIH FROM STOK WHERE ID = ?"_s, {3}).isValid());
    EXPECT_FALSE(SQLLookupDate(u"SELECT TARIH FROM STOK WHERE ID = ?"_s, {42}).isValid());
    // As text, a date carries its time down to milliseconds, even at midnight.
    EXPECT_EQ(SQLLookup(u"SELECT TARIH FROM STOK WHERE ID = 1"_s), u"2026-12-01 00:00:00.000"_s);
    // The shared datasets are left alone.
    RunSql(u"SELECT KODU FROM STOK WHERE ID = 1"_s);
    SQLLookup(u"SELECT KODU FROM STOK WHERE ID = 2"_s);
    // q still holds S1 after the lookup of S2, so a lookup may be made while walking through the
    // rows of q.
    EXPECT_EQ(Fsdm().q->FieldByName(u"KODU"_s).AsString(), u"S1"_s);
}

TEST_P(SqlRoutines, CountRecordsCountsThroughQAndClosesIt)
{
    EXPECT_EQ(CountRecords(u"STOK"_s), 3);
    // The second argument is a whole clause including the word WHERE. 2.5 and 7.0 are above 2,
    // which gives 2.
    EXPECT_EQ(CountRecords(u"STOK"_s, u"WHERE FIYAT > ?"_s, {2}), 2);
    EXPECT_EQ(CountRecords(u"STOK"_s, u"WHERE KODU = ?"_s, {u"yok"_s}), 0);
    EXPECT_FALSE(Fsdm().q->Active());
}

// ------------------------------------------------------------------ error log

TEST_P(SqlRoutines, ErrorLogEntriesNeverReplaceEachOther)
{
    // The four calls normally fall within the same second, so time and user alone would give them
    // the same key.
    for (int i = 1; i <= 4; ++i)
        SaveErrorLog(u"hata %1"_s.arg(i));
    const QList<LogEntry> log = ErrorLog();
    ASSERT_EQ(log.size(), 4);
    // Time, user and, where needed, a number in brackets that keeps the key unique, such as
    // "10:00:00 : ADMIN (2)".
    const QRegularExpression keyShape(u"^\\d\\d:\\d\\d:\\d\\d : ADMIN( \\(\\d+\\))?$"_s);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(log.at(i).text, u"hata %1"_s.arg(i + 1));
        EXPECT_TRUE(keyShape.match(log.at(i).key).hasMatch()) << log.at(i).key.toStdString();
        EXPECT_EQ(log.at(i).section, QDate::currentDate().toString(u"dd.MM.yyyy"));
    }
}

// Terminals sharing the site folder log at once: every entry is kept under a key of its own.
TEST_P(SqlRoutines, ErrorLogKeepsEveryEntryOfTerminalsWritingAtOnce)
{
    constexpr int kTerminals = 8;
    constexpr int kEntriesEach = 60;
    // The test's connections are closed before the processes start, so none is open while they
    // run.
    Db().Close();
    Fsdm().DB.Close();
    Fsdm().DBSetup.Close();
    const std::vector<int> results = RunInProcesses(kTerminals, [](int terminal) {
        for (int i = 0; i < kEntriesEach; ++i)
            SaveErrorLog(u"terminal %1 hata %2"_s.arg(terminal).arg(i));
        return 0;
    });
    EXPECT_EQ(results, std::vector<int>(kTerminals, 0));
    const QList<LogEntry> log = ErrorLog();
    QSet<QString> texts;
    QSet<QString> keys;
    for (const LogEntry& entry : log) {
        texts.insert(entry.text);
        // Keys need to be unique only within a section, so the section is part of what is
        // compared.
        keys.insert(entry.section + u'/' + entry.key);
    }
    // 8 terminals with 60 entries give 480. Equal sizes of list, texts and keys rule out lost,
    // doubled and hidden entries.
    EXPECT_EQ(log.size(), kTerminals * kEntriesEach);
    EXPECT_EQ(texts.size(), kTerminals * kEntriesEach);
    EXPECT_EQ(keys.size(), kTerminals * kEntriesEach) << "no key repeats, so no entry hides another";
    for (int t = 0; t < kTerminals; ++t) {
        for (int i = 0; i < kEntriesEach; ++i)
            EXPECT_TRUE(texts.contains(u"terminal %1 hata %2"_s.arg(t).arg(i))) << t << ' ' << i;
    }
}

// Only the file's end is read: a log last written on an earlier day gets today's section
// after its last line, even when that line lacks its line break; what was there stays.
TEST_P(SqlRoutines, ErrorLogStartsTheDaysSectionAfterWhatIsThere)
{
    QDir().mkpath(QDir(SitePath()).filePath(u"Errors"_s));
    const QString yesterday = QDate::currentDate().addDays(-1).toString(u"dd.MM.yyyy");
    {
        QFile file(ErrorLogPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Ends without a line break on purpose: a section header appended directly would otherwise
        // be glued to the last message.
        file.write(u"[%1]\n10:00:00 : ADMIN=eski hata\n10:00:00 : ADMIN (2)=eski hata 2"_s.arg(yesterday).toUtf8());
        // The content must be written before the time is set, because a later write would make the
        // file look new again.
        ASSERT_TRUE(file.flush());
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime));
    }
    SaveErrorLog(u"yeni hata"_s);
    SaveErrorLog(u"yeni hata 2"_s);
    const QList<LogEntry> log = ErrorLog();
    ASSERT_EQ(log.size(), 4);
    EXPECT_EQ(log[0].text, u"eski hata"_s);
    EXPECT_EQ(log[1].text, u"eski hata 2"_s);
    const QString today = QDate::currentDate().toString(u"dd.MM.yyyy");
    // Both new entries belong to today's section, and the second must not start another one or
    // take the key of the first.
    EXPECT_EQ(log[2].section, today);
    EXPECT_EQ(log[2].text, u"yeni hata"_s);
    EXPECT_EQ(log[3].section, today);
    EXPECT_EQ(log[3].text, u"yeni hata 2"_s);
    EXPECT_NE(log[2].key, log[3].key);
}

TEST_P(SqlRoutines, UnwritableErrorFolderLosesNothingSilently)
{
    // A plain file takes the name of the log folder, so the folder cannot be created and no log
    // can be written.
    QFile blocker(QDir(SitePath()).filePath(u"Errors"_s));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    SetErrorSwitches(false, true);
    testing::internal::CaptureStderr();
    EXPECT_NO_THROW(SaveErrorLog(u"kayıt yazılamadı"_s));
    // A log that cannot be written must not change how the failure ends: still EAbort, with its
    // text on standard error instead.
    EXPECT_THROW(RunSql(u"SELECT * FROM YOKTABLO"_s), EAbort);
    const QString err = QString::fromStdString(testing::internal::GetCapturedStderr());
    EXPECT_TRUE(err.contains(u"kayıt yazılamadı"_s)) << err.toStdString();
    EXPECT_TRUE(err.contains(u"Query Calismadi"_s)) << err.toStdString();
    // The file in the way is left as it was, not replaced by a folder.
    EXPECT_TRUE(QFileInfo(blocker.fileName()).isFile());
}

// ------------------------------------------------------------------ literals

TEST_P(SqlRoutines, DateLiteralsFindWhatBoundValuesStored)
{
    Db().Exec(u"CREATE TABLE TARIHLER (ID INT NOT NULL PRIMARY KEY, TARIH DATETIME)"_s);
    const QDate day(2026, 12, 13);
    const QDateTime moment(QDate(2026, 12, 13), QTime(14, 30, 5));
    Db().Exec(u"INSERT INTO TARIHLER (ID, TARIH) VALUES (?, ?)"_s, {1, day});
    Db().Exec(u"INSERT INTO TARIHLER (ID, TARIH) VALUES (?, ?)"_s, {2, moment});
    // Stored through a literal and later found by a bound value, while rows 1 and 2 go the other
    // way, so both forms have to agree.
    Db().Exec(u"INSERT INTO TARIHLER (ID, TARIH) VALUES (3, "_s + DateSqlLiteral(QDate(2026, 1, 2)) + u')');

    // SQLite has no date type and compares the stored text, so the literal must spell out midnight
    // in full. PostgreSQL reads the short form as midnight.
    const QString expected =
        Backend() == SqlBackend::Sqlite ? u"'2026-12-13 00:00:00.000'"_s : u"'2026-12-13'"_s;
    EXPECT_EQ(DateSqlLiteral(day, Backend()), expected);
    EXPECT_EQ(DateSqlLiteral(day), expected);
    EXPECT_EQ(DateSqlLiteral(moment), expected); // the time of day is dropped
    // An invalid date becomes the bare word NULL without quotes, so it suits storing but matches
    // nothing after an equals sign.
    EXPECT_EQ(DateSqlLiteral(QDate(), Backend()), u"NULL"_s);
    EXPECT_EQ(DateTimeSqlLiteral(moment), u"'2026-12-13 14:30:05.000'"_s);

    auto idAt = [&](const QString& literal) {
        return Db().Scalar(u"SELECT ID FROM TARIHLER WHERE TARIH = "_s + literal).toInt();
    };
    EXPECT_EQ(idAt(DateSqlLiteral(day)), 1);
    EXPECT_EQ(idAt(DateTimeSqlLiteral(moment)), 2);
    EXPECT_EQ(Db().Scalar(u"SELECT ID FROM TARIHLER WHERE TARIH = ?"_s, {QDate(2026, 1, 2)}).toInt(), 3);
    // Midnight and 14:30:05 of that day both count; the row from January does not.
    EXPECT_EQ(Db().Scalar(u"SELECT COUNT(*) FROM TARIHLER WHERE TARIH >= "_s + DateSqlLiteral(day)).toInt(), 2);
}

TEST(SqlRoutinesText, BothBackendsGetTheirDateOnlyForm)
{
    // The backend is passed explicitly, so both forms are checked without a connection.
    EXPECT_EQ(DateSqlLiteral(QDate(2026, 12, 13), SqlBackend::Sqlite), u"'2026-12-13 00:00:00.000'"_s);
    EXPECT_EQ(DateSqlLiteral(QDate(2026, 12, 13), SqlBackend::Postgres), u"'2026-12-13'"_s);
    EXPECT_EQ(DateTimeSqlLiteral(QDateTime()), u"NULL"_s);
}

struct TimeCase
{
    const char* format;
    QTime time;
    const char* expected;
};

TEST(SqlRoutinesText, TimeLiteralFollowsTheSystemsFormat)
{
    // MM and nn both mean minutes here, so 14:05:09 comes out alike in either style. Single
    // letters are not padded, giving 9:5, and quoted words are copied without their quotes.
    const TimeCase cases[] = {
        {"HH:MM:SS", QTime(14, 5, 9), "'14:05:09'"},
        {"hh:nn:ss", QTime(9, 5, 0), "'09:05:00'"},
        {"h:n", QTime(9, 5, 0), "'9:5'"},
        {"hh:mm:ss.zzz", QTime(23, 59, 58, 7), "'23:59:58.007'"},
        {"'Saat' hh", QTime(8, 0), "'Saat 08'"},
    };
    for (const TimeCase& c : cases)
        EXPECT_EQ(TimeSqlLiteral(QString::fromUtf8(c.format), c.time), QString::fromUtf8(c.expected)) << c.format;
}

TEST_P(SqlRoutines, QuotedTextRoundTripsThroughTheDatabase)
{
    struct QuoteCase
    {
        QString text;
        QString literal;
    };
    // Each quote is doubled and the whole is enclosed: two quotes become four, six with the outer
    // pair. Backslashes stay single, and a null text gives an empty literal, not NULL.
    const QuoteCase cases[] = {
        {QString(), u"''"_s},
        {u"O'Brien"_s, u"'O''Brien'"_s},
        {u"''"_s, u"''''''"_s},
        {u"Şişli'de İĞÜŞÇÖ ığüşçö"_s, u"'Şişli''de İĞÜŞÇÖ ığüşçö'"_s},
        {u"a\\b'); DROP TABLE STOK; --"_s, u"'a\\b''); DROP TABLE STOK; --'"_s},
    };
    // Counts from 101 upwards, clear of the fixture's rows, which lets the search below leave
    // those out.
    int id = 100;
    for (const QuoteCase& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(SqlQuote(c.text), c.literal);
        // The number is filled in first, so a percent sign in the text cannot be taken for a place
        // marker.
        Db().Exec(u"INSERT INTO STOK (ID, ADI) VALUES (%1, %2)"_s.arg(++id).arg(SqlQuote(c.text)));
        EXPECT_EQ(Db().Scalar(u"SELECT ADI FROM STOK WHERE ID = ?"_s, {id}).toString(), c.text);
        // The literal must also work in a comparison, not only when storing.
        EXPECT_EQ(Db().Scalar(u"SELECT ID FROM STOK WHERE ID > 100 AND ADI = "_s + SqlQuote(c.text)).toInt(), id);
    }
    // Three fixture rows and five cases: the table still exists, so the DROP inside the text was
    // stored and not run.
    EXPECT_EQ(CountRecords(u"STOK"_s), 3 + 5);
}

TEST_P(SqlRoutines, LikePrefixPatternMatchesTheWrittenPrefixOnly)
{
    // Each special character has a near miss: 1A05 would match an unescaped 1_, and 1X3 an
    // unescaped 1%. x1_ shows that the match is tied to the start.
    const QString codes[] = {u"1_05"_s, u"1A05"_s, u"1%3"_s, u"1X3"_s, u"1[2"_s, u"12"_s, u"1\\9"_s, u"İ1"_s, u"x1_"_s};
    int id = 100;
    for (const QString& code : codes)
        Db().Exec(u"INSERT INTO STOK (ID, KODU) VALUES (?, ?)"_s, {++id, code});
    struct Case
    {
        QString prefix;
        QString pattern;
        QStringList found;
    };
    // The special characters of the prefix get a backslash and one open % is added: 1_ becomes
    // 1\_%.
    const Case cases[] = {
        {u"1_"_s, u"1\\_%"_s, {u"1_05"_s}},
        {u"1%"_s, u"1\\%%"_s, {u"1%3"_s}},
        {u"1["_s, u"1\\[%"_s, {u"1[2"_s}},
        {u"1\\"_s, u"1\\\\%"_s, {u"1\\9"_s}},
        // Turkish case folding as every LIKE of the system.
        {u"i"_s, u"i%"_s, {u"İ1"_s}},
        {QString(), u"%"_s, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prefix.toStdString());
        EXPECT_EQ(LikePrefixPattern(c.prefix), c.pattern);
        QStringList found;
        // The ESCAPE clause belongs to the pattern: SQLite has no escape character by default, so
        // without it the backslashes would be matched as text.
        QSqlQuery query = Db().Exec(u"SELECT KODU FROM STOK WHERE ID > 100 AND KODU LIKE ? ESCAPE '\\' ORDER BY ID"_s,
                                    {LikePrefixPattern(c.prefix)});
        while (Db().Next(query))
            found.append(query.value(0).toString());
        // An empty prefix gives just %, which finds all nine codes; the empty list in the table is
        // not compared.
        if (c.prefix.isEmpty())
            EXPECT_EQ(found.size(), std::size(codes));
        else
            EXPECT_EQ(found, c.found);
    }
}

TEST_P(SqlRoutines, NumbersGoToSqlWithADotWhateverTheLocale)
{
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    // Copied into a string, because the buffer returned by setlocale may be overwritten by the
    // next call.
    const std::string previousC = std::setlocale(LC_ALL, nullptr);
    // Qt and the C library keep separate locales, and both are switched to Turkish, where the
    // decimal sign is a comma. If the system lacks this locale, the call changes nothing.
    std::setlocale(LC_ALL, "tr_TR.UTF-8");
    // Large and small values stay free of grouping and exponents: 1e-7 is written as 0.0000001.
    const std::pair<double, const char*> cases[] = {
        {1234.5, "1234.5"}, {0.1, "0.1"}, {-2.25, "-2.25"}, {1000000, "1000000"}, {1e-7, "0.0000001"}, {0, "0"},
    };
    for (const auto& [value, text] : cases) {
        // EXPECT rather than ASSERT, so a mismatch does not leave the test before the locales are
        // restored.
        EXPECT_EQ(FloatToSql(value), QString::fromUtf8(text));
        EXPECT_DOUBLE_EQ(Db().Scalar(u"SELECT "_s + FloatToSql(value) + u" AS X"_s).toDouble(), value);
    }
    // Not a number has no plain SQL form, so it is refused instead of being written into a
    // statement.
    EXPECT_THROW(FloatToSql(std::nan("")), ESystemError);
    // Both locales hold for the whole process and would otherwise affect later tests.
    std::setlocale(LC_ALL, previousC.c_str());
    QLocale::setDefault(previous);
}

// The TEST_P bodies above run only through an instantiation such as this one.
KAVIX_BOTH_BACKENDS(SqlRoutines);

} // namespace

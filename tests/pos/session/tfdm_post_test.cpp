#include "eabort.h"
#include "edatabaseerror.h"
#include "posfixture.h"
#include "processes.h"

#include <QDateTime>
#include <QSet>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

struct Line
{
    int product;
    double price;
    double quantity;
    QString note = {};
};

class TFDMPost : public PosTest
{
protected:
    void SetUp() override
    {
        PosTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        CreateTablesOfForm({schema::FindTable("LOG")}, Main());
        for (int id = 1; id <= 8; ++id)
            AddProduct(id, u"Ürün %1"_s.arg(id), 2.5 * id);
    }

    void TearDown() override
    {
        // A case skipped for want of its server has no database to reset.
        if (!IsSkipped()) {
            Main().eUserCode.clear();
            Main().eLogInserts = false;
        }
        PosTest::TearDown();
    }

    qint64 Sirano() { return Scalar(u"SELECT SIRANO FROM SAYACLAR WHERE TABLENAME = 'ADISYON'"_s).toLongLong(); }

    // The lines of bill `counter` as written: product, quantity, price and amount, by key.
    QStringList WrittenLines(qint64 counter)
    {
        QStringList rows;
        QSqlQuery q = Main().Exec(
            u"SELECT COUNTER, STOKID, ADET, BIRIMFIYAT, TUTAR FROM ADSSATIR WHERE FISCOUNTER = ? ORDER BY COUNTER"_s,
            {counter});
        while (q.next())
            rows.append(u"%1 %2 %3 %4 %5"_s.arg(q.value(0).toLongLong())
                            .arg(q.value(1).toInt())
                            .arg(q.value(2).toDouble())
                            .arg(q.value(3).toDouble())
                            .arg(q.value(4).toDouble()));
        return rows;
    }

    // The lines the open bill holds, as WrittenLines gives them once written.
    QStringList HeldLines()
    {
        QStringList rows;
        TDDSet& lines = *Fdm().tAdsSatir;
        for (int row = 0; row < lines.RecordCount(); ++row) {
            const auto value = [&](const char16_t* name) { return lines.ValueAt(row, lines.FieldByName(QString::fromUtf16(name))); };
            rows.append(u"%1 %2 %3 %4 %5"_s.arg(value(u"COUNTER").toLongLong())
                            .arg(value(u"STOKID").toInt())
                            .arg(value(u"ADET").toDouble())
                            .arg(value(u"BIRIMFIYAT").toDouble())
                            .arg(value(u"TUTAR").toDouble()));
        }
        std::sort(rows.begin(), rows.end(), [](const QString& a, const QString& b) {
            return a.section(u' ', 0, 0).toLongLong() < b.section(u' ', 0, 0).toLongLong();
        });
        return rows;
    }

    // Every data column of every row `dataSet` holds, by its first column, as text that
    // tells values of different types, a null, and dates to the millisecond apart.
    static QStringList Columns(TDDSet& dataSet)
    {
        QStringList rows;
        for (int row = 0; row < dataSet.RecordCount(); ++row) {
            QStringList values;
            for (const TField* field : dataSet.Fields()) {
                if (!field->IsData())
                    continue;
                const QVariant value = dataSet.ValueAt(row, *field);
                QString text = u"NULL"_s;
                if (!value.isNull() && value.metaType() == QMetaType::fromType<QDateTime>())
                    text = value.toDateTime().toString(u"yyyy-MM-dd HH:mm:ss.zzz"_s);
                else if (!value.isNull() && value.metaType() == QMetaType::fromType<double>())
                    text = QString::number(value.toDouble(), 'g', 17);
                else if (!value.isNull())
                    text = value.toString();
                values.append(field->FieldName() + u'=' + text);
            }
            rows.append(values.join(u"; "_s));
        }
        std::sort(rows.begin(), rows.end(), [](const QString& a, const QString& b) {
            return a.section(u"; "_s, 0, 0).section(u'=', 1).toLongLong() <
                   b.section(u"; "_s, 0, 0).section(u'=', 1).toLongLong();
        });
        return rows;
    }

    QStringList LogRows()
    {
        QStringList rows;
        QSqlQuery q = Main().Exec(u"SELECT ISLEM, [TABLE] FROM LOG ORDER BY LOGID"_s);
        while (q.next())
            rows.append(q.value(0).toString() + u' ' + q.value(1).toString());
        return rows;
    }
};

// A bill's post writes the header with its totals and every line as entered, the keys the
// lines were given back naming them, and the change rows the user's connection asks for;
// a new bill takes exactly one number.
TEST_P(TFDMPost, ABillIsWrittenAsItWasEntered)
{
    std::vector<Line> twenty;
    for (int i = 0; i < 20; ++i)
        twenty.push_back({1 + i % 8, 2.5 * (1 + i % 8), i % 3 == 0 ? 2.0 : 1.0});
    const struct
    {
        const char* name;
        std::vector<Line> first;  // posted on a new bill
        std::vector<Line> second; // posted afterwards on the written bill
        bool changeRows;
        QStringList log;
    } cases[] = {
        {"a new bill of one line", {{1, 2.5, 1}}, {}, false, {}},
        {"a new bill of twenty lines", twenty, {}, false, {}},
        {"lines added to a written bill", {{2, 5, 1}}, {{3, 7.5, 2}, {2, 5, 1}}, false, {}},
        {"notes and parts of a portion",
         {{3, 7.5, 0.5, u"az pişmiş 'İğdır' usulü"_s}, {6, 15, 1.25, u"ŞÇÖĞÜ ıi"_s}, {7, 17.5, 1}},
         {{8, 20, 0.333, u"yanında \"ayran\""_s}},
         false,
         {}},
        {"with the user's change rows",
         {{1, 2.5, 1}, {4, 10, 3}},
         {{5, 12.5, 1}},
         true,
         {u"EKLE ADISYON"_s, u"EKLE ADSSATIR"_s, u"EKLE ADSSATIR"_s, u"YENILE ADISYON"_s, u"EKLE ADSSATIR"_s}},
    };
    int table = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Main().Exec(u"DELETE FROM LOG"_s);
        Main().eUserCode = c.changeRows ? u"MUDUR"_s : QString();
        Main().eLogInserts = c.changeRows;
        const qint64 before = Sirano();
        const QString tableNo = QString::number(++table);
        ASSERT_TRUE(Fdm().OpenOrCreateBill(tableNo));
        double total = 0;
        for (const std::vector<Line>* lines : {&c.first, &c.second}) {
            for (const Line& line : *lines) {
                AddLine(line.product, line.price, line.quantity);
                if (!line.note.isEmpty()) {
                    Fdm().tAdsSatir->Edit();
                    Fdm().tAdsSatir->FieldByName(u"ACIKLAMA"_s).SetAsString(line.note);
                    Fdm().tAdsSatir->Post();
                }
                total += line.price * line.quantity;
            }
            if (lines->empty())
                continue;
            Fdm().PostBill();
            const qint64 counter = Fdm().BillCounter();
            ASSERT_GT(counter, 0);
            EXPECT_FALSE(Fdm().trAdisyon.HasChanges());
            EXPECT_EQ(WrittenLines(counter), HeldLines());
            EXPECT_EQ(WrittenLines(counter).size(), qsizetype(c.first.size() + (lines == &c.second ? c.second.size() : 0)));
            EXPECT_DOUBLE_EQ(Scalar(u"SELECT TOPLAM FROM ADISYON WHERE FISCOUNTER = ?"_s, {counter}).toDouble(), total);
            EXPECT_DOUBLE_EQ(Scalar(u"SELECT STOPLAM FROM ADISYON WHERE FISCOUNTER = ?"_s, {counter}).toDouble(), total);
            EXPECT_EQ(Scalar(u"SELECT MASANO FROM ADISYON WHERE FISCOUNTER = ?"_s, {counter}).toString(), tableNo);
            // Every column of the header and the lines reads back as the data module held it.
            const QStringList header = Columns(*Fdm().tAdisyon);
            const QStringList held = Columns(*Fdm().tAdsSatir);
            Fdm().CloseBill();
            ASSERT_TRUE(Fdm().OpenBill(tableNo, 0));
            EXPECT_EQ(Columns(*Fdm().tAdisyon), header);
            EXPECT_EQ(Columns(*Fdm().tAdsSatir), held);
        }
        // One number drawn, the first post's, and the bill is the counter's last.
        EXPECT_EQ(Sirano(), before == 0 ? 2 : before + 1);
        EXPECT_EQ(Fdm().BillCounter(), Sirano() - 1);
        EXPECT_EQ(LogRows(), c.log);
        // A new bill's change row names the number it was given.
        if (!c.log.isEmpty()) {
            EXPECT_EQ(Scalar(u"SELECT KAYITNO FROM LOG WHERE ISLEM = 'EKLE' AND [TABLE] = 'ADISYON'"_s).toString(),
                      QString::number(Fdm().BillCounter()));
        }
        Fdm().CloseBill();
    }
}

// A line the database refuses part-way through the post: the refusal is that line's own
// error, nothing of the bill is written, no number is used up, the lines stay held, and
// once put right the bill is written once.
TEST_P(TFDMPost, ALineRefusedPartWayWritesNothingAndNamesItsOwnError)
{
    Main().Exec(u"CREATE UNIQUE INDEX IX_ADSSATIR_NOT ON ADSSATIR (ACIKLAMA)"_s);
    const struct
    {
        const char* name;
        bool written; // the bill has been written before the refused post
    } cases[] = {{"a new bill", false}, {"a written bill", true}};
    int table = 20;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Fdm().OpenOrCreateBill(QString::number(++table)));
        if (c.written) {
            AddLine(1, 2.5, 1);
            Fdm().PostBill();
        }
        const qint64 counter = Fdm().BillCounter();
        const qint64 before = Sirano();
        const int bills = Count(u"SELECT COUNT(*) FROM ADISYON"_s);
        const int lines = Count(u"SELECT COUNT(*) FROM ADSSATIR"_s);
        TField& note = Fdm().tAdsSatir->FieldByName(u"ACIKLAMA"_s);
        for (const QString& text : {u"az pişmiş %1"_s.arg(table), u"soğansız %1"_s.arg(table), u"az pişmiş %1"_s.arg(table)}) {
            AddLine(2, 5, 1);
            Fdm().tAdsSatir->Edit();
            note.SetAsString(text);
            Fdm().tAdsSatir->Post();
        }
        try {
            Fdm().PostBill();
            ADD_FAILURE() << "the duplicate note was written";
        } catch (const EDatabaseError& error) {
            EXPECT_EQ(error.ErrorKind(), EDatabaseError::Kind::Statement);
            EXPECT_EQ(error.ConstraintOf(), EDatabaseError::Constraint::Unique) << error.Detail().toStdString();
            EXPECT_TRUE(error.Statement().startsWith(u"INSERT INTO ADSSATIR"_s, Qt::CaseInsensitive))
                << error.Statement().toStdString();
        }
        EXPECT_FALSE(Main().InTransaction());
        EXPECT_EQ(Count(u"SELECT COUNT(*) FROM ADISYON"_s), bills);
        EXPECT_EQ(Count(u"SELECT COUNT(*) FROM ADSSATIR"_s), lines);
        EXPECT_EQ(Sirano(), before);
        EXPECT_EQ(Fdm().BillCounter(), counter);
        EXPECT_EQ(Fdm().tAdsSatir->PendingCount(), 3);

        Fdm().tAdsSatir->Last();
        Fdm().tAdsSatir->Edit();
        note.SetAsString(u"bol soğanlı %1"_s.arg(table));
        Fdm().tAdsSatir->Post();
        Fdm().PostBill();
        EXPECT_EQ(Count(u"SELECT COUNT(*) FROM ADSSATIR WHERE FISCOUNTER = ?"_s, {Fdm().BillCounter()}),
                  c.written ? 4 : 3);
        // The number the refused post had drawn went back: the retry takes it.
        const qint64 number = c.written ? counter : std::max<qint64>(before, 1);
        EXPECT_EQ(Fdm().BillCounter(), number);
        EXPECT_EQ(Sirano(), c.written ? before : number + 1);
        Fdm().CloseBill();
    }
}

// Terminals posting new bills at once, several of them on each shared table: every table
// has one bill with every terminal's line on it, and the bills' numbers are unique and
// without gaps, the numbers of refused posts given back.
TEST_P(TFDMPost, TerminalsPostingAtOnceShareNoTableAndNoNumber)
{
    constexpr int kTerminals = 4;
    constexpr int kRounds = 6;
    Fdm().CloseBill();
    Main().Close();
    const std::vector<int> results = RunInProcesses(kTerminals, [&](int terminal) {
        Main().Open();
        MakeFdm();
        for (int round = 0; round < kRounds; ++round) {
            for (const QString& table : {u"S%1"_s.arg(round), u"P%1-%2"_s.arg(terminal).arg(round)}) {
                if (!Fdm().OpenOrCreateBill(table))
                    return 3;
                AddLine(1 + terminal, 2.5 * (1 + terminal), 1);
                // Refused while another terminal's post of the table came first: the bill
                // is read again with this line held, and posted again.
                bool posted = false;
                for (int attempt = 0; attempt < 50 && !posted; ++attempt) {
                    try {
                        Fdm().PostBill();
                        posted = true;
                    } catch (const EAbort&) {
                    }
                }
                if (!posted)
                    return 4;
                Fdm().CloseBill();
            }
        }
        return 0;
    });
    Main().Open();
    MakeFdm();
    EXPECT_EQ(results, std::vector<int>(kTerminals, 0));
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        const QString shared = u"S%1"_s.arg(round);
        ASSERT_EQ(Count(u"SELECT COUNT(*) FROM ADISYON WHERE MASANO = ?"_s, {shared}), 1);
        const qint64 counter = Scalar(u"SELECT FISCOUNTER FROM ADISYON WHERE MASANO = ?"_s, {shared}).toLongLong();
        EXPECT_EQ(Count(u"SELECT COUNT(DISTINCT STOKID) FROM ADSSATIR WHERE FISCOUNTER = ?"_s, {counter}), kTerminals);
        EXPECT_EQ(Count(u"SELECT COUNT(*) FROM ADSSATIR WHERE FISCOUNTER = ?"_s, {counter}), kTerminals);
        for (int terminal = 0; terminal < kTerminals; ++terminal)
            EXPECT_EQ(Count(u"SELECT COUNT(*) FROM ADISYON WHERE MASANO = ?"_s, {u"P%1-%2"_s.arg(terminal).arg(round)}), 1);
    }
    const int bills = kRounds * (kTerminals + 1);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM ADISYON"_s), bills);
    EXPECT_EQ(Count(u"SELECT COUNT(DISTINCT FISCOUNTER) FROM ADISYON"_s), bills);
    EXPECT_EQ(Count(u"SELECT MIN(FISCOUNTER) FROM ADISYON"_s), 1);
    EXPECT_EQ(Count(u"SELECT MAX(FISCOUNTER) FROM ADISYON"_s), bills);
    EXPECT_EQ(Sirano(), bills + 1);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM ADSSATIR"_s), kRounds * kTerminals * 2);
}

KAVIX_BOTH_BACKENDS(TFDMPost);

} // namespace

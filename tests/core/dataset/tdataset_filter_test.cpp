/*
 * Checks which rows a dataset shows under a filter expression, how wrong or oversized expressions
 * are refused, and how navigation, counts, searches and posts treat hidden rows. Each test opens
 * the same six rows and compares the visible KODU values or the row count with what the filter
 * should leave. SetFilter parses at once and throws on an error, keeping the filter before it; the
 * expression hides rows only while SetFiltered(true) is in force. An OnFilterRecord handler
 * narrows the result further, and Refilter must be called after assigning one.
 */
#include "datasetfixture.h"
#include "tfield.h"
#include "tfilterexpression.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class TDataSetFilterTest : public DataSetFixture
{
protected:
    // S1 İstanbul, S2 ırmak, S3 Izmir, S4 all NULL, S5 elma_%, S6 Çay.
    std::unique_ptr<TDataSet> OpenRows()
    {
        // The values are picked to tell cases apart. S2 and S6 share a price and a date, so
        // equality must find two rows. S5 contains % and _ as plain text, for the difference
        // between = and LIKE. S4 still has AKTIF 0 and can therefore be found by AKTIF while
        // comparisons on its NULL columns are unknown.
        CreateStok();
        auto at = [](int month, int day, int hour = 0) { return QDateTime(QDate(2024, month, day), QTime(hour, 0)); };
        AddStok(1, QStringLiteral("S1"), QStringLiteral("İstanbul"), 10.0, at(1, 1), 1, 1);
        AddStok(2, QStringLiteral("S2"), QStringLiteral("ırmak"), 20.0, at(2, 1), 0, 1);
        AddStok(3, QStringLiteral("S3"), QStringLiteral("Izmir"), 30.0, at(3, 1), 1, 2);
        AddStok(4, QStringLiteral("S4"), QVariant(), QVariant(), QVariant(), 0, QVariant());
        AddStok(5, QStringLiteral("S5"), QStringLiteral("elma_%"), 15.5, at(1, 15, 10), 1, 2);
        AddStok(6, QStringLiteral("S6"), QStringLiteral("Çay"), 20.0, at(2, 1), 1, 3);
        return OpenStok();
    }
};

struct FilterCase
{
    // UTF-8 text, as the expressions contain Turkish letters.
    const char* expression;
    const char* rows; // KODU values, space-separated
};

TEST_P(TDataSetFilterTest, ExpressionsSelectRows)
{
    auto ds = OpenRows();
    // Unknown is kept apart from false. S4 has no FIYAT, so it is missing from both FIYAT = 20 and
    // FIYAT <> 20, and from NOT FIYAT > 15 too, which leaves S1 with its price of 10. Comparing
    // with the word NULL is the exception and works like IS NULL.
    const FilterCase cases[] = {
        {"FIYAT = 20", "S2 S6"},
        {"FIYAT <> 20", "S1 S3 S5"}, // NULL is neither equal nor different
        {"FIYAT != 20", "S1 S3 S5"},
        {"FIYAT > 15", "S2 S3 S5 S6"},
        {"FIYAT >= 20", "S2 S3 S6"},
        {"FIYAT < 15.5", "S1"},
        {"FIYAT <= 15.5", "S1 S5"},
        {"FIYAT = '20'", "S2 S6"},
        {"20 = FIYAT", "S2 S6"},
        {"ADI = 'istanbul'", "S1"}, // İ and i are one letter
        {"ADI = 'IRMAK'", "S2"},    // I and ı are one letter
        {"ADI = 'irmak'", ""},
        {"ADI = 'ızmir'", "S3"},
        {"ADI = 'izmir'", ""},
        {"ADI > 'h'", "S1 S2 S3"}, // Turkish order: ı < i, both after h
        {"ADI < 'd'", "S6"},       // ç sorts between c and d
        {"ADI = 'elma_%'", "S5"},
        {"ADI LIKE 'i%'", "S1"},
        {"ADI LIKE '*mir'", "S3"},
        {"ADI LIKE '_rmak'", "S2"},
        {"ADI LIKE 'ç%'", "S6"},
        {"ADI LIKE 'elma[_]%'", "S5"},
        {"ADI NOT LIKE '%a%'", "S3"},
        {"ADI IS NULL", "S4"},
        {"ADI IS NOT NULL", "S1 S2 S3 S5 S6"},
        {"ADI = NULL", "S4"},
        {"ADI <> NULL", "S1 S2 S3 S5 S6"},
        {"AKTIF = 1 AND FIYAT > 10", "S3 S5 S6"},
        {"AKTIF = 0 OR FIYAT >= 30", "S2 S3 S4"},
        {"NOT (AKTIF = 1)", "S2 S4"},
        {"NOT FIYAT > 15", "S1"}, // unknown for NULL stays unknown under NOT
        {"(AKTIF = 1 OR GRUPID = 1) AND NOT ADI LIKE 'İ%'", "S2 S3 S5 S6"},
        {"AKTIF = TRUE", "S1 S3 S5 S6"},
        {"GRUPID = AKTIF", "S1"},
        {"FIYAT > GRUPID", "S1 S2 S3 S5 S6"},
        {"TARIH >= '2024-02-01'", "S2 S3 S6"},
        {"TARIH < '15.01.2024 10:00'", "S1"},
        {"TARIH = '2024-01-15 10:00:00'", "S5"},
        {"[KODU] = 'S3'", "S3"},
        {"kodu = 's3'", "S3"},
        {"KODU = 5", ""},
        {"STOKID > -1 AND STOKID < 2.5", "S1 S2"},
    };
    // Switched on once before the loop, so each SetFilter below takes effect immediately.
    ds->SetFiltered(true);
    for (const FilterCase& c : cases) {
        SCOPED_TRACE(c.expression);
        ds->SetFilter(QString::fromUtf8(c.expression));
        EXPECT_EQ(Column(*ds, QStringLiteral("KODU")).join(QLatin1Char(' ')), QString::fromLatin1(c.rows));
        // Without SkipEmptyParts an empty list of rows would split into one empty part and expect
        // a count of 1 instead of 0.
        EXPECT_EQ(ds->RecordCount(), QString::fromLatin1(c.rows).split(QLatin1Char(' '), Qt::SkipEmptyParts).size());
    }
}

struct FilterErrorCase
{
    const char* expression;
    // The full text, position included. Positions count from 1, and a missing part is reported
    // just past the end: "FIYAT =" has 7 characters and gives 8.
    const char* message;
};

TEST_P(TDataSetFilterTest, BadExpressionsAreRefusedAndTheFilterStays)
{
    auto ds = OpenRows();
    // A working filter is in place first, leaving S1, S3, S5 and S6. After each refusal both its
    // text and those 4 rows must still be there.
    ds->SetFilter(QStringLiteral("AKTIF = 1"));
    ds->SetFiltered(true);
    const FilterErrorCase cases[] = {
        {"FIYAT =", "Filtre ifadesi hatalı: ifade eksik (konum 8)."},
        {"FIYAT 20", "Filtre ifadesi hatalı: '20' yerinde karşılaştırma işleci bekleniyor (konum 7)."},
        {"(FIYAT = 1", "Filtre ifadesi hatalı: ')' bekleniyor (konum 11)."},
        {"ADI = 'abc", "Filtre ifadesi hatalı: kapanmamış metin (konum 7)."},
        {"FIYAT = 1 AND", "Filtre ifadesi hatalı: ifade eksik (konum 14)."},
        {"ADI IS 1", "Filtre ifadesi hatalı: IS sonrasında NULL bekleniyor (konum 8)."},
        {"FIYAT = 1 FIYAT", "Filtre ifadesi hatalı: beklenmeyen 'FIYAT' (konum 11)."},
        {"FIYAT = 'on'", "Filtre ifadesi hatalı: 'on' geçerli bir sayı değil."},
        {"TARIH > 'dün'", "Filtre ifadesi hatalı: 'dün' geçerli bir tarih değil."},
        {"YOK = 1", "Alan bulunamadı: YOK"},
    };
    for (const FilterErrorCase& c : cases) {
        SCOPED_TRACE(c.expression);
        EXPECT_EQ(ErrorOf([&] { ds->SetFilter(QString::fromUtf8(c.expression)); }), QString::fromUtf8(c.message));
        EXPECT_EQ(ds->Filter(), QStringLiteral("AKTIF = 1"));
        EXPECT_EQ(ds->RecordCount(), 4);
    }
    // An empty filter lets every row through.
    ds->SetFilter(QString());
    EXPECT_EQ(ds->RecordCount(), 6);
}

// A filter built by a program may nest or chain without end; it is refused at the
// limits instead of overflowing the stack, and runs of ORs or ANDs are not nested.
TEST_P(TDataSetFilterTest, DeepAndLongFiltersStopAtTheLimits)
{
    auto ds = OpenRows();
    ds->SetFilter(QStringLiteral("AKTIF = 1"));
    ds->SetFiltered(true);
    auto nested = [](int depth, const QString& inner) {
        return QString(depth, QLatin1Char('(')) + inner + QString(depth, QLatin1Char(')'));
    };
    // Puts the deciding term last. The fillers are false for an OR chain and true for an AND chain
    // on the row sought, so the right rows come out only if the chain is evaluated to its end.
    auto chain = [](int terms, const QString& filler, const QString& last, const QString& join) {
        QStringList parts(terms - 1, filler);
        parts.append(last);
        return parts.join(join);
    };
    const int limit = TFilterExpression::kMaxDepth;
    const QString depthError = u"Filtre çok karmaşık: en fazla %1 iç içe parantez ya da NOT."_s.arg(limit);
    struct LimitCase
    {
        const char* name;
        QString expression;
        QString rows;  // KODU values when accepted
        QString error; // the message when refused
    };
    // The limit counts parentheses and NOTs together: with a limit of 100, 50 parentheses around
    // 51 NOTs make 101 and are refused. Chains of 50000 terms pass because they add tests and no
    // depth; those have a limit of their own, kMaxTests.
    const LimitCase cases[] = {
        {"parentheses at the limit", nested(limit, u"FIYAT = 20"_s), u"S2 S6"_s, {}},
        {"parentheses beyond the limit", nested(limit + 1, u"FIYAT = 20"_s), {}, depthError},
        {"thousands of parentheses", nested(20000, u"FIYAT = 20"_s), {}, depthError},
        {"unclosed thousands", QString(50000, QLatin1Char('(')), {}, depthError},
        {"NOTs at the limit", QString(u"NOT "_s).repeated(limit) + u"FIYAT = 20"_s, u"S2 S6"_s, {}},
        {"NOTs beyond the limit", QString(u"NOT "_s).repeated(limit + 1) + u"FIYAT = 20"_s, {}, depthError},
        {"parentheses and NOTs add up", nested(limit / 2, QString(u"NOT "_s).repeated(limit / 2 + 1) + u"FIYAT = 20"_s),
         {}, depthError},
        {"a long OR chain", chain(50000, u"STOKID = 0"_s, u"KODU = 'S3'"_s, u" OR "_s), u"S3"_s, {}},
        {"a long AND chain", chain(50000, u"FIYAT > 0"_s, u"KODU = 'S2'"_s, u" AND "_s), u"S2"_s, {}},
        {"a long chain of groups", chain(20000, u"(STOKID = 0 AND FIYAT > 0)"_s, u"(KODU = 'S1' OR KODU = 'S5')"_s, u" OR "_s),
         u"S1 S5"_s, {}},
        {"more tests than allowed", chain(TFilterExpression::kMaxTests + 1, u"STOKID = 0"_s, u"STOKID = 1"_s, u" OR "_s), {},
         u"Filtre çok karmaşık: en fazla %1 koşul."_s.arg(TFilterExpression::kMaxTests)},
    };
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.error.isEmpty()) {
            ds->SetFilter(c.expression);
            EXPECT_EQ(Column(*ds, QStringLiteral("KODU")).join(QLatin1Char(' ')), c.rows);
            // Puts the starting filter back after an accepted expression. A refused one has left
            // it untouched, so the count of 4 below holds for both branches.
            ds->SetFilter(QStringLiteral("AKTIF = 1"));
        } else {
            EXPECT_EQ(ErrorOf([&] { ds->SetFilter(c.expression); }), c.error);
            EXPECT_EQ(ds->Filter(), QStringLiteral("AKTIF = 1"));
        }
        EXPECT_EQ(ds->RecordCount(), 4);
    }
}

TEST_P(TDataSetFilterTest, FilteredRowsAreSkippedByNavigationAndCounts)
{
    auto ds = OpenRows();
    ds->SetFilter(QStringLiteral("AKTIF = 1"));
    EXPECT_EQ(ds->RecordCount(), 6); // not in force until Filtered
    ds->SetFiltered(true);
    EXPECT_EQ(ds->RecordCount(), 4);
    // Row numbers count visible rows. From S1 the next step goes to S3, passing over the hidden
    // S2.
    EXPECT_EQ(ds->RecNo(), 1);
    ds->Next();
    EXPECT_EQ(ds->FieldByName(QStringLiteral("KODU")).AsString(), QStringLiteral("S3"));
    EXPECT_FALSE(ds->Locate(QStringLiteral("KODU"), QStringLiteral("S2")));

    // OnFilterRecord narrows the expression's rows further.
    ds->OnFilterRecord = [](TDataSet& d) {
        // The dataset is in a state of its own while the handler runs, and the fields read the row
        // being tested.
        EXPECT_EQ(d.State(), dsFilter);
        return d.FieldByName(QStringLiteral("GRUPID")).AsInteger() == 2;
    };
    // Assigning the handler does not filter anything by itself. AKTIF = 1 leaves S1, S3, S5 and
    // S6, and GRUPID 2 then leaves S3 and S5.
    ds->Refilter();
    EXPECT_EQ(Column(*ds, QStringLiteral("KODU")), QStringList({QStringLiteral("S3"), QStringLiteral("S5")}));
    ds->SetFilter(QString());
    EXPECT_EQ(Column(*ds, QStringLiteral("KODU")), QStringList({QStringLiteral("S3"), QStringLiteral("S5")}));
    // The handler is removed without a Refilter here, as the SetFilter that follows works the rows
    // out again.
    ds->OnFilterRecord = nullptr;
    ds->SetFilter(QStringLiteral("AKTIF = 1"));

    // A row edited out of the filter leaves the visible rows at its post; a new row is
    // visible while it is being inserted.
    ASSERT_TRUE(ds->Locate(QStringLiteral("KODU"), QStringLiteral("S3")));
    ds->Edit();
    ds->FieldByName(QStringLiteral("AKTIF")).SetAsInteger(0);
    // The edit already fails the filter, but the row being edited stays visible until its Post.
    EXPECT_EQ(ds->RecordCount(), 4);
    ds->Post();
    EXPECT_EQ(ds->RecordCount(), 3);
    EXPECT_EQ(StokValue(3, QStringLiteral("AKTIF")).toInt(), 0);
    ds->Append();
    // Three visible rows and the new one. With AKTIF 0 it drops out at its Post, and the count
    // returns to 3.
    EXPECT_EQ(ds->RecordCount(), 4);
    ds->FieldByName(QStringLiteral("STOKID")).SetAsInteger(7);
    ds->FieldByName(QStringLiteral("AKTIF")).SetAsInteger(0);
    ds->Post();
    EXPECT_EQ(ds->RecordCount(), 3);

    ds->SetFiltered(false);
    // All six rows and the inserted one, so the hidden rows were kept in the dataset all along.
    EXPECT_EQ(ds->RecordCount(), 7);
}

KAVIX_BOTH_BACKENDS(TDataSetFilterTest);

} // namespace

#include "chartdata.h"

#include "dbtest.h"
#include "reportstatement.h"
#include "sqldialect.h"
#include "tdataset.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

struct OrderCase
{
    const char* name;
    QString sql;
    QString expected;
};

TEST(StripTrailingOrderBy, OnlyTheOutermostClosingOrderGoes)
{
    const OrderCase cases[] = {
        {"plain", u"SELECT A FROM T ORDER BY A"_s, u"SELECT A FROM T"_s},
        {"lower case and a semicolon", u"SELECT A FROM T order by A DESC, B;"_s, u"SELECT A FROM T"_s},
        {"none", u"SELECT A, SUM(B) AS B FROM T GROUP BY A"_s, u"SELECT A, SUM(B) AS B FROM T GROUP BY A"_s},
        {"in a subquery", u"SELECT A FROM T WHERE X IN (SELECT TOP 3 Y FROM U ORDER BY Y) ORDER BY A"_s,
         u"SELECT A FROM T WHERE X IN (SELECT TOP 3 Y FROM U ORDER BY Y)"_s},
        {"subquery only", u"SELECT A FROM (SELECT TOP 5 A FROM T ORDER BY A) X"_s,
         u"SELECT A FROM (SELECT TOP 5 A FROM T ORDER BY A) X"_s},
        {"in a string", u"SELECT A FROM T WHERE B = 'x ORDER BY y'"_s, u"SELECT A FROM T WHERE B = 'x ORDER BY y'"_s},
        {"in a comment", u"SELECT A FROM T /* ORDER BY A */ WHERE B = 1"_s,
         u"SELECT A FROM T /* ORDER BY A */ WHERE B = 1"_s},
        {"a bracketed name", u"SELECT [ORDER] FROM T"_s, u"SELECT [ORDER] FROM T"_s},
        {"a trailing comment", u"SELECT A FROM T ORDER BY A -- by name\n"_s, u"SELECT A FROM T"_s},
        {"TOP keeps its order", u"SELECT TOP 3 A FROM T ORDER BY A DESC"_s, u"SELECT TOP 3 A FROM T ORDER BY A DESC"_s},
        {"OFFSET keeps its order", u"SELECT A FROM T ORDER BY A OFFSET 5 ROWS"_s,
         u"SELECT A FROM T ORDER BY A OFFSET 5 ROWS"_s},
        {"unterminated text", u"SELECT 'A FROM T ORDER BY A"_s, u"SELECT 'A FROM T ORDER BY A"_s},
    };
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(StripTrailingOrderBy(c.sql), c.expected);
    }
}

TEST(ChartSummarySql, WrapsTheQueryAndQuotesBothNames)
{
    const QString sql = u"SELECT GARSON AS [Garson Kodu], TUTAR FROM SATIS ORDER BY 1"_s;
    EXPECT_EQ(ChartSummarySql(sql, u"Garson Kodu"_s, u"TUTAR"_s, DialectFor(SqlBackend::Sqlite)),
              u"SELECT \"Garson Kodu\",SUM(\"TUTAR\") AS \"TUTAR\" FROM (SELECT GARSON AS [Garson Kodu], TUTAR FROM "
              "SATIS) AS TBL1 GROUP BY \"Garson Kodu\""_s);
    EXPECT_EQ(ChartSummarySql(sql, u"Garson Kodu"_s, u"TUTAR"_s, DialectFor(SqlBackend::Postgres)),
              u"SELECT \"garson kodu\",SUM(\"tutar\") AS \"tutar\" FROM (SELECT GARSON AS [Garson Kodu], TUTAR FROM "
              "SATIS) AS TBL1 GROUP BY \"garson kodu\""_s);
    // A quote inside a name cannot end it.
    EXPECT_EQ(ChartSummarySql(u"SELECT 1"_s, u"A\"B"_s, u"C"_s, DialectFor(SqlBackend::Sqlite)),
              u"SELECT \"A\"\"B\",SUM(\"C\") AS \"C\" FROM (SELECT 1) AS TBL1 GROUP BY \"A\"\"B\""_s);
}

TEST(ChartFieldKinds, NumbersAreValuesEverythingElseACategory)
{
    const std::pair<TFieldType, bool> cases[] = {
        {ftSmallint, true}, {ftInteger, true},  {ftAutoInc, true},  {ftFloat, true},    {ftCurrency, true},
        {ftBCD, true},      {ftLargeint, true}, {ftString, false},  {ftMemo, false},    {ftDate, false},
        {ftTime, false},    {ftDateTime, false}, {ftBoolean, false}, {ftGuid, false},   {ftBlob, false},
    };
    for (const auto& [type, value] : cases) {
        SCOPED_TRACE(int(type));
        EXPECT_EQ(IsChartValueField(type), value);
    }
    EXPECT_TRUE(IsChartDateTimeField(ftDateTime));
    EXPECT_FALSE(IsChartDateTimeField(ftDate)) << "a pure date draws a pie";
}

// A day and a half of sales: Ali 100.50 + 25, Veli 50.
class ChartDataTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        Db().Exec(u"CREATE TABLE SATIS (SATISID INT NOT NULL PRIMARY KEY, TARIH DATETIME, GUN DATE, "
                  "GARSON NVARCHAR(20), TUTAR MONEY, ADET INT, ORAN FLOAT)"_s);
        const auto add = [this](int id, const QDateTime& when, const QString& waiter, double amount, int count) {
            Db().Exec(u"INSERT INTO SATIS (SATISID, TARIH, GUN, GARSON, TUTAR, ADET, ORAN) VALUES (?, ?, ?, ?, ?, ?, ?)"_s,
                      {id, when, when.date(), waiter, amount, count, 0.5});
        };
        add(1, QDateTime(QDate(2026, 3, 1), QTime(10, 0)), u"Ali"_s, 100.50, 2);
        add(2, QDateTime(QDate(2026, 3, 1), QTime(12, 0)), u"Veli"_s, 50, 1);
        add(3, QDateTime(QDate(2026, 3, 2), QTime(9, 0)), u"Ali"_s, 25, 3);
    }

    std::unique_ptr<TDataSet> Open(const QString& sql)
    {
        auto data = std::make_unique<TDataSet>(&Db());
        data->SetCommandText(sql);
        data->Open();
        return data;
    }
};

TEST_P(ChartDataTest, ColumnsAreSortedIntoCategoriesAndValues)
{
    const auto data = Open(u"SELECT TARIH, GUN, GARSON, TUTAR, ADET, ORAN, SUM(ADET) OVER () AS TOPLAM, "
                           "TUTAR * ADET AS CARPIM FROM SATIS"_s);
    EXPECT_EQ(ChartCategoryFields(*data), (QStringList{u"TARIH"_s, u"GUN"_s, u"GARSON"_s}));
    EXPECT_EQ(ChartValueFields(*data),
              (QStringList{u"TUTAR"_s, u"ADET"_s, u"ORAN"_s, u"TOPLAM"_s, u"CARPIM"_s}));
    EXPECT_TRUE(IsChartDateTimeField(data->FieldByName(u"TARIH"_s).DataType()));
}

TEST_P(ChartDataTest, TheSummarySumsPerCategoryWithoutTheClosingOrder)
{
    const QString sql = u"SELECT GARSON AS [Garson Kodu], TUTAR FROM SATIS ORDER BY TUTAR DESC"_s;
    const auto summary = Open(ChartSummarySql(sql, u"Garson Kodu"_s, u"TUTAR"_s, DialectFor(Db())) +
                              u" ORDER BY 1"_s);
    const ChartSeries series = ReadChartSeries(summary.get(), summary->Fields()[0]->FieldName(),
                                               summary->Fields()[1]->FieldName());
    ASSERT_TRUE(series.error.isEmpty()) << series.error.toStdString();
    ASSERT_EQ(series.points.size(), 2u);
    EXPECT_EQ(series.points[0].label, u"Ali"_s);
    EXPECT_DOUBLE_EQ(series.points[0].value, 125.5);
    EXPECT_EQ(series.points[1].label, u"Veli"_s);
    EXPECT_DOUBLE_EQ(series.points[1].value, 50);
}

TEST_P(ChartDataTest, ASeriesReadsEveryRowAndSaysWhatCannotBeBound)
{
    const auto data = Open(u"SELECT TARIH, GARSON, TUTAR FROM SATIS ORDER BY SATISID"_s);
    data->Last();
    const ChartSeries bars = ReadChartSeries(data.get(), u"TARIH"_s, u"TUTAR"_s);
    ASSERT_TRUE(bars.error.isEmpty());
    EXPECT_TRUE(bars.dateTime);
    ASSERT_EQ(bars.points.size(), 3u);
    EXPECT_EQ(bars.points[1].when, QDateTime(QDate(2026, 3, 1), QTime(12, 0)));
    EXPECT_DOUBLE_EQ(bars.points[1].value, 50);
    EXPECT_EQ(data->RecNo(), 3) << "the cursor stays";

    const std::pair<QString, QString> unbound[] = {
        {u"YOK"_s, u"TUTAR"_s}, {u"GARSON"_s, u"YOK"_s}, {u"GARSON"_s, u"GARSON"_s}, {QString(), u"TUTAR"_s}};
    for (const auto& [category, value] : unbound) {
        SCOPED_TRACE((category + u'/' + value).toStdString());
        const ChartSeries series = ReadChartSeries(data.get(), category, value);
        EXPECT_FALSE(series.error.isEmpty());
        EXPECT_TRUE(series.points.empty());
    }
    EXPECT_FALSE(ReadChartSeries(nullptr, u"GARSON"_s, u"TUTAR"_s).error.isEmpty());
    data->Close();
    EXPECT_FALSE(ReadChartSeries(data.get(), u"GARSON"_s, u"TUTAR"_s).error.isEmpty());
}

KAVIX_BOTH_BACKENDS(ChartDataTest);

} // namespace

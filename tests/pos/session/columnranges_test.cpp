#include "eabort.h"
#include "posfixture.h"
#include "tabledefs.h"
#include "tablefields.h"
#include "tdataset.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// A numeric column a user or a rule can set, with the values its range ends at.
struct RangedColumn
{
    const schema::ColumnDef* column;
    schema::ValueRange range;
};

QString NameOf(std::string_view name)
{
    return QString::fromLatin1(name.data(), qsizetype(name.size()));
}

bool IsWhole(schema::ColumnType type)
{
    return type == schema::ColumnType::SmallInt || type == schema::ColumnType::Integer;
}

// One step past an end: the next whole number, or the next double for a fractional column.
double Past(double bound, schema::ColumnType type, bool up)
{
    if (IsWhole(type))
        return up ? bound + 1 : bound - 1;
    return std::nextafter(bound, up ? std::numeric_limits<double>::infinity() : -std::numeric_limits<double>::infinity());
}

QString Refusal(const std::function<void()>& set)
{
    try {
        set();
    } catch (const ESystemError& error) {
        return error.Message();
    }
    return {};
}

class ColumnRangesTest : public PosTest
{
};

} // namespace

// Every bounded numeric column of the point of sale's tables, built as the schema builds it:
// both ends go in and read back the same; one past either end is refused by the column's
// name, and nothing of the refused value is written.
TEST_P(ColumnRangesTest, EveryNumericColumnTakesItsEndsAndRefusesOnePast)
{
    int checked = 0;
    for (const schema::TableDef* table : schema::Tables(schema::TableSet::Pos)) {
        const schema::ColumnDef& key = schema::KeyColumn(*table);
        std::vector<RangedColumn> ranged;
        for (const schema::ColumnDef& column : table->columns) {
            if (&column == &key || column.type == schema::ColumnType::AutoInc)
                continue;
            if (const std::optional<schema::ValueRange> range = schema::ColumnRange(*table, column))
                ranged.push_back({&column, *range});
        }
        if (ranged.empty())
            continue;
        const QString tableName = NameOf(table->name);
        SCOPED_TRACE(tableName.toStdString());
        if (!DialectFor(Fsdm().DB).TableExists(Fsdm().DB, tableName))
            CreateTablesOfForm({table}, Fsdm().DB);
        Fsdm().DB.Exec(u"DELETE FROM %1"_s.arg(tableName));

        // The key and the bounded columns, as the data module makes their fields.
        TDataSet ds(&Fsdm().DB);
        QStringList names{NameOf(key.name)};
        AddColumnField(ds, *table, key);
        for (const RangedColumn& c : ranged) {
            AddColumnField(ds, *table, *c.column);
            names.append(NameOf(c.column->name));
        }
        ds.SetKeyFields(NameOf(key.name));
        // The row of the largest values first, whatever the key.
        ds.SetCommandText(u"SELECT %1 FROM %2 ORDER BY %3 DESC"_s.arg(names.join(u", "_s), tableName, names.at(1)));
        ds.Open();
        for (const bool largest : {true, false}) {
            ds.Append();
            if (key.type == schema::ColumnType::String)
                ds.FieldByName(NameOf(key.name)).SetAsString(largest ? u"K1"_s : u"K2"_s);
            else if (key.type != schema::ColumnType::AutoInc && key.type != schema::ColumnType::Guid)
                ds.FieldByName(NameOf(key.name)).SetAsInteger(largest ? 1 : 2);
            for (const RangedColumn& c : ranged) {
                TField& field = ds.FieldByName(NameOf(c.column->name));
                const double end = largest ? c.range.largest : c.range.least;
                const QString refused = Refusal([&] { field.SetAsFloat(Past(end, c.column->type, largest)); });
                EXPECT_TRUE(refused.startsWith(NameOf(c.column->name) + u' ')) << refused.toStdString();
                EXPECT_TRUE(field.IsNull()) << c.column->name;
                field.SetAsFloat(end);
                ++checked;
            }
            ds.Post();
        }
        ds.Close();
        ds.Open();
        ASSERT_EQ(ds.RecordCount(), 2);
        for (const bool largest : {true, false}) {
            ds.First();
            if (!largest)
                ds.Next();
            for (const RangedColumn& c : ranged) {
                const double end = largest ? c.range.largest : c.range.least;
                EXPECT_EQ(ds.FieldByName(NameOf(c.column->name)).AsFloat(), end) << c.column->name;
            }
        }
    }
    EXPECT_GT(checked, 0);
}

// The same columns through a dataset whose fields the query gives: a whole number past the
// column type's range is refused by name there too, never wrapped or cut.
TEST_P(ColumnRangesTest, WholeNumbersPastTheirTypeAreRefusedOnAnyDataSet)
{
    TDataSet bills(&Fsdm().DB);
    bills.SetCommandText(u"SELECT FISCOUNTER, KISI FROM ADISYON"_s);
    bills.SetKeyFields(u"FISCOUNTER"_s);
    bills.Open();
    bills.Append();
    bills.FieldByName(u"FISCOUNTER"_s).SetAsInteger(1);
    TField& covers = bills.FieldByName(u"KISI"_s);
    for (const QString& text : {u"40000"_s, u"99999999999"_s, u"-32769"_s}) {
        const QString refused = Refusal([&] { covers.SetAsString(text); });
        EXPECT_TRUE(refused.startsWith(u"KISI en "_s)) << text.toStdString() << ": " << refused.toStdString();
    }
    EXPECT_EQ(Refusal([&] { covers.SetAsInteger(99999999999LL); }), u"KISI en fazla 32.767 olabilir."_s);
    covers.SetAsString(u"32767"_s);
    bills.Post();
    EXPECT_EQ(Fsdm().DB.Scalar(u"SELECT KISI FROM ADISYON WHERE FISCOUNTER = 1"_s).toInt(), 32767);
}

KAVIX_BOTH_BACKENDS(ColumnRangesTest);

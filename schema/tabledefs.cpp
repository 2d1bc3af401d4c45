/*
 * Combines the table definitions of the four sources into lists by group, database and module, and
 * answers questions about tables, columns and views from them. Collect does the filtering; the
 * lists by group and database are built on first use and then shared, while a module's list is
 * built anew at each call. Lookups by name walk these lists with SameName and return pointers into
 * the static definitions, which callers must not free. Value ranges, copy lists and view SELECTs
 * are all derived from the same definitions, so a changed column reaches them without further
 * edits.
 */
#include "tabledefs.h"

#include "tablestore.h"

#include <algorithm>
#include <array>

namespace schema {
namespace {

// Must equal the number of TableSet values, Club being the last at 6. A group added without
// raising it would make Tables(TableSet) throw.
constexpr std::size_t kSetCount = 7;

// Company tables first, framework file first, so that a build in this order creates
// SAYACLAR and CONFIG before anything else.
std::array<std::span<const TableDef>, 4> Files()
{
    return {FrameworkTableDefs(), OtherTableDefs(), PosTableDefs(), SetupTableDefs()};
}

char AsciiUpper(char c)
{
    // Works on the byte alone, not the locale, so 'i' becomes 'I' even under Turkish rules and
    // bytes outside a-z pass unchanged.
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

std::vector<const TableDef*> Collect(TableSets sets)
{
    std::vector<const TableDef*> tables;
    for (const auto file : Files()) {
        for (const TableDef& table : file) {
            // One shared bit is enough, and a table is tested once, so it appears once however
            // many groups match. A table in Framework and Pos (1 + 16 = 17) against Framework and
            // Club (1 + 64 = 65) gives 1 and is taken.
            if ((table.sets & sets) != 0) {
                tables.push_back(&table);
            }
        }
    }
    return tables;
}

} // namespace

bool SameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (AsciiUpper(a[i]) != AsciiUpper(b[i])) {
            return false;
        }
    }
    return true;
}

std::span<const TableDef* const> Tables(TableSet set)
{
    // Built once, at the first call, with thread-safe initialization; the returned spans stay
    // valid because the vectors are not changed afterwards.
    static const std::array<std::vector<const TableDef*>, kSetCount> bySet = [] {
        std::array<std::vector<const TableDef*>, kSetCount> lists;
        for (std::size_t i = 0; i < kSetCount; ++i) {
            lists[i] = Collect(SetBit(static_cast<TableSet>(i)));
        }
        return lists;
    }();
    // at() throws std::out_of_range for a value outside the enum's groups instead of reading past
    // the array.
    return bySet.at(static_cast<std::size_t>(set));
}

std::span<const TableDef* const> Tables(Database database)
{
    // The complement takes a table with at least one group other than Setup.
    static const std::vector<const TableDef*> company = Collect(~kInSetup);
    static const std::vector<const TableDef*> setup = Collect(kInSetup);
    return database == Database::Setup ? setup : company;
}

TableSets SetsForModule(int moduleNo)
{
    if (moduleNo == 1024) {
        return kInFramework | kInAccounting;
    }
    if (moduleNo == 4096) {
        return kInFramework | kInClub;
    }
    // Zero and negative numbers fall in here too; 9, for example, gets the framework group alone.
    if (moduleNo <= 8) {
        return kInFramework | kInFrontOffice | kInSales | kInPos;
    }
    return kInFramework;
}

std::vector<const TableDef*> CompanyTablesForModule(int moduleNo)
{
    return Collect(SetsForModule(moduleNo));
}

const TableDef* FindTable(std::string_view name, Database database)
{
    // The database matters: a setup table is not found under the default, Company.
    for (const TableDef* table : Tables(database)) {
        if (SameName(table->name, name)) {
            return table;
        }
    }
    return nullptr;
}

const ColumnDef* FindColumn(const TableDef& table, std::string_view name)
{
    for (const ColumnDef& column : table.columns) {
        if (SameName(column.name, name)) {
            return &column;
        }
    }
    return nullptr;
}

double LargestValue(const ColumnDef& column)
{
    if (column.precision <= 0) {
        return 0;
    }
    // Whole powers of ten are exact in a double, so the bound is the nearest double to the
    // decimal, whatever the scale.
    double whole = 1;
    // For precision 8 and scale 3, `whole` becomes 100000 and `step` 1000, so the result is
    // (100000000 - 1) / 1000 = 99999.999.
    for (int i = 0; i < column.precision - column.scale; ++i) {
        whole *= 10;
    }
    double step = 1;
    for (int i = 0; i < column.scale; ++i) {
        step *= 10;
    }
    return (whole * step - 1) / step;
}

namespace {

// Business ranges: the columns whose values the system bounds more narrowly than their type.
struct BusinessRange
{
    std::string_view table;
    std::string_view column;
    ValueRange range;
};

// Covers of one bill: at least one guest, and no more than the covers box takes (3 digits).
constexpr ValueRange kCovers{1, 999};
// A rate in percent, and a line's discount kept as a fraction of its amount.
constexpr ValueRange kPercent{0, 100};
// INDORAN is a percentage in some tables and a fraction in others, so a range has to be looked up
// by table and column together.
constexpr ValueRange kFraction{0, 1};

// Names are matched at run time, so a misspelt one simply never applies. ADISYON and FISARSIV
// repeat the same ranges, as do ADSSATIR and FSSTRARV; a change to one usually concerns its
// partner.
constexpr BusinessRange kBusinessRanges[] = {
    {"ADISYON", "KISI", kCovers},        {"FISARSIV", "KISI", kCovers},
    {"ADISYON", "INDORAN", kPercent},    {"FISARSIV", "INDORAN", kPercent},
    {"ADISYON", "SERVISORAN", kPercent}, {"FISARSIV", "SERVISORAN", kPercent},
    {"ADSSATIR", "INDORAN", kFraction},  {"FSSTRARV", "INDORAN", kFraction},
    {"ADSIADE", "INDORAN", kFraction},   {"HHOUR", "HORAN", kPercent},
    {"INDTANIM", "INDORAN", kPercent},   {"MUSTERI", "INDORAN", kPercent},
};

std::optional<ValueRange> TypeRange(const ColumnDef& column)
{
    switch (column.type) {
    case ColumnType::SmallInt:
        return ValueRange{-32768, 32767};
    case ColumnType::Integer:
        return ValueRange{-2147483648.0, 2147483647.0};
    case ColumnType::Float:
        // An unbounded float yields 0 from LargestValue and so gets no range, rather than the
        // range 0 to 0.
        if (const double largest = LargestValue(column); largest > 0)
            return ValueRange{-largest, largest};
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

} // namespace

std::optional<ValueRange> ColumnRange(const TableDef& table, const ColumnDef& column)
{
    std::optional<ValueRange> range = TypeRange(column);
    for (const BusinessRange& business : kBusinessRanges) {
        if (SameName(business.table, table.name) && SameName(business.column, column.name)) {
            // The two ranges are intersected, so a business range can narrow the type but not
            // widen it: an Integer column with kCovers ends at 1 to 999. Without a type range the
            // business range stands alone.
            const ValueRange type = range.value_or(ValueRange{business.range.least, business.range.largest});
            range = ValueRange{std::max(type.least, business.range.least),
                               std::min(type.largest, business.range.largest)};
        }
    }
    return range;
}

Database DatabaseOf(const TableDef& table)
{
    return (table.sets & kInSetup) != 0 ? Database::Setup : Database::Company;
}

const ColumnDef& KeyColumn(const TableDef& table)
{
    // Needs at least one column: front() on an empty span is undefined.
    return table.columns.front();
}

bool AllowsNull(const TableDef& table, const ColumnDef& column)
{
    // An identity column is NOT NULL even when it is not first, as REPORTID in RT_REPORTS.
    return !SameName(column.name, KeyColumn(table).name) && column.type != ColumnType::AutoInc;
}

std::string PrimaryKeyName(const TableDef& table)
{
    return "PK_" + std::string(table.name);
}

std::string KeyIndexName(const TableDef& table)
{
    return "IX_" + std::string(table.name);
}

std::vector<std::string_view> CopyColumns(const TableDef& source, const TableDef& target)
{
    std::vector<std::string_view> columns;
    for (const ColumnDef& column : target.columns) {
        // Only the target's type decides: a source identity is copied when the target's column is
        // a plain integer.
        if (column.type != ColumnType::AutoInc && FindColumn(source, column.name) != nullptr) {
            columns.push_back(column.name);
        }
    }
    return columns;
}

std::string ColumnList(std::span<const std::string_view> columns, std::string_view qualifier)
{
    std::string list;
    for (const std::string_view column : columns) {
        if (!list.empty()) {
            list += ',';
        }
        // Names are joined unquoted, so reserved words are still bare in the result.
        if (!qualifier.empty()) {
            list += qualifier;
            list += '.';
        }
        list += column;
    }
    return list;
}

std::span<const ViewDef> Views()
{
    return PosViewDefs();
}

const ViewDef* FindView(std::string_view name)
{
    for (const ViewDef& view : Views()) {
        if (SameName(view.name, name)) {
            return &view;
        }
    }
    return nullptr;
}

namespace {

std::vector<std::string_view> CommonColumns(std::span<const std::string_view> sources)
{
    std::vector<std::string_view> columns;
    // Sources are looked up among the company tables only. An empty list or an unknown first
    // source gives no columns, and the early return also keeps begin() + 1 below valid.
    const TableDef* first = sources.empty() ? nullptr : FindTable(sources.front());
    if (first == nullptr) {
        return columns;
    }
    for (const ColumnDef& column : first->columns) {
        // With one source the tested range is empty and all_of is true, so all its columns are
        // kept. An unknown later source rules out every column. Identity columns stay in, unlike
        // in CopyColumns.
        const bool everywhere = std::all_of(sources.begin() + 1, sources.end(), [&](std::string_view source) {
            const TableDef* other = FindTable(source);
            return other != nullptr && FindColumn(*other, column.name) != nullptr;
        });
        if (everywhere) {
            columns.push_back(column.name);
        }
    }
    return columns;
}

} // namespace

std::vector<std::string_view> ViewColumns(const ViewDef& view)
{
    return CommonColumns(view.sources);
}

std::string ViewSelect(const ViewDef& view)
{
    return UnionAllSelect(view.sources);
}

std::string UnionAllSelect(std::span<const std::string_view> sources)
{
    // UNION ALL pairs columns by position, so one list, in the first source's order, serves every
    // SELECT. Sources A and B sharing X and Y give "SELECT X,Y FROM A UNION ALL SELECT X,Y FROM
    // B". The sources must share at least one column.
    const std::string columns = ColumnList(CommonColumns(sources));
    std::string select;
    for (const std::string_view source : sources) {
        if (!select.empty()) {
            select += " UNION ALL ";
        }
        select += "SELECT " + columns + " FROM " + std::string(source);
    }
    return select;
}

} // namespace schema

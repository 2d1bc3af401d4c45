#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The tables of the company and setup databases as plain data: every table the system
// creates and repairs, its columns in order and its named indexes. The database builder
// creates a table with its first column as the key (NOT NULL, primary key PK_<table>,
// unique index IX_<table>) and adds the other columns in order, all allowing NULL except
// identity columns. Names keep the case shown; quoting reserved words (USER, TABLE, PLAN,
// NOT, ...) is left to the SQL dialect.
namespace schema {

// Column kinds; the builder maps them to each backend's types.
enum class ColumnType
{
    String,  // text of `size` characters
    Memo,    // long text
    Blob,    // binary data
    AutoInc, // integer given by the database (identity)
    SmallInt,
    Integer,
    Float, // money is kept as float as well
    DateTime,
    Boolean,
    Decimal, // decimal(18,2)
    Guid,    // uniqueidentifier; as a key it defaults to a new value
};

// One column: its name as the system spells it, its kind and, for text, its width.
struct ColumnDef
{
    std::string_view name;
    ColumnType type;
    int size = 0; // characters of a String column; 0 for the other kinds
    // Float columns the system bounds: at most `precision` digits, `scale` of them after the
    // point, as a decimal(precision, scale) holds; 0 for no bound. The stored type stays
    // `type`: the bound is what the system accepts, not how the backend stores it.
    int precision = 0;
    int scale = 0;
};

// The largest absolute value a bounded column takes (99999.999 for precision 8, scale 3);
// 0 for a column without a bound.
double LargestValue(const ColumnDef& column);

// The values the system takes into a numeric column, both bounds included.
struct ValueRange
{
    double least = 0;
    double largest = 0;
};

// A named index over some columns, besides the key's own PK_ and IX_ constraints.
struct IndexDef
{
    std::string_view name;
    std::span<const std::string_view> columns;
    bool unique = false;
    // An insert that repeats the key is dropped without an error instead of failing.
    bool ignoreDuplicates = false;
};

// The table-definition groups. A company database gets the framework tables and, by the
// creating program's module number, the groups of SetsForModule; the setup database
// (VIDIVIZORU) gets the setup group.
enum class TableSet
{
    Framework,   // framework tables of every company database
    Setup,       // the shared setup database
    FrontOffice, // the hotel front office (stays, guests, folios, rooms, reservations)
    Sales,       // the hotel's sales, banquet and guest-relations office
    Pos,         // the point of sale, with the tables of other products it reads and writes
    Accounting,  // the accounting and commercial product (module 1024)
    Club,        // the club and spa product (module 4096)
};

// A set of TableSet values, one bit each.
using TableSets = unsigned;

constexpr TableSets SetBit(TableSet set)
{
    return TableSets{1} << static_cast<unsigned>(set);
}

inline constexpr TableSets kInFramework = SetBit(TableSet::Framework);
inline constexpr TableSets kInSetup = SetBit(TableSet::Setup);
inline constexpr TableSets kInFrontOffice = SetBit(TableSet::FrontOffice);
inline constexpr TableSets kInSales = SetBit(TableSet::Sales);
inline constexpr TableSets kInPos = SetBit(TableSet::Pos);
inline constexpr TableSets kInAccounting = SetBit(TableSet::Accounting);
inline constexpr TableSets kInClub = SetBit(TableSet::Club);

enum class Database
{
    Company,
    Setup
};

// One table: its columns in the order the builder adds them, its named indexes and the
// groups that build it.
struct TableDef
{
    std::string_view name;
    std::span<const ColumnDef> columns; // the first column is the key
    std::span<const IndexDef> indexes = {};
    TableSets sets = 0; // the groups that build this table
    // Only some of the table's columns are known here: its key and the columns this system
    // reads or writes. The product that owns the table adds the rest with its own definitions.
    bool partial = false;
    std::string_view description = {};
    // The counter of SAYACLAR the database moves on at every insert and delete of a row and at
    // every update naming one of `changeColumns` (any column when empty), whoever writes: a
    // reader keeps what it read while the counter stands. Empty for a table without one.
    std::string_view changeCounter = {};
    std::span<const std::string_view> changeColumns = {};
};

// A view that lists the rows of several tables as one: UNION ALL of the same columns of
// each source, the columns of the first source that every other source has too, in the
// first source's order (ViewColumns). The builder creates it once its sources exist.
struct ViewDef
{
    std::string_view name;
    std::span<const std::string_view> sources; // the first one gives the columns
    TableSets sets = 0;
    std::string_view description = {};
};

// The counter of the products' prices: the pricing columns of STOK, HHOUR and UFIYAT move it.
inline constexpr std::string_view kPriceChangeCounter = "FIYATDEGISIM";

// Every view of the company database.
std::span<const ViewDef> Views();
// The view of that name (ASCII letters compared without case); nullptr when there is none.
const ViewDef* FindView(std::string_view name);
// The columns of a view: those of its first source that every other source has too.
std::vector<std::string_view> ViewColumns(const ViewDef& view);
// The view's SELECT in the system's SQL: each source's ViewColumns joined by UNION ALL.
std::string ViewSelect(const ViewDef& view);
// The same union of `sources` without a view: the rows of a bill table and its archive, say.
std::string UnionAllSelect(std::span<const std::string_view> sources);

// Every table a group builds, each once, framework definitions first. A table shared by
// several groups (such as DEPO, built by the framework and the POS) has one definition, the
// fullest any of them gives.
std::span<const TableDef* const> Tables(TableSet set);

// Every table of the database, each once.
std::span<const TableDef* const> Tables(Database database);

// The groups a company database gets when the program with this module number creates it:
// 1024 the accounting group, 4096 the club group, 8 or less (the POS and hotel family) the
// front office, sales and POS groups; the framework group always.
TableSets SetsForModule(int moduleNo);

// The company tables to build for a module number, each once, framework tables first.
std::vector<const TableDef*> CompanyTablesForModule(int moduleNo);

// The table of that name (ASCII letters compared without case); nullptr when there is none.
const TableDef* FindTable(std::string_view name, Database database = Database::Company);

// What a user or a rule may set in the column: what its type holds (smallint, int, or the
// precision and scale of a bounded float) narrowed by the column's business range, where it
// has one (rates 0-100 percent, a line's discount 0-1 as a fraction, covers 1-999).
// std::nullopt for a column without a bound (an unbounded float, text, dates).
std::optional<ValueRange> ColumnRange(const TableDef& table, const ColumnDef& column);

// The column of that name (ASCII letters compared without case); nullptr when there is none.
const ColumnDef* FindColumn(const TableDef& table, std::string_view name);

Database DatabaseOf(const TableDef& table);
const ColumnDef& KeyColumn(const TableDef& table);
// Only the key and identity columns are NOT NULL.
bool AllowsNull(const TableDef& table, const ColumnDef& column);
// "PK_" + table name: the primary key constraint on the key column.
std::string PrimaryKeyName(const TableDef& table);
// "IX_" + table name: the unique index on the key column.
std::string KeyIndexName(const TableDef& table);

// The columns to copy from `source` rows into `target` for
// INSERT INTO target (<columns>) SELECT <columns> FROM source: the target's columns, in the
// target's order, that the source has too (names compared without ASCII case). Identity
// columns of the target are left out, so the target numbers its own rows; target columns
// the source lacks stay NULL. The names are the target's spelling.
std::vector<std::string_view> CopyColumns(const TableDef& source, const TableDef& target);

// The names joined with ",", each preceded by `qualifier` and "." when one is given:
// ColumnList({"A", "B"}, "T") is "T.A,T.B".
std::string ColumnList(std::span<const std::string_view> columns, std::string_view qualifier = {});

// Equality of names with ASCII letters compared without case (table and column names are
// ASCII; Turkish text rules do not apply to them).
bool SameName(std::string_view a, std::string_view b);

} // namespace schema

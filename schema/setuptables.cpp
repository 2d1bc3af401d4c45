/*
 * Defines the tables of the setup database as compile-time data: a column array for each table,
 * then kTables, which joins each array to its name, indexes and group. SetupTableDefs hands
 * kTables out as a span, and tabledefs.cpp builds its lists and lookups from it. The arrays live
 * as long as the program, so the spans, names and TableDef pointers taken from them stay valid
 * without copying. Position carries meaning: the first column of an array is the table's key, and
 * the others are added in the order written.
 */
#include "tablestore.h"

namespace schema {
namespace {

using enum ColumnType;

// clang-format off

// Tables of the setup database VIDIVIZORU (TFDMSETUPTABLO), in the group's order.

constexpr ColumnDef kSAYACLAR[] = {
    {"TABLENAME", String, 50},
    {"SIRANO", Integer},
};

// With ID as the key, NAME is not unique by definition: the same name may stand under several
// sections.
constexpr ColumnDef kOPTIONS[] = {
    {"ID", AutoInc},
    {"NAME", String, 200},
    {"VALUE", String, 50},
    {"SECTION", String, 200},
    {"CREATED", DateTime},
    {"MODIFIED", DateTime},
    {"ACTIVE", Boolean},
    {"DELETED", Boolean},
};

// ID numbers the rows, so CODE is an ordinary column that may repeat or be NULL.
constexpr ColumnDef kCITIES[] = {
    {"ID", AutoInc},
    {"COUNTRY_CODE", String, 10},
    {"NAME", String, 10},
    {"CODE", String, 10},
};

// VDNO is not the key and has no index here, so several rows may hold the same value.
constexpr ColumnDef kEFATURA_FIRMA[] = {
    {"ID", AutoInc},
    {"VDNO", String, 50},
    {"KODU", String, 250},
    {"UNVANI", String, 500},
    {"TIPI", String, 10},
    {"KAYITTARIHI", DateTime},
};

// The code itself is the key: LANGCODE is NOT NULL and unique, while LANGNAME may be NULL.
constexpr ColumnDef kLANGCODE[] = {
    {"LANGCODE", String, 3},
    {"LANGNAME", String, 20},
};

// ID is only the row's number; what makes an entry unique is the index below. The text columns
// other than TR are outside that index, so a dropped insert leaves the stored translations
// unchanged.
constexpr ColumnDef kLANGDICT[] = {
    {"ID", AutoInc},
    {"APPNAME", String, 20},
    {"TYPE", SmallInt},
    {"TR", String, 300},
    {"EN", String, 500},
    {"NOTE", String, 50},
    {"DE", String, 500},
    {"NL", String, 500},
    {"FR", String, 500},
    {"RU", String, 500},
    {"IT", String, 500},
    {"AR", String, 500},
    {"FA", String, 500},
};

// These names are plain text that the compiler does not check against kLANGDICT, so a column
// renamed there must be renamed here too.
constexpr std::string_view kLangDictKeyColumns[] = {"APPNAME", "TYPE", "TR"};
// One entry per application, kind and Turkish text; a repeated insert of an entry is dropped.
constexpr IndexDef kLangDictIndexes[] = {
    {.name = "LANGDICT_IDX", .columns = kLangDictKeyColumns, .unique = true, .ignoreDuplicates = true}};

// A Guid key is not an identity column, so CopyColumns includes UUID and a copied row keeps its
// value.
constexpr ColumnDef kREPORTS[] = {
    {"UUID", Guid},
    {"MODULID", Integer},
    {"FORMCLASS", String, 50},
    {"REPORTNAME", String, 100},
    {"XML", Memo},
    {"DELETED", Boolean},
    {"CREATED", DateTime},
};

// The design streams are bytes: a saved grid, page or view design is kept as it was
// written, whatever it holds.
constexpr ColumnDef kRT_REPORTS[] = {
    {"GUID", String, 50},
    {"KULLANICI_ID", Integer},
    {"SOL", Integer},
    {"UST", Integer},
    {"GENISLIK", Integer},
    {"YUKSEKLIK", Integer},
    {"BASLIK", String, 50},
    {"MESAJ", Memo},
    {"SILINDI", Boolean},
    {"RENK", Integer},
    {"GORUNURLUK", Integer},
    {"YENI_MI", Integer},
    {"TARIH", DateTime},
    {"FIRMAID", Integer},
    {"STAKIPID", Integer},
    {"REPORTID", AutoInc},
    {"REPORTTYPE", Integer},
    {"MODULEID", Integer},
    {"TITLE", String, 100},
    {"SQL", Memo},
    {"GRIDDESIGN", Blob},
    {"FRDESIGN", Blob},
    {"PAGEDESIGN", Blob},
    {"STYLESNAME", String, 50},
    {"DEFAULTFORMAT", Integer},
    {"PARENTID", Integer},
    {"VIEW1", Blob},
    {"VIEW2", Blob},
    {"VIEW3", Blob},
    {"VIEW4", Blob},
    {"VIEW5", Blob},
    {"ORDERNO", Integer},
    {"VIEW1_TITLE", String, 50},
    {"VIEW2_TITLE", String, 50},
    {"VIEW3_TITLE", String, 50},
    {"VIEW4_TITLE", String, 50},
    {"VIEW5_TITLE", String, 50},
    {"PIVOTDESIGN", Blob},
    {"PIVOT_VIEW1", Memo},
    {"PIVOT_VIEW2", Memo},
    {"PIVOT_VIEW3", Memo},
    {"PIVOT_VIEW4", Memo},
    {"PIVOT_VIEW5", Memo},
    {"MASTERGUID", String, 50},
    {"KEYFIELDS", String, 50},
    {"RPRNAME", String, 50},
};

// REPORTID has the type of the REPORTID identity in kRT_REPORTS. That column is NOT NULL there but
// is not the table's key, which is GUID.
constexpr ColumnDef kRT_USERRIGHTS[] = {
    {"RT_USERRIGHTSID", AutoInc},
    {"USERCODE", String, 15},
    {"RIGHTS", SmallInt},
    {"REPORTID", Integer},
};

// CopyColumns leaves out SIRKETID because it is an identity, so copied companies get new numbers.
constexpr ColumnDef kSIRKETLER[] = {
    {"SIRKETID", AutoInc},
    {"SIRKETADI", String, 50},
    {"SIRKETCS", String, 500},
    {"JOQVERSION", SmallInt},
    {"MODUL", SmallInt},
};

// SIRKETID is a plain integer here and is copied as it stands, unlike the identity of the same
// name in kSIRKETLER. Copying both tables through CopyColumns therefore does not keep their
// numbers matched.
constexpr ColumnDef kSIRKETLER_YETKI[] = {
    {"SIRKETYETKIID", AutoInc},
    {"SIRKETID", Integer},
    {"DATABASE", String, 50},
    {"KULLANICILAR", String, 500},
};

// Everything but UUID allows NULL, so a row can exist before BITIS and SONUC are known.
constexpr ColumnDef kTRANSACTION_LOG[] = {
    {"UUID", Guid},
    {"PROGRAM", String, 50},
    {"KULLANICI", String, 50},
    {"BILGISAYAR", String, 50},
    {"BASLANGIC", DateTime},
    {"BITIS", DateTime},
    {"SONUC", String, 10},
    {"SONUC_LOG", Memo},
};

// UUID is not the key, so many statements can carry the same value. The new-value default of a
// Guid applies to keys only, so the writer has to supply it.
constexpr ColumnDef kTRANSACTION_SQLS[] = {
    {"ID", AutoInc},
    {"UUID", Guid},
    {"SQL", Memo},
    {"SAAT", DateTime},
};

// ORAN is text, so ColumnRange gives no bound for it; TIP gets the full int range.
constexpr ColumnDef kKDVMUAFTANIM[] = {
    {"ID", AutoInc},
    {"KODU", String, 10},
    {"ACIKLAMA", String, 2000},
    {"ORAN", String, 10},
    {"TIP", Integer},
};

// The key is the rate's text, so two rows cannot share a TEVORAN. Without an identity column,
// CopyColumns can take all the columns.
constexpr ColumnDef kFATURA_TEVORAN[] = {
    {"TEVORAN", String, 5},
    {"TEVKANUNKODU", String, 20},
    {"TEVKANUNACIKLAMA", String, 2000},
    {"TEVKANUNPERCENT", String, 10},
};

// REFID and REFTYPE allow NULL, and the definition ties them to no other row.
constexpr ColumnDef kLOCATIONS[] = {
    {"ID", AutoInc},
    {"NAME", String, 50},
    {"REFID", Integer},
    {"REFTYPE", SmallInt},
};

// No index covers module, language, user, form and object together, so the definition allows
// several designs for one combination.
constexpr ColumnDef kDESIGNES[] = {
    {"ID", AutoInc},
    {"MODULID", Integer},
    {"LANG", String, 2},
    {"USERID", Integer},
    {"FORMCLASS", String, 50},
    {"OBJECTNAME", String, 50},
    {"XML", Memo},
};

// Each entry needs its `sets` bit: with the default 0, Collect would match it for no group and
// FindTable would not find it. The entries' order is the order of Tables(Database::Setup), and the
// initializers must follow the member order of TableDef.
constexpr TableDef kTables[] = {
    {.name = "SAYACLAR", .columns = kSAYACLAR, .sets = kInSetup,
     .description = "Counters of the setup database."},
    {.name = "OPTIONS", .columns = kOPTIONS, .sets = kInSetup, .description = "Constants by section."},
    {.name = "CITIES", .columns = kCITIES, .sets = kInSetup, .description = "Cities."},
    {.name = "EFATURA_FIRMA", .columns = kEFATURA_FIRMA, .sets = kInSetup,
     .description = "Registered e-invoice users."},
    {.name = "LANGCODE", .columns = kLANGCODE, .sets = kInSetup, .description = "Languages."},
    {.name = "LANGDICT", .columns = kLANGDICT, .indexes = kLangDictIndexes, .sets = kInSetup,
     .description = "The user-interface dictionary."},
    {.name = "REPORTS", .columns = kREPORTS, .sets = kInSetup, .description = "Report layouts."},
    {.name = "RT_REPORTS", .columns = kRT_REPORTS, .sets = kInSetup,
     .description = "Report definitions of the reporting tool."},
    {.name = "RT_USERRIGHTS", .columns = kRT_USERRIGHTS, .sets = kInSetup,
     .description = "Report rights per user group."},
    {.name = "SIRKETLER", .columns = kSIRKETLER, .sets = kInSetup,
     .description = "The company list: one row per company database."},
    {.name = "SIRKETLER_YETKI", .columns = kSIRKETLER_YETKI, .sets = kInSetup,
     .description = "Users allowed per company database."},
    {.name = "TRANSACTION_LOG", .columns = kTRANSACTION_LOG, .sets = kInSetup,
     .description = "Statement-batch log."},
    {.name = "TRANSACTION_SQLS", .columns = kTRANSACTION_SQLS, .sets = kInSetup,
     .description = "Statements of a logged batch."},
    {.name = "KDVMUAFTANIM", .columns = kKDVMUAFTANIM, .sets = kInSetup,
     .description = "VAT exemption codes."},
    {.name = "FATURA_TEVORAN", .columns = kFATURA_TEVORAN, .sets = kInSetup,
     .description = "VAT withholding rates."},
    {.name = "LOCATIONS", .columns = kLOCATIONS, .sets = kInSetup,
     .description = "Place names in a hierarchy."},
    {.name = "DESIGNES", .columns = kDESIGNES, .sets = kInSetup, .description = "Stored form designs."},
};

// clang-format on

} // namespace

std::span<const TableDef> SetupTableDefs()
{
    // The span takes its length from the array, so a new entry needs no count changed.
    return kTables;
}

} // namespace schema

/*
 * Checks the descriptions of tables, columns, indexes and views that the schema functions return,
 * without opening a database. Some tests walk the tables of both databases for general rules, such
 * as unique names, one identity column and sizes on strings only; others compare single
 * definitions and generated SQL with values written here. kStatedTables is the written side for
 * whole tables: each row runs as its own test, and another test goes the opposite way to catch a
 * complete table without a row. The later tests cover the tables chosen for a module, the columns
 * copied from bills into their archive, and the union views over both. The tests share no changing
 * state, so their order does not matter.
 */
#include "tabledefs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

using schema::ColumnDef;
using schema::ColumnType;
using schema::Database;
using schema::TableDef;
using schema::TableSet;

namespace {

// Changes only the letters a to z, so the result does not depend on the locale and other bytes
// stay as they are. The tests use it for set keys, where names that differ only in case have to
// collide: CRMSoru and CRMSORU both become CRMSORU.
std::string Upper(std::string_view text)
{
    std::string upper(text);
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; });
    return upper;
}

// Joins the company tables and then the setup tables as pointers to the definitions themselves. A
// name defined in both databases, such as SAYACLAR, appears once for each, so a failure message
// needs Label to tell the two apart.
std::vector<const TableDef*> AllTables()
{
    std::vector<const TableDef*> tables;
    for (const Database database : {Database::Company, Database::Setup}) {
        // Kept in a variable so that begin and end belong to the same sequence.
        const auto list = schema::Tables(database);
        tables.insert(tables.end(), list.begin(), list.end());
    }
    return tables;
}

// Gives "RT_REPORTS" for the company table and "setup RT_REPORTS" for the one in the setup
// database. The expected set in IdentityColumnsOnlyWhereDescribed is written with this prefix, so
// a change of the format has to be made there as well.
std::string Label(const TableDef& table)
{
    return (schema::DatabaseOf(table) == Database::Setup ? "setup " : "") + std::string(table.name);
}

// The key and the number of columns of each table as its description gives them. A
// complete table has exactly that many columns; the other products' tables carry only
// the key and the columns this system uses, so no more than the stated number.
struct StatedTable
{
    // Part of the identity of a row: SAYACLAR, RT_REPORTS and SIRKETLER are stated once for each
    // database, with their own keys or column counts.
    Database database;
    // The table's exact spelling. The lookup ignores case, but the test then compares the name as
    // written, so YEMEKSEPETI_Products has to keep its small letters.
    const char* name;
    const char* key;
    ColumnType keyType;
    // An exact count when complete is true, otherwise an upper limit. The company's SIRKETLER is
    // stated with 3 columns, for example, while its definition carries only one.
    std::size_t columnCount;
    bool complete;
};

// Each row becomes one test, named after its table, so a table may stand here only once per
// database. A table that belongs to several groups has its row under one heading: DEPO is found
// under Pos although the framework uses it too. When a column is added to a complete table, its
// count here has to grow with it.
const StatedTable kStatedTables[] = {
    // Framework
    {Database::Company, "SAYACLAR", "TABLENAME", ColumnType::String, 2, true},
    {Database::Company, "CONFIG", "CONFIGID", ColumnType::AutoInc, 7, true},
    {Database::Company, "SUBELER", "SUBEID", ColumnType::Integer, 65, true},
    // The 60 described columns and the two the login adds (MASRAFMERKEZLERI, OZELKODLAR).
    {Database::Company, "USER", "USERID", ColumnType::AutoInc, 62, true},
    {Database::Company, "USERD", "USERDID", ColumnType::AutoInc, 15, true},
    {Database::Company, "DOVIZ", "KODU", ColumnType::String, 4, true},
    {Database::Company, "DOVIZISL", "ID", ColumnType::AutoInc, 10, true},
    {Database::Company, "DOVIZBOZISL", "DOVIZBOZID", ColumnType::AutoInc, 15, true},
    {Database::Company, "LOG", "LOGID", ColumnType::AutoInc, 9, true},
    {Database::Company, "PTARIH", "TARIH", ColumnType::DateTime, 1, true},
    {Database::Company, "OTEL", "OTEL", ColumnType::String, 43, true},
    {Database::Company, "SBIRIM", "BIRIMID", ColumnType::AutoInc, 2, true},
    {Database::Company, "TAKVIM", "TARIH", ColumnType::DateTime, 1, true},
    {Database::Company, "FORMLAR", "FORMADI", ColumnType::String, 37, true},
    {Database::Company, "MESAJ", "ID", ColumnType::AutoInc, 6, true},
    {Database::Company, "TBL_NOTLAR", "NOT_ID", ColumnType::AutoInc, 15, true},
    {Database::Company, "REHBER", "COUNTER", ColumnType::AutoInc, 36, true},
    {Database::Company, "ERISIM", "ERISIMID", ColumnType::AutoInc, 6, true},
    {Database::Company, "GENELBILGI", "GENELBILGIID", ColumnType::AutoInc, 8, true},
    {Database::Company, "ISTAKIP", "ISTAKIPID", ColumnType::AutoInc, 14, true},
    {Database::Company, "ISTAKIPDEPARTMAN", "ISTAKIPDEPARTMANID", ColumnType::Integer, 2, true},
    {Database::Company, "RT_REPORTS", "REPORTID", ColumnType::Integer, 30, true},
    {Database::Company, "FORMDETAY", "FORMDETAYID", ColumnType::Integer, 24, true},
    {Database::Company, "SUBEFIRMALAR", "ID", ColumnType::Integer, 34, true},
    {Database::Company, "MANUAL", "KONUID", ColumnType::AutoInc, 6, true},
    // Setup
    {Database::Setup, "SAYACLAR", "TABLENAME", ColumnType::String, 2, true},
    {Database::Setup, "OPTIONS", "ID", ColumnType::AutoInc, 8, true},
    {Database::Setup, "CITIES", "ID", ColumnType::AutoInc, 4, true},
    {Database::Setup, "EFATURA_FIRMA", "ID", ColumnType::AutoInc, 6, true},
    {Database::Setup, "LANGCODE", "LANGCODE", ColumnType::String, 2, true},
    {Database::Setup, "LANGDICT", "ID", ColumnType::AutoInc, 13, true},
    {Database::Setup, "REPORTS", "UUID", ColumnType::Guid, 7, true},
    {Database::Setup, "RT_REPORTS", "GUID", ColumnType::String, 46, true},
    {Database::Setup, "RT_USERRIGHTS", "RT_USERRIGHTSID", ColumnType::AutoInc, 4, true},
    {Database::Setup, "SIRKETLER", "SIRKETID", ColumnType::AutoInc, 5, true},
    {Database::Setup, "SIRKETLER_YETKI", "SIRKETYETKIID", ColumnType::AutoInc, 4, true},
    {Database::Setup, "TRANSACTION_LOG", "UUID", ColumnType::Guid, 8, true},
    {Database::Setup, "TRANSACTION_SQLS", "ID", ColumnType::AutoInc, 4, true},
    {Database::Setup, "KDVMUAFTANIM", "ID", ColumnType::AutoInc, 5, true},
    {Database::Setup, "FATURA_TEVORAN", "TEVORAN", ColumnType::String, 4, true},
    {Database::Setup, "LOCATIONS", "ID", ColumnType::AutoInc, 4, true},
    {Database::Setup, "DESIGNES", "ID", ColumnType::AutoInc, 7, true},
    // Pos
    {Database::Company, "FISARSIV", "FISCOUNTER", ColumnType::Integer, 95, true},
    {Database::Company, "FSSTRARV", "COUNTER", ColumnType::AutoInc, 24, true},
    {Database::Company, "MASALAR", "MASAID", ColumnType::AutoInc, 10, true},
    {Database::Company, "ADSIADE", "COUNTER", ColumnType::AutoInc, 24, true},
    {Database::Company, "GARSON", "GKODU", ColumnType::String, 9, true},
    {Database::Company, "JOQ_CARI", "CARIID", ColumnType::Integer, 127, true},
    {Database::Company, "CARIISL", "CARIISLID", ColumnType::AutoInc, 62, true},
    {Database::Company, "ADSONODEME", "ADSONODEMEID", ColumnType::AutoInc, 12, true},
    {Database::Company, "POSDEPARTMANPUAN", "COUNTER", ColumnType::AutoInc, 8, true},
    {Database::Company, "GARSONPRIM", "GARSONPRIMID", ColumnType::Integer, 4, true},
    {Database::Company, "KLAVUZ", "KONUID", ColumnType::AutoInc, 10, true},
    {Database::Company, "POSPARAPUAN", "COUNTER", ColumnType::AutoInc, 8, true},
    {Database::Company, "SIPARAMALOG", "SIPARAMALOGID", ColumnType::AutoInc, 4, true},
    {Database::Company, "SIPDAGITIM", "SIPDAGITIMID", ColumnType::Integer, 10, true},
    {Database::Company, "GARSONGRUP", "GGRUPID", ColumnType::AutoInc, 3, true},
    {Database::Company, "GARSONGRUPYETKI", "GYETKIID", ColumnType::AutoInc, 4, true},
    {Database::Company, "OZELLIK", "OZELLIKID", ColumnType::AutoInc, 5, true},
    {Database::Company, "DEPO", "DEPOID", ColumnType::Integer, 13, true}, // the framework's 12 and ADI
    {Database::Company, "HHOUR", "HHOURID", ColumnType::AutoInc, 8, true},
    {Database::Company, "PLAN", "PLANID", ColumnType::AutoInc, 21, true},
    {Database::Company, "KONTURTAKIP", "KONTURID", ColumnType::Integer, 16, true},
    {Database::Company, "UFIYAT", "UFIYATID", ColumnType::AutoInc, 12, true},
    {Database::Company, "XRAP", "ID", ColumnType::AutoInc, 5, true},
    {Database::Company, "ZRAPSET", "FISCOUNTER", ColumnType::Integer, 2, true},
    {Database::Company, "ADSSATIR_BARKOD", "ID", ColumnType::AutoInc, 7, true},
    {Database::Company, "INDTANIM", "INDID", ColumnType::Integer, 23,
     true}, // 21 listed, and URUNKODLARI and PAN that the room-charge discounts read
    {Database::Company, "ADISYONODEME", "ID", ColumnType::Integer, 6, true},
    {Database::Company, "ADISYONODEMETURU", "ID", ColumnType::Integer, 4, true},
    {Database::Company, "YEMEKSEPETI_Products", "Id", ColumnType::String, 6, true},
    {Database::Company, "YEMEKSEPETI_Options", "Id", ColumnType::String, 6, true},
    {Database::Company, "YEMEKSEPETI_Orders", "Id", ColumnType::Integer, 25, true},
    {Database::Company, "YEMEKSEPETI_OrderProducts", "Counter", ColumnType::AutoInc, 12, true},
    {Database::Company, "YEMEKSEPETI_OrderProductOptions", "Counter", ColumnType::AutoInc, 6, true},
    {Database::Company, "ADSODEME", "ADSODEMEID", ColumnType::AutoInc, 12, true},
    {Database::Company, "MUSTERI", "MUSTERIID", ColumnType::AutoInc, 25, true},
    {Database::Company, "STOK", "STOKID", ColumnType::Integer, 144, true},
    {Database::Company, "STOKGRUP", "KODU", ColumnType::String, 27, true},
    {Database::Company, "COMOSENSE_ASSETS", "KeyCode", ColumnType::String, 11, true},
    // FrontOffice
    {Database::Company, "ENERJICIHAZ", "ENERJICIHAZID", ColumnType::Integer, 6, false},
    {Database::Company, "ENERJITUKETIM", "ENERJITUKETIMID", ColumnType::Integer, 7, false},
    {Database::Company, "YONRAPALTBASLIK", "ALTBASLIK", ColumnType::String, 2, false},
    {Database::Company, "REZONODEME", "ONODEMEID", ColumnType::Integer, 13, false},
    {Database::Company, "RESDAYSUPDATE", "RESDAYSUPDATEID", ColumnType::Integer, 13, false},
    {Database::Company, "ENERJIFIYAT", "ENERJIFIYATID", ColumnType::Integer, 5, false},
    {Database::Company, "REZEKFIYAT", "IDREZEK", ColumnType::AutoInc, 18, false},
    {Database::Company, "REZINDTUR", "REZINDTURID", ColumnType::Integer, 2, false},
    {Database::Company, "RESSTOP", "ACSTOPID", ColumnType::AutoInc, 10, false},
    {Database::Company, "CRMTERCIH", "CRMTERCIHID", ColumnType::AutoInc, 2, false},
    {Database::Company, "YONRAPBASLIK", "BASLIK", ColumnType::String, 2, false},
    {Database::Company, "OTELBUTCE", "BUTCEID", ColumnType::AutoInc, 23, false},
    {Database::Company, "YONRAPGRUP", "YONRAPGRUPID", ColumnType::Integer, 6, false},
    {Database::Company, "YONRAP", "YONRAPID", ColumnType::Integer, 6, false},
    {Database::Company, "YONRAPDATABANK", "YONRAPDATABANKID", ColumnType::Integer, 11, false},
    {Database::Company, "YONRAPACIKLAMA", "ACIKLAMA", ColumnType::String, 2, false},
    {Database::Company, "REZEVENT", "REZEVENTID", ColumnType::AutoInc, 7, false},
    {Database::Company, "STKAYNAK", "KAYNAK", ColumnType::String, 3, false},
    {Database::Company, "STMARKET", "MARKET", ColumnType::String, 3, false},
    {Database::Company, "YONRAPGRUPSATIR", "YONRAPGRUPSATIRID", ColumnType::Integer, 8, false},
    {Database::Company, "FOBUTCEODATIPI", "FOBUTCEODATIPIID", ColumnType::Integer, 12, false},
    {Database::Company, "FOBUTCEMARKET", "FOBUTCEMARKETID", ColumnType::Integer, 40, false},
    {Database::Company, "FOBUTCEAY", "FOBUTCEAYID", ColumnType::Integer, 57, false},
    {Database::Company, "ODALAR", "ODAID", ColumnType::AutoInc, 29, false},
    {Database::Company, "FOLYOROUTE", "ROUTEID", ColumnType::AutoInc, 10, false},
    {Database::Company, "ACFIYATALTLIMIT", "ACFIYATALTLIMITID", ColumnType::AutoInc, 5, false},
    {Database::Company, "OTELSEZON", "OTELSEZONID", ColumnType::AutoInc, 5, false},
    {Database::Company, "FORECAST_GENEL_GECMIS", "FCGENELGECMISID", ColumnType::AutoInc, 100, false},
    {Database::Company, "PANFIYAT", "PANFIYATID", ColumnType::AutoInc, 16, false},
    {Database::Company, "FOBUTCEDEPARTMAN", "FOBUTCEDEPARTMANID", ColumnType::Integer, 12, false},
    {Database::Company, "FORECAST_MARKET_GECMIS", "FORECASTMARKETGECMISID", ColumnType::AutoInc, 97, false},
    {Database::Company, "REZSEGMENT", "SEGMENT", ColumnType::String, 2, false},
    {Database::Company, "ANKETKATEGORI", "ANKETKATEGORIID", ColumnType::Integer, 2, false},
    {Database::Company, "REZHIZLILISTE", "LISTEID", ColumnType::AutoInc, 4, false},
    {Database::Company, "REZPUAN", "REZPUANID", ColumnType::AutoInc, 8, false},
    {Database::Company, "OTOBILGILENDIRME", "OTOBILGILENDIRMEID", ColumnType::Integer, 24, false},
    {Database::Company, "DUYURU", "DUYURUID", ColumnType::Integer, 11, false},
    {Database::Company, "SIKAYETTUR", "SIKAYETTURID", ColumnType::Integer, 2, false},
    {Database::Company, "REKLAMASYON", "REKLAMASYONID", ColumnType::Integer, 11, false},
    {Database::Company, "MISAFIRGECMIS", "MISAFIRGECMISID", ColumnType::AutoInc, 10, false},
    {Database::Company, "FCOTELLER", "FCOTELLERID", ColumnType::AutoInc, 10, false},
    {Database::Company, "DTKONTRAT", "KONTRATID", ColumnType::Integer, 30, false},
    {Database::Company, "AKTIVITETANIM", "AKTIVITETANIMID", ColumnType::Integer, 6, false},
    {Database::Company, "AKTIVITEYERI", "AKTIVITEYERIID", ColumnType::Integer, 4, false},
    {Database::Company, "OTOBILGIZAMANTANIMI", "OTOBILGIZAMANTANIMIID", ColumnType::Integer, 13, false},
    {Database::Company, "OTOBILGIZAMAN", "OTOBILGIZAMANID", ColumnType::Integer, 5, false},
    {Database::Company, "OTOBILGIRAPORTANIMI", "OTOBILGIRAPORTANIMIID", ColumnType::Integer, 9, false},
    {Database::Company, "OTOBILGIRAPOR", "OTOBILGIRAPORID", ColumnType::Integer, 4, false},
    {Database::Company, "ANKET", "ANKETID", ColumnType::Integer, 19, false},
    {Database::Company, "RESTREZERV", "RESTREZID", ColumnType::Integer, 22, false},
    {Database::Company, "CRMMAIL", "MAILSENTID", ColumnType::AutoInc, 7, false},
    {Database::Company, "REZDURUM", "REZDURUMID", ColumnType::Integer, 7, false},
    {Database::Company, "SADAKATKARTLOG", "SADAKATKARTLOGID", ColumnType::AutoInc, 13, false},
    {Database::Company, "SADAKATKART", "SADAKATKARTID", ColumnType::Integer, 8, false},
    {Database::Company, "PROFATURA", "PROFATID", ColumnType::Integer, 14, false},
    {Database::Company, "CRMCEVAP", "CRMCEVAPID", ColumnType::AutoInc, 6, false},
    {Database::Company, "ANKETCEVAP", "CEVAPID", ColumnType::AutoInc, 5, false},
    {Database::Company, "ANKETDEPART", "DEPART", ColumnType::String, 4, false},
    {Database::Company, "BANKET", "BANKETID", ColumnType::AutoInc, 68, false},
    {Database::Company, "CRMMAILLIST", "CRMMAILLISTID", ColumnType::AutoInc, 4, false},
    {Database::Company, "ODATIPRESIM", "ODATIPRESIMID", ColumnType::AutoInc, 4, false},
    {Database::Company, "CRMMISAFIREKKOSUL", "EKKOSULID", ColumnType::AutoInc, 3, false},
    {Database::Company, "ACENTA_FIYAT", "ID", ColumnType::AutoInc, 41, false},
    {Database::Company, "ACENTA_FIYAT_OZELDURUM", "ID", ColumnType::AutoInc, 9, false},
    {Database::Company, "ACENTA_INDIRIM_INDIRIM", "ID", ColumnType::Integer, 4, false},
    {Database::Company, "ACENTA_INDIRIM", "ID", ColumnType::AutoInc, 30, false},
    {Database::Company, "ACENTA_FIYAT_INDIRIM", "ID", ColumnType::AutoInc, 5, false},
    {Database::Company, "ACENTA_REZARALIK", "ID", ColumnType::Integer, 8, false},
    {Database::Company, "ACENTA_ODATIP", "ID", ColumnType::AutoInc, 4, false},
    {Database::Company, "ACENTA_SEZON", "ID", ColumnType::AutoInc, 7, false},
    {Database::Company, "REZKISI", "REZKISIID", ColumnType::AutoInc, 20, false},
    {Database::Company, "RESDAYS", "RESDAYID", ColumnType::AutoInc, 50, false},
    {Database::Company, "RESOPS", "RESOPSID", ColumnType::Integer, 13, false},
    {Database::Company, "CRMSoru", "CRMSORUID", ColumnType::AutoInc, 3, false},
    {Database::Company, "RES", "KNO", ColumnType::Integer, 124, false},
    {Database::Company, "FOLYOISL", "COUNTER", ColumnType::AutoInc, 39, false},
    {Database::Company, "ODATIP", "ODATIP", ColumnType::String, 9, false},
    {Database::Company, "GELIRGRUP", "GGID", ColumnType::AutoInc, 24, false},
    {Database::Company, "DEPART", "KODU", ColumnType::String, 20, false},
    {Database::Company, "ACENTAINDIRIMGRUP", "ID", ColumnType::AutoInc, 4, false},
    {Database::Company, "ACENTAINDIRIMTANIM", "ID", ColumnType::Integer, 7, false},
    {Database::Company, "ACENTAFIYATTIPI", "ID", ColumnType::AutoInc, 3, false},
    {Database::Company, "GYRAP", "TARIH", ColumnType::DateTime, 288, false},
    {Database::Company, "SIKAYET", "SIKAYETID", ColumnType::AutoInc, 24, false},
    {Database::Company, "HKDURUM", "TARIH", ColumnType::DateTime, 34, false},
    {Database::Company, "HAVADRM", "TARIH", ColumnType::DateTime, 5, false},
    {Database::Company, "KAYIP", "KAYIPID", ColumnType::AutoInc, 21, false},
    {Database::Company, "ODAOO", "ODAOOID", ColumnType::AutoInc, 9, false},
    {Database::Company, "OTEL_CARI_ODEME", "ID", ColumnType::AutoInc, 11, false},
    {Database::Company, "OTEL_KASABANKA", "ID", ColumnType::AutoInc, 5, false},
    {Database::Company, "ACENTA", "ACENTAID", ColumnType::Integer, 128, false},
    // Sales
    {Database::Company, "STSTEMSILCI", "STEMSILCIID", ColumnType::AutoInc, 16, false},
    {Database::Company, "STFIRMA", "FIRMAID", ColumnType::AutoInc, 42, false},
    {Database::Company, "STRAKIP", "RAKIPKODU", ColumnType::String, 2, false},
    {Database::Company, "STMETIN", "METINKODU", ColumnType::String, 3, false},
    {Database::Company, "STKONTRAT", "KONTRATID", ColumnType::Integer, 8, false},
    {Database::Company, "STGORUSME", "GORUSMEID", ColumnType::AutoInc, 19, false},
    {Database::Company, "STYETKILI", "YETKILIID", ColumnType::AutoInc, 34, false},
    {Database::Company, "BANMENU", "MENUID", ColumnType::AutoInc, 6, false},
    {Database::Company, "STURUN", "URUNKODU", ColumnType::String, 2, false},
    {Database::Company, "STTEKLIF", "TEKLIFID", ColumnType::Integer, 10, false},
    {Database::Company, "STSTAKIP", "STAKIPID", ColumnType::Integer, 37, false},
    {Database::Company, "BANKETEKIPISL", "BANEKIPISLID", ColumnType::AutoInc, 5, false},
    {Database::Company, "BANEKIPMAN", "EKIPMANID", ColumnType::AutoInc, 7, false},
    {Database::Company, "BANSAAT", "BANSAAT", ColumnType::DateTime, 1, false},
    {Database::Company, "BANMASA", "MASADUZEN", ColumnType::String, 1, false},
    {Database::Company, "BANKETYER", "YERNO", ColumnType::String, 5, false},
    {Database::Company, "BANKETPAKET", "PAKETID", ColumnType::AutoInc, 3, false},
    {Database::Company, "BANKETGELIR", "BANKETGELIRID", ColumnType::Integer, 12, false},
    {Database::Company, "BANKETMENUISL", "BANKETMENUISL", ColumnType::AutoInc, 5, false},
    {Database::Company, "AKTIVITE", "ID", ColumnType::AutoInc, 23, false},
    {Database::Company, "RESTTANIM", "RESTID", ColumnType::Integer, 27, false},
    {Database::Company, "BANTUR", "BANKETTUR", ColumnType::String, 5, false},
    {Database::Company, "BANSERVIS", "SERVIS", ColumnType::String, 3, false},
    {Database::Company, "BANSARTLAR", "SARTLAR", ColumnType::String, 1, false},
    {Database::Company, "BANSALON", "BSALONID", ColumnType::Integer, 19, false},
    {Database::Company, "RESTMASA", "MASAID", ColumnType::Integer, 6, false},
    {Database::Company, "ANKETSORU", "SORUID", ColumnType::Integer, 13, false},
    {Database::Company, "MISYORUM", "MISYORUMID", ColumnType::AutoInc, 20, false},
    {Database::Company, "CRMMAILSBL", "MAILSBLID", ColumnType::Integer, 16, false},
    {Database::Company, "CRMEKSBL", "MAILSBLID", ColumnType::Integer, 11, false},
    {Database::Company, "CRMEKMAIL", "MAILSENTID", ColumnType::AutoInc, 6, false},
    {Database::Company, "CRMSMSSBL", "SMSSBLID", ColumnType::Integer, 6, false},
    {Database::Company, "CRMSMS", "SMSSENTID", ColumnType::AutoInc, 6, false},
    {Database::Company, "CRMSBL", "ID", ColumnType::AutoInc, 11, false},
    {Database::Company, "CRMSORUSECENEK", "COUNTER", ColumnType::AutoInc, 3, false},
    // Accounting
    {Database::Company, "MUH_YETKIKOD", "YETKIID", ColumnType::AutoInc, 3, false},
    {Database::Company, "MUH_AKILLIFIS", "AKILLIFISID", ColumnType::Integer, 11, false},
    {Database::Company, "MUH_AKILLIHESAPISL", "ISLEMID", ColumnType::AutoInc, 9, false},
    {Database::Company, "MUH_BANKAEKSTRE", "ID", ColumnType::AutoInc, 7, false},
    {Database::Company, "MUH_BANKAEKSTRE_DETAY", "ID", ColumnType::AutoInc, 11, false},
    {Database::Company, "MUH_BANKAHESAP", "ID", ColumnType::AutoInc, 9, false},
    {Database::Company, "MUH_BANKASUBETANIM", "BANKASUBEID", ColumnType::Integer, 5, false},
    {Database::Company, "MUH_BANKATANIM", "BANKAID", ColumnType::Integer, 3, false},
    {Database::Company, "MUH_CEK", "CEKID", ColumnType::Integer, 12, false},
    {Database::Company, "MUH_DEMIRBAS", "DEMID", ColumnType::AutoInc, 33, false},
    {Database::Company, "MUH_DEMIRBAS_AMORTISMAN", "ID", ColumnType::AutoInc, 8, false},
    {Database::Company, "MUH_DEMIRBAS_OMUR", "OMURID", ColumnType::AutoInc, 5, false},
    {Database::Company, "MUH_DEMIRBAS_YILAY", "ID", ColumnType::AutoInc, 3, false},
    {Database::Company, "MUH_DEMIRBASBARKOD", "BARKODID", ColumnType::AutoInc, 8, false},
    {Database::Company, "MUH_DEMIRBASGRUP", "GRUPID", ColumnType::AutoInc, 9, false},
    {Database::Company, "MUH_DEMIRBASYER", "YERID", ColumnType::AutoInc, 3, false},
    {Database::Company, "MUH_DEPGG", "ID", ColumnType::AutoInc, 12, false},
    {Database::Company, "MUH_ENERJI", "ENERJIID", ColumnType::AutoInc, 3, false},
    {Database::Company, "MUH_ENERJITUKETIM", "ETUKETIMID", ColumnType::AutoInc, 10, false},
    {Database::Company, "MUH_FATODEME", "ODEMEID", ColumnType::AutoInc, 11, false},
    {Database::Company, "MUH_FATVERGI", "VERGIID", ColumnType::AutoInc, 5, false},
    {Database::Company, "MUH_FIS", "FISID", ColumnType::Integer, 51, false},
    {Database::Company, "MUH_FISACIKLAMA", "ID", ColumnType::AutoInc, 3, false},
    {Database::Company, "MUH_GRUP", "GRUPID", ColumnType::AutoInc, 6, false},
    {Database::Company, "MUH_HESAP", "HESAPID", ColumnType::Integer, 63, false},
    {Database::Company, "MUH_HESAP_ALTCARI", "ALTCARIID", ColumnType::Integer, 61, false},
    {Database::Company, "MUH_HESAPGRUP", "HESAPGRUPID", ColumnType::AutoInc, 4, false},
    {Database::Company, "MUH_HESAPISL", "ISLEMID", ColumnType::AutoInc, 46, false},
    {Database::Company, "MUH_KARZARAR", "ID", ColumnType::AutoInc, 29, false},
    {Database::Company, "MUH_OTELBUTCE", "BUTCEID", ColumnType::AutoInc, 22, false},
    {Database::Company, "MUH_POSMASA", "MASANO", ColumnType::String, 5, false},
    {Database::Company, "MUH_SATINALMA", "ID", ColumnType::AutoInc, 13, false},
    {Database::Company, "MUH_SATINALMA_ANLASMA", "ANLASMAID", ColumnType::AutoInc, 7, false},
    {Database::Company, "MUH_SATINALMA_ANLASMAISL", "ANLASMAISLID", ColumnType::AutoInc, 9, false},
    {Database::Company, "MUH_SATINALMA_GECMIS", "ID", ColumnType::AutoInc, 6, false},
    {Database::Company, "MUH_SATINALMAISL", "ID", ColumnType::AutoInc, 20, false},
    {Database::Company, "MUH_SATINALMAISL_TEKLIF", "TEKLIFID", ColumnType::AutoInc, 8, false},
    {Database::Company, "MUH_SATISTEMSILCISI", "STID", ColumnType::AutoInc, 3, false},
    {Database::Company, "MUH_SATINALMADURUM", "DURUMID", ColumnType::Integer, 6, false},
    {Database::Company, "SAYIM2", "SAYIMID", ColumnType::AutoInc, 22, false},
    {Database::Company, "FATURA", "FATID", ColumnType::Integer, 107, false},
    {Database::Company, "FATISL", "FATISLID", ColumnType::AutoInc, 59, false},
    {Database::Company, "SAYIMLAR", "SAYIMID", ColumnType::AutoInc, 13, false},
    {Database::Company, "DEPOFIS", "DEPOFISID", ColumnType::Integer, 28, false},
    {Database::Company, "DEPOFISISL", "DEPOFISISLID", ColumnType::AutoInc, 22, false},
    {Database::Company, "TUKETIMFIS", "DEPOFISID", ColumnType::Integer, 24, false},
    {Database::Company, "TUKETIMFISISL", "DEPOFISISLID", ColumnType::AutoInc, 22, false},
    {Database::Company, "BARKOD", "BARKODID", ColumnType::Integer, 15, false},
    {Database::Company, "TALEPFIS", "TALEPFISID", ColumnType::Integer, 16, false},
    {Database::Company, "TALEPFISISL", "TALEPFISISLID", ColumnType::Integer, 14, false},
    {Database::Company, "RECETE", "RECETEID", ColumnType::AutoInc, 17, false},
    {Database::Company, "MUHDONEM", "DONEMID", ColumnType::AutoInc, 5, false},
    {Database::Company, "BAYI", "BAYIID", ColumnType::Integer, 3, false},
    {Database::Company, "DEPGGGUNLUK", "DEPGGID", ColumnType::AutoInc, 9, false},
    {Database::Company, "SATIST", "SATISID", ColumnType::Integer, 4, false},
    {Database::Company, "SAYIMDONEM", "SAYIMDONEMID", ColumnType::AutoInc, 17, false},
    {Database::Company, "STOKMIADBAKIYE", "STOKMIADBAKIYEID", ColumnType::AutoInc, 6, false},
    {Database::Company, "KDVTANIM", "KDVTANIMID", ColumnType::Integer, 13, false},
    // Club
    {Database::Company, "UYEKART", "UYEID", ColumnType::Integer, 121, false},
    {Database::Company, "UYELIKTIP", "UTIPID", ColumnType::AutoInc, 10, false},
    {Database::Company, "UYENOTLAR", "UYENOTID", ColumnType::AutoInc, 7, false},
    {Database::Company, "UYEOLCUM", "UYEOLCUMID", ColumnType::AutoInc, 17, false},
    {Database::Company, "UYESAGLIK", "SAGLIKID", ColumnType::AutoInc, 34, false},
    {Database::Company, "UYEISLEM", "UYEISLEMID", ColumnType::AutoInc, 24, false},
    {Database::Company, "UYEGELIS", "UYEGELISID", ColumnType::AutoInc, 21, false},
    {Database::Company, "UYEFOTO", "FOTOID", ColumnType::AutoInc, 4, false},
    {Database::Company, "UYEEGZERSIZ", "MAKINE", ColumnType::String, 11, false},
    {Database::Company, "UYEBONUS", "UYEBONUSID", ColumnType::AutoInc, 7, false},
    {Database::Company, "KRAKTIVITE", "AKTID", ColumnType::Integer, 3, false},
    {Database::Company, "KRALET", "ALETID", ColumnType::Integer, 10, false},
    {Database::Company, "KRALETGOREVLI", "RECID", ColumnType::AutoInc, 4, false},
    {Database::Company, "KRALETOFF", "ALETOFFID", ColumnType::Integer, 7, false},
    {Database::Company, "KRGMEKAN", "GMEKANID", ColumnType::Integer, 4, false},
    {Database::Company, "KRGOREVLI", "GOREVLIID", ColumnType::Integer, 12, false},
    {Database::Company, "KRGRVLOFF", "GOREVLIOFFID", ColumnType::Integer, 7, false},
    {Database::Company, "KRGUN", "GUNID", ColumnType::Integer, 2, false},
    {Database::Company, "KRHIZMET", "HIZMETID", ColumnType::Integer, 21, false},
    {Database::Company, "KRHIZMETALET", "RECID", ColumnType::AutoInc, 4, false},
    {Database::Company, "KRHIZMETGOREVLI", "RECID", ColumnType::AutoInc, 4, false},
    {Database::Company, "KRHIZMETOFF", "HIZMETOFFID", ColumnType::Integer, 7, false},
    {Database::Company, "KRMEKAN", "MEKANID", ColumnType::Integer, 8, false},
    {Database::Company, "KRMEKANALET", "RECID", ColumnType::AutoInc, 4, false},
    {Database::Company, "KRMEKANGOREVLI", "RECID", ColumnType::AutoInc, 4, false},
    {Database::Company, "KRMEKANHIZMET", "RECID", ColumnType::AutoInc, 4, false},
    {Database::Company, "KRMEKANOFF", "MEKANOFFID", ColumnType::Integer, 7, false},
    {Database::Company, "KRSATAN", "SATANID", ColumnType::Integer, 6, false},
    {Database::Company, "KRUYEAKT", "UAKTID", ColumnType::Integer, 5, false},
    {Database::Company, "KRUYECOCUK", "UYECOCUKID", ColumnType::Integer, 12, false},
    {Database::Company, "KRUYEKAYIP", "UKAYIPID", ColumnType::Integer, 8, false},
    {Database::Company, "KRUYEKIMLIK", "UYEID", ColumnType::AutoInc, 33, false},
    {Database::Company, "KRUYESIKAYET", "USIKAYETID", ColumnType::Integer, 6, false},
    {Database::Company, "KRUYEUYELIK", "UUYELIKID", ColumnType::Integer, 24, false},
    {Database::Company, "KRUYEISLEM", "KRISLEM_ID", ColumnType::AutoInc, 13, false},
    {Database::Company, "UYEMISAFIR", "ID", ColumnType::AutoInc, 9, false},
    {Database::Company, "KRUYEINDIRIM", "ID", ColumnType::AutoInc, 4, false},
    {Database::Company, "UYETAKSIT", "TAKSITID", ColumnType::Integer, 3, false},
    {Database::Company, "KRUYELIK_DONDURMA", "ID", ColumnType::AutoInc, 6, false},
    {Database::Company, "AJANDA", "ID", ColumnType::Integer, 58, false},
    {Database::Company, "ISLEMTIP", "ISLEMADI", ColumnType::String, 4, false},
    {Database::Company, "KRUYEGIRIS_IZIN", "ID", ColumnType::Integer, 6, false},
    {Database::Company, "AJANDA_LOG", "ID", ColumnType::AutoInc, 6, false},
    {Database::Company, "UYEKREDIKARTI", "ID", ColumnType::Integer, 9, false},
    {Database::Company, "KRUTIP_FIYAT", "FIYATID", ColumnType::Integer, 6, false},
    {Database::Company, "EGZERSIZ", "EGZERSIZID", ColumnType::Integer, 9, false},
    {Database::Company, "KRSTOKHAREKET", "ID", ColumnType::Integer, 4, false},
    {Database::Company, "SIRKETLER", "SIRKETID", ColumnType::AutoInc, 3, false},
    {Database::Company, "KRSTOKISLEM", "ID", ColumnType::Integer, 5, false},
    {Database::Company, "KRHIZMETGRUP", "GRUPID", ColumnType::Integer, 3, false},
    {Database::Company, "KRINDIRIMKURAL", "ID", ColumnType::AutoInc, 8, false},
};

// GoogleTest finds this function through the namespace of its argument, so it has to stay beside
// the type. Without it, a failing case would be printed as the raw bytes of the struct instead of
// the table's name.
void PrintTo(const StatedTable& stated, std::ostream* os)
{
    *os << stated.name;
}

// Only ties the parameter type to the suite name. It has no set-up because the definitions are
// read and never changed.
class StatedTableTest : public ::testing::TestWithParam<StatedTable>
{
};

// A complete table must match its count exactly: USER passes with 62 columns and fails with 61 or
// 63. A partial table such as ENERJICIHAZ, stated with 6, may have fewer columns but not more. The
// partial flag of the definition has to agree with the row in both cases, so completing a table
// means changing the definition and its row together.
TEST_P(StatedTableTest, KeyAndColumnCountAsDescribed)
{
    const StatedTable& stated = GetParam();
    const TableDef* table = schema::FindTable(stated.name, stated.database);
    // Ends this case before the null pointer is used below; the other rows are separate tests and
    // still run.
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->name, stated.name);
    EXPECT_EQ(schema::KeyColumn(*table).name, stated.key);
    EXPECT_EQ(schema::KeyColumn(*table).type, stated.keyType);
    if (stated.complete) {
        EXPECT_EQ(table->columns.size(), stated.columnCount);
        EXPECT_FALSE(table->partial);
    } else {
        EXPECT_LE(table->columns.size(), stated.columnCount);
        EXPECT_TRUE(table->partial);
    }
}

// The prefix keeps the generated names apart, since GoogleTest refuses two equal names in a suite:
// the two counter tables run as SAYACLAR and Setup_SAYACLAR. The names may hold only letters,
// digits and underscores, which limits what can be used here unchanged.
INSTANTIATE_TEST_SUITE_P(Tables, StatedTableTest, ::testing::ValuesIn(kStatedTables),
                         [](const ::testing::TestParamInfo<StatedTable>& info) {
                             return std::string(info.param.database == Database::Setup ? "Setup_" : "") +
                                    info.param.name;
                         });

// The opposite direction of StatedTableTest, which starts from the rows and therefore cannot
// notice a table that has none.
TEST(TableDefs, EveryDescribedTableIsStated)
{
    // A table added to the complete groups without a line above fails here.
    for (const TableDef* table : AllTables()) {
        // Partial tables need no row, so one that is missing from the list above goes unreported.
        if (table->partial) {
            continue;
        }
        // Both the database and the name have to match. With the name alone, the company row of
        // SAYACLAR would also cover the setup table, and a missing setup row would pass.
        const auto stated =
            std::find_if(std::begin(kStatedTables), std::end(kStatedTables), [&](const StatedTable& s) {
                return s.database == schema::DatabaseOf(*table) && schema::SameName(s.name, table->name);
            });
        // The two live bill tables have no row above. Other tests pin them instead: FindTableTest
        // expects 63 columns for ADISYON, and the CopyColumns and view tests compare both tables
        // with their archives.
        const bool ownBillTable = table->name == "ADISYON" || table->name == "ADSSATIR";
        EXPECT_TRUE(stated != std::end(kStatedTables) || ownBillTable) << Label(*table);
    }
}

// Checks the key of each table for three things: that there is a column to serve as key, that its
// type is one of the listed kinds, and that it refuses NULL. A key of type Float, Boolean, Memo or
// Blob fails here.
TEST(TableDefs, KeyColumnCanBeCreatedWithTheTable)
{
    // The builder creates a table with its key only when the key is one of these kinds.
    const std::set<ColumnType> keyTypes = {ColumnType::Guid,    ColumnType::Integer,  ColumnType::SmallInt,
                                           ColumnType::AutoInc, ColumnType::DateTime, ColumnType::String};
    for (const TableDef* table : AllTables()) {
        // Comes before KeyColumn, which needs a column to return. A table without columns ends the
        // whole test, so the tables after it are not looked at in that run.
        ASSERT_FALSE(table->columns.empty()) << Label(*table);
        EXPECT_TRUE(keyTypes.contains(schema::KeyColumn(*table).type)) << Label(*table);
        EXPECT_FALSE(schema::AllowsNull(*table, schema::KeyColumn(*table))) << Label(*table);
    }
}

// Names are compared without case, so OzelKod1 and OZELKOD1 in one table would count as the same
// column.
TEST(TableDefs, ColumnNamesAreUniqueWithinATable)
{
    for (const TableDef* table : AllTables()) {
        std::set<std::string> names;
        for (const ColumnDef& column : table->columns) {
            EXPECT_FALSE(column.name.empty()) << Label(*table);
            // A name with one of these characters would need quoting or would break the lists that
            // ColumnList joins with plain commas and dots.
            EXPECT_EQ(column.name.find_first_of(" ,.[]`\"'"), std::string_view::npos) << column.name;
            // insert returns false in second when the key is already present, so the message names
            // the later of two equal columns.
            EXPECT_TRUE(names.insert(Upper(column.name)).second) << Label(*table) << "." << column.name;
        }
    }
}

// Within a database a name may occur once, whatever its case. This also shows that a table shared
// by two groups, such as DEPO, is listed once and not once per group.
TEST(TableDefs, TableNamesAreUniqueWithinADatabase)
{
    std::set<std::string> company;
    std::set<std::string> setup;
    for (const TableDef* table : schema::Tables(Database::Company)) {
        EXPECT_TRUE(company.insert(Upper(table->name)).second) << table->name;
    }
    for (const TableDef* table : schema::Tables(Database::Setup)) {
        EXPECT_TRUE(setup.insert(Upper(table->name)).second) << table->name;
    }
    // set_intersection needs both inputs sorted in the same order, which two sets of strings are.
    // The comparison is exact in both directions: a new name used in both databases fails here,
    // and so does one of the three expected names when it disappears from either side.
    std::set<std::string> inBoth;
    std::set_intersection(company.begin(), company.end(), setup.begin(), setup.end(),
                          std::inserter(inBoth, inBoth.begin()));
    // Each database has its own counters; the report definitions and the company list
    // exist in both with different layouts.
    EXPECT_EQ(inBoth, (std::set<std::string>{"RT_REPORTS", "SAYACLAR", "SIRKETLER"}));
}

// The sets field is a bit mask. Zero would leave a table in no group at all. The setup bit has to
// stand alone, while the company bits may be combined, as DEPO does with the framework and the
// POS.
TEST(TableDefs, EveryTableBelongsToOneDatabase)
{
    for (const TableDef* table : AllTables()) {
        EXPECT_NE(table->sets, 0u) << Label(*table);
        if ((table->sets & schema::kInSetup) != 0) {
            EXPECT_EQ(table->sets, schema::kInSetup) << Label(*table);
        }
    }
}

// The size of a string column must be above zero, and on any other type it must be exactly zero,
// so a length left on a column that was changed from String to Integer is noticed. The limits of
// bounded numbers are kept apart from this, in precision and scale.
TEST(TableDefs, OnlyStringColumnsHaveASize)
{
    for (const TableDef* table : AllTables()) {
        for (const ColumnDef& column : table->columns) {
            if (column.type == ColumnType::String) {
                EXPECT_GT(column.size, 0) << Label(*table) << "." << column.name;
            } else {
                EXPECT_EQ(column.size, 0) << Label(*table) << "." << column.name;
            }
        }
    }
}

// Collects the identity columns that are not their table's key and compares them with the known
// exceptions. GARSON is keyed by GKODU, STOKGRUP by KODU and the setup RT_REPORTS by GUID, and
// each has a running number beside that key. A new identity outside a key has to be added to the
// expected set on purpose.
TEST(TableDefs, IdentityColumnsOnlyWhereDescribed)
{
    std::set<std::string> identityOutsideKey;
    for (const TableDef* table : AllTables()) {
        const auto identities =
            std::count_if(table->columns.begin(), table->columns.end(),
                          [](const ColumnDef& c) { return c.type == ColumnType::AutoInc; });
        // A table can have one identity column only.
        EXPECT_LE(identities, 1) << Label(*table);
        // Starts at the second column because the key is the first one. An identity that is the
        // key itself, such as USERID, is therefore counted above but not collected here.
        for (const ColumnDef& column : table->columns.subspan(1)) {
            if (column.type == ColumnType::AutoInc) {
                identityOutsideKey.insert(Label(*table) + "." + std::string(column.name));
                // An identity refuses NULL even when it is not the key, because the server fills
                // it in for each new row.
                EXPECT_FALSE(schema::AllowsNull(*table, column));
            }
        }
    }
    EXPECT_EQ(identityOutsideKey,
              (std::set<std::string>{"GARSON.ID", "STOKGRUP.STOKGRUPID", "setup RT_REPORTS.REPORTID"}));
}

// GARSON shows the three cases in one table: GKODU refuses NULL as the key, ID refuses it as the
// identity, and ordinary columns such as GADI accept it.
TEST(TableDefs, OtherColumnsAllowNull)
{
    const TableDef* garson = schema::FindTable("GARSON");
    ASSERT_NE(garson, nullptr);
    EXPECT_FALSE(schema::AllowsNull(*garson, *schema::FindColumn(*garson, "GKODU")));
    EXPECT_FALSE(schema::AllowsNull(*garson, *schema::FindColumn(*garson, "ID")));
    EXPECT_TRUE(schema::AllowsNull(*garson, *schema::FindColumn(*garson, "GADI")));
    EXPECT_TRUE(schema::AllowsNull(*garson, *schema::FindColumn(*garson, "GGRUPID")));
}

// The constraint and the index of a key take their names from the table, with PK_ and IX_ in
// front. An index that a table declares itself has to avoid both: CONFIG uses IX_CONFIG_KEY, which
// differs from its key index IX_CONFIG.
TEST(TableDefs, KeyConstraintNames)
{
    const TableDef* user = schema::FindTable("USER");
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(schema::PrimaryKeyName(*user), "PK_USER");
    EXPECT_EQ(schema::KeyIndexName(*user), "IX_USER");
}

// Definitions keep the order and spelling in which they were written. Lookups ignore case but
// return the stored name, so a search for OZELKOD1 gives a column that still calls itself
// OzelKod1.
TEST(TableDefs, ColumnsKeepTheirOrderAndCase)
{
    const TableDef* orders = schema::FindTable("YEMEKSEPETI_OrderProducts");
    ASSERT_NE(orders, nullptr);
    // Guards the three fixed positions below; reading past the end of the columns would be
    // undefined.
    ASSERT_GE(orders->columns.size(), 3u);
    EXPECT_EQ(orders->columns[0].name, "Counter");
    EXPECT_EQ(orders->columns[1].name, "id");
    EXPECT_EQ(orders->columns[2].name, "OrderId");

    const TableDef* rehber = schema::FindTable("REHBER");
    ASSERT_NE(rehber, nullptr);
    ASSERT_NE(schema::FindColumn(*rehber, "OZELKOD1"), nullptr);
    EXPECT_EQ(schema::FindColumn(*rehber, "OZELKOD1")->name, "OzelKod1");
}

struct NamedColumn
{
    const char* table;
    const char* column;
    // Compared exactly, together with the size. The size is 0 for all types but String, in line
    // with OnlyStringColumnsHaveASize.
    ColumnType type;
    int size;
};

void PrintTo(const NamedColumn& column, std::ostream* os)
{
    *os << column.table << "." << column.column;
}

class ColumnTypeTest : public ::testing::TestWithParam<NamedColumn>
{
};

// Pins single columns whose type or width matters elsewhere, where StatedTableTest sees only the
// key and the number of columns. A column that becomes wider fails here as well, since the size is
// compared for equality and not as a minimum.
TEST_P(ColumnTypeTest, HasTheDescribedTypeAndSize)
{
    const NamedColumn& expected = GetParam();
    const TableDef* table = schema::FindTable(expected.table);
    ASSERT_NE(table, nullptr);
    const ColumnDef* column = schema::FindColumn(*table, expected.column);
    ASSERT_NE(column, nullptr);
    EXPECT_EQ(column->type, expected.type);
    EXPECT_EQ(column->size, expected.size);
}

// Word fields are integers, currency is float, an image is a blob; the POS data module's
// own tables and the columns the POS reads from the other products' tables.
INSTANTIATE_TEST_SUITE_P(Columns, ColumnTypeTest,
                         ::testing::Values(NamedColumn{"FORMLAR", "WSTATE", ColumnType::Integer, 0},
                                           NamedColumn{"SUBELER", "LOGO", ColumnType::Blob, 0},
                                           NamedColumn{"LOG", "ICERIK1", ColumnType::Memo, 0},
                                           NamedColumn{"ADISYON", "YAZCOUNT", ColumnType::Integer, 0},
                                           NamedColumn{"ADISYON", "INDTOPLAM", ColumnType::Float, 0},
                                           NamedColumn{"ADISYON", "FKISINO", ColumnType::String, 5},
                                           NamedColumn{"ADISYON", "MUSTERIADI", ColumnType::String, 100},
                                           NamedColumn{"FISARSIV", "MUSTERIADI", ColumnType::String, 100},
                                           NamedColumn{"ADISYON", "KISI", ColumnType::SmallInt, 0},
                                           NamedColumn{"ADSSATIR", "COUNTER", ColumnType::AutoInc, 0},
                                           NamedColumn{"ADSSATIR", "ZAYII", ColumnType::Boolean, 0},
                                           NamedColumn{"DEPO", "ADI", ColumnType::String, 25},
                                           NamedColumn{"INDTANIM", "URUNKODLARI", ColumnType::String, 1000},
                                           NamedColumn{"CIN", "HLIMITI", ColumnType::Float, 0},
                                           NamedColumn{"RES", "DURUM", ColumnType::String, 20},
                                           NamedColumn{"FOLYOISL", "FOLYONO", ColumnType::Integer, 0},
                                           NamedColumn{"DEPOFISISL", "DEPOFISID", ColumnType::Integer, 0},
                                           NamedColumn{"CARI", "KARTNO", ColumnType::String, 25},
                                           NamedColumn{"RECETE", "URUNKODU", ColumnType::String, 30},
                                           NamedColumn{"RECETE", "STOKKODU", ColumnType::String, 30}),
                         [](const ::testing::TestParamInfo<NamedColumn>& info) {
                             // Names a case by table and column, for example ADISYON_KISI, so a
                             // column can be listed only once.
                             return std::string(info.param.table) + "_" + info.param.column;
                         });

// Passwords are kept as libsodium hashes of up to 128 characters.
class PasswordColumnTest : public ::testing::TestWithParam<std::pair<const char*, const char*>>
{
};

// The width is a minimum: a wider column passes, a narrower one fails. A hash that lost its last
// characters could no longer be verified against any password, so the column has to hold the
// longest one whole.
TEST_P(PasswordColumnTest, HoldsAHash)
{
    const TableDef* table = schema::FindTable(GetParam().first);
    ASSERT_NE(table, nullptr);
    const ColumnDef* column = schema::FindColumn(*table, GetParam().second);
    ASSERT_NE(column, nullptr);
    EXPECT_EQ(column->type, ColumnType::String);
    EXPECT_GE(column->size, 128);
}

// The cases are named by table only, so a second password column of the same table would need the
// column in its name as well. Each pair is deduced as two const char pointers, which is the
// parameter type of the suite.
INSTANTIATE_TEST_SUITE_P(Passwords, PasswordColumnTest,
                         ::testing::Values(std::pair{"USER", "SIFRESI"}, std::pair{"GARSON", "GSIFRE"},
                                           std::pair{"GARSONGRUP", "SIFRE"}),
                         [](const auto& info) { return std::string(info.param.first); });

// The lookup uses small letters, so it also relies on names being found without regard to case.
// The three columns together form the unique key: the same KEYNAME may occur again under another
// SECTIONSTR or PROGNAME. ignoreDuplicates is off here, unlike in the dictionary index further
// down.
TEST(TableDefs, ConfigHasAUniqueSettingKey)
{
    const TableDef* config = schema::FindTable("config");
    ASSERT_NE(config, nullptr);
    ASSERT_EQ(config->indexes.size(), 1u);
    const schema::IndexDef& index = config->indexes[0];
    EXPECT_EQ(index.name, "IX_CONFIG_KEY");
    EXPECT_TRUE(index.unique);
    EXPECT_FALSE(index.ignoreDuplicates);
    // Copied into a vector so that the columns are compared one by one and in order; the order of
    // the columns is part of an index.
    EXPECT_EQ(std::vector<std::string_view>(index.columns.begin(), index.columns.end()),
              (std::vector<std::string_view>{"PROGNAME", "SECTIONSTR", "KEYNAME"}));
}

// A recipe row names its product and stock item by their codes: never cut shorter.
TEST(TableDefs, RecipeCodesAreAsWideAsProductCodes)
{
    // Compares the width of STOK.KODU with both code columns of RECETE. ColumnTypeTest holds those
    // two at exactly 30 characters, so the product code may have at most 30. To widen it, the
    // recipe columns and their expected sizes have to grow with it.
    const TableDef* stok = schema::FindTable("STOK");
    const TableDef* recete = schema::FindTable("RECETE");
    ASSERT_NE(stok, nullptr);
    ASSERT_NE(recete, nullptr);
    const ColumnDef* code = schema::FindColumn(*stok, "KODU");
    ASSERT_NE(code, nullptr);
    for (const std::string_view column : {"URUNKODU", "STOKKODU"}) {
        const ColumnDef* found = schema::FindColumn(*recete, column);
        ASSERT_NE(found, nullptr) << column;
        EXPECT_GE(found->size, code->size) << column;
    }
}

// The payment screen copies an account card's title into the bill, which the archive keeps.
TEST(TableDefs, TheBillsCustomerNameIsAsWideAsTheAccountCardsTitle)
{
    // Makes four comparisons, each card with each bill table. ColumnTypeTest fixes MUSTERIADI at
    // 100 characters in both ADISYON and FISARSIV, so UNVANI may not exceed 100 in either card
    // without widening the bill and the archive too.
    for (const char* card : {"CARI", "JOQ_CARI"}) {
        const TableDef* table = schema::FindTable(card);
        ASSERT_NE(table, nullptr) << card;
        const ColumnDef* title = schema::FindColumn(*table, "UNVANI");
        ASSERT_NE(title, nullptr) << card;
        for (const char* bill : {"ADISYON", "FISARSIV"}) {
            const ColumnDef* name = schema::FindColumn(*schema::FindTable(bill), "MUSTERIADI");
            ASSERT_NE(name, nullptr) << bill;
            EXPECT_GE(name->size, title->size) << bill << " / " << card;
        }
    }
}

// Bill lines bound their quantity and unit price so that a line's amount keeps its kuruş
// within a double's 15 significant digits.
TEST(TableDefs, BillLineQuantityAndPriceAreBounded)
{
    const TableDef* lines = schema::FindTable("ADSSATIR");
    ASSERT_NE(lines, nullptr);
    const ColumnDef* quantity = schema::FindColumn(*lines, "ADET");
    const ColumnDef* price = schema::FindColumn(*lines, "BIRIMFIYAT");
    ASSERT_NE(quantity, nullptr);
    ASSERT_NE(price, nullptr);
    EXPECT_EQ(quantity->type, ColumnType::Float);
    EXPECT_EQ(price->type, ColumnType::Float);
    // The limit follows from the column's digits: five whole and three decimal places give
    // 99999.999, and eight whole and two decimal places give 99999999.99 for the price below.
    EXPECT_DOUBLE_EQ(schema::LargestValue(*quantity), 99999.999);
    EXPECT_DOUBLE_EQ(schema::LargestValue(*price), 99999999.99);
    // A product has at most as many whole digits as its two factors together. Here that is 5 for
    // the quantity and 8 for the price, so 13; the two places of the kuruş bring it to 15, exactly
    // the limit. One more whole digit in either column would fail, while the decimal places of the
    // factors do not count.
    const int wholeDigits = (quantity->precision - quantity->scale) + (price->precision - price->scale);
    EXPECT_LE(wholeDigits + 2, 15);
    // Zero stands for a column without a bound, not for a largest value of zero. The line's amount
    // has no limit of its own, as it follows from the two bounded factors.
    EXPECT_EQ(schema::LargestValue(*schema::FindColumn(*lines, "TUTAR")), 0) << "unbounded";
}

// The index is unique and also ignores duplicates, so a repeated entry is meant to be dropped
// instead of failing the insert. An entry counts as repeated only when APPNAME, TYPE and TR are
// all equal; the same TR under another TYPE is a separate one.
TEST(TableDefs, DictionaryIndexDropsRepeatedEntries)
{
    const TableDef* dictionary = schema::FindTable("LANGDICT", Database::Setup);
    ASSERT_NE(dictionary, nullptr);
    ASSERT_EQ(dictionary->indexes.size(), 1u);
    EXPECT_EQ(dictionary->indexes[0].name, "LANGDICT_IDX");
    EXPECT_TRUE(dictionary->indexes[0].unique);
    EXPECT_TRUE(dictionary->indexes[0].ignoreDuplicates);
    EXPECT_EQ(std::vector<std::string_view>(dictionary->indexes[0].columns.begin(),
                                            dictionary->indexes[0].columns.end()),
              (std::vector<std::string_view>{"APPNAME", "TYPE", "TR"}));
}

// Keeps an index from being declared without columns, on a column its table does not have, or
// under a name already taken by the table's key. For USER the names IX_USER and PK_USER are
// therefore not available. Two indexes of the same table are not compared with each other.
TEST(TableDefs, IndexColumnsExistAndIndexNamesDifferFromKeyConstraints)
{
    for (const TableDef* table : AllTables()) {
        for (const schema::IndexDef& index : table->indexes) {
            EXPECT_FALSE(index.columns.empty()) << index.name;
            EXPECT_NE(index.name, schema::KeyIndexName(*table));
            EXPECT_NE(index.name, schema::PrimaryKeyName(*table));
            for (const std::string_view column : index.columns) {
                EXPECT_NE(schema::FindColumn(*table, column), nullptr) << index.name << " " << column;
            }
        }
    }
}

// One search and its expected outcome. When found is nullptr the search has to fail, and
// columnCount is then not looked at.
struct Lookup
{
    const char* name;
    Database database;
    const char* found; // the table's own spelling; nullptr when none
    std::size_t columnCount;
};

void PrintTo(const Lookup& lookup, std::ostream* os)
{
    *os << '"' << lookup.name << '"';
}

class FindTableTest : public ::testing::TestWithParam<Lookup>
{
};

// Searches one database and expects either nothing or the table in its own spelling. The column
// count and the database are checked too, because a name alone does not tell the company's
// SIRKETLER from the setup one.
TEST_P(FindTableTest, IgnoresAsciiCase)
{
    const Lookup& lookup = GetParam();
    const TableDef* table = schema::FindTable(lookup.name, lookup.database);
    // Nothing is left to compare when no table is expected, and the checks below would read
    // through the null pointer.
    if (lookup.found == nullptr) {
        EXPECT_EQ(table, nullptr);
        return;
    }
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->name, lookup.found);
    EXPECT_EQ(table->columns.size(), lookup.columnCount);
    EXPECT_EQ(schema::DatabaseOf(*table), lookup.database);
}

// ADISYO and ADISYONX are one letter short and one letter long, so a search by prefix would be
// caught in both directions. ADISYON in the setup database has to give nothing, which shows that a
// search does not fall back to the other database. SIRKETLER has 5 columns in setup and 1 in the
// company. The cases are numbered because an empty name, or one searched for twice, cannot serve
// as a test name.
INSTANTIATE_TEST_SUITE_P(
    Names, FindTableTest,
    ::testing::Values(Lookup{"ADISYON", Database::Company, "ADISYON", 63},
                      Lookup{"adisyon", Database::Company, "ADISYON", 63},
                      Lookup{"yemeksepeti_products", Database::Company, "YEMEKSEPETI_Products", 6},
                      Lookup{"crmsoru", Database::Company, "CRMSoru", 1},
                      Lookup{"SIRKETLER", Database::Setup, "SIRKETLER", 5},
                      Lookup{"SIRKETLER", Database::Company, "SIRKETLER", 1},
                      Lookup{"ADISYON", Database::Setup, nullptr, 0},
                      Lookup{"ADISYO", Database::Company, nullptr, 0},
                      Lookup{"ADISYONX", Database::Company, nullptr, 0},
                      Lookup{"", Database::Company, nullptr, 0}),
    [](const ::testing::TestParamInfo<Lookup>& info) { return "Case" + std::to_string(info.index); });

// Checks that any case finds the column, that the stored spelling is returned, and that an unknown
// name gives nullptr instead of some nearby column.
TEST(TableDefs, FindColumnIgnoresAsciiCase)
{
    const TableDef* stok = schema::FindTable("STOK");
    ASSERT_NE(stok, nullptr);
    ASSERT_NE(schema::FindColumn(*stok, "sfiyat1"), nullptr);
    EXPECT_EQ(schema::FindColumn(*stok, "sfiyat1")->name, "SFIYAT1");
    // A whole name, not a prefix: SFIYAT is its own column beside SFIYAT1.
    ASSERT_NE(schema::FindColumn(*stok, "sfiyat"), nullptr);
    EXPECT_EQ(schema::FindColumn(*stok, "sfiyat")->name, "SFIYAT");
    EXPECT_EQ(schema::FindColumn(*stok, "NOSUCHCOLUMN"), nullptr);
}

// Pins the number of tables in each group, so that one added to or dropped from a group is noticed
// even if it is partial and has no row in kStatedTables. The 17 of the setup group are the 17 rows
// under its heading. The 26 of the framework are the 25 rows under its heading and DEPO, which
// stands under Pos. Other groups can be larger than their heading, since a shared table has only
// one row.
TEST(TableDefs, GroupSizes)
{
    EXPECT_EQ(schema::Tables(TableSet::Framework).size(), 26u);
    EXPECT_EQ(schema::Tables(TableSet::Setup).size(), 17u);
    EXPECT_EQ(schema::Tables(TableSet::FrontOffice).size(), 93u);
    // 57 listed, CRMSORU twice.
    EXPECT_EQ(schema::Tables(TableSet::Sales).size(), 56u);
    EXPECT_EQ(schema::Tables(TableSet::Accounting).size(), 67u);
    EXPECT_EQ(schema::Tables(TableSet::Club).size(), 52u);
}

// The counters come first and the settings second, both in the framework group itself and in the
// list for a module, where several groups are joined. The joining must therefore keep the
// framework in front and its order unchanged.
TEST(TableDefs, FrameworkBuildStartsWithCountersAndSettings)
{
    const auto framework = schema::Tables(TableSet::Framework);
    ASSERT_GE(framework.size(), 2u);
    EXPECT_EQ(framework[0]->name, "SAYACLAR");
    EXPECT_EQ(framework[1]->name, "CONFIG");
    const auto forPos = schema::CompanyTablesForModule(8);
    ASSERT_GE(forPos.size(), 2u);
    EXPECT_EQ(forPos[0]->name, "SAYACLAR");
    EXPECT_EQ(forPos[1]->name, "CONFIG");
}

// A table whose groups include neither the framework, the setup database nor the POS has to be
// marked partial. The rule works in one direction only: a table inside those three groups may
// still be partial without failing here.
TEST(TableDefs, TablesOfOtherProductsWithoutAColumnListArePartial)
{
    const schema::TableSets described = schema::kInFramework | schema::kInSetup | schema::kInPos;
    for (const TableDef* table : AllTables()) {
        if ((table->sets & described) == 0) {
            EXPECT_TRUE(table->partial) << Label(*table);
        }
    }
}

// The two lists are samples and not the full result: built names have to be present and notBuilt
// names absent, while a table in neither list is not judged.
struct ModuleCase
{
    int moduleNo;
    std::vector<const char*> built;
    std::vector<const char*> notBuilt;
};

void PrintTo(const ModuleCase& module, std::ostream* os)
{
    *os << "module " << module.moduleNo;
}

class ModuleTablesTest : public ::testing::TestWithParam<ModuleCase>
{
};

// Collects the company tables chosen for a module number and checks the two sample lists against
// them. No setup table may appear, so the SIRKETLER expected for module 4096 is the company's own.
TEST_P(ModuleTablesTest, BuildsTheTablesOfItsGroups)
{
    const ModuleCase& module = GetParam();
    const std::vector<const TableDef*> tables = schema::CompanyTablesForModule(module.moduleNo);
    std::set<std::string> names;
    for (const TableDef* table : tables) {
        EXPECT_EQ(schema::DatabaseOf(*table), Database::Company) << table->name;
        // A module takes several groups and a table can belong to more than one of them, as DEPO
        // does. It still has to come out only once, or it would be built twice.
        EXPECT_TRUE(names.insert(Upper(table->name)).second) << "twice: " << table->name;
    }
    // The set holds names in capitals and compares them exactly, so both lists have to be written
    // in capitals too. Under notBuilt a name with small letters would never be found, and its
    // check would pass without testing anything.
    for (const char* name : module.built) {
        EXPECT_TRUE(names.contains(name)) << name;
    }
    for (const char* name : module.notBuilt) {
        EXPECT_FALSE(names.contains(name)) << name;
    }
}

// The absent names matter as much as the present ones. Module 1024 takes the archive table
// FISARSIV but not the live table ADISYON, so one needed table does not bring in its whole group.
// Module 64 gets SAYACLAR, CONFIG and DEPO but none of the sampled stock, bill, club or front
// office tables.
INSTANTIATE_TEST_SUITE_P(
    Modules, ModuleTablesTest,
    ::testing::Values(
        // The POS: framework, front office, sales and POS, with the stock tables the Z report posts to.
        ModuleCase{8,
                   {"SAYACLAR", "CONFIG",    "USER",      "DEPO",      "GENELBILGI",
                    "RES",      "REZKISI",   "FOLYOISL",  "BANKET",    "STSTEMSILCI",
                    "ADISYON",  "ADSSATIR",  "FISARSIV",  "FSSTRARV",  "GARSONGRUPYETKI",
                    "XRAP",     "JOQ_CARI",  "CARIISL",   "CIN",       "MISAFIR",
                    "CARI",     "CARIISLEM", "PERSFOLYO", "KNO",       "TPKASA",
                    "MUSTISL",  "DEPOFIS",   "DEPOFISISL",
                    "RECETE",   "BARKOD",    "DEPART",    "GELIRGRUP", "INDTANIM"},
                   {"MUH_FIS", "FATURA", "UYEKART", "LANGDICT", "OPTIONS"}},
        ModuleCase{0, {"ADISYON", "CIN", "STSTEMSILCI"}, {"MUH_FIS", "UYEKART"}},
        ModuleCase{1024,
                   {"SAYACLAR", "MUH_FIS", "FATURA", "STOK", "STOKGRUP", "FISARSIV", "DEPART", "FOLYOISL",
                    "GELIRGRUP", "DEPOFIS"},
                   {"ADISYON", "CIN", "BANKET", "UYEKART", "RES", "STSTEMSILCI"}},
        ModuleCase{
            4096, {"SAYACLAR", "UYEKART", "SUBEFIRMALAR", "SIRKETLER"}, {"STOK", "ADISYON", "MUH_FIS"}},
        ModuleCase{
            64, {"SAYACLAR", "CONFIG", "DEPO", "SUBEFIRMALAR"}, {"STOK", "ADISYON", "UYEKART", "RES"}}),
    [](const ::testing::TestParamInfo<ModuleCase>& info) {
        return "Module" + std::to_string(info.param.moduleNo);
    });

// The framework and the POS share one definition, which therefore carries both group bits and the
// columns of both: the framework's 12 and ADI make 13. ADI stands at index 6, the seventh place,
// and not at the end.
TEST(TableDefs, DepoIsOneTableForFrameworkAndPos)
{
    const TableDef* depo = schema::FindTable("DEPO");
    ASSERT_NE(depo, nullptr);
    EXPECT_EQ(depo->columns.size(), 13u);
    EXPECT_NE(depo->sets & schema::kInFramework, 0u);
    EXPECT_NE(depo->sets & schema::kInPos, 0u);
    EXPECT_EQ(depo->columns[6].name, "ADI");
}

// A column added to ADISYON needs a counterpart in FISARSIV, and one added to ADSSATIR needs one
// in FSSTRARV; otherwise its values would be lost when bills are archived. A string also has to be
// at least as wide in the archive, so that nothing is cut. For other types only the presence of
// the column is checked.
TEST(TableDefs, BillArchiveHoldsEveryBillColumn)
{
    // The Z report copies bills and lines into the archive by column name.
    for (const auto& [bill, archive] : {std::pair{"ADISYON", "FISARSIV"}, std::pair{"ADSSATIR", "FSSTRARV"}}) {
        const TableDef* source = schema::FindTable(bill);
        const TableDef* target = schema::FindTable(archive);
        ASSERT_NE(source, nullptr);
        ASSERT_NE(target, nullptr);
        for (const ColumnDef& column : source->columns) {
            const ColumnDef* archived = schema::FindColumn(*target, column.name);
            ASSERT_NE(archived, nullptr) << archive << "." << column.name;
            if (column.type == ColumnType::String) {
                EXPECT_EQ(archived->type, ColumnType::String) << archive << "." << column.name;
                EXPECT_GE(archived->size, column.size) << archive << "." << column.name;
            }
        }
    }
}

// CopyColumns returns the columns that both tables have, in the order of the target. All 63
// columns of ADISYON are found among the 95 of FISARSIV, so the result has 63 names and 32 archive
// columns are left out.
TEST(CopyColumns, BillsIntoTheArchiveInArchiveOrder)
{
    const TableDef* adisyon = schema::FindTable("ADISYON");
    const TableDef* fisarsiv = schema::FindTable("FISARSIV");
    ASSERT_NE(adisyon, nullptr);
    ASSERT_NE(fisarsiv, nullptr);
    const std::vector<std::string_view> columns = schema::CopyColumns(*adisyon, *fisarsiv);

    EXPECT_EQ(columns.size(), adisyon->columns.size());
    // Guards the read at index 6 below.
    ASSERT_GE(columns.size(), 7u);
    // The archive's order: FISNO comes before ODERNO there, after MARS in the bill table.
    EXPECT_EQ(columns[0], "FISCOUNTER");
    EXPECT_EQ(columns[6], "FISNO");
    EXPECT_NE(std::find(columns.begin(), columns.end(), "MASASTATU"), columns.end());
    // Archive columns the bill table lacks stay NULL.
    for (const char* missing : {"OTICKET1", "ACIKLAMA", "REZKISIID", "DIGEROTEL"}) {
        EXPECT_EQ(std::find(columns.begin(), columns.end(), missing), columns.end()) << missing;
    }
}

// COUNTER exists in both line tables but is the identity of FSSTRARV, so it may not be given a
// value by the copy.
TEST(CopyColumns, LinesIntoTheArchiveWithoutTheIdentity)
{
    const TableDef* adssatir = schema::FindTable("ADSSATIR");
    const TableDef* fsstrarv = schema::FindTable("FSSTRARV");
    ASSERT_NE(adssatir, nullptr);
    ASSERT_NE(fsstrarv, nullptr);
    const std::vector<std::string_view> columns = schema::CopyColumns(*adssatir, *fsstrarv);

    // The archive numbers its own lines.
    EXPECT_EQ(std::find(columns.begin(), columns.end(), "COUNTER"), columns.end());
    // Exactly one less than the live table: apart from COUNTER every column of a bill line has to
    // be copied.
    EXPECT_EQ(columns.size(), adssatir->columns.size() - 1);
    ASSERT_FALSE(columns.empty());
    EXPECT_EQ(columns.front(), "FISCOUNTER");
    for (const char* copied : {"STOKID", "INDORAN", "INDID", "SAAT", "SERVIS", "ZAYII", "TUTAR"}) {
        EXPECT_NE(std::find(columns.begin(), columns.end(), copied), columns.end()) << copied;
    }
    // ADSSATIR has no such columns, so they cannot be part of the copy and may not slip into the
    // list.
    for (const char* missing : {"BEKLET", "ILKFISCOUNTER", "INDCODE", "MALIYET"}) {
        EXPECT_EQ(std::find(columns.begin(), columns.end(), missing), columns.end()) << missing;
    }
}

TEST(CopyColumns, KeepsTargetSpellingAndMatchesWithoutCase)
{
    // Company SIRKETLER (key only) into the setup company list: only the key matches, and it
    // is the target's identity, so nothing is copied.
    const TableDef* companyList = schema::FindTable("SIRKETLER", Database::Company);
    const TableDef* setupList = schema::FindTable("SIRKETLER", Database::Setup);
    ASSERT_NE(companyList, nullptr);
    ASSERT_NE(setupList, nullptr);
    EXPECT_TRUE(schema::CopyColumns(*companyList, *setupList).empty());

    // Products and options of the online order service share Id, Name, Price and StokId.
    const TableDef* products = schema::FindTable("YEMEKSEPETI_Products");
    const TableDef* options = schema::FindTable("YEMEKSEPETI_Options");
    ASSERT_NE(products, nullptr);
    ASSERT_NE(options, nullptr);
    // The order is that of the second table, the target. Columns that only one of the two has are
    // left out without an error.
    EXPECT_EQ(schema::CopyColumns(*products, *options),
              (std::vector<std::string_view>{"Id", "Name", "Price", "StokId"}));
    // Matching ignores case: id and Id of the order lines.
    const TableDef* lines = schema::FindTable("YEMEKSEPETI_OrderProducts");
    ASSERT_NE(lines, nullptr);
    // Id of the source is matched with id of the target, and the result uses the target's
    // spelling. StokId is shared by products and options but missing from this list, because the
    // order lines have no column of that name.
    EXPECT_EQ(schema::CopyColumns(*options, *lines), (std::vector<std::string_view>{"id", "Name", "Price"}));
}

// The names are joined by commas without spaces, and the exact text matters because the expected
// SELECT in the view tests is built with the same function. A qualifier is repeated before each
// name, not only the first. An empty list gives an empty text.
TEST(CopyColumns, ColumnListJoinsAndQualifies)
{
    const std::vector<std::string_view> columns = {"FISCOUNTER", "STOKID", "ADET"};
    EXPECT_EQ(schema::ColumnList(columns), "FISCOUNTER,STOKID,ADET");
    EXPECT_EQ(schema::ColumnList(columns, "ADSSATIR"), "ADSSATIR.FISCOUNTER,ADSSATIR.STOKID,ADSSATIR.ADET");
    EXPECT_EQ(schema::ColumnList({}), "");
}

// The lengths are tested both ways, with the longer name once on the right and once on the left,
// so a comparison that stops at the end of either one would fail.
TEST(TableDefs, SameNameComparesAsciiOnly)
{
    EXPECT_TRUE(schema::SameName("Adisyon", "ADISYON"));
    EXPECT_TRUE(schema::SameName("yemeksepeti_orders", "YEMEKSEPETI_Orders"));
    EXPECT_FALSE(schema::SameName("ADISYON", "ADISYONX"));
    EXPECT_FALSE(schema::SameName("ADISYON_", "ADISYON"));
    // Non-ASCII bytes are compared as they are.
    EXPECT_FALSE(schema::SameName("\xC4\xB0", "\xC4\xB1"));
}

// The views of current and archived bills list exactly the columns of the live tables.
TEST(Views, BillViewsHaveTheLiveTablesColumnsInTheirOrder)
{
    // The second name is in small letters to show that views, like tables, are found without
    // regard to case. A view lists all columns of its live table, identity included: COUNTER is
    // part of TUMADSSTR although CopyColumns leaves it out, because a view only reads.
    for (const auto& [viewName, live] : {std::pair{"TUMADS", "ADISYON"}, std::pair{"tumadsstr", "ADSSATIR"}}) {
        const schema::ViewDef* view = schema::FindView(viewName);
        ASSERT_NE(view, nullptr) << viewName;
        // A view is never also built as a table.
        EXPECT_EQ(schema::FindTable(viewName), nullptr) << viewName;
        const TableDef* table = schema::FindTable(live);
        ASSERT_NE(table, nullptr);
        std::vector<std::string_view> expected;
        for (const ColumnDef& column : table->columns)
            expected.push_back(column.name);
        EXPECT_EQ(schema::ViewColumns(*view), expected) << viewName;
    }
    // The reverse of the check above: a table's name may not be found as a view.
    EXPECT_EQ(schema::FindView("ADISYON"), nullptr);
}

// A union needs at least two sources, and each must be a table that exists. It must also share at
// least one group bit with the view, so a view is not assigned to groups to which its source has
// no connection.
TEST(Views, EverySourceIsADefinedCompanyTable)
{
    for (const schema::ViewDef& view : schema::Views()) {
        ASSERT_GE(view.sources.size(), 2u) << view.name;
        for (std::string_view source : view.sources) {
            const TableDef* table = schema::FindTable(source);
            ASSERT_NE(table, nullptr) << view.name << ": " << source;
            EXPECT_NE(table->sets & view.sets, 0u) << view.name << ": " << source;
        }
    }
}

// The expected text is put together from the view's own columns. Both halves use the same list
// because UNION ALL pairs columns by position and not by name. ALL matters as well: a plain UNION
// would merge bill lines that are equal in every column.
TEST(Views, SelectIsAUnionOfTheSharedColumns)
{
    const schema::ViewDef* lines = schema::FindView("TUMADSSTR");
    ASSERT_NE(lines, nullptr);
    const std::string columns = schema::ColumnList(schema::ViewColumns(*lines));
    EXPECT_EQ(schema::ViewSelect(*lines),
              "SELECT " + columns + " FROM ADSSATIR UNION ALL SELECT " + columns + " FROM FSSTRARV");

    // The first source rules: archive columns the live table lacks are left out.
    const std::string_view archiveFirst[] = {"FISARSIV", "ADISYON"};
    const std::string select = schema::UnionAllSelect(archiveFirst);
    EXPECT_EQ(select.find("ACIKLAMA"), std::string::npos);
    EXPECT_EQ(select.find("REZKISIID"), std::string::npos);
    EXPECT_NE(select.find("MASASTATU"), std::string::npos);
    EXPECT_TRUE(select.ends_with(" FROM ADISYON"));
}

} // namespace

/*
 * Describes tables of the front office, sales, accounting and club products, and some the POS
 * uses, as compile-time data. A table has two parts here: an array of its columns and a row in
 * kTables that ties the array to the table's name, its groups and, for some, a description.
 * OtherTableDefs hands out kTables, so an array without a row there is not seen by callers. Each
 * row is marked partial, because the columns listed are a selection and not the table's full
 * layout. A table used by several groups is defined once, with its group flags combined.
 */
#include "tablestore.h"

namespace schema {
namespace {

using enum ColumnType;

// clang-format off


// Front office (TFDMONTABLO): only keys are given, apart from the columns the POS uses.
constexpr ColumnDef kENERJICIHAZ[] = {{"ENERJICIHAZID", Integer}};
// An Integer key is not declared as an identity, unlike the AutoInc key of kREZEKFIYAT, so nothing
// here says that the database numbers the rows.
constexpr ColumnDef kENERJITUKETIM[] = {{"ENERJITUKETIMID", Integer}};
// Keyed by text: the value itself identifies the row, and changing it changes the key. The third
// value is the length, which is given for String columns only.
constexpr ColumnDef kYONRAPALTBASLIK[] = {{"ALTBASLIK", String, 200}};
// Key names cannot be derived from table names by adding ID: this table is keyed by ONODEMEID,
// without the leading REZ. Take each name from its array.
constexpr ColumnDef kREZONODEME[] = {{"ONODEMEID", Integer}};
// The key keeps the S of RESDAYS, while the key of RESDAYS itself is RESDAYID without it.
constexpr ColumnDef kRESDAYSUPDATE[] = {{"RESDAYSUPDATEID", Integer}};
constexpr ColumnDef kENERJIFIYAT[] = {{"ENERJIFIYATID", Integer}};
// ID stands in front here and FIYAT is missing from the name, unlike ENERJIFIYATID just above.
constexpr ColumnDef kREZEKFIYAT[] = {{"IDREZEK", AutoInc}};
constexpr ColumnDef kREZINDTUR[] = {{"REZINDTURID", Integer}};
// The key begins with AC, not with RES as the table does.
constexpr ColumnDef kRESSTOP[] = {{"ACSTOPID", AutoInc}};
constexpr ColumnDef kCRMTERCIH[] = {{"CRMTERCIHID", AutoInc}};
// Text key of the same length as ALTBASLIK in YONRAPALTBASLIK, but under another column name, so a
// query for one does not fit the other.
constexpr ColumnDef kYONRAPBASLIK[] = {{"BASLIK", String, 200}};
// MUH_OTELBUTCE of the accounting group has the same key name and type. They are separate tables,
// each with its own numbering, so a BUTCEID needs its table to mean anything.
constexpr ColumnDef kOTELBUTCE[] = {{"BUTCEID", AutoInc}};
// YONRAPGRUPSATIR below lists its own key and no column that leads back to this table, so the two
// cannot be joined from these definitions alone.
constexpr ColumnDef kYONRAPGRUP[] = {{"YONRAPGRUPID", Integer}};
constexpr ColumnDef kYONRAP[] = {{"YONRAPID", Integer}};
constexpr ColumnDef kYONRAPDATABANK[] = {{"YONRAPDATABANKID", Integer}};
// UCHESAP also has an ACIKLAMA, with 100 characters instead of 250. A length belongs to one
// table's column and not to the column name.
constexpr ColumnDef kYONRAPACIKLAMA[] = {{"ACIKLAMA", String, 250}};
constexpr ColumnDef kREZEVENT[] = {{"REZEVENTID", AutoInc}};
// Used by the front office and by sales. It is defined here once and its row carries both flags; a
// second definition in the sales part would list the table twice.
constexpr ColumnDef kSTKAYNAK[] = {{"KAYNAK", String, 15}};
constexpr ColumnDef kSTMARKET[] = {{"MARKET", String, 15}};
constexpr ColumnDef kYONRAPGRUPSATIR[] = {{"YONRAPGRUPSATIRID", Integer}};
// The four FOBUTCE tables use the full table name plus ID as an Integer key, whereas OTELBUTCE
// uses the shorter BUTCEID as AutoInc.
constexpr ColumnDef kFOBUTCEODATIPI[] = {{"FOBUTCEODATIPIID", Integer}};
constexpr ColumnDef kFOBUTCEMARKET[] = {{"FOBUTCEMARKETID", Integer}};
constexpr ColumnDef kFOBUTCEAY[] = {{"FOBUTCEAYID", Integer}};
// The table name is plural and the key singular: ODAID, not ODALARID.
constexpr ColumnDef kODALAR[] = {{"ODAID", AutoInc}};
constexpr ColumnDef kFOLYOROUTE[] = {{"ROUTEID", AutoInc}};
constexpr ColumnDef kACFIYATALTLIMIT[] = {{"ACFIYATALTLIMITID", AutoInc}};
constexpr ColumnDef kOTELSEZON[] = {{"OTELSEZONID", AutoInc}};
// The key shortens FORECAST to FC, while FORECAST_MARKET_GECMIS spells it out in
// FORECASTMARKETGECMISID. Neither key keeps the underscores of its table name.
constexpr ColumnDef kFORECAST_GENEL_GECMIS[] = {{"FCGENELGECMISID", AutoInc}};
constexpr ColumnDef kPANFIYAT[] = {{"PANFIYATID", AutoInc}};
constexpr ColumnDef kFOBUTCEDEPARTMAN[] = {{"FOBUTCEDEPARTMANID", Integer}};
constexpr ColumnDef kFORECAST_MARKET_GECMIS[] = {{"FORECASTMARKETGECMISID", AutoInc}};
// At 255 characters this is the longest text column in these definitions, and it is the key as
// well.
constexpr ColumnDef kREZSEGMENT[] = {{"SEGMENT", String, 255}};
// The ANKET tables do not share one kind of key: ANKET, ANKETKATEGORI and ANKETSORU have Integer
// keys, ANKETCEVAP an AutoInc one and ANKETDEPART a text.
constexpr ColumnDef kANKETKATEGORI[] = {{"ANKETKATEGORIID", Integer}};
constexpr ColumnDef kREZHIZLILISTE[] = {{"LISTEID", AutoInc}};
constexpr ColumnDef kREZPUAN[] = {{"REZPUANID", AutoInc}};
constexpr ColumnDef kOTOBILGILENDIRME[] = {{"OTOBILGILENDIRMEID", Integer}};
constexpr ColumnDef kDUYURU[] = {{"DUYURUID", Integer}};
// Listed for the front office alone, although SIKAYET itself is shared with sales. SIKAYET is also
// keyed by AutoInc and this table by Integer.
constexpr ColumnDef kSIKAYETTUR[] = {{"SIKAYETTURID", Integer}};
constexpr ColumnDef kREKLAMASYON[] = {{"REKLAMASYONID", Integer}};
constexpr ColumnDef kMISAFIRGECMIS[] = {{"MISAFIRGECMISID", AutoInc}};
constexpr ColumnDef kFCOTELLER[] = {{"FCOTELLERID", AutoInc}};
// STKONTRAT of the sales group has a KONTRATID of the same type. The same number can stand in both
// tables for different rows.
constexpr ColumnDef kDTKONTRAT[] = {{"KONTRATID", Integer}};
// The three AKTIVITE tables differ in their groups: this one is shared by front office and sales,
// AKTIVITEYERI belongs to the front office and AKTIVITE to sales.
constexpr ColumnDef kAKTIVITETANIM[] = {{"AKTIVITETANIMID", Integer}};
constexpr ColumnDef kAKTIVITEYERI[] = {{"AKTIVITEYERIID", Integer}};
// This and the next three tables form two pairs whose names differ by TANIMI. The keys follow the
// table names in full, so OTOBILGIZAMANTANIMIID and OTOBILGIZAMANID are easily swapped.
constexpr ColumnDef kOTOBILGIZAMANTANIMI[] = {{"OTOBILGIZAMANTANIMIID", Integer}};
constexpr ColumnDef kOTOBILGIZAMAN[] = {{"OTOBILGIZAMANID", Integer}};
constexpr ColumnDef kOTOBILGIRAPORTANIMI[] = {{"OTOBILGIRAPORTANIMIID", Integer}};
constexpr ColumnDef kOTOBILGIRAPOR[] = {{"OTOBILGIRAPORID", Integer}};
constexpr ColumnDef kANKET[] = {{"ANKETID", Integer}};
// The key cuts REZERV to REZ, so it is RESTREZID and not RESTREZERVID.
constexpr ColumnDef kRESTREZERV[] = {{"RESTREZID", Integer}};
// CRMEKMAIL in the sales part also uses MAILSENTID. Both are identities that count separately, so
// the value 12 may exist in each.
constexpr ColumnDef kCRMMAIL[] = {{"MAILSENTID", AutoInc}};
constexpr ColumnDef kREZDURUM[] = {{"REZDURUMID", Integer}};
// The log has an identity while SADAKATKART has a plain Integer key. AJANDA and AJANDA_LOG follow
// the same pattern.
constexpr ColumnDef kSADAKATKARTLOG[] = {{"SADAKATKARTLOGID", AutoInc}};
constexpr ColumnDef kSADAKATKART[] = {{"SADAKATKARTID", Integer}};
// FATURA is shortened to FAT in the key, as it is in FATID of the table FATURA.
constexpr ColumnDef kPROFATURA[] = {{"PROFATID", Integer}};
// Keeps the CRM prefix in its key, whereas ANKETCEVAP drops its own and is keyed by plain CEVAPID.
constexpr ColumnDef kCRMCEVAP[] = {{"CRMCEVAPID", AutoInc}};
constexpr ColumnDef kANKETCEVAP[] = {{"CEVAPID", AutoInc}};
constexpr ColumnDef kANKETDEPART[] = {{"DEPART", String, 15}};
// Shared with sales, while the tables whose names extend it, such as BANKETYER and BANKETPAKET,
// are listed for sales alone.
constexpr ColumnDef kBANKET[] = {{"BANKETID", AutoInc}};
constexpr ColumnDef kCRMMAILLIST[] = {{"CRMMAILLISTID", AutoInc}};
constexpr ColumnDef kODATIPRESIM[] = {{"ODATIPRESIMID", AutoInc}};
constexpr ColumnDef kCRMMISAFIREKKOSUL[] = {{"EKKOSULID", AutoInc}};
// All eight tables that start with ACENTA_ call their key ID, so a query over several of them must
// qualify the column. Six are identities; ACENTA_INDIRIM_INDIRIM and ACENTA_REZARALIK use a plain
// Integer.
constexpr ColumnDef kACENTA_FIYAT[] = {{"ID", AutoInc}};
constexpr ColumnDef kACENTA_FIYAT_OZELDURUM[] = {{"ID", AutoInc}};
constexpr ColumnDef kACENTA_INDIRIM_INDIRIM[] = {{"ID", Integer}};
constexpr ColumnDef kACENTA_INDIRIM[] = {{"ID", AutoInc}};
constexpr ColumnDef kACENTA_FIYAT_INDIRIM[] = {{"ID", AutoInc}};
constexpr ColumnDef kACENTA_REZARALIK[] = {{"ID", Integer}};
constexpr ColumnDef kACENTA_ODATIP[] = {{"ID", AutoInc}};
constexpr ColumnDef kACENTA_SEZON[] = {{"ID", AutoInc}};
// Lists more than its key because the POS uses the table too. KNO is an Integer here, in RES and
// in CIN, and MID is one here and in MISAFIR, so these columns compare without conversion.
constexpr ColumnDef kREZKISI[] = {
    {"REZKISIID", AutoInc},
    {"KNO", Integer},
    {"SIRA", Integer},
    {"MKARTNO", String, 25},
    {"MID", Integer},
    {"KLIMITI", Float},
};
// Of the tables whose names start with RES this one drops the plural S in its key, while RESOPS
// keeps it in RESOPSID.
constexpr ColumnDef kRESDAYS[] = {{"RESDAYID", AutoInc}};
constexpr ColumnDef kRESOPS[] = {{"RESOPSID", Integer}};
// The table name is in mixed case here and in kTables, but the key is in capitals. A
// case-sensitive search by name must use this spelling.
constexpr ColumnDef kCRMSoru[] = {{"CRMSORUID", AutoInc}};
// KNO is a plain Integer and not an identity; the table KNO is described as the stay-number
// counter. PAN, KONAKLAMA, ODANO and MADI1 have the same lengths as in CIN, which lets a value
// pass between the two tables uncut. A length changed here should be compared with CIN.
constexpr ColumnDef kRES[] = {
    {"KNO", Integer},
    {"PAN", String, 20},
    {"DURUM", String, 20},
    {"ACENTAID", Integer},
    {"KONAKLAMA", String, 20},
    {"ODANO", String, 30},
    {"CITARIHI", DateTime},
    {"COUTTARIHI", DateTime},
    {"MADI1", String, 100},
    {"ODEMESEKLI", String, 20},
    {"FIYATKODU", String, 20},
};
// A row is identified by COUNTER, since a folio can have many rows and FOLYONO then repeats. DEPT
// and GELIRGRUBU are 5 characters long, like DEPART.KODU and GELIRGRUP.KODU. IADE is a
// one-character text, not a Boolean, so it is compared as text. The amounts are Float, so totals
// are better compared with a tolerance than for equality.
constexpr ColumnDef kFOLYOISL[] = {
    {"COUNTER", AutoInc},
    {"CARIID", Integer},
    {"GELIRGRUBU", String, 5},
    {"FOLYONO", Integer},
    {"ILKKNO", Integer},
    {"DEPT", String, 5},
    {"BORC", Float},
    {"DOVIZTUTAR", Float},
    {"DOVIZKODU", String, 5},
    {"INDTUTAR", Float},
    {"IADE", String, 1},
    {"TARIH", DateTime},
    {"ADISYON", Integer},
    {"KISINO", String, 5},
    {"SAAT", DateTime},
    {"YIYECEK", Float},
    {"ICECEK", Float},
    {"YETKILI", String, 15},
    {"ENO", String, 15},
};
// The column has the same name as its table, so a bare ODATIP in a query can mean either.
constexpr ColumnDef kODATIP[] = {{"ODATIP", String, 15}};
// KODU has the 5 characters of FOLYOISL.GELIRGRUBU, and ADI the 50 of PERSFOLYO.GGADI. Lengthening
// one side alone would let values appear that the other cannot hold.
constexpr ColumnDef kGELIRGRUP[] = {
    {"GGID", AutoInc},  // an identity here; the accounting group keys it as a plain integer
    {"KODU", String, 5},
    {"ADI", String, 50},
};
// KODU and ADI are as long as DEPT and DEPADI in PERSFOLYO, 5 and 15 characters. For the two
// stores, a department with DEPOY 3 and DEPOI 7 takes a product with POSTURU "1" from store 3 and
// any other product from store 7.
constexpr ColumnDef kDEPART[] = {
    {"KODU", String, 5},
    {"ADI", String, 15},
    {"TUR", String, 1},
    {"YI", Boolean},
    {"ISLEMTURU", Integer},
    {"GRUBU", String, 20},
    {"DEPOY", Integer},  // store (DEPO.DEPOID) of products whose POSTURU is "1"
    {"DEPOI", Integer},  // store of the other products
};
// Written without an underscore after ACENTA, so it is easily confused with ACENTA_INDIRIM, a
// different table. Its ID is an identity, that of ACENTAINDIRIMTANIM is not.
constexpr ColumnDef kACENTAINDIRIMGRUP[] = {{"ID", AutoInc}};
constexpr ColumnDef kACENTAINDIRIMTANIM[] = {{"ID", Integer}};
constexpr ColumnDef kACENTAFIYATTIPI[] = {{"ID", AutoInc}};
// Keyed by a DateTime, as HKDURUM and HAVADRM are. A value with a time part is a different key
// from the same day at 00:00, so a lookup has to use the form in which the row was stored.
constexpr ColumnDef kGYRAP[] = {{"TARIH", DateTime}};
constexpr ColumnDef kSIKAYET[] = {{"SIKAYETID", AutoInc}};
constexpr ColumnDef kHKDURUM[] = {{"TARIH", DateTime}};
// Of the three tables keyed by TARIH this is the one that sales uses as well.
constexpr ColumnDef kHAVADRM[] = {{"TARIH", DateTime}};
constexpr ColumnDef kKAYIP[] = {{"KAYIPID", AutoInc}};
constexpr ColumnDef kODAOO[] = {{"ODAOOID", AutoInc}};
// Keyed by plain ID like OTEL_KASABANKA below, with an underscore after OTEL that OTELBUTCE and
// OTELSEZON do not have.
constexpr ColumnDef kOTEL_CARI_ODEME[] = {{"ID", AutoInc}};
constexpr ColumnDef kOTEL_KASABANKA[] = {{"ID", AutoInc}};
// RES has an ACENTAID of the same type. CIN has a 50-character ACENTA text instead, so the two
// stay tables cannot be joined to this one in the same way.
constexpr ColumnDef kACENTA[] = {{"ACENTAID", Integer}};

// Sales, banquet and guest relations (TFDMONSATISTABLO); tables shared with the front office
// are defined above.
constexpr ColumnDef kSTSTEMSILCI[] = {{"STEMSILCIID", AutoInc}};
// The numbered ST tables lose their first ST in the key: STFIRMA gives FIRMAID and STSTAKIP gives
// STAKIPID.
constexpr ColumnDef kSTFIRMA[] = {{"FIRMAID", AutoInc}};
// Keyed by a text code, as STMETIN and STURUN are. The codes differ in length: 15 characters here,
// 50 in STMETIN and 10 in STURUN.
constexpr ColumnDef kSTRAKIP[] = {{"RAKIPKODU", String, 15}};
constexpr ColumnDef kSTMETIN[] = {{"METINKODU", String, 50}};
// Integer key, while STGORUSME and STYETKILI beside it are identities; code that adds rows cannot
// treat the sales tables alike.
constexpr ColumnDef kSTKONTRAT[] = {{"KONTRATID", Integer}};
constexpr ColumnDef kSTGORUSME[] = {{"GORUSMEID", AutoInc}};
constexpr ColumnDef kSTYETKILI[] = {{"YETKILIID", AutoInc}};
constexpr ColumnDef kBANMENU[] = {{"MENUID", AutoInc}};
// RECETE has a URUNKODU too, with 30 characters. A code from there can be longer than the 10 this
// column is declared with.
constexpr ColumnDef kSTURUN[] = {{"URUNKODU", String, 10}};
constexpr ColumnDef kSTTEKLIF[] = {{"TEKLIFID", Integer}};
constexpr ColumnDef kSTSTAKIP[] = {{"STAKIPID", Integer}};
// BANKET is shortened to BAN in the key, while BANKETGELIR keeps it whole in BANKETGELIRID.
constexpr ColumnDef kBANKETEKIPISL[] = {{"BANEKIPISLID", AutoInc}};
constexpr ColumnDef kBANEKIPMAN[] = {{"EKIPMANID", AutoInc}};
// A DateTime column that is both the key and the namesake of its table.
constexpr ColumnDef kBANSAAT[] = {{"BANSAAT", DateTime}};
constexpr ColumnDef kBANMASA[] = {{"MASADUZEN", String, 15}};
// YERNO is text in spite of its ending, so it sorts as text: "10" comes before "9".
constexpr ColumnDef kBANKETYER[] = {{"YERNO", String, 10}};
// The key leaves out BANKET, so it is PAKETID; it is also an identity, unlike BANKETGELIRID in the
// next table.
constexpr ColumnDef kBANKETPAKET[] = {{"PAKETID", AutoInc}};
constexpr ColumnDef kBANKETGELIR[] = {{"BANKETGELIRID", Integer}};
// The key is an identity although its name is the table's own, without ID at the end.
constexpr ColumnDef kBANKETMENUISL[] = {{"BANKETMENUISL", AutoInc}};
constexpr ColumnDef kAKTIVITE[] = {{"ID", AutoInc}};
// TANIM is left out of the key, as in MUH_BANKATANIM with BANKAID. AKTIVITETANIM keeps it.
constexpr ColumnDef kRESTTANIM[] = {{"RESTID", Integer}};
// Here the key is longer than the table name: BANKETTUR in the table BANTUR.
constexpr ColumnDef kBANTUR[] = {{"BANKETTUR", String, 20}};
constexpr ColumnDef kBANSERVIS[] = {{"SERVIS", String, 30}};
constexpr ColumnDef kBANSARTLAR[] = {{"SARTLAR", String, 80}};
constexpr ColumnDef kBANSALON[] = {{"BSALONID", Integer}};
// Tables are numbered by an Integer here. MUH_POSMASA of the accounting group identifies its rows
// by a MASANO text of 20 characters instead.
constexpr ColumnDef kRESTMASA[] = {{"MASAID", Integer}};
constexpr ColumnDef kANKETSORU[] = {{"SORUID", Integer}};
constexpr ColumnDef kMISYORUM[] = {{"MISYORUMID", AutoInc}};
// CRMEKSBL has the same key name and type, so a MAILSBLID has to be kept together with the table
// it came from.
constexpr ColumnDef kCRMMAILSBL[] = {{"MAILSBLID", Integer}};
constexpr ColumnDef kCRMEKSBL[] = {{"MAILSBLID", Integer}};
// Shares the name MAILSENTID with CRMMAIL, which is listed for the front office as well; this
// table is for sales alone.
constexpr ColumnDef kCRMEKMAIL[] = {{"MAILSENTID", AutoInc}};
// Follows the pattern of CRMMAILSBL with an Integer key, while CRMSBL, whose name lacks the middle
// part, has an identity named ID.
constexpr ColumnDef kCRMSMSSBL[] = {{"SMSSBLID", Integer}};
constexpr ColumnDef kCRMSMS[] = {{"SMSSENTID", AutoInc}};
constexpr ColumnDef kCRMSBL[] = {{"ID", AutoInc}};
// COUNTER is also the identity of FOLYOISL and PERSFOLYO. It is unique within one table only.
constexpr ColumnDef kCRMSORUSECENEK[] = {{"COUNTER", AutoInc}};

// Accounting and commercial product (TFDMJOQTABLO); tables shared with the front office
// or the POS are defined with those.
constexpr ColumnDef kMUH_YETKIKOD[] = {{"YETKIID", AutoInc}};
// Plain Integer key; the table that follows, MUH_AKILLIHESAPISL, has an identity.
constexpr ColumnDef kMUH_AKILLIFIS[] = {{"AKILLIFISID", Integer}};
// MUH_HESAPISL also calls its identity ISLEMID, so the two must be qualified when they meet in one
// query.
constexpr ColumnDef kMUH_AKILLIHESAPISL[] = {{"ISLEMID", AutoInc}};
constexpr ColumnDef kMUH_BANKAEKSTRE[] = {{"ID", AutoInc}};
// Both this table and MUH_BANKAEKSTRE are keyed by ID, and no column that links them is listed.
// Equal ID values in the two do not mean that the rows belong together.
constexpr ColumnDef kMUH_BANKAEKSTRE_DETAY[] = {{"ID", AutoInc}};
constexpr ColumnDef kMUH_BANKAHESAP[] = {{"ID", AutoInc}};
// The bank tables that end in TANIM drop it from their Integer keys, giving BANKASUBEID and
// BANKAID. KDVTANIM keeps it in KDVTANIMID.
constexpr ColumnDef kMUH_BANKASUBETANIM[] = {{"BANKASUBEID", Integer}};
constexpr ColumnDef kMUH_BANKATANIM[] = {{"BANKAID", Integer}};
constexpr ColumnDef kMUH_CEK[] = {{"CEKID", Integer}};
// DEMIRBAS is cut to DEM in this key. The tables whose names extend it use other forms, such as
// OMURID, BARKODID or ID.
constexpr ColumnDef kMUH_DEMIRBAS[] = {{"DEMID", AutoInc}};
constexpr ColumnDef kMUH_DEMIRBAS_AMORTISMAN[] = {{"ID", AutoInc}};
constexpr ColumnDef kMUH_DEMIRBAS_OMUR[] = {{"OMURID", AutoInc}};
constexpr ColumnDef kMUH_DEMIRBAS_YILAY[] = {{"ID", AutoInc}};
// The table BARKOD has a BARKODID as well, but as a plain Integer and not an identity.
constexpr ColumnDef kMUH_DEMIRBASBARKOD[] = {{"BARKODID", AutoInc}};
// GRUPID is also the key of MUH_GRUP, and of KRHIZMETGRUP in the club group, where it is an
// Integer.
constexpr ColumnDef kMUH_DEMIRBASGRUP[] = {{"GRUPID", AutoInc}};
constexpr ColumnDef kMUH_DEMIRBASYER[] = {{"YERID", AutoInc}};
constexpr ColumnDef kMUH_DEPGG[] = {{"ID", AutoInc}};
constexpr ColumnDef kMUH_ENERJI[] = {{"ENERJIID", AutoInc}};
// ENERJI is cut to E here, whereas the front office table ENERJITUKETIM is keyed by
// ENERJITUKETIMID, a plain Integer.
constexpr ColumnDef kMUH_ENERJITUKETIM[] = {{"ETUKETIMID", AutoInc}};
constexpr ColumnDef kMUH_FATODEME[] = {{"ODEMEID", AutoInc}};
constexpr ColumnDef kMUH_FATVERGI[] = {{"VERGIID", AutoInc}};
// Integer key, while MUH_FISACIKLAMA has an identity of its own and lists no FISID.
constexpr ColumnDef kMUH_FIS[] = {{"FISID", Integer}};
constexpr ColumnDef kMUH_FISACIKLAMA[] = {{"ID", AutoInc}};
constexpr ColumnDef kMUH_GRUP[] = {{"GRUPID", AutoInc}};
// CARI and UCHESAP have a HESAPID of the same type. MUH_HESAPGRUP is keyed by HESAPGRUPID, which
// is a different number.
constexpr ColumnDef kMUH_HESAP[] = {{"HESAPID", Integer}};
constexpr ColumnDef kMUH_HESAP_ALTCARI[] = {{"ALTCARIID", Integer}};
constexpr ColumnDef kMUH_HESAPGRUP[] = {{"HESAPGRUPID", AutoInc}};
constexpr ColumnDef kMUH_HESAPISL[] = {{"ISLEMID", AutoInc}};
constexpr ColumnDef kMUH_KARZARAR[] = {{"ID", AutoInc}};
constexpr ColumnDef kMUH_OTELBUTCE[] = {{"BUTCEID", AutoInc}};
// A text key, so numbers in it compare as text and "07" is not the same as "7".
constexpr ColumnDef kMUH_POSMASA[] = {{"MASANO", String, 20}};
constexpr ColumnDef kMUH_SATINALMA[] = {{"ID", AutoInc}};
// The agreement table and its lines, MUH_SATINALMA_ANLASMAISL, have separate identities, and no
// ANLASMAID is listed among the lines.
constexpr ColumnDef kMUH_SATINALMA_ANLASMA[] = {{"ANLASMAID", AutoInc}};
constexpr ColumnDef kMUH_SATINALMA_ANLASMAISL[] = {{"ANLASMAISLID", AutoInc}};
constexpr ColumnDef kMUH_SATINALMA_GECMIS[] = {{"ID", AutoInc}};
constexpr ColumnDef kMUH_SATINALMAISL[] = {{"ID", AutoInc}};
// STTEKLIF in the sales group has a TEKLIFID too, as a plain Integer. This one is an identity.
constexpr ColumnDef kMUH_SATINALMAISL_TEKLIF[] = {{"TEKLIFID", AutoInc}};
constexpr ColumnDef kMUH_SATISTEMSILCISI[] = {{"STID", AutoInc}};
// The one table starting with MUH_SATINALMA whose key is not an identity.
constexpr ColumnDef kMUH_SATINALMADURUM[] = {{"DURUMID", Integer}};
// SAYIMLAR uses the same identity name, SAYIMID, and SAYIMDONEM the longer SAYIMDONEMID. A SAYIMID
// alone does not tell which of the first two tables it belongs to.
constexpr ColumnDef kSAYIM2[] = {{"SAYIMID", AutoInc}};
// The document has an Integer key and its lines in FATISL an identity. DEPOFIS and TUKETIMFIS are
// paired with their line tables in the same way.
constexpr ColumnDef kFATURA[] = {{"FATID", Integer}};
constexpr ColumnDef kFATISL[] = {{"FATISLID", AutoInc}};
constexpr ColumnDef kSAYIMLAR[] = {{"SAYIMID", AutoInc}};
// DEPOFISID is not an identity, and the lines in DEPOFISISL carry it, so the number has to be
// known before the lines can refer to it. SDEPART has the 5 characters of DEPART.KODU. YETKILI has
// 15 here and in FOLYOISL but 50 in CARI, so a value from CARI may not fit.
constexpr ColumnDef kDEPOFIS[] = {
    {"DEPOFISID", Integer},
    {"TARIH", DateTime},
    {"ISLEM", String, 10},
    {"CDEPOID", Integer},
    {"TTUTAR", Float},
    {"YETKILI", String, 15},
    {"GSKODU", String, 10},
    {"CSKODU", String, 10},
    {"SDEPART", String, 5},
};
// DEPOFISISLID identifies the line and DEPOFISID the voucher it belongs to, so a voucher of three
// lines gives three rows with the same DEPOFISID. STOKID has the type it has in RECETE. Quantities
// and prices are Float, which allows fractions of a unit.
constexpr ColumnDef kDEPOFISISL[] = {
    {"DEPOFISISLID", AutoInc},
    {"STOKID", Integer},
    {"MIKTAR", Float},
    {"FMIKTAR", Float},
    {"BFIYAT", Float},
    {"SFIYAT", Float},
    {"DEPOFISID", Integer},
    {"YETKILI", String, 15},
};
// The key names are those of DEPOFIS and DEPOFISISL, here and in the next table. A DEPOFISID taken
// from a row does not show which of the two voucher tables it came from.
constexpr ColumnDef kTUKETIMFIS[] = {{"DEPOFISID", Integer}};
constexpr ColumnDef kTUKETIMFISISL[] = {{"DEPOFISISLID", AutoInc}};
// The POS uses this table as well, yet only the key is listed.
constexpr ColumnDef kBARKOD[] = {{"BARKODID", Integer}};
constexpr ColumnDef kTALEPFIS[] = {{"TALEPFISID", Integer}};
// Unlike the lines of DEPOFIS and TUKETIMFIS, these have a plain Integer key, so they are not
// numbered as an identity.
constexpr ColumnDef kTALEPFISISL[] = {{"TALEPFISISLID", Integer}};
// Product and stock item are each given twice, by a code of 30 characters and by an Integer id.
// The index below covers the product id, so a search by URUNKODU does not profit from it. A
// product made of three stock items has three rows with the same URUNID; RECETEID tells them
// apart.
constexpr ColumnDef kRECETE[] = {
    {"RECETEID", AutoInc},
    {"URUNKODU", String, 30},
    {"STOKKODU", String, 30},
    {"ORAN", Float},
    {"FIRE", Float},
    {"STOKID", Integer},
    {"URUNID", Integer},
};
// Column names in an index are plain text that the compiler does not compare with kRECETE. If
// URUNID is renamed there, this entry must be changed by hand.
constexpr std::string_view kReceteProductColumns[] = {"URUNID"};
// A product's recipe is read by its id (product window, X report).
constexpr IndexDef kReceteIndexes[] = {{.name = "IX_RECETE_URUNID", .columns = kReceteProductColumns}};
constexpr ColumnDef kMUHDONEM[] = {{"DONEMID", AutoInc}};
constexpr ColumnDef kBAYI[] = {{"BAYIID", Integer}};
// DEPGGID is the key of this table and not of MUH_DEPGG, whose own key is ID.
constexpr ColumnDef kDEPGGGUNLUK[] = {{"DEPGGID", AutoInc}};
// The last T of the table name is missing from the key: SATISID.
constexpr ColumnDef kSATIST[] = {{"SATISID", Integer}};
constexpr ColumnDef kSAYIMDONEM[] = {{"SAYIMDONEMID", AutoInc}};
constexpr ColumnDef kSTOKMIADBAKIYE[] = {{"STOKMIADBAKIYEID", AutoInc}};
// Keeps TANIM in its key, so the rule seen in the bank tables does not hold for the whole group.
constexpr ColumnDef kKDVTANIM[] = {{"KDVTANIMID", Integer}};

// Club and spa (TFdmSPATable).
constexpr ColumnDef kUYEKART[] = {{"UYEID", Integer}};
// UYELIK is cut to U in the key. KRUTIP_FIYAT has the same UTIP in its table name but is keyed by
// FIYATID.
constexpr ColumnDef kUYELIKTIP[] = {{"UTIPID", AutoInc}};
// Singular in the key, plural in the table name.
constexpr ColumnDef kUYENOTLAR[] = {{"UYENOTID", AutoInc}};
constexpr ColumnDef kUYEOLCUM[] = {{"UYEOLCUMID", AutoInc}};
// The key lacks the UYE prefix, as it does in UYEFOTO, while UYEOLCUM, UYEISLEM, UYEGELIS and
// UYEBONUS keep it.
constexpr ColumnDef kUYESAGLIK[] = {{"SAGLIKID", AutoInc}};
constexpr ColumnDef kUYEISLEM[] = {{"UYEISLEMID", AutoInc}};
constexpr ColumnDef kUYEGELIS[] = {{"UYEGELISID", AutoInc}};
constexpr ColumnDef kUYEFOTO[] = {{"FOTOID", AutoInc}};
// Keyed by a text of 30 characters. EGZERSIZ is a separate table with an Integer key, and no
// column for it is listed here.
constexpr ColumnDef kUYEEGZERSIZ[] = {{"MAKINE", String, 30}};
constexpr ColumnDef kUYEBONUS[] = {{"UYEBONUSID", AutoInc}};
// AKTIVITE is cut to AKT in the key. KRUYEAKT adds a U and is keyed by UAKTID.
constexpr ColumnDef kKRAKTIVITE[] = {{"AKTID", Integer}};
constexpr ColumnDef kKRALET[] = {{"ALETID", Integer}};
// RECID is the identity of six tables whose names join two of ALET, GOREVLI, HIZMET and MEKAN. It
// numbers the row alone; the columns for the two sides are not listed.
constexpr ColumnDef kKRALETGOREVLI[] = {{"RECID", AutoInc}};
constexpr ColumnDef kKRALETOFF[] = {{"ALETOFFID", Integer}};
// One letter separates this table from KRMEKAN, and GMEKANID from MEKANID. Both keys are Integer,
// so a mix-up would not show as a type error.
constexpr ColumnDef kKRGMEKAN[] = {{"GMEKANID", Integer}};
constexpr ColumnDef kKRGOREVLI[] = {{"GOREVLIID", Integer}};
// The table name shortens GOREVLI to GRVL, but the key spells it out. The other OFF tables use the
// same word in both.
constexpr ColumnDef kKRGRVLOFF[] = {{"GOREVLIOFFID", Integer}};
constexpr ColumnDef kKRGUN[] = {{"GUNID", Integer}};
constexpr ColumnDef kKRHIZMET[] = {{"HIZMETID", Integer}};
constexpr ColumnDef kKRHIZMETALET[] = {{"RECID", AutoInc}};
constexpr ColumnDef kKRHIZMETGOREVLI[] = {{"RECID", AutoInc}};
constexpr ColumnDef kKRHIZMETOFF[] = {{"HIZMETOFFID", Integer}};
constexpr ColumnDef kKRMEKAN[] = {{"MEKANID", Integer}};
constexpr ColumnDef kKRMEKANALET[] = {{"RECID", AutoInc}};
constexpr ColumnDef kKRMEKANGOREVLI[] = {{"RECID", AutoInc}};
constexpr ColumnDef kKRMEKANHIZMET[] = {{"RECID", AutoInc}};
constexpr ColumnDef kKRMEKANOFF[] = {{"MEKANOFFID", Integer}};
constexpr ColumnDef kKRSATAN[] = {{"SATANID", Integer}};
// Four of the KRUYE tables start their key with a single U: UAKTID, UKAYIPID, USIKAYETID and
// UUYELIKID. KRUYECOCUK keeps the full UYE in UYECOCUKID.
constexpr ColumnDef kKRUYEAKT[] = {{"UAKTID", Integer}};
constexpr ColumnDef kKRUYECOCUK[] = {{"UYECOCUKID", Integer}};
constexpr ColumnDef kKRUYEKAYIP[] = {{"UKAYIPID", Integer}};
// UYEID is an identity here but a plain Integer in UYEKART. The shared name does not show which of
// the two tables a number was given by.
constexpr ColumnDef kKRUYEKIMLIK[] = {{"UYEID", AutoInc}};
constexpr ColumnDef kKRUYESIKAYET[] = {{"USIKAYETID", Integer}};
constexpr ColumnDef kKRUYEUYELIK[] = {{"UUYELIKID", Integer}};
// Here the key has an underscore and no UYE, unlike UYEISLEMID of the table UYEISLEM.
constexpr ColumnDef kKRUYEISLEM[] = {{"KRISLEM_ID", AutoInc}};
constexpr ColumnDef kUYEMISAFIR[] = {{"ID", AutoInc}};
constexpr ColumnDef kKRUYEINDIRIM[] = {{"ID", AutoInc}};
constexpr ColumnDef kUYETAKSIT[] = {{"TAKSITID", Integer}};
constexpr ColumnDef kKRUYELIK_DONDURMA[] = {{"ID", AutoInc}};
constexpr ColumnDef kAJANDA[] = {{"ID", Integer}};
// Keyed by its text of 15 characters, so renaming an entry changes the key.
constexpr ColumnDef kISLEMTIP[] = {{"ISLEMADI", String, 15}};
constexpr ColumnDef kKRUYEGIRIS_IZIN[] = {{"ID", Integer}};
// An identity, while AJANDA itself has a plain Integer ID. The two ID columns count different
// things.
constexpr ColumnDef kAJANDA_LOG[] = {{"ID", AutoInc}};
constexpr ColumnDef kUYEKREDIKARTI[] = {{"ID", Integer}};
constexpr ColumnDef kKRUTIP_FIYAT[] = {{"FIYATID", Integer}};
constexpr ColumnDef kEGZERSIZ[] = {{"EGZERSIZID", Integer}};
// KRSTOKISLEM is keyed in the same way, by an Integer named ID, so both need the table name in a
// joined query.
constexpr ColumnDef kKRSTOKHAREKET[] = {{"ID", Integer}};
constexpr ColumnDef kSIRKETLER[] = {{"SIRKETID", AutoInc}};
constexpr ColumnDef kKRSTOKISLEM[] = {{"ID", Integer}};
// Integer, although the accounting tables with a GRUPID declare it as an identity.
constexpr ColumnDef kKRHIZMETGRUP[] = {{"GRUPID", Integer}};
constexpr ColumnDef kKRINDIRIMKURAL[] = {{"ID", AutoInc}};

// Tables of the hotel and accounting products that the POS reads and writes and no group lists.
constexpr ColumnDef kCIN[] = {
    {"KNO", Integer},
    {"ODANO", String, 30},
    {"MADI1", String, 100},
    {"KONAKLAMA", String, 20},
    {"AUTHCODE", String, 20},
    {"CCTYPE", String, 20},
    {"PAN", String, 20},
    {"ACENTA", String, 50},
    {"RGUEST", Integer},
    {"COSAATI", DateTime},
    {"CITARIHI", DateTime},
    {"COUTTARIHI", DateTime},
    {"HLIMITI", Float},
    {"MUYRUK1", String, 20},
    {"EK2", String, 20},
    {"GRUP", String, 20},
};
// MID has the type of REZKISI.MID. It is not an identity, so this entry does not say how new
// numbers arise.
constexpr ColumnDef kMISAFIR[] = {
    {"MID", Integer},
    {"AD", String, 50},
    {"SOYAD", String, 50},
};
// Codes and texts stand side by side, DEPT with DEPADI for example, so a row can be shown without
// reading DEPART. UNVANI and KARTNO have the lengths they have in CARI, 100 and 25. FOLYOODA has
// 15 characters where ODANO in RES and CIN has 30.
constexpr ColumnDef kPERSFOLYO[] = {
    {"COUNTER", AutoInc},  // the key of the folio row shown
    {"TARIH", DateTime},
    {"SAAT", DateTime},
    {"UNVANI", String, 100},
    {"KARTNO", String, 25},
    {"DEPT", String, 5},
    {"DEPADI", String, 15},
    {"ENO", String, 15},
    {"NOTE", String, 30},
    {"FOLYONO", Integer},
    {"BORC", Float},
    {"ADISYON", Integer},
    {"GGADI", String, 50},
    {"CARIID", Integer},
    {"FOLYOODA", String, 15},
};
// The table shares its name with the KNO column of RES, CIN and REZKISI, but its own column is
// SONNO, of the same Integer type.
constexpr ColumnDef kKNO[] = {
    {"SONNO", Integer},
};
// CARIID is an Integer here and in FOLYOISL, PERSFOLYO and CARIISLEM. KODU has 20 characters,
// against 5 in DEPART and 50 in UCHESAP, so account and department codes are not interchangeable.
// DOVIZ is as long as FOLYOISL.DOVIZKODU, 5 characters. The limit and the rates are Float.
constexpr ColumnDef kCARI[] = {
    {"CARIID", Integer},
    {"KODU", String, 20},
    {"UNVANI", String, 100},
    {"ADRES1", String, 100},
    {"ADRES2", String, 100},
    {"SEHIR", String, 20},
    {"PKODU", String, 20},
    {"ULKE", String, 20},
    {"VD", String, 20},
    {"VDNO", String, 20},
    {"EMAIL", String, 50},
    {"WEB", String, 50},
    {"YETKILI", String, 50},
    {"TEL1", String, 30},
    {"TEL2", String, 30},
    {"FAX", String, 20},
    {"GSM", String, 20},
    {"STDIND", Float},
    {"TIP", String, 15},
    {"ADISOYADI", String, 25},
    {"GOREVI", String, 15},
    {"KARTNO", String, 25},
    {"HESAPID", Integer},
    {"DOVIZ", String, 5},
    {"CGRUBU", String, 15},
    {"KLIMITI", Float},
    {"EKTUTAR1", Float},
    {"EKTUTAR2", Float},
    {"KARTTURU", String, 10},
    {"ASIMORAN", Float},
};
// CARIID repeats for each movement of an account, which is why CARIISLID is needed to tell rows
// apart. BORC and ALACAK are separate columns, and DBORC and DALACAK form a second such pair, so a
// balance takes both columns of one pair.
constexpr ColumnDef kCARIISLEM[] = {
    {"CARIISLID", AutoInc},  // the key of the movement shown
    {"CARIID", Integer},
    {"TARIH", DateTime},
    {"BORC", Float},
    {"ALACAK", Float},
    {"DBORC", Float},
    {"DALACAK", Float},
};
constexpr ColumnDef kFATGRUP[] = {
    {"GRUPADI", String, 15},
};
// HESAPID has the type of CARI.HESAPID. KODU is text, so codes sort character by character and
// "100" comes before "20".
constexpr ColumnDef kUCHESAP[] = {
    {"HESAPID", Integer},
    {"KODU", String, 50},
    {"ACIKLAMA", String, 100},
};
// No number is listed for a staff account, so the 20-character KODU is what PERSISL rows have in
// common with it.
constexpr ColumnDef kPERSONEL[] = {
    {"KODU", String, 20},
};
// KODU must stay as long as PERSONEL.KODU, 20 characters, or a movement could not hold the full
// code of its account. One code can have several movements, even with the same TARIH.
constexpr ColumnDef kPERSISL[] = {
    {"PERSISLID", AutoInc},  // no listed column is unique
    {"KODU", String, 20},
    {"TARIH", DateTime},
};

// The initialisers are designated, and C++ wants them in the order in which TableDef declares its
// members: indexes stands before sets, and description after partial. The flags in sets are joined
// with |, so FOLYOISL, used by three groups, has one row and not three. A row left without partial
// would lose the mark that its column list is incomplete. The array name is typed separately from
// the table name, so a copied row needs both changed.
constexpr TableDef kTables[] = {
    // Front office (TFDMONTABLO): only keys are given, apart from the columns the POS uses.
    {.name = "ENERJICIHAZ", .columns = kENERJICIHAZ, .sets = kInFrontOffice, .partial = true},
    {.name = "ENERJITUKETIM", .columns = kENERJITUKETIM, .sets = kInFrontOffice, .partial = true},
    {.name = "YONRAPALTBASLIK", .columns = kYONRAPALTBASLIK, .sets = kInFrontOffice, .partial = true},
    {.name = "REZONODEME", .columns = kREZONODEME, .sets = kInFrontOffice, .partial = true},
    {.name = "RESDAYSUPDATE", .columns = kRESDAYSUPDATE, .sets = kInFrontOffice, .partial = true},
    {.name = "ENERJIFIYAT", .columns = kENERJIFIYAT, .sets = kInFrontOffice, .partial = true},
    {.name = "REZEKFIYAT", .columns = kREZEKFIYAT, .sets = kInFrontOffice, .partial = true},
    {.name = "REZINDTUR", .columns = kREZINDTUR, .sets = kInFrontOffice, .partial = true},
    {.name = "RESSTOP", .columns = kRESSTOP, .sets = kInFrontOffice, .partial = true},
    {.name = "CRMTERCIH", .columns = kCRMTERCIH, .sets = kInFrontOffice | kInSales, .partial = true},
    {.name = "YONRAPBASLIK", .columns = kYONRAPBASLIK, .sets = kInFrontOffice, .partial = true},
    {.name = "OTELBUTCE", .columns = kOTELBUTCE, .sets = kInFrontOffice, .partial = true},
    {.name = "YONRAPGRUP", .columns = kYONRAPGRUP, .sets = kInFrontOffice, .partial = true},
    {.name = "YONRAP", .columns = kYONRAP, .sets = kInFrontOffice, .partial = true},
    {.name = "YONRAPDATABANK", .columns = kYONRAPDATABANK, .sets = kInFrontOffice, .partial = true},
    {.name = "YONRAPACIKLAMA", .columns = kYONRAPACIKLAMA, .sets = kInFrontOffice, .partial = true},
    {.name = "REZEVENT", .columns = kREZEVENT, .sets = kInFrontOffice, .partial = true},
    {.name = "STKAYNAK", .columns = kSTKAYNAK, .sets = kInFrontOffice | kInSales, .partial = true},
    {.name = "STMARKET", .columns = kSTMARKET, .sets = kInFrontOffice | kInSales, .partial = true},
    {.name = "YONRAPGRUPSATIR", .columns = kYONRAPGRUPSATIR, .sets = kInFrontOffice, .partial = true},
    {.name = "FOBUTCEODATIPI", .columns = kFOBUTCEODATIPI, .sets = kInFrontOffice, .partial = true},
    {.name = "FOBUTCEMARKET", .columns = kFOBUTCEMARKET, .sets = kInFrontOffice, .partial = true},
    {.name = "FOBUTCEAY", .columns = kFOBUTCEAY, .sets = kInFrontOffice, .partial = true},
    {.name = "ODALAR", .columns = kODALAR, .sets = kInFrontOffice, .partial = true},
    {.name = "FOLYOROUTE", .columns = kFOLYOROUTE, .sets = kInFrontOffice, .partial = true},
    {.name = "ACFIYATALTLIMIT", .columns = kACFIYATALTLIMIT, .sets = kInFrontOffice, .partial = true},
    {.name = "OTELSEZON", .columns = kOTELSEZON, .sets = kInFrontOffice, .partial = true},
    {.name = "FORECAST_GENEL_GECMIS", .columns = kFORECAST_GENEL_GECMIS,
     .sets = kInFrontOffice, .partial = true},
    {.name = "PANFIYAT", .columns = kPANFIYAT, .sets = kInFrontOffice, .partial = true},
    {.name = "FOBUTCEDEPARTMAN", .columns = kFOBUTCEDEPARTMAN, .sets = kInFrontOffice, .partial = true},
    {.name = "FORECAST_MARKET_GECMIS", .columns = kFORECAST_MARKET_GECMIS,
     .sets = kInFrontOffice, .partial = true},
    {.name = "REZSEGMENT", .columns = kREZSEGMENT, .sets = kInFrontOffice, .partial = true},
    {.name = "ANKETKATEGORI", .columns = kANKETKATEGORI, .sets = kInFrontOffice | kInSales, .partial = true},
    {.name = "REZHIZLILISTE", .columns = kREZHIZLILISTE, .sets = kInFrontOffice, .partial = true},
    {.name = "REZPUAN", .columns = kREZPUAN, .sets = kInFrontOffice, .partial = true},
    {.name = "OTOBILGILENDIRME", .columns = kOTOBILGILENDIRME, .sets = kInFrontOffice, .partial = true},
    {.name = "DUYURU", .columns = kDUYURU, .sets = kInFrontOffice, .partial = true},
    {.name = "SIKAYETTUR", .columns = kSIKAYETTUR, .sets = kInFrontOffice, .partial = true},
    {.name = "REKLAMASYON", .columns = kREKLAMASYON, .sets = kInFrontOffice | kInSales, .partial = true},
    {.name = "MISAFIRGECMIS", .columns = kMISAFIRGECMIS, .sets = kInFrontOffice, .partial = true},
    {.name = "FCOTELLER", .columns = kFCOTELLER, .sets = kInFrontOffice, .partial = true},
    {.name = "DTKONTRAT", .columns = kDTKONTRAT, .sets = kInFrontOffice, .partial = true},
    {.name = "AKTIVITETANIM", .columns = kAKTIVITETANIM, .sets = kInFrontOffice | kInSales, .partial = true},
    {.name = "AKTIVITEYERI", .columns = kAKTIVITEYERI, .sets = kInFrontOffice, .partial = true},
    {.name = "OTOBILGIZAMANTANIMI", .columns = kOTOBILGIZAMANTANIMI, .sets = kInFrontOffice, .partial = true},
    {.name = "OTOBILGIZAMAN", .columns = kOTOBILGIZAMAN, .sets = kInFrontOffice, .partial = true},
    {.name = "OTOBILGIRAPORTANIMI", .columns = kOTOBILGIRAPORTANIMI, .sets = kInFrontOffice, .partial = true},
    {.name = "OTOBILGIRAPOR", .columns = kOTOBILGIRAPOR, .sets = kInFrontOffice, .partial = true},
    {.name = "ANKET", .columns = kANKET, .sets = kInFrontOffice | kInSales, .partial = true},
    {.name = "RESTREZERV", .columns = kRESTREZERV, .sets = kInFrontOffice | kInSales, .partial = true},
    {.name = "CRMMAIL", .columns = kCRMMAIL, .sets = kInFrontOffice | kInSales, .partial = true},
    {.name = "REZDURUM", .columns = kREZDURUM, .sets = kInFrontOffice, .partial = true},
    {.name = "SADAKATKARTLOG", .columns = kSADAKATKARTLOG,
     .sets = kInFrontOffice | kInSales, .partial = true},
    {.name = "SADAKATKART", .columns = kSADAKATKART, .sets = kInFrontOffice | kInSales, .partial = true},
    {.name = "PROFATURA", .columns = kPROFATURA, .sets = kInFrontOffice, .partial = true},
    {.name = "CRMCEVAP", .columns = kCRMCEVAP, .sets = kInFrontOffice | kInSales, .partial = true},
    {.name = "ANKETCEVAP", .columns = kANKETCEVAP, .sets = kInFrontOffice | kInSales, .partial = true},
    {.name = "ANKETDEPART", .columns = kANKETDEPART, .sets = kInFrontOffice | kInSales, .partial = true},
    {.name = "BANKET", .columns = kBANKET, .sets = kInFrontOffice | kInSales, .partial = true},
    {.name = "CRMMAILLIST", .columns = kCRMMAILLIST, .sets = kInFrontOffice | kInSales, .partial = true},
    {.name = "ODATIPRESIM", .columns = kODATIPRESIM, .sets = kInFrontOffice, .partial = true},
    {.name = "CRMMISAFIREKKOSUL", .columns = kCRMMISAFIREKKOSUL,
     .sets = kInFrontOffice | kInSales, .partial = true},
    {.name = "ACENTA_FIYAT", .columns = kACENTA_FIYAT, .sets = kInFrontOffice, .partial = true},
    {.name = "ACENTA_FIYAT_OZELDURUM", .columns = kACENTA_FIYAT_OZELDURUM,
     .sets = kInFrontOffice, .partial = true},
    {.name = "ACENTA_INDIRIM_INDIRIM", .columns = kACENTA_INDIRIM_INDIRIM,
     .sets = kInFrontOffice, .partial = true},
    {.name = "ACENTA_INDIRIM", .columns = kACENTA_INDIRIM, .sets = kInFrontOffice, .partial = true},
    {.name = "ACENTA_FIYAT_INDIRIM", .columns = kACENTA_FIYAT_INDIRIM,
     .sets = kInFrontOffice, .partial = true},
    {.name = "ACENTA_REZARALIK", .columns = kACENTA_REZARALIK, .sets = kInFrontOffice, .partial = true},
    {.name = "ACENTA_ODATIP", .columns = kACENTA_ODATIP, .sets = kInFrontOffice, .partial = true},
    {.name = "ACENTA_SEZON", .columns = kACENTA_SEZON, .sets = kInFrontOffice, .partial = true},
    {.name = "REZKISI", .columns = kREZKISI, .sets = kInFrontOffice | kInPos, .partial = true,
     .description = "Persons of a stay."},
    {.name = "RESDAYS", .columns = kRESDAYS, .sets = kInFrontOffice, .partial = true},
    {.name = "RESOPS", .columns = kRESOPS, .sets = kInFrontOffice, .partial = true},
    {.name = "CRMSoru", .columns = kCRMSoru, .sets = kInFrontOffice | kInSales, .partial = true},
    {.name = "RES", .columns = kRES, .sets = kInFrontOffice | kInPos, .partial = true,
     .description = "Stays and reservations of the hotel."},
    {.name = "FOLYOISL", .columns = kFOLYOISL,
     .sets = kInFrontOffice | kInAccounting | kInPos, .partial = true,
     .description = "Folio rows of stays and of the cash and staff folios."},
    {.name = "ODATIP", .columns = kODATIP, .sets = kInFrontOffice, .partial = true},
    {.name = "GELIRGRUP", .columns = kGELIRGRUP,
     .sets = kInFrontOffice | kInAccounting | kInPos, .partial = true, .description = "Income groups."},
    {.name = "DEPART", .columns = kDEPART, .sets = kInFrontOffice | kInAccounting | kInPos, .partial = true,
     .description = "Departments: sales outlets, cash and card registers, card types."},
    {.name = "ACENTAINDIRIMGRUP", .columns = kACENTAINDIRIMGRUP, .sets = kInFrontOffice, .partial = true},
    {.name = "ACENTAINDIRIMTANIM", .columns = kACENTAINDIRIMTANIM, .sets = kInFrontOffice, .partial = true},
    {.name = "ACENTAFIYATTIPI", .columns = kACENTAFIYATTIPI, .sets = kInFrontOffice, .partial = true},
    {.name = "GYRAP", .columns = kGYRAP, .sets = kInFrontOffice, .partial = true},
    {.name = "SIKAYET", .columns = kSIKAYET, .sets = kInFrontOffice | kInSales, .partial = true},
    {.name = "HKDURUM", .columns = kHKDURUM, .sets = kInFrontOffice, .partial = true},
    {.name = "HAVADRM", .columns = kHAVADRM, .sets = kInFrontOffice | kInSales, .partial = true},
    {.name = "KAYIP", .columns = kKAYIP, .sets = kInFrontOffice | kInSales, .partial = true},
    {.name = "ODAOO", .columns = kODAOO, .sets = kInFrontOffice, .partial = true},
    {.name = "OTEL_CARI_ODEME", .columns = kOTEL_CARI_ODEME, .sets = kInFrontOffice, .partial = true},
    {.name = "OTEL_KASABANKA", .columns = kOTEL_KASABANKA, .sets = kInFrontOffice, .partial = true},
    {.name = "ACENTA", .columns = kACENTA, .sets = kInFrontOffice, .partial = true},
    // Sales, banquet and guest relations (TFDMONSATISTABLO); tables shared with the front office
    // are defined above.
    {.name = "STSTEMSILCI", .columns = kSTSTEMSILCI, .sets = kInSales, .partial = true},
    {.name = "STFIRMA", .columns = kSTFIRMA, .sets = kInSales, .partial = true},
    {.name = "STRAKIP", .columns = kSTRAKIP, .sets = kInSales, .partial = true},
    {.name = "STMETIN", .columns = kSTMETIN, .sets = kInSales, .partial = true},
    {.name = "STKONTRAT", .columns = kSTKONTRAT, .sets = kInSales, .partial = true},
    {.name = "STGORUSME", .columns = kSTGORUSME, .sets = kInSales, .partial = true},
    {.name = "STYETKILI", .columns = kSTYETKILI, .sets = kInSales, .partial = true},
    {.name = "BANMENU", .columns = kBANMENU, .sets = kInSales, .partial = true},
    {.name = "STURUN", .columns = kSTURUN, .sets = kInSales, .partial = true},
    {.name = "STTEKLIF", .columns = kSTTEKLIF, .sets = kInSales, .partial = true},
    {.name = "STSTAKIP", .columns = kSTSTAKIP, .sets = kInSales, .partial = true},
    {.name = "BANKETEKIPISL", .columns = kBANKETEKIPISL, .sets = kInSales, .partial = true},
    {.name = "BANEKIPMAN", .columns = kBANEKIPMAN, .sets = kInSales, .partial = true},
    {.name = "BANSAAT", .columns = kBANSAAT, .sets = kInSales, .partial = true},
    {.name = "BANMASA", .columns = kBANMASA, .sets = kInSales, .partial = true},
    {.name = "BANKETYER", .columns = kBANKETYER, .sets = kInSales, .partial = true},
    {.name = "BANKETPAKET", .columns = kBANKETPAKET, .sets = kInSales, .partial = true},
    {.name = "BANKETGELIR", .columns = kBANKETGELIR, .sets = kInSales, .partial = true},
    {.name = "BANKETMENUISL", .columns = kBANKETMENUISL, .sets = kInSales, .partial = true},
    {.name = "AKTIVITE", .columns = kAKTIVITE, .sets = kInSales, .partial = true},
    {.name = "RESTTANIM", .columns = kRESTTANIM, .sets = kInSales, .partial = true},
    {.name = "BANTUR", .columns = kBANTUR, .sets = kInSales, .partial = true},
    {.name = "BANSERVIS", .columns = kBANSERVIS, .sets = kInSales, .partial = true},
    {.name = "BANSARTLAR", .columns = kBANSARTLAR, .sets = kInSales, .partial = true},
    {.name = "BANSALON", .columns = kBANSALON, .sets = kInSales, .partial = true},
    {.name = "RESTMASA", .columns = kRESTMASA, .sets = kInSales, .partial = true},
    {.name = "ANKETSORU", .columns = kANKETSORU, .sets = kInSales, .partial = true},
    {.name = "MISYORUM", .columns = kMISYORUM, .sets = kInSales, .partial = true},
    {.name = "CRMMAILSBL", .columns = kCRMMAILSBL, .sets = kInSales, .partial = true},
    {.name = "CRMEKSBL", .columns = kCRMEKSBL, .sets = kInSales, .partial = true},
    {.name = "CRMEKMAIL", .columns = kCRMEKMAIL, .sets = kInSales, .partial = true},
    {.name = "CRMSMSSBL", .columns = kCRMSMSSBL, .sets = kInSales, .partial = true},
    {.name = "CRMSMS", .columns = kCRMSMS, .sets = kInSales, .partial = true},
    {.name = "CRMSBL", .columns = kCRMSBL, .sets = kInSales, .partial = true},
    {.name = "CRMSORUSECENEK", .columns = kCRMSORUSECENEK, .sets = kInSales, .partial = true},
    // Accounting and commercial product (TFDMJOQTABLO); tables shared with the front office
    // or the POS are defined with those.
    {.name = "MUH_YETKIKOD", .columns = kMUH_YETKIKOD, .sets = kInAccounting, .partial = true},
    {.name = "MUH_AKILLIFIS", .columns = kMUH_AKILLIFIS, .sets = kInAccounting, .partial = true},
    {.name = "MUH_AKILLIHESAPISL", .columns = kMUH_AKILLIHESAPISL, .sets = kInAccounting, .partial = true},
    {.name = "MUH_BANKAEKSTRE", .columns = kMUH_BANKAEKSTRE, .sets = kInAccounting, .partial = true},
    {.name = "MUH_BANKAEKSTRE_DETAY", .columns = kMUH_BANKAEKSTRE_DETAY,
     .sets = kInAccounting, .partial = true},
    {.name = "MUH_BANKAHESAP", .columns = kMUH_BANKAHESAP, .sets = kInAccounting, .partial = true},
    {.name = "MUH_BANKASUBETANIM", .columns = kMUH_BANKASUBETANIM, .sets = kInAccounting, .partial = true},
    {.name = "MUH_BANKATANIM", .columns = kMUH_BANKATANIM, .sets = kInAccounting, .partial = true},
    {.name = "MUH_CEK", .columns = kMUH_CEK, .sets = kInAccounting, .partial = true},
    {.name = "MUH_DEMIRBAS", .columns = kMUH_DEMIRBAS, .sets = kInAccounting, .partial = true},
    {.name = "MUH_DEMIRBAS_AMORTISMAN", .columns = kMUH_DEMIRBAS_AMORTISMAN,
     .sets = kInAccounting, .partial = true},
    {.name = "MUH_DEMIRBAS_OMUR", .columns = kMUH_DEMIRBAS_OMUR, .sets = kInAccounting, .partial = true},
    {.name = "MUH_DEMIRBAS_YILAY", .columns = kMUH_DEMIRBAS_YILAY, .sets = kInAccounting, .partial = true},
    {.name = "MUH_DEMIRBASBARKOD", .columns = kMUH_DEMIRBASBARKOD, .sets = kInAccounting, .partial = true},
    {.name = "MUH_DEMIRBASGRUP", .columns = kMUH_DEMIRBASGRUP, .sets = kInAccounting, .partial = true},
    {.name = "MUH_DEMIRBASYER", .columns = kMUH_DEMIRBASYER, .sets = kInAccounting, .partial = true},
    {.name = "MUH_DEPGG", .columns = kMUH_DEPGG, .sets = kInAccounting, .partial = true},
    {.name = "MUH_ENERJI", .columns = kMUH_ENERJI, .sets = kInAccounting, .partial = true},
    {.name = "MUH_ENERJITUKETIM", .columns = kMUH_ENERJITUKETIM, .sets = kInAccounting, .partial = true},
    {.name = "MUH_FATODEME", .columns = kMUH_FATODEME, .sets = kInAccounting, .partial = true},
    {.name = "MUH_FATVERGI", .columns = kMUH_FATVERGI, .sets = kInAccounting, .partial = true},
    {.name = "MUH_FIS", .columns = kMUH_FIS, .sets = kInAccounting, .partial = true},
    {.name = "MUH_FISACIKLAMA", .columns = kMUH_FISACIKLAMA, .sets = kInAccounting, .partial = true},
    {.name = "MUH_GRUP", .columns = kMUH_GRUP, .sets = kInAccounting, .partial = true},
    {.name = "MUH_HESAP", .columns = kMUH_HESAP, .sets = kInAccounting, .partial = true},
    {.name = "MUH_HESAP_ALTCARI", .columns = kMUH_HESAP_ALTCARI, .sets = kInAccounting, .partial = true},
    {.name = "MUH_HESAPGRUP", .columns = kMUH_HESAPGRUP, .sets = kInAccounting, .partial = true},
    {.name = "MUH_HESAPISL", .columns = kMUH_HESAPISL, .sets = kInAccounting, .partial = true},
    {.name = "MUH_KARZARAR", .columns = kMUH_KARZARAR, .sets = kInAccounting, .partial = true},
    {.name = "MUH_OTELBUTCE", .columns = kMUH_OTELBUTCE, .sets = kInAccounting, .partial = true},
    {.name = "MUH_POSMASA", .columns = kMUH_POSMASA, .sets = kInAccounting, .partial = true},
    {.name = "MUH_SATINALMA", .columns = kMUH_SATINALMA, .sets = kInAccounting, .partial = true},
    {.name = "MUH_SATINALMA_ANLASMA", .columns = kMUH_SATINALMA_ANLASMA,
     .sets = kInAccounting, .partial = true},
    {.name = "MUH_SATINALMA_ANLASMAISL", .columns = kMUH_SATINALMA_ANLASMAISL,
     .sets = kInAccounting, .partial = true},
    {.name = "MUH_SATINALMA_GECMIS", .columns = kMUH_SATINALMA_GECMIS,
     .sets = kInAccounting, .partial = true},
    {.name = "MUH_SATINALMAISL", .columns = kMUH_SATINALMAISL, .sets = kInAccounting, .partial = true},
    {.name = "MUH_SATINALMAISL_TEKLIF", .columns = kMUH_SATINALMAISL_TEKLIF,
     .sets = kInAccounting, .partial = true},
    {.name = "MUH_SATISTEMSILCISI", .columns = kMUH_SATISTEMSILCISI, .sets = kInAccounting, .partial = true},
    {.name = "MUH_SATINALMADURUM", .columns = kMUH_SATINALMADURUM, .sets = kInAccounting, .partial = true},
    {.name = "SAYIM2", .columns = kSAYIM2, .sets = kInAccounting, .partial = true},
    {.name = "FATURA", .columns = kFATURA, .sets = kInAccounting, .partial = true},
    {.name = "FATISL", .columns = kFATISL, .sets = kInAccounting, .partial = true},
    {.name = "SAYIMLAR", .columns = kSAYIMLAR, .sets = kInAccounting, .partial = true},
    {.name = "DEPOFIS", .columns = kDEPOFIS, .sets = kInAccounting | kInPos, .partial = true,
     .description = "Stock vouchers."},
    {.name = "DEPOFISISL", .columns = kDEPOFISISL, .sets = kInAccounting | kInPos, .partial = true,
     .description = "Stock voucher lines."},
    {.name = "TUKETIMFIS", .columns = kTUKETIMFIS, .sets = kInAccounting, .partial = true},
    {.name = "TUKETIMFISISL", .columns = kTUKETIMFISISL, .sets = kInAccounting, .partial = true},
    {.name = "BARKOD", .columns = kBARKOD, .sets = kInAccounting | kInPos, .partial = true,
     .description = "Product barcodes."},
    {.name = "TALEPFIS", .columns = kTALEPFIS, .sets = kInAccounting, .partial = true},
    {.name = "TALEPFISISL", .columns = kTALEPFISISL, .sets = kInAccounting, .partial = true},
    {.name = "RECETE", .columns = kRECETE, .indexes = kReceteIndexes, .sets = kInAccounting | kInPos, .partial = true,
     .description = "Recipe rows of products."},
    {.name = "MUHDONEM", .columns = kMUHDONEM, .sets = kInAccounting, .partial = true},
    {.name = "BAYI", .columns = kBAYI, .sets = kInAccounting, .partial = true},
    {.name = "DEPGGGUNLUK", .columns = kDEPGGGUNLUK, .sets = kInAccounting, .partial = true},
    {.name = "SATIST", .columns = kSATIST, .sets = kInAccounting, .partial = true},
    {.name = "SAYIMDONEM", .columns = kSAYIMDONEM, .sets = kInAccounting, .partial = true},
    {.name = "STOKMIADBAKIYE", .columns = kSTOKMIADBAKIYE, .sets = kInAccounting, .partial = true},
    {.name = "KDVTANIM", .columns = kKDVTANIM, .sets = kInAccounting, .partial = true},
    // Club and spa (TFdmSPATable).
    {.name = "UYEKART", .columns = kUYEKART, .sets = kInClub, .partial = true},
    {.name = "UYELIKTIP", .columns = kUYELIKTIP, .sets = kInClub, .partial = true},
    {.name = "UYENOTLAR", .columns = kUYENOTLAR, .sets = kInClub, .partial = true},
    {.name = "UYEOLCUM", .columns = kUYEOLCUM, .sets = kInClub, .partial = true},
    {.name = "UYESAGLIK", .columns = kUYESAGLIK, .sets = kInClub, .partial = true},
    {.name = "UYEISLEM", .columns = kUYEISLEM, .sets = kInClub, .partial = true},
    {.name = "UYEGELIS", .columns = kUYEGELIS, .sets = kInClub, .partial = true},
    {.name = "UYEFOTO", .columns = kUYEFOTO, .sets = kInClub, .partial = true},
    {.name = "UYEEGZERSIZ", .columns = kUYEEGZERSIZ, .sets = kInClub, .partial = true},
    {.name = "UYEBONUS", .columns = kUYEBONUS, .sets = kInClub, .partial = true},
    {.name = "KRAKTIVITE", .columns = kKRAKTIVITE, .sets = kInClub, .partial = true},
    {.name = "KRALET", .columns = kKRALET, .sets = kInClub, .partial = true},
    {.name = "KRALETGOREVLI", .columns = kKRALETGOREVLI, .sets = kInClub, .partial = true},
    {.name = "KRALETOFF", .columns = kKRALETOFF, .sets = kInClub, .partial = true},
    {.name = "KRGMEKAN", .columns = kKRGMEKAN, .sets = kInClub, .partial = true},
    {.name = "KRGOREVLI", .columns = kKRGOREVLI, .sets = kInClub, .partial = true},
    {.name = "KRGRVLOFF", .columns = kKRGRVLOFF, .sets = kInClub, .partial = true},
    {.name = "KRGUN", .columns = kKRGUN, .sets = kInClub, .partial = true},
    {.name = "KRHIZMET", .columns = kKRHIZMET, .sets = kInClub, .partial = true},
    {.name = "KRHIZMETALET", .columns = kKRHIZMETALET, .sets = kInClub, .partial = true},
    {.name = "KRHIZMETGOREVLI", .columns = kKRHIZMETGOREVLI, .sets = kInClub, .partial = true},
    {.name = "KRHIZMETOFF", .columns = kKRHIZMETOFF, .sets = kInClub, .partial = true},
    {.name = "KRMEKAN", .columns = kKRMEKAN, .sets = kInClub, .partial = true},
    {.name = "KRMEKANALET", .columns = kKRMEKANALET, .sets = kInClub, .partial = true},
    {.name = "KRMEKANGOREVLI", .columns = kKRMEKANGOREVLI, .sets = kInClub, .partial = true},
    {.name = "KRMEKANHIZMET", .columns = kKRMEKANHIZMET, .sets = kInClub, .partial = true},
    {.name = "KRMEKANOFF", .columns = kKRMEKANOFF, .sets = kInClub, .partial = true},
    {.name = "KRSATAN", .columns = kKRSATAN, .sets = kInClub, .partial = true},
    {.name = "KRUYEAKT", .columns = kKRUYEAKT, .sets = kInClub, .partial = true},
    {.name = "KRUYECOCUK", .columns = kKRUYECOCUK, .sets = kInClub, .partial = true},
    {.name = "KRUYEKAYIP", .columns = kKRUYEKAYIP, .sets = kInClub, .partial = true},
    {.name = "KRUYEKIMLIK", .columns = kKRUYEKIMLIK, .sets = kInClub, .partial = true},
    {.name = "KRUYESIKAYET", .columns = kKRUYESIKAYET, .sets = kInClub, .partial = true},
    {.name = "KRUYEUYELIK", .columns = kKRUYEUYELIK, .sets = kInClub, .partial = true},
    {.name = "KRUYEISLEM", .columns = kKRUYEISLEM, .sets = kInClub, .partial = true},
    {.name = "UYEMISAFIR", .columns = kUYEMISAFIR, .sets = kInClub, .partial = true},
    {.name = "KRUYEINDIRIM", .columns = kKRUYEINDIRIM, .sets = kInClub, .partial = true},
    {.name = "UYETAKSIT", .columns = kUYETAKSIT, .sets = kInClub, .partial = true},
    {.name = "KRUYELIK_DONDURMA", .columns = kKRUYELIK_DONDURMA, .sets = kInClub, .partial = true},
    {.name = "AJANDA", .columns = kAJANDA, .sets = kInClub, .partial = true},
    {.name = "ISLEMTIP", .columns = kISLEMTIP, .sets = kInClub, .partial = true},
    {.name = "KRUYEGIRIS_IZIN", .columns = kKRUYEGIRIS_IZIN, .sets = kInClub, .partial = true},
    {.name = "AJANDA_LOG", .columns = kAJANDA_LOG, .sets = kInClub, .partial = true},
    {.name = "UYEKREDIKARTI", .columns = kUYEKREDIKARTI, .sets = kInClub, .partial = true},
    {.name = "KRUTIP_FIYAT", .columns = kKRUTIP_FIYAT, .sets = kInClub, .partial = true},
    {.name = "EGZERSIZ", .columns = kEGZERSIZ, .sets = kInClub, .partial = true},
    {.name = "KRSTOKHAREKET", .columns = kKRSTOKHAREKET, .sets = kInClub, .partial = true},
    {.name = "SIRKETLER", .columns = kSIRKETLER, .sets = kInClub, .partial = true},
    {.name = "KRSTOKISLEM", .columns = kKRSTOKISLEM, .sets = kInClub, .partial = true},
    {.name = "KRHIZMETGRUP", .columns = kKRHIZMETGRUP, .sets = kInClub, .partial = true},
    {.name = "KRINDIRIMKURAL", .columns = kKRINDIRIMKURAL, .sets = kInClub, .partial = true},
    // Tables of the hotel and accounting products that the POS reads and writes and no group lists.
    {.name = "CIN", .columns = kCIN, .sets = kInPos, .partial = true,
     .description = "In-house stays of the hotel."},
    {.name = "MISAFIR", .columns = kMISAFIR, .sets = kInPos, .partial = true,
     .description = "Guest records."},
    {.name = "PERSFOLYO", .columns = kPERSFOLYO, .sets = kInPos, .partial = true,
     .description = "Staff folio rows."},
    {.name = "KNO", .columns = kKNO, .sets = kInPos, .partial = true,
     .description = "Stay-number counter of the hotel."},
    {.name = "CARI", .columns = kCARI, .sets = kInPos, .partial = true,
     .description = "Account cards: customers, staff and members, cash registers, banks."},
    {.name = "CARIISLEM", .columns = kCARIISLEM, .sets = kInPos, .partial = true,
     .description = "Account movements as the hotel product lists them."},
    {.name = "FATGRUP", .columns = kFATGRUP, .sets = kInPos, .partial = true,
     .description = "Special codes of account vouchers."},
    {.name = "UCHESAP", .columns = kUCHESAP, .sets = kInPos, .partial = true,
     .description = "Accounting accounts."},
    {.name = "PERSONEL", .columns = kPERSONEL, .sets = kInPos, .partial = true,
     .description = "Staff accounts."},
    {.name = "PERSISL", .columns = kPERSISL, .sets = kInPos, .partial = true,
     .description = "Staff account movements."},
};

// clang-format on

} // namespace

// The one way out of this unnamed namespace: callers get a read-only view of the rows in the order
// written above, and select by group through sets.
std::span<const TableDef> OtherTableDefs()
{
    // The span copies nothing and stays valid for the whole run, because kTables has static
    // storage.
    return kTables;
}

} // namespace schema

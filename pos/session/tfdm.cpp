#include "tfdm.h"

#include "accountvoucherform.h"
#include "appglobals.h"
#include "billtotals.h"
#include "businessroutines.h"
#include "counters.h"
#include "dialogroutines.h"
#include "dialogs.h"
#include "eabort.h"
#include "kitchenorders.h"
#include "linepricingsource.h"
#include "edatabaseerror.h"
#include "possession.h"
#include "posdataset.h"
#include "pricing.h"
#include "productrules.h"
#include "productsettings.h"
#include "rights.h"
#include "sqldialect.h"
#include "tabledefs.h"
#include "tablefields.h"
#include "tablemap.h"
#include "textutils.h"
#include "tfield.h"
#include "tfsdm.h"
#include "tsorvanadb.h"
#include "typedsettings.h"

#include <QScopeGuard>
#include <QSet>
#include <QVariantMap>

#include <cmath>
#include <exception>
#include <optional>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

TFDM* FDM = nullptr;

namespace {

const QString kPrintedLine = u"Yazılmış Adisyonda Satır Değiştirilemez."_s;
const QString kBillChanged = u"Adisyon başka bir terminalde değiştirildi; yeniden yüklendi."_s;
const QString kTableHasBill = u"Bu masada açık adisyon var; o adisyon açıldı."_s;
const QString kOtherWaitersTable = u"Bu Masa Başka Garsona Ait!"_s;
const QString kPendingBill = u"Adisyonda kaydedilmemiş değişiklikler var."_s;
// The new bill's key while its rows are built: the number drawn with them replaces it.
constexpr qint64 kNumberDrawnWithRows = -1;
// How long the server's clock, once read, is carried by the terminal's timer alone.
constexpr qint64 kServerClockReadAgainMs = 10 * 60 * 1000;
// How long the terminal's own clock stands in when the server did not answer.
constexpr qint64 kTerminalClockKeptMs = 60 * 1000;

TFieldType FieldTypeOf(schema::ColumnType type)
{
    using enum schema::ColumnType;
    switch (type) {
    case String:
        return ftString;
    case Memo:
        return ftMemo;
    case Blob:
        return ftBlob;
    case AutoInc:
        return ftAutoInc;
    case SmallInt:
        return ftSmallint;
    case Integer:
        return ftInteger;
    case Float:
    case Decimal:
        return ftFloat;
    case DateTime:
        return ftDateTime;
    case Boolean:
        return ftBoolean;
    case Guid:
        return ftGuid;
    }
    return ftString;
}


TField* AddLookup(TDataSet& ds, const QString& name, int size, TDataSet* source, const QString& keyFields,
                  const QString& lookupKeys, const QString& result)
{
    TField* field = ds.AddField(name, ftString, size, fkLookup);
    field->SetLookupDataSet(source);
    field->SetKeyFields(keyFields);
    field->SetLookupKeyFields(lookupKeys);
    field->SetLookupResultField(result);
    return field;
}

// Every column of a table by name: a query of its rows that can stay prepared.
QString ColumnsOf(std::string_view table)
{
    const schema::TableDef* def = schema::FindTable(table);
    Q_ASSERT(def);
    std::vector<std::string_view> names;
    for (const schema::ColumnDef& column : def->columns)
        names.push_back(column.name);
    return QString::fromStdString(schema::ColumnList(names));
}

// The live and archived rows of a table, with the columns both have.
QString UnionOf(std::string_view live, std::string_view archive)
{
    const std::string_view sources[] = {live, archive};
    return QString::fromStdString(schema::UnionAllSelect(sources));
}

double Divided(double amount, double rate)
{
    return rate > 0 ? amount / rate : 0;
}

QDateTime ReadDateTime(const QVariant& value)
{
    if (value.metaType().id() == QMetaType::QDateTime)
        return value.toDateTime();
    return TField::ParseDateTime(value.toString());
}

// A dataset of the product window. `BeforeInsertCheck` runs before the engine would append
// and post an empty master for the new row (a group or card nobody asked for). After a
// refused write has been rolled back (and before its message ends the action),
// `AfterRefusal` may set values on the row the user posts again.
class TProductDataSet : public TPosDataSet
{
public:
    using TPosDataSet::TPosDataSet;
    std::function<void()> BeforeInsertCheck;
    std::function<void()> AfterRefusal;

protected:
    void DoBeforeInsert() override
    {
        if (BeforeInsertCheck)
            BeforeInsertCheck();
        TPosDataSet::DoBeforeInsert();
    }

    void InternalWriteRow(const TRowChange& change) override
    {
        try {
            TPosDataSet::InternalWriteRow(change);
        } catch (const EAbort&) {
            if (AfterRefusal)
                AfterRefusal();
            throw;
        }
    }
};

TProductDataSet& ProductSet(TDDSet& ds)
{
    return static_cast<TProductDataSet&>(ds);
}

TPosDataSet& PosSet(TDDSet& ds)
{
    return static_cast<TPosDataSet&>(ds);
}

// A table's columns as persistent fields with its key first, so the key is the one written
// rows are found by and the one the table numbers.
void AddTableFieldsKeyFirst(TDataSet& ds, std::string_view table, const QString& key)
{
    const schema::TableDef* def = schema::FindTable(table);
    Q_ASSERT(def);
    const schema::ColumnDef* keyColumn = schema::FindColumn(*def, key.toStdString());
    Q_ASSERT(keyColumn);
    AddColumnField(ds, *def, *keyColumn);
    for (const schema::ColumnDef& column : def->columns) {
        if (column.name != keyColumn->name)
            AddColumnField(ds, *def, column);
    }
    ds.SetKeyFields(key);
}

QString Trimmed(const QVariant& value)
{
    return value.toString().trimmed();
}

// The product is one the lines' product lists hold (a sale product, TURU 'Mamul').
bool IsSaleProduct(TSorvanaDB& db, qint64 stokId)
{
    const QVariant count = db.Scalar(u"SELECT COUNT(*) FROM STOK WHERE STOKID = ? AND TURU = 'Mamul'"_s, {stokId});
    return count.toInt() > 0;
}

} // namespace

TField* AddColumnField(TDataSet& ds, const schema::TableDef& table, const schema::ColumnDef& column)
{
    TField* field = ds.AddField(QString::fromLatin1(column.name.data(), qsizetype(column.name.size())),
                                FieldTypeOf(column.type), column.size);
    if (const std::optional<schema::ValueRange> range = schema::ColumnRange(table, column)) {
        field->SetMinValue(range->least);
        field->SetMaxValue(range->largest);
    }
    return field;
}

void AddTableFields(TDataSet& ds, std::string_view table)
{
    const schema::TableDef* def = schema::FindTable(table);
    Q_ASSERT(def);
    for (const schema::ColumnDef& column : def->columns)
        AddColumnField(ds, *def, column);
}

TFDM::TFDM(TSorvanaDB* db, QObject* parent) : QObject(parent), mDb(db)
{
    trAdisyon.Name = u"trAdisyon"_s;
    trAdisyon.SetCachedUpdates(true);
    auto make = [db](const QString& name, const QString& table) {
        auto ds = std::make_unique<TDDSet>(db);
        ds->Name = name;
        ds->eTableName = table;
        ds->eNotUseWithNoLock = true;
        return ds;
    };

    tAdisyon = make(u"tAdisyon"_s, u"ADISYON"_s);
    tAdsSatir = make(u"tAdsSatir"_s, u"ADSSATIR"_s);
    dsAdisyon = std::make_unique<TDataSource>(tAdisyon.get());
    dsAdsSatir = std::make_unique<TDataSource>(tAdsSatir.get());

    tUrun = make(u"tUrun"_s, u"STOK"_s);
    tUrun->eFilter = u"TURU='Mamul'"_s;
    tUrun->eColumns = u"STOKID,ADI,SDEPART,SFIYAT1,SDOVIZ,KODU"_s;
    // The lines' name, group and pricing columns in one read of the products.
    tLUrun = make(u"tLUrun"_s, QString());
    tLUrun->eNotClrCT = true;
    tLUrun->SetCommandText(
        u"SELECT STOKID,KODU,ADI,ADI AS ADI2,ADI AS ADI3,ADI AS ADI4,ADI AS ADI5,SFIYAT1 AS FIYAT,GRUP,"
        u"SDOVIZ,MALIYET,GGRUP,SERVIS FROM STOK WHERE TURU='Mamul' ORDER BY ADI"_s);
    tLUrun->SetReadOnly(true);
    tMenu = make(u"tMenu"_s, u"STOK"_s);
    tMenu->eFilter = u"TURU='Mamul'"_s;
    tMenu->eOrder = u"ADI"_s;
    tMenu->eColumns = u"STOKID,KODU,ADI,SFIYAT1,SDOVIZ,POSTURU"_s;
    Dsmenu = std::make_unique<TDataSource>(tMenu.get());
    tUrun2 = make(u"tUrun2"_s, u"STOK"_s);
    tUrun2->eFilter = u"TURU='Mamul'"_s;
    // The product window's datasets carry their checks in their row writes.
    auto makePos = [db](const QString& name, const QString& table) -> std::unique_ptr<TDDSet> {
        auto ds = std::make_unique<TProductDataSet>(db);
        ds->Name = name;
        ds->eTableName = table;
        ds->eNotUseWithNoLock = true;
        return ds;
    };
    tSGrup = makePos(u"tSGrup"_s, u"STOKGRUP"_s);
    tSGrup->eOrder = u"KODU"_s;
    dsSGrup = std::make_unique<TDataSource>(tSGrup.get());
    tUrunKart = makePos(u"tUrunKart"_s, u"STOK"_s);
    tUrunKart->eFilter = u"TURU='Mamul'"_s;
    tUrunKart->eOrder = u"KODU"_s;
    tUrunKart->eMasterDetayFilter = u"GRUP=:KODU"_s;
    tUrunKart->SetMasterSource(dsSGrup.get());
    dsUrunKart = std::make_unique<TDataSource>(tUrunKart.get());
    tStok = makePos(u"tStok"_s, u"STOK"_s);
    tStok->eTop = u"500"_s;
    tLuStok = make(u"tLuStok"_s, u"STOK"_s);
    tLuStok->eColumns = u"STOKID,KODU,ADI,BIRIM,SONALISF"_s;
    tLuStok->eOrder = u"KODU"_s;
    tLuStok->SetReadOnly(true);
    tRecete = makePos(u"tRecete"_s, u"RECETE"_s);
    tRecete->eMasterDetayFilter = u"URUNID=:STOKID"_s;
    tRecete->eOrder = u"RECETEID"_s;
    tRecete->SetMasterSource(dsUrunKart.get());
    tRecete2 = makePos(u"tRecete2"_s, u"RECETE"_s);
    TUGrup = make(u"TUGrup"_s, u"STOKGRUP"_s);
    tUrunIslem = make(u"tUrunIslem"_s, u"URUNISL"_s);
    tUrunIslem->eMasterDetayFilter = u"KODU=:KODU"_s;
    tUrunIslem->eOrder = u"TARIH,SAAT"_s;
    tUrunIslem->SetMasterSource(dsUrunKart.get());
    tUrunIslem->SetReadOnly(true);
    tUrunIslemArsiv = make(u"tUrunIslemArsiv"_s, u"URUNARSV"_s);
    tUrunIslemArsiv->eMasterDetayFilter = u"KODU=:KODU"_s;
    tUrunIslemArsiv->eOrder = u"TARIH,SAAT"_s;
    tUrunIslemArsiv->SetMasterSource(dsUrunKart.get());
    tUrunIslemArsiv->SetReadOnly(true);
    tOzellik = makePos(u"tOzellik"_s, u"OZELLIK"_s);
    tOzellik->eOrder = u"ADI"_s;
    tOzellik->eMasterDetayFilter = u"STOKID=:STOKID"_s;
    tOzellik->SetMasterSource(dsUrunKart.get());
    dsOzellik = std::make_unique<TDataSource>(tOzellik.get());
    tUFiyat = makePos(u"tUFiyat"_s, u"UFIYAT"_s);
    tUFiyat->eOrder = u"DEPART"_s;
    tUFiyat->eMasterDetayFilter = u"STOKID=:STOKID"_s;
    tUFiyat->SetMasterSource(dsUrunKart.get());
    dsUFiyat = std::make_unique<TDataSource>(tUFiyat.get());
    tGelirGrup = make(u"tGelirGrup"_s, u"GELIRGRUP"_s);
    tGelirGrup->eOrder = u"KODU"_s;
    tGelirGrup->SetReadOnly(true);

    tDepart = make(u"tDepart"_s, u"DEPART"_s);
    tDepart->eOrder = u"ADI"_s;
    dsDepart = std::make_unique<TDataSource>(tDepart.get());
    tDepartL = make(u"tDepartL"_s, u"DEPART"_s);
    tGarson = make(u"tGarson"_s, u"GARSON"_s);
    tGarson->eOrder = u"GADI"_s;
    dsGarson = std::make_unique<TDataSource>(tGarson.get());
    tKasiyer = make(u"tKasiyer"_s, u"GARSON"_s);
    tKasiyer->eOrder = u"GADI"_s;
    tMasaRez = make(u"tMasaRez"_s, u"MASAREZ"_s);
    tMasaRez->eOrder = u"TARIH,SAAT"_s;
    tHesapIsl = make(u"tHesapIsl"_s, u"CARIISL"_s);
    tCari = make(u"tCari"_s, u"CARI"_s);
    tPersonel = make(u"tPersonel"_s, u"PERSONEL"_s);
    dsPersonel = std::make_unique<TDataSource>(tPersonel.get());
    Tpersisl = make(u"Tpersisl"_s, u"PERSISL"_s);
    Tpersisl->eMasterDetayFilter = u"KODU=:KODU"_s;
    Tpersisl->eOrder = u"TARIH"_s;
    Tpersisl->SetMasterSource(dsPersonel.get());

    TADSSATIRA = make(u"TADSSATIRA"_s, QString());
    TADSSATIRA->eNotClrCT = true;
    TADSSATIRA->SetCommandText(UnionOf("ADSSATIR", "FSSTRARV"));
    TADSSATIRA->SetReadOnly(true);
    TADISYONA = make(u"TADISYONA"_s, QString());
    TADISYONA->eNotClrCT = true;
    TADISYONA->SetCommandText(UnionOf("ADISYON", "FISARSIV"));
    TADISYONA->SetReadOnly(true);
    TSUBE = make(u"TSUBE"_s, u"SUBELER"_s);
    TINDTANIM = make(u"TINDTANIM"_s, u"INDTANIM"_s);
    TINDTANIM->eFilter = u"POSIND<>0"_s;

    DeclareBillFields();
    DeclareLineFields();
    DeclareProductFields();
    // The bill and its lines are read at every open of a bill.
    tAdisyon->eColumns = ColumnsOf("ADISYON");
    tAdsSatir->eColumns = ColumnsOf("ADSSATIR");

    tAdisyon->SeteTransaction(&trAdisyon);
    tAdsSatir->SeteTransaction(&trAdisyon);
    trAdisyon.BeforeWrite = [this](TDDTransaction&) { CheckAndNumberBill(Db()); };

    connect(dsAdisyon.get(), &TDataSource::StateChanged, this, [this] { dsAdisyonStateChange(); });
}

TFDM::~TFDM()
{
    CloseBillDataSets();
    // Details let go of their masters before the sources go.
    for (TDDSet* detail : {tAdsSatir.get(), tRecete.get(), tUrunIslem.get(), tUrunIslemArsiv.get(), Tpersisl.get(),
                           tOzellik.get(), tUFiyat.get(), tUrunKart.get()})
        detail->SetMasterSource(nullptr);
    if (FDM == this)
        FDM = nullptr;
}

TSorvanaDB& TFDM::Db()
{
    if (mDb)
        return *mDb;
    if (FSDM)
        return FSDM->DB;
    if (TSorvanaDB* fallback = TDDSet::DefaultConnection())
        return *fallback;
    throw ESystemError(u"Veri kümesinin bağlantısı tanımlı değil."_s);
}

void TFDM::DeclareBillFields()
{
    TDDSet& bill = *tAdisyon;
    AddTableFields(bill, "ADISYON");
    bill.SetKeyFields(u"FISCOUNTER"_s);
    AddLookup(bill, u"DEPADI"_s, 15, tDepartL.get(), u"DEPKODU"_s, u"KODU"_s, u"ADI"_s);
    AddLookup(bill, u"GADI"_s, 25, tGarson.get(), u"GARSONKODU"_s, u"GKODU"_s, u"GADI"_s);
    AddLookup(bill, u"KASADI"_s, 30, tKasiyer.get(), u"KASIYER"_s, u"GKODU"_s, u"GADI"_s);
    // Discount definitions are looked up by key, which is numeric: the lookup compares text.
    AddLookup(bill, u"INDTANIM"_s, 50, TINDTANIM.get(), u"SECINDID"_s, u"INDID"_s, u"INDADI"_s);
    for (const char16_t* name : {u"ALTINDIRIM", u"USDTOPLAM", u"EUROTOPLAM", u"OdToplam", u"OdBakiye"})
        bill.AddField(QString::fromUtf16(name), ftFloat, 0, fkCalculated);
    bill.AddField(u"MCITARIHI"_s, ftDateTime, 0, fkCalculated);
    bill.AddField(u"MCOUTTARIHI"_s, ftDateTime, 0, fkCalculated);
    bill.AddField(u"PUSTU"_s, ftString, 20, fkCalculated);

    bill.OnNewRecord = [this](TDataSet& ds) { tAdisyonNewRecord(ds); };
    bill.OnCalcFields = [this](TDataSet& ds) { tAdisyonCalcFields(ds); };
    bill.FieldByName(u"SERVISORAN"_s).OnValidate = [this](TField&) { AdisyonToplamHesapla(); };
    bill.FieldByName(u"MUSTERIADI"_s).SetDisplayLabel(u"Müşteri Adı"_s);
    bill.FieldByName(u"MODAADI"_s).SetDisplayLabel(u"Misafir Adı"_s);
    bill.FieldByName(u"KISI"_s).SetDisplayLabel(u"Kişi Sayısı"_s);
    bill.FieldByName(u"INDORAN"_s).SetDisplayLabel(u"İndirim Oranı"_s);
    bill.FieldByName(u"SERVISORAN"_s).SetDisplayLabel(u"Servis Oranı"_s);
    mBillStoplam = &bill.FieldByName(u"STOPLAM"_s);
    mBillIndtoplam = &bill.FieldByName(u"INDTOPLAM"_s);
    mBillIndtutar = &bill.FieldByName(u"INDTUTAR"_s);
    mBillServistutar = &bill.FieldByName(u"SERVISTUTAR"_s);
    mBillToplam = &bill.FieldByName(u"TOPLAM"_s);
    mBillRate = &bill.FieldByName(u"INDORAN"_s);
    mBillServiceRate = &bill.FieldByName(u"SERVISORAN"_s);
    mBillTime = &bill.FieldByName(u"KSAATI"_s);
    mBillAltindirim = &bill.FieldByName(u"ALTINDIRIM"_s);
    mBillUsdToplam = &bill.FieldByName(u"USDTOPLAM"_s);
    mBillEuroToplam = &bill.FieldByName(u"EUROTOPLAM"_s);
    for (const char16_t* name : {u"STOPLAM", u"INDTOPLAM", u"INDTUTAR", u"SERVISTUTAR", u"TOPLAM", u"ALTINDIRIM",
                                 u"USDTOPLAM", u"EUROTOPLAM", u"OdToplam", u"OdBakiye"})
        bill.FieldByName(QString::fromUtf16(name)).SetCurrency(true);
}

void TFDM::DeclareLineFields()
{
    TDDSet& lines = *tAdsSatir;
    AddTableFields(lines, "ADSSATIR");
    lines.SetKeyFields(u"COUNTER"_s);
    // Lines of the open bill, comment lines left out; none while no bill is open (the
    // master's key is then NULL).
    lines.eMasterDetayFilter = u"FISCOUNTER=:FISCOUNTER"_s;
    lines.eFilter = u"STOKID<>(-1)"_s;
    lines.SetMasterSource(dsAdisyon.get());
    AddLookup(lines, u"URUNADI"_s, 25, tLUrun.get(), u"STOKID"_s, u"STOKID"_s, u"ADI"_s);
    for (const char16_t* name : {u"ADI2", u"ADI3", u"ADI4", u"ADI5"})
        AddLookup(lines, QString::fromUtf16(name), 25, tLUrun.get(), u"STOKID"_s, u"STOKID"_s,
                  QString::fromUtf16(name));
    AddLookup(lines, u"GRUBU"_s, 15, tLUrun.get(), u"STOKID"_s, u"STOKID"_s, u"GRUP"_s);
    AddLookup(lines, u"DKOD"_s, 10, tUrun.get(), u"STOKID"_s, u"STOKID"_s, u"SDOVIZ"_s);
    // Calculated at every change of a line's value: the fields are found once.
    mLineDiscount = lines.AddField(u"INDTUTAR"_s, ftFloat, 0, fkCalculated);
    mLineRateText = lines.AddField(u"IORAN"_s, ftString, 20, fkCalculated);
    mLineQuantity = &lines.FieldByName(u"ADET"_s);
    mLinePrice = &lines.FieldByName(u"BIRIMFIYAT"_s);
    mLineRate = &lines.FieldByName(u"INDORAN"_s);
    mLineHappyHour = &lines.FieldByName(u"HHOUR"_s);
    mLineIncomeGroup = &lines.FieldByName(u"GGRUP"_s);
    mLineCourse = &lines.FieldByName(u"SERVIS"_s);
    mLineWaiter = &lines.FieldByName(u"GARSONKODU"_s);
    mLinePrinted = &lines.FieldByName(u"YAZ"_s);
    mLineAmount = &lines.FieldByName(u"TUTAR"_s);
    for (TField* money : {mLinePrice, mLineAmount, mLineDiscount})
        money->SetCurrency(true);
    mLineTime = &lines.FieldByName(u"SAAT"_s);
    mLineNote = &lines.FieldByName(u"ACIKLAMA"_s);
    // Refusals name the fields as the screen does.
    mLineQuantity->SetDisplayLabel(u"Adet"_s);
    mLinePrice->SetDisplayLabel(u"Birim Fiyat"_s);
    mLineNote->SetDisplayLabel(u"Açıklama"_s);
    mLineRate->SetDisplayLabel(u"Satır İndirimi"_s);
    // A return is a negative quantity (the return switch), never a negative price.
    mLinePrice->SetMinValue(0);

    // Products added since the lists were read are read in when a line first names one.
    lines.FieldByName(u"STOKID"_s).OnChange = [this](TField& field) {
        const qint64 id = field.AsLargeInt();
        if (id <= 0)
            return;
        // A product the lists were seen to hold is not looked for again while they stay as read.
        const std::pair<quint64, quint64> versions{tLUrun->RowsVersion(), tUrun->RowsVersion()};
        if (versions != mListedVersions) {
            mListedProducts.clear();
            mListedVersions = versions;
        }
        if (mListedProducts.contains(id))
            return;
        std::vector<TDDSet*> lacking;
        // Looked up without moving the lists' cursors: a line's product is no scroll of theirs.
        for (TDDSet* list : {tLUrun.get(), tUrun.get()}) {
            if (list->Active() && list->Lookup(u"STOKID"_s, id, u"STOKID"_s).isNull())
                lacking.push_back(list);
        }
        // The lists hold the whole catalogue's sale products: read again only for one of those,
        // never for a product they leave out (another type, or deleted meanwhile).
        if (lacking.empty() && tLUrun->Active() && tUrun->Active())
            mListedProducts.insert(id);
        if (lacking.empty() || !IsSaleProduct(Db(), id))
            return;
        for (TDDSet* list : lacking)
            list->Requery();
    };
    lines.FieldByName(u"STOKID"_s).OnValidate = [this](TField& field) { tAdsSatirSTOKIDValidate(field); };
    lines.FieldByName(u"BIRIMFIYAT"_s).OnValidate = [this](TField& field) { tAdsSatirBIRIMFIYATValidate(field); };
    lines.OnNewRecord = [this](TDataSet& ds) { tAdsSatirNewRecord(ds); };
    lines.BeforeEdit = [this](TDataSet& ds) { tAdsSatirBeforeEdit(ds); };
    lines.BeforePost = [this](TDataSet& ds) { tAdsSatirBeforePost(ds); };
    lines.OnCalcFields = [this](TDataSet& ds) { tAdsSatirCalcFields(ds); };
    lines.BeforeInsert = [this](TDataSet& ds) { mAppendOnSums = ds.RowsVersion() == mLineSumsVersion; };
    lines.AfterPost = [this](TDataSet&) {
        const bool appended = std::exchange(mAppendPosting, false);
        if (!mReloading)
            SetBillTotals(appended);
    };
    lines.AfterDelete = [this](TDataSet&) {
        if (!mReloading)
            AdisyonToplamHesapla();
    };
}

void TFDM::OpenLookups()
{
    if (mLookupsOpened)
        return;
    mLookupsOpened = true;
    for (TDDSet* list : {tLUrun.get(), tUrun.get(), tDepartL.get(), tGarson.get(), tKasiyer.get(), TINDTANIM.get()}) {
        if (list->Active())
            continue;
        try {
            list->Open();
        } catch (const std::exception&) {
            // A list the database lacks leaves its lookup empty; the bill still opens.
        }
    }
}

QString TFDM::BillCounterName()
{
    if (!mBillTableIsView) {
        TSorvanaDB& db = Db();
        const Catalogue catalogue = db.Dialect().ReadCatalogue(db, u"ADISYON"_s);
        const auto found = catalogue.constFind(u"ADISYON"_s);
        mBillTableIsView = found != catalogue.constEnd() && found->view;
    }
    // Bills kept in the archive behind a view are numbered by the archive's counter.
    return *mBillTableIsView ? u"FISARSIV"_s : u"ADISYON"_s;
}

QDateTime TFDM::ServerNow()
{
    // Read again now and then, so the terminal's timer never drifts far from the server.
    if (!mServerTimeAtRead.isValid() || mSinceRead.elapsed() > mServerClockKeptMs) {
        QDateTime server;
        try {
            server = ReadDateTime(Db().Scalar(u"SELECT GETDATE()"_s));
        } catch (const ESystemError&) {
            // Without the server's answer the terminal's clock stands in, for a short while.
        }
        mServerClockKeptMs = server.isValid() ? kServerClockReadAgainMs : kTerminalClockKeptMs;
        mServerTimeAtRead = server.isValid() ? server : QDateTime::currentDateTime();
        mServerMsecsAtRead = mServerTimeAtRead.toMSecsSinceEpoch();
        mSinceRead.start();
        mLastNow = QDateTime();
    }
    // The instant is kept in milliseconds: a local time's conversion is done once per read,
    // and once per millisecond asked (a line asks several times).
    const qint64 msecs = mServerMsecsAtRead + mSinceRead.elapsed();
    if (msecs != mLastNowMsecs || !mLastNow.isValid()) {
        mLastNow = mServerTimeAtRead;
        mLastNow.setMSecsSinceEpoch(msecs);
        mLastNowMsecs = msecs;
    }
    return mLastNow;
}

qint64 TFDM::BillCounter() const
{
    if (!tAdisyon->Active() || tAdisyon->IsEmpty())
        return 0;
    return tAdisyon->FieldByName(u"FISCOUNTER"_s).AsLargeInt();
}

void TFDM::CloseBillDataSets()
{
    tAdsSatir->Close();
    tAdisyon->Close();
    tAdsSatir->SetCommandText(QString());
    tAdisyon->SetCommandText(QString());
}

bool TFDM::OpenBill(const QString& tableNo, qint64 counter)
{
    try {
        if (trAdisyon.HasChanges())
            throw ESystemError(kPendingBill);
        CloseBillDataSets();
        mDrawnCounter = 0;
        OpenLookups();
        TDDSet& bill = *tAdisyon;
        bill.SetConnection(&Db());
        tAdsSatir->SetConnection(&Db());
        bill.eFilter = counter != 0 ? u"FISCOUNTER=:ACOUNTER"_s : u"DEPKODU=:ADEPKODU AND MASANO=:AMASANO"_s;
        bill.SetCommandText(bill.BuildSelect());
        if (counter != 0) {
            bill.ParamByName(u"ACOUNTER"_s) = counter;
        } else {
            bill.ParamByName(u"ADEPKODU"_s) = Pos.CurrentDepartmentCode;
            bill.ParamByName(u"AMASANO"_s) = tableNo;
        }
        bill.Open();
        Pos.BillTotalAtOpen = bill.FieldByName(u"TOPLAM"_s).AsFloat();
        tAdsSatir->Open();
        return !bill.IsEmpty();
    } catch (const EAbort&) {
        return false;
    } catch (const ESystemError& error) {
        ShowMsg(error.Message() + u" : Adisyon Refresh"_s);
    } catch (const std::exception& error) {
        ShowMsg(QString::fromUtf8(error.what()) + u" : Adisyon Refresh"_s);
    }
    return false;
}

bool TFDM::OpenOrCreateBill(const QString& tableNo)
{
    if (OpenBill(tableNo, 0))
        return true;
    // A bill that could not be left (unwritten changes) or a failed read makes no new bill.
    if (!tAdisyon->Active() || !tAdisyon->IsEmpty())
        return false;
    // Held until its first post, which numbers it and checks the table again (PostBill).
    try {
        tAdisyon->Append();
        tAdisyon->FieldByName(u"MASANO"_s).SetAsString(tableNo);
        tAdisyon->Post();
    } catch (const EAbort&) {
        trAdisyon.Cancel();
        return false;
    } catch (const ESystemError& error) {
        trAdisyon.Cancel();
        ShowMsg(error.Message() + u" : Adisyon Refresh"_s);
        return false;
    }
    return true;
}

void TFDM::CloseBill()
{
    // Unwritten work goes explicitly: nothing else drops held lines.
    trAdisyon.Cancel();
    CloseBillDataSets();
}

void TFDM::PostBill()
{
    if (!tAdisyon->Active())
        return;
    // A line under way first, so the totals see every line.
    tAdsSatir->CheckBrowseMode();
    if (tAdisyon->IsEmpty() && !trAdisyon.HasChanges())
        return;
    // Every post rewrites the header's totals and time, so a post based on a stale bill
    // fails on the header row as a whole.
    if (!tAdisyon->IsEmpty())
        AdisyonToplamHesapla();
    tAdisyon->CheckBrowseMode();
    mOpenBillOfTable = 0;
    CollectNewLineProducts();
    try {
        trAdisyon.Post();
        mDrawnCounter = 0;
        return;
    } catch (const EPosRefusal& refusal) {
        // The bill stays as entered; the waiter replaces the line.
        UnnumberNewBill();
        ShowError(refusal.Text());
    } catch (const EDatabaseError& error) {
        UnnumberNewBill();
        if (error.ErrorKind() != EDatabaseError::Kind::Conflict)
            throw;
    } catch (const EAbort&) {
        UnnumberNewBill();
        if (mOpenBillOfTable == 0)
            throw;
    } catch (...) {
        UnnumberNewBill();
        throw;
    }
    const qint64 other = std::exchange(mOpenBillOfTable, 0);
    ReloadWithNewLines(other != 0 ? other : BillCounter());
    // Another waiter's bill of the table is not this waiter's to add to, where waiters keep
    // to their own tables: his held lines go with it.
    if (other != 0 && tAdisyon->Active() && !tAdisyon->IsEmpty() &&
        WaiterRestricted(Pos.OwnTablesOnlyEditable, Pos.CurrentWaiterLevel) &&
        tAdisyon->FieldByName(u"GARSONKODU"_s).AsString() != Pos.CurrentWaiterCode) {
        CloseBill();
        ShowError(kOtherWaitersTable);
    }
    ShowError(other != 0 ? kTableHasBill : kBillChanged);
}

void TFDM::CheckAndNumberBill(TSorvanaDB& db)
{
    TDDSet& bill = *tAdisyon;
    TField& key = bill.FieldByName(u"FISCOUNTER"_s);
    // A number drawn by a post that was rolled back went back to the counter: drawn again.
    const bool numbering = bill.Active() && !bill.IsEmpty() && bill.UpdateStatus() == usInserted &&
                           (key.AsLargeInt() == 0 || key.AsLargeInt() == mDrawnCounter);
    const SqlDialect& dialect = db.Dialect();
    QList<BatchStatement> batch;
    // Two terminals that opened one free table check it one after the other, under the
    // table's own lock: the later one finds the earlier one's bill.
    const QString table = numbering ? bill.FieldByName(u"MASANO"_s).AsString() : QString();
    const QVariant department = bill.FieldByName(u"DEPKODU"_s).Value();
    qsizetype tableCheck = -1;
    if (!table.isEmpty()) {
        if (std::optional<BatchStatement> lock = dialect.NameLock(db, u"ADISYON "_s + department.toString() + u' ' + table))
            batch.append(*lock);
        tableCheck = batch.size();
        batch.append({u"SELECT FISCOUNTER FROM ADISYON WHERE DEPKODU = ? AND MASANO = ?"_s, {department, table}});
    }
    // A product's delete locks its row before it counts the bills' lines; keeping the rows
    // here keeps a delete and a new line of the product from crossing. Terminals selling
    // the same products do not wait for each other.
    // Where the transaction keeps terminals apart, no product was written since the price
    // counter stood where it stood when the lines' products were found: reading it is enough.
    qsizetype productCheck = -1;
    std::optional<qint64> foundAt;
    if (!mNewLineProducts.isEmpty()) {
        if (mPricing && !dialect.NameLock(db, u"STOK"_s))
            foundAt = mPricing->FoundAt(QList<qint64>(mNewLineProducts.keyBegin(), mNewLineProducts.keyEnd()));
        productCheck = batch.size();
        batch.append(foundAt ? LinePricingSource::CounterRead() : ProductCheck(dialect));
    }
    // Whether the counter has a number to draw with the rows, read without locking it.
    // Where the transaction itself keeps terminals apart (no name lock is needed), drawing
    // with the rows gains nothing: the number is drawn here.
    const QString counterName = numbering ? BillCounterName() : QString();
    const bool drawWithRows = numbering && dialect.NameLock(db, counterName).has_value();
    qsizetype counterCheck = -1;
    if (drawWithRows) {
        counterCheck = batch.size();
        batch.append({u"SELECT SIRANO FROM SAYACLAR WHERE TABLENAME = ?"_s, {counterName}});
    }
    db.ExecBatch(batch);

    if (tableCheck >= 0) {
        if (const qint64 other = batch.at(tableCheck).firstColumn.value(0).toLongLong(); other != 0) {
            mOpenBillOfTable = other;
            throw EAbort();
        }
    }
    if (const QVariant counter = foundAt ? batch.at(productCheck).firstColumn.value(0) : QVariant();
        foundAt && (counter.isNull() || counter.toLongLong() != *foundAt)) {
        // Products were written meanwhile: each is looked for.
        QList<BatchStatement> check{ProductCheck(dialect)};
        db.ExecBatch(check);
        batch[productCheck] = check.front();
        foundAt.reset();
    }
    if (productCheck >= 0 && !foundAt) {
        QSet<qint64> present;
        for (const QVariant& id : batch.at(productCheck).firstColumn)
            present.insert(id.toLongLong());
        for (auto it = mNewLineProducts.cbegin(); it != mNewLineProducts.cend(); ++it) {
            if (!present.contains(it.key()))
                throw EPosRefusal(it.value().trimmed() + u" ürünü silinmiş; satırı silip başka bir ürün giriniz."_s);
        }
    }
    if (numbering) {
        // The number is drawn last, with the bill's rows, in their round trip: the
        // counter's row is locked only while the server writes them, and a failed post
        // gives the number back. A counter that has none yet is started here.
        qint64 counter = kNumberDrawnWithRows;
        if (!drawWithRows || batch.at(counterCheck).firstColumn.value(0).isNull())
            counter = NextCounter(counterName, &db);
        else
            trAdisyon.DrawKeyWithWrites(dialect.DrawCounterForRows(counterName), u"FISCOUNTER"_s, counter,
                                        dialect.DrawnCounterValue(counterName));
        bill.Edit();
        key.SetAsInteger(counter);
        bill.Post();
        mDrawnCounter = counter;
    }
}

BatchStatement TFDM::ProductCheck(const SqlDialect& dialect) const
{
    const QVariantList ids(mNewLineProducts.keyBegin(), mNewLineProducts.keyEnd());
    return dialect.SelectKeepingRows(u"STOK"_s, u"STOKID"_s,
                                     u"STOKID IN ("_s + QStringList(ids.size(), u"?"_s).join(u',') + u')', ids);
}

void TFDM::CollectNewLineProducts()
{
    mNewLineProducts.clear();
    TDDSet& lines = *tAdsSatir;
    if (!lines.Active() || !lines.HasChanges())
        return;
    const TBookmark at = lines.GetBookmark();
    lines.DisableControls();
    const auto restore = qScopeGuard([&] {
        lines.GotoBookmark(at);
        lines.EnableControls();
    });
    const TField& product = lines.FieldByName(u"STOKID"_s);
    const TField& name = lines.FieldByName(u"URUNADI"_s);
    for (lines.First(); !lines.Eof(); lines.Next()) {
        if (lines.UpdateStatus() != usInserted)
            continue;
        if (const qint64 id = product.AsLargeInt(); id > 0)
            mNewLineProducts.insert(id, name.AsString());
    }
}

void TFDM::UnnumberNewBill()
{
    // The number went back to the counter with the rollback.
    const qint64 drawn = std::exchange(mDrawnCounter, 0);
    TDDSet& bill = *tAdisyon;
    if (drawn == 0 || !bill.Active() || bill.IsEmpty() || bill.UpdateStatus() != usInserted
        || bill.FieldByName(u"FISCOUNTER"_s).AsLargeInt() != drawn)
        return;
    bill.Edit();
    bill.FieldByName(u"FISCOUNTER"_s).Clear();
    bill.Post();
}

void TFDM::ReloadWithNewLines(qint64 counter)
{
    // This terminal's new lines survive; its edits and deletions of lines the other
    // terminal may have changed do not.
    std::vector<QVariantMap> newLines;
    TDDSet& lines = *tAdsSatir;
    if (lines.Active()) {
        lines.DisableControls();
        const auto enable = qScopeGuard([&] { lines.EnableControls(); });
        for (lines.First(); !lines.Eof(); lines.Next()) {
            if (lines.UpdateStatus() != usInserted)
                continue;
            QVariantMap values;
            for (TField* field : lines.Fields()) {
                if (field->IsData() && field->FieldName() != u"COUNTER"_s && field->FieldName() != u"FISCOUNTER"_s)
                    values.insert(field->FieldName(), field->Value());
            }
            newLines.push_back(values);
        }
    }
    mReloading = true;
    const auto done = qScopeGuard([this] { mReloading = false; });
    CloseBill();
    if (!OpenBill(QString(), counter))
        return;
    for (const QVariantMap& values : newLines) {
        lines.Append();
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            lines.FieldByName(it.key()).SetValue(it.value());
        lines.Post();
    }
    mReloading = false;
    if (!newLines.empty())
        AdisyonToplamHesapla();
}

void TFDM::AddCommentLine(const QString& text)
{
    if (!PrintBillKeepAtTable || !tAdisyon->Active() || tAdisyon->IsEmpty())
        return;
    TDDSet& lines = *tAdsSatir;
    lines.Append();
    lines.FieldByName(u"STOKID"_s).SetAsInteger(-1);
    TField& note = lines.FieldByName(u"ACIKLAMA"_s);
    note.SetAsString(note.CutToSize(text));
    lines.FieldByName(u"ADET"_s).SetAsInteger(0);
    lines.Post();
    PostBill();
    // Read again, the comment line leaves the view as the lines' filter says.
    lines.CloseOpen();
}

int TFDM::ShowPosMessage(const QString& text, bool cancelVisible, int fontSize, quint32 rgb)
{
    // The wait window stays on top of every other: a refusal shown under it is never read.
    CloseWaitWindow();
    return CurrentDialogs().ShowPosMessage(text, cancelVisible, fontSize == 0 ? 10 : fontSize, rgb);
}

bool TFDM::OpenAccountVoucher(int id)
{
    const QString group = FSDM ? FSDM->UserG : QString();
    if (!CanList(group, u"CariIslem"_s))
        ShowError(group + u" Yetki Gurubunun CariIslem Formunu Açmaya Yetkisi Yok"_s);
    return CurrentAccountVoucherForm().ShowAccountVoucher(id) == AccountVoucherForm::ResultSaved;
}

bool TFDM::Haefele_BCC_Kontrol(const QString& text)
{
    const qsizetype length = text.size();
    if (length < 3)
        return false;
    char16_t check = 0;
    for (qsizetype i = 0; i < length - 2; ++i)
        check ^= text.at(i).unicode();
    return check == text.at(length - 2).unicode();
}

void TFDM::AdisyonToplamHesapla()
{
    SetBillTotals(false);
}

LineSums TFDM::SumOfLines(bool lineAppended)
{
    const TDDSet& lines = *tAdsSatir;
    if (!lines.Active()) {
        mLineSumsVersion = 0;
        return {};
    }
    const int decimals = Settings::LocalCurrencyDecimals();
    const int count = lines.RecordCount();
    if (mLineSumsVersion == lines.RowsVersion() && mLineSumsCount == count && mLineSumsDecimals == decimals)
        return mLineSums;
    if (lineAppended && mLineSumsCount + 1 == count && mLineSumsDecimals == decimals) {
        // Only the posted line is new since the sums were read: it is the current one.
        AddTotalsLine(mLineSums,
                      {StoredNumber(mLineQuantity->Value()), StoredNumber(mLinePrice->Value()),
                       StoredNumber(mLineRate->Value())},
                      decimals);
    } else {
        // The lines are read without moving their cursor.
        mLineSums = {};
        for (int row = 0; row < count; ++row)
            AddTotalsLine(mLineSums,
                          {StoredNumber(lines.ValueAt(row, *mLineQuantity)), StoredNumber(lines.ValueAt(row, *mLinePrice)),
                           StoredNumber(lines.ValueAt(row, *mLineRate))},
                          decimals);
    }
    mLineSumsVersion = lines.RowsVersion();
    mLineSumsCount = count;
    mLineSumsDecimals = decimals;
    return mLineSums;
}

void TFDM::SetBillTotals(bool lineAppended)
{
    TDDSet& bill = *tAdisyon;
    if (!bill.Active() || bill.IsEmpty())
        return;

    const BillTotals totals = TotalsOfLineSums(
        SumOfLines(lineAppended), {mBillRate->AsFloat(), mBillServiceRate->AsFloat(), Settings::LocalCurrencyDecimals()});

    // The header stays in edit state until the bill is posted, so a run of line changes
    // does not hold the header once per line.
    if (bill.State() == dsBrowse)
        bill.Edit();
    // The totals and the time are one change of the header: it is calculated once after
    // them, and its readers hear of it once. A total that stays as it was is not set again.
    bill.SetWithOneNotice([&] { SetBillTotalValues(totals); });
}

void TFDM::SetBillTotalValues(const BillTotals& totals)
{
    tAdisyon->SetTogether([&] {
        const auto setTotal = [](TField& field, double value) {
            if (!TField::SameValue(field.Value(), value, field.DataType()))
                field.SetAsFloat(value);
        };
        setTotal(*mBillStoplam, totals.stoplam);
        setTotal(*mBillIndtoplam, totals.indtoplam);
        setTotal(*mBillIndtutar, totals.indtutar);
        setTotal(*mBillServistutar, totals.servistutar);
        setTotal(*mBillToplam, totals.toplam);

        // The time always moves on (by whole seconds at least, as some stores keep no
        // more), so every post of the header changes it and another terminal's stale post
        // fails.
        TField& time = *mBillTime;
        QDateTime now = ServerNow();
        const QDateTime old = ReadDateTime(time.OldValue());
        if (old.isValid() && now.toSecsSinceEpoch() <= old.toSecsSinceEpoch())
            now = old.addSecs(1);
        time.SetAsDateTime(now);
    });
}

void TFDM::tAdsSatirSTOKIDValidate(TField& field)
{
    const qint64 id = field.AsLargeInt();
    // No product yet, or a comment line.
    if (id == 0 || id == -1)
        return;
    const LinePrice price = PriceOf(id);
    mLinePrice->SetAsFloat(price.unitPrice);
    mLineHappyHour->SetAsBoolean(price.happyHour);
    mLineIncomeGroup->SetAsString(price.incomeGroup);
    mLineCourse->SetAsInteger(price.course);
}

LinePrice TFDM::PriceOf(qint64 stokId)
{
    if (!mPricing || mPricing->Department() != Pos.CurrentDepartmentCode)
        mPricing = std::make_unique<LinePricingSource>(Db(), Pos.CurrentDepartmentCode);
    const QString billType = tAdisyon->Active() ? tAdisyon->FieldByName(u"TUR"_s).AsString() : u"SATIS"_s;
    return mPricing->Price(stokId, billType, Pos, ServerNow());
}

void TFDM::tAdsSatirBIRIMFIYATValidate(TField& field)
{
    CheckUnitPrice(field.AsFloat());
}

PosOrders::OrderBill TFDM::OrderBillOf()
{
    // A new bill is numbered by its first post, so the orders' routines see its key: the
    // bill is written here rather than by them.
    PostBill();
    PosOrders::OrderBill bill;
    bill.db = &Db();
    bill.counter = BillCounter();
    bill.master = tAdisyon.get();
    bill.reopenLines = [this] {
        if (tAdsSatir->Active())
            tAdsSatir->CloseOpen();
    };
    return bill;
}

PosOrders::NothingReached TFDM::SendKitchenOrders(const QString& dept)
{
    return PosOrders::SendKitchenOrders(OrderBillOf(), dept);
}

void TFDM::MergeBillLines()
{
    PosOrders::MergeBillLines(OrderBillOf());
}

void TFDM::MarkLinesPrinted()
{
    PosOrders::MarkLinesPrinted(OrderBillOf());
}

void TFDM::tAdisyonNewRecord(TDataSet& ds)
{
    // The number is drawn by the bill's first post (NumberNewBill).
    ds.FieldByName(u"DEPKODU"_s).SetAsString(Pos.CurrentDepartmentCode);
    ds.FieldByName(u"TARIH"_s).SetAsDateTime(GetProgramDate().startOfDay());
    ds.FieldByName(u"ASAATI"_s).SetAsDateTime(ServerNow());
    ds.FieldByName(u"GARSONKODU"_s).SetAsString(Pos.CurrentWaiterCode);
    ds.FieldByName(u"KASIYER"_s).SetAsString(Pos.CurrentCashierCode);
    ds.FieldByName(u"YETKILIKODU"_s).SetAsString(Pos.CurrentCashierCode);
    ds.FieldByName(u"TUR"_s).SetAsString(u"SATIS"_s);
    ds.FieldByName(u"FKISINO"_s).SetAsString(u"1"_s);
    ds.FieldByName(u"KISI"_s).SetAsInteger(Pos.SelectedCovers);
    ds.FieldByName(u"SUBEID"_s).SetAsInteger(Pos.DefaultBranchId.trimmed().toInt());
    ds.FieldByName(u"DIRTY"_s).SetAsInteger(0);
    ds.FieldByName(u"FISLI"_s).SetAsBoolean(true);
    ds.FieldByName(u"MODANO"_s).SetAsString(Pos.DefaultRoomNo);
    ds.FieldByName(u"INDORAN"_s).SetAsFloat(Pos.DeptDiscountRate);
    ds.FieldByName(u"SERVISORAN"_s).SetAsFloat(Pos.DeptServiceRate);
    if (!Pos.NewBillTableNo.isEmpty())
        ds.FieldByName(u"MASANO"_s).SetAsString(Pos.NewBillTableNo);
}

void TFDM::tAdisyonCalcFields(TDataSet&)
{
    const double stoplam = mBillStoplam->AsFloat();
    const double indtoplam = mBillIndtoplam->AsFloat();
    const double total = mBillToplam->AsFloat();
    mBillAltindirim->SetAsFloat((stoplam - indtoplam) * mBillRate->AsFloat() / 100);
    mBillUsdToplam->SetAsFloat(Divided(total, Pos.UsdRate));
    mBillEuroToplam->SetAsFloat(Divided(total, Pos.EuroRate));
}

void TFDM::tAdsSatirNewRecord(TDataSet&)
{
    mLineWaiter->SetAsString(Pos.CurrentWaiterCode);
    mLinePrinted->SetAsBoolean(false);
    mLineAmount->SetAsFloat(0);
    mLinePrice->SetAsFloat(0);
    mLineQuantity->SetAsFloat(1);
    mLineTime->SetAsDateTime(ServerNow());
}

void TFDM::tAdsSatirBeforeEdit(TDataSet& ds)
{
    // A printed line is corrected by a cancelling line, never changed.
    if (!Pos.AllowPrintedLineEdit && ds.FieldByName(u"YAZ"_s).AsBoolean())
        ShowError(kPrintedLine);
}

void TFDM::tAdsSatirBeforePost(TDataSet& ds)
{
    mAppendPosting = std::exchange(mAppendOnSums, false) && ds.State() == dsInsert;
    // The stored amount follows the line, so readers of the table see what the bill shows.
    const double amount = mLineQuantity->AsFloat() * mLinePrice->AsFloat();
    mLineAmount->SetAsFloat(RoundToDecimals(amount, Settings::LocalCurrencyDecimals()));
}

void TFDM::tAdsSatirCalcFields(TDataSet&)
{
    const double amount = mLineQuantity->AsFloat() * mLinePrice->AsFloat();
    const double rate = mLineRate->AsFloat();
    mLineDiscount->SetAsFloat(amount * rate);
    // Lines mostly share a rate: its text is written once.
    if (mLineRateTextOf != rate || mLineRateTextShown.isNull()) {
        mLineRateTextShown = u"% "_s + QString::number(rate * 100);
        mLineRateTextOf = rate;
    }
    mLineRateText->SetAsString(mLineRateTextShown);
}

void TFDM::dsAdisyonStateChange()
{
    const bool open = tAdisyon->Active();
    if (open == mBillOpen)
        return;
    mBillOpen = open;
    // Prices, rules and rates are read again for each bill.
    if (open && mPricing)
        mPricing->Refresh();
    Q_EMIT BillOpenChanged(open);
}

void TFDM::DeclareProductFields()
{
    // Groups.
    TDDSet& groups = *tSGrup;
    // Found by their code, which is unique. The table numbers its STOKGRUPID itself, and
    // not every backend hands the number back, so the window leaves it out.
    const schema::TableDef& groupTable = *schema::FindTable("STOKGRUP");
    for (const schema::ColumnDef& column : groupTable.columns) {
        if (column.name != "STOKGRUPID")
            AddColumnField(groups, groupTable, column);
    }
    groups.SetKeyFields(u"KODU"_s);
    // The sales screen lists only product groups that are on for the point of sale.
    groups.OnNewRecord = [](TDataSet& ds) {
        ds.FieldByName(u"TURU"_s).SetAsString(u"URUN"_s);
        ds.FieldByName(u"POSAKTIF"_s).SetAsInteger(1);
    };
    groups.BeforePost = [](TDataSet& ds) {
        TField& code = ds.FieldByName(u"KODU"_s);
        if (code.AsString() != code.AsString().trimmed())
            code.SetAsString(code.AsString().trimmed());
    };
    PosSet(groups).BeforeWriteRow = [this](TSorvanaDB& db, const TRowChange& change) {
        tSGrupBeforeWriteRow(db, change);
    };

    // Stock items: the code follows group and sub-code.
    TDDSet& items = *tStok;
    AddTableFields(items, "STOK");
    items.FieldByName(u"GRUP"_s).OnChange = [this](TField& field) {
        if (field.DataSet()->State() == dsInsert)
            SonEkKodYaz(*field.DataSet(), u"STOK"_s);
        tStokCodeChange(field);
    };
    items.FieldByName(u"EKKOD"_s).OnChange = [this](TField& field) { tStokCodeChange(field); };
    items.BeforePost = [](TDataSet& ds) {
        ds.FieldByName(u"KODU"_s).SetAsString(
            StockItemCode(ds.FieldByName(u"GRUP"_s).AsString(), ds.FieldByName(u"EKKOD"_s).AsString()));
    };

    // Product cards.
    TDDSet& cards = *tUrunKart;
    AddTableFields(cards, "STOK");
    cards.AddField(u"GCOST"_s, ftFloat, 0, fkCalculated);
    cards.AddField(u"HEDEFFIYAT"_s, ftFloat, 0, fkCalculated);
    AddLookup(cards, u"GGRUPADI"_s, 50, tGelirGrup.get(), u"GGRUP"_s, u"KODU"_s, u"ADI"_s);
    for (const char16_t* name : {u"SFIYAT1", u"MALIYET", u"HEDEFFIYAT"})
        cards.FieldByName(QString::fromUtf16(name)).SetCurrency(true);
    cards.OnNewRecord = [this](TDataSet& ds) { tUrunKartNewRecord(ds); };
    cards.OnCalcFields = [this](TDataSet& ds) { tUrunKartCalcFields(ds); };
    cards.BeforePost = [](TDataSet& ds) {
        TField& code = ds.FieldByName(u"KODU"_s);
        if (code.AsString() != code.AsString().trimmed())
            code.SetAsString(code.AsString().trimmed());
    };
    cards.AfterPost = [this](TDataSet& ds) {
        mAutoCode.clear();
        // The cost the recipe wrote meanwhile is read in; the post did not carry it.
        if (std::exchange(mCostPending, false))
            static_cast<TDDSet&>(ds).RefreshRecord();
    };
    cards.AfterCancel = [this](TDataSet&) {
        mAutoCode.clear();
        if (std::exchange(mCostPending, false))
            tUrunKart->RefreshRecord();
    };
    PosSet(cards).BeforeWriteRow = [this](TSorvanaDB& db, const TRowChange& change) {
        tUrunKartBeforeWriteRow(db, change);
    };
    PosSet(cards).AfterWriteRow = [this](TSorvanaDB& db, const TRowChange& change) {
        tUrunKartAfterWriteRow(db, change);
    };
    ProductSet(cards).BeforeInsertCheck = [this] {
        const TDDSet& groups = *tSGrup;
        if (!groups.Active() || (groups.State() == dsBrowse && groups.IsEmpty()))
            ShowError(u"Önce ürün grubu seçiniz."_s);
    };
    ProductSet(cards).AfterRefusal = [this] {
        if (mRetryCode.isEmpty() || tUrunKart->State() != dsInsert)
            return;
        mAutoCode = std::exchange(mRetryCode, QString());
        tUrunKart->FieldByName(u"KODU"_s).SetAsString(mAutoCode);
        tUrunKart->FieldByName(u"EKKOD"_s).SetAsString(std::exchange(mRetrySubCode, QString()));
    };

    // The card's details: a card being inserted is posted first (the engine does that), but
    // none is made for them.
    for (TDDSet* detail : {tRecete.get(), tOzellik.get(), tUFiyat.get()})
        ProductSet(*detail).BeforeInsertCheck = [this] {
            const TDDSet& card = *tUrunKart;
            if (!card.Active() || (card.State() == dsBrowse && card.IsEmpty()))
                ShowError(u"Önce ürün kartını kaydediniz."_s);
        };

    // Recipes, linked to the card by its id.
    DeclareRecipeFields(*tRecete);
    DeclareRecipeFields(*tRecete2);
    tRecete->OnNewRecord = [this](TDataSet& ds) { tReceteNewRecord(ds); };
    // The cost is written with the row, in its transaction; the card reads it in after.
    PosSet(*tRecete).AfterWriteRow = [this](TSorvanaDB& db, const TRowChange& change) {
        tReceteAfterWriteRow(db, change);
    };
    tRecete->AfterPost = [this](TDataSet&) { ShowRecipeCost(); };
    tRecete->AfterDelete = [this](TDataSet&) { ShowRecipeCost(); };

    // Movements and their archive, read only.
    for (TDDSet* moves : {tUrunIslem.get(), tUrunIslemArsiv.get()}) {
        AddTableFields(*moves, "URUNISL");
        moves->AddField(u"TFIYAT"_s, ftFloat, 0, fkCalculated);
        AddLookup(*moves, u"CDEPARTADI"_s, 15, tDepartL.get(), u"CDEPART"_s, u"KODU"_s, u"ADI"_s);
        AddLookup(*moves, u"SDEPARTADI"_s, 15, tDepartL.get(), u"SDEPART"_s, u"KODU"_s, u"ADI"_s);
        moves->OnCalcFields = [](TDataSet& ds) {
            ds.FieldByName(u"TFIYAT"_s).SetAsFloat(ds.FieldByName(u"FIYAT"_s).AsFloat() *
                                                   ds.FieldByName(u"ADET"_s).AsFloat());
        };
    }

    // Options: written with the card's code and id, read by id.
    TDDSet& options = *tOzellik;
    AddTableFieldsKeyFirst(options, "OZELLIK", u"OZELLIKID"_s);
    options.FieldByName(u"ADI"_s).SetDisplayLabel(u"Özellik adı"_s);
    options.OnNewRecord = [this](TDataSet& ds) { tOzellikNewRecord(ds); };
    options.BeforePost = [this](TDataSet& ds) { tOzellikBeforePost(ds); };

    // Department prices.
    TDDSet& prices = *tUFiyat;
    AddTableFieldsKeyFirst(prices, "UFIYAT", u"UFIYATID"_s);
    AddLookup(prices, u"DEPTADI"_s, 30, tDepartL.get(), u"DEPART"_s, u"KODU"_s, u"ADI"_s);
    prices.OnNewRecord = [this](TDataSet& ds) { tUFiyatNewRecord(ds); };
    prices.BeforePost = [](TDataSet& ds) {
        TField& dept = ds.FieldByName(u"DEPART"_s);
        if (dept.AsString() != dept.AsString().trimmed())
            dept.SetAsString(dept.AsString().trimmed());
    };
    PosSet(prices).BeforeWriteRow = [this](TSorvanaDB& db, const TRowChange& change) {
        tUFiyatBeforeWriteRow(db, change);
    };
}

void TFDM::DeclareRecipeFields(TDDSet& recipe)
{
    AddTableFieldsKeyFirst(recipe, "RECETE", u"RECETEID"_s);
    AddLookup(recipe, u"STOKADI"_s, 100, tLuStok.get(), u"STOKID"_s, u"STOKID"_s, u"ADI"_s);
    AddLookup(recipe, u"STOKBIRIM"_s, 15, tLuStok.get(), u"STOKID"_s, u"STOKID"_s, u"BIRIM"_s);
    TField* lastPurchase = recipe.AddField(u"SONALIS"_s, ftFloat, 0, fkLookup);
    lastPurchase->SetLookupDataSet(tLuStok.get());
    lastPurchase->SetKeyFields(u"STOKID"_s);
    lastPurchase->SetLookupKeyFields(u"STOKID"_s);
    lastPurchase->SetLookupResultField(u"SONALISF"_s);
    recipe.BeforeOpen = [this, &recipe](TDataSet&) { ReadRecipeStock(recipe); };
    recipe.AddField(u"MALIYET"_s, ftFloat, 0, fkCalculated);
    recipe.OnCalcFields = [](TDataSet& ds) {
        ds.FieldByName(u"MALIYET"_s).SetAsFloat(
            RecipeRowCost(ds.FieldByName(u"ORAN"_s).AsFloat(), ds.FieldByName(u"SONALIS"_s).AsFloat()));
    };
    recipe.FieldByName(u"STOKKODU"_s).OnValidate = [this](TField& field) { ReceteSTOKKODUValidate(field); };
    recipe.BeforePost = [](TDataSet& ds) {
        if (ds.FieldByName(u"STOKID"_s).AsLargeInt() == 0)
            ShowError(u"Stok Kodu Doldurulmalı"_s);
    };
}

void TFDM::ReadRecipeStock(const TDDSet& recipe, qint64 picked)
{
    TDDSet& stock = *tLuStok;
    // The product window's recipe is one card's few rows: only the cards its written rows
    // name, and the one just picked for the row being edited, are read, not the whole stock
    // list. Other recipes read it whole.
    QString filter;
    QVariantHash params;
    if (&recipe == tRecete.get()) {
        filter = u"STOKID IN (SELECT STOKID FROM RECETE WHERE URUNID = :LUURUNID) OR STOKID = :LUSECILEN"_s;
        params.insert(u"LUURUNID"_s, tUrunKart->Active() && !tUrunKart->IsEmpty()
                                         ? tUrunKart->FieldByName(u"STOKID"_s).Value()
                                         : QVariant());
        params.insert(u"LUSECILEN"_s, picked);
    }
    if (stock.Active() && stock.eFilter == filter && stock.eFilterParams == params)
        return;
    stock.Close();
    stock.eFilter = filter;
    stock.eFilterParams = params;
    stock.Open();
}

TSorvanaDB& TFDM::DbOf(const TDataSet& ds)
{
    return ds.Connection() ? *ds.Connection() : Db();
}

qint64 TFDM::SavedCardId()
{
    TDDSet& card = *tUrunKart;
    if (!card.Active() || card.IsEmpty() || card.State() == dsInsert)
        return 0;
    const qint64 id = card.FieldByName(u"STOKID"_s).AsLargeInt();
    if (id == 0)
        return 0;
    return DbOf(card).Scalar(u"SELECT COUNT(*) FROM STOK WHERE STOKID = ?"_s, {id}).toInt() > 0 ? id : 0;
}

void TFDM::RequireSavedCard()
{
    if (SavedCardId() == 0)
        ShowError(u"Önce ürün kartını kaydediniz."_s);
}

void TFDM::tStokCodeChange(TField& field)
{
    TDataSet& ds = *field.DataSet();
    if (ds.State() == dsBrowse)
        return;
    ds.FieldByName(u"KODU"_s).SetAsString(
        StockItemCode(ds.FieldByName(u"GRUP"_s).AsString(), ds.FieldByName(u"EKKOD"_s).AsString()));
}

void TFDM::SonEkKodYaz(TDataSet& card, const QString& table)
{
    // Only tables whose sub-codes this rule knows.
    Q_ASSERT(table == u"STOK"_s);
    if (card.State() != dsInsert)
        return;
    const QStringList subCodes = SubCodesOfGroup(DbOf(card), card.FieldByName(u"GRUP"_s).AsString());
    const QString next = NextSubCode(subCodes);
    TField& subCode = card.FieldByName(u"EKKOD"_s);
    if (next.isEmpty())
        subCode.Clear();
    else
        subCode.SetAsString(next);
}

void TFDM::tSGrupBeforeWriteRow(TSorvanaDB& db, const TRowChange& change)
{
    TPosDataSet& groups = PosSet(*tSGrup);
    // A card's insert or group change takes the same lock and looks for its group under it,
    // so none joins a group being deleted or renamed.
    db.Dialect().LockTable(db, u"STOK"_s);
    const QString oldCode = Trimmed(groups.Old(change, u"KODU"_s));
    if (change.kind == usDeleted) {
        if (GroupProductCount(db, oldCode) > 0)
            throw EPosRefusal(oldCode + u" Kodlu Karta Ait Stok Kartları Bulunmaktadır; Grup Kartıni Silemezsiniz"_s);
        return;
    }
    if (change.kind == usModified && !groups.Changed(change, u"KODU"_s))
        return;
    const QString code = Trimmed(groups.Value(change, u"KODU"_s));
    if (code.isEmpty())
        throw EPosRefusal(u"Grup Kodu Doldurulmalı"_s);
    if (code.size() > 10)
        throw EPosRefusal(u"Grup kodu en fazla 10 karakter olabilir."_s);
    // A rename that changes only the letters' case is no duplicate of itself.
    const int same = change.kind == usInserted
                         ? db.Scalar(u"SELECT COUNT(*) FROM STOKGRUP WHERE KODU = ?"_s, {code}).toInt()
                         : db.Scalar(u"SELECT COUNT(*) FROM STOKGRUP WHERE KODU = ? AND KODU <> ?"_s, {code, oldCode})
                               .toInt();
    if (same > 0)
        throw EPosRefusal(code + u" kodlu grup zaten var."_s);
    if (change.kind == usModified && GroupProductCount(db, oldCode) > 0)
        throw EPosRefusal(oldCode +
                          u" Kodlu Gruba Ait Stok Kartları Bulunmaktadır; Grup Kodunu Değiştiremezsiniz"_s);
}

void TFDM::tUrunKartNewRecord(TDataSet& ds)
{
    TDDSet& groups = *tSGrup;
    if (!groups.Active() || groups.IsEmpty() || groups.State() == dsInsert)
        ShowError(u"Önce ürün grubu seçiniz."_s);
    const QString group = groups.FieldByName(u"KODU"_s).AsString().trimmed();
    ds.FieldByName(u"INDGRUP"_s).SetAsInteger(1);
    ds.FieldByName(u"TURU"_s).SetAsString(u"Mamul"_s);
    ds.FieldByName(u"GRUP"_s).SetAsString(group);
    const QString currency = LocalCurrency.isEmpty() ? BaseCurrency : LocalCurrency;
    if (!currency.isEmpty())
        ds.FieldByName(u"SDOVIZ"_s).SetAsString(currency);
    const ProductCodeProposal proposal = NextProductCode(DbOf(ds), group);
    mAutoCode = proposal.code;
    mRetryCode.clear();
    if (proposal.exhausted) {
        ShowMsg(ProductCodesExhaustedText(group));
        return;
    }
    ds.FieldByName(u"KODU"_s).SetAsString(proposal.code);
    ds.FieldByName(u"EKKOD"_s).SetAsString(proposal.subCode);
}

void TFDM::tUrunKartCalcFields(TDataSet& ds)
{
    const double cost = ds.FieldByName(u"MALIYET"_s).AsFloat();
    const double vat = ds.FieldByName(u"SATISKDV"_s).AsFloat();
    TField& percent = ds.FieldByName(u"GCOST"_s);
    if (const std::optional<double> value = CostPercent(cost, ds.FieldByName(u"SFIYAT1"_s).AsFloat(), vat))
        percent.SetAsFloat(*value);
    else
        percent.Clear();
    ds.FieldByName(u"HEDEFFIYAT"_s)
        .SetAsFloat(TargetPrice(cost, ds.FieldByName(u"HEDEFCOST"_s).AsFloat(), vat, mRoundTargetPrice));
}

void TFDM::tUrunKartBeforeWriteRow(TSorvanaDB& db, const TRowChange& change)
{
    TPosDataSet& cards = PosSet(*tUrunKart);
    const qint64 id = cards.Value(change, u"STOKID"_s).toLongLong();
    if (change.kind == usDeleted) {
        // A till saving a new line of the product holds its row until it commits.
        db.Dialect().LockRows(db, u"STOK"_s, u"STOKID = ?"_s, {id});
        if (ProductBillLineCount(db, id) > 0)
            throw EPosRefusal(Trimmed(cards.Old(change, u"KODU"_s)) + u" Kodlu Ürün Adisyonlarda Kullanılıyor; Silinemez"_s);
        return;
    }
    const bool inserted = change.kind == usInserted;
    const bool codeChanged = inserted || cards.Changed(change, u"KODU"_s);
    const bool groupChanged = inserted || cards.Changed(change, u"GRUP"_s);
    if (!codeChanged && !groupChanged)
        return;
    // Every terminal checks and writes a product's code and group under this lock, one after
    // the other, as a group's delete or rename does.
    db.Dialect().LockTable(db, u"STOK"_s);
    const QString group = Trimmed(cards.Value(change, u"GRUP"_s));
    if (groupChanged && !ProductGroupExists(db, group))
        throw EPosRefusal(group + u" kodlu grup bulunamadı."_s);
    if (!codeChanged)
        return;
    const QString code = Trimmed(cards.Value(change, u"KODU"_s));
    if (code.isEmpty())
        throw EPosRefusal(u"Stok Kodu Doldurulmalı"_s);
    if (!inserted) {
        const QString oldCode = Trimmed(cards.Old(change, u"KODU"_s));
        if (!oldCode.isEmpty() && ProductHasMovements(db, oldCode))
            throw EPosRefusal(oldCode + u" Kodlu Ürünün Hareketleri Var; Kodu Değiştirilemez"_s);
    }
    if (!ProductCodeTaken(db, code, id))
        return;
    // The proposal stepped over every code taken when it was made, so another terminal
    // took it since; the next proposal is free under this lock.
    if (inserted && !mAutoCode.isEmpty() && code == mAutoCode) {
        const ProductCodeProposal next = NextProductCode(db, group);
        if (next.exhausted)
            throw EPosRefusal(code + u" kodu başka bir terminalde kullanıldı. "_s + ProductCodesExhaustedText(group));
        mRetryCode = next.code;
        mRetrySubCode = next.subCode;
        throw EPosRefusal(code + u" kodu başka bir terminalde kullanıldı; yeni kod "_s + next.code +
                          u". Tekrar kaydediniz."_s);
    }
    throw EPosRefusal(code + u" kodu başka bir kartta kayıtlı."_s);
}

void TFDM::tUrunKartAfterWriteRow(TSorvanaDB& db, const TRowChange& change)
{
    TPosDataSet& cards = PosSet(*tUrunKart);
    const qint64 id = cards.Value(change, u"STOKID"_s).toLongLong();
    if (change.kind == usDeleted)
        DeleteProductDetails(db, id);
    else if (change.kind == usModified && cards.Changed(change, u"KODU"_s))
        RenameProductCode(db, id, Trimmed(cards.Value(change, u"KODU"_s)));
}

void TFDM::tReceteNewRecord(TDataSet& ds)
{
    RequireSavedCard();
    TDDSet& card = *tUrunKart;
    ds.FieldByName(u"URUNID"_s).SetValue(card.FieldByName(u"STOKID"_s).Value());
    ds.FieldByName(u"URUNKODU"_s).SetAsString(card.FieldByName(u"KODU"_s).AsString());
    ds.FieldByName(u"ORAN"_s).SetAsFloat(1);
    ds.FieldByName(u"FIRE"_s).SetAsFloat(0);
}

void TFDM::ReceteSTOKKODUValidate(TField& field)
{
    TDataSet& recipe = *field.DataSet();
    // The ingredient is looked for among every stock card.
    TDDSet& lookup = *tLuStok;
    if (lookup.Filtered())
        lookup.SetFiltered(false);
    Ingredient ingredient;
    try {
        ingredient = CheckIngredient(DbOf(recipe), field.AsString(), recipe.FieldByName(u"URUNID"_s).AsLargeInt());
    } catch (const EPosRefusal& refusal) {
        ShowError(refusal.Text());
    }
    // A card added since the list was read.
    if (lookup.Active() && !lookup.Locate(u"STOKID"_s, ingredient.stokId))
        ReadRecipeStock(static_cast<const TDDSet&>(recipe), ingredient.stokId);
    if (field.AsString() != ingredient.code)
        field.SetAsString(ingredient.code);
    recipe.FieldByName(u"STOKID"_s).SetAsInteger(ingredient.stokId);
}

void TFDM::ReceteToplam(TSorvanaDB& db, qint64 productId)
{
    // Only the cost is written: the card's other pending changes stay the user's to post.
    RollUpRecipeCost(db, productId);
}

void TFDM::tReceteAfterWriteRow(TSorvanaDB& db, const TRowChange& change)
{
    TPosDataSet& recipe = PosSet(*tRecete);
    const qint64 product = recipe.Value(change, u"URUNID"_s).toLongLong();
    if (product != 0)
        ReceteToplam(db, product);
    // A row moved to another product leaves that one's cost behind.
    const qint64 before = recipe.Old(change, u"URUNID"_s).toLongLong();
    if (change.kind == usModified && before != 0 && before != product)
        ReceteToplam(db, before);
}

void TFDM::ShowRecipeCost()
{
    if (SavedCardId() == 0)
        return;
    TDDSet& card = *tUrunKart;
    if (card.State() == dsBrowse)
        card.RefreshRecord();
    else
        mCostPending = true;
}

void TFDM::tOzellikNewRecord(TDataSet& ds)
{
    RequireSavedCard();
    TDDSet& card = *tUrunKart;
    ds.FieldByName(u"STOKID"_s).SetValue(card.FieldByName(u"STOKID"_s).Value());
    ds.FieldByName(u"KODU"_s).SetAsString(card.FieldByName(u"KODU"_s).AsString());
    ds.FieldByName(u"FIYATI"_s).SetAsFloat(0);
}

void TFDM::tOzellikBeforePost(TDataSet& ds)
{
    TField& name = ds.FieldByName(u"ADI"_s);
    const QString text = name.AsString().trimmed();
    if (text.isEmpty())
        ShowError(u"Özellik adı boş olamaz."_s);
    if (text.size() > 30)
        ShowError(u"Özellik adı en çok 30 karakter olabilir."_s);
    if (text != name.AsString())
        name.SetAsString(text);
    // A card renamed since the option was read keeps its options in step.
    if (SavedCardId() == ds.FieldByName(u"STOKID"_s).AsLargeInt())
        ds.FieldByName(u"KODU"_s).SetAsString(tUrunKart->FieldByName(u"KODU"_s).AsString());
}

void TFDM::tUFiyatNewRecord(TDataSet& ds)
{
    RequireSavedCard();
    TDDSet& card = *tUrunKart;
    ds.FieldByName(u"STOKID"_s).SetValue(card.FieldByName(u"STOKID"_s).Value());
    ds.FieldByName(u"FIYAT"_s).SetAsFloat(card.FieldByName(u"SFIYAT1"_s).AsFloat());
    ds.FieldByName(u"DOVIZK"_s).SetAsString(card.FieldByName(u"SDOVIZ"_s).AsString());
}

void TFDM::tUFiyatBeforeWriteRow(TSorvanaDB& db, const TRowChange& change)
{
    TPosDataSet& prices = PosSet(*tUFiyat);
    if (change.kind == usDeleted)
        return;
    if (change.kind == usModified && !prices.Changed(change, u"DEPART"_s) && !prices.Changed(change, u"STOKID"_s))
        return;
    // The check and the write of a product's department price go one terminal at a time.
    db.Dialect().LockTable(db, u"UFIYAT"_s);
    const QString dept = Trimmed(prices.Value(change, u"DEPART"_s));
    if (dept.isEmpty() || db.Scalar(u"SELECT COUNT(*) FROM DEPART WHERE KODU = ?"_s, {dept}).toInt() == 0)
        throw EPosRefusal(dept + u": Departman Tanımsız"_s);
    const QVariant id = prices.Value(change, u"UFIYATID"_s);
    const QVariant stokId = prices.Value(change, u"STOKID"_s);
    const int same =
        id.isNull()
            ? db.Scalar(u"SELECT COUNT(*) FROM UFIYAT WHERE STOKID = ? AND DEPART = ?"_s, {stokId, dept}).toInt()
            : db.Scalar(u"SELECT COUNT(*) FROM UFIYAT WHERE STOKID = ? AND DEPART = ? AND UFIYATID <> ?"_s,
                        {stokId, dept, id})
                  .toInt();
    if (same > 0)
        throw EPosRefusal(dept + u" departmanı için fiyat zaten var."_s);
}

void TFDM::OpenProductCards()
{
    mRoundTargetPrice = ProductSettings::RoundTargetPrice();
    // The stock list only the recipe looks up opens with the recipe, the department names
    // with the prices or the movements.
    if (!tGelirGrup->Active())
        tGelirGrup->Open();
    // A table lacking columns the window writes gets them, then opens; the structure is
    // looked at once per program run, not at every opening of the window.
    const bool repair = !std::exchange(mProductTablesChecked, true);
    for (TDDSet* list : {tSGrup.get(), tUrunKart.get(), tOzellik.get()}) {
        if (!list->Active() && !(repair && list->OpenFix()))
            list->Open();
    }
}

void TFDM::OpenCardPrices()
{
    if (!tUrunKart->Active())
        return;
    if (!tDepartL->Active())
        tDepartL->Open();
    if (!tUFiyat->Active() && !(!std::exchange(mPriceTableChecked, true) && tUFiyat->OpenFix()))
        tUFiyat->Open();
}

void TFDM::OpenCardMovements(bool archive)
{
    if (!tUrunKart->Active())
        return;
    TDDSet& shown = archive ? *tUrunIslemArsiv : *tUrunIslem;
    (archive ? tUrunIslem : tUrunIslemArsiv)->Close();
    if (!tDepartL->Active())
        tDepartL->Open();
    if (!shown.Active())
        shown.Open();
}

void TFDM::CloseProductCards()
{
    mAutoCode.clear();
    mRetryCode.clear();
    mCostPending = false;
    // Details before their masters; what is not posted by now is dropped.
    // The income groups too, so groups added meanwhile (in the general tables) are offered
    // at the next opening.
    for (TDDSet* list : {tRecete.get(), tUrunIslem.get(), tUrunIslemArsiv.get(), tOzellik.get(), tUFiyat.get(),
                         tUrunKart.get(), tSGrup.get(), tGelirGrup.get()}) {
        if (list->Active() && list->State() != dsBrowse)
            list->Cancel();
        list->Close();
    }
}

int TFDM::AddAllDepartmentsToCard()
{
    TDDSet& card = *tUrunKart;
    if (!card.Active() || card.IsEmpty())
        return 0;
    // The price shown is the one given: a pending change of the card is written first.
    if (card.State() != dsBrowse)
        card.Post();
    const qint64 id = SavedCardId();
    if (id == 0)
        return 0;
    const int added = AddAllDepartmentPrices(DbOf(card), id, card.FieldByName(u"SFIYAT1"_s).AsFloat(),
                                             card.FieldByName(u"SDOVIZ"_s).AsString());
    if (tUFiyat->Active())
        tUFiyat->RefreshWithoutBlink();
    else
        OpenCardPrices();
    return added;
}

void TFDM::SetCardDepartments(const QStringList& ticked)
{
    TDDSet& card = *tUrunKart;
    if (!card.Active() || card.IsEmpty())
        return;
    // Codes the choice does not show (no longer a hall, or another program's) are kept.
    QStringList shown;
    for (const SaleDepartment& dept : SaleDepartmentChoices(DbOf(card)))
        shown.append(dept.code);
    QStringList kept;
    for (const QString& code : SaleDepartmentItems(card.FieldByName(u"SDEPART"_s).AsString())) {
        if (!DepartmentTicked(shown, code))
            kept.append(code);
    }
    QStringList ordered;
    for (const QString& code : shown) {
        if (DepartmentTicked(ticked, code))
            ordered.append(code);
    }
    QString joined;
    try {
        joined = JoinSaleDepartments(ordered, kept);
    } catch (const EPosRefusal& refusal) {
        ShowError(refusal.Text());
    }
    if (card.State() == dsBrowse)
        card.Edit();
    card.FieldByName(u"SDEPART"_s).SetAsString(joined);
    card.Post();
}

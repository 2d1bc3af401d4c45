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
#include "pricing.h"
#include "rights.h"
#include "sqldialect.h"
#include "tabledefs.h"
#include "tablemap.h"
#include "textutils.h"
#include "tfield.h"
#include "tfsdm.h"
#include "tsorvanadb.h"
#include "typedsettings.h"

#include <QScopeGuard>
#include <QVariantMap>

#include <cmath>
#include <exception>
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

// The table's columns as the dataset's persistent fields, so widths and types are the
// schema's, not whatever the query reports.
void AddTableFields(TDataSet& ds, std::string_view table)
{
    const schema::TableDef* def = schema::FindTable(table);
    Q_ASSERT(def);
    for (const schema::ColumnDef& column : def->columns)
        ds.AddField(QString::fromLatin1(column.name.data(), qsizetype(column.name.size())),
                    FieldTypeOf(column.type), column.size);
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

// The columns two tables share, in the first one's order, for a union of live and
// archived rows.
QString CommonColumns(std::string_view live, std::string_view archive)
{
    const schema::TableDef* a = schema::FindTable(live);
    const schema::TableDef* b = schema::FindTable(archive);
    std::vector<std::string_view> names;
    if (a && b) {
        for (const schema::ColumnDef& column : a->columns) {
            if (schema::FindColumn(*b, column.name))
                names.push_back(column.name);
        }
    }
    return QString::fromStdString(schema::ColumnList(names));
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

QString UnionOf(std::string_view live, std::string_view archive)
{
    const QString columns = CommonColumns(live, archive);
    return u"SELECT %1 FROM %2 UNION ALL SELECT %1 FROM %3"_s.arg(
        columns, QString::fromLatin1(live.data(), qsizetype(live.size())),
        QString::fromLatin1(archive.data(), qsizetype(archive.size())));
}

// A line's number for the totals: a stored double or integer read directly, anything else
// through the general conversion. The totals read every line at every change of one, and
// the general conversion costs more than the arithmetic.
double LineNumber(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Double:
        return *static_cast<const double*>(value.constData());
    case QMetaType::LongLong:
        return double(*static_cast<const qlonglong*>(value.constData()));
    case QMetaType::Int:
        return *static_cast<const int*>(value.constData());
    default:
        // An empty value is 0 whatever its type; the general conversion would say the same,
        // slowly, and a line's discount is mostly empty.
        return value.isNull() ? 0 : value.toDouble();
    }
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

} // namespace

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
    tUrunKart = make(u"tUrunKart"_s, u"STOK"_s);
    tUrunKart->eFilter = u"TURU='Mamul'"_s;
    dsUrunKart = std::make_unique<TDataSource>(tUrunKart.get());
    tStok = make(u"tStok"_s, u"STOK"_s);
    tStok->eTop = u"500"_s;
    tLuStok = make(u"tLuStok"_s, u"STOK"_s);
    tRecete = make(u"tRecete"_s, u"RECETE"_s);
    tRecete->eMasterDetayFilter = u"URUNKODU=:KODU"_s;
    tRecete->SetMasterSource(dsUrunKart.get());
    tRecete2 = make(u"tRecete2"_s, u"RECETE"_s);
    tSGrup = make(u"tSGrup"_s, u"STOKGRUP"_s);
    tSGrup->eOrder = u"KODU"_s;
    TUGrup = make(u"TUGrup"_s, u"STOKGRUP"_s);
    tUrunIslem = make(u"tUrunIslem"_s, u"URUNISL"_s);
    tUrunIslem->eMasterDetayFilter = u"KODU=:KODU"_s;
    tUrunIslem->SetMasterSource(dsUrunKart.get());
    tUrunIslemArsiv = make(u"tUrunIslemArsiv"_s, u"URUNARSV"_s);
    tUrunIslemArsiv->eMasterDetayFilter = u"KODU=:KODU"_s;
    tUrunIslemArsiv->SetMasterSource(dsUrunKart.get());
    dsSGrup = std::make_unique<TDataSource>(tSGrup.get());
    tOzellik = make(u"tOzellik"_s, u"OZELLIK"_s);
    tOzellik->eOrder = u"ADI"_s;
    tOzellik->eMasterDetayFilter = u"STOKID=:STOKID"_s;
    tOzellik->SetMasterSource(dsUrunKart.get());
    dsOzellik = std::make_unique<TDataSource>(tOzellik.get());
    tUFiyat = make(u"tUFiyat"_s, u"UFIYAT"_s);
    tUFiyat->eOrder = u"DEPART"_s;
    tUFiyat->eMasterDetayFilter = u"STOKID=:STOKID"_s;
    tUFiyat->SetMasterSource(dsUrunKart.get());
    dsUFiyat = std::make_unique<TDataSource>(tUFiyat.get());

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
    // The bill and its lines are read at every open of a bill.
    tAdisyon->eColumns = ColumnsOf("ADISYON");
    tAdsSatir->eColumns = ColumnsOf("ADSSATIR");

    tAdisyon->SeteTransaction(&trAdisyon);
    tAdsSatir->SeteTransaction(&trAdisyon);
    trAdisyon.BeforeWrite = [this](TDDTransaction&) { NumberNewBill(); };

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
    mLineTime = &lines.FieldByName(u"SAAT"_s);
    mLineNote = &lines.FieldByName(u"ACIKLAMA"_s);

    // Products added since the lists were read are read in when a line first names one.
    lines.FieldByName(u"STOKID"_s).OnChange = [this](TField& field) {
        const qint64 id = field.AsLargeInt();
        if (id <= 0)
            return;
        for (TDDSet* list : {tLUrun.get(), tUrun.get()}) {
            if (list->Active() && !list->Locate(u"STOKID"_s, id))
                list->Requery();
        }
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
    try {
        trAdisyon.Post();
        mDrawnCounter = 0;
        return;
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

void TFDM::NumberNewBill()
{
    TDDSet& bill = *tAdisyon;
    if (!bill.Active() || bill.IsEmpty() || bill.UpdateStatus() != usInserted)
        return;
    // A number drawn by a post that was rolled back went back to the counter: drawn again.
    TField& key = bill.FieldByName(u"FISCOUNTER"_s);
    if (key.AsLargeInt() != 0 && key.AsLargeInt() != mDrawnCounter)
        return;
    TSorvanaDB& db = Db();
    // The draw locks the counter until the post's transaction ends, so two terminals that
    // opened one free table check it one after the other; a refused post gives the number
    // back with the rollback.
    const qint64 counter = NextCounter(BillCounterName(), &db);
    const QString table = bill.FieldByName(u"MASANO"_s).AsString();
    if (!table.isEmpty()) {
        const qint64 other = db.Scalar(u"SELECT FISCOUNTER FROM ADISYON WHERE DEPKODU = ? AND MASANO = ?"_s,
                                       {bill.FieldByName(u"DEPKODU"_s).Value(), table})
                                 .toLongLong();
        if (other != 0) {
            mOpenBillOfTable = other;
            throw EAbort();
        }
    }
    bill.Edit();
    key.SetAsInteger(counter);
    bill.Post();
    mDrawnCounter = counter;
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
    note.SetAsString(text.left(note.Size()));
    lines.FieldByName(u"ADET"_s).SetAsInteger(0);
    lines.Post();
    PostBill();
    // Read again, the comment line leaves the view as the lines' filter says.
    lines.CloseOpen();
}

int TFDM::ShowPosMessage(const QString& text, bool cancelVisible, int fontSize, quint32 rgb)
{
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
                      {LineNumber(mLineQuantity->Value()), LineNumber(mLinePrice->Value()),
                       LineNumber(mLineRate->Value())},
                      decimals);
    } else {
        // The lines are read without moving their cursor.
        mLineSums = {};
        for (int row = 0; row < count; ++row)
            AddTotalsLine(mLineSums,
                          {LineNumber(lines.ValueAt(row, *mLineQuantity)), LineNumber(lines.ValueAt(row, *mLinePrice)),
                           LineNumber(lines.ValueAt(row, *mLineRate))},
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
    // them. A total that stays as it was is not set again.
    bill.SetTogether([&] {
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

void TFDM::SendKitchenOrders(const QString& dept)
{
    PosOrders::SendKitchenOrders(OrderBillOf(), dept);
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
    TField& note = *mLineNote;
    if (note.AsString().size() > note.Size())
        note.SetAsString(note.AsString().left(note.Size()));
    // The stored amount follows the line, so readers of the table see what the bill shows.
    const double amount = mLineQuantity->AsFloat() * mLinePrice->AsFloat();
    mLineAmount->SetAsFloat(RoundToDecimals(amount, Settings::LocalCurrencyDecimals()));
}

void TFDM::tAdsSatirCalcFields(TDataSet&)
{
    const double amount = mLineQuantity->AsFloat() * mLinePrice->AsFloat();
    mLineDiscount->SetAsFloat(amount * mLineRate->AsFloat());
    mLineRateText->SetAsString(u"% "_s + QString::number(mLineRate->AsFloat() * 100));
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

void TFDM::OpenProductCards() {}

void TFDM::CloseProductCards() {}

void TFDM::ReceteToplam() {}

void TFDM::SonEkKodYaz(TDataSet&, const QString&) {}

int TFDM::AddAllDepartmentsToCard()
{
    return 0;
}

void TFDM::SetCardDepartments(const QStringList&) {}

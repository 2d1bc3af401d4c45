#include "billentry.h"

#include "billtotals.h"
#include "dialogroutines.h"
#include "eabort.h"
#include "possession.h"
#include "tablemap.h"
#include "tddset.h"
#include "tfdm.h"
#include "tfield.h"
#include "tfozellik.h"
#include "tsorvanadb.h"

#include <QRegularExpression>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

const QString kNoBill = u"Önce Bir Masa Seçiniz."_s;
const QString kClosedBill = u"Kapanmış Çekte Değişiklik Yapılamaz."_s;
constexpr quint32 kRed = 0xFF0000;

// Quantities are compared in thousandths, never as doubles.
qint64 Thousandths(double value)
{
    return std::llround(value * 1000);
}

bool SameRate(double a, double b)
{
    return std::llround(a * 1000000) == std::llround(b * 1000000);
}

// A line's product as the lines hold it: a whole number is read as it stands, anything else
// converted. The lines are scanned at every product added, and the general conversion of a
// stored int costs more than the rest of the scan.
qint64 ProductOfLine(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
        return *static_cast<const int*>(value.constData());
    case QMetaType::LongLong:
        return *static_cast<const qlonglong*>(value.constData());
    default:
        return value.toLongLong();
    }
}

bool ProductHasFeatures(TSorvanaDB& db, qint64 stokId)
{
    return db.Scalar(u"SELECT COUNT(*) FROM OZELLIK WHERE STOKID = ?"_s, {stokId}).toInt() > 0;
}

} // namespace

std::optional<double> ParseQuantity(const QString& text)
{
    // Read as the pads read: no sign (the return switch signs a quantity), no exponent.
    const std::optional<double> value = ParseNumberPadText(text);
    if (!value || Thousandths(*value) <= 0)
        return std::nullopt;
    return value;
}

int WholePlusOne(const QString& text)
{
    static const QRegularExpression kWhole(u"^[0-9]{1,6}$"_s);
    const QString trimmed = text.trimmed();
    if (!kWhole.match(trimmed).hasMatch())
        return 2;
    return trimmed.toInt() + 1;
}

bool LineTakesQuantity(const TDataSet& lines, const LineKey& key, double quantity)
{
    if (lines.IsEmpty())
        return false;
    // A written line changed here would be dropped when another terminal's post makes this
    // one reload the bill; written lines of a product are joined when the orders go out.
    if (lines.UpdateStatus() != usInserted)
        return false;
    if (lines.FieldByName(u"STOKID"_s).AsLargeInt() != key.stokId ||
        lines.FieldByName(u"YAZ"_s).AsBoolean() || lines.FieldByName(u"SIP"_s).AsBoolean() ||
        !lines.FieldByName(u"ACIKLAMA"_s).AsString().isEmpty())
        return false;
    const int decimals = Settings::LocalCurrencyDecimals();
    if (MinorUnits(lines.FieldByName(u"BIRIMFIYAT"_s).AsFloat(), decimals) != key.priceMinor ||
        lines.FieldByName(u"HHOUR"_s).AsBoolean() != key.happyHour ||
        lines.FieldByName(u"H"_s).AsInteger() != key.seat ||
        !SameRate(lines.FieldByName(u"INDORAN"_s).AsFloat(), key.discount))
        return false;
    return Thousandths(lines.FieldByName(u"ADET"_s).AsFloat() + quantity) >= 0;
}

AddResult UrunEkle(TFDM& dm, qint64 stokId, double quantity, QWidget* dialogParent)
{
    if (stokId <= 0)
        return AddResult::NoProduct;
    TDDSet& bill = *dm.tAdisyon;
    if (!bill.Active()) {
        dm.ShowPosMessage(kNoBill, false, 20, kRed);
        return AddResult::NoBill;
    }
    if (bill.IsEmpty()) {
        // The table's cover dialog has made the bill row already; this is the guard.
        bill.Append();
        bill.FieldByName(u"DEPKODU"_s).SetAsString(Pos.CurrentDepartmentCode);
        bill.FieldByName(u"MASANO"_s).SetAsString(Pos.SelectedTableNo);
        bill.FieldByName(u"KISI"_s).SetAsInteger(Pos.SelectedCovers);
        bill.FieldByName(u"ADISYONNO"_s).SetAsString(Pos.SelectedBillNo);
        bill.FieldByName(u"GARSONKODU"_s).SetAsString(Pos.CurrentWaiterCode);
        bill.Post();
    }
    if (IsClosedTableNo(bill.FieldByName(u"MASANO"_s).AsString())) {
        dm.ShowPosMessage(kClosedBill, false, 20, kRed);
        dm.CloseBill();
        return AddResult::ClosedBill;
    }

    TDDSet& lines = *dm.tAdsSatir;
    lines.CheckBrowseMode();
    // Priced only when the bill has a line of the product: what a new line would carry.
    std::optional<LineKey> key;
    // Only the product's lines are visited; the others are passed over without moving to them.
    const TField& product = lines.FieldByName(u"STOKID"_s);
    for (int row = 0; row < lines.RecordCount(); ++row) {
        if (ProductOfLine(lines.ValueAt(row, product)) != stokId)
            continue;
        if (!key) {
            const LinePrice price = dm.PriceOf(stokId);
            key = LineKey{stokId, MinorUnits(price.unitPrice, Settings::LocalCurrencyDecimals()),
                          price.happyHour, 0, 0};
        }
        lines.SetRecNo(row + 1);
        if (!LineTakesQuantity(lines, *key, quantity))
            continue;
        lines.Edit();
        try {
            TField& count = lines.FieldByName(u"ADET"_s);
            count.SetAsFloat(count.AsFloat() + quantity);
            lines.Post();
        } catch (...) {
            // A quantity past the column's bound leaves the line as it was.
            if (lines.State() != dsBrowse)
                lines.Cancel();
            throw;
        }
        return AddResult::Merged;
    }

    try {
        lines.Append();
        lines.FieldByName(u"H"_s).SetAsInteger(0);
        lines.FieldByName(u"ADET"_s).SetAsFloat(quantity);
        lines.FieldByName(u"STOKID"_s).SetAsInteger(stokId);
        lines.Post();
    } catch (...) {
        // A refused product leaves no line behind.
        if (lines.State() != dsBrowse)
            lines.Cancel();
        throw;
    }
    if (BillEntrySettings::ShowFeaturesOnAdd() && ProductHasFeatures(*lines.Connection(), stokId))
        ShowTFOzellik(dialogParent);
    return AddResult::Added;
}

QString LikeLiteral(const QString& text)
{
    QString result;
    result.reserve(text.size());
    for (QChar c : text) {
        if (c == u'[' || c == u'%' || c == u'_')
            result += u'[' + QString(c) + u']';
        else
            result += c;
    }
    return result;
}

BoundSql ProductSearchCondition(const DeptListOptions& options, const QString& text)
{
    const BoundSql dept = ProductDeptAndPriceCondition(options);
    BoundSql result{u"STOK.TURU = 'Mamul' AND STOK.ADI LIKE :AARA AND ("_s + dept.sql + u')',
                    {u'%' + LikeLiteral(text) + u'%'}};
    result.params.append(dept.params);
    return result;
}

namespace BillEntrySettings {

namespace Keys {
const Settings::Switch ShowFeaturesOnAdd{u"Adisyon"_s, u"Urunun Ek Ozelliklerini Goster"_s, u"0"_s};
} // namespace Keys

bool ShowFeaturesOnAdd()
{
    return Settings::Value(Keys::ShowFeaturesOnAdd);
}

} // namespace BillEntrySettings

#include "billprinting.h"

#include "appglobals.h"
#include "billtotals.h"
#include "connectionparams.h"
#include "counters.h"
#include "dialogroutines.h"
#include "displayformat.h"
#include "eabort.h"
#include "formopener.h"
#include "formregistry.h"
#include "laidoutreports.h"
#include "posprinters.h"
#include "possession.h"
#include "settings.h"
#include "sitefolder.h"
#include "sqlroutines.h"
#include "tddset.h"
#include "textreport.h"
#include "tfdepsec.h"
#include "tfdm.h"
#include "tfsdm.h"
#include "transactionscope.h"
#include "tsorvanadb.h"
#include "textutils.h"
#include "typedsettings.h"

#include <QFile>
#include <QScopeGuard>
#include <QSqlQuery>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Shows `shown` (when given) in `field` of the bill while it prints; the returned guard shows
// the stored value again. The shown value is no change: no post writes it.
auto ShownWhilePrinting(TDDSet& bill, TField& field, std::optional<QString> shown)
{
    const QString stored = field.AsString();
    const bool showing = shown.has_value();
    if (showing)
        bill.SetShownValue(field, *shown);
    return qScopeGuard([&bill, &field, stored, showing] {
        if (!showing || !bill.Active() || bill.IsEmpty())
            return;
        try {
            bill.SetShownValue(field, stored);
        } catch (const ESystemError&) {
            // Changed meanwhile: the row no longer shows what the print put there.
        }
    });
}

constexpr quint32 kRed = 0xFF0000;

// A bill template that prints USDTOPLAM or EUROTOPLAM uses the day's rate: a missing one is
// told then. The file is read only while a missing rate is still untold.
void TellMissingRatesOfTemplate(const QString& path)
{
    if ((!Pos.UsdRateMissing && !Pos.EuroRateMissing) || Pos.MissingRateTold)
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray text = file.readAll().toUpper();
    TellMissingRates(Pos, text.contains("USDTOPLAM"), text.contains("EUROTOPLAM"));
}

bool StartsWithZ(const QString& table)
{
    return table.startsWith(u'Z', Qt::CaseInsensitive);
}

const QString kPrintsBillKey = u"Adisyonu Yazdir"_s;
const QString kPrintsDirectKey = u"Adisyonu Direkt Yazdir F.R."_s;

// The one section department `code`'s bill settings are read from: the code's own section
// when it holds either key, else the old section named after the department (DEPART.ADI +
// "Adisyon") when that one holds either, else the code's section, where the rows are then
// created. Both keys come from the same section, so a department never mixes two.
QString DeptSettingSection(const QString& code)
{
    const QString own = BillPrintSettings::DeptSection(code);
    const auto holds = [](const QString& section) {
        return StoredConfigValue(section, kPrintsBillKey).has_value() ||
               StoredConfigValue(section, kPrintsDirectKey).has_value();
    };
    if (holds(own))
        return own;
    if (FSDM) {
        const QString name = SQLLookup(u"SELECT ADI FROM DEPART WHERE KODU = ?"_s, FSDM->DB, {code}).trimmed();
        if (!name.isEmpty() && holds(name + u"Adisyon"_s))
            return name + u"Adisyon"_s;
    }
    return own;
}

// A text setting read as "on unless it is 0".
bool NotZero(const Settings::Text& setting)
{
    return Settings::Value(setting).trimmed() != u"0"_s;
}

QString FailureText(const std::exception& error)
{
    if (const auto* system = dynamic_cast<const ESystemError*>(&error))
        return system->Message();
    return QString::fromUtf8(error.what());
}

} // namespace

namespace BillPrintSettings {

bool AskOrderDepartment()
{
    static const Settings::Switch setting{u"Siparis"_s, u"Departman Secimini Sor"_s, u"0"_s};
    return Settings::Value(setting);
}

bool ZeroTotalNoPrint()
{
    static const Settings::Switch setting{u"Adisyon"_s, u"Adisyon Toplam 0 ise Yazdirma"_s, u"0"_s};
    return Settings::Value(setting);
}

bool NoPrintForType(const QString& tur)
{
    if (tur.trimmed().isEmpty())
        return false;
    const Settings::Switch setting{u"Adisyon"_s, tur.trimmed() + u" ise Yazdirma"_s, u"0"_s};
    return Settings::Value(setting);
}

QString DeptSection(const QString& code)
{
    return code + u" Nolu Departman Adisyon"_s;
}

bool DeptPrintsBill(const QString& code)
{
    const Settings::Switch setting{DeptSettingSection(code), kPrintsBillKey, u"1"_s};
    return Settings::Value(setting);
}

bool DeptPrintsLayoutDirect(const QString& code)
{
    const Settings::Text setting{DeptSettingSection(code), kPrintsDirectKey, u"1"_s};
    return NotZero(setting);
}

bool BillLayoutUsed()
{
    static const Settings::Text setting{u"Yazdir"_s, u"Adisyon Cıktısında FR3 Kullan"_s, u"1"_s};
    return NotZero(setting);
}

bool OtherBillLayoutForComputer()
{
    const Settings::Switch setting{u"Yazdir"_s, ComputerName() + u" Odeme Al Icin Farkli Adisyon Dizayni Kullan"_s,
                                   u"0"_s};
    return Settings::Value(setting);
}

bool OtherBillTemplate()
{
    static const Settings::Switch setting{u"Yazdir"_s, u"Odeme Al Icin Farkli Adisyon Dizayni Kullan"_s, u"0"_s};
    return Settings::Value(setting);
}

bool RoomsFromList()
{
    static const Settings::Switch setting{u"Adisyon"_s, u"Odalari Listeden Sec"_s, u"0"_s};
    return Settings::Value(setting);
}

void CreateSettingsRows()
{
    BillLayoutUsed();
    OtherBillLayoutForComputer();
    OtherBillTemplate();
}

} // namespace BillPrintSettings

bool ShouldPrintBill(const PrintDecisionInput& in)
{
    if (!in.ciktiAl)
        return false;
    if (in.zeroTotalNoPrint && in.totalIsZero)
        return false;
    return !in.typeNoPrint;
}

QString OrderDepartment(const QString& current, QWidget* parent)
{
    if (!BillPrintSettings::AskOrderDepartment())
        return current;
    QString chosen;
    const FormAssign assign = [&](QDialog* form) {
        auto* picker = qobject_cast<TFDepSec*>(form);
        if (!picker)
            return;
        picker->SetResult(current);
        QObject::connect(picker, &TFDepSec::Chosen, picker, [&chosen](const QString& code) { chosen = code; });
    };
    if (ShowModalForm(FormRegistry::Register<TFDepSec>(), assign, 0, parent) != QDialog::Accepted)
        return current;
    // No department chosen leaves the orders where they were going.
    return chosen.isEmpty() ? current : chosen;
}

void FisNoVer(TFDM& dm)
{
    TDDSet& bill = *dm.tAdisyon;
    if (!bill.Active() || bill.IsEmpty())
        return;
    if (StartsWithZ(bill.FieldByName(u"MASANO"_s).AsString()))
        return;
    // A bill keeps the number it was given: a second print draws none.
    TField& fisNo = bill.FieldByName(u"FISNO"_s);
    qint64 number = fisNo.AsInteger();
    if (number <= 0)
        number = NextCounter(u"ADISYONFISNO"_s + Pos.CurrentDepartmentCode, bill.Connection());
    bill.Edit();
    bill.FieldByName(u"KASIYER"_s).SetAsString(Pos.CurrentCashierCode);
    bill.FieldByName(u"YETKILIKODU"_s).SetAsString(Pos.CurrentCashierCode);
    fisNo.SetAsInteger(number);
    if (!Pos.BillPrintInProgress) {
        TField& table = bill.FieldByName(u"MASANO"_s);
        table.SetAsString(u"Z"_s + table.AsString());
        bill.FieldByName(u"KSAATI"_s).SetAsDateTime(dm.ServerNow());
    }
    dm.PostBill();
}

void AdisyonKapat2(TFDM& dm)
{
    TDDSet& bill = *dm.tAdisyon;
    if (!bill.Active() || bill.IsEmpty())
        return;
    const QString table = bill.FieldByName(u"MASANO"_s).AsString();
    if (StartsWithZ(table))
        return;
    bill.Edit();
    bill.FieldByName(u"MASANO"_s).SetAsString(u"Z"_s + table);
    dm.PostBill();
}

void OpenVatBreakdown(TDataSet& vat, qint64 counter, double serviceRate, double discountRate)
{
    // 100.0 keeps the rates' arithmetic out of integer division on every backend.
    vat.SetCommandText(
        u"SELECT STOK.SATISKDV AS KDVORAN, SUM((100.0+:SERVIS)/100.0 * (100.0-:IND)/100.0 * "
        u"(STOK.SATISKDV*ADSSATIR.BIRIMFIYAT*ADSSATIR.ADET)/(100.0+STOK.SATISKDV)) AS KDVTUTAR "
        u"FROM ADSSATIR INNER JOIN STOK ON ADSSATIR.STOKID=STOK.STOKID "
        u"WHERE ADSSATIR.FISCOUNTER=:FISCOUNTER AND STOK.TURU='Mamul' "
        u"GROUP BY STOK.SATISKDV ORDER BY STOK.SATISKDV"_s);
    vat.ParamByName(u"SERVIS"_s) = serviceRate;
    vat.ParamByName(u"IND"_s) = discountRate;
    vat.ParamByName(u"FISCOUNTER"_s) = counter;
    vat.Open();
}

QString SubtotalText(double total, double discountTotal)
{
    const QString picture = u"#,##0.00"_s;
    if (MinorUnits(discountTotal, 2) > 0)
        return u"İnd:"_s + FormatFloat(picture, discountTotal) + u" Toplam:"_s + FormatFloat(picture, total);
    return u"Toplam:"_s + FormatFloat(picture, total);
}

QList<int> MarchPlaces(TSorvanaDB& db, qint64 counter)
{
    QSqlQuery query = db.Exec(u"SELECT DISTINCT STOK.HYERI FROM ADSSATIR INNER JOIN STOK ON "
                              u"ADSSATIR.STOKID=STOK.STOKID WHERE ADSSATIR.FISCOUNTER=? AND STOK.HYERI>0 "
                              u"ORDER BY STOK.HYERI"_s,
                              {counter});
    QList<int> places;
    while (db.Next(query))
        places.append(query.value(0).toInt());
    return places;
}

PrintResult PrintBill(TFDM& dm, bool linesByPerson)
{
    TDDSet& bill = *dm.tAdisyon;
    TDDSet& lines = *dm.tAdsSatir;
    if (!bill.Active() || bill.IsEmpty())
        return PrintResult::Failure(u"Açık adisyon yok."_s);
    try {
        // The lines are read again from the database: held changes are written first.
        dm.PostBill();
        lines.CloseOpen();
        const QString code = Pos.CurrentDepartmentCode;
        if (!BillPrintSettings::DeptPrintsBill(code))
            return PrintResult::Success();
        const QString printer = PosPrinters::BillPrinter(code);

        const QString order = lines.eOrder;
        auto restore = qScopeGuard([&] {
            if (!linesByPerson)
                return;
            lines.eOrder = order;
            try {
                lines.CloseOpen();
            } catch (...) {
                // The screen's lines read again at the next open; the print's outcome stands.
            }
        });
        if (linesByPerson) {
            lines.eOrder = u"H,COUNTER"_s;
            lines.CloseOpen();
        }
        lines.First();
        // "Z" before the table is how a closed bill is stored, not the guest's table: the
        // print shows the table, and the row shows its stored value again afterwards.
        TField& table = bill.FieldByName(u"MASANO"_s);
        const QString stored = table.AsString();
        const auto unmark =
            ShownWhilePrinting(bill, table, StartsWithZ(stored) ? std::optional(stored.mid(1)) : std::nullopt);
        // The default room of a new bill is the hotel's cash folio, no guest's room: the print
        // leaves the room empty until a guest's room is charged.
        TField& room = bill.FieldByName(u"MODANO"_s);
        const QString storedRoom = room.AsString();
        const bool defaultRoom = !storedRoom.isEmpty() && storedRoom == Pos.DefaultRoomNo;
        const auto unroom = ShownWhilePrinting(bill, room, defaultRoom ? std::optional(QString()) : std::nullopt);

        if (BillPrintSettings::BillLayoutUsed()) {
            TDataSet vat(bill.Connection());
            OpenVatBreakdown(vat, dm.BillCounter(), bill.FieldByName(u"SERVISORAN"_s).AsFloat(),
                             bill.FieldByName(u"INDORAN"_s).AsFloat());
            CurrentPrinterName = printer;
            const QString layout =
                BillPrintSettings::OtherBillLayoutForComputer() ? u"Adisyon2.FR3"_s : u"Adisyon.FR3"_s;
            TellMissingRatesOfTemplate(ResolveSitePath(u"FR3/"_s + layout));
            PrintResult printed;
            if (BillPrintSettings::DeptPrintsLayoutDirect(code))
                printed = PrintBillFastReport(layout, &bill, &lines, QString(), true, &vat, nullptr);
            else if (!ShowFastReportEx(layout, &bill, &lines, false, false, nullptr, nullptr, nullptr, &vat))
                printed = PrintResult::Failure(layout + u" gösterilemedi."_s);
            if (!printed.ok || !Settings::DeptPaperCut(code))
                return printed;
            RpfRunOptions options;
            options.outputKind = 9;
            if (const ReportResult cut = PrintReport(u"SayfaKes.RPF"_s, nullptr, nullptr, CurrentPrinterName, options);
                !cut.ok)
                dm.ShowPosMessage(u"Kağıt kesilemedi: "_s + cut.error, false, 20, kRed);
            return printed;
        }
        // The text bill goes out as the list output kind says, so a site can preview it.
        const QString text = BillPrintSettings::OtherBillTemplate() ? u"ADISYON2.RPF"_s : u"ADISYON.RPF"_s;
        TellMissingRatesOfTemplate(ResolveSitePath(u"Tsr/"_s + text));
        const ReportResult printed = PrintReport(text, &bill, &lines, printer, {});
        return printed.ok ? PrintResult::Success() : PrintResult::Failure(printed.error);
    } catch (const EAbort&) {
        return PrintResult::Failure(u"İşlem durduruldu."_s);
    } catch (const std::exception& error) {
        return PrintResult::Failure(FailureText(error));
    }
}

BillVat StoredBillVat(TSorvanaDB& db, qint64 counter)
{
    // The printed bill's VAT lines summed: the same rates, service and discount.
    QSqlQuery query = db.Exec(
        u"SELECT A.TOPLAM, (SELECT SUM((100.0+COALESCE(A.SERVISORAN,0))/100.0 * (100.0-COALESCE(A.INDORAN,0))/100.0 * "
        u"(STOK.SATISKDV*ADSSATIR.BIRIMFIYAT*ADSSATIR.ADET)/(100.0+STOK.SATISKDV)) "
        u"FROM ADSSATIR INNER JOIN STOK ON ADSSATIR.STOKID=STOK.STOKID "
        u"WHERE ADSSATIR.FISCOUNTER=A.FISCOUNTER AND STOK.TURU='Mamul') FROM ADISYON A WHERE A.FISCOUNTER=?"_s,
        {counter});
    BillVat vat;
    if (!db.Next(query))
        return vat;
    vat.kdv = RoundToDecimals(query.value(1).toDouble(), 2);
    vat.matrah = RoundToDecimals(query.value(0).toDouble() - vat.kdv, 2);
    return vat;
}

void MarkBillPrinted(TSorvanaDB& db, qint64 counter, const QString& table, const QString& dept, bool linesPrinted)
{
    TransactionScope scope(db);
    // Kept prepared: the closing routine runs these for every bill.
    db.ExecCount(u"UPDATE MASALAR SET STATU=2 WHERE MASANO=? AND DEPART=?"_s, {table, dept});
    // The bill's VAT and VAT base are stored as its printout shows them, for the reports that
    // read them.
    const BillVat vat = StoredBillVat(db, counter);
    if (linesPrinted) {
        db.ExecCount(u"UPDATE ADSSATIR SET YAZ=1 WHERE FISCOUNTER=?"_s, {counter});
        // The print counter goes with the printed marks: a later print keeping the bill at
        // its table reads it to leave out what the guest already has.
        db.ExecCount(u"UPDATE ADISYON SET MASASTATU=2, YAZCOUNT=COALESCE(YAZCOUNT,0)+1, KDV=?, MATRAH=? "
                     u"WHERE FISCOUNTER=?"_s,
                     {vat.kdv, vat.matrah, counter});
    } else {
        db.ExecCount(u"UPDATE ADISYON SET MASASTATU=2, KDV=?, MATRAH=? WHERE FISCOUNTER=?"_s,
                     {vat.kdv, vat.matrah, counter});
    }
    scope.Commit();
}

void AdisyonYaz(TFDM& dm, const QString& zBilgi, bool ciktiAl, bool linesByPerson, AfterMarks after)
{
    TDDSet& bill = *dm.tAdisyon;
    if (!bill.Active() || bill.IsEmpty())
        return;
    // The table before numbering: FisNoVer may prefix its "Z".
    const QString table = bill.FieldByName(u"MASANO"_s).AsString();
    FisNoVer(dm);
    const qint64 counter = dm.BillCounter();
    const QString dept = bill.FieldByName(u"DEPKODU"_s).AsString();
    const PrintResult printed = ciktiAl ? PrintBill(dm, linesByPerson) : PrintResult::Success();
    if (!printed.ok)
        dm.ShowPosMessage(u"Adisyon yazdırılamadı: "_s + printed.error, false, 20, kRed);
    // A settlement closes the bill whether or not its printout went out.
    if (zBilgi == u"Z"_s)
        AdisyonKapat2(dm);
    if (!printed.ok || counter == 0)
        return;
    // Unprinted, the totals just computed are still held: written here as a print writes them.
    if (!ciktiAl)
        dm.PostBill();
    // Not asked to print, the lines stay unprinted; a print skipped by the department's
    // setting counts as printed.
    MarkBillPrinted(*bill.Connection(), counter, table, dept, ciktiAl);
    if (after == AfterMarks::LeaveStale)
        return;
    // The data module holds what the database now says, so its next post is not refused.
    bill.RefreshRecord();
    if (dm.tAdsSatir->Active())
        dm.tAdsSatir->CloseOpen();
}

void AdisyonYazKaydet(TFDM& dm, const QString& zBilgi, bool ciktiAl, bool linesByPerson, AfterMarks after)
{
    TDDSet& bill = *dm.tAdisyon;
    if (!bill.Active() || bill.IsEmpty())
        return;
    Pos.BillPrintInProgress = true;
    const auto done = qScopeGuard([] { Pos.BillPrintInProgress = false; });
    dm.SendKitchenOrders(OrderDepartment(Pos.CurrentDepartmentCode));
    dm.MergeBillLines();
    dm.AdisyonToplamHesapla();
    PrintDecisionInput in;
    in.ciktiAl = ciktiAl;
    in.zeroTotalNoPrint = BillPrintSettings::ZeroTotalNoPrint();
    in.totalIsZero = MinorUnits(bill.FieldByName(u"TOPLAM"_s).AsFloat(), 2) == 0;
    in.typeNoPrint = BillPrintSettings::NoPrintForType(bill.FieldByName(u"TUR"_s).AsString());
    AdisyonYaz(dm, zBilgi, ShouldPrintBill(in), linesByPerson, after);
}

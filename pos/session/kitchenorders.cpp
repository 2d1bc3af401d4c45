/*
 * Sends a bill's unsent lines to the kitchen printers or the kitchen screen, and merges or marks
 * the stored lines of a bill. Sending reads the lines still without SIP, has PlanOrders split them
 * into groups, prints each group from a fresh read of the table and then sets SIP or GONDERILDI on
 * what went out. SIP is the shared state: reading, printing and marking all filter on it being 0,
 * so a line once marked is not printed again. Because the lines come from the database, held
 * changes are posted first through postBill, and after a merge or a printed mark reopenLines lets
 * the caller read the lines again.
 */
#include "kitchenorders.h"

#include "appglobals.h"
#include "dialogroutines.h"
#include "laidoutreports.h"
#include "posprinters.h"
#include "possession.h"
#include "tabledefs.h"
#include "tdataset.h"
#include "textreport.h"
#include "transactionscope.h"
#include "tsorvanadb.h"
#include "typedsettings.h"

#include <QScopeGuard>
#include <QSqlQuery>
#include <QStringList>
#include <QVariantList>

#include <optional>

using namespace Qt::StringLiterals;

namespace PosOrders {

namespace {

// "?,?,…" for `count` bound values.
QString Placeholders(qsizetype count)
{
    // A count of 3 gives "?,?,?"; a count of 0 gives an empty text and so an invalid "IN ()",
    // which is why the callers return early on an empty key list.
    QStringList marks;
    marks.reserve(count);
    for (qsizetype i = 0; i < count; ++i)
        marks.append(u"?"_s);
    return marks.join(u',');
}

QVariantList KeyValues(const QList<qint64>& keys)
{
    // The keys as bound values, in list order; callers put FISCOUNTER in front of them because its
    // "?" comes first in the statement.
    QVariantList values;
    values.reserve(keys.size());
    for (qint64 key : keys)
        values.append(key);
    return values;
}

// The slip's columns: every column of the line except its stored TUTAR, which the computed
// amount replaces, and the product's names and the course.
QString OrderSlipColumns()
{
    // Built from the schema, so a column added to ADSSATIR there reaches the slip without a change
    // here.
    QStringList columns{u"STOK.ADI AS URUNADI"_s};
    if (const schema::TableDef* lines = schema::FindTable("ADSSATIR")) {
        for (const schema::ColumnDef& column : lines->columns) {
            // Leaving the stored TUTAR out also keeps the result from having two columns of that
            // name.
            if (!schema::SameName(column.name, "TUTAR"))
                columns.append(u"ADSSATIR."_s + QString::fromLatin1(column.name.data(), column.name.size()));
        }
    }
    // S repeats SERVIS under a second name. SERVISTURU is the course as text: 2 gives 'ANA YEMEK',
    // while NULL, 0 or 4 fall to 'DIGER'.
    columns.append(
        {u"STOK.EK1 AS ADI2"_s, u"STOK.EK2 AS ADI3"_s, u"ADSSATIR.SERVIS AS S"_s,
         u"(ADSSATIR.ADET*ADSSATIR.BIRIMFIYAT) AS TUTAR"_s,
         u"CASE ADSSATIR.SERVIS WHEN 1 THEN 'BASLANGIC' WHEN 2 THEN 'ANA YEMEK' WHEN 3 THEN 'TATLI' "
         u"ELSE 'DIGER' END AS SERVISTURU"_s});
    return columns.join(u", "_s);
}

// The laid-out slip on `printer`: the group number in a one-row dataset (none for all the
// bill's orders), then the paper cut when the department asks for it (always after all
// orders). A cut that fails is told; the slip is out all the same.
PrintResult PrintLaidOutSlip(const OrderBill& bill, TDataSet* master, TDataSet* detail, const QString& dept,
                             int group, const QString& printer, bool allOrders)
{
    CurrentPrinterName = printer;
    // Declared outside the branch so that the dataset still exists while the report reads it
    // through the pointer.
    std::optional<TDataSet> groupSet;
    if (!allOrders) {
        groupSet.emplace(bill.db);
        groupSet->SetCommandText(u"SELECT '%1' AS SIPGRUP"_s.arg(group));
        groupSet->Open();
    }
    const PrintResult printed = PrintBillFastReport(QString::fromUtf16(kOrderLayout), master, detail, printer, true,
                                                    groupSet ? &*groupSet : nullptr, nullptr);
    // A failed slip returns here, before any cut.
    if (!printed.ok || !(allOrders || Settings::DeptPaperCut(dept)))
        return printed;
    RpfRunOptions options;
    options.outputKind = 9;
    if (const ReportResult cut = PrintReport(QString::fromUtf16(kPaperCutTemplate), nullptr, nullptr, printer, options);
        !cut.ok)
        ShowWarning(u"Kağıt kesilemedi: "_s + cut.error);
    // The slip's own result goes back even when the cut failed: reporting a failure would leave
    // the lines unmarked, and the next sending would print them a second time.
    return printed;
}

// Reads the given lines again by key, prints them and returns in print.lines the keys that were
// really on the slip. The list is empty when nothing was left to print or the print failed, so a
// caller can mark exactly what it gets back.
OrderPrint PrintOrders(const OrderBill& bill, const QString& dept, int group, const QString& printer,
                       const QList<qint64>& lines, bool allOrders)
{
    OrderPrint print;
    if (lines.isEmpty())
        return print;

    // The layout groups the lines by course, so its lines come in course order.
    const bool laidOut = Settings::OrderSlipLaidOut();
    // A text slip is put in course order only for a single group with UseSipYaziciField; otherwise
    // its lines come by COUNTER.
    const bool byCourse = laidOut || (!allOrders && Pos.UseSipYaziciField);
    // The keys go in as named parameters, the only kind a dataset's text takes.
    QStringList keyNames;
    // Keys 41 and 57 give ":K0,:K1" in the text, bound below as K0=41 and K1=57; both loops must
    // number them alike.
    for (qsizetype i = 0; i < lines.size(); ++i)
        keyNames.append(u":K%1"_s.arg(i));
    TDataSet detail(bill.db);
    // The inner join drops a line whose product is not in STOK, so such a line is neither printed
    // nor returned as printed.
    detail.SetCommandText(u"SELECT "_s + OrderSlipColumns() +
                          u" FROM ADSSATIR INNER JOIN STOK ON ADSSATIR.STOKID=STOK.STOKID"
                          u" WHERE ADSSATIR.FISCOUNTER=:FISCOUNTER AND COALESCE(ADSSATIR.SIP,0)=0"
                          u" AND ADSSATIR.COUNTER IN ("_s +
                          keyNames.join(u',') +
                          (byCourse ? u") ORDER BY COALESCE(ADSSATIR.SERVIS,0), ADSSATIR.COUNTER"_s
                                    : u") ORDER BY ADSSATIR.COUNTER"_s));
    detail.ParamByName(u"FISCOUNTER"_s) = bill.counter;
    for (qsizetype i = 0; i < lines.size(); ++i)
        detail.ParamByName(u"K%1"_s.arg(i)) = lines.at(i);
    detail.Open();
    // Another terminal may have sent some of them meanwhile: only what is read is printed.
    for (detail.First(); !detail.Eof(); detail.Next())
        print.lines.append(detail.FieldByName(u"COUNTER"_s).AsLargeInt());
    if (print.lines.isEmpty())
        return print;

    // Declared before the branch so that it outlives the print when the caller gave no master; the
    // bill's header is then read from ADISYON.
    TDataSet ownMaster(bill.db);
    TDataSet* master = bill.master;
    if (!master) {
        ownMaster.SetCommandText(u"SELECT * FROM ADISYON WHERE FISCOUNTER = :FISCOUNTER"_s);
        ownMaster.ParamByName(u"FISCOUNTER"_s) = bill.counter;
        ownMaster.Open();
        master = &ownMaster;
    }
    if (laidOut) {
        // The loop above left the dataset past its last row.
        detail.First();
        print.result = PrintLaidOutSlip(bill, master, &detail, dept, group, printer, allOrders);
    } else {
        RpfRunOptions options;
        options.outputKind = 9;
        print.result = PrintReport(QString::fromUtf16(kOrderTemplate), master, &detail, printer, options);
    }
    if (!print.result.ok) {
        // No line may count as sent when the slip did not come out.
        print.lines.clear();
        return print;
    }
    if (Pos.WaiterMessageOnSend) {
        ShowMsg(QString::number(group) + u" Nolu Gruba ait "_s + QString::number(print.lines.size()) +
                u" Adet Ürün "_s + printer + u" Adlı Yazıcıya Gönderildi."_s);
    }
    return print;
}

// Sets `flag` to 1 on the bill's lines in `keys` that are not sent yet. The flag's name goes into
// the statement as text, so it must be a fixed column name and never input.
void MarkByKeys(TSorvanaDB& db, const QString& flag, qint64 counter, const QList<qint64>& keys)
{
    if (keys.isEmpty())
        return;
    QVariantList params{counter};
    params += KeyValues(keys);
    // Kept prepared, as every statement of the closing routine: a fresh one costs
    // PostgreSQL two more round trips.
    db.ExecCount(u"UPDATE ADSSATIR SET "_s + flag + u"=1 WHERE FISCOUNTER=? AND COALESCE(SIP,0)=0 AND COUNTER IN ("_s +
                     Placeholders(keys.size()) + u")"_s,
                 params);
}

void ReopenLines(const OrderBill& bill)
{
    // The callback is optional; without it there is nothing to read again.
    if (bill.reopenLines)
        bill.reopenLines();
}

// How a merge groups the lines: which of the person and the note join lines that differ.
struct MergeMode
{
    // Takes only lines with YAZ 0 and overrules the two settings below: person and note then
    // always keep lines apart.
    bool onlyUnprinted = false;
    bool acrossPersons = false;
    // Counts only while both fields above are false.
    bool acrossNotes = false;
};

// Replaces the chosen lines by one summed row per group, inside one transaction. Even a line with
// no partner is rewritten as a new row, so COUNTER values held from before are no longer valid
// afterwards. Lines with STOKID -1 are left as they are.
void MergeLines(const OrderBill& bill, const MergeMode& mode)
{
    TSorvanaDB& db = *bill.db;
    TransactionScope scope(db);
    // The keys are taken first and every later statement keeps to them, so a line another
    // terminal adds meanwhile is neither summed nor deleted.
    QList<qint64> keys;
    db.ExecRead(mode.onlyUnprinted ? u"SELECT COUNTER FROM ADSSATIR WHERE FISCOUNTER=? AND COALESCE(STOKID,0)<>-1"
                                     u" AND COALESCE(YAZ,0)=0 ORDER BY COUNTER"_s
                                   : u"SELECT COUNTER FROM ADSSATIR WHERE FISCOUNTER=? AND COALESCE(STOKID,0)<>-1"
                                     u" ORDER BY COUNTER"_s,
                {bill.counter}, [&](QSqlQuery& selected) {
                    while (db.Next(selected))
                        keys.append(selected.value(0).toLongLong());
                });
    if (keys.isEmpty())
        return;

    // Course, barcode and the sent flags are grouped and kept, so merging never joins a
    // line still to be sent with one already sent.
    struct Column
    {
        QString name;
        QString expression;
    };
    // The insert writes only these columns and the summed ones, so any other column of ADSSATIR is
    // lost on merged lines; a new column whose value matters must be added here. COALESCE puts
    // NULL and 0 (or an empty INDID) in the same group, which GROUP BY alone would keep apart.
    QList<Column> grouped{
        {u"FISCOUNTER"_s, u"FISCOUNTER"_s},
        {u"STOKID"_s, u"STOKID"_s},
        {u"BIRIMFIYAT"_s, u"BIRIMFIYAT"_s},
        {u"GARSONKODU"_s, u"GARSONKODU"_s},
        {u"INDORAN"_s, u"INDORAN"_s},
        {u"INDID"_s, u"COALESCE(INDID,'')"_s},
        {u"GGRUP"_s, u"GGRUP"_s},
        {u"HHOUR"_s, u"COALESCE(HHOUR,0)"_s},
        {u"ZAYII"_s, u"COALESCE(ZAYII,0)"_s},
        {u"SERVIS"_s, u"SERVIS"_s},
        {u"BARKOD"_s, u"BARKOD"_s},
        {u"SIP"_s, u"COALESCE(SIP,0)"_s},
        {u"GONDERILDI"_s, u"COALESCE(GONDERILDI,0)"_s},
    };
    // With both acrossPersons and acrossNotes set, persons are joined but notes still separate the
    // lines; notes are joined only when acrossNotes stands alone.
    const bool keepPerson = mode.onlyUnprinted || !mode.acrossPersons;
    const bool keepNote = mode.onlyUnprinted || mode.acrossPersons || !mode.acrossNotes;
    if (keepPerson)
        grouped.append({u"H"_s, u"H"_s});
    if (keepNote)
        grouped.append({u"ACIKLAMA"_s, u"ACIKLAMA"_s});

    QStringList names;
    QStringList expressions;
    for (const Column& column : grouped) {
        names.append(column.name);
        expressions.append(column.expression);
    }
    // Taken before the sums are appended below, since aggregates may not stand in GROUP BY.
    const QString groupBy = expressions.join(u',');
    // Same order as the expressions appended next. Two lines of 2 and 1 pieces at 50 become ADET
    // 3, TUTAR 150 and the earlier SAAT.
    names.append({u"ADET"_s, u"TUTAR"_s, u"SAAT"_s, u"YAZ"_s});
    // Merged lines of the whole bill count as printed; merged unprinted lines stay unprinted.
    expressions.append(
        {u"SUM(ADET)"_s, u"SUM(ADET*BIRIMFIYAT)"_s, u"MIN(SAAT)"_s, mode.onlyUnprinted ? u"0"_s : u"1"_s});

    QVariantList params{bill.counter};
    params += KeyValues(keys);
    // Shared by the insert and the delete, so exactly the summed rows are removed.
    const QString inKeys = u" WHERE FISCOUNTER=? AND COUNTER IN ("_s + Placeholders(keys.size()) + u")"_s;
    db.ExecCount(u"INSERT INTO ADSSATIR ("_s + names.join(u',') + u") SELECT "_s + expressions.join(u',') +
                     u" FROM ADSSATIR"_s + inKeys + u" GROUP BY "_s + groupBy,
                 params);
    // Must follow the insert, which reads these rows; the new rows are not among `keys` and stay.
    db.ExecCount(u"DELETE FROM ADSSATIR"_s + inKeys, params);
    scope.Commit();
}

} // namespace

// A name of blanks only counts as no printer.
std::optional<QString> GroupPrinterName(const QString& dept, int group)
{
    const QString printer = PosPrinters::OrderGroupPrinter(dept, group).trimmed();
    if (printer.isEmpty())
        return std::nullopt;
    return printer;
}

// The left join keeps lines without a product: their STOK columns are NULL, so hasProduct is
// false, hyeri 0 and the texts empty.
QList<OrderLine> UnsentOrderLines(const OrderBill& bill)
{
    TSorvanaDB& db = *bill.db;
    // A kitchen screen site leaves out what the screen has already taken.
    QList<OrderLine> lines;
    db.ExecRead(u"SELECT ADSSATIR.COUNTER, STOK.STOKID, STOK.HYERI, STOK.SIPYAZICI, STOK.EK2, STOK.TURU"
                u" FROM ADSSATIR LEFT JOIN STOK ON ADSSATIR.STOKID=STOK.STOKID"
                u" WHERE ADSSATIR.FISCOUNTER=? AND COALESCE(ADSSATIR.SIP,0)=0"_s +
                    (Pos.KitchenScreenMode ? u" AND COALESCE(ADSSATIR.GONDERILDI,0)=0"_s : QString()) +
                    u" ORDER BY ADSSATIR.COUNTER"_s,
                {bill.counter}, [&](QSqlQuery& query) {
                    while (db.Next(query)) {
                        OrderLine line;
                        line.counter = query.value(0).toLongLong();
                        line.hasProduct = !query.value(1).isNull();
                        line.hyeri = query.value(2).toInt();
                        line.sipYazici = query.value(3).toString();
                        line.ek2 = query.value(4).toString();
                        line.turu = query.value(5).toString();
                        lines.append(line);
                    }
                });
    return lines;
}

OrderPrint PrintGroupOrders(const OrderBill& bill, const QString& dept, int group, const QString& printer,
                            const QList<qint64>& lines)
{
    return PrintOrders(bill, dept, group, printer, lines, false);
}

OrderPrint PrintAllOrders(const OrderBill& bill, const QString& dept, const QString& printer,
                          const QList<qint64>& lines)
{
    // The group number serves only the waiter's message here, as a slip of all orders carries no
    // group.
    return PrintOrders(bill, dept, PrinterKeys::kFirstOrderGroup, printer, lines, true);
}

void MarkLinesSent(const OrderBill& bill, const QList<qint64>& orderLines, const QList<qint64>& screenLines)
{
    if (orderLines.isEmpty() && screenLines.isEmpty())
        return;
    // Both marks are stored together or not at all. SIP is set first and the second update skips
    // sent lines, so a key in both lists gets SIP only.
    TransactionScope scope(*bill.db);
    MarkByKeys(*bill.db, u"SIP"_s, bill.counter, orderLines);
    MarkByKeys(*bill.db, u"GONDERILDI"_s, bill.counter, screenLines);
    scope.Commit();
}

// Works in a fixed order: post, read, plan, mark what needs no slip, then print and mark group by
// group. A failed or missing printer is shown and the loop goes on.
NothingReached SendKitchenOrders(const OrderBill& bill, const QString& dept)
{
    if (bill.postBill)
        bill.postBill();
    Pos.SendingOrders = true;
    // Clears the flag on every way out, exceptions included.
    const auto done = qScopeGuard([] { Pos.SendingOrders = false; });

    OrderSettings settings;
    settings.printsActive = Pos.OrderSlipsActive;
    settings.kitchenScreen = Pos.KitchenScreenMode;
    settings.useSipYaziciField = Pos.UseSipYaziciField;
    const QList<OrderLine> unsent = UnsentOrderLines(bill);
    // Nothing left to send is not a case of orders reaching nobody.
    if (unsent.isEmpty())
        return NothingReached::No;
    if (settings.printsActive)
        settings.allToFirstPrinter = Settings::AllOrdersToFirstPrinter(dept);

    // A group without a printer comes back as an empty name, which the loop below tests for.
    const OrderPlan plan = PlanOrders(
        unsent, settings, [&dept](int group) { return GroupPrinterName(dept, group).value_or(QString()); });
    // Marked before any printing, so a printer failure cannot hold these lines back.
    MarkLinesSent(bill, plan.sentNow, plan.screenNow);
    // The query is passed as a function, so it runs only if the answer is needed: whether any
    // product has an order group from 1 to 9 or a SIPYAZICI.
    const NothingReached reached = WhyNothingReached(plan, settings, [&bill] {
        return bill.db->Scalar(u"SELECT COUNT(*) FROM STOK WHERE HYERI BETWEEN 1 AND 9 OR "
                               u"COALESCE(SIPYAZICI,'') <> ''"_s)
                   .toInt() > 0;
    });

    // One tracker serves all groups; what it returns for a printed group is marked, not
    // print.lines directly.
    SentLineTracker tracker(plan);
    for (const GroupPrint& group : plan.groups) {
        if (group.printer.isEmpty()) {
            ShowWarning(QString::number(group.group) + u" Nolu Grubun Yazıcısı Tanımlı Değil; "_s +
                        QString::number(group.lines.size()) + u" Adet Ürün Gönderilmedi."_s);
            continue;
        }
        const OrderPrint print = plan.allOrders
                                     ? PrintAllOrders(bill, dept, group.printer, group.lines)
                                     : PrintGroupOrders(bill, dept, group.group, group.printer, group.lines);
        if (!print.result.ok) {
            // One printer out of order holds back only its own group's orders.
            CurrentDialogs().Show(Dialogs::Kind::Error, QString::number(group.group) +
                                                            u" Nolu Grup Siparişleri Yazdırılamadı: "_s +
                                                            print.result.error);
            continue;
        }
        QList<qint64> orders;
        QList<qint64> screen;
        for (qint64 line : tracker.Printed(group.group, print.lines))
            (plan.screenMarked.contains(line) ? screen : orders).append(line);
        // Marked after each group rather than at the end, so a later error does not make slips
        // already out print again.
        MarkLinesSent(bill, orders, screen);
    }
    // Comes from the plan, so print failures in the loop do not change it.
    return reached;
}

void MergeBillLines(const OrderBill& bill)
{
    if (PrintBillKeepAtTable)
        return;
    MergeMode mode;
    mode.onlyUnprinted = Settings::MergeOnlyUnprinted();
    // Merging only unprinted lines works even with MergeSameProducts off.
    if (!mode.onlyUnprinted && !Pos.MergeSameProducts)
        return;
    mode.acrossPersons = Settings::MergeAcrossPersons();
    mode.acrossNotes = Settings::MergeAcrossNotes();
    if (bill.postBill)
        bill.postBill();
    try {
        MergeLines(bill, mode);
    } catch (...) {
        // The lines are read again on failure too, before the error goes on to the caller.
        ReopenLines(bill);
        throw;
    }
    ReopenLines(bill);
}

// Sets YAZ on every line of the bill, including lines with STOKID -1 that a merge leaves out.
void MarkLinesPrinted(const OrderBill& bill)
{
    if (!Pos.MergeSameProducts || PrintBillKeepAtTable)
        return;
    if (bill.postBill)
        bill.postBill();
    bill.db->ExecCount(u"UPDATE ADSSATIR SET YAZ=1 WHERE FISCOUNTER=?"_s, {bill.counter});
    ReopenLines(bill);
}

} // namespace PosOrders

/*
 * Settles a bill: posts its shares to guest, staff, cash or customer accounts, marks it closed and
 * then prints it. Settle drives the work: Prepare asks the user before any lock is held, Post does
 * the database work inside one transaction, and AfterCommit prints once the money is recorded. The
 * posting steps share mBill, the snapshot Post reads after claiming the bill, and depend on the
 * order Post gives them. A step refuses by throwing; Settle catches that, the transaction is
 * undone and the reason becomes the outcome's refusal text.
 */
#include "settlement.h"

#include "appglobals.h"
#include "billprinting.h"
#include "billtotals.h"
#include "businessroutines.h"
#include "connectionlost.h"
#include "displayformat.h"
#include "eabort.h"
#include "edatabaseerror.h"
#include "possession.h"
#include "settlementsettings.h"
#include "sqldialect.h"
#include "sqlroutines.h"
#include "tabledefs.h"
#include "textutils.h"
#include "tfdm.h"
#include "tfield.h"
#include "transactionscope.h"
#include "tsorvanadb.h"
#include "typedsettings.h"

#include <QLocale>
#include <QSqlQuery>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

constexpr quint32 kRed = 0xFF0000;
constexpr quint32 kBlack = 0x000000;

// The type of an ordinary bill. An empty TUR is read as this type too; under FolioAndCash a bill
// of another type is charged to a staff card.
const QString kSale = u"SATIS"_s;
// The room whose lowest KNO in CIN is the cash folio. Bills charged to it are exempt from the
// guest limit.
const QString kCashRoom = u"T9999"_s;

// A settlement step's refusal: the text is shown after "İşlem Durduruldu.".
class ESettlementRefused : public ESystemError
{
public:
    using ESystemError::ESystemError;
};

// Throwing instead of returning a status lets a step stop from any depth: the exception unwinds
// through the TransactionScope in Settle, which undoes what the earlier steps wrote. Being
// noreturn, it also lets callers use a value right after testing it.
[[noreturn]] void Refuse(const QString& text)
{
    throw ESettlementRefused(text);
}

// Writes the shortest form with a decimal comma and no grouping: 123456 gives 1234,56 and 1250
// gives 12,5 without a trailing zero.
QString PlainNumber(qint64 kurus)
{
    QLocale turkish(QLocale::Turkish);
    turkish.setNumberOptions(QLocale::OmitGroupSeparator);
    return turkish.toString(kurus / 100.0, 'f', QLocale::FloatingPointShortest);
}

// Null counts as 0, which matters for SUM: over no rows it yields NULL, so an account without
// entries has a balance of 0.
qint64 Kurus(const QVariant& value)
{
    return value.isNull() ? 0 : MinorUnits(value.toDouble(), 2);
}

// The value may arrive as a date-time or as text, so both are accepted. Null gives an invalid
// QDateTime, which SameStamp knows how to compare.
QDateTime ReadDateTime(const QVariant& value)
{
    if (value.isNull())
        return {};
    if (value.metaType().id() == QMetaType::QDateTime)
        return value.toDateTime();
    return TField::ParseDateTime(value.toString());
}

// Stamps are compared as wall-clock times to the second: every post moves KSAATI by one
// second at least, and some stores keep no more.
bool SameStamp(const QDateTime& a, const QDateTime& b)
{
    // Two missing stamps are equal, so a bill that never had one can still be settled; a stamp on
    // one side only means the bill has changed.
    if (!a.isValid() || !b.isValid())
        return a.isValid() == b.isValid();
    return a.date() == b.date() && a.time().hour() == b.time().hour() && a.time().minute() == b.time().minute() &&
           a.time().second() == b.time().second();
}

// What the user is told of a failed settlement, the failure logged where it is a fault.
QString ReasonOf(std::exception_ptr failure)
{
    // Rethrowing is the way to find the type behind an exception_ptr. The refusal is caught ahead
    // of its base ESystemError, otherwise an ordinary refusal would be logged as a fault. An empty
    // result means there is no text to add.
    try {
        std::rethrow_exception(failure);
    } catch (const ESettlementRefused& refused) {
        return refused.Message();
    } catch (const EDatabaseError& error) {
        SaveErrorLog(ErrorLogText(error));
        return EDatabaseError::UserText(error.ErrorKind());
    } catch (const ESystemError& error) {
        SaveErrorLog(ErrorLogText(error));
        return error.Message();
    } catch (const EAbort&) {
        // Whoever aborted has shown its own text.
        return {};
    } catch (const std::exception& error) {
        SaveErrorLog(QString::fromUtf8(error.what()));
        return QString::fromUtf8(error.what());
    } catch (...) {
        SaveErrorLog(u"Bilinmeyen hata"_s);
        return {};
    }
}

} // namespace

// A database error is judged by its own kind. For other exceptions the state of the connection
// decides, which also covers a refusal that was thrown in place of a database error, as FisNoVer
// does.
bool ConnectionWasLost(std::exception_ptr failure, const TSorvanaDB& db)
{
    try {
        std::rethrow_exception(failure);
    } catch (const EDatabaseError& error) {
        return error.ErrorKind() == EDatabaseError::Kind::ConnectionFailed;
    } catch (...) {
        // Whoever stopped the work may have closed a connection it found lost.
        return !db.Connected();
    }
}

QString SettlementStoppedText(const QString& reason, bool connectionLost)
{
    // A lost connection takes precedence over the reason, because what the user needs to know then
    // is that no payment was recorded.
    if (connectionLost)
        return u"İşlem Durduruldu.\n"_s +
               ConnectionLostText(u"adisyon olduğu gibi duruyor, ödeme kaydedilmedi."_s);
    return reason.isEmpty() ? u"İşlem Durduruldu."_s : u"İşlem Durduruldu.\n"_s + reason;
}

// The probe is optional: Reach tests it for null before each use.
SettlementService::SettlementService(TFDM& dm, TSorvanaDB& db, SettlementPrompts& prompts,
                                     SettlementProbe* probe)
    : mDm(dm), mDb(db), mPrompts(prompts), mProbe(probe)
{}

// Clears what an earlier call left in the service before anything else, so one service can settle
// several bills. The outcome starts unsettled and is marked settled after the commit only.
SettlementOutcome SettlementService::Settle(const SettlementRequest& request)
{
    SettlementOutcome outcome;
    mRequest = request;
    mBill = {};
    mCardType.clear();
    mAgreedStaffPlan.reset();
    mRegisters.reset();
    // The card type is this bill's: an earlier settlement's choice never carries over.
    Pos.SelectedCardType.clear();
    const SettlementShares& shares = request.shares;
    const auto ratio = [&](qint64 share) {
        // A bill of 0 would divide by zero, so its ratios are 0. A card share of 3000 in a total
        // of 12000 gives 0.25.
        return request.shownTotal == 0 ? 0.0 : static_cast<double>(share) / static_cast<double>(request.shownTotal);
    };
    Pos.CashShareRatio = ratio(shares.cash);
    Pos.CardShareRatio = ratio(shares.card);
    Pos.OpenShareRatio = ratio(shares.open);
    Pos.CashAmount = static_cast<double>(shares.cash) / 100.0;
    Pos.CardAmount = static_cast<double>(shares.card) / 100.0;

    // Stays false while Prepare runs: that phase writes nothing to the bill, so a refusal there
    // needs no reload and leaves the open bill as the user sees it.
    bool reload = false;
    try {
        // The user gave up choosing a card type. The outcome is unsettled with an empty refusal,
        // and no message is shown.
        if (!Prepare())
            return outcome;
        reload = true;
        // Declared inside the try block, so it is destroyed before the handler runs. The handler
        // therefore reopens the bill after the rollback and not in the middle of the transaction.
        TransactionScope scope(mDb);
        Post();
        scope.Commit();
    } catch (...) {
        // Held as a pointer because two functions examine the same exception: one for its text,
        // the other for a lost connection.
        const std::exception_ptr failure = std::current_exception();
        outcome.refusal = SettlementStoppedText(ReasonOf(failure), ConnectionWasLost(failure, mDb));
        mDm.ShowPosMessage(outcome.refusal, false, 20, kRed);
        if (reload) {
            // The bill as the database holds it: nothing of the settlement stayed. A lost
            // connection fails here too; the refusal is already shown.
            try {
                mDm.CloseBill();
                mDm.OpenBill({}, request.billCounter);
            } catch (...) {
                (void)ReasonOf(std::current_exception());
            }
        }
        return outcome;
    }
    // From here on the payment stands. AfterCommit sits outside the try block above, so a printing
    // problem cannot turn a settled bill into a refused one.
    outcome.settled = true;
    outcome.fisNo = mBill.fisNo;
    AfterCommit();
    return outcome;
}

// Returns false for a cancelled card type only; other objections are thrown through Refuse. It
// leaves mCardType and mAgreedStaffPlan behind for the posting steps.
bool SettlementService::Prepare()
{
    if (mRequest.shares.card != 0 && SettlementSettings::CardTypeRequired()) {
        const std::optional<QString> cardType = mPrompts.ChooseCardType();
        if (!cardType || cardType->isEmpty())
            return false;
        mCardType = *cardType;
    }
    // A settlement of another kind has no staff plan and no guest limit to ask about.
    if (mRequest.kind != SettlementKind::FolioAndCash)
        return true;
    // The questions are asked here, never while the transaction holds its locks; the
    // transaction checks again on what it reads.
    QString type = mRequest.pending ? mRequest.pending->tur.trimmed()
                                    : mDb.Scalar(u"SELECT TUR FROM ADISYON WHERE FISCOUNTER = ?"_s,
                                                 {mRequest.billCounter})
                                          .toString()
                                          .trimmed();
    if (type.isEmpty())
        type = kSale;
    // An ordinary sale without the limit check has nothing to ask, so reading the whole snapshot
    // is spared.
    if (type == kSale && !SettlementSettings::GuestLimitCheck())
        return true;
    // The payer and prices about to be charged are judged, not those stored.
    const BillSnapshot bill = mRequest.pending ? Overlaid(ReadSnapshot()) : ReadSnapshot();
    if (bill.type != kSale) {
        const StaffPlan plan = PlanForStaff(bill);
        if (plan.kind == StaffPlan::AskThenFolio) {
            const QString question = u"Ödenmez Limiti "_s + PlainNumber(plan.shortfall) +
                                     u" Kadar Eksik ; Hepsi Folyoya İşlensin mi ?"_s;
            // An answer of 1 is consent to put everything on the folio; any other answer ends the
            // settlement before a transaction is opened.
            if (mDm.ShowPosMessage(question, true, 20, kBlack) != 1)
                Refuse(u" Tümü Folyoya İşlenmesin İstendi"_s);
        }
        // A plan that refuses is not remembered and not reported here. OdenmezKontrolIsle works
        // the plan out again in the transaction and refuses with its text, or, if the plan has
        // changed by then, because no agreed plan is found.
        if (plan.kind != StaffPlan::Refuse)
            mAgreedStaffPlan = plan.kind;
        return true;
    }
    // The limit itself is checked in the transaction; here only its warning is shown.
    mBill = bill;
    // GuestFigures works on mBill, hence the assignment just before; Post replaces it with its own
    // reading. With a limit of 1000.00 and a maximum of 1100.00, a balance of 1100.00 after the
    // bill shows an excess of 100,00, while 1050.00 shows nothing.
    const GuestLimitFigures figures = GuestFigures();
    // Shown at the maximum and above it, before the transaction refuses the latter.
    if (figures.checked && figures.after > figures.limit && figures.after >= figures.max)
        mDm.ShowPosMessage(FormatFloat(u"#,##0.00"_s, (figures.after - figures.limit) / 100.0) +
                               u" Hesap Limiti Aşıldı "_s,
                           false, 20, kRed);
    return true;
}

// Reports progress to the probe, if there is one. Post and PesinHesabaYaz call it between steps,
// so a probe that throws stops the settlement at that point and the transaction is undone.
void SettlementService::Reach(SettlementStep step)
{
    if (mProbe)
        mProbe->Reached(step);
}

// Runs inside the transaction Settle has opened. Several steps read what earlier ones wrote or
// removed, so the order is part of the logic.
void SettlementService::Post()
{
    // Must be first: once the row is claimed, a second terminal settling the same bill waits, and
    // the readings below stay valid until the commit.
    Claim();
    Reach(SettlementStep::Claimed);
    if (mRequest.pending) {
        WritePending();
        Reach(SettlementStep::PendingWritten);
    }
    // Read after the pending changes are written, so the snapshot holds the payer, prices and
    // total that are really charged. It brings the cash registers along for PesinHesabaYaz.
    mBill = ReadSnapshot(true);
    // Catches a total that moved since the user saw it: shown 12000, now 12500, is refused even
    // though the shares add up to 12000. CheckShares gives a text of its own, but any objection
    // ends in this one message.
    if (mBill.total != mRequest.shownTotal || CheckShares(mRequest.shares, mBill.total))
        Refuse(u"Ödeme Tutarı Adisyon Toplamına Eşit Olmalıdır ! "_s);
    // The postings follow the shares of the request, not those last saved with the bill; Close
    // stores them later.
    mBill.stored = mRequest.shares;
    mBill.closeTime = mDm.ServerNow();
    // Folio revenue is posted by income group, so a line with a value needs a known one. A line
    // worth 0, such as 2 at 0.00, passes without.
    if (mRequest.kind == SettlementKind::FolioAndCash) {
        for (const SnapshotLine& line : mBill.lines)
            if (!line.hasGroup && MinorUnits(line.quantity * line.unitPrice, 2) != 0)
                Refuse(u"Gelir grubu tanımsız ürün var: "_s + line.productName + u"; işlem iptal edildi."_s);
    }
    Reach(SettlementStep::Snapshot);

    // Before DeleteBillRows, which finds the bill's earlier folio rows by this number.
    FisNoVer();
    Reach(SettlementStep::Numbered);
    const bool sale = mBill.type == kSale;
    const bool folio = mRequest.kind == SettlementKind::FolioAndCash;
    // Before the limit and staff checks: rows left from an earlier settlement of this bill would
    // otherwise count in the balance, and the bill would be added on top of them once more.
    if (folio)
        DeleteBillRows();
    if (folio && sale)
        MisafirLimitKontrolu();
    Reach(SettlementStep::LimitChecked);
    if (folio && !sale)
        OdenmezKontrolIsle();
    Reach(SettlementStep::StaffPosted);
    // A sale reaches the guest's folio through its open share. A bill of 0 has none, so it goes
    // there only if it names a stay and the setting asks for it.
    if (folio && sale &&
        (mBill.stored.open != 0 ||
         (mBill.total == 0 && mBill.mkno > 0 && SettlementSettings::ZeroBillsToFolio())))
        MisafirFolyosunaIsle();
    Reach(SettlementStep::GuestPosted);
    // PesinHesabaYaz reports both of its steps itself. The other branch reports them in its place,
    // so a probe sees the same sequence for every bill.
    if (folio && (mBill.stored.cash != 0 || mBill.stored.card != 0)) {
        PesinHesabaYaz();
    } else {
        Reach(SettlementStep::CashPosted);
        Reach(SettlementStep::CardPosted);
    }
    if (!folio)
        CariHesabaIsle();
    Reach(SettlementStep::AccountPosted);
    // Last of the writes, because it stores the payer's balance and that has to include the rows
    // posted above.
    Close();
    Reach(SettlementStep::Closed);
    Reach(SettlementStep::BeforeCommit);
}

// Reads the bill's lines without joining the products, so comment lines are included, unlike in
// the snapshot's lines. The counter lets a pending change find its line.
std::vector<CountedTotalsLine> SettlementService::ReadTotalsLines()
{
    std::vector<CountedTotalsLine> lines;
    mDb.ExecRead(u"SELECT COUNTER, ADET, BIRIMFIYAT, INDORAN FROM ADSSATIR WHERE FISCOUNTER = ? ORDER BY COUNTER"_s,
                 {mRequest.billCounter}, [&](QSqlQuery& q) {
                     while (q.next())
                         lines.push_back({q.value(0).toLongLong(),
                                          {q.value(1).toDouble(), q.value(2).toDouble(), q.value(3).toDouble()}});
                 });
    return lines;
}

// Gives the bill as it would look with the pending changes, without writing them. It dereferences
// mRequest.pending, so callers have to make sure that one is set.
BillSnapshot SettlementService::Overlaid(const BillSnapshot& bill, BillTotals* totals)
{
    return OverlayPending(bill, *mRequest.pending, ReadTotalsLines(), Settings::LocalCurrencyDecimals(), totals);
}

// Saves the screen's unsaved payer, discount and price changes as part of the settlement, so they
// vanish with it if a later step refuses.
void SettlementService::WritePending()
{
    const PendingBillChanges& pending = *mRequest.pending;
    const QString changed = u"Adisyon başka bir terminalde değiştirildi; ödeme alınmadı."_s;
    const BillSnapshot stored = ReadSnapshot();
    // The changes were made on top of the bill as it stood at baseStamp. A different stamp means
    // someone saved it since, and writing would overwrite their work. Claim leaves KSAATI alone,
    // so the comparison still holds after it.
    if (!SameStamp(stored.closeTime, pending.baseStamp))
        Refuse(changed);
    const std::vector<CountedTotalsLine> lines = ReadTotalsLines();
    const int decimals = Settings::LocalCurrencyDecimals();
    for (const PendingLineChange& change : pending.lines) {
        const auto line = std::find_if(lines.begin(), lines.end(),
                                       [&](const CountedTotalsLine& l) { return l.counter == change.counter; });
        // The line was deleted in the meantime, which is treated like any other change made
        // elsewhere.
        if (line == lines.end())
            Refuse(changed);
        // The quantity is the stored one; only the price comes from the change. With two decimals,
        // 0.333 at 10.00 gives 3.33.
        const double amount = RoundToDecimals(line->line.quantity * change.unitPrice, decimals);
        // The bill's key in the condition keeps a counter from another bill out, and a count other
        // than 1 ends the settlement.
        if (mDb.ExecCount(u"UPDATE ADSSATIR SET GGRUP = ?, INDID = ?, INDORAN = ?, BIRIMFIYAT = ?, TUTAR = ? "
                          u"WHERE COUNTER = ? AND FISCOUNTER = ?"_s,
                          {change.salesGroup, change.indId, change.discount, change.unitPrice, amount, change.counter,
                           mRequest.billCounter}) != 1)
            Refuse(changed);
    }
    // Worked out from the header and lines read before the updates, with the changes laid over
    // them, so the same price changes are not read back from the table.
    BillTotals totals;
    const BillSnapshot bill = OverlayPending(stored, pending, lines, decimals, &totals);
    // A null QString would be bound as SQL NULL; this stores an empty text instead.
    const auto text = [](const QString& value) { return value.isNull() ? QVariant(u""_s) : QVariant(value); };
    // Names come whole from the guest's stay or the account card: cut to the bill's columns here.
    const auto name = [&text](const QString& value, std::string_view column) {
        const schema::ColumnDef* def = schema::FindColumn(*schema::FindTable("ADISYON"), column);
        return text(TField::CutText(value, def ? def->size : 0));
    };
    // TOPLAM is written here so that the snapshot Post reads next carries the new total, which is
    // then compared with the one shown to the user.
    mDb.ExecCount(u"UPDATE ADISYON SET TUR = ?, MKNO = ?, FKISINO = ?, MUSTERIID = ?, MUSTERIKODU = ?, "
                  u"MUSTERIADI = ?, MODANO = ?, MODAADI = ?, INDORAN = ?, SECINDID = ?, FYAZIYLA = ?, STOPLAM = ?, "
                  u"INDTOPLAM = ?, INDTUTAR = ?, SERVISTUTAR = ?, TOPLAM = ? WHERE FISCOUNTER = ?"_s,
                  {text(pending.tur), pending.mkno, text(pending.fkisino), pending.musteriId, text(pending.musteriKodu),
                   name(pending.musteriAdi, "MUSTERIADI"), text(pending.modano), name(pending.modaadi, "MODAADI"), bill.indOran,
                   pending.secIndId, text(pending.fyaziyla), totals.stoplam, totals.indtoplam, totals.indtutar,
                   totals.servistutar, totals.toplam, mRequest.billCounter});
}

void SettlementService::Claim()
{
    // The claim's lock makes a second terminal wait here and then find the bill closed.
    const int claimed =
        mDb.ExecCount(u"UPDATE ADISYON SET KASIYER = ?, YETKILIKODU = ? WHERE FISCOUNTER = ? AND LEFT(MASANO, 1) <> 'Z'"_s,
                      {Pos.CurrentCashierCode, Pos.CurrentCashierCode, mRequest.billCounter});
    // Close puts a Z before the table number, so table 12 becomes Z12 and no longer meets the
    // condition. No row updated therefore means the bill is closed or gone.
    if (claimed != 1)
        Refuse(u"Adisyon başka bir terminalde kapatılmış; ödeme alınmadı."_s);
}

QString SettlementService::CashCode() const
{
    return SettlementSettings::PosCashCode();
}

// A card type chosen in Prepare is itself the register code and takes the place of the configured
// one.
QString SettlementService::CardCode() const
{
    return mCardType.isEmpty() ? SettlementSettings::CardCashCode() : mCardType;
}

// Reads header and lines into a fresh snapshot and throws if the bill is not there. With registers
// set it also fills mRegisters, a side effect PesinHesabaYaz builds on.
BillSnapshot SettlementService::ReadSnapshot(bool registers)
{
    BillSnapshot bill;
    bill.counter = mRequest.billCounter;
    bool found = false;
    // The registers ride along with the header: a round trip of their own costs more than
    // reading them.
    const QString registerColumns =
        registers ? u", (SELECT MIN(KNO) FROM CIN WHERE ODANO = ?), (SELECT COUNT(KODU) FROM DEPART WHERE KODU = ?), "
                    u"(SELECT COUNT(KODU) FROM DEPART WHERE KODU = ?)"_s
                  : QString();
    QVariantList params;
    // The three values belong to subqueries in the column list, which stand before the WHERE
    // clause, so they are bound ahead of the bill's key.
    if (registers)
        params << kCashRoom << CashCode() << CardCode();
    params << bill.counter;
    mDb.ExecRead(u"SELECT FISNO, DEPKODU, MASANO, TUR, TOPLAM, ONAKIT, OKK, OTICKET, OTICKET2, OTICKET3, OACIK, "
                 u"INDORAN, SERVISORAN, MKNO, FKISINO, MODANO, MUSTERIID, KKTURU, KSAATI"_s +
                     registerColumns + u" FROM ADISYON WHERE FISCOUNTER = ?"_s,
                 params, [&](QSqlQuery& q) {
                     if (!q.next())
                         return;
                     found = true;
                     bill.fisNo = q.value(0).toLongLong();
                     bill.dept = q.value(1).toString();
                     bill.tableNo = q.value(2).toString();
                     bill.type = q.value(3).toString().trimmed();
                     if (bill.type.isEmpty())
                         bill.type = kSale;
                     bill.total = Kurus(q.value(4));
                     // Filled by position: the order of the selected columns has to match the
                     // order of the members in SettlementShares.
                     bill.stored = {Kurus(q.value(5)), Kurus(q.value(6)), Kurus(q.value(7)),
                                    Kurus(q.value(8)),  Kurus(q.value(9)), Kurus(q.value(10))};
                     bill.indOran = q.value(11).toDouble();
                     bill.servisOran = q.value(12).toDouble();
                     bill.mkno = std::llround(q.value(13).toDouble());
                     bill.fkisino = q.value(14).toString();
                     bill.modano = q.value(15).toString();
                     bill.musteriId = q.value(16).toLongLong();
                     bill.kkturu = q.value(17).toString();
                     bill.closeTime = ReadDateTime(q.value(18));
                     // Columns 19 to 21 exist only when the registers were asked for.
                     if (registers)
                         mRegisters = CashRegisters{q.value(19), q.value(20).toInt() > 0, q.value(21).toInt() > 0};
                 });
    if (!found)
        Refuse(u"Adisyon başka bir terminalde kapatılmış; ödeme alınmadı."_s);
    // A bill without a department is posted under the current one, since the folio and account
    // rows are later found again by department.
    if (bill.dept.isEmpty())
        bill.dept = Pos.CurrentDepartmentCode;
    // Comment lines have no product and drop out of the join.
    mDb.ExecRead(u"SELECT L.ADET, L.BIRIMFIYAT, L.INDORAN, S.GGRUP, S.ODENMEZ, S.ADI, L.COUNTER, "
                 u"(SELECT COUNT(G.KODU) FROM GELIRGRUP G WHERE G.KODU = S.GGRUP) "
                 u"FROM ADSSATIR L INNER JOIN STOK S ON S.STOKID = L.STOKID WHERE L.FISCOUNTER = ? ORDER BY L.COUNTER"_s,
                 {bill.counter}, [&](QSqlQuery& q) {
                     while (q.next()) {
                         SnapshotLine line;
                         line.quantity = q.value(0).toDouble();
                         line.unitPrice = q.value(1).toDouble();
                         line.lineDiscount = q.value(2).toDouble();
                         line.group = q.value(3).toString();
                         line.odenmez = q.value(4).toInt() != 0;
                         line.productName = q.value(5).toString();
                         line.counter = q.value(6).toLongLong();
                         // A group code the product carries but GELIRGRUP does not know counts as
                         // no group.
                         line.hasGroup = q.value(7).toInt() > 0;
                         bill.lines.push_back(line);
                     }
                 });
    // The accounting date is the program's date, which may differ from the server clock used for
    // the closing time.
    bill.date = GetProgramDate();
    return bill;
}

// Takes the date from mBill, so the snapshot has to be read first. The exchange rate is left
// alone; MisafirFolyosunaIsle sets it where the folio has another currency.
PostingContext SettlementService::Context(qint64 folioNo) const
{
    PostingContext ctx;
    ctx.folioNo = folioNo;
    ctx.folioCurrency = SettlementSettings::FolioCurrency();
    ctx.baseCurrency = BaseCurrency;
    ctx.deptName = Pos.CurrentDepartmentName;
    ctx.waiter = Pos.CurrentWaiterCode;
    ctx.programDate = mBill.date;
    return ctx;
}

void SettlementService::DeleteBillRows()
{
    // Only the rows this bill wrote: its revenue rows carry its department, its payment
    // rows no income group and sit on the cash folio under this settlement's registers;
    // other products' rows of the same key stay.
    const QString cardCode = mCardType.isEmpty() ? SettlementSettings::CardCashCode() : mCardType;
    // Without a cash folio, -1 is bound below instead of NULL, and the part for payment rows then
    // finds nothing to delete.
    const QVariant cashFolio = mDb.Scalar(u"SELECT MIN(KNO) FROM CIN WHERE ODANO = ?"_s, {kCashRoom});
    mDb.ExecCount(u"DELETE FROM FOLYOISL WHERE ADISYON = ? AND ENO = ? AND (DEPT = ? OR (GELIRGRUBU IS NULL "
                  u"AND FOLYONO = ? AND DEPT IN (?, ?)))"_s,
                  {mBill.counter, QString::number(mBill.fisNo), mBill.dept,
                   cashFolio.isNull() ? QVariant(-1) : cashFolio, SettlementSettings::PosCashCode(), cardCode});
    // Only a staff bill posts to the account here.
    if (mBill.type != kSale)
        mDb.ExecCount(u"DELETE FROM CARIISL WHERE ADISYONID = ? AND DEPT = ? AND CARIID2 = -3"_s,
                 {mBill.counter, mBill.dept});
}

void SettlementService::InsertFolioRows(const std::vector<FolioRow>& rows)
{
    // Without rows the statement would end after VALUES, which is not valid SQL.
    if (rows.empty())
        return;
    // One statement for the rows of one posting: a round trip each would cost more than
    // the rows themselves.
    QString sql = u"INSERT INTO FOLYOISL (CARIID, GELIRGRUBU, FOLYONO, ILKKNO, DEPT, BORC, DOVIZTUTAR, DOVIZKODU, "
                  u"INDTUTAR, IADE, TARIH, ADISYON, KISINO, SAAT, YIYECEK, ICECEK, YETKILI, ENO) VALUES "_s;
    QVariantList values;
    // Each row has 18 columns but 16 bound values, as YIYECEK and ICECEK are written as 0 in the
    // text: three rows bind 48 values. Placeholders and values have to be changed together.
    values.reserve(qsizetype(rows.size()) * 16);
    for (size_t i = 0; i < rows.size(); ++i) {
        const FolioRow& row = rows[i];
        sql += i == 0 ? u"(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0, ?, ?)"_s
                      : u", (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0, ?, ?)"_s;
        // A missing account or group becomes NULL, and DeleteBillRows recognises payment rows by
        // just that NULL group. The folio number is bound twice, for FOLYONO and ILKKNO.
        values << (row.cariId ? QVariant(*row.cariId) : QVariant()) << (row.group ? QVariant(*row.group) : QVariant())
               << row.folioNo << row.folioNo << row.dept << row.borc << row.dovizTutar << row.dovizKodu
               << row.indTutar << row.iade << QDateTime(row.tarih, QTime(0, 0)) << row.adisyon << row.kisiNo
               << row.saat << row.yetkili << row.eno;
    }
    mDb.ExecCount(sql, values);
}

void SettlementService::InsertAccountRow(const AccountRow& row)
{
    const QVariant none;
    // The fixed CARIID2 of -3 is the mark by which DeleteBillRows and CariHesabaIsle find these
    // rows again, so the three statements have to agree. The last five columns are filled for an
    // open-account row and stay NULL for others.
    mDb.ExecCount(u"INSERT INTO CARIISL (CARIID, CARIID2, GGRUBU, DEPT, BORC, DBORC, ALACAK, DALACAK, TARIH, "
                  u"ADISYONID, KYAPAN, EVRAKNO, ISLEMNO, GERCEKLESTI, SUBEID, DURUM, ISLTUR) "
                  u"VALUES (?, -3, ?, ?, ?, ?, 0, 0, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
                  {row.cariId, row.group.isEmpty() ? none : QVariant(row.group), row.dept, row.borc, row.borc,
                   QDateTime(row.tarih, QTime(0, 0)), row.adisyonId, row.kyapan, row.evrakNo,
                   row.open ? QVariant(row.islemNo) : none, row.open ? QVariant(1) : none,
                   row.open ? QVariant(row.subeId) : none, row.open ? QVariant(0) : none,
                   row.open ? QVariant(row.islTur) : none});
}

// Works out limit, maximum and the balance after this bill from mBill. Prepare uses it for the
// warning, MisafirLimitKontrolu for the decision. If the check is off, the total is negative or
// the payer is the cash room, checked is not set and the figures mean nothing.
SettlementService::GuestLimitFigures SettlementService::GuestFigures()
{
    GuestLimitFigures figures;
    if (!SettlementSettings::GuestLimitCheck() || mBill.total < 0 || mBill.modano == kCashRoom)
        return figures;
    figures.checked = true;
    // Limit and balance have to be taken on the same basis: either one person of the stay, or the
    // whole stay without the rows of KISINO 'A'.
    const bool byPerson = SettlementSettings::GuestLimitByPerson();
    // The limits of this bill's payer, never those an earlier screen left.
    figures.limit = Kurus(byPerson ? mDb.Scalar(u"SELECT KLIMITI FROM REZKISI WHERE KNO = ? AND SIRA = ?"_s,
                                                {mBill.mkno, mBill.fkisino.toInt()})
                                   : mDb.Scalar(u"SELECT HLIMITI FROM CIN WHERE KNO = ?"_s, {mBill.mkno}));
    // The tolerance widens the limit: 1000.00 with 10 percent gives a maximum of 110000 kuruş.
    figures.max = MinorUnits(figures.limit / 100.0 * (1 + Pos.GuestLimitTolerancePercent / 100.0), 2);
    Pos.ChargeLimit = figures.limit / 100.0;
    Pos.ChargeLimitMax = figures.max / 100.0;
    const qint64 balance =
        Kurus(byPerson ? mDb.Scalar(u"SELECT SUM(BORC) FROM FOLYOISL WHERE FOLYONO = ? AND KISINO = ?"_s,
                                    {mBill.mkno, mBill.fkisino})
                       : mDb.Scalar(u"SELECT SUM(BORC) FROM FOLYOISL WHERE FOLYONO = ? AND KISINO <> 'A'"_s,
                                    {mBill.mkno}));
    figures.after = balance + mBill.total;
    return figures;
}

void SettlementService::MisafirLimitKontrolu()
{
    // Worked out anew inside the transaction, after the bill's old rows are deleted, because the
    // balance may have moved since Prepare. A verdict short of Refuse passes silently here.
    const GuestLimitFigures figures = GuestFigures();
    if (figures.checked && GuestLimit(figures.after, figures.limit, figures.max) == LimitVerdict::Refuse)
        Refuse(u"Harcama Limitiniz Max Sınırını Aştı; İşlem Iptal Edildi..."_s);
}

void SettlementService::FisNoVer()
{
    try {
        mBill.fisNo = ReceiptNumberFor(mDb, Pos.CurrentDepartmentCode, mBill.fisNo);
    } catch (const EDatabaseError& error) {
        // Logged here because ReasonOf does not log refusals, and the database error is replaced
        // by one on the next line.
        SaveErrorLog(ErrorLogText(error));
        Refuse(u"Sıradaki Fis No Okunamıyor; Sayaclar Dosyasına Bakım Yaptırınız."_s);
    }
}

bool SettlementService::MisafirFolyosunaIsle()
{
    // The stay may have ended since the room was chosen, so its state is read again before
    // anything is charged to it.
    const QVariant durum = mDb.Scalar(u"SELECT DURUM FROM RES WHERE KNO = ?"_s, {mBill.mkno});
    if (durum.toString().trimmed() != u"I"_s)
        Refuse(u"Oda Konaklayanlar Listesinde Değil!"_s);
    if (mBill.type != kSale)
        return false;
    PostingContext ctx = Context(mBill.mkno);
    // A rate is needed only when the folio runs in a currency other than the base. A missing, zero
    // or negative rate for the bill's date refuses the bill, so no amount is converted with it.
    if (ctx.folioCurrency != ctx.baseCurrency) {
        const QVariant rate = mDb.Scalar(u"SELECT KUR4 FROM DOVIZISL WHERE TARIH = ? AND KODU = ?"_s,
                                         {QDateTime(mBill.date, QTime(0, 0)), ctx.folioCurrency});
        if (rate.isNull() || rate.toDouble() <= 0)
            Refuse(ctx.folioCurrency + u" dövizi için "_s + mBill.date.toString(u"dd.MM.yyyy"_s) +
                   u" tarihli kur bulunamadı."_s);
        ctx.rate = rate.toDouble();
    }
    InsertFolioRows(GuestFolioRows(mBill, ctx));
    return true;
}

// Posts the cash and the card share to the cash folio, each as revenue rows followed by one
// payment row under its register. The shares are handled apart, so a bill paid both ways gets two
// sets of rows.
void SettlementService::PesinHesabaYaz()
{
    const QString cashCode = CashCode();
    const QString cardCode = CardCode();
    // Post has already filled this through ReadSnapshot, which saves the extra query.
    if (!mRegisters) {
        // Called on its own: the cash folio and both registers in one round trip.
        mDb.ExecRead(u"SELECT (SELECT MIN(KNO) FROM CIN WHERE ODANO = ?), (SELECT COUNT(KODU) FROM DEPART WHERE KODU = ?), "
                     u"(SELECT COUNT(KODU) FROM DEPART WHERE KODU = ?)"_s,
                     {kCashRoom, cashCode, cardCode}, [&](QSqlQuery& q) {
                         mRegisters = CashRegisters{};
                         if (q.next())
                             mRegisters = CashRegisters{q.value(0), q.value(1).toInt() > 0, q.value(2).toInt() > 0};
                     });
    }
    const QVariant cashFolio = mRegisters->cashFolio;
    const bool cashRegister = mRegisters->cash;
    const bool cardRegister = mRegisters->card;
    if (cashFolio.isNull())
        Refuse(u"Cash Hesabı Bulunmadı; İşlem İptal Edildi"_s);
    Pos.CashFolioNo = cashFolio.toString();
    const PostingContext ctx = Context(cashFolio.toLongLong());
    if (mBill.stored.cash != 0) {
        // Tested only when there is a cash share, so a bill paid by card does not need a cash
        // register; the card branch works the same way.
        if (!cashRegister)
            Refuse(u"Nakit Kasası Tanımlı Değil !"_s);
        std::vector<FolioRow> rows = CashRevenueRows(mBill, ctx, mBill.stored.cash);
        rows.push_back(CashPaymentRow(mBill, ctx, cashCode, mBill.stored.cash));
        InsertFolioRows(rows);
    }
    Reach(SettlementStep::CashPosted);
    if (mBill.stored.card != 0) {
        if (!cardRegister)
            Refuse(u"Kredi kartı Kasası Tanımlı Değil !"_s);
        std::vector<FolioRow> rows = CashRevenueRows(mBill, ctx, mBill.stored.card);
        rows.push_back(CashPaymentRow(mBill, ctx, cardCode, mBill.stored.card));
        InsertFolioRows(rows);
    }
    Reach(SettlementStep::CardPosted);
}

// Decides how a staff bill is posted, without writing anything to the database. Prepare calls it
// to put the question, OdenmezKontrolIsle to confirm the plan within the transaction.
StaffPlan SettlementService::PlanForStaff(const BillSnapshot& bill)
{
    if (bill.musteriId == 0)
        Refuse(u"Personel kartı bulunamadı; işlem iptal edildi."_s);
    std::optional<std::pair<double, double>> card;
    mDb.ExecRead(u"SELECT KLIMITI, ASIMORAN FROM CARI WHERE CARIID = ?"_s, {bill.musteriId},
                 [&](QSqlQuery& q) {
                     if (q.next())
                         card = std::pair{q.value(0).toDouble(), q.value(1).toDouble()};
                 });
    if (!card)
        Refuse(u"Personel kartı bulunamadı; işlem iptal edildi."_s);
    const qint64 limit = MinorUnits(card->first, 2);
    // The card's own percentage sets the upper limit: 500.00 with 20 percent gives 60000 kuruş.
    const qint64 upper = MinorUnits(card->first * (1 + card->second / 100.0), 2);
    Pos.ChargeLimit = limit / 100.0;
    Pos.StaffFolioUpperLimit = upper / 100.0;
    qint64 netAll = 0, netOdenmez = 0;
    for (const GroupTerms& g : AmountTerms(bill, LineFilter::All))
        netAll += g.net;
    for (const GroupTerms& g : AmountTerms(bill, LineFilter::Odenmez))
        netOdenmez += g.net;
    // The bill's discount and service apply to both halves alike.
    const qint64 a = netAll == 0 ? 0 : std::llround(static_cast<long double>(bill.total) * netOdenmez / netAll);
    // Taken by subtraction, so the two parts add up to the total whatever the rounding: 9000 less
    // 3600 leaves 5400.
    const qint64 b = bill.total - a;
    const qint64 c = Kurus(mDb.Scalar(
        u"SELECT ISNULL(SUM(BORC), 0) - ISNULL(SUM(ALACAK), 0) FROM CARIISLEM WHERE CARIID = ?"_s, {bill.musteriId}));
    const auto folioBalance = [&] {
        return Kurus(mDb.Scalar(u"SELECT SUM(BORC) FROM FOLYOISL WHERE CARIID = ?"_s, {bill.musteriId}));
    };
    const qint64 f = folioBalance();
    const qint64 fAgain = folioBalance();
    return PlanStaffPosting(a, b, c, f, fAgain, limit, upper, SettlementSettings::StaffAccountOnly());
}

bool SettlementService::OdenmezKontrolIsle()
{
    Pos.CurrentCustomerId = QString::number(mBill.musteriId);
    const StaffPlan plan = PlanForStaff(mBill);
    if (plan.kind == StaffPlan::Refuse)
        Refuse(plan.refusal);
    // The user agreed to one way of posting. If the balances moved and another plan results, the
    // bill is refused instead of being posted in a way nobody was asked about.
    if (!mAgreedStaffPlan || *mAgreedStaffPlan != plan.kind)
        Refuse(u"Hesap bakiyesi değişti; lütfen tekrar deneyin."_s);
    // Account-only staff posting writes no folio row and needs no staff folio.
    const auto requireFolio = [] {
        if (Pos.StaffFolioNo == 0)
            Refuse(u"Personel folyosu açılamadı; işlem iptal edildi."_s);
    };
    // The folio number may still be 0 at this point; requireFolio tests it just before folio rows
    // are written.
    PostingContext ctx = Context(Pos.StaffFolioNo);
    ctx.cariId = mBill.musteriId;
    if (plan.kind == StaffPlan::AccountRows) {
        for (const AccountRow& row : StaffAccountRows(mBill, ctx))
            InsertAccountRow(row);
    } else {
        requireFolio();
        InsertFolioRows(StaffFolioRows(mBill, ctx, LineFilter::Payable));
    }
    // The odenmez lines go to the staff folio whichever way the payable lines went, unless the
    // setting keeps staff postings to the account alone.
    if (!SettlementSettings::StaffAccountOnly()) {
        requireFolio();
        InsertFolioRows(StaffFolioRows(mBill, ctx, LineFilter::Odenmez));
    }
    return true;
}

void SettlementService::CariHesabaIsle()
{
    // Whatever the customer, the bill's earlier account row goes: a changed choice never
    // leaves the first customer charged.
    mDb.ExecCount(u"DELETE FROM CARIISL WHERE ADISYONID = ? AND DEPT = ? AND CARIID2 = -3"_s,
             {mBill.counter, mBill.dept});
    // Comes after the delete on purpose: a bill first put on account and now paid in full still
    // loses its old account row.
    if (mBill.stored.open == 0)
        return;
    // A customer chosen for this settlement takes precedence over the one stored with the bill; 0
    // means neither is known.
    const qint64 cariId = mRequest.accountCariId.value_or(mBill.musteriId);
    if (cariId == 0)
        Refuse(u"Cari Hesap Seçmeden Açık Hesaba Gönderemezsiniz !"_s);
    InsertAccountRow(OpenAccountRow(mBill, Context(0), cariId, SettlementSettings::AccountBranchId()));
}

// Writes receipt number, closing time and shares, and marks the bill closed by the Z before its
// table number, the mark Claim tests.
void SettlementService::Close()
{
    // Without a new choice the card type already stored with the bill is kept.
    const QString cardType = mCardType.isEmpty() ? mBill.kkturu : mCardType;
    const SettlementShares& s = mBill.stored;
    mDb.ExecCount(u"UPDATE ADISYON SET FISNO = ?, MASANO = ?, KSAATI = ?, KKTURU = ?, ONAKIT = ?, OKK = ?, "
                  u"OTICKET = ?, OTICKET2 = ?, OTICKET3 = ?, OACIK = ? WHERE FISCOUNTER = ?"_s,
                  {mBill.fisNo, u"Z"_s + mBill.tableNo, mBill.closeTime, cardType, s.cash / 100.0, s.card / 100.0,
                   s.ticket / 100.0, s.ticket2 / 100.0, s.ticket3 / 100.0, s.open / 100.0, mBill.counter});
    // The payer's balances after this bill, in the same transaction.
    if (mRequest.kind == SettlementKind::FolioAndCash && mBill.type != kSale) {
        const double folio =
            mDb.Scalar(u"SELECT ISNULL(SUM(BORC), 0) FROM FOLYOISL WHERE CARIID = ?"_s, {mBill.musteriId}).toDouble();
        const double account =
            mDb.Scalar(u"SELECT ISNULL(SUM(BORC), 0) - ISNULL(SUM(ALACAK), 0) FROM CARIISLEM WHERE CARIID = ?"_s,
                       {mBill.musteriId})
                .toDouble();
        mDb.ExecCount(u"UPDATE ADISYON SET MUSTERIBAKIYE = ?, PBAKIYE = ? WHERE FISCOUNTER = ?"_s,
                      {folio, account, mBill.counter});
    } else if (mRequest.kind == SettlementKind::FolioAndCash && mBill.mkno > 0) {
        const double folio =
            mDb.Scalar(u"SELECT ISNULL(SUM(BORC), 0) FROM FOLYOISL WHERE FOLYONO = ? AND KISINO <> 'A'"_s,
                       {mBill.mkno})
                .toDouble();
        mDb.ExecCount(u"UPDATE ADISYON SET MUSTERIBAKIYE = ? WHERE FISCOUNTER = ?"_s, {folio, mBill.counter});
    }
    mDb.ExecCount(u"UPDATE ADSSATIR SET YAZ = 1 WHERE FISCOUNTER = ?"_s, {mBill.counter});
}

void SettlementService::AfterCommit()
{
    // The data module still holds the bill as it was before the settlement, so it is closed here
    // and read afresh for printing.
    mDm.CloseBill();
    // The closing routine runs with printing off too: unsent lines still go to the kitchen
    // and the table's status is set. The money is taken: a failure is shown and never
    // undoes it. The bill is closed below, so it is not read again after its marks.
    try {
        if (mDm.OpenBill({}, mRequest.billCounter))
            AdisyonYazKaydet(mDm, u"Z"_s, mRequest.print, mRequest.linesByPerson, AfterMarks::LeaveStale);
    } catch (const EAbort&) {
    } catch (...) {
        const QString reason = ReasonOf(std::current_exception());
        mDm.ShowPosMessage(u"Adisyon yazdırılamadı: "_s + reason, false, 20, kRed);
    }
    // Outside the try block, so the bill is closed after a failed print as well.
    mDm.CloseBill();
}

qint64 ReceiptNumberFor(TSorvanaDB& db, const QString& dept, qint64 currentFisNo)
{
    // A bill settled before keeps its number, which DeleteBillRows needs to find the rows of that
    // settlement. A number of 0 draws the next one from the department's own counter.
    if (currentFisNo > 0)
        return currentFisNo;
    return DialectFor(db).DrawCounter(db, u"ADISYONFISNO"_s + dept);
}

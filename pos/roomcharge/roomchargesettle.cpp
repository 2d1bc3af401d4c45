/*
 * Takes a room charge from its last checks to the settlement. BtnYazChecks tests the user's right,
 * the shares, the signature and the folio without changing the bill; OdemeAlveYazdir then prepares
 * the request and passes it to SettlementService, which settles it. ChargeReversingBill posts the
 * current bill and sends its stored values down the same path, without BtnYazChecks. Amounts are
 * held as whole kuruş, and database errors during preparation are logged, shown and returned as a
 * refusal.
 */
#include "roomchargesettle.h"

#include "appglobals.h"
#include "cardtypeprompt.h"
#include "dialogroutines.h"
#include "eabort.h"
#include "edatabaseerror.h"
#include "operationrights.h"
#include "possession.h"
#include "signaturestore.h"
#include "sqlroutines.h"
#include "textutils.h"
#include "tfdm.h"
#include "tfield.h"
#include "tsorvanadb.h"
#include "typedsettings.h"

#include <QSqlQuery>

#include <cmath>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

constexpr quint32 kRed = 0xFF0000;

// Whether a bill of type `tur` needs its document number (ADISYONNO) before it is charged.
bool DocumentNoRequiredFor(const QString& tur)
{
    // The type goes into the key as given, so the caller must trim it first.
    return Settings::Value(Settings::Switch{u"Adisyon"_s, tur + u" de Evrak No Zorunlu"_s, u"0"_s});
}

// Turns an amount such as 12.34 into 1234, so that sums can be compared exactly. A null column
// counts as 0.
qint64 Kurus(const QVariant& value)
{
    return value.isNull() ? 0 : MinorUnits(value.toDouble(), 2);
}

// A value that already is a date-time passes through unchanged; other types are parsed from their
// text. Null gives an invalid stamp.
QDateTime StampOf(const QVariant& value)
{
    if (value.isNull())
        return {};
    if (value.metaType().id() == QMetaType::QDateTime)
        return value.toDateTime();
    return TField::ParseDateTime(value.toString());
}

// The bill's header as stored: its payer unchanged, for a charge that changes nothing but
// the amount in words.
struct StoredBill
{
    PendingBillChanges pending;
    SettlementShares shares;
    qint64 total = 0;
    QString kkturu;
    // Stays false when the bill does not exist; the other fields then hold defaults and must not
    // be taken for stored values.
    bool found = false;
};

// Reports a missing bill through found instead of throwing, so each caller decides what that
// means. The type is returned untrimmed.
StoredBill ReadStoredBill(TSorvanaDB& db, qint64 counter)
{
    StoredBill bill;
    db.ExecRead(u"SELECT TUR, MKNO, FKISINO, MUSTERIID, MUSTERIKODU, MUSTERIADI, MODANO, MODAADI, INDORAN, "
                u"SECINDID, KSAATI, TOPLAM, ONAKIT, OKK, OACIK, KKTURU FROM ADISYON WHERE FISCOUNTER = ?"_s,
                {counter}, [&](QSqlQuery& q) {
                    if (!q.next())
                        return;
                    bill.found = true;
                    PendingBillChanges& p = bill.pending;
                    p.tur = q.value(0).toString();
                    p.mkno = std::llround(q.value(1).toDouble());
                    p.fkisino = q.value(2).toString();
                    p.musteriId = q.value(3).toLongLong();
                    p.musteriKodu = q.value(4).toString();
                    p.musteriAdi = q.value(5).toString();
                    p.modano = q.value(6).toString();
                    p.modaadi = q.value(7).toString();
                    p.indOran = q.value(8).toDouble();
                    p.secIndId = q.value(9).toLongLong();
                    p.baseStamp = StampOf(q.value(10));
                    bill.total = Kurus(q.value(11));
                    bill.shares.cash = Kurus(q.value(12));
                    bill.shares.card = Kurus(q.value(13));
                    bill.shares.open = Kurus(q.value(14));
                    bill.kkturu = q.value(15).toString().trimmed();
                });
    return bill;
}

// Closes the wait form on every way out.
struct WaitFormScope
{
    explicit WaitFormScope(const QString& text) { ShowWaitForm(text); }
    ~WaitFormScope() { CloseWaitForm(); }
    // A copy would close the wait form a second time when it is destroyed.
    WaitFormScope(const WaitFormScope&) = delete;
    WaitFormScope& operator=(const WaitFormScope&) = delete;
};

} // namespace

PresetCardType::PresetCardType(QString code, QWidget* parent) : mCode(std::move(code)), mParent(parent) {}

// With a known code the user is not asked, but the code is still stored in Pos.SelectedCardType,
// so the session holds the type that was used. A blank code falls back to the normal dialog.
std::optional<QString> PresetCardType::ChooseCardType()
{
    if (mCode.trimmed().isEmpty())
        return DialogSettlementPrompts(mParent).ChooseCardType();
    Pos.SelectedCardType = mCode.trimmed();
    return Pos.SelectedCardType;
}

RoomChargeSettlement::RoomChargeSettlement(TFDM& dm, TSorvanaDB& db, SettlementPrompts& prompts,
                                           const SignatureStore& signatures, SettlementProbe* probe)
    : mDm(dm), mDb(db), mPrompts(prompts), mSignatures(signatures), mProbe(probe)
{
}

// The checks run in a fixed order and the first failure ends them. Most failures show a message
// and return a result; the system folio check goes through AbortWithError instead.
ChargeCheck RoomChargeSettlement::BtnYazChecks(const RoomChargeCharge& charge)
{
    const qint64 counter = charge.billCounter;
    const QString adisyonNo =
        mDb.Scalar(u"SELECT ADISYONNO FROM ADISYON WHERE FISCOUNTER = ?"_s, {counter}).toString();
    if (!CheckOperationRight(u"ADISYON YAZ VE KAPAT"_s, {QString::number(counter), adisyonNo}))
        return ChargeCheck::Refused;
    // For example, 100.00 split in three is 3333 + 3333 + 3334 = 10000, which equals the total
    // exactly.
    const SettlementShares& s = charge.shares;
    // Compared in kuruş: thirds of a total add up exactly.
    if (s.cash + s.card + s.ticket + s.ticket2 + s.ticket3 + s.open != charge.total) {
        mDm.ShowPosMessage(u"Ödeme Tutarı Adisyon Net Tutara Eşit Olmalıdır. Kontrol Ediniz."_s, false, 20, kRed);
        return ChargeCheck::Refused;
    }
    // Runs after the sum is known to match and returns the text to show when the shares are
    // refused for another reason.
    if (const std::optional<QString> refusal = CheckShares(s, charge.total)) {
        mDm.ShowPosMessage(*refusal, false, 20, kRed);
        return ChargeCheck::Refused;
    }
    // A signature is asked for just when the total is positive, so zero and negative bills pass.
    // The separate result lets the caller tell a missing signature from a plain refusal.
    if (Pos.SignatureRequired && charge.total > 0 && !mSignatures.Exists(counter)) {
        mDm.ShowPosMessage(u"İmzalanmamış ya da Kayıt Edilmemiş. Lütfen İmza Alınız!"_s, false, 20, kRed);
        return ChargeCheck::NeedsSignature;
    }
    // The folio names matter just when part of the bill stays open on the folio. A charge paid in
    // full by cash or card passes even for T9999.
    const QString room = charge.modano.trimmed();
    if (s.open > 0 && (room == u"T9999"_s || room == u"TPERSONEL"_s || room == u"TSANTRAL"_s))
        AbortWithError(u"Sistem Folyolarına Hesap Kapatılamaz!"_s);
    return ChargeCheck::Ok;
}

SettlementOutcome RoomChargeSettlement::OdemeAlveYazdir(const RoomChargeCharge& charge)
{
    SettlementOutcome outcome;
    // A copy, because the amount in words is added below while the caller's charge stays
    // unchanged.
    std::optional<PendingBillChanges> pending = charge.pending;
    try {
        const StoredBill stored = ReadStoredBill(mDb, charge.billCounter);
        // When the charge brings a new payer, that payer's type decides whether a document number
        // is needed, not the type still stored. A blank type counts as an ordinary sale.
        QString tur = pending ? pending->tur.trimmed() : stored.pending.tur.trimmed();
        if (tur.isEmpty())
            tur = u"SATIS"_s;
        const QString adisyonNo =
            mDb.Scalar(u"SELECT ADISYONNO FROM ADISYON WHERE FISCOUNTER = ?"_s, {charge.billCounter})
                .toString()
                .trimmed();
        if (stored.found && adisyonNo.isEmpty() && DocumentNoRequiredFor(tur)) {
            outcome.refusal = u"Adisyon No Zorunlu ; Lütfen Giriniz..."_s;
            mDm.ShowPosMessage(outcome.refusal, false, 20, kRed);
            return outcome;
        }
        // Without changes from the caller the stored payer is written back as it is. From here on
        // pending holds a value, which the code below relies on.
        if (!pending)
            pending = stored.pending;
    } catch (const EDatabaseError& error) {
        // The log gets the technical text, the user a readable one that also depends on whether
        // the connection was lost.
        SaveErrorLog(ErrorLogText(error));
        outcome.refusal = SettlementStoppedText(EDatabaseError::UserText(error.ErrorKind()),
                                               error.ErrorKind() == EDatabaseError::Kind::ConnectionFailed);
        mDm.ShowPosMessage(outcome.refusal, false, 20, kRed);
        return outcome;
    }
    // Opened after the early returns, so a refusal message does not appear together with the wait
    // form. It closes when Settle returns or throws.
    WaitFormScope wait(u"Adisyon Yazdırılıyor; Lütfen Bekleyiniz..."_s);
    // The words are made from the currency amount, so 12345 kuruş is passed as 123.45.
    pending->fyaziyla = AmountInWords(static_cast<double>(charge.total) / 100.0);
    SettlementRequest request;
    request.billCounter = charge.billCounter;
    request.kind = SettlementKind::FolioAndCash;
    request.shares = charge.shares;
    request.shownTotal = charge.total;
    request.print = charge.print;
    request.linesByPerson = charge.linesByPerson;
    request.pending = std::move(pending);
    SettlementService service(mDm, mDb, mPrompts, mProbe);
    return service.Settle(request);
}

// Returns an outcome without a refusal text when posting was aborted or the bill is not found, so
// an empty text alone does not prove success.
SettlementOutcome ChargeReversingBill(TFDM& dm, TSorvanaDB& db, bool linesByPerson)
{
    SettlementOutcome outcome;
    StoredBill stored;
    try {
        // The canceller's negative lines and shares are written first, as the screen's
        // charge would find them.
        dm.PostBill();
        // Read after posting, so that the shares and total include the lines just written.
        stored = ReadStoredBill(db, dm.BillCounter());
    } catch (const EAbort&) {
        // An abort ends the charge quietly, without a log entry or a message.
        return outcome;
    } catch (const EDatabaseError& error) {
        SaveErrorLog(ErrorLogText(error));
        outcome.refusal = SettlementStoppedText(EDatabaseError::UserText(error.ErrorKind()),
                                               error.ErrorKind() == EDatabaseError::Kind::ConnectionFailed);
        dm.ShowPosMessage(outcome.refusal, false, 20, kRed);
        return outcome;
    }
    if (!stored.found)
        return outcome;
    // The card type stored with the bill answers the card question, so the user is asked just when
    // KKTURU is blank.
    PresetCardType prompts(stored.kkturu);
    const SignatureStore signatures;
    RoomChargeSettlement settlement(dm, db, prompts, signatures);
    RoomChargeCharge charge;
    charge.billCounter = dm.BillCounter();
    charge.shares = stored.shares;
    charge.total = stored.total;
    charge.tur = stored.pending.tur;
    charge.modano = stored.pending.modano;
    charge.linesByPerson = linesByPerson;
    // The payer read from the bill is passed on explicitly, so the reversal is charged to the same
    // guest or account.
    charge.pending = stored.pending;
    return settlement.OdemeAlveYazdir(charge);
}

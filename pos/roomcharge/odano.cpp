#include "odano.h"

#include "billtotals.h"
#include "displayformat.h"
#include "eabort.h"
#include "edatabaseerror.h"
#include "formopener.h"
#include "formregistry.h"
#include "operationrights.h"
#include "posdialogsettings.h"
#include "possession.h"
#include "roomchargesettings.h"
#include "roomchargesettle.h"
#include "sqlroutines.h"
#include "tddset.h"
#include "tfdm.h"
#include "tfield.h"
#include "tfindmenu.h"
#include "tfmain.h"
#include "typedsettings.h"

#include <QDialog>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

constexpr quint32 kRed = 0xFF0000;
constexpr int kMessageSize = 20;

const QString kCashFolioRoom = u"T9999"_s;
const QString kStopped = u"İşlem Durduruldu.\n"_s;
const QString kRoomFound = u"Oda Bulundu"_s;
const QString kNoAccountChosen = u"Hesap seçilmedi."_s;
const QString kManualRefused = u"Manual İndirim Uygulanmaz Rezervasyondan Gelen Kullanılacak..."_s;
const QString kTooManyDecimals = u"Tutar en fazla iki ondalık hane alabilir."_s;
const QString kNotAnAmount = u"Geçersiz tutar."_s;
const QString kAboveTotal = u"Ödeme payı adisyon toplamından büyük olamaz."_s;

qint64 SettlementShares::*ShareField(OdaNoController::Share share)
{
    using Share = OdaNoController::Share;
    switch (share) {
    case Share::Nakit:
        return &SettlementShares::cash;
    case Share::KKarti:
        return &SettlementShares::card;
    case Share::Oda:
        break;
    }
    return &SettlementShares::open;
}

BillReference BillRef(const TFDM& dm)
{
    const TDDSet& bill = *dm.tAdisyon;
    if (!bill.Active() || bill.IsEmpty())
        return {};
    return {QString::number(dm.BillCounter()), bill.FieldByName(u"ADISYONNO"_s).AsString()};
}

} // namespace

OdaNoController::OdaNoController(TFDM& dm, TSorvanaDB& db, AccountChooser& chooser, const SignatureStore& signatures)
    : mDm(dm), mDb(db), mChooser(chooser), mSignatures(signatures), mService(db)
{}

bool OdaNoController::FormShow()
{
    TDDSet& bill = *mDm.tAdisyon;
    if (!bill.Active() || bill.IsEmpty())
        return false;
    // The sales screen's own lines and the totals of "Çek Kapat" are written first, so the
    // screen works on the bill as stored and a new bill has its key.
    if (bill.HasChanges() || mDm.tAdsSatir->HasChanges() || mDm.BillCounter() == 0) {
        try {
            mDm.PostBill();
        } catch (const EAbort&) {
            return false;
        }
    }
    mDecimals = Settings::LocalCurrencyDecimals();
    mBase = mService.ReadBillBase(mDm.BillCounter());
    mMenuRate.reset();
    Pos.SelectedCardType.clear();
    mMessage.clear();
    mPage = Page::OdaSec;
    KayitTemizle();
    DefaultOdemeSekliniSec();

    const bool roomVisible = RoomChargeSettings::RoomNoVisible();
    const bool cardVisible = RoomChargeSettings::CardNoVisible();
    mFocus = cardVisible || !roomVisible ? Focus::Card : Focus::Room;
    if (roomVisible && RoomChargeSettings::CursorToRoom())
        mFocus = Focus::Room;
    RoomText.clear();
    CardText.clear();
    if (roomVisible && !mBase.modano.trimmed().isEmpty() && mBase.modano.trimmed() != kCashFolioRoom)
        RoomText = mBase.modano.trimmed();
    return true;
}

bool OdaNoController::MessageIsGood() const
{
    return mMessage == kRoomFound;
}

QString OdaNoController::DiscountText() const
{
    const BillTotals& totals = mDraft.priced.totals;
    return FormatFloat(u"#,##0.00"_s, totals.indtoplam + totals.indtutar);
}

qint64 OdaNoController::Total() const
{
    // Shares and the settlement count in kuruş whatever the currency's own decimals.
    return MinorUnits(mDraft.priced.totals.toplam, 2);
}

void OdaNoController::KeypadKey(const QString& key, bool roomFocused)
{
    if (RoomChargeSettings::KeypadRoomOnly() || roomFocused) {
        RoomText += key;
        RoomChanged();
    } else {
        CardText += key;
        CardChanged();
    }
}

void OdaNoController::KeypadClear()
{
    RoomText.clear();
    CardText.clear();
    CardChanged();
}

void OdaNoController::EKartNoEnter()
{
    RoomText.clear();
    CardText = mService.CleanCardText(CardText);
    SBOKClick();
}

void OdaNoController::CardChanged()
{
    mCanCharge = false;
    mCanPrintAndExit = false;
}

void OdaNoController::RoomChanged()
{
    mCanCharge = false;
}

void OdaNoController::SBOKClick()
{
    if (!CheckOperationRight(u"ODA BUL"_s, BillRef(mDm)))
        return;
    OdaBul();
}

void OdaNoController::OdaBul()
{
    mCanCharge = false;
    mCanPrintAndExit = false;
    OdaveIndirimBul();
    DefaultOdemeSekliniSec();
    if (mDraft.payer.mkno > 0 && Total() > 0 && Pos.SignatureRequired && mPage != Page::Imza)
        mPage = Page::Imza;
}

void OdaNoController::KayitTemizle()
{
    mCanCharge = false;
    mCanPrintAndExit = false;
    mDraft.payer = Payer{};
    mDraft.priced = BasePrices(PricingBase(), mDecimals);
    Pos.ChargeLimit = 0;
    Pos.ChargeLimitMax = 0;
    Pos.StaffFolioUpperLimit = 0;
}

void OdaNoController::ShowStopped(const QString& text)
{
    mDm.ShowPosMessage(kStopped + text, false, kMessageSize, kRed);
}

void OdaNoController::SetLimits(const Payer& payer)
{
    Pos.ChargeLimit = payer.limit;
    if (payer.kind == PayerKind::Account)
        Pos.StaffFolioUpperLimit = payer.limitMax;
    else
        Pos.ChargeLimitMax = payer.limitMax;
}

void OdaNoController::OdaveIndirimBul()
{
    KayitTemizle();
    mMessage.clear();
    try {
        Payer payer;
        PayerLookup found = PayerLookup::NotFound;
        if (!CardText.trimmed().isEmpty()) {
            RoomText.clear();
            found = mService.KarttanOdaBul(CardText, mChooser, payer);
        }
        if (found == PayerLookup::Cancelled) {
            // Closing the account list ends the lookup: no account is charged by default.
            mMessage = kNoAccountChosen;
            return;
        }
        if (found == PayerLookup::NotFound) {
            CardText.clear();
            const QString room = RoomText.trimmed();
            if (room.isEmpty())
                return;
            payer = Payer{};
            found = mService.OdadanOdaBul(room, payer);
            if (found != PayerLookup::Found) {
                mMessage = mService.Message();
                RoomText.clear();
                KayitTemizle();
                return;
            }
            mMessage = kRoomFound;
        }
        mService.BilgileriOkuveGoster(payer);
        PricedDraft priced = mService.IndirimleriBulveUygula(payer, PricingBase());
        SetLimits(payer);
        mDraft.payer = std::move(payer);
        mDraft.priced = std::move(priced);
        if (mDraft.priced.manualRefused)
            mDm.ShowPosMessage(kManualRefused, false, kMessageSize, kRed);
        mCanCharge = true;
        mCanPrintAndExit = true;
    } catch (const EAbort&) {
        KayitTemizle();
        throw;
    } catch (const EDatabaseError& error) {
        // Nothing of a payer half read is kept: the draft goes back to the lines as written.
        KayitTemizle();
        SaveErrorLog(ErrorLogText(error));
        ShowStopped(EDatabaseError::UserText(error.ErrorKind()));
    } catch (const ESystemError& error) {
        KayitTemizle();
        ShowStopped(error.Message());
    }
}

void OdaNoController::DefaultOdemeSekliniSec()
{
    mDraft.shares = {};
    mDraft.shares.open = Total();
}

BillBase OdaNoController::PricingBase() const
{
    BillBase base = mBase;
    if (mMenuRate)
        base.indOran = *mMenuRate;
    return base;
}

void OdaNoController::Reprice()
{
    try {
        if (mDraft.payer.kind == PayerKind::None || !mCanCharge) {
            mDraft.priced = BasePrices(PricingBase(), mDecimals);
        } else {
            mDraft.priced = mService.IndirimleriBulveUygula(mDraft.payer, PricingBase());
            if (mDraft.priced.manualRefused)
                mDm.ShowPosMessage(kManualRefused, false, kMessageSize, kRed);
        }
    } catch (const EDatabaseError& error) {
        KayitTemizle();
        SaveErrorLog(ErrorLogText(error));
        ShowStopped(EDatabaseError::UserText(error.ErrorKind()));
    } catch (const ESystemError& error) {
        KayitTemizle();
        ShowStopped(error.Message());
    }
    DefaultOdemeSekliniSec();
}

void OdaNoController::BitBtn1Click(QWidget* parent)
{
    SBOKClick();
    TDDSet& bill = *mDm.tAdisyon;
    if (!bill.Active() || bill.IsEmpty())
        return;
    if (PosDialogSettings::DiscountMenuNeedsRight() && !CheckOperationRight(u"INDIRIM SEC"_s, BillRef(mDm)))
        return;
    const double rateBefore = PricingBase().indOran;
    // The menu only takes the rate here; the charge writes it.
    const FormAssign noPost = [](QDialog* form) {
        if (auto* menu = qobject_cast<TFIndMenu*>(form))
            menu->SetPostsRate(false);
    };
    const int result = ShowModalForm(FormRegistry::Register<TFIndMenu>(), noPost, 0, parent);
    const double chosen = bill.FieldByName(u"INDORAN"_s).AsFloat();
    // Whatever the menu left in the bill's buffer is dropped, so the bill stays as stored.
    const qint64 counter = mDm.BillCounter();
    if (bill.HasChanges() || mDm.tAdsSatir->HasChanges()) {
        mDm.CloseBill();
        mDm.OpenBill(QString(), counter);
    }
    if (result != QDialog::Accepted || MinorUnits(chosen, 2) == MinorUnits(rateBefore, 2)) {
        Reprice();
        return;
    }
    mMenuRate = chosen;
    // The rate chosen in the menu wins over the account's standard discount.
    if (mDraft.payer.kind != PayerKind::None)
        mDraft.payer.indOran = chosen;
    Reprice();
}

qint64 OdaNoController::ShareValue(Share share) const
{
    return mDraft.shares.*ShareField(share);
}

void OdaNoController::SBFolyoClick()
{
    DefaultOdemeSekliniSec();
}

void OdaNoController::BtnNakitClick()
{
    if (RoomChargeSettings::CashButtonNeedsRight() && !CheckOperationRight(u"PESIN SATIS YAP"_s, BillRef(mDm)))
        return;
    // The cash folio is looked up by its room; a card typed before must not win over it.
    CardText.clear();
    RoomText = kCashFolioRoom;
    OdaBul();
    mDraft.shares = {};
    mDraft.shares.cash = Total();
}

void OdaNoController::btnKKClick()
{
    CardText.clear();
    RoomText = kCashFolioRoom;
    OdaBul();
    mDraft.shares = {};
    mDraft.shares.card = Total();
}

std::optional<QString> OdaNoController::SetShareText(Share share, const QString& text)
{
    const QString typed = text.trimmed();
    if (typed.isEmpty()) {
        mDraft.shares.*ShareField(share) = 0;
        return std::nullopt;
    }
    const std::optional<qint64> value = ParseShare(typed);
    if (!value) {
        static const QRegularExpression number(u"^[+-]?\\d+[.,]\\d+$"_s);
        return number.match(typed).hasMatch() ? kTooManyDecimals : kNotAnAmount;
    }
    // Typed cash above the total is refused rather than dropped.
    if (*value > Total() && *value > 0)
        return kAboveTotal;
    mDraft.shares.*ShareField(share) = *value;
    return std::nullopt;
}

PendingBillChanges OdaNoController::Pending() const
{
    PendingBillChanges pending;
    pending.baseStamp = mBase.stamp;
    const Payer& payer = mDraft.payer;
    pending.tur = payer.tur;
    pending.fkisino = payer.fkisino;
    pending.musteriKodu = payer.musteriKodu;
    pending.musteriAdi = payer.musteriAdi;
    pending.modano = payer.modano;
    pending.modaadi = payer.modaadi;
    pending.mkno = payer.mkno;
    pending.musteriId = payer.musteriId;
    pending.secIndId = mDraft.priced.secIndId;
    pending.indOran = mDraft.priced.indOran;
    pending.lines.reserve(mDraft.priced.lines.size());
    for (const DraftLine& line : mDraft.priced.lines)
        pending.lines.push_back({line.counter, line.salesGroup, line.indId, line.discount, line.unitPrice});
    return pending;
}

OdaNoController::Result OdaNoController::BtnYazClick(SettlementPrompts& prompts)
{
    if (!mCanCharge)
        return Result::Stopped;
    return Charge(prompts);
}

OdaNoController::Result OdaNoController::Charge(SettlementPrompts& prompts)
{
    RoomChargeCharge charge;
    charge.billCounter = mBase.counter;
    charge.shares = mDraft.shares;
    charge.total = Total();
    charge.tur = mDraft.payer.tur;
    charge.modano = mDraft.payer.modano;
    charge.print = true;
    charge.linesByPerson = FMain && FMain->ScreenSettings().PersonColumnVisible;
    charge.pending = Pending();

    RoomChargeSettlement settlement(mDm, mDb, prompts, mSignatures);
    switch (settlement.BtnYazChecks(charge)) {
    case ChargeCheck::Ok:
        break;
    case ChargeCheck::NeedsSignature:
        mPage = Page::Imza;
        return Result::Stopped;
    case ChargeCheck::Refused:
        return Result::Stopped;
    }
    const bool couldCharge = mCanCharge;
    const bool couldPrintAndExit = mCanPrintAndExit;
    mCanCharge = false;
    mCanPrintAndExit = false;
    if (settlement.OdemeAlveYazdir(charge).settled)
        return Result::Settled;
    // Nothing was written, but another terminal may have changed the bill: it is read again
    // and priced for the same payer, so another try starts from the bill as stored.
    mCanCharge = couldCharge;
    mCanPrintAndExit = couldPrintAndExit;
    try {
        mBase = mService.ReadBillBase(mBase.counter);
    } catch (const EDatabaseError& error) {
        KayitTemizle();
        SaveErrorLog(ErrorLogText(error));
        ShowStopped(EDatabaseError::UserText(error.ErrorKind()));
        DefaultOdemeSekliniSec();
        return Result::Stopped;
    }
    Reprice();
    return Result::Stopped;
}

OdaNoController::Result OdaNoController::BtnYaz2Click(SettlementPrompts& prompts, bool& loginAfter)
{
    loginAfter = false;
    // A room typed since the lookup takes "&Odaya İşle" away, not this button.
    if (!mCanPrintAndExit)
        return Result::Stopped;
    const Result result = Charge(prompts);
    loginAfter = true;
    return result;
}

void OdaNoController::BitBtn2Click()
{
    mDraft = RoomChargeDraft{};
    mCanCharge = false;
    mCanPrintAndExit = false;
}

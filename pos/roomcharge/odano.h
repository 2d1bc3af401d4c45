#pragma once

#include "roomchargepayer.h"
#include "settlementrows.h"

#include <QString>
#include <optional>

class QWidget;
class SettlementPrompts;
class SignatureStore;
class TFDM;
class TSorvanaDB;

// What the room-charge screen holds before the charge: the payer found, the bill's lines
// priced for it and the shares in kuruş. It reaches the database only through the charge.
struct RoomChargeDraft
{
    Payer payer;
    PricedDraft priced;
    SettlementShares shares;
};

// The room-charge screen "Oda No " without its window: the payer lookup by card or room, the
// keypad, the share buttons, "İndirim" and the two charge buttons, on the data module's open
// bill. The bill and its lines stay as written until the charge; "&Vazgeç" drops the draft.
class OdaNoController
{
public:
    // Nothing is owned.
    OdaNoController(TFDM& dm, TSorvanaDB& db, AccountChooser& chooser, const SignatureStore& signatures);

    // Posts the sales screen's held work on the bill, reads the bill as written and starts
    // the draft with the whole total on the folio. False when no bill is open or the post
    // was refused (the message was shown).
    bool FormShow();

    const RoomChargeDraft& Draft() const { return mDraft; }
    // The message line LMsg.
    const QString& Message() const { return mMessage; }
    // The message line says the room was found: good news, not a refusal.
    bool MessageIsGood() const;
    // LInd: the draft's line and bill discounts, "#,##0.00".
    QString DiscountText() const;
    // The total in kuruş the draft charges.
    qint64 Total() const;
    // The bill's key.
    qint64 BillCounter() const { return mBase.counter; }

    enum class Focus
    {
        Room,
        Card
    };
    Focus FocusTarget() const { return mFocus; }
    // "&Odaya İşle" and "&Yazdır && Çık" may charge: a lookup ran to its end.
    bool CanCharge() const { return mCanCharge; }
    bool CanPrintAndExit() const { return mCanPrintAndExit; }

    enum class Page
    {
        OdaSec,
        Detay,
        Imza
    };
    Page CurrentPage() const { return mPage; }
    void SetPage(Page page) { mPage = page; }

    // The room field EOdaNO and the card field EKartNo.
    QString RoomText, CardText;

    // A keypad key ("0" … "9", "T") into the room field when the keypad is for rooms only
    // or the room field has the focus, else into the card field.
    void KeypadKey(const QString& key, bool roomFocused);
    // "Sil": both fields emptied.
    void KeypadClear();
    // Enter in the card field (a card reader's last key): the room emptied, the reader's
    // texts removed, then "Oda Oku".
    void EKartNoEnter();
    // The cashier changed a field: the card disables both charge buttons, the room
    // "&Odaya İşle".
    void CardChanged();
    void RoomChanged();

    // "Oda Oku": the right "ODA BUL", then the lookup.
    void SBOKClick();
    // The lookup without the right: the payer, its refusals, limits and discounts; a refusal
    // is shown ("İşlem Durduruldu.") and leaves no payer.
    void OdaBul();
    // "İndirim": the lookup, then the bill-discount menu modally over `parent` (with the
    // right "INDIRIM SEC" while the discount menu needs it); the menu writes nothing, the
    // rate chosen goes into the draft and reaches the bill with the charge.
    void BitBtn1Click(QWidget* parent);

    enum class Share
    {
        Nakit,
        KKarti,
        Oda
    };
    qint64 ShareValue(Share share) const;
    // The whole total on the folio ("Oda").
    void SBFolyoClick();
    // "Nakit": the right "PESIN SATIS YAP" while "Nakit" needs it, the cash folio looked up
    // and the whole total cash.
    void BtnNakitClick();
    // "Kredi K.": the cash folio looked up and the whole total on the card.
    void btnKKClick();
    // A typed share (empty is 0); the refusal text, the draft unchanged, when it is no
    // amount with at most two decimals or above the total.
    std::optional<QString> SetShareText(Share share, const QString& text);

    enum class Result
    {
        Settled,
        Stopped
    };
    // "&Odaya İşle": the checks and the charge. A charge to a system folio throws EAbort
    // after its error box.
    Result BtnYazClick(SettlementPrompts& prompts);
    // "&Yazdır && Çık": as BtnYazClick; `loginAfter` tells the caller to show the waiter
    // login, which follows every outcome but the system folio's error box.
    Result BtnYaz2Click(SettlementPrompts& prompts, bool& loginAfter);
    // "&Vazgeç": the draft dropped; the bill stays as written.
    void BitBtn2Click();

    // The payer and line changes the charge is to write.
    PendingBillChanges Pending() const;

private:
    // The checks and the charge of both charge buttons.
    Result Charge(SettlementPrompts& prompts);
    void KayitTemizle();
    void OdaveIndirimBul();
    void DefaultOdemeSekliniSec();
    void Reprice();
    // The bill as read, with the rate chosen in "İndirim" when there is one.
    BillBase PricingBase() const;
    void ShowStopped(const QString& text);
    void SetLimits(const Payer& payer);

    TFDM& mDm;
    TSorvanaDB& mDb;
    AccountChooser& mChooser;
    const SignatureStore& mSignatures;
    RoomChargePayerService mService;
    BillBase mBase;
    // The bill-discount rate chosen in "İndirim", written only with the charge.
    std::optional<double> mMenuRate;
    RoomChargeDraft mDraft;
    QString mMessage;
    Focus mFocus = Focus::Card;
    Page mPage = Page::OdaSec;
    bool mCanCharge = false;
    bool mCanPrintAndExit = false;
    int mDecimals = 2;
};

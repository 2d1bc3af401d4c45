#pragma once

#include "settlementrows.h"

#include <QString>
#include <exception>
#include <optional>
#include <vector>

class TFDM;
class TSorvanaDB;

// What a settlement posts: the guest, staff and cash folios (the POS payment screen, the
// room charge), or the customer account (the restaurant and member payment screen).
enum class SettlementKind
{
    FolioAndCash,
    Account
};

// The points a settlement passes inside its transaction, in order; a probe hears each.
enum class SettlementStep
{
    Claimed,
    PendingWritten,
    Snapshot,
    Numbered,
    LimitChecked,
    StaffPosted,
    GuestPosted,
    CashPosted,
    CardPosted,
    AccountPosted,
    Closed,
    BeforeCommit,
};

// Hears the settlement's steps; a test throws or stops here to prove what a failure at that
// point leaves.
class SettlementProbe
{
public:
    virtual ~SettlementProbe() = default;
    virtual void Reached(SettlementStep step) = 0;
};

// The questions a settlement asks the user before its transaction.
class SettlementPrompts
{
public:
    virtual ~SettlementPrompts() = default;
    // The card type (a department code of group "KK"); none when the user chose none.
    virtual std::optional<QString> ChooseCardType() = 0;
};

// One settlement of the bill `billCounter`: its shares and the total the screen showed, in
// kuruş.
struct SettlementRequest
{
    qint64 billCounter = 0;
    SettlementKind kind = SettlementKind::FolioAndCash;
    SettlementShares shares;
    qint64 shownTotal = 0;
    bool print = true;
    // The closing printout groups the lines by person, as the sales screen shows them.
    bool linesByPerson = false;
    std::optional<qint64> accountCariId; // the customer of SettlementKind::Account
    // Payer and line changes the caller prepared without writing them; the settlement
    // writes them after its claim, refusing a bill changed since `baseStamp`.
    std::optional<PendingBillChanges> pending;
};

// How a settlement ended: the bill's receipt number when settled, else the refusal shown.
struct SettlementOutcome
{
    bool settled = false;
    qint64 fisNo = 0;
    QString refusal;
};

// Whether a failed settlement failed because the connection to the database was lost: the
// error says so, or (when the work was stopped without one) the connection is gone.
bool ConnectionWasLost(std::exception_ptr failure, const TSorvanaDB& db);
// What the cashier reads of a failed settlement: "İşlem Durduruldu." and why; a lost
// connection says that the bill is untouched and no payment was recorded.
QString SettlementStoppedText(const QString& reason, bool connectionLost);

// Takes the payment of the data module's bill: numbers it, posts the folio or account rows
// and closes it in one transaction (a savepoint inside the caller's), then prints it. The
// questions are asked before the transaction; a failure leaves the database as it was and
// the bill read again.
class SettlementService
{
public:
    // `dm`, `db`, `prompts` and `probe` are not owned; `probe` may be null.
    SettlementService(TFDM& dm, TSorvanaDB& db, SettlementPrompts& prompts, SettlementProbe* probe = nullptr);

    // The whole settlement, printing and closing the bill included. Never throws: a refusal
    // is shown and returned.
    SettlementOutcome Settle(const SettlementRequest& request);

    // The steps inside the transaction, on the bill read there; each throws on a refusal.
    void MisafirLimitKontrolu();
    void FisNoVer();
    bool MisafirFolyosunaIsle();
    void PesinHesabaYaz();
    bool OdenmezKontrolIsle();
    void CariHesabaIsle();

private:
    bool Prepare();
    void Post();
    void Reach(SettlementStep step);
    // With `registers`, the cash folio and both registers come in the header's round trip.
    BillSnapshot ReadSnapshot(bool registers = false);
    void Claim();
    // Every line of the bill with its counter, comment lines included, for the totals.
    std::vector<CountedTotalsLine> ReadTotalsLines();
    // The request's pending changes on the bill as read with `bill`, totals recomputed.
    BillSnapshot Overlaid(const BillSnapshot& bill, BillTotals* totals = nullptr);
    // Writes the pending changes after the claim; refuses a bill changed since the caller
    // read it.
    void WritePending();
    // The register codes of the cash and the card share.
    QString CashCode() const;
    QString CardCode() const;
    void DeleteBillRows();
    void InsertFolioRows(const std::vector<FolioRow>& rows);
    void InsertAccountRow(const AccountRow& row);
    void Close();
    PostingContext Context(qint64 folioNo) const;
    StaffPlan PlanForStaff(const BillSnapshot& bill);
    void AfterCommit();
    // The guest's limit, its maximum and the balance after this bill (kuruş); unchecked
    // when the setting is off, the bill a return or on the cash folio.
    struct GuestLimitFigures
    {
        bool checked = false;
        qint64 limit = 0, max = 0, after = 0;
    };
    GuestLimitFigures GuestFigures();

    TFDM& mDm;
    TSorvanaDB& mDb;
    SettlementPrompts& mPrompts;
    SettlementProbe* mProbe = nullptr;
    // The run under way: its request, the bill as read inside the transaction, the card
    // type chosen for it and the staff plan the user agreed to before the transaction.
    SettlementRequest mRequest;
    BillSnapshot mBill;
    QString mCardType;
    std::optional<StaffPlan::Kind> mAgreedStaffPlan;
    // The cash folio (KNO of the cash room) and whether the cash and card registers exist,
    // as read with the bill inside the transaction.
    struct CashRegisters
    {
        QVariant cashFolio;
        bool cash = false;
        bool card = false;
    };
    std::optional<CashRegisters> mRegisters;
};

// The receipt number of a bill of department `dept`: `currentFisNo` when the bill has one,
// else the next of counter "ADISYONFISNO" + `dept` in the caller's transaction. Throws the
// database error when the counter cannot be drawn.
qint64 ReceiptNumberFor(TSorvanaDB& db, const QString& dept, qint64 currentFisNo);

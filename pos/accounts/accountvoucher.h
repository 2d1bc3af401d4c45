#pragma once

#include "voucherkinds.h"

#include <QDate>
#include <QString>

#include <memory>
#include <optional>

class TDataSet;
class TDDSet;
class TField;
class TSorvanaDB;

// The controls a refused save sends the user back to.
enum class VoucherField {
    None,
    Date,
    FirstAccount,
    CounterAccount,
    Branch,
    DebitAmount,  // DBORC, in the voucher's currency
    CreditAmount, // DALACAK
    DebitLocal,   // BORC, in local currency
    CreditLocal,  // ALACAK
};

// Why a voucher was not saved: the message for a plain message box (empty when the focus
// alone tells it) and the control to correct.
struct VoucherRefusal
{
    QString message;
    VoucherField focus = VoucherField::None;
};

// One open-account voucher of CARIISL ("Cari Tahsilat ve Ödeme") with its rules, apart from
// any screen: the operation kind and the account lists it filters, the balances of the two
// accounts, the voucher currency and its local amounts, and one validation for every way
// of saving. The datasets are its own, on the connection it was given.
class AccountVoucher
{
public:
    // `userCode` stamps new vouchers (KYAPAN, at most 15 characters).
    AccountVoucher(TSorvanaDB& db, const QString& userCode);
    ~AccountVoucher();
    AccountVoucher(const AccountVoucher&) = delete;
    AccountVoucher& operator=(const AccountVoucher&) = delete;

    // The voucher row and the lists its controls choose from.
    TDDSet& Voucher() const { return *tCARIISL; }
    TDDSet& FirstAccounts() const { return *tCari; }
    TDDSet& CounterAccounts() const { return *tCari2; }
    TDDSet& Branches() const { return *tSube; }
    TDDSet& SpecialCodes() const { return *tOzelKod; }
    TDDSet& LedgerAccounts() const { return *tHesap; }
    TDDSet& Currencies() const { return *tDoviz; }

    // Opens the stored voucher `id` in edit mode, or a new one with its defaults for -1, and
    // the lists. A stored voucher that is not there ends the action with "Cari işlem
    // bulunamadı.". Database errors reach the caller.
    void Open(int id);
    bool IsNew() const;
    // The operation kind (index of VoucherKinds()).
    int Kind() const { return mKind; }
    const VoucherKind& KindRow() const { return VoucherKindAt(mKind); }
    // Chooses the kind: the account lists take its filters, ISLTUR its payment form, and the
    // amounts of a side the kind hides are cleared, so no hidden amount is ever saved.
    void SetKind(int index);
    // The branch can be chosen only by a user without a branch of his own.
    bool BranchChoosable() const;
    // The balances of the chosen accounts in the vouchers' currencies, " (B)" or " (A)"
    // marked; empty while none is chosen.
    QString FirstBalance() const { return mFirstBalance; }
    QString CounterBalance() const { return mCounterBalance; }

    // The local amounts from the currency amounts (the local currency: equal; another: times
    // its "KUR3" rate on the voucher date). A missing rate ends the action with its message.
    void TLHesapla();
    // The currency amounts from the local amounts where they differ from local / rate, in a
    // foreign voucher currency; nothing in the local currency.
    void DovizHesapla();

    // The one validation of every save: not posted to accounting, after the lock date, the
    // date, both accounts, the branch, an amount (a local one alone under a revaluation
    // description), the payment form, one side only, two accounts, their currencies.
    std::optional<VoucherRefusal> Check();
    // Check, then writes the voucher; a refusal or a database error leaves it in edit mode.
    // A lost connection is a refusal that says so.
    std::optional<VoucherRefusal> Save();
    // Save, then a new voucher of the same kind carrying the saved one's description.
    std::optional<VoucherRefusal> SaveAndNew();
    // Drops the edits of the voucher.
    void Cancel();

    // Vouchers written since Open, and the key of the last one (0 before any).
    int SavedCount() const { return mSaved; }
    int LastSavedId() const { return mLastSavedId; }
    // The last saved voucher with the titles of its two accounts (UNVANI, UNVANI2), as its
    // print shows it. Database errors reach the caller.
    std::unique_ptr<TDataSet> PrintRows() const;

private:
    // Save without its handling of a lost connection.
    std::optional<VoucherRefusal> SaveChecked();
    void NewRecord();
    void HookFields();
    void ApplyKind(int index);
    void FirstAccountChosen();
    void CounterAccountChosen();
    void DateChosen();
    // The account's currency (the base currency when it has none) and ledger account.
    struct AccountInfo
    {
        QString currency;
        QVariant ledgerId;
    };
    AccountInfo Account(const QVariant& cariId) const;
    QString BalanceOf(const QVariant& cariId) const;
    double Rate() const;
    bool LocalVoucher() const;
    QDate VoucherDate() const;
    std::optional<VoucherRefusal> CheckLockDate();
    std::optional<VoucherRefusal> CheckRequired();
    std::optional<VoucherRefusal> CheckCurrencies();
    TField& Field(const QString& name) const;

    TSorvanaDB& mDb;
    QString mUserCode;
    std::unique_ptr<TDDSet> tCARIISL;
    std::unique_ptr<TDDSet> tCari;
    std::unique_ptr<TDDSet> tCari2;
    std::unique_ptr<TDDSet> tSube;
    std::unique_ptr<TDDSet> tOzelKod;
    std::unique_ptr<TDDSet> tHesap;
    std::unique_ptr<TDDSet> tDoviz;
    int mKind = 0;
    QString mFirstBalance;
    QString mCounterBalance;
    QString mRevaluationMarker;
    // Set while the rules themselves write fields, so their own change handlers stay quiet.
    bool mQuiet = false;
    int mSaved = 0;
    int mLastSavedId = 0;
};

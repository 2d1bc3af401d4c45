/*
 * Edits one CARIISL row: begins or loads it, keeps dependent fields in step while it changes,
 * checks it and posts it. Open hooks rule methods to the validation of five fields, so a changed
 * account, date or currency amount runs its rule. The rules write fields themselves and set mQuiet
 * meanwhile, which keeps the hooks from running again. Save either returns a refusal and leaves
 * the row as typed, or posts it; SaveAndNew then begins the next row. A lost connection becomes a
 * refusal, while other database errors reach the caller.
 */
#include "accountvoucher.h"

#include "accountbalance.h"
#include "accountsettings.h"
#include "appglobals.h"
#include "billtotals.h"
#include "businessroutines.h"
#include "connectionlost.h"
#include "counters.h"
#include "edatabaseerror.h"
#include "dialogroutines.h"
#include "movementrules.h"
#include "sqlroutines.h"
#include "tddset.h"
#include "textutils.h"
#include "tsorvanadb.h"
#include "typedsettings.h"

#include <QDateTime>
#include <QScopedValueRollback>

using namespace Qt::StringLiterals;

namespace {

// Currency amounts are kept to the cent; local ones to the local currency's decimals.
constexpr int kCurrencyDecimals = 2;
// Added to the drawn counter: counter 1 gives document number 10001.
constexpr qint64 kDocumentNumberBase = 10000;

QString LocalCode()
{
    return LocalCurrency.isEmpty() ? u"TL"_s : LocalCurrency;
}

// The currency an account without one of its own counts in.
QString BaseCode()
{
    return BaseCurrency.isEmpty() ? LocalCode() : BaseCurrency;
}

// Blanks around a code and its case do not count: " usd" equals "USD".
bool SameCode(const QString& a, const QString& b)
{
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

// Compares whole minor units and not the double itself, so a remainder such as 0.001 at two
// decimals counts as empty.
bool Filled(double amount, int decimals)
{
    return MinorUnits(amount, decimals) != 0;
}

// Only prepares a list. Open opens the branch, group, ledger and currency lists; ApplyKind opens
// the two account lists, whose filter depends on the voucher kind.
std::unique_ptr<TDDSet> List(TSorvanaDB& db, const QString& name, const QString& table, const QString& columns,
                             const QString& order)
{
    auto list = std::make_unique<TDDSet>(&db);
    list->Name = name;
    list->eTableName = table;
    list->eColumns = columns;
    list->eOrder = order;
    list->SetReadOnly(true);
    return list;
}

} // namespace

AccountVoucher::AccountVoucher(TSorvanaDB& db, const QString& userCode) : mDb(db), mUserCode(userCode)
{
    // Not made by List, because this one is edited and must not be read-only.
    tCARIISL = std::make_unique<TDDSet>(&db);
    tCARIISL->Name = u"TCARIISL"_s;
    tCARIISL->eTableName = u"CARIISL"_s;
    tCari = List(db, u"tCari"_s, u"CARI"_s, u"CARIID, UNVANI"_s, u"UNVANI"_s);
    tCari2 = List(db, u"tCari2"_s, u"CARI"_s, u"CARIID, UNVANI"_s, u"UNVANI"_s);
    tSube = List(db, u"tSube"_s, u"SUBELER"_s, u"SUBEKODU, SUBEADI"_s, u"SUBEADI"_s);
    tOzelKod = List(db, u"tOzelKod"_s, u"FATGRUP"_s, u"GRUPADI"_s, u"GRUPADI"_s);
    // The ledger accounts are shown as "code:description".
    tHesap = List(db, u"tHesap"_s, u"UCHESAP"_s, u"HESAPID, KODU + ':' + ACIKLAMA AS HESAPADI"_s, u"KODU"_s);
    tDoviz = List(db, u"tDoviz"_s, u"DOVIZ"_s, u"KODU"_s, u"KODU"_s);
}

AccountVoucher::~AccountVoucher() = default;

TField& AccountVoucher::Field(const QString& name) const
{
    return tCARIISL->FieldByName(name);
}

// A negative id begins a new voucher; any other loads that row and aborts when it does not exist.
// In both cases the row is put into insert or edit before ApplyKind, because ApplyKind writes
// ISLTUR into it.
void AccountVoucher::Open(int id)
{
    // Read once per opening, so a marker changed in the settings counts from the next Open.
    mRevaluationMarker = AccountSettings::RevaluationMarker();
    mSaved = 0;
    mLastSavedId = 0;
    for (TDDSet* list : {tSube.get(), tOzelKod.get(), tHesap.get(), tDoviz.get()})
        list->CloseOpen();
    TDDSet& voucher = *tCARIISL;
    voucher.Close();
    if (id < 0) {
        // A query without rows still gives the dataset its fields, which HookFields and the new
        // row need.
        voucher.eFilter = NoRowsFilterSql();
        voucher.eFilterParams.clear();
    } else {
        voucher.eFilter = u"CARIISLID = :CARIISLID"_s;
        voucher.eFilterParams = {{u"CARIISLID"_s, id}};
    }
    voucher.CloseOpen();
    HookFields();
    if (id < 0) {
        NewRecord();
        ApplyKind(0);
    } else {
        if (voucher.IsEmpty())
            AbortWithError(u"Cari işlem bulunamadı."_s);
        voucher.Edit();
        ApplyKind(Field(u"ISLEMNO"_s).AsInteger());
        // Read here directly, since the account rules that otherwise set these texts run only when
        // an account is changed.
        mFirstBalance = BalanceOf(Field(u"CARIID"_s).Value());
        mCounterBalance = BalanceOf(Field(u"CARIID2"_s).Value());
    }
}

bool AccountVoucher::IsNew() const
{
    return tCARIISL->State() == dsInsert;
}

// Wraps each rule so that it is skipped while mQuiet is set. DOVIZ and the local amounts BORC and
// ALACAK get no hook here, so a local amount typed by hand stands until a currency amount changes.
void AccountVoucher::HookFields()
{
    const auto hook = [this](const QString& name, void (AccountVoucher::*rule)()) {
        Field(name).OnValidate = [this, rule](TField&) {
            if (!mQuiet)
                (this->*rule)();
        };
    };
    hook(u"CARIID"_s, &AccountVoucher::FirstAccountChosen);
    hook(u"CARIID2"_s, &AccountVoucher::CounterAccountChosen);
    hook(u"TARIH"_s, &AccountVoucher::DateChosen);
    hook(u"DBORC"_s, &AccountVoucher::TLHesapla);
    hook(u"DALACAK"_s, &AccountVoucher::TLHesapla);
}

void AccountVoucher::NewRecord()
{
    TDDSet& voucher = *tCARIISL;
    // Without this, the defaults below would run DateChosen and TLHesapla on a half-filled row.
    QScopedValueRollback quiet(mQuiet, true);
    // Drawn first: a failed draw ends the action before a row is begun.
    const qint64 documentNo = NextCounter(u"CARIEVRAKNO"_s, &mDb) + kDocumentNumberBase;
    voucher.Append();
    const QDate today = QDate::currentDate();
    Field(u"TARIH"_s).SetAsDateTime(today.startOfDay());
    // Starting the due date at today is what lets DateChosen move it along with the voucher date.
    Field(u"VADE"_s).SetAsDateTime(today.startOfDay());
    Field(u"KTARIH"_s).SetAsDateTime(QDateTime::currentDateTime());
    TField& user = Field(u"KYAPAN"_s);
    // Cut to the column's size, so a longer user code still fits.
    user.SetAsString(user.CutToSize(mUserCode));
    Field(u"DBORC"_s).SetAsFloat(0);
    Field(u"DALACAK"_s).SetAsFloat(0);
    Field(u"DOVIZ"_s).SetAsString(LocalCode());
    // For a user without a branch SKODU stays empty, and CheckRequired refuses the voucher until
    // one is chosen.
    if (!UserBranchCode.isEmpty())
        Field(u"SKODU"_s).SetAsString(UserBranchCode);
    Field(u"EVRAKNO"_s).SetAsString(QString::number(documentNo));
    mFirstBalance.clear();
    mCounterBalance.clear();
}

// Applies the kind and also zeroes the amounts on a side the new kind does not show, so no hidden
// amount stays behind. Open calls ApplyKind instead, which leaves the amounts of a loaded row
// alone.
void AccountVoucher::SetKind(int index)
{
    ApplyKind(index);
    const VoucherKind& kind = KindRow();
    // Quiet, so zeroing DBORC or DALACAK does not run TLHesapla; the local amounts are therefore
    // zeroed here as well.
    QScopedValueRollback quiet(mQuiet, true);
    if (!kind.ShowsDebit()) {
        Field(u"DBORC"_s).SetAsFloat(0);
        Field(u"BORC"_s).SetAsFloat(0);
    }
    if (!kind.ShowsCredit()) {
        Field(u"DALACAK"_s).SetAsFloat(0);
        Field(u"ALACAK"_s).SetAsFloat(0);
    }
}

// Needs the voucher row in insert or edit, because it writes ISLTUR. An index that is no voucher
// kind falls back to 0. The account lists are closed first and opened again at the end, so that
// they load with the new filters.
void AccountVoucher::ApplyKind(int index)
{
    mKind = IsVoucherKind(index) ? index : 0;
    const VoucherKind& kind = KindRow();
    tCari->Close();
    tCari2->Close();
    tCari->eFilter = kind.FirstFilter();
    tCari2->eFilter = kind.CounterFilter();
    {
        QScopedValueRollback quiet(mQuiet, true);
        Field(u"ISLTUR"_s).SetAsString(kind.Isltur());
    }
    tCari->CloseOpen();
    tCari2->CloseOpen();
}

bool AccountVoucher::BranchChoosable() const
{
    return UserBranchCode.isEmpty();
}

// Starts from defaults and replaces what the account has of its own. A null id, an unknown account
// and one with a blank currency all count in the base currency; the ledger id is taken from the
// row even when the currency is blank. Each call queries the database.
AccountVoucher::AccountInfo AccountVoucher::Account(const QVariant& cariId) const
{
    AccountInfo info{BaseCode(), {}};
    if (cariId.isNull())
        return info;
    QSqlQuery query = mDb.Exec(u"SELECT DOVIZ, HESAPID FROM CARI WHERE CARIID = ?"_s, {cariId});
    if (mDb.Next(query)) {
        const QString currency = query.value(0).toString().trimmed();
        if (!currency.isEmpty())
            info.currency = currency;
        info.ledgerId = query.value(1);
    }
    return info;
}

// No account gives an empty text, which differs from the balance text of an account that stands at
// zero.
QString AccountVoucher::BalanceOf(const QVariant& cariId) const
{
    if (cariId.isNull())
        return {};
    return BalanceText(CurrencyBalance(mDb, cariId.toInt()));
}

void AccountVoucher::FirstAccountChosen()
{
    const QVariant id = Field(u"CARIID"_s).Value();
    mFirstBalance = BalanceOf(id);
    const AccountInfo account = Account(id);
    QScopedValueRollback quiet(mQuiet, true);
    // An account in the base currency fits a voucher in any currency, so DOVIZ stays. With base
    // TL, choosing a USD account sets DOVIZ to USD.
    if (!SameCode(account.currency, BaseCode()))
        Field(u"DOVIZ"_s).SetAsString(account.currency);
    Field(u"CIHESAPID"_s).SetValue(account.ledgerId);
}

void AccountVoucher::CounterAccountChosen()
{
    const QVariant id = Field(u"CARIID2"_s).Value();
    mCounterBalance = BalanceOf(id);
    const AccountInfo counter = Account(id);
    const AccountInfo first = Account(Field(u"CARIID"_s).Value());
    // The counter account's own currency comes first, then the first account's, then the base.
    // With base TL, counter TL and first USD the voucher becomes USD. With counter EUR and first
    // USD it becomes EUR, and CheckCurrencies refuses that pair at saving.
    QString currency = BaseCode();
    if (!SameCode(counter.currency, BaseCode()))
        currency = counter.currency;
    else if (!SameCode(first.currency, BaseCode()))
        currency = first.currency;
    QScopedValueRollback quiet(mQuiet, true);
    Field(u"DOVIZ"_s).SetAsString(currency);
    Field(u"CIHESAPID2"_s).SetValue(counter.ledgerId);
    // DOVIZ may just have changed, so with a local credit present the currency amounts are worked
    // out again from the local ones.
    if (Filled(Field(u"ALACAK"_s).AsFloat(), Settings::LocalCurrencyDecimals()))
        DovizHesapla();
}

void AccountVoucher::DateChosen()
{
    TField& date = Field(u"TARIH"_s);
    if (date.IsNull())
        return;
    const QDate day = date.AsDateTime().date();
    // TARIH may be written below, which would otherwise call this rule again from within itself.
    QScopedValueRollback quiet(mQuiet, true);
    // The voucher keeps the date alone.
    if (date.AsDateTime().time() != QTime(0, 0))
        date.SetAsDateTime(day.startOfDay());
    TField& due = Field(u"VADE"_s);
    // The due date follows only while it is empty or still today. If today is 10 May and TARIH
    // becomes 3 May, a VADE of 10 May moves to 3 May, but one set to 30 June stays.
    if (due.IsNull() || due.AsDateTime().date() == QDate::currentDate())
        due.SetAsDateTime(day.startOfDay());
}

// The day whose exchange rate applies: the voucher's own, or today while TARIH is empty.
QDate AccountVoucher::VoucherDate() const
{
    const TField& date = Field(u"TARIH"_s);
    return date.IsNull() ? QDate::currentDate() : date.AsDateTime().date();
}

// A blank DOVIZ counts as local. TLHesapla then uses the rate 1 and DovizHesapla changes nothing.
bool AccountVoucher::LocalVoucher() const
{
    const QString currency = Field(u"DOVIZ"_s).AsString();
    return currency.trimmed().isEmpty() || SameCode(currency, LocalCode());
}

double AccountVoucher::Rate() const
{
    return GetExchangeRate(Field(u"DOVIZ"_s).AsString().trimmed(), u"KUR3"_s, VoucherDate());
}

// Works out the local amounts from the currency ones: 100 at a rate of 32.5 gives 3250. Both sides
// are overwritten, including a local amount typed by hand.
void AccountVoucher::TLHesapla()
{
    const double debit = Field(u"DBORC"_s).AsFloat();
    const double credit = Field(u"DALACAK"_s).AsFloat();
    const int decimals = Settings::LocalCurrencyDecimals();
    const double rate = LocalVoucher() ? 1.0 : Rate();
    QScopedValueRollback quiet(mQuiet, true);
    Field(u"BORC"_s).SetAsFloat(RoundToDecimals(debit * rate, decimals));
    Field(u"ALACAK"_s).SetAsFloat(RoundToDecimals(credit * rate, decimals));
}

// The reverse of TLHesapla: a local 3250 at 32.5 gives 100.00 in the voucher's currency.
void AccountVoucher::DovizHesapla()
{
    if (LocalVoucher())
        return;
    const double rate = Rate();
    // Without this, writing DBORC would run TLHesapla and replace the local amount with a rounded
    // product: 100 at rate 3 gives 33.33, which would come back as 99.99.
    QScopedValueRollback quiet(mQuiet, true);
    for (const auto& [local, currency] : {std::pair{u"BORC"_s, u"DBORC"_s}, std::pair{u"ALACAK"_s, u"DALACAK"_s}}) {
        const double quotient = RoundToDecimals(Field(local).AsFloat() / rate, kCurrencyDecimals);
        TField& amount = Field(currency);
        // Compared in cents, so an amount that already matches is not written again.
        if (MinorUnits(amount.AsFloat(), kCurrencyDecimals) != MinorUnits(quotient, kCurrencyDecimals))
            amount.SetAsFloat(quotient);
    }
}

// Tests the stored date as well as the new one. With the new date alone, a voucher could be moved
// out of a locked period; with the stored one alone, it could be moved into one. A new voucher has
// no stored date to test.
std::optional<VoucherRefusal> AccountVoucher::CheckLockDate()
{
    const TField& date = Field(u"TARIH"_s);
    const QVariant stored = date.OldValue();
    if (!IsNew() && !stored.isNull()) {
        if (std::optional<QString> locked = LockRefusal(stored.toDateTime().date()))
            return VoucherRefusal{*locked, VoucherField::Date};
    }
    if (!date.IsNull()) {
        if (std::optional<QString> locked = LockRefusal(date.AsDateTime().date()))
            return VoucherRefusal{*locked, VoucherField::Date};
    }
    return std::nullopt;
}

// Returns the first refusal found. One with an empty text names only the field, and
// VoucherField::None goes with a message that belongs to no single field.
std::optional<VoucherRefusal> AccountVoucher::CheckRequired()
{
    const VoucherKind& kind = KindRow();
    if (Field(u"TARIH"_s).IsNull())
        return VoucherRefusal{{}, VoucherField::Date};
    if (Field(u"CARIID"_s).IsNull())
        return VoucherRefusal{{}, VoucherField::FirstAccount};
    if (Field(u"CARIID2"_s).IsNull())
        return VoucherRefusal{{}, VoucherField::CounterAccount};
    // A user with a branch of his own has it by now: only a branch left unchosen is missing.
    if (Field(u"SKODU"_s).AsString().trimmed().isEmpty())
        return VoucherRefusal{u"Şube seçilmedi!"_s, VoucherField::Branch};
    const int local = Settings::LocalCurrencyDecimals();
    const bool debit = Filled(Field(u"DBORC"_s).AsFloat(), kCurrencyDecimals);
    const bool credit = Filled(Field(u"DALACAK"_s).AsFloat(), kCurrencyDecimals);
    // A revaluation may leave both currency amounts empty, though the local amount tested further
    // down is still required. The marker is tested for emptiness first because each text contains
    // the empty string, which would make every voucher a revaluation.
    const bool revaluation =
        !mRevaluationMarker.isEmpty() && Field(u"ACIKLAMA"_s).AsString().contains(mRevaluationMarker, Qt::CaseInsensitive);
    if (!revaluation && !debit && !credit)
        return VoucherRefusal{{}, kind.ShowsDebit() ? VoucherField::DebitAmount : VoucherField::CreditAmount};
    if (!Filled(Field(u"BORC"_s).AsFloat(), local) && !Filled(Field(u"ALACAK"_s).AsFloat(), local))
        return VoucherRefusal{{}, kind.ShowsDebit() ? VoucherField::DebitLocal : VoucherField::CreditLocal};
    if (Field(u"ISLTUR"_s).AsString().trimmed().isEmpty())
        return VoucherRefusal{u"Lütfen Ödeme Şeklini Belirleyiniz"_s, VoucherField::None};
    if (debit && credit)
        return VoucherRefusal{u"Borç ve Alacaktan Sadece Birisi Girilmelidir"_s, VoucherField::None};
    // Both ids are known to be filled here, since a missing account was refused above.
    if (Field(u"CARIID"_s).AsInteger() == Field(u"CARIID2"_s).AsInteger())
        return VoucherRefusal{u"Aynı Hesaplar Seçilemez"_s, VoucherField::None};
    return std::nullopt;
}

// An account in the base currency accepts any voucher; another needs DOVIZ to be its own. With
// base TL, a USD account in a EUR voucher is refused, and the message names the side and the
// currency.
std::optional<VoucherRefusal> AccountVoucher::CheckCurrencies()
{
    const QString currency = Field(u"DOVIZ"_s).AsString();
    const struct
    {
        const char16_t* side;
        const char16_t* field;
    } accounts[] = {{u"İlk Hesap ", u"CARIID"}, {u"Karşı Hesap ", u"CARIID2"}};
    for (const auto& account : accounts) {
        const QString own = Account(Field(QString::fromUtf16(account.field)).Value()).currency;
        if (!SameCode(own, BaseCode()) && !SameCode(own, currency))
            return VoucherRefusal{QString::fromUtf16(account.side) + own +
                                      u" Dövizi Kullanmaktadır. Döviz Türünü Değişitiriniz."_s,
                                  VoucherField::None};
    }
    return std::nullopt;
}

// The first refusal wins. The accounting mark and the lock date come first, so a voucher that may
// not change is refused before anything is written to it. CheckCurrencies runs last, when both
// accounts are known to be filled.
std::optional<VoucherRefusal> AccountVoucher::Check()
{
    if (Field(u"MUHFC"_s).AsInteger() > 0)
        return VoucherRefusal{u"Bu Cari İşlem Muhasebeleştiği İçin Değiştirilemez"_s, VoucherField::None};
    if (std::optional<VoucherRefusal> locked = CheckLockDate())
        return locked;
    // Filled in before CheckRequired, which refuses an empty branch.
    if (Field(u"SKODU"_s).AsString().trimmed().isEmpty() && !UserBranchCode.isEmpty()) {
        QScopedValueRollback quiet(mQuiet, true);
        Field(u"SKODU"_s).SetAsString(UserBranchCode);
    }
    if (std::optional<VoucherRefusal> missing = CheckRequired())
        return missing;
    return CheckCurrencies();
}

std::optional<VoucherRefusal> AccountVoucher::Save()
{
    try {
        return SaveChecked();
    } catch (const EDatabaseError& error) {
        if (error.ErrorKind() != EDatabaseError::Kind::ConnectionFailed)
            throw;
        // Wherever the loss was met (a check, the row), the voucher stays as typed; the next
        // try connects anew.
        SaveErrorLog(ErrorLogText(error));
        mDb.Close();
        return VoucherRefusal{ConnectionLostText(u"cari işlem kaydedilmedi."_s)};
    }
}

std::optional<VoucherRefusal> AccountVoucher::SaveChecked()
{
    if (std::optional<VoucherRefusal> refused = Check())
        return refused;
    const VoucherKind& kind = KindRow();
    {
        QScopedValueRollback quiet(mQuiet, true);
        // Stored so that Open can apply the same kind when the voucher is loaded again.
        Field(u"ISLEMNO"_s).SetAsInteger(mKind);
        if (Field(u"VADE"_s).IsNull())
            Field(u"VADE"_s).SetValue(Field(u"TARIH"_s).Value());
        if (!kind.ShowsCredit())
            Field(u"ALACAK"_s).SetAsFloat(0);
        if (!kind.ShowsDebit())
            Field(u"BORC"_s).SetAsFloat(0);
    }
    const int local = Settings::LocalCurrencyDecimals();
    // Check made sure of one local amount, but it may have stood on the side just zeroed. In that
    // case the local amounts are worked out again from the currency ones.
    if (!Filled(Field(u"BORC"_s).AsFloat(), local) && !Filled(Field(u"ALACAK"_s).AsFloat(), local))
        TLHesapla();
    // The count and the id follow the post, so when it throws they still describe the last voucher
    // stored. The id is read here because a new row has it only once posted.
    tCARIISL->Post();
    ++mSaved;
    mLastSavedId = Field(u"CARIISLID"_s).AsInteger();
    return std::nullopt;
}

// The old voucher is already stored when the new row is begun, so an error from NewRecord does not
// undo it. A refusal returns earlier and leaves the current row in place.
std::optional<VoucherRefusal> AccountVoucher::SaveAndNew()
{
    if (std::optional<VoucherRefusal> refused = Save())
        return refused;
    // Taken before NewRecord, which moves the dataset on to an empty row.
    const QString description = Field(u"ACIKLAMA"_s).AsString();
    NewRecord();
    // Needed although the kind stays the same: the new row has no ISLTUR yet, and the account
    // lists are loaded afresh. Its amounts are already zero, so SetKind is not needed.
    ApplyKind(mKind);
    QScopedValueRollback quiet(mQuiet, true);
    Field(u"ACIKLAMA"_s).SetAsString(description);
    return std::nullopt;
}

// Reads the last posted voucher from the database and not the row being edited, so after
// SaveAndNew it still finds the one just stored. The left joins keep the row even when an account
// has no CARI record. The caller owns the dataset.
std::unique_ptr<TDataSet> AccountVoucher::PrintRows() const
{
    auto rows = std::make_unique<TDataSet>(&mDb);
    rows->SetCommandText(u"SELECT CARIISL.*, C1.UNVANI AS UNVANI, C2.UNVANI AS UNVANI2 FROM CARIISL "
                         u"LEFT JOIN CARI C1 ON C1.CARIID = CARIISL.CARIID "
                         u"LEFT JOIN CARI C2 ON C2.CARIID = CARIISL.CARIID2 WHERE CARIISL.CARIISLID = :CARIISLID"_s);
    rows->ParamByName(u"CARIISLID"_s) = mLastSavedId;
    rows->Open();
    return rows;
}

// Acts only on an open dataset with a row in insert or edit; after a plain Save there is nothing
// to drop, so calling it then does no harm.
void AccountVoucher::Cancel()
{
    if (tCARIISL->Active() && tCARIISL->State() != dsBrowse)
        tCARIISL->Cancel();
}

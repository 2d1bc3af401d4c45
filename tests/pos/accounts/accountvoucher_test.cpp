// The open-account voucher's rules on both backends: the operation kinds and their lists,
// the currency and its local amounts, the balances, the one validation of every save, the
// lock date and two terminals saving at once.

#include "accountbalance.h"
#include "accountsfixture.h"
#include "accountvoucher.h"
#include "appglobals.h"
#include "eabort.h"
#include "sessionprobe.h"
#include "tddset.h"
#include "typedsettings.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Drives vouchers by field name against the accounts seeded in AccountsTest. Opened gives a
// voucher, Collection a complete one that would save, and most tests then change one thing and
// look at the refusal or at the stored rows.
class AccountVoucherTest : public AccountsTest
{
protected:
    // The id -1 starts a new voucher and another id loads that CARIISL row. Open throws EAbort for
    // an id that is not stored, and the unique_ptr then frees the voucher.
    std::unique_ptr<AccountVoucher> Opened(int id = -1, TSorvanaDB* db = nullptr)
    {
        auto voucher = std::make_unique<AccountVoucher>(db ? *db : Main(), Pos.CurrentWaiterCode);
        voucher->Open(id);
        return voucher;
    }

    // Writing a field also runs the voucher's own rules: an account can set DOVIZ, and DBORC fills
    // BORC. The order of Set calls therefore matters, and a call can throw EAbort when a rate is
    // missing.
    static void Set(AccountVoucher& voucher, const QString& field, const QVariant& value)
    {
        voucher.Voucher().FieldByName(field).SetValue(value);
    }
    // Returned as a QVariant so that a test can tell a null field from a zero or an empty text.
    static QVariant Get(const AccountVoucher& voucher, const QString& field)
    {
        return voucher.Voucher().FieldByName(field).Value();
    }

    // A complete collection (kind 0): `amount` from "Ali Veli" into "Merkez Kasa" at branch 01.
    std::unique_ptr<AccountVoucher> Collection(double amount = 100, TSorvanaDB* db = nullptr)
    {
        std::unique_ptr<AccountVoucher> voucher = Opened(-1, db);
        Fill(*voucher, amount);
        return voucher;
    }
    // The accounts come before the amount because they can change the currency it is converted in.
    // ALACAK is not set here: it follows DALACAK, so 100 in TL gives 100 in both.
    static void Fill(AccountVoucher& voucher, double amount)
    {
        Set(voucher, u"CARIID"_s, 1);
        Set(voucher, u"CARIID2"_s, 10);
        Set(voucher, u"SKODU"_s, u"01"_s);
        Set(voucher, u"DALACAK"_s, amount);
    }

    // Keeps the list's own order, which the tests compare too, and leaves its cursor at the end.
    static QStringList Titles(TDDSet& list)
    {
        QStringList titles;
        for (list.First(); !list.Eof(); list.Next())
            titles.append(list.FieldByName(u"UNVANI"_s).AsString());
        return titles;
    }
};

TEST_P(AccountVoucherTest, ANewVoucherStartsWithItsDefaults)
{
    std::unique_ptr<AccountVoucher> voucher = Opened();
    EXPECT_TRUE(voucher->IsNew());
    EXPECT_EQ(voucher->Kind(), 0);
    const QDate today = QDate::currentDate();
    // Document and due dates are stored at midnight, while KTARIH below holds the moment of entry
    // and so gets a minute's tolerance.
    EXPECT_EQ(Get(*voucher, u"TARIH"_s).toDateTime(), today.startOfDay());
    EXPECT_EQ(Get(*voucher, u"VADE"_s).toDateTime(), today.startOfDay());
    EXPECT_LE(qAbs(Get(*voucher, u"KTARIH"_s).toDateTime().secsTo(QDateTime::currentDateTime())), 60);
    // The waiter's code, all fifteen characters of it, not the waiter's name.
    EXPECT_EQ(Get(*voucher, u"KYAPAN"_s).toString(), u"G0123456789ABCD"_s);
    EXPECT_EQ(Get(*voucher, u"DOVIZ"_s).toString(), u"TL"_s);
    EXPECT_EQ(Get(*voucher, u"ISLTUR"_s).toString(), u"KASA"_s);
    EXPECT_EQ(Get(*voucher, u"EVRAKNO"_s).toString(), u"10001"_s);
    // Null and not a default branch: the user has to choose one, and a save without it is refused.
    EXPECT_TRUE(Get(*voucher, u"SKODU"_s).isNull());
    EXPECT_TRUE(voucher->BranchChoosable());
    // The first voucher was never saved, yet the second gets 10002: the number is used up on
    // opening, not on saving.
    EXPECT_EQ(Opened()->Voucher().FieldByName(u"EVRAKNO"_s).AsString(), u"10002"_s);

    // A user with a branch of his own gets it and cannot choose another.
    UserBranchCode = u"01"_s;
    // The branch is filled in while opening, so UserBranchCode has to be set before this call.
    std::unique_ptr<AccountVoucher> branch = Opened();
    EXPECT_EQ(Get(*branch, u"SKODU"_s).toString(), u"01"_s);
    EXPECT_FALSE(branch->BranchChoosable());
}

// What choosing one operation kind must give: the titles offered on either side, the payment form,
// and which of the debit and credit sides is shown.
struct KindCase
{
    int kind;
    QStringList first, counter;
    QString isltur;
    bool debit, credit;
};

// Titles stand in alphabetical order, not in id order: "Bar Kasa" is account 11 and comes before
// "Merkez Kasa", account 10.
const QStringList kCustomers{u"Ali Veli"_s, u"Berk Üye"_s, u"Dolar Cari"_s};
const QStringList kRegisters{u"Bar Kasa"_s, u"Merkez Kasa"_s};
const QStringList kBanks{u"Ziraat"_s};
const QStringList kOthers{u"Kira Gideri"_s};
const QStringList kAll{u"Ali Veli"_s, u"Bar Kasa"_s,    u"Berk Üye"_s, u"Dolar Cari"_s,
                       u"Kira Gideri"_s, u"Merkez Kasa"_s, u"Ziraat"_s};

// Each kind after kind 0, so that what a kind leaves open would show kind 0's lists.
TEST_P(AccountVoucherTest, EachKindFiltersTheListsAndSetsThePaymentForm)
{
    // Read {13, kRegisters, kOthers, DEKONT, true, false} as: a cash register first, an income or
    // expense account against it, and the debit side alone. Of the kinds listed here, 16 is the
    // only one showing both sides.
    const KindCase cases[] = {
        {0, kCustomers, kRegisters, u"KASA"_s, false, true},
        {1, kCustomers, kBanks, u"BANKA"_s, false, true},
        {2, kCustomers, kOthers, u"DEKONT"_s, false, true},
        {3, kCustomers, kRegisters, u"KASA"_s, true, false},
        {6, kCustomers, kCustomers, u"DEKONT"_s, false, true},
        {8, kRegisters, kBanks, u"BANKA"_s, false, true},
        {10, kBanks, kRegisters, u"KASA"_s, false, true},
        {13, kRegisters, kOthers, u"DEKONT"_s, true, false},
        {16, kAll, kAll, u"DEKONT"_s, true, true},
        {17, kAll, kAll, u"DEKONT"_s, false, true},
        {18, kAll, kAll, u"DEKONT"_s, false, true},
        {19, kAll, kAll, u"DEKONT"_s, false, true},
        {21, kCustomers, kOthers, u"DEKONT"_s, false, true},
    };
    // The table above covers 13 of these kinds; adding or removing a kind fails here, a reminder
    // to look at the table again.
    ASSERT_EQ(VoucherKinds().size(), 22u);
    std::unique_ptr<AccountVoucher> voucher = Opened();
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.kind);
        voucher->SetKind(0);
        voucher->SetKind(c.kind);
        EXPECT_EQ(Titles(voucher->FirstAccounts()), c.first);
        EXPECT_EQ(Titles(voucher->CounterAccounts()), c.counter);
        EXPECT_EQ(Get(*voucher, u"ISLTUR"_s).toString(), c.isltur);
        EXPECT_EQ(voucher->KindRow().ShowsDebit(), c.debit);
        EXPECT_EQ(voucher->KindRow().ShowsCredit(), c.credit);
    }
}

TEST_P(AccountVoucherTest, AKindThatHidesASideClearsItsAmounts)
{
    std::unique_ptr<AccountVoucher> voucher = Opened();
    // Kind 3 shows the debit side and kind 0 the credit side, so going from 3 to 0 hides the
    // amount typed below.
    voucher->SetKind(3);
    Set(*voucher, u"DBORC"_s, 100.0);
    EXPECT_DOUBLE_EQ(Get(*voucher, u"BORC"_s).toDouble(), 100);
    voucher->SetKind(0);
    // Both the currency amount and the local one must go, or a debit the user can no longer see
    // would stay in the voucher.
    for (const QString& field : {u"DBORC"_s, u"BORC"_s})
        EXPECT_DOUBLE_EQ(Get(*voucher, field).toDouble(), 0) << field.toStdString();
}

// A dollar voucher at a KUR3 rate of 30: the local amount follows the dollar amount, and the
// recalculation takes a changed local amount back to dollars.
TEST_P(AccountVoucherTest, AForeignVoucherKeepsItsLocalAmountAtTheDaysRate)
{
    // Used at the end of the test: it has a currency of its own and the ledger account 77.
    Account(4, u"C4"_s, u"Euro Cari"_s, u"CARI"_s, u"EURO"_s, 77);
    std::unique_ptr<AccountVoucher> voucher = Opened();
    voucher->SetKind(3);
    Set(*voucher, u"CARIID"_s, 3);
    EXPECT_EQ(Get(*voucher, u"DOVIZ"_s).toString(), u"USD"_s);
    Set(*voucher, u"CARIID2"_s, 10);
    // The counter account has no currency of its own: the first account's stays.
    EXPECT_EQ(Get(*voucher, u"DOVIZ"_s).toString(), u"USD"_s);
    Set(*voucher, u"SKODU"_s, u"01"_s);
    Set(*voucher, u"DBORC"_s, 100.0);
    // 100 dollars at the seeded rate of 30 make 3000.
    EXPECT_DOUBLE_EQ(Get(*voucher, u"BORC"_s).toDouble(), 3000);
    Set(*voucher, u"BORC"_s, 3300.0);
    // Setting BORC alone does not move DBORC; this call does, 3300 / 30 = 110.
    voucher->DovizHesapla();
    EXPECT_DOUBLE_EQ(Get(*voucher, u"DBORC"_s).toDouble(), 110);
    // The local amount stays as typed and is not worked out again from the new dollar amount.
    EXPECT_DOUBLE_EQ(Get(*voucher, u"BORC"_s).toDouble(), 3300);
    // Save returns the refusal, so an empty optional means the voucher was written.
    ASSERT_FALSE(voucher->Save());
    EXPECT_EQ(Vouchers(), (QList<VoucherRow>{{3, 10, 3, u"KASA"_s, 3300, 0, 110, 0, u"USD"_s}}));

    // In the local currency the recalculation changes nothing.
    std::unique_ptr<AccountVoucher> local = Collection(100);
    Set(*local, u"ALACAK"_s, 120.0);
    local->DovizHesapla();
    EXPECT_DOUBLE_EQ(Get(*local, u"DALACAK"_s).toDouble(), 100);

    // A counter account with a currency of its own gives it to the voucher, and its ledger
    // account to CIHESAPID2.
    std::unique_ptr<AccountVoucher> euro = Opened();
    // Kind 6 offers customers on both sides, which lets account 4 stand as the counter account.
    euro->SetKind(6);
    Set(*euro, u"CARIID"_s, 1);
    Set(*euro, u"CARIID2"_s, 4);
    EXPECT_EQ(Get(*euro, u"DOVIZ"_s).toString(), u"EURO"_s);
    EXPECT_EQ(Get(*euro, u"CIHESAPID2"_s).toInt(), 77);
}

TEST_P(AccountVoucherTest, AMissingRateRefusesTheAmountAndSaysSo)
{
    std::unique_ptr<AccountVoucher> voucher = Opened();
    voucher->SetKind(3);
    Set(*voucher, u"CARIID"_s, 3);
    // The fixture stores a rate for today alone, and an earlier day's rate is not carried forward.
    const QDate tomorrow = QDate::currentDate().addDays(1);
    // The date must change before the amount is set, since the rate is looked up when the amount
    // is written.
    Set(*voucher, u"TARIH"_s, tomorrow.startOfDay());
    EXPECT_THROW(Set(*voucher, u"DBORC"_s, 100.0), EAbort);
    // The setter throws before the amount is kept, so no dollar amount is left without its local
    // one.
    EXPECT_DOUBLE_EQ(Get(*voucher, u"DBORC"_s).toDouble(), 0);
    EXPECT_EQ(Dialogs().Texts(),
              QStringList{u"USD dövizi için %1 tarihli kur bulunamadı."_s.arg(tomorrow.toString(u"dd.MM.yyyy"_s))});
}

TEST_P(AccountVoucherTest, AccountsOfAnotherCurrencyRefuseTheVoucher)
{
    Account(4, u"C4"_s, u"Euro Cari"_s, u"CARI"_s, u"EURO"_s);
    const struct
    {
        const char* name;
        int first, counter;
        QString currency, message;
    } cases[] = {
        {"first account in dollars", 3, 10, u"TL"_s,
         u"İlk Hesap USD Dövizi Kullanmaktadır. Döviz Türünü Değişitiriniz."_s},
        {"counter account in euros", 1, 4, u"USD"_s,
         u"Karşı Hesap EURO Dövizi Kullanmaktadır. Döviz Türünü Değişitiriniz."_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<AccountVoucher> voucher = Opened();
        voucher->SetKind(6);
        Set(*voucher, u"CARIID"_s, c.first);
        Set(*voucher, u"CARIID2"_s, c.counter);
        Set(*voucher, u"SKODU"_s, u"01"_s);
        // Set after both accounts, because choosing an account with a currency would overwrite it.
        Set(*voucher, u"DOVIZ"_s, c.currency);
        // The second case uses USD, which has a rate today (10 x 30 = 300), so the amount is
        // accepted and the refusal comes from the currency check in Save.
        Set(*voucher, u"DALACAK"_s, 10.0);
        const std::optional<VoucherRefusal> refused = voucher->Save();
        // Fatal, since the next line reads through the optional.
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->message, c.message);
    }
    EXPECT_EQ(VoucherCount(), 0);
}

// An account's balance counts the movements naming it on either side: as first account as
// written, as counter account the other way round.
TEST_P(AccountVoucherTest, ChoosingAnAccountShowsItsBalance)
{
    // Account 1 is credited 500 against account 10, then stands as counter account to a credit of
    // 200 on account 20, which counts as a debit for it: 200 - 500 = -300, shown as "300,00 (A)".
    Movement(1, 10, 0, 500);
    Movement(20, 1, 0, 200);
    std::unique_ptr<AccountVoucher> voucher = Opened();
    // With no account chosen the text is empty, not a zero balance.
    EXPECT_EQ(voucher->FirstBalance(), QString());
    Set(*voucher, u"CARIID"_s, 1);
    EXPECT_EQ(voucher->FirstBalance(), u"300,00 (A)"_s);
    Set(*voucher, u"CARIID2"_s, 10);
    // The counter side of the 500 credit is a debit, hence the (B).
    EXPECT_EQ(voucher->CounterBalance(), u"500,00 (B)"_s);
    // The functions return debit minus credit, so a credit balance is negative; an account without
    // movements, as below, gives 0.
    EXPECT_DOUBLE_EQ(CurrencyBalance(Main(), 20), -200);
    EXPECT_DOUBLE_EQ(LocalBalance(Main(), 2), 0);
}

// A change that spoils a complete collection, and the refusal it must bring. An empty message
// means the focus alone tells the user what is missing; VoucherField::None means no field is
// pointed out.
struct RefusedCase
{
    const char* name;
    std::function<void(AccountVoucher&)> change;
    QString message;
    VoucherField focus;
};

// Every save runs one validation: "Kaydet" and "Kaydet ve &Yeni" refuse the same vouchers
// with the same message and focus, and write nothing.
TEST_P(AccountVoucherTest, EverySaveRunsTheSameValidation)
{
    const RefusedCase cases[] = {
        {"no date", [](AccountVoucher& v) { Set(v, u"TARIH"_s, QVariant()); }, {}, VoucherField::Date},
        {"no first account", [](AccountVoucher& v) { Set(v, u"CARIID"_s, QVariant()); }, {},
         VoucherField::FirstAccount},
        {"no counter account", [](AccountVoucher& v) { Set(v, u"CARIID2"_s, QVariant()); }, {},
         VoucherField::CounterAccount},
        {"no branch", [](AccountVoucher& v) { Set(v, u"SKODU"_s, QVariant()); }, u"Şube seçilmedi!"_s,
         VoucherField::Branch},
        {"no amount", [](AccountVoucher& v) { Set(v, u"DALACAK"_s, 0.0); }, {}, VoucherField::CreditAmount},
        {"no local amount", [](AccountVoucher& v) { Set(v, u"ALACAK"_s, 0.0); }, {}, VoucherField::CreditLocal},
        {"no payment form", [](AccountVoucher& v) { Set(v, u"ISLTUR"_s, QVariant()); },
         u"Lütfen Ödeme Şeklini Belirleyiniz"_s, VoucherField::None},
        {"both sides",
         [](AccountVoucher& v) {
             // Kind 0 hides the debit side, so the kind changes first. The rule compares the
             // currency amounts: DALACAK 100 with DBORC 40 is refused, while local amounts on both
             // sides can be saved, as KindSixteenKeepsBothLocalAmountsOnEveryPath shows.
             v.SetKind(16);
             Set(v, u"DALACAK"_s, 100.0);
             Set(v, u"DBORC"_s, 40.0);
         },
         u"Borç ve Alacaktan Sadece Birisi Girilmelidir"_s, VoucherField::None},
        {"same account twice", [](AccountVoucher& v) { Set(v, u"CARIID2"_s, 1); }, u"Aynı Hesaplar Seçilemez"_s,
         VoucherField::None},
        {"posted to accounting", [](AccountVoucher& v) { Set(v, u"MUHFC"_s, 7); },
         u"Bu Cari İşlem Muhasebeleştiği İçin Değiştirilemez"_s, VoucherField::None},
        {"dated on the lock date",
         [](AccountVoucher&) { ASSERT_TRUE(Settings::SetLockDate(QDate::currentDate())); },
         u"Kilit Tarihinden Önceki İşlemler Değişitirilip, Silinemez !"_s, VoucherField::Date},
    };
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Both buttons start from a fresh voucher, because a refused one keeps the change made to
        // it.
        for (const bool andNew : {false, true}) {
            SCOPED_TRACE(andNew ? "Kaydet ve Yeni" : "Kaydet");
            // Complete as built, so whatever is refused below is due to the case's change.
            std::unique_ptr<AccountVoucher> voucher = Collection();
            c.change(*voucher);
            const std::optional<VoucherRefusal> refused = andNew ? voucher->SaveAndNew() : voucher->Save();
            ASSERT_TRUE(refused);
            EXPECT_EQ(refused->message, c.message);
            EXPECT_EQ(refused->focus, c.focus);
            // Left as it was for the correction.
            EXPECT_EQ(voucher->Voucher().State(), dsInsert);
            // A refused voucher must not count as saved, even when SaveAndNew was the button.
            EXPECT_EQ(voucher->SavedCount(), 0);
        }
        // The last case writes a lock date into CONFIG, where it would outlast the vouchers; an
        // empty value lifts it.
        ASSERT_TRUE(WriteConfig(u"Sistem"_s, u"Kilitleme Tarihi"_s, QString()));
    }
    EXPECT_EQ(VoucherCount(), 0);
}

// A connection lost under a save, through either button, is a refusal that says so; the
// voucher stays as typed and the next save writes it once. SQLite reopens a closed file
// unnoticed outside a transaction, so only the server can lose the save's session.
TEST_P(AccountVoucherTest, ALostConnectionIsRefusedBySoAndTheNextSaveWritesOnce)
{
    if (Backend() == SqlBackend::Sqlite)
        GTEST_SKIP() << "a closed SQLite file is reopened by the next statement";
    // Main()'s session is the one being ended, so the order has to come over another connection.
    auto other = SecondConnection();
    int expected = 0;
    for (const bool andNew : {false, true}) {
        SCOPED_TRACE(andNew ? "Kaydet ve Yeni" : "Kaydet");
        std::unique_ptr<AccountVoucher> voucher = Collection();
        // The voucher is opened and filled first, since that needs the database; the loss then
        // hits the save itself.
        EndSession(Main(), *other);
        const std::optional<VoucherRefusal> refused = andNew ? voucher->SaveAndNew() : voucher->Save();
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->message,
                  u"Veritabanı bağlantısı koptu: cari işlem kaydedilmedi. Bağlantı gelince yeniden deneyin."_s);
        EXPECT_EQ(refused->focus, VoucherField::None);
        EXPECT_EQ(voucher->Voucher().State(), dsInsert);
        EXPECT_EQ(voucher->SavedCount(), 0);
        // 0 in the first round and 1 in the second, which still holds the first round's voucher.
        EXPECT_EQ(VoucherCount(), expected);

        // The same object is saved again without retyping a field.
        EXPECT_FALSE(andNew ? voucher->SaveAndNew() : voucher->Save());
        // The count belongs to the voucher object, so it is 1 in both rounds while the table
        // grows.
        EXPECT_EQ(voucher->SavedCount(), 1);
        // Exactly one more row: had the failed save reached the table after all, there would be
        // two.
        EXPECT_EQ(VoucherCount(), ++expected);
    }
}

// A description with the revaluation words may carry a local amount alone, whichever button
// saves it.
TEST_P(AccountVoucherTest, ARevaluationSavesALocalAmountAloneOnEveryPath)
{
    for (const bool andNew : {false, true}) {
        SCOPED_TRACE(andNew);
        // DALACAK is 0, which an ordinary collection is refused for.
        std::unique_ptr<AccountVoucher> voucher = Collection(0);
        // The words stand in the middle of a longer text, so they are searched for and not
        // compared with the whole description.
        Set(*voucher, u"ACIKLAMA"_s, u"Mart Kur Degerleme farkı"_s);
        // Writing the local amount leaves DALACAK at 0, as the stored rows below confirm.
        Set(*voucher, u"ALACAK"_s, 250.0);
        EXPECT_FALSE(andNew ? voucher->SaveAndNew() : voucher->Save());
    }
    EXPECT_EQ(Vouchers(), (QList<VoucherRow>{{1, 10, 0, u"KASA"_s, 0, 250, 0, 0, u"TL"_s},
                                             {1, 10, 0, u"KASA"_s, 0, 250, 0, 0, u"TL"_s}}));
}

// Kind 16 shows both sides: both local amounts are kept, whichever button saves it.
TEST_P(AccountVoucherTest, KindSixteenKeepsBothLocalAmountsOnEveryPath)
{
    for (const bool andNew : {false, true}) {
        SCOPED_TRACE(andNew);
        std::unique_ptr<AccountVoucher> voucher = Opened();
        // The kind is chosen before the amounts, because changing it can clear a side.
        voucher->SetKind(16);
        Set(*voucher, u"CARIID"_s, 1);
        Set(*voucher, u"CARIID2"_s, 30);
        Set(*voucher, u"SKODU"_s, u"01"_s);
        // Fills BORC with 100 as well, the currency being TL.
        Set(*voucher, u"DBORC"_s, 100.0);
        // Sets the local credit alone. DALACAK stays 0, so the voucher does not count as having
        // both sides and is accepted.
        Set(*voucher, u"ALACAK"_s, 18.0);
        EXPECT_FALSE(andNew ? voucher->SaveAndNew() : voucher->Save());
    }
    EXPECT_EQ(Vouchers(), (QList<VoucherRow>{{1, 30, 16, u"DEKONT"_s, 100, 18, 100, 0, u"TL"_s},
                                             {1, 30, 16, u"DEKONT"_s, 100, 18, 100, 0, u"TL"_s}}));
}

TEST_P(AccountVoucherTest, SaveAndNewStartsTheNextVoucherOfTheSameKind)
{
    std::unique_ptr<AccountVoucher> voucher = Opened();
    voucher->SetKind(3);
    Set(*voucher, u"CARIID"_s, 2);
    Set(*voucher, u"CARIID2"_s, 11);
    Set(*voucher, u"SKODU"_s, u"01"_s);
    Set(*voucher, u"ACIKLAMA"_s, u"Haftalık avans"_s);
    Set(*voucher, u"DBORC"_s, 75.0);
    // After success the same object already holds the next voucher, so the fields read below are
    // the new one's.
    ASSERT_FALSE(voucher->SaveAndNew());
    // Kept now because the second save replaces it.
    const int first = voucher->LastSavedId();
    EXPECT_GT(first, 0);
    EXPECT_TRUE(voucher->IsNew());
    EXPECT_EQ(voucher->Kind(), 3);
    // The description, kind and payment form carry over; the number is new and the first account
    // is empty again.
    EXPECT_EQ(Get(*voucher, u"ACIKLAMA"_s).toString(), u"Haftalık avans"_s);
    EXPECT_EQ(Get(*voucher, u"ISLTUR"_s).toString(), u"KASA"_s);
    EXPECT_EQ(Get(*voucher, u"EVRAKNO"_s).toString(), u"10002"_s);
    EXPECT_TRUE(Get(*voucher, u"CARIID"_s).isNull());
    Set(*voucher, u"CARIID"_s, 1);
    Set(*voucher, u"CARIID2"_s, 11);
    Set(*voucher, u"SKODU"_s, u"01"_s);
    Set(*voucher, u"DBORC"_s, 25.0);
    ASSERT_FALSE(voucher->Save());
    // Counts both saves, the one by SaveAndNew and the one by Save.
    EXPECT_EQ(voucher->SavedCount(), 2);
    EXPECT_GT(voucher->LastSavedId(), first);
    EXPECT_EQ(Vouchers(), (QList<VoucherRow>{{2, 11, 3, u"KASA"_s, 75, 0, 75, 0, u"TL"_s},
                                             {1, 11, 3, u"KASA"_s, 25, 0, 25, 0, u"TL"_s}}));
    EXPECT_EQ(Scalar(u"SELECT ACIKLAMA FROM CARIISL WHERE CARIISLID = ?"_s, {voucher->LastSavedId()}).toString(),
              u"Haftalık avans"_s);
}

// No lock date is in force until one is set, and looking for it writes nothing.
TEST_P(AccountVoucherTest, WithoutALockDateEveryDateSavesAndNoSettingIsWritten)
{
    std::unique_ptr<AccountVoucher> voucher = Collection();
    // A date this old has no rate stored, which does no harm because the voucher is in the local
    // currency.
    Set(*voucher, u"TARIH"_s, QDate(2001, 1, 1).startOfDay());
    EXPECT_FALSE(voucher->Save());
    EXPECT_EQ(VoucherCount(), 1);
    EXPECT_FALSE(ConfigRow(u"Sistem"_s, u"Kilitleme Tarihi"_s));
    // An unset lock date is an empty optional, not some default date.
    EXPECT_FALSE(Settings::LockDate());
}

// A stored voucher dated on the lock date stays as it is; one dated the day after may change,
// but not onto the lock date.
TEST_P(AccountVoucherTest, TheLockDateKeepsEditedVouchersOnOrBeforeIt)
{
    const QDate lock = QDate::currentDate().addDays(-10);
    ASSERT_TRUE(Settings::SetLockDate(lock));
    // Stored in ISO form, whatever format the user sees.
    EXPECT_EQ(Scalar(u"SELECT VALUESTR FROM CONFIG WHERE KEYNAME = 'Kilitleme Tarihi'"_s).toString(),
              lock.toString(Qt::ISODate));
    // One movement exactly on the lock date and one a day later, to test both sides of the
    // boundary.
    const int onLock = Movement(1, 10, 0, 100, lock);
    const int after = Movement(1, 10, 0, 100, lock.addDays(1));
    const QString kLocked = u"Kilit Tarihinden Önceki İşlemler Değişitirilip, Silinemez !"_s;

    std::unique_ptr<AccountVoucher> locked = Opened(onLock);
    Set(*locked, u"ACIKLAMA"_s, u"düzeltme"_s);
    // The new date lies after the lock, yet the save is refused: the date already stored counts as
    // well, so a locked voucher cannot be moved out.
    Set(*locked, u"TARIH"_s, lock.addDays(5).startOfDay());
    std::optional<VoucherRefusal> refused = locked->Save();
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->message, kLocked);

    std::unique_ptr<AccountVoucher> moved = Opened(after);
    // The opposite direction: the stored date is free, but the new one falls on the lock date,
    // which is itself locked.
    Set(*moved, u"TARIH"_s, lock.startOfDay());
    refused = moved->Save();
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->message, kLocked);
    // Gives up the refused change before the same row is opened again below.
    moved->Cancel();

    // A new voucher before the lock date is refused as well, and nothing is written.
    std::unique_ptr<AccountVoucher> early = Collection();
    Set(*early, u"TARIH"_s, lock.addDays(-3).startOfDay());
    refused = early->SaveAndNew();
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->message, kLocked);
    // The two rows are the movements inserted above; none of the refused saves added one.
    EXPECT_EQ(VoucherCount(), 2);

    std::unique_ptr<AccountVoucher> open = Opened(after);
    EXPECT_EQ(open->Kind(), 0);
    Set(*open, u"ACIKLAMA"_s, u"düzeltme"_s);
    EXPECT_FALSE(open->Save());
    EXPECT_EQ(Scalar(u"SELECT ACIKLAMA FROM CARIISL WHERE CARIISLID = ?"_s, {after}).toString(), u"düzeltme"_s);
    // Movement writes no description, so null shows that the refused edit left the row alone.
    EXPECT_TRUE(Scalar(u"SELECT ACIKLAMA FROM CARIISL WHERE CARIISLID = ?"_s, {onLock}).isNull());
    EXPECT_EQ(VoucherCount(), 2);
}

TEST_P(AccountVoucherTest, TheLockDateReadsAnOlderTurkishDateAndRefusesOneItCannotRead)
{
    const QDate lock = QDate::currentDate().addDays(-1);
    // Written straight into CONFIG, since SetLockDate would store the ISO form.
    SetConfig(u"Sistem"_s, u"Kilitleme Tarihi"_s, lock.toString(u"dd.MM.yyyy"_s));
    EXPECT_EQ(Settings::LockDate(), lock);
    std::unique_ptr<AccountVoucher> voucher = Collection();
    Set(*voucher, u"TARIH"_s, lock.startOfDay());
    std::optional<VoucherRefusal> refused = voucher->Save();
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->focus, VoucherField::Date);

    // A value that is no date does not count as "no lock": a voucher dated today is refused, and
    // the message quotes the stored text.
    SetConfig(u"Sistem"_s, u"Kilitleme Tarihi"_s, u"geçen ay"_s);
    std::unique_ptr<AccountVoucher> unreadable = Collection();
    refused = unreadable->Save();
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->message, u"Kilitleme tarihi okunamadı: geçen ay"_s);
    EXPECT_EQ(VoucherCount(), 0);
}

TEST_P(AccountVoucherTest, AStoredVoucherOpensWithItsKindAndBalances)
{
    const int id = Movement(1, 10, 0, 80);
    // Movement writes kind 0, so the row is turned into kind 8 with a payment form that kind does
    // not use.
    Main().Exec(u"UPDATE CARIISL SET ISLEMNO = 8, ISLTUR = 'X' WHERE CARIISLID = ?"_s, {id});
    std::unique_ptr<AccountVoucher> voucher = Opened(id);
    EXPECT_FALSE(voucher->IsNew());
    EXPECT_EQ(voucher->Kind(), 8);
    // The payment form follows the kind on opening, so the stored 'X' gives way to kind 8's BANKA.
    EXPECT_EQ(Get(*voucher, u"ISLTUR"_s).toString(), u"BANKA"_s);
    // The balances are there at once, without an account being chosen again: 80 credit for account
    // 1, the same 80 as debit for account 10.
    EXPECT_EQ(voucher->FirstBalance(), u"80,00 (A)"_s);
    EXPECT_EQ(voucher->CounterBalance(), u"80,00 (B)"_s);
    // No row has this id; the user gets the message and the caller the exception.
    EXPECT_THROW(Opened(id + 100), EAbort);
    EXPECT_EQ(Dialogs().Texts().last(), u"Cari işlem bulunamadı."_s);
}

// Two terminals save a voucher for one account at once: both are written with their own
// keys and document numbers, and each terminal reads the balance of both.
TEST_P(AccountVoucherTest, TwoTerminalsSavingForOneAccountBothCount)
{
    std::unique_ptr<TSorvanaDB> other = SecondConnection();
    std::unique_ptr<AccountVoucher> here = Collection(100);
    // Both vouchers are open before either is saved, so their numbers must already differ at this
    // point.
    std::unique_ptr<AccountVoucher> there = Collection(50, other.get());
    EXPECT_NE(Get(*here, u"EVRAKNO"_s), Get(*there, u"EVRAKNO"_s));
    // Saved in the opposite order to opening, so neither key nor number may depend on who came
    // first.
    ASSERT_FALSE(there->Save());
    ASSERT_FALSE(here->Save());
    EXPECT_NE(here->LastSavedId(), there->LastSavedId());
    EXPECT_EQ(VoucherCount(), 2);
    for (TSorvanaDB* db : {&Main(), other.get()}) {
        // Credits of 100 and 50 make -150 for the customer, and the register on the other side has
        // +150.
        EXPECT_DOUBLE_EQ(CurrencyBalance(*db, 1), -150);
        EXPECT_DOUBLE_EQ(LocalBalance(*db, 1), -150);
        EXPECT_DOUBLE_EQ(LocalBalance(*db, 10), 150);
    }
    // A voucher opened afterwards shows the total of both terminals, not just the 100 saved over
    // its own connection.
    std::unique_ptr<AccountVoucher> next = Opened();
    Set(*next, u"CARIID"_s, 1);
    EXPECT_EQ(next->FirstBalance(), u"150,00 (A)"_s);
}

// A TEST_P suite runs nothing until it is instantiated, so this line is what makes the tests above
// run.
KAVIX_BOTH_BACKENDS(AccountVoucherTest);

} // namespace

/*
 * Puts money on a card or pays it back as one CARIISL row against a cash register. Prepare must
 * come first: it finds the register and the card and loads the amounts, which the caller may
 * change before Complete writes the row. The two are linked by mRefusal, which Complete repeats
 * instead of writing.
 */
#include "quickpayment.h"

#include "accountbalance.h"
#include "accountsettings.h"
#include "appglobals.h"
#include "billtotals.h"
#include "textutils.h"
#include "tsorvanadb.h"
#include "voucherkinds.h"

#include <QDateTime>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {

constexpr int kDecimals = 2;
constexpr int kTopUpKind = 0;   // "1-Cari Hesaptan Nakit Tahsilat": the card is credited
constexpr int kPayBackKind = 3; // "4-Cari Hesaba Nakit Ödeme": the card is debited
constexpr qsizetype kUserSize = 15;   // CARIISL.KYAPAN
constexpr qsizetype kBranchSize = 10; // CARIISL.SKODU

} // namespace

QuickPayment::QuickPayment(TSorvanaDB& db, const QString& cashierCode, const QString& branchCode)
    : mDb(db), mCashier(cashierCode.left(kUserSize)), mBranch(branchCode.left(kBranchSize))
{
    // Before Prepare has run there is no card to book on, so Complete has to refuse.
    mRefusal = u"Kart bulunamadı."_s;
}

std::optional<QString> QuickPayment::Prepare(int cariId)
{
    mRefusal.reset();
    mRegisterId = 0;
    QString code = AccountSettings::CashRegisterCode();
    if (code.isEmpty()) {
        // Reached only when the setting is empty. The register with the lowest CARIID is taken and
        // stored, so later payments find it in the setting.
        QSqlQuery first = mDb.Exec(u"SELECT KODU FROM CARI WHERE TIP = 'KASA' ORDER BY CARIID"_s);
        if (mDb.Next(first))
            code = first.value(0).toString().trimmed();
        if (code.isEmpty()) {
            mRefusal = u"Konfigürasyonda JOQ Kasa Kodu Hatalı"_s;
            return mRefusal;
        }
        AccountSettings::SetCashRegisterCode(code);
    }
    mRegisterCode = code;
    QSqlQuery card = mDb.Exec(u"SELECT CARIID, UNVANI, KARTNO, EKTUTAR1, EKTUTAR2 FROM CARI WHERE CARIID = ?"_s, {cariId});
    if (!mDb.Next(card)) {
        mRefusal = u"Kart bulunamadı."_s;
        return mRefusal;
    }
    mCardId = cariId;
    mTitle = card.value(1).toString();
    mCardNo = card.value(2).toString();
    mPaid = card.value(3).toDouble();
    mReturned = card.value(4).toDouble();
    // The sign is turned so that money held on the card reads as positive: a LocalBalance of -50
    // becomes 50.
    mBalance = RoundToDecimals(-LocalBalance(mDb, cariId), kDecimals);
    mRegisterId = mDb.Scalar(u"SELECT CARIID FROM CARI WHERE TIP = 'KASA' AND KODU = ?"_s, {code}).toInt();
    if (mRegisterId == 0)
        mRefusal = code + u" Kodlu Kasa Bulunamadı"_s;
    return mRefusal;
}

double QuickPayment::Remaining() const
{
    // A balance of 50 with 20 paid and nothing returned leaves 70.
    return RoundToDecimals(mPaid + mBalance - mReturned, kDecimals);
}

void QuickPayment::PayBackAll()
{
    mPaid = 0;
    mReturned = mBalance;
}

std::optional<QString> QuickPayment::Complete()
{
    if (mRefusal)
        return mRefusal;
    // Both amounts are tested in minor units at two decimals, not as raw doubles, and exactly one
    // of them must be non-zero.
    const bool paid = MinorUnits(mPaid, kDecimals) != 0;
    const bool returned = MinorUnits(mReturned, kDecimals) != 0;
    if (!paid && !returned)
        return u"Hem Ödenen Hem İade Aynı Anda Sıfır Olamaz"_s;
    if (paid && returned)
        return u"Hem Ödenen Hem İade Aynı Dolu  Olamaz"_s;
    // One side stays zero: 50 paid gives BORC 0 and ALACAK 50 under kind 0, while 50 returned
    // gives BORC 50 and ALACAK 0 under kind 3.
    const double debit = returned ? RoundToDecimals(mReturned, kDecimals) : 0.0;
    const double credit = paid ? RoundToDecimals(mPaid, kDecimals) : 0.0;
    const int kind = paid ? kTopUpKind : kPayBackKind;
    const QDateTime today = QDate::currentDate().startOfDay();
    mDb.ExecCount(u"INSERT INTO CARIISL (TARIH, VADE, KTARIH, CARIID, CARIID2, SKODU, ISLEMNO, ISLTUR, BORC, ALACAK, "
                  u"DBORC, DALACAK, DOVIZ, KYAPAN) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
                  {today, today, QDateTime::currentDateTime(), mCardId, mRegisterId, mBranch, kind,
                   VoucherKindAt(kind).Isltur(), debit, credit, debit, credit,
                   LocalCurrency.isEmpty() ? u"TL"_s : LocalCurrency, mCashier});
    return std::nullopt;
}

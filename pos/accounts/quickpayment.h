#pragma once

#include <QString>

#include <optional>

class TSorvanaDB;

// The quick payment of a staff or member card ("Ödeme Al "): money paid onto the card's
// prepaid balance (a top-up, a credit of the card) or paid back from it (a debit), each as
// one CARIISL row against the cash register, in local currency on both the local and the
// currency columns. Amounts are money of the local currency (two decimals).
class QuickPayment
{
public:
    // `cashierCode` stamps the rows (KYAPAN), `branchCode` is their branch (SKODU).
    QuickPayment(TSorvanaDB& db, const QString& cashierCode, const QString& branchCode);

    // Finds the cash register ("Kasa" / "JOQ Kasa Kodu", else the first register of CARI,
    // which the setting then keeps) and reads the card `cariId`: its amounts EKTUTAR1 and
    // EKTUTAR2 become the paid and returned amounts, its movements the balance. The refusal
    // when no payment can be taken: "Konfigürasyonda JOQ Kasa Kodu Hatalı" without any
    // register, the code and " Kodlu Kasa Bulunamadı" when the code names none, "Kart
    // bulunamadı." for a card that is not there. Database errors reach the caller.
    std::optional<QString> Prepare(int cariId);

    QString RegisterCode() const { return mRegisterCode; }
    QString CardTitle() const { return mTitle; }
    QString CardNo() const { return mCardNo; }
    // ODENEN, IADE, BAKIYE (credit minus debit of the card's movements) and BAKIYE2, what is
    // left on the card: ODENEN + BAKIYE - IADE.
    double Paid() const { return mPaid; }
    double Returned() const { return mReturned; }
    double Balance() const { return mBalance; }
    double Remaining() const;
    void SetPaid(double amount) { mPaid = amount; }
    void SetReturned(double amount) { mReturned = amount; }
    // Pays the whole balance back: nothing paid, the balance returned.
    void PayBackAll();

    // Writes the top-up (paid amount) or the pay-back (returned amount) as one row. The
    // refusal, with nothing written: the preparation's own, "Hem Ödenen Hem İade Aynı Anda
    // Sıfır Olamaz" for neither amount, "Hem Ödenen Hem İade Aynı Dolu  Olamaz" for both.
    // Database errors reach the caller with nothing written.
    std::optional<QString> Complete();

private:
    TSorvanaDB& mDb;
    QString mCashier;
    QString mBranch;
    std::optional<QString> mRefusal;
    QString mRegisterCode;
    int mRegisterId = 0;
    int mCardId = 0;
    QString mTitle;
    QString mCardNo;
    double mPaid = 0;
    double mReturned = 0;
    double mBalance = 0;
};

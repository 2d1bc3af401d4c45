#pragma once

#include "tfsimple.h"

#include <QList>

#include <memory>

class AccountVoucher;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class TDataSource;
class TDBCheckBox;
class TDBEdit;
class TDBLookupComboBox;
class TDBText;
class TField;
enum class VoucherField;

// "Cari Tahsilat ve Ödeme": one open-account voucher over AccountVoucher. The operation kind
// filters the two account lists and shows the debit or the credit side (or both); each side
// takes an amount in the voucher's currency and its local value. "Kaydet" and "Kaydet ve
// Ya&z" close with 99 after a save, "Kaydet ve &Yeni" saves and starts the next voucher;
// every save runs the same validation.
class TFCariIsl2 : public TFSimple
{
    Q_OBJECT
    // The opener (TFDM::OpenAccountVoucher) has checked the right.
    Q_CLASSINFO("RightsExempt", "true")

public:
    // The modal result of a dialog that closed after a save.
    static constexpr int ResultSaved = 99;

    explicit TFCariIsl2(QWidget* parent = nullptr);
    ~TFCariIsl2() override;

    // The voucher to open: its CARIISLID, or -1 (the default) for a new one. Set before
    // showing.
    void SetVoucherId(int id) { mVoucherId = id; }
    // Null until the dialog is shown on a company database.
    AccountVoucher* Voucher() const { return mVoucher.get(); }

    QComboBox* cbIslem = nullptr;
    TDBText* txtCARIISLID = nullptr;
    QDateEdit* DTP = nullptr;
    QDateEdit* DTP2 = nullptr;
    TDBLookupComboBox* cbCari = nullptr;
    TDBLookupComboBox* cbCari2 = nullptr;
    QLabel* lblBakiye = nullptr;
    QLabel* lblBakiye2 = nullptr;
    TDBEdit* edACIKLAMA = nullptr;
    TDBEdit* edEVRAKNO = nullptr;
    TDBText* txtISLTUR = nullptr;
    TDBLookupComboBox* cbOzelKod = nullptr;
    TDBLookupComboBox* cbSube = nullptr;
    TDBLookupComboBox* cbHesap = nullptr;
    TDBCheckBox* cbTamamlandi = nullptr;
    QGroupBox* pnlBorc = nullptr;
    QLineEdit* edDBORC = nullptr;
    TDBLookupComboBox* cbDovizBorc = nullptr;
    QToolButton* btnDovizBorc = nullptr;
    QLineEdit* edBORC = nullptr;
    QGroupBox* pnlAlacak = nullptr;
    QLineEdit* edDALACAK = nullptr;
    TDBLookupComboBox* cbDovizAlacak = nullptr;
    QToolButton* btnDovizAlacak = nullptr;
    QLineEdit* edALACAK = nullptr;
    // "Kaydet ve &Yeni" and "Kaydet ve Ya&z" beside the base dialog's two buttons.
    QPushButton* BitBtn1 = nullptr;
    QPushButton* PrintRec = nullptr;

Q_SIGNALS:
    // A voucher was written (its CARIISLID); a dialog may write several.
    void VoucherSaved(int id);

protected:
    void FormShow() override;
    void FormClose(CloseAction& action) override;
    void BtnPostClick() override;
    void BtnVazgecClick() override;

private:
    void BitBtn1Click();
    void PrintRecClick();
    void cbIslemChange(int index);
    void DTPChange();
    void DTP2Change();
    // Saves as every button does: the typed texts first, then the voucher's own check;
    // false after a refusal, which is shown with the focus on the field to correct.
    bool SaveTyped(bool andNew);
    // Writes a typed amount into its field; false (the reason shown, the text kept) when
    // it is not an amount.
    bool TakeAmount(QLineEdit* edit);
    bool TakeTyped();
    void ShowRefusal(VoucherField field, const QString& message);
    void ShowVoucher(const TField* changed);
    void ShowSides();

    std::unique_ptr<AccountVoucher> mVoucher;
    TDataSource* dsCARIISL = nullptr;
    QList<TDataSource*> mListSources;
    QList<QLineEdit*> mAmountEdits;
    int mVoucherId = -1;
};

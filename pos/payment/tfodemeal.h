#pragma once

#include "tfsimple.h"

#include <QList>
#include <memory>

class OdemeAlController;
class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// "Ödeme Al": the payment window of a restaurant or member outlet over OdemeAlController.
// The whole total goes on cash, card or the open account with one button, or is split by
// typing the shares; the open share needs a customer, found by card number or chosen from
// the list. "&Yazdır" settles, prints and closes the bill and ends with OK; "&Vazgeç"
// leaves the bill as it was.
class TFOdemeAl : public TFSimple
{
    Q_OBJECT
    Q_CLASSINFO("RightsExempt", "true")

public:
    explicit TFOdemeAl(QWidget* parent = nullptr);
    ~TFOdemeAl() override;

    QPushButton* btnNakit = nullptr;
    QPushButton* btnKK = nullptr;
    QPushButton* btnAcik = nullptr;
    QLineEdit* dbedtONAKIT = nullptr;
    QLineEdit* dbedtOKK = nullptr;
    QLineEdit* dbedtOAcik = nullptr;
    // The digit strip: keys "1" … "9", "0" and "Sil" for the focused share.
    QWidget* tbc1 = nullptr;
    QButtonGroup* tbc1Keys = nullptr;
    QWidget* pnlKartNo = nullptr;
    QLabel* lblKartNo = nullptr;
    QLineEdit* edtEKartNo = nullptr;
    QPushButton* btnBul = nullptr;
    QPushButton* btnSecimiSil = nullptr;
    QLabel* dbtxtUNVANI = nullptr;
    QLabel* dbtxtUNVANI1 = nullptr;
    QComboBox* cbCari = nullptr;
    QCheckBox* DBCheckBox1 = nullptr;
    // The bill's total less the shares typed so far ("Ödenecek Tutar").
    QLabel* lblOdenecekTutar = nullptr;
    // "&Vazgeç" and "&Yazdır": the base dialog's two buttons under these names.
    QPushButton* BitBtn2 = nullptr;
    QPushButton* BtnYaz = nullptr;

    // The controller of the shown bill; null without the data modules.
    OdemeAlController* Controller() const { return mController.get(); }

protected:
    void FormShow() override;
    void BtnPostClick() override;

private:
    void btnNakitClick();
    void btnKKClick();
    void btnAcikClick();
    void btnBulClick();
    void btnSecimiSilClick();
    void cbCariCloseUp(int index);
    void tbc1Change(QAbstractButton* key);
    void ShareEdited(QLineEdit* edit);
    // Hands the typed shares to the controller; false (the refusal shown) when one is not
    // an amount.
    bool TakeShares();
    // Shows the draft: shares, customer, panel and the buttons cash-only payment leaves.
    void ShowDraft();
    QLineEdit* FocusedShare() const;

    std::unique_ptr<OdemeAlController> mController;
    QList<QLineEdit*> mShareEdits;
};

// Shows the restaurant and member payment screen "Ödeme Al" for the data module's open bill;
// true when the bill was settled.
bool ShowTFOdemeAl(QWidget* parent);

#pragma once

#include "tfsimple.h"

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QuickPayment;

// "Ödeme Al ": the quick payment of one staff or member card over QuickPayment. The amount
// paid onto the card or the amount paid back is typed (the button beside them pays the whole
// balance back); "İşlemi &Tamamla" writes it and closes. A refused payment keeps the dialog
// open with what was typed.
class TFPOdemeAl : public TFSimple
{
    Q_OBJECT
    // Opened from the card form, whose right covers it.
    Q_CLASSINFO("RightsExempt", "true")

public:
    explicit TFPOdemeAl(QWidget* parent = nullptr);
    ~TFPOdemeAl() override;

    // The card (CARI.CARIID) to take the payment for; set before showing.
    void SetCard(int cariId) { mCardId = cariId; }
    QuickPayment* Payment() const { return mPayment.get(); }

    QLabel* lblKASA = nullptr;
    QLabel* lblUNVANI = nullptr;
    QLabel* lblKARTNO = nullptr;
    QLineEdit* edODENEN = nullptr;
    QLineEdit* edIADE = nullptr;
    QPushButton* SpeedButton1 = nullptr;
    QLabel* lblBAKIYE = nullptr;
    QLabel* lblBAKIYE2 = nullptr;

protected:
    void FormShow() override;
    void BtnPostClick() override;

private:
    void SpeedButton1Click();
    // Hands the typed amounts to the payment; false (the reason shown, the text kept) when
    // one is not an amount.
    bool TakeAmounts();
    void ShowAmounts();
    void ShowBalances();

    std::unique_ptr<QuickPayment> mPayment;
    int mCardId = 0;
};

// The quick payment of card `cariId`, modally; true when a payment was written.
bool ShowQuickPayment(int cariId, QWidget* parent = nullptr);

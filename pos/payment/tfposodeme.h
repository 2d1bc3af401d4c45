#pragma once

#include "posodeme.h"
#include "tfsimple.h"

#include <memory>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class DialogSettlementPrompts;

// "Ödeme": the POS payment screen of a hotel outlet that picks rooms from a list. The room
// list, the card search, the four shares with a button each that puts the whole total on
// one, "&Ödeme Al" and "&Vazgeç", big enough for a busy bar. The screen only shows the
// controller's draft; PosOdemeController holds every rule. A refusal keeps it open;
// "&Ödeme Al" closes it with OK once the bill is settled.
class TFPosOdeme : public TFSimple
{
    Q_OBJECT
    Q_CLASSINFO("RightsExempt", "true")

public:
    explicit TFPosOdeme(QWidget* parent = nullptr);
    ~TFPosOdeme() override;

    QComboBox* DBLMF = nullptr;
    QLabel* lblKartNo = nullptr;
    QLineEdit* eKartNo = nullptr;
    QPushButton* btnOdaBul = nullptr;
    // ONAKIT, OKK, OTICKET and OACIK.
    QLineEdit* DBEdit1 = nullptr;
    QLineEdit* DBEdit2 = nullptr;
    QLineEdit* DBEdit3 = nullptr;
    QLineEdit* DBEdit4 = nullptr;
    // "Nakit", "K.Kartı", "Bilet" and "Kredi".
    QPushButton* SpeedButton2 = nullptr;
    QPushButton* SpeedButton3 = nullptr;
    QPushButton* SpeedButton4 = nullptr;
    QPushButton* SpeedButton5 = nullptr;
    // The bill's total less the shares taken so far ("Ödenecek Tutar").
    QLabel* lblOdenecekTutar = nullptr;
    // "&Ödeme Al" and "&Vazgeç": the base dialog's two buttons under these names.
    QPushButton* BtnOk = nullptr;
    QPushButton* BitBtn2 = nullptr;

    // The screen's rules on the data module's bill; null without a data module.
    const PosOdemeController* Controller() const { return mController.get(); }

protected:
    void FormShow() override;
    bool PostCheck() override;
    void BtnVazgecClick() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct ShareControls
    {
        PosOdemeController::Share share;
        QPushButton* button;
        QLineEdit* edit;
        QString refused; // the text last refused, shown once
    };
    void ShowDraft();
    // Hands a changed share field to the controller. False when it refused the text, which
    // was shown and stays in the field.
    bool ShareEdited(ShareControls& controls);
    bool CommitShareEdits();
    void DBLMFCloseUp(int index);
    void btnOdaBulClick();

    std::unique_ptr<PosOdemeController> mController;
    std::unique_ptr<DialogSettlementPrompts> mPrompts;
    // Filled once in the constructor; never copied, as a field's handler may run while it is
    // walked.
    std::vector<ShareControls> mShares;
};

// Shows the POS payment screen "Ödeme" for the data module's open bill through the form
// opener (form "TFPosOdeme"); true when the bill was settled. Nothing without an open bill.
bool ShowTFPosOdeme(QWidget* parent);

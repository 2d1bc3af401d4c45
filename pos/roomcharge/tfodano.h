#pragma once

#include "tfsimple.h"

#include <functional>
#include <memory>
#include <vector>

class DialogAccountChooser;
class DialogSettlementPrompts;
class OdaNoController;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class SignaturePad;
class SignatureStore;
class TFMain;

// "Oda No ": the room-charge screen of a hotel outlet. The cashier finds the payer by room
// number or key card (a card reader types into the card field and ends with Enter), sees the
// guest and the discounts, and charges the bill to the folio, cash or card. Big keys for a
// busy bar; OdaNoController holds every rule, the screen only shows its draft.
class TFOdaNo : public TFSimple
{
    Q_OBJECT
    Q_CLASSINFO("RightsExempt", "true")

public:
    explicit TFOdaNo(QWidget* parent = nullptr);
    ~TFOdaNo() override;

    QTabWidget* PC = nullptr;
    QLabel* lblOdaNo = nullptr;
    QLineEdit* EOdaNO = nullptr;
    QLabel* lblKartNo = nullptr;
    QLineEdit* EKartNo = nullptr;
    QLabel* LMsg = nullptr;
    QLabel* lblMisafir = nullptr;
    QLabel* lblIndirim = nullptr;
    QLabel* LInd = nullptr;
    QLabel* lblToplam = nullptr;
    // The guest labels of "Detay Bilgi".
    QLabel* lblAdi = nullptr;
    QLabel* lblVip = nullptr;
    QLabel* lblPansiyon = nullptr;
    QLabel* lblAcenta = nullptr;
    QLabel* lblRepeat = nullptr;
    QLabel* lblKonaklama = nullptr;
    QLabel* lblCikis = nullptr;
    QLabel* lblTarih = nullptr;
    QLabel* lblUyruk = nullptr;
    // "Sil" clears both fields; the keys "0" … "9" and "T" are "btnKey" + caption.
    QPushButton* SpeedButton11 = nullptr;
    QPushButton* SBOK = nullptr;   // "Oda Oku"
    QPushButton* BitBtn1 = nullptr; // "İndirim"
    QPushButton* SBFolyo = nullptr; // "Oda": the whole total on the folio
    QPushButton* BtnNakit = nullptr;
    QPushButton* btnKK = nullptr;   // "Kredi K."
    QLineEdit* DBOACIK = nullptr;
    QLineEdit* DBNAKIT = nullptr;
    QLineEdit* DBOKK = nullptr;
    SignaturePad* Image1 = nullptr;
    QPushButton* Button1 = nullptr; // "Kaydet"
    QPushButton* Button2 = nullptr; // "Temizle"
    // "&Odaya İşle" (the base dialog's post button), "&Yazdır && Çık" and "&Vazgeç".
    QPushButton* BtnYaz = nullptr;
    QPushButton* BtnYaz2 = nullptr;
    QPushButton* BitBtn2 = nullptr;

    // Set by the opener: told true when "&Yazdır && Çık" closed the screen and the waiter
    // login is to follow. Not owned.
    bool* LoginAfterOut = nullptr;

    // The screen's rules; null without a data module.
    const OdaNoController* Controller() const { return mController.get(); }

protected:
    void FormShow() override;
    bool PostCheck() override;
    void BtnVazgecClick() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct ShareControls
    {
        int share; // OdaNoController::Share
        QLineEdit* edit;
        QString refused;
    };
    void ShowDraft();
    void TakeFields();
    bool ShareEdited(ShareControls& controls);
    bool CommitShareEdits();
    void Run(const std::function<void()>& action);
    void BtnYaz2Click();
    void PCChange(int index);
    // The bill's stored signature into the pad, or a blank pad without one.
    void LoadSignature();
    void Button1Click();
    void Button2Click();

    std::unique_ptr<SignatureStore> mSignatures;
    std::unique_ptr<DialogAccountChooser> mChooser;
    std::unique_ptr<DialogSettlementPrompts> mPrompts;
    std::unique_ptr<OdaNoController> mController;
    std::vector<ShareControls> mShares;
    bool mShowingDraft = false;
};

// Shows the room-charge screen for the data module's open bill through the form opener (form
// "TFOdaNo") over the sales screen; after "&Yazdır && Çık" the waiter login follows. True
// when the bill was charged. Nothing without an open bill.
bool ShowTFOdaNo(TFMain& screen);

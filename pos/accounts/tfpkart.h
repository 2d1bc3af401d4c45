#pragma once

#include "tfstdado.h"

#include <memory>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QToolButton;
class TDataSource;
class TDBEdit;
class TDBGrid;
class TDBText;
class TDDSet;
class TFieldDataLink;

// "Personel Kart": the staff, house and member cards (CARI rows of TIP "CARI") that pay at
// the point of sale with a card, as a classic list. The record page edits the card, the
// detail page lists its account movements (only those of today can be changed, and only
// their texts), the folio page its staff folio rows. A card with movements is never
// deleted. "Ödeme" opens a new open-account voucher, "Hızlı Ödeme" the quick payment of the
// current card; "Folyo Ya&z" and "Cari Ya&z" print the card with its movements and folio.
class TFPKart : public TFStdAdo
{
    Q_OBJECT

public:
    explicit TFPKart(QWidget* parent = nullptr);
    ~TFPKart() override;

    // The card's movements (CARIISL rows naming it as first account, newest first) and its
    // staff folio rows (PERSFOLYO); both follow the current card.
    TDDSet& Movements() const { return *tCARIISLEM; }
    TDDSet& FolioRows() const { return *tPersFolyo; }

    // Record page.
    TDBText* txtCARIID = nullptr;
    TDBText* txtTIP = nullptr;
    QComboBox* cbCGRUBU = nullptr;
    QGroupBox* gbKartBilgi = nullptr;
    TDBEdit* edKARTNO = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QComboBox* cbKARTTURU = nullptr;
    // List page.
    QPushButton* BitBtn11 = nullptr; // "Folyo Ya&z"
    QPushButton* BitBtn12 = nullptr; // "Cari Ya&z"
    QPushButton* BitBtn13 = nullptr; // "Hızlı Ödeme"
    QPushButton* BitBtn14 = nullptr; // "Ödeme"
    // Folio page.
    QWidget* TSF = nullptr;
    TDBGrid* DBGFolyo = nullptr;
    QLabel* FolyoBakiye = nullptr;
    QPushButton* FolyoKapat = nullptr;

    // "Folyo": the folio page of the current card with the total of its folio debits.
    void FolyoClick();
    // "&Kapat" on the folio page: back to the list.
    void FolyoKapatClick();
    // "Oku": asks for the card and leaves the focus in the card number for the reader.
    void SpeedButton1Click();
    // "Folyo Ya&z" and "Cari Ya&z".
    void BitBtn11Click();
    void BitBtn12Click();
    // "Hızlı Ödeme" and "Ödeme".
    void BitBtn13Click();
    void BitBtn14Click();
    // The detail page, with the movements opened.
    void ShowMovements();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildRecordPage();
    void BuildFolioPage();
    void AddListButtons();
    void HookEvents();
    // A drop-down bound to a text field of the card, offering `items`.
    QComboBox* ChoiceBox(const QString& field, const QStringList& items, QWidget* parent);
    // Runs `layout` over the cards, the current card's movements and its folio rows.
    void PrintCard(const QString& layout);
    // The movements and folio rows read again after a payment.
    void RefreshCard();
    int CurrentCardId() const;

    std::unique_ptr<TDDSet> tCARIISLEM;
    std::unique_ptr<TDDSet> tPersFolyo;
    TDataSource* dsCARIISLEM = nullptr;
    TDataSource* dsPersFolyo = nullptr;
    QWidget* mRecordArea = nullptr;
    QList<TFieldDataLink*> mChoiceLinks;
};

// Opens the card form as a window of its own beside `parent` (the caller has checked the
// menu's guard); an opening while it is open brings it back.
void ShowStaffCards(QWidget* parent = nullptr);

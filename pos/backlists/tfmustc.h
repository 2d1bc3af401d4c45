#pragma once

#include "tfstdado.h"

#include <memory>

class QAction;
class QPushButton;
class TDataSource;
class TDDSet;

// "Müşteri Cari": the point of sale's customers with their movements on the detail page.
// A customer with movements is not deleted; movements are only added. "&Cari" shows the
// movements and the customer's balance, "Adisyon" the archived bill a movement came from,
// "Ya&z" prints the customer with the movements through the template "FMustC.Rpf".
class TFMustC : public TFStdAdo
{
    Q_OBJECT

public:
    explicit TFMustC(QWidget* parent = nullptr);
    ~TFMustC() override;

    // The customers (the list's own dataset) and the movements of the current one, by KODU.
    TDDSet* tMust = nullptr;
    std::unique_ptr<TDDSet> tMustIsl;
    std::unique_ptr<TDataSource> dsMustIsl;

    QPushButton* btnAdisyon = nullptr;
    QAction* AyrintiliAdisyonListesi1 = nullptr;

    // "Adisyon": the archived bill of the current movement in the bill list, modally;
    // nothing for a movement without a bill counter or a bill the archive does not hold.
    void btnAdisyonClick();
    // "Ya&z": asks, then prints the current customer with the movements.
    void KayitYazdir();
    // "Ayrıntılı Adisyon Listesi": the report "TPACAL.RPR".
    void AyrintiliAdisyonListesi1Click();
    // The current customer's balance as DBakiye shows it.
    QString CariBakiye();

protected:
    QString DetailBalanceText(TDataSet& detail) override;
};

// "Cari Kartlar": the window, modally (the caller has checked its guard).
void ShowCustomerAccounts(QWidget* parent = nullptr);

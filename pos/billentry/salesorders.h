#pragma once

#include <QString>

class TFMain;

// Orders and the bill on the sales screen: "Sipariş" sends the new lines to the kitchen
// printers, "Adisyon" prints the bill (or the march slips), "Çek Kapat" hands the bill to
// the payment screens. Binds the screen to the bill of the data module FDM.
class SalesOrders
{
public:
    // The screen is not owned and outlives this.
    explicit SalesOrders(TFMain& main);
    ~SalesOrders();

    void AraHesapClick();
    void btnAdisyonClick();
    void btnOdemeAlClick();

    void AdisyonYazKaydet(const QString& zBilgi, bool ciktiAl);
    void AdisyonYaz(const QString& zBilgi, bool ciktiAl);
    // Prints the open bill; true when it printed (or printing is off for the department),
    // else the reason is shown in red.
    bool PrintBill();
    void AdisyonKapat2();

private:
    // The march slips of the open bill on its order groups' printers; MARS 1 unless every
    // slip failed.
    void MarchSlips();

    TFMain& mMain;
};

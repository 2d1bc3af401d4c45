#pragma once

#include <QPointer>
#include <QVariant>
#include <optional>

class TFKlavye;
class TFMain;

// Bill entry on the sales screen: adding products from the group and product pickers of
// the bill page, from the product tiles with their quantity pad and return switch, and
// from the product search with its on-screen keyboard. Binds the screen's controls to the
// bill of the data module FDM.
class SalesBillEntry
{
public:
    // The screen is not owned and outlives this.
    explicit SalesBillEntry(TFMain& main);
    ~SalesBillEntry();

    // Adds the current product of the page in view with that page's quantity.
    void UrunEkle();

    // Bill page.
    void btnEkleClick();
    void dblkcbb1CloseUp();
    void SpeedButton1Click();
    void btnUrunEkleClick();
    void btnEkClick();

    // Product tiles.
    void DBCUrunClick(int row);
    void cbUGrupCloseUp();
    void TabAdetChange(int key);
    void Button1Click();
    void CBIadeClick();
    void SpeedButton2Click();
    void Button2Click();

    // Product search.
    void edtAraKeyUp();
    void UrunAra();
    void btnAraSilClick();
    void SpeedButton8Click();
    void DBCUrunAraClick(int row);
    void btnArttirClick();
    void Label2Click();

    // Pressing the return switch towards "-": the right "SATIR IADE IPTAL" first; false
    // when it was refused and the switch stays "+".
    bool CBIadeMouseDown();

private:
    // The quantity of the page in view; std::nullopt when a typed quantity was refused.
    std::optional<double> PageQuantity();
    // Moves the product list to `stokId`; false when it is not listed.
    bool LocateProduct(const QVariant& stokId);
    void ShowLineCount();

    TFMain& mMain;
    QPointer<TFKlavye> mKeyboard;
};

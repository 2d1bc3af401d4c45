#pragma once

class TFMain;
class TSorvanaDB;

// The table map page of the sales screen and the page rules: the map of the current
// department on the tile grid, a tap on a tile, opening a table through the cover dialog,
// moving the open bill or changing its covers, leaving it with "Geri Dön" and handing a
// waiter's bills to another. The rules themselves are in tablemap.h; this binds them to
// the screen's controls and to the bill of the data module FDM.
class SalesTableMap
{
public:
    // The screen is not owned and outlives this.
    explicit SalesTableMap(TFMain& main);

    void MasaGoster();
    void MRChange();
    void MRPageDuzenle();
    // Tile `row` of the map was tapped (the map's dataset is on that row).
    void DBCMasaClick(int row);
    void MasaAc();
    void btnYeniCekClick();
    void dbtMasaNoClick();
    void dbtxtMASANOClick();
    void btnVazgecClick();
    void btnGarsonDevretClick();
    void lblDeptClick();

private:
    TSorvanaDB& Db();
    // The cover dialog, modally; true when it ended with OK.
    bool ShowCoverDialog();
    // Turns to `page` and applies its page rule once.
    void ShowPage(int page);
    void ShowLineCount();
    void ResetPickers();

    TFMain& mMain;
};

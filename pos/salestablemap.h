#pragma once

class TFMain;

// The sales screen's table map and the opening of a table.
class SalesTableMap
{
public:
    explicit SalesTableMap(TFMain& screen);

    void MasaGoster();
    void MRChange();
    void MRPageDuzenle();
    void DBCMasaClick(int row);
    void MasaAc();
    void btnYeniCekClick();
    void dbtMasaNoClick();
    void dbtxtMASANOClick();
    void btnVazgecClick();
    void btnGarsonDevretClick();
    void lblDeptClick();

private:
    TFMain& mScreen;
};

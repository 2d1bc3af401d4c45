#include "salestablemap.h"

#include "tfmain.h"

SalesTableMap::SalesTableMap(TFMain& screen)
    : mScreen(screen)
{
}

void SalesTableMap::MasaGoster() {}
void SalesTableMap::MRChange() {}
void SalesTableMap::MRPageDuzenle() {}
void SalesTableMap::DBCMasaClick(int) {}
void SalesTableMap::MasaAc() {}
void SalesTableMap::btnYeniCekClick() {}
void SalesTableMap::dbtMasaNoClick() {}
void SalesTableMap::dbtxtMASANOClick() {}
void SalesTableMap::btnVazgecClick() {}
void SalesTableMap::btnGarsonDevretClick() {}
void SalesTableMap::lblDeptClick() {}

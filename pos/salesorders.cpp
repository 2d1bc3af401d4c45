#include "salesorders.h"

#include "salescommands.h"
#include "tfmain.h"

SalesOrders::SalesOrders(TFMain& main) : mMain(main) {}

SalesOrders::~SalesOrders() = default;

void SalesOrders::AraHesapClick()
{
    CurrentSalesCommands().Run(mMain, SalesCommand::Siparis);
}

void SalesOrders::btnAdisyonClick()
{
    CurrentSalesCommands().Run(mMain, SalesCommand::Adisyon);
}

void SalesOrders::btnOdemeAlClick()
{
    CurrentSalesCommands().Run(mMain, SalesCommand::CekKapat);
}

void SalesOrders::AdisyonYazKaydet(const QString&, bool) {}

void SalesOrders::AdisyonYaz(const QString&, bool) {}

bool SalesOrders::PrintBill()
{
    return false;
}

void SalesOrders::AdisyonKapat2() {}

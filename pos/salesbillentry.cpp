#include "salesbillentry.h"

#include "salescommands.h"
#include "tfmain.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>

#include <algorithm>

SalesBillEntry::SalesBillEntry(TFMain& main) : mMain(main) {}

SalesBillEntry::~SalesBillEntry() = default;

void SalesBillEntry::UrunEkle()
{
    CurrentSalesCommands().Run(mMain, SalesCommand::UrunEkle);
}

void SalesBillEntry::btnEkleClick()
{
    UrunEkle();
}

void SalesBillEntry::dblkcbb1CloseUp() {}

void SalesBillEntry::SpeedButton1Click()
{
    mMain.cbbAdet->setCurrentIndex(std::min(mMain.cbbAdet->currentIndex() + 1, mMain.cbbAdet->count() - 1));
}

void SalesBillEntry::btnUrunEkleClick()
{
    UrunEkle();
}

void SalesBillEntry::btnEkClick()
{
    CurrentSalesCommands().Run(mMain, SalesCommand::EkOzellik);
}

void SalesBillEntry::DBCUrunClick(int)
{
    CurrentSalesCommands().Run(mMain, SalesCommand::UrunSec);
}

void SalesBillEntry::cbUGrupCloseUp() {}

void SalesBillEntry::TabAdetChange(int)
{
    CurrentSalesCommands().Run(mMain, SalesCommand::Miktar);
}

void SalesBillEntry::Button1Click()
{
    mMain.TAdet->clear();
}

void SalesBillEntry::CBIadeClick() {}

void SalesBillEntry::SpeedButton2Click()
{
    mMain.MR->setCurrentIndex(1);
}

void SalesBillEntry::Button2Click()
{
    CurrentSalesCommands().Run(mMain, SalesCommand::UrunArama);
}

void SalesBillEntry::edtAraKeyUp() {}

void SalesBillEntry::UrunAra() {}

void SalesBillEntry::btnAraSilClick()
{
    mMain.edtAra->clear();
}

void SalesBillEntry::SpeedButton8Click()
{
    CurrentSalesCommands().Run(mMain, SalesCommand::AraEkle);
}

void SalesBillEntry::DBCUrunAraClick(int)
{
    CurrentSalesCommands().Run(mMain, SalesCommand::AraEkle);
}

void SalesBillEntry::btnArttirClick()
{
    mMain.cbUrunAraAdet->setCurrentIndex(
        std::min(mMain.cbUrunAraAdet->currentIndex() + 1, mMain.cbUrunAraAdet->count() - 1));
}

void SalesBillEntry::Label2Click() {}

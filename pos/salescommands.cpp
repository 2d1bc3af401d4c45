#include "salescommands.h"

#include "dialogroutines.h"
#include "possession.h"
#include "sqlroutines.h"

using namespace Qt::StringLiterals;

namespace {

SalesCommands& DefaultCommands()
{
    static SalesCommands commands;
    return commands;
}

SalesCommands* gCommands = nullptr;

} // namespace

QString SalesCommandCaption(SalesCommand command)
{
    switch (command) {
    case SalesCommand::OdemeAl: return u"Restoran ödeme ekranı"_s;
    case SalesCommand::PosOdeme: return u"POS ödeme ekranı"_s;
    case SalesCommand::OdaNo: return u"Oda hesabı ekranı"_s;
    case SalesCommand::UrunEkle: return u"Ürün ekleme"_s;
    case SalesCommand::Artir: return u"Adet artırma"_s;
    case SalesCommand::Azalt: return u"Adet azaltma"_s;
    case SalesCommand::Sil: return u"Satır silme"_s;
    case SalesCommand::EkOzellik: return u"Ek özellik"_s;
    case SalesCommand::Ikram: return u"İkram"_s;
    case SalesCommand::IkramEt: return u"İkram Et"_s;
    case SalesCommand::UrunSec: return u"Ürün seçme"_s;
    case SalesCommand::GrupSec: return u"Grup seçme"_s;
    case SalesCommand::UrunArama: return u"Ürün Arama"_s;
    case SalesCommand::AraEkle: return u"Aramadan ekleme"_s;
    case SalesCommand::Miktar: return u"Miktar girişi"_s;
    case SalesCommand::MenuSistem: return u"Sistem menüsü"_s;
    case SalesCommand::MenuRaporlar: return u"Raporlar menüsü"_s;
    }
    return {};
}

void SalesCommands::Run(TFMain&, SalesCommand command)
{
    ShowMsg(u"%1 bu sürümde henüz yok."_s.arg(SalesCommandCaption(command)));
}

void SalesCommands::LoadDayRates()
{
    Pos.UsdRate = 1;
    Pos.EuroRate = 1;
    SaveErrorLog(u"Günün döviz kurları okunmadı: USD ve EURO kuru 1 alındı."_s);
}

SalesCommands& CurrentSalesCommands()
{
    return gCommands ? *gCommands : DefaultCommands();
}

void SetSalesCommands(SalesCommands* commands)
{
    gCommands = commands;
}

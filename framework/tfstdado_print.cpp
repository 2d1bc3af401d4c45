/*
 * Gives the report and print handlers of TFStdAdo empty bodies, so calling one returns at once and
 * leaves the form, the grid and its data untouched.
 */
#include "tfstdado.h"

void TFStdAdo::WirePrint()
{
}

void TFStdAdo::RaporOlustur(TDBGrid* D)
{
    Q_UNUSED(D);
}

void TFStdAdo::ReportClick()
{
}

void TFStdAdo::PrintRecClick()
{
}

void TFStdAdo::IslemleriIleYazdir()
{
}

void TFStdAdo::BitBtn7Click()
{
}

void TFStdAdo::BitBtn8Click()
{
}

void TFStdAdo::RaporFormat1Click()
{
}

void TFStdAdo::YazdrFormat1Click()
{
}

void TFStdAdo::DetayRaporFormu1Click()
{
}

void TFStdAdo::DetayYazdrFormu1Click()
{
}

void TFStdAdo::ListektsnOtomaikDizaynEt1Click()
{
}

void TFStdAdo::RaporTasarm1Click()
{
}

/*
 * Holds the record-editing handlers of TFStdAdo, whose bodies are empty: calling them changes
 * neither a record nor the form's state.
 */
#include "tfstdado.h"

void TFStdAdo::WireEdit()
{
}

void TFStdAdo::NewRecClick()
{
}

void TFStdAdo::EditRecClick()
{
}

void TFStdAdo::KayitSil()
{
}

void TFStdAdo::CloneRecClick()
{
}

void TFStdAdo::BtnKaydetClick()
{
}

void TFStdAdo::BtnVazgecClick()
{
}

void TFStdAdo::BitBtn10Click()
{
}

void TFStdAdo::KYazClick()
{
}

void TFStdAdo::SatirSil()
{
}

void TFStdAdo::ZorunluAlanKontrol()
{
}

void TFStdAdo::HepsiniSe1Click()
{
}

void TFStdAdo::BtnDetayClick()
{
}

void TFStdAdo::BtnAddClick()
{
}

void TFStdAdo::BitBtn3Click()
{
}

void TFStdAdo::BitBtn4Click()
{
}

void TFStdAdo::BitBtn6Click()
{
}

void TFStdAdo::BitBtn9Click()
{
}

void TFStdAdo::BitBtn1Click()
{
}

void TFStdAdo::DBDDblClick()
{
}

void TFStdAdo::DBDExit()
{
}

void TFStdAdo::RDBDEnter()
{
}

// The column number is accepted and ignored, as in DBGColEnter.
void TFStdAdo::RDBDColEnter(int column)
{
    Q_UNUSED(column);
}

void TFStdAdo::DBGColEnter(int column)
{
    Q_UNUSED(column);
}

// None of the three arguments is used, so the menu bar is left exactly as it was passed in.
void TFStdAdo::Yetkilendirme(const QString& UG, const QString& FC, QMenuBar* SMenu)
{
    Q_UNUSED(UG);
    Q_UNUSED(FC);
    Q_UNUSED(SMenu);
}

void TFStdAdo::LogTut()
{
}

/*
 * Holds the key and menu handlers of TFStdAdo, which have empty bodies apart from FormKeyDown.
 */
#include "tfstdado.h"

void TFStdAdo::WireKeys()
{
}

// Answers false for every key, without reading or accepting the event.
bool TFStdAdo::FormKeyDown(QKeyEvent* event)
{
    Q_UNUSED(event);
    return false;
}

void TFStdAdo::KaytTarihesiLog1Click()
{
}

void TFStdAdo::LogImageClick()
{
}

void TFStdAdo::YetkiTanmlar1Click()
{
}

void TFStdAdo::GuvenlikImageClick()
{
}

void TFStdAdo::elefonRehberi1Click()
{
}

void TFStdAdo::HesapMakinesi1Click()
{
}

void TFStdAdo::AktifParametreler1Click()
{
}

void TFStdAdo::LanguageDesign1Click()
{
}

void TFStdAdo::LOGOClick()
{
}

void TFStdAdo::BtnPostClick()
{
}

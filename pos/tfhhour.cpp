#include "tfhhour.h"

using namespace Qt::StringLiterals;

TFHHour::TFHHour(QWidget* parent) : TFSimple(parent)
{
    setObjectName(u"FHHour"_s);
    setWindowTitle(u"Happy Hour Fiyat Bilgileri"_s);
    Modal = true;
}

void ShowHappyHourPrices(QWidget* parent)
{
    Q_UNUSED(parent);
}

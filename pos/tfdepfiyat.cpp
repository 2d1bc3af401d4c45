#include "tfdepfiyat.h"

using namespace Qt::StringLiterals;

TFDepFiyat::TFDepFiyat(QWidget* parent) : TFSimple(parent)
{
    setObjectName(u"FDepFiyat"_s);
    setWindowTitle(u"Departman Ürün Fiyat Listesi"_s);
    Modal = true;
}

void ShowDepartmentPrices(QWidget* parent)
{
    Q_UNUSED(parent);
}

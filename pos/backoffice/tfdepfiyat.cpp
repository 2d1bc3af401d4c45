/*
 * Builds a price grid over UFIYAT on top of TFPriceList, which supplies the table, the lookup
 * datasets and the body. The constructor adds the fields first, then lays out the columns that
 * name them.
 */
#include "tfdepfiyat.h"

#include "formopener.h"
#include "formstyle.h"
#include "pricelistfields.h"
#include "tdbgrid.h"
#include "tddset.h"

using namespace Qt::StringLiterals;

TFDepFiyat::TFDepFiyat(QWidget* parent) : TFPriceList(u"UFIYAT"_s, u"UFIYATID"_s, parent)
{
    setObjectName(u"FDepFiyat"_s);
    setWindowTitle(u"Departman Ürün Fiyat Listesi"_s);

    tUFiyat = PriceTable();
    tUFiyat->AddField(u"FIYAT"_s, ftFloat)->SetDisplayLabel(u"Fiyat"_s);
    tUFiyat->AddField(u"DOVIZK"_s, ftString, 5)->SetDisplayLabel(u"Döviz"_s);
    AddPriceListLookup(*tUFiyat, u"URUNADI"_s, 50, tStok.get(), u"STOKID"_s, u"STOKID"_s, u"ADI"_s,
                       u"Ürün Adı"_s);
    AddPriceListLookup(*tUFiyat, u"DEPARTADI"_s, 50, tDepart.get(), u"DEPART"_s, u"KODU"_s, u"ADI"_s,
                       u"Departman Adı"_s);
    // Puts the card's SFIYAT1 beside the department's FIYAT for comparison. Like the two names
    // above, it is read through the row's key and is not a stored column of UFIYAT.
    AddPriceListLookup(*tUFiyat, u"KARTFIYATI"_s, 20, tStok.get(), u"STOKID"_s, u"STOKID"_s, u"SFIYAT1"_s,
                       u"Kart Fiyatı"_s);

    BuildBody({{u"DEPART"_s, 50, {}, false, {}},
               {u"DEPARTADI"_s, 140, {}, true, {}},
               {u"STOKID"_s, 60, {}, false, {}},
               {u"URUNADI"_s, 180, {}, true, {}},
               {u"KARTFIYATI"_s, 80, {}, true, {}},
               {u"FIYAT"_s, 90, {}, false, {}},
               {u"DOVIZK"_s, 60, {}, false, {}}});
    dsUFiyat = PriceSource();
    resize(TouchSize(760), TouchSize(520));
}

void ShowDepartmentPrices(QWidget* parent)
{
    ShowModalForm(FormRegistry::Register<TFDepFiyat>(), {}, 0, parent);
}

/*
 * Shows and edits happy-hour prices in a grid, with two time editors beneath it and a menu action
 * that fills the table from the product list. Start and end times live in date-time fields: the
 * grid shows them through calculated text fields, while the editors write them through SetRowTime.
 * Signals from the data source call ShowRowTimes, which brings the editors to the current row
 * without triggering a write back. New rows take their defaults from NewHappyHourRow, and the bulk
 * copy goes through CopyProductsToHappyHour followed by a reload.
 */
#include "tfhhour.h"

#include "dialogroutines.h"
#include "formopener.h"
#include "formstyle.h"
#include "guard.h"
#include "happyhourcopy.h"
#include "possession.h"
#include "pricelistfields.h"
#include "tabledefs.h"
#include "tdatasource.h"
#include "tdbgrid.h"
#include "tddset.h"
#include "tfield.h"
#include "tfsdm.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSignalBlocker>
#include <QTimeEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The zero date the times of day are stored on, as the price routine reads them.
const QDate kTimeBaseDate(1899, 12, 30);

} // namespace

TFHHour::TFHHour(QWidget* parent) : TFPriceList(u"HHOUR"_s, u"HHOURID"_s, parent)
{
    setObjectName(u"FHHour"_s);
    setWindowTitle(u"Happy Hour Fiyat Bilgileri"_s);

    tHHour = PriceTable();
    tHHour->AddField(u"HFIYAT"_s, ftFloat)->SetDisplayLabel(u"Happy Hour Fiyatı"_s);
    TField* rate = tHHour->AddField(u"HORAN"_s, ftFloat);
    rate->SetDisplayLabel(u"İndirim %"_s);
    const schema::TableDef& table = *schema::FindTable("HHOUR");
    // The limits come from the table definition, so the field and the schema cannot disagree. A
    // column without a declared range leaves the field unlimited here.
    if (const std::optional<schema::ValueRange> range = schema::ColumnRange(table, *schema::FindColumn(table, "HORAN"))) {
        rate->SetMinValue(range->least);
        rate->SetMaxValue(range->largest);
    }
    tHHour->AddField(u"HBASSAAT"_s, ftDateTime)->SetDisplayLabel(u"Başlangıç"_s);
    tHHour->AddField(u"HBITSAAT"_s, ftDateTime)->SetDisplayLabel(u"Bitiş"_s);
    tHHour->AddField(u"GUNLER"_s, ftString, 7)->SetDisplayLabel(u"Günler"_s);
    tHHour->AddField(u"BASSAAT"_s, ftString, 5, fkCalculated)->SetDisplayLabel(u"Başlangıç"_s);
    tHHour->AddField(u"BITSAAT"_s, ftString, 5, fkCalculated)->SetDisplayLabel(u"Bitiş"_s);
    // Calculated fields hold no data of their own, so changing a time means writing HBASSAAT or
    // HBITSAAT, never the text shown.
    tHHour->OnCalcFields = [](TDataSet& ds) {
        // The times of day alone; the date they are stored on means nothing.
        for (const auto& [stored, shown] :
             {std::pair{u"HBASSAAT"_s, u"BASSAAT"_s}, std::pair{u"HBITSAAT"_s, u"BITSAAT"_s}}) {
            // A missing time shows as blank, which keeps it distinct from midnight, shown as
            // "00:00".
            const TField& time = ds.FieldByName(stored);
            ds.FieldByName(shown).SetAsString(time.IsNull() ? QString()
                                                            : time.AsDateTime().time().toString(u"HH:mm"_s));
        }
    };
    AddPriceListLookup(*tHHour, u"DEPARTADI"_s, 50, tDepart.get(), u"DEPART"_s, u"KODU"_s, u"ADI"_s,
                       u"Departman Adı"_s);
    AddPriceListLookup(*tHHour, u"URUNKODU"_s, 25, tStok.get(), u"STOKID"_s, u"STOKID"_s, u"KODU"_s,
                       u"Ürün Kodu"_s);
    AddPriceListLookup(*tHHour, u"URUNADI"_s, 50, tStok.get(), u"STOKID"_s, u"STOKID"_s, u"ADI"_s,
                       u"Ürün Adı"_s);
    AddPriceListLookup(*tHHour, u"KARTFIYATI"_s, 20, tStok.get(), u"STOKID"_s, u"STOKID"_s, u"SFIYAT1"_s,
                       u"Kart Fiyatı"_s);
    // The department is read when a row is added, not when the window opens. Both times are placed
    // on the same base date that SetRowTime uses, so untouched defaults and edited times stay
    // comparable.
    tHHour->OnNewRecord = [](TDataSet& ds) {
        const HappyHourRow row = NewHappyHourRow(Pos.CurrentDepartmentCode);
        ds.FieldByName(u"DEPART"_s).SetAsString(row.depart);
        ds.FieldByName(u"HBASSAAT"_s).SetAsDateTime(QDateTime(kTimeBaseDate, row.start));
        ds.FieldByName(u"HBITSAAT"_s).SetAsDateTime(QDateTime(kTimeBaseDate, row.end));
        ds.FieldByName(u"GUNLER"_s).SetAsString(row.days);
    };

    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(u"MainMenu1"_s);
    QMenu* operations = MainMenu1->addMenu(u"İşlemler"_s);
    UrunleriAktar1 = operations->addAction(u"Ürünleri Aktar"_s);
    UrunleriAktar1->setObjectName(u"UrunleriAktar1"_s);
    // The slot runs inside RunGuarded, as do the time editors' slots, so errors from the database
    // work are handled there instead of escaping into Qt's event loop.
    connect(UrunleriAktar1, &QAction::triggered, this,
            [this] { RunGuarded([this] { UrunleriAktar1Click(); }); });
    if (layout())
        layout()->setMenuBar(MainMenu1);

    QVBoxLayout* body = BuildBody({{u"DEPART"_s, 50, {}, false, {}},
                                   {u"DEPARTADI"_s, 140, {}, true, {}},
                                   {u"STOKID"_s, 60, {}, false, {}},
                                   {u"URUNKODU"_s, 80, {}, true, {}},
                                   {u"URUNADI"_s, 180, {}, true, {}},
                                   {u"KARTFIYATI"_s, 80, {}, true, {}},
                                   {u"HFIYAT"_s, 90, {}, false, {}},
                                   {u"HORAN"_s, 60, {}, false, {}},
                                   {u"BASSAAT"_s, 70, {}, true, {}},
                                   {u"BITSAAT"_s, 70, {}, true, {}},
                                   {u"GUNLER"_s, 70, {}, false, {}}});
    dsHHour = PriceSource();
    auto* times = new QHBoxLayout;
    const auto addTime = [&](const QString& caption, const QString& name, const QString& field) {
        auto* label = new QLabel(caption, Panel3);
        auto* edit = new QTimeEdit(Panel3);
        edit->setObjectName(name);
        edit->setDisplayFormat(u"HH:mm"_s);
        label->setBuddy(edit);
        times->addWidget(label);
        times->addWidget(edit);
        // `field` is captured by value because this slot outlives the constructor and the
        // `addTime` arguments. `addTime` itself may capture by reference, as it is called only
        // while the constructor runs.
        connect(edit, &QTimeEdit::timeChanged, this, [this, field](const QTime& time) {
            RunGuarded([this, field, time] { SetRowTime(field, time); });
        });
        return edit;
    };
    edtHBasSaat = addTime(u"Başlangıç Saati"_s, u"edtHBasSaat"_s, u"HBASSAAT"_s);
    edtHBitSaat = addTime(u"Bitiş Saati"_s, u"edtHBitSaat"_s, u"HBITSAAT"_s);
    times->addStretch();
    body->addLayout(times);
    // Reloading, moving to another row and changing state can each alter which times apply, so all
    // of them refresh the editors.
    for (auto signal :
         {&TDataSource::DataSetChanged, &TDataSource::DataSetScrolled, &TDataSource::StateChanged})
        connect(dsHHour, signal, this, [this] { ShowRowTimes(); });
    connect(dsHHour, &TDataSource::RecordChanged, this, [this] { ShowRowTimes(); });
    resize(TouchSize(900), TouchSize(520));
}

void TFHHour::ShowRowTimes()
{
    const bool onRow = tHHour->Active() && !tHHour->IsEmpty();
    for (const auto& [edit, field] :
         {std::pair{edtHBasSaat, u"HBASSAAT"_s}, std::pair{edtHBitSaat, u"HBITSAAT"_s}}) {
        // Without the blocker, setTime would emit timeChanged and reach SetRowTime, so merely
        // scrolling to another row would put it into edit mode.
        const QSignalBlocker quiet(edit);
        edit->setEnabled(onRow);
        const TField* time = onRow ? &tHHour->FieldByName(field) : nullptr;
        // A time editor cannot be blank, so a missing time appears as 00:00 here although the grid
        // leaves it empty. Nothing is written to the row by showing it.
        edit->setTime(time && !time->IsNull() ? time->AsDateTime().time() : QTime(0, 0));
    }
}

void TFHHour::SetRowTime(const QString& field, const QTime& time)
{
    if (!tHHour->Active() || tHHour->IsEmpty())
        return;
    // Only a row being browsed needs switching to edit mode; one already being edited or inserted
    // keeps its pending values. The new time is set on the row but not posted here.
    if (tHHour->State() == dsBrowse)
        tHHour->Edit();
    tHHour->FieldByName(field).SetAsDateTime(QDateTime(kTimeBaseDate, time));
}

void TFHHour::UrunleriAktar1Click()
{
    if (!Confirm(u"Ürünler Tüm Departmanlar için Ürün Listesinden Aktarılacaktır.Emin misiniz?"_s))
        return;
    // Pending edits are dropped after the user confirms and before the copy, so a half-filled row
    // does not take part in the reload below.
    CancelEditing();
    const int copied = CopyProductsToHappyHour(FSDM->DB);
    // The copy inserts rows directly in the database, behind the open dataset, so it must be
    // reopened to show them. This happens even when nothing was copied, which brings in rows
    // another terminal may have added.
    tHHour->Close();
    tHHour->Open();
    // A result of 0 means the table already had rows or no product and department matched, so no
    // success message is shown.
    if (copied > 0)
        ShowMsg(u"Ürün Bilgileri tüm Departmanlar için Başarı ile aktarıldı."_s);
}

void ShowHappyHourPrices(QWidget* parent)
{
    ShowModalForm(FormRegistry::Register<TFHHour>(), {}, 0, parent);
}

#include "possalescommands.h"

#include "appglobals.h"
#include "classiclistoutput.h"
#include "dialogroutines.h"
#include "expenseentry.h"
#include "formopener.h"
#include "laidoutreports.h"
#include "menureports.h"
#include "oldzreports.h"
#include "possession.h"
#include "schemabuilder.h"
#include "settings.h"
#include "sitefolder.h"
#include "stafffolio.h"
#include "tddset.h"
#include "templateeditor.h"
#include "textreportwindow.h"
#include "tfdepfiyat.h"
#include "tfdm.h"
#include "tfhhour.h"
#include "tfmustc.h"
#include "tfmain.h"
#include "tfodano.h"
#include "tfodemeal.h"
#include "tfpkart.h"
#include "tfplan.h"
#include "tfposodeme.h"
#include "tfprgtarih.h"
#include "tfsalonmasa.h"
#include "tfsdm.h"
#include "tftableedit.h"
#include "tftadisyonl.h"
#include "tftpkasa.h"
#include "tfurungiris.h"
#include "tfxraporu.h"
#include "tfyazici.h"

#include <QFileInfo>
#include <QPointer>
#include <QScopeGuard>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// A text template of the folder "Tsr" in the template editor.
void EditTemplate(const QString& file)
{
    const QString path = ResolveSitePath(u"Tsr/"_s + file);
    if (!QFileInfo::exists(path)) {
        ShowMsg(u"%1 Form Dosyasi Bulunamadi"_s.arg(path));
        return;
    }
    if (const PrintResult opened = CurrentTemplateEditor().OpenForEditing(path); !opened.ok)
        ShowMsg(opened.error);
}

// A bill layout run on the open bill and its lines, neither printed directly nor mailed.
// The user level stays as the login set it.
// The bill layouts' design commands run the layout on the current bill; `level` (when above
// the user's) lifts the user level for this run only, so the destination question offers
// the designer, which still needs the design right.
void RunBillLayout(const QString& layout, int level = 0)
{
    if (!FDM)
        return;
    const int kept = UserLevel;
    UserLevel = std::max(UserLevel, level);
    const auto restore = qScopeGuard([kept] { UserLevel = kept; });
    ShowFastReportEx(layout, FDM->tAdisyon.get(), FDM->tAdsSatir.get());
}

// "Eski X Raporları": a stored Z report, after its password, in the text report window.
void ShowOldZReport(QWidget* parent)
{
    const std::optional<OldZReport> report = PickOldZReport(parent, u"Eski X Raporları"_s, u"EskiXRaporlariDosya"_s);
    if (!report)
        return;
    const PrintResult shown =
        CurrentTextReportWindow().ShowTextReport(QFileInfo(report->path).fileName(), report->text.split(u'\n'));
    if (!shown.ok)
        ShowMsg(shown.error);
}

// After the product window: the lines' product list is read anew, the bill entry's list
// and the product picker follow, and the group list and table map come back.
void ReloadProductLists(TFMain& screen)
{
    if (FDM) {
        FDM->tLUrun->Close();
        FDM->tLUrun->Open();
        for (TDDSet* list : {FDM->tUrun.get(), FDM->tMenu.get()}) {
            if (list->Active())
                list->Requery();
        }
    }
    screen.DepAyarlari();
}

} // namespace

void PosSalesCommands::Run(TFMain& screen, SalesCommand command)
{
    switch (command) {
    case SalesCommand::OdemeAl:
        ShowTFOdemeAl(&screen);
        screen.MRPageDuzenle();
        return;
    case SalesCommand::OdaNo:
        ShowTFOdaNo(screen);
        screen.MRPageDuzenle();
        return;
    case SalesCommand::PosOdeme:
        ShowTFPosOdeme(&screen);
        screen.MRPageDuzenle();
        return;
    default:
        SalesCommands::Run(screen, command);
        return;
    }
}

void PosSalesCommands::RunMenu(TFMain& screen, MenuItem item)
{
    switch (item) {
    case MenuItem::DepartmanSec:
        Pos.AskDepartmentAtLogin = true;
        screen.WaiterLogin(true);
        return;
    case MenuItem::CalismaParametreleri:
        EditConfig();
        return;
    case MenuItem::TerminalOzellikleri:
        EditStationConfig();
        return;
    case MenuItem::YaziciTanimlari: {
        QPointer<TFYazici> form;
        ShowModalForm(form, 0, &screen);
        return;
    }
    case MenuItem::AdisyonTasarimi:
        RunBillLayout(u"ADISYON.FR3"_s);
        return;
    case MenuItem::FaturaTasarimi:
        RunBillLayout(u"AdsFatura.FR3"_s, 7);
        return;
    case MenuItem::SiparisTasarimi:
    case MenuItem::AdisyonBasligiTasarimi:
    case MenuItem::AdisyonIcerigiTasarimi:
        EditTemplate(MenuRowOf(item).File());
        return;
    case MenuItem::AdisyonDosyasiDuzelt:
        if (FDM) {
            AddMissingColumns(*FDM->tAdisyon);
            AddMissingColumns(*FDM->tAdsSatir);
        }
        return;
    case MenuItem::UrunKartveGruplari:
        ShowProductCards(&screen);
        ReloadProductLists(screen);
        return;
    case MenuItem::SalonMasaveGarson:
        ShowHallsAndWaiters(&screen);
        // New halls and tables on the map, and the group list of a renamed hall.
        screen.DepAyarlari();
        return;
    case MenuItem::DepartmansalFiyatListesi:
        ShowDepartmentPrices(&screen);
        return;
    case MenuItem::HappyHourFiyatTanimlama:
        ShowHappyHourPrices(&screen);
        return;
    case MenuItem::PersonelveUyeKart:
        ShowStaffCards(&screen);
        return;
    case MenuItem::CariIslem:
        if (FDM)
            FDM->OpenAccountVoucher(-1);
        return;
    case MenuItem::GiderKaydi:
        EnterExpense();
        return;
    case MenuItem::GenelTablolar:
        ShowTableEditor(&screen);
        return;
    case MenuItem::AdisyonArsivi:
        ShowBillList(&screen);
        return;
    case MenuItem::Kasa:
        ShowCashMovements(&screen);
        return;
    case MenuItem::CariKartlar:
        ShowCustomerAccounts(&screen);
        return;
    case MenuItem::ProgramTarihiDegistir:
        ShowProgramDateForm(&screen);
        return;
    case MenuItem::OdemeTahsilatPlani:
        ShowPaymentPlan(&screen);
        return;
    case MenuItem::RaporTasarim:
        CurrentClassicListOutput().ShowReportDesigner(QString());
        return;
    case MenuItem::XRaporu:
        ShowXReport(false, &screen);
        return;
    case MenuItem::GenelXRaporu:
        ShowXReport(true, &screen);
        return;
    case MenuItem::EskiXRaporlari:
        ShowOldZReport(&screen);
        return;
    case MenuItem::GenelIslemRaporu:
    case MenuItem::AcikAdisyonlar:
    case MenuItem::GunlukAdisyonListesi:
    case MenuItem::EskiTarihliAdisyonListesi:
    case MenuItem::GunlukDepartmanGelirleri:
    case MenuItem::EskiGunlereAitDeptGelirleri:
    case MenuItem::GarsonAnalizi:
    case MenuItem::GarsonPrimAnalizi:
    case MenuItem::KaptanOrderTakibi:
    case MenuItem::TahsilatAnalizi:
    case MenuItem::UrunSatisAnalizi:
    case MenuItem::DepartmanSatisAnalizi:
    case MenuItem::CariBorcAlacakListesi:
        RunMenuReport(MenuRowOf(item).File(), u"1.0"_s);
        return;
    default:
        SalesCommands::RunMenu(screen, item);
        return;
    }
}

void PosSalesCommands::OpenStaffFolio()
{
    // A start that cannot open the folio leaves none, so staff bills are refused rather than
    // posted to an earlier stay.
    Pos.StaffFolioNo = 0;
    if (FSDM)
        Pos.StaffFolioNo = PersonelFolyosuAc(FSDM->DB);
}

void PosSalesCommands::LoadDayRates()
{
    if (FSDM)
        KuruAl(FSDM->DB, Pos);
    else
        SalesCommands::LoadDayRates();
}

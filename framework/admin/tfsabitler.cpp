#include "tfsabitler.h"

#include "appglobals.h"
#include "constants.h"
#include "guard.h"
#include "sqlroutines.h"
#include "tdbedit.h"
#include "tddset.h"
#include "tfield.h"
#include "tfsdm.h"
#include "tgridview.h"

#include <QDateTime>

using namespace Qt::StringLiterals;

namespace {

constexpr char16_t kSectionParam[] = u"SBSECTION";

void ReloadSharedConstants()
{
    if (!TFSDM::Exists())
        return;
    RunGuarded([] { SharedConstants().Reload(); });
}

} // namespace

TFSabitler::TFSabitler(QWidget* parent) : TFStdDev(parent)
{
    setObjectName(u"FSabitler"_s);
    setWindowTitle(u"Sabitler"_s);
}

void TFSabitler::SetupDataSets()
{
    TDDSet& list = tDBG();
    if (TFSDM::Exists())
        list.SetConnection(&FSDM->DBSetup);
    list.eTableName = u"OPTIONS"_s;
    list.eOrder = u"NAME"_s;
    if (list.Fields().isEmpty()) {
        tDBGNAME = list.AddField(u"NAME"_s, ftString, 200);
        tDBGVALUE = list.AddField(u"VALUE"_s, ftString, 50);
        tDBGACTIVE = list.AddField(u"ACTIVE"_s, ftBoolean);
        tDBGSECTION = list.AddField(u"SECTION"_s, ftString, 200);
        tDBGMODIFIED = list.AddField(u"MODIFIED"_s, ftDateTime);
        tDBGCREATED = list.AddField(u"CREATED"_s, ftDateTime);
        tDBGDELETED = list.AddField(u"DELETED"_s, ftBoolean);
    }
    tDBGNAME->SetDisplayLabel(u"Adı"_s);
    tDBGVALUE->SetDisplayLabel(u"Değeri"_s);
    tDBGACTIVE->SetDisplayLabel(u"Aktif"_s);
    tDBGSECTION->SetDisplayLabel(u"Bölüm"_s);
    // Stamped on every save; the user types the name and the value only.
    for (TField* field : {tDBGACTIVE, tDBGSECTION, tDBGMODIFIED, tDBGCREATED, tDBGDELETED})
        field->SetVisible(false);
    // The row's identity without the table's own key: a saved name never changes and a
    // name is told apart from the same name in another section.
    list.SetKeyFields(u"NAME;SECTION"_s);
    list.BeforePost = [this](TDataSet& dataSet) { tDBGBeforePost(dataSet); };
    list.BeforeOpen = [this](TDataSet& dataSet) {
        if (!mSectionCondition)
            return;
        auto& options = static_cast<TDDSet&>(dataSet);
        options.eFilterUserParams.insert(QString::fromUtf16(kSectionParam),
                                         ConstantsSectionCondition(ConstantsSection).params.begin().value());
    };
    list.AfterEdit = [this](TDataSet& dataSet) { ProtectName(dataSet); };
    list.AfterPost = [](TDataSet&) { ReloadSharedConstants(); };
    list.AfterDelete = [](TDataSet&) { ReloadSharedConstants(); };
    DBG()->SetColumns({{u"NAME"_s, u"Adı"_s, 252}, {u"VALUE"_s, u"Değeri"_s, 451}});
}

void TFSabitler::RecordShow()
{
    TFStdDev::RecordShow();
    ProtectName(tDBG());
}

void TFSabitler::SetSelectMode(bool selectMode)
{
    TFStdDev::SetSelectMode(selectMode);
    if (selectMode)
        AddSectionCondition();
}

void TFSabitler::AddSectionCondition()
{
    if (mSectionCondition)
        return;
    mSectionCondition = true;
    // The section is a bound value, set at each open from the section in force.
    TDDSet& list = tDBG();
    const QString condition = ConstantsSectionCondition(ConstantsSection, QString::fromUtf16(kSectionParam)).sql;
    list.eFilter = ComposeFilterSql(list.eFilter, condition);
}

void TFSabitler::ProtectName(const TDataSet& dataSet)
{
    // NAME may be typed on a new row only; a changed name of a saved row is refused anyway
    // when it is saved (StampConstant). The record page decides the rest.
    auto* editor = findChild<TDBEdit*>(u"edNAME"_s);
    if (editor && !ConstantNameEditable(dataSet))
        editor->SetReadOnlyField(true);
}

void TFSabitler::tDBGBeforePost(TDataSet& dataSet)
{
    StampConstant(dataSet, ConstantsSection, QDateTime::currentDateTime());
}

void TFSabitler::done(int result)
{
    // The picked constant's name, for the combo that opened the editor.
    if (Secildi && tDBGNAME)
        SelectedKey = tDBGNAME->AsString();
    TFStdDev::done(result);
}

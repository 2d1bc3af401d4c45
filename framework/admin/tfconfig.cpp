#include "tfconfig.h"

#include "adminforms.h"
#include "adminformsupport.h"
#include "appglobals.h"
#include "dialogroutines.h"
#include "formregistry.h"
#include "formstyle.h"
#include "settings.h"
#include "tddset.h"
#include "tfield.h"
#include "tgridview.h"
#include "tsorvanadb.h"

#include <QLabel>
#include <QLayout>

using namespace Qt::StringLiterals;

TFConfig::TFConfig(QWidget* parent) : TFStdDev(parent)
{
    setWindowTitle(QString::fromUtf16(kConfigFormCaption));
    TDDSet& list = tDBG();
    list.eTableName = u"CONFIG"_s;
    list.eOrder = u"SECTIONSTR, KEYNAME"_s;
    TField* id = list.AddField(u"CONFIGID"_s, ftAutoInc);
    id->SetReadOnly(true);
    id->SetVisible(false);
    list.AddField(u"PROGNAME"_s, ftString, kConfigProgNameSize)->SetDisplayLabel(u"Program"_s);
    list.AddField(u"SECTIONSTR"_s, ftString, kConfigNameSize)->SetDisplayLabel(u"Bölüm"_s);
    list.AddField(u"KEYNAME"_s, ftString, kConfigNameSize)->SetDisplayLabel(u"Anahtar"_s);
    list.AddField(u"VALUESTR"_s, ftString, kConfigValueSize)->SetDisplayLabel(u"Değer"_s);
    HideSecretSettingValues(list);

    // Sections and keys are long phrases, the program a short name; the value column takes
    // the width they leave, and keeps a share of its own where they are too long.
    for (const QString& name : {u"PROGNAME"_s, u"SECTIONSTR"_s, u"KEYNAME"_s})
        DBG()->SetColumnFitsContents(name);

    LDB = new QLabel(this);
    LDB->setObjectName(u"LDB"_s);
    if (layout())
        layout()->addWidget(LDB);
}

void TFConfig::FormCreate()
{
    TFStdDev::FormCreate();
    TDDSet& list = tDBG();
    AppendEventStep(list.OnNewRecord, [](TDataSet& row) { ConfigNewRecord(row, ProgName); });
    AppendEventStep(list.BeforePost, [](TDataSet& row) {
        if (const std::optional<QString> refusal = ConfigRowRefusal(row))
            ShowError(*refusal);
    });
    // A value changed here is read afresh at once, not served from the cache.
    AppendEventStep(list.AfterPost, [](TDataSet&) { ConfigCacheClear(); });
    AppendEventStep(list.AfterDelete, [](TDataSet&) { ConfigCacheClear(); });
}

void TFConfig::FormShow()
{
    TFStdDev::FormShow();
    // Long keys and their values side by side: the list takes the screen's work area.
    FillWorkArea(*this);
    const TDDSet& list = tDBG();
    const TSorvanaDB* db = list.Connection() ? list.Connection() : TDDSet::DefaultConnection();
    LDB->setText(db ? db->DefaultDatabase() : QString());
}

void TFConfig::FormClose(CloseAction& action)
{
    TFStdDev::FormClose(action);
    ConfigCacheClear();
}

void ShowConfigEditor(const SqlCondition& condition)
{
    ShowListOnCondition(FormRegistry::Register<TFConfig>(), condition);
}

#include "tfformlist.h"

#include "adminforms.h"
#include "adminformsupport.h"
#include "appglobals.h"
#include "dialogroutines.h"
#include "formdesign.h"
#include "formregistry.h"
#include "rights.h"
#include "tdatasource.h"
#include "tddset.h"
#include "tfield.h"
#include "tfsdm.h"

using namespace Qt::StringLiterals;

namespace {

struct Column
{
    const char16_t* name;
    TFieldType type;
    int size;
    const char16_t* label;
};

// The registry columns the list and the record page show, with their captions.
const Column kFormColumns[] = {
    {u"FORMADI", ftString, 50, u"Formun Adı"},
    {u"CAPTION", ftString, 100, u"Formun Başlığı"},
    {u"MAXKAYIT", ftInteger, 0, u"Max Kayıt Sayısı"},
    {u"LBASLIK", ftString, 100, u"Liste Başlığı"},
    {u"KBASLIK", ftString, 100, u"Kayıt Başlığı"},
    {u"DBASLIK", ftString, 100, u"Detay Başlığı"},
    {u"TARIHALANI", ftString, 15, u"Açılıştaki Tarih Alanı"},
    {u"TARIHARALIGI", ftInteger, 0, u"Tarih Aralığı"},
    {u"TABALAN", ftString, 15, u"Grup Alanı"},
    {u"TABGENISLIK", ftInteger, 0, u"Grup Genişliği"},
    {u"TABSQL", ftString, 250, u"Grup SQl"},
    {u"TABS", ftString, 150, u"Gruplar"},
    {u"ETABLENAME", ftString, 50, u"Table Adı"},
    {u"EFILTER", ftString, 150, u"Filtresi"},
    {u"ECOLUMNS", ftString, 100, u"Alanları"},
    {u"EORDER", ftString, 15, u"Sıralaması"},
    {u"ZORUNLUALAN", ftString, 100, u"Zorunlu Alanlar"},
    {u"ETIKETLER", ftString, 250, u"Değişen Etiketler"},
    {u"CLASSNAME", ftString, 50, u"Class Name"},
    {u"WIDTH", ftInteger, 0, u"Genişlik"},
    {u"HEIGHT", ftInteger, 0, u"Yükseklik"},
    {u"WSTATE", ftInteger, 0, u"Form Büyüklüğü"},
    {u"LGIRIS", ftInteger, 0, u"Listeden Giriş Yapılamasın"},
    {u"DGIRIS", ftInteger, 0, u"Detay Listeden Giriş Yapılamasın"},
    {u"ETIKETPASIF", ftInteger, 0, u"Etiket Pasif"},
    {u"TASARIMAKTIF", ftInteger, 0, u"Tasarım Aktif"},
    {u"KAYITAKTIF", ftInteger, 0, u"Kayıt Sayfası Aktif"},
    {u"FSCRIPT", ftMemo, 0, u"Kodlar"},
    {u"SCRIPTEVENTS", ftMemo, 0, u"Metodlar"},
    {u"DETAYTABLO", ftString, 30, u"Detay Tablo"},
    {u"MASTERKEY", ftString, 30, u"Ana Tablo Alanı"},
    {u"DETAYKEY", ftString, 30, u"Detay Tablo Alanı"},
};

bool DesignRight()
{
    return TFSDM::Exists() && CurrentRightsEditorUser().hasDesignRight;
}

} // namespace

TFFormList::TFFormList(QWidget* parent)
    : TFStdDev(parent), mListSource(std::make_unique<TDataSource>(&tDBG())),
      mFormDetay(std::make_unique<TDDSet>())
{
    setWindowTitle(QString::fromUtf16(kFormListCaption));
    TDDSet& list = tDBG();
    list.eTableName = u"FORMLAR"_s;
    list.eOrder = u"FORMADI"_s;
    for (const Column& column : kFormColumns) {
        list.AddField(QString::fromUtf16(column.name), column.type, column.size)
            ->SetDisplayLabel(QString::fromUtf16(column.label));
    }

    TDDSet& detail = *mFormDetay;
    detail.Name = u"tFormDetay"_s;
    detail.eTableName = u"FORMDETAY"_s;
    detail.eMasterDetayFilter = u"FORMADI=:FORMADI"_s;
    detail.eOrder = u"SIRALAMA"_s;
    detail.SetMasterSource(mListSource.get());
    SetDetailDataSet(&detail);
}

TFFormList::~TFFormList()
{
    SetDetailDataSet(nullptr);
}

void TFFormList::FormCreate()
{
    TFStdDev::FormCreate();
    TDDSet& list = tDBG();
    AppendEventStep(list.OnNewRecord, [](TDataSet& row) { FormListNewRecord(row, StdRecordCount); });
    AppendEventStep(list.BeforePost, [](TDataSet& row) {
        if (const std::optional<QString> refusal = FormListPostRefusal(row, DesignRight()))
            ShowError(*refusal);
        // Forms find their row by their upper-case name.
        TField& name = row.FieldByName(u"FORMADI"_s);
        name.SetAsString(FormKey(name.AsString()));
    });
}

void TFFormList::Panel5Click()
{
    ADetayExecute();
}

void ShowFormList(const QString& formName)
{
    ShowListOnCondition(FormRegistry::Register<TFFormList>(), FormListCondition(formName));
}

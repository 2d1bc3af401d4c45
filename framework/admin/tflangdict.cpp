#include "tflangdict.h"

#include "appglobals.h"
#include "dialogroutines.h"
#include "filedialogs.h"
#include "formopener.h"
#include "formregistry.h"
#include "guard.h"
#include "langdictroutines.h"
#include "tdatasource.h"
#include "tdbgrid.h"
#include "tddset.h"
#include "tfield.h"
#include "tfsdm.h"
#include "translatecomponents.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QVBoxLayout>

#include <memory>

using namespace Qt::StringLiterals;

QString DictionarySourceForm;

namespace {

QPointer<TFLangDict> gEditor;

const QString kXmlFilter = u"XML Data (*.xml)|*.xml"_s;

// Closes the wait form however the handler ends.
struct WaitFormCloser
{
    ~WaitFormCloser() { CloseWaitForm(); }
};

} // namespace

TFLangDict::TFLangDict(QWidget* parent) : TFormML(parent)
{
    setObjectName(u"FLangDict"_s);
    setWindowTitle(u"Langauge Dictionary"_s);
    resize(900, 600);

    tDBG = std::make_unique<TDDSet>(FSDM ? &FSDM->DBSetup : nullptr);
    tDBG->Name = u"tDBG"_s;
    tDBG->eTableName = u"LANGDICT"_s;
    tDBG->eOrder = u"TR"_s;
    tDBG->AddField(u"ID"_s, ftAutoInc)->SetReadOnly(true);
    tDBG->AddField(u"APPNAME"_s, ftString, 20)->SetDisplayLabel(u"App"_s);
    tDBG->AddField(u"TYPE"_s, ftSmallint)->SetDisplayLabel(u"Type"_s);
    tDBG->AddField(u"TR"_s, ftString, 300)->SetDisplayLabel(u"Turkish"_s);
    tDBG->AddField(u"EN"_s, ftString, 500)->SetDisplayLabel(u"English"_s);
    tDBG->AddField(u"NOTE"_s, ftString, 50)->SetDisplayLabel(u"Notes"_s);
    tDBG->AddField(u"DE"_s, ftString, 500)->SetDisplayLabel(u"German"_s);
    tDBG->AddField(u"NL"_s, ftString, 500)->SetDisplayLabel(u"Dutch"_s);
    tDBG->AddField(u"FR"_s, ftString, 500)->SetDisplayLabel(u"French"_s);
    tDBG->AddField(u"RU"_s, ftString, 500)->SetDisplayLabel(u"Russian"_s);
    tDBG->AddField(u"IT"_s, ftString, 500)->SetDisplayLabel(u"Italian"_s);
    tDBG->AddField(u"AR"_s, ftString, 500)->SetDisplayLabel(u"Arabic"_s);
    tDBG->AddField(u"FA"_s, ftString, 500)->SetDisplayLabel(u"Persian"_s);
    dsDBG = std::make_unique<TDataSource>(tDBG.get());

    auto* layout = new QVBoxLayout(this);
    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(u"MainMenu1"_s);
    layout->setMenuBar(MainMenu1);
    const auto item = [this](QWidget* menu, const QString& name, const QString& caption, void (TFLangDict::*handler)()) {
        auto* action = new QAction(caption, this);
        action->setObjectName(name);
        menu->addAction(action);
        connect(action, &QAction::triggered, this, [this, handler] { RunGuarded([this, handler] { (this->*handler)(); }); });
        return action;
    };
    FormdakiKelimeleriEkle1 = item(MainMenu1, u"FormdakiKelimeleriEkle1"_s, u"Formdaki Kelimeleri Ekle"_s,
                                   &TFLangDict::FormdakiKelimeleriEkle1Click);
    SunucudanBul1 = item(MainMenu1, u"SunucudanBul1"_s, u"Sunucudan Çevir"_s, &TFLangDict::SunucudanBul1Click);
    QMenu* other = MainMenu1->addMenu(u"Diğer"_s);
    other->setObjectName(u"Dier1"_s);
    AnaFormdakiKelimeleriEkle1 = item(other, u"AnaFormdakiKelimeleriEkle1"_s, u"Ana Formdaki Kelimeleri Ekle"_s,
                                      &TFLangDict::AnaFormdakiKelimeleriEkle1Click);
    DataModldekiKelimeleriEkle1 = item(other, u"DataModldekiKelimeleriEkle1"_s, u"Data Modüldeki Kelimeleri Ekle"_s,
                                       &TFLangDict::DataModldekiKelimeleriEkle1Click);
    XMLOlarakSakla1 = item(other, u"XMLOlarakSakla1"_s, u"XML Olarak Sakla"_s, &TFLangDict::XMLOlarakSakla1Click);
    XMLdenGncelle1 = item(other, u"XMLdenGncelle1"_s, u"XML den Güncelle"_s, &TFLangDict::XMLdenGncelle1Click);
    FixDictonary1 = item(other, u"FixDictonary1"_s, u"Fix Dictonary "_s, &TFLangDict::FixDictonary1Click);
    Seillikelimelerisunucudagncelle1 =
        item(other, u"Seillikelimelerisunucudagncelle1"_s, u"Seçilli kelimeleri sunucuda güncelle"_s,
             &TFLangDict::Seillikelimelerisunucudagncelle1Click);

    dbgrdList = new TDBGrid(this);
    dbgrdList->setObjectName(u"dbgrdList"_s);
    dbgrdList->SetColumns({{u"TR"_s, 300, {}, false}, {u"EN"_s, 250, {}, false}, {u"FR"_s, 250, {}, false}});
    dbgrdList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    dbgrdList->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgrdList->SetDataSource(dsDBG.get());
    layout->addWidget(dbgrdList);
}

TFLangDict::~TFLangDict()
{
    if (dbgrdList)
        dbgrdList->SetDataSource(nullptr);
}

void TFLangDict::FormShow()
{
    TFormML::FormShow();
    tDBG->Open();
}

void TFLangDict::ReopenList()
{
    if (tDBG->State() != dsBrowse && tDBG->Active())
        tDBG->Post();
    const QVariant id = tDBG->Active() && !tDBG->IsEmpty() ? tDBG->FieldByName(u"ID"_s).Value() : QVariant();
    tDBG->Close();
    tDBG->Open();
    if (id.isValid())
        tDBG->Locate(u"ID"_s, id);
}

QList<qint64> TFLangDict::SelectedIds() const
{
    QList<qint64> ids;
    if (!tDBG->Active() || tDBG->IsEmpty())
        return ids;
    const TField& id = tDBG->FieldByName(u"ID"_s);
    const QModelIndexList rows = dbgrdList->selectionModel() ? dbgrdList->selectionModel()->selectedRows()
                                                             : QModelIndexList();
    for (const QModelIndex& row : rows)
        ids.append(tDBG->ValueAt(row.row(), id).toLongLong());
    if (ids.isEmpty())
        ids.append(id.AsInteger());
    return ids;
}

void TFLangDict::FormdakiKelimeleriEkle1Click()
{
    if (!TranslationActive) {
        ShowMsg(QString::fromUtf16(kTurkishNotTranslated));
        return;
    }
    if (DictionarySourceForm.isEmpty())
        return;
    const FormClass* formClass = FormRegistry::Find(DictionarySourceForm);
    if (!formClass)
        return;
    WaitFormCloser closer;
    // A fresh instance gives the texts as designed, not as already translated.
    const std::unique_ptr<QDialog> fresh(formClass->create());
    fresh->setObjectName(formClass->FormName());
    if (!AddFormWordsToDictionary(fresh.get()))
        return;
    activateWindow();
    ReopenList();
}

void TFLangDict::AnaFormdakiKelimeleriEkle1Click()
{
    if (!TranslationActive) {
        ShowMsg(QString::fromUtf16(kTurkishNotTranslated));
        return;
    }
    WaitFormCloser closer;
    // Translating the main window registers every text of it that has no entry yet.
    if (QMainWindow* main = FormMainWindow())
        TranslateComponents(main);
    activateWindow();
    ReopenList();
}

void TFLangDict::DataModldekiKelimeleriEkle1Click()
{
    if (!TranslationActive) {
        ShowMsg(QString::fromUtf16(kTurkishNotTranslated));
        return;
    }
    WaitFormCloser closer;
    // The data modules are plain classes here: they carry no captions or lists to
    // register, so only the list is read again.
    activateWindow();
    ReopenList();
}

void TFLangDict::SunucudanBul1Click()
{
    const QList<qint64> ids = SelectedIds();
    if (ids.isEmpty())
        return;
    const std::unique_ptr<TSorvanaDB> server = OpenDictionaryServer();
    if (!server)
        return;
    WaitFormCloser closer;
    ShowWaitForm(QString());
    if (tDBG->State() != dsBrowse)
        tDBG->Post();
    FetchFromServer(FSDM->DBSetup, *server, ids);
    ReopenList();
}

void TFLangDict::Seillikelimelerisunucudagncelle1Click()
{
    if (!AskResponseCode())
        return;
    const QList<qint64> ids = SelectedIds();
    if (ids.isEmpty())
        return;
    const std::unique_ptr<TSorvanaDB> server = OpenDictionaryServer();
    if (!server)
        return;
    WaitFormCloser closer;
    ShowWaitForm(QString());
    if (tDBG->State() != dsBrowse)
        tDBG->Post();
    SendToServer(FSDM->DBSetup, *server, ids);
}

void TFLangDict::XMLOlarakSakla1Click()
{
    const QString fileName = SaveFileName(kXmlFilter, u"XML Dosyası Oluştur"_s);
    if (fileName.isEmpty())
        return;
    if (tDBG->State() != dsBrowse)
        tDBG->Post();
    SaveDictionaryXml(fileName, ReadDictionaryRows(FSDM->DBSetup));
}

void TFLangDict::XMLdenGncelle1Click()
{
    const QString fileName = OpenFileName(kXmlFilter, u"XML Dosyası Aç"_s);
    if (fileName.isEmpty())
        return;
    const QList<DictionaryRow> rows = ReadDictionaryXml(fileName);
    if (tDBG->State() != dsBrowse)
        tDBG->Post();
    BeginWait();
    struct EndWaitAtExit
    {
        TFLangDict* form;
        ~EndWaitAtExit()
        {
            CloseWaitForm();
            form->ReopenList();
            EndWait();
        }
    } restore{this};
    // The wait window is the import's progress: ShowWaitForm translates its text.
    ShowWaitForm(QString::fromUtf16(kImportStarts));
    tDBG->DisableControls();
    struct EnableAtExit
    {
        TDDSet* dataSet;
        ~EnableAtExit() { dataSet->EnableControls(); }
    } enable{tDBG.get()};
    ImportDictionaryRows(FSDM->DBSetup, rows);
}

void TFLangDict::FixDictonary1Click()
{
    // The repair rewrites the dictionary every company shares: administrators only, and
    // only once asked.
    if (!AskSystemPassword())
        return;
    if (!Confirm(u"Sözlük yeniden düzenlenecek. Emin misiniz?"_s))
        return;
    if (tDBG->State() != dsBrowse)
        tDBG->Post();
    FixDictionary(FSDM->DBSetup);
    ReopenList();
    ShowMsg(QString::fromUtf16(kDictionaryFixed));
}

void ShowDictionaryEditor(const QString& formName)
{
    DictionarySourceForm = formName;
    ShowForm(gEditor, 0);
}

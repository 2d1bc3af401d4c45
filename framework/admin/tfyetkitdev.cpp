/*
 * Edits the rights rows of the form named by the global RightsFormCaption, one row for each code
 * and form. The constructor defines the list's fields, and FormCreate attaches the steps that fill
 * new rows, check each change against the logged-in user and empty the rights cache. The four
 * commands end in two methods: AddMissing writes rows through the connection and reopens the list,
 * while SetAllRights changes the current row through the dataset.
 */
#include "tfyetkitdev.h"

#include "adminforms.h"
#include "adminformsupport.h"
#include "appglobals.h"
#include "dialogroutines.h"
#include "eabort.h"
#include "formregistry.h"
#include "rights.h"
#include "settings.h"
#include "tddset.h"
#include "tfield.h"
#include "translate.h"
#include "tsorvanadb.h"

#include <QLabel>

using namespace Qt::StringLiterals;

namespace {

// The list's own connection goes before the default one. Having neither is an exception, so
// callers can use the reference without a test.
TSorvanaDB& ConnectionOf(TDDSet& dataSet)
{
    if (TSorvanaDB* db = dataSet.Connection())
        return *db;
    if (TSorvanaDB* db = TDDSet::DefaultConnection())
        return *db;
    throw ESystemError(u"Veritabanı bağlantısı yok."_s);
}

// Refuses the change of the row of `code` when the logged-in user may not make it.
void CheckRowChange(TSorvanaDB& db, const QString& code)
{
    if (code.trimmed().isEmpty())
        return;
    // A user with the design right may change any row, so this is settled before the level of the
    // code is looked up.
    const RightsEditorUser editor = CurrentRightsEditorUser();
    if (editor.hasDesignRight)
        return;
    // Nothing is returned to the caller, so ShowError has to leave by an exception for the post or
    // delete to stop.
    if (const std::optional<QString> refusal = RightsRowRefusal(editor, code, RightsCodeLevel(db, code)))
        ShowError(*refusal);
}

} // namespace

TFYetkiTDev::TFYetkiTDev(QWidget* parent) : TFStdDev(parent), mUsers(std::make_unique<TDDSet>())
{
    setWindowTitle(QString::fromUtf16(kRightsFormCaption));

    mUsers->Name = u"tUser"_s;
    mUsers->eTableName = u"USER"_s;
    // Only the two columns the lookup needs: KODU to search by and ADI to show.
    mUsers->eColumns = u"KODU, ADI"_s;

    TDDSet& list = tDBG();
    list.eTableName = u"USERD"_s;
    list.eOrder = u"KODU"_s;
    TField* id = list.AddField(u"USERDID"_s, ftAutoInc);
    id->SetReadOnly(true);
    id->SetVisible(false);
    list.AddField(u"USERID"_s, ftInteger)->SetVisible(false);
    list.AddField(u"FGRUBU"_s, ftString, 15)->SetVisible(false);
    list.AddField(u"KODU"_s, ftString, 15)->SetDisplayLabel(u"Kodu"_s);
    // ADI is a lookup field and not a column of USERD: the row's KODU is searched in mUsers and
    // the ADI found there is shown.
    TField* name = list.AddField(u"ADI"_s, ftString, 30, fkLookup);
    name->SetDisplayLabel(u"Adı"_s);
    name->SetKeyFields(u"KODU"_s);
    name->SetLookupDataSet(mUsers.get());
    name->SetLookupKeyFields(u"KODU"_s);
    name->SetLookupResultField(u"ADI"_s);
    list.AddField(u"FORM"_s, ftString, 100)->SetDisplayLabel(u"Form Adı"_s);
    // Pairs of column and label. The labels are written out because they do not follow from the
    // column names: LISTE is shown as "Liste", but RAPOR as "Listele".
    const std::pair<const char16_t*, const char16_t*> rights[] = {
        {u"LISTE", u"Liste"}, {u"EKLE", u"Ekle"},     {u"YENILE", u"Yenile"}, {u"SIL", u"Sil"},     {u"SEC", u"Seç"},
        {u"COGALT", u"Çoğalt"}, {u"YAZDIR", u"Yazdır"}, {u"DETAY", u"Detay"},   {u"RAPOR", u"Listele"},
    };
    for (const auto& [column, label] : rights)
        list.AddField(QString::fromUtf16(column), ftBoolean)->SetDisplayLabel(QString::fromUtf16(label));
}

TFYetkiTDev::~TFYetkiTDev() = default;

void TFYetkiTDev::FormCreate()
{
    // The names shown beside the codes; the list may open during the base form's creation.
    mUsers->Open();
    TFStdDev::FormCreate();
    TDDSet& list = tDBG();
    // A new row gets its FORM value here, so it belongs to the form being edited without the user
    // typing the key.
    AppendEventStep(list.OnNewRecord, [](TDataSet& row) {
        row.FieldByName(u"FORM"_s).SetAsString(RightsFormKey(RightsFormCaption));
    });
    // Every change is checked when it is made: the row's code before and after the edit.
    AppendEventStep(list.BeforePost, [this](TDataSet& row) {
        TSorvanaDB& db = ConnectionOf(tDBG());
        const TField& code = row.FieldByName(u"KODU"_s);
        // When KODU is changed from A to B, both A and B must be allowed. Checking B alone would
        // let a user take over a row that is closed to them. A new row has no earlier code, so
        // only the typed one is checked.
        if (row.State() == dsEdit)
            CheckRowChange(db, code.OldValue().toString());
        CheckRowChange(db, code.AsString());
    });
    AppendEventStep(list.BeforeDelete, [this](TDataSet& row) {
        CheckRowChange(ConnectionOf(tDBG()), row.FieldByName(u"KODU"_s).AsString());
    });
    AppendEventStep(list.AfterPost, [](TDataSet&) { RightsCacheClear(); });
    AppendEventStep(list.AfterDelete, [](TDataSet&) { RightsCacheClear(); });

    AddIslem(u"Kullanıcıları Ekle"_s, u"KullanclarEkle1"_s, [this] { KullanclarEkle1Click(); });
    AddIslem(u"Grupları Ekle"_s, u"GruplarEkle1"_s, [this] { GruplarEkle1Click(); });
    AddIslem(u"Kullanıcıya Tüm Yetkileri Ver"_s, u"HepsiniVer1"_s, [this] { HepsiniVer1Click(); });
    AddIslem(u"Kullanıcıdan Tüm Yetkileri Al"_s, u"mYetkileriAl1"_s, [this] { mYetkileriAl1Click(); });
}

void TFYetkiTDev::FormShow()
{
    TFStdDev::FormShow();
    ShowTitle();
}

void TFYetkiTDev::PCChange()
{
    // The base class goes first, so the title set afterwards is the one that stays.
    TFStdDev::PCChange();
    ShowTitle();
}

QString TFYetkiTDev::TitleText() const
{
    return RightsEditorTitle(RightsFormCaption);
}

void TFYetkiTDev::ShowTitle()
{
    // The label is searched by its object name; without such a label the title is left alone.
    if (auto* caption = findChild<QLabel*>(u"mnuFormCaption"_s))
        caption->setText(TitleText());
}

void TFYetkiTDev::KullanclarEkle1Click()
{
    AddMissing(false);
}

void TFYetkiTDev::GruplarEkle1Click()
{
    AddMissing(true);
}

void TFYetkiTDev::AddMissing(bool groups)
{
    // The right to add rows in bulk is checked before the question, so nobody confirms a command
    // that is then refused.
    if (const std::optional<QString> refusal = RightsBulkRefusal(CurrentRightsEditorUser()))
        ShowError(*refusal);
    if (!Confirm(QString::fromUtf16(groups ? kAddGroupsQuestion : kAddUsersQuestion)))
        return;
    TSorvanaDB& db = ConnectionOf(tDBG());
    if (groups)
        AddMissingGroupRights(db, RightsFormCaption);
    else
        AddMissingUserRights(db, RightsFormCaption);
    // These rows did not pass through the list, so its AfterPost step has not run for them. The
    // cache is emptied here, and the list is reopened to show the new rows.
    RightsCacheClear();
    tDBG().CloseOpen();
}

void TFYetkiTDev::HepsiniVer1Click()
{
    SetAllRights(true);
}

void TFYetkiTDev::mYetkileriAl1Click()
{
    SetAllRights(false);
}

void TFYetkiTDev::SetAllRights(bool held)
{
    TDDSet& list = *tGrid();
    if (!list.Active() || list.IsEmpty())
        ShowError(Translate(QString::fromUtf16(kRightsListEmpty)));
    // A row already being added or edited keeps its state, so values typed into it are posted
    // together with the rights.
    if (list.State() == dsBrowse)
        list.Edit();
    SetRowRights(list, held);
    list.Post();
    // A list that holds its changes for the save writes this one now, as the command says.
    if (list.HasChanges())
        list.UpdateBatch();
    list.Next();
}

void ShowRightsEditorForm(const SqlCondition& condition)
{
    ShowListOnCondition(FormRegistry::Register<TFYetkiTDev>(), condition);
    RightsCacheClear();
}

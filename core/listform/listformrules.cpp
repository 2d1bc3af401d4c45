/*
 * Decides which record commands a list form offers, which fields a copied row takes, and how
 * failed saves and deletes are worded. Most functions are tests over the state they are handed and
 * change nothing. PostRepairingCounter is the exception: it posts a row and, on a duplicate
 * counter-drawn key, repairs the counter and posts once more. CounterKeyed is the shared test for
 * such keys, so the classifier's repair flag and the actual retry agree on which tables qualify.
 */
#include "listformrules.h"

#include "appglobals.h"
#include "counters.h"
#include "rights.h"
#include "tddset.h"
#include "tfield.h"

using namespace Qt::StringLiterals;

namespace {

bool Editing(TDataSetState state)
{
    return state == dsEdit || state == dsInsert;
}

// The reason is formatted first and put in with a single arg call, so a percent sign inside a
// field label or database message is not taken as a further placeholder.
const QString kNotSaved = u"Kayıt yapılamadı : %1"_s;

} // namespace

bool ActionEnabled(ListAction action, const ListFormSituation& s)
{
    // Browsing is stricter than "not editing": the refresh command below accepts any state except
    // edit and insert, while delete, select and copy from the list need dsBrowse itself.
    const bool browsing = s.state == dsBrowse;
    const bool recordGrid = s.page == ListPage::Record && s.recordGridShown;
    switch (action) {
    case ListAction::AEkle:
        return s.rights.Ekle && s.canInsert && (s.page == ListPage::List || recordGrid);
    case ListAction::AYenile:
        return s.rights.Yenile && s.hasRow && s.canModify && !Editing(s.state);
    case ListAction::ASil:
        // Two separate routes: the list needs a row, canDelete and browse state, while the record
        // grid needs canModify and neither a row nor browse state. With canDelete false but
        // canModify true, delete is therefore off in the list and on in the record grid.
        return s.rights.Sil && ((s.hasRow && s.canDelete && browsing) || (s.canModify && recordGrid));
    case ListAction::ASec:
        return s.rights.Sec && s.hasRow && browsing;
    case ListAction::ACogalt:
        return s.rights.Cogalt && ((s.hasRow && s.canInsert && browsing) || (s.canModify && recordGrid));
    case ListAction::AKaydet:
        // No right is consulted here. In batch mode the record page keeps the command enabled even
        // when no row is in edit or insert.
        return Editing(s.state) || (s.batch && s.page == ListPage::Record);
    case ListAction::ADetay:
        return s.rights.Detay && s.page != ListPage::Detail;
    case ListAction::First:
    case ListAction::Prior:
        return !s.bof;
    case ListAction::Next:
    case ListAction::Last:
        return !s.eof;
    }
    // The switch has no default, which lets the compiler warn when a new ListAction is left out; a
    // value matching no case is disabled.
    return false;
}

ListFormRights ReadListFormRights(const QString& user, const QString& caption)
{
    ListFormRights rights;
    // The struct's defaults are all true, so leaving here grants everything without a rights
    // lookup.
    if (!RightsActive)
        return rights;
    rights.Ekle = HasFormRight(user, caption, FormRight::Ekle);
    rights.Yenile = HasFormRight(user, caption, FormRight::Yenile);
    rights.Sil = HasFormRight(user, caption, FormRight::Sil);
    rights.Sec = HasFormRight(user, caption, FormRight::Sec);
    rights.Cogalt = HasFormRight(user, caption, FormRight::Cogalt);
    rights.Yazdir = HasFormRight(user, caption, FormRight::Yazdir);
    rights.Rapor = HasFormRight(user, caption, FormRight::Rapor);
    rights.Detay = HasFormRight(user, caption, FormRight::Detay);
    return rights;
}

bool CopyableField(const TField& field, bool isFirst, const QStringList& ignoreList)
{
    if (!field.IsData() || field.DataType() == ftAutoInc)
        return false;
    if (ignoreList.contains(field.FieldName()))
        return false;
    // Field names are ASCII, so a plain upper-casing is safe here.
    const QString name = field.FieldName().toUpper();
    // "ID" must match the whole name, while "OTOID" may stand anywhere in it.
    if (name == u"ID" || name.contains(u"OTOID"_s))
        return false;
    // Position decides for the remaining names: STOKID is left out as the first field, but is
    // copied as a later one, where it refers to another record. The match is "contains", so a
    // first field named KIDEM is left out too.
    return !(isFirst && name.contains(u"ID"_s));
}

QStringList RequiredFieldNames(const QString& zorunluAlan)
{
    QStringList names;
    // A trailing comma yields an empty last part: "KODU, ADI," splits into "KODU", " ADI" and "",
    // and comes out as KODU and ADI.
    for (const QString& part : zorunluAlan.split(u',')) {
        const QString name = part.trimmed();
        if (!name.isEmpty())
            names.append(name);
    }
    return names;
}

TField* MissingRequiredField(const TDataSet& dataSet, const QStringList& names)
{
    for (const QString& name : names) {
        TField* field = dataSet.FindField(name);
        if (!field)
            continue;
        // The text is not trimmed, so a value made of blanks counts as filled in.
        if (field->IsNull() || field->AsString().isEmpty())
            return field;
    }
    return nullptr;
}

QString RequiredFieldText(const TField& field)
{
    return u"%1 Alanı Doldurulması Zorunludur. Lütfen Kaydetmeden Önce Bu Alanı Doldurunuz"_s.arg(
        field.DisplayLabel());
}

bool CounterKeyed(const TDataSet& dataSet)
{
    // value(0) gives nullptr for a dataset without fields, where first() would not be allowed.
    const TField* first = dataSet.Fields().value(0);
    if (!first)
        return false;
    const TFieldType type = first->DataType();
    if (type != ftInteger && type != ftSmallint && type != ftLargeint)
        return false;
    const QString name = first->FieldName().toUpper();
    const qsizetype at = name.indexOf(u"ID"_s);
    // The position found is that of the first "ID", so a name with an earlier one fails. STOKID
    // has it at 4 and 6 - 2 = 4, which passes; IDARIID has it at 0 while 7 - 2 = 5, which does
    // not.
    return at >= 0 && at == name.size() - 2;
}

PostFailure ClassifyPostFailure(const EDatabaseError& error, const TDataSet& dataSet)
{
    using Constraint = EDatabaseError::Constraint;
    PostFailure failure;
    failure.constraint = error.ConstraintOf();
    switch (failure.constraint) {
    case Constraint::Unique:
        // This sets a flag and repairs nothing itself; acting on it is up to the caller.
        failure.repairCounter = CounterKeyed(dataSet);
        failure.message = kNotSaved.arg(u"Bu anahtarla bir kayıt zaten var."_s);
        break;
    case Constraint::NotNull: {
        // The constraint object is tried as a field name. When the dataset has no such field, the
        // raw name stands in for the label, so the message still says what is missing.
        const TField* field = dataSet.FindField(error.ConstraintObject());
        const QString label = field ? field->DisplayLabel() : error.ConstraintObject();
        failure.message = kNotSaved.arg(u"%1 alanını doldurmak zorundasınız!"_s.arg(label));
        break;
    }
    case Constraint::ForeignKey:
        failure.message = kNotSaved.arg(u"Kayıt, bulunmayan bir kayda bağlanamaz."_s);
        break;
    case Constraint::MissingColumn:
        failure.message = kNotSaved.arg(u"Tabloda alan eksik: %1"_s.arg(error.ConstraintObject()));
        break;
    case Constraint::MissingTable:
        failure.message = kNotSaved.arg(u"Tablo bulunamadı: %1"_s.arg(error.ConstraintObject()));
        break;
    case Constraint::None:
        failure.message = kNotSaved.arg(error.Message());
        break;
    }
    return failure;
}

PostFailure ClassifyDeleteFailure(const EDatabaseError& error, const QStringList& referencingTables)
{
    PostFailure failure;
    failure.constraint = error.ConstraintOf();
    if (failure.constraint == EDatabaseError::Constraint::ForeignKey) {
        const QString table = referencingTables.isEmpty() ? u"?"_s : referencingTables.first();
        failure.message =
            u"Silinen kayıtla ilişkili kayıtlar olduğu için kayıt silinemiyor! İlişkili tablo: %1"_s.arg(table);
    } else {
        failure.message = error.Message();
    }
    return failure;
}

void PostRepairingCounter(TDDSet& dataSet)
{
    // Read before Post, so that the decision in the handler rests on the state the row had going
    // in.
    const bool inserting = dataSet.State() == dsInsert;
    try {
        dataSet.Post();
        return;
    } catch (const EDatabaseError& error) {
        if (!inserting || error.ConstraintOf() != EDatabaseError::Constraint::Unique || !CounterKeyed(dataSet))
            throw;
    }
    // first() is allowed here because CounterKeyed has already found a first field.
    TField* key = dataSet.Fields().first();
    // The repair has to come before SayacBul, otherwise the new number would be drawn from the
    // counter that has just produced a taken key.
    RepairCounter(dataSet.TableNameFind(), key->FieldName(), dataSet.Connection());
    key->SetAsInteger(dataSet.SayacBul());
    // This call stands outside the try block, so a second duplicate goes to the caller instead of
    // starting another round.
    dataSet.Post();
}

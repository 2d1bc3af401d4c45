#pragma once

#include "edatabaseerror.h"
#include "tdataset.h"

#include <QString>
#include <QStringList>

class TDDSet;
class TField;

// The rules of the list-and-record form that need no window: which record command is
// available, the rights it is held by, which fields a copy takes, the required-field check
// and what the user is told when a save or delete fails. The form asks these and shows the
// result, so the same rules hold wherever a list form is driven from.

enum class ListAction { AEkle, AYenile, ASil, ASec, ACogalt, AKaydet, ADetay, First, Prior, Next, Last };

enum class ListPage { List, Record, Detail };

// The record rights of a form, digits 2 to 9 of its rights row. All held while rights are
// not in force.
struct ListFormRights
{
    bool Ekle = true;
    bool Yenile = true;
    bool Sil = true;
    bool Sec = true;
    bool Cogalt = true;
    bool Yazdir = true;
    bool Rapor = true;
    bool Detay = true;
};

// What an action's availability depends on.
struct ListFormSituation
{
    ListFormRights rights;
    ListPage page = ListPage::List;
    bool recordGridShown = false; // the record page shows its grid (FtRec)
    TDataSetState state = dsBrowse;
    bool canInsert = true;
    bool canModify = true;
    bool canDelete = true;
    bool hasRow = false;
    bool bof = true;
    bool eof = true;
    bool batch = false;
};

// Whether `action` is enabled. The delete and copy commands of the record grid also need
// their right, which the list's own commands always need.
bool ActionEnabled(ListAction action, const ListFormSituation& situation);

// The record rights `user` (user or group code) holds on the form with that caption; all
// held while RightsActive is off. Throws EDatabaseError when USERD cannot be read.
ListFormRights ReadListFormRights(const QString& user, const QString& caption);

// Whether a copied row takes the field's value: not for calculated or look-up fields,
// names in `ignoreList` (exact), "ID", names containing "OTOID", auto-increment fields, nor
// the first field when its name contains "ID" (the copy draws a new key).
bool CopyableField(const TField& field, bool isFirst, const QStringList& ignoreList);

// The required field names of a ZORUNLUALAN text ("KODU,ADI,"), trimmed, empty ones dropped.
QStringList RequiredFieldNames(const QString& zorunluAlan);

// The first of `names` that is a field of `dataSet` holding no value (null or empty
// text); nullptr when all have one. Names of no field are skipped.
TField* MissingRequiredField(const TDataSet& dataSet, const QStringList& names);

// The message of a missing required field.
QString RequiredFieldText(const TField& field);

// A failed save or delete, as the user is told of it.
struct PostFailure
{
    EDatabaseError::Constraint constraint = EDatabaseError::Constraint::None;
    QString message;
    // A duplicate of a counter-drawn key: repair the counter (RepairCounter), draw a new key
    // and save once more.
    bool repairCounter = false;
};

// Whether the first field of `dataSet` is a key drawn from the counters: an integer whose
// upper-cased name ends with its first "ID".
bool CounterKeyed(const TDataSet& dataSet);

// Classifies a failed save of `dataSet`: "Kayıt yapılamadı : " with the reason (the
// required field's display label for a missing value, "Bu anahtarla bir kayıt zaten var."
// for a duplicate key, the driver-free text of the error otherwise).
PostFailure ClassifyPostFailure(const EDatabaseError& error, const TDataSet& dataSet);

// Classifies a failed delete: a row referred to by another table names that table
// (`referencingTables`, from SqlDialect::ReferencingTables; the first is named, "?" when
// none is known).
PostFailure ClassifyDeleteFailure(const EDatabaseError& error, const QStringList& referencingTables);

// Posts the row `dataSet` inserts or edits. When an inserted row's counter-drawn key is
// already taken (a counter left behind its table), the counter is repaired, the row draws a
// new key and is posted once more; a second failure, and every other one, is thrown
// (EDatabaseError) with the row still in insert or edit.
void PostRepairingCounter(TDDSet& dataSet);

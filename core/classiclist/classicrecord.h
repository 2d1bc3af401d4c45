#pragma once

#include "tdataset.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>

class TDDSet;
class TField;
class TSorvanaDB;

// The record rules of the classic list form that need no window: the rights its buttons
// and menu follow, which fields a copied row takes, the required-field check, the audit
// row of a record, and the save, cancel and delete steps over its list dataset and the
// record page's detail dataset. The form calls these and shows the result.

// The operation names IslemMode holds; also the action text of the audit row.
namespace ClassicMode {
inline const QString Ekle = QStringLiteral("EKLE");
inline const QString Yenile = QStringLiteral("YENILE");
inline const QString Sil = QStringLiteral("SIL");
inline const QString Cogalt = QStringLiteral("COGALT");
} // namespace ClassicMode

// The buttons and menu items of a classic list form as the user's rights leave them.
// Everything is allowed until rights are read (and while RightsActive is off).
struct ClassicFormRights
{
    bool Liste = true;
    bool NewRec = true;
    bool EditRec = true;
    bool DeleteRec = true;
    bool SelectRec = true;
    bool CloneRec = true;
    bool PrintRec = true;
    bool Report = true;
    bool BtnDetay = true;
    // The rights of the form's menu row (FormRight numbers).
    QSet<int> Menu = {1, 2, 3, 4, 5, 6, 7, 8, 9};

    // The top-level menu item at `index` (from 0): items 0 to 8 follow LISTE ... DETAY,
    // every later one RAPOR.
    bool MenuItemEnabled(int index) const;
};

// The rights of a form row and a menu row (sets of FormRight numbers).
ClassicFormRights ClassicRightsFromSets(const QSet<int>& formRights, const QSet<int>& menuRights);

// The rights `userGroup` (user or rights group code) holds on the form with that caption,
// read afresh from USERD under the form's rights key (RightsFormKey, RightsMenuKey). A
// user without a row gets the rights of UserLevel as LoadFormRights gives them, none at
// all without a known level. Everything is allowed while RightsActive is off. Throws
// EDatabaseError when USERD cannot be read.
ClassicFormRights ReadClassicRights(const QString& userGroup, const QString& caption);

// The status line while rights are in force: "User : <UG>    Form : <FC>  ve  <FC> Menu ".
QString ClassicRightsStatusText(const QString& userGroup, const QString& caption);

// At most this many values of a row are copied.
inline constexpr int kClassicMaxCopiedFields = 256;

// Whether a copy of a list row takes the field's value: data fields only, never "ID",
// a name containing "OTOID", an auto-increment field, nor the first field when its name
// contains "ID" (the new row draws its own key).
bool ClassicCopyableField(const TField& field, bool isFirst);
// The same for a detail row: every data field but auto-increment ones.
bool ClassicDetailCopyableField(const TField& field);

// Inserts a copy of the dataset's current row: the non-Null values of the first
// kClassicMaxCopiedFields fields that the filter above lets through (`detail` picks the
// detail rule; a detail row's whole-number key named ...ID is left to the new row, as the
// copy could not be saved beside its original). An edit under way is posted first. Throws ESystemError on an empty or read-only dataset.
void CopyClassicRow(TDataSet& dataSet, bool detail);

// OldRecord before an add, delete or copy: one Null per field.
QVariantList ClassicNullRecord(const TDataSet& dataSet);
// OldRecord before an edit: the current value of every field.
QVariantList ClassicCurrentRecord(const TDataSet& dataSet);

// "<name> Alanı Doldurulması Zorunludur\rLütfen Kaydetmeden Önce Bu Alanı Doldurunuz",
// the fixed part translated as a whole.
QString ClassicRequiredFieldText(const QString& fieldName);
// Throws ESystemError with ClassicRequiredFieldText for the first of `names` (in list
// order) that is a field of the dataset without a value (Null or empty text). Names of no
// field are skipped.
void CheckClassicRequired(const TDataSet& dataSet, const QStringList& names);

// The table a dataset's rows belong to: TDDSet::TableNameFind, else its update table.
QString ClassicTableName(const TDataSet& dataSet);

// The texts of an audit row.
struct ClassicLogText
{
    QString icerik1;
    QString degisiklik;
};

// ICERIK1 and DEGISIKLIK of the dataset's current row. `oldRecord` holds the values before
// the operation by field index (missing ones count as Null); old values are shown only for
// "YENILE". Columns holding secrets (TDDSet::IsSecretColumn) are never written. DEGISIKLIK
// is cut to the LOG column's 100 characters. A "Host and IP : " line ends ICERIK1 when
// `hostName` is set.
ClassicLogText BuildClassicLogText(const TDataSet& record, const QVariantList& oldRecord, const QString& islemMode,
                                   const QString& hostName, const QString& hostIp);

// Inserts the audit row of the record's current row into LOG on `db`: today's date, the
// time as "HH:mm:ss", `user`, `islemMode`, the record's table, its first field as the
// record number and the texts above, each cut to its column. Throws EDatabaseError.
void WriteClassicLog(TSorvanaDB& db, const TDataSet& record, const QVariantList& oldRecord,
                     const QString& islemMode, const QString& user);

// LogTut: writes the audit row on the record's connection when AuditLogActive is on and
// the record has fields. A failure shows "Log Tutulamıyor; " and the reason and writes
// nothing; it never ends the caller's work. True when a row was written.
bool ClassicLogTut(const TDataSet& record, const QVariantList& oldRecord, const QString& islemMode);

// How a save ended.
enum class ClassicSaveResult
{
    Saved,
    ListFailed,   // "Kayıt yapılamadı : <reason>"
    DetailFailed  // "Detay kaydı yapılamadı : <reason>"
};

struct ClassicSaveOutcome
{
    ClassicSaveResult result = ClassicSaveResult::Saved;
    QString message;
    bool Saved() const { return result == ClassicSaveResult::Saved; }
};

// Writes the record of the classic form: the list dataset and, when given, the record
// page's detail dataset (neither owned). A batch list is written together with a batch
// detail in one transaction, the list's rows first; its held changes are written even
// when nothing is being edited. Any other list posts its row, and a batch detail is
// written after it. On failure nothing of the failing step is written and every edit
// stays as it was, so the user can correct it and save again.
ClassicSaveOutcome SaveClassicRecord(TDataSet* list, TDataSet* recordDetail);

// Drops the changes of the detail dataset (when given) and the list: a batch dataset its
// whole batch, any other its current change.
void CancelClassicRecord(TDataSet* list, TDataSet* recordDetail);

// Deletes the rows `rows` (bookmarks of the dataset; invalid ones and repeats skipped) in
// one transaction: either all go or none. With `keepHeld` a batch dataset keeps the
// deletions held for its next batch instead. Returns the number deleted. A database error
// is thrown (EDatabaseError) after every row was put back.
int DeleteClassicRows(TDataSet& dataSet, const QList<TBookmark>& rows, bool keepHeld = false);

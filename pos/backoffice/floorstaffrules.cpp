/*
 * Holds the rules for editing halls, tables, waiter groups, rights and waiters, and hangs them on
 * the datasets of those lists. Each Bind routine describes a dataset's columns and fields and
 * gives it callbacks: BeforeWriteRow runs the matching check, which throws EPosRefusal to stop the
 * write, and AfterWriteRow, where set, does the follow-up deletes and audit. The checks take a
 * table lock before they count, so that another session cannot change the answer before the row is
 * written. The callbacks hold their dataset by reference, so they must not outlive it.
 * AddAllRights works outside this path, in a transaction of its own.
 */
#include "floorstaffrules.h"

#include "auditlog.h"
#include "operationrights.h"
#include "posdataset.h"
#include "possession.h"
#include "rights.h"
#include "sqldialect.h"
#include "tdatasource.h"
#include "tfield.h"
#include "transactionscope.h"
#include "tsorvanadb.h"

#include <QSet>
#include <QSqlQuery>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// For COUNT queries, whose single value is the answer; a null value converts to 0.
int CountOf(TSorvanaDB& db, const QString& sql, const QVariantList& params)
{
    return db.Scalar(sql, params).toInt();
}

QString Trimmed(const QVariant& value)
{
    return value.toString().trimmed();
}

// The key of a row as read, -1 for a new row (matches no row).
QVariant KeyOrNone(const TPosDataSet& set, const TRowChange& change, const QString& field)
{
    const QVariant key = set.Old(change, field);
    // The key is compared with <> in the duplicate counts. A NULL there would make the condition
    // unknown for every row and the count 0, so a new row would never be found to be a duplicate.
    return key.isNull() ? QVariant(-1) : key;
}

// A delete is left out, since it brings no new values to check.
bool Writes(const TRowChange& change)
{
    return change.kind == usInserted || change.kind == usModified;
}

// Whether the field is new or changed, compared as trimmed text.
bool TextChanged(const TPosDataSet& set, const TRowChange& change, const QString& field)
{
    // True even for an empty field, so the required-field checks that depend on this also run for
    // a new row.
    if (change.kind == usInserted)
        return true;
    // Trimming both sides means that "A1" edited to "A1 " is no change. A deleted row gives false.
    return change.kind == usModified && Trimmed(set.Old(change, field)) != Trimmed(set.Value(change, field));
}

void Lock(TSorvanaDB& db, const QString& table)
{
    // How a table is locked depends on the database, so the dialect does it.
    db.Dialect().LockTable(db, table);
}

// Whether any comma list the statement reads names `code` as a whole item.
bool AnyListNames(TSorvanaDB& db, const QString& sql, const QString& code)
{
    QSqlQuery query = db.Exec(sql);
    while (db.Next(query)) {
        // The list is split and compared item by item, as a text search for hall "1" would also
        // hit the list "10,11". The comparison is case-sensitive, and the first match ends the
        // reading.
        if (SplitCodeList(query.value(0).toString()).contains(code))
            return true;
    }
    return false;
}

// Whether a waiter's department list names the hall.
bool WaiterListsHall(TSorvanaDB& db, const QString& hall)
{
    return AnyListNames(db, u"SELECT DEPKODU FROM GARSON WHERE DEPKODU IS NOT NULL"_s, hall);
}

// Whether a product's sale-department list names the hall.
bool ProductListsHall(TSorvanaDB& db, const QString& hall)
{
    return AnyListNames(db, u"SELECT SDEPART FROM STOK WHERE SDEPART IS NOT NULL AND SDEPART <> ''"_s, hall);
}

QString FlagText(const QVariant& value)
{
    if (value.isNull())
        return u"0"_s;
    // toInt settles numbers; toBool adds texts such as "true", which toInt turns into 0.
    return value.toInt() != 0 || value.toBool() ? u"1"_s : u"0"_s;
}

QString GroupName(TSorvanaDB& db, const QVariant& groupId)
{
    return db.Scalar(u"SELECT GRUPADI FROM GARSONGRUP WHERE GGRUPID = ?"_s, {groupId}).toString().trimmed();
}

void AddField(TDataSet& set, const QString& name, TFieldType type, int size, const QString& label)
{
    // An empty label leaves the field's caption alone; the Bind routines pass one for fields they
    // then hide.
    TField* field = set.AddField(name, type, size);
    if (!label.isEmpty())
        field->SetDisplayLabel(label);
}

} // namespace

HallDefaults NewHallDefaults()
{
    return {};
}

// A new or changed code must be filled in and free; a rename must also find the old code unused,
// and so must a delete, though it looks at fewer tables. An edit of the other columns alone passes
// without a lock or a query.
void CheckHallWrite(TSorvanaDB& db, const TPosDataSet& set, const TRowChange& change)
{
    const QString code = Trimmed(set.Value(change, u"KODU"_s));
    const QString old = Trimmed(set.Old(change, u"KODU"_s));
    if (Writes(change) && TextChanged(set, change, u"KODU"_s)) {
        if (code.isEmpty())
            throw EPosRefusal(u"Departman Kodu Doldurulmalı"_s);
        // Locked before the count, so no other session can add the same code between the count and
        // the write.
        Lock(db, u"DEPART"_s);
        if (CountOf(db, u"SELECT COUNT(*) FROM DEPART WHERE KODU = ?"_s, {code}) > 0)
            throw EPosRefusal(code + u" kodlu departman zaten var."_s);
        // Other tables hold the hall's code itself, not a number behind it. Renaming B1 to B2
        // while a table still says B1 would leave that table in a hall that is gone, so the old
        // code is searched for here. A new hall has no old code.
        if (change.kind == usModified) {
            Lock(db, u"MASALAR"_s);
            if (CountOf(db, u"SELECT COUNT(*) FROM MASALAR WHERE DEPART = ?"_s, {old}) > 0 ||
                CountOf(db, u"SELECT COUNT(*) FROM ADISYON WHERE DEPKODU = ?"_s, {old}) > 0 ||
                WaiterListsHall(db, old))
                throw EPosRefusal(old +
                                  u" Kodlu Salonun Masaları veya Adisyonları Var; Kodu Değiştirilemez"_s);
            // Prices and sale lists are keyed by the code; a rename would leave them behind.
            Lock(db, u"UFIYAT"_s);
            if (CountOf(db, u"SELECT COUNT(*) FROM UFIYAT WHERE DEPART = ?"_s, {old}) > 0 ||
                CountOf(db, u"SELECT COUNT(*) FROM HHOUR WHERE DEPART = ?"_s, {old}) > 0 || ProductListsHall(db, old))
                throw EPosRefusal(old + u" Kodlu Salonun Fiyatları veya Ürünleri Var; Kodu Değiştirilemez"_s);
        }
    }
    if (change.kind == usDeleted) {
        Lock(db, u"MASALAR"_s);
        if (CountOf(db, u"SELECT COUNT(*) FROM MASALAR WHERE DEPART = ?"_s, {old}) > 0)
            throw EPosRefusal(old + u" Kodlu Salona Ait Masalar Bulunmaktadır; Salonu Silemezsiniz"_s);
        // Closed bills stay in ADISYON until the Z report takes them.
        if (CountOf(db, u"SELECT COUNT(*) FROM ADISYON WHERE DEPKODU = ?"_s, {old}) > 0)
            throw EPosRefusal(old + u" Kodlu Salonda Adisyon Var; Salonu Silemezsiniz"_s);
    }
}

void DeleteHallPrices(TSorvanaDB& db, const QString& hall)
{
    // The one lock goes ahead of both deletes, just as CheckHallWrite takes it ahead of its counts
    // in UFIYAT and HHOUR.
    Lock(db, u"UFIYAT"_s);
    db.Exec(u"DELETE FROM UFIYAT WHERE DEPART = ?"_s, {hall});
    db.Exec(u"DELETE FROM HHOUR WHERE DEPART = ?"_s, {hall});
}

// Works in two stages: leaving the old place, for a delete or a move, and taking the new one, for
// an insert or a move. Renumbering table 5 to 7 first asks for bills at 5 and then whether 7 is
// free in the hall. An edit of the covers or the table group alone is neither, and passes at once.
void CheckTableWrite(TSorvanaDB& db, const TPosDataSet& set, const TRowChange& change)
{
    const QString hall = Trimmed(set.Value(change, u"DEPART"_s));
    const QString number = Trimmed(set.Value(change, u"MASANO"_s));
    const QString oldHall = Trimmed(set.Old(change, u"DEPART"_s));
    const QString oldNumber = Trimmed(set.Old(change, u"MASANO"_s));
    // A change of either half of the hall and number pair counts as a move.
    const bool moved = change.kind == usModified &&
                       (TextChanged(set, change, u"MASANO"_s) || TextChanged(set, change, u"DEPART"_s));
    if (change.kind == usDeleted || moved) {
        Lock(db, u"MASALAR"_s);
        // Bills refer to a table by hall and number, not by MASAID, so a renumbered or moved table
        // would lose its bill. The old values are used because the bills were written under them.
        if (CountOf(db, u"SELECT COUNT(*) FROM ADISYON WHERE DEPKODU = ? AND MASANO = ?"_s,
                    {oldHall, oldNumber}) > 0)
            throw EPosRefusal(oldNumber +
                              (change.kind == usDeleted
                                   ? u" Nolu Masada Açık Adisyon Var; Masayı Silemezsiniz"_s
                                   : u" Nolu Masada Açık Adisyon Var; Masayı Değiştiremezsiniz"_s));
    }
    if (change.kind == usInserted || moved) {
        if (number.isEmpty())
            throw EPosRefusal(u"Masa numarası boş olamaz."_s);
        // A table number starting with "Z" reads as a closed bill everywhere.
        if (number.startsWith(u'Z', Qt::CaseInsensitive))
            throw EPosRefusal(u"Masa numarası Z ile başlayamaz."_s);
        Lock(db, u"MASALAR"_s);
        // A changed row leaves itself out by its own MASAID. A new row passes -1, so whichever
        // table already has the number counts as a duplicate. The same number in another hall is
        // allowed.
        if (CountOf(db, u"SELECT COUNT(*) FROM MASALAR WHERE DEPART = ? AND MASANO = ? AND MASAID <> ?"_s,
                    {hall, number, KeyOrNone(set, change, u"MASAID"_s)}) > 0)
            throw EPosRefusal(number + u" Nolu Masa Bu Salonda Zaten Var."_s);
        // A hall delete takes the same lock before it counts the hall's tables.
        if ((change.kind == usInserted || TextChanged(set, change, u"DEPART"_s)) &&
            CountOf(db, u"SELECT COUNT(*) FROM DEPART WHERE KODU = ?"_s, {hall}) == 0)
            throw EPosRefusal(hall + u" kodlu salon bulunamadı."_s);
    }
}

// The name is tested on each insert or change, and only a delete needs a query. The key and the
// name of a deleted group are taken from the row as it was read.
void CheckWaiterGroupWrite(TSorvanaDB& db, const TPosDataSet& set, const TRowChange& change)
{
    if (Writes(change) && Trimmed(set.Value(change, u"GRUPADI"_s)).isEmpty())
        throw EPosRefusal(u"Grup Adı Doldurulmalı"_s);
    if (change.kind == usDeleted) {
        Lock(db, u"GARSON"_s);
        if (CountOf(db, u"SELECT COUNT(*) FROM GARSON WHERE GGRUPID = ?"_s, {set.Old(change, u"GGRUPID"_s)}) >
            0)
            throw EPosRefusal(Trimmed(set.Old(change, u"GRUPADI"_s)) +
                              u" Grubuna Ait Garsonlar Bulunmaktadır; Grubu Silemezsiniz"_s);
    }
}

void CheckRightWrite(TSorvanaDB& db, const TPosDataSet& set, const TRowChange& change)
{
    // Switching YETKIVAR alone ends here without a lock or a query; only a new or renamed right
    // can repeat a name.
    if (!Writes(change) || !TextChanged(set, change, u"ISLEMADI"_s))
        return;
    const QString name = Trimmed(set.Value(change, u"ISLEMADI"_s));
    if (name.isEmpty())
        throw EPosRefusal(u"İşlem adı boş olamaz."_s);
    const QVariant group = set.Value(change, u"GGRUPID"_s);
    // A right entered under a group that has no number yet has nothing to belong to.
    if (group.isNull())
        throw EPosRefusal(u"Önce grubu kaydediniz."_s);
    Lock(db, u"GARSONGRUPYETKI"_s);
    // Relies on the BeforePost in BindRights having folded the name already, so that two spellings
    // that differ only in case meet here as one.
    if (CountOf(
            db,
            u"SELECT COUNT(*) FROM GARSONGRUPYETKI WHERE GGRUPID = ? AND ISLEMADI = ? AND GYETKIID <> ?"_s,
            {group, name, KeyOrNone(set, change, u"GYETKIID"_s)}) > 0)
        throw EPosRefusal(name + u" yetkisi bu grupta zaten var."_s);
}

// Looks first at what the old code leaves behind, for a delete or a new code, and then at the new
// values: the code, the name and the group. The first rule broken decides the message.
void CheckWaiterWrite(TSorvanaDB& db, const TPosDataSet& set, const TRowChange& change)
{
    const QString code = Trimmed(set.Value(change, u"GKODU"_s));
    const QString old = Trimmed(set.Old(change, u"GKODU"_s));
    const bool recoded = change.kind == usModified && TextChanged(set, change, u"GKODU"_s);
    // Bills carry the waiter's code, so an open one would be left without its waiter. In the query
    // COALESCE turns a missing table number into an empty text: NULL NOT LIKE 'Z%' is not true in
    // SQL, and such a bill would drop out of the count.
    if (change.kind == usDeleted || recoded) {
        Lock(db, u"GARSON"_s);
        // Bills at a "Z" table are closed; the others are still the waiter's.
        if (CountOf(
                db,
                u"SELECT COUNT(*) FROM ADISYON WHERE GARSONKODU = ? AND COALESCE(MASANO, '') NOT LIKE 'Z%'"_s,
                {old}) > 0)
            throw EPosRefusal(old + (change.kind == usDeleted
                                         ? u" Kodlu Garsonun Açık Adisyonu Var; Silinemez"_s
                                         : u" Kodlu Garsonun Açık Adisyonu Var; Kodu Değiştirilemez"_s));
    }
    // The rules below concern new values, which a delete does not have.
    if (!Writes(change))
        return;
    if (TextChanged(set, change, u"GKODU"_s)) {
        if (code.isEmpty())
            throw EPosRefusal(u"Garson Kodu Doldurulmalı"_s);
        Lock(db, u"GARSON"_s);
        // The row's own ID is left out, and a new row passes -1, so another waiter with the code
        // is what counts.
        if (CountOf(db, u"SELECT COUNT(*) FROM GARSON WHERE GKODU = ? AND ID <> ?"_s,
                    {code, KeyOrNone(set, change, u"ID"_s)}) > 0)
            throw EPosRefusal(code + u" kodlu garson zaten var."_s);
    }
    // Unlike the code, the name is tested on each write, even when the edit did not touch it.
    if (Trimmed(set.Value(change, u"GADI"_s)).isEmpty())
        throw EPosRefusal(u"Garson Adı Doldurulmalı"_s);
    const QVariant group = set.Value(change, u"GGRUPID"_s);
    // A waiter may have no group, so only a group newly given is looked up: from none to 3 or from
    // 3 to 4 is a regrouping, from 3 to none is not.
    const bool regrouped = change.kind == usInserted ? !group.isNull()
                                                     : set.Old(change, u"GGRUPID"_s) != group && !group.isNull();
    if (regrouped) {
        // A group delete takes the same lock before it counts the group's waiters.
        Lock(db, u"GARSON"_s);
        if (CountOf(db, u"SELECT COUNT(*) FROM GARSONGRUP WHERE GGRUPID = ?"_s, {group}) == 0)
            throw EPosRefusal(u"Garson grubu bulunamadı."_s);
    }
}

void DeleteGroupRights(TSorvanaDB& db, int groupId)
{
    // Called once the group's row is deleted; the rights would otherwise stay under a number no
    // group has.
    db.Exec(u"DELETE FROM GARSONGRUPYETKI WHERE GGRUPID = ?"_s, {groupId});
}

// Picks the action word, the record number and the text by table, and treats a table other than
// GARSON and GARSONGRUP as the rights table. It runs after the row is written, which lets it look
// up a number the database has just given. A changed waiter, for example, is logged as
// GARSONDEGISTIR.
void AuditStaffChange(TSorvanaDB& db, const TPosDataSet& set, const TRowChange& change, const QString& table)
{
    QString action;
    QString record;
    QString text;
    const auto kindWord = [&change](const QString& prefix) {
        switch (change.kind) {
        case usInserted:
            return prefix + u"EKLE"_s;
        case usDeleted:
            return prefix + u"SIL"_s;
        default:
            return prefix + u"DEGISTIR"_s;
        }
    };
    if (table == u"GARSON"_s) {
        action = kindWord(u"GARSON"_s);
        const QString code = Trimmed(set.Value(change, u"GKODU"_s));
        QVariant id = set.Value(change, u"ID"_s);
        // A new row's number was given by the table; the code is unique under the lock.
        if (id.isNull())
            id = db.Scalar(u"SELECT MAX(ID) FROM GARSON WHERE GKODU = ?"_s, {code});
        record = id.toString();
        const QString who = code + u' ' + Trimmed(set.Value(change, u"GADI"_s));
        // A column reaches the log only if it is named here; SIFREVAR is left out, so the log says
        // nothing about the PIN.
        const QString fields =
            set.ChangeText(change, {u"GKODU"_s, u"GADI"_s, u"DEPKODU"_s, u"GYETKI"_s, u"GGRUPID"_s});
        // A change is headed by the waiter's code and name. A new row lists its fields, which
        // contain both already, and a deleted one leaves just the code and name.
        text = change.kind == usModified ? who + u": "_s + fields : change.kind == usInserted ? fields : who;
    } else if (table == u"GARSONGRUP"_s) {
        action = kindWord(u"GRUP"_s);
        QVariant id = set.Value(change, u"GGRUPID"_s);
        // Group names are not checked for repeats, so several rows may match; MAX takes the
        // highest number, which with a counter key is the latest row.
        if (id.isNull())
            id = db.Scalar(u"SELECT MAX(GGRUPID) FROM GARSONGRUP WHERE GRUPADI = ?"_s,
                           {set.Value(change, u"GRUPADI"_s)});
        record = id.toString();
        text = change.kind == usModified ? set.ChangeText(change, {u"GRUPADI"_s})
                                         : Trimmed(set.Value(change, u"GRUPADI"_s));
    } else {
        action = kindWord(u"YETKI"_s);
        const QVariant group = set.Value(change, u"GGRUPID"_s);
        // The record is the group's number, not the right's own key, so the changes to one group's
        // rights share a record number. AddAllRights logs under the same number.
        record = group.toString();
        const QString name = Trimmed(set.Value(change, u"ISLEMADI"_s));
        text = GroupName(db, group) + u": "_s;
        switch (change.kind) {
        case usInserted:
            text += name + u' ' + FlagText(set.Value(change, u"YETKIVAR"_s));
            break;
        case usDeleted:
            text += name;
            break;
        default: {
            // A right that is switched on reads "group: NAME 0→1"; if it is renamed in the same
            // edit, "group: OLD→NEW 0→1".
            const QString oldName = Trimmed(set.Old(change, u"ISLEMADI"_s));
            text += (oldName == name ? name : oldName + u"→"_s + name) + u' ' +
                    FlagText(set.Old(change, u"YETKIVAR"_s)) + u"→"_s +
                    FlagText(set.Value(change, u"YETKIVAR"_s));
            break;
        }
        }
    }
    WriteAuditLogOrThrow(db, table, record, action, text);
}

QString OperationNameKey(const QString& name)
{
    // Borrows the key function of the rights checks, so the stored name and the name looked up
    // follow one rule.
    return RightsFormKey(name);
}

int AddAllRights(TSorvanaDB& db, int groupId)
{
    TransactionScope scope(db);
    // Held from before the first count, so the difference between the two counts is made up of
    // this call's rows alone.
    Lock(db, u"GARSONGRUPYETKI"_s);
    const auto rows = [&db, groupId] {
        return CountOf(db, u"SELECT COUNT(*) FROM GARSONGRUPYETKI WHERE GGRUPID = ?"_s, {groupId});
    };
    const int before = rows();
    // Y is the list of distinct names used in any group, and NOT EXISTS drops those this group
    // already has. The rest are added with YETKIVAR 0, so nothing is granted, and existing grants
    // keep their value. The group's number is bound twice, for the new rows and for the test.
    db.Exec(u"INSERT INTO GARSONGRUPYETKI (GGRUPID, ISLEMADI, YETKIVAR) SELECT ?, Y.ISLEMADI, 0 FROM (SELECT "
            u"DISTINCT "
            "ISLEMADI FROM GARSONGRUPYETKI WHERE ISLEMADI IS NOT NULL) Y WHERE NOT EXISTS (SELECT 1 FROM "
            "GARSONGRUPYETKI X WHERE X.GGRUPID = ? AND X.ISLEMADI = Y.ISLEMADI)"_s,
            {groupId, groupId});
    // A new site knows the program's names before any waiter has met them.
    for (QStringView name : KnownOperationNames())
        db.Dialect().InsertOrIgnore(db, u"GARSONGRUPYETKI"_s, {u"GGRUPID"_s, u"ISLEMADI"_s, u"YETKIVAR"_s},
                                    {groupId, name.toString(), 0});
    // Covers both steps at once: 10 rows before and 14 after give 4, which is logged and returned.
    const int added = rows() - before;
    WriteAuditLogOrThrow(db, u"GARSONGRUPYETKI"_s, QString::number(groupId), u"YETKIAKTAR"_s,
                         GroupName(db, groupId) + u": "_s + QString::number(added) + u" yetki eklendi"_s);
    // Comes after the audit row, so a failed audit leaves the new rights uncommitted.
    scope.Commit();
    return added;
}

QStringList OperationNameChoices(TSorvanaDB& db)
{
    // The catalogue goes in first, so its names are offered even while the table is empty.
    QStringList names;
    for (QStringView name : KnownOperationNames())
        names.append(name.toString());
    QSqlQuery query = db.Exec(u"SELECT DISTINCT ISLEMADI FROM GARSONGRUPYETKI WHERE ISLEMADI IS NOT NULL"_s);
    while (db.Next(query)) {
        const QString name = query.value(0).toString().trimmed();
        // DISTINCT compares the stored texts as they are. After trimming, two of them can be the
        // same or one can be blank, so both cases are tested again here.
        if (!name.isEmpty() && !names.contains(name))
            names.append(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

void BindHalls(TPosDataSet& halls)
{
    halls.eTableName = u"DEPART"_s;
    halls.eColumns = u"KODU, ADI, YI, TUR, ISLEMTURU"_s;
    // The key is the code the user types, so an edit can change the key itself. That is why the
    // checks and the delete below go by the old value.
    halls.SetKeyFields(u"KODU"_s);
    halls.eOrder = u"KODU"_s;
    AddField(halls, u"KODU"_s, ftString, 5, u"Kodu"_s);
    AddField(halls, u"ADI"_s, ftString, 15, u"Adı"_s);
    AddField(halls, u"YI"_s, ftBoolean, 0, u"Kullanımda"_s);
    AddField(halls, u"TUR"_s, ftString, 1, u"Tür"_s);
    AddField(halls, u"ISLEMTURU"_s, ftInteger, 0, QString());
    halls.FieldByName(u"ISLEMTURU"_s).SetVisible(false);
    // An edit writes what the user changed: a hall without an operation type (NULL) keeps
    // none rather than taking 0 when it is renamed.
    halls.eNotSetNumFZero = true;
    // Fills the row before the user sees it. ISLEMTURU has to be set here because its field is
    // hidden.
    halls.OnNewRecord = [](TDataSet& set) {
        const HallDefaults defaults = NewHallDefaults();
        set.FieldByName(u"TUR"_s).SetAsString(defaults.tur);
        set.FieldByName(u"YI"_s).SetAsBoolean(defaults.yi);
        set.FieldByName(u"ISLEMTURU"_s).SetAsInteger(defaults.islemTuru);
    };
    halls.BeforeWriteRow = [&halls](TSorvanaDB& db, const TRowChange& change) {
        CheckHallWrite(db, halls, change);
    };
    // Only a delete has prices to clear: CheckHallWrite refuses a rename while the old code still
    // has any.
    halls.AfterWriteRow = [&halls](TSorvanaDB& db, const TRowChange& change) {
        if (change.kind == usDeleted)
            DeleteHallPrices(db, Trimmed(halls.Old(change, u"KODU"_s)));
    };
}

void BindTables(TPosDataSet& tables, TDataSource* halls)
{
    tables.eTableName = u"MASALAR"_s;
    tables.eColumns = u"MASAID, DEPART, MASANO, KISIS, MASAGRUP"_s;
    tables.SetKeyFields(u"MASAID"_s);
    tables.eOrder = u"MASANO"_s;
    // The parameter takes KODU from the current row of the hall list, so the tables shown are
    // those of the selected hall.
    tables.eMasterDetayFilter = u"DEPART=:KODU"_s;
    tables.AddField(u"MASAID"_s, ftAutoInc)->SetReadOnly(true);
    AddField(tables, u"DEPART"_s, ftString, 50, u"Salon"_s);
    AddField(tables, u"MASANO"_s, ftString, 50, u"Masa No"_s);
    AddField(tables, u"KISIS"_s, ftSmallint, 0, u"Kişi"_s);
    AddField(tables, u"MASAGRUP"_s, ftString, 15, u"Masa Grubu"_s);
    tables.FieldByName(u"MASAID"_s).SetVisible(false);
    tables.FieldByName(u"DEPART"_s).SetVisible(false);
    // DEPART is hidden, so a new table takes its hall from the master row. Without an open hall
    // list it stays empty, and the write is refused below.
    tables.OnNewRecord = [halls](TDataSet& set) {
        if (halls && halls->DataSet() && halls->DataSet()->Active())
            set.FieldByName(u"DEPART"_s).SetValue(halls->DataSet()->FieldByName(u"KODU"_s).Value());
        set.FieldByName(u"KISIS"_s).SetAsInteger(kNewTableCovers);
    };
    tables.BeforeWriteRow = [&tables](TSorvanaDB& db, const TRowChange& change) {
        // Tested ahead of CheckTableWrite, which would report a hall with an empty code as not
        // found; this message tells the user what to do instead.
        if (change.kind == usInserted && Trimmed(tables.Value(change, u"DEPART"_s)).isEmpty())
            throw EPosRefusal(u"Önce salonu kaydediniz."_s);
        CheckTableWrite(db, tables, change);
    };
    // Attached last, when the fields, the filter and the callbacks it works with are in place.
    tables.SetMasterSource(halls);
}

void BindWaiterGroups(TPosDataSet& groups)
{
    groups.eTableName = u"GARSONGRUP"_s;
    // The group password is neither read nor shown.
    groups.eColumns = u"GGRUPID, GRUPADI"_s;
    groups.SetKeyFields(u"GGRUPID"_s);
    groups.eOrder = u"GRUPADI"_s;
    groups.AddField(u"GGRUPID"_s, ftAutoInc)->SetReadOnly(true);
    AddField(groups, u"GRUPADI"_s, ftString, 50, u"Grup Adı"_s);
    groups.FieldByName(u"GGRUPID"_s).SetVisible(false);
    groups.BeforeWriteRow = [&groups](TSorvanaDB& db, const TRowChange& change) {
        CheckWaiterGroupWrite(db, groups, change);
    };
    // The order matters on a delete: the rights go first, then the audit row is written. The
    // group's name comes from the change itself, since its row is already gone.
    groups.AfterWriteRow = [&groups](TSorvanaDB& db, const TRowChange& change) {
        if (change.kind == usDeleted)
            DeleteGroupRights(db, groups.Old(change, u"GGRUPID"_s).toInt());
        AuditStaffChange(db, groups, change, u"GARSONGRUP"_s);
    };
}

void BindRights(TPosDataSet& rights, TDataSource* groups)
{
    rights.eTableName = u"GARSONGRUPYETKI"_s;
    rights.eColumns = u"GYETKIID, GGRUPID, ISLEMADI, YETKIVAR"_s;
    rights.SetKeyFields(u"GYETKIID"_s);
    rights.eOrder = u"ISLEMADI"_s;
    // The left side is the column of this table, the right side the value of the same name in the
    // current group row.
    rights.eMasterDetayFilter = u"GGRUPID=:GGRUPID"_s;
    rights.AddField(u"GYETKIID"_s, ftAutoInc)->SetReadOnly(true);
    AddField(rights, u"GGRUPID"_s, ftInteger, 0, QString());
    AddField(rights, u"ISLEMADI"_s, ftString, 50, u"İşlem Açıklaması"_s);
    AddField(rights, u"YETKIVAR"_s, ftBoolean, 0, u"Yetki"_s);
    rights.FieldByName(u"GYETKIID"_s).SetVisible(false);
    rights.FieldByName(u"GGRUPID"_s).SetVisible(false);
    // A new right belongs to the selected group and starts refused, so adding a name grants
    // nothing until the user ticks it.
    rights.OnNewRecord = [groups](TDataSet& set) {
        if (groups && groups->DataSet() && groups->DataSet()->Active())
            set.FieldByName(u"GGRUPID"_s).SetValue(groups->DataSet()->FieldByName(u"GGRUPID"_s).Value());
        set.FieldByName(u"YETKIVAR"_s).SetAsBoolean(false);
    };
    // Stored as the checks look the name up.
    rights.BeforePost = [](TDataSet& set) {
        TField& name = set.FieldByName(u"ISLEMADI"_s);
        const QString key = OperationNameKey(name.AsString());
        // Set only when the folded name differs, so a post that did not touch the name leaves the
        // field as it was.
        if (key != name.AsString())
            name.SetAsString(key);
        TField& granted = set.FieldByName(u"YETKIVAR"_s);
        // A box left undecided is stored as refused, not as NULL.
        if (granted.IsNull())
            granted.SetAsBoolean(false);
    };
    rights.BeforeWriteRow = [&rights](TSorvanaDB& db, const TRowChange& change) {
        CheckRightWrite(db, rights, change);
    };
    // A deleted right needs no follow-up delete, so the audit row is all there is to do here.
    rights.AfterWriteRow = [&rights](TSorvanaDB& db, const TRowChange& change) {
        AuditStaffChange(db, rights, change, u"GARSONGRUPYETKI"_s);
    };
    rights.SetMasterSource(groups);
}

void BindWaiters(TPosDataSet& waiters, TDataSet* groups)
{
    waiters.eTableName = u"GARSON"_s;
    // Only whether a PIN is set comes from the database, never the stored value.
    waiters.eColumns = u"GKODU, GADI, DEPKODU, GYETKI, GGRUPID, "
                       "CASE WHEN GSIFRE IS NULL OR GSIFRE = '' THEN '' ELSE '****' END AS SIFREVAR, ID"_s;
    // The key is ID and not the code, because the code can be edited; CheckWaiterWrite uses it to
    // tell the row from other waiters with the same code.
    waiters.SetKeyFields(u"ID"_s);
    waiters.eOrder = u"GADI"_s;
    AddField(waiters, u"GKODU"_s, ftString, 15, u"Kodu"_s);
    AddField(waiters, u"GADI"_s, ftString, 25, u"Adı"_s);
    AddField(waiters, u"DEPKODU"_s, ftString, 200, u"Departmanlar"_s);
    AddField(waiters, u"GYETKI"_s, ftString, 50, u"Seviye"_s);
    AddField(waiters, u"GGRUPID"_s, ftInteger, 0, QString());
    AddField(waiters, u"SIFREVAR"_s, ftString, 4, u"Şifre"_s);
    // The table numbers ID itself (on SQLite after the insert, where it cannot be read
    // back): a new row is read again after its post. Not the first field, which would
    // take a counter key.
    waiters.AddField(u"ID"_s, ftInteger)->SetReadOnly(true);
    waiters.FieldByName(u"ID"_s).SetVisible(false);
    waiters.FieldByName(u"GGRUPID"_s).SetVisible(false);
    // The column is the result of an expression in the query, so there is nothing to write it back
    // to.
    waiters.FieldByName(u"SIFREVAR"_s).SetReadOnly(true);
    // The group's name is not read with the waiter but looked up in the groups dataset by GGRUPID.
    // Without that dataset the list just lacks the column, and otherwise the dataset must live as
    // long as this one.
    if (groups) {
        TField* group = waiters.AddField(u"GRUPADI"_s, ftString, 50, fkLookup);
        group->SetDisplayLabel(u"Grubu"_s);
        group->SetLookupDataSet(groups);
        group->SetKeyFields(u"GGRUPID"_s);
        group->SetLookupKeyFields(u"GGRUPID"_s);
        group->SetLookupResultField(u"GRUPADI"_s);
    }
    // Rebuilds the list with plain commas from the parts SplitCodeList finds, the same function
    // AnyListNames later reads it with. The field is set only when the text really changes.
    waiters.BeforePost = [](TDataSet& set) {
        TField& list = set.FieldByName(u"DEPKODU"_s);
        const QString joined = SplitCodeList(list.AsString()).join(u',');
        if (joined != list.AsString())
            list.SetAsString(joined);
    };
    // The list is read again in its order: the cursor goes to the row just added (the one
    // ID not listed before), not to whatever row now stands where it was, nor to another
    // waiter with the same code.
    waiters.AfterPost = [](TDataSet& set) {
        const TField& id = set.FieldByName(u"ID"_s);
        // An edited waiter already has its ID, so only a new row goes on to the refresh.
        if (!id.IsNull())
            return;
        // The IDs must be noted before the refresh, which replaces the rows. With 1, 2 and 5
        // listed before and 1, 2, 5 and 6 after, the cursor goes to 6.
        QSet<qint64> listed;
        for (int row = 0; row < set.RecordCount(); ++row) {
            const QVariant value = set.ValueAt(row, id);
            if (!value.isNull())
                listed.insert(value.toLongLong());
        }
        // Read while the cursor is still on the new row; after the refresh it may stand on
        // another.
        const QString code = set.FieldByName(u"GKODU"_s).AsString();
        set.Refresh();
        for (int row = 0; row < set.RecordCount(); ++row) {
            const QVariant value = set.ValueAt(row, id);
            if (!value.isNull() && !listed.contains(value.toLongLong())) {
                // Rows are counted from 0 here, but record numbers start at 1.
                set.SetRecNo(row + 1);
                return;
            }
        }
        // Reached when the refreshed list shows no new ID; the code is then the best mark left to
        // find the row by.
        set.Locate(u"GKODU"_s, code);
    };
    waiters.BeforeWriteRow = [&waiters](TSorvanaDB& db, const TRowChange& change) {
        CheckWaiterWrite(db, waiters, change);
    };
    // A new waiter's ID is still empty at this point, so AuditStaffChange looks it up by the code.
    waiters.AfterWriteRow = [&waiters](TSorvanaDB& db, const TRowChange& change) {
        AuditStaffChange(db, waiters, change, u"GARSON"_s);
    };
}

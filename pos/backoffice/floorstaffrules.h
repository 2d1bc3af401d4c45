#pragma once

#include <QString>
#include <QStringList>

class TDataSet;
class TDataSource;
class TPosDataSet;
class TSorvanaDB;
struct TRowChange;

// The rules of the halls (DEPART), their tables (MASALAR), the waiter groups (GARSONGRUP),
// their operation rights (GARSONGRUPYETKI) and the waiters (GARSON) as the back office edits
// them. The Check… routines run inside the row's write transaction, before its statements:
// they take the locks they need and refuse with EPosRefusal, so the row stays as the user
// left it and the message comes after the rollback.

// What a new hall starts with: an outlet ("B") that is in use, counted by the login as one
// (ISLEMTURU above 0).
struct HallDefaults
{
    QString tur = QStringLiteral("B");
    bool yi = true;
    int islemTuru = 1;
};
HallDefaults NewHallDefaults();

// A new table seats this many.
inline constexpr int kNewTableCovers = 4;

// DEPART rows: the code is required and unique; a hall whose tables, bills, waiters'
// department lists, department or happy-hour prices or products' sale lists use its code
// keeps it, and one with tables or bills is not deleted.
void CheckHallWrite(TSorvanaDB& db, const TPosDataSet& set, const TRowChange& change);
// After a hall is deleted: its department and happy-hour prices go with it, in the same
// transaction, so a later hall given the code starts without them.
void DeleteHallPrices(TSorvanaDB& db, const QString& hall);
// MASALAR rows: the number is required, unique in its hall and never starts with "Z" (read
// as a closed bill everywhere); a table with a bill is neither renumbered nor deleted; a
// table is not entered into (or moved to) a hall that no longer exists.
void CheckTableWrite(TSorvanaDB& db, const TPosDataSet& set, const TRowChange& change);
// GARSONGRUP rows: the name is required; a group with waiters is not deleted.
void CheckWaiterGroupWrite(TSorvanaDB& db, const TPosDataSet& set, const TRowChange& change);
// GARSONGRUPYETKI rows: the operation name (folded by the list before its post, see
// OperationNameKey) is required and does not repeat in its group.
void CheckRightWrite(TSorvanaDB& db, const TPosDataSet& set, const TRowChange& change);
// GARSON rows: code and name required, the code unique; a waiter with an open bill is
// neither recoded nor deleted; the department list is normalised; the waiter's group must
// still exist.
void CheckWaiterWrite(TSorvanaDB& db, const TPosDataSet& set, const TRowChange& change);

// After a group is deleted: its rights go with it, in the same transaction.
void DeleteGroupRights(TSorvanaDB& db, int groupId);

// Writes the audit row of a GARSON, GARSONGRUP or GARSONGRUPYETKI change in the row's
// transaction (a failed audit fails the change). The password columns never reach the text.
void AuditStaffChange(TSorvanaDB& db, const TPosDataSet& set, const TRowChange& change, const QString& table);

// An operation name as the rights checks look it up: trimmed and upper-cased the Turkish way.
QString OperationNameKey(const QString& name);

// "Tüm Yetkileri Aktar": gives the group, refused, every operation name it lacks of those
// other groups hold and of the program's catalogue, in one locked transaction with one audit
// row "YETKIAKTAR". Returns the rows added (0 the second time).
int AddAllRights(TSorvanaDB& db, int groupId);

// The names the rights grid offers: the catalogue and the names already in use, sorted.
QStringList OperationNameChoices(TSorvanaDB& db);

// The datasets of the back-office lists, each given its table, fields, order, new-row
// defaults and the checks above; the caller opens them. Details follow their master's
// source. The waiters' "Şifre" column (SIFREVAR) is "****" when a PIN is set and is read
// by the database, so the stored password itself never reaches the dataset.
void BindHalls(TPosDataSet& halls);
void BindTables(TPosDataSet& tables, TDataSource* halls);
void BindWaiterGroups(TPosDataSet& groups);
void BindRights(TPosDataSet& rights, TDataSource* groups);
void BindWaiters(TPosDataSet& waiters, TDataSet* groups);

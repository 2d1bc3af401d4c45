#pragma once

#include <QSet>
#include <QString>
#include <QVariantList>
#include <optional>

// Per-form rights of users and rights groups, and the branch conditions of list filters.
//
// USERD holds, per user or group code (KODU) and form, ten yes/no rights. A form is named
// by its caption, and every place that reads or writes rights names it by one key:
// RightsFormKey(caption). The rights editor stores new rows under that key (the report
// menu's row under RightsFormKey(caption) + " MENU"); rows stored by older installations
// under the caption as shown are still found, since the stored value is read back through
// RightsFormKey before it is compared. A user or group without a row for a form gets
// rights by UserLevel.
//
// The rights read are kept in RightsCache() (settings.h) under user + "-" + form key (and
// + " MENU") for the run. The login and the rights editor empty it (RightsCacheClear), so
// a change made on another terminal takes effect here only after one of those.

// Right numbers, in the column order of USERD.
enum class FormRight : int
{
    Liste = 1, // open the form, list
    Ekle,      // add
    Yenile,    // edit
    Sil,       // delete
    Sec,       // select a record for a caller
    Cogalt,    // copy
    Yazdir,    // print
    Rapor,     // reports
    Detay,     // details
    Goruntule  // view
};

// The key rights are stored and looked up under: the caption folded by
// FoldTurkishLetters ("&" removed, Turkish letters to their Latin neighbours), upper-cased
// and trimmed. "&Satış Faturası" and "SATIS FATURASI" give the same key.
QString RightsFormKey(const QString& caption);
// The report menu's key of a form: RightsFormKey(caption) + " MENU".
QString RightsMenuKey(const QString& caption);
// The rights editor's condition on USERD for the form with that caption: the form's row
// and its report menu's, "(FORM='<key>' OR FORM='<key> MENU')".
QString RightsEditorFilterSql(const QString& caption);

// Who the form rights are decided for. The back office's users are framework users: their
// USERD rows, else their level. The point of sale's users are waiters, who are no framework
// user: the waiter's group ("GRS" + group id) or, without a group, the waiter's code stands
// for the user, with the level of the waiter's USER row (1 without one). Besides, a form a
// waiter opens behind the system password, a named password or a named right holds every
// record right (1 to 10) for as long as that opening lasts (PasswordHolderRights), and each
// change it writes leaves a change row in LOG under the waiter. Design rights never come
// that way.
enum class RightsHolders
{
    FrameworkUsers,
    Waiters
};
void SetRightsHolders(RightsHolders holders);
RightsHolders CurrentRightsHolders();

// Held while a waiter works in a form opened behind a password or a named right. Nests.
// While one is alive and the holders are waiters, HasFormRight and HasMenuRight hold every
// right, and FSDM->DB names the waiter (eUserCode, when it named no one) and writes a change
// row for new rows too (eLogInserts), when "Database LogTut Aktif" is on. Both are put back
// when the outermost one ends. With framework users it changes nothing.
class PasswordHolderRights
{
public:
    PasswordHolderRights();
    ~PasswordHolderRights();
    PasswordHolderRights(const PasswordHolderRights&) = delete;
    PasswordHolderRights& operator=(const PasswordHolderRights&) = delete;

private:
    bool mOuter = false;
    QString mUserCode;
    bool mLogInserts = false;
};
// Whether a PasswordHolderRights is alive and the holders are waiters.
bool PasswordHeld();

// Whether `user` (a user or rights group code) holds `right` on the form with that caption,
// from the cache, or read with LoadFormRights on first use. Every right is held while
// RightsActive is off. Without the main data module nothing is held. Throws
// EDatabaseError when USERD cannot be read.
bool HasFormRight(const QString& user, const QString& caption, FormRight right);
// The same for the form's report menu.
bool HasMenuRight(const QString& user, const QString& caption, FormRight right);
bool CanList(const QString& user, const QString& caption);
bool CanUpdate(const QString& user, const QString& caption);
bool CanSelect(const QString& user, const QString& caption);

// Reads the rights of the form and of its report menu for `user` from USERD on FSDM->DB
// into the cache, replacing what it held for them. Without a row, rights follow
// UserLevel: 1 or more gives Liste; 2 or more adds Ekle, Sec, Cogalt, Yazdir, Rapor and
// Detay; 3 or more adds Yenile; 4 or more adds Sil (Goruntule never comes by level). The
// menu without a row gets rights 1 to 9 from level 1 on. Does nothing without the main
// data module. Throws EDatabaseError when USERD cannot be read.
void LoadFormRights(const QString& user, const QString& caption);

// Whether `user` (user or group code) may change form designs: the registry values that
// are SQL pieces, required fields, the form list. Right 3 of the user's "FORM TASARIMI"
// row decides; without that row, the installed staff design right (staffdesignright.h) when
// `user` is the logged-in user, else a UserLevel of 9 or more. Unlike the form rights this
// holds also while RightsActive is off. Without the main data module nothing is held.
// Throws EDatabaseError when USERD (or the staff rights) cannot be read.
bool HasFormDesignRight(const QString& user);

// The rights held by the USERD row of `user` for the form (or menu) key `formKey`;
// std::nullopt when there is no such row. A row stored under the key itself is preferred
// to one stored under an older spelling. Throws EDatabaseError.
std::optional<QSet<int>> ReadFormRightsRow(const QString& user, const QString& formKey);

// The condition limiting rows to the branches of a code list written as ",A,B,":
// " (SUBEID IN (SELECT SUBEID FROM SUBELER WHERE SUBEKODU IN ('A','B') )) ". A list
// without codes gives " 1=1 ".
QString BranchCodesFilterSql(const QString& codes);

// The branch condition of lists for the user's branch id: " (SUBEID=<id> OR SUBEID IS
// NULL OR SUBEID=0) ", or " 1=1 " without a branch. An id that is not a whole number
// counts as branch 0, so it never reaches the statement.
QString BranchIdFilterSql(const QString& branchId);

// The condition for a column that itself holds a comma list (",A,B,"): rows whose column
// lists one of the values, or is empty:
// (DEPKODU LIKE '%,A,%') OR (DEPKODU LIKE '%,B,%') OR  ISNULL(DEPKODU,'')=''.
// A value holding a LIKE wildcard (% _ [) or "\" is escaped and its condition carries
// ESCAPE '\'. An empty list gives an empty text. `column` is a name from the code, not input.
QString CommaListLikeFilterSql(const QString& values, const QString& column);

// Lets the user tick branches of SUBELER (only those of UserBranchCodes when that is set)
// and returns the ticked codes as ",A,B,", empty when none was ticked, or `codes`
// unchanged when cancelled.
QString PickBranches(const QString& codes);

// The check list behind PickBranches: `query` runs through RunSql and the first column of
// each row becomes an item, ticked when its code (the text up to the first blank) is in
// `currentList`. On OK: "," + code for each ticked item in order and a final ",", or
// empty when none; on cancel: `currentList` unchanged. A failing query ends the action
// (RunSql's error handling).
QString PickFromCheckList(const QString& query, const QString& currentList, const QVariantList& params = {});

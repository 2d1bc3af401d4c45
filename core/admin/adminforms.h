#pragma once

#include "listcondition.h"

#include <QString>
#include <QStringList>

#include <optional>

class TDataSet;
class TSorvanaDB;

// The rules of the administration forms that need no window: the settings editor over
// CONFIG, the form list over FORMLAR and the rights editor over USERD. The forms call
// these and show the result, so the rules hold wherever the forms are driven from.

inline constexpr char16_t kConfigFormCaption[] = u"Konfigürasyon Tablosu";
inline constexpr char16_t kFormListCaption[] = u"Form Listesi";
inline constexpr char16_t kRightsFormCaption[] = u"Yetki Tanımlama";

// The conditions the openers hand the forms. Values are bound (":ADM1", ":ADM2"), never
// written into the text; a LIKE prefix matches the given text literally ("%", "_", "[" and
// "\" in a computer name or caption match only themselves).
// This program's settings: PROGNAME = progName.
SqlCondition ConfigEditorCondition(const QString& progName);
// This computer's settings: also SECTIONSTR beginning with the computer name.
SqlCondition StationConfigEditorCondition(const QString& progName, const QString& computerName);
// A form's working settings: also SECTIONSTR beginning with the form caption.
SqlCondition FormSettingsEditorCondition(const QString& progName, const QString& formCaption);
// The rights rows of a form and of its report menu, by their keys (RightsFormKey).
SqlCondition RightsEditorCondition(const QString& caption);
// The registry row of a form, by its upper-case name.
SqlCondition FormListCondition(const QString& formName);

// Settings editor.
// A new row belongs to the program the editor lists.
void ConfigNewRecord(TDataSet& row, const QString& progName);
// Why a settings row may not be saved (a missing name, or a name or value longer than its
// column); std::nullopt when it may.
std::optional<QString> ConfigRowRefusal(const TDataSet& row);

// Form list.
// The registry columns that are SQL pieces or name tables and columns: TABSQL, EFILTER,
// DETAYTABLO, DETAYKEY, MASTERKEY, TARIHALANI, ETIKETLER.
const QStringList& FormListSqlPieceColumns();
// The SQL-piece columns the row's edit changes: those whose value differs from the stored
// one, or, for a new row, those that are not empty.
QStringList ChangedSqlPieceColumns(const TDataSet& row);
// Why the row may not be saved: it changes an SQL piece without the form design right.
std::optional<QString> FormListPostRefusal(const TDataSet& row, bool hasDesignRight);
// A new registry row: a list form class with design on and the standard row limit.
void FormListNewRecord(TDataSet& row, const QString& stdRecordCount);

// Rights editor.
// The title panel's text: the caption, a blank and the translated "Yetkileri".
QString RightsEditorTitle(const QString& caption);
// Gives every user (not group) without a row for the form, and for its report menu, a row
// with the nine rights. Both statements run in one transaction. Returns the rows added.
// Throws EDatabaseError (nothing is added then).
int AddMissingUserRights(TSorvanaDB& db, const QString& caption);
// The same for the groups, with the rights their level (YETKISI) gives: LISTE from 1, EKLE
// from 2, YENILE and COGALT from 3, SIL from 4; SEC, YAZDIR, DETAY and RAPOR always.
int AddMissingGroupRights(TSorvanaDB& db, const QString& caption);
// The nine rights of the row (LISTE to RAPOR; GORUNTULE is left alone) set to `held`.
void SetRowRights(TDataSet& row, bool held);

// Who edits rights: the logged-in user, their rights group, level and design right.
struct RightsEditorUser
{
    QString user;
    QString group;
    int level = 0;
    bool hasDesignRight = false;
};
// The logged-in user as the rights editor sees them (FSDM's User and UserG, UserLevel and
// HasFormDesignRight).
RightsEditorUser CurrentRightsEditorUser();
// Why `editor` may not change the rights row of `code` (a user or group of level
// `codeLevel`): holders of the design right change any row; others change neither their
// own row nor their group's, nor the row of anyone above their own level. std::nullopt
// when allowed.
std::optional<QString> RightsRowRefusal(const RightsEditorUser& editor, const QString& code, int codeLevel);
// Why `editor` may not add rows for every user or group (which hands out rights to all,
// the editor included): only with the design right.
std::optional<QString> RightsBulkRefusal(const RightsEditorUser& editor);
// The level (YETKISI) of a user or group; 0 when unknown. Throws EDatabaseError.
int RightsCodeLevel(TSorvanaDB& db, const QString& code);

inline constexpr char16_t kNoDesignRightForSql[] =
    u"Bu alanları değiştirmek için form tasarım yetkiniz yok: %1";
inline constexpr char16_t kRightsOwnRow[] = u"Kendi yetkilerinizi ya da grubunuzun yetkilerini değiştiremezsiniz.";
inline constexpr char16_t kRightsHigherLevel[] =
    u"Sizden yüksek seviyedeki kullanıcıların yetkilerini değiştiremezsiniz: %1";
inline constexpr char16_t kRightsBulkNeedsDesign[] =
    u"Toplu yetki eklemek için form tasarım yetkisi gereklidir.";
inline constexpr char16_t kAddUsersQuestion[] = u"Listede Olmayan Kullanıcılar Eklenecektir; Emin misiniz ?";
inline constexpr char16_t kAddGroupsQuestion[] = u"Listede Olmayan Gruplar Eklenecektir; Emin misiniz ?";
inline constexpr char16_t kRightsListEmpty[] = u"Önce Grup ve Kullanıcıları Ekleyiniz...";

/*
 * Decides who may log in with a PIN and where, and turns an accepted login into the program's
 * working values. Lookup yields the waiter, AllowedDepartments crosses his own list with the
 * terminal's, and Complete writes the result to Pos, FSDM and UserLevel. Complete checks nothing
 * itself, so its caller must have done the first two steps. Helpers beside the class filter a
 * department list, record wrong PINs and read login and bill settings.
 */
#include "waiterlogin.h"

#include "appglobals.h"
#include "auditlog.h"
#include "connectionparams.h"
#include "passwordthrottle.h"
#include "possession.h"
#include "settings.h"
#include "sqldialect.h"
#include "tddset.h"
#include "tfsdm.h"
#include "transactionscope.h"
#include "tsorvanadb.h"
#include "typedsettings.h"
#include "waiterpasswords.h"

#include <QSqlQuery>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// These texts are the keys the settings are looked up by, so their spelling, including the mixed
// "ı" and "i", must stay exactly as it is.
const QString kTerminalDepartmentsKey = u"POS un Calısabildigi Departmanlar"_s;
const QString kAutomaticDepartmentKey = u"POS un Otomatik Acilan Departman Kodu"_s;
const QString kExitButtonKey = u"Cikis Butonu Gorunsun"_s;
const Settings::Switch kKavixRightRequired{u"Sistem"_s, u"Kullanici POS KAVIX Yetkisine Bagli"_s, u"0"_s};

// The terminal's own settings sit in a section named after the computer.
QString TerminalSection()
{
    return ComputerName();
}

struct SeedDepartment
{
    const char16_t* code;
    const char16_t* name;
};
// Rows for an empty DEPART; SeedDepartmentsIfEmpty converts the UTF-16 literals to QString when it
// inserts them.
constexpr SeedDepartment kSeedDepartments[] = {
    {u"01", u"RESTORAN"}, {u"02", u"BAR"}, {u"03", u"LOBBY BAR"}, {u"04", u"HAVUZ"}};

} // namespace

WaiterLoginService::WaiterLoginService(TSorvanaDB& db) : mDb(db) {}

// Finds the PIN's owner, then reads the rest of his row by ID, since the match lacks level,
// departments and KAVIX. The waiter is set only with Found, so callers must test the result before
// using it.
std::pair<LookupResult, std::optional<LoginWaiter>> WaiterLoginService::Lookup(const QString& pin)
{
    const QList<WaiterMatch> matches = FindWaitersByPassword(mDb, pin);
    if (matches.isEmpty())
        return {LookupResult::NoWaiter, std::nullopt};
    // A PIN must name one waiter; a shared one would log in whichever row came first.
    if (matches.size() > 1)
        return {LookupResult::Ambiguous, std::nullopt};
    QSqlQuery query =
        mDb.Exec(u"SELECT GKODU, GADI, GYETKI, DEPKODU, GGRUPID, KAVIX FROM GARSON WHERE ID = ?"_s, {matches[0].id});
    // The row can disappear between the two queries; that counts as no waiter.
    if (!mDb.Next(query))
        return {LookupResult::NoWaiter, std::nullopt};
    const QVariant kavix = query.value(5);
    // A waiter whose KAVIX is NULL passes even while the right is required; a stored 0 or 2 is
    // refused, 1 is accepted.
    if (LoginSettings::KavixRightRequired() && !kavix.isNull() && kavix.toInt() != 1)
        return {LookupResult::NoWaiter, std::nullopt};
    LoginWaiter waiter;
    waiter.id = matches[0].id;
    waiter.code = query.value(0).toString();
    waiter.name = query.value(1).toString();
    waiter.level = query.value(2).toString();
    waiter.departments = query.value(3).toString();
    waiter.group = query.value(4).toInt();
    return {LookupResult::Found, waiter};
}

QStringList WaiterLoginService::OutletCodes()
{
    QStringList codes;
    QSqlQuery query = mDb.Exec(u"SELECT KODU FROM DEPART WHERE TUR = 'B' AND ISLEMTURU > 0 ORDER BY KODU"_s);
    while (mDb.Next(query))
        codes.append(query.value(0).toString().trimmed());
    return codes;
}

QStringList WaiterLoginService::TerminalDepartments()
{
    // The outlet codes, joined as in "01,02", are the default, so the DEPART query runs on each
    // call even if the setting has its own value.
    const Settings::Text setting{TerminalSection(), kTerminalDepartmentsKey, OutletCodes().join(u',')};
    return SplitCodeList(Settings::Value(setting));
}

QString WaiterLoginService::AutomaticDepartment()
{
    // value(0) of an empty list is an empty string, so a site without outlets simply has no
    // automatic department.
    const Settings::Text setting{TerminalSection(), kAutomaticDepartmentKey, OutletCodes().value(0)};
    return Settings::Value(setting).trimmed();
}

// Walks DEPART in name order and keeps the codes both lists accept: with 01 and 03 for the waiter
// and 01 and 02 for the terminal, only 01 remains. Codes no longer in DEPART drop out. Lists with
// nothing in common give an empty result, which here means no department, not all.
QStringList WaiterLoginService::AllowedDepartments(const LoginWaiter& waiter)
{
    const QStringList own = SplitCodeList(waiter.departments);
    const QStringList terminal = TerminalDepartments();
    QStringList allowed;
    QSqlQuery query = mDb.Exec(u"SELECT KODU FROM DEPART ORDER BY ADI, KODU"_s);
    while (mDb.Next(query)) {
        const QString code = query.value(0).toString().trimmed();
        if (code.isEmpty() || allowed.contains(code))
            continue;
        if ((own.isEmpty() || own.contains(code)) && (terminal.isEmpty() || terminal.contains(code)))
            allowed.append(code);
    }
    return allowed;
}

bool WaiterLoginService::Prefill(const LoginWaiter& waiter)
{
    const QString automatic = AutomaticDepartment();
    // Stricter than AllowedDepartments: an empty list contains nothing, so it blocks the prefill
    // although it would allow the department.
    return !automatic.isEmpty() && SplitCodeList(waiter.departments).contains(automatic)
           && TerminalDepartments().contains(automatic);
}

// Overwrites what the previous login left behind, including customer and charge limits, so that
// none of it carries over to the new waiter. The caller must already have checked waiter and
// department.
void WaiterLoginService::Complete(const LoginWaiter& waiter, const QString& deptCode, const QString& deptName)
{
    Pos.DepartmentHappyHour = Settings::DeptHappyHour(deptCode);
    Pos.BillHappyHour = false;
    Pos.CurrentCustomerId.clear();
    Pos.ChargeLimit = 0;
    Pos.ChargeLimitMax = 0;
    Pos.StaffFolioUpperLimit = 0;
    Pos.CurrentDepartmentCode = deptCode;
    Pos.CurrentDepartmentName = deptName;
    Pos.CurrentWaiterCode = waiter.code;
    Pos.CurrentCashierCode = waiter.code;
    Pos.CurrentWaiterGroupId = waiter.group;
    Pos.CurrentWaiterName = waiter.name;
    Pos.CurrentWaiterLevel = waiter.level;
    Pos.CoverCount = 1;
    if (FSDM) {
        FSDM->User = waiter.code;
        FSDM->UserG = WaiterRightsKey(waiter);
    }
    // A waiter without a user row works at the lowest level, never with the back office's.
    const QVariant stored = mDb.Scalar(u"SELECT YETKISI FROM [USER] WHERE KODU = ?"_s, {waiter.code});
    // YETKISI is rounded to a whole level, 2.6 becoming 3. NULL, text that is no number, zero and
    // negative values all end up as level 1.
    const int level = stored.isNull() ? 0 : int(std::lround(stored.toDouble()));
    UserLevel = level > 0 ? level : 1;
    // Cleared after user, rights key and level are replaced, so rights cached for the previous
    // user are not applied to this one.
    RightsCacheClear();
}

QString WaiterLoginService::DepartmentName(const QString& deptCode)
{
    return mDb.Scalar(u"SELECT ADI FROM DEPART WHERE KODU = ?"_s, {deptCode}).toString();
}

bool WaiterLoginService::AnyWaiterPassword()
{
    return mDb.Scalar(u"SELECT COUNT(*) FROM GARSON WHERE GSIFRE IS NOT NULL AND GSIFRE <> ''"_s).toInt() > 0;
}

void WaiterLoginService::SeedDepartmentsIfEmpty(TSorvanaDB& db)
{
    TransactionScope scope(db);
    // Taken before the check, so a second terminal waits and then finds the rows.
    db.Dialect().LockSchema(db);
    // Returns without Commit, as nothing was written.
    if (db.Scalar(u"SELECT COUNT(*) FROM DEPART"_s).toInt() > 0)
        return;
    for (const SeedDepartment& dept : kSeedDepartments)
        db.Exec(u"INSERT INTO DEPART (KODU, ADI, TUR, YI) VALUES (?, ?, 'B', 1)"_s,
                {QString::fromUtf16(dept.code), QString::fromUtf16(dept.name)});
    scope.Commit();
}

QString WaiterRightsKey(const LoginWaiter& waiter)
{
    // Group 3 gives "GRS3"; a waiter with group 0 is keyed by his own code.
    return waiter.group > 0 ? u"GRS"_s + QString::number(waiter.group) : waiter.code;
}

void NoteWrongLoginPin(PasswordThrottle& throttle)
{
    // Written before the throttle is told, so the audit entry does not have to wait for it.
    WriteAuditLog(u"GARSON"_s, QString(), u"GARSONGIRISHATA"_s, ComputerName());
    throttle.Failed();
}

// Rebuilds the query with one parameter per code: two codes give "KODU IN (:DEPKODU0, :DEPKODU1)".
// An empty IN list is not valid SQL, so no codes become "1=0", which matches no row. The values
// are set after the command text that names their parameters.
void FilterDepartmentList(TDDSet& list, const QStringList& codes)
{
    // Remembered before closing, so that a list that was closed stays closed and the caller
    // chooses when to open it.
    const bool wasOpen = list.Active();
    list.Close();
    QStringList names;
    for (qsizetype i = 0; i < codes.size(); ++i)
        names.append(u"DEPKODU%1"_s.arg(i));
    list.eFilter = codes.isEmpty() ? u"1=0"_s : u"KODU IN (:%1)"_s.arg(names.join(u", :"_s));
    list.SetCommandText(list.BuildSelect());
    for (qsizetype i = 0; i < codes.size(); ++i)
        list.ParamByName(names[i]) = codes[i];
    if (wasOpen)
        list.Open();
}

MenuAccess MenuAccessFor(const QString& level)
{
    const int rank = WaiterLevelRank(level);
    // Rank 5 gets no menu bar, rank 6 gets it without "Sistem", rank 7 and above get both.
    return {rank > 5, rank > 6};
}

int BillKindIndex(const QString& dept)
{
    const Settings::Text setting{u"Adisyon"_s, dept + u" Kodlu Departman H/Y/I/D"_s, u"H"_s};
    const QString kind = Settings::Value(setting).trimmed();
    if (kind == u"Y"_s)
        return 1;
    // Accepts the plain and the dotted Turkish capital I. The comparison is case-sensitive, and
    // "H", like any other value, falls through to -1.
    if (kind == u"I"_s || kind == u"İ"_s)
        return 2;
    if (kind == u"D"_s)
        return 3;
    return -1;
}

namespace LoginSettings {

bool ExitButtonVisible()
{
    // The default is "1", so a terminal without the setting offers the exit button.
    return Settings::Value(Settings::Switch{TerminalSection(), kExitButtonKey, u"1"_s});
}

bool KavixRightRequired()
{
    return Settings::Value(kKavixRightRequired);
}

} // namespace LoginSettings

#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

class PasswordThrottle;
class TDDSet;
class TSorvanaDB;

// The waiter a PIN named: his GARSON row as the login needs it.
struct LoginWaiter
{
    int id = 0;
    QString code, name, level, departments; // GKODU, GADI, GYETKI, DEPKODU
    int group = 0;                          // GGRUPID; none counts as 0
};

enum class LookupResult { Found, NoWaiter, Ambiguous };

// The rules of the waiter login without its screen: who a PIN names, which departments he
// may work in at this terminal, and the working values a completed login sets. The
// terminal's settings live in a section named after the computer.
class WaiterLoginService
{
public:
    // The connection is not owned.
    explicit WaiterLoginService(TSorvanaDB& db);

    // The waiter whose PIN this is. An empty PIN, an unknown one and, while "Sistem" /
    // "Kullanici POS KAVIX Yetkisine Bagli" is on, a waiter whose KAVIX is 0 give NoWaiter;
    // a PIN two waiters hold names nobody (Ambiguous). Throws EAbort when the site's waiter
    // key is missing, EDatabaseError.
    std::pair<LookupResult, std::optional<LoginWaiter>> Lookup(const QString& pin);

    // The codes of the outlets the point of sale serves (TUR 'B', ISLEMTURU above 0), by code.
    QStringList OutletCodes();
    // "POS un Calısabildigi Departmanlar" of this computer as codes; empty means all.
    // The row is created with the outlet codes.
    QStringList TerminalDepartments();
    // "POS un Otomatik Acilan Departman Kodu" of this computer; the first outlet by default.
    QString AutomaticDepartment();
    // The department codes, in name order, that the waiter's DEPKODU and the terminal's list
    // both allow, each compared as a whole code; an empty list allows every department.
    QStringList AllowedDepartments(const LoginWaiter& waiter);
    // Whether the automatic department is put in for the waiter: only when his list and the
    // terminal's are both given and both hold it.
    bool Prefill(const LoginWaiter& waiter);
    // Fills the working values of a completed login: department, waiter, cashier, group,
    // level, happy hour and cover count in Pos, the rights user of the main data module
    // (FSDM->User the waiter's code, FSDM->UserG his rights key) and UserLevel; the
    // account and limit values of the payment screens are cleared, the rights cache too.
    void Complete(const LoginWaiter& waiter, const QString& deptCode, const QString& deptName);
    // ADI of the department; empty when there is none.
    QString DepartmentName(const QString& deptCode);
    // Whether any waiter has a password at all; without one nobody can log in.
    bool AnyWaiterPassword();

    // An empty DEPART gets the four outlets a new site starts with ("01" RESTORAN, "02" BAR,
    // "03" LOBBY BAR, "04" HAVUZ). Terminals starting together insert them once.
    static void SeedDepartmentsIfEmpty(TSorvanaDB& db);

private:
    TSorvanaDB& mDb;
};

// The key a waiter's form rights are kept under: "GRS" and his group's number, or his code
// when he has no group, so that it never meets a back-office user's code.
QString WaiterRightsKey(const LoginWaiter& waiter);

// A wrong PIN at the login: written to the audit log as "GARSONGIRISHATA" with the
// computer's name (never the PIN) and counted by the throttle, which may wait.
void NoteWrongLoginPin(PasswordThrottle& throttle);

// Limits a department list to `codes`, bound as parameters; no code shows none. An open
// list is opened again.
void FilterDepartmentList(TDDSet& list, const QStringList& codes);

// Whether the sales screen's menu bar is attached for a waiter of this level, and whether
// its "Sistem" menu is shown: levels compare as numbers, "SEF" above all.
struct MenuAccess
{
    bool attached;
    bool sistemVisible;
};
MenuAccess MenuAccessFor(const QString& level);

// The bill kind the department starts with ("Adisyon" / dept + " Kodlu Departman H/Y/I/D"):
// 1 for "Y", 2 for "I", 3 for "D"; -1 leaves the box as it is.
int BillKindIndex(const QString& dept);

namespace LoginSettings {
// This computer's "Cikis Butonu Gorunsun": the login offers its exit button.
bool ExitButtonVisible();
// "Sistem" / "Kullanici POS KAVIX Yetkisine Bagli": only waiters with the KAVIX right log in.
bool KavixRightRequired();
} // namespace LoginSettings

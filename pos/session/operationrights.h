#pragma once

#include "waiterpasswords.h"

#include <QString>
#include <QStringView>
#include <optional>
#include <span>

class TSorvanaDB;

// Operation rights of waiter groups (GARSONGRUPYETKI: one row per group and operation name,
// YETKIVAR not 0 when granted) and the cashier override that lets one refused command run
// when a waiter whose group holds the right types his password. The sales screen, the
// payment screens and the room-charge screens check their guarded commands here by name:
// "SIPARIS", "ADISYON", "CEK KAPAT", "SATIR IADE IPTAL", "FIYAT DEGISTIR",
// "ADISYON YAZ VE KAPAT", "ODA BUL", "PESIN SATIS YAP", "HESAP ALIRKEN ODA SOR",
// "INDIRIM SEC", "ODA SOR VE SECEREK AL".

// The menu's operation rights of the two back-office windows.
inline constexpr QStringView kRightUrunKart = u"URUN KART VE GRUPLARI";
inline constexpr QStringView kRightSalonMasa = u"SALON MASA VE GARSON";

// Every operation name the program checks, as stored in GARSONGRUPYETKI.ISLEMADI: what
// "Tüm Yetkileri Aktar" gives a group before anyone has met the names.
std::span<const QStringView> KnownOperationNames();

// The open bill a command is checked on: its FISCOUNTER and ADISYONNO as text, both empty
// when no bill is open.
struct BillReference
{
    QString counter;
    QString number;
};

// Whether the logged-in waiter's group (Pos.CurrentWaiterGroupId, 0 without a group) may run
// `op`; when it may not, the cashier override decides. The first check of an operation for a
// group records it refused, so it can be granted in the back office. Without the main data
// module nothing is allowed. Database errors go to the caller (the event guard).
bool CheckOperationRight(const QString& op, const BillReference& bill = {});

// Shows the override dialog TFKasiyerSifre for `op`; true when a waiter whose group holds the
// right typed his password, which is then written to the audit log (table "ADISYON", the
// bill's counter, action "KASIYERSIFRE").
bool AskCashierPassword(const QString& op, const BillReference& bill = {});

// The YETKIVAR of the group's row for `op`; std::nullopt when there is none.
std::optional<int> GroupRightValue(TSorvanaDB& db, int group, const QString& op);
// Whether the group holds the right; a missing row is inserted refused (once, however many
// terminals check at the same time).
bool GroupHasRight(TSorvanaDB& db, int group, const QString& op);

// The override's answer to a typed password.
struct OverrideCheck
{
    enum class Result
    {
        Granted,
        NoWaiter,  // no waiter has that password
        Ambiguous, // several waiters have it (passwords set before they had to differ)
        NoRight    // the waiter's group does not hold the right
    };
    Result result = Result::NoWaiter;
    std::optional<WaiterMatch> waiter; // the one waiter found
    bool Granted() const { return result == Result::Granted; }
};

// Looks the password up: it must name exactly one waiter, and that waiter's group must hold
// the right (YETKIVAR above 0). Nothing is inserted for the overriding group.
OverrideCheck CheckOverridePassword(TSorvanaDB& db, const QString& op, const QString& pin);

// The audit text of an override: op + " " + waiter + " İçin " + supervisor + " Şifresini
// Kullandı", cut to its first 100 characters.
QString OverrideAuditText(const QString& op, const QString& waiterName, const QString& supervisorName);
// Writes the audit row of a wrong override password: table "GARSON", the bill's counter,
// action "KASIYERSIFREHATA", op + " " + the logged-in waiter's name. The password is not
// written.
void WriteOverrideFailure(const QString& op, const BillReference& bill);

/*
 * Decides whether a guarded command may run: the stored flag of the logged-in waiter's group is
 * asked first, and a supervisor's password only when that flag refuses. A check that finds no row
 * inserts a refused one, so merely asking can write to the database. Judging a typed password is
 * kept apart from showing the dialog, and a granted override leaves its audit row before the
 * command is allowed.
 */
#include "operationrights.h"

#include "auditlog.h"
#include "dialogs.h"
#include "passwordthrottle.h"
#include "possession.h"
#include "sqldialect.h"
#include "tfkasiyersifre.h"
#include "tfsdm.h"
#include "tsorvanadb.h"
#include "waitergroupdesignright.h"

#include <QApplication>

using namespace Qt::StringLiterals;

namespace {

const QString kRightsTable = u"GARSONGRUPYETKI"_s;
constexpr int kAuditTextSize = 100;

// These spellings are the lookup keys in ISLEMADI: changing one makes the rows already stored for
// groups stop matching.
constexpr QStringView kKnownOperationNames[] = {
    u"SIPARIS",
    u"ADISYON",
    u"CEK KAPAT",
    u"SATIR IADE IPTAL",
    u"FIYAT DEGISTIR",
    u"ADISYON YAZ VE KAPAT",
    u"ODA BUL",
    u"PESIN SATIS YAP",
    u"HESAP ALIRKEN ODA SOR",
    u"INDIRIM SEC",
    u"ODA SOR VE SECEREK AL",
    u"ANA MENU",
    u"GIDER KAYDI",
    u"DEPARTMANSAL FIYAT LISTESI",
    kRightUrunKart,
    kRightSalonMasa,
    kRightFormTasarimi,
};

} // namespace

std::span<const QStringView> KnownOperationNames()
{
    return kKnownOperationNames;
}

std::optional<int> GroupRightValue(TSorvanaDB& db, int group, const QString& op)
{
    QSqlQuery query =
        db.Exec(u"SELECT YETKIVAR FROM GARSONGRUPYETKI WHERE GGRUPID = ? AND ISLEMADI = ?"_s, {group, op});
    if (!db.Next(query))
        return std::nullopt;
    // A NULL YETKIVAR converts to 0, so the row counts as present but refused and GroupHasRight
    // inserts nothing.
    return query.value(0).toInt();
}

bool GroupHasRight(TSorvanaDB& db, int group, const QString& op)
{
    // Any value other than 0 grants here, whereas CheckOverridePassword asks for one above 0.
    if (const std::optional<int> value = GroupRightValue(db, group, op))
        return *value != 0;
    // The unique index on (GGRUPID, ISLEMADI) keeps a second terminal's insert out.
    db.Dialect().InsertOrIgnore(db, kRightsTable, {u"GGRUPID"_s, u"ISLEMADI"_s, u"YETKIVAR"_s},
                                {group, op, 0});
    return false;
}

bool WaiterGroupDesignRight::Held()
{
    // Group 0 is refused before the lookup, which would otherwise insert a refused row for it.
    if (!FSDM || Pos.CurrentWaiterGroupId <= 0)
        return false;
    return GroupHasRight(FSDM->DB, Pos.CurrentWaiterGroupId, kRightFormTasarimi.toString());
}

bool CheckOperationRight(const QString& op, const BillReference& bill)
{
    if (!FSDM)
        return false;
    if (GroupHasRight(FSDM->DB, Pos.CurrentWaiterGroupId, op))
        return true;
    return AskCashierPassword(op, bill);
}

bool AskCashierPassword(const QString& op, const BillReference& bill)
{
    // A form needs a widget application; without one nobody could answer it.
    if (!FSDM || !qobject_cast<QApplication*>(QCoreApplication::instance()))
        return false;
    TFKasiyerSifre form(op, bill, CashierPasswordThrottle(), QApplication::activeModalWidget());
    const int result = CurrentDialogs().ModalForm(
        QString::fromLatin1(TFKasiyerSifre::staticMetaObject.className()), [&form] { return form.exec(); });
    // Only a password the dialog checked grants the command.
    const std::optional<WaiterMatch> supervisor = form.Supervisor();
    if (result != QDialog::Accepted || !supervisor)
        return false;
    WriteAuditLog(u"ADISYON"_s, bill.counter, u"KASIYERSIFRE"_s,
                  OverrideAuditText(op, Pos.CurrentWaiterName, supervisor->name));
    return true;
}

OverrideCheck CheckOverridePassword(TSorvanaDB& db, const QString& op, const QString& pin)
{
    OverrideCheck check;
    const QList<WaiterMatch> matches = FindWaitersByPassword(db, pin);
    if (matches.isEmpty())
        return check;
    if (matches.size() > 1) {
        check.result = OverrideCheck::Result::Ambiguous;
        return check;
    }
    check.waiter = matches.first();
    const std::optional<int> right = GroupRightValue(db, check.waiter->group, op);
    // A missing row and a stored 0 both end as NoRight, with check.waiter still naming the
    // password's owner.
    check.result = right && *right > 0 ? OverrideCheck::Result::Granted : OverrideCheck::Result::NoRight;
    return check;
}

QString OverrideAuditText(const QString& op, const QString& waiterName, const QString& supervisorName)
{
    // Only the end is cut. With SIPARIS as op the fixed parts take 33 characters, so the closing
    // words stay whole while the two names together have at most 67.
    return (op + u' ' + waiterName + u" İçin "_s + supervisorName + u" Şifresini Kullandı"_s)
        .left(kAuditTextSize);
}

void WriteOverrideFailure(const QString& op, const BillReference& bill)
{
    WriteAuditLog(u"GARSON"_s, bill.counter, u"KASIYERSIFREHATA"_s, op + u' ' + Pos.CurrentWaiterName);
}

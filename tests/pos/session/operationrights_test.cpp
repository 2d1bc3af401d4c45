/*
 * Exercises the check that guards a POS operation: the waiter group's right is read from
 * GARSONGRUPYETKI, and a refusal opens a modal dialog in which another waiter's password can let
 * the operation through. The fixture signs in a waiter of group 3 and gives passwords to two
 * others, one whose group holds SIPARIS and one whose group does not. A test queues the dialog's
 * scripted outcome before it calls the check, then reads the right rows, audit rows and messages
 * left behind. The last test needs no session and compares the list of known operation names with
 * the menu's guards.
 */
#include "edatabaseerror.h"
#include "menucommands.h"
#include "operationrights.h"
#include "passwordthrottle.h"
#include "tfkasiyersifre.h"
#include "waiterfixture.h"
#include "waitergroupdesignright.h"
#include "waiterpasswords.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QString kForm = u"TFKasiyerSifre"_s;

// Searches the live top-level widgets, so it works from inside a dialog callback without a pointer
// being passed in. A null result means no such dialog exists, which is also how a test proves that
// it was freed.
TFKasiyerSifre* OverrideForm()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* form = qobject_cast<TFKasiyerSifre*>(window))
            return form;
    }
    return nullptr;
}

// Types `pin` into the override dialog the scripted form stands for and presses "&Devam".
std::function<void()> TypePin(const QString& pin)
{
    // The pin is captured by value because the callback runs later, when the check opens the
    // dialog, and the caller's temporary string is gone by then.
    return [pin] {
        TFKasiyerSifre* form = OverrideForm();
        // A failed assertion returns from the lambda only, which keeps the null form from being
        // used below; the test itself goes on.
        ASSERT_NE(form, nullptr);
        form->ESifre->setText(pin);
        form->BtnPost->click();
    };
}

class OperationRights : public WaiterTest
{
protected:
    void SetUp() override
    {
        WaiterTest::SetUp();
        // A skip or fatal failure in the base SetUp only leaves that function, so it has to be
        // tested here before the database is touched.
        if (IsSkipped() || HasFatalFailure())
            return;
        Pos.CurrentWaiterName = u"Ali"_s;
        // Group 3 is given no SIPARIS row below, so the signed-in waiter needs the override for
        // it.
        Pos.CurrentWaiterGroupId = 3;
        mAyse = AddWaiter(u"AYS"_s, u"Ayşe"_s, 2);
        mCan = AddWaiter(u"CAN"_s, u"Can"_s, 5);
        ASSERT_TRUE(SetWaiterPassword(Company(), mAyse, u"1234"_s));
        ASSERT_TRUE(SetWaiterPassword(Company(), mCan, u"5555"_s));
        // Each PIN given wrote its audit row; the tests read the override's own.
        EXPECT_EQ(AuditRows().size(), 2);
        Company().Exec(u"DELETE FROM LOG"_s);
        SetRight(2, u"SIPARIS"_s, 1);
        SetRight(5, u"SIPARIS"_s, 0);
    }

    // Counts rows instead of reading the value, which tells a right never recorded (0) from one
    // recorded as refused (1) and would also show a duplicate.
    int RightRows(int group, const QString& op)
    {
        return Company()
            .Scalar(u"SELECT COUNT(*) FROM GARSONGRUPYETKI WHERE GGRUPID = ? AND ISLEMADI = ?"_s, {group, op})
            .toInt();
    }

    int mAyse = 0;
    int mCan = 0;
};

TEST_P(OperationRights, TheFirstCheckRecordsTheOperationRefusedAndAsksTheOverride)
{
    mDialogs.QueueModalForm(kForm, QDialog::Rejected);
    EXPECT_FALSE(CheckOperationRight(u"ADISYON"_s));
    EXPECT_EQ(mDialogs.FormsShown(), QStringList{kForm});
    EXPECT_EQ(RightRows(3, u"ADISYON"_s), 1);
    // A stored 0, not an empty optional: the refused check has written the row that the back
    // office can later grant.
    EXPECT_EQ(GroupRightValue(Company(), 3, u"ADISYON"_s), 0);

    // Granted in the back office: the next check passes without the dialog.
    Company().Exec(u"UPDATE GARSONGRUPYETKI SET YETKIVAR = 1 WHERE GGRUPID = 3 AND ISLEMADI = 'ADISYON'"_s);
    EXPECT_TRUE(CheckOperationRight(u"ADISYON"_s));
    EXPECT_EQ(mDialogs.FormsShown(), QStringList{kForm});
    EXPECT_EQ(RightRows(3, u"ADISYON"_s), 1);
    EXPECT_TRUE(AuditRows().isEmpty());
}

TEST_P(OperationRights, AWaiterWithoutAGroupIsCheckedAsGroupZero)
{
    Pos.CurrentWaiterGroupId = 0;
    mDialogs.QueueModalForm(kForm, QDialog::Rejected);
    EXPECT_FALSE(CheckOperationRight(u"CEK KAPAT"_s));
    EXPECT_EQ(RightRows(0, u"CEK KAPAT"_s), 1);
    // No dialog is queued for the second check, which has to pass on group 0's stored 1 alone.
    SetRight(0, u"CEK KAPAT"_s, 1);
    EXPECT_TRUE(CheckOperationRight(u"CEK KAPAT"_s));
}

// Plays the race in sequence on two connections: both read, the first inserts, then the second
// tries the insert its earlier read would lead to.
TEST_P(OperationRights, TwoTerminalsCheckingFirstAtOnceLeaveOneRow)
{
    TSorvanaDB second(u"Second"_s);
    second.SetConnectionString(Db().ConnectionString());
    if (const auto server = TestPostgresServer(); server && Backend() == SqlBackend::Postgres)
        second.SetPassword(server->password);
    second.Open();

    // Both read no row before either inserts.
    EXPECT_EQ(GroupRightValue(Company(), 4, u"ODA BUL"_s), std::nullopt);
    EXPECT_EQ(GroupRightValue(second, 4, u"ODA BUL"_s), std::nullopt);
    EXPECT_FALSE(GroupHasRight(Company(), 4, u"ODA BUL"_s));
    // The insert is issued directly because GroupHasRight would read again and could find the row
    // by now. False means that the existing row was kept and none was added.
    EXPECT_FALSE(second.Dialect().InsertOrIgnore(
        second, u"GARSONGRUPYETKI"_s, {u"GGRUPID"_s, u"ISLEMADI"_s, u"YETKIVAR"_s}, {4, u"ODA BUL"_s, 0}));
    EXPECT_FALSE(GroupHasRight(second, 4, u"ODA BUL"_s));
    EXPECT_EQ(RightRows(4, u"ODA BUL"_s), 1);
    // A plain insert of the same pair is refused by the index.
    EXPECT_THROW(
        second.Exec(u"INSERT INTO GARSONGRUPYETKI (GGRUPID, ISLEMADI, YETKIVAR) VALUES (4, 'ODA BUL', 1)"_s),
        EDatabaseError);
}

TEST_P(OperationRights, VazgecRefusesTheCommand)
{
    // The callback presses the real cancel button. Giving up is not a failed password, so no audit
    // row is expected.
    mDialogs.QueueModalForm(kForm, QDialog::Rejected, [] { OverrideForm()->BtnVazgec->click(); });
    EXPECT_FALSE(CheckOperationRight(u"SIPARIS"_s));
    EXPECT_TRUE(AuditRows().isEmpty());
    EXPECT_EQ(OverrideForm(), nullptr) << "the dialog is freed";
}

TEST_P(OperationRights, TheOverrideTakesTheRightsOfTheWaiterWhosePasswordWasTyped)
{
    // Ayşe's group holds the right.
    mDialogs.QueueModalForm(kForm, QDialog::Accepted, TypePin(u"1234"_s));
    // The first detail, 42, comes back as the third value of the audit row; the second, A-17, is
    // in neither row expected here.
    EXPECT_TRUE(CheckOperationRight(u"SIPARIS"_s, {u"42"_s, u"A-17"_s}));
    ASSERT_EQ(AuditRows().size(), 1);
    EXPECT_EQ(AuditRows().first(), (QStringList{u"KASIYERSIFRE"_s, u"ADISYON"_s, u"42"_s,
                                                u"SIPARIS Ali İçin Ayşe Şifresini Kullandı"_s}));

    // Can's group does not: even an OK result grants nothing.
    mDialogs.QueueModalForm(kForm, QDialog::Accepted, TypePin(u"5555"_s));
    EXPECT_FALSE(CheckOperationRight(u"SIPARIS"_s, {u"42"_s, u"A-17"_s}));
    ASSERT_EQ(AuditRows().size(), 2);
    // The failure row names only the signed-in waiter Ali. Can, whose password was typed, is not
    // mentioned, unlike in the success row.
    EXPECT_EQ(AuditRows().last(),
              (QStringList{u"KASIYERSIFREHATA"_s, u"GARSON"_s, u"42"_s, u"SIPARIS Ali"_s}));

    // Granting Can's group lets his password through.
    SetRight(5, u"SIPARIS"_s, 1);
    mDialogs.QueueModalForm(kForm, QDialog::Accepted, TypePin(u"5555"_s));
    EXPECT_TRUE(CheckOperationRight(u"SIPARIS"_s));
    EXPECT_EQ(AuditRows().last(), (QStringList{u"KASIYERSIFRE"_s, u"ADISYON"_s, QString(),
                                               u"SIPARIS Ali İçin Can Şifresini Kullandı"_s}));
    // Only the refusal said a word.
    ASSERT_EQ(mDialogs.Messages().size(), 1);
    EXPECT_EQ(mDialogs.Messages().front().text, u"Bu işlem için yetkili şifre değil."_s);
}

// Calls AskCashierPassword directly, so the signed-in group's own right plays no part in the
// result.
TEST_P(OperationRights, TheCheckedPasswordDecidesNotTheModalResult)
{
    // A scripted OK without a password typed, and a wrong password.
    mDialogs.QueueModalForm(kForm, QDialog::Accepted);
    EXPECT_FALSE(AskCashierPassword(u"SIPARIS"_s));
    mDialogs.QueueModalForm(kForm, QDialog::Accepted, TypePin(u"9999"_s));
    EXPECT_FALSE(AskCashierPassword(u"SIPARIS"_s));
    // The two refusals leave one row between them, marked as a failed password.
    ASSERT_EQ(AuditRows().size(), 1);
    EXPECT_EQ(AuditRows().first()[0], u"KASIYERSIFREHATA"_s);
}

TEST_P(OperationRights, APasswordSeveralWaitersShareIsRefused)
{
    // Set before passwords had to differ: two clear values alike, both groups granted.
    const int first = AddWaiter(u"E1"_s, u"Emre"_s, 2, u"7777"_s);
    const int second = AddWaiter(u"E2"_s, u"Elif"_s, 2, u"7777"_s);
    const OverrideCheck check = CheckOverridePassword(Company(), u"SIPARIS"_s, u"7777"_s);
    // Both waiters are in group 2, which holds SIPARIS, so the right is not what refuses: the
    // password matches more than one waiter.
    EXPECT_EQ(check.result, OverrideCheck::Result::Ambiguous);
    EXPECT_FALSE(check.Granted());

    mDialogs.QueueModalForm(kForm, QDialog::Accepted, TypePin(u"7777"_s));
    EXPECT_FALSE(CheckOperationRight(u"SIPARIS"_s));
    EXPECT_EQ(AuditRows().last()[0], u"KASIYERSIFREHATA"_s);
    // The clear 7777 has been replaced by a hash on both rows, although neither check granted
    // anything.
    EXPECT_TRUE(IsWaiterPasswordHash(StoredPassword(first)));
    EXPECT_TRUE(IsWaiterPasswordHash(StoredPassword(second)));
}

TEST_P(OperationRights, OverrideChecksByCase)
{
    struct Case
    {
        QString pin;
        OverrideCheck::Result result;
        QString waiter;
    };
    for (const Case& c : {Case{u"1234"_s, OverrideCheck::Result::Granted, u"AYS"_s},
                          Case{u"5555"_s, OverrideCheck::Result::NoRight, u"CAN"_s},
                          Case{u"0000"_s, OverrideCheck::Result::NoWaiter, QString()},
                          Case{QString(), OverrideCheck::Result::NoWaiter, QString()}}) {
        const OverrideCheck check = CheckOverridePassword(Company(), u"SIPARIS"_s, c.pin);
        EXPECT_EQ(check.result, c.result) << c.pin.toStdString();
        // NoRight still names the waiter whose password matched, here CAN, while NoWaiter carries
        // none; the table writes that as an empty code.
        EXPECT_EQ(check.waiter ? check.waiter->code : QString(), c.waiter) << c.pin.toStdString();
    }
    // No row for the overriding group's operation: refused, and nothing inserted for it.
    EXPECT_EQ(CheckOverridePassword(Company(), u"INDIRIM SEC"_s, u"1234"_s).result,
              OverrideCheck::Result::NoRight);
    EXPECT_EQ(RightRows(2, u"INDIRIM SEC"_s), 0);
}

TEST_P(OperationRights, TheAuditTextIsCutAtOneHundredCharacters)
{
    const QString longName = QString(60, u'Ş');
    const QString text = OverrideAuditText(u"ODA SOR VE SECEREK AL"_s, longName, u"Ayşe"_s);
    // The operation and a blank take 22 characters, the name 60, " İçin " 6 and "Ayşe" 4, which
    // makes 92. The closing " Şifresini Kullandı" adds 19 for 111, so the last 11 are cut.
    EXPECT_EQ(text.size(), 100);
    EXPECT_TRUE(text.startsWith(u"ODA SOR VE SECEREK AL "_s + longName + u" İçin Ay"_s));

    Pos.CurrentWaiterName = longName;
    SetRight(2, u"ODA SOR VE SECEREK AL"_s, 1);
    mDialogs.QueueModalForm(kForm, QDialog::Accepted, TypePin(u"1234"_s));
    EXPECT_TRUE(AskCashierPassword(u"ODA SOR VE SECEREK AL"_s));
    // The row written by a real override must hold the same cut text as the function returned.
    EXPECT_EQ(AuditRows().last()[3], text);
}

KAVIX_BOTH_BACKENDS(OperationRights);

TEST(KnownOperationNames, HoldEveryRightTheMenuChecksOnceEach)
{
    QStringList names;
    for (QStringView name : KnownOperationNames())
        names.append(name.toString());
    // A set drops duplicates, so equal sizes prove that no name is listed twice.
    EXPECT_EQ(names.size(), QSet<QString>(names.begin(), names.end()).size());
    for (const MenuRow& row : MenuRows()) {
        // Rows with another kind of guard are passed over; their guard names need not be operation
        // names.
        if (row.guard == MenuGuard::Right) {
            EXPECT_TRUE(names.contains(row.GuardName())) << row.GuardName().toStdString();
        }
    }
    // These names are required whether or not a menu row is guarded by them.
    EXPECT_TRUE(names.contains(kRightUrunKart.toString()));
    EXPECT_TRUE(names.contains(kRightSalonMasa.toString()));
    EXPECT_TRUE(names.contains(kRightFormTasarimi.toString()));
    EXPECT_TRUE(names.contains(u"ANA MENU"_s));
}

} // namespace

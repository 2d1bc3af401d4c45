/*
 * Checks the growing delay after failed password entries without a database, then stores, finds,
 * replaces and audits waiter passwords on both backends. A stored password is a keyed hash, so
 * three things have to agree: the waiter's row in GARSON, the key file in the site folder and the
 * key's fingerprint in CONFIG. Several tests change one of these behind the password code's back
 * and check whether a lookup or a new password is then answered, refused or left without a match.
 * Refusals are read from the scripted dialogs, whose error list grows during a test, so later
 * checks look at its length or its tail.
 */
#include "connectionparams.h"
#include "eabort.h"
#include "passwordthrottle.h"
#include "settings.h"
#include "typedsettings.h"
#include "waiterfixture.h"
#include "waiterpasswords.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sodium.h>

using namespace Qt::StringLiterals;
using std::chrono::milliseconds;

namespace {

// --- the throttle, without a database

struct ThrottleCase
{
    int failures;
    milliseconds delay;
};

// DelayAfter() is called on the class itself, so the cases need neither a throttle object nor a
// clock.
class PasswordThrottleDelays : public ::testing::TestWithParam<ThrottleCase>
{
};

// The delay is 0 for up to two failures, 1000 ms for the third and then doubles: 4 failures give
// 2000, 7 give 16000. The eighth would give 32000 and is cut to 30000.
TEST_P(PasswordThrottleDelays, GrowFromTheThirdFailureUpToThirtySeconds)
{
    EXPECT_EQ(PasswordThrottle::DelayAfter(GetParam().failures), GetParam().delay);
}

// Forty failures lie far beyond the cap. Doubling on to there would give 1000 * 2^37 ms, more than
// 32 bits can hold, so the limit has to apply at large counts as well.
INSTANTIATE_TEST_SUITE_P(
    Cases, PasswordThrottleDelays,
    ::testing::Values(ThrottleCase{0, milliseconds(0)}, ThrottleCase{1, milliseconds(0)},
                      ThrottleCase{2, milliseconds(0)}, ThrottleCase{3, milliseconds(1000)},
                      ThrottleCase{4, milliseconds(2000)}, ThrottleCase{5, milliseconds(4000)},
                      ThrottleCase{6, milliseconds(8000)}, ThrottleCase{7, milliseconds(16000)},
                      ThrottleCase{8, milliseconds(30000)}, ThrottleCase{40, milliseconds(30000)}));

// The throttle passes each delay to the function given to its constructor. A lambda that just
// records the values lets the test run without waiting.
TEST(PasswordThrottle, WaitsAfterEachFailureFromTheThirdAndARightEntryStartsAgain)
{
    QList<milliseconds> waits;
    PasswordThrottle throttle([&waits](milliseconds delay) { waits.append(delay); });
    EXPECT_EQ(throttle.NextDelay(), milliseconds(0));
    for (int i = 0; i < 5; ++i)
        throttle.Failed();
    // Five failures give three entries: the first two have no delay, and for them the function is
    // not called at all, not even with 0.
    EXPECT_EQ(waits, (QList<milliseconds>{milliseconds(1000), milliseconds(2000), milliseconds(4000)}));
    EXPECT_EQ(throttle.Failures(), 5);
    // NextDelay() looks one failure ahead: after five failures it answers for the sixth, 8000. In
    // the same way it answers 1000 after two failures below.
    EXPECT_EQ(throttle.NextDelay(), milliseconds(8000));

    throttle.Succeeded();
    // Emptied so that the next check sees just the two failures after the right entry. The count
    // starts from 0 again, so neither of them waits.
    waits.clear();
    throttle.Failed();
    throttle.Failed();
    EXPECT_TRUE(waits.isEmpty());
    EXPECT_EQ(throttle.NextDelay(), milliseconds(1000));
}

// --- waiter passwords on both backends

class WaiterPasswords : public WaiterTest
{
protected:
    // Replaces the key file with a fresh random key.
    void WriteOtherKey()
    {
        QByteArray key(crypto_auth_hmacsha256_KEYBYTES, 0);
        // sodium_init() returns 1 when the library is already initialised, so only a negative
        // result is a failure. A failing ASSERT leaves this helper alone; the calling test runs on
        // with the failure recorded.
        ASSERT_GE(sodium_init(), 0);
        crypto_auth_hmacsha256_keygen(reinterpret_cast<unsigned char*>(key.data()));
        // Removing the old file makes the next open create a new one with default permissions
        // instead of emptying the existing one and keeping its permissions.
        QFile::remove(WaiterKeyPath());
        QFile file(WaiterKeyPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // QFile closes itself at the end of the scope, so the key is written out before the test
        // goes on.
        file.write(key);
    }

    // Reduces the matches to their codes in order, so that one comparison checks both how many
    // waiters were found and which.
    QStringList Codes(const QList<WaiterMatch>& matches)
    {
        QStringList codes;
        for (const WaiterMatch& match : matches)
            codes.append(match.code);
        return codes;
    }

    // Runs `action`, which must end with an error box; returns its text.
    QString RefusalOf(const std::function<void()>& action)
    {
        // The count taken beforehand tells a new error from one an earlier step left. Without a
        // new one the result is empty, and the caller's startsWith() fails.
        const qsizetype before = mDialogs.Errors().size();
        // EXPECT rather than ASSERT, because a fatal gtest assertion cannot be used in a function
        // that returns a value.
        EXPECT_THROW(action(), EAbort);
        const QStringList errors = mDialogs.Errors();
        return errors.size() > before ? errors.last() : QString();
    }
};

TEST_P(WaiterPasswords, TheStoredValueIsAKeyedHashThatFindsTheWaiter)
{
    const int ayse = AddWaiter(u"AYS"_s, u"Ayşe"_s, 2);
    // This waiter has no password. The lookup with an empty string further down must not return
    // such a row.
    AddWaiter(u"CAN"_s, u"Can"_s, 5);
    ASSERT_TRUE(SetWaiterPassword(Company(), ayse, u"1234"_s));

    const QString stored = StoredPassword(ayse);
    EXPECT_TRUE(IsWaiterPasswordHash(stored));
    EXPECT_TRUE(stored.startsWith(u"h1$"_s));
    // Three characters of prefix and 64 more, the length of a 32-byte digest in hex.
    EXPECT_EQ(stored.size(), 3 + 64);
    EXPECT_NE(stored, u"1234"_s);
    // Hashing the same password again gives the same value, so no random salt goes in. With one,
    // comparing hashes could not find the waiter.
    EXPECT_EQ(stored, WaiterPasswordHash(u"1234"_s));
    EXPECT_NE(WaiterPasswordHash(u"1234"_s), WaiterPasswordHash(u"1235"_s));

    const QList<WaiterMatch> found = FindWaitersByPassword(Company(), u"1234"_s);
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found.first().id, ayse);
    EXPECT_EQ(found.first().code, u"AYS"_s);
    EXPECT_EQ(found.first().name, u"Ayşe"_s);
    EXPECT_EQ(found.first().group, 2);
    EXPECT_TRUE(FindWaitersByPassword(Company(), u"4321"_s).isEmpty());
    EXPECT_TRUE(FindWaitersByPassword(Company(), QString()).isEmpty());

    // The key lives in the site folder, the owner's only; the database keeps its fingerprint.
    const QString keyFile = QDir(SitePath()).filePath(u".kavix-garson.key"_s);
    ASSERT_TRUE(QFileInfo::exists(keyFile));
    // The same size as crypto_auth_hmacsha256_KEYBYTES, which WriteOtherKey() uses for its key.
    EXPECT_EQ(QFileInfo(keyFile).size(), 32);
    // The permission bits of everyone but the owner; the checks below expect none of them to be
    // set.
    constexpr auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                            QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    EXPECT_FALSE(QFile::permissions(keyFile) & others);
    // A copy made readable by others is narrowed when it is read.
    QFile::setPermissions(keyFile, QFile::permissions(keyFile) | QFileDevice::ReadOther);
    // The lookup still has to succeed: a key file with too wide permissions is corrected, not
    // refused.
    EXPECT_EQ(Codes(FindWaitersByPassword(Company(), u"1234"_s)), QStringList{u"AYS"_s});
    EXPECT_FALSE(QFile::permissions(keyFile) & others);
    const std::optional<QString> fingerprint = Settings::WaiterKeyFingerprint();
    ASSERT_TRUE(fingerprint);
    EXPECT_EQ(fingerprint->size(), 64);
    // The fingerprint lies in the same database as the hashes, so it must not turn up inside one
    // of them.
    EXPECT_FALSE(stored.contains(*fingerprint));
}

// Here the key and the fingerprint both change. With a new key alone the lookup ends in an error,
// as the next test shows.
TEST_P(WaiterPasswords, ACopyOfTheWaiterTableWithAnotherKeyMatchesNothing)
{
    const int ayse = AddWaiter(u"AYS"_s, u"Ayşe"_s, 2);
    ASSERT_TRUE(SetWaiterPassword(Company(), ayse, u"1234"_s));

    // The rows copied to a site of its own: another key, no fingerprint of this one.
    WriteOtherKey();
    ASSERT_TRUE(Fsdm().DB.ExecCount(u"DELETE FROM CONFIG WHERE KEYNAME = 'Garson Sifre Anahtar Izi'"_s) > 0);
    // The row was deleted with plain SQL, past the settings code, so the cache has to be emptied
    // for Settings to notice.
    ConfigCacheClear();
    EXPECT_TRUE(FindWaitersByPassword(Company(), u"1234"_s).isEmpty());
    // No message appears, because there is no fingerprint for the new key to contradict; 1234
    // merely hashes to another value now.
    EXPECT_TRUE(mDialogs.Messages().isEmpty());
}

// Goes through three states of one database: a lookup with the wrong key, a new password with the
// wrong key, and no key file. The fingerprint recorded along with the first password is what gives
// the mismatch away.
TEST_P(WaiterPasswords, ATerminalWithAnotherKeyOrNoneRefusesWaiterPasswords)
{
    const int ayse = AddWaiter(u"AYS"_s, u"Ayşe"_s, 2);
    ASSERT_TRUE(SetWaiterPassword(Company(), ayse, u"1234"_s));
    const QString stored = StoredPassword(ayse);

    WriteOtherKey();
    // An empty result would look like a mistyped password, so a wrong key has to end in an error
    // of its own.
    EXPECT_TRUE(RefusalOf([&] {
                    FindWaitersByPassword(Company(), u"1234"_s);
                }).startsWith(u"Garson şifre anahtarı bu veritabanının anahtarı değil"_s));
    EXPECT_TRUE(RefusalOf([&] {
                    SetWaiterPassword(Company(), ayse, u"9999"_s);
                }).startsWith(u"Garson şifre anahtarı bu veritabanının anahtarı değil"_s));

    ASSERT_TRUE(QFile::remove(WaiterKeyPath()));
    EXPECT_TRUE(RefusalOf([&] {
                    FindWaitersByPassword(Company(), u"1234"_s);
                }).startsWith(u"Garson şifre anahtarı bu bilgisayarda yok"_s));
    // A newly made random key could not reproduce the stored hashes, so the file has to stay
    // missing.
    EXPECT_FALSE(QFileInfo::exists(WaiterKeyPath())) << "no key is made while the database names one";
    EXPECT_EQ(StoredPassword(ayse), stored);
}

// A lookup gets the password alone, without a waiter code, so two waiters must not share one.
TEST_P(WaiterPasswords, APasswordAnotherWaiterHasIsRefused)
{
    const int ayse = AddWaiter(u"AYS"_s, u"Ayşe"_s, 2);
    const int can = AddWaiter(u"CAN"_s, u"Can"_s, 5);
    // The last argument goes into the row as it stands, without being hashed.
    const int emre = AddWaiter(u"EMR"_s, u"Emre"_s, 5, u"7777"_s);
    ASSERT_TRUE(SetWaiterPassword(Company(), ayse, u"1234"_s));
    ASSERT_TRUE(SetWaiterPassword(Company(), can, u"5555"_s));
    const QString cans = StoredPassword(can);

    // A taken password is answered with false and an error box, not with the EAbort that a key
    // mismatch raises.
    EXPECT_FALSE(SetWaiterPassword(Company(), can, u"1234"_s));
    EXPECT_EQ(mDialogs.Errors(), QStringList{u"Bu şifre başka bir garsonda kayıtlı."_s});
    EXPECT_EQ(StoredPassword(can), cans);
    // An older clear value counts as well.
    EXPECT_FALSE(SetWaiterPassword(Company(), can, u"7777"_s));
    EXPECT_EQ(mDialogs.Errors().size(), 2);
    EXPECT_EQ(StoredPassword(can), cans);

    // The waiter's own password again, a new one, and none.
    EXPECT_TRUE(SetWaiterPassword(Company(), ayse, u"1234"_s));
    EXPECT_TRUE(SetWaiterPassword(Company(), can, u"T12"_s));
    EXPECT_EQ(Codes(FindWaitersByPassword(Company(), u"T12"_s)), QStringList{u"CAN"_s});
    EXPECT_TRUE(SetWaiterPassword(Company(), emre, QString()));
    EXPECT_TRUE(FindWaitersByPassword(Company(), u"7777"_s).isEmpty());
    // Still the two errors of the refused steps; the three accepted ones added none.
    EXPECT_EQ(mDialogs.Errors().size(), 2);
    EXPECT_FALSE(SetWaiterPassword(Company(), 9999, u"4444"_s)) << "no such waiter";
    EXPECT_EQ(mDialogs.Errors().mid(2), QStringList{u"Garson bulunamadı."_s});
}

// A match also converts the row: the first successful lookup replaces the clear text by its hash,
// and the second one then has to succeed through that hash.
TEST_P(WaiterPasswords, AnOlderClearValueIsMatchedOnceAndReplacedByItsHash)
{
    const int emre = AddWaiter(u"EMR"_s, u"Emre"_s, 5, u"T77"_s);
    AddWaiter(u"NUR"_s, u"Nur"_s, 5, QString());

    // Compared exactly: text compares of the database ignore case.
    EXPECT_TRUE(FindWaitersByPassword(Company(), u"t77"_s).isEmpty());
    // A lookup that fails must not convert the row either.
    EXPECT_EQ(StoredPassword(emre), u"T77"_s);

    EXPECT_EQ(Codes(FindWaitersByPassword(Company(), u"T77"_s)), QStringList{u"EMR"_s});
    EXPECT_EQ(StoredPassword(emre), WaiterPasswordHash(u"T77"_s));
    EXPECT_EQ(Codes(FindWaitersByPassword(Company(), u"T77"_s)), QStringList{u"EMR"_s});
}

// ClaimWaiterKeyFingerprint() returns the fingerprint in force, not necessarily the one passed in.
// A terminal can tell from the answer whether its own key is the database's.
TEST_P(WaiterPasswords, TheFirstKeyFingerprintRecordedStays)
{
    EXPECT_EQ(Settings::WaiterKeyFingerprint(), std::nullopt);
    EXPECT_EQ(Settings::ClaimWaiterKeyFingerprint(u"aa11"_s), u"aa11"_s);
    // A second terminal recording its own key afterwards gets the first one back.
    EXPECT_EQ(Settings::ClaimWaiterKeyFingerprint(u"bb22"_s), u"aa11"_s);
    EXPECT_EQ(Settings::WaiterKeyFingerprint(), u"aa11"_s);

    // A row emptied by hand records none, and the next claim takes it.
    Company().Exec(u"UPDATE CONFIG SET VALUESTR = '' WHERE KEYNAME = 'Garson Sifre Anahtar Izi'"_s);
    ConfigCacheClear();
    EXPECT_EQ(Settings::WaiterKeyFingerprint(), std::nullopt);
    EXPECT_EQ(Settings::ClaimWaiterKeyFingerprint(u"cc33"_s), u"cc33"_s);
    // The claim has to fill the emptied row. A second row with the same KEYNAME would leave it
    // open which value is read.
    EXPECT_EQ(
        Company().Scalar(u"SELECT COUNT(*) FROM CONFIG WHERE KEYNAME = 'Garson Sifre Anahtar Izi'"_s).toInt(),
        1);
}

// Four calls leave three rows, since the refused one writes none. Removing a password has an
// operation code of its own, and the last column holds the waiter's code and name.
TEST_P(WaiterPasswords, EveryPinSetOrRemovedIsAuditedWithoutTheDigitsAndARefusalIsNot)
{
    const int ayse = AddWaiter(u"AYS"_s, u"Ayşe"_s, 2);
    const int can = AddWaiter(u"CAN"_s, u"Can"_s, 5);
    ASSERT_TRUE(SetWaiterPassword(Company(), ayse, u"1234"_s));
    ASSERT_TRUE(SetWaiterPassword(Company(), can, u"5555"_s));
    EXPECT_FALSE(SetWaiterPassword(Company(), can, u"1234"_s));
    ASSERT_TRUE(SetWaiterPassword(Company(), ayse, QString()));
    const QString id = QString::number(ayse);
    EXPECT_EQ(AuditRows(), (QList<QStringList>{{u"GARSONSIFRE"_s, u"GARSON"_s, id, u"AYS Ayşe"_s},
                                               {u"GARSONSIFRE"_s, u"GARSON"_s, QString::number(can), u"CAN Can"_s},
                                               {u"GARSONSIFRESIL"_s, u"GARSON"_s, id, u"AYS Ayşe"_s}}));
    // QString() equals an empty string too, so a NULL column and an empty one both pass.
    EXPECT_EQ(StoredPassword(ayse), QString());
}

TEST_P(WaiterPasswords, APinForAWaiterDeletedMeanwhileIsRefusedWithAMessage)
{
    const int ayse = AddWaiter(u"AYS"_s, u"Ayşe"_s, 2);
    Company().Exec(u"DELETE FROM GARSON WHERE ID = ?"_s, {ayse});
    // Both setting and removing are tried, because in either case an UPDATE that hits no row could
    // pass unnoticed.
    for (const QString& pin : {u"1234"_s, QString()}) {
        SCOPED_TRACE(pin.toStdString());
        const qsizetype before = mDialogs.Errors().size();
        EXPECT_FALSE(SetWaiterPassword(Company(), ayse, pin));
        EXPECT_EQ(mDialogs.Errors().mid(before), QStringList{u"Garson bulunamadı."_s});
    }
    EXPECT_TRUE(AuditRows().isEmpty());
}

// Looking for a holder and storing the PIN must act as one step between terminals. If both looked
// first and wrote afterwards, each would find the PIN free.
TEST_P(WaiterPasswords, TwoTerminalsGivingOnePinLeaveOneHolder)
{
    const int ayse = AddWaiter(u"AYS"_s, u"Ayşe"_s, 2);
    const int can = AddWaiter(u"CAN"_s, u"Can"_s, 5);
    // The site's key exists before either terminal starts.
    WaiterPasswordHash(u"0000"_s);

    // A second connection with a transaction of its own plays the other terminal; Company() is the
    // first.
    TSorvanaDB terminal2(u"DB2"_s);
    terminal2.SetConnectionString(ConnectionStringFor(Catalog()));
    if (const auto server = TestPostgresServer(); server && Backend() == SqlBackend::Postgres)
        terminal2.SetPassword(server->password);
    terminal2.Open();
    terminal2.BeginTrans();
    // This stays uncommitted until CommitTrans() below, which is the moment the other terminal
    // must not slip through.
    ASSERT_TRUE(SetWaiterPassword(terminal2, ayse, u"4321"_s));
    if (Backend() == SqlBackend::Postgres) {
        // The other terminal cannot look for the PIN before the first one has committed: it
        // waits on the waiter table (here until its lock wait runs out).
        Company().ExecNative(u"SET lock_timeout = '200ms'"_s);
        EXPECT_ANY_THROW(SetWaiterPassword(Company(), can, u"4321"_s));
        // 0 switches the timeout off again, so the later steps wait for locks as usual.
        Company().ExecNative(u"SET lock_timeout = 0"_s);
        EXPECT_NE(StoredPassword(can), WaiterPasswordHash(u"4321"_s));
    }
    terminal2.CommitTrans();

    // After the commit the same call gets as far as the check and finds the PIN taken.
    EXPECT_FALSE(SetWaiterPassword(Company(), can, u"4321"_s));
    EXPECT_EQ(mDialogs.Errors().last(), u"Bu şifre başka bir garsonda kayıtlı."_s);
    EXPECT_EQ(Codes(FindWaitersByPassword(Company(), u"4321"_s)), QStringList{u"AYS"_s});
}

KAVIX_BOTH_BACKENDS(WaiterPasswords);

} // namespace

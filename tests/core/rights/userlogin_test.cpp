/*
 * Follows a login from the typed code and password to the user context it leaves behind, together
 * with the changes of password, the choice of language and the switch to another company.
 * CheckUser decides whether the code and password are accepted, and CompleteLogin then fills the
 * globals for user, level, branch and language, or leaves nobody logged in when it fails. Dialogs
 * are scripted, so answers have to be queued before the call that asks for them. A small socket
 * server on its own thread records which passwords a company connection is given.
 */
#include "appglobals.h"
#include "connectionparams.h"
#include "dialogroutines.h"
#include "edatabaseerror.h"
#include "fakeservices.h"
#include "fileutils.h"
#include "languagedictionary.h"
#include "passwordthrottle.h"
#include "schemabuilder.h"
#include "scripteddialogs.h"
#include "settings.h"
#include "startup.h"
#include "tabledefs.h"
#include "tfsdm.h"
#include "typedsettings.h"
#include "userlogin.h"
#include "userloginfixture.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QSqlQuery>
#include <QStringList>
#include <QtEndian>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using UserLogin::ChangeResult;
using UserLogin::CheckResult;

namespace {

// The login's own messages follow the language of the operating system.
QString WrongCredentials()
{
    return IsTurkishSystem() ? u"Kullanıcı Kodu veya Şifresi Hatalı !"_s : u"Wrong User Code or Password !"_s;
}

QString FirstUserMessage()
{
    return IsTurkishSystem() ? u"İlk Kullanıcı Kodu S Olarak Eklenmiştir !"_s
                             : u"As the first User Code \"S\" Added!"_s;
}

// The same code is expected in two places after the first account is made: in LangCode and in the
// account's DIL column.
QString FirstUserLanguage()
{
    return IsTurkishSystem() ? u"TR"_s : u"EN"_s;
}

// A server that speaks only the opening of PostgreSQL's protocol: it asks every login for
// its password in clear, as a hostile server may, keeps what it is given and refuses.
class PasswordCatcher
{
public:
    // Listens on the loopback address with the port left at 0, so the system picks a free one,
    // which getsockname then reads back. If a step fails, Port() stays 0 and no thread is started.
    PasswordCatcher()
    {
        mListen = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (mListen < 0 || bind(mListen, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            listen(mListen, 8) != 0 ||
            getsockname(mListen, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            // Fatal assertions cannot be used in a constructor, so the failure is recorded here
            // and the test checks the port itself.
            ADD_FAILURE() << "no listening socket";
            return;
        }
        mPort = ntohs(address.sin_port);
        // Started last, when the socket listens and the port is known, because the thread uses the
        // members at once.
        mThread = std::thread([this] { Serve(); });
    }
    // The order matters: raise the flag, wait for the thread, and only then close the socket it
    // polls. An idle thread notices the flag within its 50 ms wait; one in the middle of a talk
    // ends that first.
    ~PasswordCatcher()
    {
        mStop = true;
        if (mThread.joinable())
            mThread.join();
        if (mListen >= 0)
            close(mListen);
    }
    // The thread holds a pointer to this object, and a copy would close the same socket a second
    // time.
    PasswordCatcher(const PasswordCatcher&) = delete;
    PasswordCatcher& operator=(const PasswordCatcher&) = delete;

    int Port() const { return mPort; }
    // The logins that reached the password question, and the passwords they gave.
    int Logins() const { return mLogins; }
    QStringList Passwords() const
    {
        // The server's thread appends to the list, so the copy is made under the lock.
        const QMutexLocker lock(&mMutex);
        return mPasswords;
    }
    // Called between cases, so that the counts and passwords seen afterwards belong to one
    // connection attempt.
    void Clear()
    {
        const QMutexLocker lock(&mMutex);
        mPasswords.clear();
        mLogins = 0;
    }

private:
    // Serves one connection after the other. The short wait in poll instead of a blocking accept
    // lets the loop look at the stop flag about twenty times a second.
    void Serve()
    {
        while (!mStop) {
            pollfd ready{mListen, POLLIN, 0};
            if (poll(&ready, 1, 50) != 1)
                continue;
            const int connection = accept(mListen, nullptr, nullptr);
            if (connection < 0)
                continue;
            Talk(connection);
            close(connection);
        }
    }

    // Reads `size` bytes, waiting at most five seconds for each part; false at the end of
    // the stream.
    static bool Read(int connection, char* data, size_t size)
    {
        size_t read = 0;
        while (read < size) {
            pollfd ready{connection, POLLIN, 0};
            if (poll(&ready, 1, 5000) != 1)
                return false;
            // A stream may deliver fewer bytes than asked for, so the parts are added up until the
            // size is reached. Zero means that the client has closed, a negative value an error.
            const ssize_t part = recv(connection, data + read, size - read, 0);
            if (part <= 0)
                return false;
            read += size_t(part);
        }
        return true;
    }

    // A message of the client after its first byte: the length, then the body.
    static bool ReadBody(int connection, QByteArray& body)
    {
        char length[4];
        if (!Read(connection, length, sizeof length))
            return false;
        const quint32 size = qFromBigEndian<quint32>(length);
        // The length counts its own four bytes, so 4 means an empty body and 9 a body of five
        // bytes. Anything smaller would wrap round in the subtraction below, and the upper limit
        // keeps a wrong length from asking for a huge buffer.
        if (size < 4 || size > 10000)
            return false;
        body.resize(qsizetype(size - 4));
        return Read(connection, body.data(), size_t(body.size()));
    }

    // Plays one login in the order the client expects: decline encryption, take the start-up
    // message, ask for the password, note it and refuse. It returns early when the client stops in
    // between, and Serve closes the connection in either case.
    void Talk(int connection)
    {
        // Requests for an encrypted channel are declined; the start-up message follows.
        QByteArray body;
        for (int request = 0; request < 3; ++request) {
            if (!ReadBody(connection, body) || body.size() < 4)
                return;
            // The first four bytes of the body tell the two kinds of request from a start-up
            // message. Any other value ends the loop, with the start-up message already read.
            const quint32 code = qFromBigEndian<quint32>(body.constData());
            if (code != 80877103 && code != 80877104)
                break;
            // The answer is this single byte, without a length. MSG_NOSIGNAL makes sending to a
            // client that has gone fail quietly instead of ending the test process by a signal.
            send(connection, "N", 1, MSG_NOSIGNAL);
        }
        // AuthenticationCleartextPassword. Counted first: a client without a password gives
        // up as soon as it is asked, and the test may look before this thread goes on.
        ++mLogins;
        // The type byte, then the length 8 and the code 3 as four-byte numbers with the high byte
        // first. The length covers itself and the code but not the type byte, so nine bytes go
        // out.
        static const char ask[] = {'R', 0, 0, 0, 8, 0, 0, 0, 3};
        send(connection, ask, sizeof ask, MSG_NOSIGNAL);
        char type = 0;
        if (!Read(connection, &type, 1) || type != 'p' || !ReadBody(connection, body))
            return;
        {
            const QMutexLocker lock(&mMutex);
            // The password in the body ends with a zero byte, and reading it as a C string leaves
            // that byte out.
            mPasswords.append(QString::fromUtf8(body.constData()));
        }
        // Severity, code and text, each ended by a zero byte, and a zero byte after them.
        QByteArray fields;
        for (const char* field : {"SFATAL", "C28P01", "Mpassword refused"})
            fields.append(field).append('\0');
        fields.append('\0');
        QByteArray refusal("E");
        char length[4];
        // The length counts the fields and its own four bytes but not the leading E.
        qToBigEndian<quint32>(quint32(fields.size() + 4), length);
        refusal.append(length, 4).append(fields);
        send(connection, refusal.constData(), size_t(refusal.size()), MSG_NOSIGNAL);
    }

    // The value -1 marks that no socket was opened, so the destructor has nothing to close.
    int mListen = -1;
    int mPort = 0;
    std::atomic<bool> mStop{false};
    // Raised by the server's thread and read by the test without the lock, hence atomic.
    std::atomic<int> mLogins{0};
    mutable QMutex mMutex;
    QStringList mPasswords;
    std::thread mThread;
};

class UserLoginTest : public UserLoginFixture
{
protected:
    // Each audit row as one text: action, record and detail, divided by blanks. They are sorted by
    // LOGID, so the first entry is the oldest.
    QStringList AuditActions()
    {
        QStringList actions;
        QSqlQuery query = Company().Exec(u"SELECT ISLEM, KAYITNO, DEGISIKLIK FROM LOG ORDER BY LOGID"_s);
        while (Company().Next(query))
            actions.append(query.value(0).toString() + u' ' + query.value(1).toString() + u' ' +
                           query.value(2).toString());
        return actions;
    }

    // Gives an empty text when the log was never written, so a check for a message then fails in
    // the normal way.
    QString ErrorLog()
    {
        QFile log(QDir(SitePath()).filePath(u"Errors/ErrorLog.Txt"_s));
        return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
    }

    // Every login of a test goes through the same throttle, so failures add up from one call to
    // the next.
    UserLogin::Check Check(const QString& code, const QString& password)
    {
        return UserLogin::CheckUser(code, password, mThrottle);
    }

    QList<std::chrono::milliseconds> mWaits;
    // The throttle is given a function that notes the delay instead of sleeping, so the waits can
    // be compared and the tests lose no time.
    PasswordThrottle mThrottle{[this](std::chrono::milliseconds delay) { mWaits.append(delay); }};
};

// The stored value and the two flags describe the row in USER; the code and the password are what
// is typed. An empty message means that the login must show no error at all.
struct CheckCase
{
    const char* name;
    QVariant stored; // SIFRESI as written
    bool scrambled;
    bool closed;
    QString code;     // typed
    QString password; // typed
    CheckResult result;
    QString message; // empty: none
};

// A hash is compared in exact case. An older clear value also accepts the typed text in upper
// case, so abc9 opens a stored ABC9 and abd9 does not. For a scrambled value the clear password
// counts, never the stored text itself. A missing or empty stored password accepts only an empty
// one and then demands a change.
TEST_P(UserLoginTest, CheckOfCodeAndPassword)
{
    const QString hash = HashPassword(u"Gizli1"_s);
    const QString scrambled = *ScramblePassword(u"ESKI7"_s, PasswordScrambleOffset());
    const CheckCase cases[] = {
        {"hashed, right", hash, false, false, u"AYSE"_s, u"Gizli1"_s, CheckResult::Passed, {}},
        {"hashed, other case", hash, false, false, u"AYSE"_s, u"GIZLI1"_s, CheckResult::Refused,
         WrongCredentials()},
        {"hashed, empty typed", hash, false, false, u"AYSE"_s, {}, CheckResult::Refused, WrongCredentials()},
        {"unknown user", hash, false, false, u"ZEKI"_s, u"Gizli1"_s, CheckResult::Refused,
         WrongCredentials()},
        {"code in lower case", hash, false, false, u"ayse"_s, u"Gizli1"_s, CheckResult::Passed, {}},
        {"closed, right password", hash, false, true, u"AYSE"_s, u"Gizli1"_s, CheckResult::Closed,
         u"Kullanıcının Sisteme Girişi Kapatılmış"_s},
        // The closed state is told only to someone who knows the password.
        {"closed, wrong password", hash, false, true, u"AYSE"_s, u"yanlis"_s, CheckResult::Refused,
         WrongCredentials()},
        {"clear lower-case value", u"abc9"_s, false, false, u"AYSE"_s, u"abc9"_s, CheckResult::Passed, {}},
        {"clear value typed upper-cased by older versions",
         u"ABC9"_s,
         false,
         false,
         u"AYSE"_s,
         u"abc9"_s,
         CheckResult::Passed,
         {}},
        {"clear value, wrong", u"ABC9"_s, false, false, u"AYSE"_s, u"abd9"_s, CheckResult::Refused,
         WrongCredentials()},
        {"scrambled value, clear typed",
         scrambled,
         true,
         false,
         u"AYSE"_s,
         u"ESKI7"_s,
         CheckResult::Passed,
         {}},
        {"scrambled value, its digits typed", scrambled, true, false, u"AYSE"_s, scrambled,
         CheckResult::Refused, WrongCredentials()},
        {"no password", QVariant(), false, false, u"AYSE"_s, {}, CheckResult::MustChangePassword, {}},
        {"empty password", u""_s, false, false, u"AYSE"_s, {}, CheckResult::MustChangePassword, {}},
        {"no password, something typed", QVariant(), false, false, u"AYSE"_s, u"x"_s, CheckResult::Refused,
         WrongCredentials()},
        {"empty code", hash, false, false, u"  "_s, u"Gizli1"_s, CheckResult::EmptyCode,
         u"Kullanıcı Kodunu Giriniz"_s},
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The account is made anew for each case, because a right login rewrites an older stored
        // value as a hash and the next case would no longer start from its own.
        Company().Exec(u"DELETE FROM [USER]"_s);
        AddUser(u"AYSE"_s, {}, 3, c.stored, c.scrambled);
        Company().Exec(u"UPDATE [USER] SET PASIF = ?"_s, {c.closed ? 1 : 0});
        // The errors compared below have to come from this check alone.
        mDialogs.Clear();
        const UserLogin::Check check = Check(c.code, c.password);
        EXPECT_EQ(check.result, c.result);
        EXPECT_FALSE(check.firstUserCreated);
        EXPECT_EQ(mDialogs.Errors(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
        // The check gives back the code as stored, so "ayse" typed in lower case comes back as
        // AYSE. CompleteLogin and the forced change of password are later called with such a code.
        if (c.result == CheckResult::Passed || c.result == CheckResult::MustChangePassword) {
            EXPECT_EQ(check.userCode, u"AYSE"_s);
        }
    }
}

// Clear and scrambled values are replaced by a hash as soon as the right password is known, for
// only then is there something to hash. The test covers one of each and a refused login beside
// them.
TEST_P(UserLoginTest, OlderValuesBecomeHashesAtTheFirstRightLogin)
{
    const QString scrambled = *ScramblePassword(u"ESKI7"_s, PasswordScrambleOffset());
    AddUser(u"AYSE"_s, {}, 3, u"abc9"_s);
    AddUser(u"BORA"_s, {}, 3, scrambled, true);
    AddUser(u"CAN"_s, {}, 3, u"wrongly-kept"_s);

    ASSERT_EQ(Check(u"AYSE"_s, u"abc9"_s).result, CheckResult::Passed);
    ASSERT_EQ(Check(u"BORA"_s, u"ESKI7"_s).result, CheckResult::Passed);
    ASSERT_EQ(Check(u"CAN"_s, u"other"_s).result, CheckResult::Refused);

    // The flag for scrambled values has to go to 0 together with the new value, since a hash with
    // the flag still set would be compared in the wrong way.
    for (const QString& code : {u"AYSE"_s, u"BORA"_s}) {
        SCOPED_TRACE(code.toStdString());
        EXPECT_TRUE(IsPasswordHash(Stored(code).toString()));
        EXPECT_EQ(Company().Scalar(u"SELECT SIFRESIFRELI FROM [USER] WHERE KODU = ?"_s, {code}).toInt(), 0);
    }
    // A refused login changes nothing.
    EXPECT_EQ(Stored(u"CAN"_s).toString(), u"wrongly-kept"_s);
    // The hash opens with the same password, in its case only.
    EXPECT_EQ(Check(u"AYSE"_s, u"abc9"_s).result, CheckResult::Passed);
    // Before the change to a hash the upper-case form of a password could count as well; from here
    // on only the exact letters do.
    EXPECT_EQ(Check(u"AYSE"_s, u"ABC9"_s).result, CheckResult::Refused);
    EXPECT_EQ(Check(u"BORA"_s, u"ESKI7"_s).result, CheckResult::Passed);
}

TEST_P(UserLoginTest, RefusalsAreAuditedAndThrottledWithoutThePassword)
{
    AddUser(u"AYSE"_s, {}, 3, HashPassword(u"Gizli1"_s));
    // Four wrong passwords for a known code and one unknown code add up to five failures: the
    // throttle counts refusals as such, not for each code.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Check(u"AYSE"_s, u"Tahmin%1"_s.arg(i)).result, CheckResult::Refused);
    EXPECT_EQ(Check(u"YOK"_s, u"Tahmin9"_s).result, CheckResult::Refused);

    EXPECT_EQ(mThrottle.Failures(), 5);
    // From the third failure in a row each one waits longer.
    EXPECT_EQ(mWaits, (QList<std::chrono::milliseconds>{std::chrono::milliseconds(1000),
                                                        std::chrono::milliseconds(2000),
                                                        std::chrono::milliseconds(4000)}));
    const QStringList audit = AuditActions();
    ASSERT_EQ(audit.size(), 5);
    // The audit row names the code that was typed and the computer, also for a code that does not
    // exist. The guesses must not appear in it, because a mistyped password is often close to the
    // real one.
    EXPECT_EQ(audit.first(), u"GIRISHATA AYSE "_s + ComputerName());
    EXPECT_EQ(audit.last(), u"GIRISHATA YOK "_s + ComputerName());
    EXPECT_FALSE(audit.join(u' ').contains(u"Tahmin"_s));
    // One message for a wrong code and a wrong password.
    EXPECT_EQ(mDialogs.Errors(), QStringList(5, WrongCredentials()));

    // A right password starts the count again.
    EXPECT_EQ(Check(u"AYSE"_s, u"Gizli1"_s).result, CheckResult::Passed);
    EXPECT_EQ(mThrottle.Failures(), 0);
}

// Records the text of each statement the company connection runs during a refused login, a right
// one and a change of password, and then looks for the secrets in it. Passwords and hashes have to
// travel as bound values.
TEST_P(UserLoginTest, PasswordsNeverReachTheStatementText)
{
    AddUser(u"AYSE"_s, {}, 3, u"Acik55"_s);
    QStringList statements;
    Company().OnWillExecute = [&statements](const QString& sql) { statements.append(sql); };
    // With AYSE as the current user the change below counts as her own, so it asks for the old
    // password and not for the system password.
    Fsdm().User = u"AYSE"_s;
    EXPECT_EQ(Check(u"AYSE"_s, u"Yanlis55"_s).result, CheckResult::Refused);
    EXPECT_EQ(Check(u"AYSE"_s, u"Acik55"_s).result, CheckResult::Passed);
    mDialogs.QueueConfirm(true);
    EXPECT_EQ(UserLogin::ChangePassword(u"AYSE"_s, u"Acik55"_s, u"Yeni5678"_s, u"Yeni5678"_s), ChangeResult::Changed);
    // The hook refers to a local list, so it is taken off before the test ends.
    Company().OnWillExecute = nullptr;
    // With no statement recorded the search below would find nothing and prove nothing.
    ASSERT_FALSE(statements.isEmpty());
    const QString all = statements.join(u'\n');
    // The last entry is the start of a stored hash, so the hash itself may not stand in the text
    // either.
    for (const QString& secret : {u"Yanlis55"_s, u"Acik55"_s, u"Yeni5678"_s, u"$argon2"_s}) {
        SCOPED_TRACE(secret.toStdString());
        EXPECT_FALSE(all.contains(secret));
    }
}

TEST_P(UserLoginTest, TheTemporaryPasswordMustBeReplaced)
{
    // The temporary password here has three letters, below the usual minimum. That does not
    // matter, since the account's hash is written directly and not through a change of password.
    ASSERT_TRUE(SetPasswordSetting(u"Login"_s, u"Gecici Sifre"_s, u"T0p"_s));
    AddUser(u"AYSE"_s, {}, 3, HashPassword(u"T0p"_s));
    AddUser(u"BORA"_s, {}, 3, HashPassword(u"Kendi1"_s));
    // The password is right, but because it equals the temporary one the login asks for a new one
    // before it goes on.
    EXPECT_EQ(Check(u"AYSE"_s, u"T0p"_s).result, CheckResult::MustChangePassword);
    EXPECT_EQ(Check(u"BORA"_s, u"Kendi1"_s).result, CheckResult::Passed);
    // The temporary password is no master key: it opens only an account that has it stored.
    EXPECT_EQ(Check(u"BORA"_s, u"T0p"_s).result, CheckResult::Refused);
}

// A change must bring a password that differs from the old one and from the temporary one.
// Otherwise the forced change after a temporary password could be met by typing the same again.
TEST_P(UserLoginTest, AChangeOfOnesOwnPasswordNeedsANewOne)
{
    const QString same = u"Yeni şifre eskisiyle aynı olamaz."_s;
    ASSERT_TRUE(SetPasswordSetting(u"Login"_s, u"Gecici Sifre"_s, u"Gecici1"_s));
    AddUser(u"AYSE"_s, {}, 3, HashPassword(u"Gecici1"_s));
    // A clear value in upper case as older versions kept it. The typed kalem9 matches it through
    // its upper-case form, so kalem9 and KALEM9 both count as the old password.
    AddUser(u"BORA"_s, {}, 3, u"KALEM9"_s);
    ASSERT_EQ(Check(u"AYSE"_s, u"Gecici1"_s).result, CheckResult::MustChangePassword);

    struct Case
    {
        const char* name;
        QString code;
        QString oldPassword;
        QString newPassword;
    };
    const Case cases[] = {
        {"the temporary password kept", u"AYSE"_s, u"Gecici1"_s, u"Gecici1"_s},
        {"the old password kept", u"BORA"_s, u"kalem9"_s, u"KALEM9"_s},
        // An older clear value was kept in upper case: the same letters are the same password.
        {"the old password in other letters", u"BORA"_s, u"kalem9"_s, u"kalem9"_s},
        {"the temporary password taken", u"BORA"_s, u"kalem9"_s, u"Gecici1"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString before = Stored(c.code).toString();
        mDialogs.Clear();
        EXPECT_EQ(UserLogin::ChangeOwnPassword(c.code, c.oldPassword, c.newPassword, c.newPassword),
                  ChangeResult::SameAsOld);
        EXPECT_EQ(mDialogs.Errors(), QStringList{same});
        // The refusal comes before the confirmation, so no question may have been asked, and the
        // stored value stays as it was.
        EXPECT_TRUE(mDialogs.Questions().isEmpty());
        EXPECT_EQ(Stored(c.code).toString(), before);
    }
    // The old password is checked first: a wrong one tells nothing of the new one.
    mDialogs.Clear();
    EXPECT_EQ(UserLogin::ChangeOwnPassword(u"AYSE"_s, u"Tahmin1"_s, u"Gecici1"_s, u"Gecici1"_s),
              ChangeResult::WrongOldPassword);
    EXPECT_EQ(mDialogs.Errors(), QStringList{u"Eski şifreniz hatalı!"_s});

    mDialogs.QueueConfirm(true);
    EXPECT_EQ(UserLogin::ChangeOwnPassword(u"AYSE"_s, u"Gecici1"_s, u"Kalici12"_s, u"Kalici12"_s),
              ChangeResult::Changed);
    EXPECT_EQ(Check(u"AYSE"_s, u"Kalici12"_s).result, CheckResult::Passed);

    // An administrator hands out the temporary password with the system password.
    ASSERT_TRUE(SetSystemPassword(u"Sistem9"_s));
    // AYSE changes BORA's password, so the system password is asked first and then the
    // confirmation. BORA's old password is not needed and is passed empty.
    Fsdm().User = u"AYSE"_s;
    mDialogs.QueueText(u"Sistem9"_s);
    mDialogs.QueueConfirm(true);
    EXPECT_EQ(UserLogin::ChangePassword(u"BORA"_s, {}, u"Gecici1"_s, u"Gecici1"_s), ChangeResult::Changed);
    // The temporary password may be given to another user, and the next login then demands a new
    // one.
    EXPECT_EQ(Check(u"BORA"_s, u"Gecici1"_s).result, CheckResult::MustChangePassword);
}

// An empty USER table gets a group and one person before the login is judged. The accounts are
// therefore made even when the typed code or password is then refused, and only S with an empty
// password gets any further.
TEST_P(UserLoginTest, AnEmptyTableGetsTheSupervisorWithoutAPassword)
{
    struct Case
    {
        QString code;
        QString password;
        CheckResult result;
    };
    const Case cases[] = {{u"S"_s, {}, CheckResult::MustChangePassword},
                          {u"ADMIN"_s, {}, CheckResult::Refused},
                          {u"S"_s, u"tahmin"_s, CheckResult::Refused}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code.toStdString() + " " + c.password.toStdString());
        // The table is emptied for each case, since the first check fills it and the next one
        // would create nothing.
        Company().Exec(u"DELETE FROM [USER]"_s);
        mDialogs.Clear();
        // Cleared so that the language seen below was set while the first account was made.
        LangCode.clear();
        const UserLogin::Check check = Check(c.code, c.password);
        EXPECT_TRUE(check.firstUserCreated);
        EXPECT_EQ(check.result, c.result);
        ASSERT_FALSE(mDialogs.Messages().isEmpty());
        EXPECT_EQ(mDialogs.Messages().first().text, FirstUserMessage());
        EXPECT_EQ(LangCode, FirstUserLanguage());

        // The group row has YGRUBU 1. The person below has YGRUBU 0 and names the group in GRUBU.
        QSqlQuery group =
            Company().Exec(u"SELECT ADI, YETKISI, YGRUBU, POS FROM [USER] WHERE KODU = 'GENEL'"_s);
        ASSERT_TRUE(Company().Next(group));
        EXPECT_EQ(group.value(1).toInt(), 7);
        EXPECT_EQ(group.value(2).toInt(), 1);
        EXPECT_EQ(group.value(3).toInt(), 1);
        QSqlQuery person = Company().Exec(
            u"SELECT ADI, GRUBU, YETKISI, YGRUBU, SIFRESI, DIL, MUHONAY FROM [USER] WHERE KODU = 'S'"_s);
        ASSERT_TRUE(Company().Next(person));
        EXPECT_EQ(person.value(0).toString(), u"Supervisor"_s);
        EXPECT_EQ(person.value(1).toString(), u"GENEL"_s);
        EXPECT_EQ(person.value(2).toInt(), 7);
        EXPECT_EQ(person.value(3).toInt(), 0);
        // The password is NULL, not empty text or a default, so the first login with S leads
        // straight to choosing one.
        EXPECT_TRUE(person.value(4).isNull());
        EXPECT_EQ(person.value(5).toString(), FirstUserLanguage());
        EXPECT_EQ(Company().Scalar(u"SELECT COUNT(*) FROM [USER]"_s).toInt(), 2);
    }
    // A table with rows is left alone.
    mDialogs.Clear();
    EXPECT_FALSE(Check(u"S"_s, {}).firstUserCreated);
    EXPECT_EQ(Company().Scalar(u"SELECT COUNT(*) FROM [USER]"_s).toInt(), 2);
}

TEST_P(UserLoginTest, AFirstUserThatCannotBeAddedIsShownAndLogged)
{
    // An older USER table without the module columns the first accounts are written with.
    Company().Exec(u"DROP TABLE [USER]"_s);
    Company().Exec(u"CREATE TABLE [USER] (KODU NVARCHAR(15), ADI NVARCHAR(50), DIL NVARCHAR(5), "
                   u"GRUBU NVARCHAR(15), YETKISI INT, YGRUBU INT, SIFRESI NVARCHAR(200))"_s);
    // The missing columns make the insert fail. The outcome is Failed and not Refused: nothing is
    // audited and the throttle does not count it, because nobody typed a wrong password.
    const UserLogin::Check check = Check(u"S"_s, {});
    EXPECT_EQ(check.result, CheckResult::Failed);
    EXPECT_FALSE(check.firstUserCreated);
    ASSERT_EQ(mDialogs.Errors().size(), 1) << mDialogs.Texts().join(u'\n').toStdString();
    EXPECT_TRUE(mDialogs.Errors().first().startsWith(u"İlk kullanıcı eklenemedi: "_s))
        << mDialogs.Errors().first().toStdString();
    EXPECT_TRUE(ErrorLog().contains(u"İlk kullanıcı eklenemedi"_s)) << ErrorLog().toStdString();
    // Nothing was half written, and nobody was refused.
    EXPECT_EQ(Company().Scalar(u"SELECT COUNT(*) FROM [USER]"_s).toInt(), 0);
    EXPECT_TRUE(AuditActions().isEmpty());
    EXPECT_EQ(mThrottle.Failures(), 0);
}

TEST_P(UserLoginTest, CompletedLoginSetsTheUserContext)
{
    // The group's level 4 differs from the user's own level 1, so the level found after the login
    // shows which row it was taken from.
    AddGroup(u"KASA"_s, 4);
    AddUser(u"AYSE"_s, u"KASA"_s, 1, HashPassword(u"Gizli1"_s));
    AddUser(u"BORA"_s, {}, 2, HashPassword(u"Kendi1"_s));
    // The user is given no branch, and this row provides branch 0, which such a user falls back
    // to.
    Company().Exec(u"INSERT INTO SUBELER (SUBEID, SUBEKODU, SUBEADI) VALUES (0, 'M', 'Merkez')"_s);

    // After a completed login the same user has to be found in the data module, in the globals, in
    // the audit name and in the settings of the station, since other code reads each of these by
    // itself.
    ASSERT_TRUE(UserLogin::CompleteLogin(u"AYSE"_s, {}));
    EXPECT_EQ(Fsdm().User, u"AYSE"_s);
    EXPECT_EQ(Fsdm().UserG, u"KASA"_s);
    EXPECT_EQ(Fsdm().UserName, u"AYSE Adı"_s);
    EXPECT_EQ(Fsdm().UserMuhOnay, 3);
    EXPECT_EQ(Fsdm().UserID, Company().Scalar(u"SELECT USERID FROM [USER] WHERE KODU = 'AYSE'"_s).toString());
    // The level is the group's.
    EXPECT_EQ(UserLevel, 4);
    EXPECT_EQ(UserBranchCodes, u",01,"_s);
    // Without a branch of its own the user reads branch 0.
    EXPECT_EQ(UserBranchId, u"0"_s);
    EXPECT_EQ(UserBranchCode, u"M"_s);
    EXPECT_EQ(Fsdm().DB.eSUBEID, u"0"_s);
    EXPECT_EQ(BranchFilterSql, u"1=1"_s);
    EXPECT_EQ(LastLoginUser, u"AYSE"_s);
    EXPECT_TRUE(LoginSucceeded);
    EXPECT_EQ(Fsdm().DB.eUserCode, u"AYSE (terminal-1)"_s);
    EXPECT_EQ(UserFolder, QDir(SitePath()).filePath(u"Users/AYSE/"_s));
    // The user is remembered twice beside the global: under the login name of the operating system
    // and in the station's settings. BeginLogin can offer the code again after a restart.
    EXPECT_EQ(Settings::LastUserOfLoginName(u"kasiyer"_s), u"AYSE"_s);
    EXPECT_EQ(ReadStationConfig(u"Login"_s, u"Son Kullanici"_s, {}), u"AYSE"_s);
    // The state is A while the user is logged in; the test on showing the login finds P after
    // BeginLogin.
    EXPECT_EQ(Company().Scalar(u"SELECT STATU FROM ERISIM"_s).toString(), u"A"_s);

    // Without a group the user's own row gives the level and the group is the user's code.
    ASSERT_TRUE(UserLogin::CompleteLogin(u"BORA"_s, {}));
    // The group code is never left empty: a user without a group stands in for one under the own
    // code.
    EXPECT_EQ(Fsdm().UserG, u"BORA"_s);
    EXPECT_EQ(UserLevel, 2);
    EXPECT_TRUE(mDialogs.Messages().isEmpty()) << mDialogs.Texts().join(u'\n').toStdString();
}

// With this setting on, the level comes from YETKISIPOS of the group and no longer from YETKISI.
// The first login prepares the level columns and notes that it has done so.
TEST_P(UserLoginTest, LevelsPerModuleComeFromYetkisiPos)
{
    AddGroup(u"KASA"_s, 4);
    AddUser(u"AYSE"_s, u"KASA"_s, 1);
    ASSERT_TRUE(WriteConfig(u"Yetkilendirme"_s, u"Modul Bazinda Yetki Seviyeleri Devrede"_s, u"1"_s));

    // The level columns are filled from YETKISI once, where they are empty.
    ASSERT_TRUE(UserLogin::CompleteLogin(u"AYSE"_s, {}));
    EXPECT_EQ(UserLevel, 4);
    EXPECT_EQ(Company().Scalar(u"SELECT YETKISIOTEL FROM [USER] WHERE KODU = 'KASA'"_s).toInt(), 4);
    EXPECT_TRUE(Settings::ModuleLevelsPrepared());

    // The two columns now differ, 6 against 4, so a level of 6 can only have come from YETKISIPOS.
    Company().Exec(u"UPDATE [USER] SET YETKISIPOS = 6 WHERE KODU = 'KASA'"_s);
    // Emptied again to show that the filling is not repeated: if it ran at each login, the NULL
    // checked below would be 4 again.
    Company().Exec(u"UPDATE [USER] SET YETKISIOTEL = NULL"_s);
    ASSERT_TRUE(UserLogin::CompleteLogin(u"AYSE"_s, {}));
    EXPECT_EQ(UserLevel, 6);
    // Done once only.
    EXPECT_TRUE(Company().Scalar(u"SELECT YETKISIOTEL FROM [USER] WHERE KODU = 'KASA'"_s).isNull());
}

TEST_P(UserLoginTest, ModuleRestrictionNeedsThePosFlagOfTheGroup)
{
    ASSERT_TRUE(WriteConfig(u"Yetkilendirme"_s, u"Modul Bazinda Giris Sinirlamasi Devrede"_s, u"1"_s));
    AddGroup(u"YONETIM"_s, 7, 0);
    AddGroup(u"KASA"_s, 3, 0);
    AddUser(u"AYSE"_s, u"KASA"_s, 3);
    AddUser(u"MERT"_s, u"YONETIM"_s, 7);
    // Starts with no row that has the flag. The first login then has to give it to somebody, or
    // nobody could enter any more.
    Company().Exec(u"UPDATE [USER] SET POS = 0"_s);

    // No row had the flag: it goes to the highest level only, never to everybody.
    EXPECT_FALSE(UserLogin::CompleteLogin(u"AYSE"_s, {}));
    EXPECT_EQ(mDialogs.Errors(), QStringList{u"Bu Programa Giriş İzniniz Yok!."_s});
    // A refused login leaves no trace in the user context: no user, no level and no success flag.
    EXPECT_TRUE(Fsdm().User.isEmpty());
    EXPECT_FALSE(LoginSucceeded);
    EXPECT_EQ(UserLevel, 0);
    // KASA at level 3 stays without the flag and YONETIM at level 7 receives it.
    EXPECT_EQ(Company().Scalar(u"SELECT POS FROM [USER] WHERE KODU = 'KASA'"_s).toInt(), 0);
    EXPECT_EQ(Company().Scalar(u"SELECT POS FROM [USER] WHERE KODU = 'YONETIM'"_s).toInt(), 1);

    // MERT gets in through his group, whose flag was set during the login refused before.
    EXPECT_TRUE(UserLogin::CompleteLogin(u"MERT"_s, {}));
    EXPECT_EQ(Fsdm().User, u"MERT"_s);

    // A flag left empty counts as access once the preparation ran.
    Company().Exec(u"UPDATE [USER] SET POS = 1 WHERE KODU = 'KASA'"_s);
    EXPECT_TRUE(UserLogin::CompleteLogin(u"AYSE"_s, {}));
}

// The language before, the one chosen in the form and the configured default on one side; the
// code, the translation flag and the report folder that must come out of them on the other.
struct LanguageCase
{
    const char* name;
    QString langCodeBefore;
    QString choice;
    QString defaultLanguage; // empty: not set
    QString langCode;
    bool translation;
    QString rprFolder;
};

// A choice beats the code held before, and a configured default other than TR beats both. Turkish
// in any spelling becomes "tr" without translation and uses the plain folder. Another language is
// cut to two letters and adds its code in lower case to the folder name: "deu" gives "de" and
// RPR_de.
TEST_P(UserLoginTest, LanguageAndFoldersOfTheLogin)
{
    AddUser(u"AYSE"_s, {}, 3);
    const LanguageCase cases[] = {
        {"no choice, nothing before", {}, {}, {}, u"tr"_s, false, u"RPR"_s},
        {"no choice keeps the code before", u"EN"_s, {}, {}, u"EN"_s, true, u"RPR_en"_s},
        {"TURKISH", {}, u"TURKISH"_s, {}, u"tr"_s, false, u"RPR"_s},
        {"TR", u"DE"_s, u"TR"_s, {}, u"tr"_s, false, u"RPR"_s},
        {"DE", {}, u"DE"_s, {}, u"DE"_s, true, u"RPR_de"_s},
        {"three letters are cut to two", {}, u"deu"_s, {}, u"de"_s, true, u"RPR_de"_s},
        {"EN forced", {}, u"DE"_s, u"EN"_s, u"EN"_s, true, u"RPR_en"_s},
        {"TR as the default changes nothing", {}, u"DE"_s, u"TR"_s, u"DE"_s, true, u"RPR_de"_s},
    };
    for (const LanguageCase& c : cases) {
        SCOPED_TRACE(c.name);
        LangCode = c.langCodeBefore;
        if (!c.defaultLanguage.isEmpty()) {
            ASSERT_TRUE(WriteConfig(u"Sistem"_s, u"Varsayilan Program Dili"_s, c.defaultLanguage));
        }
        ASSERT_TRUE(UserLogin::CompleteLogin(u"AYSE"_s, c.choice));
        EXPECT_EQ(LangCode, c.langCode);
        EXPECT_EQ(TranslationActive, c.translation);
        EXPECT_EQ(Fsdm().DB.eUserLang, c.langCode);
        EXPECT_EQ(RprFolderName, c.rprFolder);
        // All three folders share one ending. mid(3) cuts off RPR, so RPR_de leaves "_de" for
        // FR3_de and FRF_de, and plain RPR leaves nothing.
        EXPECT_EQ(Fr3FolderName, u"FR3"_s + c.rprFolder.mid(3));
        EXPECT_EQ(FrfFolderName, u"FRF"_s + c.rprFolder.mid(3));
        // The login creates the folder itself; the test does not prepare it.
        EXPECT_TRUE(QDir(SitePath()).exists(c.rprFolder));
        // TR as the default changes nothing, so writing it here keeps a forced EN from reaching
        // the case that follows.
        WriteConfig(u"Sistem"_s, u"Varsayilan Program Dili"_s, u"TR"_s);
    }
}

TEST_P(UserLoginTest, ALanguageCodeThatIsNoCodeStopsTheLogin)
{
    AddUser(u"AYSE"_s, {}, 3);
    // The text has two characters like a proper code, so the length cannot be the reason for the
    // refusal; the apostrophe is.
    EXPECT_FALSE(UserLogin::CompleteLogin(u"AYSE"_s, u"d'"_s));
    EXPECT_EQ(mDialogs.Errors(), QStringList{u"Dil kodu geçersiz: d'"_s});
    EXPECT_FALSE(LoginSucceeded);
    EXPECT_TRUE(Fsdm().User.isEmpty());
}

// The choice alone is enough to work out the language, without a login, and "tr" counts as Turkish
// in small letters too. UserLanguage then reads the language stored with a user.
TEST_P(UserLoginTest, LanguageChoiceOfTheForm)
{
    struct Case
    {
        QString choice;
        QString code;
        bool translation;
    };
    const Case cases[] = {{{}, u"tr"_s, false},
                          {u"TURKISH"_s, u"tr"_s, false},
                          {u"tr"_s, u"tr"_s, false},
                          {u"DE"_s, u"DE"_s, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choice.toStdString());
        const UserLogin::Language language = UserLogin::LanguageOfChoice(c.choice);
        EXPECT_EQ(language.langCode, c.code);
        EXPECT_EQ(language.translationActive, c.translation);
    }
    AddUser(u"AYSE"_s, {}, 3);
    EXPECT_EQ(UserLogin::UserLanguage(u"ayse"_s), u"DE"_s);
    // An unknown code gives an empty text, and so does one with quotes in it: the whole text is
    // compared as a code and never becomes part of the condition.
    EXPECT_EQ(UserLogin::UserLanguage(u"YOK"_s), QString());
    EXPECT_EQ(UserLogin::UserLanguage(u"x' OR '1'='1"_s), QString());
}

// A user's own branch is looked up in SUBELER by its number. When the branch is missing the login
// still succeeds, but the branch fields stay empty rather than keeping 12 or falling back to 0.
TEST_P(UserLoginTest, TheBranchOfTheUser)
{
    AddUser(u"AYSE"_s, {}, 3);
    Company().Exec(u"UPDATE [USER] SET SUBEID = 12"_s);
    Company().Exec(u"INSERT INTO SUBELER (SUBEID, SUBEKODU, SUBEADI) VALUES (12, 'IZM', 'İzmir')"_s);

    ASSERT_TRUE(UserLogin::CompleteLogin(u"AYSE"_s, {}));
    EXPECT_EQ(UserBranchId, u"12"_s);
    EXPECT_EQ(UserBranchCode, u"IZM"_s);
    EXPECT_EQ(Fsdm().DB.eSUBEID, u"12"_s);

    // A branch that is gone is told; the user keeps the assignment.
    Company().Exec(u"DELETE FROM SUBELER"_s);
    ASSERT_TRUE(UserLogin::CompleteLogin(u"AYSE"_s, {}));
    EXPECT_TRUE(UserBranchId.isEmpty());
    EXPECT_TRUE(UserBranchCode.isEmpty());
    EXPECT_TRUE(Fsdm().DB.eSUBEID.isEmpty());
    EXPECT_EQ(Company().Scalar(u"SELECT SUBEID FROM [USER] WHERE KODU = 'AYSE'"_s).toInt(), 12);
    // Exactly one message over both logins, so the first one, with the branch in place, showed
    // none.
    ASSERT_EQ(mDialogs.Messages().size(), 1);
    EXPECT_EQ(mDialogs.Messages().first().text, u"Kullanıcının şubesi bulunamadı: 12"_s);
}

TEST_P(UserLoginTest, UnreadMessagesAreCountedWhenAsked)
{
    FakeLook look;
    AddUser(u"AYSE"_s, {}, 3);
    // Only the first two count: the third has been read and the fourth belongs to another user.
    Company().Exec(u"INSERT INTO MESAJ (ALAN, OKUNDU, MESAJ) VALUES ('AYSE', 0, 'a'), ('AYSE', 0, 'b'), "
                   "('AYSE', 1, 'c'), ('BORA', 0, 'd')"_s);
    ASSERT_TRUE(UserLogin::CompleteLogin(u"AYSE"_s, {}));
    // While the setting is off no balloon appears, although unread messages are waiting.
    EXPECT_TRUE(look.balloons.isEmpty());

    ASSERT_TRUE(WriteConfig(u"Mesaj"_s, u"Login Yaptığında Mesajları Kontrol Et"_s, u"1"_s));
    ASSERT_TRUE(UserLogin::CompleteLogin(u"AYSE"_s, {}));
    ASSERT_EQ(look.balloons.size(), 1);
    EXPECT_EQ(look.balloons.first().caption, u"Mesaj Sistemi"_s);
    EXPECT_EQ(look.balloons.first().text, u"2 Adet Okunmamış Mesajınız Var"_s);
    EXPECT_EQ(look.balloons.first().seconds, 10);
}

TEST_P(UserLoginTest, ToolkitTextsAreTurkishOnlyWhileTranslationIsOff)
{
    FakeLook look;
    AddUser(u"AYSE"_s, {}, 3);
    // An empty file is enough, for the test only checks which path is handed on when the texts are
    // loaded.
    QDir(SitePath()).mkpath(u"DB"_s);
    QFile file(QDir(SitePath()).filePath(u"DB/Turkce.ini"_s));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    ASSERT_TRUE(UserLogin::CompleteLogin(u"AYSE"_s, u"DE"_s));
    // A login in German switches the Turkish texts off and loads no file.
    EXPECT_EQ(look.deactivated, 1);
    EXPECT_TRUE(look.localizers.isEmpty());

    ASSERT_TRUE(UserLogin::CompleteLogin(u"AYSE"_s, u"TR"_s));
    // Still 1 from the login before: the Turkish login only loads the file and does not switch
    // anything off.
    EXPECT_EQ(look.deactivated, 1);
    EXPECT_EQ(look.localizers, QStringList{file.fileName()});
}

TEST_P(UserLoginTest, AFailureOnTheWayLeavesNoOneLoggedIn)
{
    AddUser(u"AYSE"_s, {}, 3);
    // The setting makes the login read the table dropped on the next line, which brings about a
    // database error in the middle of it.
    ASSERT_TRUE(WriteConfig(u"Mesaj"_s, u"Login Yaptığında Mesajları Kontrol Et"_s, u"1"_s));
    Company().Exec(u"DROP TABLE MESAJ"_s);
    // The error is passed on to the caller instead of being turned into a false result. The
    // context that had been filled in by then must be taken back all the same.
    EXPECT_THROW(UserLogin::CompleteLogin(u"AYSE"_s, {}), EDatabaseError);
    EXPECT_FALSE(LoginSucceeded);
    EXPECT_TRUE(Fsdm().User.isEmpty());
    EXPECT_TRUE(Fsdm().DB.eUserCode.isEmpty());
    EXPECT_EQ(UserLevel, 0);
}

// Loading French fails because the dictionary table is gone. The language must then go back to the
// one whose words are still in memory, or a French program would show German texts.
TEST_P(UserLoginTest, ADictionaryThatCannotBeReadKeepsTheLanguageItHolds)
{
    AddUser(u"AYSE"_s, {}, 3);
    // The dictionary is shared by the whole program, so words from an earlier test are removed
    // first.
    ClearDictionaries();
    ASSERT_TRUE(UserLogin::CompleteLogin(u"AYSE"_s, u"DE"_s));
    Fsdm().DBSetup.Exec(
        u"INSERT INTO LANGDICT (APPNAME, [TYPE], TR, DE) VALUES ('POS', 0, 'MASA', 'Tisch')"_s);
    ASSERT_TRUE(UserLogin::CompleteLogin(u"AYSE"_s, u"DE"_s));
    // Makes sure that the German words are in memory, since the first case below depends on them.
    ASSERT_EQ(TranslateText(u"Masa"_s, false), u"Tisch"_s);
    Fsdm().DBSetup.Exec(u"DROP TABLE LANGDICT"_s);

    struct Case
    {
        const char* name;
        bool dictionaryHeld;
        QString langCode;
        bool translation;
    };
    // The order matters: the first case uses the words loaded above and the second throws them
    // away. Without any words the language falls back to "tr" with translation off.
    const Case cases[] = {{"the German words held", true, u"DE"_s, true},
                          {"nothing held", false, u"tr"_s, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.dictionaryHeld)
            ClearDictionaries();
        mDialogs.Clear();
        // As the login's language choice leaves it.
        LangCode = u"FR"_s;
        TranslationActive = true;
        EXPECT_FALSE(UserLogin::CompleteLogin(u"AYSE"_s, u"FR"_s));
        ASSERT_EQ(mDialogs.Errors().size(), 1);
        EXPECT_TRUE(mDialogs.Errors().first().startsWith(u"Sözlük yüklenemedi: "_s))
            << mDialogs.Errors().first().toStdString();
        EXPECT_EQ(LangCode, c.langCode);
        EXPECT_EQ(TranslationActive, c.translation);
        // Without a dictionary the text comes back unchanged.
        EXPECT_EQ(TranslateText(u"Masa"_s, false), c.dictionaryHeld ? u"Tisch"_s : u"Masa"_s);
        EXPECT_FALSE(LoginSucceeded);
        EXPECT_TRUE(Fsdm().User.isEmpty());
    }
    EXPECT_TRUE(ErrorLog().contains(u"Sözlük yüklenemedi"_s)) << ErrorLog().toStdString();
    // Leaves no words behind for the tests that follow.
    ClearDictionaries();
}

// The flag is set anew at each login, so a changed setting takes effect with the next one.
TEST_P(UserLoginTest, SolarCalendarFollowsItsSetting)
{
    AddUser(u"AYSE"_s, {}, 3);
    ASSERT_TRUE(UserLogin::CompleteLogin(u"AYSE"_s, {}));
    EXPECT_FALSE(SolarCalendarActive);
    ASSERT_TRUE(WriteConfig(u"Sistem"_s, u"Semsi Takvim Aktif"_s, u"1"_s));
    ASSERT_TRUE(UserLogin::CompleteLogin(u"AYSE"_s, {}));
    EXPECT_TRUE(SolarCalendarActive);
}

TEST_P(UserLoginTest, ShowingTheLoginClearsTheContextAndOffersTheLastUser)
{
    AddUser(u"AYSE"_s, {}, 3);
    // Both columns are emptied to stand for rows from before the columns were filled.
    // PrepareUserTable has to set COKLUCALISMA to 1, and JOQ must be 1 once the login is shown;
    // each step is noted as done.
    Company().Exec(u"UPDATE [USER] SET COKLUCALISMA = NULL, JOQ = NULL"_s);
    UserLogin::PrepareUserTable();
    EXPECT_EQ(Company().Scalar(u"SELECT COKLUCALISMA FROM [USER]"_s).toInt(), 1);
    EXPECT_TRUE(Settings::UpdateStepDone(u"User Tablosu CokluCalisma"_s));

    // BORA is stored as the last user first, so AYSE being offered later shows that the completed
    // login replaced the entry.
    ASSERT_TRUE(Settings::SetLastUserOfLoginName(u"kasiyer"_s, u"BORA"_s));
    ASSERT_TRUE(UserLogin::CompleteLogin(u"AYSE"_s, {}));
    // BeginLogin gives the code to offer and logs the previous user off: the context is emptied,
    // the level goes to 0 and the access row gets state P.
    EXPECT_EQ(UserLogin::BeginLogin(), u"AYSE"_s);
    EXPECT_EQ(Company().Scalar(u"SELECT JOQ FROM [USER]"_s).toInt(), 1);
    EXPECT_TRUE(Settings::UpdateStepDone(u"User Tablosu 5Guncellendi"_s));
    EXPECT_TRUE(Fsdm().User.isEmpty());
    EXPECT_TRUE(Fsdm().UserG.isEmpty());
    EXPECT_TRUE(Fsdm().UserName.isEmpty());
    EXPECT_TRUE(Fsdm().DB.eUserCode.isEmpty());
    EXPECT_EQ(UserLevel, 0);
    EXPECT_FALSE(LoginSucceeded);
    EXPECT_EQ(Company().Scalar(u"SELECT STATU FROM ERISIM"_s).toString(), u"P"_s);

    // In a new run the last user of this login name is offered.
    LastLoginUser.clear();
    EXPECT_EQ(UserLogin::BeginLogin(), u"AYSE"_s);
    // For another login name of the operating system no last user is stored, so nothing is
    // offered.
    WindowsUserName = u"baskasi"_s;
    EXPECT_EQ(UserLogin::BeginLogin(), QString());
}

TEST_P(UserLoginTest, ListsOfLanguagesAndCompanies)
{
    Fsdm().DBSetup.Exec(
        u"INSERT INTO LANGCODE (LANGCODE, LANGNAME) VALUES ('DE', 'Deutsch'), ('TR', 'Türkçe')"_s);
    // Three companies with the MODUL values NULL, 1 and 8. The list below keeps the first and the
    // last and leaves out the one with 1.
    Fsdm().DBSetup.Exec(u"INSERT INTO SIRKETLER (SIRKETADI, SIRKETCS, MODUL) VALUES ('Otel A', 'a', NULL), "
                        "('Muhasebe', 'b', 1), ('Restoran', 'c', 8)"_s);
    EXPECT_EQ(UserLogin::LanguageList(),
              (QList<UserLogin::ListItem>{{u"DE"_s, u"Deutsch"_s, {}}, {u"TR"_s, u"Türkçe"_s, {}}}));
    const QList<UserLogin::ListItem> companies = UserLogin::CompanyList();
    // Fatal, because the entries are taken by position below.
    ASSERT_EQ(companies.size(), 2);
    EXPECT_EQ(companies[0].text, u"Otel A"_s);
    EXPECT_EQ(companies[0].connectionString, u"a"_s);
    EXPECT_EQ(companies[1].text, u"Restoran"_s);
    EXPECT_EQ(companies[1].connectionString, u"c"_s);
}

TEST_P(UserLoginTest, SwitchingTheCompanyReachesItsUsers)
{
    // Another company database with the same tables, whose user has no password there.
    const QString other = ConnectionStringFor(u"KXC"_s + Catalog().mid(3));
    {
        // A separate connection with its own name fills the other database, so the company
        // connection in use is not touched. It is closed again before the switch.
        TSorvanaDB second(u"other"_s);
        second.SetConnectionString(other);
        second.Open();
        CreateCompanyTables(second);
        // The same code as in the first database but without a password, so the outcome of a check
        // tells which of the two databases was asked.
        second.Exec(u"INSERT INTO [USER] (KODU, ADI, YETKISI, YGRUBU) VALUES ('AYSE', 'Ayşe', 2, 0)"_s);
        second.Close();
    }
    AddUser(u"AYSE"_s, {}, 3, HashPassword(u"Gizli1"_s));
    ASSERT_EQ(Check(u"AYSE"_s, u"Gizli1"_s).result, CheckResult::Passed);

    UserLogin::SwitchCompany(other);
    ConfigCacheClear();
    EXPECT_EQ(CompanyConnStr, other);
    // A user without a password in the new database must set one; the old one does not open it.
    EXPECT_EQ(Check(u"AYSE"_s, u"Gizli1"_s).result, CheckResult::Refused);
    EXPECT_EQ(Check(u"AYSE"_s, {}).result, CheckResult::MustChangePassword);

    // An empty connection string keeps the database.
    UserLogin::SwitchCompany(u"  "_s);
    EXPECT_EQ(CompanyConnStr, other);
}

TEST_P(UserLoginTest, ACompanyThatCannotBeOpenedKeepsTheDatabaseInUse)
{
    AddUser(u"AYSE"_s, {}, 3, HashPassword(u"Gizli1"_s));
    // Each attempt below must leave this connection string in place.
    const QString inUse = CompanyConnStr;
    const QString notADatabase = QDir(TempPath()).filePath(u"FIRMA.db"_s);
    {
        QFile file(notADatabase);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The file exists but holds no SQLite header. SQLite looks at the header only when it
        // first reads from the file, so opening alone would not show the fault.
        file.write(QByteArray(4096, 'x'));
    }
    struct Case
    {
        const char* name;
        QString connectionString;
    };
    // Three ways to fail at different points: while reading the text, while reaching the server
    // and while using the file.
    const Case cases[] = {
        {"not a connection string", u"bozuk metin"_s},
        {"a server nobody answers on",
         u"Provider=QPSQL;Data Source=127.0.0.1:1;Initial Catalog=FIRMA;User ID=kavix;Cluster=kavix"_s},
        {"a file that is not a database", u"Provider=QSQLITE;Data Source="_s + notADatabase},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mDialogs.Clear();
        // A failed switch gives false and exactly one message, and the connection that was open
        // stays in use.
        EXPECT_FALSE(UserLogin::SwitchCompany(c.connectionString));
        EXPECT_EQ(mDialogs.Errors().size(), 1) << mDialogs.Texts().join(u'\n').toStdString();
        EXPECT_EQ(CompanyConnStr, inUse);
        EXPECT_TRUE(Fsdm().DB.Connected());
        // The next login without a company reaches the database in use.
        EXPECT_EQ(Check(u"AYSE"_s, u"Gizli1"_s).result, CheckResult::Passed);
    }
    EXPECT_TRUE(ErrorLog().contains(u"Şirket veritabanı açılamadı"_s)) << ErrorLog().toStdString();
}

// The connection string of a company carries no password, so the one stored for the site may be
// filled in only when server and login are both the site's own. The local server notes what it is
// given.
TEST_P(UserLoginTest, ACompanyOnAnotherServerNeverGetsTheSitesPassword)
{
    PasswordCatcher server;
    // Without a listening socket the attempts would fail for the wrong reason and the test would
    // prove nothing.
    ASSERT_NE(server.Port(), 0);
    const QString site = u"127.0.0.1:%1"_s.arg(server.Port());
    SqlServerName = site;
    SqlLoginName = u"kavix"_s;
    WriteSqlPassword(u"SiteSecret9"_s);
    const QString inUse = CompanyConnStr;
    struct Case
    {
        const char* name;
        QString server;
        QString login;
        bool getsThePassword;
    };
    const Case cases[] = {
        {"the site's server and login", site, u"kavix"_s, true},
        {"another login", site, u"baska"_s, false},
        {"another server", u"localhost:%1"_s.arg(server.Port()), u"kavix"_s, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.Clear();
        mDialogs.Clear();
        const QString company =
            u"Provider=QPSQL;Data Source=%1;Initial Catalog=FIRMA;User ID=%2;Cluster=kavix"_s.arg(c.server,
                                                                                                   c.login);
        // Each switch fails, even with the right password, because the server refuses every login.
        EXPECT_FALSE(UserLogin::SwitchCompany(company));
        // One login in each case shows that the connection got as far as the password question,
        // and that it was not tried a second time.
        EXPECT_EQ(server.Logins(), 1);
        EXPECT_EQ(server.Passwords().contains(u"SiteSecret9"_s), c.getsThePassword)
            << server.Passwords().join(u',').toStdString();
        EXPECT_EQ(CompanyConnStr, inUse);
        EXPECT_EQ(mDialogs.Errors().size(), 1);
    }
    EXPECT_TRUE(Fsdm().DB.Connected());
}

// What is typed into the form, the old password and the new one twice, with the outcome and the
// message for it. An empty message means that no error is shown.
struct ChangeCase
{
    const char* name;
    QString code;
    QString oldPassword;
    QString newPassword;
    QString repeated;
    ChangeResult result;
    QString message;
};

TEST_P(UserLoginTest, PasswordChangeRefusals)
{
    // One character above the limit; the same text is given twice so that the length and not the
    // repetition is at fault.
    const QString tooLong(UserLogin::kMaxUserPasswordLength + 1, u'x');
    const ChangeCase cases[] = {
        {"empty code", u" "_s, u"Gizli1"_s, u"Yeni12"_s, u"Yeni12"_s, ChangeResult::EmptyCode, {}},
        {"repetition differs", u"AYSE"_s, u"Gizli1"_s, u"Yeni12"_s, u"Yeni13"_s, ChangeResult::Mismatch,
         u"Girdiğiniz yeni şifre ile tekrar girilen yeni şifre uyuşmamaktadır! Lütfen düzeltiniz."_s},
        {"empty new password",
         u"AYSE"_s,
         u"Gizli1"_s,
         {},
         {},
         ChangeResult::TooShort,
         u"Yeni şifre en az 4 karakter olmalıdır."_s},
        {"too short", u"AYSE"_s, u"Gizli1"_s, u"abc"_s, u"abc"_s, ChangeResult::TooShort,
         u"Yeni şifre en az 4 karakter olmalıdır."_s},
        {"too long", u"AYSE"_s, u"Gizli1"_s, tooLong, tooLong, ChangeResult::TooLong,
         u"Yeni şifre en çok 128 karakter olabilir."_s},
        {"unknown user", u"YOK"_s, u"Gizli1"_s, u"Yeni12"_s, u"Yeni12"_s, ChangeResult::UnknownUser,
         u"Kullanıcı kodu geçersiz!"_s},
        {"wrong old password", u"AYSE"_s, u"gizli1"_s, u"Yeni12"_s, u"Yeni12"_s,
         ChangeResult::WrongOldPassword, u"Eski şifreniz hatalı!"_s},
        {"empty old password",
         u"AYSE"_s,
         {},
         u"Yeni12"_s,
         u"Yeni12"_s,
         ChangeResult::WrongOldPassword,
         u"Eski şifreniz hatalı!"_s},
        {"the old password again", u"AYSE"_s, u"Gizli1"_s, u"Gizli1"_s, u"Gizli1"_s, ChangeResult::SameAsOld,
         u"Yeni şifre eskisiyle aynı olamaz."_s},
    };
    AddUser(u"AYSE"_s, {}, 3, HashPassword(u"Gizli1"_s));
    const QString before = Stored(u"AYSE"_s).toString();
    // The user changes the own password, so the old one is checked and no system password is asked
    // for.
    Fsdm().User = u"AYSE"_s;
    for (const ChangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        mDialogs.Clear();
        EXPECT_EQ(UserLogin::ChangePassword(c.code, c.oldPassword, c.newPassword, c.repeated), c.result);
        EXPECT_EQ(mDialogs.Errors(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
        // The confirmation comes only after all checks, so a refused change must not have asked
        // anything.
        EXPECT_TRUE(mDialogs.Questions().isEmpty());
    }
    EXPECT_EQ(Stored(u"AYSE"_s).toString(), before);
    // Only the wrong and the empty old password are audited. The other seven refusals say nothing
    // about somebody guessing and leave no row.
    EXPECT_EQ(AuditActions(), (QStringList(2, u"SIFREHATA AYSE "_s + ComputerName())));
}

TEST_P(UserLoginTest, OwnPasswordChangedAfterTheQuestion)
{
    // With this setting on, a successful change also writes an entry for the user and the current
    // month, which is read back below.
    ASSERT_TRUE(WriteConfig(u"Login"_s, u"Aylik Sifre Degistirmek Zorunlu"_s, u"1"_s));
    // Older versions stored what was typed in upper case, with the Turkish dotted capital İ.
    AddUser(u"AYSE"_s, {}, 3, u"ESKİ"_s);
    Fsdm().User = u"AYSE"_s;

    // The old password has been accepted here, so the answer No is the only thing that stops the
    // change. Nothing is stored and, as the audit check below shows, nothing is logged.
    mDialogs.QueueConfirm(false);
    EXPECT_EQ(UserLogin::ChangePassword(u"ayse"_s, u"eski"_s, u"Yeni12"_s, u"Yeni12"_s),
              ChangeResult::Cancelled);
    EXPECT_EQ(Stored(u"AYSE"_s).toString(), u"ESKİ"_s);

    mDialogs.QueueConfirm(true);
    EXPECT_EQ(UserLogin::ChangePassword(u"ayse"_s, u"eski"_s, u"Yeni12"_s, u"Yeni12"_s),
              ChangeResult::Changed);
    EXPECT_EQ(mDialogs.Questions(),
              QStringList(2, u"Şifreniz yeni şifre ile değiştirilecektir. Onaylıyor musunuz?"_s));
    const QString stored = Stored(u"AYSE"_s).toString();
    EXPECT_TRUE(IsPasswordHash(stored));
    EXPECT_FALSE(stored.contains(u"Yeni12"_s));
    EXPECT_TRUE(UserLogin::UserPasswordMatches(stored, false, u"Yeni12"_s));
    // One row for two attempts: the cancelled one left none.
    EXPECT_EQ(AuditActions(), QStringList{u"SIFREDEGISTI AYSE "_s + ComputerName()});
    const QString monthKey = QDate::currentDate().toString(u"yyyy.MM"_s) + u". Ayda AYSE Sifresi Degisti"_s;
    EXPECT_EQ(StoredConfigValue(u"Login"_s, monthKey), std::optional<QString>(u"1"_s));

    // The scrambled form of an older version is changed with the clear password.
    const QString scrambled = *ScramblePassword(u"ESKI7"_s, PasswordScrambleOffset());
    AddUser(u"BORA"_s, {}, 3, scrambled, true);
    Fsdm().User = u"BORA"_s;
    // The old password is typed in clear and compared with the scrambled value. The new one is
    // stored as a hash, so the flag for scrambled values has to be 0 afterwards.
    mDialogs.QueueConfirm(true);
    EXPECT_EQ(UserLogin::ChangePassword(u"BORA"_s, u"ESKI7"_s, u"Yeni34"_s, u"Yeni34"_s),
              ChangeResult::Changed);
    EXPECT_EQ(Company().Scalar(u"SELECT SIFRESIFRELI FROM [USER] WHERE KODU = 'BORA'"_s).toInt(), 0);
    EXPECT_EQ(Check(u"BORA"_s, u"Yeni34"_s).result, CheckResult::Passed);
}

TEST_P(UserLoginTest, AnotherUsersPasswordNeedsTheSystemPassword)
{
    AddUser(u"AYSE"_s, {}, 3, HashPassword(u"Gizli1"_s));
    AddUser(u"S"_s, {}, 7);
    // AYSE is logged in and S is the account to be changed, so the rule for another user's
    // password applies throughout this part.
    Fsdm().User = u"AYSE"_s;

    // No system password set: nobody may set another user's password, not even a passwordless one.
    EXPECT_EQ(UserLogin::ChangePassword(u"S"_s, {}, u"Yeni12"_s, u"Yeni12"_s), ChangeResult::NotAllowed);
    EXPECT_TRUE(Stored(u"S"_s).isNull());

    ASSERT_TRUE(SetSystemPassword(u"Sistem9"_s));
    // The queued text is the answer to the question for the system password. No confirmation is
    // queued, for a wrong answer ends the change before that point.
    mDialogs.QueueText(u"yanlis"_s);
    EXPECT_EQ(UserLogin::ChangePassword(u"S"_s, {}, u"Yeni12"_s, u"Yeni12"_s), ChangeResult::NotAllowed);
    EXPECT_TRUE(Stored(u"S"_s).isNull());

    // Two dialogs follow each other: first the system password, then the confirmation.
    mDialogs.QueueText(u"Sistem9"_s);
    mDialogs.QueueConfirm(true);
    EXPECT_EQ(UserLogin::ChangePassword(u"S"_s, {}, u"Yeni12"_s, u"Yeni12"_s), ChangeResult::Changed);
    EXPECT_TRUE(UserLogin::UserPasswordMatches(Stored(u"S"_s).toString(), false, u"Yeni12"_s));

    // The login's forced change asks the account's own old password whoever is logged in.
    Fsdm().User.clear();
    // Puts S back to having no password, so the empty old password given below is the right one.
    Company().Exec(u"UPDATE [USER] SET SIFRESI = NULL WHERE KODU = 'S'"_s);
    mDialogs.QueueConfirm(true);
    EXPECT_EQ(UserLogin::ChangeOwnPassword(u"S"_s, {}, u"Yeni56"_s, u"Yeni56"_s), ChangeResult::Changed);
    // No confirmation is queued here either, because a wrong old password is refused before the
    // question.
    EXPECT_EQ(UserLogin::ChangeOwnPassword(u"S"_s, u"Yanlis"_s, u"Yeni78"_s, u"Yeni78"_s),
              ChangeResult::WrongOldPassword);
    EXPECT_EQ(Check(u"S"_s, u"Yeni56"_s).result, CheckResult::Passed);
}

TEST_P(UserLoginTest, TheMinimumLengthIsASetting)
{
    AddUser(u"AYSE"_s, {}, 3, HashPassword(u"Gizli1"_s));
    Fsdm().User = u"AYSE"_s;
    ASSERT_TRUE(WriteConfig(u"Login"_s, u"Sifre En Az Uzunluk"_s, u"8"_s));
    // Yeni123 has seven characters and is refused, while Yeni1234 with eight passes below, so the
    // configured length itself is allowed.
    EXPECT_EQ(UserLogin::ChangePassword(u"AYSE"_s, u"Gizli1"_s, u"Yeni123"_s, u"Yeni123"_s),
              ChangeResult::TooShort);
    EXPECT_EQ(mDialogs.Errors(), QStringList{u"Yeni şifre en az 8 karakter olmalıdır."_s});
    mDialogs.QueueConfirm(true);
    EXPECT_EQ(UserLogin::ChangePassword(u"AYSE"_s, u"Gizli1"_s, u"Yeni1234"_s, u"Yeni1234"_s),
              ChangeResult::Changed);
}

KAVIX_BOTH_BACKENDS(UserLoginTest);

} // namespace

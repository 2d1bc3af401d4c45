/*
 * Checks how a site lists its company databases, switches to another one, creates one on the
 * server and keeps its connection data. The helper tests need no site and run tables of inputs
 * against expected answers. The DatabaseChoiceTest cases run on both backends, SQLite files and
 * PostgreSQL, with a server login in mLogin and scripted dialogs in mDialogs. Answers to questions
 * are queued before a call, and the messages and questions it raised are read afterwards. Refusals
 * are checked from two sides: the exception with its message, and Database.Ini left with the same
 * bytes.
 */
#include "databasechoice.h"

#include "appglobals.h"
#include "connectiondescriptor.h"
#include "connectionparams.h"
#include "databasechoicesite.h"
#include "dbtest.h"
#include "eabort.h"
#include "edatabaseerror.h"
#include "inifile.h"
#include "scripteddialogs.h"
#include "settings.h"
#include "sqldialect.h"
#include "tfsdm.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// One input for a name check. The text is UTF-8 and goes through fromUtf8, so ÇAY reaches the
// check as three letters and not as four bytes.
struct NameCase
{
    const char* text;
    bool valid;
};

TEST(DatabaseNames, OnlyLettersDigitsAndUnderscoreAfterALetterMakeADatabaseName)
{
    const NameCase cases[] = {
        {"OTEL2024", true},  {"satis", true},       {"A_b_1", true},        {"", false},
        {"1OTEL", false},    {"_OTEL", false},      {"OTEL;DROP", false},   {"OTEL'X", false},
        {"OTEL\"X", false},  {"OTEL X", false},     {"ÇAY", false},         {"OTEL-2", false},
        {"a.db", false},     {"OTEL\\X", false},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(IsValidDatabaseName(QString::fromUtf8(c.text)), c.valid);
    }
    // The length limit from both sides: one letter and 62 more make 63 characters, which pass, and
    // 64 are refused. PostgreSQL's default limit for identifiers is also 63 bytes.
    EXPECT_TRUE(IsValidDatabaseName(u"A"_s + QString(62, u'b')));
    EXPECT_FALSE(IsValidDatabaseName(u"A"_s + QString(63, u'b')));
}

TEST(DatabaseNames, TheNewNameFieldKeepsOnlyWhatANameMayHold)
{
    EXPECT_EQ(DatabaseNameInput(u"Otel;2024'"_s), u"Otel2024"_s);
    // Turkish letters are dropped like signs are, since a name holds ASCII letters only: Ç goes
    // from ÇAY, ğ and ı from Ocağı, then the blank, the quote and the dashes, which leaves AY, Oca
    // and _1.
    EXPECT_EQ(DatabaseNameInput(u"ÇAY Ocağı_1\"--"_s), u"AYOca_1"_s);
    // Nothing is refused here. The pieces left after the semicolon and the blanks are gone run
    // together into one word, which the field then takes as a plain name.
    EXPECT_EQ(DatabaseNameInput(u"x; DROP SCHEMA public"_s), u"xDROPSCHEMApublic"_s);
    EXPECT_EQ(DatabaseNameInput(QString()), QString());
}

TEST(DatabaseNames, ServerAndLoginNamesCannotCarryConnectionText)
{
    // A port may follow the server after a colon or a comma, and an IPv6 address stands in
    // brackets so that its own colons are not taken for the port's. Semicolon, equals sign and
    // quotes belong to the syntax of connection strings and are refused, as is a blank.
    const NameCase servers[] = {
        {"127.0.0.1", true},       {"db.otel.local:5432", true}, {"sunucu,5433", true},
        {"[::1]:5432", true},      {"", false},                  {"sunucu;sslmode=disable", false},
        {"sunucu 2", false},       {"sun'ucu", false},           {"host=evil", false},
        {"sunucu\"", false},
    };
    for (const NameCase& c : servers) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(IsValidServerName(QString::fromUtf8(c.text)), c.valid);
    }
    // Logins may hold a dot or a hyphen, which database names may not: otel.muhasebe passes here,
    // while a.db and OTEL-2 fail the database name check.
    const NameCase logins[] = {
        {"kavix", true},    {"otel.muhasebe", true}, {"user-2", true}, {"", false},
        {"a;b", false},     {"o'neil", false},       {"x=y", false},   {"iki kelime", false},
    };
    for (const NameCase& c : logins) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(IsValidLoginName(QString::fromUtf8(c.text)), c.valid);
    }
}

TEST(DatabaseNames, ConnectionStringsLoseTheirPasswordItems)
{
    // Each case pairs a connection string with the text that may be shown. Password and PWD both
    // count, in any case and with blanks around them. One separator goes with the item, so no
    // empty item stays behind, and the other items keep their order and spelling.
    const struct
    {
        QString text;
        QString shown;
    } cases[] = {
        {u"Provider=QPSQL;Data Source=db;Initial Catalog=OTEL;User ID=sa;Password=gizli;Cluster=k"_s,
         u"Provider=QPSQL;Data Source=db;Initial Catalog=OTEL;User ID=sa;Cluster=k"_s},
        {u"Provider=SQLOLEDB;PWD=gizli;Data Source=db"_s, u"Provider=SQLOLEDB;Data Source=db"_s},
        {u"Provider=SQLOLEDB.1; password = gizli ;Persist Security Info=True"_s,
         u"Provider=SQLOLEDB.1;Persist Security Info=True"_s},
        {u"Provider=QSQLITE;Data Source=/site/DB/SATIS.db"_s, u"Provider=QSQLITE;Data Source=/site/DB/SATIS.db"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(ConnectionStringWithoutPassword(c.text), c.shown);
    }
}

TEST(DatabaseNames, TheSwitchQuestionNamesTheCompany)
{
    // The two lines are split by a lone carriage return. The whole text is compared, so a line
    // feed in its place would fail here.
    EXPECT_EQ(SwitchQuestion(u"SATIS"_s),
              u"Açılıştaki Varsayılan Olarak Seçilen Şirket : SATIS\r"
              u"Tüm Kullanıcılar Sisteme Tekrar Girdiğinde Bu Şirkette Çalışacaklar ! Emin misiniz ?"_s);
}

// The database choice on a site, checked without the dialog.
class DatabaseChoiceTest : public DatabaseChoiceSite
{
protected:
    void SetUp() override
    {
        DatabaseChoiceSite::SetUp();
        // Starts as false so that a test can see who turned it on: a switch or a creation that
        // succeeds ends with true, a refused one leaves it as it is.
        RightsActive = false;
    }
};

TEST_P(DatabaseChoiceTest, ListsTheCompanyDatabasesOfTheSiteWithoutTheSetupAndLogDatabases)
{
    if (Backend() == SqlBackend::Postgres) {
        const QString other = OtherDatabase(u"KXL"_s);
        // Called for its effect, not for the string: the setup database has to be on the server,
        // or its absence from the list would prove nothing.
        ConnectionStringFor(u"VIDIVIZORU"_s);
        const QStringList names = ListServerDatabases(mLogin);
        // The list gives PostgreSQL names in lower case and contains() minds the case, so the
        // names made by the test are lowered before they are looked up.
        EXPECT_TRUE(names.contains(other.toLower())) << names.join(u',').toStdString();
        EXPECT_TRUE(names.contains(Catalog().toLower()));
        // PostgreSQL's own schemas and the setup and log databases stand on the server beside the
        // company databases, but a user must not be able to choose them.
        for (const QString& own : {u"public"_s, u"information_schema"_s, u"pg_catalog"_s, u"pg_toast"_s,
                                   u"vidivizoru"_s, u"autolog"_s})
            EXPECT_FALSE(names.contains(own)) << own.toStdString();
        EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    } else {
        // Empty files are enough: the list goes by name and by being a file, and does not ask
        // whether the content is a database.
        WriteFile(u"SATIS.db"_s, {});
        WriteFile(u"Arsiv.DB"_s, {});
        WriteFile(u"VIDIVIZORU.db"_s, {});
        WriteFile(u"AUTOLOG.db"_s, {});
        WriteFile(u"notlar.txt"_s, "not");
        QDir().mkpath(QDir(DbFolder()).filePath(u"ESKI.db"_s)); // a folder, not a file
        // The extension counts in either case, so Arsiv.DB is listed. The setup and log files, the
        // text file and the folder called ESKI.db are left out, and the names come sorted.
        EXPECT_EQ(ListDatabaseFiles(), (QStringList{u"Arsiv.DB"_s, u"SATIS.db"_s}));
    }
    EXPECT_TRUE(mDialogs.Messages().isEmpty()) << mDialogs.Texts().join(u'\n').toStdString();
}

TEST_P(DatabaseChoiceTest, AListStopsAtItsLimitInNameOrder)
{
    ConnectionDescriptor where;
    SessionSettings settings;
    QStringList made;
    // Made in the order C, A, B, so a list that merely followed the order of creation would fail
    // the checks below.
    for (const QString& prefix : {u"KXC"_s, u"KXA"_s, u"KXB"_s})
        made.append(OtherDatabase(prefix));
    if (Backend() == SqlBackend::Postgres) {
        where = *TestPostgresServer();
        settings.password = where.password;
    } else {
        where = ConnectionDescriptor::ForFile(QDir(DbFolder()).filePath(u"x.db"_s));
        // SQLite lists file names, so the names made need their extension for the comparison. The
        // x.db above only tells the dialect which folder to read.
        for (QString& name : made)
            name += u".db"_s;
    }
    // Other databases may stand beside these three, so they are picked out of the full list in the
    // order it gives, and the list as a whole is not compared.
    const QStringList all = DialectFor(Backend()).ListDatabases(where, settings, kDatabaseListLimit);
    QStringList expected;
    for (const QString& name : all) {
        if (made.contains(name, Qt::CaseInsensitive))
            expected.append(name);
    }
    ASSERT_EQ(expected.size(), 3);
    EXPECT_TRUE(expected[0].startsWith(u"kxa"_s, Qt::CaseInsensitive));
    EXPECT_TRUE(expected[2].startsWith(u"kxc"_s, Qt::CaseInsensitive));
    // The limit cuts the same ordered list: two gives the first two names of the full one. Zero
    // gives nothing, it does not mean without limit.
    const QStringList two = DialectFor(Backend()).ListDatabases(where, settings, 2);
    EXPECT_EQ(two, all.mid(0, 2));
    EXPECT_TRUE(DialectFor(Backend()).ListDatabases(where, settings, 0).isEmpty());
}

TEST_P(DatabaseChoiceTest, ASourceThatRefusesLeavesDatabaseIniAsItWas)
{
    const QByteArray before = DatabaseIniBytes();
    if (Backend() == SqlBackend::Postgres) {
        // A login the cluster does not know, a cluster database that is not there, and a
        // port where nothing listens.
        ServerLogin stranger = mLogin;
        stranger.login = u"kx_yok_kullanici"_s;
        try {
            ListServerDatabases(stranger);
            ADD_FAILURE() << "an unknown login listed databases";
        } catch (const EDatabaseError& error) {
            EXPECT_EQ(error.ErrorKind(), EDatabaseError::Kind::LoginFailed);
            EXPECT_TRUE(error.Message().startsWith(u"Veritabanı sunucusu bağlantıyı reddetti"_s))
                << error.Message().toStdString();
        }
        // The cluster database comes from Database.Ini and not from the ServerLogin, so the entry
        // is changed for one call and then put back for the cases that follow.
        WriteDatabaseIni(u"SQL Server Params"_s, u"PostgreSQL Veritabanı"_s, u"kx_olmayan_kume"_s);
        EXPECT_THROW(ListServerDatabases(mLogin), EDatabaseError);
        WriteDatabaseIni(u"SQL Server Params"_s, u"PostgreSQL Veritabanı"_s, TestPostgresServer()->cluster);
        ServerLogin closed = mLogin;
        closed.server = u"127.0.0.1:1"_s;
        try {
            ListServerDatabases(closed);
            ADD_FAILURE() << "a closed port listed databases";
        } catch (const EDatabaseError& error) {
            EXPECT_EQ(error.Message(), u"Veritabanı sunucusuna ulaşılamıyor: 127.0.0.1:1"_s);
        }
        // Selecting with the refused login stops before anything is written.
        EXPECT_THROW(SwitchDatabase(DatabaseMode::Server, Catalog(), stranger), EAbort);
        // Listing throws the error to its caller, while switching shows it as one message and ends
        // with EAbort.
        ASSERT_EQ(mDialogs.Messages().size(), 1);
        EXPECT_TRUE(mDialogs.Messages().front().text.startsWith(u"Veritabanı sunucusu bağlantıyı reddetti"_s));
        // The login and the cluster database go back to what they were.
        const QString cluster = TestPostgresServer()->cluster;
        ASSERT_EQ(Ini(u"SQL Server Params"_s, u"PostgreSQL Veritabanı"_s), cluster);
    } else {
        // Plain text lacks the header with which an SQLite file starts, so the file is there and
        // has the right extension but cannot be used as a database.
        WriteFile(u"BOZUK.db"_s, "Bu dosya bir veritabanı değil, yalnızca bir not.");
        const QByteArray iniBefore = DatabaseIniBytes();
        EXPECT_THROW(SwitchDatabase(DatabaseMode::File, u"BOZUK.db"_s, {}), EAbort);
        ASSERT_EQ(mDialogs.Messages().size(), 1);
        EXPECT_TRUE(mDialogs.Messages().front().text.startsWith(u"Veritabanı dosyası kullanılamıyor: BOZUK.db\n"_s))
            << mDialogs.Messages().front().text.toStdString();
        EXPECT_EQ(DatabaseIniBytes(), iniBefore);
        // A file that has gone meanwhile is refused too.
        mDialogs.Clear();
        EXPECT_THROW(SwitchDatabase(DatabaseMode::File, u"GITTI.db"_s, {}), EAbort);
        ASSERT_EQ(mDialogs.Messages().size(), 1);
        EXPECT_TRUE(mDialogs.Messages().front().text.startsWith(u"Veritabanı dosyası bulunamadı: "_s));
        EXPECT_EQ(DatabaseIniBytes(), before);
    }
    // Whatever the reason for the refusal, rights are not switched on for a database that was not
    // opened.
    EXPECT_FALSE(RightsActive);
}

TEST_P(DatabaseChoiceTest, NamesWithSemicolonsOrQuotesNeverReachTheConnection)
{
    const QByteArray before = DatabaseIniBytes();
    const QStringList names{u"SATIS;DROP"_s, u"SA'TIS"_s, u"SA\"TIS"_s, u"SATIS X"_s};
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        mDialogs.Clear();
        // The file page works with names that carry their extension, so .db is put on and the
        // wrong character stays in the part before it.
        if (Backend() == SqlBackend::Postgres)
            EXPECT_THROW(SwitchDatabase(DatabaseMode::Server, name, mLogin), EAbort);
        else
            EXPECT_THROW(SwitchDatabase(DatabaseMode::File, name + u".db"_s, {}), EAbort);
        ASSERT_EQ(mDialogs.Messages().size(), 1);
        EXPECT_TRUE(mDialogs.Messages().front().text.startsWith(
            u"Veritabanı adı harfle başlamalı; yalnızca harf, rakam ve _ içerebilir: "_s));
    }
    // A path in place of a file name.
    mDialogs.Clear();
    EXPECT_THROW(SwitchDatabase(DatabaseMode::File, u"../SATIS.db"_s, {}), EAbort);
    // The server page's own names.
    ServerLogin login = mLogin;
    login.server = u"127.0.0.1;sslmode=disable"_s;
    EXPECT_THROW(ListServerDatabases(login), ESystemError);
    mDialogs.Clear();
    EXPECT_THROW(SwitchDatabase(DatabaseMode::Server, u"SATIS"_s, login), EAbort);
    // The full list of messages is compared: the name check gives one text, and no connection
    // error may follow it.
    EXPECT_EQ(mDialogs.Texts(), QStringList{u"Sunucu adı geçersiz: 127.0.0.1;sslmode=disable"_s});
    login = mLogin;
    login.login = u"kavix' OR '1"_s;
    EXPECT_THROW(ListServerDatabases(login), ESystemError);
    mDialogs.Clear();
    EXPECT_THROW(CreateServerDatabase(u"SATIS"_s, login), EAbort);
    EXPECT_EQ(mDialogs.Texts(), QStringList{u"Kullanıcı adı geçersiz: kavix' OR '1"_s});
    mDialogs.Clear();
    EXPECT_THROW(CreateServerDatabase(u"SA;TIS"_s, mLogin), EAbort);
    // Compared once after all the refusals above, so not one of them may have changed a byte.
    EXPECT_EQ(DatabaseIniBytes(), before);
}

TEST_P(DatabaseChoiceTest, ASwitchNamesTheDatabaseInDatabaseIniAndOpensIt)
{
    const QString other = OtherDatabase(u"KXW"_s);
    if (Backend() == SqlBackend::Postgres) {
        ServerLogin login = mLogin;
        // The semicolon and the quote would end or split an item of a connection string, so this
        // password shows that the value comes through storing and reading whole.
        login.password = u"Gizli;Sifre'1"_s;
        SwitchDatabase(DatabaseMode::Server, other.toLower(), login);
        EXPECT_EQ(Ini(u"Database"_s, u"SQL Server 2000"_s), u"1"_s);
        EXPECT_EQ(Ini(u"SQL Server Params"_s, u"Database Name"_s), other.toLower());
        EXPECT_EQ(Ini(u"SQL Server Params"_s, u"Server Name"_s), mLogin.server);
        EXPECT_EQ(Ini(u"SQL Server Params"_s, u"Login Name"_s), mLogin.login);
        // The password is sealed, never written as typed or scrambled.
        EXPECT_FALSE(Ini(u"SQL Server Params"_s, u"Pswd Sealed"_s).isEmpty());
        EXPECT_TRUE(Ini(u"SQL Server Params"_s, u"Pswd Encrypted"_s).isEmpty());
        EXPECT_FALSE(DatabaseIniBytes().contains("Gizli"));
        EXPECT_EQ(ReadSqlPassword(), u"Gizli;Sifre'1"_s);
        EXPECT_TRUE(SqlServerMode);
        // An action file that is missing reads as empty text, so the check below fails with its
        // message instead of the test breaking off here.
        const QString actions = QString::fromUtf8([&] {
            QFile file(QDir(SitePath()).filePath(u"Actions/Sistem.Act"_s));
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }());
        EXPECT_TRUE(actions.contains(u"ADMIN Db:"_s + other.toLower() + u" Degistirdi."_s)) << actions.toStdString();
        EXPECT_FALSE(actions.contains(u"Gizli"_s));
    } else {
        SwitchDatabase(DatabaseMode::File, other + u".db"_s, {});
        EXPECT_EQ(Ini(u"Database"_s, u"SQL Server 2000"_s), u"0"_s);
        EXPECT_EQ(Ini(u"Hotel"_s, u"Veri Tabanı Dosyası"_s), u"DB\\"_s + other + u".db"_s);
        EXPECT_FALSE(SqlServerMode);
    }
    EXPECT_TRUE(Fsdm().DB.Connected());
    // PostgreSQL gives the name back in lower case, so the comparison leaves the case aside.
    EXPECT_EQ(DatabaseNameOfConnection(Fsdm().DB).compare(other, Qt::CaseInsensitive), 0)
        << DatabaseNameOfConnection(Fsdm().DB).toStdString();
    // These two name a database chosen for the current run alone, as the creation test below shows
    // with CompanyDbName. After a lasting switch they must be empty, so that the entries in
    // Database.Ini decide.
    EXPECT_TRUE(CompanyConnStr.isEmpty());
    EXPECT_TRUE(CompanyDbName.isEmpty());
    EXPECT_TRUE(RightsActive);
    EXPECT_TRUE(mDialogs.Messages().isEmpty()) << mDialogs.Texts().join(u'\n').toStdString();

    // A later start opens the same database.
    Fsdm().DB.Close();
    Fsdm().DB.Open();
    EXPECT_EQ(DatabaseNameOfConnection(Fsdm().DB).compare(other, Qt::CaseInsensitive), 0);
}

TEST_P(DatabaseChoiceTest, AnEmptyPasswordFieldUsesTheStoredPasswordOnlyForTheStoredLogin)
{
    // The password is stored first and the parameters loaded after it, because the stored login
    // below is put together from the globals SqlServerName and SqlLoginName.
    WriteSqlPassword(u"Kayitli1"_s);
    LoadConnectionParams();
    const ServerLogin stored{SqlServerName, SqlLoginName, {}};
    EXPECT_EQ(PasswordForLogin(stored), u"Kayitli1"_s);
    EXPECT_EQ(PasswordForLogin({SqlServerName, SqlLoginName, u"Yeni2"_s}), u"Yeni2"_s);
    // With another server or another login the empty field stays empty, so the stored password is
    // not sent where it was not stored for.
    EXPECT_TRUE(PasswordForLogin({u"baska.sunucu"_s, SqlLoginName, {}}).isEmpty());
    EXPECT_TRUE(PasswordForLogin({SqlServerName, u"baskasi"_s, {}}).isEmpty());
    const DatabaseChoiceStart start = ReadDatabaseChoiceStart();
    EXPECT_EQ(start.mode, Backend() == SqlBackend::Postgres ? DatabaseMode::Server : DatabaseMode::File);
    EXPECT_EQ(start.server, SqlServerName);
    EXPECT_EQ(start.login, SqlLoginName);
}

TEST_P(DatabaseChoiceTest, CreatingOnTheServerOpensTheNewDatabaseForThisRun)
{
    if (Backend() == SqlBackend::Sqlite) {
        // The dialog creates on the server only; the file page offers no creation.
        EXPECT_THROW(CreateServerDatabase(u"YENI"_s, {u""_s, u"kavix"_s, {}}), EAbort);
        // An empty server name fails the name check like a malformed one, and the message ends
        // right after its colon.
        EXPECT_EQ(mDialogs.Texts(), QStringList{u"Sunucu adı geçersiz: "_s});
        return;
    }
    // The test database's name with its first three characters replaced, which ties the new name
    // to this test.
    const QString name = u"KXN"_s + Catalog().mid(3);
    mDialogs.QueueConfirm(false); // Database.Ini keeps naming the test's database
    // The result is kept and asserted one line later: an assertion here could end the test before
    // the name is registered for dropping and leave the database on the server.
    const bool created = CreateServerDatabase(name, mLogin);
    ConnectionStringFor(name); // dropped with the test's own
    ASSERT_TRUE(created);
    EXPECT_EQ(mDialogs.Questions(),
              QStringList{u"Bu veritabanının açılışta otomatik olarak gelmesini ister misiniz.?"_s});
    EXPECT_EQ(Ini(u"SQL Server Params"_s, u"Database Name"_s), Catalog());
    // The answer was no, so the two places differ: Database.Ini still names the test's database,
    // and CompanyDbName names the new one for this run.
    EXPECT_EQ(CompanyDbName, name);
    EXPECT_TRUE(Fsdm().DB.Connected());
    EXPECT_EQ(DatabaseNameOfConnection(Fsdm().DB).compare(name, Qt::CaseInsensitive), 0);
    EXPECT_TRUE(DialectFor(Fsdm().DB).TableExists(Fsdm().DB, u"USER"_s));
    EXPECT_TRUE(Fsdm().DatabaseGenelBakimYapilmali);
    EXPECT_TRUE(RightsActive);
    EXPECT_EQ(Fsdm().DBSetup.Scalar(u"SELECT COUNT(*) FROM SIRKETLER WHERE SIRKETADI = ?"_s, {name}).toInt(), 1);
}

TEST_P(DatabaseChoiceTest, TheCompanyListStartsWithTheDatabaseInUse)
{
    // The first row of the list is expected to carry this name together with the connection string
    // of the open company connection.
    CurrentDbName = Catalog();
    Fsdm().DB.Open();
    ASSERT_FALSE(DialectFor(Fsdm().DBSetup).TableExists(Fsdm().DBSetup, u"SIRKETLER"_s));
    EXPECT_TRUE(CreateCompaniesTable());
    EXPECT_TRUE(CreateCompaniesTable()); // a second call adds nothing
    QSqlQuery rows = Fsdm().DBSetup.Exec(u"SELECT SIRKETADI, SIRKETCS FROM SIRKETLER"_s);
    ASSERT_TRUE(rows.next());
    EXPECT_EQ(rows.value(0).toString(), Catalog());
    EXPECT_EQ(rows.value(1).toString(), Fsdm().DB.ConnectionString());
    EXPECT_FALSE(rows.value(1).toString().contains(u"Password"_s, Qt::CaseInsensitive));
    EXPECT_FALSE(rows.next());
    EXPECT_TRUE(mDialogs.Messages().isEmpty()) << mDialogs.Texts().join(u'\n').toStdString();
}

TEST_P(DatabaseChoiceTest, ACompanyListThatCannotBeMadeIsShownWithItsReason)
{
    // The setup database is out of reach.
    Fsdm().DBSetup.BeforeConnect = [](TSorvanaDB& c) { c.SetConnectionString(QString()); };
    // An open connection would go on working. Closing it makes the next use connect anew, and the
    // hook then gives it an empty string.
    Fsdm().DBSetup.Close();
    EXPECT_FALSE(CreateCompaniesTable());
    EXPECT_EQ(mDialogs.Texts(), QStringList{u"Veritabanı bağlantı bilgileri tanımlı değil."_s});
}

TEST_P(DatabaseChoiceTest, ACompanyConnectionIsStoredOnlyWithoutAPasswordAndAfterTheUserAgrees)
{
    const QString plain = ConnectionStringFor(u"KXC"_s + Catalog().mid(3));
    mDialogs.QueueConfirm(true);
    EXPECT_TRUE(ConfirmCompanyConnection(u"Merkez"_s, plain));
    mDialogs.QueueConfirm(false);
    EXPECT_FALSE(ConfirmCompanyConnection(u"Merkez"_s, plain));
    EXPECT_EQ(mDialogs.Questions(), (QStringList{u"Merkez Adlı Şirketin Bağlantı Bilgisi Kaydedilsin mi ?"_s,
                                                 u"Merkez Adlı Şirketin Bağlantı Bilgisi Kaydedilsin mi ?"_s}));
    EXPECT_FALSE(ConfirmCompanyConnection(
        u"Merkez"_s, u"Provider=SQLOLEDB;Data Source=sunucu;Initial Catalog=OTEL;User ID=sa;Password=x"_s));
    EXPECT_FALSE(ConfirmCompanyConnection(u"Merkez"_s, u"anlamsiz metin"_s));
    EXPECT_EQ(mDialogs.Texts(),
              (QStringList{u"Bağlantı bilgisi şifre içeremez."_s, u"Bağlantı bilgisi anlaşılamadı."_s}));
    // Still the two questions from above: the string with a password and the unreadable text were
    // refused without asking the user.
    EXPECT_EQ(mDialogs.Questions().size(), 2);
}

} // namespace

// Tests written with TEST_P run only once their suite is instantiated, which happens here for both
// backends. The plain TEST cases above do not need it.
KAVIX_BOTH_BACKENDS(DatabaseChoiceTest);

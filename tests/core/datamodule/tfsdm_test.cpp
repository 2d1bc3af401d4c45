/*
 * Checks which database the data module's links open, and what happens when there is nothing to
 * open. The first half builds a TFSDM by hand over a fresh temporary site folder, so the outcome
 * hangs on application globals and on the Database.Ini found there. The second half takes a ready
 * module from its base fixture and repeats its tests on SQLite and on PostgreSQL. Settings have to
 * be in place before a link is opened; the checks then look at the link's default database, its
 * rows, the files on disk or the recorded dialogs. Datasets with no connection of their own are
 * covered in both halves, since they lean on a live module.
 */
#include "appglobals.h"
#include "connectionparams.h"
#include "dbtest.h"
#include "eabort.h"
#include "edatabaseerror.h"
#include "fakeservices.h"
#include "inifile.h"
#include "scripteddialogs.h"
#include "sitefolder.h"
#include "tddset.h"
#include "tddtransaction.h"
#include "tfield.h"
#include "tfsdm.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Gives each test its own site folder and a known set of globals, so no settings or database files
// carry over from the test before. The module itself is left to the test body, because several
// tests change globals or the ini file before they build it.
class TFSDMStart : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here ends SetUp and keeps the test body from running, so nothing is
        // written relative to an invalid folder.
        ASSERT_TRUE(mSite.isValid());
        SetSiteFolder(mSite.path());
        // The reset comes ahead of the assignments below, which it could otherwise undo, and
        // InitProcessValues runs last so that it finds them set.
        ResetAppGlobals();
        ModuleIniSection = QStringLiteral("Hotel");
        ProgName = QStringLiteral("KAVIX");
        ModuleNo = 8;
        TFSDM::InitProcessValues();
    }
    void TearDown() override
    {
        // Runs before the members are destroyed, so the site folder is already cleared when
        // QTemporaryDir deletes the directory it pointed to.
        SetSiteFolder(QString());
        ResetAppGlobals();
    }

    QString SitePath(const QString& name) const { return QDir(mSite.path()).filePath(name); }

    // Members are built in this order and destroyed in reverse: mDialogs has to stand before
    // mScope, which is constructed from it and must go first.
    QTemporaryDir mSite;
    ScriptedDialogs mDialogs;
    DialogsScope mScope{mDialogs};
};

TEST_F(TFSDMStart, FirstStartOpensTheEmbeddedDatabaseWithoutAsking)
{
    TFSDM dm;
    // Building the module is enough to publish it through the global pointer; no link has been
    // opened yet.
    EXPECT_EQ(FSDM, &dm);
    dm.DB.Open();
    EXPECT_TRUE(dm.DB.Connected());
    EXPECT_EQ(dm.DB.Backend(), SqlBackend::Sqlite);
    EXPECT_TRUE(QFileInfo::exists(SitePath(QStringLiteral("DB/SORVANA.db"))));
    EXPECT_TRUE(mDialogs.FormsShown().isEmpty());
    EXPECT_TRUE(mDialogs.Messages().isEmpty());

    IniFile ini(SitePath(QStringLiteral("Database.Ini")));
    // The test wrote no ini file, so this value comes from the start itself. The empty default
    // makes a missing key fail the comparison instead of passing as "0".
    EXPECT_EQ(ini.ReadString(QStringLiteral("Database"), QStringLiteral("SQL Server 2000"), {}), QStringLiteral("0"));
    // Masks out all but the group and other read bits and expects none left, so only the owner may
    // read the settings file.
    EXPECT_EQ(QFileInfo(SitePath(QStringLiteral("Database.Ini"))).permissions()
                  & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
              QFileDevice::Permissions());

    // The setup database travels with the company file.
    dm.DB.Exec(QStringLiteral("CREATE TABLE VIDIVIZORU.DBO.SIRKETLER (SIRKETADI NVARCHAR(50))"));
    // Leaves out the schema between the two dots, while the CREATE above spells out DBO. Both
    // forms have to reach the one table that DBSetup then reads by its bare name.
    dm.DB.Exec(QStringLiteral("INSERT INTO VIDIVIZORU..SIRKETLER (SIRKETADI) VALUES (N'Otel')"));
    dm.DBSetup.Open();
    EXPECT_EQ(dm.DBSetup.Scalar(QStringLiteral("SELECT SIRKETADI FROM SIRKETLER")).toString(), QStringLiteral("Otel"));
}

TEST_F(TFSDMStart, EmptyServerSettingsOpenTheDatabaseChoice)
{
    // "1" turns away from the embedded database, yet no server name or login is written, so no
    // connection string can be put together.
    WriteDatabaseIni(QStringLiteral("Database"), QStringLiteral("SQL Server 2000"), QStringLiteral("1"));
    TFSDM dm;
    {
        // Stands in for the choice screen only inside this block. Once it goes out of scope, the
        // second Open below takes the path without a screen.
        FakeEditors editors;
        // Written out as try and catch because EXPECT_THROW checks the type alone, and the kind of
        // error matters here too.
        try {
            dm.DB.Open();
            FAIL() << "no connection string, nothing to open";
        } catch (const EDatabaseError& error) {
            EXPECT_EQ(error.ErrorKind(), EDatabaseError::Kind::NotConnected);
        }
        EXPECT_EQ(editors.databaseChoices, 1);
    }

    // Without the choice screen the user is told so.
    EXPECT_THROW(dm.DB.Open(), EDatabaseError);
    EXPECT_TRUE(mDialogs.Texts().contains(QStringLiteral("Veritabanı seçim ekranı bu sürümde henüz yok.")))
        << mDialogs.Texts().join(u'|').toStdString();
}

TEST_F(TFSDMStart, CompanyConnectionWinsOverTheIniFile)
{
    // Set before the module is built. The default database expected below is the file's base name,
    // so FIRMA.db gives FIRMA.
    CompanyConnStr = QStringLiteral("Provider=QSQLITE;Data Source=%1").arg(SitePath(QStringLiteral("FIRMA.db")));
    TFSDM dm;
    dm.DB.Open();
    EXPECT_EQ(dm.DB.DefaultDatabase(), QStringLiteral("FIRMA"));
    EXPECT_TRUE(QFileInfo::exists(SitePath(QStringLiteral("FIRMA.db"))));
}

TEST_F(TFSDMStart, HotelLinkNeedsTheUsersBranch)
{
    TFSDM dm;
    UserBranchId.clear();
    // With an empty branch the link gives up with EAbort, and the reason reaches the user as
    // exactly one message.
    EXPECT_THROW(dm.DBEnt.Open(), EAbort);
    ASSERT_EQ(mDialogs.Messages().size(), 1);
    EXPECT_EQ(mDialogs.Messages()[0].text, QStringLiteral("Kullanıcı Şubesi Belirlenmemiş ! Ent DB Açılamaz."));
}

TEST_F(TFSDMStart, HotelLinkReadsTheBranchRowAsABoundNumber)
{
    TFSDM dm;
    const QString hotelFile = SitePath(QStringLiteral("OTEL.db"));
    dm.DB.Exec(QStringLiteral("CREATE TABLE SUBELER (SUBEID INT, HOTELCONNSTR NVARCHAR(255))"));
    // The connection string goes in as a parameter, so the temporary path needs no quoting inside
    // the SQL.
    dm.DB.Exec(QStringLiteral("INSERT INTO SUBELER (SUBEID, HOTELCONNSTR) VALUES (?, ?)"),
               {3, QStringLiteral("Provider=QSQLITE;Data Source=%1").arg(hotelFile)});
    // Pasted into the query as text, this would still match branch 3 and open the hotel file.
    // Bound as a number it is no valid branch, hence the EAbort.
    UserBranchId = QStringLiteral("3 OR 1=1");
    EXPECT_THROW(dm.DBEnt.Open(), EAbort);
    // The same module is used again: a refused Open must leave DBEnt able to open once the branch
    // is right.
    UserBranchId = QStringLiteral("3");
    dm.DBEnt.Open();
    EXPECT_EQ(dm.DBEnt.DefaultDatabase(), QStringLiteral("OTEL"));
}

TEST_F(TFSDMStart, DatasetsWithoutAConnectionNeedTheDataModule)
{
    {
        TFSDM dm;
        dm.DB.Exec(QStringLiteral("CREATE TABLE KASA (KASAID INT, ADI NVARCHAR(20))"));
        dm.DB.Exec(QStringLiteral("INSERT INTO KASA (KASAID, ADI) VALUES (1, N'Merkez')"));
        // Gets no connection assigned and still finds KASA through the living module. Declared
        // after dm, it is destroyed before the module it depends on.
        TDDSet ds;
        ds.eTableName = QStringLiteral("KASA");
        ds.Open();
        EXPECT_EQ(ds.FieldByName(QStringLiteral("ADI")).AsString(), QStringLiteral("Merkez"));
    }
    // The module is gone, and with it the connection such datasets take.
    TDDSet orphan;
    orphan.eTableName = QStringLiteral("KASA");
    try {
        orphan.Open();
        FAIL() << "a dataset without a connection cannot open";
    } catch (const ESystemError& error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Veri kümesinin bağlantısı tanımlı değil."));
    }
}

TEST_F(TFSDMStart, AutoLogFollowsTheMainConnection)
{
    TFSDM dm;
    // No settings for this link are given, so it takes the backend of the main connection and its
    // own database name, AUTOLOG.
    dm.DBAutoLog.Open();
    EXPECT_EQ(dm.DBAutoLog.DefaultDatabase(), QStringLiteral("AUTOLOG"));
    EXPECT_EQ(dm.DBAutoLog.Backend(), SqlBackend::Sqlite);
}

} // namespace

namespace {

// Runs against the test database of the current backend, with the module and a direct connection
// supplied by the base fixture. Db() serves to prepare tables and to check from outside what the
// module wrote.
class TFSDMServer : public FsdmTest
{
protected:
    // Points Database.Ini at the test database's server (or folder) and returns the name
    // under which TestServerConnection finds the test database.
    QString ConfigureIni()
    {
        // SQLite databases are files, so the name returned is a full path ending in .db; on the
        // server the bare catalogue name is enough.
        if (Backend() == SqlBackend::Sqlite) {
            WriteDatabaseIni(QStringLiteral("Database"), QStringLiteral("SQL Server 2000"), QStringLiteral("0"));
            return QDir(TempPath()).filePath(Catalog() + QStringLiteral(".db"));
        }
        // Dereferenced without a check, so a configured test server is a precondition of the
        // PostgreSQL run.
        const ConnectionDescriptor server = *TestPostgresServer();
        WriteDatabaseIni(QStringLiteral("Database"), QStringLiteral("SQL Server 2000"), QStringLiteral("1"));
        WriteDatabaseIni(QStringLiteral("SQL Server Params"), QStringLiteral("Server Name"), server.server);
        WriteDatabaseIni(QStringLiteral("SQL Server Params"), QStringLiteral("Login Name"), server.user);
        WriteDatabaseIni(QStringLiteral("SQL Server Params"), QStringLiteral("PostgreSQL Veritabanı"), server.cluster);
        return Catalog();
    }
};

TEST_P(TFSDMServer, TestServerConnectionFindsOnlyExistingDatabases)
{
    const QString existing = ConfigureIni();
    EXPECT_TRUE(TestServerConnection(existing));
    // SQLite normally creates a missing file when it is opened, so a careless probe would answer
    // true and leave YOK.db behind. The last check looks for that file.
    EXPECT_FALSE(TestServerConnection(Backend() == SqlBackend::Sqlite
                                          ? QDir(TempPath()).filePath(QStringLiteral("YOK.db"))
                                          : QStringLiteral("KXT_NO_SUCH_DATABASE")));
    // Asking must not create what it asks about.
    EXPECT_FALSE(QFileInfo::exists(QDir(TempPath()).filePath(QStringLiteral("YOK.db"))));
}

TEST_P(TFSDMServer, HotelLinkColumnsAreAddedOncePerSite)
{
    Db().Exec(QStringLiteral("CREATE TABLE CONFIG (CONFIGID INT IDENTITY(1,1) NOT NULL PRIMARY KEY, PROGNAME NVARCHAR(50), "
                             "SECTIONSTR NVARCHAR(200), KEYNAME NVARCHAR(200), VALUESTR NVARCHAR(200), TYPES SMALLINT, "
                             "ALTERNATIVES NVARCHAR(255))"));
    Db().Exec(QStringLiteral("CREATE TABLE SUBELER (SUBEID INT NOT NULL PRIMARY KEY, HOTELCONNSTR NVARCHAR(255))"));
    // Stores the same connection string that `hotel` gets below, so DBEnt and `hotel` work on one
    // database and each sees the other's changes.
    Db().Exec(QStringLiteral("INSERT INTO SUBELER (SUBEID, HOTELCONNSTR) VALUES (?, ?)"),
              {1, ConnectionStringFor(QStringLiteral("KXH_%1").arg(Catalog()))});
    UserBranchId = QStringLiteral("1");

    TSorvanaDB hotel(QStringLiteral("HOTEL"));
    hotel.SetConnectionString(ConnectionStringFor(QStringLiteral("KXH_%1").arg(Catalog())));
    // The three tables start without FHESAPID. One ALTER for each gives the count of 3 expected
    // after the first Open.
    hotel.Exec(QStringLiteral("CREATE TABLE DEPGGMUH (ID INT)"));
    hotel.Exec(QStringLiteral("CREATE TABLE FATISL (ID INT)"));
    hotel.Exec(QStringLiteral("CREATE TABLE PANDEPTGG (ID INT)"));

    int alters = 0;
    // Has to be set before Open, since the columns are added while the link connects.
    Fsdm().DBEnt.OnExecuted = [&](const QString& sql, qint64) {
        if (sql.startsWith(QLatin1String("ALTER"), Qt::CaseInsensitive))
            ++alters;
    };
    Fsdm().DBEnt.Open();
    EXPECT_EQ(alters, 3);
    // Names a column the CREATE above did not make, so this insert throws unless the ALTER really
    // took effect.
    hotel.Exec(QStringLiteral("INSERT INTO DEPGGMUH (ID, FHESAPID) VALUES (1, 2)"));

    // The counter is not reset, so a second round of ALTERs on reconnecting would show as 6.
    Fsdm().DBEnt.Close();
    Fsdm().DBEnt.Open();
    EXPECT_EQ(alters, 3) << "the columns are added once, not on every connect";
}

TEST_P(TFSDMServer, DatasetsWithoutAConnectionWorkOnTheCompanyDatabase)
{
    // The first column is no key, so new rows draw no counter.
    Db().Exec(QStringLiteral("CREATE TABLE KASA (ADI NVARCHAR(20), KASAID INT)"));
    Db().Exec(QStringLiteral("INSERT INTO KASA (ADI, KASAID) VALUES (N'Merkez', 1)"));

    TDDSet single;
    single.eTableName = QStringLiteral("KASA");
    single.Open();
    // Compares addresses: the dataset must use the module's own connection object, not another one
    // to the same database.
    EXPECT_EQ(single.Connection(), &Fsdm().DB);
    EXPECT_EQ(single.FieldByName(QStringLiteral("ADI")).AsString(), QStringLiteral("Merkez"));
    single.Append();
    single.FieldByName(QStringLiteral("ADI")).SetAsString(QStringLiteral("Bar"));
    single.FieldByName(QStringLiteral("KASAID")).SetAsInteger(2);
    single.Post();
    EXPECT_EQ(Db().Scalar(QStringLiteral("SELECT ADI FROM KASA WHERE KASAID = 2")).toString(), QStringLiteral("Bar"));

    // A batch group of such datasets writes there too, at the group's post.
    TDDTransaction group;
    group.SetCachedUpdates(true);
    TDDSet grouped;
    grouped.eTableName = QStringLiteral("KASA");
    // Joins the group before it opens; group.Open() then opens the dataset, which is never opened
    // by itself.
    grouped.SeteTransaction(&group);
    group.Open();
    grouped.Append();
    grouped.FieldByName(QStringLiteral("ADI")).SetAsString(QStringLiteral("Teras"));
    grouped.FieldByName(QStringLiteral("KASAID")).SetAsInteger(3);
    // Ends the edit but leaves the row in the cache, so the table still counts 2: Merkez and Bar.
    // Only group.Post() writes Teras.
    grouped.Post();
    EXPECT_EQ(Db().Scalar(QStringLiteral("SELECT COUNT(*) FROM KASA")).toInt(), 2) << "held until the group posts";
    group.Post();
    EXPECT_EQ(Db().Scalar(QStringLiteral("SELECT ADI FROM KASA WHERE KASAID = 3")).toString(), QStringLiteral("Teras"));
}

KAVIX_BOTH_BACKENDS(TFSDMServer);

} // namespace

/*
 * Lets the user pick the company database: candidates are listed from the site's DB folder or a
 * PostgreSQL server, the chosen one is opened once as a test, then it is recorded in Database.Ini
 * and the main connection reopens on it. It can also create a new server database and fill the
 * SIRKETLER table of companies. Server and login names pass a pattern check before they enter a
 * connection descriptor, and the password travels apart from it. Switching and creating share the
 * global connection values that LoadConnectionParams fills, so the order is fixed: check, write,
 * drop the old values, open.
 */
#include "databasechoice.h"

#include "appglobals.h"
#include "auditlog.h"
#include "connectiondescriptor.h"
#include "connectionparams.h"
#include "dialogroutines.h"
#include "eabort.h"
#include "edatabaseerror.h"
#include "schemabuilder.h"
#include "settings.h"
#include "sitefolder.h"
#include "sqldialect.h"
#include "sqlroutines.h"
#include "tabledefs.h"
#include "tfsdm.h"
#include "transactionscope.h"
#include "tsorvanadb.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>

using namespace Qt::StringLiterals;

namespace {

const QString kParams = u"SQL Server Params"_s;
// The listing waits longer for a server than a working connection does (seconds).
constexpr int kListConnectTimeout = 50;
constexpr int kListCommandTimeout = 100;

// The setup and log databases live beside the companies but are none.
bool IsCompanyDatabase(const QString& name)
{
    // completeBaseName drops just the last suffix, so the file "AUTOLOG.db" and the bare server
    // name "autolog" are both recognised.
    const QString base = QFileInfo(name).completeBaseName();
    return base.compare(u"VIDIVIZORU"_s, Qt::CaseInsensitive) != 0 &&
           base.compare(u"AUTOLOG"_s, Qt::CaseInsensitive) != 0;
}

QStringList CompanyDatabases(const QStringList& names)
{
    QStringList companies;
    for (const QString& name : names) {
        if (IsCompanyDatabase(name))
            companies.append(name);
    }
    return companies;
}

QString InvalidNameText(const QString& name)
{
    return u"Veritabanı adı harfle başlamalı; yalnızca harf, rakam ve _ içerebilir: %1"_s.arg(name);
}

// Ends the action when the server page holds a name that could reach the connection as
// more than a name.
void CheckServerLogin(const ServerLogin& login)
{
    if (!IsValidServerName(login.server))
        AbortWithError(u"Sunucu adı geçersiz: %1"_s.arg(login.server));
    if (!IsValidLoginName(login.login))
        AbortWithError(u"Kullanıcı adı geçersiz: %1"_s.arg(login.login));
}

// The cluster the server page reaches; the password is supplied apart.
ConnectionDescriptor ServerDescriptor(const ServerLogin& login, const QString& database = {})
{
    ConnectionDescriptor descriptor;
    descriptor.backend = SqlBackend::Postgres;
    descriptor.server = login.server.trimmed();
    descriptor.user = login.login.trimmed();
    descriptor.catalog = database;
    const QString cluster = ReadDatabaseIni(kParams, u"PostgreSQL Veritabanı"_s,
                                            QString::fromLatin1(kDefaultPostgresCluster));
    // The default passed to the read covers a missing key; this covers a key that is present but
    // empty.
    descriptor.cluster = cluster.isEmpty() ? QString::fromLatin1(kDefaultPostgresCluster) : cluster;
    return descriptor;
}

QString DatabaseFolder()
{
    return ResolveSitePath(u"DB"_s);
}

// Opens the chosen file once as the company connection would, so that a file that is no
// database is refused before Database.Ini names it.
void CheckDatabaseFile(const QString& fileName)
{
    // Only a bare file name is taken, since a separator could lead out of the DB folder. The part
    // before the last suffix must be a plain database name: "FIRMA.db" passes, "A.B.db" fails
    // because its base "A.B" holds a dot.
    if (fileName.contains(u'/') || fileName.contains(u'\\') || !fileName.endsWith(u".db"_s, Qt::CaseInsensitive) ||
        !IsValidDatabaseName(QFileInfo(fileName).completeBaseName()))
        AbortWithError(InvalidNameText(fileName));
    const QString path = QDir(DatabaseFolder()).filePath(fileName);
    if (!QFileInfo(path).isFile())
        AbortWithError(u"Veritabanı dosyası bulunamadı: %1"_s.arg(path));
    static int serial = 0;
    // Qt connections are registered by name, and reusing a name replaces the earlier connection,
    // so each check gets its own number.
    const QString connection = u"CheckDatabaseFile-%1"_s.arg(++serial);
    ConnectionDescriptor descriptor = ConnectionDescriptor::ForFile(path);
    // An emptied file would open as a new, empty database.
    if (const QString problem = DialectFor(descriptor.backend).ExistingDatabaseProblem(descriptor); !problem.isEmpty())
        AbortWithError(u"Veritabanı dosyası kullanılamıyor: %1\n%2"_s.arg(fileName, problem));
    descriptor.catalog = QFileInfo(path).completeBaseName();
    QString failure;
    {
        QStringList attached;
        try {
            // Another terminal may hold the file for a moment.
            SessionSettings settings;
            settings.lockWaitMs = 5000;
            DialectFor(SqlBackend::Sqlite).OpenConnection(connection, descriptor, settings, attached);
            // The false argument fetches the handle without trying to open it again. The handle is
            // a temporary, gone before removeDatabase runs below.
            QSqlDatabase::database(connection, false).close();
        } catch (const EDatabaseError& error) {
            SaveErrorLog(u"Veritabanı dosyası açılamadı: %1: %2"_s.arg(path, ErrorLogText(error)));
            failure = error.Message();
        }
    }
    // removeDatabase must run when no handle to the connection is alive, hence the inner block
    // above. The failure text is carried out of that block so that the connection is removed
    // before the action is aborted.
    QSqlDatabase::removeDatabase(connection);
    if (!failure.isEmpty())
        AbortWithError(u"Veritabanı dosyası kullanılamıyor: %1\n%2"_s.arg(fileName, failure));
}

// Opens the chosen database once, so that a server that refuses or a database that is
// gone is told before Database.Ini names it.
void CheckServerDatabase(const QString& name, const ServerLogin& login)
{
    // Kept outside the block so that the probe is destroyed before AbortWithError leaves the
    // function.
    QString failure;
    {
        TSorvanaDB probe(u"CheckServerDatabase"_s);
        probe.SetConnectionString(ServerDescriptor(login, name).ToString());
        probe.SetPassword(PasswordForLogin(login));
        try {
            probe.Open();
        } catch (const EDatabaseError& error) {
            SaveErrorLog(u"Veritabanı açılamadı: %1: %2"_s.arg(name, ErrorLogText(error)));
            failure = error.Message();
        }
        probe.SetPassword(QString());
    }
    if (!failure.isEmpty())
        AbortWithError(failure);
}

// Database.Ini gets the server page: mode, server, login and the sealed password.
void WriteServerLogin(const ServerLogin& login)
{
    // Resolved before the first write, while SqlServerName, SqlLoginName and the sealed password
    // still belong together. An empty result makes WriteSqlPassword remove the sealed value.
    const QString password = PasswordForLogin(login);
    WriteDatabaseIni(u"Database"_s, u"SQL Server 2000"_s, u"1"_s);
    // Set here as well as in the file, because CreateServerDatabase goes on without calling
    // LoadConnectionParams itself.
    SqlServerMode = true;
    CompanyDbName.clear();
    WriteDatabaseIni(kParams, u"Server Name"_s, login.server.trimmed());
    WriteSqlPassword(password);
    WriteDatabaseIni(kParams, u"Login Name"_s, login.login.trimmed());
}

TFSDM& MainDataModule()
{
    if (!FSDM)
        throw ESystemError(u"Ana veri modülü oluşturulmadı."_s);
    return *FSDM;
}

} // namespace

// The pattern wants an ASCII letter first, then up to 62 letters, digits or underscores:
// "FIRMA_2024" passes, "2024FIRMA" and an empty name do not.
bool IsValidDatabaseName(const QString& name)
{
    static const QRegularExpression plain(u"^[A-Za-z][A-Za-z0-9_]{0,62}$"_s);
    return plain.match(name).hasMatch();
}

// Filters typed text character by character but does not judge the result: "1 Şirket_A" becomes
// "1irket_A", which IsValidDatabaseName still refuses for its leading digit.
QString DatabaseNameInput(const QString& typed)
{
    QString kept;
    for (const QChar c : typed) {
        const char16_t u = c.unicode();
        if ((u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') || u == u'_')
            kept.append(c);
    }
    return kept;
}

// Takes a bracketed numeric address or a host name, then optionally ":" or "," and one to five
// digits, as in "db1,5433". A ";" or "=" cannot match, so "db1;Pwd=x" is refused and cannot add an
// item to the connection string. Outer blanks are ignored here, so code that uses the name must
// trim it too, as ServerDescriptor and WriteServerLogin do.
bool IsValidServerName(const QString& server)
{
    static const QRegularExpression host(
        u"^(\\[[0-9A-Fa-f:.]+\\]|[A-Za-z0-9]([A-Za-z0-9._-]{0,252}))([:,][0-9]{1,5})?$"_s);
    return host.match(server.trimmed()).hasMatch();
}

bool IsValidLoginName(const QString& login)
{
    static const QRegularExpression name(u"^[A-Za-z0-9_.-]{1,63}$"_s);
    return name.match(login.trimmed()).hasMatch();
}

DatabaseChoiceStart ReadDatabaseChoiceStart()
{
    // Must come first: it fills SqlServerName and SqlLoginName, which are copied below.
    LoadConnectionParams();
    DatabaseChoiceStart start;
    bool number = false;
    const int mode = ReadDatabaseIni(u"Database"_s, u"SQL Server 2000"_s, u"1"_s).trimmed().toInt(&number);
    // Only a readable 0 selects file mode; a missing key, "2" or text that is no number gives
    // server mode.
    start.mode = number && mode == 0 ? DatabaseMode::File : DatabaseMode::Server;
    start.server = SqlServerName;
    start.login = SqlLoginName;
    return start;
}

// A typed password wins. The stored one is used only when server and login, trimmed, equal the
// loaded values exactly, case included, so it is not sent to a different server or under another
// login. A stored password that cannot be opened counts as empty instead of raising an error.
QString PasswordForLogin(const ServerLogin& login)
{
    if (!login.password.isEmpty())
        return login.password;
    if (login.server.trimmed() != SqlServerName || login.login.trimmed() != SqlLoginName)
        return {};
    try {
        return SqlPasswordForLogin();
    } catch (const ESystemError&) {
        return {};
    }
}

QStringList ListDatabaseFiles()
{
    // ForFile takes a file path, so the folder is handed over through a file name inside it.
    const ConnectionDescriptor folder = ConnectionDescriptor::ForFile(QDir(DatabaseFolder()).filePath(u"x.db"_s));
    return CompanyDatabases(DialectFor(SqlBackend::Sqlite).ListDatabases(folder, {}, -1));
}

// Makes the same name checks as CheckServerLogin but throws ESystemError, leaving it to the caller
// how to report it.
QStringList ListServerDatabases(const ServerLogin& login)
{
    if (!IsValidServerName(login.server))
        throw ESystemError(u"Sunucu adı geçersiz: %1"_s.arg(login.server));
    if (!IsValidLoginName(login.login))
        throw ESystemError(u"Kullanıcı adı geçersiz: %1"_s.arg(login.login));
    SessionSettings settings;
    settings.password = PasswordForLogin(login);
    settings.connectTimeout = kListConnectTimeout;
    settings.commandTimeout = kListCommandTimeout;
    // Two more than the limit, so that the setup and log databases never cut it short.
    const QStringList names =
        DialectFor(SqlBackend::Postgres).ListDatabases(ServerDescriptor(login), settings, kDatabaseListLimit + 2);
    // Cuts the list back to the limit when the two extra places were taken by companies.
    return CompanyDatabases(names).mid(0, kDatabaseListLimit);
}

QString SwitchQuestion(const QString& name)
{
    return u"Açılıştaki Varsayılan Olarak Seçilen Şirket : "_s + name + u"\r"_s +
           u"Tüm Kullanıcılar Sisteme Tekrar Girdiğinde Bu Şirkette Çalışacaklar ! Emin misiniz ?"_s;
}

// The checks come before the main connection is closed and the choice is written, so a refused
// database leaves the current company open. In server mode `name` is a bare database name; in file
// mode it includes the ".db" suffix.
void SwitchDatabase(DatabaseMode mode, const QString& name, const ServerLogin& login)
{
    TFSDM& fsdm = MainDataModule();
    if (mode == DatabaseMode::Server) {
        CheckServerLogin(login);
        if (!IsValidDatabaseName(name))
            AbortWithError(InvalidNameText(name));
        CheckServerDatabase(name, login);
    } else {
        CheckDatabaseFile(name);
    }

    fsdm.DB.Close();
    if (mode == DatabaseMode::Server) {
        WriteServerLogin(login);
        WriteDatabaseIni(kParams, u"Database Name"_s, name);
        LogAction(u"Sistem.Act"_s, fsdm.User + u" Db:"_s + name + u" Degistirdi."_s);
    } else {
        WriteDatabaseIni(u"Database"_s, u"SQL Server 2000"_s, u"0"_s);
        SqlServerMode = false;
        // Stored relative to the site folder, for example "DB\FIRMA.db", in the section of the
        // current module.
        WriteDatabaseIni(ModuleIniSection, u"Veri Tabanı Dosyası"_s, u"DB\\"_s + name);
    }
    // The old company's cached settings and names are dropped and the file just written is loaded
    // before Open; opening earlier would still find the old server and database values.
    ConfigCacheClear();
    CompanyConnStr.clear();
    CompanyDbName.clear();
    LoadConnectionParams();
    fsdm.DB.Open();
    RightsActive = true;
    fsdm.SetMainCaption();
}

bool CreateServerDatabase(const QString& name, const ServerLogin& login)
{
    TFSDM& fsdm = MainDataModule();
    CheckServerLogin(login);
    if (!IsValidDatabaseName(name))
        AbortWithError(InvalidNameText(name));
    // Written before the creation, because DMDatabaseYarat is given the name but no login. These
    // entries therefore stay in Database.Ini even when false is returned.
    WriteServerLogin(login);
    ConfigCacheClear();
    if (!fsdm.DMDatabaseYarat(name, u"NULL"_s, u"NULL"_s))
        return false;
    // The new database is the company of this run, whatever Database.Ini names.
    CompanyConnStr.clear();
    CompanyDbName = name;
    fsdm.DB.Open();
    PrepareLanguageTables();
    RightsActive = true;
    fsdm.SetMainCaption();
    fsdm.DatabaseGenelBakimYapilmali = true;
    return true;
}

// Can be called again without harm to existing data: a table that exists is kept, and the first
// row is added only when the table is empty. An ESystemError is logged, shown and turned into
// false.
bool CreateCompaniesTable()
{
    TFSDM& fsdm = MainDataModule();
    TSorvanaDB& setup = fsdm.DBSetup;
    try {
        const schema::TableDef* companies = schema::FindTable("SIRKETLER", schema::Database::Setup);
        if (!companies)
            throw ESystemError(u"SIRKETLER tablo tanımı bulunamadı."_s);
        if (!DialectFor(setup).TableExists(setup, u"SIRKETLER"_s)) {
            // A build that fails reports its reason itself.
            CreateTableFromDataSet(*companies, &setup);
            // The table is looked up again because success is judged by its presence, not by a
            // result of the build call.
            if (!DialectFor(setup).TableExists(setup, u"SIRKETLER"_s))
                return false;
        }
        // The database in use is the first company; its string never carries the password.
        TransactionScope insert(setup);
        if (setup.Scalar(u"SELECT COUNT(*) FROM SIRKETLER"_s).toLongLong() == 0)
            setup.Exec(u"INSERT INTO SIRKETLER (SIRKETADI,SIRKETCS) VALUES (?, ?)"_s,
                       {CurrentDbName, ConnectionStringWithoutPassword(fsdm.DB.ConnectionString())});
        insert.Commit();
        return true;
    } catch (const ESystemError& error) {
        SaveErrorLog(u"SIRKETLER oluşturulamadı: "_s + ErrorLogText(error));
        ShowMsg(error.Message());
        return false;
    }
}

// Splits at ";" and compares the trimmed text before the first "=", ignoring case: "Server=db1;
// PWD=x;User=a" becomes "Server=db1;User=a". Other items keep their text and order, empty ones
// included.
QString ConnectionStringWithoutPassword(const QString& text)
{
    QStringList kept;
    for (const QString& item : text.split(u';')) {
        const QString key = item.section(u'=', 0, 0).trimmed();
        if (key.compare(u"Password"_s, Qt::CaseInsensitive) == 0 || key.compare(u"Pwd"_s, Qt::CaseInsensitive) == 0)
            continue;
        kept.append(item);
    }
    return kept.join(u';');
}

// Saves nothing itself; true means the text could be parsed, carries no password and the user
// agreed.
bool ConfirmCompanyConnection(const QString& companyName, const QString& connectionString)
{
    const std::optional<ConnectionDescriptor> descriptor = ConnectionDescriptor::Parse(connectionString);
    if (!descriptor) {
        ShowMsg(u"Bağlantı bilgisi anlaşılamadı."_s);
        return false;
    }
    // Pwd is looked up in the raw text in addition to the parsed password. Only a non-empty value
    // is refused, so an item such as "Pwd=" passes.
    if (!descriptor->password.isEmpty() ||
        !ConnectionStringValue(connectionString, u"Pwd"_s).isEmpty()) {
        ShowMsg(u"Bağlantı bilgisi şifre içeremez."_s);
        return false;
    }
    return Confirm(companyName + u" Adlı Şirketin Bağlantı Bilgisi Kaydedilsin mi ?"_s);
}

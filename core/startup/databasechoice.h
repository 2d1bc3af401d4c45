#pragma once

#include <QString>
#include <QStringList>

// The database choice behind the database dialog (TFDYSec): the company databases a site
// can choose among (SQLite files of the site's DB folder, or schemas of the PostgreSQL
// cluster database), the checks on names typed or listed, the switch to another company
// database written to Database.Ini, the creation of a new one on the server and the
// company list SIRKETLER of the setup database. Headless: every question and message goes
// through the dialog seam.

// The page of the dialog, which is also the value of "Database" / "SQL Server 2000".
enum class DatabaseMode { File = 0, Server = 1 };

// What the server page holds. The password is kept only while the dialog needs it.
struct ServerLogin
{
    QString server;
    QString login;
    QString password;
};

// At most this many databases are listed.
inline constexpr int kDatabaseListLimit = 1000;

// A database name: a letter, then letters, digits or "_" (63 characters at most), so that
// it is a plain file name and a plain schema name.
bool IsValidDatabaseName(const QString& name);
// What may be typed into the new-name field: `typed` with every character that is not a
// letter A to Z (either case), a digit or "_" removed. Also applied to pasted text.
QString DatabaseNameInput(const QString& typed);
// A server name: a host name, an IPv4 address or a bracketed IPv6 address, optionally with
// ":port" or ",port"; never ";", "=", quotes or blanks.
bool IsValidServerName(const QString& server);
// A login name: letters, digits, "_", "." and "-" only.
bool IsValidLoginName(const QString& login);

// What the dialog shows when it opens (FormShow): the page of "Database" / "SQL Server
// 2000" (Server when it is not a number or not 0), the server and login of Database.Ini.
// The stored password is never put on the screen.
struct DatabaseChoiceStart
{
    DatabaseMode mode = DatabaseMode::Server;
    QString server;
    QString login;
};
DatabaseChoiceStart ReadDatabaseChoiceStart();

// The password the server is asked with: the typed one, else the stored SQL password when
// the server and login are those of Database.Ini, else none.
QString PasswordForLogin(const ServerLogin& login);

// The database files of the site's DB folder ("*.db", any case), sorted, without their
// folder; the setup and log databases are left out.
QStringList ListDatabaseFiles();

// The company databases of the server: the schemas of the cluster database ("SQL Server
// Params" / "PostgreSQL Veritabanı"), sorted, at most kDatabaseListLimit, without the
// system schemas and the setup and log databases. Throws EDatabaseError when the server
// cannot be reached or refuses the login, and ESystemError for a server or login name
// that is not valid.
QStringList ListServerDatabases(const ServerLogin& login);

// The question asked before a switch to `name`.
QString SwitchQuestion(const QString& name);

// Switches the company database (the dialog's "&Seç" after its checks and question): the
// company connection is closed, Database.Ini gets the mode and, for the server, its name,
// login, sealed password and the database, for a file "DB\" + the file; the switch is
// written to the action log; caches are emptied, the connection settings read again and
// the company connection opened; rights are switched on and the main caption refreshed.
// A name that is not valid, a server that refuses, a database that is gone or a file that
// is not a database ends the action with a message before anything is written.
void SwitchDatabase(DatabaseMode mode, const QString& name, const ServerLogin& login);

// Creates the company database `name` on the server (the dialog's "Create" after its
// checks): Database.Ini gets the server mode, name, login and sealed password; the database
// is made by TFSDM::DMDatabaseYarat (which decides whether it becomes the start-up
// database) and opened for this run; the language tables are prepared, rights switched on,
// the caption refreshed and general maintenance marked due. An invalid name ends the action
// with a message before anything is written. False when nothing was created.
bool CreateServerDatabase(const QString& name, const ServerLogin& login);

// Creates the company list SIRKETLER in the setup database when missing and, while the list
// is empty, lists the database in use (CurrentDbName) as its first company with its
// connection string, which carries no password. For the login when SIRKETLER cannot be
// opened. An error is shown as a message with its text; false then.
bool CreateCompaniesTable();

// `text` without its password items ("Password=", "Pwd=", any case), for showing and
// storing a connection string an older site may have kept with one.
QString ConnectionStringWithoutPassword(const QString& text);

// Whether the connection string edited for the company `companyName` may be stored: asks
// companyName + " Adlı Şirketin Bağlantı Bilgisi Kaydedilsin mi ?" and is true on yes. A
// string that carries a password, or that names no known driver, is refused with a
// message before anything is asked.
bool ConfirmCompanyConnection(const QString& companyName, const QString& connectionString);

// Messages of the database choice.
inline constexpr char16_t kNoServerNameTr[] = u"Lütfen SQL Server Adını veya IP Adresini Giriniz";
inline constexpr char16_t kNoServerNameEn[] = u"Please Enter Server Name or IP Address";
inline constexpr char16_t kNoLoginTr[] = u"Lütfen SQL Server Kullanıcı Kodunu ve Şifresini Giriniz.";
inline constexpr char16_t kNoLoginEn[] = u"Please Enter SQL User Name and Password";
inline constexpr char16_t kSelectNoServer[] = u"Önce Server Adını Yazınız";
inline constexpr char16_t kSelectNoLogin[] = u"Önce User Adını Yazınız";
inline constexpr char16_t kSelectNoList[] = u"Önce Databaseleri Seçiniz";
inline constexpr char16_t kNoNewName[] = u"Please Enter New Database Name";
inline constexpr char16_t kNameInList[] = u"Please Enter A Different Database Name";
inline constexpr char16_t kNoCompanyRow[] = u"Önce Şirket Kaydı Oluşturunuz";

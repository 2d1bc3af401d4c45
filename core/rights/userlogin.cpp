/*
 * Checks user codes and passwords, completes the login, switches the company database and changes
 * passwords. BeginLogin blanks the user context; CheckUser then judges code and password without
 * logging anyone in, and CompleteLogin reads the person again and fills the shared state: FSDM's
 * user fields, level, branch and language, with LoginSucceeded set last. Refused entries go to the
 * audit log and through a PasswordThrottle. Passwords are compared in UserPasswordMatches, which
 * takes hashes as well as older clear and scrambled values, while StorePasswordHash writes new
 * ones. Persons and rights groups share the USER table, told apart by YGRUBU.
 */
#include "userlogin.h"

#include "appglobals.h"
#include "auditlog.h"
#include "connectionparams.h"
#include "datamoduleutils.h"
#include "dialogroutines.h"
#include "dialogs.h"
#include "eabort.h"
#include "edatabaseerror.h"
#include "fileutils.h"
#include "languagedictionary.h"
#include "look.h"
#include "passwordthrottle.h"
#include "schemabuilder.h"
#include "settings.h"
#include "sitefolder.h"
#include "sqldialect.h"
#include "sqlroutines.h"
#include "startup.h"
#include "tfsdm.h"
#include "transactionscope.h"
#include "translate.h"
#include "turkishtext.h"
#include "tuserddset.h"
#include "typedsettings.h"

#include <QDate>
#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

using namespace Qt::StringLiterals;

namespace UserLogin {

namespace {

// The bare name, for the schema helpers and the audit log. Statements write [USER], since USER is
// a reserved word in SQL.
const QString kUserTable = u"USER"_s;
// The temporary password administrators hand out: a password setting (stored as a hash).
const QString kTemporaryPasswordSection = u"Login"_s;
const QString kTemporaryPasswordName = u"Gecici Sifre"_s;
// The column of this program's module in USER.
const QString kModuleColumn = u"POS"_s;

// Does not depend on the dictionary, which LoadLanguage reads later in the login.
QString MessageByLanguage(const QString& turkish, const QString& english)
{
    return IsTurkishSystem() ? turkish : english;
}

void ShowLoginError(const QString& text)
{
    CurrentDialogs().Show(Dialogs::Kind::Error, text);
}

// Turns a missing data module into an exception, so callers can use the reference without a test.
// Functions that accept a missing module test FSDM themselves.
TSorvanaDB& Db()
{
    if (!FSDM)
        throw ESystemError(u"Ana veri modülü yok."_s);
    return FSDM->DB;
}

// The columns of one USER row as the login reads them; columns an older table lacks stay empty.
struct UserRow
{
    // While false, the other fields hold their defaults: a group that is not found has no module
    // flag and level 0.
    bool found = false;
    QString code;
    QString name;
    QString group;
    QVariant password;
    // Tells UserPasswordMatches to unscramble the stored text first. It has no effect on a hash,
    // which is recognised before.
    bool scrambled = false;
    bool closed = false;
    QString userId;
    int muhOnay = 0;
    QString branchCodes;
    // Kept as a variant, so NULL or a lacking column stays visible until use; toInt then makes 0
    // of it.
    QVariant branchId;
    QVariant level;
    QVariant moduleLevel;
    QVariant moduleFlag;
};

// Together with SELECT * this lets a table without the newer columns be read: the missing value is
// an empty variant, which gives "" or 0.
QVariant Column(const QSqlRecord& record, const QString& name)
{
    const int index = record.indexOf(name);
    return index < 0 ? QVariant() : record.value(index);
}

bool Flag(const QVariant& value)
{
    return !value.isNull() && value.toInt() != 0;
}

// `sql` must have one placeholder, which takes `code`; the first row is used.
UserRow ReadUserRow(const QString& sql, const QString& code)
{
    TSorvanaDB& db = Db();
    QSqlQuery query = db.Exec(sql, {code});
    UserRow row;
    if (!db.Next(query))
        return row;
    const QSqlRecord record = query.record();
    row.found = true;
    row.code = Column(record, u"KODU"_s).toString();
    row.name = Column(record, u"ADI"_s).toString();
    row.group = Column(record, u"GRUBU"_s).toString().trimmed();
    row.password = Column(record, u"SIFRESI"_s);
    row.scrambled = Flag(Column(record, u"SIFRESIFRELI"_s));
    row.closed = Flag(Column(record, u"PASIF"_s));
    const QVariant id = Column(record, u"USERID"_s);
    // NULL becomes an empty text rather than "0", which would look like an id.
    row.userId = id.isNull() ? QString() : QString::number(id.toLongLong());
    row.muhOnay = Column(record, u"MUHONAY"_s).toInt();
    row.branchCodes = Column(record, u"SKODU"_s).toString();
    row.branchId = Column(record, u"SUBEID"_s);
    row.level = Column(record, u"YETKISI"_s);
    row.moduleLevel = Column(record, u"YETKISIPOS"_s);
    row.moduleFlag = Column(record, kModuleColumn);
    return row;
}

// Rows with YGRUBU set are groups and are not found here, so the code GENEL cannot log in although
// it is in the table.
UserRow ReadPerson(const QString& code)
{
    return ReadUserRow(u"SELECT * FROM [USER] WHERE ((YGRUBU IS NULL) OR (YGRUBU=0)) AND KODU=?"_s, code);
}

bool TemporaryPasswordTyped(const QString& typed)
{
    // The two tests in front make sure that an empty entry or an unset temporary password matches
    // nothing.
    return !typed.isEmpty() && PasswordSettingIsSet(kTemporaryPasswordSection, kTemporaryPasswordName) &&
           PasswordSettingMatches(kTemporaryPasswordSection, kTemporaryPasswordName, typed);
}

// Stores the hash of `password` for the person with `code` (older clear or scrambled values
// are replaced by it).
void StorePasswordHash(TSorvanaDB& db, const QString& code, const QString& password)
{
    // The scramble flag is reset in the same statement, so value and flag cannot disagree. The
    // YGRUBU condition is ReadPerson's, which keeps a group with the same code untouched.
    db.Exec(
        u"UPDATE [USER] SET SIFRESI = ?, SIFRESIFRELI = 0 WHERE KODU = ? AND ((YGRUBU IS NULL) OR (YGRUBU=0))"_s,
        {UserPasswordHash(password), code});
}

void Refuse(const QString& code, const QString& action, PasswordThrottle& throttle)
{
    // Logged before the throttle, because Failed blocks for the delay; the entry is on record
    // before the wait begins.
    WriteAuditLog(kUserTable, code, action, ComputerName());
    throttle.Failed();
}

// A count of the once-only steps, which run quietly: -1 when it cannot be read.
int QuietCount(const QString& sql)
{
    try {
        return Db().Scalar(sql).toInt();
    } catch (const EDatabaseError&) {
        // Differs from 0 on purpose: PrepareModuleFlags takes 0 as "no row has the flag" and hands
        // it out, which a failed count must not cause.
        return -1;
    }
}

// What became of the empty table's first accounts.
enum class FirstUser
{
    // CheckUser reports this value as firstUserCreated; after TableFilled it goes on to the
    // ordinary check as well.
    Created,
    // Another terminal filled the table first.
    TableFilled,
    // They could not be added; the error is shown and logged.
    Failed,
};

// The empty table's first accounts: the group GENEL and the supervisor S, both level 7.
FirstUser CreateFirstUser()
{
    TSorvanaDB& db = Db();
    const QString language = IsTurkishSystem() ? u"TR"_s : u"EN"_s;
    try {
        // Commit is reached after both inserts, so a failure on the second does not commit a group
        // without its supervisor.
        TransactionScope scope(db);
        // Taken before the count, so a second terminal waits and then finds the rows.
        db.Dialect().LockSchema(db);
        if (db.Scalar(u"SELECT COUNT(*) FROM [USER]"_s).toInt() > 0)
            return FirstUser::TableFilled;
        db.Exec(u"INSERT INTO [USER] "
                u"(KODU,ADI,YETKISI,YGRUBU,SUBEID,ONBURO,STOK,SANTRAL,POS,MUHASEBE,JOQ,PERSONEL,"
                "RAPORLAR,SATINALMA,TICSET,VELDORAN) VALUES ('GENEL','GENEL',7,1,1,1,1,1,1,1,1,1,1,1,1,1)"_s);
        // S belongs to the group GENEL and gets no SIFRESI here. With that column empty an empty
        // password matches, and CheckUser answers MustChangePassword.
        db.Exec(u"INSERT INTO [USER] (KODU,ADI,DIL,GRUBU,YETKISI,SUBEID,ONBURO,JOQ,PERSONEL,YGRUBU,MUHONAY) "
                u"VALUES "
                "('S','Supervisor',?,'GENEL',7,1,1,1,1,0,7)"_s,
                {language});
        scope.Commit();
    } catch (const EDatabaseError& error) {
        // A terminal that added them first (its rows are there once our transaction has
        // ended) is no failure; anything else would leave a site nobody can log in to.
        if (QuietCount(u"SELECT COUNT(*) FROM [USER]"_s) > 0)
            return FirstUser::TableFilled;
        SaveErrorLog(u"İlk kullanıcı eklenemedi: "_s + ErrorLogText(error));
        ShowLoginError(u"İlk kullanıcı eklenemedi: %1"_s.arg(error.Message()));
        return FirstUser::Failed;
    }
    CurrentDialogs().Show(Dialogs::Kind::Message,
                          MessageByLanguage(u"İlk Kullanıcı Kodu S Olarak Eklenmiştir !"_s,
                                            u"As the first User Code \"S\" Added!"_s));
    // The language stored in the new row's DIL; LoginLanguage falls back to it when no language is
    // chosen.
    LangCode = language;
    return FirstUser::Created;
}

// Once per database: every module flag set where NULL; a flag no row has afterwards goes
// to the rows of the highest level only, never to everybody.
void PrepareModuleFlags()
{
    if (Settings::ModuleLoginPrepared())
        return;
    for (const QString& column : {u"JOQ"_s, u"ONBURO"_s, u"POS"_s, u"VELDORAN"_s, u"PERSONEL"_s}) {
        RunSqlQuiet(u"UPDATE [USER] SET %1 = 1 WHERE %1 IS NULL"_s.arg(column));
        // After the update no NULL is left, so a count of 0 means each row holds another value,
        // such as 0. With the levels 7, 7 and 3, both level 7 rows then get the flag.
        if (QuietCount(u"SELECT COUNT(*) FROM [USER] WHERE %1 = 1"_s.arg(column)) == 0)
            RunSqlQuiet(
                u"UPDATE [USER] SET %1 = 1 WHERE YETKISI = (SELECT MAX(YETKISI) FROM [USER])"_s.arg(column));
    }
    // Marked after the loop, so a run that was cut short is repeated. Repeating does no harm: it
    // touches rows still NULL and flags nobody holds.
    Settings::SetModuleLoginPrepared();
}

void PrepareModuleLevels()
{
    if (Settings::ModuleLevelsPrepared())
        return;
    // A NULL module level would read as 0 and take all level rights away, so it starts from the
    // general level; values already set stay.
    for (const QString& column :
         {u"YETKISIOTEL"_s, u"YETKISIPOS"_s, u"YETKISIJOQ"_s, u"YETKISIPERSONEL"_s, u"YETKISIVELDORAN"_s})
        RunSqlQuiet(u"UPDATE [USER] SET %1 = YETKISI WHERE %1 IS NULL"_s.arg(column));
    Settings::SetModuleLevelsPrepared();
}

// The branch of the person: SUBELER's row of the person's SUBEID (0 without one). A branch
// that is gone leaves USER as it is and is told.
void SetBranch(const UserRow& person)
{
    // All branch values are reset first, so nothing of an earlier user's branch remains when
    // SUBELER is missing or has no matching row.
    UserBranchCodes = person.branchCodes;
    FSDM->DB.eSUBEID.clear();
    UserBranchId.clear();
    UserBranchCode.clear();
    BranchFilterSql = u"1=1"_s;
    if (!TableExists(u"SUBELER"_s))
        return;
    TSorvanaDB& db = Db();
    const int branchId = person.branchId.toInt();
    QSqlQuery query = db.Exec(u"SELECT SUBEID, SUBEKODU FROM SUBELER WHERE SUBEID = ?"_s, {branchId});
    if (db.Next(query)) {
        const QString id = QString::number(query.value(0).toLongLong());
        FSDM->DB.eSUBEID = id;
        UserBranchId = id;
        UserBranchCode = query.value(1).toString();
    } else if (branchId != 0) {
        CurrentDialogs().Show(Dialogs::Kind::Warning, u"Kullanıcının şubesi bulunamadı: %1"_s.arg(branchId));
    }
}

void ShowUnreadMessages(const QString& userCode)
{
    if (!Settings::CheckMessagesAtLogin())
        return;
    // A failing count is not caught here: it ends the login, and CompleteLogin clears the context.
    const int count =
        Db().Scalar(u"SELECT COUNT(*) FROM MESAJ WHERE ALAN = ? AND OKUNDU = 0"_s, {userCode}).toInt();
    FSDM->ShowHintBalloon(-1, -1, u"Mesaj Sistemi"_s,
                          QString::number(count) + u" "_s + Translate(u"Adet Okunmamış Mesajınız Var"_s),
                          QString(), 10, 0);
}

// Qt's own widgets speak Turkish exactly while translation is off.
void SetToolkitTexts()
{
    // Relies on TranslationActive, so it has to run after LoadLanguage.
    if (TranslationActive) {
        CurrentLook().DeactivateLocalizer();
        return;
    }
    if (!Settings::TurkishFormTexts())
        return;
    const QString file = ResolveSitePath(u"DB/Turkce.ini"_s);
    if (QFileInfo::exists(file))
        CurrentLook().ActivateLocalizer(file);
}

// The language's dictionary for the rest of the run. False, with the error shown and logged,
// when it cannot be read; LoadDictionary has then put back the language whose dictionary
// is held, so translation is never left on without its words.
bool LoadLanguage(const Language& language)
{
    try {
        LoadDictionary(language.langCode);
    } catch (const ESystemError& error) {
        SaveErrorLog(u"Sözlük yüklenemedi: "_s + ErrorLogText(error));
        ShowLoginError(u"Sözlük yüklenemedi: %1"_s.arg(error.Message()));
        return false;
    }
    // Set after the dictionary is loaded; on failure the old value stays and fits the dictionary
    // still held.
    TranslationActive = language.translationActive;
    return true;
}

} // namespace

void PrepareUserTable()
{
    AddColumnIfMissing(kUserTable, u"DEPARTID"_s, u"INT"_s);
    AddColumnIfMissing(kUserTable, u"MUHONAY"_s, u"INT"_s);
    AddColumnIfMissing(kUserTable, u"USERGRUPID"_s, u"INT"_s);
    AddColumnIfMissing(kUserTable, u"COKLUCALISMA"_s, u"TINYINT"_s);
    // The text is the key under which the step is marked done, so changing it would run the update
    // again.
    if (!Settings::UpdateStepDone(u"User Tablosu CokluCalisma"_s)) {
        RunSqlQuiet(u"UPDATE [USER] SET COKLUCALISMA=1 WHERE COKLUCALISMA IS NULL"_s);
        Settings::SetUpdateStepDone(u"User Tablosu CokluCalisma"_s);
    }
    if (FSDM) {
        FSDM->User.clear();
        FSDM->UserG.clear();
    }
}

QString BeginLogin()
{
    // The steps below run until the mark is set at their end, so an interrupted run is repeated.
    // The updates touch NULL values and can be run twice.
    if (!Settings::UpdateStepDone(u"User Tablosu 5Guncellendi"_s)) {
        AddColumnIfMissing(kUserTable, u"JOQ"_s, u"TINYINT"_s);
        if (FSDM && FSDM->tUser) {
            AddMissingColumns(*FSDM->tUser);
            FSDM->tUser->Close();
        }
        for (const QString& column : {u"JOQ"_s, u"ONBURO"_s, u"PERSONEL"_s, u"MUHASEBE"_s})
            RunSqlQuiet(u"UPDATE [USER] SET %1 = 1 WHERE %1 IS NULL"_s.arg(column));
        Settings::SetUpdateStepDone(u"User Tablosu 5Guncellendi"_s);
    }
    if (FSDM)
        FSDM->SetMainCaption();
    // The last user of this run comes before the one remembered for the Windows login name.
    QString code = LastLoginUser;
    if (code.isEmpty())
        code = Settings::LastUserOfLoginName(WindowsUserName);
    TrackAccess(u"P"_s);
    // Leaves LastLoginUser alone, so the next login in the same run can offer that code again.
    ClearUserContext();
    return code;
}

void ClearUserContext()
{
    // Reset even without a data module. Level 0 gives no form rights by level.
    UserLevel = 0;
    LoginSucceeded = false;
    if (!FSDM)
        return;
    FSDM->User.clear();
    FSDM->UserG.clear();
    FSDM->UserName.clear();
    FSDM->UserID.clear();
    FSDM->UserMuhOnay = 0;
    FSDM->DB.eUserCode.clear();
    FSDM->DB.eUserID = 0;
}

QList<ListItem> LanguageList()
{
    if (!FSDM)
        return {};
    TSorvanaDB& setup = FSDM->DBSetup;
    const auto read = [&setup] {
        QList<ListItem> items;
        QSqlQuery query = setup.Exec(u"SELECT LANGCODE, LANGNAME FROM LANGCODE ORDER BY LANGNAME"_s);
        while (setup.Next(query))
            items.append({query.value(0).toString().trimmed(), query.value(1).toString(), {}});
        return items;
    };
    // The tables are prepared on the first failed read, and the read is tried once more; a second
    // failure reaches the caller.
    try {
        return read();
    } catch (const EDatabaseError&) {
        PrepareLanguageTables();
        return read();
    }
}

QList<ListItem> CompanyList()
{
    if (!FSDM)
        return {};
    // Read through DBSetup, not the connection SwitchCompany changes, so the list does not depend
    // on the company in use. Companies with MODUL NULL are offered to each module.
    TSorvanaDB& setup = FSDM->DBSetup;
    QList<ListItem> items;
    QSqlQuery query = setup.Exec(
        u"SELECT SIRKETID, SIRKETADI, SIRKETCS FROM SIRKETLER WHERE MODUL IS NULL OR MODUL=? ORDER BY SIRKETID"_s,
        {ModuleNo});
    while (setup.Next(query))
        items.append({QString::number(query.value(0).toLongLong()), query.value(1).toString(),
                      query.value(2).toString()});
    return items;
}

QString UserLanguage(const QString& userCode)
{
    if (userCode.trimmed().isEmpty())
        return {};
    return SQLLookup(u"SELECT DIL FROM [USER] WHERE KODU=?"_s, {userCode}).trimmed();
}

Language LanguageOfChoice(const QString& choice)
{
    QString code = choice.trimmed();
    // An empty choice or "TURKISH" gives "tr" without translation and "de" gives "de" with it.
    // "TR" keeps its spelling but is compared without case, so translation stays off.
    if (code.isEmpty() || TurkishUpper(code) == u"TURKISH"_s)
        code = u"tr"_s;
    return {code, code.compare(u"tr"_s, Qt::CaseInsensitive) != 0};
}

Language LoginLanguage(const QString& choice)
{
    // The choice comes first, then LangCode, then Turkish. Longer codes are cut to two letters, so
    // "eng" becomes "en" with translation on.
    QString code = choice.trimmed().isEmpty() ? LangCode : choice.trimmed();
    const QString upper = TurkishUpper(code);
    if (code.isEmpty() || upper == u"TURKISH"_s || upper == u"TR"_s)
        code = u"tr"_s;
    code = code.left(2);
    Language language{code, code != u"tr"_s};
    // A program default of EN overrides everything before it, even a Turkish choice.
    if (TurkishUpper(Settings::DefaultProgramLanguage().trimmed()) == u"EN"_s)
        language = {u"EN"_s, true};
    return language;
}

Check CheckUser(const QString& userCode, const QString& password, PasswordThrottle& throttle)
{
    Check check;
    const QString code = userCode.trimmed();
    if (code.isEmpty()) {
        // Nothing was guessed, so an empty code is neither logged nor counted by the throttle.
        check.result = CheckResult::EmptyCode;
        ShowLoginError(u"Kullanıcı Kodunu Giriniz"_s);
        return check;
    }
    AddColumnIfMissing(kUserTable, u"MASRAFMERKEZLERI"_s, u"NVARCHAR(500)"_s);
    AddColumnIfMissing(kUserTable, u"OZELKODLAR"_s, u"NVARCHAR(500)"_s);
    if (SQLLookupInt(u"SELECT COUNT(*) FROM [USER]"_s) == 0) {
        const FirstUser first = CreateFirstUser();
        if (first == FirstUser::Failed) {
            check.result = CheckResult::Failed;
            return check;
        }
        // Whether this terminal or another one filled the table, the typed code still goes through
        // the check below.
        check.firstUserCreated = first == FirstUser::Created;
    }

    const UserRow person = ReadPerson(code);
    // An unknown code and a wrong password share this branch, so message, log action and wait do
    // not tell which of the two was wrong.
    if (!person.found || !UserPasswordMatches(person.password.toString(), person.scrambled, password)) {
        check.result = CheckResult::Refused;
        ShowLoginError(
            MessageByLanguage(u"Kullanıcı Kodu veya Şifresi Hatalı !"_s, u"Wrong User Code or Password !"_s));
        Refuse(code, u"GIRISHATA"_s, throttle);
        return check;
    }
    // The code as stored, which the caller should use from here on instead of the typed text.
    check.userCode = person.code;
    // Asked after the password, so a wrong password does not reveal that the account is closed.
    // The refusal still counts as a failure.
    if (person.closed) {
        check.result = CheckResult::Closed;
        ShowLoginError(u"Kullanıcının Sisteme Girişi Kapatılmış"_s);
        Refuse(person.code, u"GIRISKAPALI"_s, throttle);
        return check;
    }
    // The password was right, so the count starts again even when a password change follows.
    throttle.Succeeded();

    const QString stored = person.password.toString();
    // An empty entry gets this far when the stored password is empty, and the temporary one when
    // the account holds it. Both return before the hash is renewed, since the password is to be
    // replaced.
    if (password.isEmpty() || TemporaryPasswordTyped(password)) {
        check.result = CheckResult::MustChangePassword;
        return check;
    }
    // A value kept in clear or scrambled by an older version, or an outdated hash, is
    // replaced by a current hash now that the password is known.
    if (!IsPasswordHash(stored) || PasswordHashNeedsRehash(stored))
        StorePasswordHash(Db(), person.code, password);
    check.result = CheckResult::Passed;
    return check;
}

namespace {

bool CompleteLoginSteps(const QString& userCode, const QString& languageChoice)
{
    TSorvanaDB& db = Db();
    // Neither the password nor the closed flag is tested here, so CheckUser must have accepted the
    // person first.
    const UserRow person = ReadPerson(userCode);
    if (!person.found) {
        ShowLoginError(
            MessageByLanguage(u"Kullanıcı Kodu veya Şifresi Hatalı !"_s, u"Wrong User Code or Password !"_s));
        return false;
    }
    // A person without a group stands for himself: module flag and level then come from his own
    // row.
    const QString groupCode = person.group.isEmpty() ? person.code : person.group;
    const QString groupSql = u"SELECT * FROM [USER] WHERE KODU=?"_s;

    // Checked before anything of the context is set, so a refusal leaves no one logged in.
    if (Settings::ModuleLoginRestriction()) {
        // Has to run before the flag is read, or a flag still NULL would refuse the login.
        PrepareModuleFlags();
        if (!Flag(ReadUserRow(groupSql, groupCode).moduleFlag)) {
            ShowLoginError(u"Bu Programa Giriş İzniniz Yok!."_s);
            ClearUserContext();
            return false;
        }
    }
    // Fills the module levels before the group row is read below; read earlier, a NULL level would
    // give UserLevel 0.
    if (Settings::ModuleLevels())
        PrepareModuleLevels();
    const UserRow group = ReadUserRow(groupSql, groupCode);

    const Language language = LoginLanguage(languageChoice);
    // The code becomes part of folder names below, so it is tested before it is used.
    if (!IsLanguageCode(language.langCode)) {
        ShowLoginError(u"Dil kodu geçersiz: %1"_s.arg(language.langCode));
        ClearUserContext();
        return false;
    }
    if (!LoadLanguage(language)) {
        ClearUserContext();
        return false;
    }
    db.eUserLang = language.langCode;

    // With "de" and translation on the folders are RPR_de, FR3_de and FRF_de; without translation
    // the plain names are used. Each name is set before its folder function is called.
    const QString suffix = TranslationActive ? u"_"_s + language.langCode.toLower() : QString();
    RprFolderName = u"RPR"_s + suffix;
    RprFolder();
    Fr3FolderName = u"FR3"_s + suffix;
    Fr3Folder();
    FrfFolderName = u"FRF"_s + suffix;
    FrfFolder();

    FSDM->User = person.code;
    FSDM->UserID = person.userId;
    LastLoginUser = person.code;
    EnsureUsersFolder();
    SetDbLogUser();
    FSDM->UserG = groupCode;

    // The level is the group's, not the person's: someone with YETKISI 3 in a group with 7 works
    // at level 7.
    UserLevel = Settings::ModuleLevels() ? group.moduleLevel.toInt() : group.level.toInt();

    SetBranch(person);
    FSDM->UserName = person.name;
    FSDM->UserMuhOnay = person.muhOnay;

    Settings::SetStationLastUser(person.code);
    ShowUnreadMessages(person.code);
    TrackAccess(u"A"_s);
    FSDM->SetMainCaption();

    SetToolkitTexts();
    // Cached sets may come from an earlier user's level or older USERD rows. Emptied after
    // UserLevel is set, so what is read next follows the new level.
    RightsCacheClear();
    Settings::SetLastUserOfLoginName(WindowsUserName, person.code);
    SolarCalendarActive = Settings::SolarCalendarActive();
    // Last, so that a login that failed on the way never counts as done.
    LoginSucceeded = true;
    return true;
}

} // namespace

bool CompleteLogin(const QString& userCode, const QString& languageChoice)
{
    try {
        return CompleteLoginSteps(userCode, languageChoice);
    } catch (...) {
        // The steps fill the context piece by piece, so an exception midway would otherwise leave
        // a user named in it. The error itself is passed on unchanged.
        ClearUserContext();
        throw;
    }
}

bool SwitchCompany(const QString& connectionString)
{
    // Without a connection string there is nothing to switch, which counts as success.
    if (connectionString.trimmed().isEmpty() || !FSDM)
        return true;
    TSorvanaDB& db = FSDM->DB;
    const QString previous = CompanyConnStr;
    // Closes and empties but does not open; Open is called separately, after CompanyConnStr holds
    // the wanted value.
    const auto reconnect = [&db] {
        db.Close();
        // Emptied so that the connect takes CompanyConnStr again (PrepareMainConnection).
        db.SetConnectionString(QString());
    };
    CompanyConnStr = connectionString;
    try {
        reconnect();
        db.Open();
        return true;
    } catch (const ESystemError& error) {
        // The database in use stays, so a later login without a company still gets in.
        CompanyConnStr = previous;
        reconnect();
        SaveErrorLog(u"Şirket veritabanı açılamadı: "_s + ErrorLogText(error));
        ShowLoginError(error.Message());
    } catch (...) {
        // For other errors the old setting is put back but the connection stays closed, and the
        // exception goes to the caller.
        CompanyConnStr = previous;
        reconnect();
        throw;
    }
    // Opens the previous database again. False tells that the switch failed, not that there is no
    // connection; an error in this Open reaches the caller.
    db.Open();
    return false;
}

QString UserPasswordHash(const QString& password)
{
    // An empty password stays an empty text instead of a hash, so an empty entry still matches it
    // and CheckUser asks for a new one.
    return password.isEmpty() ? QString() : HashPassword(password);
}

bool UserPasswordMatches(const QString& stored, bool scrambled, const QString& typed)
{
    // Tested before the scramble flag. An empty entry does not match a hash.
    if (IsPasswordHash(stored))
        return !typed.isEmpty() && PasswordHashMatches(stored, typed);
    QString clear = stored;
    if (scrambled && !stored.isEmpty()) {
        const std::optional<QString> unscrambled = UnscramblePassword(stored, PasswordScrambleOffset());
        // A text that cannot be unscrambled matches nothing, rather than being compared as it
        // stands.
        if (!unscrambled)
            return false;
        clear = *unscrambled;
    }
    // Older versions turned every typed letter into upper case before storing it.
    return clear == typed || (!typed.isEmpty() && clear == TurkishUpper(typed));
}

namespace {

ChangeResult ChangePasswordOf(const QString& userCode, const QString& oldPassword, const QString& newPassword,
                              const QString& repeatedPassword, bool ownAccountAlways)
{
    // The checks that need no database come first. An empty code returns without a message; the
    // other refusals here show one.
    const QString code = userCode.trimmed();
    if (code.isEmpty())
        return ChangeResult::EmptyCode;
    if (newPassword != repeatedPassword) {
        ShowLoginError(
            u"Girdiğiniz yeni şifre ile tekrar girilen yeni şifre uyuşmamaktadır! Lütfen düzeltiniz."_s);
        return ChangeResult::Mismatch;
    }
    const int minimum = Settings::MinimumPasswordLength();
    if (newPassword.size() < minimum) {
        ShowLoginError(FormatMessage(u"Yeni şifre en az %d karakter olmalıdır."_s, {minimum}));
        return ChangeResult::TooShort;
    }
    if (newPassword.size() > kMaxUserPasswordLength) {
        ShowLoginError(FormatMessage(u"Yeni şifre en çok %d karakter olabilir."_s, {kMaxUserPasswordLength}));
        return ChangeResult::TooLong;
    }
    const UserRow person = ReadPerson(code);
    if (!person.found) {
        ShowLoginError(u"Kullanıcı kodu geçersiz!"_s);
        return ChangeResult::UnknownUser;
    }
    // With no one logged in, FSDM->User is empty and the account counts as another user's, unless
    // `ownAccountAlways` says otherwise. The codes are compared in upper case.
    const bool ownAccount = ownAccountAlways || (FSDM && !FSDM->User.isEmpty() &&
                                                 TurkishUpper(FSDM->User) == TurkishUpper(person.code));
    if (ownAccount) {
        if (!UserPasswordMatches(person.password.toString(), person.scrambled, oldPassword)) {
            ShowLoginError(u"Eski şifreniz hatalı!"_s);
            // Guessing the old password here meets the same count and delay as the framework
            // login.
            Refuse(person.code, u"SIFREHATA"_s, UserLoginThrottle());
            return ChangeResult::WrongOldPassword;
        }
        // Asked after the old password, so it tells nothing a guess could use. Keeping the
        // temporary password would force the change again at every login.
        if (UserPasswordMatches(person.password.toString(), person.scrambled, newPassword) ||
            TemporaryPasswordTyped(newPassword)) {
            ShowLoginError(u"Yeni şifre eskisiyle aynı olamaz."_s);
            return ChangeResult::SameAsOld;
        }
    } else if (!AskSystemPassword()) {
        // Another user's password is set by an administrator only.
        return ChangeResult::NotAllowed;
    }
    // Asked after all checks and before the transaction, so no transaction is open while the
    // question waits.
    if (!Confirm(u"Şifreniz yeni şifre ile değiştirilecektir. Onaylıyor musunuz?"_s))
        return ChangeResult::Cancelled;

    TSorvanaDB& db = Db();
    TransactionScope scope(db);
    StorePasswordHash(db, person.code, newPassword);
    // The throwing variant is used so that a failed log entry prevents the Commit: password and
    // audit row are stored together or not at all.
    WriteAuditLogOrThrow(db, kUserTable, person.code, u"SIFREDEGISTI"_s, ComputerName());
    scope.Commit();
    // Noted after the Commit, so the month is marked for a change that was stored.
    if (Settings::MonthlyPasswordChange())
        Settings::SetPasswordChangedInMonth(person.code, QDate::currentDate());
    return ChangeResult::Changed;
}

} // namespace

ChangeResult ChangePassword(const QString& userCode, const QString& oldPassword, const QString& newPassword,
                            const QString& repeatedPassword)
{
    return ChangePasswordOf(userCode, oldPassword, newPassword, repeatedPassword, false);
}

ChangeResult ChangeOwnPassword(const QString& userCode, const QString& oldPassword,
                               const QString& newPassword, const QString& repeatedPassword)
{
    // Demands the old password even while no user is logged in, and does not ask for the system
    // password.
    return ChangePasswordOf(userCode, oldPassword, newPassword, repeatedPassword, true);
}

} // namespace UserLogin

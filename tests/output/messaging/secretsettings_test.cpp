/*
 * Checks that passwords typed into the settings window leave no readable trace, and that the
 * messaging settings get their rows and defaults. The fixture creates the needed tables, signs in
 * a manager and swaps the global dialogs and editors for its own until teardown. Work on the
 * window is queued first and runs only inside the later EditConfig call, so that test confirms
 * through a flag that it ran. The values are then read through the program before tables and files
 * are searched. The last test checks key names alone and needs no database.
 */
#include "appglobals.h"
#include "configtable.h"
#include "dialogroutines.h"
#include "dialogs.h"
#include "editors.h"
#include "mailsettings.h"
#include "messagingsettings.h"
#include "programeditors.h"
#include "rights.h"
#include "schemabuilder.h"
#include "scripteddialogs.h"
#include "settings.h"
#include "smssettings.h"
#include "tabledefs.h"
#include "tddset.h"
#include "tfconfig.h"
#include "tfield.h"
#include "tfrsor.h"
#include "tfsdm.h"
#include "tsorvanadb.h"

#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <functional>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// SetUp creates these tables and PlacesHolding searches them, so a name added here is covered by
// both. CONFIG is not among them; PlacesHolding adds it by itself.
const char* const kTables[] = {"SAYACLAR", "LOG", "USER", "USERD", "FORMLAR", "FORMDETAY"};

// The settings window on a company database of the test's own, behind the system password,
// with the program's editors installed and the dialogs scripted.
class SecretSettingsTest : public ConfigTest
{
protected:
    void SetUp() override
    {
        // A failed assertion or a skip inside the base only leaves the base's own function, so it
        // has to be asked for here before the database is used.
        ConfigTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        std::vector<const schema::TableDef*> tables;
        for (const char* name : kTables)
            tables.push_back(schema::FindTable(name));
        CreateTablesOfForm(tables, Db());
        // The old dialogs and editors are kept because the replacements are members of this
        // fixture and end with the test; the global pointers must not outlive them.
        mPreviousDialogs = &CurrentDialogs();
        SetDialogs(&mDialogs);
        mPreviousEditors = &CurrentEditors();
        SetEditors(&mEditors);
        RightsActive = true;
        UserLevel = 5;
        Fsdm().User = u"mudur"_s;
        Fsdm().UserG = u"YONETIM"_s;
        // Two rows with right 5 are made: mudur with YGRUBU 0 as the user and YONETIM with YGRUBU
        // 1 as the group, matching User and UserG above.
        for (const auto& [code, group] : {std::pair{u"mudur"_s, 0}, std::pair{u"YONETIM"_s, 1}})
            Db().Exec(u"INSERT INTO [USER] (KODU, ADI, YETKISI, YGRUBU) VALUES (?, ?, 5, ?)"_s,
                      {code, code, group});
        // Rights looked up before these rows existed must not answer for them.
        RightsCacheClear();
        // As a login tags the connection, so that datasets write their change rows.
        Fsdm().DB.eUserCode = u"mudur (KASA1)"_s;
        // The audit expected below has an EKLE row for each appended setting, besides the YENILE
        // row of its change.
        Fsdm().DB.eLogInserts = true;
    }
    void TearDown() override
    {
        // Put back before the base tears down and before mEditors and mDialogs are destroyed.
        SetEditors(mPreviousEditors);
        SetDialogs(mPreviousDialogs);
        RightsCacheClear();
        ConfigTest::TearDown();
    }

    // Runs `work` on the settings window while EditConfig holds it open, shown.
    void WhileOpen(const std::function<void(TFConfig&)>& work)
    {
        // The callback takes its own copy of the function, because WhileOpen returns before
        // EditConfig opens the window and the argument is gone by then. What that function
        // captures by reference must still live at that time.
        mDialogs.QueueModalForm(u"TFConfig"_s, 0, [work] {
            TFConfig* form = nullptr;
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                // Only a window not yet shown is taken, so one left visible from elsewhere is
                // passed over.
                if (auto* found = qobject_cast<TFConfig*>(widget); found && !found->isVisible())
                    form = found;
            }
            // An assertion here ends the callback, not the test, which is why the caller sets a
            // flag as the last step of its work.
            ASSERT_NE(form, nullptr);
            form->resize(1024, 768);
            form->show();
            QApplication::processEvents();
            work(*form);
            form->close();
        });
    }
    static void Save(TDDSet& list)
    {
        // Post may leave the row pending in the batch; UpdateBatch then writes it, so that each
        // save reaches the table and its audit row by itself.
        list.Post();
        if (list.HasChanges())
            list.UpdateBatch();
    }

    // Every table of the site's database and every file of its folder that holds `text`.
    QStringList PlacesHolding(const QString& text)
    {
        // Gives one entry per hit, such as "CONFIG.VALUESTR" for a field or the path for a file;
        // an empty list means the text was found nowhere.
        QStringList places;
        QStringList tables{u"CONFIG"_s};
        for (const char* name : kTables)
            tables.append(QString::fromLatin1(name));
        for (const QString& table : tables) {
            QSqlQuery rows = Db().Exec(u"SELECT * FROM [%1]"_s.arg(table));
            while (rows.next()) {
                for (int i = 0; i < rows.record().count(); ++i) {
                    if (rows.value(i).toString().contains(text))
                        places.append(table + u'.' + rows.record().fieldName(i));
                }
            }
        }
        // Hidden files are searched too, since the site folder also keeps files whose names begin
        // with a dot. The bytes are compared with the text as UTF-8.
        QDirIterator files(SitePath(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            if (file.open(QIODevice::ReadOnly) && file.readAll().contains(text.toUtf8()))
                places.append(file.fileName());
        }
        return places;
    }

    ScriptedDialogs mDialogs;
    ProgramEditors mEditors;
    Dialogs* mPreviousDialogs = nullptr;
    Editors* mPreviousEditors = nullptr;
};

// Each secret a manager types into the settings window, first set and then changed: the
// audit rows say that it changed, and once the program has taken it (sealed or hashed) no
// table or file of the site holds what was typed.
TEST_P(SecretSettingsTest, ASecretTypedIntoTheSettingsWindowIsAuditedWithoutItsValue)
{
    const struct
    {
        QString section;
        QString key;
        QString first;
        QString second;
        // Tells whether the program accepts the typed value. Mail and SMS passwords are read back
        // and compared; the upload code is only matched against what is stored.
        std::function<bool(const QString&)> opens;
    } cases[] = {
        {QString::fromUtf16(MailSettings::kSection), QString::fromUtf16(MailSettings::kPasswordKey),
         u"MailGizli71"_s, u"MailGizli72"_s,
         [](const QString& typed) { return MailServerPassword() == typed; }},
        {QString::fromUtf16(SmsSettings::kAccountSection), QString::fromUtf16(SmsSettings::kPassword),
         u"SmsGizli42"_s, u"SmsGizli43"_s,
         [](const QString& typed) { return SmsSettings::Password() == typed; }},
        {u"Sistem"_s, QString::fromUtf16(kUploadCodeName), u"Kod8251"_s, u"Kod8252"_s,
         [](const QString& typed) {
             return PasswordSettingMatches(QString::fromUtf16(kUploadCodeName), typed);
         }},
    };
    // EditConfig asks for the system password, so it is set first and the same text is queued as
    // the answer, after older dialog records are cleared.
    ASSERT_TRUE(SetSystemPassword(u"gizli"_s));
    mDialogs.Clear();
    mDialogs.QueueText(u"gizli"_s);
    bool typed = false;
    WhileOpen([&](TFConfig& form) {
        TDDSet& list = form.ListDataSet();
        for (const auto& c : cases) {
            // Two separate saves per secret give one insert and one update in the audit; a single
            // save would hide the change of value.
            list.Append();
            list.FieldByName(u"SECTIONSTR"_s).SetAsString(c.section);
            list.FieldByName(u"KEYNAME"_s).SetAsString(c.key);
            list.FieldByName(u"VALUESTR"_s).SetAsString(c.first);
            Save(list);
            list.Edit();
            list.FieldByName(u"VALUESTR"_s).SetAsString(c.second);
            Save(list);
        }
        typed = true;
    });
    // The queued work runs within this call. If the window never opened, the flag stays false and
    // the dialog texts show why.
    EditConfig();
    ASSERT_TRUE(typed) << mDialogs.Texts().join(u'|').toStdString();

    // Each change is in the audit, a change of value as such.
    QStringList audit;
    QSqlQuery rows =
        Db().Exec(u"SELECT ISLEM, DEGISIKLIK FROM LOG WHERE [TABLE] = 'CONFIG' ORDER BY LOGID"_s);
    while (rows.next()) {
        const QString action = rows.value(0).toString().trimmed();
        // PostgreSQL keeps text without its trailing blanks.
        audit.append(action == u"YENILE"_s ? action + u' ' + rows.value(1).toString().trimmed() : action);
    }
    // One insert and one masked update per secret, three times over in the order of the cases.
    // Both the old and the new value appear as ***.
    const QStringList once{u"EKLE"_s, u"YENILE BP : VALUESTR:***->*** /"_s};
    EXPECT_EQ(audit, once + once + once);

    for (const auto& c : cases) {
        SCOPED_TRACE(c.key.toStdString());
        // The cache is emptied so that the value comes from the database. It must be read before
        // the search, because the program seals or hashes a clear value when it takes it.
        ConfigCacheClear();
        EXPECT_TRUE(c.opens(c.second));
        for (const QString& value : {c.first, c.second})
            EXPECT_EQ(PlacesHolding(value), QStringList()) << value.toStdString();
    }
}

// The rows a manager fills in for mail, the update server and SMS are listed in the settings
// window from a site's first start, each with its default; a later start keeps what was set.
TEST_P(SecretSettingsTest, TheMessagingRowsAreMadeWithTheirDefaultsAtTheFirstStart)
{
    CreateMessagingSettings();
    const struct
    {
        QString section;
        QString key;
        QString value;
    } rows[] = {
        {u"MailServer"_s, u"Mail Server Host"_s, {}},
        {u"MailServer"_s, u"Mail Server Port"_s, u"587"_s},
        {u"MailServer"_s, u"Mail Server UserName"_s, {}},
        {u"MailServer"_s, u"Mail Server Password"_s, {}},
        {u"MailServer"_s, u"Standart GÖnderen Email Adresi"_s, {}},
        {u"MailServer"_s, u"Standart GÖnderen Adı"_s, {}},
        {u"MailServer"_s, u"CA Sertifika Dosyasi"_s, {}},
        {u"ftp params"_s, u"host II"_s, {}},
        {u"ftp params"_s, u"username II"_s, {}},
        {u"ftp params"_s, u"FTPS Zorunlu"_s, u"1"_s},
        {u"ftp params"_s, u"CA Sertifika Dosyasi"_s, {}},
        {u"Sistem"_s, u"FTP Upload Şifresi"_s, {}},
        {u"CRMSMS"_s, u"URL Post SMS Aktif"_s, u"0"_s},
        {u"CRMSMS"_s, u"XML Post SMS Aktif"_s, u"0"_s},
        {u"CRMSMS"_s, u"URL Post SMS Adresi"_s, {}},
        {u"CRMSMS"_s, u"URL Bakiye SMS Adresi"_s, {}},
        {u"CRMSMS"_s, u"Mobilus SMS Adresi"_s, {}},
        {u"CRMSMS"_s, u"ttmesaj SMS Adresi"_s, {}},
        {u"SMS"_s, u"SMS Kullanıcı Kodu"_s, {}},
        {u"SMS"_s, u"SMS Şirket"_s, {}},
        {u"SMS"_s, u"SMS Şifre"_s, {}},
    };
    // Comparing with a filled optional tells a row with an empty value from a row that is missing;
    // the latter would give nullopt.
    for (const auto& row : rows)
        EXPECT_EQ(StoredConfigValue(row.section, row.key), std::optional<QString>(row.value))
            << row.section.toStdString() << " / " << row.key.toStdString();

    // 465 differs from the default 587, so a second start that wrote its defaults again would
    // show.
    ASSERT_TRUE(WriteConfig(u"MailServer"_s, u"Mail Server Port"_s, u"465"_s));
    ConfigCacheClear();
    CreateMessagingSettings();
    EXPECT_EQ(StoredConfigValue(u"MailServer"_s, u"Mail Server Port"_s), std::optional<QString>(u"465"_s));
}

TEST(SecretSettings, EveryKeyTheSystemSealsOrHashesIsASecretAndOthersAreNot)
{
    // These are the constants the program itself reads its secrets by, so a renamed key that is no
    // longer recognised fails here.
    for (const char16_t* key : {MailSettings::kPasswordKey, SmsSettings::kPassword, kUploadCodeName})
        EXPECT_TRUE(IsSecretSetting(QString::fromUtf16(key))) << QString::fromUtf16(key).toStdString();
    for (const QString& key : {u"SQL User Password"_s, u"Parola"_s, u"İnternete Yükleme Şifreniz"_s})
        EXPECT_TRUE(IsSecretSetting(key)) << key.toStdString();
    // The SMS user code stands beside the SMS password in the settings, yet its changes may be
    // shown in the audit.
    for (const QString& key : {u"Mail Server Host"_s, u"SMS Kullanıcı Kodu"_s, u"Adisyonu Yazdir"_s})
        EXPECT_FALSE(IsSecretSetting(key)) << key.toStdString();
}

// Parameterised tests run only once their suite is instantiated; the plain TEST above needs no
// such line.
KAVIX_BOTH_BACKENDS(SecretSettingsTest);

} // namespace

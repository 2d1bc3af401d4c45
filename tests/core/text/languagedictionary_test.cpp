/*
 * Tests the translation dictionary kept in the LANGDICT table, on real databases. Texts are folded
 * to a key, looked up in maps loaded for the current language, and a missing word is registered as
 * a row to be translated later. The language code, the active flag and the maps are global, so the
 * fixture clears the maps and installs its own dictionary before each test and removes it
 * afterwards. A recorder of executed SQL lets tests prove that an answer came from memory. The
 * second half uses a further, central database for exchanging, importing, exporting and repairing
 * entries.
 */
#include "languagedictionary.h"

#include "appglobals.h"
#include "configtable.h"
#include "databasedictionary.h"
#include "dbtest.h"
#include "eabort.h"
#include "langdictroutines.h"
#include "messagetranslation.h"
#include "schemabuilder.h"
#include "scripteddialogs.h"
#include "settings.h"
#include "sqldialect.h"
#include "tabledefs.h"
#include "textutils.h"
#include "tfsdm.h"
#include "translate.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// The dictionary on a setup database of the test's own, with LANGDICT and LANGCODE as the
// schema defines them; the database dictionary is the one in force.
class DictionaryDb : public FsdmTest
{
protected:
    // The order matters: the connection settings go in before the first table is created, because
    // that is the first use of the setup connection. The statement recorder is installed after the
    // tables exist, so their creation is not recorded.
    void SetUp() override
    {
        FsdmTest::SetUp();
        // A skip or fatal failure in the base SetUp returns from that function alone, so it has to
        // be checked here before a database is touched.
        if (IsSkipped() || HasFatalFailure())
            return;
        const QString setup = ConnectionStringFor(Catalog() + u"_SETUP"_s);
        const QString password = Backend() == SqlBackend::Postgres ? TestPostgresServer()->password : QString();
        // The callback runs when the connection is opened, which can be after SetUp has returned,
        // so it holds copies of both strings rather than references.
        Fsdm().DBSetup.BeforeConnect = [setup, password](TSorvanaDB& connection) {
            connection.SetConnectionString(setup);
            connection.SetPassword(password);
        };
        for (const char* table : {"LANGDICT", "LANGCODE"})
            CreateTableFromDataSet(*schema::FindTable(table, schema::Database::Setup), &SetupDb());
        PrepareLanguageTables();
        CreateConfigTable(Db());
        ConfigCacheClear();
        // The callback keeps a pointer to this fixture, so TearDown has to remove it before the
        // fixture is destroyed.
        SetupDb().OnWillExecute = [this](const QString& sql) { mStatements.append(sql); };
        ClearDictionaries();
        SetLanguageDictionary(&mDictionary);
    }
    // Takes the dictionary out of force first, since it is a member of this fixture and the global
    // pointer would otherwise outlive it. Clearing the maps and the configuration cache keeps one
    // test's words and settings out of the next.
    void TearDown() override
    {
        SetLanguageDictionary(nullptr);
        ClearDictionaries();
        ConfigCacheClear();
        // SetUp may have stopped early, so the data module is touched only if it exists.
        if (TFSDM::Exists()) {
            SetupDb().OnWillExecute = nullptr;
            SetupDb().Close();
        }
        FsdmTest::TearDown();
    }

    TSorvanaDB& SetupDb() { return Fsdm().DBSetup; }

    // Inserts the key exactly as given, without folding, so tests can also store keys in unfolded
    // form. The application is a QVariant so that a NULL, meaning a row shared by the
    // applications, can be passed. A null QString is stored as NULL.
    void Add(const QVariant& app, int type, const QString& tr, const QString& en, const QString& fr = {})
    {
        SetupDb().Exec(u"INSERT INTO LANGDICT (APPNAME, [TYPE], TR, EN, FR) VALUES (?, ?, ?, ?, ?)"_s,
                       {app, type, tr, en, fr});
    }

    // The rows of LANGDICT as "APPNAME|TYPE|TR|EN", ordered by ID.
    QStringList Rows()
    {
        // A NULL application is spelled out, but a NULL translation looks the same as an empty
        // one. Texts in the later fixture keeps the two apart.
        QStringList rows;
        QSqlQuery query = SetupDb().Exec(u"SELECT APPNAME, [TYPE], TR, EN FROM LANGDICT ORDER BY ID"_s);
        while (SetupDb().Next(query)) {
            rows.append(u"%1|%2|%3|%4"_s.arg(query.value(0).isNull() ? u"NULL"_s : query.value(0).toString(),
                                             query.value(1).toString(), query.value(2).toString(),
                                             query.value(3).toString()));
        }
        return rows;
    }

    // Returns an empty text when there is no log file, so a check for a logged key then fails with
    // an empty message instead of an error.
    QString ErrorLog()
    {
        QFile log(QDir(SitePath()).filePath(u"Errors/ErrorLog.Txt"_s));
        return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
    }

    // Switches to English and forgets the statements of the load, so later checks on mStatements
    // see just what the test itself caused.
    void English()
    {
        LoadDictionary(u"en"_s);
        mStatements.clear();
    }

    DatabaseDictionary mDictionary;
    // The SQL texts sent to the setup connection since the last clear, in order.
    QStringList mStatements;
    ScriptedDialogs mDialogs;
    // Refers to mDialogs and is declared after it, so it is destroyed first and does not refer to
    // a dead object.
    DialogsScope mScope{mDialogs};
};

// Turkish is the language of the source texts, so there is nothing to look up: texts come back as
// given, with the '&' kept, and no row is registered.
TEST_P(DictionaryDb, TurkishTranslatesNothingAndRunsNoStatement)
{
    LoadDictionary(u"tr"_s);
    EXPECT_FALSE(TranslationActive);
    mStatements.clear();
    EXPECT_EQ(TranslateText(u"&Kaydet"_s, false), u"&Kaydet"_s);
    EXPECT_EQ(TranslateText(u"Kayıt yapılamadı"_s, true), u"Kayıt yapılamadı"_s);
    EXPECT_EQ(ReverseTranslate(u"Save"_s), u"Save"_s);
    EXPECT_EQ(Translate(u"Masa"_s), u"Masa"_s);
    EXPECT_TRUE(mStatements.isEmpty()) << mStatements.join(u'\n').toStdString();
}

// "&Kaydet" and "KAYDET" fold to the same key, KAYDET, so they share one row. TranslateText
// reports a missing translation as an empty text, while Translate replaces that with the caller's
// own words.
TEST_P(DictionaryDb, AMissingWordIsRegisteredOnceAndAnsweredFromMemory)
{
    English();
    EXPECT_EQ(TranslateText(u"&Kaydet"_s, false), QString());
    EXPECT_EQ(Rows(), QStringList{u"POS|0|KAYDET|"_s});
    mStatements.clear();
    EXPECT_EQ(TranslateText(u"KAYDET"_s, false), QString());
    EXPECT_TRUE(mStatements.isEmpty()) << "the second call is answered from memory";
    // Translate shows the Turkish text meanwhile.
    EXPECT_EQ(Translate(u"&Kaydet"_s), u"&Kaydet"_s);
    EXPECT_EQ(Rows(), QStringList{u"POS|0|KAYDET|"_s});
}

TEST_P(DictionaryDb, LoadingReadsTheApplicationsAndTheSharedWordsWithATranslation)
{
    // The rows cover the load rules under application POS: two keys that fold alike, a normal
    // word, one without a translation, one of another application and one of type 1, which is a
    // message.
    Add(u"POS"_s, 0, u"Şube"_s, u"Branch (POS, folded later)"_s);
    Add(QVariant(QMetaType::fromType<QString>()), 0, u"SUBE"_s, u"Branch"_s);
    Add(u"POS"_s, 0, u"MASA"_s, u"Table"_s);
    Add(u"POS"_s, 0, u"STOK"_s, QString());
    Add(u"JOQ"_s, 0, u"ODA"_s, u"Room"_s);
    Add(u"POS"_s, 1, u"KAYIT YAPILAMADI"_s, u"Not saved"_s);
    English();
    struct Case
    {
        const char* name;
        QString text;
        // Without a value, the key must be absent from the loaded map.
        std::optional<QString> entry;
    };
    const Case cases[] = {
        // SUBE sorts before Şube; of keys that fold alike the first read wins.
        {"FoldedKeysFirstWins", u"Şube"_s, u"Branch"_s},
        {"Application", u"Masa"_s, u"Table"_s},
        {"EmptyTranslationNotLoaded", u"Stok"_s, std::nullopt},
        {"OtherApplication", u"Oda"_s, std::nullopt},
        {"MessagesNotLoadedAsWords", u"Kayıt yapılamadı"_s, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString key = FoldTurkishLetters(c.text);
        EXPECT_EQ(WordDictionary.contains(key), c.entry.has_value());
        // Translate is called just for loaded words, because asking for a missing one would
        // register it and change the table during the loop.
        if (c.entry) {
            EXPECT_EQ(Translate(c.text), *c.entry);
        }
    }
}

// Translations are stored in one column per language, so a language not used before needs its
// column added when it is loaded.
TEST_P(DictionaryDb, ANewLanguageGetsItsColumn)
{
    LoadDictionary(u"da"_s);
    EXPECT_EQ(LangCode, u"da"_s);
    EXPECT_TRUE(TranslationActive);
    const QList<TableColumn> columns = DialectFor(SetupDb()).Columns(SetupDb(), u"LANGDICT"_s);
    EXPECT_TRUE(std::any_of(columns.begin(), columns.end(),
                            [](const TableColumn& c) { return c.name.compare(u"DA"_s, Qt::CaseInsensitive) == 0; }));
    SetDictionaryTranslation(u"Masa"_s, LanguageDictionary::WordKind, u"Bord"_s);
    // The maps are emptied so that the second load has to fetch "Bord" from the table. The code is
    // now in upper case and must lead to the same column.
    ClearDictionaries();
    LoadDictionary(u"DA"_s);
    EXPECT_EQ(Translate(u"Masa"_s), u"Bord"_s);
}

// The code names a column, and a column name cannot be bound as a parameter, so it ends up in the
// SQL text itself. It must therefore be refused before a statement is built.
TEST_P(DictionaryDb, ALanguageCodeIsCheckedBeforeItReachesSql)
{
    English();
    // Accepted codes have two or three letters and nothing else. These fail by length, by a digit
    // or by a character that is not a letter.
    const QString codes[] = {QString(), u"e"_s, u"engl"_s, u"e1"_s, u"en'"_s, u"en]"_s, u"tr-TR"_s,
                             u"EN;DROP TABLE LANGDICT"_s};
    for (const QString& code : codes) {
        SCOPED_TRACE(code.toStdString());
        EXPECT_THROW(LoadDictionary(code), ESystemError);
        // The language set by English() must still be in force after a refusal.
        EXPECT_EQ(LangCode, u"en"_s) << "a refused code changes nothing";
        EXPECT_FALSE(IsLanguageCode(code));
    }
    EXPECT_TRUE(mStatements.isEmpty()) << mStatements.join(u'\n').toStdString();
    for (const QString& code : {u"en"_s, u"FA"_s, u"Deu"_s})
        EXPECT_TRUE(IsLanguageCode(code));
}

// Messages are type 1 rows. They are not loaded with the words but read when first asked for, and
// a translation that was found is then kept in memory.
TEST_P(DictionaryDb, MessagesAreReadOneAtATimeAndFallBackToTheCallersText)
{
    Add(QVariant(QMetaType::fromType<QString>()), 1, u"KAYIT YAPILAMADI"_s, u"Not saved"_s);
    // Folding also puts the placeholders in the key into upper case. The translation keeps %s and
    // %d in their usable form, and the arguments are filled in after the lookup.
    Add(u"POS"_s, 1, u"%S MASASI %D KISI"_s, u"Table %s, %d guests"_s);
    English();
    EXPECT_EQ(TranslateMessage(u"Kayıt yapılamadı"_s), u"Not saved"_s);
    EXPECT_EQ(TranslateMessage(u"%s masası %d kişi"_s, {u"Bahçe"_s, 4}), u"Table Bahçe, 4 guests"_s);
    mStatements.clear();
    EXPECT_EQ(TranslateMessage(u"Kayıt yapılamadı"_s), u"Not saved"_s);
    EXPECT_TRUE(mStatements.isEmpty()) << "a found message is kept";
    // Without a translation the caller's own words, never the folded key; asked again each time.
    EXPECT_EQ(TranslateMessage(u"Adisyon kapandı."_s), u"Adisyon kapandı."_s);
    EXPECT_EQ(TranslateMessage(u"Adisyon kapandı."_s), u"Adisyon kapandı."_s);
    // One statement per call: a message that was not found is not remembered, unlike a missing
    // word.
    EXPECT_EQ(mStatements.size(), 2);
    EXPECT_EQ(Rows().size(), 2) << "a message is never registered";
}

// A translation is stored under the folded Turkish key. The first row has KAYDET as its English
// text, so an update that searched by translation would hit the wrong row.
TEST_P(DictionaryDb, ATranslationIsWrittenUnderItsOwnKey)
{
    // A row whose English text happens to be the key is a different entry.
    Add(u"POS"_s, 0, u"SAVE BUTTON"_s, u"KAYDET"_s);
    English();
    struct Case
    {
        const char* name;
        QString text;
        int type;
        QString translation;
        // The whole table after this step. The steps build on each other, so their order cannot be
        // changed.
        QStringList rows;
    };
    // A word is stored under the application POS, a message with a NULL application. A second
    // write to the same key updates the row: "Store" replaces "Save" and the row count stays at
    // two. A translation of blanks leaves the stored one alone.
    const Case cases[] = {
        {"NewWord", u"&Kaydet"_s, 0, u"Save"_s, {u"POS|0|SAVE BUTTON|KAYDET"_s, u"POS|0|KAYDET|Save"_s}},
        {"SameWordAgain", u"KAYDET"_s, 0, u"Store"_s, {u"POS|0|SAVE BUTTON|KAYDET"_s, u"POS|0|KAYDET|Store"_s}},
        {"BlankChangesNothing", u"Kaydet"_s, 0, u"  "_s, {u"POS|0|SAVE BUTTON|KAYDET"_s, u"POS|0|KAYDET|Store"_s}},
        {"MessageWithoutApplication", u"Kayıt silinsin mi ?"_s, 1, u"Delete?"_s,
         {u"POS|0|SAVE BUTTON|KAYDET"_s, u"POS|0|KAYDET|Store"_s, u"NULL|1|KAYIT SILINSIN MI ?|Delete?"_s}},
        {"MessageUpdated", u"KAYIT SILINSIN MI ?"_s, 1, u"Delete it?"_s,
         {u"POS|0|SAVE BUTTON|KAYDET"_s, u"POS|0|KAYDET|Store"_s, u"NULL|1|KAYIT SILINSIN MI ?|Delete it?"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetDictionaryTranslation(c.text, c.type, c.translation);
        EXPECT_EQ(Rows(), c.rows);
    }
    // The maps follow at once.
    mStatements.clear();
    EXPECT_EQ(Translate(u"Kaydet"_s), u"Store"_s);
    EXPECT_EQ(TranslateMessage(u"Kayıt silinsin mi ?"_s), u"Delete it?"_s);
    EXPECT_TRUE(mStatements.isEmpty());
    // The caption editor's path stores through the dictionary in force.
    CurrentLanguageDictionary().StoreTranslation(u"MASA"_s, LanguageDictionary::WordKind, u"Table"_s);
    EXPECT_EQ(Rows().last(), u"POS|0|MASA|Table"_s);
}

// Two keys share the English text "Record", so going back is ambiguous; taking the smallest key,
// FIS before KAYIT, makes the answer independent of row order. ReverseTranslate returns an unknown
// text unchanged, while ReverseLookup reports it as no value.
TEST_P(DictionaryDb, ReverseTranslationGivesTheSmallestKey)
{
    Add(u"POS"_s, 0, u"KAYIT"_s, u"Record"_s);
    Add(u"POS"_s, 0, u"FIS"_s, u"Record"_s);
    Add(u"POS"_s, 0, u"MASA"_s, u"Table"_s);
    English();
    EXPECT_EQ(ReverseTranslate(u"Record"_s), u"FIS"_s);
    EXPECT_EQ(ReverseTranslate(u"Table"_s), u"MASA"_s);
    EXPECT_EQ(ReverseTranslate(u"Unknown"_s), u"Unknown"_s);
    EXPECT_EQ(CurrentLanguageDictionary().ReverseLookup(u"Table"_s), std::optional<QString>(u"MASA"_s));
    EXPECT_EQ(CurrentLanguageDictionary().ReverseLookup(u"Unknown"_s), std::nullopt);
}

// The items are joined with commas and looked up as a single key. The translation is split again
// and used only if it has as many parts: "Room" is one part for two items, so it is ignored. No
// value tells the caller to keep its own list.
TEST_P(DictionaryDb, AListIsOneKeyAndKeepsItsLength)
{
    Add(u"POS"_s, 0, u"NAKIT,KREDI KARTI"_s, u"Cash,Credit Card"_s);
    Add(u"POS"_s, 0, u"ODA,MASA"_s, u"Room"_s);
    Add(u"POS"_s, 0, u"EVET,HAYIR"_s, u"Evet,Hayır"_s);
    English();
    struct Case
    {
        const char* name;
        QStringList items;
        std::optional<QStringList> result;
    };
    const Case cases[] = {
        {"Translated", {u"Nakit"_s, u"Kredi Kartı"_s}, QStringList{u"Cash"_s, u"Credit Card"_s}},
        {"OtherCountIgnored", {u"Oda"_s, u"Masa"_s}, std::nullopt},
        {"SameText", {u"Evet"_s, u"Hayır"_s}, std::nullopt},
        {"Empty", {}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TranslateList(c.items), c.result);
    }
    // A translation with the wrong number of parts is written to the error log with its key, so
    // that it can be found and corrected.
    EXPECT_TRUE(ErrorLog().contains(u"ODA,MASA"_s)) << ErrorLog().toStdString();
    // A list without an entry is registered as one word.
    EXPECT_EQ(TranslateList({u"Sabah"_s, u"Akşam"_s}), std::nullopt);
    EXPECT_EQ(Rows().last(), u"POS|0|SABAH,AKSAM|"_s);
}

TEST_P(DictionaryDb, AWordThatCannotBeWrittenNeverFailsTheCaller)
{
    English();
    // With the table gone, registering a word has to fail. Showing a caption must still work, with
    // the Turkish text.
    SetupDb().Exec(u"DROP TABLE LANGDICT"_s);
    mStatements.clear();
    EXPECT_NO_THROW(EXPECT_EQ(TranslateText(u"Masa"_s, false), QString()));
    EXPECT_EQ(Translate(u"Masa"_s), u"Masa"_s);
    // The number of statements used so far. If it does not grow on the next call, the failed word
    // was remembered and is not tried again.
    const qsizetype tried = mStatements.size();
    EXPECT_GT(tried, 0);
    EXPECT_EQ(Translate(u"Masa"_s), u"Masa"_s);
    EXPECT_EQ(mStatements.size(), tried) << "a word is tried once a run";
    EXPECT_TRUE(ErrorLog().contains(u"LANGDICT"_s)) << ErrorLog().toStdString();
    // The failure goes to the log and must not open a message box.
    EXPECT_TRUE(mDialogs.Messages().isEmpty());
}

TEST_P(DictionaryDb, ALoadErrorIsRaisedWithTheLastKeyAfterACarriageReturn)
{
    SetupDb().Exec(u"DROP TABLE LANGDICT"_s);
    // LoadDictionary without an argument takes the language from these globals, so they are set
    // directly to get past the point where Turkish would need no load.
    LangCode = u"en"_s;
    TranslationActive = true;
    try {
        LoadDictionary();
        // Reached only if the load did not throw; without this line the test would pass with no
        // error raised.
        ADD_FAILURE() << "no error";
    } catch (const ESystemError& error) {
        EXPECT_TRUE(error.Message().contains(u'\r')) << error.Message().toStdString();
    }
}

// A load must replace the maps and the language together or not at all. Otherwise English words
// could be shown while the language code says French.
TEST_P(DictionaryDb, AFailedLoadKeepsTheDictionaryAndTheLanguageItHolds)
{
    Add(u"POS"_s, 0, u"MASA"_s, u"Table"_s);
    LoadDictionary(u"en"_s);
    ASSERT_EQ(Translate(u"Masa"_s), u"Table"_s);
    SetupDb().Exec(u"DROP TABLE LANGDICT"_s);

    EXPECT_THROW(LoadDictionary(u"fr"_s), ESystemError);
    EXPECT_EQ(LangCode, u"en"_s);
    EXPECT_TRUE(TranslationActive);
    EXPECT_EQ(Translate(u"Masa"_s), u"Table"_s);

    // As the login's language choice leaves it: another language switched on, not loaded.
    LangCode = u"fr"_s;
    TranslationActive = true;
    EXPECT_THROW(LoadDictionary(), ESystemError);
    EXPECT_EQ(LangCode, u"en"_s);
    EXPECT_TRUE(TranslationActive);

    // With no dictionary held a failed load leaves Turkish, translation off.
    ClearDictionaries();
    EXPECT_THROW(LoadDictionary(u"fr"_s), ESystemError);
    EXPECT_EQ(LangCode, u"tr"_s);
    EXPECT_FALSE(TranslationActive);
    EXPECT_EQ(Translate(u"Masa"_s), u"Masa"_s);
}

// Needs no database, hence a plain TEST. Module numbers without an application of their own, such
// as 64 and 0, give an empty name.
TEST(DictionaryNames, ApplicationNameFollowsTheModule)
{
    const struct
    {
        int module;
        QString app;
    } cases[] = {{1, u"VIRIVIDU4"_s}, {8, u"POS"_s}, {16, u"JOQ"_s}, {64, QString()}, {0, QString()}};
    for (const auto& c : cases) {
        ModuleNo = c.module;
        EXPECT_EQ(AppNameForModule(), c.app) << c.module;
    }
    // The module number is global, so it is put back to 0 for the tests that follow.
    ModuleNo = 0;
}

// The dictionary editor's work: a central dictionary in a second database of the test's own.
class DictionaryToolsDb : public DictionaryDb
{
protected:
    // Adds a central database that has just the LANGDICT table. The base SetUp comes first and may
    // skip, so the same check is repeated before the second database is used.
    void SetUp() override
    {
        DictionaryDb::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        mCentral.SetConnectionString(ConnectionStringFor(Catalog() + u"_CENTRAL"_s));
        if (Backend() == SqlBackend::Postgres)
            mCentral.SetPassword(TestPostgresServer()->password);
        CreateTableFromDataSet(*schema::FindTable("LANGDICT", schema::Database::Setup), &mCentral);
    }
    void TearDown() override
    {
        mCentral.Close();
        DictionaryDb::TearDown();
    }

    // MIN picks one row when several share the key. With no match it yields NULL, which toLongLong
    // turns into 0.
    qint64 IdOf(TSorvanaDB& db, const QString& tr)
    {
        return db.Scalar(u"SELECT MIN(ID) FROM LANGDICT WHERE TR = ?"_s, {tr}).toLongLong();
    }
    // "APPNAME|TYPE|TR|EN|FR|NOTE" of every row, ordered by TR and APPNAME.
    QStringList Texts(TSorvanaDB& db)
    {
        // NULL is written out, so a column that was not filled differs from one holding an empty
        // text. Rows with the same TR come in ID order.
        QStringList rows;
        QSqlQuery query = db.Exec(u"SELECT APPNAME, [TYPE], TR, EN, FR, NOTE FROM LANGDICT ORDER BY TR, ID"_s);
        while (db.Next(query)) {
            QStringList values;
            for (int i = 0; i < 6; ++i)
                values.append(query.value(i).isNull() ? u"NULL"_s : query.value(i).toString());
            rows.append(values.join(u'|'));
        }
        return rows;
    }

    // The tests' stand for the central server, used directly or reached through its connection
    // string in the settings.
    TSorvanaDB mCentral{u"dbSORVANA_TEST"_s};
};

// Fetching completes the local dictionary without overwriting it. MASA keeps "Desk" but gains its
// French text, ODA gains its English one, and STOK has no central row. Two rows changed, so the
// result is 2.
TEST_P(DictionaryToolsDb, FetchingFillsOnlyEmptyLocalTranslations)
{
    Add(u"POS"_s, 0, u"MASA"_s, u"Desk"_s, QString());
    Add(u"POS"_s, 0, u"ODA"_s, QString(), QString());
    Add(u"POS"_s, 0, u"STOK"_s, QString(), QString());
    mCentral.Exec(u"INSERT INTO LANGDICT (TR, EN, FR) VALUES (?, ?, ?), (?, ?, ?)"_s,
                  {u"MASA"_s, u"Table"_s, u"Table (fr)"_s, u"ODA"_s, u"Room"_s, QString()});
    const int changed = FetchFromServer(SetupDb(), mCentral,
                                        {IdOf(SetupDb(), u"MASA"_s), IdOf(SetupDb(), u"ODA"_s), IdOf(SetupDb(), u"STOK"_s)});
    EXPECT_EQ(changed, 2);
    EXPECT_EQ(Texts(SetupDb()), (QStringList{u"POS|0|MASA|Desk|Table (fr)|NULL"_s, u"POS|0|ODA|Room|NULL|NULL"_s,
                                              u"POS|0|STOK|NULL|NULL|NULL"_s}));
}

// The opposite direction follows the same rule: the central "Desk" stays and just the empty French
// text is filled. ODA is missing there and gets a new row, without application and type. Both
// count as written.
TEST_P(DictionaryToolsDb, SendingFillsEmptyCentralTranslationsAndCreatesMissingRows)
{
    Add(u"POS"_s, 0, u"MASA"_s, u"Table"_s, u"Table (fr)"_s);
    Add(u"POS"_s, 0, u"ODA"_s, u"Room"_s, QString());
    mCentral.Exec(u"INSERT INTO LANGDICT (TR, EN, FR) VALUES (?, ?, ?)"_s, {u"MASA"_s, u"Desk"_s, QString()});
    const int written = SendToServer(SetupDb(), mCentral, {IdOf(SetupDb(), u"MASA"_s), IdOf(SetupDb(), u"ODA"_s)});
    EXPECT_EQ(written, 2);
    EXPECT_EQ(Texts(mCentral), (QStringList{u"NULL|NULL|MASA|Desk|Table (fr)|NULL"_s,
                                             u"NULL|NULL|ODA|Room|NULL|NULL"_s}));
}

// The settings table is newly created and names no server, so the call returns no connection and
// shows exactly one message.
TEST_P(DictionaryToolsDb, WithoutACentralServerTheUserIsTold)
{
    EXPECT_EQ(OpenDictionaryServer(), nullptr);
    EXPECT_EQ(mDialogs.Texts(), QStringList{QString::fromUtf16(kNoDictionaryServer)});
}

TEST_P(DictionaryToolsDb, TheCentralServerIsReachedWithoutAPasswordInTheSettings)
{
    // The server's password comes from the account's environment, never from CONFIG.
    const QByteArray previous = qgetenv("PGPASSWORD");
    if (Backend() == SqlBackend::Postgres)
        qputenv("PGPASSWORD", TestPostgresServer()->password.toUtf8());
    mCentral.Exec(u"INSERT INTO LANGDICT (TR, EN) VALUES (?, ?)"_s, {u"MASA"_s, u"Table"_s});
    ASSERT_TRUE(WriteConfig(u"Sistem"_s, u"Merkezi Sozluk Sunucusu"_s, mCentral.ConnectionString()));
    const std::unique_ptr<TSorvanaDB> server = OpenDictionaryServer();
    // A null result means the variable was not set, which differs from set but empty. The restore
    // stands before the ASSERT below, so a failed check cannot leave the changed password behind.
    if (previous.isNull())
        qunsetenv("PGPASSWORD");
    else
        qputenv("PGPASSWORD", previous);
    ASSERT_NE(server, nullptr);
    EXPECT_TRUE(server->Connected());
    EXPECT_EQ(server->Scalar(u"SELECT EN FROM LANGDICT WHERE TR = ?"_s, {u"MASA"_s}).toString(), u"Table"_s);
    EXPECT_TRUE(mDialogs.Messages().isEmpty());
}

TEST_P(DictionaryToolsDb, TheXmlFileCarriesEveryRowAndIsReadBack)
{
    // The text holds characters that XML must escape and a letter outside ASCII, so the comparison
    // after reading back covers both escaping and encoding.
    Add(u"POS"_s, 0, u"MASA"_s, u"Table <1> & \"2\""_s, u"Tâble"_s);
    Add(QVariant(QMetaType::fromType<QString>()), 1, u"KAYIT YAPILAMADI"_s, u"Not saved"_s);
    const QString file = QDir(TempPath()).filePath(u"dict.xml"_s);
    const QList<DictionaryRow> rows = ReadDictionaryRows(SetupDb());
    SaveDictionaryXml(file, rows);
    EXPECT_EQ(ReadDictionaryXml(file), rows);
    EXPECT_FALSE(rows.first().contains(u"NOTE"_s)) << "a NULL column is not written";
    EXPECT_FALSE(rows.last().contains(u"APPNAME"_s));

    struct Bad
    {
        const char* name;
        QByteArray content;
    };
    // Each content must be refused as a whole. In RowWithoutTr the first row is good, yet the file
    // is rejected because the second has no key.
    const Bad bad[] = {
        {"NotXml", "MASA;Table"},
        {"OtherRoot", "<?xml version=\"1.0\"?><xml><row TR=\"MASA\"/></xml>"},
        {"RowWithoutTr", "<?xml version=\"1.0\"?><langdict><row TR=\"MASA\"/><row EN=\"Room\"/></langdict>"},
        {"Broken", "<?xml version=\"1.0\"?><langdict><row TR=\"MASA\">"},
    };
    for (const Bad& c : bad) {
        SCOPED_TRACE(c.name);
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(c.content);
        // Closing writes the buffered content out, so the reader below sees the complete file.
        out.close();
        EXPECT_THROW(ReadDictionaryXml(file), ESystemError);
    }
}

// Rows are matched by application, type and key. An empty text in the file does not erase a stored
// one, so "Bureau" survives the empty FR value. The result counts updated and added rows together:
// two and one.
TEST_P(DictionaryToolsDb, ImportUpdatesMatchingRowsAndAddsTheOthers)
{
    Add(u"POS"_s, 0, u"MASA"_s, u"Desk"_s, u"Bureau"_s);
    Add(QVariant(QMetaType::fromType<QString>()), 0, u"ODA"_s, QString());
    // Builds a row from column and value pairs, so a column can be left out entirely instead of
    // being given an empty value.
    auto row = [](std::initializer_list<std::pair<QString, QString>> values) {
        DictionaryRow r;
        for (const auto& [k, v] : values)
            r.insert(k, v);
        return r;
    };
    const QList<DictionaryRow> rows = {
        row({{u"ID"_s, u"999"_s}, {u"APPNAME"_s, u"POS"_s}, {u"TYPE"_s, u"0"_s}, {u"TR"_s, u"MASA"_s},
             {u"EN"_s, u"Table"_s}, {u"FR"_s, QString()}}),
        // An empty application name matches the shared row.
        row({{u"APPNAME"_s, QString()}, {u"TYPE"_s, u"0"_s}, {u"TR"_s, u"ODA"_s}, {u"EN"_s, u"Room"_s}}),
        // Columns the table does not have are left out.
        row({{u"APPNAME"_s, u"POS"_s}, {u"TYPE"_s, u"0"_s}, {u"TR"_s, u"STOK"_s}, {u"EN"_s, u"Stock"_s},
             {u"XX"_s, u"?"_s}}),
    };
    EXPECT_EQ(ImportDictionaryRows(SetupDb(), rows), 3);
    EXPECT_EQ(Texts(SetupDb()), (QStringList{u"POS|0|MASA|Table|Bureau|NULL"_s, u"NULL|0|ODA|Room|NULL|NULL"_s,
                                              u"POS|0|STOK|Stock|NULL|NULL"_s}));
    // The ID in the file belongs to the database it was written from and must not be taken over.
    EXPECT_NE(IdOf(SetupDb(), u"MASA"_s), 999);
}

// Rows are merged when application, type and folded key agree. Kaydet and &KAYDET become one row,
// with the larger text chosen per column: "Store" over "Save", and the only French text. The type
// 1 row and the JOQ row stay separate, so four rows become three, the number returned.
TEST_P(DictionaryToolsDb, TheRepairFoldsKeysIntoOneRowWithTheLargestTexts)
{
    Add(u"POS"_s, 0, u"Kaydet"_s, u"Save"_s, u"Enregistrer"_s);
    Add(u"POS"_s, 0, u"&KAYDET"_s, u"Store"_s, QString());
    Add(u"POS"_s, 1, u"Kaydet"_s, u"Saved"_s);
    Add(u"JOQ"_s, 0, u"Şube"_s, u"Branch"_s);
    EXPECT_EQ(FixDictionary(SetupDb()), 3);
    EXPECT_EQ(Texts(SetupDb()), (QStringList{u"POS|0|KAYDET|Store|Enregistrer|NULL"_s, u"POS|1|KAYDET|Saved|NULL|NULL"_s,
                                              u"JOQ|0|SUBE|Branch|NULL|NULL"_s}));
}

// Another terminal registering a word while the repair reads the dictionary waits for the
// repair (here it gives up after a short wait and tries again); the word is never deleted
// unread.
TEST_P(DictionaryToolsDb, AWordRegisteredDuringTheRepairIsNotLost)
{
    Add(u"POS"_s, 0, u"Kaydet"_s, u"Save"_s);
    Add(u"POS"_s, 0, u"&KAYDET"_s, u"Store"_s);
    TSorvanaDB other(u"OTHER"_s);
    other.SetConnectionString(SetupDb().ConnectionString());
    if (Backend() == SqlBackend::Postgres)
        other.SetPassword(TestPostgresServer()->password);
    // The other terminal gives up soon: SQLite after its lock wait, PostgreSQL after its
    // statement time-out.
    other.SetLockWait(100);
    other.SetCommandTimeout(1);
    // Opened beforehand, so that inside the callback the only thing that can wait is the insert
    // itself.
    other.EnsureOpen();
    const QString registerWord = u"INSERT INTO LANGDICT (APPNAME, [TYPE], TR) VALUES ('POS', 0, 'MASA')"_s;
    bool tried = false;
    bool registered = false;
    // Runs on the repair's own thread just before it reads the dictionary, so the repair stands
    // still while the other connection tries to write. Without the short waits set above, the
    // insert would hold both up.
    SetupDb().OnWillExecute = [&](const QString& sql) {
        // The callback acts once, at the statement that reads the dictionary; other statements
        // pass untouched.
        if (tried || !sql.contains(u"FROM LANGDICT ORDER BY ID"_s, Qt::CaseInsensitive))
            return;
        tried = true;
        try {
            other.Exec(registerWord);
            registered = true;
        } catch (const EDatabaseError& error) {
            // Either kind is accepted, because the backends report the blocked insert differently.
            // Another error would mean that the insert failed for a reason unrelated to the
            // repair's lock.
            EXPECT_TRUE(error.ErrorKind() == EDatabaseError::Kind::Locked ||
                        error.ErrorKind() == EDatabaseError::Kind::TimedOut)
                << error.Message().toStdString();
        }
    };
    EXPECT_EQ(FixDictionary(SetupDb()), 1);
    // The callback refers to local variables of this test, so it is removed before they go out of
    // scope.
    SetupDb().OnWillExecute = nullptr;
    EXPECT_TRUE(tried);
    EXPECT_FALSE(registered) << "the dictionary was read before it was locked";
    // The repair has finished and released its lock, so the second attempt must succeed and the
    // word stands beside the merged row.
    if (!registered)
        other.Exec(registerWord);
    EXPECT_EQ(Texts(SetupDb()), (QStringList{u"POS|0|KAYDET|Store|NULL|NULL"_s, u"POS|0|MASA|NULL|NULL|NULL"_s}));
    other.Close();
}

// The error is raised at the first INSERT, in the middle of the repair. What was done before it
// has to be undone, so that the two unmerged rows are found again with their old texts.
TEST_P(DictionaryToolsDb, AFailedRepairLeavesTheDictionaryAsItWas)
{
    Add(u"POS"_s, 0, u"Kaydet"_s, u"Save"_s);
    Add(u"POS"_s, 0, u"&KAYDET"_s, u"Store"_s);
    const QStringList before = Texts(SetupDb());
    SetupDb().OnWillExecute = [](const QString& sql) {
        if (sql.startsWith(u"INSERT"_s))
            throw ESystemError(u"disk dolu"_s);
    };
    EXPECT_THROW(FixDictionary(SetupDb()), ESystemError);
    // Removed before the table is read again, so the check itself runs without the failing
    // callback.
    SetupDb().OnWillExecute = nullptr;
    EXPECT_EQ(Texts(SetupDb()), before);
}

// TEST_P bodies run only for suites that are instantiated. The derived fixture is a suite of its
// own and needs its own line; it does not repeat the tests of its base.
KAVIX_BOTH_BACKENDS(DictionaryDb);
KAVIX_BOTH_BACKENDS(DictionaryToolsDb);

} // namespace

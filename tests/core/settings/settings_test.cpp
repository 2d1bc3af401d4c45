/*
 * Tests the settings layer over the CONFIG table and the ini files, with most cases run against
 * both database backends. Tests read and write through the settings functions, then look at or
 * change the rows through Db(), which goes around the settings cache. A difference between the two
 * shows whether a value came from the cache, the table or the passed default. Scripted dialogs and
 * a fake status line take the messages, so that tests can count them. The cache and its switch are
 * global state, so many tests depend on when the cache is filled and when it is emptied.
 */
#include "settings.h"

#include "adminforms.h"
#include "appglobals.h"
#include "configtable.h"
#include "connectionparams.h"
#include "dbtest.h"
#include "dialogroutines.h"
#include "fakeservices.h"
#include "inifile.h"
#include "processes.h"
#include "scripteddialogs.h"
#include "tfsdm.h"

#include <QDir>
#include <QSqlQuery>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Fixture for the database-backed tests. Its helpers speak SQL directly and leave the settings
// cache alone, so a test can play another terminal that changes a row unseen by this process.
class Settings : public ConfigTest
{
protected:
    void SetUp() override
    {
        ConfigTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be asked for here before anything more is built.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The callback keeps a pointer to this fixture and appends to mStatus, so the fake must
        // not outlive either of them.
        mStatusLine.emplace([this](const QString& text, int panel) { mStatus.append({text, panel}); });
    }
    void TearDown() override
    {
        // Taken down before the base class cleans up. When SetUp returned early the optional is
        // empty and reset() does nothing.
        mStatusLine.reset();
        ConfigTest::TearDown();
    }

    // Counts rows in the table itself, which shows both a missing row (0) and a duplicate (2 or
    // more) that reading a single value could hide.
    int RowCount(const QString& section, const QString& key, const QString& program = u"KAVIX"_s)
    {
        return Db()
            .Scalar(u"SELECT COUNT(*) FROM CONFIG WHERE PROGNAME = ? AND SECTIONSTR = ? AND KEYNAME = ?"_s,
                    {program, section, key})
            .toInt();
    }
    QVariant Stored(const QString& section, const QString& key, const QString& program = u"KAVIX"_s)
    {
        return Db().Scalar(u"SELECT VALUESTR FROM CONFIG WHERE PROGNAME = ? AND SECTIONSTR = ? AND KEYNAME = ?"_s,
                           {program, section, key});
    }
    void Insert(const QString& section, const QString& key, const QString& value,
                const QString& program = u"KAVIX"_s)
    {
        Db().Exec(u"INSERT INTO CONFIG (PROGNAME, SECTIONSTR, KEYNAME, VALUESTR) VALUES (?, ?, ?, ?)"_s,
                  {program, section, key, value});
    }
    // Matches on section and key without the program name, so rows of several programs with the
    // same key would change together. A value already cached stays as it was.
    void Update(const QString& section, const QString& key, const QString& value)
    {
        Db().Exec(u"UPDATE CONFIG SET VALUESTR = ? WHERE SECTIONSTR = ? AND KEYNAME = ?"_s, {value, section, key});
    }
    QStringList StatusTexts() const
    {
        QStringList texts;
        for (const auto& [text, panel] : mStatus)
            texts.append(text);
        return texts;
    }

    ScriptedDialogs mDialogs;
    // Declared after mDialogs because it is built from it: members are constructed in this order
    // and destroyed in reverse, so the scope ends while the dialogs still exist.
    DialogsScope mScope{mDialogs};
    QList<std::pair<QString, int>> mStatus;
    // Optional, so that it comes to life only after the base SetUp has succeeded and can be
    // dropped before the base TearDown.
    std::optional<FakeStatusLine> mStatusLine;
};

TEST_P(Settings, FirstReadInsertsTheDefaultOnceAndLaterDefaultsDoNotWin)
{
    EXPECT_EQ(ReadConfig(u"Satış"_s, u"Yuvarlama"_s, u"1"_s), u"1"_s);
    EXPECT_EQ(RowCount(u"Satış"_s, u"Yuvarlama"_s), 1);
    EXPECT_EQ(Stored(u"Satış"_s, u"Yuvarlama"_s).toString(), u"1"_s);

    // The new default "0" must lose twice: here with the value already read once, and below after
    // the cache is emptied, when only the row can supply "1".
    EXPECT_EQ(ReadConfig(u"Satış"_s, u"Yuvarlama"_s, u"0"_s), u"1"_s);
    ConfigCacheClear();
    EXPECT_EQ(ReadConfig(u"Satış"_s, u"Yuvarlama"_s, u"0"_s), u"1"_s) << "the stored row, not the new default";
    EXPECT_EQ(RowCount(u"Satış"_s, u"Yuvarlama"_s), 1);
    EXPECT_TRUE(mStatus.isEmpty());
}

TEST_P(Settings, LaterReadsComeFromTheCacheWhateverTheCacheSwitchSays)
{
    for (const bool cacheActive : {false, true}) {
        SCOPED_TRACE(cacheActive ? "cache switch on" : "cache switch off");
        ConfigCacheActive = cacheActive;
        // A key for each pass, because the first pass leaves its key with a changed row and a
        // changed cached value, and the second has to start from nothing.
        const QString key = cacheActive ? u"Açık"_s : u"Kapalı"_s;
        EXPECT_EQ(ReadConfig(u"Rapor"_s, key, u"ilk"_s), u"ilk"_s);
        // Changes the row behind the cache. From here "ilk" can only be the cached value and
        // "başka terminal" only the stored one.
        Update(u"Rapor"_s, key, u"başka terminal"_s);
        EXPECT_EQ(ReadConfig(u"Rapor"_s, key, u"ilk"_s), u"ilk"_s) << "served from the cache";

        EXPECT_EQ(ReadConfigRaw(u"Rapor"_s, key, u"ilk"_s), u"başka terminal"_s) << "raw reads go to the table";
        EXPECT_EQ(ReadConfig(u"Rapor"_s, key, u"ilk"_s), u"başka terminal"_s) << "and refresh the cache";
    }
}

TEST_P(Settings, FailedReadGivesTheDefaultAndIsNotCached)
{
    // Without the table the query itself fails, which is a different case from a row that is
    // missing.
    Db().Exec(u"DROP TABLE CONFIG"_s);
    EXPECT_EQ(ReadConfig(u"Sistem"_s, u"Zaman Aşımı"_s, u"300"_s), u"300"_s);
    // The Try form returns nullopt on failure, so a caller can tell a failed read from a stored
    // value that happens to equal the default.
    EXPECT_FALSE(TryReadConfigRaw(u"Sistem"_s, u"Zaman Aşımı"_s, u"300"_s).has_value());

    CreateConfigTable(Db());
    // With 60 now in the table, a cached default from the failed read would show up as 300 below.
    Insert(u"Sistem"_s, u"Zaman Aşımı"_s, u"60"_s);
    EXPECT_EQ(ReadConfig(u"Sistem"_s, u"Zaman Aşımı"_s, u"300"_s), u"60"_s) << "the failure must not be cached";
}

// PostgreSQL refuses further statements in a transaction after an error until it is rolled back,
// at least to a savepoint. A failed settings read must therefore not leave its error in the
// caller's transaction.
TEST_P(Settings, FailedReadInsideTheCallersTransactionLeavesItUsable)
{
    Db().Exec(u"CREATE TABLE KASA (ID INT NOT NULL PRIMARY KEY)"_s);
    Db().Exec(u"DROP TABLE CONFIG"_s);
    TSorvanaDB& db = Fsdm().DB;
    db.BeginTrans();
    db.Exec(u"INSERT INTO KASA (ID) VALUES (1)"_s);
    EXPECT_EQ(ReadConfig(u"Sistem"_s, u"Yok"_s, u"d"_s), u"d"_s);
    // This insert is the real check: it would fail if the read had left the transaction aborted,
    // and the count of 2 shows that the first insert was not rolled back either.
    db.Exec(u"INSERT INTO KASA (ID) VALUES (2)"_s);
    db.CommitTrans();
    EXPECT_EQ(Db().Scalar(u"SELECT COUNT(*) FROM KASA"_s).toInt(), 2);
}

TEST_P(Settings, ProgramsKeepTheirOwnValuesInTableAndCache)
{
    Insert(u"Genel"_s, u"Dil"_s, u"tr"_s);
    Insert(u"Genel"_s, u"Dil"_s, u"en"_s, u"MUHASEBE"_s);

    EXPECT_EQ(ReadConfig(u"Genel"_s, u"Dil"_s, {}), u"tr"_s);
    EXPECT_EQ(ReadConfig(u"Genel"_s, u"Dil"_s, {}, u"MUHASEBE"_s), u"en"_s);
    // Naming KAVIX gives the same row as leaving the program out, and the "en" cached just before
    // for MUHASEBE does not leak into it.
    EXPECT_EQ(ReadConfig(u"Genel"_s, u"Dil"_s, {}, u"KAVIX"_s), u"tr"_s);

    // A key only another program has: this program gets its own row with its default.
    EXPECT_EQ(ReadConfig(u"Genel"_s, u"Tema"_s, u"koyu"_s, u"MUHASEBE"_s), u"koyu"_s);
    EXPECT_EQ(ReadConfig(u"Genel"_s, u"Tema"_s, u"açık"_s), u"açık"_s);
    EXPECT_EQ(RowCount(u"Genel"_s, u"Tema"_s), 1);
    EXPECT_EQ(RowCount(u"Genel"_s, u"Tema"_s, u"MUHASEBE"_s), 1);

    EXPECT_TRUE(WriteConfigRaw(u"Genel"_s, u"Dil"_s, u"de"_s, u"MUHASEBE"_s));
    // This read is answered for KAVIX after a raw write for MUHASEBE, so it checks the cache side;
    // the next line checks the table side.
    EXPECT_EQ(ReadConfig(u"Genel"_s, u"Dil"_s, {}), u"tr"_s);
    EXPECT_EQ(Stored(u"Genel"_s, u"Dil"_s).toString(), u"tr"_s);
}

// Joined with a blank, "A B" + "C" and "A" + "B C" both become "A B C". A cache keyed on such a
// join would answer the second read with "birinci".
TEST_P(Settings, SectionAndKeyNeverRunTogether)
{
    EXPECT_EQ(ReadConfig(u"A B"_s, u"C"_s, u"birinci"_s), u"birinci"_s);
    EXPECT_EQ(ReadConfig(u"A"_s, u"B C"_s, u"ikinci"_s), u"ikinci"_s);
    EXPECT_EQ(ReadConfig(u"A B"_s, u"C"_s, {}), u"birinci"_s);
    EXPECT_EQ(RowCount(u"A B"_s, u"C"_s), 1);
    EXPECT_EQ(RowCount(u"A"_s, u"B C"_s), 1);
}

TEST_P(Settings, WriteConfigReplacesTheRowAndTheCachedValue)
{
    // Puts "0" in the cache and in the table first, so the writes below have both to replace.
    EXPECT_EQ(ReadConfig(u"Kasa"_s, u"Çekmece"_s, u"0"_s), u"0"_s);
    EXPECT_TRUE(WriteConfig(u"Kasa"_s, u"Çekmece"_s, u"1"_s));
    EXPECT_TRUE(WriteConfig(u"Kasa"_s, u"Çekmece"_s, u"2"_s));
    EXPECT_EQ(RowCount(u"Kasa"_s, u"Çekmece"_s), 1);
    EXPECT_EQ(Stored(u"Kasa"_s, u"Çekmece"_s).toString(), u"2"_s);

    Update(u"Kasa"_s, u"Çekmece"_s, u"elle"_s);
    EXPECT_EQ(ReadConfig(u"Kasa"_s, u"Çekmece"_s, u"0"_s), u"2"_s) << "the written value is in the cache";
    EXPECT_TRUE(mDialogs.Messages().isEmpty());
}

// Terminals (processes with their own connections) writing one new setting at once: none
// fails, one row stands, and its value is one that a terminal wrote last.
TEST_P(Settings, TerminalsWritingOneKeyAtOnceLeaveOneRowWithTheLastValue)
{
    ASSERT_TRUE(WriteConfig(u"Kasa"_s, u"Hazır"_s, u"1"_s));
    constexpr int kTerminals = 8;
    constexpr int kWritesEach = 25;
    // The connections are closed before the processes start, so that none of them begins with an
    // open connection shared with the parent.
    Db().Close();
    Fsdm().DB.Close();
    Fsdm().DBSetup.Close();
    const std::vector<int> failures = RunInProcesses(kTerminals, [](int terminal) {
        int failed = 0;
        // Values carry terminal and round, so "3-25" is the 25th write of terminal 3. The
        // constants are compile-time values used only as values, which lets the lambda do without
        // a capture.
        for (int i = 1; i <= kWritesEach; ++i)
            failed += WriteConfig(u"Kasa"_s, u"Açık Masa"_s, u"%1-%2"_s.arg(terminal).arg(i)) ? 0 : 1;
        return failed;
    });
    // One failure count per process, so the expected result is eight zeros.
    EXPECT_EQ(failures, std::vector<int>(kTerminals, 0));
    EXPECT_EQ(RowCount(u"Kasa"_s, u"Açık Masa"_s), 1);
    const QString last = Stored(u"Kasa"_s, u"Açık Masa"_s).toString();
    // A terminal writes its rounds in order, so whichever write came last of all must be some
    // terminal's 25th. Which terminal it was is left open.
    EXPECT_TRUE(last.endsWith(u"-%1"_s.arg(kWritesEach))) << last.toStdString();
    EXPECT_TRUE(mDialogs.Messages().isEmpty());
}

TEST_P(Settings, FailedWriteKeepsTheOldRowAndCache)
{
    // A constraint that refuses the new row after the old one has been deleted: the
    // delete must be rolled back with it.
    Db().Exec(u"DROP TABLE CONFIG"_s);
    // The extra clause makes the database refuse exactly the value YASAK, while TL and EUR pass.
    CreateConfigTable(Db(), u"CHECK (VALUESTR <> 'YASAK')"_s);
    EXPECT_EQ(ReadConfig(u"Kasa"_s, u"Para Birimi"_s, u"TL"_s), u"TL"_s);

    EXPECT_FALSE(WriteConfig(u"Kasa"_s, u"Para Birimi"_s, u"YASAK"_s));
    ASSERT_EQ(mDialogs.Messages().size(), 1);
    EXPECT_EQ(mDialogs.Messages().first().kind, Dialogs::Kind::Message);
    EXPECT_EQ(RowCount(u"Kasa"_s, u"Para Birimi"_s), 1);
    EXPECT_EQ(Stored(u"Kasa"_s, u"Para Birimi"_s).toString(), u"TL"_s);
    // The empty default makes sure that "TL" comes from the cache or the row and not from the
    // argument.
    EXPECT_EQ(ReadConfig(u"Kasa"_s, u"Para Birimi"_s, {}), u"TL"_s);

    // The connection is still usable for the next write.
    EXPECT_TRUE(WriteConfig(u"Kasa"_s, u"Para Birimi"_s, u"EUR"_s));
    EXPECT_EQ(Stored(u"Kasa"_s, u"Para Birimi"_s).toString(), u"EUR"_s);
}

// On a computer named KASA1, the section "Printer" is stored as "KASA1-Printer", so stations
// sharing one table keep separate values.
TEST_P(Settings, StationSettingsLiveUnderTheComputerNameAndAreReadAgainAfterAWrite)
{
    const QString section = ComputerName() + u"-Printer"_s;
    EXPECT_EQ(StationSection(u"Printer"_s), section);
    EXPECT_TRUE(WriteStationConfig(u"Printer"_s, u"Adisyon Yazıcısı"_s, u"EPSON"_s));
    EXPECT_EQ(Stored(section, u"Adisyon Yazıcısı"_s).toString(), u"EPSON"_s);

    Update(section, u"Adisyon Yazıcısı"_s, u"STAR"_s);
    // Unlike after WriteConfig, where the written value is served from the cache, a change made
    // directly in the table after a station write is seen at once.
    EXPECT_EQ(ReadStationConfig(u"Printer"_s, u"Adisyon Yazıcısı"_s, {}), u"STAR"_s)
        << "a station write leaves nothing cached";

    EXPECT_EQ(ReadStationConfig(u"Printer"_s, u"Mutfak Yazıcısı"_s, u"YOK"_s), u"YOK"_s);
    EXPECT_EQ(RowCount(section, u"Mutfak Yazıcısı"_s), 1);
    // The default must be created under the computer's section only, as a row under plain
    // "Printer" would not belong to one station.
    EXPECT_EQ(RowCount(u"Printer"_s, u"Mutfak Yazıcısı"_s), 0);
}

TEST_P(Settings, QuotesAndTurkishLettersRoundTrip)
{
    struct Case
    {
        QString section, key, value;
    };
    // Texts that would break SQL built by joining strings: quotes, Turkish letters beside their
    // dotted and dotless look-alikes, a statement hidden in a value, and the LIKE wildcards with a
    // backslash.
    const Case cases[] = {
        {u"O'Brien's"_s, u"Key'"_s, u"it's"_s},
        {u"Şube Ayarları"_s, u"İğdır Çıkış Ödemesi"_s, u"ŞĞÜÖÇİIıi şğüöç"_s},
        {u"X"_s, u"Zararlı"_s, u"'); DROP TABLE CONFIG; --"_s},
        {u"Joker"_s, u"%_[]"_s, u"\\%''"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.toStdString());
        EXPECT_TRUE(WriteConfig(c.section, c.key, c.value));
        EXPECT_EQ(Stored(c.section, c.key).toString(), c.value);
        // Emptied so that the read has to find the row by section and key in the table instead of
        // returning what the write cached.
        ConfigCacheClear();
        EXPECT_EQ(ReadConfig(c.section, c.key, u"varsayılan"_s), c.value);
    }
    // The same quotes on the other path into the table, where a read of a missing key inserts its
    // default.
    EXPECT_EQ(ReadConfig(u"O'Brien's"_s, u"Yeni'"_s, u"d'f"_s), u"d'f"_s);
    EXPECT_EQ(Stored(u"O'Brien's"_s, u"Yeni'"_s).toString(), u"d'f"_s);
}

TEST_P(Settings, ValuesAndNamesLongerThanTheirColumnsAreRefusedWhole)
{
    // Made of a letter that takes two bytes in UTF-8, so the limit is shown to count characters
    // and not bytes.
    const QString fits = QString(kConfigValueSize, u'ş');
    EXPECT_TRUE(WriteConfig(u"Uzun"_s, u"Sınırda"_s, fits));
    ConfigCacheClear();
    EXPECT_EQ(ReadConfig(u"Uzun"_s, u"Sınırda"_s, {}), fits);

    const QString tooLong = fits + u'x';
    EXPECT_FALSE(WriteConfig(u"Uzun"_s, u"Sınırda"_s, tooLong));
    ASSERT_EQ(mDialogs.Texts().size(), 1);
    EXPECT_TRUE(mDialogs.Texts().first().contains(u"200"_s)) << mDialogs.Texts().first().toStdString();
    EXPECT_EQ(Stored(u"Uzun"_s, u"Sınırda"_s).toString(), fits) << "the old value stays";
    EXPECT_EQ(ReadConfig(u"Uzun"_s, u"Sınırda"_s, {}), fits);

    // One character over the limit, first for the key name and then for the program name. The
    // count of 1 below shows that neither left a row.
    EXPECT_FALSE(WriteConfig(u"Uzun"_s, QString(kConfigNameSize + 1, u'k'), u"1"_s));
    EXPECT_FALSE(WriteConfigRaw(u"Uzun"_s, u"Ad"_s, u"1"_s, QString(kConfigProgNameSize + 1, u'P')));
    EXPECT_EQ(Db().Scalar(u"SELECT COUNT(*) FROM CONFIG"_s).toInt(), 1);

    // A default that cannot be stored: the caller gets it, nothing is written or cached,
    // and the status line says why.
    EXPECT_EQ(ReadConfig(u"Uzun"_s, u"Yeni"_s, tooLong), tooLong);
    EXPECT_EQ(RowCount(u"Uzun"_s, u"Yeni"_s), 0);
    ASSERT_EQ(mStatus.size(), 1);
    EXPECT_TRUE(mStatus.first().first.startsWith(u"Config tablosuna yazilamadi: "_s));
    EXPECT_EQ(mStatus.first().second, 0);
    // If the unstorable default had been cached above, the read that follows would return it
    // instead of this row.
    Insert(u"Uzun"_s, u"Yeni"_s, u"kısa"_s);
    EXPECT_EQ(ReadConfig(u"Uzun"_s, u"Yeni"_s, tooLong), u"kısa"_s);
}

TEST_P(Settings, CacheRoutines)
{
    ConfigCacheActive = true;
    ConfigCachePut(u"S"_s, u"K"_s, u"bir"_s);
    ConfigCachePut(u"S"_s, u"K"_s, u"iki"_s);
    EXPECT_EQ(ConfigCacheGet(u"S"_s, u"K"_s), u"bir"_s) << "an existing entry is never replaced";
    EXPECT_FALSE(ConfigCacheGet(u"S"_s, u"K"_s, u"DIGER"_s).has_value());
    // The lookup is case-sensitive: "s" does not find the entry stored under "S".
    EXPECT_FALSE(ConfigCacheGet(u"s"_s, u"K"_s).has_value()) << "exact spelling";

    ConfigCacheActive = false;
    EXPECT_FALSE(ConfigCacheGet(u"S"_s, u"K"_s).has_value()) << "the switch gates ConfigCacheGet";
    // Back on before the removal checks; with the switch off ConfigCacheGet finds nothing, and
    // they would pass without any removal.
    ConfigCacheActive = true;

    ConfigCacheRemove(u"S"_s, u"K"_s);
    EXPECT_FALSE(ConfigCacheGet(u"S"_s, u"K"_s).has_value());
    // Removing an entry that is no longer there is allowed and brings up no message.
    ConfigCacheRemove(u"S"_s, u"K"_s);
    EXPECT_TRUE(mDialogs.Messages().isEmpty());

    ConfigCachePut(u"S"_s, u"K"_s, u"üç"_s);
    EXPECT_TRUE(ConfigCacheClear());
    EXPECT_FALSE(ConfigCacheGet(u"S"_s, u"K"_s).has_value());

    RightsCache().insert(u"ALI-Satış"_s, {1, 2});
    EXPECT_TRUE(RightsCacheClear());
    EXPECT_TRUE(RightsCache().isEmpty());
}

// No ConfigCacheClear is called here: switching the connection alone must keep the first company's
// "merkez" from answering for the second.
TEST_P(Settings, CacheBelongsToTheDatabaseItWasFilledFrom)
{
    EXPECT_EQ(ReadConfig(u"Genel"_s, u"Şube"_s, u"merkez"_s), u"merkez"_s);

    // Another company database with its own settings table.
    const QString other = ConnectionStringFor(Catalog() + u"_IKI"_s);
    {
        TSorvanaDB second(u"Second"_s);
        second.SetConnectionString(other);
        // On PostgreSQL the password is set apart from the connection string.
        if (const auto server = TestPostgresServer(); server && Backend() == SqlBackend::Postgres)
            second.SetPassword(server->password);
        CreateConfigTable(second);
        second.Exec(u"INSERT INTO CONFIG (PROGNAME, SECTIONSTR, KEYNAME, VALUESTR) VALUES (?, ?, ?, ?)"_s,
                    {u"KAVIX"_s, u"Genel"_s, u"Şube"_s, u"şube 2"_s});
    }
    // The data module's connection is closed before it gets the new string, and CompanyConnStr is
    // changed along with it so that both name the same database.
    Fsdm().DB.Close();
    CompanyConnStr = other;
    Fsdm().DB.SetConnectionString(other);
    EXPECT_EQ(ReadConfig(u"Genel"_s, u"Şube"_s, u"merkez"_s), u"şube 2"_s);
}

TEST_P(Settings, IniFilesOtherThanTheDatabaseFileShareTheCacheWhileItIsOn)
{
    const QString path = QDir(SitePath()).filePath(u"Ayarlar.Ini"_s);
    // Edits the file directly, as a user with a text editor would, so the cache does not learn of
    // the change.
    const auto setInFile = [&](const QString& file, const QString& value) {
        IniFile ini(QDir(SitePath()).filePath(file));
        ini.WriteString(u"Bölüm"_s, u"Anahtar"_s, value);
        ini.Save();
    };

    ConfigCacheActive = true;
    EXPECT_EQ(ReadIniFile(u"Ayarlar"_s, u"Bölüm"_s, u"Anahtar"_s, u"ilk"_s), u"ilk"_s);
    EXPECT_EQ(IniFile(path).ReadString(u"Bölüm"_s, u"Anahtar"_s), u"ilk"_s) << "default written back";
    setInFile(u"Ayarlar.Ini"_s, u"elle"_s);
    EXPECT_EQ(ReadIniFile(u"Ayarlar"_s, u"Bölüm"_s, u"Anahtar"_s, u"ilk"_s), u"ilk"_s) << "cached";

    // The same section and key in CONFIG is another setting.
    Insert(u"Bölüm"_s, u"Anahtar"_s, u"tablo"_s);
    EXPECT_EQ(ReadConfig(u"Bölüm"_s, u"Anahtar"_s, {}), u"tablo"_s);
    EXPECT_EQ(ReadIniFile(u"Ayarlar"_s, u"Bölüm"_s, u"Anahtar"_s, {}), u"ilk"_s);

    ConfigCacheActive = false;
    // Here the switch matters: with it off the file is read again, whereas ReadConfig answers from
    // its cache with the switch on or off.
    EXPECT_EQ(ReadIniFile(u"Ayarlar"_s, u"Bölüm"_s, u"Anahtar"_s, u"ilk"_s), u"elle"_s);

    // Database.Ini is never cached.
    ConfigCacheActive = true;
    EXPECT_EQ(ReadIniFile(u"Database"_s, u"Bölüm"_s, u"Anahtar"_s, u"ilk"_s), u"ilk"_s);
    setInFile(u"Database.Ini"_s, u"yeni"_s);
    EXPECT_EQ(ReadIniFile(u"Database"_s, u"Bölüm"_s, u"Anahtar"_s, u"ilk"_s), u"yeni"_s);
}

TEST_P(Settings, EditorsAskTheSystemPasswordAndEmptyTheCacheAfterwards)
{
    struct Case
    {
        const char* name;
        // A plain function pointer, which a lambda without captures converts to. That is why the
        // form name is written inside the lambda instead of being captured.
        void (*edit)();
        SqlCondition expectedFilter;
    };
    const Case cases[] = {
        {"EditConfig", &EditConfig, ConfigEditorCondition(u"KAVIX"_s)},
        {"EditStationConfig", &EditStationConfig, StationConfigEditorCondition(u"KAVIX"_s, ComputerName())},
        {"EditFormConfig", [] { EditFormConfig(u"Masa Listesi"_s); },
         FormSettingsEditorCondition(u"KAVIX"_s, u"Masa Listesi"_s)},
    };
    FakeEditors editors;
    QList<SqlCondition>& filters = editors.settingsFilters;
    // Changes the row while the editor is open, so the cached "kırmızı" is out of date by the time
    // the editor call returns.
    editors.onSettingsEditor = [&](const SqlCondition&) {
        Update(u"Genel"_s, u"Renk"_s, u"mavi"_s); // edited in the editor
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        filters.clear();
        mDialogs.Clear();
        ConfigCacheClear();
        // The system password is itself a CONFIG row, so deleting the rows and emptying the cache
        // brings each case back to the state without a password.
        Db().Exec(u"DELETE FROM CONFIG"_s);
        EXPECT_EQ(ReadConfig(u"Genel"_s, u"Renk"_s, u"kırmızı"_s), u"kırmızı"_s);

        // Refused without a question while no system password is set.
        c.edit();
        EXPECT_TRUE(filters.isEmpty());
        EXPECT_TRUE(mDialogs.Questions().isEmpty());
        EXPECT_EQ(mDialogs.Texts(), QStringList{u"Sistem şifresi henüz belirlenmedi."_s});

        // Refused: no editor, the cache stays.
        ASSERT_TRUE(SetSystemPassword(u"gizli"_s));
        mDialogs.Clear();
        // An answer of nullopt leaves the password question without a text, which must be refused
        // like a wrong password.
        mDialogs.QueueText(std::nullopt);
        c.edit();
        EXPECT_TRUE(filters.isEmpty());
        EXPECT_EQ(mDialogs.Texts(), QStringList{u"Bu İşlemi Yapmak İçin Yetkiniz Yok !"_s});

        // Accepted: the editor opens, then the cache is emptied.
        mDialogs.QueueText(u"gizli"_s);
        c.edit();
        EXPECT_EQ(filters, QList<SqlCondition>{c.expectedFilter});
        // "mavi" is reachable only if the cache was emptied after the edit; emptied before it or
        // not at all, the test could not rely on seeing the new row.
        EXPECT_EQ(ReadConfig(u"Genel"_s, u"Renk"_s, u"kırmızı"_s), u"mavi"_s);
    }
}

// TEST_P bodies run only when their suite is instantiated, which happens here for both backends.
KAVIX_BOTH_BACKENDS(Settings);

// A plain TEST without the fixture, since the fixture would supply the database this case must do
// without.
TEST(SettingsWithoutDataModule, ReadsGiveTheDefaultAndWritesFail)
{
    // The precondition of the whole test: a data module left behind by another test would make the
    // checks below meaningless, so it stops here.
    ASSERT_EQ(FSDM, nullptr);
    EXPECT_EQ(ReadConfig(u"Sistem"_s, u"Dil"_s, u"tr"_s), u"tr"_s);
    EXPECT_EQ(ReadConfigRaw(u"Sistem"_s, u"Dil"_s, u"tr"_s), u"tr"_s);
    EXPECT_FALSE(TryReadConfigRaw(u"Sistem"_s, u"Dil"_s, u"tr"_s).has_value());
    EXPECT_EQ(ReadStationConfig(u"Printer"_s, u"Yazıcı"_s, u"YOK"_s), u"YOK"_s);
    ScriptedDialogs dialogs;
    // In place before the write, because a failed WriteConfig reports through a dialog.
    DialogsScope scope(dialogs);
    EXPECT_FALSE(WriteConfig(u"Sistem"_s, u"Dil"_s, u"en"_s));
}

} // namespace

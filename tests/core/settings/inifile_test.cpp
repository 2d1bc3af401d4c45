/*
 * Fixes the behaviour of IniFile on real files: lookup, editing in place, encodings, file
 * permissions and the refusal of content that is not text. Many tests write exact bytes, load
 * them, change the object and compare the bytes after Save, so a lost blank or another line end
 * fails the test. Changes stay in memory until Save, and a second IniFile on the same path shows
 * what was really stored. The finer rules are in tables of cases, whose loops name the failing
 * row.
 */
#include "eabort.h"
#include "inifile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>
#include <tuple>

namespace {

// The nine bits for owner, group and others. QFile::permissions can also report the rights of the
// current user in bits of their own, which would upset a comparison with OwnerOnly, so Mode masks
// them out.
constexpr auto kModeBits = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                           QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                           QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;

// GoogleTest builds a new fixture for each test, so each one starts with an empty folder of its
// own and file names can repeat between tests.
class IniFileTest : public ::testing::Test
{
protected:
    // A failed assertion in SetUp keeps the test body from running, so no test works on a folder
    // that could not be made.
    void SetUp() override { ASSERT_TRUE(mTemp.isValid()); }

    QString PathOf(const QString& name) const { return QDir(mTemp.path()).filePath(name); }

    // Opened without the Text flag, so no line end is translated and the file holds exactly the
    // given bytes. WriteOnly empties an existing file, which lets the loops reuse one name. The
    // QFile closes itself on return, so the bytes are written out before the caller opens the
    // path.
    QString WriteFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = PathOf(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // A file that cannot be opened gives an empty array, the same as an empty file, so an empty
    // result does not prove that the file exists.
    static QByteArray ReadFile(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static QFileDevice::Permissions Mode(const QString& path) { return QFile::permissions(path) & kModeBits; }

    // Deletes the folder with everything in it when the fixture is destroyed.
    QTemporaryDir mTemp;
};

TEST_F(IniFileTest, SaveKeepsOrderSpellingCommentsAndUntouchedLines)
{
    // The blanks around the first = and inside [ Otel ], the comments and the empty lines must all
    // come back as they stand here, because Save may touch only the lines that were changed.
    const QString path = WriteFile(QStringLiteral("Database.Ini"),
                                   QStringLiteral("; Kasa ayarları\n"
                                                  "[Database]\n"
                                                  "SQL Server 2000 = 1\n"
                                                  "\n"
                                                  "; sunucu\n"
                                                  "[SQL Server Params]\n"
                                                  "Server Name=SUNUCU\\KASA\n"
                                                  "Login Name=sa\n"
                                                  "Database Name=OTEL\n"
                                                  "\n"
                                                  "[ Otel ]\n"
                                                  "Program Tarihi Gece Raporu Alınca Değişsin=1\n")
                                       .toUtf8());
    IniFile ini(path);
    // Section and key are found without regard to case. As the value is the same, the line keeps
    // its blanks around the = sign.
    ini.WriteString(QStringLiteral("DATABASE"), QStringLiteral("sql server 2000"),
                    QStringLiteral("1")); // unchanged
    // A new key goes below the last key of its section, above the empty line and the comment that
    // lead to the next header. The two blanks inside the value are kept.
    ini.WriteString(QStringLiteral("database"), QStringLiteral("Yeni Anahtar"), QStringLiteral("a  b"));
    // The line keeps the spelling of the key in the file: the result is Login Name=kavix, not
    // login name=kavix.
    ini.WriteString(QStringLiteral("sql server params"), QStringLiteral("login name"),
                    QStringLiteral("kavix"));
    // Added below Database Name, which is still there at this point. The deletion that follows
    // then leaves the new key directly under Login Name.
    ini.WriteString(QStringLiteral("SQL SERVER PARAMS"), QStringLiteral("PostgreSQL Veritabanı"),
                    QStringLiteral("kavix"));
    ini.DeleteKey(QStringLiteral("SQL Server Params"), QStringLiteral("DATABASE NAME"));
    // No section has this name yet, so the header and its key are added at the end of the file.
    ini.WriteString(QStringLiteral("Hotel"), QStringLiteral("Veri Tabanı Dosyası"),
                    QStringLiteral("DB\\SORVANA.db"));
    EXPECT_TRUE(ini.Modified());
    ini.Save();
    // A successful Save clears the flag; a failed one must leave it set, as
    // FailuresThrowWithTheFileName checks.
    EXPECT_FALSE(ini.Modified());

    const QString expected = QStringLiteral("; Kasa ayarları\n"
                                            "[Database]\n"
                                            "SQL Server 2000 = 1\n"
                                            "Yeni Anahtar=a  b\n"
                                            "\n"
                                            "; sunucu\n"
                                            "[SQL Server Params]\n"
                                            "Server Name=SUNUCU\\KASA\n"
                                            "Login Name=kavix\n"
                                            "PostgreSQL Veritabanı=kavix\n"
                                            "\n"
                                            "[ Otel ]\n"
                                            "Program Tarihi Gece Raporu Alınca Değişsin=1\n"
                                            "[Hotel]\n"
                                            "Veri Tabanı Dosyası=DB\\SORVANA.db\n");
    // Compared as std::string, which GoogleTest prints as readable text and, over several lines,
    // as a diff.
    EXPECT_EQ(QString::fromUtf8(ReadFile(path)).toStdString(), expected.toStdString());

    // A new object reads the stored file, so these checks do not lean on what the first one holds
    // in memory. The header [ Otel ] is found as otel, without its inner blanks.
    const IniFile reloaded(path);
    EXPECT_EQ(reloaded.ReadString(QStringLiteral("otel"),
                                  QStringLiteral("Program Tarihi Gece Raporu Alınca Değişsin")),
              QStringLiteral("1"));
    EXPECT_EQ(reloaded.ReadString(QStringLiteral("Hotel"), QStringLiteral("veri tabanı dosyası")),
              QStringLiteral("DB\\SORVANA.db"));
    EXPECT_FALSE(reloaded.ValueExists(QStringLiteral("SQL Server Params"), QStringLiteral("Database Name")));
}

// One question to the file. The texts are UTF-8 and are converted in the loop; value counts only
// when exists is true, as otherwise the caller's default is expected.
struct LookupCase
{
    const char* section;
    const char* key;
    bool exists;
    const char* value;
};

TEST_F(IniFileTest, LookupFollowsWindowsRules)
{
    // Each odd line carries one rule: Orphan stands before any header, comments start with ; or #
    // even after blanks, =nameless has no key, and both Login Name and [Hotel] come twice in
    // different case.
    const QString path =
        WriteFile(QStringLiteral("a.ini"), QStringLiteral("Orphan=1\n"
                                                          "[Database]\n"
                                                          "SQL Server 2000=1\n"
                                                          "[SQL Server Params]\n"
                                                          "  Server Name  =  host:5432  \n"
                                                          "Pswd Encrypted=\n"
                                                          "Quoted=\"a  b\" \n"
                                                          "Formula=a=b=c\n"
                                                          "; Commented=1\n"
                                                          "  #Hashed=1\n"
                                                          "=nameless\n"
                                                          "Login Name=first\n"
                                                          "LOGIN NAME=second\n"
                                                          "[Hotel]\n"
                                                          "Veri Tabanı Dosyası=DB\\SORVANA.db\n"
                                                          "[hotel]\n"
                                                          "Extra=1\n")
                                               .toUtf8());
    const IniFile ini(path);
    // A line is split at its first = sign, so Formula=a=b=c gives a=b=c. Blanks around keys and
    // values are dropped, also around the names asked for, while quotes stay part of the value
    // together with the blanks between them.
    const LookupCase cases[] = {
        {"Database", "SQL Server 2000", true, "1"},
        {"DATABASE", "sql server 2000", true, "1"},
        {"sql server params", "server name", true, "host:5432"},
        {" SQL Server Params ", " Server Name ", true, "host:5432"},
        {"SQL Server Params", "Pswd Encrypted", true, ""},
        {"SQL Server Params", "Quoted", true, "\"a  b\""},
        {"SQL Server Params", "Formula", true, "a=b=c"},
        {"SQL Server Params", "; Commented", false, ""},
        {"SQL Server Params", "Commented", false, ""},
        {"SQL Server Params", "#Hashed", false, ""},
        {"SQL Server Params", "", false, ""},
        {"SQL Server Params", "Login Name", true, "first"}, // the first of a repeated key wins
        {"HOTEL", "veri tabanı dosyası", true, "DB\\SORVANA.db"},
        {"Hotel", "VERİ TABANI DOSYASI", false, ""}, // İ is not the capital of i here
        {"Hotel", "VERI TABANI DOSYASI", false, ""}, // nor I of ı
        {"Hotel", "Extra", false, ""},               // the first of a repeated section wins
        {"", "Orphan", false, ""},                   // keys before any section belong to none
        {"Missing", "Server Name", false, ""},
    };
    for (const LookupCase& c : cases) {
        const QString section = QString::fromUtf8(c.section);
        const QString key = QString::fromUtf8(c.key);
        SCOPED_TRACE(std::string(c.section) + " / " + c.key);
        EXPECT_EQ(ini.ValueExists(section, key), c.exists);
        // A key that is present but empty gives the empty text and not the default: Pswd Encrypted
        // reads as empty, while a key in the section Missing gives <default>.
        EXPECT_EQ(ini.ReadString(section, key, QStringLiteral("<default>")),
                  c.exists ? QString::fromUtf8(c.value) : QStringLiteral("<default>"));
    }
    // A repeated section is listed once, in the spelling and at the place of its first header.
    EXPECT_EQ(ini.Sections(), (QStringList{QStringLiteral("Database"), QStringLiteral("SQL Server Params"),
                                           QStringLiteral("Hotel")}));
    // Comments, the nameless line and the second LOGIN NAME are left out; the rest keeps the order
    // of the file.
    EXPECT_EQ(
        ini.Keys(QStringLiteral("sql server params")),
        (QStringList{QStringLiteral("Server Name"), QStringLiteral("Pswd Encrypted"),
                     QStringLiteral("Quoted"), QStringLiteral("Formula"), QStringLiteral("Login Name")}));
    EXPECT_TRUE(ini.SectionExists(QStringLiteral("HOTEL")));
    EXPECT_FALSE(ini.SectionExists(QStringLiteral("Otel")));
}

struct EncodingCase
{
    const char* name;
    QByteArray bytes;
};

TEST_F(IniFileTest, ReadsEveryEncodingAndLineEndAndWritesUtf8WithLf)
{
    // The one form in which all cases must end up after Save.
    const QByteArray utf8 = QStringLiteral("[Otel]\nAdı=İşğ Ü\n").toUtf8();
    const EncodingCase cases[] = {
        {"utf8", utf8},
        {"utf8 with BOM", QByteArray("\xEF\xBB\xBF") + utf8},
        // Windows-1254: FD ı, DD İ, FE ş, F0 ğ, DC Ü.
        {"cp1254", QByteArray("[Otel]\nAd\xFD=\xDD\xFE\xF0 \xDC\n")},
        {"cp1254 with CRLF", QByteArray("[Otel]\r\nAd\xFD=\xDD\xFE\xF0 \xDC\r\n")},
        {"utf8 with CRLF", QStringLiteral("[Otel]\r\nAdı=İşğ Ü\r\n").toUtf8()},
        {"no final line end", QStringLiteral("[Otel]\nAdı=İşğ Ü").toUtf8()},
    };
    for (const EncodingCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = WriteFile(QStringLiteral("enc.ini"), c.bytes);
        IniFile ini(path);
        // The caller names no encoding, so the class has to tell it from the bytes. The byte FD,
        // for example, never occurs in valid UTF-8.
        EXPECT_EQ(ini.ReadString(QStringLiteral("OTEL"), QStringLiteral("Adı")), QStringLiteral("İşğ Ü"));
        // No value was changed, yet Save must write: it drops the BOM, turns CRLF into LF and adds
        // a missing last line end. Skipping the write for an unmodified file would break most of
        // these cases.
        ini.Save();
        EXPECT_EQ(ReadFile(path), utf8);
    }
}

TEST_F(IniFileTest, MissingFileIsEmptyAndSaveCreatesIt)
{
    const QString path = PathOf(QStringLiteral("yeni.ini"));
    IniFile ini(path);
    // A path without a file is no error; it loads as an object without sections.
    EXPECT_TRUE(ini.Sections().isEmpty());
    EXPECT_FALSE(QFile::exists(path));
    // A line end inside a value would start a new line in the file. The inner one becomes a blank
    // and the one at the end is dropped, which leaves satır1 satır2.
    ini.WriteString(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("satır1\nsatır2\r\n"));
    ini.Save();
    EXPECT_EQ(ReadFile(path), QStringLiteral("[A]\nk=satır1 satır2\n").toUtf8());
}

TEST_F(IniFileTest, DeleteKeyAndEraseSectionRemoveEveryOccurrence)
{
    const QString path = WriteFile(QStringLiteral("d.ini"), QByteArray("[A]\n"
                                                                       "k=1\n"
                                                                       "; about B\n"
                                                                       "K=2\n"
                                                                       "other=3\n"
                                                                       "[B]\n"
                                                                       "x=1\n"
                                                                       "[C]\n"
                                                                       "y=1\n"
                                                                       "[b]\n"
                                                                       "x=2\n"));
    IniFile ini(path);
    // Both k=1 and K=2 have to go: if only the first were removed, a lookup would find the second
    // and the key would seem to come back with another value. The comment between them stays.
    ini.DeleteKey(QStringLiteral("a"), QStringLiteral("K"));
    // Takes [B] and the later [b] with their keys, and leaves [C], which stands between them.
    ini.EraseSection(QStringLiteral("B"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("none")),
              QStringLiteral("none"));
    EXPECT_FALSE(ini.SectionExists(QStringLiteral("b")));
    ini.Save();
    EXPECT_EQ(ReadFile(path), QByteArray("[A]\n"
                                         "; about B\n"
                                         "other=3\n"
                                         "[C]\n"
                                         "y=1\n"));
}

TEST_F(IniFileTest, SaveLeavesEveryFileItsOwnersOnly)
{
    const QString fresh = PathOf(QStringLiteral("fresh.ini"));
    IniFile created(fresh);
    created.WriteString(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("v"));
    created.Save();
    EXPECT_EQ(Mode(fresh), IniFile::OwnerOnly);

    const QString wide = WriteFile(QStringLiteral("wide.ini"), QByteArray("[A]\nk=v\n"));
    // Set by hand, because the mode of a newly written file depends on the settings of the
    // process. The ASSERT stops the test if the wide mode cannot be set, as the check below would
    // then prove nothing.
    ASSERT_TRUE(QFile::setPermissions(wide, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                QFileDevice::ReadGroup | QFileDevice::ReadOther));
    IniFile tightened(wide);
    // Nothing was written to this object, but Save must narrow the mode all the same.
    tightened.Save();
    EXPECT_EQ(Mode(wide), IniFile::OwnerOnly);

    const QString group = WriteFile(QStringLiteral("group.ini"), QByteArray("[A]\nk=v\n"));
    const auto groupReadable = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
    ASSERT_TRUE(QFile::setPermissions(group, groupReadable));
    IniFile narrowed(group);
    narrowed.WriteString(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("w"));
    narrowed.Save();
    // Read access for the group is not kept either, so a program that reads the file only through
    // its group can no longer do so after a save.
    EXPECT_EQ(Mode(group), IniFile::OwnerOnly);
}

// A file read and written back with the values it holds is not changed, so it is not
// saved again; a new key, a new section or another value is a change.
TEST_F(IniFileTest, WritingTheValuesAFileHoldsIsNoChange)
{
    const QString path = PathOf(QStringLiteral("tasarim.tnm"));
    {
        // The inner block ends this object once it has saved, and the second one starts from the
        // file alone.
        IniFile ini(path);
        ini.WriteString(QStringLiteral("Genel"), QStringLiteral("Tarih Filitresi Aktif"), QStringLiteral("0"));
        ini.WriteString(QStringLiteral("Alanlar"), QStringLiteral("KODU"), QStringLiteral("Kodu,80"));
        ini.Save();
    }
    IniFile ini(path);
    // Another spelling of the section or the key is no change; the value alone decides.
    ini.WriteString(QStringLiteral("genel"), QStringLiteral("TARIH FILITRESI AKTIF"), QStringLiteral("0"));
    ini.WriteString(QStringLiteral("Alanlar"), QStringLiteral("KODU"), QStringLiteral("Kodu,80"));
    EXPECT_FALSE(ini.Modified());
    for (const auto& [section, key, value] :
         {std::tuple{QStringLiteral("Alanlar"), QStringLiteral("KODU"), QStringLiteral("Kodu,90")},
          std::tuple{QStringLiteral("Alanlar"), QStringLiteral("ADI"), QStringLiteral("Adı,120")},
          std::tuple{QStringLiteral("Başlık"), QStringLiteral("Liste Başlığı"), QStringLiteral("Liste")}}) {
        // Each case loads the file anew, since a flag left set by the case before would hide one
        // that fails to set it. None of them is saved, so all start from the same content.
        IniFile changed(path);
        changed.WriteString(section, key, value);
        EXPECT_TRUE(changed.Modified()) << key.toStdString();
    }
}

TEST_F(IniFileTest, FailuresThrowWithTheFileName)
{
    // The folders in this path do not exist. Loading accepts that like any missing file, and since
    // Save creates no folders, the error comes only there.
    const QString unwritable = PathOf(QStringLiteral("yok/klasör/a.ini"));
    IniFile ini(unwritable);
    ini.WriteString(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("v"));
    // EXPECT_THROW cannot look into the message, hence the try block. FAIL covers the case that
    // nothing is thrown.
    try {
        ini.Save();
        FAIL() << "saving into a missing folder must fail";
    } catch (const ESystemError& e) {
        EXPECT_TRUE(e.Message().contains(unwritable)) << e.Message().toStdString();
    }
    // The change is still pending after a failed save, so a caller can tell that it has not been
    // stored.
    EXPECT_TRUE(ini.Modified());

    // A folder where the file should be cannot be read as one.
    ASSERT_TRUE(QDir(mTemp.path()).mkdir(QStringLiteral("folder.ini")));
    // Unlike a missing file, something that exists but cannot be read must not pass for an empty
    // one.
    EXPECT_THROW(IniFile(PathOf(QStringLiteral("folder.ini"))), ESystemError);
}

// TextDamage must return exactly the text in damage, and the message of the exception must contain
// it next to the path.
struct TextCase
{
    const char* name;
    QByteArray bytes;
    std::optional<QString> damage; // std::nullopt: text
};

// What can and cannot be the text of an INI file. A file that is not text is never parsed,
// so it can never be saved over.
TEST_F(IniFileTest, OnlyTextIsReadAndAnythingElseIsNeverWrittenOver)
{
    const QByteArray utf8 = QStringLiteral("[Otel]\nAdı=İşğ Ü\n").toUtf8();
    // UTF-16 with the low byte first: the mark FF FE, then the two bytes of each QChar as they lie
    // in memory, which fits the mark on a little-endian machine.
    QByteArray utf16 = QByteArray("\xFF\xFE");
    for (const QChar c : QStringLiteral("[Database]\n"))
        utf16 += QByteArray(reinterpret_cast<const char*>(&c), 2);
    // Tab, form feed and a closing 1A count as text; 1A further up, 1B or a zero byte do not. The
    // binary case is given a length because a plain literal would end at its zero byte. In the cut
    // UTF-8 case the last byte, C4, would be a letter in Windows-1254, so the file must be
    // reported as damaged and not be read in that encoding.
    const TextCase cases[] = {
        {"utf8", utf8, std::nullopt},
        {"utf8 with BOM", QByteArray("\xEF\xBB\xBF") + utf8, std::nullopt},
        {"cp1254", QByteArray("[Otel]\nAd\xFD=\xDD\xFE\xF0 \xDC\n"), std::nullopt},
        {"tabs and page breaks", QByteArray("[A]\n\tk=v\f\n"), std::nullopt},
        {"DOS end-of-file mark", QByteArray("[A]\r\nk=v\r\n\x1A"), std::nullopt},
        {"empty", QByteArray(), std::nullopt},
        {"utf16", utf16, QStringLiteral("UTF-16 kodlu")},
        {"binary", QByteArray("[A]\nk=\x01\x00\x7F\xFF", 9), QStringLiteral("ikili veri içeriyor")},
        {"control character", QByteArray("[A]\nk=a\x1B[0m\n"), QStringLiteral("denetim karakteri içeriyor")},
        {"end-of-file mark inside", QByteArray("[A]\x1A\nk=v\n"),
         QStringLiteral("denetim karakteri içeriyor")},
        {"byte cp1254 leaves undefined", QByteArray("[A]\nk=\x81\n"),
         QStringLiteral("tanımsız bayt içeriyor")},
        // "Adı" complete, then "İ" cut after its first byte.
        {"utf8 cut inside a character", utf8.left(utf8.indexOf("\xC4\xB0") + 1),
         QStringLiteral("UTF-8 metni bozuk veya yarım")},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IniFile::TextDamage(c.bytes), c.damage);
        const QString path = WriteFile(QStringLiteral("t.ini"), c.bytes);
        if (!c.damage) {
            // The braces matter: IniFile(path) as a statement of its own would declare a variable
            // called path instead of loading the file.
            EXPECT_NO_THROW(IniFile{path});
            continue;
        }
        try {
            IniFile ini(path);
            // ADD_FAILURE lets the remaining cases run, where FAIL would leave the test at the
            // first bad one.
            ADD_FAILURE() << "a file that is not text must not be read";
        } catch (const ESystemError& e) {
            EXPECT_TRUE(e.Message().contains(path)) << e.Message().toStdString();
            EXPECT_TRUE(e.Message().contains(*c.damage)) << e.Message().toStdString();
        }
        // Bytes handed over by the caller go through the same check as bytes read from the path.
        EXPECT_THROW(IniFile(path, c.bytes), ESystemError);
        // Neither attempt may have changed the file on disk.
        EXPECT_EQ(ReadFile(path), c.bytes);
    }
}

// firstStrayLine counts from 1, and 0 means that no line is out of place.
struct StrayCase
{
    const char* name;
    QByteArray bytes;
    int firstStrayLine;
};

TEST_F(IniFileTest, FirstStrayLineFindsWhatIsNoIniLine)
{
    // A key line needs a name before its = sign but no value after it: boş= passes and =v does
    // not. A header needs its closing bracket. This is how a file cut short shows itself: after
    // [A] and k=v, the third line SQL Ser has no = sign, so the result is 3. A closing 1A is no
    // stray line.
    const StrayCase cases[] = {
        {"whole file", QByteArray("; yorum\n# yorum\n\n[A]\nk=v\nboş=\n  [ B ]  \n"), 0},
        {"cut in a key", QByteArray("[A]\nk=v\nSQL Ser"), 3},
        {"cut in a header", QByteArray("[A]\nk=v\n[SQL Server Par"), 3},
        {"value without key", QByteArray("[A]\n=v\n"), 2},
        {"free text", QByteArray("merhaba dünya\n[A]\n"), 1},
        {"end-of-file mark on its own line", QByteArray("[A]\r\nk=v\r\n\x1A"), 0},
    };
    for (const StrayCase& c : cases) {
        SCOPED_TRACE(c.name);
        // There is no s.ini in the folder; the lines come from the bytes passed in.
        EXPECT_EQ(IniFile(PathOf(QStringLiteral("s.ini")), c.bytes).FirstStrayLine(), c.firstStrayLine);
    }
}

TEST_F(IniFileTest, WrittenControlCharactersBecomeBlanks)
{
    const QString path = PathOf(QStringLiteral("c.ini"));
    IniFile ini(path);
    // Each control character becomes one blank, so a, 00, b, 1B, c is stored as a b c. Written as
    // they are, these characters would make a file that the class itself refuses to load.
    ini.WriteString(QStringLiteral("A"), QStringLiteral("k"),
                    QStringLiteral("a") + QChar(u'\0') + QStringLiteral("b") + QChar(u'\x1B') +
                        QStringLiteral("c"));
    ini.Save();
    EXPECT_EQ(ReadFile(path), QByteArray("[A]\nk=a b c\n"));
    EXPECT_NO_THROW(IniFile{path}) << "what the class writes it can read again";
}

} // namespace

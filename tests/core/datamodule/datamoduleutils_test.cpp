/*
 * Checks the data module's helpers for user folders, combo box choices, saved form sizes, delete
 * checks and translations. File routines run in a temporary site folder that is rebuilt for each
 * case, and the resulting folders and bytes are compared. Database routines run on both backends,
 * with the setup connection redirected to a database of the test's own. In both fixtures the site
 * folder or connection must be in place before the routine under test is called, because the
 * routines find their files and tables through shared state.
 */
#include "appglobals.h"
#include "datamoduleutils.h"
#include "dbtest.h"
#include "eabort.h"
#include "scripteddialogs.h"
#include "sitefolder.h"
#include "tdataset.h"
#include "tfield.h"
#include "tfsdm.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Creates the parent folders first, so a case can name a file in a folder that does not exist yet.
// ASSERT_TRUE needs a function returning void, and on failure it leaves only this helper.
void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

// A missing file gives no value and an empty file gives an empty array, so a comparison with empty
// content cannot pass for a file that was never written.
std::optional<QByteArray> ReadBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

// Routines that work on files only: a fresh site folder and main data module per use.
class DataModuleFiles : public ::testing::Test
{
protected:
    void SetUp() override { ResetAppGlobals(); }
    void TearDown() override
    {
        // The module goes first, while the site folder it worked with is still set. The temporary
        // folder itself is removed later, when the fixture's members are destroyed.
        mFsdm.reset();
        SetSiteFolder(QString());
        ResetAppGlobals();
    }

    // A new, empty site folder; returns its path with a trailing "/".
    QString NewSite()
    {
        // Ends the module of the previous case before its temporary folder is replaced, since
        // assigning mSite deletes the old folder from the disk.
        mFsdm.reset();
        mSite = std::make_unique<QTemporaryDir>();
        EXPECT_TRUE(mSite->isValid());
        // A folder of its own inside the temporary one, so that what lands beside it shows.
        const QString site = QDir(mSite->path()).filePath(u"site"_s);
        QDir().mkpath(site);
        // Set before the module is built, so the module starts with the new site folder.
        SetSiteFolder(site);
        mFsdm = std::make_unique<TFSDM>();
        return SiteFolder();
    }

    std::unique_ptr<QTemporaryDir> mSite;
    std::unique_ptr<TFSDM> mFsdm;
};

// A user code becomes exactly one folder name below Users. Slashes, backslashes, colons and
// control characters each turn into an underscore, and so does a pair of dots. The code ../../etc
// thus gives four underscores followed by etc. Three dots give an underscore for the first two and
// keep the last, and a single dot becomes an underscore. Letters such as Ş stay as they are.
TEST_F(DataModuleFiles, EnsureUsersFolderKeepsEveryCodeInsideUsers)
{
    const struct
    {
        QString code;
        QString folder; // under Users; empty: Users itself
    } cases[] = {
        {u"ALI"_s, u"ALI"_s},
        {u"Şükrü"_s, u"Şükrü"_s},
        {u"../../etc"_s, u"____etc"_s},
        {u"..\\..\\Windows"_s, u"____Windows"_s},
        {u"/tmp/x"_s, u"_tmp_x"_s},
        {u"C:x"_s, u"C_x"_s},
        {u".."_s, u"_"_s},
        {u"."_s, u"_"_s},
        {u"..."_s, u"_."_s},
        {u"a\nb\tc"_s, u"a_b_c"_s},
        {QString(), QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code.toStdString());
        // A new site for every code, because the folder listing below expects Users to be the only
        // entry.
        const QString site = NewSite();
        FSDM->User = c.code;
        const QString folder = EnsureUsersFolder();
        const QString expected = site + u"Users/"_s + (c.folder.isEmpty() ? QString() : c.folder + u'/');
        EXPECT_EQ(folder, expected);
        // The routine also leaves its result in the global UserFolder, with the same trailing
        // slash.
        EXPECT_EQ(UserFolder, expected);
        EXPECT_TRUE(QFileInfo(expected).isDir());
        // Nothing was created beside Users, nor beside the site folder.
        EXPECT_EQ(QDir(site).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{u"Users"_s});
        EXPECT_EQ(QDir(site + u".."_s).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                  QStringList{u"site"_s});
    }
}

// On a file system that tells case apart, creating Users/ALI would give the user a second folder
// beside the existing users/ali. The returned path must use the spelling found on disk.
TEST_F(DataModuleFiles, EnsureUsersFolderUsesAnExistingFolderInAnyCase)
{
    const QString site = NewSite();
    QDir().mkpath(site + u"users/ali"_s);
    FSDM->User = u"ALI"_s;
    EXPECT_EQ(EnsureUsersFolder(), site + u"users/ali/"_s);
}

// Describes one run: the files placed beforehand, the arguments, the choices returned and the
// single file that OPT must then contain.
struct ComboCase
{
    const char* name;
    // Path relative to the site folder, and the bytes to write there. No value means that the file
    // is not created.
    std::optional<std::pair<QString, QByteArray>> siteFile;
    std::optional<std::pair<QString, QByteArray>> optFile;
    // Gives the file its name when fileName is empty: DBCins leads to DBCins.txt.
    QString comboName;
    QString fileName;
    QStringList currentItems;
    QStringList expected;
    // The file in OPT afterwards.
    QString optName;
    // Compared byte by byte, so a change of encoding or line ends during copying would be noticed.
    QByteArray optContent;
};

// The order of sources is OPT, then the site folder, then the choices passed in, and the last two
// leave a file in OPT for the next time.
TEST_F(DataModuleFiles, LoadComboItemsFileReadsCopiesOrSavesTheOptionFile)
{
    // The extension is added only where it is missing: Cins becomes Cins.txt, and Cins.txt stays.
    // In the Windows-1254 case the bytes FD and DE must read as ı and Ş, the blank last line
    // counts as an empty choice, and the file is not rewritten. Its literal is split after DE
    // because the letters e and f that follow would otherwise be read as part of the hex escape.
    const QList<ComboCase> cases = {
        {"no file anywhere: the designed choices become the file",
         std::nullopt,
         std::nullopt,
         u"DBCins"_s,
         QString(),
         {u"Tek"_s, u"Çift"_s},
         {u"Tek"_s, u"Çift"_s},
         u"DBCins.txt"_s,
         u"Tek\nÇift\n"_s.toUtf8()},
        {"a file only beside the program is copied into OPT",
         std::pair{u"Cins.txt"_s, QByteArray("Bay\r\nBayan\r\n")},
         std::nullopt,
         u"DBCins"_s,
         u"Cins"_s,
         {u"Z"_s},
         {u"Bay"_s, u"Bayan"_s},
         u"Cins.txt"_s,
         QByteArray("Bay\r\nBayan\r\n")},
        {"the file in OPT wins",
         std::pair{u"Cins.txt"_s, QByteArray("X\n")},
         std::pair{u"OPT/Cins.txt"_s, QByteArray("A\nB")},
         u"DBCins"_s,
         u"Cins.txt"_s,
         {u"Z"_s},
         {u"A"_s, u"B"_s},
         u"Cins.txt"_s,
         QByteArray("A\nB")},
        {"an older Windows-1254 file",
         std::nullopt,
         std::pair{u"OPT/Renk.txt"_s, QByteArray("K\xFDrm\xFDz\xFD\n\xDE"
                                                 "eftali\n\n")},
         u"DBRenk"_s,
         u"Renk"_s,
         {},
         {u"Kırmızı"_s, u"Şeftali"_s, QString()},
         u"Renk.txt"_s,
         QByteArray("K\xFDrm\xFDz\xFD\n\xDE"
                    "eftali\n\n")},
        {"names match in any case",
         std::nullopt,
         std::pair{u"opt/renk.TXT"_s, QByteArray("Mavi\n")},
         u"DBRenk"_s,
         u"Renk.TXT"_s,
         {u"Z"_s},
         {u"Mavi"_s},
         u"renk.TXT"_s,
         QByteArray("Mavi\n")},
        {"an empty file gives no choices",
         std::nullopt,
         std::pair{u"OPT/Bos.txt"_s, QByteArray()},
         u"Bos"_s,
         QString(),
         {u"Z"_s},
         {},
         u"Bos.txt"_s,
         QByteArray()},
    };
    for (const ComboCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString site = NewSite();
        if (c.siteFile)
            WriteBytes(site + c.siteFile->first, c.siteFile->second);
        if (c.optFile)
            WriteBytes(site + c.optFile->first, c.optFile->second);
        EXPECT_EQ(LoadComboItemsFile(c.comboName, c.fileName, c.currentItems), c.expected);
        // One case creates the folder as opt in lower case, so the path is resolved and not
        // spelled out.
        const QStringList optFiles = QDir(ResolveSitePath(u"OPT"_s)).entryList(QDir::Files);
        // Exactly one file is allowed, so a second one differing only in case, such as Renk.TXT
        // beside renk.TXT, fails the test.
        EXPECT_EQ(optFiles, QStringList{c.optName});
        EXPECT_EQ(ReadBytes(ResolveSitePath(u"OPT/"_s + c.optName)), c.optContent);
    }
}

// Routines on the company and setup databases. The setup connection is pointed at a
// database of the test's own, since the setup schema's usual name is shared.
class DataModuleDb : public FsdmTest
{
protected:
    void SetUp() override
    {
        FsdmTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        const QString setup = ConnectionStringFor(Catalog() + u"_SETUP"_s);
        // The server is consulted only for PostgreSQL, so on the other backend its absence does
        // not matter.
        const QString password =
            Backend() == SqlBackend::Postgres ? TestPostgresServer()->password : QString();
        // The redirection happens at the moment of connecting, whichever statement opens the
        // connection first. Both strings are captured by value because the handler runs after
        // SetUp has returned.
        Fsdm().DBSetup.BeforeConnect = [setup, password](TSorvanaDB& connection) {
            connection.SetConnectionString(setup);
            connection.SetPassword(password);
        };
    }
    void TearDown() override
    {
        // TearDown also runs when SetUp was skipped or failed, and then there may be no module to
        // ask for its connection.
        if (TFSDM::Exists())
            Fsdm().DBSetup.Close();
        FsdmTest::TearDown();
    }

    TSorvanaDB& SetupDb() { return Fsdm().DBSetup; }

    ScriptedDialogs mDialogs;
    DialogsScope mScope{mDialogs};
};

// A form is saved twice under names that differ only in case. The first call adds a row and the
// second must edit it, leaving the caption and the row of another form untouched.
TEST_P(DataModuleDb, FormBoyutlariniKaydetAddsTheRowThenEditsIt)
{
    // Only FORMADI is required, so a new row can be added with nothing but the size and position
    // filled in.
    Db().Exec(
        u"CREATE TABLE FORMLAR (FORMADI NVARCHAR(50) NOT NULL PRIMARY KEY, CAPTION NVARCHAR(100), "
        "WSTATE INT, MAXKAYIT INT, LBASLIK NVARCHAR(100), KBASLIK NVARCHAR(100), DBASLIK NVARCHAR(100), "
        "LGIRIS INT, DGIRIS INT, TARIHALANI NVARCHAR(15), TABALAN NVARCHAR(15), TABGENISLIK INT, "
        "TABSQL NVARCHAR(250), TABS NVARCHAR(150), ETABLENAME NVARCHAR(50), ECOLUMNS NVARCHAR(100), "
        "EORDER NVARCHAR(15), ZORUNLUALAN NVARCHAR(100), ETIKETLER NVARCHAR(250), RDBDDIZAYN NTEXT, "
        "DBDDIZAYN NTEXT, WIDTH INT, HEIGHT INT, ETIKETPASIF INT, TASARIMAKTIF INT, "
        "KAYITSAYFASIAKTIF INT, DETAYTABLO NVARCHAR(30), DETAYKEY NVARCHAR(30), MASTERKEY NVARCHAR(30), "
        "FSCRIPT NTEXT, SCRIPTEVENTS NTEXT, CLASSNAME NVARCHAR(50), KAYITAKTIF INT, EFILTER NVARCHAR(150), "
        "TARIHARALIGI INT, FLEFT INT, FTOP INT)"_s);
    Db().Exec(u"INSERT INTO FORMLAR (FORMADI, CAPTION, WSTATE, WIDTH, HEIGHT, FLEFT, FTOP) "
              "VALUES ('TFCARI', 'Cari', 0, 1, 2, 3, 4)"_s);
    // Joins seven columns with bars, so one comparison covers the whole row. NULL appears as an
    // empty part, and a missing row gives an empty string.
    auto row = [this](const QString& name) {
        QSqlQuery query = Db().Exec(
            u"SELECT FORMADI, CAPTION, WSTATE, WIDTH, HEIGHT, FLEFT, FTOP FROM FORMLAR WHERE FORMADI = ?"_s,
            {name});
        QStringList values;
        if (query.next()) {
            for (int i = 0; i < 7; ++i)
                values.append(query.value(i).toString());
        }
        return values.join(u'|');
    };

    Fsdm().FormBoyutlariniKaydet({u"TFStokKart"_s, wsMaximized, 800, 600, 10, 20});
    // The caption is still empty, 2 is the stored form of wsMaximized, and then come width,
    // height, left and top.
    EXPECT_EQ(row(u"TFStokKart"_s), u"TFStokKart||2|800|600|10|20"_s);

    Db().Exec(u"UPDATE FORMLAR SET CAPTION = 'Stok' WHERE FORMADI = 'TFStokKart'"_s);
    // The class name is compared without regard to case: the same row is edited.
    Fsdm().FormBoyutlariniKaydet({u"TFSTOKKART"_s, wsNormal, 1024, 768, -5, 6});
    // The name keeps its first spelling and the caption set in between survives. The left position
    // of -5 is stored as it is, as a window may begin outside the screen.
    EXPECT_EQ(row(u"TFStokKart"_s), u"TFStokKart|Stok|0|1024|768|-5|6"_s);
    EXPECT_EQ(Db().Scalar(u"SELECT COUNT(*) FROM FORMLAR"_s).toInt(), 2);
    EXPECT_EQ(row(u"TFCARI"_s), u"TFCARI|Cari|0|1|2|3|4"_s);
    // The save must finish whatever transaction it used, or later statements would run inside it.
    EXPECT_FALSE(Fsdm().DB.InTransaction());
}

// Deletion is refused while other places refer to the row. In this data a child holds its parent's
// ID in REFID, and its REFTYPE is one higher than the tag passed for the parent: İzmir is checked
// with tag 2, and its district Bornova has REFTYPE 3.
TEST_P(DataModuleDb, ForeignCheckRefusesToDeleteAPlaceWithPlacesBelowIt)
{
    SetupDb().Exec(u"CREATE TABLE LOCATIONS (ID INT IDENTITY(1,1) NOT NULL PRIMARY KEY, NAME NVARCHAR(50), "
                   "REFID INT, REFTYPE SMALLINT)"_s);
    SetupDb().Exec(u"CREATE TABLE DESIGNES (ID INT NOT NULL PRIMARY KEY, NAME NVARCHAR(50))"_s);
    // Inserts a place and reads the generated ID back by name, so the names in this test have to
    // be unique.
    auto add = [this](const QString& name, const QVariant& refId, int refType) {
        SetupDb().Exec(u"INSERT INTO LOCATIONS (NAME, REFID, REFTYPE) VALUES (?, ?, ?)"_s,
                       {name, refId, refType});
        return SetupDb().Scalar(u"SELECT ID FROM LOCATIONS WHERE NAME = ?"_s, {name}).toInt();
    };
    const int turkey = add(u"Türkiye"_s, QVariant(QMetaType::fromType<int>()), 1);
    const int izmir = add(u"İzmir"_s, turkey, 2);
    add(u"Bornova"_s, izmir, 3);
    add(u"Muğla"_s, turkey, 2);
    // Designs hang their countries under their own id.
    SetupDb().Exec(u"INSERT INTO DESIGNES (ID, NAME) VALUES (?, ?), (?, ?)"_s,
                   {500, u"Dolu"_s, 501, u"Boş"_s});
    // Locations are numbered from 1 and there are only five, so 500 can mean nothing but the
    // design.
    add(u"Yurtdışı"_s, 500, 1);

    // The cases share their rows, so the order counts: İzmir is tried while Bornova still exists,
    // and Bornova is deleted later.
    const struct
    {
        const char* name;
        QString table;
        QString row;
        int tag;
        bool refused;
    } cases[] = {
        {"a city with districts", u"LOCATIONS"_s, u"İzmir"_s, 2, true},
        {"a country with cities", u"LOCATIONS"_s, u"Türkiye"_s, 1, true},
        {"a district without places below", u"LOCATIONS"_s, u"Bornova"_s, 3, false},
        {"a city without districts", u"LOCATIONS"_s, u"Muğla"_s, 2, false},
        {"a design with countries under it", u"DESIGNES"_s, u"Dolu"_s, 0, true},
        {"a design without countries", u"DESIGNES"_s, u"Boş"_s, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        mDialogs.Clear();
        TDataSet places(&SetupDb());
        places.SetCommandText(u"SELECT ID, NAME FROM %1 WHERE NAME = :NAME"_s.arg(c.table));
        places.ParamByName(u"NAME"_s) = c.row;
        // The check runs before the row is removed, and the exception it raises stops the
        // deletion. The tag is copied into the handler.
        places.BeforeDelete = [this, tag = c.tag](TDataSet& dataSet) { Fsdm().ForeignCheck(dataSet, tag); };
        places.Open();
        ASSERT_EQ(places.RecordCount(), 1);
        if (c.refused) {
            EXPECT_THROW(places.Delete(), EAbort);
            EXPECT_EQ(mDialogs.Texts(),
                      QStringList{u"Tanımlı alt kayıtlar olduğundan bu kaydı silemezsiniz."_s});
        } else {
            places.Delete();
            EXPECT_TRUE(mDialogs.Texts().isEmpty());
        }
        // Counts in the table, since a refused deletion must leave the row there and not only in
        // the dataset.
        const int left =
            SetupDb().Scalar(u"SELECT COUNT(*) FROM %1 WHERE NAME = ?"_s.arg(c.table), {c.row}).toInt();
        EXPECT_EQ(left, c.refused ? 1 : 0);
    }
}

// A sentence is found in LANGSENT, and its translation in LANGSENTD through the shared LANGSENTID
// and the language code. Whatever cannot be translated comes back as it was given.
TEST_P(DataModuleDb, TranslateFromDbReadsTheSentenceDictionary)
{
    SetupDb().Exec(u"CREATE TABLE LANGSENT (LANGSENTID INT IDENTITY(1,1) NOT NULL PRIMARY KEY, "
                   "FORMNAME NVARCHAR(50), COMPNAME NVARCHAR(50), LANGSENT NVARCHAR(250))"_s);
    SetupDb().Exec(u"CREATE TABLE LANGSENTD (LANGSENTDID INT IDENTITY(1,1) NOT NULL PRIMARY KEY, "
                   "LANGSENTID INT, LANGCODE NVARCHAR(5), TRANSLATION NVARCHAR(250))"_s);
    // Fetches the new ID by its sentence in order to link the translations to it. An empty list
    // leaves a sentence that is known but has no translation.
    auto add = [this](const QString& sentence, const QList<std::pair<QString, QString>>& translations) {
        SetupDb().Exec(u"INSERT INTO LANGSENT (LANGSENT) VALUES (?)"_s, {sentence});
        const int id =
            SetupDb().Scalar(u"SELECT LANGSENTID FROM LANGSENT WHERE LANGSENT = ?"_s, {sentence}).toInt();
        for (const auto& [code, text] : translations)
            SetupDb().Exec(u"INSERT INTO LANGSENTD (LANGSENTID, LANGCODE, TRANSLATION) VALUES (?, ?, ?)"_s,
                           {id, code, text});
    };
    add(u"MÜŞTERİ ADI"_s, {{u"EN"_s, u"Customer Name"_s}, {u"DE"_s, u"Kundenname"_s}});
    add(u"Fiyat'ı"_s, {{u"EN"_s, u"Its price"_s}});
    add(u"TUTAR"_s, {{u"EN"_s, QString::fromLatin1("")}});
    add(u"TARİH"_s, {});

    // Müşteri Adı must find the entry stored in capitals, which takes the Turkish pairs i and İ, ı
    // and I. The apostrophe in Fiyat'ı must reach the query as plain text. An unknown sentence, or
    // a language without an entry such as FR, returns the input.
    const struct
    {
        QString text;
        QString lang;
        QString result;
    } cases[] = {
        {u"MÜŞTERİ ADI"_s, u"EN"_s, u"Customer Name"_s},
        {u"MÜŞTERİ ADI"_s, u"DE"_s, u"Kundenname"_s},
        {u"Müşteri Adı"_s, u"EN"_s, u"Customer Name"_s},
        {u"Fiyat'ı"_s, u"EN"_s, u"Its price"_s},
        {u"MÜŞTERİ ADI"_s, u"FR"_s, u"MÜŞTERİ ADI"_s},
        {u"TARİH"_s, u"EN"_s, u"TARİH"_s},
        {u"TUTAR"_s, u"EN"_s, u"TUTAR"_s},
        {u"Bilinmeyen"_s, u"EN"_s, u"Bilinmeyen"_s},
        {u"MÜŞTERİ ADI"_s, QString(), u"MÜŞTERİ ADI"_s},
        {QString(), u"EN"_s, QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TranslateFromDb(c.text, c.lang), c.result)
            << c.text.toStdString() << " " << c.lang.toStdString();

    // Without the dictionary the text stands.
    SetupDb().Exec(u"DROP TABLE LANGSENTD"_s);
    // A missing table is no reason to fail: the caller gets its text back, not an exception.
    EXPECT_EQ(TranslateFromDb(u"MÜŞTERİ ADI"_s, u"EN"_s), u"MÜŞTERİ ADI"_s);
}

KAVIX_BOTH_BACKENDS(DataModuleDb);

} // namespace

/*
 * Checks the templates and layouts shipped with the program in two stages: installing them fills
 * the gaps in a site folder without touching the site's own files, and the text templates print
 * exact bytes. The installation tests point the global site folder at a temporary directory, run
 * InstallShippedTemplates and compare the files found there with the shipped texts; the call
 * returns one line per failure and an empty string on success. The print tests fill a small
 * database with fixed bills, send reports through PrintReport to a file and compare a readable
 * form of the bytes with golden files. Both stages change global settings, which have to be in
 * place before the call under test.
 */
#include "appglobals.h"
#include "configtable.h"
#include "dialogs.h"
#include "golden.h"
#include "schemabuilder.h"
#include "scripteddialogs.h"
#include "shippedtemplates.h"
#include "sitefolder.h"
#include "tabledefs.h"
#include "tdataset.h"
#include "testpaths.h"
#include "textreport.h"
#include "tfsdm.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A file that cannot be opened reads as empty, just like one without content. A comparison with a
// shipped text still fails then, provided that text is not empty itself.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// ------------------------------------------------------------------ installation

class ShippedTemplateInstall : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Checked first, because a temporary directory that could not be created has no usable
        // path to hand on.
        ASSERT_TRUE(mDir.isValid());
        SetSiteFolder(mDir.path());
    }
    // Runs before mDir is destroyed and its directory removed, so later tests do not inherit a
    // path that no longer exists.
    void TearDown() override { SetSiteFolder(QString()); }

    QString SiteFile(const QString& name) const { return QDir(mDir.path()).filePath(name); }

    QTemporaryDir mDir;
};

TEST_F(ShippedTemplateInstall, ShipsThePointOfSaleTemplates)
{
    const QStringList names = ShippedTemplateNames();
    for (const QString& name : {u"ADISYON.RPF"_s, u"ADISYON2.RPF"_s, u"SIPARIS.RPF"_s, u"SIPARISMARS.RPF"_s,
                                u"SayfaKes.RPF"_s, u"XRAPOR.RPF"_s}) {
        EXPECT_TRUE(names.contains(name)) << name.toStdString();
        EXPECT_FALSE(ShippedTemplateText(name).isEmpty()) << name.toStdString();
    }
    // An unknown name and a null one both give an empty text rather than an error.
    EXPECT_TRUE(ShippedTemplateText(u"YOK.RPF"_s).isEmpty());
    EXPECT_TRUE(ShippedTemplateText(QString()).isEmpty());
}

TEST_F(ShippedTemplateInstall, InstallsEveryMissingTemplate)
{
    // The site folder starts out empty, so this call also has to create the folders it writes to.
    EXPECT_EQ(InstallShippedTemplates(), QString());
    for (const QString& name : ShippedTemplateNames())
        EXPECT_EQ(ReadAll(SiteFile(u"Tsr/"_s + name)), ShippedTemplateText(name)) << name.toStdString();
    // A second start finds them all and changes nothing.
    EXPECT_EQ(InstallShippedTemplates(), QString());
}

// The site spells both folder and file in lower case. On a case-sensitive file system a plain
// lookup of Tsr/ADISYON.RPF would miss them, so the installer has to match names without regard to
// case and put the other templates into the tsr folder it finds.
TEST_F(ShippedTemplateInstall, KeepsTheSitesOwnTemplateWhateverItsCase)
{
    ASSERT_TRUE(QDir(mDir.path()).mkpath(u"tsr"_s));
    QFile own(SiteFile(u"tsr/adisyon.rpf"_s));
    ASSERT_TRUE(own.open(QIODevice::WriteOnly));
    own.write("MASA [MASANO]\n");
    own.close();

    EXPECT_EQ(InstallShippedTemplates(), QString());
    EXPECT_EQ(ReadAll(SiteFile(u"tsr/adisyon.rpf"_s)), QByteArray("MASA [MASANO]\n"));
    // The names are read from the directory instead of asking whether the file exists, because a
    // case-insensitive file system would report the lower-case file under the upper-case name as
    // well.
    const QStringList files = QDir(SiteFile(u"tsr"_s)).entryList(QDir::Files);
    EXPECT_FALSE(files.contains(u"ADISYON.RPF"_s)) << "no second bill template beside the site's own";
    EXPECT_EQ(ReadAll(SiteFile(u"tsr/SIPARIS.RPF"_s)), ShippedTemplateText(u"SIPARIS.RPF"_s));
}

// The list is compared as a whole, so adding, renaming or reordering a layout needs a change here.
// The mixed endings .FR3 and .fr3 are part of the names.
TEST_F(ShippedTemplateInstall, ShipsThePointOfSaleLayouts)
{
    EXPECT_EQ(ShippedLayoutNames(),
              (QStringList{u"Adisyon.FR3"_s, u"Adisyon2.FR3"_s, u"AdsFatura.FR3"_s, u"BZarf.FR3"_s, u"CISLEM.FR3"_s,
                           u"Etiket.FR3"_s, u"KZarf.FR3"_s, u"PersFolyo.FR3"_s, u"Perscari.FR3"_s, u"Sablon.FR3"_s,
                           u"Siparis.fr3"_s, u"Xrap.fr3"_s}));
    // The text must begin with the XML declaration itself, so nothing may stand before it, not
    // even a byte order mark.
    for (const QString& name : ShippedLayoutNames())
        EXPECT_TRUE(ShippedLayoutText(name).startsWith("<?xml")) << name.toStdString();
    EXPECT_TRUE(ShippedLayoutText(u"YOK.FR3"_s).isEmpty());
    // Each kind is found only under its own name list.
    EXPECT_TRUE(ShippedLayoutText(u"ADISYON.RPF"_s).isEmpty());
    EXPECT_TRUE(ShippedTemplateText(u"Adisyon.FR3"_s).isEmpty());
}

TEST_F(ShippedTemplateInstall, InstallsEveryMissingLayoutIntoTheBaseLayoutFolder)
{
    // A user's language folder does not change where the base layouts go.
    Fr3FolderName = u"FR3_en"_s;
    EXPECT_EQ(InstallShippedTemplates(), QString());
    // Set back directly after the call, because the variable is global and the checks below as
    // well as later tests expect the usual folder.
    Fr3FolderName = u"FR3"_s;
    for (const QString& name : ShippedLayoutNames())
        EXPECT_EQ(ReadAll(SiteFile(u"FR3/"_s + name)), ShippedLayoutText(name)) << name.toStdString();
    EXPECT_FALSE(QDir(SiteFile(u"FR3_en"_s)).exists());
    EXPECT_EQ(InstallShippedTemplates(), QString());
}

TEST_F(ShippedTemplateInstall, KeepsTheSitesOwnLayoutsWhateverTheirCase)
{
    struct Case
    {
        QString folder;
        QString file;
    };
    // Layout file names come in every case: each is the site's own and stays alone.
    const Case cases[] = {
        {u"fr3"_s, u"ADISYON.FR3"_s},
        {u"fr3"_s, u"siparis.FR3"_s},
        {u"fr3"_s, u"XRAP.fr3"_s},
        // A voucher layout kept in the older spelling is the site's own as well.
        {u"fr3"_s, u"CISLEM.fr3"_s},
    };
    ASSERT_TRUE(QDir(mDir.path()).mkpath(u"fr3"_s));
    // Each QFile closes at the end of its pass, so the bytes are written out before the
    // installation looks at the folder.
    for (const Case& c : cases) {
        QFile own(SiteFile(c.folder + u'/' + c.file));
        ASSERT_TRUE(own.open(QIODevice::WriteOnly));
        own.write("<report version=\"1\"/>");
    }

    EXPECT_EQ(InstallShippedTemplates(), QString());
    // The sort is case-sensitive, which puts siparis.FR3 last. Twelve files for twelve shipped
    // layouts mean that none was installed beside a file of the same name in another spelling.
    const QStringList files = QDir(SiteFile(u"fr3"_s)).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(files, (QStringList{u"ADISYON.FR3"_s, u"Adisyon2.FR3"_s, u"AdsFatura.FR3"_s, u"BZarf.FR3"_s,
                                  u"CISLEM.fr3"_s, u"Etiket.FR3"_s, u"KZarf.FR3"_s, u"PersFolyo.FR3"_s,
                                  u"Perscari.FR3"_s, u"Sablon.FR3"_s, u"XRAP.fr3"_s, u"siparis.FR3"_s}));
    for (const Case& c : cases)
        EXPECT_EQ(ReadAll(SiteFile(c.folder + u'/' + c.file)), QByteArray("<report version=\"1\"/>"))
            << c.file.toStdString();
    EXPECT_EQ(ReadAll(SiteFile(u"fr3/Adisyon2.FR3"_s)), ShippedLayoutText(u"Adisyon2.FR3"_s));
}

// A plain file named FR3 stands where the layout folder belongs, so the layouts fail one by one.
// The run must carry on all the same and report them, with the text templates in place at the end.
TEST_F(ShippedTemplateInstall, ALayoutFolderItCannotWriteLeavesTheTemplatesInstalled)
{
    QFile blocker(SiteFile(u"FR3"_s));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    QString failures;
    EXPECT_NO_THROW(failures = InstallShippedTemplates());
    const QStringList lines = failures.split(u'\n', Qt::SkipEmptyParts);
    // One line per layout and no more: a failed text template would raise the count.
    EXPECT_EQ(lines.size(), ShippedLayoutNames().size()) << failures.toStdString();
    EXPECT_TRUE(failures.contains(u"Siparis.fr3"_s)) << failures.toStdString();
    for (const QString& name : ShippedTemplateNames())
        EXPECT_EQ(ReadAll(SiteFile(u"Tsr/"_s + name)), ShippedTemplateText(name)) << name.toStdString();
}

TEST_F(ShippedTemplateInstall, ReportsAFolderItCannotWrite)
{
    // A plain file where the folder belongs: no template can go there, whoever runs the test.
    QFile blocker(SiteFile(u"Tsr"_s));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    QString failures;
    // The macro wraps the assignment, so failures is filled for the checks that follow.
    EXPECT_NO_THROW(failures = InstallShippedTemplates());
    const QStringList lines = failures.split(u'\n', Qt::SkipEmptyParts);
    // The count matches the text templates alone, which shows that the layouts were not held up by
    // the blocked Tsr folder.
    EXPECT_EQ(lines.size(), ShippedTemplateNames().size()) << failures.toStdString();
    for (const QString& line : lines)
        EXPECT_TRUE(line.startsWith(u"Şablon kurulamadı: "_s)) << line.toStdString();
    EXPECT_TRUE(failures.contains(u"ADISYON.RPF"_s)) << failures.toStdString();
}

// ------------------------------------------------------------------ printed bytes

// The printed bytes with every control code and every byte outside printable ASCII (and
// "<" itself) written as <ddd>, and a line break after each line feed, so a golden file
// shows trailing blanks, code page bytes and printer commands exactly.
QString VisibleBytes(const QByteArray& bytes)
{
    QString text;
    for (const char c : bytes) {
        // Plain char may be signed, in which case a code page byte such as DE would compare as a
        // negative number. As unsigned it is 222 and is written as that number in brackets, while
        // ESC becomes 027.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 32 || byte > 126 || byte == '<')
            text += u"<%1>"_s.arg(QString::number(int(byte)).rightJustified(3, u'0'));
        else
            text += QChar(char16_t(byte));
        // The line feed has already been written as 010 in brackets; the real break is added to
        // it, so the golden file has one row for each printed line.
        if (byte == '\n')
            text += u'\n';
    }
    return text;
}

struct GoldenCase
{
    const char* name;
    QString report;
    bool withBill;      // the bill row as master
    QString lines;      // the detail statement, as the point of sale selects the lines; empty: none
    QString goldenFile;
};

// The bill lines as bill printing selects them, and the unsent lines of order group 1 as
// order printing does.
const QString kBillLines =
    u"SELECT STOK.ADI AS URUNADI, ADSSATIR.*, ADSSATIR.SERVIS AS S, (ADSSATIR.ADET*ADSSATIR.BIRIMFIYAT) AS TUTAR "
    u"FROM ADSSATIR,STOK WHERE ADSSATIR.STOKID=STOK.STOKID AND FISCOUNTER=1 ORDER BY ADSSATIR.COUNTER"_s;
// HYERI=1 leaves out the Rakı, whose product row has 2, so three of the bill's four lines remain.
// ISNULL counts a line with no SIP value as 0 and keeps it. The CASE names the course: SERVIS 2
// gives ANA YEMEK and 3 gives TATLI.
const QString kOrderLines =
    u"SELECT STOK.ADI AS URUNADI, ADSSATIR.*,STOK.EK1 AS ADI2, STOK.EK2 AS ADI3,ADSSATIR.SERVIS AS S, "
    u"(ADSSATIR.ADET*ADSSATIR.BIRIMFIYAT) AS TUTAR, CASE ADSSATIR.SERVIS WHEN 1 THEN 'BASLANGIC' WHEN 2 THEN "
    u"'ANA YEMEK' WHEN 3 THEN 'TATLI' ELSE 'DIGER' END SERVISTURU FROM ADSSATIR,STOK WHERE "
    u"ADSSATIR.STOKID=STOK.STOKID AND ISNULL(SIP,0)=0 AND STOK.HYERI=1 AND FISCOUNTER=1 ORDER BY ADSSATIR.COUNTER"_s;

// The shipped templates printed from a real company database to a file printer, byte for
// byte against their golden files.
class ShippedTemplatePrint : public ConfigTest
{
protected:
    void SetUp() override
    {
        ConfigTest::SetUp();
        // A skip or fatal failure in the base method ends that method alone, so without this check
        // the code below would go on without a usable database.
        if (IsSkipped() || HasFatalFailure())
            return;
        SchemaBuilder builder(Db());
        builder.Build({schema::FindTable("ADISYON"), schema::FindTable("ADSSATIR"), schema::FindTable("STOK"),
                       schema::FindTable("PTARIH")});
        ASSERT_TRUE(builder.Result().failures.isEmpty()) << builder.Result().failures.join(u'\n').toStdString();
        ASSERT_EQ(InstallShippedTemplates(), QString());

        // The program date is fixed to the day of bills 1 to 3, so dates taken from it do not
        // change with the day the test runs. QDateTime uses midnight when it gets a valid date
        // with an invalid time.
        ProgramDateActive = true;
        Db().Exec(u"INSERT INTO PTARIH (TARIH) VALUES (?)"_s, {QDateTime(QDate(2026, 12, 13), QTime())});
        CompanyTitle = u"Çınaraltı Lokantası"_s;
        Fsdm().User = u"AYŞE"_s;
        FillBills();
        mPrinterFile = mDir.filePath(u"yazici.prn"_s);
    }

    void FillBills()
    {
        const QDate today(2026, 12, 13);
        // The last argument shifts the day, so at(21, 0, -1) means 21:00 on 12 December.
        const auto at = [&today](int hour, int minute, int days = 0) {
            return QVariant(QDateTime(today.addDays(days), QTime(hour, minute)));
        };
        const QString bill = u"INSERT INTO ADISYON (FISCOUNTER, DEPKODU, MASANO, TARIH, ASAATI, FISNO, GARSONKODU, "
                             u"KISI, TOPLAM, INDTOPLAM, SERVISTUTAR, ONAKIT, OKK, OACIK, MUSTERIADI) "
                             u"VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s;
        // The bill that gets printed. Its total of 2312.5 equals the sum of its lines, 1450 + 640
        // + 125 + 97.5, and also the two payments, 1000 + 1312.5; a change to one of these numbers
        // has to be carried through to the others and to the golden files.
        Db().Exec(bill, {1, u"BAHÇE"_s, u"12"_s, at(0, 0), at(19, 45), 48, u"ŞÜKRÜ"_s, 3, 2312.5, 0.0, 0.0,
                         1000.0, 1312.5, 0.0, u"Gül Işık"_s});
        Db().Exec(bill, {2, u"BAHÇE"_s, u"Z7"_s, at(0, 0), at(12, 10), 49, u"ŞÜKRÜ"_s, 2, 180.0, 0.0, 0.0, 180.0,
                         0.0, 0.0, QString()});
        // The three bills of the day add up to 2312.5 + 180 + 1240.75 = 3733.25.
        Db().Exec(bill, {3, u"SALON"_s, u"3"_s, at(0, 0), at(20, 5), 50, u"İLKER"_s, 4, 1240.75, 0.0, 0.0, 0.0,
                         1240.75, 0.0, QString()});
        // Yesterday's bill stays out of today's X report.
        Db().Exec(bill, {4, u"SALON"_s, u"Z4"_s, at(0, 0, -1), at(21, 0, -1), 47, u"İLKER"_s, 1, 99.0, 0.0, 0.0,
                         99.0, 0.0, 0.0, QString()});

        const QString product = u"INSERT INTO STOK (STOKID, ADI, HYERI) VALUES (?, ?, ?)"_s;
        Db().Exec(product, {1, u"Rakı 70 cl"_s, 2});
        Db().Exec(product, {2, u"Izgara Köfte"_s, 1});
        Db().Exec(product, {3, u"Şiş Kebap"_s, 1});
        Db().Exec(product, {4, u"Sütlaç"_s, 1});
        // The stored TUTAR is ADET times BIRIMFIYAT, for example 0.5 * 250 = 125. Both line
        // queries return this column as well as a computed one of the same name, so the two values
        // have to agree whichever is read.
        const QString line = u"INSERT INTO ADSSATIR (FISCOUNTER, STOKID, ACIKLAMA, ADET, BIRIMFIYAT, TUTAR, "
                             u"GARSONKODU, SAAT, SERVIS) VALUES (1, ?, ?, ?, ?, ?, 'ŞÜKRÜ', ?, ?)"_s;
        Db().Exec(line, {1, QString(), 1.0, 1450.0, 1450.0, at(19, 46), 0});
        Db().Exec(line, {2, u"Az pişmiş"_s, 2.0, 320.0, 640.0, at(19, 48), 2});
        Db().Exec(line, {3, u"İyi pişmiş, yarım"_s, 0.5, 250.0, 125.0, at(19, 48), 2});
        Db().Exec(line, {4, u"Tarçınsız"_s, 1.0, 97.5, 97.5, at(20, 30), 3});
    }

    QTemporaryDir mDir;
    QString mPrinterFile;
    // Declared before mScope, which is built from it. Members are destroyed in reverse order, so
    // the scope ends while the dialogs still exist.
    ScriptedDialogs mDialogs;
    DialogsScope mScope{mDialogs};
};

TEST_P(ShippedTemplatePrint, PrintsExactlyAsTheGoldenFiles)
{
    // The first four cases print bill 1 with its lines, the last two get no datasets, so those
    // reports depend on their template and the database alone.
    const GoldenCase cases[] = {
        {"Bill", u"ADISYON.RPF"_s, true, kBillLines, u"adisyon.txt"_s},
        {"PaymentBill", u"ADISYON2.RPF"_s, true, kBillLines, u"adisyon2.txt"_s},
        {"OrderSlip", u"SIPARIS.RPF"_s, true, kOrderLines, u"siparis.txt"_s},
        {"MarchSlip", u"SIPARISMARS.RPF"_s, true, kOrderLines, u"siparismars.txt"_s},
        {"PageCut", u"SayfaKes.RPF"_s, false, QString(), u"sayfakes.txt"_s},
        {"XReport", u"XRAPOR.RPF"_s, false, QString(), u"xrapor.txt"_s},
    };
    for (const GoldenCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the output of the case before, so that a report which writes nothing is not
        // judged by old bytes.
        QFile::remove(mPrinterFile);
        TDataSet master(&Db());
        master.SetCommandText(u"SELECT * FROM ADISYON WHERE FISCOUNTER = 1"_s);
        TDataSet detail(&Db());
        detail.SetCommandText(c.lines);
        // Each dataset is opened only if the case uses it. A case without lines has an empty
        // detail statement, which must not be run, and PrintReport then gets a null pointer
        // instead.
        if (c.withBill)
            master.Open();
        if (!c.lines.isEmpty())
            detail.Open();
        RpfRunOptions options;
        options.outputKind = 9;
        const PrintResult result = PrintReport(c.report, c.withBill ? &master : nullptr,
                                               c.lines.isEmpty() ? nullptr : &detail, u"file:"_s + mPrinterFile,
                                               options);
        ASSERT_TRUE(result.ok) << result.error.toStdString();
        const QString printed = VisibleBytes(ReadAll(mPrinterFile));
        // Also catches a printer file that was not created, since ReadAll returns nothing for it.
        ASSERT_FALSE(printed.isEmpty());

        const QString goldenPath = QDir(SourceTreePath(QStringLiteral("tests/output/golden"))).filePath(c.goldenFile);
        // Both backends are held to the same golden file, so their results may not differ by a
        // byte. The last argument is true for the SQLite run alone.
        EXPECT_TRUE(MatchesGoldenFile(printed, goldenPath, Backend() == SqlBackend::Sqlite));
    }
    EXPECT_TRUE(mDialogs.Messages().empty()) << "printing asked or told the user nothing";
}

// A TEST_P body runs only when its suite is instantiated, so without this line the print test
// would not be executed.
KAVIX_BOTH_BACKENDS(ShippedTemplatePrint);

} // namespace

/*
 * Checks the report output routines: extension changes, printer choice, page-by-page printing,
 * list and design rights, layout lookup, refresh from the FTP server and menu reports. The first
 * three groups are tables of inputs and expected results for functions called directly. The rest
 * share a fixture with a company database and a site folder: a test first stores rights, settings,
 * files and dialog answers, then calls a routine and compares its result, the stored values and
 * what the fakes recorded. Rights are cached, so the helper that adds one also clears the cache.
 */
#include "appglobals.h"
#include "configtable.h"
#include "dialogroutines.h"
#include "laidoutroutines.h"
#include "reportfakes.h"
#include "rights.h"
#include "scripteddialogs.h"
#include "settings.h"
#include "tfsdm.h"
#include "typedsettings.h"
#include "userdtable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct ExtensionCase
{
    // Becomes the suffix of the test's name, so it must be unique in the table and hold only
    // characters a test name may have.
    const char* name;
    QString fileName;
    // Given with its dot, as in ".FR3"; an empty value takes the extension away.
    QString newExt;
    QString expected;
};

class ChangeFileExtensionTest : public ::testing::TestWithParam<ExtensionCase>
{
};

TEST_P(ChangeFileExtensionTest, ReplacesTheExtensionOfTheUpperCasedName)
{
    const ExtensionCase& c = GetParam();
    EXPECT_EQ(ChangeFileExtension(c.fileName, c.newExt), c.expected);
}

// Only the part from the last dot after the last folder separator is replaced, and the whole
// result is upper-cased. "a.b.rpr" with an empty extension loses ".rpr" and gives "A.B"; in
// "eski.rapor/liste" the dot belongs to the folder, so nothing is added. Both slash and backslash
// end a folder name.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChangeFileExtensionTest,
    ::testing::Values(
        ExtensionCase{"ReportToLayout", u"rapor.rpr"_s, u".FR3"_s, u"RAPOR.FR3"_s},
        ExtensionCase{"EmptyExtensionRemovesIt", u"a.b.rpr"_s, QString(), u"A.B"_s},
        ExtensionCase{"NoDotGetsNoExtension", u"rapor"_s, u".FR3"_s, u"RAPOR"_s},
        ExtensionCase{"NewExtensionUpperCased", u"Satis.Rpr"_s, u".fr3"_s, u"SATIS.FR3"_s},
        ExtensionCase{"OnlyTheLastDotCounts", u"x.y.z"_s, u".W"_s, u"X.Y.W"_s},
        ExtensionCase{"DotInAFolderIsNoExtension", u"eski.rapor/liste"_s, u".FR3"_s, u"ESKI.RAPOR/LISTE"_s},
        ExtensionCase{"BackslashFolder", u"rpr.x\\liste.rpr"_s, u".FR3"_s, u"RPR.X\\LISTE.FR3"_s},
        // File names were upper-cased a to z only: i stays I, Turkish letters stay.
        ExtensionCase{"AtoZOnly", u"ikram.rpr"_s, u".fr3"_s, u"IKRAM.FR3"_s},
        ExtensionCase{"TurkishLettersKept", u"şube.rpr"_s, u".FR3"_s, u"şUBE.FR3"_s},
        ExtensionCase{"Empty", QString(), u".FR3"_s, QString()}),
    [](const ::testing::TestParamInfo<ExtensionCase>& info) { return std::string(info.param.name); });

// An empty expected value stands for the system's default printer.
struct PrinterCase
{
    const char* name;
    QString argument;
    QString current;
    QString expected;
};

class ResolveReportPrinterTest : public ::testing::TestWithParam<PrinterCase>
{
protected:
    // The order printer is a global, and a value left behind would answer for a later test that
    // passes no printer.
    void TearDown() override { CurrentPrinterName.clear(); }
};

TEST_P(ResolveReportPrinterTest, ArgumentElseTheOrderPrinterElseTheSystemDefault)
{
    const PrinterCase& c = GetParam();
    CurrentPrinterName = c.current;
    EXPECT_EQ(ResolveReportPrinter(c.argument), c.expected);
}

// The argument is compared with "Default" without regard to case or surrounding blanks: " default
// " falls through to the order printer "Bar". If the order printer is itself "Default", the result
// is empty, not the word. A "file:" target passes unchanged even when an order printer is set.
INSTANTIATE_TEST_SUITE_P(
    Cases, ResolveReportPrinterTest,
    ::testing::Values(PrinterCase{"ArgumentWins", u"Kasa"_s, u"Mutfak"_s, u"Kasa"_s},
                      PrinterCase{"EmptyTakesTheOrderPrinter", QString(), u"Mutfak"_s, u"Mutfak"_s},
                      PrinterCase{"DefaultTakesTheOrderPrinter", u"Default"_s, u"Mutfak"_s, u"Mutfak"_s},
                      PrinterCase{"DefaultAnyCase", u" default "_s, u"Bar"_s, u"Bar"_s},
                      PrinterCase{"NoOrderPrinterMeansSystemDefault", u"Default"_s, QString(), QString()},
                      PrinterCase{"OrderPrinterDefaultMeansSystemDefault", QString(), u"Default"_s,
                                  QString()},
                      PrinterCase{"FilePrinter", u"file:kasa.prn"_s, u"Bar"_s, u"file:kasa.prn"_s}),
    [](const ::testing::TestParamInfo<PrinterCase>& info) { return std::string(info.param.name); });

struct PagesCase
{
    const char* name;
    QString fileName;
    bool pageByPage;
    int pages;
    bool expected;
};

class PrintsPageByPageTest : public ::testing::TestWithParam<PagesCase>
{
};

TEST_P(PrintsPageByPageTest, OnlyTheBillLayoutsOfMoreThanOnePage)
{
    const PagesCase& c = GetParam();
    EXPECT_EQ(PrintsPageByPage(c.fileName, c.pageByPage, c.pages), c.expected);
}

// Three conditions have to hold together: a bill layout, the wish to print by page, and more than
// one page. ADISYON.FR3 gives true for three pages and false for one, while Siparis.fr3 stays a
// single job even with four.
INSTANTIATE_TEST_SUITE_P(Cases, PrintsPageByPageTest,
                         ::testing::Values(PagesCase{"BillOfThreePages", u"ADISYON.FR3"_s, true, 3, true},
                                           PagesCase{"InvoiceBillAnyCase", u"adsFatura.fr3"_s, true, 2, true},
                                           PagesCase{"BillOfOnePage", u"ADISYON.FR3"_s, true, 1, false},
                                           PagesCase{"NotAsked", u"ADISYON.FR3"_s, false, 3, false},
                                           PagesCase{"OrderSlipIsOneJob", u"Siparis.fr3"_s, true, 4, false},
                                           PagesCase{"XReportIsOneJob", u"XRAPOR.FR3"_s, true, 2, false}),
                         [](const ::testing::TestParamInfo<PagesCase>& info) {
                             return std::string(info.param.name);
                         });

// The checks on a company database with rights on, a user ALI of the group KASA at level 0
// (no right without a row) and an empty site folder.
class LaidOutChecks : public ConfigTest
{
protected:
    void SetUp() override
    {
        ConfigTest::SetUp();
        // A skip or fatal failure in the base only returns from the base's own function, so
        // without this check the lines below would go on to use a database that may not be there.
        if (IsSkipped() || HasFatalFailure())
            return;
        CreateUserdTable(Db());
        // The lookup has to use the same column that Grant fills, or the rows added by the tests
        // would not count.
        RightsFormColumn = u" FORM "_s;
        RightsActive = true;
        UserLevel = 0;
        // User and group have different names so that a test can tell a personal right from one
        // held by the group.
        Fsdm().User = u"ALI"_s;
        Fsdm().UserG = u"KASA"_s;
        // An answer remembered from an earlier test would otherwise hide the state of this new
        // database.
        RightsCacheClear();
    }
    void TearDown() override
    {
        RightsCacheClear();
        ConfigTest::TearDown();
    }

    // A failed assertion in here leaves only this helper; the calling test records the failure and
    // goes on.
    void Put(const QString& section, const QString& key, const QString& value)
    {
        ASSERT_TRUE(WriteConfig(section, key, value));
    }
    QString Stored(const QString& section, const QString& key)
    {
        QSqlQuery query =
            Db().Exec(u"SELECT VALUESTR FROM CONFIG WHERE SECTIONSTR = ? AND KEYNAME = ?"_s, {section, key});
        return query.next() ? query.value(0).toString() : u"<none>"_s;
    }
    // Adds a row for a user or a group, whichever name is given in code. The form goes through
    // RightsFormKey so that it is stored in the form the lookup uses, and the cache is cleared
    // because an earlier refusal may be remembered. It inserts and never updates, so a second call
    // for the same pair adds a second row.
    void Grant(const QString& code, const QString& form, bool list, bool update = false)
    {
        Db().Exec(u"INSERT INTO USERD (KODU, FORM, LISTE, YENILE) VALUES (?, ?, ?, ?)"_s,
                  {code, RightsFormKey(form), list, update});
        RightsCacheClear();
    }
    // Creates the folders on the way and replaces a file already there. The default bytes mean
    // "local", which lets a test see whether a download overwrote them.
    void WriteSiteFile(const QString& relative, const QByteArray& bytes = "yerel")
    {
        const QString path = SitePath() + u'/' + relative;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QByteArray ReadSiteFile(const QString& relative)
    {
        QFile file(SitePath() + u'/' + relative);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
    }

    ScriptedDialogs mDialogs;
    // Declared after the dialogs it refers to, so it is destroyed before them.
    DialogsScope mScope{mDialogs};
};

TEST_P(LaidOutChecks, TheListRightIsCheckedByDefault)
{
    // The second argument is false for a layout and true for a menu report. No row exists yet,
    // which at this level means a refusal.
    const PrintResult refused = CheckReportListRight(u"CISLEM.FR3"_s, false);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.error, u"CISLEM.FR3 raporunu almaya yetkili degilsiniz."_s);

    Grant(u"KASA"_s, u"CISLEM.FR3"_s, true);
    EXPECT_TRUE(CheckReportListRight(u"CISLEM.FR3"_s, false).ok);
    EXPECT_TRUE(mDialogs.Messages().isEmpty()) << "the caller shows the refusal";
}

TEST_P(LaidOutChecks, ASiteMayTurnTheListRightOff)
{
    // One setting lifts the check for both kinds, layouts as well as menu reports, although its
    // key speaks only of menu reports.
    Put(u"Raporlar"_s, u"Menudeki Raporlar Liste Yetkisi Ile Sinirli"_s, u"0"_s);
    EXPECT_TRUE(CheckReportListRight(u"CISLEM.FR3"_s, false).ok);
    EXPECT_TRUE(CheckReportListRight(u"TPACAL.RPR"_s, true).ok);
}

TEST_P(LaidOutChecks, TheMenuRightIsTheUsersWhenTheSettingSaysSo)
{
    // The right belongs to the user alone. Menu reports first look at the group KASA and are
    // refused; with the setting at "1" they look at ALI and pass, while layouts still go by the
    // group.
    Grant(u"ALI"_s, u"TPACAL.RPR"_s, true);
    EXPECT_FALSE(CheckReportListRight(u"TPACAL.RPR"_s, true).ok) << "the group holds no right";
    Put(u"Raporlar"_s, u"Menudeki Raporlarda Liste Yetkisi Kullaciya Gore"_s, u"1"_s);
    EXPECT_TRUE(CheckReportListRight(u"TPACAL.RPR"_s, true).ok);
    EXPECT_FALSE(CheckReportListRight(u"TPACAL.RPR"_s, false).ok) << "layouts keep the group's right";
}

TEST_P(LaidOutChecks, DesignNeedsTheDesignRight)
{
    PrintResult result = OpenReportDesigner(u"CISLEM.FR3"_s);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error.toStdString(), "Tasarım Degistirme Yetkiniz Sistemde Bulunamadı.");

    // Listed but not updatable: designing depends on the second flag.
    Grant(u"KASA"_s, u"FR Rapor Tasarım"_s, true, false);
    EXPECT_EQ(OpenReportDesigner(u"CISLEM.FR3"_s).error,
              u"Tasarım Degistirme Yetkiniz Sistemde Bulunamadı."_s)
        << "listing is not designing";

    // The old row has to go first, because Grant would only add another beside it. Grant also
    // clears the cache after this delete.
    Db().Exec(u"DELETE FROM USERD"_s);
    Grant(u"KASA"_s, u"FR Rapor Tasarım"_s, true, true);
    result = OpenReportDesigner(u"CISLEM.FR3"_s);
    EXPECT_FALSE(result.ok);
    // With no designer registered, this message is the sign that the rights check was passed; the
    // password test below relies on it too.
    EXPECT_EQ(result.error, u"Rapor tasarımcısı bu sürümde henüz yok."_s);
    EXPECT_TRUE(mDialogs.Prompts().isEmpty()) << "no design password is stored: nothing is asked";
}

TEST_P(LaidOutChecks, ADesignPasswordIsAskedAfterTheRight)
{
    Grant(u"KASA"_s, u"FR Rapor Tasarım"_s, true, true);
    ASSERT_TRUE(SetNamedPassword(u"FR Rapor Tasarım"_s, u"4711"_s));
    // A wrong password gives the same refusal as a missing right. The second call asks again, so
    // the wrong answer is not held against the user.
    mDialogs.QueueText(u"1234"_s);
    EXPECT_EQ(OpenReportDesigner(u"CISLEM.FR3"_s).error,
              u"Tasarım Degistirme Yetkiniz Sistemde Bulunamadı."_s);
    mDialogs.QueueText(u"4711"_s);
    EXPECT_EQ(OpenReportDesigner(u"CISLEM.FR3"_s).error, u"Rapor tasarımcısı bu sürümde henüz yok."_s);
}

TEST_P(LaidOutChecks, AGrantedDesignOpensTheDesignerOnTheLayoutFile)
{
    // Keeps each request so that the test can look at the file path and title the designer would
    // have received.
    struct Recording : LayoutDesigner
    {
        PrintResult Design(const LayoutDesignRequest& request) override
        {
            requests.append(request);
            return PrintResult::Success();
        }
        QList<LayoutDesignRequest> requests;
    } designer;
    SetLayoutDesigner(&designer);
    Grant(u"KASA"_s, u"FR Rapor Tasarım"_s, true, true);
    // The name on disk differs in case from the one asked for. The request must carry the disk
    // name as its path and keep the asked name as its title.
    WriteSiteFile(u"FR3/Cislem.fr3"_s);
    EXPECT_TRUE(OpenReportDesigner(u"CISLEM.FR3"_s).ok);
    // One not made yet is designed under the name it is looked for by.
    EXPECT_TRUE(OpenReportDesigner(u"YENI.FR3"_s).ok);
    // A request with a stream of its own keeps it.
    LayoutDesignRequest stream;
    // The callback marks a layout that does not live in a site file, so its path stays empty
    // instead of being looked up.
    stream.save = [](const QByteArray&) { return QString(); };
    EXPECT_TRUE(OpenReportDesigner(u"Sayfa"_s, stream).ok);
    // The designer is a local object, so its registration has to end before it does. This stands
    // ahead of the ASSERT below, which could leave the test early.
    SetLayoutDesigner(nullptr);

    ASSERT_EQ(designer.requests.size(), 3);
    EXPECT_EQ(QFileInfo(designer.requests[0].filePath).fileName(), u"Cislem.fr3"_s);
    EXPECT_EQ(designer.requests[0].title, u"CISLEM.FR3"_s);
    EXPECT_TRUE(designer.requests[1].filePath.endsWith(u"FR3/YENI.FR3"_s)) << designer.requests[1].filePath.toStdString();
    EXPECT_FALSE(QFileInfo::exists(designer.requests[1].filePath)) << "nothing is made before a save";
    EXPECT_EQ(designer.requests[2].filePath, QString());
}

TEST_P(LaidOutChecks, LayoutsAreFoundWhateverTheirCase)
{
    EXPECT_EQ(FindLayoutFile(u"ADISYON.FR3"_s), std::nullopt);
    EXPECT_EQ(LayoutMissingText(u"ADISYON.FR3"_s), u"FR3/ADISYON.FR3 Dosyası Bulunamadı"_s);
    // On a case-sensitive file system, opening the asked name directly would miss this file, so
    // the result must hold the name as it is on disk.
    WriteSiteFile(u"FR3/Adisyon.fr3"_s);
    const std::optional<QString> found = FindLayoutFile(u"ADISYON.FR3"_s);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(QFileInfo(*found).fileName(), u"Adisyon.fr3"_s);
}

TEST_P(LaidOutChecks, AnotherLanguageTakesItsCopyOfTheBaseLayout)
{
    TranslationActive = true;
    LangCode = u"en"_s;
    Fr3FolderName = u"FR3_en"_s;
    // Only the base folder gets the file, so a result in the language folder can come only from a
    // copy made during the lookup.
    WriteSiteFile(u"FR3/XRAPOR.FR3"_s, "temel");
    const std::optional<QString> found = FindLayoutFile(u"XRAPOR.FR3"_s);
    ASSERT_TRUE(found.has_value());
    EXPECT_TRUE(found->endsWith(u"FR3_en/XRAPOR.FR3"_s)) << found->toStdString();
    EXPECT_EQ(ReadSiteFile(u"FR3_en/XRAPOR.FR3"_s), "temel");
    EXPECT_EQ(LayoutMissingText(u"YOK.FR3"_s), u"FR3_en/YOK.FR3 Dosyası Bulunamadı"_s);
}

TEST_P(LaidOutChecks, NoServerNoRefresh)
{
    FakeFtpExchange ftp(false);
    EXPECT_FALSE(UpdateReportFileFromFtp(u"ADISYON.FR3"_s, u"FR3"_s, u"1.0"_s));
    EXPECT_TRUE(ftp.downloads.isEmpty());
}

TEST_P(LaidOutChecks, AMissingOrOutdatedLayoutIsFetchedAgain)
{
    FakeFtpExchange ftp;
    // The trailing backslash must not reach the server path: "FR3\" and "FR3" both lead to
    // FR3/ADISYON.FR3.
    EXPECT_TRUE(UpdateReportFileFromFtp(u"ADISYON.FR3"_s, u"FR3\\"_s, u"1.0"_s));
    // Each inner list is one download call with the files it asked for.
    EXPECT_EQ(ftp.downloads, (QList<QStringList>{{u"FR3/ADISYON.FR3"_s}}));
    EXPECT_EQ(Stored(u"Rapor Versiyon"_s, u"ADISYON.FR3"_s), u"1.0"_s);

    // The stored version is compared for equality: 1.0 against 1.0 fetches nothing, 1.1 against
    // 1.0 fetches again.
    EXPECT_FALSE(UpdateReportFileFromFtp(u"ADISYON.FR3"_s, u"FR3"_s, u"1.0"_s)) << "present and current";
    EXPECT_TRUE(UpdateReportFileFromFtp(u"ADISYON.FR3"_s, u"FR3"_s, u"1.1"_s)) << "another version";
    EXPECT_EQ(ftp.downloads.size(), 2);
    EXPECT_EQ(Stored(u"Rapor Versiyon"_s, u"ADISYON.FR3"_s), u"1.1"_s);
}

TEST_P(LaidOutChecks, AVersionIsStoredOnlyForAFileThatArrived)
{
    FakeFtpExchange ftp;
    ftp.missingOnServer = {u"FR3/YOK.FR3"_s};
    // True says that a fetch was tried, not that the file came. Storing 2.0 here would make later
    // calls take the missing layout for a current one.
    EXPECT_TRUE(UpdateReportFileFromFtp(u"YOK.FR3"_s, u"FR3"_s, u"2.0"_s));
    EXPECT_NE(Stored(u"Rapor Versiyon"_s, u"YOK.FR3"_s), u"2.0"_s);
}

TEST_P(LaidOutChecks, TheAutomaticRefreshCanBeTurnedOff)
{
    FakeFtpExchange ftp;
    Put(u"ftp"_s, u"Raporlari Otomatik ftp sitesinden guncelle"_s, u"0"_s);
    EXPECT_FALSE(UpdateReportFileFromFtp(u"ADISYON.FR3"_s, u"FR3"_s, u"1.0"_s));
    EXPECT_TRUE(ftp.downloads.isEmpty());
}

TEST_P(LaidOutChecks, AMenuReportRunsTheQueryDialogOnceChecked)
{
    FakeMenuReports menu;
    Grant(u"KASA"_s, u"TPACAL.RPR"_s, true);
    WriteSiteFile(u"RPR/TPACAL.RPR"_s);
    EXPECT_TRUE(CheckReportMenuRight(u"TPACAL.RPR"_s).ok);
    EXPECT_EQ(menu.shown, QStringList{u"TPACAL.RPR"_s});
}

TEST_P(LaidOutChecks, AMenuReportWithoutTheRightIsRefused)
{
    FakeMenuReports menu;
    // The file is present, so the refusal can come only from the right.
    WriteSiteFile(u"RPR/TPACAL.RPR"_s);
    const PrintResult result = CheckReportMenuRight(u"TPACAL.RPR"_s);
    EXPECT_EQ(result.error, u"TPACAL.RPR raporunu almaya yetkili degilsiniz."_s);
    EXPECT_TRUE(menu.shown.isEmpty());
}

TEST_P(LaidOutChecks, AMissingMenuReportNamesItsPath)
{
    FakeMenuReports menu;
    Grant(u"KASA"_s, u"TPACAL.RPR"_s, true);
    const PrintResult result = CheckReportMenuRight(u"TPACAL.RPR"_s);
    EXPECT_FALSE(result.ok);
    // Unlike the text for a missing layout, this one gives the full path in the site folder.
    EXPECT_EQ(result.error, SitePath() + u"/RPR/TPACAL.RPR Dosyası Bulunamadı"_s);
    EXPECT_TRUE(menu.shown.isEmpty());
}

TEST_P(LaidOutChecks, ARefusedReportPasswordEndsTheMenuCommandQuietly)
{
    FakeMenuReports menu;
    Grant(u"KASA"_s, u"TPACAL.RPR"_s, true);
    WriteSiteFile(u"RPR/TPACAL.RPR"_s);
    ASSERT_TRUE(SetNamedPassword(u"Raporlama Şifresi"_s, u"77"_s));
    mDialogs.QueueText(u"78"_s);
    // A refused password counts as handled, because the user has already been told; a failure here
    // would make a caller that shows errors tell it twice.
    EXPECT_TRUE(CheckReportMenuRight(u"TPACAL.RPR"_s).ok);
    EXPECT_TRUE(menu.shown.isEmpty());
    EXPECT_EQ(mDialogs.Texts(), QStringList{u"Bu İşlemi Yapmak İçin Yetkiniz Yok !"_s});
    mDialogs.QueueText(u"77"_s);
    EXPECT_TRUE(CheckReportMenuRight(u"TPACAL.RPR"_s).ok);
    EXPECT_EQ(menu.shown, QStringList{u"TPACAL.RPR"_s});
}

TEST_P(LaidOutChecks, AMenuReportMissingLocallyIsFetchedWithItsLayoutInOneGo)
{
    FakeFtpExchange ftp;
    FakeMenuReports menu;
    Grant(u"KASA"_s, u"TPXRap.RPR"_s, true);
    EXPECT_TRUE(RunReportByFile(u"TPXRap.RPR"_s, u"1.0"_s).ok);
    // With the report missing, both files go in one list and so in one transfer. The layout's name
    // is the report's with its folder and extension changed and its case kept.
    EXPECT_EQ(ftp.downloads, (QList<QStringList>{{u"RPR/TPXRap.RPR"_s, u"FR3/TPXRap.FR3"_s}}));
    EXPECT_EQ(Stored(u"Rapor Versiyon"_s, u"TPXRap.RPR"_s), u"1.0"_s);
    EXPECT_EQ(menu.shown, QStringList{u"TPXRap.RPR"_s});
}

TEST_P(LaidOutChecks, AnotherStoredVersionFetchesBothFilesAgain)
{
    FakeFtpExchange ftp;
    FakeMenuReports menu;
    Grant(u"KASA"_s, u"TPXRap.RPR"_s, true);
    WriteSiteFile(u"RPR/TPXRap.RPR"_s);
    // The report is present here, but 0.9 differs from 1.0. The two files are then fetched by two
    // separate calls, unlike the single list for a missing report.
    Put(u"Rapor Versiyon"_s, u"TPXRap.RPR"_s, u"0.9"_s);
    EXPECT_TRUE(RunReportByFile(u"TPXRap.RPR"_s, u"1.0"_s).ok);
    EXPECT_EQ(ftp.downloads, (QList<QStringList>{{u"RPR/TPXRap.RPR"_s}, {u"FR3/TPXRap.FR3"_s}}));
    EXPECT_EQ(Stored(u"Rapor Versiyon"_s, u"TPXRap.RPR"_s), u"1.0"_s);
    // These are the bytes the fake delivers, so the local content was replaced.
    EXPECT_EQ(ReadSiteFile(u"RPR/TPXRap.RPR"_s), "server");

    ftp.downloads.clear();
    EXPECT_TRUE(RunReportByFile(u"TPXRap.RPR"_s, u"1.0"_s).ok);
    EXPECT_TRUE(ftp.downloads.isEmpty()) << "current: nothing is fetched";
}

TEST_P(LaidOutChecks, MenuReportsNeverFetchWithoutTheSwitchOrAServer)
{
    FakeMenuReports menu;
    Grant(u"KASA"_s, u"TPXRap.RPR"_s, true);
    {
        // The inner block ends this fake before the next one is created.
        FakeFtpExchange ftp(false);
        EXPECT_FALSE(RunReportByFile(u"TPXRap.RPR"_s, u"1.0"_s).ok);
        EXPECT_TRUE(ftp.downloads.isEmpty());
    }
    FakeFtpExchange ftp;
    Put(u"ftp"_s, u"Raporlari Otomatik ftp sitesinden guncelle"_s, u"0"_s);
    // A skipped fetch is no error of its own: the run goes on and fails because the report is
    // still missing locally.
    const PrintResult result = RunReportByFile(u"TPXRap.RPR"_s, u"1.0"_s);
    EXPECT_TRUE(ftp.downloads.isEmpty());
    EXPECT_TRUE(result.error.endsWith(u"RPR/TPXRap.RPR Dosyası Bulunamadı"_s)) << result.error.toStdString();
}

TEST_P(LaidOutChecks, TheScreensEntryShowsWhatWentWrong)
{
    // This entry returns only a bool, so it has to show the error itself; the routines below it
    // hand the text back in a PrintResult.
    EXPECT_FALSE(RunMenuReport(u"TPACAL.RPR"_s, u"1.0"_s));
    EXPECT_EQ(mDialogs.Texts(), QStringList{u"TPACAL.RPR raporunu almaya yetkili degilsiniz."_s});
}

KAVIX_BOTH_BACKENDS(LaidOutChecks);

} // namespace

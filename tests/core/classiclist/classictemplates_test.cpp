/*
 * Checks how template file names, column widths, record lines, report choices and print plans come
 * out for fixed inputs, mostly as tables of cases run through one function. The tests that touch
 * files share a fixture that points the process-wide site folder at a temporary directory and
 * resets it afterwards. Report choices are read from ini text built in memory, and reading them
 * can add defaults to that ini object. The spreadsheet setting goes through the configuration
 * store, so its fixture is parameterized and needs the instantiation at the end.
 */
#include "classictemplates.h"

#include "configtable.h"
#include "inifile.h"
#include "settings.h"
#include "sitefolder.h"
#include "tfsdm.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class ClassicTemplateFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here skips the test body, so no template is written under an invalid
        // folder.
        ASSERT_TRUE(mTemp.isValid());
        SetSiteFolder(mTemp.path());
    }
    // The site folder outlives the test, so it is reset before mTemp deletes the directory it
    // points to.
    void TearDown() override { SetSiteFolder({}); }

    QString Read(const QString& name) const
    {
        // A file that cannot be opened reads as an empty string, so a comparison with the expected
        // text also proves that the file is there.
        QFile file(mTemp.path() + u"/Tsr/"_s + name);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    QTemporaryDir mTemp;
};

TEST(ClassicTemplateNames, ListFilesTakeEightLettersDetailFilesDAndSeven)
{
    struct Case
    {
        QString component;
        ClassicTemplate kind;
        QString file;
    };
    // FSTOKLAR1 has nine letters. A list or record file keeps the first eight, FSTOKLAR, while a
    // detail file spends one on the leading D and keeps seven, DFSTOKLA. Shorter names are not
    // padded.
    const Case cases[] = {
        {u"FCARILE"_s, ClassicTemplate::List, u"FCARILE.Lst"_s},
        {u"FCARILE"_s, ClassicTemplate::DetailList, u"DFCARILE.Lst"_s},
        {u"FCARILE"_s, ClassicTemplate::DetailRecord, u"DFCARILE.Rpf"_s},
        {u"FSTOKLAR1"_s, ClassicTemplate::List, u"FSTOKLAR.Lst"_s},
        {u"FSTOKLAR1"_s, ClassicTemplate::Record, u"FSTOKLAR.Rpf"_s},
        {u"FSTOKLAR1"_s, ClassicTemplate::DetailList, u"DFSTOKLA.Lst"_s},
        {u"FSTOKLAR1"_s, ClassicTemplate::DetailRecord, u"DFSTOKLA.Rpf"_s},
        {u"FX"_s, ClassicTemplate::Record, u"FX.Rpf"_s},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClassicTemplateName(c.component, c.kind), c.file) << c.component.toStdString();
}

TEST(ClassicTemplateNames, BrandIsTheCompanyTitleOrTheProgramName)
{
    EXPECT_EQ(ListTemplateBrand(u"Otel Deniz A.Ş."_s), u"Otel Deniz A.Ş."_s);
    EXPECT_EQ(ListTemplateBrand(u"  "_s), u"Kavix"_s);
    EXPECT_EQ(ListTemplateBrand(QString()), u"Kavix"_s);
}

TEST(ClassicTemplateNames, NumbersBooleansAndCountersAreRightAligned)
{
    struct Case
    {
        TFieldType type;
        bool exists;
        bool numeric;
    };
    // The last row repeats ftInteger with exists set to false: a column without its field is not
    // numeric, whatever type it carries.
    const Case cases[] = {
        {ftSmallint, true, true}, {ftInteger, true, true},  {ftLargeint, true, true}, {ftBoolean, true, true},
        {ftFloat, true, true},    {ftCurrency, true, true}, {ftBCD, true, true},      {ftAutoInc, true, true},
        {ftString, true, false},  {ftDateTime, true, false}, {ftMemo, true, false},   {ftInteger, false, false},
    };
    for (const Case& c : cases) {
        ClassicListColumn column{u"X"_s, u"X"_s, 120, c.type, c.exists};
        EXPECT_EQ(column.Numeric(), c.numeric) << int(c.type);
        EXPECT_EQ(column.Width(), 15);
    }
    // The width is the third value divided by eight and rounded down: 120 gives 15, and so does
    // 127, where rounding to nearest would give 16.
    EXPECT_EQ((ClassicListColumn{u"X"_s, u"X"_s, 127, ftString, true}.Width()), 15);
}

TEST(ClassicTemplateNames, DetailRecordLinesPadTheNameToTwenty)
{
    // STOKKODU has 8 letters and gets 12 spaces, then the colon follows after one more space. The
    // second name has 26 letters, so it pushes its colon to the right.
    const QStringList lines = DetailRecordTemplateLines({u"STOKKODU"_s, u"AÇIKLAMA_ÇOK_UZUN_BİR_ALAN"_s});
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], u"STOKKODU             : [STOKKODU]"_s);
    // A name longer than the column is not cut.
    EXPECT_EQ(lines[1], u"AÇIKLAMA_ÇOK_UZUN_BİR_ALAN : [AÇIKLAMA_ÇOK_UZUN_BİR_ALAN]"_s);
    EXPECT_TRUE(DetailRecordTemplateLines({}).isEmpty());
}

TEST_F(ClassicTemplateFiles, TemplatesAreFoundInAnyCaseAndNeverOverwritten)
{
    EXPECT_TRUE(FindClassicTemplate(u"FSTOK.Lst"_s).isEmpty());
    QDir(mTemp.path()).mkpath(u"Tsr"_s);
    QFile old(mTemp.path() + u"/Tsr/FSTOK.LST"_s);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("user's own\n");
    old.close();

    EXPECT_EQ(QFileInfo(FindClassicTemplate(u"FSTOK.Lst"_s)).fileName(), u"FSTOK.LST"_s);
    // True means that a template is in place, not that one was written: the file found under
    // another case counts, and its content stays as it was.
    EXPECT_TRUE(WriteTemplateIfMissing(u"FSTOK.Lst"_s, {u"new"_s}));
    EXPECT_EQ(Read(u"FSTOK.LST"_s), u"user's own\n"_s);
    EXPECT_FALSE(QFile::exists(mTemp.path() + u"/Tsr/FSTOK.Lst"_s));

    // No DFSTOK.Rpf exists in any case, so here the lines are written, each ended by a newline.
    EXPECT_TRUE(WriteTemplateIfMissing(u"DFSTOK.Rpf"_s, DetailRecordTemplateLines({u"ADI"_s})));
    EXPECT_EQ(Read(u"DFSTOK.Rpf"_s), u"ADI                  : [ADI]\n"_s);
}

class RecordReportChoices : public ClassicTemplateFiles
{
protected:
    IniFile Design(const QString& text) const
    {
        return IniFile(mTemp.path() + u"/Tnm/FSTOK.tnm"_s, text.toUtf8());
    }
};

TEST_F(RecordReportChoices, AnEmptyDesignStoresTheFormItselfAndTheLaidOutEngine)
{
    // With neither section present, reading the choice fills in both defaults and marks the ini as
    // modified, so the read has a side effect.
    IniFile design = Design(QString());
    const RecordReportChoice choice = ReadRecordReportChoice(design, u"FSTOK"_s);
    EXPECT_TRUE(design.Modified());
    EXPECT_EQ(design.ReadString(u"Raporlar"_s, u"FSTOK Formu"_s), u"FSTOK"_s);
    EXPECT_EQ(design.ReadString(u"Yazdır"_s, u"FRF Dizaynı Kullan"_s), u"1"_s);
    EXPECT_FALSE(choice.NeedsPicker());
    EXPECT_TRUE(choice.laidOut);
    EXPECT_EQ(choice.ReportName(u"FSTOK"_s), u"FSTOK"_s);
}

TEST_F(RecordReportChoices, OneKeyPrintsTheFormWhateverItsValueTwoKeysAskTheUser)
{
    // Both settings are present, so nothing is added and the ini stays unmodified. The value
    // FATURA2 is ignored, because a single key always prints under the form's own name.
    IniFile one = Design(u"[Raporlar]\nFatura=FATURA2\n[Yazdır]\nFRF Dizaynı Kullan=0\n"_s);
    const RecordReportChoice single = ReadRecordReportChoice(one, u"FSTOK"_s);
    EXPECT_FALSE(one.Modified());
    EXPECT_FALSE(single.NeedsPicker());
    EXPECT_FALSE(single.laidOut);
    EXPECT_EQ(single.ReportName(u"FSTOK"_s), u"FSTOK"_s);

    // From two keys on, the index picks a value in the order of the keys: 0 gives FATURA2 and 1
    // gives IRS. An index past the end, 2 here, gives an empty name.
    IniFile two = Design(u"[Raporlar]\nFatura=FATURA2\nİrsaliye=IRS\n[Yazdır]\nFRF Dizaynı Kullan=1\n"_s);
    const RecordReportChoice both = ReadRecordReportChoice(two, u"FSTOK"_s);
    ASSERT_TRUE(both.NeedsPicker());
    EXPECT_EQ(both.keys, (QStringList{u"Fatura"_s, u"İrsaliye"_s}));
    EXPECT_EQ(both.ReportName(u"FSTOK"_s, 1), u"IRS"_s);
    EXPECT_EQ(both.ReportName(u"FSTOK"_s, 0), u"FATURA2"_s);
    EXPECT_TRUE(both.ReportName(u"FSTOK"_s, 2).isEmpty());
    EXPECT_TRUE(both.laidOut);
}

TEST_F(RecordReportChoices, AnyKindButOnePrintsThroughTheTextTemplate)
{
    // The setting is compared with one rather than tested for being nonzero, so 2 selects the text
    // template just as 0 does.
    IniFile design = Design(u"[Yazdır]\nFRF Dizaynı Kullan=2\n"_s);
    EXPECT_FALSE(ReadRecordReportChoice(design, u"FSTOK"_s).laidOut);
}

TEST(RecordPrintPlans, DatasetsTakeTheirPlaces)
{
    using Role = ClassicDataSetRole;
    struct Case
    {
        bool laidOut;
        bool recordDetail;
        bool detail;
        QString file;
        Role slot1, slot2, slot3, master, detailRole;
    };
    // A laid-out report fills three numbered slots and leaves an absent dataset's slot at None. A
    // text template has only a master and a detail: the detail place goes to Detail first, then to
    // RecordDetail, and falls back to List when neither is there.
    const Case cases[] = {
        {true, true, true, u"FSTOK.FR3"_s, Role::List, Role::RecordDetail, Role::Detail, Role::None, Role::None},
        {true, false, false, u"FSTOK.FR3"_s, Role::List, Role::None, Role::None, Role::None, Role::None},
        {false, true, true, u"FSTOK.Rpf"_s, Role::None, Role::None, Role::None, Role::List, Role::Detail},
        {false, true, false, u"FSTOK.Rpf"_s, Role::None, Role::None, Role::None, Role::List, Role::RecordDetail},
        {false, false, false, u"FSTOK.Rpf"_s, Role::None, Role::None, Role::None, Role::List, Role::List},
    };
    for (const Case& c : cases) {
        const RecordPrintPlan plan = PlanRecordPrint(u"FSTOK"_s, c.laidOut, c.recordDetail, c.detail);
        // Several cases share a file name, so the trace adds the two flags to tell a failing row
        // from the others.
        SCOPED_TRACE(plan.fileName.toStdString() + (c.recordDetail ? " record" : "") + (c.detail ? " detail" : ""));
        EXPECT_EQ(plan.fileName, c.file);
        EXPECT_EQ(plan.slot1, c.slot1);
        EXPECT_EQ(plan.slot2, c.slot2);
        EXPECT_EQ(plan.slot3, c.slot3);
        EXPECT_EQ(plan.master, c.master);
        EXPECT_EQ(plan.detail, c.detailRole);
    }
}

class DetailListSetting : public ConfigTest
{
};

TEST_P(DetailListSetting, OnlyAZeroTurnsTheSpreadsheetOff)
{
    // Nothing has been written by this test yet, so this is the default: on.
    EXPECT_TRUE(DetailListToSpreadsheet());
    ASSERT_TRUE(WriteConfig(u"StdForm"_s, u"Detay Listede Excel Aktif"_s, u"0"_s));
    // Clearing the cache makes the next call take the stored value rather than one remembered from
    // the call above.
    ConfigCacheClear();
    EXPECT_FALSE(DetailListToSpreadsheet());
    ASSERT_TRUE(WriteConfig(u"StdForm"_s, u"Detay Listede Excel Aktif"_s, u"1"_s));
    ConfigCacheClear();
    EXPECT_TRUE(DetailListToSpreadsheet());
}

// TEST_P bodies do not run until their suite is instantiated, so this line must stay with the
// fixture.
KAVIX_BOTH_BACKENDS(DetailListSetting);

} // namespace

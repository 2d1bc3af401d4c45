/*
 * Exercises saving, loading, copying, converting and uploading report definitions against a
 * database. A typical test saves a definition as a row of RT_REPORTS in the setup database, then
 * checks it through a second object or by reading the column directly. mDialogs records the
 * messages and answers the prompts, so an answer is queued before the call that asks for it and
 * the recorded texts are compared afterwards.
 */
#include "tsrvreportdesigner.h"

#include "reportingfixture.h"
#include "reportguid.h"
#include "reportsettings.h"
#include "dialogroutines.h"
#include "settings.h"
#include "tabledefs.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class ReportDefinitionTest : public ReportingFixture
{
protected:
    // A stream of `size` bytes holding every byte value, NUL and the bytes Windows-1254
    // leaves undefined included.
    static QByteArray Bytes(int size, char seed = 0)
    {
        QByteArray bytes;
        // 37 is odd, so the low byte takes all 256 values before it repeats: streams of 300 or
        // 4000 bytes hold each value, shorter ones only some. The seed shifts the start, Bytes(64,
        // 2) beginning 2, 39, 76, so streams mixed up between fields do not compare equal.
        for (int i = 0; i < size; ++i)
            bytes.append(char((i * 37 + seed) & 0xFF));
        return bytes;
    }

    std::unique_ptr<TSrvReportDesigner> Load(const QString& guid, bool forPreview)
    {
        auto report = std::make_unique<TSrvReportDesigner>();
        // The connections have to be set before LoadReport, which reads through CnnList. A failed
        // load is recorded as a test failure, yet the object is still returned, so callers never
        // get null.
        report->Cnn = &Db();
        report->CnnList = &SetupDb();
        EXPECT_TRUE(report->LoadReport(guid, forPreview)) << mDialogs.Texts().join(u'|').toStdString();
        return report;
    }

    QVariant Column(const QString& guid, const QString& column)
    {
        // A column name cannot be bound as a parameter, so it is joined into the statement and
        // must be a fixed name from the test; the GUID is bound.
        return SetupDb().Scalar(u"SELECT ["_s + column + u"] FROM RT_REPORTS WHERE [GUID] = ?"_s, {guid});
    }
};

TEST_P(ReportDefinitionTest, MaintenanceCreatesOnlyWhatIsMissingAndKeepsTheRows)
{
    auto report = NewDefinition();
    report->SetReportSql(u"SELECT * FROM STOK"_s);
    report->SaveReport();
    // Running it again on a database that has the tables is no error and loses nothing.
    EXPECT_TRUE(TSrvReportDesigner::DBBakim(SetupDb()));
    EXPECT_EQ(SetupDb().Scalar(u"SELECT COUNT(*) FROM RT_REPORTS"_s).toInt(), 1);
    EXPECT_TRUE(mDialogs.Messages().isEmpty()) << mDialogs.Texts().join(u'|').toStdString();
}

TEST_P(ReportDefinitionTest, ASavedDefinitionLoadsBackWithEveryPart)
{
    auto report = NewDefinition(u"Günlük Satış Raporu"_s);
    const QString master = NewGuid();
    report->SetMasterGuid(master);
    report->SetReportSql(u"SELECT KODU, ADI FROM STOK WHERE TARIH=BUGUN"_s);
    report->SetKeyFields(u"KODU"_s);
    report->SetGridStyleName(u"Mavi"_s);
    report->SetDefaultReportType(TSrvReportTypes::tsrvRTDynLaser);
    report->RprName = u"STOKLAR.RPR"_s;
    report->GridDesign = Bytes(300, 1);
    report->FastReportDesign = Bytes(64, 2);
    report->PreviewDesign = Bytes(40, 3);
    report->PivotDesign = Bytes(11, 4);
    report->SaveReport();
    EXPECT_FALSE(report->isNew());
    EXPECT_FALSE(report->isDesigned());
    // The views are written by a definition loaded for preview.
    auto withViews = Load(report->ReportId, true);
    // Sizes 20 to 24 and seeds 10 to 14 make the five views differ, so a view written to the wrong
    // column shows up.
    for (int i = 0; i < 5; ++i)
        withViews->Preview[i] = Bytes(20 + i, char(10 + i));
    withViews->SaveReport();

    for (const bool forPreview : {false, true}) {
        SCOPED_TRACE(forPreview);
        auto loaded = Load(report->ReportId, forPreview);
        EXPECT_EQ(loaded->ReportId, report->ReportId);
        EXPECT_EQ(loaded->MasterGuid(), master);
        EXPECT_EQ(loaded->ReportCaption(), u"Günlük Satış Raporu"_s);
        EXPECT_EQ(loaded->ReportSql(), u"SELECT KODU, ADI FROM STOK WHERE TARIH=BUGUN"_s);
        // GetSql puts a subquery for the latest PTARIH date in place of BUGUN, while ReportSql
        // keeps the text as entered, so the stored definition is not tied to one day.
        EXPECT_EQ(loaded->GetSql(), u"SELECT KODU, ADI FROM STOK WHERE TARIH=(SELECT MAX(P.TARIH) FROM PTARIH AS P)"_s);
        EXPECT_EQ(loaded->KeyFields(), u"KODU"_s);
        EXPECT_EQ(loaded->GridStyleName(), u"Mavi"_s);
        EXPECT_EQ(loaded->DefaultReportType(), TSrvReportTypes::tsrvRTDynLaser);
        EXPECT_EQ(loaded->RprName, u"STOKLAR.RPR"_s);
        EXPECT_EQ(loaded->Aktif_Modul, 8);
        EXPECT_EQ(loaded->GridDesign, Bytes(300, 1));
        EXPECT_EQ(loaded->FastReportDesign, Bytes(64, 2));
        EXPECT_EQ(loaded->PreviewDesign, Bytes(40, 3));
        EXPECT_EQ(loaded->PivotDesign, Bytes(11, 4));
        EXPECT_FALSE(loaded->isDesigned());
        // Of the parts checked here only the views depend on forPreview: without it they stay
        // empty although the row holds them.
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(loaded->Preview[i], forPreview ? Bytes(20 + i, char(10 + i)) : QByteArray()) << i;
    }
    EXPECT_EQ(Column(report->ReportId, u"REPORTTYPE"_s).toInt(), 1);
}

TEST_P(ReportDefinitionTest, StreamsOfTenBytesOrFewerAreEmpty)
{
    struct Case
    {
        int size;
        bool stored;
    };
    // 10 and 11 are the two sides of the limit: ten bytes count as no design and are stored as
    // NULL, eleven are kept.
    for (const Case c : {Case{0, false}, Case{9, false}, Case{10, false}, Case{11, true}, Case{4000, true}}) {
        SCOPED_TRACE(c.size);
        auto report = NewDefinition();
        report->GridDesign = Bytes(c.size);
        report->SaveReport();
        EXPECT_EQ(Column(report->ReportId, u"GRIDDESIGN"_s).isNull(), !c.stored);
        // A copy takes only streams with content.
        TSrvReportDesigner copy;
        // These four bytes are themselves too short to count as a design, yet they stay when the
        // source has none. A source of 10 bytes leaves them alone, one of 11 replaces them.
        copy.GridDesign = "kept";
        copy.CopyFrom(*report);
        EXPECT_EQ(copy.GridDesign, c.stored ? Bytes(c.size) : QByteArray("kept"));
        EXPECT_EQ(TSrvReportDesigner::HasDesign(report->GridDesign), c.stored);
    }
}

TEST_P(ReportDefinitionTest, ViewsAreWrittenOnlyByADefinitionLoadedForPreview)
{
    auto report = NewDefinition();
    report->SaveReport();
    auto withViews = Load(report->ReportId, true);
    withViews->Preview[0] = Bytes(50);
    withViews->Preview[1] = Bytes(5); // too short: stored as NULL
    withViews->SaveReport();
    EXPECT_EQ(Column(report->ReportId, u"VIEW1"_s).toByteArray(), Bytes(50));
    EXPECT_TRUE(Column(report->ReportId, u"VIEW2"_s).isNull());

    // A definition loaded this way has empty views in memory. Its save must leave the VIEW columns
    // out, or changing a title would wipe the stored views.
    auto withoutViews = Load(report->ReportId, false);
    withoutViews->SetReportCaption(u"Yeni Başlık"_s);
    withoutViews->SaveReport();
    EXPECT_EQ(Column(report->ReportId, u"VIEW1"_s).toByteArray(), Bytes(50)) << "left untouched";
    EXPECT_EQ(Column(report->ReportId, u"TITLE"_s).toString(), u"Yeni Başlık"_s);
}

TEST_P(ReportDefinitionTest, ACopySavedAsNewIsARowOfItsOwn)
{
    auto report = NewDefinition(u"Kaynak"_s);
    report->SetReportSql(u"SELECT 1 AS X"_s);
    report->GridDesign = Bytes(30);
    report->SaveReport();

    TSrvReportDesigner copy;
    copy.CopyFrom(*report);
    // CopyFrom brings the connection and the module along, as the copy saves without either being
    // set here. The fresh key together with New turns the save into an insert of a second row.
    copy.ReportId = NewGuid();
    copy.New = true;
    copy.SetReportCaption(u"Kopya"_s);
    copy.SaveReport();

    auto loaded = Load(copy.ReportId, false);
    EXPECT_EQ(loaded->ReportCaption(), u"Kopya"_s);
    EXPECT_EQ(loaded->ReportSql(), u"SELECT 1 AS X"_s);
    EXPECT_EQ(loaded->GridDesign, Bytes(30));
    EXPECT_EQ(SetupDb().Scalar(u"SELECT COUNT(*) FROM RT_REPORTS"_s).toInt(), 2);
    // Saving a new definition whose key exists fails on the key and writes nothing.
    TSrvReportDesigner twin;
    twin.CopyFrom(*report);
    twin.New = true;
    EXPECT_THROW(twin.SaveReport(), ESystemError);
    EXPECT_EQ(SetupDb().Scalar(u"SELECT COUNT(*) FROM RT_REPORTS"_s).toInt(), 2);
}

TEST_P(ReportDefinitionTest, ModuleRulesOfSaving)
{
    // A freshly made definition has no module and cannot be saved.
    TSrvReportDesigner fresh;
    fresh.CnnList = &SetupDb();
    fresh.ReportId = NewGuid();
    fresh.New = true;
    try {
        fresh.SaveReport();
        ADD_FAILURE() << "saved without a module";
    } catch (const ESystemError& error) {
        EXPECT_EQ(error.Message(), QString::fromUtf16(kNoActiveModule));
    }
    // MODULEID NULL loads as module 0, which can be saved.
    auto report = NewDefinition();
    report->SaveReport();
    // The table holds just this row, so no WHERE is needed. Module 0 is a real value, distinct
    // from the unset module above, and the save writes it back as 0, not as NULL.
    SetupDb().Exec(u"UPDATE RT_REPORTS SET MODULEID = NULL"_s);
    auto loaded = Load(report->ReportId, false);
    EXPECT_EQ(loaded->Aktif_Modul, 0);
    loaded->SaveReport();
    EXPECT_EQ(Column(report->ReportId, u"MODULEID"_s).toInt(), 0);
}

TEST_P(ReportDefinitionTest, AFailedLoadLeavesTheDefinitionAsItWas)
{
    auto report = NewDefinition(u"Eski"_s);
    report->SetReportSql(u"SELECT 1 AS X"_s);
    report->GridDesign = Bytes(20);
    // Caption, SQL and design must survive each failed load below, but the changed flag is cleared
    // by it; that is why the loop raises the flag again at its end.
    report->SetDesigned(true);
    struct Case
    {
        const char* name;
        QString key;
    };
    // A malformed key must end in the same single message as an unknown one, with no database
    // error shown. The quotes would alter the statement if the key were joined into it as text.
    const Case cases[] = {
        {"unknown key", NewGuid()},
        {"quotes", u"{00000000-0000-0000-0000-000000000000}' OR '1'='1"_s},
        {"quote inside", u"{0000'000-0000-0000-0000-000000000000}"_s},
        {"no braces", u"00000000-0000-0000-0000-000000000000"_s},
        {"empty", QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mDialogs.Clear();
        EXPECT_FALSE(report->LoadReport(c.key, true));
        EXPECT_EQ(mDialogs.Texts(), QStringList{QString::fromUtf16(kReportNotLoaded)});
        EXPECT_EQ(report->ReportCaption(), u"Eski"_s);
        EXPECT_EQ(report->ReportSql(), u"SELECT 1 AS X"_s);
        EXPECT_EQ(report->GridDesign, Bytes(20));
        EXPECT_FALSE(report->isDesigned());
        report->SetDesigned(true);
    }
    // A key in lower case is the same key.
    report->SaveReport();
    // Only CnnList is set, as reading a definition does not need Cnn. ReportId comes back in the
    // spelling of the saved definition, not in the lower case asked for.
    auto loaded = std::make_unique<TSrvReportDesigner>();
    loaded->CnnList = &SetupDb();
    EXPECT_TRUE(loaded->LoadReport(report->ReportId.toLower(), false));
    EXPECT_EQ(loaded->ReportId, report->ReportId);
}

TEST_P(ReportDefinitionTest, ASaveDoesNotOverwriteAnotherUsersSave)
{
    auto report = NewDefinition(u"İlk"_s);
    report->SaveReport();
    auto first = Load(report->ReportId, false);
    // Both objects now hold the same state of the row. The save of first makes the state in second
    // outdated, so second must be refused.
    auto second = Load(report->ReportId, false);
    first->SetReportCaption(u"Birinci"_s);
    first->SaveReport();
    second->SetReportCaption(u"İkinci"_s);
    try {
        second->SaveReport();
        ADD_FAILURE() << "the later save overwrote the first";
    } catch (const ESystemError& error) {
        EXPECT_EQ(error.Message(), QString::fromUtf16(kReportChangedMeanwhile));
    }
    EXPECT_EQ(Column(report->ReportId, u"TITLE"_s).toString(), u"Birinci"_s);
    // The one who saved may save again; the other one loads anew and then may too.
    first->SetReportCaption(u"Birinci 2"_s);
    // first has to take over the row's new state when it saves, or its own earlier save would look
    // like another user's here.
    first->SaveReport();
    ASSERT_TRUE(second->LoadReport(report->ReportId, false));
    second->SetReportCaption(u"İkinci"_s);
    second->SaveReport();
    EXPECT_EQ(Column(report->ReportId, u"TITLE"_s).toString(), u"İkinci"_s);
}

TEST_P(ReportDefinitionTest, ASaveOfAVanishedLocalRowFails)
{
    auto report = NewDefinition();
    report->SaveReport();
    SetupDb().Exec(u"DELETE FROM RT_REPORTS"_s);
    try {
        // The object is no longer new, so its save expects an existing row. In the local catalogue
        // a missing one is an error, and the deleted row must not come back.
        report->SaveReport();
        ADD_FAILURE() << "saved a vanished row";
    } catch (const ESystemError& error) {
        EXPECT_EQ(error.Message(), QString::fromUtf16(kReportNotLoaded));
    }
    EXPECT_EQ(SetupDb().Scalar(u"SELECT COUNT(*) FROM RT_REPORTS"_s).toInt(), 0);
    // In the master catalogue the same save inserts.
    report->Catalogue = ReportCatalogue::Master;
    report->SaveReport();
    EXPECT_EQ(SetupDb().Scalar(u"SELECT COUNT(*) FROM RT_REPORTS"_s).toInt(), 1);
}

TEST_P(ReportDefinitionTest, DesignedFlagFollowsTheWriters)
{
    auto report = NewDefinition(u"A"_s);
    EXPECT_FALSE(report->isDesigned());
    report->SetReportCaption(u"A"_s);
    EXPECT_FALSE(report->isDesigned()) << "same value";
    report->SetReportCaption(u"B"_s);
    EXPECT_TRUE(report->isDesigned());
    report->SetDesigned(false);
    // These two are assigned directly, not through a setter, and do not raise the flag, which was
    // cleared just before to make that visible.
    report->RprName = u"X.RPR"_s;
    report->Preview[0] = Bytes(30);
    EXPECT_FALSE(report->isDesigned()) << "stored only";
    report->SetReportSql(u"SELECT 1"_s);
    EXPECT_TRUE(report->isDesigned());
}

TEST_P(ReportDefinitionTest, FindsTheDefinitionOfAnRprFile)
{
    auto report = NewDefinition(u"Stok Listesi"_s);
    // The apostrophe would end a text literal in SQL, so the search has to pass the name as a
    // value or escape it. The match is also exact in case: the lower-case name gives null, like a
    // name that is not there.
    report->RprName = u"O'NEIL.RPR"_s;
    report->SaveReport();
    auto found = TSrvReportDesigner::GetByRprName(8, SetupDb(), true, ReportCatalogue::Local, u"O'NEIL.RPR"_s);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->ReportId, report->ReportId);
    EXPECT_EQ(found->ReportCaption(), u"Stok Listesi"_s);
    EXPECT_EQ(TSrvReportDesigner::GetByRprName(8, SetupDb(), true, ReportCatalogue::Local, u"o'neil.rpr"_s), nullptr);
    EXPECT_EQ(TSrvReportDesigner::GetByRprName(8, SetupDb(), true, ReportCatalogue::Local, u"YOK.RPR"_s), nullptr);
}

TEST_P(ReportDefinitionTest, UploadingToTheMasterCatalogueIsGuarded)
{
    auto report = NewDefinition();
    report->SaveReport();
    // The master's name is the test catalogue's with its first three characters replaced by KXM,
    // so it follows the test's own database.
    const QString master = ConnectionStringFor(u"KXM"_s + Catalog().mid(3));
    struct Case
    {
        const char* name;
        bool right;
        QString server;
        QString password; // stored; empty: none
        std::optional<QString> typed;
        QString shown;
        bool asked;
    };
    // Each case lets one condition fail and meets the others. A missing right, server or stored
    // password must refuse before any prompt appears. An empty stored password means that none is
    // set, not that an empty answer matches it. A cancelled prompt, std::nullopt, ends without a
    // message.
    const Case cases[] = {
        {"no right", false, master, u"4711"_s, u"4711"_s, QString::fromUtf16(kNoReportAdministrationRight), false},
        {"no server", true, QString(), u"4711"_s, u"4711"_s, QString::fromUtf16(kNoMasterCatalogue), false},
        {"no password set", true, master, QString(), u""_s, QString::fromUtf16(kNoUploadPassword), false},
        {"wrong password", true, master, u"4711"_s, u"1234"_s, QString::fromUtf16(kWrongUploadPassword), true},
        {"cancelled", true, master, u"4711"_s, std::nullopt, QString(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mDialogs.Clear();
        UserLevel = c.right ? 9 : 0;
        WriteConfig(u"Sistem"_s, u"Merkezi Rapor Sunucusu"_s, c.server);
        ASSERT_TRUE(SetNamedPassword(ReportSettings::UploadPasswordName(), c.password));
        if (c.asked)
            mDialogs.QueueText(c.typed);
        EXPECT_FALSE(report->SaveReportToZeltoServer());
        EXPECT_EQ(mDialogs.Texts(), c.shown.isEmpty() ? QStringList{} : QStringList{c.shown});
        EXPECT_EQ(mDialogs.Prompts().size(), c.asked ? 1 : 0);
    }
}

TEST_P(ReportDefinitionTest, AnUploadSavesIntoTheMasterCatalogueAndRestoresTheDefinition)
{
    const QString masterString = ConnectionStringFor(u"KXM"_s + Catalog().mid(3));
    {
        TSorvanaDB master(u"master"_s);
        master.SetConnectionString(masterString);
        if (const auto server = TestPostgresServer(); server && Backend() == SqlBackend::Postgres)
            master.SetPassword(server->password);
        ASSERT_TRUE(TSrvReportDesigner::DBBakim(master));
    }
    // The master catalogue's login comes from the service account's own environment, never
    // from the settings.
    const QByteArray password = qgetenv("PGPASSWORD");
    if (const auto server = TestPostgresServer(); server && Backend() == SqlBackend::Postgres)
        qputenv("PGPASSWORD", server->password.toUtf8());
    // The guard also runs when an ASSERT below returns early, so the changed variable does not
    // leak into later tests. A null value means the variable was not set before; it is then
    // removed again instead of being left empty.
    const auto restorePassword = qScopeGuard([password] {
        if (password.isNull())
            qunsetenv("PGPASSWORD");
        else
            qputenv("PGPASSWORD", password);
    });
    GrantAdministration();
    WriteConfig(u"Sistem"_s, u"Merkezi Rapor Sunucusu"_s, masterString);
    ASSERT_TRUE(SetNamedPassword(ReportSettings::UploadPasswordName(), u"4711"_s));
    auto report = NewDefinition(u"Merkeze"_s);
    report->SaveReport();
    report->SetReportCaption(u"Merkeze Giden"_s);
    mDialogs.QueueText(u"4711"_s);
    EXPECT_FALSE(report->isThereServerCopy());
    mDialogs.QueueText(u"4711"_s);
    ASSERT_TRUE(report->SaveReportToZeltoServer()) << mDialogs.Texts().join(u'|').toStdString();
    EXPECT_TRUE(report->isThereServerCopy());
    // The definition is the local one again, with its unsaved change.
    EXPECT_EQ(report->CnnList, &SetupDb());
    EXPECT_EQ(report->Catalogue, ReportCatalogue::Local);
    EXPECT_TRUE(report->isDesigned());
    // This save reaches the local row only because connection and catalogue were put back. Had
    // they stayed on the master, Column, which reads the setup database, would still find the old
    // title Merkeze.
    report->SaveReport();
    EXPECT_EQ(Column(report->ReportId, u"TITLE"_s).toString(), u"Merkeze Giden"_s);
}

TEST_P(ReportDefinitionTest, ConvertsAnRprFile)
{
    const QString path = QDir(TempPath()).filePath(u"SATIS.RPR"_s);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // No byte-order mark: the Turkish code page ("İ" is 0xDD, "ı" 0xFD).
    file.write("SELECT KODU, ADI FROM STOK ORDER BY KODU\r\n"
               "        STOK L\xDDSTES\xDD\r\n"
               "Kodu       Ad\xFD\r\n"
               "---------- ----------\r\n"
               "[KODU    ] [^ADI:20 ]\r\n");
    file.close();
    auto report = TSrvReportDesigner::CreateNewReportFromRprFile(8, path);
    ASSERT_NE(report, nullptr);
    // The SQL ends where ORDER BY begins, with the blank before it kept. In the field row [^ADI:20
    // ] gives ADI, as the leading mark and everything from the colon on are cut; the padding of
    // [KODU    ] goes too.
    EXPECT_EQ(report->ReportSql(), u"SELECT KODU, ADI FROM STOK "_s);
    EXPECT_EQ(report->ReportCaption(), u"STOK LİSTESİ"_s);
    EXPECT_EQ(report->RprName, u"SATIS.RPR"_s);
    EXPECT_TRUE(report->isNew());
    EXPECT_TRUE(report->isDesigned());
    EXPECT_TRUE(IsReportGuid(report->ReportId));
    EXPECT_TRUE(report->GridDesign.startsWith("\xEF\xBB\xBF"));
    // The byte-order mark is three bytes long, so mid(3) starts at the first section. The second
    // block has Index 6 because the first one holds five key lines.
    EXPECT_EQ(QString::fromUtf8(report->GridDesign.mid(3)).toStdString(),
              u"[KODU]\r\nIndex=1\r\nID=2\r\nCaption=Kodu\r\nFieldName=KODU\r\nVisible=1\r\n"
              u"[ADI]\r\nIndex=6\r\nID=7\r\nCaption=Adı\r\nFieldName=ADI\r\nVisible=1\r\n"_s.toStdString());
    // Only .rpr files convert.
    EXPECT_EQ(TSrvReportDesigner::CreateNewReportFromRprFile(8, QDir(TempPath()).filePath(u"SATIS.TXT"_s)), nullptr);
}

// A TEST_P body runs only once its suite is instantiated with parameters, so without this line
// none of the tests above would run.
KAVIX_BOTH_BACKENDS(ReportDefinitionTest);

} // namespace

/*
 * Drives the text and XML export actions of a small list form against a test database and checks
 * the files they produce. The fixture fills a two-row table, points the export folder at a
 * temporary directory and installs a recording opener, so a test triggers an action and then takes
 * the file's path from the opener. Output and opener are installed through free functions, so
 * teardown has to take them out again.
 */
#include "listformexports.h"

#include "appglobals.h"
#include "configtable.h"
#include "dbtest.h"
#include "gridexport.h"
#include "recordingopener.h"
#include "schemabuilder.h"
#include "scripteddialogs.h"
#include "settings.h"
#include "tabledefs.h"
#include "tddset.h"
#include "tfsdm.h"
#include "tfstddev.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Q_OBJECT in a source file needs moc's output for that file, which the include at the very end
// brings in.
class TFExportKart : public TFStdDev
{
    Q_OBJECT

public:
    TFExportKart()
    {
        setObjectName(u"FExportKart"_s);
        setWindowTitle(u"Kart/Listesi"_s);
    }

protected:
    // SetUp creates and fills this table before a test shows the form, which then finds its two
    // rows.
    void SetupDataSets() override { tDBG().eTableName = u"TESTKART"_s; }
};

class ListFormExportsDb : public FsdmTest
{
protected:
    void SetUp() override
    {
        FsdmTest::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that call; without this
        // check the statements below would still run.
        if (IsSkipped() || HasFatalFailure())
            return;
        CreateConfigTable(Db());
        ConfigCacheClear();
        for (const char* table : {"FORMLAR", "FORMDETAY", "SAYACLAR", "LOG"})
            CreateTableFromDataSet(*schema::FindTable(table), &Db());
        Db().Exec(u"CREATE TABLE TESTKART (TESTKARTID INT NOT NULL PRIMARY KEY, KODU NVARCHAR(20), "
                  u"ADI NVARCHAR(50))"_s);
        Db().Exec(u"INSERT INTO TESTKART (TESTKARTID, KODU, ADI) VALUES (1, 'A1', 'Elma'), (2, 'A2', 'Armut')"_s);
        UserFolder = TempPath() + u"/kullanici"_s;
        QDir().mkpath(UserFolder);
        // Both setters take the address of a fixture member, so TearDown passes null before those
        // members are destroyed.
        SetListFormOutput(&mOutput);
        SetExportedFileOpener(&mOpener);
    }
    void TearDown() override
    {
        SetListFormOutput(nullptr);
        SetExportedFileOpener(nullptr);
        ConfigCacheClear();
        FsdmTest::TearDown();
    }

    ProgramListFormOutput mOutput;
    RecordingOpener mOpener;
    ScriptedDialogs mDialogs;
    DialogsScope mScope{mDialogs};
};

TEST_P(ListFormExportsDb, EachExportIsANewTimestampedFileThatIsOpened)
{
    TFExportKart form;
    form.show();
    ASSERT_EQ(form.tGrid()->RecordCount(), 2);
    form.Action(u"ATextGonder"_s)->trigger();
    // Two exports this close together can fall in the same second; the optional number after the
    // timestamp in the pattern below allows for that.
    form.Action(u"ATextGonder"_s)->trigger();
    ASSERT_EQ(mOpener.opened.size(), 2) << mDialogs.Texts().join(u" | "_s).toStdString();
    EXPECT_NE(mOpener.opened[0], mOpener.opened[1]) << "an export never overwrites an earlier one";
    // The caption's slash cannot stand in a file name.
    const QRegularExpression name(u"^Kart_Listesi_\\d{8}-\\d{6}(-\\d+)?\\.txt$"_s);
    for (const QString& path : std::as_const(mOpener.opened)) {
        const QFileInfo file(path);
        EXPECT_EQ(file.absolutePath(), QFileInfo(UserFolder).absoluteFilePath());
        EXPECT_TRUE(name.match(file.fileName()).hasMatch()) << file.fileName().toStdString();
        QFile text(path);
        ASSERT_TRUE(text.open(QIODevice::ReadOnly));
        const QString content = QString::fromUtf8(text.readAll());
        EXPECT_TRUE(content.contains(u"Elma"_s));
        EXPECT_TRUE(content.contains(u"Armut"_s));
    }
}

TEST_P(ListFormExportsDb, TheXmlOfAListLoadsBackIntoADataset)
{
    TFExportKart form;
    form.show();
    form.Action(u"AXMLGonder"_s)->trigger();
    ASSERT_EQ(mOpener.opened.size(), 1) << mDialogs.Texts().join(u" | "_s).toStdString();
    // The copy's table starts empty, so the two rows found later can only come from the exported
    // file.
    Db().Exec(u"CREATE TABLE TESTKOPYA (TESTKARTID INT NOT NULL PRIMARY KEY, KODU NVARCHAR(20), "
              u"ADI NVARCHAR(50))"_s);
    TDDSet copy;
    copy.eTableName = u"TESTKOPYA"_s;
    copy.Open();
    EXPECT_EQ(mOutput.LoadRecordSet(mOpener.opened[0], copy), 2);
    EXPECT_EQ(copy.RecordCount(), 2);
    EXPECT_EQ(Db().Scalar(u"SELECT ADI FROM TESTKOPYA WHERE KODU = 'A2'"_s).toString(), u"Armut"_s);
}

KAVIX_BOTH_BACKENDS(ListFormExportsDb);

} // namespace

#include "listformexports_test.moc"

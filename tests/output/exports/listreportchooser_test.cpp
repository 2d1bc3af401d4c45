#include "listreportchooser.h"

#include "appglobals.h"
#include "datasetfixture.h"
#include "dialogs.h"
#include "laidoutreports.h"
#include "laidoutroutines.h"
#include "scripteddialogs.h"
#include "sitefolder.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The laid-out engine: records what it was asked to run.
class RecordingReports : public LaidOutReports
{
public:
    struct Run
    {
        QString file;
        TDataSet* slot1;
        TDataSet* slot2;
        TDataSet* slot3;
        TDataSet* slot4;
        TDataSet* slot6;
        bool printDirect;
    };

    PrintResult ShowFastReportEx(const QString& fr3File, TDataSet* dataSet1, TDataSet* dataSet2, bool /*mailExport*/,
                                 bool printDirect, TDataSet* dataSet6, TDataSet* /*dataSet5*/, TDataSet* dataSet4,
                                 TDataSet* dataSet3) override
    {
        runs.append({fr3File, dataSet1, dataSet2, dataSet3, dataSet4, dataSet6, printDirect});
        return failure.isEmpty() ? PrintResult::Success() : PrintResult::Failure(failure);
    }

    QList<Run> runs;
    QString failure;
};

class ListReportChooserTest : public DataSetFixture
{
protected:
    void SetUp() override
    {
        DataSetFixture::SetUp();
        ResetAppGlobals();
        SetSiteFolder(TempPath());
        SetLaidOutReports(&mReports);
        SeedStok();
    }
    void TearDown() override
    {
        SetLaidOutReports(nullptr);
        SetSiteFolder({});
        ResetAppGlobals();
        DataSetFixture::TearDown();
    }

    void Layout(const QString& relative)
    {
        const QString path = QDir(TempPath()).filePath(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    // Runs `drive` on the chooser while it is shown.
    void WhileShown(const std::function<void(ListReportChooser&)>& drive)
    {
        mDialogs.QueueModalForm(u"ListReportChooser"_s, QDialog::Rejected, [drive] {
            ListReportChooser* chooser = nullptr;
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (auto* found = qobject_cast<ListReportChooser*>(widget))
                    chooser = found;
            ASSERT_NE(chooser, nullptr);
            drive(*chooser);
        });
    }

    static void Click(ListReportChooser& chooser, const QString& name)
    {
        auto* button = chooser.findChild<QPushButton*>(name);
        ASSERT_NE(button, nullptr) << name.toStdString();
        button->click();
    }

    ScriptedDialogs mDialogs;
    DialogsScope mScope{mDialogs};
    RecordingReports mReports;
};

TEST_P(ListReportChooserTest, AnEmptyListHasNothingToPrint)
{
    Layout(u"RPRTSR/TFStokKart/Liste.fr3"_s);
    const std::unique_ptr<TDataSet> empty = Open(u"SELECT * FROM STOK WHERE 1 = 0"_s);

    EXPECT_FALSE(PrintListWithLayouts(u"TFStokKart"_s, {}, {empty.get()}));
    EXPECT_FALSE(PrintListWithLayouts(u"TFStokKart"_s, {}, {}));

    EXPECT_EQ(mDialogs.Texts(), (QStringList{QString::fromUtf16(kNoListRecords), QString::fromUtf16(kNoListRecords)}));
    EXPECT_TRUE(mReports.runs.isEmpty());
}

TEST_P(ListReportChooserTest, AFormWithoutLayoutsSaysSo)
{
    const std::unique_ptr<TDataSet> list = OpenStok();
    Layout(u"RPRTSR/TFStokKart/okubeni.txt"_s);

    EXPECT_FALSE(PrintListWithLayouts(u"TFStokKart"_s, {}, {list.get()}));

    EXPECT_EQ(mDialogs.Texts(), QStringList{QString::fromUtf16(kNoListReportLayouts)});
    EXPECT_TRUE(QFileInfo(TempPath() + u"/RPRTSR/TFStokKart"_s).isDir()) << "the folder is made for the designer";
}

TEST_P(ListReportChooserTest, TheChosenLayoutRunsOnTheListsDataSets)
{
    Layout(u"RPRTSR/TFStokKart/b Liste.FR3"_s);
    Layout(u"RPRTSR/TFStokKart/A Etiket.fr3"_s);
    Layout(u"RPRTSR/TFStokKart/notlar.txt"_s);
    Layout(u"RPRTSR/TFCari/Cari.fr3"_s);
    const std::unique_ptr<TDataSet> list = OpenStok();
    const std::unique_ptr<TDataSet> record = OpenStok();
    const std::unique_ptr<TDataSet> detail = OpenStok();
    const std::unique_ptr<TDataSet> balance = OpenStok();
    const std::unique_ptr<TDataSet> branches = OpenStok();
    QStringList shown;
    WhileShown([&shown](ListReportChooser& chooser) {
        auto* layouts = chooser.findChild<QListWidget*>(u"lstRaporlar"_s);
        ASSERT_NE(layouts, nullptr);
        for (int i = 0; i < layouts->count(); ++i)
            shown.append(layouts->item(i)->text());
        EXPECT_EQ(layouts->currentRow(), 0);
        Click(chooser, u"btnOnizle"_s);
        layouts->setCurrentRow(1);
        Click(chooser, u"btnYazdir"_s);
    });

    EXPECT_TRUE(PrintListWithLayouts(u"TFStokKart"_s, {},
                                     {list.get(), record.get(), detail.get(), balance.get(), branches.get()}));

    EXPECT_EQ(shown, (QStringList{u"A Etiket.fr3"_s, u"b Liste.FR3"_s}));
    ASSERT_EQ(mReports.runs.size(), 2);
    const RecordingReports::Run& preview = mReports.runs[0];
    EXPECT_EQ(preview.file, u"../RPRTSR/TFStokKart/A Etiket.fr3"_s);
    EXPECT_FALSE(preview.printDirect);
    EXPECT_EQ(preview.slot1, list.get());
    EXPECT_EQ(preview.slot2, record.get());
    EXPECT_EQ(preview.slot3, detail.get());
    EXPECT_EQ(preview.slot4, balance.get());
    EXPECT_EQ(preview.slot6, branches.get());
    EXPECT_EQ(mReports.runs[1].file, u"../RPRTSR/TFStokKart/b Liste.FR3"_s);
    EXPECT_TRUE(mReports.runs[1].printDirect);
    EXPECT_TRUE(mDialogs.Texts().isEmpty()) << mDialogs.Texts().join(u'|').toStdString();
}

TEST_P(ListReportChooserTest, ASpecialFolderHoldsItsOwnLayouts)
{
    Layout(u"RPRTSR/TFStokKart/Genel.fr3"_s);
    Layout(u"RPRTSR/TFStokKart/Depo/Depo.fr3"_s);
    const std::unique_ptr<TDataSet> list = OpenStok();
    WhileShown([](ListReportChooser& chooser) { Click(chooser, u"btnOnizle"_s); });

    EXPECT_TRUE(PrintListWithLayouts(u"TFStokKart"_s, u"Depo"_s, {list.get()}));

    ASSERT_EQ(mReports.runs.size(), 1);
    EXPECT_EQ(mReports.runs[0].file, u"../RPRTSR/TFStokKart/Depo/Depo.fr3"_s);
}

TEST_P(ListReportChooserTest, TheEnginesFailureAndARefusedDesignAreShown)
{
    Layout(u"RPRTSR/TFStokKart/Liste.fr3"_s);
    const std::unique_ptr<TDataSet> list = OpenStok();
    mReports.failure = u"Liste.fr3: bozuk"_s;
    WhileShown([](ListReportChooser& chooser) {
        Click(chooser, u"btnOnizle"_s);
        Click(chooser, u"btnTasarim"_s);
    });

    EXPECT_TRUE(PrintListWithLayouts(u"TFStokKart"_s, {}, {list.get()}));

    EXPECT_EQ(mDialogs.Texts(), (QStringList{u"Liste.fr3: bozuk"_s, QString::fromUtf16(kLayoutDesignRefused)}))
        << "designing needs the design right";
}

TEST_P(ListReportChooserTest, FolderNamesCannotLeaveTheReportFolder)
{
    const QString folder = ListReportFolder(u"../../etc"_s, u"a/b"_s);

    EXPECT_TRUE(QDir::cleanPath(folder).startsWith(QDir::cleanPath(TempPath() + u"/RPRTSR/"_s)))
        << folder.toStdString();
    EXPECT_TRUE(folder.endsWith(u"/a_b/"_s)) << folder.toStdString();
    EXPECT_TRUE(QFileInfo(folder).isDir());
}

KAVIX_BOTH_BACKENDS(ListReportChooserTest);

} // namespace

/*
 * Checks how a user group's rights decide which reports it sees and runs. The first tests feed
 * rows and tree nodes straight to the deciding functions, with no database. The rest use a fixture
 * that creates the user tables in Db() and keeps reports and their rights in SetupDb(), then go
 * through adding rights rows, running a report by id and the rights form. A rights row names a
 * report by number while a run names it by GUID, and ReportIdOf leads from one to the other.
 * Messages to the user are read back from mDialogs, which the looping tests clear before each
 * pass.
 */
#include "reportrights.h"

#include "reportingfixture.h"
#include "reportguid.h"
#include "reportrun.h"
#include "reportwindows.h"
#include "rights.h"
#include "tddset.h"
#include "tfield.h"
#include "tfreportuserrights.h"

#include <QAction>
#include <QApplication>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Passing std::nullopt as the report stands for a row whose REPORTID is NULL.
ReportRightRow Row(const QString& group, int rights, std::optional<int> report)
{
    return {group, rights, report};
}

TEST(ReportRights, WhoSeesAReport)
{
    struct Case
    {
        const char* name;
        QList<ReportRightRow> rows;
        QString group;
        int report;
        bool allowed;
    };
    // A group is refused by a row that has its own code, this report's number and a right of zero
    // or less; with no such row the report is allowed. Codes compare by Turkish case rules: müdür
    // matches MÜDÜR, but the capital form of kasiyer is KASİYER with a dot, so the denial for
    // KASIYER does not touch it.
    const Case cases[] = {
        {"no row", {}, u"MUDUR"_s, 5, true},
        {"a row that allows", {Row(u"MUDUR"_s, 1, 5)}, u"MUDUR"_s, 5, true},
        {"a row that denies", {Row(u"MUDUR"_s, 0, 5)}, u"MUDUR"_s, 5, false},
        {"a negative right denies", {Row(u"MUDUR"_s, -1, 5)}, u"MUDUR"_s, 5, false},
        {"another group's denial", {Row(u"KASA"_s, 0, 5)}, u"MUDUR"_s, 5, true},
        {"another report's denial", {Row(u"MUDUR"_s, 0, 6)}, u"MUDUR"_s, 5, true},
        {"a denial without a report hides nothing", {Row(u"MUDUR"_s, 0, std::nullopt)}, u"MUDUR"_s, 5, true},
        {"group codes by Turkish case", {Row(u"müdür"_s, 0, 5)}, u"MÜDÜR"_s, 5, false},
        {"dotless and dotted i differ", {Row(u"KASIYER"_s, 0, 5)}, u"kasiyer"_s, 5, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReportAllowed(c.rows, c.group, c.report), c.allowed) << c.name;
}

TEST(ReportRights, ADeniedCategoryHidesTwoLevelsBeneathIt)
{
    // KAT (1) > ALT (2) > RAPOR (3) > DERIN (4); DIGER (5) stands beside.
    const QList<ReportTreeNode> nodes = {
        {1, u"{K}"_s, QString()}, {2, u"{A}"_s, u"{K}"_s}, {3, u"{R}"_s, u"{A}"_s},
        {4, u"{D}"_s, u"{R}"_s},  {5, u"{O}"_s, QString()},
    };
    struct Case
    {
        const char* name;
        QList<ReportRightRow> rows;
        QSet<QString> hidden;
    };
    // Rights rows give a node's number but nodes hang together by GUID, so a denial is first
    // turned into a GUID and then followed down. Denying 1 hides {K}, its child {A} and its
    // grandchild {R}, while {D}, three levels down, stays. Denying 2 starts one level lower and so
    // does reach {D}, and the parent {K} stays visible.
    const Case cases[] = {
        {"nothing denied", {Row(u"MUDUR"_s, 1, 1)}, {}},
        {"the category", {Row(u"MUDUR"_s, 0, 1)}, {u"{K}"_s, u"{A}"_s, u"{R}"_s}},
        {"the sub-category", {Row(u"MUDUR"_s, 0, 2)}, {u"{A}"_s, u"{R}"_s, u"{D}"_s}},
        {"one report", {Row(u"MUDUR"_s, 0, 5)}, {u"{O}"_s}},
        {"a NULL report never empties the tree", {Row(u"MUDUR"_s, 0, std::nullopt), Row(u"MUDUR"_s, 0, 5)},
         {u"{O}"_s}},
        {"another group's", {Row(u"KASA"_s, 0, 1)}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HiddenReports(nodes, c.rows, u"MUDUR"_s), c.hidden) << c.name;
}

TEST(ReportRights, TheReportOfAnOpenersFilter)
{
    // Leading zeros do not make the number octal: 012 is twelve. A filter that names REPORTID
    // without a usable number gives 0, which is a different answer from nullopt, given when the
    // filter does not name REPORTID.
    EXPECT_EQ(ReportIdOfFilter(u"REPORTID=012"_s), 12);
    EXPECT_EQ(ReportIdOfFilter(u"REPORTID=0"_s), 0);
    EXPECT_EQ(ReportIdOfFilter(u"REPORTID=0X"_s), 0);
    EXPECT_EQ(ReportIdOfFilter(QString()), std::nullopt);
    EXPECT_EQ(ReportIdOfFilter(u"USERCODE='A'"_s), std::nullopt);
}

// Adds the user tables and four users to the base fixture: two groups, one plain user and one
// whose YGRUBU is NULL, so that picking the groups can be told apart from picking everyone.
class ReportRightsDb : public ReportingFixture
{
protected:
    void SetUp() override
    {
        ReportingFixture::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so without
        // this check the table work below would still run.
        if (IsSkipped() || HasFatalFailure())
            return;
        for (const char* table : {"USER", "FORMLAR", "FORMDETAY", "SAYACLAR", "LOG", "USERD"})
            CreateTableFromDataSet(*schema::FindTable(table), &Db());
        const struct
        {
            const char* code;
            const char* name;
            QVariant group;
        } users[] = {{"MUDUR", "Müdürler", 1}, {"KASA", "Kasiyerler", 1}, {"ALI", "Ali", 0}, {"ESKI", "Eski", QVariant()}};
        for (const auto& user : users)
            Db().Exec(u"INSERT INTO [USER] (KODU, ADI, YGRUBU) VALUES (?, ?, ?)"_s,
                      {QString::fromLatin1(user.code), QString::fromUtf8(user.name), user.group});
    }

    int ReportIdOf(const QString& guid)
    {
        return SetupDb().Scalar(u"SELECT REPORTID FROM RT_REPORTS WHERE [GUID] = ?"_s, {guid}).toInt();
    }

    // Gives entries such as KASA=0, sorted by code so that a test can compare the whole list at
    // once.
    QStringList RightsOf(int reportId)
    {
        QStringList rows;
        for (const QVariantList& row : TableRows(SetupDb(), u"SELECT USERCODE, RIGHTS FROM RT_USERRIGHTS WHERE "
                                                            u"REPORTID = %1 ORDER BY USERCODE"_s.arg(reportId)))
            rows << row[0].toString() + u'=' + row[1].toString();
        return rows;
    }
};

TEST_P(ReportRightsDb, AddingTheGroupsTwiceAddsEachOnce)
{
    auto report = NewDefinition();
    report->SaveReport();
    const int id = ReportIdOf(report->ReportId);
    ASSERT_GT(id, 0);
    // KASA starts out denied, so the first call has only MUDUR to add and returns 1, and the
    // second finds both present and returns 0. KASA=0 afterwards shows that an existing row keeps
    // its right.
    SetupDb().Exec(u"INSERT INTO RT_USERRIGHTS (USERCODE, RIGHTS, REPORTID) VALUES ('KASA', 0, ?)"_s, {id});
    EXPECT_EQ(AddUserGroupRights(Db(), SetupDb(), id), 1);
    EXPECT_EQ(AddUserGroupRights(Db(), SetupDb(), id), 0);
    EXPECT_EQ(RightsOf(id), (QStringList{u"KASA=0"_s, u"MUDUR=1"_s})) << "a user and a NULL group get no row";
    // Without a report nothing is added.
    EXPECT_EQ(AddUserGroupRights(Db(), SetupDb(), 0), 0);
    EXPECT_EQ(mDialogs.Texts(), QStringList{QString::fromUtf16(kNoReportId)});
    EXPECT_EQ(SetupDb().Scalar(u"SELECT COUNT(*) FROM RT_USERRIGHTS WHERE REPORTID = 0"_s).toInt(), 0);
}

// The windows a run reaches, recording the definition they were given.
class RecordingWindows : public ReportWindows
{
public:
    // The definition is owned by the parameter and destroyed once the call is over, so its id is
    // copied out for the test to compare.
    bool ShowFilterAndResult(std::unique_ptr<TSrvReportDesigner> definition) override
    {
        shown.append(definition->ReportId);
        return true;
    }
    QStringList shown;
};

TEST_P(ReportRightsDb, RunningAReportChecksTheRightAndTheSql)
{
    RecordingWindows windows;
    // The windows object is local to this test, so the pointer has to be taken back with
    // SetReportWindows(nullptr) before the test ends.
    SetReportWindows(&windows);
    auto allowed = NewDefinition(u"Açık"_s);
    allowed->SetReportSql(u"SELECT KODU FROM [USER]"_s);
    allowed->SaveReport();
    auto denied = NewDefinition(u"Gizli"_s);
    denied->SetReportSql(u"SELECT KODU FROM [USER]"_s);
    denied->SaveReport();
    auto empty = NewDefinition(u"Boş"_s);
    empty->SaveReport();
    // RunReportById is given no group, so this row refuses the report only while the fixture's
    // session belongs to MUDUR.
    SetupDb().Exec(u"INSERT INTO RT_USERRIGHTS (USERCODE, RIGHTS, REPORTID) VALUES ('MUDUR', 0, ?)"_s,
                   {ReportIdOf(denied->ReportId)});
    // A denial without a report must not refuse the others.
    SetupDb().Exec(u"INSERT INTO RT_USERRIGHTS (USERCODE, RIGHTS, REPORTID) VALUES ('MUDUR', 0, NULL)"_s);

    struct Case
    {
        const char* name;
        QString guid;
        QStringList shown;
        bool ran;
    };
    // A refused run shows one message and does not reach the windows; the allowed run reaches them
    // and shows none. An id with quotes in it ends like an unknown GUID, with the not-loaded
    // message.
    const Case cases[] = {
        {"allowed", allowed->ReportId, {}, true},
        {"denied", denied->ReportId, {QString::fromUtf16(kReportNotAllowed)}, false},
        {"no SQL", empty->ReportId, {QString::fromUtf16(kReportHasNoSql)}, false},
        {"unknown", NewGuid(), {QString::fromUtf16(kReportNotLoaded)}, false},
        {"quotes", u"{' OR 1=1 --}"_s, {QString::fromUtf16(kReportNotLoaded)}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mDialogs.Clear();
        windows.shown.clear();
        RunReportById(c.guid);
        EXPECT_EQ(mDialogs.Texts(), c.shown);
        EXPECT_EQ(windows.shown, c.ran ? QStringList{c.guid} : QStringList{});
    }
    SetReportWindows(nullptr);
    // Until the windows are built the user is told so.
    mDialogs.Clear();
    RunReportById(allowed->ReportId);
    EXPECT_EQ(mDialogs.Texts(), QStringList{QString::fromUtf16(kNoReportWindows)});
}

TEST_P(ReportRightsDb, FindsTheDefinitionOfAnRprFileLocally)
{
    auto report = NewDefinition(u"Stok"_s);
    // The lookup goes by this name, so it must be set before SaveReport stores the definition.
    report->RprName = u"STOK.RPR"_s;
    report->SaveReport();
    auto found = FindReportByRprName(u"STOK.RPR"_s, true);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->ReportId, report->ReportId);
    // No master catalogue server: nothing to copy from, and nothing asked.
    EXPECT_EQ(FindReportByRprName(u"YOK.RPR"_s, true), nullptr);
    EXPECT_TRUE(mDialogs.Messages().isEmpty()) << mDialogs.Texts().join(u'|').toStdString();
}

TEST_P(ReportRightsDb, TheRightsListAddsGroupsForTheReportItsOpenerNamed)
{
    auto report = NewDefinition(u"Satış Özeti"_s);
    report->SaveReport();
    const int id = ReportIdOf(report->ReportId);
    UserLevel = 9;
    // The empty filter has to come first, because its pass expects the whole rights table to be
    // empty and the second pass fills it. For id 7 the second filter reads REPORTID=07, which
    // still means report 7.
    for (const QString& filter : {QString(), u"REPORTID=0%1"_s.arg(id)}) {
        SCOPED_TRACE(filter.toStdString());
        mDialogs.Clear();
        auto form = std::make_unique<TFReportUserRights>();
        if (!filter.isEmpty())
            form->SetOpenerFilter(filter);
        form->show();
        QApplication::processEvents();
        EXPECT_EQ(form->windowTitle(), u"Rapor Yetkileri"_s);
        QAction* add = form->findChild<QAction*>(u"dxBarButton1"_s);
        ASSERT_NE(add, nullptr);
        EXPECT_EQ(add->text(), u"Kullanıcı Gruplarını Ekle"_s);
        add->trigger();
        QApplication::processEvents();
        if (filter.isEmpty()) {
            EXPECT_EQ(mDialogs.Texts(), QStringList{QString::fromUtf16(kNoReportId)});
            EXPECT_EQ(SetupDb().Scalar(u"SELECT COUNT(*) FROM RT_USERRIGHTS"_s).toInt(), 0);
            continue;
        }
        EXPECT_EQ(form->CurrentReportId(), id);
        EXPECT_EQ(RightsOf(id), (QStringList{u"KASA=1"_s, u"MUDUR=1"_s}));
        // The open form's list must already hold the new rows, together with the names behind the
        // codes: the group's ADI as USERGNAME and the report's name as RAPORADI.
        TDDSet& list = form->ListDataSet();
        ASSERT_TRUE(list.Locate(u"USERCODE"_s, u"MUDUR"_s));
        EXPECT_EQ(list.FieldByName(u"USERGNAME"_s).AsString(), u"Müdürler"_s);
        EXPECT_EQ(list.FieldByName(u"RAPORADI"_s).AsString(), u"Satış Özeti"_s);
    }
}

// TEST_P bodies run only for an instantiated suite, so the fixture's tests depend on this line.
KAVIX_BOTH_BACKENDS(ReportRightsDb);

} // namespace

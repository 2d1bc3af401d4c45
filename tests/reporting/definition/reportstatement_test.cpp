/*
 * These tests run report SQL against a small sales table and check who may write, what is audited
 * and how a statement is put together from its parts. Text built by the composing functions goes
 * through RunReportStatement, which hands the open query to a callback. Without the administration
 * right a write is refused and must leave the data unchanged. The remaining tests cover lookup
 * lists opened into a report definition, the exchange of columns with the grid control, and the
 * pure string functions, which need no database.
 */
#include "reportstatement.h"

#include "gridviewbinding.h"
#include "lookupcolumns.h"
#include "reportingfixture.h"
#include "tdataset.h"
#include "tgridview.h"
#include "tsrvgridview.h"

#include <QDate>
#include <QDateTime>
#include <QSqlQuery>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class ReportStatementTest : public ReportingFixture
{
protected:
    void SetUp() override
    {
        ReportingFixture::SetUp();
        // A skip or a fatal failure in the base SetUp only returns from that function. Without
        // this check the statements below would run on a database that may not have been set up.
        if (IsSkipped() || HasFatalFailure())
            return;
        Db().Exec(u"CREATE TABLE SATIS (ID INT NOT NULL PRIMARY KEY, KODU NVARCHAR(10), TUTAR FLOAT)"_s);
        // Odd ids get B and even ids A; TUTAR is ten times the id. So A belongs to ids 2 and 4,
        // and the sum is 100.
        for (int id = 1; id <= 4; ++id)
            Db().Exec(u"INSERT INTO SATIS (ID, KODU, TUTAR) VALUES (?, ?, ?)"_s,
                      {id, QString(QChar(u'A' + (id % 2))), id * 10.0});
        CreateTablesOfForm({schema::FindTable("LOG")}, Db());
    }

    int Count(const QString& table) { return Db().Scalar(u"SELECT COUNT(*) FROM "_s + table).toInt(); }

    // Copies the first two columns of each row while the query is open inside the callback. The
    // statement therefore has to select at least two.
    QList<QVariantList> Rows(const QString& sql)
    {
        QList<QVariantList> rows;
        RunReportStatement(Db(), sql, [&](QSqlQuery& query) {
            while (Db().Next(query))
                rows.append({query.value(0), query.value(1)});
        });
        return rows;
    }
};

TEST_P(ReportStatementTest, WritesAreRefusedWithoutTheRight)
{
    // The third and the fifth statement start with SELECT and still write, so looking at the first
    // word would not be enough.
    const QString statements[] = {
        u"DELETE FROM SATIS"_s,
        u"UPDATE SATIS SET TUTAR = 0"_s,
        u"SELECT * INTO SATIS_YEDEK FROM SATIS"_s,
        u"INSERT INTO SATIS (ID, KODU) VALUES (9, 'X')"_s,
        u"SELECT * FROM SATIS; DELETE FROM SATIS"_s,
    };
    for (const QString& sql : statements) {
        SCOPED_TRACE(sql.toStdString());
        try {
            RunReportStatement(Db(), sql, {});
            // Reached only if nothing was thrown, so a write that is let through fails the test
            // even when it changed no row.
            ADD_FAILURE() << "ran";
        } catch (const ESystemError& error) {
            EXPECT_EQ(error.Message(), QString::fromUtf16(kReportStatementWrites));
        }
        EXPECT_EQ(Count(u"SATIS"_s), 4);
        // The row count would miss the UPDATE; the sum would drop from 100 to 0. The two checks
        // after it cover the table SELECT INTO would create and a transaction left open.
        EXPECT_EQ(Db().Scalar(u"SELECT SUM(TUTAR) FROM SATIS"_s).toDouble(), 100.0);
        EXPECT_FALSE(Db().Dialect().TableExists(Db(), u"SATIS_YEDEK"_s));
        EXPECT_FALSE(Db().InTransaction());
    }
    // The connection writes again for the system's own statements.
    Db().Exec(u"UPDATE SATIS SET TUTAR = TUTAR"_s);
    EXPECT_EQ(Count(u"LOG"_s), 0) << "nothing to audit";
}

TEST_P(ReportStatementTest, TheRightLetsAWriteRunAndAuditsIt)
{
    GrantAdministration();
    // The empty callback is allowed for a statement whose rows nobody reads.
    RunReportStatement(Db(), u"UPDATE SATIS SET TUTAR = 0 WHERE ID = 1"_s, {});
    EXPECT_EQ(Db().Scalar(u"SELECT TUTAR FROM SATIS WHERE ID = 1"_s).toDouble(), 0.0);
    EXPECT_EQ(Count(u"LOG"_s), 1);
    // A plain SELECT is not audited.
    Rows(u"SELECT KODU, TUTAR FROM SATIS"_s);
    EXPECT_EQ(Count(u"LOG"_s), 1);
}

TEST_P(ReportStatementTest, ReadsRunForEveryone)
{
    // Runs without the right being granted. TOP 2 in descending order of ID gives ids 4 and 3, so
    // the first TUTAR is 40.
    const QList<QVariantList> rows = Rows(u"SELECT TOP 2 KODU, TUTAR FROM SATIS WITH(NOLOCK) ORDER BY ID DESC"_s);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0][1].toDouble(), 40.0);
    // TrySql runs and rolls back; a broken statement is false.
    EXPECT_TRUE(TrySql(u"SELECT * FROM SATIS"_s, Db()));
    EXPECT_FALSE(TrySql(u"SELECT * FROM YOKTABLO"_s, Db()));
    EXPECT_FALSE(TrySql(u"DELETE FROM SATIS"_s, Db()));
    EXPECT_EQ(Count(u"SATIS"_s), 4);
    // The DELETE that was just refused now passes. The unchanged count after it shows the
    // rollback, which the refused attempt could not.
    GrantAdministration();
    EXPECT_TRUE(TrySql(u"DELETE FROM SATIS"_s, Db()));
    EXPECT_EQ(Count(u"SATIS"_s), 4) << "TrySql never keeps what it ran";
}

TEST_P(ReportStatementTest, AConstructTheRewriterDoesNotKnowIsRefusedByName)
{
    // Other than a refused write, this arrives as EDatabaseError, and its kind tells it apart from
    // an error the database itself reports.
    try {
        Rows(u"SELECT KODU FROM SATIS FOR XML AUTO"_s);
        ADD_FAILURE() << "ran";
    } catch (const EDatabaseError& error) {
        EXPECT_EQ(error.ErrorKind(), EDatabaseError::Kind::Rewrite);
        EXPECT_TRUE(error.Message().contains(u"XML"_s, Qt::CaseInsensitive)) << error.Message().toStdString();
    }
}

TEST_P(ReportStatementTest, TheFieldListFetchesNoRow)
{
    // The list holds result names, so the alias T appears in place of TUTAR.
    EXPECT_EQ(GetSqlFieldList(u"SELECT KODU, TUTAR AS T FROM SATIS ORDER BY KODU"_s, Db()),
              (QStringList{u"KODU"_s, u"T"_s}));
    // An unknown column throws instead of giving an empty list, so a caller can tell a broken
    // statement from one without fields.
    EXPECT_THROW(GetSqlFieldList(u"SELECT YOK FROM SATIS"_s, Db()), ESystemError);
}

TEST_P(ReportStatementTest, TheComposedStatementFiltersAndSortsOnce)
{
    ReportSqlParts parts;
    // The order is stripped first because the wrapping functions put the base in parentheses as a
    // derived table, where SQL Server takes no ORDER BY without TOP.
    parts.base = StripTrailingOrderBy(u"SELECT ID, KODU, TUTAR FROM SATIS ORDER BY ID"_s);
    EXPECT_EQ(parts.Compose(), parts.base);
    // Leaves ids 2 and 4; ordering by TUTAR descending then puts 4, with 40, in front of 2, with
    // 20.
    parts.where = u"KODU = 'A'"_s;
    parts.orderBy = u"TUTAR DESC "_s;
    const QList<QVariantList> rows = Rows(parts.Compose());
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0][0].toInt(), 4);
    EXPECT_EQ(rows[1][0].toInt(), 2);
    // BuildFinalSql and WrapSqlWithOrderBy run as well.
    EXPECT_EQ(Rows(BuildFinalSql(parts.base, u"TUTAR > 25"_s)).size(), 2);
    EXPECT_EQ(Rows(WrapSqlWithOrderBy(parts.base, u"TUTAR DESC "_s)).first()[0].toInt(), 4);
}

TEST_P(ReportStatementTest, LookupColumnsOpenTheirListsOrSayWhy)
{
    TSrvReportDesigner definition;
    definition.Cnn = &Db();
    TSrvGridView view;
    const auto lookup = [&](const QString& field, const QString& source) {
        TSrvGridColumn column;
        column.fieldName = field;
        column.caption = field + u" Adı"_s;
        column.name = view.UniqueColumnName(field);
        // Taken before the append, so the ids run 0, 1, 2, 3. Field and id make up the data set
        // names looked up below, such as Q_A_0.
        column.id = int(view.columns.size());
        column.editor = TSrvEditorKind::LookupComboBox;
        column.alternateCaption = source;
        column.keyFieldNames = u"ID"_s;
        column.listFieldNames = u"KODU"_s;
        view.columns.append(column);
    };
    // A gives a table name and B a SELECT that leaves ids 3 and 4. C is a write and D names a
    // missing table, so those two cannot open.
    lookup(u"A"_s, u"SATIS"_s);
    lookup(u"B"_s, u"SELECT ID, KODU FROM SATIS WHERE ID > 2"_s);
    lookup(u"C"_s, u"DELETE FROM SATIS"_s);
    lookup(u"D"_s, u"SELECT ID FROM YOKTABLO"_s);
    OpenLookupColumns(view, definition);
    EXPECT_EQ(definition.FindDataSetByName(u"Q_A_0"_s)->RecordCount(), 4);
    EXPECT_EQ(definition.FindDataSetByName(u"Q_B_1"_s)->RecordCount(), 2);
    // A list that fails still has its data set, left closed. One bad source does not keep the
    // others from opening.
    EXPECT_FALSE(definition.FindDataSetByName(u"Q_C_2"_s)->Active());
    EXPECT_FALSE(definition.FindDataSetByName(u"Q_D_3"_s)->Active());
    // The order is part of the check: D's message is expected before C's, although C was added
    // first.
    EXPECT_EQ(mDialogs.Texts(), (QStringList{u"D Adı için oluşturulan SQL hatalı.\r\rSELECT ID FROM YOKTABLO"_s,
                                             u"C Adı için oluşturulan SQL hatalı.\r\rDELETE FROM SATIS"_s}));
    EXPECT_EQ(Count(u"SATIS"_s), 4);
    // A load frees the lists of the earlier one.
    definition.FreeAllDatasets();
    EXPECT_EQ(definition.FindDataSetByName(u"Q_A_0"_s), nullptr);
}

TEST_P(ReportStatementTest, TheReportViewShowsOnTheFrameworkGridAndComesBack)
{
    TDataSet data(&Db());
    data.SetCommandText(u"SELECT ID, KODU, TUTAR FROM SATIS"_s);
    data.Open();
    TGridView grid;
    grid.SetDataSet(&data);
    TSrvGridView view;
    // The reference return type is spelled out because a lambda would otherwise return a copy, and
    // the changes made through amount and code would be lost.
    const auto add = [&](const QString& field, const QString& caption, int width) -> TSrvGridColumn& {
        TSrvGridColumn column;
        column.fieldName = field;
        column.caption = caption;
        column.width = width;
        column.name = view.UniqueColumnName(field);
        column.tag = 1;
        view.columns.append(column);
        return view.columns.last();
    };
    // The reference points into view.columns, and the next append may move the elements. Each
    // column is therefore finished before add is called again.
    TSrvGridColumn& amount = add(u"TUTAR"_s, u"Tutar"_s, 90);
    amount.sortOrder = 2;
    amount.sortIndex = 0;
    amount.summaryKind = {1, 5, 0};
    TSrvGridColumn& code = add(u"KODU"_s, u"Kod"_s, 70);
    code.groupIndex = 0;
    code.summaryKind = {4, 0, 0};
    add(u"ID"_s, u"No"_s, 40).visible = false;
    ApplyToGridView(view, grid);
    EXPECT_EQ(grid.ColumnFieldNames(), (QStringList{u"TUTAR"_s, u"KODU"_s, u"ID"_s}));
    EXPECT_EQ(grid.ColumnCaption(u"TUTAR"_s), u"Tutar"_s);
    EXPECT_FALSE(grid.ColumnVisible(u"ID"_s));
    // Grouping by KODU does not count as sorting; only TUTAR has a sort order, and its 2 arrives
    // as descending.
    ASSERT_EQ(grid.SortColumns().size(), 1);
    EXPECT_EQ(grid.SortColumns().first().order, Qt::DescendingOrder);

    TSrvGridView back;
    // Starts with the ID column alone, so the other two have to be created from the grid while
    // this one is matched with the column already there.
    back.columns = {view.columns[2]};
    TakeFromGridView(grid, back);
    // Gives each column the name of its counterpart, so that the comparison of whole columns below
    // does not turn on generated names.
    for (TSrvGridColumn& column : back.columns)
        column.name = view.columns[view.ColumnOfField(column.fieldName)].name;
    // What the grid has no place for (the tag) stays with the column the view had; a column new
    // to it gets the grid's arrangement.
    EXPECT_EQ(back.columns[2], view.columns[2]);
    EXPECT_EQ(back.columns[0].width, 90);
    EXPECT_EQ(back.columns[0].sortOrder, 2);
    EXPECT_EQ(back.columns[1].caption, u"Kod"_s);
}

TEST(ReportSql, BuildingTheParts)
{
    // An empty condition or order returns the statement unwrapped. Otherwise WHERE ends with a
    // blank and ORDER BY does not.
    EXPECT_EQ(BuildFinalSql(u"SELECT 1"_s, QString()), u"SELECT 1"_s);
    EXPECT_EQ(BuildFinalSql(u"SELECT 1"_s, u"A=1"_s), u"SELECT TOP 100 PERCENT * FROM (SELECT 1) T WHERE A=1 "_s);
    EXPECT_EQ(WrapSqlWithOrderBy(u"SELECT 1"_s, QString()), u"SELECT 1"_s);
    EXPECT_EQ(WrapSqlWithOrderBy(u"SELECT 1"_s, u"A"_s), u"SELECT TOP 100 PERCENT * FROM (SELECT 1) T ORDER BY A"_s);

    // Only a closing ORDER BY at the outermost level is removed. One inside parentheses, a string
    // or a comment stays, and so does one followed by a FOR clause.
    const std::pair<QString, QString> strips[] = {
        {u"SELECT A FROM T ORDER BY A"_s, u"SELECT A FROM T"_s},
        {u"SELECT A FROM (SELECT TOP 5 A FROM T ORDER BY A) X"_s, u"SELECT A FROM (SELECT TOP 5 A FROM T ORDER BY A) X"_s},
        {u"SELECT 'ORDER BY' AS A FROM T"_s, u"SELECT 'ORDER BY' AS A FROM T"_s},
        {u"SELECT A FROM T -- ORDER BY A"_s, u"SELECT A FROM T -- ORDER BY A"_s},
        {u"SELECT A FROM T ORDER BY A FOR XML AUTO"_s, u"SELECT A FROM T ORDER BY A FOR XML AUTO"_s},
    };
    for (const auto& [sql, stripped] : strips)
        EXPECT_EQ(StripTrailingOrderBy(sql), stripped) << sql.toStdString();

    TSrvGridView view;
    for (int i = 0; i < 11; ++i) {
        TSrvGridColumn column;
        column.fieldName = u"F%1"_s.arg(i);
        column.sortOrder = i % 2 == 0 ? 1 : 2;
        // Runs against the order of the columns: F0 gets 10 and F10 gets 0, so F10 comes first.
        // Eleven columns reach a two-digit index, which would land between 1 and 2 if it were
        // compared as text.
        column.sortIndex = 10 - i;
        view.columns.append(column);
    }
    // Has no sort order and must not appear in the result.
    view.columns.append({.fieldName = u"UNSORTED"_s});
    EXPECT_EQ(BuildOrderByFromGrid(view),
              u"F10,F9 DESC ,F8,F7 DESC ,F6,F5 DESC ,F4,F3 DESC ,F2,F1 DESC ,F0"_s);
    // F0 is last in the list, so its descending mark ends the text and shows the blank that
    // follows DESC.
    view.columns[0].sortOrder = 2;
    EXPECT_TRUE(BuildOrderByFromGrid(view).endsWith(u"F0 DESC "_s)) << "the trailing blank stays";
    EXPECT_EQ(BuildOrderByFromGrid(TSrvGridView{}), QString());

    EXPECT_EQ(QuoteSqlDate(QDate(2026, 3, 5)), u"'2026-03-05'"_s);
    // In this format mm is the month and nn the minutes: March gives 03 and seven minutes past
    // gives 07.
    EXPECT_EQ(QuoteSqlDateFormat(QDateTime(QDate(2026, 3, 5), QTime(14, 7, 9)), u"yyyy-mm-dd hh:nn:ss"_s),
              u"'2026-03-05 14:07:09'"_s);
}

TEST(ReportSql, LookupSourcesAreASelectOrATableName)
{
    struct Case
    {
        QString source;
        QString key;
        QString list;
        std::optional<QString> sql;
    };
    // A plain name becomes a SELECT of the key and list fields, the list being split at semicolons
    // and trimmed; without a key it selects everything, even if a list is given. A SELECT is only
    // trimmed, and its key and list are ignored. Sources that write, hold a second statement or
    // are empty give no value, and neither does a key that is more than a field name.
    const Case cases[] = {
        {u"STOKGRUP"_s, u"KODU"_s, u"ADI"_s, u"SELECT KODU,ADI FROM STOKGRUP"_s},
        {u"PERSONEL"_s, u"KODU"_s, u"ADI; UNVAN"_s, u"SELECT KODU,ADI,UNVAN FROM PERSONEL"_s},
        {u"[STOK GRUP]"_s, u""_s, u"ADI"_s, u"SELECT * FROM [STOK GRUP]"_s},
        {u"VIDIVIZORU.DBO.SIRKETLER"_s, QString(), QString(), u"SELECT * FROM VIDIVIZORU.DBO.SIRKETLER"_s},
        {u" select KODU, ADI from STOKGRUP "_s, u"X"_s, u"Y"_s, u"select KODU, ADI from STOKGRUP"_s},
        {u"DELETE FROM STOK"_s, QString(), QString(), std::nullopt},
        {u"STOK; DROP TABLE STOK"_s, QString(), QString(), std::nullopt},
        {u"SELECT * INTO X FROM STOK"_s, QString(), QString(), std::nullopt},
        {u"STOK"_s, u"KODU FROM STOK; DELETE"_s, u"ADI"_s, std::nullopt},
        {QString(), QString(), QString(), std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LookupSql(c.source, c.key, c.list), c.sql) << c.source.toStdString();
}

// Only the fixture tests are repeated by this; the ReportSql tests work on strings and run once.
KAVIX_BOTH_BACKENDS(ReportStatementTest);

} // namespace

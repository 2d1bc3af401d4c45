/*
 * Checks TDDSet from two sides: plain tests compare generated SQL text, bookmark keys, column
 * types and secret column names without a database, and parameterised tests run datasets on a real
 * backend. The database tests take their connection, tables, change-row reader and recorded
 * dialogs from TDDSetFixture. A typical one seeds STOK, drives a dataset through open, edit and
 * post, then reads the stored row back with separate SQL, so a value held just in memory does not
 * pass. Settings on the shared connection, such as eUserID, eUserCode and eLogInserts, decide what
 * a post adds to the row or writes beside it, so they are set before that post.
 */
#include "dialogs.h"
#include "eabort.h"
#include "edatabaseerror.h"
#include "schemabuilder.h"
#include "sqldialect.h"
#include "tdatasource.h"
#include "tddset.h"
#include "tddsetfixture.h"
#include "tddtransaction.h"
#include "tfield.h"
#include "tfsdm.h"
#include "tsorvanadb.h"

#include <QDate>
#include <QDateTime>
#include <QSqlQuery>
#include <functional>
#include <QScopeGuard>

#include <gtest/gtest.h>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// A post that loses against another terminal's change must raise exactly this text. It is compared
// whole, so a changed wording in the dataset has to be repeated here.
const QString kConflict = u"Kayıt başka bir kullanıcı tarafından değiştirilmiş veya silinmiş."_s;

// ---------------------------------------------------------------------------------------
// Statement building (no database)

struct SelectCase
{
    // Every member has a default, so a case names just the properties it is about. Designated
    // initialisers must follow the declaration order, so moving a member here breaks the cases
    // that list it in the old place.
    const char* name = nullptr;
    QString tableName = {};
    QString columns = {};
    QString top = {};
    bool distinct = false;
    QString masterDetail = {};
    QString filter = {};
    QString filterUser = {};
    QString filterSube = {};
    // Flags that leave a part out of the WHERE clause although its text is set. The cases have
    // flags for the row, user and branch parts; the master part stays in the one case that
    // combines it with flags.
    TEFilterOptions options = {};
    QString order = {};
    bool noLock = false; // eNotUseWithNoLock
    QString expected = {};
};

// The statements are compared character by character, spacing included: an empty column list puts
// two spaces before the star, and the NOLOCK hint is followed by two before WHERE or ORDER BY. A
// tidier statement would be equally valid SQL and still fail here.
TEST(TDDSetSelect, StatementIsBuiltFromTheProperties)
{
    // The WHERE parts join in a fixed order: master, row, user, branch. With all four set and the
    // row and branch flags on, M=:M and U=2 remain. When no part is left, or the texts are blank,
    // the word WHERE disappears too. The name cases mark the bracket limit: 30 characters get
    // brackets, 31 do not, which leaves a long dotted name readable as database, owner and table
    // instead of one bracketed identifier.
    const SelectCase cases[] = {
        {.name = "filter only",
         .tableName = u"CONFIG"_s,
         .filter = u"1=0"_s,
         .expected = u"SELECT  * FROM [CONFIG] WITH(NOLOCK)  WHERE ( (1=0) )"_s},
        {.name = "distinct top columns order",
         .tableName = u"STOK"_s,
         .columns = u"STOKID,ADI"_s,
         .top = u"100"_s,
         .distinct = true,
         .order = u"ADI"_s,
         .expected = u"SELECT DISTINCT TOP 100 STOKID,ADI FROM [STOK] WITH(NOLOCK)  ORDER BY ADI "_s},
        {.name = "table only", .tableName = u"STOK"_s, .expected = u"SELECT  * FROM [STOK] WITH(NOLOCK) "_s},
        {.name = "top without distinct",
         .tableName = u"STOK"_s,
         .top = u"5"_s,
         .expected = u"SELECT TOP 5  * FROM [STOK] WITH(NOLOCK) "_s},
        {.name = "master and filter",
         .tableName = u"ADSSATIR"_s,
         .masterDetail = u"ADISYONID=:ADISYONID"_s,
         .filter = u"IPTAL=0"_s,
         .expected =
             u"SELECT  * FROM [ADSSATIR] WITH(NOLOCK)  WHERE ( (ADISYONID=:ADISYONID)  AND  (IPTAL=0) )"_s},
        {.name = "all four parts in order",
         .tableName = u"T"_s,
         .masterDetail = u"M=:M"_s,
         .filter = u"F=1"_s,
         .filterUser = u"U=2"_s,
         .filterSube = u"S=3"_s,
         .expected =
             u"SELECT  * FROM [T] WITH(NOLOCK)  WHERE ( (M=:M)  AND  (F=1)  AND  (U=2)  AND  (S=3) )"_s},
        {.name = "row and branch parts switched off",
         .tableName = u"T"_s,
         .masterDetail = u"M=:M"_s,
         .filter = u"F=1"_s,
         .filterUser = u"U=2"_s,
         .filterSube = u"S=3"_s,
         .options = TEFilterOptions(foNotUseFilter | foNotUseSubeFilter),
         .expected = u"SELECT  * FROM [T] WITH(NOLOCK)  WHERE ( (M=:M)  AND  (U=2) )"_s},
        {.name = "user part switched off",
         .tableName = u"T"_s,
         .filter = u"F=1"_s,
         .filterUser = u"U=2"_s,
         .options = foNotUseUserFilter,
         .expected = u"SELECT  * FROM [T] WITH(NOLOCK)  WHERE ( (F=1) )"_s},
        {.name = "every part switched off",
         .tableName = u"T"_s,
         .filter = u"F=1"_s,
         .filterUser = u"U=2"_s,
         .filterSube = u"S=3"_s,
         .options = TEFilterOptions(foNotUseFilter | foNotUseUserFilter | foNotUseSubeFilter),
         .expected = u"SELECT  * FROM [T] WITH(NOLOCK) "_s},
        {.name = "blank filters add nothing",
         .tableName = u"STOK"_s,
         .filter = u"   "_s,
         .filterUser = u" "_s,
         .expected = u"SELECT  * FROM [STOK] WITH(NOLOCK) "_s},
        {.name = "without the hint",
         .tableName = u"STOK"_s,
         .order = u"ADI DESC"_s,
         .noLock = true,
         .expected = u"SELECT  * FROM [STOK] ORDER BY ADI DESC "_s},
        {.name = "branch only, no hint",
         .tableName = u"STOK"_s,
         .filterSube = u"SUBEID=1"_s,
         .noLock = true,
         .expected = u"SELECT  * FROM [STOK] WHERE ( (SUBEID=1) )"_s},
        {.name = "30 characters are bracketed",
         .tableName = u"ABCDEFGHIJKLMNOPQRSTUVWXYZ1234"_s,
         .expected = u"SELECT  * FROM [ABCDEFGHIJKLMNOPQRSTUVWXYZ1234] WITH(NOLOCK) "_s},
        {.name = "31 characters are not",
         .tableName = u"VIDIVIZORU.DBO.SIRKETLER_YETKIS"_s,
         .expected = u"SELECT  * FROM VIDIVIZORU.DBO.SIRKETLER_YETKIS WITH(NOLOCK) "_s},
        {.name = "no table", .filter = u"1=0"_s, .expected = QString()},
    };
    // Assigns every property, the empty ones too. The shared dataset below depends on this: a
    // property skipped here would carry over from the case before.
    const auto set = [](TDDSet& ds, const SelectCase& c) {
        ds.eTableName = c.tableName;
        ds.eColumns = c.columns;
        ds.eTop = c.top;
        ds.eDistinct = c.distinct;
        ds.eMasterDetayFilter = c.masterDetail;
        ds.eFilter = c.filter;
        ds.eFilterUser = c.filterUser;
        ds.eFilterSube = c.filterSube;
        ds.eFilterOptions = c.options;
        ds.eOrder = c.order;
        ds.eNotUseWithNoLock = c.noLock;
    };
    // First each case gets a dataset of its own, so a failure here points at the building itself
    // and not at something left from another case.
    for (const SelectCase& c : cases) {
        TDDSet ds;
        set(ds, c);
        // The case without a table expects a null QString. Qt treats null and empty strings as
        // equal in a comparison, so either result passes.
        EXPECT_EQ(ds.BuildSelect(), c.expected) << c.name;
    }
    // One dataset whose parts change from case to case, each asked twice, forwards and
    // backwards: the text built before never stands for changed parts.
    TDDSet shared;
    // Going through the list in both directions tests each pair of neighbours as a change both
    // ways, for example from four WHERE parts to two and from two back to four.
    for (const bool backwards : {false, true}) {
        for (size_t i = 0; i < std::size(cases); ++i) {
            // Backwards, i = 0 picks the last case and i = size - 1 the first. The index is
            // unsigned but cannot wrap, because i stays below the size.
            const SelectCase& c = cases[backwards ? std::size(cases) - 1 - i : i];
            set(shared, c);
            // The first call follows a change of the properties and must build anew; the second
            // follows no change and must give the same text again.
            EXPECT_EQ(shared.BuildSelect(), c.expected) << c.name;
            EXPECT_EQ(shared.BuildSelect(), c.expected) << c.name;
        }
    }
}

// The table name property wins even when the statement reads another table. Without it the name
// comes from the text after FROM, in either letter case and without the alias: "from STOK a where"
// gives STOK. A statement with no FROM, or no statement, gives an empty name.
TEST(TDDSetSelect, TableNameFindFallsBackToTheStatement)
{
    const struct
    {
        QString tableName;
        QString statement;
        QString expected;
    } cases[] = {
        {u"STOK"_s, u"SELECT * FROM ADISYON"_s, u"STOK"_s},
        {QString(), u"select a.* from STOK a where a.STOKID = 1"_s, u"STOK"_s},
        {QString(), u"SELECT * FROM ADISYON"_s, u"ADISYON"_s},
        {QString(), u"SELECT 1"_s, QString()},
        {QString(), QString(), QString()},
    };
    for (const auto& c : cases) {
        TDDSet ds;
        ds.eTableName = c.tableName;
        ds.SetCommandText(c.statement);
        EXPECT_EQ(ds.TableNameFind(), c.expected) << c.statement.toStdString();
    }
}

// The key is a 1 followed by each byte written as a decimal number without padding, cut to 32
// bits. Bytes 0c 22 are 12 and 34, so 1, 12, 34 gives 11234. Four bytes c8 give 1200200200200;
// taking away 279 times 4294967296 leaves 1904324616. No bytes at all leave just the leading 1.
TEST(TDDSetBookmark, KeyJoinsTheDecimalDigitsAndCutsTo32Bits)
{
    const struct
    {
        // The cases pass the length explicitly because the first one holds zero bytes; measured as
        // a C string it would end after the 05 and give 15 instead of 15000.
        QByteArray bytes;
        int expected;
    } cases[] = {
        {QByteArray("\x05\x00\x00\x00", 4), 15000},
        {QByteArray(), 1},
        {QByteArray("\x0c\x22", 2), 11234},
        {QByteArray("\xc8\xc8\xc8\xc8", 4), 1904324616},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TDDSet::GetBookmarkValue(c.bytes), c.expected) << c.bytes.toHex().constData();
}

// Pins the column type that a repair would give a missing field. Size counts for strings, where 0
// falls back to 20; currency shares FLOAT, and date and time share DATETIME. An empty result means
// the field type has no column type, the case that the repair tests further down report by dialog.
TEST(TDDSetRepair, ColumnTypesOfTheFieldTypes)
{
    const struct
    {
        TFieldType type;
        int size;
        QString expected;
    } cases[] = {
        {ftGuid, 38, u"uniqueidentifier"_s},
        {ftString, 60, u"NVarChar (60)"_s},
        {ftString, 0, u"NVarChar (20)"_s},
        {ftMemo, 0, u"NText"_s},
        {ftBlob, 0, u"IMAGE"_s},
        {ftAutoInc, 0, u" INT IDENTITY(1,1) NOT NULL "_s},
        {ftSmallint, 0, u"SMALLINT"_s},
        {ftInteger, 0, u"INTEGER"_s},
        {ftFloat, 0, u"FLOAT"_s},
        {ftCurrency, 0, u"FLOAT"_s},
        {ftDate, 0, u"DATETIME"_s},
        {ftTime, 0, u"DATETIME"_s},
        {ftDateTime, 0, u"DATETIME"_s},
        {ftBoolean, 0, u"BIT"_s},
        {ftBCD, 0, u"DECIMAL(18,2)"_s},
        {ftLargeint, 0, QString()},
        {ftUnknown, 0, QString()},
    };
    TDDSet ds;
    for (const auto& c : cases) {
        // Every turn uses the name F again, so the former field is cleared first. The pointer
        // AddField returns is used within its own turn and not kept past the next clearing.
        ds.ClearFields();
        const TField* field = ds.AddField(u"F"_s, c.type, c.size);
        EXPECT_EQ(TDDSet::ColumnTypeSql(*field), c.expected) << TField::TypeName(c.type).toStdString();
    }
}

// Names match by a contained word and regardless of letter case: GSIFRE, sifre2 and KARTPASS all
// count as secret. SIFIR and PAS are near misses that keep the match from growing too wide and
// dropping ordinary columns from the change rows.
TEST(TDDSetLog, SecretColumnsAreRecognisedByName)
{
    for (const QString& name : {u"SIFRESI"_s, u"GSIFRE"_s, u"sifre2"_s, u"EFATURA_PAROLA"_s, u"PASSWORD"_s,
                                u"USER_PSWD"_s, u"PASS"_s, u"KARTPASS"_s})
        EXPECT_TRUE(TDDSet::IsSecretColumn(name)) << name.toStdString();
    for (const QString& name : {u"ADI"_s, u"KODU"_s, u"SIFIR"_s, u"PAS"_s, u"USERID"_s})
        EXPECT_FALSE(TDDSet::IsSecretColumn(name)) << name.toStdString();
}

// ---------------------------------------------------------------------------------------
// Database tests

class TDDSetTest : public TDDSetFixture
{
};

// Complements the text comparison above: the same kinds of property settings must also be accepted
// by the database and select the right rows.
TEST_P(TDDSetTest, BuiltStatementsRunOnTheBackend)
{
    // The expectations in this suite rest on the three seeded rows: 1 Elma and 2 Armut in group 1,
    // 3 Kiraz in group 2, with prices rising in that order from 10.
    SeedStok();
    const struct
    {
        const char* name;
        std::function<void(TDDSet&)> set;
        QStringList adi;
    } cases[] = {
        {"top and order",
         [](TDDSet& d) {
             d.eColumns = u"STOKID,ADI"_s;
             d.eTop = u"2"_s;
             d.eOrder = u"ADI"_s;
         },
         {u"Armut"_s, u"Elma"_s}},
        {"filter and user part",
         [](TDDSet& d) {
             d.eFilter = u"FIYAT > 15"_s;
             d.eFilterUser = u"GRUPID = 1"_s;
         },
         {u"Armut"_s}},
        {"row part switched off",
         [](TDDSet& d) {
             d.eFilter = u"FIYAT > 15"_s;
             d.eFilterSube = u"GRUPID = 1"_s;
             // With the price condition switched off, Elma at 10 comes back although FIYAT > 15 is
             // still set; the branch part alone keeps Kiraz out.
             d.eFilterOptions = foNotUseFilter;
             d.eOrder = u"STOKID"_s;
         },
         {u"Elma"_s, u"Armut"_s}},
        {"no hint, descending",
         [](TDDSet& d) {
             d.eNotUseWithNoLock = true;
             d.eOrder = u"FIYAT DESC"_s;
         },
         {u"Kiraz"_s, u"Armut"_s, u"Elma"_s}},
    };
    for (const auto& c : cases) {
        TDDSet& ds = Make(u"STOK"_s);
        c.set(ds);
        ds.Open();
        EXPECT_EQ(Column(ds, u"ADI"_s), c.adi) << c.name;
    }
    // Three rows lie in two groups, so DISTINCT must return two values. Column hands them over as
    // text, hence the quoted numbers.
    TDDSet& distinct = Make(u"STOK"_s);
    distinct.eDistinct = true;
    distinct.eColumns = u"GRUPID"_s;
    distinct.eOrder = u"GRUPID"_s;
    distinct.Open();
    EXPECT_EQ(Column(distinct, u"GRUPID"_s), (QStringList{u"1"_s, u"2"_s}));
}

// A statement set by the caller replaces the built one. By default it is gone after the close, and
// the next open builds from the table name, so the count goes from 1 to 3. With eNotClrCT set the
// caller's text stays and the second open gives 1 again.
TEST_P(TDDSetTest, CallersStatementServesOneOpenUnlessKept)
{
    SeedStok();
    for (const bool keep : {false, true}) {
        TDDSet& ds = Make(u"STOK"_s);
        ds.eNotClrCT = keep;
        ds.SetCommandText(u"SELECT * FROM STOK WHERE STOKID = 2"_s);
        ds.Open();
        EXPECT_EQ(ds.RecordCount(), 1);
        ds.Close();
        EXPECT_EQ(ds.CommandText().isEmpty(), !keep);
        ds.Open();
        EXPECT_EQ(ds.RecordCount(), keep ? 1 : 3) << "eNotClrCT " << keep;
    }
}

// A new eFilter on an open dataset takes effect through CloseOpen, which has to rebuild the
// statement and not just run the former one again. Group 1 has two rows, group 2 has Kiraz alone.
TEST_P(TDDSetTest, CloseOpenTakesTheNewFilter)
{
    SeedStok();
    TDDSet& ds = Make(u"STOK"_s);
    ds.eFilter = u"GRUPID = 1"_s;
    ds.Open();
    EXPECT_EQ(ds.RecordCount(), 2);
    ds.eFilter = u"GRUPID = 2"_s;
    EXPECT_TRUE(ds.CloseOpen());
    EXPECT_EQ(Column(ds, u"ADI"_s), QStringList{u"Kiraz"_s});
    EXPECT_TRUE(ds.CommandText().contains(u"GRUPID = 2"_s));
}

// The dataset is made directly and not through Make, so no connection is given to it. The check
// compares addresses: another connection to the same database would not do.
TEST_P(TDDSetTest, OpeningWithoutConnectionTakesTheMainDataModules)
{
    SeedStok();
    TDDSet ds;
    ds.eTableName = u"STOK"_s;
    ds.Open();
    EXPECT_EQ(ds.Connection(), &Fsdm().DB);
    EXPECT_EQ(ds.RecordCount(), 3);
}

// A refused filter must leave no half-set state: the text stays empty, the switch stays off and
// all three rows remain visible.
TEST_P(TDDSetTest, ClientFilterIsRefusedInABatchGroup)
{
    SeedStok();
    TDDTransaction group;
    TDDSet& ds = OpenStok();
    ds.SeteTransaction(&group);
    ds.SetFilter(u"ADI = 'Elma'"_s);
    ds.SetFiltered(true);
    EXPECT_TRUE(ds.Filter().isEmpty());
    EXPECT_FALSE(ds.Filtered());
    EXPECT_EQ(ds.RecordCount(), 3);
    // The same message is expected twice, once from SetFilter and once from SetFiltered, since
    // each refuses on its own.
    EXPECT_EQ(mDialogs.Texts(), QStringList(2, u"Transaction kullanıldığında filtre kullanılamaz.!"_s));
    // Outside a group the filter works.
    ds.SeteTransaction(nullptr);
    ds.SetFilter(u"ADI = 'Elma'"_s);
    ds.SetFiltered(true);
    EXPECT_EQ(ds.RecordCount(), 1);
}

// With 41 as the highest key in the table the first new row gets 42. The number is drawn at
// Insert, not at Post, so forms can show it and detail rows can refer to it before the row is
// stored.
TEST_P(TDDSetTest, NewRowTakesItsKeyFromTheCounterAfterTheTablesHighest)
{
    CreateStok();
    AddStok(41, u"S41"_s, u"Çay"_s, 5);
    TDDSet& ds = OpenStok();
    // The form's own handler runs first; the counter's number wins.
    ds.OnNewRecord = [](TDataSet& d) { d.FieldByName(u"STOKID"_s).SetAsInteger(999); };
    ds.Insert();
    EXPECT_EQ(ds.FieldByName(u"STOKID"_s).AsInteger(), 42);
    // Cancelling drops the row but does not give its number back. 42 is spent and the next row
    // gets 43, so gaps in the keys are normal.
    ds.Cancel();
    ds.Append();
    EXPECT_EQ(ds.FieldByName(u"STOKID"_s).AsInteger(), 43);
    ds.FieldByName(u"ADI"_s).SetAsString(u"Su"_s);
    ds.Post();
    EXPECT_EQ(Stok(43, u"ADI"_s).toString(), u"Su"_s);
    // The counter row stores the next number to hand out, not the last one used: after 42 and 43
    // it holds 44.
    EXPECT_EQ(Db().Scalar(u"SELECT SIRANO FROM SAYACLAR WHERE TABLENAME = 'STOK'"_s).toInt(), 44);
}

// Three first columns that must not draw from the counter: IDNO has ID at the front, GARSON's ID
// is an identity column, and KODU is text.
TEST_P(TDDSetTest, OnlyAnIntegerKeyNamedWithIdAtTheEndIsDrawn)
{
    Db().Exec(u"CREATE TABLE KART (IDNO INT NOT NULL PRIMARY KEY, AD NVARCHAR(10))"_s);
    Db().Exec(u"CREATE TABLE GARSON (ID INT IDENTITY(1,1) NOT NULL PRIMARY KEY, GKODU NVARCHAR(10))"_s);
    Db().Exec(u"CREATE TABLE DOVIZ (KODU NVARCHAR(5) NOT NULL PRIMARY KEY, ADI NVARCHAR(20))"_s);
    for (const QString& table : {u"KART"_s, u"GARSON"_s, u"DOVIZ"_s}) {
        TDDSet& ds = Make(table);
        ds.Open();
        ds.Insert();
        // The statement selects all columns in table order, so the first field is the key.
        EXPECT_TRUE(ds.Fields().first()->IsNull()) << table.toStdString();
        ds.Cancel();
    }
    // The identity column numbers the row itself.
    TDDSet& garson = Make(u"GARSON"_s);
    garson.Open();
    garson.Insert();
    garson.FieldByName(u"GKODU"_s).SetAsString(u"G1"_s);
    garson.Post();
    EXPECT_EQ(Db().Scalar(u"SELECT ID FROM GARSON"_s).toInt(), 1);
    // A counter row would show that a number was drawn somewhere, even for the GARSON row that was
    // posted and got its key from the database.
    EXPECT_EQ(Count(u"SAYACLAR"_s), 0);
}

// The new row takes the connection's branch, a text, into the integer SUBEID field at Insert, and
// just when eSubeZorunlu is set. The property therefore has to be set before the insertion.
TEST_P(TDDSetTest, BranchIsSetWhenRequired)
{
    CreateStok();
    Db().eSUBEID = u"4"_s;
    for (const bool required : {false, true}) {
        TDDSet& ds = OpenStok();
        ds.eSubeZorunlu = required;
        ds.Insert();
        EXPECT_EQ(ds.FieldByName(u"SUBEID"_s).IsNull(), !required);
        if (required) {
            EXPECT_EQ(ds.FieldByName(u"SUBEID"_s).AsInteger(), 4);
        }
        ds.Cancel();
    }
}

// A new row gets ADD_USERID and ADD_DATE, a changed one EDIT_USERID and EDIT_DATE, and neither
// touches the other pair. The stamps depend on the numeric eUserID; the change rows tested further
// down depend on eUserCode instead.
TEST_P(TDDSetTest, StampsNameTheUserAndTime)
{
    SeedStok();
    Db().eUserID = 7;
    TDDSet& ds = OpenStok();
    ds.Append();
    const int added = ds.FieldByName(u"STOKID"_s).AsInteger();
    ds.Post();
    ds.Append();
    const int preset = ds.FieldByName(u"STOKID"_s).AsInteger();
    // A user id that the caller has already filled in is kept: 3 is stored although the
    // connection's user is 7.
    ds.FieldByName(u"ADD_USERID"_s).SetAsInteger(3);
    ds.Post();
    ASSERT_TRUE(ds.Locate(u"STOKID"_s, 1));
    ds.Edit();
    ds.FieldByName(u"ADI"_s).SetAsString(u"Elmas"_s);
    ds.Post();
    // An edit that changes nothing is not stamped.
    ASSERT_TRUE(ds.Locate(u"STOKID"_s, 2));
    ds.Edit();
    ds.Post();

    // Only the day is compared, since the test does not know the exact moment at which a post
    // stamped its row.
    const QDate today = QDate::currentDate();
    EXPECT_EQ(Stok(added, u"ADD_USERID"_s).toInt(), 7);
    EXPECT_EQ(Stok(added, u"ADD_DATE"_s).toDateTime().date(), today);
    EXPECT_TRUE(Stok(added, u"EDIT_USERID"_s).isNull());
    EXPECT_EQ(Stok(preset, u"ADD_USERID"_s).toInt(), 3);
    EXPECT_EQ(Stok(1, u"EDIT_USERID"_s).toInt(), 7);
    EXPECT_EQ(Stok(1, u"EDIT_DATE"_s).toDateTime().date(), today);
    EXPECT_TRUE(Stok(1, u"ADD_USERID"_s).isNull());
    EXPECT_TRUE(Stok(2, u"EDIT_USERID"_s).isNull());
    EXPECT_TRUE(Stok(2, u"EDIT_DATE"_s).isNull());

    // Without a user id nothing is stamped.
    Db().eUserID = 0;
    // A user id of 0 counts as no user. The date stays empty together with the id, so a row never
    // carries a time without a name here.
    ASSERT_TRUE(ds.Locate(u"STOKID"_s, 3));
    ds.Edit();
    ds.FieldByName(u"ADI"_s).SetAsString(u"Vişne"_s);
    ds.Post();
    ds.Append();
    const int anonymous = ds.FieldByName(u"STOKID"_s).AsInteger();
    ds.Post();
    EXPECT_TRUE(Stok(3, u"EDIT_USERID"_s).isNull());
    EXPECT_TRUE(Stok(anonymous, u"ADD_USERID"_s).isNull());
    EXPECT_TRUE(Stok(anonymous, u"ADD_DATE"_s).isNull());
}

// eEmptyStringsToNull decides about empty texts, but eNotSetNumFZero switches the whole
// normalising off. That is why the third case stores an empty text although eEmptyStringsToNull is
// true, and leaves the numbers NULL as well.
TEST_P(TDDSetTest, EmptyTextsBecomeNullAndEmptyNumbersZero)
{
    CreateStok();
    const struct
    {
        bool notSetNumFZero;
        bool emptyStringsToNull;
        // An empty QVariant stands for a stored NULL. The loop below compares nullness first,
        // because NULL and an empty text would look the same once turned into strings.
        QVariant adi, fiyat, gider, aktif, grupId;
    } cases[] = {
        // GIDER keeps NULL: its name contains "ID", as GRUPID's does.
        {false, true, QVariant(), 0.0, QVariant(), 0, QVariant()},
        {false, false, u""_s, 0.0, QVariant(), 0, QVariant()},
        {true, true, u""_s, QVariant(), QVariant(), QVariant(), QVariant()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "eNotSetNumFZero " << c.notSetNumFZero << " eEmptyStringsToNull "
                                        << c.emptyStringsToNull);
        TDDSet& ds = OpenStok();
        ds.eNotSetNumFZero = c.notSetNumFZero;
        ds.eEmptyStringsToNull = c.emptyStringsToNull;
        ds.Append();
        // The drawn key is read while the row is still being entered; it is what finds the stored
        // row after the post.
        const int id = ds.FieldByName(u"STOKID"_s).AsInteger();
        ds.FieldByName(u"KODU"_s).SetAsString(u"K"_s);
        ds.FieldByName(u"ADI"_s).SetAsString(u""_s);
        ds.Post();
        for (const auto& [column, expected] :
             {std::pair{u"ADI"_s, c.adi}, std::pair{u"FIYAT"_s, c.fiyat}, std::pair{u"GIDER"_s, c.gider},
              std::pair{u"AKTIF"_s, c.aktif}, std::pair{u"GRUPID"_s, c.grupId}}) {
            const QVariant stored = Stok(id, column);
            EXPECT_EQ(stored.isNull(), expected.isNull()) << column.toStdString();
            if (!expected.isNull()) {
                EXPECT_EQ(stored.toString(), expected.toString()) << column.toStdString();
            }
        }
    }
}

// The post's zeroing sets each empty number as setting it by hand would: a field's handlers
// run and see 0, the row's calculated values follow, a value the field refuses is reported
// and stays empty; on a new row and on an edited one alike.
TEST_P(TDDSetTest, EmptyNumbersZeroAsIfSetByHand)
{
    CreateStok();
    AddStok(1, u"S1"_s, u"Elma"_s, 10);
    // Each case gives the outcome as price/active, with a dash for NULL. The last case shows that
    // one refused field does not stop the rest: a minimum of 1 rejects 0, so FIYAT stays NULL with
    // a dialog, while AKTIF still becomes 0 and the row is stored.
    const struct
    {
        const char* name;
        bool edit;
        bool fiyatHandled;
        double fiyatMin;
        QVariant fiyat;
        QString calculated;
        QStringList dialogs;
    } cases[] = {
        {"new row, handled price", false, true, 0, 0.0, u"0/0"_s, {}},
        {"new row, plain price", false, false, 0, 0.0, u"0/0"_s, {}},
        {"edited row, plain price", true, false, 0, 0.0, u"0/0"_s, {}},
        {"edited row, handled price", true, true, 0, 0.0, u"0/0"_s, {}},
        {"new row, price of at least 1", false, false, 1, QVariant(), u"-/0"_s,
         {u"Null to Zero FIYAT en az 1 olabilir."_s}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The first edited case leaves zeros in row 1, so the row is emptied again before every
        // case. Otherwise the next edited case would find nothing to fill.
        Db().Exec(u"UPDATE STOK SET FIYAT = NULL, AKTIF = NULL, GRUPID = NULL WHERE STOKID = 1"_s);
        mDialogs.Clear();
        TDDSet& ds = Make(u"STOK"_s);
        ds.eOrder = u"STOKID"_s;
        // The fields are created before the open so that the calculated field, the minimum and the
        // handlers are already in place when the first row is read.
        for (const auto& [name, type] : {std::pair{u"STOKID"_s, ftInteger}, std::pair{u"KODU"_s, ftString},
                                         std::pair{u"FIYAT"_s, ftFloat}, std::pair{u"AKTIF"_s, ftBoolean},
                                         std::pair{u"GRUPID"_s, ftInteger}})
            ds.AddField(name, type, type == ftString ? 20 : 0);
        TField* shown = ds.AddField(u"GORUNEN"_s, ftString, 20, fkCalculated);
        TField& fiyat = ds.FieldByName(u"FIYAT"_s);
        TField& aktif = ds.FieldByName(u"AKTIF"_s);
        // A minimum of 0 in the other cases lets the zero through; just the last case raises it to
        // 1.
        fiyat.SetMinValue(c.fiyatMin);
        // The calculated text is made from the two fields that the post fills, so it shows whether
        // calculation ran again after the zeroing. AKTIF goes through AsInteger to appear as 0 and
        // not as a word.
        ds.OnCalcFields = [&](TDataSet&) {
            const auto text = [](const TField& f) { return f.IsNull() ? u"-"_s : f.AsString(); };
            shown->SetAsString(text(fiyat) + u"/"_s + (aktif.IsNull() ? u"-"_s : QString::number(aktif.AsInteger())));
        };
        // Collects what FIYAT holds while its handler runs. Exactly one 0 is expected: an empty
        // entry would mean the handler ran before the value was set, and two entries that it ran
        // twice.
        QVariantList heard;
        if (c.fiyatHandled)
            fiyat.OnChange = [&](TField& f) { heard.append(f.Value()); };
        ds.Open();
        int id = 1;
        if (c.edit) {
            ASSERT_TRUE(ds.Locate(u"STOKID"_s, 1));
            ds.Edit();
            ds.FieldByName(u"KODU"_s).SetAsString(u"E"_s);
            // Starting to edit and changing KODU must not fill anything yet. The zeros come with
            // the post, so both values are still dashes here.
            EXPECT_EQ(shown->AsString(), u"-/-"_s);
        } else {
            ds.Append();
            id = ds.FieldByName(u"STOKID"_s).AsInteger();
            ds.FieldByName(u"KODU"_s).SetAsString(u"K"_s);
        }
        ds.Post();
        EXPECT_EQ(shown->AsString(), c.calculated);
        EXPECT_EQ(heard, c.fiyatHandled ? QVariantList{0.0} : QVariantList{});
        EXPECT_EQ(mDialogs.Texts(), c.dialogs);
        // Nullness is checked separately because a NULL read as a number also gives 0 and would
        // pass the comparison below.
        EXPECT_EQ(Stok(id, u"FIYAT"_s).isNull(), c.fiyat.isNull());
        if (!c.fiyat.isNull()) {
            EXPECT_EQ(Stok(id, u"FIYAT"_s).toDouble(), c.fiyat.toDouble());
        }
        EXPECT_EQ(Stok(id, u"AKTIF"_s).toInt(), 0);
        // Needed beside the check above for the same reason: toInt on a NULL is 0 too.
        EXPECT_FALSE(Stok(id, u"AKTIF"_s).isNull());
        // An empty GRUPID has to stay NULL because its name contains ID. A 0 there would look like
        // a reference to a group with key 0.
        EXPECT_TRUE(Stok(id, u"GRUPID"_s).isNull());
    }
}

// What a post normalises follows the fields of each post: fields made anew by another
// statement, and a field made read-only or writable again between two posts.
TEST_P(TDDSetTest, NormalisingFollowsTheFieldsOfEachPost)
{
    CreateStok();
    TDDSet& ds = Make(u"STOK"_s);
    // One dataset goes through all five cases, so a list of fields worked out once and then kept
    // would fail. The second case brings FIYAT in, the third makes it read-only, the fourth
    // writable again, and the last drops ADI.
    const struct
    {
        const char* name;
        QString columns;
        bool fiyatReadOnly;
        bool fiyatZeroed; // in the posted row
        // True in every case, but for two reasons: where ADI is selected the post turns its empty
        // text into NULL, and where it is not selected the insertion never mentions the column.
        bool adiNull;     // its empty text stored as NULL
    } cases[] = {
        {"without the price", u"STOKID, KODU"_s, false, false, true},
        {"with the price and the name", u"STOKID, KODU, ADI, FIYAT"_s, false, true, true},
        {"the price read-only", u"STOKID, KODU, ADI, FIYAT"_s, true, false, true},
        {"the price writable again", u"STOKID, KODU, ADI, FIYAT"_s, false, true, true},
        {"the price alone again", u"STOKID, KODU, FIYAT"_s, false, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ds.Close();
        // The statement is set on every turn because a caller's statement serves a single open
        // unless eNotClrCT is set.
        ds.SetCommandText(u"SELECT "_s + c.columns + u" FROM STOK ORDER BY STOKID"_s);
        ds.Open();
        if (TField* fiyat = ds.FindField(u"FIYAT"_s))
            fiyat->SetReadOnly(c.fiyatReadOnly);
        ds.Append();
        const int id = ds.FieldByName(u"STOKID"_s).AsInteger();
        ds.FieldByName(u"KODU"_s).SetAsString(u"K"_s);
        if (TField* adi = ds.FindField(u"ADI"_s))
            adi->SetAsString(u""_s);
        ds.Post();
        // Checks the value in the dataset first and the stored one after it, so a zero that
        // reached just one of the two is noticed. In the first case FIYAT is not among the fields
        // and the database check stands alone.
        if (TField* fiyat = ds.FindField(u"FIYAT"_s)) {
            EXPECT_EQ(fiyat->IsNull(), !c.fiyatZeroed);
        }
        EXPECT_EQ(Stok(id, u"FIYAT"_s).isNull(), !c.fiyatZeroed);
        EXPECT_EQ(Stok(id, u"ADI"_s).isNull(), c.adiNull);
    }
}

// Three changes leave two change rows, since insertions are not recorded by default. An edit
// writes YENILE and a deletion SIL, each with the user code, the table name and the key of the row
// as text.
TEST_P(TDDSetTest, EditAndDeleteWriteChangeRowsWhileAUserIsKnown)
{
    SeedStok();
    CreateLog();
    Db().eUserCode = u"MUDUR"_s;
    TDDSet& ds = OpenStok();
    ds.Edit();
    ds.FieldByName(u"ADI"_s).SetAsString(u"Elmas"_s);
    ds.FieldByName(u"FIYAT"_s).SetAsFloat(12.5);
    ds.Post();
    ds.Append();
    ds.FieldByName(u"ADI"_s).SetAsString(u"Yeni"_s);
    ds.Post();
    // The appended row is current after its post, so the dataset has to move to key 2 before the
    // deletion.
    ASSERT_TRUE(ds.Locate(u"STOKID"_s, 2));
    ds.Delete();

    const QList<LogRow> rows = LogRows();
    ASSERT_EQ(rows.size(), 2) << "an insertion writes no change row";
    EXPECT_EQ(rows[0].islem, u"YENILE"_s);
    EXPECT_EQ(rows[0].user, u"MUDUR"_s);
    EXPECT_EQ(rows[0].table, u"STOK"_s);
    EXPECT_EQ(rows[0].kayitNo, u"1"_s);
    EXPECT_EQ(rows[0].tarih, QDate::currentDate());
    // Each changed field appears as name, colon, old value, arrow, new value, and is closed by a
    // slash. Fields that kept their value are missing from this short text.
    EXPECT_EQ(rows[0].degisiklik, StoredText(u"BP : ADI:Elma->Elmas / FIYAT:10->12.5 / "_s));
    // The long text lists changed and unchanged fields alike, with names padded to 12 characters:
    // ADI is followed by nine spaces and KODU by eight. A changed field has a tab and an arrow
    // before its new value, and each line ends in a carriage return.
    EXPECT_TRUE(rows[0].icerik.contains(u"ADI         : Elma\t--> Elmas\r"_s))
        << rows[0].icerik.toStdString();
    EXPECT_TRUE(rows[0].icerik.contains(u"KODU        : S1\r"_s));
    EXPECT_FALSE(rows[0].icerik.contains(u"NOTLAR"_s)) << "memo fields are left out";
    EXPECT_EQ(rows[1].islem, u"SIL"_s);
    EXPECT_EQ(rows[1].degisiklik, u"BD"_s);
    EXPECT_EQ(rows[1].kayitNo, u"2"_s);
    EXPECT_TRUE(rows[1].icerik.contains(u"ADI         : Armut\r"_s)) << rows[1].icerik.toStdString();
}

// While the connection asks for them, new rows leave a change row too, under the key the
// write numbered, held rows as well as posted ones; secrets stay out.
TEST_P(TDDSetTest, NewRowsWriteAChangeRowWhenAsked)
{
    SeedStok();
    CreateLog();
    Db().eUserCode = u"ayse (kasa1)"_s;
    Db().eLogInserts = true;
    // The switch sits on the connection and not on the dataset. The guard turns it off even when a
    // failed ASSERT leaves the test early.
    const auto off = qScopeGuard([this] { Db().eLogInserts = false; });
    TDDSet& ds = OpenStok();
    ds.Append();
    const int id = ds.FieldByName(u"STOKID"_s).AsInteger();
    ds.FieldByName(u"KODU"_s).SetAsString(u"S9"_s);
    ds.FieldByName(u"ADI"_s).SetAsString(u"Ayva"_s);
    ds.Post();
    // From here a post holds the row in memory and UpdateBatch writes it. The second change row
    // must come from that later write and still carry the held row's key.
    ds.SetLockType(ltBatchOptimistic);
    ds.Append();
    const int heldId = ds.FieldByName(u"STOKID"_s).AsInteger();
    ds.FieldByName(u"ADI"_s).SetAsString(u"Nar"_s);
    ds.Post();
    ds.UpdateBatch();

    const QList<LogRow> rows = LogRows();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].islem, u"EKLE"_s);
    EXPECT_EQ(rows[0].user, u"ayse (kasa1)"_s);
    EXPECT_EQ(rows[0].table, u"STOK"_s);
    EXPECT_EQ(rows[0].kayitNo, QString::number(id));
    // Just the start and single entries are compared, because a new row also lists other fields,
    // among them its drawn key.
    EXPECT_TRUE(rows[0].degisiklik.startsWith(StoredText(u"BE : "_s))) << rows[0].degisiklik.toStdString();
    EXPECT_TRUE(rows[0].degisiklik.contains(u"ADI:Ayva"_s)) << rows[0].degisiklik.toStdString();
    EXPECT_TRUE(rows[0].icerik.contains(u"KODU        : S9\r"_s)) << rows[0].icerik.toStdString();
    EXPECT_EQ(rows[1].islem, u"EKLE"_s);
    EXPECT_EQ(rows[1].kayitNo, QString::number(heldId));
    EXPECT_TRUE(rows[1].degisiklik.contains(u"ADI:Nar"_s)) << rows[1].degisiklik.toStdString();
}

// Two separate reasons for writing nothing: no user code, which covers the edit and the deletion
// alike, and an edit in which no recorded field changed.
TEST_P(TDDSetTest, NoChangeRowWithoutAUserOrWithoutAChange)
{
    SeedStok();
    CreateLog();
    TDDSet& ds = OpenStok();
    ds.Edit();
    ds.FieldByName(u"ADI"_s).SetAsString(u"Elmas"_s);
    ds.Post();
    ds.Delete();
    EXPECT_EQ(Count(u"LOG"_s), 0) << "no framework user known";

    Db().eUserCode = u"MUDUR"_s;
    ASSERT_TRUE(ds.Locate(u"STOKID"_s, 3));
    ds.Edit();
    ds.Post();
    ds.Edit();
    // Memo fields are left out of the change texts, so an edit of a memo alone writes no change
    // row. The memo itself is stored all the same, as the last check shows.
    ds.FieldByName(u"NOTLAR"_s).SetAsString(u"uzun not"_s);
    ds.Post();
    EXPECT_EQ(Count(u"LOG"_s), 0) << "nothing, or only a memo, changed";
    EXPECT_EQ(Stok(3, u"NOTLAR"_s).toString(), u"uzun not"_s);
}

// The old values all start with eski and the new ones with yeni, apart from one sadece, so a few
// searches find a leak from either side of an edit.
TEST_P(TDDSetTest, PasswordColumnsNeverReachTheChangeTexts)
{
    CreateLog();
    Db().Exec(u"CREATE TABLE KULLANICI (KULLANICIID INT NOT NULL PRIMARY KEY, KODU NVARCHAR(10), SIFRESI "
              u"NVARCHAR(20), "
              u"GSIFRE NVARCHAR(20), EFATURA_PAROLA NVARCHAR(20), MAIL_PASSWORD NVARCHAR(20))"_s);
    Db().Exec(u"INSERT INTO KULLANICI VALUES (1, 'ali', 'eski1', 'eski2', 'eski3', 'eski4')"_s);
    Db().eUserCode = u"MUDUR"_s;
    TDDSet& ds = Make(u"KULLANICI"_s);
    ds.Open();
    ds.Edit();
    ds.FieldByName(u"KODU"_s).SetAsString(u"veli"_s);
    for (const QString& secret : {u"SIFRESI"_s, u"GSIFRE"_s, u"EFATURA_PAROLA"_s, u"MAIL_PASSWORD"_s})
        ds.FieldByName(secret).SetAsString(u"yeni-"_s + secret);
    ds.Post();
    ds.Edit();
    ds.FieldByName(u"SIFRESI"_s).SetAsString(u"sadece"_s);
    ds.Post();
    ds.Delete();
    const QList<LogRow> rows = LogRows();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].degisiklik, StoredText(u"BP : KODU:ali->veli / "_s));
    // Changing nothing but a password still writes a change row, with an empty list after the
    // prefix. The record tells that the row was changed without telling which column.
    EXPECT_EQ(rows[1].degisiklik, StoredText(u"BP : "_s)) << "the change is recorded, not the password";
    // Both texts of all three rows are searched, for the column names as well as the values: an
    // entry that hid the value but named SIFRESI would fail too.
    for (const LogRow& row : rows) {
        for (const QString& text : {row.degisiklik, row.icerik}) {
            EXPECT_FALSE(text.contains(u"eski"_s)) << text.toStdString();
            EXPECT_FALSE(text.contains(u"yeni"_s)) << text.toStdString();
            EXPECT_FALSE(text.contains(u"sadece"_s)) << text.toStdString();
            EXPECT_FALSE(text.contains(u"SIFRE"_s)) << text.toStdString();
            EXPECT_FALSE(text.contains(u"PAROLA"_s)) << text.toStdString();
            EXPECT_FALSE(text.contains(u"PASSWORD"_s)) << text.toStdString();
        }
    }
    EXPECT_TRUE(rows[2].icerik.contains(u"KODU        : veli\r"_s));
}

// A change and its change row stand or fall together. The first half makes the post itself fail;
// the second lets it succeed and then undoes the transaction around it.
TEST_P(TDDSetTest, ChangeRowGoesWithItsChange)
{
    SeedStok();
    CreateLog();
    Db().eUserCode = u"MUDUR"_s;
    TDDSet& ds = OpenStok();
    // A change another terminal made first: the post fails, and leaves no change row.
    Terminal()->Exec(u"UPDATE STOK SET ADI = 'Başkası' WHERE STOKID = 1"_s);
    // The dataset still holds Elma from its own read while the table already says otherwise, so
    // this post has to detect the conflict and not overwrite the other terminal's text.
    ds.Edit();
    ds.FieldByName(u"ADI"_s).SetAsString(u"Benim"_s);
    // A try block is used because the message has to be compared as well as the exception type.
    try {
        ds.Post();
        FAIL() << "the conflict was not detected";
    } catch (const EDatabaseError& error) {
        EXPECT_EQ(error.Message(), kConflict);
    }
    ds.Cancel();
    EXPECT_EQ(Stok(1, u"ADI"_s).toString(), u"Başkası"_s);
    EXPECT_EQ(Count(u"LOG"_s), 0);

    // Inside a caller's transaction that is rolled back, neither stays.
    ASSERT_TRUE(ds.Locate(u"STOKID"_s, 2));
    Db().BeginTrans();
    ds.Edit();
    ds.FieldByName(u"ADI"_s).SetAsString(u"Armutlar"_s);
    ds.Post();
    // The post ran within the caller's transaction and must leave it open: a depth of 0 would mean
    // it had committed the caller's work.
    EXPECT_EQ(Db().TransactionDepth(), 1);
    Db().RollbackTrans();
    EXPECT_EQ(Stok(2, u"ADI"_s).toString(), u"Armut"_s);
    EXPECT_EQ(Count(u"LOG"_s), 0);
}

// The LOG table is deliberately not created here, so writing the change row fails. The user sees
// one dialog, the edit is stored all the same, and no transaction is left open behind it.
TEST_P(TDDSetTest, FailedChangeRowIsShownAndTheChangeGoesOn)
{
    SeedStok();
    Db().eUserCode = u"MUDUR"_s;
    TDDSet& ds = OpenStok();
    ds.Edit();
    ds.FieldByName(u"ADI"_s).SetAsString(u"Elmas"_s);
    ds.Post();
    EXPECT_EQ(Stok(1, u"ADI"_s).toString(), u"Elmas"_s);
    ASSERT_EQ(mDialogs.Texts().size(), 1);
    EXPECT_TRUE(mDialogs.Texts().first().startsWith(u"Log Kaydedilemedi; "_s))
        << mDialogs.Texts().first().toStdString();
    EXPECT_FALSE(Db().InTransaction());
}

// A refused operation ends in EAbort with no dialog and leaves the dataset browsing with its rows
// intact. The kinds are an allow list: ukModify alone blocks Insert and Delete, and allowing just
// those two blocks Edit.
TEST_P(TDDSetTest, RefusedChangesAreSilent)
{
    SeedStok();
    TDDSet& ds = OpenStok();
    ds.eAllowedUpdateKinds = ukModify;
    EXPECT_THROW(ds.Insert(), EAbort);
    EXPECT_THROW(ds.Delete(), EAbort);
    EXPECT_EQ(ds.State(), dsBrowse);
    ds.Edit();
    EXPECT_EQ(ds.State(), dsEdit);
    ds.Cancel();
    ds.eAllowedUpdateKinds = TUpdateKinds(ukInsert | ukDelete);
    EXPECT_THROW(ds.Edit(), EAbort);

    TDDTransaction group;
    TDDSet& other = OpenStok();
    other.SeteTransaction(&group);
    // Read-only is set on the group, not on the dataset, and covers all three operations at once
    // even though the dataset's own allowed kinds are unchanged.
    group.SetReadOnly(true);
    EXPECT_THROW(other.Edit(), EAbort);
    EXPECT_THROW(other.Insert(), EAbort);
    EXPECT_THROW(other.Delete(), EAbort);
    EXPECT_EQ(other.RecordCount(), 3);
    EXPECT_TRUE(mDialogs.Messages().isEmpty());
    EXPECT_EQ(Count(u"STOK"_s), 3);
}

// A detail row needs a stored master row to refer to. Inserting into the detail therefore settles
// the master first, and the new row takes the master's key through the :ADISYONID parameter of the
// filter.
TEST_P(TDDSetTest, DetailTakesItsMastersKeyAndAnEmptyMasterGetsARow)
{
    Db().Exec(u"CREATE TABLE ADISYON (ADISYONID INT NOT NULL PRIMARY KEY, MASA NVARCHAR(10))"_s);
    Db().Exec(
        u"CREATE TABLE ADSSATIR (SATIRID INT NOT NULL PRIMARY KEY, ADISYONID INT, URUN NVARCHAR(20))"_s);
    TDDSet& master = Make(u"ADISYON"_s);
    TDataSource source(&master);
    TDDSet& detail = Make(u"ADSSATIR"_s);
    detail.eMasterDetayFilter = u"ADISYONID=:ADISYONID"_s;
    detail.SetMasterSource(&source);
    master.Open();
    detail.Open();
    // No master row yet: one is added and posted before the detail row.
    detail.Insert();
    // The browse state shows that the added master row was posted and not left half entered.
    EXPECT_EQ(master.State(), dsBrowse);
    EXPECT_EQ(master.RecordCount(), 1);
    detail.FieldByName(u"URUN"_s).SetAsString(u"Çay"_s);
    detail.Post();
    const int adisyonId = master.FieldByName(u"ADISYONID"_s).AsInteger();
    // In an empty table the counter starts at 1, so the automatically added master gets key 1.
    EXPECT_EQ(adisyonId, 1);
    EXPECT_EQ(Db().Scalar(u"SELECT ADISYONID FROM ADSSATIR"_s).toInt(), adisyonId);

    // A master being inserted is posted first.
    master.Append();
    master.FieldByName(u"MASA"_s).SetAsString(u"M5"_s);
    detail.Insert();
    EXPECT_EQ(master.State(), dsBrowse);
    detail.FieldByName(u"URUN"_s).SetAsString(u"Su"_s);
    detail.Post();
    EXPECT_EQ(Db().Scalar(u"SELECT ADISYONID FROM ADSSATIR WHERE URUN = 'Su'"_s).toInt(),
              Db().Scalar(u"SELECT ADISYONID FROM ADISYON WHERE MASA = 'M5'"_s).toInt());
    // The detail follows its master: with M5 current it shows Su alone, while Çay belongs to the
    // first master and is out of view.
    EXPECT_EQ(detail.RecordCount(), 1);
}

// The caller sets no field, yet the row must not be taken for unchanged and skipped. It is stored
// with the drawn key 1 and an empty METIN, both when posted directly and when held by a group.
TEST_P(TDDSetTest, UntouchedNewRowIsStillInserted)
{
    Db().Exec(u"CREATE TABLE NOTLAR (NOTID INT NOT NULL PRIMARY KEY, METIN NVARCHAR(20))"_s);
    TDDSet& ds = Make(u"NOTLAR"_s);
    ds.Open();
    ds.Insert();
    ds.Post();
    EXPECT_EQ(Count(u"NOTLAR"_s), 1);
    EXPECT_TRUE(Db().Scalar(u"SELECT METIN FROM NOTLAR WHERE NOTID = 1"_s).isNull());

    TDDTransaction group;
    group.SetCachedUpdates(true);
    ds.SeteTransaction(&group);
    ds.Insert();
    ds.Post();
    // With cached updates on, the dataset's own post just holds the row; the group's post is what
    // writes it.
    group.Post();
    EXPECT_EQ(Count(u"NOTLAR"_s), 2);
}

TEST_P(TDDSetTest, ColumnDefaultsFillNewRowsOfABatchGroup)
{
    // The defaults are written in different styles on purpose. They must reach the fields bare:
    // ((0)) becomes 0, N'yok' becomes yok and GETDATE() becomes getdate().
    Db().Exec(u"CREATE TABLE VARSAYILAN (VID INT NOT NULL PRIMARY KEY, TARIH DATETIME DEFAULT GETDATE(), "
              u"DURUM SMALLINT DEFAULT ((0)), ACIKLAMA NVARCHAR(20) DEFAULT N'yok', FIYAT FLOAT DEFAULT 2.5, "
              u"SERBEST NVARCHAR(10))"_s);
    TDDTransaction group;
    group.SetCachedUpdates(true);
    TDDSet& ds = Make(u"VARSAYILAN"_s);
    ds.SeteTransaction(&group);
    ds.eInitDefaultValues = true;
    ds.Open();
    EXPECT_FALSE(ds.eInitDefaultValues) << "read once";
    EXPECT_EQ(ds.FieldByName(u"TARIH"_s).DefaultExpression(), u"getdate()"_s);
    EXPECT_EQ(ds.FieldByName(u"DURUM"_s).DefaultExpression(), u"0"_s);
    EXPECT_EQ(ds.FieldByName(u"ACIKLAMA"_s).DefaultExpression(), u"yok"_s);
    EXPECT_EQ(ds.FieldByName(u"FIYAT"_s).DefaultExpression(), u"2.5"_s);
    EXPECT_TRUE(ds.FieldByName(u"SERBEST"_s).DefaultExpression().isEmpty());
    // One second is taken off so that a time stored more coarsely than the clock's is not judged
    // to be earlier than the insertion.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    ds.Insert();
    // The defaults are in the fields straight after Insert, before anything is sent, so a row held
    // by the group shows them too. A column without a default stays empty.
    EXPECT_GE(ds.FieldByName(u"TARIH"_s).AsDateTime(), before);
    EXPECT_EQ(ds.FieldByName(u"DURUM"_s).AsInteger(), 0);
    EXPECT_EQ(ds.FieldByName(u"ACIKLAMA"_s).AsString(), u"yok"_s);
    EXPECT_EQ(ds.FieldByName(u"FIYAT"_s).AsFloat(), 2.5);
    EXPECT_TRUE(ds.FieldByName(u"SERBEST"_s).IsNull());
    ds.Cancel();

    // Boolean fields read "0" as False.
    TDDSet& typed = Make(u"VARSAYILAN"_s);
    typed.AddField(u"VID"_s, ftInteger);
    typed.AddField(u"DURUM"_s, ftBoolean);
    typed.eInitDefaultValues = true;
    typed.Open();
    EXPECT_EQ(typed.FieldByName(u"DURUM"_s).DefaultExpression(), u"False"_s);
}

// The first call returns false although it leaves the dataset open: the plain open failed and the
// missing columns had to be added. The second call returns true. After both, AD has grown from 10
// to 40, ACIKLAMA keeps its 80, and the old rows are unchanged.
TEST_P(TDDSetTest, RepairAddsMissingColumnsThenWidensAndKeepsTheRows)
{
    Db().Exec(
        u"CREATE TABLE ONARIM (ONARIMID INT NOT NULL PRIMARY KEY, AD NVARCHAR(10), ACIKLAMA NVARCHAR(80))"_s);
    for (int i = 1; i <= 3; ++i)
        Db().Exec(u"INSERT INTO ONARIM (ONARIMID, AD, ACIKLAMA) VALUES (?, ?, ?)"_s,
                  {i, u"Ad %1"_s.arg(i), u"Açıklama %1"_s.arg(i)});
    // The return type is spelled out because a lambda would otherwise deduce a value and try to
    // copy the dataset.
    auto makeDataSet = [&]() -> TDDSet& {
        TDDSet& ds = Make(u"ONARIM"_s);
        ds.AddField(u"ONARIMID"_s, ftInteger);
        ds.AddField(u"AD"_s, ftString, 40);
        ds.AddField(u"ACIKLAMA"_s, ftString, 30); // shorter than the column: never narrowed
        ds.AddField(u"NOTU"_s, ftString, 200);    // missing
        ds.AddField(u"ADET"_s, ftSmallint);       // missing
        ds.eOrder = u"ONARIMID"_s;
        return ds;
    };
    QStringList ddl;
    // Collects the statements that change the table structure, either ALTER or a direct edit of
    // the schema through writable_schema, so the second repair can be shown to send none.
    Db().OnExecuted = [&](const QString& sql, qint64) {
        if (sql.contains(u"ALTER"_s, Qt::CaseInsensitive) || sql.contains(u"writable_schema"_s))
            ddl.append(sql);
    };
    TDDSet& ds = makeDataSet();
    EXPECT_FALSE(ds.OpenFix()) << "the open failed on the missing fields";
    EXPECT_TRUE(ds.Active());
    ds.Close();
    EXPECT_TRUE(ds.OpenFix());
    QList<TableColumn> columns = Columns(u"ONARIM"_s);
    EXPECT_EQ(SizeOf(columns, u"AD"_s), 40);
    EXPECT_EQ(SizeOf(columns, u"ACIKLAMA"_s), 80);
    EXPECT_EQ(SizeOf(columns, u"NOTU"_s), 200);
    ASSERT_NE(SizeOf(columns, u"ADET"_s), -100);
    EXPECT_FALSE(ddl.isEmpty());
    EXPECT_EQ(Column(ds, u"AD"_s), (QStringList{u"Ad 1"_s, u"Ad 2"_s, u"Ad 3"_s}));
    EXPECT_EQ(Column(ds, u"ACIKLAMA"_s), (QStringList{u"Açıklama 1"_s, u"Açıklama 2"_s, u"Açıklama 3"_s}));
    // The widened column takes the longer text.
    ds.First();
    ds.Edit();
    // Forty letters fill the widened column exactly, and a letter outside ASCII makes sure the
    // width counts characters and not bytes.
    ds.FieldByName(u"AD"_s).SetAsString(QString(40, u'Ş'));
    ds.FieldByName(u"ADET"_s).SetAsInteger(5);
    ds.Post();
    EXPECT_EQ(Db().Scalar(u"SELECT AD FROM ONARIM WHERE ONARIMID = 1"_s).toString(), QString(40, u'Ş'));

    // A second repair finds nothing to do.
    ds.Close();
    ddl.clear();
    TDDSet& again = makeDataSet();
    EXPECT_TRUE(again.OpenFix());
    // False has two meanings for a caller: here the dataset was open already, while at the start
    // of this test the plain open had failed.
    EXPECT_FALSE(again.OpenFix()) << "already open";
    EXPECT_TRUE(ddl.isEmpty()) << ddl.join(u'\n').toStdString();
    const QList<TableColumn> after = Columns(u"ONARIM"_s);
    ASSERT_EQ(after.size(), columns.size());
    for (qsizetype i = 0; i < after.size(); ++i) {
        EXPECT_EQ(after[i].name, columns[i].name);
        EXPECT_EQ(after[i].size, columns[i].size);
        EXPECT_EQ(after[i].typeName, columns[i].typeName);
    }
    EXPECT_EQ(again.RecordCount(), 3);
    // The handler refers to the local list, so it is taken off the connection before that list
    // goes out of scope.
    Db().OnExecuted = nullptr;
}

// ftLargeint has no column type, so BUYUK cannot be added. It is named in a dialog and skipped,
// and the fields after it are still added; the exception comes later, from the open that finds
// BUYUK missing.
TEST_P(TDDSetTest, FieldWithoutAColumnTypeIsNamedAndTheOthersAreAdded)
{
    Db().Exec(u"CREATE TABLE ONARIM (ONARIMID INT NOT NULL PRIMARY KEY)"_s);
    TDDSet& ds = Make(u"ONARIM"_s);
    ds.AddField(u"ONARIMID"_s, ftInteger);
    ds.AddField(u"BUYUK"_s, ftLargeint);
    ds.AddField(u"TUTAR"_s, ftFloat);
    ds.AddField(u"NOTLAR"_s, ftMemo);
    // The final open still misses BUYUK.
    EXPECT_THROW(ds.OpenFix(), ESystemError);
    EXPECT_EQ(mDialogs.Texts(), QStringList{u"Bu Alan Tipi Bulunamadı; Field Name :BUYUK"_s});
    const QList<TableColumn> columns = Columns(u"ONARIM"_s);
    // ONARIMID plus the two columns that could be added, in the order of the fields: TUTAR, then
    // NOTLAR.
    ASSERT_EQ(columns.size(), 3);
    EXPECT_EQ(columns[1].fieldType, ftFloat);
    EXPECT_EQ(columns[2].fieldType, ftMemo);
}

// AddMissingColumns is a free function for callers that do not go through OpenFix. It adds what it
// can and then opens the dataset itself, so its result is an open dataset or the exception of that
// open.
TEST_P(TDDSetTest, AddMissingColumnsWorksFromOutside)
{
    Db().Exec(u"CREATE TABLE ONARIM (ONARIMID INT NOT NULL PRIMARY KEY, AD NVARCHAR(10))"_s);
    Db().Exec(u"INSERT INTO ONARIM (ONARIMID, AD) VALUES (1, 'bir')"_s);
    TDDSet& ds = Make(u"ONARIM"_s);
    ds.AddField(u"ONARIMID"_s, ftInteger);
    ds.AddField(u"AD"_s, ftString, 10);
    ds.AddField(u"TARIH"_s, ftDateTime);
    ds.AddField(u"KOD"_s, ftGuid, 38);
    ds.AddField(u"BUYUK"_s, ftLargeint);
    ds.AddField(u"CALC"_s, ftString, 10, fkCalculated);
    EXPECT_THROW(ds.Open(), ESystemError);
    EXPECT_THROW(AddMissingColumns(ds), ESystemError) << "BUYUK is still missing at the open";
    // CALC is absent from this message as well as from the table: a calculated field needs no
    // column, so it is neither added nor reported.
    EXPECT_EQ(mDialogs.Texts(), QStringList{u"Bu Alan Tipi Bulunamadı; Field Name :BUYUK"_s});
    const QList<TableColumn> columns = Columns(u"ONARIM"_s);
    ASSERT_EQ(columns.size(), 4);
    EXPECT_EQ(columns[2].name, u"TARIH"_s);
    EXPECT_EQ(columns[2].fieldType, ftDateTime);
    EXPECT_EQ(columns[3].name, u"KOD"_s);

    TDDSet& good = Make(u"ONARIM"_s);
    good.AddField(u"ONARIMID"_s, ftInteger);
    good.AddField(u"AD"_s, ftString, 10);
    good.AddField(u"ADET"_s, ftInteger);
    AddMissingColumns(good);
    // This dataset was never opened by the test; being active proves that the function did it once
    // ADET was added.
    EXPECT_TRUE(good.Active());
    EXPECT_EQ(good.FieldByName(u"AD"_s).AsString(), u"bir"_s);
}

// Clone copies the current row into a new one and leaves it in insert state, with a key from the
// counter in place of 17. The caller can still change it, and nothing is stored until the post.
TEST_P(TDDSetTest, CloneCopiesTheRowUnderANewKey)
{
    CreateStok();
    AddStok(17, u"S17"_s, u"Çay"_s, 7.5);
    TDDSet& ds = OpenStok();
    ASSERT_TRUE(ds.Clone());
    EXPECT_EQ(ds.State(), dsInsert);
    const int copyId = ds.FieldByName(u"STOKID"_s).AsInteger();
    EXPECT_GT(copyId, 17);
    EXPECT_EQ(ds.FieldByName(u"ADI"_s).AsString(), u"Çay"_s);
    EXPECT_EQ(ds.FieldByName(u"KODU"_s).AsString(), u"S17"_s);
    EXPECT_EQ(ds.FieldByName(u"FIYAT"_s).AsFloat(), 7.5);
    ds.Post();
    EXPECT_EQ(Count(u"STOK"_s), 2);
    EXPECT_EQ(Stok(copyId, u"ADI"_s).toString(), u"Çay"_s);
}

// The two questions differ while a row is being edited: HasChanges is true as soon as Edit is
// called, HasUncommittedChanges once a field is set. After an immediate post both are false again.
TEST_P(TDDSetTest, HasChangesFollowsEditsAndHeldRows)
{
    SeedStok();
    TDDSet& ds = OpenStok();
    EXPECT_FALSE(ds.HasChanges());
    EXPECT_FALSE(ds.HasUncommittedChanges());
    ds.Edit();
    EXPECT_TRUE(ds.HasChanges());
    EXPECT_FALSE(ds.HasUncommittedChanges());
    ds.FieldByName(u"ADI"_s).SetAsString(u"Elmas"_s);
    EXPECT_TRUE(ds.HasUncommittedChanges());
    ds.Post();
    EXPECT_FALSE(ds.HasChanges());
    EXPECT_FALSE(ds.HasUncommittedChanges());
    // In batch mode the post writes nothing yet, so both stay true until UpdateBatch has stored
    // the held row.
    ds.SetLockType(ltBatchOptimistic);
    ds.Edit();
    ds.FieldByName(u"ADI"_s).SetAsString(u"Elma"_s);
    ds.Post();
    EXPECT_TRUE(ds.HasChanges());
    EXPECT_TRUE(ds.HasUncommittedChanges());
    ds.UpdateBatch();
    EXPECT_FALSE(ds.HasChanges());
    EXPECT_EQ(Stok(1, u"ADI"_s).toString(), u"Elma"_s);
}

// RefreshRecord reads the current row again, and RefreshWithoutBlink the whole set. Both must
// leave the user on the row with key 2.
TEST_P(TDDSetTest, RefreshesKeepThePosition)
{
    SeedStok();
    TDDSet& ds = OpenStok();
    TDataSource source(&ds);
    int changes = 0;
    QObject::connect(&source, &TDataSource::DataSetChanged, &source, [&] { ++changes; });
    ASSERT_TRUE(ds.Locate(u"STOKID"_s, 2));
    auto other = Terminal();
    other->Exec(u"UPDATE STOK SET ADI = 'Ayva' WHERE STOKID = 2"_s);
    ds.RefreshRecord();
    EXPECT_EQ(ds.FieldByName(u"ADI"_s).AsString(), u"Ayva"_s);
    EXPECT_EQ(ds.RecNo(), 2);

    // The new row has key 0 and so comes ahead of the others in key order. Record number 2 would
    // then be key 1, so the position has to be found again by key and not by number.
    other->Exec(u"INSERT INTO STOK (STOKID, ADI) VALUES (0, 'Başta')"_s);
    // Notices from the earlier steps are discarded, so the count covers the full refresh alone.
    changes = 0;
    ds.RefreshWithoutBlink();
    EXPECT_EQ(ds.RecordCount(), 4);
    EXPECT_EQ(ds.FieldByName(u"STOKID"_s).AsInteger(), 2) << "back on the same row";
    EXPECT_EQ(changes, 1) << "one notice instead of a blink";
}

// Turkish and an unset language return the sentence as it is. Another language looks it up, and a
// database without the dictionary tables gives the original text instead of an error.
TEST_P(TDDSetTest, MessagesAreTranslatedThroughTheDictionary)
{
    TDDSet& ds = Make(u"STOK"_s);
    for (const QString& language : {QString(), u"TR"_s, u"tr"_s}) {
        Db().eUserLang = language;
        EXPECT_EQ(ds.DDSetExcStr(u"Kayıt silinsin mi?"_s), u"Kayıt silinsin mi?"_s);
    }
    Db().eUserLang = u"EN"_s;
    EXPECT_EQ(ds.DDSetExcStr(u"Kayıt silinsin mi?"_s), u"Kayıt silinsin mi?"_s) << "no dictionary";

    Db().Exec(
        u"CREATE TABLE LANGSENT (LANGSENTID INT IDENTITY(1,1) NOT NULL PRIMARY KEY, FORMNAME NVARCHAR(50), "
        u"COMPNAME NVARCHAR(50), LANGSENT NVARCHAR(255))"_s);
    Db().Exec(u"CREATE TABLE LANGSENTD (LANGSENTDID INT IDENTITY(1,1) NOT NULL PRIMARY KEY, LANGSENTID INT, "
              u"LANGCODE NVARCHAR(5), TRANSLATION NVARCHAR(255))"_s);
    // The first request for an unknown sentence adds it to both tables, with the text in Turkish
    // capitals as its translation until someone enters a real one.
    EXPECT_EQ(ds.DDSetExcStr(u"Kayıt silinsin mi?"_s), u"KAYIT SİLİNSİN Mİ?"_s);
    EXPECT_EQ(Count(u"LANGSENT"_s), 1);
    EXPECT_EQ(Count(u"LANGSENTD"_s), 1);
    Db().Exec(u"UPDATE LANGSENTD SET TRANSLATION = 'Delete the record?'"_s);
    // The edited translation is returned straight away, so an answer given before does not hide a
    // change in the table. The unchanged counts show that a known sentence is not added again.
    EXPECT_EQ(ds.DDSetExcStr(u"Kayıt silinsin mi?"_s), u"Delete the record?"_s);
    EXPECT_EQ(Count(u"LANGSENT"_s), 1);
    EXPECT_EQ(Count(u"LANGSENTD"_s), 1);
}

// Tests written with TEST_P do not run until they are instantiated. This line supplies the
// backends, so every database test above runs once on each.
KAVIX_BOTH_BACKENDS(TDDSetTest);

} // namespace

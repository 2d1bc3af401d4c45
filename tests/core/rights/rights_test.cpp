/*
 * Checks how rights on a form and on its menu follow from USERD rows, the user's level and a
 * cache, and how the SQL conditions that narrow rows to branches are built. The Rights fixture
 * makes USERD, sets the global switches and counts statements, so a cached answer can be told from
 * a fresh read. Since answers are kept, a test that changes USERD after a question has to empty
 * the cache before it asks again. The filter builders are tested twice: first as exact text, then
 * by running the conditions against eight seeded branches and a small table with branch numbers.
 */
#include "appglobals.h"
#include "dbtest.h"
#include "edatabaseerror.h"
#include "rights.h"
#include "scripteddialogs.h"
#include "settings.h"
#include "tfsdm.h"

#include <QScopeGuard>
#include <QSqlQuery>
#include <gtest/gtest.h>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// USERD as the schema creates it.
void CreateUserdTable(TSorvanaDB& db)
{
    // Store leaves USERID and FGRUBU out, so they stay NULL. USERDID counts up with each insert,
    // and the editor filter test sorts by it to get its rows back in the order they were stored.
    db.Exec(u"CREATE TABLE USERD (USERDID INT IDENTITY(1,1) NOT NULL PRIMARY KEY, USERID INT, "
            "FGRUBU NVARCHAR(15), KODU NVARCHAR(15), FORM NVARCHAR(100), GORUNTULE BIT, LISTE BIT, "
            "EKLE BIT, YENILE BIT, SIL BIT, SEC BIT, COGALT BIT, YAZDIR BIT, DETAY BIT, RAPOR BIT)"_s);
}

// One USERD row in short form: the set holds right numbers from 1 to 10, and a number that is
// absent is stored as false, not as NULL.
struct StoredRights
{
    QString kodu;
    QString form;
    QSet<int> rights;
};

// A QSet has no fixed order, so the numbers are sorted first. Equal sets then give equal text and
// a failed comparison prints readably: {3, 1} becomes "{1,3}" and an empty set "{}".
QString SetText(const QSet<int>& set)
{
    QList<int> sorted(set.begin(), set.end());
    std::sort(sorted.begin(), sorted.end());
    QStringList parts;
    for (int r : sorted)
        parts.append(QString::number(r));
    return u"{"_s + parts.join(u',') + u"}"_s;
}

class Rights : public FsdmTest
{
protected:
    void SetUp() override
    {
        FsdmTest::SetUp();
        // A skip or a fatal failure in the base set-up only returns from that function, so it has
        // to be asked for here before the database is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        CreateUserdTable(Db());
        // This and the next three lines reset state that lives outside the fixture. Level 0 gives
        // no rights by itself, so what a test sees held comes from its own rows or from the level
        // it sets.
        RightsFormColumn = u" FORM "_s;
        RightsActive = true;
        UserLevel = 0;
        RightsCacheClear();
        // Counts what the program's own connection executes. Statements a test sends through Db()
        // are not expected in the count: the UPDATE in the caching test leaves it at 1. The hook
        // keeps a pointer to this fixture.
        Fsdm().DB.OnExecuted = [this](const QString&, qint64) { ++mStatements; };
    }
    void TearDown() override
    {
        // The cache outlives the fixture, and the tests share user codes and captions, so an entry
        // left behind could answer a later test without a read.
        RightsCacheClear();
        FsdmTest::TearDown();
    }

    // Builds the INSERT from two lists that grow in step, names and values, so each placeholder
    // meets its own column: KODU, FORM and the ten rights make twelve of each.
    void Store(const StoredRights& row)
    {
        // The position in this array is the right's number less one, so the order must follow the
        // numbering and not the table: RAPOR is 8 and DETAY is 9, although the table has DETAY
        // first. A row with {1, 3} gets LISTE and YENILE set.
        static const char* const columns[] = {"LISTE",  "EKLE",   "YENILE", "SIL",   "SEC",
                                              "COGALT", "YAZDIR", "RAPOR",  "DETAY", "GORUNTULE"};
        QStringList names{u"KODU"_s, u"FORM"_s};
        QVariantList values{row.kodu, row.form};
        for (int r = 1; r <= 10; ++r) {
            names.append(QString::fromLatin1(columns[r - 1]));
            values.append(row.rights.contains(r));
        }
        // The values are bound, not written into the text, so a caption with an apostrophe is
        // stored as it stands.
        QStringList marks;
        for (qsizetype i = 0; i < names.size(); ++i)
            marks.append(u"?"_s);
        Db().Exec(u"INSERT INTO USERD (%1) VALUES (%2)"_s.arg(names.join(u", "_s), marks.join(u", "_s)),
                  values);
    }

    // Asks for the ten rights one at a time and collects those granted, for the form or for its
    // menu. The cast relies on FormRight being numbered from 1 to 10 in the same way as the
    // columns in Store.
    static QSet<int> Held(const QString& user, const QString& caption, bool menu)
    {
        QSet<int> held;
        for (int r = 1; r <= 10; ++r) {
            const FormRight right = FormRight(r);
            if (menu ? HasMenuRight(user, caption, right) : HasFormRight(user, caption, right))
                held.insert(r);
        }
        return held;
    }

    // Tests set this to zero after their own preparation, so that it counts only the reads caused
    // by the questions.
    int mStatements = 0;
};

// One situation with the rights expected for the form and for its menu. They are separate because
// a menu has its own row and, without one, follows the level by another rule than the form does.
struct RightsCase
{
    const char* name;
    QList<StoredRights> rows;
    int level;
    QString user;
    QString caption;
    QSet<int> form;
    QSet<int> menu;
};

// What a level gives at most in the cases below. Right 10 is missing because there it comes from a
// row alone.
const QSet<int> kAllButView{1, 2, 3, 4, 5, 6, 7, 8, 9};

// A row for the code and form decides alone, even against a higher level. Without one, level 1
// gives the form right 1, level 2 gives 1, 2 and 5 to 9, level 3 adds 3, and level 4 and above
// adds 4. A menu without a row gets 1 to 9 at any tested level above 0 and nothing at level 0.
TEST_P(Rights, AreReadFromRowsOrGivenByLevel)
{
    const QList<RightsCase> cases = {
        {"only the view right: no list",
         {{u"ALI"_s, u"Stok Kartı"_s, {10}}},
         5,
         u"ALI"_s,
         u"Stok Kartı"_s,
         {10},
         kAllButView},
        {"the row's rights, not the level's",
         {{u"ALI"_s, u"Stok Kartı"_s, {1, 2, 5}}},
         4,
         u"ALI"_s,
         u"Stok Kartı"_s,
         {1, 2, 5},
         kAllButView},
        {"a group's row read under the group's code",
         {{u"KASA"_s, u"Stok Kartı"_s, {1, 7}}},
         0,
         u"KASA"_s,
         u"Stok Kartı"_s,
         {1, 7},
         {}},
        {"another code's row does not count",
         {{u"KASA"_s, u"Stok Kartı"_s, {1, 7}}},
         0,
         u"ALI"_s,
         u"Stok Kartı"_s,
         {},
         {}},
        {"another form's row does not count",
         {{u"ALI"_s, u"Cari Kart"_s, {1, 2, 3, 4}}},
         1,
         u"ALI"_s,
         u"Stok Kartı"_s,
         {1},
         kAllButView},
        {"level 0 without a row", {}, 0, u"ALI"_s, u"Stok Kartı"_s, {}, {}},
        {"level 1 without a row", {}, 1, u"ALI"_s, u"Stok Kartı"_s, {1}, kAllButView},
        {"level 2 without a row", {}, 2, u"ALI"_s, u"Stok Kartı"_s, {1, 2, 5, 6, 7, 8, 9}, kAllButView},
        {"level 3 without a row", {}, 3, u"ALI"_s, u"Stok Kartı"_s, {1, 2, 3, 5, 6, 7, 8, 9}, kAllButView},
        {"level 4 without a row", {}, 4, u"ALI"_s, u"Stok Kartı"_s, kAllButView, kAllButView},
        {"level 9 without a row", {}, 9, u"ALI"_s, u"Stok Kartı"_s, kAllButView, kAllButView},
        {"the menu's own row",
         {{u"ALI"_s, u"STOK KARTI MENU"_s, {7, 8}}},
         2,
         u"ALI"_s,
         u"Stok Kartı"_s,
         {1, 2, 5, 6, 7, 8, 9},
         {7, 8}},
        {"the menu's row stored as the rights editor once wrote it",
         {{u"ALI"_s, u"Stok Kartı Menu"_s, {8}}, {u"ALI"_s, u"Stok Kartı"_s, {1}}},
         0,
         u"ALI"_s,
         u"Stok Kartı"_s,
         {1},
         {8}},
        {"a row stored under the caption as shown",
         {{u"ALI"_s, u"Satış Faturası"_s, {1, 3}}},
         0,
         u"ALI"_s,
         u"SATIŞ FATURASI"_s,
         {1, 3},
         {}},
        {"a row stored under the key, asked with the accelerator",
         {{u"ALI"_s, u"SATIS FATURASI"_s, {1, 4}}},
         0,
         u"ALI"_s,
         u"&Satış Faturası"_s,
         {1, 4},
         {}},
        {"dotted and dotless i fold alike",
         {{u"ALI"_s, u"İrsaliye Listesi"_s, {1, 9}}},
         0,
         u"ALI"_s,
         u"irsaliye lıstesi"_s,
         {1, 9},
         {}},
        {"the row under the key wins over an older spelling",
         {{u"ALI"_s, u"Satış Faturası"_s, {1}}, {u"ALI"_s, u"SATIS FATURASI"_s, {1, 2}}},
         0,
         u"ALI"_s,
         u"Satış Faturası"_s,
         {1, 2},
         {}},
        {"a caption with an apostrophe",
         {{u"ALI"_s, u"Müşteri'nin Kartı"_s, {1, 6}}},
         0,
         u"ALI"_s,
         u"Müşteri'nin Kartı"_s,
         {1, 6},
         {}},
    };
    for (const RightsCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The table and the cache have to be emptied together. Most cases ask about the same user
        // and form, so with the cache kept the rights of one case would answer the next.
        Db().Exec(u"DELETE FROM USERD"_s);
        RightsCacheClear();
        for (const StoredRights& row : c.rows)
            Store(row);
        UserLevel = c.level;
        EXPECT_EQ(SetText(Held(c.user, c.caption, false)), SetText(c.form));
        EXPECT_EQ(SetText(Held(c.user, c.caption, true)), SetText(c.menu));
        // The three short questions must agree with the full set: list is right 1, update is right
        // 3 and select is right 5.
        EXPECT_EQ(CanList(c.user, c.caption), c.form.contains(1));
        EXPECT_EQ(CanUpdate(c.user, c.caption), c.form.contains(3));
        EXPECT_EQ(CanSelect(c.user, c.caption), c.form.contains(5));
    }
}

// Follows the statement count through repeated questions, a change in the table and a cleared
// cache, because a stale answer and a fresh one differ only in whether a statement was run.
TEST_P(Rights, AreReadOnceAndKeptUntilTheCacheIsCleared)
{
    Store({u"ALI"_s, u"Satış Faturası"_s, {1, 3}});
    mStatements = 0;
    EXPECT_TRUE(CanList(u"ALI"_s, u"Satış Faturası"_s));
    EXPECT_EQ(mStatements, 1);
    // The form and its menu came with the first read, under the one key.
    EXPECT_TRUE(RightsCache().contains(u"ALI-SATIS FATURASI"_s));
    EXPECT_TRUE(RightsCache().contains(u"ALI-SATIS FATURASI MENU"_s));
    // This spelling and the one with the accelerator fold to the key already held, so four
    // questions in all cost one statement. The menu has no row and the level is 0, hence no right
    // there.
    EXPECT_TRUE(CanUpdate(u"ALI"_s, u"SATIŞ FATURASI"_s));
    EXPECT_FALSE(CanSelect(u"ALI"_s, u"&Satış Faturası"_s));
    EXPECT_FALSE(HasMenuRight(u"ALI"_s, u"Satış Faturası"_s, FormRight::Rapor));
    EXPECT_EQ(mStatements, 1);

    // A change made elsewhere is not seen until the cache is emptied.
    Db().Exec(u"UPDATE USERD SET YENILE = ? WHERE KODU = ?"_s, {false, u"ALI"_s});
    // The table now says false, but the answer still comes from the set that was read before the
    // change.
    EXPECT_TRUE(CanUpdate(u"ALI"_s, u"Satış Faturası"_s));
    EXPECT_EQ(mStatements, 1);

    EXPECT_TRUE(RightsCacheClear());
    EXPECT_FALSE(CanUpdate(u"ALI"_s, u"Satış Faturası"_s));
    EXPECT_EQ(mStatements, 2);

    // Another user and another form are read for themselves.
    EXPECT_FALSE(CanList(u"VELI"_s, u"Satış Faturası"_s));
    EXPECT_FALSE(CanList(u"ALI"_s, u"Stok Kartı"_s));
    // Two reads came before, and the two questions above add one each: the same form for another
    // code, and another form for the same code. A pair without a row costs a read as well.
    EXPECT_EQ(mStatements, 4);
}

TEST_P(Rights, LoadFormRightsReplacesWhatTheCacheHeld)
{
    // These rights have no row behind them and the level is 0, so the only way to hold right 3 on
    // the next line is to find it in the cache.
    RightsCache().insert(u"ALI-STOK KARTI"_s, {1, 2, 3, 4});
    EXPECT_TRUE(CanUpdate(u"ALI"_s, u"Stok Kartı"_s));
    LoadFormRights(u"ALI"_s, u"Stok Kartı"_s);
    // The reload finds no row and level 0 gives nothing, so nothing of the seeded set may remain.
    EXPECT_EQ(SetText(RightsCache().value(u"ALI-STOK KARTI"_s)), u"{}"_s);
    EXPECT_FALSE(CanUpdate(u"ALI"_s, u"Stok Kartı"_s));
}

TEST_P(Rights, AreAllHeldWhileRightsAreOff)
{
    // The row grants right 10 alone, so the other nine can only come from the switch being off.
    Store({u"ALI"_s, u"Stok Kartı"_s, {10}});
    RightsActive = false;
    mStatements = 0;
    EXPECT_EQ(SetText(Held(u"ALI"_s, u"Stok Kartı"_s, false)), u"{1,2,3,4,5,6,7,8,9,10}"_s);
    EXPECT_TRUE(HasMenuRight(u"ALI"_s, u"Stok Kartı"_s, FormRight::Goruntule));
    // With rights switched off the answer is given without looking at the table at all.
    EXPECT_EQ(mStatements, 0);
    RightsActive = true;
    // Once rights are on again the stored row counts, which shows that the full set granted
    // meanwhile was not kept as this user's rights.
    EXPECT_FALSE(CanList(u"ALI"_s, u"Stok Kartı"_s));
}

// Waiters are no framework users: their group's row, else their level, except in a form
// opened behind a password or a named right, which holds every right while it is open. The
// back office's users keep their rows and levels whatever they typed.
TEST_P(Rights, WaitersHoldEveryRightOnlyBehindAPassword)
{
    // The flag says whether a PasswordHolderRights object is alive while the rights are asked;
    // together with the kind of holder it decides whether the row and the level are passed over.
    struct Case
    {
        const char* name;
        RightsHolders holders;
        bool held;
        QList<StoredRights> rows;
        int level;
        QSet<int> form;
    };
    // Unlike what a level gives, the password opening includes right 10.
    const QSet<int> all{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    const QList<Case> cases = {
        {"a waiter at level 1, no password: list only", RightsHolders::Waiters, false, {}, 1, {1}},
        {"a waiter's group row, no password", RightsHolders::Waiters, false, {{u"GRS1"_s, u"Ayarlar"_s, {1, 3}}}, 1,
         {1, 3}},
        {"a waiter behind the password", RightsHolders::Waiters, true, {}, 1, all},
        {"a waiter behind the password, whatever the group's row", RightsHolders::Waiters, true,
         {{u"GRS1"_s, u"Ayarlar"_s, {10}}}, 1, all},
        {"a back-office user behind the password keeps the level", RightsHolders::FrameworkUsers, true, {}, 1, {1}},
        {"a back-office user's row", RightsHolders::FrameworkUsers, true, {{u"GRS1"_s, u"Ayarlar"_s, {1, 2}}}, 4,
         {1, 2}},
    };
    // The kind of holder is global and other tests expect framework users, so it is put back
    // however the test is left.
    const auto restore = qScopeGuard([] { SetRightsHolders(RightsHolders::FrameworkUsers); });
    Fsdm().User = u"ayse"_s;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Db().Exec(u"DELETE FROM USERD"_s);
        RightsCacheClear();
        for (const StoredRights& row : c.rows)
            Store(row);
        UserLevel = c.level;
        SetRightsHolders(c.holders);
        // The audit name is emptied for each case, so that a name seen below was put there by this
        // case's opening.
        Fsdm().DB.eUserCode.clear();
        {
            // The object's life stands for the time the form is open. It ends with this block, and
            // so the checks after the block see the state once the form is closed.
            std::optional<PasswordHolderRights> held;
            if (c.held)
                held.emplace();
            EXPECT_EQ(SetText(Held(u"GRS1"_s, u"Ayarlar"_s, false)), SetText(c.form));
            // The opening has an effect on waiters only. For a back-office user the object exists,
            // but no password counts as held and the audit fields stay as they were.
            EXPECT_EQ(PasswordHeld(), c.held && c.holders == RightsHolders::Waiters);
            // Changes made meanwhile are audited under the waiter, new rows included.
            const bool audited = PasswordHeld();
            EXPECT_EQ(Fsdm().DB.eUserCode.startsWith(u"ayse ("_s), audited) << Fsdm().DB.eUserCode.toStdString();
            EXPECT_EQ(Fsdm().DB.eLogInserts, audited);
        }
        // Once the form is closed the waiter is back to the row or the level.
        EXPECT_FALSE(PasswordHeld());
        EXPECT_TRUE(Fsdm().DB.eUserCode.isEmpty());
        EXPECT_FALSE(Fsdm().DB.eLogInserts);
    }
}

// A nested opening ends nothing early, and a back-office user's own audit name stays.
TEST_P(Rights, ANestedOpeningKeepsTheOuterOnesRightsAndTheUsersOwnName)
{
    const auto restore = qScopeGuard([] { SetRightsHolders(RightsHolders::FrameworkUsers); });
    SetRightsHolders(RightsHolders::Waiters);
    // Level 1 gives right 1 only, so being allowed to update here shows that the password opening
    // is in force.
    UserLevel = 1;
    Fsdm().User = u"ayse"_s;
    // An audit name is already set, and the opening has to leave it alone; in the test above an
    // empty one was filled in.
    Fsdm().DB.eUserCode = u"mudur (kasa)"_s;
    {
        const PasswordHolderRights outer;
        {
            const PasswordHolderRights inner;
            EXPECT_TRUE(CanUpdate(u"GRS1"_s, u"Ayarlar"_s));
        }
        // The inner object is gone and the outer one still lives, so the end of one opening must
        // not switch the rights off while another is open.
        EXPECT_TRUE(PasswordHeld());
        EXPECT_TRUE(CanUpdate(u"GRS1"_s, u"Ayarlar"_s));
        EXPECT_EQ(Fsdm().DB.eUserCode, u"mudur (kasa)"_s);
        EXPECT_TRUE(Fsdm().DB.eLogInserts);
    }
    EXPECT_FALSE(CanUpdate(u"GRS1"_s, u"Ayarlar"_s));
    EXPECT_EQ(Fsdm().DB.eUserCode, u"mudur (kasa)"_s);
    EXPECT_FALSE(Fsdm().DB.eLogInserts);
    // Closing kept the name because the opening had not set it, so the test removes what it put
    // there itself.
    Fsdm().DB.eUserCode.clear();
}

TEST_P(Rights, AreRefusedWhenTheTableCannotBeRead)
{
    Db().Exec(u"DROP TABLE USERD"_s);
    // At level 9 a form without a row grants rights 1 to 9. A failed read must therefore not pass
    // for a missing row, or the lost table would open everything.
    UserLevel = 9;
    EXPECT_THROW(CanList(u"ALI"_s, u"Stok Kartı"_s), EDatabaseError);
    // Nothing is kept from the failed read, so the next question goes to the table again.
    EXPECT_TRUE(RightsCache().isEmpty());
}

TEST_P(Rights, ReadFormRightsRowTellsAMissingRowApart)
{
    // The row exists with all ten rights false. That differs from no row at all: here everything
    // is denied, while without a row the level decides.
    Store({u"ALI"_s, u"Satış Faturası"_s, {}});
    const std::optional<QSet<int>> empty = ReadFormRightsRow(u"ALI"_s, RightsFormKey(u"Satış Faturası"_s));
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->isEmpty());
    // Only the form's row was stored, so the menu's key gives no value rather than an empty set.
    EXPECT_FALSE(ReadFormRightsRow(u"ALI"_s, RightsMenuKey(u"Satış Faturası"_s)).has_value());
}

TEST_P(Rights, EditorFilterSelectsTheFormsRowAndItsMenusRow)
{
    // Five rows for two users and three forms. The filter goes by form only, so a row is found
    // whatever code it belongs to, such as KASA's menu row next to ALI's form row.
    Store({u"ALI"_s, RightsFormKey(u"Satış Faturası"_s), {1}});
    Store({u"KASA"_s, RightsMenuKey(u"Satış Faturası"_s), {2}});
    Store({u"ALI"_s, RightsFormKey(u"Alış Faturası"_s), {1}});
    Store({u"ALI"_s, RightsMenuKey(u"Alış Faturası"_s), {1}});
    Store({u"ALI"_s, RightsFormKey(u"Müşteri'nin Kartı"_s), {1}});
    // Puts the condition straight after WHERE, as text, and returns each hit as code/form in the
    // order of storing.
    const auto selected = [this](const QString& caption) {
        QSqlQuery query = Db().Exec(u"SELECT KODU, FORM FROM USERD WHERE "_s + RightsEditorFilterSql(caption) +
                                    u" ORDER BY USERDID"_s);
        QStringList rows;
        while (query.next())
            rows.append(query.value(0).toString() + u'/' + query.value(1).toString());
        return rows;
    };
    EXPECT_EQ(selected(u"&Satış Faturası"_s), (QStringList{u"ALI/SATIS FATURASI"_s, u"KASA/SATIS FATURASI MENU"_s}));
    EXPECT_EQ(selected(u"Müşteri'nin Kartı"_s), QStringList{u"ALI/MUSTERI'NIN KARTI"_s});
    EXPECT_EQ(selected(u"Stok Kartı"_s), QStringList{});
}

KAVIX_BOTH_BACKENDS(Rights);

// The key is trimmed, loses the accelerator mark, is put in upper case and has its Turkish letters
// replaced by plain ones: "  &Satış Faturası " gives SATIS FATURASI. Other accents stay, as in
// CAFÉ. The menu's key is the same with " MENU" added, so an empty caption gives " MENU" alone.
TEST(RightsFormKey, FoldsTheCaptionToOneKey)
{
    const struct
    {
        QString caption;
        QString key;
    } cases[] = {
        {u"Satış Faturası"_s, u"SATIS FATURASI"_s},
        {u"  &Satış Faturası "_s, u"SATIS FATURASI"_s},
        {u"İŞLEM ÇİZELGESİ"_s, u"ISLEM CIZELGESI"_s},
        {u"Müşteri'nin Kartı"_s, u"MUSTERI'NIN KARTI"_s},
        {u"Café Menü"_s, u"CAFÉ MENU"_s},
        {QString(), QString()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RightsFormKey(c.caption), c.key) << c.caption.toStdString();
        EXPECT_EQ(RightsMenuKey(c.caption), c.key + u" MENU"_s) << c.caption.toStdString();
    }
}

// The list is split at commas and empty parts are dropped, so ",01,,02," and "01,02" give the same
// text. Apostrophes in a code are doubled. When no code is left the condition is 1=1, which lets
// every row through.
TEST(BranchFilters, BranchCodesFilterSqlText)
{
    const struct
    {
        QString codes;
        QString sql;
    } cases[] = {
        {u",01,02,"_s, u" (SUBEID IN (SELECT SUBEID FROM SUBELER WHERE SUBEKODU IN ('01','02') )) "_s},
        {u"01,02"_s, u" (SUBEID IN (SELECT SUBEID FROM SUBELER WHERE SUBEKODU IN ('01','02') )) "_s},
        {u",03,"_s, u" (SUBEID IN (SELECT SUBEID FROM SUBELER WHERE SUBEKODU IN ('03') )) "_s},
        {u",O'K,"_s, u" (SUBEID IN (SELECT SUBEID FROM SUBELER WHERE SUBEKODU IN ('O''K') )) "_s},
        {u",01,,02,"_s, u" (SUBEID IN (SELECT SUBEID FROM SUBELER WHERE SUBEKODU IN ('01','02') )) "_s},
        {QString(), u" 1=1 "_s},
        {u"   "_s, u" 1=1 "_s},
        {u","_s, u" 1=1 "_s},
        {u",,"_s, u" 1=1 "_s},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BranchCodesFilterSql(c.codes), c.sql) << c.codes.toStdString();
}

// The filter compares with the folded keys, not with the caption as typed, and doubles the
// apostrophe in both halves.
TEST(RightsFormKey, EditorFilterText)
{
    EXPECT_EQ(RightsEditorFilterSql(u"&Satış Faturası"_s),
              u"(FORM='SATIS FATURASI' OR FORM='SATIS FATURASI MENU')"_s);
    EXPECT_EQ(RightsEditorFilterSql(u"Müşteri'nin Kartı"_s),
              u"(FORM='MUSTERI''NIN KARTI' OR FORM='MUSTERI''NIN KARTI MENU')"_s);
}

// The trimmed text has to be a whole number. Anything else becomes 0, so "3 OR 1=1" ends as
// SUBEID=0 and none of it reaches the statement. Blank text means no restriction. Rows with NULL
// or 0 pass beside the chosen branch.
TEST(BranchFilters, BranchIdFilterSqlTakesOnlyAWholeNumber)
{
    const struct
    {
        QString branchId;
        QString sql;
    } cases[] = {
        {u""_s, u" 1=1 "_s},
        {u"  "_s, u" 1=1 "_s},
        {u"5"_s, u" (SUBEID=5 OR SUBEID IS NULL OR SUBEID=0) "_s},
        {u" 12 "_s, u" (SUBEID=12 OR SUBEID IS NULL OR SUBEID=0) "_s},
        {u"3 OR 1=1"_s, u" (SUBEID=0 OR SUBEID IS NULL OR SUBEID=0) "_s},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BranchIdFilterSql(c.branchId), c.sql) << c.branchId.toStdString();
}

// The column holds lists such as ",A,B,", so each value is searched with its commas and A does not
// match AX1. ESCAPE is added only for a value with %, _, [ or a backslash: A_1 becomes '%,A\_1,%'.
// Rows with an empty list pass too. A lone comma leaves only that part, while a null text gives no
// condition at all.
TEST(BranchFilters, CommaListLikeFilterSqlText)
{
    const struct
    {
        QString values;
        QString sql;
    } cases[] = {
        {u"A,B"_s, u"(DEPKODU LIKE '%,A,%') OR (DEPKODU LIKE '%,B,%') OR  ISNULL(DEPKODU,'')=''"_s},
        {u",A,B,"_s, u"(DEPKODU LIKE '%,A,%') OR (DEPKODU LIKE '%,B,%') OR  ISNULL(DEPKODU,'')=''"_s},
        {u"A"_s, u"(DEPKODU LIKE '%,A,%') OR  ISNULL(DEPKODU,'')=''"_s},
        {u"A_1"_s, u"(DEPKODU LIKE '%,A\\_1,%' ESCAPE '\\') OR  ISNULL(DEPKODU,'')=''"_s},
        {u"5%,B"_s,
         u"(DEPKODU LIKE '%,5\\%,%' ESCAPE '\\') OR (DEPKODU LIKE '%,B,%') OR  ISNULL(DEPKODU,'')=''"_s},
        {u"[X],\\"_s,
         u"(DEPKODU LIKE '%,\\[X],%' ESCAPE '\\') OR (DEPKODU LIKE '%,\\\\,%' ESCAPE '\\') OR  ISNULL(DEPKODU,'')=''"_s},
        {u"O'K"_s, u"(DEPKODU LIKE '%,O''K,%') OR  ISNULL(DEPKODU,'')=''"_s},
        {u","_s, u" ISNULL(DEPKODU,'')=''"_s},
        {QString(), QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CommaListLikeFilterSql(c.values, u"DEPKODU"_s), c.sql) << c.values.toStdString();
}

// The built conditions run on both backends and select the right rows.
class BranchFilterRows : public FsdmTest
{
protected:
    void SetUp() override
    {
        FsdmTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Db().Exec(u"CREATE TABLE SUBELER (SUBEID INT NOT NULL PRIMARY KEY, SUBEKODU NVARCHAR(10), "
                  "SUBEADI NVARCHAR(50), DEPKODU NVARCHAR(50))"_s);
        // The rows come in pairs that a loose pattern would mix up: AX1 beside A_1, and 59 beside
        // 5%. Branch 3 has no list, branch 4 an empty one, and its code carries an apostrophe.
        const struct
        {
            int id;
            const char16_t* code;
            const char16_t* name;
            std::optional<QString> depots;
        } rows[] = {
            {1, u"01", u"Merkez", u",A,B,"_s},  {2, u"02", u"Şube Bir", u",C,"_s},
            {3, u"03", u"Sahil", std::nullopt}, {4, u"O'K", u"Tırnak", QString::fromLatin1("")},
            {5, u"05", u"Beşinci", u",AX1,"_s}, {6, u"06", u"Altıncı", u",A_1,"_s},
            {7, u"07", u"Yedinci", u",59,"_s},  {8, u"08", u"Sekizinci", u",5%,"_s},
        };
        for (const auto& r : rows) {
            // A depot list without a value is bound as a typed null, so that NULL is written for
            // branch 3 and stays different from branch 4's empty text.
            Db().Exec(u"INSERT INTO SUBELER (SUBEID, SUBEKODU, SUBEADI, DEPKODU) VALUES (?, ?, ?, ?)"_s,
                      {r.id, QString::fromUtf16(r.code), QString::fromUtf16(r.name),
                       r.depots ? QVariant(*r.depots) : QVariant(QMetaType::fromType<QString>())});
        }
        // Row 4's list is empty, not NULL.
        ASSERT_EQ(Db().Scalar(u"SELECT COUNT(*) FROM SUBELER WHERE DEPKODU = ''"_s).toInt(), 1);
    }

    // The condition must be complete enough to stand alone after WHERE. Sorting by SUBEID makes
    // the result comparable with a plain list.
    QList<int> Selected(const QString& condition)
    {
        QSqlQuery query =
            Db().Exec(u"SELECT SUBEID FROM SUBELER WHERE "_s + condition + u" ORDER BY SUBEID"_s);
        QList<int> ids;
        while (query.next())
            ids.append(query.value(0).toInt());
        return ids;
    }
};

// An unknown code selects nothing, while a list without any code selects all eight: an empty
// choice means no restriction.
TEST_P(BranchFilterRows, BranchCodesFilterSqlSelectsTheListedBranches)
{
    const struct
    {
        QString codes;
        QList<int> ids;
    } cases[] = {
        {u",01,02,"_s, {1, 2}},
        {u",O'K,"_s, {4}},
        {u",99,"_s, {}},
        {u","_s, {1, 2, 3, 4, 5, 6, 7, 8}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Selected(BranchCodesFilterSql(c.codes)), c.ids) << c.codes.toStdString();
}

TEST_P(BranchFilterRows, CommaListLikeFilterSqlSelectsListedAndEmptyRows)
{
    // With the underscore read as a wildcard, A_1 would also find branch 5 with AX1, and 5% would
    // also find branch 7 with 59. Both are absent from the expected lists.
    const struct
    {
        QString values;
        QList<int> ids;
    } cases[] = {
        // Rows 3 (NULL) and 4 (empty) always pass.
        {u"A"_s, {1, 3, 4}},
        {u"B,C"_s, {1, 2, 3, 4}},
        // Wildcards in a value are taken literally.
        {u"A_1"_s, {3, 4, 6}},
        {u"5%"_s, {3, 4, 8}},
        {u"Z"_s, {3, 4}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Selected(CommaListLikeFilterSql(c.values, u"DEPKODU"_s)), c.ids) << c.values.toStdString();
}

TEST_P(BranchFilterRows, BranchIdFilterSqlSelectsTheBranchAndRowsWithoutOne)
{
    Db().Exec(u"CREATE TABLE KASALAR (KASAID INT NOT NULL PRIMARY KEY, SUBEID INT)"_s);
    // KASAID is the position plus one: 2 has branch 5, 3 has NULL, 4 has 0 and 5 has branch 12.
    // Asking for branch 5 thus gives 2, 3 and 4, and text that is no number gives only 3 and 4.
    const std::optional<int> branches[] = {1, 5, std::nullopt, 0, 12};
    for (int i = 0; i < 5; ++i) {
        Db().Exec(u"INSERT INTO KASALAR (KASAID, SUBEID) VALUES (?, ?)"_s,
                  {i + 1, branches[i] ? QVariant(*branches[i]) : QVariant(QMetaType::fromType<int>())});
    }
    const struct
    {
        QString branchId;
        QList<int> ids;
    } cases[] = {
        {u"5"_s, {2, 3, 4}},
        {u" 12 "_s, {3, 4, 5}},
        {u"3 OR 1=1"_s, {3, 4}},
        {QString(), {1, 2, 3, 4, 5}},
    };
    for (const auto& c : cases) {
        QSqlQuery query = Db().Exec(u"SELECT KASAID FROM KASALAR WHERE "_s + BranchIdFilterSql(c.branchId) +
                                    u" ORDER BY KASAID"_s);
        QList<int> ids;
        while (query.next())
            ids.append(query.value(0).toInt());
        EXPECT_EQ(ids, c.ids) << c.branchId.toStdString();
    }
}

struct PickCase
{
    const char* name;
    QString userBranchCodes;
    QString current;
    // No value means the dialog was cancelled, while an empty list means it was confirmed with
    // nothing ticked. The first keeps the current list, the second empties it.
    std::optional<QStringList> answer;
    QStringList offered;
    QStringList checked;
    QString result;
};

TEST_P(BranchFilterRows, PickBranchesOffersTheUsersBranchesAndReturnsTheTickedCodes)
{
    // Each item is the code, a blank and the name, in the order of the codes. Branch 4 with the
    // code O'K therefore comes last.
    const QStringList all{u"01 Merkez"_s,  u"02 Şube Bir"_s, u"03 Sahil"_s,     u"05 Beşinci"_s,
                          u"06 Altıncı"_s, u"07 Yedinci"_s,  u"08 Sekizinci"_s, u"O'K Tırnak"_s};
    const QList<PickCase> cases = {
        {"every branch, ticked as listed",
         QString(),
         u",02,05,"_s,
         QStringList{u"01 Merkez"_s, u"05 Beşinci"_s},
         all,
         {u"02 Şube Bir"_s, u"05 Beşinci"_s},
         u",01,05,"_s},
        {"only the user's branches",
         u",01,03,"_s,
         u",03,"_s,
         QStringList{u"01 Merkez"_s, u"03 Sahil"_s},
         {u"01 Merkez"_s, u"03 Sahil"_s},
         {u"03 Sahil"_s},
         u",01,03,"_s},
        {"the user's list without its commas",
         u"01,O'K"_s,
         QString(),
         QStringList{u"O'K Tırnak"_s},
         {u"01 Merkez"_s, u"O'K Tırnak"_s},
         {},
         u",O'K,"_s},
        {"cancelled: the list comes back unchanged",
         QString(),
         u",02,"_s,
         std::nullopt,
         all,
         {u"02 Şube Bir"_s},
         u",02,"_s},
        {"confirmed with nothing ticked",
         QString(),
         u",02,"_s,
         QStringList{},
         all,
         {u"02 Şube Bir"_s},
         QString()},
    };
    for (const PickCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own dialogs, so an unused answer cannot reach the next one. The answer
        // is queued before the call, because PickBranches returns only when the dialog has been
        // answered.
        ScriptedDialogs dialogs;
        DialogsScope scope(dialogs);
        UserBranchCodes = c.userBranchCodes;
        dialogs.QueuePick(c.answer);
        EXPECT_EQ(PickBranches(c.current), c.result);
        // A fatal check, because first() below needs at least one entry.
        ASSERT_EQ(dialogs.Picks().size(), 1);
        EXPECT_EQ(dialogs.Picks().first().caption, u"Liste"_s);
        EXPECT_EQ(dialogs.Picks().first().items, c.offered);
        EXPECT_EQ(dialogs.Picks().first().checked, c.checked);
    }
}

// The items here are plain names without a code in front, and the code returned is the text up to
// the first blank. The query gives three names, and the current list ",Tırnak," ticks the third of
// them.
TEST_P(BranchFilterRows, PickFromCheckListTakesAWholeItemAsItsCode)
{
    ScriptedDialogs dialogs;
    DialogsScope scope(dialogs);
    dialogs.QueuePick(QStringList{u"Şube Bir"_s, u"Sahil"_s});
    const QString result = PickFromCheckList(
        u"SELECT SUBEADI FROM SUBELER WHERE SUBEID IN (2, 3, 4) ORDER BY SUBEID"_s, u",Tırnak,"_s);
    ASSERT_EQ(dialogs.Picks().size(), 1);
    EXPECT_EQ(dialogs.Picks().first().items, (QStringList{u"Şube Bir"_s, u"Sahil"_s, u"Tırnak"_s}));
    EXPECT_EQ(dialogs.Picks().first().checked, QStringList{u"Tırnak"_s});
    // "Şube Bir" stands for its code "Şube".
    EXPECT_EQ(result, u",Şube,Sahil,"_s);
}

KAVIX_BOTH_BACKENDS(BranchFilterRows);

} // namespace

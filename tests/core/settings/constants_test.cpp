/*
 * Checks how named constants are kept in the OPTIONS table, grouped by a section made of a data
 * set and a field name. The first tests need no database and cover the section key, the rule for
 * showing a row and the SQL condition. The ConstantsDb tests post through a data set whose
 * BeforePost hook stamps the row from the shared ConstantsSection, then read the table with plain
 * SQL. A test that posts therefore sets ConstantsSection first.
 */
#include "constants.h"

#include "eabort.h"
#include "optionsfixture.h"
#include "tddset.h"
#include "tfield.h"

#include <QDateTime>
#include <QSqlQuery>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(ConstantsSection, IsTheDataSetAndFieldUpperCased)
{
    EXPECT_EQ(ConstantsSectionOf(u"tMusteri"_s, u"Tipi"_s), u"TMUSTERI.TIPI"_s);
    // Names, not words: i becomes I, and other letters stay.
    EXPECT_EQ(ConstantsSectionOf(u"tDBG"_s, u"iptalNedeni"_s), u"TDBG.IPTALNEDENI"_s);
    // Blanks around the data set name are dropped, and letters that are capitals already pass
    // unchanged.
    EXPECT_EQ(ConstantsSectionOf(u" tDBG "_s, u"ŞEKLİ"_s), u"TDBG.ŞEKLİ"_s);
}

TEST(ConstantsSection, ShownOnlyWhenActiveNotDeletedAndOfTheSection)
{
    struct Case
    {
        const char* what;
        QString rowSection;
        bool active;
        bool deleted;
        bool shown;
    };
    // The last three rows each break one condition alone. TDBG.TIP is the beginning of the section
    // asked for, so a match on part of the name would fail here.
    const QList<Case> cases{
        {"same section", u"TDBG.TIPI"_s, true, false, true},
        {"stored in lower case", u"tdbg.tipi"_s, true, false, true},
        {"another section", u"TDBG.TIP"_s, true, false, false},
        {"inactive", u"TDBG.TIPI"_s, false, false, false},
        {"deleted", u"TDBG.TIPI"_s, true, true, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ConstantShownIn(u"tDBG.Tipi"_s, c.rowSection, c.active, c.deleted), c.shown) << c.what;
}

TEST(ConstantsSection, ConditionBindsTheSection)
{
    const ConstantsCondition condition = ConstantsSectionCondition(u"tDBG.Tipi"_s);
    EXPECT_EQ(condition.sql, u"SECTION = :CSECTION AND ACTIVE = 1 AND DELETED = 0"_s);
    EXPECT_EQ(condition.params.value(u"CSECTION"_s).toString(), u"TDBG.TIPI"_s);
    // A section that looks like SQL stays a value.
    const ConstantsCondition odd = ConstantsSectionCondition(u"x' OR '1'='1"_s, u"S1"_s);
    // The second argument takes the place of the default parameter name CSECTION.
    EXPECT_EQ(odd.sql, u"SECTION = :S1 AND ACTIVE = 1 AND DELETED = 0"_s);
    EXPECT_FALSE(odd.sql.contains(u"OR"_s));
}

class ConstantsDb : public OptionsFixture
{
protected:
    // Builds the data set on the first call and opens it whenever it is closed, so a test can call
    // this at any point and gets the same object.
    TDDSet& Options()
    {
        if (!mOptions) {
            mOptions = std::make_unique<TDDSet>(&SetupDb());
            mOptions->eTableName = u"OPTIONS"_s;
            mOptions->eOrder = u"ID"_s;
            // ConstantsSection is read at each post, not when the hook is set, so a test can
            // switch sections between two posts.
            mOptions->BeforePost = [](TDataSet& ds) {
                StampConstant(ds, ConstantsSection, QDateTime::currentDateTime());
            };
        }
        if (!mOptions->Active())
            mOptions->Open();
        return *mOptions;
    }

    // As a member of the derived class it is destroyed before the members of OptionsFixture.
    std::unique_ptr<TDDSet> mOptions;
};

TEST_P(ConstantsDb, NewConstantIsStampedIntoTheSectionInUse)
{
    ConstantsSection = u"tDBG.Tipi"_s;
    TDDSet& ds = Options();
    ds.Append();
    EXPECT_TRUE(ConstantNameEditable(ds));
    ds.FieldByName(u"NAME"_s).SetAsString(u"Kurumsal"_s);
    // One second of slack, in case the stored time loses its fraction: 12:00:05.700 kept as
    // 12:00:05 is still later than 12:00:04.700.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    ds.Post();
    QSqlQuery row = SetupDb().Exec(u"SELECT NAME, VALUE, SECTION, ACTIVE, DELETED, CREATED, MODIFIED FROM OPTIONS"_s);
    ASSERT_TRUE(SetupDb().Next(row));
    EXPECT_EQ(row.value(0).toString(), u"Kurumsal"_s);
    // An empty value takes the name.
    EXPECT_EQ(row.value(1).toString(), u"Kurumsal"_s);
    EXPECT_EQ(row.value(2).toString(), u"TDBG.TIPI"_s);
    EXPECT_EQ(row.value(3).toInt(), 1);
    EXPECT_EQ(row.value(4).toInt(), 0);
    EXPECT_GE(ds.FieldByName(u"CREATED"_s).AsDateTime(), before);
    // MODIFIED stays null until a saved row is edited.
    EXPECT_TRUE(row.value(6).isNull());
}

TEST_P(ConstantsDb, EditingChangesModifiedKeepsCreatedAndRefusesANewName)
{
    ConstantsSection = u"tDBG.Tipi"_s;
    TDDSet& ds = Options();
    ds.Append();
    ds.FieldByName(u"NAME"_s).SetAsString(u"Bireysel"_s);
    ds.FieldByName(u"VALUE"_s).SetAsString(u"B"_s);
    ds.Post();
    // Read from the table and not from the data set, so that the later comparison is between two
    // values that took the same way back.
    const QVariant created = SetupDb().Scalar(u"SELECT CREATED FROM OPTIONS"_s);

    ds.Edit();
    EXPECT_FALSE(ConstantNameEditable(ds));
    ds.FieldByName(u"VALUE"_s).SetAsString(u"BR"_s);
    ds.Post();
    EXPECT_EQ(SetupDb().Scalar(u"SELECT VALUE FROM OPTIONS"_s).toString(), u"BR"_s);
    EXPECT_FALSE(SetupDb().Scalar(u"SELECT MODIFIED FROM OPTIONS"_s).isNull());
    EXPECT_EQ(SetupDb().Scalar(u"SELECT CREATED FROM OPTIONS"_s), created);

    // Saved from another combo's section, the constant stays in its own.
    ConstantsSection = u"tDBG.Neden"_s;
    ds.Edit();
    ds.FieldByName(u"VALUE"_s).SetAsString(u"B2"_s);
    ds.Post();
    EXPECT_EQ(SetupDb().Scalar(u"SELECT SECTION FROM OPTIONS"_s).toString(), u"TDBG.TIPI"_s);

    // Records hold the name: a saved constant keeps it.
    ds.Edit();
    ds.FieldByName(u"NAME"_s).SetAsString(u"Şahıs"_s);
    EXPECT_THROW(ds.Post(), ESystemError);
    // Drops the refused name, so the data set does not stay in the failed edit.
    ds.Cancel();
    EXPECT_EQ(SetupDb().Scalar(u"SELECT NAME FROM OPTIONS"_s).toString(), u"Bireysel"_s);
}

TEST_P(ConstantsDb, SectionConditionFindsTheActiveRowsOfItsSection)
{
    // One row for each reason to be left out: B is inactive, C is deleted and D is in another
    // section, which leaves A as the only one counted.
    AddConstant(u"TDBG.TIPI"_s, u"A"_s);
    AddConstant(u"TDBG.TIPI"_s, u"B"_s, {}, false);
    AddConstant(u"TDBG.TIPI"_s, u"C"_s, {}, true, true);
    AddConstant(u"TDBG.NEDEN"_s, u"D"_s);
    const ConstantsCondition condition = ConstantsSectionCondition(u"tDBG.Tipi"_s);
    QSqlQuery count = SetupDb().Exec(u"SELECT COUNT(*) FROM OPTIONS WHERE "_s + condition.sql, condition.params);
    ASSERT_TRUE(SetupDb().Next(count));
    EXPECT_EQ(count.value(0).toInt(), 1);
}

TEST_P(ConstantsDb, SharedCacheListsEachSectionAndReloads)
{
    AddConstant(u"TDBG.TIPI"_s, u"Zeytin"_s);
    AddConstant(u"TDBG.TIPI"_s, u"Armut"_s);
    AddConstant(u"TDBG.TIPI"_s, u"Eski"_s, {}, false);
    AddConstant(u"TDBG.NEDEN"_s, u"Bozuk"_s);
    ConstantsCache& cache = SharedConstants();
    EXPECT_EQ(&cache, &SharedConstants());
    // Names come sorted and not in the order they were added, and the inactive Eski is missing.
    EXPECT_EQ(cache.Names(u"tDBG.Tipi"_s), (QStringList{u"Armut"_s, u"Zeytin"_s}));
    EXPECT_EQ(cache.Names(u"TDBG.NEDEN"_s), QStringList{u"Bozuk"_s});
    EXPECT_TRUE(cache.Names(u"TDBG.YOK"_s).isEmpty());

    AddConstant(u"TDBG.NEDEN"_s, u"Arıza"_s);
    // The cache does not notice a new row by itself: Arıza is in the table already but is listed
    // only after Reload.
    EXPECT_EQ(cache.Names(u"TDBG.NEDEN"_s), QStringList{u"Bozuk"_s});
    cache.Reload();
    EXPECT_EQ(cache.Names(u"TDBG.NEDEN"_s), (QStringList{u"Arıza"_s, u"Bozuk"_s}));
}

// TEST_P bodies run only when the suite is instantiated, so the ConstantsDb tests depend on this
// line.
KAVIX_BOTH_BACKENDS(ConstantsDb);

} // namespace

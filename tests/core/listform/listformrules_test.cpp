/*
 * Tests the rules a list form applies around its dataset: which actions are enabled, which
 * required field is still empty, which fields a copied row takes over, how a failed post or delete
 * is explained, and which rights a user holds. The first two groups work on plain values with no
 * database. The rest use tables that a fixture creates and seeds with one group row and one stock
 * row. The failure tests provoke a real database error, pass it to the classifying functions and
 * compare the constraint and message they return. The counter tests go on to repair the counter
 * and save again.
 */
#include "listformrules.h"

#include "appglobals.h"
#include "counters.h"
#include "dbtest.h"
#include "edatabaseerror.h"
#include "rights.h"
#include "scripteddialogs.h"
#include "settings.h"
#include "sqldialect.h"
#include "tddset.h"
#include "tfield.h"
#include "tfsdm.h"
#include "tsorvanadb.h"

#include <QStringList>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

using Constraint = EDatabaseError::Constraint;

// A starting point in the middle of a list that has a row. Page, state, rights and the can-flags
// keep their defaults, and the table below leans on them: "add on the list" changes nothing and
// still expects the action to be enabled.
ListFormSituation Browsing()
{
    ListFormSituation s;
    s.hasRow = true;
    s.bof = false;
    s.eof = false;
    return s;
}

// One row of the availability table: the change is applied to a fresh Browsing() situation, then
// the action is asked for.
struct ActionCase
{
    const char* what;
    ListAction action;
    // The situation comes in by reference so that the edit reaches the caller's copy. A lambda
    // taking it by value would still compile, but its change would be lost.
    std::function<void(ListFormSituation&)> change;
    bool enabled;
};

// Most cases change a single thing from the browsing situation, so a failing row points at the one
// condition that was misjudged. Cases with several changes are those where page, grid and state
// act together.
TEST(ListFormActions, AvailabilityFollowsRightsPageAndState)
{
    const QList<ActionCase> cases{
        {"add on the list", ListAction::AEkle, [](ListFormSituation&) {}, true},
        {"add without the right", ListAction::AEkle, [](ListFormSituation& s) { s.rights.Ekle = false; }, false},
        {"add to a read-only list", ListAction::AEkle, [](ListFormSituation& s) { s.canInsert = false; }, false},
        {"add on the record page without its grid", ListAction::AEkle,
         [](ListFormSituation& s) { s.page = ListPage::Record; }, false},
        {"add on the record grid", ListAction::AEkle,
         [](ListFormSituation& s) {
             // The record page alone turns adding off, as the case before shows. It is the visible
             // grid that turns it on again.
             s.page = ListPage::Record;
             s.recordGridShown = true;
         },
         true},
        {"add on the detail page", ListAction::AEkle, [](ListFormSituation& s) { s.page = ListPage::Detail; },
         false},
        {"edit a row", ListAction::AYenile, [](ListFormSituation&) {}, true},
        {"edit an empty list", ListAction::AYenile, [](ListFormSituation& s) { s.hasRow = false; }, false},
        {"edit while editing", ListAction::AYenile, [](ListFormSituation& s) { s.state = dsEdit; }, false},
        {"edit while inserting", ListAction::AYenile, [](ListFormSituation& s) { s.state = dsInsert; }, false},
        {"edit without the right", ListAction::AYenile, [](ListFormSituation& s) { s.rights.Yenile = false; },
         false},
        {"edit a list that takes no changes", ListAction::AYenile,
         [](ListFormSituation& s) { s.canModify = false; }, false},
        {"delete a row", ListAction::ASil, [](ListFormSituation&) {}, true},
        {"delete while editing", ListAction::ASil, [](ListFormSituation& s) { s.state = dsEdit; }, false},
        {"delete from a list that takes no deletes", ListAction::ASil,
         [](ListFormSituation& s) { s.canDelete = false; }, false},
        {"delete record-grid rows", ListAction::ASil,
         [](ListFormSituation& s) {
             s.page = ListPage::Record;
             s.recordGridShown = true;
             // On the list page dsEdit disables deleting. With the record grid shown the same
             // state must not, so this case sets both.
             s.state = dsEdit;
         },
         true},
        {"delete record-grid rows without the right", ListAction::ASil,
         [](ListFormSituation& s) {
             s.page = ListPage::Record;
             s.recordGridShown = true;
             // The grid lifts the limit set by the editing state, but not the one set by the
             // user's rights.
             s.rights.Sil = false;
         },
         false},
        {"pick a row", ListAction::ASec, [](ListFormSituation&) {}, true},
        {"pick without a row", ListAction::ASec, [](ListFormSituation& s) { s.hasRow = false; }, false},
        {"pick while inserting", ListAction::ASec, [](ListFormSituation& s) { s.state = dsInsert; }, false},
        {"pick without the right", ListAction::ASec, [](ListFormSituation& s) { s.rights.Sec = false; }, false},
        {"copy a row", ListAction::ACogalt, [](ListFormSituation&) {}, true},
        {"copy into a list that takes no inserts", ListAction::ACogalt,
         [](ListFormSituation& s) { s.canInsert = false; }, false},
        {"copy a record-grid row without the right", ListAction::ACogalt,
         [](ListFormSituation& s) {
             s.page = ListPage::Record;
             s.recordGridShown = true;
             s.rights.Cogalt = false;
         },
         false},
        {"copy a record-grid row", ListAction::ACogalt,
         [](ListFormSituation& s) {
             s.page = ListPage::Record;
             s.recordGridShown = true;
             // Copying in the record grid does not depend on hasRow, so the action stays enabled
             // even with the flag cleared.
             s.hasRow = false;
         },
         true},
        {"save while browsing", ListAction::AKaydet, [](ListFormSituation&) {}, false},
        {"save while editing", ListAction::AKaydet, [](ListFormSituation& s) { s.state = dsEdit; }, true},
        {"save while inserting", ListAction::AKaydet, [](ListFormSituation& s) { s.state = dsInsert; }, true},
        {"save a batch on the record page", ListAction::AKaydet,
         [](ListFormSituation& s) {
             // A batch makes saving possible although the state is not an editing one. It counts
             // on the record page only: the next case sets batch on the list page and expects the
             // action to be disabled.
             s.batch = true;
             s.page = ListPage::Record;
         },
         true},
        {"save a batch on the list page", ListAction::AKaydet, [](ListFormSituation& s) { s.batch = true; }, false},
        {"details from the list", ListAction::ADetay, [](ListFormSituation&) {}, true},
        {"details on the detail page", ListAction::ADetay, [](ListFormSituation& s) { s.page = ListPage::Detail; },
         false},
        {"details without the right", ListAction::ADetay, [](ListFormSituation& s) { s.rights.Detay = false; },
         false},
        {"first in the middle", ListAction::First, [](ListFormSituation&) {}, true},
        {"prior at the beginning", ListAction::Prior, [](ListFormSituation& s) { s.bof = true; }, false},
        {"next at the end", ListAction::Next, [](ListFormSituation& s) { s.eof = true; }, false},
        {"last at the beginning", ListAction::Last, [](ListFormSituation& s) { s.bof = true; }, true},
    };
    for (const ActionCase& c : cases) {
        // Each case starts from a new situation, so no change carries over into the next one.
        ListFormSituation s = Browsing();
        c.change(s);
        EXPECT_EQ(ActionEnabled(c.action, s), c.enabled) << c.what;
    }
}

// Splitting also trims and drops blanks, so a name never comes out empty.
TEST(ListFormRequired, NamesAreSplitAtCommas)
{
    // The trailing comma would leave an empty third piece; two names are expected.
    EXPECT_EQ(RequiredFieldNames(u"KODU,ADI,"_s), (QStringList{u"KODU"_s, u"ADI"_s}));
    // Three pieces come from this text, " KODU ", " " and "ADI". The middle one is blank after
    // trimming and is dropped, which leaves two.
    EXPECT_EQ(RequiredFieldNames(u" KODU , ,ADI"_s), (QStringList{u"KODU"_s, u"ADI"_s}));
    EXPECT_TRUE(RequiredFieldNames(QString()).isEmpty());
    EXPECT_TRUE(RequiredFieldNames(u","_s).isEmpty());
}

// The list form's rules against real tables: a counter-keyed STOK, a group table it
// refers to, and the users' rights.
class ListFormRulesDb : public FsdmTest
{
protected:
    void SetUp() override
    {
        FsdmTest::SetUp();
        // GoogleTest's skip and fatal failure only return from the function they occur in, so the
        // base SetUp can end early and control still arrives here. Without this check the
        // statements below would run after a setup that did not finish.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Holds one number per table name. No row is added here: the counter tests insert their
        // own, each with a number that suits its case.
        Db().Exec(u"CREATE TABLE SAYACLAR (TABLENAME NVARCHAR(50) NOT NULL PRIMARY KEY, SIRANO INT)"_s);
        Db().Exec(u"CREATE TABLE GRUP (GRUPID INT NOT NULL PRIMARY KEY, ADI NVARCHAR(20))"_s);
        // STOKID comes first because the copy rule treats the first field as the key. KODU is NOT
        // NULL for the missing value test, and GRUPID refers to GRUP for the delete test.
        Db().Exec(u"CREATE TABLE STOK (STOKID INT NOT NULL PRIMARY KEY, KODU NVARCHAR(20) NOT NULL, "
                  u"ADI NVARCHAR(50), GRUPID INT REFERENCES GRUP (GRUPID), OTOIDNO INT, ID INT, "
                  u"SIRA INT IDENTITY(1,1))"_s);
        // The group has to exist before the stock row that refers to it, or the foreign key would
        // refuse the second insert.
        Db().Exec(u"INSERT INTO GRUP (GRUPID, ADI) VALUES (1, 'İçecek')"_s);
        Db().Exec(u"INSERT INTO STOK (STOKID, KODU, ADI, GRUPID) VALUES (5, 'S5', 'Çay', 1)"_s);
    }

    // Opens a dataset on the table and keeps it alive for the whole test. The optional hook runs
    // once the table name is set but before the open, for settings that must be in place by then.
    TDDSet& Open(const QString& table, const std::function<void(TDDSet&)>& beforeOpen = {})
    {
        // The vector holds pointers, so a reference returned earlier stays valid when a later call
        // makes the vector grow.
        mDataSets.push_back(std::make_unique<TDDSet>(&Db()));
        TDDSet& ds = *mDataSets.back();
        ds.eTableName = table;
        if (beforeOpen)
            beforeOpen(ds);
        ds.Open();
        return ds;
    }

    // The error a post of the current row raises.
    std::optional<EDatabaseError> PostError(TDDSet& ds)
    {
        try {
            ds.Post();
        } catch (const EDatabaseError& error) {
            return error;
        }
        // A post that succeeds is recorded as a failure here, and the empty result then stops the
        // caller at its ASSERT_TRUE(error).
        ADD_FAILURE() << "the post went through";
        return std::nullopt;
    }

    std::vector<std::unique_ptr<TDDSet>> mDataSets;
    ScriptedDialogs mDialogs;
    // Must stay declared after mDialogs, because members are initialised in declaration order and
    // this one is built from it.
    DialogsScope mScope{mDialogs};
};

// CopyableField takes the field, whether it is the dataset's first one, and a list of names to
// leave out. The table's own fields are tried first, then fields built by hand for kinds the table
// lacks.
TEST_P(ListFormRulesDb, CopyLeavesOutKeysAndComputedFields)
{
    TDDSet& ds = Open(u"STOK"_s);
    const QStringList ignore{u"ADI"_s};
    struct Case
    {
        QString field;
        bool copied;
    };
    // STOKID falls out as the first field and ADI through the ignore list. OTOIDNO and ID are
    // neither first nor listed, yet they are refused as well.
    for (const Case& c : QList<Case>{{u"STOKID"_s, false},
                                     {u"KODU"_s, true},
                                     {u"ADI"_s, false},
                                     {u"GRUPID"_s, true},
                                     {u"OTOIDNO"_s, false},
                                     {u"ID"_s, false}}) {
        const TField* field = ds.FindField(c.field);
        ASSERT_NE(field, nullptr) << c.field.toStdString();
        // The pointer comparison is true for STOKID alone, the first column of the table.
        EXPECT_EQ(CopyableField(*field, field == ds.Fields().first(), ignore), c.copied) << c.field.toStdString();
    }
    const TField calculated(&ds, u"HESAP"_s, ftInteger, 0, fkCalculated);
    const TField lookup(&ds, u"GRUPADI"_s, ftString, 20, fkLookup);
    // This one is an ordinary data field, so it has to be refused for its ftAutoInc type, whereas
    // the two above are refused for their kind.
    const TField autoInc(&ds, u"SIRANO"_s, ftAutoInc, 0, fkData);
    EXPECT_FALSE(CopyableField(calculated, false, {}));
    EXPECT_FALSE(CopyableField(lookup, false, {}));
    EXPECT_FALSE(CopyableField(autoInc, false, {}));
    // The ignore list matches names exactly; GRUPID is no first field.
    EXPECT_TRUE(CopyableField(*ds.FindField(u"ADI"_s), false, {u"adi"_s}));
    EXPECT_TRUE(CopyableField(*ds.FindField(u"GRUPID"_s), false, {}));
    // The same field was accepted one line earlier; only the first-field flag differs.
    EXPECT_FALSE(CopyableField(*ds.FindField(u"GRUPID"_s), true, {}));
}

TEST_P(ListFormRulesDb, FirstEmptyRequiredFieldIsNamedByItsLabel)
{
    TDDSet& ds = Open(u"STOK"_s);
    ds.FieldByName(u"ADI"_s).SetDisplayLabel(u"Stok Adı"_s);
    ds.Insert();
    ds.FieldByName(u"KODU"_s).SetAsString(u"S6"_s);
    ds.FieldByName(u"ADI"_s).SetAsString(QString());
    // YOKALAN is not a column of STOK. It heads the list to show that an unknown name is passed
    // over rather than reported or dereferenced.
    const QStringList names = RequiredFieldNames(u"YOKALAN,KODU,ADI,GRUPID,"_s);
    // ADI and GRUPID are both empty at this point, and the one listed first is returned.
    TField* missing = MissingRequiredField(ds, names);
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->FieldName(), u"ADI"_s);
    // The text carries the display label set above, not the column name ADI.
    EXPECT_EQ(RequiredFieldText(*missing),
              u"Stok Adı Alanı Doldurulması Zorunludur. Lütfen Kaydetmeden Önce Bu Alanı Doldurunuz"_s);
    ds.FieldByName(u"ADI"_s).SetAsString(u"Su"_s);
    EXPECT_EQ(MissingRequiredField(ds, names)->FieldName(), u"GRUPID"_s);
    ds.FieldByName(u"GRUPID"_s).SetAsInteger(1);
    // Null means nothing is missing, although the unknown YOKALAN is still in the list.
    EXPECT_EQ(MissingRequiredField(ds, names), nullptr);
    ds.Cancel();
}

TEST_P(ListFormRulesDb, DuplicateCounterKeyRepairsAndSavesOnRetry)
{
    // A counter left behind the table, as after rows written by another program.
    Db().Exec(u"INSERT INTO SAYACLAR (TABLENAME, SIRANO) VALUES ('STOK', 5)"_s);
    TDDSet& ds = Open(u"STOK"_s);
    ds.Insert();
    // Insert has already drawn the key from the counter, and 5 is the key of the seeded row, so
    // the post is bound to clash.
    ASSERT_EQ(ds.FieldByName(u"STOKID"_s).AsInteger(), 5);
    ds.FieldByName(u"KODU"_s).SetAsString(u"S6"_s);
    const std::optional<EDatabaseError> error = PostError(ds);
    ASSERT_TRUE(error);
    const PostFailure failure = ClassifyPostFailure(*error, ds);
    EXPECT_EQ(failure.constraint, Constraint::Unique);
    // The repair flag tells the caller that a new counter value may cure the clash, which a plain
    // duplicate message would not.
    EXPECT_TRUE(failure.repairCounter);
    EXPECT_EQ(failure.message, u"Kayıt yapılamadı : Bu anahtarla bir kayıt zaten var."_s);

    // The order matters: the counter is moved past the highest key in the table first, and only
    // then is a number drawn. Drawn before the repair, it could clash again.
    RepairCounter(ds.TableNameFind(), ds.Fields().first()->FieldName(), &Db());
    // The failed post leaves the row pending with its old key 5, so the new number has to be
    // written into it. The highest key is 5, which makes the new one 6.
    ds.FieldByName(u"STOKID"_s).SetAsInteger(ds.SayacBul());
    ds.Post();
    EXPECT_EQ(Db().Scalar(u"SELECT KODU FROM STOK WHERE STOKID = 6"_s).toString(), u"S6"_s);
}

// Covers the repair and retry that the previous test does by hand, now inside
// PostRepairingCounter.
TEST_P(ListFormRulesDb, PostRepairsTheCounterAndRetriesOnce)
{
    // A second unique rule, on the code, gives the later part of the test a clash that no new key
    // can cure.
    Db().Exec(u"CREATE UNIQUE INDEX STOK_KODU ON STOK (KODU)"_s);
    Db().Exec(u"INSERT INTO SAYACLAR (TABLENAME, SIRANO) VALUES ('STOK', 2)"_s);
    // The table now holds keys 2 and 5 with the counter at 2. The repair has to reach 6; going
    // just one further to 3 would leave the counter behind key 5.
    Db().Exec(u"INSERT INTO STOK (STOKID, KODU) VALUES (2, 'S2')"_s);
    TDDSet& ds = Open(u"STOK"_s);

    ds.Insert();
    ASSERT_EQ(ds.FieldByName(u"STOKID"_s).AsInteger(), 2);
    ds.FieldByName(u"KODU"_s).SetAsString(u"S6"_s);
    PostRepairingCounter(ds);
    EXPECT_EQ(ds.State(), dsBrowse);
    EXPECT_EQ(Db().Scalar(u"SELECT KODU FROM STOK WHERE STOKID = 6"_s).toString(), u"S6"_s);

    // A row that still clashes after the repair (its code) is reported, not retried again.
    Db().Exec(u"UPDATE SAYACLAR SET SIRANO = 1 WHERE TABLENAME = 'STOK'"_s);
    // The counter hands out 1, which is free among keys 2, 5 and 6. It is the code S5 that clashes
    // with the seeded row.
    ds.Insert();
    ds.FieldByName(u"KODU"_s).SetAsString(u"S5"_s);
    try {
        PostRepairingCounter(ds);
        ADD_FAILURE() << "the post went through";
    } catch (const EDatabaseError& error) {
        EXPECT_EQ(error.ConstraintOf(), Constraint::Unique);
    }
    // The row stays in insert state after the second failure, so the user's entries are kept.
    EXPECT_EQ(ds.State(), dsInsert);
    // Key 7 shows that the repair did run, as 6 was the highest key, and that the retry used the
    // new number.
    EXPECT_EQ(ds.FieldByName(u"STOKID"_s).AsInteger(), 7);
    // The rows are S5, S2 and S6; the refused one left nothing behind.
    EXPECT_EQ(Db().Scalar(u"SELECT COUNT(*) FROM STOK"_s).toInt(), 3);
    ds.Cancel();
}

TEST_P(ListFormRulesDb, DuplicateOfAnotherKeyIsOnlyReported)
{
    // The key is a text typed by the user, not a number from SAYACLAR, so there is no counter to
    // repair.
    Db().Exec(u"CREATE TABLE DOVIZ (KODU NVARCHAR(5) NOT NULL PRIMARY KEY, ADI NVARCHAR(20))"_s);
    Db().Exec(u"INSERT INTO DOVIZ (KODU, ADI) VALUES ('TL', 'Lira')"_s);
    TDDSet& ds = Open(u"DOVIZ"_s);
    ds.Insert();
    ds.FieldByName(u"KODU"_s).SetAsString(u"TL"_s);
    const std::optional<EDatabaseError> error = PostError(ds);
    ASSERT_TRUE(error);
    const PostFailure failure = ClassifyPostFailure(*error, ds);
    EXPECT_EQ(failure.constraint, Constraint::Unique);
    EXPECT_FALSE(failure.repairCounter);
    EXPECT_EQ(ds.State(), dsInsert);
    // With no repair to try, the error goes straight on to the caller.
    EXPECT_THROW(PostRepairingCounter(ds), EDatabaseError);
    // A null result shows that no counter number was written for DOVIZ along the way.
    EXPECT_EQ(Db().Scalar(u"SELECT SIRANO FROM SAYACLAR WHERE TABLENAME = 'DOVIZ'"_s).isNull(), true);
}

TEST_P(ListFormRulesDb, MissingValueNamesTheFieldsLabel)
{
    TDDSet& ds = Open(u"STOK"_s);
    // Clears the requirement on the field itself, so that the column's NOT NULL in the database is
    // what refuses the row.
    ds.FieldByName(u"KODU"_s).SetRequired(false);
    ds.FieldByName(u"KODU"_s).SetDisplayLabel(u"Stok Kodu"_s);
    ds.Insert();
    ds.FieldByName(u"ADI"_s).SetAsString(u"Su"_s);
    const std::optional<EDatabaseError> error = PostError(ds);
    ASSERT_TRUE(error);
    const PostFailure failure = ClassifyPostFailure(*error, ds);
    EXPECT_EQ(failure.constraint, Constraint::NotNull);
    EXPECT_FALSE(failure.repairCounter);
    // The message names the column by its label, Stok Kodu, so the classifier has to find the
    // field in the dataset from the error.
    EXPECT_EQ(failure.message, u"Kayıt yapılamadı : Stok Kodu alanını doldurmak zorundasınız!"_s);
}

TEST_P(ListFormRulesDb, DeletingAReferredRowNamesTheReferringTable)
{
    TDDSet& ds = Open(u"GRUP"_s);
    std::optional<EDatabaseError> error;
    try {
        // The dataset stands on group 1, its only row, and stock row 5 refers to it.
        ds.Delete();
    } catch (const EDatabaseError& e) {
        error = e;
    }
    ASSERT_TRUE(error);
    QStringList tables;
    // The names of the referring tables are looked up through the dialect and handed to the
    // classifier, which puts them into the message.
    for (const ForeignKeyRef& ref : DialectFor(Db()).ReferencingTables(Db(), u"GRUP"_s))
        tables.append(ref.table);
    const PostFailure failure = ClassifyDeleteFailure(*error, tables);
    EXPECT_EQ(failure.constraint, Constraint::ForeignKey);
    EXPECT_EQ(failure.message,
              u"Silinen kayıtla ilişkili kayıtlar olduğu için kayıt silinemiyor! İlişkili tablo: STOK"_s);
    EXPECT_EQ(Db().Scalar(u"SELECT COUNT(*) FROM GRUP"_s).toInt(), 1);
}

TEST_P(ListFormRulesDb, RecordRightsComeFromTheRightsRow)
{
    Db().Exec(u"CREATE TABLE USERD (USERDID INT IDENTITY(1,1) NOT NULL PRIMARY KEY, USERID INT, "
              u"FGRUBU NVARCHAR(15), KODU NVARCHAR(15), FORM NVARCHAR(100), GORUNTULE BIT, LISTE BIT, "
              u"EKLE BIT, YENILE BIT, SIL BIT, SEC BIT, COGALT BIT, YAZDIR BIT, DETAY BIT, RAPOR BIT)"_s);
    // The columns are not in the order of the table: RAPOR comes before DETAY here. ALI gets
    // LISTE, EKLE, SEC, YAZDIR and DETAY, and is denied the others.
    Db().Exec(u"INSERT INTO USERD (KODU, FORM, LISTE, EKLE, YENILE, SIL, SEC, COGALT, YAZDIR, RAPOR, DETAY, "
              u"GORUNTULE) VALUES ('ALI', 'STOK KARTLARI', 1, 1, 0, 0, 1, 0, 1, 0, 1, 0)"_s);
    RightsFormColumn = u" FORM "_s;
    RightsActive = true;
    UserLevel = 0;
    // The settings above are globals and rights are cached, so the cache is emptied before reading
    // to keep earlier answers out.
    RightsCacheClear();
    const ListFormRights held = ReadListFormRights(u"ALI"_s, u"Stok Kartları"_s);
    EXPECT_TRUE(held.Ekle);
    EXPECT_FALSE(held.Yenile);
    EXPECT_FALSE(held.Sil);
    EXPECT_TRUE(held.Sec);
    EXPECT_FALSE(held.Cogalt);
    EXPECT_TRUE(held.Yazdir);
    EXPECT_FALSE(held.Rapor);
    EXPECT_TRUE(held.Detay);

    // With rights switched off, the four rights denied above are all granted. The cache is not
    // cleared in between, so the switch has to take effect by itself.
    RightsActive = false;
    const ListFormRights all = ReadListFormRights(u"ALI"_s, u"Stok Kartları"_s);
    EXPECT_TRUE(all.Yenile && all.Sil && all.Cogalt && all.Rapor);
    // Turns rights on again and drops the cached answers, since both outlive this test.
    RightsActive = true;
    RightsCacheClear();
}

// TEST_P only defines the tests; they run once the suite is instantiated with its parameters.
KAVIX_BOTH_BACKENDS(ListFormRulesDb);

} // namespace

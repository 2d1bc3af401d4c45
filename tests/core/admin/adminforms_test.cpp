/*
 * Checks the rules behind the editors for settings, rights and the form list: which rows a
 * condition selects, which rights rows are added for users and groups, and which edits are
 * refused. The parameterised tests share a fixture that creates the tables and empties the rights
 * cache, then insert the rows they need. Conditions carry their text and named values separately
 * and are run through a TDDSet filter. Refusals come back as an optional text, where a value means
 * refused and no value means allowed. UserLevel and the fixture's current user are state the
 * rights checks read, so tests set them before asking. The last two tests need no database.
 */
#include "adminforms.h"

#include "appglobals.h"
#include "dbtest.h"
#include "eabort.h"
#include "rights.h"
#include "schemabuilder.h"
#include "settings.h"
#include "tabledefs.h"
#include "tddset.h"
#include "tfield.h"
#include "tfsdm.h"
#include "tsorvanadb.h"

#include <QSqlQuery>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

class AdminForms : public FsdmTest
{
protected:
    void SetUp() override
    {
        FsdmTest::SetUp();
        // A skip or a fatal failure in the base SetUp only leaves that function, so it has to be
        // tested here; otherwise the table creation below would run on a database that was not set
        // up.
        if (IsSkipped() || HasFatalFailure())
            return;
        std::vector<const schema::TableDef*> tables;
        for (const char* name : {"SAYACLAR", "CONFIG", "USER", "USERD", "FORMLAR"})
            tables.push_back(schema::FindTable(name));
        CreateTablesOfForm(tables, Db());
        // The cache is cleared without naming a database, so rights read by an earlier test could
        // otherwise answer for the new, empty tables. TearDown clears it again, so that nothing
        // from this test reaches the next one.
        RightsCacheClear();
    }
    void TearDown() override
    {
        RightsCacheClear();
        FsdmTest::TearDown();
    }

    void AddConfig(const QString& program, const QString& section, const QString& key)
    {
        Db().Exec(u"INSERT INTO CONFIG (PROGNAME, SECTIONSTR, KEYNAME, VALUESTR) VALUES (?, ?, ?, '1')"_s,
                  {program, section, key});
    }
    // `group` goes to YGRUBU: 1 makes the row a group, while 0 and NULL both leave it a user. The
    // code doubles as the name.
    void AddUser(const QString& code, int level, const QVariant& group)
    {
        Db().Exec(u"INSERT INTO [USER] (KODU, ADI, YETKISI, YGRUBU) VALUES (?, ?, ?, ?)"_s,
                  {code, code, level, group});
    }
    // The KEYNAME of the CONFIG rows `condition` selects, in key order.
    QStringList ConfigKeys(const SqlCondition& condition)
    {
        // Goes through TDDSet rather than a plain query, so a condition is proved the way an
        // editor uses it: the text as filter and the values bound by name. All of these must be
        // set before Open.
        TDDSet list(&Db());
        list.eTableName = u"CONFIG"_s;
        list.eFilter = condition.text;
        list.eFilterParams = condition.params;
        list.eOrder = u"KEYNAME"_s;
        list.Open();
        QStringList keys;
        for (list.First(); !list.Eof(); list.Next())
            keys.append(list.FieldByName(u"KEYNAME"_s).AsString());
        return keys;
    }
    // One USERD row reduced to its form and the names of its non-zero rights, so a test can
    // compare a whole set of rights at once.
    struct RightsRow
    {
        QString form;
        QStringList held;
    };
    // The rights rows of `code`, by form, with the names of the rights they hold.
    QList<RightsRow> RightsOf(const QString& code)
    {
        QList<RightsRow> rows;
        QSqlQuery q = Db().Exec(
            u"SELECT FORM, LISTE, EKLE, YENILE, SIL, SEC, COGALT, YAZDIR, DETAY, RAPOR, GORUNTULE FROM USERD "
            u"WHERE KODU = ? ORDER BY FORM"_s,
            {code});
        // Must stay in the order of the SELECT above. FORM is column 0, so names[i] belongs to
        // column i + 1; a name out of place would report one right as another.
        const QStringList names{u"LISTE"_s,  u"EKLE"_s,   u"YENILE"_s, u"SIL"_s,   u"SEC"_s,
                                u"COGALT"_s, u"YAZDIR"_s, u"DETAY"_s,  u"RAPOR"_s, u"GORUNTULE"_s};
        while (q.next()) {
            RightsRow row{q.value(0).toString(), {}};
            for (int i = 0; i < names.size(); ++i) {
                // A NULL right reads as 0 and so counts as not held.
                if (q.value(i + 1).toInt() != 0)
                    row.held.append(names[i]);
            }
            rows.append(row);
        }
        return rows;
    }
};

TEST_P(AdminForms, EditorConditionsBindTheirValuesAndMatchNamesLiterally)
{
    // The rows come in near pairs. PC_1 and PCX1 differ only where an unescaped underscore in a
    // LIKE pattern would match both, and "Masa Listesi %50" and "Masa Listesi Renk" are told apart
    // only if the percent sign is taken literally. The OTEL row shares its section with the first
    // one, so it shows up if the program name is not part of the condition.
    AddConfig(u"KAVIX"_s, u"PC_1-Genel"_s, u"a"_s);
    AddConfig(u"KAVIX"_s, u"PCX1-Genel"_s, u"b"_s);
    AddConfig(u"KAVIX"_s, u"O'Brien-Genel"_s, u"c"_s);
    AddConfig(u"KAVIX"_s, u"Genel"_s, u"d"_s);
    AddConfig(u"OTEL"_s, u"PC_1-Genel"_s, u"e"_s);
    AddConfig(u"KAVIX"_s, u"Masa Listesi %50"_s, u"f"_s);
    AddConfig(u"KAVIX"_s, u"Masa Listesi Renk"_s, u"g"_s);
    AddConfig(u"O'Brien"_s, u"Genel"_s, u"h"_s);

    struct Case
    {
        const char* name;
        SqlCondition condition;
        QStringList keys;
    };
    // A computer is matched without regard to case ("pcx1" finds PCX1-Genel), and its name as a
    // whole: "%" selects nothing, where a live wildcard would select a, b and c. The section
    // "Genel" with no computer before it never belongs to a station.
    const Case cases[] = {
        {"program", ConfigEditorCondition(u"KAVIX"_s), {u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"f"_s, u"g"_s}},
        {"program with a quote", ConfigEditorCondition(u"O'Brien"_s), {u"h"_s}},
        {"computer with an underscore", StationConfigEditorCondition(u"KAVIX"_s, u"PC_1"_s), {u"a"_s}},
        {"computer with a quote", StationConfigEditorCondition(u"KAVIX"_s, u"O'Brien"_s), {u"c"_s}},
        {"computer of another case", StationConfigEditorCondition(u"KAVIX"_s, u"pcx1"_s), {u"b"_s}},
        {"computer with a wildcard", StationConfigEditorCondition(u"KAVIX"_s, u"%"_s), {}},
        {"form caption", FormSettingsEditorCondition(u"KAVIX"_s, u"Masa Listesi"_s), {u"f"_s, u"g"_s}},
        {"form caption with a percent", FormSettingsEditorCondition(u"KAVIX"_s, u"Masa Listesi %"_s), {u"f"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A value found in the condition's text would mean it was pasted in instead of bound, and
        // a name such as O'Brien would then end the SQL string early.
        for (const QVariant& value : c.condition.params)
            EXPECT_FALSE(c.condition.text.contains(value.toString())) << c.condition.text.toStdString();
        EXPECT_EQ(ConfigKeys(c.condition), c.keys);
    }
}

TEST_P(AdminForms, OtherConditionsNameTheirRowsByKey)
{
    // The form key is made from the caption: the "&" is dropped, Turkish letters become plain ones
    // and all is upper case. Each form has two keys, its own and the same with " MENU" added, so
    // the condition has to name both.
    const SqlCondition rights = RightsEditorCondition(u"&Garson Seçimi"_s);
    EXPECT_EQ(rights.text, u"(FORM = :ADM1 OR FORM = :ADM2)"_s);
    EXPECT_EQ(rights.params.value(u"ADM1"_s), u"GARSON SECIMI"_s);
    EXPECT_EQ(rights.params.value(u"ADM2"_s), u"GARSON SECIMI MENU"_s);

    // The lower-case i turns into a plain I, not the dotted capital of Turkish, or the name would
    // not equal the stored FORMADI.
    const SqlCondition form = FormListCondition(u"fMasaListesi"_s);
    EXPECT_EQ(form.text, u"FORMADI = :ADM1"_s);
    EXPECT_EQ(form.params.value(u"ADM1"_s), u"FMASALISTESI"_s);
}

TEST_P(AdminForms, AddingUsersAndGroupsTwiceAddsEachOnce)
{
    // ali has group flag 0 and ayşe NULL, so both ways of storing a user are covered; KASA and
    // MUDUR are groups.
    AddUser(u"ali"_s, 1, 0);
    AddUser(u"ayşe"_s, 5, QVariant());
    AddUser(u"KASA"_s, 2, 1);
    AddUser(u"MUDUR"_s, 4, 1);
    const QString caption = u"Garson Seçimi"_s;

    // Each call returns the number of rows it added: two users times two form keys makes 4, and
    // the same for the two groups. The repeat returns 0 because the rows now exist.
    EXPECT_EQ(AddMissingUserRights(Db(), caption), 4);
    EXPECT_EQ(AddMissingUserRights(Db(), caption), 0);
    EXPECT_EQ(AddMissingGroupRights(Db(), caption), 4);
    EXPECT_EQ(AddMissingGroupRights(Db(), caption), 0);

    // GORUNTULE is left out on purpose: the held rights are compared as a whole list, so a new row
    // that granted it would fail.
    const QStringList nine{u"LISTE"_s, u"EKLE"_s,   u"YENILE"_s, u"SIL"_s,  u"SEC"_s,
                           u"COGALT"_s, u"YAZDIR"_s, u"DETAY"_s,  u"RAPOR"_s};
    struct Expected
    {
        QString code;
        QStringList held;
    };
    // Users get the nine rights at level 1 as well as at level 5. For groups the level counts:
    // KASA at level 2 goes without YENILE, SIL and COGALT, while MUDUR at level 4 gets all nine.
    const Expected expected[] = {
        {u"ali"_s, nine},
        {u"ayşe"_s, nine},
        {u"KASA"_s, {u"LISTE"_s, u"EKLE"_s, u"SEC"_s, u"YAZDIR"_s, u"DETAY"_s, u"RAPOR"_s}},
        {u"MUDUR"_s, nine},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.code.toStdString());
        const QList<RightsRow> rows = RightsOf(e.code);
        ASSERT_EQ(rows.size(), 2);
        EXPECT_EQ(rows[0].form, u"GARSON SECIMI"_s);
        EXPECT_EQ(rows[1].form, u"GARSON SECIMI MENU"_s);
        for (const RightsRow& row : rows)
            EXPECT_EQ(row.held, e.held);
    }

    // The rows added are the ones the rights checks read.
    UserLevel = 0;
    EXPECT_TRUE(HasFormRight(u"KASA"_s, caption, FormRight::Ekle));
    EXPECT_FALSE(HasFormRight(u"KASA"_s, caption, FormRight::Yenile));
}

TEST_P(AdminForms, SqlPiecesOfTheFormListNeedTheDesignRight)
{
    // TABSQL starts filled and EFILTER starts NULL, so the cases can change, empty or repeat a
    // stored query as well as fill in a missing one.
    Db().Exec(u"INSERT INTO FORMLAR (FORMADI, CAPTION, TABSQL, EFILTER) VALUES ('FMASA', 'Masalar', "
              u"'SELECT KODU FROM MASA', NULL)"_s);
    TDDSet list(&Db());
    list.eTableName = u"FORMLAR"_s;
    list.Open();
    ASSERT_FALSE(list.IsEmpty());

    struct Case
    {
        const char* name;
        QString column;
        QVariant value;
        bool designRight;
        bool refused;
    };
    // What counts is a difference from the stored value, not whether the field was set: writing
    // the same TABSQL again passes, and emptying it is refused like any other change. CAPTION and
    // MAXKAYIT are not SQL pieces and stay open to everybody.
    const Case cases[] = {
        {"caption without the right", u"CAPTION"_s, u"Masa Listesi"_s, false, false},
        {"row limit without the right", u"MAXKAYIT"_s, 500, false, false},
        {"tab query without the right", u"TABSQL"_s, u"SELECT 1; DROP TABLE USERD"_s, false, true},
        {"tab query emptied without the right", u"TABSQL"_s, QVariant(), false, true},
        {"tab query unchanged", u"TABSQL"_s, u"SELECT KODU FROM MASA"_s, false, false},
        {"filter without the right", u"EFILTER"_s, u"1=1"_s, false, true},
        {"detail table without the right", u"DETAYTABLO"_s, u"USERD"_s, false, true},
        {"date field without the right", u"TARIHALANI"_s, u"TARIH"_s, false, true},
        {"labels without the right", u"ETIKETLER"_s, u"LCount=Kayıt;"_s, false, true},
        {"filter with the right", u"EFILTER"_s, u"1=1"_s, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        list.Edit();
        list.FieldByName(c.column).SetValue(c.value);
        const std::optional<QString> refusal = FormListPostRefusal(list, c.designRight);
        EXPECT_EQ(refusal.has_value(), c.refused);
        if (refusal) {
            EXPECT_TRUE(refusal->contains(c.column)) << refusal->toStdString();
        }
        // Dropping the edit brings the stored values back, so each case is compared with the
        // inserted row and not with the case before it.
        list.Cancel();
    }

    // A new row: its SQL pieces count when they are filled in.
    list.Append();
    // The row limit arrives as text and ends up as the number 250. The defaults fill no SQL piece,
    // which is why the untouched new row is accepted without the design right.
    FormListNewRecord(list, u"250"_s);
    EXPECT_EQ(list.FieldByName(u"CLASSNAME"_s).AsString(), u"TFStdDev"_s);
    EXPECT_EQ(list.FieldByName(u"MAXKAYIT"_s).AsInteger(), 250);
    EXPECT_EQ(list.FieldByName(u"TASARIMAKTIF"_s).AsInteger(), 1);
    EXPECT_FALSE(FormListPostRefusal(list, false).has_value());
    list.FieldByName(u"MASTERKEY"_s).SetAsString(u"MASAID"_s);
    EXPECT_EQ(ChangedSqlPieceColumns(list), QStringList{u"MASTERKEY"_s});
    EXPECT_TRUE(FormListPostRefusal(list, false).has_value());
    list.Cancel();
}

TEST_P(AdminForms, SettingsRowsKeepToTheirColumns)
{
    TDDSet list(&Db());
    list.eTableName = u"CONFIG"_s;
    list.Open();
    struct Case
    {
        const char* name;
        QString section;
        QString key;
        QString value;
        bool refused;
    };
    // The limit of 200 counts characters, not bytes: 200 times "ş" passes although it takes 400
    // bytes in UTF-8. A key of blanks counts as no key, while an empty value is allowed.
    const Case cases[] = {
        {"a setting", u"Genel"_s, u"Renk"_s, u"mavi"_s, false},
        {"an empty value", u"Genel"_s, u"Renk"_s, QString(), false},
        {"no section", QString(), u"Renk"_s, u"mavi"_s, true},
        {"no key", u"Genel"_s, u"  "_s, u"mavi"_s, true},
        {"a value of 200", u"Genel"_s, u"Renk"_s, QString(200, u'ş'), false},
        {"a value of 201", u"Genel"_s, u"Renk"_s, QString(201, u'ş'), true},
        {"a key of 201", u"Genel"_s, QString(201, u'k'), u"mavi"_s, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        list.Append();
        ConfigNewRecord(list, u"KAVIX"_s);
        EXPECT_EQ(list.FieldByName(u"PROGNAME"_s).AsString(), u"KAVIX"_s);
        // Text past a column's width is refused as it is set; the row's own check does the rest.
        bool refused = false;
        // There are two ways to be refused. When a setter throws, the fields after it stay unset,
        // so the row's own check is skipped below and cannot blur the result.
        try {
            list.FieldByName(u"SECTIONSTR"_s).SetAsString(c.section);
            list.FieldByName(u"KEYNAME"_s).SetAsString(c.key);
            list.FieldByName(u"VALUESTR"_s).SetAsString(c.value);
        } catch (const ESystemError& e) {
            refused = true;
            EXPECT_TRUE(e.Message().endsWith(u" en fazla 200 karakter olabilir."_s)) << e.Message().toStdString();
        }
        if (!refused)
            refused = ConfigRowRefusal(list).has_value();
        EXPECT_EQ(refused, c.refused);
        list.Cancel();
    }
}

TEST_P(AdminForms, DesignRightComesFromItsRowElseFromTheLevel)
{
    Db().Exec(u"INSERT INTO USERD (KODU, FORM, YENILE) VALUES ('ali', 'FORM TASARIMI', 1)"_s);
    Db().Exec(u"INSERT INTO USERD (KODU, FORM, YENILE) VALUES ('veli', 'FORM TASARIMI', 0)"_s);
    struct Case
    {
        const char* name;
        QString user;
        int level;
        bool held;
    };
    // A row decides on its own, even against the level: veli has YENILE 0 and is denied at level
    // 9. Only a user without a row is judged by level, where 9 is enough and 8 is not.
    const Case cases[] = {
        {"row with right 3", u"ali"_s, 1, true},
        {"row without right 3", u"veli"_s, 9, false},
        {"no row, level 9", u"can"_s, 9, true},
        {"no row, level 8", u"can"_s, 8, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // CurrentRightsEditorUser takes no arguments and works from the current user and
        // UserLevel, so both must be set before the call.
        Fsdm().User = c.user;
        UserLevel = c.level;
        EXPECT_EQ(CurrentRightsEditorUser().hasDesignRight, c.held);
    }
}

TEST_P(AdminForms, LevelOfAUserOrGroup)
{
    AddUser(u"KASA"_s, 3, 1);
    EXPECT_EQ(RightsCodeLevel(Db(), u"KASA"_s), 3);
    // Case and a trailing blank do not matter when a code is looked up; an unknown code gives
    // level 0 rather than an error.
    EXPECT_EQ(RightsCodeLevel(Db(), u"kasa "_s), 3);
    EXPECT_EQ(RightsCodeLevel(Db(), u"YOK"_s), 0);
}

KAVIX_BOTH_BACKENDS(AdminForms);

TEST(RightsEditorRules, WhoMayChangeWhoseRights)
{
    // The two editors differ only in the design right, the last value, so any difference between
    // their results comes from it.
    const RightsEditorUser clerk{u"ali"_s, u"KASA"_s, 3, false};
    const RightsEditorUser designer{u"ali"_s, u"KASA"_s, 3, true};
    struct Case
    {
        const char* name;
        RightsEditorUser editor;
        QString code;
        int codeLevel;
        bool refused;
    };
    // Without the design right a code may be changed up to the editor's own level: 3 against 3
    // passes, 4 is refused. One's own user and group are refused even at level 1, compared without
    // case or outer blanks. The design right lifts both rules.
    const Case cases[] = {
        {"a user of a lower level", clerk, u"veli"_s, 2, false},
        {"a user of the same level", clerk, u"veli"_s, 3, false},
        {"a user of a higher level", clerk, u"mudur"_s, 4, true},
        {"one's own row", clerk, u"ALI"_s, 1, true},
        {"one's own group", clerk, u" kasa"_s, 1, true},
        {"with the design right, a higher level", designer, u"mudur"_s, 9, false},
        {"with the design right, one's own row", designer, u"ali"_s, 3, false},
        {"no user logged in", RightsEditorUser{{}, {}, 3, false}, u"veli"_s, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RightsRowRefusal(c.editor, c.code, c.codeLevel).has_value(), c.refused);
    }
    // Changing rights in bulk has no single code to compare levels with, so the design right alone
    // decides.
    EXPECT_TRUE(RightsBulkRefusal(clerk).has_value());
    EXPECT_FALSE(RightsBulkRefusal(designer).has_value());
}

TEST(RightsEditorRules, TitleNamesTheForm)
{
    EXPECT_EQ(RightsEditorTitle(u"Masa Listesi"_s), u"Masa Listesi Yetkileri"_s);
}

} // namespace

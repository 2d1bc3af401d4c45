/*
 * Checks a wizard that turns a chosen table, its ticked fields and its sort fields into a SELECT
 * statement, at three levels. The statement builder is tested as a plain function over text, the
 * ticking and ordering rules on a choice object without widgets, and the finished form against a
 * database. The form tests queue a script first and then call ShowWizard, so the script works on
 * live widgets while the form is open. In the accepted case the text the wizard hands back is
 * executed and its rows are compared.
 */
#include "tfreportingtablewizard.h"

#include "designtestsupport.h"
#include "reportingfixture.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QSqlQuery>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Stands in for a database's list of reserved words, so the builder can be tested without a
// connection. BuildWizardSql takes it as a predicate and brackets a name it accepts: USER becomes
// [USER], while KODU stays bare.
bool Reserved(QStringView word)
{
    return word.compare(u"USER", Qt::CaseInsensitive) == 0 || word.compare(u"ORDER", Qt::CaseInsensitive) == 0;
}

TEST(TableWizardSql, NamesAndStatements)
{
    struct Case
    {
        const char* name;
        QString table;
        QStringList fields;
        QStringList sorts;
        QString sql;
    };
    // Names of plain ASCII letters and digits stay bare unless they start with a digit or are
    // reserved, so A1 is bare but 1A and ÜRÜN are bracketed. A closing bracket inside a name is
    // doubled because a single one would end the quoted name. Empty sort entries are skipped
    // without disturbing the order of the rest.
    const Case cases[] = {
        {"two fields and a sort", u"STOCK"_s, {u"NAME"_s, u"CODE"_s}, {u"CODE"_s},
         u"SELECT TOP 100 PERCENT \n     NAME,CODE  \nFROM STOCK\nORDER BY CODE"_s},
        {"no sort", u"STOCK"_s, {u"NAME"_s}, {QString(), QString()},
         u"SELECT TOP 100 PERCENT \n     NAME  \nFROM STOCK"_s},
        {"sorts in box order, gaps skipped", u"STOCK"_s, {u"NAME"_s}, {QString(), u"B"_s, QString(), u"A"_s},
         u"SELECT TOP 100 PERCENT \n     NAME  \nFROM STOCK\nORDER BY B,A"_s},
        {"blank, comma and quote", u"MY TABLE"_s, {u"A B"_s, u"X,Y"_s, u"Q\"R"_s}, {},
         u"SELECT TOP 100 PERCENT \n     [A B],[X,Y],[Q\"R]  \nFROM [MY TABLE]"_s},
        {"reserved words", u"USER"_s, {u"ORDER"_s, u"KODU"_s}, {u"ORDER"_s},
         u"SELECT TOP 100 PERCENT \n     [ORDER],KODU  \nFROM [USER]\nORDER BY [ORDER]"_s},
        {"Turkish letters", u"ÜRÜN"_s, {u"ADI"_s, u"FİYAT"_s}, {},
         u"SELECT TOP 100 PERCENT \n     ADI,[FİYAT]  \nFROM [ÜRÜN]"_s},
        {"a closing bracket is doubled", u"T"_s, {u"A]B"_s}, {}, u"SELECT TOP 100 PERCENT \n     [A]]B]  \nFROM T"_s},
        {"a leading digit", u"T"_s, {u"1A"_s, u"A1"_s}, {}, u"SELECT TOP 100 PERCENT \n     [1A],A1  \nFROM T"_s},
        {"no field gives no statement", u"STOCK"_s, {}, {u"CODE"_s}, QString()},
        {"no table gives no statement", QString(), {u"NAME"_s}, {}, QString()},
    };
    // The text is compared to the character, including the two spaces that end the field line
    // before FROM.
    for (const Case& c : cases)
        EXPECT_EQ(BuildWizardSql(c.table, c.fields, c.sorts, Reserved), c.sql) << c.name;
}

TEST(TableWizardChoice, TickingFieldsAndAll)
{
    TableWizardChoice choice;
    choice.SetFields({u"KODU"_s, u"ADI"_s, u"FIYAT"_s});
    // The list is sorted by name behind the all item, while the table's order stays KODU, ADI,
    // FIYAT. The numbers passed to Tick are list positions, so KODU is 3 although it is the
    // table's first field.
    EXPECT_EQ(choice.Items(), (QStringList{u"* (Tümü)"_s, u"ADI"_s, u"FIYAT"_s, u"KODU"_s}));

    choice.Tick(3, true); // KODU
    choice.Tick(1, true); // ADI
    EXPECT_EQ(choice.Chosen(), (QStringList{u"KODU"_s, u"ADI"_s})) << "in ticking order";
    choice.Tick(3, false);
    EXPECT_EQ(choice.Chosen(), QStringList{u"ADI"_s});
    // Ticking KODU again puts it at the end, so the choice is now ADI, KODU.
    choice.Tick(3, true);

    // The single ticks survive underneath, which is why unticking this item later brings back ADI
    // and KODU but not FIYAT.
    choice.Tick(TableWizardChoice::kAllItem, true);
    EXPECT_EQ(choice.Chosen(), (QStringList{u"KODU"_s, u"ADI"_s, u"FIYAT"_s})) << "the table's own order";
    for (int item = 1; item < choice.ItemCount(); ++item)
        EXPECT_FALSE(choice.ItemEnabled(item)) << item;
    choice.Tick(1, false);
    EXPECT_TRUE(choice.Ticked(1)) << "a disabled item does not change";
    EXPECT_FALSE(choice.CanRemove(0));

    choice.Tick(TableWizardChoice::kAllItem, false);
    EXPECT_EQ(choice.Chosen(), (QStringList{u"ADI"_s, u"KODU"_s})) << "the single choices, in list order";
    EXPECT_TRUE(choice.ItemEnabled(2));

    choice.SetFields({u"X"_s});
    EXPECT_TRUE(choice.Chosen().isEmpty()) << "a new table forgets the choice";
    EXPECT_FALSE(choice.Ticked(1));
}

TEST(TableWizardChoice, MovingAndRemoving)
{
    TableWizardChoice choice;
    choice.SetFields({u"A"_s, u"B"_s, u"C"_s});
    for (int item = 1; item <= 3; ++item)
        choice.Tick(item, true);
    // Rows here are positions in the chosen list and start at 0, unlike the item numbers given to
    // Tick, where 0 is the all item. A Qt list reports -1 when no row is current, so that value
    // has to be refused too.
    EXPECT_FALSE(choice.CanMoveUp(0));
    EXPECT_FALSE(choice.CanMoveDown(2));
    EXPECT_FALSE(choice.CanMoveUp(-1));
    // A move returns the field's new row, or -1 if it cannot move. C goes from row 2 to 1, then A
    // from row 0 to 1, which leaves B last.
    EXPECT_EQ(choice.MoveUp(2), 1);
    EXPECT_EQ(choice.Chosen(), (QStringList{u"A"_s, u"C"_s, u"B"_s}));
    EXPECT_EQ(choice.MoveDown(0), 1);
    EXPECT_EQ(choice.Chosen(), (QStringList{u"C"_s, u"A"_s, u"B"_s}));
    EXPECT_EQ(choice.MoveDown(2), -1);
    choice.Remove(1);
    EXPECT_EQ(choice.Chosen(), (QStringList{u"C"_s, u"B"_s}));
    EXPECT_FALSE(choice.Ticked(1)) << "the removed field's item is unticked";
}

class TableWizardDb : public ReportingFixture
{
protected:
    void SetUp() override
    {
        ReportingFixture::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be checked here before the database is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        // ORDER is a reserved word and FİYAT has a non-ASCII letter, so both need brackets to
        // survive in the generated statement. The rows are inserted in the opposite order to their
        // ORDER values, so that sorting makes a visible difference.
        Db().Exec(u"CREATE TABLE WIZSTOK (KODU NVARCHAR(10), ADI NVARCHAR(40), [ORDER] INT, [FİYAT] FLOAT)"_s);
        Db().Exec(u"INSERT INTO WIZSTOK (KODU, ADI, [ORDER], [FİYAT]) VALUES ('B', 'Bira', 2, 5)"_s);
        Db().Exec(u"INSERT INTO WIZSTOK (KODU, ADI, [ORDER], [FİYAT]) VALUES ('A', 'Ayran', 1, 3)"_s);
    }
};

TEST_P(TableWizardDb, TheWizardWritesAStatementThatRuns)
{
    QString result = u"kept"_s;
    mDialogs.QueueModalForm(u"TFReportingTableWizard"_s, QDialog::Rejected);
    EXPECT_FALSE(TFReportingTableWizard::ShowWizard(Db(), result));
    EXPECT_EQ(result, u"kept"_s) << "cancel leaves the text";

    // The script must be queued before ShowWizard is called. A failed ASSERT inside it leaves only
    // the lambda, not the test.
    mDialogs.QueueModalForm(u"TFReportingTableWizard"_s, QDialog::Accepted, [] {
        QWidget* form = TopLevelNamed(u"TFReportingTableWizard"_s);
        ASSERT_NE(form, nullptr);
        auto* tables = Control<QComboBox>(*form, u"txtTables"_s);
        auto* ok = Control<QPushButton>(*form, u"btnOk"_s);
        const int index = tables->findText(u"WIZSTOK"_s, Qt::MatchFixedString);
        ASSERT_GE(index, 0);
        tables->setCurrentIndex(index);
        EXPECT_FALSE(ok->isEnabled()) << "no field chosen";
        auto* fields = Control<QListWidget>(*form, u"lstFields"_s);
        ASSERT_EQ(fields->count(), 5);
        EXPECT_EQ(fields->item(0)->text(), u"* (Tümü)"_s);
        // Item 0 is left alone because it would choose the whole table. Ticking from top to bottom
        // makes ADI, which sorts first, the first chosen field, and the query below reads its
        // names from column 0.
        for (int i = 1; i < fields->count(); ++i) {
            const QString text = fields->item(i)->text().toUpper();
            if (text == u"ADI"_s || text == u"ORDER"_s || text == u"FİYAT"_s)
                fields->item(i)->setCheckState(Qt::Checked);
        }
        EXPECT_TRUE(ok->isEnabled());
        auto* chosen = Control<QListWidget>(*form, u"lstVisibleFlds"_s);
        ASSERT_EQ(chosen->count(), 3);
        // Moving the last of three fields up leaves ADI in row 0, and the selection has to follow
        // the moved field to row 1.
        chosen->setCurrentRow(2);
        Control<QAction>(*form, u"AUp"_s)->trigger();
        EXPECT_EQ(chosen->currentRow(), 1);
        auto* sort = Control<QComboBox>(*form, u"txtSort1"_s);
        sort->setCurrentIndex(sort->findText(u"ORDER"_s, Qt::MatchFixedString));
    });
    ASSERT_TRUE(TFReportingTableWizard::ShowWizard(Db(), result));
    EXPECT_TRUE(result.startsWith(u"SELECT TOP 100 PERCENT \n     "_s)) << result.toStdString();
    EXPECT_TRUE(result.contains(u"[ORDER]"_s, Qt::CaseInsensitive)) << result.toStdString();
    EXPECT_TRUE(result.contains(u"[FİYAT]"_s, Qt::CaseInsensitive)) << result.toStdString();
    QStringList names;
    QSqlQuery query = Db().Exec(result);
    while (Db().Next(query))
        names << query.value(0).toString();
    EXPECT_EQ(names, (QStringList{u"Ayran"_s, u"Bira"_s})) << result.toStdString();
}

TEST_P(TableWizardDb, ChangingTheTableKeepsOnlySortsItHas)
{
    Db().Exec(u"CREATE TABLE WIZKASA (KODU NVARCHAR(10), TUTAR FLOAT)"_s);
    mDialogs.QueueModalForm(u"TFReportingTableWizard"_s, QDialog::Rejected, [] {
        QWidget* form = TopLevelNamed(u"TFReportingTableWizard"_s);
        ASSERT_NE(form, nullptr);
        auto* tables = Control<QComboBox>(*form, u"txtTables"_s);
        tables->setCurrentIndex(tables->findText(u"WIZSTOK"_s, Qt::MatchFixedString));
        auto* fields = Control<QListWidget>(*form, u"lstFields"_s);
        fields->item(1)->setCheckState(Qt::Checked);
        auto* first = Control<QComboBox>(*form, u"txtSort1"_s);
        auto* second = Control<QComboBox>(*form, u"txtSort2"_s);
        first->setCurrentIndex(first->findText(u"KODU"_s, Qt::MatchFixedString));
        second->setCurrentIndex(second->findText(u"ADI"_s, Qt::MatchFixedString));
        // WIZKASA has KODU but no ADI, so the first sort survives and the second is cleared. Its
        // two columns plus the all item make 3 entries, and the emptied choice disables the OK
        // button.
        tables->setCurrentIndex(tables->findText(u"WIZKASA"_s, Qt::MatchFixedString));
        EXPECT_EQ(first->currentText().toUpper(), u"KODU"_s);
        EXPECT_TRUE(second->currentText().isEmpty());
        EXPECT_EQ(Control<QListWidget>(*form, u"lstVisibleFlds"_s)->count(), 0);
        EXPECT_EQ(fields->count(), 3);
        EXPECT_FALSE(Control<QPushButton>(*form, u"btnOk"_s)->isEnabled());
        // "Yenile" keeps the table chosen.
        Control<QPushButton>(*form, u"cxButton1"_s)->click();
        EXPECT_EQ(tables->currentText().toUpper(), u"WIZKASA"_s);
        EXPECT_EQ(fields->count(), 3);
    });
    QString result;
    EXPECT_FALSE(TFReportingTableWizard::ShowWizard(Db(), result));
    EXPECT_TRUE(result.isEmpty());
}

KAVIX_BOTH_BACKENDS(TableWizardDb);

} // namespace

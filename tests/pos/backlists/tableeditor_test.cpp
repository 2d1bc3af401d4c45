/*
 * Checks that tables holding credentials or the audit trail cannot be reached through the table
 * editor, and that the others change only on request and with a record of it. A table goes through
 * Open, which refuses it or loads it read-only, then Duzenle, which unlocks it, then edits posted
 * through the dataset from t(), each of which adds a row to LOG. The first tests drive TableEditor
 * directly; the later ones go through the TFTableEdit window with clicks and keys, on the same
 * seeded database, and compare the grid, tabs and buttons with the editor's state.
 */
#include "backlistsfixture.h"
#include "eabort.h"
#include "gridtyping.h"
#include "posdataset.h"
#include "sqldialect.h"
#include "tableeditor.h"
#include "tdbnavigator.h"
#include "tftableedit.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

// The company database with the credential and audit tables, a table whose column holds a
// secret, a table without a key, and two customers.
class TableEditorTest : public BackListsTest
{
protected:
    void SetUp() override
    {
        BackListsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        std::vector<const schema::TableDef*> tables;
        for (std::string_view name : {"USER", "GARSONGRUPYETKI", "GARSONGRUP", "MASALAR"})
            tables.push_back(schema::FindTable(name));
        CreateTablesOfForm(tables, Main());
        // The name KARTLAR gives nothing away; the column KARTSIFRE alone makes this table a
        // protected one. Its key rules out the other reason for refusing edits.
        Main().Exec(u"CREATE TABLE KARTLAR (KARTID INT NOT NULL PRIMARY KEY, KARTNO NVARCHAR(20), KARTSIFRE NVARCHAR(20))"_s);
        // No primary key, yet nothing secret: offered and opened, but not unlocked.
        Main().Exec(u"CREATE TABLE NOTLAR (METIN NVARCHAR(50))"_s);
        Main().Exec(u"INSERT INTO NOTLAR (METIN) VALUES ('bir')"_s);
        Customer(u"C1"_s, u"Ayşe Işık"_s);
        Customer(u"C2"_s, u"Ömer Çelik"_s);
        Fsdm().User = u"ADMIN"_s;
    }

    // Ordered by LOGID, so that the list follows the order in which the changes were made and
    // tests can go by position. TABLE is a reserved word in SQL and needs its brackets.
    QList<QStringList> Audit()
    {
        QList<QStringList> rows;
        QSqlQuery query = Main().Exec(u"SELECT [TABLE], ISLEM, KAYITNO, DEGISIKLIK FROM LOG ORDER BY LOGID"_s);
        while (Main().Next(query))
            rows.append({query.value(0).toString(), query.value(1).toString(), query.value(2).toString(),
                         query.value(3).toString()});
        return rows;
    }
    // Reads from the database and not from the editor's dataset, so it shows what was written, not
    // what was typed.
    QString Title(const QString& code)
    {
        return Scalar(u"SELECT UNVAN FROM MUSTERI WHERE KODU = ?"_s, {code}).toString();
    }
    QVariant Id(const QString& code) { return Scalar(u"SELECT MUSTERIID FROM MUSTERI WHERE KODU = ?"_s, {code}); }
};

TEST(TableEditorRules, CredentialAndAuditTablesAreProtectedWhateverTheSpelling)
{
    // The same few names with brackets, quotes, a schema or database prefix, surrounding blanks
    // and mixed case. CONFİG and confıg carry the Turkish dotted capital and dotless small i,
    // which ordinary case folding does not turn into a plain I, so a simple caseless comparison
    // would let them through.
    for (const char16_t* name : {u"USER", u"user", u"User", u"[USER]", u"dbo.User", u"VIDIVIZORU..\"user\"",
                                 u"garson", u"GarsonGrupYetki", u"config", u"CONFİG", u"confıg", u"Log",
                                 u"userd", u"ERISIM", u" log "})
        EXPECT_TRUE(TableEditor::IsProtectedTable(QString::fromUtf16(name), {})) << QString::fromUtf16(name).toStdString();
    // The whole name counts, not its beginning: LOGO starts with LOG and USERS2 with USER.
    // GARSONGRUP passes here by name with no columns given, though the editor leaves out the real
    // table in the next test.
    for (const char16_t* name : {u"MUSTERI", u"LOGO", u"USERS2", u"DEPART", u"GARSONGRUP"})
        EXPECT_FALSE(TableEditor::IsProtectedTable(QString::fromUtf16(name), {})) << QString::fromUtf16(name).toStdString();

    TableColumn secret;
    secret.name = u"kart_Sifre"_s;
    TableColumn plain;
    plain.name = u"KARTNO"_s;
    EXPECT_TRUE(TableEditor::IsProtectedTable(u"KARTLAR"_s, {plain, secret}));
    EXPECT_FALSE(TableEditor::IsProtectedTable(u"KARTLAR"_s, {plain}));
}

TEST_P(TableEditorTest, TheListAndTheOpenerLeaveOutEveryCredentialTable)
{
    TableEditor editor(Main());
    const QStringList names = editor.TableNames();
    for (const QString& offered : {u"MUSTERI"_s, u"MASALAR"_s, u"DEPART"_s, u"NOTLAR"_s, u"MUSTISL"_s})
        EXPECT_TRUE(names.contains(offered, Qt::CaseInsensitive)) << offered.toStdString();
    // A view is not a table to edit.
    EXPECT_FALSE(names.contains(u"TUMADS"_s, Qt::CaseInsensitive));
    for (const QString& hidden : {u"USER"_s, u"GARSON"_s, u"GARSONGRUPYETKI"_s, u"CONFIG"_s, u"LOG"_s,
                                  u"KARTLAR"_s, u"GARSONGRUP"_s, u"USERD"_s})
        EXPECT_FALSE(names.contains(hidden, Qt::CaseInsensitive)) << hidden.toStdString();

    for (const QString& name : {u"user"_s, u"User"_s, u"[CONFIG]"_s, u"log"_s, u"Garson"_s, u"garsongrupyetki"_s,
                                u"kartlar"_s, u"GARSONGRUP"_s, u"confİg"_s}) {
        SCOPED_TRACE(name.toStdString());
        Dialogs().Clear();
        EXPECT_THROW(editor.Open(name), EAbort);
        EXPECT_EQ(editor.t(), nullptr);
        ASSERT_EQ(Dialogs().Errors().size(), 1);
        EXPECT_TRUE(Dialogs().Errors().front().endsWith(u" tablosu bu pencereden açılamaz."_s))
            << Dialogs().Errors().front().toStdString();
    }
    Dialogs().Clear();
    EXPECT_THROW(editor.Open(u"YOKTABLO"_s), EAbort);
    EXPECT_EQ(Dialogs().Errors(), QStringList{u"YOKTABLO tablosu bulunamadı."_s});
}

TEST_P(TableEditorTest, RowsChangeOnlyAfterDuzenleAndEachChangeWritesItsAuditRow)
{
    TableEditor editor(Main());
    editor.Open(u"musteri"_s);
    ASSERT_NE(editor.t(), nullptr);
    TPosDataSet& rows = *editor.t();
    EXPECT_EQ(rows.RecordCount(), 2);
    EXPECT_FALSE(editor.Editing());
    // Refused by the dataset itself, not only by the window's buttons; the empty audit below shows
    // that a refused attempt leaves no trace in LOG.
    EXPECT_THROW(rows.Edit(), ESystemError);
    EXPECT_THROW(rows.Append(), ESystemError);
    EXPECT_THROW(rows.Delete(), ESystemError);
    EXPECT_TRUE(Audit().isEmpty());

    editor.Duzenle();
    ASSERT_TRUE(rows.Locate(u"KODU"_s, u"C1"_s));
    // The three ids are read at different moments: C1's at any time, C3's only after Post has
    // inserted the row, C2's before Delete takes it away.
    const QString c1 = Id(u"C1"_s).toString();
    rows.Edit();
    rows.FieldByName(u"UNVAN"_s).SetAsString(u"Ayşe Yılmaz"_s);
    rows.Post();
    rows.Append();
    rows.FieldByName(u"KODU"_s).SetAsString(u"C3"_s);
    rows.FieldByName(u"UNVAN"_s).SetAsString(u"Yeni"_s);
    rows.Post();
    const QString c3 = Id(u"C3"_s).toString();
    ASSERT_TRUE(rows.Locate(u"KODU"_s, u"C2"_s));
    const QString c2 = Id(u"C2"_s).toString();
    rows.Delete();

    EXPECT_EQ(Title(u"C1"_s), u"Ayşe Yılmaz"_s);
    EXPECT_EQ(Title(u"C3"_s), u"Yeni"_s);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM MUSTERI WHERE KODU = 'C2'"_s), 0);
    const QList<QStringList> audit = Audit();
    ASSERT_EQ(audit.size(), 3);
    // A change logs just the field that differs, old→new; an insert logs the new values and a
    // delete the old ones.
    EXPECT_EQ(audit[0], (QStringList{u"MUSTERI"_s, u"TABLODEGISTIR"_s, c1, u"UNVAN: Ayşe Işık→Ayşe Yılmaz"_s}));
    EXPECT_EQ(audit[1].mid(0, 3), (QStringList{u"MUSTERI"_s, u"TABLOEKLE"_s, c3}));
    EXPECT_TRUE(audit[1][3].contains(u"KODU: C3"_s)) << audit[1][3].toStdString();
    EXPECT_EQ(audit[2].mid(0, 3), (QStringList{u"MUSTERI"_s, u"TABLOSIL"_s, c2}));
    EXPECT_TRUE(audit[2][3].contains(u"UNVAN: Ömer Çelik"_s)) << audit[2][3].toStdString();

    // Another table opens read-only again.
    editor.Open(u"MASALAR"_s);
    // Duzenle holds for the table open at the time: Open takes the permission back.
    EXPECT_FALSE(editor.Editing());
    EXPECT_TRUE(editor.t()->ReadOnly());
}

// The audit row is part of the change: without it, the change is not written either.
TEST_P(TableEditorTest, AChangeWhoseAuditRowFailsIsNotWritten)
{
    TableEditor editor(Main());
    editor.Open(u"MUSTERI"_s);
    editor.Duzenle();
    TPosDataSet& rows = *editor.t();
    ASSERT_TRUE(rows.Locate(u"KODU"_s, u"C1"_s));
    DialectFor(Main()).RefreshSchema(Main());
    // Renamed only after the table is open and unlocked, so what fails is the audit INSERT alone;
    // the UPDATE of MUSTERI would succeed by itself. The old title read below thus shows that the
    // two stand or fall together.
    Main().ExecNative(u"ALTER TABLE LOG RENAME TO LOG_YOK"_s);
    DialectFor(Main()).RefreshSchema(Main());
    rows.Edit();
    rows.FieldByName(u"UNVAN"_s).SetAsString(u"Kaydedilmeyecek"_s);
    EXPECT_THROW(rows.Post(), ESystemError);
    EXPECT_EQ(rows.State(), dsEdit);
    EXPECT_EQ(Title(u"C1"_s), u"Ayşe Işık"_s);
}

TEST_P(TableEditorTest, ARowAnotherTerminalDeletedGivesAClearMessageAndLosesNothingElse)
{
    TableEditor editor(Main());
    editor.Open(u"MUSTERI"_s);
    editor.Duzenle();
    TPosDataSet& rows = *editor.t();
    // Deleted over a second connection after Open has loaded the rows: the dataset still holds C1,
    // which is why Locate finds it and the conflict shows only at Post.
    SecondConnection()->Exec(u"DELETE FROM MUSTERI WHERE KODU = 'C1'"_s);

    ASSERT_TRUE(rows.Locate(u"KODU"_s, u"C1"_s));
    rows.Edit();
    rows.FieldByName(u"UNVAN"_s).SetAsString(u"Geç kalan"_s);
    try {
        rows.Post();
        ADD_FAILURE() << "posted";
    } catch (const ESystemError& error) {
        EXPECT_EQ(error.Message(), QString::fromUtf16(kRowDeletedElsewhere));
    }
    // The typed value stays for the user; nothing was written, nor audited.
    EXPECT_EQ(rows.State(), dsEdit);
    EXPECT_EQ(rows.FieldByName(u"UNVAN"_s).AsString(), u"Geç kalan"_s);
    // Ends the failed edit, so that the Delete below starts from a dataset at rest. The count of 0
    // shows that the late Post did not bring the row back.
    rows.Cancel();
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM MUSTERI WHERE KODU = 'C1'"_s), 0);

    // Deleting it again says the same; the other rows go on as before.
    ASSERT_TRUE(rows.Locate(u"KODU"_s, u"C1"_s));
    try {
        rows.Delete();
        ADD_FAILURE() << "deleted";
    } catch (const ESystemError& error) {
        EXPECT_EQ(error.Message(), QString::fromUtf16(kRowDeletedElsewhere));
    }
    ASSERT_TRUE(rows.Locate(u"KODU"_s, u"C2"_s));
    rows.Edit();
    rows.FieldByName(u"UNVAN"_s).SetAsString(u"Ömer Çelik Bey"_s);
    rows.Post();
    EXPECT_EQ(Title(u"C2"_s), u"Ömer Çelik Bey"_s);
    ASSERT_EQ(Audit().size(), 1);
    EXPECT_EQ(Audit()[0][1], u"TABLODEGISTIR"_s);
}

TEST_P(TableEditorTest, ATableWithoutAKeyStaysReadOnly)
{
    TableEditor editor(Main());
    editor.Open(u"NOTLAR"_s);
    EXPECT_EQ(editor.t()->RecordCount(), 1);
    // Without a key no single row can be named in an UPDATE or DELETE, so unlocking is refused
    // with a message and the table stays open for reading.
    EXPECT_THROW(editor.Duzenle(), EAbort);
    EXPECT_EQ(Dialogs().Errors(), QStringList{QString::fromUtf16(kNoKey).arg(editor.TableName())});
    EXPECT_FALSE(editor.Editing());
    EXPECT_THROW(editor.t()->Edit(), ESystemError);
}

// The window: the names and tabs it offers, read-only until "Düzenle".
class TFTableEditTest : public ShownFormTest<TFTableEdit, TableEditorTest>
{
};

TEST_P(TFTableEditTest, TheWindowOffersNoCredentialTableAndEditsOnlyAfterDuzenle)
{
    // Three tables against two customers: the row count tells which table the grid shows. Inserted
    // before Show, since the first tab loads MASALAR at once.
    Main().Exec(u"INSERT INTO MASALAR (DEPART, MASANO, KISIS) VALUES ('01', '1', 4), ('01', '2', 4), ('01', '3', 4)"_s);
    TFTableEdit* form = Show();
    EXPECT_EQ(form->windowTitle(), u"Genel Tablolar"_s);
    auto* names = Control<QComboBox>(u"cbTabloAdi"_s);
    QStringList offered;
    for (int i = 0; i < names->count(); ++i)
        offered.append(names->itemText(i).toUpper());
    EXPECT_TRUE(offered.contains(u"MUSTERI"_s));
    for (const QString& hidden : {u"USER"_s, u"GARSON"_s, u"GARSONGRUPYETKI"_s, u"CONFIG"_s, u"LOG"_s, u"KARTLAR"_s})
        EXPECT_FALSE(offered.contains(hidden)) << hidden.toStdString();
    auto* tabs = Control<QTabBar>(u"TabControl1"_s);
    QStringList tabNames;
    for (int i = 0; i < tabs->count(); ++i)
        tabNames.append(tabs->tabText(i));
    EXPECT_EQ(tabNames, (QStringList{u"MASALAR"_s, u"DEPART"_s, u"MUSTERI"_s}));
    // The tab shown at the start shows its table's rows.
    EXPECT_EQ(tabs->currentIndex(), 0);
    ASSERT_NE(form->t(), nullptr);
    EXPECT_EQ(form->t()->RecordCount(), 3);
    EXPECT_EQ(form->DBGrid1->model()->rowCount(), form->t()->RecordCount());

    // A tab opens its table, read-only.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(2).center());
    ASSERT_NE(form->t(), nullptr);
    EXPECT_EQ(form->t()->RecordCount(), 2);
    EXPECT_TRUE(form->DBGrid1->ReadOnly());
    auto* edit = Control<QToolButton>(u"DBNavigator1Edit"_s);
    auto* insert = Control<QToolButton>(u"DBNavigator1Insert"_s);
    EXPECT_FALSE(edit->isEnabled());
    EXPECT_FALSE(insert->isEnabled());

    QTest::mouseClick(Control<QPushButton>(u"btnDuzenle"_s), Qt::LeftButton);
    EXPECT_FALSE(form->DBGrid1->ReadOnly());
    EXPECT_TRUE(edit->isEnabled());
    EXPECT_TRUE(insert->isEnabled());
    EXPECT_FALSE(Control<QPushButton>(u"btnDuzenle"_s)->isEnabled());

    // A credential table typed into the opener is refused; no table stays open.
    EXPECT_THROW(form->OpenTable(u"user"_s), EAbort);
    EXPECT_EQ(form->t(), nullptr);
    EXPECT_EQ(Dialogs().Errors(), QStringList{u"user tablosu bu pencereden açılamaz."_s});
}

// The tab shown names the table shown, whether it was chosen by a tab or by name; the number
// the database gives each row is no column; "Kapat" closes the window.
TEST_P(TFTableEditTest, TheTabShownNamesTheTableShownAndKapatCloses)
{
    TFTableEdit* form = Show();
    auto* tabs = Control<QTabBar>(u"TabControl1"_s);
    auto* names = Control<QComboBox>(u"cbTabloAdi"_s);
    const auto current = [tabs] { return tabs->tabText(tabs->currentIndex()); };
    const auto choose = [names](const QString& table) {
        // MatchFixedString ignores case by default, so the lookup does not depend on how the list
        // spells the name.
        const int index = names->findText(table, Qt::MatchFixedString);
        ASSERT_GE(index, 0) << table.toStdString();
        // QComboBox emits activated for a user's choice, not for setCurrentIndex, so the signal is
        // sent by hand to stand for that choice.
        names->setCurrentIndex(index);
        Q_EMIT names->activated(index);
    };
    ASSERT_EQ(current(), u"MASALAR"_s);
    EXPECT_EQ(form->DBGrid1->ColumnOfField(u"MASAID"_s), -1) << "the table's row number shows";
    EXPECT_GE(form->DBGrid1->ColumnOfField(u"MASANO"_s), 0);

    // Each case starts where the last one ended. The three common tabs stay; a table outside them
    // gets a fourth. NOTLAR adds it, MUSTERI has a tab already and leaves it alone, MUSTISL takes
    // it over.
    const struct
    {
        QString table;
        QStringList tabs;
    } cases[] = {
        {u"NOTLAR"_s, {u"MASALAR"_s, u"DEPART"_s, u"MUSTERI"_s, u"NOTLAR"_s}},
        {u"MUSTERI"_s, {u"MASALAR"_s, u"DEPART"_s, u"MUSTERI"_s, u"NOTLAR"_s}},
        {u"MUSTISL"_s, {u"MASALAR"_s, u"DEPART"_s, u"MUSTERI"_s, u"MUSTISL"_s}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table.toStdString());
        choose(c.table);
        ASSERT_NE(form->t(), nullptr);
        EXPECT_EQ(current().toUpper(), c.table);
        EXPECT_EQ(form->Editor().TableName().toUpper(), c.table);
        QStringList shown;
        for (int i = 0; i < tabs->count(); ++i)
            shown.append(tabs->tabText(i).toUpper());
        EXPECT_EQ(shown, c.tabs);
    }
    EXPECT_EQ(form->DBGrid1->ColumnOfField(u"MUSTERIID"_s), -1);
    // A tab of the common tables, and the one of the table chosen by name, open their tables.
    for (const int tab : {0, 3}) {
        // Tab 0 comes first because MUSTISL, on tab 3, is already shown: going away makes the
        // second click a real change. It also checks that the fourth tab outlives a switch to a
        // common one.
        const QString name = tabs->tabText(tab);
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(tab).center());
        EXPECT_EQ(form->Editor().TableName().toUpper(), name.toUpper());
        EXPECT_EQ(current(), name);
    }

    QTest::mouseClick(Control<QPushButton>(u"btnKapat"_s), Qt::LeftButton);
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(Dialogs().Errors().isEmpty()) << Dialogs().Errors().join(u'\n').toStdString();
}

// A row typed as a person does: "Düzenle", "Ekle", a tap on each cell and the keys at once,
// "Kaydet" while the last cell's editor is still open. The row comes at the end and is saved
// with every key, the row chosen before keeping its values.
TEST_P(TFTableEditTest, ARowTypedIntoTheGridIsSavedWithEveryKey)
{
    Main().Exec(u"INSERT INTO MASALAR (DEPART, MASANO, KISIS) VALUES ('01', '1', 4), ('01', '2', 4)"_s);
    TFTableEdit* form = Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    QTest::mouseClick(Control<QPushButton>(u"btnDuzenle"_s), Qt::LeftButton);
    TDBGrid* grid = form->DBGrid1;
    // Stands on an existing row first; if the new record's keys went there, the count of two
    // unchanged rows at the end would drop.
    TapCell(grid, 0, u"MASANO"_s);
    QTest::mouseClick(Control<QToolButton>(u"DBNavigator1Insert"_s), Qt::LeftButton);
    ASSERT_EQ(form->t()->State(), dsInsert);
    // RecNo counts from 1 and grid rows from 0: after the two seeded rows the new record is number
    // 3 and its grid row 2.
    const int row = form->t()->RecNo() - 1;
    EXPECT_EQ(row, form->t()->RecordCount() - 1) << "a new row comes at the end";
    for (const auto& [field, text] : {std::pair{u"DEPART"_s, u"01"_s}, std::pair{u"MASANO"_s, u"Teras5"_s},
                                      std::pair{u"KISIS"_s, u"6"_s}}) {
        TapCell(grid, row, field);
        TypeKeys(text, grid);
    }
    QTest::mouseClick(Control<QToolButton>(u"DBNavigator1Post"_s), Qt::LeftButton);
    EXPECT_EQ(form->t()->State(), dsBrowse);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM MASALAR WHERE DEPART = '01' AND MASANO = 'Teras5' AND KISIS = 6"_s), 1);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM MASALAR WHERE MASANO IN ('1', '2') AND KISIS = 4"_s), 2);
    EXPECT_TRUE(Dialogs().Errors().isEmpty()) << Dialogs().Errors().join(u'\n').toStdString();
}

// "Ekle" and the keys at once, Tab between the cells, as a person types a row without
// touching the grid: the first key goes into the first column shown (the row number the
// database gives is not shown and takes none), at both usual screen sizes.
TEST_P(TFTableEditTest, KeysTypedRightAfterEkleGoIntoTheFirstColumnShown)
{
    TFTableEdit* form = Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    QTest::mouseClick(Control<QPushButton>(u"btnDuzenle"_s), Qt::LeftButton);
    TDBGrid* grid = form->DBGrid1;
    ASSERT_EQ(grid->VisibleFieldNames().value(0), u"DEPART"_s);
    // A different table in each pass, so the count of one finds the row of this pass and not of
    // the one before.
    const struct
    {
        QSize size;
        QString table;
    } cases[] = {{QSize(1366, 768), u"A1"_s}, {QSize(1024, 768), u"B2"_s}};
    for (const auto& [size, table] : cases) {
        SCOPED_TRACE(table.toStdString());
        form->resize(size);
        QApplication::processEvents();
        QTest::mouseClick(Control<QToolButton>(u"DBNavigator1Insert"_s), Qt::LeftButton);
        ASSERT_EQ(form->t()->State(), dsInsert);
        for (const QString& text : {u"01"_s, table, u"6"_s}) {
            TypeKeys(text, grid);
            // While a cell is edited the focus may be in its editor and not in the grid, so Tab
            // goes to whichever widget has it; the grid stands in when none has.
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : grid, Qt::Key_Tab);
        }
        QTest::mouseClick(Control<QToolButton>(u"DBNavigator1Post"_s), Qt::LeftButton);
        EXPECT_EQ(form->t()->State(), dsBrowse);
        EXPECT_EQ(
            Count(u"SELECT COUNT(*) FROM MASALAR WHERE DEPART = '01' AND MASANO = '%1' AND KISIS = 6"_s.arg(table)),
            1);
    }
    EXPECT_TRUE(Dialogs().Errors().isEmpty()) << Dialogs().Errors().join(u'\n').toStdString();
}

// GoogleTest instantiates by suite name: TFTableEditTest derives from TableEditorTest, yet needs
// its own line, or its TEST_P tests would not run.
KAVIX_BOTH_BACKENDS(TableEditorTest);
KAVIX_BOTH_BACKENDS(TFTableEditTest);

} // namespace

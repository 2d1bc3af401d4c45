/*
 * These tests translate a form's texts through a language dictionary and drive the dictionary
 * editor form against a setup database. The first fixture needs no database: a lambda answers the
 * lookups, and the tests check what the walk over a sample form changes and what it restores once
 * translation is off. The second fixture creates the dictionary tables, installs a database
 * dictionary and triggers the editor's actions by object name while scripted dialogs answer the
 * prompts. Results are read back from the table, from the editor's loaded rows and from the
 * recorded dialog texts. Both fixtures change application globals, so they reset state in their
 * teardown.
 */
#include "tflangdict.h"

#include "appglobals.h"
#include "configtable.h"
#include "databasedictionary.h"
#include "dbtest.h"
#include "dialogroutines.h"
#include "editors.h"
#include "fakeservices.h"
#include "formopener.h"
#include "formregistry.h"
#include "languagedictionary.h"
#include "programeditors.h"
#include "schemabuilder.h"
#include "scripteddialogs.h"
#include "settings.h"
#include "tabledefs.h"
#include "tdbgrid.h"
#include "tddset.h"
#include "tfsdm.h"
#include "translatecomponents.h"
#include "waitindicator.h"
#include "widgettesthelpers.h"

#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A form with one control of each kind the walk knows.
class TFSozlukOrnek : public TFormML
{
    Q_OBJECT

public:
    // The texts are picked so that list keys and single keys can be told apart. "Liste" and
    // "Detay" occur twice: the tab bar is looked up as the one key "Liste,Detay", while the pages
    // of the tab widget are looked up one by one.
    TFSozlukOrnek()
    {
        setObjectName(u"FSozlukOrnek"_s);
        setWindowTitle(u"Masa Listesi"_s);
        auto* layout = new QVBoxLayout(this);
        label = new QLabel(u"Masa No"_s, this);
        layout->addWidget(label);
        payment = new QComboBox(this);
        payment->setObjectName(u"cbOdeme"_s);
        payment->addItems({u"Nakit"_s, u"Kredi Kartı"_s});
        layout->addWidget(payment);
        history = new QComboBox(this);
        // Same items as the payment combo, but editable, and the tests expect the walk to leave
        // such a list as it is.
        history->setEditable(true);
        history->addItems({u"Nakit"_s, u"Kredi Kartı"_s});
        layout->addWidget(history);
        // A QButtonGroup is no widget and does not own its buttons, so the group and each radio
        // button get the form as parent, which makes them findable as its children and deletes
        // them with it.
        place = new QButtonGroup(this);
        for (const QString& text : {u"Oda"_s, u"Masa"_s}) {
            auto* radio = new QRadioButton(text, this);
            place->addButton(radio);
            layout->addWidget(radio);
        }
        answer = new QButtonGroup(this);
        for (const QString& text : {u"Evet"_s, u"Hayır"_s}) {
            auto* radio = new QRadioButton(text, this);
            answer->addButton(radio);
            layout->addWidget(radio);
        }
        tabs = new QTabBar(this);
        tabs->addTab(u"Liste"_s);
        tabs->addTab(u"Detay"_s);
        layout->addWidget(tabs);
        pages = new QTabWidget(this);
        pages->addTab(new QWidget(pages), u"Liste"_s);
        pages->addTab(new QWidget(pages), u"Detay"_s);
        layout->addWidget(pages);
        grid = new TDBGrid(this);
        grid->SetColumns({{u"KODU"_s, 0, {}, false, u"Kodu"_s}, {u"ADI"_s, 0, {}, false, u"Adı"_s}});
        layout->addWidget(grid);
        // The action is also added to the form's own action list, because the test reads it back
        // through actions() and no field keeps it.
        auto* action = new QAction(u"Yazdır"_s, this);
        addAction(action);
    }

    // Every one of these objects is a child of the form, which deletes it. The pointers only give
    // the tests direct access and are valid as long as the form lives.
    QLabel* label = nullptr;
    QComboBox* payment = nullptr;
    QComboBox* history = nullptr;
    QButtonGroup* place = nullptr;
    QButtonGroup* answer = nullptr;
    QTabBar* tabs = nullptr;
    QTabWidget* pages = nullptr;
    TDBGrid* grid = nullptr;
};

// Collects the texts in index order, so one comparison catches a changed text, a changed order and
// a changed length.
QStringList Items(const QComboBox* combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items.append(combo->itemText(i));
    return items;
}

// The texts come in the order of the group's own button list, and the expected values rely on that
// order.
QStringList Items(const QButtonGroup* group)
{
    QStringList items;
    for (QAbstractButton* button : group->buttons())
        items.append(button->text());
    return items;
}

QStringList Items(const QTabBar* bar)
{
    QStringList items;
    for (int i = 0; i < bar->count(); ++i)
        items.append(bar->tabText(i));
    return items;
}

// Reads the titles from the column definitions, so the grid need not be shown or painted first.
QStringList Titles(const TDBGrid* grid)
{
    QStringList titles;
    for (const TDBGridColumn& column : grid->Columns())
        titles.append(column.title);
    return titles;
}

// The tests here switch the global TranslationActive flag, so the globals are reset both before
// and after each test.
class TranslateWalk : public ::testing::Test
{
protected:
    void SetUp() override { ResetAppGlobals(); }
    void TearDown() override
    {
        ResetFrameworkState();
        ResetAppGlobals();
    }
};

TEST_F(TranslateWalk, ListsAreOneKeyAndKeepTheirLength)
{
    // A list is looked up by its items joined with commas, and the answer is split the same way:
    // "Evet,Hayır" gives "Yes,No", two texts for two buttons. "Oda,Masa" gives only "Room", one
    // text for two buttons, so that group has to stay unchanged. The separate entry for "Oda"
    // proves that the walk does not fall back to single items there. "Detay" has no entry of its
    // own, so the second page keeps its text.
    const QHash<QString, QString> dictionary{
        {u"Masa Listesi"_s, u"Tables"_s},       {u"Masa No"_s, u"Table No"_s},
        {u"Nakit,Kredi Kartı"_s, u"Cash,Credit Card"_s},
        {u"Oda,Masa"_s, u"Room"_s},              {u"Oda"_s, u"Room"_s},
        {u"Evet,Hayır"_s, u"Yes,No"_s},          {u"Liste,Detay"_s, u"List,Detail"_s},
        {u"Liste"_s, u"List"_s},                 {u"Kodu,Adı"_s, u"Code,Name"_s},
        {u"Yazdır"_s, u"Print"_s}};
    // QHash::value returns a null string for an unknown text, which is how this dictionary reports
    // a missing translation.
    FakeLanguageDictionary language([dictionary](const QString& text) { return dictionary.value(text); });
    TFSozlukOrnek form;
    TranslationActive = true;
    TranslateComponents(&form);

    struct Case
    {
        const char* name;
        QStringList shown;
        QStringList expected;
    };
    // The shown texts are read while this table is built, after the walk, so one call of
    // TranslateComponents serves all the cases.
    const Case cases[] = {
        {"Title", {form.windowTitle()}, {u"Tables"_s}},
        {"Label", {form.label->text()}, {u"Table No"_s}},
        {"Combo", Items(form.payment), {u"Cash"_s, u"Credit Card"_s}},
        {"EditableComboKeepsItsItems", Items(form.history), {u"Nakit"_s, u"Kredi Kartı"_s}},
        {"RadioGroupOfAnotherCountUnchanged", Items(form.place), {u"Oda"_s, u"Masa"_s}},
        {"RadioGroup", Items(form.answer), {u"Yes"_s, u"No"_s}},
        {"TabBar", Items(form.tabs), {u"List"_s, u"Detail"_s}},
        {"PagesOneByOne", {form.pages->tabText(0), form.pages->tabText(1)}, {u"List"_s, u"Detay"_s}},
        {"GridTitles", Titles(form.grid), {u"Code"_s, u"Name"_s}},
        {"Action", {form.actions().first()->text()}, {u"Print"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.shown, c.expected);
    }

    // Back in Turkish every list shows its designed items again.
    TranslationActive = false;
    // The second walk meets texts that are already English, and the dictionary has no English
    // keys. The Turkish lists can therefore only come back from designed texts that were
    // remembered before they were replaced.
    TranslateComponents(&form);
    EXPECT_EQ(Items(form.payment), (QStringList{u"Nakit"_s, u"Kredi Kartı"_s}));
    EXPECT_EQ(Items(form.answer), (QStringList{u"Evet"_s, u"Hayır"_s}));
    EXPECT_EQ(Items(form.tabs), (QStringList{u"Liste"_s, u"Detay"_s}));
    EXPECT_EQ(Titles(form.grid), (QStringList{u"Kodu"_s, u"Adı"_s}));
    EXPECT_EQ(form.windowTitle(), u"Masa Listesi"_s);
}

TEST_F(TranslateWalk, AComboWhoseItemsAreTheTranslationIsNotTouched)
{
    FakeLanguageDictionary language([](const QString& text) {
        return text == u"Nakit,Kredi Kartı"_s ? u"Nakit,Kredi Kartı"_s : QString();
    });
    TFSozlukOrnek form;
    // The second item is selected because a QComboBox that is cleared and refilled falls back to
    // index 0. Refilling with equal texts would look right in the item list but lose the user's
    // choice.
    form.payment->setCurrentIndex(1);
    int changes = 0;
    // Connected after the selection is made, so the counter sees only changes caused by the walk.
    QObject::connect(form.payment, &QComboBox::currentTextChanged, [&] { ++changes; });
    TranslationActive = true;
    TranslateComponents(&form);
    EXPECT_EQ(Items(form.payment), (QStringList{u"Nakit"_s, u"Kredi Kartı"_s}));
    EXPECT_EQ(form.payment->currentIndex(), 1);
    EXPECT_EQ(changes, 0);
}

// The dictionary and its editor on a setup database of the test's own.
class DictionaryEditorDb : public FsdmTest
{
protected:
    void SetUp() override
    {
        FsdmTest::SetUp();
        // A skip or a fatal failure in the base only returns from the base method, so this method
        // has to stop by itself before it touches a database.
        if (IsSkipped() || HasFatalFailure())
            return;
        const QString setup = ConnectionStringFor(Catalog() + u"_SETUP"_s);
        const QString password = Backend() == SqlBackend::Postgres ? TestPostgresServer()->password : QString();
        // The handler is stored and can run after this method has returned, so it captures both
        // strings by value. The password is kept apart from the connection string and is empty
        // unless the backend is Postgres.
        Fsdm().DBSetup.BeforeConnect = [setup, password](TSorvanaDB& connection) {
            connection.SetConnectionString(setup);
            connection.SetPassword(password);
        };
        for (const char* table : {"LANGDICT", "LANGCODE"})
            CreateTableFromDataSet(*schema::FindTable(table, schema::Database::Setup), &SetupDb());
        PrepareLanguageTables();
        CreateConfigTable(Db());
        // The config table is new, so values cached by an earlier test must not answer the first
        // reads.
        ConfigCacheClear();
        ClearDictionaries();
        // Only a pointer to the fixture's member is handed over, so the teardown has to take it
        // back before the member is destroyed.
        SetLanguageDictionary(&mDictionary);
        // Lets the editor find the sample form when a test gives only its name.
        FormRegistry::Register<TFSozlukOrnek>();
    }
    void TearDown() override
    {
        ResetFrameworkState();
        SetLanguageDictionary(nullptr);
        ClearDictionaries();
        DictionarySourceForm.clear();
        ConfigCacheClear();
        // TearDown also runs after a skipped or failed SetUp, when the data module may never have
        // been created. The setup connection is closed before the base teardown runs.
        if (TFSDM::Exists())
            SetupDb().Close();
        FsdmTest::TearDown();
    }

    TSorvanaDB& SetupDb() { return Fsdm().DBSetup; }

    // Writes straight to the table, past any dictionary already loaded. A null `en` makes an entry
    // that still waits for its translation, and the fetch test expects to read that value back as
    // NULL.
    void Add(const QString& app, int type, const QString& tr, const QString& en)
    {
        SetupDb().Exec(u"INSERT INTO LANGDICT (APPNAME, [TYPE], TR, EN) VALUES (?, ?, ?, ?)"_s, {app, type, tr, en});
    }

    // Reads the table itself, sorted by key, so the result does not depend on what an open editor
    // has loaded.
    QStringList Keys()
    {
        QStringList keys;
        QSqlQuery query = SetupDb().Exec(u"SELECT TR FROM LANGDICT ORDER BY TR"_s);
        while (SetupDb().Next(query))
            keys.append(query.value(0).toString());
        return keys;
    }

    // Reads the rows the editor has loaded instead of the table. Checked beside Keys(), it shows
    // whether a command refreshed the list as well as the data.
    QStringList GridKeys(TFLangDict& editor)
    {
        QStringList keys;
        const TField& tr = editor.tDBG->FieldByName(u"TR"_s);
        for (int row = 0; row < editor.tDBG->RecordCount(); ++row)
            keys.append(editor.tDBG->ValueAt(row, tr).toString());
        return keys;
    }

    // A failed ASSERT leaves only this helper: the test is marked as failed but its caller runs
    // on. QAction::trigger does nothing for a disabled action, so the action must be enabled for
    // the command to run.
    static void Trigger(TFLangDict& editor, const QString& name)
    {
        auto* action = editor.findChild<QAction*>(name);
        ASSERT_NE(action, nullptr) << name.toStdString();
        action->trigger();
    }

    // Answers the next file dialog with `path`.
    static void ChooseFile(const QString& path)
    {
        // Has to be set up before the command is triggered, because a modal dialog keeps the
        // triggering call from returning until it is closed.
        WhenModalShown([path](QWidget* window) {
            auto* dialog = qobject_cast<QFileDialog*>(window);
            ASSERT_NE(dialog, nullptr);
            dialog->selectFile(path);
            // QFileDialog declares accept() as protected while QDialog has it public. The call
            // goes through the base type and still reaches the override, because the method is
            // virtual.
            static_cast<QDialog*>(dialog)->accept();
        });
    }

    DatabaseDictionary mDictionary;
    ScriptedDialogs mDialogs;
    // Declared after mDialogs, so it is built from a finished object and is destroyed before it.
    DialogsScope mScope{mDialogs};
};

TEST_P(DictionaryEditorDb, FormWordsAreRegisteredAsDesigned)
{
    LoadDictionary(u"en"_s);
    TFSozlukOrnek form;
    // Texts already translated count by their designed form.
    Add(u"POS"_s, 0, u"MASA NO"_s, u"Table No"_s);
    // Loaded again because the entry was added after the first load.
    LoadDictionary(u"en"_s);
    TranslateComponents(&form);
    ASSERT_EQ(form.label->text(), u"Table No"_s);
    // With the table emptied, each key found later must come from the registration. The label
    // already shows "Table No" at this point, so a registration that took the visible text would
    // store the English words.
    SetupDb().Exec(u"DELETE FROM LANGDICT"_s);
    ClearDictionaries();
    EXPECT_TRUE(AddFormWordsToDictionary(&form));
    CloseWaitForm();
    const QStringList keys = Keys();
    // Keys are stored in capitals with the Turkish letters folded to plain ones, as in
    // "Nakit,Kredi Kartı" to "NAKIT,KREDI KARTI". "LISTE" and "DETAY" are expected beside
    // "LISTE,DETAY" because the pages of the tab widget are registered singly.
    for (const QString& key : {u"MASA LISTESI"_s, u"MASA NO"_s, u"NAKIT,KREDI KARTI"_s, u"ODA,MASA"_s, u"EVET,HAYIR"_s,
                               u"LISTE,DETAY"_s, u"LISTE"_s, u"DETAY"_s, u"KODU,ADI"_s, u"YAZDIR"_s})
        EXPECT_TRUE(keys.contains(key)) << key.toStdString() << " in " << keys.join(u" | ").toStdString();
    EXPECT_FALSE(keys.contains(u"TABLE NO"_s));
    EXPECT_FALSE(keys.contains(u"ODA"_s)) << "a radio group registers its items as one list";
}

TEST_P(DictionaryEditorDb, WithoutALanguageNothingIsRegistered)
{
    TFSozlukOrnek form;
    // An unset language and Turkish, the language of the designed texts, are refused alike. Each
    // round adds the message once, hence two equal texts below.
    for (const QString& code : {QString(), u"tr"_s}) {
        LangCode = code;
        EXPECT_FALSE(AddFormWordsToDictionary(&form));
    }
    EXPECT_EQ(mDialogs.Texts(), (QStringList(2, u"Lütfen Önce Bir Dil Seçiniz."_s)));
    EXPECT_TRUE(Keys().isEmpty());
}

TEST_P(DictionaryEditorDb, TheEditorListsTheEntriesAndRegistersTheSourceFormsWords)
{
    Add(u"POS"_s, 0, u"KAYDET"_s, u"Save"_s);
    TFLangDict editor;
    editor.show();
    ASSERT_NE(editor.findChild<TDBGrid*>(u"dbgrdList"_s), nullptr);
    EXPECT_EQ(editor.dbgrdList->VisibleFieldNames(), (QStringList{u"TR"_s, u"EN"_s, u"FR"_s}));
    EXPECT_EQ(GridKeys(editor), QStringList{u"KAYDET"_s});

    // In Turkish the registering commands stop.
    for (const QString& name : {u"FormdakiKelimeleriEkle1"_s, u"AnaFormdakiKelimeleriEkle1"_s,
                                u"DataModldekiKelimeleriEkle1"_s})
        Trigger(editor, name);
    EXPECT_EQ(mDialogs.Texts(), QStringList(3, u"Türkçe olduğu için çevrilmez."_s));

    // With English loaded the same command is no longer refused. It learns which form to register
    // from the global name set next.
    LoadDictionary(u"en"_s);
    DictionarySourceForm = u"FSozlukOrnek"_s;
    Trigger(editor, u"FormdakiKelimeleriEkle1"_s);
    const QStringList keys = GridKeys(editor);
    EXPECT_TRUE(keys.contains(u"NAKIT,KREDI KARTI"_s)) << keys.join(u" | ").toStdString();
    EXPECT_TRUE(keys.contains(u"MASA LISTESI"_s));
    // Still the three refusals from above, so the successful registration opened no further
    // message.
    EXPECT_EQ(mDialogs.Texts().size(), 3) << mDialogs.Texts().join(u'|').toStdString();
}

TEST_P(DictionaryEditorDb, TheMainWindowsWordsAreRegisteredByTranslatingIt)
{
    // Only the button's text has an entry. The label below has none, so one walk meets a known and
    // an unknown text.
    Add(u"POS"_s, 0, u"MASA"_s, u"Table"_s);
    QMainWindow main;
    auto* body = new QWidget(&main);
    auto* layout = new QVBoxLayout(body);
    auto* table = new QPushButton(u"Masa"_s, body);
    layout->addWidget(table);
    layout->addWidget(new QLabel(u"Satış ekranı"_s, body));
    main.setCentralWidget(body);
    SetFormMainWindow(&main);
    LoadDictionary(u"en"_s);
    TFLangDict editor;
    editor.show();
    Trigger(editor, u"AnaFormdakiKelimeleriEkle1"_s);
    // The main window is a local of this test, so the registered pointer must be dropped before
    // the window is destroyed.
    SetFormMainWindow(nullptr);
    EXPECT_EQ(table->text(), u"Table"_s);
    // The walk that turned "Masa" into "Table" also recorded the text it could not translate, with
    // "Satış ekranı" folded to "SATIS EKRANI".
    EXPECT_TRUE(Keys().contains(u"SATIS EKRANI"_s)) << Keys().join(u" | ").toStdString();
    EXPECT_TRUE(GridKeys(editor).contains(u"SATIS EKRANI"_s));
    EXPECT_FALSE(WaitFormShown());
}

TEST_P(DictionaryEditorDb, ATranslatorTypesATranslationIntoTheList)
{
    Add(u"POS"_s, 0, u"KAYDET"_s, QString());
    TFLangDict editor;
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    TDBGrid* grid = editor.findChild<TDBGrid*>(u"dbgrdList"_s);
    ASSERT_NE(grid, nullptr);
    // Row 0 is the only entry. The column is found by field name, so the test does not depend on
    // the order of the columns.
    const QModelIndex cell = grid->model()->index(0, grid->ColumnOfField(u"EN"_s));
    editor.activateWindow();
    // QApplication::focusWidget() returns null while no window of the application is active, so
    // the editor must be active before the cell's line edit is looked up.
    QApplication::setActiveWindow(&editor);
    grid->setCurrentIndex(cell);
    grid->edit(cell);
    auto* line = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(line, nullptr);
    QTest::keyClicks(line, u"Save"_s);
    QTest::keyClick(line, Qt::Key_Return);
    // Qt's standard item delegates commit on Return through a queued call, so pending events have
    // to run before the table is read.
    QApplication::processEvents();
    EXPECT_EQ(SetupDb().Scalar(u"SELECT EN FROM LANGDICT WHERE TR = ?"_s, {u"KAYDET"_s}).toString(), u"Save"_s);
    EXPECT_TRUE(mDialogs.Messages().isEmpty()) << mDialogs.Texts().join(u'|').toStdString();
}

TEST_P(DictionaryEditorDb, ServerCommandsTellWhenNoCentralServerIsSet)
{
    Add(u"POS"_s, 0, u"KAYDET"_s, u"Save"_s);
    TFLangDict editor;
    editor.show();
    Trigger(editor, u"SunucudanBul1"_s);
    EXPECT_EQ(mDialogs.Texts(), QStringList{u"Merkezi sözlük sunucusu tanımlı değil."_s});
    // The upload asks for the service code first; a wrong one ends it silently.
    mDialogs.QueueText(u"x"_s);
    Trigger(editor, u"Seillikelimelerisunucudagncelle1"_s);
    EXPECT_EQ(mDialogs.Texts().size(), 1);
    // An empty answer ends the command just as quietly. The count stays at one, the message of the
    // fetch command above.
    mDialogs.QueueText({});
    Trigger(editor, u"Seillikelimelerisunucudagncelle1"_s);
    EXPECT_EQ(mDialogs.Texts().size(), 1);
}

TEST_P(DictionaryEditorDb, TheSelectedRowsAreFetchedFromAndSentToTheCentralServer)
{
    TSorvanaDB central(u"dbSORVANA_TEST"_s);
    central.SetConnectionString(ConnectionStringFor(Catalog() + u"_CENTRAL"_s));
    // The password is set apart from the connection string, and only the string is written to the
    // config below. For Postgres the connection made from that string gets its password from this
    // variable, whose old value is kept for the end of the test.
    const QByteArray previous = qgetenv("PGPASSWORD");
    if (Backend() == SqlBackend::Postgres) {
        central.SetPassword(TestPostgresServer()->password);
        qputenv("PGPASSWORD", TestPostgresServer()->password.toUtf8());
    }
    CreateTableFromDataSet(*schema::FindTable("LANGDICT", schema::Database::Setup), &central);
    // The central table knows "KAYDET" and "MASA" but not "ODA", so the first two can be fetched
    // and the third can only get there by the upload.
    central.Exec(u"INSERT INTO LANGDICT (TR, EN) VALUES (?, ?), (?, ?)"_s,
                 {u"KAYDET"_s, u"Save"_s, u"MASA"_s, u"Table"_s});
    ASSERT_TRUE(WriteConfig(u"Sistem"_s, u"Merkezi Sozluk Sunucusu"_s, central.ConnectionString()));
    Add(u"POS"_s, 0, u"KAYDET"_s, QString());
    Add(u"POS"_s, 0, u"MASA"_s, QString());
    Add(u"POS"_s, 0, u"ODA"_s, u"Room"_s);

    TFLangDict editor;
    editor.show();
    // Only the selected row is fetched.
    editor.dbgrdList->selectRow(0);
    ASSERT_EQ(editor.SelectedIds().size(), 1);
    Trigger(editor, u"SunucudanBul1"_s);
    EXPECT_EQ(SetupDb().Scalar(u"SELECT EN FROM LANGDICT WHERE TR = ?"_s, {u"KAYDET"_s}).toString(), u"Save"_s);
    // "MASA" has a translation on the server too, so its NULL proves that the fetch kept to the
    // selected row.
    EXPECT_TRUE(SetupDb().Scalar(u"SELECT EN FROM LANGDICT WHERE TR = ?"_s, {u"MASA"_s}).isNull());
    EXPECT_EQ(GridKeys(editor).size(), 3);

    // The upload passes the service code first.
    ASSERT_TRUE(WriteConfig(u"Sistem"_s, u"Guvenlik Kodu Sabiti"_s, u"1"_s));
    // Row 2 is "ODA", which comes last both in order of insertion and by alphabet.
    editor.dbgrdList->selectRow(2);
    mDialogs.QueueText(u"1"_s);
    Trigger(editor, u"Seillikelimelerisunucudagncelle1"_s);
    // The central table had no row for "ODA", so the upload must add missing entries and not only
    // update those present.
    EXPECT_EQ(central.Scalar(u"SELECT EN FROM LANGDICT WHERE TR = ?"_s, {u"ODA"_s}).toString(), u"Room"_s);
    EXPECT_TRUE(mDialogs.Messages().isEmpty()) << mDialogs.Texts().join(u'|').toStdString();
    // qgetenv returns a null array for an unset variable and an empty one for a variable set to
    // nothing, so testing for null restores either state.
    if (previous.isNull())
        qunsetenv("PGPASSWORD");
    else
        qputenv("PGPASSWORD", previous);
    central.Close();
}

TEST_P(DictionaryEditorDb, TheRepairIsForAdministratorsAndAsksFirst)
{
    // Both rows come down to the key "KAYDET" once the case is levelled and the ampersand dropped,
    // so the repair has to merge them into one.
    Add(u"POS"_s, 0, u"Kaydet"_s, u"Save"_s);
    Add(u"POS"_s, 0, u"&KAYDET"_s, u"Store"_s);
    TFLangDict editor;
    editor.show();
    const QStringList before = Keys();

    // No system password set: refused.
    Trigger(editor, u"FixDictonary1"_s);
    EXPECT_EQ(Keys(), before);
    ASSERT_TRUE(SetSystemPassword(u"Yonetici1"_s));
    // A wrong password, then a refused question.
    mDialogs.QueueText(u"yanlis"_s);
    Trigger(editor, u"FixDictonary1"_s);
    // The password is asked before the question, so this round passes the first and is stopped by
    // the second. The round before it queued no answer for the question.
    mDialogs.QueueText(u"Yonetici1"_s);
    mDialogs.QueueConfirm(false);
    Trigger(editor, u"FixDictonary1"_s);
    EXPECT_EQ(Keys(), before);

    mDialogs.QueueText(u"Yonetici1"_s);
    mDialogs.QueueConfirm(true);
    Trigger(editor, u"FixDictonary1"_s);
    EXPECT_EQ(Keys(), QStringList{u"KAYDET"_s});
    EXPECT_EQ(GridKeys(editor), QStringList{u"KAYDET"_s});
    EXPECT_EQ(mDialogs.Texts().last(), u"Dictonary is fixed !"_s);
}

// Records the texts of the wait window.
class RecordingWaitIndicator : public WaitIndicator
{
public:
    // Members are initialised before the constructor body runs, so mPrevious holds the indicator
    // that was active before this one took its place. The destructor puts it back, which requires
    // that nested recorders end in reverse order.
    RecordingWaitIndicator() : mPrevious(&CurrentWaitIndicator()) { SetWaitIndicator(this); }
    ~RecordingWaitIndicator() override { SetWaitIndicator(mPrevious); }
    RecordingWaitIndicator(const RecordingWaitIndicator&) = delete;
    RecordingWaitIndicator& operator=(const RecordingWaitIndicator&) = delete;

    // All three calls write to one list, so a single comparison checks the texts, their order and
    // the closing.
    void ShowWindow(const QString& text) override { texts.append(text); }
    void SetText(const QString& text) override { texts.append(text); }
    void CloseWindow() override { texts.append(u"closed"_s); }

    QStringList texts;

private:
    WaitIndicator* mPrevious;
};

TEST_P(DictionaryEditorDb, TheDictionaryGoesToAnXmlFileAndComesBack)
{
    RecordingWaitIndicator wait;
    Add(u"POS"_s, 0, u"KAYDET"_s, u"Save"_s);
    Add(u"POS"_s, 0, u"MASA"_s, u"Table"_s);
    TFLangDict editor;
    editor.show();
    const QString file = QDir(TempPath()).filePath(u"sozluk.xml"_s);
    ChooseFile(file);
    Trigger(editor, u"XMLOlarakSakla1"_s);
    ASSERT_TRUE(QFileInfo::exists(file));

    // One row is changed and the other removed, so the import has to update as well as insert.
    SetupDb().Exec(u"UPDATE LANGDICT SET EN = ? WHERE TR = ?"_s, {u"Desk"_s, u"MASA"_s});
    SetupDb().Exec(u"DELETE FROM LANGDICT WHERE TR = ?"_s, {u"KAYDET"_s});
    ChooseFile(file);
    Trigger(editor, u"XMLdenGncelle1"_s);
    EXPECT_EQ(SetupDb().Scalar(u"SELECT EN FROM LANGDICT WHERE TR = ?"_s, {u"MASA"_s}).toString(), u"Table"_s);
    EXPECT_EQ(SetupDb().Scalar(u"SELECT EN FROM LANGDICT WHERE TR = ?"_s, {u"KAYDET"_s}).toString(), u"Save"_s);
    EXPECT_EQ(GridKeys(editor), (QStringList{u"KAYDET"_s, u"MASA"_s}));
    // The progress text puts the total before the position: "(2 / 1)" is the first of two entries.
    // The recorder was already active during the export, so the list also shows that the export
    // reported nothing here.
    EXPECT_EQ(wait.texts, (QStringList{u"Dil dosyası aktarımı başlıyor"_s, u"Dil dosyası aktarılıyor...(2 / 1)"_s,
                                       u"Dil dosyası aktarılıyor...(2 / 2)"_s, u"closed"_s}));
    EXPECT_EQ(WaitDepth(), 0);
    EXPECT_TRUE(mDialogs.Messages().isEmpty()) << mDialogs.Texts().join(u'|').toStdString();
}

TEST_P(DictionaryEditorDb, TheHotKeyOpensTheEditorForTheForm)
{
    // The form opener reads the user's rights.
    CreateTableFromDataSet(*schema::FindTable("USERD"), &Db());
    UserLevel = 3;
    ProgramEditors editors;
    Editors* previous = &CurrentEditors();
    // The editors object is a local, so the earlier pointer is put back right after the call.
    SetEditors(&editors);
    bool opened = false;
    // The callback runs only when a form of this class is shown modally, so the flag proves that
    // the hot key's path reached the editor.
    mDialogs.QueueModalForm(u"TFLangDict"_s, 0, [&] { opened = true; });
    CurrentEditors().ShowDictionaryEditor(u"FSozlukOrnek"_s);
    SetEditors(previous);
    EXPECT_TRUE(opened) << mDialogs.Texts().join(u'|').toStdString();
    EXPECT_EQ(DictionarySourceForm, u"FSozlukOrnek"_s);
}

// Tests written with TEST_P run only once they are instantiated, which this line does.
KAVIX_BOTH_BACKENDS(DictionaryEditorDb);

} // namespace

#include "tflangdict_test.moc"

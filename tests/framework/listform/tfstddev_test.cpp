/*
 * Drives a list form the way its user does and checks what reaches the database. ListFormDb
 * creates the registry, rights and data tables with three cards; a test then writes its registry
 * or rights rows, opens TFTestKart, runs commands by name and compares data set state, widgets,
 * recorded dialogs and stored rows. User, rights and cached settings are shared by the whole
 * process, so they are set before a form opens and put back in TearDown. The smaller fixtures
 * further down try the key handling, the filter bar and the order text without a database.
 */
#include "tfstddev.h"

#include "appglobals.h"
#include "configtable.h"
#include "dbtest.h"
#include "dialogroutines.h"
#include "listformfilter.h"
#include "listformkeys.h"
#include "listformoutput.h"
#include "schemabuilder.h"
#include "scripteddialogs.h"
#include "settings.h"
#include "tabledefs.h"
#include "tdbedit.h"
#include "tdbgrid.h"
#include "tddset.h"
#include "tfsdm.h"
#include "tgridfilterrow.h"
#include "tgridfooter.h"
#include "tgridgrouping.h"
#include "tgridview.h"
#include "widgettesthelpers.h"

#include <QAction>
#include <QComboBox>
#include <QClipboard>
#include <QDateEdit>
#include <QGuiApplication>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A list of cards with one editor per field on its record page.
class TFTestKart : public TFStdDev
{
    Q_OBJECT

public:
    TFTestKart()
    {
        // The registry row is looked up as FTESTKART, this name in capitals.
        setObjectName(u"FTestKart"_s);
        // The rights rows written by the tests carry this title in capitals, TEST KARTLARI, in
        // their FORM column.
        setWindowTitle(u"Test Kartları"_s);
    }

    // The overrides below read this and the two members after it, so Open fills them before it
    // shows the form.
    bool withEditors = true;
    // The design asks for a column the table lacks.
    bool extraColumn = false;
    // Borrowed from the test, which declares its data set before the form so that the form is
    // destroyed first.
    TDDSet* recordRows = nullptr;

protected:
    void SetupDataSets() override
    {
        tDBG().eTableName = u"TESTKART"_s;
        // TESTKART has no YENI column, so opening the list with these fields fails until the table
        // is repaired.
        if (extraColumn) {
            tDBG().AddField(u"TESTKARTID"_s, ftInteger);
            tDBG().AddField(u"KODU"_s, ftString, 20);
            tDBG().AddField(u"ADI"_s, ftString, 50);
            tDBG().AddField(u"YENI"_s, ftString, 10);
            tDBG().eColumns = u"TESTKARTID, KODU, ADI, YENI"_s;
        }
        // The tests count on this order: A1 is row 1, A2 row 2 and B1 row 3.
        tDBG().eOrder = u"KODU"_s;
        if (recordRows)
            SetRecordDataSet(recordRows);
    }
    void CreateFields(QFormLayout* layout) override
    {
        if (withEditors)
            TFStdDev::CreateFields(layout);
    }
    // Has to agree with CreateFields: a form that makes no editors must also report none, or it
    // would keep an empty record page.
    bool HasRecordFields() const override { return withEditors && TFStdDev::HasRecordFields(); }
};

class ListFormDb : public FsdmTest
{
protected:
    void SetUp() override
    {
        FsdmTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        CreateConfigTable(Db());
        // Settings read from an earlier test's table must not answer for this new one.
        ConfigCacheClear();
        // The tables come from the framework's own definitions. The result of FindTable is
        // dereferenced at once, so a name added here must be defined there.
        for (const char* table : {"FORMLAR", "FORMDETAY", "SAYACLAR", "LOG"})
            CreateTableFromDataSet(*schema::FindTable(table), &Db());
        Db().Exec(u"CREATE TABLE USERD (USERDID INT IDENTITY(1,1) NOT NULL PRIMARY KEY, USERID INT, "
                  u"FGRUBU NVARCHAR(15), KODU NVARCHAR(15), FORM NVARCHAR(100), GORUNTULE BIT, LISTE BIT, "
                  u"EKLE BIT, YENILE BIT, SIL BIT, SEC BIT, COGALT BIT, YAZDIR BIT, DETAY BIT, RAPOR BIT)"_s);
        // TESTKARTID is no identity column: AddKart passes the ids itself, and tests rely on A1
        // being 1 and B1 being 3.
        Db().Exec(u"CREATE TABLE TESTKART (TESTKARTID INT NOT NULL PRIMARY KEY, KODU NVARCHAR(20), "
                  u"ADI NVARCHAR(50), TARIH DATETIME)"_s);
        // The check on MIKTAR lets the database itself reject a row.
        Db().Exec(u"CREATE TABLE TESTHAR (TESTHARID INT NOT NULL PRIMARY KEY, TESTKARTID INT, "
                  u"MIKTAR FLOAT CHECK (MIKTAR > 0))"_s);
        const QDate today = QDate::currentDate();
        AddKart(1, u"A1"_s, u"Elma"_s, today);
        // Dated forty days back so that a filter on today leaves it out, while its code still
        // starts with A like that of the first card.
        AddKart(2, u"A2"_s, u"Armut"_s, today.addDays(-40));
        AddKart(3, u"B1"_s, u"Kiraz"_s, today);
        FSDM->User = u"ALI"_s;
        FSDM->UserG = u"ALI"_s;
        // Rights are off and the level is high by default. A test about rights changes both and
        // clears the rights cache before it opens its form.
        RightsActive = false;
        UserLevel = 9;
        RightsCacheClear();
    }
    void TearDown() override
    {
        // The shared state is put back while the base fixture is still up, so that nothing set
        // here leaks into the next test.
        ResetFrameworkState();
        RightsActive = false;
        RightsCacheClear();
        ConfigCacheClear();
        FsdmTest::TearDown();
    }

    void AddKart(int id, const QString& kodu, const QString& adi, const QDate& tarih)
    {
        // Ten o'clock, not midnight: a filter on today must take in the whole day to find these
        // cards.
        Db().Exec(u"INSERT INTO TESTKART (TESTKARTID, KODU, ADI, TARIH) VALUES (?, ?, ?, ?)"_s,
                  {id, kodu, adi, QDateTime(tarih, QTime(10, 0))});
    }

    int Count(const QString& sql) { return Db().Scalar(sql).toInt(); }

    // The form's registry row with its captions, a row limit of 1000 and the further
    // `columns` (each after a comma) set to `values`.
    void RegistryRow(const QString& columns, const QString& values)
    {
        // Both texts go into the statement as they are, so strings in `values` need their quotes:
        // ", TABALAN, TABS" goes with ", 'KODU', 'A1'". The two-argument arg() replaces both
        // places in one pass, so a percent sign in `columns` is not taken for a placeholder.
        Db().Exec(u"INSERT INTO FORMLAR (FORMADI, CAPTION, LBASLIK, KBASLIK, DBASLIK, MAXKAYIT%1) VALUES "
                  u"('FTESTKART', 'Test Kartları', 'Test Kartları', 'Test Kartları', 'Test Kartları', 1000%2)"_s
                      .arg(columns, values));
    }

    // A shown form; the caller owns it.
    std::unique_ptr<TFTestKart> Open(bool withEditors = true, TDDSet* recordRows = nullptr, bool extraColumn = false)
    {
        // The switches must be in place before show(), and the form is returned already visible.
        auto form = std::make_unique<TFTestKart>();
        form->withEditors = withEditors;
        form->extraColumn = extraColumn;
        form->recordRows = recordRows;
        form->show();
        return form;
    }

    static QLineEdit* Editor(TFStdDev& form, const QString& field)
    {
        return form.findChild<QLineEdit*>(u"ed"_s + field);
    }

    static void Type(TFStdDev& form, const QString& field, const QString& text)
    {
        TDBEdit* edit = form.findChild<TDBEdit*>(u"ed"_s + field);
        // ASSERT leaves only this helper; the calling test goes on with the failure recorded.
        ASSERT_NE(edit, nullptr) << field.toStdString();
        edit->setFocus();
        // With the old text selected, the first key replaces it instead of adding to it.
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }

    ScriptedDialogs mDialogs;
    DialogsScope mScope{mDialogs};
};

TEST_P(ListFormDb, TheFirstOpenWritesTheRegistryRowOnce)
{
    {
        // The inner block destroys the first form, so the second opening below starts from the
        // stored row alone.
        auto form = Open();
        EXPECT_EQ(form->tGrid()->RecordCount(), 3);
    }
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM FORMLAR WHERE FORMADI = 'FTESTKART'"_s), 1);
    EXPECT_EQ(Db().Scalar(u"SELECT CAPTION FROM FORMLAR WHERE FORMADI = 'FTESTKART'"_s).toString(),
              u"Test Kartları"_s);
    EXPECT_EQ(Db().Scalar(u"SELECT MAXKAYIT FROM FORMLAR WHERE FORMADI = 'FTESTKART'"_s).toInt(), 1000);
    auto again = Open();
    // Counts the whole table, so a second row under some other name would show up too.
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM FORMLAR"_s), 1);
}

TEST_P(ListFormDb, TheFilterRowReopensTheListWithItsCondition)
{
    auto form = Open();
    TGridView* grid = form->DBG();
    ASSERT_NE(grid->FilterRow(), nullptr);
    // Setting the text is enough to requery the list; "A" keeps A1 and A2.
    grid->FilterRow()->SetText(u"KODU"_s, u"A"_s);
    EXPECT_EQ(form->tGrid()->RecordCount(), 2);
    EXPECT_TRUE(form->tGrid()->eTop.isEmpty()) << "a condition lifts the row limit";
    EXPECT_EQ(form->RecInfoText(), u"1 / 2"_s);
    grid->FilterRow()->SetText(u"KODU"_s, QString());
    EXPECT_EQ(form->tGrid()->RecordCount(), 3);
    // An emptied condition brings the limit of the registry row back.
    EXPECT_EQ(form->tGrid()->eTop, u"1000"_s);
}

TEST_P(ListFormDb, TheDateBarFiltersTheRegistrysDateField)
{
    // The row has to exist before the form opens. Range code 1 stands for today, as the first
    // count shows.
    Db().Exec(u"INSERT INTO FORMLAR (FORMADI, CAPTION, LBASLIK, KBASLIK, DBASLIK, MAXKAYIT, TARIHALANI, "
              u"TARIHARALIGI) VALUES ('FTESTKART', 'Test Kartları', 'Test Kartları', 'Test Kartları', "
              u"'Test Kartları', 1000, 'TARIH', 1)"_s);
    auto form = Open();
    auto* bar = form->findChild<QToolBar*>(u"PStdT"_s);
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isVisible());
    // Today only: the card dated forty days ago is left out.
    EXPECT_EQ(form->tGrid()->RecordCount(), 2);
    auto* start = form->findChild<QDateEdit*>(u"SDTP1"_s);
    // Changing the date alone is not taken as enough: the filter command after it rereads the
    // list, and sixty days reach back past the card of forty days ago.
    start->setDate(QDate::currentDate().addDays(-60));
    form->Action(u"AFilitre"_s)->trigger();
    EXPECT_EQ(form->tGrid()->RecordCount(), 3);
    // "Önceki Gün" moves both dates one day back: today drops out.
    form->findChild<QAction*>(u"bbOncekGun"_s)->trigger();
    // The range now ends yesterday and starts 61 days ago, so only A2 is left.
    EXPECT_EQ(form->tGrid()->RecordCount(), 1);
}

TEST_P(ListFormDb, AddingSavesTheRecordAndGoesBackToTheList)
{
    auto form = Open();
    form->Action(u"AEkle"_s)->trigger();
    EXPECT_EQ(form->ActivePage(), TFStdDev::PageRecord);
    EXPECT_EQ(form->tGrid()->State(), dsInsert);
    EXPECT_EQ(form->StatusText(), u"Yeni Kayıt"_s);
    // Only the code and the name are typed. TESTKARTID is NOT NULL and has no default, so the
    // insert can succeed only if the key is filled in along the way.
    Type(*form, u"KODU"_s, u"C1"_s);
    Type(*form, u"ADI"_s, u"Erik"_s);
    form->Action(u"AKaydet"_s)->trigger();
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM TESTKART WHERE KODU = 'C1' AND ADI = 'Erik'"_s), 1)
        << mDialogs.Texts().join(u" | "_s).toStdString();
    EXPECT_EQ(form->ActivePage(), TFStdDev::PageList);
    EXPECT_EQ(form->tGrid()->State(), dsBrowse);
}

TEST_P(ListFormDb, CancellingAnEditAsksAndKeepsTheRow)
{
    auto form = Open();
    form->Action(u"AYenile"_s)->trigger();
    EXPECT_EQ(form->ActivePage(), TFStdDev::PageRecord);
    Type(*form, u"ADI"_s, u"Degisti"_s);
    // Yes here means giving up the changes, not keeping them.
    mDialogs.QueueConfirm(true);
    form->Action(u"AIptal"_s)->trigger();
    EXPECT_TRUE(mDialogs.Questions().contains(u"Yaptığınız değişiklikler kaydedilmeyecek ! Emin misiniz ?"_s));
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM TESTKART WHERE ADI = 'Degisti'"_s), 0);
    EXPECT_EQ(form->tGrid()->State(), dsBrowse);
    EXPECT_EQ(form->ActivePage(), TFStdDev::PageList);
}

TEST_P(ListFormDb, DeletingTheSelectedRowsAsksFirst)
{
    auto form = Open();
    // Row 0 is A1, because the list is ordered by KODU.
    form->DBG()->Table()->selectRow(0);
    mDialogs.QueueConfirm(false);
    form->Action(u"ASil"_s)->trigger();
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM TESTKART"_s), 3);
    mDialogs.QueueConfirm(true);
    // The row is not selected again: the refused delete must have left the selection as it was.
    form->Action(u"ASil"_s)->trigger();
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM TESTKART"_s), 2);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM TESTKART WHERE KODU = 'A1'"_s), 0);
    // The counter must follow the delete at once, from three records to two.
    EXPECT_EQ(form->RecInfoText(), u"1 / 2"_s);
}

TEST_P(ListFormDb, CommandsWithoutTheirRightAreOffAndRefusedWhenRun)
{
    // Add, edit, delete and duplicate are denied, while picking a row stays allowed. That lets the
    // last check show that the form is not simply switched off as a whole.
    Db().Exec(u"INSERT INTO USERD (KODU, FORM, LISTE, EKLE, YENILE, SIL, SEC, COGALT, YAZDIR, RAPOR, DETAY, "
              u"GORUNTULE) VALUES ('ALI', 'TEST KARTLARI', 1, 0, 0, 0, 1, 0, 1, 1, 1, 0)"_s);
    RightsActive = true;
    UserLevel = 1;
    RightsCacheClear();
    auto form = Open();
    for (const QString& name : {u"AEkle"_s, u"AYenile"_s, u"ASil"_s, u"ACogalt"_s}) {
        EXPECT_FALSE(form->Action(name)->isEnabled()) << name.toStdString();
        // Running a command by name does not pass through the disabled action, so Execute must
        // refuse by itself.
        EXPECT_FALSE(form->Execute(name)) << name.toStdString();
    }
    EXPECT_EQ(form->tGrid()->State(), dsBrowse);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM TESTKART"_s), 3);
    EXPECT_TRUE(mDialogs.Errors().contains(u"Yetkiniz Yok"_s));
    EXPECT_TRUE(form->Action(u"ASec"_s)->isEnabled());
}

TEST_P(ListFormDb, TheDesignRightIsTheOneHeldWhenADesignCommandRuns)
{
    // In each case the level at the opening and the rights row written later point opposite ways,
    // so the result tells which one was used.
    struct Case
    {
        int levelAtShow;
        int designRow; // YENILE of the "FORM TASARIMI" row written after the form was shown
        bool refused;
    };
    // Level 9 with a later row of 0 must be refused; level 1 with a later row of 1 must be let
    // through. A right remembered from the opening would give the reverse in both.
    for (const Case& c : {Case{9, 0, true}, Case{1, 1, false}}) {
        SCOPED_TRACE(c.levelAtShow);
        // Removes the row of the case before, which would otherwise still decide the right.
        Db().Exec(u"DELETE FROM USERD"_s);
        mDialogs.Clear();
        UserLevel = c.levelAtShow;
        auto form = Open();
        Db().Exec(u"INSERT INTO USERD (KODU, FORM, YENILE) VALUES ('ALI', 'FORM TASARIMI', ?)"_s, {c.designRow});
        // The drop is declined at its question; only the right decides whether it is asked.
        mDialogs.QueueConfirm(false);
        form->Execute(u"AFormSil"_s);
        EXPECT_EQ(mDialogs.Errors().contains(u"Yetkiniz Yok"_s), c.refused);
        EXPECT_EQ(mDialogs.Questions().contains(u"Kullanıcı Form Dizaynı Silinecektir; Emin misiniz ?"_s), !c.refused);
        // The registry row survives both cases: one is refused, and the other is answered with No.
        EXPECT_EQ(Count(u"SELECT COUNT(*) FROM FORMLAR WHERE FORMADI = 'FTESTKART'"_s), 1);
    }
}

TEST_P(ListFormDb, PastedRowsAreAddedToTheListAndNeedTheAddRight)
{
    auto form = Open();
    QGuiApplication::clipboard()->setText(u"KODU\tADI\r\nC1\tÇilek\r\nC2\tDut\r\n"_s);
    // Two answers: one for the paste itself, one for the question about a header line.
    mDialogs.QueueConfirm(true);
    mDialogs.QueueConfirm(true);
    EXPECT_TRUE(form->Execute(u"AExceldenOku"_s));
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM TESTKART WHERE KODU IN ('C1', 'C2')"_s), 2);
    EXPECT_TRUE(mDialogs.Texts().contains(u"2 satır eklendi, 0 satır atlandı."_s));

    // Every right listed is granted except EKLE, so a refusal can only come from the missing right
    // to add.
    Db().Exec(u"INSERT INTO USERD (KODU, FORM, LISTE, EKLE, YENILE, SIL, SEC, COGALT, YAZDIR, RAPOR, DETAY, "
              u"GORUNTULE) VALUES ('ALI', 'TEST KARTLARI', 1, 0, 1, 1, 1, 1, 1, 1, 1, 1)"_s);
    RightsActive = true;
    UserLevel = 1;
    RightsCacheClear();
    auto refused = Open();
    EXPECT_FALSE(refused->Execute(u"AExceldenOku"_s));
    // Three cards from the set-up plus the two pasted earlier; the refused form added none.
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM TESTKART"_s), 5);
}

TEST_P(ListFormDb, PickingARowHandsItsKeyToTheOpener)
{
    // The key is handed over in a global, so a value left by an earlier form must not be able to
    // pass the check.
    SelectedKey.clear();
    // Built by hand instead of with Open, because the select mode is set before the form is shown.
    auto form = std::make_unique<TFTestKart>();
    form->SetSelectMode(true);
    form->show();
    ASSERT_TRUE(form->tGrid()->Locate(u"KODU"_s, u"B1"_s));
    EXPECT_TRUE(form->Execute(u"ASec"_s));
    EXPECT_TRUE(form->Selected());
    // B1 was inserted with id 3, and the key arrives as text.
    EXPECT_EQ(SelectedKey, u"3"_s);
}

TEST_P(ListFormDb, AFailingRecordGridRowLeavesNothingSavedAndTheFormOpen)
{
    // Declared before the form, which keeps a pointer to it, and so destroyed after it.
    TDDSet har;
    har.eTableName = u"TESTHAR"_s;
    har.eMasterDetayFilter = u"TESTKARTID=:TESTKARTID"_s;
    // Batch mode keeps posted rows in memory until the batch is saved, so the bad row gets past
    // Post and fails only together with the whole record.
    har.SetLockType(ltBatchOptimistic);
    auto form = Open(true, &har);
    // The master is the form's own list, which exists only once the form is open. It supplies the
    // :TESTKARTID value of the filter above.
    har.SetMasterSource(form->findChild<TGridView*>(u"DBG"_s)->DataSource());
    form->Action(u"AEkle"_s)->trigger();
    ASSERT_EQ(form->ActivePage(), TFStdDev::PageRecord);
    Type(*form, u"KODU"_s, u"D1"_s);
    ASSERT_TRUE(har.Active());
    har.Append();
    har.FieldByName(u"TESTHARID"_s).SetAsInteger(1);
    // MIKTAR must be above zero: the whole save fails.
    har.Post();
    form->Action(u"AKaydet"_s)->trigger();
    // The card is valid by itself, so finding none shows that card and rows were saved as one
    // unit.
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM TESTKART WHERE KODU = 'D1'"_s), 0);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM TESTHAR"_s), 0);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->ActivePage(), TFStdDev::PageRecord);
    const QStringList texts = mDialogs.Texts();
    // Only the start of the message is compared, as what follows it depends on the error.
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(),
                            [](const QString& text) { return text.startsWith(u"Kayıt yapılamadı : "_s); }))
        << texts.join(u" | "_s).toStdString();
    // The failed save leaves the new record open, so giving it up asks its question once more.
    mDialogs.QueueConfirm(true);
    form->Action(u"AIptal"_s)->trigger();
}

TEST_P(ListFormDb, ClosingWithUnsavedEditsAsks)
{
    auto form = Open();
    form->Action(u"AYenile"_s)->trigger();
    Type(*form, u"ADI"_s, u"Yeni Ad"_s);
    // No keeps the form open with the edit still running; Yes on the second close hides the form
    // and drops the typed text.
    mDialogs.QueueConfirm(false);
    form->close();
    EXPECT_TRUE(mDialogs.Questions().contains(u"Kaydetmeden kapatıyorsunuz. Emin misiniz?"_s));
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->tGrid()->State(), dsEdit);
    mDialogs.QueueConfirm(true);
    form->close();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM TESTKART WHERE ADI = 'Yeni Ad'"_s), 0);
}

TEST_P(ListFormDb, TheCounterFollowsTheList)
{
    auto form = Open();
    EXPECT_EQ(form->RecInfoText(), u"1 / 3"_s);
    form->Action(u"ASonKayit"_s)->trigger();
    EXPECT_EQ(form->RecInfoText(), u"3 / 3"_s);
    // On the last record there is nothing to move on to, so the command for the next one is off.
    EXPECT_FALSE(form->Action(u"ASonraki"_s)->isEnabled());
    form->Action(u"AIlkKayit"_s)->trigger();
    EXPECT_EQ(form->RecInfoText(), u"1 / 3"_s);
    form->Action(u"AEkle"_s)->trigger();
    // The record being added counts before it is saved: three stored cards and a new one give "4 /
    // 4".
    EXPECT_EQ(form->RecInfoText(), u"4 / 4"_s);
}

TEST_P(ListFormDb, EmptyPagesAreDropped)
{
    auto withEditors = Open();
    EXPECT_TRUE(withEditors->HasRecordPage());
    EXPECT_FALSE(withEditors->HasDetailPage());
    auto* pages = withEditors->findChild<QTabWidget*>(u"PC"_s);
    ASSERT_NE(pages, nullptr);
    // The list and the record page. The detail page is missing because the registry row names no
    // detail table.
    EXPECT_EQ(pages->count(), 2);

    // Without editors HasRecordFields returns false, which takes the record page away and leaves
    // the list as the only page.
    auto bare = Open(false);
    EXPECT_FALSE(bare->HasRecordPage());
    EXPECT_EQ(bare->findChild<QTabWidget*>(u"PC"_s)->count(), 1);
    // Without a record page the list is edited in place.
    EXPECT_FALSE(bare->DBG()->Table()->ReadOnly());
}

TEST_P(ListFormDb, TheDetailPageFollowsTheRegistrysDetailTable)
{
    // Two rows belong to card 1 and one to card 2, so a detail page that forgot its filter would
    // show three.
    Db().Exec(u"INSERT INTO TESTHAR (TESTHARID, TESTKARTID, MIKTAR) VALUES (1, 1, 2), (2, 1, 3), (3, 2, 1)"_s);
    Db().Exec(u"INSERT INTO FORMLAR (FORMADI, CAPTION, LBASLIK, KBASLIK, DBASLIK, MAXKAYIT, DETAYTABLO, DETAYKEY, "
              u"MASTERKEY) VALUES ('FTESTKART', 'Test Kartları', 'Test Kartları', 'Test Kartları', 'ADI', 1000, "
              u"'TESTHAR', 'TESTKARTID', 'TESTKARTID')"_s);
    auto form = Open();
    ASSERT_TRUE(form->HasDetailPage());
    // No row is chosen first: the list opens on A1, which is card 1.
    form->Action(u"ADetay"_s)->trigger();
    EXPECT_EQ(form->ActivePage(), TFStdDev::PageDetail);
    ASSERT_NE(form->tDetay(), nullptr);
    EXPECT_EQ(form->tDetay()->RecordCount(), 2);
    // DBASLIK names a list field: its value captions the page.
    EXPECT_EQ(form->FormCaptionText(), u"Elma"_s);
}

// A part of the list form the first screen may not show: made at the opening only when the
// form's design shows it there, otherwise at the user's first step to it, then with its rows.
struct LazyPartCase
{
    // Printed by SCOPED_TRACE with a failure, since all cases run inside one test.
    const char* name;
    // Columns and values of the form's registry row besides its captions; none: no row.
    QString registryColumns;
    // In the order of registryColumns, each value after a comma and strings in quotes, as
    // RegistryRow expects.
    QString registryValues;
    // A table change the case needs before the form opens; it stays for the cases after it.
    QString tableChange;
    // When true, the form gets a data set on TESTHAR as its record rows.
    bool recordGrid = false;
    const char16_t* part;
    // Looked up right after the form is shown, before any step.
    bool madeAtOpening;
    // The user's step after the opening (an action's name); none: the part is only looked for.
    const char16_t* step;
    // Checked even without a step, in which case it repeats what held at the opening.
    bool madeAfterStep;
    bool shownAfterStep;
    // The rows the part's grid holds once shown; -1: the part has no grid.
    int gridRows;
};

TEST_P(ListFormDb, PartsAreMadeWhenFirstShownWithTheirRows)
{
    Db().Exec(u"INSERT INTO TESTHAR (TESTHARID, TESTKARTID, MIKTAR) VALUES (1, 1, 2), (2, 1, 3), (3, 2, 1)"_s);
    const QString detail = u", DETAYTABLO, DETAYKEY, MASTERKEY"_s;
    const QString detailValues = u", 'TESTHAR', 'TESTKARTID', 'TESTKARTID'"_s;
    // Reading one case: with the detail columns set, DBD exists at the opening and ADetay shows it
    // with the two rows of card 1. The branch case must stay last, because the column it adds
    // remains in the table and the case before it expects no branch box.
    const LazyPartCase cases[] = {
        {"no detail table: no detail grid", {}, {}, {}, false, u"DBD", false, nullptr, false, false, -1},
        {"the detail grid reads its rows on its page", detail, detailValues, {}, false, u"DBD", true, u"ADetay",
         true, true, 2},
        {"the record's editors are made with the record page", {}, {}, {}, false, u"edADI", false, u"AYenile", true,
         true, -1},
        {"no record rows: no record grid", {}, {}, {}, false, u"RDBD", false, u"AYenile", false, false, -1},
        {"the record grid reads its rows on the record page", {}, {}, {}, true, u"RDBD", true, u"AYenile", true,
         true, 2},
        {"no date field: no date bar", {}, {}, {}, false, u"PStdT", false, u"AYenile", false, false, -1},
        {"the registry's date field shows the date bar", u", TARIHALANI, TARIHARALIGI"_s, u", 'TARIH', 1"_s, {},
         false, u"PStdT", true, nullptr, true, true, -1},
        {"the detail page shows the date bar", detail, detailValues, {}, false, u"PStdT", false, u"ADetay", true,
         true, -1},
        {"no tab field: no tab strip", {}, {}, {}, false, u"TabG", false, nullptr, false, false, -1},
        {"the registry's tabs show the tab strip", u", TABALAN, TABS"_s, u", 'KODU', 'A1'"_s, {}, false, u"TabG",
         true, nullptr, true, true, -1},
        {"no branch field: no branch box", {}, {}, {}, false, u"BESubeler", false, nullptr, false, false, -1},
        {"a list with branches shows the branch box", {}, {}, u"ALTER TABLE TESTKART ADD SKODU NVARCHAR(10)"_s,
         false, u"BESubeler", true, nullptr, true, true, -1},
    };
    for (const LazyPartCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from its own registry row or from none; otherwise the row written by
        // the case before would decide the parts.
        Db().Exec(u"DELETE FROM FORMLAR"_s);
        if (!c.registryColumns.isEmpty())
            RegistryRow(c.registryColumns, c.registryValues);
        if (!c.tableChange.isEmpty())
            Db().Exec(c.tableChange);
        // Made anew for each case and before the form, so no rows or master carry over and the
        // form is gone first.
        TDDSet har;
        har.eTableName = u"TESTHAR"_s;
        har.eMasterDetayFilter = u"TESTKARTID=:TESTKARTID"_s;
        auto form = Open(true, c.recordGrid ? &har : nullptr);
        if (c.recordGrid)
            har.SetMasterSource(form->findChild<TGridView*>(u"DBG"_s)->DataSource());
        const QString part = QString::fromUtf16(c.part);
        EXPECT_EQ(form->findChild<QWidget*>(part) != nullptr, c.madeAtOpening);
        if (c.step) {
            // A1 is the card with two rows in TESTHAR, which the expected row counts refer to.
            ASSERT_TRUE(form->tGrid()->Locate(u"KODU"_s, u"A1"_s));
            EXPECT_TRUE(form->Execute(QString::fromUtf16(c.step)));
        }
        auto* made = form->findChild<QWidget*>(part);
        // ASSERT ends the whole test here, cases still to come included, because the checks below
        // need to know whether the part exists.
        ASSERT_EQ(made != nullptr, c.madeAfterStep);
        if (made)
            EXPECT_EQ(made->isVisible(), c.shownAfterStep);
        if (c.gridRows >= 0)
            EXPECT_EQ(qobject_cast<TGridView*>(made)->Table()->model()->rowCount(), c.gridRows);
        EXPECT_TRUE(mDialogs.Errors().isEmpty()) << mDialogs.Errors().join(u" | "_s).toStdString();
        // Leaves the edit state some steps start, so that close() has nothing unsaved to ask
        // about; no answer is queued for it.
        form->tGrid()->Cancel();
        form->close();
    }
}

// A record saved while a part was never shown keeps the rows that part would have shown.
TEST_P(ListFormDb, ARecordSavedWithoutItsDetailPageKeepsTheDetailRows)
{
    // Sorted by key, so the two snapshots can be compared as lists.
    const QString rows = u"SELECT TESTHARID, TESTKARTID, MIKTAR FROM TESTHAR ORDER BY TESTHARID"_s;
    Db().Exec(u"INSERT INTO TESTHAR (TESTHARID, TESTKARTID, MIKTAR) VALUES (1, 1, 2), (2, 1, 3), (3, 2, 1)"_s);
    RegistryRow(u", DETAYTABLO, DETAYKEY, MASTERKEY"_s, u", 'TESTHAR', 'TESTKARTID', 'TESTKARTID'"_s);
    // Taken before the form opens, so any change the form makes to the rows shows up.
    const QList<QVariantList> before = TableRows(Db(), rows);
    auto form = Open();
    ASSERT_TRUE(form->tGrid()->Locate(u"KODU"_s, u"A1"_s));
    form->Action(u"AYenile"_s)->trigger();
    ASSERT_EQ(form->ActivePage(), TFStdDev::PageRecord);
    Type(*form, u"ADI"_s, u"Kirmizi Elma"_s);
    form->Action(u"AKaydet"_s)->trigger();
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM TESTKART WHERE ADI = 'Kirmizi Elma'"_s), 1)
        << mDialogs.Texts().join(u" | "_s).toStdString();
    // The data set exists even though its page was never shown; the next check says it was not
    // opened either. Saving the card must not take that for an empty set of rows.
    ASSERT_NE(form->tDetay(), nullptr);
    EXPECT_FALSE(form->tDetay()->Active()) << "the detail page was never shown";
    EXPECT_EQ(TableRows(Db(), rows), before);
    // Shown afterwards, the page has the record's rows as they were.
    form->Action(u"ADetay"_s)->trigger();
    EXPECT_EQ(form->tDetay()->RecordCount(), 2);
}

// A caption the registry sets by name reaches a part that is made later, and a walk over the
// form's words sees every part.
TEST_P(ListFormDb, CaptionsByNameReachPartsMadeLater)
{
    // Pairs of name and text, parted by semicolons. Both names belong to parts this design does
    // not show: there is no date field and no branch field.
    RegistryRow(u", ETIKETLER"_s, u", 'bbOncekGun=Dün;BESubeler=Mağazalar'"_s);
    auto form = Open();
    auto* back = form->findChild<QAction*>(u"bbOncekGun"_s);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->text(), u"Dün"_s);
    EXPECT_FALSE(form->findChild<QWidget*>(u"PStdT"_s)->isVisible()) << "made for its caption, not shown";
    ASSERT_NE(form->findChild<QLineEdit*>(u"BESubeler"_s), nullptr);
    // The branch box is a line edit and has no label text of its own, so its caption is looked for
    // in its window title.
    EXPECT_EQ(form->findChild<QLineEdit*>(u"BESubeler"_s)->windowTitle(), u"Mağazalar"_s);
    // Parts made before the list was read leave the record's editors to the record page.
    ASSERT_TRUE(form->tGrid()->Locate(u"KODU"_s, u"A1"_s));
    EXPECT_TRUE(form->Execute(u"AYenile"_s));
    auto* name = form->findChild<QLineEdit*>(u"edADI"_s);
    ASSERT_NE(name, nullptr);
    // The name of the card shows that the editor is tied to the data, not merely present.
    EXPECT_EQ(name->text(), u"Elma"_s);
    form->tGrid()->Cancel();

    // Never shown, so none of the five parts may exist yet. MakeAllParts must then create them
    // with no list open.
    TFTestKart fresh;
    const QStringList parts = {u"RDBD"_s, u"DBD"_s, u"PStdT"_s, u"TabG"_s, u"BESubeler"_s};
    const auto made = [&fresh](const QString& name) { return fresh.findChild<QWidget*>(name) != nullptr; };
    for (const QString& name : parts)
        EXPECT_FALSE(made(name)) << name.toStdString();
    fresh.MakeAllParts();
    for (const QString& name : parts)
        EXPECT_TRUE(made(name)) << name.toStdString();
}

TEST_P(ListFormDb, TheWheelMovesOnlyTheFormsOwnGrids)
{
    auto form = Open();
    QTableView* table = form->DBG()->Table();
    ASSERT_EQ(form->tGrid()->RecNo(), 1);
    // An angle of -120 is one notch down on an ordinary wheel. The event goes to the viewport,
    // which is where a table view gets its wheel events.
    QWheelEvent down(QPointF(5, 5), table->viewport()->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120),
                     Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(table->viewport(), &down);
    // One notch moves the current record by one and does not merely scroll.
    EXPECT_EQ(form->tGrid()->RecNo(), 2);

    // Another window's grid keeps its own wheel: its current row stays.
    QStandardItemModel model(50, 1);
    // A plain view outside the form, opened while the form is still alive, so a handler that took
    // every wheel event of the application would be caught.
    QTableView other;
    other.setModel(&model);
    // Too small for fifty rows, so the view really has something to scroll.
    other.resize(200, 100);
    other.show();
    other.setCurrentIndex(model.index(0, 0));
    QWheelEvent otherDown(QPointF(5, 5), other.viewport()->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(other.viewport(), &otherDown);
    EXPECT_EQ(other.currentIndex().row(), 0);
}

TEST_P(ListFormDb, TheFooterSaysWhenTheRowLimitCutTheListAndFastModeLiftsIt)
{
    // A limit of 2 is below the three cards, so the list is cut.
    Db().Exec(u"INSERT INTO FORMLAR (FORMADI, CAPTION, LBASLIK, KBASLIK, DBASLIK, MAXKAYIT) VALUES "
              u"('FTESTKART', 'Test Kartları', 'Test Kartları', 'Test Kartları', 'Test Kartları', 2)"_s);
    auto form = Open();
    EXPECT_EQ(form->tGrid()->RecordCount(), 2);
    form->Action(u"AAltBilgi"_s)->trigger();
    auto* grouping = form->DBG()->findChild<TGridGrouping*>();
    ASSERT_NE(grouping, nullptr);
    EXPECT_TRUE(grouping->FooterVisible());
    // Asks for the footer to be worked out now, so the text read next belongs to the current rows.
    grouping->Refresh();
    EXPECT_EQ(grouping->Footer()->LimitText(), u"İlk 2 kayıt"_s);
    form->Action(u"AHizliMod"_s)->trigger();
    // Fast mode rereads the list without the limit, so the third card appears and the note in the
    // footer has to go.
    EXPECT_EQ(form->tGrid()->RecordCount(), 3);
    grouping->Refresh();
    EXPECT_TRUE(grouping->Footer()->LimitText().isEmpty());
    form->Action(u"AGruplama"_s)->trigger();
    EXPECT_TRUE(grouping->GroupBoxVisible());
}

TEST_P(ListFormDb, ExportsTellWhenTheOutputIsNotInstalled)
{
    auto form = Open();
    form->Action(u"AExceleGonder"_s)->trigger();
    // The command must end in a message when there is no exporter, not in silence.
    EXPECT_TRUE(mDialogs.Texts().contains(QString::fromUtf16(kNoListExport)));
}

// The record history opens the change-log viewer (tflog_test.cpp).
TEST_P(ListFormDb, TheReportDesignerNeedsTheDesignRightAndSaysItIsNotInThisVersion)
{
    auto form = Open();
    // Lowered after the form was opened: the right has to be looked up when the command runs.
    UserLevel = 1;
    form->Action(u"ARaporlama"_s)->trigger();
    // The whole list is compared, so the refusal must be the only message and the second text must
    // not follow it.
    EXPECT_EQ(mDialogs.Texts(), QStringList{u"Rapor tasarımı için form tasarım yetkiniz yok."_s});
    mDialogs.Clear();
    UserLevel = 9;
    form->Action(u"ARaporlama"_s)->trigger();
    EXPECT_TRUE(mDialogs.Texts().contains(u"Rapor tasarımcısı bu sürümde henüz yok."_s));
}

// Tests of this suite may also stand below this line, as gtest joins tests and parameters only
// when the run starts.
KAVIX_BOTH_BACKENDS(ListFormDb);

TEST_P(ListFormDb, AMissingColumnIsAddedOnlyWithTheDesignRightAfterTheQuestion)
{
    // Level 1 is too low for the design right, so the open must fail with a message and without
    // offering a repair.
    UserLevel = 1;
    auto refused = Open(true, nullptr, true);
    EXPECT_FALSE(refused->tGrid()->Active());
    EXPECT_TRUE(mDialogs.Questions().isEmpty()) << "no repair without the design right";
    EXPECT_FALSE(mDialogs.Texts().isEmpty()) << "the open error is shown";
    // The form that failed to open is destroyed before the second try changes the table.
    refused.reset();

    UserLevel = 9;
    mDialogs.QueueAnswer(Dialogs::Answer::Yes);
    auto form = Open(true, nullptr, true);
    const QStringList questions = mDialogs.Questions();
    ASSERT_FALSE(questions.isEmpty());
    // Only the first line is fixed text, so the rest of the question is not compared.
    EXPECT_TRUE(questions.last().startsWith(u"Table Açılamadı, Yapısı Kontrol Edilip Versiyon Düzeltilsin mi?\n"_s));
    // COUNT of a column counts values that are not null: 0 for the old cards once the column is
    // there, whereas a missing column would make the statement fail.
    EXPECT_EQ(Count(u"SELECT COUNT(YENI) FROM TESTKART"_s), 0) << "the column exists now";
    EXPECT_TRUE(form->tGrid()->Active());
}

// The standard bar's two menus list their commands, in groups, whenever they open; a menu
// opened again lists each once.
TEST_P(ListFormDb, TheBarMenusListTheirCommandsWhenOpened)
{
    auto form = Open();
    // ARaporlama stands in both menus, so each list must be compared by itself and in its order.
    const struct
    {
        const char16_t* button;
        const char16_t* menu;
        QStringList entries; // object names; "-" a separator
    } menus[] = {
        {u"mnuSSend", u"PMnuListele",
         {u"AExceleGonder"_s, u"AHTMLGonder"_s, u"AXMLGonder"_s, u"ATextGonder"_s, u"ASrExcel"_s, u"-"_s,
          u"ARaporlama"_s}},
        {u"mnuAraclar", u"mnuAraclarMenu",
         {u"AKayitGecmisi"_s, u"AYetkiler"_s, u"AFormParametre"_s, u"ARaporlama"_s, u"AManual"_s, u"-"_s,
          u"ATumunuSec"_s, u"ATumBirak"_s, u"ACopyClip"_s, u"AExceldenOku"_s, u"ADosyadanOku"_s, u"-"_s,
          u"AFormTasAc"_s, u"AFormBoyutKaydet"_s, u"AFormSil"_s, u"-"_s, u"AFormTasKaydet"_s, u"AOtoKolonGenis"_s,
          u"AEkranaSig"_s, u"AKolonTasSifirla"_s, u"-"_s, u"AZorunlu"_s, u"AOtoEdit"_s, u"ADilTablo"_s,
          u"AMenuOlustur"_s}},
    };
    for (const auto& expected : menus) {
        SCOPED_TRACE(QString::fromUtf16(expected.menu).toStdString());
        auto* button = form->findChild<QToolButton*>(QString::fromUtf16(expected.button));
        auto* menu = form->findChild<QMenu*>(QString::fromUtf16(expected.menu));
        ASSERT_NE(button, nullptr);
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(button->menu(), menu);
        // The second round shows whether entries are added again on top of the old ones.
        for (int opening = 1; opening <= 2; ++opening) {
            // popup() returns at once, unlike exec(), so the test can read the entries while the
            // menu is open.
            menu->popup(button->mapToGlobal(QPoint(0, button->height())));
            QStringList entries;
            for (const QAction* action : menu->actions()) {
                entries.append(action->isSeparator() ? u"-"_s : action->objectName());
                if (!action->isSeparator())
                    EXPECT_EQ(action, form->Action(action->objectName())) << "the form's own command";
            }
            // Hidden before the next round, since a menu that is still open would not open anew.
            menu->hide();
            EXPECT_EQ(entries, expected.entries) << "opening " << opening;
        }
    }
}

TEST_P(ListFormDb, ServiceCommandsNeedTheServiceLevel)
{
    // Stored before the form opens; service commands now need level 3.
    WriteConfig(u"Genel"_s, u"Yetki Seviyesi - Servisler"_s, u"3"_s);
    auto form = Open();
    int ran = 0;
    // The two commands are added in the same way and differ in caption, name and body only, so
    // these must be what marks the first as a service command.
    QAction* service = form->AddIslem(u"Servis Ayarları"_s, u"AServis"_s, [&] { ++ran; });
    QAction* other = form->AddIslem(u"Fiyat Listesi"_s, u"AFiyat"_s, [] {});
    auto* menu = form->findChild<QMenu*>(u"bbislemMenu"_s);
    ASSERT_NE(menu, nullptr);
    UserLevel = 2;
    // Sent by hand in place of opening the menu: the commands are switched on or off at that
    // moment, by the level held then.
    Q_EMIT menu->aboutToShow();
    EXPECT_FALSE(service->isEnabled());
    EXPECT_TRUE(other->isEnabled());
    // Exactly the level asked for is enough.
    UserLevel = 3;
    Q_EMIT menu->aboutToShow();
    EXPECT_TRUE(service->isEnabled());
    service->trigger();
    EXPECT_EQ(ran, 1);
}

class KeyFilter : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto* layout = new QVBoxLayout(&form);
        // The same order as the members are created in, which is also Qt's default tab order:
        // first, combo, second.
        for (QWidget* w : std::initializer_list<QWidget*>{first, combo, second})
            layout->addWidget(w);
        combo->addItems({u"Nakit"_s, u"Kredi Kartı"_s});
        // A real choice to start from, so the later index of -1 must come from the Delete key.
        combo->setCurrentIndex(1);
        form.show();
    }

    // Declared first because the controls and the key handler take its address; it also owns the
    // controls and deletes them.
    QWidget form;
    QLineEdit* first = new QLineEdit(&form);
    QComboBox* combo = new QComboBox(&form);
    QLineEdit* second = new QLineEdit(&form);
    ListFormKeys keys{&form};
};

TEST_F(KeyFilter, EnterMovesToTheNextControlAndDeleteEmptiesACombo)
{
    first->setFocus();
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // The event is handed straight to the handler. True means the key was used up and must not
    // reach the control.
    EXPECT_TRUE(keys.HandleKey(first, enter));
    // The form's own focus widget is asked, which does not need the window to be the active one,
    // as QApplication's would.
    EXPECT_EQ(form.focusWidget(), combo);
    QKeyEvent back(QEvent::KeyPress, Qt::Key_Return, Qt::ShiftModifier);
    // With Shift held, Enter goes back to the control before.
    EXPECT_TRUE(keys.HandleKey(combo, back));
    EXPECT_EQ(form.focusWidget(), first);
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    EXPECT_TRUE(keys.HandleKey(combo, del));
    EXPECT_EQ(combo->currentIndex(), -1);
    QKeyEvent ctrlDelete(QEvent::KeyPress, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_TRUE(keys.HandleKey(first, ctrlDelete)) << "Ctrl+Delete is swallowed";
}

class ListFilterBar : public ::testing::Test
{
protected:
    // The application globals are reset before and after each test, so a value set by the filter
    // in one cannot reach another.
    void SetUp() override { ResetAppGlobals(); }
    void TearDown() override { ResetAppGlobals(); }

    QWidget form;
    ListFormFilter filter{&form};
    ScriptedDialogs mDialogs;
    DialogsScope mScope{mDialogs};
};

TEST_F(ListFilterBar, PeriodsSetBothDatesAndAskForTheList)
{
    // Counts the requests to reread the list, to show which calls send one.
    int asked = 0;
    QObject::connect(&filter, &ListFormFilter::FilterRequested, [&] { ++asked; });
    const QDate today = QDate::currentDate();
    filter.ChooseMenuPeriod(3);
    // Only year and month are used. addMonths shortens the day where it must, as from 31 March to
    // the end of February, so the month is never skipped.
    const QDate lastMonth = today.addMonths(-1);
    EXPECT_EQ(filter.Range(), (DateRange{QDate(lastMonth.year(), lastMonth.month(), 1),
                                         QDate(lastMonth.year(), lastMonth.month(), lastMonth.daysInMonth())}));
    EXPECT_EQ(filter.DateMenuButton()->text(), u"Geçen Ay"_s);
    // One choice changes two dates but must ask for the list only once.
    EXPECT_EQ(asked, 1);
    filter.SetRange({QDate(2026, 3, 10), QDate(2026, 3, 12)});
    filter.MoveDays(-1);
    EXPECT_EQ(filter.Range(), (DateRange{QDate(2026, 3, 9), QDate(2026, 3, 11)}));
    filter.MoveDays(1);
    EXPECT_EQ(filter.Range(), (DateRange{QDate(2026, 3, 10), QDate(2026, 3, 12)}));
    // One request from the period and one from each MoveDays; SetRange sends none.
    EXPECT_EQ(asked, 3);
}

TEST_F(ListFilterBar, AStartAfterTheEndTakesTheEndAlong)
{
    filter.SetRange({QDate(2026, 3, 1), QDate(2026, 3, 5)});
    // The new start, 9 March, lies after the end, 5 March. The end moves to the 9th, so the range
    // is never turned round.
    filter.SDTP1()->setDate(QDate(2026, 3, 9));
    EXPECT_EQ(filter.Range().to, QDate(2026, 3, 9));
}

TEST_F(ListFilterBar, AnUnknownPeriodCodeLeavesTheBoxesEmpty)
{
    // Code 9 is no known period and must give two invalid dates instead of some default; code 1
    // gives today for both.
    filter.SetTarihAralik(9);
    EXPECT_FALSE(filter.Range().from.isValid());
    EXPECT_FALSE(filter.Range().to.isValid());
    filter.SetTarihAralik(1);
    EXPECT_EQ(filter.Range(), (DateRange{QDate::currentDate(), QDate::currentDate()}));
}

TEST_F(ListFilterBar, FixedTabsFilterTheirFieldAndABadDateKeepsTheLastTab)
{
    // One tab per line, the mark first and the value after the blank. The tab for all records is
    // added in front, so two lines make three tabs. 31 February does not exist, which makes the
    // second line the bad one.
    filter.SetupTabs(u"TARIH"_s, QString(), u"&1 01.03.2026\n&2 31.02.2026"_s, 80);
    ASSERT_EQ(filter.TabG()->count(), 3);
    EXPECT_EQ(filter.TabG()->tabText(0), u"&0 HEPSI"_s);
    ASSERT_TRUE(filter.ChooseTab(1));
    ASSERT_TRUE(filter.Tab().has_value());
    EXPECT_EQ(filter.Tab()->kind, TabValue::Date);
    EXPECT_FALSE(filter.ChooseTab(2));
    // The refused choice leaves the value of tab 1 in force.
    EXPECT_EQ(filter.Tab()->value.toDate(), QDate(2026, 3, 1));
    ASSERT_TRUE(filter.ChooseTab(0));
    EXPECT_EQ(filter.Tab()->kind, TabValue::All);
}

TEST_F(ListFilterBar, TheRowLimitHoldsOnlyWithoutConditionsAndOutsideFastMode)
{
    TDDSet list;
    list.AddField(u"KODU"_s, ftString, 20);
    filter.SetMaxKayit(u"1000"_s);
    // With no criteria and fast mode off, the limit is passed on as it was set.
    EXPECT_EQ(filter.Parts(list, list, {}).top, u"1000"_s);
    TCriteriaGroup criteria;
    TCriteriaItem item;
    item.fieldName = u"KODU"_s;
    item.op = TCriteriaOperator::Like;
    item.value = u"A"_s;
    criteria.nodes.push_back(item);
    const ListQueryParts filtered = filter.Parts(list, list, criteria);
    EXPECT_FALSE(filtered.user.IsEmpty());
    EXPECT_FALSE(filtered.user.text.contains(u"'A"_s)) << "values are bound, never written into the text";
    filter.SetFastMode(true);
    // There is no condition here either, so the missing limit is due to fast mode alone.
    EXPECT_TRUE(filter.Parts(list, list, {}).top.isEmpty());
}

struct OrderCase
{
    // Becomes part of the test's name in gtest, so it has to be made of letters and digits, with
    // no blanks.
    const char* name;
    QList<TGridSortColumn> sort;
    QString expected;
};

// Needs no state of its own: the test builds its data set and reads its case from GetParam().
class ListOrderText : public ::testing::TestWithParam<OrderCase>
{
};

TEST_P(ListOrderText, SortedDataColumnsBecomeTheOrder)
{
    TDDSet list;
    list.AddField(u"KODU"_s, ftString, 20);
    list.AddField(u"ADI"_s, ftString, 50);
    // Calculated on the client, so the server has no such column to sort by.
    list.AddField(u"TOPLAM"_s, ftFloat, 0, fkCalculated);
    // Sort columns are looked up in the data set: "kodu" comes out in the field's spelling, KODU.
    // Names without a data field, such as YOK, drop out without leaving a stray comma.
    EXPECT_EQ(ListFormFilter::OrderText(list, GetParam().sort), GetParam().expected);
}

// The cases cover an empty sort, one column, a mix of directions, and columns that must be left
// out. The function at the end names each test after its case, so a failure shows the case and not
// just a number.
INSTANTIATE_TEST_SUITE_P(
    Cases, ListOrderText,
    ::testing::Values(OrderCase{"None", {}, QString()},
                      OrderCase{"OneAscending", {{u"kodu"_s, Qt::AscendingOrder}}, u"KODU"_s},
                      OrderCase{"Descending", {{u"ADI"_s, Qt::DescendingOrder}}, u"ADI DESC"_s},
                      OrderCase{"Several",
                                {{u"ADI"_s, Qt::DescendingOrder}, {u"KODU"_s, Qt::AscendingOrder}},
                                u"ADI DESC, KODU"_s},
                      // A calculated column has nothing to order by on the server.
                      OrderCase{"CalculatedOnly", {{u"TOPLAM"_s, Qt::AscendingOrder}}, QString()},
                      OrderCase{"UnknownSkipped",
                                {{u"YOK"_s, Qt::AscendingOrder}, {u"KODU"_s, Qt::DescendingOrder}},
                                u"KODU DESC"_s}),
    [](const ::testing::TestParamInfo<OrderCase>& info) { return std::string(info.param.name); });

} // namespace

#include "tfstddev_test.moc"

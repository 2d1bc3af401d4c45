/*
 * Drives the filter row, tabs, extra condition, sorting, search box and select mode of a classic
 * list form against a real CLISTE table. Each test opens a small form over five price cards, sets
 * filter values, and triggers the form by mouse, keys or a direct handler call. The outcome is
 * then read back as the list of CLISTEID values, the current row, or the generated condition.
 * Prompts and messages go through scripted dialogs, so an answer must be queued before the call
 * that asks for it. Rows 1 to 4 belong to branch M and row 5 to branch X, which makes a lost
 * branch condition visible in the results.
 */
#include "tfstdado.h"

#include "appglobals.h"
#include "classicfilter.h"
#include "configtable.h"
#include "dbtest.h"
#include "dialogroutines.h"
#include "eabort.h"
#include "fakeservices.h"
#include "rights.h"
#include "schemabuilder.h"
#include "scripteddialogs.h"
#include "settings.h"
#include "tabledefs.h"
#include "tdbgrid.h"
#include "tddset.h"
#include "tfield.h"
#include "tfsdm.h"
#include "transactionscope.h"
#include "widgettesthelpers.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// A classic list of price cards; the branch condition is the list dataset's own.
class TFFiltreListe : public TFStdAdo
{
public:
    // The dataset is described here in full, table, order and fields, because no design file is
    // loaded for this form. With ownBranch false the branch condition stays unset.
    explicit TFFiltreListe(bool ownBranch)
    {
        setObjectName(u"FFiltreListe"_s);
        setWindowTitle(u"Filtre Listesi"_s);
        TDDSet& list = tDBG();
        list.eTableName = u"CLISTE"_s;
        list.eOrder = u"CLISTEID"_s;
        if (ownBranch)
            list.eFilterSube = u"SKODU = 'M'"_s;
        list.AddField(u"CLISTEID"_s, ftInteger);
        list.AddField(u"KODU"_s, ftString, 20);
        list.AddField(u"ADI"_s, ftString, 50);
        list.AddField(u"FIYAT"_s, ftFloat);
        list.AddField(u"TARIH"_s, ftDateTime);
        list.AddField(u"SKODU"_s, ftString, 10);
    }
};

// Builds the tables, rows and global user state anew for every test, and holds the helpers that
// open a form, fill its filter row and read the result.
class ClassicFilterForm : public FsdmTest
{
protected:
    void SetUp() override
    {
        FsdmTest::SetUp();
        // A skip or fatal failure in the base SetUp() only returns from that function, so it has
        // to be checked here before Db() is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        CreateConfigTable(Db());
        // The cache outlives a single test, so it is emptied once the new CONFIG table exists;
        // otherwise settings read by an earlier test could answer for this one.
        ConfigCacheClear();
        for (const char* table : {"FORMLAR", "FORMDETAY", "SAYACLAR", "LOG"})
            CreateTableFromDataSet(*schema::FindTable(table), &Db());
        Db().Exec(u"CREATE TABLE USERD (USERDID INT IDENTITY(1,1) NOT NULL PRIMARY KEY, USERID INT, "
                  u"FGRUBU NVARCHAR(15), KODU NVARCHAR(15), FORM NVARCHAR(100), GORUNTULE BIT, LISTE BIT, "
                  u"EKLE BIT, YENILE BIT, SIL BIT, SEC BIT, COGALT BIT, YAZDIR BIT, DETAY BIT, RAPOR BIT)"_s);
        // The CHECK on FIYAT gives the pending-edit test a row the database is sure to refuse: a
        // price of -1.
        Db().Exec(u"CREATE TABLE CLISTE (CLISTEID INT NOT NULL PRIMARY KEY, KODU NVARCHAR(20), ADI NVARCHAR(50), "
                  u"FIYAT FLOAT CHECK (FIYAT >= 0), TARIH DATETIME, SKODU NVARCHAR(10))"_s);
        // Dates are relative to the day of the run: rows 1, 3 and 5 are from today, row 4 from
        // yesterday and row 2 from three days ago. Tests that step or pick dates rely on these
        // distances.
        const QDate today = QDate::currentDate();
        Add(1, u"A1"_s, u"Elma"_s, 12.5, today, u"M"_s);
        Add(2, u"A2"_s, u"Armut"_s, 20.0, today.addDays(-3), u"M"_s);
        Add(3, u"B1"_s, u"Ilık"_s, 7.25, today, u"M"_s);
        Add(4, u"B2"_s, u"İncir"_s, 30.0, today.addDays(-1), u"M"_s);
        // Shares its price and date with row 1 and has a code starting with A, so only the branch
        // condition keeps it out of filters that find row 1.
        Add(5, u"A9"_s, u"Başka şube"_s, 12.5, today, u"X"_s);
        FSDM->User = u"ALI"_s;
        FSDM->UserG = u"ALI"_s;
        // With rights checking off and level 9 a test starts unrestricted; the one about the
        // design right lowers UserLevel itself.
        RightsActive = false;
        UserLevel = 9;
        RightsCacheClear();
    }
    void TearDown() override
    {
        // Global state and caches are put back before the base class tears down, so the next test
        // does not inherit rights or settings.
        ResetFrameworkState();
        RightsActive = false;
        RightsCacheClear();
        ConfigCacheClear();
        FsdmTest::TearDown();
    }

    void Add(int id, const QString& kodu, const QString& adi, double fiyat, const QDate& tarih, const QString& sube)
    {
        // Every row is stamped 10:00, not midnight, so a filter for a day finds it only if it
        // covers the whole day.
        Db().Exec(u"INSERT INTO CLISTE (CLISTEID, KODU, ADI, FIYAT, TARIH, SKODU) VALUES (?, ?, ?, ?, ?, ?)"_s,
                  {id, kodu, adi, fiyat, QDateTime(tarih, QTime(10, 0)), sube});
    }

    // The form is shown before it is handed over, and the tests read its rows straight after this
    // call. The returned pointer owns the form, except in the select mode test, which releases it.
    std::unique_ptr<TFFiltreListe> Open(bool ownBranch = true)
    {
        auto form = std::make_unique<TFFiltreListe>(ownBranch);
        form->show();
        return form;
    }

    // The filter-row edit of `field`, made as the design file makes it when the form has none.
    static QLineEdit* FilterEdit(TFStdAdo& form, const QString& field, int tag = 0)
    {
        // A field that already has an edit gets that same edit back, so repeated calls change one
        // filter value instead of adding a second condition. The tag argument then has no effect.
        for (const TFStdAdoFilterEdit& filterEdit : std::as_const(form.FilterEdits)) {
            if (filterEdit.fieldName == field && filterEdit.edit)
                return filterEdit.edit;
        }
        // The filter panel is the parent and deletes the edit with the form; callers must not
        // delete it.
        auto* edit = new QLineEdit(form.PFilter());
        edit->setObjectName(field);
        edit->show();
        // The picker starts as null. The date test fills it in through FilterEdits.last(), which
        // works because the entry has just been appended.
        form.FilterEdits.append({field, edit, nullptr, tag});
        return edit;
    }

    // Walks the whole list and ends on the first row, so the cursor is moved. A test that checks
    // the current row has to do so before calling this.
    static QList<int> Ids(TFStdAdo& form)
    {
        QList<int> ids;
        TDataSet& list = form.tDBG();
        for (list.First(); !list.Eof(); list.Next())
            ids.append(list.FieldByName(u"CLISTEID"_s).AsInteger());
        list.First();
        return ids;
    }

    static int Column(TFStdAdo& form, const QString& field) { return form.DBG()->ColumnOfField(field); }

    // Must be declared before mScope, which refers to it: members are built in declaration order
    // and destroyed in reverse, so the scope ends while the dialogs still exist.
    ScriptedDialogs mDialogs;
    DialogsScope mScope{mDialogs};
    FakeStatusLine mStatus;
};

TEST_P(ClassicFilterForm, FilterRowFiltersWithTheListsOwnConditionAndLiftsTheLimit)
{
    auto form = Open();
    EXPECT_EQ(Ids(*form), QList<int>({1, 2, 3, 4})) << "another branch's row never shows";

    // The limit takes effect when the filter is cleared: of the four branch rows two remain, and
    // the label says that only the first 2 are shown.
    form->MaxKayit = u"2"_s;
    form->SBSilClick();
    EXPECT_EQ(form->tDBG().RecordCount(), 2);
    EXPECT_EQ(form->tDBG().eTop, u"2"_s);
    EXPECT_TRUE(form->LCount()->text().contains(u"İlk 2"_s)) << form->LCount()->text().toStdString();

    FilterEdit(*form, u"KODU"_s)->setText(u"a"_s);
    QTest::mouseClick(form->btnFilitrele(), Qt::LeftButton);
    EXPECT_EQ(Ids(*form), QList<int>({1, 2}));
    EXPECT_TRUE(form->tDBG().eTop.isEmpty());
    // The typed value is bound as :CLF1 and does not appear in the text. The list's own condition
    // and the filter row each keep their own brackets, so neither can change how the other is
    // grouped.
    EXPECT_EQ(form->AllFilter, u"(SKODU = 'M') AND (([KODU] LIKE :CLF1 ESCAPE '\\'))"_s);
    // The statement is never shown on the status line.
    for (const QString& text : mStatus.Texts())
        EXPECT_FALSE(text.contains(u"SELECT"_s, Qt::CaseInsensitive)) << text.toStdString();
    EXPECT_TRUE(mStatus.Texts().last().isEmpty());

    // The decimal comma is read as 12.5. The code filter is still filled, so rows 1 and 2 are
    // narrowed by price to row 1; row 5 has the same price but another branch.
    FilterEdit(*form, u"FIYAT"_s)->setText(u"12,5"_s);
    form->btnFilitreleClick();
    EXPECT_EQ(Ids(*form), QList<int>({1}));

    // A double click on the filter row empties it and brings the limit back.
    QTest::mouseDClick(form->PFilter(), Qt::LeftButton);
    EXPECT_TRUE(FilterEdit(*form, u"KODU"_s)->text().isEmpty());
    EXPECT_EQ(form->tDBG().RecordCount(), 2);
    EXPECT_EQ(form->tDBG().eTop, u"2"_s);
}

TEST_P(ClassicFilterForm, AnUnchangedStatementDoesNotReopenTheList)
{
    auto form = Open();
    FilterEdit(*form, u"KODU"_s)->setText(u"A"_s);
    form->Filitrele();
    // The cursor serves as a marker: the filter leaves rows 1 and 2, and Last() stands on row 2.
    // Reading the list again would put it back on row 1.
    form->tDBG().Last();
    form->Filitrele();
    EXPECT_EQ(form->tDBG().FieldByName(u"CLISTEID"_s).AsInteger(), 2) << "the list was read again";
    // The same text with another value is another statement.
    FilterEdit(*form, u"KODU"_s)->setText(u"B"_s);
    form->Filitrele();
    EXPECT_EQ(Ids(*form), QList<int>({3, 4}));
}

TEST_P(ClassicFilterForm, AnUnreadableValueMarksItsEditAndFiltersNothing)
{
    auto form = Open();
    QLineEdit* price = FilterEdit(*form, u"FIYAT"_s);
    price->setText(u"12.x"_s);
    // Only İncir matches. Ilık begins with the dotless letter and holds no dotted i, so a
    // comparison that folds both letters together would wrongly add row 3.
    FilterEdit(*form, u"ADI"_s)->setText(u"i"_s);
    form->Filitrele();
    EXPECT_EQ(Ids(*form), QList<int>({4})) << "the other column still filters, Turkish case kept";
    EXPECT_TRUE(price->property("filterInvalid").toBool());
    EXPECT_FALSE(price->toolTip().isEmpty());
    EXPECT_TRUE(mStatus.Texts().last().contains(u"FIYAT"_s)) << mStatus.Texts().last().toStdString();

    // A readable value clears the mark. Only row 3 costs less than 10, at 7.25, but its name fails
    // the ADI filter that is still set, so the combined result is empty.
    price->setText(u"<10"_s);
    form->Filitrele();
    EXPECT_FALSE(price->property("filterInvalid").toBool());
    EXPECT_EQ(Ids(*form), QList<int>());
}

TEST_P(ClassicFilterForm, FilterRowKeysStepDatesAndApplyTheFilter)
{
    auto form = Open();
    QLineEdit* date = FilterEdit(*form, u"TARIH"_s, 99);
    const QDate today = QDate::currentDate();
    // The handler is called directly, not through the event loop, because its return value
    // matters: true means the key was used up, false lets it go on to the widget. The first Up
    // fills an empty edit with today, and each further one goes a day back.
    QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
    EXPECT_TRUE(form->FilterRowKeyDown(date, &up));
    EXPECT_EQ(date->text(), today.toString(u"dd.MM.yyyy"_s));
    EXPECT_TRUE(form->FilterRowKeyDown(date, &up));
    EXPECT_EQ(date->text(), today.addDays(-1).toString(u"dd.MM.yyyy"_s));

    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    EXPECT_TRUE(form->FilterRowKeyDown(date, &enter));
    // The edit holds yesterday's date after two presses of Up, which is the date of row 4.
    EXPECT_EQ(Ids(*form), QList<int>({4}));

    // An empty edit lets Enter go on; an edit without the date tag lets Up go on.
    QLineEdit* code = FilterEdit(*form, u"KODU"_s);
    EXPECT_FALSE(form->FilterRowKeyDown(code, &enter));
    EXPECT_FALSE(form->FilterRowKeyDown(code, &up));
    // The search box has no entry in FilterEdits, so its Enter is not taken by the filter row
    // either.
    EXPECT_FALSE(form->FilterRowKeyDown(form->EAra(), &enter));
}

TEST_P(ClassicFilterForm, TheDateFilterFollowsItsCheckBoxAndPicker)
{
    auto form = Open();
    QLineEdit* date = FilterEdit(*form, u"TARIH"_s, 99);
    auto* picker = new QDateTimeEdit(form->PFilter());
    picker->setObjectName(u"dtpTARIH"_s);
    // Ties the picker to the TARIH edit; the form then treats both as one date filter.
    form->FilterEdits.last().picker = picker;
    form->TarihFiltresiAktif = true;
    form->TarihFilitrelemeAlani = u"TARIH"_s;
    form->cbTarihFiltreVar()->show();

    // Checked with an empty edit: today, and the list filters on it.
    form->cbTarihFiltreVar()->setChecked(true);
    // setChecked() does not emit clicked(), so the handler is called by hand. The mouse click
    // further down goes through the real signal.
    form->cbTarihFiltreVarClick();
    EXPECT_EQ(date->text(), QDate::currentDate().toString(u"dd.MM.yyyy"_s));
    EXPECT_EQ(Ids(*form), QList<int>({1, 3}));

    picker->setDate(QDate::currentDate().addDays(-3));
    // Setting the date in code opens and closes no calendar, so the close-up handler is called
    // explicitly. Three days back is the date of row 2.
    form->dtpEFiltreCloseUp();
    EXPECT_EQ(Ids(*form), QList<int>({2}));

    // Unchecked: the edit is emptied and every row comes back.
    QTest::mouseClick(form->cbTarihFiltreVar(), Qt::LeftButton);
    EXPECT_FALSE(form->cbTarihFiltreVar()->isChecked());
    EXPECT_TRUE(date->text().isEmpty());
    EXPECT_FALSE(picker->isVisible());
    EXPECT_EQ(Ids(*form), QList<int>({1, 2, 3, 4}));
}

TEST_P(ClassicFilterForm, TabsFilterOnTheirFieldUntilTheAllTab)
{
    auto form = Open();
    form->FilitrelemeAlani = u"KODU"_s;
    // QTabBar makes its first tab current and emits currentChanged(), which would start a filter
    // before the tabs are complete.
    form->TabG()->blockSignals(true);
    for (const QString& caption : {u"&0 HEPSI"_s, u"&1 A1"_s, u"&2 B2: İkinci"_s})
        form->TabG()->addTab(caption);
    form->TabG()->blockSignals(false);
    form->TabG()->show();
    form->MaxKayit = u"3"_s;

    // The value comes from the caption without its number and without the text after the colon:
    // "&2 B2: İkinci" filters KODU on B2, which is row 4.
    form->TabG()->setCurrentIndex(2);
    EXPECT_EQ(Ids(*form), QList<int>({4}));
    EXPECT_TRUE(form->tDBG().eTop.isEmpty()) << "a tab lifts the limit";
    form->TabG()->setCurrentIndex(1);
    EXPECT_EQ(Ids(*form), QList<int>({1}));
    form->TabG()->setCurrentIndex(0);
    // Back on the first tab no tab condition is left and the limit of 3 applies again, so row 4
    // drops out although it matches.
    EXPECT_EQ(Ids(*form), QList<int>({1, 2, 3}));
    EXPECT_EQ(form->tDBG().eTop, u"3"_s);
    EXPECT_TRUE(form->TabFilitresi.isEmpty());
}

TEST_P(ClassicFilterForm, TheExtraConditionTakesTheDesignRight)
{
    auto form = Open();
    UserLevel = 0;
    // The right is checked before the prompt, so no answer is queued for this call.
    EXPECT_THROW(form->SBEkFilitreClick(), EAbort);
    EXPECT_TRUE(mDialogs.Prompts().isEmpty()) << "nothing is asked without the right";
    EXPECT_EQ(mDialogs.Texts().last(), u"Yetkiniz Yok"_s);

    UserLevel = 9;
    // Rows 1, 2 and 4 cost more than 10, and of their names only Elma begins with E.
    mDialogs.QueueText(u"FIYAT > 10 AND ADI LIKE 'E%'"_s);
    form->SBEkFilitreClick();
    EXPECT_EQ(Ids(*form), QList<int>({1}));
    EXPECT_TRUE(form->EkFilitre()->isVisibleTo(form.get()));
    EXPECT_TRUE(form->AllFilter.endsWith(u"(FIYAT > 10 AND ADI LIKE 'E%')"_s));
    // The extra condition stands out: white on maroon.
    const QImage shown = form->EkFilitre()->grab().toImage();
    // The pixel is taken from a rendered picture of the label, which proves that the background is
    // really painted and not just set in a palette.
    EXPECT_EQ(shown.pixelColor(0, 0), QColor(0x80, 0, 0));
    EXPECT_EQ(form->EkFilitre()->palette().color(QPalette::WindowText), QColor(Qt::white));

    // A second statement or a comment is refused; the condition stays as it was.
    mDialogs.QueueText(u"1=1; DELETE FROM CLISTE"_s);
    EXPECT_THROW(form->SBEkFilitreClick(), EAbort);
    // The brackets balance in number, but the first one would close the group the form puts around
    // the condition. As AND binds tighter than OR, the rest would then hold for every branch.
    mDialogs.QueueText(u"1=1) OR (1=1"_s);
    EXPECT_THROW(form->SBEkFilitreClick(), EAbort);
    EXPECT_EQ(form->EkFilitre()->text(), u"FIYAT > 10 AND ADI LIKE 'E%'"_s);
    // Counts the table itself and not the filtered list, so all five rows, the one of branch X
    // included, must still be there.
    EXPECT_EQ(Db().Scalar(u"SELECT COUNT(*) FROM CLISTE"_s).toInt(), 5);

    // A condition the database refuses is dropped again.
    mDialogs.QueueText(u"NOPE = 1"_s);
    // Which exception type arrives is left open; what counts is that it reaches the caller and
    // that the former condition and its rows are kept.
    EXPECT_ANY_THROW(form->SBEkFilitreClick());
    EXPECT_EQ(form->EkFilitre()->text(), u"FIYAT > 10 AND ADI LIKE 'E%'"_s);
    EXPECT_EQ(Ids(*form), QList<int>({1}));

    // Emptied: every row again, the label hidden.
    mDialogs.QueueText(QString());
    form->SBEkFilitreClick();
    EXPECT_FALSE(form->EkFilitre()->isVisibleTo(form.get()));
    EXPECT_EQ(Ids(*form), QList<int>({1, 2, 3, 4}));
}

TEST_P(ClassicFilterForm, AColumnTitleMarksTheSortField)
{
    auto form = Open();
    const int price = Column(*form, u"FIYAT"_s);
    // A negative column would mean the grid does not show FIYAT, and the clicks below would prove
    // nothing.
    ASSERT_GE(price, 0);
    form->DBGTitleClick(price);
    EXPECT_EQ(form->SortFieldName, u"FIYAT"_s);
    EXPECT_TRUE(form->tDBG().CommandText().contains(u"ORDER BY [FIYAT]"_s));
    // By price the order is 7.25, 12.5, 20 and 30, which gives rows 3, 1, 2, 4.
    EXPECT_EQ(Ids(*form), QList<int>({3, 1, 2, 4}));
    // The marked column again: no sort field, the list stays until the next filter.
    form->DBGTitleClick(price);
    EXPECT_TRUE(form->SortFieldName.isEmpty());
    // Clearing the sort field does not read the list again; this call does, and the order falls
    // back to CLISTEID.
    form->Filitrele();
    EXPECT_EQ(Ids(*form), QList<int>({1, 2, 3, 4}));
}

TEST_P(ClassicFilterForm, TheSearchBoxMovesToTheFirstMatch)
{
    auto form = Open();
    // The label's text names the field that is searched, so changing it switches the search from
    // names to dates.
    form->LBul()->setText(u"ADI"_s);
    QTest::keyClicks(form->EAra(), u"i"_s);
    EXPECT_EQ(form->tDBG().FieldByName(u"CLISTEID"_s).AsInteger(), 4) << "İncir, by Turkish case";
    form->EAra()->clear();
    EXPECT_EQ(form->tDBG().FieldByName(u"CLISTEID"_s).AsInteger(), 1);
    form->EAra()->setText(u"zz"_s);
    // Moves off the first row beforehand, so that staying put can be told apart from jumping to
    // the start.
    form->tDBG().Last();
    form->Bul();
    EXPECT_EQ(form->tDBG().FieldByName(u"CLISTEID"_s).AsInteger(), 4) << "no match keeps the row";

    form->LBul()->setText(u"TARIH"_s);
    // With signals blocked, setText() starts no search of its own. The exception is thus raised
    // only by the explicit Bul(), inside EXPECT_THROW.
    form->EAra()->blockSignals(true);
    form->EAra()->setText(u"32.13.2024"_s);
    EXPECT_THROW(form->Bul(), EAbort);
    EXPECT_EQ(mDialogs.Texts().last(), u"Tarihi Lütfen Tam Giriniz !"_s);
    form->EAra()->setText(QDate::currentDate().addDays(-3).toString(u"dd.MM.yyyy"_s));
    form->BBulClick();
    EXPECT_EQ(form->tDBG().FieldByName(u"CLISTEID"_s).AsInteger(), 2);
}

TEST_P(ClassicFilterForm, LargeListsSearchOnlyOnEnter)
{
    {
        // One transaction covers all 150 inserts, ids 10 to 159, and is committed before the form
        // reads the table. With the four branch rows of SetUp() the list holds 154.
        TransactionScope scope(Db());
        for (int id = 10; id < 160; ++id)
            Add(id, u"Z%1"_s.arg(id), u"Zerdali %1"_s.arg(id), 1.0, QDate::currentDate(), u"M"_s);
        scope.Commit();
    }
    auto form = Open();
    ASSERT_EQ(form->tDBG().RecordCount(), 154);
    form->LBul()->setText(u"ADI"_s);
    form->EAra()->setFocus();
    // Armut in row 2 would match, so a cursor still on row 1 shows that typing alone did not
    // search.
    QTest::keyClicks(form->EAra(), u"arm"_s);
    EXPECT_EQ(form->tDBG().FieldByName(u"CLISTEID"_s).AsInteger(), 1) << "150 rows are over the limit of 100";
    QTest::keyClick(form->EAra(), Qt::Key_Return);
    EXPECT_EQ(form->tDBG().FieldByName(u"CLISTEID"_s).AsInteger(), 2);
    QTest::keyClick(form->EAra(), Qt::Key_End);
    EXPECT_TRUE(form->tDBG().Eof() || form->tDBG().FieldByName(u"CLISTEID"_s).AsInteger() == 159);
}

TEST_P(ClassicFilterForm, SelectModeReturnsTheKeyOrRefusesAnEmptyList)
{
    // A form closed after a selection frees itself.
    QPointer<TFFiltreListe> form = Open().release();
    int result = -1;
    bool picked = false;
    // Secildi is read while the signal is delivered, since the form may no longer exist once the
    // test continues.
    QObject::connect(form, &QDialog::finished, form, [&](int code) {
        result = code;
        picked = form->Secildi;
    });
    form->SetSelectMode(true);
    SelectedKey.clear();

    // Typing in a filter edit: the button filters instead of selecting.
    QLineEdit* code = FilterEdit(*form, u"KODU"_s);
    code->setText(u"ZZ"_s);
    // Focus decides what the button does: in a filter edit it filters, elsewhere it selects. ZZ
    // matches no code and leaves the list empty for the next step.
    code->setFocus();
    form->SelectRecClick();
    EXPECT_EQ(form->tDBG().RecordCount(), 0);
    EXPECT_TRUE(form->isVisible());

    // Nothing to select from.
    form->SelectRec()->setFocus();
    EXPECT_THROW(form->SelectRecClick(), EAbort);
    EXPECT_EQ(mDialogs.Texts().last(), u"Kayıt Yok!"_s);
    EXPECT_FALSE(form->Secildi);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(result, -1);

    // Code B leaves rows 3 and 4; Last() stands on 4, and the key is handed over as the text "4".
    code->setText(u"B"_s);
    form->Filitrele();
    form->tDBG().Last();
    QTest::mouseClick(form->SelectRec(), Qt::LeftButton);
    EXPECT_EQ(result, 99);
    EXPECT_TRUE(picked);
    EXPECT_EQ(SelectedKey, u"4"_s);
    // Runs the pending deletion. If the form is gone, form.data() is null and the delete below
    // does nothing; if not, it frees the form.
    FlushDeletes();
    delete form.data();
}

TEST_P(ClassicFilterForm, OutsideSelectModeTheSelectButtonFocusesTheList)
{
    auto form = Open();
    form->activateWindow();
    form->SelectRecClick();
    EXPECT_FALSE(form->Secildi);
    EXPECT_EQ(form->focusWidget(), form->DBG());
}

TEST_P(ClassicFilterForm, SelectModeSearchesWhileTypingUpToItsOwnLimit)
{
    // Written before the form opens and kept below the four visible rows, so that select mode is
    // over its limit while the normal mode is not.
    WriteConfig(u"Genel Tanimlar"_s, u"SECMODU nda otomatik arama yapilacak maximum kayit sayisi"_s, u"3"_s);
    auto form = Open();
    form->LBul()->setText(u"ADI"_s);
    form->SetSelectMode(true);
    QTest::keyClicks(form->EAra(), u"arm"_s);
    EXPECT_EQ(form->tDBG().FieldByName(u"CLISTEID"_s).AsInteger(), 1) << "four rows are over the limit of 3";
    EXPECT_EQ(ClassicFilterSettings::SelectModeSearchLimit(), 3);

    form->SetSelectMode(false);
    // The box still holds "arm"; without clearing it the next keys would make "armarm", which
    // matches nothing.
    form->EAra()->clear();
    QTest::keyClicks(form->EAra(), u"arm"_s);
    EXPECT_EQ(form->tDBG().FieldByName(u"CLISTEID"_s).AsInteger(), 2);
    // The normal limit's row was written with its default.
    EXPECT_EQ(Db().Scalar(u"SELECT COUNT(*) FROM CONFIG WHERE KEYNAME LIKE 'NORMAL MOD%'"_s).toInt(), 1);
}

TEST_P(ClassicFilterForm, APendingEditIsSavedFirstAndARefusedOneStopsTheFilter)
{
    auto form = Open();
    TDDSet& list = form->tDBG();
    list.Edit();
    list.FieldByName(u"FIYAT"_s).SetAsFloat(15.0);
    FilterEdit(*form, u"FIYAT"_s)->setText(u"15"_s);
    // Row 1 costs 12.5 in the table until the edit is posted, so a filter on 15 can find it only
    // if saving comes first.
    form->Filitrele();
    EXPECT_EQ(Ids(*form), QList<int>({1}));
    EXPECT_EQ(Db().Scalar(u"SELECT FIYAT FROM CLISTE WHERE CLISTEID = 1"_s).toDouble(), 15.0);

    // The database refuses the row: the user's edit stays and the list is not read again.
    list.Edit();
    list.FieldByName(u"FIYAT"_s).SetAsFloat(-1.0);
    FilterEdit(*form, u"FIYAT"_s)->clear();
    EXPECT_THROW(form->Filitrele(), EAbort);
    ASSERT_FALSE(mDialogs.Errors().isEmpty());
    EXPECT_TRUE(mDialogs.Errors().last().startsWith(u"Kayıt yapılamadı : "_s)) << mDialogs.Errors().last().toStdString();
    EXPECT_EQ(list.State(), dsEdit);
    EXPECT_EQ(list.FieldByName(u"FIYAT"_s).AsFloat(), -1.0);
    // The filter edit is already empty, so a fresh read would give four rows. One row shows that
    // the earlier result for 15 is still loaded.
    EXPECT_EQ(list.RecordCount(), 1);
}

// TEST_P bodies run only for a suite that has been instantiated.
KAVIX_BOTH_BACKENDS(ClassicFilterForm);

} // namespace

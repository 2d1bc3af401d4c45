/*
 * Checks what keys and menu or image clicks do on a classic list form: closing, moving, saving,
 * emptying lookups, appending detail rows, and opening tools guarded by a password or right. Key
 * tests first give a control the focus and then send the key through Qt, so the form's own key
 * handling decides the outcome. Results are read from the active page, dataset states, the TESTADO
 * table and recording fakes. User level, rights and configuration are global, so tests set them
 * before the step that depends on them and clear the rights cache after a change.
 */
#include "tfstdado.h"

#include "adminforms.h"
#include "base/eabort.h"
#include "classiclistfixture.h"
#include "editors.h"
#include "fakeservices.h"
#include "formregistry.h"
#include "listformoutput.h"
#include "rights.h"
#include "tdblookupcombobox.h"
#include "tfield.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QHeaderView>
#include <QTableWidget>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Stands in for the application's list output and only counts calls. It registers itself on
// construction and takes the registration back on destruction, so no pointer to a dead object
// stays behind.
class RecordingAddressBook : public ListFormOutput
{
public:
    RecordingAddressBook() { SetListFormOutput(this); }
    ~RecordingAddressBook() override { SetListFormOutput(nullptr); }
    void ShowAddressBook() override { ++shown; }
    int shown = 0;
};

// Adds key presses, a rights row with one gap and the counting address book to the shared list
// database fixture.
class TFStdAdoKeys : public ClassicListDb
{
protected:
    // Presses `key` in `control` as the user would: the control has the focus.
    static void Press(QWidget* control, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        control->setFocus();
        QTest::keyClick(control, Qt::Key(key), modifiers);
    }
    // A form may delete itself on closing, which leaves the held pointer null, or may merely be
    // hidden; both count as closed.
    static bool Closed(const HeldAdo& form) { return !form || !form->isVisible(); }

    // Gives ALI a USERD row for the test form with every right but `withheld`, and turns
    // rights checking on.
    void WithholdRight(const QString& withheld)
    {
        // Must match a USERD column exactly: a name not found in this list withholds nothing, and
        // all ten rights are granted.
        QStringList columns = {u"LISTE"_s, u"EKLE"_s, u"YENILE"_s, u"SIL"_s, u"SEC"_s,
                               u"COGALT"_s, u"YAZDIR"_s, u"DETAY"_s, u"RAPOR"_s, u"GORUNTULE"_s};
        // The order follows the INSERT below: user and form key first, then one value per column.
        // For YENILE that makes twelve values, with a single 0 among the ten rights.
        QVariantList values = {u"ALI"_s, RightsFormKey(u"Test Listesi"_s)};
        for (const QString& column : columns)
            values.append(column == withheld ? 0 : 1);
        Db().Exec(u"INSERT INTO USERD (KODU, FORM, "_s + columns.join(u", "_s) + u") VALUES (?, ?, "_s +
                      QStringList(columns.size(), u"?"_s).join(u", "_s) + u')',
                  values);
        RightsActive = true;
        // Without this a right looked up earlier could still be answered from the cache. Callers
        // run the whole helper before they open the form.
        RightsCacheClear();
    }

    RecordingAddressBook mAddressBook;
};

TEST_P(TFStdAdoKeys, EscGoesBackOrCloses)
{
    // Esc on the record page depends on how the user got there: a form opened on its list goes
    // back to it, while one opened directly on the record has no list to return to and closes.
    struct Case
    {
        const char* name;
        int openedPage;
        bool recordPage;
        bool editing;
        bool closed;
        int pageAfter;
    };
    const Case cases[] = {
        {"on the list the form closes", 0, false, false, true, TFStdAdo::PageList},
        {"on the record page of a list it returns", 0, true, false, false, TFStdAdo::PageList},
        {"on a record opened by the opener it closes", 1, true, false, true, TFStdAdo::PageRecord},
        {"while editing it does nothing in the form", 0, true, true, false, TFStdAdo::PageRecord},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeldAdo form = Create();
        // The page is chosen before show(), since it describes how the opener started the form.
        // SetActivePage() afterwards stands for the user moving on.
        form->AP = c.openedPage;
        form->show();
        if (c.recordPage)
            form->SetActivePage(TFStdAdo::PageRecord);
        if (c.editing)
            form->tDBG().Edit();
        // The key goes to a control on the page being tested, the code edit or the list grid,
        // because focus cannot be given to a control on a hidden page.
        QWidget* target = c.recordPage ? static_cast<QWidget*>(form->findChild<QWidget*>(u"edKODU"_s)) : form->DBG();
        ASSERT_NE(target, nullptr);
        Press(target, Qt::Key_Escape);
        EXPECT_EQ(Closed(form), c.closed);
        if (!c.closed)
            EXPECT_EQ(form->ActivePage(), c.pageAfter);
        // The pointer may be null after closing. An edit left open is cancelled so that nothing is
        // pending when the form is destroyed.
        if (form && c.editing)
            form->tDBG().Cancel();
    }
}

TEST_P(TFStdAdoKeys, EndAndHomeMoveTheList)
{
    HeldAdo form = Open();
    // Starts on the first of three rows, so End has to travel to row 3 and Home back to row 1.
    form->tDBG().First();
    Press(form->DBG(), Qt::Key_End);
    EXPECT_EQ(form->tDBG().RecNo(), 3);
    Press(form->DBG(), Qt::Key_Home);
    EXPECT_EQ(form->tDBG().RecNo(), 1);
}

TEST_P(TFStdAdoKeys, CtrlShiftF11OpensThePhoneBookAndCtrlDeleteIsSwallowed)
{
    HeldAdo form = Open();
    Press(form->DBG(), Qt::Key_F11, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(mAddressBook.shown, 1);
    // The menu handler is called directly and has to reach the same output as the shortcut, which
    // raises the count to 2.
    form->elefonRehberi1Click();
    EXPECT_EQ(mAddressBook.shown, 2);

    Press(form->DBG(), Qt::Key_Delete, Qt::ControlModifier);
    // Both the open dataset and the table are counted, since a row could vanish from one and stay
    // in the other.
    EXPECT_EQ(form->tDBG().RecordCount(), 3);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM TESTADO"_s), 3);
}

TEST_P(TFStdAdoKeys, CtrlInsertSavesThroughTheSavePathUnlessTheFormOptsOut)
{
    // The opted-out pass runs first because it expects the name Elma untouched in the table; the
    // second pass really saves and changes that row.
    for (const bool takesKey : {false, true}) {
        SCOPED_TRACE(takesKey ? "the form takes Ctrl+Insert" : "the form opted out");
        HeldAdo form = Create();
        // Set between Create() and show(), so the form already has its choice when it appears.
        form->CtrlInsertSavesAndAdds = takesKey;
        form->show();
        form->tDBG().First();
        form->SetActivePage(TFStdAdo::PageRecord);
        form->tDBG().Edit();
        form->tDBG().FieldByName(u"ADI"_s).SetAsString(takesKey ? u"Yeşil Elma"_s : u"Kırmızı"_s);
        Press(form->findChild<QWidget*>(u"edADI"_s), Qt::Key_Insert, Qt::ControlModifier);
        if (takesKey) {
            EXPECT_EQ(Db().Scalar(u"SELECT ADI FROM TESTADO WHERE TESTADOID = 1"_s).toString(), u"Yeşil Elma"_s);
            // Saving alone would leave the dataset browsing; the insert state proves that the
            // second half of the shortcut ran too.
            EXPECT_EQ(form->tDBG().State(), dsInsert) << "a new record is started";
        } else {
            EXPECT_EQ(form->tDBG().State(), dsEdit) << "nothing saved";
            EXPECT_EQ(Db().Scalar(u"SELECT ADI FROM TESTADO WHERE TESTADOID = 1"_s).toString(), u"Elma"_s);
        }
        // Both passes end with something pending, an edit or a new record, and neither may be
        // saved.
        form->tDBG().Cancel();
    }
}

TEST_P(TFStdAdoKeys, DeleteEmptiesAFilledLookupOnlyWhereItMayChange)
{
    for (const bool readOnlyOpen : {false, true}) {
        SCOPED_TRACE(readOnlyOpen ? "opened to look only" : "editable");
        HeldAdo form = Open();
        form->ReadOnlyOpen = readOnlyOpen;
        // The lookup list has a dataset of its own, so moving in the list does not move the form's
        // current record.
        TDDSet codes(&Db());
        codes.SetCommandText(u"SELECT KODU, ADI FROM TESTADO"_s);
        codes.Open();
        TDataSource codeSource(&codes);
        auto* combo = new TDBLookupComboBox(form->Panel3());
        combo->setObjectName(u"cbKODU"_s);
        combo->SetListSource(&codeSource);
        combo->SetKeyField(u"KODU"_s);
        combo->SetListField(u"ADI"_s);
        combo->SetDataSource(form->dsDBG());
        // The box writes the chosen KODU into the form's record while it shows the matching ADI;
        // Delete must therefore empty KODU.
        combo->SetDataField(u"KODU"_s);
        combo->setGeometry(130, 90, 200, 21);
        form->SetActivePage(TFStdAdo::PageRecord);
        form->tDBG().First();

        // On row 1 the box is filled with A1. In the editable pass Delete puts the dataset into
        // edit and sets the field to null; in the other pass the record stays in browse with A1.
        Press(combo, Qt::Key_Delete);
        if (readOnlyOpen) {
            EXPECT_EQ(form->tDBG().State(), dsBrowse);
            EXPECT_EQ(form->tDBG().FieldByName(u"KODU"_s).AsString(), u"A1"_s);
        } else {
            EXPECT_EQ(form->tDBG().State(), dsEdit);
            EXPECT_TRUE(form->tDBG().FieldByName(u"KODU"_s).IsNull());
            // An empty box keeps its Delete: nothing more happens.
            Press(combo, Qt::Key_Delete);
            EXPECT_TRUE(form->tDBG().FieldByName(u"KODU"_s).IsNull());
            // The emptied code was never posted, so cancelling leaves A1 in the table for the
            // second pass.
            form->tDBG().Cancel();
        }
        // The box belongs to the form's panel and outlives codes and codeSource, which are
        // destroyed first at the end of the pass. It has to let go of them before that.
        combo->SetDataSource(nullptr);
        combo->SetListSource(nullptr);
    }
}

TEST_P(TFStdAdoKeys, DeleteOnALookupNeedsTheEditRight)
{
    // Only the edit right is missing and ReadOnlyOpen is not touched, so a refusal here comes from
    // the right alone.
    WithholdRight(u"YENILE"_s);
    HeldAdo form = Open();
    TDDSet codes(&Db());
    codes.SetCommandText(u"SELECT KODU, ADI FROM TESTADO"_s);
    codes.Open();
    TDataSource codeSource(&codes);
    auto* combo = new TDBLookupComboBox(form->Panel3());
    combo->SetListSource(&codeSource);
    combo->SetKeyField(u"KODU"_s);
    combo->SetListField(u"ADI"_s);
    combo->SetDataSource(form->dsDBG());
    combo->SetDataField(u"KODU"_s);
    form->SetActivePage(TFStdAdo::PageRecord);
    form->tDBG().First();
    Press(combo, Qt::Key_Delete);
    EXPECT_EQ(form->tDBG().State(), dsBrowse);
    EXPECT_EQ(form->tDBG().FieldByName(u"KODU"_s).AsString(), u"A1"_s);
    // The local dataset and source go out of scope before the form that owns the box, so both
    // links are cut first.
    combo->SetDataSource(nullptr);
    combo->SetListSource(nullptr);
}

// Prepares a detail grid with the cell at its right edge, the place where Enter has to choose
// between returning and appending.
class TFStdAdoGridEnter : public TFStdAdoKeys
{
protected:
    // The detail grid on its page, its rows open and the cell in its last shown column.
    HeldAdo DetailAtLastColumn()
    {
        HeldAdo form = Open(TFTestAdo::Options{true, true, false});
        form->tDBG().First();
        form->SetActivePage(TFStdAdo::PageDetail);
        // Opening is conditional because switching to the detail page may already have opened the
        // rows.
        if (!form->detailRows->Active())
            form->detailRows->Open();
        TDBGrid* grid = form->DBD();
        const QHeaderView* header = grid->horizontalHeader();
        int last = -1;
        // Goes through visual positions from the right, as columns can be moved or hidden, and
        // keeps the logical number the model needs. With three columns and the rightmost hidden,
        // visual 2 is skipped and the column at visual 1 is taken.
        for (int visual = header->count() - 1; visual >= 0 && last < 0; --visual) {
            if (!grid->isColumnHidden(header->logicalIndex(visual)))
                last = header->logicalIndex(visual);
        }
        grid->setFocus();
        grid->setCurrentIndex(grid->model()->index(0, last));
        return form;
    }
    // The counterpart from the left: gives the logical number of the first column that is not
    // hidden, or -1 when all are.
    static int FirstShownColumn(const TDBGrid& grid)
    {
        const QHeaderView* header = grid.horizontalHeader();
        for (int visual = 0; visual < header->count(); ++visual) {
            if (!grid.isColumnHidden(header->logicalIndex(visual)))
                return header->logicalIndex(visual);
        }
        return -1;
    }
};

TEST_P(TFStdAdoGridEnter, EnterPastTheLastColumnAppendsOnlyWhereRowsMayBeAdded)
{
    struct Case
    {
        const char* name;
        bool readOnly;
        bool formAppends;
        bool appended;
    };
    // Appending needs both a writable grid and the form's consent; the second and third case take
    // away one of them each.
    const Case cases[] = {
        {"an editable grid appends", false, true, true},
        {"a read-only grid only returns", true, true, false},
        {"a form that keeps Enter from appending", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh form for each case, so the flags and any row appended by the previous one do not
        // carry over.
        HeldAdo form = DetailAtLastColumn();
        form->EnterAppendsRows = c.formAppends;
        form->DBD()->SetReadOnly(c.readOnly);
        QTest::keyClick(form->DBD(), Qt::Key_Return);
        EXPECT_EQ(form->detailRows->State() == dsInsert, c.appended);
        // Holds in all three cases: Enter goes back to the first shown column whether or not a row
        // was added.
        EXPECT_EQ(form->DBD()->currentIndex().column(), FirstShownColumn(*form->DBD()));
        if (form->detailRows->State() == dsInsert)
            form->detailRows->Cancel();
    }
}

TEST_P(TFStdAdoGridEnter, EnterMovesToTheNextColumn)
{
    HeldAdo form = DetailAtLastColumn();
    TDBGrid* grid = form->DBD();
    const int first = FirstShownColumn(*grid);
    // Moves away from the prepared last column; from the first one Enter should only step
    // sideways, staying in row 0 without starting a new row.
    grid->setCurrentIndex(grid->model()->index(0, first));
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_NE(grid->currentIndex().column(), first);
    EXPECT_EQ(grid->currentIndex().row(), 0);
    EXPECT_EQ(form->detailRows->State(), dsBrowse);
}

TEST_P(TFStdAdoGridEnter, WithoutTheAddRightEnterDoesNotAppend)
{
    // Has to precede DetailAtLastColumn(), which opens the form. Grid and form still allow
    // appending, so only the missing right can stop it.
    WithholdRight(u"EKLE"_s);
    HeldAdo form = DetailAtLastColumn();
    QTest::keyClick(form->DBD(), Qt::Key_Return);
    EXPECT_NE(form->detailRows->State(), dsInsert);
    EXPECT_EQ(form->DBD()->currentIndex().column(), FirstShownColumn(*form->DBD()));
}

TEST_P(TFStdAdoKeys, EnterOnARecordControlMovesToTheNext)
{
    HeldAdo form = Open();
    form->SetActivePage(TFStdAdo::PageRecord);
    QWidget* kodu = form->findChild<QWidget*>(u"edKODU"_s);
    Press(kodu, Qt::Key_Return);
    // Which control comes next is left open, so the tab order can change without touching this
    // test.
    EXPECT_NE(form->focusWidget(), kodu);
}

TEST_P(TFStdAdoKeys, RightsEditorAfterTheSystemPassword)
{
    FakeEditors editors;
    HeldAdo form = Open();
    ASSERT_TRUE(SetSystemPassword(u"gizli"_s));
    // A wrong password ends the action before the editor is called, so the recorded list stays
    // empty.
    mDialogs.QueueText(u"yanlış"_s);
    form->YetkiTanmlar1Click();
    EXPECT_TRUE(editors.rightsFilters.isEmpty());

    mDialogs.QueueText(u"gizli"_s);
    // The image and the menu entry lead to the same password prompt and editor; the right password
    // produces exactly one call.
    form->GuvenlikImageClick();
    ASSERT_EQ(editors.rightsFilters.size(), 1);
    EXPECT_EQ(RightsFormCaption, u"Test Listesi"_s);
    // The expected filter is built by the same function the application offers, so the test fixes
    // which form is meant and not how the condition is worded.
    const SqlCondition expected = RightsEditorCondition(u"Test Listesi"_s);
    EXPECT_EQ(editors.rightsFilters.first(), expected);
}

TEST_P(TFStdAdoKeys, RecordHistoryOpensTheLogOrSaysItIsMissing)
{
    HeldAdo form = Open();
    form->tDBG().First();
    // What is expected depends on whether a log form is registered in this build: without one the
    // user gets a message, with one it is opened as a modal form.
    if (!FormRegistry::Find(u"TFLog"_s)) {
        form->KaytTarihesiLog1Click();
        EXPECT_EQ(mDialogs.Texts(), QStringList{u"Kayıt geçmişi bu sürümde henüz yok."_s});
        return;
    }
    mDialogs.QueueModalForm(u"TFLog"_s, 0);
    form->LogImageClick();
    EXPECT_TRUE(mDialogs.FormsShown().contains(u"TFLog"_s));
}

TEST_P(TFStdAdoKeys, TheStatementIsShownOnlyToFormDesigners)
{
    HeldAdo form = Open(TFTestAdo::Options{true, true, false});
    UserLevel = 1;
    RightsCacheClear();
    // Level 1 is refused with a single error, and the table name must not leak into that message.
    EXPECT_THROW(form->LOGOClick(), EAbort);
    ASSERT_EQ(mDialogs.Errors().size(), 1);
    EXPECT_FALSE(mDialogs.Errors().first().contains(u"TESTADO"_s));

    UserLevel = 9;
    RightsCacheClear();
    // Closed on purpose, so that the text has to report the detail dataset as closed and still
    // include its statement.
    form->detailRows->Close();
    form->LOGOClick();
    const QString shown = mDialogs.Texts().last();
    EXPECT_TRUE(shown.contains(u"TESTADO"_s)) << shown.toStdString();
    EXPECT_TRUE(shown.contains(u"\nDetay : (Kapalı) "_s)) << shown.toStdString();
    EXPECT_TRUE(shown.contains(u"TESTADOD"_s)) << shown.toStdString();
}

TEST_P(TFStdAdoKeys, ActiveParametersAfterTheSystemPassword)
{
    HeldAdo form = Open();
    ASSERT_TRUE(SetSystemPassword(u"gizli"_s));
    // An easily recognised value to look for among the listed parameters.
    ModuleNo = 7;
    QStringList names;
    QStringList values;
    mDialogs.QueueText(u"gizli"_s);
    // The callback runs while the dialog is up, the time when its table can be found under the
    // form. The texts are copied into the two lists so the checks can follow after the call.
    mDialogs.QueueModalForm(u"AktifParametreler"_s, QDialog::Rejected, [&] {
        auto* table = form->findChild<QTableWidget*>(u"TParametreler"_s);
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->editTriggers(), QAbstractItemView::NoEditTriggers);
        for (int row = 0; row < table->rowCount(); ++row) {
            names.append(table->item(row, 0)->text());
            values.append(table->item(row, 1)->text());
        }
    });
    form->AktifParametreler1Click();
    EXPECT_TRUE(names.contains(u"Program"_s)) << mDialogs.Texts().join(u'|').toStdString();
    EXPECT_TRUE(values.contains(u"7"_s));
    EXPECT_TRUE(values.contains(u"ALI"_s));

    mDialogs.QueueText(u"yanlış"_s);
    form->AktifParametreler1Click();
    // The count still stands at 1 from the first call, so the wrong password opened nothing.
    EXPECT_EQ(mDialogs.FormsShown().count(u"AktifParametreler"_s), 1);
}

TEST_P(TFStdAdoKeys, CalculatorAndLanguageFileStartTheirPrograms)
{
    HeldAdo form = Open();
    // A command that does not exist: starting it fails on purpose, and the message naming it shows
    // that the configured command was used.
    ASSERT_TRUE(WriteConfig(u"Sistem"_s, u"Hesap Makinesi Komutu"_s, u"kavix-olmayan-hesap-makinesi"_s));
    Press(form->DBG(), Qt::Key_F12, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_EQ(mDialogs.Texts().size(), 1);
    EXPECT_TRUE(mDialogs.Texts().first().contains(u"kavix-olmayan-hesap-makinesi"_s));
    form->HesapMakinesi1Click();
    EXPECT_EQ(mDialogs.Texts().size(), 2);

    // The editor is a script that writes the file it was given.
    const QString script = QDir(SitePath()).filePath(u"editor.sh"_s);
    const QString output = QDir(SitePath()).filePath(u"arg.txt"_s);
    {
        QFile file(script);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The script writes to a temporary name and renames it afterwards. The loop below waits
        // for the final name, so it cannot read a half-written file. arg() replaces every %1 with
        // the output path.
        file.write(QStringLiteral("#!/bin/sh\nprintf '%s' \"$1\" > \"%1.tmp\" && mv \"%1.tmp\" \"%1\"\n")
                       .arg(output)
                       .toUtf8());
        file.close();
        // Without the execute permission the script could not be started as a program.
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    // The quotes keep the path in one piece if it contains spaces.
    ASSERT_TRUE(WriteConfig(u"Sistem"_s, u"Metin Editörü Komutu"_s, u"\""_s + script + u"\""_s));
    form->LanguageDesign1Click();
    // The editor runs as a separate process, so its result is polled every 20 ms for at most ten
    // seconds; when time runs out, the open below fails with a clear message.
    QDeadlineTimer deadline(10000);
    while (!QFile::exists(output) && !deadline.hasExpired())
        QThread::msleep(20);
    QFile result(output);
    ASSERT_TRUE(result.open(QIODevice::ReadOnly)) << "the editor did not run";
    EXPECT_EQ(QString::fromUtf8(result.readAll()), QDir(SitePath()).filePath(u"Lng/FTestAdo.Lng"_s));
}

// Each fixture class is a test suite of its own in GoogleTest, so the derived one needs its own
// instantiation and does not rerun the tests of its base.
KAVIX_BOTH_BACKENDS(TFStdAdoKeys);
KAVIX_BOTH_BACKENDS(TFStdAdoGridEnter);

} // namespace

/*
 * Drives the TFYazici form against a real database and compares the CONFIG table before and after.
 * A test stores its settings with direct inserts, opens the form, edits the combo boxes, queues
 * the answer to the coming question and presses a button. The rows, the recorded questions and
 * messages, and the form's own assignment then show what happened. Settings have to be stored
 * before the form opens and answers queued before the click that asks.
 */
#include "appglobals.h"
#include "configtable.h"
#include "connectionparams.h"
#include "dialogs.h"
#include "formregistry.h"
#include "outputforms.h"
#include "printerlist.h"
#include "scripteddialogs.h"
#include "settings.h"
#include "tdblookupcombobox.h"
#include "tfsdm.h"
#include "tfyazici.h"
#include "tsorvanadb.h"
#include "typedsettings.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Three fixed printer names, handed over in a unique_ptr, so the form owns the list for as long as
// it needs it.
class FixedPrinters : public PrinterList
{
public:
    QStringList Names() const override { return {u"Bar"_s, u"Kasa"_s, u"Mutfak"_s}; }
};

// The printer assignment form on a company database with two departments.
class TFYaziciTest : public ConfigTest
{
protected:
    void SetUp() override
    {
        ConfigTest::SetUp();
        // A skip or a fatal failure in the base class returns just from its own SetUp. Without
        // this check the statements below would run on a fixture that is not ready.
        if (IsSkipped() || HasFatalFailure())
            return;
        Db().Exec(u"CREATE TABLE DEPART (KODU NVARCHAR(5), ADI NVARCHAR(15))"_s);
        // The codes 01 and 02 are the start of the setting keys, as in "01 Nolu Departman Adisyon
        // Yazıcısı".
        Db().Exec(u"INSERT INTO DEPART (KODU, ADI) VALUES ('01', 'Restoran'), ('02', 'Bar')"_s);
        // Drops whatever was recorded during set-up, so the tests see what the form itself asks
        // and tells.
        mDialogs.Clear();
    }
    void TearDown() override
    {
        // The form may already have deleted itself on closing. The QPointer is null then, and
        // deleting null does nothing. The form goes before the base class tears down, while the
        // fixture it works on is still there.
        delete mForm.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ConfigTest::TearDown();
    }

    // Inserts straight into the table, without going through the settings classes under test. It
    // does not replace an existing row, so a setting should be put once per test.
    void Put(const QString& section, const QString& key, const QString& value)
    {
        Db().Exec(u"INSERT INTO CONFIG (PROGNAME, SECTIONSTR, KEYNAME, VALUESTR) VALUES (?, ?, ?, ?)"_s,
                  {ProgName, section, key, value});
    }
    // Every CONFIG row as "section|key=value", sorted.
    QStringList ConfigRows()
    {
        QStringList rows;
        QSqlQuery query = Db().Exec(u"SELECT SECTIONSTR, KEYNAME, VALUESTR FROM CONFIG"_s);
        while (query.next())
            rows.append(query.value(0).toString() + u'|' + query.value(1).toString() + u'=' +
                        query.value(2).toString());
        // The query has no ORDER BY, so the database may return the rows in any order; sorting
        // makes two snapshots comparable.
        rows.sort();
        return rows;
    }
    // The settings the form reads, stored up front so opening and closing it adds no rows.
    void PutSwitches(const QString& byComputer = u"0"_s, const QString& dos = u"0"_s)
    {
        Put(u"Yazici Ayarlari"_s, u"Yazicilar Bilgisayar Ismine Gore Tanimlansin"_s, byComputer);
        Put(u"Yazici Ayarlari"_s, u"Departman Yazicisi NetworkUserName Gore"_s, u"0"_s);
        Put(u"Printer"_s, u"Dos Çıktısı Kullan"_s, dos);
        // The base form reads these when it closes.
        for (const Settings::Switch* setting :
             {&Settings::Keys::SaveFormSizes, &Settings::Keys::FormSizeMaximised})
            Put(setting->section, setting->key, u"0"_s);
    }
    // The returned reference is good until the form is closed, since closing may delete it. After
    // that, go through mForm, which turns null on deletion.
    TFYazici& Open()
    {
        mForm = new TFYazici(std::make_unique<FixedPrinters>());
        mForm->show();
        return *mForm;
    }
    // Gives null when no combo box has that name, so a renamed control makes the calling test
    // crash rather than fail with a message.
    QComboBox* Box(const char* name) { return mForm->findChild<QComboBox*>(QString::fromLatin1(name)); }
    QPushButton* Button(const char* name)
    {
        return mForm->findChild<QPushButton*>(QString::fromLatin1(name));
    }

    QPointer<TFYazici> mForm;
    ScriptedDialogs mDialogs;
    // Declared after mDialogs, which it refers to, so that it is destroyed first.
    DialogsScope mDialogsScope{mDialogs};
};

TEST_P(TFYaziciTest, ShowsTheStoredAssignmentOfTheChosenDepartment)
{
    PutSwitches();
    Put(u"Yazici Ayarlari"_s, u"01 Nolu Departman Adisyon Yazıcısı"_s, u"Kasa"_s);
    Put(u"Yazici Ayarlari"_s, u"01 Nolu Departman 2.GrupYazicisi"_s, u"Mutfak"_s);
    Put(u"Yazici Ayarlari"_s, u"01 Nolu Departman Fatura Yazıcısı"_s, u"file:/srv/fatura"_s);
    Put(u"Yazici Ayarlari"_s, u"02 Nolu Departman 1.GrupYazicisi"_s, u"Bar"_s);
    // Taken after the inserts and before the form opens, so any row the form adds or changes shows
    // up as a difference.
    const QStringList before = ConfigRows();
    TFYazici& form = Open();
    EXPECT_EQ(form.windowTitle(), u"Yazıcı Ayarları"_s);
    EXPECT_EQ(form.findChild<QLabel*>(u"LCiktiTuru"_s)->text(), u"Sistem Yazıcısı Çıktı Modu"_s);
    auto* depart = form.findChild<TDBLookupComboBox*>(u"DBDepart"_s);
    ASSERT_NE(depart, nullptr);
    EXPECT_EQ(depart->currentText(), u"Restoran"_s) << "the first department until one is chosen";
    EXPECT_EQ(Box("CBAdisyonPrn")->currentText(), u"Kasa"_s);
    EXPECT_EQ(Box("CBFaturaPrn")->currentText(), u"file:/srv/fatura"_s)
        << "a printer not in the list is shown";
    EXPECT_EQ(Box("CBYazici1")->currentText(), QString());
    EXPECT_EQ(Box("CBYazici2")->currentText(), u"Mutfak"_s);
    EXPECT_EQ(Box("CBYazici3")->currentText(), QString());
    EXPECT_EQ(Box("CBYazici4")->currentText(), QString());
    // Three names from FixedPrinters plus the empty entry make 4. The printer "file:/srv/fatura"
    // is shown in another box without being counted here.
    EXPECT_EQ(Box("CBYazici1")->count(), 4) << "an empty entry and the printers of the list";

    depart->setCurrentIndex(1);
    // Setting the index from code does not emit activated, which Qt keeps for a choice by the
    // user, so the test sends the signal itself.
    Q_EMIT depart->activated(1);
    // Department 02 has no such printer stored. The box must become blank and not keep "Kasa" from
    // department 01.
    EXPECT_EQ(Box("CBAdisyonPrn")->currentText(), QString());
    EXPECT_EQ(Box("CBYazici1")->currentText(), u"Bar"_s);
    EXPECT_EQ(Box("CBYazici2")->currentText(), QString());
    EXPECT_EQ(ConfigRows(), before) << "opening and browsing writes nothing";
}

TEST_P(TFYaziciTest, SavingWritesOnlyTheChangedPrinter)
{
    PutSwitches();
    Put(u"Yazici Ayarlari"_s, u"01 Nolu Departman Adisyon Yazıcısı"_s, u"Kasa"_s);
    Put(u"Yazici Ayarlari"_s, u"01 Nolu Departman 1.GrupYazicisi"_s, u"Mutfak"_s);
    // Starts from the stored rows; the one row that saving should add is appended below and the
    // list is sorted again, because ConfigRows returns sorted rows.
    QStringList expected = ConfigRows();
    TFYazici& form = Open();
    QComboBox* group2 = Box("CBYazici2");
    group2->setCurrentIndex(group2->findText(u"Bar"_s));
    mDialogs.QueueConfirm(true);
    Button("BtnPost")->click();

    expected.append(u"Yazici Ayarlari|01 Nolu Departman 2.GrupYazicisi=Bar"_s);
    expected.sort();
    EXPECT_EQ(ConfigRows(), expected);
    // One question that names the output mode, then the outcome: no word of Windows.
    EXPECT_EQ(mDialogs.Questions(),
              QStringList{u"Çalışma Paremetrelerine Göre Sistem Yazıcısı Çıktısı Kullanılacaktır.\n"
                          u"Yazıcı Ayarları Çalışma Parametrelerine Aktarılacaktır, Emin misiniz ?"_s});
    EXPECT_EQ(mDialogs.Texts(),
              QStringList{u"Yazıcı Ayarları Çalışma Parametrelerine Kaydedilmiştir. Lütfen Konfig den kontrol ediniz."_s});
    // The order of the two conditions matters: form is a reference to an object that may be gone,
    // so mForm is asked first.
    EXPECT_TRUE(mForm.isNull() || !form.isVisible()) << "the form closes after saving";
}

TEST_P(TFYaziciTest, PerTerminalSavingKeepsTheBillPrinterInThePlainSection)
{
    // Turns on both settings per terminal and the Dos output mode.
    PutSwitches(u"1"_s, u"1"_s);
    TFYazici& form = Open();
    EXPECT_EQ(form.findChild<QLabel*>(u"LCiktiTuru"_s)->text(), u"Dos Çıktı Modu"_s);
    // Typed text is accepted as well as a list entry: "host:9100" is not among the three printers.
    Box("CBAdisyonPrn")->setEditText(u"host:9100"_s);
    Box("CBYazici1")->setEditText(u"Mutfak"_s);
    mDialogs.QueueConfirm(true);
    Button("BtnPost")->click();
    const QStringList rows = ConfigRows();
    EXPECT_TRUE(rows.contains(u"Yazici Ayarlari|01 Nolu Departman Adisyon Yazıcısı=host:9100"_s))
        << rows.join(u'\n').toStdString();
    // The group printer goes to a section that starts with the computer's name, while the bill
    // printer checked above stays in the section shared by all terminals.
    EXPECT_TRUE(rows.contains(ComputerName() + u" Yazici Ayarlari|01 Nolu Departman 1.GrupYazicisi=Mutfak"_s))
        << rows.join(u'\n').toStdString();
    // Five rows from PutSwitches plus two changed printers make 7, so the boxes left blank have
    // written no rows.
    EXPECT_EQ(rows.size(), 7) << "the five switches and the two printers changed";
    EXPECT_EQ(mDialogs.Questions(),
              QStringList{u"Çalışma Paremetrelerine Göre Dos Çıktısı Kullanılacaktır.\n"
                          u"Yazıcı Ayarları Çalışma Parametrelerine Aktarılacaktır, Emin misiniz ?"_s});
}

TEST_P(TFYaziciTest, CancelAndNoWriteNothing)
{
    PutSwitches();
    Put(u"Yazici Ayarlari"_s, u"01 Nolu Departman Adisyon Yazıcısı"_s, u"Kasa"_s);
    const QStringList before = ConfigRows();
    Open();
    Box("CBAdisyonPrn")->setCurrentIndex(Box("CBAdisyonPrn")->findText(u"Bar"_s));
    // Queued before the click, because the question is asked and answered while click is still
    // running.
    mDialogs.QueueConfirm(false);
    Button("BtnPost")->click();
    EXPECT_EQ(ConfigRows(), before) << "answering No saves nothing";
    ASSERT_FALSE(mForm.isNull());
    EXPECT_TRUE(mForm->isVisible()) << "the form stays open after No";

    Button("BtnCik")->click();
    EXPECT_EQ(ConfigRows(), before) << "closing saves nothing";
    EXPECT_TRUE(mForm.isNull() || !mForm->isVisible());
}

// Makes the same switch twice, first answered No and then Yes. The combo box, the edit and the
// department in the assignment must stay together after No and change together after Yes.
TEST_P(TFYaziciTest, SwitchingDepartmentAsksBeforeDroppingChanges)
{
    PutSwitches();
    Put(u"Yazici Ayarlari"_s, u"02 Nolu Departman 1.GrupYazicisi"_s, u"Bar"_s);
    const QStringList before = ConfigRows();
    TFYazici& form = Open();
    auto* depart = form.findChild<TDBLookupComboBox*>(u"DBDepart"_s);
    Box("CBYazici1")->setEditText(u"Mutfak"_s);

    mDialogs.QueueConfirm(false);
    depart->setCurrentIndex(1);
    Q_EMIT depart->activated(1);
    EXPECT_EQ(mDialogs.Questions(),
              QStringList{u"Kaydedilmemiş yazıcı değişiklikleri var. Departman değiştirilsin mi ?"_s});
    EXPECT_EQ(depart->currentText(), u"Restoran"_s) << "No keeps the department and the change";
    EXPECT_EQ(Box("CBYazici1")->currentText(), u"Mutfak"_s);
    EXPECT_EQ(form.Assignment().Department(), u"01"_s);

    mDialogs.QueueConfirm(true);
    // The No has put the combo box back on the first department, so the index has to be set again
    // before the second signal.
    depart->setCurrentIndex(1);
    Q_EMIT depart->activated(1);
    EXPECT_EQ(form.Assignment().Department(), u"02"_s);
    EXPECT_EQ(Box("CBYazici1")->currentText(), u"Bar"_s);
    // Loading the other department must not itself count as a change, or the next switch would ask
    // again without an edit.
    EXPECT_FALSE(form.Assignment().AnyChanged());
    EXPECT_EQ(ConfigRows(), before);
}

TEST_P(TFYaziciTest, PrinterThatCannotBeStoredKeepsTheFormOpen)
{
    PutSwitches();
    const QStringList before = ConfigRows();
    Open();
    // Longer than the value column: refused before the table is touched.
    Box("CBFaturaPrn")->setEditText(QString(kConfigValueSize + 1, u'x'));
    mDialogs.QueueConfirm(true);
    Button("BtnPost")->click();
    EXPECT_EQ(ConfigRows(), before);
    ASSERT_FALSE(mForm.isNull());
    EXPECT_TRUE(mForm->isVisible());
    // The user has answered Yes, so the message of success would be the next thing to expect. It
    // must not appear when nothing was stored.
    EXPECT_FALSE(mDialogs.Texts().contains(
        u"Yazıcı Ayarları Çalışma Parametrelerine Kaydedilmiştir. Lütfen Konfig den kontrol ediniz."_s));
    // Index 1 is the printer edited in CBFaturaPrn.
    EXPECT_TRUE(mForm->Assignment().Changed(1)) << "the change is kept for another try";
}

TEST_P(TFYaziciTest, WithoutDepartmentsNothingIsSaved)
{
    PutSwitches();
    // The table is emptied before the form opens, so no department can be selected.
    Db().Exec(u"DELETE FROM DEPART"_s);
    const QStringList before = ConfigRows();
    Open();
    Box("CBAdisyonPrn")->setEditText(u"Kasa"_s);
    // No answer is queued, because the missing department has to stop the save before the question
    // is reached.
    Button("BtnPost")->click();
    EXPECT_EQ(ConfigRows(), before);
    EXPECT_TRUE(mDialogs.Questions().isEmpty());
    EXPECT_EQ(mDialogs.Errors(), QStringList{u"Departman seçiniz."_s});
}

// TEST_P tests run just when their suite is instantiated, so the fixture has to be named here for
// the tests above to run on both backends.
KAVIX_BOTH_BACKENDS(TFYaziciTest);

TEST(OutputFormsTest, PrinterFormIsKnownByName)
{
    RegisterOutputForms();
    const FormClass* byClass = FormRegistry::Find(u"TFYazici"_s);
    ASSERT_NE(byClass, nullptr);
    // Compares pointers: both names must lead to the same registered class, not to two entries
    // that look alike.
    EXPECT_EQ(FormRegistry::Find(u"FYAZICI"_s), byClass);
    EXPECT_EQ(byClass->ClassName(), u"TFYazici"_s);
}

} // namespace

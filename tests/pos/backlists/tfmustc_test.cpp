/*
 * Drives the customer accounts window the way a user would and checks the result both on screen
 * and in the database. The fixture seeds a few customers, bills and movements; a test then opens
 * the form, presses buttons by object name or edits through the form's two datasets, tMust for
 * customers and tMustIsl for the current customer's movements, and reads the tables back with
 * Count. Answers to dialogs have to be queued before the press that raises them, and Dialogs()
 * gathers what was shown until it is cleared, so tests clear it between steps. The macro at the
 * end runs the suite on both database backends.
 */
#include "backlistsfixture.h"
#include "gridtyping.h"
#include "businessroutines.h"
#include "classiclistprint.h"
#include "customeraccounts.h"
#include "menureports.h"
#include "recordingreportwindow.h"
#include "fileutils.h"
#include "shippedtemplates.h"
#include "tdbedit.h"
#include "tfmustc.h"
#include "tftadisyonl.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Two customers: C1 with a debit of 100 from bill 4 (archived), a payment of 30 and a
// movement from no bill; C2 without movements. Another customer's movement stays out.
class TFMustCTest : public BackListFormTest<TFMustC>
{
protected:
    void SetUp() override
    {
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be tested for here, or the rows would be written to a database that may not be ready.
        BackListFormTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Customer(u"C1"_s, u"Ayşe Işık"_s);
        Customer(u"C2"_s, u"Ömer Çelik"_s);
        Customer(u"C3"_s, u"Diğer"_s);
        // Bill 4 is the one the archive lookup is expected to find; bill 5 is created without the
        // last argument and stands for a bill that is not in the archive.
        Bill(4, u"Z9"_s, 100, true);
        Bill(5, u"Z3"_s, 12);
        // The balance of C1 is debits less credits: 100 - 30 + 12 = 82. The 500 of C3 is large
        // enough to show up at once in a balance or a printout that forgets to filter by customer.
        Movement(u"C1"_s, 100, 0, 4, QDate(2026, 5, 1));
        Movement(u"C1"_s, 0, 30, {}, QDate(2026, 5, 2));
        Movement(u"C1"_s, 12, 0, 5, QDate(2026, 5, 3));
        Movement(u"C3"_s, 500, 0, {}, QDate(2026, 5, 3));
    }

    // Opens the form with the given customer as the current row, which is the row that the detail,
    // delete and print buttons then act on. It uses EXPECT because ASSERT cannot be used in a
    // function that returns a value, so a failed Locate is reported but the test goes on.
    TFMustC* ShowOn(const QString& code)
    {
        TFMustC* form = Show();
        EXPECT_TRUE(form->tMust->Locate(u"KODU"_s, code));
        return form;
    }
    // Counts the whole table, the movement of C3 included, so the seeded state is 4 and not the 3
    // of C1.
    int Movements() { return Count(u"SELECT COUNT(*) FROM MUSTISL"_s); }
};

TEST_P(TFMustCTest, CariShowsTheMovementsAndTheBalanceOfTheCustomer)
{
    TFMustC* form = ShowOn(u"C1"_s);
    EXPECT_EQ(form->windowTitle(), u"Müşteri Cari"_s);
    EXPECT_EQ(form->BtnDetay()->text(), u"&Cari"_s);
    Press(u"BtnDetay"_s);
    ASSERT_EQ(form->ActivePage(), TFStdAdo::PageDetail);
    // The payment appears as a 0 in the debit column, so the three entries also prove that all of
    // C1's rows are listed and C3's is not.
    EXPECT_EQ(Column(*form->tMustIsl, u"BORC"_s), (QStringList{u"100"_s, u"0"_s, u"12"_s}));
    EXPECT_EQ(form->DBakiye()->text(), u"Borç Bakiye : 82,00 TL"_s);

    Press(u"BitBtn1"_s);
    ASSERT_TRUE(form->tMust->Locate(u"KODU"_s, u"C2"_s));
    // Opening the details again must reload them for C2; rows left over from C1 would show here as
    // a list that is not empty or a balance of 82.
    Press(u"BtnDetay"_s);
    EXPECT_TRUE(form->tMustIsl->IsEmpty());
    EXPECT_EQ(form->DBakiye()->text(), u"Borç Bakiye : 0,00 TL"_s);
}

TEST_P(TFMustCTest, ANewCustomerIsASaleForAYearAndANewMovementACashOneOfTheProgramDate)
{
    TFMustC* form = Show();
    Press(u"NewRec"_s);
    TDDSet& customers = *form->tMust;
    ASSERT_EQ(customers.State(), dsInsert);
    const QDate today = QDate::currentDate();
    EXPECT_EQ(customers.FieldByName(u"TUR"_s).AsString(), u"SATIS"_s);
    EXPECT_EQ(customers.FieldByName(u"BAS"_s).AsDateTime().date(), today);
    // The end is 365 days on, not the same date next year: from 1 March 2027 it would be 29
    // February 2028.
    EXPECT_EQ(customers.FieldByName(u"BITIS"_s).AsDateTime().date(), today.addDays(365));
    customers.FieldByName(u"KODU"_s).SetAsString(u"C9"_s);
    customers.FieldByName(u"UNVAN"_s).SetAsString(u"Yeni Müşteri"_s);
    Press(u"BtnKaydet"_s);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM MUSTERI WHERE KODU = 'C9' AND TUR = 'SATIS'"_s), 1);

    // The new movement belongs to whichever customer is current, so C9 is made current again after
    // the save.
    ASSERT_TRUE(customers.Locate(u"KODU"_s, u"C9"_s));
    Press(u"BtnDetay"_s);
    Press(u"BtnAdd"_s);
    TDDSet& movements = *form->tMustIsl;
    ASSERT_EQ(movements.State(), dsInsert);
    // A movement takes the program date, while the customer above starts on the computer's date;
    // the two need not be the same day.
    EXPECT_EQ(movements.FieldByName(u"TARIH"_s).AsDateTime().date(), GetProgramDate());
    EXPECT_EQ(movements.FieldByName(u"DEPT"_s).AsString(), u"KASA"_s);
    EXPECT_EQ(movements.FieldByName(u"ENO"_s).AsString(), u"NAKIT"_s);
    movements.FieldByName(u"BORC"_s).SetAsString(u"45,50"_s);
    movements.Post();
    // The test never sets KODU on the movement, so finding it under C9 proves that the form filled
    // it in. It also shows that the typed "45,50" was read with a decimal comma and stored as
    // 45.5.
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM MUSTISL WHERE KODU = 'C9' AND BORC = 45.5 AND ENO = 'NAKIT'"_s), 1);
    EXPECT_TRUE(Dialogs().Texts().isEmpty()) << Dialogs().Texts().join(u'\n').toStdString();
}

TEST_P(TFMustCTest, ACustomerWithMovementsIsNeitherDeletedNorRecodedAndOneWithoutIsDeleted)
{
    TFMustC* form = ShowOn(u"C1"_s);
    // The question is answered with yes, so it is the check for movements that stops the delete
    // and not the user.
    Dialogs().QueueConfirm(true);
    Press(u"DeleteRec"_s);
    EXPECT_EQ(Dialogs().Errors(), QStringList{QString::fromUtf16(kCustomerHasMovements)});
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM MUSTERI WHERE KODU = 'C1'"_s), 1);

    // Without this the error of the refused delete would still be in the list compared below.
    Dialogs().Clear();
    TDDSet& customers = *form->tMust;
    customers.Edit();
    customers.FieldByName(u"KODU"_s).SetAsString(u"C1X"_s);
    // The reason reaches the user as a dialog and the EAbort only stops the post, so the exception
    // and the recorded error are checked separately.
    EXPECT_THROW(customers.Post(), EAbort);
    EXPECT_EQ(Dialogs().Errors(), QStringList{QString::fromUtf16(kCustomerCodeHasMovements)});
    // Drops the refused code C1X, so that the next Edit starts from the stored row and changes the
    // name alone.
    customers.Cancel();
    // All three movements are still under the old code, so the refused post did not carry them
    // over to C1X either.
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM MUSTISL WHERE KODU = 'C1'"_s), 3);

    // The same customer under another name is fine.
    customers.Edit();
    customers.FieldByName(u"UNVAN"_s).SetAsString(u"Ayşe Işık Yılmaz"_s);
    customers.Post();
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM MUSTERI WHERE UNVAN = 'Ayşe Işık Yılmaz'"_s), 1);

    Dialogs().Clear();
    // C2 has no movements, so the same button with the same answer now goes through.
    ASSERT_TRUE(customers.Locate(u"KODU"_s, u"C2"_s));
    Dialogs().QueueConfirm(true);
    Press(u"DeleteRec"_s);
    EXPECT_TRUE(Dialogs().Errors().isEmpty()) << Dialogs().Errors().join(u'\n').toStdString();
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM MUSTERI WHERE KODU = 'C2'"_s), 0);
}

// A movement written by another terminal while the delete is on its way still counts.
TEST_P(TFMustCTest, AMovementOfAnotherTerminalKeepsItsCustomer)
{
    TFMustC* form = ShowOn(u"C2"_s);
    // The form is already open on C2 when the second connection adds the movement, so nothing the
    // form has loaded mentions it. The refusal can only come from asking the database again when
    // deleting.
    const std::unique_ptr<TSorvanaDB> other = SecondConnection();
    other->Exec(u"INSERT INTO MUSTISL (KODU, TARIH, BORC, ALACAK) VALUES ('C2', ?, 5, 0)"_s,
                {QDateTime(QDate(2026, 5, 5), QTime())});
    Dialogs().QueueConfirm(true);
    Press(u"DeleteRec"_s);
    EXPECT_EQ(Dialogs().Errors(), QStringList{QString::fromUtf16(kCustomerHasMovements)});
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM MUSTERI WHERE KODU = 'C2'"_s), 1);
    // The refused delete must also leave the list on the customer, not just keep its row in the
    // table.
    EXPECT_EQ(form->tMust->FieldByName(u"KODU"_s).AsString(), u"C2"_s);
}

TEST_P(TFMustCTest, MovementsAreNeitherChangedNorDeleted)
{
    TFMustC* form = ShowOn(u"C1"_s);
    Press(u"BtnDetay"_s);
    TDDSet& movements = *form->tMustIsl;
    ASSERT_FALSE(movements.IsEmpty());
    EXPECT_THROW(movements.Edit(), EAbort);
    // The refusal comes before the dataset enters edit mode, so there is nothing to cancel before
    // the Delete that follows.
    EXPECT_EQ(movements.State(), dsBrowse);
    EXPECT_THROW(movements.Delete(), EAbort);
    EXPECT_EQ(Dialogs().Errors(), (QStringList{QString::fromUtf16(kMovementNotChanged),
                                                QString::fromUtf16(kMovementNotDeleted)}));
    // Through the detail page's own buttons too.
    Dialogs().Clear();
    Dialogs().QueueConfirm(true);
    Press(u"BitBtn4"_s);
    EXPECT_EQ(Dialogs().Errors(), QStringList{QString::fromUtf16(kMovementNotDeleted)});
    // Still the four seeded rows; the next check makes sure that the debit of 100 kept its amount
    // too.
    EXPECT_EQ(Movements(), 4);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM MUSTISL WHERE KODU = 'C1' AND BORC = 100"_s), 1);
}

// Amounts typed into a movement: a clear refusal each, the row keeps its value and nothing
// is written.
TEST_P(TFMustCTest, BadAmountsAreRefusedWithAMessageAndLoseNothing)
{
    TFMustC* form = ShowOn(u"C2"_s);
    Press(u"BtnDetay"_s);
    Press(u"BtnAdd"_s);
    TDDSet& movements = *form->tMustIsl;
    ASSERT_EQ(movements.State(), dsInsert);
    // The value that must survive: after each refused text below the field has to read 12.5 again.
    movements.FieldByName(u"BORC"_s).SetAsString(u"12,5"_s);
    // Each text breaks one rule. "1e9" and "-1e9" are read as numbers and fail on the range, while
    // "abc" and "inf" fail as numbers. "0.001" shows that the limit of two decimals holds with a
    // point as well as with a comma.
    const struct
    {
        const char16_t* typed;
        const char16_t* message;
    } cases[] = {
        {u"abc", u"Borç: 'abc' geçerli bir sayı değil."},
        {u"1e9", u"Borç en fazla 99.999.999,99 olabilir."},
        {u"-1e9", u"Borç en az -99.999.999,99 olabilir."},
        {u"-0", u"Borç eksi sıfır olamaz."},
        {u"1,123456789012345", u"Borç en fazla iki ondalık hane alabilir."},
        {u"0.001", u"Borç en fazla iki ondalık hane alabilir."},
        {u"inf", u"Borç: 'inf' geçerli bir sayı değil."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.typed).toStdString());
        // Written out instead of EXPECT_THROW because the message is compared too. ADD_FAILURE is
        // not fatal, so one accepted text does not hide the cases after it.
        try {
            movements.FieldByName(u"BORC"_s).SetAsString(QString::fromUtf16(c.typed));
            ADD_FAILURE() << "accepted";
        } catch (const ESystemError& error) {
            EXPECT_EQ(error.Message(), QString::fromUtf16(c.message));
        }
        EXPECT_DOUBLE_EQ(movements.FieldByName(u"BORC"_s).AsFloat(), 12.5);
    }
    // Within the bounds, both ways, with two decimals.
    movements.FieldByName(u"ALACAK"_s).SetAsString(u"-99999999,99"_s);
    // The lowest permitted amount had only to be accepted; a plain 0 replaces it before the post,
    // and unlike "-0" it is not refused.
    movements.FieldByName(u"ALACAK"_s).SetAsString(u"0"_s);
    movements.Post();
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM MUSTISL WHERE KODU = 'C2' AND BORC = 12.5 AND ALACAK = 0"_s), 1);

    // The card's limit typed into its edit: the message shows and the card keeps its value.
    Press(u"BitBtn1"_s);
    Press(u"EditRec"_s);
    auto* limit = Control<TDBEdit>(u"edHLIMITI"_s);
    Dialogs().Clear();
    limit->clear();
    QTest::keyClicks(limit, u"-0"_s);
    // Here the refusal is a false result and a dialog rather than an exception, since the text
    // goes through the edit and not straight into the field.
    EXPECT_FALSE(limit->UpdateRecord());
    EXPECT_EQ(Dialogs().Texts(), QStringList{u"Limit eksi sıfır olamaz."_s});
    // C2 was seeded without a limit, so keeping its value means staying null and not turning into
    // 0.
    EXPECT_TRUE(form->tMust->FieldByName(u"HLIMITI"_s).IsNull());
}

TEST_P(TFMustCTest, AdisyonOpensTheArchivedBillOfTheMovementOnly)
{
    TFMustC* form = ShowOn(u"C1"_s);
    Press(u"BtnDetay"_s);
    TDDSet& movements = *form->tMustIsl;

    // A movement from an archived bill: the bill list shows that bill alone.
    ASSERT_TRUE(movements.Locate(u"BORC"_s, 100));
    QStringList listed;
    // The callback runs while the bill list is up as a modal form, which is the only time its rows
    // can be read. It looks through the top-level windows because the form creates the list
    // itself, and it copies the column into a local that outlives the press.
    Dialogs().QueueModalForm(u"TFTAdisyonL"_s, QDialog::Accepted, [&] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* list = qobject_cast<TFTAdisyonL*>(window)) {
                list->show();
                listed = Column(*list->tADISYON, u"FISCOUNTER"_s);
                list->hide();
            }
        }
    });
    Press(u"btnAdisyon"_s);
    EXPECT_EQ(Dialogs().FormsShown(), QStringList{u"TFTAdisyonL"_s});
    EXPECT_EQ(listed, QStringList{u"4"_s});

    // A movement from no bill, and one whose bill is not in the archive: nothing opens.
    Dialogs().Clear();
    // The payment of 30 was seeded without a bill number.
    for (double credit : {30.0}) {
        ASSERT_TRUE(movements.Locate(u"ALACAK"_s, credit));
        Press(u"btnAdisyon"_s);
    }
    // This movement does name a bill, number 5, but that one is not in the archive. It must end as
    // quietly as the one with no bill: no form and no message.
    ASSERT_TRUE(movements.Locate(u"BORC"_s, 12));
    Press(u"btnAdisyon"_s);
    EXPECT_TRUE(Dialogs().FormsShown().isEmpty());
    EXPECT_TRUE(Dialogs().Texts().isEmpty()) << Dialogs().Texts().join(u'\n').toStdString();
}

TEST_P(TFMustCTest, TheRecordPrintsTheCustomerWithTheMovementsThroughItsTemplate)
{
    // An empty result means that the templates were installed; otherwise the returned text appears
    // in the failure.
    ASSERT_EQ(InstallShippedTemplates(), QString());
    SetConfig(u"Yazici"_s, u"Siparis ve Adisyon Direk Dos Ciktisi Ver"_s, u"0"_s);
    RecordingReportWindow window;
    SetTextReportWindow(&window);
    ProgramClassicListOutput output;
    SetClassicListOutput(&output);
    // Both setters keep pointers to locals of this test. The guard is declared after them, so it
    // is destroyed first and clears the pointers while the objects still exist, also when an
    // ASSERT returns early.
    const auto restore = qScopeGuard([] {
        SetTextReportWindow(nullptr);
        SetClassicListOutput(nullptr);
    });
    OutputType = 0;

    TFMustC* form = ShowOn(u"C1"_s);
    // Refused: nothing printed.
    Dialogs().QueueConfirm(false);
    Press(u"PrintRec"_s);
    EXPECT_TRUE(window.shown.isEmpty());

    Dialogs().QueueConfirm(true);
    Press(u"PrintRec"_s);
    // One question for each press, the refused one included.
    EXPECT_EQ(Dialogs().Questions(),
              (QStringList{u"Kayıt Yazdırılacaktır. Emin misiniz ? "_s, u"Kayıt Yazdırılacaktır. Emin misiniz ? "_s}));
    // Has to be fatal, because front() on an empty list is undefined.
    ASSERT_EQ(window.shown.size(), 1) << Dialogs().Texts().join(u'\n').toStdString();
    const QString text = window.shown.front().second.join(u'\n');
    EXPECT_TRUE(text.contains(u"Kodu    : C1"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"Ünvanı  : Ayşe Işık"_s)) << text.toStdString();
    // The movements of the customer alone, with their totals.
    EXPECT_TRUE(text.contains(u"100,00"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"30,00"_s)) << text.toStdString();
    // The debit total: 100 + 12 = 112. The credit side has the single payment of 30.
    EXPECT_TRUE(text.contains(u"112,00"_s)) << text.toStdString();
    EXPECT_FALSE(text.contains(u"500,00"_s)) << text.toStdString();
    // The movements were closed, and are again.
    EXPECT_FALSE(form->tMustIsl->Active());
}

TEST_P(TFMustCTest, TheDetailedBillListGoesThroughTheMenuReports)
{
    TFMustC* form = Show();
    // Without the report file the user is told so; with it, the menu reports take it on.
    form->AyrintiliAdisyonListesi1->trigger();
    // Fatal for the sake of front() below. Only the end of the message is compared, so whatever
    // precedes the file name is left open.
    ASSERT_EQ(Dialogs().Texts().size(), 1);
    EXPECT_TRUE(Dialogs().Texts().front().endsWith(u"TPACAL.RPR Dosyası Bulunamadı"_s))
        << Dialogs().Texts().front().toStdString();
    QFile report(RprFolder() + u"TPACAL.RPR"_s);
    ASSERT_TRUE(report.open(QIODevice::WriteOnly));
    report.write("SELECT KODU FROM MUSTISL\n");
    // Closing writes the buffered text out, so the file is complete before the menu item looks for
    // it.
    report.close();
    Dialogs().Clear();
    form->AyrintiliAdisyonListesi1->trigger();
    // The complaint about the file is gone and the message is now the one of the menu reports,
    // which shows that the call got that far.
    EXPECT_EQ(Dialogs().Texts(), QStringList{QString::fromUtf16(kNoMenuReports)});
}

// A customer typed as a person does: "Ekle", a click on each box and the keys at once,
// "Kaydet" while the last box is still being typed into.
TEST_P(TFMustCTest, ACustomerTypedIntoTheRecordPageIsSavedWithEveryKey)
{
    TFMustC* form = Show();
    // Simulated keys need an active window to reach the boxes, so typing waits for it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    TypeNewRecordAndSave(form, {{u"edKODU"_s, u"M9"_s}, {u"edUNVAN"_s, u"Sahil Otel"_s}, {u"edHLIMITI"_s, u"250"_s}});
    EXPECT_EQ(form->tMust->State(), dsBrowse);
    // All three values in one condition: a single lost key in any box would make the count 0.
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM MUSTERI WHERE KODU = 'M9' AND UNVAN = 'Sahil Otel' AND HLIMITI = 250"_s), 1);
    EXPECT_TRUE(Dialogs().Errors().isEmpty()) << Dialogs().Errors().join(u'\n').toStdString();
}

// Tests written with TEST_P do not run until their suite is instantiated, which this does.
KAVIX_BOTH_BACKENDS(TFMustCTest);

} // namespace

// "Personel Kart" shown offscreen on both backends: new cards, the delete guard, the
// movements of earlier days, the folio page, the two prints, the card reader's prompt and the
// two payments it opens.

#include "accountsfixture.h"
#include "accountvoucherform.h"
#include "eabort.h"
#include "formstyle.h"
#include "gridtyping.h"
#include "laidoutreports.h"
#include "scripteddialogs.h"
#include "tdbedit.h"
#include "tdbgrid.h"
#include "tddset.h"
#include "tfpkart.h"
#include "tfpodemeal.h"
#include "touchchecks.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Records the layouts run with the rows of the datasets they were given, as the layout saw
// them.
class RecordingReports : public LaidOutReports
{
public:
    PrintResult ShowFastReportEx(const QString& fr3File, TDataSet* dataSet1, TDataSet* dataSet2, bool, bool,
                                 TDataSet*, TDataSet*, TDataSet*, TDataSet* dataSet3) override
    {
        runs.append(fr3File);
        first = dataSet1;
        rows = {dataSet2 && dataSet2->Active() ? dataSet2->RecordCount() : -1,
                dataSet3 && dataSet3->Active() ? dataSet3->RecordCount() : -1};
        return PrintResult::Success();
    }
    QStringList runs;
    TDataSet* first = nullptr;
    QList<int> rows;
};

class TFPKartTest : public AccountsTest
{
protected:
    void SetUp() override
    {
        AccountsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        CreateTables({"FORMLAR"});
        Fsdm().User = u"ALI"_s;
        Fsdm().UserG = u"ALI"_s;
        RightsActive = false;
        UserLevel = 9;
        Pos.PosBranchCode = u"01"_s;
    }
    void TearDown() override
    {
        SetLaidOutReports(nullptr);
        SetAccountVoucherForm(nullptr);
        delete mForm.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        AccountsTest::TearDown();
    }

    TFPKart* Open()
    {
        mForm = new TFPKart;
        mForm->resize(1000, 700);
        mForm->show();
        QCoreApplication::processEvents();
        return mForm.data();
    }
    // Moves the list to the card.
    void Go(int cariId) { ASSERT_TRUE(mForm->tDBG().Locate(u"CARIID"_s, cariId)); }

    QStringList Cards()
    {
        QStringList titles;
        TDDSet& cards = mForm->tDBG();
        for (cards.First(); !cards.Eof(); cards.Next())
            titles.append(cards.FieldByName(u"UNVANI"_s).AsString());
        return titles;
    }

    QPointer<TFPKart> mForm;
};

// On the point of sale, its buttons finger-sized, the card list fits a 1024 x 768 screen with
// every button inside, in both modes: the card's own commands take a row of their own.
TEST_P(TFPKartTest, OnThePointOfSaleTheListFitsA1024WideScreen)
{
    InEachTouchMode([this](bool) {
        delete mForm.data();
        TFPKart* form = Open();
        form->resize(1024, 768);
        ExpectInsideWindowAndScreen(form, QSize(1024, 768));
        EXPECT_EQ(form->BitBtn14->parentWidget(), form->BitBtn11->parentWidget());
        EXPECT_NE(form->BitBtn14->parentWidget(), form->NewRec()->parentWidget());
    });
}

TEST_P(TFPKartTest, TheListHoldsTheCardsAndANewCardIsAStaffCard)
{
    TFPKart* form = Open();
    EXPECT_EQ(form->windowTitle(), u"Personel Kart"_s);
    EXPECT_EQ(Cards(), (QStringList{u"Ali Veli"_s, u"Berk Üye"_s, u"Dolar Cari"_s}));
    EXPECT_EQ(form->SelectRec()->text(), u"Folyo"_s);

    form->NewRecClick();
    TDDSet& cards = form->tDBG();
    EXPECT_EQ(cards.FieldByName(u"TIP"_s).AsString(), u"CARI"_s);
    EXPECT_EQ(form->cbCGRUBU->currentText(), u"PERSONEL"_s);
    const QString title = u"Şükrü Işıkçı Çağlayan Öztürkoğlu"_s;
    cards.FieldByName(u"UNVANI"_s).SetAsString(title);
    cards.FieldByName(u"KARTNO"_s).SetAsString(u"5501"_s);
    form->cbKARTTURU->setCurrentIndex(form->cbKARTTURU->findText(u"UYE"_s));
    Q_EMIT form->cbKARTTURU->activated(form->cbKARTTURU->currentIndex());
    form->BtnKaydetClick();
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM CARI WHERE UNVANI = ? AND TIP = 'CARI' AND CGRUBU = 'PERSONEL' "
                    u"AND KARTTURU = 'UYE' AND KARTNO = '5501'"_s,
                    {title}),
              1);
    // The short name takes what fits of the title.
    EXPECT_EQ(Scalar(u"SELECT ADISOYADI FROM CARI WHERE UNVANI = ?"_s, {title}).toString(), title.left(25));
}

// A card with movements, on either side, is never deleted; one without is.
TEST_P(TFPKartTest, ACardWithMovementsIsNotDeleted)
{
    Movement(2, 10, 0, 50);
    Movement(20, 3, 0, 10);
    TFPKart* form = Open();
    for (const int card : {2, 3}) {
        SCOPED_TRACE(card);
        Dialogs().Clear();
        Go(card);
        Dialogs().QueueConfirm(true);
        EXPECT_THROW(form->KayitSil(), EAbort);
        EXPECT_EQ(Dialogs().Errors(), QStringList{u"İşlemleri Var Silinemez"_s});
    }
    Go(1);
    Dialogs().QueueConfirm(true);
    form->KayitSil();
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM CARI WHERE TIP = 'CARI'"_s), 2);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM CARI WHERE CARIID = 1"_s), 0);
}

// Movements of earlier days stay as they are; today's (from midnight on) may take a new text
// or go, but their amounts, accounts and date are the voucher's.
TEST_P(TFPKartTest, OnlyTodaysMovementsChangeAndOnlyTheirTexts)
{
    const int yesterday = Movement(2, 10, 0, 500, QDate::currentDate().addDays(-1));
    const int today = Movement(2, 10, 120, 0);
    TFPKart* form = Open();
    Go(2);
    QTest::mouseClick(form->BtnDetay(), Qt::LeftButton);
    TDDSet& movements = form->Movements();
    ASSERT_TRUE(movements.Active());
    ASSERT_EQ(movements.RecordCount(), 2);
    EXPECT_EQ(movements.FieldByName(u"CARIISLID"_s).AsInteger(), today);

    ASSERT_TRUE(movements.Locate(u"CARIISLID"_s, yesterday));
    EXPECT_THROW(movements.Edit(), EAbort);
    EXPECT_THROW(movements.Delete(), EAbort);
    EXPECT_EQ(Dialogs().Errors(),
              (QStringList{u"Eski tarihli İşlemler değiştirilemez"_s, u"Eski tarihli İşlemler Silinemez"_s}));

    ASSERT_TRUE(movements.Locate(u"CARIISLID"_s, today));
    movements.Edit();
    EXPECT_ANY_THROW(movements.FieldByName(u"BORC"_s).SetAsFloat(1));
    EXPECT_ANY_THROW(movements.FieldByName(u"TARIH"_s).SetAsDateTime(QDateTime::currentDateTime().addDays(-3)));
    movements.FieldByName(u"ACIKLAMA"_s).SetAsString(u"Bar hesabı"_s);
    movements.Post();
    EXPECT_EQ(Scalar(u"SELECT ACIKLAMA FROM CARIISL WHERE CARIISLID = ?"_s, {today}).toString(), u"Bar hesabı"_s);
    movements.Delete();
    EXPECT_EQ(VoucherCount(), 1);

    // Posted to accounting, or under the lock date, a movement of today stays too.
    const int posted = Movement(2, 10, 5, 0, QDate::currentDate(), 3);
    movements.Requery();
    ASSERT_TRUE(movements.Locate(u"CARIISLID"_s, posted));
    EXPECT_THROW(movements.Delete(), EAbort);
    EXPECT_EQ(Dialogs().Errors().last(), u"Bu Cari İşlem Muhasebeleştiği İçin Değiştirilemez"_s);
    EXPECT_EQ(VoucherCount(), 2);
}

// A movement's text typed as a person does: a tap on its cell and the keys at once, then
// "Kapat" while the cell is still being typed into.
TEST_P(TFPKartTest, AMovementsTextTypedIntoItsCellIsSavedWithEveryKey)
{
    const int today = Movement(2, 10, 120, 0);
    TFPKart* form = Open();
    Go(2);
    QTest::mouseClick(form->BtnDetay(), Qt::LeftButton);
    ASSERT_TRUE(form->Movements().Active());
    TDBGrid* grid = form->DBD();
    TapCell(grid, 0, u"ACIKLAMA"_s);
    TypeKeys(u"Bar Hesabi"_s, grid);
    QTest::mouseClick(form->BitBtn1(), Qt::LeftButton);
    EXPECT_EQ(Scalar(u"SELECT ACIKLAMA FROM CARIISL WHERE CARIISLID = ?"_s, {today}).toString(), u"Bar Hesabi"_s);
    EXPECT_TRUE(Dialogs().Errors().isEmpty()) << Dialogs().Errors().join(u'\n').toStdString();
}

TEST_P(TFPKartTest, TheFolioPageShowsTheCardsFolioAndItsDebits)
{
    const QString folio = u"INSERT INTO PERSFOLYO (TARIH, CARIID, BORC, DEPADI) VALUES (?, ?, ?, 'Bar')"_s;
    Main().Exec(folio, {QDate::currentDate().startOfDay(), 2, 40.0});
    Main().Exec(folio, {QDate::currentDate().startOfDay(), 2, 60.5});
    Main().Exec(folio, {QDate::currentDate().startOfDay(), 1, 999.0});
    const QString debit = u"INSERT INTO FOLYOISL (CARIID, BORC) VALUES (?, ?)"_s;
    Main().Exec(debit, {2, 1250.0});
    Main().Exec(debit, {2, 0.25});
    Main().Exec(debit, {1, 7.0});
    TFPKart* form = Open();
    Go(2);
    QTest::mouseClick(form->SelectRec(), Qt::LeftButton);
    EXPECT_EQ(form->PC()->currentWidget(), form->TSF);
    EXPECT_EQ(form->FolioRows().RecordCount(), 2);
    EXPECT_EQ(form->FolyoBakiye->text(), u"1.250,25"_s);
    QTest::mouseClick(form->FolyoKapat, Qt::LeftButton);
    EXPECT_EQ(form->ActivePage(), TFStdAdo::PageList);
    EXPECT_FALSE(form->FolioRows().Active());
}

TEST_P(TFPKartTest, ThePrintsRunOnTheCardsItsMovementsAndItsFolio)
{
    RecordingReports reports;
    SetLaidOutReports(&reports);
    Movement(2, 10, 0, 500);
    Movement(2, 10, 120, 0);
    Main().Exec(u"INSERT INTO PERSFOLYO (TARIH, CARIID, BORC) VALUES (?, 2, 40)"_s, {QDate::currentDate().startOfDay()});
    TFPKart* form = Open();
    Go(2);
    QTest::mouseClick(form->BitBtn12, Qt::LeftButton);
    QTest::mouseClick(form->BitBtn11, Qt::LeftButton);
    EXPECT_EQ(reports.runs, (QStringList{u"Perscari.FR3"_s, u"PersFolyo.FR3"_s}));
    EXPECT_EQ(reports.first, &form->tDBG());
    EXPECT_EQ(reports.rows, (QList<int>{2, 1}));
    // Opened for the print only, and closed again.
    EXPECT_FALSE(form->Movements().Active());
    EXPECT_FALSE(form->FolioRows().Active());
}

TEST_P(TFPKartTest, OkuAsksForTheCardAndWaitsInTheCardNumber)
{
    TFPKart* form = Open();
    Go(1);
    form->EditRecClick();
    form->activateWindow();
    QTest::mouseClick(form->SpeedButton1, Qt::LeftButton);
    EXPECT_EQ(Dialogs().Texts(), QStringList{u"Lütfen Kartı Okutunuz..."_s});
    EXPECT_EQ(form->focusWidget(), form->edKARTNO);
}

// "Ödeme" opens a new voucher; "Hızlı Ödeme" the quick payment of the current card; the
// movements shown follow what they wrote.
TEST_P(TFPKartTest, ThePaymentsOpenForTheCurrentCard)
{
    struct Recording : AccountVoucherForm
    {
        int ShowAccountVoucher(int id) override
        {
            shown.append(id);
            return ResultSaved;
        }
        QList<int> shown;
    } vouchers;
    SetAccountVoucherForm(&vouchers);
    Movement(2, 10, 0, 500);
    TFPKart* form = Open();
    Go(2);
    QTest::mouseClick(form->BtnDetay(), Qt::LeftButton);
    ASSERT_EQ(form->Movements().RecordCount(), 1);
    QTest::mouseClick(form->BitBtn14, Qt::LeftButton);
    EXPECT_EQ(vouchers.shown, QList<int>{-1});

    Dialogs().QueueModalForm(u"TFPOdemeAl"_s, QDialog::Accepted, [] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* payment = qobject_cast<TFPOdemeAl*>(window)) {
                payment->show();
                EXPECT_EQ(payment->lblUNVANI->text(), u"Berk Üye"_s);
                QTest::mouseClick(payment->SpeedButton1, Qt::LeftButton);
                QTest::mouseClick(payment->BtnPost, Qt::LeftButton);
            }
        }
    });
    QTest::mouseClick(form->BitBtn13, Qt::LeftButton);
    EXPECT_EQ(Dialogs().FormsShown(), QStringList{u"TFPOdemeAl"_s});
    EXPECT_EQ(Vouchers().last(), (VoucherRow{2, 10, 3, u"KASA"_s, 500, 0, 500, 0, u"TL"_s}));
    EXPECT_EQ(form->Movements().RecordCount(), 2);
}

// From the sales screen's menu the cards open beside it, not modally; a second opening brings
// the same window back.
TEST_P(TFPKartTest, TheCardsOpenAsAWindowOfTheirOwn)
{
    QWidget screen;
    screen.show();
    const auto open = [] {
        QList<TFPKart*> found;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* cards = qobject_cast<TFPKart*>(window); cards && cards->isVisible())
                found.append(cards);
        }
        return found;
    };
    ShowStaffCards(&screen);
    QList<TFPKart*> shown = open();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_FALSE(shown[0]->isModal());
    EXPECT_EQ(shown[0]->window()->parentWidget(), &screen);
    EXPECT_TRUE(Dialogs().FormsShown().isEmpty());
    ShowStaffCards(&screen);
    EXPECT_EQ(open(), shown);
    shown[0]->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(open().isEmpty());
}

// A card typed as a person does: "Ekle", a click on each box and the keys at once, "Kaydet"
// while the last box is still being typed into.
TEST_P(TFPKartTest, ACardTypedIntoTheRecordPageIsSavedWithEveryKey)
{
    TFPKart* form = Open();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    TypeNewRecordAndSave(form, {{u"edUNVANI"_s, u"Selin Kaya"_s}, {u"edKARTNO"_s, u"7702"_s}});
    EXPECT_EQ(form->tDBG().State(), dsBrowse);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM CARI WHERE UNVANI = 'Selin Kaya' AND KARTNO = '7702' AND TIP = 'CARI'"_s), 1);
    EXPECT_TRUE(Dialogs().Errors().isEmpty()) << Dialogs().Errors().join(u'\n').toStdString();
}

KAVIX_BOTH_BACKENDS(TFPKartTest);

} // namespace

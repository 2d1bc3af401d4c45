// "Çek Kapat" through the real sales screen offscreen with the point of sale's commands
// installed: the payment screen the integration settings name is opened by its form name,
// and the screen then shows the table map when the bill was settled or stays on the bill
// when it was not, on both backends.

#include "appglobals.h"
#include "billprintfixture.h"
#include "laidoutreports.h"
#include "odemeal.h"
#include "posodeme.h"
#include "possalescommands.h"
#include "tfmain.h"

#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QFile>
#include <QPushButton>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

class PosSalesCommandsTest : public BillPrintTest
{
protected:
    void SetUp() override
    {
        BillPrintTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        SetSalesCommands(&mCommands);
        GrantRight(u"CEK KAPAT"_s);
        UsualLines();
    }

    void TearDown() override
    {
        SetSalesCommands(nullptr);
        mWindow.reset();
        FMain = nullptr;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        BillPrintTest::TearDown();
    }

    TFMain& Window()
    {
        if (!mWindow) {
            mWindow = std::make_unique<TFMain>();
            FMain = mWindow.get();
        }
        return *mWindow;
    }

    // The bill open on the bill page, with the integration settings of the case.
    void OpenOnScreen(const QString& integration, const QString& roomsFromList)
    {
        Pos.IntegrationMode = integration;
        SetConfig(u"Adisyon"_s, u"Odalari Listeden Sec"_s, roomsFromList);
        Window();
        OpenTheBill();
        Window().MR->setCurrentIndex(1);
    }

    void CekKapat()
    {
        auto* button = Window().findChild<QPushButton*>(u"btnOdemeAl"_s);
        if (!button) {
            ADD_FAILURE() << "no button btnOdemeAl";
            std::abort();
        }
        button->click();
    }

    bool BillOpen() { return Fdm().tAdisyon->Active() && !Fdm().tAdisyon->IsEmpty(); }

    PosSalesCommands mCommands;
    std::unique_ptr<TFMain> mWindow;
};

// The laid-out engine: records each layout run and the user level it ran at.
class LevelRecordingReports : public LaidOutReports
{
public:
    struct Run
    {
        QString file;
        int level;
        TDataSet* bill;
        TDataSet* lines;
    };

    PrintResult ShowFastReportEx(const QString& fr3File, TDataSet* dataSet1, TDataSet* dataSet2, bool, bool,
                                 TDataSet*, TDataSet*, TDataSet*, TDataSet*) override
    {
        runs.append({fr3File, UserLevel, dataSet1, dataSet2});
        return PrintResult::Success();
    }

    QList<Run> runs;
};

TEST_P(PosSalesCommandsTest, TheBillLayoutsDesignCommandsRunTheLayoutOnTheBill)
{
    LevelRecordingReports reports;
    SetLaidOutReports(&reports);
    UserLevel = 2;
    Window();
    OpenTheBill();
    mCommands.RunMenu(Window(), MenuItem::AdisyonTasarimi);
    mCommands.RunMenu(Window(), MenuItem::FaturaTasarimi);
    SetLaidOutReports(nullptr);

    ASSERT_EQ(reports.runs.size(), 2);
    EXPECT_EQ(reports.runs[0].file, u"ADISYON.FR3"_s);
    EXPECT_EQ(reports.runs[0].level, 2) << "the bill layout asks for the destination from level 6 on";
    EXPECT_EQ(reports.runs[1].file, u"AdsFatura.FR3"_s);
    EXPECT_EQ(reports.runs[1].level, 7) << "the invoice layout always offers the designer";
    for (const auto& run : reports.runs) {
        EXPECT_EQ(run.bill, Fdm().tAdisyon.get());
        EXPECT_EQ(run.lines, Fdm().tAdsSatir.get());
    }
    EXPECT_EQ(UserLevel, 2) << "the user's own level afterwards";
}

struct ScreenCase
{
    const char* name;
    QString integration;
    QString roomsFromList;
    QString form;
};

const ScreenCase kScreens[] = {
    {"hotel, room charge", u"0"_s, u"0"_s, u"TFOdaNo"_s},
    {"hotel, rooms from the list", u"0"_s, u"1"_s, u"TFPosOdeme"_s},
    {"restaurant", u"1"_s, u"1"_s, u"TFOdemeAl"_s},
    {"members", u"2"_s, u"0"_s, u"TFOdemeAl"_s},
};

// A settled bill is closed by its payment screen: the sales screen goes back to the map.
TEST_P(PosSalesCommandsTest, ASettledBillLeavesTheScreenOnTheTableMap)
{
    for (const ScreenCase& c : kScreens) {
        SCOPED_TRACE(c.name);
        Dialogs().Clear();
        OpenOnScreen(c.integration, c.roomsFromList);
        bool openWhenShown = false;
        double totalWhenShown = -1;
        Dialogs().QueueModalForm(c.form, QDialog::Accepted, [&] {
            openWhenShown = BillOpen();
            totalWhenShown = Fdm().tAdisyon->FieldByName(u"TOPLAM"_s).AsFloat();
            Fdm().CloseBill();
        });

        CekKapat();

        EXPECT_EQ(Dialogs().FormsShown(), QStringList{c.form});
        EXPECT_TRUE(openWhenShown);
        EXPECT_DOUBLE_EQ(totalWhenShown, 2185) << "the screen gets the totalled bill";
        EXPECT_EQ(Window().MR->currentIndex(), 0);
        EXPECT_TRUE(Dialogs().Texts().isEmpty()) << Dialogs().Texts().join(u'\n').toStdString();
    }
}

// A payment screen left without settling keeps the bill on the bill page.
TEST_P(PosSalesCommandsTest, ABillNotSettledStaysOnTheBillPage)
{
    for (const ScreenCase& c : kScreens) {
        SCOPED_TRACE(c.name);
        Dialogs().Clear();
        OpenOnScreen(c.integration, c.roomsFromList);
        Window().MR->setCurrentIndex(0);
        Dialogs().QueueModalForm(c.form, QDialog::Rejected);

        CekKapat();

        EXPECT_EQ(Dialogs().FormsShown(), QStringList{c.form});
        EXPECT_TRUE(BillOpen());
        EXPECT_EQ(Window().MR->currentIndex(), 1) << "the page follows the bill";
        EXPECT_EQ(Scalar(u"SELECT MASANO FROM ADISYON WHERE FISCOUNTER = ?"_s, {kBill}).toString(), u"12"_s);
        Fdm().CloseBill();
    }
}

// Answers the card-type question with no card type: the cases pay cash.
class CashOnlyPrompts : public SettlementPrompts
{
public:
    std::optional<QString> ChooseCardType() override { return std::nullopt; }
};

// The closing printout of either payment screen follows the sales screen's person column:
// with it on, the lines print by person, as the interim bill does.
TEST_P(PosSalesCommandsTest, TheClosingPrintoutFollowsThePersonColumn)
{
    std::vector<const schema::TableDef*> tables;
    for (std::string_view name : {"CIN", "RES", "REZKISI", "FOLYOISL", "GELIRGRUP", "CARIISL", "CARIISLEM",
                                  "JOQ_CARI", "KNO", "DOVIZISL"})
        tables.push_back(schema::FindTable(name));
    CreateTablesOfForm(tables, Main());
    // The cash folio, the cash register and the products' income group the hotel screen posts to.
    Main().Exec(u"INSERT INTO CIN (KNO, ODANO) VALUES (900, 'T9999')"_s);
    Main().Exec(u"INSERT INTO RES (KNO, ODANO, DURUM) VALUES (900, 'T9999', 'I')"_s);
    Main().Exec(u"INSERT INTO DEPART (KODU, ADI) VALUES ('090', 'Nakit')"_s);
    Main().Exec(u"INSERT INTO GELIRGRUP (KODU, ADI) VALUES ('YEM', 'Yemek')"_s);
    Main().Exec(u"UPDATE STOK SET GGRUP = 'YEM'"_s);
    SetConfig(u"Adisyon"_s, u"OdemeAl da adisyon ciktisi al"_s, u"1"_s);
    GrantRight(u"ADISYON YAZ VE KAPAT"_s);

    const struct
    {
        const char* name;
        QString integration;
        QString form;
        QString personColumn;
        bool rakiFirst;
    } cases[] = {
        {"hotel, by line", u"0"_s, u"TFPosOdeme"_s, u"0"_s, false},
        {"hotel, by person", u"0"_s, u"TFPosOdeme"_s, u"1"_s, true},
        {"restaurant, by line", u"1"_s, u"TFOdemeAl"_s, u"0"_s, false},
        {"restaurant, by person", u"1"_s, u"TFOdemeAl"_s, u"1"_s, true},
    };
    int bill = 20;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Person 2's köfte written before person 1's rakı.
        ++bill;
        Main().Exec(u"INSERT INTO ADISYON (FISCOUNTER, DEPKODU, MASANO, TARIH, GARSONKODU, KISI, TUR, SERVISORAN, "
                    u"INDORAN, MARS) VALUES (?, '01', '12', ?, ?, 2, 'SATIS', 0, 0, 0)"_s,
                    {bill, QDateTime(QDate(2026, 12, 14), QTime()), Pos.CurrentWaiterCode});
        Line(1, 1, 320, 2, false, true, bill);
        Line(2, 1, 1450, 1, false, true, bill);
        QFile::remove(PrinterFile(u"adisyon.prn"_s));
        SetConfig(u"Gorunum"_s, u"Kisi Butonları Acık"_s, c.personColumn);
        mWindow.reset();
        FMain = nullptr;
        Window().FirstShowBeforeLogin();
        Pos.CurrentDepartmentCode = u"01"_s;
        Pos.IntegrationMode = c.integration;
        SetConfig(u"Adisyon"_s, u"Odalari Listeden Sec"_s, u"1"_s);
        ASSERT_TRUE(Fdm().OpenBill(QString(), bill));
        Window().MR->setCurrentIndex(1);
        bool settled = false;
        Dialogs().QueueModalForm(c.form, QDialog::Accepted, [&] {
            CashOnlyPrompts prompts;
            if (c.form == u"TFPosOdeme"_s) {
                PosOdemeController screen(Fdm(), Main());
                screen.FormShow();
                screen.ShareButton(PosOdemeController::Share::Nakit);
                settled = screen.BtnOkClick(prompts) == PosOdemeController::Result::Settled;
            } else {
                OdemeAlController screen(Fdm(), Main());
                screen.FormShow();
                screen.btnNakitClick();
                settled = screen.BtnYazClick(prompts);
            }
        });

        CekKapat();

        ASSERT_TRUE(settled) << Dialogs().Texts().join(u'\n').toStdString();
        const QByteArray printed = Printed(u"adisyon.prn"_s);
        const qsizetype raki = printed.indexOf("Rak");
        const qsizetype kofte = printed.indexOf("Izgara K");
        ASSERT_GE(raki, 0);
        ASSERT_GE(kofte, 0);
        EXPECT_EQ(raki < kofte, c.rakiFirst);
    }
}

// A hotel outlet that does not pick rooms from a list charges through the room-charge
// screen; the command no longer says it is missing.
TEST_P(PosSalesCommandsTest, AHotelOutletOpensTheRoomChargeScreen)
{
    OpenOnScreen(u"0"_s, u"0"_s);
    Dialogs().QueueModalForm(u"TFOdaNo"_s, QDialog::Rejected);

    CekKapat();

    EXPECT_EQ(Dialogs().FormsShown(), QStringList{u"TFOdaNo"_s});
    EXPECT_TRUE(Dialogs().Texts().isEmpty()) << Dialogs().Texts().join(u'\n').toStdString();
    EXPECT_TRUE(BillOpen());
}

KAVIX_BOTH_BACKENDS(PosSalesCommandsTest);

} // namespace

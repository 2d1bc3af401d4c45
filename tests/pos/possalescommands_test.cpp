// "Çek Kapat" through the real sales screen offscreen with the point of sale's commands
// installed: the payment screen the integration settings name is opened by its form name,
// and the screen then shows the table map when the bill was settled or stays on the bill
// when it was not, on both backends.

#include "billprintfixture.h"
#include "possalescommands.h"
#include "tfmain.h"

#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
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

struct ScreenCase
{
    const char* name;
    QString integration;
    QString roomsFromList;
    QString form;
};

const ScreenCase kScreens[] = {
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

// The room-charge screen comes later: the command says so and opens no form.
TEST_P(PosSalesCommandsTest, TheRoomChargeScreenIsNotBuiltYet)
{
    OpenOnScreen(u"0"_s, u"0"_s);

    CekKapat();

    EXPECT_TRUE(Dialogs().FormsShown().isEmpty());
    EXPECT_EQ(Dialogs().Texts(), QStringList{u"Oda hesabı ekranı bu sürümde henüz yok."_s});
    EXPECT_TRUE(BillOpen());
}

KAVIX_BOTH_BACKENDS(PosSalesCommandsTest);

} // namespace

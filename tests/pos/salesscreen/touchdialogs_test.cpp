// The point of sale's dialogs as a finger meets them: every button at least a finger's size and
// every list row tall enough to pick, and the dialog on a 1366 x 768 and a 1024 x 768 screen with
// every button inside it, in the normal and the big-screen mode, whichever dialog it is. The
// room-charge screen, which needs a hotel bill, is checked with its own tests.

#include "formstyle.h"
#include "passwordthrottle.h"
#include "posdialogfixture.h"
#include "tfconfirmmsgform.h"
#include "tfdepartsec.h"
#include "tfdepsec.h"
#include "tfgarsonsifre.h"
#include "tfhesapsec.h"
#include "tfindmenu.h"
#include "tfkasiyersifre.h"
#include "tfkisis.h"
#include "tfkksec.h"
#include "tfodemeal.h"
#include "tfozellik.h"
#include "tfposodeme.h"
#include "tfrakamgir.h"
#include "tfsatirsil.h"
#include "tftadisyonl.h"
#include "tftslogin.h"
#include "tfxrapfilitre.h"
#include "touchchecks.h"

#include <functional>

using namespace Qt::StringLiterals;

namespace {

struct TouchDialog
{
    const char* name;
    std::function<TFormML*()> make;
};

const TouchDialog kDialogs[] = {
    {"payment (Ödeme Al)", [] { return new TFOdemeAl; }},
    {"POS payment (Ödeme)", [] { return new TFPosOdeme; }},
    {"card type", [] { return new TFKKSec; }},
    {"account choice", [] { return new TFHesapSec; }},
    {"covers", [] { return new TFKisiS; }},
    {"line delete", [] { return new TFSatirSil; }},
    {"discount menu", [] { return new TFIndMenu; }},
    {"order department", [] { return new TFDepSec; }},
    {"login department", [] { return new TFDepartSec; }},
    {"waiter login", [] { return new TFTSLogin; }},
    {"waiter password", [] { return new TFGarsonSifre; }},
    {"cashier password", [] { return new TFKasiyerSifre(u"CEK KAPAT"_s, {}, CashierPasswordThrottle()); }},
    {"line features", [] { return new TFOzellik; }},
    {"X report times", [] { return new TFXRapFilitre; }},
    {"number pad", [] { return new TFRakamGir; }},
    {"bill list (Adisyon Arşivi)", [] { return new TFTAdisyonL; }},
    {"confirmation", [] {
         auto* box = new TFConfirmMsgForm;
         box->Prepare(TFConfirmMsgForm::Kind::Question, u"Adisyon kapatılsın mı?"_s, std::nullopt, true, false);
         return static_cast<TFormML*>(box);
     }},
};

class TouchDialogs : public PosDialogTest
{
protected:
    void SetUp() override
    {
        PosDialogTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // An open bill with a line, so that the bill list has a row to widen its columns for.
        Main().Exec(u"INSERT INTO ADISYON (FISCOUNTER, DEPKODU, MASANO, GARSONKODU, MUSTERIADI, TOPLAM, ONAKIT) "
                    u"VALUES (7, '01', '12', 'G1', 'Ayşe Işık Öztürkmenoğlu', 1285.5, 1285.5)"_s);
        Main().Exec(u"INSERT INTO ADSSATIR (FISCOUNTER, ACIKLAMA, ADET, BIRIMFIYAT, TUTAR) "
                    u"VALUES (7, 'Izgara Levrek', 1, 1285.5, 1285.5)"_s);
    }

    void TearDown() override
    {
        TouchScreenForms = false;
        ::BigScreenMode = false;
        RightsActive = mRightsWere;
        PosDialogTest::TearDown();
    }

    // Shows every dialog of the table in the point of sale's touch mode, big screen or not,
    // and checks its shown buttons and list rows against a finger's size, and the dialog and
    // its buttons against the usual screens.
    void CheckEveryDialog(bool bigScreen)
    {
        // A list the user may not see closes and frees itself as it shows: the rights are
        // not what is looked at here.
        mRightsWere = RightsActive;
        RightsActive = false;
        TouchScreenForms = true;
        ::BigScreenMode = bigScreen;
        Pos.BigScreenMode = bigScreen;
        const int key = bigScreen ? 66 : 44;
        const int row = bigScreen ? 51 : 34;
        ASSERT_EQ(TouchTarget(), key);
        ASSERT_EQ(TouchRowHeight(), row);
        for (const TouchDialog& dialog : kDialogs) {
            SCOPED_TRACE(dialog.name);
            TFormML* form = Show(dialog.make());
            EXPECT_GT(ExpectFingerSized(form, key, row), 0);
            for (const QSize screen : {QSize(1366, 768), QSize(1024, 768)}) {
                SCOPED_TRACE(screen.width());
                ExpectInsideWindowAndScreen(form, screen);
            }
        }
    }

    bool mRightsWere = false;
};

TEST_P(TouchDialogs, EveryButtonAndRowIsAFingersSize)
{
    CheckEveryDialog(false);
}

TEST_P(TouchDialogs, TheBigScreenModeGrowsEveryDialogsButtonsAndRows)
{
    CheckEveryDialog(true);
}

KAVIX_BOTH_BACKENDS(TouchDialogs);

} // namespace

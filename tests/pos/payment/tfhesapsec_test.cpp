/*
 * Tests the window that lets the user pick one account when several share a card number. The first
 * tests show the form directly, work its grid and buttons, and read the result and the chosen id
 * from it. The last one goes through DialogAccountChooser, whose call returns only when the modal
 * window has closed, so the user's action is handed over beforehand as a callback. In both ways,
 * leaving without a choice must give an empty optional.
 */
#include "dialogaccountchooser.h"
#include "posdialogfixture.h"
#include "showingdialogs.h"
#include "tfhesapsec.h"

#include <QDialog>
#include <QPushButton>
#include <QTableWidget>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The ids differ from the row indexes, so a row returned in place of an id would show: row 1 must
// give 12.
const QList<AccountCard> kCards{
    {11, u"Ali Veli"_s, u"PERSONEL"_s},
    {12, u"İkram Hesabı"_s, u"IKRAM"_s},
    {13, u"Şükrü Işık"_s, u"UYE"_s},
};

// The account chooser of a card number three accounts share, shown offscreen.
class TFHesapSecTest : public PosDialogTest
{
protected:
    // The cast is unchecked, so ShowCards must have run first.
    TFHesapSec* Form() { return static_cast<TFHesapSec*>(mShown.data()); }
    QTableWidget* Grid() { return Control<QTableWidget>(u"DBGrid1"_s); }

    TFHesapSec* ShowCards()
    {
        auto* form = new TFHesapSec;
        form->SetCards(kCards);
        return Show(form);
    }
};

TEST_P(TFHesapSecTest, ListsTheAccountsByNameAndCardTypeWithTheFirstCurrent)
{
    ShowCards();
    EXPECT_EQ(Form()->windowTitle(), u"Hesap Seç"_s);
    ASSERT_EQ(Grid()->rowCount(), 3);
    QStringList rows;
    for (int row = 0; row < 3; ++row)
        rows << Grid()->item(row, 0)->text() + u'|' + Grid()->item(row, 1)->text();
    EXPECT_EQ(rows, (QStringList{u"Ali Veli|PERSONEL"_s, u"İkram Hesabı|IKRAM"_s, u"Şükrü Işık|UYE"_s}));
    EXPECT_EQ(Grid()->currentRow(), 0);
    EXPECT_EQ(Control<QPushButton>(u"btnSec"_s)->text(), u"&Seç"_s);
    EXPECT_TRUE(Control<QPushButton>(u"btnSec"_s)->isEnabled());
}

TEST_P(TFHesapSecTest, SecTakesTheCurrentRow)
{
    ShowCards();
    Grid()->setCurrentCell(1, 0);
    Control<QPushButton>(u"btnSec"_s)->click();
    EXPECT_EQ(Form()->result(), QDialog::Accepted);
    EXPECT_EQ(Form()->Chosen(), std::optional<qint64>(12));
}

TEST_P(TFHesapSecTest, ClosingWithoutSecChoosesNothing)
{
    ShowCards();
    // Moves off the first row before closing, which shows that a current row alone is not a
    // choice.
    Grid()->setCurrentCell(2, 0);
    Control<QPushButton>(u"BtnVazgec"_s)->click();
    EXPECT_EQ(Form()->result(), QDialog::Rejected);
    EXPECT_EQ(Form()->Chosen(), std::nullopt);
}

// Through the form opener, as the card lookup asks: the real window, driven when it shows.
TEST_P(TFHesapSecTest, TheChooserGivesTheAccountTakenOrNoneWhenClosed)
{
    ShowingDialogs showing;
    DialogsScope scope(showing);
    DialogAccountChooser chooser;
    // Looked up at each call, because the chooser creates the window itself and the test holds no
    // pointer to it.
    const auto current = [] { return qobject_cast<TFHesapSec*>(QApplication::activeModalWidget()); };

    struct Case
    {
        const char* name;
        std::function<void(TFHesapSec&)> act;
        std::optional<qint64> expected;
    };
    const Case cases[] = {
        {"Seç on the third row",
         [](TFHesapSec& form) {
             form.DBGrid1->setCurrentCell(2, 0);
             form.btnSec->click();
         },
         13},
        {"a double tap on the second row",
         [](TFHesapSec& form) {
             form.DBGrid1->setCurrentCell(1, 0);
             Q_EMIT form.DBGrid1->cellDoubleClicked(1, 0);
         },
         12},
        {"Vazgeç", [](TFHesapSec& form) { form.BtnVazgec->click(); }, std::nullopt},
        {"Escape", [](TFHesapSec& form) { QTest::keyClick(&form, Qt::Key_Escape); }, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool shown = false;
        // Runs while ChooseAccount is still waiting. A failed ASSERT in here leaves only the
        // lambda, not the test.
        showing.act = [&] {
            TFHesapSec* form = current();
            ASSERT_NE(form, nullptr);
            shown = true;
            c.act(*form);
        };
        EXPECT_EQ(chooser.ChooseAccount(kCards), c.expected);
        // Without this check the two cases that expect nothing would also pass if the window had
        // never been shown.
        EXPECT_TRUE(shown);
    }
}

KAVIX_BOTH_BACKENDS(TFHesapSecTest);

} // namespace

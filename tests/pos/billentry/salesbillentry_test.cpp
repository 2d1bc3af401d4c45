// Bill entry on the sales screen offscreen, after the real waiter login: products added from
// the group and product pickers, from the tiles with the quantity pad and the return switch,
// and from the search with its on-screen keyboard, on both backends.

#include "appglobals.h"
#include "salesscreenfixture.h"
#include "passwordthrottle.h"
#include "showingdialogs.h"
#include "tdblookupcombobox.h"
#include "tfkasiyersifre.h"
#include "tfklavye.h"
#include "tfmain.h"
#include "tftslogin.h"
#include "ttilegrid.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <cstdlib>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QString kReturnRight = u"SATIR IADE IPTAL"_s;

using ::Click;

// A check box toggles only when its box or its text is hit: pressed on its box.
void Click(QCheckBox* box)
{
    QStyleOptionButton option;
    option.initFrom(box);
    const QRect indicator = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
    QTest::mouseClick(box, Qt::LeftButton, {}, indicator.center());
}

// The sales screen after waiter "01" Ali (group 1) of department 01 logged in, with the
// drinks group "İçecek" (Çay 10, Ayran 5, Türk Kahvesi 25) and the food group "Yemek"
// (Tost 40).
class SalesBillEntryTest : public SalesWindowTest
{
protected:
    void SetUp() override
    {
        SalesWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        SalesSite();
        Main().Exec(u"INSERT INTO STOKGRUP (KODU, ADI, TURU) VALUES ('ICE', 'İçecek', 'URUN')"_s);
        Main().Exec(u"INSERT INTO STOKGRUP (KODU, ADI, TURU) VALUES ('YEM', 'Yemek', 'URUN')"_s);
        AddProduct(1, u"Çay"_s, 10);
        AddProduct(2, u"Ayran"_s, 5);
        AddProduct(3, u"Türk Kahvesi"_s, 25);
        AddProduct(4, u"Tost"_s, 40);
        Main().Exec(u"UPDATE STOK SET GGRUP = '01', GRUP = 'ICE'"_s);
        Main().Exec(u"UPDATE STOK SET GRUP = 'YEM' WHERE STOKID = 4"_s);
        UseDialogs(mShowing);
    }

    void Login()
    {
        AddWaiter(u"01"_s, u"Ali"_s, u"1111"_s, u"01"_s, u"5"_s, 1);
        mShowing.act = TypeAlisPin;
        StartWindow();
        if (HasFatalFailure())
            return;
        Window().MRPageDuzenle();
    }

    // Logged in, table 3 opened (held, as the cover dialog leaves it), on the bill page.
    void OpenTable()
    {
        Login();
        ASSERT_TRUE(Fdm().OpenOrCreateBill(u"3"_s));
        Window().MRPageDuzenle();
        ASSERT_EQ(Page(), 1);
    }

    void SetReturnRight(bool granted)
    {
        Main().Exec(u"DELETE FROM GARSONGRUPYETKI WHERE GGRUPID = 1 AND ISLEMADI = ?"_s, {kReturnRight});
        Main().Exec(u"INSERT INTO GARSONGRUPYETKI (GGRUPID, ISLEMADI, YETKIVAR) VALUES (1, ?, ?)"_s,
                    {kReturnRight, granted ? 1 : 0});
    }

    int Page() { return Window().MR->currentIndex(); }
    void ShowPage(int page) { Window().MR->setCurrentIndex(page); }
    TDDSet& Lines() { return *Fdm().tAdsSatir; }

    // (product name, quantity) of every line, in order.
    QList<std::pair<QString, double>> BillLines()
    {
        QList<std::pair<QString, double>> result;
        TDDSet& lines = Lines();
        if (!lines.Active())
            return result;
        for (int row = 0; row < lines.RecordCount(); ++row)
            result.append({lines.ValueAt(row, lines.FieldByName(u"URUNADI"_s)).toString(),
                           lines.ValueAt(row, lines.FieldByName(u"ADET"_s)).toDouble()});
        return result;
    }

    QStringList RedMessages()
    {
        QStringList texts;
        for (const auto& m : mShowing.PosMessages()) {
            if (m.rgb == 0xFF0000)
                texts.append(m.text);
        }
        return texts;
    }

    ShowingDialogs mShowing;
};

TEST_P(SalesBillEntryTest, ThePlusOneKeysGoOnPastTheLastQuantityOfTheList)
{
    OpenTable();
    TFMain& w = Window();
    const std::pair<QComboBox*, QToolButton*> keys[] = {{w.cbbAdet, w.SpeedButton1}, {w.cbUrunAraAdet, w.btnArttir}};
    for (const auto& [box, plusOne] : keys) {
        SCOPED_TRACE(box->objectName().toStdString());
        const int last = box->findText(u"20"_s);
        ASSERT_GE(last, 0);
        box->setCurrentIndex(last);
        for (const QString& expected : {u"21"_s, u"22"_s}) {
            Click(plusOne);
            EXPECT_EQ(box->currentText(), expected);
        }
    }
    Choose(w.dblkcbb1, u"İçecek"_s);
    Choose(w.dblkcbb2, u"Çay"_s);
    Click(w.btnEkle);
    EXPECT_EQ(BillLines(), (QList<std::pair<QString, double>>{{u"Çay"_s, 22}}));
}

TEST_P(SalesBillEntryTest, TheGroupAndProductPickersAddTheChosenQuantity)
{
    OpenTable();
    TFMain& w = Window();
    // Without a product chosen "Ekle" adds nothing.
    Click(w.btnEkle);
    EXPECT_TRUE(BillLines().isEmpty());

    Choose(w.dblkcbb1, u"Yemek"_s);
    EXPECT_EQ(Entries(w.dblkcbb2), QStringList{u"Tost"_s});
    Choose(w.dblkcbb1, u"İçecek"_s);
    EXPECT_EQ(Entries(w.dblkcbb2), (QStringList{u"Ayran"_s, u"Çay"_s, u"Türk Kahvesi"_s}));
    Choose(w.dblkcbb2, u"Çay"_s);
    Click(w.SpeedButton1);
    Click(w.SpeedButton1);
    EXPECT_EQ(w.cbbAdet->currentText(), u"3"_s);
    Click(w.btnEkle);
    EXPECT_EQ(BillLines(), (QList<std::pair<QString, double>>{{u"Çay"_s, 3}}));
    EXPECT_EQ(w.cbbAdet->currentText(), u"1"_s);
    Click(w.btnEkle);
    EXPECT_EQ(BillLines(), (QList<std::pair<QString, double>>{{u"Çay"_s, 4}}));
    EXPECT_DOUBLE_EQ(Fdm().tAdisyon->FieldByName(u"TOPLAM"_s).AsFloat(), 40);

    // "Ekle" under the grid goes to the tiles with the line count.
    Click(w.btnUrunEkle);
    EXPECT_EQ(Page(), 2);
    EXPECT_EQ(w.lblSatirSayisi->text(), u"1 Satır"_s);
}

// The bill page opens with the first group's products in the product list and no group
// chosen: a product picked from that list's drop-down and "Ekle" add it, as its tile does.
TEST_P(SalesBillEntryTest, AProductPickedFromTheListIsAddedWithNoGroupChosen)
{
    OpenTable();
    TFMain& w = Window();
    double expected = 0;
    for (const QSize size : {QSize(1366, 768), QSize(1024, 768)}) {
        SCOPED_TRACE(u"%1 x %2"_s.arg(size.width()).arg(size.height()).toStdString());
        w.resize(size);
        QApplication::processEvents();
        EXPECT_EQ(w.dblkcbb1->currentIndex(), -1) << "no group chosen";
        const QStringList listed = Entries(w.dblkcbb2);
        ASSERT_FALSE(listed.isEmpty());
        const QString product = listed.first();

        // Picked as a finger does: the list drops down and its row is tapped.
        w.dblkcbb2->showPopup();
        QAbstractItemView* rows = w.dblkcbb2->view();
        ASSERT_TRUE(rows->isVisible());
        const QModelIndex row = rows->model()->index(0, w.dblkcbb2->modelColumn());
        QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, rows->visualRect(row).center());
        EXPECT_FALSE(rows->isVisible());
        EXPECT_EQ(w.dblkcbb2->currentText(), product);

        EXPECT_TRUE(w.rect().contains(QRect(w.btnEkle->mapTo(&w, QPoint(0, 0)), w.btnEkle->size())));
        Click(w.btnEkle);
        expected += 1;
        EXPECT_EQ(BillLines(), (QList<std::pair<QString, double>>{{product, expected}}));
    }
}

TEST_P(SalesBillEntryTest, TilesTakeThePadsQuantityAndTheReturnSwitchSignsIt)
{
    OpenTable();
    TFMain& w = Window();
    ShowPage(2);
    Choose(w.cbUGrup, u"İçecek"_s);
    PressPad(w, u",25"_s);
    EXPECT_EQ(w.TAdet->text(), u",25"_s);
    EXPECT_FALSE(w.TabAdet->button(1)->isChecked()) << "a quantity key is pressed, not held";
    TapTile(w.DBCUrun, u"Çay"_s);
    EXPECT_TRUE(w.TAdet->text().isEmpty());
    TapTile(w.DBCUrun, u"Çay"_s);
    EXPECT_EQ(BillLines(), (QList<std::pair<QString, double>>{{u"Çay"_s, 1.25}}));
    EXPECT_EQ(w.lblSatirSayisi->text(), u"1 Satır"_s);

    // A quantity that does not read adds nothing.
    w.TAdet->setText(u"abc"_s);
    TapTile(w.DBCUrun, u"Ayran"_s);
    EXPECT_EQ(RedMessages(), QStringList{u"Geçersiz miktar: abc"_s});
    PressPad(w, u"0"_s);
    TapTile(w.DBCUrun, u"Ayran"_s);
    EXPECT_EQ(RedMessages().last(), u"Geçersiz miktar: 0"_s);
    EXPECT_EQ(BillLines().size(), 1);

    // The switch turns to "-" only with the right: refused, it stays "+".
    SetReturnRight(false);
    bool offered = false;
    mShowing.act = [&offered] {
        offered = true;
        Click(ShownForm<TFKasiyerSifre>()->BtnVazgec);
    };
    Click(w.CBIade);
    EXPECT_TRUE(offered) << "the override is offered";
    EXPECT_TRUE(w.CBIade->isChecked());
    EXPECT_EQ(w.CBIade->text(), u"+"_s);

    SetReturnRight(true);
    Click(w.CBIade);
    EXPECT_FALSE(w.CBIade->isChecked());
    EXPECT_EQ(w.CBIade->text(), u"-"_s);
    PressPad(w, u",50"_s);
    TapTile(w.DBCUrun, u"Çay"_s);
    EXPECT_EQ(BillLines(), (QList<std::pair<QString, double>>{{u"Çay"_s, 0.75}}));
    // Back to "+" needs no right.
    SetReturnRight(false);
    Click(w.CBIade);
    EXPECT_TRUE(w.CBIade->isChecked());
    EXPECT_EQ(w.CBIade->text(), u"+"_s);
}

TEST_P(SalesBillEntryTest, WithoutAnOpenBillATileTapGoesBackToTheTableMap)
{
    Login();
    TFMain& w = Window();
    ShowPage(2);
    Choose(w.cbUGrup, u"İçecek"_s);
    TapTile(w.DBCUrun, u"Çay"_s);
    EXPECT_EQ(RedMessages(), QStringList{u"Önce Bir Masa Seçiniz."_s});
    EXPECT_EQ(Page(), 0);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM ADSSATIR"_s), 0);
}

TEST_P(SalesBillEntryTest, TheSearchListsFromThreeLettersAndAddsTheChosenProduct)
{
    OpenTable();
    TFMain& w = Window();
    Click(w.btnUrunEkle);
    Click(w.Button2);
    ASSERT_EQ(Page(), 3);
    const QStringList before = Entries(w.cbUrunList);
    QTest::keyClicks(w.edtAra, u"ka"_s);
    EXPECT_EQ(Entries(w.cbUrunList), before) << "two letters search nothing";
    QTest::keyClicks(w.edtAra, u"h"_s);
    EXPECT_EQ(Entries(w.cbUrunList), QStringList{u"Türk Kahvesi"_s});

    Click(w.btnArttir);
    EXPECT_EQ(w.cbUrunAraAdet->currentText(), u"2"_s);
    Choose(w.cbUrunList, u"Türk Kahvesi"_s);
    Click(w.SpeedButton8);
    EXPECT_EQ(BillLines(), (QList<std::pair<QString, double>>{{u"Türk Kahvesi"_s, 2}}));
    EXPECT_TRUE(w.edtAra->text().isEmpty());
    EXPECT_EQ(w.cbUrunList->KeyValue().toInt(), 0);
    // "Ekle" without a chosen product adds nothing.
    Click(w.SpeedButton8);
    EXPECT_EQ(BillLines().size(), 1);

    // A half portion: "0,5" counts as 1 for the "+1" key.
    w.cbUrunAraAdet->setCurrentIndex(w.cbUrunAraAdet->findText(u"0,5"_s));
    QTest::keyClicks(w.edtAra, u"ayr"_s);
    Choose(w.cbUrunList, u"Ayran"_s);
    Click(w.SpeedButton8);
    EXPECT_EQ(BillLines().last(), (std::pair<QString, double>{u"Ayran"_s, 0.5}));
    Click(w.btnArttir);
    EXPECT_EQ(w.cbUrunAraAdet->currentText(), u"2"_s);

    // A tap on a result tile adds its product like "Ekle".
    QTest::keyClicks(w.edtAra, u"tos"_s);
    ASSERT_EQ(Entries(w.cbUrunList), QStringList{u"Tost"_s});
    w.DBCUrunAraClick(0);
    EXPECT_EQ(BillLines().last(), (std::pair<QString, double>{u"Tost"_s, 2}));
    EXPECT_TRUE(w.edtAra->text().isEmpty());
}

TEST_P(SalesBillEntryTest, TheKeyboardTypesIntoTheSearchAndSearchesWhenClosed)
{
    OpenTable();
    TFMain& w = Window();
    ShowPage(3);
    QTest::mouseClick(w.Label2, Qt::LeftButton);
    auto* keyboard = w.findChild<TFKlavye*>(u"TFKlavye"_s);
    ASSERT_NE(keyboard, nullptr);
    EXPECT_TRUE(keyboard->isVisible());
    EXPECT_EQ(keyboard->windowTitle(), u"Klavye"_s);
    EXPECT_EQ(keyboard->lblFormAdi->text(), u"FMain"_s);
    EXPECT_EQ(w.focusWidget(), w.edtAra);
    for (const QString& key : {u"btnT"_s, u"btnO"_s, u"btnZ"_s, u"btnGeri"_s, u"btnS"_s, u"btnT"_s})
        Click(Child<QToolButton>(keyboard, key));
    EXPECT_EQ(w.edtAra->text(), u"TOST"_s);
    EXPECT_EQ(w.focusWidget(), w.edtAra) << "the keys never take the focus";
    Click(keyboard->SpeedButton1);
    EXPECT_FALSE(keyboard->isVisible());
    EXPECT_EQ(Entries(w.cbUrunList), QStringList{u"Tost"_s});

    // Shown again, the same keyboard.
    QTest::mouseClick(w.Label2, Qt::LeftButton);
    EXPECT_EQ(w.findChildren<TFKlavye*>().size(), 1);
    EXPECT_TRUE(keyboard->isVisible());
}

KAVIX_BOTH_BACKENDS(SalesBillEntryTest);

} // namespace

// The table map page of the sales screen offscreen, after the real waiter login: the tiles,
// opening a table through the cover dialog, opening a bill, moving it, its covers, "Geri
// Dön" and the waiter hand-over, on both backends.

#include "appglobals.h"
#include "passwordthrottle.h"
#include "salesscreenfixture.h"
#include "showingdialogs.h"
#include "tdbgrid.h"
#include "tdblookupcombobox.h"
#include "tdbtext.h"
#include "tfkisis.h"
#include "tfmain.h"
#include "tftslogin.h"
#include "ttilegrid.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The sales screen after a waiter of department 01 logged in: waiter "01" Ali, whose level a
// test chooses, and waiter "02" Ayşe; tables 1 to 6 in department 01's list.
class SalesTableMapTest : public SalesWindowTest
{
protected:
    void SetUp() override
    {
        SalesWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        CreateTablesOfForm({schema::FindTable("MASALAR"), schema::FindTable("STOKGRUP")}, Main());
        RestaurantTerminal();
        AddTables(6);
        AddWaiter(u"02"_s, u"Ayşe"_s, u"2222"_s, u"01"_s, u"5"_s, 1);
        AddProduct(1, u"Çay"_s, 10);
        Main().Exec(u"UPDATE STOK SET GGRUP = '01'"_s);
        UseDialogs(mShowing);
    }

    // Ali logs in with his PIN; the screen is shown on its table map.
    void Login(const QString& level = u"5"_s)
    {
        AddWaiter(u"01"_s, u"Ali"_s, u"1111"_s, u"01"_s, level, 1);
        mShowing.act = TypeAlisPin;
        StartWindow();
        if (HasFatalFailure())
            return;
        ASSERT_EQ(Pos.CurrentWaiterCode, u"01"_s);
        Window().MRPageDuzenle();
    }

    // A written bill of department 01 with one line, sent to the kitchen or not.
    void AddBill(qint64 counter, const QString& table, const QString& waiter, bool sent = false)
    {
        Main().Exec(u"INSERT INTO ADISYON (FISCOUNTER, DEPKODU, MASANO, GARSONKODU, KISI, TOPLAM) "
                    u"VALUES (?, '01', ?, ?, 2, 10)"_s,
                    {counter, table, waiter});
        Main().Exec(
            u"INSERT INTO ADSSATIR (FISCOUNTER, STOKID, ADET, BIRIMFIYAT, SIP) VALUES (?, 1, 1, 10, ?)"_s,
            {counter, sent ? 1 : 0});
    }

    TTileGrid* Map() { return Window().DBCMasa; }
    QStringList Captions()
    {
        QStringList captions;
        for (int row = 0; row < Window().tmasa->RecordCount(); ++row)
            captions.append(Map()->CaptionText(row));
        return captions;
    }
    int RowOf(const QString& table)
    {
        const int row = int(Captions().indexOf(table));
        EXPECT_GE(row, 0) << "no tile " << table.toStdString();
        return row;
    }
    void Tap(const QString& table)
    {
        const int row = RowOf(table);
        if (row < 0)
            return;
        QTest::mouseClick(Map(), Qt::LeftButton, {}, Map()->TileRect(row).center());
    }

    // The cover dialog's answer: `table` (kept when null), covers and bill name, then "Devam";
    // `cancel` presses "Vazgeç" instead.
    void AnswerCovers(std::optional<QString> table, const QString& covers, const QString& billNo = {},
                      bool cancel = false)
    {
        mShowing.act = [=, this] {
            auto* form = ShownForm<TFKisiS>();
            mSeenTable = form->edtMasaNo->text();
            mSeenCovers = form->edtKisi->text();
            if (table)
                form->edtMasaNo->setText(*table);
            form->edtKisi->setText(covers);
            form->edtANo->setText(billNo);
            Click(cancel ? form->BtnVazgec : form->BtnPost);
            // A refusal keeps the dialog open: it is left.
            if (form->isVisible())
                Click(form->BtnVazgec);
        };
    }

    int Page() { return Window().MR->currentIndex(); }
    TDDSet& Bill() { return *Fdm().tAdisyon; }
    QString StoredWaiter(qint64 counter)
    {
        return Scalar(u"SELECT GARSONKODU FROM ADISYON WHERE FISCOUNTER = ?"_s, {counter}).toString();
    }

    ShowingDialogs mShowing;
    QString mSeenTable;
    QString mSeenCovers;
};

TEST_P(SalesTableMapTest, TheMapShowsTheDepartmentsBillsAndFreeTablesInTheirColours)
{
    AddBill(41, u"2"_s, u"02"_s);
    AddBill(42, u"7"_s, u"01"_s);
    Main().Exec(u"UPDATE ADISYON SET MASASTATU = 2 WHERE FISCOUNTER = 41"_s);
    Main().Exec(u"UPDATE ADISYON SET MARS = 1, ADISYONNO = 'Ali' WHERE FISCOUNTER = 42"_s);
    Login();
    EXPECT_EQ(Page(), 0);
    EXPECT_EQ(Captions(), (QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s, u"7"_s}));
    EXPECT_EQ(Map()->TileColor(RowOf(u"1"_s)), QColor(0xDD, 0xDD, 0xFF));
    EXPECT_EQ(Map()->TileColor(RowOf(u"2"_s)), QColor(0xFC, 0xC5, 0xCD));
    EXPECT_EQ(Map()->TileColor(RowOf(u"7"_s)), QColor(0xB3, 0xFF, 0xCD));
    EXPECT_EQ(Map()->SecondaryText(RowOf(u"7"_s)), u"Ali"_s);
    EXPECT_EQ(Map()->SecondaryText(RowOf(u"1"_s)), QString());
    Main().Exec(u"UPDATE ADISYON SET MARS = 0 WHERE FISCOUNTER = 42"_s);

    // The department label reads the map again; the waiter code can stand under the table.
    SetConfig(u"Masa"_s, u"Masa No Altında Garson Kodu "_s, u"1"_s);
    Main().Exec(u"DELETE FROM MASALAR WHERE MASANO = '6'"_s);
    Click(Window().lblDept);
    EXPECT_EQ(Captions(), (QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"7"_s}));
    EXPECT_EQ(Map()->SecondaryText(RowOf(u"7"_s)), u"01"_s);
    EXPECT_EQ(Map()->TileColor(RowOf(u"7"_s)), QColor(0xFF, 0xFF, 0xDD));

    SetConfig(u"Masa"_s, u"Sadece Dolu Masalar Gorunsun"_s, u"1"_s);
    Click(Window().lblDept);
    EXPECT_EQ(Captions(), (QStringList{u"2"_s, u"7"_s}));
}

TEST_P(SalesTableMapTest, ARestrictedWaiterSeesOnlyHisBillsAndAnotherWaitersTableIsRefused)
{
    SetConfig(u"Adisyon"_s, u"Garsonlar Sadece Kendi Actiklari Masalari Gorebilir"_s, u"1"_s);
    AddBill(41, u"2"_s, u"02"_s);
    AddBill(42, u"3"_s, u"01"_s);
    Login(u"5"_s);
    EXPECT_FALSE(Window().btnGarsonDevret->isHidden());
    EXPECT_TRUE(Map()->TileColor(RowOf(u"2"_s)) == QColor(0xDD, 0xDD, 0xFF));
    EXPECT_EQ(Map()->TileColor(RowOf(u"3"_s)), QColor(0xFF, 0xFF, 0xDD));
    // The table of Ayşe's bill looks free; the cover dialog refuses it as occupied.
    AnswerCovers({}, u"2"_s);
    Tap(u"2"_s);
    EXPECT_EQ(mSeenTable, u"2"_s);
    EXPECT_EQ(mShowing.Texts().last(), u"2 Nolu Masa Dolu !\nLütfen Yeni Bir MasaNo Giriniz."_s);
    EXPECT_EQ(Page(), 0);
    EXPECT_FALSE(Bill().Active());
}

TEST_P(SalesTableMapTest, OnlyTheWaitersOwnBillsOpenBelowLevelSeven)
{
    SetConfig(u"Adisyon"_s, u"Garsonlar Sadece Kendi Actiklari Masalari Mudahele Edebilir"_s, u"1"_s);
    AddBill(41, u"2"_s, u"02"_s);
    AddBill(42, u"3"_s, u"01"_s);
    Login(u"6"_s);
    Tap(u"2"_s);
    EXPECT_EQ(mShowing.Errors(), QStringList{u"Bu Masa Başka Garsona Ait!"_s});
    EXPECT_EQ(Page(), 0);
    EXPECT_FALSE(Bill().Active());
    Tap(u"3"_s);
    EXPECT_EQ(Page(), 1);
    EXPECT_EQ(Fdm().BillCounter(), 42);
    EXPECT_TRUE(Window().btnVazgec->isEnabled());
}

TEST_P(SalesTableMapTest, LevelsFromSevenUpOpenAnyBill)
{
    SetConfig(u"Adisyon"_s, u"Garsonlar Sadece Kendi Actiklari Masalari Mudahele Edebilir"_s, u"1"_s);
    AddBill(41, u"2"_s, u"02"_s);
    Login(u"10"_s);
    Tap(u"2"_s);
    EXPECT_TRUE(mShowing.Errors().isEmpty());
    EXPECT_EQ(Fdm().BillCounter(), 41);
    EXPECT_EQ(Page(), 1);
}

TEST_P(SalesTableMapTest, AFreeTableOpensAHeldBillAfterTheCoverDialog)
{
    Login();
    AnswerCovers({}, u"3"_s, u"Ayşe"_s);
    Tap(u"4"_s);
    EXPECT_EQ(mSeenTable, u"4"_s);
    EXPECT_EQ(mSeenCovers, QString());
    EXPECT_EQ(Page(), 1);
    ASSERT_TRUE(Bill().Active());
    EXPECT_EQ(Bill().FieldByName(u"MASANO"_s).AsString(), u"4"_s);
    EXPECT_EQ(Bill().FieldByName(u"KISI"_s).AsInteger(), 3);
    EXPECT_EQ(Bill().FieldByName(u"ADISYONNO"_s).AsString(), u"Ayşe"_s);
    EXPECT_EQ(Bill().FieldByName(u"GARSONKODU"_s).AsString(), u"01"_s);
    EXPECT_EQ(Fdm().BillCounter(), 0);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM ADISYON"_s), 0);
    EXPECT_EQ(Window().lblSatirSayisi->text(), u"0 Satır"_s);
    EXPECT_EQ(Window().cbbAdet->currentText(), u"1"_s);
    EXPECT_TRUE(Window().btnVazgec->isEnabled());
    EXPECT_EQ(Child<TDBText>(&Window(), u"dbtMasaNo"_s)->text(), u"4"_s);

    // "Geri Dön": the bill never written leaves no trace.
    Click(Window().btnVazgec);
    EXPECT_EQ(Page(), 0);
    EXPECT_FALSE(Bill().Active());
    EXPECT_FALSE(Window().btnVazgec->isEnabled());
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM ADISYON"_s), 0);
}

TEST_P(SalesTableMapTest, ACancelledCoverDialogStaysOnTheMap)
{
    Login();
    AnswerCovers({}, u"3"_s, {}, true);
    Tap(u"4"_s);
    EXPECT_EQ(Page(), 0);
    EXPECT_FALSE(Bill().Active());
    EXPECT_EQ(Pos.NewBillTableNo, QString());
}

TEST_P(SalesTableMapTest, YeniCekAcAsksForATableNumber)
{
    Login();
    Pos.SelectedTableNo = u"5"_s;
    AnswerCovers(u"B12"_s, {});
    Click(Window().btnYeniCek);
    EXPECT_EQ(mSeenTable, QString());
    EXPECT_EQ(Page(), 1);
    EXPECT_EQ(Bill().FieldByName(u"MASANO"_s).AsString(), u"B12"_s);
    EXPECT_EQ(Bill().FieldByName(u"KISI"_s).AsInteger(), 1);
}

TEST_P(SalesTableMapTest, TheProductTilesFirstSettingOpensANewBillOnThem)
{
    SetConfig(u"Adisyon"_s, u"Urunleri Kutu Kutu Ekrandan Sec"_s, u"1"_s);
    Login();
    AnswerCovers({}, u"2"_s);
    Tap(u"1"_s);
    EXPECT_EQ(Page(), 2);
    EXPECT_EQ(Window().lblSatirSayisi->text(), u"0 Satır"_s);
}

TEST_P(SalesTableMapTest, ABillClosedOrDroppedElsewhereIsNotOpened)
{
    AddBill(41, u"2"_s, u"01"_s);
    AddBill(42, u"3"_s, u"01"_s);
    Login();
    Main().Exec(u"UPDATE ADISYON SET MASANO = 'Z2' WHERE FISCOUNTER = 41"_s);
    Tap(u"2"_s);
    EXPECT_EQ(Page(), 0);
    EXPECT_FALSE(Bill().Active());
    EXPECT_EQ(Map()->TileColor(RowOf(u"3"_s)), QColor(0xFF, 0xFF, 0xDD));
    Main().Exec(u"DELETE FROM ADISYON WHERE FISCOUNTER = 42"_s);
    Tap(u"3"_s);
    EXPECT_EQ(Page(), 0);
    EXPECT_FALSE(Bill().Active());
    EXPECT_EQ(Map()->TileColor(RowOf(u"2"_s)), QColor(0xDD, 0xDD, 0xFF));
    EXPECT_EQ(Map()->TileColor(RowOf(u"3"_s)), QColor(0xDD, 0xDD, 0xFF));
}

TEST_P(SalesTableMapTest, TheTableNumberMovesTheBillAndTheCoversChangeIt)
{
    AddBill(41, u"2"_s, u"01"_s);
    Login();
    Tap(u"2"_s);
    ASSERT_EQ(Fdm().BillCounter(), 41);

    AnswerCovers(u"6"_s, u"5"_s);
    Click(Window().dbtMasaNo);
    EXPECT_EQ(mSeenTable, u"2"_s);
    EXPECT_EQ(mSeenCovers, u"2"_s);
    EXPECT_EQ(Scalar(u"SELECT MASANO FROM ADISYON WHERE FISCOUNTER = 41"_s).toString(), u"6"_s);
    EXPECT_EQ(Scalar(u"SELECT KISI FROM ADISYON WHERE FISCOUNTER = 41"_s).toInt(), 5);

    // Its own table is no occupied table; a cancelled dialog writes nothing.
    AnswerCovers(u"6"_s, u"7"_s);
    Click(Window().dbtMasaNo);
    EXPECT_TRUE(mShowing.Texts().isEmpty());
    EXPECT_EQ(Scalar(u"SELECT KISI FROM ADISYON WHERE FISCOUNTER = 41"_s).toInt(), 7);
    AnswerCovers(u"1"_s, u"9"_s, {}, true);
    Click(Window().dbtMasaNo);
    EXPECT_EQ(Scalar(u"SELECT MASANO FROM ADISYON WHERE FISCOUNTER = 41"_s).toString(), u"6"_s);
    EXPECT_EQ(Scalar(u"SELECT KISI FROM ADISYON WHERE FISCOUNTER = 41"_s).toInt(), 7);

    // The covers alone.
    AnswerCovers({}, u"3"_s);
    Click(Window().dbtxtMASANO);
    EXPECT_EQ(mSeenTable, u"6"_s);
    EXPECT_EQ(mSeenCovers, u"7"_s);
    EXPECT_EQ(Scalar(u"SELECT KISI FROM ADISYON WHERE FISCOUNTER = 41"_s).toInt(), 3);
    AnswerCovers({}, u"8"_s, {}, true);
    Click(Window().dbtxtMASANO);
    EXPECT_EQ(Scalar(u"SELECT KISI FROM ADISYON WHERE FISCOUNTER = 41"_s).toInt(), 3);
    EXPECT_EQ(Page(), 1);
}

TEST_P(SalesTableMapTest, ACancelledMoveWritesNothing)
{
    // A held new bill stays unwritten.
    AddBill(41, u"2"_s, u"01"_s);
    Login();
    AnswerCovers({}, u"3"_s);
    Tap(u"4"_s);
    ASSERT_EQ(Page(), 1);
    AnswerCovers(u"6"_s, u"5"_s, {}, true);
    Click(Window().dbtMasaNo);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM ADISYON"_s), 1);
    ASSERT_TRUE(Bill().Active());
    EXPECT_EQ(Fdm().BillCounter(), 0);
    EXPECT_EQ(Bill().FieldByName(u"MASANO"_s).AsString(), u"4"_s);
    EXPECT_EQ(Bill().FieldByName(u"KISI"_s).AsInteger(), 3);

    // A written bill keeps its row and its unwritten line.
    Click(Window().btnVazgec);
    Tap(u"2"_s);
    ASSERT_EQ(Fdm().BillCounter(), 41);
    AddLine(1, 10, 2);
    AnswerCovers(u"6"_s, u"5"_s, {}, true);
    Click(Window().dbtMasaNo);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM ADSSATIR WHERE FISCOUNTER = 41"_s), 1);
    EXPECT_EQ(Scalar(u"SELECT MASANO FROM ADISYON WHERE FISCOUNTER = 41"_s).toString(), u"2"_s);
    EXPECT_EQ(Scalar(u"SELECT KISI FROM ADISYON WHERE FISCOUNTER = 41"_s).toInt(), 2);
    EXPECT_EQ(Fdm().tAdsSatir->RecordCount(), 2) << "the unwritten line is still on the bill";
}

TEST_P(SalesTableMapTest, ABillAnotherWaiterOpenedMeanwhileIsNotLeftOpenForARestrictedWaiter)
{
    SetConfig(u"Adisyon"_s, u"Garsonlar Sadece Kendi Actiklari Masalari Mudahele Edebilir"_s, u"1"_s);
    Login(u"5"_s);
    // Table 4 is free when the dialog checks it; Ayşe's terminal writes its bill before this
    // one opens the table.
    mShowing.act = [this] {
        auto* form = ShownForm<TFKisiS>();
        form->edtKisi->setText(u"2"_s);
        Click(form->BtnPost);
        ASSERT_FALSE(form->isVisible());
        AddBill(43, u"4"_s, u"02"_s);
    };
    Tap(u"4"_s);
    EXPECT_EQ(mShowing.Errors(), QStringList{u"Bu Masa Başka Garsona Ait!"_s});
    EXPECT_EQ(Page(), 0);
    EXPECT_FALSE(Bill().Active());
    EXPECT_EQ(Map()->TileColor(RowOf(u"4"_s)), QColor(0xFF, 0xFF, 0xDD));
    EXPECT_EQ(StoredWaiter(43), u"02"_s);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM ADSSATIR WHERE FISCOUNTER = 43"_s), 1);

    // His own bill opened meanwhile at another terminal is opened.
    mShowing.act = [this] {
        auto* form = ShownForm<TFKisiS>();
        Click(form->BtnPost);
        AddBill(44, u"5"_s, u"01"_s);
    };
    Tap(u"5"_s);
    EXPECT_EQ(mShowing.Errors().size(), 1);
    EXPECT_EQ(Page(), 1);
    EXPECT_EQ(Fdm().BillCounter(), 44);
}

TEST_P(SalesTableMapTest, TheProductPagesFooterShowsTheCurrentLine)
{
    AddBill(41, u"2"_s, u"01"_s);
    AddProduct(2, u"Kahve"_s, 20);
    Login();
    Tap(u"2"_s);
    Window().MR->setCurrentIndex(2);
    EXPECT_EQ(Window().lblCarpi->text(), u"x"_s);
    EXPECT_EQ(Window().dbtxtURUNADI->text(), u"Çay"_s);
    EXPECT_EQ(Window().dbtxtADET->text(), u"1"_s);
    AddLine(2, 20, 3);
    EXPECT_EQ(Window().dbtxtURUNADI->text(), u"Kahve"_s);
    EXPECT_EQ(Window().dbtxtADET->text(), u"3"_s);
    Fdm().tAdsSatir->First();
    EXPECT_EQ(Window().dbtxtURUNADI->text(), u"Çay"_s);
    Fdm().CloseBill();
    EXPECT_EQ(Window().dbtxtURUNADI->text(), QString());
    EXPECT_EQ(Window().dbtxtADET->text(), QString());
}

TEST_P(SalesTableMapTest, TheBillGridEditsOnlyWhereTheDepartmentAllowsTypedPrices)
{
    SetConfig(u"Gorunum"_s, u"Kisi Butonları Acık"_s, u"1"_s);
    SetConfig(u"Gorunum"_s, u"Mars Komutu Devrede"_s, u"1"_s);
    AddBill(41, u"2"_s, u"01"_s);
    const QStringList columns{u"H"_s, u"URUNADI"_s, u"ADET"_s, u"BIRIMFIYAT"_s, u"SERVIS"_s};
    // Which columns start an edit when a key is typed on them.
    const auto typedInto = [this, &columns] {
        TDBGrid* grid = Window().dbgrdRDBD;
        grid->setFocus();
        QStringList editing;
        for (const QString& field : columns) {
            const int column = grid->ColumnOfField(field);
            EXPECT_GE(column, 0) << field.toStdString();
            const QModelIndex cell = grid->model()->index(0, column);
            grid->setCurrentIndex(cell);
            const QVariant before = cell.data(Qt::EditRole);
            QTest::keyClick(grid, Qt::Key_5);
            // A typed value is either under way in its editor, which is then left without
            // a change, or already taken, as a pick list takes the item typed.
            if (QWidget* editor = grid->indexWidget(cell)) {
                editing.append(field);
                QTest::keyClick(editor, Qt::Key_Escape);
            } else if (cell.data(Qt::EditRole) != before) {
                editing.append(field);
            }
        }
        return editing;
    };

    Login();
    ASSERT_FALSE(Pos.PriceEntryAllowed);
    Tap(u"2"_s);
    ASSERT_EQ(Page(), 1);
    EXPECT_EQ(typedInto(), QStringList());
    EXPECT_EQ(Bill().State(), dsBrowse);
    EXPECT_EQ(Fdm().tAdsSatir->State(), dsBrowse);

    mWindow.reset();
    FMain = nullptr;
    Main().Exec(u"DELETE FROM GARSON WHERE GKODU = '01'"_s);
    SetConfig(u"Adisyon"_s, u"01 Nolu Departmanda Urun Fiyati Elle Girilebilsin"_s, u"1"_s);
    Login();
    ASSERT_TRUE(Pos.PriceEntryAllowed);
    Tap(u"2"_s);
    EXPECT_EQ(typedInto(), (QStringList{u"H"_s, u"BIRIMFIYAT"_s, u"SERVIS"_s}));
}

TEST_P(SalesTableMapTest, GeriDonDropsAWrittenBillNothingOfWhichWasSent)
{
    AddBill(41, u"2"_s, u"01"_s, false);
    AddBill(42, u"3"_s, u"01"_s, true);
    Login();
    Tap(u"2"_s);
    Click(Window().btnVazgec);
    EXPECT_EQ(Page(), 0);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM ADISYON WHERE FISCOUNTER = 41"_s), 0);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM ADSSATIR WHERE FISCOUNTER = 41"_s), 0);
    EXPECT_EQ(Map()->TileColor(RowOf(u"2"_s)), QColor(0xDD, 0xDD, 0xFF));

    // One sent line keeps the bill; the lines added since its last post go.
    Tap(u"3"_s);
    ASSERT_EQ(Fdm().BillCounter(), 42);
    AddLine(1, 10, 2);
    Click(Window().btnVazgec);
    EXPECT_EQ(Page(), 0);
    EXPECT_FALSE(Bill().Active());
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM ADISYON WHERE FISCOUNTER = 42"_s), 1);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM ADSSATIR WHERE FISCOUNTER = 42"_s), 1);
}

TEST_P(SalesTableMapTest, GeriDonKeepsBillsWhenTheSettingSaysSoOrTheKitchenHasThem)
{
    SetConfig(u"Siparis"_s, u"Vazgecde Adisyon Satirlarini Silme"_s, u"1"_s);
    AddBill(41, u"2"_s, u"01"_s, false);
    Login();
    Tap(u"2"_s);
    Click(Window().btnVazgec);
    EXPECT_EQ(Page(), 0);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM ADISYON WHERE FISCOUNTER = 41"_s), 1);

    // With the kitchen screen, a written line is at the kitchen already.
    SetConfig(u"Siparis"_s, u"Vazgecde Adisyon Satirlarini Silme"_s, u"0"_s);
    mWindow.reset();
    FMain = nullptr;
    Main().Exec(u"DELETE FROM GARSON WHERE GKODU = '01'"_s);
    SetConfig(u"Siparis"_s, u"Mutfakta LCD ile Siparis Sistemi Kullan"_s, u"1"_s);
    Login();
    ASSERT_TRUE(Pos.KitchenScreenMode);
    Tap(u"2"_s);
    Click(Window().btnVazgec);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM ADISYON WHERE FISCOUNTER = 41"_s), 1);
}

TEST_P(SalesTableMapTest, GeriDonOnABillClosedMeanwhileOnlyLeavesIt)
{
    AddBill(41, u"2"_s, u"01"_s, false);
    Login();
    Tap(u"2"_s);
    Main().Exec(u"UPDATE ADISYON SET MASANO = 'Z2' WHERE FISCOUNTER = 41"_s);
    Click(Window().btnVazgec);
    EXPECT_EQ(Page(), 0);
    EXPECT_FALSE(Bill().Active());
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM ADISYON WHERE FISCOUNTER = 41"_s), 1);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM ADSSATIR WHERE FISCOUNTER = 41"_s), 1);
}

TEST_P(SalesTableMapTest, HandOverGivesEveryOpenBillOfTheWaiterToTheOtherOne)
{
    SetConfig(u"Adisyon"_s, u"Garsonlar Sadece Kendi Actiklari Masalari Gorebilir"_s, u"1"_s);
    AddBill(41, u"1"_s, u"01"_s);
    AddBill(42, u"2"_s, u"01"_s);
    AddBill(43, u"3"_s, u"01"_s);
    AddBill(44, u"4"_s, u"02"_s);
    Main().Exec(u"INSERT INTO GARSON (GKODU, GADI, GGRUPID) VALUES ('03', 'Veli', 1)"_s);
    Login();
    Tap(u"3"_s);
    ASSERT_EQ(Fdm().BillCounter(), 43);
    TDBLookupComboBox* picker = Window().cbGarsonSec;
    EXPECT_FALSE(picker->isHidden());
    const auto choose = [picker](const QString& name) {
        const int index = picker->findText(name);
        ASSERT_GE(index, 0) << name.toStdString();
        picker->setCurrentIndex(index);
        Q_EMIT picker->activated(index);
    };

    // The same waiter: nothing is asked.
    choose(u"Ali"_s);
    Click(Window().btnGarsonDevret);
    EXPECT_TRUE(mShowing.PosMessages().isEmpty());

    // Answered with cancel: nothing moves.
    choose(u"Veli"_s);
    mShowing.QueuePosMessage(2);
    Click(Window().btnGarsonDevret);
    ASSERT_EQ(mShowing.PosMessages().size(), 1);
    EXPECT_EQ(mShowing.PosMessages()[0].text,
              u"Tüm adisyonlar Veli isimli Garsona aktarılacaktır. Emin misiniz?"_s);
    EXPECT_EQ(mShowing.PosMessages()[0].fontSize, 20);
    EXPECT_EQ(mShowing.PosMessages()[0].rgb, 0x800000u);
    EXPECT_TRUE(mShowing.PosMessages()[0].cancelVisible);
    EXPECT_EQ(StoredWaiter(41), u"01"_s);
    EXPECT_EQ(StoredWaiter(43), u"01"_s);
    EXPECT_EQ(Page(), 1);

    // OK: every bill of Ali's here, the open one too, is Veli's; the screen is back on the map.
    mShowing.QueuePosMessage(1);
    Click(Window().btnGarsonDevret);
    for (qint64 bill : {41, 42, 43})
        EXPECT_EQ(StoredWaiter(bill), u"03"_s) << bill;
    EXPECT_EQ(StoredWaiter(44), u"02"_s);
    EXPECT_EQ(AuditRows().last()[0], u"GARSONDEVRET"_s);
    EXPECT_EQ(AuditRows().last()[3], u"01 > 03 Departman 01 Adisyon 2"_s);
    EXPECT_EQ(Page(), 0);
    EXPECT_FALSE(Bill().Active());
    // Ali, restricted to his own tables, now sees them free.
    EXPECT_EQ(Map()->TileColor(RowOf(u"3"_s)), QColor(0xDD, 0xDD, 0xFF));
}

TEST_P(SalesTableMapTest, TheTileCaptionsTakeTheirSizeAndBoldnessFromTheSettings)
{
    SetConfig(u"Adisyon"_s, u"Masa Font Koyu Olsun"_s, u"0"_s);
    SetConfig(u"Adisyon"_s, u"Masa Font Buyuklugu"_s, u"14"_s);
    Login();
    EXPECT_FALSE(Map()->CaptionFont().bold());
    TTileGrid plain;
    plain.SetCaptionPointSize(8);
    EXPECT_GT(Map()->CaptionFont().pointSizeF(), plain.CaptionFont().pointSizeF());
}

TEST_P(SalesTableMapTest, ThePageRules)
{
    AddBill(41, u"2"_s, u"01"_s);
    Login();
    Tap(u"2"_s);
    EXPECT_EQ(Page(), 1);
    Window().MR->setCurrentIndex(2);
    EXPECT_EQ(Window().lblSatirSayisi->text(), u"1 Satır"_s);
    Window().MRPageDuzenle();
    EXPECT_EQ(Page(), 1);
    Fdm().CloseBill();
    Window().MRPageDuzenle();
    EXPECT_EQ(Page(), 0);
    // Turning to the map reads it again.
    AddBill(42, u"9"_s, u"01"_s);
    Window().MR->setCurrentIndex(1);
    Window().MR->setCurrentIndex(0);
    EXPECT_TRUE(Captions().contains(u"9"_s));
}

TEST(TileGridCaption, BoldCanBeSwitchedOffAndStaysOffAcrossSizes)
{
    TTileGrid tiles;
    EXPECT_TRUE(tiles.CaptionFont().bold());
    tiles.SetCaptionBold(false);
    EXPECT_FALSE(tiles.CaptionFont().bold());
    tiles.SetCaptionPointSize(12);
    EXPECT_FALSE(tiles.CaptionFont().bold());
    tiles.SetCaptionBold(true);
    tiles.SetCaptionPointSize(10);
    EXPECT_TRUE(tiles.CaptionFont().bold());
}

KAVIX_BOTH_BACKENDS(SalesTableMapTest);

} // namespace

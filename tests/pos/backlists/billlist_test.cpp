/*
 * Checks which bills the bill list shows for each choice of source and what it shows of them. The
 * first test covers the plain mapping from source to table names; the others seed open, closed and
 * archived bills, show the window and read the result back from its datasets, grid cells and
 * labels. A radio button sets the source, the row the list stands on decides the lines on the
 * detail page, and the total there follows those lines. Data the window must see on opening is
 * written before it is shown.
 */
#include "backlistsfixture.h"
#include "billlist.h"
#include "tftadisyonl.h"

#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Each source reads its own tables, and only "Sadece Açık" leaves the closed bills out.
TEST(BillListTables, EachSourceNamesItsTablesAndCondition)
{
    const struct
    {
        BillListSource source;
        QString bills;
        QString lines;
        QString condition;
    } cases[] = {
        {BillListSource::SadeceAcik, u"ADISYON"_s, u"ADSSATIR"_s, u"MASANO NOT LIKE 'Z%'"_s},
        {BillListSource::AcikGunluk, u"ADISYON"_s, u"ADSSATIR"_s, {}},
        {BillListSource::GunlukArsiv, u"TUMADS"_s, u"TUMADSSTR"_s, {}},
        {BillListSource::Arsiv, u"FISARSIV"_s, u"FSSTRARV"_s, {}},
    };
    for (const auto& c : cases) {
        const BillListTables tables = BillListTablesOf(c.source);
        EXPECT_EQ(tables.bills, c.bills);
        EXPECT_EQ(tables.lines, c.lines);
        EXPECT_EQ(tables.billCondition, c.condition);
    }
    // Four sources but three captions: Arsiv, the archive alone, has none.
    EXPECT_EQ(BillListSourceCaptions(), (QStringList{u"Sadece Açık"_s, u"Açık+Günlük"_s, u"Günlük+Arşiv"_s}));
}

// Bills: an open one, two closed ones (Z tables, upper and lower case) and an archived one.
class TFTAdisyonLTest : public BackListFormTest<TFTAdisyonL>
{
protected:
    void SetUp() override
    {
        BackListFormTest::SetUp();
        // A return in the base SetUp leaves only that function, so a skip or failure has to be
        // asked for again here before any bill is inserted.
        if (IsSkipped() || HasFatalFailure())
            return;
        Bill(1, u"5"_s, 40);
        Bill(2, u"Z5"_s, 55);
        // The lower-case mark checks that NOT LIKE 'Z%' leaves this bill out of the open ones as
        // well.
        Bill(3, u"z7"_s, 12);
        // The stored total, 57.5, differs from the sum of the lines below, 25 + 1.5 × 21.6 = 57.4,
        // so a test can tell which of the two is shown.
        Bill(4, u"Z9"_s, 57.5, true);
        Line(1, u"Çay"_s, 2, 20);
        Line(4, u"Kola"_s, 1, 25, true);
        Line(4, u"Tost"_s, 1.5, 21.6, true);
    }

    // Reads through mShown, so a form must be set there before the call.
    QStringList Counters() { return Column(*mShown->tADISYON, u"FISCOUNTER"_s); }
};

TEST_P(TFTAdisyonLTest, EachChoiceListsItsBills)
{
    TFTAdisyonL* form = Show();
    EXPECT_EQ(form->windowTitle(), u"Adisyon Listesi"_s);
    // The list opens on the open bills alone.
    EXPECT_EQ(form->Source(), BillListSource::SadeceAcik);
    EXPECT_EQ(Counters(), QStringList{u"1"_s});

    const struct
    {
        const char16_t* button;
        QStringList bills;
    } cases[] = {
        {u"rbAcikGunluk", {u"3"_s, u"2"_s, u"1"_s}},
        {u"rbGunlukArsiv", {u"4"_s, u"3"_s, u"2"_s, u"1"_s}},
        {u"rbSadeceAcik", {u"1"_s}},
    };
    for (const auto& c : cases) {
        const QString button = QString::fromUtf16(c.button);
        SCOPED_TRACE(button.toStdString());
        QTest::mouseClick(Control<QRadioButton>(button), Qt::LeftButton);
        // The order counts too: the highest FISCOUNTER comes first.
        EXPECT_EQ(Counters(), c.bills);
        EXPECT_EQ(form->DBG()->model()->rowCount(), c.bills.size());
    }
    EXPECT_TRUE(Dialogs().Texts().isEmpty()) << Dialogs().Texts().join(u'\n').toStdString();
}

// A closed bill's table is shown as the guest's table, its closing mark as the state.
TEST_P(TFTAdisyonLTest, AClosedBillShowsItsTableAndItsState)
{
    TFTAdisyonL* form = Show();
    QTest::mouseClick(Control<QRadioButton>(u"rbGunlukArsiv"_s), Qt::LeftButton);
    EXPECT_EQ(Counters(), (QStringList{u"4"_s, u"3"_s, u"2"_s, u"1"_s}));
    // Bill 2 in Z5 and bill 1 in 5 both show 5; only DURUM tells them apart.
    EXPECT_EQ(Column(*form->tADISYON, u"MASA"_s), (QStringList{u"9"_s, u"7"_s, u"5"_s, u"5"_s}));
    EXPECT_EQ(Column(*form->tADISYON, u"DURUM"_s),
              (QStringList{u"Kapalı"_s, u"Kapalı"_s, u"Kapalı"_s, u"Açık"_s}));
    EXPECT_FALSE(form->tADISYON->FieldByName(u"MASANO"_s).Visible()) << "the stored mark is not a column";
}

TEST_P(TFTAdisyonLTest, DetailShowsTheLinesOfAnArchivedBillAndTheirTotal)
{
    TFTAdisyonL* form = Show();
    QTest::mouseClick(Control<QRadioButton>(u"rbGunlukArsiv"_s), Qt::LeftButton);
    ASSERT_TRUE(form->tADISYON->Locate(u"FISCOUNTER"_s, 4));
    Press(u"BtnDetay"_s);
    ASSERT_EQ(form->ActivePage(), TFStdAdo::PageDetail);
    TDDSet& lines = *form->tAdsSatir;
    EXPECT_EQ(Column(lines, u"ACIKLAMA"_s), (QStringList{u"Kola"_s, u"Tost"_s}));
    ASSERT_TRUE(lines.Locate(u"ACIKLAMA"_s, u"Tost"_s));
    EXPECT_DOUBLE_EQ(lines.FieldByName(u"TTUTAR"_s).AsFloat(), 1.5 * 21.6);
    // 25,00 + 32,40: the sum of the lines, not the bill's stored 57,50.
    EXPECT_EQ(form->DBakiye()->text(), u"57,40 TL"_s);

    // Back on the list, another source: the lines follow the bill of the new list.
    Press(u"BitBtn1"_s);
    QTest::mouseClick(Control<QRadioButton>(u"rbAcikGunluk"_s), Qt::LeftButton);
    ASSERT_TRUE(form->tADISYON->Locate(u"FISCOUNTER"_s, 1));
    Press(u"BtnDetay"_s);
    // The reference taken before the change of source still reads the form's line dataset, now
    // filled from bill 1: 2 × 20 = 40.
    EXPECT_EQ(Column(lines, u"ACIKLAMA"_s), QStringList{u"Çay"_s});
    EXPECT_EQ(form->DBakiye()->text(), u"40,00 TL"_s);
}

TEST_P(TFTAdisyonLTest, TheListChangesNoBill)
{
    TFTAdisyonL* form = Show();
    for (const char16_t* name : {u"NewRec", u"EditRec", u"DeleteRec", u"CloneRec"})
        EXPECT_FALSE(Control<QPushButton>(QString::fromUtf16(name))->isEnabled()) << QString::fromUtf16(name).toStdString();
    EXPECT_TRUE(form->tADISYON->ReadOnly());
    EXPECT_TRUE(form->tAdsSatir->ReadOnly());
    EXPECT_THROW(form->tADISYON->Edit(), ESystemError);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM ADISYON"_s), 3);
}

// Amounts read as money everywhere else does, with their two decimals, on the list and on
// the lines.
TEST_P(TFTAdisyonLTest, AmountsShowTheirTwoDecimals)
{
    // Written before Show, so the list reads these values when it opens.
    Main().Exec(u"UPDATE ADISYON SET TOPLAM = 100, INDTOPLAM = 0, ONAKIT = 1234.5 WHERE FISCOUNTER = 1"_s);
    TFTAdisyonL* form = Show();
    // The first row's cells of `grid` against their texts.
    const auto expectShown = [](TDBGrid* grid, const QList<std::pair<QString, QString>>& cells) {
        for (const auto& [field, text] : cells)
            EXPECT_EQ(grid->model()->index(0, grid->ColumnOfField(field)).data().toString(), text)
                << field.toStdString();
    };
    ASSERT_EQ(Counters(), QStringList{u"1"_s});
    expectShown(form->DBG(), {{u"TOPLAM"_s, u"100,00"_s}, {u"INDTOPLAM"_s, u"0,00"_s}, {u"ONAKIT"_s, u"1.234,50"_s}});
    Press(u"BtnDetay"_s);
    ASSERT_EQ(form->ActivePage(), TFStdAdo::PageDetail);
    expectShown(form->DBD(), {{u"BIRIMFIYAT"_s, u"20,00"_s}, {u"TUTAR"_s, u"40,00"_s}, {u"TTUTAR"_s, u"40,00"_s}});
}

// An archived bill is shown alone, whatever the list's row limit; the choice box is hidden.
TEST_P(TFTAdisyonLTest, AnArchivedBillOpensAlone)
{
    // Ten more archived bills, with higher counters than 4: a list of three rows, highest first,
    // would hold 19, 18 and 17 and miss bill 4.
    for (int counter = 10; counter < 20; ++counter)
        Bill(counter, u"Z1"_s, 1, true);
    SetConfig(u"DataSet"_s, u"Listelerde Std Kayit Sayisi"_s, u"3"_s);
    // Built by hand, not with Show, so that OpenArchivedBill runs before the window is visible;
    // mShown is set because Counters reads through it.
    auto* form = new TFTAdisyonL;
    mShown = form;
    form->OpenArchivedBill(4);
    form->show();
    EXPECT_EQ(Counters(), QStringList{u"4"_s});
    EXPECT_FALSE(form->RG->isVisible());
}

KAVIX_BOTH_BACKENDS(TFTAdisyonLTest);

} // namespace

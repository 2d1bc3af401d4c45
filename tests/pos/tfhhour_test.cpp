#include "linepricingsource.h"
#include "posfixture.h"
#include "shownformfixture.h"
#include "tdbgrid.h"
#include "tddset.h"
#include "tfhhour.h"

#include <QAction>
#include <QPushButton>
#include <QTest>
#include <QTimeEdit>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QString kCopyQuestion =
    u"Ürünler Tüm Departmanlar için Ürün Listesinden Aktarılacaktır.Emin misiniz?"_s;
const QString kCopied = u"Ürün Bilgileri tüm Departmanlar için Başarı ile aktarıldı."_s;

// The happy-hour price list shown offscreen over two outlets and three products.
class TFHHourTest : public ShownFormTest<TFHHour, PosTest>
{
protected:
    void SetUp() override
    {
        ShownFormTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Main().Exec(u"UPDATE DEPART SET TUR = 'B' WHERE KODU = '01'"_s);
        Main().Exec(u"INSERT INTO DEPART (KODU, ADI, TUR) VALUES ('02', 'Bar', 'B')"_s);
        AddProduct(1, u"Köfte"_s, 120);
        AddProduct(2, u"Ayran"_s, 30);
        AddProduct(3, u"Çay"_s, 15);
    }

    void Press(const QString& name) { QTest::mouseClick(Control<QPushButton>(name), Qt::LeftButton); }
    QAction* CopyAction() { return Control<QAction>(u"UrunleriAktar1"_s); }
};

TEST_P(TFHHourTest, NewRowStartsWithTheLoginDepartmentAndTheDefaultHours)
{
    Pos.CurrentDepartmentCode = u"02"_s;
    TFHHour* form = Show();
    EXPECT_EQ(form->windowTitle(), u"Happy Hour Fiyat Bilgileri"_s);
    Press(u"btnYeni"_s);
    TDDSet& rows = *form->tHHour;
    ASSERT_EQ(rows.State(), dsInsert);
    EXPECT_EQ(rows.FieldByName(u"DEPART"_s).AsString(), u"02"_s);
    EXPECT_EQ(rows.FieldByName(u"HBASSAAT"_s).AsDateTime().time(), QTime(17, 0));
    EXPECT_EQ(rows.FieldByName(u"HBITSAAT"_s).AsDateTime().time(), QTime(19, 0));
    EXPECT_EQ(rows.FieldByName(u"GUNLER"_s).AsString(), u"1234567"_s);
    rows.FieldByName(u"STOKID"_s).SetAsInteger(2);
    rows.FieldByName(u"HFIYAT"_s).SetAsFloat(20);
    EXPECT_EQ(rows.FieldByName(u"URUNADI"_s).AsString(), u"Ayran"_s);
    EXPECT_EQ(rows.FieldByName(u"DEPARTADI"_s).AsString(), u"Bar"_s);
    QTest::mouseClick(form->BtnPost, Qt::LeftButton);
    EXPECT_FALSE(StillShown());

    // The price routine reads the stored row as the rule of the department.
    LinePricingSource source(Main(), u"02"_s);
    const std::vector<HappyHourRule>& rules = source.Rules(2);
    ASSERT_EQ(rules.size(), 1u);
    EXPECT_EQ(rules[0].start, QTime(17, 0));
    EXPECT_EQ(rules[0].end, QTime(19, 0));
    EXPECT_EQ(rules[0].weekdays, u"1234567"_s);
    EXPECT_DOUBLE_EQ(rules[0].fixedPrice, 20);
}

TEST_P(TFHHourTest, TimesAreShownAndEditedAsHoursAndMinutes)
{
    Main().Exec(
        u"INSERT INTO HHOUR (DEPART, STOKID, HFIYAT, HBASSAAT, HBITSAAT, GUNLER) VALUES ('01', 1, 99.5, ?, ?, '67')"_s,
        {QDateTime(QDate(1899, 12, 30), QTime(16, 30)), QDateTime(QDate(1899, 12, 30), QTime(18, 45))});
    TFHHour* form = Show();
    auto* grid = Control<TDBGrid>(u"dbgrdList"_s);
    const auto cell = [&](const QString& field) {
        return grid->model()->index(0, grid->ColumnOfField(field)).data().toString();
    };
    EXPECT_EQ(cell(u"BASSAAT"_s), u"16:30"_s);
    EXPECT_EQ(cell(u"BITSAAT"_s), u"18:45"_s);
    auto* start = Control<QTimeEdit>(u"edtHBasSaat"_s);
    auto* end = Control<QTimeEdit>(u"edtHBitSaat"_s);
    EXPECT_EQ(start->time(), QTime(16, 30));
    EXPECT_EQ(end->time(), QTime(18, 45));
    start->setTime(QTime(15, 0));
    QTest::mouseClick(form->BtnPost, Qt::LeftButton);
    EXPECT_FALSE(StillShown());

    LinePricingSource source(Main(), u"01"_s);
    const std::vector<HappyHourRule>& rules = source.Rules(1);
    ASSERT_EQ(rules.size(), 1u);
    EXPECT_EQ(rules[0].start, QTime(15, 0));
    EXPECT_EQ(rules[0].end, QTime(18, 45));
    EXPECT_EQ(rules[0].weekdays, u"67"_s);
}

TEST_P(TFHHourTest, ListShowsTheLookedUpNames)
{
    Main().Exec(u"INSERT INTO HHOUR (DEPART, STOKID, HFIYAT) VALUES ('01', 1, 99.5)"_s);
    TFHHour* form = Show();
    auto* grid = Control<TDBGrid>(u"dbgrdList"_s);
    ASSERT_EQ(grid->model()->rowCount(), 1);
    const auto cell = [&](const QString& field) {
        return grid->model()->index(0, grid->ColumnOfField(field)).data().toString();
    };
    EXPECT_EQ(cell(u"DEPARTADI"_s), u"Restoran"_s);
    EXPECT_EQ(cell(u"URUNADI"_s), u"Köfte"_s);
    EXPECT_EQ(cell(u"URUNKODU"_s), u"K1"_s);
    EXPECT_EQ(form->tHHour->RecordCount(), 1);
}

TEST_P(TFHHourTest, CopyFillsAnEmptyTableAndReopensTheList)
{
    TFHHour* form = Show();
    Dialogs().QueueConfirm(true);
    CopyAction()->trigger();
    EXPECT_EQ(Dialogs().Questions(), QStringList{kCopyQuestion});
    EXPECT_EQ(Dialogs().Texts(), QStringList{kCopied});
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM HHOUR"_s), 6);
    EXPECT_EQ(form->tHHour->RecordCount(), 6);
}

TEST_P(TFHHourTest, CopyOverRowsAddsNothingAndSaysNothing)
{
    TFHHour* form = Show();
    Dialogs().QueueConfirm(true);
    CopyAction()->trigger();
    Dialogs().Clear();
    // A filtered, empty list does not make the table empty.
    form->tHHour->SetFilter(u"DEPART='77'"_s);
    form->tHHour->SetFiltered(true);
    ASSERT_EQ(form->tHHour->RecordCount(), 0);
    Dialogs().QueueConfirm(true);
    CopyAction()->trigger();
    EXPECT_TRUE(Dialogs().Texts().isEmpty());
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM HHOUR"_s), 6);
}

TEST_P(TFHHourTest, NoToTheQuestionCopiesNothing)
{
    Show();
    Dialogs().QueueConfirm(false);
    CopyAction()->trigger();
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM HHOUR"_s), 0);
    EXPECT_TRUE(Dialogs().Texts().isEmpty());
}

TEST_P(TFHHourTest, VazgecDropsTheUnsavedRow)
{
    TFHHour* form = Show();
    Press(u"btnYeni"_s);
    form->tHHour->FieldByName(u"STOKID"_s).SetAsInteger(3);
    QTest::mouseClick(form->BtnVazgec, Qt::LeftButton);
    EXPECT_FALSE(StillShown());
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM HHOUR"_s), 0);
}

KAVIX_BOTH_BACKENDS(TFHHourTest);

} // namespace

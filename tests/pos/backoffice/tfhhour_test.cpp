/*
 * Works the happy-hour price window: new rows with their defaults, editing the times, the
 * looked-up names, the copy of all products and leaving without saving. Saved rows are checked in
 * HHOUR or through LinePricingSource, whose rules are what pricing reads, so a row stored in a
 * form it cannot use would fail here. Dialog answers are queued before the action that asks, and
 * the questions and messages are read back afterwards.
 */
#include "linepricingsource.h"
#include "pricelistfixture.h"
#include "tdbgrid.h"
#include "tddset.h"
#include "tfhhour.h"

#include <QAction>
#include <QTest>
#include <QTimeEdit>
#include <gtest/gtest.h>

#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Compared with the dialog's text as a whole, so a change of wording in the window has to be made
// here too.
const QString kCopyQuestion =
    u"Ürünler Tüm Departmanlar için Ürün Listesinden Aktarılacaktır.Emin misiniz?"_s;
const QString kCopied = u"Ürün Bilgileri tüm Departmanlar için Başarı ile aktarıldı."_s;

// The happy-hour price list over two outlets and three products.
class TFHHourTest : public PriceListTest<TFHHour>
{
protected:
    void SetUp() override
    {
        PriceListTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // With department 01 this makes two outlets, and the next line brings the products to
        // three, so a full copy is 6 rows.
        Main().Exec(u"INSERT INTO DEPART (KODU, ADI, TUR) VALUES ('02', 'Bar', 'B')"_s);
        AddProduct(3, u"Çay"_s, 15);
    }

    QAction* CopyAction() { return Control<QAction>(u"UrunleriAktar1"_s); }

    // The one rule the price routine reads for `stokId` in `dept`; nothing (a failure) when
    // there are none or several.
    std::optional<HappyHourRule> OnlyRule(const QString& dept, int stokId)
    {
        // The check does not stop the function, as an ASSERT cannot be used where a value is
        // returned. The size is therefore asked for again before front(), which must not be called
        // on an empty list.
        const std::vector<HappyHourRule> rules = LinePricingSource(Main(), dept).Rules(stokId);
        EXPECT_EQ(rules.size(), 1u);
        return rules.size() == 1 ? std::optional(rules.front()) : std::nullopt;
    }
};

TEST_P(TFHHourTest, NewRowStartsWithTheLoginDepartmentAndTheDefaultHours)
{
    // Set before the window opens, and to the second outlet, so a default that merely took the
    // first department would fail.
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
    // The names follow from the codes just set, while the row is still unsaved.
    EXPECT_EQ(rows.FieldByName(u"URUNADI"_s).AsString(), u"Ayran"_s);
    EXPECT_EQ(rows.FieldByName(u"DEPARTADI"_s).AsString(), u"Bar"_s);
    // The row is still being inserted; the button has to post it before closing.
    QTest::mouseClick(form->BtnPost, Qt::LeftButton);
    EXPECT_FALSE(StillShown());

    // The price routine reads the stored row as the rule of the department.
    const std::optional<HappyHourRule> rule = OnlyRule(u"02"_s, 2);
    ASSERT_TRUE(rule);
    EXPECT_EQ(rule->start, QTime(17, 0));
    EXPECT_EQ(rule->end, QTime(19, 0));
    EXPECT_EQ(rule->weekdays, u"1234567"_s);
    EXPECT_DOUBLE_EQ(rule->fixedPrice, 20);
}

TEST_P(TFHHourTest, TimesAreShownAndEditedAsHoursAndMinutes)
{
    // 30 December 1899 is day zero of Delphi's date values, so these two stand for a time of day
    // alone.
    Main().Exec(
        u"INSERT INTO HHOUR (DEPART, STOKID, HFIYAT, HBASSAAT, HBITSAAT, GUNLER) VALUES ('01', 1, 99.5, ?, ?, '67')"_s,
        {QDateTime(QDate(1899, 12, 30), QTime(16, 30)), QDateTime(QDate(1899, 12, 30), QTime(18, 45))});
    TFHHour* form = Show();
    // The grid shows BASSAAT and BITSAAT, hours and minutes as text, while the stored times are in
    // HBASSAAT and HBITSAAT.
    EXPECT_EQ(FirstRowCell(u"BASSAAT"_s), u"16:30"_s);
    EXPECT_EQ(FirstRowCell(u"BITSAAT"_s), u"18:45"_s);
    auto* start = Control<QTimeEdit>(u"edtHBasSaat"_s);
    auto* end = Control<QTimeEdit>(u"edtHBitSaat"_s);
    EXPECT_EQ(start->time(), QTime(16, 30));
    EXPECT_EQ(end->time(), QTime(18, 45));
    // Only the start is changed; the end must come through the save as 18:45.
    start->setTime(QTime(15, 0));
    QTest::mouseClick(form->BtnPost, Qt::LeftButton);
    EXPECT_FALSE(StillShown());

    const std::optional<HappyHourRule> rule = OnlyRule(u"01"_s, 1);
    ASSERT_TRUE(rule);
    EXPECT_EQ(rule->start, QTime(15, 0));
    EXPECT_EQ(rule->end, QTime(18, 45));
    EXPECT_EQ(rule->weekdays, u"67"_s);
}

TEST_P(TFHHourTest, ListShowsTheLookedUpNames)
{
    Main().Exec(u"INSERT INTO HHOUR (DEPART, STOKID, HFIYAT) VALUES ('01', 1, 99.5)"_s);
    TFHHour* form = Show();
    auto* grid = Control<TDBGrid>(u"dbgrdList"_s);
    ASSERT_EQ(grid->model()->rowCount(), 1);
    EXPECT_EQ(FirstRowCell(u"DEPARTADI"_s), u"Restoran"_s);
    EXPECT_EQ(FirstRowCell(u"URUNADI"_s), u"Köfte"_s);
    EXPECT_EQ(FirstRowCell(u"URUNKODU"_s), u"K1"_s);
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
    // The list was opened on an empty table, so 6 records here mean that it was read again after
    // the copy.
    EXPECT_EQ(form->tHHour->RecordCount(), 6);
}

TEST_P(TFHHourTest, CopyOverRowsAddsNothingAndSaysNothing)
{
    TFHHour* form = Show();
    Dialogs().QueueConfirm(true);
    CopyAction()->trigger();
    // Forgets the first copy's question and message, so that the check for no texts below speaks
    // of the second copy alone.
    Dialogs().Clear();
    // A filtered, empty list does not make the table empty.
    form->tHHour->SetFilter(u"DEPART='77'"_s);
    form->tHHour->SetFiltered(true);
    // The list now shows 0 records while the table holds 6. A copy that went by the list would run
    // again and leave 12 rows.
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
    // Gives the new row a value of its own, so there is something unsaved to drop.
    form->tHHour->FieldByName(u"STOKID"_s).SetAsInteger(3);
    QTest::mouseClick(form->BtnVazgec, Qt::LeftButton);
    EXPECT_FALSE(StillShown());
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM HHOUR"_s), 0);
}

// A happy-hour price typed into a new row as a person does is saved with every key.
TEST_P(TFHHourTest, APriceTypedIntoTheGridIsSavedWithEveryKey)
{
    TFHHour* form = Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    // DEPART is not typed and is left to the new row's default. GUNLER comes last, so its editor
    // is still open at the save, and 67 must replace the default 1234567.
    TypeNewRowAndSave({{u"STOKID"_s, u"3"_s}, {u"HFIYAT"_s, u"12"_s}, {u"GUNLER"_s, u"67"_s}});
    EXPECT_FALSE(StillShown());
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM HHOUR WHERE STOKID = 3 AND HFIYAT = 12 AND GUNLER = '67'"_s), 1);
    EXPECT_TRUE(Dialogs().Errors().isEmpty()) << Dialogs().Errors().join(u'\n').toStdString();
}

KAVIX_BOTH_BACKENDS(TFHHourTest);

} // namespace

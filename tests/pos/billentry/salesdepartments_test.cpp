/*
 * The tests fill a small product catalogue in the database, open the main window on it and compare
 * the texts its pickers offer with what the rows should give. DepAyarlari is the step that turns
 * the current department code and the settings into rates, a department picker and a group list,
 * so a test sets its configuration first and calls it afterwards. MenuGoster then fills the
 * product list from whichever group record is current. The window and the tests share the global
 * Pos and the data module behind Fdm(), which lets a test change state on one side and read the
 * effect on the other.
 */
#include "posfixture.h"
#include "tdblookupcombobox.h"
#include "tfmain.h"

#include <QComboBox>
#include <QLabel>
#include <QTabWidget>
#include <QTest>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The sales screen offscreen on a menu of two groups sold in departments "01" and "03",
// driven through its department, page and product type controls by their names.
class SalesDepartmentsTest : public PosTest
{
protected:
    void SetUp() override
    {
        PosTest::SetUp();
        // A skip or a fatal assertion leaves only the function it occurs in, so the base SetUp
        // returns here either way and the rest has to be stopped by hand.
        if (IsSkipped() || HasFatalFailure())
            return;
        CreateTablesOfForm({schema::FindTable("STOKGRUP"), schema::FindTable("MASALAR")}, Main());
        // Department 03 goes in before 02, so a picker that merely kept insertion order would not
        // give the name order Bar, Restoran, Teras expected later.
        Main().Exec(u"INSERT INTO DEPART (KODU, ADI) VALUES ('03', 'Teras')"_s);
        Main().Exec(u"INSERT INTO DEPART (KODU, ADI) VALUES ('02', 'Bar')"_s);
        Main().Exec(u"INSERT INTO STOKGRUP (KODU, ADI, TURU) VALUES ('10', 'Çorbalar', 'URUN')"_s);
        Main().Exec(u"INSERT INTO STOKGRUP (KODU, ADI, TURU) VALUES ('20', 'İçecekler', 'URUN')"_s);
        AddMenuProduct(1, u"Mercimek"_s, u"10"_s, u"01"_s, u"1"_s, false);
        AddMenuProduct(2, u"Kola"_s, u"20"_s, u"01,03"_s, u"2"_s, true);
        AddMenuProduct(3, u"Çay"_s, u"20"_s, u"03"_s, u"2"_s, true);
        // The value uses a decimal comma and has to arrive as 12.5. Department 01 gets only a
        // discount and 03 only a service rate, so a rate carried over from the other department
        // shows up.
        SetConfig(u"İndirim Oranları"_s, u"01 Kodlu Departman Standart İndirim Oranı"_s, u"12,5"_s);
        SetConfig(u"İndirim Oranları"_s, u"03 Kodlu Departman Standart Servis Oranı"_s, u"10"_s);
        Pos.CurrentDepartmentName = u"Restoran"_s;

        // Rows and settings are in place before the window is built. FMain only borrows the
        // pointer, while mMain owns the window.
        mMain = std::make_unique<TFMain>();
        FMain = mMain.get();
        mMain->show();
    }

    void TearDown() override
    {
        mMain.reset();
        PosTest::TearDown();
    }

    // `depts` is a comma-separated list of department codes, so "01,03" sells the product in both.
    // `posType` "1" is what the picker entry "Y" finds and "2" what "İ" finds.
    void AddMenuProduct(int id, const QString& name, const QString& group, const QString& depts,
                        const QString& posType, bool quickList)
    {
        Main().Exec(
            u"INSERT INTO STOK (STOKID, KODU, ADI, GRUP, TURU, SFIYAT1, SDEPART, POSTURU, HLISTE, SDOVIZ) "
            "VALUES (?, ?, ?, ?, 'Mamul', 5, ?, ?, ?, 'TL')"_s,
            {id, u"K%1"_s.arg(id), name, group, depts, posType, quickList ? 1 : 0});
    }

    template <typename T> T* Control(const QString& name)
    {
        auto* control = mMain->findChild<T*>(name);
        // ADD_FAILURE does not leave the function, and the callers use the pointer without
        // checking it, so a missing control ends the process here.
        if (!control) {
            ADD_FAILURE() << "no control " << name.toStdString();
            std::abort();
        }
        return control;
    }

    static QStringList Items(const QComboBox* box)
    {
        QStringList items;
        for (int i = 0; i < box->count(); ++i)
            items.append(box->itemText(i));
        return items;
    }

    // The group list as the bill page's group picker shows it.
    QStringList Groups() { return Items(Control<QComboBox>(u"dblkcbb1"_s)); }
    // The product list as the bill page's product picker shows it.
    QStringList Products() { return Items(Control<QComboBox>(u"dblkcbb2"_s)); }

    // Steps a picker one item down, as the down arrow key does.
    static void ChooseNext(QComboBox* box) { QTest::keyClick(box, Qt::Key_Down); }

    std::unique_ptr<TFMain> mMain;
};

TEST_P(SalesDepartmentsTest, TheSetUpLoadsTheDepartmentsRatesAndGroups)
{
    // The blanks inside the code are deliberate: DepAyarlari has to reduce " 0 1 " to "01" before
    // it looks up the rates.
    Pos.CurrentDepartmentCode = u" 0 1 "_s;
    mMain->DepAyarlari();
    EXPECT_EQ(Pos.CurrentDepartmentCode, u"01"_s);
    EXPECT_DOUBLE_EQ(Pos.DeptDiscountRate, 12.5);
    // No service rate is configured for department 01, and a missing setting counts as 0.
    EXPECT_DOUBLE_EQ(Pos.DeptServiceRate, 0);
    EXPECT_EQ(Groups(), (QStringList{u"Çorbalar"_s, u"İçecekler"_s}));
    EXPECT_EQ(Items(Control<QComboBox>(u"cbUGrup"_s)), (QStringList{u"Çorbalar"_s, u"İçecekler"_s}));
    // Without the quick switch the department picker stays hidden.
    EXPECT_TRUE(Control<QComboBox>(u"cbDept"_s)->isHidden());
}

TEST_P(SalesDepartmentsTest, TheTypePickerOfTheShownPageFiltersTheGroups)
{
    auto* pages = Control<QTabWidget>(u"MR"_s);
    auto* billKind = Control<QComboBox>(u"cbYI"_s);
    auto* productKind = Control<QComboBox>(u"cbYI2"_s);
    mMain->DepAyarlari();

    pages->setCurrentIndex(1);
    // Setting the index only fixes the starting point. The change under test comes from a key
    // press, because QComboBox emits its activated signal for user input and not for
    // setCurrentIndex.
    billKind->setCurrentIndex(0);
    ChooseNext(billKind);
    ASSERT_EQ(billKind->currentText(), u"Y"_s);
    EXPECT_EQ(Groups(), QStringList{u"Çorbalar"_s});
    ChooseNext(billKind);
    ASSERT_EQ(billKind->currentText(), u"İ"_s);
    EXPECT_EQ(Groups(), QStringList{u"İçecekler"_s});
    ChooseNext(billKind);
    ASSERT_EQ(billKind->currentText(), u"D"_s);
    // None of the three products has the type behind "D", so the list becomes empty instead of
    // falling back to all groups.
    EXPECT_EQ(Groups(), QStringList{});

    // The product page reads its own picker.
    pages->setCurrentIndex(2);
    productKind->setCurrentIndex(0);
    ChooseNext(productKind);
    ASSERT_EQ(productKind->currentText(), u"Y"_s);
    EXPECT_EQ(Groups(), QStringList{u"Çorbalar"_s});

    // On the table map neither applies.
    pages->setCurrentIndex(0);
    // Both pickers still hold a filter, "D" on the bill page and "Y" on the product page, so the
    // full list shows that neither was read.
    mMain->DepAyarlari();
    EXPECT_EQ(Groups(), (QStringList{u"Çorbalar"_s, u"İçecekler"_s}));
}

TEST_P(SalesDepartmentsTest, TheQuickSwitchChangesTheDepartmentAtOnce)
{
    SetConfig(u"Adisyon"_s, u"Hizli Departman Gecisi Aktif"_s, u"1"_s);
    SetConfig(u"Adisyon"_s, u"Urunler Satildigi Departmanlara Gore Gelsin"_s, u"1"_s);
    auto* departments = Control<TDBLookupComboBox>(u"cbDept"_s);
    auto* label = Control<QLabel>(u"lblDept"_s);
    mMain->DepAyarlari();
    ASSERT_FALSE(departments->isHidden());
    EXPECT_EQ(Items(departments), (QStringList{u"Bar"_s, u"Restoran"_s, u"Teras"_s}));
    EXPECT_EQ(departments->currentText(), u"Restoran"_s);
    EXPECT_EQ(Groups(), (QStringList{u"HEPSI"_s, u"HIZLI LISTE"_s, u"Çorbalar"_s, u"İçecekler"_s}));

    // A bill is opened only so that the switch of department can be seen to close it.
    Fdm().OpenOrCreateBill(u"5"_s);
    ASSERT_TRUE(Fdm().tAdisyon->Active());
    ChooseNext(departments);
    EXPECT_EQ(Pos.CurrentDepartmentCode, u"03"_s);
    EXPECT_EQ(label->text(), u"Teras"_s);
    EXPECT_DOUBLE_EQ(Pos.DeptDiscountRate, 0);
    EXPECT_DOUBLE_EQ(Pos.DeptServiceRate, 10);
    // Çorbalar disappears because its only product, Mercimek, is sold in 01 alone, while Kola and
    // Çay keep İçecekler in the list.
    EXPECT_EQ(Groups(), (QStringList{u"HEPSI"_s, u"HIZLI LISTE"_s, u"İçecekler"_s}));
    EXPECT_FALSE(Fdm().tAdisyon->Active());
    // The bill's print sections keep following the login department.
    EXPECT_EQ(Pos.CurrentDepartmentName, u"Restoran"_s);

    // The department already in use changes nothing.
    label->setText(u"-"_s);
    // The dash marks the label: had the call applied department 03 again, the text would be back
    // to "Teras".
    mMain->cbDeptCloseUp();
    EXPECT_EQ(label->text(), u"-"_s);
    EXPECT_EQ(Pos.CurrentDepartmentCode, u"03"_s);
}

TEST_P(SalesDepartmentsTest, TheProductListFollowsTheCurrentGroupOfTheDepartment)
{
    SetConfig(u"Adisyon"_s, u"Urunler Satildigi Departmanlara Gore Gelsin"_s, u"1"_s);
    mMain->DepAyarlari();
    TDDSet& groups = *mMain->tUGrup;
    // After loading, the current record is the "-98" entry, which stands for all groups. "-99"
    // further down stands for the quick list.
    ASSERT_EQ(groups.FieldByName(u"KODU"_s).AsString(), u"-98"_s);
    mMain->MenuGoster();
    EXPECT_EQ(Products(), (QStringList{u"Kola"_s, u"Mercimek"_s}));

    ASSERT_TRUE(groups.Locate(u"KODU"_s, u"-99"_s, {}));
    mMain->MenuGoster();
    // Çay is on the quick list too, but it is sold only in 03, so both conditions have to hold.
    EXPECT_EQ(Products(), QStringList{u"Kola"_s});

    ASSERT_TRUE(groups.Locate(u"KODU"_s, u"10"_s, {}));
    mMain->MenuGoster();
    EXPECT_EQ(Products(), QStringList{u"Mercimek"_s});

    // The same group again leaves the open list where it stands.
    TDDSet& menu = *Fdm().tMenu;
    // The new product belongs to the group on show, so it would appear if MenuGoster ran its query
    // again.
    AddMenuProduct(4, u"Ezogelin"_s, u"10"_s, u"01"_s, u"1"_s, false);
    mMain->MenuGoster();
    EXPECT_EQ(Products(), QStringList{u"Mercimek"_s});
    EXPECT_TRUE(menu.Active());

    // Another department lists its own products of the group.
    Pos.CurrentDepartmentCode = u"03"_s;
    mMain->DepAyarlari();
    ASSERT_TRUE(groups.Locate(u"KODU"_s, u"-98"_s, {}));
    mMain->MenuGoster();
    // The names are sorted by alphabet: by id or by plain character code Kola would come before
    // Çay.
    EXPECT_EQ(Products(), (QStringList{u"Çay"_s, u"Kola"_s}));
}

KAVIX_BOTH_BACKENDS(SalesDepartmentsTest);

} // namespace

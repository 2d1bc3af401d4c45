#include "appglobals.h"
#include "backofficefixture.h"
#include "fakeservices.h"
#include "gridtyping.h"
#include "shownformfixture.h"
#include "tdataset.h"
#include "tdbgrid.h"
#include "tdbnavigator.h"
#include "tddset.h"
#include "tfurungiris.h"
#include "urundepartmanpanel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QScreen>
#include <QSplitter>
#include <QStyle>
#include <QStyleFactory>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <tuple>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

constexpr int kPrices = 1;
constexpr int kRecipe = 2;

// Calls `heard` whenever `watched` gets an event of `type`, for as long as the spy lives.
class EventSpy : public QObject
{
public:
    EventSpy(QObject* watched, QEvent::Type type, std::function<void()> heard)
        : mType(type), mHeard(std::move(heard))
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == mType)
            mHeard();
        return QObject::eventFilter(watched, event);
    }

private:
    QEvent::Type mType;
    std::function<void()> mHeard;
};

// The product window shown offscreen over the back-office tables, driven through its
// controls by their names.
class TFUrunGirisTest : public ShownFormTest<TFUrunGiris, BackOfficeTest>
{
protected:
    void Press(const QString& name) { QTest::mouseClick(Control<QAbstractButton>(name), Qt::LeftButton); }

    TDBGrid* Grid(const QString& name) { return Control<TDBGrid>(name); }

    // The text the grid shows for `field` in `row`; -1: the dataset's current row.
    QString Cell(const QString& grid, const QString& field, int row = -1)
    {
        TDBGrid* view = Grid(grid);
        const int column = view->ColumnOfField(field);
        EXPECT_GE(column, 0) << field.toStdString();
        if (row < 0)
            row = view->currentIndex().row();
        return view->model()->index(row, column).data().toString();
    }

    int Rows(const QString& grid) { return Grid(grid)->model()->rowCount(); }

    // Types `text` into the cell of `field` in the current row, as a user does: the cell's
    // editor opened, its text replaced, Enter.
    void TypeInCell(const QString& grid, const QString& field, const QString& text)
    {
        TDBGrid* view = Grid(grid);
        const QModelIndex index = view->model()->index(view->currentIndex().row(), view->ColumnOfField(field));
        ASSERT_TRUE(index.isValid()) << field.toStdString();
        view->setCurrentIndex(index);
        view->edit(index);
        QLineEdit* editor = nullptr;
        for (QLineEdit* child : view->viewport()->findChildren<QLineEdit*>()) {
            if (child->isVisible())
                editor = child;
        }
        ASSERT_NE(editor, nullptr) << "no editor for " << field.toStdString();
        editor->selectAll();
        // Key by key with the character as its text: Turkish letters have no key code of their own.
        for (const QChar ch : text)
            QTest::sendKeyEvent(QTest::Click, editor, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        QTest::keyClick(editor, Qt::Key_Return);
        // The editor hands its text over on the next turn of the event loop.
        QApplication::processEvents();
    }

    // Chooses `text` in the drop-down of the cell of `field` in the current row.
    void ChooseInCell(const QString& grid, const QString& field, const QString& text)
    {
        TDBGrid* view = Grid(grid);
        const QModelIndex index = view->model()->index(view->currentIndex().row(), view->ColumnOfField(field));
        ASSERT_TRUE(index.isValid()) << field.toStdString();
        view->setCurrentIndex(index);
        view->edit(index);
        QComboBox* editor = nullptr;
        for (QComboBox* child : view->viewport()->findChildren<QComboBox*>()) {
            if (child->isVisible())
                editor = child;
        }
        ASSERT_NE(editor, nullptr) << "no drop-down for " << field.toStdString();
        const int item = editor->findText(text);
        ASSERT_GE(item, 0) << text.toStdString() << " is not offered";
        editor->setCurrentIndex(item);
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
    }

    void ChooseRow(const QString& grid, int row)
    {
        TDBGrid* view = Grid(grid);
        view->setCurrentIndex(view->model()->index(row, 0));
    }

    QString Stored(const QString& sql, const QVariantList& params = {}) { return Scalar(sql, params).toString(); }

    TUrunDepartmanPanel* Panel() { return Control<TUrunDepartmanPanel>(u"pnlDepartman"_s); }
    // The panel is made at its first F11.
    bool PanelMade() { return mShown && mShown->findChild<TUrunDepartmanPanel*>(u"pnlDepartman"_s) != nullptr; }
    QListWidget* DepartmentList() { return Control<QListWidget>(u"lstDepartman"_s); }

    QList<bool> Ticks()
    {
        QList<bool> ticks;
        for (int row = 0; row < DepartmentList()->count(); ++row)
            ticks.append(DepartmentList()->item(row)->checkState() == Qt::Checked);
        return ticks;
    }

    void ShowPage(int page) { Control<QTabWidget>(u"PageControl1"_s)->setCurrentIndex(page); }
};

TEST_P(TFUrunGirisTest, OpensMaximisedOnTheFirstGroupAndItsProducts)
{
    Group(u"01"_s, u"Yemek"_s);
    Group(u"02"_s, u"İçecek"_s);
    Card(1, u"01"_s, u"0101"_s, u"Köfte"_s, 100, 10);
    Card(2, u"02"_s, u"0201"_s, u"Ayran"_s, 20, 10);
    TFUrunGiris* form = Show();
    EXPECT_EQ(form->windowTitle(), u"Ürün Giriş"_s);
    EXPECT_TRUE(form->windowState() & Qt::WindowMaximized);
    // Its own geometry is the screen's work area: it fills the screen where nothing maximizes it.
    ASSERT_NE(form->screen(), nullptr);
    form->setWindowState(form->windowState() & ~Qt::WindowMaximized);
    QApplication::processEvents();
    // The whole work area (or more, where the screen is smaller than the window's least size).
    EXPECT_GE(form->width(), form->screen()->availableGeometry().width());
    EXPECT_GE(form->height(), form->screen()->availableGeometry().height());
    ASSERT_EQ(Rows(u"dbgGrup"_s), 2);
    EXPECT_EQ(Cell(u"dbgGrup"_s, u"ADI"_s, 0), u"Yemek"_s);
    ASSERT_EQ(Rows(u"dbgUrun"_s), 1);
    EXPECT_EQ(Cell(u"dbgUrun"_s, u"ADI"_s, 0), u"Köfte"_s);

    ChooseRow(u"dbgGrup"_s, 1);
    ASSERT_EQ(Rows(u"dbgUrun"_s), 1);
    EXPECT_EQ(Cell(u"dbgUrun"_s, u"ADI"_s, 0), u"Ayran"_s);
    const QStringList tabs{u"Özellikleri"_s, u"Fiyatları"_s, u"Reçetesi"_s, u"Hareketleri"_s};
    for (int i = 0; i < tabs.size(); ++i)
        EXPECT_EQ(form->PageControl1->tabText(i), tabs[i]);
    // The cards above the pages; the groups left of the products, and no wider.
    const auto* cardsAndPages = Control<QSplitter>(u"splAna"_s);
    ASSERT_EQ(cardsAndPages->count(), 2);
    EXPECT_EQ(cardsAndPages->widget(0)->objectName(), u"pnlGrupKart"_s);
    EXPECT_EQ(cardsAndPages->widget(1), form->PageControl1);
    ASSERT_EQ(form->splGrupUrun->count(), 2);
    EXPECT_EQ(form->splGrupUrun->widget(0)->objectName(), u"pnlGrup"_s);
    EXPECT_EQ(form->splGrupUrun->widget(1)->objectName(), u"pnlUrun"_s);
    EXPECT_LE(form->splGrupUrun->sizes().value(0), form->splGrupUrun->sizes().value(1));
    // The recipe, and the stock list its rows look up, are read once its page is looked at.
    EXPECT_FALSE(Fdm().tRecete->Active());
    EXPECT_FALSE(Fdm().tLuStok->Active());
    ShowPage(kRecipe);
    EXPECT_TRUE(Fdm().tRecete->Active());
    EXPECT_TRUE(Fdm().tLuStok->Active());
    // So are the prices, with the department names they show.
    EXPECT_FALSE(Fdm().tUFiyat->Active());
    ShowPage(kPrices);
    EXPECT_TRUE(Fdm().tUFiyat->Active());
    EXPECT_TRUE(Fdm().tDepartL->Active());
}

// Pages never looked at and the department panel are made all at once for a walk over the
// window's controls, without reading their lists.
TEST_P(TFUrunGirisTest, EveryPartIsMadeForAWalkOverTheControls)
{
    Group(u"01"_s, u"Yemek"_s);
    Card(1, u"01"_s, u"0101"_s, u"Köfte"_s, 100, 10);
    TFUrunGiris* form = Show();
    const QStringList later = {u"dbgFiyat"_s, u"btnTumDepartmanlar"_s, u"dbgRecete"_s, u"navRecete"_s,
                               u"dbgIslem"_s, u"chkArsiv"_s, u"pnlDepartman"_s, u"lstDepartman"_s};
    for (const QString& name : later)
        EXPECT_EQ(form->findChild<QWidget*>(name), nullptr) << name.toStdString();
    form->MakeAllParts();
    for (const QString& name : later)
        EXPECT_NE(form->findChild<QWidget*>(name), nullptr) << name.toStdString();
    EXPECT_FALSE(Panel()->isVisible());
    EXPECT_FALSE(Fdm().tUFiyat->Active());
    EXPECT_FALSE(Fdm().tRecete->Active());
    EXPECT_FALSE(Fdm().tUrunIslem->Active());
    // Made early, a page still reads its rows when it is looked at.
    Ingredient(10, u"UN"_s, u"Un"_s, 2.5);
    Recipe(1, 10, 1);
    ShowPage(kRecipe);
    ASSERT_EQ(Rows(u"dbgRecete"_s), 1);
    EXPECT_EQ(Cell(u"dbgRecete"_s, u"STOKADI"_s, 0), u"Un"_s);
}

TEST_P(TFUrunGirisTest, NavigatorInsertShowsTheProposedCodeAndPostsTheCard)
{
    Group(u"01"_s, u"Yemek"_s);
    Card(1, u"01"_s, u"0101"_s, u"Köfte"_s, 100, 10);
    Card(2, u"01"_s, u"0102"_s, u"Sütlaç"_s, 20, 10);
    Show();
    Press(u"navUrunInsert"_s);
    EXPECT_EQ(Cell(u"dbgUrun"_s, u"KODU"_s), u"0103"_s);
    TypeInCell(u"dbgUrun"_s, u"ADI"_s, u"Kazandibi"_s);
    TypeInCell(u"dbgUrun"_s, u"SFIYAT1"_s, u"25"_s);
    Press(u"navUrunPost"_s);
    EXPECT_EQ(Fdm().tUrunKart->State(), dsBrowse);
    EXPECT_EQ(Stored(u"SELECT ADI FROM STOK WHERE KODU = '0103'"_s), u"Kazandibi"_s);
    EXPECT_EQ(Stored(u"SELECT GRUP FROM STOK WHERE KODU = '0103'"_s), u"01"_s);
    EXPECT_EQ(Stored(u"SELECT TURU FROM STOK WHERE KODU = '0103'"_s), u"Mamul"_s);
    EXPECT_EQ(Stored(u"SELECT EKKOD FROM STOK WHERE KODU = '0103'"_s), u"03"_s);
    EXPECT_EQ(Scalar(u"SELECT SFIYAT1 FROM STOK WHERE KODU = '0103'"_s).toDouble(), 25);

    // A code typed over the proposal is kept.
    Press(u"navUrunInsert"_s);
    EXPECT_EQ(Cell(u"dbgUrun"_s, u"KODU"_s), u"0104"_s);
    TypeInCell(u"dbgUrun"_s, u"KODU"_s, u"0150"_s);
    TypeInCell(u"dbgUrun"_s, u"ADI"_s, u"Revani"_s);
    Press(u"navUrunPost"_s);
    EXPECT_EQ(Codes(u"01"_s), (QStringList{u"0101"_s, u"0102"_s, u"0103"_s, u"0150"_s}));
    EXPECT_EQ(Rows(u"dbgUrun"_s), 4);
    EXPECT_TRUE(Dialogs().Errors().isEmpty()) << Dialogs().Errors().join(u'\n').toStdString();
}

// From the keyboard: Insert in the products adds a card with its code proposed and puts the
// cursor on its name, so the name is typed straight away.
TEST_P(TFUrunGirisTest, InsertKeyStartsANewCardAtItsName)
{
    Group(u"01"_s, u"Yemek"_s);
    Card(1, u"01"_s, u"0101"_s, u"Köfte"_s, 100, 10);
    Show();
    TDBGrid* products = Grid(u"dbgUrun"_s);
    products->setFocus();
    QTest::keyClick(products, Qt::Key_Insert);
    ASSERT_EQ(Fdm().tUrunKart->State(), dsInsert);
    EXPECT_EQ(products->currentIndex().column(), products->ColumnOfField(u"ADI"_s));
    EXPECT_TRUE(products->hasFocus());
    for (const QChar ch : u"Pilav"_s)
        QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_unknown, QString(ch), Qt::NoModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_TRUE(StillShown()) << "Enter in a cell never closes the window";
    // The new card stays open for its other cells until it is saved.
    EXPECT_EQ(Fdm().tUrunKart->State(), dsInsert);
    EXPECT_EQ(Fdm().tUrunKart->FieldByName(u"ADI"_s).AsString(), u"Pilav"_s);
    EXPECT_EQ(Stored(u"SELECT COUNT(*) FROM STOK WHERE KODU = '0102'"_s), u"0"_s);
    Press(u"navUrunPost"_s);
    EXPECT_EQ(Stored(u"SELECT ADI FROM STOK WHERE KODU = '0102'"_s), u"Pilav"_s);
}

// A tap on "Ekle" and the keys at once, as a person types a product: the code is proposed,
// the name takes the first keys, Tab leads on to the price; the first product of a new
// group too, at both usual screen sizes.
TEST_P(TFUrunGirisTest, KeysTypedRightAfterEkleGoIntoTheNameAfterTheProposedCode)
{
    Group(u"01"_s, u"Yemek"_s);
    TFUrunGiris* form = Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    TDBGrid* products = Grid(u"dbgUrun"_s);
    ASSERT_EQ(Rows(u"dbgUrun"_s), 0);
    const struct
    {
        QSize size;
        QString code;
        QString name;
    } cases[] = {{QSize(1366, 768), u"0101"_s, u"Pilav"_s}, {QSize(1024, 768), u"0102"_s, u"Ayran"_s}};
    for (const auto& [size, code, name] : cases) {
        SCOPED_TRACE(name.toStdString());
        form->setWindowState(form->windowState() & ~Qt::WindowMaximized);
        form->resize(size);
        QApplication::processEvents();
        Press(u"navUrunInsert"_s);
        ASSERT_EQ(Fdm().tUrunKart->State(), dsInsert);
        EXPECT_EQ(Cell(u"dbgUrun"_s, u"KODU"_s), code);
        TypeKeys(name, products);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        TypeKeys(u"25"_s, products);
        Press(u"navUrunPost"_s);
        EXPECT_EQ(Fdm().tUrunKart->State(), dsBrowse);
        EXPECT_EQ(Stored(u"SELECT ADI FROM STOK WHERE KODU = ?"_s, {code}), name);
        EXPECT_EQ(Scalar(u"SELECT SFIYAT1 FROM STOK WHERE KODU = ?"_s, {code}).toDouble(), 25);
    }
    EXPECT_TRUE(Dialogs().Errors().isEmpty()) << Dialogs().Errors().join(u'\n').toStdString();
}

// A number cell of the card emptied as a person does (its editor opened, the text rubbed
// out, Tab) is taken as no value, not refused as a malformed number.
TEST_P(TFUrunGirisTest, AnEmptiedNumberCellOfTheCardIsNoValue)
{
    Group(u"01"_s, u"Yemek"_s);
    Card(1, u"01"_s, u"0101"_s, u"Kofte"_s, 100, 10, 40, 30);
    TFUrunGiris* form = Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    TDBGrid* products = Grid(u"dbgUrun"_s);
    const struct
    {
        QSize size;
        QString field;
    } cases[] = {{QSize(1366, 768), u"MALIYET"_s}, {QSize(1024, 768), u"HEDEFCOST"_s}};
    for (const auto& [size, field] : cases) {
        SCOPED_TRACE(field.toStdString());
        form->setWindowState(form->windowState() & ~Qt::WindowMaximized);
        form->resize(size);
        QApplication::processEvents();
        RubOutCell(products, 0, field);
        if (Fdm().tUrunKart->State() != dsBrowse)
            Press(u"navUrunPost"_s);
        EXPECT_EQ(Fdm().tUrunKart->State(), dsBrowse);
        EXPECT_EQ(Scalar(u"SELECT COALESCE(%1, 0) FROM STOK WHERE STOKID = 1"_s.arg(field)).toDouble(), 0);
    }
    EXPECT_TRUE(Dialogs().Errors().isEmpty()) << Dialogs().Errors().join(u'\n').toStdString();
}

TEST_P(TFUrunGirisTest, GroupTypedInTheGridTakesItsOwnProducts)
{
    Group(u"01"_s, u"Yemek"_s);
    Card(1, u"01"_s, u"0101"_s, u"Köfte"_s, 100, 10);
    Show();
    Press(u"navGrupInsert"_s);
    TypeInCell(u"dbgGrup"_s, u"KODU"_s, u"02"_s);
    TypeInCell(u"dbgGrup"_s, u"ADI"_s, u"İçecek"_s);
    Press(u"navGrupPost"_s);
    EXPECT_EQ(Stored(u"SELECT ADI FROM STOKGRUP WHERE KODU = '02'"_s), u"İçecek"_s);
    EXPECT_EQ(Rows(u"dbgUrun"_s), 0);
    Press(u"navUrunInsert"_s);
    EXPECT_EQ(Cell(u"dbgUrun"_s, u"KODU"_s), u"0201"_s);
    TypeInCell(u"dbgUrun"_s, u"ADI"_s, u"Ayran"_s);
    Press(u"navUrunPost"_s);
    EXPECT_EQ(Codes(u"02"_s), QStringList{u"0201"_s});
    EXPECT_TRUE(Dialogs().Errors().isEmpty()) << Dialogs().Errors().join(u'\n').toStdString();
}

// Group codes with a quote and LIKE's wildcards, typed in the grid: each is stored as typed
// and proposes from its own products only.
TEST_P(TFUrunGirisTest, GroupCodesWithQuotesAndWildcardsProposeFromTheirOwnProducts)
{
    struct Case
    {
        QString group;
        QString proposal;
    };
    // Products of older groups: "1A07" looks like "1_" + "07" to an unescaped LIKE, "0'105"
    // belongs to "0'1", "1%AB" has no number after its group.
    Card(1, u"1A"_s, u"1A07"_s, u"Ara"_s);
    Card(2, u"0'1"_s, u"0'105"_s, u"Tırnak"_s);
    Card(3, u"1%"_s, u"1%AB"_s, u"Yüzde"_s);
    Show();
    for (const Case& c : {Case{u"0'1"_s, u"0'106"_s}, Case{u"1_"_s, u"1_01"_s}, Case{u"1%"_s, u"1%01"_s}}) {
        SCOPED_TRACE(c.group.toStdString());
        Press(u"navGrupInsert"_s);
        TypeInCell(u"dbgGrup"_s, u"KODU"_s, c.group);
        TypeInCell(u"dbgGrup"_s, u"ADI"_s, u"Grup "_s + c.group);
        Press(u"navGrupPost"_s);
        EXPECT_EQ(Stored(u"SELECT ADI FROM STOKGRUP WHERE KODU = ?"_s, {c.group}), u"Grup "_s + c.group);
        EXPECT_EQ(Fdm().tSGrup->FieldByName(u"KODU"_s).AsString(), c.group);
        Press(u"navUrunInsert"_s);
        EXPECT_EQ(Cell(u"dbgUrun"_s, u"KODU"_s), c.proposal);
        Press(u"navUrunCancel"_s);
    }
    EXPECT_TRUE(Dialogs().Errors().isEmpty()) << Dialogs().Errors().join(u'\n').toStdString();
}

// What the sales screen needs of a product is chosen from lists: the income group by name,
// the order group and the POS type from their fixed items.
TEST_P(TFUrunGirisTest, SalesColumnsAreChosenFromTheirLists)
{
    Main().Exec(u"INSERT INTO GELIRGRUP (KODU, ADI) VALUES ('YEM', 'Yemekler'), ('ICE', 'İçecekler')"_s);
    Group(u"01"_s, u"Yemek"_s);
    Card(1, u"01"_s, u"0101"_s, u"Ayran"_s, 20, 10);
    Show();
    ChooseInCell(u"dbgUrun"_s, u"GGRUPADI"_s, u"İçecekler"_s);
    ChooseInCell(u"dbgUrun"_s, u"HYERI"_s, u"3"_s);
    ChooseInCell(u"dbgUrun"_s, u"POSTURU"_s, u"1"_s);
    EXPECT_EQ(Stored(u"SELECT GGRUP FROM STOK WHERE STOKID = 1"_s), u"ICE"_s);
    EXPECT_EQ(Scalar(u"SELECT HYERI FROM STOK WHERE STOKID = 1"_s).toInt(), 3);
    EXPECT_EQ(Stored(u"SELECT POSTURU FROM STOK WHERE STOKID = 1"_s), u"1"_s);
    EXPECT_EQ(Cell(u"dbgUrun"_s, u"GGRUPADI"_s, 0), u"İçecekler"_s);
    EXPECT_EQ(Fdm().tUrunKart->State(), dsBrowse);
    EXPECT_TRUE(Dialogs().Errors().isEmpty()) << Dialogs().Errors().join(u'\n').toStdString();
}

// A new site's income groups are made in the general tables, maybe while the product window
// was already opened once: its next opening offers them.
TEST_P(TFUrunGirisTest, IncomeGroupsAddedSinceTheLastOpeningAreOffered)
{
    Group(u"01"_s, u"Yemek"_s);
    Card(1, u"01"_s, u"0101"_s, u"Ayran"_s, 20, 10);
    Show()->close();
    delete mShown.data();
    Main().Exec(u"INSERT INTO GELIRGRUP (KODU, ADI) VALUES ('ICE', 'İçecekler')"_s);
    Show();
    ChooseInCell(u"dbgUrun"_s, u"GGRUPADI"_s, u"İçecekler"_s);
    EXPECT_EQ(Stored(u"SELECT GGRUP FROM STOK WHERE STOKID = 1"_s), u"ICE"_s);
    EXPECT_TRUE(Dialogs().Errors().isEmpty()) << Dialogs().Errors().join(u'\n').toStdString();
}

TEST_P(TFUrunGirisTest, GroupWithProductsIsNotDeletedAnEmptyOneIs)
{
    Group(u"01"_s, u"Yemek"_s);
    Group(u"02"_s, u"Boş"_s);
    Card(1, u"01"_s, u"0101"_s, u"Köfte"_s, 100, 10);
    Show();
    Dialogs().QueueConfirm(true);
    Press(u"navGrupDelete"_s);
    EXPECT_EQ(Dialogs().Errors(),
              QStringList{u"01 Kodlu Karta Ait Stok Kartları Bulunmaktadır; Grup Kartıni Silemezsiniz"_s});
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM STOKGRUP"_s), 2);
    EXPECT_EQ(Rows(u"dbgGrup"_s), 2);

    ChooseRow(u"dbgGrup"_s, 1);
    Dialogs().QueueConfirm(true);
    Press(u"navGrupDelete"_s);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM STOKGRUP"_s), 1);
    EXPECT_EQ(Rows(u"dbgGrup"_s), 1);
    EXPECT_EQ(Dialogs().Errors().size(), 1);
}

// F11 on the products: the halls ticked by whole codes; space ticks, Enter writes and posts.
TEST_P(TFUrunGirisTest, DepartmentPanelTicksWholeCodesAndEnterWritesThem)
{
    Hall(u"01"_s, u"Restoran"_s);
    Hall(u"010"_s, u"Teras"_s);
    Hall(u"03"_s, u"Bar"_s);
    Group(u"01"_s, u"Yemek"_s);
    Card(1, u"01"_s, u"0101"_s, u"Köfte"_s, 100, 10);
    Main().Exec(u"UPDATE STOK SET SDEPART = '010' WHERE STOKID = 1"_s);
    Show();
    EXPECT_FALSE(PanelMade());
    Grid(u"dbgUrun"_s)->setFocus();
    QTest::keyClick(Grid(u"dbgUrun"_s), Qt::Key_F11);
    ASSERT_TRUE(Panel()->isVisible());
    ASSERT_EQ(DepartmentList()->count(), 3);
    EXPECT_EQ(DepartmentList()->item(0)->text(), u"01:Restoran"_s);
    EXPECT_EQ(DepartmentList()->item(1)->text(), u"010:Teras"_s);
    EXPECT_EQ(DepartmentList()->item(2)->text(), u"03:Bar"_s);
    EXPECT_EQ(Ticks(), (QList<bool>{false, true, false})) << "\"01\" is not ticked by \"010\"";

    QTest::keyClick(DepartmentList(), Qt::Key_Space);
    QTest::keyClick(DepartmentList(), Qt::Key_Down);
    QTest::keyClick(DepartmentList(), Qt::Key_Space);
    QTest::keyClick(DepartmentList(), Qt::Key_Down);
    QTest::keyClick(DepartmentList(), Qt::Key_Space);
    EXPECT_EQ(Ticks(), (QList<bool>{true, false, true}));
    QTest::keyClick(DepartmentList(), Qt::Key_Return);
    EXPECT_FALSE(Panel()->isVisible());
    EXPECT_TRUE(StillShown());
    EXPECT_EQ(Stored(u"SELECT SDEPART FROM STOK WHERE STOKID = 1"_s), u"01,03"_s);
    EXPECT_EQ(Fdm().tUrunKart->State(), dsBrowse);
    EXPECT_EQ(Cell(u"dbgUrun"_s, u"SDEPART"_s, 0), u"01,03"_s);
    EXPECT_TRUE(Dialogs().Errors().isEmpty()) << Dialogs().Errors().join(u'\n').toStdString();
}

// Without a keyboard: "Satış Departmanları" beside the hint opens the same list as F11, and
// taps tick and write it.
TEST_P(TFUrunGirisTest, TheDepartmentListIsATapAwayBesideItsHint)
{
    Hall(u"01"_s, u"Restoran"_s);
    Hall(u"03"_s, u"Bar"_s);
    Group(u"01"_s, u"Yemek"_s);
    Card(1, u"01"_s, u"0101"_s, u"Köfte"_s, 100, 10);
    Show();
    auto* button = Control<QPushButton>(u"btnSatisDepartmanlari"_s);
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isVisible());
    EXPECT_EQ(button->parentWidget(), Control<QLabel>(u"lblF11"_s)->parentWidget()) << "beside its hint";
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(PanelMade() && Panel()->isVisible());
    ASSERT_EQ(DepartmentList()->count(), 2);
    EXPECT_EQ(DepartmentList()->item(1)->text(), u"03:Bar"_s);
    QListWidget* list = DepartmentList();
    QStyleOptionViewItem option;
    option.initFrom(list->viewport());
    option.rect = list->visualItemRect(list->item(1));
    option.features |= QStyleOptionViewItem::HasCheckIndicator;
    const QRect box = list->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, list);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, box.center());
    EXPECT_EQ(Ticks(), (QList<bool>{false, true}));
    QTest::mouseClick(Control<QPushButton>(u"btnAktar"_s), Qt::LeftButton);
    EXPECT_FALSE(Panel()->isVisible());
    EXPECT_EQ(Stored(u"SELECT SDEPART FROM STOK WHERE STOKID = 1"_s), u"03"_s);
}

// One tap on a department's text ticks it, or takes the tick away, as a tap on its box does;
// at both usual screen sizes.
TEST_P(TFUrunGirisTest, OneTapOnADepartmentsTextTicksIt)
{
    Hall(u"01"_s, u"Restoran"_s);
    Hall(u"03"_s, u"Bar"_s);
    Group(u"01"_s, u"Yemek"_s);
    Card(1, u"01"_s, u"0101"_s, u"Kofte"_s, 100, 10);
    TFUrunGiris* form = Show();
    // Where the style draws the row's box or its text.
    const auto part = [this](int row, QStyle::SubElement element) {
        QListWidget* list = DepartmentList();
        QStyleOptionViewItem option;
        option.initFrom(list->viewport());
        option.rect = list->visualItemRect(list->item(row));
        option.features |= QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
        option.text = list->item(row)->text();
        return list->style()->subElementRect(element, &option, list);
    };
    const auto tapText = [&](int row) {
        const QRect text = part(row, QStyle::SE_ItemViewItemText);
        QTest::mouseClick(DepartmentList()->viewport(), Qt::LeftButton, {},
                          QPoint(text.left() + text.height(), text.center().y()));
    };
    const auto tapBox = [&](int row) {
        QTest::mouseClick(DepartmentList()->viewport(), Qt::LeftButton, {},
                          part(row, QStyle::SE_ItemViewItemCheckIndicator).center());
    };
    const struct
    {
        QSize size;
        QList<bool> ticked;
        QString stored;
    } cases[] = {{QSize(1366, 768), {false, true}, u"03"_s}, {QSize(1024, 768), {true, false}, u"01"_s}};
    for (const auto& [size, ticked, stored] : cases) {
        SCOPED_TRACE(stored.toStdString());
        form->setWindowState(form->windowState() & ~Qt::WindowMaximized);
        form->resize(size);
        QApplication::processEvents();
        QTest::mouseClick(Control<QPushButton>(u"btnSatisDepartmanlari"_s), Qt::LeftButton);
        ASSERT_TRUE(PanelMade() && Panel()->isVisible());
        ASSERT_EQ(DepartmentList()->count(), 2);
        const QList<bool> before = Ticks();
        // Each row turned by its text, then both back and forth again: by text and by box.
        for (int row = 0; row < 2; ++row) {
            if (before[row] != ticked[row])
                tapText(row);
        }
        EXPECT_EQ(Ticks(), ticked);
        tapText(0);
        tapBox(0);
        tapBox(1);
        tapText(1);
        EXPECT_EQ(Ticks(), ticked) << "each tap turns its row once";
        QTest::mouseClick(Control<QPushButton>(u"btnAktar"_s), Qt::LeftButton);
        EXPECT_FALSE(Panel()->isVisible());
        EXPECT_EQ(Stored(u"SELECT SDEPART FROM STOK WHERE STOKID = 1"_s), stored);
    }
}

TEST_P(TFUrunGirisTest, DepartmentPanelEscLeavesTheProductAsItWas)
{
    Hall(u"01"_s, u"Restoran"_s);
    Hall(u"03"_s, u"Bar"_s);
    Group(u"01"_s, u"Yemek"_s);
    Card(1, u"01"_s, u"0101"_s, u"Köfte"_s, 100, 10);
    Main().Exec(u"UPDATE STOK SET SDEPART = '03' WHERE STOKID = 1"_s);
    Show();
    QTest::keyClick(Grid(u"dbgUrun"_s), Qt::Key_F11);
    ASSERT_TRUE(Panel()->isVisible());
    QTest::keyClick(DepartmentList(), Qt::Key_Space);
    QTest::keyClick(DepartmentList(), Qt::Key_Escape);
    EXPECT_FALSE(Panel()->isVisible());
    EXPECT_TRUE(StillShown()) << "Esc closes the panel, not the window";
    EXPECT_EQ(Stored(u"SELECT SDEPART FROM STOK WHERE STOKID = 1"_s), u"03"_s);
    EXPECT_EQ(Fdm().tUrunKart->State(), dsBrowse);
}

TEST_P(TFUrunGirisTest, DepartmentPanelClosesWhenAnotherProductIsChosen)
{
    Hall(u"01"_s, u"Restoran"_s);
    Group(u"01"_s, u"Yemek"_s);
    Card(1, u"01"_s, u"0101"_s, u"Köfte"_s, 100, 10);
    Card(2, u"01"_s, u"0102"_s, u"Pilav"_s, 40, 10);
    Show();
    QTest::keyClick(Grid(u"dbgUrun"_s), Qt::Key_F11);
    ASSERT_TRUE(Panel()->isVisible());
    EXPECT_EQ(Control<QLabel>(u"lblUrun"_s)->text(), u"0101  Köfte"_s);
    QTest::keyClick(DepartmentList(), Qt::Key_Space);
    ChooseRow(u"dbgUrun"_s, 1);
    EXPECT_FALSE(Panel()->isVisible());
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM STOK WHERE SDEPART IS NOT NULL AND SDEPART <> ''"_s), 0);
}

TEST_P(TFUrunGirisTest, DepartmentPanelNeedsAProduct)
{
    Hall(u"01"_s, u"Restoran"_s);
    Group(u"01"_s, u"Yemek"_s);
    Show();
    QTest::keyClick(Grid(u"dbgUrun"_s), Qt::Key_F11);
    EXPECT_FALSE(PanelMade() && Panel()->isVisible());
}

TEST_P(TFUrunGirisTest, AllDepartmentsButtonAddsTheMissingPricesOnce)
{
    Hall(u"01"_s, u"Restoran"_s);
    Hall(u"03"_s, u"Bar"_s);
    Group(u"01"_s, u"Yemek"_s);
    Card(1, u"01"_s, u"0101"_s, u"Köfte"_s, 100, 10);
    Show();
    ShowPage(kPrices);
    EXPECT_EQ(Rows(u"dbgFiyat"_s), 0);
    Press(u"btnTumDepartmanlar"_s);
    ASSERT_EQ(Rows(u"dbgFiyat"_s), 2);
    EXPECT_EQ(Cell(u"dbgFiyat"_s, u"DEPART"_s, 0), u"01"_s);
    EXPECT_EQ(Cell(u"dbgFiyat"_s, u"DEPTADI"_s, 0), u"Restoran"_s);
    EXPECT_EQ(Cell(u"dbgFiyat"_s, u"DEPART"_s, 1), u"03"_s);
    EXPECT_EQ(Scalar(u"SELECT SUM(FIYAT) FROM UFIYAT WHERE STOKID = 1"_s).toDouble(), 200);
    Press(u"btnTumDepartmanlar"_s);
    EXPECT_EQ(Rows(u"dbgFiyat"_s), 2);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM UFIYAT"_s), 2);
}

TEST_P(TFUrunGirisTest, RecipeRowTypedByCodeShowsItsCostAndTheCardsCost)
{
    Ingredient(10, u"UN"_s, u"Un"_s, 2.5);
    Group(u"01"_s, u"Tatlı"_s);
    Card(1, u"01"_s, u"0101"_s, u"Kek"_s, 50, 10);
    Show();
    ShowPage(kRecipe);
    Press(u"navReceteInsert"_s);
    TypeInCell(u"dbgRecete"_s, u"STOKKODU"_s, u"UN"_s);
    EXPECT_EQ(Cell(u"dbgRecete"_s, u"STOKADI"_s), u"Un"_s);
    TypeInCell(u"dbgRecete"_s, u"ORAN"_s, u"4"_s);
    Press(u"navRecetePost"_s);
    EXPECT_EQ(Fdm().tRecete->State(), dsBrowse);
    EXPECT_EQ(Cell(u"dbgRecete"_s, u"MALIYET"_s, 0), u"10"_s);
    EXPECT_EQ(Scalar(u"SELECT MALIYET FROM STOK WHERE STOKID = 1"_s).toDouble(), 10);
    EXPECT_EQ(Scalar(u"SELECT URUNID FROM RECETE"_s).toInt(), 1);
    EXPECT_EQ(Scalar(u"SELECT STOKID FROM RECETE"_s).toInt(), 10);
    EXPECT_EQ(Cell(u"dbgUrun"_s, u"MALIYET"_s, 0), u"10,00"_s) << "money with its two decimals";
    EXPECT_TRUE(Dialogs().Errors().isEmpty()) << Dialogs().Errors().join(u'\n').toStdString();
}

TEST_P(TFUrunGirisTest, UnknownIngredientCodeIsRefusedWithItsMessage)
{
    Group(u"01"_s, u"Tatlı"_s);
    Card(1, u"01"_s, u"0101"_s, u"Kek"_s, 50, 10);
    Show();
    ShowPage(kRecipe);
    Press(u"navReceteInsert"_s);
    TypeInCell(u"dbgRecete"_s, u"STOKKODU"_s, u"YOK"_s);
    EXPECT_EQ(Dialogs().Errors(), QStringList{u"YOK: Stok Kodu Tanımsız"_s});
    Press(u"navReceteCancel"_s);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM RECETE"_s), 0);
}

TEST_P(TFUrunGirisTest, CostPercentAndTargetPriceColumns)
{
    Group(u"01"_s, u"Yemek"_s);
    // Cost 27 of 108 with VAT 8 is 27 % of the net price; a 30 % target on cost 30 is 108.
    Card(1, u"01"_s, u"0101"_s, u"Köfte"_s, 108, 8, 27, 0);
    Card(2, u"01"_s, u"0102"_s, u"Pilav"_s, 0, 8, 30, 30);
    Show();
    EXPECT_EQ(Cell(u"dbgUrun"_s, u"GCOST"_s, 0), u"27"_s);
    EXPECT_EQ(Cell(u"dbgUrun"_s, u"HEDEFFIYAT"_s, 1), u"108,00"_s);
    EXPECT_EQ(Cell(u"dbgUrun"_s, u"GCOST"_s, 1), u""_s) << "no price, no cost percent";
}

TEST_P(TFUrunGirisTest, OptionAddedInTheGridIsWrittenWithTheProductsIdAndCode)
{
    Group(u"01"_s, u"Yemek"_s);
    Card(1, u"01"_s, u"0101"_s, u"Köfte"_s, 100, 10);
    Show();
    Press(u"navOzellikInsert"_s);
    TypeInCell(u"dbgOzellik"_s, u"ADI"_s, u"Acılı"_s);
    TypeInCell(u"dbgOzellik"_s, u"FIYATI"_s, u"5"_s);
    Press(u"navOzellikPost"_s);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM OZELLIK WHERE STOKID = 1 AND KODU = '0101' AND ADI = ?"_s, {u"Acılı"_s}),
              1);
    EXPECT_EQ(Scalar(u"SELECT FIYATI FROM OZELLIK WHERE STOKID = 1"_s).toDouble(), 5);
    EXPECT_EQ(Rows(u"dbgOzellik"_s), 1);
    EXPECT_TRUE(Dialogs().Errors().isEmpty()) << Dialogs().Errors().join(u'\n').toStdString();
}

// Every list of the window typed into as a person does: "Ekle", a tap on each cell, the keys
// at once, "Kaydet" while the last cell's editor is still open. Every key is kept (a leading
// capital included), each new row comes at the end, and the department panel then works on
// the card just added, wherever the list's order put it.
TEST_P(TFUrunGirisTest, EveryListIsTypedIntoAsAPersonDoes)
{
    Hall(u"01"_s, u"Restoran"_s);
    Group(u"01"_s, u"Yemek"_s);
    Card(1, u"01"_s, u"0101"_s, u"Kofte"_s, 100, 10);
    TFUrunGiris* form = Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    const auto add = [this](const QString& list, const QList<std::pair<QString, QString>>& cells) {
        SCOPED_TRACE(list.toStdString());
        TDBGrid* grid = Grid(u"dbg"_s + list);
        Press(u"nav"_s + list + u"Insert"_s);
        const int row = grid->DataSet()->RecNo() - 1;
        EXPECT_EQ(row, grid->DataSet()->RecordCount() - 1) << "a new row comes at the end";
        for (const auto& [field, text] : cells) {
            TapCell(grid, row, field);
            TypeKeys(text, grid);
        }
        Press(u"nav"_s + list + u"Post"_s);
        EXPECT_EQ(grid->DataSet()->State(), dsBrowse);
    };

    add(u"Grup"_s, {{u"KODU"_s, u"02"_s}, {u"ADI"_s, u"Icecek"_s}});
    EXPECT_EQ(Stored(u"SELECT ADI FROM STOKGRUP WHERE KODU = '02'"_s), u"Icecek"_s);
    ASSERT_EQ(Fdm().tSGrup->FieldByName(u"KODU"_s).AsString(), u"02"_s);
    add(u"Urun"_s, {{u"ADI"_s, u"Ayran"_s}, {u"SFIYAT1"_s, u"20"_s}});
    EXPECT_EQ(Stored(u"SELECT ADI FROM STOK WHERE GRUP = '02'"_s), u"Ayran"_s);
    EXPECT_EQ(Scalar(u"SELECT SFIYAT1 FROM STOK WHERE GRUP = '02'"_s).toDouble(), 20);
    const int ayran = Count(u"SELECT STOKID FROM STOK WHERE GRUP = '02'"_s);
    ASSERT_GT(ayran, 0);

    add(u"Ozellik"_s, {{u"ADI"_s, u"Buzlu"_s}, {u"FIYATI"_s, u"2"_s}});
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM OZELLIK WHERE ADI = 'Buzlu' AND FIYATI = 2 AND STOKID = ?"_s, {ayran}),
              1);
    ShowPage(kPrices);
    add(u"Fiyat"_s, {{u"DEPART"_s, u"01"_s}, {u"FIYAT"_s, u"25"_s}});
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM UFIYAT WHERE DEPART = '01' AND FIYAT = 25 AND STOKID = ?"_s, {ayran}), 1);

    // A card whose code sorts it before the others: the panel ticks its departments.
    ChooseRow(u"dbgGrup"_s, 0);
    ASSERT_EQ(Fdm().tSGrup->FieldByName(u"KODU"_s).AsString(), u"01"_s);
    add(u"Urun"_s, {{u"KODU"_s, u"0100"_s}, {u"ADI"_s, u"Corba"_s}});
    ASSERT_EQ(Stored(u"SELECT ADI FROM STOK WHERE KODU = '0100'"_s), u"Corba"_s);
    EXPECT_EQ(Fdm().tUrunKart->FieldByName(u"KODU"_s).AsString(), u"0100"_s) << "the list stays on the card added";
    Grid(u"dbgUrun"_s)->setFocus();
    QTest::keyClick(Grid(u"dbgUrun"_s), Qt::Key_F11);
    ASSERT_TRUE(Panel()->isVisible());
    QTest::keyClick(DepartmentList(), Qt::Key_Space);
    QTest::keyClick(DepartmentList(), Qt::Key_Return);
    EXPECT_EQ(Stored(u"SELECT SDEPART FROM STOK WHERE KODU = '0100'"_s), u"01"_s);
    EXPECT_EQ(Stored(u"SELECT COALESCE(SDEPART, '') FROM STOK WHERE KODU = '0101'"_s), QString());
    EXPECT_TRUE(Dialogs().Errors().isEmpty()) << Dialogs().Errors().join(u'\n').toStdString();
}

// Closing with a new card not yet saved asks; the answer decides what becomes of it.
TEST_P(TFUrunGirisTest, ClosingWithAPendingCardAsks)
{
    struct Case
    {
        Dialogs::Answer answer;
        bool stays;
        QStringList codes;
    };
    Group(u"01"_s, u"Yemek"_s);
    Card(1, u"01"_s, u"0101"_s, u"Köfte"_s, 100, 10);
    for (const Case& c : {Case{Dialogs::Answer::Cancel, true, {u"0101"_s}}, Case{Dialogs::Answer::No, false, {u"0101"_s}},
                          Case{Dialogs::Answer::Yes, false, {u"0101"_s, u"0102"_s}}}) {
        SCOPED_TRACE(int(c.answer));
        Dialogs().Clear();
        delete mShown.data();
        Show();
        Press(u"navUrunInsert"_s);
        EXPECT_EQ(Fdm().tUrunKart->State(), dsInsert);
        Dialogs().QueueAnswer(c.answer);
        Press(u"btnKapat"_s);
        EXPECT_EQ(Dialogs().Questions(), QStringList{u"Kaydedilmemiş değişiklikler kaydedilsin mi ?"_s});
        EXPECT_EQ(StillShown(), c.stays);
        EXPECT_EQ(Codes(u"01"_s), c.codes);
        if (c.stays) {
            EXPECT_EQ(Fdm().tUrunKart->State(), dsInsert) << "the new card is still there to finish";
            Press(u"navUrunCancel"_s);
        } else {
            EXPECT_FALSE(Fdm().tUrunKart->Active());
            EXPECT_FALSE(Fdm().tSGrup->Active());
        }
    }
}

TEST_P(TFUrunGirisTest, ClosingWithoutEditsAsksNothing)
{
    Group(u"01"_s, u"Yemek"_s);
    Card(1, u"01"_s, u"0101"_s, u"Köfte"_s, 100, 10);
    Show();
    Press(u"btnKapat"_s);
    EXPECT_FALSE(StillShown());
    EXPECT_TRUE(Dialogs().Questions().isEmpty());
    EXPECT_FALSE(Fdm().tUrunKart->Active());
}

TEST_P(TFUrunGirisTest, MovementsPageShowsLiveOrArchivedRows)
{
    Group(u"01"_s, u"Yemek"_s);
    Card(1, u"01"_s, u"0101"_s, u"Köfte"_s, 100, 10);
    Main().Exec(u"INSERT INTO URUNISL (KODU, ADET, FIYAT) VALUES ('0101', 2, 100)"_s);
    Main().Exec(u"INSERT INTO URUNARSV (KODU, ADET, FIYAT) VALUES ('0101', 1, 90)"_s);
    Main().Exec(u"INSERT INTO URUNARSV (KODU, ADET, FIYAT) VALUES ('0101', 3, 90)"_s);
    TFUrunGiris* form = Show();
    EXPECT_FALSE(Fdm().tUrunIslem->Active());
    ShowPage(3);
    EXPECT_TRUE(Fdm().tUrunIslem->Active());
    EXPECT_EQ(Rows(u"dbgIslem"_s), 1);
    EXPECT_TRUE(Grid(u"dbgIslem"_s)->ReadOnly());
    form->chkArsiv->setChecked(true);
    EXPECT_EQ(Rows(u"dbgIslem"_s), 2);
    EXPECT_FALSE(Fdm().tUrunIslem->Active());
}

TEST_P(TFUrunGirisTest, PagesMadeOnTheirFirstLookShowTheProductInHand)
{
    Hall(u"01"_s, u"Restoran"_s);
    Hall(u"03"_s, u"Bar"_s);
    Ingredient(10, u"UN"_s, u"Un"_s, 2.5);
    Ingredient(11, u"SUT"_s, u"Süt"_s, 1);
    Group(u"01"_s, u"Yemek"_s);
    Group(u"02"_s, u"Tatlı"_s);
    Card(1, u"01"_s, u"0101"_s, u"Köfte"_s, 100, 10);
    Card(2, u"02"_s, u"0201"_s, u"Sütlaç"_s, 20, 10);
    Card(3, u"02"_s, u"0202"_s, u"Kek"_s, 30, 10);
    Recipe(1, 10, 1);
    Recipe(3, 10, 2);
    Recipe(3, 11, 3);
    for (const auto& [depart, stokId, price] : {std::tuple{u"01"_s, 1, 110.0}, std::tuple{u"03"_s, 3, 35.0}})
        Main().Exec(u"INSERT INTO UFIYAT (DEPART, STOKID, FIYAT, DOVIZK) VALUES (?, ?, ?, 'TL')"_s,
                    {depart, stokId, price});
    TFUrunGiris* form = Show();
    // The pages are made once they are first looked at, after the move to another product.
    ChooseRow(u"dbgGrup"_s, 1);
    ASSERT_EQ(Rows(u"dbgUrun"_s), 2);
    ChooseRow(u"dbgUrun"_s, 1);
    ASSERT_EQ(Cell(u"dbgUrun"_s, u"ADI"_s), u"Kek"_s);

    ShowPage(kPrices);
    ASSERT_EQ(Rows(u"dbgFiyat"_s), 1);
    EXPECT_EQ(Cell(u"dbgFiyat"_s, u"DEPART"_s, 0), u"03"_s);
    EXPECT_EQ(Cell(u"dbgFiyat"_s, u"DEPTADI"_s, 0), u"Bar"_s);
    EXPECT_TRUE(Grid(u"dbgFiyat"_s)->isVisible());
    EXPECT_TRUE(form->btnTumDepartmanlar->isVisible());

    ShowPage(kRecipe);
    ASSERT_EQ(Rows(u"dbgRecete"_s), 2);
    EXPECT_EQ(Cell(u"dbgRecete"_s, u"STOKADI"_s, 0), u"Un"_s);
    EXPECT_EQ(Cell(u"dbgRecete"_s, u"STOKADI"_s, 1), u"Süt"_s);
    EXPECT_TRUE(Control<QWidget>(u"navReceteInsert"_s)->isVisible());

    // Made once: back on a page, its controls follow the product in hand.
    ChooseRow(u"dbgUrun"_s, 0);
    EXPECT_EQ(Rows(u"dbgRecete"_s), 0);
    ShowPage(kPrices);
    EXPECT_EQ(Rows(u"dbgFiyat"_s), 0);
    ChooseRow(u"dbgGrup"_s, 0);
    EXPECT_EQ(Rows(u"dbgFiyat"_s), 1);
    EXPECT_EQ(Cell(u"dbgFiyat"_s, u"DEPART"_s, 0), u"01"_s);
    EXPECT_EQ(form->findChildren<TDBGrid*>(u"dbgFiyat"_s).size(), 1);
}

// The first page's list is made once the window is on screen, before the window is painted.
TEST_P(TFUrunGirisTest, FirstPageListIsThereAtTheFirstPaint)
{
    Group(u"01"_s, u"Yemek"_s);
    Card(1, u"01"_s, u"0101"_s, u"Köfte"_s, 100, 10);
    auto* form = new TFUrunGiris;
    mShown = form;
    form->setResult(-1);
    QWidget* options = form->PageControl1->widget(0);
    bool listAtFirstPaint = false;
    bool painted = false;
    EventSpy spy(options, QEvent::Paint, [&] {
        if (!painted)
            listAtFirstPaint = form->dbgOzellik != nullptr;
        painted = true;
    });
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    QTRY_VERIFY(painted);
    EXPECT_TRUE(listAtFirstPaint);
    ASSERT_NE(form->dbgOzellik, nullptr);
    EXPECT_TRUE(form->dbgOzellik->isVisible());
}

// A page chosen before the window is first painted is made in place of the first; the first
// is made when it is looked at, laid out as it would have been from the start, its navigator
// working its list.
TEST_P(TFUrunGirisTest, FirstPageChosenAwayBeforeItIsPaintedIsMadeWhenLookedAt)
{
    Group(u"01"_s, u"Yemek"_s);
    Card(1, u"01"_s, u"0101"_s, u"Köfte"_s, 100, 10);
    Main().Exec(u"INSERT INTO OZELLIK (KODU, ADI, FIYATI, STOKID) VALUES ('0101', 'Acılı', 5, 1)"_s);
    auto* form = new TFUrunGiris;
    mShown = form;
    form->setResult(-1);
    form->show();
    QWidget* options = form->PageControl1->widget(0);
    const QSize asked = options->sizeHint();
    ShowPage(kRecipe);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    QApplication::processEvents();
    const QList<int> split = Control<QSplitter>(u"splAna"_s)->sizes();
    EXPECT_EQ(form->dbgOzellik, nullptr);
    ASSERT_NE(form->dbgRecete, nullptr);
    EXPECT_TRUE(form->dbgRecete->isVisible());

    ShowPage(0);
    ASSERT_NE(form->dbgOzellik, nullptr);
    EXPECT_TRUE(form->dbgOzellik->isVisible());
    EXPECT_EQ(options->sizeHint(), asked);
    EXPECT_EQ(Control<QSplitter>(u"splAna"_s)->sizes(), split);
    ASSERT_EQ(Rows(u"dbgOzellik"_s), 1);
    EXPECT_EQ(Cell(u"dbgOzellik"_s, u"ADI"_s, 0), u"Acılı"_s);

    // Tab goes from the page's tab to the list, then its navigator, then the window's button.
    QList<QWidget*> chain;
    for (QWidget* next = form->PageControl1->tabBar(); next != form->btnKapat && next != form;
         next = next->nextInFocusChain())
        chain.append(next);
    const qsizetype list = chain.indexOf(form->dbgOzellik);
    EXPECT_GE(list, 0);
    EXPECT_GT(chain.indexOf(Control<QWidget>(u"navOzellikInsert"_s)), list);

    Press(u"navOzellikInsert"_s);
    ASSERT_EQ(Fdm().tOzellik->State(), dsInsert);
    EXPECT_EQ(form->dbgOzellik->currentIndex().column(), form->dbgOzellik->ColumnOfField(u"ADI"_s));
    EXPECT_TRUE(form->dbgOzellik->hasFocus());
    TypeInCell(u"dbgOzellik"_s, u"ADI"_s, u"Tatlı"_s);
    Press(u"navOzellikPost"_s);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM OZELLIK WHERE STOKID = 1"_s), 2);
    EXPECT_TRUE(Dialogs().Errors().isEmpty()) << Dialogs().Errors().join(u'\n').toStdString();
}

// Tab reaches a page's controls from the page's tab, before the window's button, on every
// page, whenever the page was made.
TEST_P(TFUrunGirisTest, TabReachesEveryPagesControlsBeforeTheWindowsButton)
{
    Group(u"01"_s, u"Yemek"_s);
    Card(1, u"01"_s, u"0101"_s, u"Köfte"_s, 100, 10);
    auto* form = Show();
    for (int page : {kPrices, kRecipe, 3, 0}) {
        SCOPED_TRACE(page);
        ShowPage(page);
        QList<QWidget*> chain;
        for (QWidget* next = form->PageControl1->tabBar()->nextInFocusChain();
             next != form->btnKapat && next != form->PageControl1->tabBar(); next = next->nextInFocusChain())
            chain.append(next);
        int reachable = 0;
        for (QWidget* control : form->PageControl1->widget(page)->findChildren<QWidget*>()) {
            if (!control->isVisibleTo(form) || !(control->focusPolicy() & Qt::TabFocus))
                continue;
            ++reachable;
            EXPECT_TRUE(chain.contains(control)) << qPrintable(control->objectName());
        }
        EXPECT_GT(reachable, 0);
    }
}

// The boxes keep their measured least size; it follows their caption, font and style as a
// plain box's would.
TEST_P(TFUrunGirisTest, BoxesLeastSizeFollowsCaptionFontAndStyle)
{
    Show();
    auto* box = Control<QGroupBox>(u"pnlGrup"_s);
    const std::unique_ptr<QStyle> windows(QStyleFactory::create(u"Windows"_s));
    ASSERT_NE(windows, nullptr);
    const struct
    {
        const char* change;
        std::function<void()> apply;
    } changes[] = {
        {"as shown", [] {}},
        {"long caption", [&] { box->setTitle(QString(120, u'W')); }},
        {"larger font", [&] {
             QFont font = box->font();
             font.setPointSize(font.pointSize() * 2);
             box->setFont(font);
         }},
        {"Windows style", [&] { box->setStyle(windows.get()); }},
        {"short caption", [&] { box->setTitle(u"G"_s); }},
    };
    for (const auto& change : changes) {
        change.apply();
        EXPECT_EQ(box->minimumSizeHint(), box->QGroupBox::minimumSizeHint()) << change.change;
    }
    box->setStyle(nullptr);
}

TEST_P(TFUrunGirisTest, PagesMadeLaterHaveTheirCaptionsTranslated)
{
    Group(u"01"_s, u"Yemek"_s);
    Card(1, u"01"_s, u"0101"_s, u"Köfte"_s, 100, 10);
    FakeLanguageDictionary language([](const QString& text) {
        if (text == u"Tüm Departmanları Ekle"_s)
            return u"Add every outlet"_s;
        if (text == u"Arşiv"_s)
            return u"Archive"_s;
        return QString();
    });
    TranslationActive = true;
    TFUrunGiris* form = Show();
    ShowPage(kPrices);
    EXPECT_EQ(form->btnTumDepartmanlar->text(), u"Add every outlet"_s);
    ShowPage(3);
    EXPECT_EQ(form->chkArsiv->text(), u"Archive"_s);
    TranslationActive = false;
}

KAVIX_BOTH_BACKENDS(TFUrunGirisTest);

} // namespace

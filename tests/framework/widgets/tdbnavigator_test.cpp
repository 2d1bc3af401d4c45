#include "dbtest.h"
#include "dialogs.h"
#include "eabort.h"
#include "gridtyping.h"
#include "scripteddialogs.h"
#include "tdataset.h"
#include "tdatasource.h"
#include "tdbgrid.h"
#include "tdbnavigator.h"
#include "tfield.h"
#include "tsorvanadb.h"

#include <QApplication>
#include <QImage>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

using B = TDBNavigator::Button;

// Which buttons are enabled, in the order of TDBNavigator::Button, as "IDEPCR" letters
// ('-' for a disabled one), so a failure shows the whole bar at once.
QString Enabled(const TDBNavigator& nav)
{
    const QString letters = u"IDEPCR"_s;
    QString shown;
    for (int i = 0; i < letters.size(); ++i)
        shown += nav.ButtonOf(B(i))->isEnabled() ? letters.at(i) : u'-';
    return shown;
}

// The navigator on a real dataset, on both databases.
class TDBNavigatorTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Db().Exec(u"CREATE TABLE GRUPLAR (KODU NVARCHAR(10) NOT NULL PRIMARY KEY, ADI NVARCHAR(30), SIRA INT)"_s);
        mDialogs.Clear();
        mNav.setObjectName(u"navGrup"_s);
        mNav.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&mNav));
    }

    void TearDown() override
    {
        mNav.SetDataSource(nullptr);
        mSource.reset();
        mDataSet.reset();
        DbTest::TearDown();
    }

    void AddGroups(int count)
    {
        for (int n = 1; n <= count; ++n)
            Db().Exec(u"INSERT INTO GRUPLAR (KODU, ADI, SIRA) VALUES (?, ?, ?)"_s,
                      {u"%1"_s.arg(n, 2, 10, QChar(u'0')), u"Grup %1"_s.arg(n), n});
    }

    TDataSet& Groups(bool open = true)
    {
        mDataSet = std::make_unique<TDataSet>(&Db());
        mDataSet->SetCommandText(u"SELECT KODU, ADI, SIRA FROM GRUPLAR ORDER BY KODU"_s);
        mDataSet->AddField(u"KODU"_s, ftString, 10)->SetInKey(true);
        mDataSet->AddField(u"ADI"_s, ftString, 30);
        mDataSet->AddField(u"SIRA"_s, ftInteger);
        mSource = std::make_unique<TDataSource>(mDataSet.get());
        mNav.SetDataSource(mSource.get());
        if (open)
            mDataSet->Open();
        return *mDataSet;
    }

    QVariant StoredName(const QString& code)
    {
        return Db().Scalar(u"SELECT ADI FROM GRUPLAR WHERE KODU = ?"_s, {code});
    }
    int StoredCount() { return Db().Scalar(u"SELECT COUNT(*) FROM GRUPLAR"_s).toInt(); }
    QStringList Errors() const { return mDialogs.Errors(); }

    ScriptedDialogs mDialogs;
    DialogsScope mDialogsScope{mDialogs};
    TDBNavigator mNav;
    std::unique_ptr<TDataSet> mDataSet;
    std::unique_ptr<TDataSource> mSource;
};

TEST_P(TDBNavigatorTest, ButtonsAreNamedAfterTheNavigatorAndSayWhatTheyDo)
{
    const struct
    {
        B button;
        QString name;
        QString text;
    } cases[] = {
        {B::nbInsert, u"navGrupInsert"_s, u"Ekle"_s},     {B::nbDelete, u"navGrupDelete"_s, u"Sil"_s},
        {B::nbEdit, u"navGrupEdit"_s, u"Düzenle"_s},      {B::nbPost, u"navGrupPost"_s, u"Kaydet"_s},
        {B::nbCancel, u"navGrupCancel"_s, u"Vazgeç"_s},   {B::nbRefresh, u"navGrupRefresh"_s, u"Yenile"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(mNav.findChild<QToolButton*>(c.name), mNav.ButtonOf(c.button));
        EXPECT_EQ(mNav.ButtonOf(c.button)->text(), c.text);
        EXPECT_EQ(mNav.ButtonOf(c.button)->toolTip(), c.text);
    }
    // A later name renames the buttons.
    mNav.setObjectName(u"navMasa"_s);
    EXPECT_EQ(mNav.ButtonOf(B::nbPost)->objectName(), u"navMasaPost"_s);
    TDBNavigator unnamed;
    EXPECT_EQ(unnamed.ButtonOf(B::nbRefresh)->objectName(), u"Refresh"_s);
}

// The buttons, drawn from kept copies after the first time, look as the style draws a
// plain tool button of the same caption, icon, size and state.
TEST_P(TDBNavigatorTest, ButtonsLookAsTheStyleDrawsThem)
{
    AddGroups(1);
    TDataSet& ds = Groups();
    // Beside each button, in the same window (so in the same palette group), a plain one.
    QList<QToolButton*> plains;
    for (int i = 0; i <= int(B::nbRefresh); ++i) {
        const QToolButton* button = mNav.ButtonOf(B(i));
        auto* plain = new QToolButton(&mNav);
        plain->setFont(button->font());
        plain->setText(button->text());
        plain->setIcon(button->icon());
        plain->setIconSize(button->iconSize());
        plain->setToolButtonStyle(button->toolButtonStyle());
        plain->setFocusPolicy(button->focusPolicy());
        plain->setGeometry(button->geometry());
        plain->show();
        plains.append(plain);
    }
    // Wherever the mouse was left, no button is under it: that one would be drawn hovered.
    for (int i = 0; i <= int(B::nbRefresh); ++i) {
        mNav.ButtonOf(B(i))->setAttribute(Qt::WA_UnderMouse, false);
        plains.at(i)->setAttribute(Qt::WA_UnderMouse, false);
    }
    const auto picture = [](QWidget& widget) { return widget.grab().toImage().convertToFormat(QImage::Format_ARGB32); };
    // Browsing, then editing: each button drawn enabled and disabled.
    for (const bool editing : {false, true}) {
        if (editing)
            ds.Edit();
        for (int i = 0; i <= int(B::nbRefresh); ++i) {
            QToolButton* button = mNav.ButtonOf(B(i));
            SCOPED_TRACE(button->objectName().toStdString() + (editing ? " editing" : " browsing"));
            plains.at(i)->setEnabled(button->isEnabled());
            const QImage expected = picture(*plains.at(i));
            EXPECT_EQ(picture(*button), expected) << "the first drawing";
            EXPECT_EQ(picture(*button), expected) << "drawn from the kept copy";
        }
    }
    ds.Cancel();
}

TEST_P(TDBNavigatorTest, ButtonsFollowTheDataSetsState)
{
    EXPECT_EQ(Enabled(mNav), u"------"_s) << "no source";
    TDataSet& ds = Groups(false);
    EXPECT_EQ(Enabled(mNav), u"------"_s) << "closed";
    ds.Open();
    EXPECT_EQ(Enabled(mNav), u"I----R"_s) << "open and empty";
    ds.Close();
    AddGroups(3);
    ds.Open();
    EXPECT_EQ(Enabled(mNav), u"IDE--R"_s) << "rows to browse";
    ds.Last();
    EXPECT_EQ(Enabled(mNav), u"IDE--R"_s) << "at the last row";
    ds.Edit();
    EXPECT_EQ(Enabled(mNav), u"I--PC-"_s) << "editing: Insert posts the row first";
    ds.Cancel();
    ds.Insert();
    EXPECT_EQ(Enabled(mNav), u"I--PC-"_s) << "inserting";
    ds.Cancel();
    EXPECT_EQ(Enabled(mNav), u"IDE--R"_s);
    ds.SetReadOnly(true);
    ds.Close();
    ds.Open();
    EXPECT_EQ(Enabled(mNav), u"-----R"_s) << "read-only";
    ds.Close();
    EXPECT_EQ(Enabled(mNav), u"------"_s);
    // Rows deleted behind a disabled source show once it is enabled again.
    ds.SetReadOnly(false);
    ds.Open();
    ds.DisableControls();
    while (!ds.IsEmpty())
        ds.Delete();
    ds.EnableControls();
    EXPECT_EQ(Enabled(mNav), u"I----R"_s);
    EXPECT_TRUE(Errors().isEmpty()) << Errors().join(u'\n').toStdString();
}

TEST_P(TDBNavigatorTest, InsertAndPostWriteTheRow)
{
    AddGroups(2);
    TDataSet& ds = Groups();
    QSignalSpy clicked(&mNav, &TDBNavigator::Clicked);
    QTest::mouseClick(mNav.ButtonOf(B::nbInsert), Qt::LeftButton);
    EXPECT_EQ(ds.State(), dsInsert);
    ASSERT_EQ(clicked.size(), 1);
    EXPECT_EQ(clicked[0][0].value<TDBNavigator::Button>(), B::nbInsert);
    ds.FieldByName(u"KODU"_s).SetAsString(u"10"_s);
    ds.FieldByName(u"ADI"_s).SetAsString(u"İçecek"_s);
    QTest::mouseClick(mNav.ButtonOf(B::nbPost), Qt::LeftButton);
    EXPECT_EQ(ds.State(), dsBrowse);
    EXPECT_EQ(StoredName(u"10"_s).toString(), u"İçecek"_s);
    EXPECT_EQ(ds.RecordCount(), 3);
    EXPECT_EQ(clicked.size(), 2);

    // Edit, then post the change.
    ASSERT_TRUE(ds.Locate(u"KODU"_s, u"01"_s));
    EXPECT_TRUE(mNav.BtnClick(B::nbEdit));
    EXPECT_EQ(ds.State(), dsEdit);
    ds.FieldByName(u"ADI"_s).SetAsString(u"Yemek"_s);
    EXPECT_TRUE(mNav.BtnClick(B::nbPost));
    EXPECT_EQ(StoredName(u"01"_s).toString(), u"Yemek"_s);
    // A disabled button does nothing.
    EXPECT_FALSE(mNav.BtnClick(B::nbPost));
    EXPECT_EQ(clicked.size(), 4);
    EXPECT_TRUE(Errors().isEmpty()) << Errors().join(u'\n').toStdString();
}

TEST_P(TDBNavigatorTest, InsertWhileARowIsOpenPostsItFirstOrKeepsARefusedOne)
{
    AddGroups(2);
    TDataSet& ds = Groups();
    ds.FieldByName(u"ADI"_s).SetRequired(true);
    ASSERT_TRUE(mNav.BtnClick(B::nbInsert));
    ds.FieldByName(u"KODU"_s).SetAsString(u"10"_s);
    ds.FieldByName(u"ADI"_s).SetAsString(u"İçecek"_s);
    ASSERT_TRUE(mNav.BtnClick(B::nbInsert));
    EXPECT_EQ(StoredName(u"10"_s).toString(), u"İçecek"_s);
    EXPECT_EQ(ds.State(), dsInsert);
    EXPECT_EQ(ds.RecordCount(), 4);

    // The new row lacks its name: the next Insert is refused and the row stays as typed.
    ds.FieldByName(u"KODU"_s).SetAsString(u"11"_s);
    EXPECT_FALSE(mNav.BtnClick(B::nbInsert));
    ASSERT_EQ(Errors().size(), 1);
    EXPECT_EQ(ds.State(), dsInsert);
    EXPECT_EQ(ds.FieldByName(u"KODU"_s).AsString(), u"11"_s);
    EXPECT_EQ(ds.RecordCount(), 4);
    EXPECT_TRUE(StoredName(u"11"_s).isNull());
}

TEST_P(TDBNavigatorTest, CancelRestoresTheRow)
{
    AddGroups(2);
    TDataSet& ds = Groups();
    ds.Last();
    mNav.BtnClick(B::nbEdit);
    ds.FieldByName(u"ADI"_s).SetAsString(u"Değişti"_s);
    EXPECT_TRUE(mNav.BtnClick(B::nbCancel));
    EXPECT_EQ(ds.State(), dsBrowse);
    EXPECT_EQ(ds.FieldByName(u"ADI"_s).AsString(), u"Grup 2"_s);
    EXPECT_EQ(StoredName(u"02"_s).toString(), u"Grup 2"_s);

    mNav.BtnClick(B::nbInsert);
    ds.FieldByName(u"KODU"_s).SetAsString(u"99"_s);
    EXPECT_TRUE(mNav.BtnClick(B::nbCancel));
    EXPECT_EQ(ds.RecordCount(), 2);
    EXPECT_EQ(StoredCount(), 2);
    EXPECT_EQ(Enabled(mNav), u"IDE--R"_s);
}

TEST_P(TDBNavigatorTest, DeleteAsksFirst)
{
    AddGroups(3);
    TDataSet& ds = Groups();
    ASSERT_TRUE(ds.Locate(u"KODU"_s, u"02"_s));
    QSignalSpy clicked(&mNav, &TDBNavigator::Clicked);

    mDialogs.QueueConfirm(false);
    QTest::mouseClick(mNav.ButtonOf(B::nbDelete), Qt::LeftButton);
    EXPECT_EQ(mDialogs.Questions(), QStringList{u"Kayıt silinsin mi ?"_s});
    EXPECT_EQ(StoredCount(), 3) << "kept on no";
    EXPECT_EQ(ds.FieldByName(u"KODU"_s).AsString(), u"02"_s);
    EXPECT_TRUE(clicked.isEmpty()) << "no is no completed action";

    mDialogs.QueueConfirm(true);
    QTest::mouseClick(mNav.ButtonOf(B::nbDelete), Qt::LeftButton);
    EXPECT_TRUE(StoredName(u"02"_s).isNull());
    EXPECT_EQ(ds.RecordCount(), 2);
    EXPECT_EQ(clicked.size(), 1);

    // Without the question the row goes at once.
    mNav.ConfirmDelete = false;
    EXPECT_TRUE(mNav.BtnClick(B::nbDelete));
    EXPECT_EQ(StoredCount(), 1);
    EXPECT_EQ(mDialogs.Questions().size(), 2);
    EXPECT_TRUE(Errors().isEmpty()) << Errors().join(u'\n').toStdString();
}

TEST_P(TDBNavigatorTest, RefreshKeepsTheCurrentRowWhileItExists)
{
    AddGroups(4);
    TDataSet& ds = Groups();
    ASSERT_TRUE(ds.Locate(u"KODU"_s, u"03"_s));
    // Another terminal adds a row before it and renames it.
    Db().Exec(u"INSERT INTO GRUPLAR (KODU, ADI, SIRA) VALUES ('00', 'Yeni', 0)"_s);
    Db().Exec(u"UPDATE GRUPLAR SET ADI = 'Tatlı' WHERE KODU = '03'"_s);
    EXPECT_TRUE(mNav.BtnClick(B::nbRefresh));
    EXPECT_EQ(ds.RecordCount(), 5);
    EXPECT_EQ(ds.FieldByName(u"KODU"_s).AsString(), u"03"_s);
    EXPECT_EQ(ds.FieldByName(u"ADI"_s).AsString(), u"Tatlı"_s);

    // Once the row is gone the list still refreshes, on a row that exists.
    Db().Exec(u"DELETE FROM GRUPLAR WHERE KODU = '03'"_s);
    EXPECT_TRUE(mNav.BtnClick(B::nbRefresh));
    EXPECT_EQ(ds.RecordCount(), 4);
    EXPECT_NE(ds.FieldByName(u"KODU"_s).AsString(), u"03"_s);
    EXPECT_FALSE(ds.FieldByName(u"KODU"_s).IsNull());
    EXPECT_TRUE(Errors().isEmpty()) << Errors().join(u'\n').toStdString();
}

TEST_P(TDBNavigatorTest, AFailedActionIsShownAndTheStateKept)
{
    AddGroups(1);
    TDataSet& ds = Groups();
    ds.BeforePost = [](TDataSet& set) {
        if (set.FieldByName(u"ADI"_s).AsString().isEmpty())
            throw ESystemError(u"Grup adı boş olamaz."_s);
        if (set.FieldByName(u"ADI"_s).AsString() == u"-"_s)
            throw EAbort();
    };
    QSignalSpy clicked(&mNav, &TDBNavigator::Clicked);
    mNav.BtnClick(B::nbInsert);
    ds.FieldByName(u"KODU"_s).SetAsString(u"05"_s);
    EXPECT_FALSE(mNav.BtnClick(B::nbPost));
    EXPECT_EQ(Errors(), QStringList{u"Grup adı boş olamaz."_s});
    EXPECT_EQ(ds.State(), dsInsert) << "the row stays to be corrected";
    EXPECT_EQ(Enabled(mNav), u"I--PC-"_s);

    // A silent abort says nothing.
    ds.FieldByName(u"ADI"_s).SetAsString(u"-"_s);
    EXPECT_FALSE(mNav.BtnClick(B::nbPost));
    EXPECT_EQ(Errors().size(), 1);
    EXPECT_EQ(ds.State(), dsInsert);

    ds.FieldByName(u"ADI"_s).SetAsString(u"Tatlı"_s);
    EXPECT_TRUE(mNav.BtnClick(B::nbPost));
    EXPECT_EQ(StoredName(u"05"_s).toString(), u"Tatlı"_s);
    EXPECT_EQ(clicked.size(), 2) << "insert and the last post";
}

TEST_P(TDBNavigatorTest, KeysOfTheGridWorkTheNavigator)
{
    AddGroups(3);
    TDataSet& ds = Groups();
    TDBGrid grid;
    grid.SetDataSource(mSource.get());
    grid.resize(400, 300);
    mNav.HandleKeysOf(&grid);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    grid.setFocus();

    QTest::keyClick(&grid, Qt::Key_Insert);
    EXPECT_EQ(ds.State(), dsInsert);
    EXPECT_EQ(ds.RecordCount(), 4);
    QTest::keyClick(&grid, Qt::Key_Escape);
    EXPECT_EQ(ds.State(), dsBrowse);
    EXPECT_EQ(ds.RecordCount(), 3);

    // F2 stays the grid's cell edit: Esc first closes the cell editor, then cancels the edit.
    ds.First();
    mNav.BtnClick(B::nbEdit);
    const QModelIndex name = grid.model()->index(0, grid.ColumnOfField(u"ADI"_s));
    grid.setCurrentIndex(name);
    QTest::keyClick(&grid, Qt::Key_F2);
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(editor, &grid);
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_EQ(ds.State(), dsEdit) << "only the cell editor closed";
    QTest::keyClick(&grid, Qt::Key_Escape);
    EXPECT_EQ(ds.State(), dsBrowse);

    // Delete needs Ctrl and asks.
    QTest::keyClick(&grid, Qt::Key_Delete);
    EXPECT_TRUE(mDialogs.Questions().isEmpty());
    mDialogs.QueueConfirm(true);
    QTest::keyClick(&grid, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(mDialogs.Questions(), QStringList{u"Kayıt silinsin mi ?"_s});
    EXPECT_EQ(StoredCount(), 2);
    EXPECT_TRUE(StoredName(u"01"_s).isNull());
    EXPECT_TRUE(Errors().isEmpty()) << Errors().join(u'\n').toStdString();
}

// A person at the list: a row chosen, "Ekle" tapped, the new row's cells tapped and typed at
// once, "Kaydet" tapped while the last cell's editor is still open. Every key is kept, the new
// row comes at the end and the row chosen before stays as it was.
TEST_P(TDBNavigatorTest, WhatIsTypedIntoTheGridIsWhatIsSaved)
{
    AddGroups(3);
    TDataSet& ds = Groups();
    ds.FieldByName(u"ADI"_s).SetRequired(true);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    mNav.setParent(&window);
    // The navigator is the fixture's: the window lets go of it whatever the test's end.
    const auto release = qScopeGuard([this] { mNav.setParent(nullptr); });
    auto* grid = new TDBGrid(&window);
    layout->addWidget(&mNav);
    layout->addWidget(grid);
    grid->SetDataSource(mSource.get());
    mNav.HandleKeysOf(grid);
    window.resize(600, 400);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    TapCell(grid, 1, u"ADI"_s);
    ASSERT_EQ(ds.RecNo(), 2);
    QTest::mouseClick(mNav.ButtonOf(B::nbInsert), Qt::LeftButton);
    ASSERT_EQ(ds.State(), dsInsert);
    EXPECT_EQ(ds.RecNo(), 4) << "the new row comes at the end";
    const int row = ds.RecNo() - 1;
    TapCell(grid, row, u"KODU"_s);
    TypeKeys(u"10"_s, grid);
    TapCell(grid, row, u"ADI"_s);
    TypeKeys(u"Servis"_s, grid);
    QWidget* editor = QApplication::focusWidget();
    ASSERT_TRUE(editor && editor != grid && grid->isAncestorOf(editor)) << "the name is still being typed";
    QTest::mouseClick(mNav.ButtonOf(B::nbPost), Qt::LeftButton);
    EXPECT_TRUE(Errors().isEmpty()) << Errors().join(u'\n').toStdString();
    EXPECT_EQ(ds.State(), dsBrowse);
    EXPECT_EQ(StoredName(u"10"_s).toString(), u"Servis"_s);
    EXPECT_EQ(StoredName(u"02"_s).toString(), u"Grup 2"_s) << "the row chosen before is untouched";
    EXPECT_EQ(StoredCount(), 4);
}

KAVIX_BOTH_BACKENDS(TDBNavigatorTest);

} // namespace

// Narrower than its captions, the bar shows the icons alone, each at least as wide as it is
// high and inside the bar, the caption kept as its tooltip; given the room again, the captions
// come back.
TEST(TDBNavigatorRoomTest, ANarrowBarShowsIconsAloneUntilItHasTheRoomForItsCaptions)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* nav = new TDBNavigator(&window);
    layout->addWidget(nav);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_FALSE(nav->Compact());
    const int captions = nav->sizeHint().width();
    const int margins = window.width() - nav->width();
    const struct
    {
        int width;
        bool compact;
    } cases[] = {{std::max(captions / 2, nav->minimumSizeHint().width()), true}, {captions + 40, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        window.resize(c.width + margins, window.height());
        QApplication::processEvents();
        EXPECT_EQ(nav->Compact(), c.compact);
        // Asked for in either state, so a layout that has the room gives the captions back.
        EXPECT_EQ(nav->sizeHint().width(), captions);
        for (int i = 0; i <= int(B::nbRefresh); ++i) {
            const QToolButton* button = nav->ButtonOf(B(i));
            SCOPED_TRACE(button->objectName().toStdString());
            EXPECT_EQ(button->toolButtonStyle(), c.compact ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
            EXPECT_EQ(button->toolTip(), button->text());
            EXPECT_GE(button->width(), button->height());
            EXPECT_TRUE(nav->rect().contains(button->geometry()));
        }
    }
}

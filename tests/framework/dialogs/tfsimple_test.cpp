/*
 * Checks the base dialog through a subclass whose check and cancel steps can be told to pass or
 * refuse. Saving goes through PostCheck and cancelling, by key or by close request, through
 * BtnVazgecClick; the counters in the subclass show which path ran and how often. The first group
 * of tests records messages and needs no database. The second writes settings and rights rows,
 * clears the caches and then shows a new dialog, since the effects are looked for after show().
 */
#include "tfsimple.h"

#include "appglobals.h"
#include "configtable.h"
#include "dbtest.h"
#include "dialogroutines.h"
#include "fakeservices.h"
#include "rights.h"
#include "scripteddialogs.h"
#include "settings.h"
#include "tfsdm.h"
#include "widgettesthelpers.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// A data-bound entry and grid, as the data-aware widgets name their classes.
class TDBEditProbe : public QLineEdit
{
    Q_OBJECT

public:
    using QLineEdit::QLineEdit;
};

// Q_OBJECT gives the class a meta-object of its own, so className() reports this name and not
// QTableWidget. Without it, code that knows data controls by class name would see a plain Qt
// table.
class TDBGridProbe : public QTableWidget
{
    Q_OBJECT

public:
    using QTableWidget::QTableWidget;
};

namespace {

// A dialog whose check refuses, aborts with a message or passes, as the test says.
class CheckedDialog : public TFSimple
{
public:
    enum class Check { Refuse, Abort, Pass };

    CheckedDialog()
    {
        setWindowTitle(u"Masa Aç"_s);
        auto* layout = new QVBoxLayout(Panel3);
        // The order of creation is also the tab order, which the Enter test depends on: first is
        // followed by second.
        first = new QLineEdit(Panel3);
        second = new QLineEdit(Panel3);
        dataEdit = new TDBEditProbe(Panel3);
        grid = new TDBGridProbe(2, 2, Panel3);
        layout->addWidget(first);
        layout->addWidget(second);
        layout->addWidget(dataEdit);
        layout->addWidget(grid);
    }

    Check check = Check::Pass;
    int checks = 0;
    int cancels = 0;
    bool refuseCancel = false;
    QLineEdit* first;
    QLineEdit* second;
    TDBEditProbe* dataEdit;
    TDBGridProbe* grid;

protected:
    bool PostCheck() override
    {
        // Counted before the outcome is chosen, so a check that aborts is counted like one that
        // refuses or passes.
        ++checks;
        if (check == Check::Abort)
            AbortWithError(u"Masa No boş olamaz."_s);
        return check == Check::Pass;
    }
    void BtnVazgecClick() override
    {
        ++cancels;
        // A refusal leaves by the abort, so the base handler below is not reached and the dialog
        // stays open.
        if (refuseCancel)
            AbortWithError(u"Değişiklikler kaydedilmedi."_s);
        TFSimple::BtnVazgecClick();
    }
};

class SimpleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetAppGlobals();
        ProgName = u"KAVIX"_s;
    }
    void TearDown() override
    {
        ResetFrameworkState();
        ResetAppGlobals();
    }
    ScriptedDialogs mDialogs;
    DialogsScope mScope{mDialogs};
};

TEST_F(SimpleTest, KaydetClosesWithOkOnlyAfterTheCheckPasses)
{
    struct Case
    {
        CheckedDialog::Check check;
        bool closed;
        QStringList messages;
    };
    const Case cases[] = {{CheckedDialog::Check::Refuse, false, {}},
                          {CheckedDialog::Check::Abort, false, {u"Masa No boş olamaz."_s}},
                          {CheckedDialog::Check::Pass, true, {}}};
    for (const Case& c : cases) {
        mDialogs.Clear();
        CheckedDialog dialog;
        // Marks the dialog as kept by its opener. A dialog without this is freed when it closes,
        // which must not happen to one that lives on the stack.
        dialog.Modal = true;
        dialog.check = c.check;
        dialog.show();
        QTest::mouseClick(dialog.BtnPost, Qt::LeftButton);
        EXPECT_EQ(dialog.checks, 1);
        EXPECT_EQ(dialog.isVisible(), !c.closed);
        EXPECT_EQ(mDialogs.Texts(), c.messages);
        if (c.closed) {
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
        }
    }
}

// Rejected alone would not prove the path: the counters show that Escape went once through the
// cancel handler and never through the check.
TEST_F(SimpleTest, EscapeCancelsThroughVazgec)
{
    CheckedDialog dialog;
    dialog.Modal = true;
    WhenModalShown([&](QWidget*) {
        SaveScreenshot(&dialog, u"simple_dialog"_s);
        QTest::keyClick(dialog.first, Qt::Key_Escape);
    });
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    EXPECT_EQ(dialog.cancels, 1);
    EXPECT_EQ(dialog.checks, 0);
    EXPECT_EQ(dialog.Panel2->text(), u"Masa Aç"_s) << "the title bar repeats the caption";
}

// close() reports whether the window really closed, so a refusal must give false and leave the
// dialog visible. In both rounds the cancel handler runs exactly once, even when the close
// succeeds.
TEST_F(SimpleTest, ARefusedVazgecKeepsTheDialogOpenAgainstTheCloseBox)
{
    for (const bool refused : {true, false}) {
        mDialogs.Clear();
        CheckedDialog dialog;
        dialog.Modal = true;
        dialog.refuseCancel = refused;
        dialog.show();
        EXPECT_EQ(dialog.close(), !refused);
        EXPECT_EQ(dialog.isVisible(), refused);
        EXPECT_EQ(dialog.cancels, 1);
        EXPECT_EQ(mDialogs.Texts(), refused ? QStringList{u"Değişiklikler kaydedilmedi."_s} : QStringList{});
        if (!refused) {
            EXPECT_EQ(dialog.result(), QDialog::Rejected);
        }
    }
}

// Enter must not press BtnPost, hence no check is counted. In the grid the focus stays where it
// is, so that the grid can use the key itself.
TEST_F(SimpleTest, EnterMovesToTheNextFieldExceptInAGrid)
{
    CheckedDialog dialog;
    dialog.Modal = true;
    dialog.show();
    dialog.first->setFocus();
    QTest::keyClick(dialog.first, Qt::Key_Return);
    EXPECT_EQ(dialog.focusWidget(), dialog.second);
    EXPECT_TRUE(dialog.isVisible()) << "Enter is no Kaydet";
    dialog.grid->setFocus();
    QTest::keyClick(dialog.grid, Qt::Key_Return);
    EXPECT_EQ(dialog.focusWidget(), dialog.grid);
    EXPECT_EQ(dialog.checks, 0);
}

// Both dialogs are on the heap and are closed by the same click; Modal is the one difference.
// Deletion is deferred, so the pointers are judged only after FlushDeletes, and the kept dialog
// has to be deleted by hand.
TEST_F(SimpleTest, ADialogNotKeptByItsOpenerIsFreedOnClose)
{
    QPointer<CheckedDialog> kept = new CheckedDialog;
    QPointer<CheckedDialog> freed = new CheckedDialog;
    kept->Modal = true;
    for (CheckedDialog* dialog : {kept.data(), freed.data()}) {
        dialog->show();
        QTest::mouseClick(dialog->BtnPost, Qt::LeftButton);
    }
    FlushDeletes();
    EXPECT_FALSE(kept.isNull());
    EXPECT_TRUE(freed.isNull());
    delete kept.data();
}

// Rights and the caption list of the base dialog, on both databases.
class SimpleSettings : public ConfigTest
{
protected:
    void SetUp() override
    {
        ConfigTest::SetUp();
        // A skip or fatal failure in the base SetUp returns from that function only, so it must be
        // tested here before the database is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        Db().Exec(u"CREATE TABLE USERD (USERDID INT IDENTITY(1,1) NOT NULL PRIMARY KEY, USERID INT, "
                  "FGRUBU NVARCHAR(15), KODU NVARCHAR(15), FORM NVARCHAR(100), GORUNTULE BIT, LISTE BIT, "
                  "EKLE BIT, YENILE BIT, SIL BIT, SEC BIT, COGALT BIT, YAZDIR BIT, DETAY BIT, RAPOR BIT)"_s);
        mStatusLine.emplace([this](const QString& text, int) { mStatus.append(text); });
    }
    void TearDown() override
    {
        // Ended first, because its callback appends to mStatus of this fixture. After a skipped
        // SetUp it is empty and the reset does nothing.
        mStatusLine.reset();
        ResetFrameworkState();
        ConfigCacheClear();
        RightsCacheClear();
        FsdmTest::TearDown();
    }
    QStringList mStatus;
    std::optional<FakeStatusLine> mStatusLine;
};

TEST_P(SimpleSettings, RightsEnableKaydetAndTheDataControlsByTheAddRight)
{
    struct Case
    {
        const char* name;
        QString setting;
        std::optional<bool> ekle;
        int userLevel;
        bool enabled;
    };
    // A row in USERD decides whatever the level is: a refusal at level 5 still disables. With no
    // row the level decides, 0 disabling and 1 enabling. With the setting at "0" even a refusing
    // row has no effect, and no status line is written.
    const Case cases[] = {
        {"RowAllows", u"1"_s, true, 0, true},
        {"RowRefuses", u"1"_s, false, 5, false},
        {"NoRowLevelZero", u"1"_s, std::nullopt, 0, false},
        {"NoRowLevelOne", u"1"_s, std::nullopt, 1, true},
        {"RightsOffInTheDialogs", u"0"_s, false, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(WriteConfig(u"Sipmle Formlar"_s, u"Yetkilendirme"_s, c.setting));
        // Both caches are emptied after the setting is written, or this round could be judged by
        // the setting and rights of the round before.
        ConfigCacheClear();
        RightsCacheClear();
        Db().Exec(u"DELETE FROM USERD"_s);
        if (c.ekle)
            Db().Exec(u"INSERT INTO USERD (KODU, FORM, LISTE, EKLE) VALUES (?, ?, ?, ?)"_s,
                      {u"GARSON"_s, RightsFormKey(u"Masa Aç"_s), true, *c.ekle});
        RightsActive = true;
        UserLevel = c.userLevel;
        Fsdm().UserG = u"GARSON"_s;
        mStatus.clear();

        CheckedDialog dialog;
        dialog.Modal = true;
        dialog.show();

        EXPECT_EQ(dialog.BtnPost->isEnabled(), c.enabled);
        EXPECT_EQ(dialog.dataEdit->isEnabled(), c.enabled);
        // A grid is judged by its edit triggers and not by isEnabled(), unlike the button and the
        // entry above.
        EXPECT_EQ(dialog.grid->editTriggers() == QAbstractItemView::NoEditTriggers, !c.enabled);
        EXPECT_TRUE(dialog.first->isEnabled()) << "controls without data stay as designed";
        EXPECT_TRUE(dialog.BtnVazgec->isEnabled());
        if (c.setting == u"1"_s)
            EXPECT_EQ(mStatus, QStringList{u"User : GARSON    Form : Masa Aç  ve  Masa Aç Menu "_s});
        else
            EXPECT_TRUE(mStatus.isEmpty());
    }
}

TEST_P(SimpleSettings, CaptionIsRecordedOnceWhenTheSettingIsOn)
{
    const QString path = SitePath() + u"/Users.Cfg"_s;
    // "0" must come first: it expects no file, and the round with "1" creates one. Each round
    // shows two dialogs with the same caption, yet the file must hold a single line.
    for (const QString& setting : {u"0"_s, u"1"_s}) {
        ASSERT_TRUE(WriteConfig(u"Sistem"_s, u"Form Adı Kaydet Modu"_s, setting));
        ConfigCacheClear();
        for (int i = 0; i < 2; ++i) {
            CheckedDialog dialog;
            dialog.Modal = true;
            dialog.show();
        }
        QFile file(path);
        if (setting == u"0"_s) {
            EXPECT_FALSE(file.exists());
            continue;
        }
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(QString::fromUtf8(file.readAll()), u"Masa Aç\n"_s);
    }
}

KAVIX_BOTH_BACKENDS(SimpleSettings);

} // namespace

#include "tfsimple_test.moc"

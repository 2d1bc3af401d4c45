/*
 * Tests the manual form: how topic numbers are ordered, and how a topic's text and picture get
 * from the controls into the MANUAL table and back. The fixture creates the tables and four
 * topics, then the tests open the form, move to a topic and change it between Edit and Post or
 * Cancel on the form's data set. Results are read with direct SQL as well as from the form, so a
 * value that only reached the screen does not pass. The settings and rights caches outlive a
 * single test and are therefore cleared both before and after it.
 */
#include "appglobals.h"
#include "configtable.h"
#include "dbtest.h"
#include "formregistry.h"
#include "programservices.h"
#include "rights.h"
#include "schemabuilder.h"
#include "scripteddialogs.h"
#include "settings.h"
#include "tabledefs.h"
#include "tdbedit.h"
#include "tdbgrid.h"
#include "tddset.h"
#include "tfield.h"
#include "tfmanual.h"
#include "tfsdm.h"
#include "widgettesthelpers.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(TFManualOrder, TopicNumbersCompareAsNumbers)
{
    struct Case
    {
        QString a;
        QString b;
        int expected;
    };
    // Runs of digits compare by value: in 1.2 and 1.10 the first parts are equal and 2 is less
    // than 10, giving -1, where plain text order would put 1.10 first. Leading zeros and letter
    // case do not count, an empty number comes first, and Ç sorts before D although its character
    // code is higher. The 20-digit number does not fit a signed 64-bit integer and must still
    // compare as larger.
    const std::vector<Case> cases = {
        {u"2"_s, u"10"_s, -1},
        {u"10"_s, u"2"_s, 1},
        {u"1.2"_s, u"1.10"_s, -1},
        {u"1.10"_s, u"2"_s, -1},
        {u"02"_s, u"2"_s, 0},
        {u"3"_s, u"3.1"_s, -1},
        {u"A2"_s, u"A10"_s, -1},
        {u"Ç1"_s, u"D1"_s, -1},
        {u"b"_s, u"B"_s, 0},
        {u""_s, u"1"_s, -1},
        {u"12345678901234567890"_s, u"9"_s, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.a + u" / "_s + c.b).toStdString());
        EXPECT_EQ(TFManual::TopicOrder(c.a, c.b), c.expected);
    }
}

TEST(TFManualOrder, TheProgramKnowsTheFormByName)
{
    // The services are installed before the lookup and held in a variable, so that they last until
    // the end of the test.
    const std::unique_ptr<ProgramServices> services = InstallProgramServices(ProgramServices::Display::None);
    const FormClass* manual = FormRegistry::Find(u"FMANUAL"_s);
    ASSERT_NE(manual, nullptr);
    EXPECT_EQ(manual->ClassName(), u"TFManual"_s);
}

class ManualForm : public FsdmTest
{
protected:
    void SetUp() override
    {
        FsdmTest::SetUp();
        // A return or skip in the base SetUp does not end this function, so it has to check for
        // itself before using a database that may not be there.
        if (IsSkipped() || HasFatalFailure())
            return;
        CreateConfigTable(Db());
        // Settings remembered from an earlier test would otherwise hide the content of the newly
        // created table.
        ConfigCacheClear();
        for (const char* table : {"FORMLAR", "SAYACLAR", "LOG", "MANUAL"})
            CreateTableFromDataSet(*schema::FindTable(table), &Db());
        // The topics are inserted out of order, so the right sequence in the list cannot simply
        // come from the order of insertion.
        for (const QString& number : {u"10"_s, u"2"_s, u"1.10"_s, u"1.2"_s})
            Db().Exec(u"INSERT INTO MANUAL (KONUNO, KONU, SAYFANO) VALUES (?, ?, 3)"_s,
                      {number, u"Konu "_s + number});
        FSDM->User = u"ALI"_s;
        FSDM->UserG = u"ALI"_s;
        // With rights switched off, the tests can edit topics without setting up permissions
        // first.
        RightsActive = false;
        UserLevel = 9;
        RightsCacheClear();
    }
    void TearDown() override
    {
        ResetFrameworkState();
        RightsCacheClear();
        ConfigCacheClear();
        FsdmTest::TearDown();
    }

    std::unique_ptr<TFManual> Open()
    {
        auto form = std::make_unique<TFManual>();
        form->resize(1000, 700);
        form->show();
        // Lets the pending show and layout events run before a test looks at the controls.
        QCoreApplication::processEvents();
        return form;
    }

    // The topic numbers in the order the list shows them.
    static QStringList ShownNumbers(TFManual& form)
    {
        QStringList numbers;
        QAbstractItemModel* model = form.DBG()->model();
        // The column is found by field name, so the result does not depend on where the grid
        // places it.
        const int column = form.DBG()->ColumnOfField(u"KONUNO"_s);
        for (int row = 0; row < model->rowCount(); ++row)
            numbers << model->index(row, column).data().toString();
        return numbers;
    }

    // Moves the list to the topic.
    static void Go(TFManual& form, const QString& number)
    {
        // ASSERT_TRUE needs a function returning void and leaves only Go; the calling test carries
        // on after a failure.
        ASSERT_TRUE(form.tDBG().Locate(u"KONUNO"_s, number));
    }

    static QImage RedPicture()
    {
        QImage picture(6, 4, QImage::Format_RGB32);
        // Three different channel values, so that swapped colours would be noticed.
        picture.fill(QColor(200, 10, 20));
        return picture;
    }

    // Declared before mScope, which refers to it: members are destroyed in reverse order, so the
    // dialogs outlive the scope.
    ScriptedDialogs mDialogs;
    DialogsScope mScope{mDialogs};
};

TEST_P(ManualForm, TopicsAreListedInTheOrderOfTheirNumbers)
{
    auto form = Open();
    EXPECT_EQ(form->objectName(), u"FManual"_s);
    EXPECT_EQ(form->windowTitle(), u"Manual"_s);
    EXPECT_EQ(ShownNumbers(*form), (QStringList{u"1.2"_s, u"1.10"_s, u"2"_s, u"10"_s}));
    // A topic added later takes its place by its number.
    Db().Exec(u"INSERT INTO MANUAL (KONUNO, KONU) VALUES ('3', 'Üç')"_s);
    // The row was added by SQL behind the form's back, so the data set must be read again before
    // the list can show it.
    form->tDBG().CloseOpen();
    EXPECT_EQ(ShownNumbers(*form), (QStringList{u"1.2"_s, u"1.10"_s, u"2"_s, u"3"_s, u"10"_s}));
}

TEST_P(ManualForm, RecordPageShowsTheTopicTextAndPicturePages)
{
    auto form = Open();
    ASSERT_NE(form->TSR(), nullptr) << "the record page stays: it has the form's own controls";
    EXPECT_EQ(form->BitBtn22()->text(), u"Hafızadan Al"_s);
    ASSERT_EQ(form->PageControl1()->count(), 2);
    EXPECT_EQ(form->PageControl1()->tabText(0), u"Metin"_s);
    EXPECT_EQ(form->PageControl1()->tabText(1), u"Resim"_s);
    EXPECT_EQ(form->DBImage1()->size(), QSize(1400, 1000));
    EXPECT_NE(form->findChild<QWidget*>(u"DBNavigator1"_s), nullptr);
    Go(*form, u"2"_s);
    EXPECT_EQ(form->DBEdit2()->text(), u"2"_s);
    EXPECT_EQ(form->DBEdit3()->text(), u"Konu 2"_s);
    EXPECT_EQ(form->DBEdit4()->text(), u"3"_s);

    // The text is written into METIN while the record is edited.
    form->tDBG().Edit();
    form->DBMemo1()->setPlainText(u"Masa açmak için çift tıklayın."_s);
    form->tDBG().Post();
    EXPECT_EQ(Db().Scalar(u"SELECT METIN FROM MANUAL WHERE KONUNO = '2'"_s).toString(),
              u"Masa açmak için çift tıklayın."_s);
}

TEST_P(ManualForm, PastedPictureIsSavedAsPngAndShownAfterReopening)
{
    // The clipboard is shared by the whole process, so each test that depends on it sets or clears
    // it first.
    QGuiApplication::clipboard()->setImage(RedPicture());
    {
        // This form is destroyed at the end of the block. The second one can therefore get the
        // picture only from the database.
        auto form = Open();
        Go(*form, u"10"_s);
        form->tDBG().Edit();
        form->BitBtn22()->click();
        ASSERT_FALSE(form->Picture().isNull());
        EXPECT_EQ(form->Picture().pixelColor(1, 1), QColor(200, 10, 20));
        form->tDBG().Post();
    }
    const QByteArray stored = Db().Scalar(u"SELECT RESIM FROM MANUAL WHERE KONUNO = '10'"_s).toByteArray();
    EXPECT_TRUE(stored.startsWith("\x89PNG"));
    auto form = Open();
    Go(*form, u"10"_s);
    const QImage shown = form->Picture();
    ASSERT_FALSE(shown.isNull());
    // The picture keeps its own 6 by 4 pixels, although the control showing it measures 1400 by
    // 1000.
    EXPECT_EQ(shown.size(), QSize(6, 4));
    EXPECT_EQ(shown.pixelColor(5, 3), QColor(200, 10, 20));
    ASSERT_NE(form->DBImage1()->pixmap().toImage().size(), QSize(0, 0));

    // Another topic shows no picture; cancelling drops a pasted one.
    Go(*form, u"2"_s);
    EXPECT_TRUE(form->Picture().isNull());
    form->tDBG().Edit();
    form->PastePicture();
    EXPECT_FALSE(form->Picture().isNull());
    form->tDBG().Cancel();
    EXPECT_TRUE(form->Picture().isNull());
}

TEST_P(ManualForm, DeleteClearsThePictureOnlyWhileTheRecordIsEdited)
{
    QGuiApplication::clipboard()->setImage(RedPicture());
    auto form = Open();
    Go(*form, u"1.2"_s);
    form->tDBG().Edit();
    form->PastePicture();
    form->tDBG().Post();
    ASSERT_FALSE(form->Picture().isNull());

    // Browsing: the key leaves the picture alone.
    QKeyEvent browsingDelete(QEvent::KeyRelease, Qt::Key_Delete, Qt::NoModifier);
    // The event is sent straight to the picture control, so the outcome does not depend on focus.
    // It is a key release, not a press.
    QCoreApplication::sendEvent(form->DBImage1(), &browsingDelete);
    EXPECT_EQ(form->tDBG().State(), dsBrowse);
    EXPECT_FALSE(form->Picture().isNull());

    form->tDBG().Edit();
    QKeyEvent editingDelete(QEvent::KeyRelease, Qt::Key_Delete, Qt::NoModifier);
    QCoreApplication::sendEvent(form->DBImage1(), &editingDelete);
    EXPECT_TRUE(form->Picture().isNull());
    form->tDBG().Post();
    // The column must become NULL again once the deletion is posted.
    EXPECT_TRUE(Db().Scalar(u"SELECT RESIM FROM MANUAL WHERE KONUNO = '1.2'"_s).isNull());
}

TEST_P(ManualForm, NothingOnTheClipboardChangesNothing)
{
    QGuiApplication::clipboard()->clear();
    auto form = Open();
    Go(*form, u"2"_s);
    form->tDBG().Edit();
    form->PastePicture();
    EXPECT_TRUE(form->Picture().isNull());
    EXPECT_TRUE(form->tDBG().FieldByName(u"RESIM"_s).IsNull());
}

KAVIX_BOTH_BACKENDS(ManualForm);

} // namespace

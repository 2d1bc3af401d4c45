/*
 * Tests the form that asks where a report goes: the mapping from its modal result to a
 * ReportDestination, its buttons, and the two buttons that fetch or upload a layout over FTP.
 * TFRSorTest works without a database, while TFRSorFtp sets up stored passwords, a rights table
 * and a user group first. Dialogs answer from a ScriptedDialogs queue, so an answer has to be
 * queued before the click that asks for it. Globals such as CurrentReportFile must be set before
 * the form is built. The fake exchange records transfers; the last test sends a real file to a
 * local server.
 */
#include "appglobals.h"
#include "configtable.h"
#include "dialogroutines.h"
#include "localftpserver.h"
#include "programftpexchange.h"
#include "reportfakes.h"
#include "rights.h"
#include "scripteddialogs.h"
#include "settings.h"
#include "tfrsor.h"
#include "tfsdm.h"
#include "userdtable.h"

#include <QApplication>
#include <QScopeGuard>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// One modal result and the destination it must give; the result is a raw int so that values
// belonging to no button can be tried too.
struct AnswerCase
{
    const char* name;
    int modalResult;
    ReportDestination destination;
};

class DestinationOfTest : public ::testing::TestWithParam<AnswerCase>
{
};

TEST_P(DestinationOfTest, ReadsTheModalResult)
{
    EXPECT_EQ(DestinationOf(GetParam().modalResult), GetParam().destination);
}

// The codes 11 to 15 belong to the buttons. The values 2 and 0 both fall to Screen, so 12 is the
// one result here that cancels the report.
INSTANTIATE_TEST_SUITE_P(Cases, DestinationOfTest,
                         ::testing::Values(AnswerCase{"Screen", 11, ReportDestination::Screen},
                                           AnswerCase{"Cancel", 12, ReportDestination::Cancel},
                                           AnswerCase{"Design", 13, ReportDestination::Design},
                                           AnswerCase{"Print", 14, ReportDestination::Print},
                                           AnswerCase{"Mail", 15, ReportDestination::Mail},
                                           AnswerCase{"CloseBoxIsTheScreen", 2, ReportDestination::Screen},
                                           AnswerCase{"NotShownIsTheScreen", 0, ReportDestination::Screen}),
                         [](const ::testing::TestParamInfo<AnswerCase>& info) {
                             // gtest puts this text into the test's name, so a case name must be
                             // unique and made of letters, digits or underscores.
                             return std::string(info.param.name);
                         });

// The question shown offscreen and driven by its buttons' names.
class TFRSorTest : public ::testing::Test
{
protected:
    void SetUp() override { CurrentReportFile = u"CISLEM.FR3"_s; }
    void TearDown() override
    {
        CurrentReportFile.clear();
        // No event loop runs between tests, so objects handed to deleteLater are deleted here
        // instead of living on into the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    ScriptedDialogs mDialogs;
    // Declared after mDialogs because it is built from it: members are destroyed in reverse order,
    // so the scope ends while the dialogs still exist.
    DialogsScope mScope{mDialogs};
};

TEST_F(TFRSorTest, EachButtonEndsTheQuestionWithItsAnswer)
{
    // The keys are Qt object names, so renaming a button in the form makes the lookup below fail.
    const std::pair<QString, int> answers[] = {{u"btnEkran"_s, 11},
                                               {u"btnIptal"_s, 12},
                                               {u"btnDizayn"_s, 13},
                                               {u"btnYazdir"_s, 14},
                                               {u"btnMail"_s, 15}};
    for (const auto& [name, result] : answers) {
        TFRSor form;
        // No button answers -1, so the result checked below has to come from the click.
        form.setResult(-1);
        form.show();
        auto* button = form.findChild<QPushButton*>(name);
        // A fatal check, because the next line dereferences the pointer.
        ASSERT_NE(button, nullptr) << name.toStdString();
        button->click();
        EXPECT_EQ(form.result(), result) << name.toStdString();
        EXPECT_FALSE(form.isVisible()) << name.toStdString();
    }
}

TEST_F(TFRSorTest, TheCloseBoxGivesTwo)
{
    TFRSor form;
    form.show();
    form.close();
    // Closing the window is not the same as cancelling: its result leads to the screen, whereas
    // btnIptal's 12 leads to Cancel.
    EXPECT_EQ(form.result(), kFRSorCloseBox);
    EXPECT_EQ(DestinationOf(form.result()), ReportDestination::Screen);
}

TEST_F(TFRSorTest, ShowsTheLayoutOnTheDesignButtonAndOffersTheScreenFirst)
{
    TFRSor form;
    form.show();
    EXPECT_EQ(form.findChild<QPushButton*>(u"btnDizayn"_s)->toolTip(), u"CISLEM.FR3"_s);
    auto* screen = form.findChild<QPushButton*>(u"btnEkran"_s);
    EXPECT_TRUE(screen->isDefault());
    // QPushButton::text() keeps the ampersand that marks the shortcut letter, so the expected
    // labels carry it as well.
    EXPECT_EQ(screen->text(), u"&Ekranda Göster"_s);
    EXPECT_EQ(form.findChild<QPushButton*>(u"btnYazdir"_s)->text(), u"&Yazdır"_s);
    EXPECT_EQ(form.findChild<QPushButton*>(u"btnMail"_s)->text(), u"E-&Mail"_s);
    EXPECT_EQ(form.findChild<QPushButton*>(u"btnIptal"_s)->text(), u"&Vazgeç"_s);
    EXPECT_EQ(form.findChild<QPushButton*>(u"btnftpguncelle"_s)->toolTip(), u"FTP den Güncelle"_s);
    // The upload button reads whole, as every other does.
    auto* upload = form.findChild<QPushButton*>(u"btnUpload"_s);
    EXPECT_EQ(upload->text(), u"&Upload"_s);
    // Layout work is posted as events; without this the sizes below could be read before the
    // layout has settled.
    QApplication::processEvents();
    EXPECT_TRUE(upload->isVisible());
    // A button narrower than its size hint would cut its label; a layout may stretch it, hence "at
    // least" and not "equal".
    EXPECT_GE(upload->width(), upload->sizeHint().width());
    EXPECT_GE(upload->height(), upload->sizeHint().height());
}

TEST_F(TFRSorTest, TheQuestionIsAskedThroughTheDialogSeam)
{
    const std::pair<int, ReportDestination> answers[] = {{14, ReportDestination::Print},
                                                         {15, ReportDestination::Mail},
                                                         {12, ReportDestination::Cancel},
                                                         {2, ReportDestination::Screen}};
    for (const auto& [result, destination] : answers) {
        // The queued number takes the place of the user's click, so it must be there before
        // AskReportDestination shows the form.
        mDialogs.QueueModalForm(u"TFRSor"_s, result);
        EXPECT_EQ(AskReportDestination(), destination) << result;
    }
    // Four questions, four forms: one call shows the form exactly once.
    EXPECT_EQ(mDialogs.FormsShown().size(), 4);
    EXPECT_EQ(mDialogs.FormsShown().first(), u"TFRSor"_s);
}

TEST_F(TFRSorTest, WithoutAServerTheFtpButtonsSaySo)
{
    TFRSor form;
    form.show();
    form.findChild<QPushButton*>(u"btnUpload"_s)->click();
    // No database: nobody holds the design right, so no code is even asked.
    EXPECT_EQ(mDialogs.Texts(), QStringList{u"Tasarım Degistirme Yetkiniz Sistemde Bulunamadı."_s});
    EXPECT_TRUE(mDialogs.Prompts().isEmpty());
    EXPECT_TRUE(form.isVisible()) << "the question stays open";
}

// The FTP buttons on a company database holding the system password and the upload code.
class TFRSorFtp : public ConfigTest
{
protected:
    void SetUp() override
    {
        ConfigTest::SetUp();
        // A skip or fatal failure in the base SetUp returns from that function alone, so it is
        // checked here before the database is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        CurrentReportFile = u"ADISYON.FR3"_s;
        // A language folder different from FR3, so a transfer that wrongly used it would show in
        // the recorded paths.
        Fr3FolderName = u"FR3_en"_s;
        ASSERT_TRUE(SetSystemPassword(u"sistem"_s));
        // The group KASA may change layouts: the design right.
        CreateUserdTable(Db());
        Db().Exec(u"INSERT INTO USERD (KODU, FORM, LISTE, YENILE) VALUES ('KASA', ?, 1, 1)"_s,
                  {RightsFormKey(u"FR Rapor Tasarım"_s)});
        RightsFormColumn = u" FORM "_s;
        UserLevel = 0;
        // Matches the KODU of the row inserted above; that is what gives this user the design
        // right.
        Fsdm().UserG = u"KASA"_s;
        // Cleared after the row and the user are in place, so no answer cached earlier hides the
        // new right.
        RightsCacheClear();
        mForm = std::make_unique<TFRSor>();
        mForm->show();
    }
    void TearDown() override
    {
        // The form goes before the base class takes down what it set up.
        mForm.reset();
        RightsCacheClear();
        ConfigTest::TearDown();
    }
    // The slots run inside click(), so effects can be checked on return. The name must exist, as
    // the pointer is not tested.
    void Click(const QString& name) { mForm->findChild<QPushButton*>(name)->click(); }

    ScriptedDialogs mDialogs;
    DialogsScope mScope{mDialogs};
    std::unique_ptr<TFRSor> mForm;
};

TEST_P(TFRSorFtp, FetchingTheLayoutAgainNeedsTheSystemPassword)
{
    FakeFtpExchange ftp;
    // This misses the password stored in SetUp, so the first click must record no download.
    mDialogs.QueueText(u"yanlis"_s);
    Click(u"btnftpguncelle"_s);
    EXPECT_TRUE(ftp.downloads.isEmpty());
    mDialogs.QueueText(u"sistem"_s);
    Click(u"btnftpguncelle"_s);
    // Always the base folder, whatever the user's language folder.
    EXPECT_EQ(ftp.downloads, (QList<QStringList>{{u"FR3/ADISYON.FR3"_s}}));
    EXPECT_TRUE(mForm->isVisible());
}

TEST_P(TFRSorFtp, WithoutAServerFetchingSaysSo)
{
    // The password is right, so the message can come only from the exchange that is not installed.
    mDialogs.QueueText(u"sistem"_s);
    Click(u"btnftpguncelle"_s);
    EXPECT_EQ(mDialogs.Texts(), QStringList{u"FTP değişimi kurulmamış."_s});
    EXPECT_TRUE(mForm->isVisible());
}

TEST_P(TFRSorFtp, UploadingNeedsTheUploadCode)
{
    FakeFtpExchange ftp;
    // No code stored: nothing opens the upload, and the user is told where the code is set.
    Click(u"btnUpload"_s);
    EXPECT_TRUE(ftp.uploads.isEmpty());
    EXPECT_TRUE(mDialogs.Prompts().isEmpty());
    EXPECT_EQ(mDialogs.Texts(),
              QStringList{u"FTP upload şifresi belirlenmemiş. Çalışma Paremetreleri'nde \"Sistem\" "
                          u"bölümünün \"FTP Upload Şifresi\" satırına yazınız."_s});

    // Typed there as it reads: the first right answer keeps it as a hash.
    ASSERT_TRUE(WriteConfig(u"Sistem"_s, u"FTP Upload Şifresi"_s, u"2468"_s));
    mDialogs.Clear();
    mDialogs.QueueText(u"1357"_s);
    Click(u"btnUpload"_s);
    EXPECT_TRUE(ftp.uploads.isEmpty());
    EXPECT_EQ(mDialogs.Texts(), QStringList{u"Upload şifresi yanlış."_s});

    mDialogs.Clear();
    // An empty optional stands for a cancelled prompt, which unlike a wrong code leaves no
    // message.
    mDialogs.QueueText(std::nullopt);
    Click(u"btnUpload"_s);
    EXPECT_TRUE(mDialogs.Texts().isEmpty()) << "cancelled: nothing to say";

    mDialogs.QueueText(u"2468"_s);
    Click(u"btnUpload"_s);
    // One entry after four clicks: the missing code, the wrong code and the cancel sent nothing.
    EXPECT_EQ(ftp.uploads, (QList<QStringList>{{u"FR3/ADISYON.FR3"_s}}));
    EXPECT_EQ(mDialogs.Prompts().last(), ScriptedDialogs::Prompt::Password) << "the code is typed masked";
    EXPECT_EQ(mDialogs.Questions().last(),
              u"FTP Upload Şifresi: Tasarımı FTP sunucusuna göndermek için FTP upload şifresini giriniz."_s);
    EXPECT_TRUE(IsPasswordHash(StoredConfigValue(u"Sistem"_s, u"FTP Upload Şifresi"_s).value_or(QString())));
    EXPECT_TRUE(mForm->isVisible());
}

TEST_P(TFRSorFtp, UploadingNeedsTheDesignRightBeforeTheCode)
{
    FakeFtpExchange ftp;
    // With a code stored, the missing right is the one reason left to refuse.
    ASSERT_TRUE(SetNamedPassword(u"FTP Upload Şifresi"_s, u"2468"_s));
    // USERD has no row for this group.
    Fsdm().UserG = u"GARSON"_s;
    RightsCacheClear();
    Click(u"btnUpload"_s);
    EXPECT_TRUE(mDialogs.Prompts().isEmpty()) << "the code is asked only of a user who may upload";
    EXPECT_EQ(mDialogs.Texts(), QStringList{u"Tasarım Degistirme Yetkiniz Sistemde Bulunamadı."_s});
    EXPECT_TRUE(ftp.uploads.isEmpty());
    EXPECT_TRUE(mForm->isVisible());
}

TEST_P(TFRSorFtp, TheUploadCodeSendsTheLayoutToTheServer)
{
    LocalFtpServer server({});
    KAVIX_REQUIRE_SERVER(server);
    // The program's own exchange, as the program installs it.
    ProgramFtpExchange exchange;
    SetFtpExchange(&exchange);
    // Declared after exchange, so it runs first and the global pointer never outlives the object,
    // even when an ASSERT returns early.
    const auto restore = qScopeGuard([] { SetFtpExchange(nullptr); });
    ASSERT_TRUE(WriteConfig(u"ftp params"_s, u"host II"_s, server.Host()));
    ASSERT_TRUE(WriteConfig(u"ftp params"_s, u"username II"_s, QString::fromLatin1(LocalFtpServer::kUser)));
    ASSERT_TRUE(WriteConfig(u"ftp params"_s, u"FTPS Zorunlu"_s, u"0"_s));
    {
        // The password is read from this file, while host and user name come from CONFIG. The
        // inner block closes the file, so its bytes are written out before the upload.
        QFile ini(SitePath() + u"/Database.Ini"_s);
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[ftp params]\npassword II=" + QByteArray(LocalFtpServer::kPassword) + "\n");
    }
    // The code as typed into the settings window.
    ASSERT_TRUE(WriteConfig(u"Sistem"_s, u"FTP Upload Şifresi"_s, u"2468"_s));
    ASSERT_TRUE(QDir().mkpath(SitePath() + u"/FR3"_s));
    {
        QFile layout(SitePath() + u"/FR3/ADISYON.FR3"_s);
        ASSERT_TRUE(layout.open(QIODevice::WriteOnly));
        layout.write("<rapor>gönderilen</rapor>");
    }
    const QString onServer = u"Plimo/Plimo/FR3/ADISYON.FR3"_s;

    mDialogs.QueueText(u"1357"_s);
    // A yes is queued as well, so the wrong code alone holds the upload back.
    mDialogs.QueueConfirm(true);
    Click(u"btnUpload"_s);
    EXPECT_EQ(mDialogs.Texts(), QStringList{u"Upload şifresi yanlış."_s});
    EXPECT_EQ(server.Get(onServer), "<none>") << "a wrong code sends nothing";

    mDialogs.Clear();
    mDialogs.QueueText(u"2468"_s);
    mDialogs.QueueConfirm(true);
    Click(u"btnUpload"_s);
    EXPECT_EQ(mDialogs.Texts(), QStringList{u"Dosyalar başarı ile yüklendi."_s});
    EXPECT_EQ(server.Get(onServer), "<rapor>gönderilen</rapor>");
    EXPECT_TRUE(mForm->isVisible());
    // Pending deletions run while the exchange and the server still exist.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

KAVIX_BOTH_BACKENDS(TFRSorFtp);

} // namespace

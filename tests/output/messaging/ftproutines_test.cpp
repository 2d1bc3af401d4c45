/*
 * Runs uploads, downloads, folder downloads and the refresh before printing against a local FTP
 * server, through the program's own exchange and its transfer window. Each database test points
 * the settings at the server, puts files in the site folder and queues the dialog answers before
 * it calls a routine, since the questions are asked during the call. It then compares the result,
 * the window's lists, the files on both sides and the stored versions. Download windows stay open
 * after a transfer, so the fixture deletes them at the end. The last test drives the window alone,
 * with a cancel flag in place of a transfer.
 */
#include "appglobals.h"
#include "configtable.h"
#include "dialogroutines.h"
#include "ftpconfig.h"
#include "ftproutines.h"
#include "laidoutroutines.h"
#include "localftpserver.h"
#include "programftpexchange.h"
#include "rights.h"
#include "scripteddialogs.h"
#include "settings.h"
#include "tfrsor.h"
#include "tfsdm.h"
#include "tfstdftp.h"
#include "userdtable.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The transfer routines on a company database whose settings name the local server, run
// through the program's exchange with the transfer windows offscreen.
class FtpRoutines : public ConfigTest
{
protected:
    void SetUp() override
    {
        ConfigTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The exchange is a member of the fixture and is registered by address, so TearDown has to
        // take it back before the fixture is destroyed.
        SetFtpExchange(&mExchange);
    }
    void TearDown() override
    {
        SetFtpExchange(nullptr);
        // Windows left open for the user would otherwise be found, and reused, by the next test.
        // The list is built before the loop, so deleting does not disturb it.
        for (QWidget* window : Windows())
            delete window;
        ConfigTest::TearDown();
    }

    // Points the settings at `server`; the password as an administrator writes it, in the
    // clear in Database.Ini.
    void UseServer(const LocalFtpServer& server, bool withPassword = true)
    {
        Put(u"host II"_s, server.Host());
        Put(u"username II"_s, QString::fromLatin1(LocalFtpServer::kUser));
        // The default local server speaks no TLS, so the demand for it is switched off. Tests that
        // need TLS set this key again after calling UseServer.
        Put(u"FTPS Zorunlu"_s, u"0"_s);
        // Left out where a test wants the program to ask for the password.
        if (withPassword)
            WriteIni("[ftp params]\npassword II=" + QByteArray(LocalFtpServer::kPassword) + "\n");
    }
    void Put(const QString& key, const QString& value) { ASSERT_TRUE(WriteConfig(u"ftp params"_s, key, value)); }
    // Replaces the whole file, so a password sealed earlier is gone as well.
    void WriteIni(const QByteArray& text)
    {
        QFile file(SitePath() + u"/Database.Ini"_s);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    QByteArray ReadSite(const QString& relative)
    {
        QFile file(SitePath() + u'/' + relative);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
    }
    void WriteSite(const QString& relative, const QByteArray& bytes)
    {
        const QString path = SitePath() + u'/' + relative;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QString Stored(const QString& section, const QString& key)
    {
        QSqlQuery query =
            Db().Exec(u"SELECT VALUESTR FROM CONFIG WHERE SECTIONSTR = ? AND KEYNAME = ?"_s, {section, key});
        return query.next() ? query.value(0).toString() : u"<none>"_s;
    }
    // Looks through the application's top-level widgets, because the routines create the windows
    // themselves and hand out no pointer. Hidden ones are included.
    static QList<TFStdFtp*> Windows()
    {
        QList<TFStdFtp*> windows;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* window = qobject_cast<TFStdFtp*>(widget); window && widget->objectName() == u"FStdFtp"_s)
                windows.append(window);
        }
        return windows;
    }
    static QStringList Lines(TFStdFtp* window, const QString& memo)
    {
        const QString text = window->findChild<QPlainTextEdit*>(memo)->toPlainText();
        // Splitting an empty text would give one empty line, so an empty memo is turned into an
        // empty list.
        return text.isEmpty() ? QStringList() : text.split(u'\n');
    }

    ProgramFtpExchange mExchange;
    ScriptedDialogs mDialogs;
    // Declared after the dialogs it refers to, so it ends before they are destroyed.
    DialogsScope mScope{mDialogs};
};

TEST_P(FtpRoutines, ALayoutGoesUpAndComesBackThroughTheWindow)
{
    LocalFtpServer server({});
    KAVIX_REQUIRE_SERVER(server);
    UseServer(server);
    EXPECT_TRUE(CurrentFtpExchange().Configured());
    WriteSite(u"FR3/ADISYON.FR3"_s, "<rapor>yeni</rapor>");

    // The answer has to be waiting before the call, which asks its question and returns only when
    // the transfer is over.
    mDialogs.QueueConfirm(true);
    const FtpResult sent = CurrentFtpExchange().UploadFiles({u"FR3/ADISYON.FR3"_s});
    EXPECT_TRUE(sent.ok) << sent.error.toStdString();
    // The result is asked with a backslash although the list used a slash; both name the same
    // file.
    EXPECT_TRUE(sent.Transferred(u"FR3\\ADISYON.FR3"_s));
    EXPECT_EQ(mDialogs.Questions(),
              QStringList{u"ftp sitesine dosyalar yüklecek. Emin misiniz?\r\nFR3/ADISYON.FR3"_s});
    EXPECT_EQ(mDialogs.Texts(), QStringList{u"Dosyalar başarı ile yüklendi."_s});
    // On the server the file lies under a fixed folder prefix, followed by its path relative to
    // the site folder.
    EXPECT_EQ(server.Get(u"Plimo/Plimo/FR3/ADISYON.FR3"_s), "<rapor>yeni</rapor>");
    // The upload window is freed by a deferred delete. The test runs no event loop of its own, so
    // the pending delete is delivered here before the check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(Windows().isEmpty()) << "the upload's window is freed at the end";

    // Different local bytes, so that the check below proves the file really came from the server.
    WriteSite(u"FR3/ADISYON.FR3"_s, "eski");
    mDialogs.Clear();
    mDialogs.QueueConfirm(true);
    const FtpResult fetched = CurrentFtpExchange().DownloadFiles({u"FR3/ADISYON.FR3"_s});
    EXPECT_TRUE(fetched.ok) << fetched.error.toStdString();
    EXPECT_EQ(ReadSite(u"FR3/ADISYON.FR3"_s), "<rapor>yeni</rapor>");
    const QList<TFStdFtp*> windows = Windows();
    ASSERT_EQ(windows.size(), 1);
    TFStdFtp* window = windows.first();
    EXPECT_EQ(window->windowTitle(), u"ftp bağlantısı"_s);
    EXPECT_TRUE(window->isVisible()) << "the download's window stays for the user";
    EXPECT_FALSE(window->isModal());
    // Arrived files are listed in mmGeldi with their full local path, failed ones in mmGelmedi
    // with the reason.
    EXPECT_EQ(Lines(window, u"mmGeldi"_s), QStringList{SitePath() + u"/FR3/ADISYON.FR3 dosyasi indirildi."_s});
    EXPECT_TRUE(Lines(window, u"mmGelmedi"_s).isEmpty());
    EXPECT_EQ(window->findChild<QLabel*>(u"pnlStatus"_s)->text(), u"Aktarım Bitti"_s);
    // The two buttons take turns: stopping is offered while a batch runs, closing once it has
    // ended.
    EXPECT_TRUE(window->findChild<QPushButton*>(u"btnKapat"_s)->isVisible());
    EXPECT_FALSE(window->findChild<QPushButton*>(u"btnDurdur"_s)->isVisible());

    // The next list reuses the window, emptied.
    mDialogs.QueueConfirm(true);
    const FtpResult missing = CurrentFtpExchange().DownloadFiles({u"FR3/YOK.FR3"_s});
    EXPECT_FALSE(missing.ok);
    // Compares the pointer, so a second window or a new one in place of the first would fail here.
    EXPECT_EQ(Windows(), QList<TFStdFtp*>{window});
    EXPECT_TRUE(Lines(window, u"mmGeldi"_s).isEmpty());
    EXPECT_EQ(Lines(window, u"mmGelmedi"_s),
              QStringList{SitePath() + u"/FR3/YOK.FR3 alınamadı..Nedeni: FTP sitesinde bu dosya yok "_s});
    // The caller gets exactly the line shown in the window.
    EXPECT_EQ(missing.error, Lines(window, u"mmGelmedi"_s).first());
    window->findChild<QPushButton*>(u"btnKapat"_s)->click();
    EXPECT_FALSE(window->isVisible());
}

TEST_P(FtpRoutines, EachEntryGoesToItsFolderAndKeptCopiesStayOnTheServer)
{
    LocalFtpServer server({});
    KAVIX_REQUIRE_SERVER(server);
    UseServer(server);
    // Two of the four names contain "SIL_", one at the start and one before the extension. Both
    // positions have to be recognised when downloading.
    const QStringList files{u"RPR/A.RPR"_s, u"FR3/A.FR3"_s, u"FR3/SIL_A.FR3"_s, u"FR3/A_SIL_.FR3"_s};
    for (const QString& file : files)
        WriteSite(file, file.toUtf8());
    mDialogs.QueueConfirm(true);
    ASSERT_TRUE(FtpUploadFiles(files.join(u';'), QString()).ok) << "an upload list skips nothing";
    // With the local folders gone, whatever is found there later was downloaded.
    QDir(SitePath() + u"/RPR"_s).removeRecursively();
    QDir(SitePath() + u"/FR3"_s).removeRecursively();

    mDialogs.QueueConfirm(true);
    // Entries are separated by semicolons, may use backslashes and may bring their own folder,
    // since none is passed. The two marked entries are passed over without being failures: ok
    // stays true and only the other two are listed as transferred, with forward slashes.
    const FtpResult result = FtpDownloadFiles(u"RPR\\A.RPR;FR3\\A.FR3;FR3\\SIL_A.FR3;A_SIL_.FR3"_s, QString());
    EXPECT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_EQ(result.transferred, (QStringList{u"RPR/A.RPR"_s, u"FR3/A.FR3"_s}));
    EXPECT_EQ(ReadSite(u"RPR/A.RPR"_s), "RPR/A.RPR");
    EXPECT_EQ(ReadSite(u"FR3/A.FR3"_s), "FR3/A.FR3");
    EXPECT_EQ(QDir(SitePath() + u"/FR3"_s).entryList(QDir::Files), QStringList{u"A.FR3"_s});
}

TEST_P(FtpRoutines, ThePasswordIsSealedAndNeverShown)
{
    LocalFtpServer server({});
    KAVIX_REQUIRE_SERVER(server);
    UseServer(server, false);
    // None stored: asked masked, kept once it logged in.
    mDialogs.QueueConfirm(true);
    mDialogs.QueueText(QString::fromLatin1(LocalFtpServer::kPassword));
    // The file does not exist on the server, so the transfer cannot succeed. What matters is that
    // the error is not the one for a failed connection, which shows that the typed password was
    // accepted.
    const FtpResult first = FtpDownloadFiles(u"FR3/YOK.FR3"_s, QString());
    EXPECT_EQ(mDialogs.Prompts(), QList<ScriptedDialogs::Prompt>{ScriptedDialogs::Prompt::Password});
    EXPECT_FALSE(first.error.contains(u"FTP ye bağlanılamadı"_s)) << first.error.toStdString();
    const QByteArray ini = ReadSite(u"Database.Ini"_s);
    // The typed password is kept under a key of its own in sealed form, and reading it back gives
    // the original text.
    EXPECT_TRUE(ini.contains("password II Sealed=")) << ini.toStdString();
    EXPECT_FALSE(ini.contains(LocalFtpServer::kPassword));
    EXPECT_EQ(FtpPassword(), QString::fromLatin1(LocalFtpServer::kPassword));

    mDialogs.Clear();
    mDialogs.QueueConfirm(true);
    FtpDownloadFiles(u"FR3/YOK.FR3"_s, QString());
    EXPECT_TRUE(mDialogs.Prompts().isEmpty()) << "the sealed password is used";

    // Written in the clear by hand, it is sealed at the first read.
    WriteIni("[ftp params]\npassword II=Yanlis-Parola-99\n");
    mDialogs.QueueConfirm(true);
    // This password is wrong and the login fails, yet the text must be gone from the file
    // afterwards: sealing happens on reading and does not wait for a successful login.
    const FtpResult refused = FtpDownloadFiles(u"FR3/A.FR3"_s, QString());
    EXPECT_FALSE(refused.ok);
    EXPECT_TRUE(refused.error.startsWith(u"FTP ye bağlanılamadı....Nedeni: "_s)) << refused.error.toStdString();
    EXPECT_FALSE(ReadSite(u"Database.Ini"_s).contains("Yanlis-Parola-99"));
    // Neither password may appear in the reasons shown to the user, and the dialogs are checked as
    // well.
    for (TFStdFtp* window : Windows()) {
        EXPECT_FALSE(Lines(window, u"mmGelmedi"_s).join(u' ').contains(u"Yanlis-Parola-99"_s));
        EXPECT_FALSE(Lines(window, u"mmGelmedi"_s).join(u' ').contains(QString::fromLatin1(LocalFtpServer::kPassword)));
    }
    for (const QString& text : mDialogs.Texts())
        EXPECT_FALSE(text.contains(u"Parola"_s)) << text.toStdString();
}

// What a manager reads in the transfer window when the exchange fails: a Turkish sentence
// naming the server and what failed, the server's own reply after it. Once the server is
// trusted through the certificate setting, the layout arrives owner-only beside its kept copy.
TEST_P(FtpRoutines, TheWindowTellsEachFailureByServerAndADownloadIsOwnerOnly)
{
    LocalFtpServer plain({});
    KAVIX_REQUIRE_SERVER(plain);
    LocalFtpServer tls({.tls = true});
    KAVIX_REQUIRE_SERVER(tls);
    // This also writes "0" for the TLS demand, so the two settings for a TLS server have to follow
    // it.
    UseServer(tls);
    WriteSite(u"FR3/ADISYON.FR3"_s, "sifreli");
    Put(u"FTPS Zorunlu"_s, u"1"_s);
    Put(u"CA Sertifika Dosyasi"_s, tls.Certificate());
    mDialogs.QueueConfirm(true);
    ASSERT_TRUE(FtpUploadFiles(u"FR3/ADISYON.FR3"_s, QString()).ok);
    // The server now holds "sifreli" and the site "eski". Failed downloads must leave the old
    // bytes, and only the last one may bring the new.
    WriteSite(u"FR3/ADISYON.FR3"_s, "eski");

    struct Case
    {
        const char* name;
        const LocalFtpServer* server;
        QByteArray password;
        QString tlsRequired;
        QString certificate;
        // The start of the expected line; %1 is filled with the host of the case's server.
        QString told;
    };
    // Each row breaks one thing: the password, TLS demanded from a server that has none, or a TLS
    // server whose certificate is not named in the settings. In the second row the password is
    // right, so the refusal comes from the missing encryption alone.
    const Case cases[] = {
        {"a wrong password", &plain, "Yanlis-Parola-99", u"0"_s, QString(),
         u"FTP ye bağlanılamadı....Nedeni: FTP sunucusu (%1) kullanıcı adını veya şifreyi kabul etmedi. "
         u"Sunucunun cevabı: \"530 "_s},
        {"no TLS", &plain, LocalFtpServer::kPassword, u"1"_s, QString(),
         u"FTP ye bağlanılamadı....Nedeni: FTP sunucusu (%1) şifreli bağlantıyı (TLS) kabul etmedi; şifresiz "
         u"bağlantı kurulmaz."_s},
        {"an untrusted certificate", &tls, LocalFtpServer::kPassword, u"1"_s, QString(),
         u"FTP ye bağlanılamadı....Nedeni: FTP sunucusunun (%1) sertifikası doğrulanamadı."_s},
    };
    // Every round writes the host, TLS demand, certificate and password again, so no case depends
    // on the one before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Put(u"host II"_s, c.server->Host());
        Put(u"FTPS Zorunlu"_s, c.tlsRequired);
        Put(u"CA Sertifika Dosyasi"_s, c.certificate);
        WriteIni("[ftp params]\npassword II=" + c.password + "\n");
        mDialogs.Clear();
        mDialogs.QueueConfirm(true);
        const FtpResult result = FtpDownloadFiles(u"FR3/ADISYON.FR3"_s, QString());
        EXPECT_FALSE(result.ok);
        const QList<TFStdFtp*> windows = Windows();
        // One window serves all rounds and is emptied each time, hence one window and one failed
        // line per round.
        ASSERT_EQ(windows.size(), 1);
        const QStringList failed = Lines(windows[0], u"mmGelmedi"_s);
        ASSERT_EQ(failed.size(), 1) << failed.join(u'|').toStdString();
        // Only the start is compared, since a server's own reply may follow it.
        EXPECT_TRUE(failed[0].startsWith(c.told.arg(c.server->Host()))) << failed[0].toStdString();
        // The reason must be the program's own Turkish sentence, so typical English wording of the
        // transfer library may not show through.
        for (const QString english : {u"SSL"_s, u"Access denied"_s, u"Couldn't"_s, u"certificate problem"_s})
            EXPECT_FALSE(failed[0].contains(english)) << failed[0].toStdString();
        EXPECT_FALSE(failed[0].contains(u"Yanlis-Parola-99"_s));
        EXPECT_EQ(ReadSite(u"FR3/ADISYON.FR3"_s), "eski");
    }

    Put(u"host II"_s, tls.Host());
    Put(u"FTPS Zorunlu"_s, u"1"_s);
    Put(u"CA Sertifika Dosyasi"_s, tls.Certificate());
    WriteIni("[ftp params]\npassword II=" + QByteArray(LocalFtpServer::kPassword) + "\n");
    mDialogs.Clear();
    mDialogs.QueueConfirm(true);
    const FtpResult fetched = FtpDownloadFiles(u"FR3/ADISYON.FR3"_s, QString());
    EXPECT_TRUE(fetched.ok) << fetched.error.toStdString();
    ASSERT_EQ(Windows().size(), 1);
    EXPECT_EQ(Lines(Windows()[0], u"mmGeldi"_s), QStringList{SitePath() + u"/FR3/ADISYON.FR3 dosyasi indirildi."_s});
    EXPECT_EQ(ReadSite(u"FR3/ADISYON.FR3"_s), "sifreli");
    // A download keeps a copy beside the layout, so both files are checked.
    const QFileInfoList files = QDir(SitePath() + u"/FR3"_s).entryInfoList(QDir::Files, QDir::Name);
    EXPECT_EQ(files.size(), 2) << "the layout and its kept copy";
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                                      QFile::WriteOther | QFile::ExeOther;
    // Masking with the group and other bits must leave nothing: a file readable and writable by
    // its owner alone passes, while one that the group can read does not.
    for (const QFileInfo& file : files)
        EXPECT_EQ(file.permissions() & others, QFile::Permissions()) << file.fileName().toStdString();
}

TEST_P(FtpRoutines, APartlyFailedUploadIsNoSuccess)
{
    LocalFtpServer server({});
    KAVIX_REQUIRE_SERVER(server);
    UseServer(server);
    WriteSite(u"FR3/A.FR3"_s, "a");
    mDialogs.QueueConfirm(true);
    // Both names come without a folder, so each gets the one passed: A.FR3 becomes FR3/A.FR3.
    // YOK.FR3 does not exist locally and fails.
    const FtpResult result = FtpUploadFiles(u"A.FR3;YOK.FR3"_s, u"FR3"_s);
    // One failed file makes the whole call a failure, but transferred still names what did arrive
    // on the server.
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.transferred, QStringList{u"FR3/A.FR3"_s});
    EXPECT_TRUE(result.error.startsWith(u"Dosyaların bir kısmı yüklenemedi.\n"_s + SitePath() +
                                        u"/FR3/YOK.FR3 gönderilemedi.Nedeni: "_s))
        << result.error.toStdString();
    EXPECT_FALSE(mDialogs.Texts().contains(u"Dosyalar başarı ile yüklendi."_s));
    EXPECT_EQ(server.Get(u"Plimo/Plimo/FR3/A.FR3"_s), "a");
}

TEST_P(FtpRoutines, CodesAndConfirmationsComeFirst)
{
    LocalFtpServer server({});
    KAVIX_REQUIRE_SERVER(server);
    UseServer(server);
    // A declined confirmation is no failure and opens nothing.
    mDialogs.QueueConfirm(false);
    FtpResult result = FtpDownloadFiles(u"FR3/A.FR3"_s, QString());
    // Declining gives ok with nothing transferred, so ok alone does not tell a caller that a file
    // has come.
    EXPECT_TRUE(result.ok);
    EXPECT_TRUE(result.transferred.isEmpty());
    mDialogs.QueueConfirm(false);
    EXPECT_TRUE(FtpDownloadDirectory(u"FR3"_s, u"FR3"_s).ok);
    EXPECT_EQ(mDialogs.Questions().last(), u"ftp sitesinden FR3 dizini indirilecek. Emin misiniz?"_s);
    // The window is made only after the user has agreed.
    EXPECT_TRUE(Windows().isEmpty());

    ASSERT_TRUE(SetNamedPassword(u"İnternetten Güncelleme Şifreniz"_s, u"1111"_s));
    ASSERT_TRUE(SetNamedPassword(u"İnternete Yükleme Şifreniz"_s, u"2222"_s));
    // Pairs each routine with its own refusal text. The folder download words it differently from
    // the two list transfers.
    const std::pair<std::function<FtpResult()>, QString> refusals[] = {
        {[] { return FtpDownloadFiles(u"FR3/A.FR3"_s, QString()); }, u"Tasarım Degistirme Yetkiniz Sistemde Bulunamadı."_s},
        {[] { return FtpUploadFiles(u"FR3/A.FR3"_s, QString()); }, u"Tasarım Degistirme Yetkiniz Sistemde Bulunamadı."_s},
        {[] { return FtpDownloadDirectory(u"FR3"_s, u"FR3"_s); }, u"Dizin Indirme Yetkiniz Sistemde Bulunamadı."_s},
    };
    for (const auto& [run, refusal] : refusals) {
        // 9999 matches neither stored code. No confirmation is queued, because a wrong code ends
        // the call before that question.
        mDialogs.QueueText(u"9999"_s);
        result = run();
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.error, refusal);
    }
    EXPECT_TRUE(Windows().isEmpty());
}

TEST_P(FtpRoutines, NoServerNoTransfer)
{
    // UseServer is not called here, so the settings name no host. The download then fails with a
    // plain text even after the user has agreed.
    EXPECT_FALSE(CurrentFtpExchange().Configured()) << "no server is built in";
    mDialogs.QueueConfirm(true);
    const FtpResult result = FtpDownloadFiles(u"FR3/A.FR3"_s, QString());
    EXPECT_EQ(result.error, u"FTP sunucusu tanımlı değil."_s);
}

TEST_P(FtpRoutines, AFolderComesDownIntoTheSiteFolder)
{
    LocalFtpServer server({});
    KAVIX_REQUIRE_SERVER(server);
    UseServer(server);
    // One file lies directly in the folder and one a level deeper, to show that subfolders are
    // followed.
    for (const QString& name : {u"FR3/A.FR3"_s, u"FR3/Alt/B.FR3"_s}) {
        WriteSite(name, name.toUtf8());
        mDialogs.QueueConfirm(true);
        ASSERT_TRUE(FtpUploadFiles(name, QString()).ok);
    }
    QDir(SitePath() + u"/FR3"_s).removeRecursively();
    mDialogs.Clear();
    mDialogs.QueueConfirm(true);
    // The tree below the server folder is kept under the target: FR3/Alt/B.FR3 arrives as
    // Yeni/FR3/Alt/B.FR3. The target may be written with a backslash.
    const FtpResult result = FtpDownloadDirectory(u"FR3"_s, u"Yeni\\FR3"_s);
    EXPECT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_EQ(ReadSite(u"Yeni/FR3/A.FR3"_s), "FR3/A.FR3");
    EXPECT_EQ(ReadSite(u"Yeni/FR3/Alt/B.FR3"_s), "FR3/Alt/B.FR3");
    const QList<TFStdFtp*> windows = Windows();
    ASSERT_EQ(windows.size(), 1) << "the folder download's window stays for the user";
    EXPECT_EQ(Lines(windows[0], u"mmGeldi"_s).size(), 2);
    EXPECT_TRUE(windows[0]->findChild<QPushButton*>(u"btnKapat"_s)->isVisible());

    mDialogs.QueueConfirm(true);
    // This target would resolve to a folder beside the site folder. It must be refused before
    // anything is created there.
    const FtpResult escaping = FtpDownloadDirectory(u"FR3"_s, u"../disari"_s);
    EXPECT_FALSE(escaping.ok) << "a folder outside the site is refused";
    EXPECT_FALSE(QFileInfo::exists(SitePath() + u"/../disari"_s));
}

TEST_P(FtpRoutines, TheRefreshBeforePrintingGivesUpOnASilentServerWithoutFreezing)
{
    LocalFtpServer server({.silent = true});
    KAVIX_REQUIRE_SERVER(server);
    UseServer(server);
    WriteSite(u"FR3/ADISYON.FR3"_s, "yerel");
    // The file is present with version 1.0, so asking for 2.0 makes it outdated and a transfer is
    // tried.
    ASSERT_TRUE(WriteConfig(u"Rapor Versiyon"_s, u"ADISYON.FR3"_s, u"1.0"_s));
    // Ticks only while the user-interface thread handles its events.
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(50);
    mDialogs.QueueConfirm(true);
    // True again means only that a fetch was tried; the old layout stays and printing can use it.
    EXPECT_TRUE(UpdateReportFileFromFtp(u"ADISYON.FR3"_s, u"FR3"_s, u"2.0"_s));
    // A call that blocked this thread would leave the count at zero, since the timer needs the
    // event loop to fire.
    EXPECT_GT(ticks, 0) << "the transfer ran off the user-interface thread";
    EXPECT_EQ(ReadSite(u"FR3/ADISYON.FR3"_s), "yerel");
    EXPECT_EQ(Stored(u"Rapor Versiyon"_s, u"ADISYON.FR3"_s), u"1.0"_s) << "nothing arrived: no new version";
    // The failure of a refresh is written to a log in the site folder, where the reason can be
    // read afterwards.
    const QByteArray log = ReadSite(u"Actions/FtpGuncelleme.Log"_s);
    EXPECT_TRUE(log.contains("FTP ye bağlanılamadı")) << log.toStdString();
}

TEST_P(FtpRoutines, TheRefreshRecordsAVersionOnlyForALayoutThatArrived)
{
    LocalFtpServer server({});
    KAVIX_REQUIRE_SERVER(server);
    UseServer(server);
    mDialogs.QueueConfirm(true);
    EXPECT_TRUE(UpdateReportFileFromFtp(u"XRAP.FR3"_s, u"FR3"_s, u"1.0"_s));
    // The server has no such file, so the attempt must leave no version row at all.
    EXPECT_EQ(Stored(u"Rapor Versiyon"_s, u"XRAP.FR3"_s), u"<none>"_s);

    WriteSite(u"FR3/XRAP.FR3"_s, "x");
    mDialogs.QueueConfirm(true);
    ASSERT_TRUE(FtpUploadFiles(u"FR3/XRAP.FR3"_s, QString()).ok);
    // The layout was uploaded only to place it on the server; removing the local one means that
    // just a download can bring it back.
    QFile::remove(SitePath() + u"/FR3/XRAP.FR3"_s);
    mDialogs.QueueConfirm(true);
    EXPECT_TRUE(UpdateReportFileFromFtp(u"XRAP.FR3"_s, u"FR3"_s, u"1.0"_s));
    EXPECT_EQ(ReadSite(u"FR3/XRAP.FR3"_s), "x");
    EXPECT_EQ(Stored(u"Rapor Versiyon"_s, u"XRAP.FR3"_s), u"1.0"_s);

    // Switched off: nothing is asked or fetched.
    ASSERT_TRUE(WriteConfig(u"ftp"_s, u"Raporlari Otomatik ftp sitesinden guncelle"_s, u"0"_s));
    mDialogs.Clear();
    // Version 2.0 differs from the stored 1.0, so without the switch this call would ask and
    // fetch.
    EXPECT_FALSE(UpdateReportFileFromFtp(u"XRAP.FR3"_s, u"FR3"_s, u"2.0"_s));
    EXPECT_TRUE(mDialogs.Questions().isEmpty());
}

TEST_P(FtpRoutines, TheDestinationQuestionsButtonsExchangeItsLayout)
{
    LocalFtpServer server({});
    KAVIX_REQUIRE_SERVER(server);
    UseServer(server);
    CreateUserdTable(Db());
    // Gives the group both the list and the update flag, which together allow designing.
    Db().Exec(u"INSERT INTO USERD (KODU, FORM, LISTE, YENILE) VALUES ('KASA', ?, 1, 1)"_s,
              {RightsFormKey(u"FR Rapor Tasarım"_s)});
    RightsFormColumn = u" FORM "_s;
    Fsdm().UserG = u"KASA"_s;
    // The row was inserted directly and the user group changed, so remembered rights no longer
    // hold.
    RightsCacheClear();
    ASSERT_TRUE(SetSystemPassword(u"sistem"_s));
    ASSERT_TRUE(SetNamedPassword(u"FTP Upload Şifresi"_s, u"2468"_s));
    // The question window takes the layout to exchange from this global, so it has to be set
    // before a button is pressed.
    CurrentReportFile = u"CISLEM.FR3"_s;
    WriteSite(u"FR3/CISLEM.FR3"_s, "<rapor/>");

    TFRSor question;
    question.show();
    // The upload button asks for the FTP upload password; the update button further down accepts
    // the system password.
    mDialogs.QueueText(u"2468"_s);
    mDialogs.QueueConfirm(true);
    question.findChild<QPushButton*>(u"btnUpload"_s)->click();
    EXPECT_EQ(server.Get(u"Plimo/Plimo/FR3/CISLEM.FR3"_s), "<rapor/>");
    EXPECT_EQ(mDialogs.Texts(), QStringList{u"Dosyalar başarı ile yüklendi."_s});

    // Spoils the local layout so that the update has something to put right.
    WriteSite(u"FR3/CISLEM.FR3"_s, "bozuk");
    mDialogs.Clear();
    mDialogs.QueueText(u"sistem"_s);
    mDialogs.QueueConfirm(true);
    question.findChild<QPushButton*>(u"btnftpguncelle"_s)->click();
    EXPECT_EQ(ReadSite(u"FR3/CISLEM.FR3"_s), "<rapor/>");
    // A download reports in its window, so unlike the upload it shows no message box.
    EXPECT_TRUE(mDialogs.Texts().isEmpty()) << mDialogs.Texts().join(u'|').toStdString();
    EXPECT_TRUE(question.isVisible()) << "the question still waits for its answer";
    // The global and the cached rights outlive the fixture and would reach later tests.
    CurrentReportFile.clear();
    RightsCacheClear();
}

KAVIX_BOTH_BACKENDS(FtpRoutines);

TEST(TFStdFtpTest, DurdurStopsTheBatchAndTheWindowWaitsForIt)
{
    TFStdFtp window;
    window.show();
    std::atomic_bool cancel{false};
    // The window keeps the flag's address and sets it to ask for a stop, so the flag has to live
    // until BatchEnded.
    window.BatchStarted(&cancel);
    EXPECT_TRUE(window.isModal());
    EXPECT_TRUE(window.findChild<QPushButton*>(u"btnDurdur"_s)->isVisible());
    EXPECT_FALSE(window.findChild<QPushButton*>(u"btnKapat"_s)->isVisible());
    window.findChild<QPushButton*>(u"btnDurdur"_s)->click();
    EXPECT_TRUE(cancel.load());
    // Stopping is a request that the running batch still has to notice. The button is disabled
    // after the first press, and the window stays until the batch ends.
    EXPECT_FALSE(window.findChild<QPushButton*>(u"btnDurdur"_s)->isEnabled());
    EXPECT_EQ(window.findChild<QLabel*>(u"pnlStatus"_s)->text(), u"İşlem durduruldu."_s);
    // Set back so that the true below can come only from closing the window.
    cancel = false;
    window.close();
    EXPECT_TRUE(window.isVisible()) << "closing while a batch runs only stops it";
    EXPECT_TRUE(cancel.load());
    // Only the end of the batch makes the window non-modal and brings back the button for closing
    // it.
    window.BatchEnded();
    EXPECT_FALSE(window.isModal());
    EXPECT_TRUE(window.findChild<QPushButton*>(u"btnKapat"_s)->isVisible());
}

} // namespace

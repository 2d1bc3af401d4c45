/*
 * Sends mail through the program's routines to a local SMTP server and checks what arrived, what
 * the user was told and what was logged. Each test stores the server's address and account in the
 * company's settings, sends directly, through a form or as a run, and then reads the messages the
 * server kept. The mail connection outlives a single send, so tests close it when a new handshake
 * matters, and the fixture closes it before and after. Stored passwords must end up sealed. The
 * tests at the end check the security choice, address splitting and message composing without a
 * server.
 */
#include "sendmail.h"

#include "appglobals.h"
#include "configtable.h"
#include "dialogroutines.h"
#include "eabort.h"
#include "fakeservices.h"
#include "mailrundialog.h"
#include "mailsettings.h"
#include "scripteddialogs.h"
#include "settings.h"
#include "showingdialogs.h"
#include "smtpreportmail.h"
#include "smtptestserver.h"
#include "smtptextmail.h"
#include "tfcikti.h"
#include "tfmailform.h"
#include "tfsdm.h"
#include "waitindicator.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTest>
#include <QTimer>
#include <QJsonArray>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QString kUser = u"muhasebe@otel.test"_s;
const QString kPassword = u"Gizli-Şifre-42"_s;
const QString kMail = QString::fromUtf16(MailSettings::kSection);
// The settings are found by this exact text, so it has to match the program's key character for
// character.
const QString kTlsKindKey =
    u"SSL Turu (0=utNoTLSSupport,1=utUseImplicitTLS,2=utUseRequireTLS,3=utUseExplicitTLS)"_s;

// A plain text mail to one recipient.
MailMessage Message(const QString& to, const QString& subject, const QString& body = u"Metin"_s)
{
    MailMessage message;
    message.to = {to};
    message.subject = subject;
    message.body = body;
    return message;
}

// Opening the window and changing its text go into one list, so a test can compare the whole
// sequence of texts in order.
class RecordingWait : public WaitIndicator
{
public:
    void ShowWindow(const QString& text) override { texts.append(text); }
    void SetText(const QString& text) override { texts.append(text); }
    QStringList texts;
};

// A file that cannot be opened reads as empty, so a log that was never written simply contains
// nothing.
QString ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Kept apart from ReadAll because attachments hold arbitrary bytes, which decoding as UTF-8 would
// change.
QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The mail routines on a company database whose "MailServer" settings point at a local
// server; messages and questions go to scripted dialogs, wait texts are recorded.
class MailTest : public ConfigTest
{
protected:
    void SetUp() override
    {
        ConfigTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Each test starts without a connection from an earlier one, which would lead to a server
        // that has since ended.
        SetWaitIndicator(&mWait);
        CloseMailConnection();
    }
    void TearDown() override
    {
        // The connection and the wait window are closed while the recording indicator and the
        // settings still stand; the indicator is a member and must be unset before it is
        // destroyed.
        CloseMailConnection();
        if (WaitFormShown())
            CloseWaitForm();
        SetWaitIndicator(nullptr);
        ConfigTest::TearDown();
    }

    // Points the account at `server`, with the login when `login`; T and the switches as given.
    void UseServer(const SmtpTestServer& server, bool login = true, int tlsKind = -1, bool tlsSwitches = false)
    {
        // A failed assertion leaves only this helper, and the calling test goes on; its later
        // checks then fail as well.
        ASSERT_TRUE(server.Error().isEmpty()) << server.Error().toStdString();
        Store(u"Mail Server Host"_s, u"127.0.0.1"_s);
        Store(u"Mail Server Port"_s, QString::number(server.Port()));
        // An empty user name is what "no login" means to the program, and it decides whether a
        // plain connection is allowed.
        Store(u"Mail Server UserName"_s, login ? kUser : QString());
        Store(u"Standart GÖnderen Email Adresi"_s, u"rapor@otel.test"_s);
        Store(u"Standart GÖnderen Adı"_s, u"Deniz Otel Muhasebe Şubesi"_s);
        // With the default arguments no TLS is asked for. On a port other than 465 a login still
        // leads to STARTTLS, while without a login the connection stays plain, as the MailSecurity
        // cases below show.
        Store(kTlsKindKey, QString::number(tlsKind));
        Store(u"Mail Server SSL Aktif"_s, tlsSwitches ? u"1"_s : u"0"_s);
        Store(u"TLS Kullan"_s, tlsSwitches ? u"1"_s : u"0"_s);
        if (login) {
            ASSERT_TRUE(WriteMailServerPassword(kPassword));
        }
    }
    void Store(const QString& key, const QString& value) { ASSERT_TRUE(WriteConfig(kMail, key, value)); }

    // Names the test authority's file for a single send. Sends without these options rely on the
    // system's trust store or the site's own setting.
    MailSendOptions Trusting() const { return {MailTestCertificates::Get().caFile, nullptr}; }
    QString MailLog() const { return ReadAll(QDir(SitePath()).filePath(u"Actions/"_s + QString::fromUtf16(kMailLog))); }
    // Nothing the user or a log sees holds the password.
    void ExpectPasswordNowhere()
    {
        EXPECT_FALSE(MailLog().contains(kPassword));
        EXPECT_FALSE(mDialogs.Texts().join(u'\n').contains(kPassword));
        // The password may lie in the shared section or in this computer's own, so both raw values
        // are checked; a missing one counts as empty.
        for (const QString& section : {kMail, StationSection(kMail)}) {
            const std::optional<QString> stored = StoredConfigValue(section, QString::fromUtf16(MailSettings::kPasswordKey));
            EXPECT_FALSE(stored.value_or(QString()).contains(kPassword)) << section.toStdString();
        }
    }
    QString StoredOwnPassword() const
    {
        // Returns the text as stored, without opening it, so a test can tell whether it is sealed.
        // MailServerPassword gives the opened one.
        return StoredConfigValue(StationSection(kMail), QString::fromUtf16(MailSettings::kPasswordKey)).value_or(QString());
    }

    // The order matters: members are destroyed in reverse, so the scope lets go of the dialogs
    // before they end.
    ScriptedDialogs mDialogs;
    DialogsScope mScope{mDialogs};
    RecordingWait mWait;
};

TEST_P(MailTest, AMailWithAnAttachmentArrivesWholeWithItsTurkishTexts)
{
    SmtpTestServer server(SmtpTestServer::Mode::StartTls, kUser, kPassword);
    UseServer(server);
    // Every byte value, and lines that would end the message if sent as they are.
    QByteArray pdf = "%PDF-1.4\r\n.\r\n..\n.\r\nQUIT\r\n";
    // Random bytes after the fixed start make the file larger than 64 KiB, so it passes through
    // more than one small buffer and holds bytes that are not valid text.
    for (int i = 0; i < 70000; ++i)
        pdf.append(char(QRandomGenerator::global()->bounded(256)));
    const QString attachment = QDir(SitePath()).filePath(u"Günlük Satış.pdf"_s);
    QFile file(attachment);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(pdf);
    file.close();
    // Long and not ASCII, so it has to be encoded and folded over several header lines, and joined
    // again to the same text on arrival.
    const QString subject = u"Günlük Satış Raporu – Şubat: ÇĞİÖŞÜ çğıöşü ve uzun bir konu satırı ki katlanması gereksin"_s;

    MailMessage message = Message(u"kasa@otel.test"_s, subject, u"İyi günler,\nŞubat ayının raporu ektedir."_s);
    message.to.append(u"mudur@otel.test"_s);
    message.attachment = attachment;
    const MailOutcome outcome = SendMailMessage(message, 1, Trusting());
    ASSERT_EQ(outcome.status, MailStatus::Sent) << outcome.error.toStdString();

    const QList<QJsonObject> messages = server.Messages();
    ASSERT_EQ(messages.size(), 1);
    const QJsonObject& mail = messages[0];
    EXPECT_EQ(mail[u"subject"_s].toString(), subject);
    // The line break typed as \n arrives as \r\n, the line end mail uses.
    EXPECT_EQ(mail[u"body"_s].toString(), u"İyi günler,\r\nŞubat ayının raporu ektedir."_s);
    EXPECT_EQ(mail[u"body_type"_s].toString(), u"text/plain"_s);
    EXPECT_EQ(mail[u"content_type"_s].toString(), u"multipart/mixed"_s);
    // The header shows the sender's name with the address, while the envelope below carries the
    // bare address.
    EXPECT_EQ(mail[u"from"_s].toString(), u"Deniz Otel Muhasebe Şubesi <rapor@otel.test>"_s);
    EXPECT_EQ(mail[u"mail_from"_s].toString(), u"rapor@otel.test"_s);
    EXPECT_EQ(mail[u"rcpt_tos"_s].toArray().toVariantList(),
              (QVariantList{u"kasa@otel.test"_s, u"mudur@otel.test"_s}));
    EXPECT_EQ(mail[u"login"_s].toString(), kUser);
    const QJsonArray attachments = mail[u"attachments"_s].toArray();
    ASSERT_EQ(attachments.size(), 1);
    EXPECT_EQ(attachments[0][u"name"_s].toString(), u"Günlük Satış.pdf"_s);
    EXPECT_EQ(attachments[0][u"type"_s].toString(), u"application/pdf"_s);
    // Compared inside EXPECT_TRUE so that a difference does not print some 70000 bytes.
    EXPECT_TRUE(ReadBytes(attachments[0][u"file"_s].toString()) == pdf) << "the attachment arrived changed";

    // The exact list also proves that no text is shown twice and that "Gönderildi" comes last,
    // after the connection and the sending.
    EXPECT_EQ(mWait.texts, (QStringList{u"Mail Gönderimi Başlıyor."_s, u"Sunucuya bağlanılıyor."_s,
                                        u"Sunucuya bağlandı."_s, u"Mesaj Gönderiliyor."_s, u"Mesaj Gönderildi."_s}));
    EXPECT_FALSE(WaitFormShown());
    EXPECT_TRUE(mDialogs.Messages().isEmpty()) << mDialogs.Texts().join(u'|').toStdString();
    EXPECT_TRUE(MailLog().contains(u"Gönderildi: kasa@otel.test, mudur@otel.test"_s)) << MailLog().toStdString();
    EXPECT_TRUE(MailLog().contains(u"Ek: Günlük Satış.pdf"_s));
    ExpectPasswordNowhere();
}

TEST_P(MailTest, TheReportsMailRoutineTakesItsRecipientsLinesAndKind)
{
    // No login: a plain connection is allowed, and the system's trust store is not asked.
    SmtpTestServer server(SmtpTestServer::Mode::Plain);
    // Without a user name and with the TLS switches off, the settings resolve to a plain
    // connection, which this server speaks.
    UseServer(server, false);
    const QString attachment = QDir(SitePath()).filePath(u"Özet.html"_s);
    QFile file(attachment);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<p>Özet</p>");
    file.close();
    // The third text must not arrive, because the list of lines takes its place as the body. The
    // final 1 makes the mail HTML; the tests that pass 0 send plain text.
    SendMail(u"kasa@otel.test,Müdür <mudur@otel.test>"_s, u"Gün Sonu"_s, u"kullanılmaz"_s,
             {u"<p>Satış</p>"_s, u"<p>İade</p>"_s}, true, 1, attachment, 1);
    const QList<QJsonObject> messages = server.Messages();
    ASSERT_EQ(messages.size(), 1);
    // The second recipient was given with a name; the envelope takes only the address between the
    // angle brackets.
    EXPECT_EQ(messages[0][u"rcpt_tos"_s].toArray().toVariantList(),
              (QVariantList{u"kasa@otel.test"_s, u"mudur@otel.test"_s}));
    EXPECT_EQ(messages[0][u"content_type"_s].toString(), u"multipart/mixed"_s);
    EXPECT_EQ(messages[0][u"body_type"_s].toString(), u"text/html"_s);
    // The two lines are joined with \r\n, with none after the last.
    EXPECT_EQ(messages[0][u"body"_s].toString(), u"<p>Satış</p>\r\n<p>İade</p>"_s);
    const QJsonArray attachments = messages[0][u"attachments"_s].toArray();
    ASSERT_EQ(attachments.size(), 1);
    EXPECT_EQ(attachments[0][u"name"_s].toString(), u"Özet.html"_s);
    EXPECT_EQ(ReadBytes(attachments[0][u"file"_s].toString()), QByteArray("<p>Özet</p>"));
    EXPECT_TRUE(mDialogs.Messages().isEmpty()) << mDialogs.Texts().join(u'|').toStdString();
}

TEST_P(MailTest, HtmlGoesAsHtmlAndAMissingAttachmentIsLeftOut)
{
    SmtpTestServer server(SmtpTestServer::Mode::StartTls);
    // Kind 2 with both switches on asks for STARTTLS even though there is no login to protect.
    UseServer(server, false, 2, true);
    MailMessage message = Message(u"kasa@otel.test"_s, u"Özet"_s, u"<b>Toplam: 1.250,00 ₺</b>"_s);
    message.cc = {u"arsiv@otel.test"_s};
    message.html = true;
    // This file is never written. The mail still goes, and with no attachment to carry it is plain
    // text/html instead of multipart/mixed.
    message.attachment = QDir(SitePath()).filePath(u"yok.pdf"_s);
    const MailOutcome outcome = SendMailMessage(message, 1, Trusting());
    ASSERT_EQ(outcome.status, MailStatus::Sent) << outcome.error.toStdString();
    const QList<QJsonObject> messages = server.Messages();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0][u"content_type"_s].toString(), u"text/html"_s);
    EXPECT_EQ(messages[0][u"body"_s].toString(), u"<b>Toplam: 1.250,00 ₺</b>"_s);
    EXPECT_EQ(messages[0][u"cc"_s].toString(), u"arsiv@otel.test"_s);
    // One recipient and one copy: the Cc address needs its own place in the envelope, as the
    // header alone delivers nothing.
    EXPECT_EQ(messages[0][u"rcpt_tos"_s].toArray().size(), 2);
    EXPECT_TRUE(messages[0][u"attachments"_s].toArray().isEmpty());
    EXPECT_EQ(messages[0][u"login"_s].toString(), QString()) << "no login was set";
}

TEST_P(MailTest, AServerThatRefusesStartTlsGetsNoLoginAndTheUserIsToldWhy)
{
    // The account has a login, so the program insists on STARTTLS, which this server does not
    // offer. It must give up before the user name or password is sent.
    SmtpTestServer server(SmtpTestServer::Mode::Plain);
    UseServer(server);
    SendMail(u"kasa@otel.test"_s, u"Rapor"_s, u"Metin"_s, {}, false, 1, {}, 0);
    // Exactly one box: the failure is told once, and without raiseErrors the call returns
    // normally.
    ASSERT_EQ(mDialogs.Texts().size(), 1);
    const QString shown = mDialogs.Texts().first();
    EXPECT_TRUE(
        shown.startsWith(u"Mail Gönderilemedi. Nedeni: Mail sunucusu (127.0.0.1:%1) şifreli bağlantıyı "
                         u"(STARTTLS) kabul etmedi"_s.arg(server.Port())))
        << shown.toStdString();
    EXPECT_TRUE(server.Messages().isEmpty());
    EXPECT_FALSE(mWait.texts.contains(u"Mesaj Gönderildi."_s));
    EXPECT_TRUE(MailLog().contains(u"Gönderilemedi: kasa@otel.test"_s));

    // With raiseErrors the action ends after the error box.
    mDialogs.Clear();
    // The same failure with raiseErrors on: the box is shown as an error first, then EAbort ends
    // the caller's action.
    EXPECT_THROW(SendMail(u"kasa@otel.test"_s, u"Rapor"_s, u"Metin"_s, {}, true, 1, {}, 0), EAbort);
    EXPECT_EQ(mDialogs.Errors().size(), 1);
    ExpectPasswordNowhere();
}

TEST_P(MailTest, ImplicitTlsIsSpokenFromTheFirstByteAndTheCertificateIsChecked)
{
    SmtpTestServer server(SmtpTestServer::Mode::ImplicitTls, kUser, kPassword);
    // Kind 1 asks for TLS from the start of the connection whatever the port is, so the server's
    // random port does not matter.
    UseServer(server, true, 1, true);
    MailOutcome outcome = SendMailMessage(Message(u"kasa@otel.test"_s, u"Kapanış"_s, u"Tamam"_s), 1, Trusting());
    ASSERT_EQ(outcome.status, MailStatus::Sent) << outcome.error.toStdString();
    ASSERT_EQ(server.Messages().size(), 1);
    EXPECT_EQ(server.Messages()[0][u"login"_s].toString(), kUser);

    // Against the system's trust store the test authority is unknown: nothing goes.
    CloseMailConnection();
    // No options are passed, so the test authority's file is not known for this send.
    outcome = SendMailMessage(Message(u"kasa@otel.test"_s, u"Kapanış"_s, u"Tamam"_s), 1);
    EXPECT_EQ(outcome.status, MailStatus::Failed);
    EXPECT_EQ(outcome.error, u"Mail Gönderilemedi. Nedeni: Mail sunucusunun (127.0.0.1:%1) sertifikası "
                             u"doğrulanamadı."_s.arg(server.Port()));
    // Still the one message from the first send.
    EXPECT_EQ(server.Messages().size(), 1);
}

// A site's own mail server with a certificate it signed itself and a login: the file named
// in "CA Sertifika Dosyasi" vouches for it, as the update server's setting of that name does.
TEST_P(MailTest, TheSitesTrustedCertificateFileLetsItsOwnServerBeUsed)
{
    // Signed by itself, the certificate is also its own authority, so its file is what the setting
    // has to name.
    const MailTestCertificates& own = MailTestCertificates::SelfSigned();
    ASSERT_TRUE(own.error.isEmpty()) << own.error.toStdString();
    SmtpTestServer server(SmtpTestServer::Mode::StartTls, kUser, kPassword, own);
    UseServer(server);
    // Without the setting the certificate is no one's word.
    MailOutcome outcome = SendMailMessage(Message(u"kasa@otel.test"_s, u"Kasa"_s), 1);
    EXPECT_EQ(outcome.error, u"Mail Gönderilemedi. Nedeni: Mail sunucusunun (127.0.0.1:%1) sertifikası "
                             u"doğrulanamadı."_s.arg(server.Port()));
    EXPECT_TRUE(server.Messages().isEmpty());

    // From here on the sends pass no options either; only this setting can make the difference to
    // the refusal above.
    Store(u"CA Sertifika Dosyasi"_s, own.caFile);
    // An open connection has its certificate check behind it, so it is closed to make the new
    // setting count.
    CloseMailConnection();
    outcome = SendMailMessage(Message(u"kasa@otel.test"_s, u"Kasa Kapanışı"_s, u"Günün özeti"_s), 1);
    ASSERT_EQ(outcome.status, MailStatus::Sent) << outcome.error.toStdString();
    ASSERT_EQ(server.Messages().size(), 1);
    EXPECT_EQ(server.Messages()[0][u"login"_s].toString(), kUser);
    EXPECT_EQ(server.Messages()[0][u"subject"_s].toString(), u"Kasa Kapanışı"_s);

    // A file that is not there is named.
    Store(u"CA Sertifika Dosyasi"_s, own.caFile + u".yok"_s);
    // Without closing, the send could go over the connection that was accepted a moment ago and
    // never look for the missing file.
    CloseMailConnection();
    outcome = SendMailMessage(Message(u"kasa@otel.test"_s, u"Kasa"_s), 1);
    EXPECT_EQ(outcome.status, MailStatus::Failed);
    // The path in the message lets an administrator see which setting is wrong, instead of a
    // general certificate error.
    EXPECT_TRUE(outcome.error.contains(own.caFile + u".yok"_s)) << outcome.error.toStdString();
    ExpectPasswordNowhere();
}

TEST_P(MailTest, ARefusedLoginIsAnErrorNeverASentMessage)
{
    // The server expects another password than the one UseServer stores, so the encrypted
    // connection succeeds and only the login fails.
    SmtpTestServer server(SmtpTestServer::Mode::StartTls, kUser, u"başka-şifre"_s);
    UseServer(server);
    const MailOutcome outcome = SendMailMessage(Message(u"kasa@otel.test"_s, u"Rapor"_s, u"Metin"_s), 1, Trusting());
    EXPECT_EQ(outcome.status, MailStatus::Failed);
    // The server's own refusal is quoted after the sentence.
    EXPECT_TRUE(
        outcome.error.startsWith(u"Mail Gönderilemedi. Nedeni: Mail sunucusu (127.0.0.1:%1) kullanıcı adını "
                                 u"veya şifreyi kabul etmedi. Sunucunun cevabı: \"535"_s.arg(server.Port())))
        << outcome.error.toStdString();
    // Neither the wait window nor the log may claim success; the log is searched for the sent line
    // with its colon, which the failure line does not contain.
    EXPECT_FALSE(mWait.texts.contains(u"Mesaj Gönderildi."_s));
    EXPECT_TRUE(server.Messages().isEmpty());
    EXPECT_FALSE(MailLog().contains(u"Gönderildi:"_s));
    ExpectPasswordNowhere();
}

TEST_P(MailTest, AMessageTheServerRefusesIsNeverReportedSent)
{
    struct Case
    {
        QString name;
        MailMessage message;
        // The server's reply as the error has to quote it, quotation marks included.
        QString reason;
    };
    const Case cases[] = {
        {u"unknown recipient"_s, Message(u"yok@otel.test"_s, u"Rapor"_s), u"\"550 5.1.1 No such user\""_s},
        {u"one of two recipients unknown"_s,
         [] {
             // One recipient is good and one is not. The message counts as failed as a whole, and
             // the check after the loop shows that the good one did not get it either.
             MailMessage message = Message(u"kasa@otel.test"_s, u"Rapor"_s);
             message.cc = {u"yok2@otel.test"_s};
             return message;
         }(),
         u"\"550 5.1.1 No such user\""_s},
        {u"text refused after DATA"_s, Message(u"kasa@otel.test"_s, u"Rapor"_s, u"REDDET"_s),
         u"\"554 5.7.1 Message refused\""_s},
    };
    // One server for the three cases, so a refusal must not spoil the connection for the next
    // message.
    SmtpTestServer server(SmtpTestServer::Mode::StartTls, kUser, kPassword);
    UseServer(server);
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name.toStdString());
        // Emptied for each case, so that a text from an earlier one cannot hide or cause a
        // failure.
        mWait.texts.clear();
        const MailOutcome outcome = SendMailMessage(entry.message, 1, Trusting());
        EXPECT_EQ(outcome.status, MailStatus::Failed);
        EXPECT_TRUE(outcome.error.startsWith(
            u"Mail Gönderilemedi. Nedeni: Mail sunucusu (127.0.0.1:%1) mesajı kabul etmedi. Sunucunun cevabı: "_s
                .arg(server.Port())))
            << outcome.error.toStdString();
        EXPECT_TRUE(outcome.error.contains(entry.reason)) << outcome.error.toStdString();
        EXPECT_FALSE(mWait.texts.contains(u"Mesaj Gönderildi."_s));
    }
    // Covers the three cases together: nothing was delivered and nothing was logged as sent.
    EXPECT_TRUE(server.Messages().isEmpty());
    EXPECT_FALSE(MailLog().contains(u"Gönderildi:"_s)) << MailLog().toStdString();
    // The next message goes over a new connection.
    EXPECT_EQ(SendMailMessage(Message(u"kasa@otel.test"_s, u"Rapor"_s), 2, Trusting()).status, MailStatus::Sent);
    // Number 2 would normally go on over the open connection. After a refusal it must still get
    // through, and it is the only message the server has.
    EXPECT_EQ(server.Messages().size(), 1);
}

// Which message numbers open a connection, with "Mail Server Max Mail Sayısı" = N.
struct RenewalCase
{
    QString name;
    // Stored as text, as the setting is, so that an unusable value can be tried too.
    QString perConnection;
    // The numbers handed to SendMailMessage, one send for each. They need not rise: 1 given again
    // stands for a new first message.
    QList<int> numbers;
    int connections;
};

// The same fixture under another suite name, which is why it has its own line among the
// instantiations at the end.
class MailRenewalTest : public MailTest
{
};

TEST_P(MailRenewalTest, ANewConnectionServesEveryNMessages)
{
    // With two per connection, the numbers 1 2 | 3 4 | 5 make three connections. Number 1 always
    // opens a new one, so 1, 1, 1 makes three despite the limit of 25. A count of 0 falls back to
    // 25, so three messages share one.
    const RenewalCase cases[] = {
        {u"five by twos"_s, u"2"_s, {1, 2, 3, 4, 5}, 3},
        {u"the default keeps one"_s, u"25"_s, {1, 2, 3, 4}, 1},
        {u"every message as the first"_s, u"25"_s, {1, 1, 1}, 3},
        {u"an unusable count is 25"_s, u"0"_s, {1, 2, 3}, 1},
    };
    for (const RenewalCase& entry : cases) {
        SCOPED_TRACE(entry.name.toStdString());
        // A server per case, so its connection count starts at zero.
        SmtpTestServer server(SmtpTestServer::Mode::StartTls, kUser, kPassword);
        UseServer(server);
        Store(u"Mail Server Max Mail Sayısı"_s, entry.perConnection);
        // The limit of the previous case may still be cached.
        ConfigCacheClear();
        for (const int number : entry.numbers) {
            const MailOutcome outcome =
                SendMailMessage(Message(u"kasa@otel.test"_s, u"Rapor %1"_s.arg(number), u"Metin"_s), number, Trusting());
            ASSERT_EQ(outcome.status, MailStatus::Sent) << outcome.error.toStdString();
        }
        EXPECT_EQ(server.Messages().size(), entry.numbers.size());
        EXPECT_EQ(server.Connections(), entry.connections);
        // The server ends with this turn of the loop, while the program's connection would stay
        // open towards it.
        CloseMailConnection();
    }
}

// Stops the run once `stopAfter` messages went.
class StoppingProgress : public MailRunProgress
{
public:
    explicit StoppingProgress(int stopAfter) : mStopAfter(stopAfter) {}
    void Step(int done, int total) override
    {
        // Remembers the progress for StopRequested, which the run asks separately.
        mDone = done;
        steps.append(u"%1/%2"_s.arg(done).arg(total));
    }
    void SetText(const QString& text) override { texts.append(text); }
    // Stays true once the number is reached, so it does not matter how often or how late the run
    // asks.
    bool StopRequested() override { return mDone >= mStopAfter; }
    QStringList steps;
    QStringList texts;

private:
    int mStopAfter;
    int mDone = 0;
};

TEST_P(MailRenewalTest, ARunShowsItsProgressCanBeStoppedAndListsWhatWasNotSent)
{
    SmtpTestServer server(SmtpTestServer::Mode::StartTls, kUser, kPassword);
    UseServer(server);
    Store(u"Mail Server Max Mail Sayısı"_s, u"2"_s);
    QList<MailMessage> messages;
    // The second address is unusable. It must be skipped and reported without ending the run, yet
    // it counts as a step like the others.
    for (const QString& to : {u"a@otel.test"_s, u"yanlış adres"_s, u"c@otel.test"_s, u"d@otel.test"_s,
                              u"e@otel.test"_s})
        messages.append(Message(to, u"Rapor"_s));
    StoppingProgress progress(3);
    const MailRunResult result = SendMailRun(messages, progress, MailTestCertificates::Get().caFile);

    // Stopped once three were behind: the fourth was on its way and went, the fifth did not.
    EXPECT_EQ(result.sent, (QList<int>{0, 2, 3}));
    EXPECT_TRUE(result.stopped);
    EXPECT_EQ(server.Messages().size(), 3);
    // Three messages went, with at most two to a connection.
    EXPECT_EQ(server.Connections(), 2) << "a new connection after two messages";
    EXPECT_EQ(progress.steps, (QStringList{u"0/5"_s, u"1/5"_s, u"2/5"_s, u"3/5"_s, u"4/5"_s}));
    EXPECT_TRUE(progress.texts.contains(u"Mesaj Gönderildi."_s));
    EXPECT_TRUE(mWait.texts.isEmpty()) << "a run shows its own progress";
    // One line for each message that did not go, in list order, with its own reason: a refused
    // address reads differently from a stop.
    EXPECT_EQ(MailRunReport(messages, result),
              u"yanlış adres : Mail Gönderilemedi. Nedeni: Geçersiz e-posta adresi: yanlış adres\n"
              "e@otel.test : Gönderim durduruldu."_s);
    const QString log = MailLog();
    EXPECT_TRUE(log.contains(u"Gönderildi: a@otel.test"_s));
    EXPECT_TRUE(log.contains(u"Gönderildi: d@otel.test"_s));
    EXPECT_FALSE(log.contains(u"Gönderildi: e@otel.test"_s));
}

TEST_P(MailRenewalTest, TheRunWindowStopsOnDurdur)
{
    SmtpTestServer server(SmtpTestServer::Mode::StartTls, kUser, kPassword);
    UseServer(server);
    QList<MailMessage> messages;
    for (int i = 0; i < 4; ++i)
        messages.append(Message(u"kasa@otel.test"_s, u"Rapor %1"_s.arg(i)));
    MailRunDialog dialog;
    dialog.show();
    // "Durdur" pressed once the first message went.
    QTimer watch;
    // With an interval of 0 the timer fires whenever the run lets events through, so the click
    // comes from within SendMailRun as a user's would.
    QObject::connect(&watch, &QTimer::timeout, &dialog, [&dialog, &watch] {
        if (!dialog.labelText().contains(u"Mesaj Gönderildi."_s))
            return;
        // Stopped before the click, so the button is not pressed again while the label still shows
        // the same text.
        watch.stop();
        auto* stop = dialog.findChild<QPushButton*>();
        ASSERT_NE(stop, nullptr);
        EXPECT_EQ(stop->text(), u"Durdur"_s);
        stop->click();
    });
    watch.start(0);
    const MailRunResult result = SendMailRun(messages, dialog, MailTestCertificates::Get().caFile);
    EXPECT_TRUE(result.stopped);
    EXPECT_EQ(result.sent, QList<int>{0});
    EXPECT_EQ(server.Messages().size(), 1);
    // The three messages after the stop are listed as not sent, so the sent and unsent ones add up
    // to the four given.
    EXPECT_EQ(result.notSent.size(), 3);
    EXPECT_TRUE(dialog.labelText().startsWith(u"1 / 4"_s)) << dialog.labelText().toStdString();
}

TEST_P(MailTest, WithoutARecipientTheMailFormAsksForTheMessage)
{
    SmtpTestServer server(SmtpTestServer::Mode::StartTls, kUser, kPassword);
    UseServer(server);
    // These dialogs really open the form and call act while it is modal. The inner scope puts them
    // in place of the fixture's scripted ones until the test ends.
    ShowingDialogs showing;
    DialogsScope scope(showing);
    showing.act = [] {
        auto* form = qobject_cast<TFMailForm*>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->windowTitle(), u"Mail Gönder"_s);
        // The subject and text handed to SendText are already filled in when the form opens; the
        // user may change them before sending.
        EXPECT_EQ(form->findChild<QLineEdit*>(u"eKonu"_s)->text(), u"X RAPORU"_s);
        EXPECT_EQ(form->findChild<QPlainTextEdit*>(u"eIcerik"_s)->toPlainText(), u"TOPLAM 100"_s);
        // Two addresses separated by a semicolon, the second with a name, as a user might paste
        // them.
        form->findChild<QLineEdit*>(u"eKime"_s)->setText(u"kasa@otel.test; Müdür <mudur@otel.test>"_s);
        form->findChild<QLineEdit*>(u"eCC"_s)->setText(u"arsiv@otel.test"_s);
        form->findChild<QLineEdit*>(u"eKonu"_s)->setText(u"X Raporu – Kasa 1"_s);
        auto* send = form->findChild<QPushButton*>(u"BtnPost"_s);
        EXPECT_EQ(send->text(), u"&Gönder"_s);
        send->click();
    };
    FakeStatusLine status;
    SmtpTextMail textMail(MailTestCertificates::Get().caFile);
    const PrintResult result = textMail.SendText(u"X RAPORU"_s, u"TOPLAM 100"_s);
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    // The wait window has closed: the status line says the mail went, and to whom.
    EXPECT_EQ(status.Texts(), QStringList{u"Mail gönderildi: kasa@otel.test, mudur@otel.test"_s});
    const QList<QJsonObject> messages = server.Messages();
    ASSERT_EQ(messages.size(), 1);
    // The subject as edited in the form, not the one passed to SendText.
    EXPECT_EQ(messages[0][u"subject"_s].toString(), u"X Raporu – Kasa 1"_s);
    EXPECT_EQ(messages[0][u"body"_s].toString(), u"TOPLAM 100"_s);
    EXPECT_EQ(messages[0][u"to"_s].toString(), u"kasa@otel.test, mudur@otel.test"_s);
    EXPECT_EQ(messages[0][u"cc"_s].toString(), u"arsiv@otel.test"_s);
    // Two recipients and one copy make three envelope addresses.
    EXPECT_EQ(messages[0][u"rcpt_tos"_s].toArray().size(), 3);
}

// The mail form over a site's own server with a self-signed certificate and a login, on both
// screen sizes: refused by name until "CA Sertifika Dosyasi" names the certificate, then sent
// with the login and told on the status line.
TEST_P(MailTest, TheMailFormSendsThroughTheSitesOwnServerOnceItsCertificateIsTrusted)
{
    const MailTestCertificates& own = MailTestCertificates::SelfSigned();
    ASSERT_TRUE(own.error.isEmpty()) << own.error.toStdString();
    SmtpTestServer server(SmtpTestServer::Mode::StartTls, kUser, kPassword, own);
    UseServer(server);
    ShowingDialogs showing;
    DialogsScope scope(showing);
    for (const QSize screen : {QSize(1366, 768), QSize(1024, 768)}) {
        SCOPED_TRACE(screen.width());
        // The screen size is captured by value, and the function is set anew for each size and
        // used for both the refused and the trusted send.
        showing.act = [screen] {
            auto* form = qobject_cast<TFMailForm*>(QApplication::activeModalWidget());
            ASSERT_NE(form, nullptr);
            form->resize(screen);
            form->findChild<QLineEdit*>(u"eKime"_s)->setText(u"kasa@otel.test"_s);
            form->findChild<QPushButton*>(u"BtnPost"_s)->click();
        };
        for (const bool trusted : {false, true}) {
            SCOPED_TRACE(trusted);
            // The untrusted pass empties the setting again, so trust from the first screen size
            // does not carry over to the second.
            Store(u"CA Sertifika Dosyasi"_s, trusted ? own.caFile : QString());
            CloseMailConnection();
            // The server lives through the four sends, so each pass compares with the count before
            // it; only the two trusted ones add a message.
            const qsizetype before = server.Messages().size();
            FakeStatusLine status;
            // Made without a certificate file, so the site's setting alone decides.
            SmtpTextMail textMail;
            const PrintResult result = textMail.SendText(u"Kasa Kapanışı"_s, u"Günün özeti"_s);
            if (!trusted) {
                EXPECT_FALSE(result.ok);
                EXPECT_EQ(result.error, u"Mail Gönderilemedi. Nedeni: Mail sunucusunun (127.0.0.1:%1) sertifikası "
                                        u"doğrulanamadı."_s.arg(server.Port()));
                EXPECT_EQ(server.Messages().size(), before);
                // The status line reports only success; the reason for a failure is in the result.
                EXPECT_TRUE(status.Texts().isEmpty());
                continue;
            }
            ASSERT_TRUE(result.ok) << result.error.toStdString();
            EXPECT_EQ(status.Texts(), QStringList{u"Mail gönderildi: kasa@otel.test"_s});
            const QList<QJsonObject> messages = server.Messages();
            ASSERT_EQ(messages.size(), before + 1);
            EXPECT_EQ(messages.last()[u"login"_s].toString(), kUser);
            EXPECT_EQ(messages.last()[u"subject"_s].toString(), u"Kasa Kapanışı"_s);
            EXPECT_EQ(messages.last()[u"body"_s].toString(), u"Günün özeti"_s);
        }
    }
    ExpectPasswordNowhere();
}

TEST_P(MailTest, ClosingTheMailFormIsACancelAndAnEmptyKimeEndsTheAction)
{
    SmtpTestServer server(SmtpTestServer::Mode::StartTls, kUser, kPassword);
    UseServer(server);
    ShowingDialogs showing;
    DialogsScope scope(showing);
    showing.act = [] { QApplication::activeModalWidget()->findChild<QPushButton*>(u"BtnVazgec"_s)->click(); };
    // raiseErrors is on, yet nothing is thrown: a cancel is the user's choice and not an error.
    SendMail({}, u"Rapor"_s, u"Metin"_s, {}, true, 1, {}, 0);
    EXPECT_TRUE(showing.Messages().isEmpty()) << showing.Texts().join(u'|').toStdString();
    EXPECT_TRUE(server.Messages().isEmpty());

    showing.act = [] { QApplication::activeModalWidget()->findChild<QPushButton*>(u"BtnPost"_s)->click(); };
    // Here EAbort comes although raiseErrors is off, because pressing send without a recipient
    // ends the action in either case.
    EXPECT_THROW(SendMail({}, u"Rapor"_s, u"Metin"_s, {}, false, 1, {}, 0), EAbort);
    EXPECT_EQ(showing.Errors(), QStringList{u"Gönderilecek Kişi Bilgisi Mevcut Değil!"_s});
    EXPECT_TRUE(server.Messages().isEmpty());
}

TEST_P(MailTest, WithoutAServerTheUserIsAskedToSetTheMailUp)
{
    // Before the mail form opens, so nothing typed there is lost.
    SendMail({}, u"Rapor"_s, u"Metin"_s, {}, false, 1, {}, 0);
    // UseServer was not called, so no host is set. The list of forms shown stays empty, which
    // proves that the check comes before the form.
    EXPECT_EQ(mDialogs.Texts(), QStringList{u"Mail Ayarlarınızı Yapınız"_s});
    EXPECT_TRUE(mDialogs.FormsShown().isEmpty()) << mDialogs.FormsShown().join(u'|').toStdString();
    mDialogs.Clear();
    // The same answer with a recipient given, where no form would have opened anyway.
    SendMail(u"kasa@otel.test"_s, u"Rapor"_s, u"Metin"_s, {}, false, 1, {}, 0);
    EXPECT_EQ(mDialogs.Texts(), QStringList{u"Mail Ayarlarınızı Yapınız"_s});
    EXPECT_THROW(SendMail(u"kasa@otel.test"_s, u"Rapor"_s, u"Metin"_s, {}, true, 1, {}, 0), EAbort);
    EXPECT_EQ(mDialogs.Errors(), QStringList{u"Mail Ayarlarınızı Yapınız"_s});
    // The three older keys were created in "Rapor Mail" and give the new ones their values.
    EXPECT_EQ(StoredConfigValue(u"Rapor Mail"_s, kTlsKindKey), u"-1"_s);
    // The first send created these rows with values, though it failed for want of a server.
    EXPECT_EQ(StoredConfigValue(kMail, u"Mail Server SSL Aktif"_s), u"0"_s);
    EXPECT_EQ(StoredConfigValue(kMail, u"Mail Server Port"_s), u"587"_s);
}

TEST_P(MailTest, AMissingPasswordIsAskedMaskedAndKeptSealed)
{
    SmtpTestServer server(SmtpTestServer::Mode::StartTls, kUser, kPassword);
    UseServer(server);
    // Takes back the password that UseServer stored, while the user name stays, so a login is
    // still required.
    ASSERT_TRUE(WriteMailServerPassword({}));

    // A cancelled question sends nothing and shows nothing.
    mDialogs.QueueText(std::nullopt);
    // Cancelled is a status of its own: it is neither an error to show nor a sent mail.
    EXPECT_EQ(SendMailMessage(Message(u"kasa@otel.test"_s, u"Rapor"_s, u"Metin"_s), 1, Trusting()).status,
              MailStatus::Cancelled);
    EXPECT_TRUE(mDialogs.Messages().isEmpty());

    mDialogs.QueueText(kPassword);
    const MailOutcome outcome = SendMailMessage(Message(u"kasa@otel.test"_s, u"Rapor"_s, u"Metin"_s), 1, Trusting());
    ASSERT_EQ(outcome.status, MailStatus::Sent) << outcome.error.toStdString();
    // One question for each send: the cancelled one is not remembered as an answer.
    EXPECT_EQ(mDialogs.Prompts(), (QList<ScriptedDialogs::Prompt>{ScriptedDialogs::Prompt::Password,
                                                                  ScriptedDialogs::Prompt::Password}));
    // Stored only in sealed form, in this computer's own section, and opened again by the next
    // call.
    const QString stored = StoredOwnPassword();
    EXPECT_TRUE(IsSealedMailPassword(stored)) << stored.toStdString();
    EXPECT_EQ(MailServerPassword(), kPassword);
    ExpectPasswordNowhere();
}

TEST_P(MailTest, APasswordTheSiteKeyNoLongerOpensIsAskedAgain)
{
    SmtpTestServer server(SmtpTestServer::Mode::StartTls, kUser, kPassword);
    UseServer(server);
    // The sealed password is still in the settings, but the key that opens it is gone.
    ASSERT_TRUE(QFile::remove(QDir(SitePath()).filePath(u".kavix.key"_s)));
    ConfigCacheClear();
    // A password that cannot be opened counts as missing instead of failing, which leads the next
    // send to ask for it.
    EXPECT_EQ(MailServerPassword(), std::nullopt);
    mDialogs.QueueText(kPassword);
    const MailOutcome outcome = SendMailMessage(Message(u"kasa@otel.test"_s, u"Rapor"_s), 1, Trusting());
    ASSERT_EQ(outcome.status, MailStatus::Sent) << outcome.error.toStdString();
    EXPECT_EQ(mDialogs.Prompts(), QList<ScriptedDialogs::Prompt>{ScriptedDialogs::Prompt::Password});
    EXPECT_EQ(MailServerPassword(), kPassword) << "sealed again with the new key";
    ExpectPasswordNowhere();
}

TEST_P(MailTest, APasswordInTheSharedSettingsMovesSealedToThisComputer)
{
    const QString key = QString::fromUtf16(MailSettings::kPasswordKey);
    // Typed into the shared settings in clear (or kept there by an older installation).
    Store(key, kPassword);
    // Reading is what moves the password: this call returns it, seals it into this computer's
    // section and empties the shared one, as the next two checks show.
    EXPECT_EQ(MailServerPassword(), kPassword);
    EXPECT_TRUE(IsSealedMailPassword(StoredOwnPassword()));
    EXPECT_EQ(StoredConfigValue(kMail, key).value_or(QString()), QString()) << "no password left in clear";
    ConfigCacheClear();
    // With the cache emptied and the shared value gone, the password can only come from the sealed
    // copy.
    EXPECT_EQ(MailServerPassword(), kPassword);
    ExpectPasswordNowhere();

    // One another computer sealed there stays for that computer; this one has none.
    ASSERT_TRUE(WriteMailServerPassword({}));
    // It looks sealed but does not open with this site's key. It must be neither used nor
    // overwritten, since it may be the only copy of the computer that put it there.
    const QString foreign = u"sealed:AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"_s;
    Store(key, foreign);
    ConfigCacheClear();
    EXPECT_EQ(MailServerPassword(), std::nullopt);
    EXPECT_EQ(StoredConfigValue(kMail, key), foreign);
}

// An administrator types a new password into the shared settings while this computer still
// holds the old one sealed: the new one is sent, sealed here, and gone from the shared section.
TEST_P(MailTest, ANewPasswordTypedAfterASealedOneIsTheOneUsed)
{
    const QString key = QString::fromUtf16(MailSettings::kPasswordKey);
    SmtpTestServer server(SmtpTestServer::Mode::StartTls, kUser, kPassword);
    // Set up without a login, so that the right password is not stored here already; the user name
    // is added by itself afterwards.
    UseServer(server, false);
    Store(u"Mail Server UserName"_s, kUser);
    ASSERT_TRUE(WriteMailServerPassword(u"eski-şifre"_s));
    ASSERT_TRUE(IsSealedMailPassword(StoredOwnPassword()));
    // Now both places hold a password. The server accepts only this one, so a sent mail proves
    // that it was preferred over the old sealed one.
    Store(key, kPassword);
    ConfigCacheClear();
    const MailOutcome outcome = SendMailMessage(Message(u"kasa@otel.test"_s, u"Rapor"_s), 1, Trusting());
    ASSERT_EQ(outcome.status, MailStatus::Sent) << outcome.error.toStdString();
    // The clear text in the shared section was enough; the user was not asked.
    EXPECT_TRUE(mDialogs.Prompts().isEmpty());
    EXPECT_TRUE(IsSealedMailPassword(StoredOwnPassword()));
    EXPECT_EQ(StoredConfigValue(kMail, key).value_or(QString()), QString()) << "no password left in clear";
    ConfigCacheClear();
    EXPECT_EQ(MailServerPassword(), kPassword);
    ExpectPasswordNowhere();
}

TEST_P(MailTest, F7OfTheReportWindowMailsItsText)
{
    SmtpTestServer server(SmtpTestServer::Mode::StartTls, kUser, kPassword);
    UseServer(server);
    SmtpTextMail textMail(MailTestCertificates::Get().caFile);
    // The report window reaches its mail sender through this global pointer. The object is local,
    // so the pointer is set back to null below before it ends.
    SetTextMail(&textMail);
    TFCikti window;
    window.setWindowTitle(u"SATIS.RPF"_s);
    window.SetLines({u"ŞİŞ KEBAP  2"_s, u"AYRAN      3"_s});
    // The scripted form is accepted without being shown; the callback only fills in the recipient,
    // which the report window does not supply.
    mDialogs.QueueModalForm(u"TFMailForm"_s, QDialog::Accepted, [] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* form = qobject_cast<TFMailForm*>(widget))
                form->eKime->setText(u"kasa@otel.test"_s);
        }
    });
    // Sent to the text area M, where the focus would be while a report is read.
    QTest::keyClick(window.M, Qt::Key_F7);
    SetTextMail(nullptr);
    const QList<QJsonObject> messages = server.Messages();
    ASSERT_EQ(messages.size(), 1);
    // The window's title becomes the subject and its lines become the body, joined by \r\n with
    // their spacing kept.
    EXPECT_EQ(messages[0][u"subject"_s].toString(), u"SATIS.RPF"_s);
    EXPECT_EQ(messages[0][u"body"_s].toString(), u"ŞİŞ KEBAP  2\r\nAYRAN      3"_s);
    EXPECT_TRUE(mDialogs.Messages().isEmpty()) << mDialogs.Texts().join(u'|').toStdString();
}

TEST_P(MailTest, AReportIsCheckedInTheMailFormAndGoesWithItsPdf)
{
    SmtpTestServer server(SmtpTestServer::Mode::StartTls, kUser, kPassword);
    UseServer(server);
    const QString pdf = QDir(SitePath()).filePath(u"XRAP.pdf"_s);
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("%PDF-1.4 rapor");
    file.close();
    SmtpReportMail reportMail(MailTestCertificates::Get().caFile);

    // Cancelled in the form: no failure, nothing sent.
    mDialogs.QueueModalForm(u"TFMailForm"_s, QDialog::Rejected);
    // A cancelled form gives ok, so the caller shows no error; only the empty server tells it
    // apart from a mail that went.
    EXPECT_TRUE(reportMail.SendReportMail(pdf, u"XRAP.FR3"_s, {{u"kasa@otel.test"_s}, u"Konu"_s, {}}).ok);
    EXPECT_TRUE(server.Messages().isEmpty());

    // Accepted as it stands, so what arrives below are the recipients and subject passed in.
    mDialogs.QueueModalForm(u"TFMailForm"_s, QDialog::Accepted);
    const PrintResult result = reportMail.SendReportMail(
        pdf, u"XRAP.FR3"_s, {{u"kasa@otel.test"_s, u"mudur@otel.test"_s}, u"Sorvana XRAP.FR3 Çıktısı"_s, u"Ekte"_s});
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    const QList<QJsonObject> messages = server.Messages();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0][u"subject"_s].toString(), u"Sorvana XRAP.FR3 Çıktısı"_s);
    EXPECT_EQ(messages[0][u"rcpt_tos"_s].toArray().size(), 2);
    const QJsonArray attachments = messages[0][u"attachments"_s].toArray();
    ASSERT_EQ(attachments.size(), 1);
    EXPECT_EQ(attachments[0][u"name"_s].toString(), u"XRAP.pdf"_s);
    EXPECT_EQ(ReadBytes(attachments[0][u"file"_s].toString()), QByteArray("%PDF-1.4 rapor"));
}

// Each suite needs its own line, or its tests would not run.
KAVIX_BOTH_BACKENDS(MailTest);
KAVIX_BOTH_BACKENDS(MailRenewalTest);

// The security of a connection from the settings: T, the two switches, the port and a login.
TEST(MailSecurity, ThePortDecidesUnlessTheSettingsSayOtherwiseAndALoginNeverGoesInClear)
{
    struct Case
    {
        int tlsKind;
        // Sets both switches together; a single one is tried after the loop.
        bool switches;
        int port;
        bool login;
        MailSecurity expected;
    };
    // With the switches on, 1 means implicit TLS and 2 or 3 STARTTLS, whatever the port. Other
    // numbers such as -1 or 7 leave it to the port: 465 gives implicit TLS, the rest STARTTLS.
    // With the switches off or kind 0, a login still brings the port rule into force.
    const Case cases[] = {
        {-1, true, 465, true, MailSecurity::ImplicitTls},
        {-1, true, 587, true, MailSecurity::StartTls},
        {-1, true, 25, true, MailSecurity::StartTls},
        {1, true, 587, true, MailSecurity::ImplicitTls},
        {2, true, 465, true, MailSecurity::StartTls},
        {3, true, 25, false, MailSecurity::StartTls},
        {7, true, 465, false, MailSecurity::ImplicitTls},
        // No TLS asked for: plain only while there is no login to protect.
        {0, true, 25, false, MailSecurity::Plain},
        {-1, false, 25, false, MailSecurity::Plain},
        {0, true, 25, true, MailSecurity::StartTls},
        {-1, false, 465, true, MailSecurity::ImplicitTls},
        {-1, false, 587, true, MailSecurity::StartTls},
    };
    for (const Case& entry : cases) {
        MailServerConfig config;
        config.tlsKind = entry.tlsKind;
        config.sslActive = config.tlsActive = entry.switches;
        config.port = entry.port;
        config.userName = entry.login ? kUser : QString();
        EXPECT_EQ(ResolveMailSecurity(config), entry.expected)
            << "T=" << entry.tlsKind << " switches=" << entry.switches << " port=" << entry.port
            << " login=" << entry.login;
    }
    // Either switch alone leaves TLS to the port rule (or none without a login).
    MailServerConfig config;
    // Port 465 alone does not bring TLS: with one switch of two and no login the result is plain,
    // while both switches on the same port give implicit TLS.
    config.port = 465;
    config.sslActive = true;
    EXPECT_EQ(ResolveMailSecurity(config), MailSecurity::Plain);
}

TEST(MailAddresses, SplitAndCheckedBeforeTheyReachTheEnvelope)
{
    EXPECT_EQ(SplitMailAddresses(u" a@b.tr, ;Ali Veli <c@d.tr> ;e@f.tr,"_s),
              (QStringList{u"a@b.tr"_s, u"c@d.tr"_s, u"e@f.tr"_s}));
    // An address goes into an SMTP command line, so a line break in it would start a command of
    // its own. Blanks, angle brackets, letters outside ASCII and a missing domain are refused as
    // well.
    const std::pair<QString, bool> cases[] = {
        {u"kasa@otel.test"_s, true},         {u"a.b+c@sub.otel.com.tr"_s, true},
        {u"kasa@otel.test\r\nRCPT TO:<x@y>"_s, false}, {u"kasa otel@test"_s, false},
        {u"<kasa@otel.test>"_s, false},      {u"müdür@otel.test"_s, false},
        {u"kasa"_s, false},                  {u"kasa@"_s, false},
    };
    for (const auto& [address, valid] : cases)
        EXPECT_EQ(!FirstInvalidMailAddress({address}).has_value(), valid) << address.toStdString();
}

TEST(ComposeMail, HeaderTextsCannotBreakOutOfTheirHeader)
{
    MailMessage message;
    message.to = {u"kasa@otel.test"_s};
    message.subject = u"Rapor\r\nBcc: gizli@kotu.test"_s;
    // The sender's name is tried with a bare \n and the subject with \r\n, since either could
    // begin a new header line.
    const QByteArray mail = ComposeMail(message, u"rapor@otel.test"_s, u"Ad\nX-Evil: 1"_s, QDateTime::currentDateTime());
    // The first empty line ends the headers; the body is not looked at.
    const QByteArray head = mail.left(mail.indexOf("\r\n\r\n"));
    // Split at \n alone, so a lone line feed would also show up as a new line. The \r stays on the
    // pieces and counts towards the 78 characters.
    for (const QByteArray& line : head.split('\n')) {
        EXPECT_FALSE(line.startsWith("Bcc")) << line.toStdString();
        EXPECT_FALSE(line.startsWith("X-Evil")) << line.toStdString();
        EXPECT_LE(line.size(), 78) << line.toStdString();
    }
    EXPECT_TRUE(head.contains("MIME-Version: 1.0"));
}

} // namespace

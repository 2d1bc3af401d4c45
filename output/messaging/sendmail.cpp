/*
 * Sends mail messages one at a time through a single SMTP session shared by the calls here.
 * SendMailMessage does the work: it reads the account settings, asks for what is missing, checks
 * the addresses, composes the mail, hands it to the session and logs the result. SendMail turns
 * the outcome into an abort or a shown text, while SendMailRun collects outcomes by index. The
 * message number decides when the session reconnects. The connection outlives a call or a run
 * until CloseMailConnection, a failed transfer or a scheduled reconnect ends it.
 */
#include "sendmail.h"

#include "auditlog.h"
#include "dialogroutines.h"
#include "dialogs.h"
#include "mailsettings.h"
#include "smtpsession.h"
#include "tfmailform.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

// Built on the first call and kept for the rest of the program, so a later message can reuse the
// connection an earlier one opened.
SmtpSession& Session()
{
    static SmtpSession session;
    return session;
}

// The wait window, or the run's progress, for one message.
class MessageProgress
{
public:
    // `run` is not owned and must outlive this object; null selects the wait window.
    explicit MessageProgress(MailRunProgress* run) : mRun(run)
    {
        if (!mRun)
            ShowWaitForm(QString::fromUtf16(kMailStarting));
    }
    // Runs on every return once the object exists, so a failed send does not leave the wait window
    // up.
    ~MessageProgress()
    {
        if (!mRun)
            CloseWaitForm();
    }
    // A copy would close the wait window a second time.
    MessageProgress(const MessageProgress&) = delete;
    MessageProgress& operator=(const MessageProgress&) = delete;

    void Text(const char16_t* text)
    {
        if (mRun)
            mRun->SetText(QString::fromUtf16(text));
        else
            SetWaitText(QString::fromUtf16(text));
    }

private:
    MailRunProgress* mRun;
};

MailOutcome Failed(const QString& reason)
{
    return {MailStatus::Failed, QString::fromUtf16(kMailFailed) + u' ' + reason};
}

QString Describe(const MailMessage& message)
{
    QString text = message.to.join(u", "_s);
    if (!message.cc.isEmpty())
        text += u" Cc: "_s + message.cc.join(u", "_s);
    text += u" Konu: "_s + message.subject;
    if (!message.attachment.isEmpty())
        text += u" Ek: "_s + QFileInfo(message.attachment).fileName();
    return text;
}

// The password of the account's login: the stored one, else asked (masked) and stored
// sealed. Empty without a login; std::nullopt when the question was cancelled.
std::optional<QString> LoginPassword(const MailServerConfig& config)
{
    if (config.userName.isEmpty())
        return QString();
    if (std::optional<QString> stored = MailServerPassword(); stored && !stored->isEmpty())
        return stored;
    const std::optional<QString> typed = CurrentDialogs().AskPassword(
        u"Mail Şifresi"_s, config.userName + u" ("_s + config.host + u") için mail şifresini giriniz."_s);
    // An empty answer is treated like a cancel.
    if (!typed || typed->isEmpty())
        return std::nullopt;
    WriteMailServerPassword(*typed);
    return typed;
}

} // namespace

MailOutcome SendMailMessage(MailMessage message, int messageNo, const MailSendOptions& options)
{
    MailServerConfig config = ReadMailServerConfig();
    if (!options.caFile.isEmpty())
        config.caFile = options.caFile;
    // Told before the form is filled in, so no typed mail is lost.
    if (config.host.isEmpty())
        return {MailStatus::Failed, QString::fromUtf16(kMailNoSettings)};
    // The messages of a run come with their recipients: the form asks only for a single one.
    if (message.to.isEmpty() && !options.progress && !TFMailForm::Ask(message))
        return {MailStatus::Cancelled, {}};
    // Reached by a run's message without recipients and by a form sent with the field empty. The
    // text goes out without the kMailFailed prefix because SendMail compares it whole.
    if (message.to.isEmpty())
        return {MailStatus::Failed, QString::fromUtf16(kMailNoRecipient)};
    const QStringList recipients = message.to + message.cc;
    if (const std::optional<QString> wrong = FirstInvalidMailAddress(recipients))
        return Failed(u"Geçersiz e-posta adresi: "_s + *wrong);
    if (const std::optional<QString> wrong = FirstInvalidMailAddress({config.senderAddress});
        wrong && !config.senderAddress.isEmpty())
        return Failed(u"Gönderen e-posta adresi geçersiz: "_s + *wrong);
    const std::optional<QString> password = LoginPassword(config);
    if (!password)
        return {MailStatus::Cancelled, {}};
    config.password = *password;

    QString attachmentName;
    QByteArray attachmentBytes;
    // The file is read whole before Send is called. A path that names no file leaves the name and
    // bytes empty, and the message still goes on.
    if (!message.attachment.isEmpty() && QFileInfo(message.attachment).isFile()) {
        QFile file(message.attachment);
        if (!file.open(QIODevice::ReadOnly))
            return Failed(u"Ek dosyası okunamadı: "_s + message.attachment);
        attachmentBytes = file.readAll();
        attachmentName = QFileInfo(message.attachment).fileName();
    }
    const QByteArray mail = ComposeMail(message, config.senderAddress, config.senderName,
                                        QDateTime::currentDateTime(), attachmentName, attachmentBytes);

    // The wait window (and its busy cursor) comes after the questions, which need the mouse.
    MessageProgress progress(options.progress);
    // At least 1, as the value is the divisor below.
    const int perConnection = qMax(1, config.maxMailsPerConnection);
    // Counting starts at 0 here: with 10 mails per connection, messages 1, 11 and 21 give
    // remainder 0 and reconnect, while message 12 gives 1 and reuses the session unless it was
    // closed, for instance by an earlier failed transfer.
    const bool newConnection = (qMax(1, messageNo) - 1) % perConnection == 0 || !Session().Open();
    progress.Text(newConnection ? kMailConnecting : kMailSending);
    SmtpSession::Hooks hooks;
    // Runs inside Send below, while the captured locals still exist. It is called on a reused
    // connection too, hence the test before announcing a new one.
    hooks.connected = [&] {
        if (newConnection)
            progress.Text(kMailConnected);
        progress.Text(kMailSending);
    };
    const QString error = Session().Send(config, recipients, mail, newConnection, hooks);
    config.password.fill(u'\0');
    if (!error.isEmpty()) {
        LogAction(QString::fromUtf16(kMailLog), u"Gönderilemedi: "_s + Describe(message) + u" : "_s + error);
        return Failed(error);
    }
    progress.Text(kMailSent);
    LogAction(QString::fromUtf16(kMailLog), u"Gönderildi: "_s + Describe(message));
    // The wait window closes with the call: the status line keeps the word.
    ShowStatus(u"Mail gönderildi: "_s + message.to.join(u", "_s));
    return {};
}

PrintResult AsPrintResult(const MailOutcome& outcome)
{
    return outcome.status == MailStatus::Failed ? PrintResult::Failure(outcome.error) : PrintResult::Success();
}

void SendMail(const QString& to, const QString& subject, const QString& body, const QStringList& bodyLines,
              bool raiseErrors, int messageNo, const QString& attachmentFile, int contentKind)
{
    MailMessage message;
    message.to = SplitMailAddresses(to);
    message.subject = subject;
    message.body = bodyLines.isEmpty() ? body : bodyLines.join(u"\r\n"_s);
    message.html = contentKind == 1;
    message.attachment = attachmentFile;
    const MailOutcome outcome = SendMailMessage(message, messageNo);
    if (outcome.status != MailStatus::Failed)
        return;
    if (raiseErrors || outcome.error == QString::fromUtf16(kMailNoRecipient))
        AbortWithError(outcome.error);
    ShowMsg(outcome.error);
}

// `messages` stays unchanged, as each is passed on by value. Indexes in the result count from 0,
// message numbers from 1.
MailRunResult SendMailRun(const QList<MailMessage>& messages, MailRunProgress& progress, const QString& caFile)
{
    MailRunResult result;
    const int total = int(messages.size());
    int done = 0;
    for (int i = 0; i < total; ++i) {
        if (!result.stopped && progress.StopRequested())
            result.stopped = true;
        if (result.stopped) {
            result.notSent.append({i, u"Gönderim durduruldu."_s});
            continue;
        }
        progress.Step(i, total);
        progress.SetText(QString::fromUtf16(kMailStarting));
        const MailOutcome outcome = SendMailMessage(messages.at(i), i + 1, {caFile, &progress});
        if (outcome.status == MailStatus::Sent)
            result.sent.append(i);
        else
            result.notSent.append({i, outcome.error});
        ++done;
    }
    // `done` counts attempts, failed ones included. Stopped before the third of five, the run ends
    // with Step(2, 5) and indexes 2, 3 and 4 in notSent.
    progress.Step(done, total);
    return result;
}

// `messages` must be the list the run was given, since the entries hold indexes into it.
QString MailRunReport(const QList<MailMessage>& messages, const MailRunResult& result)
{
    QStringList lines;
    for (const MailRunResult::NotSent& entry : result.notSent) {
        const MailMessage& message = messages.at(entry.index);
        lines.append(message.to.join(u", "_s) + u" : "_s + entry.reason);
    }
    return lines.join(u'\n');
}

void CloseMailConnection()
{
    Session().Close();
}
